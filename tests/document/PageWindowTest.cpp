// The compare page in the test frame, with the real panes: construction defaults, the two
// layouts and their switches, the event table, closing, the title and the controller's
// panes, and a compare of real files through the page's own event queue.
#include "TextLines.h"
#include "PageFakes.h"
#include "support/FrameFixture.h"

#include "document/tdMDIChildFrame.h"
#include "engine/CMainTextWrapper.h"
#include "engine/model/tdxResult.h"
#include "engine/model/tdxZeroLine.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CRelPane.h"
#include "panes/TDScrollBar.h"

#include <wx/bmpbuttn.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/combobox.h>
#include <wx/toolbar.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using tdxtest::RunEventsUntil;
using tdxtest::RunPendingEvents;

// Puts real pages into the notebook of the test frame. MakePage() hands out a page that is
// selected and laid out, Shot() can save a picture of it, and Proportion() reads the sizers that
// the layout switches rebuild. Message boxes go to m_modals, so a test can also state that nothing
// was told.
class PageWindow : public tdxtest::FrameTest {
protected:
    // A page in the test frame; false without a display.
    tdMDIChildFrame* MakePage()
    {
        if (!MakeFrame())
            return nullptr;
        auto* page = new tdMDIChildFrame(m_frame, 77, "Text Compare", 3);
        // Selected by hand, so that a page made while another one is open is still the visible
        // one.
        m_frame->GetNotebook()->SetSelection(m_frame->GetNotebook()->GetPageIndex(page));
        RunPendingEvents();
        return WaitPageLaidOut(page) ? page : nullptr;
    }
    // Saves what the frame shows, when TDX_PAGE_SHOT names a folder.
    void Shot(const char* name)
    {
        // Without the variable the method returns here, so a normal run does not pay for the wait
        // below.
        const char* folder = std::getenv("TDX_PAGE_SHOT");
        if (!folder)
            return;
        // The condition is never true: this just runs events for 300 ms, so that the frame is
        // painted before its pixels are copied.
        RunEventsUntil([] { return false; }, 300);
        wxWindowDC dc(m_frame);
        const wxSize size = m_frame->GetSize();
        wxBitmap bitmap(size);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &dc, 0, 0);
        // A bitmap must be taken out of the memory DC before it is used elsewhere, here by
        // SaveFile().
        memory.SelectObject(wxNullBitmap);
        // Added only if it is not there yet, since the image handlers are shared by the whole
        // process. The library owns the handler from then on.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        bitmap.SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
    // Proportion of a window's item in a sizer.
    static int Proportion(wxSizer* sizer, wxWindow* window)
    {
        // Only direct items of the sizer are looked at. The result is -1 for a null sizer or a
        // window that is not in it, which keeps both apart from a real proportion of 0.
        wxSizerItem* item = sizer ? sizer->GetItem(window) : nullptr;
        return item ? item->GetProportion() : -1;
    }

    tdxtest::RecordingModals m_modals;
};

TEST_F(PageWindow, DefaultsAndSideBySideLayout)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = MakePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetName(), "frame");
    // The id given to the constructor is not the window's id, so a page cannot be looked up by it.
    EXPECT_NE(page->GetId(), 77) << "created with id -1";
    EXPECT_EQ(page->GetTitle(), "Text Compare");
    EXPECT_EQ(page->m_nBusy.load(), 0);
    EXPECT_EQ(page->m_nViewFilter, 0);
    EXPECT_TRUE(page->AreResultsValid());
    EXPECT_EQ(page->GetCurrentItem(), -1);
    EXPECT_NE(page->GetProgressJobId(), 0u);

    ASSERT_NE(page->GetPaneHeader(1), nullptr);
    ASSERT_NE(page->GetPaneHeader(2), nullptr);
    EXPECT_TRUE(page->GetPaneHeader(1)->IsShown());
    wxBitmapButton* go = page->GetGoButton();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetId(), ID_GO_BUTTON);
    EXPECT_FALSE(go->IsEnabled()) << "empty address boxes";
    // The pane box and the strip between the panes run at right angles to each other; the stacked
    // layout turns both.
    EXPECT_EQ(page->GetPaneBox()->GetOrientation(), wxHORIZONTAL);
    EXPECT_EQ(page->GetStrip()->GetOrientation(), wxVERTICAL);
    // Label, then the Go button, then the strip.
    ASSERT_EQ(page->GetStrip()->GetItemCount(), 3u);
    EXPECT_EQ(page->GetStrip()->GetItem(size_t(1))->GetWindow(), go);
    CTextModes* view = page->GetMainView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->m_pRelPane, nullptr);
    EXPECT_EQ(view->m_pRelPane->GetId(), ID_REL_PANE);
    // This is the width without relation lines. With them the side-by-side strip is twice as wide,
    // 50.
    EXPECT_EQ(view->m_pRelPane->GetMinSize().x, 25);
    EXPECT_EQ(view->m_pFilePane[0], page->GetMainView()->m_pFilePane[0]);
    EXPECT_EQ(view->m_pFilePane[1]->GetId(), ID_FILE_PANE2);
    for (int i : {1, 2}) {
        EXPECT_FALSE(page->GetDetailPanel(i)->IsShown());
        EXPECT_FALSE(page->GetMapPanel(i)->IsShown());
    }
    EXPECT_EQ(page->GetMapPanel(1)->GetId(), ID_MAP_PANEL1);
    // The bars exist from the start but stay hidden until a compare has something to scroll.
    for (int i : {0, 1, 3}) {
        ASSERT_TRUE(page->m_aPaneBar[i]->IsCreated()) << i;
        EXPECT_FALSE(page->m_aPaneBar[i]->IsShown());
    }
    EXPECT_EQ(page->m_aPaneBar[0]->GetId(), ID_PANE_BAR1);
    // Bar 3 sits in the second line detail window and not on the page like a control of its own.
    EXPECT_EQ(page->m_aPaneBar[3]->GetParent(), view->m_pLineDetail[1]);
    Shot("page-side-by-side");
}

