/*
 * Turns the toolbar layout into wxToolBar windows, AUI panes and the entries of the View >
 * Toolbars submenu, and carries out the commands of those entries. BuildToolbars walks the
 * layout's XML, asks the tool map for each command, and files each finished toolbar under its pane
 * name; the label list and the pane name list grow together, so one index serves both and is also
 * the offset of the menu id. A rebuild must run in order: destroy the old toolbars, build, add the
 * panes, and then fit them where the frame may be resized. The list of hidden names outlives a
 * rebuild, and ApplyToolbarVisibility uses it to hide the new panes again.
 */
#include "commands/tdxToolbarSet.h"

#include "app/tdxUiHooks.h"
#include "commands/tdxCommandMaps.h"
#include "commands/tdxCommandTable.h"
#include "commands/tdxLayoutFiles.h"
#include "commands/tdxMenuBarBuilder.h"
#include "commands/tdxWideIds.h"
#include "commands/tdxXml.h"
#include "options/tdxOptions.h"

#include <wx/artprov.h>
#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <vector>

namespace {

// Indexed by the toolbar mode, so the order must follow the mode enumerators: MODE_LARGE is 2 and
// gives 32 pixels.
constexpr int kIconSizes[] = {16, 24, 32, 48};

// Stands in wherever an icon is absent, so that AddTool is given a drawable bitmap for both
// states.
wxBitmap MissingImage()
{
    return wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_OTHER);
}

xmlNode* ToolBarElement(xmlDoc* doc)
{
    xmlNode* root = xmlDocGetRootElement(doc);
    return root ? FindXmlChild(root, "ToolBar") : nullptr;
}

// Guards the index into kIconSizes and the radio item to tick, since the mode setter and the
// stored option can hold any int.
bool ModeIsValid(int nMode)
{
    return nMode >= tdxToolbarSet::MODE_SMALL && nMode <= tdxToolbarSet::MODE_EXTRA_LARGE;
}

// The longest toolbar name a menu item shows whole.
constexpr size_t kShownNameLength = 60;

// Whether the pane manager keeps a pane of this name across a stored layout: it writes a
// name's ";" and "|" escaped but does not read them back so (and a "\\" before them
// escapes the separator after it), it trims blanks and line ends, and the window's other
// panes have names of their own.
bool IsUsablePaneName(const wxString& strName, const wxArrayString& taken)
{
    for (const wxUniChar c : strName)
        if (c < 0x20 || c == 0x7F)
            return false;
    // The search in the taken names is case-sensitive, like the keys of the toolbar map, so "Main"
    // and "main" can both be panes.
    return !strName.empty() && strName.find_first_of(wxS(";|\\")) == wxString::npos &&
           taken.Index(strName) == wxNOT_FOUND && strName != wxGetTranslation("Output Window") &&
           strName != wxS("mdiclient");
}

} // namespace

// The default probe answers yes, so the submenu can be completed before a real probe is set.
tdxToolbarSet::tdxToolbarSet(wxFrame* pFrame, wxAuiManager* pManager, tdxCommandMaps* pMaps)
    : m_pFrame(pFrame), m_pManager(pManager), m_pMaps(pMaps), m_fnHasPage([] { return true; })
{
}

// "Main|true" gives "Main", a label without the separator comes back whole, and one that starts
// with it gives an empty name, which BuildToolbars replaces.
wxString tdxToolbarSet::ToolbarName(const wxString& strLabel)
{
    return strLabel.BeforeFirst(wxGetTranslation("|")[0]);
}

wxString tdxToolbarSet::ShownName(const wxString& strName)
{
    wxString strShown;
    for (const wxUniChar c : strName)
        strShown += c < 0x20 || c == 0x7F ? wxUniChar(' ') : c;
    // The ellipsis counts towards the limit: a name of 61 characters becomes its first 59 and the
    // ellipsis, 60 in all.
    if (strShown.length() > kShownNameLength)
        strShown = strShown.Left(kShownNameLength - 1) + wxString::FromUTF8("\xE2\x80\xA6");
    return strShown;
}

wxToolBar* tdxToolbarSet::Toolbar(const wxString& strName) const
{
    auto it = m_mapToolBars.find(strName);
    return it == m_mapToolBars.end() ? nullptr : it->second;
}

