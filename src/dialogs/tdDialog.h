#pragma once
// Base of the program's own dialogs: Escape and Enter are handled for the whole dialog
// whichever control has the focus, a group of buttons named by id gets one common size
// and row when the window is created, and the dialog takes the focus then.
// GUI thread only.
#include <wx/dialog.h>

#include <vector>

class wxKeyEvent;
class wxWindowCreateEvent;

class tdDialog : public wxDialog {
public:
    // Creates no window: a derived dialog creates it with wxDialog::Create.
    tdDialog();
    ~tdDialog() override;

    // What a key of the char hook does; answers whether the key was consumed.
    bool HandleDialogKey(int keyCode, int modifiers);

protected:
    // Appends a button to the group; the first one becomes the reference of the row
    // unless a reference is set. Read once, when the window is created.
    void AddGroupButton(wxWindowID id);
    // Gives the group's buttons the largest width and height found in it, each at its
    // own x and the reference button's y; their minimum sizes keep their former sizes.
    void EqualizeButtonSizes();

    std::vector<wxWindowID> m_buttonIds;
    wxWindowID m_referenceButtonId = 0;

private:
    void OnWindowCreate(wxWindowCreateEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS(tdDialog);
};
