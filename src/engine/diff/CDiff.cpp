// Line differ: preparation (prefix skip, hashing into classes, ignore marks,
// discarding) and the comparison, boundary shifting, edit script and emission.
#include "engine/diff/CDiff.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#include "engine/diff/CDiffHost.h"

namespace {

constexpr int kOk = 0;
constexpr int kNoMemory = 88;
constexpr int kStopped = -1;

inline uint32_t Rotl7(uint32_t h) { return (h << 7) | (h >> 25); }

// a % d for 32-bit values by multiplication, with inverse = UINT64_MAX / d + 1.
inline uint32_t FastMod(uint32_t a, uint32_t d, uint64_t inverse)
{
    const uint64_t low = inverse * a;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * d) >> 64);
}

// Bucket counts: the largest primes below the powers of two from 2^10 to 2^31.
constexpr uint32_t kPrimes[] = {1021,     2039,     4093,      8191,      16381,     32749,
                                65521,    131071,   262139,    524287,    1048573,   2097143,
                                4194301,  8388593,  16777213,  33554393,  67108859,  134217689,
                                268435399, 536870909, 1073741789, 2147483647u};

uint32_t BucketCountFor(uint32_t classCapacity)
{
    const uint32_t q = classCapacity / 3;
    if (q <= 509)
        return 509;
    for (uint32_t p : kPrimes)
        if (q <= p)
            return p;
    return 2147483647u;
}

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class T> T* AllocZeroed(size_t count)
{
    return static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
}

} // namespace

CDiff::CDiff(tdxEngineOwner* pOwner, const ItdxDiffLines* pFacade) : m_pOwner(pOwner), m_pFacade(pFacade)
{
    for (int c = 0; c < 256; ++c)
        m_au8Fold[c] = static_cast<uint8_t>(c);
}

CDiff::~CDiff()
{
    FreeAll();
    Reset();
}

void* CDiff::Alloc(size_t size) { return std::malloc(size ? size : 1); }

void CDiff::Reset()
{
    std::free(m_pu8LeftMarks);
    std::free(m_pu8RightMarks);
    m_pu8LeftMarks = m_pu8RightMarks = nullptr;
    m_u32LeftMarkCapacity = m_u32RightMarkCapacity = 0;
}

void CDiff::FreeAll()
{
    for (stDiffFile* f : {&m_stFile0, &m_stFile1}) {
        std::free(f->m_pi32Classes);
        std::free(f->m_pi32Kept);
        std::free(f->m_pi32KeptIndex);
        f->m_pi32Classes = f->m_pi32Kept = f->m_pi32KeptIndex = nullptr;
        f->m_pu8Changed = nullptr;
    }
    std::free(m_pu8ChangedBlock);
    m_pu8ChangedBlock = nullptr;
    std::free(m_pi32Diagonals);
    m_pi32Diagonals = m_pi32Fd = m_pi32Bd = nullptr;
    std::free(m_pClasses);
    m_pClasses = nullptr;
    std::free(m_pu32Buckets);
    m_pu32Buckets = nullptr;
    FreeLineArrays();
    while (m_pChanges) {
        stDiffChange* p = m_pChanges->m_pNext;
        delete m_pChanges;
        m_pChanges = p;
    }
    m_u32RunArraysHeld = 0;
}

bool CDiff::LoadOptions()
{
    if (m_bHaveOptions)
        return true;
    if (!tdxDiffHost::ReadOptions(m_pOwner, m_stOptions))
        return false;
    m_bHaveOptions = true;
    return true;
}

tdxProgress* CDiff::NewProgress() { return tdxDiffHost::NewProgress(m_pOwner); }

bool CDiff::Continue(tdxProgress& progress) { return tdxDiffHost::CheckContinue(progress); }

// ---------------------------------------------------------------------------------------
// Preparation

void CDiff::SkipCommonPrefix(stDiffFile& file0, stDiffFile& file1)
{
    if (!LoadOptions())
        return;
    int32_t prefix = 0;
    const stTextLine* a = file0.m_pFirstNode;
    const stTextLine* b = file1.m_pFirstNode;
    if (a && b) {
        // The lists may go on past the counted lines; the prefix never does.
        const int64_t counted = std::min(file0.m_u32LineCount, file1.m_u32LineCount);
        const int32_t first = std::max<int32_t>(m_stOptions.m_i32FirstLines, 0);
        while (a && b && prefix < first && prefix < counted) {
            a = tdxDiffHost::Next(a);
            b = tdxDiffHost::Next(b);
            ++prefix;
        }
        while (a && b && prefix < counted) {
            uint32_t la = 0, lb = 0;
            const char* pa = tdxDiffHost::Bytes(a, la);
            const char* pb = tdxDiffHost::Bytes(b, lb);
            if (la != lb || (la && (!pa || !pb || std::memcmp(pa, pb, la) != 0)))
                break;
            a = tdxDiffHost::Next(a);
            b = tdxDiffHost::Next(b);
            ++prefix;
        }
    } else {
        a = file0.m_pFirstNode;
        b = file1.m_pFirstNode;
    }
    for (stDiffFile* f : {&file0, &file1}) {
        f->m_i32Prefix = prefix;
        f->m_i32LastLines = std::max<int32_t>(m_stOptions.m_i32LastLines, 0);
        f->m_i32Capacity = static_cast<int32_t>(f->m_u32LineCount) - prefix;
        if (f->m_i32Capacity < 0)
            f->m_i32Capacity = 0;
    }
    file0.m_pFirstCompared = const_cast<stTextLine*>(a);
    file1.m_pFirstCompared = const_cast<stTextLine*>(b);
}

