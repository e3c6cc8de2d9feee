/*
 * Draws and drives one list of equally high rows that serves as a file pane, a line-detail pane or
 * a map list of a compare page. Which of these it is comes from the page's controller, and
 * UpdatePaneRole copies the answer into flags that painting and input then read. MeasureFont has
 * to run before rows can be shown or hit, because it sets the line height from which the visible
 * rows and the scroll page follow. The window's own vertical bar holds the top row, with m_siVert
 * as a copy. Keys, wheel and bar change that top row, and SyncPartnerPanes then carries it to the
 * other panes.
 */
#include "panes/CListCtrlText3Ex.h"

#include "app/tdxAppState.h"
#include "app/tdxMainWindowLink.h"
#include "engine/CMainTextWrapper.h"
#include "options/tdxOptions.h"
#include "panes/CRelPane.h"
#include "panes/CScaleDiffMap.h"
#include "panes/TDScrollBar.h"
#include "panes/tdxPaneTrace.h"

#include <gtk/gtk.h>
#include <wx/accel.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// One guard for every pane of every page: a partner moved by a sync must not sync back.
int g_nSyncGuard = 0;

const wchar_t kAverageSample[] =
    L"AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789~!@#$%^&*()_+|/<>{}[] ";
// 52 letters, 10 digits, 21 signs and a blank. MeasureFont measures this many characters and
// divides by the same number, so it must follow any change of the sample.
constexpr int kAverageSampleLength = 84;
constexpr int kBarHeight = 15;
// Between the second line-detail pane's row and its bar.
constexpr int kDetailBarGap = 2;

// The fallback answers while there is no application state; callers here assume synchronous
// scrolling on and line details off in that case.
bool AppFlag(int (tdxAppState::*get)() const, bool fallback)
{
    const tdxAppState* state = tdxGetAppState();
    return state ? (state->*get)() != 0 : fallback;
}

// Event types get their numbers at run time, so they cannot be cases of a switch. The thumb
// release, which the constructor binds as well, has no line here and becomes Other.
tdxpanes::tdxVScroll RequestOf(wxEventType type)
{
    using tdxpanes::tdxVScroll;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        return tdxVScroll::LineUp;
    if (type == wxEVT_SCROLLWIN_LINEDOWN)
        return tdxVScroll::LineDown;
    if (type == wxEVT_SCROLLWIN_PAGEUP)
        return tdxVScroll::PageUp;
    if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        return tdxVScroll::PageDown;
    if (type == wxEVT_SCROLLWIN_TOP)
        return tdxVScroll::Top;
    if (type == wxEVT_SCROLLWIN_BOTTOM)
        return tdxVScroll::Bottom;
    if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        return tdxVScroll::ThumbTrack;
    return tdxVScroll::Other;
}

} // namespace

CListCtrlText3Ex::CListCtrlText3Ex(ItdxComparePage* owner, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, long style)
    : m_nID(id), m_pOwner(owner)
{
    // Set before the window is created. With this style the toolkit leaves the background alone,
    // so the painting code has to cover it, as PaintTo does by clearing first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style | wxWANTS_CHARS | wxBORDER_NONE, wxDefaultValidator, "control");
    // A classic bar beside the text, not one laid over it: an overlay bar fades in and out
    // for about a second after each scroll, and each frame of that repainted the whole pane.
    if (GTK_IS_SCROLLED_WINDOW(GetHandle()))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(GetHandle()), FALSE);
    m_clrBk = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    SetBackgroundColour(wxColour(255, 255, 255, 255));
    // Every paint context takes the window's colours: one left to the theme is looked up
    // in its styles at each paint. Every text of a row sets its own colour.
    SetOwnForegroundColour(GetForegroundColour());
    m_siVert = stScrollInfo{};
    m_siHorz = stScrollInfo{};
    m_siVert.m_nSize = m_siVert.m_nMask = m_siHorz.m_nSize = m_siHorz.m_nMask = 0;
    m_bEmpty = 1;

    Bind(wxEVT_PAINT, &CListCtrlText3Ex::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CListCtrlText3Ex::OnEraseBackground, this);
    Bind(wxEVT_KEY_DOWN, &CListCtrlText3Ex::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CListCtrlText3Ex::OnChar, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                   wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                   wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CListCtrlText3Ex::OnScrollWin, this);
    Bind(wxEVT_LEFT_DOWN, &CListCtrlText3Ex::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CListCtrlText3Ex::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &CListCtrlText3Ex::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, [](wxMouseEvent& event) { event.Skip(); });
    Bind(wxEVT_MOUSEWHEEL, &CListCtrlText3Ex::OnMouseWheel, this);
    Bind(wxEVT_SIZE, &CListCtrlText3Ex::OnSize, this);
    Bind(wxEVT_RIGHT_DOWN, &CListCtrlText3Ex::OnRightDown, this);
    Bind(wxEVT_MENU, &CListCtrlText3Ex::OnContextMenuCommand, this, kContextScaledMap);
    Bind(wxEVT_SET_FOCUS, [](wxFocusEvent& event) { event.Skip(); });
}

CListCtrlText3Ex::~CListCtrlText3Ex()
{
    // The page's bar that lives in this pane outlives it: hand it back to the page first.
    // A page that is being deleted takes its bars with it; its own part may be gone by
    // now, so it is not asked anything then.
    wxWindow* grand = GetParent() ? GetParent()->GetParent() : nullptr;
    if (m_pOwner && grand && !grand->IsBeingDeleted() && grand == m_pOwner->GetPageWindow()) {
        wxWindow* page = grand;
        int index = -1;
        switch (m_nID) {
        case ID_FILE_PANE1: index = 0; break;
        case ID_FILE_PANE2: index = 1; break;
        case ID_FILE_PANE3: index = 2; break;
        case ID_DETAIL_PANE2: index = 3; break;
        default: break;
        }
        TDScrollBar* bar = index >= 0 ? m_pOwner->m_aPaneBar[index] : nullptr;
        // The same bar may sit in another pane or in the page itself; only a child of this window
        // would be destroyed along with it.
        if (bar && bar->GetParent() == this) {
            // Hidden before the move, so that it does not appear on the page at the place it had
            // inside the pane.
            bar->Hide();
            bar->Reparent(page);
        }
    }
    m_lstSelected.RemoveAll();
}

// Null as long as the page has no session, so callers can test this one pointer instead of owner,
// session and controller in turn.
ItdxPaneController* CListCtrlText3Ex::Controller() const
{
    return m_pOwner && m_pOwner->GetPaneSession() ? m_pOwner->GetController() : nullptr;
}

tdxPaneSessionDetails* CListCtrlText3Ex::Session() const { return m_pOwner ? m_pOwner->GetPaneSession() : nullptr; }

bool CListCtrlText3Ex::FileLoaded(int file) const
{
    const tdxPaneSessionDetails* session = Session();
    return session && session->IsFilePresent(file);
}

// Rows and scroll range.

bool CListCtrlText3Ex::SetItemCount(int emptyFlag, int32_t count)
{
    m_bEmpty = emptyFlag != 0 ? 1 : 0;
    stScrollInfo record;
    // Must come before m_nItemCount changes: the position and range read here are those of the old
    // rows, and they count as 0 when there were none.
    GetScrollInfo(wxVERTICAL, record);
    tdxpanes::ApplyRowCount(record, IsLineDetail(), count, m_nVisibleRows);
    m_nItemCount = count;
    // The page is the rows shown (not those under the horizontal bar), so the last top row
    // still shows the last row.
    if (m_nLineHeight > 0) {
        // An unchanged bar is not set again: the toolkit would lay the page out once more.
        const int thumb = IsLineDetail() ? GetSize().y / m_nLineHeight : m_nVisibleRows;
        if (record.m_nPos != GetScrollPos(wxVERTICAL) || thumb != GetScrollThumb(wxVERTICAL) ||
            record.m_nMax != GetScrollRange(wxVERTICAL))
            SetScrollbar(wxVERTICAL, record.m_nPos, thumb, record.m_nMax, true);
        // A bar the toolkit shows by itself is tried away at every allocation first: each
        // layout pass then sized the pane twice, and each size started another pass.
        if (GTK_IS_SCROLLED_WINDOW(GetHandle())) {
            GtkPolicyType horizontal = GTK_POLICY_AUTOMATIC, vertical = GTK_POLICY_AUTOMATIC;
            gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(GetHandle()), &horizontal, &vertical);
            // With 100 rows on a page of 30 the bar is held visible; with 20 rows the toolkit
            // decides, and it shows none.
            const GtkPolicyType wanted = record.m_nMax > thumb ? GTK_POLICY_ALWAYS : GTK_POLICY_AUTOMATIC;
            if (vertical != wanted)
                gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(GetHandle()), horizontal, wanted);
        }
    }
    // Kept even when no line height is known yet and the bar was not touched. MeasureFont later
    // reaches this method again through RecalcVisibleRows with the same count, and the bar is set
    // then.
    m_siVert = record;
    Refresh(false);
    return true;
}

