#pragma once
// Driving modal dialogs with real input under Xvfb: the action runs from a timer inside the
// dialog's modal loop once the dialog is on screen, raised over other windows, and again
// while the dialog stays open (test programs share the server and its pointer, so an
// action must be safe to repeat); a dialog still open after a bounded number of polls is
// ended with kNotAnswered so that a broken test fails instead of hanging. Test programs
// that move the pointer take one lock per display for the whole test.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace tdxtest {

inline constexpr int kNotAnswered = -12345;

// Held by a test that moves the pointer or types: one such test at a time per display.
class PointerLock {
public:
    PointerLock()
    {
        const char* display = std::getenv("DISPLAY");
        std::string name = "/tmp/tdx-pointer-";
        for (const char* c = display ? display : ""; *c; ++c)
            name += (*c == ':' || *c == '/') ? '_' : *c;
        m_fd = ::open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~PointerLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PointerLock(const PointerLock&) = delete;
    PointerLock& operator=(const PointerLock&) = delete;

private:
    int m_fd = -1;
};

// Shows the dialog modally and runs act on it once it is shown; answers ShowModal's result.
inline int RunModal(wxDialog& dialog, const std::function<void(wxDialog&)>& act)
{
    constexpr int kPollMs = 25, kSettlePolls = 4, kRepeatPolls = 40, kPollLimit = 800; // 20 s at most
    int polls = 0, shownPolls = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++polls;
        if (!dialog.IsModal())
            return;
        if (polls > kPollLimit) {
            dialog.EndModal(kNotAnswered);
            return;
        }
        if (!dialog.IsShownOnScreen())
            return;
        ++shownPolls;
        if (shownPolls == kSettlePolls || (shownPolls > kSettlePolls && shownPolls % kRepeatPolls == 0)) {
            dialog.Raise();
            wxYield();
            act(dialog);
        }
    });
    timer.Start(kPollMs);
    const int result = dialog.ShowModal();
    timer.Stop();
    return result;
}

// A real click on the middle of a window.
inline void Click(wxWindow* window)
{
    wxUIActionSimulator sim;
    const wxRect r = window->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    wxYield();
    sim.MouseClick();
}

// A real key press with the pointer over the dialog (no window manager gives focus).
inline void PressKey(wxWindow* dialog, int key, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator sim;
    const wxRect r = dialog->GetScreenRect();
    sim.MouseMove(r.x + 5, r.y + 5);
    wxYield();
    sim.Char(key, modifiers);
}

} // namespace tdxtest
