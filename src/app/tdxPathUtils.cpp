/*
 * Cleans, compares and shortens path text without looking at the disk. Most of the work is
 * splitting at "/" and joining the kept parts again, though CutWildcardName and CommonFolder split
 * at backslashes. AbbreviatePath and IsAbbreviationOf belong together: both use the same
 * translated ellipsis and drop one trailing slash first, so a change to one must be matched in the
 * other. No state is kept between calls.
 */
#include "app/tdxPathUtils.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace tdxapp {

wxString EmptyFilePlaceholder()
{
    return wxGetTranslation(L"%EMPTY_FILE%");
}

// Compacts in place and stops at the terminator or at `length`. A quoted a b, five characters
// long, becomes a b followed by two zeros. The result is false when nothing but quotes was there.
bool StripQuotes(wchar_t* text, std::size_t length)
{
    if (!text || length < 1)
        return false;
    std::size_t out = 0;
    bool kept = false;
    std::size_t i = 0;
    for (; i < length && text[i]; ++i) {
        if (text[i] == L'"')
            continue;
        text[out++] = text[i];
        kept = true;
    }
    // Close the gap the quotes left; nothing past `length` is touched.
    for (std::size_t k = out; k < i; ++k)
        text[k] = 0;
    return kept;
}

// The return value is 0 on every path, so results are read from `buffer` and `emptyFile`. With a
// null or too small buffer `emptyFile` keeps its old value, while the two extras are already
// zeroed.
int NormalizePath(wchar_t* buffer, bool& emptyFile, std::size_t capacity, std::int32_t* extra1,
                  std::int32_t* extra2)
{
    if (extra1)
        *extra1 = 0;
    if (extra2)
        *extra2 = 0;
    if (capacity < kPathCapacity || !buffer)
        return 0;

    // Quotes go first, so that a quoted placeholder is still recognised below. In that case the
    // placeholder text stays in the buffer.
    StripQuotes(buffer, capacity);
    emptyFile = false;
    std::size_t len = 0;
    while (len < capacity && buffer[len])
        ++len;
    const std::wstring text(buffer, std::min(len, kPathMaxChars));
    if (text == EmptyFilePlaceholder().ToStdWstring()) {
        emptyFile = true;
        return 0;
    }
    if (text.empty())
        return 0;

    std::wstring out;
    out.reserve(text.size());
    std::size_t pos = text.find(L'/');
    if (pos == std::wstring::npos) {
        out = text;
    } else {
        out.assign(text, 0, pos + 1);
        // Where each kept component begins in `out`; ".." never climbs above the first "/".
        std::vector<std::size_t> starts;
        std::size_t begin = pos + 1;
        while (true) {
            const std::size_t slash = text.find(L'/', begin);
            const bool last = slash == std::wstring::npos;
            const std::wstring part = text.substr(begin, last ? std::wstring::npos : slash - begin);
            // "/a/./b/../c" becomes "/a/c". Going back to the recorded start removes a component
            // together with its slash, so "/a/b/.." ends as "/a/".
            if (part == L"..") {
                if (!starts.empty()) {
                    out.resize(starts.back());
                    starts.pop_back();
                }
            } else if (part != L".") {
                starts.push_back(out.size());
                out += part;
                if (!last)
                    out += L'/';
            }
            if (last)
                break;
            begin = slash + 1;
        }
    }

    // Zeroing the whole buffer leaves no rest of a longer input and supplies the terminator, for
    // which one place is held back.
    std::fill(buffer, buffer + capacity, L'\0');
    std::copy_n(out.data(), std::min(out.size(), capacity - 1), buffer);
    return 0;
}

namespace {

struct stAbbriviateItem {
    std::size_t m_nStart = 0; // first character inside the private copy
    std::size_t m_nLength = 0;
    int m_nWidth = 0;
};

} // namespace

bool IsAbbreviationOf(const wxString& shown, const wxString& path)
{
    const wxString ellipsis = wxGetTranslation(L"(...)/");
    const size_t cut = shown.find(ellipsis);
    if (cut == wxString::npos || path.empty())
        return false;
    const wxString copy = AdjustSlash(path, false, false);
    const wxString head = shown.Left(cut);
    const wxString tail = shown.Mid(cut + ellipsis.length());
    // The path must be strictly longer than both ends together, otherwise head and tail could
    // match overlapping characters. "/home/(...)/a.txt" matches "/home/u/x/a.txt".
    return copy.length() > head.length() + tail.length() && copy.StartsWith(head) && copy.EndsWith(tail);
}

