// Loading and storing the rows of the Preferences dialog's binding table.
#include "preferences/tdxPrefsBindings.h"

#include "options/tdxValueForms.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Moves values between dialog controls and members of tdxOptions by way of a list of rows. The
// Bind functions record a kind, a control and a pointer to member, and Add appends the row; Load
// and Store then walk the rows in that order and switch on the kind. The kind alone decides which
// class the control is cast to and which member type is taken from the variant, so the three must
// agree when the row is made: the cast is unchecked, and std::get throws on the wrong type. Rows
// hold plain pointers, so the controls must still exist whenever Load or Store runs.
template <class T, class Variant>
T tdxOptions::*MemberOf(const Variant& member)
{
    return std::get<T tdxOptions::*>(member);
}

// Clearing first raises the box's change event even when the text stays the same.
void SetBoxText(wxTextCtrl* box, const wxString& text)
{
    box->Clear();
    box->SetValue(text);
}

} // namespace

// Refuses a row without its control, which lets LoadRow and StoreRow use the pointer untested.
// Only a STEP row may have none. The Bind functions ignore the result and hand back the pointer
// they were given, even a null one.
bool tdxPrefsBindings::Add(stRow row)
{
    wxCHECK_MSG(row.m_pControl || row.m_kind == tdxRowKind::STEP, false, "a binding without its control");
    m_rows.push_back(std::move(row));
    return true;
}

wxCheckBox* tdxPrefsBindings::Bind(wxCheckBox* box, bool tdxOptions::*option)
{
    Add({tdxRowKind::CHECK, box, option, nullptr, {}, 0, {}, {}});
    return box;
}

wxCheckBox* tdxPrefsBindings::Bind(wxCheckBox* box, int tdxOptions::*option)
{
    Add({tdxRowKind::CHECK_NUMBER, box, option, nullptr, {}, 0, {}, {}});
    return box;
}

wxTextCtrl* tdxPrefsBindings::Bind(wxTextCtrl* box, wxString tdxOptions::*option)
{
    Add({tdxRowKind::TEXT, box, option, nullptr, {}, 0, {}, {}});
    return box;
}

wxTextCtrl* tdxPrefsBindings::BindNumber(wxTextCtrl* box, int tdxOptions::*option, int max)
{
    // The limit travels with the row and is applied in StoreRow only; loading shows a larger value
    // as it is.
    Add({tdxRowKind::NUMBER, box, option, nullptr, {}, max, {}, {}});
    return box;
}

wxRadioBox* tdxPrefsBindings::Bind(wxRadioBox* box, bool tdxOptions::*option)
{
    Add({tdxRowKind::RADIO_SWITCH, box, option, nullptr, {}, 0, {}, {}});
    return box;
}

wxRadioBox* tdxPrefsBindings::Bind(wxRadioBox* box, int tdxOptions::*option)
{
    Add({tdxRowKind::RADIO_NUMBER, box, option, nullptr, {}, 0, {}, {}});
    return box;
}

void tdxPrefsBindings::Bind(std::initializer_list<wxRadioButton*> buttons, int tdxOptions::*option)
{
    // Add looks at the first button alone, so the whole list is tested here. The order of the list
    // matters too, as a button's position is the number stored.
    const bool whole = std::none_of(buttons.begin(), buttons.end(), [](wxRadioButton* b) { return !b; });
    wxCHECK_RET(whole && buttons.size() > 0, "a binding without its radio buttons");
    // The list is copied into the row's vector, because the array behind an initializer_list does
    // not outlive the call.
    Add({tdxRowKind::BUTTONS, *buttons.begin(), option, nullptr, buttons, 0, {}, {}});
}

wxChoice* tdxPrefsBindings::Bind(wxChoice* choice, int tdxOptions::*option)
{
    Add({tdxRowKind::CHOICE, choice, option, nullptr, {}, 0, {}, {}});
    return choice;
}

void tdxPrefsBindings::BindSwitchedMode(wxCheckBox* box, wxRadioBox* modes, int tdxOptions::*option)
{
    // Add tests the check box but not this second control, which loading and storing also use
    // untested.
    wxCHECK_RET(modes, "a binding without its modes");
    Add({tdxRowKind::SWITCHED_MODE, box, option, modes, {}, 0, {}, {}});
}

void tdxPrefsBindings::AddStep(tdxLoadStep load, tdxStoreStep store)
{
    Add({tdxRowKind::STEP, nullptr, std::monostate(), nullptr, {}, 0, std::move(load), std::move(store)});
}

void tdxPrefsBindings::Load(const tdxOptions& options) const
{
    for (const stRow& row : m_rows)
        LoadRow(row, options);
}

void tdxPrefsBindings::Store(tdxOptions& options) const
{
    for (const stRow& row : m_rows)
        StoreRow(row, options);
}

