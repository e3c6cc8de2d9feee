#pragma once
// The translation of a text shown to the user through the current catalogue; a text
// without an entry is used as written, and an empty text stays empty (a catalogue answers
// its header for it).
#include <wx/string.h>
#include <wx/translation.h>

inline wxString tdxTr(const wxString& text)
{
    return text.empty() ? text : wxString(wxGetTranslation(text));
}
