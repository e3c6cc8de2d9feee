// Listing bytes come from servers, cut into blocks as the network pleases. Fed to the
// listing receiver in any cut under any server type, the receiver must keep no entry named
// "", "." or "..", none holding a NUL, no more entries than lines, and hold back at most
// one line of bounded length, and give back, for each name, the server's bytes; the URL
// escaping of the same bytes as a path must give a URL of safe bytes that decodes back to
// them.
//
// Input: byte 0 the server type (mod 16), byte 1 the seed of the block cuts, then the
// listing bytes.
#include "FuzzSupport.h"

#include "remote/engine/net/orvNetProtocol.h"

#include <algorithm>
#include <memory>

using tdxfuzz::Check;

namespace {

int Unhex(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tdxfuzz::StartWx();
    if (size < 2)
        return 0;
    static const wxString kTypes[] = {"Auto", "AIX", "AS400", "BS2000", "File Name Only",
                                      "HP3000 MPE", "HP3000/VeSoft Security", "MVS", "OpenVMS",
                                      "OS9000", "Stratus VOS", "Tandem Guardian", "Tandem OSS",
                                      "UNIX", "VShell", "MLSD"};
    std::map<wxString, wxString> settings = {{"Account Id", "F"},
                                             {"Server Type", kTypes[data[0] % 16]},
                                             {"Name Index", "-1"},
                                             {"Size Index", "-1"},
                                             {"FTP LIST Filter", "-al"}};
    std::unique_ptr<orv::NetProtocolCurl> p(
        dynamic_cast<orv::NetProtocolCurl*>(orv::CreateNetProtocol(settings, nullptr)));
    Check(p != nullptr, "an FTP account gets a protocol");
    p->m_nCommandType = orv::CmdList;
    const std::string_view bytes = tdxfuzz::Bytes(data + 2, size - 2);
    unsigned seed = data[1] + 1u;
    size_t at = 0;
    while (at < bytes.size()) {
        seed = seed * 1103515245u + 12345u;
        const size_t block = std::min(bytes.size() - at, size_t(1 + (seed >> 16) % 97));
        // An FTP listing arrives as the debug callback shows the server's bytes.
        p->OnDebug(nullptr, CURLINFO_DATA_IN, bytes.data() + at, block);
        Check(p->OnWrite(bytes.data() + at, 1, block) == block, "listing bytes are taken whole");
        at += block;
    }
    Check(p->HeldListingBytes() <= 2 * 64 * 1024, "at most one bounded line and one bounded fragment are held");
    const size_t lines = std::count(bytes.begin(), bytes.end(), '\n') +
                         std::count(bytes.begin(), bytes.end(), '\r') + 1;
    Check(p->m_listing.size() <= lines, "no more entries than lines");
    for (const orv::NET_FILE_INFO& e : p->m_listing) {
        Check(!e.m_strName.empty() && e.m_strName != "." && e.m_strName != "..",
              "no empty, \".\" or \"..\" entry");
        Check(e.m_strName.find(wxUniChar(0)) == wxString::npos, "no entry holds a NUL");
        Check(e.m_strName.find_first_of("\r\n") == wxString::npos, "no entry holds a line break");
        const std::string raw = orv::NetProtocolCurl::ServerBytes(e.m_strName);
        Check(orv::NetProtocolCurl::FromServerBytes(raw.data(), raw.size()) == e.m_strName,
              "an entry's name gives the server's bytes back");
    }

    // The same bytes as a path of a URL: whatever a name read from them holds comes back.
    std::string path(bytes.substr(0, 512));
    path.erase(std::remove(path.begin(), path.end(), '\0'), path.end());
    const wxString name = orv::NetProtocolCurl::FromServerBytes(path.data(), path.size());
    const wxString readable = "ftp://h:21/" + name;
    const std::string url = orv::NetProtocolCurl::EscapeUrl(readable);
    std::string decoded;
    for (size_t i = 0; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        Check(c > 0x20 && c < 0x7F && c != '#' && c != '?' && c != ';', "escaped URLs are safe bytes");
        if (c == '%') {
            Check(i + 2 < url.size() && Unhex(url[i + 1]) >= 0 && Unhex(url[i + 2]) >= 0,
                  "an escape has two hex digits");
            decoded += static_cast<char>(Unhex(url[i + 1]) * 16 + Unhex(url[i + 2]));
            i += 2;
        } else {
            decoded += static_cast<char>(c);
        }
    }
    Check(decoded == "ftp://h:21/" + orv::NetProtocolCurl::ServerBytes(name),
          "an escaped URL decodes to the bytes of its path");
    return 0;
}
