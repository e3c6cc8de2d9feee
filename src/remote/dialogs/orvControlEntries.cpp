#include "remote/dialogs/orvControlEntries.h"

#include "remote/engine/orvRemotePath.h"

#include <wx/listctrl.h>
#include <wx/treectrl.h>

namespace orv {

namespace {

const NET_FILE_INFO* EntryOfRow(wxListCtrl* list, long row)
{
    return reinterpret_cast<const NET_FILE_INFO*>(list->GetItemData(row));
}

} // namespace

long FindListItemByText(wxListCtrl* list, const wxString& text)
{
    if (!list || text.empty())
        return -1;
    // The control's search ignores case; the exact text decides among its finds.
    for (long row = list->FindItem(-1, text); row != wxNOT_FOUND; row = list->FindItem(row + 1, text)) {
        if (list->GetItemText(row) == text)
            return row;
    }
    return -1;
}

wxTreeItemId FindTreeChildByText(const wxTreeItemId& parent, wxTreeCtrl* tree, const wxString& text)
{
    if (!tree || !parent.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        if (tree->GetItemText(child) == text)
            return child;
    }
    return wxTreeItemId();
}

void GetSelectedEntries(wxListCtrl* list, std::list<NET_FILE_INFO>& out)
{
    if (!list)
        return;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (const NET_FILE_INFO* entry = EntryOfRow(list, row))
            out.push_back(*entry);
    }
}

void ResolveTransferPaths(int serverType, const wxString& accountId, const wxString& folder,
                          const wxString& text, wxListCtrl* list, std::list<NET_FILE_INFO>& out)
{
    const RowLookup lookup = [list](const wxString& name) -> const NET_FILE_INFO* {
        const long row = FindListItemByText(list, name);
        return row < 0 ? nullptr : EntryOfRow(list, row);
    };
    ResolveTransferPaths(serverType, accountId, folder, text, lookup, out);
}

} // namespace orv
