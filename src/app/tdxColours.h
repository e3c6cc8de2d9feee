#pragma once
// Filling the colour table from the colour option and making the text panes' font.
#include "app/tdxColourTable.h"

#include <wx/font.h>
#include <wx/string.h>

class tdxOptions;

namespace tdxapp {

// The stock colours an application object starts with.
void InitDefaultColours(tdxColourTable& table);

// Fills the table from the option text (pairs "#RRGGBB,#RRGGBB" joined by "|"); an empty
// text takes system colours; a pair that is not of that form takes the default pair of its
// place.
void LoadColourSettings(tdxColourTable& table, const wxString& option);
// The same from the option "TextCustomColorsMevo".
void LoadColourSettings(tdxColourTable& table, const tdxOptions& options);

// The five text-font options as stored.
struct stTextFontOptions {
    wxString m_strFace = L"DejaVu Serif";
    int m_nWeight = 90; // stored codes 90 normal, 91 light, 92 bold
    int m_nStyle = 90;  // 90 upright, 93 italic, 94 slant
    int m_nFamily = 70; // 70 to 76, the library's families
    int m_nPointSize = 10;
};

// Font sizes Font Setup offers and stores; a stored size outside is taken as the nearest.
inline constexpr int kMinFontPoints = 7;
inline constexpr int kMaxFontPoints = 16;
inline int ClampFontPoints(int points)
{
    return points > kMaxFontPoints ? kMaxFontPoints : points < kMinFontPoints ? kMinFontPoints : points;
}

// The font of the text panes, its size kept to the sizes above; values that cannot make a
// font give a 9-point font of the modern family.
wxFont MakeTextFont(const stTextFontOptions& options);
// The same from the five TextFont options.
wxFont MakeTextFont(const tdxOptions& options);

} // namespace tdxapp
