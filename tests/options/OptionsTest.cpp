/*
 * Checks the options object on its way from the files to memory and back. A table of rows ties
 * each member to a group, a key, a default text and one of two files, the user's or the volatile
 * one; Get reads both files into the members, and SaveOptionsFiles and Destroy write them back.
 * The fixture gives a test its own home and temporary folder, and the helpers read and write raw
 * file text so that the exact bytes can be compared. Because Destroy writes, a test that prepares
 * file text must destroy the old object first.
 */
#include "options/tdxFolders.h"
#include "options/tdxOptionRows.h"
#include "options/tdxOptions.h"

#include "support/TempDir.h"

#include <wx/log.h>

#include <cerrno>

#include <gtest/gtest.h>
#include <wx/config.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <variant>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, the same as an empty file. Where the
// difference matters, the tests ask for the file's existence as well.
std::string ReadFile(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is a temporary, so it is closed at the end of the statement and the text can be read
// by the next call.
void WriteFile(const wxString& path, const std::string& text)
{
    std::ofstream(path.fn_str(), std::ios::binary | std::ios::trunc) << text;
}

// Entry lines ("key=value") of a file's text, section lines and comments left out.
std::vector<std::string> EntryLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '[' && line[0] != '#' && line[0] != ';')
            lines.push_back(line);
    return lines;
}

// The environment members are built before SetUp, so InitConfigPaths already sees the throw-away
// home. Tests share the process and therefore g_pOptions, which has to be null again between them.
class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(g_pOptions, nullptr);
        InitConfigPaths("", "");
        // Stops the test before it touches a file if the path is not inside the throw-away home.
        ASSERT_EQ(g_strConfigFile, m_home.file(".orv/tdx/tdx.conf"));
    }

    // Runs while m_home still exists, which matters because Destroy writes the files there.
    void TearDown() override { tdxOptions::Destroy(); }

    std::string UserText() const { return ReadFile(g_strConfigFile); }
    std::string VolatileText() const { return ReadFile(g_strVolatileConfigFile); }

    // Starts a fresh run over the files as they are now.
    tdxOptions* Restart()
    {
        // Destroy writes pending changes first, so values set since the last save are found again
        // by the new object.
        tdxOptions::Destroy();
        return tdxOptions::Get();
    }

    // The folders come before the environment members, whose initializers ask them for their
    // paths.
    tdxtest::TempDir m_home;
    tdxtest::TempDir m_tmp;
    tdxtest::ScopedEnv m_envHome{"HOME", m_home.path().c_str()};
    tdxtest::ScopedEnv m_envTmp{"TMPDIR", m_tmp.path().c_str()};
};

TEST_F(Options, OneRowPerMemberInMemberOrder)
{
    ASSERT_EQ(GetOptionRowCount(), 210u);
    const tdxOptions& object = *tdxOptions::Get();
    const auto* pBase = reinterpret_cast<const unsigned char*>(&object);
    // Starts below 0 so that a first member at offset 0 would pass.
    std::ptrdiff_t nLast = -1;
    std::set<std::pair<std::wstring, std::wstring>> keys;
    std::map<OptionForm, int> forms;
    for (size_t i = 0; i < GetOptionRowCount(); ++i) {
        const stOptionRow& row = GetOptionRows()[i];
        // m_member is a variant of pointers to members of different types, so visit is needed to
        // reach the address. The distance from the start of the object grows in order of
        // declaration; a row out of place, or a second row for the same member, gives a distance
        // that does not grow.
        const std::ptrdiff_t nOffset = std::visit(
            [&](auto pMember) {
                return reinterpret_cast<const unsigned char*>(&(object.*pMember)) - pBase;
            },
            row.m_member);
        EXPECT_GT(nOffset, nLast) << row.m_pszKey; // declared in row order, each once
        nLast = nOffset;
        // A group and key together name one entry. Two rows with the same pair would read and
        // write each other's value.
        EXPECT_TRUE(keys.emplace(row.m_pszGroup, row.m_pszKey).second) << row.m_pszKey;
        ++forms[row.Form()];
        // Find/Replace and three Settings keys live in the volatile file, nothing else.
        const std::wstring strKey = row.m_pszKey;
        const bool bVolatileKey = std::wstring(row.m_pszGroup) == L"Find/Replace" ||
            strKey == L"LastActiveCfgPage" || strKey == L"State" || strKey == L"FramesPerspective";
        EXPECT_EQ(row.m_bVolatile, bVolatileKey) << strKey;
    }
    EXPECT_EQ(forms[OptionForm::WindowState], 1);
}

TEST(OptionRows, KeysAsTheFilesHoldThem)
{
    std::set<std::wstring> keys;
    for (size_t i = 0; i < GetOptionRowCount(); ++i)
        keys.insert(GetOptionRows()[i].m_pszKey);
    // A key is matched against the text in users' files, so its spelling and its end blank are
    // part of the name. Changing either leaves the stored value unread.
    for (const wchar_t* psz :
         {L"Ignore First specified numbers of lines ", L"Ignore Last specified numbers of lines ",
          L"Ignore Lines which conatin a string", L"Enable Seperators in Folder comparison",
          L"Synced withd changing", L"SaveResultinUnicode", L"History dir 3 paths count"})
        EXPECT_EQ(keys.count(psz), 1u) << psz;
}

