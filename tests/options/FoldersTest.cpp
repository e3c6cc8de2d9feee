/*
 * Checks how the program settles its configuration, share, program and temporary folders, using a
 * throw-away tree in place of the real system. The fixture clears the global paths and points HOME
 * into the tree; a test then sets further variables, lays out files, calls InitConfigPathsWith
 * with a probe and reads the globals back. Variables and files must be in place before that call,
 * because it looks at them while it runs. The later tests cover temporary folders: making them,
 * sweeping those of ended runs, and passing over folders that cannot be used.
 */
#include "options/tdxFolders.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <set>
#include <sys/wait.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, because an ofstream does not create them and would fail without
// a word.
void Touch(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

class Folders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals live as long as the process. Without clearing them a test could pass on a
        // path that an earlier test had left behind.
        for (wxString* p : {&g_strConfigFile, &g_strVolatileConfigFile, &g_strShareFolder,
                            &g_strBinFolder, &g_strTempUUID, &g_strTempFolder})
            p->clear();
    }

    // A probe over the fake tree: the program lives in root/<exe>, the fixed share folder
    // is root/fixed (holding the help book only when asked).
    stInstallProbe Probe(const std::string& exe, bool bFixedBook = false) const
    {
        // An empty exe must give an empty program folder and not the root of the tree: that is how
        // a test makes InitConfigPathsWith turn to its fallback argument.
        stInstallProbe probe;
        probe.m_strExecutableFolder = exe.empty() ? wxString() : wxString(m_root.file(exe));
        probe.m_strFixedShareFolder = m_root.file("fixed");
        if (bFixedBook)
            Touch(m_root.file("fixed/helpfiles.zip"));
        return probe;
    }

    wxString At(const std::string& rel) const { return m_root.file(rel); }

    // Declared before m_home, whose initializer asks it for a path. Members are built before SetUp
    // runs, so HOME already points into the tree by then.
    tdxtest::TempDir m_root;
    tdxtest::ScopedEnv m_home{"HOME", m_root.file("home").c_str()};
    tdxtest::ScopedEnv m_tdxRoot{"TDXROOT", nullptr};
};

TEST_F(Folders, ConfigFolderAndOptionFiles)
{
    InitConfigPathsWith(Probe("usr/bin"), "", "");
    // The call itself creates the folder; nothing in this test made it.
    EXPECT_TRUE(fs::is_directory(m_root.file("home/.orv/tdx")));
    EXPECT_EQ(g_strConfigFile, At("home/.orv/tdx/tdx.conf"));
    EXPECT_EQ(g_strVolatileConfigFile, At("home/.orv/tdx/tdx.conf_vol"));
    EXPECT_EQ(GetConfigFolderPath(false), At("home/.orv/tdx"));
    EXPECT_EQ(GetConfigFolderPath(true), At("home/.orv/tdx/"));
}

TEST_F(Folders, OverrideIsUsedOnlyWhenItsFileExists)
{
    // Only "conf" holds a tdx.conf. "empty" exists without one and "nowhere" does not exist, and
    // both lead back to the file under HOME.
    Touch(m_root.file("conf/tdx.conf"));
    fs::create_directories(m_root.file("empty"));
    struct { std::string override; std::string expected; } cases[] = {
        {"conf/", "conf/tdx.conf"},
        {"conf", "conf/tdx.conf"},
        {"conf/other.conf", "conf/tdx.conf"}, // a file name points beside it
        {"empty/", "home/.orv/tdx/tdx.conf"},
        {"nowhere/", "home/.orv/tdx/tdx.conf"},
    };
    for (const auto& c : cases) {
        InitConfigPathsWith(Probe("usr/bin"), "", At(c.override));
        EXPECT_EQ(g_strConfigFile, At(c.expected)) << c.override;
        // The volatile file follows the chosen file, so the two stay in one folder whichever way
        // the choice went.
        EXPECT_EQ(g_strVolatileConfigFile, At(c.expected) + "_vol");
    }
}