// The orientation is ignored, as the record describes the vertical bar. Each call first brings
// m_siVert up to date from the window's bar and then copies it out, so fields not set here keep
// the value they had before.
bool CListCtrlText3Ex::GetScrollInfo(int /*orientation*/, stScrollInfo& record)
{
    if (m_nItemCount >= 1) {
        m_siVert.m_nPos = GetScrollPos(wxVERTICAL);
        m_siVert.m_nMax = GetScrollRange(wxVERTICAL);
    } else {
        m_siVert.m_nPos = 0;
        m_siVert.m_nMax = 0;
    }
    m_siVert.m_nPage = GetScrollThumb(wxVERTICAL);
    record = m_siVert;
    return true;
}

// Reads the range of the bar and not m_nItemCount. SetItemCount gives the bar a range only once
// the line height is known, so the two can differ until the font is measured.
int32_t CListCtrlText3Ex::GetRowCount()
{
    stScrollInfo record;
    GetScrollInfo(wxVERTICAL, record);
    return record.m_nMax;
}

int32_t CListCtrlText3Ex::GetTopIndex() { return m_nItemCount >= 1 ? GetScrollPos(wxVERTICAL) : 0; }

bool CListCtrlText3Ex::GetScrollPosition(int /*orientation*/, int32_t& position)
{
    stScrollInfo record;
    GetScrollInfo(wxVERTICAL, record);
    position = record.m_nPos;
    return true;
}

void CListCtrlText3Ex::SetTop(int32_t top)
{
    const int32_t before = GetScrollPos(wxVERTICAL);
    SetScrollPos(wxVERTICAL, top, true);
    // Read back because the toolkit limits the position: asked for row 90 with 100 rows and a page
    // of 30, the bar stops at 70. The copy and the trace must tell the row really reached.
    const int32_t now = GetScrollPos(wxVERTICAL);
    m_siVert.m_nPos = now;
    m_siVert.m_nTrackPos = now;
    if (now != before)
        tdxpanes::PaneTrace("top", m_nID, now);
}

bool CListCtrlText3Ex::SetScrollPosition(int orientation, int32_t x, int32_t y)
{
    // Both directions move the same vertical position; the orientation only picks which number is
    // the row. Callers that pass wxVERTICAL put the row in y.
    SetTop(orientation == wxVERTICAL ? y : x);
    Refresh(false);
    return true;
}

bool CListCtrlText3Ex::EnsureLineVisible(int32_t row, int /*flag*/, bool centre)
{
    stScrollInfo record;
    GetScrollInfo(wxVERTICAL, record);
    int32_t top = 0;
    if (row < 0 || m_nLineHeight < 1)
        return false;
    // False from the helper means the view can stay as it is, which still counts as success. This
    // method reports false for a negative row or before the font is measured.
    if (!tdxpanes::ComputeEnsureVisible(row, centre, record, m_nVisibleRows, m_nLineHeight, top))
        return true;
    SetTop(top);
    Refresh(false);
    return true;
}

bool CListCtrlText3Ex::CenterLine(int32_t row, int flag) { return EnsureLineVisible(row, flag, true); }

void CListCtrlText3Ex::RecalcVisibleRows()
{
    // A file pane's horizontal bar lies over its bottom: the rows under it are not shown,
    // so a page, and a selection moved a page, never ends behind the bar.
    int height = GetSize().y;
    // For example, a pane 315 high with lines of 15 would hold 21 rows, but with the bar shown 300
    // are left and it holds 20.
    if (!IsLineDetail() && BarShownHere())
        height -= kBarHeight;
    m_nVisibleRows = m_nLineHeight > 0 ? std::max(height, 0) / m_nLineHeight : 0;
    if (IsLineDetail())
        m_nVisibleRows = 1;
    // Same count, new page: this makes SetItemCount fit the bar's thumb and its policy to the rows
    // that are visible now.
    if (m_nItemCount > 0)
        SetItemCount(0, m_nItemCount);
}

// Geometry.

int32_t CListCtrlText3Ex::HitTest(stHitTestInfo* hit)
{
    tdxpanes::stHitResult result;
    if (!hit || !tdxpanes::HitTestRow(hit->m_nY, m_nLineHeight, GetTopIndex(), GetRowCount(), result))
        return 0;
    // Only the y of the record was looked at. A row spans the whole width of the pane, so the
    // sub-item is 0.
    hit->m_nItem = result.m_nRow;
    hit->m_nFlags = result.m_nFlags;
    hit->m_nSubItem = 0;
    return result.m_nRow;
}

bool CListCtrlText3Ex::ToVisibleIndex(int32_t& row)
{
    const int32_t top = GetTopIndex();
    // One row past the last whole one is accepted, since part of it may show: with top 10 and 20
    // visible rows, rows 10 to 30 pass and 30 becomes 20. When the answer is false the row is left
    // unchanged.
    if (row < top || row > top + m_nVisibleRows)
        return false;
    row -= top;
    return true;
}

bool CListCtrlText3Ex::GetItemRect(int32_t row, stEdgeRect* rect, int /*flag*/)
{
    if (m_nLineHeight < 0 || row < 0 || !rect)
        return false;
    int32_t index = row;
    if (!ToVisibleIndex(index))
        index = row;
    GetClientRect(*rect);
    rect->m_nTop = index * m_nLineHeight;
    rect->m_nBottom = rect->m_nTop + m_nLineHeight;
    return true;
}

bool CListCtrlText3Ex::GetItemPosition(int32_t row, wxPoint& point)
{
    stEdgeRect rect;
    if (!GetItemRect(row, &rect))
        return false;
    point = wxPoint(rect.m_nLeft, rect.m_nTop);
    return true;
}

void CListCtrlText3Ex::GetClientRect(stEdgeRect& rect) const
{
    const wxSize size = GetClientSize();
    rect.m_nLeft = 0;
    rect.m_nTop = 0;
    // Edges are inclusive, as in ToEdges: a client area 300 wide has its right edge at 299.
    rect.m_nRight = size.x - 1;
    rect.m_nBottom = size.y - 1;
}

int32_t CListCtrlText3Ex::GetColumnWidth(int column) const
{
    return column >= 0 && column < kColumns ? m_nColumnWidth[column] : 0;
}

bool CListCtrlText3Ex::SetColumnWidth(int column, int32_t width)
{
    if (column < 0 || column >= kColumns)
        return false;
    m_nColumnWidth[column] = std::max(width, 0);
    return true;
}

bool CListCtrlText3Ex::GetColumn(int column, stListColumn* record) const
{
    if (column < 0 || column >= kColumns || !record)
        return false;
    record->m_nWidth = m_nColumnWidth[column];
    return true;
}

bool CListCtrlText3Ex::GetItem(stListItem* record) const
{
    if (!record)
        return false;
    record->m_nState = GetItemState(record->m_nItem);
    return true;
}

// Showing and painting.

bool CListCtrlText3Ex::ShowWindow(int command)
{
    const bool show = command == 5;
    if (show != IsShown())
        tdxpanes::PaneTrace("show", m_nID, show ? 1 : 0);
    // The result is that of the toolkit's Show: true when the visibility changed, not when the
    // pane is visible.
    return Show(show);
}

void CListCtrlText3Ex::Invalidate(bool erase) { Refresh(erase); }

