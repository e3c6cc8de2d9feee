#pragma once
// What the program asks of GTK and X directly, where the GUI library leaves a gap. GUI thread
// only.
#include <functional>

class wxDialog;
class wxWindow;
class wxTopLevelWindow;

// Another program may destroy a window's X window (a window manager's kill, xdotool's
// windowclose). Drawing that was already on its way to it, and any request on the windows of
// a top-level window given to tdxCloseOnForeignDestroy, then fail with an X error, which GTK
// would end the process for: such errors are dropped from the call on. Once per process,
// after the toolkit has started.
void tdxIgnoreErrorsOfGoneWindows();
// The top-level window is closed as if the user closed it (the main window as a close that
// cannot be refused, so that its options are kept) when its X window is destroyed from
// outside, instead of GTK taking the window away under the library; it can be shown again
// later with a new X window.
void tdxCloseOnForeignDestroy(wxTopLevelWindow* window);

// Ends one modal window as a cancel: `innermost` (the last modal dialog the library shows),
// else each modal dialog the toolkit runs on its own (printing). True when one was ended:
// its loop returns later, and the caller waits for it before going on.
bool tdxEndModalWindow(wxDialog* innermost);

// Runs `then` once the top-level window is on screen, at once when it is: the library counts
// a window shown before its X window is mapped (it waits for the window manager's word on
// the frame), and its children have no X window to place anything by until then.
void tdxWhenOnScreen(wxTopLevelWindow* window, std::function<void()> then);

// The theme's fades (a button's colour after it is enabled, a bar's thumb) are drawn at once:
// each ran for a fifth of a second after a compare, a frame after frame, keeping the window
// busy well after the result was drawn. A user's own style sheet still comes first. Once per
// process, after the toolkit has started.
void tdxDrawStyleChangesAtOnce();
