#include "app/tdxAppEngineServices.h"
#include "app/tdxMemory.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tdxapp;

namespace {

constexpr std::uint64_t KiB = 1024;

stMemorySources Fixture(const std::string& meminfo, const std::string& cgroupFile = "/nonexistent",
                        const std::string& root = "/nonexistent")
{
    stMemorySources s;
    s.m_strMeminfo = meminfo;
    s.m_strSelfCgroup = cgroupFile;
    s.m_strCgroupRoot = root;
    return s;
}

} // namespace

TEST(MemoryInfo, ReadsMeminfoIn64Bits)
{
    stMemoryInfo info;
    ASSERT_TRUE(ReadMemoryInfo(Fixture(TDX_TEST_DATA "/app/meminfo-big"), info));
    EXPECT_EQ(16318808 * KiB, info.m_nTotal);
    // MemFree + Buffers + Cached; SwapCached and MemAvailable are other keys.
    EXPECT_EQ((5000000 + 204800 + 4294967) * KiB, info.m_nFree);
    EXPECT_EQ(2097148 * KiB, info.m_nSwapTotal);
    EXPECT_EQ(1048576 * KiB, info.m_nSwapFree);
}

TEST(MemoryInfo, HugeValuesSaturateInsteadOfWrapping)
{
    tdxtest::TempDir dir;
    // Each value overflows when taken times 1024; their sum must not wrap to a small figure.
    dir.write("meminfo", "MemTotal: 18014398509481984 kB\nMemFree: 18014398509481984 kB\n"
                         "Buffers: 18014398509481984 kB\nCached: 18014398509481984 kB\n");
    stMemoryInfo info;
    ASSERT_TRUE(ReadMemoryInfo(Fixture(dir.file("meminfo")), info));
    EXPECT_EQ(UINT64_MAX, info.m_nTotal);
    EXPECT_EQ(UINT64_MAX, info.m_nFree);
    // Three values each just below the limit: their sum saturates too.
    dir.write("meminfo", "MemFree: 9007199254740991 kB\nBuffers: 9007199254740991 kB\n"
                         "Cached: 9007199254740991 kB\n");
    ASSERT_TRUE(ReadMemoryInfo(Fixture(dir.file("meminfo")), info));
    EXPECT_EQ(UINT64_MAX, info.m_nFree);
}

TEST(MemoryInfo, UnreadableFileLeavesFigures)
{
    stMemoryInfo info;
    info.m_nFree = 42;
    EXPECT_FALSE(ReadMemoryInfo(Fixture("/nonexistent/meminfo"), info));
    EXPECT_EQ(42u, info.m_nFree);
    EXPECT_GT(GetFreeMemory(), 0u); // the machine's own figure, or the 16 MiB default
}

TEST(MemoryInfo, ControlGroupLimitCapsTheFigures)
{
    tdxtest::TempDir dir;
    namespace fs = std::filesystem;
    // v2: our group /app inside /box; the parent's tighter limit binds.
    fs::create_directories(dir.file("cg/box/app"));
    dir.write("self-v2", "0::/box/app\n");
    dir.write("cg/box/memory.max", "1073741824\n");       // 1 GiB
    dir.write("cg/box/memory.current", "536870912\n");    // 512 MiB used
    dir.write("cg/box/memory.stat", "anon 1\ninactive_file 268435456\n");
    dir.write("cg/box/app/memory.max", "max\n");
    dir.write("cg/box/app/memory.current", "100\n");

    stMemoryInfo info;
    ASSERT_TRUE(ReadMemoryInfo(Fixture(TDX_TEST_DATA "/app/meminfo-big", dir.file("self-v2"),
                                       dir.file("cg")),
                               info));
    EXPECT_EQ(1073741824u, info.m_nTotal);
    EXPECT_EQ(1073741824u - (536870912u - 268435456u), info.m_nFree);

    // v1: the memory controller's hierarchy; a limit above the host's figures changes nothing.
    fs::create_directories(dir.file("cg1/memory/job"));
    dir.write("self-v1", "5:cpu,cpuacct:/job\n4:memory:/job\n");
    dir.write("cg1/memory/job/memory.limit_in_bytes", "9223372036854771712\n");
    dir.write("cg1/memory/job/memory.usage_in_bytes", "1000\n");
    ASSERT_TRUE(ReadMemoryInfo(Fixture(TDX_TEST_DATA "/app/meminfo-big", dir.file("self-v1"),
                                       dir.file("cg1")),
                               info));
    EXPECT_EQ(16318808 * KiB, info.m_nTotal);
    EXPECT_EQ((5000000 + 204800 + 4294967) * KiB, info.m_nFree);

    // Usage above the limit leaves nothing free rather than wrapping around.
    dir.write("cg1/memory/job/memory.limit_in_bytes", "4096\n");
    dir.write("cg1/memory/job/memory.usage_in_bytes", "8192\n");
    ASSERT_TRUE(ReadMemoryInfo(Fixture(TDX_TEST_DATA "/app/meminfo-big", dir.file("self-v1"),
                                       dir.file("cg1")),
                               info));
    EXPECT_EQ(4096u, info.m_nTotal);
    EXPECT_EQ(0u, info.m_nFree);
}

