/*
 * Keeps the hunks of one comparison as separately allocated records in a doubly linked list
 * numbered from 1. Add appends copies while the memory budget allows, and the stepping and reading
 * methods share one cursor, so a step made by one is seen by the others. BuildIndex takes a
 * snapshot from number to record for GetHunk; it points into the records, so freeing or replacing
 * the chain drops it as well. A whole chain can also be moved in or out without copying.
 */
#include "engine/model/tdxResult.h"

#include "engine/EngineHost.h"

#include <cstring>
#include <new>

namespace {
constexpr int64_t kBudgetFloor = 419430400; // below this the system is asked
constexpr uint64_t kNeed = 0x400000;
constexpr int64_t kAskEvery = 1 << 20;      // bytes of records between two asks
} // namespace

tdxResult::tdxResult(tdxEngineOwner* pOwner) : m_pOwner(pOwner) {}

tdxResult::tdxResult(const tdxResult& src) : m_pOwner(nullptr)
{
    // Without an owner Add leaves the line numbers as the source holds them, so an offset is not
    // applied twice. The cursor ends on the last copy.
    for (const stDiffHunk* p = src.m_pHead; p; p = p->m_pNext)
        if (!Add(p))
            break;
    m_nTag = src.m_nTag;
}

tdxResult::~tdxResult()
{
    Clear();
}

void tdxResult::FreeIndex()
{
    delete[] m_ppIndex;
    m_ppIndex = nullptr;
    m_nIndexed = 0;
}

void tdxResult::Reset()
{
    m_pHead = m_pCursor = m_pTail = m_pFirstReal = m_pLastReal = nullptr;
    m_nCount = 0;
}

void tdxResult::Clear()
{
    FreeIndex();
    for (stDiffHunk* p = m_pHead; p;) {
        stDiffHunk* pNext = p->m_pNext;
        delete p;
        p = pNext;
    }
    Reset();
}

int tdxResult::Add(const stDiffHunk* pHunk, char** ppRelease)
{
    if (!pHunk)
        return 0;
    // Budget: a plain subtraction while it is large; otherwise ask the
    // system, at most once per megabyte of records.
    if (m_nBudget >= kBudgetFloor) {
        m_nBudget -= m_nRecordCost;
    } else if (m_bAsked && m_nSinceAsk < kAskEvery) {
        // At a cost of 32 a record, one answer covers 32768 records before the count reaches
        // 1048576. Refused attempts count too, so after a refusal the system is asked again in
        // time.
        m_nSinceAsk += m_nRecordCost;
        if (m_bLastRefused) {
            m_nOutOfMemory = 1;
            return 0;
        }
        m_nBudget -= m_nRecordCost;
    } else {
        // The budget starts at -1, below the floor, so the first record already asks.
        m_bAsked = true;
        m_nSinceAsk = m_nRecordCost;
        uint64_t nSurplus = 0;
        if (!tdxGetEngineApp().CheckFreeMemory(kNeed, &nSurplus)) {
            m_bLastRefused = true;
            m_nOutOfMemory = 1;
            return 0;
        }
        m_bLastRefused = false;
        // The surplus is unsigned; clamped, a huge figure cannot turn negative in the signed
        // budget.
        m_nBudget = nSurplus > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(nSurplus);
    }

    stDiffHunk* p = new (std::nothrow) stDiffHunk;
    if (!p) {
        if (ppRelease) {
            delete[] *ppRelease;
            *ppRelease = nullptr;
        }
        m_nOutOfMemory = 1;
        return 0;
    }
    *p = *pHunk;
    ++m_nCount;
    if (m_pOwner && m_pOwner->GetCompareMode() == 3) {
        if (p->m_nFirst1)
            p->m_nFirst1 += m_nLineOffset;
        if (p->m_nLast1)
            p->m_nLast1 += m_nLineOffset;
        if (p->m_nFirst2)
            p->m_nFirst2 += m_nLineOffset;
        if (p->m_nLast2)
            p->m_nLast2 += m_nLineOffset;
    }
    p->m_pNext = nullptr;
    if (!m_pTail) {
        m_pHead = p;
        p->m_pPrev = nullptr;
        p->m_nNumber = 1;
    } else {
        m_pTail->m_pNext = p;
        p->m_pPrev = m_pTail;
        p->m_nNumber = m_pTail->m_nNumber + 1;
    }
    if (!IsIgnoredHunkKind(p->m_nKind)) {
        m_pLastReal = p;
        if (!m_pFirstReal)
            m_pFirstReal = p;
    }
    // The cursor follows each new record, so a reader must call First before walking a freshly
    // filled list.
    m_pCursor = m_pTail = p;
    return 1;
}

int tdxResult::AddFields(int32_t nFirst1, int32_t nLast1, int32_t nFirst2, int32_t nLast2, uint8_t nKind,
                         char** ppRelease)
{
    stDiffHunk h{};
    h.m_nFirst1 = nFirst1;
    h.m_nLast1 = nLast1;
    h.m_nFirst2 = nFirst2;
    h.m_nLast2 = nLast2;
    h.m_nKind = nKind;
    return Add(&h, ppRelease);
}

