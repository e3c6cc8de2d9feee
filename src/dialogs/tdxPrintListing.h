#pragma once
// Window-free half of the printout: the page arithmetic and the listing of a two-way
// compare (equal rows once, the changed rows of both files one below the other, a
// separator between runs of equal rows and runs of differences), numbered from 1 over
// the whole listing. A page draws the items whose numbers fall into its window. The walk
// keeps the state at each page's start, so that a later page need not walk from row 1.
#include <cstdint>
#include <functional>
#include <map>

namespace tdxprint {

// Print kinds.
enum tdxPrintKind : int { PRINT_RESULT = 0, PRINT_FIRST = 1, PRINT_SECOND = 2, PRINT_THIRD = 3 };
// View filters.
enum tdxViewFilter : int { VIEW_ALL = 0, VIEW_DIFFS = 1, VIEW_MATCHING = 2 };

// Row kinds of the listing; ROW_NONE prints nothing.
enum tdxRowKind : int {
    ROW_EQUAL = 0,
    ROW_BOTH_CHANGED = 1,
    ROW_SECOND_ONLY = 2,
    ROW_FIRST_ONLY = 3,
    ROW_BLANK = 4,
    ROW_NONE = -1,
};

inline constexpr int kMinMarginLeftMm = 5;
inline constexpr int kMinMarginTopMm = 15;
inline constexpr int kMinMarginRightMm = 5;
inline constexpr int kMinMarginBottomMm = 10;
// The last page of the range a printout reports, whatever its page count.
inline constexpr int kRangeLastPage = 32000;

// ceil(lines / linesPerPage); with fewer than 1 line per page, lines / 10.
int64_t PageCount(int64_t lines, int32_t linesPerPage);
// Lines of the whole result: ch(0) + ch(1) + max(eq(0), eq(1)) for the pair, plus
// 2 n + 1 separators under view filter 0 when a result list of n records exists.
int64_t PairLines(int32_t equal1, int32_t equal2, int32_t changed1, int32_t changed2,
                  int viewFilter, int32_t resultCount);
// The kind of a row from its states in files 1 and 2 under a view filter.
int RowKind(uint8_t state1, uint8_t state2, int viewFilter);

// One printed item of the listing.
struct stListingItem {
    enum Type { SEPARATOR, ROW_LINE, BLANK_LINE } m_eType;
    int m_nFile = 0;     // 1 or 2 for a row line
    int32_t m_nRow = 0;  // display row from 1
    int64_t m_nLine = 0; // number in the listing
    bool m_bDifference = false; // a line of a difference, not an equal row printed once
};

// What the walk reads of the model.
struct stListingInput {
    bool m_bPair12 = false;     // files 1 and 2 are loaded
    bool m_bPair23 = false;     // files 2 and 3 are loaded
    int32_t m_aRows[4] = {};    // display rows of model slots 0 to 3
    int m_nViewFilter = VIEW_ALL;
    // State of display row r (from 1) of slot 0 or 1.
    std::function<uint8_t(int slot, int32_t row)> m_state;
};

class tdxListingWalker {
public:
    // Calls draw for each item of the page window [first, first + linesPerPage), in
    // order. The separator after the last run is drawn without a number of its own
    // (m_nLine 0) when the counter is still in the window.
    void WalkPage(const stListingInput& input, int64_t first, int32_t linesPerPage,
                  const std::function<void(const stListingItem&)>& draw);
    // Forgets the kept page starts (the model changed).
    void Reset() { m_starts.clear(); }

private:
    struct stStart {
        int32_t m_nRow = 1;
        int64_t m_nCounter = 1;
        bool m_bEqualRun = false;
        bool m_bPair12 = false;
    };
    // Kept starts: the last row start whose counter is at most the key line.
    std::map<int64_t, stStart> m_starts;
    int32_t m_nKeptPerPage = 0;
};

} // namespace tdxprint
