// The controller's panes: attaching them, which pane is active, vertical and horizontal
// synchronisation, the map marker, row counts and columns of the view, and the panes'
// share of the redraw after a compare. Every operation does nothing without its panes.
#include "document/CTextModes.h"

#include "app/tdxAppState.h"
#include "document/tdxPageCore.h"
#include "document/tdxPaneHeader.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CRelPane.h"
#include "panes/CScaleDiffMap.h"
#include "panes/CTDUniDraw.h"
#include "panes/TDScrollBar.h"
#include "engine/model/tdxTextUtil.h"
#include "engine/tdxDisplayText.h"

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>

namespace {

using tdxpanes::stEditSelectedItems;
// Passed both as the new state and as the mask of bits to change, so a row gains focus and
// selection together.
constexpr uint32_t kSelectedAndFocused = stEditSelectedItems::kFocus | stEditSelectedItems::kSelected;
// Pixels added to the width of the largest line number, and below, pixels left free beside the
// line-detail text.
constexpr int kGutterPad = 6;
constexpr int kDetailPad = 10;
// Characters drawn beyond the text column's width, so a partly visible last one is drawn.
constexpr int kVisibleSlack = 5;
// The longest the line measures of the horizontal ranges take at a time on the GUI thread:
// where the ranges are asked for (a compare shown, a resize), and when the event loop is idle.
constexpr auto kFirstMeasureSlice = std::chrono::milliseconds(10);
constexpr auto kMeasureSlice = std::chrono::milliseconds(20);
// The sample whose width over its length is the pane font's average character width.
const wchar_t kWidthSample[] = L"AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789~!@#$%^&*()_+|/<>{}[] ";
// Must equal the sample's length, 52 letters, 10 digits and 22 other characters, since
// AverageCharWidth both measures that many characters and divides by it.
constexpr int kWidthSampleLength = 84;

// Set while ScrollByEvent moves the partner bars: their nested moves must not move the
// bars back. GUI thread only.
bool g_bSyncingBars = false;

// Takes the getter as a member pointer, so each caller names its setting and the value that holds
// while there is no application state.
bool AppFlag(int (tdxAppState::*get)() const, bool fallback)
{
    const tdxAppState* state = tdxGetAppState();
    return state ? (state->*get)() != 0 : fallback;
}

} // namespace

void CTextModes::AttachFilePanel(bool reload)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session)
        return;
    // While this is set, SetViewFilter does not answer an unbuilt view with RefreshAll. It has to
    // be cleared after that call, or later filter changes would not refresh an unbuilt view
    // either.
    m_nSettingUp = 1;
    InitPanes();
    m_nCurrentPair = 1;
    SetActivePane(1, false, false, true);
    std::fill(std::begin(m_aCurrentLine), std::end(m_aCurrentLine), 1);
    std::fill(std::begin(m_aCurrentState), std::end(m_aCurrentState), uint8_t(0));
    m_pPage->TrimWildcardPathEnds(m_nThreeWay ? 7 : 3);
    if (reload) {
        for (int pane = 1; pane <= 3; ++pane)
            RecreateFileObject(pane);
        for (int pane = 1; pane <= 3; ++pane)
            if (IsPaneEncoding(session->m_aRequestedEncoding[pane - 1]))
                session->m_aPaneEncoding[pane - 1] = int16_t(session->m_aRequestedEncoding[pane - 1]);
    }
    for (int pane = 1; pane <= 2; ++pane) {
        const wxString& path = m_pPage->GetSessionPath(pane);
        SetPanePath(pane, path);
        if (!path.empty())
            RefreshPathList(pane, 0, path);
    }
    for (int pane = 1; pane <= 3; ++pane)
        UpdateEncodingIcon(pane);
    for (int pane = 1; pane <= 2; ++pane)
        if (ItdxPaneHeader* header = GetPaneHeader(pane))
            header->EnableEncodingButton(false);
    SetViewFilter(m_pPage->m_nViewFilter);
    m_nSettingUp = 0;
    // The headers and the histories are emptied before FillAddressLists, so the lists are filled
    // from a clean start.
    for (int pane = 1; pane <= 2; ++pane) {
        if (ItdxPaneHeader* header = GetPaneHeader(pane))
            header->ClearPaths();
        m_pPage->m_aPathHistory[pane - 1].RemoveAll();
    }
    m_pPage->FillAddressLists();
    m_pNavigation->SetPaneObjects(m_pFilePane[0], m_pFilePane[1], m_pFilePane[2]);
    // -1 stands for no caret line yet. SetActivePane raises it to 0 when the active pane has a
    // file, and SetCurrentLine ignores it as a negative row.
    m_nCaretLine1 = m_nCaretLine2 = -1;
}

