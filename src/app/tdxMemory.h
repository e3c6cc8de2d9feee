#pragma once
// Free-memory figures of the machine and the admission tests that keep a compare from
// running out of memory.
#include "engine/support/tdxMemInfo.h"

#include <cstdint>
#include <string>

namespace tdxapp {

// The figures and their reader are the engine's.
using ::stMemoryInfo;
using ::stMemorySources;
inline bool ReadMemoryInfo(const stMemorySources& sources, stMemoryInfo& info)
{
    return tdxReadMemoryInfo(sources, info);
}

inline constexpr std::uint64_t kDefaultFreeMemory = 0x1000000; // when meminfo is unreadable
inline constexpr std::uint64_t kDiskReserve = 0x6666666;       // kept free on "/"
inline constexpr std::int64_t kDefaultMemoryNeed = 0x6400000;  // for a negative need

// The same from the system; the outs are left as they were when nothing can be read.
void GetMemoryInfo(std::uint64_t& total, std::uint64_t& free, std::uint64_t& swapTotal,
                   std::uint64_t& swapFree);
// Free memory in bytes, kDefaultFreeMemory when it cannot be read.
std::uint64_t GetFreeMemory();

// Memory admission: a tenth of the total is kept back; true when `need` (negative: the
// default need) fits into the free memory, with what remains in `surplus`.
bool AdmitMemoryNeed(const stMemoryInfo& info, std::int64_t need, std::uint64_t* surplus);
// Disk admission for "/": true when the space query failed or kDiskReserve stays free.
bool AdmitDiskReserve(bool queried, std::int64_t freeBytes, std::uint64_t* surplus);

// Asks the system: the disk test with `disk`, else the memory test.
bool CheckFreeResources(bool disk, int ignored, std::int64_t need, std::uint64_t* surplus = nullptr);

// Bytes of the line differ's hash table for `lines` lines.
std::int64_t HashTableBytes(std::int64_t lines);

// What a compare knows before it starts, for the memory estimate.
struct stCompareEstimateInput {
    bool m_bReload = false;
    bool m_bFile[3] = {false, false, false};    // session's file words 1-3
    bool m_bHasFile[3] = {false, false, false}; // engine file objects present
    std::int64_t m_nLines1 = 0;
    std::int64_t m_nLines2 = 0;
    std::uint64_t m_nSize1 = 0;
    std::uint64_t m_nSize2 = 0;
    std::uint64_t m_nFreeMemory = 0;
};

struct stCompareEstimate {
    bool m_bTooBig = false;     // the compare does not fit
    bool m_bMemoryShort = false; // even the minimal need exceeds the free memory
};

// Estimates in 64 bits whether a compare of that size fits into the free memory.
stCompareEstimate EstimateCompareMemory(const stCompareEstimateInput& in);

} // namespace tdxapp
