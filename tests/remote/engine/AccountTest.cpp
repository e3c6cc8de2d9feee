/*
 * Pins how an account held as a map of texts is read as typed values, and how a list of such
 * accounts records what changed. The first tests build an AccountFTP from a settings map, mostly
 * through one helper, and compare its getters with the raw text that GetProperty or GetSettings
 * hands back. The later ones drive an AccountList through additions, removals and copies and
 * compare its id lists. No test shares state with another, but within a test the calls build on
 * each other, so their order matters.
 */
#include "remote/engine/orvAccountList.h"

#include "WxPrint.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using orv::AccountFTP;
using orv::Settings;

// The fixed id keeps tests free of generated ones. It goes in beside the map and adds no "Account
// Id" key to it, which the settings counted in IdAndProperties depend on.
AccountFTP Make(const Settings& settings)
{
    return AccountFTP(wxString("ID"), settings);
}

TEST(AccountSettings, BoolsAreFalseOnlyForFalseInAnyCase)
{
    // The first two rows differ only in `absent`: a missing key and a stored empty text must both
    // give the default, true. In the last row the trailing blank makes "false " another text, so
    // it reads as true.
    const struct { const char* text; bool absent; bool expected; } cases[] = {
        {"", true, true},        {"", false, true},       {"false", false, false},
        {"FALSE", false, false}, {"fAlSe", false, false}, {"0", false, true},
        {"no", false, true},     {"false ", false, true},
    };
    for (const auto& c : cases) {
        Settings s;
        if (!c.absent)
            s["Passive Mode"] = c.text;
        EXPECT_EQ(Make(s).GetPassiveMode(), c.expected) << '"' << c.text << '"';
    }
    // Absent, a switch reads as the account manager shows it: "Use Proxy" clear.
    EXPECT_FALSE(Make({}).GetUseProxy());
    AccountFTP a = Make({});
    a.SetUseProxy(wxString("whatever"));
    EXPECT_TRUE(a.GetUseProxy());
    a.SetUseProxy(false);
    wxString text;
    EXPECT_TRUE(a.GetProperty("Use Proxy", text));
    EXPECT_EQ(text, "false");
    // C++ prefers turning a literal into bool over building a wxString, so this also proves that a
    // literal reaches a text overload. Taken as a bool it would be true, and the last check would
    // fail.
    a.SetUseProxy("False"); // a text overload stores the text unchanged
    EXPECT_TRUE(a.GetProperty("Use Proxy", text));
    EXPECT_EQ(text, "False");
    EXPECT_FALSE(a.GetUseProxy());
}

