#pragma once
// What every fuzz target needs: a broken rule or a wx assertion stops the run with its
// reason (so a find is read without a debugger), one private folder for the run's files,
// and the input read as text or cut into parts. Helpers of one area stay in its folder.
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/string.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace tdxfuzz {

// Where the target is at (an encoding code, a case), told with a broken rule; -1 for none.
inline long& Context()
{
    static long context = -1;
    return context;
}

// Stops the run: the fuzzer keeps the input. `detail` is a figure that helps read the find.
[[noreturn]] inline void Fail(const char* rule, long detail = -1)
{
    if (detail == -1 && Context() == -1)
        std::fprintf(stderr, "rule broken: %s\n", rule);
    else
        std::fprintf(stderr, "rule broken: %s (%ld) at %ld\n", rule, detail, Context());
    std::abort();
}

inline void Check(bool ok, const char* rule)
{
    if (!ok)
        Fail(rule);
}

// The code under test asserts on states it must never reach: each one is a find.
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

// Starts wxBase for the whole run, with assertions as finds.
inline void StartWx()
{
    static wxInitializer wx;
    if (!wx.IsOk())
        Fail("cannot start wxBase");
    InstallAssertHandler();
}

// Makes a new private folder below `base`, removed with all it holds when the run ends
// (the list lives on the heap so that it outlives the exit handler that reads it).
inline std::filesystem::path MakeRunFolder(const std::filesystem::path& base)
{
    static std::vector<std::filesystem::path>* made = [] {
        auto* list = new std::vector<std::filesystem::path>;
        std::atexit([] {
            std::error_code ec;
            for (const std::filesystem::path& folder : *made)
                std::filesystem::remove_all(folder, ec);
        });
        return list;
    }();
    std::string pattern = (base / "tdx-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        Fail("cannot make a temporary folder");
    made->emplace_back(pattern);
    return made->back();
}

// The run's one private folder in the temporary folder, made on first use.
inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = MakeRunFolder(std::filesystem::temp_directory_path());
    return folder;
}

// Writes `bytes` as a new file (the old one removed first, so nothing of the last input's
// file is left: not its size, not its open handles).
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        Fail("cannot write a fixture file");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            Fail("cannot write a fixture file");
        done += static_cast<size_t>(written);
    }
    ::close(fd);
}

inline std::string_view Bytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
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
inline std::vector<std::string_view> Pieces(std::string_view all, char separator)
{
    std::vector<std::string_view> out;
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

// The input before its first `separator` byte and after it (empty when there is none).
inline std::pair<std::string_view, std::string_view> SplitOnce(std::string_view all, char separator)
{
    const size_t at = all.find(separator);
    if (at == std::string_view::npos)
        return {all, std::string_view()};
    return {all.substr(0, at), all.substr(at + 1)};
}

} // namespace tdxfuzz
