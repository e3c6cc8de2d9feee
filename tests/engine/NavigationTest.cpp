#include "EngineFakes.h"
#include "engine/navigation/CNavigation.h"
#include "engine/tdxMessages.h"
#include "engine/model/tdxResult.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct FakePane : ItdxNavPane {
    std::vector<std::string> log;
    std::vector<int32_t> selected; // ascending
    int32_t top = 0, visible = 0;

    void CenterLine(int32_t row) override { log.push_back("center " + std::to_string(row)); }
    void EnsureLineVisible(int32_t row, bool center) override
    {
        log.push_back("ensure " + std::to_string(row) + (center ? " c" : ""));
    }
    void RedrawItems(int32_t first, int32_t) override { log.push_back("redraw " + std::to_string(first)); }
    void Invalidate(bool) override { log.push_back("paint"); }
    int32_t GetTopIndex() override { return top; }
    int32_t GetVisibleRowCount() override { return visible; }
    intptr_t GetFirstSelectedItemPosition() override { return selected.empty() ? 0 : 1; }
    int32_t GetNextSelectedItem(intptr_t& pos) override
    {
        const int32_t row = selected[size_t(pos - 1)];
        pos = size_t(pos) < selected.size() ? pos + 1 : 0;
        return row;
    }
    std::vector<std::string> Centers() const
    {
        std::vector<std::string> v;
        for (const auto& s : log)
            if (s.rfind("center", 0) == 0)
                v.push_back(s);
        return v;
    }
};

// Aligned rows per slot: {line, state}; line 0 is a filler row.
struct FakeModel : ItdxNavModel {
    std::map<int, std::vector<std::pair<int32_t, uint8_t>>> rows;

    const std::vector<std::pair<int32_t, uint8_t>>& R(uint8_t slot) { return rows[slot]; }
    int32_t GetRowOfLine(uint8_t slot, int32_t line) override
    {
        if (line <= 0)
            return 0;
        const auto& r = R(slot);
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].first == line)
                return int32_t(i + 1);
        return 0;
    }
    int32_t GetRowCount(uint8_t slot) override { return int32_t(R(slot).size()); }
    uint8_t GetRowState(uint8_t slot, int32_t row) override
    {
        const auto& r = R(slot);
        return row >= 1 && row <= int32_t(r.size()) ? r[size_t(row - 1)].second : 0;
    }
    static bool Differs(const std::pair<int32_t, uint8_t>& r) { return r.second >= 1 && r.second <= 4; }
    static bool Matches(const std::pair<int32_t, uint8_t>& r) { return r.second >= 5 || (r.second == 0 && r.first); }
    int32_t Nth(uint8_t slot, int32_t k, bool diff)
    {
        int32_t n = 0, last = 0;
        const auto& r = R(slot);
        for (size_t i = 0; i < r.size(); ++i)
            if (diff ? Differs(r[i]) : Matches(r[i])) {
                last = int32_t(i + 1);
                if (++n == k)
                    return last;
            }
        return k < 0 ? 0 : last;
    }
    int32_t Position(uint8_t slot, int32_t row, bool diff)
    {
        const auto& r = R(slot);
        if (row < 1 || row > int32_t(r.size()) || !(diff ? Differs(r[size_t(row - 1)]) : Matches(r[size_t(row - 1)])))
            return 0;
        int32_t n = 0;
        for (int32_t i = 0; i < row; ++i)
            n += (diff ? Differs(r[size_t(i)]) : Matches(r[size_t(i)])) ? 1 : 0;
        return n;
    }
    int32_t GetDiffRow(uint8_t slot, int32_t k) override { return Nth(slot, k, true); }
    int32_t GetEqualRow(uint8_t slot, int32_t k) override { return Nth(slot, k, false); }
    int32_t GetDiffRowIndex(uint8_t slot, int32_t row) override { return Position(slot, row, true); }
    int32_t GetEqualRowIndex(uint8_t slot, int32_t row) override { return Position(slot, row, false); }
};

struct FakeController : ItdxNavController {
    FakeModel* model = nullptr;
    bool secondPane = true;
    FakePane detail1, detail2, map1, map2;
    bool hasMap = false;
    bool showActive = false, sync = false;
    int filter = 0;
    std::map<int, int32_t> paneState;
    std::vector<std::pair<int, int32_t>> currentLines;
    int markerUpdates = 0;

