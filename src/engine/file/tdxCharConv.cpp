/*
 * Turns text in many charsets into UTF-8 and converts between code pages and wide characters. A
 * format or code page is first resolved to a Charset, whose Kind picks the way of reading. The
 * per-character calls go through CachedCharset, ReadOne and WriteOne, while tdxUtf8Decoder takes
 * text in pieces and keeps cut characters between calls. g_mutex guards the system charset
 * override and the table of known ICU charsets, and g_uGeneration tells the per-thread caches when
 * that override has changed. ICU converters carry state, so a thread or a decoder uses its own.
 */
#include "engine/file/tdxCharConv.h"

#include "engine/file/TextFormatCode.h"
#include "engine/file/tdxEbcdic.h"
#include "engine/file/tdxUtf8Read.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <langinfo.h>
#include <map>
#include <mutex>
#include <unicode/ucnv.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unicode/ucnv_cb.h>
#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The top bit of eight bytes: a word that gives 0 under this mask holds ASCII alone.
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// ---- UTF-8 output ---------------------------------------------------------------------

inline uint8_t* PutUtf8(uint8_t* o, char32_t c)
{
    // Writes 1 to 4 bytes and returns the new end; the caller must have the room. U+20AC takes the
    // third branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
    if (c < 0x80) {
        *o++ = static_cast<uint8_t>(c);
    } else if (c < 0x800) {
        *o++ = static_cast<uint8_t>(0xC0 | (c >> 6));
        *o++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = static_cast<uint8_t>(0xE0 | (c >> 12));
        *o++ = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
    } else {
        *o++ = static_cast<uint8_t>(0xF0 | (c >> 18));
        *o++ = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
    }
    return o;
}

inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    // The bytes may start at any address, and memcpy reads them without an alignment rule.
    std::memcpy(&v, p, 8);
    return v;
}

// ---- UTF-8 input ----------------------------------------------------------------------

