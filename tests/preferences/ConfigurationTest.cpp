// The Preferences dialog on a real frame: loads, stores through tdx.conf, OK / Apply /
// Cancel, the tab stop check, the page tree and the date/time tab, driven by events.
#include "PrefsFixture.h"
#include "support/RealInput.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/listbook.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/generic/treectlg.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The order matters here: the controls are read before anything is clicked, so that Apply still
// being off shows that loading the options does not count as an edit.
TEST_F(Preferences, DefaultsLoadAndApplyFollowsEdits)
{
    TDX_NEED(Open(), "a display");
    EXPECT_EQ(Find<wxRadioBox>(10005)->GetSelection(), 1);
    EXPECT_TRUE(Find<wxCheckBox>(10012)->GetValue());
    EXPECT_EQ(Find<wxTextCtrl>(Configuration::ID_TAB_STOP)->GetValue(), wxString(L"2"));
    EXPECT_TRUE(Find<wxRadioButton>(10018)->GetValue());
    // Both are greyed while 10018 is the chosen radio button. The next test chooses 10020, stores
    // it, and finds 10021 enabled in a new dialog.
    EXPECT_FALSE(Find<wxCheckBox>(10021)->IsEnabled());
    EXPECT_FALSE(Find<wxRadioBox>(10026)->IsEnabled());
    EXPECT_EQ(Find<wxTextCtrl>(Configuration::ID_IGNORE_FIRST)->GetValue(), wxString(L"0"));
    EXPECT_TRUE(Find<wxCheckBox>(10180)->GetValue());
    // The box exists but is hidden, so Find still returns it and its state can be loaded like any
    // other.
    EXPECT_FALSE(Find<wxCheckBox>(10099)->IsShown());
    EXPECT_FALSE(m_dialog->GetApplyButton()->IsEnabled());
    EXPECT_TRUE(m_dialog->IsTimerRunning());

    // Buttons that do nothing leave Apply alone; an edit enables it, Apply disables it.
    Click(10107);
    Click(10130);
    EXPECT_FALSE(m_dialog->GetApplyButton()->IsEnabled());
    Tick(10123, true); // a synchronisation box: Apply, but no option
    EXPECT_TRUE(m_dialog->GetApplyButton()->IsEnabled());
    Click(wxID_APPLY);
    EXPECT_FALSE(m_dialog->GetApplyButton()->IsEnabled());
    EXPECT_TRUE(m_dialog->IsShown());
    // Two clicks on plain buttons and one edit lead to a single entry, because only Apply reports
    // to the frame. The value is true when an edit was waiting;
    // CancelChangesNothingAndTheNextShowingReloads gets false with none.
    ASSERT_EQ(m_frame->m_applied.size(), 1u);
    EXPECT_TRUE(m_frame->m_applied[0]);
}

