/*
 * Moves a compare to its next or previous difference and makes the panes, the map and the
 * line-detail panes show it. For a text compare, Prepare resolves the current pair into a Sides,
 * the hunk comes from the pair's result list or from PositionedSearch, SetStartRows turns it into
 * model rows, and ShowDifference scrolls and redraws. Between steps the position lives in the
 * list's own cursor, the start rows per pair and the first-search and positioned flags. Owner,
 * controller, panes and result lists must be set beforehand, or a step returns without effect.
 * GoToNextBlock walks the block list instead and only stores rows and availability flags, leaving
 * the panes alone.
 */
#include "engine/navigation/CNavigation.h"

#include "engine/EngineHost.h"
#include "engine/tdxMessages.h"

#include <wx/defs.h>
#include <wx/translation.h>

#include <algorithm>

// Everything one step needs about the current pair, filled by Prepare. Slots address the model,
// pane numbers (1-based) the controller. oldA and oldB hold the start rows from before the step,
// since SetStartRows overwrites the members they came from.
struct CNavigation::Sides {
    tdxResult* list = nullptr;
    ItdxNavPane* paneA = nullptr;
    ItdxNavPane* paneB = nullptr;
    ItdxNavPane* third = nullptr;
    ItdxNavModel* model = nullptr;
    uint8_t slotA = 0, slotB = 1, activeSlot = 0;
    int paneNumA = 1, paneNumB = 2;
    int pair = 1;
    int32_t oldA = -1, oldB = -1;
};

CNavigation::CNavigation(tdxEngineOwner* owner) : m_pOwner(owner)
{
    ResetViewState();
}

// Also arms the first search of both pairs, so the next forward step begins at the first hunk.
// Start rows, marks and the positioned flags are kept.
void CNavigation::ResetViewState()
{
    std::fill(std::begin(m_aOldSelection), std::end(m_aOldSelection), 0);
    std::fill(std::begin(m_aSelection), std::end(m_aSelection), 0);
    std::fill(std::begin(m_aAnchor), std::end(m_aAnchor), 0);
    std::fill(std::begin(m_aCaret), std::end(m_aCaret), 0);
    m_nFirstSearch[0] = m_nFirstSearch[1] = 1;
}

// The row arrays have four entries and are indexed by the code itself, so entry 0 is unused and
// the check keeps other codes out of bounds.
void CNavigation::SetDiffStartA(int32_t row, int pair)
{
    if (ValidCode(pair))
        m_nStartA[pair] = row;
}
void CNavigation::SetDiffStartB(int32_t row, int pair)
{
    if (ValidCode(pair))
        m_nStartB[pair] = row;
}
int32_t CNavigation::GetDiffStartA(int pair) const { return ValidCode(pair) ? m_nStartA[pair] : -1; }
int32_t CNavigation::GetDiffStartB(int pair) const { return ValidCode(pair) ? m_nStartB[pair] : -1; }
void CNavigation::SetDiffEndA(int32_t row, int pair)
{
    if (ValidCode(pair))
        m_nEndA[pair] = row;
}
void CNavigation::SetDiffEndB(int32_t row, int pair)
{
    if (ValidCode(pair))
        m_nEndB[pair] = row;
}
int32_t CNavigation::GetDiffEndA(int pair) const { return ValidCode(pair) ? m_nEndA[pair] : -1; }
int32_t CNavigation::GetDiffEndB(int pair) const { return ValidCode(pair) ? m_nEndB[pair] : -1; }

void CNavigation::SetPaneObjects(ItdxNavPane* pane1, ItdxNavPane* pane2, ItdxNavPane* pane3)
{
    m_pPane[0] = pane1;
    m_pPane[1] = pane2;
    m_pPane[2] = pane3;
}

// A null list leaves the earlier one in place, so one pair can be set without the other, but a
// list cannot be taken away here.
void CNavigation::SetPairResults(tdxResult* list12, tdxResult* list23)
{
    if (list12)
        m_pResult12 = list12;
    if (list23)
        m_pResult23 = list23;
}

// The codes here are 2 and 3, unlike m_nPair, where 1 stands for the first list and 2 for the
// second. Code 1 gives null.
tdxResult* CNavigation::GetPairResult(int code) const
{
    return code == 2 ? m_pResult12 : code == 3 ? m_pResult23 : nullptr;
}

