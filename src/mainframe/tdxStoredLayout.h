#pragma once
// The stored window layout (the pane manager's text, kept in the volatile options file),
// checked before it reaches the pane manager. The manager stops at an assertion on a key
// it does not know, and takes what a cut text leaves as if it were whole: a pane docked at
// its defaults, a caption of one letter. A layout is used only when it parses whole, as
// the manager writes it, names only panes the window has, and sizes that fit the screen.
// Window-free.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <map>
#include <set>

struct stStoredLayoutCheck {
    bool m_bUsable = false;
    wxString m_strWhy;          // why not, in words for the user; empty when usable
    wxString m_strLayout;       // the text to load: the layout less the parts of dropped panes
    std::set<wxString> m_names; // the panes the text to load names
    std::set<wxString> m_dropped; // panes the layout names that the window no longer has
};

// strLayout as SavePerspective writes it ("layout2|" then a part per pane and per dock,
// each ended by "|"); panes: the names of the window's panes. A pane the window no longer
// has (a toolbar taken out of the toolbar file since) is dropped alone; the rest is kept.
// Required panes (the compare pages') must be shown docked in the centre, as the window
// builds them: hidden, floating or docked at an edge they leave the window's middle empty.
// Other panes of built (name: the pane manager's state bits as the window builds the pane)
// stand only where the window lets them: an edge their built state may dock at, floating
// only when they may float, with those places unchanged. With a screen (the room a window
// has on it), sizes are checked against it too: a size below nothing, or larger than the
// screen, is refused, and so is a dock or a docked pane, or the docks of one axis
// together, that would leave the compare page less than kPageRoom of the window (its size,
// the screen's when not given; a minimum that large also keeps the sash from being
// dragged back).
constexpr int kPageRoom = 200;
stStoredLayoutCheck CheckStoredLayout(const wxString& strLayout, const std::set<wxString>& panes,
                                      const wxSize& screen = wxDefaultSize,
                                      const std::set<wxString>& required = {},
                                      const std::map<wxString, unsigned long>& built = {},
                                      const wxSize& window = wxDefaultSize);

// The stored window rectangle held whole to the room of the screen it is shown on (area): a
// size larger than the room gets the room's, a place that leaves part of the window off the
// room moves it in. A coordinate of -1 leaves the window manager's place on that axis.
wxRect HeldToScreen(const wxRect& stored, const wxRect& area);
