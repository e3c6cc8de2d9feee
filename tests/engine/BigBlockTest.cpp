// Large blocks of the engine's arrays: both paths (malloc below a megabyte, huge-page maps
// above) give usable, zeroed-when-asked memory, and each is given back the right way.
#include "engine/support/tdxBigBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

TEST(BigBlock, BothPathsGiveZeroedWritableMemoryAndTakeItBack)
{
    struct Case {
        const char* name;
        size_t bytes;
        bool huge; // mapped on a 2 MiB boundary
    };
    const Case cases[] = {
        {"empty request", 0, false},
        {"small", 100, false},
        {"just below the map size", (size_t(1) << 20) - 1, false},
        {"a megabyte", size_t(1) << 20, true},
        {"not a multiple of 2 MiB", (size_t(5) << 20) + 3, true},
    };
    for (const Case& c : cases) {
        auto* p = static_cast<uint8_t*>(tdxBigAlloc(c.bytes, true));
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(c.huge, (uintptr_t(p) & ((uintptr_t(2) << 20) - 1)) == 0) << c.name;
        for (size_t i = 0; i < c.bytes; i += 4093)
            ASSERT_EQ(p[i], 0) << c.name << " at " << i;
        if (c.bytes) {
            std::memset(p, 0xA5, c.bytes); // every byte asked for is writable
            EXPECT_EQ(p[c.bytes - 1], 0xA5) << c.name;
        }
        tdxBigFree(p);
        // A block asked for again after a dirty one went back is zeroed again.
        auto* q = static_cast<uint8_t*>(tdxBigAlloc(c.bytes, true));
        ASSERT_NE(q, nullptr) << c.name;
        for (size_t i = 0; i < c.bytes; i += 4093)
            ASSERT_EQ(q[i], 0) << c.name << " again at " << i;
        tdxBigFree(q);
    }
    tdxBigFree(nullptr);
}

TEST(BigBlock, VectorsGrowAcrossBothPaths)
{
    std::vector<uint32_t, tdxBigAllocator<uint32_t>> v;
    for (uint32_t i = 0; i < 3'000'000; ++i) // grows from malloc'd into mapped storage
        v.push_back(i * 7);
    for (uint32_t i = 0; i < v.size(); i += 9973)
        ASSERT_EQ(v[i], i * 7);
    v.resize(10);
    v.shrink_to_fit();
    EXPECT_EQ(v[9], 63u);
}

TEST(BigBlock, AnImpossibleSizeIsRefused)
{
    EXPECT_EQ(tdxBigAlloc(SIZE_MAX - 100, false), nullptr);
    std::vector<uint64_t, tdxBigAllocator<uint64_t>> v;
    EXPECT_THROW(v.reserve(SIZE_MAX / 16), std::bad_alloc);
}
