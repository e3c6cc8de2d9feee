// tdx-print: compares two files in a real compare page (hosted in the test frame) and prints
// the result into a PDF through the printer and the toolkit's print-to-file backend, then
// times the print preview's last page. Needs a display (xvfb-run). The options files go to
// a private temporary home folder.
//
//   tdx-print FILE1 FILE2 OUT.pdf [--view all|diffs|matching] [--kind 0|1|2] [--stand-in]
//
// --stand-in prints a compare run through the engine facade alone, whose rows are drawn as
// one plain text each, instead of the page and its row renderer. Prints the page count,
// the time of the PDF and the time of the preview's last page (first draw, from a fresh
// printout whose pages were never walked). Exit status 0 when the PDF was written, 2 on
// trouble.
#include "PrintFixture.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdxPagePrint.h"
#include "options/tdxFolders.h"
#include "options/tdxOptions.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "support/TestFrame.h"
#include "support/PdfPrint.h"
#include "dialogs/tdxPrintout.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Usage()
{
    std::fprintf(stderr, "usage: tdx-print FILE1 FILE2 OUT.pdf [--view all|diffs|matching] [--kind 0|1|2] [--stand-in]\n");
    return 2;
}

class PrintApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// What printing a source takes: the PDF, then the preview's last page from a fresh printout.
int PrintAndTime(tdxPrintSource& source, int kind, const char* out, double compareSeconds)
{
    const double t1 = Now();
    tdxPrintout printout(&source, kind, wxS("Printing"));
    wxString why;
    const bool ok = tdxtest::PrintToPdf(printout, wxString(out, wxConvLibc), nullptr, &why);
    const double t2 = Now();
    if (!ok) {
        std::fprintf(stderr, "tdx-print: %s\n", static_cast<const char*>(why.utf8_str()));
        return 2;
    }
    // The preview draws at the screen's resolution.
    tdxPrintout preview(&source, kind, wxS("Printing"));
    wxBitmap paper;
    tdxtest::PrintPageToMemory(preview, 0, paper, 96);
    const int last = static_cast<int>(preview.GetPageCount());
    const double t3 = Now();
    tdxtest::PrintPageToMemory(preview, last, paper, 96, false);
    const double t4 = Now();
    std::printf("lines %lld, pages %lld (preview %d)\n", static_cast<long long>(printout.GetLineCount()),
                static_cast<long long>(printout.GetPageCount()), last);
    std::printf("compare %.3f s\npdf %.3f s\npreview last page %.3f s\n", compareSeconds, t2 - t1, t4 - t3);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* paths[3] = {nullptr, nullptr, nullptr};
    int nPaths = 0, view = 0, kind = 0;
    bool standIn = false;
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
        } else if (a == "--stand-in") {
            standIn = true;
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
    const wxString path1(paths[0], wxConvLibc), path2(paths[1], wxConvLibc);
    if (standIn) {
        const double t0 = Now();
        tdxtest::ComparedPair pair(path1, path2);
        if (!pair.Ok()) {
            std::fprintf(stderr, "tdx-print: the files cannot be compared\n");
            status = 2;
        } else {
            tdxtest::PairPrintSource page(pair);
            page.m_nViewFilter = view;
            status = PrintAndTime(page, kind, paths[2], Now() - t0);
        }
    } else {
        char home[] = "/tmp/tdx-print-XXXXXX";
        if (!::mkdtemp(home)) {
            std::perror("tdx-print: temporary home");
            return 2;
        }
        setenv("HOME", home, 1);
        InitConfigPaths("", "");
        {
            tdxtest::TestAppState state(*tdxOptions::Get());
            auto* frame = new tdxtest::TestFrame;
            frame->Show();
            tdxtest::RunPendingEvents();
            auto* page = new tdMDIChildFrame(frame, -1, "Text Compare", 3);
            tdxtest::RunPendingEvents();
            const double t0 = Now();
            page->GetPaneHeader(1)->GetPathBox()->SetValue(path1);
            page->GetPaneHeader(2)->GetPathBox()->SetValue(path2);
            page->RefreshAllPanes();
            if (!tdxtest::RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }, 600000)) {
                std::fprintf(stderr, "tdx-print: the compare did not end\n");
                status = 2;
            } else {
                const double compared = Now() - t0;
                CTextModes* controller = page->GetMainView();
                if (view == 1)
                    controller->ShowDifferencesOnly();
                else if (view == 2)
                    controller->ShowMatchingOnly();
                tdxtest::RunPendingEvents();
                status = PrintAndTime(page->GetPagePrint(), kind, paths[2], compared);
            }
            frame->ClosePages();
            frame->Destroy();
            tdxtest::RunPendingEvents();
        }
        tdxOptions::Destroy();
        std::filesystem::remove_all(home);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
