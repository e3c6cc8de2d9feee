// Conversion of file bytes to UTF-8: bulk decoder, per-character converters, code-page spans
// and the 16-bit routines.
#include "engine/file/CConvertor95.h"
#include "engine/file/TextFormatCode.h"
#include "engine/file/tdxCharConv.h"
#include "engine/file/tdxEbcdic.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <string>
#include <vector>

namespace {

// Sets the system 8-bit charset for one test.
struct SystemCharset {
    explicit SystemCharset(const char* name) { tdxCharConv::SetSystemCharset(name); }
    // Sets a fixed value, not the one in force before, so a nested SystemCharset would also end
    // the outer one's choice when it goes.
    ~SystemCharset() { tdxCharConv::SetSystemCharset(""); }
};

// Runs the whole input through one decoder in a single call; the two pointers may be null when a
// test does not ask for the count or the mark.
std::string Decode(uint32_t format, const std::string& in, int codePage = tdxCpSystem, uint64_t* replaced = nullptr,
                   bool* bom = nullptr)
{
    tdxUtf8Decoder d(format, codePage);
    std::string out;
    d.DecodeAll(reinterpret_cast<const uint8_t*>(in.data()), in.size(), out);
    if (replaced)
        *replaced = d.GetReplacedCount();
    if (bom)
        *bom = d.SkippedBom();
    return out;
}

// The same input fed in two pieces at every split point, and byte by byte.
void ExpectSplitsAgree(uint32_t format, const std::string& in, int codePage = tdxCpSystem)
{
    const std::string whole = Decode(format, in, codePage);
    auto bytes = reinterpret_cast<const uint8_t*>(in.data());
    // The cut runs from 0 to the full size inclusive, so an empty first piece and an empty last
    // piece are tried too.
    for (size_t cut = 0; cut <= in.size(); ++cut) {
        tdxUtf8Decoder d(format, codePage);
        std::vector<uint8_t> out(tdxUtf8Decoder::MaxOutput(in.size()) + 32);
        // False says more bytes follow, so a sequence cut here has to be held in the decoder: with
        // C3 | A9 the first call may not yet report C3 as bad. True on the second call ends the
        // text.
        size_t n = d.Decode(bytes, cut, out.data(), false);
        n += d.Decode(bytes + cut, in.size() - cut, out.data() + n, true);
        EXPECT_EQ(whole, std::string(out.begin(), out.begin() + n)) << "format " << format << " cut " << cut;
    }
    tdxUtf8Decoder d(format, codePage);
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        uint8_t buf[32];
        size_t n = d.Decode(bytes + i, 1, buf, false);
        out.append(reinterpret_cast<char*>(buf), n);
    }
    uint8_t buf[32];
    // No bytes are left to pass, but the end must still be announced, or a held tail such as a
    // lone C3 would be missing from the output instead of becoming U+FFFD.
    size_t n = d.Decode(nullptr, 0, buf, true);
    out.append(reinterpret_cast<char*>(buf), n);
    EXPECT_EQ(whole, out) << "format " << format << " byte by byte";
}

// U+FFFD, the replacement character, in UTF-8.
const std::string kFFFD = "\xEF\xBF\xBD";

} // namespace

