// The main window's pages, status bar and output pane.
#include "mainframe/TandemixXApp.h"
#include "mainframe/TandemixXFrame.h"
#include "mainframe/tdxFrameIds.h"
#include "mainframe/tdxRemoteHost.h"
#include "mainframe/tdxStartupRun.h"
#include "mainframe/tdxToolkit.h"

#include "app/tdxAppServices.h"
#include "app/tdxCompareModes.h"
#include "app/tdxPathUtils.h"
#include "app/tdxTranslate.h"
#include "app/tdxUiHooks.h"
#include "dialogs/tdxPrintJob.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "engine/support/tdxProgress.h"
#include "options/tdxOptions.h"
#include "panes/tdxListBox.h"

#include <wx/clipbrd.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {


using tdxapp::IsTextMode;
// The status bar's fields, the one that holds the page's counts, and what a field needs
// beside its text (margins and the border between fields).
constexpr int kStatusFields = 5;
constexpr int kNoticeField = 0;
constexpr int kStatusTextField = 3;
constexpr int kResultField = 4;
constexpr int kStatusTextSlack = 12;
// The result icon's room at the bar's right end (it stands 30 pixels from the end).
constexpr int kStatusIconRoom = 32;
// The grey icon: nothing compared.
constexpr int kIconNothing = 4;

struct stStatusIcon {
    int m_nCode;
    const char* m_pName;
};
constexpr stStatusIcon kStatusIcons[] = {
    {1, "CanNotOpen2Way"}, {2, "Diff"}, {3, "Match"}, {4, "Nothing"}, {5, "Progress2Way"}, {23, "Progress3Way"},
};

// The session notebook as the page list of the shared services.
class tdxNotebookPages : public tdxapp::tdxSessionPages {
public:
    explicit tdxNotebookPages(wxAuiMDIClientWindow* notebook) : m_pNotebook(notebook) {}
    std::size_t GetPageCount() const override { return m_pNotebook ? m_pNotebook->GetPageCount() : 0; }
    tdxapp::tdxSessionPage* GetSessionPage(std::size_t index) override
    {
        return dynamic_cast<tdMDIChildFrame*>(m_pNotebook->GetPage(index));
    }

private:
    wxAuiMDIClientWindow* m_pNotebook;
};

} // namespace

tdMDIChildFrame* TandemixXFrame::GetActiveComparePage()
{
    return dynamic_cast<tdMDIChildFrame*>(GetActiveChild());
}

tdMDIChildFrame* AsTextPage(tdMDIChildFrame* pPage)
{
    return pPage && IsTextMode(pPage->GetCompareMode()) ? pPage : nullptr;
}

int TandemixXFrame::GetPageCount() const
{
    const wxAuiMDIClientWindow* notebook = const_cast<TandemixXFrame*>(this)->GetClientWindow();
    return notebook ? static_cast<int>(notebook->GetPageCount()) : 0;
}

wxWindow* TandemixXFrame::GetActivePage()
{
    return GetActiveComparePage();
}

void TandemixXFrame::NewTextSession()
{
    new tdMDIChildFrame(this, wxID_ANY, tdxTr("Text Compare"), tdxapp::MODE_TEXT);
    if (wxAuiMDIClientWindow* notebook = GetClientWindow()) {
        // No close button on the tabs: a page closes by command or a double click on the bar.
        notebook->SetWindowStyleFlag(wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                                     wxAUI_NB_SCROLL_BUTTONS);
        if (notebook->GetPageCount() > 0)
            notebook->SetPageBitmap(0, GetCommandBitmap(tdxTr("TextMode")));
    }
    CheckModeItem(tdxapp::MODE_TEXT);
    ClearOutputWindow();
    ScheduleMenuReshape();
    tdxPlaceToolbarArrows(this);
}

void TandemixXFrame::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (tdMDIChildFrame* page = GetActiveComparePage()) {
        page->CheckFilesChangedIfEnabled();
        ScheduleMenuReshape();
    }
}

