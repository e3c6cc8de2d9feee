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

    int32_t n = 0;
    StringToInt(n, text);
    int64_t n64 = 0;
    StringToInt64(n64, text);
    uint8_t byte = 0;
    HexToByte(byte, text);
    bool flag = false;
    StringToBool(flag, text);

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
    return 0;
}
