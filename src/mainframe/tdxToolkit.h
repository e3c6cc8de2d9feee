#pragma once
// What the program asks of GTK and X directly, where the GUI library leaves a gap. GUI thread
// only.
class wxWindow;
class wxTopLevelWindow;

// Realizes the window now, at the size it has (with the windows it lies in, and with those
// inside it when asked). The library's own first showing of a top-level window realizes
// it with a two-pixel allocation, below what its menu bar and boxes need; and the docking
// manager paints its panes at once, before the first showing would have made their
// windows. Windows made later inside a realized one are realized while they are still
// being constructed, as their base class: only the windows that need it are realized.
void tdxRealizeWindow(wxWindow* window, bool withInside);

// Another program may destroy a window's X window (a window manager's kill, xdotool's
// windowclose). Drawing that was already on its way to it then fails with an X error, which
// GTK would end the process for: such errors of drawing requests are ignored from the call
// on. Once per process, after the toolkit has started.
void tdxIgnoreDrawingErrors();
// The top-level window is closed as if the user closed it (the main window as a close that
// cannot be refused, so that its options are kept) when its X window is destroyed from
// outside, instead of GTK taking the window away under the library; it can be shown again
// later with a new X window.
void tdxCloseOnForeignDestroy(wxTopLevelWindow* window);
