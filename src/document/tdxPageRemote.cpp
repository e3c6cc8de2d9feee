// The page's "Open from FTP" tools: the column that holds the pressed tool names the pane,
// and the program's remote files take it from there (nothing when none are installed).
#include "document/tdMDIChildFrame.h"

#include "app/tdxRemoteFiles.h"
#include "panes/tdxTextCompareFrm.h"

void tdMDIChildFrame::OnOpenFromServer(wxCommandEvent& event)
{
    int pane = 0;
    for (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()); window && window != this;
         window = window->GetParent())
        if (auto* column = dynamic_cast<tdxTextCompareFrm*>(window)) {
            pane = column->GetPane();
            break;
        }
    ItdxRemoteFiles* files = tdxGetRemoteFiles();
    if (files && pane >= 1)
        files->OpenRemoteFile(this, pane);
}
