/*
 * Works out which row lies under a point, how far a scroll request or a row to be shown moves the
 * first line, and which rows of a pane are selected. The scroll functions are plain arithmetic on
 * a scroll record, whose maximum and page come from ApplyRowCount. The selection is a linked list
 * in ascending row order. Inserting or removing an entry raises a change count, which
 * FirstPosition and NextAt pack into the positions they give out, so a position from before a
 * change ends its walk.
 */
#include "panes/tdxRowGeometry.h"

#include <algorithm>

namespace tdxpanes {

bool HitTestRow(int32_t y, int32_t lineHeight, int32_t top, int32_t rowCount, stHitResult& out)
{
    if (lineHeight < 1)
        return false;
    int32_t row = y / lineHeight + top;
    if (row > rowCount - 1)
        row = rowCount - 1;
    out.m_nRow = row;
    out.m_nFlags = row == -1 ? 3 : 0;
    return true;
}

stVScrollStep ComputeVScroll(tdxVScroll request, int32_t amount, bool wheelMode, int32_t eventPos,
                             const stScrollInfo& record, int32_t visibleRows, int32_t barPos,
                             int32_t lastTop)
{
    stVScrollStep step;
    step.m_nOldTop = barPos;
    const int32_t pos = record.m_nPos;
    // The largest top that still fills the pane: for 100 rows with 20 visible ApplyRowCount sets
    // maximum 100 and page 21, so this is 100 + 1 - 21 = 80.
    const int32_t lastStart = record.m_nMax + 1 - record.m_nPage;
    int32_t top = pos;
    bool checkMinimum = true;
    switch (request) {
    case tdxVScroll::LineUp:
        top = pos - (wheelMode ? amount : 1);
        break;
    case tdxVScroll::LineDown:
        top = pos + (wheelMode ? amount : 1);
        break;
    case tdxVScroll::PageDown:
        top = pos + visibleRows;
        if (top > lastStart)
            top = record.m_nMax - record.m_nPage;
        break;
    case tdxVScroll::PageUp:
        top = pos - visibleRows;
        if (top < record.m_nMin)
            top = 0;
        break;
    case tdxVScroll::Top:
        top = record.m_nMin;
        checkMinimum = false;
        break;
    case tdxVScroll::Bottom:
        // The first case holds only for a page of 0 or 1, when the maximum does not lie past the
        // last start.
        top = record.m_nMax <= lastStart ? record.m_nMax : record.m_nMax - record.m_nPage;
        break;
    case tdxVScroll::ThumbTrack:
        top = eventPos;
        // While the thumb is dragged the delta is measured from the caller's last top instead of
        // the bar's position.
        step.m_nOldTop = lastTop;
        break;
    case tdxVScroll::Other:
        break;
    }
    // A top above the minimum is cut to it, unless the pane already stands there; then the step
    // goes back with m_bApply false.
    if (checkMinimum && top < record.m_nMin) {
        if (pos == record.m_nMin)
            return step;
        top = record.m_nMin;
    }
    // Up to two rows past the last start go to the bar, which limits them itself.
    if (top - lastStart > 2)
        return step;
    // With a last start of 80, a top of 82 gets here and 83 does not.
    step.m_bApply = true;
    step.m_nNewTop = top;
    return step;
}

bool ComputeEnsureVisible(int32_t row, bool centre, const stScrollInfo& record, int32_t visibleRows,
                          int32_t lineHeight, int32_t& newTop)
{
    if (row < 0 || lineHeight < 1)
        return false;
    const int32_t half = centre ? visibleRows / 2 : 0;
    const int32_t top = record.m_nPos;
    // Row top + visibleRows still counts as in view: with top 10 and 20 visible, rows 10 to 30
    // move nothing. When centring, only a row already at top + half is left alone.
    if (top <= row && row <= top + visibleRows && (!centre || top + half == row))
        return false;
    const int32_t wanted = row - half;
    if (wanted == top)
        return false;
    // Row 50 centred among 20 visible rows asks for top 40. The minimum is applied last, so it
    // wins over a maximum below it.
    newTop = std::max(std::min(wanted, record.m_nMax), record.m_nMin);
    return true;
}

void ApplyRowCount(stScrollInfo& record, bool lineDetail, int32_t count, int32_t visibleRows)
{
    if (lineDetail) {
        record.m_nMax = 0;
        record.m_nPage = 0;
        return;
    }
    record.m_nMax = count;
    // One more than the visible rows, which makes the last start in ComputeVScroll come to count -
    // visibleRows.
    record.m_nPage = visibleRows >= 1 && count >= 1 ? visibleRows + 1 : 0;
}

void tdxRowSelection::InsertSelectedItem(int32_t row, uint32_t state, bool anchor, int32_t rowCount)
{
    if (row > rowCount - 1)
        return;
    // Reached only when the row does go in, so a refused row leaves walk positions valid.
    Changed();
    const stEditSelectedItems item{row, state, static_cast<uint8_t>(anchor ? 1 : 0)};
    List::Node* head = m_list.m_pHead;
    if (!head) {
        m_list.AddTail(item);
        return;
    }
    // A row equal to the head goes before it, but one equal to a later entry goes after that
    // entry. InsertRange must keep to the same rule.
    if (head->m_data.m_nRow >= row) {
        m_list.InsertBefore(head, item);
        return;
    }
    for (List::Node* p = head->m_pNext; p; p = p->m_pNext) {
        if (p->m_data.m_nRow > row) {
            m_list.InsertBefore(p, item);
            return;
        }
    }
    m_list.AddTail(item);
}

void tdxRowSelection::InsertRange(int32_t from, int32_t to, uint32_t state, int32_t rowCount)
{
    to = std::min(to, rowCount);
    if (from >= to)
        return;
    Changed();
    // Each row goes where InsertSelectedItem would put it; rows ascend, so the place only
    // moves on and one walk serves the whole range.
    List::Node* place = m_list.m_pHead;
    bool first = true;
    for (int32_t row = from; row < to; ++row) {
        const stEditSelectedItems item{row, state, 0};
        if (!m_list.m_pHead) {
            m_list.AddTail(item);
            place = nullptr;
            continue;
        }
        // Only the first row can meet a head at or past it; every later row is greater than the
        // one just inserted.
        if (first && m_list.m_pHead->m_data.m_nRow >= row) {
            m_list.InsertBefore(m_list.m_pHead, item);
            place = m_list.m_pHead->m_pNext;
            first = false;
            continue;
        }
        first = false;
        // The head is known to lie below the row here, so the search starts behind it, as in
        // InsertSelectedItem.
        if (place == m_list.m_pHead)
            place = place->m_pNext;
        while (place && place->m_data.m_nRow <= row)
            place = place->m_pNext;
        if (place)
            m_list.InsertBefore(place, item);
        else
            m_list.AddTail(item);
    }
}

bool tdxRowSelection::SetItemState(int32_t row, uint32_t state, int32_t rowCount, const Redraw& redraw)
{
    // Without rows this gives row 0, which InsertSelectedItem then refuses.
    row = std::clamp(row, 0, std::max(rowCount - 1, 0));
    List::Node* found = nullptr;
    for (List::Node* p = m_list.m_pHead; p; p = p->m_pNext)
        if (p->m_data.m_nRow == row) {
            found = p;
            break;
        }
    // An entry already there keeps its state when the new state is not 0; its row is only redrawn.
    if (found) {
        if (state == 0) {
            m_list.RemoveAt(found);
            Changed();
        }
    } else {
        if (state == 0)
            return false;
        InsertSelectedItem(row, state, m_list.IsEmpty(), rowCount);
    }
    if (redraw)
        redraw(row);
    return true;
}

uint32_t tdxRowSelection::GetItemState(int32_t row) const
{
    for (List::Node* p = m_list.m_pHead; p; p = p->m_pNext)
        if (p->m_data.m_nRow == row)
            return p->m_data.m_nState;
    return 0;
}

int32_t tdxRowSelection::GetNextSelectedItem(Position& position, int32_t rowCount) const
{
    if (!position)
        return -1;
    const int32_t row = position->m_data.m_nRow;
    // The position moves on before the row is judged, so a row out of range does not stop the
    // walk. It is a bare node pointer and must not be used once its entry is removed.
    position = position->m_pNext;
    return static_cast<uint32_t>(row) > static_cast<uint32_t>(rowCount) ? -1 : row;
}

int32_t tdxRowSelection::GetSelectionMark() const
{
    int32_t mark = -1;
    for (List::Node* p = m_list.m_pHead; p; p = p->m_pNext)
        if (p->m_data.m_nState & stEditSelectedItems::kFocus)
            mark = p->m_data.m_nRow;
    return mark;
}

void tdxRowSelection::ClearFocusFlags()
{
    // No entry comes or goes, so the change count stays and walk positions remain valid.
    for (List::Node* p = m_list.m_pHead; p; p = p->m_pNext)
        p->m_data.m_nState &= ~stEditSelectedItems::kFocus;
}

void tdxRowSelection::SelectAt(int32_t row, bool ctrl, bool shift, int32_t rowCount, const Redraw& redraw)
{
    if (row < 0)
        return;
    if (!ctrl && !shift) {
        while (List::Node* p = m_list.m_pHead) {
            const int32_t gone = p->m_data.m_nRow;
            // The entry goes before its row is redrawn, so the callback already sees the list
            // without it.
            m_list.RemoveAt(p);
            Changed();
            if (redraw)
                redraw(gone);
        }
    }
    ClearFocusFlags();
    // Read before anything is inserted: the first entry of an empty list becomes the anchor from
    // which a later Shift click extends.
    const bool anchor = m_list.IsEmpty();
    if (shift && !m_list.IsEmpty()) {
        const List::Node* start = nullptr;
        for (List::Node* p = m_list.m_pHead; p; p = p->m_pNext)
            if (p->m_data.m_bAnchor) {
                start = p;
                break;
            }
        if (start) {
            const int32_t from = std::min(start->m_data.m_nRow, row);
            const int32_t to = std::max(start->m_data.m_nRow, row);
            // With the anchor at 3 and a click on 6 this adds 3, 4 and 5; the insert at the end
            // adds 6 with the focus.
            InsertRange(from, to, stEditSelectedItems::kSelected, rowCount);
            if (redraw)
                for (int32_t r = from; r < to; ++r)
                    redraw(r);
        }
    }
    InsertSelectedItem(row, stEditSelectedItems::kFocus | stEditSelectedItems::kSelected, anchor, rowCount);
    if (redraw)
        redraw(row);
}

namespace {

constexpr int kPositionIndexBits = 32;
constexpr uint64_t kPositionIndexMask = (uint64_t(1) << kPositionIndexBits) - 1;

intptr_t MakePosition(uint32_t changes, uint64_t index)
{
    // The change count fills the upper 32 bits and index + 1 the lower, so the first entry never
    // packs to 0: count 2 and index 0 give 0x200000001. Keeping both halves takes a 64-bit
    // intptr_t.
    return static_cast<intptr_t>((uint64_t(changes) << kPositionIndexBits) | ((index + 1) & kPositionIndexMask));
}

} // namespace

intptr_t tdxRowSelection::FirstPosition() const
{
    if (!m_list.m_pHead)
        return 0;
    m_pCursor = m_list.m_pHead;
    m_nCursorPosition = MakePosition(m_nChanges, 0);
    return m_nCursorPosition;
}

int32_t tdxRowSelection::NextAt(intptr_t& position, int32_t rowCount) const
{
    const auto packed = static_cast<uint64_t>(position);
    const uint64_t index = (packed & kPositionIndexMask) - 1;
    if (position == 0 || uint32_t(packed >> kPositionIndexBits) != m_nChanges) {
        position = 0;
        return -1;
    }
    const List::Node* node = nullptr;
    // The change count was compared above, so the cursor still points at a live entry. Any other
    // valid position is found by counting from the head.
    if (position == m_nCursorPosition && m_pCursor) {
        node = m_pCursor;
    } else {
        node = m_list.m_pHead;
        for (uint64_t i = 0; node && i < index; ++i)
            node = node->m_pNext;
    }
    if (!node) {
        position = 0;
        return -1;
    }
    const int32_t row = node->m_data.m_nRow;
    m_pCursor = node->m_pNext;
    // The end of a walk is told by position 0, not by the answer -1, which a row out of range also
    // gives.
    position = m_pCursor ? MakePosition(m_nChanges, index + 1) : 0;
    m_nCursorPosition = position;
    return static_cast<uint32_t>(row) > static_cast<uint32_t>(rowCount) ? -1 : row;
}

int32_t tdxRowSelection::GetCurrentRow() const
{
    for (List::Node* p = m_list.m_pHead; p; p = p->m_pNext)
        if (p->m_data.m_nState & (stEditSelectedItems::kFocus | stEditSelectedItems::kSelected))
            return p->m_data.m_nRow;
    return m_list.m_pTail ? m_list.m_pTail->m_data.m_nRow : 0;
}

} // namespace tdxpanes
