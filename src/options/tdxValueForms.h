#pragma once
// Text forms of option values: how each member type of the options object is stored,
// and the hex text that every string value is written in. Readers accept any text and
// always produce a value; writers replace their destination.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

// Position and size of the main window; -1 in a field keeps the window's current value.
struct stWindowState {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;

    bool operator==(const stWindowState&) const = default;
};

// Upper-case hex digits of the text's UTF-8 bytes, up to a U+0000 if it holds one.
wxString HexEncode(const wxString& strText);
// Hex digits (either case) back to text. A character that is no digit counts as 0, an odd
// last digit gives the high half of a final byte, a zero byte ends the text, and bytes that
// are not valid UTF-8 give the empty text.
wxString HexDecode(const wxString& strHex);

// "false" in any letter case is false, every other text true.
void StringToBool(bool& bValue, const wxString& strText);
void BoolToString(const bool& bValue, wxString& strText);

// Decimal with wcstol rules, clamped to the 32-bit range; no digits reads as 0.
void StringToInt(int32_t& nValue, const wxString& strText);
void IntToString(const int32_t& nValue, wxString& strText);

void StringToInt64(int64_t& nValue, const wxString& strText);
void Int64ToString(const int64_t& nValue, wxString& strText);

// "0x%02x"; the reader takes hex with an optional 0x prefix and keeps the low eight bits.
void HexToByte(uint8_t& nValue, const wxString& strText);
void ByteToString(const uint8_t& nValue, wxString& strText);

void HexStringToString(wxString& strValue, const wxString& strText);
void StringToHexString(const wxString& strValue, wxString& strText);

// Items as hex texts joined by "|". Empty items after the last non-empty one are dropped on
// reading; a text of "|" characters only is one empty item.
// Fill form "count|flag": when the list read holds exactly one item and flag is not 0, the
// item is repeated until the list holds count items.
void HexListToArray(wxArrayString& slValue, const wxString& strText,
                    const wxString& strFillForm = wxString());
void ArrayToHexList(const wxArrayString& slValue, wxString& strText);

// "x|y|width|height"; missing fields read as 0, extra ones are ignored.
void StringToRect(stWindowState& rcValue, const wxString& strText);
void RectToString(const stWindowState& rcValue, wxString& strText);
