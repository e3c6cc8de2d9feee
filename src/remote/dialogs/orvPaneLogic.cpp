/*
 * Works out what the remote windows show, without touching a window: listing rows, column widths,
 * texts for sizes, times and progress, and checks on names. BuildListingRows sorts the caller's
 * list in place, tests names against the filter and returns rows that point into that list, so the
 * list must outlive them. WrapStatusText and ChooseNewName get text measuring and name lookup as
 * callbacks, which keeps them free of fonts and folders.
 */
#include "remote/dialogs/orvPaneLogic.h"

#include <wx/datetime.h>
#include <wx/intl.h>

#include <boost/regex.hpp>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace orv {

// The name takes a third and the rest is split 2:4:3. At 900 pixels that is 300, then units of 66
// giving 132, 264 and 198; rounding down keeps the sum, 894, within the client width.
stColumnWidths ListColumnWidths(int clientWidth)
{
    stColumnWidths widths;
    widths.m_nName = clientWidth / 3;
    const int unit = (clientWidth - widths.m_nName) / 9;
    widths.m_nSize = 2 * unit;
    widths.m_nDate = 4 * unit;
    widths.m_nType = 3 * unit;
    return widths;
}

struct WildcardPattern::Impl {
    boost::regex m_regex;
    bool m_bCompiles = false;
};

// A regular expression cannot begin with a star, so *.txt becomes .*.txt. Nothing else is
// translated: the dot before txt still matches any character, and atxt passes too.
wxString PatternSource(const wxString& text)
{
    return text.StartsWith("*") ? "." + text : text;
}

WildcardPattern::WildcardPattern(const wxString& text) : m_pImpl(new Impl)
{
    // The buffer may point into the string it came from: keep that string alive.
    const wxString source = PatternSource(text);
    const wxScopedCharBuffer utf8 = source.ToUTF8();
    try {
        // Pattern and names are compared as UTF-8 bytes, so a dot stands for one byte and a letter
        // such as é takes two.
        m_pImpl->m_regex.assign(utf8.data(), utf8.data() + utf8.length());
        m_pImpl->m_bCompiles = true;
    } catch (const std::exception&) {
        m_pImpl->m_bCompiles = false;
    }
}

WildcardPattern::~WildcardPattern() { delete m_pImpl; }

bool WildcardPattern::Compiles() const { return m_pImpl->m_bCompiles; }

// The whole name must match, not a part of it. The matcher throws when a name costs it too much,
// so callers need a handler; a pattern that did not compile matches nothing.
bool WildcardPattern::Matches(const wxString& name) const
{
    if (!m_pImpl->m_bCompiles)
        return false;
    const wxScopedCharBuffer utf8 = name.ToUTF8();
    return boost::regex_match(utf8.data(), utf8.data() + utf8.length(), m_pImpl->m_regex,
                              boost::match_any);
}

bool FilterCompiles(const wxString& text) { return WildcardPattern(text).Compiles(); }

namespace {

// The listing's order by the sort mode, as a stable sort with the entries' own comparison
// gives it (kind first, then the mode's column, modes 4 to 7 with the two sides swapped),
// made on keys taken once per entry: a folder of 50,000 names would otherwise fold each
// name's case again at every one of its comparisons. Case-blind order is the order of
// the lower-case forms, character by character, as CmpNoCase compares. The nodes are
// moved, not copied, so every entry keeps its address.
void SortListing(std::list<NET_FILE_INFO>& entries, int mode)
{
    struct stKeyed {
        std::list<NET_FILE_INFO>::iterator m_entry;
        int m_nKind;
        wxString m_strKey; // names and types
        int64_t m_nValue;  // sizes and times
    };
    // Mode 6 gives column 2 swapped; a mode outside 0 to 7 gives -1, which sorts by kind alone.
    const int column = mode >= 0 && mode < 8 ? mode % 4 : -1;
    const bool swapped = mode >= 4;
    std::vector<stKeyed> keyed;
    keyed.reserve(entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        stKeyed k{it, it->m_nKind, wxString(), 0};
        switch (column) {
        case 0: k.m_strKey = it->m_strName.Lower(); break;
        case 1: k.m_nValue = it->m_nSize; break;
        case 2: k.m_nValue = it->m_dtTime.IsValid() ? it->m_dtTime.GetValue().GetValue() : -1; break;
        case 3: k.m_strKey = it->m_strType.Lower(); break;
        default: break;
        }
        keyed.push_back(std::move(k));
    }
    const auto before = [column](const stKeyed& a, const stKeyed& b) {
        if (column == 1 || column == 2)
            return a.m_nValue < b.m_nValue;
        if (column == 0 || column == 3)
            return a.m_strKey.compare(b.m_strKey) < 0;
        return false;
    };
    std::stable_sort(keyed.begin(), keyed.end(), [&](const stKeyed& a, const stKeyed& b) {
        // Kind is compared outside the swap, so the kinds keep their order in modes 4 to 7.
        // Swapping the arguments, rather than negating the result, leaves equal keys equal, as the
        // stable sort requires.
        if (a.m_nKind != b.m_nKind)
            return a.m_nKind < b.m_nKind;
        return swapped ? before(b, a) : before(a, b);
    });
    // Moving the nodes to the end in sorted order leaves the whole list sorted after one pass;
    // splicing keeps the stored iterators valid.
    for (const stKeyed& k : keyed)
        entries.splice(entries.end(), entries, k.m_entry);
}

int RowImage(int kind)
{
    if (kind == KindFolder)
        return kImageFolder;
    return kind == KindLink ? kImageLink : kImageFile;
}

} // namespace

