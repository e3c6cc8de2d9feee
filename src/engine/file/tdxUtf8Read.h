#pragma once
// Reading one UTF-8 sequence by the maximal-subpart rule, shared by the converters.
#include <cstddef>
#include <cstdint>

namespace tdxutf8 {

// One UTF-8 sequence at p with avail bytes. Answers its length with the code point in c;
// for an invalid sequence the length of its maximal valid prefix (at least 1) with c set to
// U+FFFD and bad set; 0 when the sequence is cut by the end of the input and more may come.
inline size_t ReadUtf8(const uint8_t* p, size_t avail, bool last, char32_t& c, bool& bad)
{
    bad = false;
    uint8_t b0 = p[0];
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    size_t need;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        c = char32_t(0xFFFD);
        bad = true;
        return 1;
    }
    for (size_t i = 1; i < need; ++i) {
        if (i >= avail) {
            if (!last)
                return 0;
            c = char32_t(0xFFFD);
            bad = true;
            return i;
        }
        uint8_t b = p[i];
        if (b < lo || b > hi) {
            c = char32_t(0xFFFD);
            bad = true;
            return i;
        }
        lo = 0x80;
        hi = 0xBF;
        c = (c << 6) | (b & 0x3F);
    }
    return need;
}

} // namespace tdxutf8
