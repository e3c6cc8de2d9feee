// The main window's smaller services: cached menu items, the folder-compare tools, the
// binary font, the session entries and the tab menu, the session-state reset and the
// second output list.
#include "mainframe/TandemixXFrame.h"

#include "mainframe/TandemixXApp.h"
#include "app/tdxAppState.h"
#include "app/tdxColours.h"
#include "app/tdxCompareModes.h"
#include "app/tdxUiHooks.h"
#include "document/CTextModes.h"
#include "dialogs/tdxAboutLinks.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdSessionDetails.h"
#include "engine/navigation/CNavigation.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CScaleDiffMap.h"
#include "panes/TDScrollBar.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "preferences/Configuration.h"
#include "preferences/tdxColorFontText.h"
#include "options/tdxOptions.h"
#include "panes/tdxListBox.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/version.h>

#include <algorithm>
#include <cwchar>

namespace {

// Commands whose items construction looks up once: print and preview of each file, the
// column ranges, the layouts and flips.
constexpr int kCachedMenuIds[] = {ID_FILE_PREVIEW_FIRST,
                                  ID_FILE_PREVIEW_SECOND,
                                  ID_FILE_PREVIEW_THIRD,
                                  ID_FILE_PRINT_FIRST,
                                  ID_FILE_PRINT_SECOND,
                                  ID_FILE_PRINT_THIRD,
                                  ID_OPTIONS_COMPARE_COLUMN_RANGES,
                                  ID_OPTIONS_IGNORE_COLUMN_RANGES,
                                  ID_WINDOW_VERTICAL_LAYOUT,
                                  ID_WINDOW_HORIZONTAL_LAYOUT,
                                  ID_WINDOW_3_WAY_VERTICAL_LAYOUT,
                                  ID_WINDOW_3_WAY_HORIZONTAL_LAYOUT,
                                  ID_WINDOW_FLIP_FRAME_FIRST_SECOND,
                                  ID_WINDOW_FLIP_FRAME_SECOND_THIRD,
                                  ID_WINDOW_FLIP_FRAME_FIRST_THIRD};

} // namespace

// Rebuilds the whole id-to-item map. Without a menu bar each id still gets an entry, holding null,
// so GetCachedMenuItem answers null either way. The pointers are borrowed from the menus, so the
// lookup has to run again after the menu bar or one of these items is replaced.
void TandemixXFrame::LookUpCachedMenuItems()
{
    m_cachedMenuItems.clear();
    for (int id : kCachedMenuIds)
        m_cachedMenuItems[id] = m_pMenuBar ? m_pMenuBar->FindItem(id) : nullptr;
}

// Null means either an id that was not in the lookup list or one whose item the menu bar did not
// have, so callers must test the result before using it.
wxMenuItem* TandemixXFrame::GetCachedMenuItem(int nId) const
{
    const auto it = m_cachedMenuItems.find(nId);
    return it == m_cachedMenuItems.end() ? nullptr : it->second;
}

void TandemixXFrame::InitFolderCompareTools()
{
    ToggleFolderCompareTools(ID_NOGRP_BASIC_SIZE_AND_DATE);
}

void TandemixXFrame::ToggleFolderCompareTools(int nOn)
{
    // The folder-compare tools of the toolbar built last: the chosen one on, the others off.
    wxToolBar* bar = nullptr;
    if (m_pToolbars)
        for (const auto& [name, toolbar] : m_pToolbars->Toolbars())
            bar = toolbar;
    if (!bar)
        return;
    // Each tool is set on its own, since these are not a radio group that the toolbar keeps
    // exclusive here. An id outside the three switches all of them off, and a tool the toolbar
    // lacks is passed over.
    for (int id : {ID_NOGRP_BASIC_SIZE_AND_DATE, ID_NOGRP_FULL_FOLDER_COMPARE, ID_NOGRP_SMART_FOLDER_COMPARE})
        if (bar->FindById(id))
            bar->ToggleTool(id, id == nOn);
}

