// How commands end: each has exactly one result event with its outcome (done, failed with a
// reason, cancelled), and a queued download, announced at once, ends with exactly one
// transfer-ended event (13023) however far it got. Real servers: proftpd, and the scripted
// server for a transfer that stalls or loses its connection half way.
#include "WorkerDriver.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

// Proftpd rows use the suite's real server. Stall and Drop rows start a ScriptedFtp in the mode of
// that name, for endings that must happen in mid-transfer.
enum class Server { Proftpd, Stall, Drop };

// One download and the ending it must have. The row's name is also the trace label and the local
// file's name, so "done" is written to "done.out"; two rows with one name would share a target.
struct stEndCase {
    const char* name;
    Server server;
    // Read for Proftpd rows only; the scripted rows log in as "u" with "p" whatever stands here.
    const char* password; // null: the server's own
    const char* remote;   // the file asked for
    bool missingLocalFolder;
    // Cancels only after bytes have arrived, so the row needs a server that keeps the transfer
    // open, as Stall does.
    bool cancelRunning;
    orv::NetOutcome outcome;
    const char* reason; // part of the message ("" when any non-empty reason will do)
};

const stEndCase kCases[] = {
    {"done", Server::Proftpd, nullptr, "a.txt", false, false, orv::NetOutcome::Done,
     "File downloaded sucessfully."},
    {"refused login", Server::Proftpd, "wrong", "a.txt", false, false, orv::NetOutcome::Failed,
     "530"},
    {"no local folder", Server::Proftpd, nullptr, "a.txt", true, false, orv::NetOutcome::Failed,
     "Unable to open local file: "},
    {"missing remote file", Server::Proftpd, nullptr, "missing.txt", false, false,
     orv::NetOutcome::Failed, ""},
    {"connection dropped", Server::Drop, nullptr, "big.bin", false, false,
     orv::NetOutcome::Failed, ""},
    {"cancelled", Server::Stall, nullptr, "big.bin", false, true, orv::NetOutcome::Cancelled,
     "Canceled"},
};

class EndEvents : public ProftpdSuite<EndEvents> {
protected:
    void SetUp() override
    {
        ProftpdSuite::SetUp();
        orv::stNetEngineConfig config = TestConfig(m_dir);
        config.m_nStallTimeout = 120; // a stalled transfer runs until it is cancelled
        orv::SetNetEngineConfig(config);
        // The unnamed stream closes at the end of the statement, so the file is complete on disk
        // before a test asks the server for it.
        std::ofstream(s_ftp->Home() + "/a.txt") << "hello\n";
    }
};

// Picks one command's events out of a sink that gathers them for all commands. The order is kept,
// and an id without events gives an empty vector, which the tests use to show that nothing was
// sent.
std::vector<orv::NetEventData> Of(const std::vector<orv::NetEventData>& events,
                                  const wxString& commandId)
{
    std::vector<orv::NetEventData> out;
    for (const orv::NetEventData& e : events)
        if (e.m_strCommandId == commandId)
            out.push_back(e);
    return out;
}