int CDiff::Prepare(stDiffFile& file0, stDiffFile& file1)
{
    if (!LoadOptions())
        return kStopped;
    SkipCommonPrefix(file0, file1);

    const uint64_t cap = static_cast<uint64_t>(file0.m_i32Capacity) + file1.m_i32Capacity + 1;
    if (cap > 0x7fffffffu)
        return kNoMemory;
    m_u32ClassCapacity = static_cast<uint32_t>(cap);
    // Untouched pages of the class array cost nothing, so the full bound is asked for.
    m_pClasses = static_cast<stDiffClass*>(Alloc(sizeof(stDiffClass) * m_u32ClassCapacity));
    m_pu8LeftMarks = AllocZeroed<uint8_t>(file0.m_i32Capacity);
    m_pu8RightMarks = AllocZeroed<uint8_t>(file1.m_i32Capacity);
    m_u32LeftMarkCapacity = file0.m_i32Capacity;
    m_u32RightMarkCapacity = file1.m_i32Capacity;
    m_u32NextClass = 1;
    if (m_pClasses)
        m_pClasses[0] = stDiffClass{0, 0, "", 0, 0}; // never used; kept defined
    m_u32BucketCount = BucketCountFor(m_u32ClassCapacity);
    m_pu32Buckets = m_pClasses && m_pu8LeftMarks && m_pu8RightMarks
                        ? AllocZeroed<uint32_t>(static_cast<size_t>(m_u32BucketCount) + 1)
                        : nullptr;
    int rc = m_pu32Buckets ? kOk : kNoMemory;
    if (rc == kOk) {
        file0.m_pi32Classes = AllocZeroed<int32_t>(file0.m_i32Capacity);
        file1.m_pi32Classes = AllocZeroed<int32_t>(file1.m_i32Capacity);
        if (!file0.m_pi32Classes || !file1.m_pi32Classes || !AllocLineArrays(0, file0) ||
            !AllocLineArrays(1, file1))
            rc = kNoMemory;
    }
    if (rc == kOk) {
        // Hash the right file's lines beside the left one's; the lookups that number the
        // classes then run in file order.
        SetFolding();
        std::thread right;
        try {
            right = std::thread([&] { HashLines(1, file1); });
        } catch (const std::system_error&) {
            HashLines(1, file1);
        }
        HashLines(0, file0);
        if (right.joinable())
            right.join();
        rc = HashFile(0, file0);
    }
    if (rc == kOk)
        rc = HashFile(1, file1);
    FreeLineArrays();
    file0.m_i32ClassCount = file1.m_i32ClassCount = static_cast<int32_t>(m_u32NextClass);
    std::free(m_pClasses);
    m_pClasses = nullptr;
    std::free(m_pu32Buckets);
    m_pu32Buckets = nullptr;
    if (rc != kOk) {
        for (stDiffFile* f : {&file0, &file1}) {
            std::free(f->m_pi32Classes);
            f->m_pi32Classes = nullptr;
        }
    }
    return rc;
}

bool CDiff::LinesEqual(const char* pA, uint32_t lenA, const char* pB, uint32_t lenB) const
{
    const stDiffOptions& o = m_stOptions;
    const bool dropSpace = o.m_bIgnoreWhiteSpace;
    const bool dropTab = o.m_bIgnoreWhiteSpace || o.m_bIgnoreTabs;
    const bool dropCr = o.m_bIgnoreLineTerminators;
    if (!dropSpace && !dropTab && !dropCr && !o.m_bIgnoreCase) {
        const char* ea = static_cast<const char*>(std::memchr(pA, '\n', lenA));
        const char* eb = static_cast<const char*>(std::memchr(pB, '\n', lenB));
        const size_t na = ea ? static_cast<size_t>(ea - pA) : lenA;
        const size_t nb = eb ? static_cast<size_t>(eb - pB) : lenB;
        return na == nb && std::memcmp(pA, pB, na) == 0;
    }
    const unsigned char* a = reinterpret_cast<const unsigned char*>(pA);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(pB);
    const unsigned char* const aEnd = a + lenA;
    const unsigned char* const bEnd = b + lenB;
    auto skip = [&](const unsigned char*& p, const unsigned char* end) {
        while (p < end && ((dropSpace && *p == ' ') || (dropTab && *p == '\t') || (dropCr && *p == '\r')))
            ++p;
        if (p < end && *p == '\n')
            p = end;
    };
    auto fold = [&](unsigned char c) { return c < 128 ? m_au8Fold[c] : c; };
    for (;;) {
        skip(a, aEnd);
        skip(b, bEnd);
        if (a == aEnd || b == bEnd)
            return a == aEnd && b == bEnd;
        if (fold(*a) != fold(*b))
            return false;
        ++a;
        ++b;
    }
}

uint8_t CDiff::MarkLine(const char* p, uint32_t len, uint32_t hashedCount, bool bOnlyCr) const
{
    const stDiffOptions& o = m_stOptions;
    // Blank: nothing but ignored bytes, or a lone CR, before the terminator.
    if (o.m_bIgnoreBlankLines && (hashedCount == 0 || (hashedCount == 1 && bOnlyCr)))
        return 2;
    const std::string& sw = o.m_strStartsWith;
    if (!sw.empty() && len >= sw.size() && std::memcmp(p, sw.data(), sw.size()) == 0)
        return 1;
    const std::string& ct = o.m_strContains;
    if (!ct.empty()) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', len));
        const size_t n = lf ? static_cast<size_t>(lf - p) : len;
        if (n >= ct.size()) {
            std::string_view hay(p, n);
            if (hay.find(ct) != std::string_view::npos)
                return 1;
        }
    }
    const std::string& ew = o.m_strEndsWith;
    if (!ew.empty()) {
        size_t i = len, k = ew.size();
        while (k > 0) {
            while (i > 0 && (p[i - 1] == '\r' || p[i - 1] == '\n'))
                --i;
            if (i == 0 || p[i - 1] != ew[k - 1])
                break;
            --i;
            --k;
        }
        if (k == 0)
            return 1;
    }
    return 0;
}

int32_t CDiff::LinesToHash(const stDiffFile& file)
{
    if (!file.m_pFirstCompared)
        return 0;
    const int32_t count = static_cast<int32_t>(file.m_u32LineCount) - file.m_i32Prefix - file.m_i32LastLines;
    return std::max(std::min(count, file.m_i32Capacity), 0);
}

void CDiff::SetFolding()
{
    for (int c = 0; c < 256; ++c)
        m_au8Fold[c] = static_cast<uint8_t>(c);
    if (m_stOptions.m_bIgnoreCase)
        for (int c = 0; c <= 177; ++c)
            if (std::isupper(c))
                m_au8Fold[c] = static_cast<uint8_t>(std::tolower(c));
}

