#pragma once
// The remote folder tree: one item per account and, below it, the listing of that
// account's current folder (a parent item "<folder> -> .." first, then folders, links
// and files). Nothing is nested deeper: opening a folder replaces the account's children
// with the new listing. The tree reaches servers only through the workers that the
// manager hands it, queuing commands under its own owner key; results come back as
// events the manager routes here.
//
// Items of kinds 0 (account), 1 (parent item) and 2 (status item) cannot be renamed.
// Deferred actions (a new item's label edit, its removal) are posted to the tree and
// skip an item deleted meanwhile. GUI thread only.
#include "remote/engine/orvAccountList.h"
#include "remote/engine/orvEntry.h"

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

class wxMenu;

namespace orv {
class NetManager;
class NetEvent;
class NetEventData;
class NetThreadFileBased;

// Item kinds beyond the entry kinds of a listing.
enum NetTreeKind : int32_t { TreeKindAccount = 0, TreeKindParent = 1, TreeKindStatus = 2 };

// Ids of the tree's menus and deferred actions.
enum : int {
    IdTreeMakeDirectory = 10002,
    IdTreeCreateFile = 10003,
    IdTreeDelete = 10004,
    IdTreeRename = 10005,
    IdTreeRefresh = 10009,
    IdTreeDisconnect = 10010,
    IdTreeHostFirst = 20000,
    IdTreeHostLast = 20100,
    IdTreeDeleteItem = 20000,
    IdTreeEditLabel = 20001,
};

// The image of an item of the kind in the tree's ten-image list.
int TreeImageOfKind(int kind);
} // namespace orv

// One entry per item, held by value.
class NetTreeItemData : public wxTreeItemData {
public:
    explicit NetTreeItemData(const orv::NET_FILE_INFO& entry) : m_entry(entry) {}
    orv::NET_FILE_INFO m_entry;
};

// The item of a deferred action.
class NetTreeEventData : public wxClientData {
public:
    explicit NetTreeEventData(const wxTreeItemId& item) : m_item(item) {}
    wxTreeItemId m_item;
};

// Called with a copy of the clicked item's entry while its menu is built, so that the
// host's items (ids 20000 to 20100) stand above the tree's.
using NetTreeMenuCallback = std::function<void(orv::NET_FILE_INFO*, wxMenu*)>;

class NetTreeControl : public wxTreeCtrl {
public:
    static constexpr long kStyle = wxTR_HAS_BUTTONS | wxTR_MULTIPLE | wxTR_EDIT_LABELS |
                                   wxTR_HIDE_ROOT;

    NetTreeControl();
    NetTreeControl(orv::NetManager* manager, wxWindow* parent, wxWindowID id = 14000,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = kStyle, const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = "treeCtrl");
    ~NetTreeControl() override;
    bool Create(orv::NetManager* manager, wxWindow* parent, wxWindowID id = 14000,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = kStyle, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "treeCtrl");

    int AddImage(const wxBitmap& bitmap);
    void SetMenuCallback(NetTreeMenuCallback callback) { m_menuCallback = std::move(callback); }
    // The manager goes before the tree: nothing is asked of it afterwards.
    void ForgetManager() { m_manager = nullptr; }
    const wxString& GetOwnerKey() const { return m_ownerKey; }
    // The id of the worker last handed out for the account (tests and tools).
    wxString GetWorkerId(const wxString& accountId) const
    {
        auto found = m_workerIds.find(accountId);
        return found == m_workerIds.end() ? wxString() : found->second;
    }

    void AddAccountItems();
    wxTreeItemId FindAccountItem(const wxString& accountId) const;
    orv::NetThreadFileBased* GetAccountWorker(const wxString& accountId);
    void RelistItem(const wxTreeItemId& item);
    void PostEditLabel(const wxTreeItemId& item);
    void PostDeleteItem(const wxTreeItemId& item);
    // The item's entry, or null for the root and foreign items.
    const orv::NET_FILE_INFO* GetEntry(const wxTreeItemId& item) const;

    // The menu of an item of this entry with `selected` items selected (host items
    // first), and the menu of a click outside every item. The caller owns them.
    wxMenu* BuildItemMenu(const orv::NET_FILE_INFO& entry, size_t selected);
    static wxMenu* BuildBackgroundMenu();

private:
    void Init();
    void BindEvents();
    // Ends a running label edit, dropping its text, before items go: the editor would
    // otherwise report on a deleted item when it loses the focus.
    void CancelLabelEdit();
    void ShowStatusItem(const wxTreeItemId& account, const wxString& label);
    void QueueListing(const orv::NET_FILE_INFO& entry);
    void ShowListing(const orv::NetEventData& record);
    void PostToManager(const orv::NetEventData& record);
    wxTreeItemId FirstSelected() const;
    void NewItem(bool bFolder);

    void OnItemExpanding(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);
    void OnItemRightClick(wxTreeEvent& event);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnDeleteItem(wxTreeEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnNetEvent(orv::NetEvent& event);
    void OnLogEvent(orv::NetEvent& event);
    void OnAccountEvent(orv::NetEvent& event);
    void OnTreeEvent(orv::NetEvent& event);
    void OnMenu(wxCommandEvent& event);

    std::unique_ptr<orv::AccountList> m_accounts;
    orv::NetManager* m_manager = nullptr; // not owned
    wxString m_ownerKey;
    wxImageList m_images;
    std::map<wxString, wxString> m_workerIds;
    NetTreeMenuCallback m_menuCallback;
    // Items named by a posted deferred action and not deleted since.
    std::set<void*> m_pendingItems;
    wxTreeItemId m_editedItem;
    // A listing result expands its collapsed account without listing the old folder.
    bool m_bExpandingForResult = false;

    wxDECLARE_DYNAMIC_CLASS(NetTreeControl);
};
