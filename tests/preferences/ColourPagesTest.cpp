// The Display page's colour and font tabs in the real dialog: the lists from the stored
// colours, row kinds on the swatches, colour choices, schemes and defaults, the held fonts
// and what OK, Apply and Cancel leave in the options and in tdx.conf.
#include "PrefsFixture.h"
#include "support/RealInput.h"
#include "PrefsShot.h"

#include "PickerAnswers.h"
#include "preferences/tdxColourSchemes.h"
#include "preferences/tdxColourSwatch.h"

#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "options/tdxValueForms.h"
#include "panes/CListCtrlText3Ex.h"

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>


namespace {


// Each test opens the real dialog, works its controls through these helpers and compares three
// things: what the controls show, what m_options holds after a button, and what a reloaded or
// reopened dialog shows. The pickers and message boxes are answered through globals such as
// g_colours and g_fontSizes, which a test fills before the click that needs them, while
// g_messages, g_colourAsks and g_fontAsks record what was asked.
class ColourPages : public Preferences {
protected:
    // The destructor body runs before the members are destroyed, so the dialog closes while
    // m_answers still exists. Left to the base class, the closing would come after m_answers has
    // gone.
    ~ColourPages() override { CloseDialog(); }

    ScopedPickerAnswers m_answers;

    // Asks the dialog on each call, so a test that closes and reopens it gets the controls of the
    // current one. It needs an open dialog.
    Configuration::stColourTab Tab(tdxColourView view) { return m_dialog->ColourTab(view); }
    // The rows as stored text, read from the list's own colours.
    wxString Rows(tdxColourView view)
    {
        wxListCtrl* list = Tab(view).m_list;
        wxArrayString pairs;
        // The background goes first, as in the stored pairs. The text is rebuilt from wxColour
        // values, so spelling differences in the stored list, such as a blank or lower case, do
        // not show here.
        for (long i = 0; i < list->GetItemCount(); ++i)
            pairs.Add(tdxColourPairText(list->GetItemBackgroundColour(i), list->GetItemTextColour(i)));
        return tdxJoinColourList(pairs);
    }
    // A row clicked as the user does: focused and selected, with the list's event.
    void PickRow(tdxColourView view, long row)
    {
        wxListCtrl* list = Tab(view).m_list;
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        // Queued events run before the return, so a check on the next line sees the current row
        // and the swatches as the dialog left them.
        tdxtest::RunPendingEvents();
    }
    void ChooseScheme(tdxColourView view, int scheme)
    {
        wxChoice* choice = Tab(view).m_choice;
        // SetSelection() sends no event, so the dialog would not notice the new scheme; the
        // wxEVT_CHOICE that a user's choice would send is built by hand below.
        choice->SetSelection(scheme);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(scheme);
        event.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(event);
    }
    void Press(tdxColourSwatch* swatch)
    {
        // The press goes straight to the swatch's handlers, with no pointer or visible window
        // involved, so it also works on a tab that is behind another.
        // ARealPressOnASwatchAsksForAColour covers the way through real input.
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(swatch);
        press.SetId(swatch->GetId());
        swatch->GetEventHandler()->ProcessEvent(press);
        tdxtest::RunPendingEvents();
    }
    bool ApplyEnabled() { return m_dialog->GetApplyButton()->IsEnabled(); }
    // Brings the tabs that hold the window to the front.
    static void ShowTabOf(wxWindow* window)
    {
        // FindPage() knows just the direct pages of a book, so the loop keeps the child it climbed
        // from: when the parent is a book, that child is the page to select. It goes on to the
        // top, so with nested books the inner tab is selected first and then the outer one.
        for (wxWindow* child = window; child && child->GetParent(); child = child->GetParent())
            if (auto* book = dynamic_cast<wxBookCtrlBase*>(child->GetParent()))
                book->SetSelection(size_t(book->FindPage(child)));
    }
    // A compare page in the frame, for the text font.
    tdMDIChildFrame* AddPage()
    {
        // The fonts test calls this with the dialog already open, so the dialog has to notice the
        // page when the font button is clicked, not when it is shown.
        auto* page = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
        m_frame->GetNotebook()->SetSelection(m_frame->GetNotebook()->GetPageIndex(page));
        tdxtest::RunPendingEvents();
        return page;
    }
};

// A list as the dialog writes it back: no blank after a comma.
wxString Written(wxString list)
{
    // For example "#FFFFFF, #000000" becomes "#FFFFFF,#000000". The default Text list holds such a
    // pair, so it differs from what the dialog writes although the colours are the same.
    list.Replace(L", ", L",");
    return list;
}

// Ten "background,foreground" pairs, one for each Folder row. They are spelled out here rather
// than taken from tdxBuiltInColours(), so a wrong entry in that table cannot agree with itself.
const wchar_t kFolderGreen[] =
    L"#FFFFFF,#000080|#FFFFFF,#0000FF|#FFEFC6,#840042|#FFFFFF,#FF8040|#FFFFFF,#008201|"
    L"#FFFFFF,#514215|#FFFFFF,#FF0000|#E4FFCA,#0000FF|#D4D0C8,#0000FF|#FFFF55,#0000FF";

// Checks the dialog before any edit, then presses OK after a change that has nothing to do with
// colours, to see what is written all the same, and finally reopens from the reloaded options.
TEST_F(ColourPages, AFreshDialogShowsTheStoredColours)
{
    TDX_NEED(Open(), "a display");
    EXPECT_EQ(Tab(tdxColourView::Text).m_choice->GetStringSelection(), wxString(L"Custom Scheme"));
    EXPECT_EQ(Tab(tdxColourView::Binary).m_choice->GetStringSelection(), wxString(L"Custom Scheme"));
    // The stored Folder scheme is "0", which names no entry of the choice, so nothing is selected.
    // Text and Binary show "Custom Scheme" whatever name is stored.
    EXPECT_EQ(Tab(tdxColourView::Folder).m_choice->GetSelection(), wxNOT_FOUND);
    // The "#FFFFFF, #000000" pair reads as white on black and comes back without the blank.
    EXPECT_EQ(Rows(tdxColourView::Text), Written(g_pszDefaultTextCustomColors));
    // Looks for the rewritten fourth pair by its text, together with the start of the pair after
    // it, so this check does not depend on Written().
    EXPECT_TRUE(Rows(tdxColourView::Text).Contains(L"|#FFFFFF,#000000|#FFEFC6"));
    EXPECT_EQ(Rows(tdxColourView::Binary), wxString(g_pszDefaultBinaryCustomColors));
    EXPECT_EQ(Rows(tdxColourView::Folder), wxString(g_pszDefaultFolderCustomColors));
    // Current rows 0, 0 and 2, shown on the swatches and drawn unselected.
    EXPECT_EQ(*Tab(tdxColourView::Text).m_pItem, 0);
    EXPECT_EQ(*Tab(tdxColourView::Binary).m_pItem, 0);
    EXPECT_EQ(*Tab(tdxColourView::Folder).m_pItem, 2);
    EXPECT_EQ(Tab(tdxColourView::Folder).m_btnBack->GetColour(), wxColour(0xFF, 0xEF, 0xC6));
    EXPECT_EQ(Tab(tdxColourView::Folder).m_btnFore->GetColour(), wxColour(0x84, 0x00, 0x42));
    EXPECT_EQ(Tab(tdxColourView::Folder).m_list->GetSelectedItemCount(), 0);
    EXPECT_FALSE(ApplyEnabled());
    // Names stand centred with blanks; Folder rows keep the list's font.
    const wxString name = Tab(tdxColourView::Text).m_list->GetItemText(1);
    EXPECT_TRUE(name.StartsWith(L"   ")) << name;
    // Trim() changes the string it is called on, hence the copy; the first call strips the right
    // end and the second the left.
    EXPECT_EQ(wxString(name).Trim().Trim(false), wxString(L"Difference Text"));
    EXPECT_EQ(Tab(tdxColourView::Text).m_list->GetItemFont(1).GetPointSize(), m_dialog->GetTextFont().GetPointSize());

    // OK after an edit elsewhere: the Folder scheme keeps "0", Text and Binary name Custom.
    Tick(10057, false);
    // Box 10057 belongs to m_bMarkEmptyLines and touches no colour, yet OK also writes the Text
    // and Binary scheme names and the Text list in its blank-free form.
    Click(wxID_OK);
    EXPECT_EQ(m_options->m_strColorSchemeForFolderDifferences, wxString(L"0"));
    EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(L"Custom Scheme"));
    EXPECT_EQ(m_options->m_strColorSchemeForBinaryModeCompare, wxString(L"Custom Scheme"));
    EXPECT_FALSE(m_options->m_bMarkEmptyLines);
    EXPECT_TRUE(m_options->m_bHighlightActiveFrames);
    EXPECT_EQ(m_options->m_strTextCustomColors, Written(g_pszDefaultTextCustomColors));
    Reload();
    EXPECT_FALSE(m_options->m_bMarkEmptyLines);
    EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(L"Custom Scheme"));
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Find<wxCheckBox>(10057)->GetValue());
    EXPECT_TRUE(Find<wxCheckBox>(10059)->GetValue());
}

