#pragma once
// The column panels of a compare page: a file panel per pane (header with the address box
// and the encoding tool, the file pane below), the line-detail panels and the map panels.
// Children of the page; the page deletes them. GUI thread only.
#include "document/tdxPaneHeader.h"

#include <wx/panel.h>

class CListCtrlText3Ex;
class CScaleDiffMap;
class tdMDIChildFrame;
class wxBitmapButton;
class wxComboBox;
class wxCommandEvent;

// Ids of the encoding tools of panes 1-3.
enum : int {
    ID_ENCODING_TOOL1 = 34193,
    ID_ENCODING_TOOL2 = 34194,
    ID_ENCODING_TOOL3 = 34195,
};

class tdxFilePanel : public wxPanel, public ItdxPaneHeader {
public:
    tdxFilePanel(tdMDIChildFrame* page, int pane, const wxString& name, const wxSize& size);

    CListCtrlText3Ex* GetList() const { return m_pList; }
    wxComboBox* GetBox() const { return m_pBox; }
    wxWindow* GetHeaderBar() const { return m_pHeader; }
    int GetPane() const { return m_nPane; }
    // The start path shown in the box.
    void SetCurrentPath(const wxString& path);

    // ItdxPaneHeader.
    wxString GetPath() const override;
    wxString GetShownText() const override;
    void SetPathValue(const wxString& path) override;
    int FindPath(const wxString& path) const override;
    void DeletePath(int index) override;
    int InsertPath(int position, const wxString& path) override;
    wxString GetPathAt(int index) const override;
    int GetSelection() const override;
    void ClearPaths() override;
    void SetEncodingIcon(int code) override;
    void EnableEncodingButton(bool enable) override;
    void EnableToolbar(bool enable) override;

private:
    void OnEncodingTool(wxCommandEvent& event);

    tdMDIChildFrame* m_pPage;
    int m_nPane;
    wxPanel* m_pHeader = nullptr;
    wxComboBox* m_pBox = nullptr;
    wxBitmapButton* m_pEncoding = nullptr;
    CListCtrlText3Ex* m_pList = nullptr;
    wxString m_strFullPath;
};

// Line-detail panel of kind 0 (file 1) or 1 (file 2).
class tdxDetailPanel : public wxPanel {
public:
    tdxDetailPanel(tdMDIChildFrame* page, int kind, const wxString& name, const wxSize& size);
    CListCtrlText3Ex* GetList() const { return m_pList; }

private:
    CListCtrlText3Ex* m_pList = nullptr;
};

// Map panel of pair 1 (id 11111) or 2 (id 11121): the scrollable map list over the scaled
// map, one of them shown.
class tdxMapPanel : public wxPanel {
public:
    tdxMapPanel(tdMDIChildFrame* page, int pane, wxWindowID id, const wxString& name, const wxSize& size);
    CListCtrlText3Ex* GetList() const { return m_pList; }
    CScaleDiffMap* GetScaledMap() const { return m_pScaled; }

private:
    CListCtrlText3Ex* m_pList = nullptr;
    CScaleDiffMap* m_pScaled = nullptr;
};
