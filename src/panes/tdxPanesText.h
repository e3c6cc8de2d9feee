#pragma once
// Small text helpers the panes' controls share: translation of shown texts and icon
// names, the clipboard's text, and the average character width of a font. GUI thread.
#include <wx/string.h>
#include <wx/translation.h>

class wxFont;
class wxWindow;

// An empty text stays empty (a catalogue answers its header for it).
inline wxString tdxTr(const wxString& text)
{
    return text.empty() ? text : wxString(wxGetTranslation(text));
}

// The clipboard's text; empty when it offers none or cannot be opened.
wxString tdxClipboardText();

// Width of the 84-character sample text in the font divided by 84; 7.0 when that is not
// positive.
double tdxAverageCharWidth(const wxWindow& window, const wxFont& font);