// Builds the font from the current binary options on each call, so a changed option shows up the
// next time a caller asks. Nothing is cached here.
wxFont TandemixXFrame::GetBinaryFont() const
{
    const tdxOptions& options = *tdxOptions::Get();
    tdxapp::stTextFontOptions font;
    font.m_strFace = options.m_strBinaryFontFace;
    font.m_nWeight = options.m_nBinaryFontWeight;
    font.m_nStyle = options.m_nBinaryFontStyle;
    font.m_nFamily = options.m_nBinaryFontFamily;
    font.m_nPointSize = options.m_nBinaryFontPointSize;
    return tdxapp::MakeTextFont(font);
}

wxString TandemixXFrame::GetActiveSessionEntry()
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    const int selection = notebook ? notebook->GetSelection() : wxNOT_FOUND;
    if (selection != wxNOT_FOUND)
        if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(selection)))
            return page->FormatSessionEntry();
    return wxGetTranslation("");
}

// Holds just the texts of GetSessionEntryList, in the same order, so an index into this array also
// fits that list as long as no tab is opened, closed or moved in between.
wxArrayString TandemixXFrame::GetSessionEntries()
{
    wxArrayString entries;
    for (const auto& entry : GetSessionEntryList())
        entries.push_back(entry.first);
    return entries;
}

// Entries follow the tab order, but pages that are not compare pages are left out, so an index
// here need not equal the tab index. The record pointers are borrowed from their pages and must
// not be kept beyond them.
std::vector<std::pair<wxString, tdSessionDetails*>> TandemixXFrame::GetSessionEntryList()
{
    std::vector<std::pair<wxString, tdSessionDetails*>> entries;
    if (wxAuiMDIClientWindow* notebook = GetClientWindow())
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i)))
                entries.emplace_back(page->FormatSessionEntry(), page->GetSessionRecord());
    return entries;
}

void TandemixXFrame::UpdateSessionState(tdMDIChildFrame* pPage)
{
    // Nothing sets pending session states, so every call resets the active view.
    if (pPage)
        ResetActiveSessionView(-1, 0, 0, 0, 0);
}

// Answers 1 for a binary page, which is left untouched, and 0 both when there is no page and after
// a reset. The first three arguments are ignored; the last two only steer how the text files are
// closed.
int TandemixXFrame::ResetActiveSessionView(int, int, int, int c, int d)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return 0;
    const int mode = page->GetCompareMode();
    if (tdxapp::IsBinaryMode(mode))
        return 1;
    page->CloseAllTextFiles(d != 0, c);
    page->EnableGoButton(true);
    // Modes 2 and 4 have a second go button to switch back on; for the others the first is enough.
    if (mode == 2 || mode == 4)
        page->EnableGoButton2(true);
    page->CreateReport();
    wxSetCursor(*wxSTANDARD_CURSOR);
    return 0;
}

void TandemixXFrame::UpdateStatusBarSafe()
{
    try {
        UpdateStatusBar();
    } catch (...) {
        // A refresh never takes the window down.
    }
}

// Right-clicking a tab does not have to select it, so the clicked page gets the focus before the
// menu opens; the entries speak of the active session. A click outside the tabs gives a negative
// index and leaves the focus alone.
void TandemixXFrame::OnSessionTabContextMenu(wxAuiNotebookEvent& event)
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    const int tab = event.GetSelection();
    if (notebook && tab >= 0 && tab < static_cast<int>(notebook->GetPageCount()))
        if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(tab)))
            page->SetFocus();
    // With one page or none there is nothing else to close, so "Close All Sessions Except This"
    // gets its disabled icon here and is greyed out below.
    const bool onePage = !notebook || notebook->GetPageCount() <= 1;
    wxMenu menu;
    auto add = [&menu](int id, const char* label, const wxString& icon) {
        auto* item = new wxMenuItem(&menu, id, wxGetTranslation(label));
        // The bitmap goes on before Append because some wxWidgets ports take an item's icon at the
        // moment it is appended. After Append the menu owns the item, and the returned pointer
        // lives as long as the menu.
        item->SetBitmap(GetCommandBitmap(icon));
        menu.Append(item);
        return item;
    };
    add(ID_SESSION_RENAME_SESSION, "Rename", "Rename");
    add(ID_SESSION_SAVE_ACTIVE_SESSION, "Save Active Session", "SaveSession");
    add(ID_SESSION_CLOSE_ACTIVE_SESSION, "Close Active Session", "CloseActiveSession");
    add(ID_SESSION_CLOSE_ALL_SESSIONS, "Close All Sessions", "CloseAllSessions");
    wxMenuItem* exceptThis = add(ID_SESSION_CLOSE_ALL_EXCEPT_THIS, "Close All Sessions Except This",
                                 onePage ? "disCloseAllAcceptThis" : "CloseAllAcceptThis");
    add(ID_SESSION_PROPERTIES, "Session Properties...", "SessionProperties");
    if (onePage)
        exceptThis->Enable(false);
    // PopupMenu returns once the menu has been dismissed, which is why the menu can live on the
    // stack.
    PopupMenu(&menu);
}

