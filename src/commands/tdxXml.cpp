#include "commands/tdxXml.h"

#include <libxml/parser.h>

#include <cstring>

namespace {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

} // namespace

tdxXmlDocPtr ParseXmlFile(const wxString& strPath)
{
    const wxCharBuffer path = strPath.fn_str();
    if (!path.data() || !*path.data())
        return nullptr;
    return tdxXmlDocPtr(xmlReadFile(path.data(), nullptr, kParseOptions));
}

tdxXmlDocPtr ParseXmlText(const std::string& text)
{
    return tdxXmlDocPtr(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "layout.xml", nullptr, kParseOptions));
}

bool IsXmlElement(const xmlNode* node, const char* pName)
{
    return node && node->type == XML_ELEMENT_NODE && node->name
        && std::strcmp(reinterpret_cast<const char*>(node->name), pName) == 0;
}

xmlNode* FindXmlSibling(xmlNode* node, const char* pName)
{
    for (; node; node = node->next) {
        if (IsXmlElement(node, pName))
            return node;
    }
    return nullptr;
}

xmlNode* FindXmlChild(xmlNode* parent, const char* pName)
{
    return parent ? FindXmlSibling(parent->children, pName) : nullptr;
}

wxString XmlAttribute(const xmlNode* node, const char* pName)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return wxString();
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(pName));
    if (!value)
        return wxString();
    wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool HasXmlAttribute(const xmlNode* node, const char* pName)
{
    return node && node->type == XML_ELEMENT_NODE
        && xmlHasProp(node, reinterpret_cast<const xmlChar*>(pName)) != nullptr;
}
