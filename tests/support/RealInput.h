#pragma once
// Real input for the tests that stand for a user. Keys, clicks, resizing and maximising go
// through the X server (xdotool's XTEST events, the window manager's requests), so GTK's own
// key handling, focus moves and layout take part as they do for a user; the test process
// serves its events while the input arrives. Every window test drives windows this way.
//
// Each GUI test process has an X server and a window manager of its own
// (gui_test_main.cpp), so nothing else takes its focus or its pointer.
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class wxToolBar;
class wxTopLevelWindow;
class wxWindow;

namespace tdxtest {

// Serves the events that are waiting now (a few rounds), without waiting for more.
void ServePendingEvents();
// Serves events (native, posted, idle) until none came for quietMs, at most timeoutMs.
void WaitIdle(int quietMs = 50, int timeoutMs = 5000);
// The longest a test waits for a state by default: far beyond what a machine loaded well
// past its processors takes (a compare, a window mapped, a server's answer), so only a state
// that never comes ends a wait. A wait that holds returns as soon as the state is there.
constexpr int kStateWaitMs = 60000;
// Serves events until done() holds; false if it still does not after timeoutMs.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = kStateWaitMs);

// Runs a program (argv form) while serving events; its exit status and standard output.
struct ToolRun {
    int m_status = -1;
    std::string m_output;
};
ToolRun RunTool(const std::vector<std::string>& argv, int timeoutMs = 20000);
// The words as a spawn takes them: pointers into the words, then a null.
std::vector<char*> SpawnWords(const std::vector<std::string>& words);

// The xdotool command that moves the pointer to a point of the screen and waits until it is
// there; more actions may follow it.
std::vector<std::string> PointerMove(wxPoint screen);

// Runs such a command, one that ends in a click at that point, no sooner than a double click
// would take it for the second click of one.
ToolRun RunPointerTool(const std::vector<std::string>& argv, wxPoint screen);

// The X window id of a top-level window.
unsigned long XWindowOf(wxTopLevelWindow* top);

// The viewable windows whose title matches a POSIX extended expression, taken as xdotool
// takes it (case-insensitive, unanchored), of one process (pid > 0) or of any; in the order
// of a walk of the window tree, as xdotool's search lists them. A window that goes while it
// is looked at is passed over (xdotool ends on it with an X error). Safe on any thread: it
// has its own connection to the server.
std::vector<unsigned long> FindWindows(const std::string& title, long pid = 0);
// The viewable tooltip windows (the window manager's type) of one process or of any, as the
// user sees them; safe on any thread.
std::vector<unsigned long> FindToolTipWindows(long pid = 0);

// The window manager's top-level windows from the bottom of the stack to its top, and the
// active one (0 when none), as it last said them.
std::vector<unsigned long> StackingOrder(unsigned long* active = nullptr);
// Whether a window is the active one and stands above the other, as the user sees it.
bool IsInFrontOf(unsigned long window, unsigned long other);

// Activates the window through the window manager and waits until the toolkit says so.
bool Activate(wxTopLevelWindow* top);
// Waits until the window manager has mapped a window just shown and the toolkit has heard
// it (its activation comes after the map): wxGTK marks a window shown again when the map
// arrives, so a Hide before that would be undone.
bool WaitShown(wxTopLevelWindow* top);
// Activates the window's top-level window and gives the window the keyboard focus.
bool FocusOn(wxWindow* window);

// Key chords in xdotool's names, separated by blanks, typed into the focused window:
// "Down Down", "ctrl+Home", "shift+Tab", "Page_Down", "F3", "Escape", "ctrl+v".
void PressKeys(const std::string& chords);
// Text typed character by character into the focused window.
void TypeText(const wxString& text);

// A real click at a point of a window, in its client coordinates (the middle by default);
// modifiers are wxMOD_SHIFT, wxMOD_CONTROL, wxMOD_ALT; buttons 1 left, 2 middle, 3 right.
void Click(wxWindow* window, wxPoint at = wxDefaultPosition, int modifiers = 0, int button = 1);
void DoubleClick(wxWindow* window, wxPoint at = wxDefaultPosition);
// A click, then a wait until done() holds, checked while the click's events are served (a
// state that the click starts and that soon passes is seen).
bool ClickAndWaitFor(wxWindow* window, const std::function<bool()>& done, wxPoint at = wxDefaultPosition,
                     int timeoutMs = kStateWaitMs);
// A click that opens a popup menu or a modal window, then keys typed into it after delayMs:
// the input tool types them while the toolkit's own loop for that window runs.
void ClickThenKeys(wxWindow* window, wxPoint at, const std::string& chords, int delayMs = 500);
// The middle of a toolbar's tool in the bar's client coordinates, for Click
// (wxDefaultPosition when the bar has no such tool).
wxPoint ToolPoint(wxToolBar* bar, int toolId);
// Turns the mouse wheel over a window: positive notches scroll down.
void Wheel(wxWindow* window, int notches, wxPoint at = wxDefaultPosition);

// The top-level window resized or maximised through the window manager, as a user does;
// each waits until the toolkit has the new size.
bool ResizeTop(wxTopLevelWindow* top, wxSize size);
bool MaximizeTop(wxTopLevelWindow* top, bool maximize = true);

// What is on screen: all of it, or a window's client area.
wxImage CaptureScreen();
wxImage Capture(wxWindow* window);
// Where two pictures differ: the count of pixels (-1 when they cannot be compared) and the
// first row. `ignoreRight`: columns at the right edge left out, where the toolkit draws a
// row list's fading scroll indicator over the rows on its own clock.
struct stPictureDiff {
    int m_nPixels = 0;
    int m_nFirstRow = -1;
};
stPictureDiff ComparePictures(const wxImage& a, const wxImage& b, int ignoreRight = 0);
// The screen as a PNG; false if it could not be written.
bool SaveScreenshot(const std::string& path);
// Where a test leaves its pictures: $TDX_TEST_OUTPUT, else the build's test-output folder.
std::string TestOutputPath(const std::string& name);

} // namespace tdxtest
