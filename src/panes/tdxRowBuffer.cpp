#include "panes/tdxRowBuffer.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

void tdxRowSteps::Fill(const wxRect& rect, const wxColour& colour, bool hatched)
{
    m_steps.push_back({stRowStep::Kind::Fill, hatched, rect, colour, {}});
}

void tdxRowSteps::TextColour(const wxColour& colour)
{
    m_steps.push_back({stRowStep::Kind::TextColour, false, {}, colour, {}});
}

void tdxRowSteps::Text(const wxString& text, int x, int y)
{
    m_steps.push_back({stRowStep::Kind::Text, false, wxRect(x, y, 0, 0), {}, text});
}

void tdxRowSteps::DrawTo(wxDC& dc) const
{
    // The text goes to the drawing context itself where there is one: the device context
    // would lay every text out a second time, only to widen its bounding box.
    wxGraphicsContext* context = dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT ? dc.GetGraphicsContext() : nullptr;
    for (const stRowStep& step : m_steps)
        switch (step.m_kind) {
        case stRowStep::Kind::Fill:
            dc.SetBrush(wxBrush(step.m_colour, step.m_bHatched ? wxBRUSHSTYLE_VERTICAL_HATCH : wxBRUSHSTYLE_SOLID));
            dc.DrawRectangle(step.m_rect);
            break;
        case stRowStep::Kind::TextColour: dc.SetTextForeground(step.m_colour); break;
        case stRowStep::Kind::Text:
            if (context)
                context->DrawText(step.m_text, step.m_rect.x, step.m_rect.y);
            else
                dc.DrawText(step.m_text, step.m_rect.x, step.m_rect.y);
            break;
        }
}

tdxRowBuffer::~tdxRowBuffer() { Forget(); }

void tdxRowBuffer::Forget()
{
    if (m_pSurface) {
        cairo_surface_destroy(m_pSurface);
        m_pSurface = nullptr;
    }
    m_rows.clear();
    m_nBase = 0;
}

int32_t tdxRowBuffer::SlotOf(int32_t line) const
{
    const int32_t slots = static_cast<int32_t>(m_rows.size());
    return (m_nBase + line) % slots;
}

void tdxRowBuffer::MoveRows(int32_t top)
{
    const int32_t shift = top - m_nTop;
    m_nTop = top;
    if (shift == 0)
        return;
    const int32_t slots = static_cast<int32_t>(m_rows.size());
    if (std::abs(shift) >= slots) {
        std::fill(m_rows.begin(), m_rows.end(), std::nullopt);
        return;
    }
    // The lines stay in their slots, the first line shown moves: a scroll copies no pixels.
    m_nBase = ((m_nBase + shift) % slots + slots) % slots;
    // The slots of the lines scrolled out now hold the lines that come into view.
    const int32_t from = shift > 0 ? slots - shift : 0;
    for (int32_t line = from; line < from + std::abs(shift); ++line)
        m_rows[SlotOf(line)].reset();
}

bool tdxRowBuffer::Paint(wxDC& dc, const stLook& look, const stShown& shown, const tdxLineSteps& steps)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    auto* target = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    if (!target || look.m_size.x < 1 || look.m_size.y < 1 || look.m_nLineHeight < 1)
        return false;
    const int height = look.m_nLineHeight;
    if (!m_pSurface || !(look == m_look)) {
        Forget();
        // A slot for every line that can show, the one cut at the bottom too.
        const int32_t slots = look.m_size.y / height + 2;
        cairo_surface_t* like = cairo_get_target(target);
        m_pSurface = cairo_surface_create_similar(like, CAIRO_CONTENT_COLOR, look.m_size.x, slots * height);
        if (cairo_surface_status(m_pSurface) != CAIRO_STATUS_SUCCESS) {
            Forget();
            return false;
        }
        m_rows.assign(static_cast<size_t>(slots), std::nullopt);
        m_look = look;
        m_nTop = shown.m_nTop;
    }
    const int32_t slots = static_cast<int32_t>(m_rows.size());
    const int32_t lines = std::clamp(shown.m_nLines, 0, slots);
    MoveRows(shown.m_nTop);

    // The drawing context is made only when a row is drawn: most paints draw none.
    cairo_t* drawing = nullptr;
    std::optional<wxGCDC> buffer;
    const wxBrush background(look.m_background, wxBRUSHSTYLE_SOLID);
    const int32_t first = std::clamp(shown.m_nRegionFirst, 0, lines);
    const int32_t last = std::clamp(shown.m_nRegionLast, first, lines);
    tdxRowSteps row;
    for (int32_t i = first; i < last; ++i) {
        std::optional<tdxRowSteps>& held = m_rows[SlotOf(i)];
        const bool changed = i >= shown.m_nChangedFirst && i < shown.m_nChangedLast;
        if (held && !changed)
            continue;
        row = tdxRowSteps();
        steps(i, row);
        if (held && *held == row)
            continue;
        if (!drawing) {
            drawing = cairo_create(m_pSurface);
            buffer.emplace(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(drawing));
            buffer->SetPen(*wxTRANSPARENT_PEN);
            if (look.m_font.IsOk())
                buffer->SetFont(look.m_font);
        }
        // A context made on a surface knows no size, so its own clipping would end at
        // nothing: the row is clipped on the surface's context, which it draws through,
        // and moved to its slot there.
        const wxRect line(0, 0, look.m_size.x, height);
        cairo_save(drawing);
        cairo_translate(drawing, 0, double(SlotOf(i)) * height);
        cairo_rectangle(drawing, line.x, line.y, line.width, line.height);
        cairo_clip(drawing);
        buffer->SetBrush(background);
        buffer->DrawRectangle(line);
        row.DrawTo(*buffer);
        cairo_restore(drawing);
        held = std::move(row);
    }
    if (drawing) {
        buffer.reset();
        // The context held its own reference to the surface's context.
        cairo_destroy(drawing);
        cairo_surface_flush(m_pSurface);
    }
    // The lines shown lie in the slots from the base on, wrapping to slot 0.
    const int32_t upper = std::min(lines, slots - m_nBase);
    cairo_save(target);
    cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
    if (upper > 0) {
        cairo_set_source_surface(target, m_pSurface, 0, -double(m_nBase) * height);
        cairo_rectangle(target, 0, 0, look.m_size.x, double(upper) * height);
        cairo_fill(target);
    }
    if (lines > upper) {
        cairo_set_source_surface(target, m_pSurface, 0, double(upper) * height);
        cairo_rectangle(target, 0, double(upper) * height, look.m_size.x, double(lines - upper) * height);
        cairo_fill(target);
    }
    cairo_restore(target);
    const int below = lines * height;
    if (below < look.m_size.y) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(background);
        dc.DrawRectangle(0, below, look.m_size.x, look.m_size.y - below);
    }
    return true;
}
