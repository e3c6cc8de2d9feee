/*
 * Reads a line's UTF-8 bytes character by character and relates bytes, characters and display
 * columns to each other. DecodeChar does the reading for all the walks, and TabSpan and EndsLine
 * settle how wide a TAB is and which characters take no column, so ConvertToWide and ByteToColumn
 * agree on positions. The two boundary functions use the same decoder to find character starts
 * near a byte offset. Nothing is kept between calls.
 */
#include "engine/tdxDisplayText.h"

namespace tdxDisplayText {

namespace {

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

int EffectiveTabWidth(int tabWidth) { return tabWidth < 1 ? kFallbackTabWidth : tabWidth; }

} // namespace

bool EndsLine(uint32_t cp, const uint8_t* next, const uint8_t* end)
{
    return cp == '\n' || (cp == '\r' && (next >= end || *next == '\n'));
}

uint32_t DecodeChar(const uint8_t* p, const uint8_t* end, int& length)
{
    // Set before any check, so that each failing return makes the caller advance by exactly one
    // byte and try again at the next.
    length = 1;
    const uint8_t lead = *p;
    if (lead == 0)
        return kReplacement;
    if (lead < 0x80)
        return lead;
    int need = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        need = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacement;
    }
    // The sequence is cut off by the end of the bytes; without this check the loop below would
    // read past them.
    if (end - p <= need)
        return kReplacement;
    for (int i = 1; i <= need; ++i) {
        if (!IsContinuation(p[i]))
            return kReplacement;
        // For E2 82 AC the lead leaves 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which
        // is U+20AC. The overlong pair C0 80 gives 0, below its minimum of 0x80, and is refused.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    length = need + 1;
    return cp;
}

int TabSpan(int32_t column, int tabWidth)
{
    const int width = EffectiveTabWidth(tabWidth);
    // With stops every 4 columns, column 5 is 1 into its stop and spans 3, while column 4 spans
    // the full 4. The remainder of a negative column is negative in C++, so it is shifted up:
    // column -1 spans 1.
    const int32_t into = column % width;
    return width - (into < 0 ? into + width : into);
}

int ConvertToWide(const char* bytes, int32_t byteCount, wchar_t* target, int32_t capacity, int32_t& count,
                  bool keepTabs, int32_t windowStart, int32_t windowEnd, int32_t columnOffset,
                  int32_t* markPair, int tabWidth, bool showMarks, int32_t* charEnds)
{
    count = 0;
    if (!bytes || byteCount < 1)
        return 0;
    const bool windowed = windowStart >= 1 && windowEnd >= 1;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t* end = p + byteCount;
    int32_t column = 0;
    int32_t stored = 0;
    int32_t index = 0; // character index, for the marks
    int32_t addFirst = 0;
    int32_t addSecond = 0;
    const auto store = [&](wchar_t c) {
        // Columns before the window advance the column but use no capacity, which keeps later TAB
        // stops right. Without a target the characters are only counted, still up to the capacity.
        if (!windowed || column >= windowStart) {
            if (stored >= capacity)
                return false;
            if (target)
                target[stored] = c;
            ++stored;
        }
        ++column;
        return true;
    };
    bool full = false;
    while (p < end && !full) {
        int length = 1;
        // DecodeChar answers U+FFFD for a NUL and for an invalid byte alike, so the raw byte is
        // noted before it is consumed.
        const bool nul = *p == 0;
        const uint32_t cp = DecodeChar(p, end, length);
        p += length;
        // Line end characters count too: "ab" with CR LF gives a count of 4 and 2 stored. So does
        // the character that no longer fits when the target is full.
        ++count;
        if (EndsLine(cp, p, end)) {
            if (charEnds)
                charEnds[count - 1] = stored;
            ++index;
            continue;
        }
        if (cp == '\t' && !keepTabs) {
            const int span = TabSpan(column + columnOffset, tabWidth);
            if (span > 1 && markPair) {
                // A TAB before the first mark moves both, one between the marks only the second.
                // At width 4, "a", TAB, "b" with marks 2 and 3 gives a span of 3 and marks 4 and
                // 5. The sums are added after the loop, because these tests need the original
                // indexes.
                if (index < markPair[0]) {
                    addFirst += span - 1;
                    addSecond += span - 1;
                } else if (index < markPair[1]) {
                    addSecond += span - 1;
                }
            }
            for (int i = 0; i < span && !full; ++i)
                full = !store(showMarks && i == 0 ? kTabMark : L' ');
        } else if (showMarks && (cp == ' ' || nul)) {
            full = !store(nul ? kNulMark : kSpaceMark);
        } else if (cp == '\r') {
            // The text drawer would break the row at it: its picture stands in its place.
            full = !store(kCrMark);
        } else {
            full = !store(static_cast<wchar_t>(cp));
        }
        if (charEnds)
            charEnds[count - 1] = stored;
        ++index;
    }
    if (markPair) {
        markPair[0] += addFirst;
        markPair[1] += addSecond;
    }
    return 1;
}

int32_t ByteToColumn(const char* bytes, int32_t length, int32_t n, int32_t& tabExtra, int32_t& byteExtra,
                     int tabWidth)
{
    // The two outs are not written on this path, so a caller that may pass null has to set them
    // beforehand.
    if (!bytes)
        return n;
    tabExtra = 0;
    byteExtra = 0;
    if (length < 1 || n < 1)
        return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t* end = p + length;
    int32_t column = 0;
    for (int32_t walked = 0; walked < n && p < end; ++walked) {
        int size = 1;
        const uint32_t cp = DecodeChar(p, end, size);
        p += size;
        // The byte offset reached is the characters walked plus byteExtra. For a two-byte
        // character, a TAB and "x" at width 4, n = 3 gives byteExtra 1 (offset 4), tabExtra 2 and
        // column 5.
        byteExtra += size - 1;
        if (cp == '\t') {
            const int span = TabSpan(column, tabWidth);
            tabExtra += span - 1;
            column += span;
        } else if (!EndsLine(cp, p, end)) {
            ++column;
        }
    }
    return column;
}

int32_t CutAtCharBoundary(const char* bytes, int32_t length, int32_t start, int32_t end)
{
    if (end > length)
        end = length;
    if (!bytes || end <= start)
        return end < start ? start : end;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    int32_t at = start;
    while (at < end) {
        int size = 1;
        // Decoded against the whole line, not the budget, so a character crossing `end` shows its
        // full size and is left out. If the first one does not fit, the answer is `start`, and a
        // loop over pieces must expect no progress.
        DecodeChar(p + at, p + length, size);
        if (at + size > end)
            break;
        at += size;
    }
    return at;
}

int32_t CharStartBefore(const char* bytes, int32_t end)
{
    if (!bytes || end <= 0)
        return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    // The lead before up to three continuation bytes; only a sequence that ends exactly at
    // `end` is one character.
    for (int32_t lead = end - 1; lead >= 0 && lead >= end - 4; --lead) {
        if (IsContinuation(p[lead]))
            continue;
        int length = 1;
        DecodeChar(p + lead, p + end, length);
        return length == end - lead ? lead : end - 1;
    }
    return end - 1;
}

} // namespace tdxDisplayText
