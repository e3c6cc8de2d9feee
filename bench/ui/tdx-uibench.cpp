// Update-UI benchmark: the real program compares two files, then the main window's update
// handler runs over every menu item, every tool and the status bar (full pass), and over the
// tools and the status bar only (idle pass). Prints the median of each pass in milliseconds.
//   tdx-uibench FILE1 FILE2 [REPEATS]
#include "mainframe/TandemixXApp.h"
#include "mainframe/TandemixXFrame.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Appends the ids depth first. An item that opens a submenu adds only what lies inside it, not its
// own id.
void CollectMenuIds(wxMenu* menu, std::vector<int>& ids)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->IsSubMenu())
            CollectMenuIds(item->GetSubMenu(), ids);
        else
            ids.push_back(item->GetId());
    }
}

// Times whole passes over `ids`, not single events, and needs at least one repeat, as the median
// is read from the list without a check. With an even count it takes the upper middle: for 200
// repeats, the 101st shortest.
double MedianMs(TandemixXFrame* frame, const std::vector<int>& ids, int repeats)
{
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int id : ids) {
            // A new event for each id keeps one handler's answer from carrying over to the next.
            wxUpdateUIEvent event(id);
            event.SetEventObject(frame);
            frame->ProcessWindowEvent(event);
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

class BenchApp : public TandemixXApp {
public:
    bool OnInit() override
    {
        // The base class starts the program first; polling then waits on the event loop, so the
        // compare can go on between ticks.
        if (!TandemixXApp::OnInit())
            return false;
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.Start(50);
        return true;
    }
    int m_nRepeats = 200;

private:
    void Poll()
    {
        TandemixXFrame* frame = FindMainFrame();
        tdMDIChildFrame* page = frame ? frame->GetActiveComparePage() : nullptr;
        CTextModes* view = page ? page->GetMainView() : nullptr;
        // A non-null view implies a page, so the order of these tests guards the calls on both.
        if (!view || page->IsBusy() || !view->IsReady(true)) {
            // The 601st unready poll gives up, about 30 seconds at 50 ms each.
            if (++m_nPolls > 600) {
                std::fprintf(stderr, "no compare finished\n");
                m_timer.Stop();
                frame->Close(true);
            }
            return;
        }
        // Stopped before measuring, so the passes run only once.
        m_timer.Stop();
        std::vector<int> tools;
        for (wxWindow* child : frame->GetChildren())
            if (auto* bar = dynamic_cast<wxToolBar*>(child))
                for (size_t i = 0; i < bar->GetToolsCount(); ++i)
                    tools.push_back(bar->GetToolByPos(int(i))->GetId());
        tools.push_back(20010); // the status bar
        std::vector<int> all;
        if (wxMenuBar* bar = frame->GetMenuBar())
            for (size_t i = 0; i < bar->GetMenuCount(); ++i)
                CollectMenuIds(bar->GetMenu(i), all);
        all.insert(all.end(), tools.begin(), tools.end());
        // `all` holds the menu ids and then the tools, so the difference is the menu count; the 1
        // taken off is the status bar's entry.
        std::printf("menu-items %zu tools %zu\n", all.size() - tools.size(), tools.size() - 1);
        std::printf("full-pass-ms %.4f\n", MedianMs(frame, all, m_nRepeats));
        std::printf("idle-pass-ms %.4f\n", MedianMs(frame, tools, m_nRepeats));
        std::fflush(stdout);
        frame->Close(true);
    }
    wxTimer m_timer;
    int m_nPolls = 0;
};

} // namespace

int main(int argc, char** argv)
{
    auto* app = new BenchApp;
    if (argc > 3) {
        // Text that is not a number gives 0 and is raised to 1, which MedianMs needs. Cutting argc
        // to 3 then hides the count from the application's own command line.
        app->m_nRepeats = std::max(1, std::atoi(argv[3]));
        argc = 3;
    }
    wxApp::SetInstance(app);
    return wxEntry(argc, argv);
}
