#pragma once
// Fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE) and the crash report. One sent by another
// process (kill, as a user or a watchdog sends it) faulted nothing, so its handler only
// writes a byte to a pipe and returns: the report is made by the event loop (whichever
// runs, a modal one too), where the toolkit and the allocator are safe to use, and not in
// the middle of whatever the signal interrupted. A fault of the program itself cannot
// return to the code that faulted: it goes to the handler that was in place before (the
// library's, which makes the report inside the handler).
// Install once, on the GUI thread, after the library's handlers.
#include <functional>

// False when the pipe or its event source could not be set up (sent signals then go to the
// earlier handler too). `report` runs on the GUI thread, once.
bool tdxReportSentFatalSignalsFromTheLoop(std::function<void()> report);
