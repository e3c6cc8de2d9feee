#include "document/tdMDIChildFrame.h"
#include "document/tdxPageThreads.h"

#include "app/tdxAppState.h"
#include "app/tdxMainWindowLink.h"
#include "app/tdxPathUtils.h"
#include "app/tdxUiHooks.h"
#include "document/CTextModes.h"
#include "document/tdxPageModals.h"
#include "document/tdxColumnHeader.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxPaneColours.h"
#include "panes/tdxTextCompareFrm.h"
#include "engine/bytes/tdxCompareThread.h"
#include "options/tdxOptions.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CRelPane.h"
#include "panes/CScaleDiffMap.h"
#include "panes/TDScrollBar.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/tokenzr.h>

wxDEFINE_EVENT(tdEVT_CLOSE_FILES, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_COMPARE_ADDRESS_BAR, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_REPORT_SUMMARY, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_CHILD_IDLE, wxCommandEvent);

namespace {

// Serialises the two summary handlers of all pages.
wxMutex& SummaryMutex()
{
    static wxMutex mutex;
    return mutex;
}

// Menu texts of the pane encoding codes 0..7.
const wchar_t* const kEncodingItems[8] = {L"Ansi", L"Unicode", L"UTF-8", L"Mac", L"Unicode Mac", L"UTF-8 Mac",
                                          L"OEM", L"EBCDIC"};

constexpr int kStatusWidths[5] = {-3, 150, 110, -2, 120};
constexpr int kStatusStyles[5] = {-1, 0, 0, 0, 0};

} // namespace

void tdMDIChildFrame::CreateFrame(wxAuiMDIParentFrame* parent, const wxString& title)
{
    // Made here rather than by the base's constructor, so that the realize step of a page
    // added to a shown window is already this class's own.
    Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame");
}

tdMDIChildFrame::tdMDIChildFrame(wxAuiMDIParentFrame* parent, wxWindowID /*id*/, const wxString& title, int mode)
    : tdxPageCore(mode)
{
    CreateFrame(parent, title);
    SetPageTitle(title);
    ResetState();
    LoadSessionOptions(*tdxOptions::Get());
    BindAndLayOut();
}

namespace {

// The fields of a session text: its id, then (after one skipped) the compare mode.
wxString SessionTextField(const wxString& text, int index)
{
    wxStringTokenizer fields(text, ";");
    wxString field;
    for (int i = 0; i <= index && fields.HasMoreTokens(); ++i)
        field = fields.GetNextToken();
    return field;
}

} // namespace

tdMDIChildFrame::tdMDIChildFrame(wxAuiMDIParentFrame* parent, wxWindowID /*id*/, const wxString& title,
                                 const wxString& sessionText)
    : tdxPageCore(wxAtoi(SessionTextField(sessionText, 2)))
{
    CreateFrame(parent, title);
    SetPageTitle(title);
    SetRestoredSessionText(sessionText);
    SetSessionId(SessionTextField(sessionText, 0));
    ResetState();
    LoadSessionOptions(*tdxOptions::Get());
    if (tdSessionDetails* session = GetSessionRecord())
        session->LoadSessionText(sessionText, -1);
    BindAndLayOut();
}

tdMDIChildFrame::tdMDIChildFrame(wxAuiMDIParentFrame* parent, wxWindowID /*id*/, const wxString& title, int mode,
                                 const wxString& path1, const wxString& path2, const wxString& path3)
    : tdxPageCore(mode)
{
    CreateFrame(parent, title);
    SetStartPath(1, path1);
    SetStartPath(2, path2);
    SetStartPath(3, path3);
    ResetState();
    LoadSessionOptions(*tdxOptions::Get());
    BindAndLayOut();
}