void tdxToolbarSet::BuildToolbars(const stLayoutDocument* pLayout)
{
    // With a layout passed in, no file is read and this stays an empty document. Otherwise it owns
    // the XML tree, and must live to the end of the method because the nodes walked below belong
    // to it.
    const stLayoutDocument read = pLayout ? stLayoutDocument() : ReadLayoutDocument(tdxLayoutKind::TOOL, m_strLayoutPath);
    const stLayoutDocument& layout = pLayout ? *pLayout : read;
    xmlNode* toolbar = layout.m_doc ? ToolBarElement(layout.m_doc.get()) : nullptr;
    // Leaves before the lists are cleared, so a layout without toolbars keeps the previous names
    // and faults.
    if (!toolbar || !toolbar->children)
        return;
    m_aToolbarNames.clear();
    m_aPaneNames.clear();
    m_aLayoutFaults.clear();
    for (xmlNode* bar = toolbar->children; bar; bar = bar->next) {
        if (!IsXmlElement(bar, "ToolBarName"))
            continue;
        // One more toolbar would need a menu id past the range that HandleMenuCommand accepts, so
        // the rest of the layout is left out.
        if (m_aToolbarNames.size() >= static_cast<size_t>(kMaxToolbars))
            break;
        const wxString strLabel = XmlAttribute(bar, "Label");
        m_pToolBar = new wxToolBar(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTB_HORIZONTAL | wxTB_FLAT, "toolbar");
        tdxapp::HideToolTipsOnLeave(m_pToolBar);
        // The label is added before the pane name is chosen, so the list's size below is already
        // the toolbar's place counted from 1.
        m_aToolbarNames.Add(strLabel);
        // A toolbar is its place in the layout: its pane takes its name when the pane
        // manager can keep that, else one made of its place.
        wxString strName = ToolbarName(strLabel);
        if (!IsUsablePaneName(strName, m_aPaneNames)) {
            const size_t place = m_aToolbarNames.size();
            // The first pass always runs and tries the plain form; later ones add a number until
            // the name is free. A third toolbar without a usable name becomes "Toolbar 3", or
            // "Toolbar 3 (2)" if an earlier toolbar is already called that.
            for (int n = 1; n == 1 || !IsUsablePaneName(strName, m_aPaneNames); ++n)
                strName = n == 1 ? wxString::Format(wxGetTranslation("Toolbar %d"), int(place))
                                 : wxString::Format(wxGetTranslation("Toolbar %d (%d)"), int(place), n);
            // Only an empty name counts as a fault. A duplicate or unusable one changes the pane
            // name alone, and the submenu still shows it as written.
            if (ToolbarName(strLabel).empty())
                m_aLayoutFaults.Add(wxString::Format(
                    wxGetTranslation("toolbar %d has no name; it is shown as \"%s\""), int(place), strName));
        }
        m_aPaneNames.Add(strName);
        m_pToolBar->SetName(strName);
        // The bitmap size has to be set before the tools are added and realized.
        ApplyToolIconSize();
        // Items keep their order in the file. Text nodes are passed over, and a command whose
        // IDName the tool map does not know adds no tool.
        for (const xmlNode* item = bar->children; item; item = item->next) {
            if (item->type != XML_ELEMENT_NODE)
                continue;
            if (IsXmlElement(item, "Separator")) {
                AddToolbarItem(wxID_SEPARATOR, "Separator", "Separator", wxString(), "Separator");
            } else if (const stCommandInfo* info = m_pMaps->FindToolCommand(XmlAttribute(item, "IDName"))) {
                AddToolbarItem(info->NumericId(), info->m_strLabel, info->m_strHelp, info->m_strIconName,
                               info->m_strKind);
            }
        }
        // Every tool is placed and realized once; the pane clips what does not fit.
        m_pToolBar->Realize();
        // A toolbar still filed under this name would stay a child of the frame, out of reach of
        // DestroyToolbars, once its map entry is overwritten.
        if (wxToolBar* pOld = Toolbar(strName); pOld && pOld != m_pToolBar)
            pOld->Destroy();
        m_mapToolBars[strName] = m_pToolBar;
    }
    BuildToolbarsMenu();
}

