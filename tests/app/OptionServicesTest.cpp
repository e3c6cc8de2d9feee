// Services that read and write the options: histories, colours, the text font, file types.
#include "app/tdxColours.h"
#include "app/tdxFileTypes.h"
#include "app/tdxHistories.h"

#include "options/tdxFolders.h"
#include "options/tdxOptions.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <wx/settings.h>

#include <gtest/gtest.h>

#include <vector>

using namespace tdxapp;

namespace {

// A fresh options object whose files live in a private home folder.
class OptionServices : public ::testing::Test {
protected:
    // HOME and TMPDIR point into the private folder before the body runs, so the configuration
    // paths and the options object are set up with them in place.
    OptionServices() : m_home("HOME", m_dir.path().c_str()), m_tmp("TMPDIR", m_dir.path().c_str())
    {
        InitConfigPaths("", "");
        m_options = tdxOptions::Get();
    }
    // The body runs before the members are destroyed, so the options object goes while its folder
    // and the changed environment still exist.
    ~OptionServices() override { tdxOptions::Destroy(); }

    // Saves, drops the object and loads it again from the files.
    tdxOptions& Reload()
    {
        // References and pointers to the old object are dead after this; a test must go on with
        // the returned one or with m_options.
        tdxOptions::Destroy();
        m_options = tdxOptions::Get();
        return *m_options;
    }

    // Copies the entries from head to tail, so a test can compare both content and order with a
    // plain vector.
    static std::vector<wxString> Items(const tdxPathList& list)
    {
        std::vector<wxString> out;
        for (auto* n = list.m_pHead; n; n = n->m_pNext)
            out.push_back(n->m_data);
        return out;
    }
    // Replaces what the list held; the first path given becomes the head, which in a history is
    // the most recent entry.
    static void Fill(tdxPathList& list, std::initializer_list<const wchar_t*> paths)
    {
        list.RemoveAll();
        for (const wchar_t* p : paths)
            list.AddTail(p);
    }

    // The order of these members matters: m_dir comes first because the two variables below take
    // its path, and it is destroyed last.
    tdxtest::TempDir m_dir;
    tdxtest::ScopedEnv m_home;
    tdxtest::ScopedEnv m_tmp;
    tdxOptions* m_options = nullptr;
};

// Stands in for the page that FillHistoryCombo asks about the session and the compare mode. The
// test sets the answers through the fields and reads from inserted which paths went to the box, in
// the order of the calls. The box pointer is ignored, so it need not point to a real control.
struct FakeHistoryPage : tdxHistoryPage {
    bool session = true;
    int mode = 3;
    std::vector<wxString> inserted;
    bool HasSessionRecord() const override { return session; }
    int GetCompareMode() const override { return mode; }
    void InsertAddressPath(wxComboBox*, int pane, const wxString& path) override
    {
        EXPECT_EQ(1, pane);
        inserted.push_back(path);
    }
};

} // namespace

TEST_F(OptionServices, AddMovesPathsToTheFrontAndStoresTheBoxList)
{
    tdxHistories h;
    Fill(*h.GetHistory(1), {L"Q", L"P", L"R"});
    tdxPathList box(10);
    Fill(box, {L"P"});
    tdxPathList* boxPtr = &box;
    h.AddToHistory(1, false, boxPtr, false, L"", L"", *m_options);
    // P was already in the history, so it moves from second place to the front instead of
    // appearing twice.
    EXPECT_EQ((std::vector<wxString>{L"P", L"Q", L"R"}), Items(*h.GetHistory(1)));
    // The store takes the box's list and not the merged history: one path, although the history
    // now holds three.
    EXPECT_EQ(1, m_options->m_nHistoryFile1PathsCount);
    ASSERT_EQ(1u, m_options->m_slHistory1.size());

    // Case matters for duplicates; the folder flag stores the folder list of the pane. The
    // box's list is newest first, and so is the history after it; the store is oldest first.
    Fill(box, {L"p", L"X"});
    h.AddToHistory(2, true, boxPtr, false, L"", L"", *m_options);
    EXPECT_EQ((std::vector<wxString>{L"p", L"X"}), Items(*h.GetHistory(2)));
    EXPECT_EQ(2, m_options->m_nHistoryDir2PathsCount);
    EXPECT_EQ((std::vector<wxString>{L"X", L"p"}),
              std::vector<wxString>(m_options->m_slHistory2_dir.begin(), m_options->m_slHistory2_dir.end()));
    // Storing the folder list of pane 2 must leave the file list of pane 1 alone.
    EXPECT_EQ(1, m_options->m_nHistoryFile1PathsCount);

    // The filter takes only the entries equal to a given path, ignoring case.
    Fill(box, {L"a", L"B", L"c"});
    h.AddToHistory(1, false, boxPtr, true, L"b", L"", *m_options);
    // The entry keeps the spelling of the box, B, and not that of the filter, b.
    EXPECT_EQ(L"B", Items(*h.GetHistory(1)).front());
    // The store now holds the filtered entry alone; a and c were dropped, and so was the P stored
    // earlier.
    ASSERT_EQ(1u, m_options->m_slHistory1.size());
    EXPECT_EQ(L"B", m_options->m_slHistory1[0]);

    // Pane 3 and a missing box list do nothing.
    h.AddToHistory(3, false, boxPtr, false, L"", L"", *m_options);
    tdxPathList* none = nullptr;
    h.AddToHistory(1, false, none, false, L"", L"", *m_options);
    EXPECT_EQ(1, m_options->m_nHistoryFile1PathsCount);
    EXPECT_EQ(nullptr, h.GetHistory(3));
}

