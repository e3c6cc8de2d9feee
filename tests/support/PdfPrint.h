#pragma once
// Printing into a PDF file without a printer, for tests and the print tool: the toolkit
// prints without its dialog only to real printers, so the print dialog is shown with the
// print-to-file printer, the output file and the format preset, and answered at once from a
// timer that runs inside the dialog's own loop. The page-setup dialog is answered the same
// way. GUI thread only.
#include <wx/string.h>

#include <string>

class wxPrintData;
class wxPrintout;
class wxWindow;

namespace tdxtest {

// Print settings that print into a PDF file through the toolkit's file printer.
bool SetPdfOutput(wxPrintData& data, const wxString& path, wxString* error = nullptr);

// While it lives, the toolkit offers only its file printer and its print dialog is answered
// OK once that printer is selected; a dialog never answered is cancelled after 30 s. With
// page ranges (the toolkit's 0-based text, as "4-2"), they are chosen in the dialog first,
// and with a paper (the toolkit's name, as "iso_a5") that paper.
class PrintDialogAnswer {
public:
    explicit PrintDialogAnswer(const char* pageRanges = nullptr, const char* paper = nullptr);
    ~PrintDialogAnswer();
    PrintDialogAnswer(const PrintDialogAnswer&) = delete;
    PrintDialogAnswer& operator=(const PrintDialogAnswer&) = delete;
    // Also chosen in the dialog before OK: landscape pages, and the file printer with the PDF
    // file printed into, given to the dialog before it lists that printer (for a job whose
    // settings name no printer: one selected already keeps the file its settings name).
    void ChooseLandscape();
    // Copies, collated (1 2 3, 1 2 3) or each page's copies in a row (1 1, 2 2, 3 3).
    void ChooseCopies(int copies, bool collate);
    void ChooseOutput(const wxString& pdf);
    bool Answered() const;

    struct stState;

private:
    stState* m_pState;
};

// Answers the toolkit's page-setup dialog with a response (GTK_RESPONSE_OK -5, CANCEL -6)
// once it shows; one still open after 20 s is cancelled.
class PageSetupAnswer {
public:
    explicit PageSetupAnswer(int response);
    ~PageSetupAnswer();
    PageSetupAnswer(const PageSetupAnswer&) = delete;
    PageSetupAnswer& operator=(const PageSetupAnswer&) = delete;
    bool Answered() const;

    struct stState;

private:
    stState* m_pState;
};

// While it lives, the print job's progress box is answered as a user answers it: once it
// shows, its Cancel is clicked through the X server. Whether the other windows of the
// program were enabled when it showed is kept (a print keeps them disabled).
class PrintProgressCancel {
public:
    PrintProgressCancel();
    ~PrintProgressCancel();
    PrintProgressCancel(const PrintProgressCancel&) = delete;
    PrintProgressCancel& operator=(const PrintProgressCancel&) = delete;
    bool Clicked() const;
    // The text and the title the box showed when it was clicked.
    std::string ShownText() const;
    std::string ShownTitle() const;
    // The page of the document the toolkit had drawn last then (from 1; a copy draws it again).
    int LastPageDrawn() const;
    bool WindowsWereEnabled() const;

    struct stState;

private:
    stState* m_pState;
};

// Prints into a PDF file (the program's printout as its job, tdxprint::RunPrintJob), with
// page ranges as PrintDialogAnswer takes them chosen in its dialog; answers true when the
// printer reports success, error then empty, else why not.
bool PrintToPdf(wxPrintout& printout, const wxString& path, wxWindow* parent, wxString* error = nullptr,
                const wxPrintData* settings = nullptr, const char* pageRanges = nullptr);

} // namespace tdxtest
