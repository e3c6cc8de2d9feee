// The real program as a user starts it: its own process, a private HOME and TMPDIR, the
// test's X server; windows found by title and closed as a window manager closes them.
#include "support/GuiTest.h"
#include "support/Program.h"
#include "support/RealInput.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using tdxtest::AsOrdinaryUser;
using tdxtest::GiveToOrdinaryUser;
using tdxtest::Program;
using tdxtest::RunsAsRoot;
using tdxtest::Verdict;
using tdxtest::WaitForVerdict;

TEST(Program, VersionAndBadLinesNeedNoDisplay)
{
    Program version({TDX_PROGRAM, "--version"}, {"DISPLAY="});
    EXPECT_EQ(version.WaitExit(tdxtest::kStateWaitMs), 0);
    EXPECT_EQ(version.Output(), "Tandemix Mevo Version 2.2.2.0\n");
    Program shortForm({TDX_PROGRAM, "-v", "a.txt"}, {"DISPLAY="});
    EXPECT_EQ(shortForm.WaitExit(tdxtest::kStateWaitMs), 0);
    Program bad({TDX_PROGRAM, "--no-such-switch"}, {"DISPLAY="});
    EXPECT_NE(bad.WaitExit(tdxtest::kStateWaitMs), 0);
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
    // Closed once the window has settled where the window manager put it (a close before
    // keeps the stored place, here the default one, which the file leaves out).
    tdxtest::WaitFor([] { return false; }, 1500);
    ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
    const std::string options = tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf");
    for (const char* line : {"CommandsVersion=2200", "MenuVersion=2200", "ToolbarVersion=2201", "KeyMapMode=0"})
        EXPECT_NE(options.find(line), std::string::npos) << line;
    const std::string state = tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf_vol");
    EXPECT_EQ(state.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u);
    EXPECT_EQ(options.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u);
    EXPECT_NE(state.find("State="), std::string::npos) << state;
    EXPECT_NE(state.find("FramesPerspective="), std::string::npos);

    // A stored place and size are where the next start comes up (the window manager's frame
    // included), and what a close right after, or after the window has settled, keeps.
    std::string moved = state;
    const size_t at = moved.find("State=");
    moved.replace(at, moved.find('\n', at) - at, "State=120|90|1000|720");
    for (int wait : {0, 1500}) {
        run.Home().write(".orv/tdx/tdx.conf_vol", moved);
        Program again({TDX_PROGRAM}, {"HOME=" + run.Home().path()});
        const std::string window2 = again.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window2.empty()) << again.Output();
        tdxtest::WaitFor([] { return false; }, wait);
        const wxRect shown = again.Geometry(window2);
        EXPECT_EQ(again.CloseAndWait(window2), 0) << again.Output();
        EXPECT_NE(tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf_vol").find("State=120|90|1000|720\n"), std::string::npos)
            << "closed after " << wait << " ms, shown at " << shown.x << "," << shown.y << " " << shown.width << "x"
            << shown.height;
    }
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
    // Once the start is over (the compare shown), through the menu as a user opens it: the
    // last entry of Edit is Preferences.
    ASSERT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    ASSERT_TRUE(run.OpenMenu(window, "alt+e"));
    run.MenuKeys("Up Return");
    const std::string dialog = run.WaitForWindow("Preferences");
    ASSERT_FALSE(dialog.empty()) << run.Output();
    EXPECT_EQ(run.WaitExit(200), -1) << "the program ended";
    run.Close(dialog);
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Preferences").empty(); }, 10000));
    EXPECT_EQ(run.CloseAndWait(window), 0) << run.Output();
}

namespace {

// Answers each file-error box the program shows with Escape, as a user dismisses it: the
// expected ones, and one more should it come; how many there were.
int DismissErrorBoxes(const Program& run, int expected)
{
    int count = 0;
    for (std::string box; count <= expected &&
                          !(box = run.WaitForWindow("Tandemix Error!", count < expected ? 15000 : 1500)).empty();
         ++count) {
        run.Keys(box, "Escape");
        tdxtest::WaitFor([&] { return run.Windows("Tandemix Error!").empty(); }, 5000);
    }
    return count;
}

// The paths an options file holds for a pane's address box history, decoded.
std::string History(const std::string& options, int pane)
{
    const std::string key = "History\\ File\\ " + std::to_string(pane) + "\\ Paths=";
    const size_t at = options.find(key);
    if (at == std::string::npos)
        return {};
    const size_t begin = at + key.size();
    const std::string hex = options.substr(begin, options.find('\n', begin) - begin);
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A temporary folder of the run's own, apart from the home that holds the run's output.
std::string TempFolderOf(const tdxtest::TempDir& files)
{
    const std::string folder = files.path() + "/tmp";
    std::filesystem::create_directories(folder);
    return folder;
}

// Dark pixels (text) in the rows of file panes 1 and 2 of a main window's picture: the
// band below the address boxes and above the panes' scroll bars, each pane's half apart
// from the strip between them.
std::pair<int, int> PaneInk(const wxImage& shot)
{
    std::pair<int, int> ink{0, 0};
    if (!shot.IsOk())
        return ink;
    const int w = shot.GetWidth(), h = shot.GetHeight();
    for (int y = h * 25 / 100; y < h * 58 / 100; ++y)
        for (int x = w * 3 / 100; x < w * 97 / 100; ++x) {
            if (x > w * 45 / 100 && x < w * 55 / 100)
                continue;
            if (shot.GetRed(x, y) < 110 && shot.GetGreen(x, y) < 110 && shot.GetBlue(x, y) < 110)
                ++(x < w / 2 ? ink.first : ink.second);
        }
    return ink;
}

// A listening Unix socket at a path, for as long as it lives.
class UnixSocket {
public:
    explicit UnixSocket(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_fd < 0 || path.size() >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        m_bBound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_fd, 1) == 0;
    }
    ~UnixSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;
    bool Bound() const { return m_bBound; }

private:
    int m_fd;
    bool m_bBound = false;
};

// Chooses File > Exit with the keyboard, as a user does (asked again while a compare still
// holds the window).
int ExitByMenu(Program& run, const std::string& window, int timeoutMs = 60000)
{
    int status = -1;
    tdxtest::WaitFor(
        [&] {
            run.Keys(window, "alt+f Up Return");
            return (status = run.WaitExit(2000)) != -1;
        },
        timeoutMs);
    return status;
}

} // namespace

