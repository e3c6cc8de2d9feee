/*
 * Turns the position of a long step into percentage records for the main window and tells the
 * step's loops whether a stop has been asked for. Start stores the total and calls SetRange, which
 * takes snapshots of the stop and redraw counters and shows the first figure through Update; the
 * loops then call Update, and End posts a closing status record. Each text travels as a heap
 * record that Post hands to the application. A stop is noticed when a counter differs from its
 * snapshot, and the job record then decides whether it concerns this job.
 */
#include "engine/support/tdxProgress.h"

#include "engine/EngineHost.h"

#include <cstring>
#include <new>
#include <wx/intl.h>

stProgressTextItem* NewStringItem(const wxString& strText)
{
    stProgressTextItem* p = new (std::nothrow) stProgressTextItem;
    if (!p)
        return nullptr;
    if (!strText.empty()) {
        size_t n = strText.length();
        // The buffer is zeroed and two characters longer than the text, so the copy ends up
        // terminated. If this allocation fails the record is still returned, with a null text as
        // for an empty string.
        p->m_pText = new (std::nothrow) wchar_t[n + 2]();
        if (p->m_pText)
            std::wmemcpy(p->m_pText, strText.wc_str(), n);
    }
    return p;
}

void FreeStringItem(stProgressTextItem* pItem)
{
    if (!pItem)
        return;
    delete[] pItem->m_pText;
    delete pItem;
}

wxString tdxProgress::StatusText(int nStatus)
{
    switch (nStatus) {
    case ST_COMPLETE:
        return _("Complete");
    case ST_FAILURE:
        return _("Failure");
    case ST_INCOMPLETE:
        return _("Incomplete");
    case ST_ABORTED:
        return _("Aborted");
    default:
        return wxString();
    }
}

tdxProgress::tdxProgress(tdxEngineOwner* pOwner) : m_pOwner(pOwner)
{
    if (m_pOwner) {
        m_nJobId = int32_t(m_pOwner->GetProgressJobId());
        m_nPageStopSnap = m_pOwner->m_nStopWord.load(std::memory_order_acquire);
        m_pPageStop = &m_pOwner->m_nStopWord;
    }
    tdxEngineApp& app = tdxGetEngineApp();
    m_pAppStop = &app.m_nStopCounter;
    m_nAppStopSnap = app.m_nStopCounter.load(std::memory_order_acquire);
    m_nRedrawSnap = app.m_nRedrawCounter.load(std::memory_order_acquire);
    // A stop requested before this step began (between two steps of a job)
    // holds for this step too: only the start of a job clears it.
    uint32_t nStop = 0;
    if (app.GetJobRecord(uint32_t(m_nJobId), &nStop, nullptr) && nStop)
        m_bStopped = true;
    // Paired with the call in the destructor. Copying is deleted, so one object counts its job up
    // once and down once.
    app.CountJob(uint32_t(m_nJobId), true);
    m_strStatus = _(" Completed");
}

tdxProgress::~tdxProgress()
{
    tdxGetEngineApp().CountJob(uint32_t(m_nJobId), false);
    // End returns before clearing this flag when the step is not shown, so it is cleared here as
    // well.
    if (m_pOwner)
        m_pOwner->m_nProgressRunning.store(0, std::memory_order_release);
}

void tdxProgress::Snapshot()
{
    tdxEngineApp& app = tdxGetEngineApp();
    m_nAppStopSnap = app.m_nStopCounter.load(std::memory_order_acquire);
    m_nRedrawSnap = app.m_nRedrawCounter.load(std::memory_order_acquire);
    if (m_pOwner)
        m_nPageStopSnap = m_pOwner->m_nStopWord.load(std::memory_order_acquire);
}

bool tdxProgress::MayGoOn()
{
    if (m_bStopped)
        return false;
    tdxEngineApp& app = tdxGetEngineApp();
    uint32_t nPageStop = m_pOwner ? m_pOwner->m_nStopWord.load(std::memory_order_acquire) : m_nPageStopSnap;
    // Unchanged counters are the cheap way out. A change need not mean this job, so the job's own
    // record decides. The snapshots are not renewed here: after a change, later calls ask the
    // record again until Snapshot runs.
    if (app.m_nStopCounter.load(std::memory_order_acquire) == m_nAppStopSnap && nPageStop == m_nPageStopSnap)
        return true;
    uint32_t nStop = 0;
    if (!app.GetJobRecord(uint32_t(m_nJobId), &nStop, nullptr) || nStop) {
        m_bStopped = true; // no record counts as stopped
        return false;
    }
    return true;
}

bool tdxProgress::IsCurrentJob()
{
    // A page that has moved on to another job no longer matches, which keeps late percentages and
    // final records of the old job from being posted. An id of -1 matches no job.
    return m_pOwner && m_nJobId != -1 && uint32_t(m_nJobId) == m_pOwner->GetProgressJobId();
}

void tdxProgress::Post(stProgressTextItem* pItem)
{
    if (!pItem)
        return;
    // The record belongs to the application from here on, which also frees it when there is no
    // main window. It must not be touched after this call.
    tdxGetEngineApp().PostProgressText(pItem, m_pOwner && m_pOwner->GetCompareMode() == 7);
}

void tdxProgress::Begin(const wxString& strText, const uint32_t& nShown)
{
    m_strStep = strText;
    Snapshot();
    m_nShown = nShown;
    // A quiet page only loses its texts: the snapshots are already taken, so the stop checks work
    // as usual.
    if (m_pOwner && m_pOwner->m_nQuiet.load(std::memory_order_acquire)) {
        m_nShown = 0;
        return;
    }
    if (!m_nShown)
        return;
    stProgressTextItem* p = NewStringItem(m_strStep);
    if (!p)
        return;
    p->m_nJobId = m_nJobId;
    p->m_nCompareMode = m_pOwner ? m_pOwner->GetCompareMode() : -1;
    p->m_nBegin = 1;
    p->m_pOwner = m_pOwner;
    Post(p);
}