void TandemixXFrame::OnSessionPageChanged(wxAuiNotebookEvent& event)
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    const int selection = notebook ? notebook->GetSelection() : wxNOT_FOUND;
    auto* page = selection == wxNOT_FOUND ? nullptr : dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(selection));
    if (!page) {
        event.Skip();
        return;
    }
    const int mode = page->GetCompareMode();
    ClearOutputWindow();
    if (IsTextMode(mode))
        if (CTextModes* view = page->GetMainView(); view && view->IsReady(true))
            AddOutputMessage(page->GetReportSummary());
    m_bPageSelected = true;
    ScheduleMenuReshape();
    if (tdxGetAppState()->GetVerticalLayout(mode == 4))
        page->BuildVerticalLayout(0, 1);
    else
        page->BuildHorizontalLayout(0, 1);
    SetStatusFieldsForMode(mode);
    UpdateStatusBar();
    wxCommandEvent activated(tdEVT_SESSION_ACTIVATED, wxID_ANY);
    activated.SetClientData(page);
    AddPendingEvent(activated);
    event.Skip();
}

bool TandemixXFrame::CloseComparePage(tdMDIChildFrame* page)
{
    if (!page || page->m_nBusy.load(std::memory_order_acquire))
        return false;
    // The page's paths go to the histories that the next start offers.
    const int mode = page->GetCompareMode();
    if (mode >= 3 && mode <= 6)
        page->UpdateFileLabels(0);
    else if (mode == 1 || mode == 2 || mode == 7)
        page->UpdateFileLabels(1);
    if (!page->UnloadTextFiles())
        return false;
    page->SetClosing(true);
    if (GetPageCount() == 1)
        ClearOutputWindow();
    page->DeleteViews();
    page->Destroy();
    ScheduleMenuReshape();
    return true;
}

void TandemixXFrame::ApplyClickOptions(int nDoubleClickSelectsWord, int nTripleClickSelectsLine)
{
    tdxNotebookPages pages(GetClientWindow());
    tdxapp::ApplyToAllSessions(pages, nDoubleClickSelectsWord, nTripleClickSelectsLine);
}

void TandemixXFrame::OnHistoryRequest(const stHistoryRequest* pRequest)
{
    if (tdMDIChildFrame* page = GetActiveComparePage(); page && pRequest)
        page->RunHistoryRequest(pRequest);
}

void TandemixXFrame::OnCloseActiveSession(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page) {
        event.Skip();
        return;
    }
    if (CloseComparePage(page))
        event.Skip();
}

void TandemixXFrame::OnSessionTabBarDoubleClick(wxAuiNotebookEvent&)
{
    CloseComparePage(GetActiveComparePage());
}

void TandemixXFrame::OnNextDifference(wxCommandEvent& event)
{
    if (tdMDIChildFrame* page = GetActiveComparePage(); page && IsTextMode(page->GetCompareMode()))
        page->GoToNextDifference();
    event.Skip();
}

void TandemixXFrame::OnPreviousDifference(wxCommandEvent& event)
{
    if (tdMDIChildFrame* page = GetActiveComparePage(); page && IsTextMode(page->GetCompareMode()))
        page->GoToPreviousDifference();
    event.Skip();
}

void TandemixXFrame::OnStopCompare(wxCommandEvent& event)
{
    // The stop reaches the page's running compare, which ends at its next check.
    if (tdMDIChildFrame* page = GetActiveComparePage()) {
        page->RequestStop();
        event.Skip();
    }
}

void TandemixXFrame::OnResetColumnWidth(wxCommandEvent&)
{
    if (tdMDIChildFrame* page = GetActiveComparePage()) {
        tdxOptions::Get()->m_bResetColumnWidth = true;
        page->RefreshAllPanes();
    }
}

void TandemixXFrame::OnExit(wxCommandEvent&)
{
    m_bExitRequested = true;
    Close();
}

void TandemixXFrame::OnLayoutCommand(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page || !IsTextMode(page->GetCompareMode())) {
        event.Skip();
        return;
    }
    if (event.GetId() == ID_WINDOW_VERTICAL_LAYOUT)
        page->BuildVerticalLayout(0, 1);
    else
        page->BuildHorizontalLayout(0, 1);
}

