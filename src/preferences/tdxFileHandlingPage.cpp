// The File Handling page: the two file messages. The secure-delete box and the security
// levels are built hidden and disabled, and edit nothing.
#include "preferences/Configuration.h"
#include "preferences/tdxPrefsControls.h"

#include "options/tdxOptions.h"

#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>

// The page must already have its sizer. Only the first two boxes go through m_bindings, which is
// what ties a control to an option.
void Configuration::CreateFileHandlingPage(wxPanel* page)
{
    wxSizer* s = page->GetSizer();
    m_bindings.Bind(tdxAddPrefsCheck(page, s, 10098, _("File change detection")),
                    &tdxOptions::m_bShowMessageIfFileIsChangedOutside);
    m_bindings.Bind(tdxAddPrefsCheck(page, s, 10180, _("Prompt when file/folder path typed in address bar does not exist")),
                    &tdxOptions::m_bShowMessageIfFileDoesNotExist);
    // Not bound, so its tick reaches no option; showing it again would also need a Bind call.
    wxCheckBox* secure = tdxAddPrefsCheck(page, s, 10099, _("Secure delete with Vaultrix"));
    secure->Hide();
    secure->Disable();
    // The row stays in the layout though its controls are hidden: a sizer skips hidden windows,
    // but the spacer and borders still take room.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    s->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(10, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* col = new wxBoxSizer(wxVERTICAL);
    row->Add(col, 1, wxEXPAND | wxALL, 5);
    auto* label = new wxStaticText(page, wxID_STATIC, _("Security Levels"));
    col->Add(label, 0, wxALL, 5);
    label->Hide();
    // Made without entries, so it has no selection to read.
    auto* levels = new wxChoice(page, 10068, wxDefaultPosition, wxSize(250, -1));
    col->Add(levels, 0, wxALL, 5);
    levels->Hide();
    levels->Disable();
}
