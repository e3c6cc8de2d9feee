#pragma once
// INI text as the configuration library reads and writes it, with the repairs that
// hand-edited files need: NUL characters dropped, entries without a name left out, a
// section named twice joined to its first appearance, and keys that end in a blank kept.
// The options files and the remote account store both read and write through these.
#include <wx/string.h>

#include <algorithm>
#include <string>
#include <string_view>

class wxFileConfig;

namespace tdxini {

// Keys that end in blanks are held in memory with a private-use character in their
// place (the library would trim them); these turn a key into and out of that form.
wxString MemoryKey(const wxString& strKey);
wxString FileKey(const wxString& strMemKey);

// The whole file's bytes; false when it cannot be read or is no regular file.
bool ReadFileBytes(const std::string& path, std::string& bytes);
// Bytes as text: a byte-order mark is followed, UTF-8 otherwise (bytes that are no
// UTF-8 are read as ISO-8859-1); NUL characters are dropped.
wxString DecodeFileText(const std::string& bytes);
// A configuration object over the repaired text, bound to no file. Lines the library
// cannot use are passed over quietly. The caller owns it. A text handed over is repaired
// where it stands (a file's text can be tens of megabytes); the other form copies it.
wxFileConfig* ConfigFromText(wxString&& strText);
wxFileConfig* ConfigFromText(const wxString& strText);
// The document as the bytes of a file (UTF-8), key end blanks escaped again.
bool ConfigToBytes(wxFileConfig& config, std::string& bytes);

// The steps, for tests. Each changes only the lines that need it, and leaves a text
// that needs nothing as it is.
void ProtectKeyEndBlanks(wxString& strText);
std::string RestoreKeyEndBlanks(std::string bytes);
void RepairForLibrary(wxString& strText);

// The string's own characters, to scan a text without copying it.
inline std::wstring_view TextView(const wxString& strText)
{
    return {strText.wc_str(), strText.length()};
}

// A text without the white space wxString::Trim takes off (ASCII only).
std::wstring_view TrimStart(std::wstring_view text);
std::wstring_view TrimEnd(std::wstring_view text);

// Calls onLine with each line of the text, without its line end: a line feed, with the
// carriage return before it. Text after the last line feed is a line when there is any.
template <typename F>
void ForEachLine(std::wstring_view text, F&& onLine)
{
    for (size_t nFrom = 0; nFrom < text.size();) {
        const size_t nFeed = std::min(text.find(L'\n', nFrom), text.size());
        std::wstring_view line = text.substr(nFrom, nFeed - nFrom);
        if (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);
        onLine(line);
        nFrom = nFeed + 1;
    }
}

} // namespace tdxini
