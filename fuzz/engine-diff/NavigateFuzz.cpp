// Next and Previous Difference over a compare of two files from the input, under each view
// filter. Rules: stepping forward from a fresh compare visits every real hunk once, in
// order, then reports the end with the next-available flag cleared and stays on the last
// one; stepping back visits them in reverse and reports the start; the start rows name the
// hunks' first lines; every row handed to a pane lies inside what the pane shows.
#include "engine-diff/DiffFuzz.h"

#include "engine/navigation/CNavigation.h"
#include "engine/tdxMessages.h"
#include "engine/tdxNavFacadeModel.h"

namespace {

struct Pane : ItdxNavPane {
    int32_t limit = 0; // display rows of the pane
    void Row(int32_t row) const
    {
        if (std::getenv("FUZZ_TRACE"))
            std::fprintf(stderr, "row %d of %d\n", row, limit);
        FUZZ_CHECK(row >= -1 && row < std::max(limit, 1));
    }
    void CenterLine(int32_t row) override { Row(row); }
    void EnsureLineVisible(int32_t row, bool) override { Row(row); }
    void RedrawItems(int32_t, int32_t) override {}
    void Invalidate(bool) override {}
    int32_t GetTopIndex() override { return 0; }
    int32_t GetVisibleRowCount() override { return 0; }
    intptr_t GetFirstSelectedItemPosition() override { return 0; }
    int32_t GetNextSelectedItem(intptr_t& pos) override
    {
        pos = 0;
        return -1;
    }
};

struct Controller : ItdxNavController {
    tdxNavFacadeModel model{nullptr};
    int filter = 0;
    ItdxNavModel* GetNavModel() override { return &model; }
    bool HasSecondFilePane() override { return true; }
    ItdxNavPane* GetLineDetailPane(int) override { return nullptr; }
    ItdxNavPane* GetMapList(int) override { return nullptr; }
    int32_t GetPaneState(int) override { return 0; }
    void SetCurrentLine(int, int32_t) override {}
    void UpdateMapMarker(int, bool) override {}
    int GetViewFilter() override { return filter; }
    bool ShowActiveLineWindow() override { return false; }
    bool IsVerticalScrollSynchronised() override { return false; }
};

struct Messages : ItdxMessages {
    std::vector<std::string> texts;
    void ShowMessage(const wxString& text, const wxString&, long) override
    {
        texts.push_back(std::string(text.utf8_str()));
    }
};

// The start rows of a hunk must show its first lines (or the filler row after the line
// before a gap).
// A step back drops (-1) a side whose start row did not move.
void CheckStart(CMainTextWrapper& fa, const stDiffHunk& h, int32_t a, int32_t b, bool back = false)
{
    const int32_t rows = fa.GetRowCount(0);
    if (std::getenv("FUZZ_TRACE"))
        std::fprintf(stderr, "hunk %c %d-%d %d-%d starts %d %d of %d rows\n", h.m_nKind, h.m_nFirst1, h.m_nLast1,
                     h.m_nFirst2, h.m_nLast2, a, b, rows);
    FUZZ_CHECK((a >= 1 && a <= rows + 1) || (back && a == -1));
    FUZZ_CHECK((b >= 1 && b <= rows + 1) || (back && b == -1));
    if ((h.m_nKind == 'c' || h.m_nKind == 'd') && a != -1)
        FUZZ_CHECK(fa.GetLineOfRow(0, a) == h.m_nFirst1);
    if ((h.m_nKind == 'c' || h.m_nKind == 'a') && b != -1)
        FUZZ_CHECK(fa.GetLineOfRow(1, b) == h.m_nFirst2);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzdiff::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t bits = 0;
    std::string one, two;
    if (!fuzzdiff::ChoiceAndPair(data, size, bits, one, two))
        return 0;
    fuzzdiff::Start();

    fuzzdiff::Compare cmp;
    stIgnoreOptions& ig = cmp.owner.m_session.m_ignore;
    ig.m_nBlankLines = bits & 1;
    ig.m_nWhiteSpace = (bits >> 1) & 1;
    if (bits & 4)
        ig.m_strStartsWith = "#";
    if (!cmp.Load(one, two) || !cmp.CompareAndView())
        return 0;
    CMainTextWrapper& fa = *cmp.facade;
    tdxResult& list = *cmp.list;
    std::vector<const stDiffHunk*> real;
    for (stDiffHunk* h = list.GetFirstRecord(false); h; h = h->m_pNext)
        if (!IsIgnoredHunkKind(h->m_nKind))
            real.push_back(h);

    for (int filter = 0; filter < 3; ++filter) {
        Controller ctl;
        ctl.model.SetFacade(&fa);
        ctl.filter = filter;
        if (std::getenv("FUZZ_TRACE"))
            std::fprintf(stderr, "filter %d\n", filter);
        Pane panes[2];
        for (uint8_t f = 0; f < 2; ++f)
            panes[f].limit = filter == 0 ? fa.GetRowCount(f)
                             : filter == 1 ? fa.GetDiffRowCount(f)
                                           : fa.GetRowCount(f) - fa.GetDiffRowCount(f);
        Messages msgs;
        CNavigation nav(&cmp.owner);
        nav.SetController(&ctl);
        nav.SetMessages(&msgs);
        nav.SetPaneObjects(&panes[0], &panes[1], nullptr);
        nav.SetPairResults(&list, nullptr);
        cmp.owner.m_nNextDiffAvail = 1;
        cmp.owner.m_nPrevDiffAvail = 1;

        nav.GoToPreviousDifference(); // fresh: nothing before the first search
        FUZZ_CHECK(msgs.texts.size() == 1 && msgs.texts[0] == "No previous difference");
        FUZZ_CHECK(nav.GetDiffStartA(1) == -1);
        msgs.texts.clear();

        for (size_t k = 0; k < real.size(); ++k) {
            nav.GoToNextDifference();
            FUZZ_CHECK(msgs.texts.empty());
            FUZZ_CHECK(list.GetCurrent() && list.GetCurrent()->m_nNumber == real[k]->m_nNumber);
            CheckStart(fa, *real[k], nav.GetDiffStartA(1), nav.GetDiffStartB(1));
        }
        const int32_t lastA = nav.GetDiffStartA(1), lastB = nav.GetDiffStartB(1);
        nav.GoToNextDifference();
        FUZZ_CHECK(msgs.texts.size() == 1 && msgs.texts[0] == "No next difference");
        // The flag goes down when the list ends on a real hunk; an ignored last one ends the
        // search without touching it.
        const stDiffHunk* tail = list.GetLastRecord(false);
        if (!tail || !IsIgnoredHunkKind(tail->m_nKind))
            FUZZ_CHECK(nav.GetNextAvailable() == 0 && cmp.owner.m_nNextDiffAvail.load() == 0);
        FUZZ_CHECK(nav.GetDiffStartA(1) == lastA && nav.GetDiffStartB(1) == lastB);
        FUZZ_CHECK(list.GetCount() == 0 || list.GetCurrent() == list.GetLastRecord(false));
        msgs.texts.clear();
        if (real.empty())
            continue;

        // The end leaves the cursor on the list's last hunk; when that one is ignored, the
        // first step back comes to the last real hunk again.
        if (tail && IsIgnoredHunkKind(tail->m_nKind)) {
            nav.GoToPreviousDifference();
            FUZZ_CHECK(msgs.texts.empty());
            FUZZ_CHECK(list.GetCurrent() == real.back());
        }
        for (size_t k = real.size() - 1; k-- > 0;) {
            nav.GoToPreviousDifference();
            if (std::getenv("FUZZ_TRACE"))
                std::fprintf(stderr, "back to %d, want %d\n", list.GetCurrent() ? list.GetCurrent()->m_nNumber : -1,
                             real[k]->m_nNumber);
            FUZZ_CHECK(msgs.texts.empty());
            FUZZ_CHECK(list.GetCurrent() && list.GetCurrent()->m_nNumber == real[k]->m_nNumber);
            CheckStart(fa, *real[k], nav.GetDiffStartA(1), nav.GetDiffStartB(1), true);
        }
        // Stepping back never passes the list's head: an ignored first hunk is shown once.
        const stDiffHunk* head = list.GetFirstRecord(false);
        if (IsIgnoredHunkKind(head->m_nKind)) {
            nav.GoToPreviousDifference();
            FUZZ_CHECK(msgs.texts.empty());
            FUZZ_CHECK(list.GetCurrent() == head);
        }
        const int32_t firstA = nav.GetDiffStartA(1);
        nav.GoToPreviousDifference();
        FUZZ_CHECK(msgs.texts.size() == 1 && msgs.texts[0] == "No previous difference");
        FUZZ_CHECK(nav.GetPrevAvailable() == 0 && cmp.owner.m_nPrevDiffAvail.load() == 0);
        FUZZ_CHECK(nav.GetDiffStartA(1) == firstA);
        FUZZ_CHECK(list.GetCurrent() == list.GetFirstRecord(false));
    }
    return 0;
}
