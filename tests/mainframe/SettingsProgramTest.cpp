// The real program over settings files a user's home may hold: two copies running at once
// over one home, a state file cut where a half-written file ends, toolbars added to the
// layout file, a crash report. The files before and after, the windows on screen.
#include "support/GuiTest.h"
#include "support/Program.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

#include <wx/display.h>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tdxtest::Program;

// The text of an entry of an options file ("key" as the file writes it), or "".
std::string Entry(const std::string& file, const std::string& key)
{
    const std::string text = tdxtest::FileBytes(file);
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    const size_t begin = at + key.size() + 2;
    return text.substr(begin, text.find('\n', begin) - begin);
}

// A text entry as the options store it: the hex of its UTF-8 bytes.
std::string Decoded(const std::string& hex)
{
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
}

// The part of a stored layout that describes one pane, "" when it names none.
std::string PanePart(const std::string& layout, const std::string& name)
{
    const size_t at = layout.find("name=" + name + ";");
    return at == std::string::npos ? std::string() : layout.substr(at, layout.find('|', at) - at);
}

// The width the "State" entry of a state file holds (the window's outer width), or -1.
int StoredWidth(const std::string& file)
{
    const std::string state = Entry(file, "State");
    const size_t second = state.find('|', state.find('|') + 1);
    return second == std::string::npos ? -1 : std::atoi(state.c_str() + second + 1);
}

// A message box is a small window; the main window is not.
std::string WaitForMessageBox(const Program& run, const std::string& title, int timeoutMs)
{
    std::string box;
    tdxtest::WaitFor(
        [&] {
            for (const std::string& window : run.Windows(title))
                if (run.Geometry(window).GetWidth() < 700)
                    box = window;
            return !box.empty();
        },
        timeoutMs);
    return box;
}

// The main window of that title, once it is there: not a message box of the same title that
// is still going away.
std::string WaitForMainWindow(const Program& run, const std::string& title, int timeoutMs)
{
    std::string main;
    tdxtest::WaitFor(
        [&] {
            for (const std::string& window : run.Windows(title))
                if (run.Geometry(window).GetWidth() >= 700)
                    main = window;
            return !main.empty();
        },
        timeoutMs);
    return main;
}

// Whether a window's picture shows it drawn: most of it is not the black of a window
// whose contents are not painted yet.
bool Drawn(const wxImage& shot)
{
    if (!shot.IsOk())
        return false;
    const unsigned char* rgb = shot.GetData();
    const size_t pixels = size_t(shot.GetWidth()) * shot.GetHeight();
    size_t black = 0;
    for (size_t i = 0; i < pixels; ++i)
        black += rgb[3 * i] == 0 && rgb[3 * i + 1] == 0 && rgb[3 * i + 2] == 0;
    return black < pixels / 2;
}

// A home that has run once, closed as a user closes it.
void RunOnce(tdxtest::TempDir& home)
{
    Program first({TDX_PROGRAM}, {"HOME=" + home.path()});
    const std::string window = first.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << first.Output();
    ASSERT_EQ(first.CloseAndWait(window), 0) << first.Output();
}

} // namespace

