/*
 * Decides whether a file error is shown, builds the dialog for its kind, and registers that
 * function as the application's file error handler.
 */
#include "dialogs/tdxDialogs.h"

#include "app/tdxUiHooks.h"
#include "dialogs/tdxFileErrorDialog.h"
#include "options/tdxOptions.h"

namespace tdxdlg {

int ShowFileError(wxWindow* parent, int kind, const wxString& path, const wxString& reason)
{
    const long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;
    const wxString caption = wxGetTranslation(L"Tandemix Error!");
    // Messages are shown whatever the option says, and the reason is not used for them.
    if (kind == tdxFileErrorDialog::KIND_MESSAGE) {
        tdxFileErrorDialog dialog(parent, wxID_ANY, kind, path, caption, wxDefaultPosition,
                                  wxSize(500, 300), style);
        return dialog.ShowModal();
    }
    if (!tdxOptions::Get()->m_bShowMessageIfFileDoesNotExist)
        return wxID_OK;
    tdxFileErrorDialog dialog(parent, path, wxID_ANY, kind, caption, wxDefaultPosition,
                              wxSize(500, 300), style);
    // Replaces the standard explanation; the text control exists only once the dialog is
    // constructed.
    if (!reason.empty())
        dialog.SetReason(reason);
    return dialog.ShowModal();
}

} // namespace tdxdlg

void tdxInstallDialogs()
{
    tdxapp::SetFileErrorHandler(&tdxdlg::ShowFileError);
}
