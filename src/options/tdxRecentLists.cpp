#include "options/tdxRecentLists.h"

#include <unordered_map>
#include <unordered_set>

namespace tdxrecent {

namespace {

struct stTextHash {
    size_t operator()(const wxString& text) const { return std::hash<std::wstring>()(text.ToStdWstring()); }
};
using tdxTextSet = std::unordered_set<wxString, stTextHash>;

tdxTextSet SetOf(const wxArrayString& list)
{
    return tdxTextSet(list.begin(), list.end());
}

} // namespace

wxArrayString FreshPaths(const wxArrayString& base, const wxArrayString& list)
{
    std::unordered_map<wxString, size_t, stTextHash> placeInBase;
    for (size_t i = 0; i < base.size(); ++i)
        placeInBase.emplace(base[i], i); // the first place: a list holds a path once
    // From the oldest end, as long as each path stood in the base before the one after it.
    size_t front = list.size();
    size_t next = base.size();
    while (front > 0) {
        const auto place = placeInBase.find(list[front - 1]);
        if (place == placeInBase.end() || place->second >= next)
            break;
        next = place->second;
        --front;
    }
    wxArrayString fresh;
    for (size_t i = 0; i < front; ++i)
        fresh.Add(list[i]);
    return fresh;
}

wxArrayString MergeRecent(const wxArrayString& base, const wxArrayString& mine, const wxArrayString& theirs,
                          size_t limit)
{
    const wxArrayString myFresh = FreshPaths(base, mine);
    const wxArrayString theirFresh = FreshPaths(base, theirs);
    const tdxTextSet inMine = SetOf(mine);
    const tdxTextSet inTheirs = SetOf(theirs);
    wxArrayString merged;
    tdxTextSet taken;
    const auto take = [&](const wxString& path) {
        if (merged.size() < limit && taken.insert(path).second)
            merged.Add(path);
    };
    for (const wxString& path : myFresh)
        take(path);
    for (const wxString& path : theirFresh)
        take(path);
    // An older path stays unless one copy dropped it (and neither put it in front again).
    for (const wxString& path : base)
        if (inMine.count(path) && inTheirs.count(path))
            take(path);
    return merged;
}

} // namespace tdxrecent
