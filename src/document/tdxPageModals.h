#pragma once
// Every modal window the compare page opens goes through this one seam: message boxes,
// the file-error dialog and the open dialog. The default shows the real windows; tests
// install an answerer that records what was asked and answers at once. GUI thread only.
#include <wx/string.h>

class wxWindow;

class ItdxPageModals {
public:
    virtual ~ItdxPageModals() = default;
    // A message box (wxMessageBox style bits); answers wxOK, wxYES, wxNO or wxCANCEL.
    virtual int Message(wxWindow* parent, const wxString& text, const wxString& caption, long style) = 0;
    // The file-error dialog of a kind (1 file, 2 folder) for a path, with the system's
    // reason it cannot be opened (empty: the dialog's general sentence).
    virtual int FileError(wxWindow* parent, int kind, const wxString& path, const wxString& reason) = 0;
    // The open dialog of pane 1, 2 or 3 starting at `start`; false when cancelled.
    virtual bool OpenFile(wxWindow* parent, int pane, const wxString& start, wxString& chosen) = 0;
};

// The installed seam (the real windows until a test installs another).
ItdxPageModals& tdxPageModals();
// Installs a seam (null brings the real windows back); the caller keeps ownership.
void tdxSetPageModals(ItdxPageModals* modals);

// The engine's message sink over the seam (the navigation's "No next difference").
class ItdxMessages;
ItdxMessages& tdxPageMessages();
