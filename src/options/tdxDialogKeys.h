#pragma once
// The keys every dialog of the program answers in its char hook, whichever control has the
// focus: Escape presses Cancel, or closes the dialog when it has no Cancel button or when
// its escape id names a button of its own, and does nothing when the escape id is
// wxID_NONE; Enter without modifiers presses the default button. Window-free: the dialog
// hands in its ids and two actions, `click(id)` (true when the button exists and was
// pressed) and `close()`. Answers whether the key was consumed.
#include <wx/defs.h>

template <class Click, class Close>
bool ApplyDialogKey(int keyCode, bool modifiers, int escapeId, int affirmativeId, Click click,
                    Close close)
{
    if (keyCode == WXK_ESCAPE) {
        if (escapeId == wxID_NONE)
            return false;
        if (escapeId != wxID_ANY || !click(wxID_CANCEL))
            close();
        return true;
    }
    if (keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER)
        return !modifiers && click(affirmativeId);
    return false;
}
