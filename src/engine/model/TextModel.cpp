/*
 * Holds four slots, each with a linked list of text lines headed by a node that carries no line,
 * and the arrays that map display rows to those lines. Nodes and texts come from per-slot pools or
 * from the heap, so whatever frees them first asks the pools who owns the pointer. A view is built
 * in order: the list is linked and counted, AllocRows makes the row array, AppendRow and
 * CountRowState fill rows and counters, and BuildRowIndex derives the lists of differing and equal
 * rows. Lines and rows count from 1, and the getters answer 0 or null for a slot above 3.
 */
#include "engine/model/TextModel.h"

#include "engine/EngineHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

CText3ModeResultWrapper::CText3ModeResultWrapper(tdxEngineOwner* pOwner, uint32_t bThreeWay)
    : m_pOwner(pOwner), m_bThreeWay(bThreeWay)
{
}

CText3ModeResultWrapper::~CText3ModeResultWrapper()
{
    // Pool memory goes with the pools; only texts, edits and nodes made on
    // the heap are freed one by one.
    for (uint8_t f = 0; f < 4; ++f) {
        FreeRows(f, false);
        stModelSlot& s = m_aSlot[f];
        for (stTextLine* p = s.m_pList; p;) {
            // The link is read first because the node may be deleted below.
            stTextLine* pNext = p->m_pNext;
            if (f != 2) { // slot 2 shares slot 1's texts and edits
                if (p->m_pText && !OwnsText(f, p->m_pText))
                    delete[] p->m_pText;
                FreeEdit(p->m_pEdit);
            }
            if (!s.m_nodes.Owns(p)) {
                bool bPooled = false;
                // A node can sit in this list yet come from another slot's pool, so all four pools
                // are asked before it is treated as a heap object.
                for (const stModelSlot& o : m_aSlot)
                    bPooled = bPooled || o.m_nodes.Owns(p);
                if (!bPooled)
                    delete p;
            }
            p = pNext;
        }
        s.m_pList = nullptr;
    }
}

bool CText3ModeResultWrapper::HasSession() const
{
    return m_pOwner && m_pOwner->GetSession();
}

bool CText3ModeResultWrapper::OwnsText(uint8_t f, const void* p) const
{
    // Only the slot's own pools: a slot holds texts of its own pools or of
    // the heap (slot 2 shares slot 1's, but never frees them).
    const stModelSlot& s = m_aSlot[f];
    // Either pool can be null, since NewLineText makes the text pool only on first use.
    return (s.m_pTexts && s.m_pTexts->Owns(p)) || (s.m_pPrevTexts && s.m_pPrevTexts->Owns(p));
}

stTextLine* CText3ModeResultWrapper::NewLineNode(uint8_t f)
{
    if (f > 3)
        return nullptr;
    // Clearing the flag makes BuildRowIndex rebuild the line array instead of using one that lacks
    // this node.
    m_aSlot[f].m_bLinesIndexed = false; // a new node changes the list
    return m_aSlot[f].m_nodes.Alloc();
}

char* CText3ModeResultWrapper::NewLineText(uint8_t f, size_t nBytes)
{
    if (f > 3)
        return nullptr;
    stModelSlot& s = m_aSlot[f];
    if (!s.m_pTexts) {
        s.m_pTexts.reset(new (std::nothrow) tdxTextPool(0));
        if (!s.m_pTexts)
            return nullptr;
    }
    return s.m_pTexts->Alloc(nBytes);
}

// Text from the slot's pools is left alone and goes with its pool. The caller's pointer is not
// cleared, so it must not be used afterwards.
void CText3ModeResultWrapper::FreeLineText(uint8_t f, char* pText)
{
    if (pText && f < 4 && !OwnsText(f, pText))
        delete[] pText;
}

// The pointer is taken by reference and nulled, so a second call on the same field does nothing.
void CText3ModeResultWrapper::FreeEdit(stByteBuffer*& pEdit)
{
    if (!pEdit)
        return;
    delete[] pEdit->m_pBytes;
    delete pEdit;
    pEdit = nullptr;
}

