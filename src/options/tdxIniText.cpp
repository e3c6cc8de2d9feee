#include "options/tdxIniText.h"

#include "options/tdxRegularFile.h"

#include <wx/convauto.h>
#include <wx/filefn.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/wxcrt.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <vector>

namespace tdxini {

namespace {

// The configuration library trims the end of a key when it reads a file, so a
// key that ends in a blank (written "lines\ =") would come back under another
// name and its value would be lost. In memory those blanks are held as this
// private-use character, and turned back into escaped blanks in the file.
constexpr wchar_t kKeyEndBlank = 0xE000;

} // namespace

wxString MemoryKey(const wxString& strKey)
{
    size_t n = strKey.length();
    while (n > 0 && strKey[n - 1] == ' ')
        --n;
    if (n == strKey.length())
        return strKey;
    wxString strMem = strKey.Left(n);
    strMem.Append(wxUniChar(kKeyEndBlank), strKey.length() - n);
    return strMem;
}

// Only the run at the end: one inside a key is the file's own character.
wxString FileKey(const wxString& strMemKey)
{
    size_t n = strMemKey.length();
    while (n > 0 && strMemKey[n - 1] == kKeyEndBlank)
        --n;
    if (n == strMemKey.length())
        return strMemKey;
    wxString strKey = strMemKey.Left(n);
    strKey.Append(' ', strMemKey.length() - n);
    return strKey;
}

namespace {

// The library skips what the C library calls space at the start of a line, and trims
// ASCII space from the end of a key.
bool IsLineSpace(wxUniChar c)
{
    return wxIsspace(c);
}

bool IsKeyEndSpace(wxUniChar c)
{
    return c < 127 && wxIsspace(c);
}

} // namespace

std::wstring_view TrimStart(std::wstring_view text)
{
    while (!text.empty() && IsKeyEndSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

std::wstring_view TrimEnd(std::wstring_view text)
{
    while (!text.empty() && IsKeyEndSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// In the text of a file, the escaped blanks that end an entry's key become
// kKeyEndBlank (see above). Section lines, comments and values are left alone.
void ProtectKeyEndBlanks(wxString& strText)
{
    if (strText.Find("\\ ") == wxNOT_FOUND &&
        strText.Find(wxUniChar(kKeyEndBlank)) == wxNOT_FOUND)
        return;
    const std::wstring_view text = TextView(strText);
    wxString strOut;     // from the first line that changes on
    size_t nCopied = 0;  // the text before this is in strOut
    std::vector<size_t> units;
    for (size_t nStart = 0;;) {
        // Lines end where the library ends them: at a line feed or a carriage return.
        const size_t nEnd = std::min(text.find_first_of(L"\r\n", nStart), text.size());
        const std::wstring_view line = text.substr(nStart, nEnd - nStart);

        size_t i = 0;
        while (i < line.size() && IsLineSpace(line[i]))
            ++i;
        const bool bEntry = i < line.size() && line[i] != '[' && line[i] != ';' && line[i] != '#';
        if (bEntry) {
            // Units of the key: an escaped pair or one character, up to the first bare "=".
            units.clear();
            size_t nEq = wxString::npos;
            for (size_t p = i; p < line.size();) {
                if (line[p] == '=') {
                    nEq = p;
                    break;
                }
                units.push_back(p);
                p += (line[p] == '\\' && p + 1 < line.size()) ? 2 : 1;
            }
            if (nEq != wxString::npos) {
                // Blanks before "=" are no part of the key.
                while (!units.empty() && IsKeyEndSpace(line[units.back()]))
                    units.pop_back();
                // The end blanks, bare ones before an escaped one included, and the
                // character itself where the file holds it there (bare or escaped): in
                // memory a key ends in a run of it alone.
                auto isEndBlank = [&](size_t u) {
                    const bool bEscape = line[u] == '\\' && u + 1 < nEq;
                    const wchar_t c = bEscape ? line[u + 1] : line[u];
                    return c == kKeyEndBlank || c == ' ';
                };
                size_t nKeep = units.size();
                while (nKeep > 0 && isEndBlank(units[nKeep - 1]))
                    --nKeep;
                if (nKeep < units.size()) {
                    const size_t nFrom = nStart + units[nKeep];
                    const size_t nTo = nStart + units.back() + (line[units.back()] == '\\' ? 2 : 1);
                    if (nCopied == 0)
                        strOut.reserve(text.size());
                    strOut.append(text.data() + nCopied, nFrom - nCopied);
                    strOut.append(units.size() - nKeep, kKeyEndBlank);
                    nCopied = nTo;
                }
            }
        }
        if (nEnd == text.size())
            break;
        nStart = nEnd + 1;
    }
    if (nCopied == 0)
        return; // no key changed
    strOut.append(text.data() + nCopied, text.size() - nCopied);
    strText.swap(strOut);
}

// The reverse on the bytes written: the kKeyEndBlank characters (UTF-8 EE 80 80) that end
// a key become escaped blanks again. Only those at its end: one inside a key came from the
// file as it stands, and stays.
std::string RestoreKeyEndBlanks(std::string bytes)
{
    static const std::string kMarker = "\xEE\x80\x80";
    if (bytes.find(kMarker) == std::string::npos)
        return bytes;
    struct Unit {
        size_t nPos;
        bool bMarker;
    };
    std::string out;
    out.reserve(bytes.size());
    size_t nStart = 0;
    while (nStart < bytes.size()) {
        size_t nEnd = bytes.find('\n', nStart);
        nEnd = nEnd == std::string::npos ? bytes.size() : nEnd + 1;
        std::string line = bytes.substr(nStart, nEnd - nStart);
        size_t nEq = std::string::npos;
        for (size_t p = 0; p < line.size(); ++p) {
            if (line[p] == '\\') {
                ++p;
                continue;
            }
            if (line[p] == '=') {
                nEq = p;
                break;
            }
        }
        if (nEq != std::string::npos && line.find(kMarker) < nEq) {
            // A line the library wrote has the character escaped, as any non-ASCII one;
            // a line kept as it was read has it bare, maybe after an escaped backslash.
            std::vector<Unit> units;
            for (size_t p = 0; p < nEq;) {
                const bool bEscape = line[p] == '\\' && p + 1 < nEq;
                const size_t q = bEscape ? p + 1 : p;
                const bool bMarker = line.compare(q, kMarker.size(), kMarker) == 0;
                units.push_back({p, bMarker});
                p = bMarker ? q + kMarker.size() : q + 1;
            }
            // Blanks before "=" are no part of the key (a line kept as it was read).
            size_t nKeyEnd = units.size();
            while (nKeyEnd > 0 && !units[nKeyEnd - 1].bMarker &&
                   (line[units[nKeyEnd - 1].nPos] == ' ' || line[units[nKeyEnd - 1].nPos] == '\t'))
                --nKeyEnd;
            size_t nFirst = nKeyEnd;
            while (nFirst > 0 && units[nFirst - 1].bMarker)
                --nFirst;
            if (nFirst < nKeyEnd) {
                const size_t nTo = nKeyEnd < units.size() ? units[nKeyEnd].nPos : nEq;
                std::string key = line.substr(0, units[nFirst].nPos);
                for (size_t i = nFirst; i < nKeyEnd; ++i)
                    key += "\\ ";
                line = key + line.substr(nTo);
            }
        }
        out += line;
        nStart = nEnd;
    }
    return out;
}

namespace {

// The section header of a line ("[Name]" up to its first bare "]"), or "" for
// any other line.
std::wstring_view SectionHeader(std::wstring_view line)
{
    size_t i = 0;
    while (i < line.size() && IsLineSpace(line[i]))
        ++i;
    if (i >= line.size() || line[i] != '[')
        return {};
    for (size_t p = i + 1; p < line.size(); ++p) {
        if (line[p] == '\\')
            ++p;
        else if (line[p] == ']')
            return line.substr(i, p + 1 - i);
    }
    return {};
}

// A name of the file without its escapes, as the library reads it.
wxString Unescaped(std::wstring_view name)
{
    wxString strOut;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && ++i >= name.size())
            break;
        strOut += name[i];
    }
    return strOut;
}

// The group a section header names, as the library finds it: "/"-separated parts with
// "." and ".." applied by the library's own splitter, letter case ignored. Headers
// that differ in their text can name one group ("[a]", "[A]", "[/a/]").
wxString GroupOfHeader(std::wstring_view header)
{
    wxArrayString parts;
    wxSplitPath(parts, Unescaped(header.substr(1, header.size() - 2)));
    wxString strGroup;
    for (const wxString& strPart : parts)
        strGroup += "/" + strPart.Lower();
    return strGroup;
}

// An entry line whose name the library reads as empty: "=x", or only blanks and escapes.
bool IsNamelessEntry(std::wstring_view line)
{
    size_t i = 0;
    while (i < line.size() && IsLineSpace(line[i]))
        ++i;
    if (i >= line.size() || line[i] == '[' || line[i] == ';' || line[i] == '#')
        return false;
    for (size_t p = i; p < line.size(); ++p) {
        if (line[p] == '\\') {
            ++p;
        } else if (line[p] == '=') {
            // Unescaped, nothing is left of it, or of a lone backslash that escapes nothing.
            const std::wstring_view key = TrimEnd(line.substr(i, p - i));
            return key.empty() || key == L"\\";
        }
    }
    return false;
}

// Calls onPart with each line of the text as the library ends lines: at a line feed, a
// CR LF or a lone carriage return. An empty line before a line feed gives none.
template <typename F>
void ForEachLibraryLine(std::wstring_view text, F&& onPart)
{
    ForEachLine(text, [&](std::wstring_view line) {
        if (line.empty())
            return;
        for (size_t p = 0;;) {
            const size_t q = std::min(line.find(L'\r', p), line.size());
            onPart(line.substr(p, q - p));
            if (q == line.size())
                break;
            p = q + 1;
        }
    });
}

constexpr size_t kNoSection = static_cast<size_t>(-1);

// The sections of a text in the order they first appear; the lines above the first
// header are section 0.
class CSectionPlan {
public:
    // The section a line goes to, or kNoSection for one that goes: a header that names
    // a group again (its lines join the first one) or an entry without a name.
    size_t Place(std::wstring_view line)
    {
        const std::wstring_view header = SectionHeader(line);
        if (!header.empty()) {
            const auto [it, bNew] = m_groups.try_emplace(GroupOfHeader(header), m_groups.size() + 1);
            m_nCurrent = it->second;
            m_bRepair |= !bNew;
            return bNew ? m_nCurrent : kNoSection;
        }
        if (IsNamelessEntry(line)) {
            m_bRepair = true;
            return kNoSection;
        }
        return m_nCurrent;
    }
    bool NeedsRepair() const { return m_bRepair; }

private:
    std::map<wxString, size_t> m_groups; // section of each group
    size_t m_nCurrent = 0;
    bool m_bRepair = false;
};

} // namespace

// Hand-edited files can hold what the library stops at with an assertion: an entry
// without a name, or a section named twice. The nameless entry cannot be read and
// goes; a repeated section's lines join its first appearance. A text without
// either is left as it is: only looked at first, it is rebuilt only when needed.
void RepairForLibrary(wxString& strText)
{
    const std::wstring_view text = TextView(strText);
    CSectionPlan look;
    ForEachLibraryLine(text, [&](std::wstring_view line) { look.Place(line); });
    if (!look.NeedsRepair())
        return;
    CSectionPlan plan;
    std::vector<wxString> bodies;
    ForEachLibraryLine(text, [&](std::wstring_view line) {
        const size_t n = plan.Place(line);
        if (n == kNoSection)
            return;
        if (n >= bodies.size())
            bodies.resize(n + 1);
        bodies[n].append(line.data(), line.size());
        bodies[n] += '\n';
    });
    wxString strOut;
    strOut.reserve(text.size());
    for (const wxString& strBody : bodies)
        strOut += strBody;
    strText.swap(strOut);
}

namespace {

// The library reads a stream into a buffer that grows a kilobyte at a time, a copy of all
// read so far each time where the allocator cannot remap (a 10 MB line: ten thousand
// copies); a file it reads whole in one go. So the text is handed over as an anonymous
// file in memory, opened by its name under /proc. The object keeps that name, so it must
// never save there itself: its save on destruction is turned off, and nothing of ours
// flushes an object made here (the rewrite goes through ConfigToBytes).
wxFileConfig* ConfigFromMemoryFile(const wxString& strText)
{
    const int fd = ::memfd_create("tdx-ini", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    const wxScopedCharBuffer utf8 = strText.utf8_str();
    const char* p = utf8.data();
    size_t left = utf8.length();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return nullptr;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    const wxString strName = wxString::Format("/proc/self/fd/%d", fd);
    wxFileConfig* pConfig = nullptr;
    if (wxFileExists(strName)) {
        pConfig = new wxFileConfig(wxString(), wxString(), strName, wxString(), wxCONFIG_USE_LOCAL_FILE,
                                   wxConvUTF8);
        pConfig->DisableAutoSave();
    }
    ::close(fd);
    return pConfig;
}

} // namespace

// A configuration object over the text, bound to no file: only the rewrite
// puts it on disk. Reading never reports: a line the library cannot use is
// passed over quietly.
wxFileConfig* ConfigFromText(wxString&& strText)
{
    wxLogNull quiet;
    // The key end blanks first: the repair must see the names the library will read.
    ProtectKeyEndBlanks(strText);
    RepairForLibrary(strText);
    if (wxFileConfig* pConfig = ConfigFromMemoryFile(strText))
        return pConfig;
    wxStringInputStream stream(strText); // no memory files (no /proc): the slow way
    return new wxFileConfig(stream, wxConvUTF8);
}

wxFileConfig* ConfigFromText(const wxString& strText)
{
    wxString strOwn(strText); // the repairs change the text they are given
    return ConfigFromText(std::move(strOwn));
}

bool ConfigToBytes(wxFileConfig& config, std::string& bytes)
{
    wxMemoryOutputStream stream;
    if (!config.Save(stream, wxConvUTF8))
        return false;
    const size_t nSize = static_cast<size_t>(stream.GetSize());
    std::string raw(nSize, '\0');
    if (nSize > 0)
        stream.CopyTo(raw.data(), nSize);
    bytes = RestoreKeyEndBlanks(std::move(raw));
    return true;
}

bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    return ReadRegularFileBytes(path, bytes) == tdxFileRead::READ;
}

wxString DecodeFileText(const std::string& bytes)
{
    wxString strText; // the one result, so it is handed back without a copy
    if (bytes.empty())
        return strText;
    wxConvAuto conv; // follows a byte-order mark, UTF-8 otherwise
    wxString(bytes.data(), conv, bytes.size()).swap(strText);
    // The decoder lets through byte runs that name no character (past U+10FFFF, or a
    // surrogate), which the library's UTF-8 writer then asserts on: they become U+FFFD.
    const auto isNoCharacter = [](wchar_t c) {
        const auto u = static_cast<uint32_t>(c);
        return u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF);
    };
    // The library stops reading at a NUL character and would drop every line after it.
    const auto isMended = [&](wchar_t c) { return c == L'\0' || isNoCharacter(c); };
    const std::wstring_view text = TextView(strText);
    const size_t nFirst = static_cast<size_t>(std::find_if(text.begin(), text.end(), isMended) - text.begin());
    if (nFirst == text.size())
        return strText;
    wxString strKept;
    strKept.reserve(text.size());
    size_t nKept = 0; // the text before this is in strKept
    for (size_t i = nFirst; i < text.size(); ++i) {
        if (!isMended(text[i]))
            continue;
        strKept.append(text.data() + nKept, i - nKept);
        if (text[i] != L'\0')
            strKept += L'\xFFFD';
        nKept = i + 1;
    }
    strKept.append(text.data() + nKept, text.size() - nKept);
    strText.swap(strKept);
    return strText;
}

} // namespace tdxini