// On success `path` becomes the short form and the full one is returned, for instance for a
// tooltip. An empty result means that `path` was not changed: it already fits, there is no room at
// all, or it has fewer than four pieces.
std::optional<wxString> AbbreviatePath(wxString& path, int room, const tdxTextWidth& width)
{
    if (path.empty() || !width)
        return std::nullopt;
    if (room <= 0 || room >= width(path))
        return std::nullopt;

    const wxString copy = AdjustSlash(path, false, false);
    const wxString ellipsis = wxGetTranslation(L"(...)/");
    const int ellipsisWidth = width(ellipsis);

    std::vector<stAbbriviateItem> items;
    // Each piece keeps its trailing slash, so the leading "/" of an absolute path is a piece of
    // its own and joining needs no separators.
    for (std::size_t start = 0; start < copy.length();) {
        std::size_t slash = copy.find(L'/', start);
        const std::size_t end = slash == wxString::npos ? copy.length() : slash + 1;
        stAbbriviateItem item{start, end - start, width(copy.substr(start, end - start))};
        items.push_back(item);
        start = end;
    }
    if (items.size() < 4)
        return std::nullopt;

    std::size_t removedAt = 0;
    while (true) {
        // Taking the middle piece each time keeps the gap in one stretch, so one ellipsis stands
        // for all of it. "/home/u/docs/x/a.txt" has six pieces; it loses "docs/", then "u/", then
        // "x/" as long as it is too wide, ending as "/home/(...)/a.txt". Three pieces are kept
        // even if they still do not fit.
        removedAt = (items.size() - 1 + 1) / 2; // ceil((count - 1) / 2)
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(removedAt));
        if (items.size() <= 3)
            break;
        long long sum = ellipsisWidth;
        for (const auto& item : items)
            sum += item.m_nWidth;
        if (sum <= room)
            break;
    }

    wxString shown;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == removedAt)
            shown += ellipsis;
        shown += copy.substr(items[i].m_nStart, items[i].m_nLength);
    }
    std::optional<wxString> full(path);
    path = shown;
    return full;
}

std::optional<wxString> AbbreviatePath(wxString& path, const wxRect* rect, wxDC* dc)
{
    if (!rect || !dc)
        return std::nullopt;
    return AbbreviatePath(path, rect->GetWidth(),
                          [dc](const wxString& s) { return dc->GetTextExtent(s).GetWidth(); });
}

wxSize GetTextPartExtent(wxDC& dc, const wchar_t* chars, std::size_t count)
{
    if (!chars || count == 0)
        return wxSize(0, 0);
    return dc.GetTextExtent(wxString(chars, count));
}

// At most one slash is added or removed, so "a//" without its end slash is "a/", and a lone "/"
// becomes empty. An empty path stays empty even when a slash is asked for.
wxString AdjustSlash(const wxString& path, bool add, bool atStart)
{
    if (path.empty())
        return wxString();
    if (add) {
        if (atStart)
            return path.StartsWith(L"/") ? path : L"/" + path;
        return path.EndsWith(L"/") ? path : path + L"/";
    }
    if (atStart)
        return path.StartsWith(L"/") ? path.Mid(1) : path;
    return path.EndsWith(L"/") ? path.Left(path.length() - 1) : path;
}

bool IsUrl(const wchar_t* text)
{
    if (!text || !*text)
        return false;
    std::wstring lower;
    for (const wchar_t* p = text; *p && lower.size() < 8; ++p)
        lower += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*p)));
    for (const wchar_t* prefix : {L"http://", L"https://", L"www."})
        if (lower.starts_with(prefix))
            return true;
    return false;
}

// The result starts and ends with "/" whatever came in: "a//b" gives "/a/b/" and an empty path
// gives "/".
void NormalizeFolderPath(wxString& path)
{
    wxString out = L"/";
    std::size_t start = 0;
    while (start <= path.length()) {
        std::size_t slash = path.find(L'/', start);
        if (slash == wxString::npos)
            slash = path.length();
        if (slash > start)
            out += path.substr(start, slash - start) + L"/";
        start = slash + 1;
    }
    path = out;
}

// Unlike NormalizeFolderPath this adds no leading slash: "a//b" gives "a/b/".
wxString CollapseSlashes(const wxString& path)
{
    wxString out;
    out.reserve(path.length() + 1);
    for (wxUniChar c : path)
        if (c != L'/' || !out.EndsWith(L"/"))
            out += c;
    if (!out.EndsWith(L"/"))
        out += L'/';
    return out;
}

void CutWildcardName(wxString& path)
{
    std::size_t wild = path.find(L'*');
    if (wild == wxString::npos)
        wild = path.find(L'?');
    if (wild == wxString::npos)
        return;
    // The name holding the wildcard goes and its folder stays, so "d\x*.c" becomes "d\". Without a
    // backslash before the wildcard the path is left alone.
    const std::size_t slash = path.rfind(L'\\', wild);
    if (slash != wxString::npos)
        path.Truncate(slash + 1);
}

