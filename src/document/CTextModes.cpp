/*
 * Keeps what a page knows about its last compare and turns the hunk lists into counts, status text
 * and state words. A compare is asked for through StartCompare; once lists are installed,
 * RedrawPair counts hunks and lines, decides whether files 1 and 2 are identical, and then redraws
 * the panes. ForgetResult takes those findings back, and ShowNoResult also gives up the model and
 * empties the panes. Most queries lean on the session record and the file objects together, and
 * answer false, null or zero when either is absent.
 */
#include "document/CTextModes.h"

#include "document/tdxDisposer.h"
#include "document/tdxPageCore.h"
#include "document/tdxPageModals.h"
#include "panes/CListCtrlText3Ex.h"

#include <wx/intl.h>

CTextModes::CTextModes(tdxPageCore* page, int threeWay)
    : m_pPage(page), m_pFacade(std::make_unique<CMainTextWrapper>(page)),
      m_pNavigation(std::make_unique<CNavigation>(page)),
      m_nThreeWay(threeWay)
{
    m_pFacade->DeleteModel();
    ResetPerCompare();
    m_pNavigation->SetController(this);
    m_pNavigation->SetMessages(&tdxPageMessages());
    m_pNavigation->SetFilePair(1);
    m_pNavigation->SetNavMode(4);
}

// Each hunk list is swapped for null before it is handed over, so GetResult can no longer return a
// list that is being freed.
CTextModes::~CTextModes()
{
    for (auto& file : m_aFile) {
        if (file)
            file->Close(true);
        file.reset();
    }
    // The model and the lists of a large pair take long to free: the GUI thread hands
    // them over and goes on.
    tdxdispose::Delete(ExchangeResult(1, nullptr));
    tdxdispose::Delete(ExchangeResult(2, nullptr));
    tdxdispose::Delete(m_pFacade->ReleaseModel().release());
}

// Row -1 means no current row, and 1 in the given arrays counts a file as present until something
// clears it. Caret lines, file objects, hunk lists and the identical words are left as they are.
void CTextModes::ResetPerCompare()
{
    std::fill(std::begin(m_aCurrentRow), std::end(m_aCurrentRow), -1);
    m_nResultShown12 = m_nResultShown23 = 0;
    std::fill(std::begin(m_aFileGiven), std::end(m_aFileGiven), 1);
    std::fill(std::begin(m_aFileGivenModel), std::end(m_aFileGivenModel), 1);
    m_nAtFirst12 = m_nAtFirst23 = m_nAtLast12 = m_nAtLast23 = 0;
    m_nPositioned12 = m_nPositioned23 = 0;
    for (auto& pair : m_aChangeCount)
        pair[0] = pair[1] = 0;
}

// Two caret words serve three panes. Pane 1 or 2 names its word directly; any other value falls
// back on the active pane and pair: with pane 0, active pane 2 and pair 2 the second word is
// written, with pair 1 the first. A negative line is ignored, so -1 does not clear a caret.
void CTextModes::SetCaretLine(int32_t line, int pane)
{
    if (line < 0)
        return;
    if (pane == 1)
        m_nCaretLine1 = line;
    else if (pane == 2)
        m_nCaretLine2 = line;
    else if (m_nActivePane == 3 || (m_nActivePane == 2 && m_nCurrentPair == 2))
        m_nCaretLine2 = line;
    else
        m_nCaretLine1 = line;
}

// Pane 2 reads the second word whatever the pair is. Panes other than 1 and 2 follow the current
// pair alone; the active pane is not consulted here.
int32_t CTextModes::CaretLine(int pane) const
{
    if (pane == 1 || (pane != 2 && m_nCurrentPair == 1))
        return m_nCaretLine1;
    return m_nCaretLine2;
}

void CTextModes::SetPairPositioned(int value)
{
    (m_nCurrentPair == 2 ? m_nPositioned23 : m_nPositioned12) = value;
}

void CTextModes::ResetNavigation(int mode, int pair)
{
    m_pNavigation->SetFilePair(pair);
    m_pNavigation->SetNavMode(mode);
    m_pNavigation->SetDiffStartA(-1, pair);
    m_pNavigation->SetDiffStartB(-1, pair);
    m_pNavigation->SetCaretLine(-1);
    m_pNavigation->SetTopLines(1, 1, pair);
}

CTextFile* CTextModes::GetFile(int file) const
{
    return file >= 1 && file <= 3 ? m_aFile[file - 1].get() : nullptr;
}

// Both halves are needed: the session must mark the file present and its object must exist.
// Without a page the answer is false, which lets callers test this before they use the page.
bool CTextModes::IsFileLoaded(int file) const
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    return session && session->IsFilePresent(file) && GetFile(file) != nullptr;
}

