/*
 * Decides whether memory or disk space suffices for a piece of work. The system's figures are read
 * afresh on each query, while the admission tests and the compare estimate work purely on the
 * numbers passed in. The estimate takes its table size from HashTableBytes.
 */
#include "app/tdxMemory.h"

#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/longlong.h>

#include <algorithm>

namespace tdxapp {

void GetMemoryInfo(std::uint64_t& total, std::uint64_t& free, std::uint64_t& swapTotal,
                   std::uint64_t& swapFree)
{
    stMemoryInfo info;
    if (!tdxReadMemoryInfo(stMemorySources(), info))
        return;
    total = info.m_nTotal;
    free = info.m_nFree;
    swapTotal = info.m_nSwapTotal;
    swapFree = info.m_nSwapFree;
}

std::uint64_t GetFreeMemory()
{
    stMemoryInfo info;
    if (!tdxReadMemoryInfo(stMemorySources(), info))
        return kDefaultFreeMemory;
    return info.m_nFree;
}

bool AdmitMemoryNeed(const stMemoryInfo& info, std::int64_t need, std::uint64_t* surplus)
{
    return tdxAdmitMemory(info, static_cast<std::uint64_t>(need < 0 ? kDefaultMemoryNeed : need), surplus);
}

// `surplus` is written only when a successful query passes the test. With 200000000 bytes free it
// receives 92625818; a failed query admits the work and leaves it alone.
bool AdmitDiskReserve(bool queried, std::int64_t freeBytes, std::uint64_t* surplus)
{
    if (!queried)
        return true;
    if (freeBytes < 0 || static_cast<std::uint64_t>(freeBytes) < kDiskReserve)
        return false;
    if (surplus)
        *surplus = static_cast<std::uint64_t>(freeBytes) - kDiskReserve;
    return true;
}

bool CheckFreeResources(bool disk, int /*ignored*/, std::int64_t need, std::uint64_t* surplus)
{
    // The disk branch does not look at `need`: only the fixed reserve counts there.
    if (disk) {
        wxLongLong total, free;
        const bool queried = wxGetDiskSpace(L"/", &total, &free);
        return AdmitDiskReserve(queried, queried ? free.GetValue() : 0, surplus);
    }
    stMemoryInfo info; // zero when unreadable: every positive need is refused
    tdxReadMemoryInfo(stMemorySources(), info);
    return AdmitMemoryNeed(info, need, surplus);
}

std::int64_t HashTableBytes(std::int64_t lines)
{
    // Largest prime below 2^k for k = 10 to 31; the line differ sizes its table the same way.
    static constexpr std::int64_t primes[] = {
        1021,     2039,     4093,      8191,      16381,     32749,      65521,      131071,
        262139,   524287,   1048573,   2097143,   4194301,   8388593,    16777213,   33554393,
        67108859, 134217689, 268435399, 536870909, 1073741789, 2147483647};
    // The table has 4 bytes per slot and aims at about three lines a slot. 6000 lines give 2000,
    // the next listed prime is 2039, and the result is 8156 bytes. Up to 1529 lines the minimum of
    // 2036 applies.
    const std::int64_t third = lines / 3;
    if (third < 510)
        return 2036;
    for (std::int64_t p : primes)
        if (p >= third)
            return 4 * p;
    return 4 * lines;
}

// Two needs are compared with the free memory: `full` for everything at once and `minimal` for the
// least that works. 1000 and 2000 lines in files of 40000 and 80000 bytes, with 600000 bytes free
// and no reload, first give 438000 and 163084, which fits. The line model raises them to 630000
// and 217084, so the compare is too big but memory is not short.
stCompareEstimate EstimateCompareMemory(const stCompareEstimateInput& in)
{
    const bool use1 = in.m_bFile[0] && in.m_bHasFile[0];
    const bool use2 = in.m_bFile[1] && in.m_bHasFile[1];
    const std::int64_t L1 = use1 ? in.m_nLines1 : 0;
    std::int64_t L2 = 0, W = L1, S = L1, Lmax = L1;
    std::int64_t size = use1 ? static_cast<std::int64_t>(in.m_nSize1) : 0;
    if (use2) {
        L2 = in.m_nLines2;
        W = L1 + 2 * L2;
        S = L1 + L2;
        size += static_cast<std::int64_t>(in.m_nSize2);
        if (in.m_bReload)
            size += static_cast<std::int64_t>(in.m_nSize2);
        Lmax = std::max(L1, L2);
    }

    std::int64_t base = size + 32 * W;
    if (in.m_bReload)
        base += size;

    // P1 goes into the full need and P2 into the minimal one. Each is the peak over steps and
    // pairs, hence max and not a sum.
    std::int64_t P1 = 0, P2 = 0;
    if (in.m_bFile[0] && in.m_bFile[1]) {
        const std::int64_t H = HashTableBytes(S);
        P1 = std::max(21 * S + H, 16 * Lmax + 22 * S);
        P2 = std::max(33 * S + H, 16 * Lmax + 22 * S);
    }
    if (in.m_bFile[2] && in.m_bFile[1]) {
        const std::int64_t H3 = HashTableBytes(L2);
        P1 = std::max(P1, std::max(38 * L2, 21 * L2 + H3));
        P2 = std::max(P2, std::max(38 * L2, 33 * L2 + H3));
    }

    // Clamped before the cast, since a larger unsigned value would turn negative and look like no
    // memory at all.
    const auto mem = static_cast<std::int64_t>(std::min<std::uint64_t>(in.m_nFreeMemory, INT64_MAX));
    const std::int64_t reserve = mem / 10;
    std::int64_t full = base + reserve + P1;
    std::int64_t minimal = reserve + P2;

    stCompareEstimate out;
    // A reload is settled by this first test. Otherwise the verdict is provisional, and the line
    // models added below can still turn "too big" into "short".
    if (mem < full && minimal < mem) {
        out.m_bTooBig = true;
        if (in.m_bReload)
            return out;
    } else if (mem < minimal) {
        out.m_bTooBig = true;
        out.m_bMemoryShort = true;
        return out;
    } else if (in.m_bReload) {
        return out;
    }

    // The line model of each pair.
    if (in.m_bFile[0] && in.m_bFile[1] && in.m_bHasFile[0] && in.m_bHasFile[1]) {
        full += 64 * S;
        minimal += 18 * S;
    }
    if (in.m_bFile[2] && in.m_bFile[1] && in.m_bHasFile[1] && in.m_bHasFile[2]) {
        full += 64 * L2;
        minimal += 18 * L2;
    }
    if (mem < full && minimal < mem) {
        out.m_bTooBig = true;
        out.m_bMemoryShort = false;
    } else if (mem < minimal) {
        out.m_bTooBig = true;
        out.m_bMemoryShort = true;
    } else {
        out.m_bMemoryShort = false;
    }
    return out;
}

} // namespace tdxapp
