#pragma once
// Builds the menu bar from a menu layout file: each Menu element a menu or submenu, each
// CommandItem an entry completed from the menu map (id, text with the key scheme's
// shortcut, help, kind, a 16-pixel icon on plain entries), each Separator a separator.
// A file that cannot serve (tdxLayoutFiles.h) gives the built-in layout, never an empty bar.
// GUI thread only.
#include <wx/string.h>

#include <libxml/tree.h>

#include <set>
#include <utility>
#include <vector>

class tdxCommandMaps;
struct stLayoutDocument;
struct stSettledKeys;
class wxMenu;
class wxMenuBar;

// Commands a caller adds to a top-level menu when the layout holds none of them, so that a
// user's file stays as it is: after the item of an id, else at the menu's end.
struct stMenuAddition {
    wxString m_strMenuTitle;           // compared without mnemonic markers
    int m_nAfterId = 0;
    std::vector<wxString> m_aIDNames;  // in order
    bool m_bSeparatorBefore = false;   // a separator before the first entry added
};

// Keys as (accelerator flags, key code).
using tdxMenuKeys = std::set<std::pair<int, int>>;

// A new menu bar; the caller owns it until it is attached. With settled keys (tdxCommandKeys.h)
// the entries carry those; a key that several entries would still carry is shown, and runs,
// on the first of them in menu order only.
wxMenuBar* BuildMenuBar(const tdxCommandMaps& maps, int nScheme,
                        const std::vector<stMenuAddition>& additions = {},
                        const wxString& strPath = wxString());
// The same from a layout read already; what of the layout could not be shown as written (a
// menu without a name, shown by its place) goes to pFaults, in words for the user. A menu's
// name shows on one line, shortened when long.
wxMenuBar* BuildMenuBar(const tdxCommandMaps& maps, int nScheme, const stLayoutDocument& layout,
                        const std::vector<stMenuAddition>& additions, const stSettledKeys* pKeys = nullptr,
                        std::vector<wxString>* pFaults = nullptr);
// Appends to a menu the entries of a node and its following siblings.
void BuildMenu(const tdxCommandMaps& maps, int nScheme, xmlNode* first, wxMenu* pMenu,
               const stSettledKeys* pKeys = nullptr);
// The IDNames of a layout's entries in menu order, then those of the additions.
std::vector<wxString> MenuCommandOrder(const stLayoutDocument& layout, const std::vector<stMenuAddition>& additions);

// The keys the entries of a bar carry.
tdxMenuKeys MenuBarKeys(const wxMenuBar* pBar);

// The top-level menu of a title (mnemonics ignored), or null.
wxMenu* FindTopMenu(wxMenuBar* pBar, const wxString& strTitle);
