#pragma once
// For tests run by gui_test_main.cpp: whether the GUI library could be started.
#include <gtest/gtest.h>

namespace tdxtest {
bool HaveDisplay();
} // namespace tdxtest

// Skips a test that needs fonts, system colours or device contexts when no X display exists
// (scripts/test.sh provides one).
#define TDX_NEED_DISPLAY()                                                                         \
    do {                                                                                           \
        if (!::tdxtest::HaveDisplay())                                                             \
            GTEST_SKIP() << "needs a display";                                                     \
    } while (0)
