/*
 * Builds the protocol object that fits an account's type, carries a command's keys and outcome
 * into its transfer events, and turns remote paths into URLs. The worker calls BeginCommand first,
 * which clears what the last command left; PostStartEvent and PostEndEvent then frame a transfer,
 * the latter settling success, failure or cancellation before it posts. Server names come in
 * through FromServerBytes, travel as wxString through the GetUrl overrides and leave through
 * EscapeUrl, so ServerBytes must undo FromServerBytes exactly.
 */
#include "remote/engine/net/orvNetProtocol.h"
#include "remote/engine/net/orvNetLibraries.h"

#include "remote/engine/orvAccountList.h"
#include "remote/engine/orvRemotePath.h"

#include <wx/intl.h>

namespace orv {

NetProtocol::NetProtocol(const std::map<wxString, wxString>& settings, wxEvtHandler* owner)
    : m_pOwner(owner)
{
    m_account = AccountStore::CreateAccount(settings);
    // Thrown as a plain const char*, which a handler for std::exception does not catch.
    if (!m_account)
        throw "Account could not be created";
}

// Pure virtual in the class, yet it needs this body: the destructors of the derived classes call
// it.
NetProtocol::~NetProtocol() = default;

Account* NetProtocol::GetAccount()
{
    return m_account.get();
}

void NetProtocol::BeginCommand(const wxString& ownerKey, const wxString& threadId,
                               const wxString& commandId)
{
    // A stop asked for during the previous command would otherwise abort this one at once.
    SetAbort(false);
    m_bCancelled = false;
    m_strOwnerKey = ownerKey;
    m_strThreadId = threadId;
    m_strCommandId = commandId;
}

void NetProtocol::UpdateAccount(const std::map<wxString, wxString>& settings)
{
    Disconnect();
    m_account->SetProperties(settings);
}

void NetProtocol::UpdateAccountProperty(const wxString& key, const wxString& value)
{
    Disconnect();
    m_account->SetProperty(key, value);
}

NetProtocolFileBased::NetProtocolFileBased(const std::map<wxString, wxString>& settings,
                                           wxEvtHandler* owner)
    : NetProtocol(settings, owner)
{
}

NetProtocolFileBased::~NetProtocolFileBased() = default;

AccountFTP* NetProtocolFileBased::GetAccount()
{
    // Null when the account is not an AccountFTP; the GetUrl overrides use the result unchecked.
    return dynamic_cast<AccountFTP*>(m_account.get());
}

NetEventData* NetProtocolFileBased::MakeTransferEvent() const
{
    auto* data = new NetEventData;
    data->m_strAccountId = m_account->GetId();
    data->m_strOwnerKey = m_strOwnerKey;
    data->m_strCommandId = m_strCommandId;
    data->m_strThreadId = m_strThreadId;
    data->m_nCommandType = m_nCommandType;
    // The event's folder and spare path come from m_strRemotePath and m_strLocalPath, not from
    // this class's members of the same names.
    data->m_strCurrentFolder = m_strRemotePath;
    data->m_strSparePath = m_strLocalPath;
    data->m_strTarget = m_strTargetPath;
    data->m_strUrl = m_strCurrentUrl;
    data->m_bCancelled = m_bCancelled;
    return data;
}

void NetProtocolFileBased::BeginCommand(const wxString& ownerKey, const wxString& threadId,
                                        const wxString& commandId)
{
    NetProtocol::BeginCommand(ownerKey, threadId, commandId);
    m_nEndEvents = 0;
    m_bTargetExists = false;
}

bool NetProtocolFileBased::SettleOutcome(bool bSuccess)
{
    // A transfer that finished before the stop took hold stays a success.
    if (!bSuccess && IsAborting())
        m_bCancelled = true;
    // Tests the flag, not this call's result: once cancelled, the command keeps the cancelled text
    // until BeginCommand clears the flag.
    if (m_bCancelled)
        m_strResultMessage = wxGetTranslation(kCanceledText);
    return bSuccess;
}

void NetProtocolFileBased::PostStartEvent()
{
    if (!m_pOwner)
        return;
    PostNetEvent(m_pOwner, G_NETEVT, IdTransferStarted, MakeTransferEvent());
}

void NetProtocolFileBased::PostEndEvent(bool bSuccess)
{
    // Has to come before MakeTransferEvent, which copies the cancelled flag, and before the
    // message is read below.
    SettleOutcome(bSuccess);
    // Counted ahead of the owner test, so the count is right even when nothing is posted.
    ++m_nEndEvents;
    if (!m_pOwner)
        return;
    NetEventData* data = MakeTransferEvent();
    data->m_bSuccess = bSuccess;
    data->m_bCancelled = m_bCancelled;
    data->m_strMessage = m_strResultMessage;
    if (data->GetOutcome() == NetOutcome::Failed)
        data->m_strErrorText = m_strResultMessage;
    PostNetEvent(m_pOwner, G_NETEVT, IdTransferEnded, data);
}

NetProtocolCurl::NetProtocolCurl(const std::map<wxString, wxString>& settings,
                                 wxEvtHandler* owner)
    : NetProtocolFileBased(settings, owner), m_errorBuffer(new char[CURL_ERROR_SIZE + 1]())
{
}

NetProtocolCurl::~NetProtocolCurl()
{
    // Cleanup closes the connection and may still run callbacks on this object, so it belongs
    // here, while the members exist. Without a handle, NetLibraries() is not called for it.
    if (m_pCurl)
        NetLibraries().easy_cleanup(m_pCurl);
    m_pCurl = nullptr;
    // After the handle, because libcurl keeps a pointer to a list it was given, not a copy.
    ClearQuotes();
}

namespace {

wxString PortText(int port)
{
    return wxString::Format(":%d", port);
}

} // namespace

namespace {

// FTP and FTPS share one form; an implicit-TLS server speaks TLS before its banner, so
// ftp:// would never reach it.
wxString FtpUrl(AccountFTP* account, const wxString& host, int port, const wxString& path,
                bool bTrailing)
{
    const bool implicit = account->GetProtocol() == ProtocolFTPSImplicit;
    wxString url = (implicit ? "ftps://" : "ftp://") + host + PortText(port);
    if (!path.empty()) {
        const wxString lead = account->GetLeadingCharacter();
        url += lead + EnsureLeadingSeparator(lead, path);
    }
    // Applies to an empty path too; libcurl lists a folder when the URL ends in a slash.
    if (bTrailing)
        url = EnsureTrailingSeparator(account->GetSeparatorCharacter(), url);
    return url;
}

} // namespace

wxString NetProtocolFTP::GetUrl(const wxString& host, int port, const wxString& path,
                                bool bTrailing)
{
    return FtpUrl(GetAccount(), host, port, path, bTrailing);
}

wxString NetProtocolFTPS::GetUrl(const wxString& host, int port, const wxString& path,
                                 bool bTrailing)
{
    return FtpUrl(GetAccount(), host, port, path, bTrailing);
}

wxString NetProtocolSFTP::GetUrl(const wxString& host, int port, const wxString& path,
                                 bool bTrailing)
{
    AccountFTP* account = GetAccount();
    wxString url = "sftp://" + host + PortText(port);
    if (!path.empty()) {
        // One leading separator is enough here: libcurl reads an SFTP path as absolute.
        url += EnsureLeadingSeparator(account->GetLeadingCharacter(), path);
        if (bTrailing)
            url = EnsureTrailingSeparator(account->GetSeparatorCharacter(), url);
    }
    return url;
}

namespace {

const wxMBConvUTF8& ServerBytesConv()
{
    // Used for encoding only; FromServerBytes decodes by its own, stricter rules.
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

} // namespace

wxString NetProtocolCurl::FromServerBytes(const char* data, size_t length)
{
    // UTF-8 as RFC 3629 has it: no overlong form, no surrogate, nothing above U+10FFFF.
    // The toolkit's decoder lets surrogates and five-byte forms through, which the windows
    // would then hand on as invalid text. Every other byte stands for itself, as the
    // private-use character that ServerBytes turns back into that byte.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    wxString text;
    text.reserve(length);
    for (size_t i = 0; i < length;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            text += wxUniChar(lead);
            ++i;
            continue;
        }
        size_t size = 0;
        // The smallest value that needs this many bytes; anything below it is an overlong form. E0
        // 80 AF decodes to 0x2F, under 0x800, and is refused.
        wxUint32 value = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            size = 2, value = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            size = 3, value = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            size = 4, value = lead & 0x07, least = 0x10000;
        }
        // A lead byte outside the three ranges leaves size 0, and a sequence cut off by the end of
        // the data fails here, before the loop could read past it. C3 A9 passes and gives (3 << 6)
        // | 0x29 = 0xE9.
        bool valid = size > 0 && i + size <= length;
        for (size_t k = 1; valid && k < size; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            value = (value << 6) | (bytes[i + k] & 0x3F);
        }
        // The characters that stand for bytes are bytes too: a name never reads as
        // another one's stand-ins.
        valid = valid && value >= least && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF) &&
                (value < kByteCharFirst || value > kByteCharLast);
        if (valid) {
            text += wxUniChar(value);
            i += size;
        } else {
            text += wxUniChar(kByteCharFirst + lead);
            ++i;
        }
    }
    return text;
}

