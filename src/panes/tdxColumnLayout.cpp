/*
 * Turns page sizes, pane states and encoding codes into widths, icon names and labels without
 * touching a window. A path box's width takes two steps: PathBoxWidth gives what the layout asks
 * for, and FitPathBox bounds it by the room in the toolbar, reading -1 as "no rule". Encodings go
 * from code to icon name and from icon name to label through one shared table.
 */
#include "panes/tdxColumnLayout.h"

#include "panes/tdxPanesText.h"

#include <algorithm>

namespace {

// The room the toolbar's tools take beside the path box.
constexpr int kToolsRoom = 176;
// Under the vertical layout one pane fills the page: its box gets the page less these,
// the other boxes a fixed width.
constexpr int kMaximisedRoomOfTwo = 400;
constexpr int kMaximisedRoomOfThree = 592;
constexpr int kOtherBoxOfTwo = 50;
constexpr int kOtherBoxOfThree = 30;

struct stEncodingRow {
    const wchar_t* icon;
    const wchar_t* label;
};
// The row index is the pane encoding code, so reordering rows changes what each code shows;
// kUtf8Code must stay the index of the UTF8 row.
const stEncodingRow kEncodings[] = {
    {L"Ascii_png", L"ANSI"},          {L"Unicode_png", L"Unicode"},       {L"UTF__png", L"UTF8"},
    {L"MACAscii_png", L"MAC Ascii"},  {L"MACUnicode_png", L"MAC Unicode"}, {L"MACUTF__png", L"MAC UTF8"},
    {L"OEM_png", L"OEM"},             {L"EBCDIC_png", L"EBCDIC"},
};
constexpr int kEncodingCount = static_cast<int>(sizeof(kEncodings) / sizeof(kEncodings[0]));
constexpr int kUtf8Code = 2;

} // namespace

int PathBoxWidth(int pane, int pageWidth, int paneCount, bool vertical, const int maximised[3])
{
    if (!vertical)
        return pageWidth - kToolsRoom;
    int set = 0;
    int which = 0;
    for (int n = 0; n < 3; ++n)
        if (maximised[n]) {
            ++set;
            which = n + 1;
        }
    if (set == 0)
        return pageWidth / paneCount - kToolsRoom;
    // Several maximised panes at once match no rule, so the box is left alone.
    if (set != 1)
        return -1;
    if (paneCount == 2) {
        if (which == 3)
            return -1;
        if (pane == which)
            return pageWidth - kMaximisedRoomOfTwo;
        return pane == 1 || pane == 2 ? kOtherBoxOfTwo : -1;
    }
    // On a 1200-pixel page the maximised pane's box gets 608 and the others 30 each.
    return pane == which ? pageWidth - kMaximisedRoomOfThree : kOtherBoxOfThree;
}

int FitPathBox(int ruleWidth, int current, int toolbarWidth, int toolsWidth)
{
    // A few pixels stay free, or GTK rounds the tools into its overflow menu.
    constexpr int kSlack = 4;
    const int wanted = ruleWidth == -1 ? current : ruleWidth;
    const int room = toolbarWidth - toolsWidth - kSlack;
    // The minimum is applied last and wins: a 300-pixel toolbar with 200 of tools leaves 96, yet
    // the box gets 120.
    return std::max(std::min(wanted, room), kMinPathBoxWidth);
}

int PaneEncodingOfFormat(int formatCode, bool lfLineEnds)
{
    constexpr int kAnsi = 0, kMac = 3, kUtf8Mac = 5;
    if (!lfLineEnds)
        return formatCode;
    if (formatCode == kMac)
        return kAnsi;
    if (formatCode == kUtf8Mac)
        return kUtf8Code;
    return formatCode;
}

wxString EncodingIconName(int code)
{
    return kEncodings[code >= 0 && code < kEncodingCount ? code : kUtf8Code].icon;
}

wxString EncodingLabelOfIcon(const wxString& iconName)
{
    for (const stEncodingRow& row : kEncodings)
        if (iconName == row.icon)
            return tdxTr(row.label);
    return tdxTr(kEncodings[0].label);
}
