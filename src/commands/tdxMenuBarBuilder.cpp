#include "commands/tdxMenuBarBuilder.h"

#include "app/tdxUiHooks.h"
#include "commands/tdxCommandKeys.h"
#include "commands/tdxCommandMaps.h"
#include "commands/tdxLayoutFiles.h"
#include "commands/tdxWideIds.h"
#include "commands/tdxXml.h"

#include <wx/accel.h>
#include <wx/menu.h>

#include <memory>

namespace {

wxItemKind KindOf(const wxString& strKind)
{
    if (strKind == "Check")
        return wxITEM_CHECK;
    if (strKind == "Radio")
        return wxITEM_RADIO;
    return wxITEM_NORMAL;
}

// Null when the record has no label: such commands are left out.
wxMenuItem* MakeCommandItem(const stCommandInfo& info, int nScheme, wxMenu* pMenu, const stSettledKeys* pKeys)
{
    if (info.m_strLabel.empty())
        return nullptr;
    const wxItemKind kind = KindOf(info.m_strKind);
    const wxString strText = pKeys ? pKeys->MenuItemText(info, nScheme) : tdxCommandMaps::MenuItemText(info, nScheme);
    wxMenuItem* pItem = NewCommandMenuItem(pMenu, info.NumericId(), strText, info.m_strHelp, kind);
    // Before the item is appended, so the toolkit makes it an image item; check and radio
    // items carry no image.
    if (kind == wxITEM_NORMAL && !info.m_strIconName.empty())
        pItem->SetBitmap(GetCommandBitmap(info.m_strIconName));
    return pItem;
}

// The longest menu titles shown whole: a longer one in the bar made it, and with it the
// window's least width, wider than the screen; a submenu's makes its menu wide.
constexpr size_t kBarTitleLength = 30, kSubmenuTitleLength = 60;

// A menu's title as the bar or its parent menu shows it: on one line (a TAB would be read as
// a key), shortened when long; one without a name is called by its place, which goes to
// pFaults in words for the user.
wxString MenuTitle(const wxString& strLabel, const wxString& strPlace, std::vector<wxString>* pFaults)
{
    const size_t kMenuTitleLength = strPlace.Find('.') == wxNOT_FOUND ? kBarTitleLength : kSubmenuTitleLength;
    wxString strTitle;
    for (const wxUniChar c : strLabel)
        strTitle += c < 0x20 || c == 0x7F ? wxUniChar(' ') : c;
    if (strTitle.length() > kMenuTitleLength) {
        strTitle.Truncate(kMenuTitleLength - 1);
        // Not half of an "&&", nor a mnemonic marker with nothing after it.
        size_t amps = 0;
        while (amps < strTitle.length() && strTitle[strTitle.length() - 1 - amps] == '&')
            ++amps;
        if (amps % 2)
            strTitle.RemoveLast();
        strTitle += wxString::FromUTF8("\xE2\x80\xA6");
    }
    if (wxMenuItem::GetLabelText(strTitle).Strip(wxString::both).empty()) {
        const wxString strShown = wxString::Format(wxGetTranslation("Menu %s"), strPlace);
        if (pFaults)
            pFaults->push_back(
                wxString::Format(wxGetTranslation("menu %s has no name; it is shown as \"%s\""), strPlace, strShown));
        return strShown;
    }
    return strTitle;
}

void FillMenu(const tdxCommandMaps& maps, int nScheme, xmlNode* first, wxMenu* pMenu, const stSettledKeys* pKeys,
              const wxString& strPlace, std::vector<wxString>* pFaults);

struct stBuildStep {
    xmlNode* m_pNode;
    wxMenu* m_pMenu;
};

xmlNode* MenuBarElement(xmlDoc* doc)
{
    xmlNode* root = xmlDocGetRootElement(doc);
    return root ? FindXmlChild(root, "MenuBar") : nullptr;
}

void FillBar(const tdxCommandMaps& maps, int nScheme, xmlNode* menuBar, wxMenuBar* pBar, const stSettledKeys* pKeys,
             std::vector<wxString>* pFaults)
{
    int place = 0;
    for (xmlNode* node = menuBar->children; node; node = node->next) {
        if (!IsXmlElement(node, "Menu"))
            continue;
        const wxString strPlace = wxString::Format("%d", ++place);
        auto* pMenu = new wxMenu(wxString(), 0);
        FillMenu(maps, nScheme, node->children, pMenu, pKeys, strPlace, pFaults);
        pBar->Append(pMenu, MenuTitle(XmlAttribute(node, "Label"), strPlace, pFaults));
    }
}

wxMenuItem* FindItemIn(wxMenu* pMenu, int nId, wxMenu** ppOwner)
{
    return pMenu ? pMenu->FindItem(nId, ppOwner) : nullptr;
}

void AddMissing(const tdxCommandMaps& maps, int nScheme, wxMenuBar* pBar, const stMenuAddition& addition,
                const stSettledKeys* pKeys)
{
    wxMenu* pTop = FindTopMenu(pBar, addition.m_strMenuTitle);
    if (!pTop)
        return;
    wxMenu* pTarget = pTop;
    wxMenuItem* pAfter = nullptr;
    if (addition.m_nAfterId)
        pAfter = FindItemIn(pTop, addition.m_nAfterId, &pTarget);
    if (!pAfter)
        pTarget = pTop;
    bool bSeparator = addition.m_bSeparatorBefore && pTarget->GetMenuItemCount() > 0;
    for (const wxString& strIDName : addition.m_aIDNames) {
        const stCommandInfo* info = maps.FindMenuCommand(strIDName);
        if (!info || pBar->FindItem(info->NumericId()))
            continue;
        wxMenuItem* pItem = MakeCommandItem(*info, nScheme, pTarget, pKeys);
        if (!pItem)
            continue;
        if (bSeparator) {
            bSeparator = false;
            if (pAfter)
                pAfter = pTarget->Insert(static_cast<size_t>(pTarget->GetMenuItems().IndexOf(pAfter)) + 1,
                                         wxID_SEPARATOR);
            else
                pTarget->AppendSeparator();
        }
        if (pAfter) {
            const size_t at = static_cast<size_t>(pTarget->GetMenuItems().IndexOf(pAfter)) + 1;
            pTarget->Insert(at, pItem);
        } else {
            pTarget->Append(pItem);
        }
        pAfter = pItem;
    }
}

} // namespace

