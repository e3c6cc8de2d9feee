// The colour lists of the Preferences tabs and the text colour dialog come from option text
// the user can edit: every split keeps the text, a list shows at most one row per name,
// every row and every dialog pair is two colours, and a colour written back reads the same.
#include "FuzzSupport.h"

#include "preferences/tdxColourSchemes.h"

using tdxfuzz::Check;

namespace {

void CheckPairRoundTrip(const stColourPair& pair)
{
    const wxColour background = tdxColourFromText(pair.m_strBackground);
    const wxColour foreground = tdxColourFromText(pair.m_strForeground);
    Check(background.IsOk() && foreground.IsOk(), "a row or dialog pair is two colours");
    Check(tdxColourPairText(background, foreground) ==
              pair.m_strBackground.Upper() + L"," + pair.m_strForeground.Upper(),
          "a pair written back reads the same");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::StartWx();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const tdxColourView views[] = {tdxColourView::Text, tdxColourView::Binary, tdxColourView::Folder,
                                   tdxColourView::None};
    const tdxColourView view = views[data[0] % 4];
    const wxString text = tdxfuzz::Text(tdxfuzz::Bytes(data + 1, size - 1));

    const wxArrayString items = tdxSplitColourList(text);
    wxString kept = text;
    if (!kept.empty() && kept.find_first_not_of(L'|') == wxString::npos)
        kept.clear(); // "|" alone, or only bars, is one empty item
    else if (kept.EndsWith(L"|"))
        kept.RemoveLast();
    Check(tdxJoinColourList(items) == kept, "a split joins back to the text");
    Check(text.empty() == items.empty(), "only an empty text has no items");

    const std::vector<stColourPair> rows = tdxColourRows(view, items);
    Check(rows.size() == std::min(items.size(), tdxColourItemNames(view).size()),
          "one row per item while the view has names");
    for (const stColourPair& row : rows)
        CheckPairRoundTrip(row);

    const std::vector<stColourPair> pairs = tdxTextDialogCustomPairs(text);
    Check(pairs.size() == 4, "the text colour dialog shows four pairs");
    for (const stColourPair& pair : pairs)
        CheckPairRoundTrip(pair);
    return 0;
}
