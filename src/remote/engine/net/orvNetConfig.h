#pragma once
// The engine's process-wide configuration, set by the transfer manager before any worker
// runs (and by tests and tools): the temporary root for downloads without a target, the
// known-hosts file, the CA bundle, the file of accepted certificates and the time-outs.
// libcurl itself is set up by the caller (curl_global_init, once per process).
//
// Every function is safe from any thread; values are copied in and out under a lock.
#include <wx/string.h>

namespace orv {

struct stNetEngineConfig {
    wxString m_strTempRoot;        // empty until set; downloads without a target then fail
    wxString m_strKnownHosts;      // empty: ~/.ssh/known_hosts
    wxString m_strCaFile;          // empty: the system's trust store
    wxString m_strAcceptedCerts;   // empty: accepted certificates are kept for the run only
    long m_nConnectTimeout = 30;   // seconds to reach the server
    long m_nReplyTimeout = 60;     // seconds to wait for one server reply
    long m_nStallTimeout = 60;     // seconds a transfer may move no byte
};

stNetEngineConfig GetNetEngineConfig();
void SetNetEngineConfig(const stNetEngineConfig& config);
// The temporary root, with one "/" appended when asked; empty when not set.
wxString GetNetTempPath(bool bSeparator);
// Makes the temporary root again, private (0700), with the folders above it that are gone,
// when it was removed from outside meanwhile. False, with the folder concerned and the
// reason, when it is not set, cannot be made, or is not a folder only this user can change.
bool MakeNetTempRoot(wxString& folder, wxString& reason);
// The known-hosts file in use (the configured one or ~/.ssh/known_hosts).
wxString GetKnownHostsPath();

// Certificates the user accepted, by "host:port": the SHA-256 fingerprint of exactly the
// certificate shown to them (upper-case hex pairs joined by ":"). Read from and appended
// to the configured file when there is one.
wxString GetAcceptedCertificate(const wxString& hostPort);
bool RememberAcceptedCertificate(const wxString& hostPort, const wxString& fingerprint);
// Forgets what was accepted in this run (tests).
void ForgetAcceptedCertificates();

} // namespace orv