// Two copies over one home: A switches the layout and is resized, B is resized; A closes,
// then B. Neither undoes the other: the layout choice of A stays, and B's window size,
// which B wrote last.
TEST(SettingsProgram, TwoCopiesOfOneHomeKeepEachOthersChoices)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir home;
    ASSERT_NO_FATAL_FAILURE(RunOnce(home));
    const std::string options = home.path() + "/.orv/tdx/tdx.conf";
    const std::string state = home.path() + "/.orv/tdx/tdx.conf_vol";
    std::string text = tdxtest::FileBytes(options);
    const std::string version = "Config\\ Version=5\n";
    ASSERT_NE(text.find(version), std::string::npos) << text;
    text.insert(text.find(version) + version.size(), "Vertical=false\n");
    home.write(".orv/tdx/tdx.conf", text);

    Program a({TDX_PROGRAM}, {"HOME=" + home.path()});
    const std::string windowA = a.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(windowA.empty()) << a.Output();
    Program b({TDX_PROGRAM}, {"HOME=" + home.path()});
    const std::string windowB = b.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(windowB.empty()) << b.Output();
    a.Keys(windowA, "ctrl+i"); // Window > Vertical Layout
    EXPECT_TRUE(a.Resize(windowA, wxSize(1000, 700)));
    EXPECT_TRUE(b.Resize(windowB, wxSize(1100, 760)));

    ASSERT_EQ(a.CloseAndWait(windowA), 0) << a.Output();
    EXPECT_EQ(Entry(options, "Vertical"), "true");
    // The stored size is the window's outer one: the frame of the window manager is added.
    EXPECT_NEAR(StoredWidth(state), 1000, 20) << Entry(state, "State");
    ASSERT_EQ(b.CloseAndWait(windowB), 0) << b.Output();
    EXPECT_EQ(Entry(options, "Vertical"), "true") << tdxtest::FileBytes(options);
    EXPECT_NEAR(StoredWidth(state), 1100, 20) << Entry(state, "State");
    // Each file whole: one section line each, the version first.
    for (const std::string& file : {options, state}) {
        const std::string bytes = tdxtest::FileBytes(file);
        EXPECT_EQ(bytes.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u) << bytes;
        EXPECT_EQ(bytes.find("[Settings]", 1), std::string::npos) << bytes;
    }
    EXPECT_EQ(tdxtest::NewToolkitWarnings(a), "");
    EXPECT_EQ(tdxtest::NewToolkitWarnings(b), "");
}

// A stored path list as its paths, oldest first.
std::vector<std::string> StoredPaths(const std::string& file, const std::string& key)
{
    std::vector<std::string> paths;
    const std::string list = Entry(file, key);
    for (size_t from = 0; from < list.size();) {
        const size_t bar = std::min(list.find('|', from), list.size());
        paths.push_back(Decoded(list.substr(from, bar - from)));
        from = bar + 1;
    }
    return paths;
}

// Two copies over one home, each comparing its own pair, A hiding its output pane; A
// closes, then B: each pane's history holds both copies' files, B's (the later) first, each
// once, with its count, and A's choice stays. In a home that has run before as in a new one,
// where neither copy met an options file.
TEST(SettingsProgram, TwoCopiesOfOneHomeKeepBothHistories)
{
    TDX_NEED_DISPLAY();
    for (const bool used : {true, false}) {
        SCOPED_TRACE(used ? "a home that has run before" : "a new home");
        tdxtest::TempDir home;
        if (used) {
            ASSERT_NO_FATAL_FAILURE(RunOnce(home));
        }
        const std::string options = home.path() + "/.orv/tdx/tdx.conf";
        std::vector<std::string> files;
        for (const char* name : {"hx1", "hx2", "hy1", "hy2"})
            files.push_back(home.write(name, std::string(name) + "\nsame\n"));
        Program a({TDX_PROGRAM, files[0], files[1]}, {"HOME=" + home.path()});
        const std::string windowA = a.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(windowA.empty()) << a.Output();
        ASSERT_EQ(tdxtest::WaitForVerdict(a, windowA, tdxtest::kStateWaitMs), tdxtest::Verdict::Different);
        Program b({TDX_PROGRAM, files[2], files[3]}, {"HOME=" + home.path()});
        const std::string windowB = b.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(windowB.empty()) << b.Output();
        ASSERT_EQ(tdxtest::WaitForVerdict(b, windowB, tdxtest::kStateWaitMs), tdxtest::Verdict::Different);

        // Input comes before the close asked after it.
        a.Keys(windowA, "ctrl+shift+o");
        ASSERT_EQ(a.CloseAndWait(windowA), 0) << a.Output();
        EXPECT_EQ(StoredPaths(options, "History\\ File\\ 1\\ Paths"), (std::vector<std::string>{files[0]}));
        EXPECT_EQ(Entry(options, "Always\\ Display\\ Output\\ Window"), "false");
        ASSERT_EQ(b.CloseAndWait(windowB), 0) << b.Output();
        EXPECT_EQ(Entry(options, "Always\\ Display\\ Output\\ Window"), "false");
        EXPECT_EQ(StoredPaths(options, "History\\ File\\ 1\\ Paths"), (std::vector<std::string>{files[0], files[2]}))
            << tdxtest::FileBytes(options);
        EXPECT_EQ(StoredPaths(options, "History\\ File\\ 2\\ Paths"), (std::vector<std::string>{files[1], files[3]}));
        EXPECT_EQ(Entry(options, "History\\ file\\ 1\\ paths\\ count"), "2");
        EXPECT_EQ(Entry(options, "History\\ file\\ 2\\ paths\\ count"), "2");
        // Each file whole: one section line each, the version first.
        for (const std::string& file : {options, options + "_vol"}) {
            const std::string bytes = tdxtest::FileBytes(file);
            EXPECT_EQ(bytes.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u) << bytes;
            EXPECT_EQ(bytes.find("[Settings]", 1), std::string::npos) << bytes;
        }
        EXPECT_EQ(tdxtest::NewToolkitWarnings(a), "");
        EXPECT_EQ(tdxtest::NewToolkitWarnings(b), "");
    }
}

