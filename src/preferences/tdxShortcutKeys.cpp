/*
 * Turns captured key codes into key texts and keeps such texts in lists of five slots, one slot
 * per scheme. Two texts are compared by splitting each into a key and a set of modifier bits, so
 * the order of the modifiers does not count. The working copy is built from the command table and
 * the command maps, and the functions that sort the rows or look up an owner then read it. No
 * state is kept between calls: the map and the scheme come in each time.
 */
#include "preferences/tdxShortcutKeys.h"

#include "commands/tdxCommandMaps.h"
#include "commands/tdxCommandTable.h"

#include <wx/accel.h>
#include <wx/defs.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <array>

namespace {

const wchar_t* const kCtrlShiftAlt = L"Ctrl + Shift + Alt + ";
const wchar_t* const kCtrlShift = L"Ctrl + Shift + ";
const wchar_t* const kCtrlAlt = L"Ctrl + Alt + ";
const wchar_t* const kShiftAlt = L"Shift + Alt + ";

// A key text split into its key and its modifier set.
struct stParsedKey {
    // An OR of tdxKeyModifier bits, so the order of the modifier words is lost: "Alt+Ctrl" and
    // "Ctrl+Alt" both give 3.
    int m_nModifiers = 0;
    wxString m_strKey;
};

// Fails on an empty text, on a key missing after the last plus and on an unknown modifier word.
// After a failure `out` may be partly filled, so read it only when the result is true.
bool ParseKey(const wxString& text, stParsedKey& out)
{
    wxString rest = tdxCompactKey(text);
    if (rest.empty())
        return false;
    // "Ctrl++" names the plus key.
    if (rest.EndsWith(L"++")) {
        out.m_strKey = L"+";
        // Both plus signs go, the separator and the key itself, which leaves "Ctrl" for the
        // modifier loop.
        rest.RemoveLast(2);
    } else {
        const size_t plus = rest.rfind(L'+');
        // The key is what follows the last plus: "Ctrl+Alt+H" gives "H" and leaves "Ctrl+Alt". Its
        // case is kept, so "h" and "H" are different keys, while the modifier words below match in
        // any case.
        out.m_strKey = plus == wxString::npos ? rest : rest.Mid(plus + 1);
        rest = plus == wxString::npos ? wxString() : rest.Left(plus);
    }
    if (out.m_strKey.empty())
        return false;
    wxStringTokenizer words(rest, L"+", wxTOKEN_STRTOK);
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken().Lower();
        if (word == L"ctrl" || word == L"cmd")
            out.m_nModifiers |= KEYMOD_CTRL;
        else if (word == L"shift")
            out.m_nModifiers |= KEYMOD_SHIFT;
        else if (word == L"alt")
            out.m_nModifiers |= KEYMOD_ALT;
        else if (word == L"meta")
            out.m_nModifiers |= KEYMOD_META;
        else
            return false;
    }
    return true;
}

// Moves the caller's tokenizer on by up to five tokens. GetNextToken gives empty text once the
// list has run out, so a short group is filled up with empty slots.
std::array<wxString, kKeySchemeCount> ReadGroup(wxStringTokenizer& tokens)
{
    std::array<wxString, kKeySchemeCount> group;
    for (wxString& slot : group)
        slot = tokens.GetNextToken();
    return group;
}

wxString JoinGroup(const std::array<wxString, kKeySchemeCount>& group)
{
    const wxString colon = wxGetTranslation(L":");
    wxString text = group[0];
    for (size_t i = 1; i < group.size(); ++i)
        text << colon << group[i];
    return text;
}

} // namespace

wxString tdxKeyPrefix(int mask, int keyCode)
{
    const bool shift = keyCode == WXK_SHIFT;
    const bool alt = keyCode == WXK_ALT;
    const bool ctrl = keyCode == WXK_CONTROL;
    // The tests run from three modifiers down to one and the first match wins. Mask 6 (Ctrl 2 +
    // Shift 4) with Alt going down must be caught here, before the plain test for 6 below drops
    // the Alt.
    if (mask == 7 || (mask == 6 && alt) || (mask == 5 && ctrl) || (mask == 3 && shift))
        return kCtrlShiftAlt;
    if (mask == 6 || (mask == 2 && shift) || (mask == 4 && ctrl))
        return kCtrlShift;
    if (mask == 3 || (mask == 2 && alt) || (mask == 1 && ctrl))
        return kCtrlAlt;
    if (mask == 5 || (mask == 4 && alt) || (mask == 1 && shift))
        return kShiftAlt;
    if (mask == 4)
        return L"Shift + ";
    if (mask == 2)
        return L"Ctrl + ";
    if (mask == 1)
        return L"Alt + ";
    return wxString();
}