// The position of the first byte from i on that is not ASCII (n when there is none; may stop
// short of it in the last 15 bytes).
inline size_t SkipAscii(const uint8_t* p, size_t i, size_t n)
{
#if defined(__SSE2__)
    // The mask has one bit per byte, set where the byte is 0x80 or more, and its lowest set bit is
    // the first such byte: a mask of 4 means i + 2. A zero mask must be handled apart, since
    // __builtin_ctz has no result for 0.
    while (i + 16 <= n) {
        int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (mask)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#else
    while (i + 8 <= n && (Load64(p + i) & kHighBits) == 0)
        i += 8;
#endif
    // Fewer than a full block may remain; the caller checks those bytes one by one.
    return i;
}

// Length of the valid sequence (2 to 4 bytes) that starts with the non-ASCII byte at p, or 0
// for anything the slow path must look at: invalid, cut by the end, or (dropBom) U+FEFF.
inline size_t ValidLength(const uint8_t* p, size_t avail, bool dropBom)
{
    uint8_t b = p[0];
    if (b < 0xE0) {
        // Below C2 are the continuation bytes 80 to BF, which cannot start a sequence, and C0 and
        // C1, which could only encode ASCII in an overlong way.
        if (b < 0xC2 || avail < 2 || (p[1] & 0xC0) != 0x80)
            return 0;
        return 2;
    }
    if (b < 0xF0) {
        if (avail < 3)
            return 0;
        uint8_t b1 = p[1];
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would give a
        // surrogate, as ED A0 80 would be U+D800.
        uint8_t lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        if (b1 < lo || b1 > hi || (p[2] & 0xC0) != 0x80)
            return 0;
        if (dropBom && b == 0xEF && b1 == 0xBB && p[2] == 0xBF)
            return 0;
        return 3;
    }
    // F4 is the highest lead byte, as Unicode ends at U+10FFFF.
    if (b > 0xF4 || avail < 4)
        return 0;
    uint8_t b1 = p[1];
    // F0 90 starts at U+10000, the first character that needs four bytes, and F4 8F ends at
    // U+10FFFF.
    uint8_t lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    if (b1 < lo || b1 > hi || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
        return 0;
    return 4;
}

// ---- single-byte tables ---------------------------------------------------------------

struct SbcsTable {
    // Length of the UTF-8 form, 1 to 3 for the maps built here; 0 marks a byte that stands for
    // U+FEFF and is dropped.
    uint8_t len[256];
    // Four cells for every byte value, so the decoder can copy a fixed four bytes and then advance
    // by len.
    uint8_t utf8[256][4];
    // The byte has no character; its utf8 entry holds U+FFFD.
    bool bad[256];
    bool asciiSame = true; // bytes below 0x80 map to themselves
};

void FillTable(SbcsTable& t, const char32_t* map)
{
    for (int b = 0; b < 256; ++b) {
        char32_t c = map[b];
        t.bad[b] = c == kReplacement;
        if (c == 0xFEFF) {
            t.len[b] = 0;
        } else {
            uint8_t* e = PutUtf8(t.utf8[b], c);
            t.len[b] = static_cast<uint8_t>(e - t.utf8[b]);
        }
        // One differing byte below 0x80 is enough to turn off the eight-bytes-at-a-time copy in
        // Impl::Table.
        if (b < 0x80 && c != char32_t(b))
            t.asciiSame = false;
    }
}

std::shared_ptr<const SbcsTable> MakeByteTable(const uint8_t* toLatin1)
{
    auto t = std::make_shared<SbcsTable>();
    char32_t map[256];
    // Without a map each byte becomes the code point of the same number, which is ISO-8859-1.
    for (int b = 0; b < 256; ++b)
        map[b] = toLatin1 ? toLatin1[b] : char32_t(b);
    FillTable(*t, map);
    return t;
}

const std::shared_ptr<const SbcsTable>& Latin1Table()
{
    // Built at the first call; C++ makes the setup of a local static safe when several threads
    // arrive together. Charsets share the table by pointer.
    static const std::shared_ptr<const SbcsTable> t = MakeByteTable(nullptr);
    return t;
}

const std::shared_ptr<const SbcsTable>& EbcdicTable()
{
    static const std::shared_ptr<const SbcsTable> t = MakeByteTable(kEbcdicToLatin1);
    return t;
}

// ---- ICU ------------------------------------------------------------------------------

void U_CALLCONV ToUReplace(const void* context, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* err)
{
    // Reasons past UCNV_IRREGULAR report a reset, close or clone of the converter and not a fault
    // in the text, so nothing may be written or counted.
    if (reason > UCNV_IRREGULAR)
        return;
    static const UChar fffd = 0xFFFD;
    *err = U_ZERO_ERROR;
    // The error was cleared above, so ICU writes U+FFFD and goes on with the text instead of
    // stopping.
    ucnv_cbToUWriteUChars(args, &fffd, 1, 0, err);
    // The decoder passes its replacement counter as context; converters of the thread cache pass
    // null and count nothing.
    if (context)
        ++*static_cast<uint64_t*>(const_cast<void*>(context));
}

UConverter* OpenIcu(const std::string& name, const void* counter)
{
    UErrorCode err = U_ZERO_ERROR;
    // The caller owns the converter and must close it; null means that ICU could not open the
    // name.
    UConverter* conv = ucnv_open(name.c_str(), &err);
    if (U_FAILURE(err) || !conv) {
        if (conv)
            ucnv_close(conv);
        return nullptr;
    }
    err = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv, ToUReplace, counter, nullptr, nullptr, &err);
    // ICU functions return at once when the error code already holds a failure, so it is cleared
    // before the next call.
    err = U_ZERO_ERROR;
    // A character the charset lacks must end the conversion with an error, which WideToCodePage
    // turns into 0, and not become a substitute.
    ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    return conv;
}

// One converter per thread and charset for the per-character and span calls.
struct ThreadConverters {
    std::map<std::string, UConverter*> byName;
    ~ThreadConverters()
    {
        // Runs when the thread ends; null entries stand for names that could not be opened.
        for (auto& [name, conv] : byName)
            if (conv)
                ucnv_close(conv);
    }
    UConverter* Get(const std::string& name)
    {
        auto it = byName.find(name);
        // A failed open is stored as null too, so the name is not tried again at each call.
        if (it == byName.end())
            it = byName.emplace(name, OpenIcu(name, nullptr)).first;
        // Drops any shift state or half character left by the previous use.
        if (it->second)
            ucnv_reset(it->second);
        return it->second;
    }
};

UConverter* ThreadConverter(const std::string& name)
{
    thread_local ThreadConverters cache;
    return cache.Get(name);
}

// Utf8 replaces malformed bytes by U+FFFD, while Hybrid reads them as ISO-8859-1. Table serves
// single-byte charsets through SbcsTable, and Icu the others that ICU opens.
enum class Kind { Utf8, Hybrid, Utf16LE, Utf16BE, Table, Icu };

struct Charset {
    Kind kind = Kind::Hybrid;
    std::string name;
    // Set for Kind::Table and null for the other kinds.
    std::shared_ptr<const SbcsTable> table;
};

// Guards g_sSystemOverride and g_charsets. Functions ending in Locked expect the caller to hold
// it.
std::mutex g_mutex;
std::string g_sSystemOverride;
std::atomic<unsigned> g_uGeneration{0}; // changes with the system charset
std::map<std::string, Charset> g_charsets; // ICU charsets already looked at

bool IsUtf8Name(const std::string& n)
{
    std::string l;
    // Letter case, '-' and '_' are ignored, so "UTF-8", "utf_8" and "Utf8" all match. The cast
    // keeps negative char values away from tolower, which does not accept them.
    for (char ch : n)
        if (ch != '-' && ch != '_')
            l += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return l == "utf8";
}

std::string DefaultSystemCharset()
{
    const char* cs = nl_langinfo(CODESET);
    std::string name = cs ? cs : "";
    // A plain ASCII locale is taken as UTF-8 as well, of which ASCII is a part.
    if (name.empty() || IsUtf8Name(name) || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII")
        return "UTF-8";
    UErrorCode err = U_ZERO_ERROR;
    // Opened just to learn whether ICU knows the name; the converter is closed again at once.
    UConverter* conv = ucnv_open(name.c_str(), &err);
    if (U_FAILURE(err) || !conv)
        return "UTF-8";
    ucnv_close(conv);
    return name;
}

std::string SystemCharsetLocked()
{
    if (!g_sSystemOverride.empty())
        return g_sSystemOverride;
    // The locale is asked once per process, so a later change of locale has no effect here.
    static const std::string def = DefaultSystemCharset();
    return def;
}

// Looks an ICU charset up once: a single-byte one becomes a table.
Charset IcuCharsetLocked(const std::string& name)
{
    auto it = g_charsets.find(name);
    if (it != g_charsets.end())
        return it->second;
    Charset cs;
    cs.name = name;
    UErrorCode err = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(name.c_str(), &err);
    if (U_FAILURE(err) || !conv) {
        if (conv)
            ucnv_close(conv);
        cs.kind = Kind::Table; // unknown charset: read bytes as ISO-8859-1
        cs.name = "ISO-8859-1";
        cs.table = Latin1Table();
    } else if (ucnv_getMaxCharSize(conv) == 1) {
        char32_t map[256];
        // Each byte value is converted alone to build the 256-entry map, so later reads need no
        // ICU.
        for (int b = 0; b < 256; ++b) {
            UChar buf[4];
            char byte = static_cast<char>(b);
            err = U_ZERO_ERROR;
            ucnv_reset(conv);
            // With the stop callback a byte without a character gives an error, which marks it
            // bad, rather than a substitute that looks like a real character.
            ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
            err = U_ZERO_ERROR;
            int32_t n = ucnv_toUChars(conv, buf, 4, &byte, 1, &err);
            // An entry must be exactly one 16-bit unit and no surrogate; anything else is stored
            // as U+FFFD.
            map[b] = (U_FAILURE(err) || n != 1 || U16_IS_SURROGATE(buf[0])) ? kReplacement : char32_t(buf[0]);
            // IBM tables swap the controls 1A, 1C and 7F; a control byte stays that
            // control, so 7-bit text reads the same in every line.
            auto control = [](char32_t c) { return c < 0x20 || c == 0x7F; };
            if (control(char32_t(b)) && control(map[b]))
                map[b] = char32_t(b);
        }
        auto t = std::make_shared<SbcsTable>();
        FillTable(*t, map);
        cs.kind = Kind::Table;
        cs.table = t;
        ucnv_close(conv);
    } else {
        cs.kind = Kind::Icu;
        // Only the kind is remembered: the converter has state and is opened again per thread or
        // per decoder.
        ucnv_close(conv);
    }
    // Stored under the name asked for, even when the charset fell back to ISO-8859-1 and cs.name
    // differs, so the failed open is not repeated.
    g_charsets.emplace(name, cs);
    return cs;
}

Charset CharsetOfName(const std::string& name, bool hybridUtf8)
{
    Charset cs;
    cs.name = name;
    if (IsUtf8Name(name)) {
        cs.kind = hybridUtf8 ? Kind::Hybrid : Kind::Utf8;
        cs.name = "UTF-8";
        return cs;
    }
    if (name == "ISO-8859-1") {
        cs.kind = Kind::Table;
        cs.table = Latin1Table();
        return cs;
    }
    // std::mutex cannot be locked twice by one thread. CodePageName has given up its own lock by
    // the time its result reaches this function.
    std::lock_guard<std::mutex> lock(g_mutex);
    return IcuCharsetLocked(name);
}

std::string CodePageName(int codePage, bool& system)
{
    switch (codePage) {
    case tdxCpSystem:
    case tdxCpByFormat: {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Tells CharsetOfCodePage that the name came from the system setting, which makes "UTF-8"
        // the hybrid kind.
        system = true;
        return SystemCharsetLocked();
    }
    case tdxCpOem:
        return "ibm-437";
    case tdxCpMac:
        return "macintosh";
    case tdxCpLatin1:
        return "ISO-8859-1";
    case tdxCpUtf8:
        return "UTF-8";
    case 932:
    case 936:
    case 949:
    case 950:
        return "windows-" + std::to_string(codePage);
    default:
        break;
    }
    // The first name ICU opens wins: 1252 is tried as windows-1252, then cp1252, then ibm-1252.
    for (const char* prefix : {"windows-", "cp", "ibm-"}) {
        std::string n = prefix + std::to_string(codePage);
        UErrorCode err = U_ZERO_ERROR;
        UConverter* conv = ucnv_open(n.c_str(), &err);
        if (conv)
            ucnv_close(conv);
        if (U_SUCCESS(err) && conv)
            return n;
    }
    // A number no prefix fits is read as the system charset. The inner call ends in the first
    // case, so this goes one level deep.
    return CodePageName(tdxCpSystem, system);
}

Charset CharsetOfCodePage(int codePage)
{
    // The system charset "UTF-8" reads bytes that are no UTF-8 as ISO-8859-1; code page
    // 65001 asked for by number is strict.
    bool system = false;
    std::string name = CodePageName(codePage, system);
    return CharsetOfName(name, system);
}

Charset CharsetOfFormat(uint32_t format, int codePage)
{
    Charset cs;
    switch (format) {
    case tfcUnicode:
        cs.kind = Kind::Utf16LE;
        cs.name = "UTF-16LE";
        return cs;
    case tfcUnicodeMac:
        cs.kind = Kind::Utf16BE;
        cs.name = "UTF-16BE";
        return cs;
    case tfcUtf8:
    case tfcUtf8Mac:
        cs.kind = Kind::Utf8;
        cs.name = "UTF-8";
        return cs;
    case tfcOem:
        return CharsetOfCodePage(tdxCpOem);
    case tfcEbcdic:
        cs.kind = Kind::Table;
        cs.name = "EBCDIC";
        cs.table = EbcdicTable();
        return cs;
    default: // 0, 3 and unknown codes: the code-page class
        // codePage has a say in this branch alone; the formats above fix their charset.
        return CharsetOfCodePage(codePage == tdxCpByFormat ? tdxCpSystem : codePage);
    }
}

// The charset of a format for the per-character calls, looked up once per thread.
const Charset& CachedCharset(uint32_t format, int codePage)
{
    struct Entry {
        unsigned generation;
        Charset cs;
    };
    // Kept per thread, so a hit needs no lock.
    thread_local std::map<std::pair<uint32_t, int>, Entry> cache;
    thread_local std::pair<uint32_t, int> lastKey{~0u, 0};
    // Points into the map above and stays valid when entries are added, as std::map does not move
    // its elements.
    thread_local Entry* last = nullptr;
    // Read before the charset is looked up. If the system charset changes in between, the entry
    // keeps the older number and is looked up again at the next call.
    unsigned gen = g_uGeneration.load(std::memory_order_acquire);
    if (last && lastKey == std::pair<uint32_t, int>{format, codePage} && last->generation == gen)
        return last->cs; // the loader asks for one format many times in a row
    auto& e = cache[{format, codePage}];
    lastKey = {format, codePage};
    last = &e;
    // An empty name marks an entry just created by the [] above; a differing generation marks one
    // from before the last SetSystemCharset.
    if (e.cs.name.empty() || e.generation != gen) {
        e.cs = CharsetOfFormat(format, codePage);
        e.generation = gen;
    }
    return e.cs;
}

// ---- one character --------------------------------------------------------------------

inline bool IsHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Reads one character of cs at src (src < end) and advances src.
char32_t ReadOne(const Charset& cs, const uint8_t*& src, const uint8_t* end)
{
    size_t avail = static_cast<size_t>(end - src);
    switch (cs.kind) {
    case Kind::Utf16LE:
    case Kind::Utf16BE: {
        auto unit = [&](const uint8_t* p) {
            return cs.kind == Kind::Utf16LE ? char32_t(p[0] | (p[1] << 8)) : char32_t((p[0] << 8) | p[1]);
        };
        // One odd byte at the end is used up and becomes U+FFFD, so the caller's loop still ends.
        if (avail < 2) {
            src = end;
            return kReplacement;
        }
        char32_t u = unit(src);
        src += 2;
        // Both halves must be there: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. An
        // unpaired half becomes U+FFFD and uses up just its own two bytes.
        if (IsHigh(u) && end - src >= 2 && IsLow(unit(src))) {
            char32_t lo = unit(src);
            src += 2;
            return 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        }
        return (IsHigh(u) || IsLow(u)) ? kReplacement : u;
    }
    case Kind::Utf8:
    case Kind::Hybrid: {
        char32_t c;
        bool bad;
        size_t len = tdxutf8::ReadUtf8(src, avail, true, c, bad);
        // A stray E9 is thus read as U+00E9, and reading resumes at the very next byte.
        if (bad && cs.kind == Kind::Hybrid) {
            c = *src;
            len = 1;
        }
        src += len;
        return c;
    }
    case Kind::Table: {
        uint8_t b = *src++;
        if (cs.table->bad[b])
            return kReplacement;
        if (cs.table->len[b] == 0)
            return 0xFEFF;
        const uint8_t* p = cs.table->utf8[b];
        char32_t c;
        bool bad;
        // The table stores UTF-8, so the entry is decoded back to its code point.
        tdxutf8::ReadUtf8(p, cs.table->len[b], true, c, bad);
        return c;
    }
    case Kind::Icu: {
        UConverter* conv = ThreadConverter(cs.name);
        if (!conv) {
            return *src++; // cannot happen: the charset was opened before
        }
        const char* s = reinterpret_cast<const char*>(src);
        UErrorCode err = U_ZERO_ERROR;
        UChar32 c = ucnv_getNextUChar(conv, &s, reinterpret_cast<const char*>(end), &err);
        const uint8_t* next = reinterpret_cast<const uint8_t*>(s);
        // At least one byte is used up even when ICU did not move, or a loop such as the one in
        // CodePageToWide would never end.
        src = next > src ? next : src + 1;
        if (U_FAILURE(err) || c < 0)
            return kReplacement;
        return static_cast<char32_t>(c);
    }
    }
    return *src++;
}

int WriteOne(char32_t c, uint8_t*& out, bool crToCrLf)
{
    // 0 means that a character was read but nothing written; the callers keep -1 for missing
    // input.
    if (c == 0xFEFF)
        return 0;
    uint8_t* start = out;
    out = PutUtf8(out, c);
    // A CR gives the two bytes 0D 0A, and the count returned includes the LF.
    if (crToCrLf && c == 0x0D)
        *out++ = 0x0A;
    return static_cast<int>(out - start);
}

} // namespace

// ---- tdxCharConv ----------------------------------------------------------------------

void tdxCharConv::SetSystemCharset(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty name brings the locale's charset back. Decoders that exist already keep theirs, as
    // they resolve it when they are built.
    g_sSystemOverride = name;
    g_uGeneration.fetch_add(1, std::memory_order_acq_rel);
}

std::string tdxCharConv::GetSystemCharset()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return SystemCharsetLocked();
}

