#pragma once
// Shared pieces of the file-layer targets: one reused input file in the run's folder, and
// reference readers of UTF-8, UTF-16 and single-byte text, written from the encodings'
// definitions rather than from the code under test.
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace tdxfuzz {

// The one reused input file in the run's folder; TMPDIR points into that folder so the
// loader's spool files land there too.
inline std::string InputPath() { return (Folder() / "input").string(); }

inline void Setup()
{
    setenv("TMPDIR", Folder().c_str(), 1);
}

// Writes the input file afresh (a new file each time: no state from the last input).
inline void WriteInput(const uint8_t* data, size_t size)
{
    WriteFile(InputPath(), Bytes(data, size));
}

// The input after its `skip` lead bytes, repeated to `want` bytes or more: a short input
// still makes a file larger than the readers' buffers and windows.
inline std::string Repeated(const uint8_t* input, size_t size, size_t skip, size_t want)
{
    std::string out;
    while (out.size() < want)
        out.append(reinterpret_cast<const char*>(input + skip), size - skip);
    return out;
}

inline void PutUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// One UTF-8 sequence at p (n bytes left) by the Unicode table of well-formed sequences.
// Answers its length with the code point in cp, or, for an ill-formed one, the length of
// its longest prefix that could still start a well-formed sequence (at least 1) with cp -1.
inline size_t RefUtf8(const uint8_t* p, size_t n, int32_t& cp)
{
    const uint8_t b = p[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    size_t len;
    uint8_t lo2 = 0x80, hi2 = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        len = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0)
            lo2 = 0xA0;
        if (b == 0xED)
            hi2 = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0)
            lo2 = 0x90;
        if (b == 0xF4)
            hi2 = 0x8F;
    } else {
        cp = -1;
        return 1;
    }
    uint32_t v = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < len; ++i) {
        const uint8_t lo = i == 1 ? lo2 : 0x80, hi = i == 1 ? hi2 : 0xBF;
        if (i >= n || p[i] < lo || p[i] > hi) {
            cp = -1;
            return i;
        }
        v = (v << 6) | (p[i] & 0x3F);
    }
    cp = int32_t(v);
    return len;
}

inline bool IsValidUtf8(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n;) {
        int32_t cp;
        i += RefUtf8(p + i, n - i, cp);
        if (cp < 0)
            return false;
    }
    return true;
}
inline bool IsValidUtf8(const std::string& s)
{
    return IsValidUtf8(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Strict UTF-8: ill-formed parts become U+FFFD (one per maximal prefix); a byte-order mark
// is dropped at the start only. replaced counts the U+FFFD written for bad input.
inline std::string RefStrictUtf8(const uint8_t* p, size_t n, size_t* replaced = nullptr)
{
    std::string out;
    size_t i = 0;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        i = 3;
    for (; i < n;) {
        int32_t cp;
        size_t len = RefUtf8(p + i, n - i, cp);
        if (cp < 0) {
            PutUtf8(out, 0xFFFD);
            if (replaced)
                ++*replaced;
        } else {
            out.append(reinterpret_cast<const char*>(p + i), len);
        }
        i += len;
    }
    return out;
}

// 8-bit text on a UTF-8 system: well-formed UTF-8 sequences as UTF-8, every other byte as
// an ISO-8859-1 character; U+FEFF dropped wherever it is.
inline std::string RefHybrid(const uint8_t* p, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n;) {
        int32_t cp;
        size_t len = RefUtf8(p + i, n - i, cp);
        if (cp < 0) {
            PutUtf8(out, p[i]);
            ++i;
            continue;
        }
        if (cp != 0xFEFF)
            PutUtf8(out, uint32_t(cp));
        i += len;
    }
    return out;
}

// Each byte through a table to a code point of ISO-8859-1.
inline std::string RefTable(const uint8_t* p, size_t n, const uint8_t* table)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
        PutUtf8(out, table ? table[p[i]] : p[i]);
    return out;
}

// UTF-16 in either byte order: pairs joined, lone surrogates and a last odd byte become
// U+FFFD, U+FEFF dropped wherever it is.
inline std::string RefUtf16(const uint8_t* p, size_t n, bool bigEndian, size_t* replaced = nullptr)
{
    auto unit = [&](size_t i) -> uint32_t {
        return bigEndian ? uint32_t(p[i]) << 8 | p[i + 1] : uint32_t(p[i + 1]) << 8 | p[i];
    };
    auto bad = [&](std::string& o) {
        PutUtf8(o, 0xFFFD);
        if (replaced)
            ++*replaced;
    };
    std::string out;
    size_t i = 0;
    for (; i + 1 < n; i += 2) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 < n) {
                uint32_t l = unit(i + 2);
                if (l >= 0xDC00 && l <= 0xDFFF) {
                    PutUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            bad(out);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            bad(out);
        } else if (u != 0xFEFF) {
            PutUtf8(out, u);
        }
    }
    if (i < n)
        bad(out);
    return out;
}

} // namespace tdxfuzz