// A home the configuration folder cannot be made in: the box names the folder that failed, as
// a user reads it, and the system's reason for it; the program ends with 1. Its name here is
// no UTF-8.
TEST(Program, AHomeTheOptionsFolderCannotBeMadeInEndsWithStatus1)
{
    TDX_NEED_DISPLAY();
    TDX_NEED(!RunsAsRoot() || std::filesystem::exists("/usr/bin/setpriv"), "setpriv (util-linux)");
    tdxtest::TempDir files;
    ASSERT_EQ(::chmod(files.path().c_str(), 0755), 0);
    const std::string file = files.write("caf\xE9", "x");
    // Folders of root's (or the test user's) that the ordinary user cannot make entries in.
    const std::string closed = files.file("closed");
    ASSERT_EQ(::mkdir(closed.c_str(), 0555), 0);
    const std::string closedOrv = files.file("open");
    ASSERT_EQ(::mkdir(closedOrv.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((closedOrv + "/.orv").c_str(), 0555), 0);
    struct Case {
        std::string home, failed;
        int error;
    } cases[] = {
        {file, file + "/.orv", ENOTDIR},
        {closed, closed + "/.orv", EACCES},
        {closedOrv, closedOrv + "/.orv/tdx", EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failed);
        Program run(AsOrdinaryUser({TDX_PROGRAM}), {"HOME=" + c.home, "TMPDIR=" + files.path(), "XDG_RUNTIME_DIR="});
        const std::string box = run.WaitForWindow("TDX FATAL ERROR");
        ASSERT_FALSE(box.empty()) << run.Output();
        // Standard error has the folder's own bytes.
        EXPECT_NE(run.Output().find("tdx: Could not create Directory " + c.failed + ": " + std::strerror(c.error) + "\n"),
                  std::string::npos)
            << run.Output();
        run.Keys(box, "Return");
        EXPECT_EQ(run.WaitExit(tdxtest::kStateWaitMs), 1);
    }
}

// HOME and TMPDIR named in bytes that are no UTF-8 ("caf\xE9" under a UTF-8 locale), for an
// ordinary user: the program starts, its options go under that very home folder, its run
// folder and the loads' own files into that temporary folder, and the end leaves nothing
// there.
TEST(Program, AHomeAndATempFolderOfNoUtf8NameServeAnOrdinaryUser)
{
    TDX_NEED_DISPLAY();
    TDX_NEED(!RunsAsRoot() || std::filesystem::exists("/usr/bin/setpriv"), "setpriv (util-linux)");
    tdxtest::TempDir files;
    ASSERT_EQ(::chmod(files.path().c_str(), 0755), 0);
    const std::string a = files.write("a.txt", "one\ntwo\n");
    const std::string b = files.write("b.txt", "one\n2\n");
    const std::string home = files.file("caf\xE9");
    const std::string tmp = files.file("t\xE9mp");
    for (const std::string& folder : {home, tmp}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_TRUE(GiveToOrdinaryUser(folder));
    }
    // What is made in the temporary folder, however briefly.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, tmp.c_str(), IN_CREATE), 0);
    Program run(AsOrdinaryUser({TDX_PROGRAM, a, b}), {"HOME=" + home, "TMPDIR=" + tmp, "XDG_RUNTIME_DIR="});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    EXPECT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    int spools = 0;
    alignas(inotify_event) char events[8192];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            spools += event->len > 0 && std::string(event->name).rfind("TDX-", 0) == 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    ::close(watch);
    EXPECT_GT(spools, 0) << "the loads' spool files";
    const std::vector<std::string> running = FolderEntries(tmp);
    ASSERT_EQ(running.size(), 1u) << "no run folder";
    EXPECT_EQ(running[0].size(), 36u) << running[0];
    ASSERT_EQ(ExitByMenu(run, window), 0) << run.Output();
    const std::string options = tdxtest::FileBytes(home + "/.orv/tdx/tdx.conf");
    EXPECT_EQ(History(options, 1), a) << options;
    EXPECT_EQ(History(options, 2), b);
    EXPECT_NE(tdxtest::FileBytes(home + "/.orv/tdx/tdx.conf_vol").find("\nFramesPerspective="), std::string::npos);
    EXPECT_EQ(FolderEntries(tmp), std::vector<std::string>{});
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}

// A TMPDIR that cannot take the user's files, read-only or a plain file: the loads spool
// through the folder used instead, so both files are drawn and nothing reads "could not be
// read"; the folder passed over is told once, with the system's reason, before the window.
TEST(Program, ATempFolderThatCannotServeIsPassedOverAndToldOnce)
{
    TDX_NEED_DISPLAY();
    TDX_NEED(!RunsAsRoot() || std::filesystem::exists("/usr/bin/setpriv"), "setpriv (util-linux)");
    tdxtest::TempDir files;
    ASSERT_EQ(::chmod(files.path().c_str(), 0755), 0);
    const std::string a = files.write("a.txt", "one\ntwo\n");
    const std::string b = files.write("b.txt", "one\n2\n");
    const std::string readOnly = files.file("ro");
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0555), 0); // root's: no entry of the ordinary user's
    const std::string plain = files.write("plain", "x");
    for (const std::string& tmp : {readOnly, plain}) {
        SCOPED_TRACE(tmp);
        const std::string home = files.file(tmp == plain ? "h1" : "h2");
        ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
        ASSERT_TRUE(GiveToOrdinaryUser(home));
        Program run(AsOrdinaryUser({TDX_PROGRAM, a, b}), {"HOME=" + home, "TMPDIR=" + tmp, "XDG_RUNTIME_DIR="});
        const std::string box = run.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(box.empty()) << run.Output();
        ASSERT_LT(run.Geometry(box).GetWidth(), 900) << "no box before the main window";
        tdxtest::SaveScreenshot(tdxtest::TestOutputPath(tmp == plain ? "tmpdir-plain.png" : "tmpdir-ro.png"));
        run.Keys(box, "Return");
        std::string window;
        ASSERT_TRUE(tdxtest::WaitFor(
            [&] {
                for (const std::string& shown : run.Windows("Tandemix Mevo"))
                    if (shown != box)
                        window = shown;
                return !window.empty();
            },
            tdxtest::kStateWaitMs))
            << run.Output();
        EXPECT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
        EXPECT_EQ(DismissErrorBoxes(run, 0), 0) << "a readable file told unreadable";
        const auto [left, right] = PaneInk(run.Capture(window));
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0);
        EXPECT_EQ(run.Windows("Tandemix Mevo").size(), 1u) << "told twice";
        ASSERT_EQ(ExitByMenu(run, window), 0) << run.Output();
        if (tmp == readOnly) {
            EXPECT_EQ(FolderEntries(readOnly), std::vector<std::string>{});
        }
        EXPECT_EQ(tdxtest::FileBytes(plain), "x");
        EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
    }
}

