// The printing commands: print and preview of the active compare page (the result or one
// file), the printer probe, the stored page settings and the page setup. The preview uses
// the settings the next print starts from, so both break their pages alike.
#include "mainframe/TandemixXFrame.h"

#include "dialogs/tdxPrintJob.h"
#include "dialogs/tdxPrintHelper.h"
#include "dialogs/tdxPrintout.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdxPagePrint.h"
#include "options/tdxOptions.h"

#include <wx/cmndata.h>
#include <wx/paper.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace {

// The system's printer list answers 0 when a printer queue is installed; without one the
// toolkit's print dialog can still print to a file, and only when neither can, nothing can.
bool ProbeWithLpstat()
{
    // Looked up first: a missing program means no queue, and a failed start would print the
    // child's error on the program's output.
    wxPathList path;
    path.AddEnvList(wxS("PATH"));
    const wxString program = path.FindAbsoluteValidPath(wxS("lpstat"));
    if (program.empty())
        return false;
    const wchar_t* argv[] = {program.wc_str(), L"-a", nullptr};
    wxLogNull quiet;
    return wxExecute(argv, wxEXEC_SYNC) == 0;
}

bool SomethingCanPrint()
{
    return ProbeWithLpstat() || tdxprint::CanPrintToFile();
}

// The size of a paper id in millimetres; empty for an unknown id.
wxSize PaperSizeMm(int paperId)
{
    if (!wxThePrintPaperDatabase)
        return wxSize();
    const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(static_cast<wxPaperSize>(paperId));
    return paper ? wxSize(paper->GetWidth() / 10, paper->GetHeight() / 10) : wxSize();
}

// The print kind of a print or preview command.
int PrintKindOf(int id)
{
    switch (id) {
    case ID_FILE_PRINT_FIRST:
    case ID_FILE_PREVIEW_FIRST:
        return tdxprint::PRINT_FIRST;
    case ID_FILE_PRINT_SECOND:
    case ID_FILE_PREVIEW_SECOND:
        return tdxprint::PRINT_SECOND;
    case ID_FILE_PRINT_THIRD:
    case ID_FILE_PREVIEW_THIRD:
        return tdxprint::PRINT_THIRD;
    default: // ID_FILE_PRINT_RESULT, ID_FILE_PRINT_PREVIEW
        return tdxprint::PRINT_RESULT;
    }
}

} // namespace

wxString TandemixXFrame::PrintRangeError(int nFrom, int nTo, int nCopies)
{
    if (nFrom > 99999 || nTo > 99999)
        return _("Either 'From' or 'To' value contains more than 5 digits.");
    if (nFrom > nTo)
        return _("The 'From' value cannot be greater than the 'To' value.");
    if (nCopies > 0)
        return wxString();
    return _("The 'Copies' value cannot be empty and must be a positive value.");
}

bool TandemixXFrame::ValidatePrintRange(int nFrom, int nTo, int nCopies)
{
    const wxString error = PrintRangeError(nFrom, nTo, nCopies);
    if (error.empty())
        return true;
    ShowMessage(error, _("Print"), wxOK);
    return false;
}

void TandemixXFrame::ShowMessage(const wxString& text, const wxString& caption, long style)
{
    if (m_fnMessageSink)
        m_fnMessageSink(text, caption);
    else
        wxMessageBox(text, caption, style, this);
}

bool TandemixXFrame::CheckPrinter()
{
    if (m_fnPrinterProbe ? m_fnPrinterProbe() : SomethingCanPrint())
        return true;
    ShowMessage(_("There are no printers installed.  It is not possible to use print functions."),
                _("Tandemix Mevo"), wxOK | wxCENTRE);
    return false;
}

void TandemixXFrame::LoadPrintSettings()
{
    const tdxOptions& options = *tdxOptions::Get();
    if (!options.m_bRestorePrinterSettings)
        return;
    m_pPrintData = std::make_unique<wxPrintData>();
    m_pPrintData->SetPaperId(static_cast<wxPaperSize>(options.m_nPrinterPaper));
    m_pPrintData->SetOrientation(static_cast<wxPrintOrientation>(options.m_nPrinterOrientation));
    m_pPageSetupData = std::make_unique<wxPageSetupDialogData>();
    m_pPageSetupData->EnablePrinter(false);
    m_pPageSetupData->SetPrintData(*m_pPrintData);
    m_pPageSetupData->SetMarginTopLeft(wxPoint(options.m_nLeftMargin, options.m_nTopMargin));
    m_pPageSetupData->SetMarginBottomRight(wxPoint(options.m_nRightMargin, options.m_nBottomMargin));
    // The stored size only where it is a real one (the defaults are 1 by 1 mm, which would
    // shrink the page to nothing); the paper id's own size stays otherwise.
    const wxSize paper = PaperSizeMm(options.m_nPrinterPaper);
    if (paper.x <= 0 || options.HasUsablePageSize(paper.x, paper.y))
        m_pPageSetupData->SetPaperSize(wxSize(options.m_nPageWidth, options.m_nPageHeight));
    m_pPageSetupData->GetPrintData().SetPaperId(static_cast<wxPaperSize>(options.m_nPrinterPaper));
}