// A text entry encoded as the options store it.
std::string Encoded(const std::string& text)
{
    std::string hex;
    for (unsigned char c : text)
        hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
    return hex;
}

// A stored layout with entries of one pane set ("dir" to "4"), and a dock's entry renamed
// ("dock_size(1,10,1)" to "dock_size(4,10,1)"); "" when the layout lacks one.
std::string Edited(std::string layout, const std::string& pane,
                   const std::vector<std::pair<std::string, std::string>>& values,
                   const std::pair<std::string, std::string>& dock = {})
{
    const size_t at = layout.find("name=" + pane + ";");
    if (at == std::string::npos)
        return {};
    for (const auto& [key, value] : values) {
        const size_t entry = layout.find(";" + key + "=", at);
        if (entry == std::string::npos || entry > layout.find('|', at))
            return {};
        const size_t begin = entry + key.size() + 2;
        layout.replace(begin, layout.find_first_of(";|", begin) - begin, value);
    }
    if (!dock.first.empty()) {
        const size_t entry = layout.find(dock.first);
        if (entry == std::string::npos)
            return {};
        layout.replace(entry, dock.first.size(), dock.second);
    }
    return layout;
}

// A history entry edited into something that is no stored path (not hex, half a byte): it is
// dropped at the start, and the close stores the paths alone, the count theirs.
TEST(SettingsProgram, AHistoryEntryThatCannotBeDecodedIsDropped)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir home;
    const std::string a = home.write("a.txt", "one\ntwo\n");
    const std::string b = home.write("b.txt", "one\n2\n");
    const std::string c = home.write("c.txt", "one\nthree\n");
    const std::string options = home.path() + "/.orv/tdx/tdx.conf";
    const auto compareAndClose = [&](const std::string& left) {
        Program run({TDX_PROGRAM, left, b}, {"HOME=" + home.path()});
        const std::string window = run.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << run.Output();
        ASSERT_EQ(tdxtest::WaitForVerdict(run, window, tdxtest::kStateWaitMs), tdxtest::Verdict::Different);
        ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
        EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
    };
    ASSERT_NO_FATAL_FAILURE(compareAndClose(a));
    const std::string key = "History\\ File\\ 1\\ Paths=";
    std::string text = tdxtest::FileBytes(options);
    ASSERT_NE(text.find(key), std::string::npos) << text;
    text.insert(text.find(key) + key.size(), "ZZ2F7|ABC|");
    home.write(".orv/tdx/tdx.conf", text);
    ASSERT_NO_FATAL_FAILURE(compareAndClose(c));
    EXPECT_EQ(StoredPaths(options, "History\\ File\\ 1\\ Paths"), (std::vector<std::string>{a, c}))
        << tdxtest::FileBytes(options);
    EXPECT_EQ(Entry(options, "History\\ file\\ 1\\ paths\\ count"), "2");
    EXPECT_EQ(StoredPaths(options, "History\\ File\\ 2\\ Paths"), std::vector<std::string>{b});
}

