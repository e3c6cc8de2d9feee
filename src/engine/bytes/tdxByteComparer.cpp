/*
 * Compares two byte sequences position by position and stores the differing runs as hunks, either
 * from memory or block by block from open files. Both routes treat the shorter side as A, then go
 * through Walk, which stores a run once it ends, and Finish, which writes the run still open and
 * the tail. The sequence pointers, lengths, swap flag and equal count are shared between these
 * steps. ResyncWords is a separate pass over position arrays set beforehand; it reads the
 * sequences CompareBuffers prepared, so those buffers must still be alive.
 */
#include "engine/bytes/tdxByteComparer.h"

#include "engine/EngineHost.h"
#include "engine/file/tdxReadOnlyFile.h"
#include "engine/model/tdxResult.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kReserve = 0x400000;
constexpr size_t kFileBlock = 0x10000;

// In the order of the program's delimiter string.
constexpr uint8_t kDelimiters[] = {32, 46, 44, 58, 59, 33, 63, 95, 45, 43, 61, 42, 47, 92, 96, 126, 64,
                                   35, 36, 37, 94, 38, 42, 40, 41, 91, 93, 123, 125, 34, 39, 60, 62, 124};

} // namespace

tdxByteComparer::tdxByteComparer(tdxEngineOwner* owner, int trimMode, tdxResult* list)
    : m_pOwner(owner), m_nTrimMode(trimMode), m_pList(list)
{
    // A failed allocation leaves null instead of throwing; HasReserve lets a caller check for it.
    m_pReserve = new (std::nothrow) char[kReserve]();
}

tdxByteComparer::~tdxByteComparer()
{
    delete[] m_pReserve;
}

// The -1 given without an owner matches neither trim mode 3 nor 6, so such a comparer does not
// trim.
int tdxByteComparer::CompareMode() const
{
    return m_pOwner ? m_pOwner->GetCompareMode() : -1;
}

bool tdxByteComparer::IsDelimiter(uint8_t c)
{
    // Zero ends a word too, although the table does not hold it.
    if (c == 0)
        return true;
    for (uint8_t d : kDelimiters)
        if (d == c)
            return true;
    return false;
}

int32_t tdxByteComparer::CommonPrefix(const uint8_t* a, const uint8_t* b, int32_t n)
{
    int32_t p = 0;
    while (p < n && a[p] == b[p])
        ++p;
    return p;
}

// The limit n keeps the suffix from running into a prefix already counted: for "aa" and "aaa" the
// prefix takes 2, so n is 0 and no byte is counted twice.
int32_t tdxByteComparer::CommonSuffix(const uint8_t* a, int32_t lenA, const uint8_t* b, int32_t lenB, int32_t n)
{
    int32_t q = 0;
    while (q < n && a[lenA - 1 - q] == b[lenB - 1 - q])
        ++q;
    return q;
}

// Only 'c' records are turned back here, because Finish already builds 'a' and 'd' in the caller's
// order. With caller lengths 9 and 7 and a run open from 5, the call brings 5-7 and 5-9 and stores
// 5-9 and 5-7.
bool tdxByteComparer::AddRecord(int32_t f1, int32_t l1, int32_t f2, int32_t l2, uint8_t kind)
{
    stDiffHunk h {};
    if (m_bSwapped && kind == 'c') {
        std::swap(f1, f2);
        std::swap(l1, l2);
    }
    h.m_nFirst1 = f1;
    h.m_nLast1 = l1;
    h.m_nFirst2 = f2;
    h.m_nLast2 = l2;
    h.m_nKind = kind;
    return m_pList->Add(&h, &m_pReserve) == 1;
}

// The blocks start at position from, while differing and runStart live in the caller, so a run
// that crosses a block border stays one record. For "abcd" and "axyd" the run opens at 2 and the
// equal byte at 4 closes it as 2-3. A run still open at the end is left for Finish.
bool tdxByteComparer::Walk(const uint8_t* a, const uint8_t* b, int32_t from, int32_t count, bool* differing,
                           int32_t* runStart)
{
    // Equal stretches are the common case: take them a block at a time.
    constexpr int32_t kStretch = 256;
    int32_t k = 0;
    while (k < count) {
        // The shortcut is barred while a run is open, since the next equal byte has to close that
        // run first.
        if (!*differing && count - k >= kStretch && std::memcmp(a + k, b + k, kStretch) == 0) {
            m_nEqualCount += kStretch;
            k += kStretch;
            continue;
        }
        // Going bytewise for at most one stretch gives the block test another chance soon after a
        // difference.
        const int32_t stop = std::min(count, k + kStretch);
        for (; k < stop; ++k) {
            const int32_t i = from + k;
            if (a[k] != b[k]) {
                if (!*differing) {
                    *runStart = i;
                    *differing = true;
                }
            } else {
                ++m_nEqualCount;
                if (*differing) {
                    if (!AddRecord(*runStart, i - 1, *runStart, i - 1, 'c'))
                        return false;
                    *differing = false;
                }
            }
        }
    }
    return true;
}