// The hash and the ignore mark of every line to hash; the hash waits in the class-number
// array until the lookup replaces it by the class. Reads only the lines and the options,
// so the two files are hashed side by side.
void CDiff::HashLines(int iSide, stDiffFile& file)
{
    const stDiffOptions& o = m_stOptions;
    const bool dropWs = o.m_bIgnoreWhiteSpace;
    const bool dropCr = o.m_bIgnoreLineTerminators;
    bool skipByte[256] = {};
    if (dropWs)
        skipByte[static_cast<unsigned char>(' ')] = skipByte[static_cast<unsigned char>('\t')] = true;
    if (dropCr)
        skipByte[static_cast<unsigned char>('\r')] = true;
    const bool plain = !dropWs && !dropCr && !o.m_bIgnoreCase;
    const bool anyMark = o.m_bIgnoreBlankLines || !o.m_strStartsWith.empty() || !o.m_strContains.empty() ||
                         !o.m_strEndsWith.empty();
    uint8_t* marks = iSide == 0 ? m_pu8LeftMarks : m_pu8RightMarks;
    uint32_t* hashes = reinterpret_cast<uint32_t*>(file.m_pi32Classes);
    const char** texts = m_appTexts[iSide];
    uint32_t* keys = m_apu32Keys[iSide];
    m_abExtraLast[iSide] = false;
    const int32_t count = LinesToHash(file);
    const stTextLine* node = file.m_pFirstCompared;
    m_ai32Gathered[iSide] = 0;
    for (int32_t index = 0; index < count && node; ++index, node = tdxDiffHost::Next(node)) {
        m_ai32Gathered[iSide] = index + 1;
        uint32_t len = 0;
        const char* text = tdxDiffHost::Bytes(node, len);
        if (!text)
            len = 0;
        const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
        uint32_t h = 0, n = 0, k = 0;
        bool onlyCr = false;
        if (plain) {
            const void* lf = len ? std::memchr(s, '\n', len) : nullptr;
            k = lf ? static_cast<uint32_t>(static_cast<const unsigned char*>(lf) - s) : len;
            for (uint32_t i = 0; i < k; ++i)
                h = Rotl7(h) + s[i];
            n = k;
            onlyCr = n == 1 && s[0] == '\r';
        } else {
            for (; k < len && s[k] != '\n'; ++k) {
                const unsigned char c = s[k];
                if (skipByte[c])
                    continue;
                h = Rotl7(h) + m_au8Fold[c];
                onlyCr = n == 0 && c == '\r';
                ++n;
            }
            if (n != 1)
                onlyCr = false;
        }
        hashes[index] = h;
        texts[index] = text ? text : "";
        keys[index] = k;
        if (anyMark)
            marks[index] = MarkLine(text ? text : "", len, n, onlyCr);
        // A last line without terminator can only match another such line.
        if (!tdxDiffHost::Next(node))
            m_abExtraLast[iSide] = k == len && !dropCr;
    }
}

bool CDiff::AllocLineArrays(int iSide, const stDiffFile& file)
{
    const size_t n = static_cast<size_t>(std::max(file.m_i32Capacity, 1));
    m_appTexts[iSide] = static_cast<const char**>(std::malloc(n * sizeof(const char*)));
    m_apu32Keys[iSide] = static_cast<uint32_t*>(std::malloc(n * sizeof(uint32_t)));
    return m_appTexts[iSide] && m_apu32Keys[iSide];
}

void CDiff::FreeLineArrays()
{
    for (int side = 0; side < 2; ++side) {
        std::free(m_appTexts[side]);
        std::free(m_apu32Keys[side]);
        m_appTexts[side] = nullptr;
        m_apu32Keys[side] = nullptr;
    }
}

