// The real program given what a user may give it besides the common case: a file picked in
// the open dialog whose name is in bytes that are no UTF-8.
#include "support/GuiTest.h"
#include "support/Program.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using tdxtest::Program;
using tdxtest::Verdict;
using tdxtest::WaitForVerdict;

namespace {

// The top of the highlighted row of a file dialog's list: the first row of the picture whose
// middle is one strong colour most of its width (-1 when none).
int HighlightedRow(const wxImage& shot)
{
    if (!shot.IsOk())
        return -1;
    const int left = shot.GetWidth() * 35 / 100, right = shot.GetWidth() * 85 / 100;
    for (int y = 0; y < shot.GetHeight() * 7 / 8; ++y) {
        int strong = 0;
        for (int x = left; x < right; ++x) {
            const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
            strong += std::max({r, g, b}) - std::min({r, g, b}) > 80 ? 1 : 0;
        }
        if (strong > (right - left) * 6 / 10)
            return y;
    }
    return -1;
}

} // namespace

// Ctrl+L, the last file of the folder picked with End and Return, as a user picks the one
// the dialog shows as "(invalid encoding)": it opens into pane 1 as it does from the
// command line, and the compare shows it.
TEST(OddInput, ANameNoUtf8PickedInTheOpenDialogOpens)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string a = files.write("a.txt", "one\ntwo\n");
    const std::string b = files.write("b.txt", "one\nTWO\n");
    files.write("caf\xE9.txt", "one\nTWO\n");
    Program run({TDX_PROGRAM, a, b});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    ASSERT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    run.Keys(window, "ctrl+l");
    const std::string dialog = run.WaitForWindow("Open First File");
    ASSERT_FALSE(dialog.empty()) << run.Output();
    // The dialog starts on a.txt; End takes the last row once the folder is listed.
    int first = -1;
    ASSERT_TRUE(tdxtest::WaitFor([&] { return (first = HighlightedRow(run.Capture(dialog))) >= 0; }));
    ASSERT_TRUE(tdxtest::WaitFor([&] {
        run.Keys(dialog, "End");
        return tdxtest::WaitFor([&] { return HighlightedRow(run.Capture(dialog)) > first + 20; }, 2000);
    }));
    run.Keys(dialog, "Return");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Open First File").empty(); }));
    EXPECT_TRUE(tdxtest::WaitFor([&] { return tdxtest::ReadVerdict(run, window) == Verdict::Match; }))
        << "the picked file is not what pane 1 compares";
    EXPECT_TRUE(run.Windows("Tandemix File Error!").empty());
    EXPECT_EQ(run.CloseAndWait(window), 0) << run.Output();
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}

// Save Result as an ordinary user, by the File menu and the save dialog: a file the user may
// not write is refused after the dialog's Replace question, told in a box, and stays as it
// was; a report of files whose names hold a byte of no text and a line end names each on
// its one header line, escaped as the tab shows them, with CR LF line ends throughout.
TEST(OddInput, AReportSaveRefusesAFileTheUserMayNotWriteAndNamesEachFileOnOneLine)
{
    TDX_NEED_DISPLAY();
    TDX_NEED(!tdxtest::RunsAsRoot() || access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
    tdxtest::TempDir files;
    ASSERT_EQ(::chmod(files.path().c_str(), 0755), 0);
    const std::string one = files.write("caf\xE9.txt", "one\ntwo\n");
    const std::string two = files.write("line\nend.txt", "one\n2\n");
    const std::string home = files.file("home"), out = files.file("out");
    for (const std::string& folder : {home, out}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_TRUE(tdxtest::GiveToOrdinaryUser(folder));
    }
    // Another's file (the user's own when the test is no root), write-protected, in the
    // user's folder: the folder alone would let a rename replace it.
    const std::string locked = files.write("out/locked.txt", "kept\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    Program run(tdxtest::AsOrdinaryUser({TDX_PROGRAM, one, two}),
                {"HOME=" + home, "TMPDIR=" + home, "XDG_RUNTIME_DIR="});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    ASSERT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    const auto save = [&](const std::string& path) {
        EXPECT_TRUE(run.OpenMenu(window, "alt+f"));
        run.MenuKeys("Up Up Up Up Return"); // Save Result, above the two print items and Exit
        const std::string dialog = run.WaitForWindow("Save As");
        EXPECT_FALSE(dialog.empty()) << run.Output();
        run.Keys(dialog, "ctrl+a");
        run.Type(dialog, path);
        run.Keys(dialog, "Return");
        return dialog;
    };

    save(locked);
    const std::string question = run.WaitForWindow(""); // the dialog's own Replace question
    ASSERT_FALSE(question.empty());
    run.Keys(question, "Return");
    std::string box;
    ASSERT_TRUE(tdxtest::WaitFor([&] {
        for (const std::string& shown : run.Windows("Tandemix Mevo"))
            if (shown != window)
                box = shown;
        return !box.empty();
    })) << "nothing told";
    EXPECT_TRUE(run.Windows("Save As").empty());
    struct stat st {};
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(tdxtest::FileBytes(locked), "kept\n");
    run.Keys(box, "Return");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Tandemix Mevo").size() == 1; }));

    const std::string report = out + "/report.txt";
    save(report);
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !tdxtest::FileBytes(report).empty(); }));
    const std::string bytes = tdxtest::FileBytes(report);
    const std::string folder = files.path() + "/";
    EXPECT_EQ(bytes.rfind("[ 1 ]  " + folder + "caf\\xE9.txt\r\n[ 2 ]  " + folder + "line\\nend.txt\r\n---", 0), 0u)
        << bytes;
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        EXPECT_EQ(bytes[at - 1], '\r') << "a bare line end at " << at;
    EXPECT_EQ(run.CloseAndWait(window), 0) << run.Output();
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}
