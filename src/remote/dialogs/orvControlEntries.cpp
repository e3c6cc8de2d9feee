/*
 * Stateless helpers that map text or a selection in a list or tree to the rows, items and entries
 * behind it, plus a GTK step that applies a layout at once.
 */
#include "remote/dialogs/orvControlEntries.h"

#include "remote/dialogs/orvEntryList.h"
#include "remote/engine/orvRemotePath.h"

#include <wx/treectrl.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace orv {

long FindListItemByText(const orvEntryList* list, const wxString& text)
{
    return list ? list->FindRowByText(text) : -1;
}

wxTreeItemId FindTreeChildByText(const wxTreeItemId& parent, wxTreeCtrl* tree, const wxString& text)
{
    if (!tree || !parent.IsOk())
        return wxTreeItemId();
    // The cookie holds the walk's position, so both calls must share this one.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        if (tree->GetItemText(child) == text)
            return child;
    }
    return wxTreeItemId();
}

void GetSelectedEntries(const orvEntryList* list, std::list<NET_FILE_INFO>& out)
{
    if (!list)
        return;
    // A selected row without an entry is skipped, so out may grow by less than the selection.
    for (long row : list->SelectedRows())
        if (const NET_FILE_INFO* entry = list->EntryAt(row))
            out.push_back(*entry);
}

void ResolveTransferPaths(int serverType, const wxString& accountId, const wxString& folder,
                          const wxString& text, const orvEntryList* list,
                          std::list<NET_FILE_INFO>& out)
{
    // For an unlisted name FindRowByText gives -1, which goes straight into EntryAt; the lookup
    // relies on null coming back for it.
    const RowLookup lookup = [list](const wxString& name) -> const NET_FILE_INFO* {
        return list ? list->EntryAt(list->FindRowByText(name)) : nullptr;
    };
    ResolveTransferPaths(serverType, accountId, folder, text, lookup, out);
}

void AllocateNow(wxWindow* window)
{
#ifdef __WXGTK__
    // A hidden or unrealized widget is left alone.
    GtkWidget* widget = window->GetHandle();
    if (!widget || !gtk_widget_get_visible(widget) || !gtk_widget_get_realized(widget))
        return;
    GtkAllocation allocation;
    // The widget is handed back the allocation it already has, so its own size stays while its
    // children are placed anew.
    gtk_widget_get_allocation(widget, &allocation);
    // Sizes are asked before any allocation, as GTK wants.
    gtk_widget_get_preferred_size(widget, nullptr, nullptr);
    gtk_widget_size_allocate(widget, &allocation);
#else
    (void)window;
#endif
}

} // namespace orv
