// The tree's context menus and the commands they start: new folder, new file, rename by
// in-place editing, delete, refresh, disconnect, the account manager and the host's own
// items. No command asks or reports: the next listing shows the outcome.
#include "remote/manager/orvNetTree.h"

#include "options/tdxSystem.h"
#include "remote/engine/net/orvNetThread.h"
#include "remote/dialogs/orvControlEntries.h"
#include "remote/manager/orvNetManager.h"

#include <wx/intl.h>
#include <wx/menu.h>

using orv::NET_FILE_INFO;

namespace {

// This range test relies on the listing kinds being numbered in one run from KindFolder to
// KindFile. It gates deletion twice: BuildItemMenu offers the command by it, and OnMenu filters
// the selection with it again.
bool IsEntryKind(int kind) { return kind >= orv::KindFolder && kind <= orv::KindFile; }

// A label an item of this kind may not change: the name it stands for is "" or "..".
bool IsFixedKind(int kind)
{
    return kind == orv::TreeKindAccount || kind == orv::TreeKindParent ||
           kind == orv::TreeKindStatus;
}

} // namespace

wxMenu* NetTreeControl::BuildItemMenu(const NET_FILE_INFO& entry, size_t selected)
{
    auto* menu = new wxMenu;
    if (m_menuCallback) {
        // The host's callback works on a copy, so whatever it writes to the entry cannot reach the
        // item in the tree or the choice of commands below.
        NET_FILE_INFO copy = entry;
        m_menuCallback(&copy, menu);
    }
    // wxTRANSLATE only marks the literal for the message catalogue; the lookup happens here, while
    // the menu is built, so the labels follow the current language.
    auto add = [menu](int id, const char* label) { menu->Append(id, wxGetTranslation(label)); };
    auto addNew = [&add] {
        add(orv::IdTreeMakeDirectory, wxTRANSLATE("&Make Directory"));
        add(orv::IdTreeCreateFile, wxTRANSLATE("&Create New File"));
    };
    switch (entry.m_nKind) {
    case orv::TreeKindAccount:
        add(orv::IdTreeRefresh, wxTRANSLATE("&Refresh"));
        menu->AppendSeparator();
        add(orv::IdAccountManagerMenu, wxTRANSLATE("Modify &Account"));
        add(orv::IdTreeDisconnect, wxTRANSLATE("&Disconnect"));
        menu->AppendSeparator();
        addNew();
        break;
    case orv::TreeKindStatus:
        add(orv::IdTreeRefresh, wxTRANSLATE("&Refresh"));
        menu->AppendSeparator();
        add(orv::IdTreeDisconnect, wxTRANSLATE("&Disconnect"));
        break;
    // The parent item lands here and gets just the two creation commands. With three files
    // selected the menu holds Delete, a separator and the creation commands, but no Rename, since
    // OnMenu edits a label only when exactly one item is selected.
    default:
        if (IsEntryKind(entry.m_nKind)) {
            add(orv::IdTreeDelete, wxTRANSLATE("D&elete"));
            if (selected == 1)
                add(orv::IdTreeRename, wxTRANSLATE("&Rename"));
            menu->AppendSeparator();
        }
        addNew();
        break;
    }
    return menu;
}

wxMenu* NetTreeControl::BuildBackgroundMenu()
{
    auto* menu = new wxMenu;
    menu->Append(orv::IdAccountManagerMenu, wxGetTranslation("&Account Manager"));
    return menu;
}

// A press outside the items is answered here and not skipped, so the control does no processing of
// its own for it. A press on an item is skipped to the control, whose item event then leads to
// OnItemRightClick.
void NetTreeControl::OnRightDown(wxMouseEvent& event)
{
    int flags = 0;
    HitTest(event.GetPosition(), flags);
    constexpr int kOutside = wxTREE_HITTEST_ABOVE | wxTREE_HITTEST_BELOW | wxTREE_HITTEST_NOWHERE |
                             wxTREE_HITTEST_TOLEFT | wxTREE_HITTEST_TORIGHT;
    if (flags & kOutside) {
        std::unique_ptr<wxMenu> menu(BuildBackgroundMenu());
        PopupMenu(menu.get());
        return;
    }
    event.Skip();
}