    ItdxNavModel* GetNavModel() override { return model; }
    bool HasSecondFilePane() override { return secondPane; }
    ItdxNavPane* GetLineDetailPane(int which) override { return which == 1 ? &detail1 : &detail2; }
    ItdxNavPane* GetMapList(int pair) override { return hasMap ? (pair == 1 ? &map1 : &map2) : nullptr; }
    int32_t GetPaneState(int file) override { return paneState[file]; }
    void SetCurrentLine(int pane, int32_t row) override { currentLines.push_back({pane, row}); }
    void UpdateMapMarker(int, bool) override { ++markerUpdates; }
    int GetViewFilter() override { return filter; }
    bool ShowActiveLineWindow() override { return showActive; }
    bool IsVerticalScrollSynchronised() override { return sync; }
};

struct Messages : ItdxMessages {
    std::vector<wxString> texts;
    void ShowMessage(const wxString& text, const wxString& caption, long) override
    {
        texts.push_back(text);
        EXPECT_EQ(caption, "Tandemix Mevo");
    }
};

// A: a b c d e f g    B: a X c d P Q e g
// hunk 1 'c' A2/B2, hunk 2 'a' B5-6 after A4, hunk 3 'd' A6 (B before the gap: 7).
struct Navigation : ::testing::Test {
    tdxtest::FakeApp app;
    tdxtest::FakeOwner owner;
    FakeModel model;
    FakeController ctl;
    FakePane pane1, pane2, pane3;
    Messages msgs;
    tdxResult list {&owner};
    CNavigation nav {&owner};

    void SetUp() override
    {
        owner.m_session.m_nCompareMode = 3;
        model.rows[0] = {{1, 0}, {2, 1}, {3, 0}, {4, 0}, {0, 2}, {0, 2}, {5, 0}, {6, 1}, {7, 0}};
        model.rows[1] = {{1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 0}, {0, 3}, {8, 0}};
        list.AddFields(2, 2, 2, 2, 'c');
        list.AddFields(4, 4, 5, 6, 'a');
        list.AddFields(6, 6, 7, 7, 'd');
        ctl.model = &model;
        nav.SetController(&ctl);
        nav.SetMessages(&msgs);
        nav.SetPaneObjects(&pane1, &pane2, &pane3);
        nav.SetPairResults(&list, nullptr);
        nav.SetNavMode(4);
    }
    std::pair<int32_t, int32_t> Start() const { return {nav.GetDiffStartA(1), nav.GetDiffStartB(1)}; }
    void ClearLogs()
    {
        pane1.log.clear();
        pane2.log.clear();
        pane3.log.clear();
        ctl.currentLines.clear();
        msgs.texts.clear();
    }
    void Click(FakePane& pane, int paneNumber, std::vector<int32_t> rows)
    {
        pane.selected = std::move(rows);
        nav.SetViewMode(paneNumber);
        nav.SetPaneWord(1);
    }
};

using P = std::pair<int32_t, int32_t>;

} // namespace

TEST_F(Navigation, StepsForwardThroughEveryHunkThenReportsTheEnd)
{
    owner.m_nNextDiffAvail = 1;
    nav.GoToNextDifference();
    EXPECT_EQ(Start(), P(2, 2));
    EXPECT_EQ(pane1.Centers(), (std::vector<std::string>{"center 1"}));
    EXPECT_EQ(pane2.Centers(), (std::vector<std::string>{"center 1"}));
    EXPECT_EQ(ctl.currentLines, (std::vector<std::pair<int, int32_t>>{{1, 1}, {2, 1}}));
    EXPECT_EQ(nav.GetCaretLine(), 1);
    EXPECT_EQ(nav.GetFirstSearch(1), 0);

    nav.GoToNextDifference(); // insertion on B: A starts on the first filler row
    EXPECT_EQ(Start(), P(5, 5));
    EXPECT_EQ(nav.GetMarkA(), 4);
    EXPECT_EQ(nav.GetMarkB(), 5);
    nav.GoToNextDifference(); // deletion from A: B starts on its filler row
    EXPECT_EQ(Start(), P(8, 8));
    EXPECT_TRUE(msgs.texts.empty());

    ClearLogs();
    nav.GoToNextDifference();
    EXPECT_EQ(msgs.texts, (std::vector<wxString>{"No next difference"}));
    EXPECT_EQ(Start(), P(8, 8)); // the display stays on the last difference
    EXPECT_TRUE(pane1.log.empty());
    EXPECT_EQ(nav.GetNextAvailable(), 0);
    EXPECT_EQ(owner.m_nNextDiffAvail.load(), 0);
    EXPECT_EQ(list.GetCurrent()->m_nNumber, 3);
}

