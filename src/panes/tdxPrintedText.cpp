/*
 * Draws text on a printer context through one cached Pango layout, falling back to the device
 * context's own call. Draw is the entry and asks Prepare on each eligible text whether the cached
 * layout fits the current font, scale and matrix. Prepare rebuilds it through Clear when one of
 * them changed and remembers the outcome of a test measurement, so later texts with the same
 * settings skip both.
 */
#include "panes/tdxPrintedText.h"

#include <wx/dc.h>
#include <wx/fontutil.h>
#include <wx/gtk/print.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>

namespace {

// The library's size factor for a font on a printer context (a point there is 1/72 inch).
struct stPointSize : wxDCImpl {
    using wxDCImpl::GetFontPointSizeAdjustment;
};

// User and logical scale multiply: 2.0 and 0.5 give 1.0.
double CombinedScale(const wxDC& dc, bool bX)
{
    double userX = 1, userY = 1, logicalX = 1, logicalY = 1;
    dc.GetUserScale(&userX, &userY);
    dc.GetLogicalScale(&logicalX, &logicalY);
    return bX ? userX * logicalX : userY * logicalY;
}

} // namespace

void tdxPrintedText::Clear()
{
    if (m_pLayout)
        g_object_unref(m_pLayout);
    m_pLayout = nullptr;
    if (m_pCairo)
        cairo_destroy(m_pCairo);
    m_pCairo = nullptr;
    m_bSame = false;
}

// Answers whether the layout may be used. A failed measurement keeps its layout, so the refusal is
// answered from the cache as well.
bool tdxPrintedText::Prepare(wxDC& dc, cairo_t* cr)
{
    const wxFont& font = dc.GetFont();
    const double scaleX = CombinedScale(dc, true);
    const double scaleY = CombinedScale(dc, false);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // The matrix's translation is left out, so a moved origin alone does not force a rebuild.
    const double now[4] = {matrix.xx, matrix.yx, matrix.xy, matrix.yy};
    if (m_pLayout && cr == m_pCairo && font == m_font && scaleX == m_dScaleX && scaleY == m_dScaleY &&
        std::memcmp(now, m_aMatrix, sizeof now) == 0)
        return m_bSame;
    Clear();
    // The reference keeps this context alive, so a new one cannot reuse its address and pass the
    // pointer comparison above.
    m_pCairo = cairo_reference(cr);
    m_font = font;
    m_dScaleX = scaleX;
    m_dScaleY = scaleY;
    std::memcpy(m_aMatrix, now, sizeof now);
    // Leaves the layout null, so such a font is examined again at the next call.
    if (!font.IsOk() || font.GetUnderlined() || font.GetStrikethrough() || !font.GetNativeFontInfo())
        return m_bSame = false;

    // The context the toolkit's print context makes: metrics unhinted, points at 72 per inch.
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72.0);
    // The scale is in force only while Pango reads the context's matrix; the restore hands the
    // context back unchanged.
    cairo_save(cr);
    cairo_scale(cr, scaleX, scaleY);
    pango_cairo_update_context(cr, context);
    cairo_restore(cr);
    m_pLayout = pango_layout_new(context);
    // The layout holds its own reference to the context.
    g_object_unref(context);
    PangoFontDescription* description = pango_font_description_copy(font.GetNativeFontInfo()->description);
    const float size = pango_font_description_get_size(description) * stPointSize::GetFontPointSizeAdjustment(72.0);
    pango_font_description_set_size(description, static_cast<gint>(size));
    pango_layout_set_font_description(m_pLayout, description);
    pango_font_description_free(description);

    // Trusted only where it measures a text as the library does.
    const wxString sample = wxS("Wg 10 <> |");
    const wxScopedCharBuffer bytes = sample.utf8_str();
    pango_layout_set_text(m_pLayout, bytes.data(), static_cast<int>(bytes.length()));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(m_pLayout, &w, &h);
    // Width and height must both match exactly.
    return m_bSame = dc.GetTextExtent(sample) == wxSize(w, h);
}

void tdxPrintedText::Draw(wxDC& dc, const wxString& text, wxCoord x, wxCoord y)
{
    auto* cr = static_cast<cairo_t*>(dc.GetImpl() ? dc.GetImpl()->GetCairoContext() : nullptr);
    // Only the printer context's texts: others draw through the library, as do texts on a
    // filled background.
    if (!cr || !dc.GetImpl()->IsKindOf(wxCLASSINFO(wxGtkPrinterDCImpl)) || dc.GetBackgroundMode() == wxBRUSHSTYLE_SOLID ||
        !Prepare(dc, cr)) {
        dc.DrawText(text, x, y);
        return;
    }
    if (text.empty())
        return;
    const wxScopedCharBuffer bytes = text.utf8_str();
    pango_layout_set_text(m_pLayout, bytes.data(), static_cast<int>(bytes.length()));
    const wxColour colour = dc.GetTextForeground();
    // Set before the scaling below, as these coordinates are already in device units; cairo keeps
    // the point through the later scale.
    cairo_move_to(cr, dc.LogicalToDeviceX(x), dc.LogicalToDeviceY(y));
    cairo_save(cr);
    // Channels go from 0-255 to 0-1, so 51 becomes 0.2; an invalid colour leaves the current
    // source in use.
    if (colour.IsOk())
        cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                              colour.Alpha() / 255.0);
    cairo_scale(cr, m_dScaleX, m_dScaleY);
    pango_cairo_show_layout(cr, m_pLayout);
    cairo_restore(cr);
}
