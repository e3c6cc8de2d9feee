#pragma once
// Driving modal dialogs with real input under Xvfb: the action runs from a timer inside the
// dialog's modal loop once the dialog is on screen; a dialog still open after a bounded
// number of polls is ended with kNotAnswered so that a broken test fails instead of hanging.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>

namespace tdxtest {

inline constexpr int kNotAnswered = -12345;

// Shows the dialog modally and runs act on it once it is shown; answers ShowModal's result.
inline int RunModal(wxDialog& dialog, const std::function<void(wxDialog&)>& act)
{
    constexpr int kPollMs = 25, kSettlePolls = 4, kPollLimit = 800; // 20 s at most
    int polls = 0, shownPolls = 0;
    bool acted = false;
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
        if (!acted && ++shownPolls >= kSettlePolls) {
            acted = true;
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
