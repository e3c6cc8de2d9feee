// The menus that follow the active page: the Merge menu's forms, its guard, and the
// Window, File and Options menus, on the real main window built from the default layout.
#include "MainWindowFixture.h"

#include "app/tdxUiHooks.h"
#include "commands/tdxCommandIcons.h"
#include "document/tdSessionDetails.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxTextCompareFrm.h"
#include "support/Program.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>

namespace {

class MenusTest : public MainWindowTest {
protected:
    wxMenuBar* Bar() { return m_main->GetMenuBar(); }
    int MenuIndex(const char* title) { return Bar()->FindMenu(wxString::FromUTF8(title)); }
    wxMenu* Menu(const char* title)
    {
        const int i = MenuIndex(title);
        return i == wxNOT_FOUND ? nullptr : Bar()->GetMenu(static_cast<size_t>(i));
    }
    wxMenu* Submenu(wxMenu* menu, const char* label)
    {
        const int id = menu->FindItem(wxString::FromUTF8(label));
        wxMenuItem* item = id == wxNOT_FOUND ? nullptr : Bar()->FindItem(id);
        return item ? item->GetSubMenu() : nullptr;
    }
    // One line per entry: its id (submenus by label) and its label without mnemonics.
    static std::vector<std::string> Entries(wxMenu* menu)
    {
        std::vector<std::string> lines;
        if (!menu)
            return lines;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                lines.push_back("-");
            else if (item->GetSubMenu())
                lines.push_back(item->GetItemLabelText().utf8_string());
            else
                lines.push_back(std::to_string(item->GetId()) + " " + item->GetItemLabelText().utf8_string());
        }
        return lines;
    }
    std::vector<int> Ids(wxMenu* menu)
    {
        std::vector<int> ids;
        for (wxMenuItem* item : menu->GetMenuItems())
            ids.push_back(item->IsSeparator() ? 0 : item->GetId());
        return ids;
    }
    // The page's session in another compare mode, as the dormant session kinds would be.
    void SetMode(int mode)
    {
        m_main->GetActiveComparePage()->GetSessionRecord()->m_nCompareMode = mode;
    }
};

const std::vector<std::string> kTwoWayMerge = {
    "30110 Line Mode Merge", "30111 Merge First To Second", "30112 Merge Second To First", "Advanced Merge",
    "Accept All", "-", "30123 Undo", "30124 Undo All Changes", "-",
    "30125 Prompt Replacement of Newer File", "30126 Prompt on Merge", "30127 Refresh After Merge"};
const std::vector<std::string> kTwoWayAdvanced = {
    "30115 Merge First To Second (Before The Block)", "30116 Merge First To Second (After The Block)",
    "30117 Merge Second To First (Before The Block)", "30118 Merge Second To First (After The Block)"};
const std::vector<std::string> kTextAccept = {"30128 Accept from Left Frame", "30129 Accept from Right Frame"};

} // namespace

TEST_F(MenusTest, ATwoWayTextPageShowsTheTwoWayMergeMenuAndASecondUpdateChangesNothing)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_EQ(MenuIndex("&Merge"), 5);
    wxMenu* merge = Menu("&Merge");
    std::vector<std::string> entries = Entries(merge);
    // Labels of the undo and prompt entries come from the command table; compare the shape.
    ASSERT_EQ(entries.size(), kTwoWayMerge.size());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(entries[i], kTwoWayMerge[i]);
    EXPECT_EQ(Entries(Submenu(merge, "Advanced Merge")), kTwoWayAdvanced);
    EXPECT_EQ(Entries(Submenu(merge, "Accept All")), kTextAccept);
    EXPECT_TRUE(Bar()->FindItem(merge->FindItem(wxS("Advanced Merge")))->IsEnabled());
    for (int id : {30113, 30114, 30242, 30243, 30244, 30245, 30246, 30247, 30248, 30249})
        EXPECT_EQ(Bar()->FindItem(id), nullptr) << id;
    // The shortcut of the command table stays behind the label.
    EXPECT_EQ(Bar()->FindItem(30111)->GetItemLabel(), wxS("Merge First To Second\tAlt+Right"));

    std::vector<wxMenuItem*> items;
    for (wxMenuItem* item : merge->GetMenuItems())
        items.push_back(item);
    m_main->UpdateMergeMenu();
    EXPECT_EQ(Entries(merge), entries);
    EXPECT_EQ(Entries(Submenu(merge, "Accept All")), kTextAccept);
    size_t i = 0;
    for (wxMenuItem* item : merge->GetMenuItems())
        EXPECT_EQ(item, items[i++]);
}

