// Printing a real compare page: the page in the test frame compares two files through its
// own Go button, then prints through its print adapter into a PDF read back with the
// poppler tools, is previewed, and answers the changed-file prompt.
#include "dialogs/CCDetectFilesOnChage.h"
#include "support/PdfPrint.h"
#include "dialogs/tdxPrintHelper.h"
#include "dialogs/tdxPrintout.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdxPagePrint.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxPaneColours.h"
#include "panes/tdxTextCompareFrm.h"

#include "DialogTestSupport.h"
#include "PdfReading.h"
#include "PrintFixture.h"
#include "support/FrameFixture.h"

#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/print.h>

#include <string>

namespace {

using tdxtest::RunEventsUntil;
using tdxtest::RunPendingEvents;

std::string Same(int from, int to)
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "same " + std::to_string(i) + "\n";
    return text;
}

class PagePrint : public tdxtest::FrameTest {
protected:
    // A page that has compared the two files through its Go button; null without a display.
    tdMDIChildFrame* ComparedPage(const std::string& left, const std::string& right)
    {
        if (!MakeFrame())
            return nullptr;
        tdxtest::EnsurePrintSpoolFolder();
        auto* page = new tdMDIChildFrame(m_frame, 77, "Text Compare", 3);
        m_frame->GetNotebook()->SetSelection(m_frame->GetNotebook()->GetPageIndex(page));
        RunPendingEvents();
        m_path1 = wxString::FromUTF8(m_dir.write("left.txt", left));
        m_path2 = wxString::FromUTF8(m_dir.write("right.txt", right));
        page->GetPaneHeader(1)->GetPathBox()->SetValue(m_path1);
        page->GetPaneHeader(2)->GetPathBox()->SetValue(m_path2);
        wxCommandEvent go(wxEVT_BUTTON, ID_GO_BUTTON);
        go.SetEventObject(page->GetGoButton());
        page->GetGoButton()->GetEventHandler()->ProcessEvent(go);
        if (!RunEventsUntil([&] { return page->IsCompareEnded() && !page->IsJobRunning(); }))
            return nullptr;
        return page;
    }

    wxString m_path1, m_path2;
};

} // namespace

TEST_F(PagePrint, PdfOfARealPageHoldsItsRowsMarkersAndPageNumbers)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = ComparedPage(Same(1, 30) + "changed A\n" + Same(31, 60) + "deleted B\n" + Same(61, 100),
                                         Same(1, 30) + "changed a\ninserted c\n" + Same(31, 100));
    ASSERT_NE(page, nullptr);
    const tdxColourTable before = tdxpanes::CurrentColours();
    const int pairBefore = page->GetMainView()->GetCurrentPair();
    tdxPrintout printout(&page->GetPagePrint(), tdxPrintout::PrintKind::PRINT_RESULT, wxS("Printing"));
    const wxString pdf = m_dir.file("page.pdf");
    wxString why;
    ASSERT_TRUE(tdxtest::PrintToPdf(printout, pdf, m_frame, &why)) << why;

    const int pages = tdxtest::PdfPageCount(pdf);
    EXPECT_EQ(pages, printout.GetPageCount());
    ASSERT_GE(pages, 2);
    const std::string text = tdxtest::CollapseBlanks(tdxtest::PdfText(pdf));
    EXPECT_NE(text.find("[ 1 ] " + m_path1.utf8_string()), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("[ 2 ] " + m_path2.utf8_string()), std::string::npos);
    // Equal rows once, with file 1's line number; changed rows of both files one below
    // the other, each tagged with its file as the header tags it, the marker only on file
    // 1's row.
    for (int i : {1, 30, 31, 60, 61, 100}) {
        const int line1 = i + (i > 30) + (i > 60);
        EXPECT_EQ(tdxtest::CountWords(text, std::to_string(line1) + " same " + std::to_string(i)), 1) << i;
    }
    EXPECT_NE(text.find("[ 1 ] 31 * changed A\n[ 2 ] 31 changed a\n[ 2 ] 32 inserted c\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[ 1 ] 62 <! deleted B\n"), std::string::npos);
    EXPECT_EQ(text.find("] 30 same 30"), std::string::npos);
    // A separator before each run of equal rows and each difference,
    size_t separators = 0;
    for (size_t at = text.find("=========="); at != std::string::npos; at = text.find("==========", at + 1))
        ++separators;
    EXPECT_EQ(separators, 6u); // and one after the last run
    EXPECT_NE(text.find("Page: 1"), std::string::npos);
    EXPECT_NE(text.find("Page: " + std::to_string(pages)), std::string::npos);
    EXPECT_EQ(text.find("Page: " + std::to_string(pages + 1)), std::string::npos);

    // Everything printing changed is back: colours, the printing words, the pair.
    for (size_t i = 0; i < tdxColourTable::kCount; ++i)
        EXPECT_EQ(m_state->GetColourTable()[i], before[i]) << i;
    EXPECT_EQ(m_state->GetPrinting(), 0);
    EXPECT_EQ(page->GetPrinting(), 0);
    EXPECT_EQ(page->GetMainView()->GetCurrentPair(), pairBefore);

    // The rows are drawn in the print colours (white, silver and black), not in the
    // screen's difference colours.
    tdxPrintout again(&page->GetPagePrint(), tdxPrintout::PrintKind::PRINT_RESULT, wxS("Printing"));
    wxBitmap paper;
    ASSERT_TRUE(tdxtest::PrintPageToMemory(again, 1, paper));
    const wxImage image = paper.ConvertToImage();
    int coloured = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 24;
        }
    EXPECT_EQ(coloured, 0);
}

