// The "Uploads/Downloads" window fed by real workers: the manager's own downloads from
// loopback servers (proftpd, and the scripted server whose transfer stalls half way), each
// row followed to its end: done, failed with the engine's reason, cancelled by the prompt,
// by the row's X while running and while still queued. Then "Clear List", the keys and
// the close of the window.
#include "remote/manager/ManagerHost.h"
#include "remote/manager/orvQueue.h"

#include "NetTestSupport.h"
#include "ManagerFakes.h"
#include "support/GuiTest.h"
#include "support/RealInput.h"
#include "support/TestFrame.h"

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace tdxtest::remote;

class QueueRows : public ManagerHostTest<>, public SharedServers<QueueRows, false> {
public:
    static void SetUpTestSuite() { Start(); }
    static void TearDownTestSuite() { Stop(); }

protected:
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        ASSERT_TRUE(s_bUp) << Errors();
        fs::create_directories(m_dir.File("tmproot"));
        orv::stNetEngineConfig config = TestConfig(m_dir);
        config.m_nStallTimeout = 120; // a stalled transfer runs until it is cancelled
        orv::SetNetEngineConfig(config);
        ASSERT_TRUE(orv::NetManager::InitTempPath(W(m_dir.File("tmproot"))));
        std::ofstream(s_ftp->Home() + "/a.txt") << "hello\n";
        // The stalling server lists one big file.
        std::ofstream(m_dir.File("listing")) << "-rw-r--r-- 1 u g 4194304 Jan 02 2024 big.bin\r\n";
        ASSERT_TRUE(m_stall.Start("stall", {m_dir.File("listing")})) << m_stall.Error();