// Frees the node but does not unlink it: the caller must already have read its m_pNext and
// repaired the list around it. With bKeepText the caller must also have saved the text and edit
// pointers, because both fields are nulled here.
void CText3ModeResultWrapper::FreeLineNode(uint8_t f, stTextLine* pNode, bool bKeepText)
{
    if (!pNode)
        return;
    // Slot 2 shares the texts and edits of slot 1.
    if (!bKeepText && f != 2) {
        FreeLineText(f, pNode->m_pText);
        FreeEdit(pNode->m_pEdit);
    }
    pNode->m_pText = nullptr;
    pNode->m_pEdit = nullptr;
    if (f < 4)
        m_aSlot[f].m_bLinesIndexed = false; // a node left the list
    // The slot's own pool is tried first, then every slot's pool, since a node may have been made
    // for another slot. Only a node that no pool owns is deleted.
    if (f < 4 && m_aSlot[f].m_nodes.Owns(pNode)) {
        m_aSlot[f].m_nodes.Release(pNode);
        return;
    }
    for (stModelSlot& s : m_aSlot)
        if (s.m_nodes.Owns(pNode)) {
            s.m_nodes.Release(pNode);
            return;
        }
    delete pNode;
}

void CText3ModeResultWrapper::SetOptions(uint32_t nOpt1, uint32_t nOpt2, uint32_t nOpt3)
{
    m_aOptions[0] = nOpt1;
    m_aOptions[1] = nOpt2;
    m_aOptions[2] = nOpt3;
}

// Counting starts after the head node, so a head followed by three nodes gives 3, and a missing
// list gives 0.
void CText3ModeResultWrapper::CountLines(uint8_t f)
{
    if (f > 3)
        return;
    stModelSlot& s = m_aSlot[f];
    int32_t n = 0;
    if (s.m_pList)
        for (stTextLine* p = s.m_pList->m_pNext; p; p = p->m_pNext)
            ++n;
    s.m_nLineCount = n;
}

// Sets the flag in two cases: no node is given and bForce is set, or the node is the head of the
// list. A node of an ordinary line changes nothing, and the flag is never cleared here.
void CText3ModeResultWrapper::MarkNeedsLoad(uint8_t f, bool bForce, const stTextLine* pNode)
{
    if (f > 3)
        return;
    stModelSlot& s = m_aSlot[f];
    if ((!pNode && bForce) || (pNode && pNode == s.m_pList))
        s.m_nNeedsLoad = 1;
}

uint8_t CText3ModeResultWrapper::NeedsLoad(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nNeedsLoad : 0;
}

// The chain relies on the order of the state values: after equal and changed are taken out,
// whatever is left up to RS_FILL_OTHER counts as filler, and the rest up to 7 as ignored. Without
// a session nothing is counted.
void CText3ModeResultWrapper::CountRowState(uint8_t f, uint8_t nState)
{
    if (f > 3 || nState > 7 || !HasSession())
        return;
    stModelSlot& s = m_aSlot[f];
    if (nState == RS_EQUAL)
        ++s.m_nEqualCount;
    else if (nState == RS_CHANGED)
        ++s.m_nChangedCount;
    else if (nState <= RS_FILL_OTHER)
        ++s.m_nFillerCount;
    else
        ++s.m_nIgnoredCount;
}

// Passing -1 clears all four slots. The row count goes too, so AppendRow accepts nothing until it
// is set again.
void CText3ModeResultWrapper::ClearCounters(int f)
{
    for (int i = 0; i < 4; ++i) {
        if (f != -1 && f != i)
            continue;
        stModelSlot& s = m_aSlot[i];
        s.m_nRowCount = s.m_nEqualCount = s.m_nIgnoredCount = s.m_nChangedCount = s.m_nFillerCount = 0;
    }
}

