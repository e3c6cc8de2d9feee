/*
 * Turns the row states of files 1 and 2 into a stream of numbered lines and hands one page's share
 * of it to a callback. PageCount and PairLines work out totals from counts alone, without a walk.
 * WalkPage visits the rows in order, asks RowKind what each one prints, and advances one counter
 * for lines and separators whether or not they fall into the window. The starts it keeps belong to
 * one model and one page length: a new length clears them, a changed model needs Reset.
 */
#include "dialogs/tdxPrintListing.h"

#include <algorithm>

namespace tdxprint {
namespace {

bool IsChange(uint8_t s) { return s >= 1 && s <= 4; }
bool IsFiller(uint8_t s) { return s >= 2 && s <= 4; }

} // namespace

int64_t PageCount(int64_t lines, int32_t linesPerPage)
{
    // Adding linesPerPage - 1 before the division rounds up: 101 lines at 50 per page give 150 /
    // 50 = 3 pages, 100 lines give 149 / 50 = 2.
    if (linesPerPage >= 1)
        return (lines + linesPerPage - 1) / linesPerPage;
    return lines / 10;
}

int64_t PairLines(int32_t equal1, int32_t equal2, int32_t changed1, int32_t changed2,
                  int viewFilter, int32_t resultCount)
{
    const bool equalCounts = viewFilter == VIEW_ALL || viewFilter == VIEW_MATCHING;
    const bool changedCounts = viewFilter == VIEW_ALL || viewFilter == VIEW_DIFFS;
    int64_t lines = 0;
    if (changedCounts)
        lines += int64_t(changed1) + changed2;
    if (equalCounts)
        lines += std::max(equal1, equal2);
    // With equal rows at both ends, 2 differences give 5 separators: one before each of the 3
    // equal runs and one before each difference. The one that closes the listing has no number and
    // is not counted.
    if (viewFilter == VIEW_ALL && resultCount >= 0)
        lines += 2 * int64_t(resultCount) + 1;
    return lines;
}

int RowKind(uint8_t s1, uint8_t s2, int viewFilter)
{
    // Under VIEW_DIFFS equal rows come in here too and fall through to ROW_NONE.
    if (viewFilter == VIEW_DIFFS || IsChange(s1) || IsChange(s2)) {
        if (viewFilter == VIEW_MATCHING)
            return ROW_NONE;
        if (s1 == 1 && s2 == 1)
            return ROW_BOTH_CHANGED;
        if (s2 == 1 && IsFiller(s1))
            return ROW_SECOND_ONLY;
        if (s1 == 1 && IsFiller(s2))
            return ROW_FIRST_ONLY;
        if (IsFiller(s1) && IsFiller(s2))
            return ROW_BLANK;
        return ROW_NONE;
    }
    return ROW_EQUAL;
}

void tdxListingWalker::WalkPage(const stListingInput& input, int64_t first, int32_t linesPerPage,
                                const std::function<void(const stListingItem&)>& draw)
{
    if (linesPerPage != m_nKeptPerPage) {
        m_starts.clear();
        m_nKeptPerPage = linesPerPage;
    }
    const int v = input.m_nViewFilter;
    bool pair12 = input.m_bPair12;
    int32_t last = 0;
    if (pair12)
        last = std::max(input.m_aRows[0], input.m_aRows[1]);
    if (input.m_bPair23)
        last = std::max({last, input.m_aRows[2], input.m_aRows[3]});
    const int64_t end = first + linesPerPage; // one past the window
    if (last < 1 || end < 1)
        return;
    auto inWindow = [&](int64_t n) { return n >= first && n < end; };

    stStart at;
    at.m_bPair12 = pair12;
    // Resume from the kept start nearest before the window (pair 2-3 prints no rows, so
    // only pair 1-2's activity is kept).
    if (auto it = m_starts.upper_bound(first); it != m_starts.begin())
        at = std::prev(it)->second;
    int64_t counter = at.m_nCounter;
    bool equalRun = at.m_bEqualRun;
    pair12 = at.m_bPair12;

    auto separator = [&] {
        if (inWindow(counter))
            draw({stListingItem::SEPARATOR, 0, 0, counter});
        ++counter;
    };
    auto keep = [&](const stStart& rowStart) {
        // Every page whose first line falls among this row's lines starts within it.
        if (linesPerPage < 1)
            return;
        const int64_t before = rowStart.m_nCounter;
        for (int64_t f = (before - 1 + linesPerPage - 1) / linesPerPage * linesPerPage + 1;
             f < counter; f += linesPerPage)
            m_starts.emplace(f, rowStart);
    };

    for (int32_t r = at.m_nRow; r <= last; ++r) {
        // Taken before the row changes anything, so a resumed walk repeats the row's separator
        // too.
        const stStart rowStart{r, counter, equalRun, pair12};
        if (pair12 && r > input.m_aRows[0])
            pair12 = false;
        if (pair12) {
            const int kind = RowKind(input.m_state(0, r), input.m_state(1, r), v);
            if (kind != ROW_NONE) {
                if (kind == ROW_EQUAL) {
                    if (!equalRun && v == VIEW_ALL)
                        separator();
                    equalRun = true;
                } else {
                    if (equalRun && v == VIEW_ALL)
                        separator();
                    equalRun = false;
                }
                auto line = [&](stListingItem::Type type, int file) {
                    if (inWindow(counter))
                        draw({type, file, r, counter, kind != ROW_EQUAL});
                    ++counter;
                };
                switch (kind) {
                case ROW_EQUAL:
                case ROW_FIRST_ONLY:
                    line(stListingItem::ROW_LINE, 1);
                    break;
                case ROW_BOTH_CHANGED:
                    line(stListingItem::ROW_LINE, 1);
                    line(stListingItem::ROW_LINE, 2);
                    break;
                case ROW_SECOND_ONLY:
                    line(stListingItem::ROW_LINE, 2);
                    break;
                default:
                    line(stListingItem::BLANK_LINE, 1);
                    break;
                }
            }
        }
        if (counter != rowStart.m_nCounter)
            keep(rowStart);
        // Passing end, not just reaching it, means the row that prints line end has been walked,
        // so the next page's start is already kept.
        if (counter > end)
            return;
    }
    if (equalRun && v == VIEW_ALL && inWindow(counter))
        draw({stListingItem::SEPARATOR, 0, 0, 0});
}

} // namespace tdxprint