TEST(Utf8Decoder, Table)
{
    // Rows in an 8-bit format with no page of their own depend on this charset: C3 A9 stays as it
    // is, while a lone E9 is not valid UTF-8 and is read as Latin-1, giving C3 A9 with nothing
    // counted as replaced. The row that names tdxCpUtf8 is strict and turns the same E9 into
    // U+FFFD.
    SystemCharset utf8System("UTF-8");
    struct Case {
        const char* name;
        uint32_t format;
        int codePage;
        // UTF-16 rows give their length, since a string built from a bare literal would stop at
        // its first zero byte. Literals are split where a letter such as b would otherwise be
        // taken into the hex escape before it.
        std::string in;
        // UTF-8 whatever the input format. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = U+1F600, which is F0 9F 98 80.
        std::string out;
        // One for each U+FFFD written, not for each bad byte: the cut E2 82 counts once, while the
        // surrogate ED A0 80 counts three times.
        uint64_t replaced;
        // True only for a mark at the very start. Further in, the UTF-8 format keeps U+FEFF as
        // text, while the 8-bit and UTF-16 rows drop it; a UTF-16 text with the mark only inside
        // still reports false.
        bool bom;
    } cases[] = {
        {"utf8 ascii", tfcUtf8, 0, "abc\r\n", "abc\r\n", 0, false},
        {"utf8 bom", tfcUtf8Mac, 0, "\xEF\xBB\xBFx\n", "x\n", 0, true},
        {"utf8 bom only at start", tfcUtf8, 0, "a\xEF\xBB\xBF", "a\xEF\xBB\xBF", 0, false},
        {"utf8 invalid byte", tfcUtf8, 0, "a\xFF" "b", "a" + kFFFD + "b", 1, false},
        {"utf8 cut at end", tfcUtf8, 0, "a\xE2\x82", "a" + kFFFD, 1, false},
        {"utf8 surrogate", tfcUtf8, 0, "\xED\xA0\x80", kFFFD + kFFFD + kFFFD, 3, false},
        {"utf8 overlong", tfcUtf8, 0, "\xC0\xAF", kFFFD + kFFFD, 2, false},
        {"utf8 four bytes", tfcUtf8, 0, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 0, false},
        {"8-bit latin", tfcMac, 0, "caf\xE9\n", "caf\xC3\xA9\n", 0, false},
        {"8-bit utf8", tfcAnsi, 0, "caf\xC3\xA9\r\n", "caf\xC3\xA9\r\n", 0, false},
        {"8-bit drops U+FEFF", tfcAnsi, 0, "\xEF\xBB\xBF" "a\xEF\xBB\xBF" "b", "ab", 0, true},
        {"8-bit latin1 page", tfcAnsi, tdxCpLatin1, "\xC3\xA9", "\xC3\x83\xC2\xA9", 0, false},
        {"8-bit 1252", tfcAnsi, 1252, "\x80", "\xE2\x82\xAC", 0, false},
        {"8-bit strict utf8 page", tfcAnsi, tdxCpUtf8, "\xE9", kFFFD, 1, false},
        {"8-bit shift-jis", tfcAnsi, 932, "\x82\xA0" "a", "\xE3\x81\x82" "a", 0, false},
        {"utf16le bom", tfcUnicode, 0, std::string("\xFF\xFE" "a\0\n\0", 6), "a\n", 0, true},
        {"utf16le pair", tfcUnicode, 0, std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80", 0, false},
        {"utf16le lone high", tfcUnicode, 0, std::string("\x3D\xD8" "a\0", 4), kFFFD + "a", 1, false},
        {"utf16le lone low", tfcUnicode, 0, std::string("\x00\xDE", 2), kFFFD, 1, false},
        {"utf16le odd byte", tfcUnicode, 0, std::string("a\0b", 3), "a" + kFFFD, 1, false},
        {"utf16le U+FEFF inside", tfcUnicode, 0, std::string("a\0\xFF\xFE" "b\0", 6), "ab", 0, false},
        {"utf16be", tfcUnicodeMac, 0, std::string("\xFE\xFF\0a\0\n\x20\xAC", 8), "a\n\xE2\x82\xAC", 0, true},
        {"oem", tfcOem, 0, "\xB0\x81" "a", "\xE2\x96\x91\xC3\xBC" "a", 0, false},
        {"oem controls are themselves", tfcOem, 0, "\x1A\x1C\x7F\xB0", "\x1A\x1C\x7F\xE2\x96\x91", 0, false},
        {"ebcdic", tfcEbcdic, 0, "\xC1\x40\x41\x25", "A \xC2\x9F\n", 0, false},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a count that was never filled in shows up as a failure.
        uint64_t replaced = 99;
        bool bom = false;
        EXPECT_EQ(c.out, Decode(c.format, c.in, c.codePage, &replaced, &bom)) << c.name;
        EXPECT_EQ(c.replaced, replaced) << c.name;
        EXPECT_EQ(c.bom, bom) << c.name;
    }
}

TEST(Utf8Decoder, PiecesGiveTheSameTextAsTheWhole)
{
    SystemCharset utf8System("UTF-8");
    // After the mark come characters of one, two, three and four bytes, then a byte that is never
    // valid, a sequence broken off by x and one broken off by the end, so the cuts fall inside
    // good and bad sequences alike.
    std::string mixed = "\xEF\xBB\xBF" "ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xE2\x82x\xC3";
    ExpectSplitsAgree(tfcUtf8, mixed);
    ExpectSplitsAgree(tfcMac, mixed);
    // Thirteen bytes: the mark, a, a full pair, a lone low surrogate, U+00E9 and a single z with
    // no second byte.
    ExpectSplitsAgree(tfcUnicode, std::string("\xFF\xFE" "a\0\x3D\xD8\x00\xDE\x00\xDE\xE9\0z", 13));
    ExpectSplitsAgree(tfcUnicodeMac, std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00\x20\xAC", 10));
    // Ends in a Shift-JIS lead byte whose second byte never comes.
    ExpectSplitsAgree(tfcAnsi, "\x82\xA0\x82\xA2" "a\x82", 932);
    ExpectSplitsAgree(tfcEbcdic, "\xC1\xC2\x40\x25");
}

TEST(Utf8Decoder, SevenBitSampleThenUtf8LoadsWhole)
{
    // The detector calls such a file 8-bit; on a UTF-8 system the later UTF-8 is kept.
    SystemCharset utf8System("UTF-8");
    // The first byte above 0x7F comes only after 70000 ASCII bytes. Read as Latin-1, the C3 A9
    // there would come out as C3 83 C2 A9.
    std::string text(70000, 'a');
    text += "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n";
    std::string out = Decode(tfcMac, text);
    EXPECT_EQ(text, out);
}

TEST(Utf8Decoder, LongAsciiAndUtf16RunsUseTheFastPaths)
{
    std::string ascii;
    for (int i = 0; i < 1000; ++i)
        ascii += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(ascii, Decode(tfcUtf8, ascii));
    std::string le, be;
    // Widens each ASCII character to a 16-bit unit without a byte order mark: l becomes 6C 00 in
    // le and 00 6C in be. The ASCII text is therefore the expected output of all three formats.
    for (char ch : ascii) {
        le += ch, le += '\0';
        be += '\0', be += ch;
    }
    EXPECT_EQ(ascii, Decode(tfcUnicode, le));
    EXPECT_EQ(ascii, Decode(tfcUnicodeMac, be));
}

TEST(CharConv, SingleCharacters)
{
    SystemCharset utf8System("UTF-8");
    struct Case {
        const char* name;
        // Picks the entry point. They differ on a lone CR: the plain one writes CR LF, so one byte
        // read gives two written, and Ex writes the CR alone.
        bool ex;
        uint32_t format;
        std::string in;
        // Bytes written, which is not the number read: a byte order mark gives 0 and yet consumes
        // two bytes, so a caller must go by the moved source pointer.
        int result;
        std::string out;
        size_t consumed;
    } cases[] = {
        {"ascii", false, tfcMac, "a", 1, "a", 1},
        {"cr doubled", false, tfcMac, "\r", 2, "\r\n", 1},
        {"cr kept by Ex", true, tfcAnsi, "\r", 1, "\r", 1},
        {"latin", false, tfcMac, "\xE9", 2, "\xC3\xA9", 1},
        {"utf8 in 8-bit", true, tfcAnsi, "\xE2\x82\xAC", 3, "\xE2\x82\xAC", 3},
        {"bom", false, tfcUnicodeMac, "\xFE\xFF", 0, "", 2},
        {"utf16be two bytes", false, tfcUnicodeMac, std::string("\0a\0b", 4), 1, "a", 2},
        {"utf16be pair", false, tfcUnicodeMac, std::string("\xD8\x3D\xDE\x00", 4), 4, "\xF0\x9F\x98\x80", 4},
        {"utf16le", true, tfcUnicode, "\xAC\x20", 3, "\xE2\x82\xAC", 2},
        {"ebcdic A", false, tfcEbcdic, "\xC1", 1, "A", 1},
        {"ebcdic 0x41", false, tfcEbcdic, "\x41", 2, "\xC2\x9F", 1},
        {"ebcdic Ex", true, 8, "\x40", 1, " ", 1},
        {"oem Ex", true, tfcOem, "\xB0", 3, "\xE2\x96\x91", 1},
    };
    for (const Case& c : cases) {
        const uint8_t* src = reinterpret_cast<const uint8_t*>(c.in.data());
        // The converter moves src and out forward, so the starting points are kept to measure both
        // distances.
        const uint8_t* start = src;
        uint8_t buf[16] = {};
        uint8_t* out = buf;
        int r = c.ex ? tdxCharConv::ConvertCharToUtf8Ex(src, start + c.in.size(), out, c.format, 1, tdxCpByFormat)
                     : tdxCharConv::ConvertCharToUtf8(src, start + c.in.size(), out, c.format, 1);
        EXPECT_EQ(c.result, r) << c.name;
        EXPECT_EQ(c.out, std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(out - buf))) << c.name;
        EXPECT_EQ(c.consumed, static_cast<size_t>(src - start)) << c.name;
    }
    const uint8_t* none = nullptr;
    uint8_t buf[4];
    uint8_t* out = buf;
    // An empty source answers -1, distinct from the 0 of a skipped mark.
    EXPECT_EQ(-1, tdxCharConv::ConvertCharToUtf8(none, none, out, tfcMac, 1));
}

TEST(CharConv, CodePageSpans)
{
    SystemCharset utf8System("UTF-8");
    const uint8_t two[] = {0xC3, 0xA9};
    wchar_t wide[4] = {L'x', L'x', L'x', L'x'};
    // Two cells are needed and one is offered: the answer is the need, and nothing is stored, as
    // the x left in the first cell shows. A result above the capacity thus means the buffer was
    // not filled.
    EXPECT_EQ(2, tdxCharConv::CodePageToWide(tdxCpLatin1, two, 2, wide, 1)) << "too small: the size needed";
    EXPECT_EQ(L'x', wide[0]);
    EXPECT_EQ(2, tdxCharConv::CodePageToWide(tdxCpLatin1, two, 2, wide, 4));
    EXPECT_EQ(0xC3, wide[0]);
    // The same two bytes are two characters in Latin-1 but a single U+00E9 in UTF-8.
    EXPECT_EQ(1, tdxCharConv::CodePageToWide(tdxCpUtf8, two, 2, wide, 4));
    EXPECT_EQ(0xE9, wide[0]);
    EXPECT_EQ(0, tdxCharConv::CodePageToWide(tdxCpSystem, two, 0, wide, 4));

    uint8_t bytes[8] = {};
    const wchar_t euro[] = {0x20AC, L'a'};
    EXPECT_EQ(2, tdxCharConv::WideToCodePage(1252, euro, 2, bytes, 8));
    EXPECT_EQ(0x80, bytes[0]);
    // One character without a counterpart fails the whole span, though the a after it could be
    // converted.
    EXPECT_EQ(0, tdxCharConv::WideToCodePage(tdxCpLatin1, euro, 2, bytes, 8)) << "no euro in ISO-8859-1";
    // Three bytes for the euro and one for a; the call is told of room for one only.
    EXPECT_EQ(4, tdxCharConv::WideToCodePage(tdxCpUtf8, euro, 2, bytes, 1)) << "size needed";
    const wchar_t kana[] = {0x3042};
    EXPECT_EQ(2, tdxCharConv::WideToCodePage(932, kana, 1, bytes, 8));
    EXPECT_EQ(0x82, bytes[0]);
    EXPECT_EQ(0xA0, bytes[1]);
}

TEST(CharConv, SystemCharsetChoice)
{
    {
        SystemCharset latin2("ISO-8859-2");
        EXPECT_EQ("ISO-8859-2", tdxCharConv::GetSystemCharset());
        // A3 is U+0141 in this charset, C5 81 in UTF-8; in Latin-1 it would be the pound sign.
        EXPECT_EQ("\xC5\x81", Decode(tfcAnsi, "\xA3")) << "L with stroke";
    }
    EXPECT_FALSE(tdxCharConv::GetSystemCharset().empty());
    EXPECT_EQ("ibm-437", tdxCharConv::CharsetOfCodePage(tdxCpOem));
}

TEST(Ebcdic, TablesAreInverse)
{
    // Checking both directions over all 256 values shows that no two bytes share a target in
    // either table.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(b, kLatin1ToEbcdic[kEbcdicToLatin1[b]]);
        EXPECT_EQ(b, kEbcdicToLatin1[kLatin1ToEbcdic[b]]);
    }
    // Fixed points are needed as well, because two wrong tables could still be inverse to each
    // other.
    EXPECT_EQ(0x41, kEbcdicToLatin1[0xC1]);
    EXPECT_EQ(0x9F, kEbcdicToLatin1[0x41]);
    EXPECT_EQ(0xA0, kEbcdicToLatin1[0xFF]);
}

