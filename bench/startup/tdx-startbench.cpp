// Start-up benchmark: the real application object (or, with --bare, a bare frame) with an
// event filter that notes the main window's first paint. Prints the time from the exec to
// that paint and the resident memory after two idle seconds, then closes the window.
//   tdx-startbench [--bare] [FILE1 FILE2]
#include "../tdxBenchProcess.h"
#include "mainframe/TandemixXApp.h"
#include "mainframe/TandemixXFrame.h"
#include "mainframe/tdxCommandLine.h"

#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using tdxbench::ResidentKb;
using tdxbench::SinceExec;

class FirstPaint : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (!m_bSeen && event.GetEventType() == wxEVT_PAINT) {
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            if (window && wxGetTopLevelParent(window) == wxTheApp->GetTopWindow()) {
                m_bSeen = true;
                std::printf("first-paint-ms %.1f\n", SinceExec());
                std::fflush(stdout);
                m_timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
                    std::printf("idle-rss-kb %ld\n", ResidentKb());
                    std::fflush(stdout);
                    if (wxWindow* top = wxTheApp->GetTopWindow())
                        top->Close(true);
                });
                m_timer.StartOnce(2000);
            }
        }
        return Event_Skip;
    }

private:
    bool m_bSeen = false;
    wxTimer m_timer;
};

class BenchApp : public TandemixXApp {
public:
    bool OnInit() override
    {
        wxEvtHandler::AddFilter(&m_filter);
        return TandemixXApp::OnInit();
    }
    int OnExit() override
    {
        wxEvtHandler::RemoveFilter(&m_filter);
        return TandemixXApp::OnExit();
    }
    FirstPaint m_filter;
};

class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        wxEvtHandler::AddFilter(&m_filter);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxDefaultPosition, wxSize(900, 700));
        SetTopWindow(frame);
        frame->Show();
        return true;
    }
    int OnExit() override
    {
        wxEvtHandler::RemoveFilter(&m_filter);
        return 0;
    }
    FirstPaint m_filter;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) {
        wxApp::SetInstance(new BareApp);
        int n = 1;
        return wxEntry(n, argv);
    }
    TandemixXApp::PrepareToolkitEnvironment(); // as the program's own main does
    wxApp::SetInstance(new BenchApp);
    return wxEntry(argc, argv);
}
