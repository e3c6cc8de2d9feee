#pragma once
// What the program asks of GTK and X directly, where the GUI library leaves a gap. GUI thread
// only.
#include <functional>
#include <memory>

class wxDialog;
class wxWindow;
class wxTopLevelWindow;

// Another program may destroy a window's X window (a window manager's kill, xdotool's
// windowclose). Drawing that was already on its way to it, and any request on the windows of
// a top-level window given to tdxCloseOnForeignDestroy, then fail with an X error, which GTK
// would end the process for: such errors are dropped from the call on. Once per process,
// after the toolkit has started.
void tdxIgnoreErrorsOfGoneWindows();
// When the connection to the X server is lost (the server ended, as at a session's end),
// runs end once, with no window left to use, and ends the process with status 0; GTK's own
// handler would end it with 1 and nothing kept. Once per process, after the toolkit has
// started.
void tdxWhenTheDisplayIsLost(std::function<void()> end);
// The top-level window is closed as if the user closed it (the main window as a close that
// cannot be refused, so that its options are kept) when its X window is destroyed from
// outside, instead of GTK taking the window away under the library; it can be shown again
// later with a new X window.
void tdxCloseOnForeignDestroy(wxTopLevelWindow* window);

// Calls `asked` (from the event loop, after the toolkit has handled what it is handling) each
// time the window manager asks to close the window, also while a modal window runs, when the
// toolkit drops the request unseen. One window at a time; a later call replaces it.
void tdxWhenCloseAskedUnderAModalWindow(wxTopLevelWindow* window, std::function<void()> asked);

// Ends one modal window as a cancel: `innermost` (the last modal dialog the library shows),
// else each modal dialog the toolkit runs on its own (printing). True when one was ended, or
// `innermost` still runs: its loop returns later, and the caller waits for it before going
// on.
bool tdxEndModalWindow(wxDialog* innermost);

// Runs `then` once the top-level window is on screen, at once when it is: the library counts
// a window shown before its X window is mapped (it waits for the window manager's word on
// the frame), and its children have no X window to place anything by until then.
void tdxWhenOnScreen(wxTopLevelWindow* window, std::function<void()> then);

// GTK shows a toolbar's arrow (the menu of the tools it has no room for) in the pass that sizes
// the bar, after the step that places it, which it skips while the arrow is hidden: an arrow
// shown so has no place at its first showing and its old one later, unseen off the bar, so its
// tools were out of reach until the bar was sized again (at the start of a window too narrow for
// a bar, after a window was made narrower). Watches each bar in the window, once: one whose arrow
// such a pass showed is sized again once the pass is over. Bars made later need another call.
void tdxPlaceToolbarArrows(wxWindow* window);

// The theme's fades (a button's colour after it is enabled, a bar's thumb) are drawn at once:
// each ran for a fifth of a second after a compare, a frame after frame, keeping the window
// busy well after the result was drawn. A user's own style sheet still comes first. A list's
// scrollbar that GTK lays over its rows and fades out on a clock of its own, for a second after
// each change of the rows, is a plain scrollbar beside them. Once per process, after the
// toolkit has started.
void tdxDrawStyleChangesAtOnce();

// A file chooser checks the name typed in it a moment after each change, even once its dialog
// is destroyed (closed at once, from outside or by Escape, while the folder still loads): the
// check then found the chooser's file list gone and GTK warned. Such a check of a chooser being
// destroyed never comes. Once per process, after the toolkit has started.
void tdxQuietDestroyedFileChoosers();

// A steady tick on the GUI thread, every given number of milliseconds until stopped or
// destroyed. Unlike the library's timer, a tick is not followed by the library's idle round
// (the state of every command asked again for every bar), which cost more than most ticks'
// own work, twice a second for as long as the program ran.
class tdxSteadyTick {
public:
    tdxSteadyTick();
    ~tdxSteadyTick();
    tdxSteadyTick(const tdxSteadyTick&) = delete;
    tdxSteadyTick& operator=(const tdxSteadyTick&) = delete;

    // Starts it again when it runs.
    void Start(int nMilliseconds, std::function<void()> tick);
    void Stop();

private:
    struct stState;
    std::unique_ptr<stState> m_pState;
};
