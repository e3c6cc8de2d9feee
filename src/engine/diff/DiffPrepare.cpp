// Line differ, preparation: the common prefix is skipped, every other line is hashed into
// an equivalence class (with its ignore mark), and lines that cannot or can hardly match
// are discarded before the comparison.
#include "engine/diff/DiffStages.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/diff/CDiffHost.h"
#include "engine/model/tdxLineHash.h"

namespace {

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

// Whether the line of the node has the k bytes of text before its terminator (text holds
// no LF in them).
inline bool SameBytes(const stTextLine* node, const char* text, uint32_t k)
{
    uint32_t len = 0;
    const char* own = tdxDiffHost::Bytes(node, len);
    if (!own)
        return k == 0;
    return len >= k && std::memcmp(own, text, k) == 0 && (len == k || own[k] == '\n');
}

// Walks the left file's compared lines beside the right file's, for lines of the same bytes.
// The next left line is tried first, then the few after it (lines the right file lacks); a
// right line that matches none leaves the cursor where it was (a line the left file lacks, or
// a changed one, whose successor the next line's search finds). The last left line is never
// matched. Only the bytes decide, so a line missed here is hashed and looked up as any other.
class SameCursor {
public:
    void Start(const stDiffFile& left, int32_t count)
    {
        m_pNode = left.m_pFirstCompared;
        m_i32Left = 0;
        m_i32Count = count;
    }
    bool Active() const { return m_pNode != nullptr; }

    // The index of the left line found, or -1.
    int32_t Find(const char* text, uint32_t len)
    {
        // After a long run of misses (a block the right file lacks is longer than the
        // look-ahead, or the files part ways) the look-ahead is tried on every 32nd line only.
        const int32_t ahead = m_i32Misses < kGiveUp || (m_i32Misses & 31) == 0 ? kLookAhead : 0;
        const stTextLine* node = m_pNode;
        for (int32_t t = 0; t <= ahead && node && m_i32Left + t + 1 < m_i32Count; ++t) {
            uint32_t leftLen = 0;
            const char* leftText = tdxDiffHost::Bytes(node, leftLen);
            if (!leftText)
                leftLen = 0;
            const stTextLine* next = tdxDiffHost::Next(node);
            if (leftLen == len && next && (len == 0 || std::memcmp(leftText, text, len) == 0)) {
                const int32_t found = m_i32Left + t;
                m_i32Left = found + 1;
                m_pNode = next;
                m_i32Misses = 0;
                return found;
            }
            node = next;
        }
        ++m_i32Misses;
        return -1;
    }

private:
    // Edits of up to eight lines are passed over; after a longer block that only the left
    // file has, the right file's lines are hashed as usual.
    static constexpr int32_t kLookAhead = 8;
    static constexpr int32_t kGiveUp = 32;
    const stTextLine* m_pNode = nullptr;
    int32_t m_i32Left = 0;
    int32_t m_i32Count = 0;
    int32_t m_i32Misses = 0;
};

// A tail shorter than this saves less than finding and classifying it costs.
constexpr int64_t kMinTail = 1024;

std::atomic<bool> g_bUseTail{true};

// Whether two lines have the same bytes; lines whose loader hashes differ do not, and
// their texts are not read.
bool SameLine(const stTextLine* a, const stTextLine* b)
{
    uint32_t la = 0, lb = 0, ha = 0, hb = 0, ka = 0, kb = 0;
    const char* pa = tdxDiffHost::Bytes(a, la);
    const char* pb = tdxDiffHost::Bytes(b, lb);
    if (la != lb)
        return false;
    if (tdxDiffHost::StoredHash(a, ha, ka) && tdxDiffHost::StoredHash(b, hb, kb) && ha != hb)
        return false;
    return !la || (pa && pb && std::memcmp(pa, pb, la) == 0);
}

} // namespace

void tdxdiff::UseCommonTail(bool use) { g_bUseTail.store(use, std::memory_order_relaxed); }

