#include "panes/tdxDropPaths.h"

#include <wx/filename.h>
#include <wx/strconv.h>

#include <string>

namespace {

// Blanks and line ends around a path that are no part of it.
constexpr const wchar_t* kPathBlanks = L" \t\r\n\v\f";

// A character as a hex digit; -1 for any other.
int HexValue(wxUint32 v)
{
    if (v >= '0' && v <= '9')
        return v - '0';
    if (v >= 'a' && v <= 'f')
        return v - 'a' + 10;
    if (v >= 'A' && v <= 'F')
        return v - 'A' + 10;
    return -1;
}

bool IsPathCharacter(wxUint32 c)
{
    return c != 0 && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// Appends the UTF-8 bytes of a code point; false for NUL, a surrogate or no code point.
bool AppendUtf8(std::string& out, wxUint32 c)
{
    if (!IsPathCharacter(c))
        return false;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

// The local path of one "file:" URI; empty when it is not one.
wxString FileUriToPath(const wxString& uri)
{
    wxString rest = uri.Mid(5); // after "file:"
    if (rest.StartsWith(wxS("//"), &rest)) {
        // An authority: empty or "localhost" names this machine.
        const size_t slash = rest.find('/');
        if (slash == wxString::npos)
            return wxString();
        const wxString host = rest.Left(slash);
        if (!host.empty() && host.CmpNoCase(wxS("localhost")) != 0)
            return wxString();
        rest = rest.Mid(slash);
    }
    if (!rest.StartsWith(wxS("/")))
        return wxString();
    // Escapes are bytes of the file name; a character left unescaped (which a URI should
    // not hold) counts as its UTF-8 bytes.
    std::string bytes;
    bytes.reserve(rest.length());
    const size_t length = rest.length();
    for (size_t i = 0; i < length; ++i) {
        const wxUint32 c = rest[i].GetValue();
        if (c == '%') {
            const int high = i + 1 < length ? HexValue(rest[i + 1].GetValue()) : -1;
            const int low = high >= 0 && i + 2 < length ? HexValue(rest[i + 2].GetValue()) : -1;
            if (low < 0 || high * 16 + low == 0)
                return wxString();
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (!AppendUtf8(bytes, c)) {
            return wxString();
        }
    }
    const wxWCharBuffer wide = wxConvFile.cMB2WC(bytes.c_str());
    return wide.data() ? wxString(wide.data()) : wxString();
}

} // namespace

stPendingDrop& tdxPendingDrop()
{
    static stPendingDrop pending;
    return pending;
}

wxString DroppedTextToPath(const wxString& text)
{
    wxString firstLine;
    bool haveFirst = false;
    size_t start = 0;
    const size_t length = text.length();
    while (start <= length) {
        size_t end = text.find_first_of(wxS("\r\n"), start);
        if (end == wxString::npos)
            end = length;
        const wxString line = text.Mid(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        if (!haveFirst && line.find_first_not_of(kPathBlanks) != wxString::npos) {
            firstLine = line;
            haveFirst = true;
        }
        if (line.StartsWith(wxS("#")))
            continue;
        if (line.Left(5).CmpNoCase(wxS("file:")) == 0)
            return FileUriToPath(line);
    }
    // A NUL would end the path early for the file system, so the path opened would not be
    // the one shown; a character that is no code point has no file-name bytes.
    for (wxUniChar c : firstLine)
        if (!IsPathCharacter(c.GetValue()))
            return wxString();
    return tdxPathOfText(firstLine);
}

wxString tdxPathOfText(const wxString& text)
{
    const size_t first = text.find_first_not_of(kPathBlanks);
    if (first == wxString::npos)
        return wxString();
    const size_t last = text.find_last_not_of(kPathBlanks);
    if (first == 0 && last + 1 == text.length())
        return text;
    // A name may begin or end with a blank: a text that names something is kept whole.
    if (wxFileName::Exists(text, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
        return text;
    return text.Mid(first, last + 1 - first);
}
