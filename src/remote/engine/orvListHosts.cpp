// Readers of host-system listings (AS400, Stratus VOS, MVS, Tandem Guardian, OS9000,
// BS2000, name-only, HP3000 MPE, OpenVMS) and the dispatcher that picks one per line.
#include "remote/engine/orvListRules.h"

#include "options/tdxStrings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orv {

using namespace listrules;

namespace {

// Letters and "#", "$", "@" may stand anywhere in a member name, digits only after the first
// place: "A1" passes and "1A" does not.
bool IsMvsNameByte(char c, bool bFirst)
{
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '#' || c == '$' || c == '@')
        return true;
    return !bFirst && u >= '0' && u <= '9';
}

// "DD-Mon-YY" with a month name in the middle part: day, month and year by rule B.
void ReadDayMonthYear(ListLineRecord& rec, const char* pszToken)
{
    char month[32];
    // The month is looked at before anything is stored, so a token without a known month name
    // changes nothing and the date set by the caller stays. The parts of "12-Mar-99" are 12, Mar
    // and 99.
    if (!ReadToken(pszToken, "-", 1, month))
        return;
    const int nMonth = MatchMonthName(month);
    if (nMonth == 0)
        return;
    rec.m_nMonth = nMonth;
    GetListTokenLong(pszToken, "-", 0, rec.m_nDay);
    int32_t nYear = rec.m_nYear;
    if (GetListTokenLong(pszToken, "-", 2, nYear))
        rec.m_nYear = YearRuleB(nYear);
}

void SetDate(ListLineRecord& rec, int32_t nYear, int32_t nMonth, int32_t nDay)
{
    rec.m_nYear = nYear;
    rec.m_nMonth = nMonth;
    rec.m_nDay = nDay;
}

} // namespace

// Picks a column layout from the number of blank-separated tokens and takes the fields from it. A
// layout marks a column it lacks with -1, and fixed values are stored for that column instead.
bool ParseAs400Line(ListLineRecord& rec, const char* pszLine)
{
    rec.m_nPermissions = 0;
    rec.m_bLink = Contains(pszLine, " -> ");
    const int nCount = CountListTokens(pszLine, kBlanks);
    struct Columns { int nName, nType, nSize, nDate, nTime; };
    // Three tokens give only type and name, and five start with the size. The last layout has one
    // more column before the size; a name with blanks raises the count past 6 and still gets it.
    // Four tokens get it too, but the return value refuses them.
    const Columns cols = nCount == 3   ? Columns{2, 1, -1, -1, -1}
                         : nCount == 5 ? Columns{4, 3, 0, 1, 2}
                                       : Columns{5, 4, 1, 2, 3};
    NameFromColumn(rec, pszLine, cols.nName, rec.m_bLink);
    char type[32];
    ReadToken(pszLine, kBlanks, cols.nType, type);
    rec.m_bFolder = EqualsNoCase(type, "*DIR") || EqualsNoCase(type, "*DDIR") ||
                    EqualsNoCase(type, "*LIB") || EqualsNoCase(type, "*FLR");
    rec.m_nSize = 0;
    if (cols.nSize >= 0)
        GetListTokenInt64(pszLine, kBlanks, cols.nSize, rec.m_nSize);

    if (cols.nDate < 0) {
        SetDate(rec, 1970, 1, 1);
    } else {
        SetDate(rec, 1990, 1, 1);
        char date[20];
        ReadToken(pszLine, kBlanks, cols.nDate, date);
        // A slash means month, day, year and a dash year, month, day: "03/15/21" and "21-03-15"
        // both give month 3, day 15 and the year 21, which then goes through YearRuleA.
        if (std::strchr(date, '/')) {
            GetListTokenLong(date, "/", 0, rec.m_nMonth);
            GetListTokenLong(date, "/", 1, rec.m_nDay);
            GetListTokenLong(date, "/", 2, rec.m_nYear);
        } else {
            GetListTokenLong(date, "-", 0, rec.m_nYear);
            GetListTokenLong(date, "-", 1, rec.m_nMonth);
            GetListTokenLong(date, "-", 2, rec.m_nDay);
        }
        rec.m_nYear = YearRuleA(rec.m_nYear);
    }
    if (cols.nTime < 0) {
        rec.m_nHour = 0;
        rec.m_nMinute = 0;
        rec.m_nSecond = -1;
    } else {
        char time[20];
        ReadToken(pszLine, kBlanks, cols.nTime, time);
        GetListTokenLong(time, ".:", 0, rec.m_nHour);
        GetListTokenLong(time, ".:", 1, rec.m_nMinute);
        GetListTokenLong(time, ".:", 2, rec.m_nSecond);
    }
    return nCount == 3 || nCount >= 5;
}