TEST_F(OptionServices, RemoveAndFill)
{
    tdxHistories h;
    Fill(*h.GetHistory(1), {L"new", L"mid", L"old"});
    // The flag differs between these calls, but the history is the same one. The empty path and
    // pane 3 must change nothing, so mid is the one entry that goes.
    h.RemoveFromHistory(1, true, L"mid");
    h.RemoveFromHistory(1, false, L"");
    h.RemoveFromHistory(3, false, L"new");
    EXPECT_EQ((std::vector<wxString>{L"new", L"old"}), Items(*h.GetHistory(1)));

    FakeHistoryPage page;
    tdxPathList target(10);
    Fill(target, {L"stale"});
    // Without a box the target list itself is filled. Its old content is replaced, and the order
    // is the reverse of the history's.
    h.FillHistoryCombo(1, false, &target, false, nullptr, &page);
    EXPECT_EQ((std::vector<wxString>{L"old", L"new"}), Items(target)); // oldest first

    // With a box, a text compare's file paths go into the box, each on top, from the oldest
    // on: the most recent ends first.
    auto* box = reinterpret_cast<wxComboBox*>(&page); // never dereferenced by the fake
    h.FillHistoryCombo(1, false, &target, true, box, &page);
    EXPECT_EQ((std::vector<wxString>{L"old", L"new"}), page.inserted);
    // The target is emptied even though the paths went to the box, so no caller sees them twice.
    EXPECT_TRUE(Items(target).empty());
    // Another compare mode: the same call must now insert nothing into the box.
    page.mode = 5;
    page.inserted.clear();
    h.FillHistoryCombo(1, false, &target, true, box, &page);
    EXPECT_TRUE(page.inserted.empty());

    // Without a session record the call leaves the target as it was, instead of clearing it first.
    page.session = false;
    Fill(target, {L"kept"});
    h.FillHistoryCombo(1, false, &target, false, nullptr, &page);
    EXPECT_EQ(1, target.GetCount());
}

TEST_F(OptionServices, HistoryRoundTripKeepsTheNewest50)
{
    tdxHistories h;
    tdxPathList& pane1 = *h.GetHistory(1);
    // 51 paths are one more than the store keeps. /f0 is the oldest and is dropped, so the stored
    // list runs from /f1 at index 0 to /f50 at index 49.
    for (int i = 0; i < 51; ++i)
        pane1.AddHead(wxString::Format(L"/f%d", i)); // /f50 is the most recent
    h.GetHistory(2)->AddHead(L"/only");
    ASSERT_TRUE(h.SaveHistory(*m_options));

    // Reading the lists back through a new object shows that they reached the files and were not
    // just kept in memory.
    tdxOptions& reloaded = Reload();
    EXPECT_EQ(50, reloaded.m_nHistoryFile1PathsCount);
    ASSERT_EQ(50u, reloaded.m_slHistory1.size());
    EXPECT_EQ(L"/f1", reloaded.m_slHistory1[0]); // the oldest entry went
    EXPECT_EQ(L"/f50", reloaded.m_slHistory1[49]);

    tdxHistories loaded;
    loaded.LoadHistory(reloaded);
    const auto items = Items(*loaded.GetHistory(1));
    ASSERT_EQ(50u, items.size());
    // Loading turns the order round again: the store is oldest first, the history newest first.
    EXPECT_EQ(L"/f50", items.front());
    EXPECT_EQ(L"/f1", items.back());
    EXPECT_EQ((std::vector<wxString>{L"/only"}), Items(*loaded.GetHistory(2)));

    // Saving what was loaded stores the same list in the same order.
    const wxArrayString before = reloaded.m_slHistory1;
    loaded.SaveHistory(reloaded);
    EXPECT_EQ(before, reloaded.m_slHistory1);
}

