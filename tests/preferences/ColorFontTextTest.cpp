// The Text Color and Font Settings dialog on a real frame, over a real compare page where
// the font or the drawn colours matter: loading, schemes, colour choices, Apply / OK /
// Cancel, the held font, and the main window's way of opening it.
#include "preferences/tdxColorFontText.h"
#include "PickerAnswers.h"
#include "preferences/tdxColourSchemes.h"
#include "preferences/tdxColourSwatch.h"

#include "PrefsShot.h"
#include "support/FrameFixture.h"
#include "support/RealInput.h"

#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/fontdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

using tdxtest::RunEventsUntil;
using tdxtest::RunPendingEvents;

// The answers the colour and font pickers give, in order; none left is a cancel.

std::string Lines(const char* tag, int count)
{
    // Lines("same", 2) gives "same 0" and "same 1", each ended by a newline.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(tag) + " " + std::to_string(i) + "\n";
    return text;
}

// Sends events to the dialog's controls, then reads the outcome from those controls, from
// m_options and, where there is a page, from its panes. A test starts with Open or MakeWindows,
// and the page and dialog pointers are null until then.
class TextColours : public tdxtest::FrameTest {
protected:
    // Runs ahead of the base fixture's destructor, so a dialog a test left open is closed before
    // that part is taken down.
    ~TextColours() override { CloseDialog(); }

    ScopedPickerAnswers m_answers;

