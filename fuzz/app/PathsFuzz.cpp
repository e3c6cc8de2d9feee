// Paths reach a session from address boxes, dialogs, dropped files and the command line:
// normalising, shortening for display and the small slash helpers must take any text.
#include "FuzzSupport.h"

#include "app/tdxFileTypes.h"
#include "app/tdxPathUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

using namespace tdxapp;
using tdxfuzz::Check;

namespace {

// The normal form written out plainly: text up to the first "/" kept, "." dropped, ".."
// taking back the component before it but never the first "/".
std::wstring ReferenceNormal(const std::wstring& text)
{
    const size_t first = text.find(L'/');
    // Without a slash nothing is resolved, so a lone "." or ".." comes back as it is.
    if (first == std::wstring::npos)
        return text;
    std::vector<std::wstring> kept; // each with the "/" after it, but the last
    size_t begin = first + 1;
    while (true) {
        const size_t slash = text.find(L'/', begin);
        const bool last = slash == std::wstring::npos;
        const std::wstring part = text.substr(begin, last ? std::wstring::npos : slash - begin);
        // With nothing left to take back, ".." is simply dropped: "/a/b/../c" becomes "/a/c", and
        // "a/../b" becomes "a/b", because the "a/" in front is not among the kept parts.
        if (part == L"..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (part != L".") {
            // An empty part is kept as a bare "/", so doubled slashes survive and count as a
            // component: in "/a//../b" the ".." removes only the second slash, which gives "/a/b".
            kept.push_back(last ? part : part + L"/");
        }
        if (last)
            break;
        begin = slash + 1;
    }
    std::wstring out = text.substr(0, first + 1);
    for (const auto& k : kept)
        out += k;
    return out;
}

// Without a terminator the search ends at the buffer's end and the whole buffer is returned, so
// nothing is read past it.
std::wstring Terminated(const std::vector<wchar_t>& buffer)
{
    return std::wstring(buffer.begin(), std::find(buffer.begin(), buffer.end(), L'\0'));
}

// Normalises `text` in a buffer of exactly `capacity` characters, so that a write past it
// is seen by the sanitizers.
std::wstring Normalize(const std::wstring& text, size_t capacity, bool& emptyFile)
{
    // Zero-filled, with at most capacity - 1 characters copied in, so the text is terminated from
    // the start. The capacity must be at least 1, or the subtraction wraps.
    std::vector<wchar_t> buffer(capacity, L'\0');
    std::copy_n(text.begin(), std::min(text.size(), capacity - 1), buffer.begin());
    // Values other than 0, so that the check below can tell a cleared output from an untouched
    // one.
    std::int32_t e1 = 7, e2 = 7;
    Check(NormalizePath(buffer.data(), emptyFile, capacity, &e1, &e2) == 0, "NormalizePath returns 0");
    Check(e1 == 0 && e2 == 0, "NormalizePath clears the extra outs");
    Check(buffer[capacity - 1] == L'\0', "NormalizePath keeps the terminator");
    return Terminated(buffer);
}

void CheckNormalize(const std::wstring& input, size_t capacity)
{
    // The same cut that Normalize makes on copying, so that the expected form is worked out from
    // the text the buffer really holds.
    const std::wstring text = input.substr(0, std::min(input.size(), capacity - 1));
    // The buffer is read as a C string, so whatever follows the first NUL does not count. Quotes
    // go before the length limit is applied, so they use up none of it.
    std::wstring unquoted = std::wstring(text.begin(), std::find(text.begin(), text.end(), L'\0'));
    std::erase(unquoted, L'"');

    // Starts as true, so for an ordinary path the call itself has to clear it.
    bool emptyFile = true;
    const std::wstring once = Normalize(text, capacity, emptyFile);
    const std::wstring placeholder = EmptyFilePlaceholder().ToStdWstring();
    const bool isPlaceholder = unquoted.substr(0, kPathMaxChars) == placeholder;
    Check(emptyFile == isPlaceholder, "empty-file flag only for the placeholder");
    if (isPlaceholder) {
        Check(once == unquoted, "the placeholder stays");
        return;
    }
    Check(once.find(L'"') == std::wstring::npos, "no quote survives");
    // Two limits at different stages: kPathMaxChars cuts the unquoted text before the dots are
    // resolved, and the buffer's room cuts the result afterwards.
    Check(once == ReferenceNormal(unquoted.substr(0, kPathMaxChars)).substr(0, capacity - 1),
          "normal form as specified");

    bool again = true;
    // The && matters: `again` is read only after the call on its left has set it.
    Check(Normalize(once, capacity, again) == once && !again, "normalising twice changes nothing");

    // A buffer one short is left exactly as it was.
    std::vector<wchar_t> small(kPathCapacity - 1, L'x');
    // The buffer is all L'x' with no terminator, so the size has to be judged before the text is
    // read as a string. Comparing the whole buffer shows a write at any place.
    const std::vector<wchar_t> before = small;
    bool untouched = true;
    NormalizePath(small.data(), untouched, small.size());
    Check(small == before && untouched, "a small buffer is left alone");
}

// Widths that differ by character, so that shortening cannot count characters instead.
int Width(const wxString& s)
{
    // Each character adds 1 to 5: "a" (97) is 3 wide and "b" (98) is 4. Any text that is not empty
    // thus has a positive width.
    int w = 0;
    for (wxUniChar c : s)
        w += 1 + static_cast<int>(c.GetValue() % 5);
    return w;
}

// Does not repeat the shortening; it splits the path itself and checks that the result can be put
// together from those parts.
void CheckAbbreviate(const wxString& original, int room)
{
    wxString path = original;
    const auto full = AbbreviatePath(path, room, Width);
    const wxString copy = AdjustSlash(original, false, false);
    std::vector<wxString> parts;
    for (size_t start = 0; start < copy.length();) {
        const size_t slash = copy.find(L'/', start);
        // Each part keeps the slash after it, so a leading slash is a part of its own: "/a/b/c"
        // gives "/", "a/", "b/" and "c", just enough to be shortened.
        const size_t end = slash == wxString::npos ? copy.length() : slash + 1;
        parts.push_back(copy.substr(start, end - start));
        start = end;
    }
    // A path exactly as wide as the room fits and stays; so does any path when the room is zero or
    // negative.
    const bool needed = !original.empty() && room > 0 && room < Width(original) && parts.size() >= 4;
    Check(full.has_value() == needed, "shortened exactly when too wide and of four parts or more");
    if (!full) {
        Check(path == original, "an unshortened path stays");
        return;
    }
    Check(*full == original, "the full path is handed back");
    const wxString ellipsis = L"(...)/";
    Check(path.StartsWith(parts.front()) && path.EndsWith(parts.back()), "first and last parts kept");
    // The result is a front and a back of the parts with the ellipsis between them.
    size_t kept = 0;
    bool found = false;
    wxString front;
    // Tries each split: `i` parts in front, then the back grown part by part from the end. The
    // bounds leave at least one part out, the one at index `i`. With five parts, i = 1 and j = 3
    // mean 1 + 5 - 3 = 3 parts kept.
    for (size_t i = 1; i + 1 < parts.size() && !found; ++i) {
        front += parts[i - 1];
        if (!path.StartsWith(front + ellipsis))
            continue;
        wxString back;
        for (size_t j = parts.size(); j-- > i + 1;) {
            back = parts[j] + back;
            // The lengths must add up as well, since matching start and end alone would let the
            // pieces overlap or leave other text between them.
            if (front.length() + ellipsis.length() + back.length() == path.length() && path.EndsWith(back)) {
                found = true;
                kept = i + parts.size() - j;
                break;
            }
        }
    }
    Check(found, "result: the front parts, the ellipsis, the back parts");
    Check(kept >= 3, "three parts kept at least");
    // Three parts are the floor, so a result of three may be wider than the room; with more kept
    // it must fit.
    Check(Width(path) <= room || kept == 3, "fits the room unless only three parts are left");
}

void CheckSlashes(const wxString& path)
{
    for (bool add : {false, true})
        for (bool atStart : {false, true}) {
            const wxString r = AdjustSlash(path, add, atStart);
            if (path.empty()) {
                Check(r.empty(), "empty stays empty");
                continue;
            }
            // Converted to signed before subtracting, as a removed slash gives -1, which would
            // wrap in size_t.
            const long diff = static_cast<long>(r.length()) - static_cast<long>(path.length());
            Check(diff >= -1 && diff <= 1, "one slash at most");
            if (add)
                Check(atStart ? r.StartsWith(L"/") : r.EndsWith(L"/"), "a slash where added");
            Check(AdjustSlashEx(path, add, atStart) == r, "both forms agree");
        }

    wxString folder = path;
    NormalizeFolderPath(folder);
    // Holds for empty text too, which must still come out with a slash at both ends.
    Check(folder.StartsWith(L"/") && folder.EndsWith(L"/") && folder.Find(L"//") == wxNOT_FOUND,
          "folder form: slashes single, one at each end");
    wxString twice = folder;
    NormalizeFolderPath(twice);
    Check(twice == folder, "folder form is stable");

    const wxString collapsed = CollapseSlashes(path);
    Check(collapsed.EndsWith(L"/") && collapsed.Find(L"//") == wxNOT_FOUND, "collapsed slashes");
    Check(CollapseSlashes(collapsed) == collapsed, "collapsing is stable");

    wxString cut = path;
    CutWildcardName(cut);
    Check(path.StartsWith(cut), "a cut keeps the front");

    const size_t half = path.length() / 2;
    const wxString a = path.Left(half), b = path.Mid(half);
    const wxString common = CommonFolder(a, b);
    // Folders end at a backslash here, unlike in the other helpers. No shared folder gives an
    // empty text, which is accepted; that the shared front is the longest one is not checked.
    if (!a.empty() && !b.empty())
        Check(a.StartsWith(common) && b.StartsWith(common) && (common.empty() || common.EndsWith(L"\\")),
              "common folder is a shared front ending at a backslash");

    std::wstring lower;
    for (wxUniChar c : path) {
        if (c == 0 || lower.size() >= 8)
            break;
        lower += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c.GetValue())));
    }
    const bool url = lower.starts_with(L"http://") || lower.starts_with(L"https://") ||
                     lower.starts_with(L"www.");
    Check(IsUrl(path) == url, "web address by its prefix");
}

