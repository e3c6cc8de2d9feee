#pragma once
// The modal About box: the built-in image, product name and version, a description of the
// edition, a notice line, a mail link and two web links. Escape and the close box end it
// with wxID_CANCEL. GUI thread only.
#include "dialogs/tdDialog.h"

#include <wx/bitmap.h>

#include <functional>

class wxHyperlinkEvent;
class wxSizeEvent;
class wxStaticText;

class dlgAbout : public tdDialog {
public:
    enum { ID_ABOUT = 10000, ID_MAIL_LINK = 10002, ID_WEB_LINK = 10770, ID_EDITOR_LINK = 10003 };

    dlgAbout();
    dlgAbout(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
             const wxSize& size, long style);
    ~dlgAbout() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    // The built-in image for "../resource/images/ql.xpm" (compared exactly); else null.
    static wxBitmap GetBitmapResource(const wxString& name);

    wxStaticText* GetVersionText() const { return m_pVersionText; }
    wxStaticText* GetDescriptionText() const { return m_pDescriptionText; }

    // The label with its "%s" replaced by the version, taken as text, never as a format.
    static wxString FillVersion(const wxString& label);

    // A link is opened by the system's browser or mail program; where none opens it the
    // box says so (the default shows a message box over the About box; tests set their own).
    using tdxLinkOpener = std::function<bool(const wxString& url)>;
    using tdxMessageSink = std::function<void(const wxString& text, const wxString& caption)>;
    void SetLinkOpener(tdxLinkOpener opener) { m_fnOpenLink = std::move(opener); }
    void SetMessageSink(tdxMessageSink sink) { m_fnMessage = std::move(sink); }

private:
    void Init();
    void CreateControls();
    void OnVersionTextSize(wxSizeEvent& event);
    void OnLink(wxHyperlinkEvent& event);

    wxStaticText* m_pVersionText = nullptr;
    wxStaticText* m_pDescriptionText = nullptr;
    tdxLinkOpener m_fnOpenLink;
    tdxMessageSink m_fnMessage;

    wxDECLARE_DYNAMIC_CLASS(dlgAbout);
};

// Shows the About box as the main window's About command does.
void tdxShowAbout(wxWindow* parent);
