#include "options/tdxIniText.h"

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

// In the text of a file, the escaped blanks that end an entry's key become
// kKeyEndBlank (see above). Section lines, comments and values are left alone.
wxString ProtectKeyEndBlanks(const wxString& strText)
{
    if (strText.Find("\\ ") == wxNOT_FOUND &&
        strText.Find(wxUniChar(kKeyEndBlank)) == wxNOT_FOUND)
        return strText;
    wxString strOut;
    strOut.reserve(strText.length());
    size_t nStart = 0;
    while (nStart <= strText.length()) {
        // Lines end where the library ends them: at a line feed or a carriage return.
        size_t nEnd = strText.find_first_of("\r\n", nStart);
        const bool bLast = nEnd == wxString::npos;
        if (bLast)
            nEnd = strText.length();
        const wxString strLine = strText.substr(nStart, nEnd - nStart);
        wxString strNew = strLine;

        size_t i = 0;
        while (i < strLine.length() && IsLineSpace(strLine[i]))
            ++i;
        const bool bEntry =
            i < strLine.length() && strLine[i] != '[' && strLine[i] != ';' && strLine[i] != '#';
        if (bEntry) {
            // Units of the key: an escaped pair or one character, up to the first bare "=".
            std::vector<size_t> units;
            size_t nEq = wxString::npos;
            for (size_t p = i; p < strLine.length();) {
                if (strLine[p] == '=') {
                    nEq = p;
                    break;
                }
                units.push_back(p);
                p += (strLine[p] == '\\' && p + 1 < strLine.length()) ? 2 : 1;
            }
            if (nEq != wxString::npos) {
                // Blanks before "=" are no part of the key.
                while (!units.empty() && IsKeyEndSpace(strLine[units.back()]))
                    units.pop_back();
                // The end blanks, bare ones before an escaped one included, and the
                // character itself where the file holds it there (bare or escaped): in
                // memory a key ends in a run of it alone.
                auto isEndBlank = [&](size_t u) {
                    const bool bEscape = strLine[u] == '\\' && u + 1 < nEq;
                    const wxUniChar c = bEscape ? strLine[u + 1] : strLine[u];
                    return c == kKeyEndBlank || c == ' ';
                };
                size_t nKeep = units.size();
                while (nKeep > 0 && isEndBlank(units[nKeep - 1]))
                    --nKeep;
                if (nKeep < units.size()) {
                    const size_t nFrom = units[nKeep];
                    const size_t nTo = units.back() + (strLine[units.back()] == '\\' ? 2 : 1);
                    strNew = strLine.substr(0, nFrom);
                    strNew.Append(wxUniChar(kKeyEndBlank), units.size() - nKeep);
                    strNew += strLine.substr(nTo);
                }
            }
        }
        strOut += strNew;
        if (bLast)
            break;
        strOut += strText[nEnd];
        nStart = nEnd + 1;
    }
    return strOut;
}

// The reverse on the bytes written: the kKeyEndBlank characters (UTF-8 EE 80 80) that end
// a key become escaped blanks again. Only those at its end: one inside a key came from the
// file as it stands, and stays.
std::string RestoreKeyEndBlanks(const std::string& bytes)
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
wxString SectionHeader(const wxString& strLine)
{
    size_t i = 0;
    while (i < strLine.length() && IsLineSpace(strLine[i]))
        ++i;
    if (i >= strLine.length() || strLine[i] != '[')
        return wxString();
    for (size_t p = i + 1; p < strLine.length(); ++p) {
        if (strLine[p] == '\\')
            ++p;
        else if (strLine[p] == ']')
            return strLine.substr(i, p + 1 - i);
    }
    return wxString();
}

// A name of the file without its escapes, as the library reads it.
wxString Unescaped(const wxString& strName)
{
    wxString strOut;
    for (size_t i = 0; i < strName.length(); ++i) {
        if (strName[i] == '\\' && ++i >= strName.length())
            break;
        strOut += strName[i];
    }
    return strOut;
}

// The group a section header names, as the library finds it: "/"-separated parts with
// "." and ".." applied by the library's own splitter, letter case ignored. Headers
// that differ in their text can name one group ("[a]", "[A]", "[/a/]").
wxString GroupOfHeader(const wxString& strHeader)
{
    wxArrayString parts;
    wxSplitPath(parts, Unescaped(strHeader.substr(1, strHeader.length() - 2)));
    wxString strGroup;
    for (const wxString& strPart : parts)
        strGroup += "/" + strPart.Lower();
    return strGroup;
}