std::string NetProtocolCurl::ServerBytes(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.mb_str(ServerBytesConv());
    // The explicit length keeps a NUL inside the text from cutting it short.
    return std::string(bytes.data(), bytes.length());
}

// Expects a URL not yet escaped: a "%20" in a name is three literal characters and becomes
// "%2520". Scheme, host and port pass unchanged, and so does a text without "://" or without a
// path.
std::string NetProtocolCurl::EscapeUrl(const wxString& url)
{
    const std::string text = ServerBytes(url);
    const size_t scheme = text.find("://");
    if (scheme == std::string::npos)
        return text;
    // Starts past "://", whose own slashes would otherwise count as the start of the path.
    const size_t pathStart = text.find('/', scheme + 3);
    if (pathStart == std::string::npos)
        return text;
    std::string out = text.substr(0, pathStart);
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = pathStart; i < text.size(); ++i) {
        // Unsigned, since a negative char would make the shift below index before kHex.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Unreserved bytes and the segment separator stand as they are; everything else,
        // "#", "?", "%" and ";" included, is a byte of a name.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool IsSafeLocalName(const wxString& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (wxUniChar c : name) {
        const wxUint32 v = c.GetValue();
        if (v == '/' || v < 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0))
            return false;
    }
    return true;
}

NetProtocol* CreateNetProtocol(const std::map<wxString, wxString>& settings, wxEvtHandler* owner)
{
    // The type is read from the settings before an account is created, so an unsupported one gives
    // null rather than the constructor's exception.
    switch (AccountTypeOf(settings)) {
    case AccountTypeFTP:
        return new NetProtocolFTP(settings, owner);
    case AccountTypeFTPS:
        return new NetProtocolFTPS(settings, owner);
    case AccountTypeSFTP:
        return new NetProtocolSFTP(settings, owner);
    default:
        return nullptr;
    }
}

} // namespace orv
