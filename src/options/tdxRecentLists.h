#pragma once
// Two running copies of the program over one options file each keep a list of recent
// paths and write it back when a page or the window closes. These merge the list a copy
// holds with the one the other copy wrote meanwhile, so the copy that closes last does not
// drop what the other opened. Window-free.
//
// Lists are newest first. A list changes only by putting a path at its front (taking it
// out of its older place), by dropping a path, and by losing its oldest paths to the
// length limit; the paths one copy put in front since it last read or wrote the file
// are the front of its list that does not keep the older list's order.
#include <wx/arrstr.h>

#include <cstddef>

namespace tdxrecent {

// The paths a stored history keeps at most.
inline constexpr size_t kSavedHistoryLength = 50;

// The paths of `list` put in front since `base`: its front up to the longest rest that
// stands in `base`, in the same order.
wxArrayString FreshPaths(const wxArrayString& base, const wxArrayString& list);

// One list from both copies' lists and the one they both started from (all newest
// first): this copy's new paths, then the other's, then the older paths that neither
// dropped, in their order; each path once (exact comparison), at most `limit` paths.
wxArrayString MergeRecent(const wxArrayString& base, const wxArrayString& mine, const wxArrayString& theirs,
                          size_t limit);

} // namespace tdxrecent
