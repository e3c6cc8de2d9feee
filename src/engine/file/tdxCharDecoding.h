#pragma once
// Character routines of the application for the engine: UTF-8 tests, code-page spans and the
// per-character writers that turn UTF-8 line text back into a file's encoding (the model's
// save). Conversions use the converter layer (tdxCharConv), so the charset of a format is
// the same one the loader read it in.
#include <cstdint>

class tdxCharDecoding {
public:
    // True when the bytes form a valid two- or three-byte UTF-8 sequence; b1 and b2 are -1
    // when absent.
    static bool IsUtf8Sequence(int b0, int b1, int b2);
    // The length a lead byte announces, 1 to 6 (1 for ASCII and continuation bytes).
    static int Utf8SequenceLength(uint8_t lead);

    // As tdxCharConv::CodePageToWide / WideToCodePage; reserved is not read.
    static int MultiByteToWide(int codePage, int reserved, const uint8_t* src, int count, wchar_t* target,
                               int capacity);
    static int WideToMultiByte(int codePage, int reserved, const wchar_t* src, int count, uint8_t* target,
                               int capacity);

    // Writes the UTF-8 character at src in the pane encoding format: 1 UTF-16 LE, 4 UTF-16
    // BE (two bytes per unit), 2 and 5 UTF-8, 6 OEM, 7 EBCDIC, others the system 8-bit
    // charset. size gets the sequence length (0 for an invalid one: answer -1). An LF right
    // after a CR (crPending) is skipped (answer 0), so CR LF is written as CR. Answers the
    // bytes written, 0 without source, -1 when the character cannot be written.
    static int ReadNextChar(const uint8_t*& src, uint8_t*& target, uint32_t format, int& size, int& crPending,
                            bool systemCodePage);
    // The second format set: 1 a wide character in a 32-bit little-endian cell, 8 UTF-8 with
    // its first byte through the reverse EBCDIC table, others UTF-8.
    static int ConvertNextChar(const uint8_t*& src, uint8_t*& target, uint32_t format, int& size);
};
