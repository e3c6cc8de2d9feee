// Line differ, comparison: the kept lines of both files by the linear-space O(ND)
// middle-snake method (Myers 1986), with a cost cut-off on long searches.
//
// Each step of a search reads the diagonals of one parity and writes those of the other,
// and every diagonal of a step depends only on the step before. The diagonal vectors are
// therefore kept split by parity (the entries one step reads and writes lie side by side),
// and a step works on 16 or 8 diagonals at once where the processor can: their new x from
// the neighbours, the first compare of their snakes (one class number gathered per
// diagonal), and the test for a meeting of the searches. Snakes are rare on heavily changed
// files and are followed one by one; the diagonal that ends a step is the highest one that
// meets, as in the plain loop, so the splits and the hunks are the same on every kind of
// processor.
#include "engine/diff/DiffStages.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TDX_DIFF_X86 1
#endif

// One step of one search over entries kLo..kHi of the parity it writes, from the top down.
struct stDiffStep {
    int32_t* cur;         // the search's entries of the parity stepped
    const int32_t* nb;    // entry k's neighbours (diagonals d - 1 and d + 1): nb[k], nb[k + 1]
    const int32_t* other; // the other search's entries of the same parity
    // The two class numbers that the end point of each diagonal faces (forward X[x] and
    // Y[y], backward X[x - 1] and Y[y - 1]; anything for a point outside the box), kept by
    // the vector steps: a new point moves one line on one side only, so one of its two
    // class numbers is its neighbour's and only the other is read.
    int32_t* curX;
    int32_t* curY;
    const int32_t* nbX;
    const int32_t* nbY;
    int32_t kLo, kHi;
    int32_t dBase;        // diagonal of entry k: 2k + dBase
    int32_t tLo, tHi;     // entries where meeting the other search ends the search (none when tLo > tHi)
    int32_t lx, ly;       // forward: xe, ye; backward: xs, ys
    const int32_t* X;     // the kept classes of file 0; those of file 1 are Y = X + yOff
    const int32_t* Y;
    int32_t yOff;
};

