#pragma once
// Failure messages show wxString values as text, not as arrays of code points.
#include <wx/string.h>

#include <ostream>

inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_string() << '"';
}
