// The Text Color and Font Settings dialog and the main window's way of opening it.
#include "preferences/tdxColorFontText.h"

#include "preferences/tdxColourPickers.h"
#include "preferences/tdxColourSchemes.h"
#include "preferences/tdxColourSwatch.h"

#include "document/tdMDIChildFrame.h"
#include "options/tdxOptions.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Lets the user edit the text view's colours and font in a modal dialog and writes the result to
// the shared tdxOptions object. Opening the dialog builds the controls and loads the stored custom
// colours. From then on, the swatches and sample boxes hold the working state until OK or Apply
// runs SaveColors. The Apply button doubles as the changed flag: edits enable it, applying
// disables it, and OK saves only while it is enabled. A newly picked font is held separately and
// reaches the options and the frame only on saving, so Cancel drops whatever has not been applied.
wxIMPLEMENT_DYNAMIC_CLASS(tdxColorFontText, wxDialog);

// Every handler skips, so the library's own OK and Apply handling runs after it.
wxBEGIN_EVENT_TABLE(tdxColorFontText, wxDialog)
    EVT_BUTTON(10106, tdxColorFontText::OnMatchForeground)
    EVT_BUTTON(10107, tdxColorFontText::OnDiffForeground)
    EVT_BUTTON(10108, tdxColorFontText::OnNavForeground)
    EVT_BUTTON(10110, tdxColorFontText::OnMatchBackground)
    EVT_BUTTON(10111, tdxColorFontText::OnDiffBackground)
    EVT_BUTTON(10112, tdxColorFontText::OnNavBackground)
    EVT_CHOICE(10122, tdxColorFontText::OnSchemeSelected)
    EVT_BUTTON(10116, tdxColorFontText::OnActiveLineColor)
    EVT_BUTTON(10054, tdxColorFontText::OnFontSetup)
    EVT_BUTTON(10055, tdxColorFontText::OnUseDefaults)
    EVT_BUTTON(wxID_OK, tdxColorFontText::OnOK)
    EVT_BUTTON(wxID_APPLY, tdxColorFontText::OnApply)
wxEND_EVENT_TABLE()

tdxColorFontText::tdxColorFontText(tdMDIChildFrame* pFrame) : m_pFrame(pFrame) { Init(); }

tdxColorFontText::tdxColorFontText(wxWindow* pParent, tdMDIChildFrame* pFrame, wxWindowID id,
                                   const wxString& strCaption, const wxPoint& pos,
                                   const wxSize& size, long style)
    : m_pFrame(pFrame)
{
    // Init must come before Create, because Create fills in the control pointers that Init sets to
    // null.
    Init();
    Create(pParent, id, strCaption, pos, size, style);
}

void tdxColorFontText::Init()
{
    m_choiceScheme = nullptr;
    m_btnMatchFore = m_btnDiffFore = m_btnNavFore = nullptr;
    m_btnMatchBack = m_btnDiffBack = m_btnNavBack = nullptr;
    m_btnApply = nullptr;
    m_txtMatch = m_txtDiff = m_txtNav = m_txtActiveLine = nullptr;
    m_btnActiveLine = nullptr;
}

bool tdxColorFontText::Create(wxWindow* pParent, wxWindowID id, const wxString& strCaption,
                              const wxPoint& pos, const wxSize& size, long style)
{
    // Command events stop at this dialog. The handlers all skip, so without this style their
    // button and choice events would travel on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(pParent, id, strCaption, pos, size, style, L"dialog");
    CreateControls();
    // SetSizeHints fits the window to its contents and makes that the minimum size, so the size
    // passed in does not last. Centring has to follow, since it depends on the final size.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // Needs the controls to exist already. It leaves Apply disabled, so pressing OK straight away
    // saves nothing.
    SelectCustomScheme();
    return true;
}