void tdxToolbarSet::ApplyToolIconSize()
{
    if (ModeIsValid(m_nToolbarMode)) {
        const int size = kIconSizes[m_nToolbarMode];
        m_pToolBar->SetToolBitmapSize(wxSize(size, size));
    }
}

void tdxToolbarSet::AddToolbarItem(int nId, wxString strLabel, const wxString& strHelp, const wxString& strIcon,
                                   const wxString& strKind)
{
    const wxString strSeparator = wxGetTranslation("Separator");
    // The id and all three texts must match before a plain separator is added.
    if (nId == wxID_SEPARATOR && strLabel == strSeparator && strHelp == strSeparator && strKind == strSeparator) {
        m_pToolBar->AddSeparator();
        return;
    }
    wxBitmap normal;
    wxBitmap disabled;
    // The icon name is the stem of every lookup: "open" in MODE_LARGE asks for "open_32" and, for
    // the disabled state, "disopen". Without a name both bitmaps stay invalid and end as the
    // missing image.
    if (!strIcon.empty()) {
        // Disabled forms exist at 16 pixels only.
        disabled = GetCommandBitmap(wxGetTranslation("dis") + strIcon);
        switch (m_nToolbarMode) {
        case MODE_SMALL: normal = GetCommandBitmap(strIcon); break;
        case MODE_NORMAL: normal = GetCommandBitmap24(strIcon + wxGetTranslation("_24")); break;
        case MODE_LARGE: normal = GetCommandBitmap32(strIcon + wxGetTranslation("_32")); break;
        case MODE_EXTRA_LARGE: normal = GetCommandBitmap48(strIcon + wxGetTranslation("_48")); break;
        // An unknown mode has no icon set, so the disabled form is dropped too and both states
        // show the missing image.
        default: disabled = wxBitmap(); break;
        }
    }
    if (!normal.IsOk())
        normal = MissingImage();
    if (!disabled.IsOk())
        disabled = MissingImage();
    // Only the first "&" goes: "&Open" becomes "Open", and "Cut && Paste" becomes "Cut & Paste".
    // The result serves as both label and tooltip.
    const int amp = strLabel.Find('&');
    if (amp != wxNOT_FOUND)
        strLabel.erase(static_cast<size_t>(amp), 1);
    m_pToolBar->AddTool(nId, strLabel, normal, disabled, strKind == "Check" ? wxITEM_CHECK : wxITEM_NORMAL,
                        strLabel, strHelp);
}

void tdxToolbarSet::AddToolbarPanes()
{
    // Limits a dock to half of the frame's width or height. OnSizeToolbars calls AddPanes directly
    // and so leaves this setting alone.
    m_pManager->SetDockSizeConstraint(0.5, 0.5);
    m_pFrame->SetAutoLayout(true);
    AddPanes();
}

void tdxToolbarSet::AddPanes()
{
    // The map is sorted by name, so rows do not follow the layout: "Merge" listed before "Main"
    // still gets row 2. The pane name equals the map key, which is what lets the other methods
    // find a pane by name.
    int row = 1;
    for (const auto& [strName, pToolBar] : m_mapToolBars) {
        m_pManager->AddPane(pToolBar, wxAuiPaneInfo()
                                          .Name(strName)
                                          .Caption(strName)
                                          .ToolbarPane()
                                          .Top()
                                          .LeftDockable(false)
                                          .RightDockable(false)
                                          .Row(row++));
    }
    m_pManager->Update();
}

void tdxToolbarSet::FitToolbarPanes()
{
    // Taking one pixel off the width and putting it back makes the frame lay itself out again,
    // while its final size is unchanged.
    const wxRect rect = m_pFrame->GetRect();
    m_pFrame->SetSize(rect.x, rect.y, rect.width - 1, rect.height);
    m_pFrame->SetSize(rect);
    const wxString strMain = wxGetTranslation("Main");
    for (const auto& [strName, pToolBar] : m_mapToolBars) {
        if (strName == strMain)
            continue;
        // The toolbar's present width becomes the pane's best width; -1 leaves the height open.
        // The "Main" pane is skipped and keeps its own.
        wxAuiPaneInfo& pane = m_pManager->GetPane(pToolBar);
        if (pane.IsOk())
            pane.BestSize(pToolBar->GetSize().GetWidth(), -1);
    }
}

