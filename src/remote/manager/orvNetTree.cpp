/*
 * Shows the accounts as the top items of a tree and, beneath each, the content of one remote
 * folder at a time, as a flat list instead of nested levels. Expanding or activating an item
 * obtains a worker from the manager and queues a request under the tree's owner key; the answer
 * returns as a posted event and replaces the account's children. Finished downloads are passed on
 * to the manager as host events. Items below the root carry their own record of account, folder
 * and name, from which requests are built. Listings and account changes delete items, so handlers
 * copy that record before they act.
 */
#include "remote/manager/orvNetTree.h"

#include "options/tdxSystem.h"
#include "remote/engine/net/orvNetThread.h"
#include "remote/manager/orvNetManager.h"

#include <wx/intl.h>

// Creation by class name needs the default constructor, which runs only Init; the accounts, the
// root and the event bindings come with Create.
wxIMPLEMENT_DYNAMIC_CLASS(NetTreeControl, wxTreeCtrl);

using orv::NET_FILE_INFO;
using orv::NetEventData;

namespace {

// wxTRANSLATE only marks the text for the catalogue and leaves it in English. These constants are
// set up before a language is loaded, so each use passes them through wxGetTranslation.
const char* const kRetrieving = wxTRANSLATE("Retrieving directory listing...");
const char* const kCanceled = wxTRANSLATE("Canceled");
const char* const kErrorConnecting = wxTRANSLATE("Error connecting");
constexpr int kStatusImage = 8;

} // namespace

// The numbers are positions in the image list, so they hold only if the owner calls AddImage in
// this order: folder 0, file 2, link 3, probe folder 4, probe file 5, account 6, parent 7, status
// 8. Position 1 is not used by any kind, but it must still be filled. An unlisted kind is drawn as
// a file.
int orv::TreeImageOfKind(int kind)
{
    switch (kind) {
    case TreeKindAccount: return 6;
    case TreeKindParent: return 7;
    case TreeKindStatus: return kStatusImage;
    case KindFolder: return 0;
    case KindLink: return 3;
    case KindProbeFile: return 5;
    case KindProbeFolder: return 4;
    default: return 2;
    }
}

NetTreeControl::NetTreeControl() { Init(); }

NetTreeControl::NetTreeControl(orv::NetManager* manager, wxWindow* parent, wxWindowID id,
                               const wxPoint& pos, const wxSize& size, long style,
                               const wxValidator& validator, const wxString& name)
{
    Init();
    Create(manager, parent, id, pos, size, style, validator, name);
}

NetTreeControl::~NetTreeControl()
{
    // The base deletes its items after this class's members are gone, and each deletion
    // reaches OnDeleteItem: delete them while the members live, before the image list
    // they draw from.
    CancelLabelEdit();
    DeleteAllItems();
    // SetImageList does not hand over ownership, so the control has to let go of m_images before
    // that member is destroyed.
    SetImageList(nullptr);
}

void NetTreeControl::Init()
{
    // A fresh key for each tree: its claims on workers and its requests are made under it, which
    // keeps them apart from those of other windows.
    m_ownerKey = GenerateUUID();
}

bool NetTreeControl::Create(orv::NetManager* manager, wxWindow* parent, wxWindowID id,
                            const wxPoint& pos, const wxSize& size, long style,
                            const wxValidator& validator, const wxString& name)
{
    m_manager = manager;
    // The tree works on its own copy of the list, which OnAccountEvent replaces when the accounts
    // change. Without a manager it starts with an empty list.
    if (manager)
        m_accounts = std::make_unique<orv::AccountList>(manager->GetAccountList());
    else
        m_accounts = std::make_unique<orv::AccountList>();
    if (!wxTreeCtrl::Create(parent, id, pos, size, style, validator, name))
        return false;
    // Keeps the tree's command events, such as item and menu events, from travelling up to the
    // parent windows.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    m_images.Create(16, 16, true, 1);
    SetImageList(&m_images);
    // The root carries no entry, so GetEntry returns null for it and the handlers pass over it.
    AddRoot("Remote");
    AddAccountItems();
    BindEvents();
    return true;
}