// Values are followed in three stages: from the controls through OK into tdx.conf, from the file
// into options read again, and from those options into a new dialog. A setting that is stored but
// not loaded, or the reverse, fails at the stage where it is lost.
TEST_F(Preferences, OkStoresEveryPageAndTheFileHoldsIt)
{
    TDX_NEED(Open(), "a display");
    Tick(10012, false);
    Tick(10134, true);
    Tick(10029, true);
    Tick(10098, true);
    Tick(10102, true);
    Tick(10092, true);
    Find<wxRadioBox>(10105)->SetSelection(3);
    Find<wxRadioBox>(10005)->SetSelection(0);
    Find<wxRadioButton>(10020)->SetValue(true);
    Tick(10025, true);
    // With 10025 ticked and selection 1 taken here, m_nForceLoadUndetectedFilesInSpecifiedMode
    // reads 2 below, so the stored number is not the bare selection index.
    Find<wxRadioBox>(10026)->SetSelection(1);
    // Outer spaces, quotes, a backslash, an equals sign, a hash and a letter outside ASCII are
    // what a key=value text file can trim or misread. The pattern must come back unchanged.
    const wxString pattern = L"  \"a\\b\"=#é  ";
    Type(10032, pattern);
    Type(10038, L"*.obj;bin");
    Type(Configuration::ID_FORMAT, L" dd yyyy ");
    Find<wxRadioButton>(10085)->SetValue(true);
    Click(wxID_OK);
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_FALSE(m_dialog->IsTimerRunning());
    ASSERT_EQ(m_state->m_clicks.size(), 1u);
    EXPECT_EQ(m_state->m_clicks[0], std::make_pair(1, 0));
    EXPECT_EQ(m_state->m_nChangedOutside, 1);
    EXPECT_EQ(m_state->m_nUnicode, 1);
    EXPECT_TRUE(ConfText().Contains(L"Show\\ Line\\ Numbers=false"));

    // Without this the checks below would only see the values OK left in memory, not those the
    // file gives back.
    Reload();
    EXPECT_FALSE(m_options->m_bShowLineNumbers);
    EXPECT_TRUE(m_options->m_bTMSDblclkWord);
    EXPECT_TRUE(m_options->m_bIgnoreCaseWhileComparingText);
    EXPECT_TRUE(m_options->m_bShowMessageIfFileIsChangedOutside);
    EXPECT_TRUE(m_options->m_bSaveResultInUnicode);
    EXPECT_TRUE(m_options->m_bMoveToNextDifferenceAfterCompare);
    EXPECT_EQ(m_options->m_nOutputFormat, 3);
    EXPECT_FALSE(m_options->m_bScaledMapOrScrollableMap);
    EXPECT_EQ(m_options->m_nFolderComparisonMethod, 2);
    EXPECT_EQ(m_options->m_nForceLoadUndetectedFilesInSpecifiedMode, 2);
    EXPECT_EQ(m_options->m_strIgnoreLinesStartingWith, pattern);
    EXPECT_EQ(m_options->m_strIgnoreFoldersFileTypes, wxString(L"*.obj;bin"));
    EXPECT_EQ(m_options->m_strDateAndTimeFormat, wxString(L" dd yyyy "));
    EXPECT_EQ(m_options->m_nDateTimeAlignment, 2);

    // A new dialog over the options read again shows the stored values.
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Find<wxCheckBox>(10012)->GetValue());
    EXPECT_EQ(Find<wxTextCtrl>(10032)->GetValue(), pattern);
    EXPECT_TRUE(Find<wxRadioButton>(10085)->GetValue());
    EXPECT_TRUE(Find<wxCheckBox>(10021)->IsEnabled());
    EXPECT_EQ(Find<wxRadioBox>(10026)->GetSelection(), 1);
}