wxString CommonFolder(const wxString& a, const wxString& b)
{
    if (a.empty() || b.empty())
        return a;
    std::size_t n = 0;
    while (n < a.length() && n < b.length() && a[n] == b[n])
        ++n;
    // Needed before the search below, where n - 1 would wrap around and search the whole string.
    if (n == 0)
        return wxString();
    // The shared text may end inside a name: "x\ab" and "x\ac" share "x\a", and going back to the
    // backslash gives "x\".
    const std::size_t slash = a.rfind(L'\\', n - 1);
    if (slash == wxString::npos)
        return wxString();
    return a.Left(slash + 1);
}

bool ShortenPath(wxString& path, std::size_t trailing, std::size_t leading)
{
    const std::size_t first = path.find(L'/');
    const wxString rest = first == wxString::npos ? path : path.Mid(first + 1);
    std::vector<wxString> parts;
    std::size_t start = 0;
    while (start <= rest.length()) {
        std::size_t slash = rest.find(L'/', start);
        if (slash == wxString::npos)
            slash = rest.length();
        parts.push_back(rest.substr(start, slash - start));
        start = slash + 1;
    }
    // With one leading and two trailing parts "/a/b/c/d/e" becomes "/a/.../d/e". The path must
    // have more parts than are kept, otherwise the ellipsis would stand for nothing and the two
    // ends could overlap.
    if (parts.size() <= leading + trailing)
        return false;
    wxString out;
    for (std::size_t i = 0; i < leading; ++i)
        out += L"/" + parts[i];
    out += L"/...";
    for (std::size_t i = parts.size() - trailing; i < parts.size(); ++i)
        out += L"/" + parts[i];
    path = out;
    return true;
}

// Makes control characters visible as escapes, for display only. Codes below 0x100 get two hex
// digits and the others at least four: U+202E shows as \x202E, and a stray byte E9, held as
// 0x1000E9, shows as \xE9.
wxString OneLineName(const wxString& name)
{
    // The file-name conversion keeps a byte that is no UTF-8 as this code point plus it.
    constexpr wxUint32 kByteBase = 0x100000;
    wxString shown;
    for (const wxUniChar c : name) {
        const wxUint32 code = c.GetValue();
        if (code == '\n')
            shown += wxS("\\n");
        else if (code == '\r')
            shown += wxS("\\r");
        else if (code == '\t')
            shown += wxS("\\t");
        // Line and paragraph separators, and the marks, embeddings, overrides and isolates that
        // turn the text's direction: unseen, one would turn the rest of the name around it
        // (and what follows it in a tab's text) back to front.
        else if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029 ||
                 code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
                 (code >= 0x2066 && code <= 0x2069))
            shown += wxString::Format(code < 0x100 ? wxS("\\x%02X") : wxS("\\x%04X"), code);
        else if (code >= kByteBase && code <= kByteBase + 0xFF)
            shown += wxString::Format(wxS("\\x%02X"), code - kByteBase);
        else
            shown += c;
    }
    return shown;
}

wxString FitToolTipText(const wxString& text, std::size_t lineChars, std::size_t maxLines)
{
    if (lineChars == 0 || maxLines == 0)
        return text;
    std::vector<wxString> lines;
    // The zero escape character switches off wxSplit's default, the backslash, which would
    // otherwise join lines at a backslash before a break.
    for (const wxString& given : wxSplit(text, '\n', '\0')) {
        wxString rest = given;
        while (rest.length() > lineChars) {
            // After the last "/" that leaves a line of some length, else at the limit.
            size_t cut = rest.rfind('/', lineChars - 1);
            // A slash in the first half of the line is passed over, since cutting there would
            // leave a stub. With a limit of 10 "/home/user/x.txt" splits into "/home/" and
            // "user/x.txt". The cut is at least 1, so the loop always advances.
            cut = cut == wxString::npos || cut < lineChars / 2 ? lineChars : cut + 1;
            lines.push_back(rest.Left(cut));
            rest = rest.Mid(cut);
        }
        lines.push_back(rest);
    }
    if (lines.size() > maxLines && maxLines >= 3) {
        // One line is spent on the ellipsis and the end gets the odd one: a limit of 6 keeps 2
        // lines, the mark and 3 lines. Below 3 there is no room for both ends, and the text is
        // simply cut off.
        const size_t head = (maxLines - 1) / 2, tail = maxLines - 1 - head;
        std::vector<wxString> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head));
        kept.push_back(wxS("(...)"));
        kept.insert(kept.end(), lines.end() - static_cast<std::ptrdiff_t>(tail), lines.end());
        lines = std::move(kept);
    } else if (lines.size() > maxLines) {
        lines.resize(maxLines);
    }
    wxString fitted;
    for (const wxString& line : lines)
        fitted += (fitted.empty() ? wxString() : wxString(wxS("\n"))) + line;
    return fitted;
}

} // namespace tdxapp