// Absent panes are passed over and the result is 1 in either case, so it does not tell whether the
// panes exist; IsReady answers that.
int CTextModes::InitPanes()
{
    for (int i : {0, 1})
        if (m_pFilePane[i])
            m_pFilePane[i]->SetItemCount(1, 0);
    if (m_pLineDetail[0])
        m_pLineDetail[0]->GetClientRect(m_detailRect);
    for (CListCtrlText3Ex* detail : m_pLineDetail)
        if (detail)
            detail->SetBkColor(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    return 1;
}

// The short form asks just for the windows of pair 1. The full form also needs a page, a built
// view, both file objects and the result of pair 1, which is what code that reads rows or hunks
// relies on.
bool CTextModes::IsReady(bool full) const
{
    const bool panes = m_pFilePane[0] && m_pFilePane[1] && m_pLineDetail[0] && m_pLineDetail[1] && m_pMapList[0] &&
                       m_pScaledMap[0];
    if (!panes || !full)
        return panes;
    return m_pPage && m_pFacade->IsViewBuilt() && m_aFile[0] && m_aFile[1] && GetResult(1);
}

// Switches the pane and with it the pair. A pane whose file is not loaded does not become active:
// the request at most moves to the pair that has a file, so m_nActivePane may differ from the pane
// asked for afterwards.
void CTextModes::SetActivePane(int pane, bool markPositioned, bool noScroll, bool fromUser)
{
    if (!m_pPage || !m_pPage->GetSessionRecord())
        return;
    const int pairBefore = m_nCurrentPair;
    if (pane == 2) {
        if (markPositioned)
            SetPairPositioned(1);
        m_nActivePane = 2;
    } else if (pane == 1) {
        if (IsFileLoaded(1)) {
            if (markPositioned) {
                m_nPositioned12 = 1;
            } else if (!m_nPositioned12 && !noScroll && !m_pPage->IsRestorePending()) {
                // The page's flags are the inverse of the stored ends: being at the last
                // difference means there is no next one. They are taken from the last
                // UpdateDiffNavFlags of pair 1 without computing anything anew.
                m_pPage->SetDiffNavFlag1(!m_nAtLast12);
                m_pPage->SetDiffNavFlag2(!m_nAtFirst12);
            }
            m_nCurrentPair = 1;
            m_nActivePane = 1;
        } else if (IsFileLoaded(3)) {
            m_nCurrentPair = 2;
        }
    } else if (pane == 3) {
        if (IsFileLoaded(3)) {
            if (markPositioned)
                m_nPositioned23 = 1;
            m_nCurrentPair = 2;
            m_nActivePane = 3;
        } else if (IsFileLoaded(1)) {
            m_nCurrentPair = 1;
        }
    }
    m_pPage->SetActiveFile(uint8_t(m_nActivePane));
    // Panes are scrolled here just for a user's change with synchronised scrolling on. Otherwise
    // the strip alone is redrawn, and that for pair 1.
    if (!AppFlag(&tdxAppState::GetSyncScroll, true) || !fromUser) {
        if (m_nCurrentPair == 1)
            RefreshStrip();
    } else if (m_nCurrentPair == 1) {
        // A caret of -1 becomes 0 when the active pane has its file. Otherwise it stays -1, and
        // the test before CenterLine keeps it from being centred.
        int32_t caret = m_nCaretLine1;
        if ((IsFileLoaded(1) && m_nActivePane == 1) || (IsFileLoaded(2) && m_nActivePane == 2))
            caret = std::max(0, m_nCaretLine1);
        if (!noScroll) {
            for (CListCtrlText3Ex* filePane : {m_pFilePane[0], m_pFilePane[1]}) {
                if (!filePane)
                    continue;
                // A pair already positioned moves no further than needed to show the caret, so the
                // user's place is kept. One not yet positioned is centred on it.
                if (m_nPositioned12)
                    filePane->EnsureLineVisible(caret, false);
                else if (caret >= 0)
                    filePane->CenterLine(caret);
            }
        }
        RefreshStrip();
    }
    m_pNavigation->SetFilePair(m_nCurrentPair);
    // On the way back from another pair the current line is set again from pair 1's caret, as the
    // line details and navigation flags may still belong to the other pair.
    if (m_nCurrentPair == 1 && pairBefore != 1)
        SetCurrentLine(m_nActivePane, m_nCaretLine1, 1, 0, 1);
}

// The active pane leads and the other takes over its top row, so the active pane must be set
// before the call. Outside pair 1, or with a pane absent, nothing moves.
void CTextModes::SyncScroll(int /*flag*/)
{
    if (m_nCurrentPair != 1 || !m_pFilePane[0] || !m_pFilePane[1])
        return;
    CListCtrlText3Ex* active = m_pFilePane[m_nActivePane == 2 ? 1 : 0];
    CListCtrlText3Ex* other = m_pFilePane[m_nActivePane == 2 ? 0 : 1];
    // The follower's word is 0 just for this move and must go back to 1 right after it.
    other->m_nSyncWord = 0;
    other->SetScrollPosition(wxVERTICAL, 0, active->GetTopIndex());
    other->m_nSyncWord = 1;
}

// Handles the wx scroll events and the controller's own column and line codes alike. The new
// position is worked out and clamped on the given bar, the bar's pane becomes active, the partner
// bars follow through nested calls, and what the bar moves is repainted.
void CTextModes::ScrollByEvent(int kind, int32_t position, TDScrollBar* bar, int force)
{
    if (!m_pPage || !m_pPage->GetSessionRecord() || !bar || !bar->IsCreated())
        return;
    stScrollInfo record;
    bar->GetScrollInfo(record);
    const int32_t old = record.m_nPos;
    int32_t pos = 0;
    bool setsPosition = true;
    if (kind == kColumnBack || kind == wxEVT_SCROLL_LINEUP)
        pos = old - 1;
    else if (kind == kColumnForward || kind == wxEVT_SCROLL_LINEDOWN)
        pos = old + 1;
    else if (kind == kLineStart || kind == wxEVT_SCROLL_TOP)
        pos = record.m_nMin;
    else if (kind == kLineEnd || kind == wxEVT_SCROLL_BOTTOM)
        pos = record.m_nMax;
    else if (kind == wxEVT_SCROLL_PAGEUP)
        pos = old - record.m_nPage;
    else if (kind == wxEVT_SCROLL_PAGEDOWN)
        pos = old + record.m_nPage;
    else if (kind == wxEVT_SCROLL_THUMBTRACK)
        pos = position;
    else
        setsPosition = false;
    // Force takes the position as given, whatever the kind. The nested calls for the partner bars
    // use it, so that they also repaint when their position has not changed.
    if (force) {
        pos = position;
        setsPosition = true;
    }
    if (setsPosition) {
        // The thumb stops a page short of the maximum. With a range of 0 to 120 and a page of 40,
        // End asks for 120 and gets 80. Where the page exceeds the range the limit is the minimum,
        // so the clamp never gets bounds in the wrong order.
        pos = std::clamp(pos, record.m_nMin, std::max(record.m_nMin, record.m_nMax - std::max(record.m_nPage, 0)));
        bar->SetThumbPosition(pos, 0);
    } else {
        // Any other kind carries no new position, so the one the bar already shows is taken.
        pos = bar->GetThumbPosition();
    }
    // End and Home stand for the far ends of every text that follows, also where this one
    // has nothing to scroll.
    const bool toEnd = kind == kLineEnd || kind == wxEVT_SCROLL_BOTTOM;
    const bool toStart = kind == kLineStart || kind == wxEVT_SCROLL_TOP;
    // A position is skipped only if it matches both the bar and the last one handled for any bar,
    // because the member is shared by all of them.
    if (pos == old && pos == m_nLastHorizontalPos && !force && !toEnd && !toStart)
        return;
    m_nLastHorizontalPos = pos;

    const int index = bar->GetPane();
    const bool horizontal = AppFlag(&tdxAppState::GetHorizontalSync, true);
    const bool bottom = AppFlag(&tdxAppState::GetBottomSync, true);
    // Scrolling a pane's bar makes that pane active without scrolling it to its caret. A partner
    // moved by synchronisation must not take the activity away from the pane the user scrolls.
    // Index 4 belongs to no single pane and is left out.
    if ((index == 1 || index == 2 || index == 3) && m_nActivePane != index && !(g_bSyncingBars && horizontal))
        SetActivePane(index, false, true, true);

    if ((horizontal || bottom) && !g_bSyncingBars) {
        g_bSyncingBars = true;
        // Each text has its own range: the other follows in proportion, and at this one's
        // end it is shown to its own end, which its letters may put at another first
        // character.
        const bool atEnd = toEnd || (pos > 0 && pos >= record.m_nMax - record.m_nPage);
        auto follow = [&](TDScrollBar* target) {
            if (!target || target == bar || !target->IsCreated())
                return;
            stScrollInfo theirs;
            target->GetScrollInfo(theirs);
            // In proportion, position 30 of 120 puts a partner with a maximum of 200 at 50. The
            // product is taken in 64 bits because two large values could overflow 32. At the end
            // the partner's full maximum is passed, and its own clamp takes off the page.
            const int64_t range1 = record.m_nMax;
            const int32_t scaled = toStart ? 0
                                   : atEnd ? theirs.m_nMax
                                   : range1 > 0 ? int32_t(int64_t(pos) * theirs.m_nMax / range1)
                                                : 0;
            ScrollByEvent(wxEVT_SCROLL_THUMBTRACK, scaled, target, 1);
        };
        TDScrollBar* bar1 = m_pPage->m_aPaneBar[0];
        TDScrollBar* bar2 = m_pPage->m_aPaneBar[1];
        if (index == 1 && horizontal)
            follow(bar2);
        else if (index == 2 && horizontal)
            follow(bar1);
        else if (index == 4 && bottom) {
            // The bar of the line details moves both file panes when they are synchronised with
            // each other, otherwise just the active one.
            if (horizontal || m_nActivePane == 1)
                follow(bar1);
            if (horizontal || m_nActivePane == 2)
                follow(bar2);
        }
        g_bSyncingBars = false;
    }

    if (index == 1 && m_pFilePane[0])
        m_pFilePane[0]->Refresh(false);
    else if (index == 2 && m_pFilePane[1])
        m_pFilePane[1]->Refresh(false);
    else if (index == 4) {
        if (ShowActiveLineWindow())
            for (CListCtrlText3Ex* detail : m_pLineDetail)
                if (detail)
                    detail->Refresh(false);
        if (m_nResultShown12 && m_pMapList[0])
            m_pMapList[0]->Refresh(false);
    }
}

// Works out the strip of the map that stands for the rows visible in the active pane, then
// repaints it. If the files are not both loaded or not comparable, the marker keeps its former
// place.
void CTextModes::UpdateMapMarker(int pair, bool repaint)
{
    if (!m_pPage || !m_pPage->GetSessionRecord() || pair != 1)
        return;
    CListCtrlText3Ex* map = m_pMapList[0];
    CListCtrlText3Ex* active = m_pFilePane[m_nActivePane == 2 ? 1 : 0];
    stEdgeRect& marker = m_aMapMarker[0];
    // Kept so that the repaint covers the old strip as well as the new one; without it the old
    // marker would stay on the map.
    const stEdgeRect previous = marker;
    if (map && active && IsFileLoaded(1) && IsFileLoaded(2) && !m_aNotComparable[0]) {
        const int32_t height = m_pPage->m_nMapRowHeight;
        // The strip is relative to the map's own first row. With the pane at row 100, the map at
        // row 90 and 3 pixels a row, it starts at 30; with 40 visible rows it ends at (10 + 40) *
        // 3 = 150. It is negative when the pane is above the map's first row.
        const int32_t top = active->GetTopIndex() - map->GetTopIndex();
        marker.m_nLeft = 1;
        marker.m_nTop = top * height;
        marker.m_nRight = map->GetColumnWidth(0) - 1;
        marker.m_nBottom = (top + active->GetVisibleRowCount()) * height;
    }
    tdSessionDetails* session = m_pPage->GetSessionRecord();
    if (session->m_nScaledMap && m_pScaledMap[0]) {
        m_pScaledMap[0]->DrawMap();
    } else if (repaint && map) {
        const int32_t height = m_pPage->m_nMapRowHeight;
        const int32_t top = std::min(previous.m_nTop, marker.m_nTop) - height;
        const int32_t bottom = std::max(previous.m_nBottom, marker.m_nBottom);
        // The area reaches one row above the higher strip, is cut at the top of the map and is at
        // least 1 pixel high, so the rectangle is never empty or inverted in height.
        map->RefreshRect(wxRect(0, std::max(0, top), map->GetClientSize().x, std::max(1, bottom - top + 1)), false);
    }
}

void CTextModes::RefreshDiffMap(bool erase)
{
    // Repaints whichever form of the map the session uses, and just while the result of pair 1 is
    // shown.
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session || !m_nResultShown12)
        return;
    if (session->m_nScaledMap) {
        if (m_pScaledMap[0])
            m_pScaledMap[0]->Refresh(erase);
    } else if (m_pMapList[0]) {
        m_pMapList[0]->Refresh(erase);
    }
}

