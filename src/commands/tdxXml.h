#pragma once
// Small helpers over libxml2 for the command and layout files: documents owned by a
// unique_ptr, parsing that never touches the network, and names and attributes as text.
// libxml2 hands out UTF-8; paths go through the file-name converter.
//
// Only regular files are read (a folder in a file's place reads as an error, not as an
// empty file). A document whose bytes are UTF-8 text is read even where its declaration
// names another encoding, as "ASCII": the program writes its files so, and a user who
// types an accented letter into one writes UTF-8, or a byte of another encoding, which is
// read as the ISO-8859-1 letter it stands for.
#include "options/tdxRegularFile.h"

#include <wx/string.h>

#include <libxml/tree.h>

#include <memory>
#include <string>

struct tdxXmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using tdxXmlDocPtr = std::unique_ptr<xmlDoc, tdxXmlDocFree>;

// A file's bytes and the document parsed from them (null when they do not parse).
struct stXmlFileRead {
    std::string m_strText;
    tdxXmlDocPtr m_doc;
};

// The whole of a regular file; on anything else the bytes are left empty and pWhy, when
// given, says why in words for the user.
tdxFileRead ReadRegularFile(const wxString& strPath, std::string& bytes, wxString* pWhy = nullptr);

// Null when the file is missing, not a regular file, unreadable or not well-formed; pWhy
// then says which (with the parser's line and message). Errors are printed nowhere.
tdxXmlDocPtr ParseXmlFile(const wxString& strPath, wxString* pWhy = nullptr);
tdxXmlDocPtr ParseXmlText(const std::string& text, wxString* pWhy = nullptr);

// An element of exactly that name (byte for byte).
bool IsXmlElement(const xmlNode* node, const char* pName);
// The first element of a name among a node and its following siblings, or null.
xmlNode* FindXmlSibling(xmlNode* node, const char* pName);
// The first child element of a name, or null.
xmlNode* FindXmlChild(xmlNode* parent, const char* pName);
// An attribute's value; a missing attribute gives empty text.
wxString XmlAttribute(const xmlNode* node, const char* pName);
bool HasXmlAttribute(const xmlNode* node, const char* pName);