void tdxProgress::BeginNumbered(uint32_t nNumber, const uint32_t& nShown)
{
    Begin(wxString::Format("%u", nNumber), nShown);
}

void tdxProgress::Start(const uint64_t& nTotal, const wxString& strText, const uint32_t& nShown)
{
    m_nShown = nShown;
    if (m_pOwner) {
        {
            // Orders this step after a display that holds the mutex.
            std::lock_guard<std::mutex> lock(tdxGetEngineApp().m_progressMutex);
        }
        m_pOwner->m_nProgressRunning.store(1, std::memory_order_release);
        if (m_pOwner->m_nQuiet.load(std::memory_order_acquire))
            m_nShown = 0;
    }
    m_nTotal = nTotal;
    m_strStep = strText;
    SetRange();
}

void tdxProgress::StartNumbered(const uint64_t& nTotal, uint32_t nNumber, const uint32_t& nShown)
{
    Start(nTotal, wxString::Format("%u", nNumber), nShown);
}

void tdxProgress::SetRange()
{
    m_nPercentCounter = 1;
    // A total of 1000 gives a unit of 10. Below 100 the unit is 0, so Update lets every nonzero
    // position through and ShowPercent drops the repeated percentages.
    m_nPercentUnit = m_nTotal / 100;
    // No percentage equals -1, so the 0% of the Update call below is posted even if the same
    // object has shown another range before.
    m_nLastPercent = -1;
    Snapshot();
    Update(0);
}

int tdxProgress::Update(const uint64_t& nPosition)
{
    m_nPosition = nPosition;
    if (!MayGoOn())
        return 0;
    uint32_t nRedraw = tdxGetEngineApp().m_nRedrawCounter.load(std::memory_order_acquire);
    // Most calls of a long loop end here. With a total of 1000 and the counter at 1, positions 1
    // to 10 return at once and 11 goes on. Position 0, a position past the total and a changed
    // redraw counter are let through.
    if (m_nPosition != 0 && m_nPosition <= uint64_t(m_nPercentCounter) * m_nPercentUnit &&
        m_nPosition <= m_nTotal && nRedraw == m_nRedrawSnap)
        return 1;
    if (nRedraw != m_nRedrawSnap)
        m_nLastPercent = -1; // shown again after a redraw
    m_nRedrawSnap = nRedraw;
    if (m_nPosition != 0 && m_nPosition < m_nTotal) {
        // Jump to the step that holds the position, so that a large
        // advance does not post once per call until the counter catches up.
        uint64_t nNext = m_nPercentUnit ? m_nPosition / m_nPercentUnit + 1 : uint64_t(m_nPercentCounter) + 1;
        m_nPercentCounter = nNext > UINT32_MAX ? UINT32_MAX : uint32_t(nNext);
    }
    // The figure shown is taken before the clamp, so that a total of 0
    // (counted as 1) shows 100% for any position.
    uint64_t nShownPos = m_nPosition;
    if (m_nPosition > m_nTotal)
        m_nPosition = m_nTotal;
    return m_nShown ? ShowPercent(nShownPos) : 1;
}

int tdxProgress::ShowPercent(uint64_t nPosition)
{
    // Without a page there is nothing to show; the step goes on.
    if (!m_pOwner)
        return 1;
    uint64_t nTotal = m_nTotal ? m_nTotal : 1;
    // The product is formed in 128 bits because a large 64-bit position times 100 would overflow.
    // The division rounds down: 259 of 1000 shows 25, and 100 appears only when the position
    // reaches the total.
    uint64_t nPercent = nPosition >= nTotal ? 100 : uint64_t((unsigned __int128)nPosition * 100 / nTotal);
    if (nPercent > 100)
        nPercent = 100;
    if (!IsCurrentJob() || int32_t(nPercent) == m_nLastPercent)
        return 1;
    m_nLastPercent = int32_t(nPercent);
    wxString strText = m_strStep + _(" ") + wxString::Format("%d", int(nPercent)) + "%" + m_strStatus;
    stProgressTextItem* p = NewStringItem(strText);
    if (!p)
        return 1;
    p->m_nPercent = int32_t(nPercent);
    p->m_nState = 1;
    p->m_nJobId = m_nJobId;
    p->m_nCompareMode = m_pOwner->GetCompareMode();
    p->m_pOwner = m_pOwner;
    Post(p);
    return 1;
}

void tdxProgress::End(int nStatus)
{
    uint64_t nTotal = m_nTotal;
    // Brings a step that may go on to its total. For a stopped step Update returns before posting,
    // so the final record below carries the last percentage posted, or 0 if there was none.
    Update(nTotal);
    if (!m_nShown)
        return;
    if (IsCurrentJob()) {
        if (stProgressTextItem* p = NewStringItem(StatusText(nStatus))) {
            p->m_nPercent = m_nLastPercent < 0 ? 0 : m_nLastPercent;
            p->m_nState = 1;
            p->m_nJobId = m_nJobId;
            p->m_nCompareMode = m_pOwner->GetCompareMode();
            p->m_nFinal = 1;
            p->m_pOwner = m_pOwner;
            Post(p);
        }
    }
    if (m_pOwner)
        m_pOwner->m_nProgressRunning.store(0, std::memory_order_release);
}

void tdxProgress::Abort(int nStatus)
{
    End(nStatus);
}
