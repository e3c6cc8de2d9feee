/*
 * Draws single rows of the file panes, the line-detail strip and the map list, on screen, on paper
 * or into a recorded step list. Each draw call first checks page, session and facade, then
 * DecidePaneRole sets the role flags that the later steps branch on, so it must run before them.
 * Backgrounds go through Paint, which chooses between recording and drawing. Text starts as line
 * bytes: VisibleRange cuts out what fits, ExpandLine turns it into wide characters with TABs
 * expanded, and the result is drawn after the gutters. Facade lines count from 1, displayed rows
 * from 0.
 */
#include "panes/CTDUniDraw.h"

#include "app/tdxAppState.h"
#include "engine/CMainTextWrapper.h"
#include "engine/model/tdxTextUtil.h"
#include "engine/tdxDisplayText.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/TDScrollBar.h"
#include "panes/tdxPaneColours.h"
#include "panes/tdxRowBuffer.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/strconv.h>
#include <wx/settings.h>

#include <glib.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

bool Differs14(int state) { return state >= 1 && state <= 4; }

// A bar that is absent or not yet created counts as unscrolled. The draw methods ask with code 0
// for the left pane, 1 for the right and 5 for the line detail.
int HorizontalPosition(ItdxPaneController* controller, int code)
{
    const TDScrollBar* bar = controller->GetFilePanelItem(code);
    return bar && bar->IsCreated() ? std::max(bar->GetThumbPosition(), 0) : 0;
}

// Characters drawn of one run of characters that take no room (marks, format characters,
// zero-width letters): more of them show nothing more, and a long run would only make
// the toolkit shape all of it for every row it paints.
constexpr int32_t kNoRoomRunDrawn = 32;

// The visible bytes [S, E) of a line, as pieces that leave out what a run of characters
// taking no room has beyond kNoRoomRunDrawn, or false when nothing is drawn. The budget is
// charged for the characters that take room only, so the letters after any number of
// invisible ones are drawn.
struct stVisibleRange {
    // Pieces are in line order. The bytes between the end of one and the start of the next are the
    // ones passed over, and m_nSkipped counts them as characters, which ExpandLine needs to keep
    // its columns right.
    struct stPiece {
        int32_t m_nStart = 0;
        int32_t m_nEnd = 0;
        int32_t m_nChars = 0;   // characters in [start, end)
        int32_t m_nSkipped = 0; // characters passed over after it
    };
    int32_t m_nStart = 0;
    int32_t m_nEnd = 0;
    std::vector<stPiece> m_pieces;
};

// The start must lie on a character boundary. On screen, 10 visible characters give a budget of 40
// bytes: forty ASCII letters, thirteen of three bytes (a fourteenth would make 42) or ten of four.
// A false result means that the range fields must not be used.
bool VisibleRange(const char* bytes, int32_t length, int32_t start, int32_t visible, bool printing,
                  stVisibleRange& out)
{
    if (!bytes || length <= 0 || start < 0 || start >= length)
        return false;
    // On screen the bytes of the text column's characters, four each (a CJK letter is
    // three); on paper a number of characters.
    const int64_t budget = printing ? 4096 : int64_t(4) * std::max(visible, 0);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    int64_t charged = 0;
    int32_t at = start;
    int32_t run = 0;
    stVisibleRange::stPiece piece{start, start, 0, 0};
    // The first kNoRoomRunDrawn of a run go into a piece, so one is closed before a skip.
    out.m_pieces.clear();
    while (at < length) {
        int step = 1;
        // ASCII skips the decoder and keeps a step of 1. It is also never treated as taking no
        // room, so control characters are charged to the budget.
        const uint32_t cp = p[at] < 0x80 ? p[at] : tdxDisplayText::DecodeChar(p + at, p + length, step);
        const bool noRoom = cp >= 0x80 && CTDUniDraw::TakesNoRoom(cp);
        if (!noRoom) {
            const int64_t cost = printing ? 1 : step;
            // The budget is spent, but marks on the last letter are drawn with it.
            if (charged + cost > budget)
                break;
            charged += cost;
            run = 0;
        } else if (++run > kNoRoomRunDrawn) {
            // Passed over: it ends the piece drawn before it (the run's first ones are in it).
            if (piece.m_nEnd > piece.m_nStart)
                out.m_pieces.push_back(piece);
            at += step;
            // The list cannot be empty here: the first 32 characters of the run went into a piece,
            // pushed just above or at an earlier skip. A letter with 40 marks gives one piece of
            // 33 characters with 8 skipped.
            ++out.m_pieces.back().m_nSkipped;
            piece = {at, at, 0, 0};
            continue;
        }
        at += step;
        piece.m_nEnd = at;
        ++piece.m_nChars;
    }
    if (piece.m_nEnd > piece.m_nStart)
        out.m_pieces.push_back(piece);
    if (out.m_pieces.empty())
        return false;
    out.m_nStart = start;
    // The end includes passed-over characters at the tail, so ShownText can still see that the
    // whole line was reached.
    out.m_nEnd = at;
    return true;
}

