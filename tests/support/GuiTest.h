#pragma once
// For tests run by gui_test_main.cpp: whether the GUI library could be started.
#include "support/Need.h"

#include <gtest/gtest.h>

namespace tdxtest {
bool HaveDisplay();
} // namespace tdxtest

// A test that needs fonts, system colours, device contexts or real windows begins with this:
// without a display it is skipped (or fails, under TDX_REQUIRE_DISPLAY=1).
#define TDX_NEED_DISPLAY() TDX_NEED(::tdxtest::HaveDisplay(), "a display")
