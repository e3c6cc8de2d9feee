#include "remote/engine/net/orvNetConfig.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include <map>
#include <mutex>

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

wxString GetKnownHostsPath()
{
    wxString path = GetNetEngineConfig().m_strKnownHosts;
    if (path.empty())
        path = wxGetHomeDir() + "/.ssh/known_hosts";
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
