#include "remote/engine/net/orvNetConfig.h"

#include "options/tdxFolders.h"
#include "options/tdxSystem.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/textfile.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

struct stConfigState {
    std::mutex lock;
    stNetEngineConfig config;
    std::map<wxString, wxString> accepted; // host:port -> fingerprint
    wxString loadedFrom;                   // the accepted-certificates file read so far
};

stConfigState& State()
{
    static stConfigState state;
    return state;
}

// Lines "host:port fingerprint"; a later line for the same peer wins.
void LoadAcceptedLocked(stConfigState& state)
{
    const wxString& path = state.config.m_strAcceptedCerts;
    if (path.empty() || path == state.loadedFrom)
        return;
    state.loadedFrom = path;
    wxTextFile file;
    if (!wxFileExists(path) || !file.Open(path, wxConvUTF8))
        return;
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        const wxString& line = file[i];
        wxString peer = line.BeforeFirst(' ');
        wxString print = line.AfterFirst(' ').Trim().Trim(false);
        if (!peer.empty() && !print.empty())
            state.accepted[peer] = print;
    }
}

} // namespace

stNetEngineConfig GetNetEngineConfig()
{
    std::lock_guard<std::mutex> guard(State().lock);
    stNetEngineConfig copy = State().config;
    return copy;
}

void SetNetEngineConfig(const stNetEngineConfig& config)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().config = config;
}

wxString GetNetTempPath(bool bSeparator)
{
    wxString root = GetNetEngineConfig().m_strTempRoot;
    if (!root.empty() && bSeparator && !root.EndsWith("/"))
        root += "/";
    return root;
}

namespace {

wxString FileNameText(const std::string& path)
{
    return FileNameFromBytes(path.c_str());
}

// Why a folder may not hold downloads (empty when it may): it must be a folder of this
// user's that nobody else may change; the folder it lies in may also be the system's (a
// sticky folder keeps another user from replacing what it holds).
wxString WhyNotPrivate(const std::string& path, bool parent)
{
    struct stat st {};
    if ((parent ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return wxSysErrorMsgStr(errno);
    if (!S_ISDIR(st.st_mode))
        return wxSysErrorMsgStr(ENOTDIR);
    const bool mine = st.st_uid == ::geteuid() || (parent && st.st_uid == 0);
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (mine && (!othersWrite || (parent && (st.st_mode & S_ISVTX))))
        return wxString();
    return wxGetTranslation("It is no folder that only this user can change.");
}

} // namespace

bool MakeNetTempRoot(wxString& folder, wxString& reason)
{
    folder = GetNetTempPath(false);
    if (folder.empty()) {
        reason = wxGetTranslation("No temporary folder is set.");
        return false;
    }
    std::string root = FileNameBytes(folder);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    // The folders that are gone, from the root up to the first one that is there.
    std::vector<std::string> gone;
    for (std::string at = root; !at.empty();) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) == 0)
            break;
        if (errno != ENOENT) {
            folder = FileNameText(at);
            reason = wxSysErrorMsgStr(errno);
            return false;
        }
        gone.push_back(at);
        const size_t slash = at.rfind('/');
        at.resize(slash == std::string::npos ? 0 : slash);
    }
    // Made again from the top down; one another thread made meanwhile counts as made.
    for (auto at = gone.rbegin(); at != gone.rend(); ++at)
        if (::mkdir(at->c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            folder = FileNameText(*at);
            reason = wxSysErrorMsgStr(errno);
            return false;
        }
    const size_t slash = root.rfind('/');
    const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : root.substr(0, slash);
    for (const auto& [path, parent] : {std::pair{root, false}, std::pair{above, true}})
        if (const wxString why = WhyNotPrivate(path, parent); !why.empty()) {
            folder = FileNameText(path);
            reason = why;
            return false;
        }
    return true;
}

wxString GetKnownHostsPath()
{
    wxString path = GetNetEngineConfig().m_strKnownHosts;
    if (path.empty())
        path = GetUserHomeFolder() + "/.ssh/known_hosts";
    return path;
}

wxString GetAcceptedCertificate(const wxString& hostPort)
{
    stConfigState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    LoadAcceptedLocked(state);
    auto it = state.accepted.find(hostPort);
    return it == state.accepted.end() ? wxString() : it->second;
}

bool RememberAcceptedCertificate(const wxString& hostPort, const wxString& fingerprint)
{
    stConfigState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    LoadAcceptedLocked(state);
    state.accepted[hostPort] = fingerprint;
    const wxString& path = state.config.m_strAcceptedCerts;
    if (path.empty())
        return true;
    // Appended, never rewritten: a failed write loses no earlier line.
    wxFFile out(path, "a");
    return out.IsOpened() && out.Write(hostPort + " " + fingerprint + "\n", wxConvUTF8) &&
           out.Close();
}

void ForgetAcceptedCertificates()
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().accepted.clear();
    State().loadedFrom.clear();
}

} // namespace orv
