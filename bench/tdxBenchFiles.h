#pragma once
// Input files of the benchmark drivers.
#include <cstdio>
#include <string>

namespace tdxbench {

// Latin-1 (and so ASCII) text as UTF-16LE with a byte-order mark.
inline std::string ToUtf16le(const std::string& latin1)
{
    std::string out;
    out.reserve(latin1.size() * 2 + 2);
    out += "\xFF\xFE";
    for (char c : latin1) {
        out += c;
        out += '\0';
    }
    return out;
}

inline bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace tdxbench