namespace {

constexpr int32_t kNoMeeting = INT32_MIN;
using stStep = stDiffStep;

// The plain loop, from entry kHi down. Forward: x := max(lo + 1, hi), then the snake up to
// (xe, ye); backward: x := min(lo, hi - 1), then the snake back to (xs, ys).
template <bool kForward> int32_t StepPlain(const stStep& s)
{
    // Locals: the stores through cur could otherwise alias the record.
    const int32_t* const X = s.X;
    const int32_t* const Y = s.Y;
    const int32_t* const nb = s.nb;
    const int32_t* const other = s.other;
    int32_t* const cur = s.cur;
    const int32_t lx = s.lx, ly = s.ly, dBase = s.dBase, tLo = s.tLo, tHi = s.tHi;
    // Unsigned, one compare tests both ends of the meeting range.
    const uint32_t tSpan = static_cast<uint32_t>(tHi - tLo);
    const bool anyMeeting = tLo <= tHi;
    int32_t hi = nb[s.kHi + 1];
    for (int32_t k = s.kHi; k >= s.kLo; --k) {
        const int32_t lo = nb[k];
        const int32_t d = 2 * k + dBase;
        int32_t x;
        if (kForward) {
            x = std::max(lo + 1, hi);
            int32_t y = x - d;
            while (x < lx && y < ly && X[x] == Y[y]) {
                ++x;
                ++y;
            }
        } else {
            x = std::min(lo, hi - 1);
            int32_t y = x - d;
            while (x > lx && y > ly && X[x - 1] == Y[y - 1]) {
                --x;
                --y;
            }
        }
        cur[k] = x;
        if (anyMeeting && static_cast<uint32_t>(k - tLo) <= tSpan && (kForward ? other[k] <= x : x <= other[k]))
            return k;
        hi = lo;
    }
    return kNoMeeting;
}

// The class numbers that end point (x, y) faces.
template <bool kForward> void KeepFaced(const stStep& s, int32_t k, int32_t x, int32_t y)
{
    if (kForward) {
        s.curX[k] = x < s.lx ? s.X[x] : 0;
        s.curY[k] = y < s.ly ? s.Y[y] : 0;
    } else {
        s.curX[k] = x > s.lx ? s.X[x - 1] : 0;
        s.curY[k] = y > s.ly ? s.Y[y - 1] : 0;
    }
}

// Follows the snake of entry k from the x already stored (its first pair matched).
template <bool kForward> void FollowSnake(const stStep& s, int32_t k)
{
    const int32_t* const X = s.X;
    const int32_t* const Y = s.Y;
    int32_t x = s.cur[k];
    int32_t y = x - (2 * k + s.dBase);
    if (kForward) {
        while (x < s.lx && y < s.ly && X[x] == Y[y]) {
            ++x;
            ++y;
        }
    } else {
        while (x > s.lx && y > s.ly && X[x - 1] == Y[y - 1]) {
            --x;
            --y;
        }
    }
    s.cur[k] = x;
    KeepFaced<kForward>(s, k, x, y);
}

#ifdef TDX_DIFF_X86

// One diagonal as the vector steps leave it: the new point, its snake, and the class
// numbers it faces. True when it meets the other search.
template <bool kForward> bool StepOne(const stStep& s, int32_t k)
{
    const int32_t lo = s.nb[k], hi = s.nb[k + 1];
    s.cur[k] = kForward ? (lo >= hi ? lo + 1 : hi) : (lo < hi ? lo : hi - 1);
    FollowSnake<kForward>(s, k);
    const int32_t x = s.cur[k];
    return k >= s.tLo && k <= s.tHi && (kForward ? s.other[k] <= x : x <= s.other[k]);
}

// The class numbers of the lanes set in `in` (0 elsewhere), by eight plain loads. The
// gather instruction is microcoded on one vendor's processors and slowed by a microcode
// mitigation on the other's; on this search it took most of a step.
__attribute__((target("avx2"))) inline __m256i ReadLanes(const int32_t* X, __m256i index, __m256i in)
{
    alignas(32) int32_t at[8];
    // A lane outside the box reads entry 0, which the kept block always has.
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(index, in));
    alignas(32) int32_t read[8];
    for (int i = 0; i < 8; ++i)
        read[i] = X[at[i]];
    return _mm256_and_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(read)), in);
}

// Eight diagonals at a time, as the sixteen-lane step below, with plain loads and stores
// (masked ones and gathers are slow on some processors that have these instructions); the entries
// left below the last eight are stepped one by one.
//
// With m the lanes whose new point comes from the neighbour above (hi > lo), both ways
// read the same: forward x := m ? hi : lo + 1, backward x := m ? lo : hi - 1, and the
// line read is Y's where m is set, X's elsewhere. The index of Y's line is x - (d - yOff)
// forward and x - (d - yOff) - 1 backward, the test y < ly (y > ly) is x < ly + d
// (x > ly + d): both vectors step with d.
// The snakes of the lanes set in `lanes` (entries k0 + lane), followed one by one: they are
// rare on the files where the vector steps pay, so the step's loop keeps its registers.
template <bool kForward> __attribute__((noinline, cold)) void FollowSnakes(const stStep& s, int32_t k0, unsigned lanes)
{
    for (; lanes; lanes &= lanes - 1)
        FollowSnake<kForward>(s, k0 + __builtin_ctz(lanes));
}

