/*
 * Runs a two-file text compare in a plain frame, supplying the application state, main window link
 * and controller that the panes and the compare engine work with. Opening a file goes through the
 * controller to the page, which stores the path and, once both sides have one, loads, compares,
 * builds the view and fills the panes. Page and controller share the session record and the pane
 * pointers, and scrolling, the map marker and the active pane are handled in the controller. The
 * page's state and link are installed before any pane is created, and the previous ones return
 * after the panes are destroyed.
 */
#include "standin/tdxStandInPage.h"

#include "app/tdxColours.h"
#include "app/tdxFirstShow.h"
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
#include "panes/tdxComboBox.h"
#include "panes/tdxListBox.h"
#include "panes/tdxPaneTrace.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/filename.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cwchar>

namespace {

// Whether the session's path field holds the path whole.
bool FitsPathField(const wxString& path)
{
    // Strictly less, to leave room for the closing zero: a path of TDX_PATH_CHARS - 1 characters
    // fits and one of TDX_PATH_CHARS does not.
    return path.length() < static_cast<size_t>(TDX_PATH_CHARS);
}

constexpr int kMapWidth = 24;
constexpr int kStripWidth = 8;

constexpr int kOutputRows = 5;

// Indexes into m_pPanel. Layout walks that array without null checks, so the constructor has to
// fill each slot.
enum {
    PANEL_MAP_LIST1,
    PANEL_SCALED_MAP1,
    PANEL_MAP_LIST2,
    PANEL_SCALED_MAP2,
    PANEL_LEFT,
    PANEL_RIGHT,
    PANEL_DETAIL1,
    PANEL_DETAIL2,
};

// Window ids and arguments of the four map panels.
struct stMapPanel {
    int panel;
    int kind;
    bool pairFlag;
    int id;
};
// The first two share one place at the left edge and take turns by the session's m_nScaledMap. The
// last two are created and then hidden.
constexpr stMapPanel kMapPanels[] = {
    {PANEL_MAP_LIST1, 1, true, 11111},
    {PANEL_SCALED_MAP1, 2, true, 11121},
    {PANEL_MAP_LIST2, 3, false, 11131},
    {PANEL_SCALED_MAP2, 4, false, 11141},
};

// The pane encoding code a detected text format is read in.
int EncodingOfFormat(uint32_t format)
{
    // Two formats share each code: 2 and 5 both give 2, for example. A format not listed is read
    // as 0.
    switch (format) {
    case 1:
    case 4: return 1; // 16-bit text: "Unicode"
    case 2:
    case 5: return 2; // "UTF-8"
    default: return 0; // "Ansi"
    }
}

} // namespace

// Application state and main window.

tdxStandInAppState::tdxStandInAppState()
{
    // The defaults go in before the options are applied. In the other order they would overwrite
    // the user's colours.
    tdxapp::InitDefaultColours(m_colours);
    LoadColourSettings();
    m_font = wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    m_nSync = tdxOptions::Get()->m_bVerticalScrollSynch ? 1 : 0;
    m_aVertical[0] = tdxOptions::Get()->m_bVertical ? 1 : 0;
    m_aVertical[1] = tdxOptions::Get()->m_bVertical3Mode ? 1 : 0;
}

void tdxStandInAppState::LoadColourSettings()
{
    // Counts the constructor's own load too, so a new state starts at 1.
    ++m_nColourLoads;
    tdxapp::LoadColourSettings(m_colours, *tdxOptions::Get());
}

wxWindow* tdxStandInMainLink::GetActivePage() { return m_pPage; }

void tdxStandInMainLink::AddOutputMessage(const wxString& text, int, int)
{
    // Kept even when there is no page or list to show it, so messages from before the list exists
    // are not lost from m_output.
    m_output.push_back(text);
    if (m_pPage && m_pPage->OutputList()) {
        m_pPage->OutputList()->AddTextBlock(text, nullptr, false);
        // The list has height only while it holds lines, so the first message must lay the page
        // out again to make it appear. Clearing does the same to give the space back to the panes.
        m_pPage->Layout();
    }
}

void tdxStandInMainLink::ClearOutputWindow()
{
    m_output.clear();
    if (m_pPage && m_pPage->OutputList()) {
        m_pPage->OutputList()->Clear();
        m_pPage->Layout();
    }
}

