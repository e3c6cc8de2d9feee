#pragma once
// How the engine shows a message: the window side implements it with its
// message box; tests record the calls. Texts arrive already translated.
#include <wx/string.h>

class ItdxMessages {
public:
    virtual ~ItdxMessages() = default;
    // style: wx message box flags (wxOK, wxICON_INFORMATION, wxICON_ERROR, wxCENTRE).
    virtual void ShowMessage(const wxString& text, const wxString& caption, long style) = 0;
};
