/*
 * Judges whether a parsed layout can serve and hands out either the user's document or the
 * built-in one. ReadLayoutDocument reads the file's bytes, parses them and puts the tree to
 * LayoutProblem; a reason from any of these steps sends it to BuiltInLayoutDocument, which keeps
 * that reason with the substitute. An empty reason means success, so a check that fails has to
 * answer with words.
 */
#include "commands/tdxLayoutFiles.h"

#include "commands/tdxCommandTable.h"
#include "commands/tdxConfigFiles.h"
#include "resources/tdxBuiltinLayouts.h"

#include <wx/intl.h>

#include <vector>

namespace {

// Whether a menu or any of its submenus holds a command of the table. Nesting is walked
// with a list of pending nodes: a deep file never deepens the stack.
bool HoldsKnownCommand(xmlNode* menu)
{
    // The first list is null for an empty menu; the inner loop then does nothing and the answer is
    // false.
    std::vector<xmlNode*> pending{menu->children};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (IsXmlElement(node, "CommandItem") && FindCommandRow(XmlAttribute(node, "IDName")))
                return true;
            if (IsXmlElement(node, "Menu"))
                pending.push_back(node->children);
        }
    }
    return false;
}

// The root's own name is not checked, unlike in ToolProblem. One known command at any depth is
// enough: a bar with one empty menu and one menu holding a known command passes.
wxString MenuProblem(xmlNode* root)
{
    xmlNode* bar = FindXmlChild(root, "MenuBar");
    if (!bar)
        return wxGetTranslation("it holds no MenuBar element");
    bool anyMenu = false;
    for (xmlNode* node = bar->children; node; node = node->next) {
        if (!IsXmlElement(node, "Menu"))
            continue;
        anyMenu = true;
        if (HoldsKnownCommand(node))
            return wxString();
    }
    return anyMenu ? wxGetTranslation("its menus hold no known command") : wxGetTranslation("its menu bar holds no menus");
}

wxString ToolProblem(xmlNode* root)
{
    if (!IsXmlElement(root, "TDX_MENU_TOOL"))
        return wxString::Format(wxGetTranslation("its root element is \"%s\", not \"TDX_MENU_TOOL\""),
                                wxString::FromUTF8(reinterpret_cast<const char*>(root->name)));
    if (!FindXmlChild(root, "ToolBar"))
        return wxGetTranslation("it holds no ToolBar element");
    return wxString();
}

} // namespace

wxString LayoutProblem(tdxLayoutKind kind, xmlDoc* doc)
{
    xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root)
        return wxGetTranslation("it has no root element");
    return kind == tdxLayoutKind::MENU ? MenuProblem(root) : ToolProblem(root);
}

stLayoutDocument ReadLayoutDocument(tdxLayoutKind kind, const wxString& strPath)
{
    const bool menu = kind == tdxLayoutKind::MENU;
    const wxString path = !strPath.empty() ? strPath : menu ? GetMenuConfigPath() : GetToolConfigPath();
    stLayoutDocument layout;
    wxString why;
    if (ReadRegularFile(path, layout.m_strText, &why) == tdxFileRead::READ) {
        layout.m_doc = ParseXmlText(layout.m_strText, &why);
        // Replaces whatever the earlier steps left in why, so from here it holds the verdict
        // alone.
        if (layout.m_doc)
            why = LayoutProblem(kind, layout.m_doc.get());
        if (why.empty())
            return layout;
    }
    return BuiltInLayoutDocument(kind, why);
}

// The built-in text is parsed but not put to LayoutProblem; there is nothing further to fall back
// to.
stLayoutDocument BuiltInLayoutDocument(tdxLayoutKind kind, const wxString& strProblem)
{
    stLayoutDocument layout;
    layout.m_strProblem = strProblem;
    layout.m_bBuiltIn = true;
    layout.m_strText = kind == tdxLayoutKind::MENU ? DefaultMenuConfigText() : DefaultToolConfigText();
    layout.m_doc = ParseXmlText(layout.m_strText);
    return layout;
}
