// tdx-print: compares two files through the engine facade as a compare page does and
// prints the result into a PDF through the printer and the toolkit's print-to-file
// backend, then times the print preview's last page. Needs a display (xvfb-run).
//
//   tdx-print FILE1 FILE2 OUT.pdf [--view all|diffs|matching] [--kind 0|1|2]
//
// Prints the page count, the time of the PDF and the time of the preview's last page
// (first draw, from a fresh printout whose pages were never walked). Exit status 0 when
// the PDF was written, 2 on trouble.
#include "PrintFixture.h"
#include "dialogs/tdxPdfPrint.h"
#include "dialogs/tdxPrintout.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Usage()
{
    std::fprintf(stderr, "usage: tdx-print FILE1 FILE2 OUT.pdf [--view all|diffs|matching] [--kind 0|1|2]\n");
    return 2;
}

class PrintApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Draws one page of a printout the way the preview does, into an A4 page at 96 dpi.
void DrawPreviewPage(tdxPrintout& printout, int page, bool prepare)
{
    wxBitmap bitmap(794, 1123, 24);
    wxMemoryDC dc(bitmap);
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(96, 96);
    printout.SetPageSizePixels(794, 1123);
    printout.SetPageSizeMM(210, 297);
    printout.SetPaperRectPixels(wxRect(0, 0, 794, 1123));
    if (prepare)
        printout.OnPreparePrinting();
    if (page >= 1)
        printout.OnPrintPage(page);
    printout.SetDC(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    const char* paths[3] = {nullptr, nullptr, nullptr};
    int nPaths = 0, view = 0, kind = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--view" && i + 1 < argc) {
            const std::string v = argv[++i];
            view = v == "all" ? 0 : v == "diffs" ? 1 : v == "matching" ? 2 : -1;
            if (view < 0)
                return Usage();
        } else if (a == "--kind" && i + 1 < argc) {
            kind = std::atoi(argv[++i]);
            if (kind < 0 || kind > 2)
                return Usage();
        } else if (nPaths < 3 && (a.empty() || a[0] != '-')) {
            paths[nPaths++] = argv[i];
        } else {
            return Usage();
        }
    }
    if (nPaths != 3)
        return Usage();

    wxApp::SetInstance(new PrintApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "tdx-print: cannot start the GUI library (is there a display?)\n");
        return 2;
    }
    wxLog::EnableLogging(false);
    int status = 0;
    {
        const double t0 = Now();
        tdxtest::ComparedPair pair(wxString(paths[0], wxConvLibc), wxString(paths[1], wxConvLibc));
        if (!pair.Ok()) {
            std::fprintf(stderr, "tdx-print: the files cannot be compared\n");
            status = 2;
        } else {
            tdxtest::PairPrintSource page(pair);
            page.m_nViewFilter = view;
            const double t1 = Now();
            tdxPrintout printout(&page, kind, wxS("Printing"));
            wxString why;
            const bool ok = tdxprint::PrintToPdf(printout, wxString(paths[2], wxConvLibc), nullptr, &why);
            const double t2 = Now();
            if (!ok) {
                std::fprintf(stderr, "tdx-print: %s\n", static_cast<const char*>(why.utf8_str()));
                status = 2;
            } else {
                tdxPrintout preview(&page, kind, wxS("Printing"));
                DrawPreviewPage(preview, 0, true);
                const int last = static_cast<int>(preview.GetPageCount());
                const double t3 = Now();
                DrawPreviewPage(preview, last, false);
                const double t4 = Now();
                const double t5 = Now();
                if (std::getenv("TDX_PRINT_ALL_MEMORY"))
                    for (int p = 1; p <= last; ++p)
                        DrawPreviewPage(preview, p, false);
                std::printf("all pages in memory %.3f s\n", Now() - t5);
                std::printf("rows %d, lines %lld, pages %lld (preview %d)\n", pair.Facade().GetRowCount(0),
                            static_cast<long long>(printout.GetLineCount()),
                            static_cast<long long>(printout.GetPageCount()), last);
                std::printf("compare %.3f s\npdf %.3f s\npreview last page %.3f s\n", t1 - t0, t2 - t1, t4 - t3);
            }
        }
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