        orv::NetManagerSettings settings;
        settings.hostListener = &m_host;
        settings.hostListenerIds = {13014};
        StartManager(settings, "queue host", wxPoint(0, 0), wxSize(200, 100));
        // A dismissed password question, as the real prompt gives it.
        m_manager->SetPromptAsker([](wxWindow*, const orv::NET_PASSWORD_REQUEST&, const wxString&,
                                     const wxString&) { return orv::NetPromptAnswer{}; });
        auto list = std::make_unique<orv::AccountList>();
        list->SetAccount(Account("OK", s_ftp->FtpPort(), ProftpdServer::kPassword));
        list->SetAccount(Account("ASKS", s_ftp->FtpPort(), ""));
        list->SetAccount(Account("STALL", m_stall.Port(), "p"));
        {
            // A port that was free a moment ago: nobody answers there.
            SilentServer closed;
            m_closedPort = closed.Port();
        }
        list->SetAccount(Account("GONE", m_closedPort, "p"));
        m_manager->SetAccountList(list);
    }
    static orv::Settings Account(const wxString& id, int port, const std::string& password)
    {
        orv::Settings s = BaseSettings("AccountTypeFTP", "FTP", port, ProftpdServer::kUser, password);
        s["Account Id"] = id;
        s["Account Name"] = id;
        s["Connection Limit"] = "1";
        if (password.empty()) {
            s["Save Password"] = "false";
            s["Cache Password"] = "false";
        }
        return s;
    }
    // The manager's one-shot download, as the program's host asks for a pick; its row.
    NetQueueItem* Download(const wxString& account, const wxString& remote, wxString& requestId)
    {
        const wxString local = W(m_dir.File("out-" + std::to_string(++m_nDownloads)));
        if (!m_manager->Download(local, remote, account, &requestId))
            return nullptr;
        NetQueueItem* row = nullptr;
        tdxtest::RunEventsUntil([&] {
            row = Queue() ? Queue()->FindRow(requestId) : nullptr;
            return row != nullptr;
        }, kNetWaitMs);
        return row;
    }
    NetQueueControl* Queue() const
    {
        return m_manager->GetQueueWindow() ? m_manager->GetQueueWindow()->GetQueueControl() : nullptr;
    }
    // Request ids of the rows, top to bottom, by the names given.
    wxString Order(const std::map<wxString, wxString>& names) const
    {
        wxString out;
        for (wxSizerItem* item : Queue()->GetSizer()->GetChildren()) {
            auto found = names.find(static_cast<NetQueueItem*>(item->GetWindow())->m_requestId);
            out << (out.empty() ? "" : " ") << (found == names.end() ? "?" : found->second);
        }
        return out;
    }
    // A real click on the row's cancel button.
    static void ClickCancel(NetQueueItem* row)
    {
        wxBitmapButton* button = row->m_btnCancel;
        wxGetTopLevelParent(button)->Raise();
        tdxtest::RunEventsUntil([&] { return button->IsShownOnScreen(); });
        // The row may just have been put in or moved: the toolkit places it on screen in
        // a later layout pass, and until then the button's place there is an old one (or
        // none). It is clicked once the screen agrees with the layout.
        wxWindow* panel = button->GetParent();
        wxWindow* rows = panel->GetParent();
        const auto placed = [&] {
            const wxPoint rowsOrigin = rows->ClientToScreen(wxPoint(0, 0));
            const wxPoint rowOrigin = panel->ClientToScreen(wxPoint(0, 0));
            return rowOrigin == rowsOrigin + panel->GetPosition() &&
                   button->ClientToScreen(wxPoint(0, 0)) == rowOrigin + button->GetPosition() &&
                   button->GetScreenRect().GetWidth() > 1;
        };
        EXPECT_TRUE(tdxtest::RunEventsUntil(placed)) << "the row's X never got its place on screen";
        // Pressed only once the toolkit has seen the pointer come over this X: a window
        // the window manager moved meanwhile would take the press elsewhere, perhaps on
        // another row's X.
        bool entered = false;
        const auto enter = [&](wxMouseEvent& event) {
            entered = true;
            event.Skip();
        };
        button->Bind(wxEVT_ENTER_WINDOW, enter);
        const wxSize size = button->GetClientSize();
        const wxPoint point = button->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
        tdxtest::RunPointerTool(tdxtest::PointerMove(point), point);
        EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return entered; })) << "the pointer never came over the X";
        button->Unbind(wxEVT_ENTER_WINDOW, enter);
        tdxtest::RunPointerTool({"xdotool", "click", "1"}, point);
        tdxtest::WaitIdle();
    }

    ScratchDir m_dir;
    ScriptedFtp m_stall;
    int m_closedPort = 0;
    Recorder m_host;
    int m_nDownloads = 0;
};

TEST_F(QueueRows, EveryRowEndsWithWhatItsTransferCameTo)
{
    const struct {
        const char* name;
        const char* account;
        const char* remote; // below the server's folder for proftpd
        const char* status; // the start of the row's state text at its end
        bool reason;        // the third line is the engine's reason
    } cases[] = {
        {"done", "OK", "a.txt", "Download Complete ", false},
        {"missing file", "OK", "missing.txt", "Download Failed", true},
        {"server gone", "GONE", "a.txt", "Download Failed", true},
        {"prompt dismissed", "ASKS", "a.txt", "Canceled", false},
    };
    std::map<wxString, wxString> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t results = m_host.seen.size();
        wxString id;
        const wxString remote = W(std::string(c.account) == "GONE" ? "/" : s_ftp->Home() + "/") + c.remote;
        NetQueueItem* row = Download(c.account, remote, id);
        ASSERT_TRUE(row);
        names[id] = c.name;
        EXPECT_EQ(row->m_stFile->GetLabel(), c.remote);
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return row->m_bDone && m_host.seen.size() > results; },
                                            kNetWaitMs))
            << row->m_stStatus->GetLabel();
        EXPECT_TRUE(row->m_stStatus->GetLabel().StartsWith(c.status)) << row->m_stStatus->GetLabel();
        EXPECT_FALSE(row->m_btnCancel->IsShown());
        EXPECT_FALSE(row->m_gauge->IsShown());
        const wxString third = row->m_stProgress->GetLabel();
        if (c.reason) {
            EXPECT_FALSE(third.empty());
            EXPECT_NE(third, "Waiting on server...");
        } else if (std::string(c.name) == "done") {
            // The file's address as the user reads it: one separator before its path.
            EXPECT_EQ(third, wxString::Format("6 bytes - ftp://127.0.0.1:%d", s_ftp->FtpPort()) + remote);
        } else {
            EXPECT_EQ(third, "") << "a transfer stopped before it began waits on nothing";
        }
        EXPECT_FALSE(third.Contains("Callback aborted")) << third;
    }
    // The rows stand in the order their transfers ended.
    EXPECT_EQ(Order(names), "done missing file server gone prompt dismissed");
    Queue()->Clear();
    EXPECT_TRUE(Queue()->GetSizer()->GetChildren().empty());
}

