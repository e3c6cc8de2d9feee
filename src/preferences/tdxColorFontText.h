#pragma once
// The modal Text Color and Font Settings dialog: the four colour pairs of the text view
// (match, difference, active line, navigation) from four built-in schemes or the stored
// custom colours, and the text font. Cancel changes nothing: colours and a confirmed font
// are written by Apply, or by OK while Apply is enabled. GUI thread only. The compare page
// it is made for is not owned, may be null and is used only while the dialog is shown.
#include <wx/dialog.h>
#include <wx/font.h>

class wxButton;
class wxChoice;
class wxTextCtrl;
class tdMDIChildFrame;
class tdxColourSwatch;

class tdxColorFontText : public wxDialog {
public:
    enum {
        ID_DIALOG = 10000,
        ID_MATCH_FORE = 10106,
        ID_DIFF_FORE = 10107,
        ID_NAV_FORE = 10108,
        ID_MATCH_BACK = 10110,
        ID_DIFF_BACK = 10111,
        ID_NAV_BACK = 10112,
        ID_ACTIVE_LINE = 10116,
        ID_SCHEME = 10122,
        ID_FONT_SETUP = 10054,
        ID_USE_DEFAULTS = 10055,
    };

    // Creates no window (the dynamic class record's way).
    explicit tdxColorFontText(tdMDIChildFrame* pFrame = nullptr);
    tdxColorFontText(wxWindow* pParent, tdMDIChildFrame* pFrame, wxWindowID id,
                     const wxString& strCaption, const wxPoint& pos, const wxSize& size,
                     long style);

    bool Create(wxWindow* pParent, wxWindowID id, const wxString& strCaption, const wxPoint& pos,
                const wxSize& size, long style);

    static wxArrayString GetBlueScheme();
    static wxArrayString GetGreenScheme();
    static wxArrayString GetOriginalBlueScheme();
    static wxArrayString GetPinkScheme();
    // The four pairs of "TextCustomColorsMevo" as the rows show them.
    static wxArrayString GetCustomScheme();
    // Fills the buttons and samples from scheme 0-3; any other index the custom colours.
    void LoadScheme(int nScheme);
    void SelectCustomScheme();
    // Writes the scheme name and the four pairs, and a confirmed font (its five options
    // and the compare page), then clears the held font.
    void SaveColors();

    wxChoice* GetSchemeChoice() const { return m_choiceScheme; }
    wxButton* GetApplyButton() const { return m_btnApply; }
    tdxColourSwatch* GetSwatch(int id) const;
    wxTextCtrl* GetSample(int row) const; // 0 match, 1 difference, 2 navigation, 3 active line
    bool HasHeldFont() const { return m_bFontHeld; }

private:
    void Init();
    void CreateControls();
    void PickColour(tdxColourSwatch* pButton, wxTextCtrl* pSample, bool bForeground);
    void ShowPair(const wxString& pair, tdxColourSwatch* pFore, tdxColourSwatch* pBack, wxTextCtrl* pSample);

    void OnMatchForeground(wxCommandEvent& event);
    void OnDiffForeground(wxCommandEvent& event);
    void OnNavForeground(wxCommandEvent& event);
    void OnMatchBackground(wxCommandEvent& event);
    void OnDiffBackground(wxCommandEvent& event);
    void OnNavBackground(wxCommandEvent& event);
    void OnSchemeSelected(wxCommandEvent& event);
    void OnActiveLineColor(wxCommandEvent& event);
    void OnFontSetup(wxCommandEvent& event);
    void OnUseDefaults(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);

    wxChoice* m_choiceScheme = nullptr;
    tdxColourSwatch* m_btnMatchFore = nullptr;
    tdxColourSwatch* m_btnDiffFore = nullptr;
    tdxColourSwatch* m_btnNavFore = nullptr;
    tdxColourSwatch* m_btnMatchBack = nullptr;
    tdxColourSwatch* m_btnDiffBack = nullptr;
    tdxColourSwatch* m_btnNavBack = nullptr;
    wxButton* m_btnApply = nullptr;
    wxTextCtrl* m_txtMatch = nullptr;
    wxTextCtrl* m_txtDiff = nullptr;
    wxTextCtrl* m_txtNav = nullptr;
    wxTextCtrl* m_txtActiveLine = nullptr;
    tdxColourSwatch* m_btnActiveLine = nullptr;
    tdMDIChildFrame* m_pFrame = nullptr;
    // A font confirmed in the font dialog, not yet written.
    wxFont m_heldFont;
    bool m_bFontHeld = false;

    wxDECLARE_DYNAMIC_CLASS(tdxColorFontText);
    wxDECLARE_EVENT_TABLE();
};

// The main window's "&Color..." command: nothing without a compare page; otherwise the
// dialog is shown modally over the main window, which is then repainted.
void tdxShowTextColors(wxWindow* pMainFrame, tdMDIChildFrame* pPage);
