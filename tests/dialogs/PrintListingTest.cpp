/*
 * Checks the arithmetic that sizes a printed listing and the walker that produces its lines. Two
 * arrays of per-row states describe a compared pair; Listing hands them to a walker through a
 * callback and turns the items the walker emits into one short string per page. One walker may
 * serve several pages in turn, and the last test requires it to give the same text as a fresh
 * walker for each page. Rows, lines and files all count from 1.
 */
#include "dialogs/tdxPrintListing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace tdxprint;

// A part page counts as a whole one, so 131 lines at 10 a page take 14 pages. A page size of zero
// or less must still give an answer: 0 and -3 both yield 2 pages for 25 lines, and 5 lines yield
// none.
TEST(PrintArithmetic, PageCountsAndResultLines)
{
    struct Case {
        int64_t lines;
        int32_t perPage;
        int64_t pages;
    } cases[] = {{130, 10, 13}, {131, 10, 14}, {0, 10, 0}, {1, 10, 1}, {5, 0, 0}, {25, 0, 2}, {25, -3, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(PageCount(c.lines, c.perPage), c.pages) << c.lines << "/" << c.perPage;

    // A last argument n of zero or more adds 2n + 1 separators to the full view: 1 for n = 0, 5
    // for n = 2. A negative n needs its own branch, since the formula would take a line away for
    // -1.
    EXPECT_EQ(PairLines(7, 7, 0, 0, tdxprint::VIEW_ALL, 0), 8);     // equal files: rows once, one separator
    EXPECT_EQ(PairLines(5, 6, 2, 1, tdxprint::VIEW_ALL, 2), 14);    // 2 + 1 + 6 + 5 separators
    EXPECT_EQ(PairLines(5, 6, 2, 1, tdxprint::VIEW_DIFFS, 2), 3);
    EXPECT_EQ(PairLines(5, 6, 2, 1, tdxprint::VIEW_MATCHING, 2), 6);
    EXPECT_EQ(PairLines(5, 6, 2, 1, tdxprint::VIEW_ALL, -1), 9);    // no result list: no separators
}

// Filter 1 drops the equal rows and filter 2 keeps nothing else. States 2 and 3 both mean that a
// side has no line of its own, so 2 beside 1 prints the second file only and 3 beside 2 leaves a
// blank line.
TEST(PrintArithmetic, RowKindsFromBothStatesAndTheFilter)
{
    struct Case {
        uint8_t s1, s2;
        int kind[3]; // under filters 0, 1, 2
    } cases[] = {
        {0, 0, {ROW_EQUAL, ROW_NONE, ROW_EQUAL}},
        {5, 0, {ROW_EQUAL, ROW_NONE, ROW_EQUAL}},
        {1, 1, {ROW_BOTH_CHANGED, ROW_BOTH_CHANGED, ROW_NONE}},
        {2, 1, {ROW_SECOND_ONLY, ROW_SECOND_ONLY, ROW_NONE}},
        {1, 4, {ROW_FIRST_ONLY, ROW_FIRST_ONLY, ROW_NONE}},
        {3, 2, {ROW_BLANK, ROW_BLANK, ROW_NONE}},
        {1, 6, {ROW_NONE, ROW_NONE, ROW_NONE}}, // changed beside an ignored difference
        {1, 0, {ROW_NONE, ROW_NONE, ROW_NONE}},
    };
    for (const Case& c : cases)
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(RowKind(c.s1, c.s2, v), c.kind[v]) << int(c.s1) << "," << int(c.s2) << " v" << v;
}

namespace {

// The listing as text: "=" a separator, "1:r"/"2:r" a row line, "_" a blank line, "=end"
// the closing separator.
struct Listing {
    // Both arrays must have the same length, because Input takes the row count of both files from
    // s1.
    std::vector<uint8_t> s1, s2; // states from row 1
    int view = tdxprint::VIEW_ALL;

    // The callback captures this, so the Listing has to outlive the returned input. Rows arrive
    // counted from 1, hence the r - 1.
    stListingInput Input() const
    {
        stListingInput in;
        in.m_bPair12 = true;
        in.m_aRows[0] = in.m_aRows[1] = int32_t(s1.size());
        in.m_nViewFilter = view;
        in.m_state = [this](int slot, int32_t r) { return (slot == 0 ? s1 : s2)[size_t(r - 1)]; };
        return in;
    }
    // The walker comes from the caller and may carry what it kept from earlier pages; the input is
    // built anew on each call.
    std::string Page(tdxListingWalker& walker, int64_t first, int32_t perPage) const
    {
        std::string out;
        walker.WalkPage(Input(), first, perPage, [&](const stListingItem& item) {
            if (!out.empty())
                out += ' ';
            // A separator whose line number is 0 is the closing one, after the last row.
            if (item.m_eType == stListingItem::SEPARATOR)
                out += item.m_nLine ? "=" : "=end";
            else if (item.m_eType == stListingItem::BLANK_LINE)
                out += "_";
            else
                out += std::to_string(item.m_nFile) + ":" + std::to_string(item.m_nRow);
        });
        return out;
    }
};

} // namespace

// In the full view a run of equal rows has a separator on each side, and the one after the last
// row is "=end". A listing that ends in a difference therefore has no closing separator, and one
// without equal rows has none at all. The other two views print no separators.
TEST(PrintListing, RunsSeparatorsAndFilters)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> s1, s2;
        int view;
        const char* listing;
    } cases[] = {
        {"no differences", {0, 0, 0}, {0, 0, 0}, tdxprint::VIEW_ALL, "= 1:1 1:2 1:3 =end"},
        {"change between equal runs", {0, 1, 0}, {0, 1, 0}, tdxprint::VIEW_ALL, "= 1:1 = 1:2 2:2 = 1:3 =end"},
        {"insertion and filler", {0, 2, 3}, {0, 1, 1}, tdxprint::VIEW_ALL, "= 1:1 = 2:2 2:3"},
        {"both fillers leave a blank", {1, 3}, {4, 2}, tdxprint::VIEW_ALL, "1:1 _"},
        {"ignored beside changed prints nothing", {0, 1, 0}, {0, 6, 0}, tdxprint::VIEW_ALL, "= 1:1 1:3 =end"},
        {"differences only", {0, 1, 0, 1}, {0, 1, 0, 2}, tdxprint::VIEW_DIFFS, "1:2 2:2 1:4"},
        {"matching only", {0, 1, 0, 1}, {0, 1, 0, 2}, tdxprint::VIEW_MATCHING, "1:1 1:3"},
    };
    for (const Case& c : cases) {
        Listing l{c.s1, c.s2, c.view};
        tdxListingWalker walker;
        EXPECT_EQ(l.Page(walker, 1, 100), c.listing) << c.name;
    }
}

