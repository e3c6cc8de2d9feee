// What the user does to the panes, as wx events sent to the real windows of a stand-in
// page over two compared files of 200 lines.
#include "StandInFixture.h"

#include "options/tdxOptions.h"
#include "panes/CRelPane.h"
#include "panes/TDScrollBar.h"
#include "panes/tdxPaneColours.h"
#include "panes/tdxPaneTrace.h"

#include <wx/settings.h>

#include <string>
#include <vector>

namespace {

using tdxtest::PaintedImage;
using tdxtest::StandInTest;

std::string Lines(int count, int changeEvery, const char* tag)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += i % changeEvery == 0 ? std::string(tag) + " " + std::to_string(i) : "line " + std::to_string(i);
        if (i == 7)
            text += std::string(300, 'x');
        text += "\n";
    }
    return text;
}

class PaneInput : public StandInTest {
protected:
    void OpenPair() { Open(Lines(200, 25, "left"), Lines(200, 25, "right")); }

    static void Wheel(CListCtrlText3Ex* pane, int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        event.SetEventObject(pane);
        event.SetId(pane->GetId());
        pane->GetEventHandler()->ProcessEvent(event);
    }
    static void Click(wxWindow* window, int x, int y, bool shift = false, wxEventType type = wxEVT_LEFT_DOWN,
                      bool ctrl = false)
    {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.SetShiftDown(shift);
        event.SetControlDown(ctrl);
        event.SetEventObject(window);
        event.SetId(window->GetId());
        window->GetEventHandler()->ProcessEvent(event);
    }
    static void Key(wxWindow* window, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        event.SetId(window->GetId());
        window->GetEventHandler()->ProcessEvent(event);
    }
    static void Menu(wxWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    static std::string Entries(CListCtrlText3Ex* pane)
    {
        std::string text;
        for (auto* p = pane->GetSelection().Entries().m_pHead; p; p = p->m_pNext)
            text += std::to_string(p->m_data.m_nRow) + ":" + std::to_string(p->m_data.m_nState) +
                    (p->m_data.m_bAnchor ? "a" : "") + " ";
        return text;
    }
};

TEST_F(PaneInput, WheelMovesThePartnerOnlyWithSync)
{
    TDX_NEED_DISPLAY();
    OpenPair();
    CListCtrlText3Ex* left = m_page->FilePane(1);
    CListCtrlText3Ex* right = m_page->FilePane(2);
    std::vector<wxString> trace;
    tdxpanes::SetPaneTrace([&](const wxString& line) { trace.push_back(line); });
    Wheel(left, -120);
    EXPECT_EQ(3, left->GetTopIndex());
    EXPECT_EQ(3, right->GetTopIndex());
    EXPECT_EQ((std::vector<wxString>{"top 11023 3", "top 11024 3"}), trace);
    tdxpanes::SetPaneTrace({});
    // Half notches add up to one.
    Wheel(left, -60);
    EXPECT_EQ(3, left->GetTopIndex());
    Wheel(left, -60);
    EXPECT_EQ(6, left->GetTopIndex());
    Wheel(left, 120);
    EXPECT_EQ(3, left->GetTopIndex());
    m_page->AppState().m_nSync = 0;
    Wheel(left, -240);
    EXPECT_EQ(9, left->GetTopIndex());
    EXPECT_EQ(3, right->GetTopIndex());
    // The wheel over a pane whose file is not loaded does nothing.
    m_page->GetPaneSession()->m_aFilePresent[1] = 0;
    Wheel(right, -120);
    EXPECT_EQ(3, right->GetTopIndex());
}

TEST_F(PaneInput, ThumbBeyondTheLastPage)
{
    TDX_NEED_DISPLAY();
    OpenPair();
    CListCtrlText3Ex* left = m_page->FilePane(1);
    stScrollInfo record;
    left->GetScrollInfo(wxVERTICAL, record);
    const int32_t lastStart = record.m_nMax + 1 - record.m_nPage;
    const auto thumb = [&](int32_t pos) {
        wxScrollWinEvent event(wxEVT_SCROLLWIN_THUMBTRACK, pos, wxVERTICAL);
        event.SetEventObject(left);
        left->GetEventHandler()->ProcessEvent(event);
    };
    thumb(10);
    EXPECT_EQ(10, left->GetTopIndex());
    thumb(lastStart + 3); // ignored
    EXPECT_EQ(10, left->GetTopIndex());
    thumb(lastStart + 2); // handed to the bar, which stops at its end
    EXPECT_EQ(record.m_nMax - record.m_nPage, left->GetTopIndex());
    EXPECT_EQ(left->GetTopIndex(), m_page->FilePane(2)->GetTopIndex());
}

TEST_F(PaneInput, TheMapListFollowsASyncedScroll)
{
    TDX_NEED_DISPLAY();
    Open(Lines(1500, 25, "left"), Lines(1500, 25, "right"));
    CListCtrlText3Ex* left = m_page->FilePane(1);
    CListCtrlText3Ex* map = m_page->MapList();
    const auto thumb = [&](int32_t pos) {
        wxScrollWinEvent event(wxEVT_SCROLLWIN_THUMBTRACK, pos, wxVERTICAL);
        event.SetEventObject(left);
        left->GetEventHandler()->ProcessEvent(event);
    };
    ASSERT_LT(map->GetVisibleRowCount(), 1000);
    thumb(900);
    // Centred on the last visible row of the pane.
    EXPECT_EQ(900 + left->GetVisibleRowCount() - 1 - map->GetVisibleRowCount() / 2, map->GetTopIndex());
    m_page->AppState().m_nSync = 0;
    const int32_t mapTop = map->GetTopIndex();
    thumb(100);
    EXPECT_EQ(mapTop, map->GetTopIndex());
    EXPECT_EQ(900, m_page->FilePane(2)->GetTopIndex());
}

TEST_F(PaneInput, ClicksShiftClicksAndKeys)
{
    TDX_NEED_DISPLAY();
    OpenPair();
    CListCtrlText3Ex* left = m_page->FilePane(1);
    Click(left, 100, RowY(left, 5));
    Click(left, 100, RowY(left, 9), true);
    EXPECT_EQ("5:2 5:2a 6:2 7:2 8:2 9:3 ", Entries(left));
    EXPECT_EQ(10, m_page->Controller().m_aCurrentLine[0]);
    EXPECT_EQ(1, m_page->Controller().GetActivePane());
    // Down moves the focus row; the partner's current line follows.
    Key(left, WXK_DOWN);
    EXPECT_EQ("10:3a ", Entries(left));
    EXPECT_EQ(11, m_page->Controller().m_aCurrentLine[1]);
    // Down on the last row stays on it; out of view, the pane brings it to its bottom edge.
    const int32_t last = left->GetRowCount() - 1;
    left->ClearSelection();
    left->SetItemState(last, 3, 3, false);
    Key(left, WXK_DOWN);
    EXPECT_EQ(std::to_string(last) + ":3a ", Entries(left));
    EXPECT_EQ(last - left->GetVisibleRowCount() + 1, left->GetTopIndex());
    // Right and Home scroll the pair sideways through bar 1.
    TDScrollBar* bar = m_page->m_aPaneBar[0];
    Key(left, WXK_RIGHT);
    EXPECT_EQ(1, bar->GetThumbPosition());
    Key(left, WXK_END);
    EXPECT_GT(bar->GetThumbPosition(), 1);
    Key(left, WXK_HOME);
    EXPECT_EQ(0, bar->GetThumbPosition());
}

// A pane stops typed characters only: function keys and Ctrl or Alt chords go on to the
// window's menu accelerators and mnemonics.
TEST_F(PaneInput, TypedCharactersStopAtThePaneAndShortcutsPass)
{
    TDX_NEED_DISPLAY();
    OpenPair();
    CListCtrlText3Ex* left = m_page->FilePane(1);
    struct Case {
        int code;
        wchar_t unicode;
        bool ctrl, alt, passes;
    } cases[] = {
        {'a', L'a', false, false, false}, {'Z', L'Z', false, false, false}, {WXK_F3, WXK_NONE, false, false, true},
        {'E', L'e', false, true, true},   {'G', L'g', true, false, true},   {WXK_DOWN, WXK_NONE, false, false, true},
        {WXK_BACK, WXK_BACK, false, false, true},
    };
    for (const Case& c : cases) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = c.code;
        event.m_uniChar = c.unicode;
        event.SetControlDown(c.ctrl);
        event.SetAltDown(c.alt);
        event.SetEventObject(left);
        left->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(c.passes, event.GetSkipped()) << "key " << c.code;
    }
}

