// The row list's window-free half: hit tests, the scroll core and the selection list.
#include "panes/tdxRowGeometry.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace tdxpanes;

stScrollInfo Record(int32_t pos, int32_t max, int32_t page)
{
    stScrollInfo record;
    record.m_nPos = pos;
    record.m_nMax = max;
    record.m_nPage = page;
    return record;
}

TEST(RowGeometry, HitTest)
{
    stHitResult hit;
    EXPECT_FALSE(HitTestRow(10, 0, 0, 5, hit));
    ASSERT_TRUE(HitTestRow(35, 16, 4, 100, hit));
    EXPECT_EQ(6, hit.m_nRow);
    EXPECT_EQ(0, hit.m_nFlags);
    // Below the last row: the last row.
    ASSERT_TRUE(HitTestRow(900, 16, 0, 5, hit));
    EXPECT_EQ(4, hit.m_nRow);
    // No rows: -1 with flags 3.
    ASSERT_TRUE(HitTestRow(3, 16, 0, 0, hit));
    EXPECT_EQ(-1, hit.m_nRow);
    EXPECT_EQ(3, hit.m_nFlags);
}

TEST(RowGeometry, ScrollCore)
{
    struct Case {
        const char* name;
        tdxVScroll request;
        int32_t amount;
        bool wheel;
        int32_t eventPos;
        stScrollInfo record;
        bool apply;
        int32_t newTop;
    };
    // 100 rows, 20 visible, page 21: the last start is 80.
    const Case cases[] = {
        {"line up", tdxVScroll::LineUp, 0, false, 0, Record(10, 100, 21), true, 9},
        {"wheel down three", tdxVScroll::LineDown, 3, true, 0, Record(10, 100, 21), true, 13},
        {"line up at the top", tdxVScroll::LineUp, 0, false, 0, Record(0, 100, 21), false, 0},
        {"page up from 3", tdxVScroll::PageUp, 0, false, 0, Record(3, 100, 21), true, 0},
        {"page down past the end", tdxVScroll::PageDown, 0, false, 0, Record(70, 100, 21), true, 79},
        {"page down inside", tdxVScroll::PageDown, 0, false, 0, Record(10, 100, 21), true, 30},
        {"top", tdxVScroll::Top, 0, false, 0, Record(50, 100, 21), true, 0},
        {"bottom", tdxVScroll::Bottom, 0, false, 0, Record(5, 100, 21), true, 79},
        {"bottom with a page of 1", tdxVScroll::Bottom, 0, false, 0, Record(5, 100, 1), true, 100},
        {"thumb one past", tdxVScroll::ThumbTrack, 0, false, 81, Record(5, 100, 21), true, 81},
        {"thumb two past", tdxVScroll::ThumbTrack, 0, false, 82, Record(5, 100, 21), true, 82},
        {"thumb three past", tdxVScroll::ThumbTrack, 0, false, 83, Record(5, 100, 21), false, 0},
        {"release", tdxVScroll::Other, 0, false, 0, Record(42, 100, 21), true, 42},
    };
    for (const Case& c : cases) {
        const stVScrollStep step = ComputeVScroll(c.request, c.amount, c.wheel, c.eventPos, c.record, 20,
                                                  c.record.m_nPos, 7);
        EXPECT_EQ(c.apply, step.m_bApply) << c.name;
        if (c.apply) {
            EXPECT_EQ(c.newTop, step.m_nNewTop) << c.name;
        }
    }
    // The thumb measures its delta from the top of the last scroll.
    EXPECT_EQ(7, ComputeVScroll(tdxVScroll::ThumbTrack, 0, false, 30, Record(5, 100, 21), 20, 5, 7).m_nOldTop);
    EXPECT_EQ(5, ComputeVScroll(tdxVScroll::LineDown, 0, false, 30, Record(5, 100, 21), 20, 5, 7).m_nOldTop);
}

TEST(RowGeometry, EnsureVisible)
{
    int32_t top = -99;
    // The row just below the last fully visible row does not scroll.
    EXPECT_FALSE(ComputeEnsureVisible(30, false, Record(10, 100, 21), 20, 16, top));
    EXPECT_TRUE(ComputeEnsureVisible(31, false, Record(10, 100, 21), 20, 16, top));
    EXPECT_EQ(31, top);
    // Centring row 0 asks for -10, which the minimum turns into 0.
    EXPECT_TRUE(ComputeEnsureVisible(0, true, Record(5, 100, 21), 20, 16, top));
    EXPECT_EQ(0, top);
    // Already centred.
    EXPECT_FALSE(ComputeEnsureVisible(60, true, Record(50, 100, 21), 20, 16, top));
    // Limited to the maximum.
    EXPECT_TRUE(ComputeEnsureVisible(500, false, Record(0, 100, 21), 20, 16, top));
    EXPECT_EQ(100, top);
    EXPECT_FALSE(ComputeEnsureVisible(-1, false, Record(0, 100, 21), 20, 16, top));
    EXPECT_FALSE(ComputeEnsureVisible(50, false, Record(0, 100, 21), 20, 0, top));
}

TEST(RowGeometry, RowCountSetsRangeAndPage)
{
    stScrollInfo record;
    ApplyRowCount(record, false, 120, 20);
    EXPECT_EQ(120, record.m_nMax);
    EXPECT_EQ(21, record.m_nPage);
    ApplyRowCount(record, false, 0, 20);
    EXPECT_EQ(0, record.m_nPage);
    ApplyRowCount(record, true, 120, 1);
    EXPECT_EQ(0, record.m_nMax);
    EXPECT_EQ(0, record.m_nPage);
}

