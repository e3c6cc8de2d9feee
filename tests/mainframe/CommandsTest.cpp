// The main window's commands sent as the menus, keys and tools send them, over real pages.
#include "MainWindowFixture.h"

#include "app/tdxAppState.h"
#include "document/tdxEditorLauncher.h"
#include "document/tdSessionDetails.h"
#include "engine/navigation/CNavigation.h"
#include "options/tdxSystem.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxTextCompareFrm.h"
#include "support/Program.h"

#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/stat.h>

namespace {

class CommandsTest : public MainWindowTest {
protected:
    // As a click on the item arrives: a check item toggles first.
    void Menu(int id)
    {
        wxMenuItem* item = m_main->GetMenuBar()->FindItem(id);
        int checked = -1;
        if (item && item->IsCheckable()) {
            item->Check(!item->IsChecked());
            checked = item->IsChecked();
        }
        wxCommandEvent event(wxEVT_MENU, id);
        if (checked != -1)
            event.SetInt(checked);
        event.SetEventObject(m_main);
        m_main->ProcessWindowEvent(event);
        tdxtest::RunPendingEvents();
    }
    bool Compare()
    {
        m_a = m_dir.write("a.txt", "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\n");
        m_b = m_dir.write("b.txt", "one\n2\nthree\nfour\nfive\nsix\n7\neight\n");
        return CompareFiles(m_a, m_b, "Pair [ 1 - 2 ] - 2 Block(s) diff   2 : 2 Line(s) diff");
    }
    int Row()
    {
        CTextModes* view = m_main->GetActiveComparePage()->GetMainView();
        return view->GetSelectedRow(view->GetActivePane());
    }
    // The start of the difference the navigation stands on, in file 1.
    int Diff()
    {
        CNavigation* nav = m_main->GetActiveComparePage()->GetMainView()->GetNavigation();
        return nav->GetDiffStartA(1);
    }
    wxMenuItem* Item(int id) { return m_main->GetMenuBar()->FindItem(id); }
    std::string m_a, m_b;
};

} // namespace

TEST_F(CommandsTest, NextAndPreviousDifferenceAndTheViewFilter)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(Compare());
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    const int allRows = page->GetMainView()->m_pFilePane[0]->GetItemCount();
    // A finished compare of two files completes the pair: the menu offers the next difference.
    EXPECT_EQ(page->GetSessionRecord()->m_nPairIncomplete, 0);
    EXPECT_TRUE(DecideEnabling(30017, m_main->TakeEnableSnapshot()).m_bEnable);
    Menu(30017);
    const int first = Diff();
    Menu(30017);
    const int second = Diff();
    EXPECT_LT(first, second);
    Menu(30018);
    EXPECT_EQ(Diff(), first);

    Menu(30033); // Differences, which compares again
    EXPECT_EQ(page->m_nViewFilter, 1);
    ASSERT_NE(Item(30033), nullptr);
    EXPECT_TRUE(Item(30033)->IsChecked());
    EXPECT_FALSE(Item(30032)->IsChecked());
    // All at once, during that compare: it acts on the compare's result.
    Menu(30032);
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] {
        return !page->IsJobRunning() && page->m_nViewFilter == 0 && Item(30032)->IsChecked();
    }));
    EXPECT_FALSE(Item(30033)->IsChecked());
    EXPECT_EQ(page->GetMainView()->m_pFilePane[0]->GetItemCount(), allRows);
}

TEST_F(CommandsTest, AnIgnoreOptionEnablesGoAndComparesNothingUntilGo)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(Compare());
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    const wxString status = page->GetStatusLine();
    ASSERT_NE(page->GetGoButton(), nullptr);
    Menu(30097); // Ignore Case
    EXPECT_EQ(page->GetSessionRecord()->m_ignore.m_nCase, 1u);
    EXPECT_TRUE(page->GetGoButton()->IsEnabled());
    EXPECT_FALSE(page->IsBusy());
    EXPECT_EQ(page->GetStatusLine(), status);
    const stEnableAnswer go = DecideEnabling(30046, m_main->TakeEnableSnapshot());
    EXPECT_TRUE(go.m_bEnable);
    Menu(30046);
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return !page->IsBusy() && page->GetMainView()->IsReady(true); }));
}