TEST_F(PaneInput, MapListClickScrollsThePanes)
{
    TDX_NEED_DISPLAY();
    OpenPair();
    CListCtrlText3Ex* map = m_page->MapList();
    CListCtrlText3Ex* left = m_page->FilePane(1);
    Click(map, 10, RowY(map, 150));
    EXPECT_EQ(150 - left->GetVisibleRowCount() / 2, left->GetTopIndex());
    EXPECT_EQ(left->GetTopIndex(), m_page->FilePane(2)->GetTopIndex());
    EXPECT_EQ(151, m_page->Controller().m_aCurrentLine[0]);
    // A right click never selects a row.
    const std::string before = Entries(map);
    m_page->GetPaneSession()->m_nScaledMap = 1; // the map list's own click is then off
    Click(map, 10, RowY(map, 20));
    EXPECT_EQ(before, Entries(map));
}

TEST_F(PaneInput, SwitchingMapsAndTheScaledMap)
{
    TDX_NEED_DISPLAY();
    OpenPair();
    CListCtrlText3Ex* list = m_page->MapList();
    CScaleDiffMap* scaled = m_page->ScaledMap();
    ASSERT_TRUE(list->IsShown());
    ASSERT_FALSE(scaled->IsShown());
    Menu(list, CListCtrlText3Ex::kContextScaledMap);
    EXPECT_EQ(1, m_page->GetPaneSession()->m_nScaledMap);
    EXPECT_FALSE(tdxOptions::Get()->m_bScaledMapOrScrollableMap);
    EXPECT_TRUE(scaled->IsShown());
    EXPECT_FALSE(list->IsShown());
    Settle();

    // Bands: 201 rows in more pixel rows than that, so one row per band, then the
    // workspace colour; the marker outlines the rows of the left pane.
    CListCtrlText3Ex* left = m_page->FilePane(1);
    const int h = scaled->BandHeight();
    ASSERT_GT(h, left->GetRowCount());
    const PaintedImage image = tdxtest::PaintMap(scaled);
    const tdxColourTable& colours = tdxpanes::CurrentColours();
    EXPECT_EQ(colours[3], image.At(12, 24)); // row 25 differs
    EXPECT_EQ(colours[2], image.At(12, 30));
    EXPECT_EQ(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE), image.At(12, h - 2));
    EXPECT_EQ(wxColour(255, 0, 0), image.At(5, 0));
    EXPECT_EQ(wxColour(255, 0, 0), image.At(5, left->GetVisibleRowCount() - 1));

    // A click goes to the band's first row; the marker follows the pane.
    Click(scaled, 5, 120);
    EXPECT_EQ(120 - left->GetVisibleRowCount() / 2, left->GetTopIndex());
    int top = 0, bottom = 0;
    ASSERT_TRUE(scaled->WantedMarker(top, bottom));
    EXPECT_EQ(left->GetTopIndex(), top);
    EXPECT_EQ(top, scaled->GetMarkerTop());

    // With only differing rows shown the scaled map paints nothing.
    m_page->m_nViewFilter = VIEW_DIFFERENT;
    EXPECT_EQ(wxColour(1, 2, 3), tdxtest::PaintMap(scaled).At(12, 5));
    m_page->m_nViewFilter = VIEW_ALL;

    Menu(scaled, CScaleDiffMap::kContextScrollableMap);
    EXPECT_EQ(0, m_page->GetPaneSession()->m_nScaledMap);
    EXPECT_TRUE(tdxOptions::Get()->m_bScaledMapOrScrollableMap);
    EXPECT_TRUE(list->IsShown());
    EXPECT_FALSE(scaled->IsShown());
}

