/*
 * Prints compared file pairs and checks pagination, margins, page content and what is restored
 * afterwards. Each test writes two files, compares them as a ComparedPair and wraps the pair in a
 * PairPrintSource, whose address goes to a tdxPrintout or a tdxPrintHelper. The output lands in a
 * bitmap, a PDF read back with the poppler tools, or a preview frame. Counters in the print source
 * and in FakeAppState show what happened while a page was drawn. The pair has to outlive its
 * source, but a source may go before its printout, and two tests rely on that.
 */
#include "support/PdfPrint.h"
#include "dialogs/tdxPrintHelper.h"
#include "dialogs/tdxPrintout.h"

#include "DialogTestSupport.h"
#include "PdfReading.h"
#include "PrintFixture.h"
#include "app/tdxAppState.h"
#include "app/tdxHistories.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/utils.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The application as printing sees it: a colour table and the printing flag, whose
// highest value is recorded.
class FakeAppState : public tdxAppState {
public:
    // Entry i gets the colour (10 + i, 20 + i, 30 + i), so neighbouring entries differ and a
    // colour left changed or swapped by a print shows up. The object registers itself as the
    // application state, and its destructor unregisters it so that no later test reaches a dead
    // object.
    FakeAppState()
    {
        for (size_t i = 0; i < tdxColourTable::kCount; ++i)
            m_colours[i] = wxColour(10 + i, 20 + i, 30 + i);
        tdxSetAppState(this);
    }
    ~FakeAppState() override { tdxSetAppState(nullptr); }
    int GetVerticalLayout(bool) const override { return 0; }
    void SetVerticalLayout(bool, int) override {}
    int GetSyncScroll() const override { return 1; }
    void SetSyncScroll(int) override {}
    int GetShowLineDetail() const override { return 0; }
    int GetIndicateDifferences() const override { return 1; }
    void SetIndicateDifferences(int) override {}
    int GetSaveResultInUnicode() const override { return 0; }
    int GetCheckChangedOutside() const override { return 0; }
    int GetPrinting() const override { return m_nPrinting; }
    // The flag is back at 0 once a page is finished, so the highest value is the only trace that
    // it was ever raised.
    void SetPrinting(int printing) override
    {
        m_nPrinting = printing;
        m_nMaxPrinting = std::max(m_nMaxPrinting, printing);
    }
    tdxHistories& GetHistories() override { return m_histories; }
    tdxColourTable& GetColourTable() override { return m_colours; }
    void LoadColourSettings() override {}
    const wxFont& GetTextFont() const override { return *wxNORMAL_FONT; }
    const wxString& GetStartupFolder() const override { return m_folder; }
    int GetHScrollArrowWidth() const override { return 16; }

    int m_nPrinting = 0;
    int m_nMaxPrinting = 0;
    tdxColourTable m_colours;
    tdxHistories m_histories;
    wxString m_folder = wxS("/");
};

std::string Lines(int from, int to, const char* prefix = "line ")
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += prefix + std::to_string(i) + "\n";
    return text;
}

// GoogleTest builds a new fixture for each test, so every test has its own folder and can use the
// names a.txt and b.txt again.
class PrintoutTest : public ::testing::Test {
protected:
    void SetUp() override { TDX_NEED_DISPLAY(); }

    // Runs pagination and one page as a printer would, into an A4 page at 150 dpi.
    void PrintPageToMemory(tdxPrintout& printout, int page)
    {
        // The bitmap is dropped; callers look at the printout and the print source afterwards.
        // They pass page 0 when they check only what pagination found.
        wxBitmap bitmap;
        EXPECT_TRUE(tdxtest::PrintPageToMemory(printout, page, bitmap));
    }

    tdxtest::TempDir m_dir;
};

} // namespace

