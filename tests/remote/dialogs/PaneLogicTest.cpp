// The window-free half of the remote panes: the fill's order and filter, columns, the
// size and progress texts, the name box, pickable entries and new names; the typed local
// folder.
#include "remote/dialogs/orvLocalFolder.h"
#include "remote/dialogs/orvPaneLogic.h"

#include "options/tdxSystem.h"
#include "support/TempDir.h"

#include "remote/engine/WxPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <random>

namespace {

using orv::NET_FILE_INFO;

// Fills in only what the tests vary. The type text follows the kind, with anything that is neither
// folder nor link reading "File", so files built here tie when sorted by type; the time stays
// unset unless a test sets it.
NET_FILE_INFO Entry(const wxString& name, int kind = orv::KindFile, int64_t size = 0)
{
    NET_FILE_INFO entry;
    entry.m_strName = name;
    entry.m_nKind = kind;
    entry.m_nSize = size;
    entry.m_strType = kind == orv::KindFolder ? "Folder" : kind == orv::KindLink ? "Link" : "File";
    return entry;
}

// Joins the row names with blanks in row order, so one string comparison checks the filter and the
// order together. Rows point into the list through m_pEntry, so the list must outlive them; it is
// passed non-const because building the rows may reorder it.
std::string Shown(std::list<NET_FILE_INFO>& entries, const orv::stFillInput& input)
{
    wxString names;
    for (const orv::stListingRow& row : orv::BuildListingRows(entries, input))
        names << (names.empty() ? "" : " ") << row.m_pEntry->m_strName;
    return names.utf8_string();
}



TEST(PaneFill, LocalFilterMatchesWholeNamesAndBadPatternsShowAll)
{
    // The expected strings pin how a filter reads. The dot stands for one character, so "*.txt"
    // takes "notestxt"; a star after a letter repeats that letter, so "abc*" takes "abc" and
    // "abcc" but not "abcd". The folder "dir" passes every filter, "[" is malformed and hides
    // nothing, and without the local flag the filter is ignored.
    struct Case {
        const char* filter;
        bool local;
        const char* shown;
    } const cases[] = {
        // Names equal but for case keep the listing's order.
        {"*.txt", true, "dir notes.txt Notes.txt notestxt"},
        {"*", true, "dir abc abcc abcd notes.txt Notes.txt notes.txt.bak notestxt"},
        {"*.*", true, "dir abc abcc abcd notes.txt Notes.txt notes.txt.bak notestxt"},
        {"abc*", true, "dir abc abcc"},
        {"[", true, "dir abc abcc abcd notes.txt Notes.txt notes.txt.bak notestxt"},
        {"*.txt", false, "dir abc abcc abcd notes.txt Notes.txt notes.txt.bak notestxt"},
    };
    for (const Case& c : cases) {
        // Built afresh for each case, so that an order left by one fill cannot decide the tie
        // between "notes.txt" and "Notes.txt" in the next.
        std::list<NET_FILE_INFO> entries = {Entry("notes.txt"), Entry("notestxt"), Entry("notes.txt.bak"),
                                            Entry("abc"), Entry("abcc"), Entry("abcd"),
                                            Entry("dir", orv::KindFolder), Entry("Notes.txt")};
        orv::stFillInput input;
        input.m_bLocalFilter = c.local;
        input.m_strFilter = c.filter;
        input.m_strFolder = "/f";
        EXPECT_EQ(Shown(entries, input), c.shown) << c.filter << " local " << c.local;
    }
    // "Notes.TXT" fails "*.txt": case counts in the match.
    std::list<NET_FILE_INFO> upper = {Entry("Notes.TXT")};
    orv::stFillInput input;
    input.m_bLocalFilter = true;
    input.m_strFilter = "*.txt";
    EXPECT_EQ(Shown(upper, input), "");
}

TEST(PaneFill, ACatastrophicPatternNeverHangsTheFill)
{
    std::list<NET_FILE_INFO> entries;
    // 200 names of 40 to 44 letters "a" and no "b", so none can match the pattern below. A
    // backtracking matcher would try exponentially many ways to split each run between the two
    // nested stars before giving up.
    for (int i = 0; i < 200; ++i)
        entries.push_back(Entry(wxString('a', 40 + i % 5)));
    // The one name that matches: a filter that works leaves 1 row, a dropped pattern leaves all
    // 201.
    entries.push_back(Entry("ab"));
    orv::stFillInput input;
    input.m_bLocalFilter = true;
    input.m_strFilter = "(a*)*b";
    const std::vector<orv::stListingRow> rows = orv::BuildListingRows(entries, input);
    // Either the matcher answered every name or its limit dropped the pattern: never a
    // partial listing.
    EXPECT_TRUE(rows.size() == 1 || rows.size() == entries.size()) << rows.size();
}

TEST(PaneFill, KindFirstInEveryModeAndStableTies)
{
    std::list<NET_FILE_INFO> entries = {Entry("b", orv::KindFile, 5), Entry("L", orv::KindLink),
                                        Entry("A", orv::KindFile, 9), Entry("z", orv::KindFolder),
                                        Entry("a", orv::KindFile, 9)};
    orv::stFillInput input;
    // Indexed by sort mode. Modes 0 and 4 are name up and down, 1 and 5 size up and down: mode 5
    // puts the two files of size 9 before "b" with 5. In modes 2, 3, 6 and 7 the files tie and
    // keep the list's order, b A a. The folder and then the link lead even when the order is
    // descending.
    const char* const expected[] = {"z L A a b", "z L b A a", "z L b A a", "z L b A a",
                                    "z L b A a", "z L A a b", "z L b A a", "z L b A a"};
    for (int mode = 0; mode < 8; ++mode) {
        input.m_nSortMode = mode;
        // Each mode starts from the original order; sorting one list again and again would let
        // ties inherit the order of the mode before.
        std::list<NET_FILE_INFO> copy = entries;
        EXPECT_EQ(Shown(copy, input), expected[mode]) << "mode " << mode;
    }
    input.m_bHideFolders = true;
    EXPECT_EQ(Shown(entries, input).find("z"), std::string::npos);
    // A mode is the column, plus 4 when descending. The sorted column again flips the direction (0
    // to 4, 1 to 5, 5 to 1), another column starts ascending (4 to 1), and column -1 leaves the
    // mode alone.
    EXPECT_EQ(orv::NextSortMode(0, 0), 4);
    EXPECT_EQ(orv::NextSortMode(4, 1), 1);
    EXPECT_EQ(orv::NextSortMode(1, 1), 5);
    EXPECT_EQ(orv::NextSortMode(5, 1), 1);
    EXPECT_EQ(orv::NextSortMode(5, -1), 5);
}

TEST(PaneFill, TheSortIsTheEntriesOwnStableOrderInEveryMode)
{
    // Seeded listings with names that differ in case only, equal sizes, times and types,
    // and unset times, against a stable sort with the entries' own comparison.
    std::mt19937 random(37);
    // Few names, with a digit from 0 to 2 added below, over 300 entries: ties are certain, and the
    // accented pair tests case folding beyond ASCII.
    const wxString names[] = {"a", "A", "b", "B.txt", "b.txt", "\u00e9t\u00e9", "\u00c9T\u00c9", "z", "_", "10", "9"};
    for (int round = 0; round < 20; ++round) {
        std::list<NET_FILE_INFO> entries;
        for (int i = 0; i < 300; ++i) {
            const int kind = std::array<int, 3>{orv::KindFolder, orv::KindLink, orv::KindFile}[random() % 3];
            NET_FILE_INFO e = Entry(names[random() % std::size(names)] + wxString::Format("%d", int(random() % 3)),
                                    kind, static_cast<int64_t>(random() % 5));
            // About one entry in four keeps an unset time, which the comparison must place
            // consistently among the times of 0 to 3 seconds.
            if (random() % 4)
                e.m_dtTime = wxDateTime(static_cast<time_t>(random() % 4));
            e.m_strType = random() % 2 ? "File" : "file";
            e.m_strDate = wxString::Format("%d", i); // which entry it is
            entries.push_back(e);
        }
        // Mode 9 lies outside the eight real modes; the fill must still agree with the comparison
        // there.
        for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
            std::list<NET_FILE_INFO> expected = entries, sorted = entries;
            // std::list::sort is stable, so equal entries keep their listing order and the
            // expected sequence is unique.
            expected.sort(orv::EntrySortOrder{mode});
            orv::stFillInput input;
            input.m_nSortMode = mode;
            // Taken before the fill. List nodes keep their address when relinked, so an address
            // that is new afterwards means an entry was copied, and pointers held to the old one
            // would dangle.
            std::vector<const NET_FILE_INFO*> addresses;
            for (const NET_FILE_INFO& e : sorted)
                addresses.push_back(&e);
            wxString want, got;
            for (const NET_FILE_INFO& e : expected)
                want << e.m_strDate << " ";
            for (const orv::stListingRow& row : orv::BuildListingRows(sorted, input))
                got << row.m_pEntry->m_strDate << " ";
            ASSERT_EQ(got, want) << "mode " << mode;
            // Moved, not copied: every entry is where it was.
            for (const NET_FILE_INFO& e : sorted)
                ASSERT_NE(std::find(addresses.begin(), addresses.end(), &e), addresses.end());
        }
    }
}

