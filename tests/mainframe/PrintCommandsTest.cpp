// The main window's print and preview commands over a real compare page: a preview opens
// without a printer, a print job goes through the print dialog into a PDF (the toolkit's
// file printer) with the pages of its range and the margins of both orientations, from the
// preview's Print button too, a page range the checks refuse stops the job before any page,
// and the page setup stores what its dialog returns.
#include "MainWindowFixture.h"

#include "dialogs/DialogTestSupport.h"
#include "dialogs/PdfReading.h"
#include "support/PdfPrint.h"
#include "dialogs/tdxPrintout.h"

#include <wx/display.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>



namespace {

class PrintCommands : public MainWindowTest {
protected:
    // The main window with a compared page, its messages collected; false without a display.
    // With more rows, the files are the same.
    bool ComparedWindow(int rows = 40)
    {
        if (!MakeMainWindow())
            return false;
        tdxtest::EnsurePrintSpoolFolder();
        m_main->SetMessageSink([this](const wxString& text, const wxString& caption) {
            m_messages.push_back(caption + ": " + text);
        });
        std::string a, b;
        for (int i = 1; i <= rows; ++i) {
            a += "row " + std::to_string(i) + "\n";
            b += (i == 20 && rows == 40 ? std::string("other 20") : "row " + std::to_string(i)) + "\n";
        }
        return CompareFiles(m_dir.write("a.txt", a), m_dir.write("b.txt", b),
                            rows == 40 ? wxS("Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff")
                                       : wxS("Pair [ 1 - 2 ] - 0 Block(s) diff   0 : 0 Line(s) diff"));
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_main->ProcessWindowEvent(event);
    }
    // Print settings that send the window's next job into a PDF file.
    void PrintInto(const wxString& pdf)
    {
        m_options->m_bRestorePrinterSettings = true;
        m_main->LoadPrintSettings();
        m_options->m_bRestorePrinterSettings = false;
        ASSERT_NE(m_main->GetPrintData(), nullptr);
        ASSERT_TRUE(tdxtest::SetPdfOutput(*m_main->GetPrintData(), pdf));
        m_main->SetPrinterProbe([] { return true; });
    }
    static wxPreviewFrame* FindPreview()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<wxPreviewFrame*>(window); frame && !frame->IsBeingDeleted())
                return frame;
        return nullptr;
    }

    wxArrayString m_messages;
};

} // namespace

TEST_F(PrintCommands, PreviewOpensWithoutAPrinterQueue)
{
    TDX_NEED(ComparedWindow(), "a display");
    // The system's own probe: no queue here, but the toolkit prints to a file.
    Command(30009); // Print Preview
    wxPreviewFrame* frame = FindPreview();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(frame->GetTitle(), wxS("Tandemix - Print Preview"));
    const wxRect display = wxDisplay(0u).GetClientArea();
    EXPECT_EQ(frame->GetSize(), wxSize(std::min(1600, display.width), std::min(650, display.height)));
    // Centred on the screen.
    const wxRect shown = frame->GetScreenRect();
    EXPECT_NEAR(shown.x + shown.width / 2, display.x + display.width / 2, 2);
    EXPECT_NEAR(shown.y + shown.height / 2, display.y + display.height / 2, 2);
    tdxtest::RunEventsUntil([] { return false; }, 300);
    if (const char* folder = std::getenv("TDX_PRINT_SHOT")) {
        wxArrayString args;
        args.Add(wxS("-window"));
        args.Add(wxS("root"));
        args.Add(wxString(folder) + wxS("/preview.png"));
        tdxtest::RunProgram(wxS("/usr/bin/import"), args);
    }
    frame->Close(true);
    tdxtest::RunPendingEvents();

    // Where nothing at all can print, the print and preview commands say so and do nothing.
    m_main->SetPrinterProbe([] { return false; });
    Command(30011);
    Command(30009);
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0],
              wxS("Tandemix Mevo: There are no printers installed.  It is not possible to use print functions."));
    EXPECT_EQ(m_messages[1], m_messages[0]);
    EXPECT_EQ(FindPreview(), nullptr);
}

