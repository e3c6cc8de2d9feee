// View, window and dialog commands of the main window sent as menu clicks over a real compare.
#include "MainWindowFixture.h"

#include "document/tdSessionDetails.h"
#include "engine/navigation/CNavigation.h"
#include "options/tdxOptions.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CScaleDiffMap.h"
#include "panes/TDScrollBar.h"
#include "panes/tdxTextCompareFrm.h"
#include "preferences/Configuration.h"

#include <cwchar>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Drives the main window by command id and then reads the outcome from the page, its session
// record, the options and the windows themselves. The destructor undoes the one change made
// outside the window, the PATH that FakeProgram sets, so a test that stops at a failed ASSERT
// restores it too.
class ViewCommandsTest : public MainWindowTest {
protected:
    // As a click on the item arrives: a check item toggles first.
    void Click(int id)
    {
        // FindItem gives null for an id that no menu holds. The event is sent all the same, just
        // without a check state.
        wxMenuItem* item = m_main->GetMenuBar()->FindItem(id);
        wxCommandEvent event(wxEVT_MENU, id);
        if (item && item->IsCheckable()) {
            item->Check(!item->IsChecked());
            event.SetInt(item->IsChecked());
        }
        event.SetEventObject(m_main);
        m_main->ProcessWindowEvent(event);
        tdxtest::RunPendingEvents();
    }
    // Forty lines with differences at lines 5 and 30.
    bool CompareLong()
    {
        std::string a, b;
        for (int i = 1; i <= 40; ++i) {
            a += "line " + std::to_string(i) + "\n";
            b += (i == 5 || i == 30 ? "changed " : "line ") + std::to_string(i) + "\n";
        }
        return CompareFiles(m_dir.write("a.txt", a), m_dir.write("b.txt", b),
                            "Pair [ 1 - 2 ] - 2 Block(s) diff   2 : 2 Line(s) diff");
    }
    tdMDIChildFrame* Page() { return m_main->GetActiveComparePage(); }
    // Finds the preferences dialogs among the frame's direct children. A hidden dialog is still a
    // child and is counted, so the result shows whether a second one was made.
    std::vector<Configuration*> Dialogs()
    {
        std::vector<Configuration*> found;
        for (wxWindow* child : m_main->GetChildren())
            if (auto* dialog = dynamic_cast<Configuration*>(child))
                found.push_back(dialog);
        return found;
    }
    // A program on PATH that writes its arguments, one a line, to the file it is named for.
    std::string FakeProgram(const std::string& name)
    {
        const std::string bin = m_dir.path() + "/bin";
        wxFileName::Mkdir(wxString::FromUTF8(bin), 0700, wxPATH_MKDIR_FULL);
        const std::string record = m_dir.path() + "/" + name + ".args";
        {
            // The script writes to a ".part" file and renames it at the end. A test that waits for
            // the record to exist therefore never reads half of it. The inner scope closes the
            // stream before the script can be run.
            std::ofstream script(bin + "/" + name);
            script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << ".part'\nmv '"
                   << record << ".part' '" << record << "'\n";
        }
        std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
        // The old PATH is kept for the destructor. The new folder goes in front, so the fake is
        // found before an installed program of the same name.
        wxGetEnv("PATH", &m_strPath);
        wxSetEnv("PATH", wxString::FromUTF8(bin) + ":" + m_strPath);
        return record;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream got;
        got << in.rdbuf();
        return got.str();
    }
    ~ViewCommandsTest() override
    {
        // An empty value means FakeProgram was not used and PATH was left alone.
        if (!m_strPath.empty())
            wxSetEnv("PATH", m_strPath);
    }
    wxString m_strPath;
};

} // namespace

TEST_F(ViewCommandsTest, PreferencesOpensOnceAndIsShownAgainFromTheEditMenu)
{
    TDX_NEED(MakeMainWindow(), "a display");
    // The default layout has no Preferences: it ends the Edit menu after a separator.
    wxMenu* edit = m_main->GetMenuBar()->GetMenu(static_cast<size_t>(m_main->GetMenuBar()->FindMenu(wxS("Edit"))));
    const wxMenuItemList& items = edit->GetMenuItems();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items.GetLast()->GetData()->GetId(), 5022);
    EXPECT_TRUE(items.GetLast()->GetPrevious()->GetData()->IsSeparator());
    // Checked before any compare has run: the command must not depend on one.
    EXPECT_TRUE(DecideEnabling(5022, m_main->TakeEnableSnapshot()).m_bEnable);

    Click(5022);
    ASSERT_EQ(Dialogs().size(), 1u);
    Configuration* dialog = Dialogs().front();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    // The dialog is hidden, not destroyed, so the second click has to find it and show it again.
    // The same pointer and a count of one prove that no new dialog was built.
    dialog->Hide();
    Click(5022);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs().front(), dialog);
    EXPECT_TRUE(dialog->IsShown());
    dialog->Hide();
}

