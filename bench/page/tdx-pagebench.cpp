// tdx-pagebench: times a compare page hosted in the test frame, from the call that starts
// the compare of two paths until both file panes have painted rows and the status text is
// set, and watches the GUI thread with a 5 ms heartbeat meanwhile.
//
//   tdx-pagebench [--runs N] [--refresh] [--close-after MS] [--once [--report FILE]] [--count] FILE1 FILE2
//
// Prints the phases of the best run (job start, job end, panes painted, the horizontal ranges
// measured whole, which goes on while the event loop is idle), the longest gap
// between two heartbeats (building a page's windows aside), the phase it fell in and the GUI
// thread's CPU time within it; a gap over 100 ms is reported as a fault (exit status 1).
// --once compares once by the Go road (the address boxes' check), answers every dialog and
// prints it as "dialog: CAPTION: TEXT", then prints "status: " and the status text and the
// report summary; with --report FILE it also writes the compare report there and times it.
// --count times the line count and memory check made before each compare (both files, best
// of the runs).
// --refresh compares a second time through the page's refresh and times that as well.
// --close-after MS closes the page MS milliseconds after the compare started and says when
// its threads had joined. Needs an X display (xvfb-run). The options files go to a private
// temporary home folder.
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdxPageModals.h"
#include "app/tdxCountLines.h"
#include "engine/file/CTextFile.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "options/tdxFolders.h"
#include "options/tdxOptions.h"
#include "panes/CListCtrlText3Ex.h"
#include "support/TestFrame.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The CPU time the calling thread has used, in milliseconds.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The GUI thread's pulse: a 5 ms timer that keeps the longest gap between two ticks, the
// phase that gap ended in and how much of it the thread spent on the CPU (the rest it
// waited: for the X server, or for a core on a busy machine).
class Heartbeat : public wxTimer {
public:
    void Begin()
    {
        m_last = Clock::now();
        m_lastCpu = ThreadCpuMs();
        m_longest = 0;
        Start(5);
    }
    void Notify() override
    {
        const auto now = Clock::now();
        const double cpu = ThreadCpuMs();
        const double gap = Ms(m_last, now);
        // Building a page's windows is not what the watch is for.
        if (m_phase != "build") {
            double& longest = m_byPhase[m_phase];
            if (gap > longest) {
                longest = gap;
                m_cpuByPhase[m_phase] = cpu - m_lastCpu;
            }
        }
        if (gap > m_longest && m_phase != "build") {
            m_longest = gap;
            m_longestCpu = cpu - m_lastCpu;
            m_longestPhase = m_phase;
        }
        m_last = now;
        m_lastCpu = cpu;
    }
    std::string m_phase = "idle";
    std::map<std::string, double> m_byPhase;
    std::map<std::string, double> m_cpuByPhase;
    std::string m_longestPhase = "idle";
    double m_longest = 0;
    double m_longestCpu = 0;

private:
    Clock::time_point m_last;
    double m_lastCpu = 0;
};

struct Timing {
    double jobEnd = 0;
    double painted = 0;
    double ranges = 0;
    bool ok = false;
};

class Bench {
public:
    Bench(tdxtest::TestFrame* frame, Heartbeat& beat) : m_frame(frame), m_beat(beat) {}

    tdMDIChildFrame* NewPage()
    {
        m_beat.m_phase = "build";
        auto* page = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
        tdxtest::RunPendingEvents();
        m_beat.m_phase = "idle";
        CTextModes* view = page->GetMainView();
        for (CListCtrlText3Ex* pane : {view->m_pFilePane[0], view->m_pFilePane[1]}) {
            pane->Bind(wxEVT_PAINT, [this, pane](wxPaintEvent& event) {
                if (m_watching && pane->GetItemCount() > 0) {
                    const int side = pane->GetId() == ID_FILE_PANE1 ? 0 : 1;
                    ++m_paints[side];
                    m_lastPaint[side] = Clock::now();
                }
                event.Skip();
            });
        }
        return page;
    }

