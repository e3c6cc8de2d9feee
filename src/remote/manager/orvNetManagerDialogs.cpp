// The manager's factories of the remote Open/Save dialog and the browser, and their state
// at shutdown.
#include "remote/manager/orvNetManager.h"

#include "remote/dialogs/NetBrowserDialog.h"
#include "remote/dialogs/NetFileDialog.h"

#include <wx/artprov.h>
#include <wx/event.h>

namespace orv {

namespace {

// The list images every remote dialog starts with: folder, open folder, file, then the
// link image three times.
void AddListImages(NetRemotePane* pane, const wxBitmap& link)
{
    // The order of adding fixes the image numbers: folder 0, open folder 1, file 2 and the link
    // picture 3 to 5. TreeImageOfKind uses the same numbering, with 3 for a link and 4 and 5 for
    // the two probe kinds, so a picture inserted in between would shift every later one.
    const wxSize size(16, 16);
    pane->AddImage(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_CMN_DIALOG, size));
    pane->AddImage(wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_CMN_DIALOG, size));
    pane->AddImage(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_CMN_DIALOG, size));
    for (int i = 0; i < 3; ++i)
        pane->AddImage(link);
}

constexpr long kDialogStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

} // namespace

wxBitmap NetManager::ButtonImage(int slot) const
{
    const wxBitmap image = Image(slot);
    // A host without images gets plain stock pictures rather than empty buttons.
    return image.IsOk() ? image : wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_BUTTON, wxSize(16, 16));
}

// The first call builds the dialog, restores its saved state and registers it as a listener under
// its owner key. Later calls return the same dialog and ignore the parent. The settings are not
// applied again, so what the user changed in the dialog survives hiding and showing it.
NetFileDialog* NetManager::FileDialog(wxWindow* parent)
{
    if (m_fileDialog)
        return m_fileDialog;
    m_fileDialog = new NetFileDialog(this, parent, 10001, _("File Dialog"), wxDefaultPosition,
                                     wxSize(600, -1), kDialogStyle);
    m_fileDialog->Bind(wxEVT_DESTROY, &NetManager::OnWindowDestroyed, this);
    // Each pair is a button id and a slot of the settings' images: 0 is ImageHome, 1 ImageUp, 2
    // ImageRefresh and 4 ImageRight.
    const int buttons[][2] = {{NetFileDialog::ID_HOME, 0},
                              {NetFileDialog::ID_PARENT, 1},
                              {NetFileDialog::ID_REFRESH, 2},
                              {NetFileDialog::ID_GO, 4}};
    for (const auto& button : buttons)
        m_fileDialog->SetButtonBitmap(button[0], ButtonImage(button[1]));
    AddListImages(m_fileDialog, ButtonImage(ImageLink));
    m_fileDialog->SetCloseAfterTransfer(m_settings.fileCloseAfterTransfer);
    m_fileDialog->SetRemoteSortMode(m_settings.fileSortMode);
    m_fileDialog->FillListing();
    m_fileDialog->SetAccountName(m_settings.fileAccountId);
    m_fileDialog->SetHideFolders(m_settings.fileHideFolders);
    // Unlike the fill above, this one runs with the account and the folder hiding already set.
    m_fileDialog->FillListing();
    AddListener(m_fileDialog->GetOwnerKey(), m_fileDialog, m_defaultIds);
    return m_fileDialog;
}

// Runs modeless: true means that the dialog is on screen, not that anything was saved.
bool NetManager::ShowRemoteSaveDialog(wxWindow* parent, const wxString& localPath,
                                      const wxString& remotePath, const wxString& fileName,
                                      const wxString& accountId, int flags, uint8_t pane, int tag)
{
    NetFileDialog* dialog = FileDialog(parent);
    dialog->SetSaveFlags(localPath, remotePath, fileName, accountId, flags, pane, tag);
    dialog->Show();
    dialog->Raise();
    // Connects as soon as the dialog runs; a connected dialog lists its folder again by
    // itself, and the click would disconnect it.
    if ((flags & NFD_PICK) && !dialog->IsConnected()) {
        // The click is queued rather than processed here, so the event loop handles it after this
        // call has returned. QueueEvent takes ownership of the heap object, which must not be
        // touched afterwards.
        auto* click = new wxCommandEvent(wxEVT_BUTTON, NetFileDialog::ID_CONNECT);
        click->SetEventObject(dialog);
        dialog->GetEventHandler()->QueueEvent(click);
    }
    return true;
}

bool NetManager::ShowRemoteOpenDialog(wxWindow* parent, int flags, int tag)
{
    NetFileDialog* dialog = FileDialog(parent);
    dialog->SetOpenFlags(flags, tag);
    // Both flags are needed for the modal run. With NFD_PICK alone the dialog is shown modeless
    // and the previously kept pick stays as it was.
    if ((flags & NFD_PICK) && (flags & NFD_RETURN_PICK)) {
        // ShowModal serves other events while it runs, so the old pick is cleared first; otherwise
        // a reader could take it for the new one.
        m_pickedAccountId.clear();
        m_pickedUrl.clear();
        // The modal result is not looked at: true is returned after a cancel as well, and the
        // caller has only the two picked strings to go by.
        dialog->ShowModal();
        m_pickedAccountId = dialog->GetPickedAccountId();
        m_pickedUrl = dialog->GetPickedUrl();
        return true;
    }
    dialog->Show();
    dialog->Raise();
    return true;
}