void TandemixXFrame::OnOutputPageChanged(wxBookCtrlEvent& event)
{
    // The unchecked cast relies on every page of the output notebook being a tdxListBox; a page of
    // another class would have to be handled here first. With no selection the previous list stays
    // current.
    if (m_pOutputNotebook && event.GetSelection() >= 0)
        m_pOutputList = static_cast<tdxListBox*>(m_pOutputNotebook->GetPage(event.GetSelection()));
    event.Skip();
}

// ---- View, window and dialog commands --------------------------------------------------------

namespace {

// Every sizer of the page lays out again: one pixel larger and back (or smaller first).
void SizeNudge(wxWindow* page, int step)
{
    const wxSize size = page->GetSize();
    page->SetSize(size.x + step, size.y + step);
    // The size is read again because a minimum size or a sizer may have altered the request. With
    // step 1, 800x600 goes to 801x601 and back; with step -1 it goes to 799x599 and back.
    const wxSize grown = page->GetSize();
    page->SetSize(grown.x - step, grown.y - step);
}

// Tells whether a mode is laid out vertically, nonzero meaning yes. The application's value wins;
// without an application the saved state answers, but only for text modes. Anything else counts as
// vertical, so mode 5 without an application gives 1.
int VerticalWord(int mode)
{
    if (auto* app = tdxGetTandemixApp())
        return app->GetModeLayout(mode);
    tdxAppState* state = tdxGetAppState();
    return state && tdxapp::IsTextMode(mode) ? state->GetVerticalLayout(mode == tdxapp::MODE_TEXT_THREE_WAY) : 1;
}

} // namespace

void TandemixXFrame::OnSaveResult(wxCommandEvent&)
{
    if (tdMDIChildFrame* page = GetActiveComparePage())
        page->SaveReportAs(page->m_nViewFilter);
}

// Works only on a text page with a session whose current pair is 1 and whose first two panes and
// navigation exist; otherwise the command does nothing.
void TandemixXFrame::OnCenterOnDifference(wxCommandEvent&)
{
    tdMDIChildFrame* page = AsTextPage(GetActiveComparePage());
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!view || !page->GetSessionRecord() || view->GetCurrentPair() != 1 || !view->m_pFilePane[0] ||
        !view->m_pFilePane[1] || !view->GetNavigation())
        return;
    // The first row of the current difference into the middle of each pane.
    CNavigation* nav = view->GetNavigation();
    const int32_t rows[2] = {nav->GetDiffStartA(1), nav->GetDiffStartB(1)};
    for (int i = 0; i < 2; ++i) {
        CListCtrlText3Ex* pane = view->m_pFilePane[i];
        // Half a pane above the difference puts it in the middle. Row 100 with 40 visible rows
        // gives top row 80; row 5 would give -15 and is held at 0.
        const int32_t top = std::max<int32_t>(0, rows[i] - pane->GetVisibleRowCount() / 2);
        pane->SetScrollPosition(wxVERTICAL, 0, top);
        pane->Refresh(false);
    }
}

void TandemixXFrame::OnSynchronize(wxCommandEvent&)
{
    tdMDIChildFrame* page = AsTextPage(GetActiveComparePage());
    if (CTextModes* view = page ? page->GetMainView() : nullptr)
        view->SyncScroll(0);
}