// Clicks one row after another and checks which swatches are offered. The expected kinds agree
// with the table in CentringAndRowKinds, which tests the same rule without windows.
TEST_F(ColourPages, RowKindsDecideTheSwatches)
{
    m_options->m_nLastActiveCfgPage = 2;
    m_options->m_nLastConfigSubPage = 0;
    TDX_NEED(Open(), "a display");
    // For example Text row 6 offers a foreground alone, since its background follows row 1; the
    // background swatch is hidden and its label disabled.
    struct Case {
        tdxColourView view;
        long row;
        bool fore, back;
    } const cases[] = {
        {tdxColourView::Text, 6, true, false},  {tdxColourView::Text, 2, false, true},
        {tdxColourView::Text, 4, true, true},   {tdxColourView::Binary, 3, false, true},
        {tdxColourView::Binary, 1, true, true}, {tdxColourView::Folder, 0, true, false},
        {tdxColourView::Folder, 8, false, true},
    };
    for (const Case& c : cases) {
        // The struct is fetched before the click, yet m_pItem and the control pointers still give
        // the state after it.
        Configuration::stColourTab tab = Tab(c.view);
        PickRow(c.view, c.row);
        EXPECT_EQ(*tab.m_pItem, c.row);
        // IsShown() is the window's own flag and ignores hidden parents, so this holds for tabs
        // that are not in front. The label stays visible and is merely disabled when its swatch is
        // hidden.
        EXPECT_EQ(tab.m_btnFore->IsShown(), c.fore) << c.row;
        EXPECT_EQ(tab.m_labelFore->IsEnabled(), c.fore) << c.row;
        EXPECT_TRUE(tab.m_labelFore->IsShown());
        EXPECT_EQ(tab.m_btnBack->IsShown(), c.back) << c.row;
        EXPECT_EQ(tab.m_labelBack->IsEnabled(), c.back) << c.row;
        // Both colours are compared even when one swatch is hidden, because the hidden one must
        // follow the row as well.
        EXPECT_EQ(tab.m_btnFore->GetColour(), tab.m_list->GetItemTextColour(c.row));
        EXPECT_EQ(tab.m_btnBack->GetColour(), tab.m_list->GetItemBackgroundColour(c.row));
        EXPECT_EQ(tab.m_list->GetSelectedItemCount(), 0);
        ShowTabOf(tab.m_list);
        if (c.view == tdxColourView::Text && c.row == 6)
            PrefsShot(m_dialog, "colour-tab-text-row6");
        if (c.view == tdxColourView::Binary && c.row == 3)
            PrefsShot(m_dialog, "colour-tab-binary-row3");
        if (c.view == tdxColourView::Folder && c.row == 8)
            PrefsShot(m_dialog, "colour-tab-folder-row8");
    }
    // A click alone enables Apply.
    EXPECT_TRUE(ApplyEnabled());
}

