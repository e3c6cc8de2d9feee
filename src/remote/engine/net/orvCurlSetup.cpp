// Connection set-up: the account's settings become options of one libcurl easy handle,
// the first request proves the connection, and secrets and trust questions go to the user
// through the worker's prompt.
//
// Peers are checked before any credential leaves: FTPS verifies the server certificate
// and its name (a failing one is shown to the user, and one accepted certificate is
// trusted for exactly its host and port), SFTP checks the host key against the user's
// known-hosts file (a new key is shown with its SHA256 fingerprint and appended when
// accepted; a changed key fails).
#include "remote/engine/net/orvNetProtocol.h"
#include "remote/engine/net/orvNetLibraries.h"

#include "remote/engine/orvCredentialCache.h"
#include "remote/engine/net/orvKnownHosts.h"
#include "remote/engine/net/orvNetConfig.h"
#include "remote/engine/net/orvPrompt.h"
#include "remote/engine/net/orvTlsTrust.h"
#include "options/tdxSystem.h"

#include <wx/filefn.h>
#include <wx/thread.h>

namespace orv {

namespace {

// Both sizes are typed long because libcurl reads a long for these options, and an int may be
// narrower.
constexpr long kBufferSize = 512 * 1024;        // receive buffer per request
constexpr long kUploadBufferSize = 2 * 1024 * 1024; // SFTP keeps more writes in flight with it

// Returns an owned copy, so a call such as Utf8(x).c_str() stays valid until the setopt call ends;
// libcurl keeps its own copy of string options, so nothing has to outlive that.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// What a login may use: whether a password is wanted, whether a key passphrase may be asked for,
// and the SSH methods to offer. The defaults are the plan for plain FTP: a password, no
// passphrase, no SSH methods.
struct stAuthPlan {
    bool bPasswordNeeded = true;
    bool bPassphraseAllowed = false;
    long nSshMask = 0;
};

// ApplyOptions and Execute both call this with the same account, so the methods offered to libcurl
// and the questions put to the user agree. The braces fill the fields in declaration order:
// password, passphrase, mask.
stAuthPlan PlanFor(AccountFTP* account, bool bSftp, bool bFtps)
{
    stAuthPlan plan;
    if (bSftp) {
        switch (account->GetSSHAuthenticationType()) {
        case AuthenticationTypePublicKey:
            plan = {false, true, CURLSSH_AUTH_PUBLICKEY};
            break;
        case AuthenticationTypePasswordPublicKey:
            plan = {true, true, CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_PASSWORD |
                                     CURLSSH_AUTH_KEYBOARD};
            break;
        default:
            // Keyboard-interactive goes with password because some SSH servers take a typed
            // password only that way.
            plan = {true, false, CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD};
            break;
        }
    } else if (bFtps) {
        // The mask stays 0 for FTPS, since nSshMask is read only for SFTP.
        switch (account->GetSSLAuthenticationType()) {
        case AuthenticationTypePublicKey:
            plan = {false, true, 0};
            break;
        case AuthenticationTypePasswordPublicKey:
            plan = {true, true, 0};
            break;
        default:
            plan = {true, false, 0};
            break;
        }
    }
    return plan;
}

// The text holds the reply code as a number of its own ("failed with 550", not "15501").
bool NamesCode(const wxString& text, const wxString& code)
{
    // A hit inside a longer number is skipped and the search goes on one character later. With
    // code "550", the text "15501, then 550" is refused at index 1 (a digit on both sides) and
    // accepted at the end, where no character follows.
    for (size_t at = text.find(code); at != wxString::npos; at = text.find(code, at + 1)) {
        const bool before = at > 0 && wxIsdigit(text[at - 1]);
        const bool after = at + code.length() < text.length() && wxIsdigit(text[at + code.length()]);
        if (!before && !after)
            return true;
    }
    return false;
}

} // namespace

bool NetProtocolCurl::IsSftp()
{
    return GetAccount()->GetProtocol() == ProtocolSFTP;
}

// Plain FTP is neither IsSftp nor IsFtps, so a test for "not SFTP" elsewhere covers both FTP and
// FTPS.
bool NetProtocolCurl::IsFtps()
{
    const ProtocolType p = GetAccount()->GetProtocol();
    return p == ProtocolFTPSControl || p == ProtocolFTPSControlData || p == ProtocolFTPSImplicit;
}

int NetProtocolCurl::Perform()
{
    // What a failure is told with belongs to this request alone.
    m_errorBuffer[0] = 0;
    // CurlErrorText adds this reply to its message, so one left from an earlier request would be
    // given as the reason for a later failure.
    m_strLastReply.clear();
    return NetLibraries().easy_perform(m_pCurl);
}

// Joins libcurl's text with the server's last reply, without saying the reply code twice. Only
// replies starting with 4 or 5, FTP's failure classes, are added; with an empty reply, or one the
// text already holds whole, libcurl's text stands alone.
wxString NetProtocolCurl::CurlErrorText(int code)
{
    wxString text = GetLastError();
    if (text.empty())
        text = wxString::FromUTF8(NetLibraries().easy_strerror(static_cast<CURLcode>(code)));
    // libcurl names at most the reply's code ("Access denied: 530"); the server's own
    // words say why, after that code once.
    if (!(m_strLastReply.StartsWith("4") || m_strLastReply.StartsWith("5")) || text.Contains(m_strLastReply))
        return text;
    // The reply is split into its code and its words, less one separator: "530 Login incorrect."
    // gives "530" and "Login incorrect.".
    const wxString replyCode = m_strLastReply.Left(3);
    wxString words = m_strLastReply.Mid(3);
    if (words.StartsWith("-") || words.StartsWith(" "))
        words.Remove(0, 1);
    // "Access denied: 530" with the reply above becomes "Access denied: 530 Login incorrect.".
    if (text.EndsWith(replyCode))
        return words.empty() ? text : text + " " + words;
    // A code named elsewhere in the text is not repeated, only the words follow; a text without
    // the code, or a reply without words, gets the whole reply after the dash.
    return text + " - " + (NamesCode(text, replyCode) && !words.empty() ? words : m_strLastReply);
}

// Puts one question to the user and returns true only for a usable answer. A false result has two
// meanings, told apart by pbRefused: true when the question was answered with a no or with
// nothing, false when it could not be asked.
bool NetProtocolCurl::AskSecret(int kind, wxString& answer, const wxString& peer,
                                const wxString& detail, bool* pbRefused)
{
    // Cleared first, so that the early returns below read as "could not be asked".
    if (pbRefused)
        *pbRefused = false;
    // Only a thread that is a PromptHost has a channel to wait on. On the main thread
    // wxThread::This() is null, the cast gives null too, and no question is put.
    auto* host = dynamic_cast<PromptHost*>(wxThread::This());
    if (!host || !m_pOwner)
        return false;
    NET_PASSWORD_REQUEST request;
    request.m_strThreadId = m_strThreadId;
    request.m_strCommandId = m_strCommandId;
    request.m_strAccountId = m_account->GetId();
    request.m_strOwnerKey = m_strOwnerKey;
    request.m_nKind = kind;
    request.m_strPeer = peer;
    request.m_strDetail = detail;
    if (!AskOwner(m_pOwner, host->GetPromptChannel(), m_bAbort, request))
        return false;
    answer = request.m_strAnswer;
    // Trust questions are settled by the accept flag, secrets by their text: an empty password or
    // passphrase counts as refused.
    const bool given = kind == PromptHostKey || kind == PromptCertificate ? request.m_bAccepted
                                                                          : !answer.empty();
    if (pbRefused)
        *pbRefused = !given;
    return given;
}

// Puts the account's settings on the handle, which keeps them for every later request until it is
// cleaned up. Execute calls it once the handle exists and before the first request; secrets are
// not set here, except the proxy's password.
bool NetProtocolCurl::ApplyOptions(const wxString& startFolder)
{
    AccountFTP* account = GetAccount();
    const bool sftp = IsSftp();
    const bool ftps = IsFtps();
    const stNetEngineConfig config = GetNetEngineConfig();
    CURL* c = m_pCurl;

    // Without this libcurl may use signals to time out name lookups, which is not safe in a
    // program with several threads.
    NetLibraries().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps the pointer and writes into the buffer during requests, so the buffer must
    // stay in place as long as the handle.
    NetLibraries().easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer.get());
    if (!sftp)
        NetLibraries().easy_setopt(c, CURLOPT_FTP_FILEMETHOD,
                                   static_cast<long>(account->GetCWDMethod() == 1 ? CURLFTPMETHOD_SINGLECWD
                                                                                 : CURLFTPMETHOD_MULTICWD));
    // Each callback gets this object as its data pointer, so the object must neither move nor go
    // away while the handle lives.
    NetLibraries().easy_setopt(c, CURLOPT_HEADERFUNCTION, &NetProtocolCurl::HeaderCallback);
    NetLibraries().easy_setopt(c, CURLOPT_HEADERDATA, this);
    // Progress is off by default, and the callback below is not called unless it is switched on.
    NetLibraries().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    NetLibraries().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &NetProtocolCurl::ProgressCallback);
    NetLibraries().easy_setopt(c, CURLOPT_XFERINFODATA, this);
    NetLibraries().easy_setopt(c, CURLOPT_READFUNCTION, &NetProtocolCurl::ReadCallback);
    NetLibraries().easy_setopt(c, CURLOPT_READDATA, this);
    NetLibraries().easy_setopt(c, CURLOPT_WRITEFUNCTION, &NetProtocolCurl::WriteCallback);
    NetLibraries().easy_setopt(c, CURLOPT_WRITEDATA, this);
    // The debug callback is called only in verbose mode. FTP listings are read there, so turning
    // this off would lose them and not just log text.
    NetLibraries().easy_setopt(c, CURLOPT_VERBOSE, 1L);
    NetLibraries().easy_setopt(c, CURLOPT_DEBUGFUNCTION, &NetProtocolCurl::DebugCallback);
    NetLibraries().easy_setopt(c, CURLOPT_DEBUGDATA, this);
    NetLibraries().easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &NetProtocolCurl::OpenSocketCallback);
    NetLibraries().easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    // With this callback set libcurl no longer closes sockets itself; the callback has to do it.
    NetLibraries().easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &NetProtocolCurl::CloseSocketCallback);
    NetLibraries().easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
    // Credentials go as UTF-8: the C locale's multibyte form would drop every non-ASCII
    // character.
    NetLibraries().easy_setopt(c, CURLOPT_USERNAME, Utf8(account->GetUserName()).c_str());

    m_strCurrentFolder = startFolder;
    const wxString url = GetUrl(account->GetServerAddress(), account->GetPort(), startFolder, true);
    m_strCurrentUrl = url;
    SetRequestUrl(url);

    if (!sftp && account->GetTransferMode() == TransferTypeASCII)
        NetLibraries().easy_setopt(c, CURLOPT_TRANSFERTEXT, 1L);
    // "-" lets libcurl pick the local address it announces for active mode; passive mode is its
    // default and needs no option.
    if (!sftp && !account->GetPassiveMode())
        NetLibraries().easy_setopt(c, CURLOPT_FTPPORT, "-");
    // With 1 the data connection goes to the control connection's host, whatever address the
    // passive reply names. Both values are written, so that libcurl's own default does not decide.
    if (!sftp)
        NetLibraries().easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, account->GetOverridePassive() ? 1L : 0L);
    if (!account->GetUserAccount().empty())
        NetLibraries().easy_setopt(c, CURLOPT_FTP_ACCOUNT, Utf8(account->GetUserAccount()).c_str());
    if (account->GetUseProxy()) {
        NetLibraries().easy_setopt(c, CURLOPT_PROXY, Utf8(account->GetProxyServerAddress()).c_str());
        NetLibraries().easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(account->GetProxyPort()));
        NetLibraries().easy_setopt(c, CURLOPT_PROXYUSERNAME, Utf8(account->GetProxyUser()).c_str());
        NetLibraries().easy_setopt(c, CURLOPT_PROXYPASSWORD, Utf8(account->GetProxyPassword()).c_str());
        // CURLPROXY_HTTP is 0, so "no match" has to be negative and the test below has to let 0
        // through. An unlisted type leaves libcurl's default in place.
        long type = -1;
        switch (account->GetProxyType()) {
        case ProxySOCKS4:
            type = CURLPROXY_SOCKS4;
            break;
        case ProxySOCKS4A:
            type = CURLPROXY_SOCKS4A;
            break;
        case ProxySOCKS5:
            type = CURLPROXY_SOCKS5;
            break;
        case ProxyHTTP:
            type = CURLPROXY_HTTP;
            break;
        }
        if (type >= 0)
            NetLibraries().easy_setopt(c, CURLOPT_PROXYTYPE, type);
    }
    const stAuthPlan plan = PlanFor(account, sftp, ftps);
    if (sftp) {
        NetLibraries().easy_setopt(c, CURLOPT_SSH_KNOWNHOSTS, FileNameBytes(GetKnownHostsPath()).c_str());
        NetLibraries().easy_setopt(c, CURLOPT_SSH_KEYFUNCTION, &NetProtocolCurl::HostKeyCallback);
        NetLibraries().easy_setopt(c, CURLOPT_SSH_KEYDATA, this);
        const wxString pin = account->GetSFTPServerFingerprint();
        // "SHA256:" is seven characters, hence Mid(7). An MD5 may be written with colons: sixteen
        // pairs with fifteen colons are 47 characters, and the 32 digits libcurl expects remain
        // once the colons go.
        if (!pin.empty()) {
            // "SHA256:<base64>" pins the SHA-256 of the key; 32 hex digits are its MD5.
            if (pin.StartsWith("SHA256:"))
                NetLibraries().easy_setopt(c, CURLOPT_SSH_HOST_PUBLIC_KEY_SHA256,
                                           Utf8(pin.Mid(7)).c_str());
            else {
                wxString md5 = pin;
                md5.Replace(":", "");
                NetLibraries().easy_setopt(c, CURLOPT_SSH_HOST_PUBLIC_KEY_MD5, Utf8(md5).c_str());
            }
        }
        NetLibraries().easy_setopt(c, CURLOPT_SSH_AUTH_TYPES, plan.nSshMask);
        // Key files are set only when the plan offers public key login; the public half is
        // optional.
        if ((plan.nSshMask & CURLSSH_AUTH_PUBLICKEY) && !account->GetSSHPrivateKeyPath().empty()) {
            NetLibraries().easy_setopt(c, CURLOPT_SSH_PRIVATE_KEYFILE,
                                       FileNameBytes(account->GetSSHPrivateKeyPath()).c_str());
            if (!account->GetSSHPublicKeyPath().empty())
                NetLibraries().easy_setopt(c, CURLOPT_SSH_PUBLIC_KEYFILE,
                                           FileNameBytes(account->GetSSHPublicKeyPath()).c_str());
        }
    }
    if (ftps) {
        // Only ProtocolFTPSControl leaves the data connection out of the TLS requirement; the
        // other two kinds require it for both. Either value makes the request fail when TLS cannot
        // be had, instead of going on in clear text.
        NetLibraries().easy_setopt(c, CURLOPT_USE_SSL,
                                   static_cast<long>(account->GetProtocol() == ProtocolFTPSControl
                                                         ? CURLUSESSL_CONTROL
                                                         : CURLUSESSL_ALL));
        const wxString cert = account->GetSSLCertificatePath();
        // One file serves as certificate and private key, so it must hold both. If it does not
        // exist, no client certificate is set.
        if (account->GetSSLAuthenticationType() != AuthenticationTypePassword && !cert.empty() &&
            wxFileExists(cert)) {
            NetLibraries().easy_setopt(c, CURLOPT_SSLCERT, FileNameBytes(cert).c_str());
            NetLibraries().easy_setopt(c, CURLOPT_SSLKEY, FileNameBytes(cert).c_str());
        }
        NetLibraries().easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_DEFAULT));
        if (!config.m_strCaFile.empty())
            NetLibraries().easy_setopt(c, CURLOPT_CAINFO, FileNameBytes(config.m_strCaFile).c_str());
        m_tls.m_strHost = account->GetServerAddress();
        // The address of m_tls is handed over, so m_tls must live as long as the handle. Execute
        // fills in its trusted fingerprint after this call, before the first request.
        InstallTlsTrust(c, &m_tls);
    }
    NetLibraries().easy_setopt(c, CURLOPT_CONNECTTIMEOUT, config.m_nConnectTimeout);
    NetLibraries().easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, config.m_nReplyTimeout);
    // Together with the next line: a transfer slower than 1 byte a second for m_nStallTimeout
    // seconds is ended, so a slow one goes on and a dead one does not hang.
    NetLibraries().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    NetLibraries().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, config.m_nStallTimeout);
    NetLibraries().easy_setopt(c, CURLOPT_BUFFERSIZE, kBufferSize);
    NetLibraries().easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
    return true;
}

