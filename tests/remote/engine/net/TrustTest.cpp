// Peers and secrets: the password never reaches a log line or a result; TLS certificates
// are verified and a failing one goes to the user; SSH host keys are checked against the
// known-hosts file; a question can be refused, cancelled or never asked.
#include "WorkerDriver.h"

#include "options/tdxSystem.h"
#include "remote/engine/orvAccountStore.h"
#include "support/TempDir.h"

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

class Trust : public ::testing::Test, public SharedServers<Trust> {
public:
    static void SetUpTestSuite() { Start(); }
    static void TearDownTestSuite() { Stop(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_bUp) << Errors();
        fs::create_directories(m_dir.File("tmproot"));
        orv::ForgetAcceptedCertificates();
        orv::SetNetEngineConfig(TestConfig(m_dir, s_ftp->Pki().strCaFile));
        std::ofstream(s_ftp->Home() + "/t.txt") << "file-body-Zq81\n";
    }

    // Connects a new worker and returns the connect result.
    orv::NetEventData ConnectOnce(const Settings& settings)
    {
        WorkerDriver worker(settings, m_sink);
        const wxString id = worker.NextId();
        worker->Connect("", "owner", id);
        return worker.Await(id, orv::IdListed);
    }

    Settings Ftps(int port, const char* protocol = "FTPS - Control + Data")
    {
        return BaseSettings("AccountTypeFTPS", protocol, port, ProftpdServer::kUser,
                            ProftpdServer::kPassword);
    }

    Settings SshKey()
    {
        Settings s = BaseSettings("AccountTypeSFTP", "SFTP", s_ssh->Port(), s_ssh->User(), "");
        s["SSH Authentication Type"] = "AuthenticationTypePublicKey";
        s["SSH Private Key Path"] = W(s_ssh->PlainKey());
        s["SSH Key Requires Passphrase"] = "false";
        s["Initial Directory"] = W(s_ssh->Folder());
        s["Account Id"] = "ACCT-SSH";
        return s;
    }

    ScratchDir m_dir;
    EventSink m_sink;
};

bool Holds(const orv::NetEventData& d, const wxString& secret)
{
    for (const wxString* text : {&d.m_strMessage, &d.m_strUrl, &d.m_strErrorText, &d.m_strTarget,
                                 &d.m_strCurrentFolder, &d.m_strLocalPath, &d.m_strRemotePath})
        if (text->Contains(secret))
            return true;
    return false;
}

TEST_F(Trust, TheMarkerPasswordIsMaskedInEveryLogLineAndResult)
{
    const wxString marker = ProftpdServer::kPassword;
    for (const char* protocol : {"FTP", "SFTP"}) {
        m_sink.m_events.clear();
        Settings s = std::string(protocol) == "FTP"
                         ? BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(),
                                        ProftpdServer::kUser, ProftpdServer::kPassword)
                         : BaseSettings("AccountTypeSFTP", "SFTP", s_ftp->SftpPort(),
                                        ProftpdServer::kUser, ProftpdServer::kPassword);
        s["Initial Directory"] = W(s_ftp->Home());
        m_sink.m_bTrust = true;
        WorkerDriver worker(s, m_sink);
        wxString id = worker.NextId();
        worker->Connect("", "owner", id);
        ASSERT_TRUE(worker.Await(id, orv::IdListed).m_bSuccess) << protocol;
        id = worker.NextId();
        worker->Download(W(s_ftp->Home()), "t.txt", W(m_dir.File("t.txt")), "owner", id, false);
        ASSERT_TRUE(worker.Await(id, orv::IdDownloaded).m_bSuccess) << protocol;
        worker.Stop();
        const wxString log = m_sink.AllLog();
        EXPECT_FALSE(log.Contains(marker)) << protocol;
        EXPECT_FALSE(log.Contains("file-body-Zq81")) << protocol; // file data is never logged
        if (std::string(protocol) == "FTP") {
            EXPECT_TRUE(log.Contains("PASS XXXXXXXX"));
        }
        for (const stSeenEvent& e : m_sink.m_events)
            EXPECT_FALSE(Holds(e.net, marker)) << protocol << " event " << e.id;
    }
}

TEST_F(Trust, ACertificateOfTheTestCaPassesWithoutAQuestion)
{
    const orv::NetEventData r = ConnectOnce(Ftps(s_ftp->FtpPort()));
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_TRUE(m_sink.m_prompts.empty());
}

