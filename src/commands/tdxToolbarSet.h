#pragma once
// The main window's toolbars: one wxToolBar per ToolBarName of the toolbar layout file,
// docked by the window's AUI manager as a pane on the top edge (rows in name order), with
// tools completed from the tool map at the icon size of the mode; the View > Toolbars
// submenu with one check item per toolbar, the four sizes and "Show all toolbars"; and
// the commands behind those items. The frame owns the toolbars; this object names them.
// GUI thread only.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <map>

class tdxCommandMaps;
struct stLayoutDocument;
class wxAuiManager;
class wxCommandEvent;
class wxFrame;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxToolBar;

class tdxToolbarSet {
public:
    enum tdxToolbarMode : int { MODE_SMALL = 0, MODE_NORMAL = 1, MODE_LARGE = 2, MODE_EXTRA_LARGE = 3 };
    // Ids 30760-30805 name the toolbars of the submenu, so no more than 46 are built.
    static constexpr int kMaxToolbars = 46;

    tdxToolbarSet(wxFrame* pFrame, wxAuiManager* pManager, tdxCommandMaps* pMaps);
    tdxToolbarSet(const tdxToolbarSet&) = delete;
    tdxToolbarSet& operator=(const tdxToolbarSet&) = delete;

    // The bar whose View > Toolbars submenu is completed; set again after each rebuild.
    void SetMenuBar(wxMenuBar* pBar) { m_pMenuBar = pBar; }
    // Whether a compare page is active: without one the submenu stays as it is.
    void SetPageProbe(std::function<bool()> probe) { m_fnHasPage = std::move(probe); }
    void SetToolbarMode(int nMode) { m_nToolbarMode = nMode; }
    int ToolbarMode() const { return m_nToolbarMode; }
    // The layout file; empty (the default) is the user's ToolConfig.xml.
    void SetLayoutPath(const wxString& strPath) { m_strLayoutPath = strPath; }

    // Creates the toolbars of the layout (the built-in one when the file cannot be read),
    // then completes the submenu. Old toolbars must be gone; the panes come after. With
    // a layout read already, that one.
    void BuildToolbars(const stLayoutDocument* pLayout = nullptr);
    void AddToolbarPanes();
    void FitToolbarPanes();
    // Carries out a pending rebuild (maps reloaded, every toolbar replaced), then fits.
    void RebuildToolbars();
    void RequestRebuild() { m_bRebuildToolbars = true; }
    bool RebuildRequested() const { return m_bRebuildToolbars; }
    void DestroyToolbars();
    void BuildToolbarsMenu();
    // The customisation rebuild (id 15350): only while requested, without reloading the
    // maps. Nothing in the program requests it yet.
    void RequestCustomize() { m_bCustomizeToolbars = true; }
    void OnCustomizeToolbars();
    // The size-event form of the rebuild: maps reloaded, a pending rebuild carried out with
    // the panes added but no dock constraint set.
    void OnSizeToolbars();

    // The router's steps for 35100-35107 and 30760-30805; false for any other id.
    bool HandleMenuCommand(wxCommandEvent& event);
    void OnToggleToolbar(int nId);

    // Hides again the panes the user hid; records the hidden panes (after a perspective).
    void ApplyToolbarVisibility();
    void CollectHiddenToolbars();
    // Ticks: "Show all toolbars", and a toolbar item of the submenu.
    bool AllToolbarsShown() const;
    bool IsToolbarShown(int nId) const;

    const std::map<wxString, wxToolBar*>& Toolbars() const { return m_mapToolBars; }
    wxToolBar* Toolbar(const wxString& strName) const;
    const wxArrayString& ToolbarNames() const { return m_aToolbarNames; }
    // The pane of each toolbar, by its place in the layout: its name when the pane manager can
    // keep it (unique, not empty, without the manager's separators), else "Toolbar N".
    const wxArrayString& PaneNames() const { return m_aPaneNames; }
    // What the layout holds that could not be used as written, in words for the user, one
    // entry a fault; empty when nothing. Filled by BuildToolbars.
    const wxArrayString& LayoutFaults() const { return m_aLayoutFaults; }
    const wxArrayString& HiddenToolbars() const { return m_aHiddenToolbars; }
    wxMenu* ToolbarsMenu() const { return m_pToolbarsMenu; }
    wxMenuItem* FirstToolbarItem() const { return m_pFirstToolbarItem; }

    static wxString ToolbarName(const wxString& strLabel); // the label up to its first "|"
    // A toolbar's name as its View > Toolbars item shows it: on one line, shortened when long.
    static wxString ShownName(const wxString& strName);

private:
    void AddToolbarItem(int nId, wxString strLabel, const wxString& strHelp, const wxString& strIcon,
                        const wxString& strKind);
    void ApplyToolIconSize();
    void AddPanes();
    void SetIconSize(int nMode);
    void SetDisplayType(int nType);
    void ShowAll(bool bShow);
    wxMenu* FindToolbarsSubmenu(wxMenu* pView) const;

    wxFrame* m_pFrame;
    wxAuiManager* m_pManager;
    tdxCommandMaps* m_pMaps;
    wxMenuBar* m_pMenuBar = nullptr;
    std::function<bool()> m_fnHasPage;
    wxString m_strLayoutPath;
    int m_nToolbarMode = MODE_SMALL;
    bool m_bRebuildToolbars = false;
    bool m_bCustomizeToolbars = false;
    wxToolBar* m_pToolBar = nullptr; // the one built last
    std::map<wxString, wxToolBar*> m_mapToolBars;
    wxArrayString m_aToolbarNames;   // labels as written, "|" suffix included
    wxArrayString m_aPaneNames;      // the pane of each toolbar, at the same place
    wxArrayString m_aLayoutFaults;
    wxArrayString m_aHiddenToolbars;
    wxMenu* m_pToolbarsMenu = nullptr;
    wxMenuItem* m_pFirstToolbarItem = nullptr;
};
