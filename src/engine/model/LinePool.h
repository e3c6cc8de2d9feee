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
    char* Alloc(size_t n);
    // The pages of the current block past its last text go back to the system (the
    // block stays usable).
    void Trim();
    bool Owns(const void* p) const { return m_blocks.Contains(p); }
    size_t GetBytes() const { return m_nBytes; }

private:
    bool NewBlock(size_t nMin);

    std::vector<void*> m_list;
    tdxBlockSet m_blocks;
    char* m_pBlock = nullptr; // the current block
    char* m_pCur = nullptr;
    size_t m_nLeft = 0;
    size_t m_nNextBlock;
    size_t m_nBytes = 0;
};

// Line nodes of a model (all slots).
class tdxNodePool {
public:
    tdxNodePool() = default;
    ~tdxNodePool();
    tdxNodePool(const tdxNodePool&) = delete;
    tdxNodePool& operator=(const tdxNodePool&) = delete;

    // A zeroed node; null when memory runs out.
    stTextLine* Alloc();
    // Keeps a node of this pool for reuse (its text is not touched).
    void Release(stTextLine* p);
    // The pages of the current block past its last node go back to the system.
    void Trim();
    bool Owns(const void* p) const { return m_blocks.Contains(p); }

private:
    std::vector<void*> m_list;
    tdxBlockSet m_blocks;
    stTextLine* m_pCur = nullptr;
    size_t m_nLeft = 0;
    size_t m_nNextBlock = 4096;
    stTextLine* m_pFree = nullptr;
};
