/*
 * Dialog base that turns key presses into button clicks or a close, and gives a chosen set of
 * buttons one size and row. Both constructors bind the handlers through Init. The char hook
 * consumes a key only when HandleDialogKey accepts it; the dialog's own create event starts the
 * equalizing.
 */
#include "remote/dialogs/orvDialog.h"

#include "options/tdxDialogKeys.h"

#include <wx/button.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(orvDialog, wxDialog);

orvDialog::orvDialog() { Init(); }

orvDialog::orvDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    Init();
}

orvDialog::~orvDialog() = default;

void orvDialog::Init()
{
    Bind(wxEVT_INIT_DIALOG, [](wxInitDialogEvent& event) { event.Skip(); });
    Bind(wxEVT_CREATE, &orvDialog::OnCreate, this);
    Bind(wxEVT_CHAR_HOOK, &orvDialog::OnCharHook, this);
}

bool orvDialog::HandleDialogKey(int keyCode, bool modifiers)
{
    // Close(false) leaves a close handler free to veto.
    return ApplyDialogKey(
        keyCode, modifiers, GetEscapeId(), GetAffirmativeId(),
        [this](int id) { return EmulateButtonClickIfPresent(id); }, [this] { Close(false); });
}

void orvDialog::EqualizeButtons()
{
    auto button = [this](int id) { return wxDynamicCast(FindWindow(id), wxButton); };
    // Everything is measured before anything is resized: buttons of 80x30 and 110x28 both become
    // 110x30. The row comes from the button whose id is m_equalSizeRefId.
    int width = 0, height = 0, row = 0;
    for (int id : m_equalSizeIds)
        if (wxButton* b = button(id)) {
            const wxRect r = b->GetRect();
            width = std::max(width, r.width);
            height = std::max(height, r.height);
            if (id == m_equalSizeRefId)
                row = r.y;
        }
    for (int id : m_equalSizeIds)
        if (wxButton* b = button(id)) {
            const wxRect r = b->GetRect();
            b->SetSize(r.x, row, width, height, wxSIZE_AUTO);
            // r predates the resize, so the minimum is the button's earlier size, not the common
            // one.
            b->SetMinSize(r.GetSize());
        }
}

void orvDialog::OnCreate(wxWindowCreateEvent& event)
{
    // GTK sends the event for every child it realizes as well.
    if (event.GetWindow() == this)
        EqualizeButtons();
    event.Skip();
}

void orvDialog::OnCharHook(wxKeyEvent& event)
{
    // Shift counts too, so Shift+Return arrives as a modified key.
    const bool modifiers =
        event.AltDown() || event.RawControlDown() || event.ShiftDown() || event.MetaDown();
    if (!HandleDialogKey(event.GetKeyCode(), modifiers))
        event.Skip();
}