// The window closed by its user comes back with the next transfer; a row that begins and
// ends before the toolkit has laid the window out again shows on screen where the layout put
// it, its whole state text seen, and the rows in the order the layout has them.
TEST_F(QueueRows, ARowEndedAsTheWindowCameBackShowsOnScreenAsLaidOut)
{
    wxString id;
    NetQueueItem* done = Download("OK", W(s_ftp->Home() + "/a.txt"), id);
    ASSERT_TRUE(done);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return done->m_bDone; }, kNetWaitMs));
    NetRemoteQueueDialog* window = m_manager->GetQueueWindow();
    ASSERT_TRUE(tdxtest::Activate(window));
    tdxtest::PressKeys("Escape");
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !window->IsShown(); }));

    NetQueueItem* failed = Download("OK", W(s_ftp->Home() + "/missing.txt"), id);
    ASSERT_TRUE(failed);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return failed->m_bDone; }, kNetWaitMs));
    ASSERT_TRUE(tdxtest::WaitShown(window));
    tdxtest::WaitIdle(300);
    const auto onScreen = [&](wxWindow* child) {
        const wxPoint parent = child->GetParent()->ClientToScreen(wxPoint(0, 0));
        return child->ClientToScreen(wxPoint(0, 0)) - parent;
    };
    int below = -1;
    for (wxSizerItem* item : Queue()->GetSizer()->GetChildren()) {
        auto* row = static_cast<NetQueueItem*>(item->GetWindow());
        SCOPED_TRACE(row->m_stStatus->GetLabel().utf8_string());
        EXPECT_EQ(onScreen(row), Queue()->CalcScrolledPosition(row->GetPosition()));
        EXPECT_GT(onScreen(row).y, below) << "rows on screen in the layout's order";
        below = onScreen(row).y;
        EXPECT_EQ(onScreen(row->m_stStatus), row->m_stStatus->GetPosition());
        EXPECT_EQ(onScreen(row->m_stProgress), row->m_stProgress->GetPosition());
        EXPECT_GE(row->m_stStatus->GetSize().x, row->m_stStatus->GetBestSize().x) << "the state text whole";
    }
    EXPECT_TRUE(failed->m_stStatus->GetLabel().StartsWith("Download Failed"));
}

