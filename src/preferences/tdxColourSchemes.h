#pragma once
// The colour schemes of the text, binary and folder views and of the text colour dialog,
// and the colour list text they are stored in: pairs "#RRGGBB,#RRGGBB" (background first)
// joined by "|". No windows here; the Preferences dialog and the text colour dialog fill
// their controls from these tables.
#include "app/tdxColours.h"
#include "options/tdxOptions.h"

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <vector>

// The views a colour list belongs to, named in the dialogs by their tags "TEXT", "BINARY"
// and "FOLDER" (compared exactly).
enum class tdxColourView { Text, Binary, Folder, None };
tdxColourView tdxColourViewFromTag(const wxString& tag);

// Scheme indexes of every scheme choice; any other index selects the custom colours.
enum tdxColourSchemeIndex {
    kBlueScheme = 0,
    kGreenScheme = 1,
    kOriginalBlueScheme = 2,
    kPinkScheme = 3,
    kCustomScheme = 4,
};
// The five entries of a scheme choice, translated, in index order.
wxArrayString tdxColourSchemeNames();

// The view's item names in row order (14, 4 and 10), translated; none for None.
wxArrayString tdxColourItemNames(tdxColourView view);
// A built-in scheme's pair texts of the view in row order, as stored (the Text lists' fourth
// pair keeps its blank after the comma); empty for an index outside 0-3 or the None view.
wxArrayString tdxBuiltInColours(tdxColourView view, int scheme);

// Splits a colour list text at every "|": an empty piece between two "|" is an empty item,
// a "|" at the end adds none, an empty text has none and a text of "|" alone has one.
wxArrayString tdxSplitColourList(const wxString& text);
// Joins the items with "|" (no escaping: the pair texts hold no "|").
wxString tdxJoinColourList(const wxArrayString& items);

// The pairs a list shows for stored items: one per item as long as the view has names for
// them (later items are dropped); an item that is not two colours takes the Blue pair of
// its place.
std::vector<stColourPair> tdxColourRows(tdxColourView view, const wxArrayString& items);
// "#RRGGBB,#RRGGBB", no blank.
wxString tdxColourPairText(const wxColour& background, const wxColour& foreground);
// A "#RRGGBB" text as a colour; an invalid colour for anything else.
wxColour tdxColourFromText(const wxString& text);

// Blanks put on each side of a name to centre it in a list `listWidth` wide: none unless
// six blanks fit in the free width.
int tdxCentringBlanks(int listWidth, int blankWidth, int nameWidth);

// Which swatches a row of a view's list has; Keep: leave them as they are.
enum class tdxSwatchKind { Both, ForegroundOnly, BackgroundOnly, Keep };
tdxSwatchKind tdxRowSwatches(tdxColourView view, int row);

// The text colour dialog's own four pairs (match, difference, active line, navigation) of
// a built-in scheme 0-3, each through the translation lookup; empty for other indexes.
wxArrayString tdxTextDialogScheme(int scheme);
// The four pairs of the text colour dialog's custom scheme from "TextCustomColorsMevo": a
// longer list loses its fourth item once (the long text lists' splitter pair), missing or
// bad pairs come from the option's default (the Blue pairs).
std::vector<stColourPair> tdxTextDialogCustomPairs(const wxString& option);
// The stored foreground of the active line pair: the dialog never lets it change.
inline constexpr const wchar_t* kActiveLineForeground = L"#FF0000";

// Font sizes the font buttons keep to: those the text font is made with.
inline constexpr int kMinFontPoints = tdxapp::kMinFontPoints;
inline constexpr int kMaxFontPoints = tdxapp::kMaxFontPoints;
inline int tdxClampFontPoints(int points) { return tdxapp::ClampFontPoints(points); }

// The two font sets of the option file: five options each (face, weight, style, family,
// point size).
enum class tdxFontSet { Text, Binary };
// The font the options describe; values that cannot make a font give the text panes'
// fallback font.
wxFont tdxFontFromOptions(const tdxOptions& options, tdxFontSet set);
// Writes the font into the set's five options: the weight as its stored code, family and
// style as the library's codes, the point size kept to 7-16.
void tdxStoreFontOptions(tdxOptions& options, tdxFontSet set, const wxFont& font);