void CListCtrlText3Ex::Refresh(bool erase, const wxRect* rect)
{
    const wxRect area = rect ? *rect : wxRect(GetClientSize());
    // Sums up what the program itself asked to repaint. OnPaint takes the sum and can so tell
    // these areas from paints the toolkit makes for its own reasons. RefreshRect arrives here as
    // well, so row repaints are counted.
    m_changed = m_changed.IsEmpty() ? area : m_changed.Union(area);
    wxControl::Refresh(erase, rect);
}

void CListCtrlText3Ex::RedrawItem(int32_t row) { RedrawItems(row, row); }

void CListCtrlText3Ex::RedrawItems(int32_t first, int32_t last)
{
    if (!m_pOwner || first > last || first < 0 || m_nLineHeight < 1)
        return;
    const int32_t top = GetTopIndex();
    // Rows out of view are cut off, with the same extra row at the bottom that ToVisibleIndex
    // allows.
    first = std::max(first, top);
    last = std::min(last, top + m_nVisibleRows);
    if (first > last)
        return;
    // Painted with everything else that changed once the queued input is handled: a key
    // held down or a wheel spun costs one paint a frame, not one a step.
    const wxSize size = GetClientSize();
    // With top 10 and lines of 15, rows 12 and 13 give a strip starting at y 30 that is 30 high.
    RefreshRect(wxRect(0, (first - top) * m_nLineHeight, size.x, (last - first + 1) * m_nLineHeight), false);
}

// The caller must have selected the font into dc, because the extent is taken in, and remembered
// for, whatever font the context holds.
void CListCtrlText3Ex::MeasureA(wxDC& dc)
{
    // Laying the text out costs more than the rest of a paint that shows held rows: the
    // extent is kept for the font it was measured in.
    const wxFont& font = dc.GetFont();
    if (m_measuredFont.IsOk() && font.IsOk() && font == m_measuredFont)
        return;
    m_measuredFont = font;
    const wxSize extent = dc.GetTextExtent(wxGetTranslation("A"));
    m_nCharWidth = extent.x;
    m_nCharHeight = extent.y;
}

void CListCtrlText3Ex::FillRecord(stDrawItemInfo& info, wxDC& dc) const
{
    // Starts from a cleared record, so no recording steps or row place of an earlier paint remain.
    // The caller still has to set the right edge, the row and its top and bottom.
    info = stDrawItemInfo{};
    info.m_nCtlID = m_nID;
    info.m_hwndItem = GetHandle();
    info.m_pDC = &dc;
}

void CListCtrlText3Ex::PaintTo(wxDC& dc, const wxRect* region)
{
    if (!m_pOwner)
        return;
    const bool rowsAllowed = m_pOwner->RowsAllowed();
    UpdatePaneRole();
    stEdgeRect client;
    GetClientRect(client);
    stScrollInfo record;
    GetScrollInfo(wxVERTICAL, record);
    // A line-detail pane shows one row, whatever its bar says, and below it starts at row 0
    // instead of the scroll position.
    if (IsLineDetail())
        record.m_nMax = 1;
    // Without a line height no row can be placed, and the pane is not even cleared.
    if (m_nLineHeight < 1) {
        m_bFontChanged = false;
        return;
    }
    dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (m_font.IsOk())
        dc.SetFont(m_font);
    MeasureA(dc);
    if (rowsAllowed && record.m_nMax > 0) {
        stDrawItemInfo info;
        FillRecord(info, dc);
        info.m_nRight = client.m_nRight - client.m_nLeft;
        const int32_t top = IsLineDetail() ? 0 : record.m_nPos;
        int32_t bottom = 0;
        // At least one row is tried, even in a pane lower than a line. PaintThroughBuffer counts
        // its lines with the same three end conditions, so a change here has to be made there too,
        // or the two ways of painting show different rows.
        for (int32_t row = top; row < top + std::max(m_nVisibleRows, 1); ++row) {
            info.m_nItemID = row;
            info.m_nTop = bottom;
            info.m_nBottom = bottom + m_nLineHeight;
            bottom = info.m_nBottom;
            // A row outside the paint's region would only be clipped away.
            if (!region || (info.m_nBottom > region->y && info.m_nTop <= region->GetBottom()))
                DrawItem(info);
            if (row + 1 == record.m_nMax || row + 1 >= top + m_nVisibleRows || info.m_nBottom > client.Height() - 1)
                break;
        }
    }
    DrawMapMarker(dc);
    m_bFontChanged = false;
}

void CListCtrlText3Ex::DrawMapMarker(wxDC& dc)
{
    // The visible-range marker of the map list, over its rows.
    ItdxPaneController* controller = Controller();
    const bool map2 = m_bMap2 && m_pOwner->GetCompareMode() == 4;
    if (controller && (m_bMap1 || map2)) {
        // Marker data is kept per pair, 0 for the first map and 1 for the second. The second one
        // counts only in compare mode 4, the three-way compare.
        const int i = m_bMap1 ? 0 : 1;
        const stEdgeRect& r = controller->m_aMapMarker[i];
        // A marker of no width comes from a map not laid out yet.
        const bool laidOut = r.m_nRight - r.m_nLeft >= 1 && r.m_nBottom - r.m_nTop >= 1;
        if (controller->m_aNotComparable[i] == 0 && controller->m_aMarkerSet[i] != 0 &&
            m_pOwner->m_nViewFilter == VIEW_ALL && laidOut) {
            // Drawn as a bare outline, so the rows under it stay readable. The transparent pen is
            // put back afterwards because rows are drawn with it.
            dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(r.m_nLeft, r.m_nTop, r.m_nRight - r.m_nLeft, r.m_nBottom - r.m_nTop);
            dc.SetPen(*wxTRANSPARENT_PEN);
        }
    }
}

void CListCtrlText3Ex::OnPaint(wxPaintEvent&)
{
    // Taken first: what is refreshed while painting belongs to the next paint.
    const wxRect changed = std::exchange(m_changed, wxRect());
    // Created before either way of painting is chosen, since a paint handler needs its own paint
    // context even when nothing gets drawn.
    wxPaintDC dc(this);
    // False means the buffer was not used: for line details, for a pane without rows and while
    // rows are not allowed. PaintTo then clears the pane and draws directly.
    if (!PaintThroughBuffer(dc, changed)) {
        const wxRect region = GetUpdateRegion().GetBox();
        PaintTo(dc, &region);
    }
}

bool CListCtrlText3Ex::PaintThroughBuffer(wxDC& dc, const wxRect& refreshed)
{
    if (!m_pOwner || !m_pOwner->RowsAllowed() || m_nLineHeight < 1)
        return false;
    UpdatePaneRole();
    if (!IsFilePane() && !m_bMap)
        return false;
    stScrollInfo record;
    GetScrollInfo(wxVERTICAL, record);
    if (record.m_nMax <= 0)
        return false;
    stEdgeRect client;
    GetClientRect(client);
    if (m_font.IsOk())
        dc.SetFont(m_font);
    MeasureA(dc);
    // The rows PaintTo draws, each recorded as if it were the first line, asked for only
    // where the paint's region may show something else than the buffer holds: the toolkit
    // also paints for its own reasons (its fading scroll indicator, many times a second),
    // and those paints show the held rows again.
    const int32_t top = record.m_nPos;
    const int32_t visible = std::max(m_nVisibleRows, 1);
    int32_t lines = 0;
    // Counts the lines that will show. With 100 rows, top 95 and room for 20, the loop ends at row
    // 99 and gives 5.
    for (int32_t row = top, bottom = 0; row < top + visible; ++row) {
        ++lines;
        bottom += m_nLineHeight;
        if (row + 1 == record.m_nMax || row + 1 >= top + visible || bottom > client.Height() - 1)
            break;
    }
    const wxRect region = GetUpdateRegion().GetBox();
    // A paint of the whole pane may come from a window laid over it or a parent repainted.
    const wxRect changed = region.Contains(wxRect(GetClientSize())) ? region : region.Intersect(refreshed);
    const auto firstLine = [this](const wxRect& r) { return r.IsEmpty() ? 0 : r.y / m_nLineHeight; };
    const auto endLine = [this](const wxRect& r) { return r.IsEmpty() ? 0 : (r.GetBottom() + m_nLineHeight) / m_nLineHeight; };
    stDrawItemInfo info;
    FillRecord(info, dc);
    info.m_nRight = client.m_nRight - client.m_nLeft;
    info.m_nTop = 0;
    info.m_nBottom = m_nLineHeight;
    const tdxRowBuffer::stLook look{GetClientSize(), GetBackgroundColour(), m_font, m_nLineHeight};
    const tdxRowBuffer::stShown shown{top, lines, firstLine(region), endLine(region), firstLine(changed),
                                      endLine(changed)};
    // The callback gets a line counted from the top of the pane and adds the top row to find the
    // item. The step list is passed on through the record, so DrawItem reaches the page's drawing
    // code just as in a direct paint.
    const bool painted = m_rowBuffer.Paint(dc, look, shown, [&](int32_t line, tdxRowSteps& steps) {
        info.m_nItemID = top + line;
        info.m_pSteps = &steps;
        DrawItem(info);
    });
    // The marker is not part of the recorded rows, so it is laid over them again after each
    // buffered paint.
    if (painted)
        DrawMapMarker(dc);
    m_bFontChanged = false;
    return painted;
}