TEST_F(PrintoutTest, PaginationCountsTheListingAndPagesRestoreColoursAndFlags)
{
    const std::string a = Lines(1, 40), b = Lines(1, 19) + "changed 20\n" + Lines(21, 40);
    tdxtest::ComparedPair pair(m_dir.write("a.txt", a), m_dir.write("b.txt", b));
    ASSERT_TRUE(pair.Ok());
    tdxtest::PairPrintSource page(pair);
    FakeAppState app;
    // The copy has to be taken before the print, as it is what the table is compared with once the
    // page is done.
    const tdxColourTable before = app.m_colours;
    tdxPrintout printout(&page, tdxPrintout::PrintKind::PRINT_RESULT, wxS("Printing"));
    PrintPageToMemory(printout, 1);
    // 39 equal rows (a final line end adds none), 2 changed lines, 2 x 1 + 1 separators.
    EXPECT_EQ(printout.GetLineCount(), 39 + 2 + 3);
    ASSERT_GT(printout.GetLinesPerPage(), 0);
    // This is division rounded up: at 40 lines a page, (44 + 39) / 40 gives 2 pages.
    EXPECT_EQ(printout.GetPageCount(), (44 + printout.GetLinesPerPage() - 1) / printout.GetLinesPerPage());
    // Separators are not drawn through the print source, so it sees at most 39 + 2 = 41 of the 44
    // lines.
    EXPECT_EQ(page.m_nRowsDrawn, std::min<int>(41, printout.GetLinesPerPage()));
    EXPECT_EQ(page.m_nPrintingSeen, 1); // rows drawn unmapped while the body is drawn
    EXPECT_EQ(page.m_nPrinting, 0);
    EXPECT_EQ(page.m_nCurrentPair, 1);
    EXPECT_EQ(app.m_nMaxPrinting, 1);
    EXPECT_EQ(app.m_nPrinting, 0); // the screen marks the current difference again
    for (size_t i = 0; i < tdxColourTable::kCount; ++i)
        EXPECT_EQ(app.m_colours[i], before[i]) << i;
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    // The upper end of the offered range is 32000 whatever the page count is; only maxPage carries
    // the real last page.
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(std::make_tuple(minPage, maxPage, from, to), std::make_tuple(1, int(printout.GetPageCount()), 1, 32000));
    EXPECT_FALSE(printout.HasPage(0));
    EXPECT_FALSE(printout.HasPage(int(printout.GetPageCount()) + 1));
}

// The print preview draws at the screen's resolution and a zoom, a printer at its own: the
// pages must break at the same rows in both, or the preview shows pages the print does not.
TEST_F(PrintoutTest, PagesBreakAtTheSameRowsAtEveryResolutionAndZoom)
{
    tdxtest::ComparedPair pair(m_dir.write("a.txt", Lines(1, 400)), m_dir.write("b.txt", Lines(1, 400)));
    ASSERT_TRUE(pair.Ok());
    tdxtest::PairPrintSource page(pair);
    FakeAppState app;
    struct stWay {
        int m_nDpi;
        double m_dZoom;
    } ways[] = {{72, 0}, {150, 0}, {300, 0}, {600, 0}, {600, 0.3}, {600, 0.55}, {600, 1}, {600, 1.5}, {300, 0.7}};
    int32_t lines = 0;
    for (const stWay& way : ways) {
        // A new printout for each way keeps the pagination of one resolution from being taken over
        // by the next.
        tdxPrintout printout(&page, tdxPrintout::PrintKind::PRINT_RESULT, wxS("Printing"));
        wxBitmap bitmap;
        tdxtest::PrintPageToMemory(printout, 0, bitmap, way.m_nDpi, true, way.m_dZoom);
        // The first way, 72 dpi, sets the number that all the others must match. Zero means not
        // set yet, and the check for more than 40 lines catches a printout that found no room at
        // all.
        if (!lines)
            lines = printout.GetLinesPerPage();
        EXPECT_GT(printout.GetLinesPerPage(), 40);
        EXPECT_EQ(printout.GetLinesPerPage(), lines) << way.m_nDpi << " dpi, zoom " << way.m_dZoom;
    }
}

TEST_F(PrintoutTest, MarginsAreRaisedToTheMinimum)
{
    tdxtest::ComparedPair pair(m_dir.write("a.txt", "x\n"), m_dir.write("b.txt", "x\n"));
    tdxtest::PairPrintSource page(pair);
    // The expected edges are distances from the top left corner of an A4 page, 210 by 297 mm. The
    // least margins are 5 left, 15 top, 5 right and 10 bottom, each applied by itself. In the
    // third case left 20 stays and top 10 becomes 15, while right 30 and bottom 25 give 210 - 30 =
    // 180 and 297 - 25 = 272.
    struct Case {
        wxPoint topLeft, bottomRight;
        double left, top, right, bottom; // mm
    } cases[] = {
        {{0, 0}, {0, 0}, 5, 15, 205, 287},
        {{2, 20}, {4, 4}, 5, 20, 205, 287},
        {{20, 10}, {30, 25}, 20, 15, 180, 272},
    };
    for (const Case& c : cases) {
        tdxPrintout printout(&page, 0, wxS("Printing"));
        wxPageSetupDialogData setup;
        setup.SetMarginTopLeft(c.topLeft);
        setup.SetMarginBottomRight(c.bottomRight);
        // The margins must be set before the page is printed, because the rectangle read below is
        // the result of that print.
        printout.SetPageSetupData(&setup);
        PrintPageToMemory(printout, 1);
        const wxRect2DDouble m = printout.GetMarginRect();
        // The 150 cancels out and leaves 96 / 25.4, about 3.78 units to a millimetre: the margin
        // rectangle is in 96 dpi units, not in printer pixels.
        const double mm = 150 / ((150.0 / 96) * 25.4);
        EXPECT_NEAR(m.m_x / mm, c.left, 1e-6);
        EXPECT_NEAR(m.m_y / mm, c.top, 1e-6);
        // The rectangle stores a width and a height, so the right and bottom edges have to be
        // added up.
        EXPECT_NEAR((m.m_x + m.m_width) / mm, c.right, 1e-6);
        EXPECT_NEAR((m.m_y + m.m_height) / mm, c.bottom, 1e-6);
    }
}

