/*
 * Offers free helpers for text buffers, character and hex conversion, display layout and date
 * patterns. Owned wide buffers come in two families that must not be mixed: NewWideText and the
 * functions built on it use new[], while AssignStringMalloc and ConcatWide3 use calloc and free.
 * TranscodeUtf8 goes through a wide buffer filled by Utf8ToWideAuto. RenderPatternField handles
 * one run of equal letters a call and moves the caller's position, so a whole pattern needs a loop
 * around it.
 */
#include "engine/model/tdxTextUtil.h"

#include "engine/file/CConvertor95.h"
#include "engine/model/TextModel.h"
#include "engine/file/tdxCharDecoding.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <new>
#include <vector>
#include <wx/intl.h>

namespace tdxText {

// The block is zeroed and has two spare characters, so the text is terminated even when pSrc is
// null or nLength is 0. The caller frees it with delete[]; null means the allocation failed.
wchar_t* NewWideText(const wchar_t* pSrc, size_t nLength)
{
    wchar_t* p = new (std::nothrow) wchar_t[nLength + 2]();
    if (p && pSrc && nLength)
        std::wmemcpy(p, pSrc, nLength);
    return p;
}

int CopyChars(char* pDst, const char* pSrc, int n)
{
    if (!pDst || n < 0)
        return 0;
    if (pSrc)
        std::strncpy(pDst, pSrc, size_t(n));
    else
        std::memset(pDst, 0, size_t(n));
    // strncpy writes no terminator when the source has n or more characters, so pDst must have
    // room for n + 1.
    pDst[n] = 0;
    return 0;
}

int CopyWideChars(wchar_t* pDst, const wchar_t* pSrc, int n)
{
    if (pDst && pSrc && n > 0)
        std::wcsncpy(pDst, pSrc, size_t(n));
    return 0;
}

// The old buffer goes first, so pSrc must not point into it. A null source gives an empty string,
// while an empty source gives null unless bAllowEmpty is set.
void AssignWideString(wchar_t*& pText, const wchar_t* pSrc, bool bAllowEmpty)
{
    delete[] pText;
    pText = nullptr;
    if (!pSrc) {
        pText = NewWideText(nullptr, 0);
        return;
    }
    size_t n = std::wcslen(pSrc);
    if (n || bAllowEmpty)
        pText = NewWideText(pSrc, n);
}

void AssignString(wchar_t*& pText, wxString str, bool bAllowEmpty)
{
    delete[] pText;
    pText = nullptr;
    if (!str.empty() || bAllowEmpty)
        pText = NewWideText(str.wc_str(), str.length());
}

void AssignStringMalloc(wchar_t*& pText, wxString str, bool bAllowEmpty)
{
    std::free(pText);
    pText = nullptr;
    if (str.empty() && !bAllowEmpty)
        return;
    size_t n = str.length();
    pText = static_cast<wchar_t*>(std::calloc(n + 2, sizeof(wchar_t)));
    if (pText && n)
        std::wmemcpy(pText, str.wc_str(), n);
}

// The old pText is freed first, so none of the three parts may point into it. Three null parts
// give an empty string whatever bAllowEmpty says; parts that are merely empty give null without
// it.
void ConcatWide3(wchar_t*& pText, const wchar_t* pA, const wchar_t* pB, const wchar_t* pC, bool bAllowEmpty)
{
    std::free(pText);
    pText = nullptr;
    if (!pA && !pB && !pC) {
        pText = static_cast<wchar_t*>(std::calloc(2, sizeof(wchar_t)));
        return;
    }
    size_t nA = pA ? std::wcslen(pA) : 0, nB = pB ? std::wcslen(pB) : 0, nC = pC ? std::wcslen(pC) : 0;
    size_t n = nA + nB + nC;
    if (!n && !bAllowEmpty)
        return;
    pText = static_cast<wchar_t*>(std::calloc(n + 2, sizeof(wchar_t)));
    if (!pText)
        return;
    if (nA)
        std::wmemcpy(pText, pA, nA);
    if (nB)
        std::wmemcpy(pText + nA, pB, nB);
    if (nC)
        std::wmemcpy(pText + nA + nB, pC, nC);
}

// The whole buffer is zeroed and its last slot kept free, so a size of 4 turns "abcdef" into "abc"
// with its terminator.
void CopyToBuffer(wxString str, wchar_t* pDst, int nSize)
{
    if (!pDst || nSize < 1)
        return;
    std::wmemset(pDst, 0, size_t(nSize));
    size_t n = std::min(str.length(), size_t(nSize - 1));
    if (n)
        std::wmemcpy(pDst, str.wc_str(), n);
}

// Works in place; true says that there was text, not that a character was replaced. With '_' the
// text "1.2a" becomes "1_2_".
bool ReplaceNonDigits(wchar_t* pText, wchar_t cReplacement)
{
    if (!pText || !*pText)
        return false;
    for (wchar_t* p = pText; *p; ++p)
        if (*p < L'0' || *p > L'9')
            *p = cReplacement;
    return true;
}

// Converts by the current C locale in two passes, the first only measuring. A character the locale
// cannot express makes the result empty, which looks the same as empty input.
std::string WideToNarrow(const wchar_t* pText)
{
    if (!pText || !*pText)
        return std::string();
    if (std::wcslen(pText) > (size_t(1) << 30))
        return std::string();
    // Room for the whole text: in a multibyte locale a character may take
    // several bytes, and a buffer of one byte per character cut it off.
    size_t n = std::wcstombs(nullptr, pText, 0);
    if (n == size_t(-1))
        return std::string();
    std::string buf(n + 1, '\0');
    size_t nOut = std::wcstombs(&buf[0], pText, n + 1);
    if (nOut == size_t(-1) || nOut > n)
        return std::string();
    buf.resize(nOut);
    return buf;
}

std::string WideCopyToNarrow(const wchar_t* pText)
{
    if (!pText)
        return std::string();
    std::wstring copy(pText);
    return WideToNarrow(copy.c_str());
}

bool DiffersIgnoringCase(const wxString& a, const wxString& b)
{
    // An empty b counts as no difference, whatever a holds.
    if (b.empty())
        return false;
    return a.CmpNoCase(b) != 0;
}

wxString SanitizeFileName(const wchar_t* pText)
{
    wxString s(pText ? pText : L"");
    for (auto it = s.begin(); it != s.end(); ++it) {
        wxUniChar c = *it;
        if (c == '?' || c == '|' || c == '<' || c == '>' || c == ':' || c == '\\' || c == '/')
            *it = '_';
    }
    return s;
}

wxString SanitizeFileNameEx(const wchar_t* pText)
{
    return SanitizeFileName(pText);
}

// Drops every space except a run enclosed directly by two quotes: a " " b becomes a" "b, but "a b"
// becomes "ab".
wxString CollapseSpaces(const wxString& str)
{
    std::wstring s = str.ToStdWstring(), out;
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'"') {
            out += c;
            size_t j = i + 1;
            while (j < s.size() && s[j] == L' ')
                ++j;
            if (j > i + 1 && j < s.size() && s[j] == L'"') {
                out.append(s, i + 1, j - i - 1); // a quoted run of spaces stays whole
                i = j - 1;
            }
        } else if (c != L' ') {
            out += c;
        }
    }
    return wxString(out);
}