// nCursor is the number of rows already appended, so cursor 0 writes entry 1. With a row count of
// 3, cursors 0, 1 and 2 fill rows 1 to 3 and cursor 3 is refused. The row count must therefore be
// set before the first call.
void CText3ModeResultWrapper::AppendRow(uint8_t f, int32_t& nCursor, int32_t nLine, uint8_t nState)
{
    if (f > 3)
        return;
    stModelSlot& s = m_aSlot[f];
    if (nCursor < 0 || nCursor >= s.m_nRowCount)
        return;
    if (s.m_pRows && nCursor + 1 < s.m_nRowEntries) {
        s.m_pRows[nCursor + 1].m_nLine = nLine;
        s.m_pRows[nCursor + 1].m_nState = nState;
    }
    // The cursor moves on even when there was no room to store the entry, so it keeps counting
    // rows.
    ++nCursor;
}

namespace {
// Zeroed arrays of the view build: fresh blocks come zeroed from the kernel, and a spare
// block of the differ is zeroed once, so no entry is written twice before it is filled.
template <class T> T* NewZeroed(size_t n)
{
    return static_cast<T*>(tdxBigAlloc(n * sizeof(T), true));
}

// Gets pointers that may be null, as slots without arrays are freed the same way. Only blocks from
// tdxBigAlloc belong here.
template <class T> void FreeZeroed(T*& p)
{
    tdxBigFree(p);
    p = nullptr;
}

void FreeRowIndex(stModelSlot& s)
{
    FreeZeroed(s.m_pDiffRows);
    FreeZeroed(s.m_pEqualRows);
    // With the sizes at zero, later lookups find no entries until BuildRowIndex runs again.
    s.m_nDiffEntries = s.m_nEqualEntries = s.m_nDiffFilled = s.m_nEqualFilled = 0;
}

// The position (from 1) of row min(nRow, nRowCount) in a list of rows in row order, 0 when
// it is not there.
int32_t PositionIn(const int32_t* pList, int32_t nFilled, int32_t nRowCount, int32_t nRow)
{
    if (!pList || nRow < 0)
        return 0;
    nRow = std::min(nRow, nRowCount);
    if (nRow < 1)
        return 0;
    const int32_t* first = pList + 1;
    const int32_t* last = pList + 1 + nFilled;
    // The binary search needs ascending rows, which is why only the filled part is searched: the
    // zeroes behind it would break the order.
    const int32_t* at = std::lower_bound(first, last, nRow);
    return at != last && *at == nRow ? int32_t(at - pList) : 0;
}

// Entry min(k, count) of a 1-based list, also kept inside its allocation.
int32_t ClampedEntry(const int32_t* pList, int32_t nEntries, int32_t nCount, int32_t k)
{
    if (!pList || k < 0)
        return 0;
    k = std::min(k, nCount);
    // A negative nCount makes k negative after the cut, so the lower bound is tested again.
    if (k < 0 || k >= nEntries)
        return 0;
    return pList[k];
}
} // namespace

// The limit comes from the counters, not from the number of filled entries. An entry that was
// counted but never filled reads as 0.
int32_t CText3ModeResultWrapper::GetDiffRow(uint8_t f, int32_t k) const
{
    if (f > 3)
        return 0;
    const stModelSlot& s = m_aSlot[f];
    return ClampedEntry(s.m_pDiffRows, s.m_nDiffEntries, s.m_nChangedCount + s.m_nFillerCount, k);
}

int32_t CText3ModeResultWrapper::GetEqualRow(uint8_t f, int32_t k) const
{
    if (f > 3)
        return 0;
    const stModelSlot& s = m_aSlot[f];
    return ClampedEntry(s.m_pEqualRows, s.m_nEqualEntries, s.m_nEqualCount + s.m_nIgnoredCount, k);
}