wxString ExpandLine(const char* bytes, const stVisibleRange& range, uint32_t tabs, int tabWidth, int32_t columnOffset,
                    bool marks)
{
    wxString text;
    int32_t column = columnOffset;
    for (const stVisibleRange::stPiece& piece : range.m_pieces) {
        // Room is reserved for each character plus a full TAB width for each possible TAB: 10
        // characters, 2 tabs and width 4 give 18. The TAB count is for the whole line, so it is
        // capped by the characters of this piece.
        const int64_t want = int64_t(piece.m_nChars) + int64_t(std::min<uint32_t>(tabs, uint32_t(piece.m_nChars))) *
                                                           std::max(tabWidth, 1);
        // The upper limit leaves room for the 8 extra elements without overflow. These stay
        // zero-filled.
        const int32_t capacity = static_cast<int32_t>(std::clamp<int64_t>(want, 3, INT32_MAX - 16));
        std::vector<wchar_t> buffer(static_cast<size_t>(capacity) + 8, 0);
        int32_t count = 0;
        tdxDisplayText::ConvertToWide(bytes + piece.m_nStart, piece.m_nEnd - piece.m_nStart, buffer.data(), capacity,
                                      count, false, 0, 0, column, nullptr, tabWidth, marks);
        size_t stored = 0;
        // The length is taken up to the first zero rather than from count.
        while (stored < static_cast<size_t>(capacity) && buffer[stored] != 0)
            ++stored;
        text.append(wxString(buffer.data(), stored));
        // Each character takes a column, TAB stops counting them, as the pane's position does.
        column += static_cast<int32_t>(stored) + piece.m_nSkipped;
    }
    return text;
}

// The bytes of a line before its line end (LF, CR LF, or a CR last).
int32_t TextLength(const char* bytes, int32_t length)
{
    // LF is removed before CR, so four bytes ending in CR LF leave 2, and a lone CR or LF is
    // removed as well.
    if (length > 0 && bytes[length - 1] == '\n')
        --length;
    if (length > 0 && bytes[length - 1] == '\r')
        --length;
    return length;
}

} // namespace

// Finds the byte where column `first` begins, steps over leading marks, then cuts and expands what
// fits. Null bytes, an empty line, a negative column or a start past the end give the default
// result.
CTDUniDraw::stShownText CTDUniDraw::ShownText(const char* bytes, uint32_t length, uint32_t tabs, int32_t first,
                                              int32_t visible, int tabWidth, bool marks, bool detail)
{
    stShownText shown;
    if (!bytes || length == 0 || first < 0)
        return shown;
    const auto size = static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX));
    int32_t tabExtra = 0;
    int32_t extraBytes = 0;
    int32_t column = tdxDisplayText::ByteToColumn(bytes, size, first, tabExtra, extraBytes, tabWidth);
    // The conversion reports how many bytes the position lies beyond the column number; adding
    // them turns the column into a byte offset.
    int32_t start = first + extraBytes;
    // A mark that combines with a letter scrolled out of sight goes with it: drawn alone,
    // the toolkit would put it on a dotted circle of its own.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    while (start < size) {
        int step = 1;
        const uint32_t cp = tdxDisplayText::DecodeChar(p + start, p + size, step);
        if (!g_unichar_ismark(cp))
            break;
        start += step;
        // The column moves on with each dropped mark, so TAB stops further right stay in place.
        ++column;
    }
    stVisibleRange range;
    if (!VisibleRange(bytes, size, start, visible, false, range))
        return shown;
    // A file pane passes the real column, so TAB stops do not shift when it is scrolled. The
    // detail strip counts from 0 at its own left edge.
    shown.m_text = ExpandLine(bytes, range, tabs, tabWidth, detail ? 0 : column, marks);
    // The line end is left out of the comparison: a line with only CR LF undrawn counts as shown
    // to the end.
    shown.m_bToEnd = range.m_nEnd >= TextLength(bytes, size);
    return shown;
}

bool CTDUniDraw::TakesNoRoom(uint32_t cp)
{
    // The toolkit draws no default-ignorable character; of those the character tables call
    // letters or a soft hyphen, glib counts none as zero-width.
    return g_unichar_iszerowidth(cp) || cp == 0x00AD || cp == 0x115F || cp == 0x3164 || cp == 0xFFA0;
}

