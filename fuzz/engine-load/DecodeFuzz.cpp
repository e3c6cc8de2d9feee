// The character routines on arbitrary bytes. The buffer decoder: the same text however the
// input is cut into calls, always valid UTF-8 within the room it asks for, and the text of a
// reference reader where the encoding has one; the per-character converters give the
// decoder's text. The writers of line text: every character written reads back as itself.
// The 16-bit-unit converters and the code-page spans: within their buffers, and round trips.
#include "LoadFuzzSupport.h"

#include "engine/file/CConvertor95.h"
#include "engine/file/tdxCharConv.h"
#include "engine/file/tdxCharDecoding.h"
#include "engine/file/tdxEbcdic.h"
#include "engine/model/tdxTextUtil.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tdxfuzz::PutUtf8;

struct DecoderCase {
    uint32_t format;
    int codePage;
    int reference; // 0 none, 1 strict UTF-8, 2 system 8-bit, 3 ISO-8859-1, 4 EBCDIC, 5 UTF-16 LE, 6 UTF-16 BE
};

const DecoderCase kDecoders[] = {
    {0, tdxCpSystem, 2}, {3, tdxCpSystem, 2}, {0, tdxCpLatin1, 3}, {2, 0, 1}, {5, 0, 1}, {7, 0, 4},
    {1, 0, 5},           {4, 0, 6},           {6, 0, 0},           {0, tdxCpMac, 0}, {0, 932, 0}, {3, 936, 0},
};

std::string Reference(int kind, const uint8_t* p, size_t n, size_t& replaced)
{
    switch (kind) {
    case 1:
        return tdxfuzz::RefStrictUtf8(p, n, &replaced);
    case 2:
        return tdxfuzz::RefHybrid(p, n);
    case 3:
        return tdxfuzz::RefTable(p, n, nullptr);
    case 4:
        return tdxfuzz::RefTable(p, n, kEbcdicToLatin1);
    case 5:
    case 6:
        return tdxfuzz::RefUtf16(p, n, kind == 6, &replaced);
    }
    return {};
}

// Decode in calls of the sizes given (0 ends the list), each into a buffer of exactly the
// room MaxOutput asks for, the last call marked last.
std::string DecodeInCalls(const DecoderCase& c, const uint8_t* p, size_t n, const std::vector<size_t>& cuts)
{
    tdxUtf8Decoder d(c.format, c.codePage);
    std::string out;
    size_t at = 0;
    for (size_t k = 0; k <= cuts.size(); ++k) {
        size_t len = k < cuts.size() ? std::min(cuts[k], n - at) : n - at;
        std::vector<uint8_t> room(tdxUtf8Decoder::MaxOutput(len));
        std::vector<uint8_t> src(p + at, p + at + len); // exactly the call's bytes
        size_t w = d.Decode(len ? src.data() : nullptr, len, room.data(), k == cuts.size());
        if (w > room.size())
            std::abort();
        out.append(reinterpret_cast<const char*>(room.data()), w);
        at += len;
    }
    return out;
}

void CheckDecoders(const uint8_t* data, size_t size)
{
    // Cut points from the first bytes; also one byte per call.
    std::vector<size_t> cuts;
    for (size_t i = 0; i < std::min<size_t>(size, 3); ++i)
        cuts.push_back(data[i] % 7);
    std::vector<size_t> bytewise(size, 1);

    for (const DecoderCase& c : kDecoders) {
        tdxUtf8Decoder whole(c.format, c.codePage);
        std::string all;
        whole.DecodeAll(data, size, all);
        if (!tdxfuzz::IsValidUtf8(all))
            std::abort();
        if (DecodeInCalls(c, data, size, cuts) != all || DecodeInCalls(c, data, size, bytewise) != all)
            std::abort();
        size_t replaced = 0;
        if (c.reference) {
            if (Reference(c.reference, data, size, replaced) != all)
                std::abort();
            if ((c.reference == 1 || c.reference >= 5) && whole.GetReplacedCount() != replaced)
                std::abort();
        }
        if (c.reference == 1) {
            const bool bom = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
            if (whole.SkippedBom() != bom)
                std::abort();
        }
    }
}

