/*
 * Reads a regular file into bytes and turns them into a libxml2 document in up to two attempts:
 * first as the text declares itself, then, if that fails, as UTF-8 with the declaration ignored.
 * Between the two, the text is tested for UTF-8, and stray bytes are rewritten if the test fails.
 * Failures travel as a null document plus a reason in pWhy. The remaining functions walk the
 * finished tree by element name and copy attribute values out as wxString.
 */
#include "commands/tdxXml.h"

#include <wx/intl.h>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <memory>

namespace {

// NOERROR and NOWARNING only stop libxml2 from printing; the last error stays in the parser
// context, where ParseBytes picks it up.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Frees the context alone. A document parsed with it is not freed along, which is why ParseBytes
// can return the document after the context is gone.
struct tdxParserFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// strerror answers in the encoding of the C locale, hence wxConvLibc rather than UTF-8.
wxString SystemError(int error)
{
    return wxString(std::strerror(error), wxConvLibc);
}

// FromUTF8 gives an empty string for invalid input, so empty input has to be excluded first; it
// counts as not UTF-8 here.
bool IsUtf8(const std::string& bytes)
{
    return !bytes.empty() && !wxString::FromUTF8(bytes.data(), bytes.size()).empty();
}

// The length of the UTF-8 sequence at i (no overlong form, no surrogate, nothing past
// U+10FFFF), or 0 where the bytes are none.
size_t Utf8SequenceAt(const std::string& bytes, size_t i)
{
    // Plain char may be signed, and a byte such as 0xC9 would then compare as negative, so every
    // comparison goes through unsigned char.
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed second byte shuts out what the lead alone would let through: E0 80 would be
        // an overlong form and ED A0 a surrogate. F0 and F4 below are narrowed likewise, against
        // overlong forms and values past U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test must come first: it keeps the reads of the following bytes inside the text
    // when a sequence is cut off at the end.
    if (i + length > bytes.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

// The text in UTF-8, each byte that is no part of a UTF-8 sequence taken as the
// ISO-8859-1 letter it is in a hand-edited file ("\xC9" becomes "\xC3\x89"). Empty when
// every byte was UTF-8 already.
std::string Latin1Repaired(const std::string& bytes)
{
    std::string out;
    bool repaired = false;
    for (size_t i = 0; i < bytes.size();) {
        if (const size_t length = Utf8SequenceAt(bytes, i)) {
            out.append(bytes, i, length);
            i += length;
            continue;
        }
        // Only bytes from 0x80 up get here, so b >> 6 is 2 or 3 and the lead becomes C2 or C3. For
        // 0xC9: 0xC0 | 3 = 0xC3, then 0x80 | 0x09 = 0x89.
        const auto b = static_cast<unsigned char>(bytes[i++]);
        out += static_cast<char>(0xC0 | (b >> 6));
        out += static_cast<char>(0x80 | (b & 0x3F));
        repaired = true;
    }
    return repaired ? out : std::string();
}

// One parse attempt. The size is narrowed to int, so callers must keep it within INT32_MAX, as
// ParseXmlText does. A null pEncoding leaves the choice to the document.
tdxXmlDocPtr ParseBytes(const std::string& bytes, const char* pEncoding, int options, wxString* pWhy)
{
    std::unique_ptr<xmlParserCtxt, tdxParserFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return nullptr;
    tdxXmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), "layout.xml",
                                       pEncoding, options));
    if (!doc && pWhy) {
        // The error belongs to the context, so its line and message are copied out before ctxt is
        // destroyed.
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
    const wxCharBuffer path = strPath.fn_str();
    int error = 0;
    // A path the file-name converter cannot express gives null data and is passed on as an empty
    // path.
    const tdxFileRead result = ReadRegularFileBytes(path.data() ? std::string(path.data()) : std::string(), bytes, &error);
    if (pWhy && result != tdxFileRead::READ)
        *pWhy = result == tdxFileRead::MISSING       ? wxGetTranslation("it does not exist")
                : result == tdxFileRead::NOT_REGULAR ? wxGetTranslation("it is not a regular file")
                                                     : SystemError(error);
    return result;
}

tdxXmlDocPtr ParseXmlFile(const wxString& strPath, wxString* pWhy)
{
    std::string bytes;
    if (ReadRegularFile(strPath, bytes, pWhy) != tdxFileRead::READ)
        return nullptr;
    return ParseXmlText(bytes, pWhy);
}

// Test the returned pointer, not the text in pWhy: the first attempt may have left a reason there
// although a later one succeeded. When the UTF-8 retry fails too, its null pWhy keeps the first
// reason standing.
tdxXmlDocPtr ParseXmlText(const std::string& text, wxString* pWhy)
{
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        if (pWhy)
            *pWhy = wxGetTranslation("it is too large");
        return nullptr;
    }
    tdxXmlDocPtr doc = ParseBytes(text, nullptr, kParseOptions, pWhy);
    if (doc)
        return doc;
    // UTF-8 text under another declaration: read as what it is.
    if (IsUtf8(text))
        return ParseBytes(text, "UTF-8", kParseOptions | XML_PARSE_IGNORE_ENC, nullptr);
    // Bytes that are no UTF-8: a letter typed in another encoding. Read as ISO-8859-1;
    // a document that still does not parse is refused for what is wrong with it then.
    if (const std::string repaired = Latin1Repaired(text); !repaired.empty())
        return ParseBytes(repaired, "UTF-8", kParseOptions | XML_PARSE_IGNORE_ENC, pWhy);
    // Null at this point. Empty text ends here, since it fails IsUtf8 and has nothing to repair.
    return doc;
}

bool IsXmlElement(const xmlNode* node, const char* pName)
{
    return node && node->type == XML_ELEMENT_NODE && node->name
        && std::strcmp(reinterpret_cast<const char*>(node->name), pName) == 0;
}

// The search includes the node itself, so to find the next match a caller passes the previous
// match's next pointer. Text and comment nodes are passed over.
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

// A missing attribute and an empty one look the same here; HasXmlAttribute tells them apart.
wxString XmlAttribute(const xmlNode* node, const char* pName)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return wxString();
    // xmlGetProp returns an allocated copy that the caller owns, so it is released with xmlFree
    // once converted.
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