TEST_F(Trust, AnUnverifiedCertificateIsShownRefusedOrAcceptedAndThenRemembered)
{
    orv::stNetEngineConfig config = TestConfig(m_dir); // no test CA: the system's store
    orv::SetNetEngineConfig(config);
    const Settings s = Ftps(s_ftp->FtpPort());

    orv::NetEventData r = ConnectOnce(s);
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_FALSE(r.m_strMessage.empty());
    ASSERT_EQ(m_sink.m_prompts.size(), 1u);
    const orv::NET_PASSWORD_REQUEST& asked = m_sink.m_prompts[0];
    EXPECT_EQ(asked.m_nKind, orv::PromptCertificate);
    EXPECT_EQ(asked.m_strPeer, wxString::Format("127.0.0.1:%d", s_ftp->FtpPort()));
    EXPECT_TRUE(asked.m_strDetail.Contains(W(s_ftp->Pki().strServerFingerprint)))
        << asked.m_strDetail;
    EXPECT_TRUE(asked.m_strDetail.Contains("Tandemix Test CA")) << asked.m_strDetail;
    EXPECT_TRUE(asked.m_strDetail.Contains("Reason: ")) << asked.m_strDetail;
    // Refused before any credential went out.
    EXPECT_FALSE(m_sink.AllLog().Contains("PASS"));

    m_sink.m_prompts.clear();
    m_sink.m_bTrust = true;
    r = ConnectOnce(s);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_EQ(m_sink.m_prompts.size(), 1u);
    EXPECT_TRUE(ReadFile(m_dir.File("accepted")).find(s_ftp->Pki().strServerFingerprint) !=
                std::string::npos);

    // Remembered across runs (the file), for this peer only.
    orv::ForgetAcceptedCertificates();
    m_sink.m_prompts.clear();
    m_sink.m_bTrust = false;
    r = ConnectOnce(s);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_TRUE(m_sink.m_prompts.empty());
    r = ConnectOnce(Ftps(s_ftp->SelfSignedPort()));
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_EQ(m_sink.m_prompts.size(), 1u);
}

TEST_F(Trust, ASelfSignedCertificateIsAskedAboutEvenWithTheCa)
{
    m_sink.m_bTrust = true;
    const orv::NetEventData r = ConnectOnce(Ftps(s_ftp->SelfSignedPort()));
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    ASSERT_EQ(m_sink.m_prompts.size(), 1u);
    EXPECT_TRUE(m_sink.m_prompts[0].m_strDetail.Contains(
        W(s_ftp->Pki().strSelfSignedFingerprint)));
}

TEST_F(Trust, ANewHostKeyIsShownAndAppendedOnlyWhenAccepted)
{
    const std::string knownHosts = m_dir.File("known_hosts");
    // Lines the engine cannot read stay exactly as they are; the last has no line end.
    const std::string before = "# mine\n@cert-authority *.x ssh-ed25519 AAAA\nbroken line";
    std::ofstream(knownHosts) << before;

    orv::NetEventData r = ConnectOnce(SshKey());
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_TRUE(r.m_strMessage.Contains(W(s_ssh->Fingerprint()))) << r.m_strMessage;
    ASSERT_EQ(m_sink.m_prompts.size(), 1u);
    EXPECT_EQ(m_sink.m_prompts[0].m_nKind, orv::PromptHostKey);
    EXPECT_TRUE(m_sink.m_prompts[0].m_strDetail.StartsWith(W(s_ssh->Fingerprint())))
        << m_sink.m_prompts[0].m_strDetail << " vs " << s_ssh->Fingerprint();
    EXPECT_EQ(ReadFile(knownHosts), before);

    m_sink.m_bTrust = true;
    m_sink.m_prompts.clear();
    r = ConnectOnce(SshKey());
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_EQ(ReadFile(knownHosts), before + "\n[127.0.0.1]:" + std::to_string(s_ssh->Port()) +
                                        " " + s_ssh->HostKeyLine() + "\n");

    m_sink.m_prompts.clear();
    r = ConnectOnce(SshKey());
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_TRUE(m_sink.m_prompts.empty());

    // A changed key fails, naming the peer and the new key, without a question.
    ASSERT_TRUE(s_ssh->ChangeHostKey());
    r = ConnectOnce(SshKey());
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_TRUE(r.m_strMessage.Contains(wxString::Format("127.0.0.1:%d", s_ssh->Port())))
        << r.m_strMessage;
    EXPECT_TRUE(r.m_strMessage.Contains(W(s_ssh->Fingerprint()))) << r.m_strMessage;
    EXPECT_TRUE(m_sink.m_prompts.empty());
}