// Connects and logs in without fetching a listing. Over FTP m_pQuote is normally null and the
// quote option is simply empty.
bool NetProtocolCurl::RunFirstRequest()
{
    if (IsSftp())
        m_pQuote = NetLibraries().slist_append(nullptr, "pwd");
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_NOBODY, 1L);
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_QUOTE, m_pQuote);
    m_nLastCode = Perform();
    // libcurl does not copy the quote list, so it may be freed only after the request; ClearQuotes
    // takes it off the handle before freeing it.
    ClearQuotes();
    // The handle is used again for listings and transfers, which would bring no data with NOBODY
    // left on.
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_NOBODY, 0L);
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_QUOTE, nullptr);
    // Quote commands run after the login, so a refusal of one with response 500 still proves the
    // connection and counts as success.
    if (m_nLastCode == CURLE_QUOTE_ERROR) {
        long response = 0;
        if (NetLibraries().easy_getinfo(m_pCurl, CURLINFO_RESPONSE_CODE, &response) == CURLE_OK &&
            response == 500)
            m_nLastCode = CURLE_OK;
    }
    return m_nLastCode == CURLE_OK;
}

// Makes sure there is a connection; commands call it first. An existing handle means connected,
// and unless bForce is set the call then returns true with no request and no event. Otherwise it
// applies the options, collects the secrets, makes the first request and posts the outcome. A
// failure ends in Disconnect, so the next call starts afresh.
bool NetProtocolCurl::Execute(bool bForce)
{
    auto* connected = new NetEventData;
    connected->m_strAccountId = m_account->GetId();
    connected->m_strOwnerKey = m_strOwnerKey;
    connected->m_strCommandId = m_strCommandId;
    connected->m_strThreadId = m_strThreadId;
    std::unique_ptr<NetEventData> pending(connected);
    // Hands the event over with release(), so it may run only once per call: a second run would
    // find pending null. It copies m_strResultMessage and reads m_bCancelled, so both must be set
    // before it is called with false.
    auto post = [&](bool bSuccess) {
        pending->m_bSuccess = bSuccess;
        pending->m_bCancelled = !bSuccess && m_bCancelled;
        if (!bSuccess) {
            pending->m_strMessage = m_strResultMessage;
            if (!pending->m_bCancelled)
                pending->m_strErrorText = m_strResultMessage;
        }
        PostNetEvent(m_pOwner, G_NETEVT, IdConnected, pending.release());
    };

    if (!m_pCurl) {
        m_pCurl = NetLibraries().easy_init();
        if (!m_pCurl) {
            m_strResultMessage = "Unable to set up the connection.";
            const wxString& why = NetLibraries().m_strWhy;
            if (!why.empty())
                m_strResultMessage += "\n" + why;
            post(false);
            return false;
        }
    } else if (!bForce) {
        return true;
    }

    AccountFTP* account = GetAccount();
    const bool sftp = IsSftp();
    // The start folder is the account's initial directory, else the last remote one, else for SFTP
    // "/~/", which libcurl takes as the home directory. For FTP and FTPS it may stay empty.
    wxString startFolder = account->GetInitialDirectory();
    if (startFolder.empty())
        startFolder = account->GetRemoteLastDirectory();
    if (startFolder.empty() && sftp)
        startFolder = "/~/";
    ApplyOptions(startFolder);

    const stAuthPlan plan = PlanFor(account, sftp, IsFtps());
    // Set when a secret typed in this call went into the cache, so that a failed login can take it
    // out again.
    bool askedAndCached = false;
    // A question the user dismissed is a cancel; one that could not be asked, a failure.
    bool refused = false;
    auto denied = [&]() {
        m_strResultMessage = "Login denied";
        if (refused)
            m_bCancelled = true;
        SettleOutcome(false);
        Disconnect();
        return false;
    };
    // A password typed once serves every connection of the account for the run, also one
    // whose saved password could not be kept ("Cache Password" off asks each time).
    const bool wantsPassword = !account->GetNoPassword() && plan.bPasswordNeeded;
    const bool useCache = account->GetCachePassword();
    wxString password;
    // A saved password comes first, then the cached one; only when both are empty is the user
    // asked.
    if (wantsPassword) {
        password = account->GetPassword();
        if (password.empty() && useCache)
            password = GetCachedPassword(m_account->GetId());
    }
    const bool keyLocked = (sftp && account->GetSSHKeyRequiresPassphrase()) ||
                           (IsFtps() && account->GetSSLCertificateRequiresPassphrase());
    wxString passphrase = keyLocked ? GetCachedPassphrase(m_account->GetId()) : wxString();
    const bool askPassword = wantsPassword && password.empty();
    const bool askPassphrase = keyLocked && passphrase.empty() && plan.bPassphraseAllowed;

    // Cleared so that a certificate or host key error found after the request belongs to this
    // attempt.
    m_tls.m_seen = stPeerCertificate();
    m_strHostKeyError.clear();
    // The port is part of the key, so a certificate accepted for port 21 of a server is asked
    // about again on port 990.
    const wxString hostPort =
        account->GetServerAddress() + wxString::Format(":%d", account->GetPort());
    m_tls.m_strTrustedFingerprint = IsFtps() ? GetAcceptedCertificate(hostPort) : wxString();
    // The name check is on unless a certificate was accepted for this peer, since an accepted one
    // may carry another name.
    if (IsFtps())
        SetTlsHostCheck(m_pCurl, m_tls.m_strTrustedFingerprint.empty());

    bool ok = false;
    bool settled = false; // the request has been made and its answer stands
    if (sftp && (askPassword || askPassphrase)) {
        // A secret is asked only for a host the user trusts: a first handshake that offers
        // no credential shows a new host key (or refuses a changed one) before any question
        // of a password or a passphrase. Its refused login is what it was for.
        NetLibraries().easy_setopt(m_pCurl, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_NONE));
        ok = RunFirstRequest();
        NetLibraries().easy_setopt(m_pCurl, CURLOPT_SSH_AUTH_TYPES, plan.nSshMask);
        // A denied login with no host key error is the expected result and leads on to the
        // questions. Success means the server let the user in without a secret; another error,
        // such as a timeout, would not be cured by a password. Both stand as they are.
        settled = ok || m_nLastCode != CURLE_LOGIN_DENIED || !m_strHostKeyError.empty();
    }
    if (!settled) {
        if (askPassword) {
            if (!AskSecret(PromptPassword, password, wxString(), wxString(), &refused))
                return denied();
            // Cached before it has been tried; the failure path below removes it if the request
            // does not succeed.
            if (useCache) {
                SetCachedPassword(m_account->GetId(), password);
                askedAndCached = true;
            }
        }
        if (wantsPassword)
            NetLibraries().easy_setopt(m_pCurl, CURLOPT_PASSWORD, Utf8(password).c_str());
        if (askPassphrase) {
            if (!AskSecret(PromptPassphrase, passphrase, wxString(), wxString(), &refused))
                return denied();
            SetCachedPassphrase(m_account->GetId(), passphrase);
            askedAndCached = true;
        }
        if (!passphrase.empty())
            NetLibraries().easy_setopt(m_pCurl, CURLOPT_KEYPASSWD, Utf8(passphrase).c_str());
        ok = RunFirstRequest();
    }
    // This is a reference, not a copy: resetting m_tls.m_seen below empties it as well. The detail
    // text and the trusted fingerprint must therefore be taken before that reset.
    const stPeerCertificate& seen = m_tls.m_seen;
    // Asks only when a certificate was seen and it is not the one already trusted, so the same
    // certificate is not put to the user again when it fails for another reason.
    if (!ok && m_nLastCode == CURLE_PEER_FAILED_VERIFICATION && seen.m_bSeen &&
        m_tls.m_strTrustedFingerprint != seen.m_strFingerprint) {
        // Shown to the user as it stands; accepted, exactly this certificate is trusted for
        // this peer, and the request is tried once more.
        const wxString detail = "SHA-256: " + seen.m_strFingerprint +
                                "\nSubject: " + seen.m_strSubject +
                                "\nIssuer: " + seen.m_strIssuer +
                                "\nValid from: " + seen.m_strNotBefore +
                                "\nValid until: " + seen.m_strNotAfter +
                                "\nReason: " + seen.m_strReason;
        wxString unused;
        // Declining, or having no way to ask, leaves ok false, and the verification error is
        // reported below.
        if (AskSecret(PromptCertificate, unused, hostPort, detail)) {
            m_tls.m_strTrustedFingerprint = seen.m_strFingerprint;
            RememberAcceptedCertificate(hostPort, m_tls.m_strTrustedFingerprint);
            SetTlsHostCheck(m_pCurl, false);
            m_tls.m_seen = stPeerCertificate();
            ok = RunFirstRequest();
        }
    }
    if (ok) {
        post(true);
        // With an empty start folder the current folder is left as it stands after the request.
        if (!startFolder.empty())
            m_strCurrentFolder = startFolder;
        return true;
    }

    // A host key error says more than libcurl's general text, so it goes first. The message has to
    // be ready here because post copies it.
    m_strResultMessage =
        m_strHostKeyError.empty() ? CurlErrorText(m_nLastCode) : m_strHostKeyError;
    SettleOutcome(false);
    // Without this a mistyped secret would be taken from the cache on the next try, and the user
    // would not be asked again.
    if (askedAndCached) {
        RemoveCachedPassphrase(m_account->GetId());
        RemoveCachedPassword(m_account->GetId());
    }
    post(false);
    Disconnect();
    if (!startFolder.empty())
        m_strCurrentFolder = startFolder;
    return false;
}