// GetResult takes any pair but 2 as pair 1-2, so a current pair outside 1 and 2 is turned into
// null here.
tdxResult* CTextModes::GetPairResult() const
{
    return m_nCurrentPair == 1 || m_nCurrentPair == 2 ? GetResult(m_nCurrentPair) : nullptr;
}

void CTextModes::StartCompare(bool reload)
{
    if (!m_pPage)
        return;
    // Every compare reads its files again: a file rewritten outside keeping its size and
    // time would otherwise be compared, and shown, as it was read before.
    if (!m_pPage->IsBusy()) {
        // File objects are matched to the session's paths first, because the loop marks slots only
        // for files that have an object. On a busy page both steps are skipped, yet the request
        // still goes to the page.
        SyncFileObjects();
        for (int pane = 1; pane <= 3; ++pane)
            if (IsFileLoaded(pane))
                MarkPaneSlotsDirty(pane);
    }
    m_pPage->StartCompareJob(reload ? 1u : 0u);
}

void CTextModes::UpdateStatusText()
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    tdxResult* list = GetPairResult();
    if (!session || !list)
        return;
    // The walks below use the list's own cursor, so the current hunk is remembered by its two
    // start lines and looked up again afterwards.
    stDiffHunk* cursor = list->GetCurrent();
    const int32_t cursorFirst1 = cursor ? cursor->m_nFirst1 : 0;
    const int32_t cursorFirst2 = cursor ? cursor->m_nFirst2 : 0;
    int32_t blocks = 0, lines1 = 0, lines2 = 0;
    for (stDiffHunk* h = list->GetFirstRecord(false); h; h = h->m_pNext) {
        if (h->m_nKind == 0 || IsIgnoredHunkKind(h->m_nKind))
            continue;
        ++blocks;
        if (h->m_nKind == 'c' || h->m_nKind == 'd')
            lines1 += h->m_nLast1 + 1 - h->m_nFirst1;
        if (h->m_nKind == 'c' || h->m_nKind == 'a')
            lines2 += h->m_nLast2 + 1 - h->m_nFirst2;
    }
    session->m_aStatus[0] = blocks;
    session->m_aStatus[1] = session->m_aStatus[2] = lines1;
    session->m_aStatus[3] = session->m_aStatus[4] = lines2;
    if (cursor) {
        for (bool found = list->First(); found; found = list->Next(false) != nullptr) {
            const stDiffHunk* h = list->GetCurrent();
            if (h->m_nFirst1 == cursorFirst1 && h->m_nFirst2 == cursorFirst2)
                break;
        }
    }

    // Cleared before the file check, so that a pair with too few files loaded does not keep an
    // earlier text.
    m_pPage->SetStatusLine(wxString());
    wxString text;
    const bool second = IsFileLoaded(2);
    if (!second && !(IsFileLoaded(1) && IsFileLoaded(3)))
        return;
    auto count = [](bool known, int32_t value) { return known ? wxString::Format("%i", value) : _("N/A"); };
    const int firstFile = m_nCurrentPair == 2 ? 3 : 1;
    text << (m_nCurrentPair == 2 ? _("Pair [ 2 - 3 ] -  ") : _("Pair [ 1 - 2 ] - "));
    text << count(second, blocks) << _(" Block(s) diff   ");
    text << count(IsFileLoaded(firstFile), lines1) << " : " << count(second, lines2) << _(" Line(s) diff");
    m_pPage->SetStatusLine(text);
}

void CTextModes::UpdateIdenticalState()
{
    tdxResult* list = GetResult(1);
    const bool given1 = IsFileLoaded(1) && m_pPage->GetSessionPath(1).length() > 0;
    const bool given2 = IsFileLoaded(2) && m_pPage->GetSessionPath(2).length() > 0;
    const bool mapped1 = GetFile(1) && GetFile(1)->IsMapped();
    const bool mapped2 = GetFile(2) && GetFile(2)->IsMapped();
    // Uses the line counts, so they must be current before this call. A true answer ends the
    // matter without a look at the hunks.
    if (tdxPageCore::CheckFilePairState(mapped1, mapped2, given1, given2, m_aLineCount[0], m_aLineCount[1],
                                        m_nIdentical12, m_aNotComparable[0], m_nMissing12))
        return;
    // The hunks alone decide: two empty files have no rows and are identical.
    m_nIdentical12 = 1;
    for (stDiffHunk* h = list ? list->GetFirstRecord(false) : nullptr; h; h = h->m_pNext) {
        if (h->m_nKind == 'a' || h->m_nKind == 'c' || h->m_nKind == 'd') {
            m_nIdentical12 = 0;
            break;
        }
    }
}

