#include "dialogs/tdxFileErrorDialog.h"

#include "app/tdxPathUtils.h"
#include "app/tdxUiHooks.h"
#include "dialogs/tdxDialogText.h"
#include "options/tdxOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(tdxFileErrorDialog, wxDialog);

namespace {
constexpr wxWindowID kCheckId = 10001;
constexpr int kIconSize = 34;
// The box's icon column, margins and buttons around the path, in pixels; the least room a
// path line gets, and the least number of lines.
constexpr int kBoxMargins = 200;
constexpr int kBoxRest = 250;
constexpr int kMinPathRoom = 300;
constexpr int kMinPathLines = 12;
} // namespace

tdxFileErrorDialog::tdxFileErrorDialog()
{
    Init();
}

tdxFileErrorDialog::tdxFileErrorDialog(wxWindow* parent, wxWindowID id, const int& kind,
                                       const wxString& caption, const wxPoint& pos,
                                       const wxSize& size, long style)
    : m_nKind(kind)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

tdxFileErrorDialog::tdxFileErrorDialog(wxWindow* parent, wxWindowID id, const int& kind,
                                       const wxString& message, const wxString& caption,
                                       const wxPoint& pos, const wxSize& size, long style)
    : m_nKind(kind), m_strMessage(message)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

tdxFileErrorDialog::tdxFileErrorDialog(wxWindow* parent, const wxString& path, wxWindowID id,
                                       const int& kind, const wxString& caption,
                                       const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    m_strPath = path;
    m_nKind = kind;
    Create(parent, id, caption, pos, size, style);
}

tdxFileErrorDialog::~tdxFileErrorDialog() = default;

void tdxFileErrorDialog::Init()
{
    m_pPathText = nullptr;
    m_pDontShowCheck = nullptr;
    m_pOKButton = nullptr;
    m_strPath.clear();
}

wxString tdxFileErrorDialog::HeadingFor(int kind, const wxString& message)
{
    switch (kind) {
    case KIND_FILE:
        return wxGetTranslation(L"Cannot open ") + wxGetTranslation(L"file:");
    case KIND_FOLDER:
        return wxGetTranslation(L"Cannot open ") + wxGetTranslation(L"folder:");
    case KIND_MESSAGE:
        return message;
    default:
        return wxGetTranslation(L"Cannot open ");
    }
}

bool tdxFileErrorDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                const wxPoint& pos, const wxSize& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, wxS("dialog"));
    Bind(wxEVT_BUTTON, &tdxFileErrorDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &tdxFileErrorDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &tdxFileErrorDialog::OnClose, this);
    CreateControls();
    // OK answers Return. The check box is first in the tab order and would have the focus,
    // and GTK gives Return on a focused check box to the box: it would tick it, and the user
    // who confirmed the message would never see it again.
    m_pOKButton->SetDefault();
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        m_pOKButton->SetFocus();
        event.Skip();
    });
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

wxString tdxFileErrorDialog::ShownPath(const wxString& text) const
{
    // The path is shown whole, broken into lines no wider than the window the box stands
    // over (so the box never reaches past it) and the display; as many lines as the
    // display holds.
    int room = tdxdlg::DisplayWidthFor(this) - kBoxMargins;
    if (const wxWindow* over = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr)
        room = std::min(room, over->GetSize().x - kBoxMargins);
    const int lines = (tdxdlg::DisplayHeightFor(this) - kBoxRest) / std::max(1, GetCharHeight());
    return tdxdlg::BreakToWidth(text, std::max(room, kMinPathRoom), std::max(lines, kMinPathLines), this);
}