// An FTP upload to a server that holds its reading: the row counts the bytes sent as
// sent (FTP tells nothing of what the server has taken), and ends complete once the
// server has read them.
TEST_F(QueueRows, AnFtpUploadRowSaysWhatWasSent)
{
    ScriptedFtp held;
    const std::string listing = m_dir.Write("held-listing", "");
    ASSERT_TRUE(held.Start("holdstor", {listing})) << held.Error();
    // The server holds its answers as long as the test needs: a connection takes its reply
    // timeout when it is made, and the uploads below share one.
    const orv::stNetEngineConfig config = orv::GetNetEngineConfig();
    orv::stNetEngineConfig patient = config;
    patient.m_nReplyTimeout = 120;
    orv::SetNetEngineConfig(patient);
    orv::AccountList list = m_manager->GetAccountList();
    list.SetAccount(Account("HELD", held.Port(), "p"));
    auto accounts = std::make_unique<orv::AccountList>(list);
    m_manager->SetAccountList(accounts);
    // More than the connection's buffers hold while the server does not read.
    const std::string local = m_dir.Write("up.bin", std::string(32 * 1024 * 1024, 'u'));
    ASSERT_TRUE(m_manager->Upload(W(local), "/up.bin", "HELD"));
    NetQueueItem* row = nullptr;
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] {
        wxSizer* sizer = Queue() ? Queue()->GetSizer() : nullptr;
        if (!sizer || sizer->GetItemCount() == 0)
            return false;
        row = static_cast<NetQueueItem*>(sizer->GetItem(size_t(0))->GetWindow());
        return row->m_stProgress->GetLabel().EndsWith(" / 32.0 MB sent");
    }, kNetWaitMs)) << (row ? row->m_stProgress->GetLabel() : wxString("no row"));
    EXPECT_TRUE(row->m_stStatus->GetLabel().StartsWith("Uploading ")) << row->m_stStatus->GetLabel();
    std::ofstream(held.Folder() + "/release") << "go\n";
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return row->m_bDone; }, kNetWaitMs)) << row->m_stStatus->GetLabel();
    EXPECT_TRUE(row->m_stStatus->GetLabel().StartsWith("Upload Complete ")) << row->m_stStatus->GetLabel();
    EXPECT_EQ(fs::file_size(held.Folder() + "/stored/up.bin"), 32u * 1024 * 1024);

    // A small upload is all sent while the server holds its answer: its bar shows no share
    // of what the server has taken but moves on screen, and the row ends complete once the
    // server has answered.
    fs::remove(held.Folder() + "/release");
    const std::string waits = m_dir.Write("waits.bin", std::string(2048, 'w'));
    ASSERT_TRUE(m_manager->Upload(W(waits), "/waits.bin", "HELD"));
    NetQueueItem* waiting = nullptr;
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] {
        waiting = static_cast<NetQueueItem*>(Queue()->GetSizer()->GetItem(size_t(0))->GetWindow());
        return waiting != row && waiting->m_stProgress->GetLabel() == "Waiting on server...";
    }, kNetWaitMs));
    const wxImage bar = tdxtest::Capture(waiting->m_gauge);
    EXPECT_TRUE(tdxtest::RunEventsUntil(
        [&] { return tdxtest::ComparePictures(bar, tdxtest::Capture(waiting->m_gauge)).m_nPixels > 0; }))
        << "the bar stands still while the server takes the bytes";
    EXPECT_FALSE(waiting->m_bDone);
    std::ofstream(held.Folder() + "/release") << "go\n";
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return waiting->m_bDone; }, kNetWaitMs));
    EXPECT_TRUE(waiting->m_stStatus->GetLabel().StartsWith("Upload Complete ")) << waiting->m_stStatus->GetLabel();

    // Another one stopped while it waits keeps what was sent.
    fs::remove(held.Folder() + "/release");
    const std::string small = m_dir.Write("small.bin", std::string(2048, 's'));
    ASSERT_TRUE(m_manager->Upload(W(small), "/small.bin", "HELD"));
    NetQueueItem* last = nullptr;
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] {
        last = static_cast<NetQueueItem*>(Queue()->GetSizer()->GetItem(size_t(0))->GetWindow());
        // A new row waits on the server too, before it has sent anything: all is sent once
        // the status says so.
        return last != row && last != waiting && last->m_stStatus->GetLabel() == "Uploading 100%" &&
               last->m_stProgress->GetLabel() == "Waiting on server...";
    }, kNetWaitMs)) << (last ? last->m_stStatus->GetLabel() + " | " + last->m_stProgress->GetLabel()
                             : wxString("no row"));
    ClickCancel(last);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return last->m_bDone; }, kNetWaitMs));
    EXPECT_EQ(last->m_stStatus->GetLabel(), "Canceled");
    EXPECT_EQ(last->m_stProgress->GetLabel(), "2.0 kB / 2.0 kB sent");
}

