// The compare panes of the real main window driven as a user drives them: real keys and
// clicks through the X server, real resizes, and what is then on screen.
#include "MainWindowFixture.h"
#include "PaintedRows.h"

#include "app/tdxCommandIds.h"

#include "document/tdSessionDetails.h"
#include "document/tdxPageModals.h"
#include "engine/navigation/CNavigation.h"
#include "engine/tdxMessages.h"
#include "options/tdxOptions.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CRelPane.h"
#include "panes/CScaleDiffMap.h"
#include "panes/TDScrollBar.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "preferences/tdxColorFontText.h"
#include "preferences/tdxColourPickers.h"
#include "support/Program.h"
#include "support/XDisplay.h"

#include <glib.h>
#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using tdxtest::Click;
using tdxtest::PressKeys;
using tdxtest::WaitIdle;

// Dark pixels (text) in a rectangle of a captured image.
int InkIn(const wxImage& image, const wxRect& area)
{
    int ink = 0;
    const wxRect inside = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 140)
                ++ink;
    return ink;
}

// The width a text takes in a toolkit entry, as the entry lays it out.
int EntryTextWidth(GtkWidget* entry, const wxString& text)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(entry, text.utf8_str());
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    g_object_unref(layout);
    return width;
}

class PanesByHand : public MainWindowTest {
protected:
    // Files of `lines` lines, each `width` characters long, differing at the given lines;
    // in a folder given, else in the test's own.
    bool CompareLines(int lines, int width, const std::vector<int>& changed, const wxString& status,
                      const std::string& folder = {})
    {
        std::string a, b;
        for (int i = 0; i < lines; ++i) {
            std::string line = "line " + std::to_string(i + 1) + " ";
            while (static_cast<int>(line.size()) < width)
                line += static_cast<char>('a' + line.size() % 26);
            a += line + "\n";
            const bool change = std::find(changed.begin(), changed.end(), i + 1) != changed.end();
            b += (change ? "changed " + line : line) + "\n";
        }
        if (folder.empty())
            return CompareFiles(m_dir.write("a.txt", a), m_dir.write("b.txt", b), status);
        std::ofstream(folder + "/a.txt", std::ios::binary) << a;
        std::ofstream(folder + "/b.txt", std::ios::binary) << b;
        return CompareFiles(folder + "/a.txt", folder + "/b.txt", status);
    }
    CTextModes* View() const { return m_main->GetActiveComparePage()->GetMainView(); }
    CListCtrlText3Ex* Pane(int slot) const { return View()->m_pFilePane[slot]; }
    // The middle of a row of a pane, in its client coordinates.
    static wxPoint RowPoint(CListCtrlText3Ex* pane, int32_t row)
    {
        const int height = pane->GetLineHeight();
        return {pane->GetClientSize().GetWidth() / 2, (row - pane->GetTopIndex()) * height + height / 2};
    }
    static std::vector<int32_t> SelectedRows(CListCtrlText3Ex* pane)
    {
        std::vector<int32_t> rows;
        const tdxpanes::tdxRowSelection& selection = pane->GetSelection();
        for (intptr_t at = selection.FirstPosition(); at;)
            rows.push_back(selection.NextAt(at, pane->GetItemCount()));
        // The anchor's row may be listed twice; it is drawn selected once.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    }
    // The longest run of pixels along the middle of a pane's horizontal bar that differ from
    // the trough (the row's commonest colour): its start and length, {-1, 0} when there is
    // none, {-1, -1} when no picture at least `least` wide could be taken.
    std::pair<int, int> ThumbRun(int slot, int least) const
    {
        const wxImage image = tdxtest::Capture(m_main->GetActiveComparePage()->m_aPaneBar[slot]);
        if (!image.IsOk() || image.GetWidth() < least)
            return {-1, -1};
        const int y = image.GetHeight() / 2;
        std::map<unsigned long, int> counts;
        auto colour = [&](int x) {
            return (unsigned long)image.GetRed(x, y) << 16 | (unsigned long)image.GetGreen(x, y) << 8 | image.GetBlue(x, y);
        };
        for (int x = 0; x < image.GetWidth(); ++x)
            ++counts[colour(x)];
        const unsigned long trough =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        auto differs = [&](int x) {
            const unsigned long c = colour(x);
            const int d = std::abs(int(c >> 16) - int(trough >> 16)) + std::abs(int(c >> 8 & 0xFF) - int(trough >> 8 & 0xFF)) +
                          std::abs(int(c & 0xFF) - int(trough & 0xFF));
            return d > 30;
        };
        int best = -1, bestLength = 0;
        for (int x = 0; x < image.GetWidth();) {
            if (!differs(x)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < image.GetWidth() && differs(end))
                ++end;
            if (end - x > bestLength) {
                bestLength = end - x;
                best = x;
            }
            x = end;
        }
        return {best, bestLength};
    }
    // Where the thumb of a pane's horizontal bar is drawn: the left edge of that run; -1 when
    // the bar shows none.
    int ThumbDrawnAt(int slot) const { return ThumbRun(slot, 8).first; }
    // The long line's painted text in a pane ends in `tail`, drawn whole inside the pane and
    // ending less than two of its last letters before the right edge, or than its first
    // letter (one more shown would not fit).
    ::testing::AssertionResult TailAtRightEdge(int slot, const wxString& tail)
    {
        CListCtrlText3Ex* pane = Pane(slot);
        const tdxtest::PaintedRow* line = nullptr;
        std::string seen;
        const std::vector<tdxtest::PaintedRow> rows = tdxtest::PaintedRows(pane, m_dir.file("pane.svg"));
        for (const tdxtest::PaintedRow& row : rows) {
            if (row.hasText && row.text.length() > 5)
                line = &row, seen = row.text.Right(8).utf8_string();
            if (line && line->text.EndsWith(tail))
                break;
        }
        if (!line || !line->text.EndsWith(tail))
            return ::testing::AssertionFailure() << "pane " << slot << " paints no line ending in the tail (\"" << seen
                                                 << "\")";
        const int right = static_cast<int>(line->x) + pane->GetStringWidth(line->text);
        const int edge = pane->GetClientSize().GetWidth();
        const int letter = std::max(2 * pane->GetStringWidth(tail.Right(1)), pane->GetStringWidth(line->text.Left(1)) + 2);
        if (right > edge + 1 || right < edge - letter)
            return ::testing::AssertionFailure() << "pane " << slot << " text ends at " << right << ", the edge at "
                                                 << edge << " (letter " << letter << ")";
        return ::testing::AssertionSuccess();
    }
    // The length of the thumb drawn in a pane's horizontal bar, 0 when there is none (a thumb
    // across the whole trough is its commonest colour) or the run is too short to be one.
    int ThumbLength(int slot) const
    {
        const auto [start, length] = ThumbRun(slot, 40);
        if (length < 0)
            return -1;
        return length >= 10 ? length : 0;
    }
    // The first and last rows of a pane's client area (its bar drawn over it) that the bar
    // fills: rows whose pixels are mostly not the empty pane's white.
    std::pair<int, int> BarRowsDrawn(int slot) const
    {
        const wxImage image = tdxtest::Capture(Pane(slot));
        int first = -1, last = -1;
        for (int y = 0; y < image.GetHeight(); ++y) {
            int grey = 0;
            for (int x = 0; x < image.GetWidth(); ++x) {
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                if (r + g + b < 3 * 242 && std::abs(r - g) < 12 && std::abs(g - b) < 12)
                    ++grey;
            }
            if (grey > image.GetWidth() * 8 / 10) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        return {first, last};
    }
    // The thumb of a pane's horizontal bar dragged by the pointer past the bar's right end.
    void DragThumbToTheRight(int slot)
    {
        TDScrollBar* bar = m_main->GetActiveComparePage()->m_aPaneBar[slot];
        const int x = ThumbDrawnAt(slot);
        const wxPoint from = bar->ClientToScreen(wxPoint(std::max(x, 0) + 4, bar->GetClientSize().y / 2));
        const wxPoint to = bar->ClientToScreen(wxPoint(bar->GetClientSize().x + 60, bar->GetClientSize().y / 2));
        std::vector<std::string> drag = tdxtest::PointerMove(from);
        drag.insert(drag.end(), {"mousedown", "1", "sleep", "0.2"});
        for (int step = 1; step <= 6; ++step)
            drag.insert(drag.end(), {"mousemove", std::to_string(from.x + (to.x - from.x) * step / 6),
                                     std::to_string(from.y), "sleep", "0.1"});
        drag.insert(drag.end(), {"mouseup", "1"});
        tdxtest::RunTool(drag);
    }
    // Waits until both file panes' thumbs are drawn at their start (at the first column) or
    // past it, as `atStart` says; `start` holds where each is drawn at the first column.
    bool ThumbsDrawn(bool atStart, const int start[2]) const
    {
        return tdxtest::WaitFor(
            [&] {
                for (int slot : {0, 1}) {
                    const int x = ThumbDrawnAt(slot);
                    if (x < 0 || (x <= start[slot] + 2) != atStart)
                        return false;
                }
                return true;
            });
    }
};

// Every key of the pane's table, one after the other as a user presses them, with what the
// user then sees: the selected row, both panes' top rows, where the focus is.
TEST_F(PanesByHand, KeysMoveTheSelectionWithBothPanesInStep)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLines(300, 200, {5, 150, 290}, "Pair [ 1 - 2 ] - 3 Block(s) diff   3 : 3 Line(s) diff"));
    CListCtrlText3Ex* left = Pane(0);
    CListCtrlText3Ex* right = Pane(1);
    ASSERT_TRUE(left && right);
    const int32_t v = left->GetVisibleRowCount();
    ASSERT_GT(v, 5);
    ASSERT_EQ(right->GetVisibleRowCount(), v);

