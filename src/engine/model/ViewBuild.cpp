// Aligned rows and view build: turns the line lists and the hunk lists of a compare
// into the display rows of every slot, with filler rows, states, kind letters,
// counters and the indexes of differing and equal rows.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/file/CTextFile.h"
#include "engine/EngineHost.h"
#include "engine/model/TextModel.h"
#include "engine/model/tdxResult.h"
#include "engine/tdxDisplayText.h"
#include "engine/support/tdxOutcome.h"

namespace {

struct stRowDecision {
    uint8_t m_nState[2] = {0, 0};
    uint8_t m_nKind[2] = {0, 0};
};

// State and kind letter of the row of each side of one pair, from the pair's current
// hunk and the two line counters.
stRowDecision DecideRowStates(const stDiffHunk h, int32_t l1, int32_t l2)
{
    stRowDecision r;
    const int32_t s1 = h.m_nFirst1, e1 = h.m_nLast1, s2 = h.m_nFirst2, e2 = h.m_nLast2;
    switch (h.m_nKind) {
    case 'a':
        if (l1 >= s1) {
            r.m_nKind[0] = 'b';
            r.m_nState[0] = l1 > e1 ? RS_FILL_LEFT : RS_EQUAL;
        }
        if (s2 <= l2 && l2 <= e2) {
            r.m_nState[1] = RS_CHANGED;
            r.m_nKind[1] = 'a';
        }
        break;
    case 'c':
        if (l1 >= s1) {
            r.m_nKind[0] = 'c';
            r.m_nState[0] = l1 > e1 ? RS_FILL_LEFT : RS_CHANGED;
        }
        if (l2 >= s2) {
            r.m_nKind[1] = 'c';
            r.m_nState[1] = l2 > e2 ? RS_FILL_RIGHT : RS_CHANGED;
        }
        break;
    case 'd':
        if (s1 <= l1 && l1 <= e1) {
            r.m_nState[0] = RS_CHANGED;
            r.m_nKind[0] = 'd';
        }
        if (l2 >= s2) {
            r.m_nKind[1] = 'e';
            r.m_nState[1] = l2 > e2 ? RS_FILL_RIGHT : RS_EQUAL;
        }
        break;
    case 'f':
        if (l2 >= s2 && l2 > e2) {
            r.m_nState[1] = RS_IGNORED_RIGHT;
            r.m_nKind[1] = 'g';
        }
        break;
    case 'g':
        if (l1 >= s1 && l1 > e1) {
            r.m_nState[0] = RS_IGNORED_LEFT;
            r.m_nKind[0] = 'f';
        }
        break;
    default:
        break;
    }
    return r;
}

// Whether the walk has passed the hunk.
bool IsHunkDone(const stDiffHunk h, int32_t l1, int32_t l2)
{
    switch (h.m_nKind) {
    case 0:
        return false;
    case 'f':
        return l1 > h.m_nLast1;
    case 'g':
        return l2 > h.m_nLast2;
    default:
        return l1 > h.m_nLast1 && l2 > h.m_nLast2;
    }
}

// How many rows from the line counters l1, l2 on both sides show a line in state 0 with
// no letter and leave the hunk not done (the row-by-row rules of DecideRowStates and
// IsHunkDone), with n1, n2 lines on the sides.
int64_t EqualRowsAhead(const stDiffHunk& h, int32_t l1, int32_t l2, int32_t n1, int32_t n2)
{
    const int64_t big = INT64_MAX / 4;
    int64_t r = std::min<int64_t>(int64_t(n1) - l1 + 1, int64_t(n2) - l2 + 1);
    const int64_t s1 = h.m_nFirst1, e1 = h.m_nLast1, s2 = h.m_nFirst2, e2 = h.m_nLast2;
    int64_t before1 = big, before2 = big, notDone = big;
    switch (h.m_nKind) {
    case 'a':
    case 'c':
    case 'd':
        before1 = s1 - l1;
        before2 = s2 - l2;
        notDone = std::max(e1 - l1, e2 - l2);
        break;
    case 'f':
        before2 = e2 + 1 - l2;
        notDone = e1 - l1;
        break;
    case 'g':
        before1 = e1 + 1 - l1;
        notDone = e2 - l2;
        break;
    default:
        break;
    }
    return std::max<int64_t>(std::min({r, before1, before2, notDone}), 0);
}

// Whether a row of this state and letter showed the slot's line (else it is a filler
// and the slot keeps its line for the next row).
bool ShowsLine(uint8_t f, uint8_t state, uint8_t kind)
{
    if (kind == 0)
        return true;
    const bool left = f == 0 || f == 2;
    if (state == RS_EQUAL)
        return kind == (left ? 'b' : 'e');
    if (state == RS_CHANGED)
        return kind == 'c' || kind == (left ? 'd' : 'a');
    return false;
}

// Columns of a line as the panes lay it out: one per character, line ends dropped.
int32_t CountColumns(const char* p, uint32_t len)
{
    // The text ends at a NUL; the line end takes no column, a CR inside the line takes one.
    const auto* bytes = reinterpret_cast<const uint8_t*>(p);
    const uint8_t* end = bytes + strnlen(p, len);
    int32_t n = 0;
    for (const uint8_t* q = bytes; q < end; ++q)
        if ((*q & 0xC0) != 0x80 && !tdxDisplayText::EndsLine(*q, q + 1, end))
            ++n;
    return n;
}

} // namespace