void tdMDIChildFrame::BindAndLayOut()
{
    for (TDScrollBar*& bar : m_aPaneBar)
        bar = new TDScrollBar;

    tdxpanes::PaintOwnBackground(this);
    Bind(wxEVT_CLOSE_WINDOW, &tdMDIChildFrame::OnClose, this);
    Bind(wxEVT_BUTTON, &tdMDIChildFrame::OnGoButton, this, ID_GO_BUTTON);
    // A column's "Open from FTP" tool (the column passes it on).
    Bind(wxEVT_BUTTON, &tdMDIChildFrame::OnOpenFromServer, this, ID_FTP_TOOL);
    Bind(wxEVT_MENU, &tdMDIChildFrame::OnOpenFromServer, this, ID_FTP_TOOL);
    Bind(wxEVT_BUTTON, &tdMDIChildFrame::Consume, this, ID_GO_BUTTON2);
    Bind(wxEVT_COMBOBOX, &tdMDIChildFrame::Consume, this, ID_FILE_OPEN_FIRST);
    Bind(wxEVT_BUTTON, &tdMDIChildFrame::Consume, this, ID_FILE_OPEN_SECOND);
    Bind(wxEVT_BUTTON, &tdMDIChildFrame::Consume, this, ID_FILE_CLOSE_ALL_FILES);
    Bind(wxEVT_BUTTON, &tdMDIChildFrame::Consume, this, ID_FILE_FAVORITES);
    Bind(tdEVT_COMPARE_FINISHED, &tdMDIChildFrame::OnCompareFinished, this);
    Bind(tdEVT_CLOSE_FILES, &tdMDIChildFrame::OnCloseFilesEvent, this);
    Bind(tdEVT_COMPARE_ADDRESS_BAR, &tdMDIChildFrame::OnCompareAddressBarEvent, this);
    Bind(tdEVT_REPORT_SUMMARY, &tdMDIChildFrame::OnReportSummaryEvent, this);
    Bind(tdEVT_CHILD_IDLE, &tdMDIChildFrame::Consume, this);
    Bind(wxEVT_MENU, &tdMDIChildFrame::OnEncodingMenu, this, ID_ENCODING_FIRST, ID_ENCODING_LAST);
    Bind(wxEVT_MENU, &tdMDIChildFrame::OnLockEncoding, this, ID_LOCK_ENCODING);
    Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [](wxSplitterEvent& event) { event.Skip(); }, ID_SASH1);
    Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [](wxSplitterEvent& event) { event.Skip(); }, ID_SASH2);

    InitLayout();
}

tdMDIChildFrame::~tdMDIChildFrame()
{
    DeleteViews();
    // Bar 3 is never created, so no window owns it.
    delete m_aPaneBar[2];
    m_aPaneBar[2] = nullptr;
}

void tdMDIChildFrame::SetTitle(const wxString& title)
{
    wxAuiMDIChildFrame::SetTitle(title);
    SetPageTitle(title);
}

void tdMDIChildFrame::DeleteViews()
{
    // A running compare reads the panes' controller: it ends first.
    if (IsJobRunning()) {
        RequestStop();
        WaitForJobEnd();
    }
    if (CTextModes* view = GetMainView()) {
        for (auto& pane : view->m_pFilePane)
            pane = nullptr;
        for (auto& pane : view->m_pLineDetail)
            pane = nullptr;
        for (auto& pane : view->m_pMapList)
            pane = nullptr;
        for (auto& map : view->m_pScaledMap)
            map = nullptr;
        for (int pane = 1; pane <= 3; ++pane)
            view->SetPaneHeader(pane, nullptr);
    }
    // The bars live in the panes but belong to the page: they move to the page before
    // their panes go, so they are hidden and kept, never deleted twice.
    for (int i : {0, 1, 3}) {
        TDScrollBar* bar = m_aPaneBar[i];
        if (bar && bar->IsCreated()) {
            bar->Hide();
            if (bar->GetParent() != this)
                bar->Reparent(this);
        }
    }
    auto drop = [](auto*& window) {
        delete window;
        window = nullptr;
    };
    drop(m_pGoButton);
    drop(m_pGoButton2);
    drop(m_pDetail[1]);
    drop(m_pDetail[0]);
    drop(m_pMap[0]);
    drop(m_pMap[2]);
    drop(m_pMap[1]);
    drop(m_pMap[3]);
    for (tdxTextCompareFrm*& header : m_pHeader)
        drop(header);
    for (auto& adapter : m_aHeaderAdapter)
        adapter.reset();
    for (auto& panel : m_aFilePanel)
        panel = nullptr;
    if (CTextModes* view = GetMainView(); view && view->m_pRelPane) {
        // The controller's strip is a child of the page: it goes with the controller.
        delete view->m_pRelPane;
        view->m_pRelPane = nullptr;
    }
    DeleteSession();
    m_pPaneBox = m_pStrip = nullptr;
}

