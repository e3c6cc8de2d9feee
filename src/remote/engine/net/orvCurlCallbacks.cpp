// libcurl's callbacks into the protocol object, all on the worker thread inside
// curl_easy_perform: the protocol log (secrets masked), the folder named by "PWD" replies,
// checksum replies, throttled progress and the abort request, the transfer file's bytes,
// and the SSH host-key decision.
#include "remote/engine/net/orvNetProtocol.h"

#include "remote/engine/net/orvKnownHosts.h"
#include "remote/engine/net/orvNetConfig.h"
#include "remote/engine/net/orvPrompt.h"

#include <wx/arrstr.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr const char* kMask = "XXXXXXXX";
// The reply of a server that cut an upload off: how long it may take to come, and how
// much of it is read.
constexpr int kReplyWaitMs = 2000;
constexpr size_t kReplyPeekBytes = 4096;

bool Contains(const char* data, size_t size, const char* word)
{
    const size_t n = std::strlen(word);
    for (size_t i = 0; i + n <= size; ++i)
        if (std::memcmp(data + i, word, n) == 0)
            return true;
    return false;
}

} // namespace

namespace {

// One line without its line end: the argument of a command that carries a secret (PASS,
// ACCT, in any case) and the credentials of a proxy's authorization header give way to
// the mask; every other text stands as it is.
wxString MaskLine(const wxString& line)
{
    const wxString upper = line.Upper();
    for (const char* word : {"PASS", "ACCT"}) {
        const size_t n = std::strlen(word);
        if (upper.StartsWith(word) && (line.length() == n || line[n] == ' '))
            return line.Left(n) + " " + kMask;
    }
    static const wxString kProxyHeader = "PROXY-AUTHORIZATION:";
    if (upper.StartsWith(kProxyHeader))
        return line.Left(kProxyHeader.length()) + " " + kMask;
    return line;
}

} // namespace

wxString NetProtocolCurl::MaskLogText(const wxString& text) const
{
    wxString out;
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        end = end == wxString::npos ? text.length() : end + 1;
        size_t body = end;
        while (body > start && (text[body - 1] == '\n' || text[body - 1] == '\r'))
            --body;
        out += MaskLine(text.substr(start, body - start)) + text.substr(body, end - body);
        start = end;
    }
    return out;
}

void NetProtocolCurl::KeepReply(const wxString& text)
{
    if (m_bChecksumSent) {
        m_strChecksumReply = text;
        return;
    }
    if (!m_bPwdSent || text.length() <= 3)
        return;
    wxString folder = text.Mid(3);
    folder.Trim(true).Trim(false);
    if (folder.StartsWith("\""))
        folder.Remove(0, 1);
    const int quote = folder.Find('"', true);
    if (quote != wxNOT_FOUND)
        folder.Truncate(static_cast<size_t>(quote));
    if (folder != "(nil)")
        m_strCurrentFolder = folder;
}

size_t NetProtocolCurl::HeaderCallback(char* data, size_t size, size_t count, void* self)
{
    return static_cast<NetProtocolCurl*>(self)->OnHeader(data, size, count);
}

size_t NetProtocolCurl::OnHeader(const char* data, size_t size, size_t count)
{
    const size_t n = size * count;
    // The folder of a reply keeps the server's bytes; the log reads them as text.
    KeepReply(FromServerBytes(data, n));
    wxString text = wxString::FromUTF8(data, n);
    if (text.empty() && n)
        text = wxString(data, wxConvISO8859_1, n);
    auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.length() >= 4 && digit(0) && digit(1) && digit(2)) {
        m_strLastReply = text;
        m_strLastReply.Trim(true);
    }
    if (m_pOwner)
        PostNetEvent(m_pOwner, G_LOGEVT, IdLogText,
                     new LoggingEventData(MaskLogText(text), IdLogText, m_strOwnerKey),
                     m_strOwnerKey);
    return n;
}

int NetProtocolCurl::DebugCallback(CURL* handle, curl_infotype kind, char* data, size_t size,
                                   void* self)
{
    return static_cast<NetProtocolCurl*>(self)->OnDebug(handle, kind, data, size);
}

