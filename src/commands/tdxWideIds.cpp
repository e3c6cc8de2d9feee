#include "commands/tdxWideIds.h"

namespace {

// The first id the toolkit's check refuses, and a stand-in it accepts that names no stock
// item: the item keeps it only until the command id is set.
constexpr int kFirstWideId = 32767;
constexpr int kStandInId = 1;

} // namespace

wxMenuItem* NewCommandMenuItem(wxMenu* pMenu, int nId, const wxString& strText, const wxString& strHelp,
                               wxItemKind kind, wxMenu* pSubMenu)
{
    if (nId < kFirstWideId)
        return wxMenuItem::New(pMenu, nId, strText, strHelp, kind, pSubMenu);
    wxMenuItem* pItem = wxMenuItem::New(pMenu, kStandInId, strText, strHelp, kind, pSubMenu);
    pItem->SetId(nId);
    return pItem;
}

wxMenuItem* AppendCommandItem(wxMenu* pMenu, int nId, const wxString& strText, wxItemKind kind)
{
    return pMenu->Append(NewCommandMenuItem(pMenu, nId, strText, wxString(), kind));
}