// The :: picks the free function above; without it the name would mean this member itself.
std::string tdxCharConv::CharsetOfCodePage(int codePage) { return ::CharsetOfCodePage(codePage).name; }

int tdxCharConv::ConvertCharToUtf8(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t format,
                                   unsigned step)
{
    if (!src || !out || src >= end)
        return -1;
    (void)step;
    const Charset& cs = CachedCharset(format, tdxCpSystem);
    char32_t c = ReadOne(cs, src, end);
    return WriteOne(c, out, true);
}

int tdxCharConv::ConvertCharToUtf8Ex(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t format,
                                     unsigned step, int codePage)
{
    if (!src || !out || src >= end)
        return -1;
    (void)step;
    // Format 8 is accepted as a second number for EBCDIC.
    if (format == 8)
        format = tfcEbcdic;
    const Charset& cs = CachedCharset(format, codePage);
    char32_t c = ReadOne(cs, src, end);
    return WriteOne(c, out, false);
}

int tdxCharConv::CodePageToWide(int codePage, const uint8_t* src, int count, wchar_t* target, int capacity)
{
    if (!src || count <= 0)
        return 0;
    Charset cs = ::CharsetOfCodePage(codePage);
    std::vector<wchar_t> wide;
    wide.reserve(static_cast<size_t>(count));
    const uint8_t* p = src;
    const uint8_t* end = src + count;
    while (p < end)
        wide.push_back(static_cast<wchar_t>(ReadOne(cs, p, end)));
    int needed = static_cast<int>(wide.size());
    // With no target or too little room nothing is written and the needed count is returned, so a
    // result above capacity means that the target was not filled.
    if (!target || needed > capacity)
        return needed;
    std::copy(wide.begin(), wide.end(), target);
    return needed;
}

