#pragma once
// The panel of one place in the compare page's arrangement, in one of three forms: a file
// panel (toolbar with path box, Open, Close, Open from FTP and encoding tools, and the file
// pane below), a line-detail panel (one line-detail pane) or a map panel (the scrollable or
// the scaled difference map of a pair). It builds its children, hands them to the page's
// controller, and turns the toolbar's actions into requests to the page. GUI thread only.
#include "panes/tdxPaneHost.h"

#include <wx/panel.h>

#include <map>

class tdxComboBox;
class ItdxColumnPage;
class wxSizer;
class wxToolBar;

class tdxTextCompareFrm : public wxPanel, public ItdxColumnPanel {
    wxDECLARE_ABSTRACT_CLASS(tdxTextCompareFrm);

public:
    // The longest path a pane opens.
    static constexpr size_t kPathMaxChars = 782;

    tdxTextCompareFrm() { Init(); }
    // File panel of pane 1, 2 or 3.
    tdxTextCompareFrm(wxWindow* parent, int pane, wxWindowID id, const wxString& name,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    // Line-detail panel of the first or the second file.
    tdxTextCompareFrm(wxWindow* parent, bool secondFile, wxWindowID id, const wxString& name,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    // Map panel: kind 1 to 4 with the pair flag (set for pair 1-2).
    tdxTextCompareFrm(wxWindow* parent, int kind, bool pairFlag, wxWindowID id, const wxString& name,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    ~tdxTextCompareFrm() override = default;

    void Init();
    bool Create(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateFilePanel();
    void CreateLinePanel(bool secondFile);
    void CreateMapPanel(int kind, bool pairFlag);

    wxString GetPath() const;
    void SetCurrentPath(const wxString& path);
    tdxComboBox* GetComboBox() const { return m_pComboBox2; }
    tdxComboBox* GetPathBox() const { return m_pComboBox; }
    wxToolBar* GetToolBar() const { return m_pToolBar; }
    int GetPane() const { return m_nPane; }
    const wxString& GetStoredPath() const { return m_strPath; }
    // The icon name last set on a tool (empty for none).
    wxString GetToolIconName(int toolId) const;

    void UpdateLineView1Font();
    void UpdateLineView2Font();
    void UpdateMapView1Font();
    void UpdateMapView2Font();

    // Encoding tool.
    int SetEncodingIcon(int code);
    wxString GetEncodingLabel(wxString& iconName) const;
    void EnableEncodingButton(bool enable);
    // While held (a compare takes the page's files) the path box and every tool are off and
    // shown so; released, each is as it would be now (the encoding tool as last asked).
    void HoldFileTools(bool hold);
    const wxString& GetEncodingIcon() const { return m_strEncodingIcon; }

    // Opening and closing the pane's file.
    void OpenTypedPath();
    void OpenDroppedPath(const wxString& path) override;
    void OpenPath(const wxString& path, int unused);
    // Each false when the page refused (a compare runs): nothing changed then.
    bool CloseFile();
    bool ClearPath();
    void CompletePathFromHistory(ItdxColumnPage* page);
    wxString ResetPath();
    void OnPathEntered(wxCommandEvent& event);

    // Generated helpers that nothing calls.
    static bool ShowToolTips() { return true; }
    wxString GetTitleResource() const { return wxString(); }
    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);

private:
    void OnToolbarSize(wxSizeEvent& event);
    // Sizes the path box from the page's width, inside the room the tools leave.
    void LayoutToolbar();
    void OnOpenFromFtp(wxCommandEvent& event) { event.Skip(); }
    void OnOpenTyped(wxCommandEvent& event);
    void OnCloseTool(wxCommandEvent& event);
    void OnPathSelected(wxCommandEvent& event);
    void OnPathTextChanged(wxCommandEvent& event);
    void OnEncodingButton(wxCommandEvent& event);
    void BindEvents();
    void AddTool(int id, const wxString& iconName);
    void AddTools();
    void SetToolHelps();
    int EncodingToolId() const;
    ItdxColumnPage* ParentPage() const;
    void AfterOpen(ItdxColumnPage* page);
    // A path longer than a pane holds is refused as the page refuses a path: true then.
    bool RefuseLongPath(ItdxColumnPage* page, const wxString& path);
    // The file pane below the toolbar, in the controller's slot of the pane.
    void CreateFilePane(wxSizer* sizer);
    // Font metrics of line-detail pane 1 or 2 (slots 0, 1) or map list 1 or 2 (2, 3).
    void UpdateFontOf(int slot);

    int m_nPane = 0;
    wxToolBar* m_pToolBar = nullptr;
    tdxComboBox* m_pComboBox = nullptr;
    wxString m_strEncodingIcon;
    uint16_t m_aTypedLength[3] = {0, 0, 0};
    tdxComboBox* m_pComboBox2 = nullptr;
    wxString m_strPath;
    // The path box is sized again only when the toolbar's width changed.
    int m_nToolbarWidth = -1;
    bool m_bToolbarLayoutPending = false;
    std::map<int, wxString> m_toolIcons;
    bool m_bToolsHeld = false;
    bool m_bEncodingWanted = true;
};

// True when the text, in upper case, begins with the beginning in upper case.
bool PathStartsWithNoCase(const wxString& text, const wxString& beginning);
