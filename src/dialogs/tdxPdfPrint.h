#pragma once
// The print job as the toolkit runs it: what the user chose in its print dialog, and a
// cancel. And printing into a PDF file without a printer, through wxPrinter and the
// toolkit's print-to-file backend (for tests and developer tools): GTK prints without its
// dialog only to real printers, so the print dialog is shown with the file printer, the
// output file and the format preset, and answered at once. GUI thread only.
#include <wx/string.h>

class wxPrintout;
class wxWindow;
class wxPrintData;

namespace tdxprint {

// What the user chose in the print dialog for the job now running.
struct stJobChoice {
    int m_nFrom = 1;
    int m_nTo = 1;
    int m_nCopies = 1;
};
// The choice of the print job that a printer runs on these settings (its own print data);
// "all pages" is 1 to lastPage. False when no job runs on them.
bool GetJobChoice(const wxPrintData& data, int lastPage, stJobChoice& choice);
// Cancels that job: no page is printed, and the printer reports a cancel.
void CancelJob(const wxPrintData& data);

// Print settings that print into a PDF file through the toolkit's file printer. False (with
// why) when the toolkit's print functions are missing.
bool SetPdfOutput(wxPrintData& data, const wxString& path, wxString* error = nullptr);

// While it lives, the toolkit offers only its file printer and its print dialog is answered
// OK once that printer is selected; a dialog never answered is cancelled after 30 s. With
// page ranges (the toolkit's 0-based text, as "4-2"), they are chosen in the dialog first.
class tdxPdfDialogAnswer {
public:
    explicit tdxPdfDialogAnswer(const char* pageRanges = nullptr);
    ~tdxPdfDialogAnswer();
    tdxPdfDialogAnswer(const tdxPdfDialogAnswer&) = delete;
    tdxPdfDialogAnswer& operator=(const tdxPdfDialogAnswer&) = delete;
    bool Answered() const;

    struct stState;

private:
    stState* m_pState;
};

// Answers true when the printer reports success; error then empty, else why not.
bool PrintToPdf(wxPrintout& printout, const wxString& path, wxWindow* parent, wxString* error = nullptr,
                const wxPrintData* settings = nullptr);

} // namespace tdxprint