int tdxCharConv::WideToCodePage(int codePage, const wchar_t* src, int count, uint8_t* target, int capacity)
{
    if (!src || count <= 0)
        return 0;
    Charset cs = ::CharsetOfCodePage(codePage);
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        char32_t c = static_cast<char32_t>(src[i]);
        // Surrogates and values past U+10FFFF are no characters; one of them fails the whole
        // conversion.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return 0;
        switch (cs.kind) {
        case Kind::Hybrid: // the system's 8-bit text: ISO-8859-1 where it can, UTF-8 beyond
            // U+00E9 becomes the single byte E9, while U+20AC goes on to the UTF-8 case and
            // becomes E2 82 AC.
            if (c <= 0xFF) {
                bytes.push_back(static_cast<uint8_t>(c));
                break;
            }
            [[fallthrough]];
        case Kind::Utf8: {
            uint8_t buf[4];
            uint8_t* e = PutUtf8(buf, c);
            bytes.insert(bytes.end(), buf, e);
            break;
        }
        case Kind::Utf16LE:
        case Kind::Utf16BE:
            return 0; // not a code page
        case Kind::Table: {
            int found = -1;
            uint8_t buf[4];
            uint8_t* e = PutUtf8(buf, c);
            size_t len = static_cast<size_t>(e - buf);
            // Searches the table backwards by comparing UTF-8 forms; the lowest matching byte
            // wins. Bad entries are skipped, or U+FFFD would match a byte without a character.
            for (int b = 0; b < 256 && found < 0; ++b)
                if (!cs.table->bad[b] && cs.table->len[b] == len && std::memcmp(cs.table->utf8[b], buf, len) == 0)
                    found = b;
            if (found < 0)
                return 0;
            bytes.push_back(static_cast<uint8_t>(found));
            break;
        }
        case Kind::Icu: {
            UConverter* conv = ThreadConverter(cs.name);
            if (!conv)
                return 0;
            UChar u[2];
            int32_t ul = 0;
            // Gives one unit, or a surrogate pair for characters above U+FFFF, which is why u has
            // two cells.
            U16_APPEND_UNSAFE(u, ul, static_cast<UChar32>(c));
            char buf[16];
            UErrorCode err = U_ZERO_ERROR;
            int32_t n = ucnv_fromUChars(conv, buf, sizeof buf, u, ul, &err);
            if (U_FAILURE(err) || n <= 0)
                return 0;
            bytes.insert(bytes.end(), buf, buf + n);
            break;
        }
        }
    }
    int needed = static_cast<int>(bytes.size());
    if (!target || needed > capacity)
        return needed;
    std::copy(bytes.begin(), bytes.end(), target);
    return needed;
}

