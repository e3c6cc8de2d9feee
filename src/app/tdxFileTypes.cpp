/*
 * Writes the default file types on a first run and judges a path by its text and by what is on
 * disk.
 */
#include "app/tdxFileTypes.h"

#include "options/tdxOptions.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace tdxapp {

void InitFileTypes(bool firstRun, tdxOptions& options)
{
    if (firstRun)
        options.ApplyFirstStartFileTypes();
}

bool CheckPathKind(const wchar_t* path, bool fileMode)
{
    const wxFileName name(path ? wxString(path) : wxString());
    // A folder counts as one only with a closing "/": "/a/b" has the name "b" and must exist as a
    // file.
    if (name.HasName() || name.HasExt())
        return name.FileExists();
    const wxString folder = name.GetPath();
    if (!folder.empty() && wxFileName::DirExists(folder))
        return !fileMode;
    return true;
}

int GetArchiveKind(const wxString& path, bool fullMode)
{
    if (!fullMode || path.empty())
        return ARCHIVE_NONE;
    // Tested before the endings, so a folder named "x.zip" is a folder and not an archive.
    if (wxFileName::DirExists(path))
        return ARCHIVE_FOLDER;
    const wxString lower = path.Lower();
    const wxString name = lower.AfterLast(L'/');
    // These come first because "a.tar.bz2" also ends with ".bz2" and would match the next list.
    for (const wchar_t* ext : {L".tar.bz2", L".tbz", L".tb2"})
        if (name.EndsWith(ext))
            return ARCHIVE_TAR_BZ2;
    for (const wchar_t* ext : {L".tar.gz", L".tgz", L".tar", L".gz", L".bz2"})
        if (name.EndsWith(ext))
            return ARCHIVE_TAR;
    if (name.EndsWith(L".zip"))
        return ARCHIVE_ZIP;
    return ARCHIVE_NONE;
}

} // namespace tdxapp
