/*
 * Paints one compared pair as coloured pixel rows with a red outline around the part shown in the
 * left file pane, and turns clicks into scrolling. Each handler begins with guards that read the
 * page, session, controller and facade afresh, so no pointer to them except the page is kept
 * between calls. A paint passes PaintGuard, lets EnsureBands rebuild m_bands if its key no longer
 * fits, and then asks WantedMarker for the outline. DrawMap and PaintTo share the stored marker
 * rows: DrawMap invalidates the old and new ones, PaintTo draws and records them.
 */
#include "panes/CScaleDiffMap.h"

#include "app/tdxAppState.h"
#include "app/tdxMainWindowLink.h"
#include "engine/CMainTextWrapper.h"
#include "options/tdxOptions.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxPaneColours.h"
#include "panes/tdxPaneTrace.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>

CScaleDiffMap::CScaleDiffMap(ItdxComparePage* owner, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : m_pOwner(owner)
{
    // The base is default-constructed, so the style can be set before Create makes the native
    // window. It declares that the paint handler covers the whole area, and the empty erase
    // handler below likewise stops a default erase that would flicker under the bands.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style | wxBORDER_NONE, "panel");
    Bind(wxEVT_PAINT, &CScaleDiffMap::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &CScaleDiffMap::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CScaleDiffMap::OnRightDown, this);
    Bind(wxEVT_MENU, &CScaleDiffMap::OnMenu, this);
    Bind(wxEVT_SIZE, &CScaleDiffMap::OnSize, this);
}

// A controller is handed out only while the page has a session, so callers that got one may use
// the session without testing it again.
ItdxPaneController* CScaleDiffMap::Controller() const
{
    return m_pOwner && m_pOwner->GetPaneSession() ? m_pOwner->GetController() : nullptr;
}

bool CScaleDiffMap::CommonGuard() const { return m_pOwner && m_pOwner->IsTextMode() && Controller(); }

bool CScaleDiffMap::ShowWindow(int command)
{
    // Command 5 shows the window and every other value hides it. The result is that of Show, which
    // is false when the state was already the wanted one.
    const bool show = command == 5;
    if (show != IsShown())
        tdxpanes::PaneTrace("show", GetId(), show ? 1 : 0);
    return Show(show);
}

bool CScaleDiffMap::SetRange(int x, int y, int width, int height)
{
    SetSize(x, y, width, height, wxSIZE_AUTO);
    return true;
}

// The count is the longer of the facade's row counts 0 and 1, for either pair: 120 and 118 rows
// give 120. Pair 2 has no rows in compare mode 3, and the outer max turns a negative count into 0.
int32_t CScaleDiffMap::GetMapLineCount(int pair)
{
    if (!m_pOwner || !m_pOwner->GetPaneSession())
        return 0;
    if (pair == 2 && m_pOwner->GetCompareMode() != 3)
        return 0;
    CMainTextWrapper* facade = m_pOwner->GetFacade();
    if (!facade)
        return 0;
    return std::max(std::max(facade->GetRowCount(1), facade->GetRowCount(0)), 0);
}

// The left side may be pane 1 or, in compare mode 4, pane 3. Bands need VIEW_ALL because they fold
// every row of the view, not a filtered list.
bool CScaleDiffMap::PaintGuard() const
{
    if (!CommonGuard())
        return false;
    ItdxPaneController* c = Controller();
    const bool left = c->m_pFilePane[0] || (c->m_pFilePane[2] && m_pOwner->GetCompareMode() == 4);
    CMainTextWrapper* facade = c->GetFacade();
    return left && c->m_pFilePane[1] && facade && facade->IsViewBuilt() && m_pOwner->m_nViewFilter == VIEW_ALL;
}

bool CScaleDiffMap::MarkerGuard() const
{
    if (!CommonGuard() || m_pOwner->IsBusy() || m_pOwner->m_nViewFilter != VIEW_ALL)
        return false;
    const tdxPaneSessionDetails* session = m_pOwner->GetPaneSession();
    ItdxPaneController* c = Controller();
    // The condition groups as (mode is 3 or current pair is 1), then chooses file 1, else file 3.
    // The outline belongs to the first map alone, and WantedMarker reads pane 1 without a null
    // test, relying on the checks below.
    const bool first = m_pOwner->GetCompareMode() == 3 || c->GetCurrentPair() == 1 ? session->IsFilePresent(1)
                                                                                  : session->IsFilePresent(3);
    return first && session->IsFilePresent(2) && c->m_pScaledMap[0] == this && c->m_pFilePane[0] && c->m_pFilePane[1];
}

// The first map wants files 1 and 2, the second, in compare mode 4, files 3 and 2. When neither
// fits, PaintTo falls back to plain white.
bool CScaleDiffMap::EnsureBands()
{
    if (!PaintGuard())
        return false;
    ItdxPaneController* c = Controller();
    const tdxPaneSessionDetails* session = m_pOwner->GetPaneSession();
    const bool pair1 = c->m_pScaledMap[0] == this && session->IsFilePresent(1) && session->IsFilePresent(2);
    const bool pair2 = !pair1 && m_pOwner->GetCompareMode() == 4 && c->m_pScaledMap[1] == this &&
                       session->IsFilePresent(3) && session->IsFilePresent(2);
    if (!pair1 && !pair2)
        return false;
    CMainTextWrapper* facade = c->GetFacade();
    tdxpanes::tdxMapBands::stKey key;
    // Everything that can make cached bands stale goes into the key. Growing the client height
    // from 101 to 201 changes m_nHeight from 100 to 200, so the next paint rebuilds them.
    key.m_nRows = GetMapLineCount(pair1 ? 1 : 2);
    key.m_nHeight = std::max(BandHeight(), 0);
    key.m_nFilter = m_pOwner->m_nViewFilter;
    key.m_nView = facade->GetViewCount();
    key.m_pModel = facade;
    if (!m_bands.IsValidFor(key)) {
        const uint8_t slot = pair1 ? 0 : 3;
        // Bands count rows from 0 and the facade from 1, hence row + 1. States 1 to 4 count as a
        // difference.
        m_bands.Build(key, [facade, slot](int32_t row) {
            const uint8_t state = facade->GetLineState(slot, row + 1, false);
            return state >= 1 && state <= 4;
        });
    }
    return true;
}

bool CScaleDiffMap::WantedMarker(int& top, int& bottom)
{
    if (!MarkerGuard())
        return false;
    ItdxPaneController* c = Controller();
    CListCtrlText3Ex* left = c->m_pFilePane[0];
    const int32_t n = GetMapLineCount(1);
    const int32_t h = std::max(BandHeight(), 0);
    const int32_t first = left->GetTopIndex();
    // With first row 40 and 25 visible rows the last is 64. A pane reporting no visible rows still
    // gets an outline, because last never falls below first.
    const int32_t last = std::max(first, first + left->GetVisibleRowCount() - 1);
    top = tdxpanes::tdxMapBands::BandOfRow(first, n, h);
    bottom = tdxpanes::tdxMapBands::BandOfRow(last, n, h);
    return true;
}

void CScaleDiffMap::PaintTo(wxDC& dc, int firstRow, int lastRow)
{
    if (!PaintGuard())
        return;
    const wxSize size = GetClientSize();
    const int right = size.x - 1;
    const int h = size.y - 1;
    dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (EnsureBands()) {
        const tdxColourTable& colours = tdxpanes::CurrentColours();
        const wxPen equal(colours[2], 1, wxPENSTYLE_SOLID);
        const wxPen differs(colours[3], 1, wxPENSTYLE_SOLID);
        const wxPen pastEnd(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE), 1, wxPENSTYLE_SOLID);
        // Only the asked rows that carry a band are visited. For a client height of 101, h is 100:
        // rows 0 to 99 are bands, and an update of rows 90 to 100 paints 90 to 99 here and row 100
        // below.
        const int from = std::max(firstRow, 0);
        const int to = std::min(lastRow, h - 1);
        // Whole runs of one state as one rectangle each.
        int y = from;
        while (y <= to) {
            const int8_t state = m_bands.State(y);
            int end = y;
            while (end + 1 <= to && m_bands.State(end + 1) == state)
                ++end;
            const wxPen& pen = state == tdxpanes::tdxMapBands::kDiffers ? differs
                               : state == tdxpanes::tdxMapBands::kPastEnd ? pastEnd
                                                                           : equal;
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(pen.GetColour(), wxBRUSHSTYLE_SOLID));
            dc.DrawRectangle(0, y, right + 1, end - y + 1);
            y = end + 1;
        }
        if (lastRow >= h && h >= 0) {
            // The bottom pixel row belongs to no band: background.
            dc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
            dc.DrawRectangle(0, h, right + 1, 1);
        }
    } else {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, 0, right + 1, size.y);
    }
    int top = 0;
    int bottom = 0;
    if (WantedMarker(top, bottom)) {
        // Recording what was painted lets DrawMap find these rows again when the outline moves.
        m_nMarkerTop = top;
        m_nMarkerBottom = bottom;
        const int r = right - kMarkerInset;
        dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
        dc.DrawLine(1, top, r - 1, top);
        dc.DrawLine(r - 1, top, r - 1, bottom);
        dc.DrawLine(1, bottom, r - 1, bottom);
        dc.DrawLine(1, bottom, 1, top);
        // DrawLine leaves out its end point. Three corners are the start of some line, but the
        // bottom right one is only ever an end, so it is set by hand.
        dc.DrawPoint(r - 1, bottom);
        dc.SetPen(*wxTRANSPARENT_PEN);
    }
}