// ---- tdxUtf8Decoder -------------------------------------------------------------------

struct tdxUtf8Decoder::Impl {
    Charset cs;
    // True until the first character is handled; a U+FEFF met then is reported as a byte-order
    // mark.
    bool atStart = true;
    // UTF-8: bytes of a cut sequence; UTF-16: an odd byte.
    uint8_t pend[4] = {};
    size_t pendLen = 0;
    char32_t pendHigh = 0; // UTF-16: a high surrogate waiting for its low half
    UConverter* icu = nullptr;
    // This and skippedBom point at members of the owning decoder, so its results are current after
    // each call.
    uint64_t* replaced = nullptr;
    bool* skippedBom = nullptr;
    std::vector<UChar> units;

    ~Impl()
    {
        if (icu)
            ucnv_close(icu);
    }

    inline uint8_t* Emit(uint8_t* o, char32_t c, bool dropBom)
    {
        // Every U+FEFF is dropped when dropBom is set, but only one at the start sets the flag.
        if (c == 0xFEFF && dropBom) {
            if (atStart)
                *skippedBom = true;
            atStart = false;
            return o;
        }
        atStart = false;
        return PutUtf8(o, c);
    }

    // UTF-8 or hybrid text from p; answers the output end, stopping before a cut sequence
    // when more input may come (used says how far it got).
    uint8_t* Utf8Run(const uint8_t* p, size_t n, uint8_t* o, bool last, size_t& used)
    {
        const bool hybrid = cs.kind == Kind::Hybrid;
        size_t i = 0;
        if (atStart && n > 0) {
            if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
                *skippedBom = true;
                i = 3;
            } else if (!last && n < 3 && p[0] == 0xEF && (n < 2 || p[1] == 0xBB)) {
                used = 0; // the mark may still be coming
                return o;
            }
            atStart = false;
        }
        while (i < n) {
            // Copy the longest run of valid text in one piece: ASCII 16 bytes at a time,
            // other sequences checked without decoding them.
            size_t start = i;
            // Moves i over valid text without writing; the whole stretch from start is then copied
            // by one memcpy.
            for (;;) {
                if (i >= n)
                    break;
                if (p[i] < 0x80) {
                    i = SkipAscii(p, i + 1, n);
                    continue;
                }
                if (i + 4 <= n) {
                    // Two- and three-byte sequences by their bit patterns, a word at a time.
                    uint32_t v;
                    std::memcpy(&v, p + i, 4);
                    // The word is read low byte first, so the lead byte is in bits 0 to 7. C3 A9
                    // gives 0xA9C3, and under 0xC0E0 that is 0x80C0: a two-byte lead with a
                    // continuation byte.
                    if ((v & 0xC0E0) == 0x80C0) {
                        if ((v & 0x1E) == 0)
                            break; // C0 or C1: overlong
                        i += 2;
                        continue;
                    }
                    // E2 82 AC gives 0xAC82E2 in the low 24 bits, which the mask turns into
                    // 0x8080E0.
                    if ((v & 0xC0C0F0) == 0x8080E0) {
                        // Keeps the low four bits of the lead byte and bit 5 of the second. 0 is
                        // E0 with a second byte below A0, overlong; 0x200D is ED with one from A0
                        // up, a surrogate.
                        uint32_t t = v & 0x200F;
                        if (t == 0 || t == 0x200D || (hybrid && (v & 0xFFFFFF) == 0xBFBBEF))
                            break; // overlong, surrogate, or U+FEFF to drop
                        i += 3;
                        continue;
                    }
                }
                // Takes what the word tests leave: four-byte sequences and those within the last
                // three bytes of the piece.
                size_t len = ValidLength(p + i, n - i, hybrid);
                if (!len)
                    break;
                i += len;
            }
            std::memcpy(o, p + start, i - start);
            o += i - start;
            if (i >= n)
                break;
            uint8_t b = p[i];
            char32_t c;
            bool bad;
            size_t len = tdxutf8::ReadUtf8(p + i, n - i, last, c, bad);
            // The sequence is cut and more input may follow; used tells Utf8 which bytes to keep.
            if (len == 0) {
                used = i;
                return o;
            }
            if (bad) {
                if (hybrid) {
                    c = b; // not UTF-8: the byte is an ISO-8859-1 character
                    len = 1;
                } else {
                    ++*replaced;
                }
            }
            if (hybrid && c == 0xFEFF) {
                i += len; // converted text drops every U+FEFF
                continue;
            }
            // The lower bound sends plain ASCII to PutUtf8, as it does the ISO-8859-1 bytes, which
            // need two bytes of output.
            if (len <= 4 && !bad && c >= 0x80) {
                std::memcpy(o, p + i, len); // valid: copy the bytes as they are
                o += len;
            } else {
                o = PutUtf8(o, c);
            }
            i += len;
        }
        used = n;
        return o;
    }

    uint8_t* Utf8(const uint8_t* src, size_t n, uint8_t* o, bool last)
    {
        if (pendLen) {
            // Finish the cut sequence with the first new bytes.
            uint8_t tmp[8];
            std::memcpy(tmp, pend, pendLen);
            // Four new bytes are enough to finish any sequence that was cut.
            size_t take = std::min<size_t>(n, 4);
            std::memcpy(tmp + pendLen, src, take);
            size_t k = pendLen, tl = pendLen + take, pos = 0;
            pendLen = 0;
            // The end of tmp is the end of the text only if all the new bytes fitted into it.
            bool lastHere = last && take == n;
            while (pos < k) {
                // One sequence at a time so that we know where the old bytes end.
                size_t avail = tl - pos;
                char32_t c;
                bool bad;
                size_t len = tdxutf8::ReadUtf8(tmp + pos, avail, lastHere, c, bad);
                if (len == 0) { // still cut: keep everything for the next call
                    std::memcpy(pend, tmp + pos, avail);
                    pendLen = avail;
                    return o;
                }
                size_t before = pos;
                if (atStart) {
                    atStart = false;
                    if (!bad && c == 0xFEFF) {
                        *skippedBom = true;
                        pos = before + len;
                        continue;
                    }
                }
                if (bad && cs.kind == Kind::Hybrid) {
                    c = tmp[pos];
                    len = 1;
                } else if (bad) {
                    ++*replaced;
                }
                if (!(cs.kind == Kind::Hybrid && c == 0xFEFF))
                    o = PutUtf8(o, c);
                pos = before + len;
            }
            // New bytes already used in tmp: with E2 82 pending and AC 41 arriving, the first
            // sequence ends at pos 3, k is 2, and src moves on by 1 to the 41.
            size_t skip = pos - k;
            src += skip;
            n -= skip;
        }
        size_t used = 0;
        o = Utf8Run(src, n, o, last, used);
        if (used < n) {
            // What Utf8Run left is a cut sequence or a partial mark, at most three bytes, which
            // fits pend.
            pendLen = n - used;
            std::memcpy(pend, src + used, pendLen);
        }
        return o;
    }

    inline uint8_t* Unit(uint8_t* o, char32_t u)
    {
        if (pendHigh) {
            char32_t hi = pendHigh;
            pendHigh = 0;
            if (IsLow(u))
                return Emit(o, 0x10000 + ((hi - 0xD800) << 10) + (u - 0xDC00), true);
            // The waiting high half found no partner and becomes U+FFFD; the unit u is still
            // handled below, so it is not lost.
            ++*replaced;
            o = Emit(o, kReplacement, true);
        }
        if (IsHigh(u)) {
            pendHigh = u;
            return o;
        }
        if (IsLow(u)) {
            ++*replaced;
            u = kReplacement;
        }
        return Emit(o, u, true);
    }

    uint8_t* Utf16(const uint8_t* p, size_t n, uint8_t* o, bool last)
    {
        const bool le = cs.kind == Kind::Utf16LE;
        auto unit = [le](const uint8_t* q) {
            return le ? char32_t(q[0] | (q[1] << 8)) : char32_t((q[0] << 8) | q[1]);
        };
        size_t i = 0;
        if (pendLen && n) {
            // An odd byte from the last call and the first byte of this one form a unit, after
            // which the units start at index 1.
            uint8_t q[2] = {pend[0], p[0]};
            pendLen = 0;
            o = Unit(o, unit(q));
            i = 1;
        }
        // Four ASCII units at a time.
        const uint64_t mask = le ? 0xFF80FF80FF80FF80ull : 0x80FF80FF80FF80FFull;
        // The mask is zero where ASCII units may have bits. A big-endian 00 41 loads as 0x4100, so
        // its mask is the byte-swapped one.
        while (i + 2 <= n) {
            // While a high half waits, the next unit has to pass through Unit to be paired, so the
            // fast loops are left out.
            if (!pendHigh) {
#if defined(__SSE2__)
                // Eight ASCII units at a time.
                const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
                const __m128i zero = _mm_setzero_si128();
                while (i + 16 <= n) {
                    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                    // Swaps the two bytes of each unit, so one test and one pack serve both byte
                    // orders.
                    if (!le)
                        v = _mm_or_si128(_mm_srli_epi16(v, 8), _mm_slli_epi16(v, 8));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, high), zero)) != 0xFFFF)
                        break;
                    // Packs eight units into eight bytes; the upper half of the result is a copy
                    // and is not stored.
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(v, v));
                    o += 8;
                    i += 16;
                    atStart = false;
                }
