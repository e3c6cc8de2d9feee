// The real program given what a user may give it besides the common case: a file picked in
// the open dialog whose name is in bytes that are no UTF-8.
#include "support/GuiTest.h"
#include "support/Program.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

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