TEST_F(PageWindow, StackedWhenEitherLayoutWordIsOff)
{
    TDX_NEED_DISPLAY();
    // Set before the page is made, because its constructor builds the layout from the options.
    m_options->m_bVertical = false;
    m_options->m_bRelationLinesMode = true;
    tdMDIChildFrame* page = MakePage();
    ASSERT_NE(page, nullptr);
    // The box that holds the panes runs downwards here, so the strip between them lies across and
    // its fixed measure is the height.
    EXPECT_EQ(page->GetPaneBox()->GetOrientation(), wxVERTICAL);
    EXPECT_EQ(page->GetStrip()->GetOrientation(), wxHORIZONTAL);
    // Label, strip, then the one Go button at the right end.
    ASSERT_EQ(page->GetStrip()->GetItemCount(), 3u);
    EXPECT_EQ(page->GetStrip()->GetItem(size_t(2))->GetWindow(), page->GetGoButton());
    EXPECT_EQ(page->GetMainView()->m_pRelPane->GetMinSize().y, 25);
    int buttons = 0;
    // Adds 1 for each direct child with the button's id, so a Go button left over from another
    // layout would be counted.
    for (wxWindow* child : page->GetChildren())
        buttons += child->GetId() == ID_GO_BUTTON;
    EXPECT_EQ(buttons, 1);
    // Laid out once the page has its size, however long the machine takes.
    const auto laidOut = [&] {
        // A strip without a size would pass the position test by accident: at x 0 and width 0,
        // GetRight() is -1, and a button at 0 is already beyond that. The width check makes the
        // wait go on until there is a real layout.
        const wxRect strip = page->GetMainView()->m_pRelPane->GetRect();
        return strip.width > 0 && page->GetGoButton()->GetRect().x >= strip.GetRight();
    };
    EXPECT_TRUE(tdxtest::WaitFor(laidOut)) << "the button is right of the strip";
    Shot("page-stacked");

    // Side by side with relation lines: the strip is 50 wide.
    page->BuildVerticalLayout(false, 1);
    EXPECT_EQ(page->GetMainView()->m_pRelPane->GetMinSize().x, 50);
}