void TandemixXFrame::KeepPagePathsInTheHistories()
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    const size_t count = notebook ? notebook->GetPageCount() : 0;
    for (size_t i = 0; i < count; ++i)
        if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i)))
            page->UpdateFileLabels(page->IsFolderMode() ? 1 : 0);
}

void TandemixXFrame::OnClose(wxCloseEvent& event)
{
    // A close that comes while a modal window runs (destroyed or closed from outside, the
    // window manager's) waits for the modal windows to be cancelled: the code that showed
    // them still runs on this window and its pages. Then it ends the program as Exit does.
    if (TandemixXApp* app = tdxGetTandemixApp(); app && app->IsUnderAModalWindow()) {
        if (event.CanVeto())
            event.Veto();
        app->EndAsExit();
        return;
    }
    // A close asked for while a print job runs (the end signal's exit) stops the job, which
    // then leaves no file, and is tried again once the job has returned.
    if (tdxprint::CancelRunningJob()) {
        if (event.CanVeto()) {
            event.Veto();
            m_closeRetry.StartOnce(kCloseRetryMs);
            return;
        }
    }
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    std::vector<tdMDIChildFrame*> pages;
    const size_t count = notebook ? notebook->GetPageCount() : 0;
    for (size_t i = 0; i < count; ++i)
        if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i)))
            pages.push_back(page);
    // A running compare keeps everything open: it is stopped, the status bar says why the
    // window stays, and the close is tried again once the compares have ended. A close that
    // cannot be refused stops and waits, so no worker outlives its page.
    const bool busy = std::any_of(pages.begin(), pages.end(),
                                  [](tdMDIChildFrame* p) { return p->m_nBusy.load(std::memory_order_acquire); });
    if (busy) {
        if (event.CanVeto()) {
            event.Veto();
            for (tdMDIChildFrame* page : pages)
                if (page->m_nBusy.load(std::memory_order_acquire))
                    page->RequestStop();
            SetStatusField(kNoticeField, tdxTr("Please wait while TD closes the session."));
            FitStatusFields();
            m_closeRetry.StartOnce(kCloseRetryMs);
            return;
        }
        for (tdMDIChildFrame* page : pages) {
            page->RequestStop();
            page->WaitForJobEnd();
        }
    }
    // Every page is asked before any is unloaded: one that would refuse keeps all open.
    for (tdMDIChildFrame* page : pages) {
        if (!page->CanUnloadTextFiles() && event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    // Last before anything is unloaded: a running remote upload or save is aborted only
    // when the user says so; No closes the program once it has ended. An end asked for
    // from outside (a signal, as at a session's end) asks nothing: the transfers go.
    const TandemixXApp* running = tdxGetTandemixApp();
    const bool endingFromOutside = running && running->IsEnding();
    if (m_pRemoteHost && !m_pRemoteHost->AgreeToClose(event.CanVeto() && !endingFromOutside)) {
        event.Veto();
        SetStatusField(kNoticeField, tdxTr("TD closes once the remote transfer has ended."));
        FitStatusFields();
        return;
    }
    m_aSessionEntries.clear();
    for (tdMDIChildFrame* page : pages)
        m_aSessionEntries.push_back(page->FormatSessionEntry());
    for (tdMDIChildFrame* page : pages) {
        page->UpdateFileLabels(page->IsFolderMode() ? 1 : 0);
        page->UnloadTextFiles();
        page->SetClosing(true);
    }
    m_bClosing = true;
    CloseRemoteHost();
    // Before the layout and the options are saved: the help window keeps its place in them.
    CloseHelpWindow();
    SaveLayout();
    SaveOptionsFiles(tdxOptions::Get());
    m_maps.Clear();
    if (TandemixXApp* app = tdxGetTandemixApp())
        app->CloseMainWindow(m_bExitRequested);
    else
        Destroy();
}

// ---- Status bar --------------------------------------------------------------------------

void TandemixXFrame::SetStatusFieldsForMode(int mode)
{
    static const int text[5] = {-3, 150, 110, 5, 120};
    static const int text3[5] = {-3, 150, 110, 5, 220};
    static const int binary[5] = {-3, 5, -1, 5, 180};
    static const int folder[5] = {-1, 5, 150, 200, 180};
    const int* widths = nullptr;
    switch (mode) {
    case 3:
        widths = text;
        break;
    case 4:
        widths = text3;
        break;
    case 5:
    case 6:
        widths = binary;
        break;
    case 1:
    case 2:
    case 7:
        widths = folder;
        break;
    default:
        return;
    }
    SetStatusWidths(5, widths);
    static const int styles[5] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL};
    SetStatusStyles(5, styles);
}