// All or nothing: a range reaching past the end removes nothing. The sum is taken in size_t, so
// two large ints cannot overflow.
void RemoveRange(wxString& str, int nStart, int nCount)
{
    if (nStart < 0 || nCount < 0)
        return;
    if (str.length() >= size_t(nStart) + size_t(nCount))
        str.erase(size_t(nStart), size_t(nCount));
}

// The left text fixes the length of the line; centre and right overwrite characters in it and are
// cut at its end. On a line of 80, a centre of 10 starts at 35 and a right part of 6 at 74. The
// right part is put last and wins where they overlap.
wxString ComposeLine(const stComposeLine& rec)
{
    auto Len = [](const wchar_t* p) { return wcsnlen(p, 783); };
    size_t nLine = Len(rec.m_aLeft), nCentre = Len(rec.m_aCentre), nRight = Len(rec.m_aRight);
    std::wstring line(rec.m_aLeft, nLine);
    auto Put = [&](const wchar_t* p, size_t n, size_t nAt) {
        for (size_t i = 0; i < n && nAt + i < nLine; ++i)
            line[nAt + i] = p[i];
    };
    Put(rec.m_aCentre, nCentre, nLine > nCentre ? (nLine - nCentre) / 2 : 0);
    Put(rec.m_aRight, nRight, nLine > nRight ? nLine - nRight : 0);
    return wxString(line);
}

