/*
 * Carves line texts and line nodes out of large blocks and keeps the index from line number to
 * node. Both pools list their blocks for release in the destructor and record the address ranges
 * in a tdxBlockSet, which answers whether a pointer belongs to them. A text request comes here
 * when the current block cannot serve it; nodes are taken from the released ones before a block is
 * touched. The index starts as runs of adjacent nodes, changes to a plain pointer array when the
 * runs become too many for its length, and returns to runs only through Clear.
 */
#include "engine/model/LinePool.h"

#include "engine/model/TextModel.h"
#include "engine/support/tdxBigBlock.h"

#include <algorithm>
#include <new>
#include <cstdlib>
#include <cstring>

void tdxBlockSet::Add(const void* p, size_t n)
{
    Range r{uintptr_t(p), uintptr_t(p) + n};
    // Inserting at the sorted place keeps the order that the binary search in Contains relies on.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), r.m_nBegin,
                               [](uintptr_t a, const Range& b) { return a < b.m_nBegin; });
    m_ranges.insert(it, r);
}

bool tdxBlockSet::Contains(const void* p) const
{
    uintptr_t a = uintptr_t(p);
    // Only a hint: Add may have shifted the ranges since it was stored, so it is checked against
    // the size and the bounds before it counts. That is also why relaxed ordering is enough.
    size_t nHit = m_nLastHit.load(std::memory_order_relaxed);
    if (nHit < m_ranges.size() && a >= m_ranges[nHit].m_nBegin && a < m_ranges[nHit].m_nEnd)
        return true;
    // This finds the first range that starts after the address; as blocks do not overlap, only the
    // range before it can hold the address.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), a,
                               [](uintptr_t x, const Range& b) { return x < b.m_nBegin; });
    if (it == m_ranges.begin())
        return false;
    --it;
    if (a >= it->m_nBegin && a < it->m_nEnd) {
        m_nLastHit.store(size_t(it - m_ranges.begin()), std::memory_order_relaxed);
        return true;
    }
    return false;
}

namespace {

void* AllocBlock(size_t n) { return tdxBigAlloc(n, false); }

constexpr size_t kMinTextBlock = 64 * 1024;
constexpr size_t kMaxTextBlock = 64 * 1024 * 1024;
constexpr size_t kMaxNodeBlock = 256 * 1024;
} // namespace

// A hint of 1,000,000 gives a first block of 1,129,096 bytes; a hint of 0 gives the 64 KiB
// minimum. Nothing is allocated until the first text.
tdxTextPool::tdxTextPool(size_t nHint)
{
    // Pages of a block that are never written are never touched, so a
    // generous first block costs no memory.
    m_nNextBlock = std::max(kMinTextBlock, nHint + nHint / 8 + 4096);
}

tdxTextPool::~tdxTextPool()
{
    for (void* p : m_list)
        tdxBigFree(p);
}

bool tdxTextPool::NewBlock(size_t nMin)
{
    size_t n = std::max(nMin, m_nNextBlock);
    char* p = static_cast<char*>(AllocBlock(n));
    if (!p && n > nMin) {
        // The generous size was refused: just what this text needs, and
        // smaller steps from now on.
        n = std::max(nMin, kMinTextBlock);
        m_nNextBlock = kMinTextBlock;
        p = static_cast<char*>(AllocBlock(n));
    }
    if (!p)
        return false;
    m_list.push_back(p);
    m_blocks.Add(p, n);
    m_pBlock = p;
    m_pCur = p;
    m_nLeft = n;
    // Sizes double up to 64 MiB. After a refused size the next block is 128 KiB.
    m_nNextBlock = std::min(kMaxTextBlock, std::max(m_nNextBlock, kMinTextBlock) * 2);
    return true;
}

char* tdxTextPool::AllocSlow(size_t n)
{
    // An empty text still takes one byte, so that null can only mean that memory ran out.
    if (n == 0)
        n = 1;
    if (n > m_nLeft) {
        // A text much larger than a block gets a block of its own, so that
        // the current block stays in use.
        if (n >= kMinTextBlock && m_nLeft >= kMinTextBlock) {
            char* p = static_cast<char*>(AllocBlock(n));
            if (!p)
                return nullptr;
            m_list.push_back(p);
            m_blocks.Add(p, n);
            m_nBytes += n;
            return p;
        }
        // Less than 64 KiB of the old block is given up here: with more left, a text that does not
        // fit is itself large enough for the branch above.
        if (!NewBlock(n))
            return nullptr;
    }
    char* p = m_pCur;
    m_pCur += n;
    m_nLeft -= n;
    m_nBytes += n;
    return p;
}

void tdxTextPool::Trim()
{
    if (m_pBlock)
        tdxBigTrim(m_pBlock, size_t(m_pCur - m_pBlock));
}

tdxNodePool::~tdxNodePool()
{
    for (void* p : m_list)
        tdxBigFree(p);
}

stTextLine* tdxNodePool::AllocSlow()
{
    stTextLine* p;
    if (m_pFree) {
        p = m_pFree;
        // The free list is linked through the nodes' own m_pNext, which must be read before the
        // node is zeroed below.
        m_pFree = p->m_pNext;
    } else {
        if (!m_nLeft) {
            size_t n = m_nNextBlock;
            void* pBlock = AllocBlock(n * sizeof(stTextLine));
            if (!pBlock)
                return nullptr;
            m_list.push_back(pBlock);
            m_blocks.Add(pBlock, n * sizeof(stTextLine));
            m_pCur = static_cast<stTextLine*>(pBlock);
            m_nLeft = n;
            m_nNextBlock = std::min(kMaxNodeBlock, n * 2);
        }
        p = m_pCur++;
        --m_nLeft;
    }
    std::memset(p, 0, sizeof *p);
    return p;
}

