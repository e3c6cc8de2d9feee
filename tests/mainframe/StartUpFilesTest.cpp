// The real program started over configuration files a user may have: each start has a
// backup of an earlier run in place. After it, every earlier backup is whole, a replaced
// file's old bytes are kept beside it, the user was told at most once, and the menus work.
#include "support/GuiTest.h"
#include "support/Program.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tdxtest::Program;

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A message box is a small window; the main window is not.
bool IsMessageBox(const Program& run, const std::string& window)
{
    return run.Geometry(window).GetWidth() < 700;
}

bool SamePixels(const wxImage& a, const wxImage& b);

// The View menu as it shows when opened from the keyboard, once it has settled (the menus of
// a GTK program are windows of their own, named as the program): the same in three looks
// 200 ms apart, its first item's submenu opened. The pointer stays away, so that no item is
// lit under it. Closed again after.
wxImage ViewMenu(const Program& run, const std::string& window)
{
    tdxtest::XTool(tdxtest::PointerMove({0, 0}));
    run.Keys(window, "alt+v");
    wxImage shot, last;
    int same = 0;
    auto looked = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    tdxtest::WaitFor(
        [&] {
            if (std::chrono::steady_clock::now() - looked < std::chrono::milliseconds(200))
                return false;
            looked = std::chrono::steady_clock::now();
            std::string menu;
            wxRect at;
            for (const std::string& candidate : run.Windows("tdx")) {
                const wxRect r = run.Geometry(candidate);
                if (r.height > 100 && (menu.empty() || r.x < at.x)) {
                    menu = candidate;
                    at = r;
                }
            }
            if (menu.empty() || run.Windows("tdx").size() < 2) // the submenu is open too
                return false;
            shot = run.Capture(menu);
            same = SamePixels(shot, last) ? same + 1 : 0;
            last = shot;
            return same >= 2;
        });
    run.Keys(window, "Escape Escape");
    return same >= 2 ? shot : wxImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

} // namespace

// Each test starts from the files a first run wrote, the program then started over each
// case's files in turn (the cases are split so that no test outlasts a slow machine's limit).
class StartUpFiles : public ::testing::Test {
protected:
    struct stCase {
        const char* m_pName;
        const char* m_pFile;
        std::string m_bytes;     // empty: a folder takes the file's place
        const char* m_pCaption;  // of the one message, or nullptr for none
        bool m_bReplaced;
        bool m_bLabel = false;   // the output pane command's label and key are the file's
        const char* m_pAlsoFolder = nullptr; // a second file whose place a folder takes
    };