int CText3ModeResultWrapper::BuildView(tdxResult* pList12, tdxResult* pList23, CTextFile* pFile1,
                                       CTextFile* pFile2, CTextFile* pFile3)
{
    if (!HasSession()) {
        SetViewBuilt(0);
        return tdxNoSession;
    }
    tdxSessionCore* session = m_pOwner->GetSession();
    if (pFile1)
        m_aSlot[0].m_nFileSize = pFile1->GetSize();
    if (pFile2)
        m_aSlot[1].m_nFileSize = pFile2->GetSize();
    if (m_bThreeWay) {
        if (pFile2)
            m_aSlot[2].m_nFileSize = pFile2->GetSize();
        if (pFile3)
            m_aSlot[3].m_nFileSize = pFile3->GetSize();
    }
    const bool measureColumns = m_pOwner->HasCurrentView();
    const int32_t tab = std::max(session->m_nTabStopValue, 1);
    // A loaded slot has its list head even when its file has no line (an empty file): the
    // compare of empty files is a view of no rows, built like any other.
    bool anyLoaded = false;
    for (stModelSlot& s : m_aSlot) {
        if (!s.m_pList)
            continue;
        anyLoaded = true;
        s.m_nLongestLine = 0;
        s.m_nLongestColumns = 0;
        s.m_pList->m_nState = RS_FILL_LEFT;
        s.m_pList->m_nFlags = 0;
        s.m_pList->m_pEdit = nullptr;
        const stTextLine* longest = nullptr;
        const char* longestText = nullptr;
        for (const stTextLine* p = s.m_pList->m_pNext; p; p = p->m_pNext) {
            const bool edited = (p->m_nFlags & TL_EDITED) && !(p->m_nFlags & TL_OWN_TEXT) && p->m_pEdit;
            const uint32_t len = edited ? p->m_pEdit->m_nLength : p->m_nLength;
            if (!longest || static_cast<int32_t>(len) > s.m_nLongestLine) {
                longest = p;
                longestText = edited ? p->m_pEdit->m_pBytes : p->m_pText;
                s.m_nLongestLine = static_cast<int32_t>(len);
            }
        }
        if (longest) {
            if (measureColumns && longestText)
                s.m_nLongestColumns = CountColumns(longestText, static_cast<uint32_t>(s.m_nLongestLine)) +
                                      (tab - 1) * static_cast<int32_t>(longest->m_nTabs);
        }
    }
    int32_t noDifference = 1;
    const int rc = BuildAlignedRows(pList12, pList23, noDifference);
    SetViewBuilt(rc == tdxOk && anyLoaded ? 1 : 0);
    return noDifference == 0 ? 1 : 0;
}

