#include "preferences/tdxDateTimeFormat.h"

#include <wx/intl.h>

namespace tdxpref {
namespace {

wxString Padded(int value, int width)
{
    return wxString::Format(L"%0*d", width, value);
}

// The text of a run of `count` letters `c`; false when the letter has no code of that length.
bool RunText(wxChar c, size_t count, const wxDateTime::Tm& tm, const wxDateTime& when,
             wxString& out)
{
    const int hour = tm.hour;
    const int hour12 = hour > 12 ? hour - 12 : hour;
    switch (c) {
    case L'h':
        if (count > 2)
            return false;
        out = Padded(hour12, int(count));
        return true;
    case L'H':
        if (count > 2)
            return false;
        out = Padded(hour, int(count));
        return true;
    case L'm':
        if (count > 2)
            return false;
        out = Padded(tm.min, int(count));
        return true;
    case L's':
        if (count > 2)
            return false;
        out = Padded(tm.sec, int(count));
        return true;
    case L't':
        if (count > 2)
            return false;
        out = count == 1 ? (hour < 12 ? L"a" : L"p") : (hour < 12 ? L"am" : L"pm");
        return true;
    case L'd':
        if (count <= 2)
            out = Padded(tm.mday, int(count));
        else if (count == 3)
            out = wxDateTime::GetWeekDayName(when.GetWeekDay(), wxDateTime::Name_Full).Left(3);
        else if (count == 4)
            out = wxDateTime::GetWeekDayName(when.GetWeekDay(), wxDateTime::Name_Full);
        else
            return false;
        return true;
    case L'M':
        if (count <= 2)
            out = Padded(int(tm.mon) + 1, int(count));
        else if (count == 3)
            out = wxDateTime::GetMonthName(tm.mon, wxDateTime::Name_Full).Left(3);
        else if (count == 4)
            out = wxDateTime::GetMonthName(tm.mon, wxDateTime::Name_Full);
        else
            return false;
        return true;
    case L'y':
        if (count == 2)
            out = wxString::Format(L"%d", tm.year).Mid(2);
        else if (count == 4)
            out = Padded(tm.year, 4);
        else
            return false;
        return true;
    case L'D':
        if (count == 1)
            out = wxString::Format(L"%d", int(when.GetDayOfYear()));
        else if (count == 3)
            out = Padded(int(when.GetDayOfYear()), 3);
        else
            return false;
        return true;
    case L'w':
        if (count > 2)
            return false;
        out = Padded(int(when.GetWeekOfYear(wxDateTime::Monday_First)), int(count));
        return true;
    default:
        return false;
    }
}

bool IsCodeLetter(wxChar c)
{
    return wxString(L"hHmstdMyDw").Find(c) != wxNOT_FOUND;
}

} // namespace

void ExpandDateTimeFormat(wxString& format, const wxDateTime& when)
{
    const wxDateTime::Tm tm = when.GetTm();
    const wxString space = wxGetTranslation(L" ");
    wxString result;
    result.reserve(format.length() + 16);
    const size_t length = format.length();
    size_t pos = 0;
    while (pos < length) {
        const wxChar c = format[pos];
        if (c == L'~') {
            result += space;
            ++pos;
            continue;
        }
        if (!IsCodeLetter(c)) {
            result += c;
            ++pos;
            continue;
        }
        size_t end = pos + 1;
        while (end < length && format[end] == c)
            ++end;
        wxString text;
        if (RunText(c, end - pos, tm, when, text))
            result += text;
        else
            result += format.Mid(pos, end - pos);
        pos = end;
    }
    format = result;
}

int AlignmentSpaces(int alignment, int fieldWidth, int textWidth, int spaceWidth)
{
    if (spaceWidth <= 0)
        return 0;
    int n = 0;
    if (alignment == 0)
        n = (fieldWidth / 2 - textWidth / 2) / spaceWidth - 5;
    else if (alignment == 1)
        n = (fieldWidth - textWidth) / spaceWidth - 5;
    return n > 0 ? n : 0;
}

} // namespace tdxpref
