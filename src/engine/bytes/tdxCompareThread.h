#pragma once
// Worker whose only job is to tell a window that a compare has finished: it
// queues the page's compare-finished event and touches no window itself.
#include <wx/event.h>
#include <wx/thread.h>
#include <cstdint>

// Posted to the compare page with id -1 when a compare job has ended. A
// thread event, since the engine links no GUI library (and it copies safely).
wxDECLARE_EVENT(tdEVT_COMPARE_FINISHED, wxThreadEvent);

class tdxCompareThread : public wxThread {
public:
    // Joinable: the creator waits for it and deletes it.
    explicit tdxCompareThread(int32_t value);
    // Detached: deletes itself when Entry returns.
    tdxCompareThread(void* job, int32_t value, int32_t wordA);

    // The handler must outlive the queued event.
    void SetTarget(wxEvtHandler* handler) { m_pTarget = handler; }
    // Create with the default stack size, then run; false when either failed.
    bool Start();

    void OnExit() override {}

protected:
    ExitCode Entry() override;

private:
    int32_t m_iWordA = 0;
    void* m_pJob = nullptr;
    int32_t m_iValue = 0;
    int32_t m_iWordD = 0;
    wxEvtHandler* m_pTarget = nullptr;
};
