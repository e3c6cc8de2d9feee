// Line expansion and the column walk: the two must agree on every byte sequence, so that
// a line scrolled sideways keeps its tab stops.
#include "engine/tdxDisplayText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace tdxDisplayText;

std::wstring Expand(const std::string& bytes, int tabWidth, int32_t offset = 0, int32_t capacity = 256,
                    bool keepTabs = false, int32_t windowStart = 0, int32_t windowEnd = 0)
{
    std::wstring out(static_cast<size_t>(capacity) + 8, L'\0');
    int32_t count = 0;
    ConvertToWide(bytes.data(), static_cast<int32_t>(bytes.size()), out.data(), capacity, count, keepTabs,
                  windowStart, windowEnd, offset, nullptr, tabWidth);
    out.resize(wcslen(out.c_str()));
    return out;
}

TEST(DisplayText, ByteToColumnCases)
{
    struct Case {
        const char* name;
        std::string bytes;
        int32_t n;
        int tab;
        int32_t column, tabExtra, byteExtra;
    };
    const Case cases[] = {
        {"tab a tab, width 4", "\ta\t", 3, 4, 8, 5, 0},
        {"two-byte letter then x", "\xC3\xA9x", 2, 4, 2, 0, 1},
        {"four-byte character", "\xF0\x9D\x84\x9Ex", 2, 4, 2, 0, 3},
        {"invalid bytes are one character each", "\xFF\xC3(", 3, 4, 3, 0, 0},
        {"NUL is a character", std::string("a\0b", 3), 3, 4, 3, 0, 0},
        {"stops at the end of the bytes", "ab", 10, 4, 2, 0, 0},
        {"CR and LF take no column", "ab\r\n", 4, 4, 2, 0, 0},
        {"a CR inside the line takes one", "a\rb\r", 4, 4, 3, 0, 0},
        {"tab width below 1 uses 2", "\tx", 2, 0, 3, 1, 0},
        {"count 0", "abc", 0, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t tabExtra = -1, byteExtra = -1;
        EXPECT_EQ(c.column, ByteToColumn(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), c.n, tabExtra,
                                         byteExtra, c.tab))
            << c.name;
        EXPECT_EQ(c.tabExtra, tabExtra) << c.name;
        EXPECT_EQ(c.byteExtra, byteExtra) << c.name;
    }
    int32_t t = 0, b = 0;
    EXPECT_EQ(7, ByteToColumn(nullptr, 5, 7, t, b, 4));
}

TEST(DisplayText, ExpansionCases)
{
    EXPECT_EQ(L"a   b", Expand("a\tb", 4));
    // Stops count from the offset the column walk gave.
    EXPECT_EQ(L"  b", Expand("\tb", 4, 2));
    EXPECT_EQ(L"ab", Expand("ab\r\n", 4));
    // A CR inside the line is drawn as its control picture; one that ends the line is not.
    EXPECT_EQ(L"a\u240Db", Expand("a\rb\r", 4));
    EXPECT_EQ(L"a\u240D\u240Db", Expand("a\r\rb\n", 4));
    EXPECT_EQ(L"a\tb", Expand("a\tb", 4, 0, 256, true));
    EXPECT_EQ(L"\u00e9\U0001D11E", Expand("\xC3\xA9\xF0\x9D\x84\x9E", 4));
    // Invalid bytes, a surrogate, an overlong form and NUL read as U+FFFD, one each.
    EXPECT_EQ(L"\uFFFD\uFFFDx", Expand("\xFF\xC3x", 4));
    EXPECT_EQ(L"\uFFFD\uFFFD\uFFFD", Expand("\xED\xA0\x80", 4));
    EXPECT_EQ(L"\uFFFD\uFFFD", Expand("\xC0\xAF", 4));
    EXPECT_EQ(L"a\uFFFDb", Expand(std::string("a\0b", 3), 4));
    // A truncated sequence at the end of the bytes.
    EXPECT_EQ(L"a\uFFFD", Expand("a\xE2", 4));
    // The capacity bounds the copy, also inside a TAB.
    EXPECT_EQ(L"ab ", Expand("ab\tcd", 4, 0, 3));
    // With a window only the columns from its start are stored.
    EXPECT_EQ(L"cd", Expand("abcd", 4, 0, 256, false, 2, 10));
    int32_t count = 7;
    wchar_t buffer[4] = {};
    EXPECT_EQ(0, ConvertToWide("", 0, buffer, 4, count, false, 0, 0, 0, nullptr, 4));
    EXPECT_EQ(0, count);
}

