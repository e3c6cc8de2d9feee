#pragma once
// Rows and tree items of the remote windows by their text, and the entries behind them.
// GUI thread only.
#include "remote/engine/orvEntry.h"

#include <wx/treebase.h>

#include <list>

class orvEntryList;
class wxTreeCtrl;
class wxWindow;

namespace orv {

// The first row whose first column is exactly the text (rows that match only when case is
// ignored are passed over); -1 when none does or the text is empty.
long FindListItemByText(const orvEntryList* list, const wxString& text);
// The first direct child of parent labelled exactly text; the invalid item when none is.
wxTreeItemId FindTreeChildByText(const wxTreeItemId& parent, wxTreeCtrl* tree, const wxString& text);
// Copies of the entries behind the selected rows, in row order, appended to out.
void GetSelectedEntries(const orvEntryList* list, std::list<NET_FILE_INFO>& out);
// The engine's form with the list's rows as the lookup: a typed name that is listed takes
// that row's kind.
void ResolveTransferPaths(int serverType, const wxString& accountId, const wxString& folder,
                          const wxString& text, const orvEntryList* list, std::list<NET_FILE_INFO>& out);

// Puts the window's children where the layout just placed them and draws what changed
// their size inside. GTK holds back a window's pending resizes while it waits for the
// window manager to answer a configure request, and a window shown again (the queue comes
// back with the next transfer) may wait for an answer that never comes: rows put in or
// moved meanwhile stayed at their old places on screen, their texts cut, and a gauge
// filled to its end kept the fill it had, until the user resized the window.
void AllocateNow(wxWindow* window);

} // namespace orv