// The reverse of GetDiffRow: takes a row and gives its place among the differing rows, or 0 when
// the row is not one of them.
int32_t CText3ModeResultWrapper::GetDiffRowIndex(uint8_t f, int32_t nRow) const
{
    if (f > 3)
        return 0;
    const stModelSlot& s = m_aSlot[f];
    return PositionIn(s.m_pDiffRows, s.m_nDiffFilled, s.m_nRowCount, nRow);
}

int32_t CText3ModeResultWrapper::GetEqualRowIndex(uint8_t f, int32_t nRow) const
{
    if (f > 3)
        return 0;
    const stModelSlot& s = m_aSlot[f];
    return PositionIn(s.m_pEqualRows, s.m_nEqualFilled, s.m_nRowCount, nRow);
}

int32_t CText3ModeResultWrapper::GetLineOfRow(uint8_t f, int32_t nRow)
{
    if (f > 3 || nRow <= 0 || !HasSession())
        return 0;
    const stModelSlot& s = m_aSlot[f];
    if (!s.m_pRows || nRow > s.m_nRowCount || nRow >= s.m_nRowEntries)
        return 0;
    return s.m_pRows[nRow].m_nLine;
}

uint64_t CText3ModeResultWrapper::GetFileSize(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nFileSize : 0;
}

int32_t CText3ModeResultWrapper::GetLineCount(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nLineCount : 0;
}

int32_t CText3ModeResultWrapper::GetRowCount(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nRowCount : 0;
}

int32_t CText3ModeResultWrapper::GetChangedCount(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nChangedCount : 0;
}

int32_t CText3ModeResultWrapper::GetFillerCount(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nFillerCount : 0;
}

int32_t CText3ModeResultWrapper::GetEqualCount(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nEqualCount : 0;
}

int32_t CText3ModeResultWrapper::GetIgnoredCount(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nIgnoredCount : 0;
}

int32_t CText3ModeResultWrapper::GetLongestLine(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nLongestLine : 0;
}

int32_t CText3ModeResultWrapper::GetLongestColumns(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nLongestColumns : 0;
}

uint8_t CText3ModeResultWrapper::HasBom(uint8_t f) const
{
    return f < 4 ? m_aSlot[f].m_nBom : 0;
}

// The counters and the row count stay as they are, so readers must check the array and its entry
// count, not the row count alone.
void CText3ModeResultWrapper::FreeIndexArrays(stModelSlot& s)
{
    FreeZeroed(s.m_pRows);
    s.m_nRowEntries = 0;
    FreeRowIndex(s);
}

// Passing -1 handles all four slots. bReload asks for a new load only where a list exists.
void CText3ModeResultWrapper::FreeRows(int f, bool bReload)
{
    for (int i = 0; i < 4; ++i) {
        if (f != -1 && f != i)
            continue;
        stModelSlot& s = m_aSlot[i];
        FreeIndexArrays(s);
        if (bReload && s.m_pList)
            s.m_nNeedsLoad = 1;
    }
}

// Resets counts and row arrays and asks for a load, whether or not there is a list. The line nodes
// themselves are not freed here.
void CText3ModeResultWrapper::ClearFile(uint8_t f)
{
    if (f > 3)
        return;
    stModelSlot& s = m_aSlot[f];
    s.m_nNeedsLoad = 1;
    s.m_nLineCount = 0;
    s.m_nFileSize = 0;
    ClearCounters(f);
    FreeIndexArrays(s);
}

// The head goes in at index 0, so index n is line n. m_nLineCount must be right beforehand: with a
// count of 3 but only two line nodes, the array gets the head, two nodes and one null.
void CText3ModeResultWrapper::BuildLineArray(uint8_t f)
{
    if (f > 3)
        return;
    stModelSlot& s = m_aSlot[f];
    s.m_lines.Clear();
    if (!s.m_pList)
        return;
    const int32_t n = std::max(s.m_nLineCount, 0) + 1;
    // The nodes, then null for lines the list lacks.
    int32_t k = 0;
    for (stTextLine* p = s.m_pList; p && k < n; p = p->m_pNext, ++k)
        if (!s.m_lines.Append(p))
            return;
    for (; k < n; ++k)
        if (!s.m_lines.Append(nullptr))
            return;
    s.m_lines.Finish();
    s.m_bLinesIndexed = true;
}

