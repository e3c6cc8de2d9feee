/*
 * Stands in for the main window and the application state by installing itself behind the
 * program's global links, so code under test reaches it as it would the real ones. Requests such
 * as status widths, refreshes and output clears are recorded in public members for a test to read,
 * while output text goes into a real list box. Commands and calls from other threads travel
 * through the wx event queue, so they take effect only while the GUI thread serves events through
 * RunEventsUntil or RunPendingEvents.
 */
#include "support/TestFrame.h"

#include "support/RealInput.h"

#include "app/tdxColours.h"
#include "app/tdxOptionCopies.h"
#include "options/tdxOptions.h"
#include "panes/tdxListBox.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/thread.h>
#include <wx/tokenzr.h>

#include <chrono>
#include <thread>

namespace tdxtest {

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    return WaitFor(done, timeoutMs);
}

void RunPendingEvents()
{
    ServePendingEvents();
}

TestFrame::TestFrame()
    : wxAuiMDIParentFrame(nullptr, wxID_ANY, "Tandemix test frame", wxDefaultPosition, wxSize(1200, 900))
{
    m_manager.SetManagedWindow(this);
    // The output pane's own list: the docking manager repaints each pane it places, and a
    // plain list box asked to paint before it has a window of its own warns.
    m_pOutput = new tdxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 120));
    m_manager.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("notebook").CenterPane());
    m_manager.AddPane(m_pOutput, wxAuiPaneInfo().Name("Output Window").Caption("Output Window").Bottom());
    m_manager.Update();
    CreateStatusBar(5);
    tdxSetMainWindowLink(this);
}

TestFrame::~TestFrame()
{
    // A child frame must go while the notebook is whole: the parent's own teardown
    // destroys the notebook first.
    if (wxAuiNotebook* notebook = GetNotebook())
        while (notebook->GetPageCount() > 0)
            delete notebook->GetPage(0);
    // A frame made later may have taken over the link; only this frame's own link is cleared.
    if (tdxGetMainWindowLink() == this)
        tdxSetMainWindowLink(nullptr);
    // wxAuiManager hooks itself into the frame's event handling and must be detached before the
    // frame is destroyed.
    m_manager.UnInit();
}

void TestFrame::ClosePages()
{
    // Goes from the last page to the first, so a page that leaves does not shift those still to
    // visit: three pages are closed as 2, 1, 0.
    if (wxAuiNotebook* notebook = GetNotebook())
        for (size_t i = notebook->GetPageCount(); i-- > 0;)
            notebook->GetPage(i)->Close();
    RunPendingEvents();
}

std::vector<wxString> TestFrame::OutputLines() const
{
    std::vector<wxString> lines;
    for (unsigned i = 0; i < m_pOutput->GetCount(); ++i)
        lines.push_back(m_pOutput->GetString(i));
    return lines;
}

void TestFrame::AddOutputMessage(const wxString& text, int /*flag1*/, int /*flag2*/)
{
    // Empty lines are kept, also a trailing one: "a\n\nb\n" adds four entries, "a", "", "b" and
    // "".
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
        m_pOutput->Append(lines.GetNextToken());
}

void TestFrame::ClearOutputWindow()
{
    ++m_nOutputClears;
    m_pOutput->Clear();
}

int TestFrame::GetPageCount() const
{
    wxAuiNotebook* notebook = const_cast<TestFrame*>(this)->GetNotebook();
    return notebook ? int(notebook->GetPageCount()) : 0;
}

wxWindow* TestFrame::GetActivePage()
{
    return GetActiveChild();
}

int TestFrame::GetStatusFieldCount() const
{
    return GetStatusBar() ? GetStatusBar()->GetFieldsCount() : 0;
}

void TestFrame::SetStatusWidths(int count, const int* widths)
{
    m_statusWidths.assign(widths, widths + count);
    if (GetStatusBar())
        GetStatusBar()->SetStatusWidths(count, widths);
}

void TestFrame::SetStatusStyles(int count, const int* styles)
{
    m_statusStyles.assign(styles, styles + count);
    if (GetStatusBar())
        GetStatusBar()->SetStatusStyles(count, styles);
}

void TestFrame::UpdateStatusBar()
{
    ++m_nStatusRefreshes;
}

void TestFrame::PostCommand(int commandId)
{
    // The command is logged when the queue is served, not when this returns, so a test must serve
    // events before it reads m_postedCommands.
    CallAfter([this, commandId] {
        m_postedCommands.push_back(commandId);
        if (m_onCommand)
            m_onCommand(commandId);
    });
}

int TestFrame::CallOnGuiThread(int id, stGuiCallRequest& request)
{
    auto answer = [this, id, &request] { return m_guiCall ? m_guiCall(id, request) : 0; };
    // Queuing and then waiting here would block the very thread that has to serve the queue.
    if (wxThread::IsMain()) {
        request.m_nResult = answer();
        request.m_nDone = 1;
        return request.m_nResult;
    }
    bool done = false;
    // Capturing locals by reference holds because the caller stays blocked until done is set. The
    // answer is worked out before the lock is taken, so m_guiCall runs without the mutex held.
    CallAfter([&] {
        const int result = answer();
        std::lock_guard<std::mutex> lock(m_callMutex);
        request.m_nResult = result;
        request.m_nDone = 1;
        done = true;
        m_callDone.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_callMutex);
    // Callers share one condition variable but each tests its own done, hence notify_all above.
    // There is no time limit: the GUI thread must be serving events.
    m_callDone.wait(lock, [&] { return done; });
    return request.m_nResult;
}

TestAppState::TestAppState(tdxOptions& options) : m_options(options)
{
    // The copies the program takes at start-up, by the program's own reading.
    const tdxapp::stOptionCopies copies = tdxapp::OptionCopiesOf(options);
    m_nVertical = copies.m_nVertical;
    m_nVertical3 = copies.m_nVertical3;
    m_nSyncScroll = copies.m_nVerticalSync;
    m_nHorizontalSync = copies.m_nHorizontalSync;
    m_nBottomSync = copies.m_nBottomSync;
    m_nShowProgress = copies.m_nShowProgress;
    m_nShowLineDetail = copies.m_nShowLineDetail;
    m_nIndicate = copies.m_nIndicateDifferences;
    m_nUnicode = copies.m_nSaveResultInUnicode;
    m_nChangedOutside = copies.m_nChangedOutside;
    m_strStartupFolder = wxGetCwd() + "/";
    tdxapp::InitDefaultColours(m_colours);
    LoadColourSettings();
    m_font = tdxapp::MakeTextFont(options);
    // Without an application, as in a headless run, the metric is not asked for and the width
    // stays at its initial 16.
    if (wxTheApp)
        m_nArrowWidth = wxSystemSettings::GetMetric(wxSYS_HSCROLL_ARROW_X);
    m_histories.LoadHistory(options);
    // Published last, once every member is filled in.
    tdxSetAppState(this);
}

TestAppState::~TestAppState()
{
    if (tdxGetAppState() == this)
        tdxSetAppState(nullptr);
}

void TestAppState::SetVerticalLayout(bool threeWay, int vertical)
{
    (threeWay ? m_nVertical3 : m_nVertical) = vertical;
    (threeWay ? m_options.m_bVertical3Mode : m_options.m_bVertical) = vertical != 0;
}

void TestAppState::LoadColourSettings()
{
    tdxapp::LoadColourSettings(m_colours, m_options);
}

} // namespace tdxtest
