/*
 * Builds the modal About box, puts the version into its label and opens its links. The full
 * constructor runs Init and then Create, which makes the window, has CreateControls add the texts
 * and links, and fills in the version last. A size change of the version text refits the box. The
 * three links share OnLink, which asks the set opener or else the system's browser, and reports a
 * failure through the message sink or a message box.
 */
#include "dialogs/dlgAbout.h"

#include "dialogs/tdxAboutLinks.h"

#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "dialogs/tdxAboutImage.xpm"

wxIMPLEMENT_DYNAMIC_CLASS(dlgAbout, tdDialog);

namespace {
constexpr int kImageSize = 48;
constexpr int kDescriptionWrap = 350;
} // namespace

// Makes no window: Create must follow before the box is shown, and until then both text getters
// answer null.
dlgAbout::dlgAbout()
{
    Init();
}

dlgAbout::dlgAbout(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                   const wxSize& size, long style)
{
    // Init comes first because it nulls the text pointers that Create fills.
    Init();
    Create(parent, id, caption, pos, size, style);
}

dlgAbout::~dlgAbout() = default;

void dlgAbout::Init()
{
    m_pVersionText = nullptr;
    m_pDescriptionText = nullptr;
}

wxString dlgAbout::FillVersion(const wxString& label)
{
    wxString text = label;
    text.Replace(wxS("%s"), tdxabout::kVersion, false);
    return text;
}

bool dlgAbout::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style)
{
    // Keeps command events of the controls from climbing past the box to its parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, wxS("dialog"));
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // GetLabelText takes back the escaping of SetLabelText, so an ampersand in the label survives
    // the round trip. The longer text resizes the control, and OnVersionTextSize then refits the
    // box.
    m_pVersionText->SetLabelText(FillVersion(m_pVersionText->GetLabelText()));
    return true;
}

wxBitmap dlgAbout::GetBitmapResource(const wxString& name)
{
    if (name == wxS("../resource/images/ql.xpm"))
        return wxBitmap(tdx_about_xpm);
    return wxNullBitmap;
}

void dlgAbout::CreateControls()
{
    auto* top = new wxFlexGridSizer(2, 1, 0, 0);
    top->AddGrowableCol(0);
    SetSizer(top);

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    top->Add(upper, 0, wxEXPAND | wxALL, 5);
    auto* image = new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource(wxS("../resource/images/ql.xpm")),
                                     wxDefaultPosition, wxSize(kImageSize, kImageSize), 0,
                                     wxS("staticBitmap"));
    upper->Add(image, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    m_pVersionText = new wxStaticText(this, wxID_STATIC, wxString(), wxDefaultPosition,
                                      wxDefaultSize, 0, wxS("staticText"));
    upper->Add(m_pVersionText, 0, wxEXPAND | wxALL, 5);

    auto* lower = new wxBoxSizer(wxVERTICAL);
    top->Add(lower, 0, wxEXPAND | wxALL, 5);
    m_pDescriptionText = new wxStaticText(this, wxID_STATIC, wxString(), wxDefaultPosition,
                                          wxDefaultSize, 0, wxS("staticText"));
    lower->Add(m_pDescriptionText, 0, wxEXPAND | wxALL, 10);
    auto* notice = new wxStaticText(this, wxID_STATIC, wxString(), wxDefaultPosition, wxDefaultSize,
                                    0, wxS("staticText"));
    notice->SetLabelText(wxGetTranslation(tdxabout::kNotice));
    lower->Add(notice, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* mail = new wxHyperlinkCtrl(this, ID_MAIL_LINK, wxGetTranslation(tdxabout::kMail),
                                     tdxabout::kMailTarget, wxDefaultPosition, wxDefaultSize,
                                     wxHL_DEFAULT_STYLE, wxS("hyperlink"));
    lower->Add(mail, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* links = new wxFlexGridSizer(1, 3, 0, 0);
    lower->Add(links, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The address is both label and target, but only the label goes through translation.
    auto* web = new wxHyperlinkCtrl(this, ID_WEB_LINK, wxGetTranslation(tdxabout::kWebPage),
                                    tdxabout::kWebPage, wxDefaultPosition, wxDefaultSize,
                                    wxHL_DEFAULT_STYLE, wxS("hyperlink"));
    links->Add(web, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* orText = new wxStaticText(this, wxID_STATIC, wxGetTranslation(L"or"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxS("staticText"));
    links->Add(orText, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* editor = new wxHyperlinkCtrl(this, ID_EDITOR_LINK, wxGetTranslation(tdxabout::kEditorPage),
                                       tdxabout::kEditorPage, wxDefaultPosition, wxDefaultSize,
                                       wxHL_DEFAULT_STYLE, wxS("hyperlink"));
    links->Add(editor, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // Bound before the labels are set, so that a resize caused by them is seen too.
    m_pVersionText->Bind(wxEVT_SIZE, &dlgAbout::OnVersionTextSize, this);
    // Hyperlink events climb from the controls to the dialog, so one binding serves all three
    // links. OnLink does not skip the event, which keeps the control from launching the address
    // itself a second time.
    Bind(wxEVT_HYPERLINK, &dlgAbout::OnLink, this);
    m_pVersionText->SetLabelText(wxGetTranslation(tdxabout::kVersionLabel));
    m_pDescriptionText->SetLabelText(wxGetTranslation(tdxabout::kDescription));
    // Wrap puts line breaks into the label present at the call, so it has to follow SetLabelText;
    // a later change of the text needs a new Wrap.
    m_pDescriptionText->Wrap(kDescriptionWrap);
}

void dlgAbout::OnVersionTextSize(wxSizeEvent& event)
{
    Fit();
    event.Skip();
}

void dlgAbout::OnLink(wxHyperlinkEvent& event)
{
    const wxString url = event.GetURL();
    bool opened = false;
    // A set opener replaces the system launch entirely, and its answer alone decides whether the
    // failure is reported.
    if (m_fnOpenLink) {
        opened = m_fnOpenLink(url);
    } else {
        // The library's own failure box would be titled by the program's file name.
        wxLogNull quiet;
        opened = wxLaunchDefaultBrowser(url);
    }
    if (opened)
        return;
    // The translated text is the format here, so each translation must keep exactly one "%s"; the
    // address goes in as an argument, and percent signs in it stay as they are.
    const wxString text = wxString::Format(wxGetTranslation(L"The link could not be opened: no program of this "
                                                            L"system opens %s"),
                                           url);
    const wxString caption = wxGetTranslation(L"Tandemix Mevo");
    if (m_fnMessage)
        m_fnMessage(text, caption);
    else
        wxMessageBox(text, caption, wxOK | wxICON_ERROR, this);
}

void tdxShowAbout(wxWindow* parent)
{
    // The box lives on the stack: ShowModal returns only after it has ended, and it is destroyed
    // on leaving the function.
    dlgAbout about(parent, dlgAbout::ID_ABOUT, wxGetTranslation(L"About..."), wxDefaultPosition,
                   wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    about.ShowModal();
}
