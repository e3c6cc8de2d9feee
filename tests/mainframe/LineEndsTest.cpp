// Final line ends, their absence and empty files in the real main window, through typed
// paths, Return, the Options menu and the Save Result tool: the status bar's counts and
// verdict, the output pane's counts line, the line numbers the panes paint and the report
// written.
#include "MainWindowFixture.h"
#include "PaintedRows.h"

#include "app/tdxCommandIds.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

class LineEndsTest : public MainWindowTest {
protected:
    tdMDIChildFrame* Page() const { return m_main->GetActiveComparePage(); }
    CListCtrlText3Ex* Pane(int pane) const { return Page()->GetMainView()->m_pFilePane[pane - 1]; }
    tdxComboBox* Box(int pane) const { return Page()->GetPaneHeader(pane)->GetPathBox(); }
    // A path typed over the box's text and Return, as a user names a file, and the compare
    // that Return starts run to its end.
    void TypePath(int pane, const std::string& path)
    {
        ASSERT_TRUE(tdxtest::FocusOn(Box(pane)));
        tdxtest::PressKeys("ctrl+a");
        tdxtest::TypeText(wxString::FromUTF8(path));
        ASSERT_TRUE(tdxtest::WaitFor([&] { return Box(pane)->GetValue() == wxString::FromUTF8(path); }));
        Page()->ClearCompareEnded();
        tdxtest::PressKeys("Return");
        ASSERT_TRUE(tdxtest::WaitFor([&] { return Page()->IsCompareEnded() && !Page()->IsBusy(); }));
    }
    // The page has compared and the status bar reads the counts.
    bool Shows(const wxString& counts)
    {
        return tdxtest::WaitFor([&] { return !Page()->IsBusy() && StatusText(3) == counts; }) &&
               (tdxtest::WaitIdle(150), true);
    }
    // The line numbers a pane paints, row by row (0 for a row without one).
    std::vector<int> Numbers(int pane) const
    {
        std::vector<int> numbers;
        for (const tdxtest::PaintedRow& row : tdxtest::PaintedRows(Pane(pane), m_dir.file("pane.svg")))
            numbers.push_back(row.number);
        return numbers;
    }
    bool OutputHas(const wxString& line) const
    {
        for (const wxString& shown : OutputLines())
            if (shown == line)
                return true;
        return false;
    }
    wxToolBar* MainBarWith(int id) const
    {
        for (wxWindow* child : m_main->GetChildren())
            if (auto* bar = dynamic_cast<wxToolBar*>(child); bar && bar->FindById(id))
                return bar;
        return nullptr;
    }
    // The report Save Result writes, its rows between the two dash lines.
    std::string SavedRows()
    {
        const std::string path = m_dir.file("report.txt");
        std::remove(path.c_str());
        Page()->SetReportPath(wxString::FromUTF8(path)); // the Save As dialog's answer
        wxToolBar* bar = MainBarWith(ID_FILE_SAVE_RESULT);
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return {};
        EXPECT_TRUE(tdxtest::WaitFor([&] { return bar->GetToolEnabled(ID_FILE_SAVE_RESULT); }));
        tdxtest::Click(bar, tdxtest::ToolPoint(bar, ID_FILE_SAVE_RESULT));
        EXPECT_TRUE(tdxtest::WaitFor([&] { return wxFileName::FileExists(wxString::FromUTF8(path)); }));
        tdxtest::WaitIdle(100);
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str(), dashes(120, '-');
        const size_t first = text.find(dashes + "\r\n");
        const size_t last = text.rfind(dashes + "\r\n");
        if (first == std::string::npos || last == first)
            return "(no report: " + text + ")";
        return text.substr(first + dashes.size() + 2, last - first - dashes.size() - 2);
    }
};

TEST_F(LineEndsTest, AFinalLineEndMakesNoRowAndItsAbsenceDiffersOnTheLastLine)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1400, 900))); // every main tool shown
    struct Case {
        const char* name;
        std::string one, two;
        wxString counts, summary, verdict;
        std::vector<int> numbers1, numbers2;
        std::string rows; // the report's rows, with line numbers
    };
    const std::string five = "1\n2\n3\n4\n5\n";
    const std::vector<Case> cases = {
        {"a changed last line", "x\ny\n", "x\nz\n", "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff",
         "1 Line(s) match   1 Block(s) diff   1 : 1 Line(s) diff", "Different", {1, 2}, {1, 2},
         "=======\r\n1\t  \tx\r\n=======\r\n2\t* \ty\r\n \t* \tz\r\n"},
        {"a file against itself", five, five, "Pair [ 1 - 2 ] - 0 Block(s) diff   0 : 0 Line(s) diff",
         "5 Line(s) match   0 Block(s) diff   0 : 0 Line(s) diff", "Match", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5},
         "=======\r\n1\t  \t1\r\n2\t  \t2\r\n3\t  \t3\r\n4\t  \t4\r\n5\t  \t5\r\n"},
        {"an empty file against two lines", "", "x\ny\n", "Pair [ 1 - 2 ] - 1 Block(s) diff   0 : 2 Line(s) diff",
         "0 Line(s) match   1 Block(s) diff   0 : 2 Line(s) diff", "Different", {0, 0}, {1, 2},
         " \t!>\tx\r\n \t!>\ty\r\n"},
        {"no final line end against one", "x\ny", "x\ny\n", "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff",
         "1 Line(s) match   1 Block(s) diff   1 : 1 Line(s) diff", "Different", {1, 2}, {1, 2},
         "=======\r\n1\t  \tx\r\n=======\r\n2\t* \ty\r\n \t* \ty\r\n"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(i);
        const std::string one = m_dir.write("one-" + n + ".txt", c.one), two = m_dir.write("two-" + n + ".txt", c.two);
        ASSERT_NO_FATAL_FAILURE(TypePath(1, one));
        ASSERT_NO_FATAL_FAILURE(TypePath(2, two));
        ASSERT_TRUE(Shows(c.counts)) << StatusText(3).utf8_string();
        EXPECT_EQ(StatusText(4), c.verdict);
        EXPECT_TRUE(OutputHas(c.summary)) << OutputLines().back().utf8_string();
        EXPECT_EQ(Numbers(1), c.numbers1);
        EXPECT_EQ(Numbers(2), c.numbers2);
        EXPECT_EQ(SavedRows(), c.rows);
    }

    // The missing final line end is the only difference: ignoring line terminators makes
    // the files equal, on the same rows.
    ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
    tdxtest::PressKeys("alt+o");
    tdxtest::WaitIdle(300);
    tdxtest::PressKeys("l"); // Ignore &Line Terminators
    ASSERT_TRUE(tdxtest::WaitFor(
        [&] { return m_main->GetMenuBar()->FindItem(ID_OPTIONS_IGNORE_LINE_TERMINATORS)->IsChecked(); }));
    // A changed option lights Go, which compares under it.
    ASSERT_TRUE(tdxtest::WaitFor([&] { return Page()->GetGoButton() && Page()->GetGoButton()->IsEnabled(); }));
    tdxtest::Click(Page()->GetGoButton());
    ASSERT_TRUE(Shows("Pair [ 1 - 2 ] - 0 Block(s) diff   0 : 0 Line(s) diff")) << StatusText(3).utf8_string();
    EXPECT_EQ(StatusText(4), "Match");
    EXPECT_TRUE(OutputHas("2 Line(s) match   0 Block(s) diff   0 : 0 Line(s) diff"));
    EXPECT_EQ(Numbers(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(Numbers(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(SavedRows(), "=======\r\n1\t  \tx\r\n2\t  \ty\r\n");
}

} // namespace