// The race detector watches each whole-vector load and store as a range, a hundred times the
// cost of the step: these read and write only the search's own arrays, on its one thread,
// so they are left out of its watch (the plain step beside them stays watched).
template <bool kForward> __attribute__((target("avx2"), no_sanitize_thread)) int32_t StepAvx2(const stStep& s)
{
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i eight = _mm256_set1_epi32(8);
    const __m256i sixteen = _mm256_set1_epi32(16);
    const __m256i lx = _mm256_set1_epi32(s.lx);
    const __m256i tBelow = _mm256_set1_epi32(s.tLo - 1), tAbove = _mm256_set1_epi32(s.tHi + 1);
    // Locals: the stores through the entry pointers could otherwise alias the record.
    const bool anyMeeting = s.tLo <= s.tHi;
    const int32_t kLo = s.kLo, tLo = s.tLo, tHi = s.tHi;
    const int32_t* const X = s.X;
    int32_t* const cur = s.cur;
    int32_t* const curX = s.curX;
    int32_t* const curY = s.curY;
    const int32_t* const nb = s.nb;
    const int32_t* const nbX = s.nbX;
    const int32_t* const nbY = s.nbY;
    const int32_t* const other = s.other;
    int32_t top = s.kHi;
    // Lanes k0 .. k0 + 7: the entries, and d - yOff (+ 1 backward) and ly + d of their diagonals.
    __m256i k = _mm256_add_epi32(_mm256_set1_epi32(top - 7), lane);
    const __m256i d = _mm256_add_epi32(_mm256_add_epi32(k, k), _mm256_set1_epi32(s.dBase));
    __m256i yShift = _mm256_sub_epi32(d, _mm256_set1_epi32(kForward ? s.yOff : s.yOff - 1));
    __m256i lyd = _mm256_add_epi32(d, _mm256_set1_epi32(s.ly));
    for (; top - 7 >= kLo; top -= 8) {
        const int32_t k0 = top - 7;
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nb + k0));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nb + k0 + 1));
        const __m256i m = _mm256_cmpgt_epi32(hi, lo);
        __m256i x, known, index, in;
        if (kForward) {
            x = _mm256_blendv_epi8(_mm256_add_epi32(lo, one), hi, m);
            known = _mm256_blendv_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(nbY + k0)),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nbX + k0 + 1)), m);
            index = _mm256_sub_epi32(x, _mm256_and_si256(m, yShift));
            in = _mm256_and_si256(_mm256_cmpgt_epi32(lx, x), _mm256_cmpgt_epi32(lyd, x));
        } else {
            x = _mm256_blendv_epi8(_mm256_sub_epi32(hi, one), lo, m);
            known = _mm256_blendv_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(nbY + k0 + 1)),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nbX + k0)), m);
            index = _mm256_sub_epi32(x, _mm256_blendv_epi8(one, yShift, m));
            in = _mm256_and_si256(_mm256_cmpgt_epi32(x, lx), _mm256_cmpgt_epi32(x, lyd));
        }
        const __m256i read = ReadLanes(X, index, in);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cur + k0), x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(curX + k0), _mm256_blendv_epi8(read, known, m));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(curY + k0), _mm256_blendv_epi8(known, read, m));
        const unsigned snakes = static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(in, _mm256_cmpeq_epi32(read, known)))));
        if (__builtin_expect(snakes != 0, 0)) {
            FollowSnakes<kForward>(s, k0, snakes);
            x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur + k0));
        }
        // Only blocks that reach into the entries where the searches can meet are tested,
        // and only those partly inside need the lanes' range.
        if (anyMeeting && k0 <= tHi && top >= tLo) {
            const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(other + k0));
            // Forward meets where other <= x, backward where x <= other.
            const __m256i apart = kForward ? _mm256_cmpgt_epi32(o, x) : _mm256_cmpgt_epi32(x, o);
            unsigned meet = ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(apart))) & 0xFFu;
            if (meet && (k0 < tLo || top > tHi)) {
                const __m256i inRange = _mm256_and_si256(_mm256_cmpgt_epi32(k, tBelow), _mm256_cmpgt_epi32(tAbove, k));
                meet &= static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(inRange)));
            }
            if (meet)
                return k0 + 31 - __builtin_clz(meet);
        }
        k = _mm256_sub_epi32(k, eight);
        yShift = _mm256_sub_epi32(yShift, sixteen);
        lyd = _mm256_sub_epi32(lyd, sixteen);
    }
    for (; top >= kLo; --top)
        if (StepOne<kForward>(s, top))
            return top;
    return kNoMeeting;
}

