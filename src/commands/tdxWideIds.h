#pragma once
// Menu items for command ids. Some command ids lie above 32766 (the sync, remote and
// toolbar-size commands): valid on this platform, but wxWidgets checks a new item's id
// against the 16-bit range another platform has. The item is made with a stand-in id that
// check accepts and then given its command id, so menus, events, ticks and look-ups all
// see the command's own id. GUI thread only.
#include <wx/menu.h>

wxMenuItem* NewCommandMenuItem(wxMenu* pMenu, int nId, const wxString& strText, const wxString& strHelp,
                               wxItemKind kind, wxMenu* pSubMenu = nullptr);
// Appends such an item to a menu; answers the item.
wxMenuItem* AppendCommandItem(wxMenu* pMenu, int nId, const wxString& strText, wxItemKind kind);