// The preview holds the input while it is open (the main window is disabled under it): a
// click into the main window leaves the keyboard with the preview, which pages on at the
// next key.
TEST_F(PrintCommands, ThePreviewKeepsTheKeyboardAfterAClickIntoTheMainWindow)
{
    TDX_NEED(ComparedWindow(300), "a display");
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1400, 900)));
    Command(30009); // Print Preview
    wxPreviewFrame* frame = FindPreview();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(tdxtest::WaitFor([&] { return frame->IsActive(); })) << "the preview is not active";
    ASSERT_FALSE(m_main->IsEnabled());
    // Where the main window shows above the preview: its menu bar's row.
    const wxRect preview = frame->GetScreenRect();
    const wxPoint into = m_main->GetScreenPosition() + wxPoint(m_main->GetSize().x / 2, 10);
    ASSERT_LT(into.y, preview.y);
    int focused = 0;
    const gulong handler = g_signal_connect(
        m_main->GetHandle(), "focus-in-event",
        G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
            ++*static_cast<int*>(count);
            return FALSE;
        }),
        &focused);
    tdxtest::RunPointerTool([&] {
        std::vector<std::string> argv = tdxtest::PointerMove(into);
        argv.insert(argv.end(), {"click", "1"});
        return argv;
    }(), into);
    const bool reached = tdxtest::WaitFor([&] { return focused > 0; });
    g_signal_handler_disconnect(m_main->GetHandle(), handler);
    ASSERT_TRUE(reached) << "the window manager never gave the click's window the focus";
    EXPECT_TRUE(tdxtest::WaitFor([&] { return frame->IsActive(); })) << "the preview lost the keyboard";
    ASSERT_EQ(frame->GetControlBar()->GetPrintPreview()->GetCurrentPage(), 1);
    tdxtest::PressKeys("ctrl+Next");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return frame->GetControlBar()->GetPrintPreview()->GetCurrentPage() == 2; }))
        << "the key did not reach the preview";
    frame->Close(true);
    tdxtest::RunPendingEvents();
}

TEST_F(PrintCommands, PrintResultAndSecondFileGoThroughTheDialogIntoAPdf)
{
    TDX_NEED(ComparedWindow(), "a display");
    struct stCase {
        int m_nId;
        const char* m_pHas;
        const char* m_pHasNot;
    } cases[] = {
        {30011, "20 * row 20", "[ 3 ] "}, // Print Result: the marker of the changed row
        {30015, "20 other 20", "row 20"}, // Print Second: file 2's rows only
    };
    for (const stCase& c : cases) {
        const wxString pdf = m_dir.file("printed.pdf");
        wxRemoveFile(pdf);
        PrintInto(pdf);
        {
            tdxtest::PrintDialogAnswer answer;
            Command(c.m_nId);
            EXPECT_TRUE(answer.Answered()) << c.m_nId;
        }
        EXPECT_TRUE(m_messages.empty()) << m_messages[0];
        EXPECT_EQ(tdxtest::PdfPageCount(pdf), 1) << c.m_nId;
        const std::string text = tdxtest::CollapseBlanks(tdxtest::PdfText(pdf));
        EXPECT_NE(text.find(c.m_pHas), std::string::npos) << c.m_nId << "\n" << text;
        EXPECT_EQ(text.find(c.m_pHasNot), std::string::npos) << c.m_nId;
        EXPECT_NE(text.find("Page: 1"), std::string::npos);
    }
}