// Ctrl+G, the text typed and Return: a line moves the active pane there; a text without a
// number tells the wrong value once and moves nothing.
TEST_F(CommandsTest, GoToLineMovesTheActivePaneOrTellsTheWrongValue)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(Compare());
    std::vector<wxString> told;
    m_main->SetMessageSink([&](const wxString& text, const wxString& caption) { told.push_back(caption + ": " + text); });
    struct stTry {
        const char* m_pText;
        bool m_bMoves;
    };
    const stTry tries[] = {{"", false}, {"abc", false}, {"-", false}, {"6:5", true}, {"100000", true}};
    CListCtrlText3Ex* left = m_main->GetActiveComparePage()->GetMainView()->m_pFilePane[0];
    ASSERT_TRUE(tdxtest::FocusOn(left));
    int before = Row();
    for (const stTry& t : tries) {
        SCOPED_TRACE(t.m_pText);
        told.clear();
        // The dialog is answered from its own loop, once the window manager has given it the
        // keyboard.
        wxString caption;
        bool answered = false;
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxTextEntryDialog*>(top);
                    !answered && dialog && dialog->IsModal() && dialog->IsActive()) {
                    answered = true;
                    caption = dialog->GetTitle();
                    tdxtest::TypeText(wxString::FromUTF8(t.m_pText));
                    tdxtest::PressKeys("Return");
                }
        });
        answer.Start(50);
        // The keyboard comes back to the pane when the dialog and the message have gone.
        ASSERT_TRUE(tdxtest::WaitFor([&] { return m_main->IsActive() && wxWindow::FindFocus() == left; }));
        // The dialog's whole run, and what the command does after it, come while the key's
        // events are served.
        tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", "ctrl+g"});
        EXPECT_TRUE(tdxtest::WaitFor([&] { return answered; }));
        answer.Stop();
        EXPECT_EQ(caption, wxS("Go to"));
        const int row = Row();
        if (t.m_bMoves) {
            EXPECT_NE(row, before);
            EXPECT_TRUE(told.empty()) << told[0].utf8_string();
        } else {
            EXPECT_EQ(row, before);
            EXPECT_EQ(told, std::vector<wxString>{"Tandemix Mevo: You have entered wrong value"});
        }
        before = row;
    }
}

TEST_F(CommandsTest, PassedOnAndUnknownIdsChangeNothing)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(Compare());
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    for (int id : {30023, 30024, 30026, 30071, 30055, 30771, 30019})
        Menu(id);
    EXPECT_EQ(m_main->GetActiveComparePage(), page);
    EXPECT_EQ(m_main->GetPageCount(), 1);
    EXPECT_EQ(page->m_nViewFilter, 0);
}

TEST_F(CommandsTest, LayoutCommandsRecordTheChoice)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(Compare());
    Menu(30136);
    EXPECT_EQ(tdxGetAppState()->GetVerticalLayout(false), 0);
    EXPECT_FALSE(DecideEnabling(30135, m_main->TakeEnableSnapshot()).m_bCheck);
    Menu(30135);
    EXPECT_EQ(tdxGetAppState()->GetVerticalLayout(false), 1);
    EXPECT_TRUE(DecideEnabling(30135, m_main->TakeEnableSnapshot()).m_bCheck);
}

TEST_F(CommandsTest, SessionTabsWrapAndCloseAllStopsAtABusyPage)
{
    TDX_NEED(MakeMainWindow(), "a display");
    m_main->NewTextSession();
    m_main->NewTextSession();
    tdxtest::RunPendingEvents();
    wxAuiMDIClientWindow* notebook = m_main->GetClientWindow();
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    notebook->SetSelection(2);
    tdxtest::RunPendingEvents();
    Menu(30142);
    EXPECT_EQ(notebook->GetSelection(), 0);
    Menu(30143);
    EXPECT_EQ(notebook->GetSelection(), 2);

    // Visited from the last page: the busy middle page stops the walk.
    auto* middle = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(1));
    ASSERT_NE(middle, nullptr);
    middle->m_nBusy.store(1);
    Menu(30069);
    EXPECT_EQ(notebook->GetPageCount(), 2u);
    middle->m_nBusy.store(0);
    notebook->SetSelection(0);
    tdxtest::RunPendingEvents();
    Menu(30070); // except this
    EXPECT_EQ(notebook->GetPageCount(), 1u);
}

TEST_F(CommandsTest, ModeCommandsOnlyTick)
{
    TDX_NEED(MakeMainWindow(), "a display");
    Menu(30076);
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    EXPECT_EQ(page->GetCompareMode(), 3);
    if (wxMenuItem* item = Item(30076); item && item->IsCheckable()) {
        EXPECT_TRUE(item->IsChecked());
    }
    if (wxMenuItem* item = Item(30075); item && item->IsCheckable()) {
        EXPECT_FALSE(item->IsChecked());
    }
}