bool tdxResult::First()
{
    m_pCursor = m_pHead;
    return m_pCursor != nullptr;
}

bool tdxResult::Last()
{
    m_pCursor = m_pTail;
    return m_pCursor != nullptr;
}

stDiffHunk* tdxResult::Next(bool bSkip)
{
    if (!m_pCursor)
        return nullptr;
    // Stepping past the end leaves the cursor null, and neither Next nor Prev moves it from there;
    // First or Last must set it again.
    m_pCursor = m_pCursor->m_pNext;
    if (bSkip)
        while (m_pCursor && IsIgnoredHunkKind(m_pCursor->m_nKind))
            m_pCursor = m_pCursor->m_pNext;
    return m_pCursor;
}

stDiffHunk* tdxResult::Prev(bool bSkip)
{
    if (!m_pCursor)
        return nullptr;
    m_pCursor = m_pCursor->m_pPrev;
    if (bSkip)
        while (m_pCursor && m_pCursor->m_pPrev && IsIgnoredHunkKind(m_pCursor->m_nKind))
            m_pCursor = m_pCursor->m_pPrev;
    return m_pCursor;
}

void tdxResult::GetHunk(stDiffHunk* pOut, int32_t nNumber) const
{
    if (!pOut)
        return;
    std::memset(pOut, 0, sizeof *pOut);
    if (nNumber < 0)
        return;
    // Slot 0 of the index is null, so number 0 gives the zeroed record. Records added after the
    // index was built have numbers above m_nIndexed and are searched in the list.
    if (m_ppIndex && nNumber <= m_nIndexed) {
        if (const stDiffHunk* p = m_ppIndex[nNumber])
            *pOut = *p;
        return;
    }
    for (const stDiffHunk* p = m_pHead; p; p = p->m_pNext)
        if (p->m_nNumber == nNumber) {
            *pOut = *p;
            return;
        }
}

void tdxResult::GetCurrentHunk(stDiffHunk* pOut) const
{
    if (!pOut)
        return;
    if (m_pCursor)
        *pOut = *m_pCursor;
    else
        std::memset(pOut, 0, sizeof *pOut);
}

void tdxResult::ReadNext(stDiffHunk* pOut)
{
    GetCurrentHunk(pOut);
    if (m_pCursor)
        m_pCursor = m_pCursor->m_pNext;
}

void tdxResult::ReadPrev(stDiffHunk* pOut)
{
    GetCurrentHunk(pOut);
    if (m_pCursor)
        m_pCursor = m_pCursor->m_pPrev;
}

void tdxResult::BuildIndex()
{
    FreeIndex();
    uint64_t nCount = uint64_t(m_nCount);
    uint64_t nFree = tdxGetEngineApp().GetFreeMemory();
    if (nFree < nFree / 10 + 4 * nCount)
        return;
    stDiffHunk** pp = new (std::nothrow) stDiffHunk*[nCount + 3]();
    if (!pp)
        return;
    int32_t n = 1;
    for (stDiffHunk* p = m_pHead; p && n <= m_nCount; p = p->m_pNext)
        pp[n++] = p;
    m_ppIndex = pp;
    m_nIndexed = n - 1;
}

void tdxResult::RecountReal()
{
    m_nCount = 0;
    m_pFirstReal = m_pLastReal = nullptr;
    for (stDiffHunk* p = m_pHead; p; p = p->m_pNext) {
        p->m_nNumber = ++m_nCount;
        if (!IsIgnoredHunkKind(p->m_nKind)) {
            if (!m_pFirstReal)
                m_pFirstReal = p;
            m_pLastReal = p;
        }
    }
}

// The chain must end in a null m_pNext with pTail as its last record, and its records must come
// from new, since Clear deletes them one by one. Records still held are not freed here, so they
// must be cleared or detached before.
void tdxResult::AttachRecords(stDiffHunk* pHead, stDiffHunk* pTail)
{
    FreeIndex();
    m_pHead = pHead;
    m_pTail = pTail;
    m_pCursor = pHead;
    RecountReal();
}

void tdxResult::GetRecords(stDiffHunk** ppHead, stDiffHunk** ppTail) const
{
    if (ppHead)
        *ppHead = m_pHead;
    if (ppTail)
        *ppTail = m_pTail;
}

void tdxResult::DetachRecords(stDiffHunk** ppHead, stDiffHunk** ppTail)
{
    GetRecords(ppHead, ppTail);
    FreeIndex();
    Reset();
}

void tdxResult::ForgetRecords()
{
    FreeIndex();
    Reset();
}

uint64_t tdxResult::ReadFreeMemory()
{
    tdxReadMemInfo(&m_nFreeMemory, nullptr);
    return m_nFreeMemory;
}
