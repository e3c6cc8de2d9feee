/*
 * Builds the caption and message of a password or passphrase prompt and runs them in a modal
 * entry. MakePasswordPrompt needs no window, and AskPassword takes its texts from there.
 */
#include "remote/dialogs/orvPasswordPrompt.h"

#include "remote/dialogs/orvMessageBox.h"

#include <wx/intl.h>
#include <wx/textdlg.h>

namespace orv {

stPasswordPrompt MakePasswordPrompt(bool passphrase, const wxString& accountName,
                                    const wxString& serverAddress)
{
    stPasswordPrompt prompt;
    prompt.m_strCaption = passphrase ? _("Passphrase") : _("Password");
    for (const wxString& line : {accountName, serverAddress}) {
        // An empty name or server adds no line: with both empty the message is the label alone.
        if (!line.empty())
            prompt.m_strMessage += line + "\n";
    }
    prompt.m_strMessage += passphrase ? _("Passphrase:") : _("Password:");
    return prompt;
}

wxString AskPassword(wxWindow* parent, bool passphrase, const wxString& accountName,
                     const wxString& serverAddress)
{
    const stPasswordPrompt prompt = MakePasswordPrompt(passphrase, accountName, serverAddress);
    wxPasswordEntryDialog dialog(parent, prompt.m_strMessage, prompt.m_strCaption, wxString());
    if (parent)
        dialog.CentreOnParent();
    FrontOnceShown(dialog);
    // OK on an empty entry gives the same "" as a cancel.
    return dialog.ShowModal() == wxID_OK ? dialog.GetValue() : wxString();
}

} // namespace orv