    Click(left, RowPoint(left, 10));
    WaitIdle();
    ASSERT_EQ(left->GetSelectionMark(), 10);
    ASSERT_EQ(wxWindow::FindFocus(), left);
    const int start[2] = {ThumbDrawnAt(0), ThumbDrawnAt(1)};
    ASSERT_GE(start[0], 0);
    ASSERT_GE(start[1], 0);

    struct Step {
        const char* keys;
        int32_t row; // selected row afterwards
        int32_t top; // both panes' top row afterwards
        int horizontal; // both thumbs drawn: 0 at the start, 1 past it
    } steps[] = {
        {"Down Down Down", 13, 0, 0},
        {"Page_Down", 13 + v, v, 0},
        {"Page_Up", 13, 0, 0},
        {"Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up", 0, 0, 0},
        {"Up", 0, 0, 0},
        {"End", 0, 0, 1},
        {"ctrl+Home", 0, 0, 1},
        {"Home", 0, 0, 0},
        {"ctrl+End", 0, 0, 0},
        {"Page_Down Page_Down Page_Down", 3 * v, 3 * v, 0},
    };
    for (const Step& step : steps) {
        PressKeys(step.keys);
        WaitIdle();
        SCOPED_TRACE(step.keys);
        EXPECT_EQ(left->GetSelectionMark(), step.row);
        EXPECT_EQ(left->GetTopIndex(), step.top);
        EXPECT_EQ(right->GetTopIndex(), step.top);
        EXPECT_EQ(wxWindow::FindFocus(), left);
        EXPECT_TRUE(ThumbsDrawn(step.horizontal == 0, start))
            << "thumbs drawn at " << ThumbDrawnAt(0) << " and " << ThumbDrawnAt(1) << ", at the start " << start[0];
    }

    // Down on the last row shown scrolls both panes by one row, the selection stays in view.
    Click(left, RowPoint(left, left->GetTopIndex() + v - 1));
    WaitIdle();
    const int32_t top = left->GetTopIndex();
    ASSERT_EQ(left->GetSelectionMark(), top + v - 1) << "v " << v << " height " << left->GetLineHeight() << " client " << left->GetClientSize().GetHeight();
    PressKeys("Down Down");
    WaitIdle();
    EXPECT_EQ(left->GetSelectionMark(), top + v + 1);
    EXPECT_EQ(left->GetTopIndex(), top + 2);
    EXPECT_EQ(right->GetTopIndex(), top + 2);
    EXPECT_EQ(wxWindow::FindFocus(), left);

    // Keys in the right pane move it and the left one alike.
    Click(right, RowPoint(right, right->GetTopIndex() + 2));
    WaitIdle();
    PressKeys("Page_Up");
    WaitIdle();
    EXPECT_EQ(wxWindow::FindFocus(), right);
    EXPECT_EQ(right->GetTopIndex(), top + 2 - v);
    EXPECT_EQ(left->GetTopIndex(), top + 2 - v);
}

namespace {

// The strip of the pane's scroll bar at its right edge, with its margin, in pixels: the
// toolkit's drawing, not the pane's.
constexpr int kScrollBarStrip = 12;

} // namespace

// After each kind of step the panes show, pixel for pixel, what a full repaint of the same
// position draws: a row left out of the step's painting, or drawn from the wrong place,
// shows as a difference.
TEST_F(PanesByHand, EveryStepShowsWhatAFullRepaintDraws)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLines(3000, 70, {5, 40, 41, 150, 290, 700, 1500},
                             "Pair [ 1 - 2 ] - 6 Block(s) diff   7 : 7 Line(s) diff"));
    CListCtrlText3Ex* left = Pane(0);
    CListCtrlText3Ex* right = Pane(1);
    ASSERT_TRUE(left && right);
    const int32_t v = left->GetVisibleRowCount();
    ASSERT_GT(v, 5);
    std::vector<wxWindow*> panes = {left, right};
    for (wxWindow* other : {static_cast<wxWindow*>(View()->m_pMapList[0]), static_cast<wxWindow*>(View()->m_pRelPane),
                            static_cast<wxWindow*>(View()->m_pLineDetail[0]),
                            static_cast<wxWindow*>(View()->m_pLineDetail[1])})
        if (other && other->IsShownOnScreen())
            panes.push_back(other);
    Click(left, RowPoint(left, 2));
    WaitIdle();
    ASSERT_EQ(left->GetSelectionMark(), 2);

    std::string downs;
    for (int32_t i = 0; i < v + 3; ++i)
        downs += "Down ";
    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"Down within the page", [] { PressKeys("Down"); }},
        {"Down past the page", [&] { PressKeys(downs); }},
        {"Up", [] { PressKeys("Up Up"); }},
        {"Page Down", [] { PressKeys("Page_Down"); }},
        {"Page Down twice", [] { PressKeys("Page_Down Page_Down"); }},
        {"columns right", [] { PressKeys("Right Right Right"); }},
        {"back to the line start", [] { PressKeys("Home"); }},
        {"wheel down", [&] { tdxtest::Wheel(left, 2, RowPoint(left, left->GetTopIndex() + 3)); }},
        {"wheel up", [&] { tdxtest::Wheel(right, -1, RowPoint(right, right->GetTopIndex() + 3)); }},
        {"next difference", [] { PressKeys("F3"); }},
        {"next difference again", [] { PressKeys("F3"); }},
        {"previous difference", [] { PressKeys("F4"); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int32_t top = left->GetTopIndex();
        step.step();
        WaitIdle();
        std::vector<wxImage> shown;
        for (wxWindow* pane : panes)
            shown.push_back(tdxtest::Capture(pane));
        for (wxWindow* pane : panes) {
            if (auto* rows = dynamic_cast<CListCtrlText3Ex*>(pane))
                rows->ForgetDrawnRows();
            pane->Refresh(false);
            pane->Update();
        }
        for (size_t i = 0; i < panes.size(); ++i) {
            const int indicator = dynamic_cast<CListCtrlText3Ex*>(panes[i]) ? kScrollBarStrip : 0;
            const tdxtest::stPictureDiff diff = tdxtest::ComparePictures(shown[i], tdxtest::Capture(panes[i]), indicator);
            EXPECT_EQ(diff.m_nPixels, 0) << "window " << i << " differs from its repaint from row "
                                         << diff.m_nFirstRow << " (top row " << top << " to "
                                         << left->GetTopIndex() << ")";
        }
    }
    EXPECT_GT(left->GetTopIndex(), 0) << "the steps scrolled";
}