wxString ToWxString(const wchar_t* pText)
{
    return pText ? wxString(pText) : wxString();
}

void AssignText(wxString& str, const wchar_t* pText)
{
    if (pText)
        str = pText;
}

wxString CopyString(const wxString& str)
{
    return wxString(str);
}

wxString EmptyString()
{
    return wxString();
}

wxString NarrowToWxString(const std::string& bytes)
{
    if (bytes.empty() || bytes.size() > INT32_MAX)
        return wxString();
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    int n = int(bytes.size());
    std::vector<wchar_t> buf(bytes.size() + 1);
    int nOut = tdxCharDecoding::MultiByteToWide(0, 0, p, n, buf.data(), int(buf.size()));
    // A count above the buffer size is taken as the size needed, and the conversion runs once more
    // with that much room.
    if (nOut > int(buf.size())) {
        buf.resize(size_t(nOut));
        nOut = tdxCharDecoding::MultiByteToWide(0, 0, p, n, buf.data(), int(buf.size()));
    }
    if (nOut <= 0 || nOut > int(buf.size()))
        return wxString();
    return wxString(buf.data(), size_t(nOut));
}

void IntToString(int n, wxString& out)
{
    out = wxString::Format(_("%i"), n);
}

void IntToWide(int n, wchar_t* pBuffer)
{
    if (!pBuffer)
        return;
    char text[32];
    int nLen = std::snprintf(text, sizeof text, "%i", n);
    // mbstowcs stops at the terminator, so pBuffer needs up to 12 characters: the 11 of
    // -2147483648 and the terminator.
    size_t nOut = std::mbstowcs(pBuffer, text, size_t(2 * nLen + 1));
    if (nOut == size_t(-1))
        pBuffer[0] = 0;
}

void FreeByteBuffer(stByteBuffer*& pBuffer)
{
    if (!pBuffer)
        return;
    delete[] pBuffer->m_pBytes;
    delete pBuffer;
    pBuffer = nullptr;
}

// A non-null result does not prove that bytes were copied: the struct is also returned when the
// source has none or their allocation failed.
stByteBuffer* CloneByteBuffer(const stByteBuffer* pBuffer)
{
    if (!pBuffer)
        return nullptr;
    stByteBuffer* p = new (std::nothrow) stByteBuffer;
    if (!p)
        return nullptr;
    if (pBuffer->m_pBytes && pBuffer->m_nLength > 0) {
        p->m_pBytes = new (std::nothrow) char[size_t(pBuffer->m_nLength) + 1];
        if (p->m_pBytes) {
            // Every byte, also past an embedded NUL (a string copy would
            // lose them).
            std::memcpy(p->m_pBytes, pBuffer->m_pBytes, pBuffer->m_nLength);
            p->m_pBytes[pBuffer->m_nLength] = 0;
            p->m_nLength = pBuffer->m_nLength;
        }
    }
    return p;
}

void FreeTextRecord(stTextRecord*& pRecord)
{
    if (!pRecord)
        return;
    delete[] pRecord->m_pText;
    delete pRecord;
    pRecord = nullptr;
}

