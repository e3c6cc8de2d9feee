#pragma once
// The prompt for a password or a key passphrase that a connection needs, shown on the GUI
// thread when a worker asks (the worker waits for the answer). The account's name and
// server stand above the entry so the user knows what is asked for.
#include <wx/string.h>

class wxWindow;

namespace orv {

struct stPasswordPrompt {
    wxString m_strCaption;
    wxString m_strMessage;
};

// The texts of the prompt, without a window.
stPasswordPrompt MakePasswordPrompt(bool passphrase, const wxString& accountName,
                                    const wxString& serverAddress);

// The modal entry centred on the parent; what was typed, or "" when it was cancelled.
wxString AskPassword(wxWindow* parent, bool passphrase, const wxString& accountName = wxString(),
                     const wxString& serverAddress = wxString());

} // namespace orv
