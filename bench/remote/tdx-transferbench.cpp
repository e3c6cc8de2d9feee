// tdx-transferbench: big-file transfers of tdx-remote against curl's command-line tool on
// the same loopback servers (proftpd for FTP, sshd for SFTP), best of N runs each.
//
//   tdx-transferbench [--size MB (200)] [--runs N (3)] [--tool PATH]
//
// The tool defaults to tdx-remote beside this program. Prints one row per direction and
// protocol with both times and their ratio (tdx-remote / curl).
#include "servers/ServerFixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace tdxtest::remote;
using Clock = std::chrono::steady_clock;

// Runs argv up to `runs` times and returns the shortest wall time in seconds. The first failed run
// ends it: `ok` becomes false and the result is 0. Nothing here sets `ok` back to true, so one
// flag can be shared by several calls.
double BestOf(int runs, const std::vector<std::string>& argv, const std::string& check,
              bool& ok)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        // Clears the target before the clock starts, so the existence test below proves that this
        // run made the file, not an earlier run or the other tool.
        std::filesystem::remove(check);
        const auto start = Clock::now();
        std::string out;
        const bool ran = RunTool(argv, &out, 600000);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ran || !std::filesystem::exists(check)) {
            std::fprintf(stderr, "run failed: %s\n%s\n", argv[0].c_str(), out.c_str());
            ok = false;
            return 0;
        }
        best = std::min(best, s);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    long sizeMb = 200;
    int runs = 3;
    // An argv[0] without a folder has an empty parent path, which leaves the plain name
    // tdx-remote.
    std::string tool = std::filesystem::path(argv[0]).parent_path() / "tdx-remote";
    // Options are read in pairs: an unknown name is skipped along with its value, and a last name
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--size")
            sizeMb = std::atol(argv[i + 1]);
        else if (a == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (a == "--tool")
            tool = argv[i + 1];
    }
    ProftpdServer ftp;
    SshdServer ssh;
    if (!ftp.Start() || !ssh.Start()) {
        std::fprintf(stderr, "servers: %s %s\n", ftp.Error().c_str(), ssh.Error().c_str());
        return 1;
    }
    ScratchDir dir;
    const std::string big = dir.File("big.bin");
    {
        std::ofstream out(big, std::ios::binary);
        // Blocks are 1 MiB, so 200 means 209,715,200 bytes.
        std::vector<char> block(1 << 20);
        unsigned seed = 12345;
        for (long m = 0; m < sizeMb; ++m) {
            // The fixed seed gives the same bytes every time. The unsigned product wraps at 32
            // bits, and the shift takes higher bits because the low ones repeat quickly; the first
            // byte is 0xDC.
            for (char& c : block)
                c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    const std::string pw = dir.Write("pw", ProftpdServer::kPassword, 0600);
    // A known_hosts entry for a port other than 22 needs the [host]:port form.
    const std::string knownHosts = dir.Write(
        "known_hosts", "[127.0.0.1]:" + std::to_string(ssh.Port()) + " " + ssh.HostKeyLine() + "\n");
    const std::string ftpHome = ftp.Home();
    const std::string sshHome = ssh.Folder() + "/files";
    std::filesystem::create_directories(sshHome);
    std::filesystem::copy_file(big, ftpHome + "/big.bin");
    std::filesystem::copy_file(big, sshHome + "/big.bin");
    const std::string ftpUrl = "ftp://127.0.0.1:" + std::to_string(ftp.FtpPort());
    const std::string sftpUrl = "sftp://127.0.0.1:" + std::to_string(ssh.Port());
    const std::string user = std::string(ProftpdServer::kUser) + ":" + ProftpdServer::kPassword;
    // Drops the seven characters of "SHA256:", since curl's --hostpubsha256 takes the bare base64
    // hash.
    const std::string hostSha = ssh.Fingerprint().substr(7);
    const std::string down = dir.File("down.bin");

    struct stRow {
        const char* name;
        std::vector<std::string> ours, curl;
        std::string check;
    };
    // Both commands of a row write the same target, the one BestOf removes and looks for. For FTP,
    // curl reads a double slash after the port as a path from the server's root, not from the
    // login folder. The empty password after the colon keeps curl from asking for one.
    const std::vector<stRow> rows = {
        {"FTP download",
         {tool, ftpUrl, "--user", ProftpdServer::kUser, "--password-file", pw, "get",
          ftpHome + "/big.bin", down},
         {"curl", "-sS", "-u", user, ftpUrl + "/" + ftpHome + "/big.bin", "-o", down},
         down},
        {"FTP upload",
         {tool, ftpUrl, "--user", ProftpdServer::kUser, "--password-file", pw, "put", big,
          ftpHome + "/up.bin"},
         {"curl", "-sS", "-u", user, "-T", big, ftpUrl + "/" + ftpHome + "/up.bin"},
         ftpHome + "/up.bin"},
        {"SFTP download",
         {tool, sftpUrl, "--user", ssh.User(), "--key", ssh.PlainKey(), "--known-hosts",
          knownHosts, "get", sshHome + "/big.bin", down},
         {"curl", "-sS", "-u", ssh.User() + ":", "--key", ssh.PlainKey(), "--hostpubsha256",
          hostSha, sftpUrl + sshHome + "/big.bin", "-o", down},
         down},
        {"SFTP upload",
         {tool, sftpUrl, "--user", ssh.User(), "--key", ssh.PlainKey(), "--known-hosts",
          knownHosts, "put", big, sshHome + "/up.bin"},
         {"curl", "-sS", "-u", ssh.User() + ":", "--key", ssh.PlainKey(), "--hostpubsha256",
          hostSha, "-T", big, sftpUrl + sshHome + "/up.bin"},
         sshHome + "/up.bin"},
    };
    std::printf("%ld MB, best of %d\n%-14s %10s %10s %7s\n", sizeMb, runs, "", "tdx-remote",
                "curl", "ratio");
    bool ok = true;
    for (const stRow& row : rows) {
        const double ours = BestOf(runs, row.ours, row.check, ok);
        const double curl = BestOf(runs, row.curl, row.check, ok);
        // Below 1 means tdx-remote was faster: 1.2 s against 1.5 s prints 0.800. A failed curl run
        // returned 0, so the test avoids dividing by it.
        std::printf("%-14s %9.3fs %9.3fs %7.3f\n", row.name, ours, curl, curl > 0 ? ours / curl : 0);
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