// A password or a key's passphrase is asked only once the host is trusted: a new host key
// comes first, refused it ends the login with nothing else asked, accepted the secret
// follows; a known host asks only for the secret.
TEST_F(Trust, ASecretIsAskedOnlyOfATrustedHost)
{
    enum class Secret { Passphrase, Password };
    const struct {
        const char* name;
        Secret secret;
        bool known, trust;
        std::vector<int> asked;
        bool connected;
    } cases[] = {
        {"new host refused, key", Secret::Passphrase, false, false, {orv::PromptHostKey}, false},
        {"new host accepted, key", Secret::Passphrase, false, true, {orv::PromptHostKey, orv::PromptPassphrase}, true},
        {"known host, key", Secret::Passphrase, true, false, {orv::PromptPassphrase}, true},
        {"new host refused, password", Secret::Password, false, false, {orv::PromptHostKey}, false},
        {"new host accepted, password", Secret::Password, false, true, {orv::PromptHostKey, orv::PromptPassword}, true},
    };
    m_sink.m_strPassphrase = SshdServer::kPassphrase;
    m_sink.m_strPassword = ProftpdServer::kPassword;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        if (c.secret == Secret::Passphrase) {
            s = SshKey();
            s["SSH Private Key Path"] = W(s_ssh->UserKey());
            s["SSH Key Requires Passphrase"] = "true";
        } else {
            s = BaseSettings("AccountTypeSFTP", "SFTP", s_ftp->SftpPort(), ProftpdServer::kUser, "");
            s["Save Password"] = "false";
        }
        s["Account Id"] = wxString::Format("ACCT-ORDER-%d", ++n); // nothing cached for it
        const int port = c.secret == Secret::Passphrase ? s_ssh->Port() : s_ftp->SftpPort();
        const std::string key = c.secret == Secret::Passphrase ? s_ssh->HostKeyLine() : s_ftp->SftpHostKeyLine();
        std::ofstream(m_dir.File("known_hosts"))
            << (c.known ? "[127.0.0.1]:" + std::to_string(port) + " " + key + "\n" : std::string());
        m_sink.m_bTrust = c.trust;
        m_sink.m_prompts.clear();
        const orv::NetEventData r = ConnectOnce(s);
        EXPECT_EQ(r.m_bSuccess, c.connected) << r.m_strMessage;
        std::vector<int> asked;
        for (const orv::NET_PASSWORD_REQUEST& prompt : m_sink.m_prompts)
            asked.push_back(prompt.m_nKind);
        EXPECT_EQ(asked, c.asked);
    }
}

// A home folder and a key file named in bytes that are no UTF-8 ("caf\xE9"): the key logs in,
// and the host accepted goes into that home's known-hosts file, which the next login reads.
TEST_F(Trust, AKeyAndTheKnownHostsOfAHomeOfNoUtf8NameServeTheLogin)
{
    SettleFileNameConversion();
    const std::string home = m_dir.File("caf\xE9");
    fs::create_directories(home);
    const std::string key = home + "/id\xE9";
    fs::copy_file(s_ssh->PlainKey(), key);
    const tdxtest::ScopedEnv homeVariable("HOME", home.c_str());
    orv::stNetEngineConfig config = TestConfig(m_dir);
    config.m_strKnownHosts.clear(); // the home folder's own
    orv::SetNetEngineConfig(config);
    Settings s = SshKey();
    s["SSH Private Key Path"] = FileNameFromBytes(key.c_str());
    m_sink.m_bTrust = true;
    orv::NetEventData r = ConnectOnce(s);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    ASSERT_EQ(m_sink.m_prompts.size(), 1u);
    EXPECT_EQ(m_sink.m_prompts[0].m_nKind, orv::PromptHostKey);
    EXPECT_EQ(ReadFile(home + "/.ssh/known_hosts"),
              "[127.0.0.1]:" + std::to_string(s_ssh->Port()) + " " + s_ssh->HostKeyLine() + "\n");
    m_sink.m_prompts.clear();
    r = ConnectOnce(s);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_TRUE(m_sink.m_prompts.empty());
}

TEST_F(Trust, AFingerprintSettingPinsTheKey)
{
    m_sink.m_bTrust = true;
    Settings s = SshKey();
    s["SFTP Server Fingerprint"] = W(s_ssh->Fingerprint());
    orv::NetEventData r = ConnectOnce(s);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    s["SFTP Server Fingerprint"] = "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    r = ConnectOnce(s);
    EXPECT_FALSE(r.m_bSuccess);
}