// Follows a picked colour from the swatch to the list rows, the scheme choice, the options and the
// configuration text. Green is chosen first because a fresh dialog already says "Custom Scheme",
// and the later switch to it would prove nothing.
TEST_F(ColourPages, AChosenColourGoesToItsRowsAndSelectsCustom)
{
    TDX_NEED(Open(), "a display");
    const wxColour chosen(0x12, 0x34, 0x56);
    ChooseScheme(tdxColourView::Text, kGreenScheme);
    // Right after a scheme change no row has the focus: the message, nothing asked.
    Press(Tab(tdxColourView::Text).m_btnBack);
    // An ASSERT, because the next lines read g_messages[0].
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].text, wxString(L"Please select an item from the list"));
    EXPECT_EQ(g_messages[0].caption, wxString(L"Information"));
    EXPECT_EQ(g_colourAsks, 0);

    // Difference Text's background also goes to rows 6-8.
    PickRow(tdxColourView::Text, 1);
    g_colours = {chosen};
    Press(Tab(tdxColourView::Text).m_btnBack);
    wxListCtrl* list = Tab(tdxColourView::Text).m_list;
    for (long row : {1, 6, 7, 8})
        EXPECT_EQ(list->GetItemBackgroundColour(row), chosen) << row;
    // Row 5 lies just before the linked rows 6 to 8 and must keep its own background.
    EXPECT_EQ(list->GetItemBackgroundColour(5), wxColour(0xFF, 0xEF, 0xC6));
    EXPECT_EQ(Tab(tdxColourView::Text).m_btnBack->GetColour(), chosen);
    EXPECT_EQ(Tab(tdxColourView::Text).m_choice->GetStringSelection(), wxString(L"Custom Scheme"));
    // Row 0's background changes row 0 only; a cancelled choice changes nothing.
    PickRow(tdxColourView::Text, 0);
    g_colours = {wxColour(0x01, 0x02, 0x03)};
    // g_colours holds a single answer. This press uses it up and the foreground press after it
    // finds none, which counts as a cancelled choice, so row 0 keeps its black text.
    Press(Tab(tdxColourView::Text).m_btnBack);
    Press(Tab(tdxColourView::Text).m_btnFore);
    EXPECT_EQ(list->GetItemBackgroundColour(0), wxColour(0x01, 0x02, 0x03));
    EXPECT_EQ(list->GetItemBackgroundColour(1), chosen);
    EXPECT_EQ(list->GetItemTextColour(0), wxColour(0, 0, 0));
    // The folder's foreground.
    PickRow(tdxColourView::Folder, 4);
    g_colours = {chosen};
    // Folder row 4 offers a foreground alone. The Folder choice had no selection until now, so it
    // goes from nothing to "Custom Scheme".
    Press(Tab(tdxColourView::Folder).m_btnFore);
    EXPECT_EQ(Tab(tdxColourView::Folder).m_list->GetItemTextColour(4), chosen);
    EXPECT_EQ(Tab(tdxColourView::Folder).m_choice->GetStringSelection(), wxString(L"Custom Scheme"));

    // Taken before OK closes the dialog, then compared with the options, with the list of the next
    // dialog and with tdx.conf.
    const wxString text = Rows(tdxColourView::Text);
    Click(wxID_OK);
    EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(L"Custom Scheme"));
    EXPECT_EQ(m_options->m_strTextCustomColors, text);
    EXPECT_EQ(m_options->m_strColorSchemeForFolderDifferences, wxString(L"Custom Scheme"));
    Reload();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Rows(tdxColourView::Text), text);
    // The list is stored hex encoded. The line break at the end of the search text makes a longer
    // value that merely begins the same way fail.
    EXPECT_TRUE(ConfText().Contains(L"TextCustomColors=" + HexEncode(text) + L"\n"));
}

