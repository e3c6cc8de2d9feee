// The worker's queue: order, cancelling, clearing, stopping, account updates and the
// results of commands that run no protocol operation. A stalled download from the scripted
// server keeps a command running for as long as a case needs one.
#include "WorkerDriver.h"

#include <filesystem>

namespace {

using namespace tdxtest::remote;

// A WorkerDriver made in a test body is destroyed before the fixture's members, so its Stop still
// finds the sink, the settings and the stalling server alive.
class Worker : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.File("tmproot"));
        orv::stNetEngineConfig config = TestConfig(m_dir);
        config.m_nStallTimeout = 120; // a stalled transfer runs until it is cancelled
        orv::SetNetEngineConfig(config);
        ASSERT_TRUE(m_stall.Start("stall")) << m_stall.Error();
        m_settings = BaseSettings("AccountTypeFTP", "FTP", m_stall.Port(), "u", "p");
    }

    // Starts a download that stalls half way; returns its id once bytes are flowing.
    wxString StartStalled(WorkerDriver& worker)
    {
        // The id is fresh, so progress of an earlier download cannot satisfy the wait below.
        // Progress with zero bytes does not count either: on return the transfer is really under
        // way.
        const wxString id = worker.NextId();
        worker->Download("/", "big.bin", W(m_dir.File("big.bin")), "owner", id, false);
        EXPECT_TRUE(PumpUntil([&] {
            for (const orv::NetEventData& e : m_sink.Net(orv::IdProgress))
                if (e.m_strCommandId == id && e.m_dDone > 0)
                    return true;
            return false;
        }));
        return id;
    }

    // The ids come in the order in which the sink received the events, which is how the tests
    // check the order of execution.
    std::vector<wxString> ResultIds(int resultId)
    {
        std::vector<wxString> out;
        for (const orv::NetEventData& e : m_sink.Net(resultId))
            out.push_back(e.m_strCommandId);
        return out;
    }

    ScratchDir m_dir;
    ScriptedFtp m_stall;
    Settings m_settings;
    EventSink m_sink;
};

TEST_F(Worker, AccountTypesWithoutAProtocolGetNoWorker)
{
    Settings s = m_settings;
    // This account type yields a null thread. With the key erased, the same settings yield a
    // worker with the FTP protocol, so FTP is what a missing type falls back to.
    s["Account Type"] = "AccountTypeWebDAV";
    EXPECT_EQ(orv::CreateNetThread(s, &m_sink), nullptr);
    s.erase("Account Type");
    WorkerDriver worker(s, m_sink);
    ASSERT_TRUE(worker.Get());
    EXPECT_TRUE(dynamic_cast<orv::NetProtocolFTP*>(worker->GetProtocol()));
}

