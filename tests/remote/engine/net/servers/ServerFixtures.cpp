/*
 * Runs real FTP, FTPS and SFTP servers and a scripted FTP server as child processes for the
 * network tests. Each server object owns a scratch folder for its keys, configuration and logs,
 * and a ChildProcess that starts and stops the program. Start first makes keys and certificates
 * through RunTool, then writes a configuration for ports picked by FreePort, launches the server
 * and waits until its ports answer. A picked port is not reserved, so another process may take it
 * first; the proftpd and sshd starts therefore retry with new ports.
 */
#include "ServerFixtures.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

// Children get this process's environment unchanged, so PATH also decides which openssl,
// ssh-keygen and python3 run.
extern char** environ;

namespace tdxtest::remote {

namespace {

using Clock = std::chrono::steady_clock;

// A server's start on a machine loaded past its processors.
constexpr int kPortWaitMs = 60000;

// The steady clock keeps timeouts right when the system time is changed during a run.
int ElapsedMs(Clock::time_point start)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Only the end is trimmed, which is where tools put their line break: "abc\r\n" becomes "abc".
// Leading blanks stay.
std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A uid without a passwd entry, as happens in containers, falls back to "root".
std::string UserName()
{
    const passwd* pw = getpwuid(getuid());
    return pw ? pw->pw_name : "root";
}

std::string GroupName()
{
    const group* gr = getgrgid(getgid());
    return gr ? gr->gr_name : "root";
}

// "SHA256:..." and the key text ("ssh-ed25519 AAAA...") of a public key file.
bool KeyFacts(const std::string& pubFile, std::string& fingerprint, std::string& keyLine,
              std::string& error)
{
    std::string out;
    if (!RunTool({"ssh-keygen", "-lf", pubFile}, &out)) {
        error = "ssh-keygen -lf failed: " + out;
        return false;
    }
    std::istringstream words(out);
    std::string bits;
    // ssh-keygen prints the key's size, its fingerprint and then a comment and type, so the second
    // word is the one wanted.
    words >> bits >> fingerprint;
    std::istringstream pub(ReadFile(pubFile));
    std::string type, blob;
    pub >> type >> blob;
    // The comment at the end of the public key file is left out, so the line depends on the key
    // alone.
    keyLine = type + " " + blob;
    return !fingerprint.empty() && !blob.empty();
}

// A new 2048-bit RSA key: for TLS in openssl's form, for SSH in ssh-keygen's PEM form.
bool MakeRsaKey(bool bSsh, const std::string& path, std::string& error)
{
    std::string out;
    // The empty passphrase after -N keeps ssh-keygen from asking for one. It also writes the
    // public half to path + ".pub", which openssl genpkey does not do.
    const bool made = bSsh ? RunTool({"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-m", "PEM", "-N", "", "-f", path},
                                     &out)
                           : RunTool({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048",
                                      "-out", path},
                                     &out);
    if (!made)
        error = (bSsh ? "ssh-keygen failed: " : "openssl genpkey failed: ") + out;
    return made;
}

// An RSA key of a kind ("ca", "server", "self", "sftp-host") at path, mode 0600. Making the
// four of a server took most of its start, some two seconds of a processor. The build keeps
// a set of them for its test runs (TDX_TEST_KEYS): the n-th key of a kind that a process asks
// for is the n-th of that set, made by the first process that needed it, so that each server
// of a process still has keys of its own.
bool RsaKey(const std::string& kind, const std::string& path, std::string& error)
{
    namespace fs = std::filesystem;
    static std::mutex lock;
    static std::map<std::string, int> taken;
    int index = 0;
    {
        const std::lock_guard<std::mutex> hold(lock);
        // The index counts per kind within this process: the first request for "server" gets
        // server-0.pem, the second server-1.pem, while "ca" starts at 0 again. The lock covers the
        // counter alone, so slow key making does not hold up other threads.
        index = taken[kind]++;
    }
    const bool ssh = kind == "sftp-host";
    const std::string kept = std::string(TDX_TEST_KEYS) + "/" + kind + "-" + std::to_string(index) + ".pem";
    std::error_code ec;
    if (!fs::exists(kept, ec)) {
        fs::create_directories(TDX_TEST_KEYS, ec);
        // The process id in the name keeps two processes that make the same key from writing into
        // one file.
        const std::string made = kept + "." + std::to_string(getpid());
        // A file left by an earlier process with the same id would make ssh-keygen ask before
        // overwriting it, so it goes first.
        fs::remove(made, ec);
        if (!MakeRsaKey(ssh, made, error))
            return false;
        // The public half is not kept with the set; it is derived again from the copied private
        // key below. For a TLS key there is nothing to remove, and the error code absorbs that.
        fs::remove(made + ".pub", ec);
        // The first key made is the one kept: a link never replaces one another process made
        // meanwhile, and no process reads a key half written.
        const int linkError = ::link(made.c_str(), kept.c_str()) == 0 ? 0 : errno;
        // After a successful link both names lead to the same file, so removing this one leaves
        // the kept key in place.
        fs::remove(made, ec);
        // EEXIST means that another process was faster. Its key is then used and the one made here
        // is gone.
        if (linkError != 0 && linkError != EEXIST) {
            error = "cannot keep a test key in " + std::string(TDX_TEST_KEYS) + ": " + std::strerror(linkError);
            return false;
        }
    }
    // copy_file without options fails on an existing target, so an older key at this path is
    // removed first.
    fs::remove(path, ec);
    if (!fs::copy_file(kept, path, ec)) {
        error = "cannot copy the test key " + kept + ": " + ec.message();
        return false;
    }
    ::chmod(path.c_str(), 0600);
    // TLS keys need no public file. The SSH host key does, because KeyFacts reads its fingerprint
    // from it.
    if (!ssh)
        return true;
    std::string pub;
    if (!RunTool({"ssh-keygen", "-y", "-f", path}, &pub)) {
        error = "ssh-keygen -y failed: " + pub;
        return false;
    }
    std::ofstream(path + ".pub") << pub;
    return true;
}

bool CertFingerprint(const std::string& cert, std::string& out, std::string& error)
{
    std::string text;
    if (!RunTool({"openssl", "x509", "-noout", "-fingerprint", "-sha256", "-in", cert}, &text)) {
        error = "openssl x509 failed: " + text;
        return false;
    }
    // openssl prints a label, an equals sign and the fingerprint in hex pairs with colons. What
    // follows the sign, without the line break, is the result; output without the sign counts as a
    // failure.
    auto eq = text.find('=');
    out = eq == std::string::npos ? "" : Trim(text.substr(eq + 1));
    return !out.empty();
}

} // namespace

std::string FixtureFolder()
{
    return TDX_REMOTE_FIXTURES;
}

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the X characters in this buffer with the name it created. If it fails, the
    // path stays empty, which ProftpdServer::Start checks for.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tdx-remote-XXXXXX").string();
    if (mkdtemp(tmpl.data()))
        m_strPath = tmpl;
}