// Returns 88 when the array can't be made, otherwise 0. A request for fewer than one record also
// returns 0 but leaves the slot without an array, so 0 alone doesn't prove that one exists.
int CText3ModeResultWrapper::AllocRows(uint8_t f, int32_t nRecords)
{
    if (f > 3)
        return 0;
    stModelSlot& s = m_aSlot[f];
    FreeZeroed(s.m_pRows);
    s.m_nRowEntries = 0;
    if (nRecords < 1)
        return 0;
    // Keeps nRecords + 2 within int32_t.
    if (nRecords > INT32_MAX - 2)
        return 88;
    // Ten records give 12 entries: entry 0 is not a row, rows 1 to 10 follow, and one entry is
    // spare.
    s.m_pRows = NewZeroed<stDisplayRow>(size_t(nRecords) + 2);
    if (!s.m_pRows)
        return 88;
    s.m_nRowEntries = nRecords + 2;
    return 0;
}

void CText3ModeResultWrapper::BuildRowIndex(uint8_t f, int32_t nRows)
{
    if (f > 3)
        return;
    stModelSlot& s = m_aSlot[f];
    FreeRowIndex(s);

    nRows = std::max(nRows, 0);
    // The list sizes come from the counters, so CountRowState must have seen the rows first. The
    // loop below drops any row beyond these sizes.
    int32_t nDiff = std::max(s.m_nChangedCount + s.m_nFillerCount, 0);
    int32_t nEqual = std::max(s.m_nEqualCount + s.m_nIgnoredCount, 0);
    s.m_pDiffRows = NewZeroed<int32_t>(size_t(nDiff) + 2);
    s.m_pEqualRows = NewZeroed<int32_t>(size_t(nEqual) + 2);
    // The two lists exist together or not at all.
    if (!s.m_pDiffRows || !s.m_pEqualRows) {
        FreeRowIndex(s);
        return;
    }
    s.m_nDiffEntries = nDiff + 2;
    s.m_nEqualEntries = nEqual + 2;

    if (!s.m_pRows || !s.m_pList)
        return;
    // The array a load built stays right until a node is made or freed.
    if (!(s.m_bLinesIndexed && s.m_lines.At(0) == s.m_pList && s.m_lines.Size() == s.m_nLineCount + 1))
        BuildLineArray(f);
    if (s.m_lines.Empty())
        return;

    // Rows beyond the allocation are never walked. Locals: the stores through the nodes and
    // the lists could otherwise alias the slot's fields, which the loop would read again.
    const int32_t nLast = std::min(nRows, s.m_nRowEntries - 2);
    const int32_t nLineCount = s.m_nLineCount;
    const stDisplayRow* const pRows = s.m_pRows;
    int32_t* const pDiffRows = s.m_pDiffRows;
    int32_t* const pEqualRows = s.m_pEqualRows;
    int32_t nLastLine = 0;
    // The node of nLastLine: the array matches the list, so the next line's node is the next
    // node, and a row of the line after the last one takes it without a lookup.
    stTextLine* pLastNode = nullptr;
    int32_t kDiff = 0, kEqual = 0;
    for (int32_t r = 1; r <= nLast; ++r) {
        const stDisplayRow& row = pRows[r];
        const int32_t n = row.m_nLine;
        if (n >= 1 && n <= nLineCount && n > nLastLine) {
            stTextLine* p = n == nLastLine + 1 && pLastNode ? pLastNode->m_pNext : s.m_lines.At(n);
            if (p)
                p->m_nRow = uint32_t(r);
            pLastNode = p;
            nLastLine = n;
        }
        const uint8_t st = row.m_nState;
        // An equal row without a line number goes into neither list.
        if (st >= RS_CHANGED && st <= RS_FILL_OTHER) {
            if (kDiff < nDiff)
                pDiffRows[++kDiff] = r;
        } else if (st >= RS_IGNORED_LEFT || (st == RS_EQUAL && n >= 1)) {
            if (kEqual < nEqual)
                pEqualRows[++kEqual] = r;
        }
    }
    // PositionIn searches only this many entries, which may be fewer than were allocated.
    s.m_nDiffFilled = kDiff;
    s.m_nEqualFilled = kEqual;
}

