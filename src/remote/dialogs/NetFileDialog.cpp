/*
 * Runs a dialog that shows one folder of a remote account and either opens or picks entries from
 * it or saves one local file into it. SetOpenFlags or SetSaveFlags stores the request and arranges
 * the buttons; OnInitDialog then fills the boxes from those fields and asks for the listing. The
 * buttons and list events end in OpenSelection or SaveToServer, which hand the work to the worker
 * thread, and its results come back through the handlers at the end. m_saveMode and m_pickMode
 * select the behaviour throughout, and m_nameEdited decides whether the typed name or the selected
 * rows are taken.
 */
#include "remote/dialogs/NetFileDialog.h"

#include "options/tdxSystem.h"
#include "remote/dialogs/orvControlEntries.h"
#include "remote/dialogs/orvEntryList.h"
#include "remote/dialogs/orvPaneLogic.h"
#include "remote/engine/net/orvNetThread.h"
#include "remote/engine/orvRemotePath.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

using orv::NET_FILE_INFO;
using orv::NetEvent;
using orv::NetEventData;
using orv::NetThreadFileBased;

wxIMPLEMENT_DYNAMIC_CLASS(NetFileDialog, orvDialog);

// The wx class factory builds the dialog through this constructor. Create has to follow before any
// other method is used, because the control pointers are set only there.
NetFileDialog::NetFileDialog() { Init(); }

// The result of Create is dropped here; a caller that must know of a failure uses the default
// constructor and calls Create itself.
NetFileDialog::NetFileDialog(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id,
                             const wxString& title, const wxPoint& pos, const wxSize& size,
                             long style)
{
    Init();
    Create(manager, parent, id, title, pos, size, style);
}

NetFileDialog::~NetFileDialog() = default;

// Both constructors run this before a window exists, so it may touch plain members but no
// controls.
void NetFileDialog::Init()
{
    m_manager = nullptr;
    m_pickedAccountId.clear();
    m_pickedUrl.clear();
}

bool NetFileDialog::Create(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id,
                           const wxString& title, const wxPoint& pos, const wxSize& size,
                           long style)
{
    // This has to succeed first, since the controls made below take the dialog as their parent.
    if (!CreatePane(manager, parent, id, title, pos, size, style))
        return false;
    CreateControls();
    // Fits the dialog to its contents and makes that its smallest size, which is why it waits for
    // CreateControls to build the sizer.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_images.Create(16, 16, true, 1);
    // SetImageList leaves the ownership with the dialog, so m_images must live as long as the list
    // uses it.
    m_remoteList->SetImageList(&m_images, wxIMAGE_LIST_SMALL);

    // wx tries the latest binding first, so the handlers bound below run before anything BindPane
    // bound for the same id. One that calls Skip lets the earlier handler run as well; one that
    // does not, such as OnPathEnter, ends the processing.
    BindPane({ID_ACCOUNT, ID_CONNECT, ID_HOME, ID_PARENT, ID_REFRESH, ID_PATH, ID_GO, ID_FILTER,
              ID_LIST, ID_HIDE, wxID_CLOSE});
    Bind(wxEVT_INIT_DIALOG, &NetFileDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &NetFileDialog::OnAccountsButton, this, ID_ACCOUNTS);
    Bind(wxEVT_BUTTON, &NetFileDialog::OnConnectButton, this, ID_CONNECT);
    Bind(wxEVT_BUTTON, &NetFileDialog::OnGoButton, this, ID_GO);
    Bind(wxEVT_TEXT_ENTER, &NetFileDialog::OnPathEnter, this, ID_PATH);
    Bind(wxEVT_TEXT_ENTER, &NetFileDialog::OnFilterEnter, this, ID_FILTER);
    Bind(wxEVT_TEXT, &NetFileDialog::OnNameTextChanged, this, ID_NAME);
    Bind(wxEVT_LIST_ITEM_SELECTED, &NetFileDialog::OnItemSelected, this, ID_LIST);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &NetFileDialog::OnItemDeselected, this, ID_LIST);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &NetFileDialog::OnItemActivated, this, ID_LIST);
    Bind(wxEVT_BUTTON, &NetFileDialog::OnOpenSaveButton, this, ID_OPEN_SAVE);
    for (int paneId : {ID_PANE1, ID_PANE2, ID_PANE3})
        Bind(wxEVT_BUTTON, &NetFileDialog::OnPaneButton, this, paneId);
    // An empty handler without Skip ends the processing of this menu command here.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, 10006);
    for (int ignored : {13003, 13004, 13019, 13020, 13026})
        Bind(G_NETEVT, &NetFileDialog::OnIgnoredResult, this, ignored);
    Bind(G_NETEVT, &NetFileDialog::OnMarkerResult, this, orv::IdNoticeReached);
    return true;
}

