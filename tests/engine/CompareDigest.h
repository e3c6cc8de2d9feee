#pragma once
// Everything a finished compare shows, as one 64-bit digest: the hunks of each list, and
// for each slot its counters, each row's line, state, kind letter and list positions, and
// each line's state, kind letter, hunk, row, length and TAB count, all read through the
// facade as the panes and the navigation read them. Two builds of the engine give the same
// compare when their digests agree. Header only, with no test framework, so the compare
// driver prints the same digest.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/CMainTextWrapper.h"
#include "engine/model/tdxResult.h"

namespace tdxtest {

class Digest {
public:
    void Add(int64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            m_nHash ^= static_cast<uint8_t>(v >> (8 * i));
            m_nHash *= 0x100000001b3ull;
        }
    }
    uint64_t Value() const { return m_nHash; }
    std::string Hex() const
    {
        char b[20];
        std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(m_nHash));
        return b;
    }

private:
    uint64_t m_nHash = 0xcbf29ce484222325ull;
};

inline void AddHunks(Digest& d, tdxResult& list)
{
    d.Add(list.GetCount());
    for (const stDiffHunk* h = list.GetFirstRecord(false); h; h = h->m_pNext) {
        d.Add(h->m_nKind);
        d.Add(h->m_nFirst1);
        d.Add(h->m_nLast1);
        d.Add(h->m_nFirst2);
        d.Add(h->m_nLast2);
        d.Add(h->m_nNumber);
    }
}

inline void AddSlot(Digest& d, const CMainTextWrapper& fa, uint8_t f)
{
    const int32_t lines = fa.GetLineCount(f), rows = fa.GetRowCount(f);
    d.Add(lines);
    d.Add(rows);
    d.Add(fa.GetEqualLineCount(f));
    d.Add(fa.GetChangedLineCount(f));
    d.Add(fa.GetDiffRowCount(f));
    d.Add(fa.GetMaxLineLength(f, false));
    for (int32_t r = 1; r <= rows; ++r) {
        d.Add(fa.GetLineOfRow(f, r));
        d.Add(fa.GetLineState(f, r, false));
        d.Add(fa.GetLineKind(f, r, false));
        d.Add(fa.GetDiffRowIndex(f, r));
        d.Add(fa.GetEqualRowIndex(f, r));
    }
    for (int32_t k = 1; k <= fa.GetDiffRowCount(f); ++k)
        d.Add(fa.GetDiffRow(f, k));
    for (int32_t n = 1; n <= lines; ++n) {
        d.Add(fa.GetLineState(f, n, true));
        d.Add(fa.GetLineKind(f, n, true));
        d.Add(fa.GetLineHunkNumber(f, n, true));
        d.Add(fa.GetRowOfLine(f, n));
        d.Add(fa.GetLineLength(f, n, true));
        d.Add(fa.GetLineTabCount(f, n, true));
    }
}

// The digest of a two-way compare of slots 0 and 1 (list: their hunks) or, with a second
// list, of a three-way compare of all four slots.
inline std::string CompareDigest(const CMainTextWrapper& fa, tdxResult& list12, tdxResult* pList23 = nullptr)
{
    Digest d;
    AddHunks(d, list12);
    if (pList23)
        AddHunks(d, *pList23);
    for (uint8_t f = 0; f < (pList23 ? 4 : 2); ++f)
        AddSlot(d, fa, f);
    return d.Hex();
}

} // namespace tdxtest