TEST_F(ViewCommandsTest, ColoursOpensTheTextColourDialogForThePage)
{
    TDX_NEED(MakeMainWindow(), "a display");
    wxString title;
    // Queued before the click because a modal dialog holds up Click until it ends. The dialog's
    // own event loop runs this closure, which notes the title and cancels. If no modal dialog
    // opens, the title stays empty and the check below fails.
    m_main->CallAfter([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal()) {
                title = dialog->GetTitle();
                dialog->EndModal(wxID_CANCEL);
            }
    });
    Click(30090);
    EXPECT_EQ(title, wxS("Text Color and Font Settings"));
}

TEST_F(ViewCommandsTest, WordWrapHidesTheBarsAndIsRemembered)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLong());
    tdMDIChildFrame* page = Page();
    // The starting state comes from the options and may be either, so the test compares against it
    // instead of expecting a fixed value.
    const int before = page->GetSessionRecord()->m_nWordWrap;
    Click(30042);
    EXPECT_NE(page->GetSessionRecord()->m_nWordWrap, before);
    const bool wrap = page->GetSessionRecord()->m_nWordWrap != 0;
    EXPECT_EQ(tdxOptions::Get()->m_bWrapLongLines, wrap);
    EXPECT_FALSE(page->IsBusy());
    for (int i = 0; i < 2; ++i)
        if (page->m_aPaneBar[i]) {
            EXPECT_EQ(page->m_aPaneBar[i]->IsShown(), !wrap) << i;
        }
    Click(30042);
    EXPECT_EQ(page->GetSessionRecord()->m_nWordWrap, before);

    // A busy page toggles the word without the re-layout.
    page->m_nBusy.store(1);
    Click(30042);
    EXPECT_NE(page->GetSessionRecord()->m_nWordWrap, before);
    EXPECT_TRUE(page->IsBusy());
    // The busy count was raised by hand, so it is lowered by hand before the page is torn down.
    page->m_nBusy.store(0);
}

TEST_F(ViewCommandsTest, TheMapSwitchTwiceReturnsToItsFirstForm)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLong());
    tdSessionDetails* session = Page()->GetSessionRecord();
    CTextModes* view = Page()->GetMainView();
    const int word = session->m_nScaledMap;
    const bool option = tdxOptions::Get()->m_bScaledMapOrScrollableMap;
    Click(30227);
    EXPECT_EQ(session->m_nScaledMap, word ? 0 : 1);
    // The option runs opposite to the session word. Starting from word 1, the click makes the word
    // 0 and the option true; starting from 0, the word becomes 1 and the option false.
    EXPECT_EQ(tdxOptions::Get()->m_bScaledMapOrScrollableMap, word == 1);
    ASSERT_TRUE(view->m_pMapList[0] && view->m_pScaledMap[0]);
    {
        // Just one of the two maps may be visible: the scaled one for word 1, the list for word 0.
        EXPECT_EQ(view->m_pScaledMap[0]->IsShown(), session->m_nScaledMap == 1);
        EXPECT_EQ(view->m_pMapList[0]->IsShown(), session->m_nScaledMap == 0);
    }
    Click(30227);
    EXPECT_EQ(session->m_nScaledMap, word);
    EXPECT_EQ(tdxOptions::Get()->m_bScaledMapOrScrollableMap, option);
}

TEST_F(ViewCommandsTest, MaximizeTogglesOnePaneAtATime)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLong());
    tdMDIChildFrame* page = Page();
    Click(30232);
    // The flags count panes from 0 while GetPaneHeader counts from 1, so flag 0 belongs to header
    // 1.
    EXPECT_EQ(page->m_aPaneMaximised[0], 1);
    EXPECT_GT(page->GetPaneHeader(1)->GetSize().GetWidth(), page->GetPaneHeader(2)->GetSize().GetWidth());
    Click(30233);
    // Maximizing the second pane must clear the first pane's flag; a further click on the same
    // command restores the layout.
    EXPECT_EQ(page->m_aPaneMaximised[0], 0);
    EXPECT_EQ(page->m_aPaneMaximised[1], 1);
    Click(30233);
    EXPECT_EQ(page->m_aPaneMaximised[1], 0);
    Click(30234); // two-way page: no third pane
    EXPECT_EQ(page->m_aPaneMaximised[2], 0);
}

TEST_F(ViewCommandsTest, TheActiveLineWindowShowsAndHidesTheLineDetails)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLong());
    tdMDIChildFrame* page = Page();
    ASSERT_NE(page->GetDetailPanel(1), nullptr);
    for (bool show : {true, false}) {
        wxMenuItem* item = m_main->GetMenuBar()->FindItem(30039);
        ASSERT_NE(item, nullptr);
        // Click flips a check item before it sends the event. To arrive with show true the item
        // must start unticked, and the reverse, whatever state the earlier round left.
        item->Check(!show); // the click ticks it
        Click(30039);
        EXPECT_EQ(tdxOptions::Get()->m_bShowActiveLineWindow, show);
        EXPECT_EQ(page->GetDetailPanel(1)->IsShown(), show);
        EXPECT_EQ(page->GetDetailPanel(2)->IsShown(), show);
    }
}