std::vector<stListingRow> BuildListingRows(std::list<NET_FILE_INFO>& entries,
                                           const stFillInput& input)
{
    std::vector<stListingRow> rows;
    if (entries.empty())
        return rows;
    SortListing(entries, input.m_nSortMode);

    std::unique_ptr<WildcardPattern> pattern;
    // Without a pattern no name is filtered out. That is the case for an empty filter, for * and
    // *.*, which become the two sources tested below, and for a filter that does not compile.
    if (input.m_bLocalFilter && !input.m_strFilter.empty()) {
        const wxString source = PatternSource(input.m_strFilter);
        if (source != ".*" && source != ".*.*") {
            pattern = std::make_unique<WildcardPattern>(input.m_strFilter);
            if (!pattern->Compiles())
                pattern.reset();
        }
    }
    // A name that drives the matcher past its limit drops the pattern for the whole fill,
    // so the rows never depend on where in the listing the hard name stood.
    std::vector<char> shown;
    shown.reserve(entries.size());
    try {
        for (const NET_FILE_INFO& entry : entries)
            shown.push_back(entry.m_nKind == KindFolder || !pattern || pattern->Matches(ShownName(entry.m_strName)));
    } catch (const std::exception&) {
        shown.assign(entries.size(), 1);
    }

    size_t index = 0;
    for (NET_FILE_INFO& entry : entries) {
        // The index advances for skipped entries too, or the flags would slip against the list.
        const bool keep = shown[index++];
        if (entry.m_nKind == KindFolder ? input.m_bHideFolders : !keep)
            continue;
        entry.m_strRemoteFolder = input.m_strFolder;
        stListingRow row;
        row.m_pEntry = &entry;
        row.m_nImage = RowImage(entry.m_nKind);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A second click on a column reverses it: mode 2 and column 2 give 6, and a third click gives 2
// again, since 6 differs from 2.
int NextSortMode(int mode, int column)
{
    if (column < 0)
        return mode;
    return mode == column ? column + 4 : column;
}

// The unit is chosen before rounding: 1536 gives 1.5 kB, while 1048575, one byte short of the next
// unit, gives 1024.0 kB.
wxString FormatByteSize(int64_t bytes)
{
    constexpr double kStep = 1024.0;
    if (bytes <= 1023)
        return wxString::Format(_("%lld bytes"), static_cast<long long>(bytes));
    const double value = static_cast<double>(bytes);
    if (value < kStep * kStep)
        return wxString::Format(_("%.*f kB"), 1, value / kStep);
    if (value < kStep * kStep * kStep)
        return wxString::Format(_("%.*f MB"), 1, value / (kStep * kStep));
    if (value < kStep * kStep * kStep * kStep)
        return wxString::Format(_("%.*f GB"), 1, value / (kStep * kStep * kStep));
    return wxString::Format(_("%.*f TB"), 1, value / (kStep * kStep * kStep * kStep));
}

wxString FormatEntrySize(const NET_FILE_INFO& entry)
{
    // A folder has no size of its own, and a listing may not know a file's.
    return entry.m_nKind == KindFolder || entry.m_nSize < 0 ? wxString() : FormatByteSize(entry.m_nSize);
}

wxString FormatEntryTime(const NET_FILE_INFO& entry)
{
    if (!entry.m_dtTime.IsValid())
        return wxString();
    return entry.m_dtTime.Format("%x") + " " + entry.m_dtTime.Format("%X");
}

// A total that is not above zero, or a negative count, gives the default result. For an upload,
// 512 of 2048 bytes give gauge 25 and a text of 25%, 512 bytes / 2.0 kB, with "sent" added when
// sentOnly is set.
stProgressShown TransferProgress(double total, double done, bool upload, bool sentOnly)
{
    stProgressShown shown;
    if (!(total > 0) || done < 0)
        return shown;
    const double percent = done * 100.0 / total;
    // A value past the gauge's range is left out; a count this far off is shown as read.
    shown.m_nGauge = percent < 2147483647.0 ? static_cast<int>(percent) : 2147483647;
    const auto sizeText = [](double bytes) {
        // A double of 2^63 or more does not fit int64_t and converting it is undefined, hence the
        // limit just below.
        const int64_t whole = bytes < 9.2e18 ? static_cast<int64_t>(bytes) : INT64_MAX;
        return whole == 0 ? wxString(_("Not available")) : FormatByteSize(whole);
    };
    sentOnly = sentOnly && upload;
    if (sentOnly && done >= total) {
        shown.m_nGauge = -1;
        shown.m_bWaiting = true;
        shown.m_strText = _("Waiting on server...");
        return shown;
    }
    const wxString format = upload ? _("Uploading %d%%  -  ") : _("Downloading %d%%  -  ");
    shown.m_strText = wxString::Format(format, shown.m_nGauge) + sizeText(done) + " / " +
                      sizeText(total) + (sentOnly ? _(" sent") : wxString());
    return shown;
}

wxString ShownUrl(const wxString& url)
{
    const size_t scheme = url.find("://");
    const size_t path = scheme == wxString::npos ? wxString::npos : url.find('/', scheme + 3);
    if (path == wxString::npos || path + 1 >= url.length() || url[path + 1] != '/')
        return ShownName(url);
    return ShownName(url.Left(path) + url.Mid(path + 1));
}

wxString NameBoxText(const std::list<NET_FILE_INFO>& entries, bool saveMode)
{
    wxString text;
    int count = 0;
    for (const NET_FILE_INFO& entry : entries) {
        if (entry.m_nKind == KindFolder)
            continue;
        if (saveMode && count > 0)
            break;
        if (count > 0)
            text += " ";
        text += "\"" + ShownName(entry.m_strName) + "\"";
        ++count;
    }
    return text;
}

bool HasArchiveExtension(const wxString& name)
{
    static const wchar_t* const kArchives[] = {L"zip", L"rar", L"jar", L"tar", L"gz",
                                                L"bz2", L"tgz", L"tbz", L"tb2"};
    // The last dot decides: backup.tar.gz is tested as gz, and a name without a dot is no archive.
    const int dot = name.Find('.', true);
    if (dot == wxNOT_FOUND)
        return false;
    const wxString extension = name.Mid(dot + 1);
    for (const wchar_t* archive : kArchives)
        if (extension.CmpNoCase(archive) == 0)
            return true;
    return false;
}

bool IsPickable(const NET_FILE_INFO& entry, bool foldersAndArchives)
{
    if (!foldersAndArchives)
        return entry.m_nKind == KindFile;
    return entry.m_nKind == KindFolder ||
           (entry.m_nKind == KindFile && HasArchiveExtension(entry.m_strName));
}

// The local folder functions join such a name to a folder, so accepting a slash or .. here would
// let a change reach outside it.
bool IsPlainEntryName(const wxString& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (wxUniChar c : name)
        if (c == '/' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// Trailing slashes are ignored, but the root keeps its one: /pub/ equals /pub, and // equals /.
// The comparison is otherwise exact, case included.
bool SameRemoteFolder(const wxString& a, const wxString& b)
{
    const auto bare = [](wxString folder) {
        while (folder.length() > 1 && folder.EndsWith("/"))
            folder.RemoveLast();
        return folder;
    };
    return bare(a) == bare(b);
}

// Tries newfile, newfile1, newfile2 and so on; the loop ends only when taken answers false.
wxString ChooseNewName(bool folder, const std::function<bool(const wxString&)>& taken)
{
    wxString name = folder ? _("New Folder") : _("newfile");
    for (int n = 1; taken(name); ++n)
        name = wxString::Format(folder ? _("New Folder %d") : _("newfile%d"), n);
    return name;
}

std::vector<wxString> WrapStatusText(const wxString& text, int lineWidth, int maxLines,
                                     const std::function<int(const wxString&)>& width)
{
    std::vector<wxString> lines;
    wxString rest = text;
    rest.Replace("\n", " ");
    while (!rest.empty() && static_cast<int>(lines.size()) < maxLines) {
        if (width(rest) <= lineWidth) {
            lines.push_back(rest);
            return lines;
        }
        const bool last = static_cast<int>(lines.size()) + 1 == maxLines;
        const wxString ellipsis = last ? wxString("...") : wxString();
        // The longest head that fits, by halving, then back to the blank before it.
        size_t low = 0, high = rest.length();
        // low is a length that fits, or 0, and high one that does not. With 10 characters of which
        // 6 fit, the pair goes 5 and 10, 5 and 7, 6 and 7, and the cut is at 6.
        while (low + 1 < high) {
            const size_t mid = (low + high) / 2;
            (width(rest.Left(mid) + ellipsis) <= lineWidth ? low : high) = mid;
        }
        // At least one character is taken, or a width below one character would fill the lines
        // with nothing.
        size_t cut = std::max<size_t>(low, 1);
        if (!last) {
            // One character beyond the cut is looked at, so a word that ends exactly there stays
            // whole. The last line skips this step and may break within a word.
            const size_t blank = rest.Left(cut + 1).find_last_of(' ');
            if (blank != wxString::npos && blank > 0)
                cut = blank + 1;
        }
        wxString line = rest.Left(cut);
        line.Trim(true);
        lines.push_back(line + ellipsis);
        rest = rest.Mid(cut);
        rest.Trim(false);
    }
    return lines;
}

} // namespace orv