// The page does the drawing; this picks one of its three draw methods by role. Both ways of
// painting end here. A pane that has no role at the moment draws nothing, yet 1 is returned, so
// the result only says that drawing was allowed.
int CListCtrlText3Ex::DrawItem(stDrawItemInfo& info)
{
    if (!m_pOwner || !m_pOwner->RowsAllowed())
        return 0;
    UpdatePaneRole();
    if (IsFilePane())
        m_pOwner->DrawTextItem(0, info, this);
    else if (m_bDetail1 || m_bDetail2)
        m_pOwner->DrawLineDetailItem(0, info, this);
    else if (m_bMap)
        m_pOwner->DrawMapItem(0, info, this);
    return 1;
}

// Fonts.

void CListCtrlText3Ex::MeasureFont(const wxFont& font)
{
    wxClientDC dc(this);
    // A map list takes its row height from the page and not from the font; its rows are marks
    // rather than lines of text.
    if (!IsMapList()) {
        dc.SetFont(font);
        m_nLineHeight = dc.GetTextExtent(wxGetTranslation("A")).y;
    } else {
        m_nLineHeight = m_pOwner ? m_pOwner->m_nMapRowHeight : 2;
    }
    if (m_nLineHeight < 0)
        m_nLineHeight = -m_nLineHeight;
    // The order matters from here on: CalcTextWidth measures in m_font, and RecalcVisibleRows
    // divides by the line height set above.
    m_font = font;
    SetFont(font);
    RecalcVisibleRows();
    // Cleared first because CalcTextWidth falls back on this average when the toolkit reports no
    // width; the old font's average must not flow into the new one. A sample 588 wide gives 588 /
    // 84 = 7.
    m_dAvgCharWidth = 0;
    m_dAvgCharWidth = static_cast<double>(CalcTextWidth(kAverageSample, kAverageSampleLength)) / kAverageSampleLength;
    if (IsLineDetail())
        FitLineDetail();
}

void CListCtrlText3Ex::FitLineDetail()
{
    // As tall as the font's line (the second pane's bar below it), whatever the font: a
    // fixed height cut the text of larger fonts. The panel keeps the pane's height in the
    // page, which lays out again in its size handler once a new font changed it.
    const int height = m_nLineHeight + (m_nID == ID_DETAIL_PANE2 ? kDetailBarGap + kBarHeight : 0);
    // With a line of 18 the first detail pane is 18 high and the second 18 + 2 + 15 = 35.
    SetMinSize(wxSize(GetMinSize().x, height));
    wxWindow* panel = GetParent();
    if (!panel)
        return;
    const wxSize wanted(panel->GetMinSize().x, panel->ClientToWindowSize(wxSize(0, height)).y);
    // An unchanged height ends here, so measuring the same font again does not start another
    // layout of the page.
    if (wanted == panel->GetMinSize())
        return;
    panel->SetMinSize(wanted);
    // Posted and not sent, so the page lays out after the present event, when the font change has
    // been carried through.
    if (wxWindow* page = panel->GetParent(); page && page->GetSizer())
        page->PostSizeEvent();
}

void CListCtrlText3Ex::UpdateFontMetrics()
{
    m_bFontChanged = true;
    wxClientDC dc(this);
    if (m_font.IsOk())
        dc.SetFont(m_font);
    // Only the extent of a character is renewed here, in the font already held. A change of font
    // or line height has to go through MeasureFont.
    MeasureA(dc);
    Refresh(false);
}

int32_t CListCtrlText3Ex::CalcTextWidth(const wchar_t* text, int32_t n)
{
    if (!text || n < 0)
        return 0;
    const size_t length = wcslen(text);
    // A count beyond the end of the text is cut to its length, so callers may pass a larger
    // number.
    const wxString part(text, std::min(length, static_cast<size_t>(n)));
    int width = 0;
    int height = 0;
    GetTextExtent(part, &width, &height, nullptr, nullptr, m_font.IsOk() ? &m_font : nullptr);
    // Estimate for when the toolkit reports no width: an average of 6.4 is rounded up to 7, so 10
    // characters count as 70.
    if (width <= 0)
        width = static_cast<int>(std::ceil(m_dAvgCharWidth)) * n;
    return width;
}

int32_t CListCtrlText3Ex::GetStringWidth(const wxString& text)
{
    wxClientDC dc(this);
    if (m_font.IsOk())
        dc.SetFont(m_font);
    return dc.GetTextExtent(text).x;
}

// Roles, pair and active pane.

void CListCtrlText3Ex::UpdatePaneRole()
{
    // Without a session the flags keep their former values. With one they are a snapshot of what
    // the controller says now, so painting, clicks and keys call this before they read them.
    if (!m_pOwner || !m_pOwner->GetPaneSession())
        return;
    ItdxPaneController* controller = m_pOwner->GetController();
    const stPaneRole role = controller ? controller->RoleOf(this, m_pOwner->GetCompareMode() == 4) : stPaneRole{};
    m_bFilePane1 = role.m_slot == tdxPaneSlot::File1;
    m_bFilePane2 = role.m_slot == tdxPaneSlot::File2;
    m_bFilePane3 = role.m_slot == tdxPaneSlot::File3;
    m_bDetail1 = role.m_slot == tdxPaneSlot::Detail1;
    m_bDetail2 = role.m_slot == tdxPaneSlot::Detail2;
    m_bMap1 = role.m_slot == tdxPaneSlot::Map1;
    m_bMap2 = role.m_slot == tdxPaneSlot::Map2;
    m_bMap = m_bMap1 || m_bMap2;
    // The pair is part of the snapshot. Code that changes the current pair has to do so before
    // this call, as OnKeyDown does, or m_nPair lags behind.
    m_nPair = controller && controller->GetCurrentPair() == 2 ? 2 : 1;
}

// Asks the controller directly and leaves the role flags alone, which also lets const methods use
// it. Without a controller it gives a default role.
stPaneRole CListCtrlText3Ex::Role() const
{
    ItdxPaneController* controller = Controller();
    return controller ? controller->RoleOf(this, m_pOwner->GetCompareMode() == 4) : stPaneRole{};
}

int CListCtrlText3Ex::UpdateCurrentPair()
{
    ItdxPaneController* controller = Controller();
    return controller ? controller->TakePairOf(this, m_pOwner->GetCompareMode() == 4) : 1;
}

int CListCtrlText3Ex::UpdateActivePane()
{
    ItdxPaneController* controller = Controller();
    if (!controller)
        return 1;
    const int pane = controller->TakeActivePaneOf(this, m_pOwner->GetCompareMode() == 4);
    // The page keeps its own number of the active file, so it is told as well; otherwise page and
    // controller would disagree after a click.
    m_pOwner->SetActiveFile(pane);
    return pane;
}

bool CListCtrlText3Ex::RowToFileLine(int slot, int32_t& row)
{
    ItdxPaneController* controller = Controller();
    CMainTextWrapper* facade = m_pOwner ? m_pOwner->GetFacade() : nullptr;
    // Until the view is built there is nothing to map, and the caller's row stays as it was.
    if (!controller || !facade || !facade->IsViewBuilt())
        return false;
    const int code = slot == 0 ? 1 : slot == 1 || slot == 2 ? 2 : slot == 3 ? 3 : 1;
    int32_t line = controller->MapDisplayLine(slot, row, code, 0) + 1;
    while (line > 1 && facade->GetLineState(static_cast<uint8_t>(slot), line, false) >= 2)
        --line;
    row = line;
    return true;
}

