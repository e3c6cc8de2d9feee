#pragma once
// The Preferences dialog's one table of bindings: each row ties a control to the option
// member it edits and says how the two meet. A page adds the row in the statement that
// makes the control, so a control and its option are named in one place and cannot drift
// apart. The dialog loads and stores the rows in the order they were added: page by page,
// tab by tab, as the pages are built. A row never skips: a missing control is reported
// when the row is added. GUI thread.
#include "options/tdxOptions.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <variant>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxRadioBox;
class wxRadioButton;
class wxTextCtrl;
class wxWindow;

class tdxPrefsBindings {
public:
    using tdxLoadStep = std::function<void(const tdxOptions&)>;
    using tdxStoreStep = std::function<void(tdxOptions&)>;

    // A check box over a switch.
    wxCheckBox* Bind(wxCheckBox* box, bool tdxOptions::*option);
    // A check box over a number: ticked stores 1, cleared 0; any non-zero value shows ticked.
    wxCheckBox* Bind(wxCheckBox* box, int tdxOptions::*option);
    // A text box over a text, stored as typed, the empty text included.
    wxTextCtrl* Bind(wxTextCtrl* box, wxString tdxOptions::*option);
    // A number box: shown in decimal; stores its leading number (leading blanks and a sign
    // read, the rest ignored, no digits 0), at most `max`; an empty box keeps the value.
    wxTextCtrl* BindNumber(wxTextCtrl* box, int tdxOptions::*option, int max = INT32_MAX);
    // A radio box of two items over a switch: the second item is true.
    wxRadioBox* Bind(wxRadioBox* box, bool tdxOptions::*option);
    // A radio box over a number: its selection; a value without an item selects nothing new.
    wxRadioBox* Bind(wxRadioBox* box, int tdxOptions::*option);
    // Radio buttons over a number: the position of the ticked one. A value without a
    // button ticks none anew, and with none ticked the value is kept.
    void Bind(std::initializer_list<wxRadioButton*> buttons, int tdxOptions::*option);
    // A choice over a number: its selection; a value without an item selects the first.
    wxChoice* Bind(wxChoice* choice, int tdxOptions::*option);
    // A check box that switches on a mode chosen in a radio box, over one number: 0 is
    // cleared (the modes disabled), 1 the first mode, 2 the second; another non-zero value
    // ticks the box and keeps the mode shown.
    void BindSwitchedMode(wxCheckBox* box, wxRadioBox* modes, int tdxOptions::*option);
    // A step of the dialog's own at this place in the order (colour lists, the working copy
    // of the key page, what the open pages are told); either half may be empty.
    void AddStep(tdxLoadStep load, tdxStoreStep store);

    void Load(const tdxOptions& options) const;
    void Store(tdxOptions& options) const;

private:
    enum class tdxRowKind { CHECK, CHECK_NUMBER, TEXT, NUMBER, RADIO_SWITCH, RADIO_NUMBER, BUTTONS, CHOICE, SWITCHED_MODE, STEP };
    using tdxMember = std::variant<std::monostate, bool tdxOptions::*, int tdxOptions::*, wxString tdxOptions::*>;
    struct stRow {
        tdxRowKind m_kind;
        wxWindow* m_pControl;
        tdxMember m_member;
        wxRadioBox* m_pModes;                   // SWITCHED_MODE
        std::vector<wxRadioButton*> m_buttons;  // BUTTONS
        int m_nMax;                             // NUMBER
        tdxLoadStep m_load;                     // STEP
        tdxStoreStep m_store;
    };
    bool Add(stRow row);
    static void LoadRow(const stRow& row, const tdxOptions& options);
    static void StoreRow(const stRow& row, tdxOptions& options);

    std::vector<stRow> m_rows;
};
