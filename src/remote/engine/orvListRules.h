#pragma once
// Rules that the listing readers share: the name copy, the permission string, the years.
// Private to the parser's files.
#include "remote/engine/orvListParser.h"

namespace orv::listrules {

constexpr const char* kBlanks = " \t";

// Name from column k: the token's start; unless a link, the rest of the line from there.
// Empty without a token at k; a name longer than 255 bytes marks the record cut.
void NameFromColumn(ListLineRecord& rec, const char* pszLine, int k, bool bLink);
// The name of a Unix long listing, column k: it begins right after the one blank that ends
// column k-1 (ls puts one there), so blanks it begins with are its own; a link's ends
// before its " -> ". Empty without a token at k; longer than 255 bytes, the record is cut.
void NameAfterColumn(ListLineRecord& rec, const char* pszLine, int k, bool bLink);
// Copies a name that begins at pName in the line into the record, or marks the record
// cut when it does not fit.
void TakeName(ListLineRecord& rec, const char* pszLine, const char* pName, size_t nLength);
// Token n, or the line's only token when the token is the whole text (a name-only line).
int GetNameToken(const char* pszLine, const char* pszDelims, int n, char* pOut, int nOutSize);
// rwxrwxrwx of a 10-byte token 0 into the permission number; true when it applied, and
// pbLinkMark then tells whether the token begins with "l".
bool ApplyPermissionString(ListLineRecord& rec, const char* pszLine, bool* pbLinkMark);
// A listing that shows a time of day: this year, or last year for a later month.
int32_t YearOfTimeOfDay(const ListParserState& state, int32_t nMonth);
// Hour and minute from the ":"-parts of a token; parts that cannot be read keep the field.
void ReadHourMinute(ListLineRecord& rec, const char* pszToken);
bool Contains(const char* pszText, const char* pszPart);
bool StartsWithNoCase(const char* pszText, const char* pszPrefix);
bool EqualsNoCase(const char* a, const char* b);
// Two-digit years: A (AS400, MVS), B (Guardian, VMS, OS9000), C (Stratus VOS).
int32_t YearRuleA(int32_t nYear);
int32_t YearRuleB(int32_t nYear);
int32_t YearRuleC(int32_t nYear);
// Length of the C string within a limit (no read past the limit).
size_t BoundedLength(const char* psz, size_t nMax);
// Reads a token into a buffer of the given size; empty when it cannot be read.
template <size_t N>
bool ReadToken(const char* pszLine, const char* pszDelims, int n, char (&buf)[N])
{
    return GetListToken(pszLine, pszDelims, n, buf, static_cast<int>(N)) >= 0;
}

} // namespace orv::listrules