int CDiff::HashFile(int iSide, stDiffFile& file)
{
    // The class table lives only inside Prepare.
    if (!LoadOptions() || !m_pClasses || !m_pu32Buckets || !(iSide == 0 ? m_pu8LeftMarks : m_pu8RightMarks))
        return kStopped;
    const stDiffOptions& o = m_stOptions;
    if (!m_appTexts[iSide]) {
        if (!file.m_pi32Classes)
            file.m_pi32Classes = AllocZeroed<int32_t>(file.m_i32Capacity);
        if (!file.m_pi32Classes || !AllocLineArrays(iSide, file))
            return kNoMemory;
        SetFolding();
        HashLines(iSide, file);
    }
    const bool noHashTest = o.m_bIgnoreCase || o.m_bIgnoreLineTerminators || o.m_bIgnoreWhiteSpace;
    const bool dropCr = o.m_bIgnoreLineTerminators;
    const bool plain = !o.m_bIgnoreWhiteSpace && !dropCr && !o.m_bIgnoreCase;

    tdxProgress* progress = NewProgress();
    if (!progress)
        return kNoMemory;
    tdxDiffHost::Begin(*progress, iSide == 0 ? "Build hash table for left file."
                                             : "Build hash table for right file.",
                       !o.m_bHideProgress);

    const int32_t count = LinesToHash(file);
    int32_t index = 0;
    int rc = kOk;
    const char* const* texts = m_appTexts[iSide];
    const uint32_t* keys = m_apu32Keys[iSide];
    // Lines go through in batches, four in flight: the buckets of one are prefetched, the
    // head classes of the one before, the second classes of the one before that, and the
    // oldest is looked up in line order. The class numbers are those of a plain line-by-line pass; the
    // pipeline only hides the memory latency of the table.
    constexpr int kBatch = 32;
    struct Pending {
        const char* text;
        uint32_t k; // bytes before the terminator
        uint32_t h;
        uint32_t* bucket;
    };
    struct Batch {
        Pending line[kBatch];
        int size = 0;
    } ring[4];
    const uint64_t modInverse = UINT64_MAX / m_u32BucketCount + 1;
    const int32_t hashedCount = std::min(count, m_ai32Gathered[iSide]);
    const bool lastIsExtra = m_abExtraLast[iSide] && hashedCount == m_ai32Gathered[iSide];
    int32_t gathered = 0;
    uint32_t predicted = 0; // class 0 is never used
    const uint32_t* hashes = reinterpret_cast<const uint32_t*>(file.m_pi32Classes);
    auto gather = [&](Batch& batch) {
        batch.size = 0;
        for (; batch.size < kBatch && gathered < hashedCount; ++gathered) {
            Pending& e = batch.line[batch.size++];
            e.text = texts[gathered];
            e.k = keys[gathered];
            e.h = hashes[gathered];
            if (gathered == hashedCount - 1 && lastIsExtra)
                e.bucket = m_pu32Buckets;
            else
                e.bucket = m_pu32Buckets + 1 + FastMod(e.h, m_u32BucketCount, modInverse);
            __builtin_prefetch(e.bucket);
        }
    };
    auto prefetchHeads = [&](const Batch& batch) {
        for (int i = 0; i < batch.size; ++i)
            __builtin_prefetch(&m_pClasses[*batch.line[i].bucket]);
    };
    auto lookUp = [&](const Batch& batch) {
        for (int i = 0; i < batch.size; ++i) {
            if (!Continue(*progress)) {
                tdxDiffHost::Abort(*progress);
                rc = kStopped;
                return;
            }
            const Pending& e = batch.line[i];
            const uint8_t extra = e.bucket == m_pu32Buckets;
            uint32_t cls = 0;
            // Unchanged stretches of the right file meet the left file's classes in
            // order: try the class after the last one found before the bucket. No two
            // classes of a bucket are equal, so a hit is the class the walk would find.
            if (plain && predicted != 0 && predicted < m_u32NextClass) {
                const stDiffClass& c = m_pClasses[predicted];
                if (c.m_u32Hash == e.h && c.m_u32Length == e.k && c.m_u8Extra == extra &&
                    std::memcmp(c.m_pText, e.text, e.k) == 0)
                    cls = predicted;
            }
            if (!cls) {
                for (cls = *e.bucket; cls; cls = m_pClasses[cls].m_u32Next) {
                    const stDiffClass& c = m_pClasses[cls];
                    if (plain) {
                        if (c.m_u32Hash == e.h && c.m_u32Length == e.k &&
                            std::memcmp(c.m_pText, e.text, e.k) == 0)
                            break;
                        continue;
                    }
                    if (c.m_u32Hash != e.h && !noHashTest)
                        continue;
                    if (LinesEqual(c.m_pText, c.m_u32Length, e.text, e.k))
                        break;
                }
            }
            if (!cls) {
                if (m_u32NextClass == m_u32ClassCapacity) {
                    const uint64_t grown = static_cast<uint64_t>(m_u32ClassCapacity) * 2;
                    void* p = grown < 0x7fffffffu ? std::realloc(m_pClasses, sizeof(stDiffClass) * grown)
                                                  : nullptr;
                    if (!p) {
                        rc = kNoMemory;
                        return;
                    }
                    m_pClasses = static_cast<stDiffClass*>(p);
                    m_u32ClassCapacity = static_cast<uint32_t>(grown);
                }
                cls = m_u32NextClass++;
                m_pClasses[cls] = stDiffClass{*e.bucket, e.h, e.text, e.k, extra};
                *e.bucket = cls;
            }
            file.m_pi32Classes[index++] = static_cast<int32_t>(cls);
            predicted = cls + 1;
        }
    };
    auto prefetchSeconds = [&](const Batch& batch) {
        for (int i = 0; i < batch.size; ++i)
            if (const uint32_t head = *batch.line[i].bucket)
                __builtin_prefetch(&m_pClasses[m_pClasses[head].m_u32Next]);
    };
    gather(ring[0]);
    gather(ring[1]);
    prefetchHeads(ring[0]);
    gather(ring[2]);
    prefetchHeads(ring[1]);
    prefetchSeconds(ring[0]);
    for (int t = 0; ring[t % 4].size > 0 && rc == kOk; ++t) {
        gather(ring[(t + 3) % 4]);
        prefetchHeads(ring[(t + 2) % 4]);
        prefetchSeconds(ring[(t + 1) % 4]);
        lookUp(ring[t % 4]);
    }
    file.m_i32Hashed = index;
    if (rc == kOk)
        tdxDiffHost::End(*progress);
    delete progress;
    return rc;
}

