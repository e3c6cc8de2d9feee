#include "panes/tdxDropPaths.h"

#include <wx/strconv.h>

#include <string>

namespace {

int HexValue(wxUniChar c)
{
    const wxUint32 v = c.GetValue();
    if (v >= '0' && v <= '9')
        return static_cast<int>(v - '0');
    if (v >= 'a' && v <= 'f')
        return static_cast<int>(v - 'a' + 10);
    if (v >= 'A' && v <= 'F')
        return static_cast<int>(v - 'A' + 10);
    return -1;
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
    std::string bytes;
    bytes.reserve(rest.length());
    const wxScopedCharBuffer utf8 = rest.utf8_str(); // characters that were not escaped
    const char* p = utf8.data();
    for (; *p; ++p) {
        if (*p != '%') {
            bytes += *p;
            continue;
        }
        const int high = p[1] ? HexValue(p[1]) : -1;
        const int low = high >= 0 && p[2] ? HexValue(p[2]) : -1;
        if (low < 0)
            return wxString();
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == 0)
            return wxString();
        bytes += byte;
        p += 2;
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
        if (!haveFirst) {
            firstLine = line;
            haveFirst = true;
        }
        if (line.StartsWith(wxS("#")))
            continue;
        if (line.Left(5).CmpNoCase(wxS("file:")) == 0)
            return FileUriToPath(line);
    }
    return firstLine;
}