    // The frame and, when asked, a compare page of two files that differ in their middle.
    bool MakeWindows(bool withPage)
    {
        if (!MakeFrame())
            return false;
        if (withPage) {
            m_page = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
            // Selecting the page brings it to the front of the notebook, and the pending events
            // are run before a test touches its panes.
            m_frame->GetNotebook()->SetSelection(m_frame->GetNotebook()->GetPageIndex(m_page));
            RunPendingEvents();
        }
        return true;
    }
    void Compare()
    {
        const std::string left = m_dir.write("left.txt", Lines("same", 3) + Lines("left", 4) + Lines("end", 3));
        const std::string right = m_dir.write("right.txt", Lines("same", 3) + Lines("right", 4) + Lines("end", 3));
        m_page->GetPaneHeader(1)->GetPathBox()->SetValue(wxString::FromUTF8(left));
        m_page->GetPaneHeader(2)->GetPathBox()->SetValue(wxString::FromUTF8(right));
        wxCommandEvent go(wxEVT_BUTTON, ID_GO_BUTTON);
        go.SetEventObject(m_page->GetGoButton());
        m_page->GetGoButton()->GetEventHandler()->ProcessEvent(go);
        // The compare can go on after the button's event has returned, so wait until it has ended
        // and no job is left before looking at the panes.
        ASSERT_TRUE(RunEventsUntil([&] { return m_page->IsCompareEnded() && !m_page->IsJobRunning(); }));
    }
    bool Open(bool withPage = false)
    {
        // Windows are made only when there is no frame yet, so a test can close the dialog and
        // call Open again over the same frame and page. On such a later call withPage has no
        // effect.
        if (!m_frame && !MakeWindows(withPage))
            return false;
        // Overwrites the pointer, so a dialog that is still there must go through CloseDialog
        // first.
        m_dialog = new tdxColorFontText(m_frame, m_page, tdxColorFontText::ID_DIALOG,
                                        L"Text Color and Font Settings", wxDefaultPosition,
                                        wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
        m_dialog->Show();
        EXPECT_TRUE(tdxtest::WaitShown(m_dialog));
        return true;
    }
    void CloseDialog()
    {
        // Clearing the pointer lets a second call, such as the destructor's, do nothing. The
        // events are run because wxWidgets puts off deleting a top-level window after Destroy.
        if (m_dialog) {
            m_dialog->Destroy();
            m_dialog = nullptr;
            RunPendingEvents();
        }
    }
    void Click(int id)
    {
        wxWindow* window = m_dialog->FindWindow(id);
        // An unknown id fails here with its number and leaves the function before the null window
        // is used.
        ASSERT_NE(window, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
        RunPendingEvents();
    }
    void ChooseScheme(int index)
    {
        // SetSelection sends no event in wxWidgets, so the choice event is made by hand with the
        // same index.
        m_dialog->GetSchemeChoice()->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, tdxColorFontText::ID_SCHEME);
        event.SetInt(index);
        event.SetEventObject(m_dialog->GetSchemeChoice());
        m_dialog->GetSchemeChoice()->GetEventHandler()->ProcessEvent(event);
    }
    // The pairs the dialog shows, in stored order, read from its buttons and samples.
    wxString Shown() const
    {
        // Each pair is the background first and the text colour second, and the order of the ids
        // below is the order of storage, not of the numbers.
        auto colour = [&](int id) { return m_dialog->GetSwatch(id)->GetColour(); };
        wxArrayString pairs;
        pairs.Add(tdxColourPairText(colour(10110), colour(10106)));
        pairs.Add(tdxColourPairText(colour(10111), colour(10107)));
        // The text colour of the third pair is read from its sample, where the other pairs use a
        // second button.
        pairs.Add(tdxColourPairText(colour(10116), m_dialog->GetSample(3)->GetForegroundColour()));
        pairs.Add(tdxColourPairText(colour(10112), colour(10108)));
        return tdxJoinColourList(pairs);
    }
    wxString Scheme() const { return m_dialog->GetSchemeChoice()->GetStringSelection(); }
    bool ApplyEnabled() const { return m_dialog->GetApplyButton()->IsEnabled(); }

    // Stays null unless the test asks for a page, and goes to the dialog in that state.
    tdMDIChildFrame* m_page = nullptr;
    tdxColorFontText* m_dialog = nullptr;
};

// Four background and text pairs in stored order. Pink and blue differ in two places only: the
// second pair's background, #FBE1E1 against #DDEBFF, and the last pair's text, #0000E6 against
// #840042.
const wchar_t kPink[] = L"#FFFFFF,#000000|#FBE1E1,#FF0000|#FFFFAA,#FF0000|#FFEFC6,#0000E6";
const wchar_t kBlue[] = L"#FFFFFF,#000000|#DDEBFF,#FF0000|#FFFFAA,#FF0000|#FFEFC6,#840042";

TEST_F(TextColours, OpensOnTheStoredColoursAndOkRightAwayStoresNothing)
{
    // Five pairs: the fourth is dropped; the blank after a comma still reads.
    const wxString stored = L"#FFFFFF, #000000|#000011,#000022|#000033,#00FF00|#999999,#999999|#000055,#000066";
    m_options->m_strTextCustomColorsMevo = stored;
    TDX_NEED(Open(), "a display");
    EXPECT_EQ(Scheme(), wxString(L"Custom Scheme"));
    EXPECT_FALSE(ApplyEnabled());
    // The stored pair #000033,#00FF00 comes back as #000033,#FF0000: its background is taken over,
    // but its text is shown red whatever was stored.
    EXPECT_EQ(Shown(), wxString(L"#FFFFFF,#000000|#000011,#000022|#000033,#FF0000|#000055,#000066"));
    EXPECT_EQ(m_dialog->GetSample(1)->GetBackgroundColour(), wxColour(0x00, 0x00, 0x11));
    EXPECT_EQ(m_dialog->GetSample(3)->GetForegroundColour(), wxColour(0xFF, 0, 0));
    PrefsShot(m_dialog, "text-colours-custom");
    Click(wxID_OK);
    EXPECT_FALSE(m_dialog->IsShown());
    // Nothing was changed, so the stored text must stay exactly as it was, with its blank and its
    // fifth pair, and not be replaced by the four pairs shown.
    EXPECT_EQ(m_options->m_strTextCustomColorsMevo, stored);
    EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(L"0"));
}