void NetTreeControl::OnItemRightClick(wxTreeEvent& event)
{
    wxArrayTreeItemIds selections;
    const size_t count = GetSelections(selections);
    const NET_FILE_INFO* entry = GetEntry(event.GetItem());
    if (!entry) {
        event.Skip();
        return;
    }
    // The entry belongs to the item's data and is read only before the popup. A command chosen
    // from the menu may delete that item, so do not use the entry after PopupMenu.
    std::unique_ptr<wxMenu> menu(BuildItemMenu(*entry, count));
    PopupMenu(menu.get());
    event.Skip();
}

wxTreeItemId NetTreeControl::FirstSelected() const
{
    wxArrayTreeItemIds selections;
    return GetSelections(selections) ? selections[0] : wxTreeItemId();
}

// Puts a provisional item under the account and opens its label for editing; no server command is
// queued here. The m_bNewFolder or m_bNewFile mark makes OnEndLabelEdit create the object instead
// of renaming it. Whichever item of the account is selected, the new one belongs to the account's
// current folder, taken from the account item's entry.
void NetTreeControl::NewItem(bool bFolder)
{
    const NET_FILE_INFO* selected = GetEntry(FirstSelected());
    if (!selected)
        return;
    const wxTreeItemId account = FindAccountItem(selected->m_strAccountId);
    const NET_FILE_INFO* owner = GetEntry(account);
    if (!owner)
        return;
    wxString name = wxGetTranslation(bFolder ? "New Folder" : "newfile");
    const wxString format = wxGetTranslation(bFolder ? "New Folder %d" : "newfile%d");
    // The plain name is tried first, then numbered ones from 1. If "New Folder" and "New Folder 1"
    // are already among the account's children, the loop stops at "New Folder 2".
    for (int n = 1; orv::FindTreeChildByText(account, this, name).IsOk(); ++n)
        name = wxString::Format(format, n);

    NET_FILE_INFO entry;
    entry.m_strName = name;
    entry.m_strRemoteFolder = owner->m_strRemoteFolder;
    entry.m_nKind = bFolder ? orv::KindFolder : orv::KindFile;
    entry.m_strAccountId = owner->m_strAccountId;
    entry.m_bNewFolder = bFolder;
    entry.m_bNewFile = !bFolder;
    const wxTreeItemId item =
        AppendItem(account, name, bFolder ? 0 : 2, -1, new NetTreeItemData(entry));
    if (!item.IsOk())
        return;
    if (!bFolder)
        Refresh();
    PostEditLabel(item);
}

void NetTreeControl::OnBeginLabelEdit(wxTreeEvent& event)
{
    const NET_FILE_INFO* entry = GetEntry(event.GetItem());
    if (!entry || IsFixedKind(entry->m_nKind)) {
        event.Veto();
        return;
    }
    // Kept until OnEndLabelEdit reports the end of the edit for this same item.
    m_editedItem = event.GetItem();
    event.Skip();
}

void NetTreeControl::OnEndLabelEdit(wxTreeEvent& event)
{
    // A new edit may have begun before the last one reported its end.
    if (event.GetItem() == m_editedItem)
        m_editedItem.Unset();
    const NET_FILE_INFO* found = GetEntry(event.GetItem());
    if (!found) {
        event.Skip();
        return;
    }
    // A copy, so that nothing below depends on the item's data staying in place.
    const NET_FILE_INFO entry = *found;
    const wxString label = event.GetLabel();
    // A provisional item is given up when the edit is cancelled, when the proposed name is left as
    // it was, or when a child of the account already bears the label. Otherwise its creation is
    // queued under the typed label, with a fresh id for the command.
    if (entry.m_bNewFolder || entry.m_bNewFile) {
        const wxTreeItemId account = FindAccountItem(entry.m_strAccountId);
        if (event.IsEditCancelled() || label == orv::ShownName(entry.m_strName) ||
            orv::FindTreeChildByText(account, this, label).IsOk()) {
            event.Veto();
            PostDeleteItem(event.GetItem());
            return;
        }
        if (orv::NetThreadFileBased* worker = GetAccountWorker(entry.m_strAccountId)) {
            if (entry.m_bNewFile)
                worker->CreateFile(label, m_ownerKey, GenerateUUID());
            if (entry.m_bNewFolder)
                worker->MakeDirectory(label, m_ownerKey, GenerateUUID());
        }
        event.Skip();
        return;
    }
    if (event.IsEditCancelled() || label == entry.m_strName) {
        event.Skip();
        return;
    }
    if (orv::NetThreadFileBased* worker = GetAccountWorker(entry.m_strAccountId))
        worker->Rename(entry.m_strName, label, m_ownerKey, GenerateUUID());
    event.Skip();
}