void NetTreeControl::BindEvents()
{
    Bind(wxEVT_TREE_ITEM_EXPANDING, &NetTreeControl::OnItemExpanding, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &NetTreeControl::OnItemActivated, this);
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &NetTreeControl::OnItemRightClick, this);
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &NetTreeControl::OnBeginLabelEdit, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &NetTreeControl::OnEndLabelEdit, this);
    Bind(wxEVT_TREE_DELETE_ITEM, &NetTreeControl::OnDeleteItem, this);
    Bind(wxEVT_RIGHT_DOWN, &NetTreeControl::OnRightDown, this);
    Bind(G_NETEVT, &NetTreeControl::OnNetEvent, this);
    Bind(G_LOGEVT, &NetTreeControl::OnLogEvent, this);
    Bind(G_ACCOUNTEVT, &NetTreeControl::OnAccountEvent, this);
    // The binding covers the whole id range, so IdTreeDeleteItem must not be greater than
    // IdTreeEditLabel. OnTreeEvent tells the two apart.
    Bind(G_NETTREEEVT, &NetTreeControl::OnTreeEvent, this, orv::IdTreeDeleteItem,
         orv::IdTreeEditLabel);
    Bind(wxEVT_MENU, &NetTreeControl::OnMenu, this);
}

int NetTreeControl::AddImage(const wxBitmap& bitmap) { return m_images.Add(bitmap); }

// The pointer leads into data owned by the item and is dead once the item is deleted. Callers that
// go on to change the tree copy the entry first.
const NET_FILE_INFO* NetTreeControl::GetEntry(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return nullptr;
    auto* data = dynamic_cast<NetTreeItemData*>(GetItemData(item));
    return data ? &data->m_entry : nullptr;
}

void NetTreeControl::AddAccountItems()
{
    std::map<wxString, wxString> names;
    m_accounts->GetNames(names);
    const wxTreeItemId root = GetRootItem();
    for (const auto& account : names) {
        // An account without a name gets no item, so FindAccountItem does not find it and results
        // for it are dropped.
        if (!root.IsOk() || account.second.empty())
            continue;
        NET_FILE_INFO entry;
        entry.m_nKind = orv::TreeKindAccount;
        entry.m_strAccountId = account.first;
        const wxTreeItemId item = AppendItem(root, account.second,
                                             orv::TreeImageOfKind(orv::TreeKindAccount), -1,
                                             new NetTreeItemData(entry));
        // Gives the item an expander although it has no children yet; opening it is what asks for
        // the first listing.
        if (item.IsOk())
            SetItemHasChildren(item, true);
    }
}

// Looks only at the root's direct children, which are all account items. The result is invalid for
// an account that is no longer listed, so callers test it before use.
wxTreeItemId NetTreeControl::FindAccountItem(const wxString& accountId) const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk();
         child = GetNextChild(root, cookie)) {
        const NET_FILE_INFO* entry = GetEntry(child);
        if (entry && entry->m_strAccountId == accountId)
            return child;
    }
    return wxTreeItemId();
}

// Returns the account's worker and keeps the tree's claim on it current. With nothing recorded, a
// new worker may be made and its id is stored. With "w1" recorded, the manager is first asked for
// that one without creating. If it is gone, the claim is released and a second request may yield
// "w2"; if the manager answers with another id, the claim on "w1" is released as well. Null means
// no worker, or one that is not file based.
orv::NetThreadFileBased* NetTreeControl::GetAccountWorker(const wxString& accountId)
{
    if (!m_manager)
        return nullptr;
    const wxString recorded = m_workerIds[accountId];
    wxString workerId = recorded;
    orv::NetThread* worker = m_manager->GetThread(accountId, m_ownerKey, workerId, recorded.empty());
    if (!worker && !recorded.empty()) {
        // The recorded worker ended (a failed log-in, a stop): give up the claim and get
        // a new one rather than asking for the dead one for ever.
        m_manager->ReleaseThread(accountId, m_ownerKey, recorded);
        m_workerIds[accountId].clear();
        workerId.clear();
        worker = m_manager->GetThread(accountId, m_ownerKey, workerId, true);
    } else if (workerId != recorded && !recorded.empty()) {
        m_manager->ReleaseThread(accountId, m_ownerKey, recorded);
    }
    // Stored only on success, so after a failure the id stays empty and the next call may create a
    // worker again.
    if (worker)
        m_workerIds[accountId] = workerId;
    return dynamic_cast<orv::NetThreadFileBased*>(worker);
}

