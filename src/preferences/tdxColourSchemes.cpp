// Colour scheme tables, the colour list text and the font options of the colour dialogs.
#include "preferences/tdxColourSchemes.h"

#include "app/tdxColours.h"

#include <wx/intl.h>

#include <algorithm>
#include <iterator>

namespace {

// One row of a view: its name and its pair in the four built-in schemes.
struct stSchemeRow {
    // Untranslated; tdxColourItemNames looks up the translation when the list is filled.
    const wchar_t* m_pszName;
    // Indexed by scheme number, 0 Blue, 1 Green, 2 Original Blue, 3 Pink. Each pair is background
    // first, then foreground.
    const wchar_t* m_aPairs[4];
};

// The row order is part of the stored format, since saved colours carry no names. The positions
// are also written as numbers in tdxRowSwatches, PressSwatch and tdxTextDialogCustomPairs, so a
// row added or moved here means changing those and misreads lists already saved.
const stSchemeRow kTextRows[] = {
    {L"Match Text", {L"#FFFFFF,#000000", L"#FFFFFF,#000000", L"#FFFFFF,#000000", L"#FFFFFF,#000000"}},
    {L"Difference Text", {L"#DDEBFF,#FF0000", L"#DFFFDF,#FF0000", L"#ADCEFF,#0000FF", L"#FBE1E1,#FF0000"}},
    {L"Active Line", {L"#FFFFAA,#FF0000", L"#FFFFAA,#FF0000", L"#FFFFAA,#0000FF", L"#FFFFAA,#FF0000"}},
    {L"Splitter", {L"#FFFFFF, #000000", L"#FFFFFF, #000000", L"#FFFFFF, #000000", L"#FFFFFF, #000000"}},
    {L"Navigation Text  1 - 2", {L"#FFEFC6,#840042", L"#FFEFC6,#840042", L"#FFEFC6,#840042", L"#FFEFC6,#0000E6"}},
    {L"Navigation Text  2 - 3", {L"#FFEFC6,#840042", L"#FFEFC6,#840042", L"#FFEFC6,#840042", L"#FFEFC6,#0000E6"}},
    {L"Common Text  1 - 2", {L"#DDEBFF,#0000FF", L"#DFFFDF,#006E00", L"#ADCEFF,#006E00", L"#FBE1E1,#0080FF"}},
    {L"Common Text  2 - 3", {L"#DDEBFF,#0000FF", L"#DFFFDF,#006E00", L"#ADCEFF,#006E00", L"#FBE1E1,#0080FF"}},
    {L"Common Text  1 - 2 - 3", {L"#DDEBFF,#0000FF", L"#DFFFDF,#006E00", L"#ADCEFF,#006E00", L"#FBE1E1,#0080FF"}},
    {L"Line Number", {L"#D4D0C8,#000000", L"#D4D0C8,#000000", L"#D4D0C8,#000000", L"#D4D0C8,#000000"}},
    {L"Difference Indicator", {L"#D4D0C8,#000000", L"#D4D0C8,#000000", L"#D4D0C8,#000000", L"#D4D0C8,#000000"}},
    {L"Merged Block", {L"#CEEAD1,#000000", L"#CEEAD1,#000000", L"#CEEAD1,#000000", L"#CEEAD1,#000000"}},
    {L"Aligned Block", {L"#54D6F1,#000000", L"#54D6F1,#000000", L"#54D6F1,#000000", L"#54D6F1,#000000"}},
    {L"Edited Block", {L"#F5F5CB,#000000", L"#F5F5CB,#000000", L"#F5F5CB,#000000", L"#F5F5CB,#000000"}},
};

const stSchemeRow kBinaryRows[] = {
    {L"Match Text", {L"#FFFFFF,#000000", L"#FFFFFF,#000000", L"#FFFFFF,#000000", L"#FFFFFF,#000000"}},
    {L"Difference Text", {L"#DDEBFF,#FF0000", L"#DFFFDF,#FF0000", L"#ADCEFF,#0000FF", L"#FBE1E1,#FF0000"}},
    {L"Navigation Text", {L"#FFEFC6,#840042", L"#FFEFC6,#840042", L"#FFEFC6,#840042", L"#FFEFC6,#0000E6"}},
    {L"Line Number", {L"#D4D0C8,#000000", L"#D4D0C8,#000000", L"#D4D0C8,#000000", L"#D4D0C8,#000000"}},
};

// Also addressed by position: tdxRowSwatches and InitColorLists single out row 2, Navigation Text.
const stSchemeRow kFolderRows[] = {
    {L"Match Text", {L"#FFFFFF,#000080", L"#FFFFFF,#000080", L"#FFFFFF,#000080", L"#FFFFFF,#000080"}},
    {L"Difference Text", {L"#FFFFFF,#0000FF", L"#FFFFFF,#0000FF", L"#FFFFFF,#0000FF", L"#FFFFFF,#0000FF"}},
    {L"Navigation Text", {L"#FFEFC6,#840042", L"#FFEFC6,#840042", L"#FFEFC6,#840042", L"#FFEFC6,#840042"}},
    {L"S.T.C.D. Text", {L"#FFFFFF,#FF8040", L"#FFFFFF,#FF8040", L"#FFFFFF,#FF8040", L"#FFFFFF,#FF8040"}},
    {L"Newer Text", {L"#FFFFFF,#008201", L"#FFFFFF,#008201", L"#FFFFFF,#008201", L"#FFFFFF,#008201"}},
    {L"Older Text", {L"#FFFFFF,#514215", L"#FFFFFF,#514215", L"#FFFFFF,#514215", L"#FFFFFF,#514215"}},
    {L"Existing Text", {L"#FFFFFF,#FF0000", L"#FFFFFF,#FF0000", L"#FFFFFF,#FF0000", L"#FFFFFF,#FF0000"}},
    {L"Stripe Color", {L"#DDEBFF,#0000FF", L"#E4FFCA,#0000FF", L"#ADCEFF,#0000FF", L"#FDE8F1,#0000FF"}},
    {L"Separator Color", {L"#D4D0C8,#0000FF", L"#D4D0C8,#0000FF", L"#D4D0C8,#0000FF", L"#D4D0C8,#0000FF"}},
    {L"Marked Color", {L"#FFFF55,#0000FF", L"#FFFF55,#0000FF", L"#FFFF55,#0000FF", L"#FFFF55,#0000FF"}},
};

// The text colour dialog's pairs: match, difference, active line, navigation.
const wchar_t* const kTextDialogPairs[4][4] = {
    {L"#FFFFFF,#000000", L"#DDEBFF,#FF0000", L"#FFFFAA,#FF0000", L"#FFEFC6,#840042"},
    {L"#FFFFFF,#000000", L"#DFFFDF,#FF0000", L"#FFFFAA,#FF0000", L"#FFEFC6,#840042"},
    {L"#FFFFFF,#000000", L"#ADCEFF,#0000FF", L"#FFFFAA,#FF0000", L"#FFEFC6,#840042"},
    {L"#FFFFFF,#000000", L"#FBE1E1,#FF0000", L"#FFFFAA,#FF0000", L"#FFEFC6,#0000E6"},
};

struct stViewTable {
    const stSchemeRow* m_pRows;
    size_t m_nRows;
};

// None gives an empty table, so the functions built on it return empty arrays without a test of
// their own.
stViewTable TableOf(tdxColourView view)
{
    switch (view) {
    case tdxColourView::Text:
        return {kTextRows, std::size(kTextRows)};
    case tdxColourView::Binary:
        return {kBinaryRows, std::size(kBinaryRows)};
    case tdxColourView::Folder:
        return {kFolderRows, std::size(kFolderRows)};
    case tdxColourView::None:
        break;
    }
    return {nullptr, 0};
}

// Accepts exactly "#" and six hexadecimal digits; short forms, colour names and surrounding blanks
// are refused.
bool IsHexColour(const wxString& text)
{
    if (text.length() != 7 || text[0] != '#')
        return false;
    return std::all_of(text.begin() + 1, text.end(), [](wxUniChar c) { return wxIsxdigit(c); });
}

// One stored item as a pair, or the fallback pair text's pair when the item is not two
// colours.
stColourPair ReadPair(const wxString& item, const wxString& fallback)
{
    return tdxOptions::ColourPairs(item, fallback).front();
}

} // namespace

