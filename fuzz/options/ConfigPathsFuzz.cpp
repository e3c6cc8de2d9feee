// The options path of the command line and the program's own path are outside text. Whatever
// they hold, the folders must be fixed without faulting: the options file is the default one
// or an existing "tdx.conf" at the place named, its volatile twin beside it, and the bin and
// share folders absolute.
#include "FuzzSupport.h"

#include "options/tdxFolders.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using tdxfuzz::Check;

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxInput = 1024;

std::string g_root;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::StartWx();
    wxLog::EnableLogging(false);
    std::setlocale(LC_ALL, "C.UTF-8");
    // A private HOME, the working folder inside it, and a few places for relative paths to
    // name: a folder with an options file, a link to it, a program folder with a share beside.
    g_root = tdxfuzz::Folder().string();
    const fs::path root(g_root);
    fs::create_directories(root / "conf");
    std::ofstream(root / "conf" / "tdx.conf") << "[Settings]\n";
    fs::create_directories(root / "app" / "bin");
    fs::create_directories(root / "app" / "share" / "tdx");
    std::ofstream(root / "app" / "share" / "tdx" / "helpfiles.zip") << "zip";
    std::error_code ec;
    fs::create_directory_symlink("conf", root / "link", ec);
    fs::create_directory_symlink("app/bin", root / "binlink", ec);
    fs::create_directory_symlink("/nonexistent/place", root / "dangling", ec);
    ::setenv("HOME", g_root.c_str(), 1);
    ::setenv("TDX_FUZZ_PLACE", "conf", 1);
    ::unsetenv("TDXROOT");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    // The options path, a NUL, then the program's folder as the fallback.
    const auto [overridePart, fallbackPart] = tdxfuzz::SplitOnce(tdxfuzz::Bytes(data, size), '\0');
    const wxString strOverride = tdxfuzz::Text(overridePart);
    const wxString strFallback = tdxfuzz::Text(fallbackPart);

    stInstallProbe probe;
    probe.m_strFixedShareFolder = g_root + "/nowhere";
    // Relative paths are taken from the private folder; the working folder is restored
    // at once, so that what the fuzzer writes lands where it was started.
    const int nCwd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nCwd < 0 || ::chdir(g_root.c_str()) != 0)
        std::abort();
    InitConfigPathsWith(probe, strFallback, strOverride);
    const bool bExists = wxFileExists(g_strConfigFile);
    if (::fchdir(nCwd) != 0)
        std::abort();
    ::close(nCwd);

    const wxString strDefault = wxString(g_root) + "/.orv/tdx/tdx.conf";
    Check(g_strConfigFile == strDefault ||
              (!strOverride.empty() && g_strConfigFile.EndsWith("/tdx.conf") &&
               bExists),
          "the options file is the default or an existing one at the place named");
    Check(g_strVolatileConfigFile == g_strConfigFile + "_vol", "the volatile file is its twin");
    // Compared as names of one file: "conf//tdx.conf" lies in "conf".
    const fs::path folder(std::string(GetConfigFolderPath(true).fn_str()));
    const fs::path file(std::string(g_strConfigFile.fn_str()));
    Check((folder / "tdx.conf").lexically_normal() == file.lexically_normal(),
          "the configuration folder holds the options file");
    Check(g_strBinFolder.StartsWith("/"), "the bin folder is absolute");
    Check(g_strShareFolder.StartsWith("/"), "the share folder is absolute");
    return 0;
}