TDScrollBar* CListCtrlText3Ex::HostedBar() const
{
    // The page owns four of these bars: 0 to 2 for the file panes and 3 for the second line-detail
    // pane. The third file pane has one only in a three-way compare. The destructor holds the same
    // table without that condition, so a new bar has to be entered in both.
    int index = -1;
    if (m_nID == ID_FILE_PANE1)
        index = 0;
    else if (m_nID == ID_FILE_PANE2)
        index = 1;
    else if (m_nID == ID_FILE_PANE3 && m_pOwner && m_pOwner->GetCompareMode() == 4)
        index = 2;
    else if (m_nID == ID_DETAIL_PANE2)
        index = 3;
    TDScrollBar* bar = index >= 0 && m_pOwner ? m_pOwner->m_aPaneBar[index] : nullptr;
    // Having an entry is not enough: the bar must be created and must have been moved into this
    // pane.
    return bar && bar->IsCreated() && bar->GetParent() == this ? bar : nullptr;
}

bool CListCtrlText3Ex::BarShownHere() const
{
    // Tells whether the bar belongs here, not whether it is visible right now. With word wrap on
    // there is nothing to scroll sideways. RecalcVisibleRows relies on this, so the row count does
    // not depend on whether the bar has been shown yet.
    const tdxPaneSessionDetails* session = m_pOwner ? Session() : nullptr;
    return HostedBar() && session && session->m_nWordWrap == 0;
}

void CListCtrlText3Ex::PlaceHScrollBar(bool decideShown)
{
    TDScrollBar* bar = HostedBar();
    if (!bar)
        return;
    const bool detail = bar == m_pOwner->m_aPaneBar[3];
    const wxSize client = GetClientSize();
    // In the detail pane the bar sits under the text line, at 20 for a line of 18. In a file pane
    // it covers the bottom edge, from 285 on in a client area 300 high.
    const int y = detail ? m_nLineHeight + kDetailBarGap : client.y - kBarHeight;
    // A pane narrower than the bar's arrows (while the page is laid out) cannot hold it.
    if (client.x < bar->GetBestSize().x) {
        bar->Hide();
        return;
    }
    bar->SetSize(0, y, client.x, kBarHeight);
    if (decideShown)
        bar->Show(detail || BarShownHere());
}

void CListCtrlText3Ex::OnSize(wxSizeEvent&)
{
    ItdxPaneController* controller = Controller();
    if (!controller || !m_pOwner->GetFacade())
        return;
    // The visible rows come first, so that the controller, told last, finds the page size and the
    // bar already fitted to the new pane.
    RecalcVisibleRows();
    // Without rows (no file, or a stopped compare's) a bar that is shown still follows the
    // pane's edges; whether it shows is decided once there are rows.
    PlaceHScrollBar(m_pOwner->RowsAllowed());
    controller->OnPaneSized(this);
}

// Selection.

bool CListCtrlText3Ex::SetItemState(int32_t row, uint32_t state, uint32_t /*mask*/, bool redraw)
{
    const bool done = m_lstSelected.SetItemState(row, state, m_nItemCount);
    if (done && state & tdxpanes::stEditSelectedItems::kFocus)
        tdxpanes::PaneTrace("select", m_nID, std::clamp(row, 0, std::max(m_nItemCount - 1, 0)));
    // The inner max keeps the upper bound at 0 when there are no rows; std::clamp must not get a
    // bound below its lower one.
    if (done && redraw)
        RedrawItem(std::clamp(row, 0, std::max(m_nItemCount - 1, 0)));
    return done;
}

intptr_t CListCtrlText3Ex::GetFirstSelectedItemPosition() { return m_lstSelected.FirstPosition(); }

int32_t CListCtrlText3Ex::GetNextSelectedItem(intptr_t& position)
{
    return m_lstSelected.NextAt(position, m_nItemCount);
}

void CListCtrlText3Ex::InsertSelectedItem(int32_t row, uint32_t state, bool anchor)
{
    m_lstSelected.InsertSelectedItem(row, state, anchor, m_nItemCount);
}

void CListCtrlText3Ex::SelectAt(int32_t /*x*/, int32_t y, bool redraw, int32_t row, bool ctrl, bool shift)
{
    // A row given by the caller wins; a negative one asks for the row under y. The x is not used.
    // Before the font is measured no row can be found and the selection is left alone.
    if (row < 0) {
        stHitTestInfo hit;
        hit.m_nY = y;
        row = HitTest(&hit);
        if (m_nLineHeight < 1)
            row = -1;
    }
    if (row < 0)
        return;
    const auto redrawRow = [this](int32_t r) { RedrawItem(r); };
    // An empty Redraw means that no row is repainted one by one. HandleLeftDown passes false for
    // this reason and repaints the whole pane itself after a hit.
    m_lstSelected.SelectAt(row, ctrl, shift, m_nItemCount,
                           redraw ? tdxpanes::tdxRowSelection::Redraw(redrawRow) : tdxpanes::tdxRowSelection::Redraw());
    tdxpanes::PaneTrace("select", m_nID, row);
}

// Input.

bool CListCtrlText3Ex::IsHandledKey(int keyCode)
{
    switch (keyCode) {
    case WXK_UP:
    case WXK_DOWN:
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_SHIFT:
    case WXK_CONTROL:
    case WXK_BACK:
    case WXK_DELETE:
    // The key code of the letter A.
    case 65:
        return true;
    default:
        return false;
    }
}

void CListCtrlText3Ex::OnChar(wxKeyEvent& event)
{
    // GTK offers a key to the focused window before the menu accelerators and mnemonics:
    // only plain typed characters stop here, so F3, Alt+E or a scheme's Shift+N still reach
    // the menus.
    const bool typed = event.GetUnicodeKey() != WXK_NONE && !event.HasAnyModifiers() && event.GetKeyCode() >= 32;
    // The keys of the table are passed on from here too. They are acted on in OnKeyDown, which
    // handles a different event.
    if (IsHandledKey(event.GetKeyCode()) || !typed)
        event.Skip();
}

void CListCtrlText3Ex::OnScrollWin(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxVERTICAL)
        return;
    OnVScroll(event.GetEventType(), event.GetPosition(), 0);
}

// Bar events arrive with mode 0 and the bar's position as amount, the wheel with mode 1 and a
// number of lines. Both meet here, so active pane and partner panes are treated alike for either.
void CListCtrlText3Ex::OnVScroll(wxEventType type, int32_t amount, int mode)
{
    if (!m_pOwner || !m_pOwner->GetPaneSession())
        return;
    const int32_t barPos = GetScrollPos(wxVERTICAL);
    stScrollInfo record;
    GetScrollInfo(wxVERTICAL, record);
    tdxpanes::tdxVScroll request = RequestOf(type);
    // Besides the toolkit's event types, two codes of this class ask for a single line up or down.
    if (type == kLineUpCode)
        request = tdxpanes::tdxVScroll::LineUp;
    else if (type == kLineDownCode)
        request = tdxpanes::tdxVScroll::LineDown;
    const tdxpanes::stVScrollStep step = tdxpanes::ComputeVScroll(request, amount, mode == 1, amount, record,
                                                                  m_nVisibleRows, barPos, m_nLastTop);
    if (!step.m_bApply)
        return;
    SetTop(step.m_nNewTop);
    const int32_t newTop = GetScrollPos(wxVERTICAL);
    // Remembered for the next call, where it goes into ComputeVScroll as the last top this method
    // set.
    m_nLastTop = newTop;
    // Measured from the old top the step reports, not from barPos. The toolkit can have moved the
    // bar before the event arrives; newTop then equals barPos and needs no repaint here, while the
    // partners still have to follow.
    const int32_t delta = newTop - step.m_nOldTop;
    if (newTop != barPos)
        Refresh(false);
    if (delta == 0)
        return;
    // Scrolling a file pane makes it the active one, just as a click does. Map lists and line
    // details leave the active file as it is.
    if (ItdxPaneController* controller = Controller(); controller && Role().IsFilePane())
        m_pOwner->SetActiveFile(controller->TakeActivePaneOf(this, m_pOwner->GetCompareMode() == 4));
    SyncPartnerPanes(delta, newTop, mode);
}

