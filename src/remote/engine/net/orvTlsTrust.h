#pragma once
// TLS peer checks of FTPS connections on top of libcurl's OpenSSL verification. The
// verify callback records the certificate the server showed and why it failed, so that
// the user can be asked, and trusts a certificate the user accepted by its SHA-256
// fingerprint, for that certificate only. With a trusted fingerprint set, libcurl's name
// check is off and the callback checks the name of every other certificate itself.
//
// The state is the connection's own (stTlsPeer, one per protocol object); the callback
// runs on the worker thread inside curl_easy_perform.
#include <wx/string.h>

#include <curl/curl.h>

namespace orv {

// The certificate shown when verification failed.
struct stPeerCertificate {
    wxString m_strFingerprint;
    wxString m_strSubject, m_strIssuer, m_strNotBefore, m_strNotAfter, m_strReason;
    bool m_bSeen = false;
};

struct stTlsPeer {
    wxString m_strHost;               // the name the certificate must carry
    wxString m_strTrustedFingerprint; // the one certificate the user accepted for the peer
    stPeerCertificate m_seen;
};

// Sets the peer options (verify the peer and its name) and the SSL context hook, which
// reports to peer, on the easy handle; peer must outlive the handle's requests.
void InstallTlsTrust(CURL* curl, stTlsPeer* peer);
// The name check of libcurl on or off (off while a trusted fingerprint is checked here).
void SetTlsHostCheck(CURL* curl, bool bCheckHost);
int TlsVerify(stTlsPeer* peer, int preverifyOk, void* storeCtx);

} // namespace orv