std::string Entries(const tdxRowSelection& selection)
{
    std::string text;
    for (auto* p = selection.Entries().m_pHead; p; p = p->m_pNext)
        text += std::to_string(p->m_data.m_nRow) + ":" + std::to_string(p->m_data.m_nState) +
                (p->m_data.m_bAnchor ? "a" : "") + " ";
    return text;
}

TEST(RowSelection, ClicksWithCtrlAndShift)
{
    tdxRowSelection selection;
    std::vector<int32_t> redrawn;
    const auto redraw = [&](int32_t row) { redrawn.push_back(row); };
    selection.SelectAt(5, false, false, 50, redraw);
    EXPECT_EQ("5:3a ", Entries(selection));
    selection.SelectAt(9, false, true, 50, redraw);
    EXPECT_EQ("5:2 5:2a 6:2 7:2 8:2 9:3 ", Entries(selection));
    EXPECT_EQ(9, selection.GetSelectionMark());
    // A plain click empties the list and redraws every removed row.
    redrawn.clear();
    selection.SelectAt(2, false, false, 50, redraw);
    EXPECT_EQ("2:3a ", Entries(selection));
    EXPECT_EQ((std::vector<int32_t>{5, 5, 6, 7, 8, 9, 2}), redrawn);
    // Ctrl adds the row; the old focus bit goes.
    selection.SelectAt(1, true, false, 50);
    EXPECT_EQ("1:3 2:2a ", Entries(selection));
    // A range from an anchor at row 0 covers the rows between as any other.
    selection.RemoveAll();
    selection.SelectAt(0, false, false, 50);
    selection.SelectAt(4, false, true, 50);
    EXPECT_EQ("0:2 0:2a 1:2 2:2 3:2 4:3 ", Entries(selection));
    selection.SelectAt(-1, false, false, 50);
    EXPECT_EQ("0:2 0:2a 1:2 2:2 3:2 4:3 ", Entries(selection));
}

TEST(RowSelection, ItemStateAndWalk)
{
    tdxRowSelection selection;
    EXPECT_FALSE(selection.SetItemState(3, 0, 10));
    EXPECT_TRUE(selection.SetItemState(3, 3, 10));
    EXPECT_TRUE(selection.SetItemState(3, 2, 10)); // present: unchanged
    EXPECT_EQ(3u, selection.GetItemState(3));
    // Limited to the last row (Down on the last row stays there).
    EXPECT_TRUE(selection.SetItemState(99, 2, 10));
    EXPECT_TRUE(selection.SetItemState(-4, 2, 10));
    EXPECT_EQ("0:2 3:3a 9:2 ", Entries(selection));
    EXPECT_EQ(0, selection.GetCurrentRow());
    selection.InsertSelectedItem(10, 2, false, 10);
    EXPECT_EQ("0:2 3:3a 9:2 ", Entries(selection));
    auto position = selection.GetFirstSelectedItemPosition();
    std::vector<int32_t> rows;
    while (position)
        rows.push_back(selection.GetNextSelectedItem(position, 5));
    EXPECT_EQ((std::vector<int32_t>{0, 3, -1}), rows);
    // The positions the pane hands out walk the same rows, and one kept across a change
    // of the list ends the walk instead of reaching a freed entry.
    rows.clear();
    for (intptr_t at = selection.FirstPosition(); at;)
        rows.push_back(selection.NextAt(at, 5));
    EXPECT_EQ((std::vector<int32_t>{0, 3, -1}), rows);
    intptr_t kept = selection.FirstPosition();
    EXPECT_EQ(0, selection.NextAt(kept, 10));
    intptr_t copy = kept;
    EXPECT_EQ(3, selection.NextAt(copy, 10)); // a copy restarts from its own index
    EXPECT_TRUE(selection.SetItemState(0, 0, 10));
    EXPECT_EQ(-1, selection.NextAt(kept, 10));
    EXPECT_EQ(0, kept);
    EXPECT_TRUE(selection.SetItemState(0, 2, 10));
    EXPECT_TRUE(selection.SetItemState(3, 0, 10));
    EXPECT_EQ(0u, selection.GetItemState(3));
    selection.ClearFocusFlags();
    EXPECT_EQ(-1, selection.GetSelectionMark());
}

} // namespace

namespace {

// A Shift range goes in in one pass and lands where row-by-row insertion would put it.
TEST(RowSelection, RangeInOnePassMatchesRowByRow)
{
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        tdxpanes::tdxRowSelection one, each;
        const int32_t count = 1 + static_cast<int32_t>(random() % 40);
        for (int i = static_cast<int>(random() % 6); i > 0; --i) {
            const int32_t row = static_cast<int32_t>(random() % 45);
            one.InsertSelectedItem(row, 3, i == 1, count);
            each.InsertSelectedItem(row, 3, i == 1, count);
        }
        const int32_t from = static_cast<int32_t>(random() % 45);
        const int32_t to = from + static_cast<int32_t>(random() % 12);
        one.InsertRange(from, to, 2, count);
        for (int32_t r = from; r < to; ++r)
            each.InsertSelectedItem(r, 2, false, count);
        EXPECT_EQ(Entries(each), Entries(one)) << round;
    }
}

} // namespace
