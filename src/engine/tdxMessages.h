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

// Where engine code without a window of its own (the model's save) reports
// errors; none by default. The caller keeps the object alive.
void tdxSetEngineMessages(ItdxMessages* messages);
ItdxMessages* tdxGetEngineMessages();
