// The main window's print and preview commands over a real compare page: a preview opens
// without a printer, a print job goes through the print dialog into a PDF (the toolkit's
// file printer), and a page range the checks refuse stops the job before any page.
#include "MainWindowFixture.h"

#include "dialogs/DialogTestSupport.h"
#include "dialogs/PdfReading.h"
#include "dialogs/tdxPdfPrint.h"

#include <wx/display.h>
#include <wx/print.h>

#include <regex>

namespace {

class PrintCommands : public MainWindowTest {
protected:
    // The main window with a compared page, its messages collected; false without a display.
    bool ComparedWindow()
    {
        if (!MakeMainWindow())
            return false;
        tdxtest::EnsurePrintSpoolFolder();
        m_main->SetMessageSink([this](const wxString& text, const wxString& caption) {
            m_messages.push_back(caption + ": " + text);
        });
        std::string a, b;
        for (int i = 1; i <= 40; ++i) {
            a += "row " + std::to_string(i) + "\n";
            b += (i == 20 ? std::string("other 20") : "row " + std::to_string(i)) + "\n";
        }
        return CompareFiles(m_dir.write("a.txt", a), m_dir.write("b.txt", b),
                            "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff");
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
        ASSERT_TRUE(tdxprint::SetPdfOutput(*m_main->GetPrintData(), pdf));
        m_main->SetPrinterProbe([] { return true; });
    }
    static wxPreviewFrame* FindPreview()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<wxPreviewFrame*>(window); frame && !frame->IsBeingDeleted())
                return frame;
        return nullptr;
    }

    tdxtest::PointerLock m_pointer; // the print dialog and the preview open over other windows
    wxArrayString m_messages;
};

} // namespace

TEST_F(PrintCommands, PreviewOpensWithoutAPrinter)
{
    if (!ComparedWindow())
        GTEST_SKIP() << "needs a display";
    m_main->SetPrinterProbe([] { return false; });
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

    // Without a printer the print command says so and prints nothing.
    Command(30011);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              wxS("Tandemix Mevo: There are no printers installed.  It is not possible to use print functions."));
}

TEST_F(PrintCommands, PrintResultAndSecondFileGoThroughTheDialogIntoAPdf)
{
    if (!ComparedWindow())
        GTEST_SKIP() << "needs a display";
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
            tdxprint::tdxPdfDialogAnswer answer;
            Command(c.m_nId);
            EXPECT_TRUE(answer.Answered()) << c.m_nId;
        }
        EXPECT_TRUE(m_messages.empty()) << m_messages[0];
        EXPECT_EQ(tdxtest::PdfPageCount(pdf), 1) << c.m_nId;
        const std::string text = std::regex_replace(tdxtest::PdfText(pdf), std::regex("[ \t]+"), " ");
        EXPECT_NE(text.find(c.m_pHas), std::string::npos) << c.m_nId << "\n" << text;
        EXPECT_EQ(text.find(c.m_pHasNot), std::string::npos) << c.m_nId;
        EXPECT_NE(text.find("Page: 1"), std::string::npos);
    }
}

TEST_F(PrintCommands, ARefusedPageRangeStopsTheJobBeforeAnyPage)
{
    if (!ComparedWindow())
        GTEST_SKIP() << "needs a display";
    const wxString pdf = m_dir.file("refused.pdf");
    PrintInto(pdf);
    {
        tdxprint::tdxPdfDialogAnswer answer("99999"); // page 100000 only
        Command(30011);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], wxS("Print: Either 'From' or 'To' value contains more than 5 digits."));
    EXPECT_LT(tdxtest::PdfPageCount(pdf), 1);
}
