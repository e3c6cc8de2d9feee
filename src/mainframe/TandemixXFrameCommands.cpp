// The main window's commands: the rows every menu, tool and key event walks through, the
// catch-all router, the session commands and the update handler.
#include "mainframe/TandemixXFrame.h"

#include "mainframe/TandemixXApp.h"
#include "app/tdxAppState.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdSessionDetails.h"
#include "options/tdxOptions.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxListBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/bmpbuttn.h>
#include <wx/html/helpctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <vector>

namespace {

constexpr int kGoButton = 10004;
constexpr int kStatusBarId = 20010;

tdMDIChildFrame* TextPage(tdMDIChildFrame* page)
{
    return page && (page->GetCompareMode() == 3 || page->GetCompareMode() == 4) ? page : nullptr;
}

bool BoxHasText(tdMDIChildFrame* page, int pane)
{
    tdxTextCompareFrm* header = page->GetPaneHeader(pane);
    return header && header->GetPathBox() && !header->GetPathBox()->GetValue().empty();
}

} // namespace

// ---- Routing -------------------------------------------------------------------------------

void TandemixXFrame::OnCommandEvent(wxCommandEvent& event)
{
    using Handler = void (TandemixXFrame::*)(wxCommandEvent&);
    struct stRow {
        int m_nFirst;
        int m_nLast;
        Handler m_pHandler;
    };
    // In table order; a handler that passes the event on lets the next matching row try,
    // and every event ends in the router. Ids not listed reach the router directly.
    static const stRow kRows[] = {
        {30001, 30001, &TandemixXFrame::OnOpenFirst},
        {30002, 30002, &TandemixXFrame::OnOpenSecond},
        {30005, 30005, &TandemixXFrame::OnCloseAllFiles},
        {30009, 30009, &TandemixXFrame::OnPreviewCommand},
        {30010, 30010, &TandemixXFrame::OnPrintSetup},
        {30011, 30011, &TandemixXFrame::OnPrintCommand},
        {30012, 30013, &TandemixXFrame::OnPreviewCommand},
        {30300, 30300, &TandemixXFrame::OnPreviewCommand},
        {30014, 30015, &TandemixXFrame::OnPrintCommand},
        {30301, 30301, &TandemixXFrame::OnPrintCommand},
        {30016, 30016, &TandemixXFrame::OnExit},
        {5002, 5002, &TandemixXFrame::OnExit},
        {30017, 30017, &TandemixXFrame::OnNextDifference},
        {30018, 30018, &TandemixXFrame::OnPreviousDifference},
        {30019, 30020, &TandemixXFrame::OnPassOn},
        {30022, 30022, &TandemixXFrame::OnGoToLine},
        {30023, 30024, &TandemixXFrame::OnPassOn},
        {30026, 30026, &TandemixXFrame::OnPassOn},
        {30032, 30034, &TandemixXFrame::OnViewFilter},
        {30036, 30036, &TandemixXFrame::OnShowOutputWindow},
        {30038, 30038, &TandemixXFrame::OnShowLineNumbers},
        {30045, 30045, &TandemixXFrame::OnRefresh},
        {30046, 30046, &TandemixXFrame::OnGo},
        {30068, 30068, &TandemixXFrame::OnCloseActiveSession},
        {30069, 30070, &TandemixXFrame::OnCloseAllSessions},
        {30075, 30076, &TandemixXFrame::OnModeCommand},
        {30091, 30091, &TandemixXFrame::OnPassOn},
        {30095, 30098, &TandemixXFrame::OnIgnoreOption},
        {30124, 30125, &TandemixXFrame::OnPassOn},
        {30127, 30127, &TandemixXFrame::OnPassOn},
        {30135, 30136, &TandemixXFrame::OnLayoutCommand},
        {30142, 30142, &TandemixXFrame::OnNextSessionTab},
        {30143, 30143, &TandemixXFrame::OnPreviousSessionTab},
        {30145, 30147, &TandemixXFrame::OnFlagCommand},
        {30151, 30151, &TandemixXFrame::OnHelpIndex},
        {5014, 5014, &TandemixXFrame::OnAbout},
        {30225, 30225, &TandemixXFrame::OnFlagCommand},
        {30231, 30231, &TandemixXFrame::OnStopCompare},
        {34103, 34103, &TandemixXFrame::OnResetColumnWidth},
        {30237, 30237, &TandemixXFrame::OnCloseActiveFile},
        {30238, 30238, &TandemixXFrame::OnEditInEditor},
        {30239, 30240, &TandemixXFrame::OnFlagCommand},
        {5022, 5022, &TandemixXFrame::OnPreferences},
        {30008, 30008, &TandemixXFrame::OnSaveResult},
        {30035, 30035, &TandemixXFrame::OnCenterOnDifference},
        {30037, 30037, &TandemixXFrame::OnShowWorkspaceManager},
        {30039, 30039, &TandemixXFrame::OnShowActiveLineWindow},
        {30041, 30041, &TandemixXFrame::OnShowPreviewFiles},
        {30042, 30042, &TandemixXFrame::OnWordWrap},
        {30044, 30044, &TandemixXFrame::OnSynchronize},
        {30090, 30090, &TandemixXFrame::OnColors},
        {30111, 30114, &TandemixXFrame::OnMergeCommand},
        {30242, 30249, &TandemixXFrame::OnMergeCommand},
        {30137, 30138, &TandemixXFrame::OnThreeWayLayout},
        {30152, 30152, &TandemixXFrame::OnUserForums},
        {30227, 30227, &TandemixXFrame::OnScaledScrollableMaps},
        {30228, 30229, &TandemixXFrame::OnFolderCompareTool},
        {30235, 30235, &TandemixXFrame::OnFolderCompareTool},
        {30232, 30234, &TandemixXFrame::OnMaximizePane},
    };
    const int id = event.GetId();
    for (const stRow& row : kRows) {
        if (id < row.m_nFirst || id > row.m_nLast)
            continue;
        event.Skip(false);
        (this->*row.m_pHandler)(event);
        if (!event.GetSkipped())
            return;
    }
    event.Skip(false);
    OnMenuCommand(event);
}