TEST_F(PanesByHand, ShiftClickSelectsTheRangeFromAnyRow)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLines(40, 20, {5}, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    CListCtrlText3Ex* left = Pane(0);
    struct Case {
        int32_t first, second;
    } cases[] = {{0, 6}, {5, 2}, {5, 9}};
    for (const Case& c : cases) {
        Click(left, RowPoint(left, c.first));
        Click(left, RowPoint(left, c.second), wxMOD_SHIFT);
        WaitIdle();
        std::vector<int32_t> expected;
        for (int32_t r = std::min(c.first, c.second); r <= std::max(c.first, c.second); ++r)
            expected.push_back(r);
        EXPECT_EQ(SelectedRows(left), expected) << c.first << " to " << c.second;
    }
}

// F3 and F4 step from the row the user clicked, and the keys then go on from the
// difference shown.
TEST_F(PanesByHand, DifferenceKeysStartFromTheClickedRow)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLines(60, 20, {5, 30, 50}, "Pair [ 1 - 2 ] - 3 Block(s) diff   3 : 3 Line(s) diff"));
    CListCtrlText3Ex* left = Pane(0);
    CNavigation* navigation = View()->GetNavigation();
    Click(left, RowPoint(left, 8));
    WaitIdle();
    PressKeys("F3");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return navigation->GetDiffStartA(1) == 30; }, 5000))
        << "F3 from line 9 showed line " << navigation->GetDiffStartA(1);
    PressKeys("Down");
    WaitIdle();
    EXPECT_EQ(left->GetSelectionMark(), 30);
    PressKeys("F3");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return navigation->GetDiffStartA(1) == 50; }, 5000))
        << "the next F3 showed line " << navigation->GetDiffStartA(1);
    Click(left, RowPoint(left, left->GetTopIndex() + 1));
    const int32_t clicked = left->GetSelectionMark();
    ASSERT_GT(clicked, 30);
    ASSERT_LT(clicked, 49);
    PressKeys("F4");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return navigation->GetDiffStartA(1) == 30; }, 5000))
        << "F4 from line " << clicked + 1 << " showed line " << navigation->GetDiffStartA(1);
    EXPECT_EQ(wxWindow::FindFocus(), left);
}

// After the navigator's message the keys go on in the pane that had them.
TEST_F(PanesByHand, AMessageGivesTheFocusBackToThePane)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLines(60, 20, {5, 30}, "Pair [ 1 - 2 ] - 2 Block(s) diff   2 : 2 Line(s) diff"));
    CListCtrlText3Ex* left = Pane(0);
    Click(left, RowPoint(left, 8));
    WaitIdle();
    ASSERT_EQ(wxWindow::FindFocus(), left);
    // The box is answered with Return as a user answers it, once it has come up.
    const char* answer[] = {"xdotool", "sleep", "1.5", "key", "Return", nullptr};
    ASSERT_GT(wxExecute(const_cast<char**>(answer), wxEXEC_ASYNC), 0);
    tdxPageMessages().ShowMessage("No next difference", "Tandemix Mevo", wxOK | wxICON_INFORMATION);
    WaitIdle(200);
    EXPECT_EQ(wxWindow::FindFocus(), left);
    EXPECT_TRUE(m_main->IsActive());
    // The next keys reach the pane.
    PressKeys("Down Down");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return left->GetSelectionMark() == 10; }, 5000))
        << "the keys after the message left the selection at row " << left->GetSelectionMark();
}

// The map beside the panes in either of its forms, and a click in it moves the panes there.
class MapByHand : public PanesByHand, public ::testing::WithParamInterface<bool> {};

TEST_P(MapByHand, IsShownAndAClickInItScrollsThePanes)
{
    const bool scrollable = GetParam();
    m_options->m_bScaledMapOrScrollableMap = scrollable;
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(CompareLines(400, 20, {5, 200, 390}, "Pair [ 1 - 2 ] - 3 Block(s) diff   3 : 3 Line(s) diff"));
    wxWindow* map = scrollable ? static_cast<wxWindow*>(View()->m_pMapList[0])
                               : static_cast<wxWindow*>(View()->m_pScaledMap[0]);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(tdxtest::WaitFor([&] { return map->IsShownOnScreen(); }, 5000));
    const wxSize size = map->GetClientSize();
    EXPECT_GE(size.GetWidth(), 8);
    EXPECT_GT(size.GetHeight(), 100);
    // Its marks are drawn: not one colour all over.
    const wxImage shown = tdxtest::Capture(map);
    int colours = 0;
    for (int y = 0; y < shown.GetHeight() && colours < 2; ++y)
        if (shown.GetRed(size.GetWidth() / 2, y) != shown.GetRed(size.GetWidth() / 2, 0))
            ++colours;
    EXPECT_GT(colours, 0);
    CListCtrlText3Ex* left = Pane(0);
    ASSERT_EQ(left->GetTopIndex(), 0);
    // The scaled map stands for the whole file; the list map shows a page of it.
    const int y = scrollable ? size.GetHeight() - 5 : size.GetHeight() * 3 / 4;
    Click(map, wxPoint(size.GetWidth() / 2, y));
    WaitIdle();
    EXPECT_GT(left->GetTopIndex(), 0);
    EXPECT_EQ(Pane(1)->GetTopIndex(), left->GetTopIndex());
}

INSTANTIATE_TEST_SUITE_P(BothForms, MapByHand, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Scrollable" : "Scaled"; });

// Visible white space when the option asks for it, drawn in the panes.
TEST_F(PanesByHand, WhiteSpaceMarksAreDrawnWhenAsked)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "x\n\t\t    \nend\n");
    const std::string b = m_dir.write("b.txt", "y\n\t\t    \nend\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    CListCtrlText3Ex* left = Pane(0);
    const int height = left->GetLineHeight();
    const int textStart = left->GetColumnWidth(0) + left->GetColumnWidth(1);
    const wxRect blankRow(textStart + 2, height + 2, 20 * left->GetCharWidth(), height - 4);
    for (bool marks : {false, true}) {
        m_options->m_bShowTabs = marks;
        m_main->ApplyOptions(true, false); // as Preferences' OK applies them
        left->Refresh();
        WaitIdle();
        EXPECT_EQ(InkIn(tdxtest::Capture(left), blankRow) > 0, marks) << (marks ? "marks asked" : "no marks");
    }
}

