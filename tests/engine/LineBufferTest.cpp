#include "engine/support/tdxLineBuffer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::wstring Contents(const stLineBuffer& b) { return std::wstring(b.m_pStart, b.m_nUsed); }

TEST(LineBuffer, NewGivesZeroFilledBlockWithSpareEnd)
{
    stLineBuffer b;
    ASSERT_TRUE(NewLineBuffer(&b, 4));
    EXPECT_EQ(b.m_pCurrent, b.m_pStart);
    EXPECT_EQ(b.m_nUsed, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.m_pStart[i], L'\0');
    ASSERT_TRUE(NewLineBuffer(&b, 2)); // the old block is given back (ASan sees a leak otherwise)
    FreeLineBuffer(&b);
    EXPECT_EQ(b.m_pStart, nullptr);
    EXPECT_EQ(b.m_nCapacity, 0);
    EXPECT_FALSE(NewLineBuffer(&b, -1));
}

TEST(LineBuffer, InsertAllocatesWritesAndRewinds)
{
    stLineBuffer b;
    EXPECT_EQ(InsertInLineBuffer(nullptr, L"x", 1), -1);
    EXPECT_EQ(InsertInLineBuffer(&b, nullptr, 1), -1);
    EXPECT_EQ(InsertInLineBuffer(&b, L"x", 0), -1);

    ASSERT_EQ(InsertInLineBuffer(&b, L"abc", 3), 0);
    EXPECT_EQ(b.m_nCapacity, 3);
    EXPECT_EQ(Contents(b), L"abc");
    EXPECT_EQ(b.m_pCurrent, b.m_pStart);
    // Room runs out before the text does: nothing is written past the capacity.
    ASSERT_EQ(InsertInLineBuffer(&b, L"wxyz", 4), 0);
    EXPECT_EQ(Contents(b), L"wxy");
    EXPECT_EQ(b.m_pStart[3], L'\0');
    FreeLineBuffer(&b);
}

TEST(LineBuffer, OverwriteAppendsAfterUsedUntilFull)
{
    stLineBuffer b;
    EXPECT_EQ(OverwriteInLineBuffer(&b, L"x", 1), -1); // no buffer
    ASSERT_TRUE(NewLineBuffer(&b, 5));
    ASSERT_EQ(InsertInLineBuffer(&b, L"ab", 2), 0);
    ASSERT_EQ(OverwriteInLineBuffer(&b, L"cdefg", 5), 0);
    EXPECT_EQ(Contents(b), L"abcde");
    EXPECT_EQ(OverwriteInLineBuffer(&b, L"h", 1), -1); // full
    FreeLineBuffer(&b);
}

TEST(LineBuffer, TextStopsAtItsNulOnceTheLineEndIsPassed)
{
    stLineBuffer b;
    ASSERT_TRUE(NewLineBuffer(&b, 8));
    ASSERT_EQ(InsertInLineBuffer(&b, L"ab\ncd", 5), 0);
    // The buffer's LF is written over, so the text's NUL ends the copy and the rest stays.
    const wchar_t text[] = {L'x', L'y', L'z', L'\0', L'q'};
    ASSERT_EQ(InsertInLineBuffer(&b, text, 5), 0);
    EXPECT_EQ(Contents(b), L"xyzcd");
    // Before the line end a NUL of the text is copied and ends it there.
    const wchar_t shortText[] = {L'k', L'\0', L'm'};
    ASSERT_EQ(InsertInLineBuffer(&b, shortText, 3), 0);
    EXPECT_EQ(Contents(b), std::wstring(L"k\0zcd", 5));
    FreeLineBuffer(&b);
}

} // namespace
