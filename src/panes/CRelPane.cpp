#include "panes/CRelPane.h"

#include "panes/tdxPaneColours.h"
#include "panes/tdxPaneHost.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

CRelPane::CRelPane(ItdxComparePage* owner, wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : m_pOwner(owner)
{
    Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, "control");
    Bind(wxEVT_PAINT, &CRelPane::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent& event) { event.Skip(); });
    Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
}

bool CRelPane::PaintsItself() const
{
    const tdxPaneSessionDetails* session = m_pOwner ? m_pOwner->GetPaneSession() : nullptr;
    return session && session->m_nRelationLines != 0;
}

void CRelPane::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Without relation lines the strip shows its background, as a default erase would:
    // GTK 3 leaves what a window does not paint to whatever was shown there before.
    dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    if (!PaintsItself())
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize size = GetClientSize();
    tdxColourTable& table = tdxpanes::CurrentColours();
    table[15] = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBrush(wxBrush(table[15], wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, size.x, size.y);
}
