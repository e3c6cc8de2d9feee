// The main window while a compare runs: the compare is held where its worker is about to
// build the view, the user presses the window's keys and resizes it meanwhile, and what the
// user sees afterwards is that compare's result with the choices made during it.
#include "MainWindowFixture.h"

#include "PaintedRows.h"

#include "app/tdxCommandIds.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using tdxtest::PressKeys;

class DuringACompare : public MainWindowTest {
protected:
    // Twenty lines, the given ones (1-based) changed.
    static std::string Lines(const std::vector<int>& changed)
    {
        std::string text;
        for (int i = 1; i <= 20; ++i) {
            const bool change = std::find(changed.begin(), changed.end(), i) != changed.end();
            text += (change ? "changed " : "line ") + std::to_string(i) + "\n";
        }
        return text;
    }
};

} // namespace

TEST_F(DuringACompare, TheWindowsKeysActOnTheComparesResult)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", Lines({}));
    const std::string b = m_dir.write("b.txt", Lines({3}));
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    m_dir.write("b.txt", Lines({5, 12, 13}));
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    CTextModes* view = page->GetMainView();
    tdxCompareHold hold;
    ASSERT_TRUE(tdxtest::FocusOn(view->m_pFilePane[0]));
    PressKeys("F5");
    ASSERT_TRUE(hold.WaitHeld());
    // No rows of the old result anywhere in the panes meanwhile (once only the part a menu
    // had covered went blank, the rest kept them).
    const auto dark = [](wxWindow* pane) {
        const wxImage shot = tdxtest::Capture(pane);
        int count = 0;
        for (int y = 0; shot.IsOk() && y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                count += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 110;
        return count;
    };
    for (int pane : {0, 1})
        EXPECT_TRUE(tdxtest::WaitFor([&] { return dark(view->m_pFilePane[pane]) <= 4; }))
            << "pane " << pane + 1 << " shows rows while the compare runs: " << dark(view->m_pFilePane[pane]);
    // The file changes again after the compare read it: Just Differences, which compares
    // again, compares this one.
    m_dir.write("b.txt", Lines({5, 12, 13, 18}));
    // Just Differences, next and previous difference, copy, line numbers on and off, both
    // layouts, Refresh again, and a resize.
    PressKeys("ctrl+d F3 F4 F7 ctrl+c shift+ctrl+l shift+ctrl+l ctrl+h ctrl+i F5");
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1000, 700)));
    EXPECT_TRUE(page->IsBusy());
    // No old result is shown as current meanwhile.
    EXPECT_TRUE(tdxtest::WaitFor([&] { return StatusText(3).empty(); })) << StatusText(3);
    hold.Release();
    // The compare shows its result, then the view chosen meanwhile compares again.
    const wxString status = "Pair [ 1 - 2 ] - 3 Block(s) diff   4 : 4 Line(s) diff";
    ASSERT_TRUE(tdxtest::WaitFor(
        [&] {
            return page->m_nViewFilter == 1 && !page->IsJobRunning() && !page->IsBusy() && view->IsReady(true) &&
                   page->GetStatusLine() == status;
        },
        60000))
        << page->GetStatusLine();
    tdxtest::WaitIdle(100);
    EXPECT_EQ(StatusText(3), status);
    wxMenuItem* differences = m_main->GetMenuBar()->FindItem(ID_VIEW_DIFFERENCES);
    ASSERT_NE(differences, nullptr);
    EXPECT_TRUE(differences->IsChecked());
    // Only the four differing rows are in the panes.
    EXPECT_EQ(view->m_pFilePane[0]->GetItemCount(), 4);
    EXPECT_EQ(view->m_pFilePane[1]->GetItemCount(), 4);
}

namespace {

// The square a toolbar's tool is drawn in, in the bar's client coordinates.
wxRect ToolRect(wxToolBar* bar, int id)
{
    const wxPoint middle = tdxtest::ToolPoint(bar, id);
    const int half = bar->GetToolBitmapSize().x / 2;
    return wxRect(middle.x - half, middle.y - half, 2 * half, 2 * half);
}

} // namespace