// A box yields the number its text starts with: "12abc" gives 12, " -3" gives -3, and "abc" gives
// 0. Empty text keeps the option as it was, and a number too large for an int ends at 2147483647.
TEST_F(Preferences, NumberBoxesFollowTheLeadingNumberRule)
{
    m_options->m_nIgnoreFirstLines = 7;
    TDX_NEED(Open(), "a display");
    struct Case {
        const wchar_t* text;
        int expected;
    } const cases[] = {
        {L"", 7}, {L"12abc", 12}, {L"abc", 0}, {L" -3", -3}, {L"99999999999", 2147483647},
    };
    for (const Case& c : cases) {
        // Putting 7 back makes the cases independent of their order: a result of 7 can then only
        // mean that the option was left alone.
        m_options->m_nIgnoreFirstLines = 7;
        Type(Configuration::ID_IGNORE_FIRST, c.text);
        Click(wxID_APPLY);
        EXPECT_EQ(m_options->m_nIgnoreFirstLines, c.expected) << c.text;
    }
    // Tab stops: above 64 stored as 64, empty keeps, trailing text is dropped.
    const Case stops[] = {{L"4294967296", 64}, {L"2000000000", 64}, {L"", 64}, {L"8 spaces", 8}};
    // Nothing is reset between these cases, since the empty one relies on the 64 left by the case
    // before it. 4294967296 is 2 to the power 32, which would become 0 if cut to 32 bits before
    // the limit was applied; 64 shows that it is not.
    for (const Case& c : stops) {
        Type(Configuration::ID_TAB_STOP, c.text);
        Click(wxID_APPLY);
        EXPECT_EQ(m_options->m_nTabStopValue, c.expected) << c.text;
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(Preferences, TabStopBelowOneStopsOkAndApplyWithTheirCaptions)
{
    TDX_NEED(Open(), "a display");
    // This edit is valid in itself. It is here to show that a refused tab stop holds back the
    // whole dialog: m_bShowLineNumbers must still be true at the end.
    Tick(10012, false);
    Type(Configuration::ID_TAB_STOP, L"0");
    Click(wxID_OK);
    Click(wxID_APPLY);
    // By the leading number rule this text counts as 0, so it is refused like the "0" above,
    // whereas empty text would have kept the old value.
    Type(Configuration::ID_TAB_STOP, L"abc");
    Click(wxID_APPLY);
    ASSERT_EQ(g_messages.size(), 3u);
    EXPECT_EQ(g_messages[0].text, wxString(L"Tab stop value should be greater than 0."));
    // Messages arrive in click order: entry 0 is from OK and entry 1 from Apply, which differ only
    // in caption.
    EXPECT_EQ(g_messages[0].caption, wxString(L"Tandemix Mevo"));
    EXPECT_EQ(g_messages[1].caption, wxString(L"Tandemix"));
    EXPECT_TRUE(m_dialog->IsShown());
    EXPECT_TRUE(m_options->m_bShowLineNumbers);
    EXPECT_EQ(m_options->m_nTabStopValue, 2);
    EXPECT_TRUE(m_frame->m_applied.empty());
}

TEST_F(Preferences, CancelChangesNothingAndTheNextShowingReloads)
{
    TDX_NEED(Open(), "a display");
    Tick(10012, false);
    Type(10033, L"TODO");
    Key(WXK_ESCAPE); // Cancel through the key hook
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_FALSE(m_dialog->IsTimerRunning());
    EXPECT_TRUE(m_options->m_bShowLineNumbers);
    EXPECT_TRUE(m_options->m_strIgnoreLinesWhichContain.empty());

    ShowAgain();
    EXPECT_TRUE(Find<wxCheckBox>(10012)->GetValue());
    EXPECT_TRUE(Find<wxTextCtrl>(10033)->GetValue().empty());
    EXPECT_FALSE(m_dialog->GetApplyButton()->IsEnabled());
    EXPECT_TRUE(m_dialog->IsTimerRunning());

    // Enter clicks OK; with nothing edited nothing is stored and the frame hears false.
    Key(WXK_RETURN);
    EXPECT_FALSE(m_dialog->IsShown());
    // One entry in all means that the Cancel above told the frame nothing.
    ASSERT_EQ(m_frame->m_applied.size(), 1u);
    EXPECT_FALSE(m_frame->m_applied[0]);
}

TEST_F(Preferences, StoredPlaceChoosesPageTabAndTreeItem)
{
    // A stored page outside the book is pulled to the nearest end: 12 shows page 9 and -3 shows
    // page 0, both with no tree item. The stored sub page is not simply the tab: {2, 1} opens tab
    // 1, but {1, 2} opens tab 0.
    struct Case {
        int page, sub, shownPage;
        const wchar_t* selected; // empty: no tree item
        int shownTab;            // tab of the page's notebook, -1 when none
    } const cases[] = {
        {12, 0, 9, L"", -1},
        {-3, 0, 0, L"", -1},
        {1, 2, 1, L"Ignore Options", 0},
        {2, 1, 2, L"Binary", 1},
        {0, 3, 0, L"Folder Synchronization", 3},
        {6, 0, 6, L"Toolbars / Menus", -1},
    };
    for (const Case& c : cases) {
        m_options->m_nLastActiveCfgPage = c.page;
        m_options->m_nLastConfigSubPage = c.sub;
        TDX_NEED(Open(), "a display");
        EXPECT_EQ(m_dialog->GetPageBook()->GetSelection(), c.shownPage) << c.page;
        // The hidden root stands for no selection.
        const wxTreeItemId item = m_dialog->GetTree()->GetSelection();
        const bool selected = item.IsOk() && item != m_dialog->GetTree()->GetRootItem();
        EXPECT_EQ(selected ? m_dialog->GetTree()->GetItemText(item) : wxString(),
                  wxString(c.selected))
            << c.page;
        if (c.shownTab >= 0) {
            // The notebook is expected to be the page's first child. wxDynamicCast gives null for
            // another class, and the assertion then stops the test before the pointer is used.
            auto* book = wxDynamicCast(
                m_dialog->GetPageBook()->GetPage(size_t(c.shownPage))->GetChildren().front(),
                wxNotebook);
            ASSERT_TRUE(book);
            EXPECT_EQ(book->GetSelection(), c.shownTab) << c.page;
        }
        // The book's label has no spaces round the slash while the tree item has them, so the two
        // texts cannot be used to look each other up.
        EXPECT_EQ(m_dialog->GetPageBook()->GetPageText(6), wxString(L"Toolbars/Menus"));
        // Asking for the dialog while one is shown returns that same one, so it has to go before
        // the next stored place can be tried.
        CloseDialog();
    }
}

TEST_F(Preferences, PlaceAndTreeStateAreStoredByOk)
{
    TDX_NEED(Open(), "a display");
    const bool shown = m_dialog->IsTreeShown();
    const wxSize before = m_dialog->GetSize();
    Click(Configuration::ID_TREE_TOGGLE);
    // Only a difference is asked for, because the tree may start shown or hidden and the dialog
    // then shrinks or grows.
    EXPECT_NE(m_dialog->GetSize().GetWidth(), before.GetWidth());
    Click(Configuration::ID_TREE_TOGGLE);
    // Three toggles in all: an odd number, so the state ends opposite to where it began and the
    // stored value differs from the loaded one.
    Click(Configuration::ID_TREE_TOGGLE);
    EXPECT_EQ(m_dialog->IsTreeShown(), !shown);
    // The container's list moves the tree to the page item, and the place follows.
    m_dialog->GetPageBook()->SetSelection(4);
    // Queued events have to run before the tree is read, or it may still show the old item.
    tdxtest::RunPendingEvents();
    EXPECT_EQ(m_dialog->GetTree()->GetItemText(m_dialog->GetTree()->GetSelection()),
              wxString(L"File Handling"));
    Click(wxID_OK);
    EXPECT_EQ(m_options->m_nLastActiveCfgPage, 4);
    EXPECT_EQ(m_options->m_bShowPreferencesTree, !shown);
    Reload();
    EXPECT_EQ(m_options->m_nLastActiveCfgPage, 4);
    EXPECT_TRUE(ConfText(true).Contains(L"LastActiveCfgPage=4"));
}

TEST_F(Preferences, DateTimeTabInsertsAtTheCaretAndPreviews)
{
    TDX_NEED(Open(), "a display");
    auto* format = Find<wxTextCtrl>(Configuration::ID_FORMAT);
    auto* result = Find<wxTextCtrl>(Configuration::ID_FORMAT_RESULT);
    EXPECT_EQ(result->GetValue(), wxString(L"Wed Mar 05 02:07:09 2025"));

    // ChangeValue sends no text event, so the new preview below must come from the menu command.
    // With the caret at 2, after "dd", the inserted MM gives "ddMM yyyy" and the caret moves on to
    // 4.
    format->ChangeValue(L"dd yyyy");
    format->SetInsertionPoint(2);
    wxCommandEvent menu(wxEVT_MENU, 115);
    m_dialog->GetEventHandler()->ProcessEvent(menu);
    EXPECT_EQ(format->GetValue(), wxString(L"ddMM yyyy"));
    EXPECT_EQ(format->GetInsertionPoint(), 4);
    EXPECT_EQ(result->GetValue(), wxString(L"0503 2025"));
    EXPECT_TRUE(m_dialog->GetApplyButton()->IsEnabled());

    format->ChangeValue(L"hh:mm");
    // With text selected the code replaces it instead of being inserted: "hh" goes, H comes, and
    // ":mm" stays.
    format->SetSelection(0, 2);
    wxCommandEvent hour(wxEVT_MENU, 102);
    m_dialog->GetEventHandler()->ProcessEvent(hour);
    EXPECT_EQ(format->GetValue(), wxString(L"H:mm"));

    // The button's format contains tt, unlike the one used for an empty field, whose preview below
    // has no am or pm.
    Click(Configuration::ID_RESTORE_FORMAT);
    EXPECT_EQ(format->GetValue(), wxString(L"ddd MMM dd hh:mm:ss tt yyyy"));
    // Empty field: the next tick shows the default format, right-aligned with spaces (in
    // the field's width on screen: GTK lays out only the tab shown).
    m_dialog->GetPageBook()->SetSelection(2);
    wxDynamicCast(m_dialog->FindWindow(10225), wxNotebook)->SetSelection(2);
    wxDynamicCast(m_dialog->FindWindow(10231), wxNotebook)->SetSelection(3);
    // The padding depends on the room left beside the text. In a field not yet laid out there
    // would be none, and the check for a leading space would fail.
    tdxtest::RunEventsUntil([&] { return result->IsShownOnScreen() && result->GetSize().x > 300; });
    format->SetValue(wxEmptyString);
    Find<wxRadioButton>(10085)->SetValue(true);
    // Called directly so that the test need not wait for the timer.
    m_dialog->UpdateFormatPreview();
    EXPECT_TRUE(result->GetValue().EndsWith(L"Wed Mar 05 02:07:09 2025"));
    EXPECT_TRUE(result->GetValue().StartsWith(L" "));

    // A huge format previews.
    format->SetValue(wxString(L'y', 20000));
    // A run of 20000 y is neither yy nor yyyy, so it is shown as typed, and text wider than the
    // field gets no padding.
    EXPECT_EQ(result->GetValue().length(), size_t(20000));
}

TEST_F(Preferences, RealClicksOnTheShownTabEnableApply)
{
    // Page and tab are set before opening so that box 10012 lies on the visible tab, where a real
    // click can reach it.
    m_options->m_nLastActiveCfgPage = 0;
    m_options->m_nLastConfigSubPage = 0;
    TDX_NEED(Open(), "a display");
    auto* box = Find<wxCheckBox>(10012);
    ASSERT_TRUE(tdxtest::Activate(m_dialog));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return box->IsShownOnScreen(); }));
    // The point is near the left edge at half height, where the tick square is drawn.
    tdxtest::Click(box, wxPoint(8, box->GetSize().GetHeight() / 2));
    // Stopping here tells a click that missed the box from a dialog that did not react to it.
    ASSERT_FALSE(box->GetValue()) << "the click did not untick the box";
    EXPECT_TRUE(m_dialog->GetApplyButton()->IsEnabled());
    Click(wxID_OK);
    EXPECT_FALSE(m_options->m_bShowLineNumbers);
}

TEST_F(Preferences, OpensWithoutAComparePage)
{
    // A null frame is refused with null and needs no display, so this is checked ahead of the
    // display test.
    EXPECT_EQ(tdxShowPreferences(nullptr, nullptr), nullptr);
    TDX_NEED(tdxtest::HaveDisplay(), "a display");
    // State and frame are set up by hand because this test passes null for the compare page.
    m_state = std::make_unique<PrefsState>(*m_options);
    m_frame = new PrefsFrame;
    m_frame->Show();
    m_dialog = tdxShowPreferences(m_frame, nullptr);
    ASSERT_TRUE(m_dialog);
    EXPECT_TRUE(tdxtest::WaitShown(m_dialog));
    // Asked again while shown, the same dialog is raised.
    EXPECT_EQ(tdxShowPreferences(m_frame, nullptr), m_dialog);
}

} // namespace