TEST_F(Navigation, StepsBackwardAndReportsTheStart)
{
    owner.m_nPrevDiffAvail = 1;
    nav.GoToPreviousDifference(); // fresh, nothing selected
    EXPECT_EQ(msgs.texts, (std::vector<wxString>{"No previous difference"}));
    EXPECT_EQ(Start(), P(-1, -1));
    EXPECT_EQ(owner.m_nPrevDiffAvail.load(), 1); // no flag change here

    for (int i = 0; i < 4; ++i)
        nav.GoToNextDifference(); // to the end and past it
    ClearLogs();
    nav.GoToPreviousDifference();
    EXPECT_EQ(Start(), P(5, 5));
    EXPECT_EQ(nav.GetCurrentHunk().m_nNumber, 2);
    nav.GoToPreviousDifference();
    EXPECT_EQ(Start(), P(2, 2));
    EXPECT_TRUE(msgs.texts.empty());
    nav.GoToPreviousDifference();
    EXPECT_EQ(msgs.texts, (std::vector<wxString>{"No previous difference"}));
    EXPECT_EQ(Start(), P(2, 2));
    EXPECT_EQ(owner.m_nPrevDiffAvail.load(), 0);
    EXPECT_EQ(list.GetCurrent()->m_nNumber, 1);
}

TEST_F(Navigation, ClickedPositionChoosesTheBlock)
{
    // A click inside block 2 (row 6 of pane 2): Next shows block 3, Previous block 2.
    Click(pane2, 2, {5});
    nav.GoToNextDifference();
    EXPECT_EQ(Start(), P(8, 8));
    EXPECT_EQ(nav.GetPaneWord(), 0); // cleared once a hunk was reached

    Click(pane2, 2, {5});
    nav.GoToPreviousDifference();
    EXPECT_EQ(Start(), P(5, 5)); // positioned: a side that did not move is kept
    EXPECT_EQ(nav.GetCurrentHunk().m_nNumber, 2);

    // Several rows: Next uses the lowest, Previous the highest.
    Click(pane1, 1, {0, 5});
    nav.GoToNextDifference();
    EXPECT_EQ(nav.GetMarkA(), 2);
    Click(pane1, 1, {0, 5});
    nav.GoToPreviousDifference();
    EXPECT_EQ(nav.GetCurrentHunk().m_nNumber, 2);
}

TEST_F(Navigation, PositionWithoutSelectionUsesTheCurrentLine)
{
    ctl.paneState[1] = 4; // file 1 stands on line 4
    nav.SetViewMode(1);
    nav.SetPaneWord(1);
    nav.GoToNextDifference();
    EXPECT_EQ(nav.GetMarkA(), 6); // the first hunk strictly after line 4
    nav.SetPaneWord(1);
    nav.GoToPreviousDifference();
    EXPECT_EQ(nav.GetCurrentHunk().m_nNumber, 2); // the last one at or before it

    // Past every hunk: the forward search runs out and keeps the flags.
    ctl.paneState[1] = 7;
    owner.m_nNextDiffAvail = 1;
    nav.SetPaneWord(1);
    msgs.texts.clear();
    nav.GoToNextDifference();
    EXPECT_EQ(msgs.texts, (std::vector<wxString>{"No next difference"}));
    EXPECT_EQ(owner.m_nNextDiffAvail.load(), 1);
}

TEST_F(Navigation, StartRowRules)
{
    // Next keeps both sides moving forward together.
    nav.GoToNextDifference(); // cursor on hunk 1
    nav.SetDiffStartA(5, 1);
    nav.SetDiffStartB(2, 1);
    nav.GoToNextDifference(); // hunk 2 gives 5/5: A has not moved, B has
    EXPECT_EQ(Start(), P(8, 5));

    // Previous drops a side whose start row stays the same; nothing is centred for it.
    nav.SetDiffStartA(2, 1);
    nav.SetDiffStartB(9, 1);
    ClearLogs();
    nav.GoToPreviousDifference(); // hunk 1 gives 2/2
    EXPECT_EQ(Start(), P(-1, 2));
    EXPECT_TRUE(pane1.Centers().empty());
    EXPECT_TRUE(pane2.Centers().empty());
    EXPECT_EQ(ctl.currentLines, (std::vector<std::pair<int, int32_t>>{{1, -2}, {2, 1}}));
}