void tdxDiffRun::SkipCommonPrefix()
{
    stDiffFile& file0 = m_stFile0;
    stDiffFile& file1 = m_stFile1;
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
    file0.m_i32Tail = file1.m_i32Tail = 0;
    if (a && b && m_bUseTail && g_bUseTail.load(std::memory_order_relaxed) && m_stOptions.m_i32LastLines <= 0)
        FindCommonTail(a, b, int64_t(file0.m_u32LineCount) - prefix, int64_t(file1.m_u32LineCount) - prefix);
    for (stDiffFile* f : {&file0, &file1}) {
        f->m_i32Prefix = prefix;
        f->m_i32LastLines = std::max<int32_t>(m_stOptions.m_i32LastLines, 0);
        f->m_i32Capacity = static_cast<int32_t>(f->m_u32LineCount) - prefix - f->m_i32Tail;
        if (f->m_i32Capacity < 0)
            f->m_i32Capacity = 0;
    }
    file0.m_pFirstCompared = a;
    file1.m_pFirstCompared = b;
}

// The last lines both files share byte for byte, past the prefix. Each stage passes over
// them alike: they are not hashed, and what they still decide (how often a class occurs,
// the class a change would slide into) is kept by ClassifyTail. The longer file's extra
// lines are walked over first, so that the walk pairs the lines that end both files.
void tdxDiffRun::FindCommonTail(const stTextLine* a, const stTextLine* b, int64_t left0, int64_t left1)
{
    const int64_t m = std::min(left0, left1);
    if (m < kMinTail)
        return;
    for (int64_t k = left0 - m; k > 0 && a; --k)
        a = tdxDiffHost::Next(a);
    for (int64_t k = left1 - m; k > 0 && b; --k)
        b = tdxDiffHost::Next(b);
    int64_t run = 0, k = 0;
    const stTextLine *tail0 = nullptr, *tail1 = nullptr;
    for (; k < m && a && b; ++k, a = tdxDiffHost::Next(a), b = tdxDiffHost::Next(b)) {
        if (!SameLine(a, b)) {
            run = 0;
        } else if (run++ == 0) {
            tail0 = a;
            tail1 = b;
        }
    }
    // A list that ended before its count, or only one list going on past it (its last line
    // would hash apart from the other's), or a tail too short to pay: every line is hashed.
    if (k < m || (a == nullptr) != (b == nullptr) || run < kMinTail)
        return;
    m_stFile0.m_i32Tail = m_stFile1.m_i32Tail = static_cast<int32_t>(run);
    m_stFile0.m_pFirstTail = tail0;
    m_stFile1.m_pFirstTail = tail1;
}

tdxOutcome tdxDiffRun::Prepare()
{
    stDiffFile& file0 = m_stFile0;
    stDiffFile& file1 = m_stFile1;
    SkipCommonPrefix();

    const uint64_t cap = static_cast<uint64_t>(file0.m_i32Capacity) + file1.m_i32Capacity + 1;
    if (cap > 0x7fffffffu)
        return tdxOutOfMemory;
    m_u32ClassCapacity = static_cast<uint32_t>(cap);
    // Untouched pages of the class array cost nothing, so the full bound is asked for.
    m_classes = tdxdiff::Alloc<stDiffClass>(m_u32ClassCapacity);
    file0.m_marks = tdxdiff::AllocZeroed<uint8_t>(file0.m_i32Capacity);
    file1.m_marks = tdxdiff::AllocZeroed<uint8_t>(file1.m_i32Capacity);
    m_u32NextClass = 1;
    if (m_classes)
        m_classes[0] = stDiffClass{0, 0, nullptr}; // never used; kept defined
    m_u32BucketCount = BucketCountFor(m_u32ClassCapacity);
    if (m_classes && file0.m_marks && file1.m_marks)
        m_buckets = tdxdiff::AllocZeroed<uint32_t>(static_cast<size_t>(m_u32BucketCount) + 1);
    if (!m_buckets)
        return tdxOutOfMemory;
    file0.m_classes = tdxdiff::AllocZeroed<int32_t>(file0.m_i32Capacity);
    file1.m_classes = tdxdiff::AllocZeroed<int32_t>(file1.m_i32Capacity);
    if (!file0.m_classes || !file1.m_classes)
        return tdxOutOfMemory;
    // Hash the right file's lines beside the left one's; the lookups that number the
    // classes then run in file order.
    SetFolding();
    m_sameAsLeft = tdxdiff::AllocZeroed<uint64_t>((static_cast<size_t>(file1.m_i32Capacity) + 63) / 64);
    std::thread right;
    try {
        right = std::thread([&] { HashLines(1, file1); });
    } catch (const std::system_error&) {
        HashLines(1, file1);
    }
    HashLines(0, file0);
    if (right.joinable())
        right.join();
    tdxOutcome rc = HashFile(0, file0);
    if (rc == tdxOk)
        rc = HashFile(1, file1);
    if (rc == tdxOk && file0.m_i32Tail > 0)
        rc = ClassifyTail();
    file0.m_i32ClassCount = file1.m_i32ClassCount = static_cast<int32_t>(m_u32NextClass);
    m_classes.reset();
    m_buckets.reset();
    m_sameAsLeft.reset();
    return rc;
}