// State 1 on a side gives its half of the marker one form, states 2 to 4 the other: (1, 3) gives
// "<!" and (2, 1) gives "!>". If either side has another state the result is an empty string,
// never null, so callers may read its first character.
const wchar_t* DifferenceMarker(int stateA, int stateB)
{
    const bool a1 = stateA == 1;
    const bool aFill = stateA >= 2 && stateA <= 4;
    const bool b1 = stateB == 1;
    const bool bFill = stateB >= 2 && stateB <= 4;
    if (a1 && b1)
        return L"*";
    if (a1 && bFill)
        return L"<!";
    if (aFill && b1)
        return L"!>";
    if (aFill && bFill)
        return L"!!";
    return L"";
}

CTDUniDraw::CTDUniDraw(ItdxComparePage* owner) : m_pOwner(owner), m_colours(tdxpanes::CurrentColours()) {}

bool CTDUniDraw::Printing() const
{
    const tdxAppState* state = tdxGetAppState();
    return state && state->GetPrinting() != 0;
}

// A missing session or a stop below 1 uses the fallback, so column arithmetic does not meet a zero
// or negative width from the settings.
int CTDUniDraw::TabWidth() const
{
    const tdxPaneSessionDetails* session = m_pOwner ? m_pOwner->GetPaneSession() : nullptr;
    const int width = session ? session->m_nTabStopValue : 0;
    return width < 1 ? tdxDisplayText::kFallbackTabWidth : width;
}

