#include "commands/tdxXml.h"

#include <wx/intl.h>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct tdxFdCloser {
    int m_nFd;
    ~tdxFdCloser() { ::close(m_nFd); }
};

struct tdxParserFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

wxString SystemError(int error)
{
    return wxString(std::strerror(error), wxConvLibc);
}

bool IsUtf8(const std::string& bytes)
{
    return !bytes.empty() && !wxString::FromUTF8(bytes.data(), bytes.size()).empty();
}

tdxXmlDocPtr ParseBytes(const std::string& bytes, const char* pEncoding, int options, wxString* pWhy)
{
    std::unique_ptr<xmlParserCtxt, tdxParserFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return nullptr;
    tdxXmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), "layout.xml",
                                       pEncoding, options));
    if (!doc && pWhy) {
        const xmlError* error = xmlCtxtGetLastError(ctxt.get());
        wxString message = error && error->message ? wxString::FromUTF8(error->message) : wxString();
        message.Trim();
        *pWhy = error ? wxString::Format(wxGetTranslation("it is not well-formed XML (line %d: %s)"), error->line,
                                         message)
                      : wxGetTranslation("it is not well-formed XML");
    }
    return doc;
}

} // namespace

tdxFileRead ReadRegularFile(const wxString& strPath, std::string& bytes, wxString* pWhy)
{
    bytes.clear();
    const auto fail = [pWhy](tdxFileRead result, const wxString& why) {
        if (pWhy)
            *pWhy = why;
        return result;
    };
    const wxCharBuffer path = strPath.fn_str();
    if (!path.data() || !*path.data())
        return fail(tdxFileRead::MISSING, wxGetTranslation("it does not exist"));
    const int fd = ::open(path.data(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return fail(error == ENOENT ? tdxFileRead::MISSING : tdxFileRead::FAILED,
                    error == ENOENT ? wxGetTranslation("it does not exist") : SystemError(error));
    }
    const tdxFdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(tdxFileRead::FAILED, SystemError(errno));
    if (!S_ISREG(st.st_mode))
        return fail(tdxFileRead::NOT_REGULAR, wxGetTranslation("it is not a regular file"));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            bytes.clear();
            return fail(tdxFileRead::FAILED, SystemError(error));
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return tdxFileRead::READ;
}

tdxXmlDocPtr ParseXmlFile(const wxString& strPath, wxString* pWhy)
{
    std::string bytes;
    if (ReadRegularFile(strPath, bytes, pWhy) != tdxFileRead::READ)
        return nullptr;
    return ParseXmlText(bytes, pWhy);
}

tdxXmlDocPtr ParseXmlText(const std::string& text, wxString* pWhy)
{
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        if (pWhy)
            *pWhy = wxGetTranslation("it is too large");
        return nullptr;
    }
    tdxXmlDocPtr doc = ParseBytes(text, nullptr, kParseOptions, pWhy);
    // UTF-8 text under another declaration: read as what it is.
    if (!doc && IsUtf8(text))
        doc = ParseBytes(text, "UTF-8", kParseOptions | XML_PARSE_IGNORE_ENC, nullptr);
    return doc;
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
