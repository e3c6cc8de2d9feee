#pragma once
// The program's own UTF-8 routines, limited to 16-bit units: UTF-8 sequences of four or more
// bytes are refused and only the low 16 bits of a wide character are encoded. They serve the
// display side (line texts back to wide characters); the loader's conversions live in
// tdxCharConv, which handles every code point.
#include <cstdint>

class CConvertor95 {
public:
    virtual ~CConvertor95() = default;

    enum Result { ConversionOk = 0, SourceExhausted = 1, TargetExhausted = 2, SourceIllegal = 3 };

    static bool IsLegalUtf8(const uint8_t* bytes, int length);
    // Legality of the sequence at bytes; false when it runs past end.
    static bool IsLegalUtf8Sequence(const uint8_t* bytes, const uint8_t* end);
    static int Utf8ToUtf16(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint16_t** targetStart,
                           uint16_t* targetEnd);
    static int Utf16ToUtf8(const uint16_t** sourceStart, const uint16_t* sourceEnd, uint8_t** targetStart,
                           uint8_t* targetEnd);
    // 1, 2 or 3, or 0 when bytes hold no valid sequence of those lengths (reads only as far
    // as the pattern matches).
    static int Utf8SequenceLength(const uint8_t* bytes);
    // Up to 3 bytes per character; no terminator. 0 on failure or for count <= 0.
    static int WideToUtf8(const wchar_t* characters, int count, uint8_t* out);
    // One cell per input byte at most; no terminator. 0 on failure or for count <= 0.
    static int Utf8ToWide(const uint8_t* bytes, int count, wchar_t* out);
};