// Sets the first-search flags, not rows: which 1 changes only the first pair, 2 only the second,
// any other value both.
void CNavigation::SetTopLines(int flag1, int flag2, int which)
{
    if (which != 2)
        m_nFirstSearch[0] = flag1;
    if (which != 1)
        m_nFirstSearch[1] = flag2;
}

// Acts on the pair current at the time of the call, so SetFilePair has to come first. A nonzero
// flag makes the next step search from the selection or the current line; SetStartRows clears it
// again.
void CNavigation::SetPaneWord(int flag)
{
    if (m_nPair == 1 || m_nPair == 2)
        m_nPositioned[m_nPair - 1] = flag;
}

int CNavigation::GetPaneWord() const
{
    return m_nPair == 1 || m_nPair == 2 ? m_nPositioned[m_nPair - 1] : 0;
}

void CNavigation::SetCaret(int32_t a, int32_t b)
{
    m_aCaret[0] = a;
    m_aCaret[1] = b;
}
void CNavigation::SetAnchor(int32_t a, int32_t b)
{
    m_aAnchor[0] = a;
    m_aAnchor[1] = b;
}
void CNavigation::SetSelection(int32_t a, int32_t b, int32_t c, int32_t d)
{
    m_aSelection[0] = a;
    m_aSelection[1] = b;
    m_aSelection[2] = c;
    m_aSelection[3] = d;
}
void CNavigation::SetOldSelection(int32_t a, int32_t b, int32_t c, int32_t d)
{
    m_aOldSelection[0] = a;
    m_aOldSelection[1] = b;
    m_aOldSelection[2] = c;
    m_aOldSelection[3] = d;
}
void CNavigation::GetCaret(int32_t* a, int32_t* b) const
{
    if (a)
        *a = m_aCaret[0];
    if (b)
        *b = m_aCaret[1];
}
void CNavigation::GetAnchor(int32_t* a, int32_t* b) const
{
    if (a)
        *a = m_aAnchor[0];
    if (b)
        *b = m_aAnchor[1];
}
void CNavigation::GetSelection(int32_t* a, int32_t* b, int32_t* c, int32_t* d) const
{
    int32_t* out[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = m_aSelection[i];
}
void CNavigation::GetOldSelection(int32_t* a, int32_t* b, int32_t* c, int32_t* d) const
{
    int32_t* out[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = m_aOldSelection[i];
}

// Stored with release order, so a thread that reads the page's flag with acquire order also sees
// what was written before it.
void CNavigation::SetNextAvailable(int flag)
{
    m_nNextAvail = flag;
    if (m_pOwner)
        m_pOwner->m_nNextDiffAvail.store(flag, std::memory_order_release);
}

void CNavigation::SetPrevAvailable(int flag)
{
    m_nPrevAvail = flag;
    if (m_pOwner)
        m_pOwner->m_nPrevDiffAvail.store(flag, std::memory_order_release);
}

void CNavigation::ResetMarks()
{
    m_nMarkA = -1;
    m_nMarkB = -1;
}

// Looks at the line's own row and the one after it. If row 5 is equal and row 6 has state 3, the
// result is 5 with flag 1, and SetStartRows makes that 6. If rows 6 and 7 have state 5 and row 8
// does not, the result is 8. Without a session, controller or model the result is 0 and flag is
// left untouched, so the caller must initialise it.
int32_t CNavigation::FindRowState(uint8_t slot, int32_t line, int* flag)
{
    if (!m_pOwner || !m_pOwner->GetSession() || !m_pController)
        return 0;
    ItdxNavModel* model = m_pController->GetNavModel();
    if (!model)
        return 0;
    const int32_t r = model->GetRowOfLine(slot, line);
    if (flag)
        *flag = 0;
    const int32_t count = model->GetRowCount(slot);
    if (r >= count)
        return r;
    const uint8_t s = model->GetRowState(slot, r + 1);
    const uint8_t own = model->GetRowState(slot, r);
    // A line that is itself part of the difference starts it, whatever follows.
    if (s > 4 && !(own >= 1 && own <= 4)) {
        // The row after starts a difference of ignored lines only: the
        // difference proper starts after that run.
        int32_t k = r + 1;
        while (k <= count && model->GetRowState(slot, k) > 4)
            ++k;
        return k;
    }
    if (s >= 2 && s <= 4 && own == 0 && flag)
        *flag = 1; // filler rows follow an equal line: an insertion on the other side
    return r;
}

// Any filter value other than 1 or 2 counts as showing all rows.
int CNavigation::ViewFilter() const
{
    const int f = m_pController ? m_pController->GetViewFilter() : 0;
    return f == 1 || f == 2 ? f : 0;
}

// Rows are 0-based here and 1-based in the model, hence the + 1 and - 1. With filter 1, model row
// 9 is asked for as 10; if that is the third differing row, the display row is 2. Negative rows
// mean no row and pass through unchanged.
int32_t CNavigation::ToDisplay(uint8_t slot, int32_t modelRow) const
{
    const int filter = ViewFilter();
    if (filter == 0 || modelRow < 0)
        return modelRow;
    ItdxNavModel* model = m_pController->GetNavModel();
    if (!model)
        return -1;
    const int32_t k = filter == 1 ? model->GetDiffRowIndex(slot, modelRow + 1)
                                  : model->GetEqualRowIndex(slot, modelRow + 1);
    return k > 0 ? k - 1 : -1; // a row the filtered view does not show
}

// The inverse of ToDisplay: with filter 1, display row 2 asks for the third differing row, and an
// answer of 10 gives model row 9.
int32_t CNavigation::ToModel(uint8_t slot, int32_t displayRow) const
{
    const int filter = ViewFilter();
    if (filter == 0 || displayRow < 0)
        return displayRow;
    ItdxNavModel* model = m_pController->GetNavModel();
    if (!model)
        return displayRow;
    return (filter == 1 ? model->GetDiffRow(slot, displayRow + 1) : model->GetEqualRow(slot, displayRow + 1)) - 1;
}

// False means the step must do nothing. Besides missing objects this covers pair code 3, pair 2
// outside compare mode 4, and an active pane that is not one of the pair's two, because the
// searches need the slot the user stands in.
bool CNavigation::Prepare(Sides& s)
{
    if (!m_pOwner || !m_pOwner->GetSession() || !m_pController || !m_pController->HasSecondFilePane())
        return false;
    s.model = m_pController->GetNavModel();
    if (!s.model)
        return false;
    s.pair = m_nPair;
    // Pair 1-2 shows slots 0 and 1 in panes 1 and 2; pair 2-3 (three-way only) slots 2
    // and 3 in panes 2 and 3.
    struct PairLayout {
        int paneA, paneB, third;
        uint8_t slotA, slotB;
    };
    // Pane entries are indexes into m_pPane, so the pane numbers are one higher.
    static constexpr PairLayout kLayouts[2] = {{0, 1, 2, 0, 1}, {1, 2, 0, 2, 3}};
    if (m_nPair != 1 && m_nPair != 2)
        return false;
    if (m_nPair == 2 && m_pOwner->GetCompareMode() != 4)
        return false;
    const PairLayout& l = kLayouts[m_nPair - 1];
    s.list = m_nPair == 1 ? m_pResult12 : m_pResult23;
    s.paneA = m_pPane[l.paneA];
    s.paneB = m_pPane[l.paneB];
    s.third = m_pPane[l.third];
    s.slotA = l.slotA;
    s.slotB = l.slotB;
    s.paneNumA = l.paneA + 1;
    s.paneNumB = l.paneB + 1;
    if (m_nActivePane == s.paneNumA)
        s.activeSlot = s.slotA;
    else if (m_nActivePane == s.paneNumB)
        s.activeSlot = s.slotB;
    else
        return false;
    if (!s.list || !s.paneA || !s.paneB)
        return false;
    s.oldA = m_nStartA[m_nPair];
    s.oldB = m_nStartB[m_nPair];
    return true;
}

// Slots 1 and 3 are the B sides of their pairs and use the hunk's second line number; slots 0 and
// 2 use the first.
int32_t CNavigation::ActiveLine(const Sides& s, const stDiffHunk& h) const
{
    return s.activeSlot == 1 || s.activeSlot == 3 ? h.m_nFirst2 : h.m_nFirst1;
}

bool CNavigation::HasSelection(ItdxNavPane* pane)
{
    return pane && pane->GetFirstSelectedItemPosition() != 0;
}

bool CNavigation::SelectedRow(const Sides& s, bool lowest, int32_t* modelRow)
{
    ItdxNavPane* pane = m_nActivePane >= 1 && m_nActivePane <= 3 ? m_pPane[m_nActivePane - 1] : nullptr;
    if (!pane)
        return false;
    intptr_t pos = pane->GetFirstSelectedItemPosition();
    if (pos == 0)
        return false;
    int32_t row = pane->GetNextSelectedItem(pos);
    // Selected rows come in ascending order, so walking to the end gives the highest: of rows 3, 7
    // and 8, lowest returns 3 and otherwise 8 is returned, before conversion to a model row.
    if (!lowest)
        while (pos != 0)
            row = pane->GetNextSelectedItem(pos);
    *modelRow = ToModel(s.activeSlot, row);
    return true;
}

// Walks the list from its first or last hunk with the list's own cursor, which stays on the hunk
// found, so later steps go on from there. False means that no hunk lies on the wanted side.
bool CNavigation::PositionedSearch(const Sides& s, bool forward, stDiffHunk* out)
{
    tdxResult* list = s.list;
    int32_t sel = 0;
    // Forward from the lowest selected row, backward from the highest.
    const bool bySelection = SelectedRow(s, forward, &sel);
    int32_t line0 = 0;
    if (!bySelection) {
        // Slots 1 and 2 both belong to file 2, the file the two pairs share.
        const int file = s.activeSlot == 0 ? 1 : s.activeSlot == 3 ? 3 : 2;
        line0 = std::max(0, m_pController->GetPaneState(file));
    }
    const auto step = [&]() { return forward ? list->Next(true) : list->Prev(true); };
    if (forward)
        list->First();
    else
        list->Last();
    if (list->GetCurrent() && IsIgnoredHunkKind(list->GetCurrent()->m_nKind))
        step();
    // With no hunk left to start from, the result is a blank hunk and still true, so the caller
    // goes on as if one had been found.
    if (!list->GetCurrent()) {
        *out = stDiffHunk {};
        return true;
    }
    for (stDiffHunk* h = list->GetCurrent(); h; h = step()) {
        const int32_t line = ActiveLine(s, *h);
        const int32_t at = bySelection ? s.model->GetRowOfLine(s.activeSlot, line) : line;
        const int32_t from = bySelection ? sel : line0;
        if (forward ? at > from : at <= from) {
            *out = *h;
            return true;
        }
    }
    return false;
}

// Stores 1-based model rows for both sides and the hunk's lines as marks. Runs after Prepare has
// saved the old rows, which the corrections below compare against.
void CNavigation::SetStartRows(const Sides& s, const stDiffHunk& h, bool next, bool positioned)
{
    const int code = s.pair;
    const auto side = [&](int32_t line, uint8_t slot, int32_t& start, int32_t& mark) {
        if (next && start == -1 && line == 0) {
            start = 1; // an insertion before the first line
            return;
        }
        int flag = 0;
        const int32_t r = FindRowState(slot, line, &flag);
        start = r + (flag ? 1 : 0);
        mark = line;
    };
    side(h.m_nFirst1, s.slotA, m_nStartA[code], m_nMarkA);
    side(h.m_nFirst2, s.slotB, m_nStartB[code], m_nMarkB);
    int32_t& a = m_nStartA[code];
    int32_t& b = m_nStartB[code];
    // With old rows 10 and 12 and new rows 10 and 20, side A did not advance and becomes 20 + 10 -
    // 12 = 18, which keeps the old distance between the sides.
    if (!positioned && next) {
        // Keep both sides moving forward together.
        if (a <= s.oldA && b > s.oldB)
            a = b + s.oldA - s.oldB;
        if (b <= s.oldB && a > s.oldA)
            b = a + s.oldB - s.oldA;
    }
    if (!positioned && !next) {
        // A side that did not move is dropped.
        if (a == s.oldA)
            a = -1;
        if (b == s.oldB)
            b = -1;
    }
    // The positioned flag serves one successful step; after it the search goes on from the list's
    // cursor.
    m_nPositioned[code - 1] = 0;
}

// Start rows are 1-based and panes count from 0, hence the - 1 throughout. A dropped side (-1)
// turns into a negative row, which skips the centring and redrawing. The old start rows are
// redrawn as well as the new position.
void CNavigation::ShowDifference(const Sides& s)
{
    const int32_t A = m_nStartA[s.pair], B = m_nStartB[s.pair];
    const auto redraw = [](ItdxNavPane* pane, int32_t row) {
        if (row >= 0)
            pane->RedrawItems(row, row);
    };
    if (A - 1 >= 0)
        s.paneA->CenterLine(ToDisplay(s.slotA, A - 1));
    redraw(s.paneA, ToDisplay(s.slotA, s.oldA - 1));
    s.paneA->Invalidate(false);
    m_pController->UpdateMapMarker(s.pair, true);
    if (A > 0) {
        // Side B follows side A's row, so that both panes show the block together.
        const int32_t row = ToDisplay(s.slotB, A - 1);
        s.paneB->CenterLine(row);
        redraw(s.paneB, row);
    }
    redraw(s.paneB, ToDisplay(s.slotB, s.oldB - 1));
    s.paneB->Invalidate(false);
    m_pController->UpdateMapMarker(s.pair, true);
    // Kept as a model row, not a display row; it is -2 when side A was dropped.
    m_nCaretLine = A - 1;
    if (m_pController->ShowActiveLineWindow()) {
        for (int i = 1; i <= 2; ++i)
            if (ItdxNavPane* detail = m_pController->GetLineDetailPane(i))
                detail->Invalidate(false);
    }
    ItdxNavPane* map = nullptr;
    if (s.pair == 1)
        map = m_pController->GetMapList(1);
    else if (m_pOwner->GetCompareMode() == 4)
        map = m_pController->GetMapList(2);
    if (map) {
        // Brings both ends of pane A's visible range into the map: with top row 40 and 30 visible
        // rows, row 40 is made visible and then row 69 is centred.
        const int32_t t = s.paneA->GetTopIndex(), v = s.paneA->GetVisibleRowCount();
        map->EnsureLineVisible(t, false);
        if (v != 0 && t + v > 0)
            map->CenterLine(t + v - 1);
        m_pController->UpdateMapMarker(s.pair, true);
    }
    m_pController->SetCurrentLine(s.paneNumA, ToDisplay(s.slotA, A - 1));
    m_pController->SetCurrentLine(s.paneNumB, ToDisplay(s.slotB, B - 1));
    // The pane outside the pair follows side B's start for pair 2 and side A's for pair 1. A
    // dropped side makes n -2, so it neither scrolls nor redraws.
    if (m_pController->IsVerticalScrollSynchronised() && s.third) {
        const int32_t n = s.pair == 2 ? B - 1 : A - 1;
        const uint8_t slot = s.pair == 2 ? s.slotB : s.slotA;
        if (n >= 0)
            s.third->CenterLine(ToDisplay(slot, n));
        if (n - 1 >= 0)
            redraw(s.third, ToDisplay(slot, n - 1));
        m_pController->UpdateMapMarker(1, true);
    }
}

// The text is translated here, so callers pass the untranslated literal. Without a message object
// nothing is shown.
void CNavigation::Message(const char* text)
{
    if (m_pMessages)
        m_pMessages->ShowMessage(wxGetTranslation(text), _("Tandemix Mevo"), wxOK | wxICON_INFORMATION);
}

// Leaves the list on its last hunk instead of past the end, so that a later step has a position to
// start from. With updateFlag false the availability flag keeps its value.
void CNavigation::NoNext(tdxResult* list, bool updateFlag)
{
    list->Last();
    Message("No next difference");
    if (updateFlag)
        SetNextAvailable(0);
}

void CNavigation::GoToNextDifference()
{
    Sides s;
    if (!Prepare(s))
        return;
    const int idx = s.pair - 1;
    const bool first = m_nFirstSearch[idx] != 0, positioned = m_nPositioned[idx] != 0;
    tdxResult* list = s.list;
    // A first or positioned search starts from the first hunk; otherwise the step goes on from the
    // list's cursor. The first-search flag is cleared only once the list has given a hunk.
    if (!first && !positioned) {
        if (!list->Next(true))
            return NoNext(list, true);
    } else if (!list->First()) {
        return NoNext(list, true);
    }
    if (first)
        m_nFirstSearch[idx] = 0;
    stDiffHunk* h = list->GetCurrent();
    if (h && IsIgnoredHunkKind(h->m_nKind))
        h = list->Next(true);
    if (!h)
        return NoNext(list, false);
    const int mode = m_pOwner->GetCompareMode();
    if (mode != 3 && mode != 4)
        return;
    // A copy, because PositionedSearch moves the list and writes its result here. If that search
    // fails, the positioned flag stays set, since only SetStartRows clears it.
    stDiffHunk hunk = *h;
    if (positioned && !PositionedSearch(s, true, &hunk))
        return NoNext(list, false);
    SetStartRows(s, hunk, true, positioned);
    ShowDifference(s);
}

void CNavigation::GoToPreviousDifference()
{
    Sides s;
    if (!Prepare(s))
        return;
    const int idx = s.pair - 1;
    const bool first = m_nFirstSearch[idx] != 0, positioned = m_nPositioned[idx] != 0;
    tdxResult* list = s.list;
    // Before any search and with nothing selected in either pane there is no place to step back
    // from.
    if (first && !HasSelection(s.paneA) && !HasSelection(s.paneB)) {
        Message("No previous difference");
        return;
    }
    stDiffHunk* h = list->Prev(true);
    if (!h && !positioned) {
        list->First();
        Message("No previous difference");
        SetPrevAvailable(0);
        return;
    }
    if (first || positioned) {
        list->Next(true);
        m_nFirstSearch[idx] = 0;
    }
    // Unlike the forward step, this one works on the member copy, so GetCurrentHunk reports the
    // hunk of the latest backward step.
    list->GetCurrentHunk(&m_currentHunk);
    if (!list->GetCurrent()) {
        list->Last();
        list->Prev(true);
        list->GetCurrentHunk(&m_currentHunk);
    }
    const int mode = m_pOwner->GetCompareMode();
    if (mode != 3 && mode != 4)
        return;
    // PositionedSearch replaces the copied hunk when it succeeds. When it fails, the list goes
    // back to its first hunk and the availability flag is not changed.
    if (positioned && !PositionedSearch(s, false, &m_currentHunk)) {
        list->First();
        Message("No previous difference");
        return;
    }
    SetStartRows(s, m_currentHunk, false, positioned);
    ShowDifference(s);
}

// Works in compare modes 5 and 6 and needs only the owner, the block list and a valid pair code,
// not Prepare.
void CNavigation::GoToNextBlock()
{
    if (!m_pOwner)
        return;
    const int mode = m_pOwner->GetCompareMode();
    if ((mode != 5 && mode != 6) || !m_pBlockList || !ValidCode(m_nPair))
        return;
    tdxResult* list = m_pBlockList;
    const int code = m_nPair;
    const int32_t oldA = m_nStartA[code], oldB = m_nStartB[code];
    // Either flag restarts at the first block. Both are used up by a step that finds a block.
    if (m_nBlockStart || m_nRestart) {
        if (!list->First())
            return NoNext(list, true);
    } else if (!list->Next(true)) {
        return NoNext(list, true);
    }
    m_nBlockStart = 0;
    const stDiffHunk* h = list->GetCurrent();
    if (!h)
        return NoNext(list, false);
    m_nStartA[code] = h->m_nFirst1 - 1;
    m_nEndA[code] = h->m_nLast1 - 1;
    m_nStartB[code] = h->m_nFirst2 - 1;
    m_nEndB[code] = h->m_nLast2 - 1;
    // A side whose start equals that of the previous block has not moved and is dropped with -1.
    // After a restart the old rows say nothing about this block, so both sides are kept.
    if (!m_nRestart) {
        if (m_nStartA[code] == oldA)
            m_nStartA[code] = m_nEndA[code] = -1;
        if (m_nStartB[code] == oldB)
            m_nStartB[code] = m_nEndB[code] = -1;
    }
    m_nRestart = 0;
    SetPrevAvailable(h->m_pPrev != nullptr);
    // A following entry of kind 0 does not count as a next block.
    SetNextAvailable(h->m_pNext != nullptr && h->m_pNext->m_nKind != 0);
}