// Works as a state machine over successive lines: a heading opens a section and says how many
// entries follow, and the section decides their columns. Lines must therefore come in order with
// the same state; the first block drops what an earlier listing left there.
bool ParseVosLine(ListParserState& state, ListLineRecord& rec, const char* pszLine,
                  bool bFirstBlock)
{
    rec.m_nPermissions = 0;
    if (bFirstBlock) {
        state.m_nVosLinesLeft = 0;
        state.m_nVosSection = VosSection::None;
        state.m_bYearAndTime = false;
    } else if (state.m_nVosSection != VosSection::None) {
        if (state.m_nVosLinesLeft <= 0) {
            state.m_nVosSection = VosSection::None;
            return false;
        }
        struct Columns { int nDate, nTime, nName, nSize; };
        const VosSection section = state.m_nVosSection;
        const Columns cols = section == VosSection::Files     ? Columns{3, 4, 5, 1}
                             : section == VosSection::Folders ? Columns{2, 3, 4, 1}
                                                              : Columns{0, 1, 2, -1};
        rec.m_bLink = section == VosSection::Links;
        char date[20];
        ReadToken(pszLine, " ", cols.nDate, date);
        int32_t nYear = rec.m_nYear;
        if (GetListTokenLong(date, "-", 0, nYear))
            rec.m_nYear = YearRuleC(nYear);
        GetListTokenLong(date, "-", 1, rec.m_nMonth);
        GetListTokenLong(date, "-", 2, rec.m_nDay);
        char time[20];
        ReadToken(pszLine, " ", cols.nTime, time);
        GetListTokenLong(time, ":", 0, rec.m_nHour);
        GetListTokenLong(time, ":", 1, rec.m_nMinute);
        GetListTokenLong(time, ":", 2, rec.m_nSecond);
        rec.m_nSize = 0;
        int32_t nSize = 0;
        if (cols.nSize >= 0 && GetListTokenLong(pszLine, " ", cols.nSize, nSize))
            rec.m_nSize = nSize;
        NameFromColumn(rec, pszLine, cols.nName, rec.m_bLink);
        rec.m_bFolder = section == VosSection::Folders;
        // A line without a name is refused before the count goes down, so blank lines inside a
        // section use up none of it: after "Files: 2" two entries are read however many such lines
        // lie between them.
        if (rec.m_szName[0] == '\0')
            return false;
        --state.m_nVosLinesLeft;
        return true;
    }
    // A heading: "Files:", "Dirs:" or "Links:" and the number of lines of its section.
    VosSection section = VosSection::None;
    if (Contains(pszLine, "Files:"))
        section = VosSection::Files;
    if (Contains(pszLine, "Dirs:"))
        section = VosSection::Folders;
    if (Contains(pszLine, "Links:"))
        section = VosSection::Links;
    if (section == VosSection::None)
        return false;
    state.m_nVosSection = section;
    state.m_nVosLinesLeft = 0;
    // In "Dirs: 3" the second token is the count, so the next three named lines are read as
    // folders. The heading itself is no entry and answers false.
    GetListTokenLong(pszLine, " ", 1, state.m_nVosLinesLeft);
    return false;
}

