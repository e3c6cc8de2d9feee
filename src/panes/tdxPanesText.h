#pragma once
// Small text helpers the panes' controls share: translation of shown texts and icon
// names, the clipboard's text, and the average character width of a font. GUI thread.
#include "app/tdxTranslate.h"

#include <wx/string.h>

class wxFont;
class wxWindow;

// The clipboard's text; empty when it offers none or cannot be opened.
wxString tdxClipboardText();

// Width of the 84-character sample text in the font divided by 84; 7.0 when that is not
// positive.
double tdxAverageCharWidth(const wxWindow& window, const wxFont& font);
