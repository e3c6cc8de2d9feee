#pragma once
// The narrow strip between the left and the right file pane. With the session's
// relation-lines word on it paints itself in the button-face colour (and records that
// colour as entry 15 of the display table); otherwise it keeps the default background,
// which the toolkit paints. The controller keeps and destroys it. GUI thread only.
#include <wx/control.h>

class ItdxComparePage;

class CRelPane : public wxControl {
public:
    CRelPane(ItdxComparePage* owner, wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = 0);

    void SetRedrawFlag(int value) { m_nRedraw = value; }
    int GetRedrawFlag() const { return m_nRedraw; }
    void SetWidth(int width)
    {
        if (width > 0)
            m_nWidth = width;
    }
    int GetWidth() const { return m_nWidth; }
    // Whether the strip paints itself now.
    bool PaintsItself() const;

private:
    void OnPaint(wxPaintEvent& event);

    ItdxComparePage* m_pOwner;
    int m_nWidth = 0;
    int m_nRedraw = 0;
};
