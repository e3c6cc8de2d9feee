#pragma once
// The open dialog through which a compare pane gets its file when no path is given, and
// its window-free half (title, start folder and name, wildcard). GUI thread only.
#include <wx/string.h>

#include <functional>

class wxFileDialog;

namespace tdxapp {

struct stOpenDialogSetup {
    wxString m_strTitle;
    wxString m_strFolder; // empty: the dialog's default folder
    wxString m_strName;
    wxString m_strWildcard;
};

// Pane 1, 2 or 3 ("" title for others); a start entry that names an existing regular file
// gives its folder and name, anything else an empty start.
stOpenDialogSetup MakeOpenDialogSetup(int pane, const wxString& startPath);

// Shows the open dialog modally; true when the user pressed OK. Whatever the answer,
// `chosenPath` gets the dialog's path (never cut: a path too long for a session field is
// the caller's to refuse) and `startPath` the folder the dialog showed last.
bool ShowOpenFileDialog(int pane, wxString& startPath, wxString& chosenPath);

// The path a file dialog ended on, and the folder it showed, each in the file-name
// conversion the program reads every name with: a name in bytes that are no UTF-8 (a
// Latin-1 "caf\xE9.txt") keeps its bytes, where the library's GetPath and GetDirectory
// give an empty text for it. Empty when the dialog names nothing on this computer.
wxString DialogPath(wxFileDialog& dialog);
wxString DialogFolder(wxFileDialog& dialog);

// Called with each open dialog just before it is shown (tests close it from a timer);
// an empty hook removes it.
void SetFileDialogHook(std::function<void(wxFileDialog&)> hook);

} // namespace tdxapp
