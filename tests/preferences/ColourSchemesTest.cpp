// Colour scheme tables, the colour list text, row kinds and the font options of the
// colour dialogs, without windows.
#include "preferences/tdxColourSchemes.h"

#include "support/FrameFixture.h"

#include <gtest/gtest.h>

namespace {

// Joins the pairs as they are, without going through wxColour, so differences in case or blanks
// stay visible to the comparison.
wxString Joined(const std::vector<stColourPair>& pairs)
{
    wxArrayString items;
    for (const stColourPair& pair : pairs)
        items.Add(pair.m_strBackground + L"," + pair.m_strForeground);
    return tdxJoinColourList(items);
}

// Ties the Blue tables to the option defaults character for character, so changing one without the
// other fails here. Written() is not used, which means that the blank in the fourth Text pair has
// to match too.
TEST(ColourSchemes, BlueListsAreTheOptionDefaults)
{
    EXPECT_EQ(tdxJoinColourList(tdxBuiltInColours(tdxColourView::Text, kBlueScheme)),
              wxString(g_pszDefaultTextCustomColors));
    EXPECT_EQ(tdxJoinColourList(tdxBuiltInColours(tdxColourView::Binary, kBlueScheme)),
              wxString(g_pszDefaultBinaryCustomColors));
    EXPECT_EQ(tdxJoinColourList(tdxBuiltInColours(tdxColourView::Folder, kBlueScheme)),
              wxString(g_pszDefaultFolderCustomColors));
    // The separate text dialog has a shorter list of its own with four pairs, and so its own
    // default string.
    EXPECT_EQ(tdxJoinColourList(tdxTextDialogScheme(kBlueScheme)),
              wxString(g_pszDefaultTextCustomColorsMevo));

    // Names and pairs line up; indexes outside 0-3 and unknown tags give nothing.
    for (tdxColourView view : {tdxColourView::Text, tdxColourView::Binary, tdxColourView::Folder})
        for (int scheme = kBlueScheme; scheme <= kPinkScheme; ++scheme)
            EXPECT_EQ(tdxBuiltInColours(view, scheme).size(), tdxColourItemNames(view).size());
    EXPECT_EQ(tdxColourItemNames(tdxColourView::Text).size(), 14u);
    EXPECT_EQ(tdxColourItemNames(tdxColourView::Text)[4], wxString(L"Navigation Text  1 - 2"));
    // The custom scheme has no table, as its colours come from the stored list. An empty result
    // stands for "no such scheme", also for a negative index.
    EXPECT_TRUE(tdxBuiltInColours(tdxColourView::Text, kCustomScheme).empty());
    EXPECT_TRUE(tdxBuiltInColours(tdxColourView::Text, -1).empty());
    // Tags are matched with regard to case: "FOLDER" is known and "text" is not.
    EXPECT_EQ(tdxColourViewFromTag(L"text"), tdxColourView::None);
    EXPECT_EQ(tdxColourViewFromTag(L"FOLDER"), tdxColourView::Folder);
    EXPECT_TRUE(tdxColourItemNames(tdxColourView::None).empty());
    // Index 2 is the original blue, not the green, and the dialogs' tables differ there.
    EXPECT_EQ(tdxBuiltInColours(tdxColourView::Text, kOriginalBlueScheme)[2], wxString(L"#FFFFAA,#0000FF"));
    // The same scheme and place give blue text in the dialog page's table and red text here, so
    // neither table can stand in for the other.
    EXPECT_EQ(tdxTextDialogScheme(kOriginalBlueScheme)[2], wxString(L"#FFFFAA,#FF0000"));
    EXPECT_EQ(tdxBuiltInColours(tdxColourView::Folder, kPinkScheme)[7], wxString(L"#FDE8F1,#0000FF"));
}

// A bar at the end closes the last item and opens no new one, so "a|" is one item and "a||" is
// two, the second empty. Empty items in front or in the middle count, because an item's place
// decides its row.
TEST(ColourSchemes, SplittingAColourList)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* items; // joined by "/"
        // Needed beside the joined text, which is empty both for no items and for one empty item.
        size_t count;
    } const cases[] = {
        {L"", L"", 0},          {L"|", L"", 1},          {L"||", L"", 1},
        {L"a", L"a", 1},        {L"a|", L"a", 1},        {L"a||b", L"a//b", 3},
        {L"a|b|", L"a/b", 2},   {L"|a", L"/a", 2},       {L"a||", L"a/", 2},
    };
    for (const Case& c : cases) {
        const wxArrayString items = tdxSplitColourList(c.text);
        EXPECT_EQ(items.size(), c.count) << c.text;
        // An escape character of '\0' turns off the escaping of wxJoin(), so the result is the
        // plain items with slashes between them.
        EXPECT_EQ(wxJoin(items, '/', '\0'), wxString(c.items)) << c.text;
    }
}