    // One compare through the page as the refresh command runs it.
    Timing Compare(tdMDIChildFrame* page, const wxString& a, const wxString& b, const char* phase = "compare")
    {
        Timing t;
        page->GetPaneHeader(1)->GetPathBox()->SetValue(a);
        page->GetPaneHeader(2)->GetPathBox()->SetValue(b);
        tdxtest::RunPendingEvents();
        m_paints[0] = m_paints[1] = 0;
        page->ClearCompareEnded();
        page->SetStatusLine(wxString());
        m_beat.m_phase = phase;
        const auto start = Clock::now();
        // A pane that holds rows already may show the new ones before the job has ended: the
        // result is painted at the last paint of each pane once the job is over.
        m_watching = true;
        page->RefreshAllPanes();
        if (!tdxtest::RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }, 600000)) {
            m_watching = false;
            return t;
        }
        const auto jobEnd = Clock::now();
        t.jobEnd = Ms(start, jobEnd);
        m_beat.m_phase = "paint";
        const auto paintedAfter = [&](int side) { return m_paints[side] > 0 && m_lastPaint[side] >= jobEnd; };
        // Either pane repaints after the job, or it had painted the result during it (a
        // refresh whose rows were shown before the job was marked ended): a short look.
        tdxtest::RunEventsUntil([&] { return paintedAfter(0) || paintedAfter(1); }, 1500);
        tdxtest::RunPendingEvents();
        m_watching = false;
        t.painted = Ms(start, std::max(m_lastPaint[0], m_lastPaint[1]));
        t.ok = !page->GetStatusLine().empty() && m_paints[0] > 0 && m_paints[1] > 0;
        // The horizontal ranges measure the lines' ends on while the event loop is idle.
        m_beat.m_phase = "ranges";
        CTextModes* view = page->GetMainView();
        tdxtest::RunEventsUntil([&] { return !view || view->AreRangesWhole(); }, 600000);
        t.ranges = Ms(start, Clock::now());
        m_beat.m_phase = "idle";
        return t;
    }

private:
    tdxtest::TestFrame* m_frame;
    Heartbeat& m_beat;
    int m_paints[2] = {0, 0};
    Clock::time_point m_lastPaint[2];
    bool m_watching = false;
};

