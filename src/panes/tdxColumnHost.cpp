/*
 * Finds column pages by run-time cast, so a null window or one of another class yields null.
 */
#include "panes/tdxColumnHost.h"

#include "app/tdxMainWindowLink.h"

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
