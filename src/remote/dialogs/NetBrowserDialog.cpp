/*
 * Shows a local folder beside a folder of a remote server and moves files between them. Create
 * builds the controls and binds their events, and OnInitDialog then picks the account, the
 * starting folder and the first listing. The local side turns on m_localPath: a handler changes
 * it, and FillLocalListing reads the folder into m_localEntries, whose elements the list rows
 * point to. Transfers go to a worker thread with the dialog's owner key and a new request id, and
 * their results come back as events that return the dialog to idle.
 */
#include "remote/dialogs/NetBrowserDialog.h"

#include "options/tdxFolders.h"
#include "options/tdxSystem.h"
#include "remote/dialogs/orvControlEntries.h"
#include "remote/dialogs/orvEntryList.h"
#include "remote/dialogs/orvLocalFolder.h"
#include "remote/dialogs/orvPaneLogic.h"
#include "remote/engine/net/orvNetThread.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dirctrl.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

using orv::NET_FILE_INFO;
using orv::NetEvent;
using orv::NetThreadFileBased;

// The macro lets wxWidgets create the dialog by class name through the default constructor. Such
// an object has no window until Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(NetBrowserDialog, orvDialog);

NetBrowserDialog::NetBrowserDialog() { Init(); }

NetBrowserDialog::NetBrowserDialog(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id,
                                   const wxString& title, const wxPoint& pos, const wxSize& size,
                                   long style)
{
    // Init resets m_manager and the state flags, so it has to run before Create and not after it.
    Init();
    Create(manager, parent, id, title, pos, size, style);
}

NetBrowserDialog::~NetBrowserDialog() = default;

void NetBrowserDialog::Init()
{
    m_remoteSortMode = 0;
    // Stays false until OnInitDialog has reset the columns of both lists.
    m_columnsReady = false;
    m_connected = false;
    m_manager = nullptr;
}