TEST_F(MenusTest, RelabellingKeepsOnlyTheShortcutsOfTheMainMergeEntries)
{
    TDX_NEED(MakeMainWindow(), "a display");
    struct stCase {
        int m_nId;
        const char* m_pBefore;
        const char* m_pAfter;
    };
    const stCase cases[] = {
        {30111, "My own label\tAlt+Right", "Merge First To Second\tAlt+Right"},
        {30111, "My own label", "Merge First To Second"},
        {30112, "x\tCtrl+A\tShift+B  ", "Merge Second To First\tShift+B"},
        {30112, "x\t  ", "Merge Second To First"},
        {30115, "Before\tCtrl+1", "Merge First To Second (Before The Block)"},
        {30129, "Right\tCtrl+R", "Accept from Right Frame\tCtrl+R"},
    };
    for (const stCase& c : cases) {
        wxMenuItem* item = Bar()->FindItem(c.m_nId);
        ASSERT_NE(item, nullptr);
        item->SetItemLabel(wxString::FromUTF8(c.m_pBefore));
        m_main->UpdateMergeMenu();
        EXPECT_EQ(Bar()->FindItem(c.m_nId)->GetItemLabel(), wxString::FromUTF8(c.m_pAfter)) << c.m_pBefore;
    }
}

TEST_F(MenusTest, TheMergeMenuLeavesWithTheLastPageAndReturnsAtItsLayoutPlace)
{
    TDX_NEED(MakeMainWindow(), "a display");
    EXPECT_EQ(m_main->GetMenuLayoutPosition(wxS("Merge")), 5);
    EXPECT_EQ(m_main->GetMenuLayoutPosition(wxS("NoSuchMenu")), -1);
    ASSERT_TRUE(m_main->CloseComparePage(m_main->GetActiveComparePage()));
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return MenuIndex("&Merge") == wxNOT_FOUND; }));
    EXPECT_NE(m_main->GetDetachedMergeMenu(), nullptr);
    // Without a page the reshaping keeps the menu out, and the Window menu as it was.
    m_main->UpdateMergeMenu();
    EXPECT_EQ(MenuIndex("&Merge"), wxNOT_FOUND);

    m_main->NewTextSession();
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return MenuIndex("&Merge") == 5; }));
    EXPECT_EQ(m_main->GetDetachedMergeMenu(), nullptr);
    EXPECT_EQ(Entries(Submenu(Menu("&Merge"), "Accept All")), kTextAccept);
}

TEST_F(MenusTest, FolderFormsAndTheWayBackRecreateTheEntriesInOrder)
{
    TDX_NEED(MakeMainWindow(), "a display");
    wxMenu* merge = Menu("&Merge");
    ASSERT_NE(merge, nullptr);
    SetMode(1);
    m_main->UpdateMergeMenu();
    EXPECT_FALSE(Bar()->FindItem(merge->FindItem(wxS("Advanced Merge")))->IsEnabled());
    EXPECT_EQ(Entries(Submenu(merge, "Accept All")),
              (std::vector<std::string>{"30244 Accept from First To Second", "30246 Accept from Second To First"}));

    SetMode(2);
    m_main->UpdateMergeMenu();
    const std::vector<int> ids = Ids(merge);
    ASSERT_GE(ids.size(), 8u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 7),
              (std::vector<int>{30110, 30111, 30112, 30113, 30114, 30242, 30243}));
    EXPECT_EQ(Ids(Submenu(merge, "Accept All")), (std::vector<int>{30244, 30245, 30246, 30247, 30248, 30249}));
    EXPECT_EQ(Bar()->FindItem(30113)->GetItemLabelText(), wxS("Merge Second To Third"));

    // Back to text and to the three-way folder form: the same order every time.
    SetMode(3);
    m_main->UpdateMergeMenu();
    EXPECT_EQ(Entries(Submenu(merge, "Accept All")), kTextAccept);
    EXPECT_EQ(Bar()->FindItem(30113), nullptr);
    SetMode(2);
    m_main->UpdateMergeMenu();
    const std::vector<int> again = Ids(merge);
    EXPECT_EQ(std::vector<int>(again.begin(), again.begin() + 7),
              (std::vector<int>{30110, 30111, 30112, 30113, 30114, 30242, 30243}));
    EXPECT_EQ(Ids(Submenu(merge, "Accept All")), (std::vector<int>{30244, 30245, 30246, 30247, 30248, 30249}));
    SetMode(3);
    m_main->UpdateMergeMenu();
    EXPECT_EQ(Entries(merge).size(), kTwoWayMerge.size());
}

