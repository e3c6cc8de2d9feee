// The page's side of the compare jobs: starting the worker, stopping, waiting and joining.
#include "app/tdxCompareModes.h"
#include "document/CTextModes.h"
#include "document/tdxCompareJob.h"
#include "document/tdxPageCore.h"
#include "document/tdxReport.h"
#include "app/tdxAppState.h"

#include <wx/intl.h>

#include <chrono>
#include <thread>

// True means the worker is running and m_pWorker holds it. All three file objects must exist, even
// for a mode that compares two.
bool tdxPageCore::StartCompareJob(uint32_t flags)
{
    tdSessionDetails* session = GetSessionRecord();
    CTextModes* view = GetMainView();
    if (!view || !view->GetOwnerPage() || !session)
        return false;
    std::fill(std::begin(session->m_aStatus), std::end(session->m_aStatus), 0);
    if (!view->GetFile(1) || !view->GetFile(2) || !view->GetFile(3) || m_nBusy.load(std::memory_order_acquire))
        return false;
    // The finished notice of the previous job may still be queued.
    if (m_pWorker)
        JoinWorker();
    auto* job = new stCompareJob;
    job->m_pPage = this;
    // Only these two flags reach the job; other bits from the caller are dropped.
    job->m_nFlags = flags & (JOB_RELOAD | JOB_QUIET);
    job->m_bPanesReady = view->IsReady(false);
    session->m_nPairIncomplete = 1;
    TakeFontEncoding();
    // An early end of an earlier job must not keep this one's result off the status bar.
    m_bEarlyEnd.store(false, std::memory_order_release);
    m_bStopped = false;
    // A stop asked of the previous job would otherwise still be standing when this one starts.
    tdxGetEngineApp().SetStopFlag(session->m_nJobId, false);
    // Busy and ended are set before Run, because the worker may finish before Run returns; set
    // afterwards, they would overwrite its end.
    m_nBusy.store(1, std::memory_order_release);
    m_bJobEnded.store(false, std::memory_order_release);
    auto worker = std::make_unique<tdxThread>(job, tdxThread::KIND_COMPARE);
    const wxThreadError created = worker->Create();
    if (created != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR) {
        m_nBusy.store(0, std::memory_order_release);
        ShowJobMessage(created != wxTHREAD_NO_ERROR ? _("Error in creating main compare thread")
                                                    : wxString("Unable to Run thread"),
                       "Message");
        return false;
    }
    // Handed over only after Run succeeded, so JoinWorker never waits for a thread that did not
    // start.
    m_pWorker = std::move(worker);
    EnableFileTools(false);
    RepaintAsBusy();
    return true;
}

// Only raises the signals and returns; the job may still be running. A caller that needs it gone
// goes on to WaitForJobEnd.
void tdxPageCore::RequestStop()
{
    tdSessionDetails* session = GetSessionRecord();
    if (!session)
        return;
    tdxEngineApp& app = tdxGetEngineApp();
    app.SetStopFlag(session->m_nJobId, true);
    m_nStopWord.fetch_add(1, std::memory_order_acq_rel);
    app.m_nStopCounter.fetch_add(1, std::memory_order_acq_rel);
}

// May be called from the worker: the mutex guards the queue, and the work runs later, in posting
// order, in ServePostedWork.
void tdxPageCore::PostToGui(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_postMutex);
    m_posted.push_back(std::move(work));
}

bool tdxPageCore::ServePostedWork()
{
    bool any = false;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(m_postMutex);
            if (m_posted.empty())
                return any;
            work = std::move(m_posted.front());
            m_posted.pop_front();
        }
        // Runs outside the lock, since the work may itself call PostToGui, which takes the same
        // mutex. Work posted that way is served by this same loop.
        work();
        any = true;
    }
}

void tdxPageCore::PostCompareFinished()
{
    PostToGui([this] { OnCompareJobFinished(); });
}

void tdxPageCore::OnCompareJobFinished()
{
    m_bJobEnded.store(true, std::memory_order_release);
    JoinWorker();
}

void tdxPageCore::RunWhenJobEnds(std::function<void()> work)
{
    m_afterJob.push_back(std::move(work));
}

// The swap leaves m_afterJob empty before the caller runs anything, so work that registers more
// work does not change the list being walked.
std::vector<std::function<void()>> tdxPageCore::TakeWorkAfterJob()
{
    std::vector<std::function<void()>> work;
    work.swap(m_afterJob);
    return work;
}

// Blocks until the thread has ended, so the worker must not call it on itself. Without a worker it
// does nothing, which makes repeated calls harmless.
void tdxPageCore::JoinWorker()
{
    if (!m_pWorker)
        return;
    m_pWorker->Wait();
    m_pWorker.reset();
}

