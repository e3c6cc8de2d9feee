// tdx-firstpaint: the program's own application object started on two files, as `tdx FILE1
// FILE2` starts, with an event filter that notes when both file panes first paint rows of
// the compare. Prints the milliseconds from the exec to the main window's first paint and to
// that paint, and the resident memory then, and closes the window.
//
//   tdx-firstpaint FILE1 FILE2      (under an X display; HOME is best a private folder)
//
// Exit status 0 when the compare was painted, 1 when it was not within 300 seconds.
#include "../tdxBenchProcess.h"
#include "mainframe/TandemixXApp.h"
#include "mainframe/TandemixXFrame.h"
#include "panes/CListCtrlText3Ex.h"

#include <wx/eventfilter.h>
#include <wx/timer.h>

#include <clocale>
#include <cstdio>

namespace {

constexpr int kFirstPaneId = 11023;
constexpr int kSecondPaneId = 11024;

using tdxbench::ResidentKb;
using tdxbench::SinceExec;

class PaintWatch : public wxEventFilter {
public:
    PaintWatch()
    {
        m_giveUp.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Close(1); });
        m_giveUp.StartOnce(300000);
    }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_PAINT || m_bDone)
            return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (!window)
            return Event_Skip;
        if (!m_bFirst && wxGetTopLevelParent(window) == wxTheApp->GetTopWindow()) {
            m_bFirst = true;
            std::printf("first-paint-ms %.1f\n", SinceExec());
        }
        const int id = window->GetId();
        if (id == kFirstPaneId || id == kSecondPaneId) {
            auto* pane = dynamic_cast<CListCtrlText3Ex*>(window);
            if (pane && pane->GetItemCount() > 0)
                m_nPanes |= id == kFirstPaneId ? 1 : 2;
            if (m_nPanes == 3) {
                m_bDone = true;
                std::printf("compare-paint-ms %.1f\nresident-kb %ld\n", SinceExec(), ResidentKb());
                std::fflush(stdout);
                // After this paint: the window closes from the event loop.
                m_close.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Close(0); });
                m_close.StartOnce(10);
            }
        }
        return Event_Skip;
    }
    int m_nStatus = 1;

private:
    void Close(int status)
    {
        m_nStatus = status;
        std::fflush(stdout);
        if (wxWindow* top = wxTheApp->GetTopWindow())
            top->Close(true);
    }

    bool m_bFirst = false;
    bool m_bDone = false;
    int m_nPanes = 0;
    wxTimer m_giveUp;
    wxTimer m_close;
};

class BenchApp : public TandemixXApp {
public:
    bool OnInit() override
    {
        m_pWatch = new PaintWatch;
        wxEvtHandler::AddFilter(m_pWatch);
        return TandemixXApp::OnInit();
    }
    int OnExit() override
    {
        wxEvtHandler::RemoveFilter(m_pWatch);
        const int status = m_pWatch->m_nStatus;
        delete m_pWatch;
        TandemixXApp::OnExit();
        return status;
    }
    PaintWatch* m_pWatch = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tdx-firstpaint FILE1 FILE2\n");
        return 2;
    }
    std::setlocale(LC_ALL, ""); // as the program's own main does
    TandemixXApp::PrepareToolkitEnvironment();
    wxApp::SetInstance(new BenchApp);
    return wxEntry(argc, argv);
}
