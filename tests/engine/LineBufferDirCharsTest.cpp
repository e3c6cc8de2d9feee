// The byte line buffer, the folder iterator and the application's character routines.
#include "engine/model/TextModel.h"
#include "engine/file/tdxCharConv.h"
#include "engine/file/tdxCharDecoding.h"
#include "engine/file/tdxDirIterator.h"
#include "engine/model/tdxZeroLine.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {
// Exercises the byte line buffer, the folder iterator and the character conversion routines
// through their public calls. The buffer checks build on the text left by the calls before them,
// so their order matters. The conversion checks pass source and output pointers that the routines
// advance, and compare the bytes written in between. U only casts a literal to the byte pointer
// these calls take; it carries no length.
const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
} // namespace

TEST(ZeroLine, WriteAppendAndRanges)
{
    tdxZeroLine line(0);
    ASSERT_EQ(0, line.Write(U("hello"), 5));
    EXPECT_EQ(5, line.GetLength());
    // Five bytes plus the closing NUL.
    EXPECT_EQ(6, line.GetCapacity());
    EXPECT_EQ(0, line.GetStart()[5]);
    EXPECT_EQ(line.GetStart(), line.GetCursor());
    EXPECT_TRUE(line.Equals(U("hello"), 5));
    EXPECT_FALSE(line.Equals(U("hell"), 4));
    EXPECT_EQ(-1, line.Write(U("toolong"), 7)) << "n >= capacity";
    EXPECT_EQ(-1, line.Write(nullptr, 1));
    // The result Jello also shows that the two refused writes above left hello in place.
    ASSERT_EQ(0, line.Write(U("J"), 1));
    EXPECT_EQ(5, line.GetLength()) << "overwriting the start keeps the text's length";
    EXPECT_EQ(std::string("Jello"), reinterpret_cast<const char*>(line.GetStart()));

    // Unlike Write, Append grows the buffer: 5 + 7 = 12 bytes no longer fit the capacity of 6.
    ASSERT_EQ(0, line.Append(U(", world"), 7));
    EXPECT_EQ(12, line.GetLength());
    EXPECT_EQ(std::string("Jello, world"), reinterpret_cast<const char*>(line.GetStart()));
    EXPECT_EQ(0, line.GetStart()[12]);

    tdxZeroLine five(5);
    ASSERT_EQ(0, five.Write(U("abcde"), 5));
    // Returns the number of bytes removed; the negative start further down removes nothing and
    // returns 0.
    EXPECT_EQ(2, five.DeleteRange(0, 2));
    EXPECT_EQ(3, five.GetLength());
    EXPECT_EQ(std::string("cde"), reinterpret_cast<const char*>(five.GetStart()));
    EXPECT_EQ(0, five.DeleteRange(-1, 1));
    five.KeepRange(1, 2);
    EXPECT_EQ(std::string("de"), reinterpret_cast<const char*>(five.GetStart()));
    // KeepRange also shrinks the capacity, here to the two kept bytes plus the NUL.
    EXPECT_EQ(3, five.GetCapacity());

    // After a line end already in the buffer, a NUL ends the copy.
    tdxZeroLine ended(0);
    ASSERT_EQ(0, ended.Write(U("ab\n"), 3));
    const uint8_t withNul[] = {'x', 0, 'y'};
    // Only x is copied, so the length goes from 3 to 4 although 3 bytes were offered.
    ASSERT_EQ(0, ended.Append(withNul, 3));
    EXPECT_EQ(4, ended.GetLength());

    stByteBuffer rec;
    char bytes[] = "rec";
    rec.m_pBytes = bytes;
    rec.m_nLength = 3;
    ASSERT_EQ(0, ended.WriteRecord(rec));
    // The buffer held 4 bytes before, so a record replaces the whole text, whereas a short Write
    // keeps the old length.
    EXPECT_EQ(3, ended.GetLength());
    rec.m_nLength = 0;
    EXPECT_EQ(-1, ended.WriteRecord(rec));

    wxString text("plain");
    tdxZeroLine fromText(0);
    // Takes three characters but empties the whole source string, so the caller cannot use the
    // text afterwards.
    ASSERT_EQ(0, fromText.WriteString(text, 3));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(std::string("pla"), reinterpret_cast<const char*>(fromText.GetStart()));
    wxString none;
    EXPECT_EQ(-1, fromText.AppendString(none, 10));

    // Ownership of the array passes to the caller, who must release it with delete[]; the buffer
    // keeps no pointer to it.
    uint8_t* owned = fromText.TakeCount(true);
    EXPECT_EQ(nullptr, fromText.GetStart());
    delete[] owned;
}

TEST(DirIterator, WalksEveryEntryButDotAndDotDot)
{
    tdxtest::TempDir dir;
    tdxDirIterator none;
    EXPECT_FALSE(none.Next());
    EXPECT_TRUE(none.GetCurrentPath().empty());

    tdxDirIterator empty;
    // Open reports whether there is a first entry, so an empty folder gives false just as a
    // failure would.
    EXPECT_FALSE(empty.Open(dir.path()));
    EXPECT_FALSE(empty.Next());
    EXPECT_TRUE(empty.GetCurrentPath().empty());

    dir.write("a.txt", "12345");
    dir.write(".hidden", "");
    std::filesystem::create_directory(dir.file("sub"));
    tdxDirIterator it;
    std::set<std::string> seen;
    // Open already stands on the first entry, so Next is called only after the body has handled
    // it.
    for (bool more = it.Open(dir.path()); more; more = it.Next()) {
        std::string path = it.GetCurrentPath().ToStdString();
        // The extra 1 skips the separator between the folder and the entry name.
        seen.insert(path.substr(dir.path().size() + 1));
        if (path.ends_with("a.txt")) {
            EXPECT_TRUE(it.IsCurrentFile());
            EXPECT_EQ(5u, it.GetCurrentSize());
            wxDateTime t;
            it.GetCurrentTime(t);
            EXPECT_TRUE(t.IsValid());
        }
        if (path.ends_with("sub")) {
            EXPECT_FALSE(it.IsCurrentFile());
        }
    }
    // Compared as a set because a folder lists its entries in no fixed order.
    EXPECT_EQ((std::set<std::string>{".hidden", "a.txt", "sub"}), seen);
    EXPECT_TRUE(it.GetCurrentPath().empty());
}