TEST_F(PaneInput, DoubleClickAsksThePageForTheEditor)
{
    TDX_NEED_DISPLAY();
    OpenPair();
    CListCtrlText3Ex* right = m_page->FilePane(2);
    Click(right, 100, RowY(right, 3), false, wxEVT_LEFT_DCLICK);
    EXPECT_EQ(1, m_page->m_nEditorCalls);
    EXPECT_EQ(2, m_page->Controller().GetActivePane());
    m_page->GetPaneSession()->m_nDblClickWord = 1;
    Click(right, 100, RowY(right, 3), false, wxEVT_LEFT_DCLICK);
    EXPECT_EQ(1, m_page->m_nEditorCalls);
    Click(right, 100, RowY(right, 3), false, wxEVT_LEFT_DCLICK, true);
    EXPECT_EQ(2, m_page->m_nEditorCalls);
    // A pane whose file is not loaded asks for a file instead.
    m_page->GetPaneSession()->m_aFilePresent[1] = 0;
    Click(right, 100, RowY(right, 3), false, wxEVT_LEFT_DCLICK, true);
    EXPECT_EQ(2, m_page->m_nEditorCalls);
    ASSERT_FALSE(m_page->Controller().m_calls.empty());
    EXPECT_EQ("reopen 2", m_page->Controller().m_calls.back());
}

