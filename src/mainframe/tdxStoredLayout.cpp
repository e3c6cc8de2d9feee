#include "mainframe/tdxStoredLayout.h"

#include "app/tdxTranslate.h"

#include <wx/arrstr.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>

namespace {

// The keys of one pane as the pane manager writes them, every one each time.
constexpr const char* kPaneKeys[] = {"name",  "caption", "state", "dir",   "layer",  "row",
                                     "pos",   "prop",    "bestw", "besth", "minw",   "minh",
                                     "maxw",  "maxh",    "floatx", "floaty", "floatw", "floath"};
// The pane manager's dock directions: none, top, right, bottom, left, centre.
constexpr long long kLastDirection = 5;

// The whole text a decimal integer (an optional minus sign, then digits).
bool ReadInteger(const wxString& text, long long& value)
{
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first >= text.length() || text.length() > 12)
        return false;
    for (size_t i = first; i < text.length(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return text.ToLongLong(&value);
}

// "dock_size(direction,layer,row)=size", each a number.
bool IsDockSize(const wxString& part)
{
    wxString rest;
    if (!part.StartsWith(wxS("dock_size("), &rest))
        return false;
    const wxString inside = rest.BeforeFirst(')');
    wxString size;
    if (!rest.AfterFirst(')').StartsWith(wxS("="), &size) || rest.Find(')') == wxNOT_FOUND)
        return false;
    long long value = 0;
    const wxArrayString numbers = wxSplit(inside, ',', '\0');
    if (numbers.size() != 3 || !ReadInteger(size, value))
        return false;
    for (const wxString& number : numbers)
        if (!ReadInteger(number, value))
            return false;
    return true;
}

wxString Unescaped(wxString text)
{
    text.Replace(wxS("\a"), wxS("|"));
    text.Replace(wxS("\b"), wxS(";"));
    return text;
}

// Empty when one pane's part is whole; else why not. The pane's name goes to name.
wxString PaneProblem(const wxString& part, wxString& name)
{
    std::map<wxString, wxString> values;
    for (const wxString& piece : wxSplit(part, ';', '\0')) {
        wxString key = piece.BeforeFirst('=');
        key.MakeLower().Trim(true).Trim(false);
        if (piece.Find('=') == wxNOT_FOUND || key.empty())
            return wxString::Format(tdxTr("an entry of it is cut (\"%s\")"), Unescaped(piece));
        if (values.count(key))
            return wxString::Format(tdxTr("it names \"%s\" twice for one pane"), key);
        wxString value = piece.AfterFirst('=');
        values[key] = value.Trim(true).Trim(false);
    }
    for (const char* key : kPaneKeys)
        if (!values.count(key))
            return wxString::Format(tdxTr("a pane's entry ends before its \"%s\""), key);
    if (values.size() != std::size(kPaneKeys))
        for (const auto& [key, value] : values)
            if (std::find_if(std::begin(kPaneKeys), std::end(kPaneKeys),
                             [&](const char* known) { return key == known; }) == std::end(kPaneKeys))
                return wxString::Format(tdxTr("it holds an entry the layout does not know (\"%s\")"), key);
    for (const auto& [key, value] : values) {
        if (key == "name" || key == "caption")
            continue;
        long long number = 0;
        bool ok = ReadInteger(value, number);
        if (key == "state")
            ok = ok && number >= 0 && number <= UINT_MAX;
        else
            ok = ok && number >= INT_MIN && number <= INT_MAX;
        if (key == "dir")
            ok = ok && number >= 0 && number <= kLastDirection;
        if (key == "layer" || key == "row" || key == "pos")
            ok = ok && number >= 0;
        if (!ok)
            return wxString::Format(tdxTr("a value of it is no number it can use (%s=%s)"), key, value);
    }
    name = Unescaped(values["name"]);
    if (name.empty())
        return tdxTr("a pane in it has no name");
    return wxString();
}

} // namespace

stStoredLayoutCheck CheckStoredLayout(const wxString& strLayout, const std::set<wxString>& panes)
{
    stStoredLayoutCheck check;
    const auto refuse = [&check](const wxString& why) {
        check.m_strWhy = why;
        check.m_names.clear();
        return check;
    };
    wxString head = strLayout.BeforeFirst('|');
    if (head.Trim(true).Trim(false) != wxS("layout2") || strLayout.Find('|') == wxNOT_FOUND)
        return refuse(tdxTr("it is not a window layout this program wrote"));
    // Escaped separators stand inside names and captions, as the manager reads them.
    wxString rest = strLayout.AfterFirst('|');
    rest.Replace(wxS("\\|"), wxS("\a"));
    rest.Replace(wxS("\\;"), wxS("\b"));
    while (!rest.empty()) {
        const size_t end = rest.find('|');
        if (end == wxString::npos)
            return refuse(tdxTr("it ends inside a pane's entry"));
        wxString part = rest.substr(0, end);
        rest = rest.substr(end + 1);
        part.Trim(true);
        if (part.empty())
            return refuse(tdxTr("it holds an empty entry"));
        if (part.StartsWith(wxS("dock_size"))) {
            if (!IsDockSize(part))
                return refuse(wxString::Format(tdxTr("a dock's entry of it is cut (\"%s\")"), part));
            continue;
        }
        wxString name;
        if (const wxString why = PaneProblem(part, name); !why.empty())
            return refuse(why);
        if (!panes.count(name))
            return refuse(wxString::Format(tdxTr("it names a pane the window does not have (\"%s\")"), name));
        check.m_names.insert(name);
    }
    check.m_bUsable = true;
    return check;
}