void tdxFileErrorDialog::CreateControls()
{
    const bool message = m_nKind == KIND_MESSAGE;
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    top->Add(upper, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* iconColumn = new wxBoxSizer(wxVERTICAL);
    upper->Add(iconColumn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* icon = new wxStaticBitmap(this, wxID_STATIC, GetCommandBitmap(wxS("ICON_INFORM")),
                                    wxDefaultPosition, wxSize(kIconSize, kIconSize), 0,
                                    wxS("staticBitmap"));
    iconColumn->Add(icon, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* textColumn = new wxBoxSizer(wxVERTICAL);
    upper->Add(textColumn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_pHeadingText = new wxStaticText(this, wxID_STATIC, wxString(), wxDefaultPosition,
                                      wxDefaultSize, 0, wxS("staticText"));
    m_pHeadingText->SetLabelText(HeadingFor(m_nKind, m_strMessage));
    textColumn->Add(m_pHeadingText, 0, wxALL, 5);
    textColumn->Add(5, 3, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_pPathText = new wxStaticText(this, wxID_STATIC, wxString(), wxDefaultPosition,
                                   wxDefaultSize, 0, wxS("staticText"));
    // Named as the tab and the output pane name it: a byte of no text has no glyph to be
    // drawn with, and a line end or a direction mark would break or turn the name.
    m_pPathText->SetLabelText(ShownPath(tdxapp::OneLineName(m_strPath)));
    textColumn->Add(m_pPathText, 0, wxALL, 5);
    textColumn->Add(5, 3, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_pExplanationText = new wxStaticText(
        this, wxID_STATIC, wxGetTranslation(L"It may not exist or it may be locked by another program."),
        wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    textColumn->Add(m_pExplanationText, 0, wxALL, 5);
    if (message)
        m_pExplanationText->Hide();

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    top->Add(lower, 1, wxEXPAND | wxALL, 5);
    m_pDontShowCheck = new wxCheckBox(this, kCheckId, wxGetTranslation(L"Do not show this message again"),
                                      wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                      wxS("check"));
    m_pDontShowCheck->SetValue(false);
    lower->Add(m_pDontShowCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    lower->Add(message ? 50 : 100, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_pOKButton = new wxButton(this, wxID_OK, wxGetTranslation(L"OK"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    // A horizontal sizer of wx 3.2 takes no horizontal alignment: the stretching spacer
    // before it keeps OK at the right.
    lower->Add(m_pOKButton, 0, wxALL, 5);
    m_pCancelButton = new wxButton(this, wxID_CANCEL, wxGetTranslation(L"Cancel"),
                                   wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                   wxS("button"));
    lower->Add(m_pCancelButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_pCancelButton->Show(message);
}

void tdxFileErrorDialog::SetMessage(const wxString& text)
{
    const wxString shown = ShownPath(text);
    m_pPathText->SetLabelText(shown);
    int width = 0;
    for (const wxString& line : wxSplit(shown, L'\n', L'\0'))
        width = std::max(width, GetTextExtent(line).x);
    if (wxSizer* sizer = GetSizer()) {
        sizer->SetMinSize(wxSize(width + 100, -1));
        sizer->Fit(this);
    }
    Centre(wxBOTH);
}

void tdxFileErrorDialog::SetReason(const wxString& reason)
{
    m_pExplanationText->SetLabelText(ShownPath(reason));
    if (wxSizer* sizer = GetSizer())
        sizer->Fit(this);
    Centre(wxBOTH);
}

void tdxFileErrorDialog::WriteOption(bool findDuplicates)
{
    tdxOptions* options = tdxOptions::Get();
    const bool show = !m_pDontShowCheck->GetValue();
    if (findDuplicates)
        options->m_bShowMessageIfRemoveFilesFromFindDuplicates = show;
    else
        options->m_bShowMessageIfFileDoesNotExist = show;
}

void tdxFileErrorDialog::Finish(int code)
{
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

void tdxFileErrorDialog::OnOK(wxCommandEvent&)
{
    WriteOption(m_nKind == KIND_MESSAGE);
    Finish(wxID_OK);
}

void tdxFileErrorDialog::OnCancel(wxCommandEvent&)
{
    if (m_nKind == KIND_MESSAGE)
        WriteOption(true);
    Finish(wxID_CANCEL);
}

void tdxFileErrorDialog::OnClose(wxCloseEvent&)
{
    // The frame's close is a Cancel, also while the Cancel button is hidden.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    OnCancel(cancel);
}
