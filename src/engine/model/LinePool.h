#pragma once
// Block allocation for the compare model: line nodes and line texts are
// carved out of large blocks instead of one heap allocation each, which
// keeps loading a million-line file fast and its memory compact. Memory is
// returned when the pool goes away; a single node or text is never freed on
// its own (released nodes are kept for reuse).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/support/tdxBigBlock.h"

struct stTextLine;

// Address ranges of the blocks of a pool, for "does this pointer belong to
// the pool" tests.
class tdxBlockSet {
public:
    void Add(const void* p, size_t n);
    bool Contains(const void* p) const;
    void Clear() { m_ranges.clear(); }

private:
    struct Range {
        uintptr_t m_nBegin;
        uintptr_t m_nEnd;
    };
    std::vector<Range> m_ranges; // sorted by address
    // The range that answered last: lines of one load sit in one block
    // after another, so most questions hit it again.
    mutable std::atomic<size_t> m_nLastHit{0};
};

// Texts of one model slot.
class tdxTextPool {
public:
    // nHint: expected total bytes (the first block is sized from it).
    explicit tdxTextPool(size_t nHint = 0);
    ~tdxTextPool();
    tdxTextPool(const tdxTextPool&) = delete;
    tdxTextPool& operator=(const tdxTextPool&) = delete;

    // n bytes, not initialised; null when memory runs out.
    char* Alloc(size_t n)
    {
        if (n && n <= m_nLeft) {
            char* p = m_pCur;
            m_pCur += n;
            m_nLeft -= n;
            m_nBytes += n;
            return p;
        }
        return AllocSlow(n);
    }
    // The pages of the current block past its last text go back to the system (the
    // block stays usable).
    void Trim();
    bool Owns(const void* p) const { return m_blocks.Contains(p); }
    size_t GetBytes() const { return m_nBytes; }

private:
    bool NewBlock(size_t nMin);
    char* AllocSlow(size_t n);

    std::vector<void*> m_list;
    tdxBlockSet m_blocks;
    char* m_pBlock = nullptr; // the current block
    char* m_pCur = nullptr;
    size_t m_nLeft = 0;
    size_t m_nNextBlock;
    size_t m_nBytes = 0;
};

// The line array of a slot: entry n is the node of line n, entry 0 the dummy head. A load
// takes its nodes one after another from the pool's blocks, so the entries are kept as runs
// of consecutive nodes (a handful for a whole file) instead of a pointer per line; entries
// set one by one split their run, and a list whose nodes lie scattered gets a plain array.
// Append and At are defined after the node (TextModel.h).
class tdxLineIndex {
public:
    tdxLineIndex() = default;
    tdxLineIndex(const tdxLineIndex&) = delete;
    tdxLineIndex& operator=(const tdxLineIndex&) = delete;

    void Clear();
    // Makes p the next entry; false when memory runs out (the index is then cleared).
    inline bool Append(stTextLine* p);
    // Entry n; null for n outside 0 .. Size() - 1.
    inline stTextLine* At(int32_t n) const;
    int32_t Size() const { return m_nSize; }
    bool Empty() const { return m_nSize == 0; }
    // Entry n (below Size()) becomes p.
    bool Set(int32_t n, stTextLine* p);
    // Appending is over: what was reserved for it goes back.
    void Finish();

private:
    struct Run {
        int32_t m_nFirst;    // entry of m_pBase
        stTextLine* m_pBase; // null: a run of null entries
    };
    bool ToArray();
    size_t RunOf(int32_t n) const;
    bool AppendSlow(stTextLine* p);
    stTextLine* AtSlow(int32_t n) const;

    std::vector<Run> m_runs; // while m_array is not used
    std::vector<stTextLine*, tdxBigAllocator<stTextLine*>> m_array;
    bool m_bArray = false;
    int32_t m_nSize = 0;
    mutable std::atomic<size_t> m_nLastRun{0};
};

// Line nodes of a model (all slots).
class tdxNodePool {
public:
    tdxNodePool() = default;
    ~tdxNodePool();
    tdxNodePool(const tdxNodePool&) = delete;
    tdxNodePool& operator=(const tdxNodePool&) = delete;

    // A zeroed node; null when memory runs out (defined after the node, TextModel.h).
    inline stTextLine* Alloc();
    // Keeps a node of this pool for reuse (its text is not touched).
    void Release(stTextLine* p);
    // The pages of the current block past its last node go back to the system.
    void Trim();
    bool Owns(const void* p) const { return m_blocks.Contains(p); }

private:
    stTextLine* AllocSlow();

    std::vector<void*> m_list;
    tdxBlockSet m_blocks;
    stTextLine* m_pCur = nullptr;
    size_t m_nLeft = 0;
    size_t m_nNextBlock = 4096;
    stTextLine* m_pFree = nullptr;
};
