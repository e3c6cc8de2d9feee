#pragma once
// The colours the panes draw with: the application's display table, refilled from the
// option "TextCustomColorsMevo" only when its text changed since the last fill, so that a
// change made in Preferences shows on the next row painted without parsing the option for
// every row. An entry that the option leaves unset takes the default option's colour, so
// no invalid colour reaches a brush. GUI thread only.
#include "app/tdxColourTable.h"

class wxWindow;

namespace tdxpanes {

// The table of the installed application state (a table of the panes' own without one),
// brought up to date with the options.
tdxColourTable& CurrentColours();
// Forgets the text last parsed, so the next call parses again (after a system colour
// change).
void ForgetColourOption();

// The window clears its area with its background colour whenever it is drawn: GTK 3 leaves
// what no window paints to whatever an exposure put there (a closed message's shadow).
void PaintOwnBackground(wxWindow* window);

} // namespace tdxpanes