// May be called with no handle. The null pointer it leaves is what makes the next Execute connect
// again; the cleanup can still call the close callback on this object, so the object must be whole
// at that point.
bool NetProtocolCurl::Disconnect()
{
    if (m_pCurl)
        NetLibraries().easy_cleanup(m_pCurl);
    m_pCurl = nullptr;
    m_nControlSocket = CURL_SOCKET_BAD;
    return true;
}

bool NetProtocolCurl::CheckConnection()
{
    return Execute(false);
}

// The scope holds the command type until the return, so the connection runs under that type.
bool NetProtocolCurl::ConnectAs(int type)
{
    CommandScope scope(*this, type);
    return Execute(false);
}

bool NetProtocolCurl::CheckConnection6(const wxString&, const wxString&)
{
    return ConnectAs(CmdCheck6);
}

bool NetProtocolCurl::CheckConnection7(const wxString&, const wxString&)
{
    return ConnectAs(CmdCheck7);
}

// The int reference is not written, so the caller's value stays as it was.
bool NetProtocolCurl::CheckConnection15(const wxString&, int&)
{
    return ConnectAs(CmdCheck15);
}

// Empty when libcurl wrote no text for the last request, or when the bytes are not valid UTF-8;
// CurlErrorText then falls back on the general text for the code.
wxString NetProtocolCurl::GetLastError()
{
    return wxString::FromUTF8(m_errorBuffer.get());
}

} // namespace orv
