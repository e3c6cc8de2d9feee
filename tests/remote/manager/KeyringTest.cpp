// The account store on a real keyring: a private session bus and keyring daemon started
// for this program, unlocked with a test password, stopped at the end. Nothing is skipped:
// when a daemon cannot be started, every test fails with the reason.
#include "remote/engine/orvAccountStore.h"
#include "remote/manager/orvDesktopSecrets.h"

#include "support/RealInput.h"
#include "support/TempDir.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs account saves and loads against a keyring daemon whose bus, home and data folders exist for
// this run alone. A global test environment starts both daemons before the first test, points this
// process's variables at them and then installs the secret service, so the order bus, keyring,
// variables, service matters. Tests in this process share that one keyring and are kept apart by
// the path of their store file, which is part of the key of a secret. The last test builds a fresh
// desktop for each case and runs a separate program in it, leaving this process's environment
// alone.
extern char** environ;

namespace {

// When set, its presence marks this process as the child run of the test program, and its value is
// the path of the store to read.
constexpr const char* kChildStore = "TDX_KEYRING_CHILD_STORE";
// Applied to each wait separately, so starting a desktop with a keyring may take up to about two
// of these: one for the bus address, one for the service name.
constexpr auto kStartLimit = std::chrono::milliseconds(tdxtest::kStateWaitMs);

// Gives the bytes unchanged, so tests can compare whole files. A file that cannot be opened reads
// as an empty string, the same as an empty file.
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

