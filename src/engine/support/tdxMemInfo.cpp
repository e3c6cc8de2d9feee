/*
 * Builds free and total memory from the meminfo text, then lowers both to what the process's
 * control groups allow. ReadCgroupLimit finds the group's directories and feeds each level to
 * ApplyLevel, which keeps the lowest limit and the lowest free figure. Unreadable limits count as
 * no limit, and sums and conversions saturate instead of wrapping. tdxAdmitMemory then works on
 * the finished figures alone.
 */
#include "engine/support/tdxMemInfo.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>

namespace {

// The number after `key` at the start of `line`, or nothing.
std::optional<uint64_t> ValueAfter(std::string_view line, std::string_view key)
{
    // The match is anchored at the line start, so "SwapCached:" is not taken for "Cached:".
    if (!line.starts_with(key))
        return std::nullopt;
    std::size_t i = key.size();
    // from_chars skips no blanks itself; text after the digits, such as " kB", is ignored.
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), value);
    if (ec != std::errc() || end == line.data() + i)
        return std::nullopt;
    return value;
}

uint64_t KiB(uint64_t kib)
{
    return kib > UINT64_MAX / 1024 ? UINT64_MAX : kib * 1024;
}

uint64_t SaturatedSum(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::optional<uint64_t> ReadNumberFile(const std::string& path)
{
    std::ifstream in(path);
    std::string text;
    if (!(in >> text))
        return std::nullopt;
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt; // "max" and anything else: no limit
    return value;
}

uint64_t ReadStatValue(const std::string& path, std::string_view key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The space after the key keeps a longer name with the same beginning from matching.
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ')
            if (auto v = ValueAfter(line, key))
                return *v;
    }
    return 0;
}

// Lowest free figure any limited control group on the way from ours to the root allows.
struct stCgroupLimit {
    // Starting at the maximum lets an unlimited process pass through the later minimums unchanged.
    uint64_t m_nLimit = UINT64_MAX;
    uint64_t m_nFree = UINT64_MAX;
};

void ApplyLevel(stCgroupLimit& out, std::optional<uint64_t> limit,
                std::optional<uint64_t> usage, uint64_t reclaimable)
{
    if (!limit)
        return;
    // Unknown usage counts as zero, so the whole limit is then free.
    uint64_t used = usage ? *usage : 0;
    used -= std::min(used, reclaimable); // page cache counts as free, as Cached does
    out.m_nLimit = std::min(out.m_nLimit, *limit);
    // With limit 1000, usage 900 and 300 reclaimable, used is 600 and free is 400. Limit and free
    // are lowered separately and may come from different levels.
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
        // A ".." would lead the path out of the base directory.
        if (path.find("..") != std::string::npos)
            continue;
        const bool v2 = controllers.empty();
        bool memory = false;
        // Names are compared whole, so "cpu,memory" matches by its second entry. The last step
        // sets s past the size, which ends the loop.
        for (std::size_t s = 0; !v2 && s <= controllers.size();) {
            std::size_t e = controllers.find(',', s);
            if (e == std::string::npos)
                e = controllers.size();
            memory = memory || controllers.compare(s, e - s, "memory") == 0;
            s = e + 1;
        }
        if (!v2 && !memory)
            continue;
        // For v1 the memory controller has its own tree below the root.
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
            // The root level is applied before the loop stops; "/a/b" is visited as "/a/b", "/a"
            // and "/".
            if (path.empty() || path == "/")
                break;
            const std::size_t slash = path.rfind('/');
            // A slash at position 0 means the parent is the root, where substr would give an empty
            // path.
            path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
        }
    }
    return result;
}

} // namespace

bool tdxReadMemoryInfo(const stMemorySources& sources, stMemoryInfo& info)
{
    std::ifstream in(sources.m_strMeminfo);
    if (!in)
        return false;
    // Figures gather in a local and are copied out at the end; a key missing from the file stays
    // zero.
    stMemoryInfo read;
    uint64_t memFree = 0, buffers = 0, cached = 0;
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
    read.m_nFree = SaturatedSum(SaturatedSum(memFree, buffers), cached);

    // A process in a container sees the host's figures above.
    const stCgroupLimit limit = ReadCgroupLimit(sources);
    // Only total and free are capped; the swap figures remain the machine's.
    if (limit.m_nLimit < read.m_nTotal)
        read.m_nTotal = limit.m_nLimit;
    read.m_nFree = std::min(read.m_nFree, limit.m_nFree);
    info = read;
    return true;
}

bool tdxReadMemInfo(uint64_t* pFree, uint64_t* pTotal)
{
    stMemoryInfo info;
    bool bOk = tdxReadMemoryInfo(stMemorySources(), info);
    if (pFree)
        *pFree = bOk ? info.m_nFree : 0x1000000;
    if (pTotal)
        *pTotal = bOk ? info.m_nTotal : 0;
    return bOk;
}

bool tdxAdmitMemory(const stMemoryInfo& info, uint64_t nNeed, uint64_t* pSurplus)
{
    // The reserve follows the total after capping, so a small group limit also means a small
    // reserve.
    const uint64_t nReserve = info.m_nTotal / 10;
    // The first test keeps the sum from wrapping. With total 1000 and free 500, a need of 400 fits
    // with surplus 0, and 401 is refused.
    if (nNeed > UINT64_MAX - nReserve || nReserve + nNeed > info.m_nFree)
        return false;
    if (pSurplus)
        *pSurplus = info.m_nFree - (nReserve + nNeed);
    return true;
}