// Sixteen diagonals at a time, the last ones under a mask. A new point moves one line on
// from its neighbour's end point on one side only: it faces the neighbour's class number on
// that side (kept in curX and curY) and reads only the other one, by one gather from the
// block that holds both files' classes.
template <bool kForward> __attribute__((target("avx512f"), no_sanitize_thread)) int32_t StepAvx512(const stStep& s)
{
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i lx = _mm512_set1_epi32(s.lx), ly = _mm512_set1_epi32(s.ly);
    const __m512i tLo = _mm512_set1_epi32(s.tLo), tHi = _mm512_set1_epi32(s.tHi);
    const __m512i dBase = _mm512_set1_epi32(s.dBase);
    const __m512i yOff = _mm512_set1_epi32(s.yOff);
    const bool anyMeeting = s.tLo <= s.tHi;
    int32_t* const cur = s.cur;
    int32_t* const curX = s.curX;
    int32_t* const curY = s.curY;
    const int32_t* const nb = s.nb;
    const int32_t* const nbX = s.nbX;
    const int32_t* const nbY = s.nbY;
    const int32_t* const X = s.X;
    for (int32_t top = s.kHi; top >= s.kLo; top -= 16) {
        const int32_t k0 = std::max(top - 15, s.kLo);
        const __mmask16 live = static_cast<__mmask16>(0xFFFFu >> (15 - (top - k0)));
        const __m512i lo = _mm512_maskz_loadu_epi32(live, nb + k0);
        const __m512i hi = _mm512_maskz_loadu_epi32(live, nb + k0 + 1);
        const __m512i k = _mm512_add_epi32(_mm512_set1_epi32(k0), lane);
        const __m512i d = _mm512_add_epi32(_mm512_add_epi32(k, k), dBase);
        // x, y: the new point; xi, yi: the entries of X and Y it faces; readX: the lanes
        // that read X (the others read Y).
        __m512i x, y, xi, yi, loFaced, hiFaced;
        __mmask16 in, fromLo, readX;
        if (kForward) {
            fromLo = _mm512_mask_cmpge_epi32_mask(live, lo, hi);
            x = _mm512_mask_blend_epi32(fromLo, hi, _mm512_add_epi32(lo, one));
            y = _mm512_sub_epi32(x, d);
            in = _mm512_mask_cmplt_epi32_mask(_mm512_mask_cmplt_epi32_mask(live, x, lx), y, ly);
            loFaced = _mm512_maskz_loadu_epi32(live, nbY + k0);
            hiFaced = _mm512_maskz_loadu_epi32(live, nbX + k0 + 1);
            xi = x;
            yi = y;
            readX = fromLo;
        } else {
            fromLo = _mm512_mask_cmplt_epi32_mask(live, lo, hi);
            x = _mm512_mask_blend_epi32(fromLo, _mm512_sub_epi32(hi, one), lo);
            y = _mm512_sub_epi32(x, d);
            in = _mm512_mask_cmpgt_epi32_mask(_mm512_mask_cmpgt_epi32_mask(live, x, lx), y, ly);
            loFaced = _mm512_maskz_loadu_epi32(live, nbX + k0);
            hiFaced = _mm512_maskz_loadu_epi32(live, nbY + k0 + 1);
            xi = _mm512_sub_epi32(x, one);
            yi = _mm512_sub_epi32(y, one);
            readX = static_cast<__mmask16>(live & ~fromLo);
        }
        const __m512i known = _mm512_mask_blend_epi32(fromLo, hiFaced, loFaced);
        const __m512i index = _mm512_mask_blend_epi32(readX, _mm512_add_epi32(yi, yOff), xi);
        const __m512i read = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), in, index, X, 4);
        _mm512_mask_storeu_epi32(cur + k0, live, x);
        // The point faces the class number read on one side and its neighbour's on the other.
        _mm512_mask_storeu_epi32(curX + k0, live, _mm512_mask_blend_epi32(readX, known, read));
        _mm512_mask_storeu_epi32(curY + k0, live, _mm512_mask_blend_epi32(readX, read, known));
        const __mmask16 snakes = _mm512_mask_cmpeq_epi32_mask(in, read, known);
        if (snakes) {
            for (unsigned m = snakes; m; m &= m - 1)
                FollowSnake<kForward>(s, k0 + __builtin_ctz(m));
            x = _mm512_maskz_loadu_epi32(live, cur + k0);
        }
        if (anyMeeting) {
            const __mmask16 inRange = _mm512_mask_cmple_epi32_mask(_mm512_mask_cmpge_epi32_mask(live, k, tLo), k, tHi);
            if (inRange) {
                const __m512i o = _mm512_maskz_loadu_epi32(inRange, s.other + k0);
                const __mmask16 meet = kForward ? _mm512_mask_cmple_epi32_mask(inRange, o, x)
                                                : _mm512_mask_cmple_epi32_mask(inRange, x, o);
                if (meet)
                    return k0 + 31 - __builtin_clz(static_cast<unsigned>(meet));
            }
        }
    }
    return kNoMeeting;
}