// Tells the line shapes apart by their token count: one for a bare member name, two for a migrated
// data set, nine or ten for entries with a date. Other counts are read as if they had ten columns,
// but refused at the end.
bool ParseMvsLine(ListLineRecord& rec, const char* pszLine)
{
    rec.m_nPermissions = 0;
    rec.m_bLink = Contains(pszLine, " -> ");
    rec.m_nSecond = 0;
    const int nCount = CountListTokens(pszLine, kBlanks);

    if (nCount == 1) {
        // A member name alone.
        rec.m_nSecond = -1;
        const int nOffset = GetNameToken(pszLine, kBlanks, 0, rec.m_szName, sizeof rec.m_szName);
        const size_t nLen = std::strlen(rec.m_szName);
        // A bare word counts as a member only at offset 0, with one to eight bytes that all pass
        // IsMvsNameByte; a longer single word is refused.
        bool bValid = nOffset == 0 && nLen >= 1 && nLen <= 8;
        for (size_t k = 0; bValid && k < nLen; ++k)
            bValid = IsMvsNameByte(rec.m_szName[k], k == 0);
        rec.m_nSize = -1;
        SetDate(rec, 1970, 1, 1);
        rec.m_nHour = 0;
        rec.m_nMinute = 0;
        return bValid;
    }

    struct Columns { int nName, nOrg, nSize, nDate, nTime; };
    const Columns cols = nCount == 9   ? Columns{0, -1, 5, 3, 4}
                         : nCount == 2 ? Columns{1, -1, -1, -1, -1}
                                       : Columns{9, 8, 4, 2, -1};
    if (cols.nName == nCount - 1 && !rec.m_bLink)
        NameFromColumn(rec, pszLine, cols.nName, false);
    else
        GetListToken(pszLine, kBlanks, cols.nName, rec.m_szName, sizeof rec.m_szName);
    char org[32];
    // PO is a partitioned data set, which holds members, so it is shown as a folder. Only the
    // ten-column layout has this column.
    rec.m_bFolder = cols.nOrg >= 0 && ReadToken(pszLine, kBlanks, cols.nOrg, org) &&
                    EqualsNoCase(org, "PO");
    if (nCount == 2)
        rec.m_nSecond = -1;
    // Minus one stays when the layout has no size column, and ParseListLine turns a negative size
    // into kUnknownSize.
    rec.m_nSize = -1;
    if (cols.nSize >= 0)
        GetListTokenInt64(pszLine, kBlanks, cols.nSize, rec.m_nSize);

    bool bValid = true;
    if (cols.nDate < 0) {
        SetDate(rec, 1970, 1, 1);
    } else {
        char date[20];
        ReadToken(pszLine, kBlanks, cols.nDate, date);
        bValid = CountListTokens(date, "/") >= 2;
        GetListTokenLong(date, "/", 1, rec.m_nMonth);
        GetListTokenLong(date, "/", 2, rec.m_nDay);
        GetListTokenLong(date, "/", 0, rec.m_nYear);
        rec.m_nYear = YearRuleA(rec.m_nYear);
    }
    if (cols.nTime < 0) {
        rec.m_nHour = 0;
        rec.m_nMinute = 0;
    } else {
        char time[20];
        ReadToken(pszLine, kBlanks, cols.nTime, time);
        bValid = bValid && CountListTokens(time, ":") >= 2;
        GetListTokenLong(time, ":", 0, rec.m_nHour);
        GetListTokenLong(time, ":", 1, rec.m_nMinute);
        GetListTokenLong(time, ":", 2, rec.m_nSecond);
    }
    if (nCount == 9 || nCount == 10)
        return bValid;
    // With two tokens the line must begin with "Migrated", spelled in this case: "Migrated
    // OLD.DATA" gives the name OLD.DATA, no known size and the date 1 January 1970.
    if (nCount == 2)
        return std::strncmp(pszLine, "Migrated", 8) == 0;
    return false;
}

