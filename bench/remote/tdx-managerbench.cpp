// Times the transfer manager's routing and the queue window (needs a display):
//   tdx-managerbench [--entries N] [--rows N]
//   tdx-managerbench --show MS    (a few rows in each state, shown for MS milliseconds)
// Routing: one listing of N entries (default 50000) sent to the manager and delivered to
// a window and a host that takes every result. Queue: N rows (default 1000), then one
// progress, one new row and one end among them. Each figure is the best of five runs.
#include "remote/manager/orvNetManager.h"
#include "remote/manager/orvQueue.h"

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Runs setup and run five times and returns the smallest time of run in milliseconds. Only run
// stands between the two clock readings, so whatever setup prepares is not counted.
double BestOfFive(const std::function<void()>& setup, const std::function<void()>& run)
{
    // Larger than a measured time could be, so the first run replaces it.
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        setup();
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// Counts the listing entries of the events that reach it and keeps nothing else. It is bound to
// itself, so the manager can take it as a window or as the host listener.
class Sink : public wxEvtHandler {
public:
    Sink() { Bind(G_NETEVT, [this](orv::NetEvent& e) { entries += e.GetNetData()->m_entries.size(); }); }
    size_t entries = 0;
};

void Send(orv::NetManager& manager, int id, const wxString& owner, const wxString& request,
          double total = 0, double done = 0)
{
    auto* record = new orv::NetEventData;
    record->m_strOwnerKey = owner;
    record->m_strCommandId = request;
    record->m_nCommandType = orv::CmdDownload;
    record->m_strTarget = request;
    record->m_dTotal = total;
    record->m_dDone = done;
    // A progress event (13016) counts as successful only with a total above zero; other ids count
    // as successful. So 2097152 of 2097152 gives true, while a 13016 with the default total of 0
    // gives false.
    record->m_bSuccess = id != 13016 || total > 0;
    record->m_strUrl = "sftp://files.example:22/pub/" + request;
    orv::NetEvent event(G_NETEVT, id);
    event.SetClientObject(record);
    manager.ProcessEvent(event);
}

class BenchApp : public wxApp {
public:
    int OnExit() override
    {
        if (m_manager)
            m_manager->Shutdown();
        m_manager.reset();
        return wxApp::OnExit();
    }

    // One row per state, for looking at the window.
    bool ShowStates(int milliseconds)
    {
        orv::NetManagerSettings settings;
        m_manager = std::make_unique<orv::NetManager>(settings);
        orv::NetManager& manager = *m_manager;
        // The same key that Send is given as owner below, so that the records belong to the tree.
        manager.SetTreeKey("TREE");
        NetRemoteQueueDialog* dialog = manager.ShowQueueWindow();
        for (const char* name : {"done.txt", "failed.bin", "cancelled.log", "running.iso", "queued.txt"})
            Send(manager, 13022, "TREE", name);
        Send(manager, 13016, "TREE", "done.txt", 2097152, 2097152);
        Send(manager, 13023, "TREE", "done.txt");
        // 293601280 of 734003200 bytes is 40 percent, and no end follows, so the row stays part
        // way. The row queued.txt gets no event after its 13022.
        Send(manager, 13016, "TREE", "running.iso", 734003200, 293601280);
        Send(manager, 13016, "TREE", "cancelled.log", 0, 0);
        // Built by hand because Send marks a 13023 as successful and has no parameter for an error
        // text.
        auto* failed = new orv::NetEventData;
        failed->m_strOwnerKey = "TREE";
        failed->m_strCommandId = "failed.bin";
        failed->m_nCommandType = orv::CmdDownload;
        failed->m_strErrorText = "Connection reset by peer";
        orv::NetEvent event(G_NETEVT, 13023);
        event.SetClientObject(failed);
        manager.ProcessEvent(event);
        dialog->Raise();
        auto* timer = new wxTimer(this);
        Bind(wxEVT_TIMER, [this, dialog](wxTimerEvent&) {
            dialog->Hide();
            ExitMainLoop();
        });
        // The timer fires only once the main loop runs, which is after OnInit has returned true.
        // Its handler then leaves that loop, and OnExit shuts the manager down.
        timer->StartOnce(milliseconds);
        return true;
    }
    // Set by ShowStates alone. It is a member because the window must outlive OnInit; the timed
    // runs use a local manager instead.
    std::unique_ptr<orv::NetManager> m_manager;

    // Returns true only for --show. The timed runs finish in here, before a main loop exists, so
    // they call ProcessPendingEvents themselves and then return false to end the program.
    bool OnInit() override
    {
        long entries = 50000, rows = 1000, show = 0;
        // Options are read in pairs of name and value; a last name without a value is skipped and
        // the default stays.
        for (int i = 1; i + 1 < argc; i += 2) {
            if (argv[i] == "--entries")
                argv[i + 1].ToLong(&entries);
            else if (argv[i] == "--rows")
                argv[i + 1].ToLong(&rows);
            else if (argv[i] == "--show")
                argv[i + 1].ToLong(&show);
        }
        if (show > 0)
            return ShowStates(static_cast<int>(show));
        // Declared before the manager, which holds pointers to both, so that they are destroyed
        // after it.
        Sink window, host;
        orv::NetManagerSettings settings;
        settings.hostListener = &host;
        settings.hostListenerIds = {13999};
        orv::NetManager manager(settings);
        manager.AddListener("WIN", &window, {13999});

        std::list<orv::NET_FILE_INFO> listing;
        for (long i = 0; i < entries; ++i) {
            orv::NET_FILE_INFO entry;
            entry.m_strName = wxString::Format("file-%06ld.txt", i);
            entry.m_strDate = "2026-06-15 12:00";
            entry.m_strType = "File";
            entry.m_nSize = i;
            listing.push_back(entry);
        }
        // The worker's record is made before the clock starts: only the routing counts.
        std::unique_ptr<orv::NetEvent> event;
        // Each run needs a fresh event and its own copy of the listing; both are made in the setup
        // step. Destroying the event and delivering what was queued fall inside the timed step.
        const double routing = BestOfFive(
            [&] {
                auto* record = new orv::NetEventData;
                record->m_strOwnerKey = "WIN";
                record->m_entries = listing;
                event = std::make_unique<orv::NetEvent>(G_NETEVT, 13013);
                event->SetClientObject(record);
            },
            [&] {
                manager.ProcessEvent(*event);
                event.reset();
                ProcessPendingEvents();
            });
        // The count sums both sinks over all five runs: with 50000 entries, full delivery gives
        // 50000 * 2 * 5 = 500000. A smaller number means that the time covers less work.
        std::printf("routing %ld entries to a window and a host: %.2f ms (delivered %zu)\n",
                    entries, routing, window.entries + host.entries);

        manager.SetTreeKey("TREE");
        NetRemoteQueueDialog* dialog = manager.ShowQueueWindow();
        std::printf("queue window %s\n", dialog->GetQueueControl() ? "shown" : "missing");
        auto drain = [&] {
            ProcessPendingEvents();
        };
        for (long i = 0; i < rows; ++i)
            Send(manager, 13022, "TREE", wxString::Format("R%ld", i));
        // Delivers what filling the queue left pending, so that the first progress run does not
        // pay for it.
        drain();
        // Shared by the three measurements, so no run repeats an earlier one. Progress uses 0 to 4
        // (512 to 516 bytes done), new rows are N5 to N9, and with 1000 rows the ends go to R10 to
        // R14.
        int serial = 0;
        const double progress = BestOfFive([] {}, [&] {
            Send(manager, 13016, "TREE", "R0", 2048, 512 + serial++);
            drain();
        });
        const double queued = BestOfFive([] {}, [&] {
            Send(manager, 13022, "TREE", wxString::Format("N%d", serial++));
            drain();
        });
        const double ended = BestOfFive([] {}, [&] {
            Send(manager, 13023, "TREE", wxString::Format("R%d", serial++ % static_cast<int>(rows)));
            drain();
        });
        std::printf("queue of %ld rows: progress %.3f ms, new row %.3f ms, end %.3f ms\n", rows,
                    progress, queued, ended);
        manager.Shutdown();
        return false;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