TEST_F(Worker, CommandsQueuedBeforeTheStartRunInOrder)
{
    // WorkerDriver would call Run in its constructor. This case needs commands in the queue before
    // the start, so it holds the thread itself and has to stop it itself.
    orv::NetThreadFileBased* raw =
        dynamic_cast<orv::NetThreadFileBased*>(orv::CreateNetThread(m_settings, &m_sink));
    ASSERT_TRUE(raw);
    for (const char* id : {"N1", "N2", "N3"})
        raw->QueueNotice("/pub", "f.txt", "owner", id);
    auto* nothing = new orv::NET_THREAD_FILE_COMMAND_PARAMS;
    nothing->m_strCommandId = "N0";
    raw->PushCommand(nothing); // type 0: discarded without an event
    auto* odd = new orv::NET_THREAD_FILE_COMMAND_PARAMS;
    odd->m_nType = 30;
    odd->m_strCommandId = "N30";
    // The odd type is queued last and answers with a failed IdChecked. As the queue runs in order,
    // that one event also tells that N1, N2, N3 and the discarded N0 are done.
    raw->PushCommand(odd);
    // Announced at once, with the file's URL.
    ASSERT_TRUE(PumpUntil([&] { return m_sink.Net(orv::IdTransferStarted).size() == 3; }));
    // The folder keeps its own leading slash behind the one that ends the host part, hence the
    // double slash before pub.
    EXPECT_EQ(m_sink.Net(orv::IdTransferStarted)[0].m_strUrl,
              wxString::Format("ftp://127.0.0.1:%d//pub/f.txt", m_stall.Port()));
    EXPECT_EQ(m_sink.Net(orv::IdTransferStarted)[0].m_strTarget, "f.txt");
    raw->Run();
    ASSERT_TRUE(PumpUntil([&] { return m_sink.Count(G_NETEVT, orv::IdChecked) == 1; }));
    EXPECT_EQ(ResultIds(orv::IdNoticeReached), (std::vector<wxString>{"N1", "N2", "N3"}));
    for (const orv::NetEventData& e : m_sink.Net(orv::IdNoticeReached))
        EXPECT_FALSE(e.m_bSuccess);
    EXPECT_FALSE(m_sink.Net(orv::IdChecked)[0].m_bSuccess);
    EXPECT_EQ(m_sink.Net(orv::IdChecked)[0].m_strCommandId, "N30");
    EXPECT_EQ(m_sink.Count(G_THREADEVT, orv::IdThreadStarted), 1u);
    EXPECT_EQ(m_sink.Count(G_NETEVT, orv::IdConnected), 0u); // no server traffic
    // The raw pointer must not be used after this call, since the thread deletes itself. Waiting
    // for the ended event keeps the worker from outliving the sink.
    raw->Stop();
    ASSERT_TRUE(PumpUntil([&] { return m_sink.Count(G_THREADEVT, orv::IdThreadEnded) == 1; }));
}

TEST_F(Worker, CancellingTheRunningCommandEndsItWithItsOwnResult)
{
    WorkerDriver worker(m_settings, m_sink);
    const wxString id = StartStalled(worker);
    EXPECT_TRUE(worker->IsBusy());
    EXPECT_TRUE(worker->IsTransferring());
    worker->CancelCommand(id);
    const orv::NetEventData r = worker.Await(id, orv::IdDownloaded);
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_TRUE(r.m_bCancelled);
    // Await hands back a record on a timeout too, so this check proves that a real result arrived.
    EXPECT_NE(r.m_strMessage, "no result");
    // Nothing at the target: the partial download was removed.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("big.bin")));
    // The worker goes on.
    const wxString next = worker.NextId();
    worker->QueueNotice("/", "x", "owner", next);
    EXPECT_EQ(worker.Await(next, orv::IdNoticeReached).m_strCommandId, next);
}

TEST_F(Worker, CancellingQueuedCommandsDropsTheFirstWithTheIdAndReportsIt)
{
    WorkerDriver worker(m_settings, m_sink);
    const wxString running = StartStalled(worker);
    // The stalled download is already out of the queue and holds it up, so these four stay queued:
    // Q1, Q2, Q3, Q2. Cancelling Q3 leaves Q1, Q2, Q2, cancelling Q2 takes one of the two, and an
    // unknown id changes nothing, which leaves a size of 2.
    for (const char* id : {"Q1", "Q2", "Q3", "Q2"})
        worker->QueueNotice("/", "x", "owner", id);
    worker->CancelCommand("Q3");
    worker->CancelCommand("Q2");
    worker->CancelCommand("none");
    EXPECT_EQ(worker->GetQueueSize(), 2);
    ASSERT_TRUE(PumpUntil([&] { return m_sink.Net(orv::IdProgress).size() >= 2; }));
    std::vector<wxString> dropped;
    // A dropped command is reported through IdProgress as well, with success false, so the running
    // download's own progress has to be filtered out by its id.
    for (const orv::NetEventData& e : m_sink.Net(orv::IdProgress))
        if (e.m_strCommandId != running) {
            dropped.push_back(e.m_strCommandId);
            EXPECT_FALSE(e.m_bSuccess);
            EXPECT_EQ(e.m_strOwnerKey, "owner");
            EXPECT_EQ(e.m_strThreadId, worker->GetThreadId());
        }
    EXPECT_EQ(dropped, (std::vector<wxString>{"Q3", "Q2"}));
    // Ending the stalled download lets the worker go on to the two notices that are left.
    worker->CancelCommand(running);
    ASSERT_TRUE(PumpUntil([&] { return m_sink.Net(orv::IdNoticeReached).size() == 2; }));
    EXPECT_EQ(ResultIds(orv::IdNoticeReached), (std::vector<wxString>{"Q1", "Q2"}));
}