int NetProtocolCurl::OnDebug(CURL*, int kind, const char* data, size_t size)
{
    int id = IdLogText;
    switch (kind) {
    case CURLINFO_HEADER_IN:
        id = IdLogHeaderIn;
        KeepReply(FromServerBytes(data, size));
        break;
    case CURLINFO_HEADER_OUT:
        id = IdLogHeaderOut;
        m_bPwdSent = Contains(data, size, "PWD");
        m_bChecksumSent = Contains(data, size, "XCRC") || Contains(data, size, "XMD5") ||
                          Contains(data, size, "XSHA1") || Contains(data, size, "XSHA256");
        break;
    case CURLINFO_DATA_IN:
        id = IdLogDataIn;
        // An FTP listing's bytes as they came from the server, before libcurl's ASCII mode
        // turned its line ends.
        if (m_nCommandType == CmdList && !IsSftp())
            AppendListingData(data, size);
        break;
    case CURLINFO_DATA_OUT:
        id = IdLogDataOut;
        break;
    default:
        break;
    }
    const bool sftp = IsSftp();
    const bool bytes = id == IdLogDataIn || id == IdLogDataOut;
    // Commands always; FTP replies come through the header callback; the bytes of files
    // never reach the log, only those of listings.
    bool logged = id == IdLogHeaderOut || (bytes && m_nCommandType == CmdList) ||
                  (sftp && !bytes);
    if (kind == CURLINFO_SSL_DATA_IN || kind == CURLINFO_SSL_DATA_OUT)
        logged = false;
    if (!logged)
        return 0;
    wxString text = wxString::FromUTF8(data, size);
    if (!m_strPendingLog.empty())
        text = m_strPendingLog + text;
    const int last = text.Find('\n', true);
    if (last != wxNOT_FOUND && static_cast<size_t>(last) + 1 < text.length()) {
        m_strPendingLog = text.Mid(static_cast<size_t>(last) + 1);
        text.Truncate(static_cast<size_t>(last) + 1);
    } else {
        m_strPendingLog.clear();
    }
    text = MaskLogText(text) + m_strUrlNote;
    m_strUrlNote.clear();
    if (m_pOwner)
        PostNetEvent(m_pOwner, G_LOGEVT, id, new LoggingEventData(text, id, m_strOwnerKey),
                     m_strOwnerKey);
    return 0;
}

void NetProtocolCurl::AppendLogSuffix(const wxString& text)
{
    m_strUrlNote += text + "\n";
}

int NetProtocolCurl::ProgressCallback(void* self, curl_off_t dlTotal, curl_off_t dlNow,
                                      curl_off_t ulTotal, curl_off_t ulNow)
{
    return static_cast<NetProtocolCurl*>(self)->OnProgress(
        static_cast<double>(dlTotal), static_cast<double>(dlNow), static_cast<double>(ulTotal),
        static_cast<double>(ulNow));
}

int NetProtocolCurl::OnProgress(double dlTotal, double dlNow, double ulTotal, double ulNow)
{
    int result = 0;
    // A single command (delete, rename, folder) is never cut off: cut off after the
    // server has acted, it would be reported undone. A walk of them stops between two.
    const bool single = m_nCommandType == CmdDeleteFile || m_nCommandType == CmdRemoveDirectory ||
                        m_nCommandType == CmdRename || m_nCommandType == CmdMakeDirectory;
    if (m_bAbort.load() && !single) {
        m_bCancelled = true;
        result = 1;
        // A server that holds the transfer reads no ABOR either: libcurl would wait out the
        // reply time-out for its answer. The connection is cut; the next command makes one.
        if (m_nControlSocket != CURL_SOCKET_BAD && (m_nCommandType == CmdUpload || m_nCommandType == CmdDownload))
            ::shutdown(m_nControlSocket, SHUT_RDWR);
    }
    double total = 0.0;
    double now = 0.0;
    if (m_nCommandType == CmdDownload || m_nCommandType == CmdChecksum) {
        total = dlTotal;
        now = dlNow;
    } else if (m_nCommandType == CmdUpload) {
        total = ulTotal;
        now = ulNow;
    } else {
        return result;
    }
    if (total <= 0.0)
        return result;
    // An SFTP upload counts the writes that the server has acknowledged; an FTP one only
    // what has gone into the connection, which a slow server may still be reading.
    const bool sentOnly = m_nCommandType == CmdUpload && !IsSftp();
    if (m_bProgressStarted) {
        // The last bytes sent are told once: the server then holds up the reply, not
        // the sending.
        if (now == total && !(sentOnly && m_dProgressCount < total))
            return result;
        if (now == m_dProgressCount && total == m_dProgressTotal)
            return result;
        if (now < m_dProgressCount + total / 1000.0)
            return result;
        // The first step with bytes always goes out: a transfer shorter than the interval
        // still shows that it moved.
        if (m_dProgressCount > 0.0 && std::chrono::steady_clock::now() - m_progressPosted < m_progressInterval)
            return result;
    }
    m_progressPosted = std::chrono::steady_clock::now();
    m_dProgressCount = now;
    m_bProgressStarted = true;
    m_dProgressTotal = total;
    if (m_pOwner) {
        NetEventData* data = MakeTransferEvent();
        data->m_dTotal = total;
        data->m_dDone = now;
        data->m_bSentOnly = sentOnly;
        data->m_bSuccess = result == 0;
        PostNetEvent(m_pOwner, G_NETEVT, IdProgress, data);
    }
    return result;
}

