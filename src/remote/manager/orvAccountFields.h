#pragma once
// What the account manager's pages show of one account, without the windows: one record
// holding the state of every control, filled from an account's settings and written back
// into them. Loading follows each setting's rule for a missing value: some controls take
// a default, the others keep what they showed for the account before (so a new account
// takes those values on its first save). Saving writes every key, also those of pages the
// protocol does not show, and keeps the keys the pages do not edit. GUI thread only.
#include "remote/engine/orvAccountFTP.h"

#include <wx/arrstr.h>

namespace orv {

// The protocol choice's items, in order, and the server type choice's.
const wxArrayString& AccountProtocolItems();
const wxArrayString& AccountServerTypeItems();
const wxArrayString& AccountProxyTypeItems();

enum AccountAuthChoice : int { AuthPasswordOnly = 0, AuthKeyOnly, AuthPasswordAndKey };

// Every control at the state it is built with.
struct stAccountFields {
    // General
    wxString accountName;
    wxString protocol = "FTP";
    wxString serverAddress;
    wxString port = "21";
    wxString userName;
    wxString password;
    bool savePassword = true;
    bool noPassword = false;
    bool cachePassword = true;
    // Protocol
    wxString serverType = "Auto";
    bool transferAscii = false;
    bool extendedCommands = false;
    bool passive = true;
    bool overridePassive = false;
    wxString connectionLimit = "4";
    bool cwdSingle = false;
    bool filterLocal = false;
    wxString listFilter;
    wxString leadingCharacter = "/";
    wxString separatorCharacter = "/";
    wxString nameIndex = "-1";
    wxString sizeIndex = "-1";
    wxString dateIndex = "-1";
    int sshAuth = AuthPasswordOnly;
    bool sshKeyPassphrase = false;
    wxString sshPrivateKey;
    wxString sshPublicKey;
    bool sshCompression = false;
    int sshCompressionLevel = 0;
    int sslAuth = AuthPasswordOnly;
    bool sslPassphrase = false;
    wxString sslCertificate;
    wxString sessionName;
    wxString sendAfterLogin;
    wxString userAccount;
    wxString initialDirectory;
    wxString localRoot;
    // Proxy
    bool useProxy = false;
    wxString proxyServer;
    wxString proxyPort;
    wxString proxyUser;
    wxString proxyPassword;
    wxString proxyType = "HTTP";
};

// Shows the account: fields keep their state where the account lacks the setting and the
// rule says unchanged. A protocol or type text that no item has leaves the field as it was.
void LoadAccountFields(const Settings& settings, stAccountFields& fields);
// The account's settings with every field written in its stored form.
Settings SaveAccountFields(const stAccountFields& fields, const wxString& accountId,
                           Settings settings);
// "990" for "FTPS - Implicit", "22" for "SFTP", "21" for any other text.
wxString DefaultPortOf(const wxString& protocolText);

} // namespace orv
