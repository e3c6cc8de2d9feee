/*
 * Pins down the text forms in which option values are written and read back: booleans, numbers,
 * bytes, hex-coded text, lists and window positions. Reading is lenient: malformed text gives a
 * defined value instead of an error, and the tables fix which one. Lists build on the hex form,
 * joining the coded items with a bar. Most readers get an output variable that already holds some
 * other value, so one that left it untouched would fail.
 */
#include "options/tdxValueForms.h"

#include <gtest/gtest.h>

namespace {

wxString W(const char* psz) { return wxString::FromUTF8(psz); }

// The letter case of the word does not matter, but the whole text must match, so a blank on either
// side already makes it true.
TEST(ValueForms, BoolReadsFalseOnlyForTheWordFalse)
{
    struct { const char* text; bool expected; } cases[] = {
        {"false", false}, {"False", false}, {"FALSE", false},
        {"", true}, {"0", true}, {"no", true}, {"false ", true}, {" false", true}, {"true", true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that writes nothing is caught.
        bool b = !c.expected;
        StringToBool(b, c.text);
        EXPECT_EQ(b, c.expected) << '"' << c.text << '"';
    }
    wxString s = "junk";
    BoolToString(true, s);
    EXPECT_EQ(s, "true");
    BoolToString(false, s);
    EXPECT_EQ(s, "false");
}

TEST(ValueForms, IntReadsLikeWcstolClampedTo32Bits)
{
    // Blanks and one sign may lead, digits are read up to the first other character, and no digits
    // at all give 0. Reading is in base ten, so 0x10 stops at the x and gives 0. Values out of
    // range stop at the nearer limit: 2147483648 becomes 2147483647.
    struct { const char* text; int32_t expected; } cases[] = {
        {"42", 42}, {"  17", 17}, {"\t-5", -5}, {"+7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0},
        {"-", 0}, {"2147483647", 2147483647}, {"2147483648", 2147483647},
        {"-2147483648", INT32_MIN}, {"-2147483649", INT32_MIN},
        {"99999999999999999999999", 2147483647}, {"0x10", 0}, {"1 2", 1},
    };
    for (const auto& c : cases) {
        int32_t n = 12345;
        StringToInt(n, c.text);
        EXPECT_EQ(n, c.expected) << '"' << c.text << '"';
    }
    wxString s = "junk";
    IntToString(-12, s);
    EXPECT_EQ(s, "-12");
    IntToString(INT32_MIN, s);
    EXPECT_EQ(s, "-2147483648");
}

TEST(ValueForms, OtherNumberForms)
{
    int64_t n64 = 0;
    StringToInt64(n64, " -9223372036854775808x");
    EXPECT_EQ(n64, INT64_MIN);
    StringToInt64(n64, "9223372036854775808");
    EXPECT_EQ(n64, INT64_MAX);
    // This is 2 to the power 32, which would be lost if the value passed through 32 bits on the
    // way.
    StringToInt64(n64, "4294967296");
    EXPECT_EQ(n64, 4294967296LL);
    wxString s;
    Int64ToString(INT64_MIN, s);
    EXPECT_EQ(s, "-9223372036854775808");

    // The 0x prefix is optional and may be in either case, while ByteToString writes it in lower
    // case with two digits. 1FF does not fit a byte and gives 0xFF, a result that both keeping the
    // low eight bits and stopping at 255 would produce.
    struct { const char* text; uint8_t expected; } bytes[] = {
        {"", 0}, {"0x1f", 0x1F}, {"0XFF", 0xFF}, {"a0", 0xA0}, {"1FF", 0xFF}, {"0x", 0}, {"zz", 0},
    };
    for (const auto& c : bytes) {
        uint8_t b = 0x77;
        HexToByte(b, c.text);
        EXPECT_EQ(b, c.expected) << '"' << c.text << '"';
    }
    ByteToString(0x0A, s);
    EXPECT_EQ(s, "0x0a");
    ByteToString(0xFF, s);
    EXPECT_EQ(s, "0xff");
}

TEST(ValueForms, HexEncode)
{
    EXPECT_EQ(HexEncode("abc"), "616263");
    EXPECT_EQ(HexEncode(W("\xC3\xA9")), "C3A9");
    EXPECT_EQ(HexEncode(W("\xF0\x9F\x98\x80")), "F09F9880");
    EXPECT_EQ(HexEncode(""), "");
    // The bar is coded as 7C like any other character, which is what lets lists use a bare bar as
    // separator.
    EXPECT_EQ(HexEncode("a|b"), "617C62");
    // Coding stops at the zero character, so only the a is written, as 61, and the b is dropped.
    wxString withNul("a");
    withNul += wxUniChar(0);
    withNul += "b";
    EXPECT_EQ(HexEncode(withNul), "61");
}

TEST(ValueForms, HexDecode)
{
    // Two digits make a byte. In 415 the pair 41 is A and the lone 5 becomes 0x50, which is P; 5G
    // gives the same 0x50. Bytes that are not valid UTF-8 lose the whole text, so FF41 does not
    // even keep its A.
    struct { const char* hex; const char* expected; } cases[] = {
        {"616263", "abc"}, {"6a6B", "jk"}, {"c3a9", "\xC3\xA9"}, {"C3A9", "\xC3\xA9"},
        {"415", "AP"},         // odd length: the last digit is a high half
        {"410042", "A"},       // a zero byte ends the text
        {"C3", ""},            // incomplete UTF-8
        {"FF41", ""},          // invalid UTF-8
        {"5G", "P"},           // not a digit counts as 0
        {"", ""},
        {"00", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexDecode(c.hex), W(c.expected)) << c.hex;
    // The digits count as 4 and 0, which make 0x40, the at sign.
    EXPECT_EQ(HexDecode(W("4\xC3\xA9")), "@"); // a character above U+007F counts as 0
}

TEST(ValueForms, HexRoundTripsEveryTextWithoutNul)
{
    // Together these hold UTF-8 sequences of one, two, three and four bytes, control characters
    // and the list separator itself.
    wxString texts[] = {W("plain"), W("|||"), W("\xE2\x82\xAC uro \xF0\x9F\x98\x80"), W("\t\r\n"),
                        W("\x7F\xC2\x80")};
    for (const wxString& t : texts) {
        wxString hex;
        StringToHexString(t, hex);
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), wxString::npos);
        wxString back;
        HexStringToString(back, hex);
        EXPECT_EQ(back, t);
        // Writing gives upper-case digits only, but reading has to accept lower case as well.
        HexStringToString(back, hex.Lower());
        EXPECT_EQ(back, t);
    }
}

wxArrayString Items(std::initializer_list<const char*> items)
{
    wxArrayString sl;
    for (const char* p : items)
        sl.Add(W(p));
    return sl;
}

TEST(ValueForms, ListWriting)
{
    // A list holding one empty item writes the same text as an empty list, so the two cannot be
    // told apart when read back.
    struct { wxArrayString list; const char* text; } cases[] = {
        {Items({}), ""},
        {Items({"a", ""}), "61|"},
        {Items({""}), ""},
        {Items({"a", "", "b"}), "61||62"},
        {Items({"x|y"}), "787C79"},
    };
    for (const auto& c : cases) {
        wxString s = "junk";
        ArrayToHexList(c.list, s);
        EXPECT_EQ(s, c.text);
    }
}

TEST(ValueForms, ListReading)
{
    // Empty items at the end are dropped, yet a text made of bars alone keeps one empty item. A
    // list of a and an empty item is therefore written as 61| and comes back as a alone.
    struct { const char* text; wxArrayString expected; } cases[] = {
        {"", Items({})},
        {"61|", Items({"a"})},           // trailing empty items do not survive
        {"61||62", Items({"a", "", "b"})},
        {"|", Items({""})},
        {"|||", Items({""})},
        {"|61", Items({"", "a"})},
        {"787C79", Items({"x|y"})},
        {"61|62|||", Items({"a", "b"})},
    };
    for (const auto& c : cases) {
        wxArrayString sl = Items({"stale"});
        HexListToArray(sl, c.text);
        EXPECT_EQ(sl, c.expected) << '"' << c.text << '"';
    }
}

TEST(ValueForms, ListFillForm)
{
    // The fill text is a count and a flag with a bar between them. With 3|1 the single item a is
    // repeated until the list holds three; a missing or zero flag, a negative count or an empty
    // list leaves the items as read.
    struct { const char* text; const char* fill; wxArrayString expected; } cases[] = {
        {"61", "3|1", Items({"a", "a", "a"})},
        {"61", "3|0", Items({"a"})},        // flag 0: no fill
        {"61", "3|", Items({"a"})},         // "|" last: no fill
        {"61", "3", Items({"a"})},
        {"61", "-2|1", Items({"a"})},
        {"61|62", "5|1", Items({"a", "b"})}, // only a single item is repeated
        {"", "5|1", Items({})},
    };
    for (const auto& c : cases) {
        wxArrayString sl;
        HexListToArray(sl, c.text, c.fill);
        EXPECT_EQ(sl, c.expected) << c.text << " " << c.fill;
    }
}

TEST(ValueForms, WindowState)
{
    // Up to four numbers are taken and further ones ignored. Each part reads like StringToInt: 5x
    // gives 5, y gives 0, and 99999999999 stops at 2147483647. Missing or empty parts give 0.
    struct { const char* text; stWindowState expected; } cases[] = {
        {"", {0, 0, 0, 0}},
        {"10|20", {10, 20, 0, 0}},
        {"1|2|3|4|5", {1, 2, 3, 4}},
        {"1||3|4", {1, 0, 3, 4}},
        {"1|2|3|", {1, 2, 3, 0}},
        {"-1|-1|900|700", {-1, -1, 900, 700}},
        {" 5x|y|99999999999", {5, 0, 2147483647, 0}},
    };
    for (const auto& c : cases) {
        // The sevens show that parts missing from the text are set to 0 rather than left as they
        // were.
        stWindowState rc{7, 7, 7, 7};
        StringToRect(rc, c.text);
        EXPECT_EQ(rc, c.expected) << '"' << c.text << '"';
    }
    wxString s;
    RectToString(stWindowState{-1, -1, 900, 700}, s);
    EXPECT_EQ(s, "-1|-1|900|700");
}

} // namespace