TEST_F(OptionServices, LoadHonoursCountAndNames)
{
    m_options->m_slHistory1 = wxSplit(L"a|b|c", '|');
    tdxPathList list(10);
    // The count takes entries from the start of the store, and each goes to the front of the list:
    // 2 of a, b, c gives b, a. A count above the size, such as 9, takes all three, while 0 and -1
    // take none and still clear the previous round's list.
    const struct {
        int count;
        std::vector<wxString> items;
    } cases[] = {{2, {L"b", L"a"}}, {9, {L"c", L"b", L"a"}}, {0, {}}, {-1, {}}};
    for (const auto& c : cases) {
        m_options->m_nHistoryFile1PathsCount = c.count;
        tdxHistories::LoadHistoryList(false, &list, L"m_slHistory1", *m_options);
        EXPECT_EQ(c.items, Items(list)) << c.count;
    }
    m_options->m_slHistory3_dir = wxSplit(L"d", '|');
    m_options->m_nHistoryDir3PathsCount = 1;
    // The folder flag turns the same base name into the _dir list, with its own count.
    tdxHistories::LoadHistoryList(true, &list, L"m_slHistory3", *m_options);
    EXPECT_EQ((std::vector<wxString>{L"d"}), Items(list));
    // A name that matches no stored list empties the target, so old entries cannot be mistaken for
    // loaded ones.
    tdxHistories::LoadHistoryList(false, &list, L"m_slHistory9", *m_options);
    EXPECT_TRUE(Items(list).empty());
    Fill(list, {L"x"});
    // Saving under an unknown name must not spill into another list; the three entries of pane 1
    // stay.
    tdxHistories::SaveHistoryList(false, &list, L"unknown", *m_options);
    EXPECT_EQ(3u, m_options->m_slHistory1.size());
}

TEST_F(OptionServices, FileTypesOnlyOnTheFirstRun)
{
    // This entry stands for a list the user has edited. It must survive a normal start, while the
    // first run replaces it with the defaults.
    m_options->m_slTextFileExtensions = wxSplit(L"*.mine|Mine", '\n');
    InitFileTypes(false, *m_options);
    EXPECT_EQ(1u, m_options->m_slTextFileExtensions.size());

    InitFileTypes(true, *m_options);
    const wxArrayString& text = m_options->m_slTextFileExtensions;
    ASSERT_EQ(14u, text.size());
    EXPECT_EQ(L"*.doc|WORD File", text[0]);
    // A type without a description keeps its separator, so the entry still splits into two parts.
    EXPECT_EQ(L"*.m4|", text[8]);
    EXPECT_EQ(L"*.py|Python file", text[13]);
    const wxArrayString& binary = m_options->m_slBinaryFileExtensions;
    ASSERT_EQ(7u, binary.size());
    EXPECT_EQ(L"*.dll|Dynamic link library", binary[0]);
    EXPECT_EQ(L"*.png|PNG picture format file", binary[6]);
}

namespace {

// An unset colour gets a word of its own, so the tables can expect it like any other value.
wxString Hex(const wxColour& c)
{
    return c.IsOk() ? c.GetAsString(wxC2S_HTML_SYNTAX) : wxString(L"invalid");
}

} // namespace

