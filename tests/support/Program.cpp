/*
 * Starts a program as a child process and drives it from outside, through the X server, xdotool,
 * /proc and a file holding its output. Windows are looked up by process id and title and passed
 * around as decimal X ids in strings, which the input, geometry and capture calls take. Process
 * state rests on two fields: m_pid stays -1 unless the spawn worked, and m_status stays -1 until
 * WaitExit has reaped the child. The destructor and CloseAndWait read them to decide whether there
 * is still a process to end.
 */
#include "support/Program.h"

#include "support/RealInput.h"
#include "support/XDisplay.h"

#include <wx/defs.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tdxtest {

namespace {

using Clock = std::chrono::steady_clock;

// Base 0 lets strtoul take both the decimal ids that Windows makes and a "0x" form; an empty
// string gives 0.
unsigned long Id(const std::string& window)
{
    return std::strtoul(window.c_str(), nullptr, 0);
}

std::string Number(long value)
{
    return std::to_string(value);
}

} // namespace

bool RunsAsRoot()
{
    return ::geteuid() == 0;
}

std::vector<std::string> AsOrdinaryUser(std::vector<std::string> args)
{
    // The old argv[0] becomes the first word setpriv is to run. The tool needs its full path
    // because the Program constructor uses posix_spawn, which does not search PATH.
    if (RunsAsRoot())
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return args;
}

bool GiveToOrdinaryUser(const std::string& path)
{
    // Without root nothing is changed and the answer is true, since the program then runs as the
    // same user as the test. The chown covers the path itself, not what a folder holds.
    return !RunsAsRoot() || ::chown(path.c_str(), kOrdinaryUser, kOrdinaryUser) == 0;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string NewToolkitWarnings(const Program& run)
{
    std::string found;
    for (const std::string& line : run.ToolkitWarnings())
        if (!IsWarningBeingMended(line))
            found += line + "\n";
    return found;
}

std::string XTool(const std::vector<std::string>& argv, int timeoutMs)
{
    return RunTool(argv, timeoutMs).m_output;
}

Program::Program(std::vector<std::string> argv, std::vector<std::string> env)
{
    m_outputPath = m_home.path() + "/.program-output.txt";
    std::vector<std::string> settings{"HOME=" + m_home.path(), "TMPDIR=" + m_home.path(), "NO_AT_BRIDGE=1",
                                      "GSETTINGS_BACKEND=memory"};
    if (const char* display = std::getenv("DISPLAY"))
        settings.push_back(std::string("DISPLAY=") + display);
    // The caller's lines go last on purpose: in the loop below a later setting replaces an earlier
    // one of the same name, so a HOME given in env beats the private one.
    settings.insert(settings.end(), env.begin(), env.end());
    // The test's environment with the settings over it; "NAME=" takes NAME out.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    for (const std::string& setting : settings) {
        const size_t equals = setting.find('=');
        if (equals == std::string::npos)
            continue;
        // The name keeps its "=", so "HOME=" cannot take out an entry such as "HOMEPAGE=x". For
        // "DISPLAY=:1" the name has 8 characters of 10 and the setting is added; for "TMPDIR="
        // both have 7, so the entry is only removed.
        const std::string name = setting.substr(0, equals + 1);
        std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name); });
        if (name.size() < setting.size())
            environment.push_back(setting);
    }
    // These arrays point into the strings of environment and argv, so neither vector may change
    // before the spawn.
    std::vector<char*> envp = SpawnWords(environment);
    std::vector<char*> args = SpawnWords(argv);
    // Spawned, not forked: see RunTool.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, m_outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error is duplicated from the opened file, not opened again: both streams then share
    // one file offset and do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