TEST_F(Folders, InstallDiscovery)
{
    // helpfiles.zip marks a share folder and the file tdx marks a program folder. "root" holds
    // only the program, "full" holds both.
    Touch(m_root.file("opt/x/share/tdx/helpfiles.zip"));
    Touch(m_root.file("root/bin/tdx"));
    Touch(m_root.file("full/bin/tdx"));
    Touch(m_root.file("full/share/tdx/helpfiles.zip"));
    Touch(m_root.file("afile"));
    // The share folder is looked for under TDXROOT, then in the fixed folder, then in share/tdx
    // beside the program's folder; with no book found it is the parent of the program's folder. So
    // opt/x/bin gives opt/x/share/tdx, while usr/bin gives usr. The program folder comes from
    // TDXROOT when that holds the program, otherwise from the probe, so the two results can come
    // from different places.
    struct {
        const char* name;
        const char* tdxRoot; // relative to the tree; nullptr leaves it unset
        std::string exe;
        bool bFixedBook;
        std::string share;
        std::string bin;
    } cases[] = {
        {"program in usr/bin, no book", nullptr, "usr/bin", false, "usr", "usr/bin"},
        {"book beside the program", nullptr, "opt/x/bin", false, "opt/x/share/tdx", "opt/x/bin"},
        {"fixed folder before the program's", nullptr, "opt/x/bin", true, "fixed", "opt/x/bin"},
        {"root gives bin only, fixed share", "root", "usr/bin", true, "fixed", "root/bin"},
        {"root gives bin only, parent share", "root", "opt/x/bin", false, "opt/x/share/tdx",
         "root/bin"},
        {"root gives both", "full", "usr/bin", true, "full/share/tdx", "full/bin"},
        {"root with a trailing slash", "full/", "usr/bin", false, "full/share/tdx", "full/bin"},
        {"root that is a file", "afile", "usr/bin", false, "usr", "usr/bin"},
        {"root that is missing", "missing", "usr/bin", false, "usr", "usr/bin"},
        {"root empty", "", "usr/bin", false, "usr", "usr/bin"},
    };
    for (const auto& c : cases) {
        // Probe makes the fixed book when a case asks for it, and it would still be there for the
        // next case and win over the program's own share folder.
        fs::remove_all(m_root.file("fixed"));
        // Three states are kept apart: nullptr leaves the variable unset, "" sets it to nothing,
        // and other text becomes a path in the tree.
        std::string strRoot = c.tdxRoot ? (*c.tdxRoot ? m_root.file(c.tdxRoot) : "") : "";
        tdxtest::ScopedEnv env("TDXROOT", c.tdxRoot ? strRoot.c_str() : nullptr);
        InitConfigPathsWith(Probe(c.exe, c.bFixedBook), "", "");
        EXPECT_EQ(g_strShareFolder, At(c.share)) << c.name;
        EXPECT_EQ(g_strBinFolder, At(c.bin)) << c.name;
    }
}

TEST_F(Folders, ProgramFolderFromTheFallback)
{
    // One link holds a full path, the other a relative one that counts from the folder of the
    // link. Both must come out as real/bin.
    fs::create_directories(m_root.file("real/bin"));
    fs::create_symlink(m_root.file("real/bin"), m_root.file("linked"));
    fs::create_symlink("real/bin", m_root.file("relative"));

    // The fallback is tidied before use: "real/bin/../bin/./" becomes real/bin, links are followed
    // and variables are replaced.
    InitConfigPathsWith(Probe(""), At("real/bin/../bin/./"), "");
    EXPECT_EQ(g_strBinFolder, At("real/bin"));
    InitConfigPathsWith(Probe(""), At("linked"), "");
    EXPECT_EQ(g_strBinFolder, At("real/bin"));
    InitConfigPathsWith(Probe(""), At("relative"), "");
    EXPECT_EQ(g_strBinFolder, At("real/bin"));
    EXPECT_EQ(g_strShareFolder, At("real"));
    tdxtest::ScopedEnv var("TDX_TEST_SUB", "bin");
    InitConfigPathsWith(Probe(""), At("real/$TDX_TEST_SUB"), "");
    EXPECT_EQ(g_strBinFolder, At("real/bin"));
    // The program's own folder is taken as it stands.
    InitConfigPathsWith(Probe("opt/$TDX_TEST_SUB"), "", "");
    EXPECT_EQ(g_strBinFolder, At("opt/$TDX_TEST_SUB"));

    // Neither the program's folder nor a fallback: the current folder.
    fs::path old = fs::current_path();
    fs::current_path(m_root.file("real/bin"));
    InitConfigPathsWith(Probe(""), "", "");
    EXPECT_EQ(g_strBinFolder, At("real/bin"));
    // A "~name" of no known user is a folder name like any other, not dropped.
    InitConfigPathsWith(Probe(""), "~tdx-no-such-user/app", "");
    EXPECT_EQ(g_strBinFolder, At("real/bin/~tdx-no-such-user/app"));
    fs::current_path(old);
}

