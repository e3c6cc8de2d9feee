/*
 * Shows a running job's page count and passes at most one cancel request back to it. The button,
 * Escape and a close that can be vetoed end in CancelJob, which calls the job's function and
 * leaves the box open; Finish later removes it.
 */
#include "dialogs/tdxPrintProgress.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int kGaugeWidth = 320;

} // namespace

tdxPrintProgress::tdxPrintProgress(wxWindow* parent, std::function<void()> cancel) : m_fnCancel(std::move(cancel))
{
    wxDialog::Create(parent, wxID_ANY, _("Tandemix - Printing"), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU, wxS("dialog"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Room for the longest text a job gives, so the box keeps its size while it counts.
    m_pText = new wxStaticText(this, wxID_ANY, PageText(999999, 999999));
    column->Add(m_pText, 0, wxALL | wxEXPAND, 12);
    m_pGauge = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxSize(kGaugeWidth, -1));
    column->Add(m_pGauge, 0, wxLEFT | wxRIGHT | wxEXPAND, 12);
    auto* cancelButton = new wxButton(this, wxID_CANCEL, _("Cancel"));
    column->Add(cancelButton, 0, wxALL | wxALIGN_RIGHT, 12);
    SetSizerAndFit(column);
    SetEscapeId(wxID_CANCEL);
    cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CancelJob(); });
    // The close button asks the job to end; the job closes the box once it has.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) {
            event.Veto();
            CancelJob();
        } else {
            event.Skip();
        }
    });
    m_pText->SetLabelText(PageText(0, 0));
    CentreOnParent();
}

wxString tdxPrintProgress::PageText(int page, int total)
{
    if (total > 0)
        return wxString::Format(_("Printing page %d of %d"), page, total);
    return wxString::Format(_("Printing page %d"), page);
}

void tdxPrintProgress::ShowPage(int page, int total)
{
    m_pText->SetLabelText(PageText(page, total));
    if (total > 0) {
        // wxGauge expects a value within its range, so the range is set first and the page
        // clamped: page 12 of 10 fills the bar.
        if (m_pGauge->GetRange() != total)
            m_pGauge->SetRange(total);
        m_pGauge->SetValue(std::clamp(page, 0, total));
    } else {
        m_pGauge->Pulse();
    }
}

void tdxPrintProgress::Finish()
{
    // Destroy deletes a top-level window later, from the event loop, so a click could still
    // arrive; without its function CancelJob then calls nothing.
    m_fnCancel = nullptr;
    Destroy();
}

void tdxPrintProgress::CancelJob()
{
    if (m_bCancelled)
        return;
    // Set before the call, so a second request arriving while the function runs is ignored.
    m_bCancelled = true;
    if (m_fnCancel)
        m_fnCancel();
}