// The editor, started from the main toolbar's tool and by a double click in a pane, is found
// by one lookup: with none installed and none on the search path, each says which program
// is missing, once; with one on the search path, each starts it with every compared path
// as one argument, its bytes as the file system holds them (a blank, a Latin-1 name).
TEST_F(CommandsTest, TheToolAndADoubleClickFindTheEditorAlikeOrSayItIsMissing)
{
    TDX_NEED(MakeMainWindow(), "a display");
    // A folder of the search path named in bytes that are no UTF-8.
    const std::string bin = m_dir.path() + "/b\xE9n";
    std::filesystem::create_directories(bin);
    const char* path = std::getenv("PATH");
    const tdxtest::ScopedEnv searchPath("PATH", (bin + ":" + (path ? path : "")).c_str());
    const std::string record = m_dir.path() + "/argv";
    const tdxtest::ScopedEnv recordAt("TDX_STANDIN_RECORD", record.c_str());
    tdxEditorLauncher::SetCandidates({wxString(m_dir.file("none/qlx"))});
    const std::unique_ptr<void, void (*)(void*)> restore(this, [](void*) { tdxEditorLauncher::SetCandidates({}); });
    ToldModals modals;
    m_a = m_dir.write("with space.txt", "one\n");
    m_b = m_dir.write("caf\xE9.txt", "two\n");
    ASSERT_TRUE(CompareFiles(m_a, m_b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    const std::string expected = m_a + '\0' + m_b + '\0';
    const auto recorded = [&] {
        std::string bytes;
        if (!tdxtest::WaitFor([&] { return std::filesystem::exists(record); }))
            return bytes;
        bytes = tdxtest::FileBytes(record);
        std::filesystem::remove(record);
        return bytes;
    };

    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1300, 800))); // room for every tool of the bar
    auto* bar = dynamic_cast<wxToolBar*>(m_main->GetAuiManager()->GetPane("Main").window);
    ASSERT_NE(bar, nullptr);
    const wxPoint tool = tdxtest::ToolPoint(bar, 30238);
    ASSERT_NE(tool, wxDefaultPosition);
    CListCtrlText3Ex* left = m_main->GetActiveComparePage()->GetMainView()->m_pFilePane[0];
    const wxPoint row(left->GetClientSize().x / 2, left->GetLineHeight() / 2);
    const wxString missing = "The editor \"qlx\" was not found: it is not at " + wxString(m_dir.file("none/qlx")) +
                             ", nor in a folder of the search path (PATH).";
    tdxtest::Click(bar, tool);
    ASSERT_TRUE(tdxtest::WaitFor([&] { return modals.told.size() == 1; }));
    tdxtest::DoubleClick(left, row);
    ASSERT_TRUE(tdxtest::WaitFor([&] { return modals.told.size() >= 2; }));
    tdxtest::WaitIdle(100);
    EXPECT_EQ(modals.told, (std::vector<wxString>{missing, missing}));

    // One of the name that cannot run is no missing one: it is told with the system's reason.
    const std::string unusable = bin + "/qlx";
    std::ofstream(unusable) << "#!/bin/sh\n";
    ASSERT_EQ(::chmod(unusable.c_str(), 0644), 0);
    tdxtest::Click(bar, tool);
    ASSERT_TRUE(tdxtest::WaitFor([&] { return modals.told.size() == 3; }));
    EXPECT_EQ(modals.told.back(),
              "The editor " + FileNameFromBytes(unusable.c_str()) + " could not be started: Permission denied.");
    modals.told.pop_back();
    std::filesystem::remove(unusable);

    std::filesystem::create_symlink(TDX_ARGV_STANDIN, bin + "/qlx");
    tdxtest::Click(bar, tool);
    EXPECT_EQ(recorded(), expected);
    tdxtest::DoubleClick(left, row);
    EXPECT_EQ(recorded(), expected);
    EXPECT_EQ(modals.told.size(), 2u) << modals.told.back().utf8_string();
}

TEST_F(CommandsTest, AboutShowsTheAboutBox)
{
    TDX_NEED(MakeMainWindow(), "a display");
    wxString title;
    m_main->CallAfter([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal()) {
                title = dialog->GetTitle();
                dialog->EndModal(wxID_OK);
            }
    });
    Menu(5014);
    EXPECT_EQ(title, wxS("About..."));
}