#endif
                while (i + 8 <= n && (Load64(p + i) & mask) == 0) {
                    // The character is the second byte of a big-endian unit, hence the offset of
                    // 1.
                    const uint8_t* q = p + i + (le ? 0 : 1);
                    o[0] = q[0];
                    o[1] = q[2];
                    o[2] = q[4];
                    o[3] = q[6];
                    o += 4;
                    i += 8;
                    atStart = false;
                }
                if (i + 2 > n)
                    break;
            }
            o = Unit(o, unit(p + i));
            i += 2;
        }
        if (i < n) {
            pend[0] = p[i];
            pendLen = 1;
        }
        if (last)
            o = Flush16(o);
        return o;
    }

    uint8_t* Flush16(uint8_t* o)
    {
        // At the end of the text a waiting high half and an odd byte each become a U+FFFD, in the
        // order they came.
        if (pendHigh) {
            pendHigh = 0;
            ++*replaced;
            o = Emit(o, kReplacement, true);
        }
        if (pendLen) {
            pendLen = 0;
            ++*replaced;
            o = Emit(o, kReplacement, true);
        }
        return o;
    }

    uint8_t* Table(const uint8_t* p, size_t n, uint8_t* o)
    {
        const SbcsTable& t = *cs.table;
        size_t i = 0;
        if (n && atStart) {
            atStart = false;
            if (t.len[p[0]] == 0)
                *skippedBom = true;
        }
        while (i < n) {
            if (t.asciiSame)
                while (i + 8 <= n && (Load64(p + i) & kHighBits) == 0) {
                    std::memcpy(o, p + i, 8);
                    o += 8;
                    i += 8;
                }
            if (i >= n)
                break;
            uint8_t b = p[i++];
            // Copies four bytes whatever the length; the next character overwrites the surplus.
            // The output therefore needs room for four bytes even at the last character, and a
            // length of 0 drops the entry.
            std::memcpy(o, t.utf8[b], 4);
            o += t.len[b];
            if (t.bad[b])
                ++*replaced;
        }
        return o;
    }

    uint8_t* Icu(const uint8_t* p, size_t n, uint8_t* o, bool last)
    {
        if (!icu) { // the charset could not be opened here: read ISO-8859-1
            cs.kind = Kind::Table;
            cs.table = Latin1Table();
            return Table(p, n, o);
        }
        if (units.empty())
            units.resize(32768);
        const char* s = reinterpret_cast<const char*>(p);
        const char* e = s + n;
        // ICU fills the buffer, stops with an overflow and moves s on; the loop empties the buffer
        // and calls again until the input is used up.
        for (;;) {
            UChar* t = units.data();
            UErrorCode err = U_ZERO_ERROR;
            ucnv_toUnicode(icu, &t, units.data() + units.size(), &s, e, nullptr, last, &err);
            // Going through Unit joins a surrogate pair that was split between two fillings of the
            // buffer or two calls.
            for (UChar* u = units.data(); u < t; ++u)
                o = Unit(o, *u);
            if (err != U_BUFFER_OVERFLOW_ERROR)
                break;
        }
        if (last)
            o = Flush16(o);
        return o;
    }
};

