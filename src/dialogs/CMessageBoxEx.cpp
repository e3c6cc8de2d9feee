/*
 * Shows a modal message box whose controls sit at fixed positions from a layout table and are then
 * shifted to suit the length of the message. The constructor creates every control, shows those
 * the button set calls for, and lets FitToMessage resize the text and the window. A press ends the
 * box with the answer from the table, while closing it or pressing Escape ends it as an abort and
 * raises m_bClosed. tdxMessageBoxAsker wraps this in one call that splits the style into button
 * set and icon and reports the check box.
 */
#include "dialogs/CMessageBoxEx.h"

#include "app/tdxUiHooks.h"
#include "dialogs/tdxDialogText.h"
#include "dialogs/tdxMessageBoxLayout.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

using namespace tdxmsgbox;

wxWindowID CMessageBoxEx::ControlId(int index)
{
    // Drawn once for the run, one after another, shared by every box.
    static const std::vector<wxWindowID> ids = [] {
        std::vector<wxWindowID> v(CTL_COUNT);
        for (wxWindowID& id : v)
            id = wxWindow::NewControlId();
        return v;
    }();
    // The index is not checked; it must lie between 0 and CTL_COUNT - 1.
    return ids[index];
}

// A null message is taken as empty text. The box is complete on return, and its caller has only to
// set a title and call ShowModal.
CMessageBoxEx::CMessageBoxEx(const wchar_t* message, int buttonSet, int iconCode, bool withAbort,
                             wxWindow* parent)
    : m_strMessage(message ? message : L""), m_nButtonSet(buttonSet), m_nIconCode(iconCode),
      m_bWithAbort(withAbort)
{
    Create(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxS("wxID_ANY"));
    // No sizer is used: the table's positions assume this client size, and FitToMessage works out
    // its growth from it.
    SetClientSize(kClientWidth, kClientHeight);

    for (int i = 0; i < CTL_COUNT; ++i) {
        const stControlInfo& info = ControlInfo(i);
        const wxPoint pos(info.m_nX, info.m_nY);
        wxSize size(info.m_nWidth, info.m_nHeight);
        const wxString label = wxGetTranslation(info.m_pszLabel);
        wxWindow* control = nullptr;
        // The kind of control made for an index must match the static_casts elsewhere, which turn
        // CTL_MESSAGE, CTL_ICON and CTL_CHECK back into their classes unchecked.
        // wxST_NO_AUTORESIZE keeps the text area at its table size, which FitToMessage measures.
        if (i == CTL_MESSAGE)
            control = new wxStaticText(this, ControlId(i), label, pos, size, wxST_NO_AUTORESIZE,
                                       info.m_pszName);
        else if (i == CTL_ICON)
            control = new wxStaticBitmap(this, ControlId(i), wxNullBitmap, pos, size, 0,
                                         info.m_pszName);
        else if (i == CTL_CHECK) {
            auto* check = new wxCheckBox(this, ControlId(i), label, pos, size, 0,
                                         wxDefaultValidator, info.m_pszName);
            check->SetValue(false);
            control = check;
        } else {
            auto* button = new wxButton(this, ControlId(i), label, pos, size, 0,
                                        wxDefaultValidator, info.m_pszName);
            // A theme may need more height than the table's 29 pixels for a whole label.
            size.y = std::max(size.y, button->GetBestSize().y);
            button->SetSize(size);
            control = button;
        }
        m_apControls[i] = control;
    }

    // The handlers are bound after the loop that fills m_apControls, since they are reached
    // through that array.
    for (int i = 0; i < CTL_COUNT; ++i)
        if (IsButton(i))
            m_apControls[i]->Bind(wxEVT_BUTTON, &CMessageBoxEx::OnButton, this);
    m_apControls[CTL_CHECK]->Bind(wxEVT_CHECKBOX, &CMessageBoxEx::OnDoNotShowAgain, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMessageBoxEx::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CMessageBoxEx::OnCharHook, this);

    for (int i = 0; i < CTL_COUNT; ++i) {
        // Controls the button set does not use still exist, so indexes and pointers stay valid;
        // their buttons are disabled as well as hidden.
        const bool shown = tdxmsgbox::IsShown(i, m_nButtonSet, m_bWithAbort);
        m_apControls[i]->Show(shown);
        if (IsButton(i))
            m_apControls[i]->Enable(shown);
    }

    // Must follow the loop above, whose Show calls could undo the hiding of Abort done in here.
    FitToMessage();

    const wxString iconName = wxGetTranslation(IconName(m_nIconCode));
    // The icon's name passes through the translation before the look-up. An unusable bitmap is
    // replaced by the null one, leaving the place blank.
    const wxBitmap icon = GetCommandBitmap48(iconName);
    static_cast<wxStaticBitmap*>(m_apControls[CTL_ICON])->SetBitmap(icon.IsOk() ? icon : wxNullBitmap);

    m_bDoNotShowAgain = false;
    static_cast<wxCheckBox*>(m_apControls[CTL_CHECK])->SetValue(false);
}

CMessageBoxEx::~CMessageBoxEx() = default;

wxString CMessageBoxEx::GetShownMessage() const
{
    return static_cast<wxStaticText*>(m_apControls[CTL_MESSAGE])->GetLabelText();
}

