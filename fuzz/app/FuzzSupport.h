#pragma once
// Shared by the application-service fuzz targets: a wx assertion is a fault, and targets
// that read files get one private folder for the whole run.
#include <wx/debug.h>
#include <wx/string.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fuzzapp {

[[noreturn]] inline void Fail(const char* rule)
{
    std::fprintf(stderr, "rule broken: %s\n", rule);
    std::abort();
}

inline void Check(bool ok, const char* rule)
{
    if (!ok)
        Fail(rule);
}

inline void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg)
{
    std::fprintf(stderr, "wx assertion %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()),
                 line, static_cast<const char*>(func.utf8_str()),
                 static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(msg.utf8_str()));
    std::abort();
}

inline void InstallAssertHandler()
{
    wxSetAssertHandler(AbortOnAssert);
}

// A private folder, removed when the run ends (kept on the heap so that it outlives the
// exit handler that removes it).
inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tdx-fuzzapp-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            Fail("cannot make a temporary folder");
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return made;
    }();
    return *folder;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write a fixture file");
}

// The bytes as text: UTF-8 when they are, else one character per byte, so that inputs
// that are not UTF-8 still reach the code.
inline wxString Text(std::string_view bytes)
{
    if (bytes.empty())
        return wxString();
    const wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!utf8.empty())
        return utf8;
    wxString latin;
    for (unsigned char c : bytes)
        latin += static_cast<wchar_t>(c);
    return latin;
}

// Splits the input at every `separator` byte.
inline std::vector<std::string_view> Pieces(const uint8_t* data, size_t size, char separator)
{
    std::vector<std::string_view> out;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (true) {
        const size_t at = all.find(separator, start);
        if (at == std::string_view::npos) {
            out.push_back(all.substr(start));
            return out;
        }
        out.push_back(all.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace fuzzapp