// The preview breaks its pages where the print does: the same paper and margins, and the
// same rows on every page.
TEST_F(PrintCommands, PreviewAndPrintBreakPagesAlike)
{
    TDX_NEED(ComparedWindow(300), "a display");
    const wxString pdf = m_dir.file("pages.pdf");
    PrintInto(pdf);
    Command(30009);
    wxPreviewFrame* frame = FindPreview();
    ASSERT_NE(frame, nullptr);
    wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
    ASSERT_TRUE(preview->RenderPage(1));
    auto* shown = dynamic_cast<tdxPrintout*>(preview->GetPrintout());
    ASSERT_NE(shown, nullptr);
    const int pages = static_cast<int>(shown->GetPageCount());
    const int lines = shown->GetLinesPerPage();
    EXPECT_GT(pages, 2);
    frame->Close(true);
    tdxtest::RunPendingEvents();
    {
        tdxtest::PrintDialogAnswer answer;
        Command(30011);
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_TRUE(m_messages.empty());
    ASSERT_EQ(tdxtest::PdfPageCount(pdf), pages);
    // The listing is a separator, the 300 rows and a separator: page p opens with the row
    // after (p - 1) x lines - 1 rows.
    const std::string text = tdxtest::CollapseBlanks(tdxtest::PdfText(pdf));
    size_t at = 0;
    for (int page = 1; page <= pages; ++page) {
        const size_t end = std::min(text.find('\f', at), text.size());
        const std::string sheet = text.substr(at, end - at);
        at = end + 1;
        const int first = page == 1 ? 1 : (page - 1) * lines;
        const size_t row = sheet.find("row ");
        ASSERT_NE(row, std::string::npos) << "page " << page;
        EXPECT_EQ(std::atoi(sheet.c_str() + row + 4), first) << "page " << page << "\n" << sheet;
    }
}

// The stored page size counts only where it is a real one.
TEST_F(PrintCommands, TheStoredPageSizeCountsOnlyWhereItIsReal)
{
    TDX_NEED(ComparedWindow(), "a display");
    m_options->m_bRestorePrinterSettings = true;
    m_options->m_nPrinterPaper = wxPAPER_A4;
    m_main->LoadPrintSettings(); // the stored 1 by 1 mm: the paper's own size
    EXPECT_EQ(m_main->GetPageSetupData()->GetPaperSize(), wxSize(210, 297));
    m_options->m_nPageWidth = 212;
    m_options->m_nPageHeight = 300;
    m_main->LoadPrintSettings();
    EXPECT_EQ(m_main->GetPageSetupData()->GetPaperSize(), wxSize(212, 300));
    EXPECT_EQ(m_main->GetPageSetupData()->GetPrintData().GetPaperId(), wxPAPER_A4);
}

// The paper and orientation chosen in the print dialog serve that job only: with "Restore
// Printer Settings" set (the default) the next job and the preview go back to the options'
// paper, with it clear to the settings the window held before (the last page setup's).
TEST_F(PrintCommands, ThePrintDialogsPaperServesItsJobOnly)
{
    TDX_NEED(ComparedWindow(), "a display");
    m_options->m_nPrinterPaper = wxPAPER_A4;
    m_options->m_nPrinterOrientation = wxPORTRAIT;
    m_main->SetPrinterProbe([] { return true; });
    // Print Result into the PDF, answering the dialog as the user does; the first page's size.
    const wxString pdf = m_dir.file("job.pdf");
    const auto print = [&](bool a5Landscape) {
        wxRemoveFile(pdf); // a file there would bring the dialog's question whether to replace it
        tdxtest::PrintDialogAnswer answer(nullptr, a5Landscape ? "iso_a5" : nullptr);
        if (a5Landscape)
            answer.ChooseLandscape();
        answer.ChooseOutput(pdf);
        Command(30011);
        EXPECT_TRUE(answer.Answered());
        return tdxtest::PdfPageSize(pdf);
    };
    constexpr const char* kA5Landscape = "595x420";
    constexpr const char* kA4Portrait = "595x842";
    for (bool restored : {true, false}) {
        SCOPED_TRACE(restored ? "restored from the options" : "kept from the last setup");
        m_options->m_bRestorePrinterSettings = true;
        m_main->LoadPrintSettings(); // the page setup's A4 where the options are not read again
        m_options->m_bRestorePrinterSettings = restored;
        EXPECT_EQ(print(true), kA5Landscape);
        EXPECT_EQ(print(false), kA4Portrait);
        EXPECT_TRUE(m_messages.empty()) << m_messages[0];

        Command(30009);
        wxPreviewFrame* frame = FindPreview();
        ASSERT_NE(frame, nullptr);
        const wxPrintData& shown = frame->GetControlBar()->GetPrintPreview()->GetPrintDialogData().GetPrintData();
        EXPECT_EQ(shown.GetPaperId(), wxPAPER_A4);
        EXPECT_EQ(shown.GetOrientation(), wxPORTRAIT);
        frame->Close(true);
        tdxtest::RunPendingEvents();
    }
}

// A row longer than the page is cut at the body's edge, in portrait and landscape, whether
// landscape is chosen in the print dialog or stored by the page setup: the PDF's page holds
// its ink within the 5 mm margins of both sides, and the row reaches the right one.
TEST_F(PrintCommands, ALongRowIsCutAtTheMarginsInBothOrientations)
{
    TDX_NEED(MakeMainWindow(), "a display");
    TDX_NEED(wxFileExists(wxS("/usr/bin/pdftoppm")), "poppler-utils");
    tdxtest::EnsurePrintSpoolFolder();
    m_main->SetMessageSink([this](const wxString& text, const wxString& caption) {
        m_messages.push_back(caption + ": " + text);
    });
    m_main->SetPrinterProbe([] { return true; });
    const std::string a = m_dir.write("a.txt", "short\n" + std::string(5000, 'x') + "\nend\n");
    const std::string b = m_dir.write("b.txt", "short\n" + std::string(5000, 'W') + "\nend\n");
    ASSERT_TRUE(CompareFiles(a, b, wxS("Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff")));
    enum class eWay { Portrait, LandscapeInTheDialog, LandscapeFromPageSetup };
    for (eWay way : {eWay::Portrait, eWay::LandscapeInTheDialog, eWay::LandscapeFromPageSetup}) {
        SCOPED_TRACE(int(way));
        m_options->m_bRestorePrinterSettings = true;
        m_options->m_nPrinterOrientation = way == eWay::LandscapeFromPageSetup ? wxLANDSCAPE : wxPORTRAIT;
        const wxString pdf = m_dir.file("long.pdf");
        wxRemoveFile(pdf);
        {
            tdxtest::PrintDialogAnswer answer;
            if (way == eWay::LandscapeInTheDialog)
                answer.ChooseLandscape();
            answer.ChooseOutput(pdf);
            Command(30011);
            ASSERT_TRUE(answer.Answered());
        }
        EXPECT_TRUE(m_messages.empty()) << m_messages[0];
        ASSERT_EQ(tdxtest::PdfPageCount(pdf), 1);
        // At 72 dots per inch a dot is a point: the 5 mm margins at the sides are 14 dots.
        constexpr int kMargin = 14;
        const tdxtest::stInk ink = tdxtest::PdfInk(pdf, 1, m_dir.path());
        ASSERT_GT(ink.m_nWidth, 0);
        EXPECT_EQ(ink.m_nWidth > ink.m_nHeight, way != eWay::Portrait) << ink.m_nWidth << "x" << ink.m_nHeight;
        EXPECT_GE(ink.m_nFirst, kMargin - 1) << "ink in the left margin";
        EXPECT_LE(ink.m_nFirst, kMargin + 2) << "the page moved right";
        EXPECT_LE(ink.m_nLast, ink.m_nWidth - kMargin) << "ink in the right margin";
        // The rows reach the margin: ink just inside it, in the body's upper part.
        const tdxtest::stInk rows = tdxtest::PdfInk(pdf, 1, m_dir.path(), 0, 0.3);
        EXPECT_GE(rows.m_nLast, ink.m_nWidth - kMargin - 3);
    }
}

// A long print shows its progress box, named after the program and counting its pages,
// the windows stay disabled meanwhile, and its Cancel ends the job as a cancel: no message,
// and no file under the chosen name. The page it counts is the one being printed, also when
// the toolkit prints each page's copies in a row.
TEST_F(PrintCommands, ALongPrintShowsItsProgressAndCancelLeavesNoFile)
{
    TDX_NEED(ComparedWindow(100000), "a display");
    const wxString pdf = m_dir.file("long.pdf");
    for (const int copies : {1, 2}) {
        SCOPED_TRACE(copies == 1 ? "one copy" : "two copies, not collated");
        PrintInto(pdf);
        tdxtest::PrintProgressCancel cancel;
        {
            tdxtest::PrintDialogAnswer answer;
            answer.ChooseCopies(copies, false);
            Command(30011);
            ASSERT_TRUE(answer.Answered());
        }
        ASSERT_TRUE(cancel.Clicked()) << "no progress showed";
        EXPECT_EQ(cancel.ShownTitle(), "Tandemix - Printing");
        int page = 0, pages = 0;
        EXPECT_EQ(std::sscanf(cancel.ShownText().c_str(), "Printing page %d of %d", &page, &pages), 2)
            << cancel.ShownText();
        EXPECT_GE(page, 1);
        // Counted at most a tenth of a second before: never a page ahead of the printing,
        // as counting each copy would be.
        EXPECT_LE(page, cancel.LastPageDrawn());
        EXPECT_LE(page, pages);
        EXPECT_GT(pages, 1000); // every page of 100,000 rows
        EXPECT_FALSE(cancel.WindowsWereEnabled());
        EXPECT_TRUE(m_messages.empty()) << m_messages[0];
        EXPECT_FALSE(wxFileExists(pdf));
        EXPECT_TRUE(m_main->IsEnabled());
    }
}

TEST_F(PrintCommands, ARefusedPageRangeStopsTheJobBeforeAnyPage)
{
    TDX_NEED(ComparedWindow(), "a display");
    const wxString pdf = m_dir.file("refused.pdf");
    PrintInto(pdf);
    {
        tdxtest::PrintDialogAnswer answer("99999"); // page 100000 only
        Command(30011);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], wxS("Print: Either 'From' or 'To' value contains more than 5 digits."));
    EXPECT_LT(tdxtest::PdfPageCount(pdf), 1);
}

