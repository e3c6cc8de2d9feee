#include "ColumnFakes.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CScaleDiffMap.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxListBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "standin/tdxStandInPage.h"
#include "support/GuiTest.h"
#include "support/PrivateOptions.h"
#include "support/TempDir.h"

#include <wx/toolbar.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct StandInFixture : ::testing::Test {
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        page = new tdxStandInPage(wxSize(1000, 700));
        messages = std::make_unique<tdxtest::MessageRecorder>();
    }
    void TearDown() override
    {
        // Ended in the reverse order of SetUp. If SetUp stopped before making the page, both
        // pointers are still null and neither line does anything.
        messages.reset();
        delete page;
    }
    bool Called(const std::string& call) const
    {
        // The whole text must match, for example "close 1", but it may stand anywhere in the list,
        // so neither order nor repeats are checked.
        const auto& calls = page->Controller().m_calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    tdxtest::PrivateOptions options; // the page's, ended after it
    tdxStandInPage* page = nullptr;
    std::unique_ptr<tdxtest::MessageRecorder> messages;
    tdxtest::TempDir dir;
};

} // namespace

TEST_F(StandInFixture, ColumnsAreBuiltFromColumnPanels)
{
    for (int pane = 1; pane <= 2; ++pane) {
        tdxTextCompareFrm* panel = page->FilePanel(pane);
        ASSERT_TRUE(panel && panel->GetPathBox()) << pane;
        EXPECT_EQ(page->FilePane(pane)->GetParent(), panel);
        EXPECT_EQ(page->FilePane(pane)->GetId(), 11022 + pane);
        wxToolBar* bar = panel->GetToolBar();
        EXPECT_EQ(bar->GetToolShortHelp(10008), wxS("Open"));
        EXPECT_EQ(bar->GetToolShortHelp(10009), wxS("Close"));
        EXPECT_EQ(bar->GetToolShortHelp(10010), wxS("Open from FTP"));
        // The encoding tool has an id of its own in each panel, 34193 and 34194, while the three
        // tools above share theirs.
        EXPECT_EQ(bar->GetToolShortHelp(34192 + pane), wxS("ANSI"));
    }
    tdxStandInController& c = page->Controller();
    // Each entry holds a window, then its own id and the id of the panel it must sit in.
    const std::pair<wxWindow*, std::pair<int, int>> maps[] = {
        {c.m_pMapList[0], {11028, 11111}},
        {c.m_pScaledMap[0], {10029, 11121}},
        {c.m_pMapList[1], {11029, 11131}},
        {c.m_pScaledMap[1], {10030, 11141}},
    };
    for (const auto& [window, ids] : maps) {
        ASSERT_TRUE(window) << ids.first;
        EXPECT_EQ(window->GetId(), ids.first);
        EXPECT_EQ(window->GetParent()->GetId(), ids.second);
    }
    EXPECT_EQ(c.m_pLineDetail[0]->GetId(), 11026);
    EXPECT_EQ(c.m_pLineDetail[1]->GetId(), 11027);

    // A second map panel for a filled slot stays empty.
    auto* again = new tdxTextCompareFrm(page, 1, true, 11112, wxS("AAA"));
    EXPECT_EQ(c.m_pMapList[0]->GetParent()->GetId(), 11111);
    EXPECT_TRUE(again->GetChildren().empty());
    // Pane number 3, outside the 1 and 2 used above, must leave the panel without children too.
    auto* mismatched = new tdxTextCompareFrm(page, 3, true, 11113, wxS("AAA"));
    EXPECT_TRUE(mismatched->GetChildren().empty());
}

TEST_F(StandInFixture, OpeningBothPanesComparesAndCloseEmptiesOne)
{
    const std::string a = dir.write("a.txt", "one\ntwo\n");
    // The bytes C3 A9 are the UTF-8 form of an accented letter, so this file shows as UTF8 below,
    // while the plain ASCII a.txt stays ANSI.
    const std::string b = dir.write("b.txt", "one\n\xC3\xA9t\xC3\xA9\n");
    page->FilePanel(1)->OpenDroppedPath(wxString::FromUTF8(a));
    EXPECT_TRUE(Called("open 1 " + a));
    EXPECT_EQ(page->FilePane(1)->GetItemCount(), 0); // one file: nothing compared yet
    page->FilePanel(2)->OpenDroppedPath(wxString::FromUTF8(b));
    EXPECT_GT(page->FilePane(1)->GetItemCount(), 0);
    EXPECT_EQ(page->FilePanel(2)->GetPath(), wxString::FromUTF8(b));
    EXPECT_EQ(page->PageTitle(), wxS("Text Compare - a.txt - b.txt"));
    // The encoding tool's tooltip follows each pane's encoding.
    EXPECT_EQ(page->FilePanel(1)->GetToolBar()->GetToolShortHelp(34193), wxS("ANSI"));
    EXPECT_EQ(page->FilePanel(2)->GetToolBar()->GetToolShortHelp(34194), wxS("UTF8"));
    EXPECT_TRUE(page->m_bGoEnabled);

    wxCommandEvent close(wxEVT_MENU, 10009);
    // Sent to panel 1 with the id of its Close tool; pane 2 must keep its path.
    page->FilePanel(1)->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(Called("close 1"));
    EXPECT_EQ(page->FilePanel(1)->GetPathBox()->GetValue(), wxString());
    EXPECT_EQ(page->FilePane(1)->GetItemCount(), 0);
    EXPECT_FALSE(page->FilePanel(1)->GetToolBar()->GetToolEnabled(34193));
    EXPECT_EQ(page->FilePanel(2)->GetPath(), wxString::FromUTF8(b));
}

TEST_F(StandInFixture, OutputListShowsOnceItHasLines)
{
    EXPECT_FALSE(page->OutputList()->IsShown());
    page->MainLink().AddOutputMessage(wxS("Pair [ 1 - 2 ] - 1 Block(s) diff"), 0, 0);
    EXPECT_TRUE(page->OutputList()->IsShown());
    // One message makes two entries, so the count is 2 and not 1.
    EXPECT_EQ(page->OutputList()->GetCount(), 2u);
}
