/*
 * Encodes raw SSH host keys as text and looks them up in, or adds them to, a known-hosts file.
 * CheckKnownHost and AppendKnownHost both take the key's type from HostKeyType and the host's name
 * from KnownHostsName, so a line added by one is found by the other. Digests go through the
 * NetLibraries() table; without the libraries, fingerprints come out empty and hashed names match
 * nothing, while plain names still work. No state is kept between calls: the file is opened anew
 * for each.
 */
#include "remote/engine/net/orvKnownHosts.h"
#include "remote/engine/net/orvNetLibraries.h"
#include "options/tdxSystem.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <sstream>

#include <wx/filename.h>

#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

// Three bytes give four characters; one byte left over gives two and two give three, which bPad
// fills up to four: "M" becomes "TQ==", or "TQ" without padding.
std::string Base64(const std::string& bytes, bool bPad)
{
    static const char kTable[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Read as unsigned, or a byte above 0x7F would be sign-extended and spoil the bits of its
    // neighbours.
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
    if (!NetLibraries().evp_digest(rawKey.data(), rawKey.size(), md, &len, NetLibraries().evp_sha256(), nullptr))
        return wxString();
    return "SHA256:" + wxString::FromUTF8(Base64(std::string(reinterpret_cast<char*>(md), len), false));
}

// The key starts with a four-byte big-endian length and then its type name: 00 00 00 0B is
// followed by the 11 characters of "ssh-ed25519".
std::string HostKeyType(const std::string& rawKey)
{
    if (rawKey.size() < 4)
        return std::string();
    const auto* p = reinterpret_cast<const unsigned char*>(rawKey.data());
    const size_t n = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | p[3];
    // The subtraction cannot wrap, as at least four bytes are there by now.
    if (n == 0 || n > 64 || n > rawKey.size() - 4)
        return std::string();
    std::string type = rawKey.substr(4, n);
    // Blanks and line ends are refused, so the type stays one field of the line AppendKnownHost
    // writes.
    for (char c : type)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '@' || c == '.'))
            return std::string();
    return type;
}

std::string KnownHostsName(const std::string& host, int port)
{
    return port == 22 ? host : "[" + host + "]:" + std::to_string(port);
}

namespace {

// Stops at the first character outside the alphabet, padding included, and drops bits that fill no
// byte: "TQ==" gives 12 bits, so one byte 0x4D and four bits dropped.
std::string Unbase64(const std::string& text)
{
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            break;
        // Used bits are never masked off; they leave at the top, and at most the low 12 are still
        // needed.
        value = (value << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((value >> bits) & 0xFF));
        }
    }
    return out;
}

// One host pattern of a line: a plain name or "|1|salt|hash" (HMAC-SHA1 of the name).
bool NameMatches(const std::string& pattern, const std::string& name)
{
    if (pattern.rfind("|1|", 0) == 0) {
        // Searched from behind the marker: in "|1|c2FsdA==|..." the bar is at 11, so the salt is
        // the 8 characters from 3 on.
        const size_t bar = pattern.find('|', 3);
        if (bar == std::string::npos)
            return false;
        const std::string salt = Unbase64(pattern.substr(3, bar - 3));
        const std::string hash = Unbase64(pattern.substr(bar + 1));
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        // The salt is the HMAC key and the name its message, so the name must be spelled exactly
        // as KnownHostsName does.
        if (!NetLibraries().hmac(NetLibraries().evp_sha1(), salt.data(), static_cast<int>(salt.size()),
                                 reinterpret_cast<const unsigned char*>(name.data()), name.size(), md, &len))
            return false;
        return hash == std::string(reinterpret_cast<char*>(md), len);
    }
    return pattern == name;
}

} // namespace

KnownHost CheckKnownHost(const wxString& file, const std::string& host, int port,
                         const std::string& rawKey)
{
    const std::string type = HostKeyType(rawKey);
    const std::string name = KnownHostsName(host, port);
    // A file that cannot be opened yields no lines, and the verdict stays Missing.
    std::ifstream in(FileNameBytes(file));
    KnownHost verdict = KnownHost::Missing;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string names, lineType, lineBlob;
        // The reads come first: once they succeed, names has at least one character to index.
        if (!(fields >> names >> lineType >> lineBlob) || names[0] == '#' || names[0] == '@')
            continue;
        bool named = false;
        std::istringstream patterns(names);
        // After the first match the remaining patterns are no longer hashed.
        for (std::string pattern; std::getline(patterns, pattern, ',');)
            named = named || NameMatches(pattern, name);
        if (!named || lineType != type)
            continue;
        if (!rawKey.empty() && Unbase64(lineBlob) == rawKey)
            return KnownHost::Match;
        // Remembered but not final, since a later line may hold the right key: an old ssh-ed25519
        // line followed by the current one still ends in Match.
        verdict = KnownHost::Mismatch;
    }
    return verdict;
}

// Does not look for an existing line, so adding the same key twice writes it twice.
bool AppendKnownHost(const wxString& file, const std::string& host, int port,
                     const std::string& rawKey)
{
    const std::string type = HostKeyType(rawKey);
    // These characters in a host would change how CheckKnownHost splits the line.
    if (type.empty() || host.empty() || host.find_first_of(" \t\r\n,#") != std::string::npos)
        return false;
    const wxFileName name(file);
    if (!name.DirExists() && !wxFileName::Mkdir(name.GetPath(), 0700, wxPATH_MKDIR_FULL))
        return false;
    const std::string path = FileNameBytes(file);
    // Reading is needed for the last byte below; O_APPEND puts the write at the end even if
    // another process has added lines meanwhile.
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
    // Written in one call to keep the line whole; a short write counts as failure.
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // close stands first so that the descriptor is released after a failed write too.
    return ::close(fd) == 0 && ok;
}

} // namespace orv
