#include "standin/tdxStandInPage.h"

#include "app/tdxColours.h"
#include "engine/CMainTextWrapper.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "engine/model/tdxResult.h"
#include "engine/navigation/CNavigation.h"
#include "options/tdxOptions.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CRelPane.h"
#include "panes/CScaleDiffMap.h"
#include "panes/TDScrollBar.h"

#include <wx/panel.h>

#include <algorithm>
#include <cwchar>

namespace {

constexpr int kMapWidth = 24;
constexpr int kStripWidth = 8;

enum { PANEL_MAP, PANEL_LEFT, PANEL_RIGHT, PANEL_DETAIL1, PANEL_DETAIL2 };

} // namespace

// Application state and main window.

tdxStandInAppState::tdxStandInAppState()
{
    tdxapp::InitDefaultColours(m_colours);
    LoadColourSettings();
    m_font = wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    m_nSync = tdxOptions::Get()->m_bVerticalScrollSynch ? 1 : 0;
}

void tdxStandInAppState::LoadColourSettings()
{
    ++m_nColourLoads;
    tdxapp::LoadColourSettings(m_colours, *tdxOptions::Get());
}

wxWindow* tdxStandInMainLink::GetActivePage() { return m_pPage; }

void tdxStandInMainLink::ApplyOptionsToSession(wxWindow* page)
{
    if (!m_pPage || page != m_pPage)
        return;
    m_pPage->GetPaneSession()->m_nScaledMap = tdxOptions::Get()->m_bScaledMapOrScrollableMap ? 0 : 1;
}

// Controller.

ItdxComparePage* tdxStandInController::GetOwner() { return m_pPage; }

CMainTextWrapper* tdxStandInController::GetFacade() { return m_pPage->Facade(); }

CNavigation* tdxStandInController::GetNavigation() { return m_pPage->Navigation(); }

void tdxStandInController::SetCurrentLine(int pane, int32_t row, int /*moveView*/, int, int)
{
    CMainTextWrapper* facade = GetFacade();
    if (!facade || row < 0 || pane < 1 || pane > 3)
        return;
    const int slot = pane == 1 ? 0 : pane == 2 ? (m_nCurrentPair == 2 ? 2 : 1) : 3;
    const int32_t model = MapDisplayLine(slot, row, pane, 0);
    const auto s = static_cast<uint8_t>(slot);
    const int32_t line = facade->GetLineOfRow(s, model + 1);
    m_aCurrentState[pane - 1] = facade->GetLineState(s, model + 1, false);
    if (line > 0)
        m_aCurrentLine[pane - 1] = line;
    for (CListCtrlText3Ex* detail : m_pLineDetail)
        if (detail)
            detail->Refresh(false);
}

void tdxStandInController::SetCaretLine(int32_t line, int code)
{
    if (line < 0)
        return;
    if (code == 1)
        m_aCaret[0] = line;
    else if (code == 2 || m_nActivePane == 3 || m_nCurrentPair == 2)
        m_aCaret[1] = line;
    else
        m_aCaret[0] = line;
}

int32_t tdxStandInController::GetCaretLine(int code)
{
    return code == 1 || (code != 2 && m_nCurrentPair == 1) ? m_aCaret[0] : m_aCaret[1];
}

void tdxStandInController::SetActivePane(int pane, int positioning, int32_t, int, int)
{
    if (pane == 1 || pane == 2) {
        if (positioning)
            m_aPositioned[0] = 1;
        m_nActivePane = pane;
        m_nCurrentPair = 1;
    }
    m_pPage->SetActiveFile(m_nActivePane);
    if (CNavigation* nav = GetNavigation())
        nav->SetFilePair(m_nCurrentPair);
    if (m_pRelPane) {
        m_pRelPane->SetRedrawFlag(1);
        m_pRelPane->Refresh(false);
    }
    m_calls.push_back("active " + std::to_string(pane));
}

