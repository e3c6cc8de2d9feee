// Test entry for the window layers. It gives the test process an X server and a window
// manager of its own (unless TDX_OWN_DISPLAY=0, which keeps $DISPLAY, to watch a test), starts
// the GUI library, turns every wx assertion into a test failure, saves a screenshot when an
// assertion fails, and fails the process when its stderr gets a toolkit warning. Without any
// display only headless tests run (TDX_NEED_DISPLAY skips or fails the others).
#include "support/GuiTest.h"
#include "support/Need.h"
#include "support/RealInput.h"
#include "support/TempDir.h"
#include "support/XDisplay.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/init.h>
#include <wx/log.h>

#include <glib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool g_haveDisplay = false;

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    // Where it was asked from: an assertion inside the toolkit names only the toolkit's line.
    wxAppTraits* traits = wxTheApp ? wxTheApp->GetTraits() : nullptr;
    const wxString stack = traits ? traits->GetAssertStackTrace() : wxString();
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion failed in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
        << (msg.empty() ? "" : " - ") << msg.utf8_str().data() << "\n"
        << stack.utf8_str().data();
}

class tdxTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Everything the process writes to stderr passes through here on its way out, so that a
// toolkit warning, which the toolkit prints and forgets, fails the test that caused it.
class StderrWatch {
public:
    void Start()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_original = fcntl(2, F_DUPFD_CLOEXEC, 3);
        m_write = fds[1];
        std::fflush(stderr);
        dup2(m_write, 2); // the copy on 2 is inherited by tools the tests run, as stderr should be
        m_reader = std::thread([this, read = fds[0]] { Read(read); });
    }
    // Puts stderr back and answers the warnings that fail the process.
    std::vector<std::string> Stop()
    {
        if (m_reader.joinable()) {
            std::fflush(stderr);
            dup2(m_original, 2);
            close(m_write);
            m_stopping = true; // a child that outlives the tests may hold the pipe open
            m_reader.join();
        }
        std::vector<std::string> failing;
        for (const std::string& line : tdxtest::ToolkitWarningsIn(m_text))
            if (!tdxtest::IsWarningBeingMended(line))
                failing.push_back(line);
        return failing;
    }

private:
    void Read(int fd)
    {
        constexpr size_t kKept = 64 << 20;
        char buffer[4096];
        for (;;) {
            pollfd ready{fd, POLLIN, 0};
            const int polled = poll(&ready, 1, 100);
            if (polled == 0 && m_stopping)
                break;
            if (polled <= 0)
                continue;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            (void)!write(m_original, buffer, static_cast<size_t>(n));
            if (m_text.size() < kKept)
                m_text.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
    }

    int m_original = -1;
    int m_write = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_reader;
    std::string m_text; // the reader's until it is joined
};

// The screen at the first failed assertion of each test, beside the test's other output.
class ScreenshotOnFailure : public ::testing::EmptyTestEventListener {
    // The test is noted here: asking gtest for it while it reports a result would deadlock.
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        m_name = std::string(test.test_suite_name()) + "." + test.name();
        m_saved = false;
    }
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed() || m_saved || !g_haveDisplay || m_name.empty())
            return;
        m_saved = true;
        const std::string path = tdxtest::TestOutputPath(m_name + ".png");
        if (tdxtest::SaveScreenshot(path))
            std::printf("screen at the failure: %s\n", path.c_str());
    }
    std::string m_name;
    bool m_saved = false;
};

// A loaded X server now and then refuses a client. A failed start leaves the GUI library
// half set up, so the program starts itself again, a few times.
[[noreturn]] void RetryOrGiveUp(char** originalArgv, tdxtest::OwnDisplay& own)
{
    constexpr int kTries = 4;
    const char* env = std::getenv("TDX_GUI_START_TRY");
    const int done = (env ? std::atoi(env) : 0) + 1;
    std::fprintf(stderr, "cannot start the GUI library on display %s (try %d of %d)\n", std::getenv("DISPLAY"),
                 done, kTries);
    own.Stop();
    if (done < kTries) {
        setenv("TDX_GUI_START_TRY", std::to_string(done).c_str(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300 * done));
        execv("/proc/self/exe", originalArgv);
        std::perror("cannot start the test program again");
    }
    std::exit(2);
}

bool ListingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace

namespace tdxtest {
bool HaveDisplay()
{
    return g_haveDisplay;
}
} // namespace tdxtest

int main(int argc, char** argv)
{
    std::vector<char*> originalArgv(argv, argv + argc); // gtest takes its flags out of argv
    originalArgv.push_back(nullptr);
    const bool listing = ListingOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    tdxtest::EndWithTheRun();
    if (listing)
        return RUN_ALL_TESTS();

    tdxtest::OwnDisplay own;
    const char* ownSetting = std::getenv("TDX_OWN_DISPLAY");
    if (!(ownSetting && std::strcmp(ownSetting, "0") == 0) && !own.Start()) {
        if (tdxtest::RequireEverything()) {
            std::fprintf(stderr, "missing: an X server of the test's own (Xvfb and openbox)\n");
            return 2;
        }
    }
    // No session bus on a test's server: the accessibility bridge stays off and the toolkit
    // keeps its settings in memory.
    setenv("NO_AT_BRIDGE", "1", 0);
    setenv("GSETTINGS_BACKEND", "memory", 0);
    // The toolkit's settings of the tests, ahead of the system's; the real programs that the
    // tests start inherit them.
    const char* configDirs = std::getenv("XDG_CONFIG_DIRS");
    setenv("XDG_CONFIG_DIRS",
           (std::string(TDX_TOOLKIT_SETTINGS) + ":" + (configDirs && *configDirs ? configDirs : "/etc/xdg")).c_str(), 1);
    StderrWatch watch;
    watch.Start();
    // A test sets HOME and TMPDIR for itself, and the toolkit keeps the data, settings, cache
    // and temporary folders it found first: one test's, removed with it, which the later tests
    // of the process would make again and write into. The process's tests share folders of its
    // own; the programs they start take theirs from their own environment again.
    std::unique_ptr<tdxtest::TempDir> toolkitData;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        // Until the application runs, wx holds its messages back; a failed start should say why.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxApp::SetInstance(new tdxTestApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
            watch.Stop();
            RetryOrGiveUp(originalArgv.data(), own);
        }
        g_haveDisplay = true;
        // Once the library has started: a start tried again would leave it behind.
        toolkitData = std::make_unique<tdxtest::TempDir>();
        const std::string base = toolkitData->path();
        const tdxtest::ScopedEnv data("XDG_DATA_HOME", (base + "/data").c_str());
        const tdxtest::ScopedEnv config("XDG_CONFIG_HOME", (base + "/config").c_str());
        const tdxtest::ScopedEnv cache("XDG_CACHE_HOME", (base + "/cache").c_str());
        const tdxtest::ScopedEnv state("XDG_STATE_HOME", (base + "/state").c_str());
        const tdxtest::ScopedEnv temporary("TMPDIR", base.c_str());
        g_get_tmp_dir();
        g_get_user_data_dir();
        g_get_user_config_dir();
        g_get_user_cache_dir();
        g_get_user_state_dir();
        g_get_user_runtime_dir();
    }
    wxSetAssertHandler(FailOnAssert);
    wxLog::EnableLogging(false); // tests check results, not log noise
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
    int status = RUN_ALL_TESTS();
    if (g_haveDisplay) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    for (const std::string& line : watch.Stop()) {
        std::fprintf(stderr, "a toolkit warning fails this test program: %s\n", line.c_str());
        status = 1;
    }
    own.Stop();
    return tdxtest::ExitStatus(status);
}
