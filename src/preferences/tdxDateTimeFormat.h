#pragma once
// The date/time format language of the preferences preview: runs of one code letter
// (h H m s t d M y D w) are replaced by parts of a time, "~" by one space; every other
// character, and every run of a length its letter does not support, stays as typed.
#include <wx/datetime.h>
#include <wx/string.h>

namespace tdxpref {

// Expands the codes of `format` for the local time `when`, in place. Inserted text is
// never scanned again.
void ExpandDateTimeFormat(wxString& format, const wxDateTime& when);

// Spaces to put before a trimmed text of width `textWidth` in a field `fieldWidth` wide:
// alignment -1 left, 0 centre, 1 right; never negative, 0 for a space width of 0.
int AlignmentSpaces(int alignment, int fieldWidth, int textWidth, int spaceWidth);

} // namespace tdxpref