bool NetManager::ShowBrowserDialog(wxWindow* parent)
{
    if (!m_browser) {
        m_browser = new NetBrowserDialog(this, parent, 10000, _("Browser"), wxDefaultPosition,
                                         wxSize(600, 300), kDialogStyle);
        m_browser->Bind(wxEVT_DESTROY, &NetManager::OnWindowDestroyed, this);
        const int buttons[][2] = {{NetBrowserDialog::ID_LOCAL_PARENT, 1},
                                  {NetBrowserDialog::ID_LOCAL_REFRESH, 2},
                                  {NetBrowserDialog::ID_LOCAL_GO, 5},
                                  {NetBrowserDialog::ID_DOWNLOAD, 3},
                                  {NetBrowserDialog::ID_UPLOAD, 4},
                                  {NetBrowserDialog::ID_HOME, 0},
                                  {NetBrowserDialog::ID_PARENT, 1},
                                  {NetBrowserDialog::ID_REFRESH, 2},
                                  {NetBrowserDialog::ID_GO, 4}};
        for (const auto& button : buttons)
            m_browser->SetButtonBitmap(button[0], ButtonImage(button[1]));
        // The toggle button holds two pictures, told apart by the last argument: the hide image
        // under false, the show image under true.
        m_browser->SetButtonBitmap(NetBrowserDialog::ID_TREE_TOGGLE, ButtonImage(ImageHide), false);
        m_browser->SetButtonBitmap(NetBrowserDialog::ID_TREE_TOGGLE, ButtonImage(ImageShow), true);
        AddListImages(m_browser, ButtonImage(ImageLink));
        m_browser->SetRemoteSortMode(m_settings.browserSortMode);
        m_browser->FillRemoteListing();
        m_browser->SetAccountName(m_settings.browserAccountId);
        m_browser->SetHideFolders(m_settings.browserHideFolders);
        m_browser->FillRemoteListing();
        AddListener(m_browser->GetOwnerKey(), m_browser, m_defaultIds);
        // The setting is stored as "hidden" while the dialog speaks of "shown", so it is inverted
        // here and inverted back in CloseRemoteDialogs: false becomes ShowFolderTree(true), and a
        // tree still shown at closing is saved as false.
        m_browser->ShowFolderTree(!m_settings.browserTreeHidden);
    }
    m_browser->Show();
    m_browser->Raise();
    return true;
}

// Before the file dialog has been built the location is dropped, not remembered for later.
void NetManager::SetFileDialogLocation(const wxString& accountId, const wxString& path)
{
    if (m_fileDialog)
        m_fileDialog->SetLocation(accountId, path);
}

// For each dialog the state is read while it still exists, then the listener goes so that no
// further events are routed to it, then the dialog is detached and destroyed.
void NetManager::CloseRemoteDialogs()
{
    if (m_fileDialog) {
        m_settings.fileCloseAfterTransfer = m_fileDialog->GetCloseAfterTransfer();
        m_settings.fileHideFolders = m_fileDialog->GetHideFolders();
        m_settings.fileSortMode = m_fileDialog->GetRemoteSortMode();
        m_settings.fileAccountId = m_fileDialog->GetAccountId();
        RemoveListener(m_fileDialog->GetOwnerKey());
        m_fileDialog->DetachManager();
        // Ending the modal loop lets the ShowModal call in ShowRemoteOpenDialog return; Destroy
        // alone would not end it.
        if (m_fileDialog->IsModal())
            m_fileDialog->EndModal(wxID_CANCEL);
        m_fileDialog->Destroy();
        // With the pointer cleared, a destroy event that arrives later no longer matches in
        // ForgetRemoteDialog.
        m_fileDialog = nullptr;
    }
    if (m_browser) {
        m_settings.browserTreeHidden = !m_browser->IsFolderTreeShown();
        m_settings.browserHideFolders = m_browser->GetHideFolders();
        m_settings.browserSortListing = m_browser->GetSortListing();
        m_settings.browserAccountId = m_browser->GetAccountId();
        m_settings.browserSortMode = m_browser->GetRemoteSortMode();
        RemoveListener(m_browser->GetOwnerKey());
        m_browser->DetachManager();
        m_browser->Destroy();
        m_browser = nullptr;
    }
}

// For a dialog destroyed from elsewhere, for example along with its parent. Its state is not saved
// into the settings, and the next request builds a new dialog from the values saved before. The
// window is compared because destroy events of child controls travel up to the dialog's handlers
// too.
void NetManager::ForgetRemoteDialog(wxWindow* window)
{
    if (m_browser && window == m_browser) {
        RemoveListener(m_browser->GetOwnerKey());
        m_browser = nullptr;
    }
    if (m_fileDialog && window == m_fileDialog) {
        RemoveListener(m_fileDialog->GetOwnerKey());
        m_fileDialog = nullptr;
    }
}

} // namespace orv
