#include "mainframe/tdxStoredLayout.h"

#include "app/tdxTranslate.h"

#include <wx/arrstr.h>

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>
#include <map>
#include <vector>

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

// The pane manager's dock directions that face the compare page, and the screen's extent
// along the axis such a dock takes from it.
constexpr long long kDockTop = 1, kDockRight = 2, kDockBottom = 3, kDockLeft = 4;
int ExtentTowardsPage(long long direction, const wxSize& screen)
{
    if (direction == kDockTop || direction == kDockBottom)
        return screen.y;
    if (direction == kDockRight || direction == kDockLeft)
        return screen.x;
    return -1; // floating or the centre: takes nothing from the page
}

// Empty when a size fits: -1 (none given), or from 0 to `most`, the room the window leaves
// it; a size within the screen (up to `screen`) but beyond that room is told as such.
wxString SizeProblem(const wxString& entry, long long size, long long most, long long screen)
{
    if (size >= -1 && size <= most)
        return wxString();
    if (size >= 0 && size <= screen)
        return wxString::Format(tdxTr("it leaves the compare pages too little room (%s=%lld)"), entry, size);
    return wxString::Format(tdxTr("a size in it does not fit on the screen (%s=%lld)"), entry, size);
}

// "dock_size(direction,layer,row)=size", each a number.
bool IsDockSize(const wxString& part, long long& direction, long long& size)
{
    wxString rest;
    if (!part.StartsWith(wxS("dock_size("), &rest))
        return false;
    const wxString inside = rest.BeforeFirst(')');
    wxString sizeText;
    if (!rest.AfterFirst(')').StartsWith(wxS("="), &sizeText) || rest.Find(')') == wxNOT_FOUND)
        return false;
    long long value = 0;
    const wxArrayString numbers = wxSplit(inside, ',', '\0');
    if (numbers.size() != 3 || !ReadInteger(sizeText, size))
        return false;
    for (const wxString& number : numbers)
        if (!ReadInteger(number, value))
            return false;
    return ReadInteger(numbers[0], direction);
}

wxString Unescaped(wxString text)
{
    text.Replace(wxS("\a"), wxS("|"));
    text.Replace(wxS("\b"), wxS(";"));
    return text;
}

// Back to the form the manager reads, its separators escaped again.
wxString Escaped(wxString text)
{
    text.Replace(wxS("\a"), wxS("\\|"));
    text.Replace(wxS("\b"), wxS("\\;"));
    return text;
}

// The pane manager's state bits the place of a pane depends on, and its centre.
constexpr unsigned long kStateFloating = 1u << 0, kStateHidden = 1u << 1;
constexpr unsigned long kLeftDockable = 1u << 2, kRightDockable = 1u << 3, kTopDockable = 1u << 4,
                        kBottomDockable = 1u << 5, kFloatable = 1u << 6, kToolbar = 1u << 13;
constexpr unsigned long kPlaceBits = kLeftDockable | kRightDockable | kTopDockable | kBottomDockable | kFloatable | kToolbar;
constexpr long long kDockCentre = 5;

// Empty when a pane other than the compare pages stands where the window lets it: docked at
// an edge it may dock at, or floating when it may float, with the places it may take as built
// (a toolbar docked at a side edge keeps its width across the window and leaves no page).
wxString PlaceProblem(const wxString& name, unsigned long state, long long direction, unsigned long built)
{
    if ((state & kPlaceBits) != (built & kPlaceBits))
        return wxString::Format(tdxTr("it changes where the pane \"%s\" may be placed"), name);
    if (state & kStateFloating)
        return built & kFloatable ? wxString() : wxString::Format(tdxTr("it makes the pane \"%s\" float"), name);
    const unsigned long allowed = direction == kDockTop      ? kTopDockable
                                  : direction == kDockRight  ? kRightDockable
                                  : direction == kDockBottom ? kBottomDockable
                                  : direction == kDockLeft   ? kLeftDockable
                                                             : 0;
    if (!(built & allowed))
        return wxString::Format(tdxTr("it docks the pane \"%s\" where it cannot be docked"), name);
    return wxString();
}

