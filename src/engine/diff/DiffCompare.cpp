// Line differ, comparison: the kept lines of both files by the linear-space O(ND)
// middle-snake method (Myers 1986), with a cost cut-off on long searches.
#include "engine/diff/DiffStages.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

int32_t tdxDiffRun::FindMiddleSnake(int32_t xs, int32_t xe, int32_t ys, int32_t ye, bool bMinimal,
                               stDiffPartition& part)
{
    int32_t* const fd = m_pi32Fd;
    int32_t* const bd = m_pi32Bd;
    const int32_t* const X = m_pi32X;
    const int32_t* const Y = m_pi32Y;
    const int32_t dmin = xs - ye, dmax = xe - ys;
    const int32_t fmid = xs - ys, bmid = xe - ye;
    int32_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    const bool odd = ((fmid - bmid) & 1) != 0;
    fd[fmid] = xs;
    bd[bmid] = xe;
    for (int32_t c = 1;; ++c) {
        if (fmin > dmin)
            fd[--fmin - 1] = -1;
        else
            ++fmin;
        if (fmax < dmax)
            fd[++fmax + 1] = -1;
        else
            --fmax;
        for (int32_t d = fmax; d >= fmin; d -= 2) {
            const int32_t tlo = fd[d - 1], thi = fd[d + 1];
            int32_t x = tlo >= thi ? tlo + 1 : thi;
            int32_t y = x - d;
            while (x < xe && y < ye && X[x] == Y[y]) {
                ++x;
                ++y;
            }
            fd[d] = x;
            if (odd && bmin <= d && d <= bmax && bd[d] <= x) {
                part = {x, y, true, true};
                return 2 * c - 1;
            }
        }
        if (bmin > dmin)
            bd[--bmin - 1] = INT_MAX;
        else
            ++bmin;
        if (bmax < dmax)
            bd[++bmax + 1] = INT_MAX;
        else
            --bmax;
        for (int32_t d = bmax; d >= bmin; d -= 2) {
            const int32_t tlo = bd[d - 1], thi = bd[d + 1];
            int32_t x = tlo < thi ? tlo : thi - 1;
            int32_t y = x - d;
            while (x > xs && y > ys && X[x - 1] == Y[y - 1]) {
                --x;
                --y;
            }
            bd[d] = x;
            if (!odd && fmin <= d && d <= fmax && x <= fd[d]) {
                part = {x, y, true, true};
                return 2 * c;
            }
        }
        if (bMinimal)
            continue;
        if (c >= m_i32CutOff) {
            int64_t fxybest = -1, fxbest = 0;
            for (int32_t d = fmax; d >= fmin; d -= 2) {
                int64_t x = std::min(fd[d], xe);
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
                int64_t x = std::max(xs, bd[d]);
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
    while (!pending.empty()) {
        Range r = pending.back();
        pending.pop_back();
        if (!Continue(progress))
            return false;
        while (r.xs < r.xe && r.ys < r.ye && X[r.xs] == Y[r.ys]) {
            ++r.xs;
            ++r.ys;
        }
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
