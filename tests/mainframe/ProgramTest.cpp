// The real program as a user starts it: its own process, a private HOME and TMPDIR, the
// test's X server; windows found by title and closed as a window manager closes them.
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// An X server of the test's own, so that no other test program's window takes the
// keyboard or lies over this program's windows.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (n > 0)
            m_name = ":" + std::string(buffer, std::strcspn(buffer, "\n"));
    }
    ~PrivateDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

PrivateDisplay& Display()
{
    static PrivateDisplay display;
    return display;
}

// A started program: its pid, and its output in a file.
struct Started {
    pid_t m_pid = -1;
    std::string m_output;
};

Started Start(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    Started started;
    started.m_output = env.empty() ? "/dev/null" : env.front().substr(env.front().find('=') + 1) + "/out.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        for (size_t i = 1; i < env.size(); ++i)
            putenv(const_cast<char*>(env[i].c_str()));
        if (FILE* out = std::fopen(started.m_output.c_str(), "w")) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    started.m_pid = pid;
    return started;
}

// Waits for the program's end; -1 when it is still running after the time.
int WaitExit(pid_t pid, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Runs an X tool on the private display.
std::string Command(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(("DISPLAY=" + Display().Name() + " " + command).c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// The first window of the program whose title is exactly `title`, or "".
std::string FindWindow(pid_t pid, const std::string& title, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        std::istringstream ids(Command("xdotool search --all --pid " + std::to_string(pid) + " --name '^" +
                                       title + "$' 2>/dev/null"));
        std::string id;
        if (ids >> id)
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// Waits until the window reports the geometry text (as xdotool prints it).
bool WaitForGeometry(const std::string& window, const std::string& text, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (Command("xdotool getwindowgeometry " + window).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Asks the window to close until the program has ended: a close while its compare still
// runs is refused, as it should be, so the request is made again.
int CloseAndWait(pid_t pid, const std::string& window, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = -1;
    while (status == -1 && std::chrono::steady_clock::now() < end) {
        Command(std::string(TDX_XCLOSE) + " " + window);
        status = WaitExit(pid, 1000);
    }
    return status;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Home {
    tdxtest::TempDir m_dir;
    std::string Folder() const { return m_dir.path() + "/.orv/tdx"; }
    std::vector<std::string> Env() const
    {
        return {"OUT=" + m_dir.path(), "HOME=" + m_dir.path(), "TMPDIR=" + m_dir.path(),
                "DISPLAY=" + Display().Name()};
    }
};

} // namespace

TEST(Program, VersionAndBadLinesNeedNoDisplay)
{
    Home home;
    std::vector<std::string> env = home.Env();
    env.back() = "DISPLAY=";
    Started version = Start({TDX_PROGRAM, "--version"}, env);
    EXPECT_EQ(WaitExit(version.m_pid, 20000), 0);
    EXPECT_EQ(ReadFile(version.m_output), "Tandemix Mevo Version 2.2.2.0\n");
    Started shortForm = Start({TDX_PROGRAM, "-v", "a.txt"}, env);
    EXPECT_EQ(WaitExit(shortForm.m_pid, 20000), 0);
    Started bad = Start({TDX_PROGRAM, "--no-such-switch"}, env);
    EXPECT_NE(WaitExit(bad.m_pid, 20000), 0);
    const std::string out = ReadFile(bad.m_output);
    EXPECT_NE(out.find("Usage:"), std::string::npos) << out;
    EXPECT_FALSE(std::ifstream(home.Folder() + "/tdx.conf").good()); // ended before anything
}

TEST(Program, FirstRunWritesTheFilesAndCloseKeepsTheLayout)
{
    TDX_NEED_DISPLAY();
    ASSERT_FALSE(Display().Name().empty()) << "no X server of the test's own";
    Home home;
    const std::string a = home.m_dir.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = home.m_dir.write("b.txt", "one\n2\nthree\nfour\n");
    Started run = Start({TDX_PROGRAM, a, b}, home.Env());
    const std::string window = FindWindow(run.m_pid, "Tandemix Mevo", 30000);
    ASSERT_FALSE(window.empty()) << ReadFile(run.m_output);
    for (const char* name : {"tdx.conf", "tdx.conf_vol", "commands.xml", "MenuConfig.xml", "ToolConfig.xml"})
        EXPECT_TRUE(std::ifstream(home.Folder() + "/" + name).good()) << name;
    ASSERT_EQ(CloseAndWait(run.m_pid, window, 60000), 0) << ReadFile(run.m_output);
    const std::string options = ReadFile(home.Folder() + "/tdx.conf");
    for (const char* line : {"CommandsVersion=2200", "MenuVersion=2200", "ToolbarVersion=2201", "KeyMapMode=0"})
        EXPECT_NE(options.find(line), std::string::npos) << line;
    const std::string state = ReadFile(home.Folder() + "/tdx.conf_vol");
    EXPECT_EQ(state.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u);
    EXPECT_EQ(options.rfind("[Settings]\nConfig\\ Version=5\n", 0), 0u);
    EXPECT_NE(state.find("State="), std::string::npos) << state;
    EXPECT_NE(state.find("FramesPerspective="), std::string::npos);

    // A stored rectangle is where the next start comes up, and what its close keeps.
    std::string moved = state;
    const size_t at = moved.find("State=");
    moved.replace(at, moved.find('\n', at) - at, "State=120|90|1000|720");
    home.m_dir.write(".orv/tdx/tdx.conf_vol", moved);
    Started again = Start({TDX_PROGRAM}, home.Env());
    const std::string window2 = FindWindow(again.m_pid, "Tandemix Mevo", 30000);
    ASSERT_FALSE(window2.empty());
    EXPECT_TRUE(WaitForGeometry(window2, "Geometry: 1000x720", 20000))
        << Command("xdotool getwindowgeometry " + window2);
    EXPECT_EQ(CloseAndWait(again.m_pid, window2, 60000), 0);
    EXPECT_NE(ReadFile(home.Folder() + "/tdx.conf_vol").find("State=120|90|1000|720"), std::string::npos);
}

TEST(Program, AHomeThatIsAFileEndsWithStatus1)
{
    TDX_NEED_DISPLAY();
    ASSERT_FALSE(Display().Name().empty()) << "no X server of the test's own";
    Home home;
    const std::string file = home.m_dir.write("not-a-folder", "x");
    std::vector<std::string> env = home.Env();
    env[1] = "HOME=" + file;
    Started run = Start({TDX_PROGRAM}, env);
    const std::string box = FindWindow(run.m_pid, "TDX FATAL ERROR", 30000);
    ASSERT_FALSE(box.empty()) << ReadFile(run.m_output);
    // No window manager gives the box the focus: the test does, then answers it.
    Command("xdotool windowfocus --sync " + box + " key Return");
    EXPECT_EQ(WaitExit(run.m_pid, 30000), 1);
}

TEST(Program, PreferencesFromTheEditMenuOpensOnce)
{
    TDX_NEED_DISPLAY();
    ASSERT_FALSE(Display().Name().empty()) << "no X server of the test's own";
    Home home;
    const std::string a = home.m_dir.write("a.txt", "one\ntwo\n");
    const std::string b = home.m_dir.write("b.txt", "one\n2\n");
    Started run = Start({TDX_PROGRAM, a, b}, home.Env());
    const std::string window = FindWindow(run.m_pid, "Tandemix Mevo", 30000);
    ASSERT_FALSE(window.empty()) << ReadFile(run.m_output);
    // Through the menu as a user opens it: the last entry of Edit is Preferences.
    std::string dialog;
    for (int attempt = 0; attempt < 5 && dialog.empty(); ++attempt) {
        Command("xdotool windowfocus --sync " + window + " key --delay 200 alt+e Up Return");
        dialog = FindWindow(run.m_pid, "Preferences", 3000);
    }
    ASSERT_FALSE(dialog.empty()) << ReadFile(run.m_output);
    EXPECT_EQ(WaitExit(run.m_pid, 200), -1) << "the program ended";
    // As a window manager asks: destroying the window under the toolkit ends the program
    // with the toolkit's X error.
    Command(std::string(TDX_XCLOSE) + " " + dialog);
    EXPECT_EQ(CloseAndWait(run.m_pid, window, 60000), 0) << ReadFile(run.m_output);
}