void tdxToolbarSet::DestroyToolbars()
{
    for (auto it = m_mapToolBars.begin(); it != m_mapToolBars.end();) {
        // The pointer is saved before its map entry is erased, and the pane is detached before the
        // window is destroyed, so the manager never holds a pane for a dead window. The name lists
        // are left for BuildToolbars to clear.
        wxToolBar* pToolBar = it->second;
        it = m_mapToolBars.erase(it);
        m_pManager->DetachPane(pToolBar);
        pToolBar->Destroy();
    }
    m_pToolBar = nullptr;
}

void tdxToolbarSet::RebuildToolbars()
{
    // The command maps are reloaded first because BuildToolbars takes labels, icons and kinds from
    // them. Without a pending request only the fitting is done.
    if (m_bRebuildToolbars) {
        m_pMaps->LoadCommands();
        DestroyToolbars();
        BuildToolbars();
        AddToolbarPanes();
        // Cleared before the fitting, which resizes the frame: a size event that leads to
        // OnSizeToolbars then finds nothing pending.
        m_bRebuildToolbars = false;
    }
    FitToolbarPanes();
}

void tdxToolbarSet::OnCustomizeToolbars()
{
    if (!m_bCustomizeToolbars)
        return;
    DestroyToolbars();
    BuildToolbars();
    AddToolbarPanes();
    // Lowered before the fitting resizes the frame, as in RebuildToolbars; a pending ordinary
    // rebuild has its own flag and stays pending.
    m_bCustomizeToolbars = false;
    FitToolbarPanes();
}

void tdxToolbarSet::OnSizeToolbars()
{
    // The maps are reloaded on each call, even when no rebuild is pending. FitToolbarPanes is not
    // called here, as it would itself resize the frame.
    m_pMaps->LoadCommands();
    if (!m_bRebuildToolbars)
        return;
    DestroyToolbars();
    BuildToolbars();
    AddPanes();
    m_bRebuildToolbars = false;
}

wxMenu* tdxToolbarSet::FindToolbarsSubmenu(wxMenu* pView) const
{
    // Both sides are compared without mnemonics, so "&Toolbars" matches an item that reads
    // "Toolbars". The result is null when no submenu has that title.
    const wxString strWanted = wxMenuItem::GetLabelText(wxGetTranslation("&Toolbars"));
    // Nested submenus first, as a search of the whole tree would find them.
    std::vector<wxMenu*> pending{pView};
    wxMenu* pFound = nullptr;
    while (!pending.empty()) {
        wxMenu* pMenu = pending.back();
        pending.pop_back();
        for (wxMenuItem* pItem : pMenu->GetMenuItems()) {
            if (wxMenu* pSub = pItem->GetSubMenu()) {
                if (!pFound && pItem->GetItemLabelText() == strWanted)
                    pFound = pSub;
                pending.push_back(pSub);
            }
        }
    }
    return pFound;
}

