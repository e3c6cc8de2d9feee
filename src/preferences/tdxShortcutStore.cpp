/*
 * Writes the custom shortcuts of the working copy into an XML document of commands. Both rewrites
 * parse the document, set the attribute on the matching elements and dump the whole tree to bytes;
 * one returns the bytes, the other hands them to the file writer. Each checks the scheme before it
 * parses anything.
 */
#include "preferences/tdxShortcutStore.h"

#include "commands/tdxConfigFiles.h"
#include "commands/tdxXml.h"

#include <wx/intl.h>

#include <libxml/tree.h>

#include <unordered_map>

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Sets CustomShortcut on every element of the root that names a command; true when one did.
bool RewriteDocument(xmlDoc* doc, const tdxKeyMap& map, int scheme)
{
    xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root)
        return false;
    // The first entry of an IDName decides, as a walk in table order would.
    std::unordered_map<std::wstring, size_t> byName;
    for (size_t i = 0; i < map.size(); ++i)
        byName.emplace(map[i].m_strIDName.ToStdWstring(), i);
    bool written = false;
    // Only direct children of the root are visited; an element nested deeper keeps its attributes.
    for (xmlNode* child = root->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue; // text between the elements, comments
        const auto found = byName.find(XmlAttribute(child, "Name").ToStdWstring());
        if (found == byName.end())
            continue;
        const wxString value = tdxStoredCustomList(map[found->second], scheme);
        xmlSetProp(child, X("CustomShortcut"), X(value.utf8_str().data()));
        // Records a match, not a change: a value equal to the old one still leads to a rewrite.
        written = true;
    }
    return written;
}

std::string DumpDocument(xmlDoc* doc)
{
    xmlChar* text = nullptr;
    int size = 0;
    // "ASCII": what it cannot hold is written as character references.
    xmlDocDumpFormatMemoryEnc(doc, &text, &size, "ASCII", 1);
    // The bytes are copied because libxml2 allocated the buffer and xmlFree must release it. A
    // failed dump gives an empty string.
    std::string bytes = text && size > 0 ? std::string(reinterpret_cast<const char*>(text), size_t(size)) : std::string();
    xmlFree(text);
    return bytes;
}

} // namespace

wxString tdxStoredCustomList(const stKeyMapEntry& entry, int scheme)
{
    // With the default "Ctrl+H" in slot 0, the custom list "Ctrl+H:Alt+J:::" is stored under
    // scheme 0 as ":Alt+J:::". A custom "NONE" differs from that default and stays.
    const wxString custom = tdxGetSchemeKey(scheme, entry.m_strCustom);
    if (custom.empty() || tdxSameKey(custom, tdxGetSchemeKey(scheme, entry.m_strDefaults)))
        return tdxSetSchemeKey(scheme, entry.m_strCustom, wxString());
    return entry.m_strCustom;
}

std::string tdxRewriteShortcutsXml(const std::string& xml, const tdxKeyMap& map, int scheme)
{
    if (scheme < 0 || scheme >= kKeySchemeCount)
        return std::string();
    tdxXmlDocPtr doc = ParseXmlText(xml);
    if (!doc || !RewriteDocument(doc.get(), map, scheme))
        return std::string();
    return DumpDocument(doc.get());
}

tdxShortcutWrite tdxWriteShortcuts(const tdxKeyMap& map, int scheme, const wxString& path, wxString* pWhy,
                                   wxString* pPath)
{
    if (scheme < 0 || scheme >= kKeySchemeCount)
        return tdxShortcutWrite::BAD_SCHEME;
    const wxString target = path.empty() ? GetCommandsConfigPath() : path;
    if (pPath)
        *pPath = target;
    wxString why;
    const auto failed = [&](tdxShortcutWrite result, const wxString& reason) {
        if (pWhy)
            *pWhy = reason;
        return result;
    };
    tdxXmlDocPtr doc = ParseXmlFile(target, &why);
    if (!doc)
        return failed(tdxShortcutWrite::UNREADABLE, why);
    // Tested apart from RewriteDocument, which answers false both for a missing root and for no
    // match.
    if (!xmlDocGetRootElement(doc.get()))
        return failed(tdxShortcutWrite::UNREADABLE, wxGetTranslation("it has no root element"));
    if (!RewriteDocument(doc.get(), map, scheme))
        return tdxShortcutWrite::NO_MATCH;
    const std::string bytes = DumpDocument(doc.get());
    // Empty bytes must not reach the writer, where they would stand for an empty document.
    if (bytes.empty())
        return failed(tdxShortcutWrite::WRITE_FAILED, wxGetTranslation("the document could not be made"));
    if (!WriteConfigFile(target, bytes, &why))
        return failed(tdxShortcutWrite::WRITE_FAILED, why);
    return tdxShortcutWrite::SAVED;
}
