// Test entry for the window layers: starts the GUI library when a display exists and turns
// every wx assertion into a test failure. Without a display only headless tests run.
#include "support/GuiTest.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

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

} // namespace

namespace tdxtest {
bool HaveDisplay()
{
    return g_haveDisplay;
}
} // namespace tdxtest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        wxApp::SetInstance(new tdxTestApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
            std::fprintf(stderr, "cannot start the GUI library on display %s\n", display);
            return 2;
        }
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
