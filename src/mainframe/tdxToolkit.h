#pragma once
// What the program asks of GTK directly, where the GUI library leaves a gap. GUI thread
// only.
class wxWindow;

// Realizes the window now, at the size it has (with the windows it lies in, and with those
// inside it when asked). The library's own first showing of a top-level window realizes
// it with a two-pixel allocation, below what its menu bar and boxes need; and the docking
// manager paints its panes at once, before the first showing would have made their
// windows. Windows made later inside a realized one are realized while they are still
// being constructed, as their base class: only the windows that need it are realized.
void tdxRealizeWindow(wxWindow* window, bool withInside);
