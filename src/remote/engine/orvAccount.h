#pragma once
// Remote accounts: a bag of named text settings with typed accessors. Booleans,
// numbers, enumerations and lists exist only as the conversions below; the stored
// texts are what every subsystem reads and writes, so their spellings never change.
// A key whose value is empty counts as absent for every reader.
//
// An account object belongs to the thread that made it; settings cross threads only
// as copied maps.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>

namespace orv {

using Settings = std::map<wxString, wxString>;

enum AccountType : int {
    AccountTypeFTP = 0,
    AccountTypeFTPS,
    AccountTypeSFTP,
    AccountTypeS3,
    AccountTypeGoogleDocs,
    AccountTypeWebDAV,
};

enum ProtocolType : int {
    ProtocolFTP = 0,
    ProtocolFTPSControl,
    ProtocolFTPSControlData,
    ProtocolFTPSImplicit,
    ProtocolSFTP,
    ProtocolS3,
    ProtocolGoogleDocs,
    ProtocolWebDAV,
};

// The listing format and path rules of a server.
enum ServerType : int {
    ServerAuto = 0,
    ServerAIX,
    ServerAS400,
    ServerBS2000,
    ServerFileNameOnly,
    ServerHP3000MPE,
    ServerHP3000VeSoft,
    ServerMVS,
    ServerOpenVMS,
    ServerOS9000,
    ServerStratusVOS,
    ServerTandemGuardian,
    ServerTandemOSS,
    ServerUNIX,
    ServerVShell,
    ServerMLSD,
    ServerTypeCount
};

enum TransferType : int { TransferTypeBinary = 0, TransferTypeASCII };
enum FilterType : int { FilterTypeRemote = 0, FilterTypeLocal };
enum AuthenticationType : int {
    AuthenticationTypePassword = 0,
    AuthenticationTypePublicKey,
    AuthenticationTypePasswordPublicKey,
};
enum ProxyType : int { ProxySOCKS4 = 0, ProxySOCKS4A, ProxySOCKS5, ProxyHTTP };

// Value to text: a value outside the table leaves the text as it was.
void AccountTypeToString(const AccountType& value, wxString& text);
void ProtocolToString(const ProtocolType& value, wxString& text);
void ServerTypeToString(const ServerType& value, wxString& text);
void TransferTypeToString(const TransferType& value, wxString& text);
void FilterTypeToString(const FilterType& value, wxString& text);
void AuthenticationTypeToString(const AuthenticationType& value, wxString& text);
void ProxyTypeToString(const ProxyType& value, wxString& text);
// Text to value by exact, case-sensitive match; any other text leaves the value as it was.
void StringToAccountType(AccountType& value, const wxString& text);
void StringToProtocol(ProtocolType& value, const wxString& text);
void StringToServerType(ServerType& value, const wxString& text);
void StringToTransferType(TransferType& value, const wxString& text);
void StringToFilterType(FilterType& value, const wxString& text);
void StringToAuthenticationType(AuthenticationType& value, const wxString& text);
void StringToProxyType(ProxyType& value, const wxString& text);
// The account type of the text; 0 for any text outside the table.
int AccountTypeFromString(const wxString& text);
// The account type of settings: their "Account Type", or where they have none the one their
// "Protocol" gives, as the account manager writes it (FTPS for the three FTPS protocols).
AccountType AccountTypeOf(const Settings& settings);

// false only for "false" in any letter case.
void StringToBool(bool& out, const wxString& text);
// What a connection takes a boolean setting's text for: an empty text (or none) the absent
// value, any other false only for "false" in any letter case.
bool BoolSettingValue(const wxString& text, bool absent);
void BoolToString(const bool& in, wxString& out);
// Items as upper-case hex of their UTF-8 bytes joined by "|"; reading drops empty items
// after the last non-empty one, and a text of delimiters only is one empty item.
void JoinStrings(const wxArrayString& items, wxString& out);
void SplitStrings(wxArrayString& out, const wxString& text);
// Signed 32-bit decimal: leading blanks and a sign allowed, digits up to the first other
// character, 0 without digits.
void StringToLong(long& out, const wxString& text);
void LongToString(const long& value, wxString& out);

// "990" for implicit FTPS, "22" for SFTP, "21" otherwise.
wxString GetDefaultPort(int protocol);
// The path ended by the separator unless it already ends with the separator's first
// character; an empty path gives the separator ("/" when that is empty too).
wxString EnsureTrailingSeparator(const wxString& separator, const wxString& path);

class Base {
public:
    explicit Base(const Settings& settings) : m_settings(settings) {}
    virtual ~Base() = 0;

    void GetSettings(Settings& out) const { out = m_settings; }

protected:
    Settings m_settings;
};

class Account : public Base {
public:
    // The id is the "Account Id" value; without one a new id is made and stored there.
    explicit Account(const Settings& settings);
    // The given id; the settings stay exactly as given.
    Account(const wxString& id, const Settings& settings);
    ~Account() override = 0;

    wxString GetId() const { return m_strId; }
    void SetId(const wxString& id) { m_strId = id; }

    // True and the text when the key holds a non-empty text; false and "" otherwise.
    bool GetProperty(const wxString& key, wxString& value) const;
    // Stores the value, an empty one included; returns 0.
    int SetProperty(const wxString& key, const wxString& value);
    // Every key of the map takes its value; keys it does not name keep theirs.
    void SetProperties(const Settings& settings);

    wxString GetAccountName() const { return GetText("Account Name"); }
    void SetAccountName(const wxString& value) { SetProperty("Account Name", value); }
    AccountType GetAccountType() const;
    void SetAccountType(const wxString& value) { SetProperty("Account Type", value); }
    void SetAccountType(AccountType value);
    ServerType GetServerType() const;
    void SetServerType(const wxString& value) { SetProperty("Server Type", value); }
    void SetServerType(ServerType value);
    wxString GetServerAddress() const { return GetText("Server Address"); }
    void SetServerAddress(const wxString& value) { SetProperty("Server Address", value); }
    // Without one, the protocol's default port, as the account manager shows it.
    int GetPort() const;
    void SetPort(const wxString& value) { SetProperty("Port", value); }
    void SetPort(int value) { SetNumber("Port", value); }
    // The account manager's own value where the store has none (a store written by hand or
    // by a tool); 0 still means no connection at all.
    static constexpr int kDefaultConnectionLimit = 4;
    int GetConnectionLimit() const
    {
        return GetText("Connection Limit").empty() ? kDefaultConnectionLimit
                                                   : GetNumber("Connection Limit");
    }
    void SetConnectionLimit(const wxString& value) { SetProperty("Connection Limit", value); }
    void SetConnectionLimit(int value) { SetNumber("Connection Limit", value); }
    // The deletion mark: present and not "0".
    bool IsDeleted() const;

protected:
    // The value, or the absent one when the account has none (absent or empty).
    wxString GetText(const wxString& key, const wxString& absent = wxString()) const;
    // An absent or empty value reads as absent; any other text but "false" (in any case)
    // as true.
    bool GetBool(const wxString& key, bool absent = true) const;
    int GetNumber(const wxString& key, int absent = 0) const;
    wxArrayString GetList(const wxString& key) const;
    void SetBool(const wxString& key, bool value);
    void SetNumber(const wxString& key, int value);
    void SetList(const wxString& key, const wxArrayString& value);

private:
    wxString m_strId;
};

} // namespace orv