TEST(Convertor95, SixteenBitRoutines)
{
    // These routines work in 16-bit units, so their rule differs from the decoder's: a surrogate
    // coded in three bytes is legal and a four-byte sequence is not. Overlong forms (C1 BF, E0 80
    // 80) and a lone continuation byte are refused.
    struct Legal {
        std::string bytes;
        bool legal;
    } legal[] = {{"a", true},          {"\xC3\xA9", true},  {"\xE2\x82\xAC", true}, {"\xC1\xBF", false},
                 {"\xE0\x80\x80", false}, {"\xED\xA0\x80", true}, {"\x80", false},       {"\xF0\x9F\x98\x80", false}};
    for (const Legal& l : legal)
        EXPECT_EQ(l.legal, CConvertor95::IsLegalUtf8(reinterpret_cast<const uint8_t*>(l.bytes.data()),
                                                     static_cast<int>(l.bytes.size())))
            << l.bytes;

    const uint8_t emoji[] = {0xF0, 0x9F, 0x98, 0x80};
    wchar_t cells[4] = {};
    EXPECT_EQ(0, CConvertor95::Utf8ToWide(emoji, 4, cells));
    const uint8_t e[] = {0xC3, 0xA9, 'z'};
    EXPECT_EQ(2, CConvertor95::Utf8ToWide(e, 3, cells));
    EXPECT_EQ(0xE9, cells[0]);
    EXPECT_EQ(0, CConvertor95::Utf8ToWide(e, 1, cells)) << "a sequence cut by the count";

    // Only the low 16 bits survive: 0x1F600 becomes F600, written as EF 98 80, and the a makes
    // four bytes.
    const wchar_t w[] = {static_cast<wchar_t>(0x1F600), L'a'};
    uint8_t out[8] = {};
    EXPECT_EQ(4, CConvertor95::WideToUtf8(w, 2, out));
    EXPECT_EQ(0xEF, out[0]);
    EXPECT_EQ(0x98, out[1]);
    EXPECT_EQ(0x80, out[2]);
    EXPECT_EQ(0, CConvertor95::WideToUtf8(w, 0, out));

    const uint8_t cut[] = {0xE2, 0x82};
    const uint8_t* s = cut;
    uint16_t units[2];
    uint16_t* t = units;
    // The source pointer stays at the start of the unfinished sequence, so a caller can go on from
    // there once more bytes have arrived.
    EXPECT_EQ(CConvertor95::SourceExhausted, CConvertor95::Utf8ToUtf16(&s, cut + 2, &t, units + 2));
    EXPECT_EQ(cut, s);
    const uint8_t three[] = {'a', 'b', 'c'};
    s = three;
    t = units;
    EXPECT_EQ(CConvertor95::TargetExhausted, CConvertor95::Utf8ToUtf16(&s, three + 3, &t, units + 2));
    // Two units are full after a and b, and the source stands at c, the first character not
    // converted.
    EXPECT_EQ(three + 2, s);
    const uint16_t euro = 0x20AC;
    const uint16_t* es = &euro;
    uint8_t small[2];
    uint8_t* et = small;
    // The euro needs three bytes and two are free; none is written, so the output never ends in
    // part of a character.
    EXPECT_EQ(CConvertor95::TargetExhausted, CConvertor95::Utf16ToUtf8(&es, &euro + 1, &et, small + 2));
    EXPECT_EQ(small, et);
    EXPECT_EQ(3, CConvertor95::Utf8SequenceLength(reinterpret_cast<const uint8_t*>("\xE2\x82\xAC")));
    EXPECT_EQ(0, CConvertor95::Utf8SequenceLength(nullptr));
    // C3 announces two bytes, but the parenthesis is no continuation byte.
    EXPECT_EQ(0, CConvertor95::Utf8SequenceLength(reinterpret_cast<const uint8_t*>("\xC3(")));
}

