// A stand-in for a program the system starts (the external editor): it records the bytes of
// each argument it was given, each followed by a NUL, in the file that TDX_STANDIN_RECORD
// names. The file appears whole (written beside it, then renamed), so a test waits for it.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* record = std::getenv("TDX_STANDIN_RECORD");
    if (!record || !*record)
        return 2;
    const std::string part = std::string(record) + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::char_traits<char>::length(argv[i]) + 1, out);
    const bool written = std::fclose(out) == 0;
    return written && std::rename(part.c_str(), record) == 0 ? 0 : 1;
}
