#pragma once
// The static table of every menu and toolbar command, and the record a row becomes. Rows
// keep the table's order: the maps, the commands.xml writer and the Preferences key page
// all walk it so. The table never changes; a record owns its ten strings.
#include "app/tdxCommandIds.h"

#include <wx/string.h>

#include <cstddef>

// One row: ten wide strings in the field order of stCommandInfo.
struct stCommandRow {
    const wchar_t* m_pLabel;
    const wchar_t* m_pIDName;
    const wchar_t* m_pID;
    const wchar_t* m_pDefaultShortcuts; // five key schemes joined by ":"
    const wchar_t* m_pCustomShortcuts;
    const wchar_t* m_pKind;             // "Normal" or "Check"
    const wchar_t* m_pHelp;
    const wchar_t* m_pMenu;
    const wchar_t* m_pIconName;
    const wchar_t* m_pCustomLabel;      // shown by menus in place of the label when set
};

inline constexpr std::size_t kCommandCount = 174;
// kCommandCount rows, then a row of nulls: readers stop at the first null IDName.
extern const stCommandRow g_commandTable[kCommandCount + 1];

struct stCommandInfo {
    wxString m_strLabel;
    wxString m_strIDName;
    wxString m_strID;
    wxString m_strDefaultShortcuts;
    wxString m_strCustomShortcuts;
    wxString m_strKind;
    wxString m_strHelp;
    wxString m_strMenu;
    wxString m_strIconName;
    wxString m_strCustomLabel;

    static stCommandInfo FromRow(const stCommandRow& row);
    static constexpr std::size_t kFieldCount = 10;
    wxString& Field(std::size_t n);
    const wxString& Field(std::size_t n) const;
    int NumericId() const; // field 2; text that is no number gives 0
    bool operator==(const stCommandInfo&) const = default;
};

// The ten fields with "|" between them, unescaped: a field holding "|" does not survive
// ParseCommandInfo, which is why the maps keep records.
wxString SerializeCommandInfo(const stCommandInfo& info);
// Reads ten tokens at a time, missing ones empty; tokens past the tenth start over at field 0.
stCommandInfo ParseCommandInfo(const wxString& text);

// The row of an IDName, or null.
const stCommandRow* FindCommandRow(const wxString& strIDName);
