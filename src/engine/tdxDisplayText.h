#pragma once
// A line's UTF-8 bytes as the panes show them: decoding to wide characters with TABs
// expanded, and the display column and byte offset of the first characters. Both walk the
// bytes the same way, so a column found by ByteToColumn is where the expander puts that
// character: a valid sequence is one character, an invalid byte or a NUL is one U+FFFD,
// the line end (LF, and a CR before an LF or last) takes no column, and a CR inside the
// line is one character, shown as its control picture U+240D. Window-free; any thread.
#include <cstdint>

namespace tdxDisplayText {

// Tab width used when a session's tab stop value is below 1.
inline constexpr int kFallbackTabWidth = 2;
inline constexpr wchar_t kReplacement = 0xFFFD;

// One character at p (p < end): its code point, and its byte length in `length` (1 for an
// invalid byte, which reads as U+FFFD; a NUL also reads as U+FFFD).
uint32_t DecodeChar(const uint8_t* p, const uint8_t* end, int& length);

// Columns a TAB at `column` spans with stops every `tabWidth` columns (1 to tabWidth).
int TabSpan(int32_t column, int tabWidth);

// Decodes bytes[0, byteCount) into target (at most `capacity` characters, not terminated;
// the caller zeroes it). TABs are kept, or become blanks to the next stop, counted from
// `columnOffset`; the line end is dropped. With windowStart and windowEnd both 1 or more only
// the columns from windowStart on are stored. markPair (may be null) holds two character
// indexes that move right by the extra columns of the TABs before them. `count` is the
// number of characters decoded. With showMarks white space is made visible: a space as
// U+00B7, an expanded TAB as U+00BB and blanks to the next stop, a NUL as U+00A4. Answers
// 1, or 0 without text or for a count below 1. charEnds (may be null; room for a character
// per byte) gets, for each character decoded, the characters stored up to its end, so a
// measure of the stored text can be read per character.
int ConvertToWide(const char* bytes, int32_t byteCount, wchar_t* target, int32_t capacity, int32_t& count,
                  bool keepTabs, int32_t windowStart, int32_t windowEnd, int32_t columnOffset,
                  int32_t* markPair, int tabWidth, bool showMarks = false, int32_t* charEnds = nullptr);

// Whether a character ends its line: LF, and a CR before an LF or as the last byte (`next`
// is the byte after it). A CR inside the line is a character like any other control byte.
bool EndsLine(uint32_t cp, const uint8_t* next, const uint8_t* end);

inline constexpr wchar_t kSpaceMark = 0x00B7;
inline constexpr wchar_t kTabMark = 0x00BB;
inline constexpr wchar_t kNulMark = 0x00A4;
inline constexpr wchar_t kCrMark = 0x240D;

// Walks the first n characters of a line (stopping at its end): answers the column
// reached; tabExtra gets the columns TABs added beyond one each, byteExtra the bytes of
// multi-byte characters beyond one each. Answers n without bytes, 0 (outs 0) for a length
// or n below 1.
int32_t ByteToColumn(const char* bytes, int32_t length, int32_t n, int32_t& tabExtra, int32_t& byteExtra,
                     int tabWidth);

// The last character boundary at or before `end`, walking from `start` (a boundary) in a
// line of `length` bytes: a byte budget never cuts a character in two.
int32_t CutAtCharBoundary(const char* bytes, int32_t length, int32_t start, int32_t end);

// Where the character that ends at byte `end` (> 0) of a line begins, the line read from
// its first byte as DecodeChar reads it: every byte that is no continuation byte begins a
// character, and a continuation byte begins one of its own unless the sequence before it
// decodes whole to `end`. Lets a line's last characters be read from its end.
int32_t CharStartBefore(const char* bytes, int32_t end);

} // namespace tdxDisplayText
