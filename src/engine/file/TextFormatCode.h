#pragma once
// How the bytes of a compared file are read. The detector answers 0 to 5 (6 when there is
// no data); a pane's chosen encoding uses the same numbers, 0 to 7.
#include <cstdint>

enum TextFormatCode : uint32_t {
    tfcAnsi = 0,       // 8-bit text, CR LF line ends (or none in the sample)
    tfcUnicode = 1,    // UTF-16 little-endian
    tfcUtf8 = 2,       // UTF-8, CR LF line ends (or none in the sample)
    tfcMac = 3,        // 8-bit text, LF or lone CR line ends
    tfcUnicodeMac = 4, // UTF-16 big-endian, LF or lone CR line ends
    tfcUtf8Mac = 5,    // UTF-8, LF or lone CR line ends
    tfcOem = 6,        // DOS code page (chosen by hand only)
    tfcNoData = 6,     // the detector's answer for an empty or unreadable file
    tfcEbcdic = 7,     // EBCDIC (chosen by hand only)
};

// The encoding menu's label of a code ("Ansi" ... "EBCDIC"); "" for other values.
const char* tdxFormatLabel(uint32_t code);

// Bytes per source character (2 for the UTF-16 codes 1 and 4, else 1).
inline unsigned tdxFormatStep(uint32_t code) { return (code == tfcUnicode || code == tfcUnicodeMac) ? 2 : 1; }
