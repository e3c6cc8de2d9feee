#pragma once
// Smaller pieces of the page's thread and process state: the process-wide UTF-8 text flag
// that the character readers consult, the registered thread classes that run a loader
// record under their own lock, and the clipboard and integer helpers of the page.
#include "document/tdxCompareJob.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>

// The UTF-8 text flag: 0 unless something sets it; a session's preparation clears it.
std::atomic<int>& Utf8TextFlag();
void ResetUtf8Flag();

// A joinable thread that carries the machine's registration id: the first line of the
// kernel's random UUID, upper-cased, or empty when it cannot be read.
class tdRegisteredThread : public wxThread {
public:
    tdRegisteredThread();
    const wxString& GetRegistrationId() const { return m_strRegistration; }

protected:
    ExitCode Entry() override { return nullptr; }
    void OnExit() override {}

    int32_t m_nWord = 0;
    wxString m_strRegistration;
    int32_t m_nWord2 = -1;
};

// Runs one loader record under its own mutex; owns the record until it ran.
class tdThread : public tdRegisteredThread {
public:
    explicit tdThread(stFileJob* job);
    ~tdThread() override;

    // Create, and Run when that worked.
    bool Start();
    int GetResult() const { return m_nResult; }

protected:
    ExitCode Entry() override;

private:
    stFileJob* m_pJob;
    wxMutex m_mutex;
    wxCondition m_condition{m_mutex};
    int m_nResult = 0;
};

namespace tdxpage {

// The clipboard's Unicode text into `text`; false when it held none.
bool ReadClipboardText(wxString& text);

inline int32_t MinOf(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t MaxOf(int32_t a, int32_t b) { return a < b ? b : a; }

} // namespace tdxpage
