/*
 * Gives derived dialogs common key handling and an even button row. The constructor only binds
 * handlers; the derived class makes the window and should have its button ids added by the time
 * the create event arrives, since OnWindowCreate sizes the row then. Keys go from OnCharHook
 * through HandleDialogKey to ApplyDialogKey.
 */
#include "dialogs/tdDialog.h"

#include "app/tdxUiHooks.h"
#include "options/tdxDialogKeys.h"

#include <wx/button.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(tdDialog, wxDialog);

namespace {
constexpr int kModAlt = 1, kModCtrl = 2, kModShift = 4, kModMeta = 8;
} // namespace

tdDialog::tdDialog()
{
    // Escape and Enter reach the dialog only from a control that has the focus.
    tdxapp::MoveTheFocusOffDisabledControls();
    Bind(wxEVT_INIT_DIALOG, [](wxInitDialogEvent& event) { event.Skip(); });
    Bind(wxEVT_CREATE, &tdDialog::OnWindowCreate, this);
    Bind(wxEVT_CHAR_HOOK, &tdDialog::OnCharHook, this);
}

tdDialog::~tdDialog() = default;

void tdDialog::AddGroupButton(wxWindowID id)
{
    if (m_buttonIds.empty() && m_referenceButtonId == 0)
        m_referenceButtonId = id;
    m_buttonIds.push_back(id);
}

void tdDialog::EqualizeButtonSizes()
{
    auto button = [this](wxWindowID id) { return dynamic_cast<wxButton*>(FindWindow(id)); };
    int width = 0, height = 0, row = 0;
    // A first pass finds the common size and row, as no button can be set before all are measured.
    // With the reference 80x30 at y 200 and another 100x28 at y 204, both become 100x30 at y 200.
    // Ids without a button are passed over.
    for (wxWindowID id : m_buttonIds) {
        wxButton* b = button(id);
        if (!b)
            continue;
        const wxRect r = b->GetRect();
        width = std::max(width, r.width);
        height = std::max(height, r.height);
        if (id == m_referenceButtonId)
            row = r.y;
    }
    for (wxWindowID id : m_buttonIds) {
        wxButton* b = button(id);
        if (!b)
            continue;
        const wxRect r = b->GetRect();
        b->SetSize(r.x, row, width, height, wxSIZE_AUTO);
        // The rectangle was read before SetSize, so this is the button's former size.
        b->SetMinSize(r.GetSize());
    }
}

void tdDialog::OnWindowCreate(wxWindowCreateEvent& event)
{
    // GTK sends the event when it realizes a window, for children as well.
    if (event.GetWindow() == this) {
        EqualizeButtonSizes();
        SetFocus();
    }
    event.Skip();
}

bool tdDialog::HandleDialogKey(int keyCode, int modifiers)
{
    // Only whether a modifier is down is passed on, not which one.
    return ApplyDialogKey(
        keyCode, modifiers != 0, GetEscapeId(), GetAffirmativeId(),
        [this](int id) { return EmulateButtonClickIfPresent(id); }, [this] { Close(false); });
}

void tdDialog::OnCharHook(wxKeyEvent& event)
{
    int modifiers = 0;
    if (event.AltDown())
        modifiers |= kModAlt;
    if (event.RawControlDown())
        modifiers |= kModCtrl;
    if (event.ShiftDown())
        modifiers |= kModShift;
    if (event.MetaDown())
        modifiers |= kModMeta;
    // An unconsumed key must be skipped, or the focused control would never get it.
    if (!HandleDialogKey(event.GetKeyCode(), modifiers))
        event.Skip();
}
