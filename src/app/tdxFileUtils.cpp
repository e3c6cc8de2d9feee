/*
 * Thin wrappers over wxWidgets, POSIX and std::filesystem calls that turn failures into plain
 * return values. Arguments are checked before the system is touched, and no state is kept between
 * calls. The wide-character entry points accept null and report it as a failure.
 */
#include "app/tdxFileUtils.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>


#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tdxapp {

bool WriteBytes(wxFile* file, const void* bytes, std::size_t count)
{
    if (!file)
        return false;
    const std::size_t written = file->Write(bytes, count);
    return written != 0 && written == count;
}

// The second seek runs even after a short read, so a caller that peeks at a header gets the file
// back at its start. A failure of either seek fails the whole call, even with the bytes already in
// the buffer.
bool ReadExact(wxFile* file, void* buffer, std::size_t count, bool rewind)
{
    if (!file)
        return false;
    if (rewind && file->Seek(0) == wxInvalidOffset)
        return false;
    const ssize_t got = file->Read(buffer, count);
    if (rewind && file->Seek(0) == wxInvalidOffset)
        return false;
    return got != wxInvalidOffset && static_cast<std::size_t>(got) == count;
}

bool NamesReadableFile(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    struct stat st {};
    // Asked before it is opened: opening a device or a fifo may act on it.
    if (path.empty() || !bytes.data() || !*bytes.data() || ::stat(bytes.data(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The path may name something else by now. O_NONBLOCK keeps a fifo from stalling the open,
    // O_NOCTTY keeps a terminal from becoming the controlling one, and the fstat below judges what
    // was really opened.
    const int fd = ::open(bytes.data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

bool RemoveFileIfExists(const wxString& path)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return false;
    return wxRemoveFile(path);
}

bool RemoveFileIfExistsW(const wchar_t* path)
{
    return path && RemoveFileIfExists(wxString(path));
}

int CheckTempFolder()
{
    (void)wxFileName::GetTempDir();
    return 0;
}

bool GetTempFilePath(const void* source, wxString& out, const std::function<wxString()>& maker)
{
    if (!source)
        return true;
    // Cleared before the maker runs, so a failed call leaves an empty path and not a stale one.
    // Without a source the caller's text stays as it was.
    out.clear();
    const wxString made = maker ? maker() : wxString();
    if (made.empty())
        return false;
    out = made;
    return true;
}

int FileMatchExists(const wchar_t* pattern)
{
    if (!pattern)
        return -1;
    return wxFindFirstFile(pattern, wxFILE).empty() ? -4 : 0;
}

// For "/a//b" this tries "/a" and then "/a/b", and `built` ends as "/a/b/"; empty parts are
// skipped. A failure does not stop the walk, it only makes the result false. `built` is
// overwritten before `path` is read, so the two must be different strings.
bool MakeFolderPath(wxString& built, const wxString& path)
{
    built = path.StartsWith(L"/") ? L"/" : L"";
    bool ok = true;
    std::size_t start = 0;
    while (start <= path.length()) {
        std::size_t slash = path.find(L'/', start);
        if (slash == wxString::npos)
            slash = path.length();
        if (slash > start) {
            built += path.substr(start, slash - start);
            if (!wxFileName::DirExists(built) && !wxMkdir(built, 0777))
                ok = false;
            built += L"/";
        }
        start = slash + 1;
    }
    return ok;
}

int MakeFolderPathBackslash(const wchar_t* path)
{
    if (!path)
        return -1;
    const wxString text(path);
    // Text after the last backslash is not created, and the first failure ends the walk.
    for (std::size_t i = text.find(L'\\'); i != wxString::npos; i = text.find(L'\\', i + 1)) {
        const wxString folder = text.Left(i + 1);
        if (!wxFileName::DirExists(folder) && !wxMkdir(folder, 0777))
            return -1;
    }
    return 0;
}

bool RemoveFolderTree(const wxString& folder)
{
    // With a trailing "/" the status call would follow a link to its target. Without it a link to
    // a folder is seen as a link and refused below.
    const wxString path = folder.length() > 1 && folder.EndsWith(L"/") ? folder.Left(folder.length() - 1)
                                                                      : folder;
    if (path.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path p(path.ToStdWstring());
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(p, ec)))
        return false;
    std::filesystem::remove_all(p, ec);
    return !ec;
}

bool CreateEmptyFile(const wchar_t* path)
{
    if (!path)
        return false;
    wxFile file;
    return file.Create(path, true, wxS_DEFAULT) && file.Close();
}

bool OpenWithDesktop(const wxString& path, bool allowed)
{
    if (!allowed || !wxFileName::FileExists(path))
        return false;
    const wxString program = L"xdg-open";
    // The path travels as one argument of its own, so spaces and quotes in it need no escaping. A
    // true result means the opener was started, not that it showed the file.
    const wchar_t* argv[] = {program.wc_str(), path.wc_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) != 0;
}

bool FindTempFolderInEnvironment(wxString& out)
{
    for (const wchar_t* name : {L"TEMP", L"temp", L"TMP", L"tmp", L"WINDIR", L"windir"}) {
        wxString value;
        if (!wxGetEnv(name, &value) || value.empty() || !wxFileName::DirExists(value))
            continue;
        // Trailing backslashes go, but a lone one stays. The result is cut to 258 characters after
        // the folder test.
        while (value.length() > 1 && value.EndsWith(L"\\"))
            value.RemoveLast();
        out = value.Left(258);
        return true;
    }
    return false;
}

} // namespace tdxapp
