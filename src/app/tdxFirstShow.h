#pragma once
// The first showing of a top-level window under GTK. GUI thread only.
class wxTopLevelWindow;

// Gives a top-level window that was never shown the size its inside is laid out for
// (at least what its menu bar and boxes need), as its first allocation. The library shows
// such a window once the window manager has told its frame's size, and until then GTK
// lays the window's inside out in a two-pixel allocation (a menu bar narrower than its
// menus, widgets of negative size). Call before its first Show.
void tdxAllocateBeforeFirstShow(wxTopLevelWindow* window);
