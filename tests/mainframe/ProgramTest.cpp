// The real program as a user starts it: its own process, a private HOME and TMPDIR, the
// test's X server; windows found by title and closed as a window manager closes them.
#include "support/GuiTest.h"
#include "support/Program.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using tdxtest::Program;

TEST(Program, VersionAndBadLinesNeedNoDisplay)
{
    Program version({TDX_PROGRAM, "--version"}, {"DISPLAY="});
    EXPECT_EQ(version.WaitExit(20000), 0);
    EXPECT_EQ(version.Output(), "Tandemix Mevo Version 2.2.2.0\n");
    Program shortForm({TDX_PROGRAM, "-v", "a.txt"}, {"DISPLAY="});
    EXPECT_EQ(shortForm.WaitExit(20000), 0);
    Program bad({TDX_PROGRAM, "--no-such-switch"}, {"DISPLAY="});
    EXPECT_NE(bad.WaitExit(20000), 0);
    EXPECT_NE(bad.Output().find("Usage:"), std::string::npos) << bad.Output();
    EXPECT_FALSE(std::ifstream(bad.OptionsFolder() + "/tdx.conf").good()); // ended before anything
}

TEST(Program, FirstRunWritesTheFilesAndCloseKeepsTheLayout)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string a = files.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = files.write("b.txt", "one\n2\nthree\nfour\n");
    Program run({TDX_PROGRAM, a, b});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    for (const char* name : {"tdx.conf", "tdx.conf_vol", "commands.xml", "MenuConfig.xml", "ToolConfig.xml"})
        EXPECT_TRUE(std::ifstream(run.OptionsFolder() + "/" + name).good()) << name;
    ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
    const std::string options = tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf");
    for (const char* line : {"CommandsVersion=2200", "MenuVersion=2200", "ToolbarVersion=2201", "KeyMapMode=0"})
        EXPECT_NE(options.find(line), std::string::npos) << line;
    const std::string state = tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf_vol");
    EXPECT_EQ(state.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u);
    EXPECT_EQ(options.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u);
    EXPECT_NE(state.find("State="), std::string::npos) << state;
    EXPECT_NE(state.find("FramesPerspective="), std::string::npos);

    // A stored size is what the next start comes up with (the window manager's frame
    // included), and what its close keeps.
    std::string moved = state;
    const size_t at = moved.find("State=");
    moved.replace(at, moved.find('\n', at) - at, "State=120|90|1000|720");
    run.Home().write(".orv/tdx/tdx.conf_vol", moved);
    Program again({TDX_PROGRAM}, {"HOME=" + run.Home().path()});
    const std::string window2 = again.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window2.empty()) << again.Output();
    EXPECT_TRUE(tdxtest::WaitFor([&] { return again.Geometry(window2).GetWidth() > 900; }, 20000));
    const wxRect shown = again.Geometry(window2);
    EXPECT_EQ(again.CloseAndWait(window2), 0) << again.Output();
    EXPECT_NE(tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf_vol").find("|1000|720\n"), std::string::npos)
        << "shown at " << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
}

TEST(Program, AHomeThatIsAFileEndsWithStatus1)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string file = files.write("not-a-folder", "x");
    Program run({TDX_PROGRAM}, {"HOME=" + file});
    const std::string box = run.WaitForWindow("TDX FATAL ERROR");
    ASSERT_FALSE(box.empty()) << run.Output();
    run.Keys(box, "Return");
    EXPECT_EQ(run.WaitExit(30000), 1);
}

TEST(Program, PreferencesFromTheEditMenuOpensOnce)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string a = files.write("a.txt", "one\ntwo\n");
    const std::string b = files.write("b.txt", "one\n2\n");
    Program run({TDX_PROGRAM, a, b});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    // Through the menu as a user opens it: the last entry of Edit is Preferences.
    run.Keys(window, "alt+e Up Return");
    const std::string dialog = run.WaitForWindow("Preferences", 10000);
    ASSERT_FALSE(dialog.empty()) << run.Output();
    EXPECT_EQ(run.WaitExit(200), -1) << "the program ended";
    run.Close(dialog);
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Preferences").empty(); }, 10000));
    EXPECT_EQ(run.CloseAndWait(window), 0) << run.Output();
}
