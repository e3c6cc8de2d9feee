#pragma once
// Prints a printout into a PDF file without a printer, through wxPrinter and the
// toolkit's print-to-file backend (for tests and developer tools). GTK prints without its
// dialog only to real printers, so the print dialog is shown with the file printer, the
// output file and the format preset, and answered at once. GUI thread only.
#include <wx/string.h>

class wxPrintout;
class wxWindow;
class wxPrintData;

namespace tdxprint {

// Answers true when the printer reports success; error then empty, else why not.
bool PrintToPdf(wxPrintout& printout, const wxString& path, wxWindow* parent, wxString* error = nullptr,
                const wxPrintData* settings = nullptr);

} // namespace tdxprint
