#pragma once
// The print job as the toolkit runs it: what the user chose in its print dialog, the job of
// one printout from its first page to its end (the pages the toolkit hands over, their
// placement on the paper, the progress box and a cancel), and whether the toolkit can print
// at all without a printer queue (its print-to-file printer). GUI thread only.
#include <wx/string.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class tdxPrintout;
class tdxPrintProgress;
class wxPrintData;
class wxPrinter;
class wxWindow;

namespace tdxprint {

// What the user chose in the print dialog for the job now running.
struct stJobChoice {
    // The lowest and the highest page asked for (from 1).
    int m_nFrom = 1;
    int m_nTo = 1;
    int m_nCopies = 1;
    // Every page, or the ranges below.
    bool m_bEveryPage = true;
    // Each range asked for, its first and last page (from 1), in the user's order.
    std::vector<std::pair<int, int>> m_aRanges;
};
// Whether the choice asks for at least one of the pages 1 to lastPage.
bool AsksForAPageOf(const stJobChoice& choice, int lastPage);

// The choice of the print job that a printer runs on these settings (its own print data);
// "all pages" is 1 to lastPage. False when no job runs on them.
bool GetJobChoice(const wxPrintData& data, int lastPage, stJobChoice& choice);

// One printout's job, from its first page to its end. The toolkit is told the document's
// page count (it picks the pages of the user's ranges itself, and the library would give it
// the number of pages asked for, so that it cut every range to that many first pages), and
// each page is laid on the paper from its corner in every orientation (the library moves
// the page by the paper's top and left margins, the toolkit by those of the orientation:
// a landscape page lost its right margin). A long job shows a progress box, "Printing page
// N of M" with its Cancel; the windows stay disabled meanwhile.
class tdxPrintJob {
public:
    // Takes the job that a printer runs on these settings; nothing when none runs.
    tdxPrintJob(const wxPrintData& settings, int pageCount, wxWindow* parent);
    ~tdxPrintJob();
    tdxPrintJob(const tdxPrintJob&) = delete;
    tdxPrintJob& operator=(const tdxPrintJob&) = delete;

    bool IsTaken() const { return m_pOperation != nullptr; }
    // A page has been drawn (its number in the document, from 1). The toolkit draws each
    // page once per copy, in a row when the copies are not collated.
    void PagePrinted(int page);
    // No further page is printed; the printer reports a cancel and the file printer writes
    // no file.
    void Cancel();

    struct stHooks;

private:
    void* m_pOperation = nullptr; // the toolkit's job, referenced while taken
    std::unique_ptr<stHooks> m_pHooks;
    wxWindow* m_pParent;
    tdxPrintProgress* m_pProgress = nullptr; // a top-level window, destroyed with the job
    int m_nLastPage = 0;
    int m_nPlace = 0; // the last page's place among the pages of the job's ranges, from 1
    long long m_nStartMs = 0;
    long long m_nShownMs = 0; // the box's last count
    bool m_bProgressActive = false;
};

// The pages typed into the print dialog's Pages box with each range from its lower page to
// its higher one ("3-2" is "2-3"), the rest as typed: the toolkit reads a range typed
// backwards as its first page alone.
std::string OrderPageRanges(const std::string& typed);

// Prints a printout through its print dialog (or without it) with a printer, as its job:
// the printout reaches the toolkit's job through the printer's settings, and every window
// is disabled until the job returns, so that nothing closes or changes what is printed.
// Answers wxPrinter::Print's answer.
bool RunPrintJob(wxPrinter& printer, wxWindow* parent, tdxPrintout& printout, bool prompt = true);
// The failure of the last job, told in one box: the program's words, then what the toolkit
// said of it (for one that could not open its file, the file and the reason).
wxString JobFailureText();
// Cancels the job of RunPrintJob that runs now, in its print dialog or printing: false when
// none runs.
bool CancelRunningJob();

// Whether the toolkit's print dialog offers its print-to-file printer: printing then works
// on a machine without any printer queue.
bool CanPrintToFile();

} // namespace tdxprint