// A misspelt group loses its rows' stored values as surely as a misspelt key.
TEST(OptionRows, GroupsAreTheFilesSections)
{
    const std::set<std::wstring> groups{L"Settings",      L"Find/Replace", L"FindDuplicate",
                                        L"Display",       L"IgnoreOptions", L"PrintSettings",
                                        L"Layout",        L"FolderComparison", L"BackupSave",
                                        L"Files"};
    std::map<std::wstring, int> rowsOf;
    for (size_t i = 0; i < GetOptionRowCount(); ++i) {
        const stOptionRow& row = GetOptionRows()[i];
        EXPECT_EQ(groups.count(row.m_pszGroup), 1u) << row.m_pszGroup << " / " << row.m_pszKey;
        ++rowsOf[row.m_pszGroup];
        if (std::wstring(row.m_pszGroup) == L"Files") {
            EXPECT_EQ(std::wstring(row.m_pszKey), L"Open Files List");
        }
    }
    // The loop has shown that no row lies outside the list; equal sizes show that no listed group
    // is without a row.
    EXPECT_EQ(rowsOf.size(), groups.size());
}

TEST(OptionRows, DefaultTextsInStoredForm)
{
    std::map<std::wstring, wxString> byKey;
    std::vector<std::wstring> hexLetters;
    for (size_t i = 0; i < GetOptionRowCount(); ++i) {
        const stOptionRow& row = GetOptionRows()[i];
        const wxString& strText = GetOptionRowDefaultText(i);
        byKey[row.m_pszKey] = strText;
        const OptionForm form = row.Form();
        // Strings and lists are kept as the hexadecimal codes of their characters: "KB" is 4b 42,
        // and "0" is 30. This collects the rows whose default text holds a lower-case hexadecimal
        // letter. Save writes capitals, so these same ten rows are the ones a first save puts into
        // the file.
        if ((form == OptionForm::String || form == OptionForm::List) &&
            strText.find_first_of("abcdef") != wxString::npos)
            hexLetters.push_back(row.m_pszKey);
    }
    EXPECT_EQ(byKey[L"Set Date and Time Format"],
              "646464204d4d4d2064642068683a6d6d3a73732079797979");
    EXPECT_EQ(byKey[L"FileMaxSizeType"], "4b42");
    EXPECT_EQ(byKey[L"Specify Color scheme for Diff"], "30");
    EXPECT_EQ(byKey[L"State"], "-1|-1|900|700");
    EXPECT_EQ(byKey[L"KeyMapMode"], "-1");
    EXPECT_EQ(byKey[L"Show Line Numbers"], "true");
    EXPECT_EQ(byKey[L"Open Files List"], "");
    EXPECT_EQ(hexLetters,
              (std::vector<std::wstring>{L"Set Date and Time Format", L"TextFontFace",
                                         L"TextCustomColors", L"TextCustomColorsMevo",
                                         L"BinaryFontFace", L"BinaryCustomColors",
                                         L"FolderCustomColors", L"FileMaxSizeType",
                                         L"FileMinSizeType", L"CurrentRules"}));
}

TEST_F(Options, FirstRunCreatesBothFilesWithTheVersionFirst)
{
    // The first Get creates both files and the run's temporary folder, and makes the volatile
    // configuration the library's current one.
    tdxOptions* p = tdxOptions::Get();
    EXPECT_TRUE(fs::exists(g_strConfigFile.ToStdString()));
    EXPECT_TRUE(fs::exists(g_strVolatileConfigFile.ToStdString()));
    EXPECT_EQ(UserText(), ""); // the reset version entry is in memory only
    EXPECT_TRUE(p->m_bConfigReset);
    EXPECT_EQ(tdxOptions::Get(), p);
    EXPECT_EQ(wxConfigBase::Get(false), p->m_pVolatileConfig);
    EXPECT_TRUE(fs::is_directory(g_strTempFolder.ToStdString()));

    ASSERT_TRUE(p->SaveOptionsFiles());
    for (const std::string& text : {UserText(), VolatileText()})
        EXPECT_EQ(text.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u) << text;

    // Defaults whose stored text differs in letter case are all that the first
    // Save writes; nothing goes into the volatile file.
    std::vector<std::string> user = EntryLines(UserText());
    // The version entry and the ten rows whose default text changes its letter case when written,
    // such as 4b42 to 4B42. Other rows hold their default and get no line.
    ASSERT_EQ(user.size(), 11u) << UserText();
    std::set<std::string> keys;
    for (const std::string& line : user)
        keys.insert(line.substr(0, line.find('=')));
    EXPECT_EQ(keys, (std::set<std::string>{
                        "Config\\ Version", "Set\\ Date\\ and\\ Time\\ Format", "TextFontFace",
                        "TextCustomColors", "TextCustomColorsMevo", "BinaryFontFace",
                        "BinaryCustomColors", "FolderCustomColors", "FileMaxSizeType",
                        "FileMinSizeType", "CurrentRules"}));
    EXPECT_NE(UserText().find("FileMaxSizeType=4B42\n"), std::string::npos);
    EXPECT_EQ(EntryLines(VolatileText()).size(), 1u);

    // Nothing changed: the next rewrite is byte-identical.
    const std::string strUser = UserText();
    const std::string strVolatile = VolatileText();
    ASSERT_TRUE(p->SaveOptionsFiles());
    EXPECT_EQ(UserText(), strUser);
    EXPECT_EQ(VolatileText(), strVolatile);

    // A second run reads both files as they stand: no reset.
    p = Restart();
    EXPECT_FALSE(p->m_bConfigReset);
    EXPECT_EQ(UserText(), strUser);
}