void tdMDIChildFrame::OnClose(wxCloseEvent& /*event*/)
{
    if (!GetSessionRecord())
        return;
    if (tdxAppState* state = tdxGetAppState())
        state->GetHistories().SaveHistory(*tdxOptions::Get());
    // Closing mid-compare stops the job; the close completes when its finished notice
    // arrives, so the GUI thread stays free meanwhile.
    if (IsJobRunning()) {
        m_bCloseWhenJobEnds = true;
        SetClosing(true);
        RequestStop();
        return;
    }
    if (!UnloadTextFiles())
        return;
    SetClosing(true);
    tdxMainWindowLink* link = tdxGetMainWindowLink();
    if (link && link->GetPageCount() == 1)
        link->ClearOutputWindow();
    DeleteViews();
    Destroy();
}

bool tdMDIChildFrame::BothBoxesHoldAPath() const
{
    return !GetTextPath(1).empty() && !GetTextPath(2).empty();
}

void tdMDIChildFrame::EnableGoButton(bool enable)
{
    // A compare that runs takes what the boxes name: Go is lit again only by a later edit.
    if (GetSessionRecord() && m_pGoButton)
        m_pGoButton->Enable(enable && BothBoxesHoldAPath() && !IsBusy());
}

void tdMDIChildFrame::EnableGoButton2(bool enable)
{
    if (m_pGoButton2)
        m_pGoButton2->Enable(enable);
}

void tdMDIChildFrame::SetPanesCursor(int mode, const wxCursor& cursor)
{
    if (!GetSessionRecord() || mode != 3)
        return;
    if (CTextModes* view = GetMainView()) {
        for (CListCtrlText3Ex* pane : {view->m_pFilePane[0], view->m_pFilePane[1]})
            if (pane)
                pane->SetCursor(cursor);
        if (view->m_pRelPane)
            view->m_pRelPane->SetCursor(cursor);
    }
    if (m_pGoButton)
        m_pGoButton->SetCursor(cursor);
}

int tdMDIChildFrame::GetTitleText()
{
    // A box that still shows a path it refused (and its pane does not hold) names the
    // pane's file, or nothing.
    tdSessionDetails* session = GetSessionRecord();
    wxString shown[2];
    for (int pane = 1; pane <= 2; ++pane) {
        const ItdxPaneHeader* header = m_aHeaderAdapter[pane - 1].get();
        if (!header)
            continue;
        const wxString held = session && session->IsFilePresent(pane) ? GetSessionPath(pane) : wxString();
        if (!header->IsRefused() || (!held.empty() && header->GetPath() == held))
            shown[pane - 1] = header->GetShownText();
        else
            shown[pane - 1] = held;
    }
    SetTitle(MakeTitle(tdxPageCore::GetCompareMode(), shown[0], shown[1]));
    return 0;
}

wxString tdMDIChildFrame::GetTextPath(int pane) const
{
    return pane >= 1 && pane <= 3 && m_aHeaderAdapter[pane - 1] ? m_aHeaderAdapter[pane - 1]->GetPath() : wxString();
}

wxString tdMDIChildFrame::GetStartupFolder() const
{
    const tdxAppState* state = tdxGetAppState();
    return state ? state->GetStartupFolder() : wxString();
}

double tdMDIChildFrame::GetAverageCharWidth()
{
    CTextModes* view = GetMainView();
    if (!IsTextMode() || !view)
        return 7.0;
    return view->AverageCharWidth();
}

