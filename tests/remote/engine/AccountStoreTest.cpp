#include "remote/engine/orvAccountStore.h"
#include "remote/engine/orvSecretService.h"

#include "WxPrint.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <fstream>
#include <sstream>

namespace {

using orv::AccountMap;

// A literal with the NULs inside it.
template <size_t N>
std::string Literal(const char (&text)[N])
{
    return std::string(text, N - 1);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A process-wide secret service in memory for the life of one test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { orv::SetSecretService(m_secrets); }
    void TearDown() override { orv::SetSecretService(nullptr); }

    AccountMap Load(const std::string& path)
    {
        AccountMap accounts;
        EXPECT_TRUE(orv::AccountStoreConfig(path).Load(accounts));
        return accounts;
    }
    bool Save(const std::string& path, const AccountMap& accounts)
    {
        return orv::AccountStoreConfig(path).Save(accounts);
    }
    wxString Secret(const std::string& path, const char* id, const char* key)
    {
        wxString secret, error;
        m_secrets->Lookup({path, id, key}, secret, error);
        return secret;
    }

    std::shared_ptr<orv::MemorySecretService> m_secrets = std::make_shared<orv::MemorySecretService>();
    tdxtest::TempDir m_dir;
};

TEST_F(StoreTest, FileLayoutKeyOrderAndEscaping)
{
    const std::string path = m_dir.file("accounts.ini");
    const AccountMap accounts = {
        {"B", {{"Account Name", "Second"}, {"SSH Private Key Path", "/k ey"}, {"Password", "pw"},
               {"Lead", " lead"}, {"Empty", ""}}},
        {"A", {{"Account Name", "First"}, {"Quote", "\"q\" x"}}},
    };
    ASSERT_TRUE(Save(path, accounts));
    EXPECT_EQ(ReadFile(path), "[A]\n"
                              "Account\\ Name=First\n"
                              "Quote=\"\\\"q\\\" x\"\n"
                              "[B]\n"
                              "Account\\ Name=Second\n"
                              "Empty=\n"
                              "Lead=\" lead\"\n"
                              "SSH\\ Private\\ Key\\ Path=/k ey\n");
    struct stat st = {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Secret(path, "B", "Password"), "pw");
    EXPECT_EQ(m_secrets->Snapshot().begin()->second.second, "Tandemix: Second");
    EXPECT_EQ(Load(path), accounts);
}

TEST_F(StoreTest, ValuesReadBackAsWritten)
{
    const std::string path = m_dir.file("a.ini");
    tdxtest::ScopedEnv home("HOME", "/elsewhere");
    const char* values[] = {
        "$HOME/x", "${HOME}", "\\$HOME", "back\\slash", "tab\there", "line\nbreak", "cr\rx",
        "ends in blank ", "ends in tab\t", "  both  ", "\"", "=", "[x]", "#;", "\xC3\xA9t\xC3\xA9",
    };
    orv::Settings settings;
    for (size_t i = 0; i < std::size(values); ++i)
        settings[wxString::Format("Key %zu", i)] = wxString::FromUTF8(values[i]);
    ASSERT_TRUE(Save(path, {{"ID", settings}}));
    const AccountMap back = Load(path);
    ASSERT_EQ(back.count("ID"), 1u);
    for (const auto& [key, value] : settings)
        EXPECT_EQ(back.at("ID").at(key), value) << key;
    EXPECT_EQ(ReadFile(path).find('\t'), std::string::npos);
}

TEST_F(StoreTest, PasswordsLiveOnlyInTheSecretService)
{
    const std::string path = m_dir.file("p.ini");
    AccountMap accounts = {
        {"KEEP", {{"Account Name", "k"}, {"Password", "secret"}, {"Proxy Password", "proxy"}}},
        {"NOSAVE", {{"Save Password", "FALSE"}, {"Password", "typed"}, {"Port", "21"}}},
    };
    ASSERT_TRUE(Save(path, accounts));
    EXPECT_EQ(ReadFile(path).find("\nPassword="), std::string::npos);
    EXPECT_EQ(ReadFile(path).find("Proxy\\ Password"), std::string::npos);
    EXPECT_EQ(Secret(path, "KEEP", "Password"), "secret");
    EXPECT_EQ(Secret(path, "KEEP", "Proxy Password"), "proxy");
    EXPECT_EQ(Secret(path, "NOSAVE", "Password"), "");
    AccountMap back = Load(path);
    EXPECT_EQ(back["KEEP"]["Password"], "secret");
    EXPECT_EQ(back["NOSAVE"].count("Password"), 0u);

    // Removing an account removes its group and its secrets; a password no longer saved
    // goes; an empty one may be one the service could not hand over, so what it keeps stays.
    accounts.erase("NOSAVE");
    accounts["KEEP"]["Proxy Password"] = "";
    ASSERT_TRUE(Save(path, accounts));
    EXPECT_EQ(ReadFile(path).find("[NOSAVE]"), std::string::npos);
    EXPECT_EQ(Secret(path, "KEEP", "Proxy Password"), "proxy");
    accounts["KEEP"]["Save Password"] = "false";
    ASSERT_TRUE(Save(path, accounts));
    EXPECT_EQ(Secret(path, "KEEP", "Password"), "");
    ASSERT_TRUE(Save(path, {}));
    EXPECT_TRUE(m_secrets->Snapshot().empty());
    EXPECT_EQ(ReadFile(path), "");

    // An account filed under the empty id has no group, so its password is not kept.
    ASSERT_TRUE(Save(path, {{"", {{"Password", "lost"}, {"Port", "1"}}}}));
    EXPECT_TRUE(m_secrets->Snapshot().empty());
    EXPECT_EQ(ReadFile(path), "");

    // Another store's secrets are not touched.
    wxString error;
    m_secrets->Store({"/other", "X", "Password"}, "o", "l", error);
    ASSERT_TRUE(Save(path, {}));
    EXPECT_EQ(m_secrets->Snapshot().size(), 1u);
}

// The secret service as it may be found: none, one that refuses (a locked keyring), one
// that works. For each: a save, a load, a load of an older file and a save of it. Nothing
// is lost, and whatever could not be kept or read is said.
TEST_F(StoreTest, EveryStateOfTheServiceLosesNothingAndSaysWhatFailed)
{
    enum class State { None, Locked, Working };
    const std::pair<State, const char*> states[] = {
        {State::None, "no secret service is running"},
        {State::Locked, "the keyring is locked"},
        {State::Working, ""},
    };
    const std::string legacyText = "[OLD]\n"
                                   "Account\\ Name=Old\n"
                                   "Password=70C3A9\n"
                                   "Proxy\\ Password=plain\n";
    for (const auto& [state, reason] : states) {
        SCOPED_TRACE(reason);
        auto secrets = std::make_shared<orv::MemorySecretService>();
        orv::SetSecretService(state == State::None ? nullptr : secrets);
        const std::string path = m_dir.file(std::string("s") + std::to_string(int(state)) + ".ini");

        // Save.
        orv::AccountStoreConfig saver(path);
        if (state == State::Locked) {
            wxString error;
            secrets->Store({path, "NEW", "Password"}, "kept", "l", error);
            secrets->SetFailure(reason);
        }
        ASSERT_TRUE(saver.Save({{"NEW", {{"Account Name", "New"}, {"Password", "typed"}}}}));
        EXPECT_EQ(ReadFile(path).find("typed"), std::string::npos);
        if (state == State::Working) {
            EXPECT_TRUE(saver.GetSecretProblem().empty()) << saver.GetSecretProblem();
        } else {
            EXPECT_EQ(saver.GetSecretProblem(),
                      wxString("The password of New could not be kept: ") + reason + ".");
        }

        // Load.
        orv::AccountStoreConfig loader(path);
        AccountMap back;
        ASSERT_TRUE(loader.Load(back));
        EXPECT_EQ(back["NEW"]["Password"], state == State::Working ? "typed" : "");
        // A service that refuses is said; without one, the save has said it already.
        if (state == State::Locked) {
            EXPECT_EQ(loader.GetSecretProblem(),
                      wxString("The saved passwords could not be read: ") + reason + ".");
        } else {
            EXPECT_TRUE(loader.GetSecretProblem().empty()) << loader.GetSecretProblem();
        }
        const auto kept = [&](const std::string& store, const char* id, const char* key) {
            wxString secret, error;
            secrets->Lookup({store, id, key}, secret, error);
            return secret;
        };
        if (state == State::Locked) { // the keyring still holds what it held
            secrets->SetFailure("");
            EXPECT_EQ(kept(path, "NEW", "Password"), "kept");
            secrets->SetFailure(reason);
        }

        // An older file: reading it writes nothing, and its secrets are read from it.
        const std::string old = m_dir.write("old" + std::to_string(int(state)) + ".ini", legacyText);
        orv::AccountStoreConfig legacyLoader(old);
        AccountMap fromOld;
        ASSERT_TRUE(legacyLoader.Load(fromOld));
        EXPECT_TRUE(legacyLoader.HeldLegacySecrets());
        EXPECT_TRUE(legacyLoader.GetSecretProblem().empty()) << legacyLoader.GetSecretProblem();
        EXPECT_EQ(ReadFile(old), legacyText);
        EXPECT_EQ(fromOld["OLD"]["Password"], wxString::FromUTF8("p\xC3\xA9"));
        EXPECT_EQ(fromOld["OLD"]["Proxy Password"], "plain");

        // Saving it moves the secrets to a working service; elsewhere they stay as they were.
        fromOld["OLD"]["Port"] = "2121";
        orv::AccountStoreConfig legacySaver(old);
        ASSERT_TRUE(legacySaver.Save(fromOld));
        EXPECT_TRUE(legacySaver.GetSecretProblem().empty()) << legacySaver.GetSecretProblem();
        if (state == State::Working) {
            EXPECT_EQ(ReadFile(old), "[OLD]\nAccount\\ Name=Old\nPort=2121\n");
            EXPECT_EQ(kept(old, "OLD", "Password"), wxString::FromUTF8("p\xC3\xA9"));
            EXPECT_EQ(kept(old, "OLD", "Proxy Password"), "plain");
        } else {
            EXPECT_EQ(ReadFile(old), "[OLD]\n"
                                     "Account\\ Name=Old\n"
                                     "Password=70C3A9\n"
                                     "Port=2121\n"
                                     "Proxy\\ Password=plain\n");
        }
        AccountMap again;
        ASSERT_TRUE(orv::AccountStoreConfig(old).Load(again));
        EXPECT_EQ(again["OLD"]["Password"], wxString::FromUTF8("p\xC3\xA9"));
    }
}

TEST_F(StoreTest, MissingAndUnreadableFiles)
{
    AccountMap accounts = {{"KEPT", {{"Port", "1"}}}};
    EXPECT_TRUE(orv::AccountStoreConfig(m_dir.file("none.ini")).Load(accounts));
    EXPECT_EQ(accounts.size(), 1u);

    // A folder where the file should be: it cannot be read, nor replaced.
    const std::string folder = m_dir.file("folder.ini");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(orv::AccountStoreConfig(folder).Load(accounts));
    EXPECT_EQ(accounts.size(), 1u);

    // A store whose folder is a file cannot be written.
    const std::string inFile = m_dir.write("blocked-file", "x") + "/s.ini";
    EXPECT_FALSE(Save(inFile, {{"B", {{"Password", "y"}}}}));
    EXPECT_TRUE(m_secrets->Snapshot().empty());
}

TEST_F(StoreTest, FailedWriteKeepsTheOldFileAndEverySecret)
{
    const std::string path = m_dir.file("s.ini");
    ASSERT_TRUE(Save(path, {{"A", {{"Port", "1"}, {"Password", "x"}}}}));
    const std::string before = ReadFile(path);
    // The new file outgrows the file size limit part way (root is not stopped by modes).
    struct rlimit old = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = Save(path, {{"B", {{"Password", "y"}, {"Note", std::string(4096, 'n')}}}});
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(Secret(path, "A", "Password"), "x");
    EXPECT_EQ(Secret(path, "B", "Password"), "");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u); // no temporary left beside it
}