TEST_F(Trust, ADismissedOrUnansweredPasswordQuestionEndsTheLoginAsCancelled)
{
    Settings s = BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(), ProftpdServer::kUser, "");
    s["Account Id"] = "ACCT-ASK";
    s["Save Password"] = "false";
    s["Cache Password"] = "true";
    // Dismissed: no connection, no 13000, and a cancel rather than an error.
    m_sink.m_strPassword = "";
    orv::NetEventData r = ConnectOnce(s);
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_EQ(r.GetOutcome(), orv::NetOutcome::Cancelled);
    EXPECT_EQ(r.m_strMessage, "Canceled");
    EXPECT_TRUE(r.m_strErrorText.empty());
    EXPECT_EQ(m_sink.Count(G_NETEVT, orv::IdConnected), 0u);
    // Answered: cached for the next connection of the account.
    m_sink.m_strPassword = ProftpdServer::kPassword;
    m_sink.m_prompts.clear();
    r = ConnectOnce(s);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    r = ConnectOnce(s);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_EQ(m_sink.m_prompts.size(), 1u);
    EXPECT_EQ(m_sink.m_prompts[0].m_strAccountId, "ACCT-ASK");

    // Never answered: ClearQueue ends the wait.
    s["Account Id"] = "ACCT-WAIT";
    std::atomic<bool> asked{false};
    m_sink.m_answer = [&](orv::NET_PASSWORD_WAIT*) { asked = true; };
    WorkerDriver worker(s, m_sink);
    const wxString id = worker.NextId();
    worker->Connect("", "owner", id);
    ASSERT_TRUE(PumpUntil([&] { return asked.load(); }));
    worker->ClearQueue();
    r = worker.Await(id, orv::IdListed);
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_EQ(r.GetOutcome(), orv::NetOutcome::Cancelled);
    EXPECT_EQ(r.m_strMessage, "Canceled");
}

// A password the keyring could not give (saved, but empty in the account) is asked once
// for the run: every later worker of the account, and each reconnection, takes it from the
// cache. With "Cache Password" off every connection asks.
TEST_F(Trust, ATypedPasswordIsAskedOncePerAccountAndRun)
{
    Settings s = BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(), ProftpdServer::kUser, "");
    s["Account Id"] = "ACCT-SAVED-BUT-LOST";
    s["Save Password"] = "true";
    m_sink.m_strPassword = ProftpdServer::kPassword;
    for (int worker = 0; worker < 3; ++worker)
        EXPECT_TRUE(ConnectOnce(s).m_bSuccess);
    EXPECT_EQ(m_sink.m_prompts.size(), 1u);

    s["Account Id"] = "ACCT-NO-CACHE";
    s["Cache Password"] = "false";
    m_sink.m_prompts.clear();
    for (int worker = 0; worker < 2; ++worker)
        EXPECT_TRUE(ConnectOnce(s).m_bSuccess);
    EXPECT_EQ(m_sink.m_prompts.size(), 2u);
}

// An account written by hand names no password and says nothing of one: it is asked for
// its password, as an account made in the account manager is, never sent an empty one.
TEST_F(Trust, AHandWrittenAccountWithoutAPasswordAsksForIt)
{
    const std::string store = m_dir.Write("accounts.ini",
                                          "[HAND]\nAccount\\ Name=By hand\nAccount\\ Type=AccountTypeFTP\n"
                                          "Leading\\ Character=/\nSeparator\\ Character=/\nProtocol=FTP\nServer\\ Address=127.0.0.1\nPort=" +
                                              std::to_string(s_ftp->FtpPort()) + "\nUser\\ Name=" +
                                              ProftpdServer::kUser + "\nInitial\\ Directory=" + s_ftp->Home() +
                                              "\n");
    orv::AccountMap accounts;
    ASSERT_TRUE(orv::CreateAccountStore("file://" + W(store))->Load(accounts));
    ASSERT_EQ(accounts.count("HAND"), 1u);
    Settings s = accounts["HAND"];
    s["Account Id"] = "HAND";
    m_sink.m_strPassword = ProftpdServer::kPassword;
    const orv::NetEventData r = ConnectOnce(s);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    ASSERT_EQ(m_sink.m_prompts.size(), 1u);
    EXPECT_EQ(m_sink.m_prompts[0].m_nKind, orv::PromptPassword);
}

TEST_F(Trust, WithoutAWorkerNoQuestionIsAsked)
{
    Settings s = BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(), ProftpdServer::kUser, "");
    std::unique_ptr<orv::NetProtocol> p(orv::CreateNetProtocol(s, &m_sink));
    EXPECT_FALSE(p->Connect(""));
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(m_sink.Count(G_PASSWORDEVT, orv::IdPasswordRequest), 0u);
}

} // namespace
