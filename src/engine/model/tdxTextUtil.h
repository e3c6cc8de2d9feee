#pragma once
// Small text, buffer and character operations shared by the engine, the
// panes, the compare page and the application. None keeps state: each works
// only on its arguments and may run on any thread. (The measuring
// operations that need a drawing context live with the application.)
#include <cstdint>
#include <string>
#include <wx/string.h>

struct stByteBuffer;
struct stTextLine;

// A record whose first word is an owned array-new text.
struct stTextRecord {
    wchar_t* m_pText = nullptr;
};

// Three texts of one composed line (left, centre, right).
struct stComposeLine {
    wchar_t m_aLeft[783];
    wchar_t m_aCentre[783];
    wchar_t m_aRight[783];
};

namespace tdxText {

// Owned wide texts: array new of length + 2 characters, zero-filled; null
// means no text.
wchar_t* NewWideText(const wchar_t* pSrc, size_t nLength);
// Copies at most n bytes as strncpy does, then writes 0 at pDst[n].
int CopyChars(char* pDst, const char* pSrc, int n);
// wcsncpy of n characters (zero-padded, no terminator added).
int CopyWideChars(wchar_t* pDst, const wchar_t* pSrc, int n);
// Frees the old text; a null source gives an empty text, an empty source
// no text (an empty one with bAllowEmpty), any other a copy.
void AssignWideString(wchar_t*& pText, const wchar_t* pSrc, bool bAllowEmpty);
void AssignString(wchar_t*& pText, wxString str, bool bAllowEmpty);
// As AssignString with the C allocator.
void AssignStringMalloc(wchar_t*& pText, wxString str, bool bAllowEmpty);
void ConcatWide3(wchar_t*& pText, const wchar_t* pA, const wchar_t* pB, const wchar_t* pC, bool bAllowEmpty);
// Zero-fills nSize characters and copies at most nSize - 1.
void CopyToBuffer(wxString str, wchar_t* pDst, int nSize);
bool ReplaceNonDigits(wchar_t* pText, wchar_t cReplacement);
std::string WideToNarrow(const wchar_t* pText);
std::string WideCopyToNarrow(const wchar_t* pText);
bool DiffersIgnoringCase(const wxString& a, const wxString& b);
wxString SanitizeFileName(const wchar_t* pText);
wxString SanitizeFileNameEx(const wchar_t* pText);
wxString CollapseSpaces(const wxString& str);
void RemoveRange(wxString& str, int nStart, int nCount);
wxString ComposeLine(const stComposeLine& rec);

// Bridges to wxString.
wxString ToWxString(const wchar_t* pText);
void AssignText(wxString& str, const wchar_t* pText);
wxString CopyString(const wxString& str);
wxString EmptyString();
wxString NarrowToWxString(const std::string& bytes);
void IntToString(int n, wxString& out);
// pBuffer holds at least twice the digits plus one characters.
void IntToWide(int n, wchar_t* pBuffer);

// Byte buffers.
void FreeByteBuffer(stByteBuffer*& pBuffer);
stByteBuffer* CloneByteBuffer(const stByteBuffer* pBuffer);
void FreeTextRecord(stTextRecord*& pRecord);
void* Realloc(void* pBlock, size_t nSize);
// Hex digit pairs (other characters skipped), or with bRaw two bytes per
// character; str is emptied. pBytes gets length + 2 bytes, zero-ended.
bool HexTextToBytes(wxString& str, uint8_t*& pBytes, uint32_t& nLength, bool bRaw);

// Characters.
int Utf8SequenceSize(const uint8_t* p);
uint16_t SwapBytes16(uint16_t n);
bool IsHexDigit(wchar_t c);
int HexDigitValue(wchar_t c);
bool HexPairToByte(wchar_t cHigh, wchar_t cLow, uint8_t& nByte);
int CountUtf8ExtraBytes(const uint8_t* p, int nCount);
int FindFirstOf(const wchar_t* pText, const wchar_t* pSet);
// pOut holds one character per input byte.
bool Utf8ToWideAuto(const uint8_t* p, int nCount, wchar_t* pOut, int& nLength);
std::string TranscodeUtf8(const uint8_t* p, int nCount, int nCodePage, int& nLength);

// Line nodes and difference rows.
// The bytes of a line to show and compare: a pending edit takes the place
// of the stored text unless bOwnText or the node's TL_OWN_TEXT says
// otherwise. With bCopy an array-new copy of length + 2 bytes, ending in 0,
// which the caller owns.
char* GetLineBytes(const stTextLine* pNode, bool bOwnText, uint32_t* pLength, int* pEdited, bool bCopy);
void GetLineKindSides(uint8_t nKind, int& nLeft, int& nRight, uint8_t* pLetterA, uint8_t* pLetterB);

// Display.
// Columns from nColumn to the next tab stop of size nTab: 1 to nTab.
int RoundDiv(int nTab, int nColumn);
void ExpandDisplayChar(wchar_t* pOut, int nCapacity, wchar_t c, int& nPos, int& nColumn, int& nExtra,
                       bool bMarks, int nTab);

// Storing and parsing.
int SetArrayItem(wchar_t* pArray, int nIndex, int nColumn, wchar_t cValue, int nWindowStart, int nWindowLength,
                 int nCapacity, bool& bOverflow);
bool ParseCodePageFontData(const wchar_t* pText, const void* pIgnored, int32_t* pFirst, int32_t* pSecond,
                           int32_t* pThird);
uint64_t PackPair(const uint32_t* pLow, const uint32_t* pHigh);
void UnpackPair(uint64_t n, uint32_t& nLow, uint32_t& nHigh);

// Date and time pattern fields: the run of equal characters at nPos, and
// the field of one pattern letter replaced in place by its value (nPos
// moves past it; a run of an unsupported length is skipped unchanged).
int CountRun(const wxString& pattern, size_t nPos);
void RenderPatternField(wxString& pattern, size_t& nPos, const struct tm& when);

} // namespace tdxText