TEST_F(PageWindow, LayoutCommands)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = MakePage();
    ASSERT_NE(page, nullptr);
    // Lets late size events arrive first; otherwise one of them could be mistaken for a size
    // change made by the layout switch.
    RunEventsUntil([] { return false; }, 100);
    const wxSize size = page->GetSize();
    // All three are set, so that a word the switch clears can be told from one it keeps.
    page->m_aPaneMaximised[0] = page->m_aPaneMaximised[1] = page->m_aPaneMaximised[2] = 1;
    // Stacks the panes and enlarges pane 2. The name speaks of the dividing strip: a horizontal
    // layout has a vertical sizer. The proportions become 2 and 10, so pane 2 gets five times the
    // height of pane 1, and only its word, index 1, stays set.
    page->BuildHorizontalLayout(true, 2);
    EXPECT_EQ(page->GetPaneBox()->GetOrientation(), wxVERTICAL);
    EXPECT_EQ(Proportion(page->GetPaneBox(), page->GetPaneHeader(1)), 2);
    EXPECT_EQ(Proportion(page->GetPaneBox(), page->GetPaneHeader(2)), 10);
    EXPECT_EQ(page->m_aPaneMaximised[0], 0);
    EXPECT_EQ(page->m_aPaneMaximised[1], 1);
    EXPECT_EQ(page->m_aPaneMaximised[2], 0);
    EXPECT_FALSE(m_options->m_bVertical) << "the layout choice is stored";
    EXPECT_EQ(page->GetSize(), size);

    // Passing false enlarges no pane: both go back to proportion 10 and the word of pane 2 is
    // cleared.
    page->BuildVerticalLayout(false, 1);
    EXPECT_EQ(page->GetPaneBox()->GetOrientation(), wxHORIZONTAL);
    EXPECT_EQ(Proportion(page->GetPaneBox(), page->GetPaneHeader(1)), 10);
    EXPECT_EQ(Proportion(page->GetPaneBox(), page->GetPaneHeader(2)), 10);
    EXPECT_EQ(page->m_aPaneMaximised[1], 0);
    EXPECT_TRUE(m_options->m_bVertical);
    EXPECT_EQ(page->GetSize(), size);
    EXPECT_EQ(page->GetMainView()->m_pRelPane->GetMinSize().x, 25);
}

// Records which events reach the frame past the page.
struct EventProbe {
    // Command events climb from a window to its parents until a handler takes them without
    // skipping. Bound to the frame, the probe therefore sees exactly those that the page lets
    // through.
    explicit EventProbe(wxWindow* frame) : m_frame(frame)
    {
        frame->Bind(wxEVT_BUTTON, &EventProbe::Seen, this);
        frame->Bind(wxEVT_COMBOBOX, &EventProbe::Seen, this);
        frame->Bind(tdEVT_CHILD_IDLE, &EventProbe::Seen, this);
        frame->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &EventProbe::SeenSash, this);
    }
    ~EventProbe()
    {
        // The frame lives longer than the probe, which is a local of the test. A binding left
        // behind would call into a destroyed object.
        m_frame->Unbind(wxEVT_BUTTON, &EventProbe::Seen, this);
        m_frame->Unbind(wxEVT_COMBOBOX, &EventProbe::Seen, this);
        m_frame->Unbind(tdEVT_CHILD_IDLE, &EventProbe::Seen, this);
        m_frame->Unbind(wxEVT_SPLITTER_SASH_POS_CHANGED, &EventProbe::SeenSash, this);
    }
    void Seen(wxCommandEvent& event) { ids.push_back(event.GetId()); }
    void SeenSash(wxSplitterEvent& event) { ids.push_back(event.GetId()); }
    wxWindow* m_frame;
    std::vector<int> ids;
};

TEST_F(PageWindow, EventTableStopsOrPassesEvents)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = MakePage();
    ASSERT_NE(page, nullptr);
    EventProbe probe(m_frame);
    // Real child windows with the table's ids send their own events.
    for (int id : {int(ID_GO_BUTTON2), int(ID_FILE_OPEN_SECOND), int(ID_FILE_CLOSE_ALL_FILES), int(ID_FILE_FAVORITES)}) {
        // A child of the page, so that its click takes the usual way: button, page, frame. It is
        // deleted after its turn, so that no second window with this id remains.
        auto* button = new wxButton(page, id, "x");
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        delete button;
    }
    auto* box = new wxComboBox(page, ID_FILE_OPEN_FIRST, "");
    wxCommandEvent chosen(wxEVT_COMBOBOX, ID_FILE_OPEN_FIRST);
    chosen.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(chosen);
    delete box;
    wxCommandEvent idle(tdEVT_CHILD_IDLE, wxID_ANY);
    page->ProcessWindowEvent(idle);
    // Six events were sent by now, four clicks, one choice and one idle event, and none may have
    // reached the frame.
    EXPECT_TRUE(probe.ids.empty()) << "consumed by the page";

    for (int id : {ID_SASH1, ID_SASH2}) {
        auto* splitter = new wxSplitterWindow(page, id);
        // This constructor takes the sender and the id from the splitter, so neither has to be set
        // as for the clicks above.
        wxSplitterEvent sash(wxEVT_SPLITTER_SASH_POS_CHANGED, splitter);
        splitter->GetEventHandler()->ProcessEvent(sash);
        delete splitter;
    }
    EXPECT_EQ(probe.ids, (std::vector<int>{ID_SASH1, ID_SASH2})) << "the sashes go on";
}

