// Start-up benchmark: the real application object (or, with --bare, a bare frame) with an
// event filter that notes the main window's first paint. Prints the time from the exec to
// that paint and the resident memory after two idle seconds, then closes the window.
//   tdx-startbench [--bare] [FILE1 FILE2]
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

// Milliseconds since the process was started by the exec.
double SinceExec()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            start = std::stoull(field);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    return now - start * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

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