TEST_F(MenusTest, ArchiveKindsAreCaseSensitiveSubstringsOfTheFileName)
{
    struct stCase {
        const char* m_pPath;
        const char* m_pKind;
    };
    const stCase cases[] = {
        {"/d/a.tar.gz", "tar.gz"}, {"/d/a.gz", "gz"},       {"/d/a.tar", "tar"},      {"/d/a.tgz", "tgz"},
        {"/d/a.zip", "zip"},       {"a.bz2", "bz2"},        {"a.tar.bz2", "tar.bz2"}, {"/d/a.GZ", ""},
        {"/d/a.tbz", ""},          {"/d/a.tar.gz.bak", "tar.gz"},                     {"/d/a.gz.txt", ""},
        {"/x.gz/file.txt", ""},    {"/d/a.zip.tar", "tar"}, {"/d/plain", ""},
    };
    for (const stCase& c : cases) {
        wxString kind;
        IsTarArchiveName(wxString::FromUTF8(c.m_pPath), &kind);
        EXPECT_EQ(kind, wxString::FromUTF8(c.m_pKind)) << c.m_pPath;
    }
    wxString kept = wxS("kept");
    IsTarArchiveName(wxS("/d/a.gz.txt"), &kept);
    EXPECT_EQ(kept, wxS("kept"));
}

TEST_F(MenusTest, TheMergeGuardRefusesCompressedTargetsOfFolderPages)
{
    TDX_NEED(MakeMainWindow(), "a display");
    std::vector<wxString> messages;
    m_main->SetMessageSink([&](const wxString& text, const wxString&) { messages.push_back(text); });
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    tdSessionDetails* session = page->GetSessionRecord();
    EXPECT_TRUE(m_main->CheckMergeTarget(page, 2)); // a text page: no guard

    SetMode(1);
    EXPECT_FALSE(m_main->CheckMergeTarget(page, 2)); // not loaded: no message
    EXPECT_TRUE(messages.empty());
    struct stCase {
        const wchar_t* m_pPath;
        bool m_bPasses;
    };
    const stCase cases[] = {{L"/d/t.gz", false},    {L"/d/t.bz2", false},  {L"/d/t.tar.bz2", false},
                            {L"/d/t.tar.gz", true}, {L"/d/t.tar", true},   {L"/d/t.tgz", true},
                            {L"/d/t.zip", true},    {L"/d/t.gz/", false},  {L"/d/folder", true}};
    session->m_aFilePresent[1] = 1;
    for (const stCase& c : cases) {
        messages.clear();
        std::wcsncpy(session->m_aPath[1], c.m_pPath, TDX_PATH_CHARS - 1);
        EXPECT_EQ(m_main->CheckMergeTarget(page, 2), c.m_bPasses) << wxString(c.m_pPath);
        EXPECT_EQ(messages, c.m_bPasses ? std::vector<wxString>{}
                                        : std::vector<wxString>{wxS("Target archive does not support merging.")})
            << wxString(c.m_pPath);
    }
    // The command reaches the guard of its target (file 2 for First To Second).
    messages.clear();
    std::wcsncpy(session->m_aPath[1], L"/d/t.gz", TDX_PATH_CHARS - 1);
    wxCommandEvent event(wxEVT_MENU, 30111);
    m_main->ProcessWindowEvent(event);
    EXPECT_EQ(messages.size(), 1u);
    session->m_aFilePresent[1] = 0;
    session->m_aPath[1][0] = 0;
    SetMode(3);
}