TEST_F(PageWindow, TitleAndGoButtonFollowTheBoxes)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = MakePage();
    ASSERT_NE(page, nullptr);
    // The title is made of the bare file names, joined by "|" once there are two. Go needs both
    // boxes filled, so it stays off after the first.
    page->GetPaneHeader(1)->GetPathBox()->SetValue("/home/a/left.txt");
    EXPECT_EQ(page->GetTitle(), "left.txt");
    EXPECT_FALSE(page->GetGoButton()->IsEnabled());
    page->GetPaneHeader(2)->GetPathBox()->SetValue("/home/b/right.txt");
    EXPECT_EQ(page->GetTitle(), "left.txt|right.txt");
    EXPECT_TRUE(page->GetGoButton()->IsEnabled());
    wxAuiNotebook* notebook = m_frame->GetNotebook();
    // The tab has to show the same text as the page's own title.
    EXPECT_EQ(notebook->GetPageText(notebook->GetPageIndex(page)), "left.txt|right.txt");
    page->GetPaneHeader(1)->GetPathBox()->SetValue("");
    page->GetPaneHeader(2)->GetPathBox()->SetValue("");
    // With both boxes empty the caption from the constructor comes back.
    EXPECT_EQ(page->GetTitle(), "Text Compare");
}

TEST_F(PageWindow, ClosingTheOnlyPageClearsTheOutputPane)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* first = MakePage();
    ASSERT_NE(first, nullptr);
    auto* second = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
    m_frame->AddOutputMessage("kept");
    // Closed while the first page is still open, so the line in the output pane must survive.
    second->Close();
    RunPendingEvents();
    EXPECT_EQ(m_frame->OutputLines().size(), 1u) << "another page remains";
    EXPECT_EQ(m_frame->GetPageCount(), 1);

    first->GetPaneHeader(1)->GetPathBox()->SetValue("/x/only.txt");
    first->Close();
    RunPendingEvents();
    EXPECT_TRUE(m_frame->OutputLines().empty());
    EXPECT_EQ(m_frame->GetPageCount(), 0);
    // The histories were saved into the options.
    EXPECT_EQ(m_frame->m_nOutputClears, 1);
}

TEST_F(PageWindow, DeleteViewsTwiceAndCommandsWithoutSession)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = MakePage();
    ASSERT_NE(page, nullptr);
    page->DeleteViews();
    // The second call finds the views and the session gone already and must leave things as they
    // are.
    page->DeleteViews();
    EXPECT_EQ(page->GetSessionRecord(), nullptr);
    EXPECT_EQ(page->GetPaneHeader(1), nullptr);
    // The qualified name calls the core's own version directly. It answers -1 when there is no
    // session.
    EXPECT_EQ(page->tdxPageCore::GetCompareMode(), -1);
    // Nothing is checked for these calls; what counts is that each of them gets by without views
    // and without a session.
    page->BuildVerticalLayout(false, 1);
    page->EnableGoButton(true);
    page->GoToNextDifference();
    page->RefreshAllPanes();
    wxString text = "4";
    // The result is 1 even though there is no text to move in.
    EXPECT_EQ(page->GoToLineText(text), 1);
    page->Close(); // without a session the page stays
    RunPendingEvents();
    EXPECT_EQ(m_frame->GetPageCount(), 1);
    // Close() does nothing in this state, so the page has to be removed directly.
    page->Destroy();
    RunPendingEvents();
}

TEST_F(PageWindow, CompareThroughTheGoButton)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = MakePage();
    ASSERT_NE(page, nullptr);
    // Ten common lines, then 3 lines against 5, then ten common lines again: one changed block, 23
    // lines on the left and 25 on the right.
    const std::string left = m_dir.write("left.txt", Lines(1, 10) + Lines(1, 3, "left") + Lines(20, 10));
    const std::string right = m_dir.write("right.txt", Lines(1, 10) + Lines(1, 5, "right") + Lines(20, 10));
    page->GetPaneHeader(1)->GetPathBox()->SetValue(wxString::FromUTF8(left));
    page->GetPaneHeader(2)->GetPathBox()->SetValue(wxString::FromUTF8(right));
    // Sent through the button's own handler, so it reaches the page the same way as a real click.
    wxCommandEvent go(wxEVT_BUTTON, ID_GO_BUTTON);
    go.SetEventObject(page->GetGoButton());
    page->GetGoButton()->GetEventHandler()->ProcessEvent(go);
    ASSERT_TRUE(RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }));
    EXPECT_EQ(page->GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 5 Line(s) diff");
    // In a wx status bar a negative width is a share of what the fixed fields leave. The fixed
    // ones take 150 + 110 + 120 = 380, and the rest is split 3 to 2 between the first and the
    // fourth field.
    EXPECT_EQ(m_frame->m_statusWidths, (std::vector<int>{-3, 150, 110, -2, 120}));
    EXPECT_EQ(m_frame->m_statusStyles, (std::vector<int>{-1, 0, 0, 0, 0}));
    EXPECT_GE(m_frame->m_nStatusRefreshes, 1);
    CTextModes* view = page->GetMainView();
    // The panes always have equally many rows after a compare, because the shorter side of a block
    // is filled up: here the left one gets 2 empty rows beside its 3 lines.
    EXPECT_EQ(view->m_pFilePane[0]->GetItemCount(), view->m_pFilePane[1]->GetItemCount());
    EXPECT_EQ(view->m_pFilePane[0]->GetItemCount(), 25); // 10 + 5 + 10 rows
    EXPECT_TRUE(page->m_aPaneBar[0]->IsShown());
    EXPECT_TRUE(page->GetPaneHeader(1)->GetToolBar()->IsEnabled());
    EXPECT_TRUE(m_modals.messages.empty());
    Shot("page-compared");
}

} // namespace