// The scheme name and the colour list are stored side by side and may disagree; the colours shown
// come from the list, not from the name.
TEST_F(ColourPages, SchemesAndDefaultsStoreWhatTheListShows)
{
    TDX_NEED(Open(), "a display");
    ChooseScheme(tdxColourView::Text, kPinkScheme);
    EXPECT_TRUE(ApplyEnabled());
    ChooseScheme(tdxColourView::Binary, kGreenScheme);
    Click(10066); // "&Use Defauts": the Blue colours under the choice's "Green Scheme"
    EXPECT_EQ(Tab(tdxColourView::Binary).m_choice->GetStringSelection(), wxString(L"Green Scheme"));
    EXPECT_EQ(Rows(tdxColourView::Binary), wxString(g_pszDefaultBinaryCustomColors));
    ChooseScheme(tdxColourView::Folder, kGreenScheme);
    EXPECT_EQ(Rows(tdxColourView::Folder), wxString(kFolderGreen));
    Click(wxID_OK);
    EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(L"Pink Scheme"));
    EXPECT_EQ(m_options->m_strTextCustomColors,
              Written(tdxJoinColourList(tdxBuiltInColours(tdxColourView::Text, kPinkScheme))));
    // The name stays Green while the list below holds the Blue colours: the defaults button
    // replaces the rows and leaves the choice alone.
    EXPECT_EQ(m_options->m_strColorSchemeForBinaryModeCompare, wxString(L"Green Scheme"));
    EXPECT_EQ(m_options->m_strBinaryCustomColors, wxString(g_pszDefaultBinaryCustomColors));
    EXPECT_EQ(m_options->m_strFolderCustomColors, wxString(kFolderGreen));

    // A new dialog opens on "Custom Scheme" with those colours; the Folder choice names
    // the stored scheme (without regard to case) yet the list keeps the stored colours.
    m_options->m_strColorSchemeForFolderDifferences = L"pink scheme";
    Reload();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Tab(tdxColourView::Text).m_choice->GetStringSelection(), wxString(L"Custom Scheme"));
    // "#FBE1E1" is the second background of the Pink list; the Blue one has "#DDEBFF" there. The
    // colours survive although the choice now reads "Custom Scheme".
    EXPECT_TRUE(Rows(tdxColourView::Text).StartsWith(L"#FFFFFF,#000000|#FBE1E1,#FF0000"));
    EXPECT_EQ(Tab(tdxColourView::Folder).m_choice->GetStringSelection(), wxString(L"Pink Scheme"));
    EXPECT_EQ(Rows(tdxColourView::Folder), wxString(kFolderGreen));

    // "&Use Defaults" on the Text tab, OK: the Blue list, its fourth pair without the blank.
    Click(10055);
    Click(wxID_OK);
    EXPECT_EQ(m_options->m_strTextCustomColors, Written(g_pszDefaultTextCustomColors));
    // Three AfterFirst() calls drop three pairs and BeforeFirst() cuts off the rest, which leaves
    // the fourth.
    EXPECT_EQ(m_options->m_strTextCustomColors.AfterFirst('|').AfterFirst('|').AfterFirst('|').BeforeFirst('|'),
              wxString(L"#FFFFFF,#000000"));
}