void* Realloc(void* pBlock, size_t nSize)
{
    // realloc with size 0 may free the block and return null; asking for 1 keeps null as a sign of
    // failure, with the old block still valid.
    return std::realloc(pBlock, nSize ? nSize : 1);
}

// str is emptied on success and failure alike, and the old pBytes is overwritten without being
// freed. In hex mode other characters are skipped and the digits paired: "4A 6" gives the byte
// 0x4A, and the lone 6 is dropped.
bool HexTextToBytes(wxString& str, uint8_t*& pBytes, uint32_t& nLength, bool bRaw)
{
    std::vector<uint8_t> out;
    if (bRaw) {
        for (wxUniChar c : str) {
            // Two bytes for each character, the low one first: 0x20AC gives AC 20.
            uint32_t v = uint32_t(c.GetValue());
            out.push_back(uint8_t(v & 0xFF));
            out.push_back(uint8_t((v >> 8) & 0xFF));
        }
    } else {
        int nHigh = -1;
        for (wxUniChar c : str) {
            int v = HexDigitValue(wchar_t(c.GetValue()));
            if (v < 0)
                continue;
            if (nHigh < 0) {
                nHigh = v;
            } else {
                out.push_back(uint8_t(nHigh * 16 + v));
                nHigh = -1;
            }
        }
    }
    str.clear();
    pBytes = nullptr;
    nLength = 0;
    if (out.empty())
        return false;
    pBytes = new (std::nothrow) uint8_t[out.size() + 2]();
    if (!pBytes)
        return false;
    std::memcpy(pBytes, out.data(), out.size());
    nLength = uint32_t(out.size());
    return true;
}

