#pragma once
// The 23 display colours of the text compare, named by index by their readers (row
// renderer, difference maps, printout). An entry may be invalid: no colour.
#include <wx/colour.h>

#include <cstddef>

class tdxColourTable {
public:
    static constexpr std::size_t kCount = 23;

    wxColour& operator[](std::size_t index) { return m_aColours[index]; }
    const wxColour& operator[](std::size_t index) const { return m_aColours[index]; }

private:
    wxColour m_aColours[kCount];
};