void tdxNodePool::Trim()
{
    // The block being filled is the last one listed, so m_pCur points into it or just past its
    // end.
    if (!m_list.empty() && m_pCur)
        tdxBigTrim(m_list.back(), size_t(reinterpret_cast<char*>(m_pCur) - static_cast<char*>(m_list.back())));
}

// Overwrites m_pNext, so the caller must have unlinked the node and read its successor first.
void tdxNodePool::Release(stTextLine* p)
{
    if (!p)
        return;
    p->m_pNext = m_pFree;
    m_pFree = p;
}

namespace {
// Beyond this many runs per entry a plain array is the smaller form.
constexpr int32_t kEntriesPerRun = 64;
} // namespace

void tdxLineIndex::Clear()
{
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<Run>().swap(m_runs);
    decltype(m_array)().swap(m_array);
    m_bArray = false;
    m_nSize = 0;
}

bool tdxLineIndex::ToArray()
{
    try {
        m_array.reserve(size_t(m_nSize) + 16);
        // The entries are read through the runs, so the runs are dropped and the flag is set only
        // after the copy is complete.
        for (int32_t n = 0; n < m_nSize; ++n)
            m_array.push_back(At(n));
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    std::vector<Run>().swap(m_runs);
    m_bArray = true;
    return true;
}

bool tdxLineIndex::AppendSlow(stTextLine* p)
{
    // One more entry would overflow the count; the index is cleared as it is when memory runs out.
    if (m_nSize == INT32_MAX) {
        Clear();
        return false;
    }
    try {
        if (m_bArray) {
            m_array.push_back(p);
        } else {
            // A run stores no length: it ends where the next begins, or at m_nSize. With a last
            // run starting at entry 10, entry 15 continues it if p is its base plus 5, and then
            // only the count grows. A null run continues with null.
            const bool follows = !m_runs.empty() && (m_runs.back().m_pBase
                                                         ? p == m_runs.back().m_pBase + (m_nSize - m_runs.back().m_nFirst)
                                                         : !p);
            if (!follows) {
                // At 6400 entries the limit is 116 runs; an entry that needs a new run when there
                // are already more turns the index into an array.
                if (m_runs.size() > size_t(m_nSize / kEntriesPerRun) + 16) {
                    if (!ToArray())
                        return false;
                    m_array.push_back(p);
                    ++m_nSize;
                    return true;
                }
                m_runs.push_back({m_nSize, p});
            }
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    ++m_nSize;
    return true;
}

// Needs n of at least 0 and a run starting at entry 0, or the subtraction wraps. With runs
// starting at 0, 10 and 11, entry 10 gives run 1.
size_t tdxLineIndex::RunOf(int32_t n) const
{
    // The last run that starts at or before n.
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), n, [](int32_t v, const Run& r) { return v < r.m_nFirst; });
    return size_t(it - m_runs.begin()) - 1;
}

stTextLine* tdxLineIndex::AtSlow(int32_t n) const
{
    const size_t i = RunOf(n);
    m_nLastRun.store(i, std::memory_order_relaxed);
    const Run& r = m_runs[i];
    return r.m_pBase ? r.m_pBase + (n - r.m_nFirst) : nullptr;
}

bool tdxLineIndex::Set(int32_t n, stTextLine* p)
{
    if (n < 0 || n >= m_nSize)
        return false;
    // An unchanged entry must not split its run.
    if (At(n) == p)
        return true;
    if (m_bArray) {
        m_array[size_t(n)] = p;
        return true;
    }
    if (m_runs.size() > size_t(m_nSize / kEntriesPerRun) + 16)
        return ToArray() && Set(n, p);
    // The run splits into the entries before n, entry n alone, and those after it.
    const size_t i = RunOf(n);
    const Run r = m_runs[i];
    const int32_t end = i + 1 < m_runs.size() ? m_runs[i + 1].m_nFirst : m_nSize;
    // Setting entry 4 of a ten-entry run with base B gives runs starting at 0 with B, at 4 with p
    // and at 5 with B + 5. The first or last part is left out when n is at that end of the run.
    std::vector<Run> parts;
    if (n > r.m_nFirst)
        parts.push_back(r);
    parts.push_back({n, p});
    if (n + 1 < end)
        parts.push_back({n + 1, r.m_pBase ? r.m_pBase + (n + 1 - r.m_nFirst) : nullptr});
    try {
        m_runs.erase(m_runs.begin() + std::ptrdiff_t(i));
        m_runs.insert(m_runs.begin() + std::ptrdiff_t(i), parts.begin(), parts.end());
    } catch (const std::bad_alloc&) {
        return ToArray() && Set(n, p);
    }
    return true;
}

void tdxLineIndex::Finish()
{
    if (m_bArray) {
        // The vector keeps its capacity and its address; only the part behind the last entry is
        // handed to the trim.
        tdxBigTrim(m_array.data(), m_array.size() * sizeof(stTextLine*));
    } else {
        m_runs.shrink_to_fit();
    }
}
