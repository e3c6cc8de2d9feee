// Colour lists are option text the user can edit: a pair is taken only in the strict form
// "#RRGGBB,#RRGGBB" (blanks around the comma), anything else keeps the default pair of its
// place, and every colour taken parses to the same red, green and blue.
#include "FuzzSupport.h"

#include "options/tdxOptions.h"

#include <wx/colour.h>
#include <wx/tokenzr.h>

using tdxfuzz::Check;

namespace {

// Compares code values with the ASCII ranges only, so digits of other scripts, such as full-width
// ones, do not count, and the locale has no say.
bool IsHex(wxUniChar c)
{
    const auto v = c.GetValue();
    return (v >= '0' && v <= '9') || (v >= 'a' && v <= 'f') || (v >= 'A' && v <= 'F');
}

bool IsBlank(wxUniChar c)
{
    const auto v = c.GetValue();
    return v == ' ' || v == '\t' || v == '\n' || v == '\r' || v == '\v' || v == '\f';
}

// Length of a "#RRGGBB" at `at`, or 0.
size_t ColourAt(const wxString& s, size_t at)
{
    // The length test comes first so that the "#" and the six digits are read within the text:
    // "#12345" has six characters and stops here, as 0 + 7 > 6.
    if (at + 7 > s.length() || s[at] != '#')
        return 0;
    for (size_t i = 1; i < 7; ++i)
        if (!IsHex(s[at + i]))
            return 0;
    return 7;
}

// Writes `pair` only on success; after a false the caller's pair is as it was.
bool StrictPair(const wxString& s, stColourPair& pair)
{
    if (!ColourAt(s, 0))
        return false;
    size_t at = 7;
    while (at < s.length() && IsBlank(s[at]))
        ++at;
    if (at >= s.length() || s[at] != ',')
        return false;
    ++at;
    while (at < s.length() && IsBlank(s[at]))
        ++at;
    // Exactly seven characters must be left, so a trailing blank or a third colour fails. In
    // "#000000, #FFFFFF" the second colour starts at 9, and 9 + 7 is the length, 16.
    if (at + 7 != s.length() || !ColourAt(s, at))
        return false;
    pair = {s.Left(7), s.Mid(at)};
    return true;
}

void CheckColour(const wxString& text)
{
    wxColour c;
    Check(c.Set(text) && c.IsOk(), "a strict colour parses");
    unsigned long rgb = 0;
    // Without the "#", the digits read as one base 16 number: "#102030" gives 0x102030, so red is
    // 0x10, green 0x20 and blue 0x30.
    text.Mid(1).ToULong(&rgb, 16);
    Check(c.Red() == ((rgb >> 16) & 0xFF) && c.Green() == ((rgb >> 8) & 0xFF) && c.Blue() == (rgb & 0xFF),
          "a colour parses to its digits");
}

const wchar_t* const kDefaults[] = {
    g_pszDefaultTextCustomColors,
    g_pszDefaultTextCustomColorsMevo,
    g_pszDefaultBinaryCustomColors,
    g_pszDefaultFolderCustomColors,
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::StartWx();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    // The divisor has to match the number of entries in kDefaults.
    const wxString defaults = kDefaults[data[0] % 4];
    const wxString text = tdxfuzz::Text(tdxfuzz::Bytes(data + 1, size - 1));

    const std::vector<stColourPair> pairs = tdxOptions::ColourPairs(text, defaults);
    // A NUL escape character turns escaping off in wxSplit, so a backslash in the text stays an
    // ordinary character.
    const wxArrayString given = wxSplit(text, '|', '\0');
    const wxArrayString stock = wxSplit(defaults, '|', '\0');
    // Has to hold before the loop, which uses an index into `pairs` for `stock` too.
    Check(pairs.size() == stock.size(), "as many pairs as the default list");
    for (size_t i = 0; i < pairs.size(); ++i) {
        stColourPair expected;
        // The StrictPair call inside the check also does work: it fills `expected` from the
        // default list when the given text has no strict pair at this place.
        if (i >= given.size() || !StrictPair(given[i], expected))
            Check(StrictPair(stock[i], expected), "the default pairs are strict");
        Check(pairs[i].m_strBackground == expected.m_strBackground &&
                  pairs[i].m_strForeground == expected.m_strForeground,
              "a strict pair is taken, anything else keeps the default pair");
        CheckColour(pairs[i].m_strBackground);
        CheckColour(pairs[i].m_strForeground);
    }
    return 0;
}
