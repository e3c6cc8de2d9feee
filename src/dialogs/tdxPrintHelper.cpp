#include "dialogs/tdxPrintHelper.h"

#include "app/tdxFirstShow.h"
#include "dialogs/tdxDialogText.h"
#include "dialogs/tdxPrintJob.h"
#include "dialogs/tdxPrintout.h"
#include "dialogs/tdxShowActive.h"

#include <wx/cmndata.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

// The preview whose Print runs the printing printout's job as the print commands run theirs:
// the pages asked for, laid from the paper's corner, with the progress box and the job's
// check, the windows disabled meanwhile.
class tdxPrintPreview : public wxPrintPreview {
public:
    using wxPrintPreview::wxPrintPreview;

    bool Print(bool interactive) override
    {
        auto* printout = dynamic_cast<tdxPrintout*>(GetPrintoutForPrinting());
        if (!printout)
            return false;
        wxPrinter printer(&GetPrintDialogData());
        bool refused = false;
        if (m_fnBeginCheck)
            printout->SetBeginCheck([this, &refused](const tdxprint::stJobChoice& choice, int lastPage) {
                refused = !m_fnBeginCheck(choice, lastPage);
                return !refused;
            });
        const bool printed = tdxprint::RunPrintJob(printer, GetFrame(), *printout, interactive);
        printout->SetBeginCheck(nullptr);
        if (!printed && !refused && wxPrinter::GetLastError() == wxPRINTER_ERROR)
            wxMessageBox(tdxprint::JobFailureText(), _("Printing"), wxOK, GetFrame());
        return printed;
    }

    tdxPrintout::BeginCheck m_fnBeginCheck;
};

} // namespace

wxPreviewFrame* tdxPrintHelper::Preview()
{
    wxPrintDialogData data{m_pPrintData ? *m_pPrintData : wxPrintData()};
    auto* shown = new tdxPrintout(m_pPage, m_nKind, wxS("Printing"));
    auto* printed = new tdxPrintout(m_pPage, m_nKind, wxS("Printing"));
    for (tdxPrintout* printout : {shown, printed}) {
        if (m_pPrintData)
            printout->SetPrintData(*m_pPrintData);
        printout->SetPageSetupData(m_pPageSetup);
    }
    // wxFRAME_FLOAT_ON_PARENT needs a parent: the page's main window.
    wxWindow* page = m_pPage ? m_pPage->GetPrintWindow() : nullptr;
    wxWindow* parent = page ? wxGetTopLevelParent(page) : nullptr;
    auto* preview = new tdxPrintPreview(shown, printed, &data);
    if (!preview->IsOk()) {
        delete preview;
        wxMessageBox(wxS("There was a problem previewing.\nPerhaps your current printer is not set correctly?"),
                     wxS("Previewing"), wxOK, parent);
        return nullptr;
    }
    preview->m_fnBeginCheck = m_fnBeginCheck;
    long style = wxDEFAULT_FRAME_STYLE;
    if (parent)
        style |= wxFRAME_FLOAT_ON_PARENT;
    const wxSize size(std::min(1600, tdxdlg::DisplayWidthFor(parent)),
                      std::min(650, tdxdlg::DisplayHeightFor(parent)));
    auto* frame = new wxPreviewFrame(preview, parent, wxS("Tandemix - Print Preview"), wxPoint(100, 100),
                                     size, style, wxS("frame"));
    frame->CentreOnScreen(wxBOTH); // on the screen, not on the parent it floats on
    frame->Initialize();
    tdxAllocateBeforeFirstShow(frame);
    // The page takes the keys (Ctrl+Page Down and the others), the frame Escape.
    tdxShowActive(frame, preview->GetCanvas());
    m_pPreview = preview;
    return frame;
}