namespace {

TEST_F(PageWindow, ClosingMidCompareWaitsForTheJob)
{
    TDX_NEED_DISPLAY();
    ASSERT_TRUE(MakeFrame());
    std::string big;
    // The text is this long so that the compare is still running when the page is closed. The line
    // put in front of the second file shifts all the others by one.
    for (int i = 0; i < 100000; ++i)
        big += "some text on line " + std::to_string(i) + "\n";
    const std::string a = m_dir.write("a.txt", big);
    const std::string b = m_dir.write("b.txt", "head\n" + big);
    // Repeated, because the moment at which the close meets the job differs from run to run.
    for (int round = 0; round < 4; ++round) {
        auto* page = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
        page->GetPaneHeader(1)->GetPathBox()->SetValue(wxString::FromUTF8(a));
        page->GetPaneHeader(2)->GetPathBox()->SetValue(wxString::FromUTF8(b));
        page->RefreshAllPanes();
        // No events have run since the refresh, so the job is seen while it is under way.
        EXPECT_TRUE(page->IsJobRunning());
        page->Close();
        EXPECT_TRUE(page->IsPageClosing()) << "a running job is told at once";
        // The page is destroyed during this wait, so the condition asks the frame and must not
        // touch the page pointer.
        ASSERT_TRUE(RunEventsUntil([&] { return m_frame->GetPageCount() == 0; }));
    }
}

} // namespace

namespace {

TEST_F(PageWindow, SmallServicesOfAComparedPage)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = MakePage();
    ASSERT_NE(page, nullptr);
    const std::string left = m_dir.write("left.txt", Lines(1, 4) + Lines(1, 2, "left") + Lines(10, 4));
    const std::string right = m_dir.write("right.txt", Lines(1, 4) + Lines(1, 3, "right") + Lines(10, 4));
    const wxString l = wxString::FromUTF8(left), r = wxString::FromUTF8(right);

    // The pair check: what is told for each pair of paths, and Go off after it.
    struct Paths {
        wxString first, second, told;
    };
    // A missing path, a file that does not exist and a folder are each refused; only two existing
    // files pass without a message.
    for (const Paths& c : {Paths{"", r, "There must be two files to compare."},
                           Paths{l, wxString::FromUTF8(m_dir.path() + "/gone.txt"), "File 1 or 2 is not a valid file."},
                           Paths{l, wxString::FromUTF8(m_dir.path()), "File 1 or 2 is not a valid file."},
                           Paths{l, r, ""}}) {
        m_modals.messages.clear();
        // Switched on again in each round, so that a disabled button is the work of this round's
        // check and not of the one before.
        page->GetGoButton()->Enable();
        EXPECT_EQ(page->CheckComparePaths(c.first, c.second), c.told.empty());
        // Has to stop the test on a wrong count, since the first message is read right below.
        ASSERT_EQ(m_modals.messages.size(), c.told.empty() ? 0u : 1u) << c.second;
        if (!c.told.empty()) {
            EXPECT_EQ(m_modals.messages[0].text, c.told);
            EXPECT_EQ(m_modals.messages[0].caption, "Tandemix Error!");
            EXPECT_FALSE(page->GetGoButton()->IsEnabled());
        }
    }