// The ended flag is set by posted work that runs on this thread, so the loop must keep serving the
// GUI instead of blocking in Wait. The short sleep keeps an idle wait from spinning.
void tdxPageCore::WaitForJobEnd()
{
    while (m_pWorker && !m_bJobEnded.load(std::memory_order_acquire)) {
        if (!ServeGuiOnce())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    JoinWorker();
}

// The end for jobs that stop early or lose their result. It leaves m_bEarlyEnd set until the next
// StartCompareJob.
void tdxPageCore::FinishJob(const stJobEnd& end)
{
    // Busy is cleared even for a page whose session went: it must accept no job again.
    m_nBusy.store(0, std::memory_order_release);
    if (!m_pSession)
        return;
    m_bEarlyEnd.store(true, std::memory_order_release);
    m_bStopped = end.stopped;
    if (end.resultLost)
        if (CTextModes* view = GetMainView())
            view->ShowNoResult();
    // A stop takes precedence: keepGoButtons counts only when the job was not stopped.
    if (end.stopped)
        EnableGoButtonsAfterStop();
    else if (!end.keepGoButtons)
        EnableGoButtonsAfterJob();
    if (end.markResultsValid)
        SetResultsValid(1);
    NoteResultPresent();
}

// Leaves m_bEarlyEnd as it is, unlike FinishJob. `quiet` spares only the cursor change.
void tdxPageCore::EndJobNormally(bool quiet)
{
    m_nBusy.store(0, std::memory_order_release);
    if (!quiet)
        SetJobCursor(false);
    RepaintAfterCompare();
    RestoreSavedView();
    NoteResultPresent();
}

void tdxPageCore::NoteResultPresent()
{
    tdSessionDetails* session = GetSessionRecord();
    const bool present =
        session && (session->IsFilePresent(1) || session->IsFilePresent(2) || session->IsFilePresent(3));
    m_nResultPresent.store(present ? 1 : 0, std::memory_order_release);
}

void tdxPageCore::RestoreSavedView()
{
    if (!m_savedView.pending)
        return;
    uint8_t code = 0xFF;
    int line = -1;
    RestoreViewPosition(true, &code, &line, &m_savedView.pane, &m_savedView.pair);
    // Resetting clears pending, so the position is restored once and SaveViewPosition can record a
    // new one.
    m_savedView = stSavedView();
}

void tdxPageCore::WriteReport(const wxString& path, int reportType)
{
    const tdxAppState* state = tdxGetAppState();
    tdxReport::WriteReportFile(*this, path, reportType, state && state->GetSaveResultInUnicode() != 0);
}

// A position still waiting to be restored is kept, so a second save before the compare ends does
// not overwrite the first.
void tdxPageCore::SaveViewPosition()
{
    if (!m_pSession || m_savedView.pending)
        return;
    const int mode = GetCompareMode();
    if (mode == 5 || mode == 6)
        return;
    int line = -1;
    if (tdxapp::IsTextMode(mode)) {
        CTextModes* view = GetMainView();
        if (!view || !view->GetFacade()->IsViewBuilt())
            return;
        m_savedView.pair = view->GetCurrentPair();
        m_savedView.pane = view->GetActivePane();
        const int32_t caret = view->CaretLine(m_savedView.pane == 3 ? 2 : 1);
        if (m_savedView.pair == 1 && caret >= 1) {
            m_savedView.otherPane = m_savedView.pane == 1 ? 2 : 1;
            m_savedView.positioned = true;
        }
        if (caret >= 0) {
            // Pane 1 reads slot 0 and pane 3 slot 3; otherwise the pair decides, 2 for pair 2 and
            // 1 for the rest.
            const uint8_t slot = m_savedView.pane == 1   ? 0
                                 : m_savedView.pane == 3 ? 3
                                 : m_savedView.pair == 2 ? 2
                                                         : 1;
            const int32_t shown = view->GetFacade()->GetLineOfRow(slot, caret + 1);
            if (shown >= 1)
                line = shown + 1;
        }
    } else if (m_nCurrentItem >= 1) {
        m_savedView.pair = -1;
        line = m_nCurrentItem;
    }
    m_savedView.line = line;
    // Without a usable line nothing is pending, and RestoreSavedView will do nothing.
    if (line > 0)
        m_savedView.pending = true;
}

int tdxPageCore::RunFileStep(const stFileJob& step)
{
    if (!step.m_pPage || !step.m_pEngine || !step.m_pFile || step.m_pPage->IsPageClosing())
        return 0;
    step.m_pFile->MapWholeFile(nullptr);
    bool done = false;
    const int result = RunFileOperation(step, done);
    // Only operation 0 reports its result; the others return 0 whether or not they were done.
    if (step.m_nOperation == 0)
        return result;
    // In mode 4 a completed step on slot 0 is followed by a line count.
    if (done && step.m_nSlot == 0 && step.m_pPage->GetCompareMode() == 4)
        step.m_pEngine->CountLines(1);
    return 0;
}

void tdxPageCore::RedrawPairAfterCompare()
{
    if (CTextModes* view = GetMainView())
        view->RedrawPair();
}