TEST_F(QueueRows, TheXStopsARunningAndAQueuedTransfer)
{
    std::map<wxString, wxString> names;
    wxString running, queued;
    NetQueueItem* first = Download("STALL", "/big.bin", running);
    ASSERT_TRUE(first);
    names[running] = "running";
    // The server sends half and stalls: the row shows how far it got.
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return first->m_stStatus->GetLabel() == "Downloading 50%"; },
                                        kNetWaitMs))
        << first->m_stStatus->GetLabel();
    EXPECT_EQ(first->m_stProgress->GetLabel(), "2.0 MB / 4.0 MB");
    EXPECT_EQ(first->m_gauge->GetValue(), 50);
    // With a connection limit of 1 the second waits in the same worker's queue.
    NetQueueItem* second = Download("STALL", "/big.bin", queued);
    ASSERT_TRUE(second);
    names[queued] = "queued";
    EXPECT_EQ(second->m_stStatus->GetLabel(), "Queued");
    EXPECT_EQ(Order(names), "queued running") << "the newest on top";

    ClickCancel(second);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return second->m_bDone; }, kNetWaitMs));
    EXPECT_EQ(second->m_stStatus->GetLabel(), "Canceled");
    EXPECT_EQ(second->m_stProgress->GetLabel(), "") << "no longer waiting on the server";
    EXPECT_FALSE(second->m_btnCancel->IsShown());
    EXPECT_EQ(Order(names), "running queued") << "ended rows below the running one";
    EXPECT_FALSE(first->m_bDone);

    // Stopping the running transfer lets the one queued behind it run.
    wxString waiting;
    NetQueueItem* third = Download("STALL", "/big.bin", waiting);
    ASSERT_TRUE(third);
    names[waiting] = "next";
    ClickCancel(first);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return first->m_bDone && !m_host.seen.empty(); },
                                        kNetWaitMs))
        << first->m_stStatus->GetLabel();
    EXPECT_EQ(first->m_stStatus->GetLabel(), "Canceled");
    EXPECT_EQ(first->m_stProgress->GetLabel(), "2.0 MB / 4.0 MB") << "how far it got";
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return third->m_stStatus->GetLabel() == "Downloading 50%"; },
                                        kNetWaitMs))
        << third->m_stStatus->GetLabel();
    EXPECT_EQ(Order(names), "next queued running");
    ClickCancel(third);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return third->m_bDone; }, kNetWaitMs));
    EXPECT_EQ(third->m_stStatus->GetLabel(), "Canceled");
    EXPECT_EQ(Order(names), "queued running next");
    Queue()->Clear();
    EXPECT_TRUE(Queue()->GetSizer()->GetChildren().empty()) << "a cancelled row has ended";
}

TEST_F(QueueRows, EscapeClosesTheWindowWithoutCancellingARow)
{
    int closed = 0;
    m_frame->Bind(G_QUEUEDLGEVT, [&](NetEvent&) { ++closed; });
    wxString id;
    NetQueueItem* row = Download("STALL", "/big.bin", id);
    ASSERT_TRUE(row);
    NetRemoteQueueDialog* window = m_manager->GetQueueWindow();
    EXPECT_EQ(window->GetTitle(), "Uploads/Downloads");
    EXPECT_EQ(window->GetParent(), m_frame);
    // The dialog's own key hook, as the toolkit calls it for a key that reaches it.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(escape);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !window->IsShown(); }));
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return closed == 1; }));
    EXPECT_FALSE(row->m_bDone);
    EXPECT_NE(row->m_stStatus->GetLabel(), "Canceled");
    // Shown again with the same rows.
    EXPECT_EQ(m_manager->ShowQueueWindow(), window);
    EXPECT_EQ(Queue()->FindRow(id), row);
}

} // namespace