// At its far right (End in either pane, the thumb dragged past its end) each pane shows its
// own furthest line end at its right edge, drawn whole, whatever its letters: wide ones, narrow
// ones in lines longer in bytes than the line that needs the furthest start, combining marks,
// TABs, control bytes, letters after hundreds that take no room; a pane of shorter lines (or none) beside it shows them whole. Each pane
// has its own range (once the pair's range left the shorter pane blank), at a resized and at a
// maximised window.
TEST_F(PanesByHand, EachPaneReachesTheEndOfItsOwnLines)
{
    TDX_NEED(MakeMainWindow(), "a display");
    std::string japanese;
    while (japanese.size() < 1500)
        japanese += "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x80\x82"; // 日本語の文章。
    const std::string finis = "\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A"; // 終わり
    // More letters, narrower, in 40 lines longer in bytes than the line of wide ones.
    std::string narrow;
    for (int i = 0; i < 40; ++i)
        narrow += std::string(1010, 'i') + "\n";
    std::string marks;
    for (int i = 0; i < 600; ++i)
        marks += "e\xCC\x81"; // e and a combining acute
    std::string tabs;
    for (int i = 0; i < 150; ++i)
        tabs += "ab\t";
    const std::string line = std::string(600, 'm') + "END";
    // Letters after many that take no room: soft hyphens, joiners and zero-width spaces,
    // marks stacked on one letter.
    std::string softHyphens, joiners, stacked = "e";
    for (int i = 0; i < 300; ++i)
        softHyphens += "\xC2\xAD";
    for (int i = 0; i < 500; ++i)
        joiners += "\xE2\x80\x8D\xE2\x80\x8B";
    for (int i = 0; i < 600; ++i)
        stacked += "\xCC\x81";
    struct Case {
        const char* name;
        std::string a, b;
        // The end each pane's furthest line shows; "" for a pane whose lines all fit.
        std::string tailA, tailB;
        bool maximised = false;
    } cases[] = {
        {"600 m", "short\n" + line + "\nshort\n", "other\n" + line + "\nshort\n", "END", "END"},
        {"600 m beside short lines", "first\n" + line + "\nthird\n", "first\nsecond\nthird\n", "END", "", true},
        {"an empty file beside 600 m", "", "first\n" + line + "\n", "", "END"},
        {"600 m beside 300 m", "one\n" + line + "\n", "two\n" + std::string(300, 'm') + "FIN\n", "END", "FIN"},
        {"100,005 X", "short\n" + std::string(100005, 'X') + "END\n", "other\n" + std::string(100005, 'X') + "END\n",
         "END", "END"},
        {"Japanese", "short\n" + japanese + finis + "\n", "other\n" + japanese + finis + "\n", finis, finis},
        {"990 M beside longer lines of i", "head\n" + std::string(990, 'M') + "..........\n" + narrow,
         "other\n" + std::string(990, 'M') + "..........\n" + narrow, "..........", "..........", true},
        {"TABs", "head\n" + tabs + "END\n", "other\n" + tabs + "END\n", "END", "END"},
        {"control bytes", "head\n" + std::string(300, '\x01') + "END\n", "other\n" + std::string(300, '\x02') + "END\n",
         "END", "END", true},
        {"bytes of no UTF-8 after a byte-order mark", "\xEF\xBB\xBFhead\n" + std::string(300, '\xFF') + "END\n",
         "\xEF\xBB\xBFother\n" + std::string(300, '\xFF') + "END\n", "END", "END"},
        {"300 soft hyphens", "a\n" + softHyphens + "xxxxEND\n", "a\n" + line + "\n", "", "END"},
        {"500 joiners and zero-width spaces", "a\n" + joiners + "xxxxxxxxxxEND\n", "a\n" + line + "\n", "", "END",
         true},
        {"600 marks on one letter", "a\n" + stacked + line + "\n", "a\nb\n", "END", ""},
        // Last: its first lines differ, the long ones do not (the differences view below).
        {"combining marks", "head\n" + marks + "END\n", "other\n" + marks + "END\n", "END", "END", true},
    };
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    // What each pane shows at its far right: its furthest line's end at its right edge, the
    // row's ink there, no row past the edge; or its lines whole, from their start.
    const auto farRight = [&](int slot, const std::string& file, const std::string& tail) {
        CListCtrlText3Ex* pane = Pane(slot);
        if (!tail.empty()) {
            const ::testing::AssertionResult atEdge = TailAtRightEdge(slot, wxString::FromUTF8(tail));
            if (!atEdge)
                return atEdge;
            const std::vector<tdxtest::PaintedRow> rows = tdxtest::PaintedRows(pane, m_dir.file("pane.svg"));
            const int edge = pane->GetClientSize().GetWidth();
            for (const tdxtest::PaintedRow& row : rows)
                if (row.hasText && static_cast<int>(row.x) + pane->GetStringWidth(row.text) > edge + 1)
                    return ::testing::AssertionFailure() << "pane " << slot << ": line " << row.number
                                                         << " runs past the edge";
            // The ink of the line's last letters is on screen where they end.
            const int letter = pane->GetStringWidth(wxString::FromUTF8(tail).Right(1));
            const int height = pane->GetLineHeight();
            const wxImage shown = tdxtest::Capture(pane);
            for (const tdxtest::PaintedRow& row : rows)
                if (row.hasText && row.text.EndsWith(wxString::FromUTF8(tail))) {
                    const int top = (row.number - 1 - pane->GetTopIndex()) * height;
                    const int right = static_cast<int>(row.x) + pane->GetStringWidth(row.text);
                    if (InkIn(shown, wxRect(right - 2 * letter, top + 2, 2 * letter, height - 4)) == 0)
                        return ::testing::AssertionFailure() << "pane " << slot << ": no ink where the line ends";
                    break;
                }
            return ::testing::AssertionSuccess();
        }
        // The letters a user sees: of a long run of those that take no room fewer may be drawn.
        const auto seen = [](const wxString& text) {
            wxString letters;
            for (const wxUniChar c : text)
                if (!g_unichar_iszerowidth(c.GetValue()) && c.GetValue() != 0xAD)
                    letters += c;
            return letters;
        };
        std::vector<wxString> texts, lines;
        for (const tdxtest::PaintedRow& row : tdxtest::PaintedRows(pane, m_dir.file("pane.svg")))
            if (row.number > 0 && row.hasText)
                texts.push_back(seen(row.text));
        for (const wxString& l : wxSplit(wxString::FromUTF8(file), '\n', 0))
            if (!l.empty())
                lines.push_back(seen(l));
        if (texts != lines)
            return ::testing::AssertionFailure() << "pane " << slot << " paints " << texts.size() << " of its "
                                                 << lines.size() << " lines whole";
        return ::testing::AssertionSuccess();
    };
    const auto bothAtFarRight = [&](const Case& c) {
        return tdxtest::WaitFor([&] { return farRight(0, c.a, c.tailA) && farRight(1, c.b, c.tailB); });
    };
    int index = 0;
    for (const bool maximised : {false, true}) {
        if (maximised)
            ASSERT_TRUE(tdxtest::MaximizeTop(m_main));
        else
            ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(900, 800)));
        for (const Case& c : cases) {
            // Maximised, the cases of letters of other widths, End in pane 1 alone.
            if (maximised && !c.maximised)
                continue;
            SCOPED_TRACE(std::string(c.name) + (maximised ? " maximised" : " at 900 px"));
            const std::string a = m_dir.write("a" + std::to_string(index) + ".txt", c.a);
            const std::string b = m_dir.write("b" + std::to_string(index) + ".txt", c.b);
            ++index;
            ASSERT_TRUE(CompareFiles(a, b, ""));
            WaitIdle();
            // The first pane whose lines scroll is also scrolled by Right and its thumb.
            const int scrolled = c.tailA.empty() ? 1 : 0;
            for (int slot : {0, 1}) {
                if (maximised && slot == 1)
                    break;
                // End where the pane's file has a row to click; each pane then at its far right.
                CListCtrlText3Ex* pane = Pane(slot);
                Click(pane, RowPoint(pane, 1));
                PressKeys("Home");
                WaitIdle();
                const std::string& tail = slot == 0 ? c.tailA : c.tailB;
                if (!tail.empty()) {
                    ASSERT_FALSE(TailAtRightEdge(slot, wxString::FromUTF8(tail))) << "the line starts at the left edge";
                }
                PressKeys("End");
                EXPECT_TRUE(bothAtFarRight(c)) << "End in pane " << slot + 1 << ": " << farRight(0, c.a, c.tailA).message()
                                               << farRight(1, c.b, c.tailB).message();
                if (slot != scrolled || maximised)
                    continue;
                PressKeys("Right Right");
                WaitIdle();
                EXPECT_TRUE(farRight(slot, slot == 0 ? c.a : c.b, tail)) << "Right goes no further";
                PressKeys("Home");
                EXPECT_TRUE(tdxtest::WaitFor([&] { return !TailAtRightEdge(slot, wxString::FromUTF8(tail)); }));
                DragThumbToTheRight(slot);
                EXPECT_TRUE(bothAtFarRight(c)) << "pane " << slot + 1 << "'s thumb at the far right: "
                                               << farRight(0, c.a, c.tailA).message()
                                               << farRight(1, c.b, c.tailB).message();
            }
            // A combining mark whose letter scrolled out of sight is not drawn alone.
            for (const tdxtest::PaintedRow& row : tdxtest::PaintedRows(Pane(0), m_dir.file("pane.svg")))
                EXPECT_FALSE(row.hasText && !row.text.empty() && row.text[0] == wxUniChar(0x301)) << row.number;
        }
    }
    ASSERT_TRUE(tdxtest::MaximizeTop(m_main, false));

    // Scrolled to the far right, View > Just Differences: the short lines left are drawn
    // from their start, and the bars say so.
    CListCtrlText3Ex* left = Pane(0);
    Click(left, RowPoint(left, 1));
    PressKeys("Home");
    WaitIdle();
    const int start[2] = {ThumbDrawnAt(0), ThumbDrawnAt(1)};
    PressKeys("End");
    WaitIdle();
    ASSERT_TRUE(ThumbsDrawn(false, start));
    PressKeys("ctrl+d");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return page->m_nViewFilter == VIEW_DIFFERENT && !page->IsBusy(); }, 10000));
    WaitIdle();
    EXPECT_TRUE(ThumbsDrawn(true, start));
    const int textStart = left->GetColumnWidth(0) + left->GetColumnWidth(1);
    EXPECT_GT(InkIn(tdxtest::Capture(left), wxRect(textStart, 2, 5 * left->GetCharWidth(), left->GetLineHeight() - 4)),
              0);
}