void tdxColorFontText::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* columns[4];
    // Only the two outer columns take up extra width; the two swatch columns keep their natural
    // width.
    const int proportions[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        columns[i] = new wxBoxSizer(wxVERTICAL);
        row->Add(columns[i], proportions[i], wxALL, 5);
    }
    const wxSize sampleSize(200, 28);
    auto sample = [&](const wxString& label, int flags) {
        auto* text = new wxTextCtrl(this, wxID_ANY, label, wxDefaultPosition, sampleSize,
                                    wxTE_READONLY | wxTE_CENTRE);
        columns[0]->Add(text, 0, flags, 5);
        return text;
    };
    // The border of 5 is added above and below the spacer, so a gap of 40 takes up 50 pixels of
    // the column.
    auto gap = [](wxBoxSizer* column, int height) { column->Add(5, height, 0, wxEXPAND | wxALL, 5); };
    auto heading = [&](wxBoxSizer* column, const wxString& label) {
        column->Add(new wxStaticText(this, wxID_STATIC, label), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    };
    auto swatch = [&](wxBoxSizer* column, int id) {
        auto* button = new tdxColourSwatch(this, id);
        column->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
        return button;
    };

    heading(columns[0], _("Description"));
    m_txtMatch = sample(_("Match Text"), wxALIGN_CENTER_HORIZONTAL | wxALL);
    m_txtDiff = sample(_("Diffrence Text"), wxALIGN_CENTER_HORIZONTAL | wxALL);
    m_txtNav = sample(_("Navigation Text 1 - 2"), wxALIGN_CENTER_HORIZONTAL | wxALL);
    gap(columns[0], 40);
    m_txtActiveLine = sample(_("Active Line"), wxEXPAND | wxALL);
    // The active line has no foreground swatch. Its text colour is set once here, and SaveColors
    // later reads it back from this box.
    m_txtActiveLine->SetForegroundColour(tdxColourFromText(kActiveLineForeground));
    gap(columns[0], 25);
    columns[0]->Add(new wxButton(this, ID_USE_DEFAULTS, _("&Use Defaults"), wxDefaultPosition, sampleSize),
                    0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    heading(columns[1], _("Foreground"));
    m_btnMatchFore = swatch(columns[1], ID_MATCH_FORE);
    m_btnDiffFore = swatch(columns[1], ID_DIFF_FORE);
    m_btnNavFore = swatch(columns[1], ID_NAV_FORE);
    gap(columns[1], 37);
    m_btnActiveLine = swatch(columns[1], ID_ACTIVE_LINE);
    gap(columns[1], 24);
    columns[1]->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    heading(columns[2], _("Background"));
    m_btnMatchBack = swatch(columns[2], ID_MATCH_BACK);
    m_btnDiffBack = swatch(columns[2], ID_DIFF_BACK);
    m_btnNavBack = swatch(columns[2], ID_NAV_BACK);
    // One tall spacer stands where the neighbouring column has a gap, the active line swatch and
    // another gap, because this column has no swatch in that row.
    gap(columns[2], 110);
    m_btnApply = new wxButton(this, wxID_APPLY, _("&Apply"));
    columns[2]->Add(m_btnApply, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    columns[3]->Add(new wxStaticText(this, wxID_STATIC, _("Load Color Scheme"), wxDefaultPosition,
                                     wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
                    0, wxEXPAND | wxALL, 5);
    m_choiceScheme = new wxChoice(this, ID_SCHEME, wxDefaultPosition, wxDefaultSize, tdxColourSchemeNames());
    columns[3]->Add(m_choiceScheme, 0, wxALL, 5);
    gap(columns[3], 140);
    const wxSize wide(177, 28);
    columns[3]->Add(new wxButton(this, ID_FONT_SETUP, _("&Font Setup"), wxDefaultPosition, wide), 0, wxALL, 5);
    gap(columns[3], 1);
    auto* ok = new wxButton(this, wxID_OK, _("&OK"), wxDefaultPosition, wide);
    columns[3]->Add(ok, 0, wxALL, 5);

    // Nothing has been edited yet. The enabled state of this button is what OnOK tests to decide
    // whether to save.
    m_btnApply->Disable();
}

wxArrayString tdxColorFontText::GetBlueScheme() { return tdxTextDialogScheme(kBlueScheme); }
wxArrayString tdxColorFontText::GetGreenScheme() { return tdxTextDialogScheme(kGreenScheme); }
wxArrayString tdxColorFontText::GetOriginalBlueScheme() { return tdxTextDialogScheme(kOriginalBlueScheme); }
wxArrayString tdxColorFontText::GetPinkScheme() { return tdxTextDialogScheme(kPinkScheme); }

// Rebuilds each stored pair as background, comma, foreground, the same layout ShowPair slices, so
// custom and built-in schemes go through one path in LoadScheme.
wxArrayString tdxColorFontText::GetCustomScheme()
{
    wxArrayString pairs;
    for (const stColourPair& pair : tdxTextDialogCustomPairs(tdxOptions::Get()->m_strTextCustomColorsMevo))
        pairs.Add(pair.m_strBackground + L"," + pair.m_strForeground);
    return pairs;
}

// Shows one "background,foreground" pair on its swatches and sample. Each half is seven
// characters, so "#0000FF,#FFFFFF" gives a background of #0000FF and a foreground of #FFFFFF. A
// half that does not parse leaves the present colour in place, and a null pFore leaves the
// foreground alone.
void tdxColorFontText::ShowPair(const wxString& pair, tdxColourSwatch* pFore, tdxColourSwatch* pBack,
                                wxTextCtrl* pSample)
{
    const wxColour background = tdxColourFromText(pair.Left(7));
    const wxColour foreground = tdxColourFromText(pair.Right(7));
    if (pFore && foreground.IsOk()) {
        pFore->SetColour(foreground);
        pSample->SetForegroundColour(foreground);
    }
    if (background.IsOk()) {
        pBack->SetColour(background);
        pSample->SetBackgroundColour(background);
    }
    pSample->Refresh();
}

// The index comes straight from the choice control, so the scheme constants have to follow the
// order of the names listed there. Any index without its own case loads the custom colours.
void tdxColorFontText::LoadScheme(int nScheme)
{
    wxArrayString pairs;
    switch (nScheme) {
    case kBlueScheme: pairs = GetBlueScheme(); break;
    case kGreenScheme: pairs = GetGreenScheme(); break;
    case kOriginalBlueScheme: pairs = GetOriginalBlueScheme(); break;
    case kPinkScheme: pairs = GetPinkScheme(); break;
    default: pairs = GetCustomScheme(); break;
    }
    // With fewer than four pairs the function returns here and the controls keep their present
    // colours. The pair order is match, difference, active line, navigation, and SaveColors must
    // write the same order.
    wxCHECK_RET(pairs.size() >= 4, "a text colour scheme has four pairs");
    ShowPair(pairs[0], m_btnMatchFore, m_btnMatchBack, m_txtMatch);
    ShowPair(pairs[1], m_btnDiffFore, m_btnDiffBack, m_txtDiff);
    // The active line's foreground stays the fixed one.
    ShowPair(pairs[2], nullptr, m_btnActiveLine, m_txtActiveLine);
    ShowPair(pairs[3], m_btnNavFore, m_btnNavBack, m_txtNav);
}

void tdxColorFontText::SelectCustomScheme()
{
    m_choiceScheme->SetStringSelection(_("Custom Scheme"));
    // Setting the selection from code sends no choice event, so the colours have to be loaded
    // explicitly.
    LoadScheme(m_choiceScheme->GetSelection());
}

// Writes the displayed colours to the custom list whichever scheme is selected, so a built-in
// scheme that is saved also replaces the earlier custom colours. The next opening of the dialog
// starts from that list.
void tdxColorFontText::SaveColors()
{
    tdxOptions* options = tdxOptions::Get();
    const wxString scheme = m_choiceScheme->GetStringSelection();
    // With nothing selected the string is empty, and the previously stored scheme name is kept.
    if (!scheme.empty())
        options->m_strColorSchemeForDiff = scheme;
    wxArrayString pairs;
    pairs.Add(tdxColourPairText(m_btnMatchBack->GetColour(), m_btnMatchFore->GetColour()));
    pairs.Add(tdxColourPairText(m_btnDiffBack->GetColour(), m_btnDiffFore->GetColour()));
    // Third in the list, as LoadScheme expects, although the dialog shows this row last. The
    // foreground comes from the sample box, as there is no swatch for it.
    pairs.Add(tdxColourPairText(m_btnActiveLine->GetColour(), m_txtActiveLine->GetForegroundColour()));
    pairs.Add(tdxColourPairText(m_btnNavBack->GetColour(), m_btnNavFore->GetColour()));
    options->m_strTextCustomColorsMevo = tdxJoinColourList(pairs);
    if (m_bFontHeld) {
        tdxStoreFontOptions(*options, tdxFontSet::Text, m_heldFont);
        // Clearing the flag keeps a later save from storing the same font and setting up the view
        // again.
        m_bFontHeld = false;
        if (m_pFrame)
            m_pFrame->SetupTextView(false, m_heldFont);
    }
}

tdxColourSwatch* tdxColorFontText::GetSwatch(int id) const
{
    // Gives null both when no child has this id and when the child is some other kind of control.
    return dynamic_cast<tdxColourSwatch*>(FindWindow(id));
}

// Rows follow the order on screen, not the stored pair order: row 2 is navigation here, while pair
// 2 is the active line. A row outside 0 to 3 gives null.
wxTextCtrl* tdxColorFontText::GetSample(int row) const
{
    wxTextCtrl* const samples[] = {m_txtMatch, m_txtDiff, m_txtNav, m_txtActiveLine};
    return row >= 0 && row < 4 ? samples[row] : nullptr;
}

// Shared by all the swatch handlers. If the picker returns false, the swatch, sample, scheme
// choice and Apply button stay as they were.
void tdxColorFontText::PickColour(tdxColourSwatch* pButton, wxTextCtrl* pSample, bool bForeground)
{
    wxColour colour = pButton->GetColour();
    if (!tdxPickColour(this, colour))
        return;
    pButton->SetColour(colour);
    if (bForeground)
        pSample->SetForegroundColour(colour);
    else
        pSample->SetBackgroundColour(colour);
    pSample->Refresh();
    // One changed colour means the set may no longer match the named scheme, so the choice moves
    // to the custom entry. Only the label changes; reloading here would overwrite the colour just
    // picked.
    m_choiceScheme->SetStringSelection(_("Custom Scheme"));
    m_btnApply->Enable();
}

void tdxColorFontText::OnMatchForeground(wxCommandEvent& event)
{
    PickColour(m_btnMatchFore, m_txtMatch, true);
    event.Skip();
}

void tdxColorFontText::OnDiffForeground(wxCommandEvent& event)
{
    PickColour(m_btnDiffFore, m_txtDiff, true);
    event.Skip();
}

void tdxColorFontText::OnNavForeground(wxCommandEvent& event)
{
    PickColour(m_btnNavFore, m_txtNav, true);
    event.Skip();
}

void tdxColorFontText::OnMatchBackground(wxCommandEvent& event)
{
    PickColour(m_btnMatchBack, m_txtMatch, false);
    event.Skip();
}

void tdxColorFontText::OnDiffBackground(wxCommandEvent& event)
{
    PickColour(m_btnDiffBack, m_txtDiff, false);
    event.Skip();
}

void tdxColorFontText::OnNavBackground(wxCommandEvent& event)
{
    PickColour(m_btnNavBack, m_txtNav, false);
    event.Skip();
}

void tdxColorFontText::OnActiveLineColor(wxCommandEvent& event)
{
    PickColour(m_btnActiveLine, m_txtActiveLine, false);
    event.Skip();
}

void tdxColorFontText::OnSchemeSelected(wxCommandEvent& event)
{
    LoadScheme(m_choiceScheme->GetSelection());
    m_btnApply->Enable();
    event.Skip();
}

void tdxColorFontText::OnUseDefaults(wxCommandEvent& event)
{
    m_choiceScheme->SetStringSelection(_("Custom Scheme"));
    // Loads the blue scheme's colours while the choice reads "Custom Scheme", so a save stores the
    // custom name together with the blue colours.
    LoadScheme(kBlueScheme);
    m_btnApply->Enable();
    event.Skip();
}

void tdxColorFontText::OnFontSetup(wxCommandEvent& event)
{
    // Skipped first so that the early returns below still let the event continue.
    event.Skip();
    if (!m_pFrame)
        return;
    // Reopening the picker before saving starts from the font already chosen rather than the
    // stored one.
    wxFont font = m_bFontHeld ? m_heldFont : tdxFontFromOptions(*tdxOptions::Get(), tdxFontSet::Text);
    if (!tdxPickFont(this, font))
        return;
    // Clamped before it is held, so the options and the frame both receive the limited size.
    font.SetPointSize(tdxClampFontPoints(font.GetPointSize()));
    m_heldFont = font;
    m_bFontHeld = true;
    m_btnApply->Enable();
}

void tdxColorFontText::OnOK(wxCommandEvent& event)
{
    // After Apply with no further edits the button is disabled, and OK closes without saving a
    // second time.
    if (m_btnApply->IsEnabled())
        SaveColors();
    event.Skip();
}

void tdxColorFontText::OnApply(wxCommandEvent& event)
{
    SaveColors();
    m_btnApply->Disable();
    event.Skip();
}

void tdxShowTextColors(wxWindow* pMainFrame, tdMDIChildFrame* pPage)
{
    if (!pMainFrame || !pPage)
        return;
    auto* dialog = new tdxColorFontText(pMainFrame, pPage, tdxColorFontText::ID_DIALOG,
                                        _("Text Color and Font Settings"), wxDefaultPosition,
                                        wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    // Blocks until the dialog closes. The refresh that follows ignores the result, since Apply may
    // have saved colours before a Cancel.
    dialog->ShowModal();
    // The panes read the stored colours when they paint.
    pMainFrame->Refresh(true);
    // Destroy is the wxWidgets way to delete a top-level window, as it lets pending events finish
    // first.
    dialog->Destroy();
}