// The per-character converters give the decoder's text (with CR LF for an output CR where
// they add it); UTF-8 formats are the loader's copy classes and not converted this way.
void CheckPerCharacter(const uint8_t* data, size_t size)
{
    struct Case {
        uint32_t format;
        bool ex;
        int codePage;
        uint32_t decoderFormat;
        int decoderCodePage;
    } cases[] = {
        {0, false, 0, 0, tdxCpSystem}, {3, false, 0, 3, tdxCpSystem}, {1, false, 0, 1, 0},
        {4, false, 0, 4, 0},           {6, false, 0, 6, 0},           {7, false, 0, 7, 0},
        {0, true, tdxCpSystem, 0, tdxCpSystem}, {0, true, tdxCpLatin1, 0, tdxCpLatin1},
        {0, true, tdxCpMac, 0, tdxCpMac}, {1, true, 0, 1, 0}, {6, true, tdxCpByFormat, 6, 0},
        {8, true, tdxCpByFormat, 7, 0},
    };
    for (const Case& c : cases) {
        tdxUtf8Decoder d(c.decoderFormat, c.decoderCodePage);
        std::string want;
        d.DecodeAll(data, size, want);
        if (!c.ex) {
            std::string expanded;
            for (char ch : want) {
                expanded += ch;
                if (ch == '\r')
                    expanded += '\n';
            }
            want.swap(expanded);
        }
        std::string got;
        const uint8_t* src = data;
        const uint8_t* end = data + size;
        while (src < end) {
            uint8_t buf[8];
            uint8_t* out = buf;
            const uint8_t* before = src;
            int n = c.ex ? tdxCharConv::ConvertCharToUtf8Ex(src, end, out, c.format, 1, c.codePage)
                         : tdxCharConv::ConvertCharToUtf8(src, end, out, c.format, 1);
            if (n < 0 || src <= before || src > end || out != buf + n)
                std::abort();
            got.append(reinterpret_cast<const char*>(buf), size_t(n));
        }
        if (got != want)
            std::abort();
    }
}

int RefSequenceLength(uint8_t b)
{
    if (b < 0xC0)
        return 1;
    return b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : b < 0xFC ? 5 : 6;
}

// Valid UTF-8 text (ill-formed input replaced), NUL-terminated like a line text.
std::string ValidText(const uint8_t* data, size_t size) { return tdxfuzz::RefStrictUtf8(data, size); }

