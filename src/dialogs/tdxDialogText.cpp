/*
 * Measures displays and breaks texts for the dialogs. BreakToWidth takes the text line by line,
 * splits those too wide for the given font, and stops with an ellipsis once the line limit is
 * reached.
 */
#include "dialogs/tdxDialogText.h"

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/window.h>

#include <algorithm>

namespace tdxdlg {
namespace {

wxRect AreaFor(const wxWindow* window)
{
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    // A null window, or one on no display, falls back to the first display.
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

constexpr const wchar_t* kEllipsis = L"...";

} // namespace

int DisplayHeightFor(const wxWindow* window)
{
    return AreaFor(window).height;
}

int DisplayWidthFor(const wxWindow* window)
{
    return AreaFor(window).width;
}

int LineCountOf(const wxString& text)
{
    // A trailing newline counts as starting one more line: "a\nb\n" has 3.
    return text.empty() ? 0 : static_cast<int>(text.Freq(L'\n')) + 1;
}

wxString BreakToWidth(const wxString& text, int width, int maxLines, const wxWindow* measure)
{
    wxMemoryDC dc;
    dc.SetFont(measure->GetFont());
    wxString out;
    int lines = 0;
    auto add = [&](const wxString& line) {
        if (lines++)
            out += L'\n';
        out += line;
    };
    size_t start = 0;
    // The "<=" lets an empty text, or the empty rest after a final newline, still give a line of
    // its own.
    while (start <= text.length()) {
        size_t end = text.find(L'\n', start);
        if (end == wxString::npos)
            end = text.length();
        const wxString piece = text.substr(start, end - start);
        // One measure of the piece gives the width of every prefix; a line's width is the
        // difference of two of them.
        wxArrayInt widths;
        // A width of zero or less, or a failed measurement, leaves the line unbroken.
        if (piece.empty() || width <= 0 || !dc.GetPartialTextExtents(piece, widths) ||
            widths.empty() || widths.back() <= width) {
            if (lines == maxLines)
                return out + kEllipsis;
            add(piece);
        } else {
            size_t from = 0;
            while (from < piece.length()) {
                if (lines == maxLines)
                    return out + kEllipsis;
                // Widths count from the start of the piece, so what earlier lines used is
                // subtracted.
                const int base = from ? widths[from - 1] : 0;
                size_t fit = from;
                while (fit < piece.length() && widths[fit] - base <= width)
                    ++fit;
                if (fit == from)
                    ++fit; // a character wider than the line still takes one
                size_t split = fit;
                if (fit < piece.length()) {
                    const size_t blank = piece.find_last_of(L' ', fit - 1);
                    // With from 0 and fit 20, a blank at 12 splits at 13 and stays at the line's
                    // end; one at 6 is too early, and the split stays at 20. The test also rejects
                    // blanks before from, so the loop always advances.
                    if (blank != wxString::npos && blank >= from + (fit - from) / 2)
                        split = blank + 1;
                }
                add(piece.substr(from, split - from));
                from = split;
            }
        }
        start = end + 1;
    }
    return out;
}

} // namespace tdxdlg
