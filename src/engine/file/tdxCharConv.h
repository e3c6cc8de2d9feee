#pragma once
// The converter layer between the bytes of a compared file and the engine's UTF-8.
//
// Two ways in:
//  - tdxUtf8Decoder converts whole buffers (the loader's path): ASCII runs and valid UTF-8
//    are copied in bulk, single-byte charsets go through a 256-entry table, UTF-16 is decoded
//    in place and multi-byte legacy charsets go through one ICU converter per decoder. No
//    call per character into a converter.
//  - tdxCharConv converts one character at a time (the page's converters) and byte spans to
//    wide text, with one ICU converter per thread and charset.
//
// Bytes that are invalid in the chosen encoding become U+FFFD and conversion goes on; nothing
// stops a load. Line ends are not touched by the decoder: CR and LF come out as they went in.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Code-page identifiers, Windows-style, as the page's converters take them.
enum : int {
    tdxCpSystem = 0,      // the system's 8-bit charset (see tdxCharConv::GetSystemCharset)
    tdxCpOem = 1,         // the DOS code page (IBM 437)
    tdxCpMac = 2,         // Mac Roman
    tdxCpLatin1 = 28591,  // ISO-8859-1
    tdxCpUtf8 = 65001,    // UTF-8
    tdxCpByFormat = 65535 // OEM for formats 6 and 8, the system charset for the others
};

class tdxCharConv {
public:
    // The charset that "8-bit" text (codes 0 and 3, code page 0) is read in. By default the
    // locale's charset when it names a legacy charset ICU knows; on a UTF-8 or plain ASCII
    // system it is "UTF-8", which reads valid UTF-8 sequences as UTF-8 and every other byte
    // as ISO-8859-1, so 8-bit files and UTF-8 found past the detector's sample both load
    // correctly. SetSystemCharset overrides the choice ("" goes back to the default).
    static void SetSystemCharset(const std::string& name);
    static std::string GetSystemCharset();

    // The ICU name behind a code-page identifier ("UTF-8" for the system charset on a UTF-8
    // system, see above).
    static std::string CharsetOfCodePage(int codePage);

    // Converts one character at src (stopping before end) to UTF-8 at out, advancing both.
    // Formats: 1 UTF-16 little-endian, 4 UTF-16 big-endian (a surrogate pair is one character
    // of 4 bytes), 2 and 5 UTF-8, 7 EBCDIC, every other one the system 8-bit charset. U+FEFF
    // writes nothing (answers 0); a lone CR output is followed by LF (answers 2). Invalid
    // bytes give U+FFFD. Answers the bytes written, or -1 without input (null or src >= end).
    // The step (bytes per character the caller counts) only matters for unknown formats.
    static int ConvertCharToUtf8(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t format,
                                 unsigned step);
    // As above for the code-page formats: 1 UTF-16 little-endian, 8 EBCDIC, 6 OEM; others are
    // read in codePage (tdxCpByFormat: OEM for 6 and 8, else the system charset). A CR is not
    // followed by an LF.
    static int ConvertCharToUtf8Ex(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t format,
                                   unsigned step, int codePage);

    // count bytes of codePage into at most capacity wide characters. Answers the characters
    // written; when capacity is too small, the number needed and nothing written; 0 for no
    // input. Invalid bytes become U+FFFD.
    static int CodePageToWide(int codePage, const uint8_t* src, int count, wchar_t* target, int capacity);
    // count wide characters into at most capacity bytes of codePage. Answers the bytes written,
    // the number needed when capacity is too small, 0 for no input or a character the charset
    // cannot hold.
    static int WideToCodePage(int codePage, const wchar_t* src, int count, uint8_t* target, int capacity);
};

// Converts a file's bytes, buffer by buffer, to UTF-8. One decoder per load; not shared
// between threads.
class tdxUtf8Decoder {
public:
    // format: a TextFormatCode / pane encoding code 0-7 (unknown codes: code page class).
    // codePage: the charset of the code-page class (codes 0, 3 and unknown ones); the other
    // codes fix their own charset.
    explicit tdxUtf8Decoder(uint32_t format, int codePage = tdxCpSystem);
    ~tdxUtf8Decoder();
    tdxUtf8Decoder(const tdxUtf8Decoder&) = delete;
    tdxUtf8Decoder& operator=(const tdxUtf8Decoder&) = delete;

    // Room the output of Decode needs for n input bytes.
    static size_t MaxOutput(size_t n) { return 3 * n + 16; }

    // Converts n bytes to UTF-8 at out (at least MaxOutput(n) bytes) and answers the bytes
    // written. A character cut by the end of src is kept for the next call; with last set,
    // it becomes U+FFFD. A byte-order mark at the very start is dropped (see SkippedBom);
    // in the converted encodings (everything but UTF-8) U+FEFF is dropped wherever it is.
    size_t Decode(const uint8_t* src, size_t n, uint8_t* out, bool last);

    // Converts a whole buffer, appending to out.
    void DecodeAll(const uint8_t* src, size_t n, std::string& out);

    bool SkippedBom() const { return m_bSkippedBom; }
    uint64_t GetReplacedCount() const { return m_uReplaced; } // U+FFFD written for bad input
    const std::string& GetCharsetName() const { return m_sCharset; }
    void Reset(); // as after construction

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
    std::string m_sCharset;
    bool m_bSkippedBom = false;
    uint64_t m_uReplaced = 0;
};