void tdxStandInController::UpdateMapMarker(int pair, bool repaint)
{
    tdxPaneSessionDetails* session = m_pPage->GetPaneSession();
    CListCtrlText3Ex* map = m_pMapList[0];
    if (pair != 1)
        return;
    const stEdgeRect previous = m_aMapMarker[0];
    CListCtrlText3Ex* active = m_pFilePane[m_nActivePane == 2 ? 1 : 0];
    if (session->IsFilePresent(1) && session->IsFilePresent(2) && map && active && m_aNotComparable[0] == 0) {
        const int32_t h = m_pPage->m_nMapRowHeight;
        const int32_t mapTop = map->GetTopIndex();
        const int32_t top = active->GetTopIndex();
        stEdgeRect& marker = m_aMapMarker[0];
        marker.m_nLeft = 1;
        marker.m_nTop = (top - mapTop) * h;
        marker.m_nRight = map->GetColumnWidth(0) - 1;
        marker.m_nBottom = (top + active->GetVisibleRowCount() - mapTop) * h;
    }
    if (session->m_nScaledMap && m_pScaledMap[0]) {
        m_pScaledMap[0]->DrawMap();
        return;
    }
    if (repaint && map) {
        // The old outline (grown by a row upward) and the new one.
        const int32_t h = m_pPage->m_nMapRowHeight;
        for (const stEdgeRect& r : {previous, m_aMapMarker[0]}) {
            const int top = r.m_nTop - h;
            map->RefreshRect(wxRect(0, top, map->GetClientSize().x, r.m_nBottom - top + 2), false);
        }
    }
}

void tdxStandInController::SyncScroll(int)
{
    if (m_nCurrentPair != 1 || !m_pFilePane[0] || !m_pFilePane[1])
        return;
    CListCtrlText3Ex* active = m_pFilePane[m_nActivePane == 2 ? 1 : 0];
    CListCtrlText3Ex* other = m_pFilePane[m_nActivePane == 2 ? 0 : 1];
    other->m_nSyncWord = 0;
    other->SetScrollPosition(wxVERTICAL, 0, active->GetTopIndex());
    other->m_nSyncWord = 1;
    other->OnNoop();
}

void tdxStandInController::ScrollByEvent(int kind, int32_t position, TDScrollBar* bar, int force)
{
    if (!bar || !bar->IsCreated())
        return;
    stScrollInfo record;
    bar->GetScrollInfo(record);
    const int32_t old = record.m_nPos;
    int32_t pos = old;
    if (force)
        pos = position;
    else if (kind == kColumnBack || kind == wxEVT_SCROLL_LINEUP)
        pos = old - 1;
    else if (kind == kColumnForward || kind == wxEVT_SCROLL_LINEDOWN)
        pos = old + 1;
    else if (kind == kLineStart || kind == wxEVT_SCROLL_TOP)
        pos = 0;
    else if (kind == kLineEnd || kind == wxEVT_SCROLL_BOTTOM)
        pos = record.m_nMax;
    else if (kind == wxEVT_SCROLL_PAGEUP)
        pos = old - record.m_nPage;
    else if (kind == wxEVT_SCROLL_PAGEDOWN)
        pos = old + record.m_nPage;
    else if (kind == wxEVT_SCROLL_THUMBTRACK)
        pos = position;
    else
        return;
    pos = std::clamp(pos, 0, std::max(record.m_nMax - record.m_nPage, 0));
    if (pos == old && pos == m_nLastHorizontal)
        return;
    m_nLastHorizontal = pos;
    bar->SetThumbPosition(pos, 0);
    const int index = bar->GetPane();
    if ((index == 1 || index == 2) && m_nActivePane != index)
        SetActivePane(index, 0, 0, 0, 1);
    const tdxOptions& options = *tdxOptions::Get();
    if (options.m_bHorizontalScrollSynch && (index == 1 || index == 2)) {
        TDScrollBar* other = m_pPage->m_aPaneBar[index == 1 ? 1 : 0];
        stScrollInfo theirs;
        if (other && other->IsCreated() && other->GetScrollInfo(theirs)) {
            const int32_t scaled = record.m_nMax > 0 ? int32_t(int64_t(pos) * theirs.m_nMax / record.m_nMax) : 0;
            other->SetThumbPosition(scaled, 0);
        }
        for (CListCtrlText3Ex* pane : {m_pFilePane[0], m_pFilePane[1]})
            if (pane)
                pane->Refresh(false);
    } else if (index == 1 || index == 2) {
        if (CListCtrlText3Ex* pane = m_pFilePane[index - 1])
            pane->Refresh(false);
    }
    if (index == 4)
        for (CListCtrlText3Ex* detail : m_pLineDetail)
            if (detail)
                detail->Refresh(false);
}

void tdxStandInController::RefreshLayout(int, int, int)
{
    m_pPage->Layout();
    for (CListCtrlText3Ex* pane : {m_pFilePane[0], m_pFilePane[1]})
        if (pane)
            pane->Refresh(false);
    const bool scaled = m_pPage->GetPaneSession()->m_nScaledMap != 0;
    if (m_nMapShown) {
        if (scaled && m_pScaledMap[0])
            m_pScaledMap[0]->Refresh(false);
        else if (m_pMapList[0])
            m_pMapList[0]->Refresh(false);
    }
}