// The pages of a range, from the print command and from the preview's Print button alike;
// a range after the last page is told and prints nothing.
TEST_F(PrintCommands, ARangeGivesItsPagesFromThePrintCommandAndThePreview)
{
    TDX_NEED(ComparedWindow(300), "a display");
    const wxString pdf = m_dir.file("range.pdf");
    struct stCase {
        bool m_bPreview;
        const char* m_pRanges; // as the dialog hands them over, 0-based
        std::vector<int> m_aPages;
    } cases[] = {
        {false, "1-2", {2, 3}},
        {true, "1-2", {2, 3}},
        {false, "6", {}},
        {true, "6", {}},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_bPreview ? "preview " : "print ") + c.m_pRanges);
        m_messages.clear();
        wxRemoveFile(pdf);
        PrintInto(pdf);
        wxPreviewFrame* frame = nullptr;
        if (c.m_bPreview) {
            Command(30009);
            frame = FindPreview();
            ASSERT_NE(frame, nullptr);
            ASSERT_TRUE(tdxtest::WaitFor([&] { return frame->IsActive(); })) << "the preview is not active";
        }
        {
            tdxtest::PrintDialogAnswer answer(c.m_pRanges);
            if (frame) {
                wxWindow* print = frame->GetControlBar()->FindWindow(wxID_PREVIEW_PRINT);
                ASSERT_NE(print, nullptr);
                tdxtest::ClickAndWaitFor(print, [&] { return answer.Answered(); });
            } else {
                Command(30011);
            }
            EXPECT_TRUE(answer.Answered());
        }
        tdxtest::RunPendingEvents();
        std::vector<int> footers;
        for (const std::string& sheet : tdxtest::PdfPageTexts(pdf)) {
            const size_t at = sheet.find("Page: ");
            footers.push_back(at == std::string::npos ? 0 : std::atoi(sheet.c_str() + at + 6));
        }
        if (c.m_aPages.empty()) {
            EXPECT_FALSE(wxFileExists(pdf));
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0], wxS("Print: Nothing was printed: the compare has 6 page(s), and the pages asked "
                                         "for lie after the last one."));
        } else {
            EXPECT_EQ(footers, c.m_aPages);
            EXPECT_TRUE(m_messages.empty()) << m_messages[0];
        }
        if (frame) {
            // The job over, the keyboard is the preview's again.
            EXPECT_TRUE(tdxtest::WaitFor([&] { return frame->IsActive(); }));
            frame->Close(true);
            tdxtest::RunPendingEvents();
        }
    }
}