void tdMDIChildFrame::OnAddressChanged()
{
    if (!GetSessionRecord())
        return;
    GetTitleText();
    EnableGoButton(true);
}

void tdMDIChildFrame::PostToGui(std::function<void()> work)
{
    CallAfter(std::move(work));
}

void tdMDIChildFrame::PostCompareFinished()
{
    wxQueueEvent(this, new wxThreadEvent(tdEVT_COMPARE_FINISHED, -1));
}

bool tdMDIChildFrame::ServeGuiOnce()
{
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
    return false;
}

void tdMDIChildFrame::SetJobCursor(bool wait)
{
    SetPanesCursor(tdxPageCore::GetCompareMode(), wait ? *wxHOURGLASS_CURSOR : *wxSTANDARD_CURSOR);
}

void tdMDIChildFrame::EnableGoButtonsAfterJob()
{
    EnableGoButton(true);
    EnableGoButton2(true);
}

void tdMDIChildFrame::EnableGoButtonsAfterStop()
{
    EnableGoButtonsAfterJob();
    DimGoUnlessABoxWaits();
}

void tdMDIChildFrame::EnableFileTools(bool enable)
{
    for (int pane = 1; pane <= 2; ++pane)
        if (m_aHeaderAdapter[pane - 1])
            m_aHeaderAdapter[pane - 1]->EnableToolbar(enable);
}

void tdMDIChildFrame::RepaintAsBusy()
{
    if (CTextModes* view = GetMainView(); view && IsTextMode()) {
        view->RefreshAllPanes();
        for (CListCtrlText3Ex* detail : view->m_pLineDetail)
            if (detail)
                detail->Refresh();
    }
}

void tdMDIChildFrame::RepaintAfterCompare()
{
    CTextModes* view = GetMainView();
    if (!view || !IsTextMode())
        return;
    const bool details = view->ShowActiveLineWindow();
    if (view->m_pFilePane[0])
        view->m_pFilePane[0]->Refresh();
    if (details && view->m_pLineDetail[1])
        view->m_pLineDetail[1]->Refresh();
    if (view->m_pFilePane[1])
        view->m_pFilePane[1]->Refresh();
    if (details && view->m_pLineDetail[0])
        view->m_pLineDetail[0]->Refresh();
    view->RefreshScrollAndPanes(0);
    if (view->IsResultShown(1) && view->m_pMapList[0])
        view->m_pMapList[0]->Refresh();
    if (view->m_pScaledMap[0])
        view->m_pScaledMap[0]->Refresh();
}

void tdMDIChildFrame::ShowJobMessage(const wxString& message, const wxString& caption)
{
    tdxPageModals().Message(this, message, caption, wxOK | wxCENTRE);
}

void tdMDIChildFrame::PostRefreshCommand()
{
    if (tdxMainWindowLink* link = tdxGetMainWindowLink())
        link->PostCommand(tdxMainWindowLink::kCommandRefresh);
}