// The tail after the shorter length. Side A is the shorter one here; the
// tail record is written directly in the caller's order.
bool tdxByteComparer::Finish(bool differing, int32_t runStart)
{
    bool ok = true;
    // With lengths 3 and 5 and no open run, the tail is 'a' with 0-0 and 4-5, or 'd' with 4-5 and
    // 0-0 when swapped. A run open at 3 absorbs the tail instead and becomes one 'c' with 3-3 and
    // 3-5.
    if (m_nLenA != m_nLenB) {
        if (differing)
            ok = AddRecord(runStart, m_nLenA, runStart, m_nLenB, 'c');
        else if (!m_bSwapped)
            ok = AddRecord(0, 0, m_nLenA + 1, m_nLenB, 'a');
        else
            ok = AddRecord(m_nLenA + 1, m_nLenB, 0, 0, 'd');
    } else if (differing) {
        ok = AddRecord(runStart, m_nLenA, runStart, m_nLenB, 'c');
    }
    if (!ok)
        return false;
    // The closing all-zero record goes through the same Add, so its refusal fails the whole
    // compare.
    if (m_bTerminate) {
        stDiffHunk zero {};
        return m_pList->Add(&zero, &m_pReserve) == 1;
    }
    return true;
}

void tdxByteComparer::FailCleanup()
{
    delete[] m_pReserve; // the error path gets its memory back
    // Null keeps the destructor from freeing the block a second time.
    m_pReserve = nullptr;
    if (m_pList)
        m_pList->Clear();
}

// Works on whatever CompareBuffers left in the sequence members, so it can be called after a call
// with run false. Lengths and swap flag must still belong to those pointers.
int tdxByteComparer::CompareRun()
{
    if (!m_pList)
        return 0;
    if (m_bClearFirst)
        m_pList->Clear();
    m_nEqualCount = 0;
    if (!m_pSeqA || !m_pSeqB)
        return 0;
    bool differing = false;
    int32_t runStart = 0;
    if (!Walk(m_pSeqA, m_pSeqB, 1, m_nLenA, &differing, &runStart))
        return 0;
    return Finish(differing, runStart) ? 1 : 0;
}

// Keeps the caller's pointers without copying. Null or empty input answers 0 before any hunk is
// written, unlike the file route, where an empty file still yields a tail record.
int tdxByteComparer::CompareBuffers(const uint8_t* a, int32_t lenA, const uint8_t* b, int32_t lenB, bool run)
{
    m_pSeqA = a;
    m_nLenA = lenA;
    m_pSeqB = b;
    m_nLenB = lenB;
    m_bSwapped = lenA > lenB;
    if (m_bSwapped) {
        std::swap(m_pSeqA, m_pSeqB);
        std::swap(m_nLenA, m_nLenB);
    }
    const bool trim = CompareMode() == m_nTrimMode;
    if (!m_pSeqA || !m_pSeqB || m_nLenA < 1 || m_nLenB < 1)
        return 0;
    int32_t p = 0, q = 0;
    if (trim) {
        p = CommonPrefix(m_pSeqA, m_pSeqB, m_nLenA);
        q = CommonSuffix(m_pSeqA, m_nLenA, m_pSeqB, m_nLenB, m_nLenA - p);
        // Walk needs at least one byte of A. For "abc" and "abXc" the prefix is 2 and the suffix
        // 1, which would leave A empty; lowering p to 1 leaves "b" and "bX". If p is 0, q equals
        // the whole length of A and can spare one.
        if (m_nLenA - p - q < 1) {
            // Keep one byte of A: the last prefix byte, else the first suffix byte.
            if (p > 0)
                --p;
            else
                --q;
        }
        m_pSeqA += p;
        m_pSeqB += p;
        // Both sides lose the same amount, so A stays the shorter one.
        m_nLenA -= p + q;
        m_nLenB -= p + q;
    }
    // Untrimmed positions must not inherit an earlier compare's offsets.
    if (m_pList) {
        m_pList->m_nLineOffset = p;
        m_pList->m_nSuffixLength = q;
    }
    if (!run)
        return 1;
    if (CompareRun() != 1) {
        FailCleanup();
        return 0;
    }
    return 1;
}

// The list is emptied before the files are opened, so with m_bClearFirst set a failed open does
// not leave the hunks of an earlier compare behind.
int tdxByteComparer::CompareFiles(const wchar_t* path1, const wchar_t* path2)
{
    if (!m_pList || !path1 || !path2)
        return 0;
    if (m_bClearFirst)
        m_pList->Clear();
    m_nEqualCount = 0;
    tdxReadOnlyFile f1, f2;
    if (!f1.Open(path1) || !f2.Open(path2))
        return 0;
    return CompareOpenFiles(f1, f2);
}

