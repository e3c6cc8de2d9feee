#pragma once
// The progress box of a long print job: the program's name in its title, "Printing page N
// of M" (or "Printing page N" while the total is not known), a bar and Cancel. Cancel,
// Escape and the title bar's close button each cancel the job once. GUI thread only.
#include "dialogs/tdDialog.h"

#include <wx/string.h>

#include <functional>

class wxGauge;
class wxStaticText;

class tdxPrintProgress : public tdDialog {
public:
    tdxPrintProgress(wxWindow* parent, std::function<void()> cancel);

    // The page being printed, counted from 1 in the job, and the job's pages (0: not known).
    void ShowPage(int page, int total);
    // The job has ended: the box goes, and nothing it still receives reaches the job.
    void Finish();

private:
    static wxString PageText(int page, int total);
    void CancelJob();

    wxStaticText* m_pText = nullptr;
    wxGauge* m_pGauge = nullptr;
    std::function<void()> m_fnCancel;
    bool m_bCancelled = false;
};