// A state file cut where a half-written one ends, holding a pane larger than the screen or
// than the window leaves, or a pane where the window cannot place it (a toolbar at a side
// edge, across the page): the window starts with the built layout (no assertion, no pane on
// the wrong side), the compare drawn, says so once, and its close stores a layout the next
// start uses without a word.
TEST(SettingsProgram, ACutStateFileGivesTheBuiltLayoutToldOnce)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir first;
    ASSERT_NO_FATAL_FAILURE(RunOnce(first));
    const std::string whole = tdxtest::FileBytes(first.path() + "/.orv/tdx/tdx.conf_vol");
    const size_t layout = whole.find("FramesPerspective=");
    ASSERT_NE(layout, std::string::npos) << whole;
    const std::string stored = Entry(first.path() + "/.orv/tdx/tdx.conf_vol", "FramesPerspective");
    // The file with its layout edited as a user edits it, hex-encoded as stored.
    const auto withLayout = [&](const std::string& edited) {
        std::string file = whole;
        return edited.empty() ? std::string() : file.replace(file.find(stored), stored.size(), Encoded(edited));
    };
    const std::string tall = withLayout(Edited(Decoded(stored), "Output Window", {{"minh", "3000"}}));
    const std::string sideToolbar =
        withLayout(Edited(Decoded(stored), "Main", {{"dir", "4"}}, {"dock_size(1,10,1)", "dock_size(4,10,1)"}));
    const std::string wideOutput = withLayout(Edited(Decoded(stored), "Output Window", {{"dir", "4"}, {"bestw", "850"}},
                                                     {"dock_size(3,0,0)", "dock_size(4,0,0)"}));
    ASSERT_FALSE(tall.empty() || sideToolbar.empty() || wideOutput.empty()) << Decoded(stored);
    struct stCut {
        const char* m_pName;
        std::string m_text;
    } cuts[] = {
        {"half of its bytes", whole.substr(0, whole.size() / 2)},
        // An odd number of digits: the last letter of the cut text is made of half a byte.
        {"in the layout, half a letter", whole.substr(0, layout + 18 + 2 * 300 + 1)},
        {"an output pane higher than the screen", tall},
        {"the toolbar at the left edge", sideToolbar},
        {"an output pane wider than the window leaves", wideOutput},
        {"a layout that is no hex", std::string(whole).replace(whole.find(stored), stored.size(), "ZZ-not-hex")},
    };
    for (const stCut& cut : cuts) {
        SCOPED_TRACE(cut.m_pName);
        tdxtest::TempDir home;
        fs::copy(first.path() + "/.orv", home.file(".orv"), fs::copy_options::recursive);
        home.write(".orv/tdx/tdx.conf_vol", cut.m_text);
        const std::string a = home.write("a.txt", "one\ntwo\n"), b = home.write("b.txt", "one\nTWO\n");
        for (bool told : {true, false}) {
            Program run({TDX_PROGRAM, a, b}, {"HOME=" + home.path()});
            const std::string window = run.WaitForWindow("Tandemix Mevo");
            ASSERT_FALSE(window.empty()) << run.Output();
            const std::string box = WaitForMessageBox(run, "Tandemix Mevo", told ? 20000 : 2000);
            ASSERT_EQ(!box.empty(), told) << run.Output();
            // The compare is on screen, its verdict in the status bar.
            EXPECT_EQ(tdxtest::WaitForVerdict(run, window, tdxtest::kStateWaitMs), tdxtest::Verdict::Different);
            if (told) {
                run.Keys(box, "Return");
                ASSERT_TRUE(tdxtest::WaitFor([&] { return WaitForMessageBox(run, "Tandemix Mevo", 0).empty(); }, 10000));
            }
            // No other window (the toolkit's assertion box among them).
            EXPECT_EQ(run.Windows(".*").size(), 1u);
            ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
            const std::string written = Decoded(Entry(home.path() + "/.orv/tdx/tdx.conf_vol", "FramesPerspective"));
            const std::string pane = PanePart(written, "Output Window");
            EXPECT_NE(pane.find(";caption=Output Window;"), std::string::npos) << written;
            EXPECT_NE(pane.find(";minh=-1;"), std::string::npos) << pane;
            EXPECT_NE(pane.find(";dir=3;"), std::string::npos) << pane; // at the bottom
            EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
        }
    }
}