TEST_F(Options, DefaultsOfEmptyFiles)
{
    // There are no entries to read, so the members show their rows' defaults in decoded form: the
    // stored 4b42 arrives as "KB".
    tdxOptions* p = tdxOptions::Get();
    EXPECT_TRUE(p->m_bScaledMapOrScrollableMap);
    EXPECT_FALSE(p->m_bShowActiveLineWindow);
    EXPECT_EQ(p->m_nTabStopValue, 2);
    EXPECT_EQ(p->m_strDateAndTimeFormat, "ddd MMM dd hh:mm:ss yyyy");
    EXPECT_EQ(p->m_strColorSchemeForDiff, "0");
    EXPECT_EQ(p->m_rcState, (stWindowState{-1, -1, 900, 700}));
    EXPECT_EQ(p->m_nKeyMapMode, -1);
    EXPECT_EQ(p->m_strTextFontFace, "DejaVu Serif");
    EXPECT_EQ(p->m_nTextFontWeight, 90);
    EXPECT_EQ(p->m_strTextCustomColorsMevo, g_pszDefaultTextCustomColorsMevo);
    EXPECT_EQ(p->m_strFindDupFileMinSizeType, "KB");
    EXPECT_EQ(p->m_strCurrentRules, "IDS_SF_RULE_UPDATE_LR");
    EXPECT_TRUE(p->m_bFindOptionsCollapsed);
    EXPECT_EQ(p->m_nFindRegexType, 1);
    EXPECT_EQ(p->m_nToolbarDisplayType, 2);
    EXPECT_TRUE(p->m_slHistory1.empty());
    EXPECT_EQ(p->m_nPageWidth, 1);
}

TEST_F(Options, VersionOtherThanFiveResetsThatFileOnly)
{
    // The version is compared as text: "05" is not "5", though the numbers are equal, and an empty
    // version does not count as current either.
    for (const char* pszVersion : {"6", "05", ""}) {
        SCOPED_TRACE(pszVersion);
        // Must come before the files are written, because closing the object of the pass before
        // would write over the prepared text.
        tdxOptions::Destroy();
        WriteFile(g_strConfigFile, std::string("[Settings]\nConfig\\ Version=") + pszVersion +
                                       "\nShowTabs=true\n");
        WriteFile(g_strVolatileConfigFile,
                  "[Settings]\nConfig\\ Version=5\nLastActiveCfgPage=3\n");
        tdxOptions* p = tdxOptions::Get();
        EXPECT_TRUE(p->m_bConfigReset);
        EXPECT_FALSE(p->m_bShowTabs); // the user file's entries are gone
        EXPECT_EQ(p->m_nLastActiveCfgPage, 3); // the volatile file is kept
        // The reset empties the file on disk at once, without waiting for a save.
        EXPECT_EQ(UserText(), "");
    }
    tdxOptions::Destroy();
    // The same entry under version 5 is read, so it was the version that made the difference
    // above.
    WriteFile(g_strConfigFile, "[Settings]\nConfig\\ Version=5\nShowTabs=true\n");
    tdxOptions* p = tdxOptions::Get();
    EXPECT_FALSE(p->m_bConfigReset);
    EXPECT_TRUE(p->m_bShowTabs);
}

TEST_F(Options, ValuesAsTheReadersMakeThem)
{
    // For a bool the letter case does not count, and both "0" and an empty text read as true; of
    // the four texts here only "False" gives false. For a number the leading digits count: "12abc"
    // is 12, "abc" is 0.
    WriteFile(g_strConfigFile, "[Settings]\nConfig\\ Version=5\nShowTabs=TRUE\n"
                               "Show\\ Line\\ Numbers=False\nDecimalOffset=0\n"
                               "ActiveOut=\nTabStopValue=12abc\nKeyMapMode=abc\n");
    // A missing fourth part of the window state reads as 0. An empty number gives 0 and not the
    // row's default of 1. The list 61|62 holds the codes of "a" and "b".
    WriteFile(g_strVolatileConfigFile, "[Settings]\nConfig\\ Version=5\nState=100|50|1024\n"
                                       "[Find/Replace]\nFind\\ Regex\\ Type=\n"
                                       "Find\\ What\\ History=61|62\n");
    tdxOptions* p = tdxOptions::Get();
    EXPECT_TRUE(p->m_bShowTabs);
    EXPECT_FALSE(p->m_bShowLineNumbers);
    EXPECT_TRUE(p->m_bDecimalOffset);
    EXPECT_TRUE(p->m_bActiveOut);
    EXPECT_EQ(p->m_nTabStopValue, 12);
    EXPECT_EQ(p->m_nKeyMapMode, 0);
    EXPECT_EQ(p->m_rcState, (stWindowState{100, 50, 1024, 0}));
    EXPECT_EQ(p->m_nFindRegexType, 0);
    ASSERT_EQ(p->m_slFindWhatHistory.size(), 2u);
    EXPECT_EQ(p->m_slFindWhatHistory[1], "b");

    // Save writes a text that differs only in case.
    ASSERT_TRUE(p->SaveOptionsFiles());
    // The members are written back in one form, whatever the file held: "TRUE" and "0" both become
    // "true".
    EXPECT_NE(UserText().find("\nShowTabs=true\n"), std::string::npos);
    EXPECT_NE(UserText().find("\nDecimalOffset=true\n"), std::string::npos);
    EXPECT_NE(UserText().find("\nShow\\ Line\\ Numbers=false\n"), std::string::npos);
}