int CDiff::DiscardConfusingLines(stDiffFile& file0, stDiffFile& file1)
{
    if (!file0.m_pu8Changed || !file1.m_pu8Changed || !file0.m_pi32Classes || !file1.m_pi32Classes)
        return kStopped;
    tdxProgress* progress = NewProgress();
    if (!progress)
        return kNoMemory;
    tdxDiffHost::Begin(*progress, "Marking unique lines", !m_stOptions.m_bHideProgress);
    stDiffFile* files[2] = {&file0, &file1};
    const int32_t classCount = std::max(file0.m_i32ClassCount, 1);
    int32_t* equivCount[2] = {AllocZeroed<int32_t>(classCount), AllocZeroed<int32_t>(classCount)};
    uint8_t* discards[2] = {AllocZeroed<uint8_t>(file0.m_i32Hashed + 1),
                            AllocZeroed<uint8_t>(file1.m_i32Hashed + 1)};
    int rc = kOk;
    if (!equivCount[0] || !equivCount[1] || !discards[0] || !discards[1])
        rc = kNoMemory;
    for (int f = 0; f < 2 && rc == kOk; ++f) {
        files[f]->m_pi32Kept = AllocZeroed<int32_t>(files[f]->m_i32Hashed);
        files[f]->m_pi32KeptIndex = AllocZeroed<int32_t>(files[f]->m_i32Hashed);
        if (!files[f]->m_pi32Kept || !files[f]->m_pi32KeptIndex)
            rc = kNoMemory;
    }
    auto poll = [&](int32_t) { return Continue(*progress); };

    for (int f = 0; f < 2 && rc == kOk; ++f) {
        const int32_t* cls = files[f]->m_pi32Classes;
        for (int32_t i = 0; i < files[f]->m_i32Hashed; ++i)
            ++equivCount[f][cls[i]];
    }
    for (int f = 0; f < 2 && rc == kOk; ++f) {
        const stDiffFile& file = *files[f];
        const int32_t* other = equivCount[1 - f];
        uint8_t* d = discards[f];
        const int32_t n = file.m_i32Hashed;
        int64_t many = 5;
        for (uint32_t t = static_cast<uint32_t>(n) >> 8; t != 0; t >>= 2)
            many *= 2;
        for (int32_t i = 0; i < n; ++i) {
            if (!poll(i)) {
                rc = kStopped;
                break;
            }
            const int32_t nmatch = other[file.m_pi32Classes[i]];
            if (nmatch == 0)
                d[i] = 1;
            else if (nmatch > many)
                d[i] = 2;
        }
    }
    for (int f = 0; f < 2 && rc == kOk; ++f) {
        const int32_t end = files[f]->m_i32Hashed;
        uint8_t* d = discards[f];
        for (int32_t i = 0; i < end; ++i) {
            if (!poll(i)) {
                rc = kStopped;
                break;
            }
            if (d[i] == 2) {
                d[i] = 0;
            } else if (d[i] != 0) {
                int32_t j, provisional = 0;
                for (j = i; j < end && d[j] != 0; ++j)
                    if (d[j] == 2)
                        ++provisional;
                while (j > i && d[j - 1] == 2) {
                    d[--j] = 0;
                    --provisional;
                }
                const int32_t length = j - i;
                if (provisional * 4 > length) {
                    while (j > i)
                        if (d[--j] == 2)
                            d[j] = 0;
                } else {
                    int32_t minimum = 1;
                    int32_t t = length >> 2;
                    while ((t >>= 2) > 0)
                        minimum *= 2;
                    ++minimum;
                    // Clear whole stretches of `minimum` or more provisional marks.
                    for (int32_t k = 0, consec = 0; k < length; ++k) {
                        if (d[i + k] != 2) {
                            consec = 0;
                        } else if (minimum == ++consec) {
                            k -= consec; // back to the stretch's start; cleared from there on
                        } else if (minimum < consec) {
                            d[i + k] = 0;
                        }
                    }
                    for (int32_t k = 0, consec = 0; k < length; ++k) {
                        if (k >= 8 && d[i + k] == 1)
                            break;
                        if (d[i + k] == 2) {
                            consec = 0;
                            d[i + k] = 0;
                        } else if (d[i + k] == 0) {
                            consec = 0;
                        } else {
                            ++consec;
                        }
                        if (consec == 3)
                            break;
                    }
                    for (int32_t k = 0, consec = 0; k < length; ++k) {
                        const int32_t at = i + length - 1 - k;
                        if (k >= 8 && d[at] == 1)
                            break;
                        if (d[at] == 2) {
                            consec = 0;
                            d[at] = 0;
                        } else if (d[at] == 0) {
                            consec = 0;
                        } else {
                            ++consec;
                        }
                        if (consec == 3)
                            break;
                    }
                    i += length - 1;
                }
            }
        }
    }
    for (int f = 0; f < 2 && rc == kOk; ++f) {
        stDiffFile& file = *files[f];
        const uint8_t* d = discards[f];
        int32_t kept = 0;
        for (int32_t i = 0; i < file.m_i32Hashed; ++i) {
            if (d[i] == 0) {
                file.m_pi32Kept[kept] = file.m_pi32Classes[i];
                file.m_pi32KeptIndex[kept++] = i;
            } else {
                file.m_pu8Changed[i] = 1;
            }
        }
        file.m_i32KeptCount = kept;
    }
    for (int f = 0; f < 2; ++f) {
        std::free(equivCount[f]);
        std::free(discards[f]);
    }
    if (rc == kStopped)
        tdxDiffHost::Abort(*progress);
    else if (rc == kOk)
        tdxDiffHost::End(*progress);
    delete progress;
    return rc;
}

// ---------------------------------------------------------------------------------------
// Comparison

int32_t CDiff::FindMiddleSnake(int32_t xs, int32_t xe, int32_t ys, int32_t ye, bool bMinimal,
                               stDiffPartition& part)
{
    int32_t* const fd = m_pi32Fd;
    int32_t* const bd = m_pi32Bd;
    const int32_t* const X = m_pi32X;
    const int32_t* const Y = m_pi32Y;
    const int32_t dmin = xs - ye, dmax = xe - ys;
    const int32_t fmid = xs - ys, bmid = xe - ye;
    int32_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    const bool odd = ((fmid - bmid) & 1) != 0;
    fd[fmid] = xs;
    bd[bmid] = xe;
    for (int32_t c = 1;; ++c) {
        if (fmin > dmin)
            fd[--fmin - 1] = -1;
        else
            ++fmin;
        if (fmax < dmax)
            fd[++fmax + 1] = -1;
        else
            --fmax;
        for (int32_t d = fmax; d >= fmin; d -= 2) {
            const int32_t tlo = fd[d - 1], thi = fd[d + 1];
            int32_t x = tlo >= thi ? tlo + 1 : thi;
            int32_t y = x - d;
            while (x < xe && y < ye && X[x] == Y[y]) {
                ++x;
                ++y;
            }
            fd[d] = x;
            if (odd && bmin <= d && d <= bmax && bd[d] <= x) {
                part = {x, y, true, true};
                return 2 * c - 1;
            }
        }
        if (bmin > dmin)
            bd[--bmin - 1] = INT_MAX;
        else
            ++bmin;
        if (bmax < dmax)
            bd[++bmax + 1] = INT_MAX;
        else
            --bmax;
        for (int32_t d = bmax; d >= bmin; d -= 2) {
            const int32_t tlo = bd[d - 1], thi = bd[d + 1];
            int32_t x = tlo < thi ? tlo : thi - 1;
            int32_t y = x - d;
            while (x > xs && y > ys && X[x - 1] == Y[y - 1]) {
                --x;
                --y;
            }
            bd[d] = x;
            if (!odd && fmin <= d && d <= fmax && x <= fd[d]) {
                part = {x, y, true, true};
                return 2 * c;
            }
        }
        if (bMinimal)
            continue;
        if (c >= m_i32CutOff) {
            int64_t fxybest = -1, fxbest = 0;
            for (int32_t d = fmax; d >= fmin; d -= 2) {
                int64_t x = std::min(fd[d], xe);
                int64_t y = x - d;
                if (ye < y) {
                    x = static_cast<int64_t>(ye) + d;
                    y = ye;
                }
                if (fxybest < x + y) {
                    fxybest = x + y;
                    fxbest = x;
                }
            }
            int64_t bxybest = INT_MAX, bxbest = 0;
            for (int32_t d = bmax; d >= bmin; d -= 2) {
                int64_t x = std::max(xs, bd[d]);
                int64_t y = x - d;
                if (y < ys) {
                    x = static_cast<int64_t>(ys) + d;
                    y = ys;
                }
                if (x + y < bxybest) {
                    bxybest = x + y;
                    bxbest = x;
                }
            }
            if ((static_cast<int64_t>(xe) + ye) - bxybest < fxybest - (static_cast<int64_t>(xs) + ys)) {
                part = {static_cast<int32_t>(fxbest), static_cast<int32_t>(fxybest - fxbest), true, false};
            } else {
                part = {static_cast<int32_t>(bxbest), static_cast<int32_t>(bxybest - bxbest), false, true};
            }
            return 2 * c - 1;
        }
    }
}

