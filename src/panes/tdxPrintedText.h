#pragma once
// The row texts of a print on the toolkit's printer context. The library's text call on
// that context lays every text out twice (once to measure it, once more to show it, as
// showing marks the layout stale); a print of many rows spends most of its time there.
// This keeps one layout for the print and lays each text out once, with the library's
// font, scale and colour, after checking once that it measures texts as the library
// does. Any other context, or a setting it does not repeat, gets the library's call.
// GUI thread only.
#include <wx/dc.h>
#include <wx/font.h>

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

class tdxPrintedText {
public:
    tdxPrintedText() = default;
    ~tdxPrintedText() { Clear(); }
    tdxPrintedText(const tdxPrintedText&) = delete;
    tdxPrintedText& operator=(const tdxPrintedText&) = delete;

    void Draw(wxDC& dc, const wxString& text, wxCoord x, wxCoord y);
    void Clear();

private:
    bool Prepare(wxDC& dc, cairo_t* cr);

    cairo_t* m_pCairo = nullptr;
    PangoLayout* m_pLayout = nullptr;
    wxFont m_font;
    double m_dScaleX = 0, m_dScaleY = 0;
    double m_aMatrix[4] = {};
    bool m_bSame = false; // measures as the library does
};