#endif

using StepFn = tdxDiffStep;


struct stSearchPath {
    StepFn forward;
    StepFn backward;
};

stSearchPath PathOf(tdxdiff::SearchKind kind)
{
    switch (kind) {
#ifdef TDX_DIFF_X86
    case tdxdiff::SearchKind::Avx512:
        return {StepAvx512<true>, StepAvx512<false>};
    case tdxdiff::SearchKind::Avx2:
        return {StepAvx2<true>, StepAvx2<false>};
#endif
    default:
        return {StepPlain<true>, StepPlain<false>};
    }
}

std::atomic<int> g_nForcedKind{-1};

} // namespace

namespace tdxdiff {

std::vector<SearchKind> SearchKinds()
{
    std::vector<SearchKind> kinds{SearchKind::Plain};
#ifdef TDX_DIFF_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        kinds.push_back(SearchKind::Avx2);
    if (__builtin_cpu_supports("avx512f"))
        kinds.push_back(SearchKind::Avx512);
#endif
    return kinds;
}

void ForceSearchKind(int kind) { g_nForcedKind.store(kind, std::memory_order_relaxed); }

SearchKind CurrentSearchKind()
{
    const std::vector<SearchKind> kinds = SearchKinds();
    const int forced = g_nForcedKind.load(std::memory_order_relaxed);
    for (SearchKind k : kinds)
        if (static_cast<int>(k) == forced)
            return k;
    return kinds.back();
}

const char* SearchKindName(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Avx512:
        return "avx512";
    case SearchKind::Avx2:
        return "avx2";
    default:
        return "plain";
    }
}

} // namespace tdxdiff

bool tdxDiffRun::AllocDiagonals(int32_t n0, int32_t n1)
{
    // Diagonals -(n1 + 1) to n0 + 1; diagonal d is entry (d + bias) / 2 of its parity's
    // vector, with an even bias so that the parity of d + bias is that of d.
    m_i32DiagBias = (n1 + 2) & ~1;
    const size_t perParity = (static_cast<size_t>(n0) + n1 + 4) / 2 + 2;
    m_diagonals = tdxdiff::AllocZeroed<int32_t>(12 * perParity);
    if (!m_diagonals)
        return false;
    for (int p = 0; p < 2; ++p) {
        int32_t* const base = m_diagonals.get() + 6 * p * perParity;
        m_stForward.m_apX[p] = base;
        m_stForward.m_apFacedX[p] = base + perParity;
        m_stForward.m_apFacedY[p] = base + 2 * perParity;
        m_stBackward.m_apX[p] = base + 3 * perParity;
        m_stBackward.m_apFacedX[p] = base + 4 * perParity;
        m_stBackward.m_apFacedY[p] = base + 5 * perParity;
    }
    const tdxdiff::SearchKind kind = tdxdiff::CurrentSearchKind();
    const stSearchPath path = PathOf(kind);
    m_pForwardStep = path.forward;
    m_pBackwardStep = path.backward;
    return true;
}

void tdxDiffRun::FreeDiagonals()
{
    m_diagonals.reset();
    m_stForward = m_stBackward = stDiffSearch{};
}