// A stored window place or size the screen cannot hold (beyond its corner, larger than it,
// absurd): the window comes up whole on the screen, its compare drawn, and its close stores
// a rectangle on the screen.
TEST(SettingsProgram, AStoredWindowPlaceIsHeldToTheScreen)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir first;
    ASSERT_NO_FATAL_FAILURE(RunOnce(first));
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const std::string whole = tdxtest::FileBytes(first.path() + "/.orv/tdx/tdx.conf_vol");
    const std::string state = "\nState=" + Entry(first.path() + "/.orv/tdx/tdx.conf_vol", "State") + "\n";
    ASSERT_NE(whole.find(state), std::string::npos) << whole;
    const auto fits = [&screen](const wxRect& rect) { return screen.Contains(rect) && !rect.IsEmpty(); };
    for (const char* stored : {"5000|4000|900|700", "100|100|3000|2500", "-5000|-5000|100000|100000"}) {
        SCOPED_TRACE(stored);
        tdxtest::TempDir home;
        fs::copy(first.path() + "/.orv", home.file(".orv"), fs::copy_options::recursive);
        std::string file = whole;
        home.write(".orv/tdx/tdx.conf_vol", file.replace(file.find(state), state.size(),
                                                          std::string("\nState=") + stored + "\n"));
        const std::string a = home.write("a.txt", "one\ntwo\n"), b = home.write("b.txt", "one\nTWO\n");
        Program run({TDX_PROGRAM, a, b}, {"HOME=" + home.path()});
        const std::string window = run.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << run.Output();
        EXPECT_EQ(tdxtest::WaitForVerdict(run, window, tdxtest::kStateWaitMs), tdxtest::Verdict::Different);
        EXPECT_TRUE(tdxtest::WaitFor([&] { return fits(run.Geometry(window)); }, 10000))
            << run.Geometry(window).x << "," << run.Geometry(window).y << " " << run.Geometry(window).width << "x"
            << run.Geometry(window).height;
        ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
        const std::string written = Entry(home.path() + "/.orv/tdx/tdx.conf_vol", "State");
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(written.c_str(), "%d|%d|%d|%d", &x, &y, &width, &height), 4) << written;
        EXPECT_TRUE(fits(wxRect(x, y, width, height))) << written;
        EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
    }
}

// The output pane is shown as its option says, whatever the layout stored: hidden there
// while the option shows it (as the pane's close button once left it), the first summary
// shows it without a toolkit critical; shown there while the option hides it, it stays
// hidden. The close stores the pane as shown.
TEST(SettingsProgram, TheOutputPaneFollowsItsOption)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir first;
    ASSERT_NO_FATAL_FAILURE(RunOnce(first));
    const std::string stored = Entry(first.path() + "/.orv/tdx/tdx.conf_vol", "FramesPerspective");
    const std::string options = tdxtest::FileBytes(first.path() + "/.orv/tdx/tdx.conf");
    ASSERT_EQ(Entry(first.path() + "/.orv/tdx/tdx.conf", "Always\\ Display\\ Output\\ Window"), "") << options;
    constexpr unsigned kHidden = 1u << 1; // the pane manager's hidden flag
    const auto paneState = [](const std::string& layout) {
        const std::string pane = PanePart(layout, "Output Window");
        const size_t at = pane.find(";state=");
        return at == std::string::npos ? ~0u : static_cast<unsigned>(std::stoul(pane.substr(at + 7)));
    };
    const unsigned built = paneState(Decoded(stored));
    ASSERT_EQ(built & kHidden, 0u) << Decoded(stored);
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show ? "the option shows it" : "the option hides it");
        tdxtest::TempDir home;
        fs::copy(first.path() + "/.orv", home.file(".orv"), fs::copy_options::recursive);
        std::string layout = Decoded(stored);
        const std::string from = ";state=" + std::to_string(built) + ";";
        const size_t at = layout.find(from, layout.find("name=Output Window;"));
        ASSERT_NE(at, std::string::npos);
        layout.replace(at, from.size(), ";state=" + std::to_string(show ? built | kHidden : built) + ";");
        std::string vol = tdxtest::FileBytes(first.path() + "/.orv/tdx/tdx.conf_vol");
        home.write(".orv/tdx/tdx.conf_vol", vol.replace(vol.find(stored), stored.size(), Encoded(layout)));
        home.write(".orv/tdx/tdx.conf", options + (show ? "" : "[Layout]\nAlways\\ Display\\ Output\\ Window=false\n"));
        const std::string a = home.write("a.txt", "one\ntwo\n"), b = home.write("b.txt", "one\nTWO\n");
        Program run({TDX_PROGRAM, a, b}, {"HOME=" + home.path()});
        const std::string window = run.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << run.Output();
        EXPECT_EQ(tdxtest::WaitForVerdict(run, window, tdxtest::kStateWaitMs), tdxtest::Verdict::Different);
        EXPECT_TRUE(WaitForMessageBox(run, "Tandemix Mevo", 1000).empty());
        ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
        const std::string written = Decoded(Entry(home.path() + "/.orv/tdx/tdx.conf_vol", "FramesPerspective"));
        EXPECT_EQ((paneState(written) & kHidden) == 0, show) << written;
        EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
    }
}

