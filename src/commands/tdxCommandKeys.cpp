#include "commands/tdxCommandKeys.h"

#include "commands/tdxCommandMaps.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

using tdxKeyCode = std::pair<int, int>; // accelerator flags, key code

struct stKeyClaim {
    const stCommandInfo* m_pInfo = nullptr;
    wxString m_strText; // as the scheme's slot holds it
    tdxKeyCode m_key;
    bool m_bCustom = false;
    bool m_bYields = false; // an own key of a command that never runs
};

// The library reads a modifier it does not know as none (a bare letter would run the
// command) and says so only on its debug output: every part before the key must be one it
// knows. "+" and "-" both part them; a last "+" or "-" is the key itself.
bool NamesKnownModifiers(const wxString& text)
{
    size_t start = 0;
    for (;;) {
        const size_t mark = text.find_first_of(wxS("+-"), start);
        if (mark == wxString::npos || mark + 1 >= text.length())
            return true;
        const wxString part = text.Mid(start, mark - start).Lower();
        if (part != wxS("ctrl") && part != wxS("alt") && part != wxS("shift") && part != wxS("rawctrl"))
            return false;
        start = mark + 1;
    }
}

// The key a text names, as the menus read it ("Cmd" is the Ctrl key on this platform).
bool ReadClaimedKey(wxString text, tdxKeyCode& key)
{
    text.Replace("Cmd+", "Ctrl+");
    if (text.empty() || !NamesKnownModifiers(text))
        return false;
    wxAcceleratorEntry entry;
    wxLogNull quiet; // a text the library cannot read names no key
    if (!entry.FromString(text))
        return false;
    key = {entry.GetFlags(), entry.GetKeyCode()};
    return true;
}

wxString ShownKeyText(wxString text)
{
    text.Replace("Cmd+", "Ctrl+");
    return text;
}

wxString ClaimerLabel(const stCommandInfo& info)
{
    return wxStripMenuCodes(info.m_strCustomLabel.empty() ? info.m_strLabel : info.m_strCustomLabel);
}

} // namespace

wxString stSettledKeys::MenuItemText(const stCommandInfo& info, int nScheme) const
{
    const auto changed = m_changed.find(info.m_strIDName);
    if (changed == m_changed.end())
        return tdxCommandMaps::MenuItemText(info, nScheme);
    const wxString strBase = info.m_strCustomLabel.empty() ? info.m_strLabel : info.m_strCustomLabel;
    return changed->second.empty() ? strBase : strBase + wxGetTranslation("\t") + changed->second;
}