void CScaleDiffMap::OnPaint(wxPaintEvent&)
{
    // The paint context must be created even if nothing is drawn, or the toolkit keeps the area
    // marked as needing paint.
    wxPaintDC dc(this);
    const wxRect box = GetUpdateRegion().GetBox();
    if (box.IsEmpty())
        PaintTo(dc);
    else
        PaintTo(dc, box.y, box.y + box.height - 1);
}

void CScaleDiffMap::RefreshRows(int top, int bottom)
{
    // Before the first outline the stored rows are -1, which this rejects. Both rows are
    // inclusive: 10 to 14 refreshes 5 pixel rows.
    if (top < 0 || bottom < top)
        return;
    RefreshRect(wxRect(0, top, GetClientSize().x, bottom - top + 1), false);
}

void CScaleDiffMap::DrawMap()
{
    int top = 0;
    int bottom = 0;
    if (!WantedMarker(top, bottom))
        return;
    if (top == m_nMarkerTop && bottom == m_nMarkerBottom)
        return;
    // The old rows are invalidated before the fields are overwritten; otherwise the former outline
    // would stay on screen.
    RefreshRows(m_nMarkerTop, m_nMarkerBottom);
    RefreshRows(top, bottom);
    m_nMarkerTop = top;
    m_nMarkerBottom = bottom;
}