TEST(Program, StartsTellWhatIsWrongAndKeepEveryPathInItsPane)
{
    TDX_NEED_DISPLAY();
    const std::string longName(300, 'n');
    struct Case {
        const char* name;
        std::vector<std::string> args; // "@x" is the file x of the test's folder
        std::vector<std::string> env;
        int errorBoxes; // file-error boxes shown, one after the other
        Verdict verdict;
        const char* pane1; // each address box's history after the run ("" none)
        const char* pane2;
    } cases[] = {
        {"both files", {"@a.txt", "@b.txt"}, {}, 0, Verdict::Different, "a.txt", "b.txt"},
        // A name that is no ASCII under a locale that has none: both open and compare.
        {"C locale", {"@\xc3\xa4 b.txt", "@b.txt"}, {"LC_ALL=C"}, 0, Verdict::Different, "\xc3\xa4 b.txt", "b.txt"},
        // The editor's code pages: pane 1 read as EBCDIC, so the same text no longer matches.
        {"code pages", {"--CodePageFontData=|7|NULL|0", "@a.txt", "@same.txt"}, {}, 0, Verdict::Different, "a.txt",
         "same.txt"},
        {"same text", {"@a.txt", "@same.txt"}, {}, 0, Verdict::Match, "a.txt", "same.txt"},
        // Bytes of no text compare as the address box compares them.
        {"binary", {"@binary", "@a.txt"}, {}, 0, Verdict::Different, "binary", "a.txt"},
        // Bad paths of every kind: each told, every good file kept and drawn in the pane its
        // place gives.
        {"missing first", {"@missing.txt", "@b.txt"}, {}, 1, Verdict::Nothing, "", "b.txt"},
        {"a folder", {"@folder", "@a.txt"}, {}, 1, Verdict::Nothing, "", "a.txt"},
        {"through a file", {"@a.txt/", "@b.txt"}, {}, 1, Verdict::Nothing, "", "b.txt"},
        {"through a file, second", {"@b.txt", "@a.txt/."}, {}, 1, Verdict::Nothing, "b.txt", ""},
        {"a socket", {"@b.txt", "@socket"}, {}, 1, Verdict::Nothing, "b.txt", ""},
        {"a link loop", {"@loop", "@b.txt"}, {}, 1, Verdict::Nothing, "", "b.txt"},
        // A fifo named third is told, never opened (which would wait for a writer).
        {"a dangling link", {"@b.txt", "@dangling", "@fifo"}, {}, 2, Verdict::Nothing, "b.txt", ""},
        {"a name too long", {"@" + longName, "@b.txt"}, {}, 1, Verdict::Nothing, "", "b.txt"},
        {"a device", {"/dev/zero", "@b.txt"}, {}, 1, Verdict::Nothing, "", "b.txt"},
        {"three missing", {"@x1", "@x2", "@x3"}, {}, 3, Verdict::Nothing, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdxtest::TempDir files;
        files.write("a.txt", "alpha\nbeta\ngamma\n");
        files.write("same.txt", "alpha\nbeta\ngamma\n");
        files.write("b.txt", "alpha\nBETA\ngamma\ndelta\n");
        files.write("\xc3\xa4 b.txt", "alpha\nzeta\n");
        static const char binary[] = "\x7f" "ELF\x02\x01\0\0\0alpha\0\xff\xfe\nbeta\n";
        files.write("binary", std::string(binary, sizeof binary - 1));
        std::filesystem::create_directories(files.path() + "/folder");
        std::filesystem::create_symlink("loop", files.path() + "/loop");
        std::filesystem::create_symlink("gone.txt", files.path() + "/dangling");
        ASSERT_EQ(mkfifo(files.file("fifo").c_str(), 0600), 0);
        const UnixSocket socket(files.file("socket"));
        ASSERT_TRUE(socket.Bound());
        std::vector<std::string> args{TDX_PROGRAM};
        for (const std::string& a : c.args)
            args.push_back(a[0] == '@' ? files.path() + "/" + a.substr(1) : a);
        std::vector<std::string> env{"TMPDIR=" + TempFolderOf(files)};
        env.insert(env.end(), c.env.begin(), c.env.end());
        Program run(args, env);
        const std::string window = run.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << run.Output();
        EXPECT_EQ(DismissErrorBoxes(run, c.errorBoxes), c.errorBoxes);
        if (c.verdict != Verdict::Nothing) {
            EXPECT_EQ(WaitForVerdict(run, window, 20000), c.verdict);
        }
        // What the panes show: each file kept is drawn, a pane without one is blank.
        const bool drawn[2] = {*c.pane1 != 0, *c.pane2 != 0};
        std::pair<int, int> ink;
        EXPECT_TRUE(tdxtest::WaitFor(
            [&] {
                ink = PaneInk(run.Capture(window));
                return (ink.first > 0) == drawn[0] && (ink.second > 0) == drawn[1];
            },
            20000))
            << "ink in pane 1: " << ink.first << ", in pane 2: " << ink.second;
        EXPECT_EQ(tdxtest::ReadVerdict(run, window), c.verdict);
        ASSERT_EQ(ExitByMenu(run, window), 0) << run.Output();
        const std::string options = tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf");
        const std::string folder = files.path() + "/";
        EXPECT_EQ(History(options, 1), *c.pane1 ? folder + c.pane1 : "");
        EXPECT_EQ(History(options, 2), *c.pane2 ? folder + c.pane2 : "");
        EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
        // The library's debug lines too: a box placed before the window is on screen has
        // no window to place it by.
        EXPECT_EQ(run.Output().find("Debug: "), std::string::npos) << run.Output();
        EXPECT_EQ(FolderEntries(files.path() + "/tmp"), std::vector<std::string>{}) << "left behind";
    }
}

// A missing path far wider than the window: its box stays within the main window, over it.
TEST(Program, ALongMissingPathIsToldInABoxWithinTheWindow)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    std::string path = files.path();
    for (int i = 0; path.size() < 820; ++i)
        path += "/folder_with_a_long_name_" + std::to_string(i);
    path += "/missing.txt";
    const std::string b = files.write("b.txt", "one\n");
    Program run({TDX_PROGRAM, path, b}, {"TMPDIR=" + TempFolderOf(files)});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    const std::string box = run.WaitForWindow("Tandemix Error!");
    ASSERT_FALSE(box.empty()) << run.Output();
    const wxRect main = run.Geometry(window), shown = run.Geometry(box);
    EXPECT_LE(shown.width, main.width);
    EXPECT_GE(shown.x, main.x - 10);
    EXPECT_LE(shown.GetRight(), main.GetRight() + 10);
    EXPECT_LT(shown.height, main.height);
    run.Keys(box, "Escape");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Tandemix Error!").empty(); }, 10000));
    ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}

