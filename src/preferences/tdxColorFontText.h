#pragma once
// The modal Text Color and Font Settings dialog: four colour pairs of the text view (match,
// difference, active line, navigation) from four built-in schemes or the stored custom
// colours, and the text font. GUI thread only. The compare page it is made for is not
// owned and may be null; it is used only while the dialog is shown.
#include <wx/dialog.h>

class tdMDIChildFrame;

class tdxColorFontText : public wxDialog {
public:
    enum { ID_DIALOG = 10000 };

    explicit tdxColorFontText(tdMDIChildFrame* pFrame = nullptr);
    tdxColorFontText(wxWindow* pParent, tdMDIChildFrame* pFrame, wxWindowID id,
                     const wxString& strCaption, const wxPoint& pos, const wxSize& size,
                     long style);

    bool Create(wxWindow* pParent, wxWindowID id, const wxString& strCaption, const wxPoint& pos,
                const wxSize& size, long style);

private:
    void Init();
    void CreateControls();

    tdMDIChildFrame* m_pFrame = nullptr;

    wxDECLARE_DYNAMIC_CLASS(tdxColorFontText);
};

// The main window's "&Color..." command: nothing without a compare page; otherwise the
// dialog is shown modally over the main window, which is then repainted.
void tdxShowTextColors(wxWindow* pMainFrame, tdMDIChildFrame* pPage);
