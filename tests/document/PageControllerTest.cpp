// The controller in a real page: horizontal and vertical synchronisation driven by the
// bars' own scroll events, the encoding menu and its handlers, a refresh from typed paths,
// and difference navigation through the page.
#include "PageFakes.h"
#include "support/FrameFixture.h"

#include "document/tdMDIChildFrame.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/TDScrollBar.h"

#include <wx/combobox.h>
#include <wx/menu.h>

namespace {

using tdxtest::RunEventsUntil;
using tdxtest::RunPendingEvents;

// Every line is the tag and its index, filled up with 'x' or cut to exactly the given width:
// Numbered(2, 4, "a") gives "a0xx" and "a1xx", each with a line end. The width must leave room for
// the tag and the highest index, since the cut takes the last digits and would make different
// lines alike.
std::string Numbered(int count, int width, const char* tag)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string line = std::string(tag) + std::to_string(i);
        line.resize(size_t(width), 'x');
        text += line + "\n";
    }
    return text;
}

class PageController : public tdxtest::FrameTest {
protected:
    // Returns null both when the frame cannot be made and when the page does not get its layout,
    // so a test has to assert on the result before it touches m_page, which is set in the second
    // case too.
    tdMDIChildFrame* MakePage()
    {
        if (!MakeFrame())
            return nullptr;
        m_page = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
        RunPendingEvents();
        return WaitPageLaidOut(m_page) ? m_page : nullptr;
    }
    // Types two paths and compares them as the main window's refresh does.
    bool Compare(const std::string& left, const std::string& right)
    {
        // The refresh takes its paths from the boxes, so both are filled before it is called. An
        // empty string leaves that side without a file.
        m_page->GetPaneHeader(1)->GetPathBox()->SetValue(wxString::FromUTF8(left));
        m_page->GetPaneHeader(2)->GetPathBox()->SetValue(wxString::FromUTF8(right));
        m_page->RefreshAllPanes();
        return Settle();
    }
    bool Settle()
    {
        // Both conditions are needed: the job may be over while the page is still busy with its
        // results. Events run during the wait, because the page learns of the job's end through
        // its own queue.
        return RunEventsUntil([&] { return !m_page->IsJobRunning() && !m_page->IsBusy(); });
    }
    // A scroll event of the bar's own kind, as the toolkit sends it.
    static void Scroll(TDScrollBar* bar, wxEventType type, int position)
    {
        // A hand-made event moves no thumb, so the thumb is set first and the handler finds the
        // bar where a real scroll would have left it.
        bar->SetThumbPosition(position);
        wxScrollEvent event(type, bar->GetId(), position, wxHORIZONTAL);
        event.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(event);
    }
    static void SetRange(TDScrollBar* bar, int max, int page)
    {
        stScrollInfo record;
        record.m_nMax = max;
        record.m_nPage = page;
        bar->SetScrollInfo(record);
    }

    // Message boxes are answered by this member for as long as the fixture lives; a real one would
    // block the test. Its constructor installs it and its destructor takes it out again.
    tdxtest::RecordingModals m_modals;
    tdMDIChildFrame* m_page = nullptr;
};

