/*
 * Draws a small button from a shaded background and a named image, and tracks whether the pointer
 * is over it. The setters store state and request a repaint; PaintTo then reads that state, turns
 * the kind into a name, the name into a bitmap, and places it with ImagePosition. Hover is updated
 * only when a caller runs UpdateHover, and painting does not depend on it.
 */
#include "panes/CTDButtonEx.h"

#include "app/tdxUiHooks.h"
#include "panes/tdxPanesText.h"

#include <wx/settings.h>
#include <wx/utils.h>

#include <iterator>

namespace {

// Room the image is centred in, in pixels.
constexpr int kImageRoom = 9;
// The image sits this far left of the centred position.
constexpr int kImageShift = 3;

} // namespace

CTDButtonEx::CTDButtonEx(wxWindow* pParent, wxWindowID nId, unsigned char, unsigned char, bool bDrawn)
    : m_bDrawn(bDrawn ? 1 : 0)
{
    Create(pParent, nId, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("control"));
    Bind(wxEVT_PAINT, &CTDButtonEx::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTDButtonEx::OnLeftDown, this);
}

void CTDButtonEx::SetImageKind(int nKind)
{
    m_nImage = nKind;
    Refresh();
    // Update paints at once, whereas SetImage leaves the repaint to the event loop.
    Update();
}

void CTDButtonEx::SetImage(bool bDrawn, int nKind)
{
    m_bDrawn = bDrawn ? 1 : 0;
    m_nImage = nKind;
    Refresh();
}

void CTDButtonEx::SetText(const wchar_t* pText)
{
    if (pText)
        SetLabel(wxString(pText));
}

bool CTDButtonEx::IsInside(int x, int y) const
{
    const wxSize client = GetClientSize();
    const int right = client.x - 1;
    const int bottom = client.y - 1;
    // A client width of 20 accepts x from 1 to 18.
    return 0 < x && x < right && 0 < y && y < bottom;
}

void CTDButtonEx::UpdateHover(const wxPoint* pScreen)
{
    const wxPoint client = ScreenToClient(pScreen ? *pScreen : wxGetMousePosition());
    const bool inside = IsInside(client.x, client.y);
    if (inside != m_bHover) {
        m_bHover = inside;
        Refresh(false);
    }
}

wxString CTDButtonEx::GetImageName(int nKind, bool bEnabled)
{
    // The kind is the index, so this order must match tdxButtonImage.
    static const wchar_t* const kNames[] = {
        L"FromLeftFrame_png",     L"FromRightFrame_png",     L"Down_arrow_png",         L"Up_merge_png",
        L"LeftToRightBefore_png", L"LeftToRightAfter_png", L"RightToLeftBefore_png", L"RightToLeftAfter_png",
    };
    if (nKind < 0 || nKind >= static_cast<int>(std::size(kNames)))
        return wxString();
    const wxString name(kNames[nKind]);
    return bEnabled ? name : wxS("dis") + name;
}

wxPoint CTDButtonEx::ImagePosition(const wxSize& client)
{
    // Centred across; the bitmap's top stays at the client origin.
    int left = 0;
    const int right = client.x - 1;
    // A width of 20 gives 5 after centring and 2 after the shift. At 10 or less there is nothing
    // to centre, and the image starts at -3, partly clipped.
    if (right - left > kImageRoom)
        left += (right - left - kImageRoom) / 2;
    return wxPoint(left - kImageShift, 0);
}

void CTDButtonEx::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintTo(dc);
}

void CTDButtonEx::PaintTo(wxDC& dc)
{
    if (!m_bDrawn)
        return;
    const wxSize client = GetClientSize();
    dc.GradientFillLinear(wxRect(client), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW),
                          wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), wxSOUTH);
    if (m_nImage < 0)
        return;
    const wxBitmap bitmap = GetCommandBitmap(tdxTr(GetImageName(m_nImage, IsEnabled())));
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, ImagePosition(client), true);
}