    page->GetPaneHeader(1)->GetPathBox()->SetValue(l);
    page->GetPaneHeader(2)->GetPathBox()->SetValue(r);
    page->CompareAddressBarFiles();
    ASSERT_TRUE(RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }));
    EXPECT_EQ(page->WaitWhileBusy(), 1);

    // The hunk of a line: the changed block holds lines 5-6 of the first file.
    stDiffHunk hunk{};
    // Lines count from 1, while the file is given as an index from 0.
    EXPECT_EQ(page->GetLineHunk(0, 0, hunk), 0) << "no line 0";
    ASSERT_EQ(page->GetLineHunk(0, 5, hunk), 1);
    EXPECT_EQ(hunk.m_nKind, 'c');
    EXPECT_EQ(hunk.m_nFirst1, 5);
    EXPECT_EQ(hunk.m_nLast1, 6);

    // Finding texts in the active pane: the found row is selected, its line is the one
    // that holds the text.
    CTextModes* view = page->GetMainView();
    view->SetActivePane(1, false, false, true);
    CMainTextWrapper* facade = view->GetFacade();
    auto lineShown = [&] { return facade->GetLineOfRow(0, view->GetSelectedRow(1) + 1); };
    struct Find {
        const char* text;
        CTextModes::stFindOptions options;
        bool found;
        int line;
    };
    for (const Find& f : {Find{"LEFT 2", {}, true, 6}, Find{"LEFT", {.matchCase = true}, false, 6},
                          Find{"lef", {.wholeWord = true}, false, 6}, Find{"line 4", {.backwards = true}, true, 4},
                          Find{"line 1", {}, true, 7}, Find{"13", {.wholeWord = true}, true, 10}}) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(view->FindInPane(f.text, f.options), f.found);
        EXPECT_EQ(lineShown(), f.line);
    }

    // A write-protected file is written only after a Yes, which makes it writable.
    const std::string locked = m_dir.write("locked.txt", "x\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    m_modals.messages.clear();
    m_modals.yesNoAnswer = wxNO;
    // A No leaves the file write-protected, so the next call has to ask again.
    EXPECT_FALSE(page->MayOverwrite(wxString::FromUTF8(locked)));
    ASSERT_EQ(m_modals.messages.size(), 1u);
    EXPECT_EQ(m_modals.messages[0].text, "Overwrite the file:\n" + wxString::FromUTF8(locked));
    m_modals.yesNoAnswer = wxYES;
    EXPECT_TRUE(page->MayOverwrite(wxString::FromUTF8(locked)));
    struct stat info {};
    ASSERT_EQ(::stat(locked.c_str(), &info), 0);
    // 0200 is the owner's write bit, which the chmod above had taken away.
    EXPECT_NE(info.st_mode & 0200, 0u);
    EXPECT_TRUE(page->MayOverwrite(wxString::FromUTF8(locked))) << "writable now: no question";
    // One question for the No and one for the Yes; the third call added none.
    EXPECT_EQ(m_modals.messages.size(), 2u);
    m_modals.messages.clear();

    // The clipboard takes the text as it stands.
    page->CopyToClipboard("first\tline");
    // Replaces the first text instead of adding to it, as the check below shows.
    page->CopyTextToClipboard(L"second line");
    wxString pasted;
    // The clipboard must be open while data is read and closed again afterwards, or other users of
    // it are kept out.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetText(), "second line");
    EXPECT_TRUE(m_modals.messages.empty());

    // Texts cut to a width end in "...", and a text that fits stays whole.
    wxClientDC dc(page);
    // Widths depend on the font, so the DC needs the page's font before anything is measured.
    dc.SetFont(page->GetFont());
    const wxString text = "a rather long name of a file.txt";
    const int whole = dc.GetTextExtent(text).x;
    // The limit is inclusive: a text exactly as wide as allowed is not cut.
    EXPECT_EQ(tdMDIChildFrame::FitTextWithEllipsis(dc, text, whole), text);
    const wxString cut = tdMDIChildFrame::FitTextWithEllipsis(dc, text, whole / 2);
    EXPECT_TRUE(cut.EndsWith("...")) << cut;
    EXPECT_LE(dc.GetTextExtent(cut).x, whole / 2);
    // Without its three dots the result must be an unchanged beginning of the text.
    EXPECT_TRUE(text.StartsWith(cut.substr(0, cut.length() - 3)));
    // The dots are never cut themselves, so with a very small limit the result can be wider than
    // asked for.
    EXPECT_EQ(tdMDIChildFrame::FitTextWithEllipsis(dc, text, 1), "...");

    // A line buffer as text.
    tdxZeroLine line(32);
    // Write() takes a byte count, here the 10 characters of the text without the closing zero, and
    // returns 0 on success.
    ASSERT_EQ(line.Write(reinterpret_cast<const uint8_t*>("plain line"), 10), 0);
    EXPECT_EQ(tdMDIChildFrame::LineBufferToString(line), "plain line");
    EXPECT_EQ(tdMDIChildFrame::LineBufferToString(tdxZeroLine()), "");

    // The ignore settings emptied.
    page->GetSessionRecord()->m_ignore.m_nCase = 1;
    page->GetSessionRecord()->m_ignore.m_strContains = "skip";
    page->ClearIgnoreSettings();
    EXPECT_EQ(page->GetSessionRecord()->m_ignore.m_nCase, 0u);
    EXPECT_TRUE(page->GetSessionRecord()->m_ignore.m_strContains.empty());

    // Both files closed: nothing shown, nothing compared.
    page->CloseTextFiles();
    // Closing the files may leave a job at work, so the empty panes are checked only once none is
    // running.
    ASSERT_TRUE(RunEventsUntil([&] { return !page->IsJobRunning(); }));
    EXPECT_FALSE(page->GetSessionRecord()->IsFilePresent(1));
    EXPECT_FALSE(page->GetSessionRecord()->IsFilePresent(2));
    EXPECT_EQ(view->m_pFilePane[0]->GetItemCount(), 0);
    EXPECT_EQ(view->m_pFilePane[1]->GetItemCount(), 0);
    EXPECT_TRUE(page->GetStatusLine().empty());
}

} // namespace