// A null pTail starts a new list with a fresh head and overwrites m_pList, so further appends must
// pass the same tail back. pNode's own link is not touched. If the head can't be made, pNode stays
// unlinked and with the caller.
void CText3ModeResultWrapper::AppendLineNode(uint8_t f, stTextLine* pNode, stTextLine*& pTail)
{
    if (f > 3 || !pNode)
        return;
    if (!pTail) {
        stTextLine* pHead = NewLineNode(f);
        if (!pHead)
            return;
        m_aSlot[f].m_pList = pHead;
        pTail = pHead;
    }
    pTail->m_pNext = pNode;
    pTail = pNode;
}

// Looks up by line number or by display row, depending on bByLine. The outputs are zeroed first,
// so they are defined on every failing path. By line, n = 0 gives the head node.
stTextLine* CText3ModeResultWrapper::GetLineNode(uint8_t f, int32_t n, bool bByLine, uint8_t* pState,
                                                 int32_t* pLine, uint8_t* pLast)
{
    if (pState)
        *pState = 0;
    if (pLine)
        *pLine = 0;
    if (pLast)
        *pLast = 0;
    if (f > 3 || n < 0)
        return nullptr;
    stModelSlot& s = m_aSlot[f];
    if (bByLine) {
        if (n > s.m_nLineCount || !s.m_pList)
            return nullptr;
        stTextLine* p = nullptr;
        if (n < s.m_lines.Size()) {
            p = s.m_lines.At(n);
        } else {
            // The array doesn't reach n, so the list is walked: n steps from the head land on line
            // n.
            p = s.m_pList;
            for (int32_t i = 0; p && i < n; ++i)
                p = p->m_pNext;
        }
        if (!p)
            return nullptr;
        if (pState)
            *pState = p->m_nState;
        if (pLine)
            *pLine = n;
        if (pLast && n == s.m_nLineCount)
            *pLast = 1;
        return p;
    }
    if (!s.m_pRows || n > s.m_nRowCount || n >= s.m_nRowEntries)
        return nullptr;
    const stDisplayRow& row = s.m_pRows[n];
    // The row's own state is stored before the node lookup, so a row without a node still reports
    // its state although null is returned. If there is a node, its state replaces this one.
    if (pState)
        *pState = row.m_nState;
    stTextLine* p = RowNode(s, row);
    if (!p)
        return nullptr;
    if (pState)
        *pState = p->m_nState;
    if (pLine)
        *pLine = row.m_nLine;
    if (pLast && row.m_nLine == s.m_nLineCount)
        *pLast = 1;
    return p;
}

// Copies the node field by field, so the text, edit and link pointers in the buffer still belong
// to the model. The caller must not free them or keep them beyond the life of the node.
void CText3ModeResultWrapper::GetLineRecord(uint8_t f, int32_t n, bool bByLine, stTextLine* pBuffer,
                                            int32_t* pLine)
{
    if (pBuffer)
        std::memset(pBuffer, 0, sizeof *pBuffer);
    if (pLine)
        *pLine = 0;
    if (!pBuffer || f > 3 || n < 1)
        return;
    uint8_t nState = 0;
    int32_t nLine = 0;
    stTextLine* p = GetLineNode(f, n, bByLine, &nState, &nLine, nullptr);
    if (p) {
        *pBuffer = *p;
        if (pLine)
            *pLine = nLine;
    } else if (!bByLine) {
        // A row without a node still hands its state to the caller in an otherwise zeroed record.
        pBuffer->m_nState = nState;
    }
}
