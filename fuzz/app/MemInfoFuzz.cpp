// Free-memory figures come from /proc/meminfo and the process's control group, files that
// a container can fill with anything: any content reads without fault, every figure is the
// file's in bytes (saturating rather than wrapping), and a control group only lowers them.
#include "FuzzSupport.h"

#include "app/tdxMemory.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>

using namespace tdxapp;
using tdxfuzz::Check;
namespace fs = std::filesystem;

namespace {

uint64_t Saturated(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The figure a meminfo line gives for `key`, in bytes, when it gives one.
std::optional<uint64_t> Figure(std::string_view line, std::string_view key)
{
    if (!line.starts_with(key))
        return std::nullopt;
    size_t i = key.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    uint64_t kib = 0;
    const auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), kib);
    if (ec != std::errc() || end == line.data() + i)
        return std::nullopt;
    return kib > UINT64_MAX / 1024 ? UINT64_MAX : kib * 1024;
}

struct stExpected {
    uint64_t m_nTotal = 0, m_nFree = 0, m_nSwapTotal = 0, m_nSwapFree = 0;
};

stExpected FromMeminfo(std::string_view text)
{
    stExpected e;
    uint64_t memFree = 0, buffers = 0, cached = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (auto v = Figure(line, "MemTotal:"))
            e.m_nTotal = *v;
        else if (auto v = Figure(line, "MemFree:"))
            memFree = *v;
        else if (auto v = Figure(line, "SwapTotal:"))
            e.m_nSwapTotal = *v;
        else if (auto v = Figure(line, "SwapFree:"))
            e.m_nSwapFree = *v;
        else if (auto v = Figure(line, "Buffers:"))
            buffers = *v;
        else if (auto v = Figure(line, "Cached:"))
            cached = *v;
    }
    e.m_nFree = Saturated(Saturated(memFree, buffers), cached);
    return e;
}

// A control-group file's number: its first word, all digits, within 64 bits.
std::optional<uint64_t> Number(std::string_view text)
{
    size_t b = 0;
    while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    size_t e = b;
    while (e < text.size() && !std::isspace(static_cast<unsigned char>(text[e])))
        ++e;
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    if (b == e || ec != std::errc() || end != text.data() + e)
        return std::nullopt;
    return v;
}

// The first "key value" line of a memory.stat file; 0 without one.
uint64_t StatValue(std::string_view text, std::string_view key)
{
    for (std::string_view rest = text; !rest.empty();) {
        const size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ') {
            size_t i = key.size();
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            uint64_t v = 0;
            const auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), v);
            if (ec == std::errc() && end != line.data() + i)
                return v;
        }
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::InstallAssertHandler();
    const fs::path& dir = tdxfuzz::Folder();
    fs::create_directories(dir / "cg" / "g");
    fs::create_directories(dir / "cg" / "memory" / "g");
    return 0;
}

// Pieces, split at NUL: meminfo, /proc/self/cgroup, then limit, usage and memory.stat of
// the root group and of the group "/g" (the same for the v1 and the v2 names).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    auto pieces = tdxfuzz::Pieces(tdxfuzz::Bytes(data, size), '\0');
    pieces.resize(8);
    const fs::path& dir = tdxfuzz::Folder();
    tdxfuzz::WriteFile(dir / "meminfo", pieces[0]);
    tdxfuzz::WriteFile(dir / "cgroup", pieces[1]);
    for (const fs::path& group : {dir / "cg", dir / "cg" / "g"}) {
        const size_t at = group.filename() == "g" ? 5 : 2;
        const fs::path v1 = group.filename() == "g" ? dir / "cg" / "memory" / "g" : dir / "cg" / "memory";
        tdxfuzz::WriteFile(group / "memory.max", pieces[at]);
        tdxfuzz::WriteFile(group / "memory.current", pieces[at + 1]);
        tdxfuzz::WriteFile(group / "memory.stat", pieces[at + 2]);
        tdxfuzz::WriteFile(v1 / "memory.limit_in_bytes", pieces[at]);
        tdxfuzz::WriteFile(v1 / "memory.usage_in_bytes", pieces[at + 1]);
        tdxfuzz::WriteFile(v1 / "memory.stat", pieces[at + 2]);
    }

    stMemorySources sources;
    sources.m_strMeminfo = (dir / "meminfo").string();
    sources.m_strSelfCgroup = (dir / "cgroup").string();
    sources.m_strCgroupRoot = (dir / "cg").string();
    stMemoryInfo info;
    Check(ReadMemoryInfo(sources, info), "a readable meminfo is read");

    const stExpected e = FromMeminfo(pieces[0]);
    Check(info.m_nSwapTotal == e.m_nSwapTotal && info.m_nSwapFree == e.m_nSwapFree, "swap figures");
    Check(info.m_nTotal <= e.m_nTotal && info.m_nFree <= e.m_nFree, "a control group only lowers");

    // Our group is the v2 root: its limit, less what it uses beyond reclaimable page cache.
    if (pieces[1] == "0::/" || pieces[1] == "0::/\n") {
        stExpected capped = e;
        if (const auto limit = Number(pieces[2])) {
            uint64_t used = Number(pieces[3]).value_or(0);
            used -= std::min(used, StatValue(pieces[4], "inactive_file"));
            capped.m_nTotal = std::min(capped.m_nTotal, *limit);
            capped.m_nFree = std::min(capped.m_nFree, *limit > used ? *limit - used : 0);
        }
        Check(info.m_nTotal == capped.m_nTotal && info.m_nFree == capped.m_nFree,
              "the root group's limit less its usage caps the figures");
    }

    stMemorySources plain = sources;
    plain.m_strSelfCgroup = (dir / "none").string();
    stMemoryInfo alone;
    Check(ReadMemoryInfo(plain, alone), "read without a control group");
    Check(alone.m_nTotal == e.m_nTotal && alone.m_nFree == e.m_nFree,
          "free is MemFree + Buffers + Cached, total MemTotal, in bytes");

    stMemoryInfo again;
    ReadMemoryInfo(sources, again);
    Check(again.m_nTotal == info.m_nTotal && again.m_nFree == info.m_nFree, "the same files, the same figures");

    // Admission never wraps: what is left is within the free figure.
    for (std::int64_t need : {std::int64_t(-1), std::int64_t(0), std::int64_t(0x400000), INT64_MAX}) {
        uint64_t surplus = UINT64_MAX;
        if (AdmitMemoryNeed(info, need, &surplus))
            Check(surplus <= info.m_nFree, "surplus within free memory");
    }
    stMemorySources missing = sources;
    missing.m_strMeminfo = (dir / "none").string();
    stMemoryInfo kept;
    kept.m_nFree = 5;
    Check(!ReadMemoryInfo(missing, kept) && kept.m_nFree == 5, "no meminfo: figures untouched");
    return 0;
}