// Discards the typed text. It runs before items are deleted, so that no open edit box is left on
// an item that is going away.
void NetTreeControl::CancelLabelEdit()
{
    if (m_editedItem.IsOk() && GetEditControl())
        EndEditLabel(m_editedItem, true);
    m_editedItem.Unset();
}

// Replaces all the children of the account with a single line of text. Items and entry pointers
// below the account are invalid afterwards.
void NetTreeControl::ShowStatusItem(const wxTreeItemId& account, const wxString& label)
{
    CancelLabelEdit();
    DeleteChildren(account);
    NET_FILE_INFO entry;
    entry.m_nKind = orv::TreeKindStatus;
    if (const NET_FILE_INFO* owner = GetEntry(account))
        entry.m_strAccountId = owner->m_strAccountId;
    // The label is compared in its translated form, so callers must pass the translated text. Only
    // the retrieving line gets the status picture; the canceled and error lines get none.
    const int image = label == wxGetTranslation(kRetrieving) ? kStatusImage : -1;
    AppendItem(account, label, image, -1, new NetTreeItemData(entry));
}

// Folder and name together say what to list: a row "logs" in "/srv" sends both, the parent row
// sends "/srv" with "..", and an account sends its remembered folder with an empty name. Without a
// worker nothing is queued.
void NetTreeControl::QueueListing(const NET_FILE_INFO& entry)
{
    if (orv::NetThreadFileBased* worker = GetAccountWorker(entry.m_strAccountId))
        worker->ListFolder(entry.m_strRemoteFolder, entry.m_strName, wxString(), m_ownerKey,
                           GenerateUUID(), false, false, 0, -1);
}

void NetTreeControl::RelistItem(const wxTreeItemId& item)
{
    const NET_FILE_INFO* found = GetEntry(item);
    if (!found)
        return;
    // Copied because the status line below deletes the account's children, and the item may be one
    // of them.
    const NET_FILE_INFO entry = *found;
    orv::NetThreadFileBased* worker = GetAccountWorker(entry.m_strAccountId);
    if (!worker)
        return;
    const wxTreeItemId account = FindAccountItem(entry.m_strAccountId);
    if (account.IsOk()) {
        if (!IsExpanded(account))
            Expand(account);
        ShowStatusItem(account, wxGetTranslation(kRetrieving));
    }
    worker->ListFolder(entry.m_strRemoteFolder, entry.m_strName, wxString(), m_ownerKey,
                       GenerateUUID(), false, false, 0, -1);
}

void NetTreeControl::OnItemExpanding(wxTreeEvent& event)
{
    const NET_FILE_INFO* found = GetEntry(event.GetItem());
    // Left to the control: an expansion made by ShowListing itself, an item without an entry, and
    // kinds that hold no folder.
    if (m_bExpandingForResult || !found ||
        (found->m_nKind != orv::TreeKindAccount && !orv::IsFolderKind(found->m_nKind))) {
        event.Skip();
        return;
    }
    const NET_FILE_INFO entry = *found;
    if (!GetAccountWorker(entry.m_strAccountId)) {
        event.Skip();
        return;
    }
    if (entry.m_nKind != orv::TreeKindAccount) {
        // A folder entry is itself a child of the account item: it must outlive the
        // expansion that runs now, so the expansion is refused and the children are
        // replaced once the control is done with it.
        event.Veto();
        const wxString accountId = entry.m_strAccountId;
        // The account is looked up again by id when the call runs, since an item handle could be
        // stale by then. The call is queued before the request, so the status line appears before
        // the answer, which is posted to this same handler.
        CallAfter([this, accountId] {
            const wxTreeItemId item = FindAccountItem(accountId);
            if (item.IsOk())
                ShowStatusItem(item, wxGetTranslation(kRetrieving));
        });
        QueueListing(entry);
        return;
    }
    const wxTreeItemId account = FindAccountItem(entry.m_strAccountId);
    // The expanding item is the account itself, not one of the children deleted here, so they can
    // be replaced at once.
    if (account.IsOk())
        ShowStatusItem(account, wxGetTranslation(kRetrieving));
    QueueListing(entry);
    event.Skip();
}