TEST_F(Options, EveryOptionRoundTripsThroughTheFiles)
{
    // A bool gets the opposite of its default and a number gets 1000 plus its row index, so two
    // rows that were mixed up would show. The strings carry a letter outside ASCII, the list
    // separator and a variable name, none of which may be taken apart or replaced. The lists hold
    // an empty element between two others.
    tdxOptions* p = tdxOptions::Get();
    // Give every member a value of its own, different from its default.
    for (size_t i = 0; i < GetOptionRowCount(); ++i) {
        const stOptionRow& row = GetOptionRows()[i];
        const int n = static_cast<int>(i);
        // The lambda is compiled once for each member type in the variant, and if constexpr keeps
        // the branch that fits that type.
        std::visit(
            [&](auto pMember) {
                auto& member = p->*pMember;
                using T = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<T, bool>)
                    member = wxString(row.m_pszDefault) == "false";
                else if constexpr (std::is_same_v<T, int>)
                    member = 1000 + n;
                else if constexpr (std::is_same_v<T, wxString>)
                    member = wxString::Format(L"v%d \u00e9|$HOME", n);
                else if constexpr (std::is_same_v<T, wxArrayString>)
                    member = wxSplit(wxString::Format("a%d,,b|c", n), ',');
                else
                    member = stWindowState{-7, 3, 640, 480};
            },
            row.m_member);
    }
    // Stored state of the library's own components survives beside the rows.
    wxConfigBase::Get(false)->Write("/wxWindows/Help/x", 5);

    ASSERT_TRUE(p->SaveOptionsFiles());
    const std::string strUser = UserText();
    // A blank at the end of a key is written with a backslash before it; a bare one would not
    // count as part of the name.
    EXPECT_NE(strUser.find("Ignore\\ First\\ specified\\ numbers\\ of\\ lines\\ ="),
              std::string::npos);
    p = Restart();

    // The expected values are worked out again from the row index, exactly as they were set before
    // the restart.
    for (size_t i = 0; i < GetOptionRowCount(); ++i) {
        const stOptionRow& row = GetOptionRows()[i];
        const int n = static_cast<int>(i);
        std::visit(
            [&](auto pMember) {
                const auto& member = p->*pMember;
                using T = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<T, bool>)
                    EXPECT_EQ(member, wxString(row.m_pszDefault) == "false") << row.m_pszKey;
                else if constexpr (std::is_same_v<T, int>)
                    EXPECT_EQ(member, 1000 + n) << row.m_pszKey;
                else if constexpr (std::is_same_v<T, wxString>)
                    EXPECT_EQ(member, wxString::Format(L"v%d \u00e9|$HOME", n)) << row.m_pszKey;
                else if constexpr (std::is_same_v<T, wxArrayString>)
                    EXPECT_EQ(member, wxSplit(wxString::Format("a%d,,b|c", n), ','))
                        << row.m_pszKey;
                else
                    EXPECT_EQ(member, (stWindowState{-7, 3, 640, 480}));
            },
            row.m_member);
    }
    long nHelp = 0;
    // The rows know nothing of this entry, so it shows that saving leaves other entries of the
    // volatile file alone.
    EXPECT_TRUE(wxConfigBase::Get(false)->Read("/wxWindows/Help/x", &nHelp));
    EXPECT_EQ(nHelp, 5);

    // A run with no change writes the same bytes again.
    tdxOptions::Destroy();
    // Destroy has just written the files again. It also takes the configuration out of its place
    // as the library's current one.
    EXPECT_EQ(UserText(), strUser);
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
}

TEST_F(Options, ForeignLinesSurviveRewrites)
{
    // A comment, an unknown key in a known section, and a whole unknown section with a key that
    // ends in a blank and a quoted value. None of them belongs to a row.
    const std::string strForeign = "[Settings]\nConfig\\ Version=5\n# keep this comment\n"
                                   "Other\\ Key=some value\n[Other Program]\n"
                                   "Odd\\ Name\\ =x\nk=\"quoted\"\n";
    WriteFile(g_strConfigFile, strForeign);
    tdxOptions* p = tdxOptions::Get();
    EXPECT_EQ(p->ReadOption("Other Program", "Odd Name ", "", false), "x");
    // Gives the save something to write, so the foreign lines have to survive a real change.
    p->m_bShowTabs = true;
    ASSERT_TRUE(p->SaveOptionsFiles());
    const std::string strFirst = UserText();
    for (const char* pszLine : {"# keep this comment\n", "Other\\ Key=some value\n",
                                "[Other Program]\nOdd\\ Name\\ =x\nk=\"quoted\"\n"})
        EXPECT_NE(strFirst.find(pszLine), std::string::npos) << pszLine << strFirst;
    p = Restart();
    EXPECT_TRUE(p->m_bShowTabs);
    tdxOptions::Destroy();
    EXPECT_EQ(UserText(), strFirst);
}

// Two running copies over one home: each rewrite puts on disk what its copy changed,
// over what the files hold then, so the copy closed last undoes nothing of the other's.
TEST_F(Options, TwoCopiesOfOneHomeKeepEachOthersChoices)
{
    tdxOptions* first = tdxOptions::Get();
    // Vertical starts as false on disk, so that the later change to true by one copy can be told
    // from the old value held by the other.
    first->m_bVertical = false;
    first->m_strFindWhat = "old";
    tdxOptions::Destroy(); // a home that has run before
    const std::string strBefore = UserText();

    tdxOptions* a = tdxOptions::Get();
    // Built directly, because Get would return the object that already exists. Both copies have
    // now read the same old values.
    auto b = std::make_unique<tdxOptions>(); // the second copy, over the same files
    a->m_bVertical = true;
    a->m_rcState = {10, 20, 800, 600};
    b->m_strFindWhat = "needle";
    b->m_nTabStopValue = 8;
    ASSERT_TRUE(b->SaveOptionsFiles()); // B writes first (Preferences Apply) ...
    // A still holds the tab stop it read at its start, but never changed it, so B's 8 must stay in
    // the file.
    tdxOptions::Destroy();              // ... A closes ...
    EXPECT_NE(UserText().find("Vertical=true\n"), std::string::npos) << UserText();
    EXPECT_NE(UserText().find("TabStopValue=8\n"), std::string::npos) << UserText();
    b->m_bShowTabs = true;
    b->m_rcState = {50, 60, 1000, 700};
    // B still holds Vertical=false from its start. As B did not change it, A's true stays; only
    // ShowTabs and the window state are B's to write.
    b.reset();                          // ... and B closes last.

    tdxOptions* after = tdxOptions::Get();
    EXPECT_TRUE(after->m_bVertical);
    EXPECT_TRUE(after->m_bShowTabs);
    EXPECT_EQ(after->m_nTabStopValue, 8);
    EXPECT_EQ(after->m_strFindWhat, "needle");
    // One entry both changed: the later write holds.
    EXPECT_EQ(after->m_rcState, (stWindowState{50, 60, 1000, 700}));
    // Nothing the two never touched changed, and no line went twice into the file.
    const std::vector<std::string> lines = EntryLines(UserText());
    // A set drops repeated lines, so equal sizes mean that no entry line stands twice.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << UserText();
    for (const std::string& line : EntryLines(strBefore)) {
        // Vertical is the one line of the user's file that was there before and has since been
        // given another value.
        if (line.rfind("Vertical=", 0) != 0) {
            EXPECT_NE(UserText().find(line + "\n"), std::string::npos) << line;
        }
    }
}