void TandemixXFrame::OnMenuCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if ((id >= 35100 && id <= 35107) || (id >= 30760 && id <= 30805)) {
        if (m_pToolbars)
            m_pToolbars->HandleMenuCommand(event);
    } else if (id >= 1000 && id <= 1004) {
        OnOutputMenuCommand(event);
    } else if (id == 2) {
        CloseComparePage(GetActiveComparePage());
    } else if (id == 3 || id == 4) {
        // As Close Active Session does, never a bare Destroy under a running worker.
        ClosePages(id == 4);
    }
    event.Skip(false);
}

void TandemixXFrame::ClosePages(bool bExceptActive)
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    if (!notebook)
        return;
    tdMDIChildFrame* active = GetActiveComparePage();
    for (size_t i = notebook->GetPageCount(); i-- > 0;) {
        auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i));
        if (page && !(bExceptActive && page == active))
            CloseComparePage(page);
    }
}

// ---- Session commands ------------------------------------------------------------------------

void TandemixXFrame::OnOpenFirst(wxCommandEvent&)
{
    if (tdMDIChildFrame* page = TextPage(GetActiveComparePage()); page && page->GetPaneHeader(1))
        page->GetPaneHeader(1)->OpenTypedPath();
}

void TandemixXFrame::OnOpenSecond(wxCommandEvent&)
{
    if (tdMDIChildFrame* page = TextPage(GetActiveComparePage()); page && page->GetPaneHeader(2))
        page->GetPaneHeader(2)->OpenTypedPath();
}

