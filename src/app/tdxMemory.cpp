#include "app/tdxMemory.h"

#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/longlong.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace tdxapp {

namespace {

// The number after `key` at the start of `line`, or nothing.
std::optional<std::uint64_t> ValueAfter(std::string_view line, std::string_view key)
{
    if (!line.starts_with(key))
        return std::nullopt;
    std::size_t i = key.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), value);
    if (ec != std::errc() || end == line.data() + i)
        return std::nullopt;
    return value;
}

std::uint64_t KiB(std::uint64_t kib)
{
    return kib > UINT64_MAX / 1024 ? UINT64_MAX : kib * 1024;
}

std::optional<std::uint64_t> ReadNumberFile(const std::string& path)
{
    std::ifstream in(path);
    std::string text;
    if (!(in >> text))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt; // "max" and anything else: no limit
    return value;
}

std::uint64_t ReadStatValue(const std::string& path, std::string_view key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ')
            if (auto v = ValueAfter(line, key))
                return *v;
    }
    return 0;
}

// Lowest free figure any limited control group on the way from ours to the root allows.
struct stCgroupLimit {
    std::uint64_t m_nLimit = UINT64_MAX;
    std::uint64_t m_nFree = UINT64_MAX;
};

void ApplyLevel(stCgroupLimit& out, std::optional<std::uint64_t> limit,
                std::optional<std::uint64_t> usage, std::uint64_t reclaimable)
{
    if (!limit)
        return;
    std::uint64_t used = usage ? *usage : 0;
    used -= std::min(used, reclaimable); // page cache counts as free, as Cached does
    out.m_nLimit = std::min(out.m_nLimit, *limit);
    out.m_nFree = std::min(out.m_nFree, *limit > used ? *limit - used : 0);
}

stCgroupLimit ReadCgroupLimit(const stMemorySources& src)
{
    stCgroupLimit result;
    std::ifstream in(src.m_strSelfCgroup);
    std::string line;
    while (std::getline(in, line)) {
        // "id:controllers:path"; v2 has an empty controller list.
        const std::size_t a = line.find(':');
        const std::size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos)
            continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        std::string path = line.substr(b + 1);
        if (path.find("..") != std::string::npos)
            continue;
        const bool v2 = controllers.empty();
        bool memory = false;
        for (std::size_t s = 0; !v2 && s <= controllers.size();) {
            std::size_t e = controllers.find(',', s);
            if (e == std::string::npos)
                e = controllers.size();
            memory = memory || controllers.compare(s, e - s, "memory") == 0;
            s = e + 1;
        }
        if (!v2 && !memory)
            continue;
        const std::string base = v2 ? src.m_strCgroupRoot : src.m_strCgroupRoot + "/memory";
        // Walk from our group up to the root: a parent's limit binds too.
        while (true) {
            const std::string dir = base + (path == "/" ? "" : path);
            if (v2)
                ApplyLevel(result, ReadNumberFile(dir + "/memory.max"),
                           ReadNumberFile(dir + "/memory.current"),
                           ReadStatValue(dir + "/memory.stat", "inactive_file"));
            else
                ApplyLevel(result, ReadNumberFile(dir + "/memory.limit_in_bytes"),
                           ReadNumberFile(dir + "/memory.usage_in_bytes"),
                           ReadStatValue(dir + "/memory.stat", "total_inactive_file"));
            if (path.empty() || path == "/")
                break;
            const std::size_t slash = path.rfind('/');
            path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
        }
    }
    return result;
}

} // namespace

bool ReadMemoryInfo(const stMemorySources& sources, stMemoryInfo& info)
{
    std::ifstream in(sources.m_strMeminfo);
    if (!in)
        return false;
    stMemoryInfo read;
    std::uint64_t memFree = 0, buffers = 0, cached = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (auto v = ValueAfter(line, "MemTotal:"))
            read.m_nTotal = KiB(*v);
        else if (auto v = ValueAfter(line, "MemFree:"))
            memFree = KiB(*v);
        else if (auto v = ValueAfter(line, "SwapTotal:"))
            read.m_nSwapTotal = KiB(*v);
        else if (auto v = ValueAfter(line, "SwapFree:"))
            read.m_nSwapFree = KiB(*v);
        else if (auto v = ValueAfter(line, "Buffers:"))
            buffers = KiB(*v);
        else if (auto v = ValueAfter(line, "Cached:"))
            cached = KiB(*v);
    }
    read.m_nFree = memFree + buffers + cached;

    // A process in a container sees the host's figures above.
    const stCgroupLimit limit = ReadCgroupLimit(sources);
    if (limit.m_nLimit < read.m_nTotal)
        read.m_nTotal = limit.m_nLimit;
    read.m_nFree = std::min(read.m_nFree, limit.m_nFree);
    info = read;
    return true;
}

void GetMemoryInfo(std::uint64_t& total, std::uint64_t& free, std::uint64_t& swapTotal,
                   std::uint64_t& swapFree)
{
    stMemoryInfo info;
    if (!ReadMemoryInfo(stMemorySources(), info))
        return;
    total = info.m_nTotal;
    free = info.m_nFree;
    swapTotal = info.m_nSwapTotal;
    swapFree = info.m_nSwapFree;
}

std::uint64_t GetFreeMemory()
{
    stMemoryInfo info;
    if (!ReadMemoryInfo(stMemorySources(), info))
        return kDefaultFreeMemory;
    return info.m_nFree;
}

bool AdmitMemoryNeed(const stMemoryInfo& info, std::int64_t need, std::uint64_t* surplus)
{
    if (need < 0)
        need = kDefaultMemoryNeed;
    const std::uint64_t reserve = info.m_nTotal / 10;
    const std::uint64_t wanted = static_cast<std::uint64_t>(need);
    if (wanted > UINT64_MAX - reserve || reserve + wanted > info.m_nFree)
        return false;
    if (surplus)
        *surplus = info.m_nFree - (reserve + wanted);
    return true;
}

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
    if (disk) {
        wxLongLong total, free;
        const bool queried = wxGetDiskSpace(L"/", &total, &free);
        return AdmitDiskReserve(queried, queried ? free.GetValue() : 0, surplus);
    }
    stMemoryInfo info; // zero when unreadable: every positive need is refused
    ReadMemoryInfo(stMemorySources(), info);
    return AdmitMemoryNeed(info, need, surplus);
}

std::int64_t HashTableBytes(std::int64_t lines)
{
    // Largest prime below 2^k for k = 10 to 31; the line differ sizes its table the same way.
    static constexpr std::int64_t primes[] = {
        1021,     2039,     4093,      8191,      16381,     32749,      65521,      131071,
        262139,   524287,   1048573,   2097143,   4194301,   8388593,    16777213,   33554393,
        67108859, 134217689, 268435399, 536870909, 1073741789, 2147483647};
    const std::int64_t third = lines / 3;
    if (third < 510)
        return 2036;
    for (std::int64_t p : primes)
        if (p >= third)
            return 4 * p;
    return 4 * lines;
}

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

    const auto mem = static_cast<std::int64_t>(std::min<std::uint64_t>(in.m_nFreeMemory, INT64_MAX));
    const std::int64_t reserve = mem / 10;
    std::int64_t full = base + reserve + P1;
    std::int64_t minimal = reserve + P2;

    stCompareEstimate out;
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
