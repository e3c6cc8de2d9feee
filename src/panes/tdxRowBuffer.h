#pragma once
// The drawn rows of a file pane kept between paints. A row is recorded as the steps that
// draw it (fills, text colours, texts); the pane's buffer holds the pixels of the rows it
// drew with the steps of each. A paint moves the pixels of the rows still shown to where
// they now belong and draws only the rows whose steps differ from those the buffer holds
// there, so a scroll or a key step draws what changed and nothing else. The buffer lives on
// the display's side (a surface like the window's own), so its pixels are the window's.
// GUI thread only; used only inside the pane's paint handler.
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <vector>

class wxDC;
typedef struct _cairo_surface cairo_surface_t;

struct stRowStep {
    enum class Kind : uint8_t { Fill, TextColour, Text };
    Kind m_kind = Kind::Fill;
    bool m_bHatched = false;
    // A fill's rectangle; a text's position in its x and y.
    wxRect m_rect;
    wxColour m_colour;
    wxString m_text;
    bool operator==(const stRowStep& other) const = default;
};

class tdxRowSteps {
public:
    void Fill(const wxRect& rect, const wxColour& colour, bool hatched);
    void TextColour(const wxColour& colour);
    void Text(const wxString& text, int x, int y);
    // Draws the steps into a context as the row renderer draws them itself.
    void DrawTo(wxDC& dc) const;
    bool operator==(const tdxRowSteps& other) const = default;

private:
    std::vector<stRowStep> m_steps;
};

class tdxRowBuffer {
public:
    tdxRowBuffer() = default;
    ~tdxRowBuffer();
    tdxRowBuffer(const tdxRowBuffer&) = delete;
    tdxRowBuffer& operator=(const tdxRowBuffer&) = delete;

    // The look every row shares; a change of any of them draws every row again.
    struct stLook {
        wxSize m_size;
        wxColour m_background;
        wxFont m_font;
        int m_nLineHeight = 0;
        bool operator==(const stLook& other) const = default;
    };
    // Paints the rows from `top` (their steps in `rows`, one a line from the top) onto the
    // paint context `dc`; false when the context offers no surface to keep pixels in.
    bool Paint(wxDC& dc, const stLook& look, int32_t top, const std::vector<tdxRowSteps>& rows);
    // Drops the kept pixels (the next paint draws every row).
    void Forget();

private:
    void MoveRows(int32_t top);

    cairo_surface_t* m_pFront = nullptr;
    cairo_surface_t* m_pBack = nullptr;
    stLook m_look;
    int32_t m_nTop = 0;
    // The steps of the row drawn at each line of the buffer; none for a line not drawn.
    std::vector<std::optional<tdxRowSteps>> m_rows;
};
