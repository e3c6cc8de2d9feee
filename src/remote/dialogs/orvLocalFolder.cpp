#include "remote/dialogs/orvLocalFolder.h"

#include "remote/dialogs/orvPaneLogic.h"
#include "remote/engine/net/orvSingleDirTraverser.h"
#include "options/tdxFolders.h"
#include "options/tdxSystem.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace orv {

namespace {

wxString Join(const wxString& folder, const wxString& name)
{
    return folder.EndsWith("/") ? folder + name : folder + "/" + name;
}

bool IsNameChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A leading "~" and each "$NAME" or "${NAME}" of a set variable, the home folder and the
// values as their bytes name them: the library's own expansion asks the locale, which has
// no text for a folder such as "caf\xE9". An unset or malformed one stays as typed.
wxString Expanded(const wxString& text)
{
    wxString out;
    size_t i = 0;
    if (text == "~" || text.StartsWith("~/")) {
        out = GetUserHomeFolder();
        i = 1;
    }
    while (i < text.length()) {
        const size_t braced = i + 1 < text.length() && text[i + 1] == '{' ? 1 : 0;
        size_t end = i + 1 + braced;
        while (text[i] == '$' && end < text.length() && IsNameChar(text[end]))
            ++end;
        const size_t nameAt = i + 1 + braced;
        const bool closed = !braced || (end < text.length() && text[end] == '}');
        const char* value = text[i] == '$' && end > nameAt && closed
                                ? std::getenv(text.Mid(nameAt, end - nameAt).ToAscii().data())
                                : nullptr;
        if (!value) {
            out += text[i++];
            continue;
        }
        out += FileNameFromBytes(value);
        i = end + braced;
    }
    return out;
}

} // namespace

void ListLocalFolder(const wxString& folder, std::list<NET_FILE_INFO>& entries)
{
    entries.clear();
    wxLogNull quiet; // an unreadable folder is an empty listing, not a message box
    wxDir dir(folder);
    if (dir.IsOpened()) {
        SingleDirTraverser traverser(&entries);
        dir.Traverse(traverser, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    }
    entries.sort(EntrySortOrder{0});
}

wxString LocalParent(const wxString& path)
{
    return wxFileName(path).GetPath(wxPATH_GET_VOLUME);
}

wxString ResolveTypedFolder(const wxString& text)
{
    wxFileName name;
    name.AssignDir(Expanded(text));
    // Everything else but case: "~user", "." and "..", against the working folder.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG |
                   wxPATH_NORM_SHORTCUT);
    const wxString folder = name.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    return wxDirExists(folder) ? folder : wxString();
}

bool CreateLocalFile(const wxString& folder, const wxString& name)
{
    if (!IsPlainEntryName(name))
        return false;
    const int fd = ::open(Join(folder, name).fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool CreateLocalFolder(const wxString& folder, const wxString& name)
{
    return IsPlainEntryName(name) && ::mkdir(Join(folder, name).fn_str(), 0777) == 0;
}

bool RenameLocalEntry(const wxString& folder, const wxString& from, const wxString& to)
{
    if (!IsPlainEntryName(from) || !IsPlainEntryName(to))
        return false;
    return ::renameat2(AT_FDCWD, Join(folder, from).fn_str(), AT_FDCWD, Join(folder, to).fn_str(),
                       RENAME_NOREPLACE) == 0;
}

bool DeleteLocalEntry(const wxString& folder, const NET_FILE_INFO& entry)
{
    if (!IsPlainEntryName(entry.m_strName))
        return false;
    const wxString path = Join(folder, entry.m_strName);
    if (entry.m_nKind == KindFile)
        return ::unlink(path.fn_str()) == 0;
    // rmdir refuses a link and a folder that still holds anything.
    if (entry.m_nKind == KindFolder)
        return ::rmdir(path.fn_str()) == 0;
    return false;
}

} // namespace orv