void CheckWriters(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const int b1 = i + 1 < size ? data[i + 1] : -1, b2 = i + 2 < size ? data[i + 2] : -1;
        const int b0 = data[i];
        const bool want = ((b0 & 0xE0) == 0xC0 && b1 >= 0 && (b1 & 0xC0) == 0x80) ||
                          ((b0 & 0xF0) == 0xE0 && b1 >= 0 && b2 >= 0 && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80);
        if (tdxCharDecoding::IsUtf8Sequence(b0, b1, b2) != want)
            std::abort();
        if (tdxCharDecoding::Utf8SequenceLength(data[i]) != RefSequenceLength(data[i]))
            std::abort();
    }

    const std::string text = ValidText(data, size);
    const auto* begin = reinterpret_cast<const uint8_t*>(text.c_str());
    const auto* end = begin + text.size();
    for (uint32_t format : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
        int crPending = 0;
        std::string written;
        for (const uint8_t* src = begin; src < end;) {
            int32_t cp;
            tdxfuzz::RefUtf8(src, size_t(end - src), cp);
            const uint8_t* at = src;
            uint8_t buf[8];
            uint8_t* target = buf;
            int seq = 0;
            const bool skipLf = crPending && *src == '\n';
            int n = tdxCharDecoding::ReadNextChar(src, target, format, seq, crPending, true);
            if (skipLf) {
                if (n != 0 || src != at + 1)
                    std::abort(); // the LF of a CR LF is not written
                continue;
            }
            if (seq <= 0 || src != at + seq || cp < 0)
                std::abort(); // valid text: every sequence is read whole
            if (n < 0) {
                continue; // a character the encoding has no byte for
            }
            if (n == 0 || target != buf + n || n > 4)
                std::abort();
            written.append(reinterpret_cast<const char*>(buf), size_t(n));
            // The character written reads back as itself (U+FEFF is dropped on reading).
            if (cp != 0xFEFF) {
                tdxUtf8Decoder d(format, tdxCpSystem);
                std::string back, want;
                d.DecodeAll(buf, size_t(n), back);
                PutUtf8(want, uint32_t(cp));
                if (back != want)
                    std::abort();
            }
        }
        // Whole texts read back in the encodings that hold every character.
        if (format == 1 || format == 2 || format == 4 || format == 5) {
            std::string want;
            bool cr = false, first = true;
            for (const uint8_t* p = begin; p < end;) {
                int32_t cp;
                size_t len = tdxfuzz::RefUtf8(p, size_t(end - p), cp);
                p += len;
                const bool lfAfterCr = cr && cp == '\n';
                cr = cp == '\r';
                if (lfAfterCr)
                    continue;
                const bool dropped = cp == 0xFEFF && (format == 1 || format == 4 || first);
                first = false;
                if (!dropped)
                    PutUtf8(want, uint32_t(cp));
            }
            tdxUtf8Decoder d(format, tdxCpSystem);
            std::string back;
            d.DecodeAll(reinterpret_cast<const uint8_t*>(written.data()), written.size(), back);
            if (back != want)
                std::abort();
        }
    }

    // The second format set: a 32-bit cell, or UTF-8 with its first byte in EBCDIC.
    for (uint32_t format : {1u, 2u, 8u}) {
        for (const uint8_t* src = begin; src < end;) {
            int32_t cp;
            size_t len = tdxfuzz::RefUtf8(src, size_t(end - src), cp);
            uint8_t buf[8];
            uint8_t* target = buf;
            int seq = 0;
            int n = tdxCharDecoding::ConvertNextChar(src, target, format, seq);
            if (seq != int(len) || n <= 0 || n > 4 || target != buf + n)
                std::abort();
            std::string got(reinterpret_cast<const char*>(buf), size_t(n)), want;
            if (format == 1) {
                uint32_t cell = uint32_t(buf[0]) | uint32_t(buf[1]) << 8 | uint32_t(buf[2]) << 16 | uint32_t(buf[3]) << 24;
                if (n != 4 || cell != uint32_t(cp))
                    std::abort();
                continue;
            }
            if (format == 8)
                got[0] = char(kEbcdicToLatin1[uint8_t(got[0])]);
            PutUtf8(want, uint32_t(cp));
            if (got != want)
                std::abort();
        }
    }
}

void CheckConvertor95(const uint8_t* data, size_t size)
{
    const int count = int(size);
    for (size_t i = 0; i < size; ++i)
        CConvertor95::IsLegalUtf8Sequence(data + i, data + size);

    std::vector<wchar_t> cells(size ? size : 1);
    const int got = CConvertor95::Utf8ToWide(data, count, cells.data());
    if (got < 0 || got > count)
        std::abort();
    // Valid UTF-8 of 16-bit characters converts whole; anything beyond U+FFFF is refused.
    bool valid = true, bmp = true;
    std::vector<wchar_t> want;
    for (size_t i = 0; i < size;) {
        int32_t cp;
        i += tdxfuzz::RefUtf8(data + i, size - i, cp);
        valid = valid && cp >= 0;
        bmp = bmp && cp <= 0xFFFF;
        want.push_back(wchar_t(cp));
    }
    if (valid && size) {
        if (!bmp) {
            if (got != 0)
                std::abort();
        } else {
            if (got != int(want.size()) || !std::equal(want.begin(), want.end(), cells.begin()))
                std::abort();
            std::vector<uint8_t> back(3 * want.size());
            if (CConvertor95::WideToUtf8(want.data(), int(want.size()), back.data()) != count ||
                !std::equal(back.begin(), back.begin() + count, data))
                std::abort();
        }
    }

    // 16-bit units to UTF-8 and back, every unit (surrogates one by one) in place.
    std::vector<uint16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = uint16_t(data[2 * i] | data[2 * i + 1] << 8);
    std::vector<uint8_t> utf8(3 * units.size() + 1);
    const uint16_t* s = units.data();
    uint8_t* t = utf8.data();
    if (CConvertor95::Utf16ToUtf8(&s, units.data() + units.size(), &t, utf8.data() + utf8.size()) != 0)
        std::abort();
    std::vector<uint16_t> again(units.size() + 1);
    const uint8_t* s8 = utf8.data();
    uint16_t* t16 = again.data();
    if (CConvertor95::Utf8ToUtf16(&s8, t, &t16, again.data() + again.size()) != 0 ||
        size_t(t16 - again.data()) != units.size() || !std::equal(units.begin(), units.end(), again.begin()))
        std::abort();

    // Arbitrary bytes into a target of half their size: within bounds, a known answer.
    std::vector<uint16_t> half(size / 2 + 1);
    const uint8_t* src = data;
    uint16_t* dst = half.data();
    int r = CConvertor95::Utf8ToUtf16(&src, data + size, &dst, half.data() + half.size());
    if (r < 0 || r > 3 || src < data || src > data + size || dst < half.data() || dst > half.data() + half.size())
        std::abort();
}