int TandemixXFrame::GetStatusFieldCount() const
{
    return m_pStatusBar ? m_pStatusBar->GetFieldsCount() : 0;
}

void TandemixXFrame::SetStatusWidths(int count, const int* widths)
{
    if (m_pStatusBar && count == m_pStatusBar->GetFieldsCount()) {
        if (count == kStatusFields)
            std::copy(widths, widths + count, m_aStatusWidths.begin());
        m_pStatusBar->SetStatusWidths(count, widths);
        FitStatusFields();
    }
    PlaceStatusIcon();
}

void TandemixXFrame::FitStatusFields()
{
    if (!m_pStatusBar || m_pStatusBar->GetFieldsCount() != kStatusFields)
        return;
    // The notice, the counts and the result word are shown whole; the result's field also
    // holds the icon at the bar's right end, right of its word.
    std::array<int, kStatusFields> needed{};
    for (const int field : {kNoticeField, kStatusTextField, kResultField}) {
        const wxString text = m_pStatusBar->GetStatusText(field);
        if (!text.empty())
            needed[field] = m_pStatusBar->GetTextExtent(text).x + kStatusTextSlack;
    }
    needed[kResultField] += kStatusIconRoom;
    // A field is given its text's width where its asked width (or its share of what the
    // fixed fields leave) is less; the shares keep dividing the rest.
    const int room = m_pStatusBar->GetClientSize().x;
    std::array<int, kStatusFields> widths = m_aStatusWidths;
    for (bool grown = true; grown;) {
        grown = false;
        int fixed = 0, shares = 0;
        for (int width : widths)
            (width >= 0 ? fixed : shares) += std::abs(width);
        const int free = std::max(0, room - fixed);
        for (int i = 0; i < kStatusFields; ++i) {
            const int given = widths[i] >= 0 ? widths[i] : free * -widths[i] / shares;
            if (given < needed[i]) {
                widths[i] = needed[i];
                grown = true;
                break; // the shares divide anew
            }
        }
    }
    int total = 0;
    for (int width : widths)
        total += std::max(0, width);
    if (total > room) {
        // Too wide for the bar (the window at its least width, wide counts): the shares get
        // nothing, then the other fields give, down to what their texts need and then the
        // rest; the result and its icon give last, so that no text runs under the icon.
        for (int& width : widths)
            width = std::max(0, width);
        for (const bool toTheText : {true, false})
            for (const int field : {kNoticeField, 2, 1, kStatusTextField, kResultField}) {
                if (total <= room)
                    break;
                const int least = toTheText ? needed[field] : (field == kResultField ? kStatusIconRoom : 0);
                const int give = std::min(total - room, std::max(0, widths[field] - least));
                widths[field] -= give;
                total -= give;
            }
    }
    bool same = true;
    for (int i = 0; i < kStatusFields; ++i)
        same = same && m_pStatusBar->GetStatusWidth(i) == widths[i];
    if (!same)
        m_pStatusBar->SetStatusWidths(kStatusFields, widths.data());
}

void TandemixXFrame::SetStatusStyles(int count, const int* styles)
{
    if (m_pStatusBar && count == m_pStatusBar->GetFieldsCount())
        m_pStatusBar->SetStatusStyles(count, styles);
}

void TandemixXFrame::SetStatusField(int field, const wxString& text)
{
    if (m_pStatusBar && field >= 0 && field < m_pStatusBar->GetFieldsCount())
        m_pStatusBar->SetStatusText(text, field);
}