// A hand-edited account store: what its reading found is told once, in one box that
// stands over the main window and in front of it, whole on the screen.
TEST(Program, AHandEditedAccountStoreIsToldInFrontOfTheMainWindow)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir home;
    std::filesystem::create_directories(home.file(".orv/tdx"));
    home.write(".orv/tdx/remote-accounts.ini", "Top=level\n"
                                               "[ACC1]\nAccount\\ Name=one\nPort=21\n"
                                               "[ACC3\nAccount\\ Name=three\nPort=2121\n"
                                               "stray line\n");
    Program run({TDX_PROGRAM}, {"HOME=" + home.path()});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    const std::string box = run.WaitForWindow("Remote Server");
    ASSERT_FALSE(box.empty()) << run.Output();
    tdxtest::SaveScreenshot(tdxtest::TestOutputPath("account-store-notes.png"));
    // Over the main window: its transient, stacked above it.
    const std::string transient = tdxtest::XTool({"xprop", "-id", box, "WM_TRANSIENT_FOR"});
    std::ostringstream mainId;
    mainId << "0x" << std::hex << std::stoul(window);
    EXPECT_NE(transient.find("window id # " + mainId.str()), std::string::npos) << transient << " / " << mainId.str();
    std::vector<unsigned long> stacking;
    std::istringstream list(tdxtest::XTool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}));
    for (std::string word; list >> word;)
        if (word.rfind("0x", 0) == 0)
            stacking.push_back(std::stoul(word, nullptr, 16));
    const auto place = [&](const std::string& id) {
        return std::find(stacking.begin(), stacking.end(), std::stoul(id)) - stacking.begin();
    };
    EXPECT_GT(place(box), place(window)) << "the box stands behind the main window";
    const wxRect shown = run.Geometry(box);
    const wxSize screen = wxGetDisplaySize();
    EXPECT_TRUE(wxRect(wxPoint(0, 0), screen).Contains(shown)) << "cut by the screen's edge";
    EXPECT_GT(shown.width, 200);
    run.Keys(box, "Return");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Remote Server").empty(); }, 10000));
    tdxtest::WaitFor([] { return false; }, 500);
    EXPECT_TRUE(run.Windows("Remote Server").empty()) << "told twice";
    ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}