TEST_F(MenusTest, TheWindowAndFileMenusFollowThePaneCount)
{
    TDX_NEED(MakeMainWindow(), "a display");
    wxMenu* window = Menu("Window");
    wxMenu* file = Menu("File");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(file, nullptr);
    // Two-way text: the three-way layouts and the other flips are out.
    const std::vector<int> twoWay = {30135, 30136, 0, 30139, 0, 30145, 30146};
    EXPECT_EQ(Ids(window), twoWay);
    EXPECT_EQ(Bar()->FindItem(30139)->GetItemLabelText(), wxS("Flip Frames"));
    EXPECT_EQ(Bar()->FindItem(30300), nullptr);
    EXPECT_EQ(Bar()->FindItem(30301), nullptr);
    EXPECT_NE(Bar()->FindItem(30012), nullptr);

    SetMode(4);
    m_main->UpdateWindowMenu();
    EXPECT_EQ(Ids(window), (std::vector<int>{30137, 30138, 0, 30139, 30140, 30141, 0, 30145, 30146}));
    EXPECT_EQ(Bar()->FindItem(30139)->GetItemLabelText(), wxS("Flip First --- Second"));
    EXPECT_NE(Bar()->FindItem(30300), nullptr);
    EXPECT_NE(Bar()->FindItem(30301), nullptr);

    SetMode(1);
    m_main->UpdateWindowMenu();
    for (int id : {30012, 30013, 30300, 30014, 30015, 30301, 30092, 30093})
        EXPECT_EQ(Bar()->FindItem(id), nullptr) << id;

    SetMode(3);
    m_main->UpdateWindowMenu();
    EXPECT_EQ(Ids(window), twoWay);
    EXPECT_EQ(Bar()->FindItem(30139)->GetItemLabelText(), wxS("Flip Frames"));
    for (int id : {30012, 30013, 30014, 30015})
        EXPECT_NE(Bar()->FindItem(id), nullptr) << id;
}

TEST_F(MenusTest, TheOptionsMenuEntriesFollowTheSessionKind)
{
    TDX_NEED(MakeMainWindow(), "a display");
    // The default layout has none of the three entries: nothing changes, nothing fails.
    m_main->UpdateOptionsMenu(3, true);
    m_main->UpdateOptionsMenu(0, false);
    wxMenu* options = Menu("Options");
    ASSERT_NE(options, nullptr);
    auto* filters = new wxMenu;
    auto* file = new wxMenu;
    auto* folder = new wxMenu;
    options->AppendSubMenu(filters, wxS("Folder Mode Filters"));
    options->AppendSubMenu(file, wxS("F&ile Ignore Options"));
    options->AppendSubMenu(folder, wxS("F&older Ignore Options"));
    auto enabled = [&](const wchar_t* label) { return Bar()->FindItem(options->FindItem(label))->IsEnabled(); };
    struct stCase {
        int m_nMode;
        bool m_bPage;
        bool m_aEnabled[3];
    };
    const stCase cases[] = {{3, true, {false, true, false}},
                            {1, true, {true, false, true}},
                            {0, false, {false, false, false}},
                            {5, true, {false, false, false}},
                            {7, true, {true, false, true}}};
    for (const stCase& c : cases) {
        m_main->UpdateOptionsMenu(c.m_nMode, c.m_bPage);
        EXPECT_EQ(enabled(L"Folder Mode Filters"), c.m_aEnabled[0]) << c.m_nMode;
        EXPECT_EQ(enabled(L"File Ignore Options"), c.m_aEnabled[1]) << c.m_nMode;
        EXPECT_EQ(enabled(L"Folder Ignore Options"), c.m_aEnabled[2]) << c.m_nMode;
    }
    // Another mode leaves them as they are.
    m_main->UpdateOptionsMenu(9, true);
    EXPECT_TRUE(enabled(L"Folder Mode Filters"));

    // The rearranging variant takes them out for binary pages and puts them back for folders.
    auto present = [&](const wchar_t* label) { return options->FindItem(label) != wxNOT_FOUND; };
    SetMode(5);
    m_main->RearrangeOptionsMenu();
    EXPECT_FALSE(present(L"Folder Mode Filters"));
    EXPECT_FALSE(present(L"File Ignore Options"));
    EXPECT_FALSE(present(L"Folder Ignore Options"));
    SetMode(3);
    m_main->RearrangeOptionsMenu();
    EXPECT_FALSE(present(L"Folder Mode Filters"));
    EXPECT_TRUE(present(L"File Ignore Options"));
    SetMode(1);
    m_main->RearrangeOptionsMenu();
    const int at = options->GetMenuItems().IndexOf(Bar()->FindItem(options->FindItem(L"Folder Mode Filters")));
    EXPECT_EQ(at, 4);
    EXPECT_TRUE(present(L"File Ignore Options"));
    EXPECT_TRUE(present(L"Folder Ignore Options"));
    SetMode(3);
}