// The window resized while a compare of new files runs: once it is done, the horizontal
// range is that of the new files' longest line, whose end End brings to the right edge.
TEST_F(PanesByHand, AResizeDuringACompareLeavesTheNewLongestLineInReach)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1200, 800)));
    const std::string a = m_dir.write("a.txt", "short\n");
    const std::string b = m_dir.write("b.txt", "other\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    // The longest line first; the compare is held while the window is resized.
    const std::string longest = std::string(600, 'm') + "END";
    std::string one = longest + "\n", two = longest + "\n";
    for (int i = 0; i < 5000; ++i) {
        one += "line " + std::to_string(i) + "\n";
        two += "line " + std::to_string(i % 50 ? i : -i) + "\n";
    }
    m_dir.write("a.txt", one);
    m_dir.write("b.txt", two);
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    tdxCompareHold hold;
    ASSERT_TRUE(tdxtest::FocusOn(Pane(0)));
    tdxtest::RunTool({"xdotool", "key", "F5"});
    ASSERT_TRUE(hold.WaitHeld());
    for (const wxSize size : {wxSize(1000, 700), wxSize(1300, 850), wxSize(1100, 760)}) {
        ASSERT_TRUE(tdxtest::ResizeTop(m_main, size));
        EXPECT_TRUE(page->IsBusy());
    }
    hold.Release();
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !page->IsJobRunning() && View()->IsReady(true); }, 120000));
    WaitIdle(200);
    CListCtrlText3Ex* left = Pane(0);
    ASSERT_GE(left->GetItemCount(), 5001);
    EXPECT_GE(page->m_aPaneBar[0]->GetRange(), static_cast<int>(longest.size()));
    ASSERT_TRUE(tdxtest::FocusOn(left));
    PressKeys("End");
    WaitIdle(200);
    const int height = left->GetLineHeight();
    const int w = left->GetCharWidth();
    const int right = left->GetClientSize().GetWidth();
    const wxImage shown = tdxtest::Capture(left);
    EXPECT_GT(InkIn(shown, wxRect(right - 6 * w, 2, 6 * w, height - 4)), 0) << "the longest line's end at the right edge";
    EXPECT_EQ(InkIn(shown, wxRect(right - 6 * w, height + 2, 6 * w, height - 4)), 0);
}

// The encoding each pane's tool tells is the one its file was read with.
TEST_F(PanesByHand, TheEncodingToolTellsTheEncodingRead)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "plain\nlines\n");
    const std::string b = m_dir.write("b.txt", "pl\xc3\xa4in\r\nlines\r\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   2 : 2 Line(s) diff"));
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    EXPECT_EQ(page->GetPaneHeader(1)->GetToolBar()->GetToolShortHelp(ID_ENCODING_TOOL_BASE + 1), "ANSI");
    EXPECT_EQ(page->GetPaneHeader(2)->GetToolBar()->GetToolShortHelp(ID_ENCODING_TOOL_BASE + 2), "UTF8");
}

// One ordinary Ctrl+V of a path into a path box opens that file.
TEST_F(PanesByHand, PastingAPathOpensItOnce)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "one\n");
    const std::string b = m_dir.write("b.txt", "two\n");
    const std::string c = m_dir.write("c.txt", "one\nthree\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    tdxComboBox* box = page->GetPaneHeader(2)->GetPathBox();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(c)));
    wxTheClipboard->Close();
    Click(box);
    PressKeys("ctrl+a ctrl+v");
    // Opened into the pane at once (the compare waits for Go), the page titled after it.
    EXPECT_TRUE(tdxtest::WaitFor([&] { return page->GetSessionPath(2) == wxString::FromUTF8(c); }, 5000))
        << page->GetSessionPath(2).utf8_string();
    EXPECT_EQ(box->GetPath(), wxString::FromUTF8(c));
}

// A pane that never had a file shows no thumb, whichever pane a path was pasted into first:
// its bar shows the empty range a closed file leaves (once a new bar's toolkit range of
// nothing drew a small thumb that did nothing).
class NeverOpenedPane : public PanesByHand, public ::testing::WithParamInterface<int> {};

TEST_P(NeverOpenedPane, ShowsNoThumb)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const int opened = GetParam();
    const int other = 3 - opened;
    const std::string file = m_dir.write("a.txt", "short\n" + std::string(400, 'w') + "\n");
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    tdxComboBox* box = page->GetPaneHeader(opened)->GetPathBox();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(file)));
    wxTheClipboard->Close();
    Click(box);
    PressKeys("ctrl+a ctrl+v");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return page->GetSessionPath(opened) == wxString::FromUTF8(file) && !page->IsBusy(); }));
    WaitIdle(150);
    TDScrollBar* bar = page->m_aPaneBar[other - 1];
    ASSERT_TRUE(bar->IsShownOnScreen());
    EXPECT_TRUE(tdxtest::WaitFor([&] { return ThumbLength(opened - 1) > 0; })) << "the file's long line has a thumb";
    EXPECT_EQ(ThumbLength(other - 1), 0) << "pane " << other << " has no file";
    PressKeys("End");
    WaitIdle();
    EXPECT_EQ(ThumbLength(other - 1), 0);
}

INSTANTIATE_TEST_SUITE_P(EitherBox, NeverOpenedPane, ::testing::Values(1, 2),
                         [](const auto& info) { return "PastedIntoBox" + std::to_string(info.param); });

