#pragma once
// The real program as a user starts it: its own process on the test's display, a private
// HOME and TMPDIR, its output kept in a file. Its windows are found by title and driven with
// real input (xdotool), resized, maximised and closed as a window manager does.
#include "support/RealInput.h"
#include "support/TempDir.h"

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace tdxtest {

class Program {
public:
    // argv[0] is the program's path; env holds NAME=VALUE lines set over the test's own
    // environment (HOME, TMPDIR and DISPLAY come first and may be overridden there;
    // "NAME=" with nothing after it removes NAME).
    explicit Program(std::vector<std::string> argv, std::vector<std::string> env = {});
    ~Program(); // a program still running is killed
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Started() const { return m_pid > 0; }
    // The private home folder (also TMPDIR), and its options folder.
    const TempDir& Home() const { return m_home; }
    std::string OptionsFolder() const { return m_home.path() + "/.orv/tdx"; }

    // The X id of the program's first window whose title is exactly title, or "" when none
    // shows within the time.
    std::string WaitForWindow(const std::string& title, int timeoutMs = kStateWaitMs) const;
    // Every visible window of the program with that title, now.
    std::vector<std::string> Windows(const std::string& title) const;

    bool Activate(const std::string& window) const;
    // Key chords in xdotool's names into the window, activated first ("alt+e Up Return").
    void Keys(const std::string& window, const std::string& chords) const;
    void Type(const std::string& window, const std::string& text) const;
    // Opens a menu of the window's bar by its chord ("alt+e") and waits until it shows, as a
    // user looks before choosing; false when none shows in the time.
    bool OpenMenu(const std::string& window, const std::string& chord, int timeoutMs = kStateWaitMs) const;
    // Key chords into the open menu, which holds the keyboard: no window is activated first.
    void MenuKeys(const std::string& chords) const;
    // A click at a point of the window's client area (wxMOD_* modifiers, button 1-3).
    void Click(const std::string& window, wxPoint at, int modifiers = 0, int button = 1) const;
    wxRect Geometry(const std::string& window) const;
    bool Resize(const std::string& window, wxSize size) const;
    bool Maximize(const std::string& window, bool maximize = true) const;
    // Asks the window to close as the window manager's close button does.
    void Close(const std::string& window) const;
    wxImage Capture(const std::string& window) const;
    // The CPU time all the program's threads have used, in clock ticks, or -1 while one of
    // them runs or waits for a processor: two equal readings mean it sat idle between them.
    long long IdleCpuTicks() const;

    // Waits for the program's end: its exit status (128 + signal), or -1 if still running.
    int WaitExit(int timeoutMs);
    // Asks the window to close until the program has ended (a close refused while it is busy
    // is asked again); the exit status, or -1.
    int CloseAndWait(const std::string& window, int timeoutMs = 60000);

    // Standard output and error so far.
    std::string Output() const;
    // The lines of Output that no run may print (see IsToolkitWarning).
    std::vector<std::string> ToolkitWarnings() const;

private:
    TempDir m_home;
    std::string m_outputPath;
    pid_t m_pid = -1;
    int m_status = -1;
};

// The program as an ordinary user starts it: under root (CI runs as root, and root may write
// anywhere, "/" included) as "nobody" through setpriv, the folders the test gives it made
// that user's.
constexpr uid_t kOrdinaryUser = 65534;
bool RunsAsRoot();
std::vector<std::string> AsOrdinaryUser(std::vector<std::string> args);
bool GiveToOrdinaryUser(const std::string& path);

// The compare's verdict as the status bar's icon shows it at the main window's bottom
// right: red for files that differ, green for a match, neither for nothing compared.
enum class Verdict { Nothing, Different, Match };
Verdict ReadVerdict(const Program& run, const std::string& window);
// The first verdict other than Nothing, or Nothing after the time.
Verdict WaitForVerdict(const Program& run, const std::string& window, int timeoutMs);

// The bytes of a file, "" when it cannot be read.
std::string FileBytes(const std::string& path);
// The run's ToolkitWarnings that are not among those still being mended, one a line.
std::string NewToolkitWarnings(const Program& run);

// Runs a short command of the X tools (argv form) on the test's display; its output.
std::string XTool(const std::vector<std::string>& argv, int timeoutMs = 20000);

} // namespace tdxtest
