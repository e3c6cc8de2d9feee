#pragma once
// Which command carries which key under a key scheme, settled once for the menus and the
// window's keys before either is built. A command claims its custom key of the scheme
// ("NONE": no key), else its default key. A key that is a command's own (its default, not
// replaced by a custom key of that command) stays with it, and of two commands the command
// file gives one key, the first in menu order keeps it: a hand-edited file moves no key
// from a command, as the Preferences dialog moves one only when the user says so. A command
// refused its custom key keeps its default key when that is free, else it has none; each
// refusal is told. The own key of a command that never runs in this edition is no claim
// against a key the file gives another command. A custom key that names no key (a modifier
// or a key the menus do not know) is refused the same way, never read as what is left of it.
// GUI thread (keys are read as the menus read them).
#include <wx/string.h>

#include <functional>
#include <map>
#include <vector>

class tdxCommandMaps;
class wxAcceleratorEntry;
struct stCommandInfo;

struct stKeyConflict {
    wxString m_strKey;     // as the command file gives it
    wxString m_strHolder;  // the command that carries the key, by its label
    wxString m_strRefused; // the command the file gives it to as well
    wxString m_strKept;    // the key the refused command carries instead; empty for none
    bool m_bNoKey = false; // the key names no key (m_strHolder is empty)
    bool operator==(const stKeyConflict&) const = default;
};

struct stSettledKeys {
    // IDName to the key the settling gave a command instead of its claim ("" none); only
    // the commands it changed.
    std::map<wxString, wxString> m_changed;
    std::vector<stKeyConflict> m_conflicts;

    // A menu item's text: as tdxCommandMaps::MenuItemText, with the settled key.
    wxString MenuItemText(const stCommandInfo& info, int nScheme) const;
};

// order: IDNames in menu order (the others follow in IDName order); carries: whether a
// command's key would reach it at all (a key no menu entry or window key can take claims
// nothing); neverRuns: whether a command is never enabled.
stSettledKeys SettleCommandKeys(const tdxCommandMaps& maps, int nScheme, const std::vector<wxString>& order,
                                const std::function<bool(const stCommandInfo&, const wxAcceleratorEntry&)>& carries,
                                const std::function<bool(const stCommandInfo&)>& neverRuns = {});

// The message of the conflicts: the file, then one line per key.
wxString KeyConflictText(const std::vector<stKeyConflict>& conflicts, const wxString& strCommandsPath);