namespace {

TEST_F(PageWindow, PagesMadeWithPathsOrFromASessionText)
{
    TDX_NEED_DISPLAY();
    ASSERT_TRUE(MakeFrame());
    const wxString left = wxString::FromUTF8(m_dir.write("left.txt", "a\n"));
    const wxString right = wxString::FromUTF8(m_dir.write("right.txt", "b\n"));
    // Paths given to the constructor land in the boxes as well as in the session, so the page is
    // ready for Go without any typing. The third path stays empty.
    auto* withPaths = new tdMDIChildFrame(m_frame, 78, "Text Compare", 3, left, right, "");
    RunPendingEvents();
    EXPECT_EQ(withPaths->GetPaneHeader(1)->GetPath(), left);
    EXPECT_EQ(withPaths->GetPaneHeader(2)->GetPath(), right);
    // The session returns a plain wide string, so the contents have to be compared and not the
    // pointers.
    EXPECT_STREQ(withPaths->GetSessionRecord()->GetPath(1), left.wc_str());
    EXPECT_TRUE(withPaths->GetSessionRecord()->IsFilePresent(2));
    EXPECT_TRUE(withPaths->GetGoButton()->IsEnabled()) << "both boxes hold a path";

    // The text is split at the semicolons: the first field becomes the session id and the third
    // the compare mode. The second has no effect seen here, and the whole text is kept as it was
    // given.
    auto* restored = new tdMDIChildFrame(m_frame, 79, "Text Compare", "session-7;skipped;3");
    RunPendingEvents();
    EXPECT_EQ(restored->tdxPageCore::GetCompareMode(), 3);
    EXPECT_EQ(restored->GetSessionId(), "session-7");
    EXPECT_EQ(restored->GetRestoredSessionText(), "session-7;skipped;3");
    EXPECT_FALSE(restored->GetGoButton()->IsEnabled()) << "no path: Go is not offered";
}

TEST_F(PageWindow, ReloadingAllFilesReadsThemAfreshOrLeavesThemReady)
{
    TDX_NEED_DISPLAY();
    for (const bool compare : {true, false}) {
        SCOPED_TRACE(compare ? "compared again" : "left ready");
        tdMDIChildFrame* page = MakePage();
        ASSERT_NE(page, nullptr);
        const wxString left = wxString::FromUTF8(m_dir.write("left.txt", Lines(1, 10) + Lines(1, 3, "left")));
        const wxString right = wxString::FromUTF8(m_dir.write("right.txt", Lines(1, 10) + Lines(1, 5, "right")));
        CTextModes* view = page->GetMainView();
        ASSERT_TRUE(view->OpenFile(1, page, left.wc_str(), {}));
        // Only this second open asks for a compare, so that the job starts when both files are
        // there.
        ASSERT_TRUE(view->OpenFile(2, page, right.wc_str(), {.compareAfter = true}));
        EXPECT_FALSE(view->ReloadAllFiles(true)) << "refused while the compare runs";
        ASSERT_TRUE(RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }));
        ASSERT_EQ(page->GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 5 Line(s) diff");

        // Changed within the same second: only a fresh load sees it.
        m_dir.write("right.txt", Lines(1, 10) + Lines(1, 7, "right"));
        // The first compare has left its end mark. Without clearing it the wait below would be
        // over at once and the old status line would be checked.
        page->ClearCompareEnded();
        ASSERT_TRUE(view->ReloadAllFiles(compare));
        for (int pane = 1; pane <= 2; ++pane) {
            EXPECT_TRUE(page->GetSessionRecord()->IsFilePresent(pane)) << pane;
            EXPECT_EQ(page->GetPaneHeader(pane)->GetPath(), pane == 1 ? left : right);
            EXPECT_EQ(page->GetSessionPath(pane), pane == 1 ? left : right);
        }
        if (compare) {
            ASSERT_TRUE(RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }));
            EXPECT_EQ(page->GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 7 Line(s) diff");
            EXPECT_EQ(view->m_pFilePane[1]->GetItemCount(), view->m_pFilePane[0]->GetItemCount());
            // The right file now has 10 + 7 = 17 lines, while its old content would give only 15
            // rows.
            EXPECT_GT(view->m_pFilePane[1]->GetItemCount(), 16);
        } else {
            // Gives a compare that was started by mistake the chance to show itself before the
            // checks.
            RunPendingEvents();
            EXPECT_FALSE(page->IsJobRunning());
            EXPECT_EQ(page->GetStatusLine(), "") << "nothing of the last compare is shown";
            EXPECT_EQ(view->m_pFilePane[0]->GetItemCount(), 0);
            EXPECT_EQ(view->m_pFilePane[1]->GetItemCount(), 0);
            // Ready as they were: the next refresh compares them.
            view->RefreshAll();
            ASSERT_TRUE(RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }));
            EXPECT_EQ(page->GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 7 Line(s) diff");
        }
        EXPECT_TRUE(m_modals.messages.empty());
        EXPECT_TRUE(m_modals.fileErrors.empty());
        // Each round makes its own page, so this one has to be gone before the next is built.
        page->Close();
        RunPendingEvents();
    }
}