TEST(AccountSettings, NumbersParseTheirDecimalStart)
{
    // An empty text counts as absent and gives FTP's port 21, while "abc" is present but has no
    // digits and gives 0. Parsing skips a leading blank, takes a sign and stops at the first other
    // character; 99999999999 is held at the largest 32-bit int.
    const struct { const char* text; int expected; } cases[] = {
        {"", 21}, {"8080x", 8080}, {" 21", 21}, {"-5", -5}, {"+7", 7},
        {"abc", 0}, {"21abc", 21}, {"99999999999", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Make({{"Port", c.text}}).GetPort(), c.expected) << c.text;
    // Without a port, the protocol's.
    EXPECT_EQ(Make({{"Protocol", "SFTP"}}).GetPort(), 22);
    EXPECT_EQ(Make({{"Protocol", "FTPS - Implicit"}}).GetPort(), 990);
    // A store without a limit (written by hand or by a tool) still lets the account connect.
    EXPECT_EQ(Make({}).GetConnectionLimit(), 4);
    // A stored 0 is a value of its own and must not turn into the default of 4.
    EXPECT_EQ(Make({{"Connection Limit", "0"}}).GetConnectionLimit(), 0);
    EXPECT_EQ(Make({{"Connection Limit", "1"}}).GetConnectionLimit(), 1);
    AccountFTP a = Make({});
    a.SetProxyPort(1080);
    EXPECT_EQ(a.GetProxyPort(), 1080);
    wxString text;
    a.GetProperty("Proxy Port", text);
    EXPECT_EQ(text, "1080");
}

TEST(AccountSettings, EnumerationsMatchTheirExactTexts)
{
    EXPECT_EQ(Make({}).GetProtocol(), orv::ProtocolFTP);
    EXPECT_EQ(Make({{"Protocol", "sftp"}}).GetProtocol(), orv::ProtocolFTP);
    EXPECT_EQ(Make({{"Protocol", "SFTP"}}).GetProtocol(), orv::ProtocolSFTP);
    EXPECT_EQ(Make({{"Protocol", "FTPS - Control + Data"}}).GetProtocol(),
              orv::ProtocolFTPSControlData);
    EXPECT_EQ(Make({{"Server Type", "unix"}}).GetServerType(), orv::ServerAuto);
    EXPECT_EQ(Make({{"Server Type", "UNIX"}}).GetServerType(), orv::ServerUNIX);

    AccountFTP a = Make({});
    a.SetServerType(orv::ServerHP3000VeSoft);
    wxString text;
    a.GetProperty("Server Type", text);
    EXPECT_EQ(text, "HP3000/VeSoft Security");
    EXPECT_EQ(a.GetServerType(), orv::ServerHP3000VeSoft);

    // A value outside the table stores an empty text: present, and reading as an absent
    // one, the manager's HTTP.
    a.SetProxyType(static_cast<orv::ProxyType>(9));
    Settings s;
    a.GetSettings(s);
    // The count has to come first: operator[] on the next line would insert an empty text and so
    // hide a missing key.
    ASSERT_EQ(s.count("Proxy Type"), 1u);
    EXPECT_EQ(s["Proxy Type"], "");
    EXPECT_EQ(a.GetProxyType(), orv::ProxyHTTP);
    EXPECT_EQ(Make({{"Proxy Type", "socks5"}}).GetProxyType(), orv::ProxySOCKS4) << "unmatched: the first";

    // Every table text reads back as its own value.
    for (int v = 0; v < orv::ServerTypeCount; ++v) {
        wxString t;
        orv::ServerTypeToString(static_cast<orv::ServerType>(v), t);
        orv::ServerType back = orv::ServerAuto;
        orv::StringToServerType(back, t);
        EXPECT_EQ(back, v) << t;
    }
    // Starting from a value other than FTP tells "left alone" apart from a fallback to FTP: an
    // unknown text must not write to the output.
    orv::ProtocolType kept = orv::ProtocolWebDAV;
    orv::StringToProtocol(kept, "nonsense");
    EXPECT_EQ(kept, orv::ProtocolWebDAV);
    EXPECT_EQ(orv::AccountTypeFromString(""), 0);
    EXPECT_EQ(orv::AccountTypeFromString("AccountTypeSFTP"), 2);
    EXPECT_EQ(orv::GetDefaultPort(3), "990");
    EXPECT_EQ(orv::GetDefaultPort(4), "22");
    EXPECT_EQ(orv::GetDefaultPort(5), "21");
    EXPECT_EQ(orv::GetDefaultPort(-1), "21");
}

TEST(AccountSettings, ListsRoundTripItemsHoldingTheDelimiter)
{
    AccountFTP a = Make({});
    EXPECT_TRUE(a.GetRemotePathHistory().empty());
    a.SetRemotePathHistory(wxArrayString());
    EXPECT_TRUE(a.GetRemotePathHistory().empty());

    wxArrayString items;
    items.Add("/a|b");
    items.Add("");
    items.Add(wxString::FromUTF8("/\xC3\xA9t\xC3\xA9"));
    a.SetRemoteFilterHistory(items);
    EXPECT_EQ(a.GetRemoteFilterHistory(), items);

    wxString joined;
    wxArrayString one;
    // A list of one empty item joins to the same text as an empty list, so it comes back with no
    // items. The empty item between two others above does survive.
    one.Add("");
    orv::JoinStrings(one, joined);
    EXPECT_EQ(joined, "");
    wxArrayString split;
    orv::SplitStrings(split, joined);
    EXPECT_TRUE(split.empty());
    // Items are stored as hex, which is how one can hold the delimiter: 41 is "A". The empty text
    // before the first bar is an item, while the closing bars add none. The later result of size 1
    // shows that each split replaces what the array held.
    orv::SplitStrings(split, "|41||");
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0], "");
    EXPECT_EQ(split[1], "A");
    orv::SplitStrings(split, "||");
    EXPECT_EQ(split.size(), 1u);
}