TEST_F(PageController, HorizontalBarsFollowByTheirRanges)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    ASSERT_TRUE(Compare(m_dir.write("a.txt", Numbered(40, 100, "a")), m_dir.write("b.txt", Numbered(40, 200, "b"))));
    TDScrollBar* bar1 = m_page->m_aPaneBar[0];
    TDScrollBar* bar2 = m_page->m_aPaneBar[1];
    // The partner's position is scaled by the two maxima alone: 30 of 100 becomes 30 * 200 / 100 =
    // 60, and back again 100 of 200 becomes 50. If the page size of 10 were taken off the ranges,
    // 30 would give 63 instead.
    SetRange(bar1, 100, 10);
    SetRange(bar2, 200, 10);
    Scroll(bar1, wxEVT_SCROLL_THUMBTRACK, 30);
    // A drag ends with this second event at the same position, which must not move either bar any
    // further.
    Scroll(bar1, wxEVT_SCROLL_CHANGED, 30);
    EXPECT_EQ(bar1->GetThumbPosition(), 30);
    EXPECT_EQ(bar2->GetThumbPosition(), 60) << "pane 2 is twice as wide";
    Scroll(bar2, wxEVT_SCROLL_THUMBTRACK, 100);
    EXPECT_EQ(bar1->GetThumbPosition(), 50) << "each move reaches the partner once";
    EXPECT_EQ(m_page->GetMainView()->GetActivePane(), 2) << "the moved bar's pane becomes active";

    m_state->m_nHorizontalSync = 0;
    m_state->m_nBottomSync = 0;
    // If bar 2 still followed it would go to 20; it has to keep the 100 of the last drag.
    Scroll(bar1, wxEVT_SCROLL_THUMBTRACK, 10);
    EXPECT_EQ(bar2->GetThumbPosition(), 100) << "without synchronisation nothing follows";

    // A page click in the trough moves one page.
    Scroll(bar1, wxEVT_SCROLL_PAGEDOWN, 10);
    // The handler adds the page size itself: the event carries 10, the page is 10, so the thumb
    // ends at 20. The page up below takes the same 10 off again.
    EXPECT_EQ(bar1->GetThumbPosition(), 20);
    Scroll(bar1, wxEVT_SCROLL_PAGEUP, 20);
    EXPECT_EQ(bar1->GetThumbPosition(), 10);
}

TEST_F(PageController, VerticalSyncGivesTheInactivePaneTheTopRow)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    ASSERT_TRUE(Compare(m_dir.write("a.txt", Numbered(400, 10, "a")), m_dir.write("b.txt", Numbered(400, 10, "b"))));
    CTextModes* view = m_page->GetMainView();
    CListCtrlText3Ex* pane1 = view->m_pFilePane[0];
    CListCtrlText3Ex* pane2 = view->m_pFilePane[1];
    // Pane 1 has to be the active one before the call, because SyncScroll() reads the top row from
    // the active pane and gives it to the other. With 400 lines on each side, row 120 exists in
    // both panes.
    view->SetActivePane(1, false, true, true);
    pane1->SetScrollPosition(wxVERTICAL, 0, 120);
    view->SyncScroll(0);
    EXPECT_EQ(pane1->GetTopIndex(), 120);
    EXPECT_EQ(pane2->GetTopIndex(), 120);
    EXPECT_EQ(pane2->m_nSyncWord, 1) << "the word is set again after the move";
}

TEST_F(PageController, EncodingMenuAndHandlers)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    const std::string left = m_dir.write("a.txt", "one\ntwo\n");
    const std::string right = m_dir.write("b.txt", "one\nthree\n");
    ASSERT_TRUE(Compare(left, right));
    tdSessionDetails& session = *m_page->GetSessionRecord();
    CTextModes* view = m_page->GetMainView();

    // The first argument is the lock, where -1 means none and any value from 0 up ticks the lock
    // item. The second is the current code, whose item is ticked in both rounds.
    for (int lock : {-1, 2}) {
        std::unique_ptr<wxMenu> menu = tdMDIChildFrame::MakeEncodingMenu(lock, 2);
        std::vector<wxString> items;
        for (wxMenuItem* item : menu->GetMenuItems())
            items.push_back(item->GetItemLabelText());
        // The whole list is compared, so a changed order or an additional entry fails as well. The
        // order matters because an item's id is ID_ENCODING_FIRST plus its code.
        EXPECT_EQ(items, (std::vector<wxString>{"Ansi", "Unicode", "UTF-8", "Mac", "Unicode Mac", "UTF-8 Mac", "OEM",
                                                "EBCDIC", "LOCK ENCODING"}));
        EXPECT_EQ(menu->FindItem(ID_ENCODING_FIRST + 7)->GetItemLabelText(), "EBCDIC");
        EXPECT_EQ(menu->IsChecked(ID_LOCK_ENCODING), lock >= 0);
        for (int code = 0; code < 8; ++code)
            EXPECT_EQ(menu->IsChecked(ID_ENCODING_FIRST + code), code == 2) << code;
    }
    // A menu command does not say which pane it is meant for, so the view has to be told before
    // any choice is sent. Pane 1 is index 0 in the session's arrays.
    view->SetEncodingMenuPane(1);

    auto choose = [&](int id) {
        // The event is handled before ProcessWindowEvent() returns, so the session can be checked
        // at once; only a reload that it starts needs Settle().
        wxCommandEvent event(wxEVT_MENU, id);
        m_page->ProcessWindowEvent(event);
    };
    const int before = session.m_aPaneEncoding[0];
    // Code 3 is "Mac". The refusal has to come before anything is stored or started: one message,
    // the old code kept and no job.
    choose(ID_ENCODING_FIRST + 3);
    ASSERT_EQ(m_modals.messages.size(), 1u);
    EXPECT_EQ(m_modals.messages[0].text, "Macintosh code page is not installed or not available");
    EXPECT_EQ(session.m_aPaneEncoding[0], before);
    EXPECT_FALSE(m_page->IsJobRunning());

    choose(ID_ENCODING_FIRST + 1); // "Unicode" reloads and compares
    EXPECT_EQ(session.m_aPaneEncoding[0], 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view->GetFile(1)->GetFormat(), 1u);
    EXPECT_TRUE(m_page->IsCompareEnded());

    choose(ID_LOCK_ENCODING);
    // Unlocked is -1 and not 0, as the end of this test shows, so a test for a lock must compare
    // with 0 or more.
    EXPECT_EQ(session.m_aEncodingLock[0], 1);
    choose(ID_ENCODING_FIRST + 2);
    EXPECT_EQ(session.m_aPaneEncoding[0], 1) << "a locked pane ignores choices";
    EXPECT_FALSE(m_page->IsJobRunning());
    // A file with a byte-order mark keeps the locked code.
    const std::string bom = m_dir.write("bom.txt", "\xEF\xBB\xBFone\n");
    // The three leading bytes mark the file as UTF-8, yet the lock wins over them and the format
    // stays 1.
    ASSERT_TRUE(view->OpenPathInPane(1, m_page, wxString::FromUTF8(bom).wc_str()));
    ASSERT_TRUE(Settle()) << "the opened file is compared at once";
    EXPECT_EQ(view->GetFile(1)->GetFormat(), 1u);
    choose(ID_LOCK_ENCODING);
    EXPECT_EQ(session.m_aEncodingLock[0], -1);
}

