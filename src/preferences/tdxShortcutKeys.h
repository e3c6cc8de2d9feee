#pragma once
// The window-free half of the Preferences key page: naming a captured key, the five-slot
// shortcut lists, the working copy of one record per command, the sorted rows of the
// command list and the owner look-up. Keys are compared as a key plus a set of modifiers
// (Cmd counts as Ctrl, as the menus take it), so "Ctrl+Alt+H" and "Alt+Ctrl+H" are one
// key; stored texts keep the order they were written in. GUI thread.
#include "options/tdxOptions.h"

#include <wx/string.h>

#include <vector>

class tdxCommandMaps;

// Bits of the modifier mask of a captured key.
enum tdxKeyModifier : int {
    KEYMOD_ALT = 1,
    KEYMOD_CTRL = 2,
    KEYMOD_SHIFT = 4,
    KEYMOD_META = 8,
};
inline constexpr int kKeySchemeCount = tdxOptions::kKeySchemeCount;
inline const wchar_t* const kNoShortcut = L"NONE";

// The prefix the capture writes for a mask and the key going down ("Ctrl + Shift + "),
// empty when none applies (mask 0, or the Meta bit set). A modifier being pressed is
// folded in, always in the order Ctrl, Shift, Alt.
wxString tdxKeyPrefix(int mask, int keyCode);
// The name of a key code: "TAB", "F5", "Left", "Ctrl + " for the Control key, empty for
// keys without a name (Home, End, the keypad's Enter), else the character of the code.
wxString tdxKeyName(int keyCode);
bool tdxIsModifierKey(int keyCode);
// The display form with every blank removed: "Ctrl + Alt + H" gives "Ctrl+Alt+H".
wxString tdxCompactKey(const wxString& display);
// True when both name the same key and modifier set; empty texts name no key.
bool tdxSameKey(const wxString& a, const wxString& b);
// A key the menus can take: the compact text parses as an accelerator and holds no ":"
// (the slot separator). Refuses "", "Ctrl+" (a key without a name) and names the
// accelerator parser does not know ("Num 0", "CAPSLOCK").
bool tdxIsUsableKey(const wxString& compact);

// Slot `scheme` of a shortcut list; the last group of five decides; empty outside 0-4.
wxString tdxGetSchemeKey(int scheme, const wxString& list);
// The list with slot `scheme` set to `key`, five slots joined by ":". An empty list with
// an empty key stays empty, a scheme outside 0-4 gives empty text. With `dropKey` a
// non-empty list gets the empty slot instead of the key (the key field was empty).
wxString tdxSetSchemeKey(int scheme, const wxString& list, const wxString& key, bool dropKey = false);

// One command of the working copy: seven fields, the custom list the only one edited.
struct stKeyMapEntry {
    wxString m_strId;
    wxString m_strMenu;
    wxString m_strLabel;
    wxString m_strIDName;
    wxString m_strDefaults;
    wxString m_strCustom;
    wxString m_strHelp;

    // The shortcut in force under a scheme: the custom slot when set, else the default
    // slot; empty when none (a custom "NONE" hides the default).
    wxString EffectiveKey(int scheme) const;
    bool HasShortcut(int scheme) const { return !EffectiveKey(scheme).empty(); }
    // The label without its first "&" and every "."; the row key puts the menu first.
    wxString DisplayName() const;
    wxString RowKey() const { return m_strMenu + DisplayName(); }
    bool operator==(const stKeyMapEntry&) const = default;
};
using tdxKeyMap = std::vector<stKeyMapEntry>;

// One entry per command of the table, in table order, the custom lists taken from the
// map (the table's own where the map lacks a command).
tdxKeyMap tdxBuildKeyMap(const tdxCommandMaps& maps);

// A row of the command list for a scheme, in the list's order: sorted by the text
// "name|default|custom|menu", by code unit ("Copy Frame to Clipboard" before "Copy").
struct stKeyRow {
    wxString m_strName;
    wxString m_strMenu;
    size_t m_nEntry;  // index into the key map
    bool m_bBold;     // the command has a shortcut under the scheme
};
std::vector<stKeyRow> tdxKeyRows(const tdxKeyMap& map, int scheme);

// The first entry that holds the key under the scheme, or -1. An entry with a custom slot
// is tested on that slot only ("NONE" holds no key), any other on its default slot.
int tdxFindKeyOwner(const tdxKeyMap& map, int scheme, const wxString& key);
// The first entry whose row key is `rowKey`, or -1.
int tdxFindEntryByRowKey(const tdxKeyMap& map, const wxString& rowKey);
