// The date and time pattern language: any pattern splits into runs that give the pattern
// back, every run is recognised by its exact text, and every field of any file time comes
// out in its range.
#include "FuzzSupport.h"

#include "app/tdxDateFormat.h"

#include <cstring>

using namespace tdxapp;
using tdxfuzz::Check;

namespace {

// One numeric token: its value must lie from m_nMin to m_nMax, both included, and its text must
// have at least m_nMinDigits characters.
struct stField {
    std::uint8_t m_nCode;
    long m_nMin, m_nMax;
    size_t m_nMinDigits;
};

// Numeric tokens and their ranges (hours of the 12-hour clock run 0 to 12).
constexpr stField kFields[] = {
    {DT_HOUR12, 0, 12, 1},      {DT_HOUR12_2, 0, 12, 2},   {DT_HOUR24, 0, 23, 1},
    {DT_HOUR24_2, 0, 23, 2},    {DT_MINUTE, 0, 59, 1},     {DT_MINUTE_2, 0, 59, 2},
    {DT_SECOND, 0, 59, 1},      {DT_SECOND_2, 0, 59, 2},   {DT_DAY, 1, 31, 1},
    {DT_DAY_2, 1, 31, 2},       {DT_MONTH, 1, 12, 1},      {DT_MONTH_2, 1, 12, 2},
    {DT_DAYOFYEAR, 1, 366, 1},  {DT_DAYOFYEAR_3, 1, 366, 3}, {DT_WEEK, 1, 53, 1},
    {DT_WEEK_2, 1, 53, 2},
};

// Indexed by token code, so the order has to follow the DT_ values. The null entry has no spelling
// of its own, and the search for plain text steps over it.
const wchar_t* const kTokenTexts[28] = {
    nullptr, L"h",  L"hh", L"H",   L"HH",   L"m", L"mm",  L"s",   L"ss",   L"t",
    L"tt",   L"d",  L"dd", L"ddd", L"dddd", L"M", L"MM",  L"MMM", L"MMMM", L"yy",
    L"yyyy", L"D",  L"DDD", L"w",  L"ww",   L"~", L"/",   L":",
};

// Relies on the clock codes from DT_HOUR12 to DT_AMPM2 being consecutive; the time separator lies
// outside that range and is tested apart.
bool IsTime(std::uint8_t code)
{
    return (code >= DT_HOUR12 && code <= DT_AMPM2) || code == DT_TIMESEP;
}

// The same scheme for the date codes. DT_BLANK belongs to neither group, so a blank is expected
// whichever parts are asked for.
bool IsDate(std::uint8_t code)
{
    return (code >= DT_DAY && code <= DT_WEEK_2) || code == DT_DATESEP;
}

// Formats one token and checks the result by the kind of its code. Each kind returns when it is
// done, so the checks further down may assume that the earlier kinds are ruled out.
void CheckToken(const stDateTimeFormat& token, const wxDateTime& when, bool withDate, bool withTime)
{
    // Starts with text in it, so that a call which leaves the output alone, or appends to it, is
    // noticed.
    wxString out = L"stale";
    FormatDateTime(out, token.m_nCode, token.m_strText, &when, withDate, withTime);
    // Has to come before the checks by kind, since those expect text even from separators.
    if ((IsDate(token.m_nCode) && !withDate) || (IsTime(token.m_nCode) && !withTime)) {
        Check(out.empty(), "a part not asked for gives nothing");
        return;
    }
    const std::uint8_t code = token.m_nCode;
    if (code == DT_TEXT || code == DT_DATESEP || code == DT_TIMESEP) {
        Check(out == token.m_strText, "plain text and separators stand as they are");
        return;
    }
    if (code == DT_BLANK) {
        Check(out == L" ", "~ is a blank");
        return;
    }
    if (code == DT_AMPM1 || code == DT_AMPM2) {
        // Hours 0 to 11 are am and 12 to 23 pm, so noon is already pm and midnight am.
        const bool am = when.GetHour(wxDateTime::Local) <= 11;
        Check(out == (code == DT_AMPM1 ? (am ? L"a" : L"p") : (am ? L"am" : L"pm")), "am or pm");
        return;
    }
    if (code == DT_YEAR2 || code == DT_YEAR4) {
        long year = 0;
        Check(out.ToLong(&year), "a year is a number");
        // Only the length of yy is held to a rule, while yyyy must equal the local year.
        if (code == DT_YEAR2)
            Check(out.length() <= 2, "yy has two characters at most");
        else
            Check(year == when.GetYear(wxDateTime::Local), "yyyy is the year");
        return;
    }
    for (const stField& f : kFields)
        if (f.m_nCode == code) {
            long value = -1;
            Check(out.ToLong(&value) && value >= f.m_nMin && value <= f.m_nMax, "field in range");
            // A minimum, not an exact width: day 7 of the year must come out as "007" for
            // DT_DAYOFYEAR_3, while "7" will do for DT_DAYOFYEAR.
            Check(out.length() >= f.m_nMinDigits, "leading zeros");
            return;
        }
    // Codes without a row in kFields end here: the day and month names (ddd, dddd, MMM, MMMM).
    // Their wording is left open, so only emptiness is ruled out.
    Check(!out.empty(), "names are not empty");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::StartWx();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Eight bytes for the time and one for the flags; with exactly nine the pattern is empty.
    if (size < 9 || size > 2048)
        return 0;
    // A file time: seconds of the epoch, from before 1500 to past 2400.
    std::int64_t seconds = 0;
    std::memcpy(&seconds, data, sizeof seconds);
    // The remainder keeps the sign, so times before 1970 stay possible. 2^34 seconds are about 544
    // years, which gives roughly 1426 to 2514.
    seconds %= std::int64_t(1) << 34;
    const std::uint8_t flags = data[8];
    const bool withDate = flags & 1, withTime = flags & 2;
    const int order = (flags >> 2) % 5 - 1; // -1 to 3: out-of-range orders too
    const wxString pattern = tdxfuzz::Text(tdxfuzz::Bytes(data + 9, size - 9));
    const wxDateTime when(static_cast<time_t>(seconds));
    if (!when.IsValid()) {
        // The library takes the second before the epoch for "no time".
        Check(seconds == -1, "only -1 is no time");
        wxString out = L"stale";
        FormatDateTime(out, DT_TEXT, pattern, &when, true, true);
        Check(out.empty() && FormatFileTime(L"%x", when, order).empty(), "no time, no text");
        return 0;
    }

    tdxDateTokens tokens(10);
    SplitDateFormat(L"stale", tokens); // a list in use is emptied first
    SplitDateFormat(pattern, tokens);
    wxString joined, expected;
    size_t count = 0;
    for (auto* node = tokens.m_pHead; node; node = node->m_pNext, ++count) {
        const stDateTimeFormat& token = node->m_data;
        // Comes first because the checks after it read character 0 of the run.
        Check(!token.m_strText.empty(), "no empty run");
        for (wxUniChar c : token.m_strText)
            Check(c == token.m_strText[0], "a run of one character");
        // Neighbours that start alike would be one run cut in two: "ddd" must not come out as "dd"
        // and "d".
        if (node->m_pNext)
            Check(node->m_pNext->m_data.m_strText[0] != token.m_strText[0], "runs are maximal");
        // The upper bound on the code also guards the lookup in kTokenTexts that follows.
        Check(token.m_nCode == ParseDateFormat(token.m_strText) && token.m_nCode <= DT_TIMESEP,
              "each run recognised");
        // Checked both ways: a token has exactly the text of its code, and plain text never equals
        // the text of a token.
        if (token.m_nCode != DT_TEXT)
            Check(token.m_strText == kTokenTexts[token.m_nCode], "a token's text is its own");
        else
            for (const wchar_t* t : kTokenTexts)
                Check(!t || token.m_strText != t, "a token's text is never plain text");
        joined += token.m_strText;
        CheckToken(token, when, withDate, withTime);
        wxString part;
        FormatDateTime(part, token.m_nCode, token.m_strText, &when, withDate, withTime);
        // Collects the single results in list order, to be compared with what FormatDateTimeList
        // makes of the whole list.
        expected += part;
    }
    Check(joined == pattern, "the runs give the pattern back");
    Check(count <= pattern.length(), "no more runs than characters");
    Check(FormatDateTimeList(tokens, &when, withDate, withTime) == expected, "a list is its tokens");

    wxString none = L"stale";
    // A null time must empty the output as well, even though both parts are asked for.
    FormatDateTime(none, DT_YEAR4, L"yyyy", nullptr, true, true);
    Check(none.empty(), "no time, no text");

    // The print header: two paths from the pattern text, the date and the time parts.
    const wxString path1 = pattern.Left(pattern.length() / 2), path2 = pattern.Mid(pattern.length() / 2);
    const wxString date = FormatFileTime(L"%x", when, order);
    const wxString time = FormatFileTime(L"%X", when, order);
    Check(!date.empty() && !time.empty(), "a file time has a date and a time");
    // Each path counts with its first 782 characters and a shorter one whole. A pattern can have
    // up to 2039 characters, so a half can reach 1019 and the cut does get exercised. Date and
    // time follow uncut.
    Check(ExpandHeaderTemplate(path1, path2, when, order) ==
              L"[ 1 ] " + path1.Left(782) + L" [ 2 ] " + path2.Left(782) + L" " + date + L", " + time,
          "header: paths as they are, then date and time");
    return 0;
}
