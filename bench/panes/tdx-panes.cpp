// tdx-panes [FILE1 FILE2] [--geometry] [--trace]: the two files in the stand-in compare page
// (title "tdx-panes"), or the page with empty columns. --geometry prints "ID X Y WIDTH
// HEIGHT" for each pane and path box in window pixels once it is shown and quits; --trace
// prints "top ID ROW", "select ID ROW", "show ID 0|1", "open PANE PATH" and "close PANE" as
// panes change.
// tdx-panes --bench [--lines N] [--keep DIR]: times painting on a generated pair (N lines,
// default 1000000, 1% changed), on an equal pair of N lines and on a 1000-line pair: a
// 60-row page paint at the first, middle and last page, 1000 synchronised page-downs
// (each repaints the map list at once, and with it the panes), scaled-map bands and a full
// map paint at 300 and 1000 pixels, and a marker move; then a 10,000-line block appended
// to the output list.
#include "engine/CMainTextWrapper.h"
#include "options/tdxOptions.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CScaleDiffMap.h"
#include "panes/tdxPaneTrace.h"
#include "standin/tdxStandInPage.h"
#include "tdxOutputListBench.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Median milliseconds of `runs` calls.
double Time(int runs, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const double t = Now();
        work();
        ms.push_back((Now() - t) * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void PaintPane(CListCtrlText3Ex* pane)
{
    const wxSize size = pane->GetClientSize();
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
    wxMemoryDC dc(bitmap);
    pane->PaintTo(dc);
}

void PaintMap(CScaleDiffMap* map, int firstRow = 0, int lastRow = INT32_MAX)
{
    const wxSize size = map->GetClientSize();
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
    wxMemoryDC dc(bitmap);
    map->PaintTo(dc, firstRow, lastRow);
}

bool Generate(const wxString& folder, int lines, wxString& a, wxString& b, const char* changed = "1")
{
    a = folder + "/a.txt";
    b = folder + "/b.txt";
    const std::string count = std::to_string(lines);
    const char* argv[] = {TDX_GENPAIR, "--lines", count.c_str(), "--changed", changed, nullptr, nullptr, nullptr};
    const wxScopedCharBuffer pa = a.fn_str(), pb = b.fn_str();
    argv[5] = pa.data();
    argv[6] = pb.data();
    return wxExecute(const_cast<char**>(argv), wxEXEC_SYNC | wxEXEC_NODISABLE) == 0;
}

class PanesApp : public wxApp {
public:
    bool OnInit() override;
    int OnRun() override;
    // The stand-in page made the options object, and with it the run's temporary folder.
    int OnExit() override
    {
        tdxOptions::Destroy();
        return wxApp::OnExit();
    }

private:
    int Bench();
    void BenchPair(const wxString& a, const wxString& b, const char* label);

    wxString m_strFile[2];
    bool m_bGeometry = false;
    bool m_bTrace = false;
    bool m_bBench = false;
    int m_nLines = 1000000;
    wxString m_strKeep;
    int m_nResult = 0;
};

bool PanesApp::OnInit()
{
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const wxString a = argv[i];
        if (a == "--geometry")
            m_bGeometry = true;
        else if (a == "--trace")
            m_bTrace = true;
        else if (a == "--bench")
            m_bBench = true;
        else if (a == "--lines" && i + 1 < argc)
            m_nLines = std::max(1, std::atoi(argv[++i].utf8_str()));
        else if (a == "--keep" && i + 1 < argc)
            m_strKeep = argv[++i];
        else if (!a.StartsWith("--") && files < 2)
            m_strFile[files++] = a;
        else {
            std::fprintf(stderr, "usage: tdx-panes [FILE1 FILE2] [--geometry] [--trace]\n"
                                 "       tdx-panes --bench [--lines N] [--keep DIR]\n");
            return false;
        }
    }
    if (!m_bBench && files == 1) {
        std::fprintf(stderr, "usage: tdx-panes [FILE1 FILE2] [--geometry] [--trace]\n");
        return false;
    }
    return true;
}

int PanesApp::OnRun()
{
    if (m_bBench)
        return Bench();
    if (m_bTrace)
        tdxpanes::SetPaneTrace([](const wxString& line) {
            std::printf("%s\n", static_cast<const char*>(line.utf8_str()));
            std::fflush(stdout);
        });
    auto* page = new tdxStandInPage(wxSize(1000, 700));
    wxString why;
    if (!m_strFile[0].empty() && !page->Open(m_strFile[0], m_strFile[1], &why)) {
        std::fprintf(stderr, "tdx-panes: %s\n", static_cast<const char*>(why.utf8_str()));
        page->Destroy();
        return 2;
    }
    page->Show();
    page->GoToNextDifference();
    if (m_bGeometry) {
        // Let the window be mapped and laid out, then report and quit.
        for (int i = 0; i < 50 && !page->IsShownOnScreen(); ++i) {
            wxYield();
            wxMilliSleep(10);
        }
        wxYield();
        page->Layout();
        for (const auto& [id, r] : page->Geometry())
            std::printf("%d %d %d %d %d\n", id, r.x, r.y, r.width, r.height);
        page->Destroy();
        return 0;
    }
    return wxApp::OnRun();
}

void PanesApp::BenchPair(const wxString& a, const wxString& b, const char* label)
{
    auto* page = new tdxStandInPage(wxSize(1000, 1400));
    wxString why;
    if (!page->Open(a, b, &why)) {
        std::fprintf(stderr, "tdx-panes: %s\n", static_cast<const char*>(why.utf8_str()));
        m_nResult = 2;
        page->Destroy();
        return;
    }
    page->Show();
    // Mapped before timing: an unmapped window paints nothing on Update.
    for (int i = 0; i < 200 && !page->IsShownOnScreen(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
    // A page of 60 rows in each file pane.
    CListCtrlText3Ex* left = page->FilePane(1);
    CListCtrlText3Ex* right = page->FilePane(2);
    const int rowHeight = left->GetLineHeight();
    const int detailHeight = rowHeight + 2 + 15 + 2;
    page->SetClientSize(1000, 60 * rowHeight + 2 * detailHeight + page->ToolbarHeight());
    page->Layout();
    wxYield();
    const int32_t rows = left->GetRowCount();
    std::printf("%s: %d rows, %d visible rows per pane\n", label, rows, left->GetVisibleRowCount());
    const auto pagePaint = [&] {
        PaintPane(left);
        PaintPane(right);
    };
    const int32_t tops[3] = {0, rows / 2, std::max(rows - left->GetVisibleRowCount(), 0)};
    const char* where[3] = {"first", "middle", "last"};
    for (int i = 0; i < 3; ++i) {
        left->SetScrollPosition(wxVERTICAL, 0, tops[i]);
        right->SetScrollPosition(wxVERTICAL, 0, tops[i]);
        std::printf("  page paint (both file panes), %s page: %.2f ms\n", where[i], Time(31, pagePaint));
    }
    left->SetScrollPosition(wxVERTICAL, 0, 0);
    right->SetScrollPosition(wxVERTICAL, 0, 0);
    const double t = Now();
    for (int i = 0; i < 1000; ++i)
        left->OnVScroll(wxEVT_SCROLLWIN_PAGEDOWN, 0, 0);
    const double scrolls = (Now() - t) * 1000.0;
    std::printf("  1000 synchronised page-downs: %.2f ms (top %d, partner top %d)\n", scrolls, left->GetTopIndex(),
                right->GetTopIndex());
    left->SetScrollPosition(wxVERTICAL, 0, 0);
    right->SetScrollPosition(wxVERTICAL, 0, 0);
    const double t2 = Now();
    for (int i = 0; i < 1000; ++i) {
        left->OnVScroll(wxEVT_SCROLLWIN_PAGEDOWN, 0, 0);
        pagePaint();
    }
    std::printf("  1000 synchronised page-downs, each painted: %.2f ms\n", (Now() - t2) * 1000.0);

    page->GetPaneSession()->m_nScaledMap = 1;
    page->Layout();
    CScaleDiffMap* map = page->ScaledMap();
    for (const int height : {300, 1000}) {
        map->SetSize(24, height + 1);
        const double bands = Time(5, [&] {
            const_cast<tdxpanes::tdxMapBands&>(map->GetBands()).Invalidate();
            map->EnsureBands();
        });
        const double paint = Time(11, [&] { PaintMap(map); });
        std::printf("  scaled map h=%d: bands %.2f ms, full paint from cached bands %.2f ms\n", height, bands,
                    paint);
    }
    // A marker move: the rows under the old and the new outline only.
    map->SetSize(24, 301);
    PaintMap(map);
    const int oldTop = map->GetMarkerTop(), oldBottom = map->GetMarkerBottom();
    left->SetScrollPosition(wxVERTICAL, 0, rows / 3);
    int newTop = 0, newBottom = 0;
    map->WantedMarker(newTop, newBottom);
    const double move = Time(31, [&] {
        PaintMap(map, oldTop, oldBottom);
        PaintMap(map, newTop, newBottom);
    });
    std::printf("  marker move: repaints pixel rows %d-%d and %d-%d of 300: %.3f ms\n", oldTop, oldBottom, newTop,
                newBottom, move);
    page->Destroy();
    wxYield();
}

int PanesApp::Bench()
{
    wxString folder = m_strKeep;
    if (folder.empty()) {
        folder = wxFileName::CreateTempFileName("tdx-panes");
        wxRemoveFile(folder);
    }
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    wxString a, b;
    if (!Generate(folder, m_nLines, a, b)) {
        std::fprintf(stderr, "tdx-panes: cannot run %s\n", TDX_GENPAIR);
        return 2;
    }
    BenchPair(a, b, "generated pair");
    wxString ea, eb;
    wxFileName::Mkdir(folder + "/equal", 0700, wxPATH_MKDIR_FULL);
    if (Generate(folder + "/equal", m_nLines, ea, eb, "0"))
        BenchPair(ea, eb, "equal pair (bands read every row)");
    wxString sa, sb;
    wxFileName::Mkdir(folder + "/small", 0700, wxPATH_MKDIR_FULL);
    if (Generate(folder + "/small", 1000, sa, sb))
        BenchPair(sa, sb, "1000-line pair");
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "tdx-panes", wxDefaultPosition, wxSize(700, 400));
        frame->Show();
        RunOutputListBench(frame, 10000);
        frame->Destroy();
        wxYield();
    }
    if (m_strKeep.empty())
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return m_nResult;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(PanesApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