void tdxToolbarSet::BuildToolbarsMenu()
{
    wxMenu* pView = FindTopMenu(m_pMenuBar, wxGetTranslation("View"));
    // An unset probe counts as no page; testing it first avoids calling an empty function, which
    // would throw.
    if (!pView || !m_fnHasPage || !m_fnHasPage())
        return;
    wxMenu* pSub = FindToolbarsSubmenu(pView);
    if (!pSub)
        return;
    m_pFirstToolbarItem = pView->FindItem(ID_VIEW_TOOLBAR1);
    // Ids are gathered first because destroying items while walking the menu's own list would
    // upset the walk. A separator adds its id once for each occurrence, so each lookup below
    // removes one. The first toolbar's item is kept and only relabelled.
    std::vector<int> stale;
    for (wxMenuItem* pItem : pSub->GetMenuItems()) {
        if (pItem->GetId() != ID_VIEW_TOOLBAR1)
            stale.push_back(pItem->GetId());
    }
    for (int nId : stale) {
        if (wxMenuItem* pItem = pSub->FindChildItem(nId))
            pSub->Destroy(pItem);
    }
    if (m_aToolbarNames.empty())
        return;
    for (size_t n = 0; n < m_aToolbarNames.size(); ++n) {
        // A name is shown as written, on one line: an "&" in it is no mnemonic marker, and a
        // TAB no key. A toolbar without one shows its pane's.
        const wxString strName = ToolbarName(m_aToolbarNames[n]);
        wxString strText = ShownName(strName.empty() ? m_aPaneNames[n] : strName);
        strText.Replace("&", "&&");
        if (n == 0 && m_pFirstToolbarItem)
            m_pFirstToolbarItem->SetItemLabel(strText);
        else
            pSub->AppendCheckItem(ID_VIEW_TOOLBAR1 + static_cast<int>(n), strText);
    }
    pSub->AppendSeparator();
    // The four sizes must stay adjacent, since neighbouring radio items form one group; the
    // separators on both sides close it.
    AppendCommandItem(pSub, ID_VIEW_TOOLBAR_SMALLICONS, wxGetTranslation("Small Icons"), wxITEM_RADIO);
    AppendCommandItem(pSub, ID_VIEW_TOOLBAR_NORMALICONS, wxGetTranslation("Normal Icons"), wxITEM_RADIO);
    AppendCommandItem(pSub, ID_VIEW_TOOLBAR_LARGEICONS, wxGetTranslation("Large Icons"), wxITEM_RADIO);
    AppendCommandItem(pSub, ID_VIEW_TOOLBAR_EXTRALARGEICONS, wxGetTranslation("Extra-Large Icons"), wxITEM_RADIO);
    const int nStored = tdxOptions::Get()->m_nToolbarMode;
    // Relies on the four ids being consecutive in mode order: a stored 2 ticks Large Icons, and an
    // invalid value ticks Small Icons. The tick follows the stored option, not the mode member.
    pSub->Check(ID_VIEW_TOOLBAR_SMALLICONS + (ModeIsValid(nStored) ? nStored : MODE_SMALL), true);
    pSub->AppendSeparator();
    AppendCommandItem(pSub, ID_VIEW_TOOLBAR_SHOWALLTOOLBARS, wxGetTranslation("Show all toolbars"), wxITEM_CHECK);
    m_pToolbarsMenu = pSub;
}

void tdxToolbarSet::OnToggleToolbar(int nId)
{
    if (!m_pToolbarsMenu || !m_pToolbarsMenu->FindChildItem(nId))
        return;
    // The item's place names its toolbar; its text is the name only as the menu shows it.
    const size_t n = static_cast<size_t>(nId - ID_VIEW_TOOLBAR1);
    if (nId < ID_VIEW_TOOLBAR1 || n >= m_aToolbarNames.size())
        return;
    const wxString strName = m_aPaneNames[n];
    wxAuiPaneInfo& pane = m_pManager->GetPane(strName);
    if (!pane.IsOk())
        return;
    if (!pane.IsShown()) {
        // A pane hidden by its own frame may be missing from the list, and "Show all" may
        // have listed it more than once: every entry goes, so no rebuild hides it again.
        for (int at; (at = m_aHiddenToolbars.Index(strName)) != wxNOT_FOUND;)
            m_aHiddenToolbars.RemoveAt(static_cast<size_t>(at));
        pane.Show();
    } else {
        // The name is recorded as well as the pane hidden, since a rebuild makes new panes that
        // start out shown.
        m_aHiddenToolbars.Add(strName);
        pane.Hide();
    }
    m_pManager->Update();
}

void tdxToolbarSet::SetIconSize(int nMode)
{
    m_bRebuildToolbars = true;
    // Must be set before the rebuild, which reads it for the bitmap size and for the choice of
    // icons.
    m_nToolbarMode = nMode;
    RebuildToolbars();
    tdxOptions::Get()->m_nToolbarMode = nMode;
    // The rebuild has already completed the submenu once, but with the old option; this second
    // pass ticks the size just stored.
    BuildToolbarsMenu();
    ApplyToolbarVisibility();
}

