#pragma once
// The standard colour and font dialogs as the colour tabs and the text colour dialog open
// them. Tests put their own answers in place of the real dialogs. GUI thread only.
#include <wx/colour.h>
#include <wx/font.h>

class wxWindow;

// `colour` and `font` come in as the dialog's start value and hold the choice on true
// (confirmed); false leaves them as they came.
using tdxPickColourFn = bool (*)(wxWindow* pParent, wxColour& colour);
using tdxPickFontFn = bool (*)(wxWindow* pParent, wxFont& font);
// Null puts the real dialogs back.
void tdxSetColourPicker(tdxPickColourFn fn);
void tdxSetFontPicker(tdxPickFontFn fn);

// A modal wxColourDialog titled "Choose Color", or the test's picker.
bool tdxPickColour(wxWindow* pParent, wxColour& colour);
// A modal wxFontDialog started on the font, or the test's picker.
bool tdxPickFont(wxWindow* pParent, wxFont& font);
