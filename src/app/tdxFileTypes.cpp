#include "app/tdxFileTypes.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace tdxapp {

namespace {

wxArrayString Translated(std::initializer_list<const wchar_t*> entries)
{
    wxArrayString out;
    for (const wchar_t* e : entries)
        out.Add(wxGetTranslation(e));
    return out;
}

} // namespace

wxArrayString DefaultTextFileExtensions()
{
    return Translated({L"*.doc|WORD File", L"*.docx|WORD File", L"*.rtf|Rich text format",
                       L"*.txt|Text File", L"*.html|hyper text markup language format",
                       L"*.xml|extended markup language format", L"*.h|C++ header file",
                       L"*.cpp|C++ source file", L"*.m4|", L"*.m4~|", L"*.h~|", L"*.xpm|",
                       L"*.sh|Shell script file", L"*.py|Python file"});
}

wxArrayString DefaultBinaryFileExtensions()
{
    return Translated({L"*.dll|Dynamic link library", L"*.exe|Windows executable File",
                       L"*.gif|GIF format file", L"*.ico|icon File",
                       L"*.jpeg|JPEG picture format file", L"*.jpg|JPEG picture format file",
                       L"*.png|PNG picture format file"});
}

bool CheckPathKind(const wchar_t* path, bool fileMode)
{
    const wxFileName name(path ? wxString(path) : wxString());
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
    if (wxFileName::DirExists(path))
        return ARCHIVE_FOLDER;
    const wxString lower = path.Lower();
    const wxString name = lower.AfterLast(L'/');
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