TEST_F(StoreTest, HandEditedAndHostileFilesLoadWhatTheyCan)
{
    const std::string nul = Literal("[A]\nPort=1\0\nName=x\n");
    const std::string cases[] = {
        nul,
        "=nameless\n[A]\n=also\nPort=1\n[B]\nX=1\n[A]\nName=x\n", // a group twice
        "Top=level\n[A]\nPort=1\n[A/Sub]\nDeep=1\n",
        "[A]\nName=\xFF\xFE\xC3\n",                       // not UTF-8
        "[A\\ ]\nKey\\ =v\n",                               // names that end in a blank
        "[A]\nPort=1\nPORT=2\n",                              // names that differ in case
        std::string("[A]\nName=").append(10 << 20, 'x').append("\n"), // a 10 MB line
        Literal("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[\xFF]\n=\n\\"),
    };
    for (const std::string& bytes : cases) {
        const std::string path = m_dir.write("h.ini", bytes);
        const AccountMap first = Load(path);
        // The next Save is clean: it reads back as it was.
        ASSERT_TRUE(Save(path, first));
        const std::string saved = ReadFile(path);
        EXPECT_EQ(saved.find('\0'), std::string::npos);
        EXPECT_EQ(saved.find("\xEE\x80\x80"), std::string::npos); // no stand-in for a blank
        EXPECT_EQ(Load(path), first) << bytes.substr(0, 40);
    }
    const AccountMap twice = Load(m_dir.write("t.ini", cases[1]));
    EXPECT_EQ(twice.at("A").at("Name"), "x");
    EXPECT_EQ(twice.at("A").at("Port"), "1");
    const AccountMap top = Load(m_dir.write("u.ini", cases[2]));
    EXPECT_EQ(top.size(), 1u);
    EXPECT_EQ(top.at("A").size(), 1u);
    EXPECT_EQ(Load(m_dir.write("n.ini", nul)).at("A").at("Name"), "x");
    EXPECT_EQ(Load(m_dir.write("c.ini", cases[5])).at("A").size(), 1u); // one of the two
}

