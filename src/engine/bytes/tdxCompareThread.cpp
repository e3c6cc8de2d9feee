/*
 * Runs a thread whose Entry posts one finished event to the target and ends. SetTarget belongs
 * before Start, since Entry may run at once and posts nothing while the target is null.
 */
#include "engine/bytes/tdxCompareThread.h"

wxDEFINE_EVENT(tdEVT_COMPARE_FINISHED, wxThreadEvent);

tdxCompareThread::tdxCompareThread(int32_t value) : wxThread(wxTHREAD_JOINABLE), m_iValue(value) {}

tdxCompareThread::tdxCompareThread(void* job, int32_t value, int32_t wordA)
    : wxThread(wxTHREAD_DETACHED), m_iWordA(wordA), m_pJob(job), m_iValue(value)
{
}

bool tdxCompareThread::Start()
{
    if (Create() != wxTHREAD_NO_ERROR)
        return false;
    return Run() == wxTHREAD_NO_ERROR;
}

wxThread::ExitCode tdxCompareThread::Entry()
{
    wxThreadEvent event(tdEVT_COMPARE_FINISHED, -1);
    if (m_pTarget)
        m_pTarget->AddPendingEvent(event); // queues a copy for the GUI thread
    return nullptr;
}