TEST_F(PrintoutTest, NothingToPrintGivesNoPages)
{
    tdxtest::ComparedPair pair(m_dir.write("a.txt", "x\n"), m_dir.write("b.txt", "y\n"));
    ASSERT_TRUE(pair.Ok());
    struct Case {
        const char* name;
        // The first two changes touch the print source, which is new for each case. The last two
        // touch the shared pair through the captured reference and have to be undone after the
        // case.
        std::function<void(tdxtest::PairPrintSource&)> change;
    } cases[] = {
        {"no session", [](tdxtest::PairPrintSource& p) { p.m_bSession = false; }},
        {"no controller", [](tdxtest::PairPrintSource& p) { p.m_bController = false; }},
        {"a running compare", [&](tdxtest::PairPrintSource&) { pair.Owner().m_nModelSwap = 1; }},
        {"a folder mode", [&](tdxtest::PairPrintSource&) { pair.Session().m_nCompareMode = 1; }},
    };
    for (const Case& c : cases) {
        tdxtest::PairPrintSource page(pair);
        c.change(page);
        tdxPrintout printout(&page, 0, wxS("Printing"));
        PrintPageToMemory(printout, 0);
        EXPECT_EQ(printout.GetPageCount(), 0) << c.name;
        EXPECT_FALSE(printout.HasPage(1)) << c.name;
        // Without this reset a running compare or a folder mode would carry over, and the
        // following cases would give no pages for the wrong reason.
        pair.Owner().m_nModelSwap = 0;
        pair.Session().m_nCompareMode = 3;
    }
    // A page that is gone: its printout draws nothing.
    auto page = std::make_unique<tdxtest::PairPrintSource>(pair);
    // The source is held by a unique_ptr so that it can be destroyed while the printout still has
    // its address. Pagination runs first with the source alive and finds one page; printing after
    // the reset must succeed and leave that count as it was.
    tdxPrintout printout(page.get(), 0, wxS("Printing"));
    PrintPageToMemory(printout, 0);
    EXPECT_EQ(printout.GetPageCount(), 1);
    page.reset();
    PrintPageToMemory(printout, 1);
    EXPECT_EQ(printout.GetPageCount(), 1);
}

