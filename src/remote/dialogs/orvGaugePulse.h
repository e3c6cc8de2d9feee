#pragma once
// A progress bar that moves without a share while a transfer waits on its server (an FTP
// upload whose bytes are all sent, while the server still takes them and holds its reply):
// pulsed on a timer of its own until it is stopped or shows a share again. GUI thread only.
#include <wx/timer.h>

class wxGauge;

namespace orv {

class GaugePulse : public wxTimer {
public:
    explicit GaugePulse(wxGauge* gauge) : m_pGauge(gauge) {}
    ~GaugePulse() override;
    // Starts moving the bar (it goes on moving when already started).
    void StartPulse();
    void StopPulse();

private:
    void Notify() override;

    wxGauge* m_pGauge; // not owned; outlives the pulse
};

} // namespace orv
