#pragma once
// Window-free half of the row list: hit testing, the vertical scroll core's arithmetic,
// making a row visible, and the selection list. The row list window feeds these its
// measured state and applies the answers; tests drive them directly.
#include "options/tdxList.h"
#include "panes/tdxPaneRecords.h"

#include <cstdint>
#include <functional>

namespace tdxpanes {

// Row under a client y: y / line height + top, capped at row count - 1; flags 3 for a
// pane without rows (row -1). Answers false (nothing filled) for a line height below 1.
struct stHitResult {
    int32_t m_nRow = 0;
    int32_t m_nFlags = 0;
};
bool HitTestRow(int32_t y, int32_t lineHeight, int32_t top, int32_t rowCount, stHitResult& out);

// Vertical scroll requests of the scroll core.
enum class tdxVScroll : int {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    Top,
    Bottom,
    ThumbTrack,
    Other, // thumb release and anything else: the current position
};

// What the scroll core asks of the bar.
struct stVScrollStep {
    bool m_bApply = false; // false: the request changes nothing
    int32_t m_nNewTop = 0; // handed to the bar, which limits it itself
    int32_t m_nOldTop = 0; // the top the delta is measured from
};
// The record is the pane's vertical record; `amount` counts rows in wheel mode, `eventPos`
// is the thumb's position; `barPos` is the bar's current position.
stVScrollStep ComputeVScroll(tdxVScroll request, int32_t amount, bool wheelMode, int32_t eventPos,
                             const stScrollInfo& record, int32_t visibleRows, int32_t barPos,
                             int32_t lastTop);

// New top that brings a row into view (centred when asked); false when nothing changes.
bool ComputeEnsureVisible(int32_t row, bool centre, const stScrollInfo& record, int32_t visibleRows,
                          int32_t lineHeight, int32_t& newTop);

// The vertical record's maximum and page after a row count is set.
void ApplyRowCount(stScrollInfo& record, bool lineDetail, int32_t count, int32_t visibleRows);

// One entry of the selection list.
struct stEditSelectedItems {
    static constexpr uint32_t kFocus = 1;
    static constexpr uint32_t kSelected = 2;

    int32_t m_nRow = 0;
    uint32_t m_nState = 0;
    uint8_t m_bAnchor = 0;
    bool operator==(const stEditSelectedItems&) const = default;
};

// The selection list of a pane, kept in ascending row order. Row counts are handed in on
// every call: the list keeps no geometry.
class tdxRowSelection {
public:
    using List = tdxList<stEditSelectedItems, const stEditSelectedItems&>;
    using Position = List::Node*;
    using Redraw = std::function<void(int32_t row)>;

    tdxRowSelection() : m_list(10) {}

    bool IsEmpty() const { return m_list.IsEmpty(); }
    int GetCount() const { return m_list.GetCount(); }
    void RemoveAll()
    {
        m_list.RemoveAll();
        Changed();
    }

    // A row past the last row is ignored; equal rows are not merged.
    void InsertSelectedItem(int32_t row, uint32_t state, bool anchor, int32_t rowCount);
    // Rows [from, to) in one pass over the list, as InsertSelectedItem would put them.
    void InsertRange(int32_t from, int32_t to, uint32_t state, int32_t rowCount);
    // Row limited to 0..last row; state 0 removes an entry, another state adds one when the
    // row has none. False only when asked to remove a row that is not there.
    bool SetItemState(int32_t row, uint32_t state, int32_t rowCount, const Redraw& redraw = {});
    uint32_t GetItemState(int32_t row) const;
    Position GetFirstSelectedItemPosition() const { return m_list.m_pHead; }
    // Row at the position (-1 when, as unsigned, it exceeds the row count); moves on.
    int32_t GetNextSelectedItem(Position& position, int32_t rowCount) const;
    // Row of the last entry with the focus bit; -1 when none has it.
    int32_t GetSelectionMark() const;
    void ClearFocusFlags();
    // Selection by a click on `row` (>= 0) with the keyboard's Ctrl and Shift.
    void SelectAt(int32_t row, bool ctrl, bool shift, int32_t rowCount, const Redraw& redraw = {});
    // First entry with the selected or focus bit, else the last entry, 0 when empty.
    int32_t GetCurrentRow() const;

    const List& Entries() const { return m_list; }

    // Walk positions handed out of the pane: the entry's index + 1 with the list's change
    // count, so a position kept across a change of the list ends the walk instead of
    // reading a freed entry. 0 is no position.
    intptr_t FirstPosition() const;
    // The row at the position (-1 when, as unsigned, it exceeds the row count) and the
    // next position; a stale or empty position answers -1 and 0.
    int32_t NextAt(intptr_t& position, int32_t rowCount) const;

private:
    void Changed() { ++m_nChanges; }

    List m_list;
    uint32_t m_nChanges = 0;
    // The entry the last walk step reached, so a walk costs one step per entry.
    mutable const List::Node* m_pCursor = nullptr;
    mutable intptr_t m_nCursorPosition = 0;
};

} // namespace tdxpanes
