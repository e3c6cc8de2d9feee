/*
 * Checks the functions that split remote paths, join them, build account URLs from them and
 * resolve names typed by the user. The server type number picks the path syntax, so most tests are
 * tables of a type or folder, an input and the expected text. ResolveTransferPaths brings the
 * steps together: it takes the typed text apart, asks a lookup for listed rows and gives records
 * with a folder and a name.
 */
#include "remote/engine/orvRemotePath.h"

#include "WxPrint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One path and what splitting it must give. For noFolder, 1 and 0 are the values the flag must end
// up with.
struct SplitCase {
    int type;
    const char* path;
    const char* folder; // "keep" when the rule leaves the caller's folder
    const char* name;
    int noFolder; // -1 when the rule leaves the flag
};

TEST(RemotePath, ParseRemotePathByServerType)
{
    // A path is split only if something follows the last separator: "/home/user/" and "FILE." stay
    // whole. The separator depends on the type: a slash for 13, the closing bracket for 8, ">" for
    // 10 and a dot for 3.
    const SplitCase cases[] = {
        {13, "/home/user/file.txt", "/home/user", "file.txt", -1},
        {13, "/file.txt", "/", "file.txt", -1},
        {13, "/home/user/", "", "/home/user/", -1},
        {13, "file.txt", "", "file.txt", -1},
        {0, "/", "/", "keep", -1},
        {8, "DISK:[DIR.SUB]FILE.TXT;1", "DISK:[DIR.SUB]", "FILE.TXT;1", -1},
        {8, "DISK:[DIR]", "", "DISK:[DIR]", 1},
        {10, "%sys#m1>dir>file", "%sys#m1>dir", "file", -1},
        {10, "file", "", "file", 1},
        {3, "CAT.FILE", "CAT", "FILE", 0},
        {3, "FILE.", "", "FILE.", 1},
        {11, "\\SYS.$VOL.SUB.FILE", "", "\\SYS.$VOL.SUB.FILE", 1},
        {7, "USER.DATA(MEM)", "keep", "USER.DATA(MEM)", -1},
        {2, "a/b", "keep", "a/b", -1},
    };
    for (const SplitCase& c : cases) {
        // The outputs start with a marker, so a rule that leaves one alone can be told from a rule
        // that empties it.
        wxString folder = "keep", name = "keep";
        bool noFolder = false, sentinel = true;
        // Rows that expect no change bind the flag to sentinel, which starts as true, so clearing
        // it would show.
        bool& flag = c.noFolder == -1 ? sentinel : noFolder;
        orv::ParseRemotePath(c.path, c.type, folder, name, flag);
        EXPECT_EQ(folder, c.folder) << c.type << " " << c.path;
        EXPECT_EQ(name, c.name) << c.type << " " << c.path;
        if (c.noFolder == -1) {
            EXPECT_TRUE(sentinel) << c.path;
        } else {
            EXPECT_EQ(noFolder, c.noFolder == 1) << c.path;
        }
    }
    // The outs may be the path itself.
    wxString path = "/a/b", folder;
    bool flag = false;
    orv::ParseRemotePath(path, 13, folder, path, flag);
    EXPECT_EQ(folder, "/a");
    EXPECT_EQ(path, "b");
}

