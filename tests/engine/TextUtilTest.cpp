// Text and buffer utilities: the rules callers rely on.
#include "engine/model/TextModel.h"
#include "support/Need.h"
#include "engine/model/tdxTextUtil.h"

#include <gtest/gtest.h>
#include <cstring>
#include <clocale>
#include <ctime>

namespace {

using namespace tdxText;

TEST(TextUtil, LineBytesPreferThePendingEdit)
{
    char own[] = "own\n";
    // The node and the edit record borrow a local array and a literal, so neither is freed here;
    // the copy made further down is the one allocation to release.
    stByteBuffer edit{3, const_cast<char*>("new")};
    stTextLine node{};
    node.m_pText = own;
    node.m_nLength = 4;
    node.m_pEdit = &edit;
    struct {
        uint8_t flags;
        bool ownText;
        const char* bytes;
        uint32_t length;
        int edited;
    } cases[] = {
        {0, false, "own\n", 4, 0},                        // no edit waiting
        {TL_EDITED, false, "new", 3, 1},                  // the edit is read
        {TL_EDITED, true, "own\n", 4, 1},                 // own text asked for, still marked edited
        {TL_EDITED | TL_OWN_TEXT, false, "own\n", 4, 1},  // the node keeps its own text
    };
    for (auto c : cases) {
        node.m_nFlags = c.flags;
        // Both outputs start at 99, a value no case expects, so an output that was left unwritten
        // fails the comparison.
        uint32_t len = 99;
        int edited = 99;
        char* p = GetLineBytes(&node, c.ownText, &len, &edited, false);
        EXPECT_EQ(std::string(c.bytes), std::string(p, len)) << int(c.flags);
        EXPECT_EQ(c.edited, edited) << int(c.flags);
    }
    node.m_nFlags = TL_EDITED;
    node.m_pEdit = nullptr; // marked, but no record: the own text
    uint32_t len = 0;
    EXPECT_EQ(own, GetLineBytes(&node, false, &len, nullptr, false));

    // With the last argument true the caller gets a separate array, which it must release with
    // delete[].
    char* copy = GetLineBytes(&node, false, &len, nullptr, true);
    ASSERT_NE(own, copy);
    EXPECT_STREQ("own\n", copy);
    delete[] copy;
    EXPECT_EQ(nullptr, GetLineBytes(nullptr, false, &len, nullptr, true));
    EXPECT_EQ(0u, len);
}

TEST(TextUtil, CloneKeepsBytesAfterANul)
{
    // The length is 3 but four bytes are compared below, so the clone must also carry a zero after
    // its counted bytes.
    char bytes[] = {'a', 0, 'b', 0};
    stByteBuffer src{3, bytes};
    stByteBuffer* p = CloneByteBuffer(&src);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(3u, p->m_nLength);
    EXPECT_EQ(0, std::memcmp(p->m_pBytes, bytes, 4));
    FreeByteBuffer(p);
    EXPECT_EQ(nullptr, p);

    // An empty record still gives a clone that has to be freed, though its byte pointer is null; a
    // null record gives no clone at all.
    stByteBuffer empty{0, nullptr};
    p = CloneByteBuffer(&empty);
    EXPECT_EQ(nullptr, p->m_pBytes);
    FreeByteBuffer(p);
    EXPECT_EQ(nullptr, CloneByteBuffer(nullptr));
}

TEST(TextUtil, OwnedTextsAndBuffers)
{
    wchar_t* p = nullptr;
    // The same pointer goes through each call, which replaces the text it held; the flag decides
    // whether an empty source leaves an empty text or a null pointer.
    AssignWideString(p, nullptr, false); // null source: an empty text
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(L'\0', p[0]);
    AssignWideString(p, L"", false); // empty source: no text
    EXPECT_EQ(nullptr, p);
    AssignWideString(p, L"", true);
    ASSERT_NE(nullptr, p);
    AssignString(p, "abc", false);
    EXPECT_STREQ(L"abc", p);
    delete[] p;

    // Size 5 leaves room for four characters and the terminator. The sixth element keeps its x to
    // show that nothing is written past the given size.
    wchar_t buf[6];
    std::wmemset(buf, L'x', 6);
    CopyToBuffer("0123456789", buf, 5);
    EXPECT_STREQ(L"0123", buf);
    EXPECT_EQ(L'x', buf[5]);
    CopyToBuffer("zz", buf, 0); // size 0: untouched
    EXPECT_STREQ(L"0123", buf);

    wchar_t digits[] = L"12a4";
    EXPECT_TRUE(ReplaceNonDigits(digits, L'0'));
    EXPECT_STREQ(L"1204", digits);
    EXPECT_FALSE(ReplaceNonDigits(nullptr, L'0'));
}

TEST(TextUtil, TabStopsAndDisplayForm)
{
    // The result is the distance to the next tab stop: tab size 4 at column 5 gives 4 - 5 % 4 = 3,
    // and a column already on a stop gives a full 4. Tab size 0 gives 0.
    EXPECT_EQ(4, RoundDiv(4, 0));
    EXPECT_EQ(3, RoundDiv(4, 5));
    EXPECT_EQ(4, RoundDiv(4, 8));
    EXPECT_EQ(0, RoundDiv(0, 3));

    wchar_t out[8] = {};
    int pos = 0, column = 1, extra = 0;
    // From column 1 the next stop is column 4, so the tab fills three cells: the mark and two
    // blanks. Those two blanks are what extra counts.
    ExpandDisplayChar(out, 8, L'\t', pos, column, extra, true, 4);
    EXPECT_STREQ(L"\u00BB  ", out);
    EXPECT_EQ(4, column);
    EXPECT_EQ(2, extra);
    ExpandDisplayChar(out, 8, L' ', pos, column, extra, true, 4);
    // The carriage return and the NUL together add just one blank after the dot.
    ExpandDisplayChar(out, 8, L'\r', pos, column, extra, true, 4);
    ExpandDisplayChar(out, 8, L'\0', pos, column, extra, false, 4);
    EXPECT_STREQ(L"\u00BB  \u00B7 ", out);

    wchar_t small[2] = {};
    pos = 0;
    column = 0;
    ExpandDisplayChar(small, 1, L'\t', pos, column, extra, false, 4); // never past the capacity
    EXPECT_EQ(1, pos);
    EXPECT_EQ(L'\0', small[1]);
}

TEST(TextUtil, SetArrayItemWindowsAndOverflow)
{
    wchar_t arr[3] = {};
    bool overflow = false;
    int i = 0;
    // The returned index feeds the next call. The fourth character finds the three elements taken,
    // so it raises the flag and leaves both index and contents alone. No terminator is stored,
    // hence the checks by element.
    for (wchar_t c : {L'a', L'b', L'c', L'd'})
        i = SetArrayItem(arr, i, 0, c, 0, 0, 3, overflow);
    EXPECT_EQ(3, i);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(L'c', arr[2]);

    overflow = false;
    i = 0;
    for (int column = 0; column < 6; ++column) // window from column 2
        i = SetArrayItem(arr, i, column, wchar_t(L'0' + column), 2, 1, 3, overflow);
    // Columns 0 and 1 take no element, so '2' lands first; columns 2 to 5 then compete for three
    // places, which raises the flag.
    EXPECT_EQ(3, i);
    EXPECT_EQ(L'2', arr[0]);
    EXPECT_TRUE(overflow);
}

TEST(TextUtil, KindSidesAndSequences)
{
    // Kinds a and b give the same result, as do d and e, while c pairs with itself. Kind f sets
    // both sides to 0 and leaves the preset '-' letters.
    struct {
        char kind;
        int left, right;
        char a, b;
    } cases[] = {{'a', 0, 1, 'b', 'a'}, {'b', 0, 1, 'b', 'a'}, {'c', 1, 1, 'c', 'c'},
                 {'d', 1, 0, 'd', 'e'}, {'e', 1, 0, 'd', 'e'}, {'f', 0, 0, '-', '-'}};
    for (auto c : cases) {
        int left = 9, right = 9;
        uint8_t a = '-', b = '-';
        GetLineKindSides(uint8_t(c.kind), left, right, &a, &b);
        EXPECT_EQ(c.left, left) << c.kind;
        EXPECT_EQ(c.right, right) << c.kind;
        EXPECT_EQ(c.a, char(a)) << c.kind;
        EXPECT_EQ(c.b, char(b)) << c.kind;
    }
    // Size 0 covers a lead byte without its continuation, a continuation byte on its own, and also
    // a four-byte sequence.
    struct {
        const char* bytes;
        int size;
    } seqs[] = {{"a", 1}, {"\xC3\xA9", 2}, {"\xE2\x82\xAC", 3}, {"\xC3", 0}, {"\x80", 0}, {"\xF0\x9F\x98\x80", 0}};
    for (auto s : seqs)
        EXPECT_EQ(s.size, Utf8SequenceSize(reinterpret_cast<const uint8_t*>(s.bytes))) << s.bytes;
}

TEST(TextUtil, ParsingAndPacking)
{
    // The preset -7 tells a field that was written, even with 0 or -1, from one that was left
    // alone.
    int32_t a = -7, b = -7, c = -7;
    EXPECT_TRUE(ParseCodePageFontData(L"|NULL|5|x|9", nullptr, &a, &b, &c));
    EXPECT_EQ(0, a);
    EXPECT_EQ(5, b);
    EXPECT_EQ(-1, c); // not a number
    a = b = c = -7;
    EXPECT_TRUE(ParseCodePageFontData(L"3", nullptr, &a, &b, &c));
    EXPECT_EQ(3, a);
    EXPECT_EQ(-7, b); // fields that are not there stay
    EXPECT_FALSE(ParseCodePageFontData(L"", nullptr, &a, &b, &c));

    // Separators are skipped and either letter case is read; the odd digit 7 makes no byte. The
    // result is two bytes with a zero after them, and the input text is used up.
    wxString hex = "4a-6B 7";
    uint8_t* bytes = nullptr;
    uint32_t len = 0;
    EXPECT_TRUE(HexTextToBytes(hex, bytes, len, false));
    EXPECT_TRUE(hex.empty());
    ASSERT_EQ(2u, len);
    EXPECT_EQ(0x4A, bytes[0]);
    EXPECT_EQ(0x6B, bytes[1]);
    EXPECT_EQ(0, bytes[2]);
    delete[] bytes;
    wxString none = "xyz";
    EXPECT_FALSE(HexTextToBytes(none, bytes, len, false));

    uint32_t lo = 1, hi = 2;
    uint64_t packed = PackPair(&lo, &hi);
    EXPECT_EQ((uint64_t(2) << 32) | 1, packed);
    // The first output receives the low half, so the pair comes back in the order it was packed:
    // the variable hi now holds 1 and lo holds 2.
    UnpackPair(packed, hi, lo);
    EXPECT_EQ(1u, hi);
    EXPECT_EQ(2u, lo);

    // The blanks between the quotes stay here while those outside go; in the next case the quotes
    // enclose letters and the blanks go too.
    EXPECT_EQ("a\"  \"b", CollapseSpaces("a \"  \" b"));
    EXPECT_EQ("\"ab\"", CollapseSpaces("\" a b\""));
}

TEST(TextUtil, DatePatternFields)
{
    struct tm when {};
    // The tm fields count years from 1900 and months and days of the year from 0, so month 2
    // prints as 03 and day 63 as 064.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 9;
    when.tm_yday = 63;
    wxString pattern = "yyyy-MM-dd hh:mm:ss tt DDD yyy";
    size_t pos = 0;
    // Each call rewrites a field in place and must move pos past it: otherwise the m of the
    // inserted pm would be read as a pattern letter, and yyy, which stays as it is, would never
    // end the loop.
    while (pos < pattern.length()) {
        if (wxString("ymdhMsDt").Find(pattern[pos]) != wxNOT_FOUND)
            RenderPatternField(pattern, pos, when);
        else
            ++pos;
    }
    EXPECT_EQ("2026-03-05 02:07:09 pm 064 yyy", pattern);
}

} // namespace

TEST(TextUtil, NarrowTextKeepsEveryCharacter)
{
    // In a UTF-8 locale a character may need several bytes: nothing is cut off.
    std::string old = std::setlocale(LC_CTYPE, nullptr);
    TDX_NEED(std::setlocale(LC_CTYPE, "C.UTF-8"), "a UTF-8 locale");
    // Seventeen characters become twenty bytes, since the accented letter takes two and the euro
    // sign three; a buffer sized by character count would be too short.
    EXPECT_EQ("Different: caf\xC3\xA9 \xE2\x82\xAC", tdxText::WideToNarrow(L"Different: caf\u00E9 \u20AC"));
    EXPECT_EQ("\xC3\xA9\xC3\xA9", tdxText::WideCopyToNarrow(L"\u00E9\u00E9"));
    EXPECT_EQ("", tdxText::WideToNarrow(L""));
    EXPECT_EQ("", tdxText::WideToNarrow(nullptr));
    // The locale belongs to the whole process, so the saved name is put back for the tests that
    // follow.
    std::setlocale(LC_CTYPE, old.c_str());
}
