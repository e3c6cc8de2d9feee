#pragma once
// The print job as the toolkit runs it: what the user chose in its print dialog, a cancel,
// and whether the toolkit can print at all without a printer queue (its print-to-file
// printer). GUI thread only.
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

// While it lives, a print job started with its print dialog shows the toolkit's print
// progress (the page being printed, and Cancel) once printing takes more than a moment;
// its Cancel ends the job as a cancel, and the file printer then writes no file.
class tdxJobProgress {
public:
    tdxJobProgress();
    ~tdxJobProgress();
    tdxJobProgress(const tdxJobProgress&) = delete;
    tdxJobProgress& operator=(const tdxJobProgress&) = delete;

private:
    unsigned m_nSignal = 0;
    unsigned long m_nHook = 0;
};

// Whether the toolkit's print dialog offers its print-to-file printer: printing then works
// on a machine without any printer queue.
bool CanPrintToFile();

} // namespace tdxprint