// Appends one blank to the line, so the buffer needs a free byte past its terminator, which the
// array in ParseAnyLine has. The caller chooses the name and size columns, -1 meaning none given;
// date and time sit at the fixed columns 3 and 4.
bool ParseGuardianLine(ListLineRecord& rec, char* pszLine, int nNameColumn, int nSizeColumn)
{
    std::strcat(pszLine, " ");
    if (nNameColumn == -1)
        nNameColumn = 0;
    GetListToken(pszLine, kBlanks, nNameColumn, rec.m_szName, sizeof rec.m_szName);
    char second[64];
    ReadToken(pszLine, kBlanks, 1, second);
    // Both words are tested because a file's own name may begin with "File"; only with "Code" in
    // the next column is the line taken for the heading.
    if (StartsWithNoCase(rec.m_szName, "File") && StartsWithNoCase(second, "Code"))
        return false;
    rec.m_nSize = 0;
    if (nSizeColumn != -1)
        GetListTokenInt64(pszLine, kBlanks, nSizeColumn, rec.m_nSize);
    SetDate(rec, 1970, 1, 1);
    char date[32];
    if (ReadToken(pszLine, " ", 3, date))
        ReadDayMonthYear(rec, date);
    char time[32];
    if (ReadToken(pszLine, " ", 4, time)) {
        GetListTokenLong(time, ":", 0, rec.m_nHour);
        GetListTokenLong(time, ":", 1, rec.m_nMinute);
        GetListTokenLong(time, ":", 2, rec.m_nSecond);
    }
    rec.m_bFolder = false;
    return true;
}

// Fills the record from fixed columns first and judges the line only at the end, so a refused line
// leaves a partly filled record.
bool ParseOs9000Line(ListLineRecord& rec, const char* pszLine)
{
    rec.m_nPermissions = 0;
    rec.m_bLink = Contains(pszLine, " -> ");
    NameFromColumn(rec, pszLine, 6, rec.m_bLink);
    char attrs[32];
    rec.m_bFolder = ReadToken(pszLine, kBlanks, 3, attrs) && (attrs[0] == 'd' || attrs[0] == 'D');
    rec.m_nSize = 0;
    GetListTokenInt64(pszLine, kBlanks, 5, rec.m_nSize);
    char date[64];
    if (ReadToken(pszLine, kBlanks, 1, date)) {
        GetListTokenLong(date, " /", 1, rec.m_nMonth);
        GetListTokenLong(date, " /", 2, rec.m_nDay);
        int32_t nYear = 0;
        if (GetListTokenLong(date, " /", 0, nYear))
            rec.m_nYear = YearRuleB(nYear);
    }
    char time[64];
    // The time is four digits without a separator, "1432" for 14:32; a column of another form
    // leaves hour and minute as they were.
    if (ReadToken(pszLine, kBlanks, 2, time) && std::strlen(time) == 4 &&
        std::strspn(time, "0123456789") == 4) {
        rec.m_nHour = (time[0] - '0') * 10 + (time[1] - '0');
        rec.m_nMinute = (time[2] - '0') * 10 + (time[3] - '0');
    }
    rec.m_nSecond = 0;
    return (pszLine[0] == ' ' || pszLine[0] == '\t') && CountListTokens(pszLine, kBlanks) >= 7 &&
           rec.m_szName[0] != '\0';
}

bool ParseNameOnlyLine(ListLineRecord& rec, const char* pszLine, int nServerType,
                       int nNameColumn, int nSizeColumn)
{
    rec.m_nDay = 1;
    rec.m_nMonth = 1;
    rec.m_bFolder = false;
    if (nServerType == 3) {
        // BS2000: an entry line holds ":" and ends with the name.
        if (!std::strchr(pszLine, ':'))
            return false;
        const int nLast = CountListTokens(pszLine, " ") - 1;
        GetNameToken(pszLine, " ", nLast, rec.m_szName, sizeof rec.m_szName);
        return true;
    }
    GetNameToken(pszLine, " ", nNameColumn == -1 ? 0 : nNameColumn, rec.m_szName,
                 sizeof rec.m_szName);
    rec.m_nSize = 0;
    if (nSizeColumn != -1)
        GetListTokenInt64(pszLine, " ", nSizeColumn, rec.m_nSize);
    return true;
}

