#pragma once
// A real worker on the test's loop: queue a command with a fresh id, wait for its result.
#include "NetTestSupport.h"

#include "remote/engine/net/orvNetThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tdxtest::remote {

class WorkerDriver {
public:
    WorkerDriver(const Settings& settings, EventSink& sink) : m_sink(sink)
    {
        m_pThread = dynamic_cast<orv::NetThreadFileBased*>(orv::CreateNetThread(settings, &sink));
        if (m_pThread) {
            m_strId = m_pThread->GetThreadId();
            m_pThread->Run();
        }
    }
    ~WorkerDriver() { Stop(); }
    WorkerDriver(const WorkerDriver&) = delete;
    WorkerDriver& operator=(const WorkerDriver&) = delete;

    orv::NetThreadFileBased* operator->() { return m_pThread; }
    orv::NetThreadFileBased* Get() { return m_pThread; }

    // Unique in the process, so that results of earlier workers never answer a wait.
    static wxString NextId()
    {
        static std::atomic<int> next{0};
        return wxString::Format("CMD-%d", ++next);
    }

    // The result event of the command, or a record with the message "no result".
    orv::NetEventData Await(const wxString& commandId, int resultId, int timeoutMs = 60000)
    {
        orv::NetEventData found;
        found.m_strMessage = "no result";
        PumpUntil(
            [&] {
                for (const stSeenEvent& e : m_sink.m_events)
                    if (e.type == G_NETEVT && e.id == resultId &&
                        e.net.m_strCommandId == commandId) {
                        found = e.net;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return found;
    }

    // Stops the worker and waits for its ended event.
    void Stop()
    {
        if (!m_pThread)
            return;
        m_pThread->Stop();
        m_pThread = nullptr;
        const wxString id = m_strId;
        EXPECT_TRUE(PumpUntil([&] {
            for (const stSeenEvent& e : m_sink.m_events)
                if (e.type == G_THREADEVT && e.id == orv::IdThreadEnded && e.threadId == id)
                    return true;
            return false;
        })) << "worker did not end";
    }

private:
    EventSink& m_sink;
    orv::NetThreadFileBased* m_pThread = nullptr; // detached: deletes itself
    wxString m_strId;
};

} // namespace tdxtest::remote
