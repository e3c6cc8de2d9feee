#pragma once
// Start-up of the dialogs layer: routes tdxShowFileError (src/app/tdxUiHooks.h) to the
// file-error dialog. The application calls it once, on the GUI thread.
class wxWindow;
class wxString;

void tdxInstallDialogs();

namespace tdxdlg {
// The callers' part of the file-error dialog in one place: nothing is shown while the
// option "Show Message if file does not exist" is off (kinds 1 and 2); otherwise the
// dialog "Tandemix Error!" for the path (kind 3: the path is the message), with the
// system's reason when one is given. Answers the dialog's result, wxID_OK when nothing was
// shown.
int ShowFileError(wxWindow* parent, int kind, const wxString& path, const wxString& reason);
} // namespace tdxdlg