tdxUtf8Decoder::tdxUtf8Decoder(uint32_t format, int codePage) : m_pImpl(std::make_unique<Impl>())
{
    m_pImpl->cs = CharsetOfFormat(format, codePage);
    m_sCharset = m_pImpl->cs.name;
    m_pImpl->replaced = &m_uReplaced;
    m_pImpl->skippedBom = &m_bSkippedBom;
    // The decoder needs a converter of its own because ICU keeps a cut character inside it between
    // calls, while the thread's cached one is reset at every use.
    if (m_pImpl->cs.kind == Kind::Icu)
        m_pImpl->icu = OpenIcu(m_pImpl->cs.name, &m_uReplaced);
}

tdxUtf8Decoder::~tdxUtf8Decoder() = default;

void tdxUtf8Decoder::Reset()
{
    // Readies the decoder for another text in the same charset; bytes still waiting are dropped
    // and not counted.
    m_pImpl->atStart = true;
    m_pImpl->pendLen = 0;
    m_pImpl->pendHigh = 0;
    if (m_pImpl->icu)
        ucnv_reset(m_pImpl->icu);
    m_bSkippedBom = false;
    m_uReplaced = 0;
}

size_t tdxUtf8Decoder::Decode(const uint8_t* src, size_t n, uint8_t* out, bool last)
{
    static const uint8_t kNothing[1] = {0};
    // A call without input can still finish a text when last is set. The one-byte array gives the
    // copies below a valid address.
    if (!src) {
        src = kNothing;
        n = 0;
    }
    uint8_t* o = out;
    Impl& d = *m_pImpl;
    switch (d.cs.kind) {
    case Kind::Utf8:
    case Kind::Hybrid:
        o = d.Utf8(src, n, o, last);
        if (last && d.pendLen) { // a cut sequence at the very end
            size_t k = d.pendLen;
            d.pendLen = 0;
            uint8_t tmp[32] = {};
            std::memcpy(tmp, d.pend, k);
            size_t used;
            d.atStart = false;
            o = d.Utf8Run(tmp, k, o, true, used);
        }
        break;
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        o = d.Utf16(src, n, o, last);
        break;
    case Kind::Table:
        o = d.Table(src, n, o);
        break;
    case Kind::Icu:
        o = d.Icu(src, n, o, last);
        break;
    }
    return static_cast<size_t>(o - out);
}

void tdxUtf8Decoder::DecodeAll(const uint8_t* src, size_t n, std::string& out)
{
    // The new text is appended to what out already holds.
    size_t old = out.size();
    constexpr size_t kPiece = size_t(1) << 20;
    size_t done = 0;
    // The body runs once even for n = 0, so the decoder is still told that the text has ended.
    do {
        size_t piece = std::min(kPiece, n - done);
        // Grows by the most the piece can produce; the next round starts from the bytes really
        // written, and the final resize cuts the rest off.
        out.resize(old + MaxOutput(piece));
        // last is true for the final piece alone: 1.5 MiB goes in as 1048576 bytes with false and
        // 524288 with true, so a character cut at the border is carried over.
        size_t w = Decode(src + done, piece, reinterpret_cast<uint8_t*>(out.data()) + old, done + piece == n);
        old += w;
        done += piece;
    } while (done < n);
    out.resize(old);
}