// Toolbars added to the layout file of a home that has run before start shown, and the
// close stores them so.
TEST(SettingsProgram, ToolbarsAddedToTheLayoutFileStartShown)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir home;
    ASSERT_NO_FATAL_FAILURE(RunOnce(home));
    const std::string toolFile = home.path() + "/.orv/tdx/ToolConfig.xml";
    std::string tool = tdxtest::FileBytes(toolFile);
    const std::string end = "</ToolBarName>\n";
    ASSERT_NE(tool.find(end), std::string::npos);
    tool.insert(tool.find(end) + end.size(), "<ToolBarName Label=\"Extra\">\n<CommandItem IDName =\"ID_VIEW_ALL\" />\n"
                                             "</ToolBarName>\n<ToolBarName Label=\"More\">\n"
                                             "<CommandItem IDName =\"ID_VIEW_DIFFERENCES\" />\n</ToolBarName>\n");
    home.write(".orv/tdx/ToolConfig.xml", tool);
    const std::string state = home.path() + "/.orv/tdx/tdx.conf_vol";
    ASSERT_EQ(PanePart(Decoded(Entry(state, "FramesPerspective")), "Extra"), "");

    Program run({TDX_PROGRAM}, {"HOME=" + home.path()});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    EXPECT_TRUE(WaitForMessageBox(run, "Tandemix Mevo", 1500).empty());
    ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
    const std::string stored = Decoded(Entry(state, "FramesPerspective"));
    constexpr unsigned kHidden = 1u << 1; // the pane manager's hidden flag
    for (const char* name : {"Extra", "More", "Main"}) {
        const std::string pane = PanePart(stored, name);
        ASSERT_NE(pane.find(";state="), std::string::npos) << name << ": " << stored;
        const unsigned flags = static_cast<unsigned>(std::stoul(pane.substr(pane.find(";state=") + 7)));
        EXPECT_EQ(flags & kHidden, 0u) << name << " is hidden: " << pane;
    }
    EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
}