TEST_F(TextColours, SchemesAndDefaultsStoreWhatTheDialogShows)
{
    TDX_NEED(Open(), "a display");
    struct Case {
        int scheme; // -1: "&Use Defaults"
        const wchar_t* shownScheme;
        const wchar_t* pairs;
    } const cases[] = {
        {kPinkScheme, L"Pink Scheme", kPink},
        {-1, L"Custom Scheme", kBlue},
        {kOriginalBlueScheme, L"Original Blue Scheme",
         L"#FFFFFF,#000000|#ADCEFF,#0000FF|#FFFFAA,#FF0000|#FFEFC6,#840042"},
    };
    // The cases share one dialog, so each starts from what the one before applied, with Apply
    // disabled again.
    for (const Case& c : cases) {
        if (c.scheme < 0) {
            // Moving to the green scheme first gives the defaults something to change. They must
            // then show the blue pairs under the name Custom Scheme.
            ChooseScheme(kGreenScheme);
            Click(tdxColorFontText::ID_USE_DEFAULTS);
        } else {
            ChooseScheme(c.scheme);
        }
        EXPECT_EQ(Scheme(), wxString(c.shownScheme));
        EXPECT_TRUE(ApplyEnabled());
        if (c.scheme == kPinkScheme)
            PrefsShot(m_dialog, "text-colours-pink");
        Click(wxID_APPLY);
        EXPECT_FALSE(ApplyEnabled());
        EXPECT_EQ(m_options->m_strTextCustomColorsMevo, wxString(c.pairs)) << c.shownScheme;
        EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(c.shownScheme));
    }
    // Apply, then OK: stored once (OK finds Apply disabled).
    m_options->m_strTextCustomColorsMevo = L"kept";
    Click(wxID_OK);
    // The marker written by hand above would be gone if OK had stored the colours again.
    EXPECT_EQ(m_options->m_strTextCustomColorsMevo, wxString(L"kept"));

    // A scheme chosen, then Cancel: nothing.
    m_options->m_strTextCustomColorsMevo = kBlue;
    // The cases above left a scheme name here. With both options set to known values, any write by
    // Cancel would show.
    m_options->m_strColorSchemeForDiff = L"0";
    CloseDialog();
    ASSERT_TRUE(Open());
    ChooseScheme(kPinkScheme);
    Click(wxID_CANCEL);
    EXPECT_EQ(m_options->m_strTextCustomColorsMevo, wxString(kBlue));
    EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(L"0"));
}

TEST_F(TextColours, AChosenColourSelectsCustomAndTheActiveLineStaysRed)
{
    TDX_NEED(Open(), "a display");
    ChooseScheme(kGreenScheme);
    // Once this is applied nothing is waiting to be stored, so if Apply is enabled later, a colour
    // choice has done it.
    Click(wxID_APPLY);
    // A cancelled choice changes nothing.
    Click(tdxColorFontText::ID_DIFF_FORE);
    EXPECT_EQ(g_colourAsks, 1);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(Scheme(), wxString(L"Green Scheme"));

    // Answers are used in order: #123456 goes to the active line, seen in sample 3, and #ABCDEF to
    // the next button, seen in sample 2.
    g_colours = {wxColour(0x12, 0x34, 0x56), wxColour(0xAB, 0xCD, 0xEF)};
    Click(tdxColorFontText::ID_ACTIVE_LINE);
    Click(tdxColorFontText::ID_NAV_BACK);
    EXPECT_EQ(Scheme(), wxString(L"Custom Scheme"));
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(m_dialog->GetSample(3)->GetBackgroundColour(), wxColour(0x12, 0x34, 0x56));
    EXPECT_EQ(m_dialog->GetSample(2)->GetBackgroundColour(), wxColour(0xAB, 0xCD, 0xEF));
    Click(wxID_OK);
    // The two answers land as the backgrounds of the third and fourth pairs, and the third keeps
    // its red text.
    EXPECT_EQ(m_options->m_strTextCustomColorsMevo,
              wxString(L"#FFFFFF,#000000|#DFFFDF,#FF0000|#123456,#FF0000|#ABCDEF,#840042"));
    EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(L"Custom Scheme"));
}