void CTextModes::RefreshScrollAndPanes(int erase)
{
    ItdxPaneController::RefreshScrollAndPanes(erase);
}

// The parameter is the reverse of what Refresh takes: true repaints without erasing the
// background.
void CTextModes::RefreshListPanes(bool noErase)
{
    for (CListCtrlText3Ex* pane : {m_pFilePane[0], m_pFilePane[1]})
        if (pane)
            pane->Refresh(!noErase);
}

void CTextModes::RefreshAllPanes()
{
    if (m_pRelPane)
        m_pRelPane->Refresh();
    RefreshListPanes(false);
    RefreshDiffMap(true);
    if (ShowActiveLineWindow())
        RepaintLineDetails();
    if (m_pPage)
        for (TDScrollBar* bar : m_pPage->m_aPaneBar)
            if (bar && bar->IsCreated())
                bar->Refresh();
}

// Takes the panes back to the top before new content is shown. The file panes can be left where
// they are, while the line-detail panes lose their rows in either case.
void CTextModes::ResetPaneViews(bool keepFilePanes, bool keepLineHidden)
{
    if (!keepFilePanes) {
        for (CListCtrlText3Ex* pane : {m_pFilePane[0], m_pFilePane[1]}) {
            if (!pane)
                continue;
            pane->SetScrollPosition(wxVERTICAL, 0, 0);
            pane->Refresh();
        }
    }
    for (CListCtrlText3Ex* detail : m_pLineDetail) {
        if (!detail)
            continue;
        detail->SetItemCount(0, 0);
        detail->SetScrollPosition(wxVERTICAL, 0, 0);
        if (wxWindow* container = detail->GetParent()) {
            // Hiding and showing the container makes it appear anew. If the container is the page
            // itself this is skipped, as it would make the whole page vanish for a moment.
            if (ShowActiveLineWindow() && !keepLineHidden && m_pPage && container != m_pPage->GetPageWindow()) {
                container->Hide();
                container->Show();
            }
        }
        detail->Refresh();
    }
}