// Empty when a required pane (the compare pages') stands where the window builds it: shown,
// docked in the centre.
wxString RequiredPaneProblem(const wxString& name, unsigned long state, long long direction)
{
    if (state & kStateHidden)
        return wxString::Format(tdxTr("it hides the compare pages (the pane \"%s\")"), name);
    if (state & kStateFloating)
        return wxString::Format(tdxTr("it makes the compare pages (the pane \"%s\") float"), name);
    if (direction != kDockCentre)
        return wxString::Format(tdxTr("it docks the compare pages (the pane \"%s\") at an edge of the window"), name);
    return wxString();
}

// Empty when one pane's part is whole; else why not. The pane's name goes to name, its state
// bits and dock direction to state and direction, its dock to dock; with a screen, why a size
// of it does not fit to sizeWhy (told after where the pane stands, the first cause).
wxString PaneProblem(const wxString& part, const wxSize& screen, const wxSize& room, wxString& name,
                     unsigned long& state, long long& direction, long long (&dock)[3], wxString& sizeWhy)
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
    long long bits = 0;
    ReadInteger(values["state"], bits);
    state = static_cast<unsigned long>(bits);
    ReadInteger(values["dir"], direction);
    dock[0] = direction;
    ReadInteger(values["layer"], dock[1]);
    ReadInteger(values["row"], dock[2]);
    if (screen.x <= 0 || screen.y <= 0)
        return wxString();
    const int towardsPage = ExtentTowardsPage(direction, room);
    const int screenTowardsPage = ExtentTowardsPage(direction, screen);
    const bool across = direction == kDockTop || direction == kDockBottom; // heights face the page
    struct stSize {
        const char* m_pKey;
        bool m_bHeight;
    } const sizes[] = {{"bestw", false}, {"besth", true},  {"minw", false},  {"minh", true},
                       {"maxw", false},  {"maxh", true},   {"floatw", false}, {"floath", true}};
    for (const stSize& size : sizes) {
        long long value = 0;
        ReadInteger(values[size.m_pKey], value);
        // A docked pane's size along its dock's axis is taken from the page; a floating
        // window's size from the screen. Others limit nothing there (a long toolbar may be
        // wider than a small screen).
        const wxString key = size.m_pKey;
        long long most = LLONG_MAX;
        long long onScreen = LLONG_MAX;
        if (key.StartsWith("float")) {
            most = onScreen = size.m_bHeight ? screen.y : screen.x;
        } else if (!key.StartsWith("max") && towardsPage > 0 && size.m_bHeight == across) {
            most = towardsPage - kPageRoom;
            onScreen = screenTowardsPage;
        }
        if (const wxString why = SizeProblem(key, value, most, onScreen); !why.empty()) {
            sizeWhy = why;
            break;
        }
    }
    return wxString();
}

} // namespace