// The comparison is exact, so a tag in lower case gives None.
tdxColourView tdxColourViewFromTag(const wxString& tag)
{
    if (tag == L"TEXT")
        return tdxColourView::Text;
    if (tag == L"BINARY")
        return tdxColourView::Binary;
    if (tag == L"FOLDER")
        return tdxColourView::Folder;
    return tdxColourView::None;
}

// The order is fixed: the position of a name is the scheme number, and "Custom Scheme" at index 4
// falls outside the built-in range on purpose of every range check.
wxArrayString tdxColourSchemeNames()
{
    wxArrayString names;
    for (const wchar_t* name :
         {L"Blue Scheme", L"Green Scheme", L"Original Blue Scheme", L"Pink Scheme", L"Custom Scheme"})
        names.Add(wxGetTranslation(name));
    return names;
}

wxArrayString tdxColourItemNames(tdxColourView view)
{
    const stViewTable table = TableOf(view);
    wxArrayString names;
    for (size_t i = 0; i < table.m_nRows; ++i)
        names.Add(wxGetTranslation(table.m_pRows[i].m_pszName));
    return names;
}

wxArrayString tdxBuiltInColours(tdxColourView view, int scheme)
{
    wxArrayString pairs;
    // Guards the array index below; an empty result also covers the custom scheme, whose colours
    // are not in these tables.
    if (scheme < kBlueScheme || scheme > kPinkScheme)
        return pairs;
    const stViewTable table = TableOf(view);
    for (size_t i = 0; i < table.m_nRows; ++i)
        pairs.Add(table.m_pRows[i].m_aPairs[scheme]);
    return pairs;
}