TEST(PrintListing, ARowOfTwoLinesSplitsAcrossPages)
{
    Listing l{{0, 1}, {0, 1}};
    tdxListingWalker walker;
    // "= 1:1 = 1:2 | 2:2 =end": page 1 holds 4 lines, the changed row's second line opens page 2.
    EXPECT_EQ(l.Page(walker, 1, 4), "= 1:1 = 1:2");
    EXPECT_EQ(l.Page(walker, 5, 4), "2:2");
    EXPECT_EQ(l.Page(walker, 9, 4), "");
}

TEST(PrintListing, KeptPageStartsGiveTheSamePagesInAnyOrder)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 30; ++round) {
        Listing l;
        const int rows = 1 + int(random() % 200);
        for (int r = 0; r < rows; ++r) {
            static const uint8_t states[][2] = {{0, 0}, {0, 0}, {1, 1}, {2, 1}, {1, 3}, {3, 4}, {5, 0}, {1, 6}};
            const auto& s = states[random() % 8];
            l.s1.push_back(s[0]);
            l.s2.push_back(s[1]);
        }
        l.view = int(random() % 3);
        const int32_t perPage = 1 + int32_t(random() % 9);
        // Each page walked from row 1 by a fresh walker is the reference.
        std::vector<std::string> reference;
        // An equal row costs at most three lines, itself and a separator on each side, and a
        // changed row costs two. The bound 3 * rows + 2 thus reaches past the end, and empty pages
        // are compared as well.
        for (int64_t first = 1; first <= 3 * rows + 2; first += perPage) {
            tdxListingWalker fresh;
            reference.push_back(l.Page(fresh, first, perPage));
        }
        tdxListingWalker kept;
        std::vector<size_t> order(reference.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (size_t p : order)
            ASSERT_EQ(l.Page(kept, int64_t(p) * perPage + 1, perPage), reference[p])
                << "round " << round << " page " << p + 1;
    }
}