void BuildMenu(const tdxCommandMaps& maps, int nScheme, xmlNode* first, wxMenu* pMenu, const stSettledKeys* pKeys)
{
    FillMenu(maps, nScheme, first, pMenu, pKeys, wxString(), nullptr);
}

namespace {

// A submenu's place is its parent's and its own, "2.1": the first submenu of menu 2.
void FillMenu(const tdxCommandMaps& maps, int nScheme, xmlNode* first, wxMenu* pMenu, const stSettledKeys* pKeys,
              const wxString& strPlace, std::vector<wxString>* pFaults)
{
    // Siblings by a loop and only nesting by recursion: libxml2 bounds the depth, while a
    // long flat file would overflow the stack.
    int place = 0;
    for (xmlNode* node = first; node; node = node->next) {
        if (IsXmlElement(node, "Menu")) {
            const wxString strSubPlace = (strPlace.empty() ? wxString() : strPlace + ".") + wxString::Format("%d", ++place);
            auto* pSub = new wxMenu(wxString(), 0);
            if (node->children)
                FillMenu(maps, nScheme, node->children, pSub, pKeys, strSubPlace, pFaults);
            pMenu->Append(wxMenuItem::New(pMenu, wxID_ANY, MenuTitle(XmlAttribute(node, "Label"), strSubPlace, pFaults),
                                          wxString(), wxITEM_NORMAL, pSub));
        } else if (IsXmlElement(node, "CommandItem")) {
            const stCommandInfo* info = maps.FindMenuCommand(XmlAttribute(node, "IDName"));
            if (wxMenuItem* pItem = info ? MakeCommandItem(*info, nScheme, pMenu, pKeys) : nullptr)
                pMenu->Append(pItem);
        } else if (IsXmlElement(node, "Separator")) {
            pMenu->AppendSeparator();
        }
    }
}

// A key that several items carry runs one of them only: the first in menu order keeps it,
// the others show none, so that every key shown is the key that runs its item.
void DropRepeatedKeys(wxMenu* pMenu, tdxMenuKeys& taken)
{
    for (wxMenuItem* pItem : pMenu->GetMenuItems()) {
        if (wxMenu* pSub = pItem->GetSubMenu()) {
            DropRepeatedKeys(pSub, taken);
            continue;
        }
        const std::unique_ptr<wxAcceleratorEntry> key(pItem->GetAccel());
        if (key && !taken.insert({key->GetFlags(), key->GetKeyCode()}).second)
            pItem->SetItemLabel(pItem->GetItemLabel().BeforeFirst('\t'));
    }
}

void CollectKeys(const wxMenu* pMenu, tdxMenuKeys& keys)
{
    for (const wxMenuItem* pItem : pMenu->GetMenuItems()) {
        if (const wxMenu* pSub = pItem->GetSubMenu())
            CollectKeys(pSub, keys);
        else if (const std::unique_ptr<wxAcceleratorEntry> key(pItem->GetAccel()); key)
            keys.insert({key->GetFlags(), key->GetKeyCode()});
    }
}

} // namespace

