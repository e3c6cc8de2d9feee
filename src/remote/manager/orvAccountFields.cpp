/*
 * Converts an account's stored text settings into the values of an edit form and back.
 * LoadAccountFields starts from the defaults already in the form and replaces those for which the
 * settings hold something usable. SaveAccountFields then lays the form over a copy of the
 * settings, so keys it does not know survive. The two must agree on each key, on its accepted
 * texts and on what a missing value means; the item lists and small helpers here hold that
 * agreement.
 */
#include "remote/manager/orvAccountFields.h"

#include "remote/engine/orvAccount.h"

namespace orv {

namespace {

const wxString kTrue = "true";
const wxString kFalse = "false";
// The position in this array is the number held in the form's sshAuth and sslAuth, so the order
// must stay in step with the authentication constants.
const wxString kAuthTexts[] = {"AuthenticationTypePassword", "AuthenticationTypePublicKey",
                               "AuthenticationTypePasswordPublicKey"};

// Uses find because operator[] would add the missing key, which a const map does not allow. A
// missing key and an empty value look the same to callers.
wxString Get(const Settings& settings, const wxString& key)
{
    auto found = settings.find(key);
    return found == settings.end() ? wxString() : found->second;
}

// A box shows what a connection does with the setting's text ("1", "yes" and "True" are
// true to it, as "FALSE" is false); missing, the boxes below tick as the connection reads.
bool TickedUnlessFalse(const wxString& value) { return BoolSettingValue(value, true); }
bool TickedIfTrue(const wxString& value) { return BoolSettingValue(value, false); }

void KeepUnlessEmpty(wxString& field, const wxString& value)
{
    if (!value.empty())
        field = value;
}

void SelectItem(wxString& field, const wxArrayString& items, const wxString& value)
{
    // The match is case-sensitive: "ftp" does not select "FTP". An unlisted value leaves the field
    // as it was, so it holds no text that the list lacks.
    if (items.Index(value, true) != wxNOT_FOUND)
        field = value;
}

void LoadAuth(int& field, const wxString& value)
{
    // A text that matches none of the three leaves the default choice in place.
    for (int i = 0; i < 3; ++i)
        if (value == kAuthTexts[i])
            field = i;
}

// The number the text begins with, or 0.
int LeadingNumber(const wxString& text)
{
    long value = 0;
    size_t i = 0;
    // "12ab" gives 12, while "abc" and "-5" give 0. The bound stops before overflow: the largest
    // value that may still take a digit is 999999, so the result cannot pass 9999999.
    while (i < text.length() && text[i] >= '0' && text[i] <= '9' && value < 1000000)
        value = value * 10 + (text[i++] - '0');
    return static_cast<int>(value);
}

const wxString& Bool(bool value) { return value ? kTrue : kFalse; }

// A box that still shows what the stored text means keeps that text: saving one field
// never rewrites another that the user did not touch.
void PutBool(Settings& s, const wxString& key, bool value, bool absent)
{
    const wxString stored = Get(s, key);
    // With "yes" stored, a ticked box leaves "yes" and an unticked one writes "false". A missing
    // or empty setting is written out in full even when the box shows its default.
    if (stored.empty() || BoolSettingValue(stored, absent) != value)
        s[key] = Bool(value);
}

const wxString& AuthText(int choice)
{
    // A choice outside 0 to 2, such as -1 for no selection, is saved as the AuthPasswordOnly text
    // instead of reading past the array.
    return kAuthTexts[choice >= 0 && choice < 3 ? choice : AuthPasswordOnly];
}

} // namespace

// These texts are also the stored values of "Protocol". Changing a spelling would stop SelectItem
// from finding accounts saved with the old one.
const wxArrayString& AccountProtocolItems()
{
    static const wxArrayString items = [] {
        wxArrayString a;
        for (const char* s : {"FTP", "SFTP", "FTPS - Control Only", "FTPS - Control + Data",
                              "FTPS - Implicit"})
            a.Add(s);
        return a;
    }();
    return items;
}

// Stored as text and matched by text, so the order here affects the display and not the saved
// accounts.
const wxArrayString& AccountServerTypeItems()
{
    static const wxArrayString items = [] {
        wxArrayString a;
        for (const char* s : {"AIX", "AS400", "Auto", "BS2000", "File Name Only", "HP3000 MPE",
                              "HP3000/VeSoft Security", "MVS", "OpenVMS", "OS9000",
                              "Stratus VOS", "Tandem Guardian", "Tandem OSS", "UNIX", "VShell",
                              "MLSD"})
            a.Add(s);
        return a;
    }();
    return items;
}

const wxArrayString& AccountProxyTypeItems()
{
    static const wxArrayString items = [] {
        wxArrayString a;
        for (const char* s : {"SOCKS4", "SOCKS4A", "SOCKS5", "HTTP"})
            a.Add(s);
        return a;
    }();
    return items;
}

wxString DefaultPortOf(const wxString& protocolText)
{
    // Set beforehand so that GetDefaultPort has a defined value even if the conversion does not
    // write one.
    ProtocolType protocol = ProtocolFTP;
    StringToProtocol(protocol, protocolText);
    return GetDefaultPort(protocol);
}

// Expects a freshly made f. Several fields are left alone when their setting is empty or unknown,
// so a reused one would carry values over from the previous account.
void LoadAccountFields(const Settings& settings, stAccountFields& f)
{
    auto get = [&settings](const char* key) { return Get(settings, key); };
    f.accountName = get("Account Name");
    wxString protocol = get("Protocol");
    if (protocol.empty())
        protocol = "FTP";
    SelectItem(f.protocol, AccountProtocolItems(), protocol);
    f.serverAddress = get("Server Address");
    // The default follows the stored protocol text, with a missing one already read as "FTP"; a
    // stored port is taken as it is, without a range check.
    f.port = get("Port").empty() ? DefaultPortOf(protocol) : get("Port");
    f.userName = get("User Name");
    f.password = get("Password");
    f.savePassword = TickedUnlessFalse(get("Save Password"));
    f.noPassword = TickedIfTrue(get("No Password"));
    f.cachePassword = TickedUnlessFalse(get("Cache Password"));

    if (!get("Server Type").empty())
        SelectItem(f.serverType, AccountServerTypeItems(), get("Server Type"));
    // Only this exact text ticks the box; a missing or different one means binary.
    f.transferAscii = get("Transfer Mode") == "TransferTypeASCII";
    f.passive = TickedUnlessFalse(get("Passive Mode"));
    f.overridePassive = TickedIfTrue(get("Override Passive"));
    f.extendedCommands = TickedIfTrue(get("Use Extended FTP Commands"));
    // An empty setting keeps the form's default here, whereas plain assignments such as the user
    // name's take the empty text over.
    KeepUnlessEmpty(f.connectionLimit, get("Connection Limit"));
    f.cwdSingle = get("CWD Method") == "1";
    // Reads f.protocol, so the protocol must be selected first. SFTP forces the local filter
    // whatever is stored, and SaveAccountFields applies the same rule.
    f.filterLocal = f.protocol == "SFTP" || get("Filter Type") == "FilterTypeLocal";
    f.listFilter = get("FTP LIST Filter");
    KeepUnlessEmpty(f.leadingCharacter, get("Leading Character"));
    KeepUnlessEmpty(f.separatorCharacter, get("Separator Character"));
    KeepUnlessEmpty(f.nameIndex, get("Name Index"));
    KeepUnlessEmpty(f.sizeIndex, get("Size Index"));
    KeepUnlessEmpty(f.dateIndex, get("Date Index"));

    LoadAuth(f.sshAuth, get("SSH Authentication Type"));
    f.sshKeyPassphrase = TickedIfTrue(get("SSH Key Requires Passphrase"));
    f.sshPrivateKey = get("SSH Private Key Path");
    f.sshPublicKey = get("SSH Public Key Path");
    f.sshCompression = TickedIfTrue(get("Use SSH Compression"));
    // The level is capped at 9: "12" gives 9, "6x" gives 6 and a text without a leading digit
    // gives 0. An empty setting keeps the default.
    if (!get("SSH Compression Level").empty())
        f.sshCompressionLevel = std::min(9, LeadingNumber(get("SSH Compression Level")));

    LoadAuth(f.sslAuth, get("SSL Authentication Type"));
    f.sslPassphrase = TickedIfTrue(get("SSL Certificate Requires Passphrase"));
    f.sslCertificate = get("SSL Certificate Path");

    f.sessionName = get("Session Name");
    f.sendAfterLogin = get("Send After Login");
    f.userAccount = get("User Account");
    f.localRoot = get("Local Root");
    f.initialDirectory = get("Initial Directory");

    f.useProxy = TickedIfTrue(get("Use Proxy"));
    f.proxyServer = get("Proxy Server Address");
    f.proxyPort = get("Proxy Port");
    f.proxyUser = get("Proxy User");
    f.proxyPassword = get("Proxy Password");
    if (!get("Proxy Type").empty())
        SelectItem(f.proxyType, AccountProxyTypeItems(), get("Proxy Type"));
}

// Takes the settings by value and returns the changed copy, so the caller's map stays as it was
// until the result is stored. f should have been loaded from the same settings, because text
// fields are written even when empty and would blank what was there.
Settings SaveAccountFields(const stAccountFields& f, const wxString& accountId, Settings s)
{
    ProtocolType protocol = ProtocolFTP;
    StringToProtocol(protocol, f.protocol);
    const bool ftps = protocol == ProtocolFTPSControl || protocol == ProtocolFTPSControlData ||
                      protocol == ProtocolFTPSImplicit;
    const bool sftp = f.protocol == "SFTP";

    s["Account Id"] = accountId;
    s["Account Name"] = f.accountName;
    s["Protocol"] = f.protocol;
    // The account type is derived from the protocol at each save, which keeps the two from
    // drifting apart when the user picks another protocol.
    s["Account Type"] = ftps ? "AccountTypeFTPS" : sftp ? "AccountTypeSFTP" : "AccountTypeFTP";
    s["Server Address"] = f.serverAddress;
    s["Port"] = f.port;
    s["User Name"] = f.userName;
    s["Password"] = f.password;
    // The last argument must match how LoadAccountFields reads the key: true for
    // TickedUnlessFalse, false for TickedIfTrue. Otherwise an untouched box could be taken for a
    // changed one.
    PutBool(s, "Save Password", f.savePassword, true);
    PutBool(s, "No Password", f.noPassword, false);
    PutBool(s, "Cache Password", f.cachePassword, true);
    s["Server Type"] = f.serverType;
    s["Transfer Mode"] = f.transferAscii ? "TransferTypeASCII" : "TransferTypeBinary";
    PutBool(s, "Passive Mode", f.passive, true);
    PutBool(s, "Override Passive", f.overridePassive, false);
    PutBool(s, "Use Extended FTP Commands", f.extendedCommands, false);
    s["Connection Limit"] = f.connectionLimit;
    s["CWD Method"] = f.cwdSingle ? "1" : "0";
    s["Filter Type"] = sftp || f.filterLocal ? "FilterTypeLocal" : "FilterTypeRemote";
    s["FTP LIST Filter"] = f.listFilter;
    s["Leading Character"] = f.leadingCharacter;
    s["Separator Character"] = f.separatorCharacter;
    s["Name Index"] = f.nameIndex;
    s["Size Index"] = f.sizeIndex;
    s["Date Index"] = f.dateIndex;
    s["SSH Authentication Type"] = AuthText(f.sshAuth);
    PutBool(s, "SSH Key Requires Passphrase", f.sshKeyPassphrase, false);
    s["SSH Private Key Path"] = f.sshPrivateKey;
    s["SSH Public Key Path"] = f.sshPublicKey;
    PutBool(s, "Use SSH Compression", f.sshCompression, false);
    // Writes the number as loaded, not the earlier text: a stored "12", read as 9, is saved as
    // "9".
    s["SSH Compression Level"] = wxString::Format("%d", f.sshCompressionLevel);
    s["SSL Authentication Type"] = AuthText(f.sslAuth);
    PutBool(s, "SSL Certificate Requires Passphrase", f.sslPassphrase, false);
    s["SSL Certificate Path"] = f.sslCertificate;
    s["Session Name"] = f.sessionName;
    s["Send After Login"] = f.sendAfterLogin;
    s["User Account"] = f.userAccount;
    s["Local Root"] = f.localRoot;
    s["Initial Directory"] = f.initialDirectory;
    PutBool(s, "Use Proxy", f.useProxy, false);
    s["Proxy Server Address"] = f.proxyServer;
    s["Proxy Port"] = f.proxyPort;
    s["Proxy User"] = f.proxyUser;
    s["Proxy Password"] = f.proxyPassword;
    s["Proxy Type"] = f.proxyType;
    return s;
}

} // namespace orv
