#pragma once
// Driving modal dialogs with real input: the action runs from a timer inside the dialog's
// modal loop once the dialog is on screen and active; a dialog still open after a bounded
// number of polls is ended with kNotAnswered, so that a broken test fails instead of hanging.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "support/RealInput.h"

#include <functional>
#include <string>

namespace tdxtest {

inline constexpr int kNotAnswered = -12345;

// Shows the dialog modally and runs act on it once it is shown; answers ShowModal's result.
inline int RunModal(wxDialog& dialog, const std::function<void(wxDialog&)>& act)
{
    constexpr int kPollMs = 25, kSettlePolls = 4, kPollLimit = 800; // 20 s at most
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
        if (shownPolls == kSettlePolls) { // once: the action serves events while its input arrives
            Activate(&dialog);
            act(dialog);
        }
    });
    timer.Start(kPollMs);
    const int result = dialog.ShowModal();
    timer.Stop();
    return result;
}

// Escape typed into the dialog, as a user closes it from the keyboard.
inline void PressEscape(wxDialog* dialog)
{
    Activate(dialog);
    PressKeys("Escape");
}

} // namespace tdxtest