TEST_F(PrintoutTest, PdfOfAComparePrintsEveryPageNumberedWithItsRows)
{
    const std::string a = Lines(1, 150), b = Lines(1, 70) + "other 71\n" + Lines(72, 150);
    const wxString p1 = m_dir.write("first.txt", a), p2 = m_dir.write("second.txt", b);
    // The header dates the print, not the files.
    const wxDateTime earlier(3, wxDateTime::Feb, 2001);
    // The second argument is the modification time. Had the header used it, the text would contain
    // 2/3/2001, which is searched for below.
    ASSERT_TRUE(wxFileName(p1).SetTimes(nullptr, &earlier, nullptr));
    tdxtest::ComparedPair pair(p1, p2);
    ASSERT_TRUE(pair.Ok());
    tdxtest::PairPrintSource page(pair);
    FakeAppState app;
    const tdxColourTable before = app.m_colours;
    tdxPrintout printout(&page, 0, wxS("Printing"));
    const wxString pdf = m_dir.file("out.pdf");
    wxString why;
    const wxDateTime now = wxDateTime::Now();
    ASSERT_TRUE(tdxtest::PrintToPdf(printout, pdf, nullptr, &why)) << why;
    const int pages = tdxtest::PdfPageCount(pdf);
    EXPECT_EQ(pages, printout.GetPageCount());
    EXPECT_GE(pages, 2);
    const std::string text = tdxtest::PdfText(pdf);
    EXPECT_NE(text.find("[ 1 ] " + std::string(p1.utf8_str())), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("[ 2 ] " + std::string(p2.utf8_str())), std::string::npos);
    // The header writes month, day and year without leading zeros. wxDateTime counts months from
    // 0, hence the + 1.
    const std::string today = std::to_string(now.GetMonth() + 1) + "/" + std::to_string(now.GetDay()) + "/" +
                              std::to_string(now.GetYear());
    EXPECT_NE(text.find(std::string(p1.utf8_str()) + " " + today + " "), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(text.find("2/3/2001"), std::string::npos);
    // The printout's own 8-point sans, whatever font the screen's panes use.
    const std::string fonts = tdxtest::RunProgram(wxS("/usr/bin/pdffonts"), wxArrayString(1, &pdf));
    EXPECT_NE(fonts.find("Sans"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Mono"), std::string::npos) << fonts;
    // A separator appears in the PDF text as a row of equals signs.
    EXPECT_NE(text.find("=========="), std::string::npos);
    EXPECT_NE(text.find("Page: 1"), std::string::npos);
    EXPECT_NE(text.find("Page: " + std::to_string(pages)), std::string::npos);
    EXPECT_EQ(text.find("Page: " + std::to_string(pages + 1)), std::string::npos);
    EXPECT_NE(text.find("71 other 71"), std::string::npos);
    // The first and last rows and both neighbours of the change are looked up. Each is expected
    // once although both files contain it, because an equal row is printed for one file only.
    for (int i : {1, 70, 72, 150}) {
        EXPECT_EQ(tdxtest::CountWords(text, std::to_string(i) + " line " + std::to_string(i)), i == 71 ? 2 : 1) << "line " << i;
    }
    for (size_t i = 0; i < tdxColourTable::kCount; ++i)
        EXPECT_EQ(app.m_colours[i], before[i]) << i;
    EXPECT_EQ(app.m_nPrinting, 0);

    wxArrayString render;
    render.Add(wxS("-png"));
    render.Add(wxS("-r"));
    render.Add(wxS("40"));
    render.Add(wxS("-f"));
    render.Add(wxS("1"));
    render.Add(wxS("-l"));
    render.Add(wxS("1"));
    render.Add(pdf);
    render.Add(m_dir.file("page"));
    // A search with rfind from position 0 matches only at the start of the text, which is where a
    // failed run would be reported.
    EXPECT_EQ(tdxtest::RunProgram(wxS("/usr/bin/pdftoppm"), render).rfind("exit failed", 0), std::string::npos);
    // pdftoppm pads the page number to the width of the document's last one, so page 1 is "page-1"
    // in a short print and "page-01" from ten pages on.
    EXPECT_TRUE(wxFileExists(m_dir.file("page-1.png")) || wxFileExists(m_dir.file("page-01.png")));
}

TEST_F(PrintoutTest, PreviewOpensItsFrameAndOutlivesNothing)
{
    tdxtest::ComparedPair pair(m_dir.write("a.txt", Lines(1, 30)), m_dir.write("b.txt", Lines(1, 30)));
    ASSERT_TRUE(pair.Ok());
    auto page = std::make_unique<tdxtest::PairPrintSource>(pair);
    tdxPrintHelper helper(page.get());
    helper.SetPrintKind(0);
    wxPreviewFrame* frame = helper.Preview();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), wxS("Tandemix - Print Preview"));
    const wxRect display = wxDisplay(0u).GetClientArea();
    // The frame wants 1600 by 650 but is cut to the display's client area, each side by itself.
    EXPECT_EQ(frame->GetSize(), wxSize(std::min(1600, display.width), std::min(650, display.height)));
    wxPrintPreviewBase* preview = helper.GetPreview();
    ASSERT_NE(preview, nullptr);
    // Thirty equal lines fit on one page, so the preview must know its page count before anything
    // is painted.
    EXPECT_EQ(preview->GetMaxPage(), 1);
    // The preview draws its page when the canvas is painted.
    for (int i = 0; i < 400 && page->m_nRowsDrawn == 0; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
    EXPECT_GT(page->m_nRowsDrawn, 0);
    // The page closes first: the preview's pages are drawn empty, without touching it.
    page.reset();
    // Selecting the page again must still succeed now that the source is destroyed.
    EXPECT_TRUE(preview->SetCurrentPage(1));
    frame->Close(true);
    // wxWidgets deletes a closed frame later, from the event loop, so events are run once more
    // before the helper goes out of scope.
    wxYield();
}