size_t NetProtocolCurl::ReadCallback(char* buffer, size_t size, size_t count, void* self)
{
    return static_cast<NetProtocolCurl*>(self)->OnRead(buffer, size, count);
}

size_t NetProtocolCurl::OnRead(char* buffer, size_t size, size_t count)
{
    const ssize_t n = m_transferFile.Read(buffer, size * count);
    // Every byte handed over: a refusal now comes as a reply libcurl reads itself.
    if (n == 0)
        m_bSendingFile = false;
    return n == wxInvalidOffset ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

size_t NetProtocolCurl::WriteTransferData(const char* data, size_t length)
{
    // The system's own reason for a short write (a full disk) is kept for the message.
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(m_transferFile.fd(), data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_nWriteErrno = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

curl_socket_t NetProtocolCurl::OpenSocketCallback(void* self, curlsocktype,
                                                  curl_sockaddr* address)
{
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC,
                                          address->protocol);
    // A socket opened while no connection is up is a new control connection; the FTP
    // data connections come while it stands.
    auto* p = static_cast<NetProtocolCurl*>(self);
    if (socket != CURL_SOCKET_BAD && p->m_nControlSocket == CURL_SOCKET_BAD)
        p->m_nControlSocket = socket;
    return socket;
}

int NetProtocolCurl::CloseSocketCallback(void* self, curl_socket_t socket)
{
    auto* p = static_cast<NetProtocolCurl*>(self);
    if (socket == p->m_nControlSocket) {
        p->OnCloseControl(socket);
        p->m_nControlSocket = CURL_SOCKET_BAD;
    }
    return ::close(socket);
}

void NetProtocolCurl::OnCloseControl(curl_socket_t socket)
{
    // An FTP upload the server cut off (a full disk: "452", "552") ends for libcurl with
    // its broken pipe, and libcurl drops the control connection unread. The reply that
    // says why is still on it: read before the socket goes, waited for a short while.
    if (!m_bSendingFile)
        return;
    std::string bytes;
    pollfd watch{socket, POLLIN, 0};
    while (bytes.size() < kReplyPeekBytes && ::poll(&watch, 1, kReplyWaitMs) > 0) {
        char buffer[1024];
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.back() == '\n')
            break;
    }
    for (const wxString& line : wxSplit(FromServerBytes(bytes.data(), bytes.size()), '\n', '\0')) {
        wxString reply = line;
        reply.Trim(true);
        if (reply.length() >= 4 && (reply[0] == '4' || reply[0] == '5') && reply[1] >= '0' &&
            reply[1] <= '9' && reply[2] >= '0' && reply[2] <= '9' && reply[3] == ' ') {
            m_strLastReply = wxString::FromUTF8(reply.utf8_str());
            if (m_pOwner)
                PostNetEvent(m_pOwner, G_LOGEVT, IdLogText,
                             new LoggingEventData(reply + "\n", IdLogText, m_strOwnerKey),
                             m_strOwnerKey);
        }
    }
}

int NetProtocolCurl::HostKeyCallback(CURL*, const curl_khkey*, const curl_khkey* found,
                                     curl_khmatch match, void* self)
{
    auto* p = static_cast<NetProtocolCurl*>(self);
    AccountFTP* account = p->GetAccount();
    const wxString host = account->GetServerAddress();
    const int port = account->GetPort();
    const wxString peer = host + wxString::Format(":%d", port);
    if (match == CURLKHMATCH_OK)
        return CURLKHSTAT_FINE;
    const std::string raw = found && found->len ? std::string(found->key, found->len)
                                                : std::string();
    const wxString print = HostKeyFingerprint(raw);
    const KnownHost own = raw.empty() ? KnownHost::Missing
                                      : CheckKnownHost(GetKnownHostsPath(),
                                                       std::string(host.utf8_str()), port, raw);
    if (own == KnownHost::Match && match != CURLKHMATCH_MISMATCH)
        return CURLKHSTAT_FINE;
    if (match == CURLKHMATCH_MISMATCH || own == KnownHost::Mismatch || raw.empty()) {
        p->m_strHostKeyError = "The host key of " + peer +
                               " does not match the one in the known-hosts file: " + print;
        return CURLKHSTAT_REJECT;
    }
    wxString unused;
    const wxString detail = print + "\n" + wxString::FromUTF8(HostKeyType(raw));
    if (!p->AskSecret(PromptHostKey, unused, peer, detail)) {
        p->m_strHostKeyError = "The host key of " + peer + " was not accepted: " + print;
        return CURLKHSTAT_REJECT;
    }
    // Our own appended line instead of libcurl's rewrite of the whole file, which drops
    // the lines it cannot read.
    AppendKnownHost(GetKnownHostsPath(), std::string(host.utf8_str()), port, raw);
    return CURLKHSTAT_FINE;
}

} // namespace orv
