#include "engine/model/LinePool.h"

#include "engine/model/TextModel.h"
#include "engine/support/tdxBigBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void tdxBlockSet::Add(const void* p, size_t n)
{
    Range r{uintptr_t(p), uintptr_t(p) + n};
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), r.m_nBegin,
                               [](uintptr_t a, const Range& b) { return a < b.m_nBegin; });
    m_ranges.insert(it, r);
}

bool tdxBlockSet::Contains(const void* p) const
{
    uintptr_t a = uintptr_t(p);
    size_t nHit = m_nLastHit.load(std::memory_order_relaxed);
    if (nHit < m_ranges.size() && a >= m_ranges[nHit].m_nBegin && a < m_ranges[nHit].m_nEnd)
        return true;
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
    m_nNextBlock = std::min(kMaxTextBlock, std::max(m_nNextBlock, kMinTextBlock) * 2);
    return true;
}

char* tdxTextPool::Alloc(size_t n)
{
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

stTextLine* tdxNodePool::Alloc()
{
    stTextLine* p;
    if (m_pFree) {
        p = m_pFree;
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
    if (!m_list.empty() && m_pCur)
        tdxBigTrim(m_list.back(), size_t(reinterpret_cast<char*>(m_pCur) - static_cast<char*>(m_list.back())));
}

void tdxNodePool::Release(stTextLine* p)
{
    if (!p)
        return;
    p->m_pNext = m_pFree;
    m_pFree = p;
}
