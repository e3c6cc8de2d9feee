#pragma once
// The self-drawn row list behind every row-showing pane of a text compare: file panes,
// line-detail panes and the scrollable difference maps. It holds no text: it knows its
// row count, top row, row height, three column widths and its selection, and hands each
// row to the compare page to draw. Everything about files, pairs and current lines is
// asked of the page's controller (panes/tdxPaneHost.h). Rows are drawn only in the paint
// handler; a row redraw is a refresh of its rectangle. GUI thread only.
#include "engine/navigation/CNavigation.h"
#include "panes/tdxPaneHost.h"
#include "panes/tdxRowBuffer.h"
#include "panes/tdxRowGeometry.h"

#include <wx/control.h>
#include <wx/font.h>

class wxDC;

// The column and item records of GetColumn and GetItem.
struct stListColumn {
    int32_t m_nWidth = 0;
};
struct stListItem {
    int32_t m_nItem = 0;
    uint32_t m_nState = 0;
};

// The hit record of HitTest.
struct stHitTestInfo {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nFlags = 0;
    int32_t m_nItem = 0;
    int32_t m_nSubItem = 0;
};

class CListCtrlText3Ex : public wxControl, public ItdxNavPane {
public:
    static constexpr int kColumns = 3;

    CListCtrlText3Ex(ItdxComparePage* owner, wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxVSCROLL);
    ~CListCtrlText3Ex() override;

    // Rows and scroll range.
    bool SetItemCount(int emptyFlag, int32_t count);
    int32_t GetRowCount();
    int32_t GetTopIndex() override;
    int32_t GetVisibleRowCount() override { return m_nVisibleRows; }
    int32_t GetItemCount() const { return m_nItemCount; }
    bool GetScrollPosition(int orientation, int32_t& position);
    bool GetScrollInfo(int orientation, stScrollInfo& record);
    bool SetScrollPosition(int orientation, int32_t x, int32_t y);
    bool EnsureLineVisible(int32_t row, int flag, bool centre);
    void EnsureLineVisible(int32_t row, bool centre) override { EnsureLineVisible(row, 0, centre); }
    bool CenterLine(int32_t row, int flag);
    void CenterLine(int32_t row) override { CenterLine(row, 0); }
    void RecalcVisibleRows();

    // Geometry.
    using wxControl::HitTest;
    int32_t HitTest(stHitTestInfo* hit);
    bool ToVisibleIndex(int32_t& row);
    bool GetItemRect(int32_t row, stEdgeRect* rect, int flag = 0);
    bool GetItemPosition(int32_t row, wxPoint& point);
    using wxControl::GetClientRect;
    void GetClientRect(stEdgeRect& rect) const;
    int32_t GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int32_t width);
    int ResetColumn(int column) { return column; }
    bool GetColumn(int column, stListColumn* record) const;
    bool GetItem(stListItem* record) const;
    int32_t GetLineHeight() const { return m_nLineHeight; }

    // Showing and painting.
    bool ShowWindow(int command);
    void Invalidate(bool erase) override;
    // Notes the area as changed: a paint asks for the rows there again.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override;
    void SetBkColor(const wxColour& colour) { m_clrBk = colour; }
    const wxColour& GetBkColor() const { return m_clrBk; }
    void OnNoop() {}
    void RedrawItem(int32_t row);
    void RedrawItems(int32_t first, int32_t last) override;
    // Paints the pane into any context: what the paint handler draws, also for tests; with
    // a region, only the rows it touches.
    void PaintTo(wxDC& dc, const wxRect* region = nullptr);
    int DrawItem(stDrawItemInfo& info);
    // Draws every row again at the next paint, none taken from the rows drawn before.
    void ForgetDrawnRows() { m_rowBuffer.Forget(); }

    // Fonts.
    void MeasureFont(const wxFont& font);
    void UpdateFontMetrics();
    int32_t CalcTextWidth(const wchar_t* text, int32_t n);
    int32_t GetStringWidth(const wxString& text);
    int32_t GetCharWidth() const { return m_nCharWidth; }
    int32_t GetCharHeight() const { return m_nCharHeight; }
    double GetAvgCharWidth() const { return m_dAvgCharWidth; }

    // Roles, pair and active pane.
    void UpdatePaneRole();
    int UpdateCurrentPair();
    int UpdateActivePane();
    bool IsFilePane() const { return m_bFilePane1 || m_bFilePane2 || m_bFilePane3; }
    bool IsLineDetail() const { return m_nID == ID_DETAIL_PANE1 || m_nID == ID_DETAIL_PANE2 || m_nKind == PANE_KIND_DETAIL1 || m_nKind == PANE_KIND_DETAIL2; }
    bool IsMapList() const { return m_nKind == PANE_KIND_MAP1 || m_nKind == PANE_KIND_MAP2; }
    bool RowToFileLine(int slot, int32_t& row);
    // Lays the hosted bar along the pane's bottom (the detail pane's under its row), and
    // when asked shows or hides it as the session wants.
    void PlaceHScrollBar(bool decideShown = true);
    // A line-detail pane's height (and its panel's) from its font.
    void FitLineDetail();
    // The page's horizontal bar that lives in this pane (null for none), and whether it is
    // shown over the pane's bottom.
    TDScrollBar* HostedBar() const;
    bool BarShownHere() const;

    // Selection.
    bool SetItemState(int32_t row, uint32_t state, uint32_t mask, bool redraw);
    uint32_t GetItemState(int32_t row) const { return m_lstSelected.GetItemState(row); }
    intptr_t GetFirstSelectedItemPosition() override;
    int32_t GetNextSelectedItem(intptr_t& position) override;
    int32_t GetSelectionMark() const { return m_lstSelected.GetSelectionMark(); }
    void ClearFocusFlags() { m_lstSelected.ClearFocusFlags(); }
    void InsertSelectedItem(int32_t row, uint32_t state, bool anchor);
    void SelectAt(int32_t x, int32_t y, bool redraw, int32_t row, bool ctrl, bool shift);
    void ClearSelection() { m_lstSelected.RemoveAll(); }
    const tdxpanes::tdxRowSelection& GetSelection() const { return m_lstSelected; }

    // Input.
    static bool IsHandledKey(int keyCode);
    // The key of the pane's key table a key code stands for (keypad keys as the main
    // ones); 0 for a key the pane leaves alone.
    static int MovementKey(int keyCode);
    void OnVScroll(wxEventType type, int32_t amount, int mode);
    void SyncPartnerPanes(int32_t delta, int32_t newTop, int mode);
    void SwitchToScaledMap();
    void OpenDroppedPath(const wxString& path);

    ItdxComparePage* GetOwnerPage() const { return m_pOwner; }
    void SetOwnerPage(ItdxComparePage* owner) { m_pOwner = owner; }
    // Fills the pane with rows as not empty.
    bool SetItemCountEx(int32_t count) { return SetItemCount(0, count); }
    // Moves the window and recomputes its visible rows.
    void MoveTo(const wxPoint& point);
    // The controller's tooltip text of the row under the mouse.
    wxString GetTooltipText();
    static stEdgeRect ToEdges(const wxRect& rect);
    static wxRect FromEdges(const stEdgeRect& edges);
    uint8_t m_nKind = 0;
    int32_t m_bEmpty = 1;
    // Cleared by the controller while its vertical sync moves this pane.
    int32_t m_nSyncWord = 1;
    int32_t m_nPair = 1;

    // Scroll requests of the core that are not event types.
    static constexpr int kLineUpCode = 0;
    static constexpr int kLineDownCode = 1;
    static constexpr int kContextScaledMap = 1;