TEST(Program, StartsWithoutAWindowSayWhyOnce)
{
    tdxtest::TempDir files;
    const std::string a = files.write("a.txt", "x\n");
    const std::string tmp = "TMPDIR=" + TempFolderOf(files);
    Program noDisplay({TDX_PROGRAM, a, a}, {"DISPLAY=", tmp});
    EXPECT_EQ(noDisplay.WaitExit(tdxtest::kStateWaitMs), 1);
    EXPECT_EQ(noDisplay.Output(), "tdx: Unable to initialize GTK+, is DISPLAY set properly?\n");
    Program bogus({TDX_PROGRAM, "--bogus", a}, {"DISPLAY=", tmp});
    EXPECT_EQ(bogus.WaitExit(tdxtest::kStateWaitMs), 1);
    EXPECT_EQ(bogus.Output().rfind("tdx: Unknown long option 'bogus'\nUsage: tdx ", 0), 0u) << bogus.Output();
    EXPECT_EQ(FolderEntries(files.path() + "/tmp"), std::vector<std::string>{});
}

TEST(Program, AfterACompareAResizeAndExitNothingOfTheRunIsLeft)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string a = files.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = files.write("b.txt", "one\n2\nthree\nfour\n");
    const std::string user = getenv("USER") ? getenv("USER") : "root";
    // The remote folder of an earlier run whose process is gone.
    const std::string tmp = TempFolderOf(files);
    std::filesystem::create_directories(tmp + "/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D999999999l" + user);
    Program run({TDX_PROGRAM, a, b}, {"TMPDIR=" + tmp, "USER=" + user});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    EXPECT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    for (const wxSize size : {wxSize(780, 540), wxSize(1200, 900), wxSize(800, 600)})
        EXPECT_TRUE(run.Resize(window, size));
    EXPECT_TRUE(run.Maximize(window));
    EXPECT_TRUE(run.Maximize(window, false));
    // The output pane hidden by its key, which no menu entry of the layout carries.
    run.Keys(window, "ctrl+shift+o");
    EXPECT_EQ(ExitByMenu(run, window), 0) << run.Output();
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
    EXPECT_EQ(FolderEntries(tmp), std::vector<std::string>{});
    EXPECT_NE(tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf").find("Always\\ Display\\ Output\\ Window=false"),
              std::string::npos);

    // A stored place is where the next start comes up, under the window manager's frame.
    std::string state = tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf_vol");
    const size_t at = state.find("State=");
    ASSERT_NE(at, std::string::npos) << state;
    state.replace(at, state.find('\n', at) - at, "State=120|90|1000|720");
    run.Home().write(".orv/tdx/tdx.conf_vol", state);
    Program again({TDX_PROGRAM}, {"HOME=" + run.Home().path(), "TMPDIR=" + tmp});
    const std::string window2 = again.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window2.empty()) << again.Output();
    EXPECT_TRUE(tdxtest::WaitFor([&] { return again.Geometry(window2).GetWidth() > 900; }, 20000));
    const wxRect shown = again.Geometry(window2);
    EXPECT_TRUE(shown.x >= 120 && shown.x < 130 && shown.y >= 90 && shown.y < 130)
        << "shown at " << shown.x << "," << shown.y;
    EXPECT_EQ(again.CloseAndWait(window2), 0) << again.Output();
    EXPECT_EQ(again.ToolkitWarnings(), std::vector<std::string>{}) << again.Output();
}

TEST(Program, TwoOutputListsStartCompareResizeAndKeepTheirCount)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string a = files.write("a.txt", "one\ntwo\n");
    const std::string b = files.write("b.txt", "one\n2\n");
    tdxtest::TempDir home;
    // More than two lists asked for by hand: two, and the file says so after the run.
    std::filesystem::create_directories(home.path() + "/.orv/tdx");
    home.write(".orv/tdx/tdx.conf", "[Settings]\nConfig\\ Version=5\nnOutWindows=7\n");
    Program run({TDX_PROGRAM, a, b}, {"HOME=" + home.path(), "TMPDIR=" + TempFolderOf(files)});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    EXPECT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    for (const wxSize size : {wxSize(780, 540), wxSize(1200, 900)})
        EXPECT_TRUE(run.Resize(window, size));
    EXPECT_TRUE(run.Maximize(window));
    run.Keys(window, "ctrl+shift+o ctrl+shift+o F5");
    EXPECT_TRUE(run.Maximize(window, false));
    EXPECT_EQ(ExitByMenu(run, window), 0) << run.Output();
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
    EXPECT_NE(tdxtest::FileBytes(home.path() + "/.orv/tdx/tdx.conf").find("nOutWindows=2\n"), std::string::npos);
}

