// Line differ, script and hunks: the changed marks of both files become a list of
// changes (lines of the ignore options standing apart), and each change a hunk.
#include "engine/diff/DiffStages.h"

#include <algorithm>
#include <climits>
#include <new>

#include "engine/diff/CDiffHost.h"

namespace {

stDiffChange* AddChange(int32_t line0, int32_t line1, int32_t deleted, int32_t inserted, uint8_t rightIgnored,
                        uint8_t leftIgnored, stDiffChange* pNext)
{
    stDiffChange* p = new (std::nothrow) stDiffChange;
    if (!p)
        return nullptr;
    *p = stDiffChange{line0, line1, inserted, deleted, rightIgnored, leftIgnored, pNext};
    return p;
}

int32_t TranslateLine(const stDiffFile& file, int32_t index) { return file.m_i32Prefix + index + 1; }

char GetChangeKind(int32_t inserted, int32_t deleted, uint8_t rightIgnored, uint8_t leftIgnored)
{
    if (!deleted && !inserted)
        return rightIgnored ? 'g' : (leftIgnored ? 'f' : 0);
    if (deleted && inserted)
        return 'c';
    return inserted ? 'a' : 'd';
}

} // namespace

// From the end of both files back to their start: each stretch of changed lines becomes
// one change, except that a line of the ignore options (marked while hashing) stands in a
// change of its own (kind f or g), so that the panes show it apart; a blank marked line
// paired with an unmarked changed line of the other side loses its mark.
stDiffChange* tdxDiffRun::BuildScript(bool& bStopped, bool& bNoMemory)
{
    const stDiffFile& file0 = m_stFile0;
    const stDiffFile& file1 = m_stFile1;
    bStopped = bNoMemory = false;
    std::unique_ptr<tdxProgress> progress = NewProgress();
    if (!progress) {
        bNoMemory = true;
        return nullptr;
    }
    const bool shown = !m_stOptions.m_bHideProgress;
    tdxDiffHost::Begin(*progress, "Creating result, please wait...", shown);

    const uint8_t* changed[2] = {file0.m_pu8Changed, file1.m_pu8Changed};
    uint8_t* marks[2] = {m_stFile0.m_marks.get(), m_stFile1.m_marks.get()};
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
    return script;
}

void tdxDiffRun::TranslateRange(const stDiffFile& file, int32_t a, int32_t b)
{
    const int32_t start = TranslateLine(file, a);
    const int32_t end = TranslateLine(file, b);
    m_i32TranslatedFirst = end <= start ? end : start;
    m_i32TranslatedLast = end;
}

void tdxDiffRun::EmitChange(const stDiffChange& c)
{
    if (!c.m_i32Deleted && !c.m_i32Inserted && !c.m_u8RightIgnored && !c.m_u8LeftIgnored)
        return;
    TranslateRange(m_stFile0, c.m_i32Line0, c.m_i32Line0 + c.m_i32Deleted - 1);
    stDiffHunk hunk{};
    tdxDiffHost::SetSide(hunk, 1, m_i32TranslatedFirst, m_i32TranslatedLast);
    tdxDiffHost::SetKind(hunk, GetChangeKind(c.m_i32Inserted, c.m_i32Deleted, c.m_u8RightIgnored, c.m_u8LeftIgnored));
    TranslateRange(m_stFile1, c.m_i32Line1, c.m_i32Line1 + c.m_i32Inserted - 1);
    tdxDiffHost::SetSide(hunk, 2, m_i32TranslatedFirst, m_i32TranslatedLast);
    tdxDiffHost::Add(m_result, hunk);
}

void tdxDiffRun::EmitScript(const stDiffChange* pList)
{
    tdxDiffHost::Clear(m_result);
    for (const stDiffChange* c = pList; c; c = c->m_pNext)
        EmitChange(*c);
}

void tdxDiffRun::FreeScript()
{
    while (m_pChanges) {
        stDiffChange* p = m_pChanges->m_pNext;
        delete m_pChanges;
        m_pChanges = p;
    }
}
