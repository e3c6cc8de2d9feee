#include "document/tdxPageModals.h"

#include "app/tdxFileDialogs.h"
#include "app/tdxUiHooks.h"
#include "engine/tdxMessages.h"

#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace {

class tdxRealModals : public ItdxPageModals {
public:
    int Message(wxWindow* parent, const wxString& text, const wxString& caption, long style) override
    {
        return wxMessageBox(text, caption, style, parent);
    }
    int FileError(wxWindow* parent, int kind, const wxString& path, const wxString& reason) override
    {
        return tdxShowFileError(parent, kind, path, reason);
    }
    bool OpenFile(wxWindow* /*parent*/, int pane, const wxString& start, wxString& chosen) override
    {
        wxString folder = start;
        return tdxapp::ShowOpenFileDialog(pane, folder, chosen);
    }
};

tdxRealModals g_realModals;

class tdxSeamMessages : public ItdxMessages {
public:
    // The box belongs to the window the user was in, and the focus goes back where it was:
    // a box of no window leaves the window manager to focus something else, and the
    // user's next F3 would go nowhere.
    void ShowMessage(const wxString& text, const wxString& caption, long style) override
    {
        wxWeakRef<wxWindow> focus = wxWindow::FindFocus();
        wxWeakRef<wxWindow> top = focus ? wxGetTopLevelParent(focus) : nullptr;
        tdxPageModals().Message(top, text, caption, style);
        if (top && top->IsShown())
            top->Raise();
        if (focus && focus->IsShownOnScreen())
            focus->SetFocus();
    }
};
ItdxPageModals* g_modals = &g_realModals;

} // namespace

ItdxPageModals& tdxPageModals()
{
    return *g_modals;
}

void tdxSetPageModals(ItdxPageModals* modals)
{
    g_modals = modals ? modals : &g_realModals;
}

ItdxMessages& tdxPageMessages()
{
    static tdxSeamMessages messages;
    return messages;
}
