#pragma once
// The window-free half of the remote windows' panes: column widths, the listing fill
// (sort, hidden folders, the wildcard filter), size and progress texts, the name box's
// text for a selection, pickable entries, and free names for new rows. Pure functions of
// their inputs; any thread.
#include "remote/engine/orvEntry.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

namespace orv {

// Images of the panes' shared image list.
enum : int { kImageFolder = 0, kImageOpenFolder = 1, kImageFile = 2, kImageLink = 3 };

struct stColumnWidths {
    int m_nName = 0, m_nSize = 0, m_nDate = 0, m_nType = 0;
};
// w/3 for the name, then 2, 4 and 3 ninths of the rest (integer steps).
stColumnWidths ListColumnWidths(int clientWidth);

// A filter text as the panes match it: a leading "*" gets "." in front, the whole name
// must match, case counts. Compiled once; a text that does not compile matches nothing
// and Compiles() says so.
class WildcardPattern {
public:
    explicit WildcardPattern(const wxString& text);
    ~WildcardPattern();
    WildcardPattern(const WildcardPattern&) = delete;
    WildcardPattern& operator=(const WildcardPattern&) = delete;

    bool Compiles() const;
    // Throws std::runtime_error when the match runs past the library's complexity limit.
    bool Matches(const wxString& name) const;

private:
    struct Impl;
    Impl* m_pImpl;
};

// "." before a leading "*"; the text the pattern is compiled from.
wxString PatternSource(const wxString& text);
bool FilterCompiles(const wxString& text);

// One row of a fill.
struct stListingRow {
    NET_FILE_INFO* m_pEntry = nullptr; // inside the listing; valid until it is replaced
    int m_nImage = kImageFile;
};

struct stFillInput {
    int m_nSortMode = 0;
    bool m_bHideFolders = false;
    bool m_bLocalFilter = false; // the account filters by pattern on this side
    wxString m_strFilter;
    wxString m_strFolder; // written into each shown entry
};

// Sorts the listing in place (stable, kind first) and gives the rows to show in order;
// the list makes their texts when it draws them.
// A pattern that does not compile, or that a name takes past the matcher's limit, is
// dropped for the whole fill: every entry shows.
std::vector<stListingRow> BuildListingRows(std::list<NET_FILE_INFO>& entries,
                                           const stFillInput& input);
// The sort mode after a click on a column (-1 leaves it).
int NextSortMode(int mode, int column);

// "N bytes" up to 1023 (negative too), else one decimal in steps of 1024 with kB, MB, GB
// or TB.
wxString FormatByteSize(int64_t bytes);
// The size cell of a listing row: empty for a folder.
wxString FormatEntrySize(const NET_FILE_INFO& entry);
// "%x %X" of the entry's time in local time; empty for an unset time.
wxString FormatEntryTime(const NET_FILE_INFO& entry);
// A request's URL as the user reads the file's address: one separator between the server
// and the path, which the request doubles before an absolute path; controls escaped.
wxString ShownUrl(const wxString& url);

// What a progress record shows: gauge value (-1: pulse, above 100: left as it is) and the
// status text (empty: left as it is); waiting: the bar moves without a share until the
// transfer's next news.
struct stProgressShown {
    int m_nGauge = -1;
    wxString m_strText;
    bool m_bWaiting = false;
};
// An upload that counts only what it has sent (sentOnly) says "sent", and once every byte
// is sent that it waits on the server, which may still be taking them: its bar then shows
// no share, since what the server has is not known.
stProgressShown TransferProgress(double total, double done, bool upload, bool sentOnly = false);

// The name box's text for selected entries: "\"a\" \"b\"", folders left out; in save mode
// only the first entry that is not a folder.
wxString NameBoxText(const std::list<NET_FILE_INFO>& entries, bool saveMode);
// Pick mode: a file; with folders and archives a folder or an archive file instead.
bool IsPickable(const NET_FILE_INFO& entry, bool foldersAndArchives);
bool HasArchiveExtension(const wxString& name);

// A name that stays one entry of the folder it is made or renamed in: not empty, "." or
// "..", without "/" and control characters.
bool IsPlainEntryName(const wxString& name);

// Two texts of one remote folder: equal once trailing separators are dropped ("/a/" and
// "/a"; "/" stays itself).
bool SameRemoteFolder(const wxString& a, const wxString& b);

// "New Folder", "New Folder 1", ... or "newfile", "newfile1", ...: the first the test
// does not call taken.
wxString ChooseNewName(bool folder, const std::function<bool(const wxString&)>& taken);

// A status message laid into at most maxLines lines of the width: broken after blanks
// where it can, inside a word that is wider than a line, the last line ending in "..."
// when the text goes on. width gives a text's width.
std::vector<wxString> WrapStatusText(const wxString& text, int lineWidth, int maxLines,
                                     const std::function<int(const wxString&)>& width);

} // namespace orv
