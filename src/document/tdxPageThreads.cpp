/*
 * Runs a loader record on a joinable thread and holds the process-wide UTF-8 flag and the
 * clipboard reader. A tdThread owns its record until Entry passes it to RunFileJob. The worker
 * writes the result, so GetResult has a meaning only once the thread has ended.
 */
#include "document/tdxPageThreads.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <fstream>
#include <string>

std::atomic<int>& Utf8TextFlag()
{
    static std::atomic<int> flag{0};
    return flag;
}

void ResetUtf8Flag() { Utf8TextFlag().store(0, std::memory_order_release); }

namespace {

wxString ReadRegistrationId()
{
    // A /proc file tells no size: read its first line as a stream.
    std::ifstream file("/proc/sys/kernel/random/uuid");
    std::string line;
    if (!file || !std::getline(file, line))
        return wxString();
    return wxString::FromUTF8(line).Upper();
}

} // namespace

tdRegisteredThread::tdRegisteredThread() : wxThread(wxTHREAD_JOINABLE), m_strRegistration(ReadRegistrationId()) {}

tdThread::tdThread(stFileJob* job) : m_pJob(job) {}

tdThread::~tdThread()
{
    // A thread that never ran still owns its record.
    delete m_pJob;
}

bool tdThread::Start()
{
    // On false Entry has not run, so the destructor still frees the record.
    return Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
}

wxThread::ExitCode tdThread::Entry()
{
    wxMutexLocker lock(m_mutex);
    stFileJob* job = m_pJob;
    // Cleared before the job runs, so the destructor cannot delete the record a second time.
    m_pJob = nullptr;
    m_nResult = RunFileJob(job);
    return nullptr;
}

namespace tdxpage {

bool ReadClipboardText(wxString& text)
{
    // The locker closes the clipboard on each return path.
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
        return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return false;
    text = data.GetText();
    return true;
}

} // namespace tdxpage