void tdMDIChildFrame::OnCompareFinished(wxThreadEvent& /*event*/)
{
    OnCompareJobFinished();
    if (!GetSessionRecord())
        return;
    if (m_bCloseWhenJobEnds) {
        m_bCloseWhenJobEnds = false;
        Close();
        return;
    }
    // What was asked for during the job acts on the result it showed, after this handler
    // (the work may start a compare or show a dialog); a stopped or failed job showed none.
    if (std::vector<std::function<void()>> after = TakeWorkAfterJob(); !after.empty() && !EndedEarly())
        CallAfter([after = std::move(after)] {
            for (const std::function<void()>& work : after)
                work();
        });
    if (TakeCompareAgain())
        CallAfter([this] {
            if (CTextModes* view = GetMainView(); view && !IsBusy())
                view->StartCompare(false);
        });
    wxMutexLocker lock(SummaryMutex());
    if (!IsTextMode())
        return;
    // The layout may have changed while the panes were busy.
    Layout();
    SetPanesCursor(tdxPageCore::GetCompareMode(), *wxSTANDARD_CURSOR);
    MarkCompareEnded();
    // A compare started since (by work posted from the job's end) keeps them off.
    EnableFileTools(!IsBusy());
    CTextModes* view = GetMainView();
    // The tab names the files the compare took, a path that was refused before among them.
    GetTitleText();
    // The summary says what the panes show, also after a compare that ended early.
    AddSummaryToOutput();
    tdxMainWindowLink* link = tdxGetMainWindowLink();
    if (EndedEarly()) {
        // A box names its pane's file (which a path typed and taken by the compare may not
        // have put into its list); a box whose pane holds none stays as it is rather than
        // name a file the pane does not show.
        for (int pane = 1; pane <= 2; ++pane)
            if (view && GetSessionRecord()->IsFilePresent(pane) && !GetSessionPath(pane).empty() &&
                view->GetPanePathText(pane) != GetSessionPath(pane))
                view->SetPanePath(pane, GetSessionPath(pane));
        // Its counts and verdict are gone from the page: the bar shows that now.
        if (link)
            link->UpdateStatusBar();
        return;
    }
    const bool wrap = GetSessionRecord()->m_nWordWrap != 0;
    for (int i : {0, 1})
        if (m_aPaneBar[i] && m_aPaneBar[i]->IsCreated())
            m_aPaneBar[i]->Show(!wrap && view && view->IsFileLoaded(i + 1));
    if (view)
        for (CListCtrlText3Ex* pane : {view->m_pFilePane[0], view->m_pFilePane[1]})
            if (pane && RowsAllowed())
                pane->PlaceHScrollBar();
    if (link) {
        const int fields = link->GetStatusFieldCount();
        if (fields == 5) {
            link->SetStatusWidths(fields, kStatusWidths);
            link->SetStatusStyles(fields, kStatusStyles);
        }
        link->UpdateStatusBar();
    }
    if (view && view->IsReady(true) && tdxOptions::Get()->m_bMoveToFirstDifferenceAfterComparing)
        view->GoToFirstDifference();
}

void tdMDIChildFrame::OnReportSummaryEvent(wxCommandEvent& /*event*/)
{
    if (!GetSessionRecord())
        return;
    wxMutexLocker lock(SummaryMutex());
    AddSummaryToOutput();
}

void tdMDIChildFrame::OnEncodingButton(int pane, const wxPoint& screenPoint)
{
    CTextModes* view = GetMainView();
    tdSessionDetails* session = GetSessionRecord();
    if (!view || !session || pane < 1 || pane > 3)
        return;
    view->SetEncodingMenuPane(pane);
    PopupEncodingMenu(screenPoint, session->m_aEncodingLock[pane - 1], session->m_aPaneEncoding[pane - 1]);
}

void tdMDIChildFrame::PopupEncodingMenu(const wxPoint& screenPoint, int lockWord, int shownCode)
{
    if (!AreResultsValid())
        return;
    std::unique_ptr<wxMenu> menu = MakeEncodingMenu(lockWord, shownCode);
    if (screenPoint == wxDefaultPosition) {
        PopupMenu(menu.get()); // at the pointer
        return;
    }
    const wxPoint at = ScreenToClient(screenPoint);
    PopupMenu(menu.get(), at.x + 2, at.y + 5);
}

std::unique_ptr<wxMenu> tdMDIChildFrame::MakeEncodingMenu(int lockWord, int shownCode)
{
    // GTK's check items carry no icon: the encodings are ticked, not pictured.
    auto menu = std::make_unique<wxMenu>();
    for (int code = 0; code < 8; ++code)
        menu->AppendCheckItem(ID_ENCODING_FIRST + code, wxGetTranslation(kEncodingItems[code]))
            ->Check(code == shownCode);
    menu->AppendCheckItem(ID_LOCK_ENCODING, _("LOCK ENCODING"))->Check(lockWord >= 0);
    return menu;
}