TEST_F(Folders, RealProgramFolder)
{
    InitConfigPaths("", "");
    // On Linux this link names the running executable, which gives the expected folder without
    // using the code under test.
    EXPECT_EQ(g_strBinFolder, wxString(fs::read_symlink("/proc/self/exe").parent_path().string()));
}

TEST_F(Folders, HomeFallsBackToThePasswordDatabase)
{
    EXPECT_EQ(GetUserHomeFolder(), At("home"));
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    wxString expected = pw->pw_dir && *pw->pw_dir ? wxString(pw->pw_dir) : wxString("/");
    // HOME unset and HOME set to nothing are treated alike.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        tdxtest::ScopedEnv home("HOME", value);
        EXPECT_EQ(GetUserHomeFolder(), expected);
    }
}

TEST_F(Folders, GettersAppendTheSeparatorAlways)
{
    // The separator is added without looking at the path: an empty path gives "/", and "/s/" gives
    // "/s//".
    EXPECT_EQ(GetBinFolderPath(true), "/");
    EXPECT_EQ(GetShareFolderPath(false), "");
    // Before the paths are fixed, the configuration folder is still the user's.
    EXPECT_EQ(GetConfigFolderPath(true), At("home/.orv/tdx/"));
    g_strTempFolder = "/t/x";
    g_strShareFolder = "/s/";
    EXPECT_EQ(GetTempFolderPath(true), "/t/x/");
    EXPECT_EQ(GetTempFolderPath(false), "/t/x");
    EXPECT_EQ(GetShareFolderPath(true), "/s//");
}