void TandemixXFrame::OnCloseAllFiles(wxCommandEvent&)
{
    tdMDIChildFrame* page = TextPage(GetActiveComparePage());
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!session || !view)
        return;
    const int files = page->GetCompareMode() == 4 ? 3 : 2;
    for (int file = 1; file <= files; ++file)
        if (!page->GetSessionPath(file).empty())
            view->CloseFile(file, {});
    for (int pane = 1; pane <= files; ++pane)
        if (tdxTextCompareFrm* header = page->GetPaneHeader(pane))
            header->ClearPath();
    page->SendSizeEvent();
    page->GetTitleText();
}

void TandemixXFrame::OnGoToLine(wxCommandEvent&)
{
    wxTextEntryDialog dialog(this, wxS("Line / Column :"), wxS("Go to"), wxString(), wxOK | wxCANCEL);
    if (dialog.ShowModal() != wxID_OK)
        return;
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return;
    wxString text = dialog.GetValue();
    if (!page->GoToLineText(text))
        ShowMessage(_("You have entered wrong value"), _("Tandemix Mevo"), wxOK | wxCENTRE);
}

void TandemixXFrame::OnViewFilter(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!view || !page->GetSessionRecord())
        return;
    const int item = event.GetId() - 30032 + 1;
    CheckViewItem(item);
    if (!TextPage(page))
        return;
    switch (item) {
    case 1:
        view->ShowAllLines();
        break;
    case 2:
        view->ShowDifferencesOnly();
        view->RefreshAll();
        break;
    default:
        view->ShowMatchingOnly();
        view->RefreshAll();
        break;
    }
}

void TandemixXFrame::OnShowLineNumbers(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page) {
        event.Skip();
        return;
    }
    tdSessionDetails* session = page->GetSessionRecord();
    CTextModes* view = page->GetMainView();
    if (!session || !view)
        return;
    if (TextPage(page)) {
        session->m_nShowLineNumbers = !session->m_nShowLineNumbers;
        tdxOptions::Get()->m_bShowLineNumbers = session->m_nShowLineNumbers != 0;
        view->LayoutColumns();
        page->Refresh();
    }
    event.Skip();
}

void TandemixXFrame::OnRefresh(wxCommandEvent&)
{
    tdMDIChildFrame* page = TextPage(GetActiveComparePage());
    if (!page || (page->GetGoButton() && page->GetGoButton()->IsEnabled()))
        return;
    const bool any = !page->GetTextPath1().empty() || !page->GetTextPath2().empty() ||
                     (page->GetCompareMode() == 4 && !page->GetTextPath3().empty());
    // Reloads and compares the files again.
    if (any)
        page->RefreshAllPanes();
}

void TandemixXFrame::OnGo(wxCommandEvent&)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page || page->GetCompareMode() != 3)
        return;
    wxCommandEvent go(wxEVT_BUTTON, kGoButton);
    page->GetEventHandler()->ProcessEvent(go);
}

void TandemixXFrame::OnCloseAllSessions(wxCommandEvent& event)
{
    const bool exceptThis = event.GetId() == 30070;
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    if (!notebook)
        return;
    tdMDIChildFrame* active = GetActiveComparePage();
    std::vector<tdMDIChildFrame*> pages;
    for (size_t i = notebook->GetPageCount(); i-- > 0;)
        if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i)); page && !(exceptThis && page == active))
            pages.push_back(page);
    // The first page that is busy or cannot unload stops the walk; the others stay open.
    for (tdMDIChildFrame* page : pages)
        if (!CloseComparePage(page))
            return;
    if (!exceptThis && m_pOutputList)
        m_pOutputList->Clear();
    event.Skip();
}

void TandemixXFrame::CheckModeItem(int nMode)
{
    static constexpr int kModeItems[6] = {30079, 30080, 30075, 30076, 30077, 30078};
    if (nMode < 1 || nMode > 6 || !m_pMenuBar)
        return;
    for (int i = 0; i < 6; ++i)
        if (wxMenuItem* item = m_pMenuBar->FindItem(kModeItems[i]); item && item->IsCheckable())
            item->Check(i == nMode - 1);
}