int32_t tdxDiffRun::FindMiddleSnake(int32_t xs, int32_t xe, int32_t ys, int32_t ye, bool bMinimal,
                                    stDiffPartition& part)
{
    const int32_t* const X = m_pi32X;
    const int32_t* const Y = m_pi32Y;
    const int32_t bias = m_i32DiagBias;
    const stDiffSearch& fs = m_stForward;
    const stDiffSearch& bs = m_stBackward;
    // Entry of diagonal d in the vector of its parity.
    auto at = [bias](int32_t* const v[2], int32_t d) -> int32_t& { return v[(d + bias) & 1][(d + bias) >> 1]; };
    auto fd = [&](int32_t d) -> int32_t& { return at(fs.m_apX, d); };
    auto bd = [&](int32_t d) -> int32_t& { return at(bs.m_apX, d); };
    const StepFn forwardStep = m_pForwardStep;
    const StepFn backwardStep = m_pBackwardStep;

    const int32_t dmin = xs - ye, dmax = xe - ys;
    const int32_t fmid = xs - ys, bmid = xe - ye;
    int32_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    const bool odd = ((fmid - bmid) & 1) != 0;
    fd(fmid) = xs;
    bd(bmid) = xe;
    at(fs.m_apFacedX, fmid) = xs < xe ? X[xs] : 0;
    at(fs.m_apFacedY, fmid) = ys < ye ? Y[ys] : 0;
    at(bs.m_apFacedX, bmid) = xe > xs ? X[xe - 1] : 0;
    at(bs.m_apFacedY, bmid) = ye > ys ? Y[ye - 1] : 0;
    // A step over the diagonals lo..hi (all of one parity) of one search.
    auto step = [&](const stDiffSearch& mine, const stDiffSearch& theirs, int32_t lo, int32_t hi, bool meets,
                    int32_t tlo, int32_t thi, int32_t lx, int32_t ly) {
        const int p = (lo + bias) & 1;
        stStep s;
        s.cur = mine.m_apX[p];
        s.nb = mine.m_apX[1 - p] + (p - 1);
        s.other = theirs.m_apX[p];
        s.curX = mine.m_apFacedX[p];
        s.curY = mine.m_apFacedY[p];
        s.nbX = mine.m_apFacedX[1 - p] + (p - 1);
        s.nbY = mine.m_apFacedY[1 - p] + (p - 1);
        s.kLo = (lo + bias) >> 1;
        s.kHi = (hi + bias) >> 1;
        s.dBase = p - bias;
        s.tLo = meets ? std::max((tlo + bias) >> 1, s.kLo) : 1;
        s.tHi = meets ? std::min((thi + bias) >> 1, s.kHi) : 0;
        s.lx = lx;
        s.ly = ly;
        s.X = X;
        s.Y = Y;
        s.yOff = static_cast<int32_t>(Y - X);
        return s;
    };
    for (int32_t c = 1;; ++c) {
        if (fmin > dmin)
            fd(--fmin - 1) = -1;
        else
            ++fmin;
        if (fmax < dmax)
            fd(++fmax + 1) = -1;
        else
            --fmax;
        {
            const stStep s = step(fs, bs, fmin, fmax, odd, bmin, bmax, xe, ye);
            const int32_t k = forwardStep(s);
            if (k != kNoMeeting) {
                const int32_t x = s.cur[k];
                part = {x, x - (2 * k + s.dBase), true, true};
                return 2 * c - 1;
            }
        }
        if (bmin > dmin)
            bd(--bmin - 1) = INT_MAX;
        else
            ++bmin;
        if (bmax < dmax)
            bd(++bmax + 1) = INT_MAX;
        else
            --bmax;
        {
            const stStep s = step(bs, fs, bmin, bmax, !odd, fmin, fmax, xs, ys);
            const int32_t k = backwardStep(s);
            if (k != kNoMeeting) {
                const int32_t x = s.cur[k];
                part = {x, x - (2 * k + s.dBase), true, true};
                return 2 * c;
            }
        }
        if (bMinimal)
            continue;
        if (c >= m_i32CutOff) {
            int64_t fxybest = -1, fxbest = 0;
            for (int32_t d = fmax; d >= fmin; d -= 2) {
                int64_t x = std::min(fd(d), xe);
                int64_t y = x - d;
                if (ye < y) {
                    x = static_cast<int64_t>(ye) + d;
                    y = ye;
                }
                if (fxybest < x + y) {
                    fxybest = x + y;
                    fxbest = x;
                }
            }
            int64_t bxybest = INT_MAX, bxbest = 0;
            for (int32_t d = bmax; d >= bmin; d -= 2) {
                int64_t x = std::max(xs, bd(d));
                int64_t y = x - d;
                if (y < ys) {
                    x = static_cast<int64_t>(ys) + d;
                    y = ys;
                }
                if (x + y < bxybest) {
                    bxybest = x + y;
                    bxbest = x;
                }
            }
            if ((static_cast<int64_t>(xe) + ye) - bxybest < fxybest - (static_cast<int64_t>(xs) + ys)) {
                part = {static_cast<int32_t>(fxbest), static_cast<int32_t>(fxybest - fxbest), true, false};
            } else {
                part = {static_cast<int32_t>(bxbest), static_cast<int32_t>(bxybest - bxbest), false, true};
            }
            return 2 * c - 1;
        }
    }
}