void CTextModes::ClearPaneRows(int pane)
{
    if ((pane == 1 || pane == 2) && m_pFilePane[pane - 1]) {
        m_pFilePane[pane - 1]->SetItemCount(1, 0);
        // No text is left to scroll across: no thumb of the old one stays.
        const stScrollInfo none;
        m_pFilePane[pane - 1]->SetHScrollInfo(none);
        if (TDScrollBar* bar = m_pPage ? m_pPage->m_aPaneBar[pane - 1] : nullptr; bar && bar->IsCreated())
            bar->SetScrollInfo(none);
        m_pFilePane[pane - 1]->Refresh();
    }
}

void CTextModes::RefreshStrip()
{
    if (m_pRelPane) {
        // The flag is set before the refresh, so that the paint the refresh asks for finds it.
        m_pRelPane->SetRedrawFlag(1);
        m_pRelPane->Refresh(false);
    }
}

void CTextModes::FocusActivePane()
{
    CListCtrlText3Ex* pane = m_pFilePane[m_nActivePane == 2 ? 1 : 0];
    if (!pane)
        return;
    pane->SetFocus();
    pane->ClearFocusFlags();
}

void CTextModes::RepaintLineDetails()
{
    for (CListCtrlText3Ex* detail : m_pLineDetail)
        if (detail)
            detail->Refresh(false);
}

void CTextModes::SelectAndCenter(int pane, int32_t row)
{
    CListCtrlText3Ex* target = (pane == 1 || pane == 2) ? m_pFilePane[pane - 1] : nullptr;
    if (!target)
        return;
    // The lines selected so far are redrawn before the selection moves to the new row.
    RedrawSelectedLines();
    // The row before the target is centred, and for row 0 the clamp keeps that from becoming -1.
    target->CenterLine(std::max(0, row - 1));
    target->SetItemState(row, kSelectedAndFocused, kSelectedAndFocused, true);
    target->Refresh(false);
}

// Gives the selected row that has the focus, or -1 if there is none or the view is not ready. A
// pane without a partner in the current pair, such as pane 3, gives 0. A row that is found is also
// stored as the caret, so the call changes state.
int CTextModes::GetSelectedRow(int pane)
{
    if (!IsReady(true))
        return -1;
    if (pane == 0)
        pane = m_nActivePane;
    CListCtrlText3Ex* own = nullptr;
    CListCtrlText3Ex* partner = nullptr;
    if (pane == 1) {
        own = m_pFilePane[0];
        partner = m_pFilePane[1];
    } else if (pane == 2 && m_nCurrentPair == 1) {
        own = m_pFilePane[1];
        partner = m_pFilePane[0];
    }
    if (!own || !partner)
        return 0;
    // Both panes show the same rows, so a selection in the partner answers for a pane that has
    // none itself.
    CListCtrlText3Ex* source = own->GetFirstSelectedItemPosition() ? own : partner;
    int32_t found = -1;
    for (intptr_t pos = source->GetFirstSelectedItemPosition(); pos;) {
        const int32_t row = source->GetNextSelectedItem(pos);
        if (source->GetItemState(row) & stEditSelectedItems::kFocus)
            found = row;
    }
    if (found >= 0) {
        if (pane == 1 || m_nCurrentPair == 1)
            m_nCaretLine1 = found;
        else
            m_nCaretLine2 = found;
    }
    return found;
}

// Counts the rows the current filter leaves. Without a session the counts are 0 and the result is
// false. The third count goes into the common height just for a three-way view.
bool CTextModes::GetViewRowCounts(int32_t& count1, int32_t& count2, int32_t& count3)
{
    count1 = count2 = count3 = 0;
    if (!m_pPage || !m_pPage->GetSessionRecord())
        return false;
    const uint8_t second = m_nCurrentPair == 2 ? 2 : 1;
    switch (m_pPage->m_nViewFilter) {
    case VIEW_DIFFERENT:
        count1 = m_pFacade->GetDiffRowCount(0);
        count2 = m_pFacade->GetDiffRowCount(second);
        count3 = m_pFacade->GetDiffRowCount(3);
        break;
    case VIEW_MATCHING:
        count1 = m_pFacade->GetEqualLineCount(0);
        count2 = m_pFacade->GetEqualLineCount(second);
        count3 = m_pFacade->GetEqualLineCount(3);
        break;
    default:
        count1 = m_pFacade->GetRowCount(0);
        count2 = m_nCurrentPair == 1 ? m_pFacade->GetRowCount(1) : 0;
        break;
    }
    int32_t both = std::max(count1, count2);
    if (m_nThreeWay)
        both = std::max(both, count3);
    // Both panes get the larger count so that they scroll level: 120 and 100 rows make 120 in
    // each. A pane without a file gets 0.
    count1 = IsFileLoaded(1) ? both : 0;
    count2 = IsFileLoaded(2) ? both : 0;
    return true;
}