bool tdxDiffRun::InExtraBucket(const stDiffClass& c) const
{
    return c.m_pNode && (c.m_pNode == m_apExtraNode[0] || c.m_pNode == m_apExtraNode[1]);
}

bool tdxDiffRun::LinesEqual(const char* pA, uint32_t lenA, const char* pB, uint32_t lenB) const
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

uint8_t tdxDiffRun::MarkLine(const char* p, uint32_t len, uint32_t hashedCount, bool bOnlyCr) const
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

int32_t tdxDiffRun::LinesToHash(const stDiffFile& file)
{
    if (!file.m_pFirstCompared)
        return 0;
    const int32_t count =
        static_cast<int32_t>(file.m_u32LineCount) - file.m_i32Prefix - file.m_i32LastLines - file.m_i32Tail;
    return std::max(std::min(count, file.m_i32Capacity), 0);
}

void tdxDiffRun::SetFolding()
{
    for (int c = 0; c < 256; ++c) {
        m_au8Fold[c] = static_cast<uint8_t>(c);
        m_abSkipByte[c] = false;
    }
    if (m_stOptions.m_bIgnoreWhiteSpace)
        m_abSkipByte[static_cast<unsigned char>(' ')] = m_abSkipByte[static_cast<unsigned char>('\t')] = true;
    if (m_stOptions.m_bIgnoreLineTerminators)
        m_abSkipByte[static_cast<unsigned char>('\r')] = true;
    if (m_stOptions.m_bIgnoreCase)
        for (int c = 0; c <= 177; ++c)
            if (std::isupper(c))
                m_au8Fold[c] = static_cast<uint8_t>(std::tolower(c));
}

// The hash of a line's bytes before its terminator (k of them) as its class is looked up
// by: n bytes that count under the ignore options, onlyCr when they are one CR.
uint32_t tdxDiffRun::LineHash(const stTextLine* node, const char* text, uint32_t len, uint32_t& k, uint32_t& n,
                              bool& onlyCr) const
{
    const stDiffOptions& o = m_stOptions;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    uint32_t h = 0;
    n = k = 0;
    onlyCr = false;
    if (!o.m_bIgnoreWhiteSpace && !o.m_bIgnoreLineTerminators && !o.m_bIgnoreCase) {
        // The loader hashed most lines already; their texts need not be read again.
        if (!tdxDiffHost::StoredHash(node, h, k)) {
            const void* lf = len ? std::memchr(s, '\n', len) : nullptr;
            k = lf ? static_cast<uint32_t>(static_cast<const unsigned char*>(lf) - s) : len;
            h = tdxLineHash(s, k);
        }
        n = k;
        onlyCr = n == 1 && s[0] == '\r';
        return h;
    }
    for (; k < len && s[k] != '\n'; ++k) {
        const unsigned char c = s[k];
        if (m_abSkipByte[c])
            continue;
        h = Rotl7(h) + m_au8Fold[c];
        onlyCr = n == 0 && c == '\r';
        ++n;
    }
    if (n != 1)
        onlyCr = false;
    return h;
}

