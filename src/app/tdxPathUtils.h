#pragma once
// Path normalising, display shortening and small path helpers shared by the compare
// controller, the address boxes and the page title.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class wxDC;
class wxRect;
class wxSize;

namespace tdxapp {

// Size of a session path field: at most 782 characters and the terminator.
inline constexpr std::size_t kPathCapacity = 783;
inline constexpr std::size_t kPathMaxChars = kPathCapacity - 1;

// The placeholder path (after translation) that means a pane has no file.
wxString EmptyFilePlaceholder();

// Removes every double quote from the first `length` characters of `text` (up to its
// terminator). True when a character other than a quote remains.
bool StripQuotes(wchar_t* text, std::size_t length);

// Rewrites `buffer` in normal form: quotes removed, "." dropped, ".." folded into the
// component before it (never above the first "/"). `emptyFile` is set when the text is
// the empty-file placeholder. Does nothing on a buffer smaller than kPathCapacity.
// The two extra outs are always cleared. Returns 0.
int NormalizePath(wchar_t* buffer, bool& emptyFile, std::size_t capacity,
                  std::int32_t* extra1 = nullptr, std::int32_t* extra2 = nullptr);

// Width in pixels of a text as it would be drawn.
using tdxTextWidth = std::function<int(const wxString&)>;

// When `path` is wider than `room`, replaces it with a form in which "(...)/" stands
// for folders from the middle and returns the unshortened path; otherwise nothing.
std::optional<wxString> AbbreviatePath(wxString& path, int room, const tdxTextWidth& width);
// The same, measured in the font of a device context, with the rectangle's width as room.
std::optional<wxString> AbbreviatePath(wxString& path, const wxRect* rect, wxDC* dc);
// Whether `shown` is a shortened form of `path` (at whatever width it was made).
bool IsAbbreviationOf(const wxString& shown, const wxString& path);

// Extent of the first `count` characters in the context's font; 0 x 0 for none.
wxSize GetTextPartExtent(wxDC& dc, const wchar_t* chars, std::size_t count);

// Adds or removes one "/" at the start or the end of a path.
wxString AdjustSlash(const wxString& path, bool add, bool atStart);
inline wxString AdjustSlashEx(const wxString& path, bool add, bool atStart)
{
    return AdjustSlash(path, add, atStart);
}

// True for text that starts, ignoring case, with "http://", "https://" or "www.".
bool IsUrl(const wchar_t* text);
inline bool IsUrl(const wxString& text) { return IsUrl(text.wc_str()); }

// "/" followed by each non-empty part and a "/" after it.
void NormalizeFolderPath(wxString& path);
// Every run of "/" reduced to one, with a "/" at the end.
wxString CollapseSlashes(const wxString& path);
// With a wildcard in the path, cuts everything after the last backslash before it.
void CutWildcardName(wxString& path);
// Leading text two backslash-separated paths share, cut back to their last common
// backslash; the first path when either is empty.
wxString CommonFolder(const wxString& a, const wxString& b);
// Drops the text up to the first "/" and puts "..." for the folders between the first
// `leading` and the last `trailing` parts, with "/" in front. True when changed.
bool ShortenPath(wxString& path, std::size_t trailing, std::size_t leading);

// A name on one line as it stands otherwise: a line end, a TAB or another control
// character (a direction mark or override among them) as its C escape (\n, \t, \x1B,
// \x202E), and a byte of no text (a Latin-1 byte of a
// name, kept as the file-name conversion keeps it) as \x and its two digits.
wxString OneLineName(const wxString& name);

// A tooltip's text that a screen holds: lines of at most `lineChars` characters, broken
// after a "/" where a line has one; with more than `maxLines` lines, the first and the last
// of them with a line "(...)" between. A text that fits is returned as it is.
wxString FitToolTipText(const wxString& text, std::size_t lineChars, std::size_t maxLines);

} // namespace tdxapp
