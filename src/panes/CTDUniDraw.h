#pragma once
// The row renderer: draws one row of a file pane, a line-detail pane or a difference-map
// list into the context of the row's owner-draw record. Built on the stack for one row by
// the page's drawing callbacks and destroyed after it; it reads the model through the
// facade, the current difference through the navigator and the colours of the display
// table as they stand during the paint. GUI thread only.
#include "panes/tdxPaneHost.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>

class wxDC;
class CListCtrlText3Ex;
class tdxColourTable;
class tdxRowSteps;

// Marker of a file-pane row from the row states of file 1 (a) and file 2 (b).
const wchar_t* DifferenceMarker(int stateA, int stateB);

class CTDUniDraw {
public:
    explicit CTDUniDraw(ItdxComparePage* owner);
    virtual ~CTDUniDraw() = default;
    CTDUniDraw(const CTDUniDraw&) = delete;
    CTDUniDraw& operator=(const CTDUniDraw&) = delete;

    void DecidePaneRole(CListCtrlText3Ex* pane);
    // Paints the row's background and chooses its text colour (left as it came when no
    // branch sets one).
    void FillRowBackground(CListCtrlText3Ex* pane, wxDC& dc, const wxRect& rect, wxColour& text, int32_t row,
                           int stateA, int stateB);
    void DrawTextItem(uint8_t printKind, stDrawItemInfo& info, CListCtrlText3Ex* pane);
    // Where a file pane's text starts past its gutters (their widths as drawn: 0 for one not
    // drawn), and a line-detail pane's past its number column.
    static int FileTextLeft(bool numbers, int numberWidth, bool indicate, int markerWidth);
    static int DetailTextLeft(int numberWidth) { return numberWidth + 3; }
    void DrawLineDetailItem(stDrawItemInfo& info, CListCtrlText3Ex* pane);
    // What a row on screen draws of a line's text shown from character `first`: a file
    // pane's (TAB stops counted from the line's start) or a line-detail pane's (from the first
    // character shown), within the budget of `visible` characters, and whether it runs to the
    // line's end. Empty when nothing is drawn.
    struct stShownText {
        wxString m_text;
        bool m_bToEnd = false;
    };
    static stShownText ShownText(const char* bytes, uint32_t length, uint32_t tabs, int32_t first, int32_t visible,
                                 int tabWidth, bool marks, bool detail);
    // A character drawn with no room of its own: a mark on the letter before it, a format
    // character, a zero-width letter. Any number of them costs a line none of its budget.
    static bool TakesNoRoom(uint32_t cp);
    void DrawMapItem(stDrawItemInfo& info, CListCtrlText3Ex* pane);

    static void FormatNumber(int number, wchar_t* buffer, int size, int radix);
    void DrawTextAt(wxDC& dc, const wxPoint& point, const wchar_t* text, int number, bool selected, bool empty);
    static void CopyText(wchar_t* destination, int size, const wchar_t* text);
    // ISO-8859-1 conversions: the bytes (or characters) written when the needed length
    // fits, else the needed length without writing; 0 when the text cannot be converted.
    static int WideToBytes(const wchar_t* text, int length, char* bytes, int size);
    static int BytesToWide(const char* bytes, int length, wchar_t* text, int size);
    static stEdgeRect MakeRect(int x, int y, int width, int height);

    int m_nCurrentPair = 1;
    int m_bLeftFilePane = 0;
    int m_bRightFilePane = 0;
    int m_bThirdFilePane = 0;
    int m_bLineDetail1 = 0;
    int m_bLineDetail2 = 0;
    int m_bMapList1 = 0;
    int m_bMapList2 = 0;
    int m_bMapList = 0;
    int m_bSideA = 0;
    int m_bSideB = 0;

private:
    // Row rectangles that end left of 0 are widened to end at 1000.
    void GuardWideRow(wxRect& rect, bool widen);
    bool Printing() const;
    int TabWidth() const;
    void Paint(wxDC& dc, const wxRect& rect, int entry, bool hatched = false);

    ItdxComparePage* m_pOwner;
    tdxColourTable& m_colours;
    // Where the row being drawn is recorded instead (a file-pane row on screen), or null.
    tdxRowSteps* m_pSteps = nullptr;
    int m_bWideRow = 1;
    int m_nWideLimit = 0;
};