// The histories of two copies over one home: the one that closes last merges its list
// with the one the other wrote, newest first, with the count of what it stores.
TEST_F(Options, TwoCopiesHistoriesAreMerged)
{
    tdxOptions* first = tdxOptions::Get();
    first->m_slHistory1 = wxArrayString(1, "old");
    first->m_nHistoryFile1PathsCount = 1;
    tdxOptions::Destroy();

    tdxOptions* a = tdxOptions::Get();
    auto b = std::make_unique<tdxOptions>();
    // Both copies start from "old" and add one entry of their own. A merge that simply kept the
    // later list would lose hx1.
    a->m_slHistory1.Add("hx1");
    a->m_nHistoryFile1PathsCount = 2;
    a->m_slHistory2 = wxArrayString(1, "hx2");
    a->m_nHistoryFile2PathsCount = 1;
    b->m_slHistory1.Add("hy1");
    b->m_nHistoryFile1PathsCount = 2;
    b->m_slHistory1_dir = wxArrayString(1, "dir");
    b->m_nHistoryDir1PathsCount = 1;
    tdxOptions::Destroy(); // A closes ...
    b.reset();             // ... then B.

    tdxOptions* after = tdxOptions::Get();
    EXPECT_EQ(wxJoin(after->m_slHistory1, ' ', '\0'), "old hx1 hy1"); // stored oldest first
    // Both copies counted 2, so the stored 3 has to be counted anew from the merged list.
    EXPECT_EQ(after->m_nHistoryFile1PathsCount, 3);
    EXPECT_EQ(wxJoin(after->m_slHistory2, ' ', '\0'), "hx2");
    EXPECT_EQ(after->m_nHistoryFile2PathsCount, 1);
    // Only B set this history, so there was nothing to merge and it is kept as it is.
    EXPECT_EQ(wxJoin(after->m_slHistory1_dir, ' ', '\0'), "dir");
    // A history neither copy kept stays out of the file.
    EXPECT_EQ(UserText().find("History\\ File\\ 3"), std::string::npos) << UserText();
}

// Keys whose names end in blanks or backslashes: each reads back under its name, a
// rewrite keeps its line as it stood, and a new value comes back under the same name.
TEST_F(Options, KeyEndsReadBackAsWritten)
{
    // In a file a backslash makes the next character part of the name, so three backslashes and a
    // blank after "Dir" stand for one backslash and one blank. In the last case two blanks are
    // escaped and the third is bare: the name ends with two blanks, and the bare one is not part
    // of it.
    struct {
        const char* pszLine;
        const wchar_t* pszKey;
    } const cases[] = {
        {"Odd\\ Name\\ =a", L"Odd Name "},
        {"Two\\ \\ =b", L"Two  "},
        {"Dir\\\\\\ =c", L"Dir\\ "},
        {"Back\\\\=d", L"Back\\"},
        {"Pad\\ \\  =e", L"Pad  "},
    };
    std::string strText = "[Settings]\nConfig\\ Version=5\n[Other]\n";
    for (const auto& c : cases)
        strText += std::string(c.pszLine) + "\n";
    WriteFile(g_strConfigFile, strText);

    tdxOptions* p = tdxOptions::Get();
    for (const auto& c : cases) {
        const std::string strLine(c.pszLine);
        // The value is the one character after the equals sign, which is the last of the line.
        const wxString strValue(strLine.substr(strLine.size() - 1));
        EXPECT_EQ(p->ReadOption("Other", c.pszKey, "missing", false), strValue) << c.pszLine;
    }
    // A save without a change to these entries, so their lines must come out as they were, the
    // bare blank included.
    ASSERT_TRUE(p->SaveOptionsFiles());
    const std::string strFirst = UserText();
    for (const auto& c : cases)
        EXPECT_NE(strFirst.find(std::string("\n") + c.pszLine + "\n"), std::string::npos)
            << c.pszLine << "\n" << strFirst;

    // The new value holds the key's own end blanks and backslashes as well, so they must also
    // survive inside a value.
    for (const auto& c : cases)
        p->WriteOption("Other", c.pszKey, wxString(c.pszKey) + "|new", false);
    p = Restart();
    for (const auto& c : cases)
        EXPECT_EQ(p->ReadOption("Other", c.pszKey, "missing", false), wxString(c.pszKey) + "|new")
            << c.pszLine;
}