// The hash and the ignore mark of every line to hash; the hash waits in the class-number
// array until the lookup replaces it by the class. Reads only the lines and the options,
// so the two files are hashed side by side.
void tdxDiffRun::HashLines(int iSide, stDiffFile& file)
{
    const stDiffOptions& o = m_stOptions;
    const bool dropCr = o.m_bIgnoreLineTerminators;
    const bool anyMark = o.m_bIgnoreBlankLines || !o.m_strStartsWith.empty() || !o.m_strContains.empty() ||
                         !o.m_strEndsWith.empty();
    uint8_t* marks = file.m_marks.get();
    uint32_t* hashes = reinterpret_cast<uint32_t*>(file.m_classes.get());
    m_abExtraLast[iSide] = false;
    const int32_t count = LinesToHash(file);
    const stTextLine* node = file.m_pFirstCompared;
    m_ai32Gathered[iSide] = 0;
    // The right file's lines are matched against the left file's as they come (the next
    // left line, or one a few lines on): a line with the same bytes as a left line has that
    // line's class and mark, so it is not hashed (HashFile takes both over). Neither file's
    // last line takes part, so no such line goes to the extra bucket.
    SameCursor same;
    if (iSide == 1 && m_sameAsLeft)
        same.Start(m_stFile0, LinesToHash(m_stFile0));
    for (int32_t index = 0; index < count && node; ++index, node = tdxDiffHost::Next(node)) {
        m_ai32Gathered[iSide] = index + 1;
        uint32_t len = 0;
        const char* text = tdxDiffHost::Bytes(node, len);
        if (!text)
            len = 0;
        if (same.Active() && index + 1 < count && tdxDiffHost::Next(node)) {
            const int32_t left = same.Find(text, len);
            if (left >= 0) {
                hashes[index] = static_cast<uint32_t>(left);
                m_sameAsLeft[static_cast<size_t>(index) >> 6] |= uint64_t(1) << (index & 63);
                continue;
            }
        }
        uint32_t k = 0, n = 0;
        bool onlyCr = false;
        const uint32_t h = LineHash(node, text, len, k, n, onlyCr);
        hashes[index] = h;
        if (anyMark)
            marks[index] = MarkLine(text ? text : "", len, n, onlyCr);
        // A last line without terminator can only match another such line.
        if (!tdxDiffHost::Next(node))
            m_abExtraLast[iSide] = k == len && !dropCr;
    }
}

