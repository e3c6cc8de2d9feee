#include "app/tdxCountLines.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tdxapp;

namespace {

struct FakeFile {
    std::uint32_t lines = 0;
    std::uint64_t size = 0;
    bool cancel = false;
    int counted = 0;
    std::uint32_t CountLines(tdxProgress* progress, std::uint32_t* cancelled)
    {
        EXPECT_NE(nullptr, progress);
        ++counted;
        if (cancelled)
            *cancelled = cancel ? 1 : 0;
        return lines;
    }
    std::uint64_t GetSize() const { return size; }
};

} // namespace

TEST(CountLines, CountsTakingFilesAndEstimates)
{
    FakeFile a{1000000, 50000000}, b{1000000, 50000000}, c{5, 5};
    const std::uint32_t pair[3] = {1, 1, 0};
    auto r = CountLines(false, pair, false, &a, &b, &c, nullptr, 0, 300000000);
    EXPECT_FALSE(r.m_bCancelled);
    EXPECT_TRUE(r.m_bTooBig);
    EXPECT_FALSE(r.m_bMemoryShort);
    EXPECT_EQ(1, a.counted);
    EXPECT_EQ(1, b.counted);
    EXPECT_EQ(0, c.counted); // the third file is never counted

    r = CountLines(false, pair, false, &a, &b, &c, nullptr, 0, 4ULL << 30);
    EXPECT_FALSE(r.m_bTooBig);

    // File word 2 clear: file 2 is not read, and file 1 alone fits where the pair did not.
    const std::uint32_t one[3] = {1, 0, 0};
    r = CountLines(false, one, false, &a, &b, &c, nullptr, 0, 100000000);
    EXPECT_FALSE(r.m_bTooBig);
    EXPECT_EQ(2, b.counted);

    // A missing engine file counts as empty.
    r = CountLines(false, pair, false, &a, static_cast<FakeFile*>(nullptr), &c, nullptr, 0, 200000000);
    EXPECT_FALSE(r.m_bTooBig);
}

TEST(CountLines, CancelStopsBeforeTheNextFile)
{
    FakeFile a{10, 10}, b{10, 10};
    a.cancel = true;
    const std::uint32_t pair[3] = {1, 1, 0};
    const auto r = CountLines(false, pair, false, &a, &b, static_cast<FakeFile*>(nullptr), nullptr, 0, 0);
    EXPECT_TRUE(r.m_bCancelled);
    EXPECT_FALSE(r.m_bTooBig); // even with no free memory
    EXPECT_LE(b.counted, 1) << "file 2 is counted beside file 1, at most once";

    // A cancel in file 2's count cancels the whole count as well.
    FakeFile c{10, 10}, d{10, 10};
    d.cancel = true;
    const auto second = CountLines(false, pair, false, &c, &d, static_cast<FakeFile*>(nullptr), nullptr, 0, 0);
    EXPECT_TRUE(second.m_bCancelled);
    EXPECT_EQ(1, c.counted);
    EXPECT_EQ(1, d.counted);
}

TEST(CountLines, BothFilesAreCountedWithTheirOwnSteps)
{
    // Each file's count gets a step; the two run at once on two threads.
    struct ThreadFile : FakeFile {
        std::thread::id thread;
        tdxProgress* step = nullptr;
        std::uint32_t CountLines(tdxProgress* progress, std::uint32_t* cancelled)
        {
            thread = std::this_thread::get_id();
            step = progress;
            return FakeFile::CountLines(progress, cancelled);
        }
    };
    ThreadFile a, b;
    a.lines = 3;
    b.lines = 4;
    const std::uint32_t pair[3] = {1, 1, 0};
    const auto r = CountLines(false, pair, false, &a, &b, static_cast<ThreadFile*>(nullptr), nullptr, 0, 1ULL << 30);
    EXPECT_FALSE(r.m_bCancelled);
    EXPECT_NE(a.step, b.step);
    EXPECT_NE(a.thread, b.thread);
}