// Hands the counts to the windows. A line-detail pane has one row if its file pane has rows and
// the detail window is shown, else none. The map has rows just with both files loaded and a result
// shown.
void CTextModes::SetPaneRowCounts(int32_t count1, int32_t count2)
{
    if (m_pFilePane[0])
        m_pFilePane[0]->SetItemCount(0, count1);
    if (m_pFilePane[1])
        m_pFilePane[1]->SetItemCount(0, count2);
    const bool detail = ShowActiveLineWindow();
    if (m_pLineDetail[1])
        m_pLineDetail[1]->SetItemCount(0, count2 && detail ? 1 : 0);
    if (m_pLineDetail[0] && m_nCurrentPair == 1)
        m_pLineDetail[0]->SetItemCount(0, count1 && detail ? 1 : 0);
    if (m_pMapList[0]) {
        if (IsFileLoaded(1) && IsFileLoaded(2)) {
            m_pMapList[0]->SetItemCount(0, m_nResultShown12 ? std::max(count1, count2) : 0);
            UpdateMapMarker(1, false);
        } else {
            m_pMapList[0]->SetItemCount(0, 0);
        }
    }
}

// Divides each file pane into line number, marker and text, and stores how many characters the
// text column can show. SetHorizontalRanges reads those counts, so it has to come after this.
void CTextModes::LayoutColumns()
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session)
        return;
    const bool numbers = session->m_nShowLineNumbers != 0;
    const bool indicate = AppFlag(&tdxAppState::GetIndicateDifferences, true);
    int32_t widths[2] = {0, 0};
    for (int i : {1, 0}) {
        CListCtrlText3Ex* pane = m_pFilePane[i];
        if (!pane)
            continue;
        // The number column fits the file's line count, the longest number it can show: for 1234
        // lines, the width of "1234" plus 6 pixels.
        widths[i] = pane->GetStringWidth(wxString::Format("%d", m_aLineCount[i])) + kGutterPad;
        const int32_t gutter = numbers ? widths[i] : 0;
        const bool marker = indicate && (i == 0 || IsFileLoaded(1) || IsFileLoaded(3));
        const int32_t markerWidth = marker ? pane->GetStringWidth("<<<<") : 0;
        stEdgeRect client;
        pane->GetClientRect(client);
        pane->SetColumnWidth(0, gutter);
        pane->SetColumnWidth(1, markerWidth);
        // The text takes what the other two columns leave. In a window narrower than those it gets
        // 0, not a negative width.
        pane->SetColumnWidth(2, std::max(0, client.Width() - gutter - markerWidth));
        // The renderer draws as many characters of a line as the text column can show.
        m_aVisibleChars[i] = pane->GetColumnWidth(2) / std::max(1, int(pane->GetCharWidth())) + kVisibleSlack;
    }
    // The wider of the two number columns serves both line-detail panes, so their texts begin at
    // the same place and can be read one above the other.
    const int32_t detailGutter = numbers ? std::max(widths[0], widths[1]) : 0;
    for (CListCtrlText3Ex* detail : m_pLineDetail) {
        if (!detail)
            continue;
        stEdgeRect client;
        detail->GetClientRect(client);
        detail->SetColumnWidth(0, detailGutter);
        detail->SetColumnWidth(1, std::max(0, client.Width() - detailGutter - kDetailPad));
        // One count serves both line-detail panes; with two present, the second sets it. A column
        // of 800 pixels and characters of 8 give 100 + 5. The divisor is at least 1 in case the
        // font reports no width.
        m_aVisibleChars[2] = detail->GetColumnWidth(1) / std::max(1, int(detail->GetCharWidth())) + kVisibleSlack;
    }
    if (m_pMapList[0] && m_nResultShown12) {
        stEdgeRect client;
        m_pMapList[0]->GetClientRect(client);
        m_pMapList[0]->SetColumnWidth(0, client.Width() - 1);
    }
}

void CTextModes::RefreshLayout(int recount, int /*unused*/, int twice)
{
    if (!m_pPage || !m_pPage->GetSessionRecord())
        return;
    // The map comes first, because showing or hiding it lays out the page anew and so changes the
    // client sizes LayoutColumns reads.
    ShowDifferenceMap();
    if (recount) {
        int32_t c1 = 0, c2 = 0, c3 = 0;
        if (GetViewRowCounts(c1, c2, c3))
            SetPaneRowCounts(c1, c2);
    }
    LayoutColumns();
    // A second pass reads the client sizes again, in case the widths set by the first have changed
    // them.
    if (twice)
        LayoutColumns();
    if (m_pRelPane)
        m_pRelPane->Refresh(true);
    RefreshListPanes(false);
    RefreshListPanes(true);
    RefreshDiffMap(false);
}

void CTextModes::ShowDifferenceMap()
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    wxWindow* page = m_pPage ? m_pPage->GetPageWindow() : nullptr;
    if (!session || !page)
        return;
    // The map of pair 1-2 stands beside the panes once both files are compared, in the
    // form the session's scaled-map word names; each form has a map panel of its own.
    const bool compared = m_nResultShown12 && IsFileLoaded(1) && IsFileLoaded(2);
    const bool scaled = session->m_nScaledMap != 0;
    bool changed = false;
    const auto show = [&](wxWindow* map, bool on) {
        if (!map)
            return;
        // The map's parent is shown or hidden along with it, except where the parent is the page,
        // which must stay visible. Windows already in the wanted state are left alone, so the page
        // is not laid out for nothing.
        for (wxWindow* window : {map, map->GetParent()})
            if (window && window != page && window->IsShown() != on) {
                window->Show(on);
                changed = true;
            }
    };
    const auto shown = [page](wxWindow* map) {
        return map && map->IsShown() && (map->GetParent() == page || map->GetParent()->IsShown());
    };
    // Has to be read before the calls below change it, since FollowMapList is needed just when the
    // list map was hidden until now.
    const bool listBefore = shown(m_pMapList[0]);
    show(m_pMapList[0], compared && !scaled);
    show(m_pScaledMap[0], compared && scaled);
    m_nMapShown = compared && (m_pMapList[0] || m_pScaledMap[0]) ? 1 : 0;
    // The map's marker of the visible rows is drawn from now on, until a file goes.
    m_aMarkerSet[0] = compared ? 1 : 0;
    if (changed)
        page->Layout();
    // A list map that comes back has not followed the panes while it was hidden.
    if (compared && !scaled && !listBefore)
        FollowMapList(1, m_pFilePane[m_nActivePane == 2 ? 1 : 0]);
}