void tdxStandInController::ToggleScaledMap(int relayout)
{
    tdxPaneSessionDetails* session = m_pPage->GetPaneSession();
    session->m_nScaledMap = session->m_nScaledMap ? 0 : 1;
    if (relayout) {
        RefreshLayout(0, 0, 1);
        m_pPage->Refresh(true);
    }
}

// Page.

tdxStandInPage::tdxStandInPage(const wxSize& size) : wxFrame(nullptr, wxID_ANY, "tdx-panes", wxDefaultPosition, size)
{
    m_pPreviousState = tdxGetAppState();
    m_pPreviousLink = tdxGetMainWindowLink();
    tdxSetAppState(&m_appState);
    m_mainLink.m_pPage = this;
    tdxSetMainWindowLink(&m_mainLink);
    m_session.m_nScaledMap = tdxOptions::Get()->m_bScaledMapOrScrollableMap ? 0 : 1;
    m_session.m_nMarkEmptyLines = 1;

    m_pFacade = std::make_unique<CMainTextWrapper>(this);
    m_pNavigation = std::make_unique<CNavigation>(this);
    m_pController = std::make_unique<tdxStandInController>(this);
    m_pNavigation->SetController(m_pController.get());
    m_pNavigation->SetFilePair(1);
    m_pNavigation->SetNavMode(4);

    for (wxPanel*& panel : m_pPanel)
        panel = new wxPanel(this, wxID_ANY);
    tdxStandInController& c = *m_pController;
    const auto pane = [&](int panel, int id, uint8_t kind) {
        auto* p = new CListCtrlText3Ex(this, m_pPanel[panel], id, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
        p->m_nKind = kind;
        p->MeasureFont(m_appState.GetTextFont());
        p->UpdateFontMetrics();
        return p;
    };
    c.m_pFilePane[0] = pane(PANEL_LEFT, ID_FILE_PANE1, PANE_KIND_FILE1);
    c.m_pFilePane[1] = pane(PANEL_RIGHT, ID_FILE_PANE2, PANE_KIND_FILE2);
    c.m_pLineDetail[0] = pane(PANEL_DETAIL1, ID_DETAIL_PANE1, PANE_KIND_DETAIL1);
    c.m_pLineDetail[1] = pane(PANEL_DETAIL2, ID_DETAIL_PANE2, PANE_KIND_DETAIL2);
    c.m_pMapList[0] = pane(PANEL_MAP, ID_MAP_LIST1, PANE_KIND_MAP1);
    c.m_pScaledMap[0] = new CScaleDiffMap(this, m_pPanel[PANEL_MAP], ID_SCALED_MAP1);
    c.m_pRelPane = new CRelPane(this, this, ID_REL_PANE);

    // Bars 1, 2 and 4 live in their panes; bar 3 is never created.
    const int ids[4] = {ID_PANE_BAR1, ID_PANE_BAR2, 0, ID_PANE_BAR4};
    CListCtrlText3Ex* parents[4] = {c.m_pFilePane[0], c.m_pFilePane[1], nullptr, c.m_pLineDetail[1]};
    for (int i = 0; i < 4; ++i) {
        m_aPaneBar[i] = new TDScrollBar;
        m_aPaneBar[i]->SetOwner(this, i + 1);
        if (parents[i])
            m_aPaneBar[i]->CreateBar(parents[i], ids[i]);
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); });
    Layout();
}

tdxStandInPage::~tdxStandInPage()
{
    // The never-created bar has no parent to delete it.
    delete m_aPaneBar[2];
    m_aPaneBar[2] = nullptr;
    m_pController->m_pRelPane = nullptr;
    if (tdxGetAppState() == &m_appState)
        tdxSetAppState(m_pPreviousState);
    if (tdxGetMainWindowLink() == &m_mainLink)
        tdxSetMainWindowLink(m_pPreviousLink);
}