TEST_F(MenusTest, ARebuiltMenuBarIsShapedAgainAndForgetsTheOldEntries)
{
    TDX_NEED(MakeMainWindow(), "a display");
    // Entries out of the old bar (the three-way ones, the Window items) go with it.
    m_main->RebuildMenus();
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return Bar()->FindItem(30113) == nullptr; }));
    EXPECT_EQ(MenuIndex("&Merge"), 5);
    EXPECT_EQ(Entries(Submenu(Menu("&Merge"), "Accept All")), kTextAccept);
    EXPECT_EQ(Ids(Menu("Window")), (std::vector<int>{30135, 30136, 0, 30139, 0, 30145, 30146}));
    EXPECT_EQ(m_main->GetCachedMenuItem(30137) != nullptr, true);

    // With the Merge menu out of the bar, a rebuild brings a fresh one that leaves again.
    ASSERT_TRUE(m_main->CloseComparePage(m_main->GetActiveComparePage()));
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return MenuIndex("&Merge") == wxNOT_FOUND; }));
    m_main->RebuildMenus();
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return MenuIndex("&Merge") == wxNOT_FOUND; }));
    m_main->NewTextSession();
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return MenuIndex("&Merge") == 5; }));
    EXPECT_EQ(Entries(Submenu(Menu("&Merge"), "Accept All")), kTextAccept);
}

