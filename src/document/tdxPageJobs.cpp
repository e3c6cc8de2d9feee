// The page's side of the compare jobs: starting the worker, stopping, waiting and joining.
#include "document/CTextModes.h"
#include "document/tdxCompareJob.h"
#include "document/tdxPageCore.h"

#include <wx/intl.h>

#include <chrono>
#include <thread>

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
    job->m_nFlags = flags & (JOB_RELOAD | JOB_QUIET);
    job->m_bPanesReady = view->IsReady(false);
    session->m_nPairIncomplete = 1;
    TakeFontEncoding();
    // An early end of an earlier job must not keep this one's result off the status bar.
    m_bEarlyEnd.store(false, std::memory_order_release);
    tdxGetEngineApp().SetStopFlag(session->m_nJobId, false);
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
    m_pWorker = std::move(worker);
    return true;
}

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

void tdxPageCore::JoinWorker()
{
    if (!m_pWorker)
        return;
    m_pWorker->Wait();
    m_pWorker.reset();
}

void tdxPageCore::WaitForJobEnd()
{
    while (m_pWorker && !m_bJobEnded.load(std::memory_order_acquire)) {
        if (!ServeGuiOnce())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    JoinWorker();
}

void tdxPageCore::RedrawPairAfterCompare()
{
    if (CTextModes* view = GetMainView())
        view->RedrawPair();
}
