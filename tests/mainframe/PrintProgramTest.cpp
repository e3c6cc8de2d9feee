// Printing in the real program on a machine without a printer queue (no lpstat on the
// search path): Ctrl+P opens the toolkit's print dialog, its Print to File printer writes
// the PDF, all pages or those typed into its Pages box (a range typed backwards is the same
// range; pages after the last one are told), the lines of a difference tagged with their files,
// and the preview opens as the active window that the keyboard pages and Escape closes.
#include "dialogs/PdfReading.h"
#include "support/GuiTest.h"
#include "support/Program.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// The sheets' footers of a PDF, in order.
std::vector<int> Footers(const std::string& pdf)
{
    std::vector<int> footers;
    for (const std::string& sheet : tdxtest::PdfPageTexts(pdf)) {
        const size_t at = sheet.find("Page: ");
        footers.push_back(at == std::string::npos ? 0 : std::atoi(sheet.c_str() + at + 6));
    }
    return footers;
}

TEST(PrintProgram, WithoutAQueueCtrlPPrintsToAFileAndThePreviewHasItsPages)
{
    TDX_NEED_DISPLAY();
    TDX_NEED(std::filesystem::exists("/usr/bin/pdftotext"), "poppler-utils");
    tdxtest::TempDir files;
    std::string a, b;
    for (int i = 1; i <= 300; ++i) {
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
    const std::string pdf = files.file("docs/output.pdf");
    // Ctrl+P, the one printer (Print to File), the pages typed into the dialog's Pages box
    // (its Alt+E), then Print; the dialog's own question before it replaces a file would wait.
    const auto print = [&](const std::string& pages) {
        std::filesystem::remove(pdf);
        run.Keys(window, "ctrl+p");
        const std::string dialog = run.WaitForWindow("Print");
        if (dialog.empty())
            return dialog;
        EXPECT_TRUE(run.Windows("Tandemix Mevo").size() == 1) << "a message instead of the dialog";
        run.Keys(dialog, "Down");
        if (!pages.empty()) {
            run.Keys(dialog, "alt+e");
            run.Type(dialog, pages);
        }
        run.Keys(dialog, "Return");
        EXPECT_TRUE(tdxtest::WaitFor([&] {
            const std::vector<std::string> shown = run.Windows("Print");
            return std::find(shown.begin(), shown.end(), dialog) == shown.end();
        })) << "the print dialog stays";
        return dialog;
    };
    ASSERT_FALSE(print("").empty()) << "no print dialog\n" << run.Output();
    ASSERT_TRUE(tdxtest::WaitFor([&] { return tdxtest::PdfPageCount(pdf) > 0; })) << run.Output();
    const int pages = tdxtest::PdfPageCount(pdf);
    EXPECT_EQ(pages, 6);
    const std::string text = tdxtest::CollapseBlanks(tdxtest::PdfText(pdf));
    // The two lines of the difference carry their files' tags of the header, so that the
    // second does not read as a repeat of the first; an equal row, printed once, has none.
    for (const char* row : {"1 row 1", "[ 1 ] 20 * row 20", "[ 2 ] 20 other 20", "300 row 300", "Page: 6"})
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    for (const char* row : {"] 1 row 1", "] 19 row 19", "] 21 row 21"})
        EXPECT_EQ(text.find(row), std::string::npos) << row << "\n" << text;

    // Pages 2 to 3, typed either way round: those two, each with its footer.
    for (const char* pages : {"2-3", "3-2"}) {
        SCOPED_TRACE(pages);
        ASSERT_FALSE(print(pages).empty());
        ASSERT_TRUE(tdxtest::WaitFor([&] { return tdxtest::PdfPageCount(pdf) > 0; })) << run.Output();
        EXPECT_EQ(Footers(pdf), (std::vector<int>{2, 3}));
    }
    // One page past the last: a box says so, and nothing is printed.
    const std::string dialog = print("7");
    ASSERT_FALSE(dialog.empty());
    std::string message;
    ASSERT_TRUE(tdxtest::WaitFor([&] {
        for (const std::string& shown : run.Windows("Print"))
            if (shown != dialog)
                message = shown;
        return !message.empty();
    })) << "nothing told";
    run.Keys(message, "Return");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Print").empty(); }));
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // File > Print Preview by its mnemonic: the preview is the active window, its page takes
    // the keys at once, page by page to the end, and Escape closes it.
    run.Keys(window, "alt+f i");
    const std::string preview = run.WaitForWindow("Tandemix - Print Preview");
    ASSERT_FALSE(preview.empty()) << run.Output();
    EXPECT_TRUE(tdxtest::WaitFor([&] {
        return tdxtest::XTool({"xdotool", "getactivewindow"}) == preview + "\n";
    })) << "the preview is not the active window";
    ASSERT_TRUE(tdxtest::WaitFor([&] { return run.Capture(preview).IsOk(); }, 5000));
    int shown = 1;
    wxImage page = Settled(run, preview);
    for (int step = 0; step < pages + 2; ++step) {
        tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", "ctrl+Next"});
        if (!tdxtest::WaitFor([&] { return !SameImage(Shown(run, preview), page); }, 5000))
            break;
        ++shown;
        page = Settled(run, preview);
    }
    EXPECT_EQ(shown, pages);
    tdxtest::RunTool({"xdotool", "key", "Escape"});
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Tandemix - Print Preview").empty(); }))
        << "Escape left the preview open";
    EXPECT_EQ(run.CloseAndWait(window), 0) << run.Output();
    EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
}

// A job the toolkit cannot write (the print-to-file printer's folder is one no file can be
// made in): one box, the program's words with the toolkit's reason, and printing goes on.
TEST(PrintProgram, AJobThatCannotBeWrittenIsToldOnce)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string first = files.write("a.txt", "one\ntwo\n");
    const std::string second = files.write("b.txt", "one\n2\n");
    for (const char* folder : {"config", "no-tools"})
        std::filesystem::create_directories(files.file(folder));
    files.write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/proc\"\n");
    Program run({TDX_PROGRAM, first, second},
                {"PATH=" + files.file("no-tools"), "XDG_CONFIG_HOME=" + files.file("config")});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    ASSERT_EQ(tdxtest::WaitForVerdict(run, window, 20000), tdxtest::Verdict::Different);
    run.Keys(window, "ctrl+p");
    const std::string dialog = run.WaitForWindow("Print");
    ASSERT_FALSE(dialog.empty()) << run.Output();
    run.Keys(dialog, "Down Return"); // Print to File
    const std::string box = run.WaitForWindow("Printing");
    ASSERT_FALSE(box.empty()) << run.Output();
    EXPECT_EQ(run.Windows("Tandemix Mevo").size(), 1u) << "a second box";
    run.Keys(box, "Return");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Printing").empty(); }));
    // The dialog comes again with nothing else up: no box of the library's followed.
    run.Keys(window, "ctrl+p");
    const std::string again = run.WaitForWindow("Print");
    ASSERT_FALSE(again.empty()) << run.Output();
    EXPECT_EQ(run.Windows("Tandemix Mevo"), std::vector<std::string>{window});
    EXPECT_EQ(run.Windows(".*Error.*"), std::vector<std::string>{});
    run.Keys(again, "Escape");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Print").empty(); }));
    EXPECT_EQ(run.CloseAndWait(window), 0) << run.Output();
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}