// A CR inside a line (of a file whose lines end in CR LF) is drawn, as the other control
// bytes are, and not dropped: a mark of its own between its neighbours, with white space
// shown or not; the CR LF line ends are no characters.
TEST_F(PanesByHand, ALoneCrInALineIsDrawn)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "one\r\nmix\rcr\r\nctl\x01x\r\nend\r\n");
    const std::string b = m_dir.write("b.txt", "one\r\nmix\rcr\r\nctl\x02x\r\nend\r\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    for (bool marks : {false, true}) {
        SCOPED_TRACE(marks ? "white space shown" : "no marks");
        m_options->m_bShowTabs = marks;
        m_main->ApplyOptions(true, false); // as Preferences' OK applies them
        WaitIdle();
        for (int slot : {0, 1}) {
            CListCtrlText3Ex* pane = Pane(slot);
            const std::vector<tdxtest::PaintedRow> rows = tdxtest::PaintedRows(pane, m_dir.file("pane.svg"));
            ASSERT_FALSE(rows.empty());
            std::vector<wxString> texts;
            for (const tdxtest::PaintedRow& row : rows)
                if (row.hasText)
                    texts.push_back(row.text);
            const std::vector<wxString> lines = {"one", L"mix\u240Dcr", wxString("ctl") + wxUniChar(slot == 0 ? 1 : 2) + "x",
                                                 "end"};
            EXPECT_EQ(texts, lines) << "pane " << slot;
            // The second row's ink runs as far as "mix", the mark and "cr" reach, not only
            // "mixcr".
            const wxImage shown = tdxtest::Capture(pane);
            const int height = pane->GetLineHeight();
            const int left = static_cast<int>(rows[0].x);
            int inkEnd = -1;
            for (int x = left; x < shown.GetWidth(); ++x)
                if (InkIn(shown, wxRect(x, height + 1, 1, height - 2)) > 0)
                    inkEnd = x;
            const int withMark = left + pane->GetStringWidth(L"mix\u240Dcr");
            EXPECT_GE(inkEnd, left + pane->GetStringWidth("mixcr") + pane->GetStringWidth("m") / 2) << "pane " << slot;
            EXPECT_LE(inkEnd, withMark + 2) << "pane " << slot;
        }
    }
}

// A stopped compare leaves empty panes; their bars stay along their bottom edges when the
// layout changes (hiding and showing the Output Window), as the panes lay out their bars in
// their own size handlers.
TEST_F(PanesByHand, AfterStopTheBarsFollowThePanesEdges)
{
    TDX_NEED(MakeMainWindow(), "a display");
    // Wide enough for the main toolbar to show its Stop tool.
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1400, 900)));
    const std::string a = m_dir.write("a.txt", "one\n" + std::string(300, 'a') + "\n");
    const std::string b = m_dir.write("b.txt", "two\n" + std::string(300, 'a') + "\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    {
        tdxCompareHold hold;
        ASSERT_TRUE(tdxtest::FocusOn(Pane(0)));
        PressKeys("F5");
        ASSERT_TRUE(hold.WaitHeld());
        wxToolBar* tools = nullptr;
        for (wxWindow* child : m_main->GetChildren())
            if (auto* bar = dynamic_cast<wxToolBar*>(child); bar && bar->FindById(ID_NOGRP_STOP_COMPARE))
                tools = bar;
        ASSERT_NE(tools, nullptr);
        const wxPoint stop = tdxtest::ToolPoint(tools, ID_NOGRP_STOP_COMPARE);
        ASSERT_NE(stop, wxDefaultPosition) << "the Stop tool is shown";
        Click(tools, stop);
        hold.Release();
        ASSERT_TRUE(tdxtest::WaitFor([&] { return !page->IsBusy() && !page->IsJobRunning(); }));
    }
    ASSERT_TRUE(tdxtest::PaintedRows(Pane(0), m_dir.file("pane.svg")).empty()) << "the stopped compare shows nothing";
    WaitIdle(150);
    for (const char* step : {"hidden", "shown again"}) {
        SCOPED_TRACE(std::string("Output Window ") + step);
        ASSERT_TRUE(tdxtest::FocusOn(Pane(0)));
        const int before = Pane(0)->GetClientSize().y;
        PressKeys("shift+ctrl+o");
        ASSERT_TRUE(tdxtest::WaitFor([&] { return Pane(0)->GetClientSize().y != before; }));
        WaitIdle(150);
        for (int slot : {0, 1}) {
            ASSERT_TRUE(page->m_aPaneBar[slot]->IsShown()) << "pane " << slot;
            const std::pair<int, int> drawn = BarRowsDrawn(slot);
            const int height = Pane(slot)->GetClientSize().y;
            EXPECT_GE(drawn.first, height - page->m_aPaneBar[slot]->GetSize().y - 2) << "pane " << slot << " bar drawn from row " << drawn.first;
            EXPECT_GE(drawn.second, height - 3) << "pane " << slot << " bar drawn to row " << drawn.second;
        }
    }
}

// The pane header at every width: every tool shown inside the toolbar, none over the path
// box, the box as wide as the room allows.
class PaneHeaderLayout : public PanesByHand {
protected:
    struct Layout {
        wxRect box;
        std::vector<wxRect> tools; // shown tools
        int hidden = 0;            // tools the toolbar keeps off screen
        wxSize toolbar;
    };
    static wxRect RectIn(GtkWidget* widget, GtkWidget* ancestor)
    {
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(widget, ancestor, 0, 0, &x, &y);
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        return {x, y, a.width, a.height};
    }
    // The toolkit's toolbar inside the window the library hands out.
    static GtkWidget* FindToolbar(GtkWidget* widget)
    {
        if (!widget || GTK_IS_TOOLBAR(widget))
            return widget;
        GtkWidget* found = nullptr;
        if (GTK_IS_CONTAINER(widget)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* i = children; i && !found; i = i->next)
                found = FindToolbar(GTK_WIDGET(i->data));
            g_list_free(children);
        }
        return found;
    }
    static Layout Measure(tdxTextCompareFrm* header)
    {
        Layout layout;
        GtkWidget* bar = FindToolbar(static_cast<GtkWidget*>(header->GetToolBar()->GetHandle()));
        if (!bar)
            return layout;
        GtkAllocation a;
        gtk_widget_get_allocation(bar, &a);
        layout.toolbar = {a.width, a.height};
        GtkWidget* combo = static_cast<GtkWidget*>(header->GetPathBox()->GetHandle());
        layout.box = RectIn(combo, bar);
        GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
        for (GList* i = items; i; i = i->next) {
            GtkWidget* item = GTK_WIDGET(i->data);
            if (gtk_widget_is_ancestor(combo, item) || GTK_IS_SEPARATOR_TOOL_ITEM(item))
                continue;
            if (!gtk_widget_get_visible(item))
                continue;
            if (gtk_widget_get_child_visible(item) && gtk_widget_get_mapped(item))
                layout.tools.push_back(RectIn(item, bar));
            else
                ++layout.hidden;
        }
        g_list_free(items);
        return layout;
    }
    void Check(const char* name, int& lastBox)
    {
        SCOPED_TRACE(name);
        tdMDIChildFrame* page = m_main->GetActiveComparePage();
        for (int pane : {1, 2}) {
            const Layout layout = Measure(page->GetPaneHeader(pane));
            EXPECT_EQ(layout.hidden, 0) << "pane " << pane;
            EXPECT_EQ(layout.tools.size(), 4u) << "pane " << pane;
            EXPECT_GE(layout.box.width, 100) << "pane " << pane;
            const wxRect inside(0, 0, layout.toolbar.GetWidth(), layout.toolbar.GetHeight());
            for (const wxRect& tool : layout.tools) {
                EXPECT_TRUE(inside.Contains(tool)) << "pane " << pane << " tool at " << tool.x;
                EXPECT_FALSE(tool.Intersects(layout.box)) << "pane " << pane << " tool at " << tool.x << " box "
                                                          << layout.box.x << "+" << layout.box.width;
            }
            if (pane == 1) {
                EXPECT_GE(layout.box.width, lastBox);
                lastBox = layout.box.width;
            }
        }
    }
};

