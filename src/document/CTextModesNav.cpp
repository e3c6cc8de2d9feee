// The controller's current line of each pane, going to a line, and whether a next or a
// previous difference exists.
#include "document/CTextModes.h"

#include "document/tdxPageCore.h"

#include <wx/wxcrt.h>

#include <algorithm>

namespace {

// Model slot of a pane in the current pair.
uint8_t SlotOf(int pane, int pair)
{
    // Pane 2 belongs to both pairs: it reads slot 1 as the second side of pair 1 and slot 2 as the
    // first side of pair 2. A pane other than 1 and 2 gets slot 3.
    return pane == 1 ? 0 : pane == 2 ? (pair == 2 ? 2 : 1) : 3;
}

} // namespace

// Rows come in counted from 0 while the facade counts from 1, hence the + 1 on the way in and the
// - 1 on the way out. A missing session, a negative row or a pane outside 1 to 3 leaves the state
// untouched.
void CTextModes::SetCurrentLine(int pane, int32_t row, int mapThroughFilter, int mark, int updateNavigation)
{
    if (!m_pPage || !m_pPage->GetSessionRecord() || row < 0 || pane < 1 || pane > 3)
        return;
    const uint8_t slot = SlotOf(pane, m_nCurrentPair);
    const int filter = m_pPage->m_nViewFilter;
    // Under a filter the row counts just the rows shown, so it is turned into a row of the full
    // view: row 4 asks for shown row 5, and an answer of 12 is kept as row 11. If nothing is found
    // the row stays as passed.
    if (mapThroughFilter && (filter == VIEW_DIFFERENT || filter == VIEW_MATCHING)) {
        const int32_t mapped = (filter == VIEW_DIFFERENT ? m_pFacade->GetDiffRow(slot, row + 1)
                                                               : m_pFacade->GetEqualRow(slot, row + 1)) - 1;
        if (mapped >= 0)
            row = mapped;
    }
    int32_t line = m_pFacade->GetLineOfRow(slot, row + 1);
    int kind = 0;
    if (line < 0) {
        line = row;
    } else {
        kind = m_pFacade->GetLineState(slot, row + 1, false);
        if (kind > 1)
            line = 0;
    }
    if (updateNavigation)
        UpdateDiffNavFlags(m_nCurrentPair, pane, line, false);
    m_nCurrentLineMark = mark;
    if (line != 0)
        m_aCurrentLine[pane - 1] = line;
    m_aCurrentState[pane - 1] = uint8_t(kind);
    m_aCurrentRow[pane - 1] = row;
    RepaintLineDetails();
}

bool CTextModes::GoToLine(int line)
{
    if (!m_pPage || !m_pPage->GetSessionRecord())
        return false;
    int pane = m_nActivePane;
    if (pane != 1 && pane != 2)
        return false;
    const uint8_t slot = SlotOf(pane, m_nCurrentPair);
    const int32_t count = m_pFacade->GetLineCount(slot);
    // An empty or unloaded pane has no line to go to (row 0 would be row -1).
    if (count < 1 || !IsFileLoaded(pane == 1 ? 1 : 2))
        return false;
    // A number outside the file goes to the nearest end: in a file of 120 lines, 500 becomes 120
    // and 0 becomes 1.
    line = std::clamp(line, 1, int(count));
    const int32_t row = int32_t(m_pFacade->GetRowOfLine(slot, line)) - 1;
    if (row < 0)
        return false;
    SelectAndCenter(pane, row);
    SetCaretLine(row, -1);
    const int other = pane == 1 ? 2 : 1;
    SetCurrentLine(pane, row, true, 0, true);
    SetCurrentLine(other, row, true, 0, true);
    SyncScroll(0);
    RefreshScrollAndPanes(false);
    RepaintLineDetails();
    return true;
}

namespace {

// A word character: a digit or any printable character that is neither punctuation nor space.
bool IsWordChar(wxUniChar c)
{
    // The underscore is punctuation here, so a whole-word search for "foo" also matches in
    // "foo_bar".
    return wxIsdigit(c) || (wxIsprint(c) && !wxIspunct(c) && !wxIsspace(c));
}

bool HoldsText(const wxString& line, const wxString& text, bool wholeWord)
{
    // The search resumes one character on, not after the match, so that overlapping places are
    // tried. Looking for the whole words "a a" in "xa a a", the match at 1 follows a letter and
    // fails, and the one at 3 succeeds.
    for (size_t at = line.find(text); at != wxString::npos; at = line.find(text, at + 1)) {
        const size_t end = at + text.length();
        if (!wholeWord || ((at == 0 || !IsWordChar(line[at - 1])) && (end >= line.length() || !IsWordChar(line[end]))))
            return true;
    }
    return false;
}

} // namespace