// The private character that stands for a key's end blanks in memory can also stand in a
// file: inside a key it is kept as it is, at a key's end it is one of its end blanks, whether
// the line is kept or written anew.
TEST_F(Options, PrivateCharacterInAKeyKeepsTheName)
{
    // The character is U+E000, the bytes EE 80 80 in UTF-8. The literals are split after the last
    // byte because a following "d" would be taken as a further hexadecimal digit of the escape.
    struct {
        const char* pszLine;
        const char* pszKey;
    } const cases[] = {
        {"Mid\xEE\x80\x80" "dle=1", "Mid\xEE\x80\x80" "dle"},
        {"Both\xEE\x80\x80" "x\\ =2", "Both\xEE\x80\x80" "x "},
        {"Run\\ \xEE\x80\x80=3", "Run  "},
        {"Esc\\\xEE\x80\x80\\ =4", "Esc  "},
        {"Sp \\ =5", "Sp  "},
        {"Bare \xEE\x80\x80=6", "Bare  "},
    };
    std::string strText = "[Settings]\nConfig\\ Version=5\n[Other]\n";
    for (const auto& c : cases)
        strText += std::string(c.pszLine) + "\n";
    WriteFile(g_strConfigFile, strText);

    tdxOptions* p = tdxOptions::Get();
    std::vector<wxString> names;
    p->EnumerateGroup("Other", names, false);
    std::set<wxString> keys;
    for (const auto& c : cases)
        keys.insert(wxString::FromUTF8(c.pszKey));
    EXPECT_EQ(std::set<wxString>(names.begin(), names.end()), keys);
    // Run 0 reads the lines as prepared. Run 1 reads them after a rewrite that kept them, then
    // stores "new". Run 2 reads the lines that were written anew.
    for (int nRun = 0; nRun < 3; ++nRun) {
        for (const auto& c : cases) {
            const std::string strLine(c.pszLine);
            const wxString strValue = nRun < 2 ? wxString(strLine.substr(strLine.size() - 1))
                                               : wxString("new");
            EXPECT_EQ(p->ReadOption("Other", wxString::FromUTF8(c.pszKey), "missing", false),
                      strValue)
                << c.pszLine << " run " << nRun;
            if (nRun == 1)
                p->WriteOption("Other", wxString::FromUTF8(c.pszKey), "new", false);
        }
        p = Restart();
    }
}

TEST_F(Options, StrayNulKeepsTheLinesAfterIt)
{
    const char szText[] = "[Settings]\nConfig\\ Version=5\nShow\\ Line\\ Numbers=fal\0se\n"
                          "TabStopValue=5\n[Other]\nk=v\n";
    // The length is given because a plain C string would end at the zero byte inside the text. The
    // 1 taken off is the literal's own closing zero.
    WriteFile(g_strConfigFile, std::string(szText, sizeof szText - 1));
    tdxOptions* p = tdxOptions::Get();
    // The default here is true, so false can only come from the stored text: without the zero byte
    // "fal" and "se" join to "false".
    EXPECT_FALSE(p->m_bShowLineNumbers);
    EXPECT_EQ(p->m_nTabStopValue, 5);
    tdxOptions::Destroy();
    const std::string strText = UserText();
    EXPECT_NE(strText.find("\nTabStopValue=5\n"), std::string::npos) << strText;
    EXPECT_NE(strText.find("\n[Other]\nk=v\n"), std::string::npos) << strText;
}

// The library ends a line at a carriage return as well as at a line feed; a key that ends
// in a blank must come back whichever ends the lines.
TEST_F(Options, KeyEndBlanksWithAnyLineEnd)
{
    for (const char* pszEnd : {"\n", "\r\n", "\r"}) {
        const std::string strEnd(pszEnd);
        WriteFile(g_strConfigFile, "[Settings]" + strEnd + "Config\\ Version=5" + strEnd +
                                       "[IgnoreOptions]" + strEnd +
                                       "Ignore\\ First\\ specified\\ numbers\\ of\\ lines\\ =3" +
                                       strEnd + "Ignore\\ Last\\ specified\\ numbers\\ of\\ lines\\ =4" +
                                       strEnd);
        tdxOptions* p = tdxOptions::Get();
        EXPECT_EQ(p->m_nIgnoreFirstLines, 3) << strEnd.size();
        EXPECT_EQ(p->m_nIgnoreLastLines, 4) << strEnd.size();
        tdxOptions::Destroy();
        // The rewritten file ends its lines with a line feed, whichever end it was read with.
        EXPECT_NE(UserText().find("\nIgnore\\ Last\\ specified\\ numbers\\ of\\ lines\\ =4\n"),
                  std::string::npos)
            << UserText();
    }
}

TEST_F(Options, SaveKeepsAnEntryChangedBackToItsDefault)
{
    tdxOptions* p = tdxOptions::Get();
    p->m_nTabStopValue = 4;
    p->Save();
    // 2 is the default. The entry must still be written, because the file would otherwise keep the
    // old 4 and bring it back in the next run.
    p->m_nTabStopValue = 2;
    p->Save();
    EXPECT_EQ(p->ReadOption("Settings", "TabStopValue", "missing", false), "2");
    // An entry that is missing stays missing while it holds its default.
    EXPECT_EQ(p->ReadOption("Settings", "ShowTabs", "missing", false), "missing");
}

TEST_F(Options, EntryAccess)
{
    tdxOptions* p = tdxOptions::Get();
    // Reading a missing entry gives the text passed in and must not create the entry or its group;
    // the save that follows would show either.
    EXPECT_EQ(p->ReadOption("Nowhere", "Nothing", "dflt", true), "dflt");
    ASSERT_TRUE(p->SaveOptionsFiles());
    EXPECT_EQ(VolatileText().find("Nowhere"), std::string::npos);

    p->WriteOption("Find/Replace", "Extra", "1", true);
    std::vector<wxString> names{"already"};
    // The current path is moved elsewhere first, to show that listing a group leaves it as it was.
    // The names found are added after those already in the vector.
    p->m_pVolatileConfig->SetPath("/Settings");
    p->EnumerateGroup("Find/Replace", names, true);
    EXPECT_EQ(p->m_pVolatileConfig->GetPath(), "/Settings");
    p->m_pVolatileConfig->SetPath("/");
    EXPECT_EQ(names, (std::vector<wxString>{"already", "Extra"}));

    p->WriteOption("Scratch", "Key ", "v", false);
    std::vector<wxString> scratch;
    p->EnumerateGroup("Scratch", scratch, false);
    EXPECT_EQ(scratch, (std::vector<wxString>{"Key "}));
    EXPECT_TRUE(p->DeleteOption("Scratch", "Key ", false));
    // Deleting the last entry of a group takes the group with it. A second delete finds nothing
    // and says so.
    EXPECT_FALSE(p->m_pConfig->HasGroup("/Scratch"));
    EXPECT_FALSE(p->DeleteOption("Scratch", "Key ", false));
}