// The print job's handling is the program's own job's: a job of another printout in the
// process keeps the toolkit's own settings (no progress of the program's forced on it).
TEST_F(PrintCommands, AnotherPrintoutsJobIsLeftAlone)
{
    TDX_NEED(ComparedWindow(), "a display");
    class tdxOtherPrintout : public wxPrintout {
    public:
        explicit tdxOtherPrintout(const wxPrintData& job) : wxPrintout(wxS("other")), m_job(job) {}
        bool HasPage(int page) override { return page == 1; }
        void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
        {
            *minPage = *maxPage = *from = *to = 1;
        }
        bool OnPrintPage(int) override
        {
            auto* native = dynamic_cast<wxGtkPrintNativeData*>(const_cast<wxPrintData&>(m_job).GetNativeData());
            if (GtkPrintOperation* operation = native ? native->GetPrintJob() : nullptr) {
                gboolean progress = TRUE;
                g_object_get(operation, "show-progress", &progress, nullptr);
                m_nShowsProgress = progress;
            }
            GetDC()->DrawText(wxS("other"), 100, 100);
            return true;
        }
        const wxPrintData& m_job;
        int m_nShowsProgress = -1;
    };
    const wxString pdf = m_dir.file("other.pdf");
    wxPrintData data;
    ASSERT_TRUE(tdxtest::SetPdfOutput(data, pdf));
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    tdxOtherPrintout other(printer.GetPrintDialogData().GetPrintData());
    {
        tdxtest::PrintDialogAnswer answer;
        EXPECT_TRUE(printer.Print(m_main, &other, true));
    }
    EXPECT_EQ(other.m_nShowsProgress, FALSE);
    EXPECT_EQ(tdxtest::PdfPageCount(pdf), 1);
}