TEST_F(Navigation, IgnoredHunksAndInsertionsAtTheStart)
{
    tdxResult other(&owner);
    other.AddFields(0, 0, 1, 1, 'g');
    other.AddFields(0, 0, 1, 2, 'a'); // insertion before line 1 of A
    model.rows[0] = {{0, 2}, {0, 2}, {1, 0}};
    model.rows[1] = {{1, 1}, {2, 1}, {3, 0}};
    nav.SetPairResults(&other, nullptr);
    nav.GoToNextDifference();
    EXPECT_EQ(Start(), P(1, 1));
    EXPECT_EQ(nav.GetMarkA(), -1);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(other.GetCurrent()->m_nKind, 'a');

    // A line followed by rows of an ignored-lines difference: the start is after the run.
    model.rows[0] = {{1, 0}, {0, 5}, {0, 6}, {2, 1}};
    int flag = 7;
    EXPECT_EQ(nav.FindRowState(0, 1, &flag), 4);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(nav.FindRowState(0, 2, &flag), 4); // the last row

    // A changed line followed by ignored rows starts its own difference, also at the end.
    model.rows[0] = {{1, 0}, {2, 1}, {0, 5}, {3, 0}};
    EXPECT_EQ(nav.FindRowState(0, 2, &flag), 2);
    model.rows[0] = {{1, 0}, {2, 1}, {0, 6}};
    EXPECT_EQ(nav.FindRowState(0, 2, &flag), 2);
    EXPECT_EQ(flag, 0);
}

TEST_F(Navigation, NothingToStepOrNothingAllowed)
{
    tdxResult empty(&owner);
    nav.SetPairResults(&empty, nullptr);
    owner.m_nNextDiffAvail = 1;
    nav.GoToNextDifference();
    EXPECT_EQ(msgs.texts, (std::vector<wxString>{"No next difference"}));
    EXPECT_EQ(owner.m_nNextDiffAvail.load(), 0);

    // Pair 2 is only for the three-way compare; a pane outside the pair, or no model, does nothing.
    nav.SetPairResults(&list, &list);
    msgs.texts.clear();
    nav.SetFilePair(2);
    nav.SetViewMode(2);
    nav.GoToNextDifference();
    nav.SetFilePair(1);
    nav.SetViewMode(3);
    nav.GoToNextDifference();
    nav.SetViewMode(1);
    ctl.model = nullptr;
    nav.GoToNextDifference();
    ctl.model = &model;
    ctl.secondPane = false;
    nav.GoToPreviousDifference();
    EXPECT_TRUE(msgs.texts.empty());
    EXPECT_EQ(Start(), P(-1, -1));
    EXPECT_TRUE(pane1.log.empty());

    // Another compare mode: the cursor moves, nothing is shown.
    ctl.secondPane = true;
    owner.m_session.m_nCompareMode = 5;
    nav.GoToNextDifference();
    EXPECT_EQ(Start(), P(-1, -1));
    EXPECT_TRUE(msgs.texts.empty());
}

TEST_F(Navigation, ViewFiltersDriveThePanesInDisplayRows)
{
    // Only differing rows shown: model rows 2, 5, 6, 8 of A are display rows 0-3.
    ctl.filter = 1;
    nav.GoToNextDifference();
    EXPECT_EQ(Start(), P(2, 2)); // start rows stay model rows
    EXPECT_EQ(pane1.Centers(), (std::vector<std::string>{"center 0"}));
    EXPECT_EQ(ctl.currentLines.front(), (std::pair<int, int32_t>{1, 0}));

    // A click on display row 1 (model row 5) counts as that model row.
    Click(pane1, 1, {1});
    nav.GoToNextDifference();
    EXPECT_EQ(nav.GetMarkA(), 6);

    // Only matching rows shown: a differing start row is not in the pane.
    ctl.filter = 2;
    nav.SetTopLines(1, 1, 3);
    nav.SetDiffStartA(-1, 1);
    nav.SetDiffStartB(-1, 1);
    ClearLogs();
    nav.GoToNextDifference();
    EXPECT_EQ(Start(), P(2, 2));
    EXPECT_EQ(pane1.Centers(), (std::vector<std::string>{"center -1"}));
    // Unfiltered, the same step centres on the model row itself.
    ctl.filter = 0;
    nav.SetTopLines(1, 1, 1);
    nav.SetDiffStartA(-1, 1);
    ClearLogs();
    nav.GoToNextDifference();
    EXPECT_EQ(pane1.Centers(), (std::vector<std::string>{"center 1"}));
}