TEST_F(Options, FailedRewriteLeavesTheOldFileAndReportsIt)
{
    tdxOptions* p = tdxOptions::Get();
    ASSERT_TRUE(p->SaveOptionsFiles());
    const std::string strOld = UserText();

    // A file size limit makes the write fail part way, as a full disk does.
    p->m_strFindHistory = wxString('x', 4000);
    struct sigaction ignore = {}, old = {};
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with EFBIG instead.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit limitOld;
    getrlimit(RLIMIT_FSIZE, &limitOld);
    rlimit limit = limitOld;
    limit.rlim_cur = strOld.size() + 200;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool bOk = p->SaveOptionsFiles();
    // Limit and signal are put back before any check, because they hold for the whole process,
    // including files written by the test library.
    setrlimit(RLIMIT_FSIZE, &limitOld);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_FALSE(bOk);
    // The file and the system's reason.
    EXPECT_EQ(p->SaveErrors(), std::vector<wxString>{g_strConfigFile + ": " + wxSysErrorMsgStr(EFBIG)});
    // The old text is still whole and no ".tmp" file is left beside it, so a failed rewrite is
    // cleaned up before the call returns.
    EXPECT_EQ(UserText(), strOld);
    for (const auto& entry : fs::directory_iterator(fs::path(g_strConfigFile.ToStdString()).parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    // The next rewrite with room to write succeeds.
    EXPECT_TRUE(p->SaveOptionsFiles());
    EXPECT_TRUE(p->SaveErrors().empty());
    EXPECT_NE(UserText(), strOld);

    // The folder replaced by a regular file: nothing can be written, and each file says so.
    const fs::path folder = fs::path(g_strConfigFile.ToStdString()).parent_path();
    // Removes both files together with their folder. With a regular file in its place, the paths
    // below it fail with ENOTDIR.
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    EXPECT_FALSE(p->SaveOptionsFiles());
    EXPECT_EQ(p->SaveErrors(), (std::vector<wxString>{g_strConfigFile + ": " + wxSysErrorMsgStr(ENOTDIR),
                                                       g_strVolatileConfigFile + ": " + wxSysErrorMsgStr(ENOTDIR)}));
    // The folder is put back so that the Destroy in TearDown finds a place to write.
    fs::remove(folder);
    fs::create_directories(folder);
}

TEST_F(Options, UnreadableFilesGiveDefaults)
{
    // The option files' places are taken by folders: nothing can be read, and nothing is
    // written over them; the start has them to tell.
    fs::create_directories(g_strConfigFile.ToStdString());
    fs::create_directories(g_strVolatileConfigFile.ToStdString());
    tdxOptions* p = tdxOptions::Get();
    EXPECT_TRUE(p->m_bConfigReset);
    EXPECT_EQ(p->m_nTabStopValue, 2);
    // One problem for each file, the user's first and the volatile one second.
    ASSERT_EQ(p->OpenProblems().size(), 2u);
    EXPECT_EQ(p->OpenProblems()[0].m_strPath, g_strConfigFile);
    EXPECT_EQ(p->OpenProblems()[1].m_strPath, g_strVolatileConfigFile);
    EXPECT_EQ(p->OpenProblems()[0].m_strWhy, "it is not a regular file");
    // Nothing was copied aside, so no backup is named.
    EXPECT_EQ(p->OpenProblems()[0].m_strBackup, "");
    // Reports success although nothing is written: files that could not be read at the start are
    // left alone and do not count as errors.
    EXPECT_TRUE(p->SaveOptionsFiles());
    EXPECT_TRUE(fs::is_directory(g_strConfigFile.ToStdString()));
    EXPECT_TRUE(fs::is_directory(g_strVolatileConfigFile.ToStdString()));
    fs::remove_all(g_strConfigFile.ToStdString());
    fs::remove_all(g_strVolatileConfigFile.ToStdString());
}

TEST_F(Options, ValuesAtUse)
{
    tdxOptions* p = tdxOptions::Get();
    // A tab stop below 1 becomes 2, and a line count below 0 becomes 0. The stored 0 shows the
    // difference: it is a usable count but not a usable tab stop.
    struct {
        int nStored, nTab, nCount;
    } cases[] = {{-3, 2, 0}, {0, 2, 0}, {1, 1, 1}, {8, 8, 8}};
    for (const auto& c : cases) {
        p->m_nTabStopValue = p->m_nIgnoreFirstLines = p->m_nIgnoreLastLines = c.nStored;
        EXPECT_EQ(p->UsableTabStopValue(), c.nTab) << c.nStored;
        EXPECT_EQ(p->UsableIgnoreFirstLines(), c.nCount) << c.nStored;
        EXPECT_EQ(p->UsableIgnoreLastLines(), c.nCount) << c.nStored;
    }

    // A width of 0 replaces the whole size: the height becomes 700 although 500 alone would do,
    // while the position 10, 20 stays. A position of -1, -1 is kept as well.
    p->m_rcState = {10, 20, 0, 500};
    EXPECT_EQ(p->UsableWindowState(), (stWindowState{10, 20, 900, 700}));
    p->m_rcState = {-1, -1, 300, 200};
    EXPECT_EQ(p->UsableWindowState(), (stWindowState{-1, -1, 300, 200}));

    // Letter is 216 x 279 mm; the 1 mm defaults leave the paper code to decide.
    EXPECT_FALSE(p->HasUsablePageSize(216, 279));
    p->m_nPageWidth = 216;
    p->m_nPageHeight = 279;
    EXPECT_TRUE(p->HasUsablePageSize(216, 279));
}

TEST(OptionValues, ColourPairsFallBackPairByPair)
{
    const wxString strDefault = "#FFFFFF,#000000|#DDEBFF,#FF0000|#FFFFAA,#FF0000";
    // Pairs are split at "|" and colours at ",", with blanks around them dropped. "garbage" gives
    // way to the second default pair. "#12345G" is no colour, so the third pair is replaced whole,
    // its good half included. The fourth pair has no default to match and is left out.
    const std::vector<stColourPair> pairs =
        tdxOptions::ColourPairs("#112233 , #445566|garbage|#12345G,#000000|#AABBCC,#DDEEFF",
                                strDefault);
    ASSERT_EQ(pairs.size(), 3u); // as many as the default holds
    EXPECT_EQ(pairs[0].m_strBackground, "#112233");
    EXPECT_EQ(pairs[0].m_strForeground, "#445566");
    EXPECT_EQ(pairs[1].m_strBackground, "#DDEBFF");
    EXPECT_EQ(pairs[2].m_strForeground, "#FF0000");

    const std::vector<stColourPair> textDefaults =
        tdxOptions::ColourPairs("", g_pszDefaultTextCustomColors);
    ASSERT_EQ(textDefaults.size(), 14u);
    // The default text has a blank after its comma, which must not end up in the second colour.
    EXPECT_EQ(textDefaults[3].m_strBackground, "#FFFFFF"); // "#FFFFFF, #000000"
    EXPECT_EQ(textDefaults[3].m_strForeground, "#000000");
    EXPECT_EQ(tdxOptions::ColourPairs("", g_pszDefaultFolderCustomColors).size(), 10u);
}

TEST(OptionValues, FontWeightCodes)
{
    struct {
        int nCode, nWeight;
    } cases[] = {{90, 400}, {91, 300}, {92, 700}};
    for (const auto& c : cases) {
        EXPECT_EQ(tdxOptions::FontWeightFromCode(c.nCode), c.nWeight);
        EXPECT_EQ(tdxOptions::FontWeightToCode(c.nWeight), c.nCode);
    }
    // An unknown code gives the normal weight of 400. In the other direction a weight without a
    // code of its own gets one of the three: 900 gives 92, 100 gives 91 and 500 gives 90.
    EXPECT_EQ(tdxOptions::FontWeightFromCode(0), 400);
    EXPECT_EQ(tdxOptions::FontWeightToCode(900), 92);
    EXPECT_EQ(tdxOptions::FontWeightToCode(100), 91);
    EXPECT_EQ(tdxOptions::FontWeightToCode(500), 90);
}

TEST_F(Options, FirstStartFileTypes)
{
    tdxOptions* p = tdxOptions::Get();
    // SetUp ran InitConfigPaths over an empty home, so the folder was created then.
    EXPECT_TRUE(g_bConfigFolderCreated);
    p->ApplyFirstStartFileTypes();
    ASSERT_EQ(p->m_slTextFileExtensions.size(), 14u);
    // An entry is a pattern and a description joined by "|". The description may be empty, but the
    // separator stays.
    EXPECT_EQ(p->m_slTextFileExtensions[8], "*.m4|");
    ASSERT_EQ(p->m_slBinaryFileExtensions.size(), 7u);
    EXPECT_EQ(p->m_slBinaryFileExtensions[0], "*.dll|Dynamic link library");
    p = Restart();
    EXPECT_EQ(p->m_slTextFileExtensions[13], "*.py|Python file");
    // The folder exists by now, so the second call clears the flag and the run no longer counts as
    // a first start.
    InitConfigPaths("", "");
    EXPECT_FALSE(g_bConfigFolderCreated);
}

} // namespace

// A hand-edited file with an entry without a name or a section named twice must load
// without the library's assertions (the test main fails on any) and keep every value.
TEST_F(Options, HandEditedOddLinesKeepTheValues)
{
    // Names the library reads as empty, and headers that name the Settings section again:
    // in another case, with "." or ".." parts, with extra separators.
    const char* const orphans[] = {"=orphan", "\f=orphan", " \v =orphan", "\\\t=orphan"};
    // All six are read as the Settings section: letter case is ignored, "." stays where it is,
    // ".." goes up one level, so Other/../Settings ends at Settings, and extra separators or a
    // leading form feed do not count.
    const char* const repeats[] = {"[Settings]", "[settings]", "[Settings/.]",
                                   "[Other/../Settings]", "[/SETTINGS/]", "\f[Settings]"};
    for (const char* pszOrphan : orphans)
        for (const char* pszRepeat : repeats) {
            SCOPED_TRACE(std::string(pszOrphan) + " " + pszRepeat);
            // One value stands in the first Settings section and one in the repeated section, so
            // dropping either section loses a value. The unknown section between them must survive
            // too.
            WriteFile(g_strConfigFile, std::string("[Settings]\nConfig\\ Version=5\n") + pszOrphan +
                                           "\nTabStopValue=5\n[Other]\nk=v\n" + pszRepeat +
                                           "\nShow\\ Line\\ Numbers=false\n");
            tdxOptions* p = tdxOptions::Get();
            EXPECT_EQ(p->m_nTabStopValue, 5);
            EXPECT_FALSE(p->m_bShowLineNumbers);
            tdxOptions::Destroy();
            const std::string strText = UserText();
            // The entry without a name is dropped by the rewrite that Destroy makes.
            EXPECT_EQ(strText.find("orphan"), std::string::npos) << strText;
            // The first and last find agree only if one Settings header is left, so the two
            // sections have been joined.
            EXPECT_EQ(strText.find("Settings]"), strText.rfind("Settings]")) << strText;
            // Reads the rewritten file, to show that joining the sections kept both values on disk
            // and not only in memory.
            p = tdxOptions::Get();
            EXPECT_EQ(p->m_nTabStopValue, 5);
            EXPECT_FALSE(p->m_bShowLineNumbers);
            tdxOptions::Destroy();
            EXPECT_NE(UserText().find("\n[Other]\nk=v\n"), std::string::npos) << UserText();
        }
}