namespace {

// commands.xml with the given custom list on the commands named, as a user edits it by hand.
void GiveKey(const std::vector<std::string>& idNames, const std::string& list)
{
    const std::string path = GetCommandsConfigPath().utf8_string();
    std::string text = tdxtest::FileBytes(path);
    for (const std::string& name : idNames)
        text = std::regex_replace(text, std::regex("(Name=\"" + name + "\"[^>]*CustomShortcut=\")[^\"]*\""),
                                  "$1" + list + "\"");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

// A hand-edited commands.xml that gives one key to two commands: a key a command has of its
// own stays with it, of two commands given it the first in the menu keeps it, and the other
// keeps its own key when that is free; each key shows on the entry it runs, and the user is
// told once. A swap of two keys is no conflict.
TEST_F(MenusTest, AKeyGivenToTwoCommandsIsToldAndTheOtherKeepsItsOwnKey)
{
    struct stCase {
        const char* m_pName;
        std::vector<std::pair<std::vector<std::string>, std::string>> m_given;
        std::vector<std::pair<int, const char*>> m_keys; // entry, the key it shows ("" none)
        const char* m_pTold;                             // "" nothing
    } const cases[] = {
        {"two given one key",
         {{{"ID_VIEW_LINE_NUMBERS", "ID_VIEW_ACTIVE_LINE_WINDOW"}, "F9:F9:F9:F9:F9"}},
         {{ID_VIEW_LINE_NUMBERS, "F9"}, {ID_VIEW_ACTIVE_LINE_WINDOW, ""}},
         "Keys are given to more than one command in <file>:\n\n"
         "F9: \"Show Line Numbers\" keeps it; \"Show Active Line Window\" has no key now."},
        {"another's own key",
         {{{"ID_VIEW_REFRESH"}, "Ctrl+G:Ctrl+G:Ctrl+G:Ctrl+G:Cmd+G"}},
         {{ID_EDIT_GO_TO_LINE_COLUMN, "Ctrl+G"}, {ID_VIEW_REFRESH, "F5"}},
         "Keys are given to more than one command in <file>:\n\n"
         "Ctrl+G: \"Go to Line / Column...\" keeps it; \"Refresh\" keeps its own key F5."},
        {"its own key given away too",
         {{{"ID_VIEW_REFRESH"}, "Ctrl+G:Ctrl+G:Ctrl+G:Ctrl+G:Cmd+G"}, {{"ID_EDIT_FIND"}, "F5:F5:F5:F5:F5"}},
         {{ID_EDIT_GO_TO_LINE_COLUMN, "Ctrl+G"}, {ID_EDIT_FIND, "F5"}, {ID_VIEW_REFRESH, ""}},
         "Keys are given to more than one command in <file>:\n\n"
         "Ctrl+G: \"Go to Line / Column...\" keeps it; \"Refresh\" has no key now."},
        {"a swap",
         {{{"ID_EDIT_FIND"}, "Ctrl+G:Ctrl+G:Ctrl+G:Ctrl+G:Cmd+G"}, {{"ID_EDIT_GO_TO_LINE_COLUMN"}, "Ctrl+F::::"}},
         {{ID_EDIT_FIND, "Ctrl+G"}, {ID_EDIT_GO_TO_LINE_COLUMN, "Ctrl+F"}},
         ""},
        // The own key of a command that never runs here is no claim against the user's.
        {"a key of a command that never runs",
         {{{"ID_VIEW_LINE_NUMBERS", "ID_EDIT_NEXT_DIFFERENCE"}, "Ctrl+K:Ctrl+K:Ctrl+K:Ctrl+K:Cmd+K"}},
         {{ID_EDIT_NEXT_DIFFERENCE, "Ctrl+K"}, {ID_VIEW_LINE_NUMBERS, "Ctrl+Shift+L"}, {ID_MODE_FOLDER, ""}},
         "Keys are given to more than one command in <file>:\n\n"
         "Ctrl+K: \"Go To Next Difference\" keeps it; \"Show Line Numbers\" keeps its own key Shift+Ctrl+L."},
        // A key that names no key is never read as what is left of it (a bare Q), and the
        // command keeps its own key.
        {"keys that name no key",
         {{{"ID_EDIT_NEXT_DIFFERENCE"}, "Hyper+Q::::"},
          {{"ID_VIEW_LINE_NUMBERS"}, "Ctrl+Banana:Ctrl+Banana:Ctrl+Banana:Ctrl+Banana:Cmd+Banana"},
          {{"ID_VIEW_REFRESH"}, "Ctrl+Shift+Alt+Meta+Nonsense+::::"}},
         {{ID_EDIT_NEXT_DIFFERENCE, "F3"}, {ID_VIEW_LINE_NUMBERS, "Ctrl+Shift+L"}, {ID_VIEW_REFRESH, "F5"}},
         "Keys that name no key are given in <file>:\n\n"
         "Hyper+Q names no key; \"Go To Next Difference\" keeps its own key F3.\n"
         "Ctrl+Banana names no key; \"Show Line Numbers\" keeps its own key Shift+Ctrl+L.\n"
         "Ctrl+Shift+Alt+Meta+Nonsense+ names no key; \"Refresh\" keeps its own key F5."},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        std::remove(GetCommandsConfigPath().utf8_str()); // each case edits the file as written
        TandemixXApp::WriteUserFiles();
        for (const auto& [names, list] : c.m_given)
            GiveKey(names, list);
        std::vector<wxString> told;
        TDX_NEED(MakeMainWindow(&told), "a display");
        // A message comes once the window is on screen.
        if (*c.m_pTold)
            EXPECT_TRUE(tdxtest::WaitFor([&] { return !told.empty(); }));
        else
            tdxtest::WaitIdle(200);
        if (*c.m_pTold) {
            wxString expected = wxString::FromUTF8(c.m_pTold);
            expected.Replace("<file>", GetCommandsConfigPath());
            EXPECT_EQ(told, std::vector<wxString>{"Tandemix Mevo: " + expected});
        } else {
            EXPECT_TRUE(told.empty()) << told[0].utf8_string();
        }
        for (const auto& [id, shown] : c.m_keys) {
            const std::unique_ptr<wxAcceleratorEntry> accel(Bar()->FindItem(id)->GetAccel());
            EXPECT_EQ(accel ? accel->ToString() : wxString(), wxString::FromUTF8(shown)) << id;
            if (!*shown) {
                EXPECT_FALSE(Bar()->FindItem(id)->GetItemLabel().Contains(L"\t")) << id;
            }
        }
        if (&c != &cases[0]) {
            m_main->Destroy();
            tdxtest::RunPendingEvents();
            continue;
        }
        // The key runs the entry that shows it: F9 takes the line numbers away, and the
        // active line window stays hidden.
        ASSERT_TRUE(CompareFiles(m_dir.write("a.txt", "one\ntwo\n"), m_dir.write("b.txt", "one\n2\n"),
                                 "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
        tdMDIChildFrame* page = m_main->GetActiveComparePage();
        CListCtrlText3Ex* left = page->GetMainView()->m_pFilePane[0];
        ASSERT_GT(left->GetColumnWidth(0), 0);
        tdxtest::Click(left);
        tdxtest::PressKeys("F9");
        EXPECT_TRUE(tdxtest::WaitFor([&] { return left->GetColumnWidth(0) == 0; }));
        tdxtest::WaitIdle();
        EXPECT_FALSE(page->GetDetailPanel(1)->IsShownOnScreen());
        // Told once: a rebuild of the menus with the same keys says nothing more.
        m_main->RebuildMenus();
        tdxtest::WaitIdle(200);
        EXPECT_EQ(told.size(), 1u);
        m_main->Destroy();
        tdxtest::RunPendingEvents();
    }
}

namespace {

// The text of the first label inside a widget (a menu item's own), "" without one.
std::string FirstLabel(GtkWidget* widget)
{
    if (GTK_IS_LABEL(widget)) {
        const char* text = gtk_label_get_text(GTK_LABEL(widget));
        return text ? text : "";
    }
    std::string found;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && found.empty(); child = child->next)
            found = FirstLabel(GTK_WIDGET(child->data));
        g_list_free(children);
    }
    return found;
}

// The items of the menu that is open on screen now, by label, and whether each is drawn
// enabled (the toolkit's own sensitivity of the item the user sees).
std::map<std::string, bool> ShownMenuItems()
{
    std::map<std::string, bool> items;
    GtkWidget* menu = ComboListMenu(); // the popup window that holds an open menu
    GList* children = menu ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr;
    for (GList* node = children; node; node = node->next) {
        GtkWidget* item = GTK_WIDGET(node->data);
        if (!GTK_IS_MENU_ITEM(item) || GTK_IS_SEPARATOR_MENU_ITEM(item))
            continue;
        items[FirstLabel(item)] = gtk_widget_is_sensitive(item);
    }
    g_list_free(children);
    return items;
}

// The main window at its first size is too narrow for every tool of its main bar: the bar's
// arrow is drawn from the start and its menu offers the tools that had no room (GTK placed the
// arrow only at the bar's next sizing, so until the window was resized they were out of reach).
TEST_F(MenusTest, ABarTooNarrowForItsToolsOffersTheRestFromTheStart)
{
    TDX_NEED(MakeMainWindow(), "a display");
    auto* bar = dynamic_cast<wxToolBar*>(m_main->GetAuiManager()->GetPane("Main").window);
    ASSERT_NE(bar, nullptr);
    tdxtest::WaitIdle(200);
    ASSERT_LT(bar->GetSize().x, bar->GetBestSize().x) << "the window has room for the whole bar";
    // The arrow stands at the bar's right end: a dark glyph on the bar's light ground.
    const wxSize size = bar->GetClientSize();
    const wxPoint arrow(size.x - 12, size.y / 2);
    const wxImage end = tdxtest::Capture(bar).GetSubImage(wxRect(size.x - 24, 0, 24, size.y));
    int dark = 0;
    for (int y = 0; y < end.GetHeight(); ++y)
        for (int x = 0; x < end.GetWidth(); ++x)
            dark += end.GetRed(x, y) + end.GetGreen(x, y) + end.GetBlue(x, y) < 3 * 110;
    EXPECT_GT(dark, 8) << "no arrow is drawn";
    tdxtest::Click(bar, arrow);
    ASSERT_TRUE(tdxtest::WaitFor([] { return ComboListMenu() != nullptr; })) << "the arrow opened no menu";
    // The tools the bar has no room for, by their labels.
    GtkWidget* toolbar = static_cast<GtkWidget*>(bar->GetHandle());
    if (!GTK_IS_TOOLBAR(toolbar) && GTK_IS_BIN(toolbar))
        toolbar = gtk_bin_get_child(GTK_BIN(toolbar));
    ASSERT_TRUE(GTK_IS_TOOLBAR(toolbar));
    std::set<std::string> unplaced;
    for (int i = 0; i < gtk_toolbar_get_n_items(GTK_TOOLBAR(toolbar)); ++i) {
        GtkWidget* item = GTK_WIDGET(gtk_toolbar_get_nth_item(GTK_TOOLBAR(toolbar), i));
        if (GTK_IS_TOOL_BUTTON(item) && gtk_widget_get_visible(item) && !gtk_widget_get_child_visible(item))
            unplaced.insert(wxString::FromUTF8(gtk_tool_button_get_label(GTK_TOOL_BUTTON(item))).Strip(wxString::both).utf8_string());
    }
    ASSERT_FALSE(unplaced.empty());
    std::map<std::string, bool> shown;
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !(shown = ShownMenuItems()).empty(); }));
    std::set<std::string> offered;
    for (const auto& [label, enabled] : shown)
        offered.insert(wxString::FromUTF8(label).Strip(wxString::both).utf8_string());
    EXPECT_EQ(offered, unplaced) << "the arrow's menu offers other tools than those without room";
    tdxtest::PressKeys("Escape");
    ASSERT_TRUE(tdxtest::WaitFor([] { return ComboListMenu() == nullptr; }));
}