// An options file the start cannot use: one of bytes that hold no settings (of this version),
// one that cannot be read, one that is no regular file (a pipe, which would hold the start,
// a device, which never ends, a folder). Each is told once, before the main window, and the
// program runs on the defaults: a file that was read is kept aside first, under a name not
// yet taken, one that could not be read is never written over.
TEST(SettingsProgram, AnOptionsFileThatCannotBeUsedIsToldAndKeptAside)
{
    TDX_NEED_DISPLAY();
    enum class Kind { Garbled, Unreadable, Pipe, Device, Folder };
    struct Case {
        const char* name;
        const char* file; // in the options folder
        Kind kind;
        bool bakTaken;    // a "<file>.bak" is there already
    };
    const Case cases[] = {
        {"tdx.conf of random bytes", "tdx.conf", Kind::Garbled, false},
        {"tdx.conf of another version, its .bak taken", "tdx.conf", Kind::Garbled, true},
        {"tdx.conf_vol of random bytes", "tdx.conf_vol", Kind::Garbled, false},
        {"tdx.conf unreadable to its ordinary user", "tdx.conf", Kind::Unreadable, false},
        {"tdx.conf a pipe", "tdx.conf", Kind::Pipe, false},
        {"tdx.conf_vol a pipe", "tdx.conf_vol", Kind::Pipe, false},
        {"tdx.conf a link to /dev/zero", "tdx.conf", Kind::Device, false},
        {"tdx.conf a folder", "tdx.conf", Kind::Folder, false},
    };
    // Bytes of no settings file, the same on every run.
    std::string noise;
    for (uint32_t x = 12345; noise.size() < 3000;)
        noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool asUser = c.kind == Kind::Unreadable;
        if (asUser && tdxtest::RunsAsRoot() && !fs::exists("/usr/bin/setpriv")) {
            ADD_FAILURE() << "setpriv (util-linux) is needed";
            continue;
        }
        tdxtest::TempDir home;
        ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
        ASSERT_NO_FATAL_FAILURE(RunOnce(home));
        const std::string folder = home.path() + "/.orv/tdx";
        const std::string path = folder + "/" + c.file;
        const std::string a = home.write("a.txt", "one\ntwo\n");
        const std::string b = home.write("b.txt", "one\n2\n");
        std::string old = noise;
        if (c.bakTaken) {
            old = "[Settings]\nConfig\\ Version=4\nShow\\ Tabs=true\n";
            home.write(".orv/tdx/" + std::string(c.file) + ".bak", "an older copy");
        }
        const std::string before = tdxtest::FileBytes(path);
        fs::remove(path);
        switch (c.kind) {
        case Kind::Garbled:
            home.write(".orv/tdx/" + std::string(c.file), old);
            break;
        case Kind::Unreadable:
            old = before;
            home.write(".orv/tdx/" + std::string(c.file), old);
            ASSERT_EQ(::chmod(path.c_str(), 0), 0);
            break;
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Kind::Device:
            fs::create_symlink("/dev/zero", path);
            break;
        case Kind::Folder:
            fs::create_directory(path);
            break;
        }
        if (asUser) {
            ASSERT_TRUE(tdxtest::GiveToOrdinaryUser(home.path()));
            for (const auto& entry : fs::recursive_directory_iterator(home.path()))
                ASSERT_TRUE(tdxtest::GiveToOrdinaryUser(entry.path().string())) << entry.path();
        }
        const std::vector<std::string> argv{TDX_PROGRAM, a, b};
        Program run(asUser ? tdxtest::AsOrdinaryUser(argv) : argv,
                    {"HOME=" + home.path(), "TMPDIR=" + home.path(), "XDG_RUNTIME_DIR="});
        const std::string box = WaitForMessageBox(run, "Tandemix Mevo", tdxtest::kStateWaitMs);
        ASSERT_FALSE(box.empty()) << run.Output();
        EXPECT_TRUE(tdxtest::WaitFor([&] { return Drawn(run.Capture(box)); }, tdxtest::kStateWaitMs));
        tdxtest::SaveScreenshot(tdxtest::TestOutputPath("options-file-" + std::to_string(&c - cases) + ".png"));
        run.Keys(box, "Return");
        const std::string window = WaitForMainWindow(run, "Tandemix Mevo", tdxtest::kStateWaitMs);
        ASSERT_FALSE(window.empty()) << run.Output();
        EXPECT_EQ(tdxtest::WaitForVerdict(run, window, tdxtest::kStateWaitMs), tdxtest::Verdict::Different);
        EXPECT_TRUE(WaitForMessageBox(run, "Tandemix Mevo", 0).empty()) << "told twice";
        ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();

        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        switch (c.kind) {
        case Kind::Garbled: {
            // Kept aside whole, an older copy left as it was; the file itself starts anew.
            const std::string kept = path + (c.bakTaken ? ".bak.2" : ".bak");
            EXPECT_EQ(tdxtest::FileBytes(kept), old);
            if (c.bakTaken) {
                EXPECT_EQ(tdxtest::FileBytes(path + ".bak"), "an older copy");
            }
            const std::string now = tdxtest::FileBytes(path);
            EXPECT_EQ(now.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u) << now;
            break;
        }
        case Kind::Unreadable:
            EXPECT_EQ(st.st_mode & 07777, 0u);
            EXPECT_EQ(tdxtest::FileBytes(path), old) << "written over";
            break;
        case Kind::Pipe:
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            break;
        case Kind::Device:
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(fs::read_symlink(path), "/dev/zero");
            break;
        case Kind::Folder:
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            break;
        }
        if (c.kind != Kind::Garbled) {
            EXPECT_FALSE(fs::exists(path + ".bak"));
        }
        // The other file serves as ever: the run's history is in the user options file.
        if (std::string(c.file) == "tdx.conf_vol") {
            EXPECT_EQ(StoredPaths(folder + "/tdx.conf", "History\\ File\\ 1\\ Paths"), std::vector<std::string>{a});
        }
        EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
    }
}