TEST_F(TextColours, ARealClickOnTheDrawnButtonAsksForAColour)
{
    TDX_NEED(Open(), "a display");
    tdxColourSwatch* swatch = m_dialog->GetSwatch(tdxColorFontText::ID_MATCH_BACK);
    // A real click needs the dialog active and the button on the screen, unlike the fixture's
    // Click, which hands an event straight to the window.
    ASSERT_TRUE(tdxtest::Activate(m_dialog));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return swatch->IsShownOnScreen(); }));
    g_colours = {wxColour(0x10, 0x20, 0x30)};
    // This is the test library's click on a window; without the prefix the name would mean the
    // fixture's own Click, which takes an id.
    tdxtest::Click(swatch);
    ASSERT_TRUE(tdxtest::WaitFor([&] { return g_colourAsks > 0; })) << "the click asked for no colour";
    EXPECT_EQ(swatch->GetColour(), wxColour(0x10, 0x20, 0x30));
    EXPECT_EQ(m_dialog->GetSample(0)->GetBackgroundColour(), wxColour(0x10, 0x20, 0x30));
    EXPECT_EQ(g_colourAsks, 1) << "one press, one question";
}

TEST_F(TextColours, AConfirmedFontWaitsForApplyAndReachesThePage)
{
    TDX_NEED(Open(true), "a display");
    CListCtrlText3Ex* pane = m_page->GetMainView()->m_pFilePane[0];
    const int paneSize = pane->GetFont().GetPointSize();

    // Confirmed, then Cancel: options and page keep their font.
    g_fontSizes = {20};
    Click(tdxColorFontText::ID_FONT_SETUP);
    // A confirmed font is held by the dialog alone until Apply or OK, so the Cancel below has to
    // drop it.
    EXPECT_TRUE(m_dialog->HasHeldFont());
    EXPECT_TRUE(ApplyEnabled());
    Click(wxID_CANCEL);
    EXPECT_EQ(m_options->m_nTextFontPointSize, 10);
    EXPECT_EQ(pane->GetFont().GetPointSize(), paneSize);

    struct Case {
        // The chosen size against the size stored: 20 comes down to 16 and 6 goes up to 7, while
        // 12 lies within the limits and is kept.
        int chosen, stored;
    } const cases[] = {{20, 16}, {6, 7}, {12, 12}};
    for (const Case& c : cases) {
        // OK only hides the dialog, so the one from the round before is destroyed here before Open
        // makes the next.
        CloseDialog();
        ASSERT_TRUE(Open());
        g_fontSizes = {c.chosen};
        Click(tdxColorFontText::ID_FONT_SETUP);
        Click(wxID_OK);
        EXPECT_EQ(m_options->m_nTextFontPointSize, c.stored) << c.chosen;
        EXPECT_EQ(m_options->m_nTextFontWeight, 90);
        EXPECT_EQ(pane->GetFont().GetPointSize(), c.stored) << c.chosen;
        EXPECT_FALSE(m_dialog->HasHeldFont());
    }
    // The font dialog starts on the stored font.
    int started = 0;
    // Replaces the picker that gives answers: this one writes down the size it was handed and
    // returns false, which the dialog takes as a cancel. The earlier answers are used up by now,
    // so the list ends with this single entry.
    tdxSetFontPicker([](wxWindow*, wxFont& font) {
        g_fontSizes.push_back(font.GetPointSize());
        return false;
    });
    CloseDialog();
    ASSERT_TRUE(Open());
    Click(tdxColorFontText::ID_FONT_SETUP);
    ASSERT_EQ(g_fontSizes.size(), 1u);
    started = g_fontSizes.front();
    // The size that the last case above stored.
    EXPECT_EQ(started, 12);
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(TextColours, WithoutAComparePageNoFontDialog)
{
    TDX_NEED(Open(false), "a display");
    // An answer lies ready, so a count of zero shows that the request was turned down before the
    // picker was reached.
    g_fontSizes = {14};
    Click(tdxColorFontText::ID_FONT_SETUP);
    EXPECT_EQ(g_fontAsks, 0);
    EXPECT_FALSE(ApplyEnabled());
}

// The native colour and font dialogs run outside the window list of the library, in GTK's
// own loop: found among GTK's modal windows and ended by a Cancel response, through the
// toolkit's functions as the process has loaded them.
struct stGList {
    // The fields must keep the order and types of GLib's GList, because the nodes read through
    // this type are made by GTK.
    void* data;
    stGList* next;
    stGList* prev;
};
// Looks the name up among the libraries already loaded and gives null when it is not found, so
// test the result before calling it. The cast checks nothing: Fn has to match the C function's
// signature.
template <class Fn> Fn Gtk(const char* name) { return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name)); }