TEST_F(Navigation, MapLineDetailAndThirdPaneFollow)
{
    ctl.hasMap = true;
    ctl.showActive = true;
    ctl.sync = true;
    pane1.top = 3;
    pane1.visible = 10;
    nav.GoToNextDifference();
    EXPECT_EQ(ctl.map1.log, (std::vector<std::string>{"ensure 3", "center 12"}));
    EXPECT_EQ(ctl.detail1.log, (std::vector<std::string>{"paint"}));
    EXPECT_EQ(ctl.detail2.log, (std::vector<std::string>{"paint"}));
    EXPECT_EQ(pane3.log, (std::vector<std::string>{"center 1", "redraw 0"}));
}

TEST_F(Navigation, AccessorsKeepWhatTheControllerSaves)
{
    nav.SetCaret(1, 2);
    nav.SetAnchor(3, 4);
    nav.SetSelection(5, 6, 7, 8);
    nav.SetOldSelection(9, 10, 11, 12);
    int32_t a, b, c, d;
    nav.GetSelection(&a, &b, &c, &d);
    EXPECT_EQ((std::vector<int32_t>{a, b, c, d}), (std::vector<int32_t>{5, 6, 7, 8}));
    nav.GetOldSelection(&a, &b, &c, &d);
    EXPECT_EQ(d, 12);
    nav.GetAnchor(&a, &b);
    EXPECT_EQ(b, 4);
    nav.ResetViewState();
    nav.GetCaret(&a, &b);
    EXPECT_EQ(a + b, 0);

    nav.SetDiffStartA(4, 7);
    EXPECT_EQ(nav.GetDiffStartA(7), -1);
    nav.SetDiffStartB(6, 3);
    EXPECT_EQ(nav.GetDiffStartB(3), 6);
    EXPECT_EQ(nav.GetPairResult(2), &list);
    EXPECT_EQ(nav.GetPairResult(1), nullptr);
    nav.SetFilePair(3);
    nav.SetPaneWord(1);
    EXPECT_EQ(nav.GetPaneWord(), 0);
    nav.SetTopLines(0, 0, 2);
    EXPECT_EQ(nav.GetFirstSearch(1), 1);
    EXPECT_EQ(nav.GetFirstSearch(2), 0);
}

TEST_F(Navigation, BlocksOfTheBinaryModes)
{
    tdxResult blocks(&owner);
    blocks.AddFields(1, 3, 1, 3, 'c');
    blocks.AddFields(0, 0, 4, 6, 'a');
    blocks.AddFields(0, 0, 0, 0, 0); // terminator
    nav.SetBlockList(&blocks);
    nav.GoToNextBlock(); // text mode: nothing
    EXPECT_EQ(nav.GetDiffStartA(1), -1);

    owner.m_session.m_nCompareMode = 5;
    nav.GoToNextBlock();
    EXPECT_EQ(Start(), P(0, 0));
    EXPECT_EQ(nav.GetDiffEndA(1), 2);
    EXPECT_EQ(owner.m_nPrevDiffAvail.load(), 0);
    EXPECT_EQ(owner.m_nNextDiffAvail.load(), 1);
    nav.GoToNextBlock();
    EXPECT_EQ(Start(), P(-1, 3));
    EXPECT_EQ(nav.GetDiffEndB(1), 5);
    EXPECT_EQ(owner.m_nPrevDiffAvail.load(), 1);
    EXPECT_EQ(owner.m_nNextDiffAvail.load(), 0); // only the terminator follows

    // Restart: from the first block again, keeping unchanged sides.
    nav.SetRestartFlag(1);
    nav.GoToNextBlock();
    EXPECT_EQ(Start(), P(0, 0));
    EXPECT_EQ(nav.GetRestartFlag(), 0);
    nav.GoToNextBlock();
    nav.GoToNextBlock();
    nav.GoToNextBlock();
    EXPECT_EQ(msgs.texts, (std::vector<wxString>{"No next difference"}));
}