void TandemixXFrame::CheckViewItem(int nItem)
{
    if (nItem < 1 || nItem > 3 || !m_pMenuBar)
        return;
    for (int i = 0; i < 3; ++i)
        if (wxMenuItem* item = m_pMenuBar->FindItem(30032 + i); item && item->IsCheckable())
            item->Check(i == nItem - 1);
}

void TandemixXFrame::OnModeCommand(wxCommandEvent& event)
{
    CheckModeItem(event.GetId() == 30075 ? 3 : 4);
}

void TandemixXFrame::OnIgnoreOption(wxCommandEvent& event)
{
    tdMDIChildFrame* page = TextPage(GetActiveComparePage());
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!session || !view)
        return;
    const uint32_t tick = event.GetInt() != 0 ? 1 : 0;
    stIgnoreOptions& ignore = session->m_ignore;
    uint32_t* const words[4] = {&ignore.m_nBlankLines, &ignore.m_nWhiteSpace, &ignore.m_nCase, &ignore.m_nLineEnds};
    *words[event.GetId() - 30095] = tick;
    // The compare runs again only when the user presses Go.
    if (view->IsReady(true)) {
        page->EnableGoButton(true);
        if (page->GetCompareMode() == 4)
            page->EnableGoButton2(true);
    }
}

void TandemixXFrame::OnNextSessionTab(wxCommandEvent&)
{
    if (GetClientWindow() && GetClientWindow()->GetPageCount() > 0)
        ActivateNext();
}

void TandemixXFrame::OnPreviousSessionTab(wxCommandEvent&)
{
    if (GetClientWindow() && GetClientWindow()->GetPageCount() > 0)
        ActivatePrevious();
}

void TandemixXFrame::OnFlagCommand(wxCommandEvent& event)
{
    const int tick = event.GetInt() != 0 ? 1 : 0;
    tdxAppState* state = tdxGetAppState();
    auto* app = dynamic_cast<TandemixXApp*>(state);
    switch (event.GetId()) {
    case 30145:
        if (state)
            state->SetSyncScroll(tick);
        break;
    case 30146:
        if (app)
            app->SetHorizontalSync(tick);
        break;
    case 30225:
        if (app)
            app->SetMergeButtons(tick);
        break;
    default:
        if (app)
            app->SetFlagWord(event.GetId(), tick);
        break;
    }
}

void TandemixXFrame::OnCloseActiveFile(wxCommandEvent&)
{
    tdMDIChildFrame* page = TextPage(GetActiveComparePage());
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!page)
        return;
    const int pane = view ? view->GetActivePane() : 0;
    if (pane >= 1 && pane <= 3)
        if (tdxTextCompareFrm* header = page->GetPaneHeader(pane))
            header->ClearPath();
    page->SendSizeEvent();
}

void TandemixXFrame::OnEditInEditor(wxCommandEvent&)
{
    tdMDIChildFrame* page = TextPage(GetActiveComparePage());
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    if (!session)
        return;
    // Each path one argument, no shell between.
    std::vector<wxString> args{wxS("qlx")};
    const int files = page->GetCompareMode() == 4 ? 3 : 2;
    for (int file = 1; file <= files; ++file)
        if (!page->GetSessionPath(file).empty())
            args.push_back(page->GetSessionPath(file));
    std::vector<const wchar_t*> argv;
    for (const wxString& arg : args)
        argv.push_back(arg.wc_str());
    argv.push_back(nullptr);
    wxLogNull quiet; // a missing editor leaves nothing to report
    wxExecute(argv.data(), wxEXEC_ASYNC);
}

void TandemixXFrame::OnHelpIndex(wxCommandEvent&)
{
    if (m_pHelpController)
        m_pHelpController->Display(wxS("UsingTandemix.html"));
}

void TandemixXFrame::OnAbout(wxCommandEvent&)
{
    ShowAbout(this);
}

// ---- Enabling ---------------------------------------------------------------------------------