TEST(ColourSchemes, RowsFromStoredItems)
{
    const wxString blue = g_pszDefaultTextCustomColors;
    const wxArrayString bluePairs = tdxSplitColourList(blue);
    // The blank after the comma reads as white on black and is written without it.
    std::vector<stColourPair> rows = tdxColourRows(tdxColourView::Text, tdxSplitColourList(blue));
    // An ASSERT, because rows[3] is read below.
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[3].m_strBackground, wxString(L"#FFFFFF"));
    EXPECT_EQ(rows[3].m_strForeground, wxString(L"#000000"));
    // Going through wxColour and back gives the form the dialog writes, so this pair keeps its
    // colours and loses its blank.
    EXPECT_EQ(tdxColourPairText(tdxColourFromText(rows[3].m_strBackground),
                                tdxColourFromText(rows[3].m_strForeground)),
              wxString(L"#FFFFFF,#000000"));

    // Fewer items give fewer rows; bad items take the Blue pair of their place; items past
    // the names are dropped.
    struct Case {
        // In "#GGGGGG,x|#FFF|" both items are unreadable and take the Blue pairs of rows 0 and 1,
        // while the bar at the end adds no third row. In "||#aabbcc,#ddeeff" two empty items are
        // filled from Blue, the third keeps its own colours, and the result is in upper case.
        const wchar_t* text;
        size_t rows;
        const wchar_t* expected; // joined rows
    } const cases[] = {
        {L"#000001,#000002|#000003,#000004", 2, L"#000001,#000002|#000003,#000004"},
        {L"#GGGGGG,x|#FFF|", 2, L"#FFFFFF,#000000|#DDEBFF,#FF0000"},
        {L"||#aabbcc,#ddeeff", 3, L"#FFFFFF,#000000|#DDEBFF,#FF0000|#AABBCC,#DDEEFF"},
        {L"|", 1, L"#FFFFFF,#000000"},
        {L"", 0, L""},
    };
    for (const Case& c : cases) {
        rows = tdxColourRows(tdxColourView::Text, tdxSplitColourList(c.text));
        EXPECT_EQ(rows.size(), c.rows) << c.text;
        wxArrayString texts;
        for (const stColourPair& row : rows)
            texts.Add(tdxColourPairText(tdxColourFromText(row.m_strBackground),
                                        tdxColourFromText(row.m_strForeground)));
        EXPECT_EQ(tdxJoinColourList(texts), wxString(c.expected)) << c.text;
    }
    wxString thirty;
    for (int i = 0; i < 30; ++i)
        thirty += wxString(i ? L"|" : L"") + L"#010203,#040506";
    // The row count is capped by the names of the view: four for Binary, and none for a view
    // without names.
    EXPECT_EQ(tdxColourRows(tdxColourView::Binary, tdxSplitColourList(thirty)).size(), 4u);
    EXPECT_EQ(tdxColourRows(tdxColourView::None, tdxSplitColourList(thirty)).size(), 0u);
    // A short form with three digits is refused just like letters that are not hex digits, which
    // is why "#FFF" counts as a bad item in the table above.
    EXPECT_FALSE(tdxColourFromText(L"#FFF").IsOk());
    EXPECT_FALSE(tdxColourFromText(L"#GGGGGG").IsOk());
}

// Turns the stored list of the Display page into the four pairs of the text dialog. With five
// numbered pairs the fourth, "#000007,#000008", is left out and the fifth moves up into its place.
TEST(ColourSchemes, TextDialogCustomPairs)
{
    // The long list loses its splitter pair: pairs 1, 2, 3 and 5.
    EXPECT_EQ(Joined(tdxTextDialogCustomPairs(g_pszDefaultTextCustomColors)),
              wxString(L"#FFFFFF,#000000|#DDEBFF,#FF0000|#FFFFAA,#FF0000|#FFEFC6,#840042"));
    EXPECT_EQ(Joined(tdxTextDialogCustomPairs(L"#000001,#000002|#000003,#000004|#000005,#000006|"
                                              L"#000007,#000008|#000009,#00000A")),
              wxString(L"#000001,#000002|#000003,#000004|#000005,#000006|#000009,#00000A"));
    // Missing and bad pairs come from the Blue pairs.
    EXPECT_EQ(Joined(tdxTextDialogCustomPairs(L"#000001,#000002|junk")),
              wxString(L"#000001,#000002|#DDEBFF,#FF0000|#FFFFAA,#FF0000|#FFEFC6,#840042"));
    // Empty items count as missing, so all four pairs come from Blue and equal the text dialog's
    // own default.
    EXPECT_EQ(Joined(tdxTextDialogCustomPairs(L"||")), wxString(g_pszDefaultTextCustomColorsMevo));
}