// Line bytes to wide text and to a code page: within one cell per byte, and valid UTF-8
// comes out as its characters.
void CheckTextUtilities(const uint8_t* data, size_t size)
{
    const int count = int(size);
    std::vector<wchar_t> wide(size ? size : 1);
    int n = 0;
    const bool ok = tdxText::Utf8ToWideAuto(data, count, wide.data(), n);
    if (n < 0 || n > count || ok != (n > 0) || (count > 0 && !ok))
        std::abort();
    std::vector<wchar_t> want;
    bool valid = true;
    for (size_t i = 0; i < size;) {
        int32_t cp;
        i += tdxfuzz::RefUtf8(data + i, size - i, cp);
        valid = valid && cp >= 0;
        want.push_back(wchar_t(cp < 0 ? 0xFFFD : cp));
    }
    if (valid && (n != int(want.size()) || !std::equal(want.begin(), want.end(), wide.begin())))
        std::abort();
    if (valid && size) {
        int len = 0;
        const std::string same = tdxText::TranscodeUtf8(data, count, tdxCpUtf8, len);
        if (len != count || same != std::string(reinterpret_cast<const char*>(data), size))
            std::abort();
    }
    if (size)
        tdxText::Utf8SequenceSize(reinterpret_cast<const uint8_t*>(tdxfuzz::RefStrictUtf8(data, size).c_str()));
}

void CheckCodePages(const uint8_t* data, size_t size)
{
    const int count = int(size);
    for (int cp : {int(tdxCpSystem), int(tdxCpOem), int(tdxCpMac), int(tdxCpLatin1), int(tdxCpUtf8), 932}) {
        const int need = tdxCharDecoding::MultiByteToWide(cp, 0, data, count, nullptr, 0);
        if (need < 0 || need > count || (count > 0 && need == 0))
            std::abort();
        if (need == 0)
            continue;
        std::vector<wchar_t> small(size_t(need - 1) + 1, L'#');
        if (tdxCharDecoding::MultiByteToWide(cp, 0, data, count, small.data(), need - 1) != need ||
            std::any_of(small.begin(), small.end(), [](wchar_t w) { return w != L'#'; }))
            std::abort(); // too small: the size needed, nothing written
        std::vector<wchar_t> wide(static_cast<size_t>(need));
        if (tdxCharDecoding::MultiByteToWide(cp, 0, data, count, wide.data(), need) != need)
            std::abort();
        // Single-byte charsets in which every byte is a character read back byte for byte.
        if (cp == tdxCpOem || cp == tdxCpMac || cp == tdxCpLatin1) {
            std::vector<uint8_t> bytes(size);
            if (tdxCharDecoding::WideToMultiByte(cp, 0, wide.data(), need, bytes.data(), count) != count ||
                !std::equal(bytes.begin(), bytes.end(), data))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxCharConv::SetSystemCharset("");
    if (tdxCharConv::GetSystemCharset() != "UTF-8")
        tdxCharConv::SetSystemCharset("UTF-8"); // the references read 8-bit text as on a UTF-8 system
    for (int b = 0; b < 256; ++b)
        if (kLatin1ToEbcdic[kEbcdicToLatin1[b]] != b)
            std::abort(); // the writer's table is the exact inverse of the reader's
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static const uint8_t kNone[1] = {0};
    if (!data)
        data = kNone; // an empty input: a valid pointer to no bytes
    CheckDecoders(data, size);
    CheckPerCharacter(data, size);
    CheckWriters(data, size);
    CheckConvertor95(data, size);
    CheckCodePages(data, size);
    CheckTextUtilities(data, size);
    return 0;
}
