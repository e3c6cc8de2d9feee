#pragma once
// The stored window layout (the pane manager's text, kept in the volatile options file),
// checked before it reaches the pane manager. The manager stops at an assertion on a key
// it does not know, and takes what a cut text leaves as if it were whole: a pane docked at
// its defaults, a caption of one letter. A layout is used only when it parses whole, as
// the manager writes it, and names only panes the window has. Window-free.
#include <wx/string.h>

#include <set>

struct stStoredLayoutCheck {
    bool m_bUsable = false;
    wxString m_strWhy;          // why not, in words for the user; empty when usable
    std::set<wxString> m_names; // the panes the layout names
};

// strLayout as SavePerspective writes it ("layout2|" then a part per pane and per dock,
// each ended by "|"); panes: the names of the window's panes.
stStoredLayoutCheck CheckStoredLayout(const wxString& strLayout, const std::set<wxString>& panes);