// Splits at each "|" and keeps empty items in the middle, so later colours hold their row. "a||b"
// gives "a", an empty item and "b"; "a|" gives only "a"; an empty text gives no items.
wxArrayString tdxSplitColourList(const wxString& text)
{
    wxArrayString items;
    if (text.empty())
        return items;
    // A text of bars alone counts as one empty item. Without this test the loop would turn "||"
    // into two.
    if (text.find_first_not_of(L'|') == wxString::npos) {
        items.Add(wxString());
        return items;
    }
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find(L'|', start);
        if (bar == wxString::npos) {
            items.Add(text.substr(start));
            break;
        }
        items.Add(text.substr(start, bar - start));
        start = bar + 1;
        if (start == text.length())
            break; // a "|" at the end adds no item
    }
    return items;
}

// Puts bars only between items, so splitting the result returns the same items, except that an
// empty last item is lost.
wxString tdxJoinColourList(const wxArrayString& items)
{
    wxString text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            text += L'|';
        text += items[i];
    }
    return text;
}

// Turns stored items into checked pairs, an unreadable one taking the Blue Scheme's pair for the
// same row. The shorter side sets the count: 16 items for the text view give 14 rows, and 5 items
// give 5.
std::vector<stColourPair> tdxColourRows(tdxColourView view, const wxArrayString& items)
{
    const wxArrayString blue = tdxBuiltInColours(view, kBlueScheme);
    const size_t count = std::min(items.size(), blue.size());
    std::vector<stColourPair> rows;
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i)
        rows.push_back(ReadPair(items[i], blue[i]));
    return rows;
}

// Upper case matches the spelling of the built-in tables: background (221, 235, 255) with black
// text gives "#DDEBFF,#000000".
wxString tdxColourPairText(const wxColour& background, const wxColour& foreground)
{
    return background.GetAsString(wxC2S_HTML_SYNTAX).Upper() + L"," +
           foreground.GetAsString(wxC2S_HTML_SYNTAX).Upper();
}