ScratchDir::~ScratchDir()
{
    // The overload with an error code does not throw for a file it cannot remove, which matters in
    // a destructor.
    std::error_code ec;
    if (!m_strPath.empty())
        std::filesystem::remove_all(m_strPath, ec);
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes, int mode) const
{
    // The name may contain folders: for "a/b.txt" the folder a is created first. An existing file
    // is overwritten.
    std::string path = File(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The mode is set after writing, so a read-only mode does not hinder the write and the umask
    // does not alter the result.
    chmod(path.c_str(), static_cast<mode_t>(mode));
    return path;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& logPath,
                         bool bPipeStdout)
{
    // One object can be started repeatedly; a child from an earlier start is ended first, so it is
    // not left without an owner.
    Stop();
    std::vector<char*> args;
    // The array points into the strings of argv, which stay alive during the call, and ends with
    // the null pointer that exec expects.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the child and of other children started meanwhile.
    // The copy that dup2 puts on descriptor 1 loses that flag, so the child's output still works.
    if (bPipeStdout && pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // A tool that asks a question reads end of file at once instead of waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // The actions run in the order they were added. Descriptor 2 is already the log here, so
    // copying it to 1 sends both streams to one file; with a pipe, only stderr goes to the log.
    if (bPipeStdout)
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    else
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
    // Its own process group, so that Stop reaches the children a server forks.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attr, 0);
    // The child starts with no signal blocked. A mask inherited from the calling thread could
    // otherwise hold back the SIGTERM that Stop sends.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    int rc = posix_spawnp(&m_pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent must close its copy of the write end. While it is open, reading would not report
    // end of file after the child has ended.
    if (bPipeStdout) {
        close(fds[1]);
        m_nOutFd = fds[0];
    }
    // posix_spawnp returns the error instead of setting errno, and the pid is not defined after a
    // failure. The -1 keeps Stop from signalling some other process.
    if (rc != 0) {
        m_pid = -1;
        return false;
    }
    return true;
}

// Asking also reaps a child that has ended. Its pid is then forgotten, because the system may give
// it to another process.
bool ChildProcess::Running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void ChildProcess::Stop()
{
    if (m_pid > 0) {
        // A negative pid addresses the whole group that Start created. The second call reaches the
        // server process directly.
        kill(-m_pid, SIGTERM);
        kill(m_pid, SIGTERM);
        auto start = Clock::now();
        int status = 0;
        // waitpid returns 0 while the child still runs, so the loop ends as soon as the child is
        // reaped. After five seconds without an exit, SIGKILL follows and the wait blocks until
        // the child is gone.
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (ElapsedMs(start) > 5000) {
                kill(-m_pid, SIGKILL);
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(-m_pid, SIGKILL); // forked session children of the server, if any are left
        m_pid = -1;
    }
    if (m_nOutFd >= 0) {
        close(m_nOutFd);
        m_nOutFd = -1;
    }
}

// Returns one line without its line break and keeps the rest for the next call: with "PORT
// 2121\nab" pending, the line is "PORT 2121" and "ab" stays. A last piece without a line break is
// not returned; the call fails at end of file.
bool ChildProcess::ReadLine(std::string& line, int timeoutMs)
{
    auto start = Clock::now();
    for (;;) {
        auto nl = m_strPending.find('\n');
        if (nl != std::string::npos) {
            line = m_strPending.substr(0, nl);
            m_strPending.erase(0, nl + 1);
            return true;
        }
        // The time left is worked out anew in each round, so output that arrives in small pieces
        // cannot stretch the wait beyond timeoutMs.
        int left = timeoutMs - ElapsedMs(start);
        if (m_nOutFd < 0 || left <= 0)
            return false;
        pollfd p{m_nOutFd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0)
            return false;
        char buf[512];
        ssize_t n = read(m_nOutFd, buf, sizeof buf);
        if (n <= 0)
            return false;
        m_strPending.append(buf, static_cast<size_t>(n));
    }
}

bool RunTool(const std::vector<std::string>& argv, std::string* output, int timeoutMs,
             int* pStatus)
{
    // The status stays -1 when the tool cannot be started or runs out of time, which tells these
    // cases from a real exit code.
    if (pStatus)
        *pStatus = -1;
    // The folder is declared before the child, so the child is destroyed first and its log still
    // has a place while it is being stopped. A file also takes output of any length, where a pipe
    // that nobody reads would fill up and block the tool.
    ScratchDir dir;
    std::string log = dir.File("out");
    ChildProcess child;
    if (!child.Start(argv, log))
        return false;
    auto start = Clock::now();
    int status = 0;
    pid_t pid = child.Pid();
    // The wait is done here and not through Running, which would reap the child and lose its exit
    // status.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (ElapsedMs(start) > timeoutMs) {
            if (output)
                *output = ReadFile(log);
            return false; // the destructor stops it
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reaped here; keep the destructor from signalling a reused pid.
    child.Forget();
    if (output)
        *output = ReadFile(log);
    // This follows the shell's convention: exit code 3 gives 3, and death by signal 9 gives 137.
    if (pStatus)
        *pStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int FreePort()
{
    // The temporary releases the port at the end of this statement, so the number is merely likely
    // to be free. Callers must cope with a server that finds it taken.
    return ClosedPort().Port();
}

// The socket is bound but never listens, so connections to the port are refused while the object
// keeps others from taking it. With port 0 the system chooses one, and getsockname reads back
// which.
ClosedPort::ClosedPort(int port)
{
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof addr;
    // A server's own connections may still be closing on a port asked for. Any other port
    // is taken without sharing, so no server can bind it beside this one.
    if (m_fd >= 0 && (port == 0 || setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0) &&
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        m_nPort = ntohs(addr.sin_port);
    else
        m_nError = errno;
}

ClosedPort::~ClosedPort()
{
    if (m_fd >= 0)
        close(m_fd);
}

// Succeeds once the port accepts a connection and, if asked, sends a first piece of data. Passing
// the server's process ends the wait early when that process has died.
bool WaitForPort(int port, bool bWantBanner, int timeoutMs, std::string* banner, ChildProcess* server)
{
    auto start = Clock::now();
    while (ElapsedMs(start) < timeoutMs && (!server || server->Running())) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (ok && bWantBanner) {
            pollfd p{fd, POLLIN, 0};
            char buf[256] = {};
            // A server that accepts but stays silent for two seconds counts as not ready, and the
            // next round connects afresh. Reading one byte less than the buffer holds keeps the
            // text terminated.
            ok = poll(&p, 1, 2000) > 0 && read(fd, buf, sizeof buf - 1) > 0;
            if (ok && banner)
                *banner = buf;
        }
        close(fd);
        if (ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A file that does not exist gives an empty string, so the logs can be joined before a server has
// written them all.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool TestPki::Make(const std::string& folder, std::string& error)
{
    strCaFile = folder + "/ca.pem";
    const std::string caKey = folder + "/ca.key";
    strServerCert = folder + "/server.pem";
    strServerKey = folder + "/server.key";
    strSelfSignedCert = folder + "/self.pem";
    strSelfSignedKey = folder + "/self.key";
    const std::string csr = folder + "/server.csr";
    const std::string ext = folder + "/ext.cnf";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // openssl reads it. The address is listed as an alternative name because TLS clients match the
    // host against that.
    std::ofstream(ext) << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                          "basicConstraints=CA:FALSE\n";
    if (!RsaKey("ca", caKey, error) || !RsaKey("server", strServerKey, error) ||
        !RsaKey("self", strSelfSignedKey, error))
        return false;
    std::string out;
    // The order matters: the CA certificate and the signing request must exist before the third
    // step signs the server's certificate. The last certificate is signed by its own key, so
    // trusting the CA does not cover it.
    const std::vector<std::vector<std::string>> steps = {
        {"openssl", "req", "-x509", "-key", caKey, "-out", strCaFile, "-days", "3", "-subj",
         "/CN=Tandemix Test CA"},
        {"openssl", "req", "-new", "-key", strServerKey, "-out", csr, "-subj", "/CN=127.0.0.1"},
        {"openssl", "x509", "-req", "-in", csr, "-CA", strCaFile, "-CAkey", caKey,
         "-CAcreateserial", "-out", strServerCert, "-days", "3", "-extfile", ext},
        {"openssl", "req", "-x509", "-key", strSelfSignedKey, "-out", strSelfSignedCert, "-days",
         "3", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
    };
    for (const auto& step : steps) {
        if (!RunTool(step, &out)) {
            error = "openssl failed: " + out;
            return false;
        }
    }
    return CertFingerprint(strServerCert, strServerFingerprint, error) &&
           CertFingerprint(strSelfSignedCert, strSelfSignedFingerprint, error);
}

ProftpdServer::~ProftpdServer()
{
    // The server must have ended before the members, its scratch folder among them, are destroyed.
    Stop();
}

void ProftpdServer::Stop()
{
    m_child.Stop();
}

std::string ProftpdServer::Log() const
{
    return ReadFile(m_dir.File("system.log")) + ReadFile(m_dir.File("stderr.log")) +
           ReadFile(m_dir.File("tls.log")) + ReadFile(m_dir.File("sftp.log"));
}

uid_t ProftpdServer::GuestId()
{
    // Only root can give files to another user. Without root the guest shares the id of the user
    // who runs the tests, so the chown in Start still succeeds.
    return getuid() == 0 ? 65534 : getuid();
}

bool ProftpdServer::Start(const std::string& digests, int uploadKBps)
{
    const std::string d = m_dir.Path();
    if (d.empty()) {
        m_strError = "no scratch folder";
        return false;
    }
    m_strHome = d + "/home";
    std::filesystem::create_directories(m_strHome);
    m_strGuestHome = d + "/guest";
    std::filesystem::create_directories(m_strGuestHome);
    // The guest reaches its home through the scratch folder without reading it.
    if (::chmod(d.c_str(), 0711) != 0 || ::chown(m_strGuestHome.c_str(), GuestId(), GuestId()) != 0) {
        m_strError = "cannot give the guest its home";
        return false;
    }
    if (!m_pki.Make(d, m_strError))
        return false;
    const std::string hostKey = d + "/sftp_host_rsa";
    if (!RsaKey("sftp-host", hostKey, m_strError))
        return false;
    if (!KeyFacts(hostKey + ".pub", m_strSftpFingerprint, m_strSftpKeyLine, m_strError))
        return false;
    std::string hash;
    // The passwd file holds a salted hash instead of the password. Both accounts use this one
    // hash, and Trim later removes the line break that would split the entry.
    if (!RunTool({"openssl", "passwd", "-6", kPassword}, &hash)) {
        m_strError = "openssl passwd failed";
        return false;
    }
    const bool root = getuid() == 0;
    // The first account maps to the id of the test process, so files it uploads belong to that
    // user. Mode 0600 is needed because proftpd rejects a password file that others can read.
    m_dir.Write("passwd",
                std::string(kUser) + ":" + Trim(hash) + ":" + std::to_string(getuid()) + ":" +
                    std::to_string(getgid()) + "::" + m_strHome + ":/bin/sh\n" + kGuest + ":" +
                    Trim(hash) + ":" + std::to_string(GuestId()) + ":" + std::to_string(GuestId()) +
                    "::" + m_strGuestHome + ":/bin/sh\n",
                0600);
    // Each attempt picks new ports and rewrites the configuration, while keys, certificates and
    // accounts are made once above.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_nFtp = FreePort();
        m_nImplicit = FreePort();
        m_nSftp = FreePort();
        m_nSelfSigned = FreePort();
        // This block is repeated in each virtual host, because proftpd does not pass the main
        // server's settings on to them. An empty digests adds no line, and an uploadKBps of 100
        // adds "TransferRate STOR 100".
        const std::string common = std::string(root ? "RootLogin on\n" : "") +
                                   "AuthOrder mod_auth_file.c\n"
                                   "AuthUserFile " + d + "/passwd\n"
                                   "RequireValidShell off\n"
                                   "AllowOverwrite on\n"
                                   "AllowStoreRestart on\n"
                                   "AllowRetrieveRestart on\n"
                                   "Umask 022\n" +
                                   (digests.empty() ? "" : "DigestAlgorithms " + digests + "\n") +
                                   (uploadKBps > 0 ? "TransferRate STOR " +
                                                         std::to_string(uploadKBps) + "\n"
                                                   : "");
        // By default mod_tls wants a data connection to reuse the TLS session of its control
        // connection; the option lifts that. Text in opts lands on the same TLSOptions line, which
        // is how the implicit host gets UseImplicitSSL.
        auto tls = [&](const std::string& cert, const std::string& key, const std::string& opts) {
            return "TLSEngine on\nTLSProtocol TLSv1.2 TLSv1.3\nTLSRSACertificateFile " + cert +
                   "\nTLSRSACertificateKeyFile " + key + "\nTLSOptions NoSessionReuseRequired " +
                   opts + "\nTLSLog " + d + "/tls.log\n";
        };
        const std::string conf =
            "ServerType standalone\nServerName \"tdx test\"\nDefaultAddress 127.0.0.1\n"
            "SocketBindTight on\nUseIPv6 off\nPort " + std::to_string(m_nFtp) + "\n" +
            "User " + UserName() + "\nGroup " + GroupName() + "\n" +
            "WtmpLog off\nUseReverseDNS off\nScoreboardFile " + d + "/scoreboard\nPidFile " + d +
            "/pid\nDelayTable none\n"
            // The login delay that hides timing would add noise to every test and timing.
            "<IfModule mod_delay.c>\nDelayEngine off\n</IfModule>\nSystemLog " + d + "/system.log\nTransferLog none\n"
            "MaxInstances 60\nTimeoutIdle 120\nPassivePorts 30000 60000\n"
            "ModulePath /usr/lib/proftpd\nModuleControlsACLs insmod,rmmod allow user root\n"
            "LoadModule mod_tls.c\nLoadModule mod_sftp.c\nLoadModule mod_digest.c\n" +
            common + tls(m_pki.strServerCert, m_pki.strServerKey, "") + "TLSRequired off\n" +
            "<VirtualHost 127.0.0.1>\nPort " + std::to_string(m_nImplicit) + "\n" + common +
            tls(m_pki.strServerCert, m_pki.strServerKey, "UseImplicitSSL") +
            "TLSRequired on\n</VirtualHost>\n" +
            "<VirtualHost 127.0.0.1>\nPort " + std::to_string(m_nSelfSigned) + "\n" + common +
            tls(m_pki.strSelfSignedCert, m_pki.strSelfSignedKey, "") +
            "TLSRequired on\n</VirtualHost>\n" +
            "<VirtualHost 127.0.0.1>\nPort " + std::to_string(m_nSftp) + "\n" + common +
            "SFTPEngine on\nSFTPHostKey " + hostKey + "\nSFTPAuthMethods password\nSFTPLog " + d +
            "/sftp.log\n</VirtualHost>\n";
        m_dir.Write("proftpd.conf", conf);
        // With -n proftpd stays in the foreground, so the child's pid is the server itself and
        // Running and Stop act on it.
        if (!m_child.Start({"/usr/sbin/proftpd", "-n", "-q", "-c", d + "/proftpd.conf"},
                           d + "/stderr.log")) {
            m_strError = "cannot start /usr/sbin/proftpd";
            return false;
        }
        // A port taken meanwhile by another test's server ends proftpd: the next attempt
        // then starts at once instead of after the whole wait.
        bool up = WaitForPort(m_nFtp, true, kPortWaitMs, nullptr, &m_child) &&
                  WaitForPort(m_nSelfSigned, true, kPortWaitMs, nullptr, &m_child) &&
                  WaitForPort(m_nImplicit, false, kPortWaitMs, nullptr, &m_child) &&
                  WaitForPort(m_nSftp, true, kPortWaitMs, nullptr, &m_child);
        // An answering port alone is not proof, since it could belong to another test's server.
        // The child must still be running as well.
        if (up && m_child.Running())
            return true;
        m_child.Stop();
    }
    m_strError = "proftpd did not come up: " + Log();
    return false;
}

SshdServer::~SshdServer()
{
    Stop();
}

void SshdServer::Stop()
{
    m_child.Stop();
}

bool SshdServer::Start()
{
    const std::string d = m_dir.Path();
    m_strUser = UserName();
    m_strHostKey = d + "/host_ed25519";
    m_strUserKey = d + "/user_key";
    m_strPlainKey = d + "/plain_key";
    std::string out;
    // Three keys without any prompt: the host's, a user key protected by a passphrase and a user
    // key without one. Both user keys are authorized below, so tests can log in either way.
    if (!RunTool({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", m_strHostKey}, &out) ||
        !RunTool({"ssh-keygen", "-q", "-t", "ed25519", "-N", kPassphrase, "-f", m_strUserKey},
                 &out) ||
        !RunTool({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", m_strPlainKey}, &out)) {
        m_strError = "ssh-keygen failed: " + out;
        return false;
    }
    m_dir.Write("authorized_keys",
                ReadFile(m_strUserKey + ".pub") + ReadFile(m_strPlainKey + ".pub"), 0600);
    if (!KeyFacts(m_strHostKey + ".pub", m_strFingerprint, m_strKeyLine, m_strError))
        return false;
    // sshd refuses to start without its privilege-separation folder.
    if (getuid() == 0)
        mkdir("/run/sshd", 0755);
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_nPort = FreePort();
        if (Launch())
            return true;
    }
    m_strError = "sshd did not come up: " + ReadFile(d + "/sshd.log");
    return false;
}

// Uses the port already in m_nPort and does not choose one. Start sets a new port before each
// call, while ChangeHostKey relies on keeping the old one.
bool SshdServer::Launch()
{
    const std::string d = m_dir.Path();
    // StrictModes is off because sshd would otherwise check the owner and mode of the key file and
    // the folders above it, and refuse the keys if others may write there.
    m_dir.Write("sshd_config",
                "Port " + std::to_string(m_nPort) + "\nListenAddress 127.0.0.1\nHostKey " +
                    m_strHostKey + "\nPidFile " + d + "/sshd.pid\nAuthorizedKeysFile " + d +
                    "/authorized_keys\nPermitRootLogin yes\nStrictModes no\n"
                    "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
                    "Subsystem sftp internal-sftp\nLogLevel VERBOSE\nMaxStartups 60\n",
                0600);
    std::string sshd = access("/usr/sbin/sshd", X_OK) == 0 ? "/usr/sbin/sshd" : "sshd";
    // With -D sshd does not detach, so m_child keeps hold of it, and -e sends its messages to
    // stderr and thus into sshd.log.
    if (!m_child.Start({sshd, "-D", "-e", "-f", d + "/sshd_config"}, d + "/sshd.log"))
        return false;
    if (WaitForPort(m_nPort, true, kPortWaitMs, nullptr, &m_child) && m_child.Running())
        return true;
    m_child.Stop();
    return false;
}

// Restarts the server on the same port with a new key, so a client that remembered the old key for
// this address meets a different one. The fingerprint and key line are renewed too.
bool SshdServer::ChangeHostKey()
{
    m_child.Stop();
    // ssh-keygen asks before it overwrites a key, and with no input to answer it would fail, so
    // the old pair is removed first.
    std::filesystem::remove(m_strHostKey);
    std::filesystem::remove(m_strHostKey + ".pub");
    std::string out;
    if (!RunTool({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", m_strHostKey}, &out) ||
        !KeyFacts(m_strHostKey + ".pub", m_strFingerprint, m_strKeyLine, m_strError))
        return false;
    // The port cannot be changed here, so a launch that fails is repeated on it after a short
    // pause, up to 20 times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (Launch())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool ScriptedFtp::Start(const std::string& mode, const std::vector<std::string>& extra)
{
    std::vector<std::string> argv = {"python3", FixtureFolder() + "/scripted_ftp.py", mode,
                                     m_dir.Path()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // The last argument turns stdout into a pipe for the port line, while stderr goes to
    // server.log.
    if (!m_child.Start(argv, m_dir.File("server.log"), true)) {
        m_strError = "cannot start python3";
        return false;
    }
    std::string line;
    // The script chooses its own port and reports it as its first line, so no port has to be
    // guessed and no retry is needed. The search at position 0 tests for the prefix.
    if (!m_child.ReadLine(line, 15000) || line.rfind("PORT ", 0) != 0) {
        m_strError = "scripted server did not report its port: " + Log();
        return false;
    }
    // Skips the five characters of "PORT ", so "PORT 2121" gives 2121. Text that is not a number
    // gives 0, which is returned as a failure.
    m_nPort = std::atoi(line.c_str() + 5);
    return m_nPort > 0;
}

bool ScriptedFtp::StopAndHoldPort()
{
    // The server has to release the port before it can be bound again. Holding it afterwards makes
    // later connections fail for certain, as no other server can move in.
    m_child.Stop();
    m_held = std::make_unique<ClosedPort>(m_nPort);
    return m_held->Port() == m_nPort;
}

std::string ScriptedFtp::Log() const
{
    return ReadFile(m_dir.File("server.log"));
}

} // namespace tdxtest::remote