TEST(RemotePath, AbsoluteNamesByServerType)
{
    // What makes a name absolute differs by type: type 8 needs a device before the bracket, 3 a
    // leading colon, 11 a backslash. For type 7 even "/x" is relative.
    const struct { int type; const char* name; bool absolute; } cases[] = {
        {0, "/x", true},    {13, "x/y", false}, {13, "", false},    {7, "/x", false},
        {3, ":N:X", true},  {3, "X", false},    {8, "D:[A]B", true}, {8, "[A]B", false},
        {10, "%s>d", true}, {11, "\\S", true},  {11, "/S", false},   {15, "/m", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orv::IsAbsoluteRemotePath(c.type, c.name), c.absolute) << c.type << " " << c.name;
}

TEST(RemotePath, CombineAndJoin)
{
    // Each ".." takes the last part off the folder, wherever it stands in the relative path:
    // "/a/b" with "x/../y" loses b and gives "/a/x/y". A folder without a slash, like "ab", has
    // nothing to take off.
    const struct { const char* folder; const char* rel; const char* expected; } combines[] = {
        {"/a/b", "../c", "/a/c"}, {"/a/b", "./c", "/a/b/c"}, {"/a/b", "../../c", "/c"},
        {"ab", "../c", "ab/c"},   {"/a/b", "x/../y", "/a/x/y"}, {"/a", "c", "/a/c"},
    };
    for (const auto& c : combines)
        EXPECT_EQ(orv::CombineRemotePath(c.folder, c.rel), c.expected) << c.folder << " + " << c.rel;

    // The folder gets exactly one leading slash and one before the name, even if the name is
    // empty. Just one slash is taken off the name, so "//b" keeps its second.
    const struct { const char* folder; const char* name; bool slash; const char* expected; } joins[] = {
        {"", "a.txt", false, "/a.txt"},   {"pub", "a.txt", false, "/pub/a.txt"},
        {"//pub/", "x", true, "/pub/x/"}, {"/pub", "", false, "/pub/"},
        {"/", "/etc", false, "/etc"},     {"///", "", true, "/"},
        {"/a", "//b", false, "/a//b"},
    };
    for (const auto& j : joins)
        EXPECT_EQ(orv::JoinRemotePath(13, j.folder, j.name, j.slash), j.expected)
            << j.folder << " + " << j.name;

    // An empty lead adds nothing to a path that has text, but an empty path still becomes "/".
    const struct { const char* lead; const char* path; const char* expected; } leads[] = {
        {"/", "//a", "/a"}, {"/", "a", "/a"}, {"", "", "/"}, {">", "", ">"}, {"", "a", "a"},
    };
    for (const auto& l : leads)
        EXPECT_EQ(orv::EnsureLeadingSeparator(l.lead, l.path), l.expected);
}

TEST(RemotePath, AccountUrlsDoubleTheLead)
{
    // A slash follows the port and then comes the path with its own leading character, so
    // "/home/x" shows as "//home/x". The last argument asks for a separator at the end, and an
    // empty path adds nothing after the port.
    orv::AccountFTP ftp(wxString("A"), orv::Settings{{"Leading Character", "/"}, {"Separator Character", "/"}});
    EXPECT_EQ(orv::GetAccountUrl(ftp, "host", 21, "/home/x", false), "ftp://host:21//home/x");
    EXPECT_EQ(orv::GetAccountUrl(ftp, "host", 21, "home/x", true), "ftp://host:21//home/x/");
    EXPECT_EQ(orv::GetAccountUrl(ftp, "host", 21, "", false), "ftp://host:21");
    // Without a separator of its own an account separates as the account manager shows it.
    orv::AccountFTP sftp(wxString("B"), orv::Settings{{"Account Type", "AccountTypeSFTP"}});
    EXPECT_EQ(orv::GetAccountUrl(sftp, "h", 22, "", true), "sftp://h:22/");
    orv::AccountFTP other(wxString("C"), orv::Settings{{"Account Type", "AccountTypeS3"}});
    EXPECT_EQ(orv::GetAccountUrl(other, "h", 1, "", false), "ftp://h:1");
}

TEST(RemotePath, NamesTypedIntoTheDialog)
{
    orv::NET_FILE_INFO listedFolder;
    listedFolder.m_strName = "docs";
    listedFolder.m_nKind = orv::KindFolder;
    // Stands in for the rows on screen. A name found here takes that row's kind, 3 for the folder;
    // other names get 7.
    const orv::RowLookup lookup = [&](const wxString& name) -> const orv::NET_FILE_INFO* {
        return name == "docs" ? &listedFolder : nullptr;
    };
    // Flattens each record to folder|name|kind, so that a whole result can be compared at once.
    const auto resolve = [&](int type, const char* text, const char* folder = "/home/u") {
        std::list<orv::NET_FILE_INFO> out;
        orv::ResolveTransferPaths(type, "ACC", folder, text, lookup, out);
        std::vector<wxString> rows;
        for (const auto& e : out) {
            EXPECT_EQ(e.m_strAccountId, "ACC");
            rows.push_back(e.m_strRemoteFolder + "|" + e.m_strName + "|" + wxString::Format("%d", e.m_nKind));
        }
        return rows;
    };
    using Rows = std::vector<wxString>;
    EXPECT_EQ(resolve(13, "\"a b\" \"c\""), (Rows{"/home/u|a b|7", "/home/u|c|7"}));
    EXPECT_EQ(resolve(13, "plain name"), (Rows{"/home/u|plain name|7"}));
    // Text after a closing quote is a name too and keeps its leading blank, while a lone blank
    // between two quoted names gives no entry.
    EXPECT_EQ(resolve(13, "\"a\" b"), (Rows{"/home/u|a|7", "/home/u| b|7"}));
    EXPECT_EQ(resolve(13, "docs"), (Rows{"/home/u|docs|3"}));
    EXPECT_EQ(resolve(13, "\"\" \"x\""), (Rows{"/home/u|x|7"}));
    EXPECT_EQ(resolve(13, ""), Rows{});
    EXPECT_EQ(resolve(13, "/etc/passwd"), (Rows{"/etc|passwd|7"}));
    // A relative path is first combined with the current folder and then split: "/home/u" and
    // "../other/f" give "/home/other/f", hence the folder "/home/other" and the name f.
    EXPECT_EQ(resolve(0, "../other/f"), (Rows{"/home/other|f|7"}));
    EXPECT_EQ(resolve(0, "sub/f"), (Rows{"/home/u/sub|f|7"}));
    // A folder named with its trailing separator (as SFTP and Up give it) takes no second.
    EXPECT_EQ(resolve(0, "sub/f", "/home/u/"), (Rows{"/home/u/sub|f|7"}));
    EXPECT_EQ(resolve(7, "sub/f"), (Rows{"/home/u|sub/f|7"})); // other types keep the name
    // A quote that is never closed is kept as part of the name.
    EXPECT_EQ(resolve(13, "\"unclosed"), (Rows{"/home/u|\"unclosed|7"}));
}

} // namespace