void tdxToolbarSet::SetDisplayType(int nType)
{
    // Stored and rebuilt; the tools show icons with their labels as tooltips either way.
    m_bRebuildToolbars = true;
    tdxOptions::Get()->m_nToolbarDisplayType = nType;
    RebuildToolbars();
    BuildToolbarsMenu();
    ApplyToolbarVisibility();
}

void tdxToolbarSet::ShowAll(bool bShow)
{
    for (const wxString& strName : wxArrayString(m_aPaneNames)) {
        wxAuiPaneInfo& pane = m_pManager->GetPane(strName);
        if (!pane.IsOk() || !pane.window)
            continue;
        if (bShow) {
            pane.Show();
        } else {
            pane.Hide();
            m_aHiddenToolbars.Add(strName);
        }
    }
    // Emptying the whole list also drops names that have no pane at present, so none of them is
    // hidden after a later rebuild.
    if (bShow)
        m_aHiddenToolbars.clear();
    m_pManager->Update();
}

bool tdxToolbarSet::HandleMenuCommand(wxCommandEvent& event)
{
    const int nId = event.GetId();
    switch (nId) {
    case ID_VIEW_TOOLBAR_SMALLICONS:
    case ID_VIEW_TOOLBAR_NORMALICONS:
    case ID_VIEW_TOOLBAR_LARGEICONS:
    case ID_VIEW_TOOLBAR_EXTRALARGEICONS:
        // The id's distance from the first size item is the mode, the reverse of the tick in
        // BuildToolbarsMenu.
        SetIconSize(nId - ID_VIEW_TOOLBAR_SMALLICONS);
        return true;
    case ID_VIEW_TOOLBAR_ICONSANDTEXT: SetDisplayType(2); return true;
    case ID_VIEW_TOOLBAR_ICONSONLY: SetDisplayType(1); return true;
    case ID_VIEW_TOOLBAR_TEXTONLY: SetDisplayType(0); return true;
    case ID_VIEW_TOOLBAR_SHOWALLTOOLBARS: ShowAll(event.IsChecked()); return true;
    default: break;
    }
    // An id in the range counts as handled even when no toolbar stands behind it and the toggle
    // does nothing.
    if (nId >= ID_VIEW_TOOLBAR1 && nId <= ID_VIEW_TOOLBARN) {
        OnToggleToolbar(nId);
        return true;
    }
    return false;
}

void tdxToolbarSet::ApplyToolbarVisibility()
{
    for (const wxString& strName : m_aHiddenToolbars) {
        wxAuiPaneInfo& pane = m_pManager->GetPane(strName);
        // A name without a pane is skipped but stays listed, so the toolbar is hidden again if a
        // later layout brings it back.
        if (!pane.IsOk())
            continue;
        pane.Hide();
        m_pManager->Update();
    }
}

void tdxToolbarSet::CollectHiddenToolbars()
{
    // The list is made anew from what the panes show, which also removes duplicates and names of
    // toolbars that are gone.
    m_aHiddenToolbars.clear();
    for (const auto& [strName, pToolBar] : m_mapToolBars) {
        const wxAuiPaneInfo& pane = m_pManager->GetPane(pToolBar);
        if (pane.IsOk() && !pane.IsShown())
            m_aHiddenToolbars.Add(strName);
    }
}

bool tdxToolbarSet::AllToolbarsShown() const
{
    // Names without a live pane do not count, so the answer is true when there are no toolbars at
    // all.
    for (const wxString& strName : m_aPaneNames) {
        const wxAuiPaneInfo& pane = m_pManager->GetPane(strName);
        if (pane.IsOk() && pane.window && !pane.IsShown())
            return false;
    }
    return true;
}

bool tdxToolbarSet::IsToolbarShown(int nId) const
{
    const size_t n = static_cast<size_t>(nId - ID_VIEW_TOOLBAR1);
    // Ids below the first item or beyond the last toolbar answer false, which keeps the index
    // valid for the pane name list.
    if (nId < ID_VIEW_TOOLBAR1 || n >= m_aToolbarNames.size())
        return false;
    const wxAuiPaneInfo& pane = m_pManager->GetPane(m_aPaneNames[n]);
    return pane.IsOk() && pane.IsShown();
}
