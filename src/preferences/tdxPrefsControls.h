#pragma once
// Small building helpers shared by the Preferences page files.
#include "options/tdxOptions.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <utility>
#include <vector>

// An unticked check box added to the parent's sizer with a border of 5 on all sides.
inline wxCheckBox* tdxAddPrefsCheck(wxWindow* parent, int id, const wxString& label,
                                    const wxString& name = wxCheckBoxNameStr)
{
    auto* box = new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    box->SetValue(false);
    parent->GetSizer()->Add(box, 0, wxALL, 5);
    return box;
}

// Check boxes bound to options (bool, or int where ticked is 1 and any other non-zero
// value shows ticked), loaded and stored in the order of the rows.
template <class T>
using tdxCheckRows = std::vector<std::pair<wxCheckBox*, T tdxOptions::*>>;

template <class T>
void tdxLoadCheckRows(const tdxCheckRows<T>& rows)
{
    const tdxOptions* options = tdxOptions::Get();
    for (const auto& [box, option] : rows)
        box->SetValue(options->*option != T(0));
}

template <class T>
void tdxStoreCheckRows(const tdxCheckRows<T>& rows)
{
    tdxOptions* options = tdxOptions::Get();
    for (const auto& [box, option] : rows)
        options->*option = box->GetValue() ? T(1) : T(0);
}
