#pragma once
// The one concrete account class: a typed read and write pair for every key of an FTP,
// FTPS or SFTP account. One table drives them all: a key K gets GetK and SetK, K with its
// blanks removed ("FTP LIST Filter" gives GetFTPLISTFilter). The class adds no data; each
// accessor touches only its own key through the encodings of orvAccount.h.
#include "remote/engine/orvAccount.h"

#include <string_view>
#include <vector>

namespace orv {

// X(Name, "Key") per kind; ENUM also names the enum type and the stem of its converters.
#define ORV_ACCOUNT_FTP_KEYS(TEXT, BOOL, NUMBER, ENUM, LIST)                               \
    ENUM(Protocol, "Protocol", ProtocolType, Protocol)                                    \
    TEXT(UserName, "User Name")                                                           \
    TEXT(Password, "Password")                                                            \
    BOOL(SavePassword, "Save Password")                                                   \
    BOOL(CachePassword, "Cache Password")                                                 \
    BOOL(NoPassword, "No Password")                                                       \
    TEXT(UserAccount, "User Account")                                                     \
    BOOL(PassiveMode, "Passive Mode")                                                     \
    BOOL(OverridePassive, "Override Passive")                                             \
    ENUM(TransferMode, "Transfer Mode", TransferType, TransferType)                       \
    NUMBER(CWDMethod, "CWD Method")                                                       \
    BOOL(UseExtendedFTPCommands, "Use Extended FTP Commands")                             \
    TEXT(SendAfterLogin, "Send After Login")                                              \
    TEXT(SessionName, "Session Name")                                                     \
    TEXT(InitialDirectory, "Initial Directory")                                           \
    ENUM(FilterType, "Filter Type", FilterType, FilterType)                               \
    TEXT(FTPLISTFilter, "FTP LIST Filter")                                                \
    TEXT(LeadingCharacter, "Leading Character")                                           \
    TEXT(SeparatorCharacter, "Separator Character")                                       \
    NUMBER(NameIndex, "Name Index")                                                       \
    NUMBER(SizeIndex, "Size Index")                                                       \
    NUMBER(DateIndex, "Date Index")                                                       \
    ENUM(SSHAuthenticationType, "SSH Authentication Type", AuthenticationType,            \
         AuthenticationType)                                                              \
    TEXT(SSHPrivateKeyPath, "SSH Private Key Path")                                       \
    TEXT(SSHPublicKeyPath, "SSH Public Key Path")                                         \
    BOOL(SSHKeyRequiresPassphrase, "SSH Key Requires Passphrase")                         \
    BOOL(UseSSHCompression, "Use SSH Compression")                                        \
    NUMBER(SSHCompressionLevel, "SSH Compression Level")                                  \
    TEXT(SFTPServerFingerprint, "SFTP Server Fingerprint")                                \
    ENUM(SSLAuthenticationType, "SSL Authentication Type", AuthenticationType,            \
         AuthenticationType)                                                              \
    TEXT(SSLCertificatePath, "SSL Certificate Path")                                      \
    BOOL(SSLCertificateRequiresPassphrase, "SSL Certificate Requires Passphrase")         \
    BOOL(UseProxy, "Use Proxy")                                                           \
    ENUM(ProxyType, "Proxy Type", ProxyType, ProxyType)                                   \
    TEXT(ProxyServerAddress, "Proxy Server Address")                                      \
    NUMBER(ProxyPort, "Proxy Port")                                                       \
    TEXT(ProxyUser, "Proxy User")                                                         \
    TEXT(ProxyPassword, "Proxy Password")                                                 \
    TEXT(LocalRoot, "Local Root")                                                         \
    TEXT(RemoteLastDirectory, "Remote Last Directory")                                    \
    TEXT(RemoteLastFilter, "Remote Last Filter")                                          \
    LIST(RemotePathHistory, "Remote Path History")                                        \
    LIST(RemoteFilterHistory, "Remote Filter History")                                    \
    TEXT(LocalLastDirectory, "Local Last Directory")                                      \
    TEXT(LocalLastFilter, "Local Last Filter")                                            \
    LIST(LocalPathHistory, "Local Path History")                                          \
    LIST(LocalFilterHistory, "Local Filter History")

enum class KeyKind { Text, Bool, Number, Enum, List };

// What an absent switch reads as: on, but for "No Password": an account that names no
// password (written by hand or by a tool) is asked for one, never sent none unasked.
constexpr bool BoolAbsent(std::wstring_view key)
{
    return key != L"No Password";
}

// One row of the key table: what an absent value reads as, in its stored form.
struct stAccountKey {
    const wchar_t* pszKey;
    KeyKind nKind;
    const wchar_t* pszAbsent;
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

#define ORV_TEXT_ACCESSORS(Name, Key)                                                     \
    wxString Get##Name() const { return GetText(Key); }                                   \
    void Set##Name(const wxString& value) { SetProperty(Key, value); }
#define ORV_BOOL_ACCESSORS(Name, Key)                                                     \
    bool Get##Name() const { return GetBool(Key, BoolAbsent(L"" Key)); }                  \
    void Set##Name(const wxString& value) { SetProperty(Key, value); }                    \
    void Set##Name(bool value) { SetBool(Key, value); }                                   \
    void Set##Name(const char* value) { SetProperty(Key, value); }                        \
    void Set##Name(const wchar_t* value) { SetProperty(Key, value); }
#define ORV_NUMBER_ACCESSORS(Name, Key)                                                   \
    int Get##Name() const { return GetNumber(Key); }                                      \
    void Set##Name(const wxString& value) { SetProperty(Key, value); }                    \
    void Set##Name(int value) { SetNumber(Key, value); }
#define ORV_ENUM_ACCESSORS(Name, Key, Type, Stem)                                         \
    Type Get##Name() const                                                                \
    {                                                                                     \
        Type value = static_cast<Type>(0);                                                \
        StringTo##Stem(value, GetText(Key));                                              \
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
};

} // namespace orv
