/*
 * Stateless helpers that measure text through a device context or window and paint a highlight; a
 * null context, window or list gives a fallback or an early return.
 */
#include "app/tdxTextMeasure.h"

#include <wx/dc.h>
#include <wx/listctrl.h>
#include <wx/window.h>

namespace tdxText {

void GetCharExtent(wxSize& size, wxDC* pDC, wxChar c)
{
    if (!pDC) {
        size = wxSize(7, 7);
        return;
    }
    wxCoord w = 0, h = 0;
    pDC->GetTextExtent(wxString(c), &w, &h);
    size = wxSize(w ? w : 7, h);
}

void GetCharExtentEx(wxSize& size, wxDC* pDC, wxChar c)
{
    GetCharExtent(size, pDC, c);
}

int MeasureTextWidth(wxDC* pDC, const wchar_t* pText, int nCount)
{
    if (!pDC || !pText || nCount < 1)
        return 0;
    wxCoord w = 0, h = 0;
    // The count only gates the call: the text is measured up to its terminator, which it must
    // have.
    pDC->GetTextExtent(wxString(pText), &w, &h);
    return w > 0 ? w : 0;
}

void GetWindowTextWidth(wxWindow* pWindow, int& nWidth, const wxString& text)
{
    // Without a window, nWidth keeps the caller's value.
    if (!pWindow)
        return;
    nWidth = pWindow->GetTextExtent(text).x;
}

void AddListItemFitted(wxListCtrl* pList, long nItem, int nColumn, const wxString& text)
{
    if (!pList)
        return;
    pList->InsertItem(nItem, text);
    // The item is already inserted, so a column out of range skips only the widening.
    if (nColumn < 0 || nColumn >= pList->GetColumnCount())
        return;
    int nText = pList->GetTextExtent(text).x;
    if (pList->GetColumnWidth(nColumn) < nText)
        pList->SetColumnWidth(nColumn, nText + 20);
}

void DrawHighlightBox(wxDC* pDC, int nLeft, int nTop, int nRight, int nBottom)
{
    if (!pDC)
        return;
    auto Fill = [&](int l, int t, int r, int b, const wxColour& colour) {
        if (r <= l || b <= t)
            return;
        pDC->SetPen(*wxTRANSPARENT_PEN);
        pDC->SetBrush(wxBrush(colour));
        pDC->DrawRectangle(l, t, r - l, b - t);
    };
    // The second fill covers all but a one-pixel edge; a box 2 wide has no inside and stays blue.
    Fill(nLeft, nTop, nRight, nBottom, wxColour(51, 153, 255));
    Fill(nLeft + 1, nTop + 1, nRight - 1, nBottom - 1, wxColour(194, 226, 255));
}

} // namespace tdxText
