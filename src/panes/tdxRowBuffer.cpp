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
    for (cairo_surface_t** surface : {&m_pFront, &m_pBack})
        if (*surface) {
            cairo_surface_destroy(*surface);
            *surface = nullptr;
        }
    m_rows.clear();
}

void tdxRowBuffer::MoveRows(int32_t top)
{
    const int32_t shift = top - m_nTop;
    m_nTop = top;
    if (shift == 0)
        return;
    const int32_t count = static_cast<int32_t>(m_rows.size());
    if (std::abs(shift) >= count) {
        std::fill(m_rows.begin(), m_rows.end(), std::nullopt);
        return;
    }
    // A surface drawn onto itself is undefined: the rows go to the other one.
    cairo_t* copy = cairo_create(m_pBack);
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(copy, m_pFront, 0, -double(shift) * m_look.m_nLineHeight);
    cairo_paint(copy);
    cairo_destroy(copy);
    std::swap(m_pFront, m_pBack);
    if (shift > 0) {
        std::move(m_rows.begin() + shift, m_rows.end(), m_rows.begin());
        std::fill(m_rows.end() - shift, m_rows.end(), std::nullopt);
    } else {
        std::move_backward(m_rows.begin(), m_rows.end() + shift, m_rows.end());
        std::fill(m_rows.begin(), m_rows.begin() - shift, std::nullopt);
    }
}

bool tdxRowBuffer::Paint(wxDC& dc, const stLook& look, int32_t top, const std::vector<tdxRowSteps>& rows)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    auto* target = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    if (!target || look.m_size.x < 1 || look.m_size.y < 1 || look.m_nLineHeight < 1)
        return false;
    if (!m_pFront || !(look == m_look)) {
        Forget();
        cairo_surface_t* like = cairo_get_target(target);
        m_pFront = cairo_surface_create_similar(like, CAIRO_CONTENT_COLOR, look.m_size.x, look.m_size.y);
        m_pBack = cairo_surface_create_similar(like, CAIRO_CONTENT_COLOR, look.m_size.x, look.m_size.y);
        if (cairo_surface_status(m_pFront) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_status(m_pBack) != CAIRO_STATUS_SUCCESS) {
            Forget();
            return false;
        }
        m_look = look;
        m_nTop = top;
    }
    m_rows.resize(rows.size());
    MoveRows(top);

    cairo_t* drawing = cairo_create(m_pFront);
    {
        wxGCDC buffer(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(drawing));
        const wxBrush background(look.m_background, wxBRUSHSTYLE_SOLID);
        buffer.SetPen(*wxTRANSPARENT_PEN);
        if (look.m_font.IsOk())
            buffer.SetFont(look.m_font);
        const int height = look.m_nLineHeight;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (m_rows[i] && *m_rows[i] == rows[i])
                continue;
            // A context made on a surface knows no size, so its own clipping would end at
            // nothing: the row is clipped on the surface's context, which it draws through.
            const wxRect line(0, int(i) * height, look.m_size.x, height);
            cairo_save(drawing);
            cairo_rectangle(drawing, line.x, line.y, line.width, line.height);
            cairo_clip(drawing);
            buffer.SetBrush(background);
            buffer.DrawRectangle(line);
            rows[i].DrawTo(buffer);
            cairo_restore(drawing);
            m_rows[i] = rows[i];
        }
        const int below = int(rows.size()) * height;
        if (below < look.m_size.y) {
            buffer.SetBrush(background);
            buffer.DrawRectangle(0, below, look.m_size.x, look.m_size.y - below);
        }
    }
    // The context holds its own reference to the surface's context.
    cairo_destroy(drawing);
    cairo_surface_flush(m_pFront);
    cairo_save(target);
    cairo_set_source_surface(target, m_pFront, 0, 0);
    cairo_rectangle(target, 0, 0, look.m_size.x, look.m_size.y);
    cairo_fill(target);
    cairo_restore(target);
    return true;
}
