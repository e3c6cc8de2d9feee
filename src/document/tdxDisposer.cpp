/*
 * Queues closures under one mutex and runs them one at a time on a worker thread, in the order
 * they came. Two growing counters, of items queued and items finished, let a caller wait for its
 * own point in the queue while others go on adding.
 */
#include "document/tdxDisposer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tdxdispose {
namespace {

class Disposer {
public:
    ~Disposer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Add(std::function<void()> work)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(work));
            ++m_nQueued;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
        }
        m_wake.notify_all();
    }

    void Drain()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const unsigned long long target = m_nQueued;
        // Waits for the count as it stood on entry: with 5 queued it returns once 5 are freed,
        // even if a sixth has come since.
        m_done.wait(lock, [&] { return m_nFreed >= target; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_bStop || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping, and nothing is left to free
            std::function<void()> work = std::move(m_queue.front());
            m_queue.pop_front();
            // Unlocked while the work runs, so Add need not wait for a long deletion. The closure
            // is dropped before the count rises, so what it captured is gone when Drain returns.
            lock.unlock();
            work();
            work = nullptr;
            lock.lock();
            ++m_nFreed;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_queue;
    unsigned long long m_nQueued = 0;
    unsigned long long m_nFreed = 0;
    bool m_bStop = false;
    std::thread m_thread;
};

Disposer& Instance()
{
    static Disposer disposer;
    return disposer;
}

} // namespace

void Later(std::function<void()> work)
{
    if (work)
        Instance().Add(std::move(work));
}

void Drain() { Instance().Drain(); }

} // namespace tdxdispose
