// The drawn colour swatch of the colour tabs and the text colour dialog.
#include "preferences/tdxColourSwatch.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

// A static table: handlers that the dialogs bind to a swatch run before these.
wxBEGIN_EVENT_TABLE(tdxColourSwatch, wxControl)
    EVT_PAINT(tdxColourSwatch::OnPaint)
    EVT_LEFT_DOWN(tdxColourSwatch::OnLeftDown)
    EVT_LEFT_UP(tdxColourSwatch::OnLeftUp)
    EVT_LEAVE_WINDOW(tdxColourSwatch::OnLeave)
    EVT_KEY_DOWN(tdxColourSwatch::OnKeyDown)
    EVT_SET_FOCUS(tdxColourSwatch::OnFocus)
    EVT_KILL_FOCUS(tdxColourSwatch::OnFocus)
wxEND_EVENT_TABLE()

tdxColourSwatch::tdxColourSwatch(wxWindow* pParent, wxWindowID id, const wxColour& colour,
                                 const wxSize& size)
    : wxControl(pParent, id, wxDefaultPosition, size, wxBORDER_NONE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::SetBackgroundColour(colour);
    SetInitialSize(size);
}

void tdxColourSwatch::SetColour(const wxColour& colour)
{
    wxControl::SetBackgroundColour(colour);
    Refresh();
}

wxSize tdxColourSwatch::DoGetBestSize() const
{
    const wxSize button = wxButton::GetDefaultSize(const_cast<tdxColourSwatch*>(this));
    return wxSize(std::max(button.x, 40), std::max(button.y, 24));
}

void tdxColourSwatch::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect whole(GetClientSize());
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    // A frame in the text colour, then the colour inside a small margin.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNSHADOW
                                                            : wxSYS_COLOUR_GRAYTEXT)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(whole);
    const wxRect inner = wxRect(whole).Deflate(3);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(inner);
    if (HasFocus())
        wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(whole).Deflate(1));
}

void tdxColourSwatch::OnLeftDown(wxMouseEvent& event)
{
    // Handlers bound by the dialogs run first and may open a modal colour dialog, after
    // which the release may never come here: no capture, and leaving forgets the press.
    m_bPressed = true;
    SetFocus();
    event.Skip();
}

void tdxColourSwatch::OnLeftUp(wxMouseEvent& event)
{
    const bool click = m_bPressed && wxRect(GetClientSize()).Contains(event.GetPosition());
    m_bPressed = false;
    if (click)
        SendClick();
}

void tdxColourSwatch::OnLeave(wxMouseEvent& event)
{
    m_bPressed = false;
    event.Skip();
}

void tdxColourSwatch::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        SendClick();
        return;
    default:
        event.Skip();
    }
}

void tdxColourSwatch::OnFocus(wxFocusEvent& event)
{
    Refresh();
    event.Skip();
}

void tdxColourSwatch::SendClick()
{
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}