TEST_F(OptionServices, ColourTableFromSettings)
{
    TDX_NEED_DISPLAY();
    // The button face depends on the theme, so it is asked of the system instead of being written
    // as a number.
    const wxString face = Hex(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // The option holds four pairs split by bars. In the second case the first pair fills entry 2
    // and then 1, the next fills 3 and 4, the third puts #778899 in entry 14, and the last fills 5
    // and 6. A bad half spoils its whole pair: red,#000000 leaves entry 4 at #FF0000, not #000000.
    const struct {
        const wchar_t* option;
        // entries 1 to 6 and 14
        const wchar_t* expected[7];
    } cases[] = {
        {g_pszDefaultTextCustomColorsMevo,
         {L"#000000", L"#FFFFFF", L"#DDEBFF", L"#FF0000", L"#FFEFC6", L"#840042", L"#FFFFAA"}},
        {L"#FFFFFF, #000000|#112233,#445566|#778899,#000000|#AABBCC,#DDEEFF",
         {L"#000000", L"#FFFFFF", L"#112233", L"#445566", L"#AABBCC", L"#DDEEFF", L"#778899"}},
        // Two pairs only, and pairs that do not parse: each takes its default pair.
        {L"#010203,#040506|red,#000000",
         {L"#040506", L"#010203", L"#DDEBFF", L"#FF0000", L"#FFEFC6", L"#840042", L"#FFFFAA"}},
        {L"#12345,#000000|#DDEBFF#FF0000|#GGGGGG,#000000|",
         {L"#000000", L"#FFFFFF", L"#DDEBFF", L"#FF0000", L"#FFEFC6", L"#840042", L"#FFFFAA"}},
    };
    for (const auto& c : cases) {
        tdxColourTable table;
        // The defaults must come first, since loading the settings does not set every entry.
        InitDefaultColours(table);
        m_options->m_strTextCustomColorsMevo = c.option;
        LoadColourSettings(table, *m_options);
        const std::size_t index[7] = {1, 2, 3, 4, 5, 6, 14};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(c.expected[i], Hex(table[index[i]])) << c.option << " entry " << index[i];
        // The entries from here on do not depend on the option, so the same values hold for each
        // case.
        EXPECT_EQ(L"#CEEAD1", Hex(table[0]));
        EXPECT_EQ(face, Hex(table[16]));
        EXPECT_EQ(face, Hex(table[18]));
        EXPECT_EQ(L"#54D6F1", Hex(table[21]));
        EXPECT_EQ(L"#F7BFF1", Hex(table[22]));
        EXPECT_EQ(L"invalid", Hex(table[15])); // only the empty option sets it
        EXPECT_EQ(L"#0000FF", Hex(table[8]));
        EXPECT_EQ(L"invalid", Hex(table[17]));

        // Loading again gives the same table.
        tdxColourTable again;
        InitDefaultColours(again);
        LoadColourSettings(again, *m_options);
        // The second load works on a table that is already filled, so a value left over from the
        // first would show up in the comparison of all entries.
        LoadColourSettings(again, *m_options);
        for (std::size_t i = 0; i < tdxColourTable::kCount; ++i)
            EXPECT_EQ(Hex(table[i]), Hex(again[i])) << i;
    }
}

TEST_F(OptionServices, EmptyColourOptionTakesSystemColours)
{
    TDX_NEED_DISPLAY();
    tdxColourTable table;
    InitDefaultColours(table);
    // These two checks record the state before loading: entry 4 has a default, while entry 14 has
    // none until the settings are loaded.
    EXPECT_EQ(L"#FF0000", Hex(table[4]));
    EXPECT_EQ(L"invalid", Hex(table[14]));
    // An empty option is not the same as one whose pairs fail to parse: the window colours come
    // from the system here, and entry 15 is set as well.
    LoadColourSettings(table, wxString());
    EXPECT_EQ(Hex(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)), Hex(table[1]));
    EXPECT_EQ(Hex(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)), Hex(table[2]));
    EXPECT_EQ(Hex(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)), Hex(table[15]));
    EXPECT_EQ(L"#FFFFAA", Hex(table[14]));
    EXPECT_EQ(L"#FF0000", Hex(table[4])); // unchanged
}

TEST_F(OptionServices, TextFontFromOptions)
{
    TDX_NEED_DISPLAY();
    // The face is not checked afterwards, so the test does not depend on this font being
    // installed.
    m_options->m_strTextFontFace = L"DejaVu Sans Mono";
    // The options hold plain numbers that MakeTextFont must translate: 92 has to come out as
    // wxFONTWEIGHT_BOLD and 93 as wxFONTSTYLE_ITALIC.
    m_options->m_nTextFontWeight = 92;
    m_options->m_nTextFontStyle = 93;
    m_options->m_nTextFontFamily = 76;
    m_options->m_nTextFontPointSize = 12;
    wxFont font = MakeTextFont(*m_options);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(12, font.GetPointSize());
    EXPECT_EQ(wxFONTWEIGHT_BOLD, font.GetWeight());
    EXPECT_EQ(wxFONTSTYLE_ITALIC, font.GetStyle());

    // The stored defaults: normal weight and style.
    font = MakeTextFont(stTextFontOptions());
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(10, font.GetPointSize());
    EXPECT_EQ(wxFONTWEIGHT_NORMAL, font.GetWeight());

    // Sizes beyond those Font Setup offers (7 to 16) are taken as the nearest one; a family
    // the library does not have is its default.
    struct {
        // Both edges are tested from each side: 6 becomes 7 and 17 becomes 16, while 7 and 16 stay
        // as they are.
        int stored, used;
    } const sizes[] = {{-3, 7}, {0, 7}, {6, 7}, {7, 7}, {16, 16}, {17, 16}, {500, 16}};
    for (const auto& size : sizes) {
        // Each round starts from fresh defaults, so nothing but the size and the unknown family
        // differs from a normal font.
        stTextFontOptions odd;
        odd.m_nPointSize = size.stored;
        odd.m_nFamily = 12;
        font = MakeTextFont(odd);
        ASSERT_TRUE(font.IsOk());
        EXPECT_EQ(font.GetPointSize(), size.used) << size.stored;
    }
}
