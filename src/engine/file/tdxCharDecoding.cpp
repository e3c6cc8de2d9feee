/*
 * Turns UTF-8 text into a file's encoding one character at a time, next to two UTF-8 byte tests
 * and two forwards to tdxCharConv. Both per-character writers begin in StartChar, which checks the
 * pointers and decodes, then step src over the sequence and pass the code point to a Put helper, a
 * table or the converter. They move the caller's src and target, so a caller goes on by calling
 * again with the same variables. No state is kept here: a pending CR lives in the caller's
 * crPending. No capacity is passed, so target needs room for four bytes at each call.
 */
#include "engine/file/tdxCharDecoding.h"

#include "engine/file/TextFormatCode.h"
#include "engine/file/tdxCharConv.h"
#include "engine/file/tdxEbcdic.h"
#include "engine/file/tdxUtf8Read.h"

namespace {

// Length of the valid UTF-8 sequence at p (1 to 4), 0 when there is none. Reads only as
// far as the bytes match.
int ValidSequence(const uint8_t* p, char32_t& c)
{
    bool bad = false;
    size_t n = tdxutf8::ReadUtf8(p, 4, true, c, bad);
    return bad ? 0 : int(n);
}

// 1 with the character at src and its length; otherwise what the writers answer: 0
// without input or room, -1 for an invalid sequence.
int StartChar(const uint8_t* src, const uint8_t* target, char32_t& c, int& size)
{
    // size is left as it was on this path, so it means something only when both pointers were
    // given.
    if (!src || !target)
        return 0;
    size = ValidSequence(src, c);
    return size == 0 ? -1 : 1;
}

// Answers 2 or 4 bytes. The byte order applies inside each unit; the high surrogate comes first in
// both orders.
int PutUnit16(uint8_t* out, char32_t c, bool bigEndian)
{
    auto put = [&](uint8_t* o, uint16_t u) {
        o[bigEndian ? 0 : 1] = static_cast<uint8_t>(u >> 8);
        o[bigEndian ? 1 : 0] = static_cast<uint8_t>(u & 0xFF);
    };
    if (c < 0x10000) {
        put(out, static_cast<uint16_t>(c));
        return 2;
    }
    // U+1F600 less 0x10000 is 0xF600: the upper ten bits 0x3D give 0xD83D, the lower ten 0x200
    // give 0xDE00, stored little-endian as 3D D8 00 DE.
    c -= 0x10000;
    put(out, static_cast<uint16_t>(0xD800 + (c >> 10)));
    put(out + 2, static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
    return 4;
}

// Picks the shortest form by range and answers its length. U+20AC falls below 0x10000 and becomes
// E2 82 AC, length 3.
int PutUtf8Counted(uint8_t* o, char32_t c)
{
    if (c < 0x80) {
        o[0] = static_cast<uint8_t>(c);
        return 1;
    }
    if (c < 0x800) {
        o[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        o[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        o[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
        o[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        o[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 3;
    }
    o[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
    o[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
    o[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    o[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 4;
}

} // namespace

// Looks at the bit patterns alone: C3 A9 answers true, while an ASCII byte or a four-byte lead (F0
// and up) answers false.
bool tdxCharDecoding::IsUtf8Sequence(int b0, int b1, int b2)
{
    auto cont = [](int b) { return b >= 0 && (b & 0xC0) == 0x80; };
    if ((b0 & 0xE0) == 0xC0)
        return cont(b1);
    if ((b0 & 0xF0) == 0xE0)
        return cont(b1) && cont(b2);
    return false;
}

int tdxCharDecoding::Utf8SequenceLength(uint8_t b)
{
    if (b < 0xC0)
        return 1;
    if (b < 0xE0)
        return 2;
    if (b < 0xF0)
        return 3;
    if (b < 0xF8)
        return 4;
    if (b < 0xFC)
        return 5;
    return 6;
}

int tdxCharDecoding::MultiByteToWide(int codePage, int, const uint8_t* src, int count, wchar_t* target, int capacity)
{
    return tdxCharConv::CodePageToWide(codePage, src, count, target, capacity);
}

int tdxCharDecoding::WideToMultiByte(int codePage, int, const wchar_t* src, int count, uint8_t* target, int capacity)
{
    return tdxCharConv::WideToCodePage(codePage, src, count, target, capacity);
}

// An invalid sequence leaves src in place with size 0. A valid character that the format cannot
// hold also answers -1, but src is already past it and size holds its length, so the caller can
// tell the two apart.
int tdxCharDecoding::ReadNextChar(const uint8_t*& src, uint8_t*& target, uint32_t format, int& size, int& crPending,
                                  bool systemCodePage)
{
    (void)systemCodePage; // 8-bit text is written in the charset it was read in
    char32_t c = 0;
    if (int r = StartChar(src, target, c, size); r != 1)
        return r;
    // This LF was covered by the CR before it. src moves on, target stays, and the 0 answered here
    // comes with size 1.
    if (crPending && *src == 0x0A) {
        ++src;
        crPending = 0;
        return 0;
    }
    // Set anew for each character, so only an LF directly after the CR is dropped: CR, A, LF keeps
    // its LF.
    crPending = *src == 0x0D;
    src += size;
    int n = 0;
    switch (format) {
    case tfcUnicode:
    case tfcUnicodeMac:
        n = PutUnit16(target, c, format == tfcUnicodeMac);
        break;
    case tfcUtf8:
    case tfcUtf8Mac:
        n = PutUtf8Counted(target, c);
        break;
    case tfcEbcdic:
        // The table has 256 entries; U+20AC, for one, must stop here rather than index past its
        // end.
        if (c > 0xFF)
            return -1;
        target[0] = kLatin1ToEbcdic[c];
        n = 1;
        break;
    default: {
        wchar_t w = static_cast<wchar_t>(c);
        n = tdxCharConv::WideToCodePage(format == tfcOem ? tdxCpOem : tdxCpSystem, &w, 1, target, 4);
        // A count above the four bytes offered is no written character; as 0 it takes the failure
        // path below.
        if (n > 4)
            n = 0;
        break;
    }
    }
    if (n <= 0)
        return -1;
    target += n;
    return n;
}

// Has no CR handling, so CR LF stays two characters, and once the sequence is valid the write
// cannot fail.
int tdxCharDecoding::ConvertNextChar(const uint8_t*& src, uint8_t*& target, uint32_t format, int& size)
{
    char32_t c = 0;
    if (int r = StartChar(src, target, c, size); r != 1)
        return r;
    src += size;
    int n;
    // The low byte goes first: U+20AC is stored as AC 20 00 00.
    if (format == 1) {
        for (int k = 0; k < 4; ++k)
            target[k] = static_cast<uint8_t>(c >> (8 * k));
        n = 4;
    } else {
        n = PutUtf8Counted(target, c);
        if (format == 8)
            target[0] = kLatin1ToEbcdic[target[0]];
    }
    target += n;
    return n;
}