tdxOutcome tdxDiffRun::HashFile(int iSide, stDiffFile& file)
{
    // Prepare made the class table and hashed the lines.
    wxCHECK_MSG(m_classes && m_buckets && file.m_marks && file.m_classes, tdxStopped,
                "the differ hashes a file without its tables");
    const stDiffOptions& o = m_stOptions;
    const bool noHashTest = o.m_bIgnoreCase || o.m_bIgnoreLineTerminators || o.m_bIgnoreWhiteSpace;
    const bool dropCr = o.m_bIgnoreLineTerminators;
    const bool plain = !o.m_bIgnoreWhiteSpace && !dropCr && !o.m_bIgnoreCase;

    std::unique_ptr<tdxProgress> progress = NewProgress();
    if (!progress)
        return tdxOutOfMemory;
    tdxDiffHost::Begin(*progress, iSide == 0 ? "Build hash table for left file."
                                             : "Build hash table for right file.",
                       !o.m_bHideProgress);

    const int32_t count = LinesToHash(file);
    int32_t index = 0;
    tdxOutcome rc = tdxOk;
    // Lines go through in batches, four in flight: the buckets of one are prefetched, the
    // head classes of the one before, the second classes of the one before that, and the
    // oldest is looked up in line order. The class numbers are those of a plain line-by-line pass; the
    // pipeline only hides the memory latency of the table.
    constexpr int kBatch = 32;
    struct Pending {
        const stTextLine* node;
        const char* text;
        uint32_t k; // bytes before the terminator
        uint32_t h;
        uint32_t* bucket; // null: a right line with the bytes of left line h
    };
    struct Batch {
        Pending line[kBatch];
        int size = 0;
    } ring[4];
    const uint64_t modInverse = UINT64_MAX / m_u32BucketCount + 1;
    const int32_t hashedCount = std::min(count, m_ai32Gathered[iSide]);
    const bool lastIsExtra = m_abExtraLast[iSide] && hashedCount == m_ai32Gathered[iSide];
    m_apExtraNode[iSide] = nullptr;
    int32_t gathered = 0;
    uint32_t predicted = 0; // class 0 is never used
    const uint32_t* hashes = reinterpret_cast<const uint32_t*>(file.m_classes.get());
    uint32_t* const buckets = m_buckets.get();
    const uint64_t* const same = iSide == 1 ? m_sameAsLeft.get() : nullptr;
    const int32_t* const leftClasses = m_stFile0.m_classes.get();
    const uint8_t* const leftMarks = m_stFile0.m_marks.get();
    // The lines again, in order: their bytes and the length before the terminator.
    const stTextLine* node = file.m_pFirstCompared;
    auto gather = [&](Batch& batch) {
        batch.size = 0;
        for (; batch.size < kBatch && gathered < hashedCount; ++gathered, node = tdxDiffHost::Next(node)) {
            Pending& e = batch.line[batch.size++];
            if (same && (same[static_cast<size_t>(gathered) >> 6] >> (gathered & 63) & 1)) {
                e.h = hashes[gathered];
                e.bucket = nullptr;
                continue;
            }
            uint32_t len = 0;
            const char* text = tdxDiffHost::Bytes(node, len);
            if (!text) {
                text = "";
                len = 0;
            }
            uint32_t stored = 0;
            if (!tdxDiffHost::StoredHash(node, stored, e.k)) {
                const void* lf = len ? std::memchr(text, '\n', len) : nullptr;
                e.k = lf ? static_cast<uint32_t>(static_cast<const char*>(lf) - text) : len;
            }
            e.node = node;
            e.text = text;
            e.h = hashes[gathered];
            if (gathered == hashedCount - 1 && lastIsExtra) {
                e.bucket = buckets;
                m_apExtraNode[iSide] = node;
            } else
                e.bucket = buckets + 1 + FastMod(e.h, m_u32BucketCount, modInverse);
            __builtin_prefetch(e.bucket);
        }
    };
    auto prefetchHeads = [&](const Batch& batch) {
        for (int i = 0; i < batch.size; ++i)
            if (batch.line[i].bucket)
                __builtin_prefetch(&m_classes[*batch.line[i].bucket]);
    };
    auto lookUp = [&](const Batch& batch) {
        for (int i = 0; i < batch.size; ++i) {
            if (!Continue(*progress)) {
                tdxDiffHost::Abort(*progress);
                rc = tdxStopped;
                return;
            }
            const Pending& e = batch.line[i];
            if (!e.bucket) {
                // The left file's classes are final: the right file is looked up after it.
                const uint32_t cls = static_cast<uint32_t>(leftClasses[e.h]);
                if (leftMarks[e.h])
                    file.m_marks[index] = leftMarks[e.h]; // the zeroed pages stay untouched
                file.m_classes[index++] = static_cast<int32_t>(cls);
                predicted = cls + 1;
                continue;
            }
            const bool extra = e.bucket == buckets;
            uint32_t cls = 0;
            // Unchanged stretches of the right file meet the left file's classes in
            // order: try the class after the last one found before the bucket. No two
            // classes of a bucket are equal, so a hit is the class the walk would find.
            if (plain && predicted != 0 && predicted < m_u32NextClass) {
                const stDiffClass& c = m_classes[predicted];
                if (c.m_u32Hash == e.h && SameBytes(c.m_pNode, e.text, e.k) && InExtraBucket(c) == extra)
                    cls = predicted;
            }
            if (!cls) {
                for (cls = *e.bucket; cls; cls = m_classes[cls].m_u32Next) {
                    const stDiffClass& c = m_classes[cls];
                    if (plain) {
                        if (c.m_u32Hash == e.h && SameBytes(c.m_pNode, e.text, e.k))
                            break;
                        continue;
                    }
                    if (c.m_u32Hash != e.h && !noHashTest)
                        continue;
                    uint32_t len = 0;
                    const char* text = tdxDiffHost::Bytes(c.m_pNode, len);
                    if (LinesEqual(text ? text : "", text ? len : 0, e.text, e.k))
                        break;
                }
            }
            if (!cls) {
                if (m_u32NextClass == m_u32ClassCapacity) {
                    const uint64_t grown = static_cast<uint64_t>(m_u32ClassCapacity) * 2;
                    tdxdiff::Array<stDiffClass> p;
                    if (grown < 0x7fffffffu)
                        p = tdxdiff::Alloc<stDiffClass>(grown);
                    if (!p) {
                        rc = tdxOutOfMemory;
                        return;
                    }
                    std::memcpy(p.get(), m_classes.get(), sizeof(stDiffClass) * m_u32ClassCapacity);
                    m_classes = std::move(p);
                    m_u32ClassCapacity = static_cast<uint32_t>(grown);
                }
                cls = m_u32NextClass++;
                m_classes[cls] = stDiffClass{*e.bucket, e.h, e.node};
                *e.bucket = cls;
            }
            file.m_classes[index++] = static_cast<int32_t>(cls);
            predicted = cls + 1;
        }
    };
    auto prefetchSeconds = [&](const Batch& batch) {
        for (int i = 0; i < batch.size; ++i)
            if (const uint32_t head = batch.line[i].bucket ? *batch.line[i].bucket : 0)
                __builtin_prefetch(&m_classes[m_classes[head].m_u32Next]);
    };
    gather(ring[0]);
    gather(ring[1]);
    prefetchHeads(ring[0]);
    gather(ring[2]);
    prefetchHeads(ring[1]);
    prefetchSeconds(ring[0]);
    for (int t = 0; ring[t % 4].size > 0 && rc == tdxOk; ++t) {
        gather(ring[(t + 3) % 4]);
        prefetchHeads(ring[(t + 2) % 4]);
        prefetchSeconds(ring[(t + 1) % 4]);
        lookUp(ring[t % 4]);
    }
    file.m_i32Hashed = index;
    if (rc == tdxOk)
        tdxDiffHost::End(*progress);
    return rc;
}