bool NetBrowserDialog::Create(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id,
                              const wxString& title, const wxPoint& pos, const wxSize& size,
                              long style)
{
    // On failure no controls exist, so the member pointers set by CreateControls must not be used.
    if (!CreatePane(manager, parent, id, title, pos, size, style))
        return false;
    // Has to come before the rest of this method, which uses the tree, both lists and the sizer
    // made there.
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // The events are bound on the tree inside the directory control. Activation is handled as well
    // as selection, so a double click on the folder already selected lists it again.
    if (wxTreeCtrl* tree = m_dirCtrl->GetTreeCtrl()) {
        tree->Bind(wxEVT_TREE_SEL_CHANGED, &NetBrowserDialog::OnLocalTreeSelect, this);
        tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &NetBrowserDialog::OnLocalTreeSelect, this);
    }
    m_images.Create(16, 16, true, 1);
    // SetImageList does not pass ownership, so both lists share m_images and the dialog keeps it.
    m_remoteList->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    m_localList->SetImageList(&m_images, wxIMAGE_LIST_SMALL);

    BindPane({ID_ACCOUNT, ID_CONNECT, ID_HOME, ID_PARENT, ID_REFRESH, ID_PATH, ID_GO, ID_FILTER,
              ID_REMOTE_LIST, ID_HIDE, ID_CLOSE});
    Bind(wxEVT_INIT_DIALOG, &NetBrowserDialog::OnInitDialog, this);
    SpreadColumnsWithList(m_localList);
    // wxWidgets tries the handler bound last first. A handler bound from here on therefore runs
    // before one bound earlier for the same event and id, and the earlier one is reached only when
    // the later one calls Skip.
    Bind(wxEVT_BUTTON, &NetBrowserDialog::OnAccountsButton, this, ID_ACCOUNTS);
    Bind(wxEVT_BUTTON, &NetBrowserDialog::OnToggleTree, this, ID_TREE_TOGGLE);
    Bind(wxEVT_BUTTON, &NetBrowserDialog::OnConnectButton, this, ID_CONNECT);
    Bind(wxEVT_BUTTON, &NetBrowserDialog::OnGo, this, ID_GO);
    Bind(wxEVT_TEXT_ENTER, &NetBrowserDialog::OnGo, this, ID_PATH);
    Bind(wxEVT_TEXT_ENTER, &NetBrowserDialog::OnFilterEnter, this, ID_FILTER);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &NetBrowserDialog::OnRemoteActivated, this, ID_REMOTE_LIST);
    Bind(wxEVT_MENU, &NetBrowserDialog::OnRenameLocal, this, ID_LOCAL_RENAME);
    // An empty handler that does not call Skip still counts as handling the event, so these menu
    // ids end here with no action.
    for (int nothing : {10001, 10006, 10012})
        Bind(wxEVT_MENU, [](wxCommandEvent&) {}, nothing);
    for (int idle : {13003, 13004})
        Bind(G_NETEVT, &NetBrowserDialog::OnIdleResult, this, idle);
    Bind(G_NETEVT, &NetBrowserDialog::OnOperationResult, this, orv::IdEntriesUploaded);
    // A finished download has its own handler because it changes the local folder, which then has
    // to be listed again.
    Bind(G_NETEVT, &NetBrowserDialog::OnDownloadEntriesDone, this, orv::IdEntriesDownloaded);

    Bind(wxEVT_BUTTON, &NetBrowserDialog::OnLocalHome, this, ID_LOCAL_HOME);
    Bind(wxEVT_BUTTON, &NetBrowserDialog::OnLocalParent, this, ID_LOCAL_PARENT);
    Bind(wxEVT_BUTTON, &NetBrowserDialog::OnLocalRefresh, this, ID_LOCAL_REFRESH);
    Bind(wxEVT_TEXT_ENTER, &NetBrowserDialog::OnLocalPathEntered, this, ID_LOCAL_PATH);
    // Picking an entry from the drop-down list is treated like typing it and pressing Enter.
    Bind(wxEVT_COMBOBOX, &NetBrowserDialog::OnLocalPathEntered, this, ID_LOCAL_PATH);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &NetBrowserDialog::OnLocalActivated, this, ID_LOCAL_LIST);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &NetBrowserDialog::OnLocalContextMenu, this, ID_LOCAL_LIST);
    Bind(wxEVT_LIST_END_LABEL_EDIT, &NetBrowserDialog::OnLocalEndLabelEdit, this, ID_LOCAL_LIST);
    Bind(wxEVT_MENU, &NetBrowserDialog::OnLocalNewFolder, this, ID_LOCAL_NEW_FOLDER);
    Bind(wxEVT_MENU, &NetBrowserDialog::OnLocalNewFile, this, ID_LOCAL_NEW_FILE);
    Bind(wxEVT_MENU, &NetBrowserDialog::OnLocalDelete, this, ID_LOCAL_DELETE);
    Bind(wxEVT_MENU, &NetBrowserDialog::OnDownload, this, orv::ID_REMOTE_DOWNLOAD);
    Bind(wxEVT_BUTTON, &NetBrowserDialog::OnDownload, this, ID_DOWNLOAD);
    Bind(wxEVT_MENU, &NetBrowserDialog::OnUpload, this, ID_LOCAL_UPLOAD);
    Bind(wxEVT_BUTTON, &NetBrowserDialog::OnUpload, this, ID_UPLOAD);
    return true;
}

