#pragma once
// The scaled difference map: all display rows of a pair folded into the window's height,
// one band per pixel row, with a red outline over the rows the left file pane shows. The
// band states are computed once per view, height and filter (tdxMapBands) and painted from
// that cache; moving the marker repaints only the pixel rows under the old and the new
// outline. A click scrolls the panes there; the context menu switches to the scrollable
// map. GUI thread only.
#include "panes/tdxMapBands.h"
#include "panes/tdxPaneHost.h"

#include <wx/window.h>

class wxDC;

class CScaleDiffMap : public wxWindow {
public:
    static constexpr int kContextScrollableMap = 1;
    // The outline leaves the four rightmost columns to the bands.
    static constexpr int kMarkerInset = 4;

    CScaleDiffMap(ItdxComparePage* owner, wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);

    bool ShowWindow(int command);
    bool SetRange(int x, int y, int width, int height);
    int32_t GetMapLineCount(int pair);
    // Asks for the marker to follow the left file pane: refreshes the rows under the old
    // and the new outline.
    void DrawMap();
    void SwitchToScrollableMap();
    void ToggleMapKind();
    // Repaints the bands (the outline follows with the paint).
    void RepaintBands() { Refresh(false); }
    // Paints the map into any context: what the paint handler draws, also for tests;
    // `rows` limits the work to the pixel rows [first, last].
    void PaintTo(wxDC& dc, int firstRow = 0, int lastRow = INT32_MAX);

    // Bands and outline as the window-free half computes them (for tests and the tool).
    const tdxpanes::tdxMapBands& GetBands() const { return m_bands; }
    // The marker's first and last pixel row as last computed; -1 before.
    int GetMarkerTop() const { return m_nMarkerTop; }
    int GetMarkerBottom() const { return m_nMarkerBottom; }
    // Computes the band states when the cached ones do not fit; false when the map
    // cannot show bands now.
    bool EnsureBands();
    // The outline rows now wanted; false when no marker is drawn.
    bool WantedMarker(int& top, int& bottom);
    // Band height h: client height - 1.
    int BandHeight() const { return GetClientSize().y - 1; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    ItdxPaneController* Controller() const;
    bool CommonGuard() const;
    bool PaintGuard() const;
    bool MarkerGuard() const;
    void RefreshRows(int top, int bottom);

    ItdxComparePage* m_pOwner;
    tdxpanes::tdxMapBands m_bands;
    int m_nMarkerTop = -1;
    int m_nMarkerBottom = -1;
};
