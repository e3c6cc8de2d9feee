#pragma once
// A colour swatch that stands in for a push button without label: it draws its background
// colour itself (a themed GTK3 button may not show one) and keeps it. A left press reaches
// handlers bound to the swatch as wxEVT_LEFT_DOWN; a press released over it, Space or
// Enter sends wxEVT_BUTTON with the swatch's id. GUI thread only.
#include <wx/control.h>

class tdxColourSwatch : public wxControl {
public:
    tdxColourSwatch(wxWindow* pParent, wxWindowID id, const wxColour& colour = *wxWHITE,
                    const wxSize& size = wxDefaultSize);

    // The colour shown is the window's background colour.
    wxColour GetColour() const { return GetBackgroundColour(); }
    void SetColour(const wxColour& colour);

    bool AcceptsFocus() const override { return true; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void SendClick();

    bool m_bPressed = false;

    wxDECLARE_EVENT_TABLE();
};