TEST(ColourSchemes, CentringAndRowKinds)
{
    // The arguments are the list width, the width of a blank and the text width. Here 265 free
    // pixels hold 66 blanks, 33 a side, and the result is two fewer. With 84, the 24 free pixels
    // hold six, three a side, which leaves one; one pixel less gives none.
    EXPECT_EQ(tdxCentringBlanks(325, 4, 60), 31);
    EXPECT_EQ(tdxCentringBlanks(84, 4, 60), 1);  // exactly six blanks free
    EXPECT_EQ(tdxCentringBlanks(83, 4, 60), 0);
    EXPECT_EQ(tdxCentringBlanks(30, 4, 60), 0);  // wider than the list
    // A blank width of zero must give 0 and not end in a division by zero.
    EXPECT_EQ(tdxCentringBlanks(325, 0, 60), 0);

    struct Case {
        tdxColourView view;
        // The strings run past the last named row on purpose. Text has 14 names and Binary four,
        // and rows beyond them count as "both"; the Folder rows 10 and 11 give "keep".
        const char* kinds; // row 0 on: B both, F foreground, K background, - keep
    } const cases[] = {
        {tdxColourView::Text, "BBKBBBFFFKKKKKBB"},
        {tdxColourView::Binary, "BBBKB"},
        {tdxColourView::Folder, "FFBFFFFKKK--"},
    };
    for (const Case& c : cases)
        for (int row = 0; c.kinds[row]; ++row) {
            const tdxSwatchKind kind = tdxRowSwatches(c.view, row);
            // The kind becomes a letter so that a failure prints in the same form as the table.
            const char letter = kind == tdxSwatchKind::Both             ? 'B'
                                : kind == tdxSwatchKind::ForegroundOnly ? 'F'
                                : kind == tdxSwatchKind::BackgroundOnly ? 'K'
                                                                        : '-';
            EXPECT_EQ(letter, c.kinds[row]) << c.kinds << " row " << row;
        }
}

// A private home for the options object.
class ColourFonts : public tdxtest::FrameTest {};

// Stores three fonts in turn in the binary set and reads each one back, so the size limits, the
// weight codes and the face must all survive the way through the options.
TEST_F(ColourFonts, OptionsKeepCodesAndClampTheSize)
{
    TDX_NEED_DISPLAY();
    tdxOptions& options = *m_options;
    struct Case {
        // Sizes are held between 7 and 16: 20 is stored as 16, 6 as 7, and 12 stays.
        int points, stored;
        wxFontWeight weight;
        // The options keep codes of their own for the weight, 90 for normal, 91 for light and 92
        // for bold, whereas the style is stored as the plain wxFontStyle number.
        int weightCode;
        wxFontStyle style;
    } const cases[] = {
        {20, 16, wxFONTWEIGHT_BOLD, 92, wxFONTSTYLE_ITALIC},
        {6, 7, wxFONTWEIGHT_LIGHT, 91, wxFONTSTYLE_NORMAL},
        {12, 12, wxFONTWEIGHT_NORMAL, 90, wxFONTSTYLE_SLANT},
    };
    for (const Case& c : cases) {
        const wxFont font(wxFontInfo(c.points).FaceName(L"DejaVu Sans").Weight(c.weight).Style(c.style));
        tdxStoreFontOptions(options, tdxFontSet::Binary, font);
        EXPECT_EQ(options.m_nBinaryFontPointSize, c.stored) << c.points;
        EXPECT_EQ(options.m_nBinaryFontWeight, c.weightCode) << c.points;
        EXPECT_EQ(options.m_nBinaryFontStyle, int(c.style)) << c.points;
        EXPECT_EQ(options.m_strBinaryFontFace, wxString(L"DejaVu Sans"));
        const wxFont back = tdxFontFromOptions(options, tdxFontSet::Binary);
        // Reading back has to turn the code into the wx weight again; the size that returns is the
        // limited one, not the one asked for.
        EXPECT_EQ(back.GetWeight(), c.weight) << c.points;
        EXPECT_EQ(back.GetPointSize(), c.stored) << c.points;
    }
    EXPECT_EQ(options.m_nTextFontPointSize, 10) << "the text set is untouched";
}

} // namespace