TEST(CharConv, ThreadsConvertAtOnce)
{
    // Each thread has its own converters; charsets are looked up once for all.
    const std::string sjis = "\x82\xA0\x82\xA2" "abc";
    const std::string oem = "\xB0\x81xyz";
    // The expected texts are made before any thread starts, so the threads are held to a result
    // from undisturbed decoding.
    const std::string expectSjis = Decode(tfcAnsi, sjis, 932);
    const std::string expectOem = Decode(tfcOem, oem);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    // The index is captured by value since the loop goes on changing it; the rest is shared by
    // reference and outlives the threads, which are joined below. Even threads decode Shift-JIS
    // and odd ones OEM, so different charsets are in use at once.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if (Decode(t % 2 ? tfcOem : tfcAnsi, t % 2 ? oem : sjis, t % 2 ? tdxCpSystem : 932) !=
                    (t % 2 ? expectOem : expectSjis))
                    ++wrong;
                const uint8_t* src = reinterpret_cast<const uint8_t*>(sjis.data());
                uint8_t buf[8];
                uint8_t* out = buf;
                // The first character, 82 A0, is U+3042: three bytes of UTF-8 written, two bytes
                // read.
                if (tdxCharConv::ConvertCharToUtf8Ex(src, src + sjis.size(), out, tfcAnsi, 1, 932) != 3 ||
                    src != reinterpret_cast<const uint8_t*>(sjis.data()) + 2)
                    ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, wrong.load());
}
