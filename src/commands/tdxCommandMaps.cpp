#include "commands/tdxCommandMaps.h"

#include "commands/tdxConfigFiles.h"
#include "commands/tdxXml.h"

#include <wx/intl.h>
#include <wx/tokenzr.h>

#include <array>

namespace {

constexpr int kSchemeCount = 5;

// Groups of five variants, as the shortcut lists are read: the tokenizer's default mode
// keeps empty middle tokens and drops a trailing empty one.
template <typename Visit>
void ForEachGroup(const wxString& strList, Visit visit)
{
    wxStringTokenizer tokens(strList, ":");
    while (tokens.HasMoreTokens()) {
        std::array<wxString, kSchemeCount> group;
        for (wxString& variant : group)
            variant = tokens.GetNextToken();
        if (!visit(group))
            return;
    }
}

} // namespace

void tdxCommandMaps::LoadCommands(const wxString& strCommandsPath)
{
    for (const stCommandRow* row = g_commandTable; row->m_pIDName; ++row) {
        const stCommandInfo info = stCommandInfo::FromRow(*row);
        m_mapMenuCommands[info.m_strIDName] = info;
        m_mapToolCommands[info.m_strIDName] = info;
    }
    tdxXmlDocPtr doc = ParseXmlFile(strCommandsPath.empty() ? GetCommandsConfigPath() : strCommandsPath);
    if (!doc)
        return;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    for (const xmlNode* child = root ? root->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue; // text between elements, comments
        const wxString strName = XmlAttribute(child, "Name");
        auto menu = m_mapMenuCommands.find(strName);
        auto tool = m_mapToolCommands.find(strName);
        if (menu == m_mapMenuCommands.end() || tool == m_mapToolCommands.end())
            continue;
        stCommandInfo info = menu->second;
        info.m_strCustomShortcuts = XmlAttribute(child, "CustomShortcut");
        info.m_strCustomLabel = XmlAttribute(child, "CustomLabel");
        menu->second = info;
        tool->second = info;
    }
}

void tdxCommandMaps::Clear()
{
    m_mapMenuCommands.clear();
    m_mapToolCommands.clear();
}

void tdxCommandMaps::BuildMenuGroupIndex()
{
    for (const auto& [strIDName, info] : m_mapMenuCommands)
        m_mapMenuGroups.emplace(info.m_strMenu, info);
}

const stCommandInfo* tdxCommandMaps::FindMenuCommand(const wxString& strIDName) const
{
    auto it = m_mapMenuCommands.find(strIDName);
    return it == m_mapMenuCommands.end() ? nullptr : &it->second;
}

const stCommandInfo* tdxCommandMaps::FindToolCommand(const wxString& strIDName) const
{
    auto it = m_mapToolCommands.find(strIDName);
    return it == m_mapToolCommands.end() ? nullptr : &it->second;
}

wxString tdxCommandMaps::SelectShortcut(const wxString& strList, int nScheme)
{
    wxString strResult;
    ForEachGroup(strList, [&](const std::array<wxString, kSchemeCount>& group) {
        if (nScheme >= 0 && nScheme < kSchemeCount)
            strResult = group[static_cast<std::size_t>(nScheme)];
        return true;
    });
    return strResult;
}

bool tdxCommandMaps::IsShortcutListEmpty(const wxString& strList)
{
    if (strList.empty())
        return true;
    bool empty = false;
    ForEachGroup(strList, [&](const std::array<wxString, kSchemeCount>& group) {
        for (const wxString& variant : group) {
            if (!variant.empty())
                return true;
        }
        empty = true;
        return false;
    });
    return empty;
}

wxString tdxCommandMaps::MenuItemText(const stCommandInfo& info, int nScheme)
{
    const wxString strBase = info.m_strCustomLabel.empty() ? info.m_strLabel : info.m_strCustomLabel;
    const wxString strTab = wxGetTranslation("\t");
    // Scheme by scheme, as the Key Mapping page shows it: a custom slot of the scheme when it
    // holds a key ("NONE": no key), else the scheme's default. A key changed under one
    // scheme leaves the other schemes' keys alone.
    wxString strShortcut = SelectShortcut(info.m_strCustomShortcuts, nScheme);
    if (strShortcut == wxGetTranslation("NONE"))
        return strBase;
    if (strShortcut.empty())
        strShortcut = SelectShortcut(info.m_strDefaultShortcuts, nScheme);
    // wx reads "Cmd+L" as a bare "L" on this platform: the scheme's Cmd is the Ctrl key.
    strShortcut.Replace("Cmd+", "Ctrl+");
    return strBase + strTab + strShortcut;
}