// Each row runs one download to its end, then compares three things: the result event, the
// transfer-ended event, which must tell the same outcome and texts, and the file on disk.
TEST_F(EndEvents, EveryDownloadEndsOnceWithItsOutcomeAndReason)
{
    for (const stEndCase& row : kCases) {
        SCOPED_TRACE(row.name);
        // A new sink for each row keeps the counts below to that row. Sink and server are declared
        // before the worker, so they are destroyed after it.
        EventSink sink;
        ScriptedFtp scripted;
        Settings s;
        if (row.server == Server::Proftpd) {
            s = BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(), ProftpdServer::kUser,
                             row.password ? row.password : ProftpdServer::kPassword);
        } else {
            ASSERT_TRUE(scripted.Start(row.server == Server::Stall ? "stall" : "drop"))
                << scripted.Error();
            s = BaseSettings("AccountTypeFTP", "FTP", scripted.Port(), "u", "p");
        }
        // The test makes no "none" folder, so "none/no local folder.out" cannot be opened for
        // writing.
        const std::string local =
            m_dir.File(std::string(row.missingLocalFolder ? "none/" : "") + row.name + ".out");
        const wxString folder = row.server == Server::Proftpd ? W(s_ftp->Home()) : "/";
        WorkerDriver worker(s, sink);
        const wxString id = worker.NextId();
        worker->Download(folder, row.remote, W(local), "owner", id, false);
        if (row.cancelRunning) {
            // Waits for a progress event with bytes done, not just any progress event: a cancel
            // sent earlier could reach the command before its transfer runs, which is another
            // ending, tested below.
            ASSERT_TRUE(PumpUntil([&] {
                for (const orv::NetEventData& e : Of(sink.Net(orv::IdProgress), id))
                    if (e.m_dDone > 0)
                        return true;
                return false;
            }));
            worker->CancelCommand(id);
        }
        const orv::NetEventData result = worker.Await(id, orv::IdDownloaded);
        worker.Stop();

        // Await is content with one result, so a duplicate would show only in this count.
        EXPECT_EQ(Of(sink.Net(orv::IdDownloaded), id).size(), 1u);
        EXPECT_EQ(result.GetOutcome(), row.outcome) << result.m_strMessage;
        // Find gives a position, and a match at the start is 0, so the result is compared with
        // wxNOT_FOUND and not used as a truth value.
        EXPECT_NE(result.m_strMessage.Find(row.reason), wxNOT_FOUND) << result.m_strMessage;
        EXPECT_FALSE(result.m_strMessage.empty());
        // These are libcurl's words for a transfer stopped from a callback; a cancelled row must
        // say "Canceled" instead.
        EXPECT_FALSE(result.m_strMessage.Contains("Callback aborted"));
        // The reason is also where the queue rows read it; only a failure has one.
        EXPECT_EQ(result.m_strErrorText,
                  row.outcome == orv::NetOutcome::Failed ? result.m_strMessage : wxString());

        const std::vector<orv::NetEventData> ended = Of(sink.Net(orv::IdTransferEnded), id);
        // An assertion that ends the test, because the lines after it index the first element.
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].GetOutcome(), row.outcome);
        EXPECT_EQ(ended[0].m_strMessage, result.m_strMessage);
        EXPECT_EQ(ended[0].m_strErrorText, result.m_strErrorText);
        EXPECT_EQ(ended[0].m_nCommandType, orv::CmdDownload);
        // The target is filled in for every outcome, even when the login was refused and no
        // transfer began.
        EXPECT_EQ(ended[0].m_strTarget.empty(), false);
        // Nothing is left at the target unless the download was whole.
        EXPECT_EQ(fs::exists(local), row.outcome == orv::NetOutcome::Done);
    }
}

// The stalled download keeps the worker busy, so the second command is still waiting when it is
// cancelled. Such a command is reported by a single progress event with the outcome Cancelled, and
// gets neither a download result nor a transfer-ended event.
TEST_F(EndEvents, ACommandCancelledInTheQueueEndsCancelledWithoutRunning)
{
    EventSink sink;
    ScriptedFtp stall;
    ASSERT_TRUE(stall.Start("stall")) << stall.Error();
    WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", stall.Port(), "u", "p"), sink);
    const wxString running = worker.NextId();
    worker->Download("/", "big.bin", W(m_dir.File("big.bin")), "owner", running, false);
    ASSERT_TRUE(PumpUntil([&] { return !Of(sink.Net(orv::IdProgress), running).empty(); }));
    const wxString queued = worker.NextId();
    worker->Download("/", "next.bin", W(m_dir.File("next.bin")), "owner", queued, false);
    // The waiting command is cancelled first. The other way round, the worker could be free to
    // start it before its own cancel came.
    worker->CancelCommand(queued);
    worker->CancelCommand(running);
    worker.Await(running, orv::IdDownloaded);
    worker.Stop();
    const std::vector<orv::NetEventData> dropped = Of(sink.Net(orv::IdProgress), queued);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].GetOutcome(), orv::NetOutcome::Cancelled);
    EXPECT_EQ(dropped[0].m_strMessage, "Canceled");
    EXPECT_TRUE(Of(sink.Net(orv::IdDownloaded), queued).empty());
    EXPECT_TRUE(Of(sink.Net(orv::IdTransferEnded), queued).empty());
}

TEST_F(EndEvents, ACommandWithoutAnIdGetsOneItsEventsCarry)
{
    EventSink sink;
    WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(),
                                     ProftpdServer::kUser, ProftpdServer::kPassword),
                        sink);
    worker->Download(W(s_ftp->Home()), "a.txt", W(m_dir.File("a.out")), "owner", "", false);
    // The caller does not know the id the command was given, so Await cannot be used; the sink is
    // pumped until the one result is there and the id is read from it.
    ASSERT_TRUE(PumpUntil([&] { return sink.Net(orv::IdDownloaded).size() == 1; }));
    const wxString id = sink.Net(orv::IdDownloaded)[0].m_strCommandId;
    EXPECT_FALSE(id.empty());
    // Here at() throws if the event is missing, which fails the test, where an index would read
    // past the end.
    EXPECT_EQ(sink.Net(orv::IdTransferStarted).at(0).m_strCommandId, id); // the announcement
    EXPECT_EQ(sink.Net(orv::IdTransferEnded).at(0).m_strCommandId, id);
}

} // namespace