void CListCtrlText3Ex::OnMouseWheel(wxMouseEvent& event)
{
    if (!m_pOwner || !m_pOwner->GetPaneSession()) {
        event.Skip();
        return;
    }
    ItdxPaneController* controller = m_pOwner->GetController();
    if (!controller)
        return;
    const int file = controller->RoleOf(this, m_pOwner->GetCompareMode() == 4).m_nFile;
    // A pane that shows no loaded file leaves the wheel to whoever handles the event next.
    if (file == 0 || !FileLoaded(file)) {
        event.Skip();
        return;
    }
    // Smooth wheels report parts of a notch: sum them and scroll whole notches.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    // Three reports of 50 with a notch of 120 add up to 150: the third scrolls one notch and 30
    // are kept. The division cuts toward zero, so turning the other way works alike, with -150
    // giving -1 and keeping -30.
    m_nWheelRotation += event.GetWheelRotation();
    const int notches = m_nWheelRotation / delta;
    if (notches == 0)
        return;
    m_nWheelRotation -= notches * delta;
    // Two notches at 3 lines each become one scroll of 6 lines, so the partner panes are
    // synchronised once and not six times.
    const int lines = std::max(event.GetLinesPerAction(), 1) * std::abs(notches);
    OnVScroll(notches < 0 ? wxEVT_SCROLLWIN_LINEDOWN : wxEVT_SCROLLWIN_LINEUP, lines, 1);
}

void CListCtrlText3Ex::SyncPartnerPanes(int32_t delta, int32_t newTop, int /*mode*/)
{
    if (!m_pOwner || !m_pOwner->GetPaneSession() || delta == 0)
        return;
    const bool sync = AppFlag(&tdxAppState::GetSyncScroll, true);
    UpdatePaneRole();
    ItdxPaneController* controller = m_pOwner->GetController();
    if (!controller || IsLineDetail())
        return;
    const bool threeWay = m_pOwner->GetCompareMode() == 4;
    CListCtrlText3Ex* partnerA = nullptr;
    CListCtrlText3Ex* partnerB = nullptr;
    // The partner arrays count from 0, so file pane 1 has entry 1 and, in a three-way compare,
    // entry 2 as partners. A pane whose own file is not loaded moves nobody. The first map list
    // has no partners; scrolling it only brings its marker up to date.
    if (m_bFilePane1) {
        if (!FileLoaded(1))
            return;
        partnerA = controller->m_pFilePane[1];
        partnerB = threeWay ? controller->m_pFilePane[2] : nullptr;
    } else if (m_bFilePane2) {
        if (!FileLoaded(2))
            return;
        partnerA = controller->m_pFilePane[0];
        partnerB = threeWay ? controller->m_pFilePane[2] : nullptr;
    } else if (m_bFilePane3) {
        if (!FileLoaded(3))
            return;
        partnerA = controller->m_pFilePane[0];
        partnerB = controller->m_pFilePane[1];
    } else if (m_bMap1 && controller->m_aMarkerSet[0] && FileLoaded(1) && FileLoaded(2)) {
        controller->UpdateMapMarker(1, true);
    }
    // Set while another pane's sync is running. This pane was then moved by that sync, and passing
    // the movement on would send it back to where it came from.
    if (g_nSyncGuard) {
        g_nSyncGuard = 0;
        return;
    }
    if (!sync) {
        g_nSyncGuard = 0;
        return;
    }
    g_nSyncGuard = 1;
    // Pair 1 is files 1 and 2, pair 2 is files 3 and 2. A map follows only when both files of its
    // pair are loaded and its marker has been set.
    const auto followMap = [&](int pair) {
        CListCtrlText3Ex* map = controller->m_pMapList[pair - 1];
        const bool ready = pair == 1 ? FileLoaded(1) && FileLoaded(2) : FileLoaded(3) && FileLoaded(2);
        if (!map || !controller->m_aMarkerSet[pair - 1] || !ready)
            return;
        controller->FollowMapList(pair, this);
    };
    if (partnerA) {
        // The partner gets the same top row, not the same distance, so panes that had drifted
        // apart line up again. The delta merely tells whether there was any movement.
        partnerA->SetScrollPosition(wxVERTICAL, 0, newTop);
        followMap(1);
    }
    if (partnerB) {
        partnerB->SetScrollPosition(wxVERTICAL, 0, newTop);
        if (threeWay)
            followMap(2);
    }
    controller->RefreshScrollAndPanes(0);
    g_nSyncGuard = 0;
}

void CListCtrlText3Ex::RepaintLineDetails()
{
    ItdxPaneController* controller = Controller();
    if (!controller)
        return;
    for (CListCtrlText3Ex* detail : controller->m_pLineDetail)
        if (detail)
            detail->Refresh(false);
}

void CListCtrlText3Ex::OnLeftDown(wxMouseEvent& event) { HandleLeftDown(event); }

// OnRightDown calls this as well, so a right click in a file pane selects the row and activates
// the pane like a left click.
void CListCtrlText3Ex::HandleLeftDown(wxMouseEvent& event)
{
    if (!m_pOwner || !m_pOwner->GetPaneSession() || m_pOwner->IsBusy()) {
        event.Skip();
        return;
    }
    ItdxPaneController* controller = m_pOwner->GetController();
    if (!controller)
        return;
    const bool threeWay = m_pOwner->GetCompareMode() == 4;
    // Taken before UpdateActivePane, which overwrites it; the comparison below tells whether the
    // merge menu has to be renewed.
    const int activeBefore = m_pOwner->m_nActiveFile;
    controller->ForgetNavigatedRows(); // the user's own row from now on
    UpdateCurrentPair();
    const int pane = UpdateActivePane();
    if (activeBefore != pane && controller->RoleOf(this, threeWay).IsFilePane())
        if (tdxMainWindowLink* link = tdxGetMainWindowLink())
            link->UpdateMergeMenu();
    UpdatePaneRole();
    // Asked again because the calls since the first test reach into the controller and the main
    // window. The selection must not change under a busy page.
    if (m_pOwner->IsBusy())
        return;
    SetFocus();
    if (IsLineDetail())
        return;
    m_pOwner->SetDiffNavFlag1(0);
    m_pOwner->SetDiffNavFlag2(0);
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    if (m_bMap) {
        // The scaled map has no rows to choose from, so a click there ends after the pane was
        // activated.
        if (Session()->m_nScaledMap)
            return;
        m_pOwner->SetDiffNavFlag1(0);
        m_pOwner->SetDiffNavFlag2(0);
        event.Skip();
        SelectAt(event.GetX(), event.GetY(), false, -1, ctrl, shift);
        if (!m_lstSelected.IsEmpty()) {
            auto position = m_lstSelected.GetFirstSelectedItemPosition();
            const int32_t row = m_lstSelected.GetNextSelectedItem(position, m_nItemCount);
            // The chosen map row becomes the caret row, and for the first map also the current
            // line of files 1 and 2. Only then is the active file pane centred on it. Nothing is
            // centred when pane 3 is active.
            if (row >= 0) {
                controller->SetCaretLine(row, -1);
                if (m_bMap1) {
                    controller->SetCurrentLine(1, row, 1, 0, 1);
                    controller->SetCurrentLine(2, row, 1, 0, 1);
                }
                controller->RedrawSelectedLines();
                const int active = controller->GetActivePane();
                if ((active == 1 || active == 2) && controller->m_pFilePane[active - 1])
                    controller->m_pFilePane[active - 1]->CenterLine(row, 0);
            }
            // The same order as in OnKeyDown: centre the file pane, synchronise, then update the
            // marker, which shows the range that is visible after the move.
            controller->SyncScroll(1);
            controller->UpdateMapMarker(1, false);
            Refresh(false);
        }
        controller->SetActivePane(pane, 0, 0, 1, 1);
        RepaintLineDetails();
        return;
    }
    stHitTestInfo hit;
    hit.m_nY = event.GetY();
    const int32_t row = m_nLineHeight >= 1 ? HitTest(&hit) : -1;
    if (row < 0) {
        event.Skip();
        SelectAt(event.GetX(), event.GetY(), false, -1, ctrl, shift);
        return;
    }
    controller->SetPairPositioned(1);
    // Receives the caret line as it was before this click, which SetActivePane is given further
    // down. File pane 2 belongs to both pairs, so the current pair decides whose caret is read and
    // replaced. When the pane does not fit the pair or its file is not loaded, the old line counts
    // as 0.
    int32_t caret = 0;
    const int current = controller->GetCurrentPair();
    if (current == 1 && ((m_bFilePane1 && FileLoaded(1)) || (m_bFilePane2 && FileLoaded(2)))) {
        caret = controller->GetCaretLine(1);
        controller->SetCaretLine(row, 1);
    } else if (current == 2 && ((m_bFilePane3 && FileLoaded(3)) || (m_bFilePane2 && FileLoaded(2)))) {
        caret = controller->GetCaretLine(2);
        controller->SetCaretLine(row, 2);
    }
    event.Skip();
    SelectAt(event.GetX(), event.GetY(), false, -1, ctrl, shift);
    if (pane == 1) {
        controller->SetActivePane(1, 1, caret, 0, 1);
    } else if (pane == 2) {
        if (current == 1 && controller->GetCaretLine(1) >= 0)
            controller->SetCaretLine(row, 1);
        else if (current == 2 && controller->GetCaretLine(2) >= 0)
            controller->SetCaretLine(row, 2);
        controller->SetActivePane(2, 1, caret, 0, 1);
    } else if (pane == 3) {
        controller->SetActivePane(3, 1, caret, 0, 1);
    }
    if (AppFlag(&tdxAppState::GetShowLineDetail, false))
        RepaintLineDetails();
    // File 2 is part of either pair; the other file is 1 or 3, depending on the pair.
    controller->SetCurrentLine(m_nPair == 1 ? 1 : 3, row, 1, 0, 1);
    controller->SetCurrentLine(2, row, 1, 0, 1);
    Refresh(false);
}