private:
    void OnPaint(wxPaintEvent& event);
    // Paints a file pane's or a map list's rows through its buffer of drawn rows, asking
    // again for the rows in `refreshed` (what was refreshed since the last paint); false
    // when it cannot (the pane is then painted whole).
    bool PaintThroughBuffer(wxDC& dc, const wxRect& refreshed);
    void DrawMapMarker(wxDC& dc);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnKeyDown(wxKeyEvent& event);
    // Runs the menu entry that carries a typed key (a scheme's Shift+N); false when none.
    bool RunMenuKey(const wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnContextMenuCommand(wxCommandEvent& event);
    void HandleLeftDown(wxMouseEvent& event);
    // Moves the selection's focus row by a step and scrolls the pane and its partners
    // when the new row is out of view.
    void MoveSelection(int32_t step);

    ItdxPaneController* Controller() const;
    stPaneRole Role() const;
    tdxPaneSessionDetails* Session() const;
    bool FileLoaded(int file) const;
    void MeasureA(wxDC& dc);
    void SetTop(int32_t top);
    void FillRecord(stDrawItemInfo& info, wxDC& dc) const;
    void RepaintLineDetails();

    int32_t m_nCharWidth = 0;
    int32_t m_nCharHeight = 0;
    stScrollInfo m_siVert;
    stScrollInfo m_siHorz;
    int32_t m_nLastTop = 0;
    wxPoint m_ptMouse;
    double m_dAvgCharWidth = 0;
    tdxpanes::tdxRowSelection m_lstSelected;
    int32_t m_nID;
    wxColour m_clrBk;
    int32_t m_nColumnWidth[kColumns] = {};
    int32_t m_nLineHeight = 0;
    int32_t m_nVisibleRows = 0;
    int32_t m_nItemCount = 0;
    ItdxComparePage* m_pOwner;
    bool m_bFontChanged = false;
    wxFont m_font;
    // The font m_nCharWidth and m_nCharHeight were measured in.
    wxFont m_measuredFont;
    int m_nWheelRotation = 0;
    tdxRowBuffer m_rowBuffer;
    // What was refreshed since the last paint, in client pixels.
    wxRect m_changed;

    bool m_bFilePane1 = false;
    bool m_bFilePane2 = false;
    bool m_bFilePane3 = false;
    bool m_bDetail1 = false;
    bool m_bDetail2 = false;
    bool m_bMap1 = false;
    bool m_bMap2 = false;
    bool m_bMap = false;

public:
    void SetHScrollInfo(const stScrollInfo& record) { m_siHorz = record; }
};