// An entry line whose name the library reads as empty: "=x", or only blanks and escapes.
bool IsNamelessEntry(const wxString& strLine)
{
    size_t i = 0;
    while (i < strLine.length() && IsLineSpace(strLine[i]))
        ++i;
    if (i >= strLine.length() || strLine[i] == '[' || strLine[i] == ';' || strLine[i] == '#')
        return false;
    for (size_t p = i; p < strLine.length(); ++p) {
        if (strLine[p] == '\\') {
            ++p;
        } else if (strLine[p] == '=') {
            wxString strKey = strLine.substr(i, p - i);
            return Unescaped(strKey.Trim(true)).empty();
        }
    }
    return false;
}

} // namespace

// Hand-edited files can hold what the library stops at with an assertion: an entry
// without a name, or a section named twice. The nameless entry cannot be read and
// goes; a repeated section's lines join its first appearance. A text without
// either is passed on as it is.
wxString RepairForLibrary(const wxString& strText)
{
    struct Section {
        wxString strGroup;
        wxString strBody;
    };
    std::vector<Section> sections(1); // the lines before the first header
    size_t nCurrent = 0;
    bool bRepaired = false;
    // Lines end at a line feed, a CR LF or a lone carriage return, as the library reads them.
    for (wxString strLine : wxSplit(strText, '\n', '\0')) {
        if (!strLine.empty() && strLine.Last() == '\r')
            strLine.RemoveLast();
        for (const wxString& strPart : wxSplit(strLine, '\r', '\0')) {
            const wxString strHeader = SectionHeader(strPart);
            if (!strHeader.empty()) {
                const wxString strGroup = GroupOfHeader(strHeader);
                auto it = std::find_if(sections.begin() + 1, sections.end(),
                                       [&](const Section& s) { return s.strGroup == strGroup; });
                if (it == sections.end()) {
                    sections.push_back({strGroup, strPart + "\n"});
                    it = sections.end() - 1;
                } else {
                    bRepaired = true;
                }
                nCurrent = static_cast<size_t>(it - sections.begin());
            } else if (IsNamelessEntry(strPart)) {
                bRepaired = true;
            } else {
                sections[nCurrent].strBody += strPart + "\n";
            }
        }
    }
    if (!bRepaired)
        return strText;
    wxString strOut;
    for (const Section& s : sections)
        strOut += s.strBody;
    return strOut;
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
wxFileConfig* ConfigFromText(const wxString& strText)
{
    wxLogNull quiet;
    // The key end blanks first: the repair must see the names the library will read.
    const wxString strRepaired = RepairForLibrary(ProtectKeyEndBlanks(strText));
    if (wxFileConfig* pConfig = ConfigFromMemoryFile(strRepaired))
        return pConfig;
    wxStringInputStream stream(strRepaired); // no memory files (no /proc): the slow way
    return new wxFileConfig(stream, wxConvUTF8);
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
    bytes = RestoreKeyEndBlanks(raw);
    return true;
}

bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false; // a folder, or a read error part way
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

wxString DecodeFileText(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    wxConvAuto conv; // follows a byte-order mark, UTF-8 otherwise
    const wxString strText(bytes.data(), conv, bytes.size());
    // The decoder lets through byte runs that name no character (past U+10FFFF, or a
    // surrogate), which the library's UTF-8 writer then asserts on: they become U+FFFD.
    const auto isNoCharacter = [](wchar_t c) {
        const auto u = static_cast<uint32_t>(c);
        return u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF);
    };
    const bool bNul = strText.find(wxUniChar(0)) != wxString::npos;
    const bool bNoChar = std::any_of(strText.wc_str(), strText.wc_str() + strText.length(), isNoCharacter);
    if (!bNul && !bNoChar)
        return strText;
    // The library stops reading at a NUL character and would drop every line after it.
    std::wstring strKept = strText.ToStdWstring();
    std::erase(strKept, L'\0');
    std::replace_if(strKept.begin(), strKept.end(), isNoCharacter, L'\xFFFD');
    return wxString(strKept);
}

} // namespace tdxini