TEST(Program, AHelpWindowDestroyedFromOutsideEndsNothing)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string a = files.write("a.txt", "one\ntwo\n");
    const std::string b = files.write("b.txt", "one\n2\n");
    Program run({TDX_PROGRAM, a, b}, {"TMPDIR=" + TempFolderOf(files)});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    for (int round = 0; round < 3; ++round) {
        std::string help;
        tdxtest::WaitFor(
            [&] {
                run.Keys(window, "alt+h Return");
                // The book read when first asked for: its start page names the window.
                return !(help = run.WaitForWindow("Help: Using Tandemix", 3000)).empty();
            });
        ASSERT_FALSE(help.empty()) << run.Output();
        // Destroyed while it paints, as another program may do.
        tdxtest::XTool({"xdotool", "windowclose", help});
        EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Help: .*").empty(); }));
        ASSERT_EQ(run.WaitExit(300), -1) << run.Output();
    }
    // Destroyed the moment it exists, before, while or just after it maps: the toolkit
    // still sets up a window it does not yet know is gone.
    for (int round = 0; round < 8; ++round) {
        run.Keys(window, "alt+h Return");
        std::string help;
        tdxtest::WaitFor(
            [&] {
                std::istringstream ids(
                    tdxtest::XTool({"xdotool", "search", "--all", "--pid", std::to_string(run.Pid()), "--name", "^Help: "}));
                return static_cast<bool>(ids >> help);
            });
        ASSERT_FALSE(help.empty()) << run.Output();
        tdxtest::XTool({"xdotool", "windowclose", help});
        EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Help: .*").empty(); }));
        ASSERT_EQ(run.WaitExit(300), -1) << "round " << round << "\n" << run.Output();
    }
    EXPECT_EQ(ExitByMenu(run, window), 0) << run.Output();
    EXPECT_TRUE(std::ifstream(run.OptionsFolder() + "/tdx.conf_vol").good());
    EXPECT_EQ(FolderEntries(files.path() + "/tmp"), std::vector<std::string>{});
    // Taken down before the toolkit learns of it: not even its word that a window went.
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}

// A dialog the toolkit runs, destroyed by another program: a cancel. The program goes on,
// the same dialog comes again, and Exit ends it, with no assertion box and no toolkit word.
TEST(Program, ADialogTheToolkitRunsDestroyedFromOutsideIsACancel)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string a = files.write("a.txt", "one\ntwo\n");
    const std::string b = files.write("b.txt", "one\n2\n");
    Program run({TDX_PROGRAM, a, b}, {"TMPDIR=" + TempFolderOf(files)});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    ASSERT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    const auto saveResult = [&] {
        EXPECT_TRUE(run.OpenMenu(window, "alt+f"));
        run.MenuKeys("Up Up Up Up Return"); // Save Result, above the two print items and Exit
    };
    // The report's box: a folder no file can be made in, typed into the save dialog.
    const auto reportBox = [&] {
        saveResult();
        const std::string dialog = run.WaitForWindow("Save As");
        EXPECT_FALSE(dialog.empty());
        run.Keys(dialog, "ctrl+a");
        run.Type(dialog, "/proc/report.txt");
        run.Keys(dialog, "Return");
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* title;
    } cases[] = {
        {"open-file dialog", [&] { run.Keys(window, "ctrl+l"); }, "Open First File"},
        {"save dialog", saveResult, "Save As"},
        {"print dialog", [&] { run.Keys(window, "ctrl+p"); }, "Print"},
        {"message box", reportBox, "Tandemix Mevo"},
    };
    // The dialog of the title that is not the main window.
    const auto shown = [&](const char* title) {
        for (const std::string& each : run.Windows(title))
            if (each != window)
                return each;
        return std::string();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 2; ++round) {
            c.open();
            std::string dialog;
            ASSERT_TRUE(tdxtest::WaitFor([&] { return !(dialog = shown(c.title)).empty(); })) << run.Output();
            if (round == 0) {
                tdxtest::XTool({"xdotool", "windowclose", dialog});
            } else {
                run.Keys(dialog, "Escape"); // it came again, and answers its keys
            }
            EXPECT_TRUE(tdxtest::WaitFor([&] { return shown(c.title).empty(); })) << "round " << round;
        }
    }
    EXPECT_EQ(ExitByMenu(run, window), 0) << run.Output();
    EXPECT_EQ(run.Output().find("assert"), std::string::npos) << run.Output();
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}

// A window destroyed from outside while a dialog runs over it: the print preview while its
// Print tool's dialog is up. The dialog stays and is answered; the preview closes after, and
// the program goes on.
TEST(Program, AWindowDestroyedUnderItsDialogClosesOnceTheDialogIsAnswered)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir files;
    const std::string a = files.write("a.txt", "one\ntwo\n");
    const std::string b = files.write("b.txt", "one\n2\n");
    Program run({TDX_PROGRAM, a, b}, {"TMPDIR=" + TempFolderOf(files)});
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    ASSERT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    ASSERT_TRUE(run.OpenMenu(window, "alt+f"));
    run.MenuKeys("i"); // Print Preview
    const std::string preview = run.WaitForWindow("Tandemix - Print Preview");
    ASSERT_FALSE(preview.empty()) << run.Output();
    std::string print;
    ASSERT_TRUE(tdxtest::WaitFor([&] {
        run.Click(preview, wxPoint(28, 22)); // the bar's first tool, Print
        return !(print = run.WaitForWindow("Print", 3000)).empty();
    })) << run.Output();
    tdxtest::XTool({"xdotool", "windowclose", preview});
    ASSERT_EQ(run.WaitExit(1000), -1) << run.Output();
    EXPECT_EQ(run.Windows("Print"), std::vector<std::string>{print}) << "the dialog stays";
    run.Keys(print, "Escape");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Print").empty() && run.Windows("Tandemix - Print Preview").empty(); }));
    ASSERT_EQ(run.WaitExit(300), -1) << run.Output();
    run.Keys(window, "ctrl+p");
    const std::string again = run.WaitForWindow("Print");
    ASSERT_FALSE(again.empty()) << "printing works on";
    run.Keys(again, "Escape");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Print").empty(); }));
    EXPECT_EQ(ExitByMenu(run, window), 0) << run.Output();
    EXPECT_EQ(run.Output().find("free()"), std::string::npos) << run.Output();
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}

