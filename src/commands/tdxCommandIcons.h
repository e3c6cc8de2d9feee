#pragma once
// The command icon provider: icon name to a new wxBitmap decoded from the built-in XPM
// images, at 16 (the program's general image vocabulary, "dis" + name the greyed form),
// 24, 32 or 48 pixels (names carry "_24", "_32", "_48"). Names are matched exactly. A name
// the 16-pixel set lacks gives its "Nothing" image; the larger sets give an empty bitmap.
// GUI thread only (bitmaps are toolkit objects).
#include <wx/bitmap.h>
#include <wx/string.h>

#include <cstddef>

wxBitmap tdxCommandBitmap16(const wxString& strName);
wxBitmap tdxCommandBitmap24(const wxString& strName);
wxBitmap tdxCommandBitmap32(const wxString& strName);
wxBitmap tdxCommandBitmap48(const wxString& strName);

// Number of images of a set (16, 24, 32 or 48); 0 for another size.
std::size_t tdxCommandIconCount(int nSet);
// A bitmap of built-in XPM lines: the same image and mask as the library's reader gives.
wxBitmap tdxBitmapOfXpm(const char* const* xpm);
// The XPM lines of a name in a set, or null.
const char* const* tdxCommandIconXpm(int nSet, const wxString& strName);
// The About picture.
wxBitmap tdxAboutBitmap();

// Makes GetCommandBitmap, GetCommandBitmap24/32/48 answer from this provider; the
// application calls it at start-up.
void tdxInstallCommandIcons();