// Reads fields from the column where the SIZE heading stood, remembered in the state, so the
// heading must pass through here before its entries. With a filter given the name comes before
// these fields, without one after them.
bool ParseMpeLine(ListParserState& state, ListLineRecord& rec, const char* pszLine,
                  bool bFilterGiven)
{
    rec.Clear();
    if (!bFilterGiven && pszLine[0] != ' ')
        return false;
    const char* p = pszLine;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const int32_t nIndent = static_cast<int32_t>(p - pszLine);
    // This has to run before the heading words are refused below, since the same line is both.
    // "SIZE" after ten blanks makes the fields of later lines start at offset 10.
    if (std::strncmp(p, "SIZE", 4) == 0)
        state.m_nMpeSizeColumn = nIndent;
    if (*p == '\0' || *p == '\r')
        return false;
    for (const char* pszHeading : {"CODE", "PATH", "SIZE", "ACCOUNT=", "FILENAME"}) {
        if (std::strncmp(p, pszHeading, std::strlen(pszHeading)) == 0)
            return false;
    }
    // The name: up to the next blank, its end blanks dropped; a "/" at its end marks a folder.
    const auto readName = [&rec](const char* pFrom) {
        char name[256];
        CopyUntil(name, pFrom, ' ', 255);
        const size_t nRead = std::strlen(name);
        std::string strName(name);
        TrimRightBlanks(strName);
        if (strName.find('/') != std::string::npos) {
            rec.m_bFolder = true;
            strName.pop_back();
        }
        std::memcpy(rec.m_szName, strName.c_str(), strName.size() + 1);
        return pFrom + nRead;
    };
    if (bFilterGiven)
        p = readName(p);

    const size_t nLength = std::strlen(pszLine);
    const size_t nColumn = state.m_nMpeSizeColumn > 0 ? static_cast<size_t>(state.m_nMpeSizeColumn) : 0;
    // Kept within the line: one shorter than the heading's indent starts at its terminator, its
    // fields come out empty and the size is 0.
    const char* q = pszLine + (nColumn < nLength ? nColumn : nLength);
    // A name read first is no field: the fields start after it at the earliest.
    if (q < p)
        q = p;
    // Record size, record type, end-of-file count, file limit, records per block, sectors,
    // extents, maximum extents; only the end-of-file count is kept.
    static const int kFieldWidths[8] = {6, 3, 10, 10, 3, 7, 2, 2};
    // A field ends at a blank or at its full width, so fields that touch are still split. With
    // "128W FB 1234" the third field sets the size to 1234.
    for (int k = 0; k < 8; ++k) {
        while (*q && std::isspace(static_cast<unsigned char>(*q)))
            ++q;
        char field[16];
        CopyUntil(field, q, ' ', kFieldWidths[k]);
        q += std::strlen(field);
        if (k == 2)
            rec.m_nSize = std::strtoll(field, nullptr, 10);
    }
    if (!bFilterGiven) {
        while (*q && std::isspace(static_cast<unsigned char>(*q)))
            ++q;
        readName(q);
    }
    return true;
}