// Answers every dialog of the page at once and prints it.
class PrintingModals : public ItdxPageModals {
public:
    int Message(wxWindow*, const wxString& text, const wxString& caption, long style) override
    {
        Print(caption, text);
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
    int FileError(wxWindow*, int, const wxString& path, const wxString& reason) override
    {
        Print("Tandemix Error!", path + ": " + reason);
        return wxID_OK;
    }
    bool OpenFile(wxWindow*, int, const wxString&, wxString&) override { return false; }

private:
    static void Print(const wxString& caption, wxString text)
    {
        text.Replace("\n", " | ");
        std::printf("dialog: %s: %s\n", static_cast<const char*>(caption.utf8_str()),
                    static_cast<const char*>(text.utf8_str()));
    }
};

// The line count and memory check of a compare, on the two files, without a page.
int TimeCount(const char* path1, const char* path2, int runs)
{
    double best = -1;
    for (int run = 0; run < runs; ++run) {
        const wxString a(path1, wxConvLibc), b(path2, wxConvLibc);
        CTextFile file1(nullptr, 1, a.wc_str()), file2(nullptr, 2, b.wc_str());
        const std::uint32_t present[3] = {1, 1, 0};
        const auto start = Clock::now();
        const tdxapp::stCountLinesResult result =
            tdxapp::CountLines(false, present, false, &file1, &file2, static_cast<CTextFile*>(nullptr), nullptr,
                               0, std::uint64_t(1) << 40);
        const double ms = Ms(start, Clock::now());
        if (result.m_bCancelled)
            return 1;
        if (best < 0 || ms < best)
            best = ms;
        std::printf("count lines %u + %u lines: %.1f ms\n", file1.CountLines(nullptr, nullptr),
                    file2.CountLines(nullptr, nullptr), ms);
    }
    std::printf("count lines best %.1f ms\n", best);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: tdx-pagebench [--runs N] [--refresh] [--close-after MS] [--once [--report FILE]] "
                         "[--count] FILE1 FILE2\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    int closeAfter = -1;
    bool once = false;
    bool refresh = false;
    bool countOnly = false;
    const char* reportPath = nullptr;
    const char* paths[2] = {nullptr, nullptr};
    int nPaths = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--close-after" && i + 1 < argc)
            closeAfter = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--once")
            once = true;
        else if (arg == "--refresh")
            refresh = true;
        else if (arg == "--count")
            countOnly = true;
        else if (arg == "--report" && i + 1 < argc)
            reportPath = argv[++i];
        else if (nPaths < 2 && (arg.empty() || arg[0] != '-'))
            paths[nPaths++] = argv[i];
        else
            return Usage();
    }
    if (nPaths != 2)
        return Usage();
    if (countOnly)
        return TimeCount(paths[0], paths[1], runs);
    char home[] = "/tmp/tdx-pagebench-XXXXXX";
    if (!::mkdtemp(home)) {
        std::perror("tdx-pagebench: temporary home");
        return 2;
    }
    setenv("HOME", home, 1);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "tdx-pagebench: cannot start the GUI library (no display?)\n");
        return 2;
    }
    wxLog::EnableLogging(false);
    InitConfigPaths("", "");
    int status = 0;
    {
        tdxtest::TestAppState state(*tdxOptions::Get());
        auto* frame = new tdxtest::TestFrame;
        frame->Show();
        tdxtest::RunPendingEvents();
        Heartbeat beat;
        beat.Begin();
        Bench bench(frame, beat);
        const wxString a(paths[0], wxConvLibc), b(paths[1], wxConvLibc);

        if (once) {
            PrintingModals modals;
            tdxSetPageModals(&modals);
            tdMDIChildFrame* page = bench.NewPage();
            page->GetPaneHeader(1)->GetPathBox()->SetValue(a);
            page->GetPaneHeader(2)->GetPathBox()->SetValue(b);
            tdxtest::RunPendingEvents();
            page->ClearCompareEnded();
            const auto start = Clock::now();
            page->CompareAddressBarFiles();
            const bool started = page->IsJobRunning();
            if (started)
                tdxtest::RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }, 600000);
            std::printf("compare: %.1f ms\n", Ms(start, Clock::now()));
            std::printf("status: %s\n", static_cast<const char*>(page->GetStatusLine().utf8_str()));
            std::printf("summary:\n%s\n", static_cast<const char*>(page->GetReportSummary().utf8_str()));
            if (reportPath) {
                const auto from = Clock::now();
                page->WriteReportFile(wxString(reportPath, wxConvLibc), page->m_nViewFilter);
                std::printf("report: %.1f ms\n", Ms(from, Clock::now()));
            }
            tdxSetPageModals(nullptr);
            status = started && !page->GetStatusLine().empty() ? 0 : 1;
        } else if (closeAfter >= 0) {
            tdMDIChildFrame* page = bench.NewPage();
            page->GetPaneHeader(1)->GetPathBox()->SetValue(a);
            page->GetPaneHeader(2)->GetPathBox()->SetValue(b);
            beat.m_phase = "compare";
            const auto start = Clock::now();
            page->RefreshAllPanes();
            tdxtest::RunEventsUntil([] { return false; }, closeAfter);
            const bool running = page->IsJobRunning();
            beat.m_phase = "close";
            const auto closing = Clock::now();
            page->Close();
            tdxtest::RunEventsUntil([&] { return frame->GetPageCount() == 0; }, 600000);
            const auto joined = Clock::now();
            std::printf("close at %.1f ms (%s), threads joined after %.1f ms\n", Ms(start, closing),
                        running ? "mid-compare" : "after the compare", Ms(closing, joined));
            std::printf("pages left: %d\n", frame->GetPageCount());
        } else {
            Timing best;
            Timing bestRefresh;
            for (int run = 0; run < runs; ++run) {
                tdMDIChildFrame* page = bench.NewPage();
                const Timing t = bench.Compare(page, a, b);
                beat.m_phase = "idle";
                if (!t.ok) {
                    std::fprintf(stderr, "tdx-pagebench: the compare gave no result (status \"%s\")\n",
                                 static_cast<const char*>(page->GetStatusLine().utf8_str()));
                    status = 2;
                    break;
                }
                if (!best.ok || t.painted < best.painted)
                    best = t;
                if (refresh) {
                    const Timing r = bench.Compare(page, a, b, "refresh");
                    if (r.ok && (!bestRefresh.ok || r.painted < bestRefresh.painted))
                        bestRefresh = r;
                }
                beat.m_phase = "close";
                page->Close();
                tdxtest::RunPendingEvents();
                beat.m_phase = "idle";
            }
            if (best.ok) {
                std::printf("job end      %9.1f ms\n", best.jobEnd);
                std::printf("panes painted %8.1f ms (repaint %.1f ms)\n", best.painted, best.painted - best.jobEnd);
                std::printf("ranges whole %9.1f ms\n", best.ranges);
            }
            if (bestRefresh.ok)
                std::printf("refresh      %9.1f ms (job end %.1f ms)\n", bestRefresh.painted, bestRefresh.jobEnd);
        }
        beat.Stop();
        for (const auto& [phase, gap] : beat.m_byPhase)
            std::printf("longest gap in %-8s %6.1f ms (%.1f ms on the CPU)\n", phase.c_str(), gap,
                        beat.m_cpuByPhase[phase]);
        std::printf("longest GUI gap %.1f ms (phase %s, %.1f ms on the CPU)%s\n", beat.m_longest,
                    beat.m_longestPhase.c_str(), beat.m_longestCpu, beat.m_longest > 100 ? " FAULT: over 100 ms" : "");
        if (beat.m_longest > 100 && status == 0)
            status = 1;
        frame->ClosePages();
        frame->Destroy();
        tdxtest::RunPendingEvents();
    }
    tdxOptions::Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
