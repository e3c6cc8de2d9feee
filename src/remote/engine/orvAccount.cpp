#include "remote/engine/orvAccountFTP.h"

#include "options/tdxSystem.h"
#include "options/tdxValueForms.h"

#include <array>
#include <cstdint>

namespace orv {

namespace {

const wchar_t* const kAccountTypeTexts[] = {L"AccountTypeFTP",        L"AccountTypeFTPS",
                                            L"AccountTypeSFTP",       L"AccountTypeS3",
                                            L"AccountTypeGoogleDocs", L"AccountTypeWebDAV"};
const wchar_t* const kProtocolTexts[] = {
    L"FTP",  L"FTPS - Control Only", L"FTPS - Control + Data", L"FTPS - Implicit",
    L"SFTP", L"S3",                  L"Google Docs",           L"WebDAV"};
const wchar_t* const kServerTypeTexts[] = {
    L"Auto",        L"AIX",         L"AS400",          L"BS2000",
    L"File Name Only", L"HP3000 MPE", L"HP3000/VeSoft Security", L"MVS",
    L"OpenVMS",     L"OS9000",      L"Stratus VOS",    L"Tandem Guardian",
    L"Tandem OSS",  L"UNIX",        L"VShell",         L"MLSD"};
const wchar_t* const kTransferTexts[] = {L"TransferTypeBinary", L"TransferTypeASCII"};
const wchar_t* const kFilterTexts[] = {L"FilterTypeRemote", L"FilterTypeLocal"};
const wchar_t* const kAuthenticationTexts[] = {L"AuthenticationTypePassword",
                                               L"AuthenticationTypePublicKey",
                                               L"AuthenticationTypePasswordPublicKey"};
const wchar_t* const kProxyTexts[] = {L"SOCKS4", L"SOCKS4A", L"SOCKS5", L"HTTP"};

template <typename E, size_t N>
void ValueToText(const wchar_t* const (&table)[N], const E& value, wxString& text)
{
    const auto n = static_cast<int64_t>(value);
    if (n >= 0 && n < static_cast<int64_t>(N))
        text = table[n];
}

template <typename E, size_t N>
void TextToValue(const wchar_t* const (&table)[N], E& value, const wxString& text)
{
    for (size_t i = 0; i < N; ++i) {
        if (text == table[i]) {
            value = static_cast<E>(i);
            return;
        }
    }
}

} // namespace

void AccountTypeToString(const AccountType& v, wxString& t) { ValueToText(kAccountTypeTexts, v, t); }
void ProtocolToString(const ProtocolType& v, wxString& t) { ValueToText(kProtocolTexts, v, t); }
void ServerTypeToString(const ServerType& v, wxString& t) { ValueToText(kServerTypeTexts, v, t); }
void TransferTypeToString(const TransferType& v, wxString& t) { ValueToText(kTransferTexts, v, t); }
void FilterTypeToString(const FilterType& v, wxString& t) { ValueToText(kFilterTexts, v, t); }
void AuthenticationTypeToString(const AuthenticationType& v, wxString& t)
{
    ValueToText(kAuthenticationTexts, v, t);
}
void ProxyTypeToString(const ProxyType& v, wxString& t) { ValueToText(kProxyTexts, v, t); }

void StringToAccountType(AccountType& v, const wxString& t) { TextToValue(kAccountTypeTexts, v, t); }
void StringToProtocol(ProtocolType& v, const wxString& t) { TextToValue(kProtocolTexts, v, t); }
void StringToServerType(ServerType& v, const wxString& t) { TextToValue(kServerTypeTexts, v, t); }
void StringToTransferType(TransferType& v, const wxString& t) { TextToValue(kTransferTexts, v, t); }
void StringToFilterType(FilterType& v, const wxString& t) { TextToValue(kFilterTexts, v, t); }
void StringToAuthenticationType(AuthenticationType& v, const wxString& t)
{
    TextToValue(kAuthenticationTexts, v, t);
}
void StringToProxyType(ProxyType& v, const wxString& t) { TextToValue(kProxyTexts, v, t); }

int AccountTypeFromString(const wxString& text)
{
    AccountType value = AccountTypeFTP;
    StringToAccountType(value, text);
    return value;
}

void StringToBool(bool& out, const wxString& text) { ::StringToBool(out, text); }
void BoolToString(const bool& in, wxString& out) { ::BoolToString(in, out); }

void JoinStrings(const wxArrayString& items, wxString& out) { ArrayToHexList(items, out); }

void SplitStrings(wxArrayString& out, const wxString& text)
{
    out.clear();
    if (!text.empty())
        HexListToArray(out, text);
}

void StringToLong(long& out, const wxString& text)
{
    int32_t value = 0;
    StringToInt(value, text);
    out = value;
}

void LongToString(const long& value, wxString& out)
{
    out.Printf("%d", static_cast<int>(value));
}

wxString GetDefaultPort(int protocol)
{
    if (protocol == ProtocolFTPSImplicit)
        return "990";
    if (protocol == ProtocolSFTP)
        return "22";
    return "21";
}

wxString EnsureTrailingSeparator(const wxString& separator, const wxString& path)
{
    if (path.empty())
        return separator.empty() ? wxString("/") : separator;
    if (separator.empty() || path.Last() == separator[0])
        return path;
    return path + separator;
}

// ---- Base and Account ------------------------------------------------------

Base::~Base() = default;

Account::Account(const Settings& settings) : Base(settings)
{
    if (!GetProperty("Account Id", m_strId)) {
        m_strId = GenerateUUID();
        m_settings["Account Id"] = m_strId;
    }
}

Account::Account(const wxString& id, const Settings& settings) : Base(settings), m_strId(id) {}

Account::~Account() = default;

bool Account::GetProperty(const wxString& key, wxString& value) const
{
    const auto it = m_settings.find(key);
    if (it == m_settings.end() || it->second.empty()) {
        value.clear();
        return false;
    }
    value = it->second;
    return true;
}

int Account::SetProperty(const wxString& key, const wxString& value)
{
    m_settings[key] = value;
    return 0;
}

void Account::SetProperties(const Settings& settings)
{
    for (const auto& [key, value] : settings)
        m_settings[key] = value;
}

AccountType Account::GetAccountType() const
{
    return static_cast<AccountType>(AccountTypeFromString(GetText("Account Type")));
}

void Account::SetAccountType(AccountType value)
{
    wxString text;
    AccountTypeToString(value, text);
    SetProperty("Account Type", text);
}

ServerType Account::GetServerType() const
{
    ServerType value = ServerAuto;
    StringToServerType(value, GetText("Server Type"));
    return value;
}

void Account::SetServerType(ServerType value)
{
    wxString text;
    ServerTypeToString(value, text);
    SetProperty("Server Type", text);
}

bool Account::IsDeleted() const
{
    wxString text;
    return GetProperty("Account Deleted", text) && text != "0";
}

wxString Account::GetText(const wxString& key) const
{
    wxString value;
    GetProperty(key, value);
    return value;
}

bool Account::GetBool(const wxString& key, bool absent) const
{
    wxString text;
    if (!GetProperty(key, text))
        return absent;
    bool value = true;
    orv::StringToBool(value, text);
    return value;
}

int Account::GetNumber(const wxString& key) const
{
    long value = 0;
    StringToLong(value, GetText(key));
    return static_cast<int>(value);
}

wxArrayString Account::GetList(const wxString& key) const
{
    wxArrayString items;
    SplitStrings(items, GetText(key));
    return items;
}

void Account::SetBool(const wxString& key, bool value)
{
    wxString text;
    orv::BoolToString(value, text);
    SetProperty(key, text);
}

void Account::SetNumber(const wxString& key, int value)
{
    wxString text;
    LongToString(value, text);
    SetProperty(key, text);
}

void Account::SetList(const wxString& key, const wxArrayString& value)
{
    wxString text;
    JoinStrings(value, text);
    SetProperty(key, text);
}

// ---- key table -------------------------------------------------------------

// What an absent enumeration reads as: the first text of its table.
static const wchar_t* FirstText(const ProtocolType*) { return kProtocolTexts[0]; }
static const wchar_t* FirstText(const TransferType*) { return kTransferTexts[0]; }
static const wchar_t* FirstText(const FilterType*) { return kFilterTexts[0]; }
static const wchar_t* FirstText(const AuthenticationType*) { return kAuthenticationTexts[0]; }
static const wchar_t* FirstText(const ProxyType*) { return kProxyTexts[0]; }

const std::vector<stAccountKey>& AccountKeyTable()
{
#define ORV_TEXT_ROW(Name, Key) {L"" Key, KeyKind::Text, L""},
#define ORV_BOOL_ROW(Name, Key) {L"" Key, KeyKind::Bool, BoolAbsent(L"" Key) ? L"true" : L"false"},
#define ORV_NUMBER_ROW(Name, Key) {L"" Key, KeyKind::Number, L"0"},
#define ORV_ENUM_ROW(Name, Key, Type, Stem) \
    {L"" Key, KeyKind::Enum, FirstText(static_cast<const Type*>(nullptr))},
#define ORV_LIST_ROW(Name, Key) {L"" Key, KeyKind::List, L""},
    static const std::vector<stAccountKey> table = {
        {L"Account Id", KeyKind::Text, L""},
        {L"Account Name", KeyKind::Text, L""},
        {L"Account Type", KeyKind::Enum, kAccountTypeTexts[0]},
        {L"Server Type", KeyKind::Enum, kServerTypeTexts[0]},
        {L"Server Address", KeyKind::Text, L""},
        {L"Port", KeyKind::Number, L"0"},
        {L"Connection Limit", KeyKind::Number, L"0"},
        {L"Account Deleted", KeyKind::Text, L""},
        ORV_ACCOUNT_FTP_KEYS(ORV_TEXT_ROW, ORV_BOOL_ROW, ORV_NUMBER_ROW, ORV_ENUM_ROW,
                             ORV_LIST_ROW)};
#undef ORV_TEXT_ROW
#undef ORV_BOOL_ROW
#undef ORV_NUMBER_ROW
#undef ORV_ENUM_ROW
#undef ORV_LIST_ROW
    return table;
}

bool IsSecretKey(const wxString& key)
{
    return key == "Password" || key == "Proxy Password";
}

} // namespace orv