// The class among the hashed lines that has the line's bytes (as the lookup of HashFile
// finds it), or 0 for none; modInverse: that of the bucket count (FastMod).
uint32_t tdxDiffRun::LookUpClass(const char* text, uint32_t len, const stTextLine* node, uint64_t modInverse) const
{
    const stDiffOptions& o = m_stOptions;
    const bool noHashTest = o.m_bIgnoreCase || o.m_bIgnoreLineTerminators || o.m_bIgnoreWhiteSpace;
    uint32_t k = 0, n = 0;
    bool onlyCr = false;
    const uint32_t h = LineHash(node, text, len, k, n, onlyCr);
    // A last line without terminator goes to the extra bucket, where no hashed line is.
    if (!tdxDiffHost::Next(node) && k == len && !o.m_bIgnoreLineTerminators)
        return 0;
    for (uint32_t cls = m_buckets[1 + FastMod(h, m_u32BucketCount, modInverse)]; cls; cls = m_classes[cls].m_u32Next) {
        const stDiffClass& c = m_classes[cls];
        if (c.m_u32Hash != h && !noHashTest)
            continue;
        if (!noHashTest) {
            if (SameBytes(c.m_pNode, text, k))
                return cls;
            continue;
        }
        uint32_t clen = 0;
        const char* ctext = tdxDiffHost::Bytes(c.m_pNode, clen);
        if (LinesEqual(ctext ? ctext : "", ctext ? clen : 0, text, k))
            return cls;
    }
    return 0;
}

// The classes the common tail's lines would have had among the hashed lines: how many of
// each (the discarding counts them in both files), and that of its first line (a change
// could slide into it). The tail is the same in both files, so the left one's is read.
tdxOutcome tdxDiffRun::ClassifyTail()
{
    const stTextLine* node = m_stFile0.m_pFirstTail;
    const uint64_t modInverse = UINT64_MAX / m_u32BucketCount + 1; // a division, once
    for (int32_t i = 0; i < m_stFile0.m_i32Tail && node; ++i, node = tdxDiffHost::Next(node)) {
        uint32_t len = 0;
        const char* text = tdxDiffHost::Bytes(node, len);
        if (!text) {
            text = "";
            len = 0;
        }
        const uint32_t cls = LookUpClass(text, len, node, modInverse);
        if (!cls)
            continue;
        if (!m_tailCounts) {
            m_tailCounts = tdxdiff::AllocZeroed<int32_t>(m_u32NextClass);
            if (!m_tailCounts)
                return tdxOutOfMemory;
        }
        ++m_tailCounts[cls];
        if (i == 0)
            m_u32TailFirstClass = cls;
    }
    return tdxOk;
}

