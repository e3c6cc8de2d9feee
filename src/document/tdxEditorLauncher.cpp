#include "document/tdxEditorLauncher.h"

#include "options/tdxSystem.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tdxEditorLauncher {

namespace {

std::vector<wxString>& Installed()
{
    static std::vector<wxString> candidates = DefaultCandidates();
    return candidates;
}

bool IsRegularFile(const wxString& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.fn_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::vector<wxString> DefaultCandidates() { return {"/usr/bin/qlx", "/usr/local/bin/qlx"}; }

void SetCandidates(std::vector<wxString> candidates)
{
    Installed() = candidates.empty() ? DefaultCandidates() : std::move(candidates);
}

const std::vector<wxString>& Candidates() { return Installed(); }

wxString FindProgram(const std::vector<wxString>& candidates)
{
    for (const wxString& candidate : candidates)
        if (IsRegularFile(candidate))
            return candidate;
    return wxString();
}

wxString FindOnSearchPath(const wxString& name, stUnusable* unusable)
{
    // The folders as their bytes name them: the library's reading asks the locale, and one
    // folder such as "caf\xE9/bin" then cost the whole search path.
    const char* path = std::getenv("PATH");
    if (name.empty() || name.Find('/') != wxNOT_FOUND || !path)
        return wxString();
    wxStringTokenizer folders(FileNameFromBytes(path), ":", wxTOKEN_RET_EMPTY_ALL);
    while (folders.HasMoreTokens()) {
        const wxString folder = folders.GetNextToken();
        // An empty or relative entry would run what the working folder holds.
        if (folder.empty() || folder[0] != '/')
            continue;
        const wxString candidate = folder + "/" + name;
        if (IsRegularFile(candidate) && ::access(candidate.fn_str(), X_OK) == 0)
            return candidate;
        // The first one there that cannot run is what the user is told of, with why.
        if (unusable && unusable->m_strPath.empty())
            if (const int error = WhyNotRunnable(candidate); error != 0 && error != ENOENT && error != ENOTDIR)
                *unusable = {candidate, error};
    }
    return wxString();
}

int WhyNotRunnable(const wxString& program)
{
    struct stat info {};
    if (::stat(program.fn_str(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return EACCES; // as the system refuses to run a device or a pipe
    return ::access(program.fn_str(), X_OK) == 0 ? 0 : errno;
}

wxString FindEditor(stUnusable* unusable)
{
    const wxString installed = FindProgram(Candidates());
    if (!installed.empty())
        return installed;
    for (const wxString& candidate : Candidates()) {
        const int error = unusable && unusable->m_strPath.empty() ? WhyNotRunnable(candidate) : 0;
        if (error != 0 && error != ENOENT && error != ENOTDIR)
            *unusable = {candidate, error};
    }
    return FindOnSearchPath(kEditorName, unusable);
}

wxString NotFoundText()
{
    wxString places;
    for (const wxString& candidate : Candidates())
        places += (places.empty() ? "" : _(" or ")) + candidate;
    return wxString::Format(_("The editor \"%s\" was not found: it is not at %s, nor in a folder of the search "
                              "path (PATH)."),
                            kEditorName, places);
}

wxString NotStartedText(const wxString& program, int error)
{
    if (error == 0)
        return wxString::Format(_("The editor %s could not be started."), program);
    return wxString::Format(_("The editor %s could not be started: %s."), program, wxSysErrorMsgStr(error));
}

bool Start(const wxString& program, const std::vector<wxString>& arguments)
{
    if (program.empty())
        return false;
    // Bytes as the file system names them: the file-name conversion gives back the bytes a
    // name was read from (a Latin-1 "caf\xe9.txt" among them), where the library's own
    // conversion of wide arguments wrote such a byte as a character of its own.
    std::vector<wxCharBuffer> kept;
    kept.push_back(program.fn_str());
    for (const wxString& argument : arguments)
        if (!argument.empty())
            kept.push_back(argument.fn_str());
    std::vector<const char*> argv;
    for (const wxCharBuffer& item : kept) {
        if (!item.data())
            return false; // a name the file system cannot have
        argv.push_back(item.data());
    }
    argv.push_back(nullptr);
    wxLogNull quiet; // a start that fails is silent
    return wxExecute(argv.data(), wxEXEC_ASYNC) > 0;
}

} // namespace tdxEditorLauncher
