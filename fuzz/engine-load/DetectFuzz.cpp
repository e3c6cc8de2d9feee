// The format of a compared file is guessed from its first bytes, which anyone can craft:
// the guess must be one of the codes, the same from the file and from memory, the same
// twice, and the one the detection rules give (a plain reading of them below).
#include "LoadFuzzSupport.h"

#include "engine/EngineHostFake.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using Owner = tdxtest::HostPage;

// The first line end and the bytes beside it: 1 for CR LF or none, 0 for LF or CR alone.
int RefLineEnds(const uint8_t* d, size_t size, size_t n, bool& nul, bool& lf)
{
    nul = lf = false;
    size_t count = std::min(n, size);
    if (count == 0)
        return 1;
    if (d[count - 1] == '\r') {
        if (count == size)
            return 0;
        if (--count == 0)
            return 1;
    }
    for (size_t i = 0; i < count; ++i) {
        if (d[i] == '\r') {
            if (i + 1 >= count)
                return 1;
            if (d[i + 1] == '\n' || i + 2 >= count)
                continue;
            if (d[i + 1] != 0 || d[i + 2] != '\n' || i + 3 >= count || d[i + 3] != 0)
                return 0;
            nul = true;
            return 1;
        }
        if (d[i] == '\n') {
            if (i + 1 >= count)
                return 1;
            if (d[i + 1] == 0 && i + 2 < count) {
                nul = true;
                return 0;
            }
            if (i == 0)
                continue;
            if (d[i - 1] == 0 && i >= 2) {
                nul = true;
                if (d[i - 2] == '\r')
                    return 1;
                lf = true;
                return 0;
            }
            if (d[i - 1] == '\r')
                return 1;
            lf = true;
            return 0;
        }
    }
    return 1;
}

bool RefDeclaration(const uint8_t* d, size_t size, size_t n)
{
    size_t m = std::min({n, size, size_t(65534)});
    std::string copy(reinterpret_cast<const char*>(d), m);
    std::string_view text(copy.c_str()); // up to the first NUL
    for (const char* needle : {"charset=utf-8", "charset=UTF-8", "encoding=\"utf-8", "encoding=\"UTF-8"})
        if (text.find(needle) != std::string_view::npos)
            return true;
    for (size_t j = 0; j + 2 <= m; ++j) {
        if ((d[j] & 0xE0) == 0xC0 && (d[j + 1] & 0xC0) == 0x80)
            return true;
        if (j + 3 <= m && (d[j] & 0xF0) == 0xE0 && (d[j + 1] & 0xC0) == 0x80 && (d[j + 2] & 0xC0) == 0x80)
            return true;
    }
    return false;
}

// Lead bytes of 1 to 6 byte forms, at most n sequences; overlong forms pass.
bool RefLooseUtf8(const uint8_t* d, size_t size, size_t n)
{
    if (n == 0)
        return true;
    size_t pos = 0;
    for (size_t seq = 0; seq < n; ++seq) {
        if (pos >= size)
            return true;
        uint8_t b = d[pos];
        size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4
                   : (b & 0xFC) == 0xF8 ? 5 : (b & 0xFE) == 0xFC ? 6 : 0;
        if (len == 0 || pos + len > size)
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((d[pos + k] & 0xC0) != 0x80)
                return false;
        pos += len;
    }
    return true;
}

uint32_t RefDetect(const uint8_t* d, size_t size, uint8_t& lfOut)
{
    if (!d || size == 0)
        return tfcNoData;
    const size_t n = std::min(size, size_t(CTextFormatDetector::kSampleSize));
    bool nul, lf;
    int crlf = RefLineEnds(d, size, n, nul, lf);
    lfOut = lf;
    const bool even = (size & 1) == 0;
    if (even && size >= 2 && d[0] == 0xFF && d[1] == 0xFE)
        return tfcUnicode;
    if (even && size >= 2 && d[0] == 0xFE && d[1] == 0xFF)
        return crlf ? tfcUnicode : tfcUnicodeMac;
    const bool decl = RefDeclaration(d, size, n);
    // NUL bytes beside the first line end of an even-sized file: 16-bit text, whatever the
    // line end is.
    const bool sixteen = nul && even;
    const uint32_t eightBit = sixteen ? tfcUnicode : crlf ? tfcAnsi : tfcMac;
    const uint32_t utf8 = sixteen ? tfcUnicode : crlf ? tfcUtf8 : tfcUtf8Mac;
    const uint8_t* end = d + n;
    const bool sevenBit = std::none_of(d, end, [](uint8_t b) { return b & 0x80; });
    if (sevenBit && !decl)
        return eightBit;
    if (std::find(d, end, 0xFF) == end && std::find(d, end, 0xFE) == end && (decl || RefLooseUtf8(d, size, n)))
        return utf8;
    return eightBit;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 200000) // the file sample must hold the whole input
        return 0;
    tdxfuzz::WriteInput(data, size);
    Owner owner;
    const std::string path = tdxfuzz::InputPath();
    const std::wstring wpath(path.begin(), path.end());
    CTextFile file(&owner, 1, wpath.c_str());
    if (file.MapWholeFile(nullptr) != 1)
        std::abort();

    CTextFormatDetector fromFile;
    const uint32_t code = fromFile.DetectFile(&file);
    const uint8_t lf = file.GetLfOnly();
    if (code > 6 || (code == tfcNoData) != (size == 0))
        std::abort();
    if (fromFile.DetectFile(&file) != code || file.GetLfOnly() != lf)
        std::abort(); // the same file twice

    CTextFormatDetector fromMemory;
    fromMemory.SetData(data, size);
    uint8_t lfMemory = 0;
    const uint32_t n = uint32_t(std::min<size_t>(size, CTextFormatDetector::kSampleSize));
    if (fromMemory.Detect(n, &lfMemory) != code || (size && lfMemory != lf))
        std::abort();

    uint8_t lfRef = 0;
    if (RefDetect(data, size, lfRef) != code || (size && lfRef != lf))
        std::abort();
    file.Close(false);
    return 0;
}
