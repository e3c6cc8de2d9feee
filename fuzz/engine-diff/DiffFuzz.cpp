// Two files and a set of ignore options from the input, compared through the facade as a
// compare page does. Rules: lines outside the hunks pair one to one and are equal under the
// options (or both ignored lines); without options the hunks turn file 1 into file 2; each
// file compared with itself has no hunks; swapping the files swaps the hunks' sides and
// keeps the line counts; the aligned rows show every line once, in order, and their
// counters agree with the hunks; every kind of search the processor has gives the same hunks.
#include "engine-diff/DiffFuzz.h"

#include "engine/IgnoreRules.h"
#include "engine/diff/CDiffNew.h"
#include "engine/diff/DiffStages.h"

#include <algorithm>
#include <cctype>

namespace {

using fuzzdiff::Compare;

using Options = tdxtest::stRefIgnore;
using tdxtest::RefEqual;
using tdxtest::RefMarked;

// hunks counts every record, while blocks, lines1 and lines2 leave out the ignored kinds, whose
// lines go to ignored1 and ignored2.
struct Counts {
    int32_t hunks = 0, blocks = 0, lines1 = 0, lines2 = 0, ignored1 = 0, ignored2 = 0;
};

// Line numbers from 1 with both ends included; an empty side has its end one below its beginning.
struct Range {
    int32_t b1, e1, b2, e2;
};

// On its empty side a record names the line before the gap. An 'a' record with 5 to 5 on side 1
// becomes b1 = 6, e1 = 5, so e1 - b1 + 1 gives 0 lines instead of 1.
Range Sides(const stDiffHunk& h)
{
    const bool empty1 = h.m_nKind == 'a' || h.m_nKind == 'g', empty2 = h.m_nKind == 'd' || h.m_nKind == 'f';
    return {empty1 ? h.m_nFirst1 + 1 : h.m_nFirst1, h.m_nLast1, empty2 ? h.m_nFirst2 + 1 : h.m_nFirst2, h.m_nLast2};
}

// Walks file 1 and the hunks, checking the pairs outside them and the hunks' shape.
Counts CheckHunks(tdxResult& list, const std::vector<std::string>& one, const std::vector<std::string>& two,
                  const Options& o)
{
    Counts c;
    const int32_t n1 = static_cast<int32_t>(one.size()), n2 = static_cast<int32_t>(two.size());
    int32_t next1 = 1, next2 = 1;
    // Pairs inside the skipped first and last lines are not compared.
    auto compared = [&](int32_t i, int32_t j) {
        return i > o.first && j > o.first && i <= n1 - o.last && j <= n2 - o.last;
    };
    // Walks both files up to, not including, to1 and to2, and leaves next1 and next2 there.
    auto unchanged = [&](int32_t to1, int32_t to2) {
        // A file with fewer lines after the common start than the skipped last lines leaves
        // the other's last lines without partners: they are in no hunk.
        int32_t prefix = std::min({o.first, n1, n2});
        // The common start is the skipped first lines plus the byte-equal lines that follow them.
        while (prefix < std::min(n1, n2) && one[size_t(prefix)] == two[size_t(prefix)])
            ++prefix;
        // For example, 4 lines with a common start of 3 leave 1 line, fewer than last = 2, so the
        // two skipped regions overlap.
        const bool overlap = n1 - prefix < o.last || n2 - prefix < o.last;
        if (overlap && to1 == n1 + 1 && to2 == n2 + 1) {
            // Only at the end of both files may the sides differ in length. With 2 and 4 lines
            // left and last = 3, two pairs are walked and the surplus of 2 is within the limit.
            const int32_t left = std::min(to1 - next1, to2 - next2);
            FUZZ_CHECK(std::max(to1 - next1, to2 - next2) - left <= o.last);
            to1 = next1 + left;
            to2 = next2 + left;
        }
        // Outside the hunks both sides must advance by the same number of lines, or the pairing
        // has slipped.
        FUZZ_CHECK(to1 - next1 == to2 - next2);
        for (; next1 < to1; ++next1, ++next2) {
            if (!compared(next1, next2))
                continue;
            const std::string& a = one[size_t(next1 - 1)];
            const std::string& b = two[size_t(next2 - 1)];
            FUZZ_CHECK(RefEqual(a, b, o) || (o.Marks() && RefMarked(a, o) && RefMarked(b, o)));
        }
    };
    const stDiffHunk* prev = nullptr;
    for (stDiffHunk* h = list.GetFirstRecord(false); h; h = h->m_pNext) {
        ++c.hunks;
        // Back links and numbers are checked along with the forward walk; numbering starts at 1.
        FUZZ_CHECK(h->m_pPrev == prev);
        FUZZ_CHECK(h->m_nNumber == c.hunks);
        prev = h;
        const char k = static_cast<char>(h->m_nKind);
        // strchr also finds the terminating NUL, so a kind of 0 has to be refused first.
        FUZZ_CHECK(k && std::strchr("acdfg", k));
        FUZZ_CHECK(o.Marks() || !IsIgnoredHunkKind(h->m_nKind));
        const Range r = Sides(*h);
        // Hunks must come in order, without overlap, and stay inside both files.
        FUZZ_CHECK(r.b1 >= next1 && r.b2 >= next2 && r.e1 <= n1 && r.e2 <= n2);
        // One-sided kinds need an empty range on one side and at least one line on the other; 'c'
        // needs lines on both.
        if (k == 'a' || k == 'g')
            FUZZ_CHECK(r.e1 == r.b1 - 1 && r.e2 >= r.b2);
        else if (k == 'd' || k == 'f')
            FUZZ_CHECK(r.e2 == r.b2 - 1 && r.e1 >= r.b1);
        else
            FUZZ_CHECK(r.e1 >= r.b1 && r.e2 >= r.b2);
        // Checks the pairs between the previous hunk and this one, so it has to run before next1
        // and next2 move past the hunk.
        unchanged(r.b1, r.b2);
        // The kind is part of the loop condition, so the loop runs only for 'f'. Every line of
        // such a hunk must itself match a line option, and the same goes for 'g' on side 2.
        for (int32_t i = r.b1; k == 'f' && i <= r.e1; ++i)
            FUZZ_CHECK(RefMarked(one[size_t(i - 1)], o));
        for (int32_t j = r.b2; k == 'g' && j <= r.e2; ++j)
            FUZZ_CHECK(RefMarked(two[size_t(j - 1)], o));
        if (IsIgnoredHunkKind(h->m_nKind)) {
            c.ignored1 += r.e1 - r.b1 + 1;
            c.ignored2 += r.e2 - r.b2 + 1;
        } else {
            ++c.blocks;
            c.lines1 += r.e1 - r.b1 + 1;
            c.lines2 += r.e2 - r.b2 + 1;
        }
        // On an empty side e + 1 equals b, so the position stays where it was.
        next1 = r.e1 + 1;
        next2 = r.e2 + 1;
    }
    // For an empty list prev is still null, and the last record must then be null as well.
    FUZZ_CHECK(prev == list.GetLastRecord(false));
    FUZZ_CHECK(c.hunks == list.GetCount());
    // The tail after the last hunk, or the whole of both files when there are no hunks.
    unchanged(n1 + 1, n2 + 1);
    return c;
}

// Without options, file 1 with the hunks applied is file 2, byte for byte.
void CheckApply(tdxResult& list, const std::vector<std::string>& one, const std::vector<std::string>& two)
{
    std::vector<std::string> out;
    int32_t next1 = 1;
    for (stDiffHunk* h = list.GetFirstRecord(false); h; h = h->m_pNext) {
        const Range r = Sides(*h);
        for (; next1 < r.b1; ++next1)
            out.push_back(one[size_t(next1 - 1)]);
        for (int32_t j = r.b2; j <= r.e2; ++j)
            out.push_back(two[size_t(j - 1)]);
        next1 = r.e1 + 1;
    }
    for (; next1 <= static_cast<int32_t>(one.size()); ++next1)
        out.push_back(one[size_t(next1 - 1)]);
    FUZZ_CHECK(out == two);
}

// Compares line totals, not positions. Where several longest matches exist, as with A B against B
// A, the two directions may keep different lines and still add and remove equally many.
void CheckSwapped(tdxResult& forward, tdxResult& back)
{
    Counts f, b;
    for (stDiffHunk* h = forward.GetFirstRecord(false); h; h = h->m_pNext) {
        const Range r = Sides(*h);
        f.lines1 += r.e1 - r.b1 + 1;
        f.lines2 += r.e2 - r.b2 + 1;
    }
    for (stDiffHunk* h = back.GetFirstRecord(false); h; h = h->m_pNext) {
        const Range r = Sides(*h);
        b.lines1 += r.e1 - r.b1 + 1;
        b.lines2 += r.e2 - r.b2 + 1;
    }
    FUZZ_CHECK(f.lines1 == b.lines2 && f.lines2 == b.lines1);
}

void CheckRows(Compare& cmp, const Counts& counts, const std::vector<std::string> lines[2], const Options& o)
{
    CMainTextWrapper& fa = *cmp.facade;
    const int32_t rows = fa.GetRowCount(0);
    FUZZ_CHECK(rows == fa.GetRowCount(1));
    // The next line expected on each side, and the number of difference rows met so far.
    int32_t next[2] = {1, 1};
    int32_t diffRows[2] = {0, 0};
    for (int32_t r = 1; r <= rows; ++r) {
        int32_t line[2] = {0, 0};
        for (uint8_t f = 0; f < 2; ++f) {
            line[f] = fa.GetLineOfRow(f, r);
            if (line[f]) {
                FUZZ_CHECK(line[f] == next[f]);
                FUZZ_CHECK(fa.GetRowOfLine(f, line[f]) == static_cast<uint32_t>(r));
                ++next[f];
            }
            const uint8_t state = fa.GetLineState(f, r, false);
            FUZZ_CHECK(state <= RS_IGNORED_OTHER);
            // Relies on the order of the state values: everything from RS_CHANGED to RS_FILL_OTHER
            // counts as a difference row. The two lookups, numbered from 1, must be inverses of
            // each other.
            if (state >= RS_CHANGED && state <= RS_FILL_OTHER) {
                ++diffRows[f];
                FUZZ_CHECK(fa.GetDiffRow(f, diffRows[f]) == r);
                FUZZ_CHECK(fa.GetDiffRowIndex(f, r) == diffRows[f]);
            }
        }
        // A row that is empty on both sides is not allowed.
        FUZZ_CHECK(line[0] || line[1]);
        // Under an ignore option, rows marked equal may differ in bytes, so the bytes are compared
        // only without options.
        if (line[0] && line[1] && fa.GetLineState(0, r, false) == RS_EQUAL && fa.GetLineState(1, r, false) == RS_EQUAL &&
            !o.Any())
            FUZZ_CHECK(lines[0][size_t(line[0] - 1)] == lines[1][size_t(line[1] - 1)]);
    }
    for (uint8_t f = 0; f < 2; ++f) {
        FUZZ_CHECK(next[f] == fa.GetLineCount(f) + 1);
        FUZZ_CHECK(fa.GetDiffRowCount(f) == diffRows[f]);
    }
    // These totals leave out ignored hunks, as the facade's changed line counts must.
    FUZZ_CHECK(fa.GetChangedLineCount(0) == counts.lines1);
    FUZZ_CHECK(fa.GetChangedLineCount(1) == counts.lines2);
}

// Both lists must run out together; a list that is only the beginning of the other is not the
// same.
bool SameHunks(tdxResult& x, tdxResult& y)
{
    const stDiffHunk *a = x.GetFirstRecord(false), *b = y.GetFirstRecord(false);
    for (; a && b; a = a->m_pNext, b = b->m_pNext)
        if (a->m_nKind != b->m_nKind || a->m_nFirst1 != b->m_nFirst1 || a->m_nLast1 != b->m_nLast1 ||
            a->m_nFirst2 != b->m_nFirst2 || a->m_nLast2 != b->m_nLast2)
            return false;
    return !a && !b;
}

// The second differ reads the same slots through the facade: with the slots' line counts
// it gives the same hunks; with fewer lines counted, the hunks of just those lines.
void CheckSecondDiffer(Compare& cmp, const std::vector<std::string> lines[2], const Options& o, size_t salt)
{
    const uint32_t n[2] = {uint32_t(lines[0].size()), uint32_t(lines[1].size())};
    tdxResult full(&cmp.owner);
    CDiffNew whole(&cmp.owner, cmp.facade.get());
    whole.m_pResult = &full;
    whole.m_u32LineCountA = n[0];
    whole.m_u32LineCountB = n[1];
    FUZZ_CHECK(whole.Run(0, 1) == 0);
    FUZZ_CHECK(SameHunks(full, *cmp.list));

    // Cuts 0 to 2 lines from the end of each file, never more than it has. A salt of 7 cuts 7 % 3
    // = 1 line from the first and 7 / 3 % 3 = 2 from the second.
    const uint32_t cut[2] = {std::min<uint32_t>(n[0], uint32_t(salt % 3)), std::min<uint32_t>(n[1], uint32_t(salt / 3 % 3))};
    if (!cut[0] && !cut[1])
        return;
    const std::vector<std::string> part[2] = {
        std::vector<std::string>(lines[0].begin(), lines[0].end() - cut[0]),
        std::vector<std::string>(lines[1].begin(), lines[1].end() - cut[1])};
    if (part[0].empty() && part[1].empty())
        return;
    tdxResult some(&cmp.owner);
    CDiffNew counted(&cmp.owner, cmp.facade.get());
    counted.m_pResult = &some;
    counted.m_u32LineCountA = uint32_t(part[0].size());
    counted.m_u32LineCountB = uint32_t(part[1].size());
    FUZZ_CHECK(counted.Run(0, 1) == 0);
    // The hunks are checked against the shortened files, so the skipped last lines are also
    // counted from the shortened ends.
    CheckHunks(some, part[0], part[1], o);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzdiff::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    fuzzdiff::Start();
    Options o;
    // The low five bits of the first byte are the plain options and its top three choose the line
    // options; the second byte holds the skipped line counts.
    const uint8_t bits = data[0], counts = data[1];
    data += 2;
    size -= 2;
    o.blank = bits & 1;
    o.space = bits & 2;
    o.tabs = bits & 4;
    o.kase = bits & 8;
    o.ends = bits & 16;
    // Bit 6 turns skipping on. A byte of 0x53 gives first = 3 from the low three bits and last = 2
    // from the next three.
    if (counts & 0x40) {
        o.first = counts & 7;
        o.last = (counts >> 3) & 7;
    }
    if (bits & 0xE0) {
        // The texts of the line options: up to the first LF, at most 8 bytes, no NUL.
        const uint8_t* lf = static_cast<const uint8_t*>(std::memchr(data, '\n', std::min<size_t>(size, 9)));
        if (!lf)
            return 0;
        std::string text(reinterpret_cast<const char*>(data), size_t(lf - data));
        // A NUL would cut the text short when it is passed on through c_str() below.
        if (text.empty() || text.find('\0') != std::string::npos)
            return 0;
        // The size is reduced first, because the subtraction still needs the old data pointer.
        size -= size_t(lf - data) + 1;
        data = lf + 1;
        // One text serves all the line options whose bits are set.
        if (bits & 0x20)
            o.starts = text;
        if (bits & 0x40)
            o.contains = text;
        if (bits & 0x80)
            o.endsWith = text;
    }
    std::string one, two;
    fuzzdiff::SplitPair(data, size, one, two);

    Compare cmp;
    stIgnoreOptions& ig = cmp.owner.m_session.m_ignore;
    ig.m_nBlankLines = o.blank;
    ig.m_nWhiteSpace = o.space;
    ig.m_nTabs = o.tabs;
    ig.m_nCase = o.kase;
    ig.m_nLineEnds = o.ends;
    ig.m_nFirstLines = o.first;
    ig.m_nLastLines = o.last;
    // Bytes of the texts as the locale's multibyte form gives them back.
    ig.m_strStartsWith = wxString(o.starts.c_str(), wxConvLibc);
    ig.m_strContains = wxString(o.contains.c_str(), wxConvLibc);
    ig.m_strEndsWith = wxString(o.endsWith.c_str(), wxConvLibc);
    // A text that does not survive conversion there and back is dropped, since the engine and the
    // reference matcher would then look for different bytes.
    if (ig.m_strStartsWith.mb_str(wxConvLibc).data() != o.starts ||
        ig.m_strContains.mb_str(wxConvLibc).data() != o.contains ||
        ig.m_strEndsWith.mb_str(wxConvLibc).data() != o.endsWith)
        return 0;

    if (!cmp.Load(one, two))
        return 0;
    const std::vector<std::string> lines[2] = {cmp.Lines(0), cmp.Lines(1)};
    if (!cmp.CompareAndView())
        return 0;
    // Printed before the checks, so an input that fails one still shows its lines and hunks.
    if (std::getenv("FUZZ_TRACE")) {
        for (int f = 0; f < 2; ++f) {
            std::fprintf(stderr, "file %d:", f + 1);
            for (const std::string& l : lines[f]) {
                std::fprintf(stderr, " [");
                for (unsigned char ch : l)
                    std::fprintf(stderr, ch >= 32 && ch < 127 ? "%c" : "\\x%02x", ch);
                std::fprintf(stderr, "]");
            }
            std::fprintf(stderr, "\n");
        }
        for (stDiffHunk* h = cmp.list->GetFirstRecord(false); h; h = h->m_pNext)
            std::fprintf(stderr, "%c %d-%d %d-%d\n", h->m_nKind, h->m_nFirst1, h->m_nLast1, h->m_nFirst2, h->m_nLast2);
    }
    const Counts c = CheckHunks(*cmp.list, lines[0], lines[1], o);
    // With options on, paired lines may differ in bytes, so rebuilding file 2 from file 1 would
    // not be exact.
    if (!o.Any())
        CheckApply(*cmp.list, lines[0], lines[1]);
    CheckRows(cmp, c, lines, o);
    CheckSecondDiffer(cmp, lines, o, size);
    // Each search kind is forced in turn and must reproduce the hunks of the first, unforced run.
    for (tdxdiff::SearchKind kind : tdxdiff::SearchKinds()) {
        tdxdiff::ForceSearchKind(static_cast<int>(kind));
        auto again = cmp.Run(0, 1);
        FUZZ_CHECK(again && SameHunks(*again, *cmp.list));
    }
    // The forced kind is not tied to cmp, so it is reset here; otherwise the runs below and the
    // next input would inherit the last one.
    tdxdiff::ForceSearchKind(-1);
    fuzzdiff::ReadEverywhere(*cmp.facade);

    // Holds under every option: a file has no differences from itself, not even ignored hunks.
    for (uint8_t f = 0; f < 2; ++f) {
        auto self = cmp.Run(f, f);
        FUZZ_CHECK(self && self->GetCount() == 0);
    }
    // Without line options there are no ignored hunks, so the totals in CheckSwapped count real
    // changes only.
    if (!o.Marks() && !o.first && !o.last) {
        auto back = cmp.Run(1, 0);
        FUZZ_CHECK(back);
        // The lines are passed in swapped order to match Run(1, 0), where file 2 is side 1.
        CheckHunks(*back, lines[1], lines[0], o);
        CheckSwapped(*cmp.list, *back);
    }
    return 0;
}