// Never trims, whatever the compare mode, and keeps only one block per file in memory.
int tdxByteComparer::CompareOpenFiles(tdxReadOnlyFile& f1, tdxReadOnlyFile& f2)
{
    if (!m_pList || !f1.IsOpen() || !f2.IsOpen())
        return 0;
    if (m_bClearFirst)
        m_pList->Clear();
    m_nEqualCount = 0;
    m_pList->m_nLineOffset = 0;
    m_pList->m_nSuffixLength = 0;
    // Without sequences a later CompareRun answers 0 and ResyncWords stops at once, so neither
    // reads buffers of an earlier compare.
    m_pSeqA = m_pSeqB = nullptr;
    // Positions are 32-bit: a larger file is compared over its first 2 GiB.
    const auto clamp31 = [](uint64_t s) { return static_cast<int32_t>(std::min<uint64_t>(s, 0x7FFFFFFF)); };
    const int32_t size1 = clamp31(f1.GetSize()), size2 = clamp31(f2.GetSize());
    // Only the lengths are swapped; the blocks stay in file order. Walk can take that, as equality
    // is symmetric and its records have the same positions on both sides.
    m_bSwapped = size1 > size2;
    m_nLenA = std::min(size1, size2);
    m_nLenB = std::max(size1, size2);

    std::unique_ptr<uint8_t[]> b1(new (std::nothrow) uint8_t[kFileBlock]);
    std::unique_ptr<uint8_t[]> b2(new (std::nothrow) uint8_t[kFileBlock]);
    if (!b1 || !b2)
        return 0;
    bool differing = false;
    int32_t runStart = 0;
    for (int64_t off = 0; off < m_nLenA;) {
        // A shorter length of 100000 is read as 65536 and then 34464 bytes, whose first positions
        // are 1 and 65537.
        const size_t n = static_cast<size_t>(std::min<int64_t>(kFileBlock, m_nLenA - off));
        // A file that shrank while read comes back short: the compare fails
        // instead of reading past the new end.
        if (f1.ReadAt(static_cast<uint64_t>(off), b1.get(), n) != static_cast<int64_t>(n) ||
            f2.ReadAt(static_cast<uint64_t>(off), b2.get(), n) != static_cast<int64_t>(n)) {
            // Drops the hunks stored from earlier blocks, which would otherwise pass for a full
            // result.
            m_pList->Clear();
            return 0;
        }
        if (!Walk(b1.get(), b2.get(), static_cast<int32_t>(off + 1), static_cast<int32_t>(n), &differing, &runStart))
            return 0;
        off += static_cast<int64_t>(n);
    }
    // The tail of the longer file must still be there to be reported.
    tdxReadOnlyFile& longer = m_bSwapped ? f1 : f2;
    uint8_t last = 0;
    if (m_nLenB > m_nLenA && longer.ReadAt(static_cast<uint64_t>(m_nLenB - 1), &last, 1) != 1) {
        m_pList->Clear();
        return 0;
    }
    return Finish(differing, runStart) ? 1 : 0;
}

// Trimmed bytes never reach Walk, so they are added here: "abcXdef" and "abcYdef" give 3 + 3 + 0 =
// 6. The mode is read at the time of this call, so it should still be the one used for the
// compare.
int32_t tdxByteComparer::GetEqualCount() const
{
    if (CompareMode() == m_nTrimMode) {
        if (!m_pList)
            return 0;
        return m_pList->m_nLineOffset + m_pList->m_nSuffixLength + m_nEqualCount;
    }
    return m_nEqualCount;
}

void tdxByteComparer::SetWordPositions(std::vector<int32_t> posA, std::vector<int32_t> posB)
{
    m_posA = std::move(posA);
    m_posB = std::move(posB);
}

// end receives an index into pos, inclusive, not a byte position. A word goes on while positions
// rise by one and no delimiter comes: letters at 5, 6, 7, 20 from start 0 give end 2.
bool tdxByteComparer::ExtendWord(const uint8_t* bytes, int32_t len, const std::vector<int32_t>& pos, int32_t start,
                                 int32_t* end) const
{
    const auto count = static_cast<int32_t>(std::min(m_posA.size(), m_posB.size()));
    *end = start;
    // The last common entry cannot start a word, which is also what ends the loop in ResyncWords.
    if (start < 0 || start + 1 >= count || !bytes)
        return false;
    const auto byteAt = [&](int32_t p, uint8_t* c) {
        if (p < 1 || p > len)
            return false;
        *c = bytes[p - 1];
        return true;
    };
    uint8_t c = 0;
    if (!byteAt(pos[start], &c) || IsDelimiter(c))
        return true; // a delimiter (or a position outside the sequence) is a word of its own
    int32_t k = start + 1;
    while (k < count && pos[k] == pos[k - 1] + 1 && byteAt(pos[k], &c) && !IsDelimiter(c))
        ++k;
    *end = k - 1;
    return true;
}