stEnableSnapshot TandemixXFrame::TakeEnableSnapshot()
{
    stEnableSnapshot s;
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    s.m_nPageCount = notebook ? int(notebook->GetPageCount()) : 0;
    if (m_pAuiManager) {
        const wxAuiPaneInfo& output = m_pAuiManager->GetPane(_("Output Window"));
        s.m_bOutputHidden = output.IsOk() && !output.IsShown();
        const wxAuiPaneInfo& workspace = m_pAuiManager->GetPane(_("Workspace Manager"));
        s.m_bWorkspaceHidden = workspace.IsOk() && !workspace.IsShown();
    }
    if (tdxAppState* state = tdxGetAppState()) {
        s.m_bActiveLine = state->GetShowLineDetail() != 0;
        s.m_bSaveUnicode = state->GetSaveResultInUnicode() != 0;
        s.m_bVerticalSync = state->GetSyncScroll() != 0;
        s.m_bHorizontalSync = state->GetHorizontalSync() != 0;
    }
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return s;
    s.m_bPage = true;
    s.m_bClosing = page->IsClosing();
    s.m_bBusy = page->IsBusy();
    s.m_bResultsValid = page->m_nResultsValid.load(std::memory_order_acquire) != 0;
    s.m_bCompared = page->m_nResultPresent.load(std::memory_order_acquire) != 0;
    s.m_bNextDiff = page->m_nNextDiffAvail.load(std::memory_order_acquire) != 0;
    s.m_bPrevDiff = page->m_nPrevDiffAvail.load(std::memory_order_acquire) != 0;
    s.m_nViewFilter = page->m_nViewFilter;
    if (wxBitmapButton* go = page->GetGoButton()) {
        s.m_bHasGoButton = true;
        s.m_bGoEnabled = go->IsEnabled();
    }
    tdSessionDetails* session = page->GetSessionRecord();
    if (!session)
        return s;
    s.m_nMode = page->GetCompareMode();
    s.m_nSessionMode = session->GetCompareMode();
    if (tdxAppState* state = tdxGetAppState())
        s.m_bVerticalLayout = state->GetVerticalLayout(s.m_nMode == 4) != 0;
    for (int i = 0; i < 3; ++i) {
        s.m_aLoaded[i] = session->IsFilePresent(i + 1);
        s.m_aPathSet[i] = session->m_aPath[i][0] != 0;
        s.m_aBoxText[i] = BoxHasText(page, i + 1);
    }
    s.m_nPaneCount = session->m_nPaneCount ? session->m_nPaneCount : (s.m_nMode == 4 ? 3 : 2);
    s.m_aIgnore[0] = session->m_ignore.m_nBlankLines != 0;
    s.m_aIgnore[1] = session->m_ignore.m_nWhiteSpace != 0;
    s.m_aIgnore[2] = session->m_ignore.m_nCase != 0;
    s.m_aIgnore[3] = session->m_ignore.m_nLineEnds != 0;
    s.m_bShowLineNumbers = session->m_nShowLineNumbers != 0;
    s.m_bPairIncomplete = session->m_nPairIncomplete != 0;
    if (CTextModes* view = page->GetMainView()) {
        s.m_bHasView = true;
        s.m_bPair12Ready = view->IsPair12Ready();
    }
    return s;
}

void TandemixXFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    const stEnableAnswer answer = DecideEnabling(id, TakeEnableSnapshot());
    if (answer.m_bSetEnable)
        event.Enable(answer.m_bEnable);
    if (answer.m_bSetCheck)
        event.Check(answer.m_bCheck);
    if (answer.m_bRefreshStatus && id == kStatusBarId)
        UpdateStatusBar();
    if (!answer.m_bPassOn)
        return;
    if (id >= 30760 && id <= 30805)
        OnUpdateToolbarItem(event);
    else if (id == 35107)
        OnUpdateShowAllToolbars(event);
    else
        event.Skip();
}

void TandemixXFrame::OnUpdateToolbarItem(wxUpdateUIEvent& event)
{
    if (m_pToolbars)
        event.Check(m_pToolbars->IsToolbarShown(event.GetId()));
}