void TandemixXFrame::SetStatusIcon(int code)
{
    if (!m_pStatusIcon)
        return;
    for (const stStatusIcon& icon : kStatusIcons) {
        if (icon.m_nCode == code) {
            m_pStatusIcon->SetBitmap(GetCommandBitmap(icon.m_pName));
            return;
        }
    }
}

int TandemixXFrame::GetResultWord(wxString& word)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return -1;
    CTextModes* view = page->GetMainView();
    if (!view || !view->IsReady(true)) {
        word = tdxTr("Nothing");
        return 4;
    }
    const int flags = view->GetStateFlags() & (1 | 4 | 16);
    switch (flags) {
    case 1:
        word = tdxTr("Cannot Open");
        return 1;
    case 4:
        word = tdxTr("Match");
        return 3;
    case 16:
        word = tdxTr("Nothing");
        return 4;
    default:
        word = tdxTr("Different");
        return 2;
    }
}

void TandemixXFrame::UpdateStatusBar()
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!m_pStatusBar)
        return;
    if (!page) {
        ShowNoCompare();
        return;
    }
    if (!page->GetSessionRecord())
        return;
    wxString f1, f2, f3, f4;
    if (m_bStatusRefill || page != m_pStatusPage) {
        m_bStatusRefill = false;
        m_pStatusPage = page;
    } else {
        f1 = m_pStatusBar->GetStatusText(1);
        f2 = m_pStatusBar->GetStatusText(2);
        f4 = m_pStatusBar->GetStatusText(4);
        f3 = page->GetStatusLine();
    }
    int code = -1;
    const int mode = page->GetCompareMode();
    if (page->m_nBusy.load(std::memory_order_acquire) || page->m_nProgressRunning.load(std::memory_order_acquire)) {
        code = mode == tdxapp::MODE_TEXT_THREE_WAY ? 23 : 5;
        f4 = tdxTr("Progress");
        f3.clear();
    } else if (mode == tdxapp::MODE_TEXT) {
        f2.clear();
        code = GetResultWord(f4);
    }
    if (page->IsPageClosing() &&
        m_pStatusBar->GetStatusText(kNoticeField) != tdxTr("Please wait while TD closes the session.")) {
        SetStatusField(kNoticeField, tdxTr("Please wait while TD closes the session."));
        FitStatusFields();
    }
    const wxString* fields[5] = {nullptr, nullptr, &f2, &f3, &f4};
    for (int k = 2; k <= 4; ++k)
        if (m_pStatusBar->GetStatusText(k) != *fields[k]) {
            SetStatusField(k, *fields[k]);
            if (k == kStatusTextField || k == kResultField)
                FitStatusFields();
        }
    if (code >= 0 && code != m_nLastIcon) {
        SetStatusIcon(code);
        m_nLastIcon = code;
    }
    SetStatusField(1, f1);
}

void TandemixXFrame::ShowNoCompare()
{
    // The last page has gone: no text or icon of its compare stays on the bar (the
    // toolkit's menu help in the notice field is not ours to clear).
    for (int k = 1; k <= 4; ++k)
        if (!m_pStatusBar->GetStatusText(k).empty())
            SetStatusField(k, wxString());
    if (m_pStatusBar->GetStatusText(kNoticeField) == tdxTr("Please wait while TD closes the session."))
        SetStatusField(kNoticeField, wxString());
    if (m_nLastIcon != kIconNothing) {
        SetStatusIcon(kIconNothing);
        m_nLastIcon = kIconNothing;
    }
    m_pStatusPage = nullptr;
    m_bStatusRefill = true;
}