Program::~Program()
{
    // A child already reaped by WaitExit must not be signalled, as its process id may belong to
    // another process by now. The blocking waitpid after the kill keeps a zombie from staying
    // behind.
    if (m_pid > 0 && m_status == -1) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::vector<std::string> Program::Windows(const std::string& title) const
{
    std::vector<std::string> windows;
    // The anchors keep a longer title that merely contains this one from matching. What stands
    // between them is read as an extended regular expression, with case ignored.
    for (unsigned long id : FindWindows("^" + title + "$", m_pid))
        windows.push_back(Number(static_cast<long>(id)));
    return windows;
}

std::string Program::WaitForWindow(const std::string& title, int timeoutMs) const
{
    std::string found;
    WaitFor(
        [&] {
            // Each lookup opens its own X connection and walks the whole window tree, hence the
            // pause after a miss.
            const std::vector<std::string> windows = Windows(title);
            if (!windows.empty())
                found = windows.front();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return !found.empty();
        },
        timeoutMs);
    return found;
}

bool Program::Activate(const std::string& window) const
{
    return RunTool({"xdotool", "windowactivate", "--sync", window}, 5000).m_status == 0;
}

namespace {

// Chords in xdotool's names, to whatever window has the keyboard.
void SendKeys(const std::string& chords)
{
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers", "--delay", "40"};
    std::istringstream in(chords);
    for (std::string chord; in >> chord;)
        argv.push_back(chord);
    RunTool(argv);
}

} // namespace

void Program::Keys(const std::string& window, const std::string& chords) const
{
    Activate(window);
    SendKeys(chords);
}

bool Program::OpenMenu(const std::string& window, const std::string& chord, int timeoutMs) const
{
    Keys(window, chord);
    // The program's menus are windows of their own, named as the program; a tooltip is too
    // low to be one.
    constexpr int kMenuHeight = 60;
    return WaitFor(
        [&] {
            for (const std::string& menu : Windows("tdx"))
                if (Geometry(menu).height > kMenuHeight)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return false;
        },
        timeoutMs);
}

void Program::MenuKeys(const std::string& chords) const
{
    SendKeys(chords);
}

void Program::Type(const std::string& window, const std::string& text) const
{
    Activate(window);
    // The "--" ends xdotool's options, so a text that begins with a dash is typed and not parsed.
    RunTool({"xdotool", "type", "--clearmodifiers", "--delay", "30", "--", text});
}

void Program::Click(const std::string& window, wxPoint at, int modifiers, int button) const
{
    const wxRect rect = Geometry(window);
    // With the window at (100, 50), a click at (20, 30) goes to screen point (120, 80).
    // RunPointerTool gets that point too, to keep two clicks close together from becoming a double
    // click.
    const wxPoint point(rect.x + at.x, rect.y + at.y);
    std::vector<std::string> argv = PointerMove(point);
    std::vector<std::string> held;
    if (modifiers & wxMOD_SHIFT)
        held.push_back("shift");
    if (modifiers & wxMOD_CONTROL)
        held.push_back("ctrl");
    if (modifiers & wxMOD_ALT)
        held.push_back("alt");
    for (const std::string& key : held) {
        argv.push_back("keydown");
        argv.push_back(key);
    }
    argv.push_back("click");
    argv.push_back(Number(button));
    // The releases belong to the same xdotool run as the presses; a key left down would modify the
    // input that follows.
    for (const std::string& key : held) {
        argv.push_back("keyup");
        argv.push_back(key);
    }
    RunPointerTool(argv, point);
}

wxRect Program::Geometry(const std::string& window) const
{
    return WindowScreenRect(Id(window));
}

bool Program::Resize(const std::string& window, wxSize size) const
{
    RunTool({"xdotool", "windowsize", "--sync", window, Number(size.x), Number(size.y)}, 5000);
    return WaitFor([&] { return Geometry(window).GetSize() == size; });
}

bool Program::Maximize(const std::string& window, bool maximize) const
{
    // Taken before the request, since the change of size is the only sign of success here. A
    // window already in the wanted state keeps its size, so the answer is false after the full
    // wait.
    const wxSize before = Geometry(window).GetSize();
    if (!RequestMaximize(Id(window), maximize))
        return false;
    return WaitFor([&] { return Geometry(window).GetSize() != before; });
}

void Program::Close(const std::string& window) const
{
    RequestClose(Id(window));
}

long long Program::IdleCpuTicks() const
{
    const std::string tasks = "/proc/" + std::to_string(m_pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    long long ticks = 0;
    bool idle = true;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(in, line))
            continue; // the thread has ended
        // The name in parentheses may hold blanks: the fields after it are counted from its end.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // Skipping ") " puts the state, field 3 of the line, first. The ten fields skipped next
        // are 4 to 13, which leaves user and system time, 14 and 15.
        std::istringstream fields(line.substr(close + 2));
        std::string state, skip;
        fields >> state;
        for (int i = 0; i < 10; ++i)
            fields >> skip; // ppid ... cmajflt
        long long user = 0, system = 0;
        fields >> user >> system;
        idle = idle && state != "R";
        ticks += user + system;
    }
    closedir(dir);
    return idle ? ticks : -1;
}

wxImage Program::Capture(const std::string& window) const
{
    return CaptureScreenRect(Geometry(window));
}

Verdict ReadVerdict(const Program& run, const std::string& window)
{
    const wxImage shot = run.Capture(window);
    // A smaller picture would make the corner loops below start at negative coordinates.
    if (!shot.IsOk() || shot.GetWidth() < 60 || shot.GetHeight() < 40)
        return Verdict::Nothing;
    int red = 0, green = 0;
    for (int y = shot.GetHeight() - 40; y < shot.GetHeight(); ++y)
        for (int x = shot.GetWidth() - 60; x < shot.GetWidth(); ++x) {
            const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
            // A pixel of (200, 40, 40) counts as red and (0, 160, 0) as green; a grey of (160,
            // 160, 160) counts as neither.
            red += r > 150 && g < 110 && b < 110;
            green += g > 120 && r < 110 && b < 110;
        }
    // More than 20 of the corner's 2400 pixels must have a colour, so stray ones decide nothing.
    // Red 30 and green 25 give Different, red 25 and green 30 give Match, red 20 and green 0 give
    // Nothing.
    return red > 20 && red > green ? Verdict::Different : green > 20 ? Verdict::Match : Verdict::Nothing;
}

Verdict WaitForVerdict(const Program& run, const std::string& window, int timeoutMs)
{
    Verdict verdict = Verdict::Nothing;
    WaitFor([&] { return (verdict = ReadVerdict(run, window)) != Verdict::Nothing; }, timeoutMs);
    return verdict;
}

int Program::WaitExit(int timeoutMs)
{
    // A child can be reaped only once, so a status already known is answered from the field;
    // another waitpid would no longer find the process.
    if (m_status != -1 || m_pid <= 0)
        return m_status;
    WaitFor(
        [&] {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) != m_pid) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return false;
            }
            // An exit with code 3 gives 3, an end by SIGKILL (9) gives 137.
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        timeoutMs);
    return m_status;
}

int Program::CloseAndWait(const std::string& window, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The request is repeated after each wait of up to a second. The last wait is not shortened to
    // the deadline: with 2500 ms, requests go out at about 0, 1 and 2 s and the call may return
    // near 3 s.
    while (m_status == -1 && Clock::now() < end) {
        Close(window);
        WaitExit(1000);
    }
    return m_status;
}

std::string Program::Output() const
{
    return FileBytes(m_outputPath);
}

std::vector<std::string> Program::ToolkitWarnings() const
{
    return ToolkitWarningsIn(Output());
}

} // namespace tdxtest
