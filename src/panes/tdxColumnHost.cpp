#include "panes/tdxColumnHost.h"

#include "app/tdxMainWindowLink.h"
#include "engine/tdxMessages.h"

#include <wx/msgdlg.h>
#include <wx/window.h>

ItdxColumnPage* tdxAsColumnPage(wxWindow* window)
{
    return dynamic_cast<ItdxColumnPage*>(window);
}

ItdxColumnPage* tdxActiveColumnPage()
{
    tdxMainWindowLink* link = tdxGetMainWindowLink();
    return link ? tdxAsColumnPage(link->GetActivePage()) : nullptr;
}

void tdxShowPanesMessage(const wxString& text, const wxString& caption, long style)
{
    if (ItdxMessages* messages = tdxGetEngineMessages()) {
        messages->ShowMessage(text, caption, style);
        return;
    }
    wxMessageBox(text, caption, style, nullptr);
}
