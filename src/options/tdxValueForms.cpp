/*
 * Turns option values into stored text and back. The numeric readers share ReadNumber and differ
 * in base and clamp range, while string values pass through HexEncode and HexDecode, so a list can
 * join its items with "|" and never meet that character inside an item. Lists and the window
 * rectangle are cut apart by the same SplitList. No function keeps state between calls, so they
 * may be used in any order.
 */
#include "options/tdxValueForms.h"

#include <wx/strconv.h>

#include <cwctype>
#include <limits>
#include <vector>

namespace {

const char g_szHexDigits[] = "0123456789ABCDEF";

int DigitValue(wchar_t ch, int nBase)
{
    int n = -1;
    if (ch >= L'0' && ch <= L'9')
        n = ch - L'0';
    else if (ch >= L'a' && ch <= L'z')
        n = ch - L'a' + 10;
    else if (ch >= L'A' && ch <= L'Z')
        n = ch - L'A' + 10;
    // Letters are valued up to Z and the base does the filtering here: in base 16 an F gives 15
    // and passes, a G gives 16 and becomes -1.
    return n < nBase ? n : -1;
}

// The wcstol/wcstoll rules: blanks, an optional sign, digits (base 16 may start with 0x),
// stop at the first other character, clamp to [nMin, nMax].
int64_t ReadNumber(const wxString& strText, int nBase, int64_t nMin, int64_t nMax)
{
    auto it = strText.begin();
    const auto end = strText.end();
    while (it != end && std::iswspace(static_cast<wint_t>((*it).GetValue())))
        ++it;
    bool bNegative = false;
    if (it != end && (*it == '+' || *it == '-')) {
        bNegative = *it == '-';
        ++it;
    }
    // The prefix is skipped only when a hex digit follows it: "0x1F" is read from the 1, while
    // "0xZ" reads its 0, stops at the x and gives 0.
    if (nBase == 16 && it != end && *it == '0') {
        auto next = it + 1;
        if (next != end && (*next == 'x' || *next == 'X') && next + 1 != end
            && DigitValue(static_cast<wchar_t>((*(next + 1)).GetValue()), 16) >= 0)
            it = next + 1;
    }
    // Accumulate as a negative number so that the minimum needs no special case.
    const int64_t nLimit = bNegative ? nMin : -nMax;
    // Stays at or below zero: "123" runs through -1, -12 and -123 and is negated on return.
    int64_t nAcc = 0;
    bool bOverflow = false;
    for (; it != end; ++it) {
        int d = DigitValue(static_cast<wchar_t>((*it).GetValue()), nBase);
        if (d < 0)
            break;
        // Once the range is left, further digits are passed over and the sign alone decides the
        // result.
        if (bOverflow)
            continue;
        int64_t nNext = 0;
        // The builtins catch leaving 64 bits, the last test a narrower range. For 32 bits,
        // "2147483648" reaches -2147483648, which is below the limit of -2147483647, so the result
        // is 2147483647.
        if (__builtin_mul_overflow(nAcc, nBase, &nNext) || __builtin_sub_overflow(nNext, d, &nNext)
            || nNext < nLimit)
            bOverflow = true;
        else
            nAcc = nNext;
    }
    if (bOverflow)
        return bNegative ? nMin : nMax;
    return bNegative ? nAcc : -nAcc;
}

int32_t ReadDecimal(const wxString& strText)
{
    return static_cast<int32_t>(ReadNumber(strText, 10, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()));
}

// The items of a "|" list: empty pieces after the last non-empty one are dropped, and a
// text of separators only gives one empty item.
std::vector<wxString> SplitList(const wxString& strText)
{
    std::vector<wxString> items;
    // An empty text gives no item at all, so HexListToArray leaves its array empty and has nothing
    // to repeat.
    if (strText.empty())
        return items;
    size_t nStart = 0;
    for (;;) {
        size_t nBar = strText.find('|', nStart);
        if (nBar == wxString::npos) {
            items.push_back(strText.substr(nStart));
            break;
        }
        items.push_back(strText.substr(nStart, nBar - nStart));
        nStart = nBar + 1;
    }
    // Inner empty pieces stay because they hold a position: "41||42||" keeps "41", "" and "42".
    size_t nKeep = items.size();
    while (nKeep > 0 && items[nKeep - 1].empty())
        --nKeep;
    items.resize(nKeep == 0 ? 1 : nKeep);
    return items;
}

} // namespace

wxString HexEncode(const wxString& strText)
{
    wxString strHex;
    if (strText.empty())
        return strHex;
    wxMBConvUTF8 conv;
    size_t nLen = 0;
    wxCharBuffer buf = conv.cWC2MB(strText.wc_str(), strText.length(), &nLen);
    const char* p = buf.data();
    // A failed conversion leaves no data, and the result is then the empty text.
    if (!p)
        return strHex;
    strHex.reserve(nLen * 2);
    for (size_t i = 0; i < nLen && p[i] != '\0'; ++i) {
        auto b = static_cast<unsigned char>(p[i]);
        // High half first: "é" is the bytes C3 A9 and becomes "C3A9".
        strHex += g_szHexDigits[b >> 4];
        strHex += g_szHexDigits[b & 0x0F];
    }
    return strHex;
}

