#pragma once
// What a test needs of the machine: a display, a server program, a tool. Without it the test
// is skipped, unless TDX_REQUIRE_DISPLAY=1 (scripts/test.sh and so CI set it): then the run
// must not pass with the test unrun, and the test fails naming what was missing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>

namespace tdxtest {

inline bool RequireEverything()
{
    const char* value = std::getenv("TDX_REQUIRE_DISPLAY");
    return value && std::strcmp(value, "1") == 0;
}

// The test program goes when the run that started it goes (an interrupted ctest), and its
// servers and windows with it, instead of running on alone.
inline void EndWithTheRun()
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// A test program's exit status: ctest counts a run whose every test was skipped as not run
// (SKIP_RETURN_CODE), and one where any test passed or failed by its outcome.
inline int ExitStatus(int status)
{
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    return status == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0 ? 77 : status;
}

} // namespace tdxtest

#define TDX_NEED(condition, what)                                                                  \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            if (::tdxtest::RequireEverything())                                                    \
                FAIL() << "missing: " << (what);                                                   \
            GTEST_SKIP() << "needs " << (what);                                                    \
        }                                                                                          \
    } while (0)