TEST_F(PagePrint, FileKindsListThatFilesRowsAsThePaneShowsThem)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = ComparedPage(Same(1, 5) + "only left\n" + Same(6, 10), Same(1, 10) + "only right\n");
    ASSERT_NE(page, nullptr);
    page->GetMainView()->ShowDifferencesOnly();
    RunPendingEvents();
    tdxPrintout printout(&page->GetPagePrint(), tdxPrintout::PrintKind::PRINT_SECOND, wxS("Printing"));
    const wxString pdf = m_dir.file("second.pdf");
    wxString why;
    ASSERT_TRUE(tdxtest::PrintToPdf(printout, pdf, m_frame, &why)) << why;
    const std::string text = tdxtest::CollapseBlanks(tdxtest::PdfText(pdf));
    EXPECT_NE(text.find("11 only right"), std::string::npos) << text;
    EXPECT_EQ(text.find("same 3"), std::string::npos);
    EXPECT_EQ(text.find("only left"), std::string::npos);
}

TEST_F(PagePrint, PreviewOfAClosedPageDrawsEmptyPages)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = ComparedPage(Same(1, 20), Same(1, 19) + "last\n");
    ASSERT_NE(page, nullptr);
    tdxPrintHelper helper(&page->GetPagePrint());
    wxPreviewFrame* frame = helper.Preview();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetParent(), m_frame); // floats on the page's main window
    wxWeakRef<wxPreviewFrame> alive(frame);
    wxPrintPreviewBase* preview = helper.GetPreview();
    ASSERT_TRUE(preview->RenderPage(1)); // as its first paint does: paginates the live page
    EXPECT_EQ(preview->GetMaxPage(), 1);
    m_frame->ClosePages();
    ASSERT_TRUE(RunEventsUntil([&] { return m_frame->GetPageCount() == 0; }));
    ASSERT_TRUE(alive);
    EXPECT_TRUE(preview->RenderPage(1));
    EXPECT_EQ(preview->GetMaxPage(), 1);
    // Its Print has no page to print: the job ends before any page, and writes no file.
    const wxString pdf = m_dir.file("gone.pdf");
    {
        tdxtest::PrintDialogAnswer answer;
        answer.ChooseOutput(pdf);
        EXPECT_FALSE(preview->Print(true));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(wxPrinter::GetLastError(), wxPRINTER_CANCELLED);
    EXPECT_FALSE(wxFileExists(pdf));
    RunPendingEvents();
    frame->Close(true);
    RunPendingEvents();
}

TEST_F(PagePrint, ChangedFilePromptReadsAndWritesThePagesTimes)
{
    TDX_NEED_DISPLAY();
    tdMDIChildFrame* page = ComparedPage(Same(1, 3), Same(1, 4));
    ASSERT_NE(page, nullptr);
    tdxPagePrint& view = page->GetPagePrint();
    auto prompt = [&] {
        return std::make_unique<CCDetectFilesOnChage>(nullptr, &view, wxID_ANY, wxS("Reload"), wxDefaultPosition,
                                                      wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    };
    // The times the page took at its compare are the files' times: nothing to ask.
    auto unchanged = prompt();
    unchanged->PrepareMessage();
    EXPECT_TRUE(unchanged->GetMessage().empty()) << unchanged->GetMessage();
    unchanged->Destroy();

    const wxDateTime later = wxDateTime::Now() + wxTimeSpan::Hours(1);
    ASSERT_TRUE(wxFileName(m_path2).SetTimes(nullptr, &later, nullptr));
    auto changed = prompt();
    changed->PrepareMessage();
    EXPECT_TRUE(changed->GetMessage().StartsWith(m_path2)) << changed->GetMessage();
    EXPECT_EQ(view.GetStoredTime(2).GetValue() / 1000, later.GetValue() / 1000);
    changed->Destroy();

    page->SetMarksOtherFileWhenChanged(false);
    view.SetReloadAll(1);
    EXPECT_TRUE(page->MarksOtherFileWhenChanged());
    view.SetStoredTime(1, wxDateTime());
    EXPECT_EQ(page->GetSessionRecord()->m_aModTime[0], -1);
}