// A request from outside to end, whatever window is open: a signal (as a session's end or a
// kill sends it), the main window's X window destroyed by another program, or the window
// manager's close of the main window. Each ends as File > Exit does: the options saved, the
// run's folders gone, status 0, no crash.
TEST(Program, AnEndFromOutsideEndsAsExitWhateverWindowIsOpen)
{
    TDX_NEED_DISPLAY();
    enum class End { Term, Int, Hup, DestroyWindow, CloseWindow };
    struct Case {
        const char* name;
        const char* first; // the first file to start with
        const char* menu;  // the menu that opens the window, "" for none
        const char* keys;  // what opens the window (in that menu), "" for none
        const char* title; // its title ("" for none)
        End end;
    };
    const Case cases[] = {
        {"nothing open, TERM", "a.txt", "", "", "", End::Term},
        {"nothing open, close", "a.txt", "", "", "", End::CloseWindow},
        {"help, INT", "a.txt", "alt+h", "Return", "Help: Using Tandemix", End::Int},
        {"help, HUP", "a.txt", "alt+h", "Return", "Help: Using Tandemix", End::Hup},
        {"help, destroyed", "a.txt", "alt+h", "Return", "Help: Using Tandemix", End::DestroyWindow},
        {"Preferences, TERM", "a.txt", "alt+e", "Up Return", "Preferences", End::Term},
        {"Preferences, close", "a.txt", "alt+e", "Up Return", "Preferences", End::CloseWindow},
        {"open-file box, HUP", "a.txt", "", "ctrl+o", "Open .* File", End::Hup},
        {"start's box, TERM", "missing.txt", "", "", "Tandemix Error!", End::Term},
        {"start's box, destroyed", "missing.txt", "", "", "Tandemix Error!", End::DestroyWindow},
        {"start's box, close", "missing.txt", "", "", "Tandemix Error!", End::CloseWindow},
        {"print dialog, INT", "a.txt", "", "ctrl+p", "Print", End::Int},
        {"print dialog, close", "a.txt", "", "ctrl+p", "Print", End::CloseWindow},
        {"remote dialog, HUP", "a.txt", "alt+f", "Down Down Return", "Remote Open", End::Hup},
        {"remote dialog, destroyed", "a.txt", "alt+f", "Down Down Return", "Remote Open", End::DestroyWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdxtest::TempDir files;
        files.write("a.txt", "one\ntwo\n");
        const std::string b = files.write("b.txt", "one\n2\n");
        const std::string tmp = TempFolderOf(files);
        Program run({TDX_PROGRAM, files.file(c.first), b}, {"TMPDIR=" + tmp});
        const std::string window = run.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << run.Output();
        // The start is over: the compare shown, or the start's message up.
        if (*c.keys) {
            EXPECT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
            if (*c.menu) {
                ASSERT_TRUE(run.OpenMenu(window, c.menu));
                run.MenuKeys(c.keys);
            } else {
                run.Keys(window, c.keys);
            }
        }
        if (*c.title) {
            ASSERT_FALSE(run.WaitForWindow(c.title).empty()) << run.Output();
        } else {
            EXPECT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
        }
        switch (c.end) {
        case End::Term:
            ASSERT_EQ(kill(run.Pid(), SIGTERM), 0);
            break;
        case End::Int:
            ASSERT_EQ(kill(run.Pid(), SIGINT), 0);
            break;
        case End::Hup:
            ASSERT_EQ(kill(run.Pid(), SIGHUP), 0);
            break;
        case End::DestroyWindow:
            tdxtest::XTool({"xdotool", "windowclose", window});
            break;
        case End::CloseWindow:
            run.Close(window);
            break;
        }
        EXPECT_EQ(run.WaitExit(tdxtest::kStateWaitMs), 0) << run.Output();
        // The layout is written only by the end.
        EXPECT_NE(tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf_vol").find("\nFramesPerspective="),
                  std::string::npos);
        EXPECT_EQ(FolderEntries(tmp), std::vector<std::string>{});
        EXPECT_EQ(run.Output().find("free()"), std::string::npos) << run.Output();
        EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
    }
}

// A question a file chooser asks itself (an existing name typed into Save Result's dialog):
// an end signal answers it as when it is closed, ends the dialog and then the program, and
// the file stays as it was.
TEST(Program, AnEndSignalWhileAChoosersQuestionIsUpEndsAsExit)
{
    TDX_NEED_DISPLAY();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        tdxtest::TempDir files;
        const std::string a = files.write("a.txt", "one\ntwo\n");
        const std::string b = files.write("b.txt", "one\n2\n");
        const std::string kept = files.write("kept.txt", "KEEP\n");
        const std::string tmp = TempFolderOf(files);
        Program run({TDX_PROGRAM, a, b}, {"TMPDIR=" + tmp});
        const std::string window = run.WaitForWindow("Tandemix Mevo");
        ASSERT_FALSE(window.empty()) << run.Output();
        ASSERT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
        ASSERT_TRUE(run.OpenMenu(window, "alt+f"));
        run.MenuKeys("Up Up Up Up Return"); // Save Result
        const std::string dialog = run.WaitForWindow("Save As");
        ASSERT_FALSE(dialog.empty()) << run.Output();
        run.Keys(dialog, "ctrl+a");
        run.Type(dialog, kept);
        // The first Return may only close the name's completion list; the question is a
        // window with no title.
        std::string question;
        ASSERT_TRUE(tdxtest::WaitFor([&] {
            run.Keys(dialog, "Return");
            return !(question = run.WaitForWindow("", 2000)).empty();
        })) << run.Output();
        ASSERT_EQ(kill(run.Pid(), signal), 0);
        EXPECT_EQ(run.WaitExit(tdxtest::kStateWaitMs), 0) << run.Output();
        EXPECT_EQ(tdxtest::FileBytes(kept), "KEEP\n");
        EXPECT_EQ(FolderEntries(tmp), std::vector<std::string>{});
        EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
    }
}