TEST(CharDecoding, SequenceTests)
{
    EXPECT_TRUE(tdxCharDecoding::IsUtf8Sequence(0xC3, 0xA9, -1));
    // A -1 stands for a byte that is not there, so a lead byte without its continuation fails.
    EXPECT_FALSE(tdxCharDecoding::IsUtf8Sequence(0xC3, -1, -1));
    EXPECT_TRUE(tdxCharDecoding::IsUtf8Sequence(0xE2, 0x82, 0xAC));
    EXPECT_FALSE(tdxCharDecoding::IsUtf8Sequence(0xE2, 0x82, -1));
    EXPECT_FALSE(tdxCharDecoding::IsUtf8Sequence('a', 0x82, 0x82));
    // The length depends on the lead byte alone: a stray continuation byte such as 0x80 counts as
    // 1, and 0xF8 and 0xFC still give 5 and 6.
    const std::pair<uint8_t, int> lengths[] = {{0x41, 1}, {0x80, 1}, {0xC3, 2}, {0xE2, 3}, {0xF0, 4}, {0xF8, 5}, {0xFC, 6}};
    for (auto [lead, len] : lengths)
        EXPECT_EQ(len, tdxCharDecoding::Utf8SequenceLength(lead)) << int(lead);

    wchar_t one[1] = {L'x'};
    // The result is the 2 characters of the source, although the output has room for one and
    // receives only x.
    EXPECT_EQ(2, tdxCharDecoding::MultiByteToWide(0, 0, U("ab"), 2, one, 1));
    EXPECT_EQ(L'x', one[0]);
}

TEST(CharDecoding, WritersPerFormat)
{
    tdxCharConv::SetSystemCharset("UTF-8");
    struct Case {
        uint32_t format;
        const char* in;
        // Expected bytes. U+20AC is AC 20 in format 1 and 20 AC in format 4, and U+1F600 becomes
        // the surrogate pair D83D DE00. The explicit length keeps that pair's final zero byte.
        std::string out;
    } cases[] = {
        {1, "\xE2\x82\xAC", std::string("\xAC\x20", 2)},
        {4, "\xE2\x82\xAC", std::string("\x20\xAC", 2)},
        {4, "\xF0\x9F\x98\x80", std::string("\xD8\x3D\xDE\x00", 4)},
        {7, "A", "\xC1"},
        {3, "\xC3\xA9", "\xE9"},
        {5, "\xC3\xA9", "\xC3\xA9"},
        {6, "\xE2\x96\x91", "\xB0"},
    };
    for (const Case& c : cases) {
        const uint8_t* src = U(c.in);
        uint8_t buf[8] = {};
        uint8_t* out = buf;
        int size = 0, cr = 0;
        int n = tdxCharDecoding::ReadNextChar(src, out, c.format, size, cr, true);
        // The distance out has moved is the number of bytes written, and the return value must
        // agree with it.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), out - buf), c.out) << c.format << " " << c.in;
        EXPECT_EQ(int(c.out.size()), n);
    }
    // CR LF becomes CR; an invalid sequence is refused.
    const uint8_t* src = U("\r\nx");
    uint8_t buf[8];
    uint8_t* out = buf;
    // The same src, out and cr serve all three calls: the first writes CR, the second consumes the
    // LF and writes nothing, the third writes x.
    int size = 0, cr = 0;
    EXPECT_EQ(1, tdxCharDecoding::ReadNextChar(src, out, 3, size, cr, true));
    EXPECT_EQ(0, tdxCharDecoding::ReadNextChar(src, out, 3, size, cr, true));
    EXPECT_EQ(1, tdxCharDecoding::ReadNextChar(src, out, 3, size, cr, true));
    EXPECT_EQ(std::string("\rx"), std::string(reinterpret_cast<char*>(buf), out - buf));
    src = U("\xFF");
    EXPECT_EQ(-1, tdxCharDecoding::ReadNextChar(src, out, 3, size, cr, true));
    EXPECT_EQ(0, size);
    const uint8_t* euro = U("\xE2\x82\xAC");
    // The input is valid UTF-8 here, so -1 also covers a character that the target format cannot
    // express.
    EXPECT_EQ(-1, tdxCharDecoding::ReadNextChar(euro, out, 7, size, cr, true)) << "no euro in EBCDIC";

    src = U("\xC3\xA9");
    out = buf;
    EXPECT_EQ(4, tdxCharDecoding::ConvertNextChar(src, out, 1, size));
    EXPECT_EQ(0xE9, buf[0]);
    EXPECT_EQ(0, buf[1]);
    src = U("A");
    out = buf;
    EXPECT_EQ(1, tdxCharDecoding::ConvertNextChar(src, out, 8, size));
    EXPECT_EQ(0xC1, buf[0]);
    // The charset is set on the class and not on an object, so it would otherwise stay at UTF-8
    // for tests that run later.
    tdxCharConv::SetSystemCharset("");
}