// A crash: the report's preview, then a box that says where the report is; the folder it
// was gathered in is gone, the compressed report stays. A run that ends while its report's
// preview is up leaves its folder, which the next start removes.
TEST(SettingsProgram, ACrashReportTellsItsPlaceAndLeavesOnlyTheReport)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string tmp = files.path() + "/tmp";
    fs::create_directories(tmp);
    const auto reportsAndFolders = [&] {
        std::pair<std::vector<std::string>, std::vector<std::string>> found;
        for (const auto& entry : fs::directory_iterator(tmp)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("tdx_dbgrpt-", 0) == 0)
                (entry.is_directory() ? found.second : found.first).push_back(name);
        }
        return found;
    };
    // The crash comes to a window the user sees drawn, once the program has started; as a
    // user sends it: kill() may pick any thread of the process. The report names the stack's
    // functions through a program it starts: slow on a busy machine.
    const auto crash = [&](Program& run) {
        const std::string window = run.WaitForWindow("Tandemix Mevo");
        EXPECT_FALSE(window.empty()) << run.Output();
        EXPECT_TRUE(tdxtest::WaitFor([&] { return Drawn(run.Capture(window)); }, 20000));
        EXPECT_EQ(::kill(run.Pid(), SIGSEGV), 0);
        return run.WaitForWindow("Debug report \"tdx\"", 120000);
    };
    {
        Program run({TDX_PROGRAM}, {"TMPDIR=" + tmp});
        const std::string preview = crash(run);
        ASSERT_FALSE(preview.empty()) << run.Output();
        run.Keys(preview, "Return");
        const std::string box = WaitForMessageBox(run, "Tandemix Mevo", 20000);
        ASSERT_FALSE(box.empty()) << run.Output();
        const auto [reports, folders] = reportsAndFolders();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].substr(reports[0].size() - 4), ".zip");
        EXPECT_TRUE(folders.empty()) << folders[0];
        EXPECT_NE(run.Output().find("Report generated in \"" + tmp + "/" + reports[0] + "\". Please send a copy"),
                  std::string::npos)
            << run.Output();
        run.Keys(box, "Return");
        EXPECT_NE(run.WaitExit(tdxtest::kStateWaitMs), -1);
    }
    {
        Program run({TDX_PROGRAM}, {"TMPDIR=" + tmp});
        ASSERT_FALSE(crash(run).empty()) << run.Output();
        ASSERT_EQ(reportsAndFolders().second.size(), 1u);
        ::kill(run.Pid(), SIGKILL);
        EXPECT_EQ(run.WaitExit(tdxtest::kStateWaitMs), 128 + SIGKILL);
    }
    Program next({TDX_PROGRAM}, {"TMPDIR=" + tmp});
    const std::string window = next.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << next.Output();
    EXPECT_EQ(next.CloseAndWait(window), 0) << next.Output();
    const auto [reports, folders] = reportsAndFolders();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(folders, std::vector<std::string>{});
}