TEST_F(PaneHeaderLayout, EveryToolShownBesideThePathBoxAtEveryWidth)
{
    TDX_NEED(MakeMainWindow(), "a display");
    int lastBox = 0;
    // Before any file: the box drawn, empty.
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(900, 700)));
    WaitIdle(100);
    Check("empty at 900", lastBox);
    lastBox = 0;
    ASSERT_TRUE(CompareLines(30, 40, {3}, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    for (int width : {900, 1200, 1600}) {
        ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(width, 700)));
        WaitIdle(100);
        Check(std::to_string(width).c_str(), lastBox);
    }
    ASSERT_TRUE(tdxtest::MaximizeTop(m_main));
    WaitIdle(100);
    Check("maximised", lastBox);
    ASSERT_TRUE(tdxtest::MaximizeTop(m_main, false));
    // Far too narrow for the tools: no toolkit warning either (the process checks stderr).
    tdxtest::ResizeTop(m_main, wxSize(300, 500)); // the window may keep a larger minimum
    WaitIdle(100);
    lastBox = 0;
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1000, 700)));
    WaitIdle(100);
    Check("back to 1000", lastBox);
}

// The path box shows the whole path wherever its text area holds it, and a shortened path
// that fits wherever not, read off the toolkit's own entry at window widths around the point
// where the path stops fitting.
TEST_F(PaneHeaderLayout, ThePathBoxShowsThePathWholeWhereItFits)
{
    TDX_NEED(MakeMainWindow(), "a display");
    // A path of the test's own length, whatever the machine's temporary folder is called:
    // whole in a wide window, shortened in a narrow one.
    tdxtest::TempDir root("/tmp");
    const std::string folder = root.path() + "/" + std::string(40, 'f');
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(CompareLines(5, 10, {2}, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff", folder));
    tdxComboBox* box = m_main->GetActiveComparePage()->GetPaneHeader(1)->GetPathBox();
    const wxString full = box->GetPath();
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(box->GetHandle()));
    ASSERT_TRUE(entry && GTK_IS_ENTRY(entry));
    const auto widthOf = [&](const wxString& text) { return EntryTextWidth(entry, text); };
    const auto textArea = [&] {
        GdkRectangle area{};
        gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
        return area.width;
    };
    // Find the window width where it stops fitting (the box grows with the window), from
    // the screen's width down, then look closely around it.
    const int widest = wxGetDisplaySize().GetWidth() - 40;
    int crossing = 0;
    for (int width = widest; width >= 400 && !crossing; width -= 60) {
        if (!tdxtest::ResizeTop(m_main, wxSize(width, 700)))
            break; // below the window's minimum
        WaitIdle(50);
        if (widthOf(full) > textArea())
            crossing = width;
    }
    ASSERT_NE(crossing, widest) << "the path is wider than the box at the screen's width";
    ASSERT_NE(crossing, 0) << "the path fits the box at every width";
    int whole = 0, shortened = 0;
    for (int width = crossing + 66; width >= crossing - 30; width -= 6) {
        if (width > widest || !tdxtest::ResizeTop(m_main, wxSize(width, 700)))
            continue; // beyond the screen or below the window's minimum
        WaitIdle(50);
        GdkRectangle area{};
        gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
        const wxString shown = box->GetValue();
        SCOPED_TRACE(std::to_string(width) + " px: " + shown.utf8_string());
        if (widthOf(full) <= area.width) {
            EXPECT_EQ(shown, full) << "the whole path fits in " << area.width << " px";
            ++whole;
        } else {
            EXPECT_NE(shown.find("(...)/"), wxString::npos);
            EXPECT_LE(widthOf(shown), area.width);
            ++shortened;
        }
        EXPECT_EQ(box->GetPath(), full);
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(shortened, 0);
}

// A path that even shortened to its first folder and its file is wider than the box (a long
// file name, a long folder name) shows the end of its name whole inside the box, at every
// width of the window: what the entry draws ends where its text does, inside its text area.
TEST_F(PaneHeaderLayout, AShortenedPathEndsWholeInsideTheBox)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    tdxtest::TempDir root("/tmp");
    const std::string longName = root.path() + "/" + "a-folder-named-at-length-" + std::string(30, 'n');
    const std::string deep = root.path() + "/one/two/three/four/a-folder-named-at-length-" + std::string(40, 'd');
    std::filesystem::create_directories(longName);
    std::filesystem::create_directories(deep);
    const std::string a = longName + "/the-first-file-of-the-pair-with-a-name-as-long-as-this-one-z.txt";
    const std::string b = deep + "/the-second-file.txt";
    std::ofstream(a) << "one\ntwo\n";
    std::ofstream(b) << "one\n2\n";
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    struct Size {
        wxSize size;
        bool maximise;
    };
    for (const Size& test : {Size{m_main->GetMinSize(), false}, Size{wxSize(900, 700), false},
                             Size{wxSize(1200, 800), false}, Size{wxSize(1550, 900), false}, Size{wxSize(), true}}) {
        SCOPED_TRACE(test.maximise ? std::string("maximised") : std::to_string(test.size.x));
        if (test.maximise)
            ASSERT_TRUE(tdxtest::MaximizeTop(m_main));
        else
            ASSERT_TRUE(tdxtest::ResizeTop(m_main, test.size));
        WaitIdle(100);
        for (int pane : {1, 2}) {
            SCOPED_TRACE("pane " + std::to_string(pane));
            tdxComboBox* box = page->GetPaneHeader(pane)->GetPathBox();
            const wxString full = wxString::FromUTF8(pane == 1 ? a : b);
            GtkWidget* combo = box->GetHandle();
            GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
            ASSERT_TRUE(entry && GTK_IS_ENTRY(entry));
            const wxString shown = box->GetValue();
            SCOPED_TRACE(shown.utf8_string());
            EXPECT_EQ(box->GetPath(), full);
            ASSERT_NE(shown.find("(...)/"), wxString::npos) << "shortened";
            const wxString tail = shown.AfterLast(')').Mid(1);
            EXPECT_TRUE(full.EndsWith(tail)) << "what follows the ellipsis is the path's end";
            EXPECT_GE(tail.length(), 6u) << "the file's name, at least its end";
            GdkRectangle area{};
            gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
            int x = 0, y = 0;
            gtk_widget_translate_coordinates(entry, combo, area.x, area.y, &x, &y);
            const int textWidth = EntryTextWidth(entry, shown);
            EXPECT_LE(textWidth, area.width);
            // The rightmost ink the entry drew: the text's last letter, whole, not the edge.
            const wxImage shot = tdxtest::Capture(box);
            int inkEnd = -1;
            for (int col = x; col < x + area.width && col < shot.GetWidth(); ++col)
                if (InkIn(shot, wxRect(col, y, 1, area.height)) > 0)
                    inkEnd = col;
            ASSERT_GE(inkEnd, 0) << "text drawn";
            EXPECT_LT(inkEnd, x + area.width - 1) << "drawn up to the text area's edge: cut";
            EXPECT_NEAR(inkEnd, x + textWidth, 3) << "the text drawn ends where its last letter does";
        }
    }
    ASSERT_TRUE(tdxtest::MaximizeTop(m_main, false));
}

// The real program started again and again on long lines: every start shows them whole
// (the panes once measured their text before the font was there and cut every line at 20
// characters until F5), and prints no toolkit warning beyond those still being mended.
TEST(PanesOfTheProgram, EveryStartShowsTheLinesWhole)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    std::string a, b;
    for (int i = 0; i < 60; ++i) {
        std::string line = std::to_string(i) + ":";
        while (line.size() < 200)
            line += "word ";
        a += line + "\n";
        b += (i % 9 == 4 ? "x" + line : line) + "\n";
    }
    const std::string left = files.write("old.txt", a);
    const std::string right = files.write("new.txt", b);
    for (int start = 0; start < 6; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        tdxtest::Program run({TDX_PROGRAM, left, right});
        const std::string window = run.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << run.Output();
        // Text past the 40th character of the lines, in both panes: the left pane spans the
        // window's left half, the right pane its right half, below the headers.
        const auto wholeLines = [&] {
            const wxImage shown = run.Capture(window);
            const int w = shown.GetWidth(), h = shown.GetHeight();
            return InkIn(shown, wxRect(w * 39 / 100, h * 35 / 100, w * 8 / 100, h * 15 / 100)) > 20 &&
                   InkIn(shown, wxRect(w * 89 / 100, h * 35 / 100, w * 8 / 100, h * 15 / 100)) > 20;
        };
        EXPECT_TRUE(tdxtest::WaitFor(wholeLines));
        EXPECT_EQ(run.CloseAndWait(window), 0);
        for (const std::string& line : run.ToolkitWarnings())
            EXPECT_TRUE(tdxtest::IsWarningBeingMended(line)) << line;
    }
}