// Visible white space: a space and a NUL get their marks, a TAB its mark and blanks to the
// stop, on the same columns as without marks.
TEST(DisplayText, WhitespaceMarks)
{
    const auto marked = [](const std::string& bytes, int tabWidth, int32_t offset) {
        std::wstring out(64, L'\0');
        int32_t count = 0;
        ConvertToWide(bytes.data(), static_cast<int32_t>(bytes.size()), out.data(), 56, count, false, 0, 0, offset,
                      nullptr, tabWidth, true);
        out.resize(wcslen(out.c_str()));
        return out;
    };
    EXPECT_EQ(L"a\u00BB  b\u00B7c", marked("a\tb c", 4, 0));
    EXPECT_EQ(L"\u00BBx", marked("\tx", 4, 3));
    EXPECT_EQ(L"a\u00A4\uFFFDb\u00B7", marked(std::string("a\0\xFF" "b \r\n", 6), 4, 0));
    EXPECT_EQ(Expand("\t\tq r", 3).size(), marked("\t\tq r", 3, 0).size());
}

TEST(DisplayText, MarksMoveByTheTabsBeforeThem)
{
    wchar_t buffer[32] = {};
    int32_t count = 0;
    int32_t marks[2] = {2, 4}; // characters: a TAB b TAB c
    ConvertToWide("a\tb\tc", 5, buffer, 32, count, false, 0, 0, 0, marks, 4);
    EXPECT_EQ(4, marks[0]); // the first TAB spans 3 columns
    EXPECT_EQ(8, marks[1]); // both TABs before the second mark
}

TEST(DisplayText, BudgetCutsOnACharacterBoundary)
{
    const std::string text = "ab\xE2\x9C\x93" "cd"; // a b check c d
    const auto n = static_cast<int32_t>(text.size());
    EXPECT_EQ(2, CutAtCharBoundary(text.data(), n, 0, 3));
    EXPECT_EQ(2, CutAtCharBoundary(text.data(), n, 0, 4));
    EXPECT_EQ(5, CutAtCharBoundary(text.data(), n, 0, 5));
    EXPECT_EQ(n, CutAtCharBoundary(text.data(), n, 0, 99));
    // An invalid byte is a character of its own.
    EXPECT_EQ(2, CutAtCharBoundary("a\xFF" "b", 3, 0, 2));
}

// Whatever the bytes, the k-th character that the walk counts starts at the column where
// the expander puts it: expanding from the walk's byte offset with its column gives the
// tail of the whole line's expansion.
TEST(DisplayText, WalkAndExpanderAgree)
{
    std::mt19937 random(11);
    const char pieces[][5] = {"a", "\t", "\xC3\xA9", "\xF0\x9D\x84\x9E", "\xFF", "\xE2\x9C", "\r"};
    for (int round = 0; round < 300; ++round) {
        std::string line;
        const int parts = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < parts; ++i) {
            const int k = static_cast<int>(random() % 8);
            line += k == 7 ? std::string(1, '\0') : std::string(pieces[k]);
        }
        const int tab = 1 + static_cast<int>(random() % 4);
        const auto length = static_cast<int32_t>(line.size());
        const std::wstring whole = Expand(line, tab, 0, 1024);
        for (int32_t h = 0; h <= parts; ++h) {
            int32_t tabExtra = 0, byteExtra = 0;
            const int32_t column = ByteToColumn(line.data(), length, h, tabExtra, byteExtra, tab);
            // The bytes of the first h characters: h of them plus the extra bytes.
            int32_t start = 0;
            int32_t walked = 0;
            for (; walked < h && start < length; ++walked) {
                int size = 1;
                DecodeChar(reinterpret_cast<const uint8_t*>(line.data()) + start,
                           reinterpret_cast<const uint8_t*>(line.data()) + length, size);
                start += size;
            }
            EXPECT_EQ(start, walked + byteExtra) << round;
            const std::wstring tail = Expand(line.substr(static_cast<size_t>(start)), tab, column, 1024);
            ASSERT_LE(static_cast<size_t>(column), whole.size() + 1) << round;
            EXPECT_EQ(whole.substr(std::min(static_cast<size_t>(column), whole.size())), tail) << round << " h " << h;
        }
    }
}

// A line read from its end finds the characters that reading it from its start finds,
// whatever its bytes: the line ends a pane scrolls to are measured from the end.
TEST(DisplayText, CharactersReadBackwardsAreThoseReadForwards)
{
    std::mt19937 random(23);
    // Leads, continuation bytes, bytes of no sequence and letters, in any order.
    const uint8_t bytes[] = {'a', 0x00, 0x80, 0x9F, 0xBF, 0xC2, 0xC3, 0xE2, 0xED, 0xF0, 0xF4, 0xF8, 0xFF, 0xA0};
    for (int round = 0; round < 2000; ++round) {
        std::string line;
        const int size = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < size; ++i)
            line += static_cast<char>(bytes[random() % sizeof(bytes)]);
        std::vector<int32_t> forwards;
        for (int32_t at = 0; at < size;) {
            forwards.push_back(at);
            int length = 1;
            DecodeChar(reinterpret_cast<const uint8_t*>(line.data()) + at,
                       reinterpret_cast<const uint8_t*>(line.data()) + size, length);
            at += length;
        }
        std::vector<int32_t> backwards;
        for (int32_t end = size; end > 0;) {
            end = CharStartBefore(line.data(), end);
            backwards.insert(backwards.begin(), end);
        }
        EXPECT_EQ(forwards, backwards) << ::testing::PrintToString(line);
    }
}

} // namespace