void tdxStandInMainLink::ApplyOptionsToSession(wxWindow* page)
{
    // Options apply to this link's own page. Another window, or no page at all, changes nothing.
    if (!m_pPage || page != m_pPage)
        return;
    // The option and the session field run opposite ways: the option set gives 0, the map list,
    // and the option clear gives 1, the scaled map. The windows themselves change places at the
    // next Layout.
    m_pPage->GetPaneSession()->m_nScaledMap = tdxOptions::Get()->m_bScaledMapOrScrollableMap ? 0 : 1;
}

// Controller.

ItdxComparePage* tdxStandInController::GetOwner() { return m_pPage; }

CMainTextWrapper* tdxStandInController::GetFacade() { return m_pPage->Facade(); }

CNavigation* tdxStandInController::GetNavigation() { return m_pPage->Navigation(); }

// Takes a display row counted from 0 in pane 1 to 3 and records the file line and line state
// behind it, then repaints the detail panes. Other panes and negative rows are ignored.
void tdxStandInController::SetCurrentLine(int pane, int32_t row, int /*moveView*/, int, int)
{
    CMainTextWrapper* facade = GetFacade();
    if (!facade || row < 0 || pane < 1 || pane > 3)
        return;
    // Pane 1 reads slot 0 and pane 3 reads slot 3. Pane 2 belongs to both pairs, so it reads slot
    // 1, or slot 2 while the second pair is current.
    const int slot = pane == 1 ? 0 : pane == 2 ? (m_nCurrentPair == 2 ? 2 : 1) : 3;
    const int32_t model = MapDisplayLine(slot, row, pane, 0);
    const auto s = static_cast<uint8_t>(slot);
    // The facade counts rows from 1 and the mapped row counts from 0, so mapped row 0 is asked for
    // as row 1.
    const int32_t line = facade->GetLineOfRow(s, model + 1);
    m_aCurrentState[pane - 1] = facade->GetLineState(s, model + 1, false);
    // A row without a line in this file gives no positive number. The last real line then stays
    // current, although the state above has already changed.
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
    // Codes 1 and 2 name the slot outright. Another code follows the current pair: the first slot
    // for pair 1, the second otherwise.
    return code == 1 || (code != 2 && m_nCurrentPair == 1) ? m_aCaret[0] : m_aCaret[1];
}

// Makes pane 1 or 2 active and passes this on to the page, the navigation and the strip between
// the panes. Another pane number leaves the active pane and pair as they are, but the rest is
// still told and the call recorded.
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

// Works out the outline on the first pair's map that shows which rows the active pane has in view,
// then repaints it. Calls for another pair do nothing.
void tdxStandInController::UpdateMapMarker(int pair, bool repaint)
{
    tdxPaneSessionDetails* session = m_pPage->GetPaneSession();
    CListCtrlText3Ex* map = m_pMapList[0];
    if (pair != 1)
        return;
    const stEdgeRect previous = m_aMapMarker[0];
    CListCtrlText3Ex* active = m_pFilePane[m_nActivePane == 2 ? 1 : 0];
    // Unless both files are present and comparable, the marker keeps its previous rectangle.
    if (session->IsFilePresent(1) && session->IsFilePresent(2) && map && active && m_aNotComparable[0] == 0) {
        const int32_t h = m_pPage->m_nMapRowHeight;
        const int32_t mapTop = map->GetTopIndex();
        const int32_t top = active->GetTopIndex();
        stEdgeRect& marker = m_aMapMarker[0];
        marker.m_nLeft = 1;
        // Rows become pixels counted from the map's top row. With rows 2 pixels high, the map at
        // row 10 and the pane at row 30 showing 20 rows, the marker runs from (30 - 10) * 2 = 40
        // to (30 + 20 - 10) * 2 = 80.
        marker.m_nTop = (top - mapTop) * h;
        marker.m_nRight = map->GetColumnWidth(0) - 1;
        marker.m_nBottom = (top + active->GetVisibleRowCount() - mapTop) * h;
    }
    // The scaled map redraws as a whole, so it needs no repaint of single rectangles.
    if (session->m_nScaledMap && m_pScaledMap[0]) {
        m_pScaledMap[0]->DrawMap();
        return;
    }
    if (repaint && map) {
        // The old outline (grown by a row upward) and the new one.
        const int32_t h = m_pPage->m_nMapRowHeight;
        for (const stEdgeRect& r : {previous, m_aMapMarker[0]}) {
            const int top = r.m_nTop - h;
            // A marker from 40 to 80 with rows of 2 pixels repaints from 38 to 82: one row above
            // it and two pixels below.
            map->RefreshRect(wxRect(0, top, map->GetClientSize().x, r.m_nBottom - top + 2), false);
        }
    }
}