    // Its error output goes to the log file, read into a failure's reason; env, when
    // given, is its whole environment.
    bool Start(const std::vector<std::string>& args, std::string& error,
               const std::string& log = "/dev/null", const std::vector<std::string>* env = nullptr)
    {
        // Meant for one call per object: a second one would overwrite the pid and the pipe ends of
        // the first.
        int in[2], out[2];
        // Close-on-exec keeps the original pipe ends out of the child, while the copies made by
        // dup2 below stay open. Without it the child would hold the writing end of its own input
        // and could not see that input end.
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
        // The pointers borrow from the caller's strings, which need to live only until posix_spawn
        // returns.
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        if (env) {
            for (const std::string& entry : *env)
                envp.push_back(const_cast<char*>(entry.c_str()));
            envp.push_back(nullptr);
        }
        // The program is given by its path, as PATH is not searched. The error comes back as the
        // return value, not in errno.
        const int rc =
            posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), env ? envp.data() : environ);
        posix_spawn_file_actions_destroy(&actions);
        // The child has its own copies by now. If this process kept the writing end of the output
        // pipe, ReadToEnd would wait forever for an end that its own descriptor holds back.
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        // The pid is not meaningful after a failed start, so it is reset to keep Stop from
        // signalling it. The two pipe ends stay in the object and Stop closes them.
        if (rc != 0) {
            m_pid = -1;
            error = "cannot start " + args[0] + ": " + std::strerror(rc);
            return false;
        }
        return true;
    }

    // Closing the pipe is what tells the reader that its input is complete. The text goes out as
    // it is: a newline in it would reach the program as part of the input.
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
            // Polling in steps of 100 ms lets the loop look at the deadline while the program is
            // silent. If the program exits, poll reports the hang-up and read returns 0, so the
            // failure comes at once and not at the limit.
            pollfd p = {m_out, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            // One byte at a time, so nothing after the newline is taken from the pipe. On failure
            // the line may hold a part of the text.
            char c = 0;
            if (read(m_out, &c, 1) != 1)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
        return false;
    }

    // Everything it writes until it ends, and how it ended (its exit status, or -1):
    // no limit of its own, however long a loaded machine makes the run.
    int ReadToEnd(std::string& output)
    {
        // The output is drained before waitpid: a child with more output than the pipe can hold
        // would block in its write, and waiting for it first would hang both. Text is appended, so
        // what the caller had in the string stays.
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n > 0)
                output.append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        // The process is reaped and its pid may be given to another one, so Stop must not signal
        // it any more.
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Stop()
    {
        // Resetting the descriptors and the pid makes a second Stop do nothing, as happens when
        // the destructor follows an explicit call.
        if (m_in >= 0)
            close(m_in);
        if (m_out >= 0)
            close(m_out);
        m_in = m_out = -1;
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        // 100 rounds of 50 ms give the program about 5 seconds to end by itself before it is
        // killed.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(m_pid, SIGKILL);
        // Reaps the killed process, which would otherwise stay as a zombie while the tests run on.
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// A desktop session of its own in a private folder: a session bus, with service
// activation off, and, when asked, a keyring daemon on it unlocked with a test password.
class PrivateDesktop {
public:
    bool Start(bool bKeyring, std::string& reason)
    {
        // On failure, reason holds the text for the test's message, with the daemon's log where
        // one was started. What is already running is stopped by the destructors.
        const std::string dir = m_dir.path();
        // The bus puts its socket in the run folder, so that folder must exist before the bus
        // starts. Mode 0700 is what a runtime folder has to have.
        for (const char* name : {"home", "run", "data", "config"})
            mkdir((dir + "/" + name).c_str(), 0700);
        m_env = {{"HOME", dir + "/home"},
                 {"XDG_RUNTIME_DIR", dir + "/run"},
                 {"XDG_DATA_HOME", dir + "/data"},
                 {"XDG_CONFIG_HOME", dir + "/config"}};
        // No service activation: a second keyring daemon must never be started by the bus.
        const std::string config = m_dir.write(
            "bus.conf", "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                        "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                        "<busconfig><type>session</type><listen>unix:path=" +
                            dir + "/run/bus</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                  "<allow receive_sender=\"*\"/><allow own=\"*\"/>"
                                  "<allow user=\"*\"/></policy></busconfig>\n");
        const std::string busLog = dir + "/bus.log", keyringLog = dir + "/keyring.log";
        std::string address;
        // With --nofork the pid held by Daemon is the bus itself, so Stop reaches it. The address
        // is printed to descriptor 1, which is the pipe that ReadLine reads.
        if (!m_bus.Start({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork",
                          "--print-address=1"},
                         reason, busLog))
            return false;
        if (!m_bus.ReadLine(address) || address.empty()) {
            reason = "the bus daemon gave no address: " + ReadFile(busLog);
            return false;
        }
        // Must come before Environment() is called below, or the keyring daemon would be started
        // without the address of this bus.
        m_env["DBUS_SESSION_BUS_ADDRESS"] = address;
        if (!bKeyring)
            return true;
        const std::vector<std::string> env = Environment();
        // The --foreground option keeps the daemon under the pid that was started, and --unlock
        // makes it take the password from its standard input up to the end, which WriteAndClose
        // supplies.
        if (!m_keyring.Start({"/usr/bin/gnome-keyring-daemon", "--foreground", "--unlock",
                              "--components=secrets"},
                             reason, keyringLog, &env))
            return false;
        m_keyring.WriteAndClose("tdx-test-password");
        // A started process is not yet a usable service: until it owns its name, calls would fail,
        // since this bus starts nothing on demand.
        if (!WaitForSecretsService(address)) {
            reason = "the keyring daemon did not come up on the bus: " + ReadFile(keyringLog);
            return false;
        }
        return true;
    }

    // The variables that lead a program to this desktop.
    const std::map<std::string, std::string>& Variables() const { return m_env; }
    // This process's environment with those variables in it (and the bus address left
    // out when bNoBus).
    std::vector<std::string> Environment(bool bNoBus = false) const
    {
        std::vector<std::string> out;
        // Inherited entries that this desktop replaces are dropped, so each of those names occurs
        // once: an inherited HOME=/home/u goes and HOME=<dir>/home is added below. An inherited
        // bus address is dropped in any case, so with bNoBus the result holds none at all.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (!m_env.count(name) && name != "DBUS_SESSION_BUS_ADDRESS")
                out.push_back(entry);
        }
        for (const auto& [name, value] : m_env)
            if (!(bNoBus && name == "DBUS_SESSION_BUS_ADDRESS"))
                out.push_back(name + "=" + value);
        return out;
    }

private:
    bool WaitForSecretsService(const std::string& address)
    {
        GError* error = nullptr;
        // Connects by address, because this process's own variables do not point to the new bus
        // yet. The first flag does the authentication handshake; the second sends the greeting
        // that a message bus requires before other calls.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!bus) {
            if (error)
                g_error_free(error);
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + kStartLimit;
        bool owned = false;
        while (!owned && std::chrono::steady_clock::now() < end) {
            // Asks the bus and not the service, so it works while nobody owns the name. A failed
            // call counts as not owned yet and is repeated; one call may take 2 seconds, so the
            // wait can run past its limit by that much.
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
            if (reply) {
                // The "b" format writes a gboolean, which is as large as an int; a C++ bool here
                // would be overrun.
                gboolean has = FALSE;
                g_variant_get(reply, "(b)", &has);
                g_variant_unref(reply);
                owned = has;
            }
            if (!owned)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        g_object_unref(bus);
        return owned;
    }

    // Members are destroyed in reverse order: the keyring daemon stops first, then its bus, and
    // the folder that holds their socket, data and logs goes last.
    tdxtest::TempDir m_dir;
    std::map<std::string, std::string> m_env;
    Daemon m_bus;
    Daemon m_keyring;
};

// This program's own desktop with an unlocked keyring, or the reason there is none.
class KeyringEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The parent's variables, bus address included, were inherited. A desktop started here
        // would have an empty keyring, and the password the child is to find would not be in it.
        if (std::getenv(kChildStore)) { // a child uses its parent's keyring
            m_bReady = true;
            orv::InstallDesktopSecretService();
            return;
        }
        m_pDesktop = std::make_unique<PrivateDesktop>();
        if (!m_pDesktop->Start(true, m_strReason))
            return;
        // Set only after a successful start and before the service is installed, so that the
        // service finds this bus and not the one of the user's session.
        for (const auto& [name, value] : m_pDesktop->Variables())
            setenv(name.c_str(), value.c_str(), 1);
        orv::InstallDesktopSecretService();
        m_bReady = true;
    }

    void TearDown() override
    {
        // The service is removed while its bus still runs. In a child there is no desktop to
        // reset, so the parent's daemons go on.
        orv::SetSecretService(nullptr);
        m_pDesktop.reset();
    }

    // Both are read by NEED_KEYRING. The reason is overwritten when a start fails.
    bool m_bReady = false;
    std::string m_strReason = "not started";

