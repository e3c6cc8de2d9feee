#include "commands/tdxCommandKeys.h"

#include "commands/tdxCommandMaps.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <set>
#include <utility>

namespace {

using tdxKeyCode = std::pair<int, int>; // accelerator flags, key code

struct stKeyClaim {
    const stCommandInfo* m_pInfo = nullptr;
    wxString m_strText; // as the scheme's slot holds it
    tdxKeyCode m_key;
    bool m_bCustom = false;
};

// The key a text names, as the menus read it ("Cmd" is the Ctrl key on this platform).
bool ReadClaimedKey(wxString text, tdxKeyCode& key)
{
    text.Replace("Cmd+", "Ctrl+");
    if (text.empty())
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
                                const std::function<bool(const stCommandInfo&, const wxAcceleratorEntry&)>& carries)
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
    for (const stCommandInfo* info : commands) {
        stKeyClaim claim;
        claim.m_pInfo = info;
        const wxString strCustom = tdxCommandMaps::SelectShortcut(info->m_strCustomShortcuts, nScheme);
        claim.m_bCustom = !strCustom.empty();
        claim.m_strText = claim.m_bCustom ? strCustom
                                          : tdxCommandMaps::SelectShortcut(info->m_strDefaultShortcuts, nScheme);
        if (claim.m_strText != strNone && ReadClaimedKey(claim.m_strText, claim.m_key) && carried(*info, claim.m_key))
            claims.push_back(claim);
    }

    stSettledKeys settled;
    std::map<tdxKeyCode, const stCommandInfo*> holders;
    std::vector<const stKeyClaim*> refused;
    // A command's own keys first, then the keys the file gives, in menu order.
    for (const bool custom : {false, true}) {
        for (const stKeyClaim& claim : claims) {
            if (claim.m_bCustom != custom)
                continue;
            if (holders.emplace(claim.m_key, claim.m_pInfo).second)
                continue;
            if (custom)
                refused.push_back(&claim);
            else
                settled.m_changed[claim.m_pInfo->m_strIDName] = wxString(); // the table's own repeat
        }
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
    wxString text = wxString::Format(_("Keys are given to more than one command in %s:"), strCommandsPath) + "\n";
    for (const stKeyConflict& conflict : conflicts) {
        text += "\n";
        const wxString strRest = conflict.m_strKept.empty()
                                     ? wxString::Format(_("\"%s\" has no key now."), conflict.m_strRefused)
                                     : wxString::Format(_("\"%s\" keeps its own key %s."), conflict.m_strRefused,
                                                        conflict.m_strKept);
        text += wxString::Format(_("%s: \"%s\" keeps it; "), conflict.m_strKey, conflict.m_strHolder) + strRest;
    }
    return text;
}