// "#DDEBFF" is read as one number and cut into bytes, giving 221, 235 and 255. Other text gives an
// invalid colour, which callers can detect with IsOk.
wxColour tdxColourFromText(const wxString& text)
{
    if (!IsHexColour(text))
        return wxColour();
    unsigned long value = 0;
    text.Mid(1).ToULong(&value, 16);
    return wxColour((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Blanks for one side of the name, two fewer than would fit so that the text does not touch the
// edges. With a list of 325, a blank of 4 and a name of 61, 264 / 4 = 66 blanks fit, half is 33,
// and 31 are returned. A name of 310 leaves room for 3, which comes to less than one and gives 0.
int tdxCentringBlanks(int listWidth, int blankWidth, int nameWidth)
{
    if (blankWidth <= 0)
        return 0;
    const int blanks = ((listWidth - nameWidth) / blankWidth) / 2 - 2;
    return blanks >= 1 ? blanks : 0;
}

tdxSwatchKind tdxRowSwatches(tdxColourView view, int row)
{
    switch (view) {
    case tdxColourView::Text:
        // The common text rows, whose background follows Difference Text.
        if (row >= 6 && row <= 8)
            return tdxSwatchKind::ForegroundOnly;
        // Active Line, and Line Number through Edited Block.
        if (row == 2 || (row >= 9 && row <= 13))
            return tdxSwatchKind::BackgroundOnly;
        return tdxSwatchKind::Both;
    case tdxColourView::Binary:
        return row == 3 ? tdxSwatchKind::BackgroundOnly : tdxSwatchKind::Both;
    case tdxColourView::Folder:
        // Tested before the range 0 to 6, which would otherwise take this row as foreground only.
        if (row == 2)
            return tdxSwatchKind::Both;
        if (row >= 0 && row <= 6)
            return tdxSwatchKind::ForegroundOnly;
        if (row >= 7 && row <= 9)
            return tdxSwatchKind::BackgroundOnly;
        // Any other row number, -1 included, leaves the swatches as they are.
        return tdxSwatchKind::Keep;
    case tdxColourView::None:
        break;
    }
    return tdxSwatchKind::Keep;
}

wxArrayString tdxTextDialogScheme(int scheme)
{
    wxArrayString pairs;
    if (scheme < kBlueScheme || scheme > kPinkScheme)
        return pairs;
    for (const wchar_t* pair : kTextDialogPairs[scheme])
        pairs.Add(wxGetTranslation(pair));
    return pairs;
}

std::vector<stColourPair> tdxTextDialogCustomPairs(const wxString& option)
{
    wxArrayString items = tdxSplitColourList(option);
    // The dialog has no splitter row. In the order of kTextRows, index 3 is Splitter, and removing
    // it moves the first navigation pair from index 4 to 3, giving match, difference, active line,
    // navigation. A list of four or fewer items is taken to have no splitter pair.
    if (items.size() > 4)
        items.RemoveAt(3);
    return tdxOptions::ColourPairs(tdxJoinColourList(items), g_pszDefaultTextCustomColorsMevo);
}

namespace {

// Names the five options of one font, so loading and storing share their code for both fonts.
struct stFontMembers {
    wxString tdxOptions::*m_pFace;
    int tdxOptions::*m_pWeight;
    int tdxOptions::*m_pStyle;
    int tdxOptions::*m_pFamily;
    int tdxOptions::*m_pPointSize;
};

// Every set other than Binary is treated as the text font.
stFontMembers MembersOf(tdxFontSet set)
{
    if (set == tdxFontSet::Binary)
        return {&tdxOptions::m_strBinaryFontFace, &tdxOptions::m_nBinaryFontWeight,
                &tdxOptions::m_nBinaryFontStyle, &tdxOptions::m_nBinaryFontFamily,
                &tdxOptions::m_nBinaryFontPointSize};
    return {&tdxOptions::m_strTextFontFace, &tdxOptions::m_nTextFontWeight,
            &tdxOptions::m_nTextFontStyle, &tdxOptions::m_nTextFontFamily,
            &tdxOptions::m_nTextFontPointSize};
}

} // namespace

wxFont tdxFontFromOptions(const tdxOptions& options, tdxFontSet set)
{
    const stFontMembers m = MembersOf(set);
    tdxapp::stTextFontOptions font;
    font.m_strFace = options.*m.m_pFace;
    font.m_nWeight = options.*m.m_pWeight;
    font.m_nStyle = options.*m.m_pStyle;
    font.m_nFamily = options.*m.m_pFamily;
    font.m_nPointSize = options.*m.m_pPointSize;
    return tdxapp::MakeTextFont(font);
}

// Brings each property into the range the options hold before writing it. The options object is
// changed directly, so callers hold a font back until it is to be applied.
void tdxStoreFontOptions(tdxOptions& options, tdxFontSet set, const wxFont& font)
{
    const stFontMembers m = MembersOf(set);
    options.*m.m_pFace = font.GetFaceName();
    options.*m.m_pWeight = tdxOptions::FontWeightToCode(font.GetNumericWeight());
    const int style = font.GetStyle();
    options.*m.m_pStyle = style == wxFONTSTYLE_ITALIC || style == wxFONTSTYLE_SLANT ? style : wxFONTSTYLE_NORMAL;
    // A family outside this range, such as wxFONTFAMILY_UNKNOWN for a font wxWidgets cannot
    // classify, is stored as the default family.
    const int family = font.GetFamily();
    options.*m.m_pFamily = family >= wxFONTFAMILY_DEFAULT && family <= wxFONTFAMILY_TELETYPE ? family : wxFONTFAMILY_DEFAULT;
    // Clamped here as well, because the font need not have passed through SetTextFont or
    // SetBinaryFont.
    options.*m.m_pPointSize = tdxClampFontPoints(font.GetPointSize());
}