void TandemixXFrame::OnShowPreviewFiles(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page || !page->GetSessionRecord())
        return;
    SizeNudge(page, 1);
    event.Skip();
}

// The tick is stored in both the application and the options before the windows change. The change
// then reaches every text tab, not just the active one, though the command needs an active text
// page to start.
void TandemixXFrame::OnShowActiveLineWindow(wxCommandEvent& event)
{
    if (!AsTextPage(GetActiveComparePage()))
        return;
    const int tick = event.GetInt() != 0 ? 1 : 0;
    if (auto* app = tdxGetTandemixApp())
        app->SetShowLineDetail(tick);
    tdxOptions::Get()->m_bShowActiveLineWindow = tick != 0;
    ShowActiveLineWindow(tdxOptions::Get()->m_bShowActiveLineWindow);
}

void TandemixXFrame::ShowActiveLineWindow(bool bShow)
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    if (!notebook)
        return;
    // The decrement sits in the test because the index is unsigned: three pages are visited as 2,
    // 1, 0, and an empty notebook ends the loop at once without wrapping round.
    for (size_t i = notebook->GetPageCount(); i-- > 0;) {
        tdMDIChildFrame* page = AsTextPage(dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i)));
        tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
        if (!session)
            continue;
        tdxTextCompareFrm* panels[2] = {page->GetDetailPanel(1), page->GetDetailPanel(2)};
        for (tdxTextCompareFrm* panel : panels)
            if (panel)
                panel->Show(bShow);
        // The line views take their fonts only when they are being shown; hiding them needs no
        // font work.
        if (bShow) {
            if (auto* app = tdxGetTandemixApp())
                app->SetShowLineDetail(1);
            if (panels[1])
                panels[1]->UpdateLineView2Font();
            if (panels[0])
                panels[0]->UpdateLineView1Font();
        }
        // Highlighting follows the option again on each pass, whether the panels are shown or
        // hidden. It is set before the layout and list refresh below, so that the repaint uses the
        // new value.
        session->m_nHighlightOff = tdxOptions::Get()->m_bDisableCharacterHighlighting ? 1 : 0;
        SizeNudge(page, 1);
        if (CTextModes* view = page->GetMainView()) {
            view->RefreshLayout(0, 0, 1);
            view->RefreshListPanes(false);
        }
    }
}

void TandemixXFrame::OnWordWrap(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return;
    tdSessionDetails* session = page->GetSessionRecord();
    CTextModes* view = page->GetMainView();
    if (session && view && AsTextPage(page)) {
        const int mode = page->GetCompareMode();
        // Any nonzero value turns into 0 and 0 turns into 1. The new value has to be in the
        // session before the layout is refreshed.
        session->m_nWordWrap = !session->m_nWordWrap;
        const bool wrap = session->m_nWordWrap != 0;
        if (wrap && !page->IsBusy()) {
            // The page's other entries stay closed while the rows are laid out again.
            page->SetPanesCursor(mode, wxCursor(wxCURSOR_WAIT));
            page->m_nBusy.store(1, std::memory_order_release);
            view->RefreshLayout(0, 1, 1);
            page->SetPanesCursor(mode, wxCursor(wxCURSOR_ARROW));
            // The flag is cleared last, after the layout is finished. Release order means that a
            // thread which reads the 0 with acquire order also sees the rows written before it.
            page->m_nBusy.store(0, std::memory_order_release);
        }
        view->SyncScroll(0);
        // Mode 4 has three panes and so three bars. The bars are hidden while lines wrap and
        // return when wrapping is switched off.
        const int bars = mode == 4 ? 3 : 2;
        for (int i = 0; i < bars; ++i)
            if (wxWindow* bar = static_cast<wxWindow*>(page->m_aPaneBar[i]))
                bar->Show(!wrap);
        // Mode 3 is built again in the direction its layout word names, with no pane maximised.
        if (mode == 3) {
            if (VerticalWord(3))
                page->BuildVerticalLayout(false, 1);
            else
                page->BuildHorizontalLayout(false, 1);
        }
        tdxOptions::Get()->m_bWrapLongLines = wrap;
    }
    event.Skip();
}

