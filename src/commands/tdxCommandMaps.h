#pragma once
// The command maps of the main window: IDName to record, filled from the command table
// with the user's custom shortcuts and labels of commands.xml laid over it. The menus read
// the menu map, the toolbars the tool map; both hold the same records. The maps keep
// records, not joined text, so a "|" in a custom label stays in the label. GUI thread.
#include "commands/tdxCommandTable.h"

#include <wx/string.h>

#include <map>

class tdxCommandMaps {
public:
    using tdxCommandMap = std::map<wxString, stCommandInfo>;
    using tdxMenuGroups = std::multimap<wxString, stCommandInfo>;

    // Resets every table command to its table values, then lays the file over them; a
    // missing or malformed file leaves the table values. An empty path is commands.xml's.
    void LoadCommands(const wxString& strCommandsPath = wxString());
    void Clear();
    // Menu name (field 7) to record, one entry per command, in IDName order.
    void BuildMenuGroupIndex();

    const stCommandInfo* FindMenuCommand(const wxString& strIDName) const;
    const stCommandInfo* FindToolCommand(const wxString& strIDName) const;

    // The variant of a key scheme (0-4) in a list of five joined by ":"; the last group
    // of five decides, and a scheme outside 0-4 gives empty text.
    static wxString SelectShortcut(const wxString& strList, int nScheme);
    // True for empty text and for a group of five empty variants ("::::", ":::").
    static bool IsShortcutListEmpty(const wxString& strList);
    // The text of a menu item: the custom label or the label, a TAB and the shortcut of
    // the scheme: its custom variant when set, else its default one. A custom "NONE" gives
    // no TAB; an empty default variant leaves the TAB.
    static wxString MenuItemText(const stCommandInfo& info, int nScheme);

    tdxCommandMap m_mapMenuCommands;
    tdxCommandMap m_mapToolCommands;
    tdxMenuGroups m_mapMenuGroups;
};
