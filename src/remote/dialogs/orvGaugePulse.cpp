#include "remote/dialogs/orvGaugePulse.h"

#include <wx/gauge.h>

namespace orv {

namespace {

// A step of the toolkit's moving block each tenth of a second: it crosses the bar in about
// a second and looks like motion, not jumps.
constexpr int kPulseMs = 100;

} // namespace

GaugePulse::~GaugePulse() { Stop(); }

void GaugePulse::StartPulse()
{
    if (IsRunning())
        return;
    m_pGauge->Pulse();
    Start(kPulseMs);
}

void GaugePulse::StopPulse() { Stop(); }

void GaugePulse::Notify()
{
    if (m_pGauge->IsShownOnScreen())
        m_pGauge->Pulse();
}

} // namespace orv