int CListCtrlText3Ex::MovementKey(int keyCode)
{
    switch (keyCode) {
    case WXK_UP:
    case WXK_NUMPAD_UP: return WXK_UP;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return WXK_DOWN;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return WXK_PAGEUP;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return WXK_PAGEDOWN;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return WXK_LEFT;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return WXK_RIGHT;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return WXK_HOME;
    case WXK_END:
    case WXK_NUMPAD_END: return WXK_END;
    default: return 0;
    }
}

namespace {

// Searches submenus depth first, and an entry that opens a submenu is not compared itself. The
// flags must match exactly, so a plain N does not run an entry that carries Shift+N.
wxMenuItem* FindItemOfKey(wxMenu* menu, int flags, int code)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (wxMenu* sub = item->GetSubMenu()) {
            if (wxMenuItem* found = FindItemOfKey(sub, flags, code))
                return found;
            continue;
        }
        // GetAccel hands out a new object that the caller has to delete.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->GetFlags() == flags && accel->GetKeyCode() == code)
            return item;
    }
    return nullptr;
}

} // namespace

bool CListCtrlText3Ex::RunMenuKey(const wxKeyEvent& event)
{
    // The toolkit's text input takes every typed character (Shift+N too) in a window that
    // draws itself, before the menu accelerators see it: the entry that carries such a key
    // is run here, as its accelerator would run it, if it is enabled now.
    const int code = event.GetKeyCode();
    // Lets through printable characters above the blank, with no modifier but Shift. Keys with
    // Ctrl or Alt and the special keys are left to the toolkit's own accelerators.
    if ((event.GetModifiers() & ~wxMOD_SHIFT) != 0 || event.GetUnicodeKey() == WXK_NONE || code <= WXK_SPACE ||
        code >= WXK_DELETE)
        return false;
    auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    wxMenuItem* item = nullptr;
    const int flags = event.ShiftDown() ? wxACCEL_SHIFT : wxACCEL_NORMAL;
    // Letters in accelerators are kept in upper case, so the typed code is raised before
    // comparing; Shift is told apart by the flags.
    for (size_t n = 0; bar && !item && n < bar->GetMenuCount(); ++n)
        item = FindItemOfKey(bar->GetMenu(n), flags, wxToupper(code));
    if (!item)
        return false;
    // The stored state of an entry may be out of date while its menu is closed, so the update
    // handlers are asked first. Their answer counts if they gave one, otherwise the entry's
    // present state does.
    wxUpdateUIEvent update(item->GetId());
    update.SetEventObject(frame);
    frame->ProcessWindowEvent(update);
    if ((update.GetSetEnabled() && !update.GetEnabled()) || (!update.GetSetEnabled() && !item->IsEnabled()))
        return false;
    wxCommandEvent command(wxEVT_MENU, item->GetId());
    command.SetEventObject(frame);
    // The command carries the state the entry is to change to: 1 for an entry that is not checked
    // now, 0 for a checked one.
    if (item->IsCheckable())
        command.SetInt(item->IsChecked() ? 0 : 1);
    frame->ProcessWindowEvent(command);
    return true;
}

void CListCtrlText3Ex::OnKeyDown(wxKeyEvent& event)
{
    // GTK offers the focused window every key before the menu accelerators: the pane acts
    // on the keys of its table only and passes every other one (F3, Ctrl+G) on untouched.
    // A key it acts on is consumed, or GTK would also scroll the pane's own scrolled window
    // or move the focus to the next widget with it.
    const int key = MovementKey(event.GetKeyCode());
    ItdxPaneController* controller = Controller();
    if (key == 0 || !controller) {
        if (!RunMenuKey(event))
            event.Skip();
        return;
    }
    // The pair is settled before the roles are read, because UpdatePaneRole copies it into
    // m_nPair, which is used below.
    UpdateCurrentPair();
    UpdatePaneRole();
    // In a line-detail pane the movement keys are swallowed without effect.
    if (IsLineDetail())
        return;
    SetFocus();
    const bool ctrl = event.ControlDown();
    int32_t step = 0;
    int horizontal = -1;
    switch (key) {
    case WXK_UP: step = -1; break;
    case WXK_DOWN: step = 1; break;
    case WXK_PAGEUP: step = -m_nVisibleRows; break;
    case WXK_PAGEDOWN: step = m_nVisibleRows; break;
    case WXK_LEFT: horizontal = ItdxPaneController::kColumnBack; break;
    case WXK_RIGHT: horizontal = ItdxPaneController::kColumnForward; break;
    case WXK_HOME:
        // With Ctrl held, Home and End get neither a step nor a sideways move, so the selection
        // stays where it is.
        if (!ctrl)
            horizontal = ItdxPaneController::kLineStart;
        break;
    case WXK_END:
        if (!ctrl)
            horizontal = ItdxPaneController::kLineEnd;
        break;
    default: break;
    }
    if (step != 0) {
        // After the navigator showed a difference, the keys go on from there, not from
        // the row clicked before.
        const int32_t shown = IsFilePane() ? controller->TakeNavigatedRow(Role().m_nPaneNumber) : -1;
        // The row shown by the navigator replaces the selection and the step starts from it: after
        // a jump to row 40, Down selects 41.
        if (shown >= 0) {
            m_lstSelected.RemoveAll();
            SetItemState(shown, 3, 3, false);
        }
        MoveSelection(step);
    }
    const int32_t row = m_lstSelected.GetCurrentRow();
    if (m_nPair == 1) {
        controller->SetCurrentLine(1, row, 1, 0, 1);
        controller->SetCurrentLine(2, row, 1, 0, 1);
    }
    if (horizontal >= 0 && (m_bFilePane1 || m_bFilePane2) && controller->GetOwner())
        controller->ScrollByEvent(horizontal, 1, m_pOwner->m_aPaneBar[m_bFilePane1 ? 0 : 1], 0);
    Refresh(false);
    if (m_bMap) {
        auto position = m_lstSelected.GetFirstSelectedItemPosition();
        // Without a selection the row is -1, which CenterLine refuses, so the file panes then stay
        // where they are.
        const int32_t selected = position ? m_lstSelected.GetNextSelectedItem(position, m_nItemCount) : -1;
        // Pair 1-2 moves file panes 1 and 2; pair 2-3 (three-way only) file panes 3 and 2.
        const bool pair23 = m_nPair != 1;
        const bool follow = !pair23 || m_pOwner->GetCompareMode() == 4;
        for (CListCtrlText3Ex* pane : {controller->m_pFilePane[pair23 ? 2 : 0], controller->m_pFilePane[1]})
            if (pane && follow) {
                pane->CenterLine(selected, 0);
                pane->Refresh(false);
            }
        controller->SyncScroll(1);
        controller->UpdateMapMarker(m_nPair, true);
        return;
    }
    if (AppFlag(&tdxAppState::GetShowLineDetail, false))
        RepaintLineDetails();
    if (CRelPane* strip = controller->m_pRelPane)
        strip->Refresh(false);
}