TEST(PaneTexts, ColumnsSizesProgressAndNames)
{
    // The name column takes a third, rounded down: 600 / 3 = 200 and 10 / 3 = 3. The four widths
    // add up to 596, just under the 600 given, and in a very narrow list the others stop at 0
    // instead of going negative.
    const orv::stColumnWidths w600 = orv::ListColumnWidths(600);
    EXPECT_EQ(wxString::Format("%d %d %d %d", w600.m_nName, w600.m_nSize, w600.m_nDate, w600.m_nType),
              "200 88 176 132");
    const orv::stColumnWidths w10 = orv::ListColumnWidths(10);
    EXPECT_EQ(wxString::Format("%d %d %d %d", w10.m_nName, w10.m_nSize, w10.m_nDate, w10.m_nType),
              "3 0 0 0");

    // Units step by 1024 and show one rounded decimal: 1023 is still bytes, and 4294967295, one
    // byte short of 4 GB, rounds to "4.0 GB". Negative counts are printed as they are here; it is
    // FormatEntrySize that blanks unknown sizes and folders.
    EXPECT_EQ(orv::FormatByteSize(0), "0 bytes");
    EXPECT_EQ(orv::FormatByteSize(1023), "1023 bytes");
    EXPECT_EQ(orv::FormatByteSize(-4), "-4 bytes");
    EXPECT_EQ(orv::FormatByteSize(1024), "1.0 kB");
    EXPECT_EQ(orv::FormatByteSize(4294967295LL), "4.0 GB");
    EXPECT_EQ(orv::FormatByteSize(2097152), "2.0 MB");
    EXPECT_EQ(orv::FormatByteSize(1610612736), "1.5 GB");
    EXPECT_EQ(orv::FormatByteSize(1099511627776LL), "1.0 TB");
    EXPECT_EQ(orv::FormatEntrySize(Entry("d", orv::KindFolder, 5000)), "");
    EXPECT_EQ(orv::FormatEntrySize(Entry("f", orv::KindFile, -1)), "") << "a size the listing did not know";

    // 512 * 100 / 2048 = 25; shares round down, so 1 of 3 gives 33. A count of 0 done reads "Not
    // available" in this text, unlike the "0 bytes" of FormatByteSize.
    const orv::stProgressShown quarter = orv::TransferProgress(2048, 512, true);
    EXPECT_EQ(quarter.m_nGauge, 25);
    EXPECT_EQ(quarter.m_strText, "Uploading 25%  -  512 bytes / 2.0 kB");
    EXPECT_EQ(orv::TransferProgress(3, 1, false).m_nGauge, 33);
    EXPECT_EQ(orv::TransferProgress(10, 0, false).m_strText,
              "Downloading 0%  -  Not available / 10 bytes");
    EXPECT_EQ(orv::TransferProgress(0, 0, false).m_nGauge, -1) << "no size: the gauge pulses";
    EXPECT_TRUE(orv::TransferProgress(0, 0, false).m_strText.empty());
    EXPECT_EQ(orv::TransferProgress(100, 150, false).m_nGauge, 150) << "past the range: left out by the caller";
    // An upload that counts bytes sent says so, and that it waits once all are sent.
    EXPECT_EQ(orv::TransferProgress(2048, 512, true, true).m_strText, "Uploading 25%  -  512 bytes / 2.0 kB sent");
    // Waiting needs all three: an upload, a count of bytes sent (the fourth argument) and
    // everything sent. The checks below drop one condition at a time.
    const orv::stProgressShown waiting = orv::TransferProgress(2048, 2048, true, true);
    EXPECT_EQ(waiting.m_strText, "Waiting on server...");
    EXPECT_TRUE(waiting.m_bWaiting && waiting.m_nGauge == -1) << "no share of what the server has";
    EXPECT_FALSE(orv::TransferProgress(2048, 2048, true).m_bWaiting) << "a count of what the server has";
    EXPECT_EQ(orv::TransferProgress(2048, 512, false, true).m_strText, orv::TransferProgress(2048, 512, false).m_strText)
        << "a download counts what it has";

    // Folders are left out of the name box, each file is quoted, and the flag keeps just the first
    // file. A folder picked alone leaves the box empty.
    const std::list<NET_FILE_INFO> chosen = {Entry("d", orv::KindFolder), Entry("a"), Entry("b")};
    EXPECT_EQ(orv::NameBoxText(chosen, false), "\"a\" \"b\"");
    EXPECT_EQ(orv::NameBoxText(chosen, true), "\"a\"");
    EXPECT_EQ(orv::NameBoxText({Entry("d", orv::KindFolder)}, false), "");
}