// What the timer's handler found: whether a native dialog came up, and its title.
struct ModalCloser {
    wxString title;
    bool seen = false;
};

// Polls until a modal window that is not one of the library's is shown, then cancels it.
void CancelNativeDialogWhenUp(ModalCloser& closer, wxTimer& timer)
{
    // Both objects are captured by reference and must outlive the ticks. GTK's loop fires the
    // timer too, so the handler runs even while a native dialog holds up the test.
    timer.Bind(wxEVT_TIMER, [&closer, &timer](wxTimerEvent&) {
        auto list = Gtk<stGList* (*)()>("gtk_window_list_toplevels");
        auto modal = Gtk<int (*)(void*)>("gtk_window_get_modal");
        auto visible = Gtk<int (*)(void*)>("gtk_widget_get_visible");
        auto title = Gtk<const char* (*)(void*)>("gtk_window_get_title");
        auto respond = Gtk<void (*)(void*, int)>("gtk_dialog_response");
        auto freeList = Gtk<void (*)(stGList*)>("g_list_free");
        ASSERT_TRUE(list && modal && visible && title && respond && freeList);
        constexpr int kGtkResponseCancel = -6;
        stGList* windows = list();
        for (stGList* node = windows; node; node = node->next) {
            // Compares native handles, so the frame and the settings dialog, which GTK lists as
            // well, are passed over.
            bool ours = false;
            for (wxWindow* window : wxTopLevelWindows)
                ours = ours || window->GetHandle() == node->data;
            if (ours || !modal(node->data) || !visible(node->data))
                continue;
            closer.seen = true;
            // GTK returns null for a window without a title, and that is recorded as empty text.
            closer.title = wxString::FromUTF8(title(node->data) ? title(node->data) : "");
            // Stopped before the response is sent, so no later tick answers a second time.
            timer.Stop();
            respond(node->data, kGtkResponseCancel);
            break;
        }
        // The caller owns the list returned by GTK but not the windows in it, so only the nodes
        // are freed.
        freeList(windows);
    });
    // To be started before the click that opens the dialog, since that click returns only after
    // the dialog has ended. A tick that finds no such window leaves the work to the next one, 50
    // ms later.
    timer.Start(50);
}

TEST_F(TextColours, TheRealColourAndFontDialogsOpenAndCancel)
{
    TDX_NEED(Open(true), "a display");
    // With no picker set, the dialog opens the toolkit's own colour and font dialogs.
    tdxSetColourPicker(nullptr);
    tdxSetFontPicker(nullptr);
    const wxString before = Shown();
    {
        // Declared ahead of the timer and so destroyed after it, because the timer's handler
        // writes to it.
        ModalCloser closer;
        wxTimer timer;
        CancelNativeDialogWhenUp(closer, timer);
        Click(tdxColorFontText::ID_DIFF_BACK);
        EXPECT_TRUE(closer.seen);
        EXPECT_EQ(closer.title, wxString(L"Choose Color"));
    }
    {
        ModalCloser closer;
        wxTimer timer;
        CancelNativeDialogWhenUp(closer, timer);
        Click(tdxColorFontText::ID_FONT_SETUP);
        EXPECT_TRUE(closer.seen);
    }
    EXPECT_EQ(Shown(), before);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_FALSE(m_dialog->HasHeldFont());
}

