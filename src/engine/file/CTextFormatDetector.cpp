/*
 * Decides by a fixed order of tests how a file's bytes are to be read. DetectFile takes a sample
 * from the CTextFile, hands it to SetData and lets Detect judge it. Detect scans the first line
 * end, then tries byte-order marks, then signs of UTF-8, and falls back to 8-bit text. The tests
 * share m_pData, m_uSize and m_uAvailable, so SetData must come first, and they read no further
 * than m_uAvailable even when the file is longer.
 */
#include "engine/file/CTextFormatDetector.h"

#include "engine/file/CTextFile.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {
constexpr uint8_t CR = 0x0D, LF = 0x0A;
}

void CTextFormatDetector::SetData(const uint8_t* data, uint64_t size, uint64_t available)
{
    // The bytes are not copied, so they must stay in place while the tests run. Null data makes
    // the available count 0.
    m_pData = data;
    m_uSize = size;
    m_uAvailable = data ? std::min(size, available) : 0;
}

size_t CTextFormatDetector::SampleLength(uint32_t n) const
{
    // Never past the bytes that were read.
    return static_cast<size_t>(std::min<uint64_t>(n, m_uAvailable));
}

uint32_t CTextFormatDetector::DetectFile(CTextFile* file)
{
    if (!file)
        return tfcNoData;
    // UTF-8 validation may walk up to 6 bytes per sequence for kSampleSize sequences.
    uint64_t size = 0;
    m_sample.resize(size_t(kSampleSize) * 6);
    size_t got = file->ReadSample(m_sample.data(), m_sample.size(), &size);
    SetData(got ? m_sample.data() : nullptr, size, got);
    // The sample holds up to 393204 bytes, but n stays at 65534 or less. The byte tests look at n
    // bytes; IsValidUtf8 takes n as a number of sequences and may use the rest.
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(size, kSampleSize));
    return Detect(n, file->GetLfOnlyFlag());
}

uint32_t CTextFormatDetector::Detect(uint32_t n, uint8_t* lfOut)
{
    if (!m_pData || m_uSize == 0)
        return tfcNoData;
    uint8_t lfDummy = 0;
    if (!lfOut)
        lfOut = &lfDummy;
    *lfOut = 0;
    uint32_t nul = 0;
    // Runs before the mark tests because it also sets the caller's LF flag, which is wanted
    // whatever code is returned.
    int crlf = ScanLineEnds(n, &nul, lfOut);
    // Text in 16-bit units has an even size, so in an odd-sized file the two mark bytes prove
    // nothing.
    if (!IsOddSize()) {
        if (HasLittleEndianBom())
            return tfcUnicode;
        if (HasBigEndianBom())
            return crlf ? tfcUnicode : tfcUnicodeMac;
    }
    bool decl = HasUtf8Declaration(n);
    // NUL bytes beside the first line end of an even-sized file mean 16-bit text, whatever
    // that line end is (CR 00 LF 00 too).
    bool sixteen = nul && !IsOddSize();
    uint32_t eightBit = sixteen ? tfcUnicode : crlf ? tfcAnsi : tfcMac;
    uint32_t utf8 = sixteen ? tfcUnicode : crlf ? tfcUtf8 : tfcUtf8Mac;
    // Pure 7-bit text reads the same as 8-bit text or UTF-8 and is called 8-bit unless it declares
    // UTF-8, as an XML head with encoding="utf-8" does.
    if (IsSevenBit(n) && !decl)
        return eightBit;
    // FE and FF never occur in UTF-8, so one of them overrules even a declaration. IsValidUtf8
    // decides only without any sign from HasUtf8Declaration, for example when the only characters
    // beyond ASCII take four bytes.
    if (!ContainsByte(0xFF, n) && !ContainsByte(0xFE, n) && (decl || IsValidUtf8(n)))
        return utf8;
    return eightBit;
}

int CTextFormatDetector::ScanLineEnds(uint32_t n, uint32_t* nulOut, uint8_t* lfOut) const
{
    uint32_t nulDummy;
    uint8_t lfDummy;
    if (!nulOut)
        nulOut = &nulDummy;
    if (!lfOut)
        lfOut = &lfDummy;
    *nulOut = 0;
    *lfOut = 0;
    size_t count = SampleLength(n);
    if (count == 0)
        return 1;
    const uint8_t* d = m_pData;
    // A CR in the last sampled byte is a line end of its own only if the file ends there too.
    // Otherwise its LF may lie just past the sample, so the CR is left out of the scan.
    if (d[count - 1] == CR) {
        if (count == m_uSize)
            return 0;
        if (--count == 0)
            return 1;
    }
    for (size_t i = 0; i < count;) {
        uint8_t b = d[i];
        if (b == CR) {
            if (i + 1 >= count)
                return 1;
            // Steps on to the LF, whose branch looks back at the CR: in "a CR LF b" the LF at i =
            // 2 finds CR at 1 and gives 1.
            if (d[i + 1] == LF || i + 2 >= count) {
                ++i;
                continue;
            }
            if (d[i + 1] != 0)
                return 0;
            // CR 00 must go on as LF 00, a CR LF in 16-bit units, to set the NUL flag; anything
            // else counts as a lone CR.
            if (d[i + 2] != LF || i + 3 >= count || d[i + 3] != 0)
                return 0;
            *nulOut = 1;
            return 1;
        }
        if (b == LF) {
            if (i + 1 >= count)
                return 1;
            // LF 00 is a line end in 16-bit units: 61 00 0A 00 62 00 sets the NUL flag at i = 2
            // and gives 0.
            if (d[i + 1] == 0 && i + 2 < count) {
                *nulOut = 1;
                return 0;
            }
            if (i == 0) {
                ++i;
                continue;
            }
            // The zero byte may also stand before the LF: in 00 41 00 0A 30 42 the LF at i = 3 is
            // followed by 30 and preceded by 00.
            if (d[i - 1] == 0 && i >= 2) {
                *nulOut = 1;
                if (d[i - 2] == CR)
                    return 1;
                *lfOut = 1;
                return 0;
            }
            if (d[i - 1] == CR)
                return 1;
            *lfOut = 1;
            return 0;
        }
        ++i;
    }
    return 1;
}