void TandemixXFrame::QueueProgressText(stProgressTextItem* pItem, bool bUnhandled)
{
    // Compare mode 7's texts are shown as unhandled ones are: at once, in order.
    const bool bSync = bUnhandled || (pItem && pItem->m_nCompareMode == 7);
    auto* event = new wxCommandEvent(bSync ? tdEVT_SYNC_PROGRESS_TEXT : tdEVT_PROGRESS_TEXT, wxID_ANY);
    event->SetClientData(pItem);
    // Queued on the page that runs the step, the text reaches this window (a command event
    // goes up to it) in order with the page's other posted work, so the last progress text
    // never lands after the compare's end.
    auto* page = dynamic_cast<wxEvtHandler*>(pItem ? pItem->m_pOwner : nullptr);
    wxQueueEvent(page ? page : static_cast<wxEvtHandler*>(this), event);
}

void TandemixXFrame::OnProgressText(wxCommandEvent& event)
{
    auto* item = static_cast<stProgressTextItem*>(event.GetClientData());
    if (!item)
        return;
    const wxString text = item->m_pText ? wxString(item->m_pText) : wxString();
    FreeStringItem(item);
    if (text.empty() || !GetActiveComparePage())
        return;
    static const int widths[5] = {100, -3, -1, -1, -1};
    static const int styles[5] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL};
    SetStatusWidths(5, widths);
    SetStatusStyles(5, styles);
    SetStatusField(2, " ");
    SetStatusField(3, " ");
    SetStatusField(4, tdxTr("Progress"));
    FitStatusFields();
    SetStatusField(1, text);
    UpdateStatusBar();
    SetStatusField(1, text);
}

void TandemixXFrame::OnSyncProgressText(wxCommandEvent& event)
{
    FreeStringItem(static_cast<stProgressTextItem*>(event.GetClientData()));
}

// ---- Output pane -------------------------------------------------------------------------

void TandemixXFrame::AddOutputMessage(const wxString& text, int, int)
{
    if (tdxOptions::Get()->m_bAlwaysDisplayOutputWindow) {
        wxAuiPaneInfo& pane = m_pAuiManager->GetPane(tdxTr("Output Window"));
        if (pane.IsOk() && pane.window && !pane.IsShown()) {
            pane.BestSize(pane.window->GetSize());
            pane.Show();
            m_pAuiManager->Update();
        }
    }
    if (m_pOutputList)
        m_pOutputList->AddTextBlock(text, nullptr, false);
}

void TandemixXFrame::ClearOutputWindow()
{
    if (m_pOutputList)
        m_pOutputList->Clear();
}

void TandemixXFrame::ShowOutputWindow()
{
    wxAuiPaneInfo& pane = m_pAuiManager->GetPane(tdxTr("Output Window"));
    if (!pane.IsOk() || !pane.window)
        return;
    pane.BestSize(pane.window->GetSize());
    tdxOptions& options = *tdxOptions::Get();
    pane.Show(!options.m_bAlwaysDisplayOutputWindow);
    options.m_bAlwaysDisplayOutputWindow = !options.m_bAlwaysDisplayOutputWindow;
    m_pAuiManager->Update();
}

void TandemixXFrame::OnShowOutputWindow(wxCommandEvent&)
{
    ShowOutputWindow();
}

bool TandemixXFrame::CopyOutputToClipboard()
{
    wxString text;
    if (m_pOutputList)
        for (unsigned i = 0; i < m_pOutputList->GetCount(); ++i)
            text << m_pOutputList->GetString(i) << '\n';
    PutTextOnClipboard(text, false);
    return text.empty();
}

bool TandemixXFrame::PutTextOnClipboard(const wxString& text, bool bAppend)
{
    wxClipboard* clipboard = wxTheClipboard;
    if (!clipboard->Open())
        return false;
    wxString all = text;
    if (bAppend) {
        wxTextDataObject old;
        if (clipboard->GetData(old))
            all = old.GetText() + text;
    }
    const bool stored = clipboard->SetData(new wxTextDataObject(all));
    if (!stored) {
        wxMessageBox(tdxTr("Unable to allocate memory!"), tdxTr("ERROR"), wxOK | wxICON_ERROR, this);
        if (!bAppend)
            clipboard->Clear();
    }
    clipboard->Close();
    return stored;
}

