// A print's own text layout against the library's text call on the toolkit's printer
// context: the same texts in the same fonts, colours, scale and origin, one page drawn each
// way, must give the same words in the same places and the same pixels.
#include "PdfReading.h"
#include "panes/tdxPrintedText.h"
#include "support/GuiTest.h"
#include "support/PdfPrint.h"
#include "support/TempDir.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/print.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Page 1 draws the texts with the library's call and page 2 with tdxPrintedText. All else is
// shared by the two pages, so a difference between them can come only from the way the text is
// drawn.
class TwoWays : public wxPrintout {
public:
    TwoWays() : wxPrintout(wxS("two ways")) {}
    bool HasPage(int page) override { return page == 1 || page == 2; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
    {
        *minPage = *from = 1;
        *maxPage = *to = 2;
    }
    bool OnPrintPage(int page) override
    {
        wxDC& dc = *GetDC();
        // Scale and origin are both away from their defaults, so a layout that ignored either
        // would put its words in other places than page 1 has them.
        dc.SetUserScale(1.6, 1.6);
        dc.SetDeviceOrigin(40, 60);
        // The samples cover what a simple layout could get wrong: repeated spaces, a tab, accented
        // and Chinese characters, markup characters, an underline and an empty string.
        struct stText {
            wxFont m_font;
            wxColour m_colour;
            const char* m_pText;
        } texts[] = {
            {wxFontInfo(10).Family(wxFONTFAMILY_SWISS), *wxBLACK, "12     row 12 same 12"},
            {wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE).Bold(), *wxBLACK, "31 *   changed A\tafter a tab"},
            {wxFontInfo(11).Family(wxFONTFAMILY_ROMAN).Italic(), wxColour(200, 30, 60),
             "caf\xC3\xA9 \xC3\xBC \xE2\x80\x94 \xE4\xB8\xAD\xE6\x96\x87 <!"},
            {wxFontInfo(10).Family(wxFONTFAMILY_SWISS).Underlined(), wxColour(0, 0, 180), "underlined, as the library draws it"},
            {wxFontInfo(10).Family(wxFONTFAMILY_SWISS), *wxBLACK, ""},
            {wxFontInfo(14).Family(wxFONTFAMILY_SWISS), wxColour(90, 90, 90), "Page: 1"},
        };
        int y = 10;
        for (const stText& t : texts) {
            dc.SetFont(t.m_font);
            dc.SetTextForeground(t.m_colour);
            const wxString text = wxString::FromUTF8(t.m_pText);
            if (page == 1)
                dc.DrawText(text, 20, y);
            else
                m_text.Draw(dc, text, 20, y);
            y += 30;
        }
        return true;
    }

private:
    // One object draws all of page 2, so nothing it keeps from one font or colour may show in the
    // next text.
    tdxPrintedText m_text;
};

// pdftotext's word boxes of one page, the page's own lines left out.
std::string Words(const wxString& pdf, int page)
{
    const wxString number = wxString::Format("%d", page);
    wxArrayString args;
    // The same number after -f and -l limits the output to one page, and the final "-" sends it to
    // standard output, where RunProgram can return it.
    for (const wxString& a : {wxString("-bbox"), wxString("-f"), number, wxString("-l"), number, pdf, wxString("-")})
        args.Add(a);
    const std::string html = tdxtest::RunProgram(wxS("/usr/bin/pdftotext"), args);
    std::string words;
    // Each word element is cut from its tag to the end of its line, so position and text are
    // compared together.
    for (size_t at = html.find("<word"); at != std::string::npos; at = html.find("<word", at + 1))
        words += html.substr(at, html.find('\n', at) - at) + "\n";
    return words;
}

wxImage Pixels(const wxString& pdf, int page, const tdxtest::TempDir& dir)
{
    const wxString number = wxString::Format("%d", page);
    const wxString out = dir.file("page" + number.ToStdString());
    wxArrayString args;
    // With -singlefile pdftoppm adds no page number to the name, which is why the image can be
    // loaded as out + ".png". The page number in the base name keeps the two images apart.
    for (const wxString& a : {wxString("-r"), wxString("110"), wxString("-f"), number, wxString("-l"), number,
                              wxString("-png"), wxString("-singlefile"), pdf, out})
        args.Add(a);
    tdxtest::RunProgram(wxS("/usr/bin/pdftoppm"), args);
    return wxImage(out + ".png");
}

} // namespace

TEST(PrintedText, DrawsWhatTheLibraryDrawsOnThePrinterContext)
{
    TDX_NEED_DISPLAY();
    TDX_NEED(wxFileExists(wxS("/usr/bin/pdftoppm")), "poppler-utils");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    tdxtest::TempDir dir;
    const wxString pdf = dir.file("two.pdf");
    TwoWays printout;
    wxString why;
    ASSERT_TRUE(tdxtest::PrintToPdf(printout, pdf, nullptr, &why)) << why;
    ASSERT_EQ(tdxtest::PdfPageCount(pdf), 2);
    const std::string words = Words(pdf, 1);
    // Two empty results would compare equal, so known words of page 1 are looked for before the
    // pages are compared.
    EXPECT_NE(words.find(">changed<"), std::string::npos) << words;
    EXPECT_NE(words.find(">caf\xC3\xA9<"), std::string::npos) << words;
    EXPECT_EQ(Words(pdf, 2), words);
    const wxImage library = Pixels(pdf, 1, dir);
    const wxImage own = Pixels(pdf, 2, dir);
    ASSERT_TRUE(library.IsOk() && own.IsOk());
    // The loop below reads both buffers with one index and would run past the smaller image if the
    // sizes differed.
    ASSERT_EQ(own.GetSize(), library.GetSize());
    int differ = 0, inked = 0;
    const size_t bytes = size_t(own.GetWidth()) * own.GetHeight() * 3;
    for (size_t i = 0; i < bytes; i += 3) {
        // Three bytes make a pixel, and a pixel counts once however many of its channels differ.
        differ += own.GetData()[i] != library.GetData()[i] || own.GetData()[i + 1] != library.GetData()[i + 1] ||
                  own.GetData()[i + 2] != library.GetData()[i + 2];
        // Dark pixels are counted by their red channel, so the text with red 200 adds none in its
        // full colour. The count proves that page 1 is not blank, since two blank pages would also
        // have no differences.
        inked += library.GetData()[i] < 128;
    }
    EXPECT_GT(inked, 500);
    EXPECT_EQ(differ, 0);
}
