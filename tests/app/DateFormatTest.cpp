/*
 * Checks the way from a date pattern to text: a pattern is split into runs, a run is parsed to a
 * code, and the formatter turns code, run and time into output. The run travels with its code
 * because a run without a meaning of its own is printed as it stands. File times and the header
 * line are tested on top, with the date order passed as a number.
 */
#include "app/tdxDateFormat.h"

#include <gtest/gtest.h>

using namespace tdxapp;

namespace {

// The output starts as stale text, so a formatter that returned without clearing it would fail
// where an empty string is expected.
wxString Token(const wxString& run, const wxDateTime& when, bool date = true, bool time = true)
{
    wxString out = L"stale";
    FormatDateTime(out, ParseDateFormat(run), run, &when, date, time);
    return out;
}

} // namespace

TEST(DateFormat, RecognisesExactRuns)
{
    // Length and case both count: DDD is the day of the year while DD is plain text, and one
    // letter too many, as in hhh, makes the whole run text.
    const struct {
        const wchar_t* run;
        int code;
    } cases[] = {
        {L"h", DT_HOUR12}, {L"HH", DT_HOUR24_2}, {L"tt", DT_AMPM2}, {L"dddd", DT_WEEKDAY},
        {L"MMMM", DT_MONTH_NAME}, {L"yy", DT_YEAR2}, {L"yyyy", DT_YEAR4}, {L"DDD", DT_DAYOFYEAR_3},
        {L"ww", DT_WEEK_2}, {L"~", DT_BLANK}, {L"/", DT_DATESEP}, {L":", DT_TIMESEP},
        {L"MMMMM", DT_TEXT}, {L"hhh", DT_TEXT}, {L"yyy", DT_TEXT}, {L"DD", DT_TEXT}, {L"//", DT_TEXT},
        {L"x", DT_TEXT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, ParseDateFormat(c.run)) << c.run;
}

TEST(DateFormat, FormatsTokens)
{
    const wxDateTime afternoon(5, wxDateTime::Jan, 2011, 13, 5, 9);
    // Both dates lie in the same calendar week, yet day 5 must give week 1 and day 7 week 2. That
    // fits day of the year / 7 + 1, not a calendar week number.
    const wxDateTime morning(7, wxDateTime::Jan, 2011, 9, 30, 0);
    const struct {
        const wchar_t* run;
        const wxDateTime* when;
        const wchar_t* text;
    } cases[] = {
        {L"hh", &afternoon, L"01"}, {L"h", &afternoon, L"1"},   {L"mm", &afternoon, L"05"},
        {L"ss", &afternoon, L"09"}, {L"tt", &afternoon, L"pm"}, {L"t", &morning, L"a"},
        {L"H", &morning, L"9"},     {L"HH", &morning, L"09"},   {L"m", &morning, L"30"},
        {L"yy", &afternoon, L"11"}, {L"yyyy", &afternoon, L"2011"}, {L"DDD", &afternoon, L"005"},
        {L"D", &afternoon, L"5"},   {L"w", &morning, L"2"},     {L"ww", &afternoon, L"01"},
        {L"d", &afternoon, L"5"},   {L"dd", &afternoon, L"05"}, {L"M", &afternoon, L"1"},
        {L"MM", &afternoon, L"01"}, {L"~", &afternoon, L" "},   {L"/", &afternoon, L"/"},
        {L"at", &afternoon, L"at"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Token(c.run, *c.when)) << c.run;
    // Names depend on the locale, so the expected text is asked of wxWidgets as well.
    EXPECT_EQ(wxDateTime::GetMonthName(wxDateTime::Jan), Token(L"MMMM", afternoon));
    EXPECT_EQ(wxDateTime::GetWeekDayName(afternoon.GetWeekDay(), wxDateTime::Name_Abbr),
              Token(L"ddd", afternoon));
}

TEST(DateFormat, PartsNotAskedForAreEmpty)
{
    const wxDateTime when(5, wxDateTime::Jan, 2011, 13, 5, 9);
    // A separator belongs to its part: the colon goes with the time and the slash with the date,
    // while plain text ignores both flags.
    EXPECT_EQ(L"", Token(L"HH", when, true, false));
    EXPECT_EQ(L":", Token(L":", when, false, true));
    EXPECT_EQ(L"", Token(L":", when, true, false));
    EXPECT_EQ(L"", Token(L"yyyy", when, false, true));
    EXPECT_EQ(L"", Token(L"/", when, false, true));
    EXPECT_EQ(L"at", Token(L"at", when, false, false));
    wxString out = L"stale";
    // Without a time even plain text comes out empty.
    FormatDateTime(out, DT_TEXT, L"at", nullptr, true, true);
    EXPECT_EQ(L"", out);
}

TEST(DateFormat, DefaultPatternsAndSeparators)
{
    EXPECT_EQ(L"M/d/yyyy H:mm:ss", BuildDateFormat(0));
    EXPECT_EQ(L"d/M/yyyy H:mm:ss", BuildDateFormat(1));
    EXPECT_EQ(L"yyyy/M/d H:mm:ss", BuildDateFormat(2));
    // Order 3 is outside the known orders and falls back to the one GetDateOrder reports.
    EXPECT_EQ(BuildDateFormat(GetDateOrder()), BuildDateFormat(3));
    EXPECT_EQ(0, GetDateOrder());
    EXPECT_EQ(L"/", GetDateTimeSeparator(true));
    EXPECT_EQ(L":", GetDateTimeSeparator(false));
}

TEST(DateFormat, SplitsPatternsIntoRuns)
{
    tdxDateTokens tokens(10);
    SplitDateFormat(L"yyyy/MM", tokens);
    ASSERT_EQ(3, tokens.GetCount());
    EXPECT_EQ(L"yyyy", tokens.m_pHead->m_data.m_strText);
    EXPECT_EQ(DT_MONTH_2, tokens.m_pTail->m_data.m_nCode);

    SplitDateFormat(L"hhh", tokens); // a fresh split replaces the old tokens
    // An overlong run stays one token; it is not cut into hh and h.
    ASSERT_EQ(1, tokens.GetCount());
    EXPECT_EQ(DT_TEXT, tokens.m_pHead->m_data.m_nCode);
    SplitDateFormat(L"", tokens);
    EXPECT_EQ(0, tokens.GetCount());

    const wxDateTime when(5, wxDateTime::Jan, 2011, 13, 5, 9);
    SplitDateFormat(L"hh:mm:ss tt", tokens);
    EXPECT_EQ(L"01:05:09 pm", FormatDateTimeList(tokens, &when, true, true));
    SplitDateFormat(L"H:mm", tokens);
    const wxDateTime morning(5, wxDateTime::Jan, 2011, 9, 30, 0);
    EXPECT_EQ(L"9:30", FormatDateTimeList(tokens, &morning, true, true));
}

TEST(DateFormat, FileTimesAndHeader)
{
    const wxDateTime when(5, wxDateTime::Jan, 2011, 13, 5, 9);
    EXPECT_EQ(L"1/5/2011", FormatFileTime(L"%x", when, 0));
    EXPECT_EQ(L"13:05:09", FormatFileTime(L"%X", when, 0));
    EXPECT_EQ(L"2011/1/5", FormatFileTime(L"%x", when, 2));
    EXPECT_EQ(L"2011-01-05", FormatFileTime(L" %Y-%m-%d ", when, 0));
    // The %x inside the first path must survive, so the paths may not go through the date
    // expansion.
    EXPECT_EQ(L"[ 1 ] /a%x [ 2 ] /b 1/5/2011, 13:05:09",
              ExpandHeaderTemplate(L"/a%x", L"/b", when, 0));
}