TEST_F(ColourPages, StoredListsOfOtherLengthsAndBadPairs)
{
    // The "written" column is the list before the edit made in the loop. In the second case the
    // empty middle item takes the Blue pair of row 1, "#DDEBFF,#FF0000", and the bar at the end
    // adds no fourth row.
    struct Case {
        const wchar_t* stored;
        long rows;
        const wchar_t* written;
    } const cases[] = {
        {L"#FFFFFF,#000000|#DDEBFF,#FF0000", 2, L"#FFFFFF,#000000|#DDEBFF,#FF0000"},
        {L"#010101,#020202||#030303,#040404|", 3, L"#010101,#020202|#DDEBFF,#FF0000|#030303,#040404"},
        {L"", 0, L""},
        {L"|", 1, L"#FFFFFF,#000000"},
        {L"#GGGGGG,x|#FFF", 2, L"#FFFFFF,#000000|#DDEBFF,#FF0000"},
    };
    for (const Case& c : cases) {
        m_options->m_strTextCustomColors = c.stored;
        TDX_NEED(Open(), "a display");
        EXPECT_EQ(Tab(tdxColourView::Text).m_list->GetItemCount(), c.rows) << c.stored;
        // Rows 6-8 and the current row exist only where the list has them.
        g_colours = {wxColour(0x11, 0x11, 0x11)};
        // With no row or a single one there is no row 1 to click. Apply is still pressed, and "|"
        // must come back as one full pair.
        if (c.rows > 1) {
            PickRow(tdxColourView::Text, 1);
            Press(Tab(tdxColourView::Text).m_btnBack);
        }
        Click(wxID_APPLY);
        wxString expected = c.written;
        // Puts the picked background into the second pair. From "#DDEBFF,#FF0000" Mid(7) drops the
        // seven characters of the old background and leaves ",#FF0000", giving "#111111,#FF0000";
        // later pairs follow unchanged.
        if (c.rows > 1)
            expected = expected.BeforeFirst('|') + L"|#111111" + expected.AfterFirst('|').Mid(7);
        EXPECT_EQ(m_options->m_strTextCustomColors, expected) << c.stored;
        CloseDialog();
    }
    wxString thirty;
    for (int i = 0; i < 30; ++i)
        thirty += wxString(i ? L"|" : L"") + L"#010203,#040506";
    m_options->m_strFolderCustomColors = thirty;
    // Thirty pairs are stored but there are ten Folder names, so the surplus gets no rows.
    ASSERT_TRUE(Open());
    EXPECT_EQ(Tab(tdxColourView::Folder).m_list->GetItemCount(), 10);
}

