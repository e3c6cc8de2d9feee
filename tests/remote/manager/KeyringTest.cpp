// The account store on a real keyring: a private session bus and keyring daemon started
// for this program, unlocked with a test password, stopped at the end. Nothing is skipped:
// when a daemon cannot be started, every test fails with the reason.
#include "remote/engine/orvAccountStore.h"
#include "remote/manager/orvDesktopSecrets.h"

#include "support/TempDir.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kChildStore = "TDX_KEYRING_CHILD_STORE";
constexpr auto kStartLimit = std::chrono::seconds(30);

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program started with pipes to its standard input and output, ended with the object.
class Daemon {
public:
    ~Daemon() { Stop(); }

    // Its error output goes to the log file, read into a failure's reason.
    bool Start(const std::vector<std::string>& args, std::string& error,
               const std::string& log = "/dev/null")
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            error = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        if (rc != 0) {
            m_pid = -1;
            error = "cannot start " + args[0] + ": " + std::strerror(rc);
            return false;
        }
        return true;
    }

    void WriteAndClose(const std::string& text)
    {
        if (write(m_in, text.data(), text.size()) < 0) {
        }
        close(m_in);
        m_in = -1;
    }

    // The first line of its output, waiting at most the start limit.
    bool ReadLine(std::string& line)
    {
        const auto end = std::chrono::steady_clock::now() + kStartLimit;
        line.clear();
        while (std::chrono::steady_clock::now() < end) {
            pollfd p = {m_out, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char c = 0;
            if (read(m_out, &c, 1) != 1)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
        return false;
    }

    void Stop()
    {
        if (m_in >= 0)
            close(m_in);
        if (m_out >= 0)
            close(m_out);
        m_in = m_out = -1;
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// The bus and keyring of this program, or the reason there are none.
class KeyringEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (std::getenv(kChildStore)) { // a child uses its parent's keyring
            m_bReady = true;
            orv::InstallDesktopSecretService();
            return;
        }
        m_pDir = std::make_unique<tdxtest::TempDir>();
        const std::string dir = m_pDir->path();
        // A private home: the keyring daemon keeps its files and sockets there.
        for (const char* name : {"home", "run", "data", "config"})
            mkdir((dir + "/" + name).c_str(), 0700);
        setenv("HOME", (dir + "/home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        // No service activation: a second keyring daemon must never be started by the bus.
        const std::string config = m_pDir->write(
            "bus.conf", "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                        "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                        "<busconfig><type>session</type><listen>unix:path=" +
                            dir + "/run/bus</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                  "<allow receive_sender=\"*\"/><allow own=\"*\"/>"
                                  "<allow user=\"*\"/></policy></busconfig>\n");
        std::string address;
        m_strBusLog = dir + "/bus.log";
        m_strKeyringLog = dir + "/keyring.log";
        if (!m_bus.Start({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork",
                          "--print-address=1"},
                         m_strReason, m_strBusLog))
            return;
        if (!m_bus.ReadLine(address) || address.empty()) {
            m_strReason = "the bus daemon gave no address: " + ReadFile(m_strBusLog);
            return;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        if (!m_keyring.Start({"/usr/bin/gnome-keyring-daemon", "--foreground", "--unlock",
                              "--components=secrets"},
                             m_strReason, m_strKeyringLog))
            return;
        m_keyring.WriteAndClose("tdx-test-password");
        if (!WaitForSecretsService())
            return;
        orv::InstallDesktopSecretService();
        m_bReady = true;
    }

    void TearDown() override
    {
        orv::SetSecretService(nullptr);
        m_keyring.Stop();
        m_bus.Stop();
        m_pDir.reset();
    }

    bool m_bReady = false;
    std::string m_strReason = "not started";

private:
    bool WaitForSecretsService()
    {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            m_strReason = std::string("cannot reach the bus: ") + (error ? error->message : "");
            if (error)
                g_error_free(error);
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + kStartLimit;
        bool owned = false;
        while (!owned && std::chrono::steady_clock::now() < end) {
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
            if (reply) {
                gboolean has = FALSE;
                g_variant_get(reply, "(b)", &has);
                g_variant_unref(reply);
                owned = has;
            }
            if (!owned)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        g_object_unref(bus);
        if (!owned)
            m_strReason = "the keyring daemon did not come up on the bus: " + ReadFile(m_strKeyringLog);
        return owned;
    }

    std::unique_ptr<tdxtest::TempDir> m_pDir;
    std::string m_strBusLog;
    std::string m_strKeyringLog;
    Daemon m_bus;
    Daemon m_keyring;
};

KeyringEnvironment* g_keyring =
    static_cast<KeyringEnvironment*>(::testing::AddGlobalTestEnvironment(new KeyringEnvironment));

#define NEED_KEYRING() ASSERT_TRUE(g_keyring->m_bReady) << g_keyring->m_strReason

wxString Secret(const std::string& store, const char* account, const char* key)
{
    wxString secret;
    orv::GetSecretService()->Lookup({store, account, key}, secret);
    return secret;
}

TEST(Keyring, StoreKeepsPasswordsInTheKeyringOnly)
{
    NEED_KEYRING();
    tdxtest::TempDir dir;
    const std::string path = dir.file("accounts.ini");
    orv::AccountMap accounts = {
        {"A", {{"Account Name", "Alpha"}, {"Password", "pa ss"}, {"Proxy Password", "px"}}},
        {"B", {{"Account Name", "Beta"}, {"Save Password", "false"}, {"Password", "typed"}}},
    };
    ASSERT_TRUE(orv::AccountStoreConfig(path).Save(accounts));
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find("\nPassword="), std::string::npos);
    EXPECT_EQ(text.find("Proxy\\ Password"), std::string::npos);
    EXPECT_EQ(text.find("pa ss"), std::string::npos);
    EXPECT_EQ(Secret(path, "A", "Password"), "pa ss");
    EXPECT_EQ(Secret(path, "A", "Proxy Password"), "px");
    EXPECT_EQ(Secret(path, "B", "Password"), "");

    std::vector<orv::stSecretKey> keys;
    ASSERT_TRUE(orv::GetSecretService()->List(wxString::FromUTF8(path), keys));
    EXPECT_EQ(keys.size(), 2u);

    orv::AccountMap back;
    ASSERT_TRUE(orv::AccountStoreConfig(path).Load(back));
    EXPECT_EQ(back["A"]["Password"], "pa ss");
    EXPECT_EQ(back["B"].count("Password"), 0u);

    accounts.erase("A");
    ASSERT_TRUE(orv::AccountStoreConfig(path).Save(accounts));
    ASSERT_TRUE(orv::GetSecretService()->List(wxString::FromUTF8(path), keys));
    EXPECT_TRUE(keys.empty());
}

TEST(Keyring, LegacyHexPasswordMovesIntoTheKeyring)
{
    NEED_KEYRING();
    tdxtest::TempDir dir;
    const std::string path = dir.write("old.ini", "[OLD]\nAccount\\ Name=Old\nPassword=736563726574\n");
    orv::AccountMap back;
    ASSERT_TRUE(orv::AccountStoreConfig(path).Load(back));
    EXPECT_EQ(back["OLD"]["Password"], "secret");
    EXPECT_EQ(ReadFile(path), "[OLD]\nAccount\\ Name=Old\n");
    EXPECT_EQ(Secret(path, "OLD", "Password"), "secret");
}

// Run again as a child with the store's path: a new process reads the password back.
TEST(Keyring, AnotherProcessReadsThePasswordBack)
{
    NEED_KEYRING();
    if (const char* store = std::getenv(kChildStore)) {
        orv::AccountMap back;
        ASSERT_TRUE(orv::AccountStoreConfig(store).Load(back));
        EXPECT_EQ(back["ID"]["Password"], wxString::FromUTF8("p\xC3\xA4ss"));
        return;
    }
    tdxtest::TempDir dir;
    const std::string path = dir.file("s.ini");
    ASSERT_TRUE(orv::AccountStoreConfig(path).Save(
        {{"ID", {{"Account Name", "n"}, {"Password", wxString::FromUTF8("p\xC3\xA4ss")}}}}));
    setenv(kChildStore, path.c_str(), 1);
    Daemon child;
    std::string error;
    const bool started = child.Start({"/proc/self/exe", "--gtest_filter=Keyring.AnotherProcessReadsThePasswordBack"}, error);
    unsetenv(kChildStore);
    ASSERT_TRUE(started) << error;
    std::string line, output;
    while (child.ReadLine(line))
        output += line + "\n";
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(Keyring, NoSessionBusMeansNoService)
{
    NEED_KEYRING();
    tdxtest::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    const auto service = orv::MakeDesktopSecretService();
    EXPECT_FALSE(service->IsAvailable());
    EXPECT_FALSE(service->Store({"s", "a", "k"}, "x", "l"));
    wxString secret;
    EXPECT_FALSE(service->Lookup({"s", "a", "k"}, secret));
}

} // namespace
