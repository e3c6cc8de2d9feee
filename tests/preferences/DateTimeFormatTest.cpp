// The preview's format language over fixed local times, English names (C locale).
#include "preferences/tdxDateTimeFormat.h"

#include <gtest/gtest.h>

using tdxpref::ExpandDateTimeFormat;

namespace {

// Trims both ends of the result, so a table row cannot see outer spaces: "~hh~" compares as "02".
// The test with "~~" calls ExpandDateTimeFormat itself for that reason.
wxString Expand(const wxString& format, const wxDateTime& when)
{
    // The expansion works in place, so it is given a copy.
    wxString text = format;
    ExpandDateTimeFormat(text, when);
    return text.Trim(true).Trim(false);
}

wxDateTime At(int day, wxDateTime::Month month, int year, int hour, int minute, int second)
{
    return wxDateTime(wxDateTime::wxDateTime_t(day), month, year, wxDateTime::wxDateTime_t(hour),
                      wxDateTime::wxDateTime_t(minute), wxDateTime::wxDateTime_t(second));
}

TEST(DateTimeFormat, CodesExpandAsWholeRunsAndInsertedTextIsNotRescanned)
{
    const wxDateTime wed = At(5, wxDateTime::Mar, 2025, 14, 7, 9);
    // D is the day of the year: 31 + 28 + 5 = 64 for 5 March 2025. Midnight is hour 0 in the h
    // codes, not 12, while noon stays 12. Runs of a length that is no code, such as hhh or DD,
    // stay as typed, but in "Day" the single D expands and leaves "64ay".
    struct Case {
        const wchar_t* format;
        wxDateTime when;
        const wchar_t* expected;
    } const cases[] = {
        {L"ddd MMM dd hh:mm:ss yyyy", wed, L"Wed Mar 05 02:07:09 2025"},
        {L"ddd MMM dd hh:mm:ss tt yyyy", wed, L"Wed Mar 05 02:07:09 pm 2025"},
        {L"dddd, MMMM d, yyyy", wed, L"Wednesday, March 5, 2025"},
        {L"yy/MM/dd HH:mm", wed, L"25/03/05 14:07"},
        {L"D DDD w ww", wed, L"64 064 10 10"},
        {L"h:mm t", At(5, wxDateTime::Mar, 2025, 0, 7, 0), L"0:07 a"},
        {L"hh", At(5, wxDateTime::Mar, 2025, 0, 7, 0), L"00"},
        {L"h:mm tt", At(5, wxDateTime::Mar, 2025, 12, 7, 0), L"12:07 pm"},
        {L"ww DDD", At(2, wxDateTime::Jan, 2025, 10, 0, 0), L"01 002"},
        {L"hhh yyy y DD ddddd MMMMM", wed, L"hhh yyy y DD ddddd MMMMM"},
        {L"Day d", wed, L"64ay 5"},
        {L"w,", wed, L"10,"},
        {L"hh~mm", wed, L"02 07"},
        {L"~hh~", wed, L"02"},
        {L"'hh'", wed, L"'02'"},
        // ISO weeks across the turn of the year.
        {L"ww yyyy", At(30, wxDateTime::Dec, 2024, 9, 0, 0), L"01 2024"},
        {L"ww yyyy", At(1, wxDateTime::Jan, 2021, 9, 0, 0), L"53 2021"},
    };
    // At the turn of the year ww and yyyy may disagree: 30 December 2024 lies in ISO week 1 of
    // 2025, yet yyyy prints 2024.
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.format, c.when), wxString(c.expected)) << c.format;
}

TEST(DateTimeFormat, TildesGiveOneSpaceEachAndLongFormatsStayLinear)
{
    wxString text = L"~~";
    ExpandDateTimeFormat(text, At(5, wxDateTime::Mar, 2025, 14, 7, 9));
    EXPECT_EQ(text, wxString(L"  "));

    wxString big;
    for (int i = 0; i < 2000; ++i)
        big += L"dddd MMMM ";
    ExpandDateTimeFormat(big, At(5, wxDateTime::Mar, 2025, 14, 7, 9));
    EXPECT_TRUE(big.StartsWith(L"Wednesday March Wednesday"));
    // Each ten-character "dddd MMMM " becomes "Wednesday March ", which is 9 + 1 + 5 + 1 = 16
    // characters.
    EXPECT_EQ(big.length(), size_t(2000 * 16));
}

TEST(DateTimeFormat, AlignmentSpaces)
{
    // A field of 400 and a text of 100 leave 300, room for 75 spaces of width 4. Right alignment
    // expects 70 and centring 32, which is 37 less 5, so both stay five short of the full count.
    // Too little room, a space width of 0 and an unknown alignment give 0.
    struct Case {
        int alignment, field, text, space, expected;
    } const cases[] = {
        {-1, 400, 100, 4, 0}, {0, 400, 100, 4, 32}, {1, 400, 100, 4, 70},
        {0, 400, 380, 4, 0},  {1, 400, 100, 0, 0},  {7, 400, 100, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdxpref::AlignmentSpaces(c.alignment, c.field, c.text, c.space), c.expected)
            << c.alignment << " " << c.text;
}

} // namespace