// Every tool of the main window's toolbars that is disabled draws a grey picture, at start-up
// and after a compare: a disabled tool never looks enabled (the editor's and the folder
// symbol's tools once drew their full colours).
TEST_F(MenusTest, EveryDisabledToolDrawsAGreyPicture)
{
    // The program's own pictures, not the tests' plain ones.
    struct stIcons {
        stIcons() { tdxInstallCommandIcons(); }
        ~stIcons() { tdxapp::SetCommandBitmapProvider({}); }
    } icons;
    TDX_NEED(MakeMainWindow(), "a display");
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    ASSERT_TRUE(tdxtest::MaximizeTop(m_main)); // every tool shown
    tdxtest::WaitIdle(200);
    const auto coloured = [](const wxImage& shot, wxPoint at) {
        int count = 0;
        for (int y = at.y - 8; y < at.y + 8; ++y)
            for (int x = at.x - 8; x < at.x + 8; ++x) {
                if (x < 0 || y < 0 || x >= shot.GetWidth() || y >= shot.GetHeight())
                    continue;
                const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
                count += std::max({r, g, b}) - std::min({r, g, b}) > 40;
            }
        return count;
    };
    // Each tool shown: whether it is enabled, and whether it is drawn in colour.
    const auto look = [&] {
        std::map<int, std::pair<bool, bool>> seen;
        for (wxWindow* child : m_main->GetChildren()) {
            auto* bar = dynamic_cast<wxToolBar*>(child);
            if (!bar || !bar->IsShownOnScreen())
                continue;
            // The tools' places are the toolkit's, from the origin of the bar's own widget.
            GtkWidget* widget = bar->GetHandle();
            int left = 0, top = 0;
            gdk_window_get_origin(gtk_widget_get_window(widget), &left, &top);
            if (!gtk_widget_get_has_window(widget)) {
                GtkAllocation a;
                gtk_widget_get_allocation(widget, &a);
                left += a.x;
                top += a.y;
            }
            const wxImage shot = tdxtest::CaptureScreen();
            for (size_t i = 0; i < bar->GetToolsCount() && shot.IsOk(); ++i) {
                const wxToolBarToolBase* tool = bar->GetToolByPos(int(i));
                if (!tool || tool->IsSeparator() || tool->IsControl())
                    continue;
                const wxPoint at = tdxtest::ToolPoint(bar, tool->GetId());
                if (at != wxDefaultPosition)
                    seen[tool->GetId()] = {tool->IsEnabled(), coloured(shot, at + wxPoint(left, top)) > 0};
            }
        }
        return seen;
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto seen = look();
        int disabled = 0;
        for (const auto& [id, state] : seen)
            if (!state.first) {
                ++disabled;
                EXPECT_FALSE(state.second) << "the disabled tool " << id << " is drawn in colour";
            }
        EXPECT_GT(disabled, 5);
        for (const int id : {ID_EDIT_EDIT_IN_QUILLON, ID_NOGRP_FOLDER_COMPARE_SYMBOL}) {
            ASSERT_EQ(seen.count(id), 1u) << id << " is on a toolbar";
        }
    };
    check("start-up");
    ASSERT_TRUE(CompareFiles(m_dir.write("a.txt", "one\ntwo\n"), m_dir.write("b.txt", "one\n2\n"),
                             "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    tdxtest::WaitIdle(200);
    check("after a compare");
}

} // namespace

// With the last page closed (its key), the menus a user opens show every command that would
// do nothing disabled: Favorites and the compare modes, as the page's other commands.
TEST_F(MenusTest, WithoutAPageTheCommandsOfAPageAreShownDisabled)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(tdxtest::FocusOn(m_main));
    tdxtest::PressKeys("ctrl+F4");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !m_main->GetActiveComparePage(); }));
    tdxtest::WaitIdle(100);
    const struct {
        const char* keys;
        std::vector<std::string> disabled;
        std::vector<std::string> enabled;
    } menus[] = {
        {"alt+f", {"Open First", "Open Second", "Favorites...", "Close All Files"}, {"Exit"}},
        {"alt+m",
         {"Text Mode", "3-Way Text Mode", "Binary (fast) Mode", "Binary (smart) Mode", "Folder Mode",
          "3-Way Folder Mode"},
         {}},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.keys);
        tdxtest::PressKeys(m.keys);
        std::map<std::string, bool> shown;
        ASSERT_TRUE(tdxtest::WaitFor([&] { return !(shown = ShownMenuItems()).empty(); }));
        std::string all;
        for (const auto& [label, on] : shown)
            all += "\n  " + label + (on ? " (enabled)" : "");
        for (const std::string& label : m.disabled) {
            ASSERT_TRUE(shown.count(label)) << label << all;
            EXPECT_FALSE(shown[label]) << label << " is shown enabled and does nothing";
        }
        for (const std::string& label : m.enabled) {
            ASSERT_TRUE(shown.count(label)) << label << all;
            EXPECT_TRUE(shown[label]) << label;
        }
        tdxtest::PressKeys("Escape Escape");
        ASSERT_TRUE(tdxtest::WaitFor([] { return ComboListMenu() == nullptr; }));
    }
}
