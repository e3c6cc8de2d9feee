// The account pages' fields without the windows: what a stored account shows, what a
// save writes, and which fields keep the previous account's state.
#include "remote/manager/orvAccountFields.h"

#include "remote/engine/orvAccountFTP.h"

#include <gtest/gtest.h>

namespace {

using orv::Settings;
using orv::stAccountFields;

// One fields object is loaded twice, as when the pages go from one account to the next. The second
// load finds only three keys, so each value checked after it is one of those three, a default, or
// a leftover of the first load.
TEST(AccountFields, ANewAccountTakesDefaultsAndThePreviousAccountsState)
{
    stAccountFields shown;
    // These values differ from the defaults, so a field that was reset can be told from one that
    // was kept.
    Settings before = {{"Server Type", "UNIX"}, {"Connection Limit", "2"}, {"Name Index", "8"},
                       {"SSH Compression Level", "5"}, {"Proxy Type", "SOCKS5"},
                       {"SSH Authentication Type", "AuthenticationTypePublicKey"},
                       {"Protocol", "SFTP"}, {"Port", "2222"}, {"Save Password", "false"}};
    orv::LoadAccountFields(before, shown);
    const Settings added = {{"Account Id", "N1"}, {"Account Name", "New Account 1"},
                            {"FTP LIST Filter", "-al"}};
    orv::LoadAccountFields(added, shown);
    EXPECT_EQ(shown.accountName, "New Account 1");
    // SFTP and 2222 from the first load must not survive. The protocol falls back to FTP, and the
    // missing port then follows the protocol, giving 21.
    EXPECT_EQ(shown.protocol, "FTP");
    EXPECT_EQ(shown.port, "21");
    // The first load cleared savePassword, so finding it set here proves that a missing key resets
    // the box.
    EXPECT_TRUE(shown.savePassword && shown.cachePassword && !shown.noPassword);
    EXPECT_TRUE(shown.passive && !shown.transferAscii && !shown.cwdSingle && !shown.filterLocal);
    // Unchanged when missing: these keep what the account before showed.
    EXPECT_EQ(shown.serverType, "UNIX");
    EXPECT_EQ(shown.connectionLimit, "2");
    EXPECT_EQ(shown.nameIndex, "8");
    EXPECT_EQ(shown.sshCompressionLevel, 5);
    EXPECT_EQ(shown.proxyType, "SOCKS5");
    EXPECT_EQ(shown.sshAuth, orv::AuthKeyOnly);

    // The account's own settings are the base of the save, and the fields are written over them.
    const Settings saved = orv::SaveAccountFields(shown, "N1", added);
    // A key that the pages start or stop writing changes this count, which the SFTP test of
    // AccountManagerTest.cpp expects too.
    EXPECT_EQ(saved.size(), 45u) << "every key of every page";
    EXPECT_EQ(saved.at("Account Type"), "AccountTypeFTP");
    // A kept field is written out as if the user had chosen it, so the new account is stored with
    // the previous one's server type.
    EXPECT_EQ(saved.at("Server Type"), "UNIX");
    EXPECT_EQ(saved.at("CWD Method"), "0");
    EXPECT_EQ(saved.at("Filter Type"), "FilterTypeRemote");
    EXPECT_EQ(saved.at("SSH Authentication Type"), "AuthenticationTypePublicKey");
    EXPECT_EQ(saved.at("SSL Authentication Type"), "AuthenticationTypePassword");
    EXPECT_EQ(saved.at("Save Password"), "true");
    EXPECT_EQ(saved.at("FTP LIST Filter"), "-al");
}

TEST(AccountFields, StoredTextsByTheirExactRules)
{
    // Each row loads one key and checks one key after an unedited save. The two differ where one
    // setting decides another: "Protocol" set to "FTPS - Implicit" with no port stored saves
    // "Port" as 990. A box left alone keeps its stored spelling, so "FALSE" stays "FALSE", but an
    // empty text becomes "false". Choices are matched exactly: "unix" is no known server type and
    // becomes "Auto", and a "CWD Method" of 2 becomes 0.
    const struct {
        const char* key;
        const char* value;
        const char* savedKey;
        const char* saved;
    } cases[] = {
        {"Save Password", "FALSE", "Save Password", "FALSE"},
        {"Save Password", "false", "Save Password", "false"},
        {"No Password", "True", "No Password", "True"},
        {"No Password", "1", "No Password", "1"},
        {"No Password", "", "No Password", "false"},
        {"CWD Method", "2", "CWD Method", "0"},
        {"CWD Method", "1", "CWD Method", "1"},
        {"Transfer Mode", "TransferTypeASCII", "Transfer Mode", "TransferTypeASCII"},
        {"Transfer Mode", "ascii", "Transfer Mode", "TransferTypeBinary"},
        {"SSH Compression Level", "7x", "SSH Compression Level", "7"},
        {"SSH Compression Level", "x", "SSH Compression Level", "0"},
        {"Protocol", "FTPS - Implicit", "Port", "990"},
        {"Protocol", "SFTP", "Port", "22"},
        {"Protocol", "WebDAV", "Protocol", "FTP"},
        {"Protocol", "FTPS - Control + Data", "Account Type", "AccountTypeFTPS"},
        {"Server Type", "unix", "Server Type", "Auto"},
        {"SSL Authentication Type", "nonsense", "SSL Authentication Type",
         "AuthenticationTypePassword"},
        {"Port", "abc", "Port", "abc"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, because a load leaves some fields as they were when their key is
        // missing, and one row would leak into the next.
        stAccountFields shown;
        const Settings stored = {{c.key, c.value}, {"Remote Path History", "2F"}};
        orv::LoadAccountFields(stored, shown);
        const Settings saved = orv::SaveAccountFields(shown, "ID", stored);
        EXPECT_EQ(saved.at(c.savedKey), c.saved) << c.key << "=" << c.value;
        EXPECT_EQ(saved.at("Remote Path History"), "2F") << "keys no page edits stay";
    }
}

// Every box shows what a connection does with the stored text, as the account the engine
// builds from the same settings reads it, and ticking it the other way writes "true" or
// "false".
TEST(AccountFields, ABoxShowsWhatTheConnectionReads)
{
    using Getter = bool (orv::AccountFTP::*)() const;
    // Each row ties a stored key to the engine's getter and to the box on the page, so one loop
    // can compare the two readings.
    const struct {
        const char* key;
        Getter read;
        bool stAccountFields::*box;
    } boxes[] = {
        {"Save Password", &orv::AccountFTP::GetSavePassword, &stAccountFields::savePassword},
        {"No Password", &orv::AccountFTP::GetNoPassword, &stAccountFields::noPassword},
        {"Cache Password", &orv::AccountFTP::GetCachePassword, &stAccountFields::cachePassword},
        {"Passive Mode", &orv::AccountFTP::GetPassiveMode, &stAccountFields::passive},
        {"Override Passive", &orv::AccountFTP::GetOverridePassive, &stAccountFields::overridePassive},
        {"Use Extended FTP Commands", &orv::AccountFTP::GetUseExtendedFTPCommands,
         &stAccountFields::extendedCommands},
        {"SSH Key Requires Passphrase", &orv::AccountFTP::GetSSHKeyRequiresPassphrase,
         &stAccountFields::sshKeyPassphrase},
        {"Use SSH Compression", &orv::AccountFTP::GetUseSSHCompression, &stAccountFields::sshCompression},
        {"SSL Certificate Requires Passphrase", &orv::AccountFTP::GetSSLCertificateRequiresPassphrase,
         &stAccountFields::sslPassphrase},
        {"Use Proxy", &orv::AccountFTP::GetUseProxy, &stAccountFields::useProxy},
    };
    // No expected value is written down for these spellings. The engine's answer is the
    // expectation, so the test holds the pages to the engine whatever rule a getter follows.
    for (const auto& b : boxes)
        for (const char* text : {"", "1", "0", "yes", "True", "true", "FALSE", "false"}) {
            SCOPED_TRACE(std::string(b.key) + "=" + text);
            const Settings stored = {{b.key, text}};
            stAccountFields shown;
            orv::LoadAccountFields(stored, shown);
            const bool reads = (orv::AccountFTP(stored).*b.read)();
            EXPECT_EQ(shown.*b.box, reads);
            // The box is set against what was read, since an unchanged one could keep its old
            // spelling. "No Password" stored as "1" reads true, so the box is cleared and "false"
            // must be saved.
            shown.*b.box = !reads;
            EXPECT_EQ(orv::SaveAccountFields(shown, "ID", stored).at(b.key), reads ? "false" : "true");
        }
}

TEST(AccountFields, SftpFiltersLocallyAndStillWritesTheSslKeys)
{
    stAccountFields shown;
    // The stored filter type contradicts the protocol on purpose, to show which of the two wins.
    const Settings stored = {{"Protocol", "SFTP"}, {"Filter Type", "FilterTypeRemote"}};
    orv::LoadAccountFields(stored, shown);
    EXPECT_TRUE(shown.filterLocal);
    // Even a box cleared behind the page's back must not reach the store: the save derives the
    // filter type from the protocol again.
    shown.filterLocal = false;
    const Settings saved = orv::SaveAccountFields(shown, "S", stored);
    EXPECT_EQ(saved.at("Filter Type"), "FilterTypeLocal");
    EXPECT_EQ(saved.at("Account Type"), "AccountTypeSFTP");
    EXPECT_EQ(saved.count("SSL Certificate Path"), 1u);
    EXPECT_EQ(orv::DefaultPortOf("FTPS - Control Only"), "21");
}

} // namespace

namespace {

// A store written by hand names only what it needs: every key it leaves out means to the
// engine what the account manager shows for it, for each protocol. The manager's first
// showing of such an account, saved, reads in the engine as the account itself did.
TEST(AccountFields, EveryMissingKeyMeansWhatThePagesShow)
{
    for (const char* protocol : {"FTP", "SFTP", "FTPS - Control Only", "FTPS - Implicit"}) {
        SCOPED_TRACE(protocol);
        const orv::Settings minimal = {{"Account Id", "HAND"},           {"Account Name", "By hand"},
                                       {"Protocol", protocol},           {"Server Address", "host"},
                                       {"User Name", "me"}};
        // It must be a new object: fields that a load leaves alone then hold their initial values,
        // and those have to agree with the engine's own defaults.
        orv::stAccountFields shown;
        orv::LoadAccountFields(minimal, shown);
        const orv::Settings saved = orv::SaveAccountFields(shown, "HAND", minimal);
        // One account is built from the five keys alone, the other from everything the pages
        // saved. For "FTPS - Implicit" the first has no port and the second has 990, and both must
        // read the same.
        const orv::AccountFTP written(minimal), seen(saved);
        int compared = 0;
        for (const orv::stAccountKey& row : orv::AccountKeyTable()) {
            if (saved.count(row.pszKey) == 0)
                continue; // a key the pages do not show
            ++compared;
            EXPECT_EQ(orv::ReadAsStored(written, row.pszKey), orv::ReadAsStored(seen, row.pszKey))
                << row.pszKey << ": the store's absence against the pages' " << saved.at(row.pszKey);
        }
        // Guards the loop against passing over a key in silence: a saved key without a row in the
        // table would leave the count short.
        EXPECT_EQ(compared, static_cast<int>(saved.size()));
    }
}

} // namespace
