#pragma once
// Records that travel between the row lists, their horizontal bars and the compare page:
// the scroll state of one bar and the owner-draw record of one row.
#include <cstdint>

class wxDC;

// A scroll bar's state. Vertical records count rows (maximum = row count); horizontal
// ones count columns (maximum = widest line in columns).
struct stScrollInfo {
    static constexpr int32_t kSize = 28;
    static constexpr int32_t kMaskAll = 23;

    int32_t m_nSize = kSize;
    int32_t m_nMask = kMaskAll;
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
    int32_t m_nPage = 0;
    int32_t m_nPos = 0;
    int32_t m_nTrackPos = 0;
};

// Owner-draw record of one row; the row rectangle's right and bottom are inclusive in the
// sense of the panes' client rectangles (bottom = top + line height).
class tdxRowSteps;

struct stDrawItemInfo {
    static constexpr int32_t kKindOwnerDraw = 2;
    static constexpr int32_t kActionDrawEntire = 1;

    int32_t m_nCtlType = kKindOwnerDraw;
    int32_t m_nCtlID = 0;
    int32_t m_nItemID = 0;
    int32_t m_nItemAction = kActionDrawEntire;
    int32_t m_nItemState = 0;
    void* m_hwndItem = nullptr;
    wxDC* m_pDC = nullptr;
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nRight = 0;
    int32_t m_nBottom = 0;
    uint64_t m_nItemData = 0;
    // Where a file-pane row on screen records its drawing instead of drawing it; null to draw.
    tdxRowSteps* m_pSteps = nullptr;
};

// Left, top, right, bottom with right and bottom inclusive.
struct stEdgeRect {
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nRight = 0;
    int32_t m_nBottom = 0;

    int32_t Width() const { return m_nRight - m_nLeft + 1; }
    int32_t Height() const { return m_nBottom - m_nTop + 1; }
    bool operator==(const stEdgeRect&) const = default;
};
