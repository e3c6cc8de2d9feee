// Stored option values are text the user can edit: every form must read any text without
// faulting, and what it writes must read back the same.
#include "options/tdxValueForms.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The list form drops empty items at the end of a list, by design.
wxArrayString WithoutEmptyTail(wxArrayString list)
{
    while (!list.empty() && list.back().empty())
        list.pop_back();
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);

    const wxString decoded = HexDecode(text);
    if (HexDecode(HexEncode(decoded)) != decoded)
        std::abort();

    // Whatever a reader makes of the text, its writer's text reads back to the same value.
    int32_t n = 0;
    StringToInt(n, text);
    wxString strN;
    IntToString(n, strN);
    int32_t nAgain = ~n;
    StringToInt(nAgain, strN);
    if (nAgain != n)
        std::abort();
    int64_t n64 = 0;
    StringToInt64(n64, text);
    Int64ToString(n64, strN);
    int64_t n64Again = ~n64;
    StringToInt64(n64Again, strN);
    if (n64Again != n64)
        std::abort();
    uint8_t byte = 0;
    HexToByte(byte, text);
    ByteToString(byte, strN);
    uint8_t byteAgain = static_cast<uint8_t>(~byte);
    HexToByte(byteAgain, strN);
    if (byteAgain != byte)
        std::abort();
    bool flag = false;
    StringToBool(flag, text);
    BoolToString(flag, strN);
    bool flagAgain = !flag;
    StringToBool(flagAgain, strN);
    if (flagAgain != flag)
        std::abort();

    wxString str;
    HexStringToString(str, text);
    wxString strHex;
    StringToHexString(str, strHex);
    wxString strAgain = "x";
    HexStringToString(strAgain, strHex);
    if (strAgain != str)
        std::abort();

    wxArrayString list;
    HexListToArray(list, text);
    wxString written;
    ArrayToHexList(list, written);
    wxArrayString again;
    HexListToArray(again, written);
    if (WithoutEmptyTail(again) != WithoutEmptyTail(list))
        std::abort();

    stWindowState rect{};
    StringToRect(rect, text);
    wxString strRect;
    RectToString(rect, strRect);
    stWindowState rectAgain{1, 2, 3, 4};
    StringToRect(rectAgain, strRect);
    if (!(rectAgain == rect))
        std::abort();
    return 0;
}
