// Two byte strings from the input through the byte comparers (buffers, 16-bit buffers,
// files, both compare modes) and the folder compare's file equality. Rules: the records
// are the runs of differing positions and the longer side's tail, exactly as a plain walk
// gives them; the equal count is the number of equal positions; the files are equal iff
// their bytes are; word realignment stays inside its arrays.
#include "engine-diff/DiffFuzz.h"

#include "engine/bytes/CCompareLornText.h"
#include "engine/bytes/tdxCompareLorn.h"
#include "engine/bytes/tdxFileCompareHelpers.h"

#include <algorithm>

namespace {

struct Rec {
    int32_t f1, l1, f2, l2;
    uint8_t kind;
    bool operator==(const Rec&) const = default;
};

// The walk of the comparers, written plainly; positions from 1, sides in the caller's order.
std::vector<Rec> Reference(const std::string& a, const std::string& b, int32_t* equal)
{
    std::vector<Rec> out;
    const int32_t n1 = int32_t(a.size()), n2 = int32_t(b.size()), m = std::min(n1, n2);
    *equal = 0;
    bool differing = false;
    int32_t start = 0;
    for (int32_t i = 1; i <= m; ++i) {
        if (a[size_t(i - 1)] != b[size_t(i - 1)]) {
            if (!differing)
                start = i;
            differing = true;
        } else {
            ++*equal;
            if (differing)
                out.push_back({start, i - 1, start, i - 1, 'c'});
            differing = false;
        }
    }
    if (differing)
        out.push_back({start, n1, start, n2, 'c'});
    else if (n1 < n2)
        out.push_back({0, 0, m + 1, n2, 'a'});
    else if (n1 > n2)
        out.push_back({m + 1, n1, 0, 0, 'd'});
    return out;
}

// The records of a list; the terminator (kind 0) must come last, and only there.
std::vector<Rec> Records(tdxResult& list)
{
    std::vector<Rec> v;
    bool terminated = false;
    for (stDiffHunk* h = list.GetFirstRecord(false); h; h = h->m_pNext) {
        FUZZ_CHECK(!terminated);
        if (h->m_nKind == 0) {
            terminated = true;
            continue;
        }
        v.push_back({h->m_nFirst1, h->m_nLast1, h->m_nFirst2, h->m_nLast2, h->m_nKind});
    }
    FUZZ_CHECK(terminated);
    return v;
}

const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
int32_t L(const std::string& s) { return int32_t(s.size()); }

std::string EvenBytes(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        out += s[i];
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzdiff::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000)
        return 0;
    fuzzdiff::Start();
    std::string a, b;
    if (size >= 4 && data[0] == 0xFF) {
        // Two long files around the comparers' 64 KiB read block, made from a short pattern,
        // differing near the block's end (or wherever the input says).
        const std::string pattern = size > 4 ? std::string(reinterpret_cast<const char*>(data + 4), size - 4) : "x";
        const size_t n1 = 0x10000 - 64 + data[1] % 128, n2 = n1 + data[2] % 5 - 2;
        for (std::string* s : {&a, &b})
            while (s->size() < (s == &a ? n1 : n2))
                s->append(pattern);
        a.resize(n1);
        b.resize(n2);
        b[(0x10000 - 32 + size_t(data[3]) * 7) % n2] ^= 1;
    } else {
        fuzzdiff::SplitPair(data, size, a, b);
    }
    int32_t equal = 0;
    const std::vector<Rec> want = Reference(a, b, &equal);
    fuzzdiff::Owner owner;
    // One comparer of each kind for the whole input: each holds a 4 MiB reserve.
    tdxResult list(&owner);
    CCompareLornText text(&owner);
    text.SetList(&list);
    tdxCompareLorn bin(&owner);

