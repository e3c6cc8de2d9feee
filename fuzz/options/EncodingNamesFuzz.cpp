// Encoding names come from option text and from what the user picks in lists: every lookup
// must take any text, and every name it answers with must lead back to the same row.
#include "FuzzSupport.h"

#include "options/tdxEncodingTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using tdxfuzz::Check;

namespace {

constexpr size_t kMaxInput = 4096;

const std::vector<wxString>& DisplayList()
{
    static const std::vector<wxString> list = [] {
        std::vector<wxString> l;
        BuildEncodingDisplayList(l);
        return l;
    }();
    return list;
}

bool IsTableId(int nId)
{
    for (const stEncodingInfo* p = GetEncodingTable(); p->m_nId != 0; ++p)
        if (p->m_nId == nId)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::StartWx();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const wxString text = tdxfuzz::Text(tdxfuzz::Bytes(data, size));

    // Whatever a name lookup finds, the row's own name is the text looked up.
    const int nByCommon = GetEncodingIdByCommonName(text);
    Check(nByCommon == 0 || (IsTableId(nByCommon) && GetEncodingCommonName(nByCommon) == text),
          "a common name leads to a row of that name");
    Check(GetEncodingConverterNameByCommonName(text) ==
              (nByCommon ? GetEncodingConverterName(nByCommon) : wxString()),
          "converter name by common name agrees with the two lookups");
    const int nByConverter = GetEncodingIdByConverterName(text);
    Check(nByConverter == 0 ||
              (IsTableId(nByConverter) && GetEncodingConverterName(nByConverter) == text),
          "a converter name leads to a row of that name");
    Check(GetEncodingCommonNameByConverterName(text) ==
              (nByConverter ? GetEncodingCommonName(nByConverter) : wxString()),
          "common name by converter name agrees with the two lookups");

    // A display text names the row whose name stands after its first character, up to ")".
    const int nParsed = ParseEncodingDisplayName(text);
    if (nParsed != 0) {
        Check(IsTableId(nParsed), "a parsed display text gives a row of the table");
        const wxString strName = GetEncodingCommonName(nParsed);
        const wxString strAfter = text.Mid(1);
        Check(strAfter.StartsWith(strName) &&
                  (strAfter.length() == strName.length() || strAfter[strName.length()] == ')'),
              "a parsed display text holds the row's name");
        // The listed rows (4 on) have a display text of their own that names them again.
        if (nParsed >= 4) {
            const std::vector<wxString>& list = DisplayList();
            const size_t nIndex = static_cast<size_t>(nParsed - 4);
            Check(nIndex < list.size() && list[nIndex].StartsWith("(" + strName + ")") &&
                      ParseEncodingDisplayName(list[nIndex]) == nParsed,
                  "display text, id and display text again agree");
        }
    }

    // What follows a display text never changes the row it names.
    if (size > 0) {
        const std::vector<wxString>& list = DisplayList();
        const size_t nPick = data[0] % list.size();
        const int nRow = ParseEncodingDisplayName(list[nPick]);
        Check(nRow >= 4 && !GetEncodingCommonName(nRow).empty() &&
                  ParseEncodingDisplayName(list[nPick] + text) == nRow,
              "a display text names its row whatever follows it");
    }

    // Groups hold rows of the table, in table order.
    std::vector<int> ids{-7};
    GetEncodingsOfGroup(text, ids);
    Check(!ids.empty() && ids.front() == -7, "a group's ids are appended");
    for (size_t i = 1; i < ids.size(); ++i)
        Check(IsTableId(ids[i]) && (i == 1 || ids[i - 1] < ids[i]),
              "a group's ids are rows in table order");

    // The id text: anything read is the default, an id of the table, or an id no row has,
    // and the size queries answer for every one of them.
    int nId = -1;
    StringToEncodingId(nId, text);
    Check(nId != 0 || GetDefaultEncodingId() == 0, "id 0 becomes the default encoding");
    if (IsTableId(nId) || nId < 2 || nId > 166) {
        const int nMax = GetEncodingMaxCharSize(nId);
        const int nMin = GetEncodingMinCharSize(nId);
        Check(nMin >= 1 && nMax >= nMin, "an encoding's sizes are ordered and positive");
    }
    return 0;
}
