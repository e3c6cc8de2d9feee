#include "dialogs/tdxShowActive.h"

#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <memory>

void tdxShowActive(wxTopLevelWindow* window, wxWindow* focus)
{
    wxWeakRef<wxWindow> target(focus);
    auto pending = std::make_shared<bool>(true);
    window->Bind(wxEVT_SHOW, [window, target, pending](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || !*pending)
            return;
        *pending = false;
        // After the toolkit's own handling of the map, so that the window is visible to it.
        window->CallAfter([window, target] {
            window->Raise();
            if (target)
                target->SetFocus();
        });
    });
    window->Show(true);
}
