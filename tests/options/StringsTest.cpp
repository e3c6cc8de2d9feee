/*
 * Pins down the string helpers through tables of inputs and exact results, for narrow and wide
 * text alike. Most helpers edit the caller's buffer or string in place, so the tests hand them
 * writable copies and then check both the return value and what is left. Edge cases get the most
 * room: zero and negative counts, empty text, embedded terminators and characters outside the
 * converted ranges.
 */
#include "options/tdxStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Strings, LowerAndUpperUseTheFixedByteRanges)
{
    // Bytes 0xC0 and 0xDE move up by 0x20, and so does 0xD7, although it is no letter in Latin-1.
    // 0xDF stays as it is.
    unsigned char lower[] = {0x41, 0xC0, 0xD7, 0xDE, 0xDF, 0x5B};
    StrLowerN(reinterpret_cast<char*>(lower), 6);
    const unsigned char lowered[] = {0x61, 0xE0, 0xF7, 0xFE, 0xDF, 0x5B};
    EXPECT_EQ(0, std::memcmp(lower, lowered, 6));

    // The two directions are not exact inverses: 0xFF becomes 0xDF here, but lowering leaves 0xDF
    // alone.
    unsigned char upper[] = {0x61, 0xE0, 0xF7, 0xFF, 0x7B};
    StrUpperN(reinterpret_cast<char*>(upper), 5);
    const unsigned char uppered[] = {0x41, 0xC0, 0xD7, 0xDF, 0x7B};
    EXPECT_EQ(0, std::memcmp(upper, uppered, 5));

    // Wide text follows the same ranges, so letters from 0x100 up keep their case. Comparing six
    // units also covers the terminator.
    wchar_t wide[] = {L'A', 0xC0, 0xDF, 0x100, 0x391, 0};
    StrLowerN(wide, 5);
    const wchar_t widened[] = {L'a', 0xE0, 0xDF, 0x100, 0x391, 0};
    EXPECT_EQ(0, std::wmemcmp(wide, widened, 6));
    wchar_t up[] = L"ab!";
    StrUpperN(up, 3);
    EXPECT_STREQ(up, L"AB!");
}

TEST(Strings, CaseCountsVisitExactlyNUnits)
{
    // The array has no terminator of its own, so the check below passes an explicit length. With n
    // = 5, D at index 4 is lowered and E at index 5 is not.
    char s[] = {'A', 'B', 0, 'C', 'D', 'E'};
    StrLowerN(s, 5);
    EXPECT_EQ(std::string(s, 6), std::string("ab\0cdE", 6)); // past the terminator, not past n
    char t[] = "AB";
    StrLowerN(t, 0);
    StrLowerN(t, -3);
    StrUpperN(t, -1);
    EXPECT_STREQ(t, "AB");
}

TEST(Strings, CopyUntil)
{
    struct { const char* src; int max; const char* expected; } cases[] = {
        {"drwxr-xr-x 2 root", 256, "drwxr-xr-x"},
        {"drwxr-xr-x 2 root", 3, "drw"},
        {" lead", 256, ""},
        {"abc", 0, ""},
        {"abc", -1, ""},
        {"abc", 3, "abc"},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        char dest[260];
        // The filler makes a missing terminator show up, because the string comparison would run
        // on into the Z characters.
        std::memset(dest, 'Z', sizeof dest);
        // Compares pointers: the function must return the destination it was given.
        EXPECT_EQ(CopyUntil(dest, c.src, ' ', c.max), dest);
        EXPECT_STREQ(dest, c.expected) << c.src << " max " << c.max;
    }
    // A destination of max + 1 units always suffices.
    char small[4];
    std::memset(small, 'Z', sizeof small);
    CopyUntil(small, "abcdef", ' ', 3);
    EXPECT_STREQ(small, "abc");
    wchar_t wdest[8];
    CopyUntil(wdest, L"a;b", L';', 7);
    EXPECT_STREQ(wdest, L"a");
}