TEST_F(PageController, StatusTextForOneSidedPairs)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    const std::string file = m_dir.write("a.txt", "one\ntwo\n");
    ASSERT_TRUE(Compare(file, ""));
    EXPECT_EQ(m_page->GetStatusLine(), "") << "only file 1";
    m_page->GetPaneHeader(1)->GetPathBox()->SetValue("");
    // File 1 is taken out of the box, the presence word and the session path alike, so that the
    // second compare really has file 2 only.
    m_page->GetSessionRecord()->m_aFilePresent[0] = 0;
    m_page->SetSessionPaths("", wxString::FromUTF8(file), "");
    ASSERT_TRUE(Compare("", file));
    EXPECT_TRUE(m_page->GetStatusLine().StartsWith("Pair [ 1 - 2 ] - ")) << m_page->GetStatusLine();
    EXPECT_TRUE(m_page->GetStatusLine().Contains("N/A : ")) << m_page->GetStatusLine();
}

TEST_F(PageController, DifferenceNavigationThroughThePage)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    std::string a, b;
    for (int i = 1; i <= 60; ++i) {
        a += "line " + std::to_string(i) + "\n";
        b += (i == 10 || i == 50 ? "other " : "line ") + std::to_string(i) + "\n";
    }
    ASSERT_TRUE(Compare(m_dir.write("a.txt", a), m_dir.write("b.txt", b)));
    CTextModes* view = m_page->GetMainView();
    wxString text = "50";
    m_page->GoToLineText(text);
    EXPECT_EQ(view->GetPaneState(1), 50);
    EXPECT_EQ(m_page->m_nNextDiffAvail.load(), 0) << "in the second of two differences";
    EXPECT_EQ(m_page->m_nPrevDiffAvail.load(), 1);
    text = "1";
    m_page->GoToLineText(text);
    m_page->GoToNextDifference();
    RunPendingEvents();
    EXPECT_EQ(view->GetPaneState(1), 10) << "the first difference";
    m_page->GoToPreviousDifference();
    // Stops the test when nothing was told, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_modals.messages.empty());
    EXPECT_EQ(m_modals.messages.back().text, "No previous difference");
    EXPECT_EQ(m_page->m_nPrevDiffAvail.load(), 0);
}

} // namespace
