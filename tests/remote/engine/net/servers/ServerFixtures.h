#pragma once
// Real servers for the remote engine's tests and benchmark, started on 127.0.0.1 on free
// ports, each in a private folder with throw-away keys and certificates, and stopped by
// their destructors. Every wait is a bounded poll; nothing here depends on timing.
//
// Start() returns false with Error() saying why; a test then fails with that text.
// Plain C++ and POSIX only, so that the benchmark can build these files too.
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tdxtest::remote {

// A private folder removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& name) const { return m_strPath + "/" + name; }
    // Writes bytes to a file inside the folder (subfolders made) and returns its path.
    std::string Write(const std::string& name, const std::string& bytes, int mode = 0644) const;

private:
    std::string m_strPath;
};

// A started program, stopped (TERM, then KILL after a bounded wait) when destroyed.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv form; stdout and stderr go to the log file; stdout to a pipe when asked.
    bool Start(const std::vector<std::string>& argv, const std::string& logPath,
               bool bPipeStdout = false);
    void Stop();
    bool Running();
    // Reads one line of the piped stdout within the time-out.
    bool ReadLine(std::string& line, int timeoutMs);
    pid_t Pid() const { return m_pid; }
    // Forgets a child that the caller has reaped.
    void Forget() { m_pid = -1; }

private:
    pid_t m_pid = -1;
    int m_nOutFd = -1;
    std::string m_strPending;
};

// Runs a program to its end (bounded), capturing its output; true when it exits 0.
// *pStatus gets its exit status, 128 + the signal that ended it, or -1 when it did not end.
bool RunTool(const std::vector<std::string>& argv, std::string* output = nullptr,
             int timeoutMs = 60000, int* pStatus = nullptr);
// A port on 127.0.0.1 that was free a moment ago.
int FreePort();

// A port on 127.0.0.1 held bound but not listening: a connection to it is refused, and no
// server of a test beside this one can take it while the object lives.
class ClosedPort {
public:
    explicit ClosedPort(int port = 0); // 0: any free port
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int Port() const { return m_nPort; } // 0 when it could not be bound
    int Error() const { return m_nError; }

private:
    int m_fd = -1;
    int m_nPort = 0;
    int m_nError = 0;
};
// Connects to 127.0.0.1:port until a first line arrives (for banner servers) or, for
// bWantBanner false, until the connection is accepted; false at once when the server given
// has ended (it could not bind the port).
bool WaitForPort(int port, bool bWantBanner, int timeoutMs, std::string* banner = nullptr,
                 ChildProcess* server = nullptr);
std::string ReadFile(const std::string& path);

// The test CA, a server certificate it signed for 127.0.0.1 and localhost, and a second,
// self-signed server certificate that no CA vouches for.
struct TestPki {
    std::string strCaFile;
    std::string strServerCert, strServerKey;
    std::string strSelfSignedCert, strSelfSignedKey;
    // SHA-256 of the DER form as upper-case hex pairs joined by ":".
    std::string strServerFingerprint, strSelfSignedFingerprint;
    bool Make(const std::string& folder, std::string& error);
};

// proftpd with its TLS, SFTP and digest modules: FTP with explicit TLS on one port,
// implicit TLS on another, SFTP by password on a third, and FTP with a self-signed
// certificate on a fourth. One virtual user, its home the folder Home(), and a guest of
// the same password whom the file modes bind: run as root, the guest is uid 65534.
class ProftpdServer {
public:
    static constexpr const char* kUser = "tester";
    static constexpr const char* kGuest = "guest";
    static constexpr const char* kPassword = "Mk7pass-q9Zr"; // a marker the log tests look for

    ProftpdServer() = default;
    ~ProftpdServer();
    // Digest algorithms served ("" all that the module knows, as "md5 sha1"); uploads
    // limited to so many KB per second (0: no limit).
    bool Start(const std::string& digests = "", int uploadKBps = 0);
    void Stop();
    const std::string& Error() const { return m_strError; }

    int FtpPort() const { return m_nFtp; }
    int ImplicitPort() const { return m_nImplicit; }
    int SftpPort() const { return m_nSftp; }
    int SelfSignedPort() const { return m_nSelfSigned; }
    // The listening process; each session runs in a child of it.
    pid_t Pid() const { return m_child.Pid(); }
    const std::string& Home() const { return m_strHome; }
    const std::string& GuestHome() const { return m_strGuestHome; }
    // The guest's uid and gid, to give it files the test makes.
    static uid_t GuestId();
    const TestPki& Pki() const { return m_pki; }
    const std::string& Folder() const { return m_dir.Path(); }
    // The SFTP host key's "SHA256:..." fingerprint and its known_hosts key text.
    const std::string& SftpFingerprint() const { return m_strSftpFingerprint; }
    const std::string& SftpHostKeyLine() const { return m_strSftpKeyLine; }
    std::string Log() const;

private:
    ScratchDir m_dir;
    ChildProcess m_child;
    TestPki m_pki;
    std::string m_strHome, m_strGuestHome, m_strError, m_strSftpFingerprint, m_strSftpKeyLine;
    int m_nFtp = 0, m_nImplicit = 0, m_nSftp = 0, m_nSelfSigned = 0;
};

// OpenSSH's sshd with a throw-away host key; the current user logs in with a key that
// has a passphrase (UserKey(), kPassphrase) or with one that has none (PlainKey()).
class SshdServer {
public:
    static constexpr const char* kPassphrase = "pp-Wq83z";

    SshdServer() = default;
    ~SshdServer();
    bool Start();
    void Stop();
    const std::string& Error() const { return m_strError; }

    int Port() const { return m_nPort; }
    const std::string& User() const { return m_strUser; }
    const std::string& UserKey() const { return m_strUserKey; }
    const std::string& PlainKey() const { return m_strPlainKey; }
    const std::string& Folder() const { return m_dir.Path(); }
    // "SHA256:..." as ssh-keygen -lf prints it, and the known_hosts key text.
    const std::string& Fingerprint() const { return m_strFingerprint; }
    const std::string& HostKeyLine() const { return m_strKeyLine; }
    // Makes a second host key and restarts on the same port, so that a recorded key
    // no longer matches.
    bool ChangeHostKey();

private:
    bool Launch();
    ScratchDir m_dir;
    ChildProcess m_child;
    std::string m_strUser, m_strUserKey, m_strPlainKey, m_strError, m_strFingerprint,
        m_strKeyLine, m_strHostKey;
    int m_nPort = 0;
};

// The scripted FTP server (scripted_ftp.py) in one of its modes; it picks its own port
// and reports it, so no port can be taken between choosing and binding.
class ScriptedFtp {
public:
    ~ScriptedFtp() { m_child.Stop(); }
    // Extra arguments follow the mode (as a listing file).
    bool Start(const std::string& mode, const std::vector<std::string>& extra = {});
    // A server gone: it ends, and its port stays bound without listening, so a connection
    // is refused and no server that a test beside this one starts can take the port.
    bool StopAndHoldPort();
    int Port() const { return m_nPort; }
    const std::string& Error() const { return m_strError; }
    const std::string& Folder() const { return m_dir.Path(); }
    std::string Log() const;

private:
    ScratchDir m_dir;
    ChildProcess m_child;
    std::string m_strError;
    int m_nPort = 0;
    std::unique_ptr<ClosedPort> m_held;
};

// Where the fixtures' own files are (scripted_ftp.py), set by the build.
std::string FixtureFolder();

} // namespace tdxtest::remote
