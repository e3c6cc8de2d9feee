#pragma once
// Translation of the texts and icon names the panes show. An empty text stays empty (a
// catalogue answers its header for it).
#include <wx/string.h>
#include <wx/translation.h>

inline wxString tdxTr(const wxString& text)
{
    return text.empty() ? text : wxString(wxGetTranslation(text));
}