// Creates all the controls first and lays them out afterwards. The order of creation is also the
// tab order, so moving a control in the first part changes keyboard navigation even though the
// layout stays the same.
void NetBrowserDialog::CreateControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    SetSizer(main);
    // The buttons start without an image; SetButtonBitmap supplies it later.
    const auto bitmapButton = [this](int id) {
        return new wxBitmapButton(this, id, wxBitmap(), wxDefaultPosition, wxDefaultSize,
                                  wxBU_AUTODRAW, wxDefaultValidator, "button");
    };
    const auto combo = [this](int id, long style, int width) {
        return new wxComboBox(this, id, wxString(), wxDefaultPosition, wxSize(width, -1), 0,
                              nullptr, style, wxDefaultValidator, "comboBox");
    };
    const auto list = [this](int id, orvEntryList::Dates dates) {
        return new orvEntryList(this, id, wxSize(200, 350), wxBORDER_SIMPLE, dates);
    };
    // A hidden window takes no room in its sizer, yet the control exists and can still be read and
    // set by code.
    const auto hidden = [](wxWindow* window) {
        window->Hide();
        window->Disable();
    };

    m_accountsButton = new wxButton(this, ID_ACCOUNTS, _("Accounts"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "button");
    m_accountCombo = combo(ID_ACCOUNT, wxCB_SORT | wxCB_READONLY, -1);
    m_connectButton = new wxButton(this, ID_CONNECT, _("Connect"), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "button");
    m_localHomeButton = bitmapButton(ID_LOCAL_HOME);
    m_localParentButton = bitmapButton(ID_LOCAL_PARENT);
    m_localRefreshButton = bitmapButton(ID_LOCAL_REFRESH);
    // Without wxTE_PROCESS_ENTER the box would not send the wxEVT_TEXT_ENTER that Create binds for
    // it.
    m_localPathCombo = combo(ID_LOCAL_PATH, wxCB_DROPDOWN | wxTE_PROCESS_ENTER, -1);
    m_localGoButton = bitmapButton(ID_LOCAL_GO);
    hidden(m_localGoButton);
    m_localFilterCombo = combo(ID_LOCAL_FILTER, wxCB_DROPDOWN, 90);
    hidden(m_localFilterCombo);
    m_dirCtrl = new wxGenericDirCtrl(this, ID_DIR_TREE, wxString(), wxDefaultPosition,
                                     wxSize(100, 100),
                                     wxDIRCTRL_DIR_ONLY | wxDIRCTRL_EDIT_LABELS | wxBORDER_SIMPLE,
                                     wxString(), 0, "treeCtrl");
    m_localList = list(ID_LOCAL_LIST, orvEntryList::Dates::kText);
    auto* line1 = new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize,
                                   wxLI_VERTICAL, "staticLine");
    auto* textA = new wxStaticText(this, wxID_STATIC, _("A"), wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
    hidden(textA);
    m_asciiRadio = new wxRadioButton(this, ID_ASCII, wxString(), wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    hidden(m_asciiRadio);
    auto* textB = new wxStaticText(this, wxID_STATIC, _("B"), wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
    hidden(textB);
    m_binaryRadio = new wxRadioButton(this, ID_BINARY, wxString(), wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    // The radio buttons are hidden, so the user cannot change this preset.
    m_binaryRadio->SetValue(true);
    hidden(m_binaryRadio);
    m_downloadButton = bitmapButton(ID_DOWNLOAD);
    m_uploadButton = bitmapButton(ID_UPLOAD);
    auto* line2 = new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize,
                                   wxLI_VERTICAL, "staticLine");
    m_remoteHomeButton = bitmapButton(ID_HOME);
    m_remoteParentButton = bitmapButton(ID_PARENT);
    m_remoteRefreshButton = bitmapButton(ID_REFRESH);
    m_remotePathCombo = combo(ID_PATH, wxCB_DROPDOWN | wxTE_PROCESS_ENTER, -1);
    m_remoteGoButton = bitmapButton(ID_GO);
    m_remoteFilterCombo = combo(ID_FILTER, wxCB_DROPDOWN | wxTE_PROCESS_ENTER, 90);
    m_remoteList = list(ID_REMOTE_LIST, orvEntryList::Dates::kTime);
    m_treeToggleButton = bitmapButton(ID_TREE_TOGGLE);
    m_hideFoldersCheck = new wxCheckBox(this, ID_HIDE, _("Hide Directories"), wxDefaultPosition,
                                        wxDefaultSize, wxALIGN_RIGHT, wxDefaultValidator, "check");
    m_sortListing = new wxCheckBox(this, ID_SORT, _("Sort Listing"), wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_RIGHT, wxDefaultValidator, "check");
    hidden(m_sortListing);
    m_gauge = new wxGauge(this, ID_GAUGE, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL,
                          wxDefaultValidator, "gauge");
    // A placeholder value; OnInitDialog sets the gauge back to 0.
    m_gauge->SetValue(1);
    m_closeButton = new wxButton(this, ID_CLOSE, _("Close"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
    m_statusBar = NewStatusBar(ID_STATUS);

    auto* accountRow = new wxFlexGridSizer(1, 3, 0, 0);
    accountRow->AddGrowableRow(0);
    // Column 1 holds the account box, which takes the spare width while the buttons on either side
    // keep their size.
    accountRow->AddGrowableCol(1);
    main->Add(accountRow, 0, wxEXPAND | wxALL, 0);
    accountRow->Add(m_accountsButton, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxTOP, 5);
    accountRow->Add(m_accountCombo, 1, wxEXPAND | wxLEFT | wxTOP, 5);
    accountRow->Add(m_connectButton, 0,
                    wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);

    auto* panes = new wxBoxSizer(wxHORIZONTAL);
    main->Add(panes, 1, wxEXPAND | wxALL, 0);

    auto* local = new wxBoxSizer(wxVERTICAL);
    panes->Add(local, 1, wxEXPAND | wxALL, 0);
    auto* localTools = new wxBoxSizer(wxHORIZONTAL);
    local->Add(localTools, 0, wxEXPAND | wxALL, 0);
    // Only the path box has a proportion of 1 and stretches; the other tools keep their own width.
    for (wxWindow* tool : std::initializer_list<wxWindow*>{m_localHomeButton, m_localParentButton,
                                                          m_localRefreshButton, m_localPathCombo,
                                                          m_localGoButton, m_localFilterCombo})
        localTools->Add(tool, tool == m_localPathCombo ? 1 : 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 5);
    auto* localViews = new wxBoxSizer(wxHORIZONTAL);
    local->Add(localViews, 1, wxEXPAND | wxBOTTOM, 5);
    // Tree and list share the width 2 to 3: borders aside, 500 pixels give 200 to the tree and 300
    // to the list. With the tree hidden, the list takes it all.
    localViews->Add(m_dirCtrl, 2, wxEXPAND | wxLEFT | wxTOP, 5);
    localViews->Add(m_localList, 3, wxEXPAND | wxLEFT | wxTOP, 5);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 0 keeps this column at its own width, while the local and remote panes, with 1
    // each, share the rest equally.
    panes->Add(middle, 0, wxEXPAND | wxALL, 5);
    middle->Add(line1, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    auto* transfer = new wxBoxSizer(wxVERTICAL);
    middle->Add(transfer, 0, wxEXPAND | wxALL, 0);
    transfer->Add(textA, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    transfer->Add(m_asciiRadio, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxTOP | wxBOTTOM, 3);
    transfer->Add(textB, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    transfer->Add(m_binaryRadio, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxTOP | wxBOTTOM, 3);
    // This stretching spacer and its twin below the buttons share the free height, which keeps the
    // two transfer buttons in the middle.
    transfer->Add(5, 5, 1, wxALIGN_CENTER_HORIZONTAL, 5);
    transfer->Add(m_downloadButton, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);
    transfer->Add(m_uploadButton, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);
    transfer->Add(5, 5, 1, wxALIGN_CENTER_HORIZONTAL, 5);
    middle->Add(line2, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);

    auto* remote = new wxBoxSizer(wxVERTICAL);
    panes->Add(remote, 1, wxEXPAND | wxALL, 0);
    auto* remoteTools = new wxBoxSizer(wxHORIZONTAL);
    remote->Add(remoteTools, 0, wxEXPAND | wxALL, 0);
    for (wxWindow* tool : std::initializer_list<wxWindow*>{m_remoteHomeButton, m_remoteParentButton,
                                                          m_remoteRefreshButton})
        remoteTools->Add(tool, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 5);
    remoteTools->Add(m_remotePathCombo, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 5);
    remoteTools->Add(m_remoteGoButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    remoteTools->Add(m_remoteFilterCombo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP, 5);
    auto* remoteView = new wxBoxSizer(wxHORIZONTAL);
    remote->Add(remoteView, 1, wxEXPAND | wxBOTTOM, 5);
    remoteView->Add(m_remoteList, 1, wxEXPAND | wxRIGHT | wxTOP, 5);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    main->Add(options, 0, wxEXPAND | wxALL, 0);
    options->Add(m_treeToggleButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The stretching spacer pushes the check boxes to the right edge.
    options->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    options->Add(m_hideFoldersCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    options->Add(m_sortListing, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);

    auto* progress = new wxBoxSizer(wxHORIZONTAL);
    main->Add(progress, 0, wxEXPAND | wxALL, 0);
    progress->Add(m_gauge, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    progress->Add(m_closeButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    main->Add(m_statusBar, 0, wxEXPAND | wxALL, 5);
}

// Gives a button its image by control id and ignores ids it does not know. The controls must exist
// already, because the button pointers are used unchecked. `which` matters only for the tree
// button: true stores the image for a hidden tree, false the one for a shown tree.
void NetBrowserDialog::SetButtonBitmap(int id, const wxBitmap& bitmap, bool which)
{
    const auto apply = [&bitmap](wxBitmapButton* button) {
        // An unchanged image is skipped to avoid a needless repaint. For a new one the cached best
        // size is dropped, so that the next layout measures the button again.
        if (!button->GetBitmapLabel().IsSameAs(bitmap)) {
            button->SetBitmapLabel(bitmap);
            button->InvalidateBestSize();
            button->Refresh();
        }
    };
    switch (id) {
    case ID_LOCAL_PARENT: apply(m_localParentButton); break;
    case ID_LOCAL_REFRESH: apply(m_localRefreshButton); break;
    case ID_LOCAL_GO: apply(m_localGoButton); break;
    case ID_DOWNLOAD: apply(m_downloadButton); break;
    case ID_UPLOAD: apply(m_uploadButton); break;
    case ID_PARENT: apply(m_remoteParentButton); break;
    case ID_REFRESH: apply(m_remoteRefreshButton); break;
    case ID_GO: apply(m_remoteGoButton); break;
    // One id serves both home buttons; ID_LOCAL_HOME has no case of its own and would be ignored.
    case ID_HOME:
        apply(m_localHomeButton);
        apply(m_remoteHomeButton);
        break;
    // The image is only stored here; the button shows it at the next call of ShowFolderTree.
    case ID_TREE_TOGGLE:
        (which ? m_treeHiddenBitmap : m_treeShownBitmap) = bitmap;
        break;
    default:
        break;
    }
}

bool NetBrowserDialog::IsFolderTreeShown() const { return m_dirCtrl->IsShown(); }

// The box is hidden, so its value changes only through code.
bool NetBrowserDialog::GetSortListing() const { return m_sortListing->GetValue(); }

void NetBrowserDialog::ShowFolderTree(bool show)
{
    m_dirCtrl->Show(show);
    const wxBitmap& bitmap = show ? m_treeShownBitmap : m_treeHiddenBitmap;
    // An image that was not supplied leaves the button as it is.
    if (bitmap.IsOk() && !m_treeToggleButton->GetBitmapLabel().IsSameAs(bitmap)) {
        m_treeToggleButton->SetBitmapLabel(bitmap);
        m_treeToggleButton->InvalidateBestSize();
    }
    GetSizer()->Layout();
    // Fit sizes the dialog to what its contents need, so switching the tree also replaces a size
    // the user has dragged.
    GetSizer()->Fit(this);
    Layout();
}

void NetBrowserDialog::OnToggleTree(wxCommandEvent& event)
{
    ShowFolderTree(!m_dirCtrl->IsShown());
    event.Skip();
}

void NetBrowserDialog::SetLocalPath(const wxString& path)
{
    m_localPath = path;
    // Moving the tree can change its selection, and that event runs OnLocalTreeSelect, which fills
    // the list too. The call below covers the case where the selection stays the same and no event
    // comes.
    m_dirCtrl->SetPath(m_localPath);
    FillLocalListing();
}

// Runs when the dialog is about to be shown and brings it to its first usable state. The account
// is settled before the local path, because the account's local root decides where the local pane
// starts.
void NetBrowserDialog::OnInitDialog(wxInitDialogEvent& event)
{
    ResetColumns(m_remoteList);
    ResetColumns(m_localList);
    FillAccountCombo();
    if (m_accountCombo->GetCount() > 0) {
        // With no account chosen, or one that is no longer in the list, the first account is
        // loaded. Otherwise the current account is kept and only its name is set.
        if (m_accountId.empty() || FindAccountIndex(m_accountId) < 0) {
            m_accountCombo->SetSelection(0);
            LoadAccount(GetAccountIdAt(0));
        } else {
            SetAccountName(m_accountId);
        }
    }
    // The home folder is the fallback; the account's local root replaces it only when it is set
    // and exists on disk.
    m_localPath = GetUserHomeFolder();
    if (!m_accountId.empty() && m_accounts->HasAccount(m_accountId))
        if (const orv::AccountFTP* account = GetCurrentAccount())
            if (!account->GetLocalRoot().empty() && wxDirExists(account->GetLocalRoot()))
                m_localPath = account->GetLocalRoot();
    m_dirCtrl->SetDefaultPath(m_localPath);
    m_dirCtrl->SetPath(m_localPath);
    FillLocalListing();
    GetSizer()->Fit(this);
    Layout();
    m_gauge->SetValue(0);
    UpdateConnectButton();
    // Set only now, after ResetColumns has run on both lists.
    m_columnsReady = true;
    RelistIfConnected();
    // Skip lets the standard wxWidgets handling of dialog initialisation run as well.
    event.Skip();
}

// Moves the local pane to the new account's local root. When that root is empty or does not exist,
// the pane stays in the folder it shows.
void NetBrowserDialog::AfterAccountLoaded()
{
    if (m_accountId.empty())
        return;
    const orv::AccountFTP* account = GetCurrentAccount();
    if (account && !account->GetLocalRoot().empty() && wxDirExists(account->GetLocalRoot()))
        SetLocalPath(account->GetLocalRoot());
}

void NetBrowserDialog::OnAccountsButton(wxCommandEvent& event)
{
    // m_manager is null after Init, and without a manager the button does nothing here.
    if (m_manager)
        m_manager->ShowAccountManager(nullptr);
    event.Skip();
}

// One button serves both directions, decided by m_connected. A connection is started by asking for
// a listing, and the button is given its abort label before that request goes out. Without a
// worker neither happens.
void NetBrowserDialog::OnConnectButton(wxCommandEvent& event)
{
    if (NetThreadFileBased* worker = GetWorkerThread()) {
        if (m_connected) {
            worker->Disconnect(m_ownerKey, NewRequestId());
        } else {
            SetAbortLabel();
            RefreshListing();
        }
    }
    event.Skip();
}

void NetBrowserDialog::OnGo(wxCommandEvent& event)
{
    TypedPath(false);
    event.Skip();
}

void NetBrowserDialog::OnFilterEnter(wxCommandEvent&) { FilterChanged(false); }

void NetBrowserDialog::AddTransferItems(wxMenu& menu)
{
    // The id is the one Create binds to OnDownload, so the menu item and the Download button run
    // the same code.
    menu.Append(orv::ID_REMOTE_DOWNLOAD, _("&Download"));
    menu.AppendSeparator();
}

void NetBrowserDialog::OnRemoteActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    const NET_FILE_INFO* listed = m_remoteList->EntryAt(row);
    // Links and entries of kind KindProbeFolder are opened like folders; activating a plain file
    // starts nothing here.
    if (listed && (listed->m_nKind == orv::KindFolder || listed->m_nKind == orv::KindLink ||
                   listed->m_nKind == orv::KindProbeFolder)) {
        // Copied because `listed` points into the entries behind the rows, which a new listing may
        // replace while the strings are still in use.
        const NET_FILE_INFO entry = *listed;
        ListFolderOf(entry.m_strRemoteFolder, entry.m_strName, false);
    }
    event.Skip();
}

void NetBrowserDialog::OnRenameLocal(wxCommandEvent&)
{
    // Gives the first selected row, or -1 when none is selected. Without an entry no edit starts.
    const long row = m_localList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (const NET_FILE_INFO* entry = m_localList->EntryAt(row))
        EditRowLater(m_localList, entry);
}

// The local pane.

void NetBrowserDialog::FillLocalListing()
{
    // An empty path is turned into the root, so the rest of the method has a folder to list.
    if (m_localPath.empty())
        m_localPath = "/";
    // The rows point into the entries that are replaced.
    m_localList->ClearRows();
    orv::ListLocalFolder(m_localPath, m_localEntries);
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    m_localPathCombo->ChangeValue(m_localPath);
    std::vector<orv::stListingRow> rows;
    rows.reserve(m_localEntries.size());
    // The loop must take references: each row keeps the address of its entry, and the address of a
    // loop copy would be dead after the loop.
    for (NET_FILE_INFO& entry : m_localEntries)
        rows.push_back({&entry, entry.m_nKind == orv::KindFolder ? orv::kImageFolder : orv::kImageFile});
    m_localList->SetRows(rows, false);
}

void NetBrowserDialog::OnLocalHome(wxCommandEvent& event)
{
    SetLocalPath(GetUserHomeFolder());
    event.Skip();
}

void NetBrowserDialog::OnLocalParent(wxCommandEvent& event)
{
    const wxString parent = orv::LocalParent(m_localPath);
    // An empty parent means there is nowhere to go up to, and the pane stays as it is.
    if (!parent.empty()) {
        m_localPath = parent;
        FillLocalListing();
        m_dirCtrl->SetPath(m_localPath);
    }
    event.Skip();
}

void NetBrowserDialog::OnLocalRefresh(wxCommandEvent& event)
{
    // Lists m_localPath and not the text in the box, so a path typed but not entered is replaced
    // by the current one.
    FillLocalListing();
    event.Skip();
}

void NetBrowserDialog::OnLocalPathEntered(wxCommandEvent& event)
{
    // Read before the listing is filled, because FillLocalListing overwrites the box with the
    // resolved folder.
    const wxString typed = m_localPathCombo->GetValue();
    const wxString folder = orv::ResolveTypedFolder(typed);
    if (!folder.empty()) {
        m_localPath = folder;
        FillLocalListing();
        // The text is remembered as typed, not as resolved, and only once; the comparison is
        // case-sensitive.
        if (m_localPathCombo->FindString(typed, true) == wxNOT_FOUND)
            m_localPathCombo->Append(typed);
    } else {
        // A text that gives no folder is replaced by the path still listed, so the box and the
        // list agree.
        m_localPathCombo->ChangeValue(m_localPath);
    }
    event.Skip();
}

// Takes the path from the tree and fills the list directly. SetLocalPath would set the tree's path
// again from inside the tree's own event.
void NetBrowserDialog::OnLocalTreeSelect(wxTreeEvent&)
{
    m_localPath = m_dirCtrl->GetPath();
    FillLocalListing();
}

void NetBrowserDialog::OnLocalActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    const NET_FILE_INFO* entry = m_localList->EntryAt(row);
    // Only folders react. The path is passed as a copy, since SetLocalPath refills the list and
    // the entry it came from is replaced.
    if (entry && entry->m_nKind == orv::KindFolder)
        SetLocalPath(wxString(entry->m_strLocalPath));
    event.Skip();
}

void NetBrowserDialog::OnLocalContextMenu(wxListEvent& event)
{
    wxMenu menu;
    const int selected = m_localList->GetSelectedItemCount();
    // Upload and Delete need a selection, while the two commands that create an entry are offered
    // without one.
    if (selected > 0) {
        menu.Append(ID_LOCAL_UPLOAD, _("&Upload"));
        menu.AppendSeparator();
        menu.AppendSeparator();
    }
    menu.Append(ID_LOCAL_NEW_FOLDER, _("&Make Directory"));
    menu.Append(ID_LOCAL_NEW_FILE, _("&Create New File"));
    if (selected > 0) {
        menu.AppendSeparator();
        menu.Append(ID_LOCAL_DELETE, _("D&elete"));
        // Rename needs exactly one selected row, because OnRenameLocal edits the first selected
        // row only.
        if (selected == 1)
            menu.Append(ID_LOCAL_RENAME, _("&Rename"));
    }
    // PopupMenu returns only after the menu has closed, so a menu on the stack lives long enough.
    PopupMenu(&menu);
    event.Skip();
}

// Puts a provisional row at the top of the list and opens its name for editing. Nothing is created
// on disk here; OnLocalEndLabelEdit does that once the name is accepted.
void NetBrowserDialog::StartLocalRow(bool folder)
{
    // The callback reports whether a candidate name is already shown in the list, so the proposed
    // name can avoid those in use.
    const wxString name = orv::ChooseNewName(folder, [this](const wxString& candidate) {
        return orv::FindListItemByText(m_localList, candidate) >= 0;
    });
    const wxString type = folder ? _("Folder") : _("File");
    NET_FILE_INFO entry;
    entry.m_strName = name;
    entry.m_strType = type;
    entry.m_nKind = folder ? orv::KindFolder : orv::KindFile;
    entry.m_strLocalFolder = m_localPath;
    // These flags tell OnLocalEndLabelEdit to create an entry and not to rename one.
    entry.m_bNewFolder = folder;
    entry.m_bNewFile = !folder;
    // The rows already shown point into m_localEntries, so its container has to leave existing
    // elements in place when one is added at the front. The new row likewise points to the stored
    // element and not to the local `entry`.
    m_localEntries.push_front(entry);
    m_localList->InsertTopRow(&m_localEntries.front(), folder ? orv::kImageFolder : orv::kImageFile);
    EditRowLater(m_localList, &m_localEntries.front());
}

void NetBrowserDialog::OnLocalNewFolder(wxCommandEvent&) { StartLocalRow(true); }

void NetBrowserDialog::OnLocalNewFile(wxCommandEvent&) { StartLocalRow(false); }

void NetBrowserDialog::OnLocalEndLabelEdit(wxListEvent& event)
{
    const long row = event.GetIndex();
    const NET_FILE_INFO* entry = m_localList->EntryAt(row);
    // The list is filled again after the edit has ended: refilled inside, the editor
    // writes onto a row that took the edited one's place.
    const auto relist = [this, &event] {
        // The veto keeps the typed text out of the row; the refill shows what is really on disk,
        // whether the operation worked or not.
        event.Veto();
        CallAfter([this] { FillLocalListing(); });
    };
    if (!entry) {
        relist();
        return;
    }
    const NET_FILE_INFO copy = *entry;
    const wxString text = event.GetLabel();
    if (copy.m_bNewFolder || copy.m_bNewFile) {
        // Cancelling a new entry creates nothing, and the refill removes its provisional row.
        if (event.IsEditCancelled()) {
            relist();
            return;
        }
        // The edited row itself may carry the text, as when the proposed name is accepted
        // unchanged, so only a match in another row counts as taken.
        const long taken = orv::FindListItemByText(m_localList, text);
        if (taken >= 0 && taken != row) {
            ShowStatus(wxString::Format(_("%s already exists."), text));
            relist();
            return;
        }
        // As the remote pane, a new entry waits for a worker of the current account.
        if (GetWorkerThread()) {
            if (copy.m_bNewFile)
                orv::CreateLocalFile(m_localPath, text);
            else
                orv::CreateLocalFolder(m_localPath, text);
        }
        relist();
        return;
    }
    // A cancelled edit or an unchanged name leaves the disk alone. Only a rename that was tried
    // and failed is reported.
    if (!event.IsEditCancelled() && text != copy.m_strName &&
        !orv::RenameLocalEntry(m_localPath, copy.m_strName, text))
        ShowStatus(wxString::Format(_("%s could not be renamed to %s."), copy.m_strName, text));
    relist();
}

void NetBrowserDialog::OnLocalDelete(wxCommandEvent&)
{
    std::list<NET_FILE_INFO> entries;
    // The selection is gathered first and deleted afterwards, and one refill at the end covers all
    // the deletions.
    orv::GetSelectedEntries(m_localList, entries);
    for (const NET_FILE_INFO& entry : entries)
        orv::DeleteLocalEntry(m_localPath, entry);
    FillLocalListing();
}

void NetBrowserDialog::OnDownload(wxCommandEvent& event)
{
    std::list<NET_FILE_INFO> entries;
    orv::GetSelectedEntries(m_remoteList, entries);
    // With nothing selected no worker is asked for, and the abort label is not set.
    NetThreadFileBased* worker = entries.empty() ? nullptr : GetWorkerThread();
    if (worker) {
        SetAbortLabel();
        worker->DownloadEntries(m_remotePath, m_localPath, entries, m_ownerKey, NewRequestId(), false);
    }
    // Only a button press is passed on to further handlers; the menu command ends here.
    if (event.GetEventType() == wxEVT_BUTTON)
        event.Skip();
}

void NetBrowserDialog::OnUpload(wxCommandEvent& event)
{
    std::list<NET_FILE_INFO> entries;
    orv::GetSelectedEntries(m_localList, entries);
    // The files go into the folder listed, while the path box shows it, or nowhere.
    const ShownFolder shown = entries.empty() ? ShownFolder::Listed : GetShownFolderState();
    const wxString folder = orv::ShownName(m_remotePathCombo->GetValue());
    // Each state other than Listed has its own message. An empty selection was treated as Listed
    // above, so it passes without any message.
    if (shown == ShownFolder::Failed)
        ShowStatus(wxString::Format(_("Nothing was uploaded: the folder %s could not be listed."), folder));
    else if (shown == ShownFolder::NotListed)
        ShowStatus(wxString::Format(_("Nothing was uploaded: the folder %s is not listed."), folder));
    else if (shown == ShownFolder::None)
        ShowStatus(_("Nothing was uploaded: no folder of the server is listed."));
    // Both a selection and a listed folder are needed before a worker is asked for.
    NetThreadFileBased* worker = entries.empty() || shown != ShownFolder::Listed ? nullptr : GetWorkerThread();
    if (worker) {
        SetAbortLabel();
        // The target is m_remotePath and not the text of the path box; the check above has made
        // sure that the box shows the listed folder.
        worker->UploadEntries(m_remotePath, m_localPath, entries, m_ownerKey, NewRequestId(), false, 0);
    }
    if (event.GetEventType() == wxEVT_BUTTON)
        event.Skip();
}

void NetBrowserDialog::OnDownloadEntriesDone(NetEvent& event)
{
    // Runs even when the event carries no data, so the dialog leaves its busy state in either
    // case.
    BackToIdle(event.GetNetData());
    if (const orv::NetEventData* record = event.GetNetData()) {
        AfterResult(*record);
        // The local folder is listed again whatever the result says, so files that arrived before
        // a failure show up too.
        FillLocalListing();
    }
}