stStoredLayoutCheck CheckStoredLayout(const wxString& strLayout, const std::set<wxString>& panes,
                                      const wxSize& screen, const std::set<wxString>& required,
                                      const std::map<wxString, unsigned long>& built, const wxSize& window)
{
    const wxSize room = window.x > 0 && window.y > 0 ? window : screen;
    // The docks facing the page, and which of them hold a pane that is no toolbar: those a
    // user sizes, and together they must leave the page its room.
    struct stDock {
        long long m_nDirection, m_nLayer, m_nRow, m_nSize;
        wxString m_strPart;
    };
    std::vector<stDock> docks;
    std::set<std::array<long long, 3>> sized;
    stStoredLayoutCheck check;
    const auto refuse = [&check](const wxString& why) {
        check.m_strWhy = why;
        check.m_strLayout.clear();
        check.m_names.clear();
        check.m_dropped.clear();
        return check;
    };
    wxString head = strLayout.BeforeFirst('|');
    if (head.Trim(true).Trim(false) != wxS("layout2") || strLayout.Find('|') == wxNOT_FOUND)
        return refuse(tdxTr("it is not a window layout this program wrote"));
    // Escaped separators stand inside names and captions, as the manager reads them.
    wxString rest = strLayout.AfterFirst('|');
    rest.Replace(wxS("\\|"), wxS("\a"));
    rest.Replace(wxS("\\;"), wxS("\b"));
    check.m_strLayout = head + wxS("|");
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
            long long direction = 0, size = 0;
            if (!IsDockSize(part, direction, size))
                return refuse(wxString::Format(tdxTr("a dock's entry of it is cut (\"%s\")"), part));
            if (screen.x > 0 && screen.y > 0) {
                const int towardsPage = ExtentTowardsPage(direction, room);
                const long long most = towardsPage > 0 ? towardsPage - kPageRoom : std::max(screen.x, screen.y);
                const int onScreen = ExtentTowardsPage(direction, screen);
                if (size >= 0 && size > most && size <= onScreen)
                    return refuse(wxString::Format(tdxTr("it leaves the compare pages too little room (%s)"), part));
                if (size < 0 || size > most)
                    return refuse(wxString::Format(tdxTr("a size in it does not fit on the screen (%s)"), part));
                long long layer = 0, row = 0;
                const wxArrayString numbers = wxSplit(part.AfterFirst('(').BeforeFirst(')'), ',', '\0');
                ReadInteger(numbers[1], layer);
                ReadInteger(numbers[2], row);
                docks.push_back({direction, layer, row, size, part});
            }
            check.m_strLayout += Escaped(part) + wxS("|");
            continue;
        }
        wxString name;
        unsigned long state = 0;
        long long direction = 0;
        long long place[3] = {};
        wxString sizeWhy;
        if (const wxString why = PaneProblem(part, screen, room, name, state, direction, place, sizeWhy); !why.empty())
            return refuse(why);
        if (!panes.count(name)) {
            check.m_dropped.insert(name);
            continue;
        }
        if (required.count(name)) {
            if (const wxString why = RequiredPaneProblem(name, state, direction); !why.empty())
                return refuse(why);
        } else if (const auto it = built.find(name); it != built.end()) {
            if (const wxString why = PlaceProblem(name, state, direction, it->second); !why.empty())
                return refuse(why);
        }
        if (!sizeWhy.empty())
            return refuse(sizeWhy);
        if (!(state & (kStateHidden | kStateFloating | kToolbar)))
            sized.insert({place[0], place[1], place[2]});
        check.m_names.insert(name);
        check.m_strLayout += Escaped(part) + wxS("|");
    }
    // Side by side, the docks of one axis take their sizes together from the page.
    long long across = 0, along = 0;
    for (const stDock& dock : docks) {
        if (!sized.count({dock.m_nDirection, dock.m_nLayer, dock.m_nRow}))
            continue;
        const bool height = dock.m_nDirection == kDockTop || dock.m_nDirection == kDockBottom;
        long long& taken = height ? across : along;
        taken += dock.m_nSize;
        if (taken > (height ? room.y : room.x) - kPageRoom)
            return refuse(wxString::Format(tdxTr("it leaves the compare pages too little room (%s)"), dock.m_strPart));
    }
    check.m_bUsable = true;
    return check;
}

wxRect HeldToScreen(const wxRect& stored, const wxRect& area)
{
    if (area.width <= 0 || area.height <= 0)
        return stored;
    wxRect held = stored;
    held.width = std::min(held.width, area.width);
    held.height = std::min(held.height, area.height);
    if (held.x != -1)
        held.x = std::clamp(held.x, area.x, area.x + area.width - held.width);
    if (held.y != -1)
        held.y = std::clamp(held.y, area.y, area.y + area.height - held.height);
    return held;
}