void NetTreeControl::OnItemActivated(wxTreeEvent& event)
{
    const NET_FILE_INFO* found = GetEntry(event.GetItem());
    if (!found || !FindAccountItem(found->m_strAccountId).IsOk()) {
        event.Skip();
        return;
    }
    const NET_FILE_INFO entry = *found;
    event.Skip();
    switch (entry.m_nKind) {
    case orv::TreeKindAccount:
    case orv::TreeKindParent:
    case orv::KindFolder:
    case orv::KindProbeFolder:
        // No status line here: the old rows stay until the answer replaces them.
        QueueListing(entry);
        break;
    case orv::KindLink:
        // A link's target is probed and, when it is a file, downloaded under the
        // temporary root: its name must stay one component there.
        if (!orv::IsSafeEntryName(entry.m_strName))
            break;
        if (orv::NetThreadFileBased* worker = GetAccountWorker(entry.m_strAccountId))
            worker->OpenPath(entry.m_strRemoteFolder, entry.m_strName, wxString(), false,
                             m_ownerKey, GenerateUUID());
        break;
    case orv::KindProbeFile:
    case orv::KindFile:
        // The empty target sends the file under the temporary root, so the name is held to the
        // same rule as a link's: "a/b" or ".." is not requested.
        if (!orv::IsSafeEntryName(entry.m_strName))
            break;
        if (orv::NetThreadFileBased* worker = GetAccountWorker(entry.m_strAccountId))
            worker->Download(entry.m_strRemoteFolder, entry.m_strName, wxString(), m_ownerKey,
                             GenerateUUID(), false);
        break;
    default: break;
    }
}

// Serves plain listings and opened links that turned out to be folders. An answer for an account
// removed in the meantime is dropped.
void NetTreeControl::ShowListing(const NetEventData& record)
{
    const wxTreeItemId account = FindAccountItem(record.m_strAccountId);
    if (!account.IsOk())
        return;
    if (!record.m_bSuccess) {
        ShowStatusItem(account, wxGetTranslation(record.m_bCancelled ? kCanceled : kErrorConnecting));
        return;
    }
    CancelLabelEdit();
    DeleteChildren(account);
    // Remembered on the account item, so that expanding or refreshing it later asks for this
    // folder again.
    if (auto* data = dynamic_cast<NetTreeItemData*>(GetItemData(account)))
        data->m_entry.m_strRemoteFolder = record.m_strCurrentFolder;

    NET_FILE_INFO parent;
    parent.m_strName = "..";
    parent.m_strRemoteFolder = record.m_strCurrentFolder;
    parent.m_nKind = orv::TreeKindParent;
    parent.m_strAccountId = record.m_strAccountId;
    AppendItem(account, record.m_strCurrentFolder + " -> ..",
               orv::TreeImageOfKind(orv::TreeKindParent), -1, new NetTreeItemData(parent));

    std::list<NET_FILE_INFO> entries = record.m_entries;
    entries.sort(orv::EntrySortOrder{0});
    Freeze();
    for (NET_FILE_INFO& entry : entries) {
        // Later requests are built from the entry alone, so each one needs its folder and account.
        // The label may differ from the name; requests use the name.
        entry.m_strRemoteFolder = record.m_strCurrentFolder;
        entry.m_strAccountId = record.m_strAccountId;
        const int kind = entry.m_nKind;
        const wxTreeItemId item = AppendItem(account, orv::ShownName(entry.m_strName), orv::TreeImageOfKind(kind),
                                             -1, new NetTreeItemData(entry));
        if (item.IsOk() && orv::IsFolderKind(kind))
            SetItemHasChildren(item, true);
    }
    Thaw();
    if (!IsExpanded(account)) {
        // Expand raises the expanding event, and without the flag OnItemExpanding would replace
        // the rows just added with a status line and ask for yet another listing.
        m_bExpandingForResult = true;
        Expand(account);
        m_bExpandingForResult = false;
    }
}

// The event needs a record of its own, so a copy is sent, marked with the tree's key. A downloaded
// file and an opened link that proved to be a file both reach the manager this way.
void NetTreeControl::PostToManager(const NetEventData& record)
{
    if (!m_manager)
        return;
    auto* copy = new NetEventData(record);
    copy->m_strOwnerKey = m_ownerKey;
    copy->m_bSuccess = true;
    orv::PostNetEvent(m_manager, G_NETEVT, orv::IdHostDownloaded, copy);
}

