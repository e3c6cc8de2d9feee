#pragma once
// The drawn rows of a file pane kept between paints. A row is recorded as the steps that
// draw it (fills, text colours, texts), placed as if the row were the pane's first line, so
// the same row records the same steps wherever it is shown; the pane's buffer holds the
// pixels of the rows it drew with the steps of each, in a ring of line slots. A scroll
// moves where the first line shown lies in the ring, and a paint draws only the rows whose
// steps differ from those the buffer holds in their slots, so a scroll or a key step draws
// what changed and nothing else. The buffer lives on
// the display's side (a surface like the window's own), so its pixels are the window's.
// GUI thread only; used only inside the pane's paint handler.
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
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
    // The lines a paint shows, `lines` rows from `top`; the paint's region touches lines
    // [m_nRegionFirst, m_nRegionLast), of which [m_nChangedFirst, m_nChangedLast) may show
    // something else now (the pane was told so). A line of the region that the buffer holds
    // and that has not changed is shown as it is held, without asking for its steps.
    struct stShown {
        int32_t m_nTop = 0;
        int32_t m_nLines = 0;
        int32_t m_nRegionFirst = 0;
        int32_t m_nRegionLast = 0;
        int32_t m_nChangedFirst = 0;
        int32_t m_nChangedLast = 0;
    };
    // Records the steps of a line (0 the first line shown) as if it were the first line.
    using tdxLineSteps = std::function<void(int32_t line, tdxRowSteps& steps)>;
    // Paints the rows onto the paint context `dc`; false when the context offers no surface
    // to keep pixels in.
    bool Paint(wxDC& dc, const stLook& look, const stShown& shown, const tdxLineSteps& steps);
    // Drops the kept pixels (the next paint draws every row).
    void Forget();

private:
    void MoveRows(int32_t top);
    // The slot that holds a line (0 the first line shown).
    int32_t SlotOf(int32_t line) const;

    // A ring of line slots, one line high each.
    cairo_surface_t* m_pSurface = nullptr;
    stLook m_look;
    int32_t m_nTop = 0;
    // The slot of the first line shown.
    int32_t m_nBase = 0;
    // The steps of the row drawn in each slot; none for a slot not drawn.
    std::vector<std::optional<tdxRowSteps>> m_rows;
};
