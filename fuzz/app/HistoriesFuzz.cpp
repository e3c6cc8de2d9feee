// The address boxes' histories are read from stored lists and counts that the user can edit:
// any list and count load without fault, as many paths as both allow and newest first;
// adding moves paths to the front once each, and saving keeps the newest 50 in order.
#include "FuzzSupport.h"

#include "app/tdxHistories.h"
#include "options/tdxFolders.h"
#include "options/tdxOptions.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using tdxfuzz::Check;

namespace {

tdxOptions* s_pOptions = nullptr;

std::vector<wxString> Items(const tdxPathList& list)
{
    std::vector<wxString> out;
    for (auto* n = list.m_pHead; n; n = n->m_pNext)
        out.push_back(n->m_data);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::StartWx();
    wxLog::EnableLogging(false);
    // The options files live in the private folder, never in the user's home.
    const std::string home = tdxfuzz::Folder().string();
    setenv("HOME", home.c_str(), 1);
    setenv("TMPDIR", home.c_str(), 1);
    InitConfigPaths("", "");
    s_pOptions = tdxOptions::Get();
    return 0;
}

// Input: a 32-bit stored count, a byte choosing the filter, then the stored list and the
// address box's list, split at NUL, their paths split at "\n".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > 4096)
        return 0;
    std::int32_t count = 0;
    std::memcpy(&count, data, sizeof count);
    const std::uint8_t flags = data[4];
    auto pieces = tdxfuzz::Pieces(tdxfuzz::Bytes(data + 5, size - 5), '\0');
    pieces.resize(2);
    wxArrayString stored = wxSplit(tdxfuzz::Text(pieces[0]), '\n', '\0');
    const wxArrayString box = wxSplit(tdxfuzz::Text(pieces[1]), '\n', '\0');

    tdxOptions& o = *s_pOptions;
    o.m_slHistory1 = stored;
    o.m_nHistoryFile1PathsCount = count;
    o.m_slHistory2.clear();
    o.m_nHistoryFile2PathsCount = 0;

    tdxHistories histories;
    histories.LoadHistory(o);
    const std::vector<wxString> loaded = Items(*histories.GetHistory(1));
    std::vector<wxString> paths; // an empty entry names no path and is dropped
    for (const wxString& p : stored)
        if (!p.empty())
            paths.push_back(p);
    const size_t expected = count <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(count), paths.size());
    Check(loaded.size() == expected, "as many entries as the count and the list's paths allow");
    for (size_t i = 0; i < loaded.size(); ++i)
        Check(loaded[i] == paths[expected - 1 - i], "the newest stored entry comes first");
    Check(histories.GetHistory(2)->GetCount() == 0 && !histories.GetHistory(3), "only panes 1 and 2");

    // Adding the box's paths: the filter takes only the entries equal to path A.
    tdxPathList boxList(10);
    for (const wxString& p : box)
        boxList.AddTail(p);
    const bool filter = flags & 1;
    const wxString pathA = box.empty() ? wxString() : box[0].Upper();
    tdxPathList* const boxPointer = &boxList;
    const std::vector<wxString> before = loaded;
    histories.AddToHistory(1, (flags & 2) != 0, boxPointer, filter, pathA, wxString(), o);
    // The box's list is newest first: its paths are taken from its end, oldest first.
    std::vector<wxString> taken;
    for (size_t i = box.size(); i-- > 0;)
        if (!box[i].empty() && (!filter || pathA.empty() || box[i].IsSameAs(pathA, false)))
            taken.push_back(box[i]);
    const wxArrayString& storedNow = flags & 2 ? o.m_slHistory1_dir : o.m_slHistory1;
    const int countNow = flags & 2 ? o.m_nHistoryDir1PathsCount : o.m_nHistoryFile1PathsCount;
    Check(storedNow.size() == taken.size() && countNow == static_cast<int>(taken.size()),
          "the taken paths are stored with their count");
    for (size_t i = 0; i < taken.size(); ++i)
        Check(storedNow[i] == taken[i], "stored oldest first");
    const std::vector<wxString> after = Items(*histories.GetHistory(1));
    if (!taken.empty())
        Check(after.front() == taken.back(), "the box's newest path is the most recent");
    Check(after.size() <= before.size() + taken.size(), "no entry made from nothing");
    for (const wxString& p : taken)
        Check(std::find(after.begin(), after.end(), p) != after.end(), "every taken path is there");

    // Saving and loading again keeps the newest 50 entries, most recent first.
    tdxHistories::SaveHistoryList(false, histories.GetHistory(1), L"m_slHistory1", o);
    Check(o.m_nHistoryFile1PathsCount == static_cast<int>(o.m_slHistory1.size()) &&
              o.m_slHistory1.size() == std::min<size_t>(after.size(), tdxHistories::kMaxSaved),
          "at most 50 saved, with their count");
    tdxPathList reloaded(10);
    tdxHistories::LoadHistoryList(false, &reloaded, L"m_slHistory1", o);
    const std::vector<wxString> again = Items(reloaded);
    Check(std::equal(again.begin(), again.end(), after.begin()), "the newest entries come back in order");

    tdxHistories::LoadHistoryList((flags & 4) != 0, &reloaded, box.empty() ? wxString() : box[0], o);
    histories.RemoveFromHistory(1, false, pathA);
    histories.RemoveFromHistory(3, false, pathA);
    return 0;
}