// The band height follows the client height, so a resize can move any band and a partial repaint
// would not do.
void CScaleDiffMap::OnSize(wxSizeEvent&) { Refresh(true); }

void CScaleDiffMap::OnLeftDown(wxMouseEvent& event)
{
    // Without a session the click goes on to default handling. Past this point it is consumed,
    // whether or not it leads to anything.
    if (!m_pOwner || !m_pOwner->GetPaneSession()) {
        event.Skip();
        return;
    }
    if (!CommonGuard())
        return;
    ItdxPaneController* c = Controller();
    const bool threeWay = m_pOwner->GetCompareMode() == 4;
    CMainTextWrapper* facade = c->GetFacade();
    const bool left = c->m_pFilePane[0] || (c->m_pFilePane[2] && threeWay);
    if (!left || !c->m_pFilePane[1] || !facade || !facade->IsViewBuilt())
        return;
    const wxSize size = GetClientSize();
    const bool leftHalf = event.GetX() <= (size.x - 1) / 2;
    // Equal defaults mean that neither map slot holds this window; the clicked != other test below
    // then prevents scrolling.
    int clicked = 1;
    int other = 1;
    int pair = 1;
    if (c->m_pScaledMap[0] == this) {
        clicked = leftHalf ? 1 : 2;
        other = leftHalf ? 2 : 1;
    } else if (c->m_pScaledMap[1] == this && threeWay) {
        clicked = leftHalf ? 2 : 3;
        other = leftHalf ? 3 : 2;
        pair = 2;
    }
    // Activation runs only when pane or pair changes, so repeated clicks in the same half just
    // scroll.
    if (c->GetActivePane() != clicked || c->GetCurrentPair() != pair) {
        c->RecordActivePane(clicked);
        c->SetCurrentPair(pair);
        c->SetActivePane(clicked, 0, 0, 0, 1);
    }
    CListCtrlText3Ex* clickedPane = c->m_pFilePane[clicked - 1];
    CListCtrlText3Ex* partner = c->m_pFilePane[other - 1];
    if (m_pOwner->m_nViewFilter == VIEW_ALL && clickedPane && partner && clicked != other) {
        const int32_t n = GetMapLineCount(pair);
        const int32_t h = std::max(size.y - 1, 0);
        const int32_t band = std::max(event.GetY(), 0);
        // The row is held to the last one: with 50 rows a result of 60 becomes 49, and an empty
        // view gives row 0.
        const auto row = static_cast<int32_t>(
            std::min<int64_t>(tdxpanes::tdxMapBands::FirstRowOfBand(band, n, h), std::max(n - 1, 0)));
        clickedPane->CenterLine(row, 0);
        c->RecordActivePane(clicked);
        c->SetCurrentLine(clicked, row, 1, 0, 1);
        c->SetCurrentLine(other, row, 1, 0, 1);
        for (CListCtrlText3Ex* detail : c->m_pLineDetail)
            if (detail)
                detail->Invalidate(false);
        // Both panes get the new current line above in any case; only scrolling the partner
        // depends on this setting, which counts as on when there is no application state.
        const bool sync = tdxGetAppState() ? tdxGetAppState()->GetSyncScroll() != 0 : true;
        if (sync) {
            partner->CenterLine(row, 0);
            c->UpdateMapMarker(pair, true);
        }
    }
    c->RefreshScrollAndPanes(0);
}

