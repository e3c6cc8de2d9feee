#pragma once
// Small text helpers that work in place. The C-string forms write only inside the
// caller's buffer and never allocate; narrow and wide overloads follow one rule.
#include <string>

// Lower-cases exactly the first n units (terminators included): A-Z and 0xC0-0xDE.
void StrLowerN(char* psz, int n);
void StrLowerN(wchar_t* psz, int n);
// Narrow: a-z and 0xE0-0xFF by clearing bit 5. Wide: towupper of each of the first n units.
void StrUpperN(char* psz, int n);
void StrUpperN(wchar_t* psz, int n);

// Removes every c; returns psz.
char* StrRemoveChar(char* psz, char c);
wchar_t* StrRemoveChar(wchar_t* psz, wchar_t c);

// Copies units up to (not including) the delimiter or the terminator, at most nMax of them,
// and terminates the destination, which must hold nMax + 1 units. Returns pszDest.
char* CopyUntil(char* pszDest, const char* pszSrc, char cDelim, int nMax);
wchar_t* CopyUntil(wchar_t* pszDest, const wchar_t* pszSrc, wchar_t cDelim, int nMax);

// Occurrences of c among the first n units, stopping at the terminator.
int StrCountChar(const char* psz, char c, int n);
int StrCountChar(const wchar_t* psz, wchar_t c, int n);

// Zero-based position of the nth (from 1) occurrence of c, or -1.
int StrFindNthChar(const char* psz, char c, int n);
int StrFindNthChar(const wchar_t* psz, wchar_t c, int n);

// Leading blanks and tabs; returns the number removed.
int TrimLeftBlanks(std::string& str);
int TrimLeftBlanks(std::wstring& str);
// Trailing blanks, tabs, carriage returns and line feeds; returns the number removed.
int TrimRightBlanks(std::string& str);
int TrimRightBlanks(std::wstring& str);

// Overwrites every from with to; returns the number of occurrences.
int StrReplaceChar(std::string& str, char cFrom, char cTo);
int StrReplaceChar(std::wstring& str, wchar_t cFrom, wchar_t cTo);
// Erases every c; returns the number erased.
int StrEraseChar(std::string& str, char c);
int StrEraseChar(std::wstring& str, wchar_t c);

// The path relative to the base folder, letter case ignored: "." for the base itself,
// empty for a path outside it. Both "/" and "\" separate.
std::wstring MakeRelativePath(const std::wstring& strBase, const std::wstring& strPath);
