/*
 * Ties the panes of a compare page to their controller and starts the painting of their rows.
 * RoleOf works out what a pane window stands for, and the Take methods store the result; panes
 * that serve both pairs are resolved by the stored pair, so the pane taken last decides how they
 * are read. Row numbers pass through the text facade when a view filter is on. The page reaches
 * that facade through its controller, and either may be absent.
 */
#include "panes/tdxPaneHost.h"

#include "app/tdxAppState.h"
#include "app/tdxCompareModes.h"
#include "engine/CMainTextWrapper.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CRelPane.h"
#include "panes/CTDUniDraw.h"

#include <wx/dc.h>

#include <algorithm>

// Keeps the latest measurements in a ring, because asking the DC is costly when the same texts
// recur. An extent depends on font, scale and resolution as well as on the text, so all of them
// form the key. Once the ring is full, the oldest entry is overwritten, whether or not it was used
// since.
wxSize tdxPrintedExtents::Measure(wxDC& dc, const wxString& text)
{
    double scaleX = 0, scaleY = 0;
    dc.GetUserScale(&scaleX, &scaleY);
    const wxFont& font = dc.GetFont();
    const wxSize ppi = dc.GetPPI();
    for (int i = 0; i < m_nCount; ++i) {
        const stKept& k = m_kept[i];
        if (k.m_dScaleX == scaleX && k.m_dScaleY == scaleY && k.m_ppi == ppi && k.m_strText == text &&
            k.m_font == font)
            return k.m_size;
    }
    stKept& k = m_kept[m_nNext];
    m_nNext = (m_nNext + 1) % kPlaces;
    m_nCount = std::min(m_nCount + 1, kPlaces);
    k = {font, scaleX, scaleY, ppi, text, dc.GetTextExtent(text)};
    return k.m_size;
}

// A window that is no known pane keeps the default role, as do the third file pane and the second
// map when threeWay is false.
stPaneRole ItdxPaneController::RoleOf(const wxWindow* pane, bool threeWay) const
{
    stPaneRole role;
    if (!pane)
        return role;
    // A stored value other than 2 counts as pair 1. With pair 2 current, the first detail pane
    // stands for file 3 instead of file 1.
    const int current = m_nCurrentPair == 2 ? 2 : 1;
    if (m_pFilePane[0] == pane)
        role = {tdxPaneSlot::File1, 1, 1, 1};
    else if (m_pFilePane[1] == pane)
        role = {tdxPaneSlot::File2, current, 2, 2};
    else if (m_pFilePane[2] == pane && threeWay)
        role = {tdxPaneSlot::File3, 2, 3, 3};
    else if (m_pLineDetail[0] == pane)
        role = {tdxPaneSlot::Detail1, current, current == 2 ? 3 : 1, 0};
    else if (m_pLineDetail[1] == pane)
        role = {tdxPaneSlot::Detail2, current, 2, 0};
    else if (m_pMapList[0] == pane)
        role = {tdxPaneSlot::Map1, 1, 1, 1};
    else if (m_pMapList[1] == pane && threeWay)
        role = {tdxPaneSlot::Map2, 2, 1, 3};
    return role;
}

// RoleOf has to run before the stored pair is overwritten, since it reads it. The change flag is
// only raised here, so it survives later calls that find the same pair. Going from the second map
// to the second file pane keeps pair 2 and raises nothing.
int ItdxPaneController::TakePairOf(const wxWindow* pane, bool threeWay)
{
    const int pair = RoleOf(pane, threeWay).m_nPair;
    if (pair != m_nCurrentPair)
        m_nPairChanged = 1;
    m_nCurrentPair = pair;
    return pair;
}

int ItdxPaneController::TakeActivePaneOf(const wxWindow* pane, bool threeWay)
{
    m_nActivePane = RoleOf(pane, threeWay).m_nPaneNumber;
    return m_nActivePane;
}

void ItdxPaneController::FollowMapList(int pair, CListCtrlText3Ex* pane)
{
    CListCtrlText3Ex* map = pair == 1 || pair == 2 ? m_pMapList[pair - 1] : nullptr;
    if (!map || !pane)
        return;
    UpdateMapMarker(pair, false);
    const int32_t top = pane->GetTopIndex();
    const int32_t rows = pane->GetVisibleRowCount();
    // With top row 100 and 40 visible rows, the map is centred on row 139. With no visible rows
    // the sum would name the row above the top, so the top row itself is brought into view.
    if (rows != 0)
        map->CenterLine(top + rows - 1, 0);
    else
        map->EnsureLineVisible(top, 0, false);
    UpdateMapMarker(pair, false);
    map->Refresh(false);
}

TDScrollBar* ItdxPaneController::GetFilePanelItem(int code)
{
    ItdxComparePage* page = GetOwner();
    if (!page)
        return nullptr;
    // The codes are not indexes: code 5 picks the bar at index 3.
    switch (code) {
    case 0:
        return page->m_aPaneBar[0];
    case 1:
        return page->m_aPaneBar[1];
    case 5:
        return page->m_aPaneBar[3];
    default:
        return nullptr;
    }
}

// Answers the file's current line, not its state. A state above 1 gives 0, as does a file number
// outside 1 to 3.
int32_t ItdxPaneController::GetPaneState(int file)
{
    if (file < 1 || file > 3)
        return 0;
    return m_aCurrentState[file - 1] > 1 ? 0 : m_aCurrentLine[file - 1];
}

int32_t ItdxPaneController::GetCaretLineKind(int file)
{
    return file >= 1 && file <= 3 ? m_aCurrentState[file - 1] : 0;
}

