#include "panes/tdxColumnHost.h"

#include "app/tdxMainWindowLink.h"
#include "engine/tdxMessages.h"

#include <wx/msgdlg.h>
#include <wx/toplevel.h>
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

void tdxShowPanesMessage(wxWindow* over, const wxString& text, const wxString& caption, long style)
{
    if (ItdxMessages* messages = tdxGetEngineMessages()) {
        messages->ShowMessage(text, caption, style);
        return;
    }
    // Without a parent the toolkit guesses one: the active window, which after a drop is
    // another program's.
    wxMessageBox(text, caption, style, over ? wxGetTopLevelParent(over) : nullptr);
}
