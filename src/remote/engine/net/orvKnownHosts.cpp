#include "remote/engine/net/orvKnownHosts.h"

#include <openssl/evp.h>

#include <wx/filename.h>

#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

std::string Base64(const std::string& bytes, bool bPad)
{
    static const char kTable[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += kTable[(v >> 18) & 63];
        out += kTable[(v >> 12) & 63];
        out += kTable[(v >> 6) & 63];
        out += kTable[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest) {
        const unsigned v = (p[i] << 16) | (rest > 1 ? p[i + 1] << 8 : 0);
        out += kTable[(v >> 18) & 63];
        out += kTable[(v >> 12) & 63];
        if (rest > 1)
            out += kTable[(v >> 6) & 63];
        if (bPad)
            out.append(3 - rest, '=');
    }
    return out;
}

wxString HostKeyFingerprint(const std::string& rawKey)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!EVP_Digest(rawKey.data(), rawKey.size(), md, &len, EVP_sha256(), nullptr))
        return wxString();
    return "SHA256:" + wxString::FromUTF8(Base64(std::string(reinterpret_cast<char*>(md), len), false));
}

std::string HostKeyType(const std::string& rawKey)
{
    if (rawKey.size() < 4)
        return std::string();
    const auto* p = reinterpret_cast<const unsigned char*>(rawKey.data());
    const size_t n = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | p[3];
    if (n == 0 || n > 64 || n > rawKey.size() - 4)
        return std::string();
    std::string type = rawKey.substr(4, n);
    for (char c : type)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '@' || c == '.'))
            return std::string();
    return type;
}

std::string KnownHostsName(const std::string& host, int port)
{
    return port == 22 ? host : "[" + host + "]:" + std::to_string(port);
}

bool AppendKnownHost(const wxString& file, const std::string& host, int port,
                     const std::string& rawKey)
{
    const std::string type = HostKeyType(rawKey);
    if (type.empty() || host.empty() || host.find_first_of(" \t\r\n,#") != std::string::npos)
        return false;
    const wxFileName name(file);
    if (!name.DirExists() && !wxFileName::Mkdir(name.GetPath(), 0700, wxPATH_MKDIR_FULL))
        return false;
    const std::string path(file.utf8_str());
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string line;
    // A file whose last line lacks its line end gets one first, so no line is joined.
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        if (pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
            line.push_back('\n');
    }
    line.append(KnownHostsName(host, port));
    line.push_back(' ');
    line.append(type);
    line.push_back(' ');
    line.append(Base64(rawKey, true));
    line.push_back('\n');
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && ok;
}

} // namespace orv
