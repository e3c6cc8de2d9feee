#pragma once
// Text helpers of the dialogs: breaking a text to a pixel width and cutting it to what
// the display holds, so that no dialog outgrows the screen. Texts are shown as they
// stand (callers set them with SetLabelText, so "&" is no mnemonic). GUI thread only.
#include <wx/string.h>

class wxWindow;

namespace tdxdlg {

// Height of the client area of the display the window is on (the primary one without a
// window).
int DisplayHeightFor(const wxWindow* window);
// Width of the same area.
int DisplayWidthFor(const wxWindow* window);

// Breaks every line of the text so that none is wider than width pixels in the window's
// font: after the last blank when one lies in the second half of the line, else between
// two characters. At most maxLines lines are kept; a cut text ends with "...".
wxString BreakToWidth(const wxString& text, int width, int maxLines, const wxWindow* measure);

// Number of lines of a text (newlines + 1; 0 for an empty text).
int LineCountOf(const wxString& text);

} // namespace tdxdlg
