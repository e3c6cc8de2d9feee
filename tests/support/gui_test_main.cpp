// Test entry for the window layers: starts the GUI library when a display exists and turns
// every wx assertion into a test failure. Without a display only headless tests run.
#include "support/GuiTest.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool g_haveDisplay = false;

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion failed in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
        << (msg.empty() ? "" : " - ") << msg.utf8_str().data();
}

class tdxTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A loaded X server now and then refuses one of many short-lived clients. A failed start
// leaves the GUI library half set up, so the program starts itself again, a few times.
[[noreturn]] void RetryOrGiveUp(char** originalArgv, const char* display)
{
    constexpr int kTries = 4;
    const char* env = std::getenv("TDX_GUI_START_TRY");
    const int done = (env ? std::atoi(env) : 0) + 1;
    std::fprintf(stderr, "cannot start the GUI library on display %s (try %d of %d)\n", display, done,
                 kTries);
    if (done < kTries) {
        setenv("TDX_GUI_START_TRY", std::to_string(done).c_str(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300 * done));
        execv("/proc/self/exe", originalArgv);
        std::perror("cannot start the test program again");
    }
    std::exit(2);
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
    ::testing::InitGoogleTest(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        // Until the application runs, wx holds its messages back; a failed start should say why.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxApp::SetInstance(new tdxTestApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            RetryOrGiveUp(originalArgv.data(), display);
        g_haveDisplay = true;
    }
    wxSetAssertHandler(FailOnAssert);
    wxLog::EnableLogging(false); // tests check results, not log noise
    const int status = RUN_ALL_TESTS();
    if (g_haveDisplay) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    return status;
}
