/*
 * Rewrites a file so that each of its line ends, LF, lone CR or CR LF, becomes CR LF. The whole
 * file is read and converted in memory first.
 */
#include "document/tdxPageCore.h"

#include "options/tdxAtomicFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

bool ConvertLineEndsToCrLf(const char* path)
{
    if (!path)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("Error: cannot find file: %s\n", path);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            out += "\r\n";
        } else if (c == '\r') {
            out += "\r\n";
            // The LF of a CR LF pair is skipped, or the pair would give two line ends: "a\r\nb"
            // stays as it is, "a\rb" becomes "a\r\nb".
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    // The file is replaced whole or kept as it was.
    tdxAtomicFile file;
    if (!file.Open(path, ".crlf", tdxAtomicFile::AF_REFUSE_UNWRITABLE | tdxAtomicFile::AF_KEEP_OWNER) || !file.Write(out.data(), out.size()) || !file.Commit()) {
        std::printf("Error: cannot write to file: %s\n", path);
        return false;
    }
    return true;
}
