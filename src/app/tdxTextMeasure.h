#pragma once
// Measuring and drawing helpers of the text utilities that need a drawing
// context or a window (GUI thread only).
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class wxWindow;
class wxListCtrl;

namespace tdxText {

// Width and height of one character in the context's font; a width of 0
// reads as 7, and without a context 7 x 7.
void GetCharExtent(wxSize& size, wxDC* pDC, wxChar c);
void GetCharExtentEx(wxSize& size, wxDC* pDC, wxChar c);
// Width of the whole text; 0 without a context or text, for a count below
// 1, or when the width is not positive.
int MeasureTextWidth(wxDC* pDC, const wchar_t* pText, int nCount);
void GetWindowTextWidth(wxWindow* pWindow, int& nWidth, const wxString& text);
// Inserts the text as an item and widens the column to the text plus 20
// when it is narrower.
void AddListItemFitted(wxListCtrl* pList, long nItem, int nColumn, const wxString& text);
// A blue box with a light inner area, one pixel in.
void DrawHighlightBox(wxDC* pDC, int nLeft, int nTop, int nRight, int nBottom);

} // namespace tdxText