// Option and session word run opposite ways: option true goes with word 0, the list map, and
// option false with word 1, the scaled map. Starting from word 1, the command sets the option to
// true and the word to 0.
void TandemixXFrame::OnScaledScrollableMaps(wxCommandEvent&)
{
    tdMDIChildFrame* page = AsTextPage(GetActiveComparePage());
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    if (!session)
        return;
    tdxOptions& options = *tdxOptions::Get();
    if (session->m_nScaledMap == 1) {
        options.m_bScaledMapOrScrollableMap = true;
        session->m_nScaledMap = 0;
    } else if (session->m_nScaledMap == 0) {
        options.m_bScaledMapOrScrollableMap = false;
        session->m_nScaledMap = 1;
    }
    if (CTextModes* view = page->GetMainView()) {
        // This call derives the session word from the option again, so the option must already
        // hold the new choice; otherwise the switch made above would be undone.
        ApplyOptionsToSession(page);
        view->RefreshLayout(0, 0, 1);
        SizeNudge(page, -1);
        page->Refresh();
    }
}

// Carries the map option into one page: the session word first, then which of the two map controls
// of each pair is visible. A window that is not a compare page, or lacks a session or view, is
// left alone.
void TandemixXFrame::ApplyOptionsToSession(wxWindow* pPage)
{
    auto* page = dynamic_cast<tdMDIChildFrame*>(pPage);
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!session || !view)
        return;
    session->m_nScaledMap = tdxOptions::Get()->m_bScaledMapOrScrollableMap ? 0 : 1;
    // A pair counts as shown when both of its controls exist and either one is visible, whichever
    // kind of map that is.
    auto pairShown = [view](int pair) {
        wxWindow* list = view->m_pMapList[pair];
        wxWindow* scaled = static_cast<wxWindow*>(view->m_pScaledMap[pair]);
        return list && scaled && (list->IsShown() || scaled->IsShown());
    };
    // If the maps are hidden altogether they must stay so; going on would make one of them appear.
    // The session word has already been updated, so the choice is kept.
    if (!pairShown(0) && !pairShown(1))
        return;
    const bool scaled = session->m_nScaledMap == 1;
    // Three files in mode 4 make two neighbouring pairs, each with its own map; the other modes
    // have one.
    const int pairs = page->GetCompareMode() == 4 ? 2 : 1;
    for (int pair = 0; pair < pairs; ++pair) {
        wxWindow* list = view->m_pMapList[pair];
        wxWindow* map = static_cast<wxWindow*>(view->m_pScaledMap[pair]);
        if (!list || !map)
            continue;
        list->Show(!scaled);
        map->Show(scaled);
        if (scaled) {
            // Refresh only marks the map as dirty; Update paints it now instead of at the next
            // idle moment.
            map->Refresh();
            map->Update();
        }
    }
    if (!scaled)
        if (tdxTextCompareFrm* panel = page->GetMapPanel(1)) {
            panel->UpdateMapView1Font();
            if (pairs == 2)
                panel->UpdateMapView2Font();
        }
    if (tdxTextCompareFrm* panel = page->GetMapPanel(1))
        panel->Layout();
    view->RefreshListPanes(!scaled);
    view->RefreshDiffMap(scaled);
}

void TandemixXFrame::OnFolderCompareTool(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page || !page->GetSessionRecord())
        return;
    ToggleFolderCompareTools(event.GetId());
    event.Skip();
}

void TandemixXFrame::OnMaximizePane(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return;
    const int mode = page->GetCompareMode();
    // The subtraction relies on the maximise ids being consecutive. The second pane's id gives
    // pane 2, whose flag is element 1 of the array below.
    const int pane = event.GetId() - ID_WINDOW_MAXIMIZE_FIRST_PANE + 1;
    if (pane == 3 && mode != 4)
        return;
    bool vertical;
    if (tdxapp::IsTextMode(mode))
        vertical = VerticalWord(3) || VerticalWord(4);
    else if (tdxapp::IsBinaryMode(mode))
        vertical = VerticalWord(5) != 0;
    else
        return;
    // A reference, so the flip lands in the page itself and choosing the same pane again restores
    // the normal layout.
    int32_t& maximised = page->m_aPaneMaximised[pane - 1];
    maximised = !maximised;
    if (vertical)
        page->BuildVerticalLayout(maximised != 0, pane);
    else
        page->BuildHorizontalLayout(maximised != 0, pane);
}