void CListCtrlText3Ex::MoveSelection(int32_t step)
{
    const int32_t focus = m_lstSelected.GetSelectionMark();
    // Without a marked row there is nothing to move from, so the first key press in a pane does
    // not make a selection by itself.
    if (focus < 0)
        return;
    m_lstSelected.RemoveAll();
    Refresh(false);
    // Held within the rows: Down on the last row selects it again, and a page step near an end
    // stops at that end.
    const int32_t newRow = std::clamp(focus + step, 0, std::max(m_nItemCount - 1, 0));
    SetItemState(newRow, 3, 3, true);
    const int32_t top = GetTopIndex();
    const int32_t visible = std::max(m_nVisibleRows, 1);
    if (newRow >= top && newRow <= top + visible - 1)
        return;
    // The view moves by the selection's step; a selection that was out of view is
    // brought to the nearer edge instead, so the moved row is always shown.
    int32_t wanted = top + (newRow - focus);
    // With top 10, 20 visible rows and the selection on 29, Down gives row 30 and top 11, which
    // shows 11 to 30. With the selection far off on row 100, Down gives 101; top 11 would not show
    // it, so the top becomes 101 - 20 + 1 = 82.
    if (newRow < wanted || newRow > wanted + visible - 1)
        wanted = newRow < top ? newRow : newRow - visible + 1;
    SetScrollPosition(wxVERTICAL, 0, std::max(wanted, 0));
    // The top is read back because the bar may have stopped short of the wanted row. The partners
    // then get the movement that really took place, or none when it is 0.
    const int32_t newTop = GetTopIndex();
    SyncPartnerPanes(newTop - top, newTop, 0);
}

void CListCtrlText3Ex::OnLeftDClick(wxMouseEvent& event)
{
    if (!m_pOwner || !m_pOwner->GetPaneSession()) {
        event.Skip();
        return;
    }
    ItdxPaneController* controller = m_pOwner->GetController();
    if (!controller)
        return;
    UpdatePaneRole();
    if (m_bDetail1 || m_bDetail2) {
        SetFocus();
        return;
    }
    if (!IsFilePane())
        return;
    SetFocus();
    stHitTestInfo hit;
    hit.m_nY = event.GetY();
    const int32_t row = m_nLineHeight >= 1 ? HitTest(&hit) : -1;
    const tdxPaneSessionDetails* session = Session();
    // While the session uses double clicks for picking words or triple clicks for lines, opening
    // the editor needs Ctrl.
    if (!event.ControlDown() && (session->m_nDblClickWord || session->m_nTripleLine))
        return;
    const bool threeWay = m_pOwner->GetCompareMode() == 4;
    controller->TakePairOf(this, threeWay);
    const int pane = controller->TakeActivePaneOf(this, threeWay);
    // A pane without a loaded file takes the double click as a wish to open its file again, not to
    // edit.
    if (!FileLoaded(pane)) {
        controller->ReopenPaneFile(pane, controller->GetOwner());
        return;
    }
    controller->SetActivePane(pane, 0, 0, 0, 1);
    // One loaded file of the current pair is enough to go on to the editor.
    const bool pairLoaded = controller->GetCurrentPair() == 1 ? FileLoaded(1) || FileLoaded(2)
                                                            : FileLoaded(3) || FileLoaded(2);
    if (row >= 0 && pairLoaded)
        m_pOwner->EditInQuillon();
}

void CListCtrlText3Ex::OnRightDown(wxMouseEvent& event)
{
    if (!m_pOwner || !m_pOwner->GetPaneSession()) {
        event.Skip();
        return;
    }
    const int id = event.GetId();
    if (id == ID_FILE_PANE1 || id == ID_FILE_PANE2 || (id == ID_FILE_PANE3 && m_pOwner->GetCompareMode() == 4)) {
        m_pOwner->m_nActiveFile = id == ID_FILE_PANE1 ? 1 : id == ID_FILE_PANE2 ? 2 : 3;
        UpdateCurrentPair();
        UpdatePaneRole();
        HandleLeftDown(event);
    } else if (id == ID_MAP_LIST1 || id == ID_MAP_LIST2) {
        // The menu can live on the stack because PopupMenu returns only after it has closed. A
        // choice comes back to this window and reaches OnContextMenuCommand by the binding made in
        // the constructor.
        wxMenu menu;
        menu.Append(kContextScaledMap, wxGetTranslation("Scaled Map"));
        PopupMenu(&menu, event.GetPosition());
    }
}

void CListCtrlText3Ex::OnMouseMove(wxMouseEvent& event)
{
    // Kept for GetTooltipText, which gets no event and has to find the row under the pointer from
    // this.
    m_ptMouse = event.GetPosition();
    event.Skip();
}

void CListCtrlText3Ex::OnContextMenuCommand(wxCommandEvent& event)
{
    if (event.GetId() == kContextScaledMap)
        SwitchToScaledMap();
}

void CListCtrlText3Ex::SwitchToScaledMap()
{
    tdxMainWindowLink* link = tdxGetMainWindowLink();
    tdxPaneSessionDetails* session = Session();
    if (!m_pOwner || !link || !session || !m_pOwner->IsTextMode())
        return;
    // The two settings run opposite ways: false in the options and 1 in the session both stand for
    // the scaled map. Both are set before the main window applies the options, so that it finds
    // them in agreement.
    tdxOptions::Get()->m_bScaledMapOrScrollableMap = false;
    session->m_nScaledMap = 1;
    link->ApplyOptionsToSession(m_pOwner->GetPageWindow());
    if (ItdxPaneController* controller = m_pOwner->GetController())
        controller->RefreshLayout(0, 0, 1);
    wxWindow* page = m_pOwner->GetPageWindow();
    // The layout is renewed first, then a size event makes the page place its panes anew, and the
    // repaint comes last.
    page->SendSizeEvent();
    page->Refresh(true);
}

void CListCtrlText3Ex::OpenDroppedPath(const wxString& path)
{
    if (!m_pOwner)
        return;
    // The path goes to the column panel around this pane, provided that panel sits directly in the
    // owning page. In any other place the drop is ignored.
    if (ItdxColumnPanel* panel = dynamic_cast<ItdxColumnPanel*>(GetParent()))
        if (GetParent()->GetParent() == m_pOwner->GetPageWindow())
            panel->OpenDroppedPath(path);
}

void CListCtrlText3Ex::MoveTo(const wxPoint& point)
{
    Move(point);
    RecalcVisibleRows();
}

wxString CListCtrlText3Ex::GetTooltipText()
{
    ItdxPaneController* controller = Controller();
    if (!controller)
        return {};
    stHitTestInfo hit;
    hit.m_nY = m_ptMouse.y;
    const int32_t row = m_nLineHeight >= 1 ? HitTest(&hit) : -1;
    // Panes 2 and 3 are both asked for with 2 as the first argument below; this code, 0 or 3,
    // tells them apart.
    const int code = m_nID == ID_FILE_PANE1 ? 1 : m_nID == ID_FILE_PANE3 ? 3 : 0;
    return controller->GetLineTooltip(m_nID == ID_FILE_PANE1 ? 1 : 2, row, code);
}

stEdgeRect CListCtrlText3Ex::ToEdges(const wxRect& rect)
{
    // Right and bottom are the last pixels inside: x 10 with width 5 gives the edges 10 and 14.
    return {rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1};
}

wxRect CListCtrlText3Ex::FromEdges(const stEdgeRect& edges)
{
    return wxRect(edges.m_nLeft, edges.m_nTop, edges.Width(), edges.Height());
}
