#pragma once
// Building helper shared by the Preferences page files.
#include <wx/checkbox.h>
#include <wx/sizer.h>

// An unticked check box of `parent`, added to `sizer` with a border of 5 on all sides.
inline wxCheckBox* tdxAddPrefsCheck(wxWindow* parent, wxSizer* sizer, int id, const wxString& label,
                                    const wxString& name = wxCheckBoxNameStr)
{
    auto* box = new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    box->SetValue(false);
    sizer->Add(box, 0, wxALL, 5);
    return box;
}