tdxMenuKeys MenuBarKeys(const wxMenuBar* pBar)
{
    tdxMenuKeys keys;
    for (size_t n = 0; pBar && n < pBar->GetMenuCount(); ++n)
        CollectKeys(pBar->GetMenu(n), keys);
    return keys;
}

wxMenuBar* BuildMenuBar(const tdxCommandMaps& maps, int nScheme, const std::vector<stMenuAddition>& additions,
                        const wxString& strPath)
{
    return BuildMenuBar(maps, nScheme, ReadLayoutDocument(tdxLayoutKind::MENU, strPath), additions);
}

wxMenuBar* BuildMenuBar(const tdxCommandMaps& maps, int nScheme, const stLayoutDocument& layout,
                        const std::vector<stMenuAddition>& additions, const stSettledKeys* pKeys,
                        std::vector<wxString>* pFaults)
{
    auto* pBar = new wxMenuBar();
    xmlNode* menuBar = layout.m_doc ? MenuBarElement(layout.m_doc.get()) : nullptr;
    if (menuBar)
        FillBar(maps, nScheme, menuBar, pBar, pKeys, pFaults);
    for (const stMenuAddition& addition : additions)
        AddMissing(maps, nScheme, pBar, addition, pKeys);
    tdxMenuKeys taken;
    for (size_t n = 0; n < pBar->GetMenuCount(); ++n)
        DropRepeatedKeys(pBar->GetMenu(n), taken);
    return pBar;
}

std::vector<wxString> MenuCommandOrder(const stLayoutDocument& layout, const std::vector<stMenuAddition>& additions)
{
    std::vector<wxString> order;
    xmlNode* menuBar = layout.m_doc ? MenuBarElement(layout.m_doc.get()) : nullptr;
    // Depth first in document order, as the entries stand in the menus; a stack, as the
    // builder keeps deep files off the call stack.
    std::vector<xmlNode*> pending;
    if (menuBar && menuBar->children)
        pending.push_back(menuBar->children);
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        if (node->next)
            pending.push_back(node->next);
        if (IsXmlElement(node, "Menu") && node->children)
            pending.push_back(node->children);
        else if (IsXmlElement(node, "CommandItem"))
            order.push_back(XmlAttribute(node, "IDName"));
    }
    for (const stMenuAddition& addition : additions)
        order.insert(order.end(), addition.m_aIDNames.begin(), addition.m_aIDNames.end());
    return order;
}

wxMenu* FindTopMenu(wxMenuBar* pBar, const wxString& strTitle)
{
    if (!pBar)
        return nullptr;
    const wxString strWanted = wxMenuItem::GetLabelText(strTitle);
    for (size_t n = 0; n < pBar->GetMenuCount(); ++n) {
        if (wxMenuItem::GetLabelText(pBar->GetMenuLabel(n)) == strWanted)
            return pBar->GetMenu(n);
    }
    return nullptr;
}