    // Without trimming (compare mode 5): the plain walk, for buffers and files alike.
    owner.m_session.m_nCompareMode = 5;
    {
        const int rc = text.CompareBuffers(U(a), L(a), U(b), L(b), true);
        if (a.empty() || b.empty()) {
            FUZZ_CHECK(rc == 0 && list.GetCount() == 0);
        } else {
            FUZZ_CHECK(rc == 1);
            FUZZ_CHECK(Records(list) == want);
            FUZZ_CHECK(text.GetEqualCount() == equal);
        }
    }
    {
        const int rc = bin.CompareBuffers(U(a), L(a), U(b), L(b), true);
        FUZZ_CHECK(rc == (a.empty() || b.empty() ? 0 : 1));
        if (rc)
            FUZZ_CHECK(Records(*bin.GetList()) == want && bin.GetEqualCount() == equal);
    }
    {
        const std::string ea = EvenBytes(a), eb = EvenBytes(b);
        int32_t evenEqual = 0;
        const std::vector<Rec> evenWant = Reference(ea, eb, &evenEqual);
        const int rc = text.CompareWide(U(a), L(a), U(b), L(b), true);
        FUZZ_CHECK(rc == (ea.empty() || eb.empty() ? 0 : 1));
        if (rc)
            FUZZ_CHECK(Records(list) == evenWant && text.GetEqualCount() == evenEqual);
    }
    const std::wstring p1 = fuzzdiff::Wide(fuzzdiff::WriteInFolder("one.bin", a));
    const std::wstring p2 = fuzzdiff::Wide(fuzzdiff::WriteInFolder("two.bin", b));
    FUZZ_CHECK(text.CompareFiles(p1.c_str(), p2.c_str()) == 1);
    FUZZ_CHECK(Records(list) == want);
    FUZZ_CHECK(text.GetEqualCount() == equal);
    FUZZ_CHECK(CompareFilesBinary(p1.c_str(), p2.c_str(), nullptr) == (a == b));

    // Trimming modes: with equal lengths the trimmed walk finds the same positions.
    if (!a.empty() && a.size() == b.size()) {
        owner.m_session.m_nCompareMode = 3;
        FUZZ_CHECK(text.CompareBuffers(U(a), L(a), U(b), L(b), true) == 1);
        FUZZ_CHECK(Records(list) == want);
        FUZZ_CHECK(text.GetEqualCount() == equal);

        owner.m_session.m_nCompareMode = 6;
        FUZZ_CHECK(bin.CompareBuffers(U(a), L(a), U(b), L(b), true) == 1);
        const int32_t offset = bin.GetList()->m_nLineOffset;
        std::vector<Rec> moved = Records(*bin.GetList());
        for (Rec& r : moved) {
            r.f1 += offset, r.l1 += offset, r.f2 += offset, r.l2 += offset;
        }
        FUZZ_CHECK(moved == want);
        FUZZ_CHECK(bin.GetEqualCount() == equal);
        list.m_nLineOffset = list.m_nSuffixLength = 0;
    }

    // Word realignment on position arrays taken from the input: it may move entries, but
    // keeps the arrays' sizes and never reads outside the sequences.
    if (!a.empty() && !b.empty()) {
        owner.m_session.m_nCompareMode = 5;
        FUZZ_CHECK(text.CompareBuffers(U(a), L(a), U(b), L(b), false) == 1);
        std::vector<int32_t> pa, pb;
        for (size_t i = 0; i < a.size() && i < 64; ++i)
            pa.push_back(int32_t(int8_t(a[i])));
        for (size_t i = 0; i < b.size() && i < 64; ++i)
            pb.push_back(int32_t(int8_t(b[i])));
        const size_t na = pa.size(), nb = pb.size();
        text.SetWordPositions(pa, pb);
        text.ResyncWords(int32_t(std::max(na, nb)) + int32_t(size & 3));
        FUZZ_CHECK(text.GetPositionsA().size() == na && text.GetPositionsB().size() == nb);
        // Identity positions: realignment of a sequence against itself changes nothing.
        std::vector<int32_t> id;
        for (int32_t i = 1; i <= L(a) && i <= 64; ++i)
            id.push_back(i);
        FUZZ_CHECK(text.CompareBuffers(U(a), L(a), U(a), L(a), false) == 1);
        text.SetWordPositions(id, id);
        text.ResyncWords(int32_t(id.size()));
        FUZZ_CHECK(text.GetPositionsA() == id && text.GetPositionsB() == id);
    }
    return 0;
}