void tdMDIChildFrame::OnEncodingMenu(wxCommandEvent& event)
{
    ChooseEncoding(event.GetId() - ID_ENCODING_FIRST);
}

void tdMDIChildFrame::OnLockEncoding(wxCommandEvent& /*event*/)
{
    ToggleEncodingLock();
}

void tdMDIChildFrame::StartTextCompare(uint32_t flags)
{
    if (CTextModes* view = GetMainView(); view && IsTextMode())
        view->StartCompare((flags & 1) != 0);
}

void tdMDIChildFrame::RefreshAllPanes()
{
    if (CTextModes* view = GetMainView(); view && IsTextMode())
        view->RefreshAll();
}

void tdMDIChildFrame::GoToNextDifference()
{
    StepToDifference(true);
}

void tdMDIChildFrame::GoToPreviousDifference()
{
    StepToDifference(false);
}

void tdMDIChildFrame::StepToDifference(bool next)
{
    const int mode = tdxPageCore::GetCompareMode();
    if (next && (mode == 5 || mode == 6)) {
        // The binary forms step by blocks from the top each time.
        if (!m_pBinaryNavigation)
            m_pBinaryNavigation = std::make_unique<CNavigation>(this);
        m_pBinaryNavigation->SetRestartFlag(0);
        m_pBinaryNavigation->SetCaretLine(-1);
        m_pBinaryNavigation->SetViewMode(1);
        m_pBinaryNavigation->GoToNextBlock();
        return;
    }
    CTextModes* view = GetMainView();
    if (!view || !IsTextMode() || !view->GetNavigation())
        return;
    CNavigation& nav = *view->GetNavigation();
    nav.SetPairResults(view->GetResult(1), view->GetResult(2));
    nav.SetFilePair(view->GetCurrentPair());
    nav.SetViewMode(view->GetActivePane());
    // A row the user clicked since the last step is where this step starts from; the
    // navigator clears the word once it reached a difference.
    nav.SetPaneWord(view->GetPairPositioned());
    if (next)
        nav.GoToNextDifference();
    else
        nav.GoToPreviousDifference();
    view->SetPairPositioned(nav.GetPaneWord());
    view->RefreshScrollAndPanes(0);
}

void tdMDIChildFrame::SetupTextView(bool force, const wxFont& font)
{
    CTextModes* view = GetMainView();
    if (!GetSessionRecord() || !view || !(IsTextMode() || force))
        return;
    for (CListCtrlText3Ex* pane : {view->m_pFilePane[0], view->m_pFilePane[1], view->m_pLineDetail[0],
                                   view->m_pLineDetail[1]}) {
        if (!pane)
            continue;
        pane->MeasureFont(font);
        pane->UpdateFontMetrics();
    }
    view->LayoutColumns();
    if (view->IsFileLoaded(1) || view->IsFileLoaded(2))
        view->RefreshAll();
}

void tdMDIChildFrame::InsertAddressPath(wxComboBox* box, int pane, const wxString& path)
{
    if (!box || path.empty())
        return;
    // A pane's own box: the controller's insertion (full path kept, page list too).
    CTextModes* view = GetMainView();
    if (view && (pane == 1 || pane == 2) && box == GetAddressBox(pane)) {
        view->RefreshPathList(pane, 0, path);
        return;
    }
    if (auto* pathBox = dynamic_cast<tdxComboBox*>(box))
        pathBox->InsertPath(0, path.wc_str());
    else
        box->Insert(path, 0);
}

void tdMDIChildFrame::SetClickOptions(int doubleClickSelectsWord, int tripleClickSelectsLine)
{
    if (tdSessionDetails* session = GetSessionRecord()) {
        session->m_nDblClickWord = doubleClickSelectsWord;
        session->m_nTripleLine = tripleClickSelectsLine;
    }
}

bool PrepareSession(tdMDIChildFrame* page)
{
    ResetUtf8Flag();
    if (tdxAppState* state = tdxGetAppState())
        state->GetHistories().LoadHistory(*tdxOptions::Get());
    if (page)
        page->RunPreparationSteps();
    return true;
}
