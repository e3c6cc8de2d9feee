#pragma once
// Output-list timing of the panes tool: one block of many lines appended to the output
// list of a shown frame, as a long compare summary is.
class wxWindow;

// Appends a block of `lines` lines to a fresh output list on `parent` and prints
// "output-list LINES lines: MS ms" to standard output.
void RunOutputListBench(wxWindow* parent, int lines);
