#pragma once
// The one concrete account class: a typed read and write pair for every key of an FTP,
// FTPS or SFTP account. One table drives them all: a key K gets GetK and SetK, K with its
// blanks removed ("FTP LIST Filter" gives GetFTPLISTFilter). The class adds no data; each
// accessor touches only its own key through the encodings of orvAccount.h.
#include "remote/engine/orvAccount.h"

#include <vector>

namespace orv {

// X(Name, "Key", absent) per kind: what a key reads as where the account has no value for
// it (absent or empty) is what the account manager shows for it, so a store written by hand
// or by a tool means what the user sees there. ENUM also names the enum type and the stem
// of its converters. "Filter Type" follows the protocol and has accessors of its own.
#define ORV_ACCOUNT_FTP_KEYS(TEXT, BOOL, NUMBER, ENUM, LIST)                               \
    ENUM(Protocol, "Protocol", ProtocolType, Protocol, ProtocolFTP)                       \
    TEXT(UserName, "User Name", "")                                                       \
    TEXT(Password, "Password", "")                                                        \
    BOOL(SavePassword, "Save Password", true)                                             \
    BOOL(CachePassword, "Cache Password", true)                                           \
    BOOL(NoPassword, "No Password", false)                                                \
    TEXT(UserAccount, "User Account", "")                                                 \
    BOOL(PassiveMode, "Passive Mode", true)                                               \
    BOOL(OverridePassive, "Override Passive", false)                                      \
    ENUM(TransferMode, "Transfer Mode", TransferType, TransferType, TransferTypeBinary)   \
    NUMBER(CWDMethod, "CWD Method", 0)                                                    \
    BOOL(UseExtendedFTPCommands, "Use Extended FTP Commands", false)                      \
    TEXT(SendAfterLogin, "Send After Login", "")                                          \
    TEXT(SessionName, "Session Name", "")                                                 \
    TEXT(InitialDirectory, "Initial Directory", "")                                       \
    TEXT(FTPLISTFilter, "FTP LIST Filter", "")                                            \
    TEXT(LeadingCharacter, "Leading Character", "/")                                      \
    TEXT(SeparatorCharacter, "Separator Character", "/")                                  \
    NUMBER(NameIndex, "Name Index", -1)                                                   \
    NUMBER(SizeIndex, "Size Index", -1)                                                   \
    NUMBER(DateIndex, "Date Index", -1)                                                   \
    ENUM(SSHAuthenticationType, "SSH Authentication Type", AuthenticationType,            \
         AuthenticationType, AuthenticationTypePassword)                                  \
    TEXT(SSHPrivateKeyPath, "SSH Private Key Path", "")                                   \
    TEXT(SSHPublicKeyPath, "SSH Public Key Path", "")                                     \
    BOOL(SSHKeyRequiresPassphrase, "SSH Key Requires Passphrase", false)                  \
    BOOL(UseSSHCompression, "Use SSH Compression", false)                                 \
    NUMBER(SSHCompressionLevel, "SSH Compression Level", 0)                               \
    TEXT(SFTPServerFingerprint, "SFTP Server Fingerprint", "")                            \
    ENUM(SSLAuthenticationType, "SSL Authentication Type", AuthenticationType,            \
         AuthenticationType, AuthenticationTypePassword)                                  \
    TEXT(SSLCertificatePath, "SSL Certificate Path", "")                                  \
    BOOL(SSLCertificateRequiresPassphrase, "SSL Certificate Requires Passphrase", false)  \
    BOOL(UseProxy, "Use Proxy", false)                                                    \
    ENUM(ProxyType, "Proxy Type", ProxyType, ProxyType, ProxyHTTP)                        \
    TEXT(ProxyServerAddress, "Proxy Server Address", "")                                  \
    NUMBER(ProxyPort, "Proxy Port", 0)                                                    \
    TEXT(ProxyUser, "Proxy User", "")                                                     \
    TEXT(ProxyPassword, "Proxy Password", "")                                             \
    TEXT(LocalRoot, "Local Root", "")                                                     \
    TEXT(RemoteLastDirectory, "Remote Last Directory", "")                                \
    TEXT(RemoteLastFilter, "Remote Last Filter", "")                                      \
    LIST(RemotePathHistory, "Remote Path History")                                        \
    LIST(RemoteFilterHistory, "Remote Filter History")                                    \
    TEXT(LocalLastDirectory, "Local Last Directory", "")                                  \
    TEXT(LocalLastFilter, "Local Last Filter", "")                                        \
    LIST(LocalPathHistory, "Local Path History")                                          \
    LIST(LocalFilterHistory, "Local Filter History")

enum class KeyKind { Text, Bool, Number, Enum, List };

// One row of the key table: what an absent value reads as, in its stored form (for "Port",
// "Account Type" and "Filter Type", whose reading follows the protocol, that of an account
// without a protocol, which is FTP).
struct stAccountKey {
    const wchar_t* pszKey;
    KeyKind nKind;
    wxString strAbsent;
};

// The account-level keys and every key of the class, in table order.
const std::vector<stAccountKey>& AccountKeyTable();
// The two settings that are kept only in the secret service.
bool IsSecretKey(const wxString& key);

class AccountFTP : public Account {
public:
    explicit AccountFTP(const Settings& settings) : Account(settings) {}
    AccountFTP(const wxString& id, const Settings& settings) : Account(id, settings) {}
    ~AccountFTP() override = default;

#define ORV_TEXT_ACCESSORS(Name, Key, Absent)                                             \
    wxString Get##Name() const { return GetText(Key, Absent); }                           \
    void Set##Name(const wxString& value) { SetProperty(Key, value); }
#define ORV_BOOL_ACCESSORS(Name, Key, Absent)                                             \
    bool Get##Name() const { return GetBool(Key, Absent); }                               \
    void Set##Name(const wxString& value) { SetProperty(Key, value); }                    \
    void Set##Name(bool value) { SetBool(Key, value); }                                   \
    void Set##Name(const char* value) { SetProperty(Key, value); }                        \
    void Set##Name(const wchar_t* value) { SetProperty(Key, value); }
#define ORV_NUMBER_ACCESSORS(Name, Key, Absent)                                           \
    int Get##Name() const { return GetNumber(Key, Absent); }                              \
    void Set##Name(const wxString& value) { SetProperty(Key, value); }                    \
    void Set##Name(int value) { SetNumber(Key, value); }
#define ORV_ENUM_ACCESSORS(Name, Key, Type, Stem, Absent)                                 \
    Type Get##Name() const                                                                \
    {                                                                                     \
        const wxString text = GetText(Key);                                               \
        if (text.empty())                                                                 \
            return Absent;                                                                \
        Type value = static_cast<Type>(0);                                                \
        StringTo##Stem(value, text);                                                      \
        return value;                                                                     \
    }                                                                                     \
    void Set##Name(const wxString& value) { SetProperty(Key, value); }                    \
    void Set##Name(Type value)                                                            \
    {                                                                                     \
        wxString text;                                                                    \
        Stem##ToString(value, text);                                                      \
        SetProperty(Key, text);                                                           \
    }
#define ORV_LIST_ACCESSORS(Name, Key)                                                     \
    wxArrayString Get##Name() const { return GetList(Key); }                              \
    void Set##Name(const wxArrayString& value) { SetList(Key, value); }

    ORV_ACCOUNT_FTP_KEYS(ORV_TEXT_ACCESSORS, ORV_BOOL_ACCESSORS, ORV_NUMBER_ACCESSORS,
                         ORV_ENUM_ACCESSORS, ORV_LIST_ACCESSORS)

#undef ORV_TEXT_ACCESSORS
#undef ORV_BOOL_ACCESSORS
#undef ORV_NUMBER_ACCESSORS
#undef ORV_ENUM_ACCESSORS
#undef ORV_LIST_ACCESSORS

    // Local over SFTP, which filters nothing on the server, whatever is stored; otherwise
    // local only for exactly "FilterTypeLocal".
    FilterType GetFilterType() const;
    void SetFilterType(const wxString& value) { SetProperty("Filter Type", value); }
    void SetFilterType(FilterType value);
};

// What the account reads for the key, in its stored form: its text, "true" or "false", a
// decimal, an enumeration's text, a list's hex items; empty for a key outside the table.
wxString ReadAsStored(const AccountFTP& account, const wxString& key);

} // namespace orv