// Each byte is read only after the one before it has passed, so a text ending in a zero byte is
// not overrun. E2 82 AC gives 3; a broken sequence or a four-byte lead gives 0.
int Utf8SequenceSize(const uint8_t* p)
{
    if (!p)
        return 0;
    if (p[0] < 0x80)
        return 1;
    if ((p[0] & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80)
        return 2;
    if ((p[0] & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80)
        return 3;
    return 0;
}

uint16_t SwapBytes16(uint16_t n)
{
    return uint16_t((n >> 8) | (n << 8));
}

bool IsHexDigit(wchar_t c)
{
    return HexDigitValue(c) >= 0;
}

int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return int(c - L'0');
    if (c >= L'A' && c <= L'F')
        return int(c - L'A') + 10;
    if (c >= L'a' && c <= L'f')
        return int(c - L'a') + 10;
    return -1;
}

bool HexPairToByte(wchar_t cHigh, wchar_t cLow, uint8_t& nByte)
{
    int h = HexDigitValue(cHigh), l = HexDigitValue(cLow);
    if (h < 0 || l < 0)
        return false;
    nByte = uint8_t(16 * h + l);
    return true;
}

int CountUtf8ExtraBytes(const uint8_t* p, int nCount)
{
    if (!p || nCount < 1)
        return 0;
    int n = 0;
    for (int i = 0; i < nCount; ++i) {
        int nLen = tdxCharDecoding::Utf8SequenceLength(p[i]);
        if (nLen > 1)
            n += nLen - 1;
    }
    return n;
}

int FindFirstOf(const wchar_t* pText, const wchar_t* pSet)
{
    if (!pText || !pSet)
        return -1;
    size_t n = std::wcscspn(pText, pSet);
    // wcscspn returns the text length when nothing matches; the terminator found there is turned
    // into -1.
    return pText[n] ? int(n) : -1;
}

// pOut needs room for nCount characters. The second converter runs only when the first yields
// nothing, and a count above that room is treated as failure.
bool Utf8ToWideAuto(const uint8_t* p, int nCount, wchar_t* pOut, int& nLength)
{
    nLength = 0;
    if (!p || !pOut || nCount < 1)
        return false;
    int n = CConvertor95::Utf8ToWide(p, nCount, pOut);
    if (n <= 0) {
        n = tdxCharDecoding::MultiByteToWide(65001, 0, p, nCount, pOut, nCount);
        if (n > nCount)
            n = 0; // would not fit
    }
    nLength = n > 0 ? n : 0;
    return nLength > 0;
}

std::string TranscodeUtf8(const uint8_t* p, int nCount, int nCodePage, int& nLength)
{
    nLength = 0;
    if (!p || nCount < 1)
        return std::string();
    std::vector<wchar_t> wide(size_t(nCount) + 1);
    int nWide = 0;
    if (!Utf8ToWideAuto(p, nCount, wide.data(), nWide))
        return std::string();
    // Four bytes are allowed for each wide character; a result that needs more is given up as an
    // empty string with nLength 0.
    std::vector<uint8_t> out(size_t(nWide) * 4 + 4);
    int n = tdxCharDecoding::WideToMultiByte(nCodePage, 0, wide.data(), nWide, out.data(), int(out.size()));
    if (n <= 0 || n > int(out.size()))
        return std::string();
    nLength = n;
    return std::string(reinterpret_cast<const char*>(out.data()), size_t(n));
}

// Without bCopy the pointer leads into the line's own data and must not be freed; with it the
// caller gets a new[] block ending in two zeros. pLength is filled even when that allocation
// fails.
char* GetLineBytes(const stTextLine* pNode, bool bOwnText, uint32_t* pLength, int* pEdited, bool bCopy)
{
    if (pLength)
        *pLength = 0;
    if (pEdited)
        *pEdited = 0;
    if (!pNode)
        return nullptr;
    const char* pBytes = pNode->m_pText;
    uint32_t nLength = pNode->m_nLength;
    bool bEdited = (pNode->m_nFlags & TL_EDITED) != 0;
    // A line with its own text is read from m_pText even when edited, and the edit is only
    // reported. Otherwise an edited line takes its bytes from m_pEdit.
    if (bOwnText || (pNode->m_nFlags & TL_OWN_TEXT)) {
        if (bEdited && pEdited)
            *pEdited = 1;
    } else if (bEdited && pNode->m_pEdit) {
        pBytes = pNode->m_pEdit->m_pBytes;
        nLength = pNode->m_pEdit->m_nLength;
        if (pEdited)
            *pEdited = 1;
    }
    if (pLength)
        *pLength = nLength;
    if (!bCopy)
        return const_cast<char*>(pBytes);
    if (!pBytes)
        return nullptr;
    char* pCopy = new (std::nothrow) char[size_t(nLength) + 2]();
    if (pCopy && nLength)
        std::memcpy(pCopy, pBytes, nLength);
    return pCopy;
}

void GetLineKindSides(uint8_t nKind, int& nLeft, int& nRight, uint8_t* pLetterA, uint8_t* pLetterB)
{
    uint8_t a = 0, b = 0;
    switch (nKind) {
    case 'a':
    case 'b':
        nLeft = 0;
        nRight = 1;
        a = 'b';
        b = 'a';
        break;
    case 'c':
        nLeft = nRight = 1;
        a = b = 'c';
        break;
    case 'd':
    case 'e':
        nLeft = 1;
        nRight = 0;
        a = 'd';
        b = 'e';
        break;
    default:
        nLeft = nRight = 0;
        return;
    }
    // The letters are written only when both pointers are given; an unknown kind leaves them
    // untouched and sets both counts to 0.
    if (pLetterA && pLetterB) {
        *pLetterA = a;
        *pLetterB = b;
    }
}

// Gives the distance from a zero-based column to the next tab stop: with tabs of 8, column 3 gives
// 5, and column 8, already on a stop, gives a full 8.
int RoundDiv(int nTab, int nColumn)
{
    if (nColumn < 1 || nTab < 1)
        return nTab;
    int q = int(std::floor(double(nColumn) / double(nTab)));
    return (q + 1) * nTab - nColumn;
}

void ExpandDisplayChar(wchar_t* pOut, int nCapacity, wchar_t c, int& nPos, int& nColumn, int& nExtra, bool bMarks,
                       int nTab)
{
    if (!pOut)
        return;
    auto Append = [&](wchar_t ch) {
        if (nPos >= 0 && nPos < nCapacity)
            pOut[nPos++] = ch;
    };
    switch (c) {
    case L' ':
        Append(bMarks ? wchar_t(183) : L' ');
        break;
    case 0:
        Append(bMarks ? wchar_t(164) : L' ');
        break;
    case L'\t': {
        Append(bMarks ? wchar_t(187) : L' ');
        int n = RoundDiv(nTab, nColumn);
        // A tab at column 3 with stops of 8 takes 5 cells, the first already appended. nExtra
        // grows by 4; the loop moves nColumn to 7 and the shared step at the end to 8.
        nExtra += n - 1;
        for (int i = 1; i < n; ++i) {
            Append(L' ');
            ++nColumn;
        }
        break;
    }
    case L'\n':
    case L'\r':
        break;
    default:
        Append(c);
        break;
    }
    ++nColumn;
}

// Returns the next free index; bOverflow is only set here, never cleared, so the caller must start
// it at false. With a window, columns before nWindowStart are passed over, and filling the last
// slot already raises the flag: index 9 of 10 is stored and reports it. Without a window only a
// call that comes with index 10 does.
int SetArrayItem(wchar_t* pArray, int nIndex, int nColumn, wchar_t cValue, int nWindowStart, int nWindowLength,
                 int nCapacity, bool& bOverflow)
{
    if (nWindowStart >= 1 && nWindowLength >= 1) {
        if (nColumn >= nWindowStart && nIndex >= 0 && nIndex < nCapacity && pArray)
            pArray[nIndex++] = cValue;
    } else if (nIndex >= 0) {
        if (nIndex >= nCapacity) {
            bOverflow = true;
            return nIndex;
        }
        if (pArray)
            pArray[nIndex] = cValue;
        return nIndex + 1;
    }
    if (nIndex < nCapacity)
        return nIndex;
    bOverflow = true;
    return nIndex;
}

// Reads up to three numbers between bars: |1252|NULL|x gives 1252, 0 and -1. Outputs of fields
// that are missing altogether keep their old values, and true says only that the text was not
// empty.
bool ParseCodePageFontData(const wchar_t* pText, const void*, int32_t* pFirst, int32_t* pSecond, int32_t* pThird)
{
    if (!pText || !*pText)
        return false;
    wxString s(pText);
    if (s.StartsWith("|"))
        s.erase(0, 1);
    int32_t* outs[3] = {pFirst, pSecond, pThird};
    wxString strNull = _("NULL");
    size_t nPos = 0;
    // nPos may equal the length, so a bar at the end still yields an empty field, read as -1.
    for (int i = 0; i < 3 && nPos <= s.length(); ++i) {
        size_t nBar = s.find('|', nPos);
        wxString field = s.substr(nPos, nBar == wxString::npos ? wxString::npos : nBar - nPos);
        long v = -1;
        if (field == strNull)
            v = 0;
        else if (!field.ToLong(&v))
            v = -1; // not a number: no encoding
        if (outs[i])
            *outs[i] = int32_t(v);
        if (nBar == wxString::npos)
            break;
        nPos = nBar + 1;
    }
    return true;
}

uint64_t PackPair(const uint32_t* pLow, const uint32_t* pHigh)
{
    return (uint64_t(pHigh ? *pHigh : 0) << 32) | (pLow ? *pLow : 0);
}

void UnpackPair(uint64_t n, uint32_t& nLow, uint32_t& nHigh)
{
    nLow = uint32_t(n);
    nHigh = uint32_t(n >> 32);
}

int CountRun(const wxString& pattern, size_t nPos)
{
    if (nPos >= pattern.length())
        return 0;
    wxUniChar c = pattern[nPos];
    size_t n = nPos;
    while (n < pattern.length() && pattern[n] == c)
        ++n;
    return int(n - nPos);
}

namespace {
wxString TwoDigits(int n)
{
    // 7 is first padded to a blank and 7, then becomes 07; a longer number keeps all its digits.
    wxString s = wxString::Format("%2d", n);
    if (s.length() && s[0] == ' ')
        s[0] = '0';
    return s;
}

wxString Strftime(const char* fmt, const struct tm& when)
{
    char buf[128];
    size_t n = std::strftime(buf, sizeof buf, fmt, &when);
    return wxString(buf, wxConvLibc, n);
}
} // namespace

// Replaces the run at nPos by its value and leaves nPos behind it, so that letters inside the
// value are not read as pattern. In the year 2024, yyyy-MM at position 0 becomes 2024-MM and nPos
// becomes 4.
void RenderPatternField(wxString& pattern, size_t& nPos, const struct tm& when)
{
    int nRun = CountRun(pattern, nPos);
    if (!nRun)
        return;
    wxUniChar c = pattern[nPos];
    wxString value;
    bool bOk = true;
    int nHour12 = when.tm_hour > 12 ? when.tm_hour - 12 : when.tm_hour;
    auto Pick = [&](int n1, int n2) {
        if (nRun == 1)
            value = wxString::Format("%d", n1);
        else if (nRun == 2)
            value = TwoDigits(n2);
        else
            bOk = false;
    };
    switch (char(c.GetValue())) {
    case 's':
        Pick(when.tm_sec, when.tm_sec);
        break;
    case 'm':
        Pick(when.tm_min, when.tm_min);
        break;
    case 'H':
        Pick(when.tm_hour, when.tm_hour);
        break;
    case 'h':
        Pick(nHour12, nHour12);
        break;
    case 't':
        if (nRun == 1)
            value = when.tm_hour > 11 ? "p" : "a";
        else if (nRun == 2)
            value = when.tm_hour > 11 ? "pm" : "am";
        else
            bOk = false;
        break;
    case 'y': {
        wxString year = wxString::Format("%d", when.tm_year + 1900);
        if (nRun == 2)
            value = year.length() > 2 ? year.substr(2) : wxString();
        else if (nRun == 4)
            value = wxString::Format("%4d", when.tm_year + 1900);
        else
            bOk = false;
        break;
    }
    case 'D':
        if (nRun == 1) {
            value = wxString::Format("%d", when.tm_yday + 1);
        } else if (nRun == 3) {
            // tm_yday counts from 0: a value of 4 is day 5, padded with two blanks that then turn
            // into zeros, giving 005.
            value = wxString::Format("%3d", when.tm_yday + 1);
            value.Replace(" ", "0");
        } else {
            bOk = false;
        }
        break;
    case 'M':
        // One or two letters give the number, three the first three characters of the month name,
        // four the whole name in the current locale.
        if (nRun <= 2)
            Pick(when.tm_mon + 1, when.tm_mon + 1);
        else if (nRun == 3)
            value = Strftime("%B", when).substr(0, 3);
        else if (nRun == 4)
            value = Strftime("%B", when);
        else
            bOk = false;
        break;
    case 'd':
        if (nRun <= 2)
            Pick(when.tm_mday, when.tm_mday);
        else if (nRun == 3)
            value = Strftime("%A", when).substr(0, 3);
        else if (nRun == 4)
            value = Strftime("%A", when);
        else
            bOk = false;
        break;
    case 'w': {
        int nWeek = 0;
        // %U counts weeks that start on Sunday. Going through an int lets one w give 7 and two
        // give 07.
        Strftime("%U", when).ToInt(&nWeek);
        Pick(nWeek, nWeek);
        break;
    }
    case '~':
        if (nRun == 1)
            value = _(" ");
        else
            bOk = false;
        break;
    default:
        bOk = false;
        break;
    }
    // Stepping over the whole run keeps a caller's loop moving although nothing is replaced.
    if (!bOk) {
        nPos += size_t(nRun); // unsupported: skipped unchanged
        return;
    }
    pattern.replace(nPos, size_t(nRun), value);
    nPos += value.length();
}

} // namespace tdxText