// After a compare the keys go to the compared panes, not to the output pane below them:
// started at start-up (moved to its first difference, so Down goes on from there) and by
// a click on Go (no row marked yet, so Down moves nothing).
TEST_F(PanesByHand, AfterACompareTheKeysGoToThePanes)
{
    TDX_NEED(MakeMainWindow(), "a display");
    std::string a, b;
    for (int i = 1; i <= 200; ++i) {
        a += "line " + std::to_string(i) + "\n";
        b += (i == 40 ? "changed " : "") + ("line " + std::to_string(i)) + "\n";
    }
    const std::string left = m_dir.write("a.txt", a);
    const std::string right = m_dir.write("b.txt", b);
    const wxString status = "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff";
    for (const bool byGo : {false, true}) {
        SCOPED_TRACE(byGo ? "Go clicked" : "start-up compare");
        m_options->m_bMoveToFirstDifferenceAfterComparing = !byGo;
        ASSERT_TRUE(tdxtest::Activate(m_main));
        tdMDIChildFrame* page = m_main->GetActiveComparePage();
        if (byGo) {
            page->GetPaneHeader(1)->GetPathBox()->SetValue(wxString::FromUTF8(right));
            page->GetPaneHeader(2)->GetPathBox()->SetValue(wxString::FromUTF8(left));
            ASSERT_TRUE(page->GetGoButton()->IsEnabled());
            page->ClearCompareEnded();
            Click(page->GetGoButton());
            ASSERT_TRUE(tdxtest::WaitFor([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }, 30000));
        } else {
            ASSERT_TRUE(CompareFiles(left, right, status));
        }
        WaitIdle();
        tdxListBox* output = m_main->GetOutputList();
        ASSERT_GT(output->GetCount(), 3u) << "the summary is in the output pane";
        const int outputRow = output->GetSelection();
        EXPECT_EQ(wxWindow::FindFocus(), Pane(0));
        const int32_t from = Pane(0)->GetSelectionMark();
        EXPECT_EQ(from, byGo ? -1 : 39) << "the first difference is row 39";
        PressKeys("Down Down");
        WaitIdle();
        EXPECT_EQ(output->GetSelection(), outputRow) << "the output pane did not take the keys";
        EXPECT_EQ(Pane(0)->GetSelectionMark(), byGo ? -1 : 41);
        EXPECT_EQ(wxWindow::FindFocus(), Pane(0));
    }
    m_options->m_bMoveToFirstDifferenceAfterComparing = false;
}

namespace {

// The rows that hold ink, top and bottom, in a band of a picture.
std::pair<int, int> InkRows(const wxImage& image, int top, int bottom, int left, int right)
{
    int first = -1, last = -1;
    for (int y = std::max(top, 0); y < std::min(bottom, image.GetHeight()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.GetWidth()); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 140) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

// The ink rows of a text drawn whole in a font, from the top of its row.
std::pair<int, int> TextInkRows(const wxFont& font, const wxString& text)
{
    wxMemoryDC measure;
    measure.SetFont(font);
    const wxSize size = measure.GetTextExtent(text);
    wxBitmap bitmap(size.x + 4, size.y + 4);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, 0, 0);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    return InkRows(image, 0, image.GetHeight(), 0, image.GetWidth());
}

int g_pickedPoints = 0;
bool PickPoints(wxWindow*, wxFont& font)
{
    font.SetPointSize(g_pickedPoints);
    return true;
}

} // namespace

// The line-detail rows hold their text whole at every font size: started with 10, 16 and
// 24 pt in the options, and after the font is set in the text colour dialog: the text of
// each row lies inside the row as the panel shows it, the second row's bar below it.
TEST_F(PanesByHand, TheLineDetailRowsHoldTheirTextWholeAtEveryFontSize)
{
    const wxString text = L"Agjpqy|_ first";
    const std::string a = m_dir.write("a.txt", "Agjpqy|_ first\nsame\n");
    const std::string b = m_dir.write("b.txt", "Agjpqy|_ first\nother\n");
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        tdMDIChildFrame* page = m_main->GetActiveComparePage();
        for (int which : {1, 2}) {
            SCOPED_TRACE(which);
            tdxTextCompareFrm* panel = page->GetDetailPanel(which);
            CListCtrlText3Ex* pane = View()->m_pLineDetail[which - 1];
            ASSERT_TRUE(panel && pane);
            ASSERT_TRUE(tdxtest::WaitFor([&] { return panel->IsShownOnScreen(); }));
            const std::pair<int, int> whole = TextInkRows(pane->GetFont(), text);
            ASSERT_GE(whole.first, 0);
            const int row = pane->GetLineHeight();
            ASSERT_GT(whole.second, 0);
            ASSERT_LT(whole.second, row);
            const int x = pane->GetColumnWidth(0) + 3;
            const int width = pane->GetTextExtent(text).x;
            // As the user sees it: the panel's own area on screen, the row at its top.
            std::pair<int, int> shown;
            EXPECT_TRUE(tdxtest::WaitFor([&] {
                const wxImage image = tdxtest::Capture(panel);
                const wxPoint origin = pane->GetPosition();
                shown = InkRows(image, origin.y, origin.y + row, origin.x + x, origin.x + x + width);
                shown.first -= origin.y;
                shown.second -= origin.y;
                // The glyphs' faint edges may fall either side of the ink threshold on the
                // row's own background.
                return std::abs(shown.first - whole.first) <= 1 && std::abs(shown.second - whole.second) <= 1;
            }, 5000)) << "ink rows " << shown.first << "-" << shown.second << " of " << whole.first << "-"
                      << whole.second << " in a row of " << row << ", panel " << panel->GetClientSize().y;
            const int needed = row + (which == 2 ? 17 : 0);
            EXPECT_GE(panel->GetClientSize().y - pane->GetPosition().y, needed);
        }
    };
    m_options->m_bShowActiveLineWindow = true;
    for (int points : {10, 16, 24}) {
        SCOPED_TRACE(points);
        m_options->m_nTextFontPointSize = points; // as tdx.conf holds it
        TDX_NEED(MakeMainWindow(), "a display");
        ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
        Click(Pane(0), RowPoint(Pane(0), 0));
        WaitIdle();
        check("at the start");
        if (points == 10) {
            // Set to 16 pt in the dialog: the rows grow at once.
            g_pickedPoints = 16;
            tdxSetFontPicker(&PickPoints);
            wxTheApp->CallAfter([] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<tdxColorFontText*>(window)) {
                        for (int id : {int(tdxColorFontText::ID_FONT_SETUP), int(wxID_OK)}) {
                            wxCommandEvent press(wxEVT_BUTTON, id);
                            press.SetEventObject(dialog->FindWindow(id));
                            dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(press);
                        }
                    }
            });
            tdxShowTextColors(m_main, m_main->GetActiveComparePage());
            tdxSetFontPicker(nullptr);
            ASSERT_EQ(View()->m_pLineDetail[0]->GetFont().GetPointSize(), 16);
            WaitIdle();
            check("after the dialog");
        }
        m_main->Destroy();
        tdxtest::RunPendingEvents();
        m_main = nullptr;
        m_state.reset();
    }
}

} // namespace
