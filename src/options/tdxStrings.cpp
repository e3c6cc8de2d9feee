/*
 * Gives narrow and wide text the same treatment by passing both to one shared template behind thin
 * public overloads. Case changing departs from this: the wide versions have loops of their own.
 * The C-string helpers do not test their pointers for null, while the std::string ones go by the
 * stored length, so an embedded zero does not stop them. MakeRelativePath stands apart and
 * compares two paths as plain text, without asking the file system.
 */
#include "options/tdxStrings.h"

#include <cwctype>
#include <type_traits>

namespace {

template <typename CH>
void LowerN(CH* psz, int n)
{
    for (int i = 0; i < n; ++i) {
        // The unsigned value matters: where char is signed, 0xC0 would be negative and miss the
        // second range. Setting bit 5 then adds 0x20, as in 0x41 to 0x61.
        auto u = static_cast<std::make_unsigned_t<CH>>(psz[i]);
        if ((u >= 0x41 && u <= 0x5A) || (u >= 0xC0 && u <= 0xDE))
            psz[i] = static_cast<CH>(u | 0x20);
    }
}

template <typename CH>
CH* RemoveChar(CH* psz, CH c)
{
    // pWrite never gets ahead of pRead, so one buffer serves both. "a-b-c" without '-' becomes
    // "abc", with the terminator moved up to index 3.
    CH* pWrite = psz;
    for (const CH* pRead = psz; *pRead; ++pRead)
        if (*pRead != c)
            *pWrite++ = *pRead;
    *pWrite = 0;
    return psz;
}

template <typename CH>
CH* CopyUntilT(CH* pszDest, const CH* pszSrc, CH cDelim, int nMax)
{
    int n = 0;
    // Testing before the first copy lets an nMax of 0 or less, an empty source or a leading
    // delimiter give an empty string. "key=value" with '=' gives "key", or "ke" when nMax is 2.
    if (nMax >= 1 && *pszSrc && *pszSrc != cDelim) {
        do {
            pszDest[n] = pszSrc[n];
            ++n;
        } while (n < nMax && pszSrc[n] && pszSrc[n] != cDelim);
    }
    pszDest[n] = 0;
    return pszDest;
}

template <typename CH>
int CountChar(const CH* psz, CH c, int n)
{
    int nFound = 0;
    for (int i = 0; i < n && psz[i]; ++i)
        if (psz[i] == c)
            ++nFound;
    return nFound;
}

template <typename CH>
int FindNthChar(const CH* psz, CH c, int n)
{
    if (n < 1)
        return -1;
    // n counts down at each match: for "a,b,c", ',' and n = 2, the comma at 1 leaves 1 and the
    // comma at 3 leaves 0, so the result is 3.
    for (int i = 0; psz[i]; ++i)
        if (psz[i] == c && --n == 0)
            return i;
    return -1;
}

template <typename STR>
int TrimLeft(STR& str)
{
    size_t n = 0;
    while (n < str.size() && (str[n] == ' ' || str[n] == '\t'))
        ++n;
    str.erase(0, n);
    return static_cast<int>(n);
}

template <typename STR>
int TrimRight(STR& str)
{
    size_t n = str.size();
    // Line breaks go here too, unlike in TrimLeft, so a newline at the front of a text stays.
    while (n > 0) {
        auto c = str[n - 1];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            break;
        --n;
    }
    int nRemoved = static_cast<int>(str.size() - n);
    str.erase(n);
    return nRemoved;
}

template <typename STR, typename CH>
int ReplaceChar(STR& str, CH cFrom, CH cTo)
{
    int n = 0;
    // The count is of matches, so equal cFrom and cTo leave the text as it was and still return
    // how often it occurs.
    for (auto& c : str)
        if (c == cFrom) {
            c = cTo;
            ++n;
        }
    return n;
}

template <typename STR, typename CH>
int EraseChar(STR& str, CH c)
{
    size_t nOld = str.size();
    std::erase(str, c);
    return static_cast<int>(nOld - str.size());
}

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

} // namespace

