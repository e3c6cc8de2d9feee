#include "dialogs/tdxPrintHelper.h"

#include "app/tdxFirstShow.h"
#include "dialogs/tdxDialogText.h"
#include "dialogs/tdxPrintout.h"

#include <wx/cmndata.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/toplevel.h>

#include <algorithm>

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
    auto* preview = new wxPrintPreview(shown, printed, &data);
    if (!preview->IsOk()) {
        delete preview;
        wxMessageBox(wxS("There was a problem previewing.\nPerhaps your current printer is not set correctly?"),
                     wxS("Previewing"), wxOK);
        return nullptr;
    }
    // wxFRAME_FLOAT_ON_PARENT needs a parent: the page's main window.
    wxWindow* page = m_pPage ? m_pPage->GetPrintWindow() : nullptr;
    wxWindow* parent = page ? wxGetTopLevelParent(page) : nullptr;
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
    frame->Show(true);
    m_pPreview = preview;
    return frame;
}