void CTDUniDraw::Paint(wxDC& dc, const wxRect& rect, int entry, bool hatched)
{
    // Recording comes first: while a step list is set, nothing reaches the context. Otherwise the
    // rectangle is drawn with whatever pen the context holds, as only the brush is set here.
    if (m_pSteps) {
        m_pSteps->Fill(rect, m_colours[entry], hatched);
        return;
    }
    // Paper is white: a white fill would only make the printed page bigger and slower.
    if (!hatched && Printing() && m_colours[entry] == *wxWHITE)
        return;
    dc.SetBrush(wxBrush(m_colours[entry], hatched ? wxBRUSHSTYLE_VERTICAL_HATCH : wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(rect);
}

// Acts only for a wide row whose right edge lies before the limit. The limit becomes 1000 and, if
// asked, the row is stretched to end there: x 20 gets width 981, and 20 + 981 - 1 is 1000.
void CTDUniDraw::GuardWideRow(wxRect& rect, bool widen)
{
    if (m_bWideRow && rect.x + rect.width - 1 < m_nWideLimit) {
        m_nWideLimit = 1000;
        if (widen)
            rect.width = 1001 - rect.x;
    }
}

void CTDUniDraw::DecidePaneRole(CListCtrlText3Ex* pane)
{
    if (!m_pOwner || !m_pOwner->GetPaneSession())
        return;
    m_nCurrentPair = 1;
    // All flags are cleared before the controller is looked at, so a missing controller or pane
    // leaves no role. Without a session the method returns earlier and the flags keep their last
    // values.
    m_bLeftFilePane = m_bRightFilePane = m_bThirdFilePane = m_bLineDetail1 = m_bLineDetail2 = 0;
    m_bMapList1 = m_bMapList2 = m_bMapList = m_bSideA = m_bSideB = 0;
    ItdxPaneController* c = m_pOwner->GetController();
    if (!c || !pane)
        return;
    const stPaneRole role = c->RoleOf(pane, m_pOwner->GetCompareMode() == 4);
    m_nCurrentPair = c->GetCurrentPair() == 2 ? 2 : 1;
    m_bLeftFilePane = role.m_slot == tdxPaneSlot::File1;
    m_bRightFilePane = role.m_slot == tdxPaneSlot::File2;
    m_bThirdFilePane = role.m_slot == tdxPaneSlot::File3;
    m_bMapList1 = role.m_slot == tdxPaneSlot::Map1;
    m_bMapList2 = role.m_slot == tdxPaneSlot::Map2;
    m_bMapList = m_bMapList1 || m_bMapList2;
    m_bLineDetail1 = role.m_slot == tdxPaneSlot::Detail1;
    m_bLineDetail2 = role.m_slot == tdxPaneSlot::Detail2;
    // A map list stands for both files, so it belongs to side A and side B at once.
    m_bSideA = m_bLeftFilePane || m_bLineDetail1 || m_bMapList;
    m_bSideB = m_bRightFilePane || m_bLineDetail2 || m_bMapList;
}

// Fills the row and hands back the matching text colour through `text`; a caller must set that
// beforehand, because a failed guard or a role without a branch leaves it alone. Colour pairs go
// together: 5 with 6 for the current difference, 3 with 4 for other differences, 2 with 1 for
// equal rows.
void CTDUniDraw::FillRowBackground(CListCtrlText3Ex* pane, wxDC& dc, const wxRect& rect, wxColour& text,
                                   int32_t row, int stateA, int stateB)
{
    tdxPaneSessionDetails* session = m_pOwner ? m_pOwner->GetPaneSession() : nullptr;
    ItdxPaneController* c = session ? m_pOwner->GetController() : nullptr;
    CMainTextWrapper* facade = c ? c->GetFacade() : nullptr;
    if (!c || !pane || !facade || !facade->IsViewBuilt())
        return;
    DecidePaneRole(pane);
    CNavigation* nav = c->GetNavigation();
    const bool printing = Printing();
    // These are the rows where the current difference starts, changed from 1-based to 0-based: a
    // start of 13 becomes row 12. While printing they stay -1, which matches no row, so file panes
    // on paper show no current difference.
    int32_t e1 = -1, f1 = -1, e2 = -1;
    if (nav && !printing) {
        e1 = nav->GetDiffStartA(1) - 1;
        f1 = nav->GetDiffStartB(1) - 1;
        e2 = nav->GetDiffStartA(2) - 1;
    }
    const auto set = [&](int paint, int colour, bool hatched) {
        Paint(dc, rect, paint, hatched);
        text = m_colours[colour];
    };
    // Under these two filters the view itself settles the colour, so neither the states nor the
    // current difference are looked at.
    const int32_t filter = m_pOwner->m_nViewFilter;
    if (filter == VIEW_DIFFERENT) {
        set(3, 4, false);
        return;
    }
    if (filter == VIEW_MATCHING) {
        set(2, 1, false);
        return;
    }
    const bool comparable = c->m_aNotComparable[0] == 0;
    const bool markEmpty = session->m_nMarkEmptyLines != 0;
    if (m_bLeftFilePane) {
        // The start row is filled solid. Hatching is for states 2 and 4 on this side, and for 3
        // and 4 in the right pane.
        if (comparable && Differs14(stateA)) {
            if (row == e1)
                set(5, 6, false);
            else
                set(3, 4, markEmpty && (stateA == 2 || stateA == 4));
        } else {
            set(2, 1, false);
        }
    } else if (m_bMapList1) {
        // Either side can make the row differ, but not with the same codes: 3 on side A or 2 on
        // side B is not enough alone.
        const bool differs = comparable && (stateA == 1 || stateA == 2 || stateA == 4 || stateB == 1 ||
                                            stateB == 3 || stateB == 4);
        if (differs) {
            const int pair = nav ? nav->GetFilePair() : 1;
            // The map marks the current difference also while printing.
            const int32_t a = nav ? nav->GetDiffStartA(pair) - 1 : -1;
            const int32_t b = nav ? nav->GetDiffStartB(pair) - 1 : -1;
            if (row == a || row == b)
                set(5, 6, false);
            else
                set(3, 4, markEmpty && (stateA == 2 || stateA == 4));
        } else {
            set(2, 1, false);
        }
    } else if (m_bRightFilePane) {
        if (!(comparable && Differs14(stateB))) {
            set(2, 1, false);
        } else if (m_nCurrentPair == 1) {
            const bool hatched = markEmpty && (stateB == 3 || stateB == 4);
            if (row == f1 || row == e2)
                set(5, 6, hatched);
            else
                set(3, 4, hatched);
        }
    }
}

// Numbers are written in decimal whatever radix is passed. The callers' buffers of 16 hold any
// 32-bit value, which needs at most 11 characters and the terminator.
void CTDUniDraw::FormatNumber(int number, wchar_t* buffer, int size, int /*radix*/)
{
    if (buffer && size > 0)
        std::swprintf(buffer, static_cast<size_t>(size), L"%i", number);
}

void CTDUniDraw::DrawTextAt(wxDC& dc, const wxPoint& point, const wchar_t* text, int, bool, bool empty)
{
    if (!m_pOwner || !m_pOwner->GetPaneSession())
        return;
    if (!empty && text && text[0])
        dc.DrawText(wxString(text), point);
}

// With a number width of 30 and a marker width of 20 the text starts at 2 + 30 + 20 + 5 = 57. If
// both gutters are off it starts at 0, without the gap of 5.
int CTDUniDraw::FileTextLeft(bool numbers, int numberWidth, bool indicate, int markerWidth)
{
    const int number = numbers ? 2 + numberWidth : 0;
    const int marker = indicate ? markerWidth : 0;
    return number + marker + (numbers || indicate ? 5 : 0);
}

// Draws one row of the left or right file pane; other roles return early. Later fills cover
// earlier ones, so the order matters: row background, edited-line fill, number and marker gutters,
// then number, marker and text. The gutters are painted even when the row has no line, which keeps
// them unbroken beside filler rows.
void CTDUniDraw::DrawTextItem(uint8_t printKind, stDrawItemInfo& info, CListCtrlText3Ex* pane)
{
    tdxPaneSessionDetails* session = m_pOwner ? m_pOwner->GetPaneSession() : nullptr;
    if (!session || m_pOwner->IsBusy() || !m_pOwner->IsTextMode() || !pane || !info.m_pDC)
        return;
    ItdxPaneController* c = m_pOwner->GetController();
    CMainTextWrapper* facade = c ? c->GetFacade() : nullptr;
    if (!facade || !facade->IsViewBuilt())
        return;
    DecidePaneRole(pane);
    const bool threeWay = m_pOwner->GetCompareMode() == 4;
    const bool loaded1 = session->IsFilePresent(1);
    const bool loaded2 = session->IsFilePresent(2);
    if (m_bLeftFilePane) {
        if (!loaded1)
            return;
    } else if (m_bRightFilePane) {
        if (!loaded2 || !(m_nCurrentPair == 1 || (m_nCurrentPair == 2 && threeWay)))
            return;
    } else {
        return;
    }
    wxDC& dc = *info.m_pDC;
    const bool printing = printKind != 0;
    // A print's texts go through the print's own layout (see tdxPrintedText.h).
    // On screen the text goes to the drawing context itself: the device context would lay
    // every text out a second time, only to widen its bounding box.
    wxGraphicsContext* context =
        !printing && dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT ? dc.GetGraphicsContext() : nullptr;
    // A row on screen may be recorded for the pane's buffer; the steps are those below.
    m_pSteps = printing ? nullptr : info.m_pSteps;
    // Colours and texts take the same route as Paint. If only one of them were recorded, fills and
    // letters would lose their order when the steps are replayed.
    const auto setColour = [&](const wxColour& colour) {
        if (m_pSteps)
            m_pSteps->TextColour(colour);
        else
            dc.SetTextForeground(colour);
    };
    const auto drawText = [&](const wxString& text, int x, int y) {
        if (m_pSteps)
            m_pSteps->Text(text, x, y);
        else if (printing)
            m_pOwner->PrintedText().Draw(dc, text, x, y);
        else if (context)
            context->DrawText(text, x, y);
        else
            dc.DrawText(text, x, y);
    };
    wxRect rect(info.m_nLeft, info.m_nTop, info.m_nRight - info.m_nLeft, info.m_nBottom - info.m_nTop);
    GuardWideRow(rect, true);

    // File 2 is read through slot 1 when paired with file 1, and through slot 2 when the current
    // pair is 2.
    const int slot = m_bLeftFilePane ? 0 : (m_nCurrentPair == 2 ? 2 : 1);
    const int file = m_bLeftFilePane ? 1 : 2;
    const int32_t h = HorizontalPosition(c, m_bLeftFilePane ? 0 : 1);
    const int32_t visible = c->m_aVisibleChars[m_bLeftFilePane ? 0 : 1];
    const int32_t row = info.m_nItemID;
    // Two row numbers are in use from here: `row` is the displayed one, used for selection and the
    // current difference, and modelRow is the one asked of the facade, plus 1.
    const int32_t modelRow = c->MapDisplayLine(slot, row, file, printing ? 1 : 0);
    int32_t lineNumber = 0;
    const stTextLine* node = facade->GetLineNode(static_cast<uint8_t>(slot), modelRow + 1, false, &lineNumber);
    // With one file absent both states stay 0, so the row is coloured as equal and gets no marker.
    int stateA = 0;
    int stateB = 0;
    if (loaded1 && loaded2) {
        stateA = facade->GetLineState(0, modelRow + 1, false);
        stateB = facade->GetLineState(1, modelRow + 1, false);
    }
    const int ownState = facade->GetLineState(static_cast<uint8_t>(slot), modelRow + 1, false);
    const int32_t* lines = c->m_aLineCount;
    // Bits 2 and 8 count as selected here, whereas the map tests bit 1. A print ignores the
    // selection.
    const bool selected = !printing && (pane->GetItemState(row) & (2 | 8)) != 0;
    const bool showNumbers = session->m_nShowLineNumbers != 0;
    const bool indicate = tdxGetAppState() ? tdxGetAppState()->GetIndicateDifferences() != 0 : true;

    // Gutter widths.
    int w0 = showNumbers ? pane->GetColumnWidth(0) : 0;
    if (showNumbers && printing) {
        // A print has no column to ask, so it measures the largest line count of the three. With
        // 80, 1234 and 0 lines the text "1234" sets the width, and every row is indented alike.
        const int32_t most = std::max({lines[0], lines[1], lines[2]});
        if (most != 0) {
            wchar_t digits[16];
            FormatNumber(most, digits, 16, 10);
            w0 = m_pOwner->PrintedExtents().Measure(dc, digits).x;
        }
    }
    int w1 = 0;
    // The other side is loaded, with lines or without (an empty file).
    const bool markerCondition = m_bLeftFilePane ? loaded2 : loaded1 || lines[2] > 0;
    if (indicate && markerCondition)
        w1 = printing ? m_pOwner->PrintedExtents().Measure(dc, L" <> ").x : pane->GetColumnWidth(1);

    // Line text.
    const char* bytes = nullptr;
    uint32_t length = 0;
    int edited = 0;
    int32_t startColumn = 0;
    int32_t extraBytes = 0;
    const int tabWidth = TabWidth();
    if (node) {
        bytes = tdxText::GetLineBytes(node, false, &length, &edited, false);
        if (bytes) {
            int32_t tabExtra = 0;
            // The scroll position is a column. The call gives the column reached and the bytes to
            // add to it, which the print branch below needs to find its first byte.
            startColumn = tdxDisplayText::ByteToColumn(bytes, static_cast<int32_t>(length), h, tabExtra, extraBytes,
                                                       tabWidth);
        }
    }

    const bool gutterMarker = indicate && loaded2;
    wxColour text = m_colours[1];
    if (selected) {
        setColour(m_colours[1]);
        if (m_nCurrentPair == 1) {
            CNavigation* nav = c->GetNavigation();
            // A selected row that starts the current difference keeps that difference's fill, so
            // selecting it does not hide where the user is.
            const bool start = nav && (row == nav->GetDiffStartA(1) - 1 || row == nav->GetDiffStartB(1) - 1);
            Paint(dc, rect, start ? 5 : 14);
        }
        if (showNumbers && w0 > 0)
            Paint(dc, wxRect(0, rect.y, w0 + 1, rect.height), 16);
        if (gutterMarker)
            Paint(dc, wxRect(showNumbers && w0 > 0 ? w0 : 0, rect.y, w1 + 1, rect.height), 18);
    } else {
        FillRowBackground(pane, dc, rect, text, row, stateA, stateB);
        // This fill comes after the difference colours and replaces them, while `text` keeps the
        // colour chosen with them.
        if ((node && (node->m_nFlags & 0x01)) || edited)
            Paint(dc, rect, 22);
        setColour(m_colours[1]);
        // On paper the gutter starts at the row's own left edge, on screen at 0.
        const int base = printing ? rect.x : 0;
        const bool numberGutter = showNumbers && w0 > 0;
        if (numberGutter)
            Paint(dc, wxRect(base, rect.y, w0 + 1, rect.height), 16);
        if (gutterMarker) {
            const int x = numberGutter ? base + w0 : (printing ? rect.x : rect.x - 2);
            Paint(dc, wxRect(x, rect.y, w1 + 1, rect.height), 16);
        }
    }

    // Number and marker.
    int position = rect.x;
    const bool numberStep = showNumbers;
    if (showNumbers) {
        setColour(m_colours[1]);
        wchar_t digits[16] = {};
        // A filler row (state above 1) gets no number, even if the lookup returned a node.
        const bool has = node && ownState <= 1 && lineNumber > 0;
        if (has)
            FormatNumber(lineNumber, digits, 16, 10);
        if (has)
            drawText(digits, rect.x + 2, rect.y);
        position = rect.x + 2 + w0;
    }
    if (indicate) {
        setColour(m_colours[1]);
        const bool pathsGiven = session->GetPath(1)[0] != 0 && session->GetPath(2)[0] != 0;
        // There is nothing to mark when only matching rows are listed or when either path is
        // empty.
        const wchar_t* marker = m_pOwner->m_nViewFilter == VIEW_MATCHING || !pathsGiven ? L"" : DifferenceMarker(stateA, stateB);
        // Only the left pane shows the marker; the right one just leaves room for its width.
        if (m_bLeftFilePane && marker[0])
            drawText(marker, position + 3, rect.y);
        position += w1;
    }
    // The text position comes from FileTextLeft rather than from the steps above, so it includes
    // the gap after the gutters.
    position = rect.x + FileTextLeft(numberStep, w0, indicate, w1);

    // Visible text.
    if (!bytes)
        return;
    wxString shown;
    if (printing) {
        // A print shows blanks, whatever the marks on screen.
        stVisibleRange range;
        const int32_t start = h + extraBytes;
        if (!VisibleRange(bytes, static_cast<int32_t>(length), start, visible, printing, range))
            return;
        shown = ExpandLine(bytes, range, node->m_nTabs, tabWidth, startColumn, false);
    } else {
        shown = ShownText(bytes, length, node->m_nTabs, h, visible, tabWidth, session->m_nWhitespaceMarks != 0, false)
                    .m_text;
        if (shown.empty())
            return;
    }
    if (selected) {
        // On a selected row only a state of 1 on either side brings the difference text colour;
        // filler states use the normal one.
        const bool changed = m_nCurrentPair == 1 && loaded1 && loaded2 && (stateA == 1 || stateB == 1);
        setColour(m_colours[changed ? 4 : 1]);
    } else {
        setColour(text);
    }
    drawText(shown, position, rect.y);
}

// Draws one side of the line-detail strip. The line comes from the controller's caret state for
// the file, not from the item's row, so this shows the current line whatever row is passed.
void CTDUniDraw::DrawLineDetailItem(stDrawItemInfo& info, CListCtrlText3Ex* pane)
{
    tdxPaneSessionDetails* session = m_pOwner ? m_pOwner->GetPaneSession() : nullptr;
    if (!session || m_pOwner->IsBusy() || !pane || !info.m_pDC)
        return;
    ItdxPaneController* c = m_pOwner->GetController();
    CMainTextWrapper* facade = c ? c->GetFacade() : nullptr;
    if (!facade || !facade->IsViewBuilt() || !m_pOwner->IsTextMode() || !c->GetOwner())
        return;
    DecidePaneRole(pane);
    // Without application state the detail counts as hidden, the reverse of the default for the
    // difference marker in DrawTextItem.
    const bool showDetail = tdxGetAppState() && tdxGetAppState()->GetShowLineDetail() != 0;
    if (!showDetail)
        return;
    if (m_bLineDetail1 && !session->IsFilePresent(1))
        return;
    if (m_bLineDetail2 && !session->IsFilePresent(2))
        return;
    // The upper strip role changes file with the pair: file 1 in slot 0 for pair 1, file 3 in slot
    // 3 for pair 2. The other role stays on file 2, in slot 1 or 2. Pair 2 outside compare mode 4
    // draws nothing.
    int file = 0;
    int slot = 0;
    const bool threeWay = m_pOwner->GetCompareMode() == 4;
    if (m_bLineDetail1 && m_nCurrentPair == 1) {
        file = 1;
        slot = 0;
    } else if (m_bLineDetail1 && m_nCurrentPair == 2 && threeWay) {
        file = 3;
        slot = 3;
    } else if (m_bLineDetail2 && m_nCurrentPair == 1) {
        file = 2;
        slot = 1;
    } else if (m_bLineDetail2 && m_nCurrentPair == 2 && threeWay) {
        file = 2;
        slot = 2;
    } else {
        return;
    }
    wxDC& dc = *info.m_pDC;
    wxRect rect(info.m_nLeft, info.m_nTop, info.m_nRight - info.m_nLeft, info.m_nBottom - info.m_nTop);
    GuardWideRow(rect, false);
    const int32_t line = c->GetPaneState(file);
    const int32_t state = c->GetCaretLineKind(file);
    const bool unloaded = c->GetPanesFlag() != 0;
    const int32_t h = HorizontalPosition(c, 5);
    const int32_t visible = c->m_aVisibleChars[2];

    // The fill reaches the wider of the row and the detail area, so no old pixels remain to the
    // right of a short row. Entry 16 then goes on top of it, over the row only.
    const int right = std::max(c->m_detailRect.m_nRight, rect.GetRight());
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(rect.x, rect.y, right - rect.x + 1, rect.height);
    dc.SetTextForeground(m_colours[1]);
    Paint(dc, wxRect(rect.x - 2, rect.y, rect.width + 2, rect.height), 16);
    if (unloaded)
        return;
    const bool showNumbers = session->m_nShowLineNumbers != 0;
    if (showNumbers && state <= 1 && line != 0) {
        wchar_t digits[16];
        FormatNumber(line, digits, 16, 10);
        DrawTextAt(dc, wxPoint(rect.x, rect.y), digits, line, false, false);
    }
    const int w0 = showNumbers ? pane->GetColumnWidth(0) : 0;
    // A filler state or a line number of 0 or less has no text to show; the background is already
    // painted by then.
    if (state > 1 || line <= 0)
        return;
    // The caret line already counts from 1, so nothing is added to it here.
    const stTextLine* node = facade->GetLineNode(static_cast<uint8_t>(slot), line, true);
    if (!node)
        return;
    uint32_t length = 0;
    int edited = 0;
    const char* bytes = tdxText::GetLineBytes(node, false, &length, &edited, false);
    if (!bytes)
        return;
    const wxString shown =
        ShownText(bytes, length, node->m_nTabs, h, visible, TabWidth(), session->m_nWhitespaceMarks != 0, true).m_text;
    if (shown.empty())
        return;
    dc.SetTextForeground(wxColour(0, 0, 0));
    dc.DrawText(shown, rect.x + DetailTextLeft(w0), rect.y);
}

// Draws one row of the first map list, and only when both files are present and the results are
// ready. It has no text; the fill colour is the whole message.
void CTDUniDraw::DrawMapItem(stDrawItemInfo& info, CListCtrlText3Ex* pane)
{
    tdxPaneSessionDetails* session = m_pOwner ? m_pOwner->GetPaneSession() : nullptr;
    if (!session || m_pOwner->IsBusy() || !pane || !info.m_pDC || !m_pOwner->IsTextMode())
        return;
    ItdxPaneController* c = m_pOwner->GetController();
    CMainTextWrapper* facade = c ? c->GetFacade() : nullptr;
    if (!facade || !facade->IsViewBuilt() || !c->GetOwner())
        return;
    DecidePaneRole(pane);
    const bool loaded = session->IsFilePresent(1) && session->IsFilePresent(2);
    if (!m_bMapList1 || !c->m_aResultsReady[0] || !loaded)
        return;
    wxDC& dc = *info.m_pDC;
    wxRect rect(info.m_nLeft, info.m_nTop, info.m_nRight - info.m_nLeft, info.m_nBottom - info.m_nTop);
    GuardWideRow(rect, true);
    const int32_t r = info.m_nItemID;
    // A filtered list has its own numbering, so the displayed row is translated to a view row. If
    // the fifth entry (r is 4) of the different rows is view row 38, m becomes 37, and m + 1 is
    // passed to the facade again.
    int32_t m = -1;
    switch (m_pOwner->m_nViewFilter) {
    case VIEW_ALL: m = r; break;
    case VIEW_DIFFERENT: m = facade->GetDiffRow(0, r + 1) - 1; break;
    case VIEW_MATCHING: m = facade->GetEqualRow(0, r + 1) - 1; break;
    default: break;
    }
    int a = 0;
    int b = 0;
    uint8_t kind = facade->GetLineKind(0, m + 1, false);
    // A filler row of file 1 has no line to carry its letter: the facing line of file 2
    // carries it, so that a row only in file 2 shows on the map too.
    if (kind == 0 && facade->GetLineState(0, m + 1, false) == 2)
        kind = facade->GetLineKind(1, m + 1, false);
    // The line kind is split into one state per side, which takes the place of the two line states
    // a file pane passes to FillRowBackground.
    tdxText::GetLineKindSides(kind, a, b, nullptr, nullptr);
    wxColour text = m_colours[1];
    // A map row on screen may be recorded for the pane's buffer, as a file-pane row is.
    m_pSteps = Printing() ? nullptr : info.m_pSteps;
    // The displayed row is passed, not m. Under VIEW_ALL they are equal, and under the other two
    // filters the method returns before comparing rows.
    FillRowBackground(pane, dc, rect, text, r, a, b);
    // The selection grey is painted last and hides the difference colour of the row.
    if (pane->GetItemState(r) & 1) {
        const wxColour selected(198, 198, 198);
        if (m_pSteps) {
            m_pSteps->Fill(rect, selected, false);
        } else {
            dc.SetBrush(wxBrush(selected));
            dc.DrawRectangle(rect);
        }
    }
}

void CTDUniDraw::CopyText(wchar_t* destination, int /*size*/, const wchar_t* text)
{
    if (destination && text)
        std::wcscpy(destination, text);
}

// Converts in two passes, first to learn the size. A result above `size` is the room needed and
// nothing was written: 5 characters into 3 bytes returns 5. A character beyond U+00FF makes the
// conversion fail and gives 0. No terminator is added for an explicit length, while -1 makes the
// converter stop at the terminator and include it.
int CTDUniDraw::WideToBytes(const wchar_t* text, int length, char* bytes, int size)
{
    wxCSConv latin1("ISO-8859-1");
    const size_t needed = latin1.FromWChar(nullptr, 0, text, static_cast<size_t>(length));
    if (needed == wxCONV_FAILED)
        return 0;
    if (needed > static_cast<size_t>(size))
        return static_cast<int>(needed);
    const size_t written = latin1.FromWChar(bytes, static_cast<size_t>(size), text, static_cast<size_t>(length));
    return written == wxCONV_FAILED ? 0 : static_cast<int>(written);
}

// The same two-pass contract in the other direction, with `size` counted in wide characters. Each
// byte becomes one character, so 5 bytes need room for 5.
int CTDUniDraw::BytesToWide(const char* bytes, int length, wchar_t* text, int size)
{
    wxCSConv latin1("ISO-8859-1");
    const size_t needed = latin1.ToWChar(nullptr, 0, bytes, static_cast<size_t>(length));
    if (needed == wxCONV_FAILED)
        return 0;
    if (needed > static_cast<size_t>(size))
        return static_cast<int>(needed);
    const size_t written = latin1.ToWChar(text, static_cast<size_t>(size), bytes, static_cast<size_t>(length));
    return written == wxCONV_FAILED ? 0 : static_cast<int>(written);
}

// Edges are inclusive: x 10, y 20, width 30 and height 40 give right 39 and bottom 59. A zero
// width puts the right edge one before the left.
stEdgeRect CTDUniDraw::MakeRect(int x, int y, int width, int height) { return {x, y, x + width - 1, y + height - 1}; }
