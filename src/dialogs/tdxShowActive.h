#pragma once
// Showing a top-level window as the active one. GUI thread only.
class wxTopLevelWindow;
class wxWindow;

// Shows the window and, once it is on screen, activates it and puts the focus on `focus`
// (when given). GTK shows a new window late, once the window manager has told its frame,
// and such a window may be mapped without a time of the user's, which the window manager
// takes as "do not focus": the disabled window under it would keep the keyboard.
void tdxShowActive(wxTopLevelWindow* window, wxWindow* focus = nullptr);
