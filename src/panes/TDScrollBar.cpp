#include "panes/TDScrollBar.h"

#include "app/tdxMainWindowLink.h"
#include "panes/tdxPaneHost.h"

#include <gtk/gtk.h>

TDScrollBar::TDScrollBar()
{
    for (const wxEventTypeTag<wxScrollEvent>& type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                                   wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                                   wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        Bind(type, &TDScrollBar::OnScroll, this);
}

TDScrollBar::~TDScrollBar() = default;

bool TDScrollBar::CreateBar(wxWindow* parent, wxWindowID id)
{
    if (!Create(parent, id, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL))
        return false;
    m_hCreated = GetHandle();
    // A new bar has no range at all, which the toolkit draws as a small thumb that does
    // nothing; a bar without a text shows the same empty range a closed file leaves.
    SetScrollbar(0, 0, 0, 0);
    return true;
}

void TDScrollBar::SetOwner(ItdxComparePage* owner, int pane)
{
    m_pOwner = owner;
    m_nPane = static_cast<uint8_t>(pane);
}

ItdxComparePage* TDScrollBar::FindOwner()
{
    if (!m_pOwner)
        if (tdxMainWindowLink* link = tdxGetMainWindowLink())
            m_pOwner = dynamic_cast<ItdxComparePage*>(link->GetActivePage());
    return m_pOwner;
}

bool TDScrollBar::SetScrollInfo(const stScrollInfo& record, bool redraw)
{
    // The toolkit lays the window out again after every new range, even an unchanged one;
    // set from a size handler, that would start another layout pass and a full repaint.
    // The toolkit keeps no empty range: the library gives it one unit, all thumb.
    const bool empty = record.m_nMax <= 0;
    const int range = empty ? 1 : record.m_nMax;
    const int thumb = empty ? 1 : record.m_nPage;
    if (range == GetRange() && thumb == GetThumbSize() && (empty || record.m_nPage == GetPageSize())) {
        if (record.m_nPos != GetThumbPosition())
            SetThumbPosition(record.m_nPos);
        return true;
    }
    SetScrollbar(record.m_nPos, record.m_nPage, record.m_nMax, record.m_nPage, redraw);
    SetThumbPosition(record.m_nPos);
    return true;
}

void TDScrollBar::SetThumbPosition(int position)
{
    wxScrollBar::SetThumbPosition(position);
    RedrawThumbWhenIdle();
}

void TDScrollBar::RedrawThumbWhenIdle()
{
    // GTK draws the thumb of a bar inside a self-drawn pane where it stood before the last
    // move until the bar moves again or is laid out: once the toolkit is idle, it is moved
    // through a neighbour and back, and laid out again in the room it has (nothing else
    // lays it out while the pane keeps its size).
    if (m_bRedrawPending)
        return;
    m_bRedrawPending = true;
    CallAfter([this] {
        m_bRedrawPending = false;
        if (!IsCreated())
            return;
        const int pos = GetThumbPosition();
        const int neighbour = pos < GetRange() - GetThumbSize() ? pos + 1 : pos - 1;
        if (neighbour < 0)
            return;
        wxScrollBar::SetThumbPosition(neighbour);
        wxScrollBar::SetThumbPosition(pos);
        GtkWidget* widget = GetHandle();
        GtkAllocation room;
        GtkRequisition least;
        gtk_widget_get_allocation(widget, &room);
        gtk_widget_get_preferred_size(widget, &least, nullptr);
        if (gtk_widget_get_mapped(widget) && room.width >= least.width && room.height >= least.height)
            gtk_widget_size_allocate(widget, &room);
    });
}

bool TDScrollBar::GetScrollInfo(stScrollInfo& record) const
{
    record.m_nPos = GetThumbPosition();
    record.m_nMax = GetRange();
    record.m_nPage = GetThumbSize();
    return true;
}

bool TDScrollBar::SetThumbPosition(int position, int refuse)
{
    ItdxComparePage* owner = FindOwner();
    if (!owner || !owner->GetPaneSession() || refuse)
        return false;
    ItdxPaneController* controller = owner->GetController();
    if (!controller || !controller->GetFacade())
        return false;
    SetThumbPosition(position);
    return true;
}

void TDScrollBar::OnScroll(wxScrollEvent& event)
{
    ItdxComparePage* owner = FindOwner();
    if (owner && owner->GetPaneSession())
        if (ItdxPaneController* controller = owner->GetController())
            controller->ScrollByEvent(event.GetEventType(), event.GetPosition(), this, 0);
    event.Skip();
}