TEST(AccountSettings, IdAndProperties)
{
    const AccountFTP fresh(Settings{{"Account Name", "x"}});
    EXPECT_EQ(fresh.GetId().length(), 36u);
    Settings s;
    fresh.GetSettings(s);
    // A generated id is also written into the settings, so it is kept when they are stored.
    EXPECT_EQ(s["Account Id"], fresh.GetId());
    EXPECT_NE(AccountFTP(Settings{}).GetId(), fresh.GetId());

    // An id passed in wins for GetId but leaves the "Account Id" setting as it was, so the two can
    // differ.
    const AccountFTP given(wxString("MINE"), Settings{{"Account Id", "OTHER"}});
    EXPECT_EQ(given.GetId(), "MINE");
    given.GetSettings(s);
    EXPECT_EQ(s["Account Id"], "OTHER");
    EXPECT_EQ(AccountFTP(Settings{{"Account Id", "KEPT"}}).GetId(), "KEPT");

    AccountFTP a = Make({{"User Name", ""}, {"Port", "1"}});
    wxString value = "junk";
    // A setting that is present but empty is reported like a missing one, and the caller's old
    // value is cleared.
    EXPECT_FALSE(a.GetProperty("User Name", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(a.SetProperty("User Name", ""), 0);
    a.SetProperties({{"Port", "2"}, {"Server Address", ""}});
    a.GetSettings(s);
    // The three are "User Name", "Port" and "Server Address": SetProperties merges into what is
    // there and keeps empty values. The count also shows that GetSettings replaces the map's
    // earlier content, since "Account Id" is gone from it.
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(a.GetPort(), 2);

    EXPECT_FALSE(Make({}).IsDeleted());
    EXPECT_FALSE(Make({{"Account Deleted", "0"}}).IsDeleted());
    EXPECT_TRUE(Make({{"Account Deleted", "1"}}).IsDeleted());
}

TEST(AccountSettings, NewAccountOfTheManagerReadsItsDefaults)
{
    const AccountFTP a(Settings{{"Account Id", "A"}, {"Account Name", "n"}, {"FTP LIST Filter", "-la"}});
    EXPECT_EQ(a.GetProtocol(), orv::ProtocolFTP);
    EXPECT_TRUE(a.GetPassiveMode());
    EXPECT_FALSE(a.GetUseProxy());
    // Without "No Password" the account asks for its password instead of sending none.
    EXPECT_FALSE(a.GetNoPassword());
    EXPECT_TRUE(AccountFTP(Settings{{"No Password", "true"}}).GetNoPassword());
    EXPECT_FALSE(AccountFTP(Settings{{"No Password", "false"}}).GetNoPassword());
    EXPECT_EQ(a.GetProxyPort(), 0);
    EXPECT_EQ(a.GetFTPLISTFilter(), "-la");
    EXPECT_TRUE(a.GetLocalFilterHistory().empty());
    // Each accessor touches its own key only.
    AccountFTP b = a;
    b.SetSSHPrivateKeyPath("/k");
    Settings s;
    b.GetSettings(s);
    // Three settings from the start plus the new path: reading defaults through the getters above
    // added no keys.
    EXPECT_EQ(s.size(), 4u);
    EXPECT_EQ(s["SSH Private Key Path"], "/k");
}

TEST(AccountSettings, KeyTableNamesEveryKeyOnce)
{
    std::set<wxString> keys;
    for (const orv::stAccountKey& row : orv::AccountKeyTable()) {
        // insert reports false for a key already in the set, so a repeated row fails here by name.
        EXPECT_TRUE(keys.insert(row.pszKey).second) << row.pszKey;
    }
    EXPECT_EQ(keys.count("Proxy Password"), 1u);
    EXPECT_TRUE(orv::IsSecretKey("Password"));
    EXPECT_FALSE(orv::IsSecretKey("password"));
}

TEST(AccountSettings, EnsureTrailingSeparator)
{
    // Only the separator's first character is compared with the end of the path, but the whole
    // separator is appended: "/x" leaves "a/" alone and turns "a" into "a/x". An empty separator
    // gives "/" for an empty path and changes nothing otherwise.
    const struct { const char* sep; const char* path; const char* expected; } cases[] = {
        {"/", "", "/"},     {"", "", "/"},        {"", "a", "a"},       {"/", "a/", "a/"},
        {"/", "a", "a/"},   {"/x", "a/", "a/"},   {"/x", "a", "a/x"},   {"]", "", "]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orv::EnsureTrailingSeparator(c.sep, c.path), c.expected)
            << c.sep << " " << c.path;
}

// ---- account list ----------------------------------------------------------

std::vector<wxString> Ids(const std::list<wxString>& ids)
{
    return {ids.begin(), ids.end()};
}

TEST(AccountList, IdListsDropAdjacentDuplicatesOnly)
{
    orv::AccountList list;
    list.SetAccount({{"Account Id", "A"}});
    list.SetAccount({{"Account Id", "A"}, {"Port", "1"}});
    EXPECT_EQ(Ids(list.GetChangedIds()), (std::vector<wxString>{"A"}));
    list.SetAccount({{"Account Id", "B"}});
    list.SetAccount({{"Account Id", "A"}});
    // A is listed again because B came between; only a repeat of the last id is dropped.
    EXPECT_EQ(Ids(list.GetChangedIds()), (std::vector<wxString>{"A", "B", "A"}));
    EXPECT_EQ(list.GetSettings("A").count("Port"), 0u); // a full replacement

    // Removing an unknown id fails and must leave no trace in the removed ids.
    EXPECT_FALSE(list.RemoveAccount(wxString("Z")));
    EXPECT_TRUE(list.GetRemovedIds().empty());
    EXPECT_TRUE(list.RemoveAccount(wxString("A")));
    list.SetAccount({{"Account Id", "A"}});
    EXPECT_TRUE(list.RemoveAccount(wxString("A")));
    // A was removed twice with only a SetAccount between, so the two entries would be neighbours
    // and one remains.
    EXPECT_EQ(Ids(list.GetRemovedIds()), (std::vector<wxString>{"A"}));
    EXPECT_TRUE(list.IsModified());

    // Copies carry both id lists; a list built from loaded accounts starts clean.
    const orv::AccountList copy = list;
    EXPECT_EQ(Ids(copy.GetChangedIds()), Ids(list.GetChangedIds()));
    EXPECT_EQ(Ids(copy.GetRemovedIds()), Ids(list.GetRemovedIds()));
    const orv::AccountList loaded = orv::AccountList::CopyAccounts(copy.GetAccounts());
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_TRUE(loaded.HasAccount("B"));
    list.Clear();
    EXPECT_FALSE(list.HasAccount("B"));
    // Clearing drops the accounts but does not make the list count as unmodified.
    EXPECT_TRUE(list.IsModified());
}

TEST(AccountList, FilingAndLookup)
{
    orv::AccountList list;
    // Without an "Account Id" the account is filed under the empty id, and its settings gain that
    // key with an empty text.
    list.SetAccount({{"Port", "3"}});
    ASSERT_TRUE(list.HasAccount(""));
    EXPECT_EQ(list.GetSettings("").at("Account Id"), "");

    const AccountFTP differing(wxString("MEMBER"), Settings{{"Account Id", "SETTING"}});
    // Filing goes by the "Account Id" setting, not by the object's own id.
    list.SetAccountFrom(differing);
    EXPECT_TRUE(list.HasAccount("SETTING"));
    EXPECT_FALSE(list.HasAccount("MEMBER"));

    EXPECT_EQ(list.GetAccount("nope"), nullptr);
    EXPECT_TRUE(list.GetSettings("nope").empty());
    // Asked again after the two lookups, to show that neither of them creates an entry for an
    // unknown id.
    EXPECT_FALSE(list.HasAccount("nope"));
    EXPECT_EQ(list.GetAccount("SETTING")->GetId(), "SETTING");
    EXPECT_EQ(list.GetAccount("")->GetId().length(), 36u); // an empty id gets a new one

    list.SetAccount({{"Account Id", "N"}, {"Account Name", "Named"}});
    std::map<wxString, wxString> names = {{"other", "kept"}};
    list.GetNames(names);
    // GetNames adds to the caller's map and leaves entries for other ids in place.
    EXPECT_EQ(names["other"], "kept");
    EXPECT_EQ(names["N"], "Named");
    EXPECT_EQ(names["SETTING"], "");

    orv::AccountEventData data;
    data.SetAccounts(list);
    // The event data has to carry the record of changes along with the accounts.
    EXPECT_EQ(Ids(data.GetAccounts().GetChangedIds()), Ids(list.GetChangedIds()));
}

} // namespace