// Every command that changes the page's files, given while a compare runs: it is off (its
// tool drawn so), or acts once the compare has shown its result. Afterwards the boxes, the
// tab and the painted rows name the same files.
TEST_F(DuringACompare, CommandsThatChangeThePagesFilesWaitForItsEnd)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", Lines({}));
    const std::string b = m_dir.write("b.txt", Lines({3}));
    const std::string c = m_dir.write("c.txt", Lines({7, 8}));
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    CTextModes* view = page->GetMainView();
    const auto box = [&](int pane) { return page->GetPaneHeader(pane)->GetPathBox(); };
    const auto bar = [&](int pane) { return page->GetPaneHeader(pane)->GetToolBar(); };
    FileDragSource source(wxString::FromUTF8(c));
    source.Show();
    ASSERT_TRUE(tdxtest::WaitShown(&source));
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(&source)), "0", "0"});
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "200", "0"});
    tdxtest::WaitIdle(200);
    // c in box 1's list, as a file the user dropped there before.
    ASSERT_TRUE(source.DragTo(box(1), wxPoint(40, box(1)->GetSize().y / 2)));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !page->IsBusy() && wxString(page->GetSessionPath(1)) == wxString::FromUTF8(c); }));
    int cItem = -1;
    for (unsigned i = 0; i < box(1)->GetCount(); ++i)
        if (box(1)->GetItemPath(i) == wxString::FromUTF8(c))
            cItem = static_cast<int>(i);
    ASSERT_GE(cItem, 0) << "c.txt is in box 1's list";

    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"Close tool of pane 1", [&] { tdxtest::Click(bar(1), tdxtest::ToolPoint(bar(1), ID_CLOSE_TOOL)); }},
        {"Close tool of pane 2", [&] { tdxtest::Click(bar(2), tdxtest::ToolPoint(bar(2), ID_CLOSE_TOOL)); }},
        {"Close All Files", [&] { tdxtest::PressKeys("ctrl+alt+f"); }},
        {"Open First", [&] { tdxtest::PressKeys("ctrl+l"); }},
        {"Open Second", [&] { tdxtest::PressKeys("ctrl+o"); }},
        {"Open tool of pane 2", [&] { tdxtest::Click(bar(2), tdxtest::ToolPoint(bar(2), ID_OPEN_TOOL)); }},
        {"a pick from box 1's list",
         [&] {
             // A click on the box's arrow, and c.txt taken from the list if it opens.
             tdxtest::Click(box(1), wxPoint(box(1)->GetSize().x - 10, box(1)->GetSize().y / 2));
             tdxtest::WaitIdle(200);
             for (int moves = 0; ComboListMenu() && ComboListHighlight() != cItem && moves < 20; ++moves) {
                 const int at = ComboListHighlight();
                 tdxtest::PressKeys(at < cItem ? "Down" : "Up");
                 tdxtest::WaitFor([&] { return ComboListHighlight() != at; }, 5000);
             }
             if (ComboListMenu())
                 tdxtest::PressKeys("Return");
         }},
        {"an encoding picked for pane 2",
         [&] { tdxtest::ClickThenKeys(bar(2), tdxtest::ToolPoint(bar(2), ID_ENCODING_TOOL_BASE + 2), "Down Down Return"); }},
        {"a path typed into box 2 and Return",
         [&] {
             tdxtest::Click(box(2));
             tdxtest::PressKeys("ctrl+a");
             tdxtest::TypeText(wxString::FromUTF8(c));
             tdxtest::PressKeys("Return");
         }},
        {"c.txt dropped on box 1", [&] { source.DragTo(box(1), wxPoint(40, box(1)->GetSize().y / 2)); }},
    };
    // The pane paints lines of the box's file, as they stand in it, and nothing without one.
    const auto shows = [&](int pane, const std::string& path) {
        std::vector<wxString> want;
        if (!path.empty()) {
            std::ifstream in(path);
            for (std::string line; std::getline(in, line);)
                want.push_back(wxString::FromUTF8(line));
        }
        int painted = 0;
        for (const tdxtest::PaintedRow& row : tdxtest::PaintedRows(view->m_pFilePane[pane - 1], m_dir.file("pane.svg"))) {
            if (row.number <= 0)
                continue;
            if (row.number > static_cast<int>(want.size()) || want[row.number - 1] != row.text)
                return false;
            ++painted;
        }
        return (painted > 0) == !want.empty();
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ToldModals modals;
        modals.openAnswer = wxString::FromUTF8(c);
        ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
        ASSERT_TRUE(tdxtest::Activate(m_main));
        const wxImage closeTool = tdxtest::Capture(bar(1)).GetSubImage(ToolRect(bar(1), ID_CLOSE_TOOL));
        {
            tdxCompareHold hold;
            ASSERT_TRUE(tdxtest::FocusOn(view->m_pFilePane[0]));
            PressKeys("F5");
            ASSERT_TRUE(hold.WaitHeld());
            tdxtest::WaitIdle(100);
            // Off, and drawn so.
            for (int pane = 1; pane <= 2; ++pane) {
                EXPECT_FALSE(box(pane)->IsEnabled());
                for (int id : {int(ID_OPEN_TOOL), int(ID_CLOSE_TOOL), ID_ENCODING_TOOL_BASE + pane})
                    EXPECT_FALSE(bar(pane)->GetToolEnabled(id)) << "tool " << id << " of pane " << pane;
            }
            EXPECT_GT(tdxtest::ComparePictures(closeTool, tdxtest::Capture(bar(1)).GetSubImage(ToolRect(bar(1), ID_CLOSE_TOOL)))
                          .m_nPixels,
                      0)
                << "the Close tool looks as it does when it works";
            ASSERT_TRUE(tdxtest::FocusOn(view->m_pFilePane[0]));
            test.act();
            tdxtest::WaitIdle(100);
            EXPECT_TRUE(page->IsBusy());
            hold.Release();
            ASSERT_TRUE(tdxtest::WaitFor([&] { return !page->IsBusy() && !page->IsJobRunning(); }));
        }
        // What it asked for may have come after the compare: idle twice over, no compare.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(tdxtest::WaitFor([&] { return !page->IsBusy(); }));
            tdxtest::WaitIdle(200);
        }
        tdxtest::RunTool({"xdotool", "mousemove", "0", "0"});
        tdxtest::WaitIdle(100);
        wxString title;
        for (int pane = 1; pane <= 2; ++pane) {
            const wxString path = box(pane)->GetPath();
            const bool loaded = page->GetSessionRecord()->IsFilePresent(pane);
            EXPECT_EQ(loaded ? wxString(page->GetSessionPath(pane)) : wxString(), path) << "box " << pane;
            EXPECT_TRUE(shows(pane, path.utf8_string())) << "pane " << pane << " paints the lines of \"" << path << "\"";
            if (!path.empty())
                title << (title.empty() ? "" : "|") << path.AfterLast('/');
            for (int id : {int(ID_OPEN_TOOL), int(ID_CLOSE_TOOL)})
                EXPECT_TRUE(bar(pane)->GetToolEnabled(id)) << "tool " << id << " of pane " << pane << " after the compare";
        }
        EXPECT_EQ(page->GetTitle(), title.empty() ? wxString("Text Compare") : title);
        EXPECT_TRUE(modals.told.empty()) << modals.told.front();
    }
}