// ShortenPath edits the path in place and reports whether it did; the two outcomes have separate
// rules, and a false must mean not one character changed.
void CheckShorten(const wxString& original, size_t trailing, size_t leading)
{
    wxString path = original;
    if (ShortenPath(path, trailing, leading)) {
        Check(path.StartsWith(L"/") && path.Find(L"/...") != wxNOT_FOUND, "shortened with /... ");
        // The marker "/..." has four characters, so a path with little to drop may even grow, but
        // by no more than that.
        Check(path.length() <= original.length() + 4, "shortening adds at most the marker");
    } else {
        Check(path == original, "unchanged when not shortened");
    }
}

// Path kinds inside the private folder, which holds the file "f" and the folder "d".
void CheckPathKind(const wxString& text)
{
    const wxString folder = wxString::FromUTF8(tdxfuzz::Folder().string());
    // The bare text is mostly a relative or missing path; behind the folder, the texts "f" and
    // "d/" reach entries that exist.
    for (const wxString& path : {text, folder + L"/" + text}) {
        // The calls below take C strings and would stop at the NUL, while the checks look at the
        // whole path.
        if (path.find(L'\0') != wxString::npos)
            continue;
        struct stat st {};
        const std::string bytes(path.utf8_str());
        const bool exists = !path.empty() && ::stat(bytes.c_str(), &st) == 0;
        for (bool fileMode : {false, true}) {
            // Expected: "f" is usable in both modes, "d" without a slash in neither, "d/" only
            // when fileMode is false, and a missing "x/" in both. When the last component is "."
            // or "..", the result is not checked.
            const bool kind = tdxapp::CheckPathKind(path.wc_str(), fileMode);
            if (path.empty())
                Check(kind, "an empty path is usable");
            else if (path.EndsWith(L"/"))
                Check(kind == (exists && S_ISDIR(st.st_mode) ? !fileMode : true),
                      "a folder path: usable in the folder modes, or when it does not exist");
            else if (path.AfterLast(L'/') != L"." && path.AfterLast(L'/') != L"..")
                Check(kind == (exists && S_ISREG(st.st_mode)), "a file path: usable when the file exists");
        }
        Check(GetArchiveKind(path, false) == ARCHIVE_NONE, "the command line's archive kind is 0");
        // The result is not compared with anything; the call is made only to see that it copes
        // with the path.
        GetArchiveKind(path, true);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::InstallAssertHandler();
    // Both entries have to exist before the first input, as CheckPathKind builds paths to them.
    tdxfuzz::WriteFile(tdxfuzz::Folder() / "f", "x");
    std::filesystem::create_directory(tdxfuzz::Folder() / "d");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4096)
        return 0;
    // Byte 0 gives -16, byte 4 gives 0 and byte 255 gives 1004.
    const int room = static_cast<int>(data[0]) * 4 - 16; // also zero and negative rooms
    // Adds 0, 61, 122 or 183, so the capacity never falls below kPathCapacity; CheckNormalize
    // tries the size one short of that separately.
    const size_t capacity = kPathCapacity + (data[1] % 4 == 0 ? 0 : data[1] % 4 * 61);
    // Two bits each, so both run from 0 to 3: a byte of 14 gives trailing 2 and leading 3.
    const size_t trailing = data[2] % 4, leading = (data[2] / 4) % 4;
    const wxString text = tdxfuzz::Text(tdxfuzz::Bytes(data + 3, size - 3));
    const std::wstring wide = text.ToStdWstring();

    CheckNormalize(wide, capacity);
    CheckAbbreviate(text, room);
    CheckSlashes(text);
    CheckShorten(text, trailing, leading);
    CheckPathKind(text);
    return 0;
}