TEST_F(PageWindow, SwitchingToTheTextCompareOpensTheSessionFiles)
{
    TDX_NEED_DISPLAY();
    struct Case {
        const char* what;
        int mode;
        bool resultsValid;
        bool firstAlreadySet; // the session already names another first file
        bool switched;
        const char* status;
    };
    // The status line tells which first file was compared: left.txt adds 3 lines of its own and
    // other.txt 4, so "4 : 5" proves that the session's path was kept.
    const Case cases[] = {
        {"from the folder mode, the given paths", 1, true, false, true,
         "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 5 Line(s) diff"},
        {"a session path is kept over a given one", 1, true, true, true,
         "Pair [ 1 - 2 ] - 1 Block(s) diff   4 : 5 Line(s) diff"},
        {"already the text compare", 3, true, false, false, ""},
        {"without valid results", 1, false, false, false, ""},
    };
    const wxString left = wxString::FromUTF8(m_dir.write("left.txt", Lines(1, 10) + Lines(1, 3, "left")));
    const wxString other = wxString::FromUTF8(m_dir.write("other.txt", Lines(1, 10) + Lines(1, 4, "other")));
    const wxString right = wxString::FromUTF8(m_dir.write("right.txt", Lines(1, 10) + Lines(1, 5, "right")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tdMDIChildFrame* page = MakePage();
        ASSERT_NE(page, nullptr);
        if (c.firstAlreadySet) {
            ASSERT_TRUE(page->SetPanePathField(1, other));
        }
        page->SetSessionMode(c.mode);
        // Valid results are a condition of the switch: with 0 here the call refuses and the mode
        // stays as it was.
        page->SetResultsValid(c.resultsValid ? 1 : 0);
        // Cleared before the switch, so that the wait below can end only with the compare that the
        // switch starts.
        page->ClearCompareEnded();
        EXPECT_EQ(page->SwitchToTextCompare(left, right), c.switched);
        if (c.switched) {
            EXPECT_EQ(page->tdxPageCore::GetCompareMode(), 3);
            ASSERT_TRUE(RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }));
            EXPECT_EQ(page->GetPaneHeader(1)->GetPath(), c.firstAlreadySet ? other : left);
            EXPECT_EQ(page->GetPaneHeader(2)->GetPath(), right);
            CTextModes* view = page->GetMainView();
            // Both switched cases give 10 + 5 = 15 rows, because the shorter first file is filled
            // up to the 5 lines of the second.
            EXPECT_GT(view->m_pFilePane[0]->GetItemCount(), 14);
        } else {
            // Any events the refused call might have queued run first, so that the checks see
            // their effect too.
            RunPendingEvents();
            EXPECT_EQ(page->tdxPageCore::GetCompareMode(), c.mode);
            EXPECT_FALSE(page->IsJobRunning());
            EXPECT_TRUE(page->GetPaneHeader(1)->GetPath().empty());
        }
        EXPECT_EQ(page->GetStatusLine(), c.status);
        EXPECT_TRUE(m_modals.messages.empty());
        // The refused cases can leave the page in mode 1; it is put back so that each page closes
        // as a text compare.
        page->SetSessionMode(3);
        page->Close();
        RunPendingEvents();
    }
}

} // namespace