TEST_F(PrintCommands, PageSetupStoresWhatTheDialogReturnsOnlyOnOk)
{
    TDX_NEED(MakeMainWindow(), "a display");
    m_options->m_bRestorePrinterSettings = true;
    m_options->m_nPrinterPaper = wxPAPER_A4;
    m_options->m_nPrinterOrientation = wxLANDSCAPE;
    m_options->m_nLeftMargin = 12;
    m_options->m_nTopMargin = 13;
    m_options->m_nPageWidth = 1; // not the paper's size: the dialog's answer shows in it
    m_options->m_nPageHeight = 1;
    constexpr int kOk = -5, kCancel = -6;
    {
        tdxtest::PageSetupAnswer cancel(kCancel);
        Command(30010);
        EXPECT_TRUE(cancel.Answered());
    }
    // Cancelled: the options keep their values, the window holds what it loaded.
    EXPECT_EQ(wxSize(m_options->m_nPageWidth, m_options->m_nPageHeight), wxSize(1, 1));
    ASSERT_NE(m_main->GetPageSetupData(), nullptr);
    EXPECT_EQ(m_main->GetPageSetupData()->GetMarginTopLeft(), wxPoint(12, 13));
    EXPECT_EQ(m_main->GetPageSetupData()->GetPrintData().GetPaperId(), wxPAPER_A4);
    {
        tdxtest::PageSetupAnswer ok(kOk);
        Command(30010);
        EXPECT_TRUE(ok.Answered());
    }
    EXPECT_EQ(m_options->m_nPrinterPaper, wxPAPER_A4);
    EXPECT_EQ(m_options->m_nPrinterOrientation, wxLANDSCAPE);
    EXPECT_EQ(wxSize(m_options->m_nPageWidth, m_options->m_nPageHeight), wxSize(210, 297));
    EXPECT_EQ(wxPoint(m_options->m_nLeftMargin, m_options->m_nTopMargin), wxPoint(12, 13));
    ASSERT_NE(m_main->GetPrintData(), nullptr);
    EXPECT_EQ(m_main->GetPrintData()->GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(m_main->GetPrintData()->GetOrientation(), wxLANDSCAPE);
}