void CTextModes::RedrawPair()
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session || !m_pFacade->IsViewBuilt())
        return;
    UpdateStatusText();
    // Filled before UpdateIdenticalState, which reads the first two. The third stays 0 here.
    m_aLineCount[0] = m_pFacade->GetLineCount(0);
    m_aLineCount[1] = m_pFacade->GetLineCount(1);
    m_aLineCount[2] = 0;
    UpdateIdenticalState();
    m_nResultShown12 = IsFileLoaded(1) && IsFileLoaded(2);
    m_nResultShown23 = IsFileLoaded(3) && IsFileLoaded(2);
    tdxResult* list12 = GetResult(1);
    tdxResult* list23 = GetResult(2);
    const stDiffHunk* real12 = list12 ? list12->GetFirstRecord(true) : nullptr;
    const stDiffHunk* real23 = list23 ? list23->GetFirstRecord(true) : nullptr;
    // Set only when both pairs have a first record of a nonzero kind; one pair alone leaves it 0.
    m_pPage->SetDiffNavFlag1(real12 && real12->m_nKind && real23 && real23->m_nKind ? 1 : 0);
    // The pair is complete with files 1 and 2, or, without file 1, files 2 and 3: the difference
    // commands wait for it.
    const bool complete = IsFileLoaded(2) && (IsFileLoaded(1) || IsFileLoaded(3));
    session->m_nPairIncomplete = complete ? 0 : 1;
    RedrawPanes();
}

void CTextModes::ForgetResult()
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session)
        return;
    std::fill(std::begin(session->m_aStatus), std::end(session->m_aStatus), 0);
    m_pPage->SetStatusLine(wxString());
    m_nResultShown12 = m_nResultShown23 = 0;
    std::fill(std::begin(m_aResultsReady), std::end(m_aResultsReady), 0);
    m_nIdentical12 = m_nIdentical23 = 0;
    m_nMissing12 = m_nMissing23 = 0;
    // With the missing and identical words at 0, this makes GetStateFlags return 16 until a later
    // compare says otherwise.
    std::fill(std::begin(m_aNotComparable), std::end(m_aNotComparable), 1);
    m_pPage->SetDiffNavFlag1(0);
    m_pPage->SetDiffNavFlag2(0);
    // The map draws the pair's differences from the model's rows: without a result it has no
    // rows and stands aside, as after a compare of one file.
    if (m_pMapList[0]) {
        m_pMapList[0]->SetItemCount(1, 0);
        m_pMapList[0]->Refresh();
    }
    ShowDifferenceMap();
}

void CTextModes::ShowNoResult()
{
    ForgetResult();
    // The measures go before the model whose lines they were taken from.
    ForgetLineTails();
    // A million-line model takes long to free: the GUI thread hands it over and goes on.
    tdxdispose::Delete(m_pFacade->ReleaseModel().release());
    std::fill(std::begin(m_aLineCount), std::end(m_aLineCount), 0);
    SetPaneRowCounts(0, 0);
    ClearPaneRows(1);
    ClearPaneRows(2);
    RefreshAllPanes();
}

// Pair 0 stands for the current pair; a pair outside 1 and 2 reads as 0, and the setters ignore
// it.
int CTextModes::GetChangeCount(int pair) const
{
    const int p = pair == 0 ? m_nCurrentPair : pair;
    return p == 1 || p == 2 ? m_aChangeCount[p - 1][0] : 0;
}

void CTextModes::SetChangeCount(int value, int pair)
{
    const int p = pair == 0 ? m_nCurrentPair : pair;
    if (p == 1 || p == 2)
        m_aChangeCount[p - 1][0] = value;
}

int CTextModes::GetMergeCount(int pair) const
{
    const int p = pair == 0 ? m_nCurrentPair : pair;
    return p == 1 || p == 2 ? m_aChangeCount[p - 1][1] : 0;
}

void CTextModes::SetMergeCount(int value, int pair)
{
    const int p = pair == 0 ? m_nCurrentPair : pair;
    if (p == 1 || p == 2)
        m_aChangeCount[p - 1][1] = value;
}

// Describes pair 1-2 only, whichever pair is current. Identical (4) is withheld when the files are
// not comparable, so 4 and 16 never appear together; missing and not comparable give 1 + 16 = 17.
int CTextModes::GetStateFlags() const
{
    return (m_nMissing12 ? 1 : 0) | (m_nIdentical12 && !m_aNotComparable[0] ? 4 : 0) |
           (m_aNotComparable[0] ? 16 : 0);
}

bool CTextModes::IsPair12Ready() const
{
    if (!m_pPage || !m_pPage->GetSessionRecord() || m_nCurrentPair != 1)
        return false;
    if (m_pPage->m_nBusy.load(std::memory_order_acquire))
        return false;
    // The pair's compare is shown, also of an empty file (no lines).
    return IsFileLoaded(1) && IsFileLoaded(2) && m_nResultShown12 != 0;
}

ItdxComparePage* CTextModes::GetOwner()
{
    return m_pPage;
}
