#pragma once
// The remote component's message boxes: refusals, questions and errors. Each stands over
// the window it concerns (its top-level window, or the nearest shown one above it), in
// front of that window and of the component's other windows, with the keyboard, and shows
// the icon of its kind. GUI thread only.
#include <wx/string.h>

class wxDialog;
class wxWindow;

namespace orv {

// The top-level window of the window when it is shown, else that of the nearest shown
// parent; null when none is shown.
wxWindow* ShownTopOf(wxWindow* window);

// A modal box over the window the text concerns; the style as wxMessageBox takes it
// (wxOK, wxYES_NO, wxNO_DEFAULT, wxICON_*). Answers wxID_OK, wxID_YES, wxID_NO or
// wxID_CANCEL; Escape and closing the box answer a question without Cancel No, and such
// a question answers only wxID_YES or wxID_NO.
int ShowMessageBox(wxWindow* concerned, const wxString& text, const wxString& caption, long style);

// Brings a modal window that is about to be shown to the front with the keyboard once its
// loop runs: a window manager may map a new window of a busy program behind the window in
// use.
void FrontOnceShown(wxDialog& dialog);

} // namespace orv