TEST(Strings, CountFindAndRemove)
{
    // Only the first four characters, "bana", are searched, giving 2. A count beyond the end stops
    // at the terminator, which is itself never counted.
    EXPECT_EQ(StrCountChar("banana", 'a', 4), 2);
    EXPECT_EQ(StrCountChar("banana", 'a', 100), 3);
    EXPECT_EQ(StrCountChar("banana", 'a', 0), 0);
    EXPECT_EQ(StrCountChar("banana", '\0', 100), 0);
    EXPECT_EQ(StrCountChar(L"banana", L'n', 100), 2);

    // n counts from one while the result is a zero-based index, so the second 'a' of "banana" is
    // at 3. Too large, zero or negative n gives -1.
    struct { int n; int expected; } finds[] = {{1, 1}, {2, 3}, {3, 5}, {4, -1}, {0, -1}, {-2, -1}};
    for (const auto& f : finds) {
        EXPECT_EQ(StrFindNthChar("banana", 'a', f.n), f.expected) << f.n;
        EXPECT_EQ(StrFindNthChar(L"banana", L'a', f.n), f.expected) << f.n;
    }
    EXPECT_EQ(StrFindNthChar("", 'a', 1), -1);
    // Narrow positions count bytes, wide ones characters.
    EXPECT_EQ(StrFindNthChar("\xC3\xA9x", 'x', 1), 2);
    EXPECT_EQ(StrFindNthChar(L"\u00E9x", L'x', 1), 1);

    // Arrays are used because the removal writes into its argument, which a string literal does
    // not allow.
    char s[] = "a-b--c";
    EXPECT_STREQ(StrRemoveChar(s, '-'), "abc");
    char e[] = "";
    EXPECT_STREQ(StrRemoveChar(e, '-'), "");
    wchar_t w[] = L"--x-";
    EXPECT_STREQ(StrRemoveChar(w, L'-'), L"x");
}

TEST(Strings, Trim)
{
    // The two sides treat line ends differently: the left trim removes only blanks and tabs, the
    // right trim also \r and \n. So " \n" loses one character from the left but both from the
    // right.
    struct { const char* in; const char* left; int nLeft; const char* right; int nRight; } cases[] = {
        {"\t  x ", "x ", 3, "\t  x", 1},
        {"\r\nx", "\r\nx", 0, "\r\nx", 0},
        {"x \t\r\n", "x \t\r\n", 0, "x", 4},
        {"", "", 0, "", 0},
        {" \n", "\n", 1, "", 2},
        {" \t", "", 2, "", 2},
    };
    for (const auto& c : cases) {
        std::string l = c.in, r = c.in;
        EXPECT_EQ(TrimLeftBlanks(l), c.nLeft) << '"' << c.in << '"';
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(TrimRightBlanks(r), c.nRight) << '"' << c.in << '"';
        EXPECT_EQ(r, c.right);
    }
    std::wstring w = L" \tx\r\n";
    // Both trims work on the same string in turn: the first leaves "x\r\n", the second "x".
    EXPECT_EQ(TrimLeftBlanks(w), 2);
    EXPECT_EQ(TrimRightBlanks(w), 2);
    EXPECT_EQ(w, L"x");
}

TEST(Strings, ReplaceAndErase)
{
    std::string s = "a.b.c";
    EXPECT_EQ(StrReplaceChar(s, '.', '/'), 2);
    EXPECT_EQ(s, "a/b/c");
    // The result counts matches, not changes, so replacing a character with itself still returns
    // 2.
    EXPECT_EQ(StrReplaceChar(s, '/', '/'), 2);
    EXPECT_EQ(s, "a/b/c");
    std::string x = "xxaxx";
    EXPECT_EQ(StrEraseChar(x, 'x'), 4);
    EXPECT_EQ(x, "a");
    std::wstring w = L"\u00E9a\u00E9";
    EXPECT_EQ(StrEraseChar(w, L'\u00E9'), 2);
    EXPECT_EQ(w, L"a");
}

TEST(Strings, MakeRelativePath)
{
    // Matching ignores case, but the result keeps the spelling of the path, without a trailing
    // separator. The base itself gives ".", while anything outside it, including its parent, gives
    // an empty string.
    struct { const wchar_t* base; const wchar_t* path; const wchar_t* expected; } cases[] = {
        {L"/Data/Work", L"/data/work/Src/", L"Src"},
        {L"/Data/Work", L"/data/work/Src/a.txt", L"Src/a.txt"},
        {L"/Data/Work", L"/DATA/WORK", L"."},
        {L"/Data/Work", L"/data/work\\", L"."},
        {L"/Data/Work", L"/data/work/", L"."},
        {L"/Data/Work/", L"/data/work/x", L"x"},
        {L"/Data/Work", L"/data/other", L""},
        {L"/Data/Work", L"/data/workshop", L""}, // a longer name is not inside the base
        {L"/Data/Work/Deeper", L"/data/work", L""},
        {L"C:\\Base", L"c:\\base\\Sub\\F", L"Sub\\F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRelativePath(c.base, c.path), c.expected) << c.base << L" " << c.path;
}

} // namespace
