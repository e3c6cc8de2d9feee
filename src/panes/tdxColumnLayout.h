#pragma once
// Window-free rules of a column panel: the width of its path box and the labels and icons
// of its encoding tool.
#include <wx/string.h>

// Width of the path box of pane 1 to 3 on a page W pixels wide with n panes (2 in the
// two-way text compare, else 3), under the vertical layout or not, with the panes'
// maximised words; -1 keeps the box's width.
int PathBoxWidth(int pane, int pageWidth, int paneCount, bool vertical, const int maximised[3]);

// The path box's width inside a toolbar `toolbarWidth` pixels wide whose tools beside the
// box take `toolsWidth`: the rule's width (-1 keeps `current`), made no wider than leaves
// every tool room and no narrower than a usable box.
int FitPathBox(int ruleWidth, int current, int toolbarWidth, int toolsWidth);
constexpr int kMinPathBoxWidth = 120;

// The pane encoding a detected format code stands for. The detector names LF line ends
// with the Mac codes; a file whose lines end in LF alone is read the same way as with the
// plain code, so it shows that (Ansi, UTF-8). Big-endian UTF-16 and lone CR ends keep
// their Mac codes.
int PaneEncodingOfFormat(int formatCode, bool lfLineEnds);

// Icon name of a pane encoding code (0 to 7); any other code shows "UTF__png".
wxString EncodingIconName(int code);
// Tooltip label of an icon name (case-sensitive); "ANSI" for a name outside the table.
wxString EncodingLabelOfIcon(const wxString& iconName);