bool tdxStandInPage::Open(const wxString& path1, const wxString& path2, wxString* why)
{
    m_session.m_nCompareMode = 3;
    m_session.m_nJobId = 1;
    const wxString paths[2] = {path1, path2};
    for (int k = 0; k < 2; ++k) {
        std::wcsncpy(m_session.m_aPath[k], paths[k].wc_str(), TDX_PATH_CHARS - 1);
        m_session.m_aFilePresent[k] = 0;
    }
    tdxGetEngineApp().SetStopFlag(m_session.m_nJobId, false);
    m_nBusy.store(1);
    m_pFacade->DeleteModel();
    m_pFacade->CreateModel(0, 0);
    m_pFacade->SetOptions(0, 0, 0);
    for (int k = 0; k < 2; ++k) {
        m_pFile[k] = std::make_unique<CTextFile>(this, static_cast<uint8_t>(k + 1), paths[k].wc_str());
        CTextFile& file = *m_pFile[k];
        if (!file.MapWholeFile(nullptr)) {
            if (why)
                *why = paths[k] + ": " + (file.GetLastError().empty() ? wxString("cannot be read") : file.GetLastError());
            m_nBusy.store(0);
            return false;
        }
        CTextFormatDetector detector;
        file.SetFormat(detector.DetectFile(&file));
        if (m_pFacade->LoadFile(static_cast<uint8_t>(k), &file) != 0) {
            if (why)
                *why = paths[k] + ": " + (file.GetLastError().empty() ? wxString("cannot be loaded") : file.GetLastError());
            m_nBusy.store(0);
            return false;
        }
        m_session.m_aFilePresent[k] = 1;
    }
    m_pResult = std::make_unique<tdxResult>(this);
    int code = 0;
    if (!m_pFacade->CompareFiles(0, 1, m_pResult.get(), &code)) {
        if (why)
            *why = code == 88 ? "out of memory" : "the compare failed";
        m_nBusy.store(0);
        return false;
    }
    m_pResult->BuildIndex();
    m_nModelSwap.store(1);
    m_nModelSwap.store(0);
    m_pFacade->BuildView(m_pResult.get(), nullptr, m_pFile[0].get(), m_pFile[1].get(), nullptr);
    m_nBusy.store(0);
    m_pNavigation->SetPairResults(m_pResult.get(), nullptr);
    m_pNavigation->SetPaneObjects(FilePane(1), FilePane(2), nullptr);
    FillPanes();
    return true;
}

void tdxStandInPage::FillPanes()
{
    tdxStandInController& c = *m_pController;
    const int32_t rows = m_pFacade->GetRowCount(0);
    // An empty file has no lines, whatever rows the model keeps for it.
    for (int k = 0; k < 2; ++k)
        c.m_aLineCount[k] = m_pFacade->GetFileSize(static_cast<uint8_t>(k)) == 0
                                ? 0
                                : m_pFacade->GetLineCount(static_cast<uint8_t>(k));
    c.m_aNotComparable[0] = c.m_aLineCount[0] > 0 && c.m_aLineCount[1] > 0 ? 0 : 1;
    c.m_aMarkerSet[0] = 1;
    c.m_aResultsReady[0] = 1;
    c.m_nMapShown = 1;
    FilePane(1)->SetItemCount(0, rows);
    FilePane(2)->SetItemCount(0, rows);
    MapList()->SetItemCount(0, rows);
    LineDetail(1)->SetItemCount(0, 0);
    LineDetail(2)->SetItemCount(0, 0);
    Layout();
    c.UpdateMapMarker(1, true);
    Refresh(false);
}

void tdxStandInPage::SetCurrentDifference(int32_t rowA, int32_t rowB)
{
    m_pNavigation->SetDiffStartA(rowA, 1);
    m_pNavigation->SetDiffStartB(rowB, 1);
}