void StrLowerN(char* psz, int n) { LowerN(psz, n); }
void StrLowerN(wchar_t* psz, int n)
{
    // The wide form keeps every code point above 0xDE, so it works on the full value.
    for (int i = 0; i < n; ++i) {
        // Cut down to a byte, U+0141 would look like 0x41 and be changed; as 0x141 it fails both
        // tests.
        auto u = static_cast<unsigned long>(psz[i]);
        if ((u >= 0x41 && u <= 0x5A) || (u >= 0xC0 && u <= 0xDE))
            psz[i] = static_cast<wchar_t>(u | 0x20);
    }
}

void StrUpperN(char* psz, int n)
{
    for (int i = 0; i < n; ++i) {
        auto u = static_cast<unsigned char>(psz[i]);
        // Clearing bit 5 subtracts 0x20 in these ranges, as in 0xE9 to 0xC9.
        if ((u >= 0x61 && u <= 0x7A) || u >= 0xE0)
            psz[i] = static_cast<char>(u & ~0x20);
    }
}

void StrUpperN(wchar_t* psz, int n)
{
    // towupper follows the current C locale, so the result can change with setlocale.
    for (int i = 0; i < n; ++i)
        psz[i] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(psz[i])));
}

char* StrRemoveChar(char* psz, char c) { return RemoveChar(psz, c); }
wchar_t* StrRemoveChar(wchar_t* psz, wchar_t c) { return RemoveChar(psz, c); }

char* CopyUntil(char* pszDest, const char* pszSrc, char cDelim, int nMax)
{
    return CopyUntilT(pszDest, pszSrc, cDelim, nMax);
}
wchar_t* CopyUntil(wchar_t* pszDest, const wchar_t* pszSrc, wchar_t cDelim, int nMax)
{
    return CopyUntilT(pszDest, pszSrc, cDelim, nMax);
}

int StrCountChar(const char* psz, char c, int n) { return CountChar(psz, c, n); }
int StrCountChar(const wchar_t* psz, wchar_t c, int n) { return CountChar(psz, c, n); }

int StrFindNthChar(const char* psz, char c, int n) { return FindNthChar(psz, c, n); }
int StrFindNthChar(const wchar_t* psz, wchar_t c, int n) { return FindNthChar(psz, c, n); }

int TrimLeftBlanks(std::string& str) { return TrimLeft(str); }
int TrimLeftBlanks(std::wstring& str) { return TrimLeft(str); }
int TrimRightBlanks(std::string& str) { return TrimRight(str); }
int TrimRightBlanks(std::wstring& str) { return TrimRight(str); }

int StrReplaceChar(std::string& str, char cFrom, char cTo) { return ReplaceChar(str, cFrom, cTo); }
int StrReplaceChar(std::wstring& str, wchar_t cFrom, wchar_t cTo)
{
    return ReplaceChar(str, cFrom, cTo);
}

int StrEraseChar(std::string& str, char c) { return EraseChar(str, c); }
int StrEraseChar(std::wstring& str, wchar_t c) { return EraseChar(str, c); }

std::wstring MakeRelativePath(const std::wstring& strBase, const std::wstring& strPath)
{
    // A trailing separator of the base is not part of its name.
    size_t nBase = strBase.size();
    // A base of "/" shrinks to length 0, and then a path that starts with a separator counts as
    // inside it.
    while (nBase > 0 && IsSeparator(strBase[nBase - 1]))
        --nBase;
    // A shorter path cannot lie inside the base, and the loop below relies on strPath having at
    // least nBase units.
    if (strPath.size() < nBase)
        return std::wstring();
    for (size_t i = 0; i < nBase; ++i)
        if (std::towlower(static_cast<wint_t>(strBase[i]))
            != std::towlower(static_cast<wint_t>(strPath[i])))
            return std::wstring();
    // The base must end at a separator of the path, or "/data/workshop" would count as
    // inside "/data/work".
    if (strPath.size() > nBase && !IsSeparator(strPath[nBase]))
        return std::wstring();
    // The 1 steps over the separator. Base "/data/work/" and path "/Data/Work/a/b/" give nBase 10,
    // then "a/b/", then "a/b".
    std::wstring strRest = strPath.size() > nBase ? strPath.substr(nBase + 1) : std::wstring();
    while (!strRest.empty() && IsSeparator(strRest.back()))
        strRest.pop_back();
    // "." keeps the base itself apart from the empty result that means outside; "/data/work//"
    // ends up here as well.
    return strRest.empty() ? std::wstring(L".") : strRest;
}