bool tdxByteComparer::NextWordPair(int32_t a0, int32_t b0, int32_t* a1, int32_t* b1) const
{
    // Both sides are extended before the results are joined, so both ends are set even when one
    // side fails.
    const bool okA = ExtendWord(m_pSeqA, m_nLenA, m_posA, a0, a1);
    const bool okB = ExtendWord(m_pSeqB, m_nLenB, m_posB, b0, b1);
    return okA && okB;
}

void tdxByteComparer::AdvanceWords(int32_t* a0, int32_t* b0, int32_t a1, int32_t b1)
{
    *a0 = a1 + 1;
    *b0 = b1 + 1;
}

// The window lies strictly between the neighbours of entries low to high. For positions 3, 4, 10,
// 15 with n 4, low 1 and high 2 it is 4 to 14. It can come out empty when positions are out of
// order; FindWord then finds nothing.
void tdxByteComparer::GetSearchWindow(const std::vector<int32_t>& pos, int32_t n, int32_t total, int32_t low,
                                      int32_t high, int32_t* start, int32_t* end) const
{
    const auto at = [&](int32_t i) { return i >= 0 && i < static_cast<int32_t>(pos.size()) ? pos[i] : 0; };
    *start = low == 0 ? 1 : at(low - 1) + 1;
    *end = high >= n - 1 ? total : at(high + 1) - 1;
    *end = std::clamp(*end, 1, std::max(total, 1));
}

bool tdxByteComparer::FindWord(const uint8_t* source, int32_t sourceLen, int32_t srcPos, int32_t length,
                               const uint8_t* target, int32_t targetLen, int32_t windowStart, int32_t windowLen,
                               int32_t* found)
{
    if (length == 0) {
        *found = windowStart;
        return true;
    }
    if (!source || !target || length < 0 || srcPos < 1 || srcPos + length - 1 > sourceLen)
        return false;
    // Number of possible starts: a window of 10 and a length of 4 give 7. A window shorter than
    // the word gives zero or less and skips the loop.
    const int32_t k = windowLen - length + 1;
    for (int32_t i = 0; i < k; ++i) {
        const int32_t f = windowStart + i;
        // Keeps the compare inside target even when the window reaches beyond it.
        if (f < 1 || f + length - 1 > targetLen)
            continue;
        if (std::memcmp(source + srcPos - 1, target + f - 1, static_cast<size_t>(length)) == 0) {
            *found = f;
            return true;
        }
    }
    return false;
}

void tdxByteComparer::FillPositions(std::vector<int32_t>& pos, int32_t from, int32_t count, int32_t value)
{
    for (int32_t i = 0; i < count; ++i) {
        if (from + i < 0 || from + i >= static_cast<int32_t>(pos.size()))
            break; // never past the array
        pos[from + i] = value + i;
    }
}

// Words of equal length count as aligned without a look at their bytes. Otherwise the longer word
// is searched for on the other side, and a hit rewrites that side's positions: lengths 2 and 4
// from index 0, found at 7, make entries 0 to 3 of A 7, 8, 9, 10.
void tdxByteComparer::ResyncWords(int32_t n)
{
    if (n <= 1)
        return;
    // a0 and b0 are equal at the top of each round, as every branch moves them alike; this lets
    // indexes of one array select the window in the other.
    int32_t a0 = 0, b0 = 0;
    for (;;) {
        int32_t a1 = 0, b1 = 0;
        if (!NextWordPair(a0, b0, &a1, &b1))
            break;
        const int32_t lenA = a1 - a0 + 1, lenB = b1 - b0 + 1;
        if (lenA == lenB) {
            AdvanceWords(&a0, &b0, a1, b1);
            continue;
        }
        int32_t ws = 0, we = 0, f = 0;
        if (lenA < lenB) {
            GetSearchWindow(m_posA, n, m_nLenA, b0, b1, &ws, &we);
            if (FindWord(m_pSeqB, m_nLenB, m_posB[b0], lenB, m_pSeqA, m_nLenA, ws, we - ws + 1, &f))
                FillPositions(m_posA, a0, lenB, f);
            // Moves past the longer word whether or not it was found, so each round makes
            // progress.
            a0 = b0 = b1 + 1;
        } else {
            GetSearchWindow(m_posB, n, m_nLenB, a0, a1, &ws, &we);
            if (FindWord(m_pSeqA, m_nLenA, m_posA[a0], lenA, m_pSeqB, m_nLenB, ws, we - ws + 1, &f))
                FillPositions(m_posB, b0, lenA, f);
            a0 = b0 = a1 + 1;
        }
    }
}