int CText3ModeResultWrapper::BuildAlignedRows(tdxResult* pList12, tdxResult* pList23, int32_t& nNoDifference)
{
    if (!HasSession())
        return tdxNoSession;
    tdxSessionCore* session = m_pOwner->GetSession();
    const bool present[3] = {session->IsFilePresent(1), session->IsFilePresent(2), session->IsFilePresent(3)};
    const bool used12 = pList12 && (present[0] || present[1]);
    const bool used23 = pList23 && (present[1] || present[2]) && m_bThreeWay;
    stDiffHunk hunk[2] = {};
    if (used12 && pList12->First())
        pList12->ReadNext(&hunk[0]);
    if (used23 && pList23->First())
        pList23->ReadNext(&hunk[1]);

    FreeRows(-1, false);
    ClearCounters(-1);
    // Slots 2 and 3 exist only in the three-way form.
    bool slotUsed[4] = {present[0], present[1], m_bThreeWay && present[1], m_bThreeWay && present[2]};
    // Every row shows a line of some file, so the files' lines together bound the rows; the
    // third file counts too, or its lines beyond the first two files' would get no row.
    const int64_t bound = (present[0] ? int64_t(std::max(m_aSlot[0].m_nLineCount, 0)) : 0) +
                          (present[1] ? int64_t(std::max({m_aSlot[1].m_nLineCount, m_aSlot[2].m_nLineCount, 0}))
                                      : 0) +
                          (slotUsed[3] ? int64_t(std::max(m_aSlot[3].m_nLineCount, 0)) : 0);
    if (bound >= INT32_MAX - 3)
        return tdxOutOfMemory;
    const int32_t N = static_cast<int32_t>(bound);
    // Rows the walk can write: the bound, or fewer when the hunk lists say how many
    // filler rows each side gets (a pair's rows are its side 1 lines plus its fillers).
    int64_t rows = N;
    if (used12 && !used23 && present[0] && present[1]) {
        int64_t fillers1 = 0, fillers2 = 0;
        for (const stDiffHunk* h = pList12->GetFirstRecord(false); h; h = h->m_pNext) {
            const int64_t n1 = int64_t(h->m_nLast1) - h->m_nFirst1 + 1, n2 = int64_t(h->m_nLast2) - h->m_nFirst2 + 1;
            switch (h->m_nKind) {
            case 'a': fillers1 += std::max<int64_t>(n2, 0); break;
            case 'd': fillers2 += std::max<int64_t>(n1, 0); break;
            case 'c': fillers1 += std::max<int64_t>(n2 - n1, 0); fillers2 += std::max<int64_t>(n1 - n2, 0); break;
            case 'f': fillers2 += 1; break;
            case 'g': fillers1 += 1; break;
            default: break;
            }
        }
        rows = std::min<int64_t>(N, std::max<int64_t>(m_aSlot[0].m_nLineCount + fillers1,
                                                      m_aSlot[1].m_nLineCount + fillers2));
    }
    for (uint8_t f = 0; f < 4; ++f) {
        if (!slotUsed[f])
            continue;
        if (AllocRows(f, static_cast<int32_t>(rows) + 1) != 0)
            return tdxOutOfMemory;
        m_aSlot[f].m_nRowCount = static_cast<int32_t>(rows);
    }

    int32_t line[4] = {1, 1, 1, 1};
    int32_t cursor[4] = {0, 0, 0, 0};
    stTextLine* node[4];
    for (int f = 0; f < 4; ++f)
        node[f] = m_aSlot[f].m_pList ? m_aSlot[f].m_pList->m_pNext : nullptr;

    const bool anyLines = m_aSlot[0].m_nLineCount > 0 || m_aSlot[1].m_nLineCount > 0 ||
                          m_aSlot[2].m_nLineCount > 0 || m_aSlot[3].m_nLineCount > 0;
    if (anyLines) {
        if ((used12 && hunk[0].m_nKind) || (used23 && hunk[1].m_nKind))
            nNoDifference = 0;
        const bool decide12 = used12 && present[0] && present[1];
        const bool decide23 = used23 && present[1] && present[2];
        const bool twoWayOnly = decide12 && !used23 && slotUsed[0] && slotUsed[1] && !slotUsed[2] && !slotUsed[3];
        for (int64_t step = 0; step <= N; ++step) {
            bool allPassed = true;
            for (int f = 0; f < 4; ++f)
                if (line[f] <= m_aSlot[f].m_nLineCount)
                    allPassed = false;
            if (allPassed)
                break;
            if (twoWayOnly) {
                // Rows of equal lines up to the current hunk's first row, written in one
                // go; each is what the row-by-row walk below would write.
                const int64_t r = std::min<int64_t>(EqualRowsAhead(hunk[0], line[0], line[1], m_aSlot[0].m_nLineCount,
                                                                   m_aSlot[1].m_nLineCount),
                                                    std::min<int64_t>({N + 1 - step, m_aSlot[0].m_nRowCount - cursor[0],
                                                                       m_aSlot[1].m_nRowCount - cursor[1]}));
                if (r > 1) {
                    const uint32_t number = static_cast<uint32_t>(std::max(hunk[0].m_nNumber, 0));
                    for (uint8_t f = 0; f < 2; ++f) {
                        stModelSlot& s = m_aSlot[f];
                        stTextLine* n = node[f];
                        const bool rowsOk = s.m_pRows && cursor[f] + r < s.m_nRowEntries;
                        for (int64_t j = 0; j < r; ++j) {
                            if (n) {
                                n->m_nState = RS_EQUAL;
                                n->m_nKind = 0;
                                n->m_nFlags = static_cast<uint8_t>(n->m_nFlags & ~TL_EDIT_CHANGE);
                                n->m_nHunk = number;
                                n = n->m_pNext;
                            }
                            if (rowsOk) {
                                stDisplayRow& row = s.m_pRows[cursor[f] + 1 + j];
                                row.m_nLine = line[f] + static_cast<int32_t>(j);
                                row.m_nState = RS_EQUAL;
                            }
                        }
                        node[f] = n;
                        cursor[f] += static_cast<int32_t>(r);
                        line[f] += static_cast<int32_t>(r);
                        s.m_nEqualCount += static_cast<int32_t>(r);
                    }
                    step += r - 1;
                    continue;
                }
            }
            uint8_t state[4] = {0, 0, 0, 0};
            uint8_t kind[4] = {0, 0, 0, 0};
            // Pair p covers slots 2p and 2p + 1.
            const auto decide = [&](int p) {
                const stRowDecision d = DecideRowStates(hunk[p], line[2 * p], line[2 * p + 1]);
                for (int k = 0; k < 2; ++k) {
                    state[2 * p + k] = d.m_nState[k];
                    kind[2 * p + k] = d.m_nKind[k];
                }
            };
            if (decide12)
                decide(0);
            if (decide23)
                decide(1);
            if (decide12 && decide23) {
                // Slot 1 and its copy in slot 2 must show the same line in each row.
                if (state[1] >= 2 && state[1] <= 4 && (kind[1] == 'e' || kind[1] == 'c') && state[2] != 2) {
                    state[2] = RS_FILL_LEFT;
                    state[3] = RS_FILL_RIGHT;
                    kind[2] = kind[3] = 'c';
                } else if (state[1] >= 5 && state[1] <= 7) {
                    state[2] = RS_IGNORED_LEFT;
                    kind[2] = 'f';
                    state[3] = RS_IGNORED_RIGHT;
                    kind[3] = 'g';
                }
                if (state[1] <= 1 && state[2] >= 2 && state[2] <= 4 && (kind[2] == 'b' || kind[2] == 'c')) {
                    // Slot 0 may be a filler already; slot 1 must become one in any case,
                    // or it would show a line where its copy shows none.
                    if (state[0] != 2) {
                        state[0] = RS_FILL_LEFT;
                        kind[0] = 'c';
                    }
                    state[1] = RS_FILL_RIGHT;
                    kind[1] = 'c';
                } else if (state[1] <= 1 && state[2] >= 5 && state[2] <= 7) {
                    state[0] = RS_IGNORED_LEFT;
                    kind[0] = 'f';
                    state[1] = RS_IGNORED_RIGHT;
                    kind[1] = 'g';
                }
            }
            for (uint8_t f = 0; f < 4; ++f) {
                if (!slotUsed[f])
                    continue;
                stModelSlot& s = m_aSlot[f];
                const stDiffHunk& h = hunk[f < 2 ? 0 : 1];
                int32_t shown = 0;
                if (node[f] && line[f] >= 1 && line[f] <= s.m_nLineCount && state[f] <= RS_CHANGED) {
                    stTextLine* n = node[f];
                    n->m_nState = state[f];
                    n->m_nKind = kind[f];
                    n->m_nFlags = static_cast<uint8_t>(n->m_nFlags & ~TL_EDIT_CHANGE);
                    n->m_nHunk = static_cast<uint32_t>(std::max(h.m_nNumber, 0));
                    shown = line[f];
                }
                // The row append and the state count, inline: this runs once per row.
                if (cursor[f] < s.m_nRowCount) {
                    if (s.m_pRows && cursor[f] + 1 < s.m_nRowEntries) {
                        s.m_pRows[cursor[f] + 1].m_nLine = shown;
                        s.m_pRows[cursor[f] + 1].m_nState = state[f];
                    }
                    ++cursor[f];
                }
                if (state[f] == RS_EQUAL)
                    ++s.m_nEqualCount;
                else if (state[f] == RS_CHANGED)
                    ++s.m_nChangedCount;
                else if (state[f] <= RS_FILL_OTHER)
                    ++s.m_nFillerCount;
                else
                    ++s.m_nIgnoredCount;
                if (ShowsLine(f, state[f], kind[f])) {
                    ++line[f];
                    if (node[f])
                        node[f] = node[f]->m_pNext;
                }
            }
            if (used12 && hunk[0].m_nKind && IsHunkDone(hunk[0], line[0], line[1]))
                pList12->ReadNext(&hunk[0]);
            if (used23 && hunk[1].m_nKind && IsHunkDone(hunk[1], line[2], line[3]))
                pList23->ReadNext(&hunk[1]);
        }
    }
    // Each slot's index touches only that slot's arrays and nodes: build them side by side.
    std::thread helpers[4];
    for (uint8_t f = 0; f < 4; ++f) {
        m_aSlot[f].m_nRowCount = slotUsed[f] ? cursor[f] : 0;
        if (!slotUsed[f])
            continue;
        bool started = false;
        if (f > 0) {
            try {
                helpers[f] = std::thread([this, f, rows = cursor[f]] { BuildRowIndex(f, rows); });
                started = true;
            } catch (const std::system_error&) {
            }
        }
        if (!started)
            BuildRowIndex(f, cursor[f]);
    }
    for (std::thread& t : helpers)
        if (t.joinable())
            t.join();
    return tdxOk;
}