// Switches the session between the two forms of the map. The windows of the two forms get opposite
// codes, so one goes as the other comes. The rows stay the same, so the layout runs without a
// recount.
void CTextModes::ToggleScaledMap(int relayout)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session)
        return;
    session->m_nScaledMap = !session->m_nScaledMap;
    for (CListCtrlText3Ex* map : m_pMapList)
        if (map)
            map->ShowWindow(session->m_nScaledMap ? 0 : 5);
    for (CScaleDiffMap* map : m_pScaledMap)
        if (map)
            map->ShowWindow(session->m_nScaledMap ? 5 : 0);
    if (relayout) {
        RefreshLayout(0, 0, 1);
        if (wxWindow* page = m_pPage->GetPageWindow())
            page->Refresh();
    }
}

// The result is true just when the view was not built and everything was refreshed here. It is
// false after a normal change of filter too, so it does not mean failure.
bool CTextModes::SetViewFilter(int filter)
{
    if (!m_pPage || !m_pPage->GetSessionRecord())
        return false;
    // KeepLineInView needs the former filter to read a selection made under it.
    const int old = m_pPage->m_nViewFilter;
    m_pPage->m_nViewFilter = filter;
    m_nCurrentLineMark = 0;
    // The running job owns the model and its hunk lists; the panes it shows at its end
    // are laid out through the filter then.
    if (m_pPage->IsBusy())
        return false;
    if (m_pFacade->IsViewBuilt()) {
        // The order matters: the row counts come first, the columns give the visible characters
        // that the ranges use, and the current line is brought back once the new rows exist.
        int32_t c1 = 0, c2 = 0, c3 = 0;
        GetViewRowCounts(c1, c2, c3);
        SetPaneRowCounts(c1, c2);
        LayoutColumns();
        // Each pane scrolls across the lines the view shows.
        SetHorizontalRanges(true);
        KeepLineInView(old);
    } else if (!m_nSettingUp) {
        RefreshAll();
        return true;
    }
    return false;
}

// Works in two steps, from the file line to the row of the full view and from there to the row
// under the present filter. The result counts from 1, and KeepLineInView takes a value below 1 as
// no row.
int32_t CTextModes::FileLineToViewRow(uint8_t slot, int pane, int32_t line, int oldFilter)
{
    int32_t row = 0;
    if (line >= 1) {
        row = int32_t(m_pFacade->GetRowOfLine(slot, line));
    } else if (CListCtrlText3Ex* filePane = (pane == 1 || pane == 2) ? m_pFilePane[pane - 1] : nullptr) {
        // Without a usable line the first selected row stands in. It was selected under the old
        // filter, so it is read through that filter's mapping before the new one is applied.
        intptr_t pos = filePane->GetFirstSelectedItemPosition();
        if (pos) {
            const int32_t display = filePane->GetNextSelectedItem(pos) + 1;
            row = oldFilter == VIEW_DIFFERENT   ? m_pFacade->GetDiffRow(slot, display)
                  : oldFilter == VIEW_MATCHING ? m_pFacade->GetEqualRow(slot, display)
                                               : display;
        }
    }
    switch (m_pPage->m_nViewFilter) {
    case VIEW_DIFFERENT:
        return m_pFacade->GetDiffRowIndex(slot, row);
    case VIEW_MATCHING:
        return m_pFacade->GetEqualRowIndex(slot, row);
    default:
        return row;
    }
}

void CTextModes::KeepLineInView(int oldFilter)
{
    if (m_nCurrentPair != 1)
        return;
    const uint8_t slots[2] = {0, 1};
    for (int pane = 1; pane <= 2; ++pane) {
        CListCtrlText3Ex* filePane = m_pFilePane[pane - 1];
        if (!filePane || !IsFileLoaded(pane))
            continue;
        const int32_t row = FileLineToViewRow(slots[pane - 1], pane, m_aCurrentLine[pane - 1], oldFilter);
        // The selection is cleared after FileLineToViewRow, which may still read it. Cleared
        // earlier, a pane without a current line would lose its place.
        filePane->ClearSelection();
        // From a row counted from 1 to an index counted from 0: row 12 selects index 11, and a
        // line the filter hides leads to the first row.
        const int32_t target = row < 1 ? 0 : row - 1;
        if (pane == 1)
            m_nCaretLine1 = row < 1 ? 1 : row;
        filePane->SetItemState(target, kSelectedAndFocused, kSelectedAndFocused, false);
        filePane->CenterLine(target);
        if (pane == 1 && m_pMapList[0]) {
            m_pMapList[0]->CenterLine(target);
            UpdateMapMarker(1, true);
        }
    }
}

// Takes the wider of the two panes' averages: a sample of 672 pixels gives 672 / 84 = 8. The
// fallback of 7 keeps the result above 0, because SetHorizontalRanges divides by it.
double CTextModes::AverageCharWidth()
{
    double best = 0;
    for (CListCtrlText3Ex* pane : {m_pFilePane[0], m_pFilePane[1]}) {
        if (!pane)
            continue;
        const double width = double(pane->CalcTextWidth(kWidthSample, kWidthSampleLength)) / kWidthSampleLength;
        best = std::max(best, width);
    }
    return best > 0 ? best : 7.0;
}

// Shows a new result from the top of the text. The columns are laid out before the ranges that
// depend on them, and the navigation flags are forced, since no row need be selected yet.
void CTextModes::RedrawPanes()
{
    ResetPaneViews(false, false);
    LayoutColumns();
    SetHorizontalRanges(false);
    m_aResultsReady[0] = m_nResultShown12;
    m_aResultsReady[1] = m_nResultShown23;
    RefreshLayout(1, 0, 1);
    SyncScroll(0);
    m_nCurrentLineMark = 0;
    UpdateNavFlagsForSelection(true);
    m_pPage->SetActiveFile(uint8_t(m_nActivePane));
}

