// Test entry: starts wxBase and turns every wx assertion into a test failure,
// so that a failed check never opens a dialog or passes unnoticed.
#include "support/Need.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>
#include <cstdio>

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion failed in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
        << (msg.empty() ? "" : " - ") << msg.utf8_str().data();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tdxtest::EndWithTheRun();
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::fprintf(stderr, "cannot initialise wxWidgets\n");
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);
    wxLog::EnableLogging(false); // tests check results, not log noise
    return tdxtest::ExitStatus(RUN_ALL_TESTS());
}