void TandemixXFrame::OnOutputContextMenu(wxMouseEvent&)
{
    wxMenu menu;
    menu.Append(ID_OUTPUT_HIDE, tdxTr("Hide Output Window"));
    menu.Append(ID_OUTPUT_CLEAR_ACTIVE, tdxTr("Clear Output: Active Session"));
    menu.Append(ID_OUTPUT_CLEAR_ALL, tdxTr("Clear Output: All Sessions"));
    menu.Append(ID_OUTPUT_COPY, tdxTr("Copy To Clipboard"));
    menu.AppendCheckItem(ID_OUTPUT_SCROLL, tdxTr("Scroll Output"), tdxTr("Scroll Output"));
    menu.Check(ID_OUTPUT_SCROLL, m_bScrollOutput);
    PopupMenu(&menu);
}

void TandemixXFrame::OnOutputMenuCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_OUTPUT_HIDE:
        ShowOutputWindow();
        break;
    case ID_OUTPUT_CLEAR_ACTIVE:
    case ID_OUTPUT_CLEAR_ALL:
        ClearOutputWindow();
        break;
    case ID_OUTPUT_COPY:
        CopyOutputToClipboard();
        break;
    case ID_OUTPUT_SCROLL:
        m_bScrollOutput = !m_bScrollOutput;
        break;
    default:
        break;
    }
}

// ---- Links for the window layers ---------------------------------------------------------

void TandemixXFrame::PostCommand(int commandId)
{
    wxCommandEvent* event = new wxCommandEvent(wxEVT_MENU, commandId);
    event->SetInt(kAskedByPage);
    wxQueueEvent(this, event);
}

// ---- Start-up ------------------------------------------------------------------------------

void TandemixXFrame::RunStartupArgs(tdxStartupArgs& args)
{
    ApplyStartupArgs(args);
    CompareStartupFiles(args);
}

void TandemixXFrame::ApplyStartupArgs(tdxStartupArgs& args)
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    while (notebook && notebook->GetPageCount() > 1)
        notebook->DeletePage(notebook->GetPageCount() - 1);
    if (tdMDIChildFrame* page = GetActiveComparePage())
        ::RunStartupArgs(args, page, this);
}

void TandemixXFrame::CompareStartupFiles(const tdxStartupArgs& args)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page || page->GetCompareMode() != tdxapp::MODE_TEXT)
        return;
    // A path that names no file is told once, as the address box tells it, and stays in
    // its box to be mended; the files named are read and compared, each in its pane, as
    // after a typed path that is refused beside a file that is shown.
    // An end asked for while a message is up (a signal, a close from outside) leaves the
    // rest untold and compares nothing.
    const auto ending = [] {
        const TandemixXApp* app = tdxGetTandemixApp();
        return app && app->IsEnding();
    };
    std::vector<wxString> told;
    for (const wxString& path : args.BadPaths()) {
        if (ending())
            return;
        if (std::find(told.begin(), told.end(), path) != told.end())
            continue;
        told.push_back(path);
        page->ReportPathError(path);
    }
    for (const wxString& path : args.LongPaths()) {
        if (ending())
            return;
        page->ReportLongPath(path);
    }
    // A page compares two files: one named beyond them is said to be left out.
    for (const wxString& path : args.LeftOutFiles())
        AddOutputMessage(wxString::Format(_("Only the first two files are compared: %s is left out."),
                                          tdxapp::OneLineName(path)));
    if (!ending())
        page->CompareHeldFiles();
}

void TandemixXFrame::CallWhenShown(std::function<void()> job)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(job));
    auto tryNow = [this, pending] {
        if (!*pending || !IsShownOnScreen() ||
            (m_pStatusBar && (m_pStatusBar->GetSize().y < m_pStatusBar->GetBestSize().y ||
                              m_pStatusBar->GetSize().x <= 0)))
            return;
        CallAfter(std::move(*pending));
        *pending = nullptr;
    };
    tdxWhenOnScreen(this, [this, tryNow] {
        tryNow();
        if (m_pStatusBar)
            m_pStatusBar->Bind(wxEVT_SIZE, [tryNow](wxSizeEvent& event) {
                event.Skip();
                tryNow();
            });
    });
}
