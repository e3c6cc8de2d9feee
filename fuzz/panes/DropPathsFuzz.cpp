// Dropped and pasted texts come from any program: the path taken from a URI list or a
// plain text must be well formed, and a file URI made from it must read back as it.
#include "FuzzSupport.h"

#include "panes/tdxDropPaths.h"

#include <wx/strconv.h>

#include <cstdio>
#include <string>

using tdxfuzz::Check;

namespace {

// A file URI of a path: every byte of its file-name form outside the unreserved set and
// "/" escaped.
wxString FileUri(const wxString& path)
{
    const wxCharBuffer bytes = wxConvFile.cWC2MB(path.wc_str());
    if (!bytes.data())
        return wxString();
    std::string uri = "file://";
    for (const char* p = bytes.data(); *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            uri += escape;
        }
    }
    return wxString::FromUTF8(uri);
}

bool HasFileLine(const wxString& text)
{
    size_t start = 0;
    while (start <= text.length()) {
        size_t end = text.find_first_of(wxS("\r\n"), start);
        if (end == wxString::npos)
            end = text.length();
        const wxString line = text.Mid(start, end - start);
        if (!line.StartsWith(wxS("#")) && line.Left(5).CmpNoCase(wxS("file:")) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tdxfuzz::StartWx();
    const wxString text = tdxfuzz::Text(tdxfuzz::Bytes(data, size));
    const wxString path = DroppedTextToPath(text);
    Check(path.find(wxUniChar(0)) == wxString::npos, "a path holds no NUL");
    if (HasFileLine(text)) {
        Check(path.empty() || path.StartsWith(wxS("/")), "a file URI gives an absolute path or none");
    } else {
        // An escaped line end may name a file; a plain text's path is one of its lines.
        Check(path.find_first_of(wxS("\r\n")) == wxString::npos, "a plain text's path is one line");
        Check(text.Contains(path), "a plain text is taken as it stands");
    }
    if (!path.empty() && path.StartsWith(wxS("/"))) {
        const wxString uri = FileUri(path);
        if (!uri.empty())
            Check(DroppedTextToPath(uri + wxS("\r\n")) == path, "the file URI of a path reads back as the path");
    }
    return 0;
}