private:
    std::unique_ptr<PrivateDesktop> m_pDesktop;
};

// GoogleTest owns and deletes the object; this pointer only gives the tests access. Registration
// happens during static initialisation, as it must precede the test run.
KeyringEnvironment* g_keyring =
    static_cast<KeyringEnvironment*>(::testing::AddGlobalTestEnvironment(new KeyringEnvironment));

// ASSERT_TRUE returns from the function it stands in, so this belongs directly in a test's body
// and before its first use of the secret service.
#define NEED_KEYRING() ASSERT_TRUE(g_keyring->m_bReady) << g_keyring->m_strReason

// The answer code is dropped, so a missing secret and a failed lookup can both give an empty
// string. Tests that expect an empty result need a second check, such as List.
wxString Secret(const std::string& store, const char* account, const char* key)
{
    wxString secret, error;
    orv::GetSecretService()->Lookup({store, account, key}, secret, error);
    return secret;
}

TEST(Keyring, StoreKeepsPasswordsInTheKeyringOnly)
{
    NEED_KEYRING();
    tdxtest::TempDir dir;
    const std::string path = dir.file("accounts.ini");
    // Three passwords go in and two are to be kept: B has "Save Password" set to false, so its
    // typed one may reach neither the file nor the keyring.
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
    wxString error;
    ASSERT_EQ(orv::GetSecretService()->List(wxString::FromUTF8(path), keys, error),
              orv::SecretAnswer::Done);
    // Both belong to A: Password and Proxy Password. This also confirms that the empty answer for
    // B above was no failed lookup.
    EXPECT_EQ(keys.size(), 2u);

    orv::AccountMap back;
    ASSERT_TRUE(orv::AccountStoreConfig(path).Load(back));
    EXPECT_EQ(back["A"]["Password"], "pa ss");
    EXPECT_EQ(back["B"].count("Password"), 0u);

    // Leaving an account out of the map and saving must delete its secrets too. The vector still
    // holds two keys, so the check also needs List to replace what is in it.
    accounts.erase("A");
    ASSERT_TRUE(orv::AccountStoreConfig(path).Save(accounts));
    ASSERT_EQ(orv::GetSecretService()->List(wxString::FromUTF8(path), keys, error),
              orv::SecretAnswer::Done);
    EXPECT_TRUE(keys.empty());
}

