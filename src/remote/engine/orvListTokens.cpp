// The token reader, the month names and the rules the listing readers share.
#include "remote/engine/orvListRules.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace orv {

namespace {

// Delimiter sets are a byte or two: a plain loop beats a library call per byte.
bool IsDelim(char c, const char* pszDelims)
{
    // An empty set makes no byte a delimiter. The set's own NUL is never compared, so callers must
    // test for the end of the text themselves.
    for (const char* d = pszDelims; *d; ++d) {
        if (*d == c)
            return true;
    }
    return false;
}

// Only A to Z change, whatever the locale, so the bytes of UTF-8 sequences pass through as they
// are.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Three-letter month names; the accented ones are ISO-8859-1 bytes, which a UTF-8 line
// never holds in three bytes, so they never match.
const char* const kMonthNames[4][12] = {
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Jan", "F\xE9v", "Mar", "Avr", "Mai", "Jun", "Jul", "Ao\xFB", "Sep", "Oct", "Nov", "D\xE9"
                                                                                       "c"},
    {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    {"Jan", "Feb", "Mar", "Apr", "Maj", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dec"},
};

} // namespace

ListParserState::ListParserState()
{
    const time_t now = std::time(nullptr);
    struct tm parts = {};
    // If the local time cannot be had, the header's defaults stand: 1970 and month index 0.
    if (localtime_r(&now, &parts)) {
        m_nNowYear = parts.tm_year + 1900;
        m_nNowMonthIndex = parts.tm_mon;
    }
}

void ListParserState::SetNow(int32_t nYear, int32_t nMonth)
{
    m_nNowYear = nYear;
    // Stored from 0, as tm_mon is, because YearOfTimeOfDay compares it with its month less one.
    m_nNowMonthIndex = nMonth - 1;
}

int CountListTokens(const char* pszText, const char* pszDelims)
{
    if (!pszText || !pszDelims)
        return 0;
    int n = 0;
    bool bInToken = false;
    // Counts each step from a delimiter to another byte, so a run of blanks separates only once:
    // "a  b" gives 2.
    for (const char* p = pszText; *p; ++p) {
        const bool bDelim = IsDelim(*p, pszDelims);
        if (!bDelim && !bInToken)
            ++n;
        bInToken = !bDelim;
    }
    return n;
}

// Walks token by token from the start, so each call costs a pass over the text up to token n. The
// result is an offset that may be 0, so callers have to test for a negative value.
int GetListToken(const char* pszText, const char* pszDelims, int n, char* pOut, int nOutSize)
{
    if (pOut && nOutSize > 0)
        pOut[0] = '\0';
    if (!pszText || !pszDelims || !pOut || n < 0)
        return -1;
    const char* p = pszText;
    for (int k = 0;; ++k) {
        while (*p && IsDelim(*p, pszDelims))
            ++p;
        if (!*p)
            return -1;
        const char* pStart = p;
        while (*p && !IsDelim(*p, pszDelims))
            ++p;
        if (k < n)
            continue;
        const size_t nLen = static_cast<size_t>(p - pStart);
        // The token must be shorter than the text (a delimiter around it) and leave room
        // for the terminator.
        const bool bWholeText = pStart == pszText && *p == '\0';
        // With ":" as the set, "1230" alone is refused while "12:30" yields "12" and "30". A token
        // as long as the buffer is refused too, since its terminator would not fit, and pOut then
        // stays the empty string set above.
        if (bWholeText || nLen >= static_cast<size_t>(nOutSize))
            return -1;
        std::memcpy(pOut, pStart, nLen);
        pOut[nLen] = '\0';
        return static_cast<int>(pStart - pszText);
    }
}

bool HasListToken(const char* pszText, const char* pszDelims, int n)
{
    // Takes any token of a line the dispatcher accepts. The answer follows GetListToken, so a
    // token that is the whole text counts as missing.
    char buf[kMaxListLine + 1];
    return GetListToken(pszText, pszDelims, n, buf, sizeof buf) >= 0;
}

bool GetListTokenInt64(const char* pszText, const char* pszDelims, int n, int64_t& nOut)
{
    char buf[60];
    if (GetListToken(pszText, pszDelims, n, buf, sizeof buf) < 0)
        return false;
    errno = 0;
    // Reading stops at the first byte that is no digit: "12abc" gives 12 and "abc" gives 0, both
    // with true. Values beyond 64 bits end at the limit of the type.
    const long long v = std::strtoll(buf, nullptr, 10);
    nOut = v;
    return true;
}

bool GetListTokenLong(const char* pszText, const char* pszDelims, int n, int32_t& nOut)
{
    char buf[60];
    if (GetListToken(pszText, pszDelims, n, buf, sizeof buf) < 0)
        return false;
    const long long v = std::strtoll(buf, nullptr, 10);
    // Clamped rather than wrapped: 3000000000 becomes 2147483647.
    nOut = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
    return true;
}

int MatchMonthName(const char* pszToken)
{
    if (!pszToken)
        return 0;
    for (int month = 0; month < 12; ++month) {
        // An index means the same month in every table, so "Mai" and "Maj" both give 5. The whole
        // token must match; "June" gives 0.
        for (const auto& table : kMonthNames) {
            if (listrules::EqualsNoCase(pszToken, table[month]))
                return month + 1;
        }
    }
    return 0;
}

std::string GetMlsdFact(const char* pszFacts, const char* pszKey)
{
    // An empty key would match at the first byte, so it is turned away here.
    if (!pszFacts || !pszKey || !*pszKey)
        return std::string();
    const size_t nKey = std::strlen(pszKey);
    for (const char* p = pszFacts; *p; ++p) {
        if (!listrules::StartsWithNoCase(p, pszKey))
            continue;
        const char* pValue = p + nKey;
        const char* pEnd = std::strchr(pValue, ';');
        // The first match decides; when no ";" follows it, the search does not go on. From
        // "type=dir;size=0;" the key "type=" yields "dir", in the case the server sent.
        return pEnd ? std::string(pValue, pEnd) : std::string();
    }
    return std::string();
}

std::string FormatListRecord(const ListLineRecord& rec)
{
    char second[16];
    if (rec.m_nSecond == -1)
        std::snprintf(second, sizeof second, "--");
    else
        std::snprintf(second, sizeof second, "%02d", rec.m_nSecond);
    char head[160];
    // The link mark goes before the folder mark when both are set. The name is appended outside
    // this buffer, so its length cannot cut the numbers short.
    std::snprintf(head, sizeof head, "%c %lld %04d-%02d-%02d %02d:%02d:%s %d ",
                  rec.m_bLink ? 'l' : rec.m_bFolder ? 'd' : '-',
                  static_cast<long long>(rec.m_nSize), rec.m_nYear, rec.m_nMonth, rec.m_nDay,
                  rec.m_nHour, rec.m_nMinute, second, rec.m_nPermissions);
    return head + std::string(rec.m_szName, listrules::BoundedLength(rec.m_szName, sizeof rec.m_szName));
}

namespace listrules {

size_t BoundedLength(const char* psz, size_t nMax)
{
    // Without a NUL in the first nMax bytes the answer is nMax itself.
    const void* pEnd = std::memchr(psz, '\0', nMax);
    return pEnd ? static_cast<size_t>(static_cast<const char*>(pEnd) - psz) : nMax;
}

void TakeName(ListLineRecord& rec, const char* pszLine, const char* pName, size_t nLength)
{
    // 255 bytes is the longest name that leaves room for the terminator. A longer one is dropped
    // whole and only its place in the line is kept.
    if (nLength >= sizeof rec.m_szName) {
        rec.m_szName[0] = '\0';
        rec.m_bNameCut = true;
        rec.m_nNameAt = static_cast<int32_t>(pName - pszLine);
        return;
    }
    // A reader that reads the line again from a later column takes the later name.
    rec.m_bNameCut = false;
    std::memcpy(rec.m_szName, pName, nLength);
    rec.m_szName[nLength] = '\0';
}

namespace {

// Start offset of token n, whatever its length; -1 when there is none.
int TokenStart(const char* pszLine, int n)
{
    // Starts at -1 so that the first token is number 0, as in GetListToken. Unlike that function,
    // this one also finds a token that is the whole line or longer than any buffer.
    int count = -1;
    for (const char* p = pszLine; *p;) {
        // The test of *p has to come first: strchr also finds the terminating NUL and would carry
        // the loop past the end of the line.
        while (*p && std::strchr(kBlanks, *p))
            ++p;
        if (!*p)
            break;
        if (++count == n)
            return static_cast<int>(p - pszLine);
        while (*p && !std::strchr(kBlanks, *p))
            ++p;
    }
    return -1;
}

} // namespace

void NameFromColumn(ListLineRecord& rec, const char* pszLine, int k, bool bLink)
{
    const int nOffset = TokenStart(pszLine, k);
    // Cleared before the early return, so that a line without column k does not keep a name from
    // an earlier read.
    rec.m_szName[0] = '\0';
    rec.m_bNameCut = false;
    if (nOffset < 0)
        return;
    const char* pName = pszLine + nOffset;
    // A link's name stops at the first blank; any other name runs to the end of the line, blanks
    // at the end included.
    TakeName(rec, pszLine, pName, bLink ? std::strcspn(pName, kBlanks) : std::strlen(pName));
}

void NameAfterColumn(ListLineRecord& rec, const char* pszLine, int k, bool bLink)
{
    const int nOffset = k > 0 ? TokenStart(pszLine, k) : -1;
    // Column 0 has no column before it to measure from, and without a token at k there is no name;
    // NameFromColumn handles both.
    if (nOffset < 0) {
        NameFromColumn(rec, pszLine, k, bLink);
        return;
    }
    const int nBefore = TokenStart(pszLine, k - 1);
    // Skips exactly one blank after column k-1: with two blanks after "12:30", the name begins
    // with the second. Column k-1 exists because column k was found.
    const char* pName = pszLine + nBefore + std::strcspn(pszLine + nBefore, kBlanks) + 1;
    const char* pArrow = bLink ? std::strstr(pName, " -> ") : nullptr;
    TakeName(rec, pszLine, pName, pArrow ? static_cast<size_t>(pArrow - pName) : std::strlen(pName));
}

int GetNameToken(const char* pszLine, const char* pszDelims, int n, char* pOut, int nOutSize)
{
    const int nOffset = GetListToken(pszLine, pszDelims, n, pOut, nOutSize);
    // Only a line that consists of one token gets a second try, and only for n = 0.
    if (nOffset >= 0 || n != 0 || nOutSize <= 0 || CountListTokens(pszLine, pszDelims) != 1)
        return nOffset;
    // The only token, with no delimiter around it: the name is the whole line.
    const size_t nLen = std::strlen(pszLine);
    // Also ends the case of a single token refused for its length, as the line is at least as long
    // as the token.
    if (nLen >= static_cast<size_t>(nOutSize))
        return -1;
    std::memcpy(pOut, pszLine, nLen + 1);
    return 0;
}

bool ApplyPermissionString(ListLineRecord& rec, const char* pszLine, bool* pbLinkMark)
{
    char perms[12];
    // Any other length, such as 11 bytes with a trailing "+", leaves the record untouched.
    if (GetListToken(pszLine, kBlanks, 0, perms, sizeof perms) < 0 || std::strlen(perms) != 10)
        return false;
    static const struct { char c; int32_t n; } kBits[9] = {
        {'r', 400}, {'w', 200}, {'x', 100}, {'r', 40}, {'w', 20}, {'x', 10},
        {'r', 4},   {'w', 2},   {'x', 1},
    };
    int32_t nValue = 0;
    for (int i = 0; i < 9; ++i) {
        // Position 0 is the entry type, so bit i sits at i + 1. "-rwxr-xr-x" adds 400+200+100,
        // 40+10 and 4+1 to 755. A letter other than the expected one, such as "s", adds nothing.
        if (perms[i + 1] == kBits[i].c)
            nValue += kBits[i].n;
    }
    rec.m_nPermissions = nValue;
    if (pbLinkMark)
        *pbLinkMark = perms[0] == 'l';
    return true;
}

int32_t YearOfTimeOfDay(const ListParserState& state, int32_t nMonth)
{
    // With "now" at March 2024, a December line falls in 2023 and a March line in 2024; the day is
    // not looked at.
    return nMonth - 1 > state.m_nNowMonthIndex ? state.m_nNowYear - 1 : state.m_nNowYear;
}

void ReadHourMinute(ListLineRecord& rec, const char* pszToken)
{
    // "14:05:33" gives 14 and 5; further parts are ignored.
    GetListTokenLong(pszToken, ":", 0, rec.m_nHour);
    GetListTokenLong(pszToken, ":", 1, rec.m_nMinute);
}

bool Contains(const char* pszText, const char* pszPart)
{
    return std::strstr(pszText, pszPart) != nullptr;
}

bool StartsWithNoCase(const char* pszText, const char* pszPrefix)
{
    for (; *pszPrefix; ++pszText, ++pszPrefix) {
        // The test for the end of the text keeps a text shorter than the prefix from being read
        // beyond its NUL.
        if (!*pszText || LowerAscii(*pszText) != LowerAscii(*pszPrefix))
            return false;
    }
    return true;
}

bool EqualsNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    }
    // One string has ended here; they are equal only if both have.
    return *a == *b;
}

int32_t YearRuleA(int32_t nYear)
{
    if (nYear >= 1900)
        return nYear;
    // 70 to 99 belong to the 1900s, so 99 gives 1999 and 69 gives 2069.
    return nYear >= 70 && nYear <= 99 ? 1900 + nYear : 2000 + nYear;
}

int32_t YearRuleB(int32_t nYear)
{
    // The turn is at 80: 79 gives 2079 and 80 gives 1980. A year counted from 1900 works as well:
    // 124 gives 2024.
    if (nYear < 80)
        return 2000 + nYear;
    return nYear <= 1900 ? 1900 + nYear : nYear;
}

int32_t YearRuleC(int32_t nYear)
{
    if (nYear >= 80 && nYear <= 99)
        nYear += 1900;
    // Runs on the result of the step above: 85 is 1985 by now and passes unchanged, while 24
    // becomes 2024.
    return nYear < 80 ? 2000 + nYear : nYear;
}

} // namespace listrules

} // namespace orv