bool tdxStandInPage::Layout()
{
    tdxStandInController& c = *m_pController;
    if (!c.m_pFilePane[0])
        return false;
    const wxSize client = GetClientSize();
    CListCtrlText3Ex* left = c.m_pFilePane[0];
    const int charWidth = std::max(left->GetCharWidth(), 1);
    const int detailHeight = left->GetLineHeight() + 2 + 15 + 2;
    const int topHeight = std::max(client.y - 2 * detailHeight, 1);
    const int paneWidth = std::max((client.x - kMapWidth - kStripWidth) / 2, 1);
    const int rightWidth = std::max(client.x - kMapWidth - kStripWidth - paneWidth, 1);
    m_pPanel[PANEL_MAP]->SetSize(0, 0, kMapWidth, topHeight);
    m_pPanel[PANEL_LEFT]->SetSize(kMapWidth, 0, paneWidth, topHeight);
    c.m_pRelPane->SetSize(kMapWidth + paneWidth, 0, kStripWidth, topHeight);
    m_pPanel[PANEL_RIGHT]->SetSize(kMapWidth + paneWidth + kStripWidth, 0, rightWidth, topHeight);
    m_pPanel[PANEL_DETAIL1]->SetSize(0, topHeight, client.x, detailHeight);
    m_pPanel[PANEL_DETAIL2]->SetSize(0, topHeight + detailHeight, client.x, detailHeight);
    const bool scaled = m_session.m_nScaledMap != 0;
    c.m_pMapList[0]->SetSize(0, 0, kMapWidth, topHeight);
    c.m_pScaledMap[0]->SetRange(0, 0, kMapWidth, topHeight);
    c.m_pMapList[0]->ShowWindow(scaled ? 0 : 5);
    c.m_pScaledMap[0]->ShowWindow(scaled ? 5 : 0);
    left->SetSize(0, 0, paneWidth, topHeight);
    c.m_pFilePane[1]->SetSize(0, 0, rightWidth, topHeight);
    c.m_pLineDetail[0]->SetSize(0, 0, client.x, detailHeight);
    c.m_pLineDetail[1]->SetSize(0, 0, client.x, detailHeight);

    // Columns: line numbers, markers, text; the visible characters of each text column.
    const int32_t most = std::max({c.m_aLineCount[0], c.m_aLineCount[1], 1});
    const int numberWidth = left->GetStringWidth(wxString::Format("%d", most)) + 6;
    const int markerWidth = left->GetStringWidth(" <> ");
    const int widths[2] = {paneWidth, rightWidth};
    for (int k = 0; k < 2; ++k) {
        CListCtrlText3Ex* pane = c.m_pFilePane[k];
        pane->SetColumnWidth(0, numberWidth);
        pane->SetColumnWidth(1, markerWidth);
        pane->SetColumnWidth(2, std::max(widths[k] - numberWidth - markerWidth, 0));
        c.m_aVisibleChars[k] = pane->GetColumnWidth(2) / charWidth + 5;
    }
    for (CListCtrlText3Ex* detail : c.m_pLineDetail) {
        detail->SetColumnWidth(0, numberWidth);
        detail->SetColumnWidth(2, std::max(client.x - numberWidth, 0));
    }
    c.m_aVisibleChars[2] = std::max(client.x - numberWidth, 0) / charWidth + 5;
    c.m_pLineDetail[0]->GetClientRect(c.m_detailRect);
    c.m_pMapList[0]->SetColumnWidth(0, kMapWidth);

    // Bar ranges: the widest line in columns, a page of visible characters.
    if (m_pFacade->IsViewBuilt()) {
        const int32_t widest[3] = {m_pFacade->GetMaxLineLength(0, true), m_pFacade->GetMaxLineLength(1, true),
                                   std::max(m_pFacade->GetMaxLineLength(0, true), m_pFacade->GetMaxLineLength(1, true))};
        const int bars[3] = {0, 1, 3};
        const int visible[3] = {c.m_aVisibleChars[0], c.m_aVisibleChars[1], c.m_aVisibleChars[2]};
        for (int i = 0; i < 3; ++i) {
            TDScrollBar* bar = m_aPaneBar[bars[i]];
            if (!bar || !bar->IsCreated())
                continue;
            stScrollInfo record;
            bar->GetScrollInfo(record);
            record.m_nMax = widest[i] + 1;
            record.m_nPage = visible[i];
            record.m_nPos = std::min(record.m_nPos, std::max(record.m_nMax - record.m_nPage, 0));
            bar->SetScrollInfo(record);
        }
    }
    for (CListCtrlText3Ex* pane : {left, c.m_pFilePane[1], c.m_pLineDetail[0], c.m_pLineDetail[1]}) {
        pane->RecalcVisibleRows();
        if (RowsAllowed())
            pane->PlaceHScrollBar();
    }
    return true;
}

std::vector<std::pair<int, wxRect>> tdxStandInPage::Geometry() const
{
    std::vector<std::pair<int, wxRect>> out;
    const tdxStandInController& c = *m_pController;
    const wxWindow* windows[] = {c.m_pFilePane[0], c.m_pFilePane[1], c.m_pLineDetail[0], c.m_pLineDetail[1],
                                 c.m_pMapList[0], c.m_pScaledMap[0], c.m_pRelPane, m_aPaneBar[0], m_aPaneBar[1],
                                 m_aPaneBar[3]};
    for (const wxWindow* w : windows) {
        if (!w || !w->GetHandle())
            continue;
        const wxPoint origin = ScreenToClient(w->GetScreenPosition());
        out.emplace_back(w->GetId(), wxRect(origin, w->GetSize()));
    }
    return out;
}