wxString tdxKeyName(int keyCode)
{
    switch (keyCode) {
    case WXK_BACK: return L"BACKSPACE";
    case WXK_TAB: return L"TAB";
    // The code's own character (a carriage return) cannot be shown in the field.
    case WXK_RETURN: return L"Enter";
    case WXK_ESCAPE: return L"ESC";
    case WXK_DELETE: return L"DEL";
    case WXK_SHIFT: return L"Shift + ";
    case WXK_ALT: return L"Alt + ";
    // WXK_COMMAND is this key on this platform.
    case WXK_CONTROL: return L"Ctrl + ";
    case WXK_CAPITAL: return L"CAPSLOCK";
    case WXK_LEFT: return L"Left";
    case WXK_UP: return L"Up";
    case WXK_RIGHT: return L"Right";
    case WXK_DOWN: return L"Down";
    case WXK_INSERT: return L"INS";
    case WXK_NUMLOCK: return L"NUMLOCK";
    case WXK_SCROLL: return L"SCROLLLOCK";
    case WXK_NUMPAD_INSERT: return L"Num Ins";
    // Without these cases the codes would reach the conversion at the end, which would show each
    // one as an unrelated character.
    case WXK_END:
    case WXK_HOME:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_ENTER:
    case WXK_NUMPAD_MULTIPLY:
    case WXK_NUMPAD_ADD:
    case WXK_NUMPAD_SUBTRACT:
    case WXK_NUMPAD_DECIMAL:
    case WXK_NUMPAD_DIVIDE:
        return wxString();
    default:
        break;
    }
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
        return wxString::Format(L"Num %d", keyCode - WXK_NUMPAD0);
    // The function keys have consecutive codes, so the offset gives the number: WXK_F5 lies 4 past
    // WXK_F1 and becomes "F5".
    if (keyCode >= WXK_F1 && keyCode <= WXK_F12)
        return wxString::Format(L"F%d", keyCode - WXK_F1 + 1);
    // Code 0 and codes that are no character stand for no key.
    if (keyCode <= 0 || keyCode > 0x10FFFF || (keyCode >= 0xD800 && keyCode <= 0xDFFF))
        return wxString();
    return wxString(wxUniChar(static_cast<unsigned>(keyCode)));
}

bool tdxIsModifierKey(int keyCode)
{
    return keyCode == WXK_SHIFT || keyCode == WXK_ALT || keyCode == WXK_CONTROL || keyCode == WXK_COMMAND;
}

wxString tdxCompactKey(const wxString& display)
{
    wxString compact;
    compact.reserve(display.length());
    for (wxUniChar c : display) {
        if (c != L' ')
            compact += c;
    }
    return compact;
}

bool tdxSameKey(const wxString& a, const wxString& b)
{
    // Equal texts match without being parsed, so a text that ParseKey refuses, such as a lone "+",
    // still equals itself.
    if (a == b)
        return !a.empty();
    stParsedKey left;
    stParsedKey right;
    return ParseKey(a, left) && ParseKey(b, right) && left.m_nModifiers == right.m_nModifiers
        && left.m_strKey == right.m_strKey;
}

bool tdxIsUsableKey(const wxString& compact)
{
    if (compact.empty() || compact.Contains(L":") || compact.Contains(L" "))
        return false;
    // Only printable ASCII passes, so an accented letter is refused before the accelerator parser
    // sees it.
    for (wxUniChar c : compact) {
        if (c.GetValue() < 0x21 || c.GetValue() > 0x7E)
            return false;
    }
    wxAcceleratorEntry entry;
    wxLogNull quiet; // a key the library cannot read is no key here, not a line on stderr
    return entry.FromString(compact) && entry.IsOk();
}

wxString tdxGetSchemeKey(int scheme, const wxString& list)
{
    return tdxCommandMaps::SelectShortcut(list, scheme);
}

