#include "app/tdxHistories.h"

#include "app/tdxCompareModes.h"
#include "options/tdxOptions.h"

#include <algorithm>
#include <type_traits>

namespace {

template <class Options>
struct stHistorySlot {
    std::conditional_t<std::is_const_v<Options>, const wxArrayString, wxArrayString>* m_pPaths = nullptr;
    std::conditional_t<std::is_const_v<Options>, const int, int>* m_pCount = nullptr;
};

// The option pair of a list name; the folder flag picks the folder twin of a file name.
template <class Options>
stHistorySlot<Options> SlotOf(bool folder, const wxString& name, Options& o)
{
    struct Row {
        const wchar_t* m_pszName;
        wxArrayString tdxOptions::*m_paths;
        int tdxOptions::*m_count;
        bool m_bFolder;
    };
    static const Row rows[] = {
        {L"m_slHistory1", &tdxOptions::m_slHistory1, &tdxOptions::m_nHistoryFile1PathsCount, false},
        {L"m_slHistory2", &tdxOptions::m_slHistory2, &tdxOptions::m_nHistoryFile2PathsCount, false},
        {L"m_slHistory3", &tdxOptions::m_slHistory3, &tdxOptions::m_nHistoryFile3PathsCount, false},
        {L"m_slHistory1_dir", &tdxOptions::m_slHistory1_dir, &tdxOptions::m_nHistoryDir1PathsCount, true},
        {L"m_slHistory2_dir", &tdxOptions::m_slHistory2_dir, &tdxOptions::m_nHistoryDir2PathsCount, true},
        {L"m_slHistory3_dir", &tdxOptions::m_slHistory3_dir, &tdxOptions::m_nHistoryDir3PathsCount, true},
    };
    const wxString wanted = folder && !name.EndsWith(L"_dir") ? name + L"_dir" : name;
    for (const Row& r : rows)
        if (wanted == r.m_pszName && r.m_bFolder == folder)
            return {&(o.*r.m_paths), &(o.*r.m_count)};
    return {};
}

wxString FileListName(int pane)
{
    return wxString::Format(L"m_slHistory%d", pane);
}

} // namespace

tdxPathList* tdxHistories::GetHistory(int pane)
{
    return pane == 1 ? &m_history1 : pane == 2 ? &m_history2 : nullptr;
}

void tdxHistories::AddToHistory(int pane, bool folder, tdxPathList* const& boxList, bool filter,
                                const wxString& pathA, const wxString& pathB, tdxOptions& options)
{
    tdxPathList* history = GetHistory(pane);
    if (!boxList || !history)
        return;
    // The box's list is newest first: walked from its oldest end, each path put in front
    // leaves the newest at the history's head, and the paths taken are stored oldest first.
    wxArrayString taken;
    for (auto* node = boxList->m_pTail; node; node = node->m_pPrev) {
        const wxString& path = node->m_data;
        if (path.empty())
            continue; // names no path
        if (filter && (!pathA.empty() || !pathB.empty())) {
            const bool isA = !pathA.empty() && path.IsSameAs(pathA, false);
            const bool isB = !pathB.empty() && path.IsSameAs(pathB, false);
            if (!isA && !isB)
                continue;
        }
        for (int i = 0; i < 2; ++i)
            if (auto* found = history->Find(path))
                history->RemoveAt(found);
        history->AddHead(path);
        taken.Add(path);
    }
    const auto slot = SlotOf(folder, FileListName(pane), options);
    *slot.m_pPaths = taken;
    *slot.m_pCount = static_cast<int>(taken.size());
}

void tdxHistories::RemoveFromHistory(int pane, bool /*folder*/, const wxString& path)
{
    tdxPathList* history = GetHistory(pane);
    if (!history || path.empty())
        return;
    if (auto* found = history->Find(path))
        history->RemoveAt(found);
}

void tdxHistories::FillHistoryCombo(int pane, bool folder, tdxPathList* target, bool insert,
                                    wxComboBox* box, tdxHistoryPage* page)
{
    tdxPathList* history = GetHistory(pane);
    if (!page || !target || !history || !page->HasSessionRecord())
        return;
    target->RemoveAll();
    const int mode = page->GetCompareMode();
    if (insert && box) {
        // Each path goes in on top of the box and at the front of the page's list: from the
        // oldest on, the newest ends first in both.
        if (!folder && tdxapp::IsTextMode(mode))
            for (auto* node = history->m_pTail; node; node = node->m_pPrev)
                page->InsertAddressPath(box, pane, node->m_data);
        return;
    }
    for (auto* node = history->m_pHead; node; node = node->m_pNext)
        target->AddHead(node->m_data);
}

void tdxHistories::LoadHistory(const tdxOptions& options)
{
    LoadHistoryList(false, &m_history1, FileListName(1), options);
    LoadHistoryList(false, &m_history2, FileListName(2), options);
}

bool tdxHistories::SaveHistory(tdxOptions& options)
{
    SaveHistoryList(false, &m_history1, FileListName(1), options);
    SaveHistoryList(false, &m_history2, FileListName(2), options);
    return options.SaveOptionsFiles();
}

void tdxHistories::LoadHistoryList(bool folder, tdxPathList* list, const wxString& name,
                                   const tdxOptions& options)
{
    if (!list)
        return;
    const auto slot = SlotOf(folder, name, options);
    list->RemoveAll();
    if (!slot.m_pPaths)
        return;
    // An entry that could not be decoded (a hand edit) names no path: it is dropped, and the
    // count is of the paths that are left.
    wxArrayString paths;
    for (const wxString& path : *slot.m_pPaths)
        if (!path.empty())
            paths.Add(path);
    const int count = std::min(*slot.m_pCount, static_cast<int>(paths.size()));
    for (int i = 0; i < count; ++i)
        list->AddHead(paths[static_cast<size_t>(i)]);
}

void tdxHistories::SaveHistoryList(bool folder, const tdxPathList* list, const wxString& name,
                                   tdxOptions& options)
{
    if (!list)
        return;
    const auto slot = SlotOf(folder, name, options);
    if (!slot.m_pPaths)
        return;
    // The newest entries are kept: walk back from the head, then store oldest first.
    wxArrayString newest;
    for (auto* node = list->m_pHead; node && static_cast<int>(newest.size()) < kMaxSaved;
         node = node->m_pNext)
        newest.Add(node->m_data);
    wxArrayString stored;
    for (size_t i = newest.size(); i-- > 0;)
        stored.Add(newest[i]);
    *slot.m_pPaths = stored;
    *slot.m_pCount = static_cast<int>(stored.size());
}
