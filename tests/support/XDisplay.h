#pragma once
// The X side of the window tests: an X server of the test process's own with a window
// manager, what a window manager is asked to do (maximise, close), the screen's pixels, and
// the toolkit warnings a test must not cause. Plain Xlib on a connection of its own, so it
// serves the in-process windows and a program started beside the test alike.
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <string>
#include <vector>
#include <sys/types.h>

namespace tdxtest {

// Xvfb on a free display number, with openbox on it once the server answers. Both end with
// the object, or with the test process (they are told to go when it dies).
class OwnDisplay {
public:
    OwnDisplay() = default;
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // Starts both and waits until the window manager runs; false (with why on stderr) when
    // Xvfb or openbox is missing or does not come up.
    bool Start(const char* screen = "1600x1200x24");
    void Stop();
    const std::string& Name() const { return m_name; }

private:
    pid_t m_server = -1;
    pid_t m_manager = -1;
    std::string m_name;
    std::string m_managerCache; // the window manager's log, not in the user's HOME
};

// The X window id of a top-level window's client as the window manager knows it.
using XWindowId = unsigned long;

// Asks the window manager, as its title bar buttons do, to maximise or restore a window.
bool RequestMaximize(XWindowId window, bool maximize);
// Asks a window to close as the window manager's close button does (WM_DELETE_WINDOW).
bool RequestClose(XWindowId window);
// The window's rectangle on screen (its client area, without the frame).
wxRect WindowScreenRect(XWindowId window);

// What is on screen in a rectangle (clipped to the screen); the whole screen by default.
wxImage CaptureScreenRect(const wxRect& rect = wxRect());

// A line a test's stderr must not hold: a Gtk, Gdk or GLib critical or warning, or pixman's
// "*** BUG ***" report. Lines that come from inside the toolkit, with no call of ours behind
// them, are let through by a short list in XDisplay.cpp.
bool IsToolkitWarning(const std::string& line);
// The toolkit warnings in a process's output, each on one line.
std::vector<std::string> ToolkitWarningsIn(const std::string& text);
// A toolkit warning of a fault of ours that is known and being mended: the window tests'
// own processes print it without failing (a program test still sees it in ToolkitWarnings).
bool IsWarningBeingMended(const std::string& line);

} // namespace tdxtest
