#pragma once
// Memory figures of the machine as this process may use them: /proc/meminfo, capped by the
// memory limit of the process's control group (a process in a container otherwise sees the
// host's figures).
#include <cstdint>
#include <string>

// Byte counts; all zero until read.
struct stMemoryInfo {
    uint64_t m_nTotal = 0;
    uint64_t m_nFree = 0; // MemFree + Buffers + Cached
    uint64_t m_nSwapTotal = 0;
    uint64_t m_nSwapFree = 0;
};

// Where the figures come from; tests point these at fixtures.
struct stMemorySources {
    std::string m_strMeminfo = "/proc/meminfo";
    std::string m_strSelfCgroup = "/proc/self/cgroup";
    std::string m_strCgroupRoot = "/sys/fs/cgroup";
};

// Reads the figures; false (and `info` untouched) when the meminfo file cannot be opened.
// A memory limit of the control group (v1 or v2, ours or a parent's) caps the total and the
// free figure; page cache the group may reclaim counts as free.
bool tdxReadMemoryInfo(const stMemorySources& sources, stMemoryInfo& info);

// The system's figures: free and total in bytes. False when they cannot be read (free is
// then 16 MiB and total 0).
bool tdxReadMemInfo(uint64_t* pFree, uint64_t* pTotal);

// A tenth of the total is kept back: true when need fits into the free memory beside it,
// with what remains in surplus (untouched on false).
bool tdxAdmitMemory(const stMemoryInfo& info, uint64_t nNeed, uint64_t* pSurplus);