TEST_F(Worker, ClearingTheQueuePostsNothingAndStopsTheRunningCommand)
{
    WorkerDriver worker(m_settings, m_sink);
    const wxString running = StartStalled(worker);
    for (int i = 0; i < 5; ++i)
        worker->QueueNotice("/", "x", "owner", wxString::Format("C%d", i));
    worker->ClearQueue();
    EXPECT_EQ(worker->GetQueueSize(), 0);
    // Clearing also marks the command in progress as cancelled, so the stalled download ends with
    // a cancelled result of its own.
    EXPECT_TRUE(worker->IsCancelled());
    const orv::NetEventData r = worker.Await(running, orv::IdDownloaded);
    EXPECT_TRUE(r.m_bCancelled);
    // The condition is never true, so this just pumps events for 100 ms. A result wrongly posted
    // for a cleared notice gets time to show up before the check for none.
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(m_sink.Net(orv::IdNoticeReached).empty());
}

TEST_F(Worker, AccountUpdatesChangeTheNextCommandWithoutAnEvent)
{
    WorkerDriver worker(m_settings, m_sink);
    worker->UpdateAccountProperty("Port", "4711");
    Settings more;
    more["Server Address"] = "localhost";
    worker->UpdateAccount(more);
    // Announcements read the account under the queue lock, after the updates ran.
    ASSERT_TRUE(PumpUntil([&] { return worker->GetQueueSize() == 0 && !worker->IsBusy(); }));
    PumpUntil([] { return false; }, 50);
    // The count is taken after the short pump above, so late events such as the thread's start are
    // not charged to the notice.
    const size_t before = m_sink.m_events.size();
    const wxString id = worker.NextId();
    worker->QueueNotice("/d", "f", "owner", id);
    worker.Await(id, orv::IdNoticeReached);
    EXPECT_EQ(m_sink.Net(orv::IdTransferStarted).back().m_strUrl, "ftp://localhost:4711//d/f");
    // The two new events are the announcement and the notice's result. An event posted by either
    // account update would raise the total.
    EXPECT_EQ(m_sink.m_events.size(), before + 2);
}

// Linux lists one entry per live thread of the process in this folder, the calling thread
// included.
size_t ThreadsOfThisProcess()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

TEST_F(Worker, StopEndsAnIdleWorkerAndItIsGoneOnceItsEndIsHandled)
{
    WorkerDriver worker(m_settings, m_sink);
    ASSERT_TRUE(PumpUntil([&] { return m_sink.Count(G_THREADEVT, orv::IdThreadStarted) == 1; }));
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(m_sink.m_events.size(), 1u); // the started event only
    // Counted while the worker is idle but alive, so it includes the worker's thread. If it was 3
    // here, it has to be 2 after Stop.
    const size_t running = ThreadsOfThisProcess(); // (a sanitizer may add one of its own)
    worker.Stop();
    EXPECT_EQ(m_sink.Count(G_THREADEVT, orv::IdThreadEnded), 1u);
    // Handling the end waited for the system thread: nothing of the worker still runs, so
    // the program may end at once.
    EXPECT_EQ(ThreadsOfThisProcess(), running - 1);
}

} // namespace