// The toolkit's log while it lives: what a user would be shown.
class LogCapture : public wxLog {
public:
    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) { wxLog::EnableLogging(true); }
    ~LogCapture() override
    {
        wxLog::EnableLogging(false);
        wxLog::SetActiveTarget(m_previous);
    }
    std::vector<wxString> m_lines;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Warning)
            m_lines.push_back(text);
    }

private:
    wxLog* m_previous;
};

// A hand edit: a setting above every account, a group line that lost its "]" and a line
// that is no setting. Each is told once, naming the file and the line; the broken group
// keeps its settings instead of pouring them into the account above, and the setting
// outside any account survives the next save.
TEST_F(StoreTest, HandEditedLinesOutsideAnAccountAreToldAndKept)
{
    const std::string path = m_dir.write("accounts.ini",
                                         "Top=level\n"
                                         "[ACC1]\nAccount\\ Name=one\nPort=21\n"
                                         "[ACC3\nAccount\\ Name=three\nPort=2121\n"
                                         "stray line\n");
    const AccountMap expected = {{"ACC1", {{"Account Name", "one"}, {"Port", "21"}}},
                                 {"ACC3", {{"Account Name", "three"}, {"Port", "2121"}}}};
    AccountMap first;
    {
        LogCapture log;
        first = Load(path);
        ASSERT_EQ(log.m_lines.size(), 3u);
        const char* lines[] = {"line 1, \"Top=level\"", "line 5, \"[ACC3\"", "line 8, \"stray line\""};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(log.m_lines[i].Contains(lines[i])) << log.m_lines[i];
            EXPECT_TRUE(log.m_lines[i].Contains(wxString::FromUTF8(path))) << log.m_lines[i];
        }
    }
    EXPECT_EQ(first, expected);
    ASSERT_TRUE(Save(path, first));
    const std::string saved = ReadFile(path);
    EXPECT_EQ(saved.rfind("Top=level\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("[ACC3]\n"), std::string::npos) << saved;
    LogCapture log;
    EXPECT_EQ(Load(path), expected);
    ASSERT_EQ(log.m_lines.size(), 1u) << "the setting outside any account is still there";
    EXPECT_TRUE(log.m_lines[0].Contains("Top=level"));
}

// A save over a file edited outside since it was loaded, as the store reads both: what
// the run left as it was follows the file, what it changed or removed stays its own, and
// the secrets, which the file never holds, are the run's.
TEST_F(StoreTest, ASaveKeepsWhatWasEditedOutside)
{
    const std::string path = m_dir.file("accounts.ini");
    const std::string loaded = "[A]\nPort=1\nUser\\ Name=u\n[B]\nPort=2\n";
    const struct {
        const char* name;
        const char* outside; // the file's text at the save
        std::function<void(AccountMap&)> run;
        const char* written; // id:key=value,... per account, "|" between
    } cases[] = {
        {"an unchanged account edited", "[A]\nPort=1\nUser\\ Name=u\n[B]\nPort=3\n", [](AccountMap&) {},
         "A:Port=1,User Name=u|B:Port=3"},
        {"another key of a changed account", "[A]\nPort=7\n[B]\nPort=2\n[C]\nPort=5\n",
         [](AccountMap& m) { m["A"]["User Name"] = "v"; }, "A:Port=7,User Name=v|B:Port=2|C:Port=5"},
        {"one key changed on both sides", "[A]\nPort=3\nUser\\ Name=u\n[B]\nPort=2\n",
         [](AccountMap& m) { m["A"]["Port"] = "4"; }, "A:Port=4,User Name=u|B:Port=2"},
        {"removed by the run", "[A]\nPort=1\nUser\\ Name=u\n[B]\nPort=3\n", [](AccountMap& m) { m.erase("B"); },
         "A:Port=1,User Name=u"},
        {"removed outside", "[A]\nPort=1\nUser\\ Name=u\n", [](AccountMap&) {}, "A:Port=1,User Name=u"},
        {"removed outside, changed by the run", "[A]\nPort=1\nUser\\ Name=u\n",
         [](AccountMap& m) { m["B"]["Port"] = "9"; }, "A:Port=1,User Name=u|B:Port=9"},
        {"a password typed", "[A]\nPort=6\nUser\\ Name=u\n[B]\nPort=2\n",
         [](AccountMap& m) { m["B"]["Password"] = "secret"; }, "A:Port=6,User Name=u|B:Password=secret,Port=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path) << loaded;
        const AccountMap base = Load(path);
        AccountMap mine = base;
        c.run(mine);
        std::ofstream(path) << c.outside;
        AccountMap disk;
        orv::AccountStoreConfig store(path);
        ASSERT_TRUE(store.ReadSettings(disk));
        wxString written;
        for (const auto& [id, settings] : orv::MergeStoreEdits(base, mine, disk)) {
            written << (written.empty() ? "" : "|") << id << ":";
            wxString keys;
            for (const auto& [key, value] : settings)
                keys << (keys.empty() ? "" : ",") << key << "=" << value;
            written << keys;
        }
        EXPECT_EQ(written, c.written);
    }
    std::filesystem::remove(path);
    AccountMap none = {{"X", {}}};
    EXPECT_TRUE(orv::AccountStoreConfig(path).ReadSettings(none)) << "a missing file holds no accounts";
    EXPECT_TRUE(none.empty());
}

TEST(AccountStoreUrl, FileSchemeAnywhere)
{
    const auto path = [](const char* url) {
        const auto store = orv::CreateAccountStore(url);
        return store ? static_cast<orv::AccountStoreConfig&>(*store).GetPath() : wxString("none");
    };
    EXPECT_EQ(path("file:///home/u/a.ini"), "/home/u/a.ini");
    EXPECT_EQ(path("store=file:///x"), "/x");
    EXPECT_EQ(path("/home/u/a.ini"), "none");
    EXPECT_EQ(path("FILE:///x"), "none");
}

} // namespace
