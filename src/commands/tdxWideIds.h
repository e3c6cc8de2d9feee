#pragma once
// Command ids from 32767 up (the sync, remote and toolbar-size commands) are valid on this
// platform, but wxWidgets 3.2 checks menu item ids against a 16-bit limit another platform
// has and asserts. While a guard lives, that one check is let pass; every other assertion
// goes to the handler installed before. GUI thread only; guards do not nest across threads.
#include <wx/debug.h>

class tdxWideIdGuard {
public:
    tdxWideIdGuard();
    ~tdxWideIdGuard();
    tdxWideIdGuard(const tdxWideIdGuard&) = delete;
    tdxWideIdGuard& operator=(const tdxWideIdGuard&) = delete;

private:
    wxAssertHandler_t m_previous;
};
