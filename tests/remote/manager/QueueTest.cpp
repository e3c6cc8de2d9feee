// The transfer queue window on a real display: rows made, advanced, ended, cancelled and
// cleared by the events the manager passes on; the keys and the close of the window.
#include "remote/manager/orvNetManager.h"
#include "remote/manager/orvQueue.h"

#include "support/TestFrame.h"

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

namespace {

using orv::NetEvent;
using orv::NetEventData;

struct QueueFixture {
    QueueFixture()
    {
        orv::NetManagerSettings settings;
        manager = std::make_unique<orv::NetManager>(settings);
        manager->SetTreeKey("TREE");
        window = manager->ShowQueueWindow();
        queue = window->GetQueueControl();
    }
    ~QueueFixture() { manager->Shutdown(); }

    void Send(int id, const wxString& request, int type = orv::CmdDownload, double total = 0,
              double done = 0, bool success = true)
    {
        auto* record = new NetEventData;
        record->m_strOwnerKey = "TREE";
        record->m_strAccountId = "A";
        record->m_strCommandId = request;
        record->m_strTarget = "name-" + request;
        record->m_nCommandType = type;
        record->m_dTotal = total;
        record->m_dDone = done;
        record->m_bSuccess = success;
        record->m_strUrl = "sftp://h:22/" + request;
        record->m_strErrorText = "Connection reset";
        NetEvent event(G_NETEVT, id);
        event.SetClientObject(record);
        manager->ProcessEvent(event);
        tdxtest::RunPendingEvents();
    }
    wxString Status(const wxString& request) { return queue->FindRow(request)->m_stStatus->GetLabel(); }
    wxString Progress(const wxString& request)
    {
        return queue->FindRow(request)->m_stProgress->GetLabel();
    }
    int Gauge(const wxString& request) { return queue->FindRow(request)->m_gauge->GetValue(); }
    // Request ids of the rows, top to bottom.
    wxString Order()
    {
        wxString out;
        for (wxSizerItem* item : queue->GetSizer()->GetChildren())
            out << static_cast<NetQueueItem*>(item->GetWindow())->m_requestId << " ";
        return out.Trim();
    }

    std::unique_ptr<orv::NetManager> manager;
    NetRemoteQueueDialog* window = nullptr;
    NetQueueControl* queue = nullptr;
};

TEST(QueueRows, ARowThroughItsStates)
{
    QueueFixture f;
    f.Send(13022, "R1");
    ASSERT_TRUE(f.queue->FindRow("R1"));
    EXPECT_EQ(f.Status("R1"), "Queued");
    EXPECT_EQ(f.Progress("R1"), "Waiting on server...");
    EXPECT_EQ(f.queue->FindRow("R1")->m_stFile->GetLabel(), "name-R1");

    f.Send(13016, "R1", orv::CmdDownload, 2048, 512);
    EXPECT_EQ(f.Gauge("R1"), 25);
    EXPECT_EQ(f.Status("R1"), "Downloading 25%");
    EXPECT_EQ(f.Progress("R1"), "512 bytes / 2.0 kB");

    // More done than the size: the text says so, the gauge keeps its value.
    f.Send(13016, "R1", orv::CmdDownload, 2048, 3072);
    EXPECT_EQ(f.Status("R1"), "Downloading 150%");
    EXPECT_EQ(f.Gauge("R1"), 25);
    // No size: only the pulse; nothing at all with nothing done.
    f.Send(13016, "R1", orv::CmdDownload, 0, 5000);
    f.Send(13016, "R1", orv::CmdDownload, 0, 0);
    EXPECT_EQ(f.Status("R1"), "Downloading 150%");

    f.Send(13023, "R1");
    EXPECT_TRUE(f.Status("R1").StartsWith("Download Complete "));
    EXPECT_EQ(f.Progress("R1"), "2.0 kB - sftp://h:22/R1");
    EXPECT_FALSE(f.queue->FindRow("R1")->m_btnCancel->IsShown());

    const struct {
        const char* request;
        int type;
        bool success;
        const char* status;
        const char* progress;
    } ends[] = {
        {"U1", orv::CmdUpload, false, "Upload Failed", "Connection reset"},
        {"D1", orv::CmdDownload, false, "Download Failed", "Connection reset"},
        {"O1", orv::CmdList, true, "Queued", "0 bytes - sftp://h:22/O1"},
    };
    for (const auto& c : ends) {
        f.Send(13022, c.request, c.type);
        f.Send(13023, c.request, c.type, 0, 0, c.success);
        EXPECT_EQ(f.Status(c.request), c.status) << c.request;
        EXPECT_EQ(f.Progress(c.request), c.progress) << c.request;
    }
}

TEST(QueueRows, OrderCancelAndClearList)
{
    QueueFixture f;
    for (const char* request : {"A", "B", "C"})
        f.Send(13022, request);
    f.Send(13022, "B");
    EXPECT_EQ(f.Order(), "C B A") << "newest on top, no second row";
    f.Send(13023, "B");
    EXPECT_EQ(f.Order(), "C A B") << "ended rows below the running ones";
    f.Send(13016, "A", orv::CmdDownload, 0, 0, false);
    EXPECT_EQ(f.Status("A"), "Canceled");
    EXPECT_FALSE(f.queue->FindRow("A")->m_btnCancel->IsEnabled());
    f.Send(13016, "unknown");
    f.Send(13023, "unknown");

    f.queue->Clear();
    EXPECT_EQ(f.Order(), "C A") << "only ended rows go; a cancelled one stays";
    f.queue->Clear();
    EXPECT_EQ(f.Order(), "C A");
}

TEST(QueueWindow, EscapeClosesWithoutCancellingARow)
{
    wxFrame* host = new wxFrame(nullptr, wxID_ANY, "host");
    int closed = 0;
    host->Bind(G_QUEUEDLGEVT, [&](NetEvent&) { ++closed; });
    orv::NetManagerSettings settings;
    settings.hostParent = host;
    orv::NetManager manager(settings);
    NetRemoteQueueDialog* window = manager.ShowQueueWindow();
    EXPECT_EQ(window->GetTitle(), "Uploads/Downloads");
    EXPECT_EQ(window->GetParent(), host);
    manager.SetTreeKey("TREE");
    auto* record = new NetEventData;
    record->m_strOwnerKey = "TREE";
    record->m_strCommandId = "R1";
    NetEvent event(G_NETEVT, 13022);
    event.SetClientObject(record);
    manager.ProcessEvent(event);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return window->GetQueueControl()->FindRow("R1"); }));
    int clicked = 0;
    window->GetQueueControl()->FindRow("R1")->m_btnCancel->Bind(
        wxEVT_BUTTON, [&](wxCommandEvent& e) { ++clicked; e.Skip(); });

    // The dialog's own key hook, as the toolkit calls it for a key that reaches it (a
    // simulated key would go to whichever window of a shared display has the focus).
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(escape);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !window->IsShown(); }));
    EXPECT_EQ(clicked, 0);
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return closed == 1; }));

    // Shown again with the same rows.
    EXPECT_EQ(manager.ShowQueueWindow(), window);
    EXPECT_TRUE(window->GetQueueControl()->FindRow("R1"));
    manager.Shutdown();
    host->Destroy();
    tdxtest::RunPendingEvents();
}

} // namespace