wxString tdxSetSchemeKey(int scheme, const wxString& list, const wxString& key, bool dropKey)
{
    const bool inRange = scheme >= 0 && scheme < kKeySchemeCount;
    if (list.empty()) {
        if (key.empty() || !inRange)
            return wxString();
        // Setting slot 2 of an empty list to "X" gives "::X::".
        std::array<wxString, kKeySchemeCount> group;
        group[size_t(scheme)] = key;
        return JoinGroup(group);
    }
    wxString result;
    wxStringTokenizer tokens(list, L":");
    while (tokens.HasMoreTokens()) {
        // Each group overwrites the result of the one before, so the last group is the one kept.
        // Seven tokens make two groups, the second with two tokens and three empty slots.
        std::array<wxString, kKeySchemeCount> group = ReadGroup(tokens);
        if (inRange) {
            group[size_t(scheme)] = dropKey ? wxString() : key;
            result = JoinGroup(group);
        }
    }
    return result;
}

wxString stKeyMapEntry::EffectiveKey(int scheme) const
{
    const wxString custom = tdxGetSchemeKey(scheme, m_strCustom);
    if (!custom.empty())
        return custom == kNoShortcut ? wxString() : custom;
    return tdxGetSchemeKey(scheme, m_strDefaults);
}

wxString stKeyMapEntry::DisplayName() const
{
    wxString name = m_strLabel;
    // Only the first "&" goes, so "Save &As..." becomes "Save As" and "Save && Close" becomes
    // "Save & Close".
    name.Replace(L"&", wxEmptyString, false);
    name.Replace(L".", wxEmptyString, true);
    return name;
}

tdxKeyMap tdxBuildKeyMap(const tdxCommandMaps& maps)
{
    tdxKeyMap map;
    map.reserve(kCommandCount);
    // The table ends at the row whose m_pIDName is null.
    for (const stCommandRow* row = g_commandTable; row->m_pIDName; ++row) {
        stKeyMapEntry entry;
        entry.m_strId = row->m_pID;
        entry.m_strMenu = row->m_pMenu;
        entry.m_strLabel = row->m_pLabel;
        entry.m_strIDName = row->m_pIDName;
        entry.m_strDefaults = row->m_pDefaultShortcuts;
        const stCommandInfo* info = maps.FindMenuCommand(entry.m_strIDName);
        // A command found in the maps supplies its custom list even when that list is empty; the
        // table's own list is used only when the command is not found.
        entry.m_strCustom = info ? info->m_strCustomShortcuts : wxString(row->m_pCustomShortcuts);
        entry.m_strHelp = row->m_pHelp;
        map.push_back(std::move(entry));
    }
    return map;
}

std::vector<stKeyRow> tdxKeyRows(const tdxKeyMap& map, int scheme)
{
    struct stSortRow {
        wxString m_strText;
        stKeyRow m_row;
    };
    std::vector<stSortRow> rows;
    rows.reserve(map.size());
    for (size_t i = 0; i < map.size(); ++i) {
        const stKeyMapEntry& entry = map[i];
        stSortRow row;
        // The index ties the sorted row back to its entry, so it holds only while the map keeps
        // its order.
        row.m_row = {entry.DisplayName(), entry.m_strMenu, i, entry.HasShortcut(scheme)};
        // The slots go in as stored, so a custom "NONE" is part of the sort text although it
        // counts as no shortcut for the bold flag.
        row.m_strText << row.m_row.m_strName << L'|' << tdxGetSchemeKey(scheme, entry.m_strDefaults) << L'|'
                      << tdxGetSchemeKey(scheme, entry.m_strCustom) << L'|' << entry.m_strMenu;
        rows.push_back(std::move(row));
    }
    // wxString compares by code unit, case-sensitive.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const stSortRow& a, const stSortRow& b) { return a.m_strText.compare(b.m_strText) < 0; });
    std::vector<stKeyRow> out;
    out.reserve(rows.size());
    for (stSortRow& row : rows)
        out.push_back(std::move(row.m_row));
    return out;
}

int tdxFindKeyOwner(const tdxKeyMap& map, int scheme, const wxString& key)
{
    if (key.empty())
        return -1;
    for (size_t i = 0; i < map.size(); ++i) {
        const wxString custom = tdxGetSchemeKey(scheme, map[i].m_strCustom);
        const wxString held = custom.empty() ? tdxGetSchemeKey(scheme, map[i].m_strDefaults) : custom;
        // "NONE" has to be ruled out first, because tdxSameKey would take it for the name of a
        // key.
        if (held != kNoShortcut && tdxSameKey(held, key))
            return int(i);
    }
    return -1;
}

int tdxFindEntryByRowKey(const tdxKeyMap& map, const wxString& rowKey)
{
    if (rowKey.empty())
        return -1;
    for (size_t i = 0; i < map.size(); ++i) {
        if (map[i].RowKey() == rowKey)
            return int(i);
    }
    return -1;
}