TEST(Keyring, LegacyHexPasswordStaysUntilASaveMovesItIntoTheKeyring)
{
    NEED_KEYRING();
    tdxtest::TempDir dir;
    // The password is hex, two digits a character: 73 65 63 72 65 74 reads "secret".
    const std::string text = "[OLD]\nAccount\\ Name=Old\nPassword=736563726574\n";
    const std::string path = dir.write("old.ini", text);
    orv::AccountMap back;
    ASSERT_TRUE(orv::AccountStoreConfig(path).Load(back));
    EXPECT_EQ(back["OLD"]["Password"], "secret");
    EXPECT_EQ(ReadFile(path), text); // reading writes nothing
    ASSERT_TRUE(orv::AccountStoreConfig(path).Save(back));
    // Compared as a whole: the password line goes and the rest stays byte for byte.
    EXPECT_EQ(ReadFile(path), "[OLD]\nAccount\\ Name=Old\n");
    EXPECT_EQ(Secret(path, "OLD", "Password"), "secret");
}

// Run again as a child with the store's path: a new process reads the password back.
TEST(Keyring, AnotherProcessReadsThePasswordBack)
{
    NEED_KEYRING();
    // The child takes this branch and returns, so it does not start a child of its own.
    if (const char* store = std::getenv(kChildStore)) {
        orv::AccountMap back;
        ASSERT_TRUE(orv::AccountStoreConfig(store).Load(back));
        // The bytes C3 A4 are one letter in UTF-8. FromUTF8 is needed because a plain char string
        // would be converted by the current locale.
        EXPECT_EQ(back["ID"]["Password"], wxString::FromUTF8("p\xC3\xA4ss"));
        return;
    }
    tdxtest::TempDir dir;
    const std::string path = dir.file("s.ini");
    ASSERT_TRUE(orv::AccountStoreConfig(path).Save(
        {{"ID", {{"Account Name", "n"}, {"Password", wxString::FromUTF8("p\xC3\xA4ss")}}}}));
    // Start without an env passes this process's environment, so the variable is set just for the
    // spawn. It is removed before the assertion, so a failed start does not leave it behind.
    setenv(kChildStore, path.c_str(), 1);
    Daemon child;
    std::string error;
    const std::string log = dir.file("child.log");
    // The link is resolved in the new process, which at that moment is still running this
    // program's image. The filter repeats this test's name and must change with it.
    const bool started =
        child.Start({"/proc/self/exe", "--gtest_filter=Keyring.AnotherProcessReadsThePasswordBack"}, error, log);
    unsetenv(kChildStore);
    ASSERT_TRUE(started) << error;
    std::string output;
    EXPECT_EQ(child.ReadToEnd(output), 0) << output << ReadFile(log);
    // Exit status 0 is not enough: a filter that matches no test can end with 0 as well, so the
    // output must show that one test ran.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(Keyring, NoSessionBusMeansNoService)
{
    NEED_KEYRING();
    // The private bus goes on running, so the failures expected below come from the missing
    // variable alone. A new service is made because the installed one was set up with the address
    // in place.
    tdxtest::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    const auto service = orv::MakeDesktopSecretService();
    wxString reason, error, secret;
    EXPECT_FALSE(service->IsAvailable(reason));
    EXPECT_EQ(reason, "there is no session bus");
    EXPECT_EQ(service->Store({"s", "a", "k"}, "x", "l", error), orv::SecretAnswer::Failed);
    EXPECT_EQ(service->Lookup({"s", "a", "k"}, secret, error), orv::SecretAnswer::Failed);
}

// A program run to its end in the environment given: its exit status (128 + a signal,
// -1 when it did not end in time), with its output and error output.
[[maybe_unused]] int RunInEnvironment(const std::vector<std::string>& args,
                                      const std::vector<std::string>& env, std::string& out,
                                      std::string& err)
{
    // Output goes to files and not to pipes, so the program cannot block on a full pipe while this
    // loop merely polls for its end. When -1 is returned, out and err are left as they were.
    tdxtest::TempDir dir;
    const std::string outFile = dir.file("out"), errFile = dir.file("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv, envp;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + kStartLimit;
    // waitpid gives 0 while the program runs. Past the limit it is killed and then reaped, so no
    // process is left over.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    out = ReadFile(outFile);
    err = ReadFile(errFile);
    // A program ended by signal 11 gives 128 + 11 = 139, which cannot be taken for the tool's own
    // statuses 0 and 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The account tool on desktops of every kind: no session bus, a bus with no secret
// service, a locked keyring and an unlocked one. Each saves a password, reads it back,
// reads an older store file and saves it again: nothing is lost, and what could not be
// kept or read is said (exit status 1).
TEST(Keyring, TheAccountToolLosesNothingOnAnyDesktopAndSaysWhatFailed)
{
#ifndef TDX_ACCOUNTS_TOOL
    GTEST_SKIP() << "the developer tools are not built";
#else
    enum class Kind { NoBus, NoService, Locked, Unlocked };
    const std::pair<Kind, const char*> kinds[] = {{Kind::NoBus, "no session bus"},
                                                  {Kind::NoService, "bus without a service"},
                                                  {Kind::Locked, "locked keyring"},
                                                  {Kind::Unlocked, "unlocked keyring"}};
    // Holds both older forms of a secret: a password in hex and a proxy password in plain text.
    const std::string legacyText = "[OLD]\n"
                                   "Account\\ Name=Old\n"
                                   "Password=736563726574\n"
                                   "Proxy\\ Password=plain\n";
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        // A new desktop for each case, destroyed at the end of the round, so no secret from one
        // case can be found in the next.
        PrivateDesktop desktop;
        std::string reason;
        ASSERT_TRUE(desktop.Start(kind == Kind::Locked || kind == Kind::Unlocked, reason))
            << reason;
        // For NoBus the bus does run, but its address is withheld from the tool.
        const std::vector<std::string> env = desktop.Environment(kind == Kind::NoBus);
        tdxtest::TempDir dir;
        const std::string store = "file://" + dir.file("accounts.ini");
        std::string out, err;
        // Puts the program and the store in front, so {"show"} becomes {tool, store, "show"}. The
        // texts are cleared because a run that does not end leaves them untouched, and the checks
        // would then see those of the run before.
        const auto tool = [&](std::vector<std::string> args) {
            args.insert(args.begin(), {TDX_ACCOUNTS_TOOL, store});
            out.clear();
            err.clear();
            return RunInEnvironment(args, env, out, err);
        };
        if (kind == Kind::Locked) {
            // A password kept while the keyring was open, which must outlive the lock.
            ASSERT_EQ(tool({"set", "ACC1", "Password", "before"}), 0) << err;
            // The keyring starts unlocked, so it is locked here through its own service. With
            // --print-reply the command waits for the answer, so the save below does not overtake
            // the request.
            ASSERT_EQ(RunInEnvironment({"/usr/bin/dbus-send", "--session",
                                        "--dest=org.freedesktop.secrets", "--type=method_call",
                                        "--print-reply", "/org/freedesktop/secrets",
                                        "org.freedesktop.Secret.Service.Lock",
                                        "array:objpath:/org/freedesktop/secrets/collection/login"},
                                       env, out, err),
                      0)
                << err;
        }

        // Save.
        const int saved = tool({"set", "ACC1", "Account Name", "One", "Password", "X1-pw"});
        // Holds for all four desktops: a new password that the keyring refuses is reported, not
        // written to the file instead.
        EXPECT_EQ(ReadFile(dir.file("accounts.ini")).find("X1-pw"), std::string::npos);
        if (kind == Kind::Unlocked) {
            EXPECT_EQ(saved, 0) << err;
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(saved, 1);
            // The message uses the account name set in the same call, "One", and not the ID
            // "ACC1". The cause after the colon is checked only where there is no bus.
            EXPECT_NE(err.find("The password of One could not be kept: "), std::string::npos) << err;
            if (kind == Kind::NoBus) {
                EXPECT_NE(err.find("kept: there is no session bus."), std::string::npos) << err;
            }
        }

        // Load.
        const int shown = tool({"show"});
        const bool hidden = out.find("\nPassword=(hidden)\n") != std::string::npos;
        EXPECT_EQ(hidden, kind == Kind::Unlocked) << out;
        // Here the keyring holds a password that cannot be read, so the tool must report it. With
        // no bus or no service nothing had been kept, so there is nothing to report and the status
        // is 0.
        if (kind == Kind::Locked) {
            EXPECT_EQ(shown, 1);
            EXPECT_NE(err.find("The saved passwords could not be read: "), std::string::npos) << err;
        } else {
            EXPECT_EQ(shown, 0) << err;
        }

        // An older file: shown with its secrets, and left as it was.
        const std::string old = dir.write("old.ini", legacyText);
        const std::string oldStore = "file://" + old;
        // Status 0 is expected even with a locked keyring, since these secrets come from the file
        // itself.
        EXPECT_EQ(RunInEnvironment({TDX_ACCOUNTS_TOOL, oldStore, "show"}, env, out, err), 0) << err;
        EXPECT_EQ(ReadFile(old), legacyText);
        EXPECT_NE(out.find("\nPassword=(hidden)\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\nProxy Password=(hidden)\n"), std::string::npos) << out;
        // Saved again: the secrets move where a keyring takes them, else they stay.
        EXPECT_EQ(RunInEnvironment({TDX_ACCOUNTS_TOOL, oldStore, "set", "OLD", "Port", "2121"}, env,
                                   out, err),
                  0)
            << err;
        const std::string after = ReadFile(old);
        // Compares two truth values: the old line must be gone when the keyring is unlocked and
        // still be there, in its old form, in the other three cases.
        EXPECT_EQ(after.find("Password=736563726574") != std::string::npos, kind != Kind::Unlocked)
            << after;
        EXPECT_EQ(after.find("Proxy\\ Password=plain") != std::string::npos, kind != Kind::Unlocked)
            << after;
        EXPECT_NE(after.find("Port=2121"), std::string::npos) << after;
        // The password must still be found after the save, from the keyring in the unlocked case
        // and from the file in the others.
        EXPECT_EQ(RunInEnvironment({TDX_ACCOUNTS_TOOL, oldStore, "show"}, env, out, err), 0) << err;
        EXPECT_NE(out.find("\nPassword=(hidden)\n"), std::string::npos) << out;
    }
#endif
}

} // namespace