TEST(PaneTexts, PickableEntriesAndNewNames)
{
    // Without the archives flag, files alone can be picked. With it, folders can be too, and files
    // need an archive extension in either case; "archive." has an empty extension and "zip" has no
    // dot, so both fail. A link is refused either way, even as "l.zip".
    struct Case {
        const char* name;
        int kind;
        bool archives;
        bool pickable;
    } const cases[] = {
        {"notes.txt", orv::KindFile, false, true},   {"d", orv::KindFolder, false, false},
        {"l", orv::KindLink, false, false},          {"backup.TAR", orv::KindFile, true, true},
        {"data.tar.gz", orv::KindFile, true, true},  {"notes.txt", orv::KindFile, true, false},
        {"archive.", orv::KindFile, true, false},    {"zip", orv::KindFile, true, false},
        {"d", orv::KindFolder, true, true},          {"l.zip", orv::KindLink, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orv::IsPickable(Entry(c.name, c.kind), c.archives), c.pickable)
            << c.name << " " << c.kind << " " << c.archives;

    // Makes the "is this name taken" predicate. The captured initializer_list does not own its
    // array, which lives only until the end of the full expression holding the call, so use the
    // predicate within that expression and do not store it.
    const auto takenOf = [](std::initializer_list<const char*> names) {
        return [names](const wxString& candidate) {
            for (const char* name : names)
                if (candidate == name)
                    return true;
            return false;
        };
    };
    // Numbers start at 1 and go up until a name is free, after a blank for folders ("New Folder
    // 2") and directly for files ("newfile1"). The comparison is case-sensitive, so "new folder"
    // does not block "New Folder".
    EXPECT_EQ(orv::ChooseNewName(true, takenOf({"New Folder", "New Folder 1", "newfile"})), "New Folder 2");
    EXPECT_EQ(orv::ChooseNewName(false, takenOf({"New Folder", "newfile"})), "newfile1");
    EXPECT_EQ(orv::ChooseNewName(true, takenOf({"new folder"})), "New Folder");
}

// A status message laid into the bar's lines, every character 1 wide.
TEST(PaneTexts, StatusTextWrapsAtBlanksAndEndsCut)
{
    const auto width = [](const wxString& text) { return static_cast<int>(text.length()); };
    // With one unit a character, "one two" is 7 wide and " three" would make it 13, over 10, so
    // the line breaks there. The last line allowed takes the rest, cut so that the three dots
    // still fit: "three f..." is exactly 10. A word wider than the line is split at the width.
    const struct {
        const char* text;
        int lineWidth, lines;
        const char* shown; // the lines joined by "|"
    } cases[] = {
        {"short", 10, 2, "short"},
        {"", 10, 2, ""},
        {"the host key does not match: SHA256:abc", 30, 2, "the host key does not match:|SHA256:abc"},
        {"one two three four five six", 10, 2, "one two|three f..."},
        {"unbrokenwordthatislong", 8, 2, "unbroken|wordt..."},
        {"one line only, cut", 10, 1, "one lin..."},
        {"line\nbreaks\nbecome blanks", 40, 2, "line breaks become blanks"},
    };
    for (const auto& c : cases) {
        const std::vector<wxString> lines = orv::WrapStatusText(c.text, c.lineWidth, c.lines, width);
        wxString shown;
        // The address test finds the first line, so the separator goes between lines even when a
        // line is empty.
        for (const wxString& line : lines)
            shown << (&line == &lines.front() ? "" : "|") << line;
        EXPECT_EQ(shown.utf8_string(), c.shown) << c.text;
        EXPECT_LE(static_cast<int>(lines.size()), c.lines) << c.text;
    }
}

} // namespace