void TandemixXFrame::OnShowWorkspaceManager(wxCommandEvent&)
{
    if (!m_pAuiManager)
        return;
    // The pane is found by the translated text, so it must have been added under that same
    // translated name. An unknown name yields a pane that fails IsOk, not an exception.
    wxAuiPaneInfo& pane = m_pAuiManager->GetPane(_("Workspace Manager"));
    if (!pane.IsOk() || !pane.window)
        return;
    // The current size is recorded before the toggle, so that the pane comes back as large as it
    // was when hidden. Show only changes the pane's state; the manager's Update applies it to the
    // window.
    pane.BestSize(pane.window->GetSize());
    pane.Show(!pane.IsShown());
    m_pAuiManager->Update();
}

void TandemixXFrame::OnUserForums(wxCommandEvent&)
{
    wxLaunchDefaultBrowser(tdxabout::kForumPage, 0);
}

void TandemixXFrame::OpenProductsPage()
{
    wxLaunchDefaultBrowser(tdxabout::kProductsPage, 0);
}

// Passes the option on only when it differs from what the application already holds, so calling
// this repeatedly does no extra work.
void TandemixXFrame::ApplyMergeButtonsOption()
{
    auto* app = tdxGetTandemixApp();
    const int option = tdxOptions::Get()->m_bMergeButtonsOnSplitter ? 1 : 0;
    if (app && app->GetMergeButtons() != option)
        app->SetMergeButtons(option);
}

// True when the keyboard focus is in the path box of either of the first two pane headers on a
// text page.
bool TandemixXFrame::IsAddressBoxFocused()
{
    tdMDIChildFrame* page = AsTextPage(GetActiveComparePage());
    CTextModes* view = page && page->GetSessionRecord() ? page->GetMainView() : nullptr;
    if (!view)
        return false;
    wxWindow* focus = wxWindow::FindFocus();
    for (int pane = 1; pane <= 2; ++pane) {
        tdxTextCompareFrm* header = page->GetPaneHeader(pane);
        // The box is a compound control whose inner edit field can hold the focus, so the focused
        // window's parent is compared as well.
        if (focus && header && header->GetPathBox() &&
            (focus == header->GetPathBox() || focus->GetParent() == header->GetPathBox()))
            return true;
    }
    return false;
}

void TandemixXFrame::OnPreferences(wxCommandEvent&)
{
    OpenPreferences();
}

void TandemixXFrame::OpenPreferences()
{
    // Whether the command is enabled is the enabling rules'; asked for, the dialog opens.
    tdxShowPreferences(this, GetActiveComparePage());
}

void TandemixXFrame::OnColors(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return;
    tdxShowTextColors(this, page);
    Refresh();
    event.Skip();
}

void TandemixXFrame::OnThreeWayLayout(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page || page->GetCompareMode() != 4)
        return;
    // One maximised pane is enough to count. With a pane maximised and words 1 and 1, the vertical
    // command changes nothing; with words 1 and 0 it builds the vertical layout and drops the
    // maximising.
    const bool maximised = std::any_of(std::begin(page->m_aPaneMaximised), std::end(page->m_aPaneMaximised),
                                       [](int32_t word) { return word != 0; });
    const bool vertical = VerticalWord(3) != 0;
    const bool vertical3 = VerticalWord(4) != 0;
    // A maximised pane keeps a layout that both words already name.
    if (event.GetId() == ID_WINDOW_3_WAY_VERTICAL_LAYOUT) {
        if (!(maximised && vertical && vertical3))
            page->BuildVerticalLayout(false, 1);
    } else if (!(maximised && !vertical && !vertical3)) {
        page->BuildHorizontalLayout(false, 1);
    }
}