bool CTextFormatDetector::HasLittleEndianBom() const
{
    return m_uSize >= 2 && m_uAvailable >= 2 && m_pData[0] == 0xFF && m_pData[1] == 0xFE;
}

bool CTextFormatDetector::HasBigEndianBom() const
{
    return m_uSize >= 2 && m_uAvailable >= 2 && m_pData[0] == 0xFE && m_pData[1] == 0xFF;
}

bool CTextFormatDetector::IsSevenBit(uint32_t n) const
{
    size_t count = SampleLength(n);
    const uint8_t* d = m_pData;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Eight bytes are tested at once; the mask picks the top bit of each, so byte order does
        // not matter. The copy through memcpy allows any alignment.
        uint64_t v;
        std::memcpy(&v, d + i, 8);
        if (v & 0x8080808080808080ull)
            return false;
    }
    for (; i < count; ++i)
        if (d[i] & 0x80)
            return false;
    return true;
}

bool CTextFormatDetector::ContainsByte(uint8_t byte, uint32_t n) const
{
    size_t count = SampleLength(n);
    return count && std::memchr(m_pData, byte, count) != nullptr;
}

bool CTextFormatDetector::HasUtf8Declaration(uint32_t n) const
{
    size_t m = std::min<size_t>(SampleLength(n), kSampleSize);
    if (m == 0)
        return false;
    // The declarations are looked for as in a C string: up to the first NUL byte.
    const char* text = reinterpret_cast<const char*>(m_pData);
    const void* nul = std::memchr(text, 0, m);
    // Only the search for declarations stops at the NUL; the byte patterns below are looked for in
    // all m bytes.
    std::string_view sv(text, nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : m);
    for (const char* needle : {"charset=utf-8", "charset=UTF-8", "encoding=\"utf-8", "encoding=\"UTF-8"})
        if (sv.find(needle) != std::string_view::npos)
            return true;
    // Any one well-formed two- or three-byte sequence counts as a sign of UTF-8.
    const uint8_t* d = m_pData;
    for (size_t j = 0; j + 1 < m; ++j) {
        uint8_t b = d[j];
        if (b < 0xC0)
            continue;
        if ((b & 0xE0) == 0xC0 && (d[j + 1] & 0xC0) == 0x80)
            return true;
        if ((b & 0xF0) == 0xE0 && j + 2 < m && (d[j + 1] & 0xC0) == 0x80 && (d[j + 2] & 0xC0) == 0x80)
            return true;
    }
    return false;
}

bool CTextFormatDetector::IsValidUtf8(uint32_t n) const
{
    if (n == 0)
        return true;
    const uint8_t* d = m_pData;
    uint64_t pos = 0;
    // Counts sequences, not bytes. Lead bytes of the old five- and six-byte forms pass, and so do
    // overlong forms, as only lengths and continuation bytes are checked.
    for (uint32_t seq = 0; seq < n; ++seq) {
        if (pos >= m_uSize || pos >= m_uAvailable)
            return true; // the file or its sample ends here; nothing against UTF-8 so far
        uint8_t b = d[pos];
        int len;
        if (b < 0x80)
            len = 1;
        else if ((b & 0xE0) == 0xC0)
            len = 2;
        else if ((b & 0xF0) == 0xE0)
            len = 3;
        else if ((b & 0xF8) == 0xF0)
            len = 4;
        else if ((b & 0xFC) == 0xF8)
            len = 5;
        else if ((b & 0xFE) == 0xFC)
            len = 6;
        else
            return false;
        // A sequence cut by the end of the file is an error, one cut by the end of the sample is
        // not, so the file size is tested first.
        if (pos + len > m_uSize)
            return false;
        if (pos + len > m_uAvailable)
            return true; // the sample ends here; nothing against UTF-8 so far
        for (int k = 1; k < len; ++k)
            if ((d[pos + k] & 0xC0) != 0x80)
                return false;
        pos += len;
    }
    return true;
}
