#include "remote/dialogs/orvMessageBox.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
// After the header above, which declares its base.
#include <wx/generic/msgdlgg.h>

namespace orv {

wxWindow* ShownTopOf(wxWindow* window)
{
    for (; window; window = window->GetParent())
        if (window->IsTopLevel() && window->IsShown())
            return window;
    return nullptr;
}

void FrontOnceShown(wxDialog& dialog)
{
    wxWeakRef<wxDialog> shown(&dialog);
    dialog.CallAfter([shown] {
        if (shown && shown->IsShown())
            shown->Raise();
    });
}

int ShowMessageBox(wxWindow* concerned, const wxString& text, const wxString& caption, long style)
{
    // The toolkit's own box: the native one shows no icon under GTK 3.
    wxGenericMessageDialog box(ShownTopOf(concerned), text, caption, style);
    // Without a Cancel button the toolkit takes Escape, and the window's close, for the
    // affirmative answer: a question so left is answered No.
    const bool yesNoOnly = (style & wxYES_NO) == wxYES_NO && !(style & wxCANCEL);
    if (yesNoOnly)
        box.SetEscapeId(wxID_NO);
    FrontOnceShown(box);
    const int answer = box.ShowModal();
    // A box taken down any other way is no Yes either.
    if (yesNoOnly && answer != wxID_YES)
        return wxID_NO;
    return answer;
}

} // namespace orv
