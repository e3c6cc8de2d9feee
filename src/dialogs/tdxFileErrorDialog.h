#pragma once
// The modal dialog that tells the user that a file or folder named for a compare cannot
// be opened (kinds 1 and 2), or shows a custom message with Cancel (kind 3, the Find
// Duplicates warning). Its "Do not show this message again" check switches the warning
// off in the options object when the dialog is left through OK (kind 3: OK or Cancel);
// a close through the frame writes nothing for kinds 1 and 2. The options reach the file
// when they are next saved. GUI thread only.
#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxStaticText;

class tdxFileErrorDialog : public wxDialog {
public:
    enum Kind : int { KIND_FILE = 1, KIND_FOLDER = 2, KIND_MESSAGE = 3 };

    tdxFileErrorDialog();
    tdxFileErrorDialog(wxWindow* parent, wxWindowID id, const int& kind, const wxString& caption,
                       const wxPoint& pos, const wxSize& size, long style);
    tdxFileErrorDialog(wxWindow* parent, wxWindowID id, const int& kind, const wxString& message,
                       const wxString& caption, const wxPoint& pos, const wxSize& size, long style);
    tdxFileErrorDialog(wxWindow* parent, const wxString& path, wxWindowID id, const int& kind,
                       const wxString& caption, const wxPoint& pos, const wxSize& size, long style);
    ~tdxFileErrorDialog() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    // Puts a path (or any text) on the path line and widens the dialog for it; a path wider
    // than the display allows is wrapped.
    void SetMessage(const wxString& text);
    // Says why the path cannot be opened (the system's reason) in place of the general
    // sentence that it may not exist or may be locked.
    void SetReason(const wxString& reason);

    wxStaticText* GetHeading() const { return m_pHeadingText; }
    wxStaticText* GetPathText() const { return m_pPathText; }
    wxStaticText* GetExplanation() const { return m_pExplanationText; }
    wxCheckBox* GetDontShowCheck() const { return m_pDontShowCheck; }
    wxButton* GetOKButton() const { return m_pOKButton; }
    wxButton* GetCancelButton() const { return m_pCancelButton; }

    // The heading of a kind, untranslated parts joined: "Cannot open " + "file:" and so on.
    static wxString HeadingFor(int kind, const wxString& message);

private:
    void Init();
    void CreateControls();
    // The path line's text, broken to what the display allows.
    wxString ShownPath(const wxString& text) const;
    void WriteOption(bool findDuplicates);
    void Finish(int code);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxStaticText* m_pHeadingText = nullptr;
    wxStaticText* m_pPathText = nullptr;
    wxStaticText* m_pExplanationText = nullptr;
    wxCheckBox* m_pDontShowCheck = nullptr;
    wxButton* m_pOKButton = nullptr;
    wxButton* m_pCancelButton = nullptr;
    int m_nKind = KIND_FILE;
    wxString m_strMessage;
    wxString m_strPath;

    wxDECLARE_DYNAMIC_CLASS(tdxFileErrorDialog);
};
