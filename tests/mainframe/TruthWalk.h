#pragma once
// A seeded walk of user steps through the real main window: paths typed, pasted, dropped,
// opened and picked from a box's history, Go, F5, the Close tools, the ignore options, the
// encoding tools, the views, F3/F4 and resizes, and the commands of the page's files or Stop
// given while a compare is held at its last step (F5 often after a stop), all as real input,
// with the files changed between steps as the outside world changes them. After every step, once the window is idle, it
// checks what the user sees against the files and a fresh headless compare of them. The
// window tests run a few seeds; tdx-truthwalk (bench/truthwalk) replays one or soaks.
#include "MainWindowFixture.h"

#include <cstdint>
#include <string>

class TruthWalkTest : public MainWindowTest {
protected:
    // Walks `steps` steps drawn from `seed`. A fault is a test failure that names the seed,
    // the steps so far and a screenshot; the first ends the walk unless goOn. Answers the
    // number of steps that ran clean before the first fault.
    int Walk(uint32_t seed, int steps, bool goOn = false);
    // The last walk's first fault with its step, on one line ("" when it ran clean).
    std::string m_firstFault;
};
