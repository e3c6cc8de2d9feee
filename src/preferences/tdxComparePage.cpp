// The Compare page: the text, binary and folder compare options, and the inert Folder
// Synchronization tab (its boxes enable Apply and edit no option).
#include "preferences/Configuration.h"
#include "preferences/tdxPrefsControls.h"

#include "app/tdxAppState.h"
#include "options/tdxOptions.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

void Configuration::CreateComparePage(wxPanel* text, wxPanel* binary, wxPanel* folder, wxPanel* sync)
{
    tdxPrefsBindings& b = m_bindings;
    wxSizer* s = text->GetSizer();
    const wxString mapItems[] = {_("&Scaled map"), _("&Scrollable map")};
    auto* map = new wxRadioBox(text, 10005, _("Scaled/Scrollable Map"), wxDefaultPosition, wxDefaultSize, 2,
                               mapItems, 1, wxRA_SPECIFY_COLS);
    s->Add(b.Bind(map, &tdxOptions::m_bScaledMapOrScrollableMap), 0, wxEXPAND | wxALL, 4);
    b.Bind(tdxAddPrefsCheck(text, s, 10006, _("Show active line window")), &tdxOptions::m_bShowActiveLineWindow);
    b.Bind(tdxAddPrefsCheck(text, s, 10007, _("Differences indicator")), &tdxOptions::m_bIndicateDifferencesInDiffView);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    s->Add(row, 0, wxALL, 5);
    auto* tabs = new wxCheckBox(text, 10008, _("Show tabs"));
    row->Add(b.Bind(tabs, &tdxOptions::m_bShowTabs), 0, wxALIGN_CENTER_VERTICAL, 0);
    row->Add(100, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxStaticText(text, wxID_STATIC, _("Tab stop value:"), wxDefaultPosition, wxDefaultSize,
                              wxALIGN_RIGHT),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_txtTabStop = new wxTextCtrl(text, ID_TAB_STOP, wxEmptyString);
    // Wider stops overflow the column arithmetic of the panes.
    row->Add(b.BindNumber(m_txtTabStop, &tdxOptions::m_nTabStopValue, kMaxTabStop), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    b.Bind(tdxAddPrefsCheck(text, s, 10010, _("Merge buttons on splitter")), &tdxOptions::m_bMergeButtonsOnSplitter);
    b.Bind(tdxAddPrefsCheck(text, s, 10011, _("Use character to character line comparison")),
           &tdxOptions::m_bUseCharacterToCharacterLineComparison);
    b.Bind(tdxAddPrefsCheck(text, s, 10012, _("Show line numbers")), &tdxOptions::m_bShowLineNumbers);
    b.Bind(tdxAddPrefsCheck(text, s, 10013, _("Disable character highlighting")),
           &tdxOptions::m_bDisableCharacterHighlighting);
    m_chkDblClickWord = b.Bind(tdxAddPrefsCheck(text, s, 10134, _("Use double click to select word")),
                               &tdxOptions::m_bTMSDblclkWord);
    auto* note = new wxStaticText(text, wxID_STATIC, _("\t(ctrl+double click to open in QL)"), wxDefaultPosition,
                                  wxDefaultSize, wxALIGN_RIGHT);
    note->Disable();
    s->Add(note, 0, wxALL, 5);
    m_chkTripleLine = b.Bind(tdxAddPrefsCheck(text, s, 10135, _("Use triple click to select line")),
                             &tdxOptions::m_bTMSTripleLine);
    // Right after the two click options: every open page takes them at once.
    b.AddStep({}, [this](tdxOptions&) {
        if (tdxAppState* app = tdxGetAppState())
            app->ApplyToAllSessions(m_chkDblClickWord->GetValue() ? 1 : 0, m_chkTripleLine->GetValue() ? 1 : 0);
    });

    b.Bind(tdxAddPrefsCheck(binary, binary->GetSizer(), 10016, _("Decimal offset")), &tdxOptions::m_bDecimalOffset);

    s = folder->GetSizer();
    auto* method = new wxStaticBoxSizer(new wxStaticBox(folder, wxID_ANY, _("Compare method")), wxVERTICAL);
    s->Add(method, 0, wxEXPAND | wxALL, 5);
    wxWindow* box = method->GetStaticBox();
    m_rbBasic = new wxRadioButton(box, 10018, _("Basic (size and date only)"), wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    method->Add(m_rbBasic, 0, wxALL, 5);
    m_rbFull = new wxRadioButton(box, 10019, _("Full (byte-by-byte)"));
    method->Add(m_rbFull, 0, wxALL, 5);
    m_rbSmart = new wxRadioButton(box, 10020, _("Smart (includes text compare with ignore options)"));
    method->Add(m_rbSmart, 0, wxALL, 5);
    b.Bind({m_rbBasic, m_rbFull, m_rbSmart}, &tdxOptions::m_nFolderComparisonMethod);
    auto* textMode = new wxBoxSizer(wxHORIZONTAL);
    method->Add(textMode, 1, wxALL, 5);
    textMode->Add(20, 5);
    m_chkTextModeInResult = new wxCheckBox(box, 10021, _("Text mode in result"));
    textMode->Add(m_chkTextModeInResult, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Only the smart method takes the text mode; a method of no button changes nothing.
    b.AddStep(
        [this](const tdxOptions& o) {
            if (o.m_nFolderComparisonMethod >= 0 && o.m_nFolderComparisonMethod <= 2)
                m_chkTextModeInResult->Enable(o.m_nFolderComparisonMethod == 2);
        },
        {});
    b.Bind(m_chkTextModeInResult, &tdxOptions::m_bTextModeInResult);
    b.Bind(tdxAddPrefsCheck(folder, s, 10022, _("Recursive compare")), &tdxOptions::m_bFolderCompareRecursiveMode);
    b.Bind(tdxAddPrefsCheck(folder, s, 10023, _("Force load files in text mode")),
           &tdxOptions::m_bForceLoadFilesInTextMode);
    b.Bind(tdxAddPrefsCheck(folder, s, 10024, _("Remember compare mode for file extensions")),
           &tdxOptions::m_bRememberCompareModeForFileExtensions);
    m_chkForceUndetected = tdxAddPrefsCheck(folder, s, 10025, _("Force load undetected files in specified mode"));
    const wxString modes[] = {_("&Text mode  "), _("&Binary mode    ")};
    m_rbUndetectedMode = new wxRadioBox(folder, 10026, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, modes, 1,
                                        wxRA_SPECIFY_ROWS);
    s->Add(m_rbUndetectedMode, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    b.BindSwitchedMode(m_chkForceUndetected, m_rbUndetectedMode, &tdxOptions::m_nForceLoadUndetectedFilesInSpecifiedMode);

    s = sync->GetSizer();
    tdxAddPrefsCheck(sync, s, 10123, _("Show Sync Log in Output Window"), L"IDC_SHOW_SYNC_LOG_CHECK");
    tdxAddPrefsCheck(sync, s, 10124, _("Warn whenever TD automatically changes a parent folder's action"),
                     L"IDC_PARENTS_PROMPT_CHECK");
    tdxAddPrefsCheck(sync, s, 10125, _("Show re-sync confirmation after rules were changed"), L"IDC_RESYNC_CHECK");
    tdxAddPrefsCheck(sync, s, 10126,
                     _("Warn when changing a folder's action will change actions for subfolders and files"),
                     L"IDC_CHILDREN_PROMPT_CHECK");
    auto* rules = new wxStaticBoxSizer(
        new wxStaticBox(sync, 10127, _("Rules settings"), wxDefaultPosition, wxDefaultSize, 0, L"ID_STATICBOX2"),
        wxVERTICAL);
    s->Add(rules, 0, wxEXPAND | wxALL, 5);
    wxWindow* rbox = rules->GetStaticBox();
    auto* r1 = new wxBoxSizer(wxHORIZONTAL);
    rules->Add(r1, 0, wxEXPAND | wxALL, 5);
    r1->Add(new wxStaticText(rbox, 10128, _("Select rule:"), wxDefaultPosition, wxDefaultSize, 0, L"ID_STATICTEXT1"),
            0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    r1->Add(new wxComboBox(rbox, 10129, wxEmptyString, wxDefaultPosition, wxSize(180, -1), 0, nullptr, 0,
                           wxDefaultValidator, L"IDC_DEFAULT_RULES_NAME"),
            0, wxALL, 5);
    auto* r2 = new wxBoxSizer(wxHORIZONTAL);
    rules->Add(r2, 0, wxEXPAND | wxALL, 5);
    r2->Add(new wxButton(rbox, 10130, _("Customize Rules..."), wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, L"IDC_SETUP_RULES_BTN"),
            0, wxALL, 5);
    r2->Add(new wxButton(rbox, 10131, _("Reset Default Rules"), wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, L"IDC_RESET_DEFAULT_RULES_BTN"),
            0, wxALL, 5);
}

void Configuration::OnBasicMethod(wxCommandEvent& event)
{
    m_chkTextModeInResult->Disable();
    event.Skip();
}

void Configuration::OnFullMethod(wxCommandEvent& event)
{
    m_chkTextModeInResult->Disable();
    event.Skip();
}

void Configuration::OnSmartMethod(wxCommandEvent& event)
{
    m_chkTextModeInResult->Enable();
    event.Skip();
}

void Configuration::OnForceLoadUndetected(wxCommandEvent& event)
{
    m_rbUndetectedMode->Enable(m_chkForceUndetected->GetValue());
    event.Skip();
}