wxString TandemixXFrame::PrintPagesError(const tdxprint::stJobChoice& choice, int nLastPage)
{
    // A page closed under its preview leaves nothing, whatever the dialog says.
    if (nLastPage < 1)
        return _("Nothing was printed: the compare has no pages.");
    if (const wxString error = PrintRangeError(choice.m_nFrom, choice.m_nTo, choice.m_nCopies); !error.empty())
        return error;
    if (!tdxprint::AsksForAPageOf(choice, nLastPage))
        return wxString::Format(_("Nothing was printed: the compare has %d page(s), and the pages asked for lie after the last one."),
                                nLastPage);
    return wxString();
}

std::function<bool(const tdxprint::stJobChoice&, int)> TandemixXFrame::PrintJobCheck()
{
    // A preview's job may start after the window has gone.
    return [window = wxWeakRef<TandemixXFrame>(this)](const tdxprint::stJobChoice& choice, int lastPage) {
        if (!window)
            return false;
        const wxString error = PrintPagesError(choice, lastPage);
        if (!error.empty())
            window->ShowMessage(error, _("Print"), wxOK);
        return error.empty();
    };
}

void TandemixXFrame::PrintPages(int nKind)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return;
    tdxPrintout printout(&page->GetPagePrint(), nKind, wxS("Printing"));
    // An empty or running compare has no page: no print dialog for nothing.
    if (!printout.HasLines())
        return;
    printout.SetPageSetupData(m_pPageSetupData.get());
    wxPrintDialogData data(printout.GetPrintData());
    wxPrinter printer(&data);
    if (m_pPrintData)
        printer.GetPrintDialogData().SetPrintData(*m_pPrintData);
    // The dialog's choice is checked before any page is printed; a refused choice is told
    // and cancels the job.
    bool refused = false;
    printout.SetBeginCheck([&refused, check = PrintJobCheck()](const tdxprint::stJobChoice& choice, int lastPage) {
        refused = !check(choice, lastPage);
        return !refused;
    });
    // The windows stay disabled while the job runs, so that nothing closes or changes the
    // page that is being printed; its progress box can cancel it.
    const bool printed = tdxprint::RunPrintJob(printer, this, printout);
    // What the dialog chose (paper, orientation, printer) serves this job only: the window's
    // settings stay as they were, so the next job and preview start again from the options
    // while "Restore Printer Settings" is set, else from the last page setup.
    if (!printed && !refused && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        ShowMessage(tdxprint::JobFailureText(), _("Printing"), wxOK);
}

void TandemixXFrame::OnPrintCommand(wxCommandEvent& event)
{
    if (!CheckPrinter())
        return;
    LoadPrintSettings();
    PrintPages(PrintKindOf(event.GetId()));
    event.Skip();
}

void TandemixXFrame::OnPreviewCommand(wxCommandEvent& event)
{
    if (!CheckPrinter())
        return;
    if (tdMDIChildFrame* page = GetActiveComparePage()) {
        // The paper and margins the print would use, so that the pages break alike.
        LoadPrintSettings();
        tdxPrintHelper helper(&page->GetPagePrint());
        helper.SetPrintKind(PrintKindOf(event.GetId()));
        helper.SetPrintSettings(m_pPrintData.get(), m_pPageSetupData.get());
        helper.SetBeginCheck(PrintJobCheck());
        helper.Preview();
    }
    event.Skip();
}

void TandemixXFrame::OnPrintSetup(wxCommandEvent& event)
{
    event.Skip();
    LoadPrintSettings();
    if (!m_pPageSetupData)
        m_pPageSetupData = std::make_unique<wxPageSetupDialogData>();
    if (m_pPrintData)
        *m_pPageSetupData = *m_pPrintData;
    m_pPageSetupData->EnablePrinter(false);
    wxPageSetupDialog dialog(this, m_pPageSetupData.get());
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxPageSetupDialogData& d = dialog.GetPageSetupDialogData();
    if (d.GetPrintData().GetPaperId() == wxPAPER_NOTE)
        d.GetPrintData().SetPaperId(wxPAPER_LETTER);
    if (!m_pPrintData)
        m_pPrintData = std::make_unique<wxPrintData>();
    *m_pPageSetupData = d;
    d.GetPrintData().SetPaperSize(d.GetPaperSize());
    m_pPageSetupData->SetPrintData(d.GetPrintData());
    *m_pPrintData = d.GetPrintData();
    tdxOptions& options = *tdxOptions::Get();
    options.m_nPrinterOrientation = d.GetPrintData().GetOrientation();
    options.m_nLeftMargin = d.GetMarginTopLeft().x;
    options.m_nTopMargin = d.GetMarginTopLeft().y;
    options.m_nRightMargin = d.GetMarginBottomRight().x;
    options.m_nBottomMargin = d.GetMarginBottomRight().y;
    options.m_nPageWidth = d.GetPaperSize().x;
    options.m_nPageHeight = d.GetPaperSize().y;
    options.m_nPrinterPaper = d.GetPrintData().GetPaperId();
}
