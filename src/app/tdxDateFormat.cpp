/*
 * Formats dates and times through a small pattern language and builds the print header from them.
 * A pattern is split into runs, each run gets a token code, and the list is then formatted token
 * by token and joined. The date part and the time part come from the same full pattern: tokens of
 * the part not asked for give empty text, and the blanks left over are trimmed at the end.
 */
#include "app/tdxDateFormat.h"

#include <wx/intl.h>

#include <array>
#include <utility>

namespace tdxapp {

namespace {

// Which part of the time a token needs.
enum class Needs { Nothing, Date, Time };

Needs PartOf(std::uint8_t code)
{
    // The range tests rely on the order of the enum: codes 1 to 10 are time tokens and 11 to 24
    // date tokens. A new code has to go into the right block.
    if (code >= DT_HOUR12 && code <= DT_AMPM2)
        return Needs::Time;
    if (code >= DT_DAY && code <= DT_WEEK_2)
        return Needs::Date;
    if (code == DT_DATESEP)
        return Needs::Date;
    if (code == DT_TIMESEP)
        return Needs::Time;
    // Blanks and plain text belong to neither part, so they are printed whichever part is asked
    // for.
    return Needs::Nothing;
}

wxString Number(int value, bool twoDigits)
{
    // Pads 7 to "07" and leaves 12 as it is.
    return twoDigits && value < 10 ? wxString::Format(L"0%d", value) : wxString::Format(L"%d", value);
}

} // namespace

int GetDateOrder()
{
    return 0;
}

std::uint8_t ParseDateFormat(const wxString& run)
{
    static const std::array<std::pair<const wchar_t*, std::uint8_t>, 27> tokens{{
        {L"h", DT_HOUR12},     {L"hh", DT_HOUR12_2},        {L"H", DT_HOUR24},
        {L"HH", DT_HOUR24_2},  {L"m", DT_MINUTE},           {L"mm", DT_MINUTE_2},
        {L"s", DT_SECOND},     {L"ss", DT_SECOND_2},        {L"t", DT_AMPM1},
        {L"tt", DT_AMPM2},     {L"d", DT_DAY},              {L"dd", DT_DAY_2},
        {L"ddd", DT_WEEKDAY_ABBR}, {L"dddd", DT_WEEKDAY},   {L"M", DT_MONTH},
        {L"MM", DT_MONTH_2},   {L"MMM", DT_MONTH_ABBR},     {L"MMMM", DT_MONTH_NAME},
        {L"yy", DT_YEAR2},     {L"yyyy", DT_YEAR4},         {L"D", DT_DAYOFYEAR},
        {L"DDD", DT_DAYOFYEAR_3}, {L"w", DT_WEEK},          {L"ww", DT_WEEK_2},
        {L"~", DT_BLANK},      {L"/", DT_DATESEP},          {L":", DT_TIMESEP},
    }};
    // The whole run has to match, with case: "M" is the month and "m" the minute, while "yyy"
    // matches nothing and is printed as plain text.
    for (const auto& [text, code] : tokens)
        if (run == text)
            return code;
    return DT_TEXT;
}

wxString GetDateTimeSeparator(bool date)
{
    // These must stay texts that ParseDateFormat knows as separators. With "." instead of "/", the
    // run would become plain text, belong to neither part and show up in the time part too.
    return date ? L"/" : L":";
}

wxString BuildDateFormat(int order)
{
    if (order < 0 || order > 2)
        order = GetDateOrder();
    const wxString ds = GetDateTimeSeparator(true);
    const wxString ts = GetDateTimeSeparator(false);
    wxString pattern;
    switch (order) {
    case 1: pattern = L"d" + ds + L"M" + ds + L"yyyy"; break;
    case 2: pattern = L"yyyy" + ds + L"M" + ds + L"d"; break;
    default: pattern = L"M" + ds + L"d" + ds + L"yyyy"; break;
    }
    // The blank before H is plain text to the parser, so it survives in both parts and
    // FormatFileTime has to trim it.
    return pattern + L" H" + ts + L"mm" + ts + L"ss";
}

void FormatDateTime(wxString& out, std::uint8_t code, const wxString& text, const wxDateTime* when,
                    bool withDate, bool withTime)
{
    // Cleared before the early returns, because FormatDateTimeList reuses one string for its
    // tokens and would otherwise append the previous text again.
    out.clear();
    if (!when || !when->IsValid())
        return;
    const Needs part = PartOf(code);
    if ((part == Needs::Date && !withDate) || (part == Needs::Time && !withTime))
        return;

    const wxDateTime::Tm tm = when->GetTm(wxDateTime::Local);
    const int hour = tm.hour;
    const int hour12 = hour > 12 ? hour - 12 : hour;
    const int yday = when->GetDayOfYear(wxDateTime::Local);
    // Months count from 1, as the default pattern M/d/yyyy reads them.
    const int month = static_cast<int>(tm.mon) + 1;

    switch (code) {
    case DT_HOUR12: out = Number(hour12, false); break;
    case DT_HOUR12_2: out = Number(hour12, true); break;
    case DT_HOUR24: out = Number(hour, false); break;
    case DT_HOUR24_2: out = Number(hour, true); break;
    case DT_MINUTE: out = Number(tm.min, false); break;
    case DT_MINUTE_2: out = Number(tm.min, true); break;
    case DT_SECOND: out = Number(tm.sec, false); break;
    case DT_SECOND_2: out = Number(tm.sec, true); break;
    case DT_AMPM1: out = hour <= 11 ? L"a" : L"p"; break;
    case DT_AMPM2: out = hour <= 11 ? L"am" : L"pm"; break;
    case DT_DAY: out = Number(tm.mday, false); break;
    case DT_DAY_2: out = Number(tm.mday, true); break;
    case DT_WEEKDAY_ABBR:
        out = wxDateTime::GetWeekDayName(when->GetWeekDay(wxDateTime::Local), wxDateTime::Name_Abbr);
        break;
    case DT_WEEKDAY:
        out = wxDateTime::GetWeekDayName(when->GetWeekDay(wxDateTime::Local), wxDateTime::Name_Full);
        break;
    case DT_MONTH: out = Number(month, false); break;
    case DT_MONTH_2: out = Number(month, true); break;
    case DT_MONTH_ABBR: out = wxDateTime::GetMonthName(tm.mon, wxDateTime::Name_Abbr); break;
    case DT_MONTH_NAME: out = wxDateTime::GetMonthName(tm.mon, wxDateTime::Name_Full); break;
    case DT_YEAR2: {
        const wxString year = Number(tm.year, false);
        // 2024 gives "24"; a year of one or two digits is kept whole.
        out = year.length() > 2 ? year.Right(2) : year;
        break;
    }
    case DT_YEAR4: out = Number(tm.year, false); break;
    case DT_DAYOFYEAR: out = Number(yday, false); break;
    // Always at least three digits: day 5 gives "005".
    case DT_DAYOFYEAR_3: out = wxString::Format(L"%03d", yday); break;
    case DT_WEEK: out = Number(yday / 7 + 1, false); break;
    case DT_WEEK_2: out = Number(yday / 7 + 1, true); break;
    case DT_BLANK: out = L" "; break;
    case DT_DATESEP:
    case DT_TIMESEP:
    // Separators and plain text print the run as it stands in the pattern, so "//" stays "//".
    default: out = text; break;
    }
}

void SplitDateFormat(const wxString& pattern, tdxDateTokens& tokens)
{
    tokens.RemoveAll();
    std::size_t start = 0;
    // Runs one step past the last character so that the final run is closed too; the length test
    // comes first to keep that step from reading the pattern. For "dd/MM", i = 2 closes "dd", i =
    // 3 closes "/" and i = 5 closes "MM". An empty pattern gives no tokens.
    for (std::size_t i = 1; i <= pattern.length(); ++i) {
        if (i < pattern.length() && pattern[i] == pattern[start])
            continue;
        stDateTimeFormat token;
        token.m_strText = pattern.substr(start, i - start);
        token.m_nCode = ParseDateFormat(token.m_strText);
        tokens.AddTail(token);
        start = i;
    }
}

wxString FormatDateTimeList(const tdxDateTokens& tokens, const wxDateTime* when, bool withDate,
                            bool withTime)
{
    wxString out, part;
    for (auto* node = tokens.m_pHead; node; node = node->m_pNext) {
        FormatDateTime(part, node->m_data.m_nCode, node->m_data.m_strText, when, withDate, withTime);
        out += part;
    }
    return out;
}

wxString FormatFileTime(const wxString& pattern, const wxDateTime& when, int order)
{
    wxString out;
    if (pattern == L"%x" || pattern == L"%X") {
        tdxDateTokens tokens(10);
        // With order 0 and 5 March 2024, 14:07:09, the tokens come from "M/d/yyyy H:mm:ss": "%x"
        // gives "3/5/2024" and "%X" gives "14:07:09", each after trimming.
        SplitDateFormat(BuildDateFormat(order), tokens);
        const bool date = pattern == L"%x";
        out = FormatDateTimeList(tokens, &when, date, !date);
    } else if (when.IsValid()) {
        // An invalid time never gets here and leaves the text empty, just as the token path does.
        out = when.Format(pattern);
    }
    return out.Trim(true).Trim(false);
}

wxString ExpandHeaderTemplate(const wxString& path1, const wxString& path2, const wxDateTime& when,
                              int order)
{
    // A translated template may move the placeholders, since each is replaced wherever it stands.
    wxString text = wxGetTranslation(L"&f %x, %X");
    const wxString files = L"[ 1 ] " + path1.Left(782) + L" [ 2 ] " + path2.Left(782);
    // Times first, so that a "%" inside a path is never taken for a pattern.
    text.Replace(L"%x", FormatFileTime(L"%x", when, order));
    text.Replace(L"%X", FormatFileTime(L"%X", when, order));
    text.Replace(L"&f", files);
    return text;
}

} // namespace tdxapp