// A picked font is held in the dialog, where the lists already show it, and reaches the options
// and the open compare pages on Apply or OK.
TEST_F(ColourPages, FontsAreHeldUntilOkAndCancelLeavesThem)
{
    TDX_NEED(Open(), "a display");
    // No compare page: the text font dialog is not shown; the binary one always is.
    g_fontSizes = {14};
    Click(10054);
    EXPECT_EQ(g_fontAsks, 0);
    // The unanswered text font click left the 14 in g_fontSizes, so the binary picker takes it.
    Click(10065);
    EXPECT_EQ(g_fontAsks, 1);
    EXPECT_EQ(m_dialog->GetBinaryFont().GetPointSize(), 14);
    EXPECT_EQ(Tab(tdxColourView::Binary).m_list->GetItemFont(0).GetPointSize(), 14);
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(m_options->m_nBinaryFontPointSize, 10) << "held, not written";
    Click(wxID_CANCEL);
    EXPECT_EQ(m_options->m_nBinaryFontPointSize, 10);
    // The next showing starts from the stored font again.
    ShowAgain();
    EXPECT_EQ(m_dialog->GetBinaryFont().GetPointSize(), 10);
    EXPECT_FALSE(ApplyEnabled());

    tdMDIChildFrame* page = AddPage();
    // The pane is kept to see that Apply also changes the font of a compare page that is already
    // open.
    CListCtrlText3Ex* pane = page->GetMainView()->m_pFilePane[0];
    const wxString before = Tab(tdxColourView::Text).m_list->GetItemText(0);
    g_fontSizes = {20};
    Click(10054);
    // The size is limited to 16 while the font is still held, so the list previews the size that
    // will be stored.
    EXPECT_EQ(m_dialog->GetTextFont().GetPointSize(), 16);
    // Re-centred for the larger font: fewer blanks.
    EXPECT_LT(Tab(tdxColourView::Text).m_list->GetItemText(0).length(), before.length());
    EXPECT_EQ(m_options->m_nTextFontPointSize, 10);
    Click(wxID_APPLY);
    EXPECT_EQ(m_options->m_nTextFontPointSize, 16);
    EXPECT_EQ(m_options->m_nTextFontWeight, 90);
    EXPECT_EQ(pane->GetFont().GetPointSize(), 16);
    // Written once: a later Apply leaves an outside change alone.
    m_options->m_nTextFontPointSize = 9;
    // Gives the dialog a change unrelated to fonts. Had the earlier Apply kept its font pending,
    // this one would put 16 back over the 9.
    Tick(10057, false);
    Click(wxID_APPLY);
    EXPECT_EQ(m_options->m_nTextFontPointSize, 9);
    g_fontSizes = {6};
    Click(10054);
    Click(wxID_OK);
    // The picked 6 is raised to the lower limit of 7, the counterpart of 20 becoming 16 above.
    EXPECT_EQ(m_options->m_nTextFontPointSize, 7);
    Reload();
    EXPECT_EQ(m_options->m_nTextFontPointSize, 7);
}