bool CTextModes::FindInPane(const wxString& text, const stFindOptions& options)
{
    const int pane = m_nActivePane;
    if (!m_pPage || !m_pPage->GetSessionRecord() || text.empty() || (pane != 1 && pane != 2))
        return false;
    const uint8_t slot = SlotOf(pane, m_nCurrentPair);
    const int32_t rows = m_pFacade->GetRowCount(slot);
    const wxString wanted = options.matchCase ? text : text.Lower();
    const int step = options.backwards ? -1 : 1;
    // The search starts beside the current row and does not wrap. A row of -1 means none yet:
    // forwards the first step then lands on row 0, backwards it starts from the row count and
    // lands on the last row.
    int32_t row = m_aCurrentRow[pane - 1];
    if (row < 0 && options.backwards)
        row = rows;
    for (row += step; row >= 0 && row < rows; row += step) {
        const char* bytes = m_pFacade->GetLineText(slot, row + 1, false);
        if (!bytes)
            continue;
        wxString line = wxString::FromUTF8(bytes, m_pFacade->GetLineLength(slot, row + 1, false));
        if (!options.matchCase)
            line.MakeLower();
        if (!HoldsText(line, wanted, options.wholeWord))
            continue;
        SelectAndCenter(pane, row);
        SetCurrentLine(pane, row, true, 0, true);
        SetCurrentLine(pane == 1 ? 2 : 1, row, true, 0, true);
        SyncScroll(0);
        RefreshScrollAndPanes(false);
        RepaintLineDetails();
        return true;
    }
    return false;
}

bool CTextModes::GoToFirstDifference()
{
    tdxResult* list = GetResult(1);
    const stDiffHunk* first = list ? list->GetFirstRecord(true) : nullptr;
    if (!first || first->m_nKind == 0 || m_nCurrentPair != 1)
        return false;
    const bool insertion = first->m_nKind == 'a';
    // An 'a' hunk is looked up by its line on the second side, any other kind by its line on the
    // first. GoToLine works on the active pane, so the pane is recorded before the call.
    RecordActivePane(insertion ? 2 : 1);
    return GoToLine(insertion ? first->m_nFirst2 : first->m_nFirst1);
}

void CTextModes::UpdateDiffNavFlags(int pair, int pane, int32_t line, bool includeInserts)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session || pair < 1 || pane < 0)
        return;
    auto given = [&](int file) { return IsFileLoaded(file) && !m_pPage->GetSessionPath(file).empty(); };
    bool sideA = false;
    bool inUse = false;
    // The first side of a pair compares the line with the hunks' first range, the second side with
    // their second range. Pane 2 is therefore the second side in pair 1 and the first side in pair
    // 2.
    if (pair == 1 && pane == 1) {
        sideA = true;
        inUse = given(1);
    } else if (pair == 1 && pane == 2) {
        inUse = given(2);
    } else if (pair == 2 && pane == 2) {
        sideA = true;
        inUse = given(2);
    } else if (pair == 2 && pane == 3) {
        inUse = given(3);
    }
    if (!inUse) {
        m_pPage->SetDiffNavFlag1(0);
        m_pPage->SetDiffNavFlag2(0);
        return;
    }
    int& atLast = pair == 1 ? m_nAtLast12 : m_nAtLast23;
    int& atFirst = pair == 1 ? m_nAtFirst12 : m_nAtFirst23;
    const int lastBefore = atLast;
    const int firstBefore = atFirst;
    atLast = atFirst = 0;
    tdxResult* list = GetResult(pair);
    const stDiffHunk* first = list ? list->GetFirstRecord(true) : nullptr;
    const stDiffHunk* last = list ? list->GetLastRecord(true) : nullptr;
    if (!list || line < 0 || !first || !first->m_nKind || !last) {
        atLast = atFirst = 1;
    } else {
        auto end = [sideA](const stDiffHunk* h) { return sideA ? h->m_nLast1 : h->m_nLast2; };
        auto inside = [&](const stDiffHunk* h) {
            if (sideA ? (line >= h->m_nFirst1 && line <= h->m_nLast1) : (line >= h->m_nFirst2 && line <= h->m_nLast2))
                return true;
            if (!includeInserts)
                return false;
            // A hunk without lines on this side can still count as holding the line, through its
            // range on the other side, when the caller asks for it.
            if (sideA)
                return h->m_nKind == 'a' && line >= h->m_nFirst2 && line <= h->m_nLast2;
            return h->m_nKind == 'd' && line >= h->m_nFirst1 && line <= h->m_nLast1;
        };
        const uint8_t emptySide = sideA ? 'a' : 'd';
        if (line > 0) {
            atLast = end(last) <= line;
            atFirst = end(first) >= line;
            if (!atLast && inside(last))
                atLast = 1;
            if (!atFirst && inside(first))
                atFirst = 1;
        } else {
            if (last->m_nKind == emptySide)
                atLast = lastBefore;
            if (first->m_nKind == emptySide)
                atFirst = firstBefore;
        }
    }
    UpdateMapMarker(pair, true);
    m_pPage->SetDiffNavFlag1(!atLast);
    m_pPage->SetDiffNavFlag2(!atFirst);
}

void CTextModes::UpdateNavFlagsForSelection(bool force)
{
    if (!IsReady(true))
        return;
    int32_t row = GetSelectedRow(0);
    if (row < 0) {
        // Without a selected row the flags are left alone, unless forced, when row 1 is taken. The
        // same flag also lets hunks that are empty on one side count.
        if (!force)
            return;
        row = 1;
    }
    // Both calls write the same members and page flags, so the answer for pane 2, which comes
    // last, is the one that stays.
    UpdateDiffNavFlags(m_nCurrentPair, m_nCurrentPair == 2 ? 3 : 1, row, force);
    UpdateDiffNavFlags(m_nCurrentPair, 2, row, force);
}