    // The files a first run writes, and the settings that record their versions; its View
    // menu with the built-in labels.
    void FirstRun()
    {
        m_first = std::make_unique<Program>(std::vector<std::string>{TDX_PROGRAM});
        const std::string window = m_first->WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << m_first->Output();
        m_builtInLabel = ViewMenu(*m_first, window);
        ASSERT_TRUE(m_builtInLabel.IsOk());
        ASSERT_EQ(m_first->CloseAndWait(window), 0) << m_first->Output();
        m_commands = tdxtest::FileBytes(m_first->OptionsFolder() + "/commands.xml");
        m_menu = tdxtest::FileBytes(m_first->OptionsFolder() + "/MenuConfig.xml");
        m_tool = tdxtest::FileBytes(m_first->OptionsFolder() + "/ToolConfig.xml");
        ASSERT_NE(m_tool.find("<TDX_MENU_TOOL"), std::string::npos);
        ASSERT_NE(m_commands.find(kOutput), std::string::npos);
    }
    // The commands file where Show Output Window is labelled so and keyed F9.
    std::string Labelled(const std::string& label) const
    {
        return Replace(m_commands, kOutput,
                       "Name=\"ID_VIEW_OUTPUT_WINDOW\" CustomShortcut=\"F9::::\" CustomLabel=\"" + label + "\"");
    }
    // The View menu where Show Output Window is labelled "D\xC3\xA9marrer" and keyed F9, as a
    // file of ASCII text says it.
    void CustomLabelRun()
    {
        tdxtest::TempDir home;
        fs::copy(m_first->Home().path() + "/.orv", home.file(".orv"), fs::copy_options::recursive);
        home.write(".orv/tdx/commands.xml", Labelled("D&#233;marrer"));
        Program run({TDX_PROGRAM}, {"HOME=" + home.path()});
        const std::string window = run.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << run.Output();
        m_customLabel = ViewMenu(run, window);
        ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
        ASSERT_TRUE(m_customLabel.IsOk());
        ASSERT_FALSE(SamePixels(m_customLabel, m_builtInLabel)) << "the label shows nowhere in the View menu";
    }
    // The program started over a case's files: every earlier backup is whole, a replaced
    // file's old bytes are kept beside it, the user was told at most once, the menus work.
    void StartOver(const stCase& c)
    {
        tdxtest::TempDir home;
        fs::copy(m_first->Home().path() + "/.orv", home.file(".orv"), fs::copy_options::recursive);
        const std::string folder = home.file(".orv/tdx/");
        const std::string path = folder + c.m_pFile;
        const std::string earlier = std::string("an earlier backup of ") + c.m_pFile;
        home.write(std::string(".orv/tdx/") + c.m_pFile + ".bak", earlier);
        fs::remove(path);
        if (c.m_bytes.empty())
            fs::create_directory(path);
        else
            home.write(std::string(".orv/tdx/") + c.m_pFile, c.m_bytes);
        if (c.m_pAlsoFolder) {
            fs::remove(folder + c.m_pAlsoFolder);
            fs::create_directory(folder + c.m_pAlsoFolder);
        }

        Program run({TDX_PROGRAM}, {"HOME=" + home.path()});
        std::string window = run.WaitForWindow(c.m_pCaption ? c.m_pCaption : "Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << run.Output();
        if (c.m_pCaption) {
            ASSERT_TRUE(IsMessageBox(run, window)) << "no message before the main window";
            run.Keys(window, "Return");
            ASSERT_TRUE(tdxtest::WaitFor([&] {
                const std::vector<std::string> shown = run.Windows(c.m_pCaption);
                return shown.size() != 1 || shown[0] != window;
            }, 10000));
            window = run.WaitForWindow("Tandemix Mevo");
            ASSERT_FALSE(window.empty()) << run.Output();
        }
        // Told once: the main window is the only window left, and the menus are there.
        ASSERT_FALSE(IsMessageBox(run, window)) << "a second message";
        EXPECT_EQ(run.Windows("Tandemix Mevo").size(), 1u);
        EXPECT_TRUE(run.Windows("").empty());
        if (c.m_bLabel) {
            // The label the file gives, and its key, which hides the output pane.
            EXPECT_TRUE(SamePixels(ViewMenu(run, window), m_customLabel)) << "the item is not labelled D\xC3\xA9marrer";
            run.Keys(window, "F9");
        }
        // The Edit menu as a user opens it: shown first (the program may still be starting),
        // then its last entry chosen.
        ASSERT_TRUE(run.OpenMenu(window, "alt+e")) << "no Edit menu\n" << run.Output();
        run.MenuKeys("Up Return");
        const std::string preferences = run.WaitForWindow("Preferences");
        ASSERT_FALSE(preferences.empty()) << "Preferences did not open\n" << run.Output();
        run.Close(preferences);
        EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Preferences").empty(); }, 10000));
        ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();

        EXPECT_EQ(tdxtest::FileBytes(path + ".bak"), earlier);
        if (c.m_bLabel) {
            EXPECT_NE(tdxtest::FileBytes(folder + "tdx.conf").find("Always\\ Display\\ Output\\ Window=false"),
                      std::string::npos)
                << "F9 did not hide the output pane";
        }
        if (c.m_bReplaced) {
            EXPECT_EQ(tdxtest::FileBytes(path + ".bak.2"), c.m_bytes);
            EXPECT_NE(tdxtest::FileBytes(path), c.m_bytes);
        } else {
            EXPECT_FALSE(fs::exists(path + ".bak.2"));
            if (!c.m_bytes.empty())
                EXPECT_EQ(tdxtest::FileBytes(path), c.m_bytes);
            else
                EXPECT_TRUE(fs::is_directory(path));
        }
        if (c.m_pAlsoFolder) {
            EXPECT_TRUE(fs::is_directory(folder + c.m_pAlsoFolder));
        }
        EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
    }

    static constexpr const char* kOutput = "Name=\"ID_VIEW_OUTPUT_WINDOW\" CustomShortcut=\"\" CustomLabel=\"\"";
    std::unique_ptr<Program> m_first;
    std::string m_commands, m_menu, m_tool;
    wxImage m_builtInLabel, m_customLabel;
};

TEST_F(StartUpFiles, AReplacedFileKeepsItsBytesBesideItAndTheMenusWork)
{
    TDX_NEED_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(FirstRun());
    const stCase cases[] = {
        {"damaged", "commands.xml", m_commands.substr(0, m_commands.size() / 2), "Tandemix Mevo", true},
        {"another version", "MenuConfig.xml", Replace(m_menu, "2.2.2.0", "2.1.0.0"), "Tandemix Mevo", true},
        {"an empty menu layout", "MenuConfig.xml",
         "<?xml version=\"1.0\"?>\n<TDX_MENU_TOOL version=\"2.2.2.0\">\n<MenuBar>\n</MenuBar>\n</TDX_MENU_TOOL>\n",
         "Tandemix Mevo", true},
        {"a wrong root element", "ToolConfig.xml",
         Replace(Replace(m_tool, "<TDX_MENU_TOOL", "<TOOLS"), "</TDX_MENU_TOOL>", "</TOOLS>"), "Tandemix Mevo", true},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        StartOver(c);
    }
}

TEST_F(StartUpFiles, AnAsciiFilesLabelShowsInTheMenuWhateverItsBytes)
{
    TDX_NEED_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(FirstRun());
    ASSERT_NO_FATAL_FAILURE(CustomLabelRun());
    const stCase cases[] = {
        {"UTF-8 in an ASCII file", "commands.xml", Labelled("D\xC3\xA9marrer"), nullptr, false, true},
        {"Latin-1 in an ASCII file", "commands.xml", Labelled("D\xE9marrer"), nullptr, false, true},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        StartOver(c);
    }
}

TEST_F(StartUpFiles, AFolderInAFilesPlaceIsToldOnceAndTheMenusWork)
{
    TDX_NEED_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(FirstRun());
    const stCase cases[] = {
        {"a folder in the file's place", "commands.xml", "", "Tandemix Mevo", false},
        // Both named in the one message; the menus are the built-in ones.
        {"folders in two files' places", "commands.xml", "", "Tandemix Mevo", false, false, "MenuConfig.xml"},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        StartOver(c);
    }
}