void CScaleDiffMap::OnRightDown(wxMouseEvent& event)
{
    if (event.GetId() != ID_SCALED_MAP1 && event.GetId() != ID_SCALED_MAP2)
        return;
    wxMenu menu;
    // PopupMenu sends the choice to this window, where OnMenu receives it, and returns once the
    // menu is closed, so a local menu is enough.
    menu.Append(kContextScrollableMap, wxGetTranslation("Scrollable Map"), wxString());
    PopupMenu(&menu, event.GetPosition());
}

void CScaleDiffMap::OnMenu(wxCommandEvent& event)
{
    if (event.GetId() == kContextScrollableMap)
        SwitchToScrollableMap();
}

void CScaleDiffMap::SwitchToScrollableMap()
{
    tdxMainWindowLink* link = tdxGetMainWindowLink();
    tdxPaneSessionDetails* session = m_pOwner ? m_pOwner->GetPaneSession() : nullptr;
    if (!link || !session || !m_pOwner->IsTextMode())
        return;
    // The option and the session word are both changed before the link and the controller are
    // called, so those calls meet the new choice. If the link or session is absent, neither is
    // changed.
    tdxOptions::Get()->m_bScaledMapOrScrollableMap = true;
    session->m_nScaledMap = 0;
    link->ApplyOptionsToSession(m_pOwner->GetPageWindow());
    if (ItdxPaneController* c = m_pOwner->GetController())
        c->RefreshLayout(0, 0, 1);
    wxWindow* page = m_pOwner->GetPageWindow();
    page->SendSizeEvent();
    page->Refresh(true);
}

void CScaleDiffMap::ToggleMapKind()
{
    if (ItdxPaneController* c = Controller())
        c->ToggleScaledMap(1);
}