// Copies the active pane's top row to the other pane. This works by plain row number because
// FillPanes gives both panes the same rows.
void tdxStandInController::SyncScroll(int)
{
    if (m_nCurrentPair != 1 || !m_pFilePane[0] || !m_pFilePane[1])
        return;
    CListCtrlText3Ex* active = m_pFilePane[m_nActivePane == 2 ? 1 : 0];
    CListCtrlText3Ex* other = m_pFilePane[m_nActivePane == 2 ? 0 : 1];
    // The word is 0 just while the position is set and 1 afterwards, so the two assignments must
    // stay on either side of the call.
    other->m_nSyncWord = 0;
    other->SetScrollPosition(wxVERTICAL, 0, active->GetTopIndex());
    other->m_nSyncWord = 1;
    other->OnNoop();
}

// Turns a scroll command into a new horizontal position for one bar, then brings the active pane,
// the other bar and the repaints into line. kind is either one of the controller's own codes or a
// wx scroll event type, and an unknown kind does nothing.
void tdxStandInController::ScrollByEvent(int kind, int32_t position, TDScrollBar* bar, int force)
{
    if (!bar || !bar->IsCreated())
        return;
    stScrollInfo record;
    bar->GetScrollInfo(record);
    const int32_t old = record.m_nPos;
    int32_t pos = old;
    // A forced call takes the position as given, whatever the kind.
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
    // The last position is the range less one page. With a range of 100 and a page of 30, going to
    // the end asks for 100 and gets 70. A page wider than the range leaves only 0.
    pos = std::clamp(pos, 0, std::max(record.m_nMax - record.m_nPage, 0));
    // m_nLastHorizontal is shared by the bars, so a bar that has not moved still goes on to
    // repaint if the last position handled was a different one.
    if (pos == old && pos == m_nLastHorizontal)
        return;
    m_nLastHorizontal = pos;
    bar->SetThumbPosition(pos, 0);
    const int index = bar->GetPane();
    // Scrolling a file pane's bar also makes that pane the active one.
    if ((index == 1 || index == 2) && m_nActivePane != index)
        SetActivePane(index, 0, 0, 0, 1);
    if (m_pPage->AppState().GetHorizontalSync() && (index == 1 || index == 2)) {
        // Bars are numbered from 1 and the array from 0, so element 1 is the partner of bar 1.
        TDScrollBar* other = m_pPage->m_aPaneBar[index == 1 ? 1 : 0];
        stScrollInfo theirs;
        if (other && other->IsCreated() && other->GetScrollInfo(theirs)) {
            // The other bar moves in proportion, not by the same amount: position 30 of 100
            // becomes 60 of 200. The product is formed in 64 bits so that long lines cannot
            // overflow it, and an empty range gives 0.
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
    // Bar 4 sits in the second detail pane but scrolls both, so both are repainted.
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
    // Set when FillPanes runs; until then there is no map content to repaint.
    if (m_nMapShown) {
        if (scaled && m_pScaledMap[0])
            m_pScaledMap[0]->Refresh(false);
        else if (m_pMapList[0])
            m_pMapList[0]->Refresh(false);
    }
}

// With relayout at 0 only the session flag flips, and the two maps change places at the next
// Layout.
void tdxStandInController::ToggleScaledMap(int relayout)
{
    tdxPaneSessionDetails* session = m_pPage->GetPaneSession();
    session->m_nScaledMap = session->m_nScaledMap ? 0 : 1;
    if (relayout) {
        RefreshLayout(0, 0, 1);
        m_pPage->Refresh(true);
    }
}

bool tdxStandInController::OpenFile(int pane, ItdxColumnPage*, const wchar_t* path, const stOpenFileOptions&)
{
    // No path means that the user would be asked for one. The request is recorded and reported as
    // not opened.
    if (!path) {
        m_calls.push_back("open dialog " + std::to_string(pane));
        return false;
    }
    const wxString text(path);
    tdxpanes::PaneTraceLine(wxString::Format("open %d %s", pane, text));
    m_calls.push_back("open " + std::to_string(pane) + " " + text.utf8_string());
    return m_pPage->OpenPaneFile(pane, text);
}

bool tdxStandInController::CloseFile(int pane, const stCloseFileOptions&)
{
    // While the page is busy nothing is closed, and the refused call is neither traced nor
    // recorded.
    if (m_pPage->IsBusy())
        return false;
    tdxpanes::PaneTraceLine(wxString::Format("close %d", pane));
    m_calls.push_back("close " + std::to_string(pane));
    m_pPage->ClosePaneFile(pane);
    return true;
}

// Page.

tdxStandInPage::tdxStandInPage(const wxSize& size) : wxFrame(nullptr, wxID_ANY, "tdx-panes", wxDefaultPosition, size)
{
    // Kept for the destructor, which puts them back. The new state and link go in before the
    // engine objects and panes below are made.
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

    // The columns are column panels; each makes its pane and puts it in the controller.
    tdxStandInController& c = *m_pController;
    const wxSize panelSize(400, 300);
    m_pPanel[PANEL_LEFT] = new tdxTextCompareFrm(this, 1, wxID_ANY, "TextFrame", wxDefaultPosition, panelSize);
    m_pPanel[PANEL_RIGHT] = new tdxTextCompareFrm(this, 2, wxID_ANY, "TextFrame", wxDefaultPosition, panelSize);
    m_aFilePanel[0] = m_pPanel[PANEL_LEFT];
    m_aFilePanel[1] = m_pPanel[PANEL_RIGHT];
    // The type of the second argument matters: the numbers 1 and 2 make the file panels and the
    // bools false and true the detail panels. Writing 1 for true would ask for the left panel
    // again.
    m_pPanel[PANEL_DETAIL1] = new tdxTextCompareFrm(this, false, wxID_ANY, "TextFrame", wxDefaultPosition, panelSize);
    m_pPanel[PANEL_DETAIL2] = new tdxTextCompareFrm(this, true, wxID_ANY, "TextFrame", wxDefaultPosition, panelSize);
    for (const stMapPanel& map : kMapPanels)
        m_pPanel[map.panel] = new tdxTextCompareFrm(this, map.kind, map.pairFlag, map.id, "AAA");
    // Runs after the panels are made, since the pane pointers are set by them.
    for (CListCtrlText3Ex* pane : {c.m_pFilePane[0], c.m_pFilePane[1], c.m_pLineDetail[0], c.m_pLineDetail[1],
                                   c.m_pMapList[0], c.m_pMapList[1]})
        if (pane)
            pane->UpdateFontMetrics();
    // The second pair's maps have no panes beside them in a two-way compare.
    m_pPanel[PANEL_MAP_LIST2]->Hide();
    m_pPanel[PANEL_SCALED_MAP2]->Hide();
    c.m_pRelPane = new CRelPane(this, this, ID_REL_PANE);
    m_pOutput = new tdxListBox(this, wxID_ANY);

    // Bars 1, 2 and 4 live in their panes; bar 3 is never created.
    const int ids[4] = {ID_PANE_BAR1, ID_PANE_BAR2, 0, ID_PANE_BAR4};
    CListCtrlText3Ex* parents[4] = {c.m_pFilePane[0], c.m_pFilePane[1], nullptr, c.m_pLineDetail[1]};
    for (int i = 0; i < 4; ++i) {
        m_aPaneBar[i] = new TDScrollBar;
        m_aPaneBar[i]->SetOwner(this, i + 1);
        if (parents[i])
            m_aPaneBar[i]->CreateBar(parents[i], ids[i]);
    }
    // Connected last, because Layout uses the panels, the strip, the output list and the bars made
    // above.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); });
    Layout();
}

tdxStandInPage::~tdxStandInPage()
{
    // The never-created bar has no parent to delete it.
    delete m_aPaneBar[2];
    m_aPaneBar[2] = nullptr;
    // The panels and panes ask the page about itself while they go: before its parts do.
    DestroyChildren();
    // The strip was deleted with the other children while the controller lives on until the
    // members are destroyed, so its pointer is cleared.
    m_pController->m_pRelPane = nullptr;
    // Restored only if this page's state is still the current one. A state that someone installed
    // later is left alone, and the link below is treated the same way.
    if (tdxGetAppState() == &m_appState)
        tdxSetAppState(m_pPreviousState);
    if (tdxGetMainWindowLink() == &m_mainLink)
        tdxSetMainWindowLink(m_pPreviousLink);
}

// Loads both files, compares them and fills the panes. On failure it returns false, clears the
// busy mark and puts a message in why, which may be null.
bool tdxStandInPage::Open(const wxString& path1, const wxString& path2, wxString* why)
{
    m_session.m_nCompareMode = 3;
    m_session.m_nJobId = 1;
    const wxString paths[2] = {path1, path2};
    for (int k = 0; k < 2; ++k) {
        std::wcsncpy(m_session.m_aPath[k], paths[k].wc_str(), TDX_PATH_CHARS - 1);
        // A side counts as present only after its file has loaded, further down.
        m_session.m_aFilePresent[k] = 0;
    }
    tdxGetEngineApp().SetStopFlag(m_session.m_nJobId, false);
    m_nBusy.store(1);
    // The old model goes before the files it was loaded from are replaced in the loop.
    // ClearCompare keeps the same order.
    m_pFacade->DeleteModel();
    m_pFacade->CreateModel(0, 0);
    m_pFacade->SetOptions(0, 0, 0);
    for (int k = 0; k < 2; ++k) {
        // The file object is numbered from 1, while the facade's slots start at 0.
        m_pFile[k] = std::make_unique<CTextFile>(this, static_cast<uint8_t>(k + 1), paths[k].wc_str());
        CTextFile& file = *m_pFile[k];
        if (!file.MapWholeFile(nullptr)) {
            if (why)
                *why = paths[k] + ": " + (file.GetLastError().empty() ? wxString("cannot be read") : file.GetLastError());
            m_nBusy.store(0);
            return false;
        }
        CTextFormatDetector detector;
        // The format has to be known before LoadFile, which is given the file with it already set.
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
    // Navigation gets the results only once the index and the view are built. The second pair has
    // neither results nor a third pane, hence the nulls.
    m_pNavigation->SetPairResults(m_pResult.get(), nullptr);
    m_pNavigation->SetPaneObjects(FilePane(1), FilePane(2), nullptr);
    FillPanes();
    ShowPanePaths();
    return true;
}

void tdxStandInPage::ShowPanePaths()
{
    for (int k = 0; k < 2; ++k) {
        tdxTextCompareFrm* panel = m_aFilePanel[k];
        const wxString path(m_session.m_aPath[k]);
        if (!panel || path.empty())
            continue;
        panel->SetCurrentPath(path);
        if (m_pFile[k])
            panel->SetEncodingIcon(EncodingOfFormat(m_pFile[k]->GetFormat()));
        panel->EnableEncodingButton(true);
    }
    // Comes last because the title is put together from the paths that the panels have just been
    // given.
    GetTitleText();
}

void tdxStandInPage::ClearCompare()
{
    // Navigation lets go of the results before they are destroyed. Then the model goes, then the
    // result, and the files last.
    m_pNavigation->SetPairResults(nullptr, nullptr);
    m_pFacade->DeleteModel();
    m_pResult.reset();
    for (auto& file : m_pFile)
        file.reset();
    tdxStandInController& c = *m_pController;
    c.m_aLineCount[0] = c.m_aLineCount[1] = 0;
    // Stops UpdateMapMarker from working out a marker for rows that are gone.
    c.m_aNotComparable[0] = 1;
    c.m_aMarkerSet[0] = 0;
    for (CListCtrlText3Ex* pane : {c.m_pFilePane[0], c.m_pFilePane[1], c.m_pMapList[0], c.m_pLineDetail[0],
                                   c.m_pLineDetail[1]})
        pane->SetItemCount(1, 0);
    Refresh(false);
}

// Stores the path for one side and compares as soon as the other side has one too. With only one
// side set it returns true and no compare runs. A pane other than 1 or 2, or a path too long for
// the session, is refused before anything changes.
bool tdxStandInPage::OpenPaneFile(int pane, const wxString& path)
{
    if (pane < 1 || pane > 2 || !FitsPathField(path))
        return false;
    std::wcsncpy(m_session.m_aPath[pane - 1], path.wc_str(), TDX_PATH_CHARS - 1);
    m_session.m_aPath[pane - 1][TDX_PATH_CHARS - 1] = 0;
    if (tdxTextCompareFrm* panel = m_aFilePanel[pane - 1])
        panel->SetCurrentPath(path);
    tdxList<wxString>& history = m_aPathHistory[pane - 1];
    // New paths go to the front. One already in the history keeps its place and is not entered
    // twice.
    if (!history.Find(path))
        history.AddHead(path);
    // 2 - pane is the index of the other side: pane 1 gives 1 and pane 2 gives 0.
    const wxString other(m_session.m_aPath[2 - pane]);
    if (other.empty()) {
        GetTitleText();
        return true;
    }
    wxString why;
    // Copies are passed because Open writes the paths back into these same session fields.
    const wxString first(m_session.m_aPath[0]);
    const wxString second(m_session.m_aPath[1]);
    if (!Open(first, second, &why)) {
        m_mainLink.AddOutputMessage(why, 0, 0);
        return false;
    }
    return true;
}

void tdxStandInPage::ClosePaneFile(int pane)
{
    if (pane < 1 || pane > 2)
        return;
    m_session.m_aPath[pane - 1][0] = 0;
    // A compare needs both files, so closing one side ends it for both. The other side's path
    // stays in the session, and opening a file here again compares against it.
    m_session.m_aFilePresent[0] = m_session.m_aFilePresent[1] = 0;
    ClearCompare();
    if (tdxTextCompareFrm* panel = m_aFilePanel[pane - 1])
        panel->EnableEncodingButton(false);
}

// Builds a title such as "Text Compare - a.txt - b.txt" from the file names in the two panels,
// leaving out a side without a path. The text is kept in m_strTitle and the result is always 1.
int tdxStandInPage::GetTitleText()
{
    wxString title = wxGetTranslation("Text Compare");
    for (tdxTextCompareFrm* panel : {m_aFilePanel[0], m_aFilePanel[1]}) {
        const wxString path = panel ? panel->GetPath() : wxString();
        if (!path.empty())
            title << " - " << wxFileName(path).GetFullName();
    }
    m_strTitle = title;
    return 1;
}

void tdxStandInPage::CommitAddressBar()
{
    const int pane = m_nActiveAddressBar;
    if (!IsTextMode() || pane < 1 || pane > 2 || !m_aFilePanel[pane - 1])
        return;
    const wxString path = m_aFilePanel[pane - 1]->GetPath();
    // Goes through the controller, not straight to OpenPaneFile, so that the call is traced and
    // recorded like other opens.
    if (!path.empty())
        m_pController->OpenFile(pane, this, path.wc_str(), {.reopenCurrent = true});
}

// Opens the path shown in a panel unless a compare is running. pane must be 1 or 2, as it indexes
// the panels directly.
void tdxStandInPage::OpenChosenPath(int pane)
{
    if (!IsTextMode() || IsBusy() || !m_aFilePanel[pane - 1])
        return;
    const wxString path = m_aFilePanel[pane - 1]->GetPath();
    if (!path.empty())
        m_pController->OpenFile(pane, this, path.wc_str(), {.reopenCurrent = true});
}

int tdxStandInPage::ToolbarHeight() const
{
    const tdxTextCompareFrm* panel = m_aFilePanel[0];
    return panel && panel->GetToolBar() ? panel->GetToolBar()->GetSize().y + 4 : 0;
}

// Gives both file panes and the map the same number of rows, so that one row index means the same
// place in all three.
void tdxStandInPage::FillPanes()
{
    tdxStandInController& c = *m_pController;
    const int32_t rows = m_pFacade->GetRowCount(0);
    // An empty file has no lines, whatever rows the model keeps for it.
    for (int k = 0; k < 2; ++k)
        c.m_aLineCount[k] = m_pFacade->GetFileSize(static_cast<uint8_t>(k)) == 0
                                ? 0
                                : m_pFacade->GetLineCount(static_cast<uint8_t>(k));
    // One empty file is enough to make the pair not comparable: 0 lines against 12 gives 1, and no
    // marker is worked out.
    c.m_aNotComparable[0] = c.m_aLineCount[0] > 0 && c.m_aLineCount[1] > 0 ? 0 : 1;
    c.m_aMarkerSet[0] = 1;
    c.m_aResultsReady[0] = 1;
    c.m_nMapShown = 1;
    FilePane(1)->SetItemCount(0, rows);
    FilePane(2)->SetItemCount(0, rows);
    MapList()->SetItemCount(0, rows);
    LineDetail(1)->SetItemCount(0, 0);
    LineDetail(2)->SetItemCount(0, 0);
    // Must come before the marker, whose height depends on the visible row counts that Layout
    // recalculates.
    Layout();
    c.UpdateMapMarker(1, true);
    Refresh(false);
}

void tdxStandInPage::SetCurrentDifference(int32_t rowA, int32_t rowB)
{
    m_pNavigation->SetDiffStartA(rowA, 1);
    m_pNavigation->SetDiffStartB(rowB, 1);
}

void tdxStandInPage::GoToNextDifference()
{
    // The search is set to the active pane before it moves, and the panes are repainted
    // afterwards.
    m_pNavigation->SetViewMode(m_pController->GetActivePane());
    m_pNavigation->GoToNextDifference();
    m_pController->RefreshScrollAndPanes(0);
    FilePane(1)->Refresh(false);
    FilePane(2)->Refresh(false);
}

bool tdxStandInPage::Show(bool show)
{
    // Applies to each change from hidden to shown, and must run before the frame is really shown.
    if (show && !IsShown())
        tdxAllocateBeforeFirstShow(this);
    return wxFrame::Show(show);
}

// Places the windows by hand: map, left pane, strip and right pane across the top, then the two
// detail panes, then the output list. Later steps measure what earlier ones have sized, so panels
// come first, then columns, then bar ranges. Returns false while there is no file pane yet.
bool tdxStandInPage::Layout()
{
    tdxStandInController& c = *m_pController;
    if (!c.m_pFilePane[0])
        return false;
    const wxSize client = GetClientSize();
    CListCtrlText3Ex* left = c.m_pFilePane[0];
    const int charWidth = std::max(left->GetCharWidth(), 1);
    const int detailHeight = left->GetLineHeight() + 2 + 15 + 2;
    // The output list shows below the line-detail panes once it has lines.
    const int outputHeight = m_pOutput && m_pOutput->GetCount() ? kOutputRows * left->GetLineHeight() + 8 : 0;
    // The top row takes what is left. With a client height of 600 and lines of 16 pixels, each
    // detail pane takes 35 and the top gets 530, or 442 once the output list takes its 88.
    const int topHeight = std::max(client.y - 2 * detailHeight - outputHeight, 1);
    const int paneWidth = std::max((client.x - kMapWidth - kStripWidth) / 2, 1);
    // Worked out from the remainder so that an odd pixel goes to the right pane: a width of 1033
    // gives 500 on the left and 501 on the right.
    const int rightWidth = std::max(client.x - kMapWidth - kStripWidth - paneWidth, 1);
    const bool scaled = m_session.m_nScaledMap != 0;
    m_pPanel[PANEL_MAP_LIST1]->SetSize(0, 0, kMapWidth, topHeight);
    m_pPanel[PANEL_SCALED_MAP1]->SetSize(0, 0, kMapWidth, topHeight);
    m_pPanel[PANEL_MAP_LIST1]->Show(!scaled);
    m_pPanel[PANEL_SCALED_MAP1]->Show(scaled);
    m_pPanel[PANEL_LEFT]->SetSize(kMapWidth, 0, paneWidth, topHeight);
    m_pPanel[PANEL_RIGHT]->SetSize(kMapWidth + paneWidth + kStripWidth, 0, rightWidth, topHeight);
    for (CListCtrlText3Ex* detail : c.m_pLineDetail)
        detail->SetMinSize(wxSize(client.x, detailHeight)); // keeps its height in its panel
    m_pPanel[PANEL_DETAIL1]->SetSize(0, topHeight, client.x, detailHeight);
    m_pPanel[PANEL_DETAIL2]->SetSize(0, topHeight + detailHeight, client.x, detailHeight);
    m_pOutput->SetSize(0, topHeight + 2 * detailHeight, client.x, outputHeight);
    m_pOutput->Show(outputHeight > 0);
    // Places each pane inside its panel. The rectangles read below would be out of date without
    // it.
    for (tdxTextCompareFrm* panel : m_pPanel)
        panel->Layout();
    // The strip runs beside the file panes, below the toolbars.
    const wxRect leftRect = left->GetRect();
    // The pane's y is relative to its panel. It can be used in the page as it is because the panel
    // starts at y 0.
    c.m_pRelPane->SetSize(kMapWidth + paneWidth, leftRect.y, kStripWidth, leftRect.height);
    c.m_pMapList[0]->ShowWindow(scaled ? 0 : 5);
    c.m_pScaledMap[0]->ShowWindow(scaled ? 5 : 0);
    const wxRect mapRect = c.m_pScaledMap[0]->GetRect();
    c.m_pScaledMap[0]->SetRange(mapRect.x, mapRect.y, mapRect.width, mapRect.height);

    // Columns: line numbers, markers, text; the visible characters of each text column.
    const int32_t most = std::max({c.m_aLineCount[0], c.m_aLineCount[1], 1});
    const int numberWidth = left->GetStringWidth(wxString::Format("%d", most)) + 6;
    const int markerWidth = left->GetStringWidth(" <> ");
    const int widths[2] = {c.m_pFilePane[0]->GetClientSize().x, c.m_pFilePane[1]->GetClientSize().x};
    for (int k = 0; k < 2; ++k) {
        CListCtrlText3Ex* pane = c.m_pFilePane[k];
        pane->SetColumnWidth(0, numberWidth);
        pane->SetColumnWidth(1, markerWidth);
        pane->SetColumnWidth(2, std::max(widths[k] - numberWidth - markerWidth, 0));
        // A text column of 720 pixels with characters of 8 gives 90 + 5 = 95. This becomes the
        // page size of the pane's bar below.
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
        // The third value serves the bar shared by both detail panes, so it takes the longer of
        // the two files.
        const int32_t widest[3] = {m_pFacade->GetMaxLineLength(0, true), m_pFacade->GetMaxLineLength(1, true),
                                   std::max(m_pFacade->GetMaxLineLength(0, true), m_pFacade->GetMaxLineLength(1, true))};
        // Array positions, not bar numbers: position 3 is bar 4, and position 2 is left out
        // because that bar is never created.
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
            // A wider window can leave the old position past the end. With a range of 201 and a
            // page of 95 the last position is 106, so 120 is pulled back to 106.
            record.m_nPos = std::min(record.m_nPos, std::max(record.m_nMax - record.m_nPage, 0));
            bar->SetScrollInfo(record);
        }
    }
    for (CListCtrlText3Ex* pane : {left, c.m_pFilePane[1], c.m_pLineDetail[0], c.m_pLineDetail[1]}) {
        pane->RecalcVisibleRows();
        if (RowsAllowed())
            pane->PlaceHScrollBar();
    }
    // Without rows (no files yet, or one closed) the bars have nothing to scroll.
    if (!RowsAllowed())
        for (TDScrollBar* bar : m_aPaneBar)
            if (bar && bar->IsCreated())
                bar->Hide();
    return true;
}

// Lists the window ids with their rectangles in the page's client coordinates. Windows that do not
// exist are left out, so an entry has to be found by its id and not by its place in the list.
std::vector<std::pair<int, wxRect>> tdxStandInPage::Geometry() const
{
    std::vector<std::pair<int, wxRect>> out;
    const tdxStandInController& c = *m_pController;
    const wxWindow* windows[] = {c.m_pFilePane[0], c.m_pFilePane[1], c.m_pLineDetail[0], c.m_pLineDetail[1],
                                 c.m_pMapList[0], c.m_pScaledMap[0], c.m_pRelPane, m_aPaneBar[0], m_aPaneBar[1],
                                 m_aPaneBar[3],
                                 m_aFilePanel[0] ? m_aFilePanel[0]->GetPathBox() : nullptr,
                                 m_aFilePanel[1] ? m_aFilePanel[1]->GetPathBox() : nullptr};
    for (const wxWindow* w : windows) {
        if (!w || !w->GetHandle())
            continue;
        // The windows sit at different depths inside panels and panes, so their own positions
        // cannot be compared. Going through screen coordinates brings them to one origin.
        const wxPoint origin = ScreenToClient(w->GetScreenPosition());
        out.emplace_back(w->GetId(), wxRect(origin, w->GetSize()));
    }
    return out;
}