// Creates the controls first and lays them out afterwards. The Tab key follows the order of
// creation, not the order in the sizers, so moving a creation line changes the keyboard path
// through the dialog.
void NetFileDialog::CreateControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    SetSizer(main);
    // The image buttons start empty; SetButtonBitmap gives them their pictures later.
    const auto bitmapButton = [this](int id) {
        return new wxBitmapButton(this, id, wxBitmap(), wxDefaultPosition, wxDefaultSize,
                                  wxBU_AUTODRAW, wxDefaultValidator, "button");
    };

    m_accountsButton = new wxButton(this, ID_ACCOUNTS, _("Accounts"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "button");
    m_accountCombo = new wxComboBox(this, ID_ACCOUNT, wxString(), wxDefaultPosition, wxDefaultSize,
                                    0, nullptr, wxCB_SORT | wxCB_READONLY, wxDefaultValidator,
                                    "comboBox");
    m_connectButton = new wxButton(this, ID_CONNECT, _("Connect"), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "button");
    m_remoteHomeButton = bitmapButton(ID_HOME);
    m_remoteParentButton = bitmapButton(ID_PARENT);
    m_remoteRefreshButton = bitmapButton(ID_REFRESH);
    // Enter in the editable combos must arrive as a text-enter event.
    m_remotePathCombo = new wxComboBox(this, ID_PATH, wxString(), wxDefaultPosition,
                                       wxSize(200, -1), 0, nullptr,
                                       wxCB_DROPDOWN | wxWANTS_CHARS | wxTE_PROCESS_ENTER,
                                       wxDefaultValidator, "comboBox");
    m_remoteGoButton = bitmapButton(ID_GO);
    m_remoteFilterCombo = new wxComboBox(this, ID_FILTER, wxString(), wxDefaultPosition,
                                         wxSize(100, -1), 0, nullptr,
                                         wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator,
                                         "comboBox");
    m_remoteList = new orvEntryList(this, ID_LIST, wxSize(-1, 250), wxBORDER_THEME,
                                    orvEntryList::Dates::kTime);
    m_hideFoldersCheck = new wxCheckBox(this, ID_HIDE, _("Hide folders"), wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, "check");
    m_sortListing = new wxCheckBox(this, ID_SORT, _("Sort Listing"), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "check");
    // A sizer gives a hidden window no room, so this box and the two radio buttons below leave no
    // gap in the options row.
    m_sortListing->Hide();
    m_asciiRadio = new wxRadioButton(this, ID_ASCII, _("ASCII"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    m_binaryRadio = new wxRadioButton(this, ID_BINARY, _("Binary"), wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    // The two radio buttons form one group. Both are hidden and disabled next, so Binary stays the
    // chosen one unless code changes it.
    m_binaryRadio->SetValue(true);
    for (wxRadioButton* radio : {m_asciiRadio, m_binaryRadio}) {
        radio->Hide();
        radio->Disable();
    }
    m_nameText = new wxTextCtrl(this, ID_NAME, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "text");
    m_openSaveButton = new wxButton(this, ID_OPEN_SAVE, _("Open"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "button");
    m_gauge = new wxGauge(this, ID_GAUGE, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL,
                          wxDefaultValidator, "gauge");
    m_gauge->SetValue(1);
    m_paneButton1 = new wxButton(this, ID_PANE1, _("Open First"), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "button");
    m_paneButton2 = new wxButton(this, ID_PANE2, _("Open Second"), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "button");
    m_paneButton3 = new wxButton(this, ID_PANE3, _("Open Third"), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "button");
    m_closeAfterTransferCheck = new wxCheckBox(this, ID_CLOSE_AFTER, _("Close after transfer"),
                                               wxDefaultPosition, wxDefaultSize, 0,
                                               wxDefaultValidator, "check");
    m_closeButton = new wxButton(this, wxID_CLOSE, _("&Close"), wxDefaultPosition, wxDefaultSize,
                                 0, wxDefaultValidator, "button");
    m_statusBar = NewStatusBar(ID_STATUS);

    auto* accountRow = new wxBoxSizer(wxHORIZONTAL);
    main->Add(accountRow, 0, wxEXPAND, 5);
    accountRow->Add(m_accountsButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 5);
    accountRow->Add(m_accountCombo, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 5);
    accountRow->Add(m_connectButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);

    // wx 3.2 refuses a horizontal alignment inside a grid cell that also expands; the
    // centred cells keep their vertical centring.
    auto* pathRow = new wxFlexGridSizer(1, 6, 0, 0);
    pathRow->AddGrowableRow(0);
    // Columns count from 0: home, parent and refresh are 0 to 2, the path box is 3, go is 4 and
    // the filter is 5. The path box therefore takes the extra width when the dialog grows.
    pathRow->AddGrowableCol(3);
    main->Add(pathRow, 0, wxEXPAND, 5);
    for (wxWindow* button : {static_cast<wxWindow*>(m_remoteHomeButton), static_cast<wxWindow*>(m_remoteParentButton),
                             static_cast<wxWindow*>(m_remoteRefreshButton)})
        pathRow->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxTOP, 5);
    pathRow->Add(m_remotePathCombo, 1, wxEXPAND | wxLEFT | wxTOP, 5);
    pathRow->Add(m_remoteGoButton, 0,
                 wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    pathRow->Add(m_remoteFilterCombo, 0,
                 wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxRIGHT | wxTOP, 5);

    main->Add(m_remoteList, 1, wxEXPAND | wxALL, 5);

    auto* optionsRow = new wxBoxSizer(wxHORIZONTAL);
    main->Add(optionsRow, 0, wxEXPAND, 5);
    optionsRow->Add(m_hideFoldersCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    optionsRow->Add(m_sortListing, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    optionsRow->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    optionsRow->Add(m_asciiRadio, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    optionsRow->Add(m_binaryRadio, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    main->Add(nameRow, 0, wxEXPAND, 5);
    // The box keeps the dialog's margin on its right where its button is hidden.
    nameRow->Add(m_nameText, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    nameRow->Add(m_openSaveButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP, 5);

    main->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    auto* paneRow = new wxBoxSizer(wxHORIZONTAL);
    main->Add(paneRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    for (wxButton* button : {m_paneButton1, m_paneButton2, m_paneButton3})
        paneRow->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* closeRow = new wxBoxSizer(wxHORIZONTAL);
    main->Add(closeRow, 0, wxEXPAND | wxALL, 0);
    closeRow->Add(m_closeAfterTransferCheck, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    closeRow->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    closeRow->Add(m_closeButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // The status bar spans the dialog so both fields are readable.
    main->Add(m_statusBar, 0, wxEXPAND | wxALL, 5);
}

// Puts a picture on one of the four remote image buttons; an id that is none of theirs is ignored.
void NetFileDialog::SetButtonBitmap(int id, const wxBitmap& bitmap)
{
    wxBitmapButton* button = nullptr;
    switch (id) {
    case ID_HOME: button = m_remoteHomeButton; break;
    case ID_PARENT: button = m_remoteParentButton; break;
    case ID_REFRESH: button = m_remoteRefreshButton; break;
    case ID_GO: button = m_remoteGoButton; break;
    default: return;
    }
    // IsSameAs compares the shared data, not the pixels: a copy of the same wxBitmap is skipped,
    // while an equal picture loaded separately is set again.
    if (!button->GetBitmapLabel().IsSameAs(bitmap)) {
        button->SetBitmapLabel(bitmap);
        // The button caches its best size for the old picture; without this a sizer would go on
        // using that size.
        button->InvalidateBestSize();
        button->Refresh();
    }
}

// The value holds only until SetOpenFlags gets a request with NFD_RETURN_PICK, which ticks and
// locks the box.
void NetFileDialog::SetCloseAfterTransfer(bool close) { m_closeAfterTransferCheck->SetValue(close); }

bool NetFileDialog::GetCloseAfterTransfer() const { return m_closeAfterTransferCheck->GetValue(); }

// ChangeValue sends no text event, so OnNameTextChanged does not run and a name set by the program
// is not taken for one the user typed.
void NetFileDialog::SetNameSilently(const wxString& text) { m_nameText->ChangeValue(text); }

// Gives the button that Return should press. It is null when a pick offers no pane, so the result
// must be tested. An open pick with NFD_PANE2 and NFD_PANE3 gives the second button, but with
// NFD_SINGLE_OPEN added it gives the first, whatever the pane bits say.
wxButton* NetFileDialog::DefaultButton() const
{
    if (!m_pickMode && !(m_saveMode && m_savePickFlags))
        return m_openSaveButton;
    // The pane buttons stand in for Open or Save: the one shown first that the request
    // offers (its only "Open", or the pane the save is for).
    const int flags = m_saveMode ? m_savePickFlags : m_openFlags;
    if (!m_saveMode && (flags & orv::NFD_SINGLE_OPEN))
        return m_paneButton1;
    const int bits[] = {orv::NFD_PANE1, orv::NFD_PANE2, orv::NFD_PANE3};
    wxButton* const panes[] = {m_paneButton1, m_paneButton2, m_paneButton3};
    for (int i = 0; i < 3; ++i)
        if (flags & bits[i])
            return panes[i];
    return nullptr;
}

// Turns the default button into a pane number from 1 to 3. The plain Open or Save button, or no
// button at all, gives 0, with which OpenSelection hands over no pick.
int NetFileDialog::DefaultPane() const
{
    const wxButton* button = DefaultButton();
    return button == m_paneButton1 ? 1 : button == m_paneButton2 ? 2 : button == m_paneButton3 ? 3 : 0;
}

// Builds the state of a showing from the stored request, so SetOpenFlags or SetSaveFlags has to
// run before the dialog is shown. The order matters: the account is settled first, then a save's
// own account, folder and name are put over it, and the listing is asked for last, when the boxes
// and columns are ready.
void NetFileDialog::OnInitDialog(wxInitDialogEvent& event)
{
    m_nameText->SetFocus();
    if (wxButton* button = DefaultButton())
        button->SetDefault();
    for (wxComboBox* combo : {m_remotePathCombo, m_remoteFilterCombo}) {
        combo->Clear();
        combo->ChangeValue(wxString());
    }
    ShowStatus(wxString());
    m_nameText->Clear();
    m_remoteList->ClearRows();
    // ResetColumns puts the columns back below, once an account has been settled.
    m_remoteList->DeleteAllColumns();
    m_gauge->SetValue(0);
    FillAccountCombo();
    if (m_accountCombo->GetCount() > 0) {
        // An account that is still in the combo is kept and only its name is shown again. One that
        // is unset or has gone from the combo is replaced by the first row, which is loaded
        // afresh. With an empty combo nothing is loaded.
        if (m_accountId.empty() || FindAccountIndex(m_accountId) < 0) {
            m_accountCombo->SetSelection(0);
            LoadAccount(GetAccountIdAt(0));
        } else {
            SetAccountName(m_accountId);
        }
    }
    // A showing offers the request's pane buttons as it set them; only a later change of
    // account takes them back.
    if (m_pickMode)
        EnablePaneButtons(true);
    ResetColumns(m_remoteList);
    UpdateConnectButton();
    wxString saveFolder;
    if (m_saveMode) {
        SetTitle(_("Remote Save As"));
        m_openSaveButton->SetLabel(_("Save"));
        if (!m_saveAccountId.empty()) {
            // If the save's account cannot be fetched, the account settled above stays and no
            // folder is filled in; only the file name is still set below.
            if (std::unique_ptr<orv::AccountFTP> account = m_accounts->GetAccount(m_saveAccountId)) {
                const int row = FindAccountIndex(m_saveAccountId);
                if (row >= 0)
                    m_accountCombo->SetSelection(row);
                LoadAccount(m_saveAccountId);
                if (!m_saveRemotePath.empty()) {
                    wxString folder, name;
                    bool noFolder = false;
                    // Only the folder part of the path is used. The name box gets m_saveFileName
                    // below, which may differ from the last part of the path.
                    orv::ParseRemotePath(m_saveRemotePath, account->GetServerType(), folder, name,
                                         noFolder);
                    // Set after LoadAccount, so that nothing the loading does to the path box can
                    // replace the save's folder.
                    m_remotePathCombo->ChangeValue(folder);
                    saveFolder = folder;
                }
            }
        }
        SetNameSilently(m_saveFileName);
    } else {
        SetTitle(_("Remote Open"));
        m_openSaveButton->SetLabel(_("Open"));
    }
    m_nameText->SetFocus();
    m_columnsReady = true;
    // saveFolder is empty for an open, and for a save whose account or remote path was not
    // available.
    RelistIfConnected(saveFolder);
    event.Skip();
}

// Prepares the dialog for an open or a pick. It first clears what an earlier save or pick left,
// such as the tag, the pane and the picked address, so that the same dialog can serve one request
// after another.
void NetFileDialog::SetOpenFlags(int flags, int32_t tag)
{
    m_saveMode = false;
    m_savePickFlags = 0;
    m_hostTag = 0;
    m_savePane = 0;
    m_returnPick = false;
    m_foldersAndArchives = (flags & orv::NFD_FOLDERS_AND_ARCHIVES) != 0;
    m_openFlags = flags;
    m_pickedAccountId.clear();
    m_pickedUrl.clear();
    wxButton* const panes[] = {m_paneButton1, m_paneButton2, m_paneButton3};
    if (flags & orv::NFD_PICK) {
        // A pick hands over exactly one entry: OpenSelection acts on it only when a single row or
        // name is given.
        m_remoteList->SetSingleStyle(wxLC_SINGLE_SEL, true);
        m_returnPick = (flags & orv::NFD_RETURN_PICK) != 0;
        // A returned pick is left in m_pickedAccountId and m_pickedUrl instead of being posted.
        // The dialog must close after it, so the box is ticked and locked.
        if (m_returnPick) {
            m_closeAfterTransferCheck->SetValue(true);
            m_closeAfterTransferCheck->Disable();
        }
        // OpenSelection hands over nothing while the tag is 0, so a pick request has to bring
        // another value.
        m_hostTag = tag;
        m_pickMode = true;
        const wxString labels[] = {_("Open First"), _("Open Second"), _("Open Third")};
        for (int i = 0; i < 3; ++i) {
            panes[i]->Disable();
            panes[i]->SetLabel(labels[i]);
        }
        // The loop above disabled the three buttons, and only the panes named in the flags are
        // enabled again.
        const int bits[] = {orv::NFD_PANE1, orv::NFD_PANE2, orv::NFD_PANE3};
        for (int i = 0; i < 3; ++i)
            if (flags & bits[i]) {
                panes[i]->Enable();
                panes[i]->Show();
            }
        // Has to follow the loops, which set labels and show buttons: here the first button
        // becomes a plain Open and the other two are hidden, even if their pane bits are set.
        if (flags & orv::NFD_SINGLE_OPEN) {
            m_paneButton1->Enable();
            m_paneButton1->SetLabel(_("Open"));
            m_paneButton1->Show();
            m_paneButton2->Hide();
            m_paneButton3->Hide();
        }
        // The mask covers the bits 0x80, 0x08, 0x04 and 0x02. Flags of 0x04 give 4 and leave the
        // buttons as they are, while flags with none of these bits give 0 and hide all three.
        if ((flags & 0x8E) == 0)
            for (wxButton* pane : panes)
                pane->Hide();
        m_openSaveButton->Disable();
        m_openSaveButton->Hide();
        m_gauge->Disable();
        m_gauge->Hide();
    } else {
        for (wxButton* pane : panes) {
            pane->Disable();
            pane->Hide();
        }
        m_pickMode = false;
        m_openSaveButton->Enable();
        m_openSaveButton->Show();
        m_gauge->Enable();
        m_gauge->Show();
    }
    // Return in the name box presses the button shown for Open.
    if (wxButton* button = DefaultButton())
        button->SetDefault();
    // Showing or hiding a control does not move its neighbours, so the sizers have to run again.
    Layout();
}

// Stores what to save and where. The name and folder reach their boxes only in OnInitDialog, so a
// call made while the dialog is already shown changes the buttons but not those boxes.
void NetFileDialog::SetSaveFlags(const wxString& localPath, const wxString& remotePath,
                                 const wxString& fileName, const wxString& accountId, int flags,
                                 uint8_t pane, int32_t tag)
{
    m_saveLocalPath = localPath;
    m_saveRemotePath = remotePath;
    m_saveFileName = fileName;
    m_saveAccountId = accountId;
    m_saveMode = true;
    // A save that offers panes is told by m_savePickFlags, not by m_pickMode. m_openFlags is
    // cleared too, which makes EnablePaneButtons do nothing, so selecting a row cannot change the
    // buttons set up here.
    m_pickMode = false;
    m_returnPick = false;
    m_openFlags = 0;
    m_foldersAndArchives = false;
    m_pickedAccountId.clear();
    m_pickedUrl.clear();
    m_gauge->Enable();
    m_gauge->Show();
    m_hostTag = tag;
    // The pane and the tag are not used for the upload itself; OnUploadDone sends both back with
    // the result.
    m_savePane = pane;
    m_savePickFlags = (flags & orv::NFD_PICK) ? flags : 0;
    wxButton* const panes[] = {m_paneButton1, m_paneButton2, m_paneButton3};
    if (flags & orv::NFD_PICK) {
        m_remoteList->SetSingleStyle(wxLC_SINGLE_SEL, true);
        const wxString labels[] = {_("Save First"), _("Save Second"), _("Save Third")};
        const int bits[] = {orv::NFD_PANE1, orv::NFD_PANE2, orv::NFD_PANE3};
        // All three buttons are shown, and those whose pane the request does not name stay
        // disabled.
        for (int i = 0; i < 3; ++i) {
            panes[i]->Disable();
            panes[i]->Show();
            panes[i]->SetLabel(labels[i]);
            if (flags & bits[i])
                panes[i]->Enable();
        }
        m_openSaveButton->Disable();
        m_openSaveButton->Hide();
    } else {
        for (wxButton* button : panes) {
            button->Disable();
            button->Hide();
        }
        m_openSaveButton->Enable();
        m_openSaveButton->Show();
    }
    // Return in the name box presses the button shown for Save.
    if (wxButton* button = DefaultButton())
        button->SetDefault();
    Layout();
}

// An account that is not in the combo is still loaded, with the combo's selection left as it was.
// The folder goes in last, so that loading the account cannot replace it.
void NetFileDialog::SetLocation(const wxString& accountId, const wxString& folder)
{
    const int row = FindAccountIndex(accountId);
    if (row >= 0)
        m_accountCombo->SetSelection(row);
    LoadAccount(accountId);
    m_remotePathCombo->ChangeValue(folder);
}

void NetFileDialog::OnAccountsButton(wxCommandEvent& event)
{
    if (m_manager)
        m_manager->ShowAccountManager(nullptr);
    event.Skip();
}

// One button serves both ways. Without a connection it asks for a listing, with no separate
// connect request; with one it asks the user before dropping the connection.
void NetFileDialog::OnConnectButton(wxCommandEvent& event)
{
    NetThreadFileBased* worker = m_connected ? GetWorkerThread(false) : GetWorkerThread();
    if (worker) {
        if (!m_connected) {
            RefreshListing();
        } else if (AskAbort()) {
            // Looked up again: the question's loop may have let the worker go.
            if (NetThreadFileBased* held = GetWorkerThread(false)) {
                SetCloseLabel();
                // Cleared before the disconnect is requested, because clearing afterwards could
                // throw away that request as well.
                held->ClearQueue();
                held->Disconnect(m_ownerKey, NewRequestId());
            }
        }
    }
    event.Skip();
}

void NetFileDialog::OnGoButton(wxCommandEvent& event)
{
    TypedPath(true);
    event.Skip();
}

void NetFileDialog::OnPathEnter(wxCommandEvent&)
{
    TypedPath(true);
    // Return may also press the default button. OnOpenSaveButton sees this mark and drops that
    // press, so entering a path does not open or save a file as well.
    m_enterHandled = true;
}

void NetFileDialog::OnFilterEnter(wxCommandEvent&)
{
    FilterChanged(true);
    m_enterHandled = true;
}

void NetFileDialog::OnNameTextChanged(wxCommandEvent& event)
{
    // From here on OpenSelection and SaveToServer take the text instead of the selected rows.
    // Clear on the box sends this event too, which leaves the mark set with an empty text;
    // OpenSelection then still takes the rows.
    m_nameEdited = true;
    // A typed name is offered to the pane buttons as a picked file is: Return takes it.
    // A name cleared again offers only a picked file, if any.
    if (m_pickMode) {
        std::list<NET_FILE_INFO> entries;
        if (m_nameText->IsEmpty())
            orv::GetSelectedEntries(m_remoteList, entries);
        EnablePaneButtons(!m_nameText->IsEmpty() ||
                          (!entries.empty() && orv::IsPickable(entries.back(), m_foldersAndArchives)));
    }
    event.Skip();
}

// Touches only the buttons the open request offers, so a pane that was not asked for cannot become
// enabled here. During a save m_openFlags is 0 and nothing changes.
void NetFileDialog::EnablePaneButtons(bool enable)
{
    if (m_openFlags & orv::NFD_PANE1)
        m_paneButton1->Enable(enable);
    if (m_openFlags & orv::NFD_PANE2)
        m_paneButton2->Enable(enable);
    if (m_openFlags & orv::NFD_PANE3)
        m_paneButton3->Enable(enable);
    if (m_openFlags & orv::NFD_SINGLE_OPEN)
        m_paneButton1->Enable(enable);
}

void NetFileDialog::BeforeCloseButton() { m_nameText->SetFocus(); }

void NetFileDialog::AfterAccountLoaded()
{
    // A save keeps the name of the file it saves.
    if (!m_saveMode) {
        SetNameSilently(wxString());
        m_nameEdited = false;
    }
    // Nothing of the new account is picked yet, so the buttons wait for a selection or a typed
    // name. OnInitDialog enables them again after its own loading.
    if (m_pickMode)
        EnablePaneButtons(false);
}

// Settles the name box after a listing; a null record only drops the pending restore. In a save,
// suppose the box holds "a.txt" and the user clicks a link, whose name replaces it. If the link
// then lists as a folder, "a.txt" is put back; if the listing fails, the box is left alone.
void NetFileDialog::AfterListResult(const NetEventData* record)
{
    if (record) {
        if (!m_saveMode)
            m_nameText->Clear();
        else if (record->m_bSuccess && m_restoreName)
            SetNameSilently(m_savedName);
    }
    m_restoreName = false;
}

// Selection.

void NetFileDialog::OnItemSelected(wxListEvent& event)
{
    std::list<NET_FILE_INFO> entries;
    orv::GetSelectedEntries(m_remoteList, entries);
    if (entries.empty()) {
        event.Skip();
        return;
    }
    // A link may lead to a folder, so the name to save is kept before the link's own name can
    // replace it. This must come before SetNameSilently below; AfterListResult puts the name back.
    if (m_saveMode)
        for (const NET_FILE_INFO& entry : entries)
            if (entry.m_nKind == orv::KindLink) {
                m_restoreName = true;
                m_savedName = m_nameText->GetValue();
                break;
            }
    if (m_openFlags & orv::NFD_PICK)
        EnablePaneButtons(orv::IsPickable(entries.back(), m_foldersAndArchives));
    // In an open, a selection overrides a typed name even if it gives no text for the box. In a
    // save the typed name counts until the selection does give one.
    if (!m_saveMode)
        m_nameEdited = false;
    const wxString text = orv::NameBoxText(entries, m_saveMode);
    if (!text.empty()) {
        m_nameEdited = false;
        SetNameSilently(text);
    }
    event.Skip();
}

void NetFileDialog::OnItemDeselected(wxListEvent& event)
{
    std::list<NET_FILE_INFO> entries;
    orv::GetSelectedEntries(m_remoteList, entries);
    if (entries.empty()) {
        // A typed name and the name of a save survive losing the selection. In pick mode the text
        // event sent by Clear also disables the pane buttons, as OnNameTextChanged then finds
        // neither a text nor a picked file.
        if (!m_saveMode && !m_nameEdited)
            m_nameText->Clear();
        event.Skip();
        return;
    }
    if (!m_saveMode)
        m_nameEdited = false;
    const wxString text = orv::NameBoxText(entries, m_saveMode);
    if (!text.empty()) {
        m_nameEdited = false;
        SetNameSilently(text);
    }
    event.Skip();
}

void NetFileDialog::GoToParent() { MovePathTo(m_remotePathCombo->GetValue(), "..", false); }

void NetFileDialog::ListEntry(const NET_FILE_INFO& entry)
{
    ListFolderOf(entry.m_strRemoteFolder, entry.m_strName, false);
}

// Used for links and typed names, where it is not known here whether the path is a file or a
// folder. The worker is asked to open the path, instead of being told to list or download it.
void NetFileDialog::OpenEntryPath(const NET_FILE_INFO& entry)
{
    NetThreadFileBased* worker = GetWorkerThread();
    if (!worker)
        return;
    SetAbortLabel();
    worker->OpenPath(entry.m_strRemoteFolder, entry.m_strName, wxString(), m_pickMode, m_ownerKey,
                     NewRequestId());
}

// Takes the typed name if there is one, otherwise the selected rows. Outside pick mode it lists a
// folder or downloads files. In pick mode it downloads nothing itself: it hands the one entry to
// the manager or leaves its address for the caller. The pane is 1 to 3, or 0 for the plain Open
// button.
void NetFileDialog::OpenSelection(int pane)
{
    // Results still due from an earlier batch then match no entry in OnDownloadDone and cannot
    // count against the new one.
    m_pendingDownloads.clear();
    const wxString text = m_nameText->GetValue();
    orv::AccountFTP* account = GetCurrentAccount();
    std::list<NET_FILE_INFO> entries;
    if (m_nameEdited && !text.empty()) {
        // These names mean going up a level and are never treated as something to transfer.
        if (text == ".." || text == "../") {
            GoToParent();
            return;
        }
        if (!account)
            return;
        orv::ResolveTransferPaths(account->GetServerType(), m_accountId, m_remotePath, text,
                                  m_remoteList, entries);
    } else {
        orv::GetSelectedEntries(m_remoteList, entries);
    }
    if (entries.empty() || !account)
        return;

    if (!m_pickMode) {
        if (entries.size() == 1 && orv::IsFolderKind(entries.front().m_nKind)) {
            ListEntry(entries.front());
            return;
        }
        // A typed name has no certain kind even when it resolves to one entry, so it takes the
        // same way as a link.
        if (entries.size() == 1 && (entries.front().m_nKind == orv::KindLink || m_nameEdited)) {
            OpenEntryPath(entries.front());
            return;
        }
        // Folders in a mixed selection are dropped: one folder and two files give two downloads. A
        // selection of several folders leaves nothing and ends here without a request.
        entries.remove_if([](const NET_FILE_INFO& entry) { return orv::IsFolderKind(entry.m_nKind); });
        NetThreadFileBased* worker = GetWorkerThread();
        if (!worker || entries.empty())
            return;
        SetAbortLabel();
        if (entries.size() > 1) {
            // The whole batch is recorded before the first request goes out. Each entry keeps its
            // request id in m_strText10, which OnDownloadDone compares with the id in the result
            // to strike it off. A single download is not recorded.
            m_pendingDownloads = entries;
            for (NET_FILE_INFO& entry : m_pendingDownloads) {
                entry.m_strText10 = NewRequestId();
                worker->Download(entry.m_strRemoteFolder, entry.m_strName, wxString(), m_ownerKey,
                                 entry.m_strText10, false);
            }
        } else {
            worker->Download(entries.front().m_strRemoteFolder, entries.front().m_strName,
                             wxString(), m_ownerKey, NewRequestId(), false);
        }
        return;
    }

    if (entries.size() == 1 && pane != 0 && m_hostTag != 0) {
        const NET_FILE_INFO& entry = entries.front();
        const bool folder = orv::IsFolderKind(entry.m_nKind);
        const wxString remotePath = orv::JoinRemotePath(account->GetServerType(),
                                                        entry.m_strRemoteFolder, entry.m_strName,
                                                        folder);
        const wxString url = orv::GetAccountUrl(*account, account->GetServerAddress(),
                                                account->GetPort(), remotePath, folder);
        // There are two ways to deliver a pick: posted to the manager, with the pane and tag that
        // tell which request it answers, or kept in the two picked fields to be read from the
        // dialog.
        if (!m_returnPick) {
            auto* record = new NetEventData;
            record->m_strOwnerKey = m_ownerKey;
            record->m_strAccountId = m_accountId;
            record->m_entries.push_back(entry);
            record->m_strTarget = entry.m_strName;
            record->m_strCurrentFolder = entry.m_strRemoteFolder;
            record->m_strRemotePath = remotePath;
            record->m_strUrl = url;
            record->m_nProbeAnswer = entry.m_nKind;
            record->m_bSuccess = true;
            record->m_nPane = pane;
            record->m_nEchoNumber = m_hostTag;
            PostToManager(G_NETEVT, 13024, record);
            // The bar tells the pick's download (ShowPickResult), not what came before it.
            m_gauge->SetValue(0);
            ShowStatus(wxString());
        } else {
            m_pickedAccountId = m_accountId;
            m_pickedUrl = url;
        }
    }
    if (m_closeAfterTransferCheck->GetValue())
        CloseWindow();
}

// Uploads the local file once several checks have passed: the name stays in the shown folder, that
// folder is listed, and the user agrees to replace a file already there. The listing check must
// come before the search for an existing file, because that search reads the listed rows and would
// miss files if they were not current.
void NetFileDialog::SaveToServer()
{
    std::list<NET_FILE_INFO> selected;
    orv::GetSelectedEntries(m_remoteList, selected);
    const wxString text = m_nameText->GetValue();
    orv::AccountFTP* account = GetCurrentAccount();
    if (!account)
        return;
    std::list<NET_FILE_INFO> entries;
    if (!m_nameEdited && !selected.empty()) {
        // Selected folders cannot be the target of a save. The others get the current folder,
        // which the comparison with the listed entry and the joined path below rely on.
        for (NET_FILE_INFO& entry : selected)
            if (!orv::IsFolderKind(entry.m_nKind)) {
                entry.m_strRemoteFolder = m_remotePath;
                entries.push_back(entry);
            }
    } else {
        orv::ResolveTransferPaths(account->GetServerType(), m_accountId, m_remotePath, text,
                                  m_remoteList, entries);
    }
    if (entries.empty())
        return;
    // One local file is saved, so only the first name counts.
    const NET_FILE_INFO target = entries.front();
    // A save goes into the folder shown: a typed name that is a path would take it elsewhere.
    wxString shown = m_remotePathCombo->GetValue();
    // For the message only: "/a/b//" becomes "/a/b", while the root "/" keeps its single slash.
    while (shown.length() > 1 && shown.EndsWith("/"))
        shown.RemoveLast();
    // The last test catches a name that holds no slash but was still resolved to another folder.
    // Names taken from the selection skip all of this, since they were given the current folder
    // above.
    if (m_nameEdited && (text.Contains("/") || text.Strip(wxString::both) == "." ||
                         text.Strip(wxString::both) == ".." ||
                         !orv::SameRemoteFolder(target.m_strRemoteFolder, m_remotePath))) {
        ShowStatus(wxString::Format(_("%s was not saved: a name holding \"/\" would leave the folder %s."),
                                    orv::ShownName(text.Strip(wxString::both)),
                                    orv::ShownName(shown)));
        m_gauge->SetValue(0);
        return;
    }
    if (!SavesIntoShownFolder(orv::ShownName(target.m_strName)))
        return;
    auto existing = orv::ExistingFile::Keep;
    const long row = orv::FindListItemByText(m_remoteList, orv::ShownName(target.m_strName));
    // A matching name is not enough: the row must also belong to the current folder before the
    // user is asked. Only a yes changes Keep to Replace.
    if (row >= 0) {
        const NET_FILE_INFO* listed = m_remoteList->EntryAt(row);
        if (listed && listed->m_strRemoteFolder == m_remotePath) {
            if (!Ask(wxString::Format(_("The file, %s, already exists on the server.\nDo you want to replace it?"),
                                      orv::ShownName(target.m_strName)),
                     _("File Already Exists"), true)) {
                // Nothing was saved: an earlier save's result is no longer what the bar tells.
                m_gauge->SetValue(0);
                ShowStatus(wxString());
                return;
            }
            existing = orv::ExistingFile::Replace;
        }
    }
    // Fetched after the question, whose event loop may have let an earlier worker go.
    NetThreadFileBased* worker = GetWorkerThread();
    if (!worker)
        return;
    SetAbortLabel();
    const wxString remotePath = orv::JoinRemotePath(account->GetServerType(), target.m_strRemoteFolder,
                                                    target.m_strName, false);
    // Unasked, the worker replaces nothing: a file made there since the listing stays.
    worker->Upload(remotePath, m_saveLocalPath, m_ownerKey, NewRequestId(), false, 0, existing);
}

// Allows a save only when the shown folder is listed. Every other state gives its own reason in
// the status bar and empties the gauge, so that it does not seem to tell of an earlier transfer. A
// new state without a case here would be refused without a message.
bool NetFileDialog::SavesIntoShownFolder(const wxString& name)
{
    const wxString shown = orv::ShownName(m_remotePathCombo->GetValue());
    switch (GetShownFolderState()) {
    case ShownFolder::Listed:
        return true;
    case ShownFolder::Failed:
        ShowStatus(wxString::Format(_("%s was not saved: the folder %s could not be listed."), name, shown));
        break;
    case ShownFolder::NotListed:
        ShowStatus(wxString::Format(_("%s was not saved: the folder %s is not listed."), name, shown));
        break;
    case ShownFolder::None:
        ShowStatus(wxString::Format(_("%s was not saved: no folder of the server is listed."), name));
        break;
    }
    m_gauge->SetValue(0);
    return false;
}

void NetFileDialog::OnOpenSaveButton(wxCommandEvent& event)
{
    wxWindow* focus = FindFocus();
    // The focus may be on the combo or on the text field inside it, whose parent is the combo;
    // both count.
    const auto inCombo = [focus](wxWindow* combo) {
        return focus && (focus == combo || focus->GetParent() == combo);
    };
    if (m_enterHandled && (inCombo(m_remotePathCombo) || inCombo(m_remoteFilterCombo))) {
        m_enterHandled = false;
        return;
    }
    // Clears a mark that was left when Return did not press this button, so a later press made
    // from elsewhere is not lost.
    m_enterHandled = false;
    if (!GetWorkerThread()) {
        event.Skip();
        return;
    }
    if (m_nameText->IsEmpty())
        RefreshListing();
    if (m_saveMode)
        SaveToServer();
    else
        OpenSelection(0);
    event.Skip();
}

// In a save it does not matter which pane button was pressed, as the pane reported later is the
// one from SetSaveFlags. In an open, the button decides the pane.
void NetFileDialog::OnPaneButton(wxCommandEvent& event)
{
    if (m_saveMode) {
        SaveToServer();
        return;
    }
    OpenSelection(event.GetId() == ID_PANE1 ? 1 : event.GetId() == ID_PANE2 ? 2 : 3);
}

void NetFileDialog::OnItemActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    const NET_FILE_INFO* listed = m_remoteList->EntryAt(row);
    if (!listed) {
        event.Skip();
        return;
    }
    // Copied because the pointer leads into the list, and the calls below may refill it.
    const NET_FILE_INFO entry = *listed;
    // Activating a file in a save means saving over it, and SaveToServer asks first. Links are
    // listed like folders here, whereas an open leaves it to the worker to find out what they are.
    if (m_saveMode) {
        if (entry.m_nKind == orv::KindFile)
            SaveToServer();
        else
            ListEntry(entry);
    } else if (entry.m_nKind == orv::KindFile) {
        // A double click or Return on a file takes it, in pick mode as the button shown
        // for Open would: only a file that button takes.
        if (!m_pickMode) {
            OpenSelection(0);
        } else if (wxButton* button = DefaultButton(); button && button->IsEnabled() &&
                                                         orv::IsPickable(entry, m_foldersAndArchives)) {
            OpenSelection(DefaultPane());
        }
    } else if (entry.m_nKind == orv::KindLink) {
        OpenEntryPath(entry);
    } else if (entry.m_nKind == orv::KindFolder) {
        ListEntry(entry);
    }
    event.Skip();
}

// Results.

void NetFileDialog::OnDownloadDone(const NetEventData& record, bool notice)
{
    // The entry is struck off before the success test, so a failed download does not hold up the
    // rest of the batch. Of three files, if the first fails and the other two arrive, the list is
    // empty after the third. A failure itself never closes the dialog.
    for (auto it = m_pendingDownloads.begin(); it != m_pendingDownloads.end(); ++it)
        if (it->m_strText10 == record.m_strCommandId) {
            m_pendingDownloads.erase(it);
            break;
        }
    if (!record.m_bSuccess)
        return;
    NetRemotePane::OnDownloadDone(record, notice);
    NetThreadFileBased* worker = GetWorkerThread(false);
    // Closing waits for the batch and for the worker's queue, which may hold other requests.
    if (m_pendingDownloads.empty() && m_closeAfterTransferCheck->GetValue() && worker &&
        worker->GetQueueSize() == 0)
        CloseWindow();
}

// The notice takes the same path as a finished download.
void NetFileDialog::OnMarkerResult(NetEvent& event) { OnDownloadResult(event); }

void NetFileDialog::ShowPickResult(const NetEventData& record)
{
    // A failure is told by the host and a cancel by its queue row: once is enough.
    if (IsShown() && record.GetOutcome() == orv::NetOutcome::Done)
        ShowMessage(record);
}

// Reports a finished save to the manager. The record is only lent here, so a copy is completed
// with the owner key, tag and pane of the request, and with the file's address if an account is
// loaded.
void NetFileDialog::OnUploadDone(const NetEventData& record)
{
    auto* copy = new NetEventData(record);
    copy->m_strOwnerKey = m_ownerKey;
    copy->m_bSpareFlag = true;
    copy->m_bSuccess = true;
    if (orv::AccountFTP* account = GetCurrentAccount())
        copy->m_strUrl = orv::GetAccountUrl(*account, account->GetServerAddress(),
                                            account->GetPort(), record.m_strRemotePath, false);
    copy->m_nEchoNumber = m_hostTag;
    copy->m_nPane = m_savePane;
    PostToManager(G_NETEVT, 13015, copy);
    NetThreadFileBased* worker = GetWorkerThread(false);
    // With more work queued or the box unticked, the folder is listed again so that the saved file
    // appears; a dialog that closes needs no new listing.
    if (worker && worker->GetQueueSize() == 0 && m_closeAfterTransferCheck->GetValue())
        CloseWindow();
    else
        RelistAfterResult();
}

// Upload events concern this dialog only while it serves a save; the record itself is not looked
// at.
bool NetFileDialog::IsUploadProgress(const NetEventData&) const { return m_saveMode; }

bool NetFileDialog::IsUploadComplete(const NetEventData&) const { return m_saveMode; }
