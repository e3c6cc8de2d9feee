#pragma once
// Base of the remote component's dialogs: Escape cancels or closes and Enter without
// modifiers presses the default button, whichever control has the focus; a group of
// buttons named by id can be given one size when the window is created (no dialog of the
// component fills it). GUI thread only.
#include <wx/dialog.h>

#include <vector>

class wxKeyEvent;
class wxWindowCreateEvent;

class orvDialog : public wxDialog {
public:
    orvDialog();
    orvDialog(wxWindow* parent, wxWindowID id, const wxString& title,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxDEFAULT_DIALOG_STYLE);
    ~orvDialog() override;

    // What a key of the char hook does (modifiers: any of Alt, Ctrl, Shift, Meta held);
    // answers whether the key was consumed.
    bool HandleDialogKey(int keyCode, bool modifiers);
    // The group's buttons get the largest width and height in it, each at its own x and
    // the reference button's y; their minimum sizes keep their former sizes.
    void EqualizeButtons();

protected:
    std::vector<int> m_equalSizeIds;
    int m_equalSizeRefId = 0;

private:
    void Init();
    void OnCreate(wxWindowCreateEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS(orvDialog);
};