TEST(MemoryAdmission, TenthOfTotalIsKeptBack)
{
    stMemoryInfo info;
    info.m_nTotal = 1000000000;
    info.m_nFree = 500000000;
    std::uint64_t surplus = 1;
    // Exactly the free memory: granted with nothing left.
    EXPECT_TRUE(AdmitMemoryNeed(info, 400000000, &surplus));
    EXPECT_EQ(0u, surplus);
    surplus = 7;
    EXPECT_FALSE(AdmitMemoryNeed(info, 400000001, &surplus));
    EXPECT_EQ(7u, surplus);
    // A negative need asks for the default 100 MiB.
    EXPECT_TRUE(AdmitMemoryNeed(info, -1, &surplus));
    EXPECT_EQ(500000000u - 100000000u - static_cast<std::uint64_t>(kDefaultMemoryNeed), surplus);
    info.m_nFree = 100000000 + kDefaultMemoryNeed - 1;
    EXPECT_FALSE(AdmitMemoryNeed(info, -5, nullptr));
    // Unreadable figures (all zero) refuse every positive need.
    EXPECT_FALSE(AdmitMemoryNeed(stMemoryInfo(), 1, nullptr));
    EXPECT_TRUE(AdmitMemoryNeed(stMemoryInfo(), 0, nullptr));
}

TEST(MemoryAdmission, DiskReserveAtItsEdge)
{
    std::uint64_t surplus = 9;
    EXPECT_TRUE(AdmitDiskReserve(true, kDiskReserve, &surplus));
    EXPECT_EQ(0u, surplus);
    surplus = 9;
    EXPECT_FALSE(AdmitDiskReserve(true, kDiskReserve - 1, &surplus));
    EXPECT_EQ(9u, surplus);
    EXPECT_FALSE(AdmitDiskReserve(true, -1, nullptr));
    EXPECT_TRUE(AdmitDiskReserve(false, 0, &surplus)); // a failed query does not refuse
    EXPECT_EQ(9u, surplus);
    EXPECT_TRUE(AdmitDiskReserve(true, kDiskReserve + 5, nullptr));
}

TEST(CompareEstimate, HashTableBytes)
{
    const struct {
        std::int64_t lines;
        std::int64_t bytes;
    } cases[] = {
        {0, 2036}, {1529, 2036}, {1530, 4 * 1021}, {3063, 4 * 1021}, {3066, 4 * 2039},
        {3LL * 2147483647, 4LL * 2147483647}, {3LL * 2147483647 + 3, 4 * (3LL * 2147483647 + 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes, HashTableBytes(c.lines)) << c.lines;
}

TEST(CompareEstimate, TwoEmptyFilesFitWhenTheReserveDoes)
{
    stCompareEstimateInput in;
    in.m_bFile[0] = in.m_bFile[1] = true;
    in.m_bHasFile[0] = in.m_bHasFile[1] = true;
    // Needs mem/10 + 2036 <= mem: fits from 2262 bytes up.
    in.m_nFreeMemory = 2262;
    EXPECT_FALSE(EstimateCompareMemory(in).m_bTooBig);
    in.m_nFreeMemory = 2261;
    const auto e = EstimateCompareMemory(in);
    EXPECT_TRUE(e.m_bTooBig);
    EXPECT_TRUE(e.m_bMemoryShort); // the minimal need is as large as the full one here
}

TEST(CompareEstimate, StagesAndFileWords)
{
    const std::uint64_t GiB = 1ULL << 30;
    stCompareEstimateInput in;
    in.m_bFile[0] = in.m_bFile[1] = true;
    in.m_bHasFile[0] = in.m_bHasFile[1] = true;
    in.m_nLines1 = in.m_nLines2 = 1000000;
    in.m_nSize1 = in.m_nSize2 = 50000000;
    // S = 2M lines: base 100M + 96M, P1 = max(42M+H, 60M) = 60M, P2 = 68M; model 128M / 36M.
    in.m_nFreeMemory = 4 * GiB;
    EXPECT_FALSE(EstimateCompareMemory(in).m_bTooBig);
    in.m_nFreeMemory = 300000000; // full need above it, minimal below
    auto e = EstimateCompareMemory(in);
    EXPECT_TRUE(e.m_bTooBig);
    EXPECT_FALSE(e.m_bMemoryShort);
    in.m_nFreeMemory = 100000000; // even the minimal need is too much
    e = EstimateCompareMemory(in);
    EXPECT_TRUE(e.m_bTooBig);
    EXPECT_TRUE(e.m_bMemoryShort);

    // File word 2 clear: file 1 alone, no pair or model terms.
    in.m_bFile[1] = false;
    in.m_nFreeMemory = 100000000 / 9 * 10; // base 50M + 32M fits with the reserve
    EXPECT_FALSE(EstimateCompareMemory(in).m_bTooBig);
}

TEST(CompareEstimate, LineCountsBeyond32Bits)
{
    // 100M lines per file: the 32-bit terms would wrap negative and admit anything.
    stCompareEstimateInput in;
    in.m_bFile[0] = in.m_bFile[1] = true;
    in.m_bHasFile[0] = in.m_bHasFile[1] = true;
    in.m_nLines1 = in.m_nLines2 = 100000000;
    in.m_nSize1 = in.m_nSize2 = 1;
    in.m_nFreeMemory = 12ULL << 30;
    const auto e = EstimateCompareMemory(in);
    EXPECT_TRUE(e.m_bTooBig);
    EXPECT_FALSE(e.m_bMemoryShort);
    in.m_nFreeMemory = 64ULL << 30;
    EXPECT_FALSE(EstimateCompareMemory(in).m_bTooBig);
}

TEST(MemoryInfo, EngineAsksTheApplication)
{
    tdxAppEngineServices services;
    tdxSetEngineApp(&services);
    EXPECT_EQ(&services, &tdxGetEngineApp());
    EXPECT_GT(tdxGetEngineApp().GetFreeMemory(), 0u);
    std::uint64_t surplus = 5;
    EXPECT_FALSE(tdxGetEngineApp().CheckFreeMemory(UINT64_MAX, &surplus));
    EXPECT_EQ(5u, surplus);
    tdxSetEngineApp(nullptr);
}
