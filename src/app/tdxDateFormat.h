#pragma once
// A small date and time pattern language: a pattern such as M/d/yyyy H:mm:ss is split into
// runs of equal characters, each run is recognised as a token and formatted from a time.
#include "options/tdxList.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

namespace tdxapp {

// Token codes recognised from the exact text of a run; 0 is plain text.
enum tdxDateToken : std::uint8_t {
    DT_TEXT = 0,
    DT_HOUR12 = 1, DT_HOUR12_2, DT_HOUR24, DT_HOUR24_2,
    DT_MINUTE, DT_MINUTE_2, DT_SECOND, DT_SECOND_2, DT_AMPM1, DT_AMPM2,
    DT_DAY, DT_DAY_2, DT_WEEKDAY_ABBR, DT_WEEKDAY,
    DT_MONTH, DT_MONTH_2, DT_MONTH_ABBR, DT_MONTH_NAME,
    DT_YEAR2, DT_YEAR4, DT_DAYOFYEAR, DT_DAYOFYEAR_3, DT_WEEK, DT_WEEK_2,
    DT_BLANK = 25, DT_DATESEP = 26, DT_TIMESEP = 27,
};

// One token of a split pattern.
struct stDateTimeFormat {
    std::uint8_t m_nCode = DT_TEXT;
    wxString m_strText;

    bool operator==(const stDateTimeFormat& o) const
    {
        return m_nCode == o.m_nCode && m_strText == o.m_strText;
    }
};

// Date order: 0 month-day-year, 1 day-month-year, 2 year-month-day.
int GetDateOrder();
std::uint8_t ParseDateFormat(const wxString& run);
wxString GetDateTimeSeparator(bool date);
// The default pattern of an order (an order above 2 takes GetDateOrder).
wxString BuildDateFormat(int order);
// The text of one token for a time; empty without a time, or when the token belongs to a
// part (date or time) that is not asked for.
void FormatDateTime(wxString& out, std::uint8_t code, const wxString& text, const wxDateTime* when,
                    bool withDate, bool withTime);

using tdxDateTokens = tdxList<stDateTimeFormat, const stDateTimeFormat&>;

// Splits a pattern into runs of equal characters, one token each.
void SplitDateFormat(const wxString& pattern, tdxDateTokens& tokens);
// The texts of all tokens for one time.
wxString FormatDateTimeList(const tdxDateTokens& tokens, const wxDateTime* when, bool withDate,
                            bool withTime);
// A file time by a pattern: "%x" is the date part and "%X" the time part of the default
// pattern of `order`; any other pattern goes to wxDateTime::Format. Trimmed.
wxString FormatFileTime(const wxString& pattern, const wxDateTime& when, int order);
// A print header from its template "&f %x, %X": the two paths (each at most 782
// characters) marked "[ 1 ]" and "[ 2 ]", then the time's date and time parts.
wxString ExpandHeaderTemplate(const wxString& path1, const wxString& path2, const wxDateTime& when,
                              int order);

} // namespace tdxapp
