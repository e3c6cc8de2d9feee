// The server fixtures themselves: each comes up on loopback and serves a file through
// libcurl directly, so an engine test that fails points at the engine, not the fixture.
#include "servers/ServerFixtures.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace tdxtest::remote;

// Fetches a known file or listing from each server fixture and compares it with the expected text.
// A test starts its server, asks it for the port and describes one transfer in an stFetch; Fetch
// runs that through libcurl, with Collect appending each piece to the body. Success and failure
// both come back as one string, so a refusal is tested by its "error:" prefix. Collect must return
// the full byte count, because libcurl takes any other number as a write error and aborts the
// transfer.
size_t Collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Describes one transfer. Fetch leaves out the password, key, CA file or host key check when its
// string is empty; the passphrase counts only together with a key.
struct stFetch {
    stFetch(std::string u, std::string name, std::string pass = "")
        : url(std::move(u)), user(std::move(name)), password(std::move(pass))
    {
    }
    std::string url;
    std::string user, password, key, passphrase, caFile;
    long useSsl = CURLUSESSL_NONE;
    std::string hostSha256;
};

// The body, or "error: <libcurl's text>".
std::string Fetch(const stFetch& f)
{
    // A new handle for each fetch means no connection or option carries over, so the certificate
    // is checked afresh each time.
    CURL* c = curl_easy_init();
    std::string body;
    curl_easy_setopt(c, CURLOPT_URL, f.url.c_str());
    curl_easy_setopt(c, CURLOPT_USERNAME, f.user.c_str());
    if (!f.password.empty())
        curl_easy_setopt(c, CURLOPT_PASSWORD, f.password.c_str());
    if (!f.key.empty()) {
        curl_easy_setopt(c, CURLOPT_SSH_PRIVATE_KEYFILE, f.key.c_str());
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, f.passphrase.c_str());
    }
    if (!f.caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, f.caFile.c_str());
    if (!f.hostSha256.empty())
        curl_easy_setopt(c, CURLOPT_SSH_HOST_PUBLIC_KEY_SHA256, f.hostSha256.c_str());
    curl_easy_setopt(c, CURLOPT_USE_SSL, f.useSsl);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Ends a fetch from a hanging server after 30 seconds instead of blocking the test run.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_cleanup(c);
    // A failed transfer drops any part of the body already received, so a partial file is never
    // returned as a result.
    return rc == CURLE_OK ? body : std::string("error: ") + curl_easy_strerror(rc);
}

TEST(ServerFixtures, ProftpdServesFtpBothTlsFormsAndSftp)
{
    ProftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    const std::string home = server.Home();
    std::ofstream(home + "/hello.txt") << "hello\n";
    const std::string base = "://127.0.0.1:";
    const std::string user = ProftpdServer::kUser;
    const std::string password = ProftpdServer::kPassword;
    EXPECT_EQ(Fetch({"ftp" + base + std::to_string(server.FtpPort()) + "/hello.txt", user,
                     password}),
              "hello\n");
    stFetch explicitTls{"ftp" + base + std::to_string(server.FtpPort()) + "/hello.txt", user,
                        password};
    // Makes libcurl insist on TLS for control and data, on the port that just served plain FTP.
    explicitTls.useSsl = CURLUSESSL_ALL;
    explicitTls.caFile = server.Pki().strCaFile;
    EXPECT_EQ(Fetch(explicitTls), "hello\n");
    // The ftps scheme starts TLS at once, so useSsl can stay at its default.
    stFetch implicitTls{"ftps" + base + std::to_string(server.ImplicitPort()) + "/hello.txt", user,
                        password};
    implicitTls.caFile = server.Pki().strCaFile;
    EXPECT_EQ(Fetch(implicitTls), "hello\n");
    // The SFTP path is absolute and so includes home, while the FTP paths above start at the login
    // folder.
    stFetch sftp{"sftp" + base + std::to_string(server.SftpPort()) + home + "/hello.txt", user,
                 password};
    // Skips seven characters, the length of "SHA256:", because libcurl expects the bare base64
    // digest.
    sftp.hostSha256 = server.SftpFingerprint().substr(7);
    EXPECT_EQ(Fetch(sftp), "hello\n");
    // Without the test CA the certificate is refused.
    explicitTls.caFile.clear();
    EXPECT_EQ(Fetch(explicitTls).rfind("error:", 0), 0u);
}

TEST(ServerFixtures, SshdServesByKeyWithPassphrase)
{
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    ScratchDir dir;
    const std::string file = dir.Write("k.txt", "key\n");
    stFetch f{"sftp://127.0.0.1:" + std::to_string(server.Port()) + file, server.User()};
    f.key = server.UserKey();
    f.passphrase = SshdServer::kPassphrase;
    f.hostSha256 = server.Fingerprint().substr(7);
    EXPECT_EQ(Fetch(f), "key\n");
    // Nothing else changes, so the refusal shows that the passphrase was needed for the success
    // above.
    f.passphrase = "wrong";
    EXPECT_EQ(Fetch(f).rfind("error:", 0), 0u);
}

TEST(ServerFixtures, ScriptedServerReportsItsPortAndServesAListing)
{
    // Declared before the server, so the listing file outlives it.
    ScratchDir dir;
    const std::string listing = dir.Write("listing", "-rw-r--r-- 1 u g 5 Jan 01 2020 a.txt\r\n");
    ScriptedFtp server;
    ASSERT_TRUE(server.Start("listing", {listing})) << server.Error();
    EXPECT_EQ(Fetch({"ftp://127.0.0.1:" + std::to_string(server.Port()) + "/", "u", "p"}),
              "-rw-r--r-- 1 u g 5 Jan 01 2020 a.txt\n"); // listings come in ASCII mode
}

} // namespace
