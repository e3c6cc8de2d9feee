#pragma once
// The hunk list of one compared pair: a doubly linked list of difference
// records in file order, with a stepping cursor, an optional index by
// number and a memory budget.
#include <cstdint>

class tdxEngineOwner;

// One difference. An empty side range has first = last = the last line
// before the gap (0 at the start of the file).
struct stDiffHunk {
    stDiffHunk* m_pNext;
    stDiffHunk* m_pPrev;
    int32_t m_nFirst1;
    int32_t m_nLast1;
    int32_t m_nFirst2;
    int32_t m_nLast2;
    // 'a' lines only on side 2, 'c' change, 'd' lines only on side 1,
    // 'f' only ignored lines of side 1, 'g' only ignored lines of side 2.
    uint8_t m_nKind;
    int32_t m_nNumber; // position in the list, from 1
};

// True for the kinds made only of ignored lines.
inline bool IsIgnoredHunkKind(uint8_t nKind)
{
    return nKind == 'f' || nKind == 'g';
}

class tdxResult {
public:
    explicit tdxResult(tdxEngineOwner* pOwner);
    // A new list without an owner holding copies of the source's records
    // (as many as the budget allows) and the source's tag.
    tdxResult(const tdxResult& src);
    tdxResult& operator=(const tdxResult&) = delete;
    virtual ~tdxResult();

    // Appends a copy of the record; 1 when added, 0 when refused (the
    // out-of-memory flag is then set). On a refusal *ppRelease, when given,
    // is released as an array and nulled.
    int Add(const stDiffHunk* pHunk, char** ppRelease = nullptr);
    int AddFields(int32_t nFirst1, int32_t nLast1, int32_t nFirst2, int32_t nLast2, uint8_t nKind,
                  char** ppRelease = nullptr);
    void Clear();
    int32_t GetCount() const { return m_nCount; }

    bool First();
    bool Last();
    stDiffHunk* GetCurrent() const { return m_pCursor; }
    // Steps the cursor; with bSkip past 'f' and 'g' records.
    stDiffHunk* Next(bool bSkip);
    stDiffHunk* Prev(bool bSkip);
    stDiffHunk* GetFirstRecord(bool bReal) const { return bReal ? m_pFirstReal : m_pHead; }
    stDiffHunk* GetLastRecord(bool bReal) const { return bReal ? m_pLastReal : m_pTail; }

    // Copies the record numbered nNumber; zeroed when there is none.
    void GetHunk(stDiffHunk* pOut, int32_t nNumber) const;
    void GetCurrentHunk(stDiffHunk* pOut) const;
    // Copy the cursor record and step forward (back); zeroed at the end.
    void ReadNext(stDiffHunk* pOut);
    void ReadPrev(stDiffHunk* pOut);
    void BuildIndex();
    bool HasIndex() const { return m_ppIndex != nullptr; }

    void SetTag(intptr_t nTag) { m_nTag = nTag; }
    intptr_t GetTag() const { return m_nTag; }
    // Takes a chain of records as the list (the cursor becomes the head);
    // the list then owns them.
    void AttachRecords(stDiffHunk* pHead, stDiffHunk* pTail);
    void GetRecords(stDiffHunk** ppHead, stDiffHunk** ppTail) const;
    // Hands the chain to the caller and forgets it without freeing.
    void DetachRecords(stDiffHunk** ppHead, stDiffHunk** ppTail);
    void ForgetRecords();
    uint64_t ReadFreeMemory();

    bool IsOutOfMemory() const { return m_nOutOfMemory != 0; }
    tdxEngineOwner* GetOwner() const { return m_pOwner; }

    int32_t m_nLineOffset = 0;   // common prefix trimmed by the byte comparer
    int32_t m_nSuffixLength = 0; // common suffix trimmed by the byte comparer
    uint64_t m_nFreeMemory = 0;  // figure stored by ReadFreeMemory

private:
    void Reset();
    void FreeIndex();
    void RecountReal();

    stDiffHunk* m_pHead = nullptr;
    stDiffHunk* m_pCursor = nullptr;
    stDiffHunk* m_pTail = nullptr;
    stDiffHunk* m_pFirstReal = nullptr;
    stDiffHunk* m_pLastReal = nullptr;
    int32_t m_nCount = 0;
    intptr_t m_nTag = 0;
    tdxEngineOwner* m_pOwner = nullptr;
    stDiffHunk** m_ppIndex = nullptr;
    int32_t m_nIndexed = 0; // records the index holds (later ones are walked to)
    uint8_t m_nOutOfMemory = 0;
    int64_t m_nBudget = -1;
    int32_t m_nRecordCost = 32;
    // The system is asked at most once per megabyte of records.
    int64_t m_nSinceAsk = 0;
    bool m_bAsked = false;
    bool m_bLastRefused = false;
};