// Sizes the text area to the message and moves everything below by the same difference. With a
// text height of 16 the line step is 18, so three lines need 54 + 6 = 60 pixels; an area of 40
// then gives a delta of 20. One line gives 24 - 40 = -16, and the box shrinks.
void CMessageBoxEx::FitToMessage()
{
    auto* text = static_cast<wxStaticText*>(m_apControls[CTL_MESSAGE]);
    const wxRect area = text->GetRect();
    // Leaves 4 pixels of slack, except in an area so narrow that this would use it up.
    const int usable = area.width > 5 ? area.width - 4 : area.width;
    if (usable <= 0)
        return;
    const int charH = text->GetTextExtent(wxS("W")).y;
    auto width = [text](const wxString& s) { return text->GetTextExtent(s).x; };

    // The area shows what the count promises: lines broken to the usable width, and no
    // more of them than the display holds beside the rest of the box.
    const int lineStep = charH + 2;
    // What the display offers, less the parts of the box outside the text and a further 80 pixels.
    // With 900 left and a step of 18, 50 lines fit. On a tiny display the result may be negative,
    // and the limit is then 2 lines.
    const int room = tdxdlg::DisplayHeightFor(this) - (kClientHeight - area.height) - 80;
    const int maxLines = std::max(2, room / std::max(1, lineStep));
    const wxString shown = tdxdlg::BreakToWidth(m_strMessage, usable, maxLines, text);
    // The larger of the two counts wins, so the area is not too low for the text as broken; the
    // cap still holds the box to the display.
    const int lines = std::min(maxLines, std::max(CountLines(m_strMessage, usable, width),
                                                  tdxdlg::LineCountOf(shown)));
    const int height = lines * lineStep;
    if (height <= 0)
        return;
    text->SetLabelText(shown);
    const int delta = height + 6 - area.height;
    text->SetSize(area.x, area.y, area.width, height + 6);
    // Relies on the order of the indexes: whatever lies below the message must be numbered from
    // CTL_OK to CTL_CHECK, or it stays behind when the text grows.
    for (int i = CTL_OK; i <= CTL_CHECK; ++i)
        m_apControls[i]->Move(m_apControls[i]->GetPosition() + wxPoint(0, delta));
    // Done after the move, so the place OK takes over from Abort is already the shifted one.
    if (OkTakesAbortPlace(m_nButtonSet, m_bWithAbort)) {
        m_apControls[CTL_ABORT]->Hide();
        m_apControls[CTL_OK]->SetSize(m_apControls[CTL_ABORT]->GetRect());
    }
    const wxSize size = GetSize();
    // The outer size grows by the same delta as the contents, so the margin under the buttons is
    // kept.
    SetMinSize(wxSize(size.x, size.y + delta));
    SetSize(wxSize(size.x, size.y + delta));
    // Placed for its first, smaller size, a grown box would reach past the display's edge
    // with its buttons.
    CentreOnParent();
}

void CMessageBoxEx::OnButton(wxCommandEvent& event)
{
    for (int i = 0; i < CTL_COUNT; ++i)
        if (IsButton(i) && event.GetId() == ControlId(i)) {
            // The answer comes from the control table, so a button's result is changed there and
            // not here.
            EndModal(ControlInfo(i).m_nAnswer);
            return;
        }
}

void CMessageBoxEx::OnDoNotShowAgain(wxCommandEvent& event)
{
    m_bDoNotShowAgain = event.IsChecked();
}

// The event is not skipped, so wxDialog's own close handling does not run and the result is
// RESULT_ABORT. m_bClosed makes Ask disregard the check box.
void CMessageBoxEx::OnClose(wxCloseEvent&)
{
    m_bClosed = true;
    if (IsModal())
        EndModal(RESULT_ABORT);
}

void CMessageBoxEx::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        m_bClosed = true;
        if (IsModal())
            EndModal(RESULT_ABORT);
        // Returning without Skip keeps wxDialog from handling Escape itself; other keys are
        // skipped on, so keyboard navigation still works.
        return;
    }
    event.Skip();
}

tdxMessageBoxAsker::tdxMessageBoxAsker(std::function<wxWindow*()> parent) : m_parent(std::move(parent)) {}

// Blocks until the box is answered. dontShowAgain is written on every call, whatever it held
// before, and becomes true only if the box was ticked and not dismissed by closing or Escape.
int tdxMessageBoxAsker::Ask(const wxString& message, const wxString& caption, long style, int flag,
                            bool& dontShowAgain)
{
    // The parent is asked for at each call, so a window created or replaced since construction is
    // picked up. Without a function, the application's top window serves, or none.
    wxWindow* parent = m_parent ? m_parent() : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // The low byte is the button set and all higher bits are the icon code: 0x0214 splits into
    // 0x14 and 0x0200.
    const int buttonSet = static_cast<int>(style & 0xFF);
    const int iconCode = static_cast<int>(style & ~0xFFL);
    CMessageBoxEx box(message.wc_str(), buttonSet, iconCode, flag != 0, parent);
    box.SetTitle(caption);
    const int answer = box.ShowModal();
    dontShowAgain = box.m_bDoNotShowAgain && !box.m_bClosed;
    return answer;
}