// An end from outside while a box of the start is up, before the main window: the box is
// cancelled and the run ends as Exit does, its folder gone, status 0, or 1 after the fatal
// box of a home the options folder cannot be made in.
TEST(Program, AnEndFromOutsideWhileAStartBoxIsUpEndsAsExit)
{
    TDX_NEED_DISPLAY();
    enum class Box { WriteError, TempFolder, Fatal };
    struct Case {
        const char* name;
        Box box;
        int signal;
    };
    const Case cases[] = {
        {"commands.xml cannot be written, TERM", Box::WriteError, SIGTERM},
        {"commands.xml cannot be written, INT", Box::WriteError, SIGINT},
        {"TMPDIR a file, HUP", Box::TempFolder, SIGHUP},
        {"the fatal box, TERM", Box::Fatal, SIGTERM},
        {"the fatal box, HUP", Box::Fatal, SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdxtest::TempDir files;
        const std::string a = files.write("a.txt", "one\ntwo\n");
        const std::string b = files.write("b.txt", "one\n2\n");
        const std::string tmp = TempFolderOf(files);
        const std::string home = files.file("home");
        std::vector<std::string> env{"HOME=" + home, "TMPDIR=" + tmp};
        switch (c.box) {
        case Box::WriteError:
            std::filesystem::create_directories(home + "/.orv/tdx/commands.xml"); // a folder in its place
            break;
        case Box::TempFolder:
            std::filesystem::create_directories(home);
            env = {"HOME=" + home, "TMPDIR=" + files.write("plain", "x"), "TMP=" + tmp};
            break;
        case Box::Fatal:
            files.write("home", "a file");
            break;
        }
        Program run({TDX_PROGRAM, a, b}, env);
        const std::string box = run.WaitForWindow(c.box == Box::Fatal ? "TDX FATAL ERROR" : "Tandemix Mevo");
        ASSERT_FALSE(box.empty()) << run.Output();
        ASSERT_LT(run.Geometry(box).GetWidth(), 900) << "no box before the main window";
        ASSERT_EQ(kill(run.Pid(), c.signal), 0);
        EXPECT_EQ(run.WaitExit(tdxtest::kStateWaitMs), c.box == Box::Fatal ? 1 : 0) << run.Output();
        if (c.box != Box::Fatal) {
            const std::string options = tdxtest::FileBytes(home + "/.orv/tdx/tdx.conf");
            EXPECT_EQ(options.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u) << options;
        }
        EXPECT_EQ(FolderEntries(tmp), std::vector<std::string>{});
        EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
    }
}

// The X server going away under the program, as at a session's end: it ends as an end signal
// ends it, status 0, the compared files in the history and the run's folder removed.
TEST(Program, TheDisplayGoingAwayEndsAsAnEndSignalDoes)
{
    TDX_NEED_DISPLAY();
    // The test's display comes back when the test ends: starting the other one names it.
    const tdxtest::ScopedEnv ours("DISPLAY", std::getenv("DISPLAY"));
    tdxtest::OwnDisplay other;
    ASSERT_TRUE(other.Start());
    tdxtest::TempDir files;
    const std::string a = files.write("hx1.txt", "one\ntwo\n");
    const std::string b = files.write("hx2.txt", "one\n2\n");
    const std::string tmp = TempFolderOf(files);
    Program run({TDX_PROGRAM, a, b}, {"TMPDIR=" + tmp, "DISPLAY=" + other.Name()});
    // The program's windows are on that display, the one the test's tools now use.
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    EXPECT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    other.Stop();
    EXPECT_EQ(run.WaitExit(tdxtest::kStateWaitMs), 0) << run.Output();
    const std::string options = tdxtest::FileBytes(run.OptionsFolder() + "/tdx.conf");
    EXPECT_EQ(History(options, 1), a) << options;
    EXPECT_EQ(History(options, 2), b);
    EXPECT_EQ(FolderEntries(tmp), std::vector<std::string>{});
}
