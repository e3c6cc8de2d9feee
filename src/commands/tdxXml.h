#pragma once
// Small helpers over libxml2 for the command and layout files: documents owned by a
// unique_ptr, parsing that never touches the network, and names and attributes as text.
// libxml2 hands out UTF-8; paths go through the file-name converter.
#include <wx/string.h>

#include <libxml/tree.h>

#include <memory>
#include <string>

struct tdxXmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using tdxXmlDocPtr = std::unique_ptr<xmlDoc, tdxXmlDocFree>;

// Null when the file is missing, unreadable or not well-formed. Errors go nowhere.
tdxXmlDocPtr ParseXmlFile(const wxString& strPath);
tdxXmlDocPtr ParseXmlText(const std::string& text);

// An element of exactly that name (byte for byte).
bool IsXmlElement(const xmlNode* node, const char* pName);
// The first element of a name among a node and its following siblings, or null.
xmlNode* FindXmlSibling(xmlNode* node, const char* pName);
// The first child element of a name, or null.
xmlNode* FindXmlChild(xmlNode* parent, const char* pName);
// An attribute's value; a missing attribute gives empty text.
wxString XmlAttribute(const xmlNode* node, const char* pName);
bool HasXmlAttribute(const xmlNode* node, const char* pName);