TEST_F(ViewCommandsTest, CenterOnDifferenceAndSynchronizeScrollThePanes)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLong());
    CTextModes* view = Page()->GetMainView();
    CListCtrlText3Ex* left = view->m_pFilePane[0];
    CListCtrlText3Ex* right = view->m_pFilePane[1];
    ASSERT_TRUE(left && right);
    Click(30017);
    Click(30017);
    const int32_t row = view->GetNavigation()->GetDiffStartA(1);
    // Both panes go back to the top, so the position checked below comes from the centring command
    // and not from the navigation before it.
    left->SetScrollPosition(wxVERTICAL, 0, 0);
    right->SetScrollPosition(wxVERTICAL, 0, 0);
    Click(30035);
    const int32_t visible = left->GetVisibleRowCount();
    // With fewer rows than this the list could hardly scroll, and the checks on the top row would
    // mean nothing.
    ASSERT_GT(left->GetItemCount(), visible + 2);
    // Half a view of rows stays above the difference: row 29 with 20 visible rows gives top row
    // 19. A negative result becomes 0.
    EXPECT_EQ(left->GetTopIndex(), std::max<int32_t>(0, row - visible / 2));
    EXPECT_GT(left->GetTopIndex(), 0);
    // Synchronize copies the active pane's top row to the other pane.
    right->SetScrollPosition(wxVERTICAL, 0, 0);
    view->RecordActivePane(1);
    Click(30044);
    EXPECT_EQ(right->GetTopIndex(), left->GetTopIndex());
}

TEST_F(ViewCommandsTest, SaveResultWritesTheReportOfTheViewFilter)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLong());
    const std::string path = m_dir.path() + "/report.txt";
    Page()->SetReportPath(wxString::FromUTF8(path));
    Click(30008);
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(path)));
    // This text stands only in b.txt, so finding it shows that the report holds the differing line
    // itself and not just a heading.
    EXPECT_NE(ReadFile(path).find("changed 5"), std::string::npos);
}

TEST_F(ViewCommandsTest, TheForumPageOpensInTheBrowser)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string record = FakeProgram("xdg-open");
    // PATH and BROWSER both lead to the recording script, so a launch by either route is caught
    // and no real browser starts.
    wxSetEnv("BROWSER", wxString::FromUTF8(m_dir.path() + "/bin/xdg-open"));
    Click(30152);
    wxUnsetEnv("BROWSER");
    // The script runs as a separate process and may finish after Click returns, hence the wait.
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return wxFileName::FileExists(wxString::FromUTF8(record)); }));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(ReadFile(record).rfind("https://", 0), 0u);
}

TEST_F(ViewCommandsTest, HelpIndexWithoutABookOpensTheEmptyHelpWindowAndNoMessage)
{
    TDX_NEED(MakeMainWindow(), "a display");
    std::vector<wxString> modal;
    // Ends any modal dialog the command brings up, so an unwanted message fails the test instead
    // of blocking it for good.
    m_main->CallAfter([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal()) {
                modal.push_back(dialog->GetTitle());
                dialog->EndModal(wxID_OK);
            }
    });
    Click(30151);
    tdxtest::RunPendingEvents();
    EXPECT_TRUE(modal.empty());
    bool help = false;
    for (wxWindow* top : wxTopLevelWindows)
        help = help || (top != m_main && top->IsShown() && top->GetLabel().StartsWith(wxS("Help")));
    EXPECT_TRUE(help);
}

// The capacity includes the terminator, and a number that does not fit is cut at its end: capacity
// 4 leaves "-21" of -2147483648, and capacity 1 leaves an empty string. The answer is the number
// of characters written without the terminator.
TEST(MainWindowHelpers, IntToWideBufferFitsTheCallersBuffer)
{
    struct Case {
        int value;
        size_t capacity;
        // The lowest int is written as a subtraction because 2147483648 does not fit an int. Its
        // 11 characters and the terminator fill capacity 12 exactly.
        const wchar_t* text;
    } cases[] = {{0, 8, L"0"}, {-2147483647 - 1, 12, L"-2147483648"}, {-2147483647 - 1, 4, L"-21"},
                 {42, 1, L""}, {123, 3, L"12"}};
    for (const Case& c : cases) {
        wchar_t buffer[16];
        // The filler makes a write past the capacity visible. The buffer must stay longer than the
        // largest capacity, as buffer[c.capacity] is read below.
        std::wmemset(buffer, L'#', 16);
        const size_t n = TandemixXFrame::IntToWideBuffer(c.value, buffer, c.capacity);
        EXPECT_EQ(std::wstring(buffer), std::wstring(c.text)) << c.value << " in " << c.capacity;
        EXPECT_EQ(n, std::wcslen(c.text));
        EXPECT_EQ(buffer[c.capacity], L'#') << "nothing past the buffer";
    }
    // With capacity 0 there is no room even for a terminator, so nothing may be written.
    wchar_t untouched = L'#';
    EXPECT_EQ(TandemixXFrame::IntToWideBuffer(7, &untouched, 0), 0u);
    EXPECT_EQ(untouched, L'#');
    EXPECT_EQ(TandemixXFrame::IntToWideBuffer(7, nullptr, 4), 0u);
}