wxString HexDecode(const wxString& strHex)
{
    // All bytes are gathered before converting, since one UTF-8 character can span several digit
    // pairs.
    std::string bytes;
    bytes.reserve(strHex.length() / 2 + 1);
    const size_t nLen = strHex.length();
    auto nibble = [&](size_t i) {
        int d = DigitValue(static_cast<wchar_t>(strHex[i].GetValue()), 16);
        return d < 0 ? 0 : d;
    };
    for (size_t i = 0; i < nLen; i += 2) {
        int hi = nibble(i);
        // For example "414" gives the bytes 0x41 and 0x40, the text "A@".
        int lo = i + 1 < nLen ? nibble(i + 1) : 0;
        char b = static_cast<char>((hi << 4) | lo);
        if (b == '\0')
            break;
        bytes += b;
    }
    if (bytes.empty())
        return wxString();
    wxMBConvUTF8 conv;
    return wxString(bytes.data(), conv, bytes.size());
}

void StringToBool(bool& bValue, const wxString& strText)
{
    bValue = !strText.IsSameAs(wxS("false"), false);
}

void BoolToString(const bool& bValue, wxString& strText)
{
    strText = bValue ? wxS("true") : wxS("false");
}

void StringToInt(int32_t& nValue, const wxString& strText)
{
    nValue = ReadDecimal(strText);
}

void IntToString(const int32_t& nValue, wxString& strText)
{
    strText.Printf(wxS("%d"), static_cast<int>(nValue));
}

void StringToInt64(int64_t& nValue, const wxString& strText)
{
    nValue = ReadNumber(strText, 10, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max());
}

void Int64ToString(const int64_t& nValue, wxString& strText)
{
    strText.Printf(wxS("%lld"), static_cast<long long>(nValue));
}

void HexToByte(uint8_t& nValue, const wxString& strText)
{
    if (strText.empty()) {
        nValue = 0;
        return;
    }
    // Read in full width and cut afterwards, not clamped to a byte: "0x1FF" is 511 and keeps 0xFF,
    // and "-1" gives 0xFF too.
    int64_t n = ReadNumber(strText, 16, std::numeric_limits<int64_t>::min(),
                           std::numeric_limits<int64_t>::max());
    nValue = static_cast<uint8_t>(static_cast<uint64_t>(n) & 0xFF);
}

void ByteToString(const uint8_t& nValue, wxString& strText)
{
    strText.Printf(wxS("0x%02x"), static_cast<unsigned>(nValue));
}

void HexStringToString(wxString& strValue, const wxString& strText)
{
    strValue = HexDecode(strText);
}

void StringToHexString(const wxString& strValue, wxString& strText)
{
    strText = HexEncode(strValue);
}

void HexListToArray(wxArrayString& slValue, const wxString& strText, const wxString& strFillForm)
{
    slValue.Empty();
    for (const wxString& item : SplitList(strText))
        slValue.Add(HexDecode(item));
    if (slValue.GetCount() != 1)
        return;
    size_t nBar = strFillForm.find('|');
    if (nBar == wxString::npos || nBar + 1 >= strFillForm.length())
        return;
    // With the form "3|1" the text "41" becomes "A", "A", "A"; with "3|0" it stays one item.
    if (ReadDecimal(strFillForm.substr(nBar + 1)) == 0)
        return;
    const int32_t nCount = ReadDecimal(strFillForm.substr(0, nBar));
    // Copied out first, because Add may move the storage that slValue[0] refers to.
    const wxString strItem = slValue[0];
    while (static_cast<int64_t>(slValue.GetCount()) < nCount)
        slValue.Add(strItem);
}

void ArrayToHexList(const wxArrayString& slValue, wxString& strText)
{
    strText.clear();
    for (size_t i = 0; i < slValue.GetCount(); ++i) {
        if (i > 0)
            strText += '|';
        strText += HexEncode(slValue[i]);
    }
}

void StringToRect(stWindowState& rcValue, const wxString& strText)
{
    // Filled apart from the destination, so a missing field is 0 and not a leftover: "10|20" gives
    // 10, 20, 0, 0.
    stWindowState rc;
    int32_t* fields[] = {&rc.m_nX, &rc.m_nY, &rc.m_nWidth, &rc.m_nHeight};
    std::vector<wxString> items = SplitList(strText);
    for (size_t i = 0; i < items.size() && i < 4; ++i)
        *fields[i] = ReadDecimal(items[i]);
    rcValue = rc;
}

void RectToString(const stWindowState& rcValue, wxString& strText)
{
    strText.Printf(wxS("%d|%d|%d|%d"), static_cast<int>(rcValue.m_nX), static_cast<int>(rcValue.m_nY),
                   static_cast<int>(rcValue.m_nWidth), static_cast<int>(rcValue.m_nHeight));
}
