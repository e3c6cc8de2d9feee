/*
 * Converts text between UTF-8 and 16-bit units, with one unit for each sequence of one to three
 * bytes. Surrogate halves are coded separately, three bytes apiece, and four-byte sequences are
 * refused. The two pointer-based converters move the caller's pointers past what was converted and
 * return a status, so a stopped conversion can be resumed. The wide-character functions run them
 * on one character at a time and return a count, 0 standing for failure.
 */
#include "engine/file/CConvertor95.h"

namespace {

// Indexed by a sequence's first byte: how many bytes follow it. Continuation bytes 0x80 to 0xBF
// have 0 here, so a stray one is taken as a sequence of one byte, which IsLegalUtf8 then refuses.
const uint8_t kTrailing[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5,
};

// Indexed by the count of following bytes: the sum that the marker bits leave when whole bytes are
// shifted together. For two bytes it is (0xC0 << 6) + 0x80 = 0x3080.
const uint32_t kOffsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};

const uint8_t kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

} // namespace

// The length must be the one the first byte calls for, as kTrailing gives it; a mismatch is not
// detected here. The cases fall through from the last byte to the first.
bool CConvertor95::IsLegalUtf8(const uint8_t* source, int length)
{
    if (!source || length < 1 || length > 3)
        return false;
    uint8_t a;
    switch (length) {
    case 3:
        a = source[2];
        if (a < 0x80 || a > 0xBF)
            return false;
        [[fallthrough]];
    case 2:
        a = source[1];
        if (a > 0xBF)
            return false;
        // The second byte's lower bound depends on the first: E0 80 80 would be an overlong form
        // of a shorter sequence, so E0 needs at least A0.
        switch (source[0]) {
        case 0xE0:
            if (a < 0xA0)
                return false;
            break;
        case 0xF0:
            if (a < 0x90)
                return false;
            break;
        case 0xF4:
            if (a > 0x8F)
                return false;
            break;
        default:
            if (a < 0x80)
                return false;
        }
        [[fallthrough]];
    case 1:
        if (source[0] >= 0x80 && source[0] < 0xC2)
            return false;
    }
    return source[0] <= 0xF4;
}

bool CConvertor95::IsLegalUtf8Sequence(const uint8_t* bytes, const uint8_t* end)
{
    if (!bytes || bytes >= end)
        return false;
    int length = kTrailing[*bytes] + 1;
    if (length > end - bytes)
        return false;
    return IsLegalUtf8(bytes, length);
}

int CConvertor95::Utf8ToUtf16(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint16_t** targetStart,
                              uint16_t* targetEnd)
{
    int result = ConversionOk;
    const uint8_t* source = *sourceStart;
    uint16_t* target = *targetStart;
    while (source < sourceEnd) {
        int extra = kTrailing[*source];
        // Tested before legality, so that no byte past the end is read; a cut-off sequence leaves
        // the source pointer at its first byte.
        if (extra >= sourceEnd - source) {
            result = SourceExhausted;
            break;
        }
        if (!IsLegalUtf8(source, extra + 1)) {
            result = SourceIllegal;
            break;
        }
        uint32_t ch = 0;
        for (int i = 0; i <= extra; ++i) {
            ch = (ch << 6) + *source++;
        }
        // C3 A9 gives (0xC3 << 6) + 0xA9 = 0x3169, less 0x3080 is 0xE9.
        ch -= kOffsets[extra];
        if (target >= targetEnd) {
            // The sequence is already consumed, so step back for the caller to retry it with more
            // room.
            source -= extra + 1;
            result = TargetExhausted;
            break;
        }
        *target++ = static_cast<uint16_t>(ch);
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

int CConvertor95::Utf16ToUtf8(const uint16_t** sourceStart, const uint16_t* sourceEnd, uint8_t** targetStart,
                              uint8_t* targetEnd)
{
    int result = ConversionOk;
    const uint16_t* source = *sourceStart;
    uint8_t* target = *targetStart;
    while (source < sourceEnd) {
        uint32_t ch = *source++;
        int bytes = ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
        if (bytes > targetEnd - target) {
            --source;
            result = TargetExhausted;
            break;
        }
        // Bytes are written from last to first, as the low six bits come off first; target is back
        // at the start afterwards and advances again below. 0x20AC gives AC, 82, then E2.
        target += bytes;
        switch (bytes) {
        case 3:
            *--target = static_cast<uint8_t>((ch | 0x80) & 0xBF);
            ch >>= 6;
            [[fallthrough]];
        case 2:
            *--target = static_cast<uint8_t>((ch | 0x80) & 0xBF);
            ch >>= 6;
            [[fallthrough]];
        case 1:
            *--target = static_cast<uint8_t>(ch | kFirstByteMark[bytes]);
        }
        target += bytes;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// Takes no length: the caller must ensure the bytes that the first one calls for are readable.
// Only the bit pattern is checked, so overlong forms pass.
int CConvertor95::Utf8SequenceLength(const uint8_t* b)
{
    if (!b)
        return 0;
    if (b[0] < 0x80)
        return 1;
    if ((b[0] & 0xE0) == 0xC0)
        return (b[1] & 0xC0) == 0x80 ? 2 : 0;
    if ((b[0] & 0xF0) == 0xE0)
        return ((b[1] & 0xC0) == 0x80 && (b[2] & 0xC0) == 0x80) ? 3 : 0;
    return 0;
}

// The output needs room for up to three bytes per character, and no terminator is added.
int CConvertor95::WideToUtf8(const wchar_t* characters, int count, uint8_t* out)
{
    if (!characters || !out || count <= 0)
        return 0;
    int total = 0;
    for (int i = 0; i < count; ++i) {
        uint16_t unit = static_cast<uint16_t>(static_cast<uint32_t>(characters[i]) & 0xFFFF);
        const uint16_t* s = &unit;
        uint8_t buf[3] = {0, 0, 0};
        uint8_t* t = buf;
        if (Utf16ToUtf8(&s, &unit + 1, &t, buf + 3) != ConversionOk)
            return 0;
        int len = Utf8SequenceLength(buf);
        if (len == 0)
            return 0;
        for (int j = 0; j < len; ++j)
            out[total++] = buf[j];
    }
    return total;
}

int CConvertor95::Utf8ToWide(const uint8_t* bytes, int count, wchar_t* out)
{
    if (!bytes || !out || count <= 0)
        return 0;
    int cells = 0;
    const uint8_t* p = bytes;
    while (count > 0) {
        // Check the pattern only within the bytes given.
        int len;
        if (p[0] < 0x80)
            len = 1;
        else if ((p[0] & 0xE0) == 0xC0)
            len = (count >= 2 && (p[1] & 0xC0) == 0x80) ? 2 : 0;
        else if ((p[0] & 0xF0) == 0xE0)
            len = (count >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) ? 3 : 0;
        else
            len = 0;
        if (len == 0)
            return 0;
        const uint8_t* s = p;
        uint16_t unit = 0;
        uint16_t* t = &unit;
        // Overlong forms such as C0 80 pass the pattern test above and are refused here. Cells
        // already written stay in the output even though 0 is returned.
        if (Utf8ToUtf16(&s, p + len, &t, &unit + 1) != ConversionOk || t != &unit + 1)
            return 0;
        out[cells++] = static_cast<wchar_t>(unit);
        p += len;
        count -= len;
    }
    return cells;
}
