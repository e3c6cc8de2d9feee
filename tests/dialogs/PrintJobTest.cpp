// A print job as the toolkit runs it, through its print dialog into a PDF read back: the
// pages of the ranges chosen in the dialog, each with its own rows and footer, and the same
// margins on both sides of a portrait and a landscape page.
#include "support/PdfPrint.h"
#include "dialogs/tdxPrintJob.h"
#include "dialogs/tdxPrintout.h"

#include "PdfReading.h"
#include "PrintFixture.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <wx/cmndata.h>
#include <wx/print.h>

#include <string>
#include <vector>

namespace {

std::string Lines(int from, int to)
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// The footers of the sheets, one "Page: N" each, and the first row number on each.
struct stSheets {
    std::vector<int> m_aFooters;
    std::vector<int> m_aFirstRows;
};
stSheets ReadSheets(const wxString& pdf)
{
    stSheets sheets;
    for (const std::string& raw : tdxtest::PdfPageTexts(pdf)) {
        const std::string sheet = tdxtest::CollapseBlanks(raw);
        int footer = 0, footers = 0;
        for (size_t at = sheet.find("Page: "); at != std::string::npos; at = sheet.find("Page: ", at + 1), ++footers)
            footer = std::atoi(sheet.c_str() + at + 6);
        sheets.m_aFooters.push_back(footers == 1 ? footer : -footers);
        const size_t row = sheet.find(" line ");
        sheets.m_aFirstRows.push_back(row == std::string::npos ? 0 : std::atoi(sheet.c_str() + row + 6));
    }
    return sheets;
}

class PrintJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        TDX_NEED(wxFileExists(wxS("/usr/bin/pdftoppm")), "poppler-utils");
        tdxtest::EnsurePrintSpoolFolder();
    }
    tdxtest::TempDir m_dir;
};

} // namespace

// The toolkit picks the pages of the ranges itself from the document's pages: each range
// gives exactly its pages, each page its own rows and footer, however many pages it asks for.
TEST_F(PrintJob, TheRangesChosenInTheDialogPrintExactlyTheirPages)
{
    tdxtest::ComparedPair pair(m_dir.write("a.txt", Lines(1, 300)), m_dir.write("b.txt", Lines(1, 300)));
    ASSERT_TRUE(pair.Ok());
    tdxtest::PairPrintSource page(pair);
    struct stCase {
        const char* m_pTyped;  // as the user types it
        const char* m_pRanges; // as the dialog hands it over, 0-based
        std::vector<int> m_aPages;
    } cases[] = {
        {"1", "0", {1}},
        {"2", "1", {2}},
        {"1-3", "0-2", {1, 2, 3}},
        {"2-3", "1-2", {2, 3}},
        {"4", "3", {4}},
        {"6", "5", {6}},
        {"1,3", "0,2", {1, 3}},
        {"5-9", "4-8", {5, 6}}, // the part of a range up to the last page
    };
    int lines = 0;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pTyped);
        tdxPrintout printout(&page, tdxprint::PRINT_RESULT, wxS("Printing"));
        const wxString pdf = m_dir.file("ranges.pdf");
        wxString why;
        ASSERT_TRUE(tdxtest::PrintToPdf(printout, pdf, nullptr, &why, nullptr, c.m_pRanges)) << why;
        ASSERT_EQ(printout.GetPageCount(), 6); // a separator, 301 rows and a separator
        lines = printout.GetLinesPerPage();
        const stSheets sheets = ReadSheets(pdf);
        EXPECT_EQ(sheets.m_aFooters, c.m_aPages);
        // Page p opens with the row after (p - 1) x lines - 1 rows; page 1 with the separator.
        std::vector<int> firstRows;
        for (int p : c.m_aPages)
            firstRows.push_back(p == 1 ? 1 : (p - 1) * lines);
        EXPECT_EQ(sheets.m_aFirstRows, firstRows);
    }

    // Only pages after the last one: the job stops before any page, and no file is written.
    tdxPrintout printout(&page, tdxprint::PRINT_RESULT, wxS("Printing"));
    const wxString pdf = m_dir.file("beyond.pdf");
    wxString why;
    EXPECT_FALSE(tdxtest::PrintToPdf(printout, pdf, nullptr, &why, nullptr, "6"));
    EXPECT_EQ(why, wxS("the print was cancelled"));
    EXPECT_FALSE(wxFileExists(pdf));
}

// The orientation the job's settings hand over (as the page setup's do): a portrait and a
// landscape page each hold their ink within 5 mm of both sides, a long row reaching the
// right margin, the footer's rule from the left margin to the right one.
TEST_F(PrintJob, BothOrientationsKeepTheMarginsAtBothSides)
{
    tdxtest::ComparedPair pair(m_dir.write("a.txt", "short\n" + std::string(5000, 'x') + "\nend\n"),
                               m_dir.write("b.txt", "short\n" + std::string(5000, 'W') + "\nend\n"));
    ASSERT_TRUE(pair.Ok());
    tdxtest::PairPrintSource page(pair);
    constexpr int kMargin = 14; // 5 mm in points
    for (wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE}) {
        SCOPED_TRACE(orientation == wxPORTRAIT ? "portrait" : "landscape");
        tdxPrintout printout(&page, tdxprint::PRINT_RESULT, wxS("Printing"));
        wxPrintData settings;
        settings.SetOrientation(orientation);
        const wxString pdf = m_dir.file("sides.pdf");
        wxString why;
        ASSERT_TRUE(tdxtest::PrintToPdf(printout, pdf, nullptr, &why, &settings)) << why;
        ASSERT_EQ(tdxtest::PdfPageCount(pdf), 1);
        const tdxtest::stInk ink = tdxtest::PdfInk(pdf, 1, m_dir.path());
        ASSERT_GT(ink.m_nWidth, 0);
        EXPECT_EQ(ink.m_nWidth > ink.m_nHeight, orientation == wxLANDSCAPE) << ink.m_nWidth << "x" << ink.m_nHeight;
        EXPECT_GE(ink.m_nFirst, kMargin - 1);
        EXPECT_LE(ink.m_nFirst, kMargin + 2);
        EXPECT_LE(ink.m_nLast, ink.m_nWidth - kMargin);
        EXPECT_GE(ink.m_nLast, ink.m_nWidth - kMargin - 3);
        // The rows themselves, above the footer: cut at the right margin, not short of it.
        const tdxtest::stInk rows = tdxtest::PdfInk(pdf, 1, m_dir.path(), 0, 0.3);
        EXPECT_GE(rows.m_nLast, ink.m_nWidth - kMargin - 3);
        EXPECT_LE(rows.m_nLast, ink.m_nWidth - kMargin);
    }
}