// Gives the pixel where the text begins, for file pane 0 or 1, or for the line details with 2.
// SetHorizontalRanges takes it off the client width to get the room for text, so it must agree
// with where the renderer draws.
int CTextModes::TextLeftOf(int which) const
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    const bool numbers = session && session->m_nShowLineNumbers != 0;
    if (which == 2) {
        CListCtrlText3Ex* detail = m_pLineDetail[0] ? m_pLineDetail[0] : m_pLineDetail[1];
        return CTDUniDraw::DetailTextLeft(numbers && detail ? detail->GetColumnWidth(0) : 0);
    }
    CListCtrlText3Ex* pane = m_pFilePane[which];
    if (!pane)
        return 0;
    const bool indicate = AppFlag(&tdxAppState::GetIndicateDifferences, true);
    // The renderer draws the marker column where the other side has a file.
    const bool marker = which == 0 ? IsFileLoaded(2) : IsFileLoaded(1) || m_aLineCount[2] > 0;
    return CTDUniDraw::FileTextLeft(numbers, numbers ? pane->GetColumnWidth(0) : 0, indicate,
                                    marker ? pane->GetColumnWidth(1) : 0);
}

// Starts the scan of a file's lines for the narrowest room, unless the last scan still holds. The
// key gathers what the scan depends on: the view, the lines, their count and size, the font, the
// tab width and the whitespace marks.
void CTextModes::BeginLineTails(int slot, int floor)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    CListCtrlText3Ex* pane = m_pFilePane[0] ? m_pFilePane[0] : m_pFilePane[1];
    if (!session || !pane || !m_advances.SetFont(pane->GetFont()))
        return;
    stTailKey key;
    key.m_nView = m_pFacade->GetViewCount();
    key.m_pHead = m_pFacade->GetFileLines(uint8_t(slot));
    key.m_nLines = m_pFacade->GetLineCount(uint8_t(slot));
    key.m_nSize = m_pFacade->GetFileSize(uint8_t(slot));
    key.m_font = pane->GetFont().GetNativeFontInfoDesc();
    key.m_look.m_nTabWidth =
        session->m_nTabStopValue < 1 ? tdxDisplayText::kFallbackTabWidth : session->m_nTabStopValue;
    key.m_look.m_bMarks = session->m_nWhitespaceMarks != 0;
    tdxLineTails& tails = m_aLineTails[slot];
    // A scan for a room of 800 is begun with 700. A later room of 720 keeps it, while 690 or a
    // changed key begins it again.
    if (key == m_aTailKey[slot] && tails.IsBegun() && floor >= tails.Floor())
        return;
    m_aTailKey[slot] = key;
    // Rooms down to seven eighths of the narrowest keep the scan: a window made a little
    // narrower does not scan again.
    tails.Begin(static_cast<const stTextLine*>(key.m_pHead), m_advances, key.m_look, floor * 7 / 8);
}

// Gives the first character from which the ends of the lines fit the room. It is 0 without a file
// and -1 if a loaded file has no scan, which makes the caller fall back on the longest line.
int32_t CTextModes::FurthestStart(int slot, int room, int32_t visible, bool detail,
                                  tdxLineTails::Clock::time_point deadline, bool& final)
{
    if (!m_pPage || !IsFileLoaded(slot + 1) || !m_aLineTails[slot].IsBegun())
        return m_pPage && IsFileLoaded(slot + 1) ? -1 : 0;
    tdxLineTails::stPane pane;
    pane.m_nRoom = room;
    pane.m_nVisible = visible;
    pane.m_bDetail = detail;
    pane.m_rows = m_pPage->m_nViewFilter == VIEW_DIFFERENT  ? tdxLineTails::Rows::kDiffering
                  : m_pPage->m_nViewFilter == VIEW_MATCHING ? tdxLineTails::Rows::kMatching
                                                            : tdxLineTails::Rows::kAll;
    int32_t start = 0;
    // The flag is only ever lowered here, so the caller can pass one flag through several calls
    // and learn whether all of them finished.
    if (!m_aLineTails[slot].FurthestStart(pane, m_advances, deadline, start))
        final = false;
    return start;
}

void CTextModes::ForgetLineTails()
{
    for (tdxLineTails& tails : m_aLineTails)
        tails.Clear();
    // The keys go with the scans, so that BeginLineTails cannot match an old one. Clearing the
    // pending mark stops the work in idle time.
    m_aTailKey[0] = m_aTailKey[1] = stTailKey();
    m_bRangesPending = false;
}