stSettledKeys SettleCommandKeys(const tdxCommandMaps& maps, int nScheme, const std::vector<wxString>& order,
                                const std::function<bool(const stCommandInfo&, const wxAcceleratorEntry&)>& carries,
                                const std::function<bool(const stCommandInfo&)>& neverRuns)
{
    // Every command once: the menu's order first, then the rest.
    std::vector<const stCommandInfo*> commands;
    std::set<wxString> seen;
    for (const wxString& strIDName : order)
        if (const stCommandInfo* info = maps.FindMenuCommand(strIDName); info && seen.insert(strIDName).second)
            commands.push_back(info);
    for (const auto& [strIDName, info] : maps.m_mapMenuCommands)
        if (seen.insert(strIDName).second)
            commands.push_back(&info);

    const wxString strNone = wxGetTranslation("NONE");
    const auto carried = [&](const stCommandInfo& info, const tdxKeyCode& key) {
        wxAcceleratorEntry entry(key.first, key.second);
        return !carries || carries(info, entry);
    };
    std::vector<stKeyClaim> claims;
    // Custom keys that name no key: the command claims its own key instead.
    std::vector<stKeyClaim> unreadable;
    for (const stCommandInfo* info : commands) {
        stKeyClaim claim;
        claim.m_pInfo = info;
        const wxString strCustom = tdxCommandMaps::SelectShortcut(info->m_strCustomShortcuts, nScheme);
        const wxString strDefault = tdxCommandMaps::SelectShortcut(info->m_strDefaultShortcuts, nScheme);
        claim.m_bCustom = !strCustom.empty();
        claim.m_strText = claim.m_bCustom ? strCustom : strDefault;
        if (claim.m_bCustom && strCustom != strNone && !ReadClaimedKey(strCustom, claim.m_key)) {
            unreadable.push_back(claim);
            claim.m_bCustom = false;
            claim.m_strText = strDefault;
        }
        claim.m_bYields = !claim.m_bCustom && neverRuns && neverRuns(*info);
        if (claim.m_strText != strNone && ReadClaimedKey(claim.m_strText, claim.m_key) && carried(*info, claim.m_key))
            claims.push_back(claim);
    }

    stSettledKeys settled;
    std::map<tdxKeyCode, const stCommandInfo*> holders;
    std::vector<const stKeyClaim*> refused;
    // A command's own keys first, then the keys the file gives, in menu order, then the own
    // keys of commands that never run, where still free.
    enum Round { kOwn, kGiven, kYielded };
    const auto roundOf = [](const stKeyClaim& claim) {
        return claim.m_bCustom ? kGiven : claim.m_bYields ? kYielded : kOwn;
    };
    for (const Round round : {kOwn, kGiven, kYielded}) {
        for (const stKeyClaim& claim : claims) {
            if (roundOf(claim) != round)
                continue;
            if (holders.emplace(claim.m_key, claim.m_pInfo).second)
                continue;
            if (round == kGiven)
                refused.push_back(&claim);
            else
                settled.m_changed[claim.m_pInfo->m_strIDName] = wxString(); // the table's repeat, or given away
        }
    }
    for (const stKeyClaim& claim : unreadable) {
        const stCommandInfo& info = *claim.m_pInfo;
        const auto held = std::find_if(holders.begin(), holders.end(),
                                       [&](const auto& holder) { return holder.second == &info; });
        const wxString strKept =
            held == holders.end() ? wxString()
                                  : ShownKeyText(tdxCommandMaps::SelectShortcut(info.m_strDefaultShortcuts, nScheme));
        settled.m_changed[info.m_strIDName] = strKept;
        stKeyConflict told{claim.m_strText, wxString(), ClaimerLabel(info), strKept};
        told.m_bNoKey = true;
        settled.m_conflicts.push_back(told);
    }
    for (const stKeyClaim* claim : refused) {
        const stCommandInfo& info = *claim->m_pInfo;
        const wxString strDefault = tdxCommandMaps::SelectShortcut(info.m_strDefaultShortcuts, nScheme);
        tdxKeyCode key;
        wxString strKept;
        if (ReadClaimedKey(strDefault, key) && carried(info, key) && holders.emplace(key, &info).second)
            strKept = ShownKeyText(strDefault);
        settled.m_changed[info.m_strIDName] = strKept;
        settled.m_conflicts.push_back(
            {claim->m_strText, ClaimerLabel(*holders.at(claim->m_key)), ClaimerLabel(info), strKept});
    }
    return settled;
}

wxString KeyConflictText(const std::vector<stKeyConflict>& conflicts, const wxString& strCommandsPath)
{
    wxString text;
    for (const bool noKey : {false, true}) {
        wxString lines;
        for (const stKeyConflict& conflict : conflicts) {
            if (conflict.m_bNoKey != noKey)
                continue;
            lines += "\n";
            const wxString strRest = conflict.m_strKept.empty()
                                         ? wxString::Format(_("\"%s\" has no key now."), conflict.m_strRefused)
                                         : wxString::Format(_("\"%s\" keeps its own key %s."), conflict.m_strRefused,
                                                            conflict.m_strKept);
            lines += (noKey ? wxString::Format(_("%s names no key; "), conflict.m_strKey)
                            : wxString::Format(_("%s: \"%s\" keeps it; "), conflict.m_strKey, conflict.m_strHolder)) +
                     strRest;
        }
        if (lines.empty())
            continue;
        if (!text.empty())
            text += "\n\n";
        text += wxString::Format(noKey ? _("Keys that name no key are given in %s:")
                                       : _("Keys are given to more than one command in %s:"),
                                 strCommandsPath) +
                "\n" + lines;
    }
    return text;
}