// Handles the commands of both menus. The event is not skipped on any path, so it goes no further
// except where it is passed on explicitly.
void NetTreeControl::OnMenu(wxCommandEvent& event)
{
    // Once the manager has shut down its workers, a command begins nothing: no new item, no edit.
    if (m_manager && m_manager->IsShutDown())
        return;
    const int id = event.GetId();
    // The numbers 20000 and 20001 are also those of the deferred actions, but a menu command
    // bearing them counts as the host's here and goes to the parent window.
    if (id >= orv::IdTreeHostFirst && id <= orv::IdTreeHostLast) {
        if (wxWindow* parent = GetParent())
            parent->GetEventHandler()->ProcessEvent(event);
        return;
    }
    switch (id) {
    case orv::IdAccountManagerMenu: {
        const wxTreeItemId current = GetFocusedItem();
        if (current.IsOk())
            event.SetString(GetItemText(current));
        // AddPendingEvent queues a clone of the event, so the focused item's text has to be set
        // before this call to travel with it.
        if (m_manager)
            m_manager->AddPendingEvent(event);
        break;
    }
    case orv::IdTreeMakeDirectory: NewItem(true); break;
    case orv::IdTreeCreateFile: NewItem(false); break;
    case orv::IdTreeRename: {
        wxArrayTreeItemIds selections;
        // This raises OnBeginLabelEdit, which vetoes the edit for account, parent and status
        // items.
        if (GetSelections(selections) == 1)
            EditLabel(selections[0]);
        break;
    }
    case orv::IdTreeDelete: {
        wxArrayTreeItemIds selections;
        GetSelections(selections);
        std::list<NET_FILE_INFO> entries;
        // The first deletable entry settles the account, and entries of other accounts are left
        // out. With x of account A, y of account B and z of account A selected in that order, only
        // x and z are sent, as one command to A's worker.
        for (const wxTreeItemId item : selections) {
            const NET_FILE_INFO* entry = GetEntry(item);
            if (entry && IsEntryKind(entry->m_nKind) &&
                (entries.empty() || entry->m_strAccountId == entries.front().m_strAccountId))
                entries.push_back(*entry);
        }
        if (entries.empty())
            break;
        if (orv::NetThreadFileBased* worker = GetAccountWorker(entries.front().m_strAccountId))
            worker->DeleteFolderTree(entries.front().m_strRemoteFolder, entries, m_ownerKey,
                                     GenerateUUID(), false, 0);
        break;
    }
    case orv::IdTreeRefresh: RelistItem(FirstSelected()); break;
    case orv::IdTreeDisconnect: {
        const NET_FILE_INFO* entry = GetEntry(FirstSelected());
        if (!entry)
            break;
        // Copied because the entry may belong to one of the children deleted below, which would
        // leave a reference to its account id dangling.
        const wxString accountId = entry->m_strAccountId;
        orv::NetThreadFileBased* worker = GetAccountWorker(accountId);
        if (!worker)
            break;
        // The waiting commands are dropped before Disconnect is queued; in the reverse order the
        // clearing could take the Disconnect with it.
        worker->ClearQueue();
        worker->Disconnect(m_ownerKey, GenerateUUID());
        const wxTreeItemId account = FindAccountItem(accountId);
        if (account.IsOk()) {
            CancelLabelEdit();
            DeleteChildren(account);
            Collapse(account);
        }
        break;
    }
    default:
        // 10001, 10006, 10007 and anything else: consumed.
        break;
    }
}
