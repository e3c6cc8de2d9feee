// The Text Color and Font Settings dialog and the main window's way of opening it.
#include "preferences/tdxColorFontText.h"

#include <wx/button.h>
#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(tdxColorFontText, wxDialog);

tdxColorFontText::tdxColorFontText(tdMDIChildFrame* pFrame) : m_pFrame(pFrame) { Init(); }

tdxColorFontText::tdxColorFontText(wxWindow* pParent, tdMDIChildFrame* pFrame, wxWindowID id,
                                   const wxString& strCaption, const wxPoint& pos,
                                   const wxSize& size, long style)
    : m_pFrame(pFrame)
{
    Init();
    Create(pParent, id, strCaption, pos, size, style);
}

void tdxColorFontText::Init() {}

bool tdxColorFontText::Create(wxWindow* pParent, wxWindowID id, const wxString& strCaption,
                              const wxPoint& pos, const wxSize& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(pParent, id, strCaption, pos, size, style, L"dialog");
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void tdxColorFontText::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0, wxALL, 5);
    row->Add(new wxButton(this, wxID_OK, _("&OK")), 0, wxALL, 5);
    top->Add(row, 1, wxEXPAND | wxALL, 5);
    SetSizer(top);
}

void tdxShowTextColors(wxWindow* pMainFrame, tdMDIChildFrame* pPage)
{
    if (!pMainFrame || !pPage)
        return;
    auto* dialog = new tdxColorFontText(pMainFrame, pPage, tdxColorFontText::ID_DIALOG,
                                        _("Text Color and Font Settings"), wxDefaultPosition,
                                        wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    dialog->ShowModal();
    pMainFrame->Refresh(true);
    dialog->Destroy();
}