void tdxPrefsBindings::LoadRow(const stRow& row, const tdxOptions& options)
{
    switch (row.m_kind) {
    case tdxRowKind::CHECK:
        static_cast<wxCheckBox*>(row.m_pControl)->SetValue(options.*MemberOf<bool>(row.m_member));
        return;
    case tdxRowKind::CHECK_NUMBER:
        static_cast<wxCheckBox*>(row.m_pControl)->SetValue(options.*MemberOf<int>(row.m_member) != 0);
        return;
    case tdxRowKind::TEXT:
        SetBoxText(static_cast<wxTextCtrl*>(row.m_pControl), options.*MemberOf<wxString>(row.m_member));
        return;
    case tdxRowKind::NUMBER:
        SetBoxText(static_cast<wxTextCtrl*>(row.m_pControl),
                   wxString::Format(_("%d"), options.*MemberOf<int>(row.m_member)));
        return;
    case tdxRowKind::RADIO_SWITCH:
        static_cast<wxRadioBox*>(row.m_pControl)->SetSelection(options.*MemberOf<bool>(row.m_member) ? 1 : 0);
        return;
    case tdxRowKind::RADIO_NUMBER: {
        auto* box = static_cast<wxRadioBox*>(row.m_pControl);
        const int value = options.*MemberOf<int>(row.m_member);
        // SetSelection needs a valid index. In a box of four items 3 selects the last, while 4 or
        // -1 leaves the selection alone. The sign is tested before the cast, which would turn a
        // negative value into a huge one.
        if (value >= 0 && unsigned(value) < box->GetCount())
            box->SetSelection(value);
        return;
    }
    case tdxRowKind::BUTTONS: {
        const int value = options.*MemberOf<int>(row.m_member);
        if (value >= 0 && size_t(value) < row.m_buttons.size())
            row.m_buttons[size_t(value)]->SetValue(true);
        return;
    }
    case tdxRowKind::CHOICE: {
        auto* choice = static_cast<wxChoice*>(row.m_pControl);
        const int value = options.*MemberOf<int>(row.m_member);
        // Unlike the radio rows, this one falls back to the first item: with three items, a value
        // of 5 shows item 0, and the next Store writes 0 over the 5.
        choice->SetSelection(value >= 0 && unsigned(value) < choice->GetCount() ? value : 0);
        return;
    }
    case tdxRowKind::SWITCHED_MODE: {
        const int value = options.*MemberOf<int>(row.m_member);
        static_cast<wxCheckBox*>(row.m_pControl)->SetValue(value != 0);
        // Setting the check box from code raises no click event, so the modes are enabled or
        // disabled here as well.
        row.m_pModes->Enable(value != 0);
        // Item numbers lie one below the stored value, since 0 means off: with two modes, 1 and 2
        // select items 0 and 1, and 3 selects nothing.
        if (value >= 1 && unsigned(value) <= row.m_pModes->GetCount())
            row.m_pModes->SetSelection(value - 1);
        return;
    }
    case tdxRowKind::STEP:
        if (row.m_load)
            row.m_load(options);
        return;
    }
}

void tdxPrefsBindings::StoreRow(const stRow& row, tdxOptions& options)
{
    switch (row.m_kind) {
    case tdxRowKind::CHECK:
        options.*MemberOf<bool>(row.m_member) = static_cast<wxCheckBox*>(row.m_pControl)->GetValue();
        return;
    case tdxRowKind::CHECK_NUMBER:
        options.*MemberOf<int>(row.m_member) = static_cast<wxCheckBox*>(row.m_pControl)->GetValue() ? 1 : 0;
        return;
    case tdxRowKind::TEXT:
        options.*MemberOf<wxString>(row.m_member) = static_cast<wxTextCtrl*>(row.m_pControl)->GetValue();
        return;
    case tdxRowKind::NUMBER: {
        auto* box = static_cast<wxTextCtrl*>(row.m_pControl);
        const wxString text = box->GetValue();
        if (text.empty())
            return;
        int32_t value = 0;
        StringToInt(value, text);
        // Only the upper end is limited: with a maximum of 100, a typed 250 is stored as 100,
        // while -5 stays -5.
        const int stored = std::min(int(value), row.m_nMax);
        options.*MemberOf<int>(row.m_member) = stored;
        // The box shows the number stored, not a text read otherwise (past the limit, with
        // letters after it); no edit is made by it.
        if (const wxString shown = wxString::Format(_("%d"), stored); text != shown)
            box->ChangeValue(shown);
        return;
    }
    case tdxRowKind::RADIO_SWITCH:
        options.*MemberOf<bool>(row.m_member) = static_cast<wxRadioBox*>(row.m_pControl)->GetSelection() != 0;
        return;
    case tdxRowKind::RADIO_NUMBER:
    case tdxRowKind::CHOICE: {
        const int selection = row.m_kind == tdxRowKind::CHOICE
                                  ? static_cast<wxChoice*>(row.m_pControl)->GetSelection()
                                  : static_cast<wxRadioBox*>(row.m_pControl)->GetSelection();
        // With nothing selected the index is -1, which must not reach the option; the old value
        // stays.
        if (selection != wxNOT_FOUND)
            options.*MemberOf<int>(row.m_member) = selection;
        return;
    }
    case tdxRowKind::BUTTONS:
        for (size_t i = 0; i < row.m_buttons.size(); ++i) {
            if (row.m_buttons[i]->GetValue()) {
                options.*MemberOf<int>(row.m_member) = int(i);
                return;
            }
        }
        return;
    case tdxRowKind::SWITCHED_MODE: {
        // The reverse of loading: item 1 gives 2, and item 0 gives 1. A selection of -1 also gives
        // 1, so a ticked box never stores 0, the value for off.
        const int mode = row.m_pModes->GetSelection();
        options.*MemberOf<int>(row.m_member) =
            static_cast<wxCheckBox*>(row.m_pControl)->GetValue() ? (mode > 0 ? mode + 1 : 1) : 0;
        return;
    }
    case tdxRowKind::STEP:
        // Calling an empty std::function throws, so a step with only a load half has to be passed
        // over here.
        if (row.m_store)
            row.m_store(options);
        return;
    }
}