// Sets the range of each pane and its bar in three stages: the room of each text, the furthest
// start each needs, and the records made from both. If the measures run out of time, the first
// call still sets bars from what it has, and idle events carry on until the answer is whole.
void CTextModes::SetHorizontalRanges(bool keepPositions)
{
    if (!m_pPage || m_pPage->IsPageClosing())
        return;
    // While the measures go on when the event loop is idle, they take the rooms as they
    // are then: a resize meanwhile measures nothing itself.
    if (m_bRangesPending && !m_bIdleSlice)
        return;
    const double charWidth = AverageCharWidth();
    // The room each text has: the file panes' and the line-detail panes' text columns.
    int room[3] = {0, 0, 0};
    for (int i : {0, 1})
        if (m_pFilePane[i])
            room[i] = std::max(0, m_pFilePane[i]->GetClientSize().x - TextLeftOf(i));
    for (CListCtrlText3Ex* detail : m_pLineDetail)
        if (detail) {
            // Both line-detail panes share one record, so the narrower of them decides, and the
            // end of a line is then visible in both.
            const int width = std::max(0, detail->GetClientSize().x - TextLeftOf(2));
            room[2] = room[2] > 0 ? std::min(room[2], width) : width;
        }
    // Each file's lines are scanned once for the narrowest room asked of them.
    int narrowest = room[2] > 0 ? room[2] : INT32_MAX;
    for (int i : {0, 1})
        if (room[i] > 0)
            narrowest = std::min(narrowest, room[i]);
    for (int slot : {0, 1})
        if (IsFileLoaded(slot + 1))
            BeginLineTails(slot, narrowest == INT32_MAX ? 0 : narrowest);
    // A slice of the measures at a time: a huge text is measured on when the event loop is
    // idle, and its ranges are set when the measures are whole.
    const auto deadline = tdxLineTails::Clock::now() + (m_bIdleSlice ? kMeasureSlice : kFirstMeasureSlice);
    bool final = true;
    int32_t furthest[3] = {0, 0, 0};
    for (int i : {0, 1})
        if (m_pFilePane[i])
            furthest[i] = FurthestStart(i, room[i], m_aVisibleChars[i], false, deadline, final);
    // The line details can show lines of either file, so their range reaches as far as the one
    // that needs more. All measures share one deadline, so the slice limits the whole call.
    furthest[2] = std::max(FurthestStart(0, room[2], m_aVisibleChars[2], true, deadline, final),
                           FurthestStart(1, room[2], m_aVisibleChars[2], true, deadline, final));
    wxWindow* window = m_pPage->GetPageWindow();
    // Read before the member is overwritten, because it tells whether an earlier call has already
    // given the bars an answer.
    const bool continuing = m_bRangesPending;
    m_bRangesPending = !final && window;
    if (m_bRangesPending && !m_bIdleBound) {
        m_bIdleBound = true;
        // The rest of the measures when nothing else waits: input, paints and the page's
        // events come first. Bound once, on the page, which finds its controller afresh.
        window->Bind(wxEVT_IDLE, [page = m_pPage](wxIdleEvent& event) {
            // Lets other handlers see the idle event too.
            event.Skip();
            CTextModes* view = page->GetMainView();
            if (!view || !view->m_bRangesPending)
                return;
            // A compare sets the ranges anew when it shows its result.
            if (page->IsBusy() || page->IsPageClosing() || !view->m_pFacade->IsViewBuilt()) {
                view->m_bRangesPending = false;
                return;
            }
            // The mark lets the call past the check for pending measures and gives it the longer
            // slice. It is lowered again at once, so that calls from a resize are still turned
            // away.
            view->m_bIdleSlice = true;
            view->SetHorizontalRanges(true);
            view->m_bIdleSlice = false;
            // More idle events are asked for just while measures remain; otherwise the event loop
            // would never come to rest.
            if (view->m_bRangesPending)
                event.RequestMore();
        });
    }
    // The bars keep the first answer while the measures go on.
    if (continuing && !final)
        return;

    // The page is the average characters shown (the thumb's share); the range reaches the
    // first character from which the end of each of the pane's own lines fits its room: at
    // the far right the line that needs it ends at the right edge, whatever its letters, and
    // a pane of shorter lines shows them whole.
    const auto fill = [&](stScrollInfo& r, int width, int32_t start, int32_t longest) {
        // A room of 800 pixels at 8 a character makes a page of 100. With a furthest start of 40
        // the maximum is 140, and as the thumb stops a page short of it, its last position is just
        // that 40.
        if (start >= 0) {
            r.m_nPage = std::max(1, int32_t(width / charWidth));
            r.m_nMax = start + r.m_nPage;
        } else {
            // Nothing measures text: the longest line in columns.
            r.m_nPage = longest > 200 ? 2 : longest * 5 / 100;
            r.m_nMax = longest;
        }
    };
    // The bar's position is kept but brought into the new range, so a thumb at 80 goes to 40 when
    // the text now ends there. Without keepPositions the record keeps its initial position.
    const auto apply = [keepPositions](TDScrollBar* bar, stScrollInfo& record) {
        if (!keepPositions || !bar || !bar->IsCreated())
            return;
        stScrollInfo shown;
        bar->GetScrollInfo(shown);
        record.m_nPos = std::clamp(shown.m_nPos, 0, std::max(0, record.m_nMax - record.m_nPage));
    };
    stScrollInfo records[2];
    for (int i = 0; i < 2; ++i) {
        if (!m_pFilePane[i])
            continue;
        fill(records[i], room[i], furthest[i], m_pFacade->GetMaxLineLength(uint8_t(i), true));
        apply(m_pPage->m_aPaneBar[i], records[i]);
    }
    for (int i = 0; i < 2; ++i) {
        // A pane without a file has nothing to scroll across: no thumb of another text.
        const stScrollInfo none;
        const stScrollInfo& shown = IsFileLoaded(i + 1) ? records[i] : none;
        TDScrollBar* bar = m_pPage->m_aPaneBar[i];
        // The pane and its bar get the same record, so that what is drawn and where the thumb
        // stands agree.
        if (m_pFilePane[i])
            m_pFilePane[i]->SetHScrollInfo(shown);
        if (!bar || !bar->IsCreated())
            continue;
        bar->SetScrollInfo(shown);
        if (!IsFileLoaded(i + 1)) {
            bar->OnNoFile(0, 0, 0);
            bar->SetThumbPosition(0, 0);
        }
    }
    if (TDScrollBar* detailBar = m_pPage->m_aPaneBar[3]; detailBar && detailBar->IsCreated()) {
        // Both line-detail panes follow the line-detail bar's own record, which reaches the
        // end of the lines of either file.
        stScrollInfo detail;
        fill(detail, room[2], furthest[2],
             std::max(m_pFacade->GetMaxLineLength(0, true), m_pFacade->GetMaxLineLength(1, true)));
        apply(detailBar, detail);
        const stScrollInfo none;
        const bool anyFile = IsFileLoaded(1) || IsFileLoaded(2);
        // One loaded file is enough for a range here. With none, the panes and the bar get the
        // empty record, so that no thumb of an old text remains.
        detailBar->SetScrollInfo(anyFile ? detail : none);
        for (CListCtrlText3Ex* pane : m_pLineDetail)
            if (pane)
                pane->SetHScrollInfo(anyFile ? detail : none);
        if (!anyFile) {
            detailBar->OnNoFile(0, 0, 0);
            detailBar->SetThumbPosition(0, 0);
        }
    }
}

void CTextModes::OnPaneSized(CListCtrlText3Ex* pane)
{
    if (!m_pPage || !m_pPage->GetSessionRecord() || !pane)
        return;
    // The characters drawn, the horizontal page and the map's marker follow the pane's
    // new size. While a compare runs the model is the worker's: the ranges are set when
    // its result is shown.
    LayoutColumns();
    if (m_pFacade->IsViewBuilt() && !m_pPage->m_nBusy.load(std::memory_order_acquire))
        SetHorizontalRanges(true);
    // The marker is worked out without asking for a repaint; the list map is refreshed as a whole
    // below, unless it is itself the pane that was sized and has just been refreshed.
    UpdateMapMarker(1, false);
    pane->Refresh(false);
    if (m_pMapList[0] && pane != m_pMapList[0])
        m_pMapList[0]->Refresh(false);
}