namespace {

// A typed local folder: "~" and set variables take their values' bytes; what is unset or
// malformed stays as typed, so names no folder.
TEST(LocalFolder, ATypedFolderTakesTheHomeAndVariablesAsTheirBytes)
{
    SettleFileNameConversion();
    tdxtest::TempDir dir;
    // The lone byte E9 is not valid UTF-8, so a home folder passed through a UTF-8 conversion
    // would come out as another name or none.
    const std::string home = dir.file("caf\xE9");
    std::filesystem::create_directories(home + "/d\xE9");
    // A real folder with the variable's literal name: text left as typed for an unset variable
    // then resolves to something that exists.
    std::filesystem::create_directories(dir.file("$NOPE_TDX"));
    const tdxtest::ScopedEnv homeVariable("HOME", home.c_str());
    const tdxtest::ScopedEnv unset("NOPE_TDX", nullptr);
    const tdxtest::ScopedEnv where("TDX_WHERE", (home + "/d\xE9").c_str());
    // Typed text and the folder expected, as bytes. A folder found ends in a slash with ".."
    // folded away; an empty string means the text names no folder.
    const std::string cases[][2] = {
        {"~", home + "/"},
        {"~/d\xC3\xA9/..", home + "/"},
        {"$TDX_WHERE", home + "/d\xE9/"},
        {"${TDX_WHERE}/..", home + "/"},
        {"$HOME$", ""},   // no folder "caf\xE9$"
        {"${HOME", ""},   // unclosed: taken as typed
        {dir.path() + "/$NOPE_TDX", dir.path() + "/$NOPE_TDX/"}, // unset: taken as typed
        {"$", ""},
    };
    // Compared as file name bytes, since the expected paths are not UTF-8 and could not be
    // compared reliably as decoded text.
    for (const auto& [typed, folder] : cases)
        EXPECT_EQ(FileNameBytes(orv::ResolveTypedFolder(wxString::FromUTF8(typed))), folder) << typed;
}

} // namespace
