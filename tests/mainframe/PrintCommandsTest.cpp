// The main window's print and preview commands over a real compare page: a preview opens
// without a printer, a print job goes through the print dialog into a PDF (the toolkit's
// file printer), a page range the checks refuse stops the job before any page, and the page
// setup stores what its dialog returns.
#include "MainWindowFixture.h"

#include "dialogs/DialogTestSupport.h"
#include "dialogs/PdfReading.h"
#include "dialogs/tdxPdfPrint.h"

#include <wx/display.h>
#include <wx/print.h>
#include <wx/timer.h>

#include <dlfcn.h>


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
        const std::string text = tdxtest::CollapseBlanks(tdxtest::PdfText(pdf));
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

namespace {

// Answers the toolkit's page-setup dialog once it shows: the timer runs inside the
// dialog's own loop. A dialog still open after 20 s is cancelled, so a broken test fails
// instead of hanging.
class PageSetupAnswer : public wxTimer {
public:
    explicit PageSetupAnswer(int response) : m_nResponse(response) { Start(25); }
    void Notify() override
    {
        struct stList {
            void* m_pData;
            stList* m_pNext;
            stList* m_pPrev;
        };
        static const auto toplevels = reinterpret_cast<stList* (*)()>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
        static const auto listFree = reinterpret_cast<void (*)(stList*)>(dlsym(RTLD_DEFAULT, "g_list_free"));
        static const auto dialogType =
            reinterpret_cast<unsigned long (*)()>(dlsym(RTLD_DEFAULT, "gtk_page_setup_unix_dialog_get_type"));
        static const auto isA = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        static const auto respond = reinterpret_cast<void (*)(void*, int)>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
        if (!toplevels || !listFree || !dialogType || !isA || !respond)
            return;
        constexpr int kCancel = -6, kPollLimit = 800;
        stList* list = toplevels();
        for (stList* node = list; node; node = node->m_pNext)
            if (isA(node->m_pData, dialogType())) {
                const bool late = ++m_nPolls > kPollLimit;
                respond(node->m_pData, late ? kCancel : m_nResponse);
                m_bAnswered = !late;
                Stop();
                break;
            }
        listFree(list);
    }

    int m_nResponse;
    int m_nPolls = 0;
    bool m_bAnswered = false;
};

} // namespace

TEST_F(PrintCommands, PageSetupStoresWhatTheDialogReturnsOnlyOnOk)
{
    if (!MakeMainWindow())
        GTEST_SKIP() << "needs a display";
    m_options->m_bRestorePrinterSettings = true;
    m_options->m_nPrinterPaper = wxPAPER_A4;
    m_options->m_nPrinterOrientation = wxLANDSCAPE;
    m_options->m_nLeftMargin = 12;
    m_options->m_nTopMargin = 13;
    m_options->m_nPageWidth = 1; // not the paper's size: the dialog's answer shows in it
    m_options->m_nPageHeight = 1;
    constexpr int kOk = -5, kCancel = -6;
    {
        PageSetupAnswer cancel(kCancel);
        Command(30010);
        EXPECT_TRUE(cancel.m_bAnswered);
    }
    // Cancelled: the options keep their values, the window holds what it loaded.
    EXPECT_EQ(wxSize(m_options->m_nPageWidth, m_options->m_nPageHeight), wxSize(1, 1));
    ASSERT_NE(m_main->GetPageSetupData(), nullptr);
    EXPECT_EQ(m_main->GetPageSetupData()->GetMarginTopLeft(), wxPoint(12, 13));
    EXPECT_EQ(m_main->GetPageSetupData()->GetPrintData().GetPaperId(), wxPAPER_A4);
    {
        PageSetupAnswer ok(kOk);
        Command(30010);
        EXPECT_TRUE(ok.m_bAnswered);
    }
    EXPECT_EQ(m_options->m_nPrinterPaper, wxPAPER_A4);
    EXPECT_EQ(m_options->m_nPrinterOrientation, wxLANDSCAPE);
    EXPECT_EQ(wxSize(m_options->m_nPageWidth, m_options->m_nPageHeight), wxSize(210, 297));
    EXPECT_EQ(wxPoint(m_options->m_nLeftMargin, m_options->m_nTopMargin), wxPoint(12, 13));
    ASSERT_NE(m_main->GetPrintData(), nullptr);
    EXPECT_EQ(m_main->GetPrintData()->GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(m_main->GetPrintData()->GetOrientation(), wxLANDSCAPE);
}