// Escape has to act like Cancel: the scheme change seen in the list reaches neither the options
// nor the next showing.
TEST_F(ColourPages, CancelKeepsTheOptionsAndTheNextShowingReloadsTheLists)
{
    TDX_NEED(Open(), "a display");
    ChooseScheme(tdxColourView::Text, kPinkScheme);
    Key(WXK_ESCAPE);
    // Compared with the raw default, not with Written(): nothing was stored, so even the blank in
    // the fourth pair is still there.
    EXPECT_EQ(m_options->m_strTextCustomColors, wxString(g_pszDefaultTextCustomColors));
    EXPECT_EQ(m_options->m_strColorSchemeForDiff, wxString(L"0"));
    ShowAgain();
    EXPECT_EQ(Tab(tdxColourView::Text).m_choice->GetStringSelection(), wxString(L"Custom Scheme"));
    EXPECT_TRUE(Rows(tdxColourView::Text).StartsWith(L"#FFFFFF,#000000|#DDEBFF,#FF0000"));
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(ColourPages, ARealPressOnASwatchAsksForAColour)
{
    // Set before Open() so that the dialog comes up with the Text tab in front; a real click can
    // only hit a swatch that is visible.
    m_options->m_nLastActiveCfgPage = 2;
    m_options->m_nLastConfigSubPage = 0;
    TDX_NEED(Open(), "a display");
    tdxColourSwatch* swatch = Tab(tdxColourView::Text).m_btnBack;
    ASSERT_TRUE(tdxtest::Activate(m_dialog));
    // Waits until the swatch and its parents are shown, as the pointer would otherwise land on
    // something else.
    ASSERT_TRUE(tdxtest::WaitFor([&] { return swatch->IsShownOnScreen(); }));
    g_colours = {wxColour(0x10, 0x20, 0x30)};
    tdxtest::Click(swatch);
    // Real input arrives through the window system some time after the call, unlike Press(), so
    // the result has to be waited for.
    ASSERT_TRUE(tdxtest::WaitFor([&] { return g_colourAsks > 0; })) << "the click asked for no colour";
    // No row was clicked, so the colour goes to row 0, the current row of a fresh Text tab.
    EXPECT_EQ(Tab(tdxColourView::Text).m_list->GetItemBackgroundColour(0), wxColour(0x10, 0x20, 0x30));
    EXPECT_TRUE(ApplyEnabled());
}

} // namespace