void TandemixXFrame::OnClearPanePaths(wxCommandEvent& event)
{
    if (GetPageCount() == 0)
        return;
    // Only the stored paths; the path boxes keep what they show.
    if (tdMDIChildFrame* page = GetActiveComparePage())
        for (int pane = 1; pane <= 2; ++pane)
            if (tdxTextCompareFrm* header = page->GetPaneHeader(pane))
                header->SetCurrentPath(wxString());
    event.Skip();
}

// ---- Queries offered beside the commands ------------------------------------------------------

bool TandemixXFrame::IsThreeWaySession()
{
    tdMDIChildFrame* page = GetActiveComparePage();
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    if (!session)
        return false;
    // A record that has not counted its panes yet has those of its mode.
    const int panes = session->m_nPaneCount ? session->m_nPaneCount : (page->GetCompareMode() == 4 ? 3 : 2);
    // A nonzero count is taken as it stands. With a count of 0, mode 4 gives 3 and so true, and
    // any other mode gives 2 and so false.
    return panes != 2;
}

// These getters read the shared options on each call, so a changed preference is visible to the
// next caller without any notification.
wxString TandemixXFrame::GetIgnoreFoldersFileTypes() const { return tdxOptions::Get()->m_strIgnoreFoldersFileTypes; }
bool TandemixXFrame::GetTextModeInResult() const { return tdxOptions::Get()->m_bTextModeInResult; }
bool TandemixXFrame::GetDisplayRootDirectories() const { return tdxOptions::Get()->m_bDisplayRootDirectories; }
bool TandemixXFrame::GetShowFileAndFolderIcons() const { return tdxOptions::Get()->m_bShowFileAndFolderIcons; }
bool TandemixXFrame::GetResetColumnWidth() const { return tdxOptions::Get()->m_bResetColumnWidth; }
void TandemixXFrame::SetResetColumnWidth(bool bReset) { tdxOptions::Get()->m_bResetColumnWidth = bReset; }
bool TandemixXFrame::GetEnableStripes() const { return tdxOptions::Get()->m_bEnableStripesInComparison; }
wxString TandemixXFrame::GetFolderCustomColors() const { return tdxOptions::Get()->m_strFolderCustomColors; }
wxString TandemixXFrame::GetDateAndTimeFormat() const { return tdxOptions::Get()->m_strDateAndTimeFormat; }
wxString TandemixXFrame::GetBinaryCustomColors() const { return tdxOptions::Get()->m_strBinaryCustomColors; }
wxString TandemixXFrame::GetTextCustomColors() const { return tdxOptions::Get()->m_strTextCustomColors; }
bool TandemixXFrame::GetShowLineNumbers() const { return tdxOptions::Get()->m_bShowLineNumbers; }

// Form 1 adds the platform and build kind after the version number; any other form gives the
// library name and version alone.
wxString TandemixXFrame::BuildInfoText(int nForm)
{
    wxString text = wxS("wxWidgets ") + wxString(wxVERSION_NUM_DOT_STRING);
    if (nForm == 1)
        text += wxS("-Linux-Unicode build");
    return text;
}

size_t TandemixXFrame::IntToWideBuffer(int nValue, wchar_t* pBuffer, size_t nCapacity)
{
    // The buffer's size is the caller's word, not a guess from the text's length.
    if (!pBuffer || nCapacity == 0)
        return 0;
    const wxString text = wxString::Format(wxS("%i"), nValue);
    // One place is kept for the terminator. 12345 with a capacity of 4 copies "123" and returns 3;
    // a capacity of 1 gives an empty text and returns 0. A result of capacity - 1 may therefore
    // mean the number was cut.
    const size_t n = std::min(text.length(), nCapacity - 1);
    std::wmemcpy(pBuffer, text.wc_str(), n);
    pBuffer[n] = L'\0';
    return n;
}

// Only ever disables. With a session present the event is left untouched, so another rule's
// decision about the command still stands.
void TandemixXFrame::OnUpdateNeedsSession(wxUpdateUIEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page || !page->GetSessionRecord())
        event.Enable(false);
}