// Whether the pane shows the colour anywhere on its text rows, as painted on the screen.
bool PaneShows(CListCtrlText3Ex* pane, const wxColour& colour)
{
    // The page may still be getting its size from the notebook: read it once it is laid out.
    EXPECT_TRUE(tdxtest::WaitFor([&] {
        // A size of zero would leave nothing to capture, so the pane must be on the screen and
        // have some extent.
        const wxSize size = pane->GetClientSize();
        return pane->IsShownOnScreen() && size.x > 0 && size.y > 0;
    }));
    // Refresh only marks the pane for painting; the wait lets the paint happen before the capture.
    pane->Refresh();
    tdxtest::WaitIdle();
    const wxImage image = tdxtest::Capture(pane);
    if (!image.IsOk())
        return false;
    // Looks at every second line and every seventh pixel of the right half. That is enough for the
    // wide background of a row, but a colour found only on the left or in thin strokes can be
    // missed.
    for (int y = 0; y < image.GetHeight(); y += 2)
        for (int x = image.GetWidth() / 2; x < image.GetWidth(); x += 7)
            if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour)
                return true;
    return false;
}

TEST_F(TextColours, TheColourCommandOverAComparePage)
{
    TDX_NEED(MakeWindows(true), "a display");
    Compare();
    CListCtrlText3Ex* pane = m_page->GetMainView()->m_pFilePane[0];
    const wxColour pink(0xFB, 0xE1, 0xE1);
    // Before a scheme is chosen, the block that differs has the default background #DDEBFF and
    // there is no pink.
    EXPECT_FALSE(PaneShows(pane, pink));
    EXPECT_TRUE(PaneShows(pane, wxColour(0xDD, 0xEB, 0xFF)));

    // Each run: once the modal dialog is up, choose a scheme and end with the button.
    auto run = [&](int button) {
        wxString title;
        // Queued before the command is called, and run by the modal dialog's own event loop. The
        // references to title and button hold because the command returns only after the dialog
        // has ended.
        wxTheApp->CallAfter([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<tdxColorFontText*>(window)) {
                    title = dialog->GetTitle();
                    dialog->GetSchemeChoice()->SetSelection(kPinkScheme);
                    wxCommandEvent choose(wxEVT_CHOICE, tdxColorFontText::ID_SCHEME);
                    dialog->GetSchemeChoice()->GetEventHandler()->ProcessEvent(choose);
                    wxCommandEvent end(wxEVT_BUTTON, button);
                    dialog->FindWindow(button)->GetEventHandler()->ProcessEvent(end);
                }
        });
        tdxShowTextColors(m_frame, m_page);
        return title;
    };
    EXPECT_EQ(run(wxID_CANCEL), wxString(L"Text Color and Font Settings"));
    // Cancel came after the pink scheme was chosen, so the option must still hold the default
    // text.
    EXPECT_EQ(m_options->m_strTextCustomColorsMevo, wxString(g_pszDefaultTextCustomColorsMevo));
    EXPECT_FALSE(PaneShows(pane, pink));

    // OK without Apply before it has to store the colours and hand them to the page as well.
    run(wxID_OK);
    EXPECT_EQ(m_options->m_strTextCustomColorsMevo, wxString(kPink));
    EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(L"Pink Scheme"));
    // No new compare is started: the lines already shown change from blue to pink.
    EXPECT_TRUE(PaneShows(pane, pink));
    EXPECT_FALSE(PaneShows(pane, wxColour(0xDD, 0xEB, 0xFF)));

    // The options file holds it after the program ends.
    tdxOptions::Destroy();
    // The old pointer refers to the object just destroyed. Get makes a new one, so the check below
    // sees what was written to the options file and not what was left in memory.
    m_options = tdxOptions::Get();
    EXPECT_EQ(m_options->m_strTextCustomColorsMevo, wxString(kPink));
}

TEST(TextColoursCommand, NothingWithoutAComparePage)
{
    // With neither frame nor page the command must return without making a dialog.
    tdxShowTextColors(nullptr, nullptr);
    // A dialog left open would stand in wxWidgets' list of top-level windows, so no entry may be
    // of that type.
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<tdxColorFontText*>(window), nullptr);
}

} // namespace
