#pragma once
// SSH host keys as the user's known-hosts file writes them. libcurl checks a server's key
// against the file; a key accepted by the user is added here as one appended line, so no
// other line of the file is touched.
#include <wx/string.h>

#include <string>

namespace orv {

// "SHA256:" and the unpadded base64 of the SHA-256 of the raw key, as ssh-keygen -l shows.
wxString HostKeyFingerprint(const std::string& rawKey);
// The key's algorithm name from its own encoding ("ssh-ed25519"); empty when malformed.
std::string HostKeyType(const std::string& rawKey);
// "host" for port 22, else "[host]:port".
std::string KnownHostsName(const std::string& host, int port);
enum class KnownHost { Missing, Match, Mismatch };
// The file's verdict on the key of host:port, read line by line: plain and hashed ("|1|")
// names, one key type at a time. Lines it cannot read are passed over, so one odd line
// does not make every host unknown.
KnownHost CheckKnownHost(const wxString& file, const std::string& host, int port,
                         const std::string& rawKey);
// Appends "name type base64" to the file (made, with its folder, when missing).
bool AppendKnownHost(const wxString& file, const std::string& host, int port,
                     const std::string& rawKey);
std::string Base64(const std::string& bytes, bool bPad);

} // namespace orv
