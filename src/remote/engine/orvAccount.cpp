/*
 * Keeps an account's settings as text and converts them to and from enumerations, booleans,
 * numbers and lists at each access. The enumeration converters share one text table per type, and
 * the getters start from a default that stays when the text is not in the table. Account getters
 * read through GetProperty or AccountTypeOf, both of which take an empty text as absent, and the
 * typed setters end in SetProperty. AccountKeyTable and ReadAsStored expand the same key list
 * macro, so the FTP keys in the table and those that can be read back stay in step.
 */
#include "remote/engine/orvAccountFTP.h"

#include "options/tdxSystem.h"
#include "options/tdxValueForms.h"

#include <array>
#include <cstdint>

namespace orv {

namespace {

// The position in each of these tables is the enumerator's value: index 2 here is AccountTypeSFTP.
// An entry inserted in one place only would shift the meaning of every text after it.
const wchar_t* const kAccountTypeTexts[] = {L"AccountTypeFTP",        L"AccountTypeFTPS",
                                            L"AccountTypeSFTP",       L"AccountTypeS3",
                                            L"AccountTypeGoogleDocs", L"AccountTypeWebDAV"};
const wchar_t* const kProtocolTexts[] = {
    L"FTP",  L"FTPS - Control Only", L"FTPS - Control + Data", L"FTPS - Implicit",
    L"SFTP", L"S3",                  L"Google Docs",           L"WebDAV"};
// Sixteen texts for ServerAuto (0) to ServerMLSD (15); ServerTypeCount is 16 and so has no text.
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

// N comes from the table itself, so the bound follows its length. Both sides are compared as
// signed 64-bit numbers, so a negative value fails the first test instead of turning into a huge
// index.
template <typename E, size_t N>
void ValueToText(const wchar_t* const (&table)[N], const E& value, wxString& text)
{
    const auto n = static_cast<int64_t>(value);
    if (n >= 0 && n < static_cast<int64_t>(N))
        text = table[n];
}

// The caller's initial value acts as the default, since a text without a match writes nothing.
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

// A non-empty "Account Type" decides alone, and one outside the table gives FTP without a look at
// "Protocol". Otherwise the protocol is mapped: "FTPS - Implicit" gives AccountTypeFTPS, while a
// missing, empty or unknown protocol, and those the switch does not name, give AccountTypeFTP.
AccountType AccountTypeOf(const Settings& settings)
{
    const auto typed = settings.find("Account Type");
    if (typed != settings.end() && !typed->second.empty())
        return static_cast<AccountType>(AccountTypeFromString(typed->second));
    const auto named = settings.find("Protocol");
    ProtocolType protocol = ProtocolFTP;
    if (named != settings.end())
        StringToProtocol(protocol, named->second);
    switch (protocol) {
    case ProtocolFTPSControl:
    case ProtocolFTPSControlData:
    case ProtocolFTPSImplicit:
        return AccountTypeFTPS;
    case ProtocolSFTP:
        return AccountTypeSFTP;
    default:
        return AccountTypeFTP;
    }
}

// The leading :: selects the global converter; without it the call could resolve to this very
// function.
void StringToBool(bool& out, const wxString& text) { ::StringToBool(out, text); }
void BoolToString(const bool& in, wxString& out) { ::BoolToString(in, out); }

bool BoolSettingValue(const wxString& text, bool absent)
{
    bool value = absent;
    // Qualified because wxString is a global class, so argument-dependent lookup would also
    // consider the global function of the same name. The empty text is held back here, as the
    // converter takes anything but "false" for true.
    if (!text.empty())
        orv::StringToBool(value, text);
    return value;
}

void JoinStrings(const wxArrayString& items, wxString& out) { ArrayToHexList(items, out); }

void SplitStrings(wxArrayString& out, const wxString& text)
{
    // Cleared first, so an empty text gives an empty list and not the caller's old items.
    out.clear();
    if (!text.empty())
        HexListToArray(out, text);
}

void StringToLong(long& out, const wxString& text)
{
    // Read as 32 bits, so the result is the same where long has 64 bits.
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
    // Handled first because Last() needs a non-empty string; the separator is likewise tested for
    // empty before its first character is read. With "/", "/a" becomes "/a/" and "/a/" stays.
    if (path.empty())
        return separator.empty() ? wxString("/") : separator;
    if (separator.empty() || path.Last() == separator[0])
        return path;
    return path + separator;
}

// ---- Base and Account ------------------------------------------------------

Base::~Base() = default;

// An empty "Account Id" counts as none. The new id is also written to the settings, so a map
// copied out by GetSettings carries it and an account built from that map keeps the same id.
Account::Account(const Settings& settings) : Base(settings)
{
    if (!GetProperty("Account Id", m_strId)) {
        m_strId = GenerateUUID();
        m_settings["Account Id"] = m_strId;
    }
}

// GetId returns the id passed in, even when the settings hold another "Account Id" or none.
Account::Account(const wxString& id, const Settings& settings) : Base(settings), m_strId(id) {}

Account::~Account() = default;

// The value is cleared on failure, so callers may ignore the result and test the text instead, as
// GetBool does.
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
    return AccountTypeOf(m_settings);
}

// The protocol is read first because the default port depends on it: with no "Port", "SFTP" gives
// 22 and a missing protocol 21. A port text without digits gives 0, not the default.
int Account::GetPort() const
{
    ProtocolType protocol = ProtocolFTP;
    StringToProtocol(protocol, GetText("Protocol"));
    long port = 0;
    StringToLong(port, GetText("Port", GetDefaultPort(protocol)));
    return static_cast<int>(port);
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

// A value outside the table, such as ServerTypeCount, leaves the text empty; that is stored and
// reads back as ServerAuto.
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

wxString Account::GetText(const wxString& key, const wxString& absent) const
{
    wxString value;
    return GetProperty(key, value) ? value : absent;
}

bool Account::GetBool(const wxString& key, bool absent) const
{
    wxString text;
    GetProperty(key, text);
    return BoolSettingValue(text, absent);
}

// The absent value stands in only for a missing or empty text; one without digits reads as 0.
int Account::GetNumber(const wxString& key, int absent) const
{
    wxString text;
    if (!GetProperty(key, text))
        return absent;
    long value = 0;
    StringToLong(value, text);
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

// A typed value in its stored form.
static wxString TextOf(ProtocolType v) { wxString t; ProtocolToString(v, t); return t; }
// One overload for each type, because an unscoped enumeration without its own would convert to int
// and be stored as a number.
static wxString TextOf(TransferType v) { wxString t; TransferTypeToString(v, t); return t; }
static wxString TextOf(FilterType v) { wxString t; FilterTypeToString(v, t); return t; }
static wxString TextOf(AuthenticationType v) { wxString t; AuthenticationTypeToString(v, t); return t; }
static wxString TextOf(ProxyType v) { wxString t; ProxyTypeToString(v, t); return t; }
static wxString TextOf(AccountType v) { wxString t; AccountTypeToString(v, t); return t; }
static wxString TextOf(ServerType v) { wxString t; ServerTypeToString(v, t); return t; }
// Keeps a bool from being promoted to int, which would give "1" in place of "true".
static wxString TextOf(bool v) { return v ? "true" : "false"; }
static wxString TextOf(int v) { wxString t; LongToString(v, t); return t; }

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid and callers share one table.
const std::vector<stAccountKey>& AccountKeyTable()
{
// The L"" in front joins with the key to form a wide literal (L"" "Port" is L"Port"), so a key
// must be a string literal and not a variable.
#define ORV_TEXT_ROW(Name, Key, Absent) {L"" Key, KeyKind::Text, L"" Absent},
#define ORV_BOOL_ROW(Name, Key, Absent) {L"" Key, KeyKind::Bool, TextOf(Absent)},
#define ORV_NUMBER_ROW(Name, Key, Absent) {L"" Key, KeyKind::Number, TextOf(Absent)},
// The type of Absent picks the TextOf overload, so it must be an enumerator. Type and Stem are
// unused here but have to be accepted, since the key list passes them.
#define ORV_ENUM_ROW(Name, Key, Type, Stem, Absent) {L"" Key, KeyKind::Enum, TextOf(Absent)},
#define ORV_LIST_ROW(Name, Key) {L"" Key, KeyKind::List, L""},
    // The rows before the macro are the keys that the key list does not supply. The "Port" row
    // shows the FTP default, "21", while GetPort chooses by protocol.
    static const std::vector<stAccountKey> table = {
        {L"Account Id", KeyKind::Text, L""},
        {L"Account Name", KeyKind::Text, L""},
        {L"Account Type", KeyKind::Enum, TextOf(AccountTypeFTP)},
        {L"Server Type", KeyKind::Enum, TextOf(ServerAuto)},
        {L"Server Address", KeyKind::Text, L""},
        {L"Port", KeyKind::Number, GetDefaultPort(ProtocolFTP)},
        {L"Connection Limit", KeyKind::Number, TextOf(Account::kDefaultConnectionLimit)},
        {L"Account Deleted", KeyKind::Text, L""},
        {L"Filter Type", KeyKind::Enum, TextOf(FilterTypeRemote)},
        ORV_ACCOUNT_FTP_KEYS(ORV_TEXT_ROW, ORV_BOOL_ROW, ORV_NUMBER_ROW, ORV_ENUM_ROW,
                             ORV_LIST_ROW)};
#undef ORV_TEXT_ROW
#undef ORV_BOOL_ROW
#undef ORV_NUMBER_ROW
#undef ORV_ENUM_ROW
#undef ORV_LIST_ROW
    return table;
}

// For SFTP the stored filter is not consulted, so a value set through SetFilterType is kept in the
// settings but takes effect only under another protocol.
FilterType AccountFTP::GetFilterType() const
{
    if (GetProtocol() == ProtocolSFTP)
        return FilterTypeLocal;
    FilterType value = FilterTypeRemote;
    StringToFilterType(value, GetText("Filter Type"));
    return value;
}

void AccountFTP::SetFilterType(FilterType value)
{
    SetProperty("Filter Type", TextOf(value));
}

// Goes through the getters rather than the raw map, so defaults and derived values are included:
// an SFTP account without a "Port" gives "22". An unknown key gives an empty text, the same as a
// known text key without a value.
wxString ReadAsStored(const AccountFTP& a, const wxString& key)
{
    wxString list;
// Get##Name pastes the getter's name together, so each name in the key list needs a matching
// getter on AccountFTP.
#define ORV_TEXT_READ(Name, Key, Absent) if (key == Key) return a.Get##Name();
#define ORV_BOOL_READ(Name, Key, Absent) if (key == Key) return TextOf(a.Get##Name());
#define ORV_NUMBER_READ(Name, Key, Absent) if (key == Key) return TextOf(a.Get##Name());
#define ORV_ENUM_READ(Name, Key, Type, Stem, Absent) if (key == Key) return TextOf(a.Get##Name());
// The braces hold both statements under the if; the list getter returns an array, which must be
// joined into the local text first.
#define ORV_LIST_READ(Name, Key) if (key == Key) { JoinStrings(a.Get##Name(), list); return list; }
    ORV_ACCOUNT_FTP_KEYS(ORV_TEXT_READ, ORV_BOOL_READ, ORV_NUMBER_READ, ORV_ENUM_READ, ORV_LIST_READ)
#undef ORV_TEXT_READ
#undef ORV_BOOL_READ
#undef ORV_NUMBER_READ
#undef ORV_ENUM_READ
#undef ORV_LIST_READ
    if (key == "Account Id")
        return a.GetId();
    if (key == "Account Name")
        return a.GetAccountName();
    // Also answers when the key is not stored: with only "Protocol" set to "SFTP" this gives
    // "AccountTypeSFTP".
    if (key == "Account Type")
        return TextOf(a.GetAccountType());
    if (key == "Server Type")
        return TextOf(a.GetServerType());
    if (key == "Server Address")
        return a.GetServerAddress();
    if (key == "Port")
        return TextOf(a.GetPort());
    if (key == "Connection Limit")
        return TextOf(a.GetConnectionLimit());
    if (key == "Account Deleted")
        return TextOf(a.IsDeleted());
    if (key == "Filter Type")
        return TextOf(a.GetFilterType());
    return wxString();
}

// Matches exact spellings only, so a new key that holds a secret must be added here to count as
// one.
bool IsSecretKey(const wxString& key)
{
    return key == "Password" || key == "Proxy Password";
}

} // namespace orv