// Iterative, so that the depth of the split never depends on the thread's stack.
bool tdxDiffRun::CompareSeq(int32_t xs, int32_t xe, int32_t ys, int32_t ye, bool bMinimal, tdxProgress& progress)
{
    struct Range {
        int32_t xs, xe, ys, ye;
        bool minimal;
    };
    std::vector<Range> pending;
    try {
        pending.reserve(64);
    } catch (const std::bad_alloc&) {
        return false;
    }
    pending.push_back({xs, xe, ys, ye, bMinimal});
    const int32_t* const X = m_pi32X;
    const int32_t* const Y = m_pi32Y;
    bool whole = true; // the first range: the whole files, up to a common tail
    while (!pending.empty()) {
        Range r = pending.back();
        pending.pop_back();
        if (!Continue(progress))
            return false;
        while (r.xs < r.xe && r.ys < r.ye && X[r.xs] == Y[r.ys]) {
            ++r.xs;
            ++r.ys;
        }
        // Over every line, the slide would go on into the common tail when one side has run
        // out and the other's next line equals the tail's first: the run is made again.
        // Unless that is one line, the last its file compares, beside a changed last line
        // of the other file (one changed line amid equal ones): wherever the search would
        // put it among the equal lines, the shifting brings it back beside that change, and
        // the shifting itself tells when it would not.
        if (whole && m_u32TailFirstClass && (r.xs < r.xe) != (r.ys < r.ye) &&
            static_cast<uint32_t>(r.xs < r.xe ? X[r.xs] : Y[r.ys]) == m_u32TailFirstClass) {
            const bool xLeft = r.xs < r.xe;
            const stDiffFile& running = xLeft ? m_stFile0 : m_stFile1;
            const stDiffFile& other = xLeft ? m_stFile1 : m_stFile0;
            const int32_t first = xLeft ? r.xs : r.ys;
            const bool single = (xLeft ? r.xe - r.xs : r.ye - r.ys) == 1 &&
                                running.m_keptIndex[first] == running.m_i32Hashed - 1;
            const bool besideChange = other.m_i32Hashed > 0 && other.m_pu8Changed[other.m_i32Hashed - 1] != 0;
            if (!single || !besideChange) {
                m_bTailDiverged = true;
                return false;
            }
        }
        whole = false;
        while (r.xe > r.xs && r.ye > r.ys && X[r.xe - 1] == Y[r.ye - 1]) {
            --r.xe;
            --r.ye;
        }
        if (r.xs == r.xe) {
            for (int32_t k = r.ys; k < r.ye; ++k)
                m_stFile1.m_pu8Changed[m_stFile1.m_keptIndex[k]] = 1;
        } else if (r.ys == r.ye) {
            for (int32_t k = r.xs; k < r.xe; ++k)
                m_stFile0.m_pu8Changed[m_stFile0.m_keptIndex[k]] = 1;
        } else {
            stDiffPartition part{};
            FindMiddleSnake(r.xs, r.xe, r.ys, r.ye, r.minimal, part);
            try {
                // The lower half is done first.
                pending.push_back({part.m_i32X, r.xe, part.m_i32Y, r.ye, part.m_bUpperMinimal});
                pending.push_back({r.xs, part.m_i32X, r.ys, part.m_i32Y, part.m_bLowerMinimal});
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
    }
    return true;
}