TEST_F(PaneInput, HorizontalBars)
{
    TDX_NEED_DISPLAY();
    OpenPair();
    // A bar without an owner adopts the main window's active page on its first event.
    auto* bar = new TDScrollBar;
    bar->CreateBar(m_page->FilePane(1), wxID_ANY);
    EXPECT_TRUE(bar->IsCreated());
    EXPECT_EQ(nullptr, bar->GetOwnerPage());
    wxScrollEvent event(wxEVT_SCROLL_LINEDOWN, bar->GetId(), 0, wxHORIZONTAL);
    event.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(static_cast<ItdxComparePage*>(m_page), bar->GetOwnerPage());
    bar->Destroy();
    // Refused, the thumb stays.
    TDScrollBar* bar1 = m_page->m_aPaneBar[0];
    EXPECT_FALSE(bar1->SetThumbPosition(5, 1));
    EXPECT_EQ(0, bar1->GetThumbPosition());
    EXPECT_TRUE(bar1->SetThumbPosition(5, 0));
    EXPECT_EQ(5, bar1->GetThumbPosition());
    // Bar 3 is never created; bars 1, 2 and 4 live in their panes.
    EXPECT_FALSE(m_page->m_aPaneBar[2]->IsCreated());
    EXPECT_EQ(m_page->LineDetail(2), m_page->m_aPaneBar[3]->GetParent());
    // Word wrap hides the file panes' bars at the next size; bar 4 stays.
    m_page->GetPaneSession()->m_nWordWrap = 1;
    m_page->Layout();
    EXPECT_FALSE(bar1->IsShown());
    EXPECT_TRUE(m_page->m_aPaneBar[3]->IsShown());
}

TEST_F(PaneInput, Strip)
{
    TDX_NEED_DISPLAY();
    OpenPair();
    CRelPane* strip = m_page->Strip();
    EXPECT_FALSE(strip->PaintsItself());
    m_page->GetPaneSession()->m_nRelationLines = 1;
    EXPECT_TRUE(strip->PaintsItself());
    strip->SetWidth(7);
    strip->SetWidth(0);
    strip->SetWidth(-3);
    EXPECT_EQ(7, strip->GetWidth());
}

} // namespace