void NetTreeControl::OnNetEvent(orv::NetEvent& event)
{
    const NetEventData* record = event.GetNetData();
    if (!record)
        return;
    switch (event.GetId()) {
    case orv::IdConnected:
        if (!record->m_bSuccess) {
            const wxTreeItemId account = FindAccountItem(record->m_strAccountId);
            if (account.IsOk())
                ShowStatusItem(account,
                               wxGetTranslation(record->m_bCancelled ? kCanceled : kErrorConnecting));
        }
        break;
    case orv::IdDownloaded:
        if (record->m_bSuccess)
            PostToManager(*record);
        break;
    case orv::IdUploaded:
    case orv::IdFileDeleted:
    case orv::IdFileCreated:
    case orv::IdFolderMade:
    case orv::IdFolderRemoved:
    case orv::IdRenamed:
    case orv::IdTreeDeleted: {
        // After a change on the server the folder shown for that account is listed again. Success
        // is not tested, so a failed operation refreshes the rows too.
        const wxTreeItemId account = FindAccountItem(record->m_strAccountId);
        if (account.IsOk())
            RelistItem(account);
        break;
    }
    case orv::IdListed: ShowListing(*record); break;
    case orv::IdPathOpened:
        // The probe's answer decides: a folder is shown in the tree, a file goes to the host. A
        // failed probe leaves the tree as it is.
        if (record->m_bSuccess && record->m_nProbeAnswer == orv::KindProbeFolder)
            ShowListing(*record);
        else if (record->m_bSuccess && record->m_nProbeAnswer == orv::KindProbeFile)
            PostToManager(*record);
        break;
    default: break;
    }
}

void NetTreeControl::OnLogEvent(orv::NetEvent&) {}

void NetTreeControl::OnAccountEvent(orv::NetEvent& event)
{
    const auto* record = dynamic_cast<const orv::AccountEventData*>(event.GetClientObject());
    if (!record || event.GetId() != orv::IdAccountList)
        return;
    *m_accounts = record->GetAccounts();
    CancelLabelEdit();
    // The root goes as well and is added anew. Open listings are lost, while the recorded worker
    // ids stay and serve the next request.
    DeleteAllItems();
    AddRoot("Remote");
    AddAccountItems();
}

void NetTreeControl::PostEditLabel(const wxTreeItemId& item)
{
    // The work runs later, from the event loop, and the item may be gone by then. Its id stays in
    // the set only while the item lives, which lets OnTreeEvent recognise a stale request.
    m_pendingItems.insert(item.GetID());
    orv::PostNetEvent(GetEventHandler(), G_NETTREEEVT, orv::IdTreeEditLabel,
                      new NetTreeEventData(item));
}

void NetTreeControl::PostDeleteItem(const wxTreeItemId& item)
{
    m_pendingItems.insert(item.GetID());
    orv::PostNetEvent(GetEventHandler(), G_NETTREEEVT, orv::IdTreeDeleteItem,
                      new NetTreeEventData(item));
}

void NetTreeControl::OnDeleteItem(wxTreeEvent& event)
{
    // An id is the item's raw handle, which a later item may be given again, so it has to leave
    // the set together with the item.
    m_pendingItems.erase(event.GetItem().GetID());
    event.Skip();
}

void NetTreeControl::OnTreeEvent(orv::NetEvent& event)
{
    const auto* data = dynamic_cast<const NetTreeEventData*>(event.GetClientObject());
    // An item deleted since (a new listing, an account rebuild) is not touched.
    if (!data || !data->m_item.IsOk() || !m_pendingItems.count(data->m_item.GetID()))
        return;
    if (event.GetId() == orv::IdTreeDeleteItem) {
        // Deleting the edited item needs its edit box closed first. Delete then takes the id out
        // of the set through OnDeleteItem, whereas the edit branch, whose item lives on, erases it
        // itself.
        if (data->m_item == m_editedItem)
            CancelLabelEdit();
        Delete(data->m_item);
    } else {
        m_pendingItems.erase(data->m_item.GetID());
        // The edit box takes the item's place, which an item under a collapsed folder has not.
        EnsureVisible(data->m_item);
        EditLabel(data->m_item);
    }
}
