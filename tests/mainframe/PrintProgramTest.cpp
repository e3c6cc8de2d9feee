// Printing in the real program on a machine without a printer queue (no lpstat on the
// search path): Ctrl+P opens the toolkit's print dialog, its Print to File printer writes
// the PDF, and the preview holds as many pages as the print.
#include "dialogs/PdfReading.h"
#include "support/GuiTest.h"
#include "support/Program.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using tdxtest::Program;

bool SameImage(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
}

// The window's bottom band: a preview's status bar, which names the page shown ("Page 2 of
// 3"); the page itself changes at every drawing, as its header tells the time.
wxImage Shown(const Program& run, const std::string& window)
{
    const wxImage all = run.Capture(window);
    return all.IsOk() && all.GetHeight() > 40 ? all.GetSubImage(wxRect(0, all.GetHeight() - 24, all.GetWidth(), 24))
                                              : all;
}

// What the window shows once its drawing has settled (two captures alike).
wxImage Settled(const Program& run, const std::string& window)
{
    wxImage last = Shown(run, window);
    tdxtest::WaitFor([&] {
        wxImage now = Shown(run, window);
        const bool same = SameImage(now, last);
        last = now;
        return same;
    }, 10000);
    return last;
}

} // namespace

TEST(PrintProgram, WithoutAQueueCtrlPPrintsToAFileAndThePreviewHasItsPages)
{
    TDX_NEED_DISPLAY();
    TDX_NEED(std::filesystem::exists("/usr/bin/pdftotext"), "poppler-utils");
    tdxtest::TempDir files;
    std::string a, b;
    for (int i = 1; i <= 130; ++i) {
        a += "row " + std::to_string(i) + "\n";
        b += (i == 20 ? std::string("other 20") : "row " + std::to_string(i)) + "\n";
    }
    const std::string first = files.write("a.txt", a);
    const std::string second = files.write("b.txt", b);
    // The print-to-file printer writes "output.pdf" into the documents folder.
    for (const char* folder : {"config", "docs", "no-tools"})
        std::filesystem::create_directories(files.file(folder));
    files.write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + files.file("docs") + "\"\n");
    Program run({TDX_PROGRAM, first, second},
                {"PATH=" + files.file("no-tools"), "XDG_CONFIG_HOME=" + files.file("config")});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();

    // Once the compare shows, the focus rests in the output list, whose own Ctrl+P would
    // move in it.
    wxImage main;
    tdxtest::WaitFor([&] { // the drawing settled
        wxImage now = run.Capture(window);
        const bool same = SameImage(now, main);
        main = now;
        return same;
    }, 10000);
    run.Keys(window, "ctrl+p");
    const std::string dialog = run.WaitForWindow("Print");
    ASSERT_FALSE(dialog.empty()) << "no print dialog\n" << run.Output();
    EXPECT_TRUE(run.Windows("Tandemix Mevo").size() == 1) << "a message instead of the dialog";
    run.Keys(dialog, "Down Return"); // the one printer, Print to File; then Print
    const std::string pdf = files.file("docs/output.pdf");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Print").empty(); }, 15000));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return tdxtest::PdfPageCount(pdf) > 0; }, 15000)) << run.Output();
    const int pages = tdxtest::PdfPageCount(pdf);
    EXPECT_EQ(pages, 3);
    const std::string text = tdxtest::CollapseBlanks(tdxtest::PdfText(pdf));
    for (const char* row : {"1 row 1", "20 * row 20", "20 other 20", "130 row 130", "Page: 3"})
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;

    // File > Print Preview by its mnemonic, then page by page to the end.
    run.Keys(window, "alt+f i");
    const std::string preview = run.WaitForWindow("Tandemix - Print Preview");
    ASSERT_FALSE(preview.empty()) << run.Output();
    ASSERT_TRUE(tdxtest::WaitFor([&] { return run.Capture(preview).IsOk(); }, 5000));
    int shown = 1;
    wxImage page = Settled(run, preview);
    const wxRect frame = run.Geometry(preview);
    run.Click(preview, wxPoint(frame.width / 2, frame.height / 2)); // the page takes the keys
    for (int step = 0; step < pages + 2; ++step) {
        run.Keys(preview, "ctrl+Next");
        if (!tdxtest::WaitFor([&] { return !SameImage(Shown(run, preview), page); }, 5000))
            break;
        ++shown;
        page = Settled(run, preview);
    }
    EXPECT_EQ(shown, pages);
    run.Close(preview);
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Tandemix - Print Preview").empty(); }, 10000));
    EXPECT_EQ(run.CloseAndWait(window), 0) << run.Output();
    EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
}
