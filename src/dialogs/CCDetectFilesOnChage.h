#pragma once
// Modal prompt for a compare page whose files another program changed: it finds the first
// of the page's files whose modification time differs from the stored one and asks
// whether to reload it. "&Yes" and "&All" end with wxID_OK (reload), "&No" and "None"
// with wxID_CANCEL; "&All" and "None" store the current times of every existing file and
// set the page's reload-all word to 1, "&Yes" and "&No" set it to 0. A close is "None".
// GUI thread only.
#include "dialogs/tdDialog.h"

class tdxChangedFilesView;
class wxButton;
class wxStaticText;

class CCDetectFilesOnChage : public tdDialog {
public:
    enum { ID_ALL = 10004, ID_MESSAGE = 10001 };

    CCDetectFilesOnChage();
    // The dialog is a top-level window of its own: the parent is not used.
    CCDetectFilesOnChage(wxWindow* parent, tdxChangedFilesView* ownerPage, wxWindowID id,
                         const wxString& caption, const wxPoint& pos, const wxSize& size,
                         long style);
    ~CCDetectFilesOnChage() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    // Finds the first changed file, puts the question on the dialog and stores that file's
    // new time. The message stays empty when no file changed.
    void PrepareMessage();
    wxString GetMessage() const;

    wxButton* GetYesButton() const { return m_pYesButton; }
    wxButton* GetNoButton() const { return m_pNoButton; }
    wxButton* GetAllButton() const { return m_pAllButton; }
    wxButton* GetNoneButton() const { return m_pNoneButton; }

    // The modification time of a regular file, invalid when it cannot be read.
    static wxDateTime ReadFileTime(const wxString& path);

private:
    void Init();
    void CreateControls();
    void RecordCurrentTimes();
    void Finish(int code);
    void OnYes(wxCommandEvent& event);
    void OnNo(wxCommandEvent& event);
    void OnAll(wxCommandEvent& event);
    void OnNone(wxCommandEvent& event);

    wxStaticText* m_pMessageText = nullptr;
    wxButton* m_pYesButton = nullptr;
    wxButton* m_pNoButton = nullptr;
    wxButton* m_pAllButton = nullptr;
    wxButton* m_pNoneButton = nullptr;
    tdxChangedFilesView* m_pOwnerPage = nullptr; // not owned

    wxDECLARE_DYNAMIC_CLASS(CCDetectFilesOnChage);
};