// The model is made on first use and stays owned by the controller. It is given the facade again
// on each call, so that it follows when the controller's facade is replaced.
ItdxNavModel* ItdxPaneController::GetNavModel()
{
    CMainTextWrapper* facade = GetFacade();
    if (!facade)
        return nullptr;
    if (!m_pNavModel)
        m_pNavModel = std::make_unique<tdxNavFacadeModel>(facade);
    m_pNavModel->SetFacade(facade);
    return m_pNavModel.get();
}

ItdxNavPane* ItdxPaneController::GetLineDetailPane(int which)
{
    return which == 1 || which == 2 ? m_pLineDetail[which - 1] : nullptr;
}

ItdxNavPane* ItdxPaneController::GetMapList(int pair) { return pair == 1 || pair == 2 ? m_pMapList[pair - 1] : nullptr; }

int ItdxPaneController::GetViewFilter()
{
    ItdxComparePage* page = GetOwner();
    return page ? page->m_nViewFilter : VIEW_ALL;
}

bool ItdxPaneController::ShowActiveLineWindow()
{
    const tdxAppState* state = tdxGetAppState();
    return state && state->GetShowLineDetail() != 0;
}

// Without an application state, scrolling counts as synchronised, whereas ShowActiveLineWindow
// then answers false.
bool ItdxPaneController::IsVerticalScrollSynchronised()
{
    const tdxAppState* state = tdxGetAppState();
    return !state || state->GetSyncScroll() != 0;
}

void ItdxPaneController::RedrawSelectedLines()
{
    for (int i : {0, 1})
        if (m_pFilePane[i])
            m_pFilePane[i]->ClearSelection();
}

void ItdxPaneController::RefreshScrollAndPanes(int erase)
{
    if (!m_pRelPane)
        return;
    m_pRelPane->Refresh(erase != 0);
    // Only a pane with fewer rows than it has room for is repainted, with erasing, as it has an
    // area below its last row that no row covers.
    for (int i : {0, 1})
        if (CListCtrlText3Ex* pane = m_pFilePane[i])
            if (pane->GetRowCount() < pane->GetVisibleRowCount())
                pane->Refresh(true);
}

int ItdxPaneController::GetPanesFlag()
{
    int flag = 0;
    for (int i : {0, 1})
        if (m_pFilePane[i])
            flag |= m_pFilePane[i]->m_bEmpty;
    return flag;
}

int32_t ItdxPaneController::MapDisplayLine(int slot, int32_t row, int /*file*/, int printing)
{
    ItdxComparePage* page = GetOwner();
    if (!page || !page->GetPaneSession() || (printing && page->GetPrinting()))
        return row;
    CMainTextWrapper* facade = GetFacade();
    if (!facade)
        return row;
    const auto f = static_cast<uint8_t>(slot);
    // The facade counts rows from 1 and the panes from 0, hence the shift both ways: row 0 is
    // asked for as 1, and an answer of 12 becomes 11.
    switch (page->m_nViewFilter) {
    case VIEW_DIFFERENT:
        return facade->GetDiffRow(f, row + 1) - 1;
    case VIEW_MATCHING:
        return facade->GetEqualRow(f, row + 1) - 1;
    default:
        return row;
    }
}

CMainTextWrapper* ItdxComparePage::GetFacade()
{
    ItdxPaneController* controller = GetController();
    return controller ? controller->GetFacade() : nullptr;
}

bool ItdxComparePage::IsTextMode()
{
    const tdxPaneSessionDetails* session = GetPaneSession();
    return session && tdxapp::IsTextMode(session->m_nCompareMode);
}

bool ItdxComparePage::AnyFileLoaded()
{
    const tdxPaneSessionDetails* session = GetPaneSession();
    return session && (session->m_aFilePresent[0] || session->m_aFilePresent[1] || session->m_aFilePresent[2]);
}

// The session, busy and mode tests come first, so the facade of a busy page is not questioned.
bool ItdxComparePage::RowsAllowed()
{
    if (!GetPaneSession() || IsBusy() || !IsTextMode())
        return false;
    CMainTextWrapper* facade = GetFacade();
    return facade && facade->IsViewBuilt() && AnyFileLoaded();
}


namespace {

// Each row gets a renderer of its own, so no drawing state carries over in it. The cast gives null
// for a window of another class, and the renderer receives that null.
template <class Draw>
int DrawRow(ItdxComparePage* page, wxWindow* pane, Draw&& draw)
{
    CTDUniDraw renderer(page);
    draw(renderer, dynamic_cast<CListCtrlText3Ex*>(pane));
    return 1;
}

} // namespace

int ItdxComparePage::DrawTextItem(uint8_t printKind, stDrawItemInfo& info, wxWindow* pane)
{
    return DrawRow(this, pane, [&](CTDUniDraw& r, CListCtrlText3Ex* p) { r.DrawTextItem(printKind, info, p); });
}

int ItdxComparePage::DrawLineDetailItem(uint8_t, stDrawItemInfo& info, wxWindow* pane)
{
    return DrawRow(this, pane, [&](CTDUniDraw& r, CListCtrlText3Ex* p) { r.DrawLineDetailItem(info, p); });
}

int ItdxComparePage::DrawMapItem(uint8_t, stDrawItemInfo& info, wxWindow* pane)
{
    return DrawRow(this, pane, [&](CTDUniDraw& r, CListCtrlText3Ex* p) { r.DrawMapItem(info, p); });
}
