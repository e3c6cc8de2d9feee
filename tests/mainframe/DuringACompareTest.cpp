// The main window while a compare runs: the compare is held where its worker is about to
// build the view, the user presses the window's keys and resizes it meanwhile, and what the
// user sees afterwards is that compare's result with the choices made during it.
#include "MainWindowFixture.h"

#include "app/tdxCommandIds.h"
#include "panes/CListCtrlText3Ex.h"

#include <wx/menu.h>

#include <algorithm>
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