TEST_F(Folders, TempFolderIsFreshAndPrivate)
{
    tdxtest::ScopedEnv tmp("TMPDIR", m_root.file("tmp/deeper").c_str());
    // With a umask of 0 nothing is masked away, so mode 0700 must come from the creation itself.
    // The results wait in bA and bB until the old mask is back, because a failed ASSERT leaves the
    // test at once.
    mode_t old = umask(0);
    wxString a, b;
    bool bA = CreateUniqueTempFolder(a);
    bool bB = CreateUniqueTempFolder(b);
    umask(old);
    ASSERT_TRUE(bA);
    ASSERT_TRUE(bB);
    EXPECT_NE(a, b);
    EXPECT_EQ(b, At("tmp/deeper/") + g_strTempUUID);
    for (const wxString& p : {a, b}) {
        wxString name = p.AfterLast('/');
        // A UUID in text form: 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(name.length(), 36u);
        EXPECT_EQ(name, name.Upper());
        struct stat st;
        ASSERT_EQ(stat(p.fn_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
}

TEST_F(Folders, TempFolderGoesWithItsRunAndEndedRunsAreSweptAtStart)
{
    tdxtest::ScopedEnv tmp("TMPDIR", m_root.file("tmp").c_str());
    fs::create_directories(m_root.file("tmp"));
    // A run that ended without removing its folder: a child process makes one and exits.
    const pid_t child = fork();
    // The child leaves through _exit, so it neither runs the exit handlers copied from the test
    // program nor flushes its buffers a second time.
    if (child == 0) {
        wxString path;
        _exit(CreateUniqueTempFolder(path) ? 0 : 1);
    }
    int status = 0;
    // An ended child keeps its pid until it has been waited for. The sweep must find that pid
    // gone.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The remote component's folder of an earlier run: UUID, pid, "l", user. 999999999 is
    // no process; our own pid is alive.
    const passwd* account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    const std::string uuid = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    const std::string deadRemote = uuid + "999999999l" + account->pw_name;
    const std::string liveRemote = uuid + std::to_string(getpid()) + "l" + account->pw_name;
    Touch(m_root.file("tmp/" + deadRemote + "/copy.txt"));
    Touch(m_root.file("tmp/" + liveRemote + "/copy.txt"));
    // A folder named like a run but without the marker is somebody else's.
    Touch(m_root.file("tmp/" + uuid + "/theirs.txt"));

    wxString mine;
    ASSERT_TRUE(CreateUniqueTempFolder(mine));
    Touch(std::string(mine.fn_str()) + "/sub/file.txt");
    // The link points out of the run's folder, so a removal that followed it would delete
    // theirs.txt.
    fs::create_symlink(m_root.file("tmp/" + uuid), std::string(mine.fn_str()) + "/link");
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(m_root.file("tmp")))
        before.push_back(entry.path().filename().string());
    // The child's run, the two remote folders, the one without a marker, and this run's own.
    ASSERT_EQ(before.size(), 5u);

    EXPECT_EQ(RemoveStaleTempFolders(), 2); // the child's run and the dead remote folder
    std::set<std::string> after;
    for (const auto& entry : fs::directory_iterator(m_root.file("tmp")))
        after.insert(entry.path().filename().string());
    // What stays: the folder without a marker, the remote folder whose pid is alive, and the
    // folder of this run.
    const std::set<std::string> expected{uuid, liveRemote, std::string(mine.AfterLast('/').fn_str())};
    EXPECT_EQ(after, expected);

    // The run's own folder goes whole; the link goes, not what it names.
    EXPECT_TRUE(RemoveTempFolder(mine));
    EXPECT_FALSE(fs::exists(std::string(mine.fn_str())));
    EXPECT_TRUE(fs::exists(m_root.file("tmp/" + uuid + "/theirs.txt")));
    // Only folders this process made are removed.
    EXPECT_FALSE(RemoveTempFolder(mine));
    EXPECT_FALSE(RemoveTempFolder(m_root.file("tmp/" + uuid)));
    EXPECT_TRUE(fs::exists(m_root.file("tmp/" + uuid)));
}

// A temporary folder the environment names that cannot take this user's files is passed
// over for the next, and "/tmp" last; each passed over is named with the system's reason.
TEST_F(Folders, AnUnusableTempFolderIsPassedOverAndNamed)
{
    Touch(m_root.file("file"));
    fs::create_directories(m_root.file("free"));
    const std::string missing = m_root.file("free/new/sub");
    // An empty tmp leaves TMP unset. In the last case TMPDIR names a file and fails with ENOTDIR,
    // then TMP names "free" and is taken, so one error is expected. In the case before, TMP and
    // TEMP are both unset and only "/tmp" is left.
    struct Case {
        const char* name;
        std::string tmpdir, tmp;
        std::string chosen;
        std::vector<int> errors; // of the folders passed over, in order
    } cases[] = {
        {"a missing folder that can be made", missing, "", missing, {}},
        {"under a file", m_root.file("file/sub"), "", "/tmp", {ENOTDIR}},
        {"a file, TMP next", m_root.file("file"), m_root.file("free"), m_root.file("free"), {ENOTDIR}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdxtest::ScopedEnv tmpdir("TMPDIR", c.tmpdir.c_str());
        tdxtest::ScopedEnv tmp("TMP", c.tmp.empty() ? nullptr : c.tmp.c_str());
        tdxtest::ScopedEnv temp("TEMP", nullptr);
        const stTempFolderChoice choice = ChooseTempFolder();
        EXPECT_EQ(choice.m_strFolder, c.chosen);
        EXPECT_EQ(GetSystemTempFolder(), c.chosen);
        std::vector<int> errors;
        for (const stUnusableTempFolder& folder : choice.m_unusable)
            errors.push_back(folder.m_nError);
        EXPECT_EQ(errors, c.errors);
        if (!c.errors.empty()) {
            EXPECT_EQ(choice.m_unusable[0].m_strVariable, "TMPDIR");
            EXPECT_EQ(choice.m_unusable[0].m_strFolder, c.tmpdir);
        }
        wxString run;
        ASSERT_TRUE(CreateUniqueTempFolder(run));
        EXPECT_TRUE(run.StartsWith(c.chosen + "/")) << run;
        EXPECT_EQ(TempFolderFailure(), "");
        const wxString told = DescribeTempFolderChoice(choice, run);
        // A first choice that works gives no message; the user is told only when a folder was
        // passed over.
        if (c.errors.empty()) {
            EXPECT_EQ(told, "");
        } else {
            EXPECT_EQ(told, "The temporary folder " + c.tmpdir + " (TMPDIR) cannot be used: " +
                                wxSysErrorMsgStr(ENOTDIR) + ".\nThis run's temporary files go to " + c.chosen +
                                " instead.");
        }
        // One case puts its run in the real "/tmp", outside the tree, so the test must remove it
        // itself.
        EXPECT_TRUE(RemoveTempFolder(run));
    }
}

} // namespace
