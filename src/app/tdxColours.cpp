/*
 * Turns stored options into the display colours and the font of the text panes. The colour
 * functions write into a table the caller owns: the stock colours reset the whole table first,
 * while loading settings overwrites only some entries and leaves the rest as they were. A caller
 * that wants known values everywhere therefore sets the stock colours before loading. The
 * overloads that take the whole options object only pick out fields and pass them to the overloads
 * that do the work.
 */
#include "app/tdxColours.h"

#include "options/tdxOptions.h"

#include <wx/gdicmn.h>
#include <wx/settings.h>

namespace tdxapp {

namespace {

wxColour Named(const wchar_t* name, const wxColour& fallback)
{
    // The colour database exists only once the GUI library runs.
    if (wxTheColourDatabase) {
        const wxColour c = wxTheColourDatabase->Find(name);
        // A name the database does not know comes back as an invalid colour, so the fallback
        // covers that case as well as a missing database.
        if (c.IsOk())
            return c;
    }
    return fallback;
}

wxColour Parse(const wxString& text)
{
    // A text that wxColour cannot read leaves this invalid, which the table takes as no colour.
    wxColour c;
    c.Set(text);
    return c;
}

} // namespace

void InitDefaultColours(tdxColourTable& table)
{
    const wxColour blue(0, 0, 255), red(255, 0, 0), green(0, 255, 0);
    const wxColour cyan = Named(L"CYAN", wxColour(0, 255, 255));
    const wxColour lightGrey = Named(L"LIGHT GREY", wxColour(192, 192, 192));
    // Entries not assigned below, 14, 15 and 17 to 22, stay invalid until settings are loaded.
    for (std::size_t i = 0; i < tdxColourTable::kCount; ++i)
        table[i] = wxColour();
    table[0] = cyan;
    table[1] = green;
    table[2] = blue;
    table[3] = blue;
    table[4] = red;
    table[5] = cyan;
    table[6] = lightGrey;
    table[7] = cyan;
    for (std::size_t i = 8; i <= 13; ++i)
        table[i] = blue;
    table[16] = lightGrey;
}

void LoadColourSettings(tdxColourTable& table, const wxString& option)
{
    const wxColour buttonFace = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // This branch leaves entries 3 to 13, 17, 19 and 20 with what they held before.
    if (option.empty()) {
        table[1] = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        table[2] = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        table[0] = wxColour(0xCE, 0xEA, 0xD1);
        table[14] = wxColour(0xFF, 0xFF, 0xAA);
        table[15] = buttonFace;
        table[16] = buttonFace;
        table[18] = buttonFace;
        table[22] = wxColour(0xF7, 0xBF, 0xF1);
        table[21] = wxColour(0x54, 0xD6, 0xF1);
        return;
    }
    // Match, difference, navigation and line-number pairs; a bad pair takes its default.
    const std::vector<stColourPair> pairs =
        tdxOptions::ColourPairs(option, g_pszDefaultTextCustomColorsMevo);
    // An index past the end yields a default pair instead of reading outside the vector.
    auto pair = [&pairs](std::size_t i) { return i < pairs.size() ? pairs[i] : stColourPair{}; };
    // Backgrounds and foregrounds do not go to entries in a fixed order: the first pair fills 2
    // then 1, the second 3 then 4. Entry 15 is not written on this path.
    table[2] = Parse(pair(0).m_strBackground);
    table[1] = Parse(pair(0).m_strForeground);
    table[3] = Parse(pair(1).m_strBackground);
    table[4] = Parse(pair(1).m_strForeground);
    table[14] = Parse(pair(2).m_strBackground);
    table[5] = Parse(pair(3).m_strBackground);
    table[6] = Parse(pair(3).m_strForeground);
    table[0] = wxColour(0xCE, 0xEA, 0xD1);
    table[16] = buttonFace;
    table[18] = buttonFace;
    table[21] = wxColour(0x54, 0xD6, 0xF1);
    table[22] = wxColour(0xF7, 0xBF, 0xF1);
}

wxFont MakeTextFont(const stTextFontOptions& o)
{
    // Stored numbers are checked before the casts below, so a family outside the enum's range,
    // such as 0, becomes the default family.
    const int family =
        o.m_nFamily >= wxFONTFAMILY_DEFAULT && o.m_nFamily <= wxFONTFAMILY_TELETYPE ? o.m_nFamily : wxFONTFAMILY_DEFAULT;
    const int style = o.m_nStyle == wxFONTSTYLE_ITALIC || o.m_nStyle == wxFONTSTYLE_SLANT ? o.m_nStyle : wxFONTSTYLE_NORMAL;
    // A hand-edited size of 500 drew one giant character per pane, and the toolkit refused
    // the size it was handed.
    wxFont font(wxFontInfo(ClampFontPoints(o.m_nPointSize))
                    .FaceName(o.m_strFace)
                    .Family(static_cast<wxFontFamily>(family))
                    .Style(static_cast<wxFontStyle>(style))
                    .Weight(tdxOptions::FontWeightFromCode(o.m_nWeight)));
    if (font.IsOk())
        return font;
    // Uses none of the stored values, so a bad option cannot spoil the fallback too.
    return wxFont(wxFontInfo(9).Family(wxFONTFAMILY_MODERN));
}

void LoadColourSettings(tdxColourTable& table, const tdxOptions& options)
{
    LoadColourSettings(table, options.m_strTextCustomColorsMevo);
}

wxFont MakeTextFont(const tdxOptions& options)
{
    stTextFontOptions font;
    font.m_strFace = options.m_strTextFontFace;
    font.m_nWeight = options.m_nTextFontWeight;
    font.m_nStyle = options.m_nTextFontStyle;
    font.m_nFamily = options.m_nTextFontFamily;
    font.m_nPointSize = options.m_nTextFontPointSize;
    return MakeTextFont(font);
}

} // namespace tdxapp