// Appends a blank to the line as ParseGuardianLine does, with the same need for a free byte. The
// version stays in the name, as in "LOGIN.COM;3".
bool ParseVmsLine(ListLineRecord& rec, char* pszLine, int nNameColumn)
{
    std::strcat(pszLine, " ");
    if (nNameColumn == -1)
        nNameColumn = 0;
    GetListToken(pszLine, kBlanks, nNameColumn, rec.m_szName, sizeof rec.m_szName);
    rec.m_bFolder = Contains(rec.m_szName, ".dir");
    rec.m_nSize = 0;
    GetListTokenInt64(pszLine, kBlanks, 1, rec.m_nSize);
    SetDate(rec, 1970, 1, 1);
    char date[32];
    if (ReadToken(pszLine, kBlanks, 2, date))
        ReadDayMonthYear(rec, date);
    char time[32];
    if (ReadToken(pszLine, kBlanks, 3, time) && GetListTokenLong(time, ":", 0, rec.m_nHour) &&
        GetListTokenLong(time, ":", 1, rec.m_nMinute))
        GetListTokenLong(time, ":", 2, rec.m_nSecond);
    return true;
}

namespace {

// Copies the line into a buffer that a reader may extend, then hands it to the reader for the
// server type, whose answer tells whether the line is an entry.
bool ParseAnyLine(ListParserState& state, bool bFilterGiven, bool bFirstBlock, int nServerType,
                  int nNameColumn, int nSizeColumn, bool bWholeName, ListLineRecord& record,
                  const char* pszLine)
{
    if (!pszLine)
        return false;
    // Room for the line, the blank that two readers append and the terminator.
    char line[kMaxListLine + 2] = {};
    // Counting stops one byte past the limit, enough to tell an overlong line, which is refused
    // whole and not cut.
    const size_t nLength = BoundedLength(pszLine, kMaxListLine + 1);
    if (nLength > kMaxListLine)
        return false;
    std::memcpy(line, pszLine, nLength);
    if (bFirstBlock)
        state.m_bYearAndTime = false;

    // This type is handled before the "total" test, so a file such as TOTAL.DAT;1 is not lost. The
    // ";" before the version tells entries from headings and other text.
    if (nServerType == 8) {
        if (!std::strchr(line, ';'))
            return false;
        return ParseVmsLine(record, line, nNameColumn);
    }
    if (StartsWithNoCase(line, "total"))
        return false;
    switch (nServerType) {
    case 15: return ParseMlsdLine(record, line);
    case 5: return ParseMpeLine(state, record, line, bFilterGiven);
    case 11: return ParseGuardianLine(record, line, nNameColumn, nSizeColumn);
    case 3:
    case 4: return ParseNameOnlyLine(record, line, nServerType, nNameColumn, nSizeColumn);
    case 0:
        // A leading digit picks the DOS reader only while m_bYearAndTime is unset; after that such
        // a line goes to the Unix readers like the others.
        if (!state.m_bYearAndTime && line[0] >= '0' && line[0] <= '9')
            return ParseDosLine(record, line, nNameColumn, nSizeColumn, bWholeName);
        [[fallthrough]];
    case 12:
    case 14:
        return ParseUnixLine(state, record, line) || ParseIsoUnixLine(record, line);
    case 1: return ParseAixLine(state, record, line);
    case 10: return ParseVosLine(state, record, line, bFirstBlock);
    case 9: return ParseOs9000Line(record, line);
    case 2: return ParseAs400Line(record, line);
    case 7: return ParseMvsLine(record, line);
    default: return ParseFixedUnixLine(state, record, line, nNameColumn, nSizeColumn);
    }
}

} // namespace

// The record is meaningful only after true, because a reader may have stored fields before it
// refused the line. The state carries section, count and column from line to line, so one listing
// needs one state throughout.
bool ParseListLine(ListParserState& state, bool bFilterGiven, bool bFirstBlock, int nServerType,
                   int nNameColumn, int nSizeColumn, int /*nDateColumn*/, bool bWholeName,
                   ListLineRecord& record, const char* pszLine)
{
    record.Clear();
    if (!ParseAnyLine(state, bFilterGiven, bFirstBlock, nServerType, nNameColumn, nSizeColumn,
                      bWholeName, record, pszLine))
        return false;
    // No file holds fewer than no bytes: a size below zero is one the line does not know,
    // as a date that does not exist is.
    if (record.m_nSize < 0)
        record.m_nSize = kUnknownSize;
    return true;
}

} // namespace orv