// A line whose class never occurs in the other file cannot match: it is discarded (mark
// 1). One whose class occurs there more than `many` times (5, doubled for every factor of
// four of the line count above 256) is provisional (mark 2): it is discarded only inside
// a run of discards in which provisional lines are at most a quarter, outside stretches of
// `minimum` or more provisional lines (about half the square root of the run's length),
// and not at the run's ends before three real discards in a row (looked for within eight
// lines). Discarded lines count as changed and stay out of the comparison, which keeps it
// near linear on files of many unique or very common lines.
tdxOutcome tdxDiffRun::DiscardConfusingLines()
{
    stDiffFile& file0 = m_stFile0;
    stDiffFile& file1 = m_stFile1;
    wxCHECK_MSG(file0.m_pu8Changed && file1.m_pu8Changed && file0.m_classes && file1.m_classes, tdxStopped,
                "the differ discards lines that were not hashed");
    std::unique_ptr<tdxProgress> progress = NewProgress();
    if (!progress)
        return tdxOutOfMemory;
    tdxDiffHost::Begin(*progress, "Marking unique lines", !m_stOptions.m_bHideProgress);
    stDiffFile* files[2] = {&file0, &file1};
    const int32_t classCount = std::max(file0.m_i32ClassCount, 1);
    tdxdiff::Array<int32_t> equivCount[2] = {tdxdiff::AllocZeroed<int32_t>(classCount),
                                             tdxdiff::AllocZeroed<int32_t>(classCount)};
    // The marks are made in the changed flags (zero, with a zero guard after the last line),
    // which a discarded line ends up setting anyway.
    uint8_t* const discards[2] = {file0.m_pu8Changed, file1.m_pu8Changed};
    tdxOutcome rc = tdxOk;
    if (!equivCount[0] || !equivCount[1])
        rc = tdxOutOfMemory;
    // The kept classes of both files in one block, so that the search reaches either by an
    // index from one base.
    m_keptBlock = tdxdiff::AllocZeroed<int32_t>(static_cast<size_t>(file0.m_i32Hashed) + file1.m_i32Hashed + 16);
    if (!m_keptBlock)
        rc = tdxOutOfMemory;
    for (int f = 0; f < 2 && rc == tdxOk; ++f) {
        files[f]->m_pi32Kept = m_keptBlock.get() + (f ? file0.m_i32Hashed + 8 : 0);
        files[f]->m_keptIndex = tdxdiff::AllocZeroed<int32_t>(files[f]->m_i32Hashed);
        if (!files[f]->m_keptIndex)
            rc = tdxOutOfMemory;
    }
    auto poll = [&](int32_t) { return Continue(*progress); };

    for (int f = 0; f < 2 && rc == tdxOk; ++f) {
        const int32_t* cls = files[f]->m_classes.get();
        for (int32_t i = 0; i < files[f]->m_i32Hashed; ++i)
            ++equivCount[f][cls[i]];
    }
    for (int f = 0; f < 2 && rc == tdxOk; ++f) {
        const stDiffFile& file = *files[f];
        const int32_t* other = equivCount[1 - f].get();
        uint8_t* d = discards[f];
        const int32_t n = file.m_i32Hashed;
        // The common tail counts as the hashed lines it stands for.
        const int32_t* tail = m_tailCounts.get();
        int64_t many = 5;
        for (uint32_t t = static_cast<uint32_t>(n + file.m_i32Tail) >> 8; t != 0; t >>= 2)
            many *= 2;
        for (int32_t i = 0; i < n; ++i) {
            if (!poll(i)) {
                rc = tdxStopped;
                break;
            }
            const int32_t nmatch = other[file.m_classes[i]] + (tail ? tail[file.m_classes[i]] : 0);
            if (nmatch == 0)
                d[i] = 1;
            else if (nmatch > many)
                d[i] = 2;
        }
    }
    // The counts are done with before the kept arrays fill.
    equivCount[0].reset();
    equivCount[1].reset();
    for (int f = 0; f < 2 && rc == tdxOk; ++f) {
        const int32_t end = files[f]->m_i32Hashed;
        uint8_t* d = discards[f];
        for (int32_t i = 0; i < end; ++i) {
            if (!poll(i)) {
                rc = tdxStopped;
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
    for (int f = 0; f < 2 && rc == tdxOk; ++f) {
        stDiffFile& file = *files[f];
        uint8_t* d = discards[f];
        int32_t kept = 0;
        for (int32_t i = 0; i < file.m_i32Hashed; ++i) {
            if (d[i] == 0) {
                file.m_pi32Kept[kept] = file.m_classes[i];
                file.m_keptIndex[kept++] = i;
            } else {
                d[i] = 1;
            }
        }
        file.m_i32KeptCount = kept;
    }
    if (rc == tdxStopped)
        tdxDiffHost::Abort(*progress);
    else if (rc == tdxOk)
        tdxDiffHost::End(*progress);
    return rc;
}