// Iterative, so that the depth of the split never depends on the thread's stack.
int CDiff::CompareSeq(int32_t xs, int32_t xe, int32_t ys, int32_t ye, bool bMinimal, tdxProgress& progress)
{
    struct Range {
        int32_t xs, xe, ys, ye;
        bool minimal;
    };
    std::vector<Range> pending;
    try {
        pending.reserve(64);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    pending.push_back({xs, xe, ys, ye, bMinimal});
    const int32_t* const X = m_pi32X;
    const int32_t* const Y = m_pi32Y;
    while (!pending.empty()) {
        Range r = pending.back();
        pending.pop_back();
        if (!Continue(progress))
            return 0;
        while (r.xs < r.xe && r.ys < r.ye && X[r.xs] == Y[r.ys]) {
            ++r.xs;
            ++r.ys;
        }
        while (r.xe > r.xs && r.ye > r.ys && X[r.xe - 1] == Y[r.ye - 1]) {
            --r.xe;
            --r.ye;
        }
        if (r.xs == r.xe) {
            for (int32_t k = r.ys; k < r.ye; ++k)
                m_stFile1.m_pu8Changed[m_stFile1.m_pi32KeptIndex[k]] = 1;
        } else if (r.ys == r.ye) {
            for (int32_t k = r.xs; k < r.xe; ++k)
                m_stFile0.m_pu8Changed[m_stFile0.m_pi32KeptIndex[k]] = 1;
        } else {
            stDiffPartition part{};
            FindMiddleSnake(r.xs, r.xe, r.ys, r.ye, r.minimal, part);
            try {
                // The lower half is done first.
                pending.push_back({part.m_i32X, r.xe, part.m_i32Y, r.ye, part.m_bUpperMinimal});
                pending.push_back({r.xs, part.m_i32X, r.ys, part.m_i32Y, part.m_bLowerMinimal});
            } catch (const std::bad_alloc&) {
                return 0;
            }
        }
    }
    return 1;
}

int CDiff::ShiftBoundaries(stDiffFile& file0, stDiffFile& file1)
{
    tdxProgress* progress = NewProgress();
    if (!progress)
        return 0;
    tdxDiffHost::Start(*progress, static_cast<uint64_t>(file0.m_i32Hashed) + file1.m_i32Hashed,
                       "Bounds correction", !m_stOptions.m_bHideProgress);
    uint64_t counter = 0;
    stDiffFile* files[2] = {&file0, &file1};
    for (int f = 0; f < 2; ++f) {
        uint8_t* changed = files[f]->m_pu8Changed;
        const uint8_t* other = files[1 - f]->m_pu8Changed;
        const int32_t* classes = files[f]->m_pi32Classes;
        const int32_t n = files[f]->m_i32Hashed;
        int32_t i = 0, j = 0;
        for (;;) {
            if (!tdxDiffHost::Update(*progress, counter++)) {
                tdxDiffHost::Abort(*progress);
                delete progress;
                return 0;
            }
            while (i < n && !changed[i]) {
                while (other[j++])
                    continue;
                ++i;
            }
            if (i == n)
                break;
            int32_t start = i;
            while (changed[++i])
                continue;
            while (other[j])
                ++j;
            int32_t runlength, corresponding;
            do {
                runlength = i - start;
                while (start && classes[start - 1] == classes[i - 1]) {
                    changed[--start] = 1;
                    changed[--i] = 0;
                    while (changed[start - 1])
                        --start;
                    while (other[--j])
                        continue;
                }
                corresponding = other[j - 1] ? i : n;
                while (i != n && classes[start] == classes[i]) {
                    changed[start++] = 0;
                    changed[i++] = 1;
                    while (changed[i])
                        ++i;
                    while (other[++j])
                        corresponding = i;
                }
            } while (runlength != i - start);
            while (corresponding < i) {
                changed[--start] = 1;
                changed[--i] = 0;
                while (other[--j])
                    continue;
            }
        }
    }
    tdxDiffHost::End(*progress);
    delete progress;
    return 1;
}

stDiffChange* CDiff::AddChange(int32_t line0, int32_t line1, int32_t deleted, int32_t inserted,
                               uint8_t rightIgnored, uint8_t leftIgnored, stDiffChange* pNext)
{
    stDiffChange* p = new (std::nothrow) stDiffChange;
    if (!p)
        return nullptr;
    *p = stDiffChange{line0, line1, inserted, deleted, rightIgnored, leftIgnored, pNext};
    return p;
}

stDiffChange* CDiff::BuildScript(stDiffFile& file0, stDiffFile& file1, bool& bStopped, bool& bNoMemory)
{
    bStopped = bNoMemory = false;
    tdxProgress* progress = NewProgress();
    if (!progress) {
        bNoMemory = true;
        return nullptr;
    }
    const bool shown = !m_stOptions.m_bHideProgress;
    tdxDiffHost::Begin(*progress, "Creating result, please wait...", shown);

    const uint8_t* changed[2] = {file0.m_pu8Changed, file1.m_pu8Changed};
    uint8_t* marks[2] = {m_pu8LeftMarks, m_pu8RightMarks};
    // Line p - 1 is the current line of a side at position p.
    auto isChanged = [&](int s, int32_t p) { return p > 0 && changed[s][p - 1] != 0; };
    auto storedMark = [&](int s, int32_t p) -> uint8_t { return p > 0 ? marks[s][p - 1] : 0; };

    stDiffChange* script = nullptr;
    auto add = [&](int32_t l0, int32_t l1, int32_t del, int32_t ins, uint8_t r, uint8_t l) {
        stDiffChange* c = AddChange(l0, l1, del, ins, r, l, script);
        if (!c) {
            bNoMemory = true;
            return false;
        }
        script = c;
        return true;
    };

    int32_t p0 = file0.m_i32Hashed, p1 = file1.m_i32Hashed;
    while ((p0 >= 0 || p1 >= 0) && !bNoMemory) {
        if (!Continue(*progress)) {
            if (shown)
                tdxDiffHost::Abort(*progress);
            bStopped = true;
            break;
        }
        if (!isChanged(0, p0) && !isChanged(1, p1)) {
            --p0;
            --p1;
            continue;
        }
        const int32_t a0 = std::max(p0, 0), a1 = std::max(p1, 0);
        int32_t q[2] = {a0, a1};
        // Per side: the current line counts as unmarked (paired with a changed line).
        bool unmarked[2] = {false, false};
        bool markedBefore[2];
        auto examine = [&](int s) {
            unmarked[s] = false;
            markedBefore[s] = isChanged(s, q[s]) && storedMark(s, q[s]) != 0;
        };
        auto marked = [&](int s) { return isChanged(s, q[s]) && storedMark(s, q[s]) != 0 && !unmarked[s]; };
        auto blank = [&](int s) { return isChanged(s, q[s]) && storedMark(s, q[s]) == 2 && !unmarked[s]; };
        auto pairing = [&]() {
            for (int s = 0; s < 2; ++s) {
                const int o = 1 - s;
                if (blank(s) && !blank(o) && isChanged(o, q[o])) {
                    const bool otherMarked = marked(o);
                    unmarked[s] = true;
                    if (!otherMarked)
                        marks[s][q[s] - 1] = 0;
                    return;
                }
            }
        };
        examine(0);
        examine(1);
        const bool fL = markedBefore[0], fR = markedBefore[1];
        pairing();
        bool scans[2] = {isChanged(0, q[0]) && !marked(0), isChanged(1, q[1]) && !marked(1)};
        while ((scans[0] || scans[1]) && !marked(0) && !marked(1)) {
            for (int s = 0; s < 2; ++s)
                if (scans[s]) {
                    --q[s];
                    examine(s);
                }
            pairing();
            for (int s = 0; s < 2; ++s)
                if (scans[s] && (!isChanged(s, q[s]) || marked(s) || q[s] == 0))
                    scans[s] = false;
        }
        // Both sides step together, and no side steps while the other's current line is
        // marked, so marks found on both sides lie at the same distance: the changed lines
        // before the other side's mark stay for the next step and get their own hunk.
        const bool found[2] = {markedBefore[0] && q[0] > 0, markedBefore[1] && q[1] > 0};
        const int32_t e0 = a0 + 1 - q[0], e1 = a1 + 1 - q[1];
        auto runBack = [&](int s, int32_t a, int32_t limit) {
            int32_t k = 0;
            while (k < limit && a - 1 - k >= 0 && changed[s][a - 1 - k])
                ++k;
            return k;
        };
        if (found[0] || found[1]) {
            const int32_t n = found[0] ? e0 : e1;
            const int32_t s0 = std::max(a0 - runBack(0, a0, n - 1), 0);
            const int32_t s1 = std::max(a1 - runBack(1, a1, n - 1), 0);
            if ((a0 > s0 || a1 > s1) && !add(s0, s1, a0 - s0, a1 - s1, 0, 0))
                break;
            const bool m0 = found[0] && marked(0), m1 = found[1] && marked(1);
            if (m0 && m1) {
                p0 = s0 - 1;
                p1 = s1 - 1;
            } else if (m0) {
                if (!add(s0, s1, 0, 0, 0, 1))
                    break;
                p0 = s0 - 1;
                p1 = s1;
            } else if (m1) {
                if (!add(s0, s1, 0, 0, 1, 0))
                    break;
                p0 = s0;
                p1 = s1 - 1;
            } else {
                p0 = s0 - 1;
                p1 = s1 - 1;
            }
        } else {
            const int32_t s0 = a0 - runBack(0, a0, INT_MAX);
            const int32_t s1 = a1 - runBack(1, a1, INT_MAX);
            int32_t d = a0 - s0, k = a1 - s1;
            if ((d > k && fL) || (d < k && fR)) {
                if (!add(a0, a1, 0, 0, fR, fL))
                    break;
                if (fL && d > 0)
                    --d;
                if (fR && k > 0)
                    --k;
            }
            if (!add(s0, s1, d, k, 0, 0))
                break;
            p0 = s0 - 1;
            p1 = s1 - 1;
        }
    }
    if (bStopped || bNoMemory) {
        while (script) {
            stDiffChange* n = script->m_pNext;
            delete script;
            script = n;
        }
    } else if (shown) {
        tdxDiffHost::End(*progress);
    }
    delete progress;
    return script;
}

// ---------------------------------------------------------------------------------------
// Emission

int32_t CDiff::TranslateLine(const stDiffFile& file, int32_t index) { return file.m_i32Prefix + index + 1; }

void CDiff::TranslateRange(const stDiffFile& file, int32_t a, int32_t b)
{
    const int32_t start = TranslateLine(file, a);
    const int32_t end = TranslateLine(file, b);
    m_i32TranslatedFirst = end <= start ? end : start;
    m_i32TranslatedLast = end;
}

char CDiff::GetChangeKind(int32_t inserted, int32_t deleted, uint8_t rightIgnored, uint8_t leftIgnored)
{
    if (!deleted && !inserted)
        return rightIgnored ? 'g' : (leftIgnored ? 'f' : 0);
    if (deleted && inserted)
        return 'c';
    return inserted ? 'a' : 'd';
}

void CDiff::EmitChange(stDiffChange* pChange)
{
    const stDiffChange& c = *pChange;
    if (!c.m_i32Deleted && !c.m_i32Inserted && !c.m_u8RightIgnored && !c.m_u8LeftIgnored)
        return;
    TranslateRange(m_stFile0, c.m_i32Line0, c.m_i32Line0 + c.m_i32Deleted - 1);
    m_stHunk = stDiffHunk{};
    tdxDiffHost::SetSide(m_stHunk, 1, m_i32TranslatedFirst, m_i32TranslatedLast);
    tdxDiffHost::SetKind(m_stHunk,
                         GetChangeKind(c.m_i32Inserted, c.m_i32Deleted, c.m_u8RightIgnored, c.m_u8LeftIgnored));
    TranslateRange(m_stFile1, c.m_i32Line1, c.m_i32Line1 + c.m_i32Inserted - 1);
    tdxDiffHost::SetSide(m_stHunk, 2, m_i32TranslatedFirst, m_i32TranslatedLast);
    tdxDiffHost::Add(*m_pResult, m_stHunk);
}

bool CDiff::EmitScript(stDiffChange* pList)
{
    tdxDiffHost::Clear(*m_pResult);
    for (stDiffChange* c = pList; c; c = c->m_pNext)
        EmitChange(c);
    return tdxDiffHost::First(*m_pResult);
}

// ---------------------------------------------------------------------------------------
// The run

int CDiff::Run(uint8_t u8SlotA, uint8_t u8SlotB)
{
    stDiffFile f0, f1;
    f0.m_u32Slot = u8SlotA;
    f0.m_u32LineCount = m_u32LineCount0;
    f0.m_pFirstNode = m_pFirstNode0;
    f1.m_u32Slot = u8SlotB;
    f1.m_u32LineCount = m_u32LineCount1;
    f1.m_pFirstNode = m_pFirstNode1;
    uint32_t nonEmpty = 0;
    return Compare(f0, f1, nonEmpty);
}

int CDiff::Compare(stDiffFile& file0, stDiffFile& file1, uint32_t& u32NonEmpty)
{
    u32NonEmpty = 0;
    if (m_u32RunArraysHeld)
        FreeAll();
    Reset();
    if (!m_pResult)
        return kStopped;
    double tick = m_pTimings ? Seconds() : 0;
    auto lap = [&](double stDiffTimings::*field) {
        if (m_pTimings) {
            const double now = Seconds();
            m_pTimings->*field += now - tick;
            tick = now;
        }
    };
    int rc = Prepare(file0, file1);
    if (rc != kOk)
        return rc;

    const size_t h0 = static_cast<size_t>(file0.m_i32Hashed), h1 = static_cast<size_t>(file1.m_i32Hashed);
    // Take the run's arrays over at once so that every way out releases them.
    m_stFile0 = file0;
    m_stFile1 = file1;
    m_u32RunArraysHeld = 1;
    m_pu8ChangedBlock = AllocZeroed<uint8_t>(h0 + h1 + 4);
    if (!m_pu8ChangedBlock) {
        FreeAll();
        return kNoMemory;
    }
    m_stFile0.m_pu8Changed = m_pu8ChangedBlock + 1;
    m_stFile1.m_pu8Changed = m_pu8ChangedBlock + h0 + 3;

    rc = DiscardConfusingLines(m_stFile0, m_stFile1);
    if (rc != kOk) {
        FreeAll();
        return rc;
    }
    lap(&stDiffTimings::m_dHashDiscard);
    const int32_t n0 = m_stFile0.m_i32KeptCount, n1 = m_stFile1.m_i32KeptCount;
    m_pi32X = m_stFile0.m_pi32Kept;
    m_pi32Y = m_stFile1.m_pi32Kept;
    const size_t diag = static_cast<size_t>(n0) + n1 + 3;
    m_pi32Diagonals = AllocZeroed<int32_t>(2 * diag);
    if (!m_pi32Diagonals) {
        FreeAll();
        return kNoMemory;
    }
    m_pi32Fd = m_pi32Diagonals + n1 + 1;
    m_pi32Bd = m_pi32Diagonals + diag + n1 + 1;
    m_i32CutOff = 1;
    for (uint32_t d = static_cast<uint32_t>(n0 + n1); d != 0; d >>= 2)
        m_i32CutOff *= 2;
    m_i32CutOff = std::max(m_i32CutOff, 2048);

    tdxProgress* progress = NewProgress();
    if (!progress) {
        FreeAll();
        return kNoMemory;
    }
    tdxDiffHost::Begin(*progress, "Comparing files, please wait...", !m_stOptions.m_bHideProgress);
    if (!CompareSeq(0, n0, 0, n1, false, *progress)) {
        tdxDiffHost::Abort(*progress);
        delete progress;
        FreeAll();
        return kStopped;
    }
    tdxDiffHost::End(*progress);
    delete progress;
    std::free(m_pi32Diagonals);
    m_pi32Diagonals = m_pi32Fd = m_pi32Bd = nullptr;
    lap(&stDiffTimings::m_dCompare);

    if (!ShiftBoundaries(m_stFile0, m_stFile1)) {
        FreeAll();
        return kStopped;
    }
    bool stopped = false, noMemory = false;
    m_pChanges = BuildScript(m_stFile0, m_stFile1, stopped, noMemory);
    if (stopped || noMemory) {
        if (stopped)
            tdxDiffHost::Clear(*m_pResult);
        FreeAll();
        return stopped ? kStopped : kNoMemory;
    }
    u32NonEmpty = m_u32NonEmpty = m_pChanges != nullptr;
    EmitScript(m_pChanges);
    const bool refused = tdxDiffHost::OutOfMemory(*m_pResult);
    FreeAll();
    lap(&stDiffTimings::m_dShiftEmit);
    // A list that refused a hunk is incomplete: never hand it over as a result.
    if (refused) {
        tdxDiffHost::Clear(*m_pResult);
        return kNoMemory;
    }
    return kOk;
}
