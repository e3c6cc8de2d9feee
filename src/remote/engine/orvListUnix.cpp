// Readers of Unix long listings (month names, numeric dates, fixed columns, AIX), DOS-style
// lines and MLSD fact lines.
#include "remote/engine/orvListRules.h"

#include <cstdlib>
#include <cstring>


namespace orv {

using namespace listrules;

namespace {

bool IsFolderMark(char c)
{
    // The capital serves ParseDosLine, which passes the second byte of "<DIR>".
    return c == 'd' || c == 'D';
}

// A token that is exactly three bytes and a month name: its number, else 0.
int MonthToken(const char* pszLine, int n)
{
    char tok[257];
    if (GetListToken(pszLine, kBlanks, n, tok, sizeof tok) < 0 || std::strlen(tok) != 3)
        return 0;
    return MatchMonthName(tok);
}

int64_t Int64Of(const char* psz)
{
    // Text without leading digits gives 0.
    return std::strtoll(psz, nullptr, 10);
}

int32_t Int32Of(const char* psz, size_t nMaxDigits = 0)
{
    char buf[16];
    if (nMaxDigits > 0) {
        // The limit separates numbers that stand without a delimiter: "20240315" with 4 gives
        // 2024. A limit of 0 reads the text to its first non-digit.
        const size_t n = BoundedLength(psz, nMaxDigits < sizeof buf ? nMaxDigits : sizeof buf - 1);
        std::memcpy(buf, psz, n);
        buf[n] = '\0';
        psz = buf;
    }
    const long long v = std::strtoll(psz, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

} // namespace

// Finds the month name and counts all other columns from it, so a listing without a group column
// reads as well. With the month at i, the size is at i-1, the day at i+1, the year or time at i+2
// and the name at i+3. In "-rw-r--r-- 1 u g 1234 Jan 5 12:30 a.txt" i is 5, the size is token 4
// and the name token 8.
bool ParseUnixLine(ListParserState& state, ListLineRecord& rec, const char* pszLine)
{
    rec.m_nPermissions = 0;
    rec.m_bLink = Contains(pszLine, " -> ");
    const int nCount = CountListTokens(pszLine, kBlanks);
    if (nCount < 3)
        return false;
    const int n = nCount - 1;
    // Starts at 1 because the size is read from the token before the month.
    int i = 1;
    for (; i < n; ++i) {
        if ((rec.m_nMonth = MonthToken(pszLine, i)) != 0)
            break;
    }
    if (i >= n)
        return false;
    int32_t nDay = 0;
    // Only the first month name counts: if no day from 1 to 31 follows it, the line is refused and
    // the search does not go on.
    if (!GetListTokenLong(pszLine, kBlanks, i + 1, nDay) || nDay < 1 || nDay > 31)
        return false;
    rec.m_nDay = nDay;
    rec.m_nYear = 1990;
    // Noon stays for a line that shows a year but no time.
    rec.m_nHour = 12;
    rec.m_nMinute = 0;
    rec.m_nSecond = 0;

    int nNameColumn = i + 3;
    char yearOrTime[32];
    // A missing token leaves the buffer empty, so the line takes the year branch below and is
    // refused there.
    ReadToken(pszLine, kBlanks, i + 2, yearOrTime);
    if (std::strchr(yearOrTime, ':')) {
        rec.m_nYear = YearOfTimeOfDay(state, rec.m_nMonth);
        ReadHourMinute(rec, yearOrTime);
    } else {
        if (!GetListTokenLong(pszLine, kBlanks, i + 2, rec.m_nYear))
            return false;
        char time[32];
        // A time after the year counts as one only if another token follows it. In "Jan 5 2024
        // 12:30" the last token is the name, not a time.
        if (nCount > i + 4 && !rec.m_bLink && ReadToken(pszLine, kBlanks, i + 3, time) &&
            std::strchr(time, ':')) {
            ReadHourMinute(rec, time);
            state.m_bYearAndTime = true;
            nNameColumn = i + 4;
        }
    }

    NameAfterColumn(rec, pszLine, nNameColumn, rec.m_bLink);
    const size_t nName = std::strlen(rec.m_szName);
    // A trailing "/" marks a folder and is no part of the name. A cut name is empty here, so the
    // first byte of the line decides for it.
    if (nName > 0 && rec.m_szName[nName - 1] == '/') {
        rec.m_szName[nName - 1] = '\0';
        rec.m_bFolder = true;
    } else {
        rec.m_bFolder = IsFolderMark(pszLine[0]);
    }
    rec.m_nSize = 0;
    // A token without leading digits gives size 0.
    GetListTokenInt64(pszLine, kBlanks, i - 1, rec.m_nSize);
    bool bLinkMark = false;
    // An "l" makes the entry a link even without " -> "; the name was taken above and then runs to
    // the end of the line.
    if (ApplyPermissionString(rec, pszLine, &bLinkMark) && bLinkMark)
        rec.m_bLink = true;
    return true;
}

bool ParseIsoUnixLine(ListLineRecord& rec, const char* pszLine)
{
    rec.Clear();
    rec.m_bFolder = pszLine[0] == 'd';
    rec.m_bLink = pszLine[0] == 'l' && Contains(pszLine, " -> ");
    // "-rw-r--r-- 1 u g 1234 2024-03-15 12:30 a.txt" has exactly eight tokens; blanks in the name
    // only add to them.
    if (CountListTokens(pszLine, kBlanks) < 8)
        return false;
    ApplyPermissionString(rec, pszLine, nullptr);

    char tok[260];
    if (ReadToken(pszLine, kBlanks, 4, tok))
        rec.m_nSize = Int64Of(tok);

    // Stands when the date column does not split into three parts, or when no outer part has four
    // bytes.
    rec.m_nYear = 1970;
    rec.m_nMonth = 1;
    rec.m_nDay = 1;
    if (ReadToken(pszLine, kBlanks, 5, tok) && CountListTokens(tok, "-.") == 3) {
        char parts[3][5];
        for (int k = 0; k < 3; ++k)
            ReadToken(tok, "-.", k, parts[k]);
        // The four-byte part tells the order: "15.03.2024" is day first, "2024-03-15" year first.
        // A part longer than four bytes does not fit its buffer and reads as empty.
        if (std::strlen(parts[2]) == 4) {
            rec.m_nDay = Int32Of(parts[0]);
            rec.m_nMonth = Int32Of(parts[1]);
            rec.m_nYear = Int32Of(parts[2]);
        } else if (std::strlen(parts[0]) == 4) {
            rec.m_nYear = Int32Of(parts[0]);
            rec.m_nMonth = Int32Of(parts[1]);
            rec.m_nDay = Int32Of(parts[2]);
        }
    }

    if (!ReadToken(pszLine, kBlanks, 6, tok))
        return false;
    const int nTimeParts = CountListTokens(tok, ":");
    // A token without ":" leaves the time at 0:00 but does not refuse the line.
    if (nTimeParts >= 2) {
        char parts[3][3];
        for (int k = 0; k < 3; ++k)
            ReadToken(tok, ":", k, parts[k]);
        rec.m_nHour = Int32Of(parts[0]);
        rec.m_nMinute = Int32Of(parts[1]);
        if (nTimeParts != 2)
            rec.m_nSecond = Int32Of(parts[2]);
    }

    const char* pAfter = std::strstr(pszLine, tok);
    if (!pAfter)
        return false;
    // One blank ends the time; blanks after it, and at the end, are the name's own.
    const char* pName = pAfter + std::strlen(tok);
    if (*pName && std::strchr(kBlanks, *pName))
        ++pName;
    // Only a link's name is cut at the arrow; a plain file whose name holds " -> " keeps all of
    // it.
    const char* pArrow = rec.m_bLink ? std::strstr(pName, " -> ") : nullptr;
    TakeName(rec, pszLine, pName, pArrow ? static_cast<size_t>(pArrow - pName) : std::strlen(pName));
    return true;
}

bool ParseFixedUnixLine(const ListParserState& state, ListLineRecord& rec, const char* pszLine,
                        int nNameColumn, int nSizeColumn)
{
    // The defaults fit the nine-column layout: size at 4, month at 5, day at 6, year or time at 7,
    // name at 8.
    if (nNameColumn == -1)
        nNameColumn = 8;
    if (nSizeColumn == -1)
        nSizeColumn = 4;
    rec.m_bLink = Contains(pszLine, " -> ");
    char dateTok[64];
    const bool bDateRead = ReadToken(pszLine, kBlanks, 5, dateTok);
    // The short layout with one dotted date, as in "-rw-r--r-- 1 u g 1234 2024.03.15 a.txt", has
    // exactly seven tokens. Its name is at 6, whatever name column the account gives.
    const bool bDotted =
        CountListTokens(pszLine, kBlanks) == 7 && bDateRead && std::strchr(dateTok, '.');
    if (bDotted)
        nNameColumn = 6;
    // Comes before the permission string is read, so only " -> " in the line, not a leading "l",
    // shortens the name.
    NameAfterColumn(rec, pszLine, nNameColumn, rec.m_bLink);
    bool bLinkMark = false;
    if (ApplyPermissionString(rec, pszLine, &bLinkMark) && bLinkMark)
        rec.m_bLink = true;
    rec.m_bFolder = IsFolderMark(pszLine[0]);
    rec.m_nSize = 0;
    GetListTokenInt64(pszLine, kBlanks, nSizeColumn, rec.m_nSize);

    if (bDotted) {
        GetListTokenLong(dateTok, ". ,", 0, rec.m_nYear);
        GetListTokenLong(dateTok, ". ,", 1, rec.m_nMonth);
        GetListTokenLong(dateTok, ". ,", 2, rec.m_nDay);
        rec.m_nHour = 0;
        rec.m_nMinute = 0;
    } else {
        // A token that is no known month name leaves January; the line is not refused for it.
        rec.m_nMonth = 1;
        if (const int nMonth = MatchMonthName(dateTok))
            rec.m_nMonth = nMonth;
        // Set first because a failed read leaves the field as it was, and this reader does not
        // clear the record.
        rec.m_nDay = 0;
        GetListTokenLong(pszLine, kBlanks, 6, rec.m_nDay);
        rec.m_nYear = 1900;
        rec.m_nHour = 0;
        rec.m_nMinute = 0;
        rec.m_nSecond = 0;
        char yearOrTime[64];
        if (ReadToken(pszLine, kBlanks, 7, yearOrTime)) {
            if (std::strchr(yearOrTime, ':')) {
                rec.m_nYear = YearOfTimeOfDay(state, rec.m_nMonth);
                ReadHourMinute(rec, yearOrTime);
            } else {
                rec.m_nYear = Int32Of(yearOrTime);
            }
        }
    }
    // A cut name is empty as well but is still an entry, so the flag reaches the caller. Only a
    // line without a name is refused.
    return rec.m_szName[0] != '\0' || rec.m_bNameCut;
}

// Here the day stands before the month: with the month at i, the size is at i-2, the day at i-1,
// the year or time at i+1 and the name at i+2. The scan goes on after a position that fits, so the
// last fitting one fills the record.
bool ParseAixLine(const ListParserState& state, ListLineRecord& rec, const char* pszLine)
{
    rec.m_nPermissions = 0;
    rec.m_nMonth = 0;
    rec.m_bLink = Contains(pszLine, " -> ");
    const int nCount = CountListTokens(pszLine, kBlanks);
    if (nCount < 3)
        return false;
    bool bAccepted = false;
    bool bFallbackTried = false;
    // Moves on to the next position; once the fallback was tried the scan ends instead.
    int i = 2;
    const auto next = [&] {
        if (bFallbackTried)
            return false;
        ++i;
        return true;
    };
    while (i < nCount) {
        // The last token is not tested as a month; reaching it starts the fallback, which runs
        // once. In "-rw-r--r-- 1 u g 1234 5 Jan 12:30 a.txt" the month is found at 6, and the
        // fallback at 9 - 3 = 6 then reads the same columns again.
        if (i < nCount - 1) {
            const int nMonth = MonthToken(pszLine, i);
            if (nMonth == 0) {
                if (!next())
                    break;
                continue;
            }
            rec.m_nMonth = nMonth;
        } else {
            if (bFallbackTried)
                break;
            // No month name before the last token: a three-byte token three from the end
            // is taken as a month of a language the tables do not hold.
            i = nCount - 3;
            bFallbackTried = true;
            char tok[257];
            if (GetListToken(pszLine, kBlanks, i, tok, sizeof tok) < 0 || std::strlen(tok) != 3)
                break;
            // The month cannot be told from an unknown name, so January stands in unless a known
            // name was seen earlier in the line.
            if (rec.m_nMonth == 0)
                rec.m_nMonth = 1;
        }
        int32_t nDay = 0;
        // In a three-token line the fallback sets i to 0; the read of token -1 then fails and ends
        // the scan.
        if (!GetListTokenLong(pszLine, kBlanks, i - 1, nDay) || nDay < 1 || nDay > 31) {
            if (!next())
                break;
            continue;
        }
        rec.m_nDay = nDay;
        rec.m_nYear = 1990;
        rec.m_nHour = 12;
        rec.m_nMinute = 0;
        rec.m_nSecond = 0;
        char yearOrTime[64];
        ReadToken(pszLine, kBlanks, i + 1, yearOrTime);
        if (std::strchr(yearOrTime, ':')) {
            rec.m_nYear = YearOfTimeOfDay(state, rec.m_nMonth);
            ReadHourMinute(rec, yearOrTime);
        } else if (!GetListTokenLong(pszLine, kBlanks, i + 1, rec.m_nYear) && !bAccepted) {
            if (!next())
                break;
            continue;
        }
        NameAfterColumn(rec, pszLine, i + 2, rec.m_bLink);
        rec.m_bFolder = IsFolderMark(pszLine[0]);
        rec.m_nSize = 0;
        GetListTokenInt64(pszLine, kBlanks, i - 2, rec.m_nSize);
        bool bLinkMark = false;
        if (ApplyPermissionString(rec, pszLine, &bLinkMark) && bLinkMark)
            rec.m_bLink = true;
        bAccepted = true;
        if (!next())
            break;
    }
    return bAccepted;
}

bool ParseDosLine(ListLineRecord& rec, const char* pszLine, int nNameColumn, int nSizeColumn,
                  bool bWholeName)
{
    // The defaults fit "03-15-24 02:30PM <DIR> name": date at 0, time at 1, size or folder mark at
    // 2, name at 3.
    if (nNameColumn == -1)
        nNameColumn = 3;
    if (nSizeColumn == -1)
        nSizeColumn = 2;
    // Otherwise the name is a single token and ends at its first blank.
    if (bWholeName && !rec.m_bLink)
        NameFromColumn(rec, pszLine, nNameColumn, false);
    else
        GetListToken(pszLine, kBlanks, nNameColumn, rec.m_szName, sizeof rec.m_szName);

    char tok[260];
    // The mark is looked for in column 2 even when the account moves the size column. "<DIR>" has
    // no leading digits, so the size read below gives 0.
    rec.m_bFolder = ReadToken(pszLine, " ", 2, tok) && IsFolderMark(tok[1]);
    rec.m_nSize = 0;
    GetListTokenInt64(pszLine, kBlanks, nSizeColumn, rec.m_nSize);

    rec.m_nHour = 12;
    rec.m_nMinute = 0;
    rec.m_nSecond = 0;
    // The zero fill matters: for a short date such as "1-5", date + 6 lies behind the token's
    // terminator and must read as empty, which gives the year 2000.
    char date[20] = {};
    if (ReadToken(pszLine, kBlanks, 0, date)) {
        rec.m_nMonth = Int32Of(date);
        const char* pDay = std::strchr(date, '-');
        if (pDay) {
            rec.m_nDay = Int32Of(pDay + 1);
            // "MM-DD-YY": the year after the second "-", read whole when it has four digits
            // and by its first two otherwise (bytes 6 and 7 for the usual layout).
            const char* pYear = std::strchr(pDay + 1, '-');
            const char* pTwo = pYear ? pYear + 1 : date + 6;
            if (pYear && std::strspn(pYear + 1, "0123456789") >= 4) {
                rec.m_nYear = Int32Of(pYear + 1, 4);
            } else {
                const int32_t nTwo = Int32Of(pTwo, 2);
                // "24" gives 2024 and "85" gives 1985.
                rec.m_nYear = nTwo < 80 ? 2000 + nTwo : 1900 + nTwo;
            }
        }
    }
    char time[20] = {};
    if (ReadToken(pszLine, kBlanks, 1, time)) {
        rec.m_nHour = Int32Of(time);
        const char* pColon = std::strchr(time, ':');
        if (pColon) {
            // Minutes are the digits after ":", the AM/PM mark the byte after them.
            const char* p = pColon + 1;
            const size_t nDigits = std::strspn(p, "0123456789");
            rec.m_nMinute = Int32Of(p, nDigits < 2 ? nDigits : 2);
            const char cMark = p[nDigits < 2 ? nDigits : 2];
            // "02:30PM" becomes 14:30, "12:05AM" 0:05, and "12:05PM" stays as it is. A 24-hour
            // time has no mark and keeps its hour.
            if ((cMark == 'P' || cMark == 'p') && rec.m_nHour < 12)
                rec.m_nHour += 12;
            else if ((cMark == 'A' || cMark == 'a') && rec.m_nHour == 12)
                rec.m_nHour = 0;
        }
    }
    // No line is refused here; whether it is a DOS line has to be settled before the call.
    return true;
}

bool ParseMlsdLine(ListLineRecord& rec, const char* pszLine)
{
    rec.Clear();
    const char* p = pszLine;
    while (*p == ' ')
        ++p;
    const char* pBlank = std::strchr(p, ' ');
    // The first blank ends the facts and the rest of the line is the name, blanks included.
    // Without that blank there is no name and no entry.
    if (!pBlank)
        return false;
    TakeName(rec, pszLine, pBlank + 1, std::strlen(pBlank + 1));

    char facts[kMaxListLine + 1];
    // Facts that cannot be read do not cost the entry: it keeps its name and the cleared defaults.
    if (GetListToken(pszLine, " ", 0, facts, sizeof facts) < 0)
        return true;
    const std::string strType = GetMlsdFact(facts, "type=");
    // These two stand for the listed directory itself and its parent, which are no entries in it.
    if (strType == "pdir" || strType == "cdir")
        return false;
    rec.m_bFolder = EqualsNoCase(strType.c_str(), "dir");
    const std::string strSize = GetMlsdFact(facts, "size=");
    if (!strSize.empty())
        rec.m_nSize = Int64Of(strSize.c_str());
    const std::string strMode = GetMlsdFact(facts, "UNIX.mode=");
    // Read in base 10, so "0755" becomes 755, the form ApplyPermissionString gives.
    if (!strMode.empty())
        rec.m_nPermissions = Int32Of(strMode.c_str());
    const std::string strModify = GetMlsdFact(facts, "modify=");
    // Fourteen digits are needed, YYYYMMDDHHMMSS; with fewer the date fields stay 0.
    // "20240315123045" gives 2024, 3, 15 and 12:30:45. A fraction after them is ignored, and the
    // time is stored as sent, with no change of zone.
    if (strModify.size() > 13) {
        const char* m = strModify.c_str();
        rec.m_nYear = Int32Of(m, 4);
        rec.m_nMonth = Int32Of(m + 4, 2);
        rec.m_nDay = Int32Of(m + 6, 2);
        rec.m_nHour = Int32Of(m + 8, 2);
        rec.m_nMinute = Int32Of(m + 10, 2);
        rec.m_nSecond = Int32Of(m + 12, 2);
    }
    return true;
}

} // namespace orv
