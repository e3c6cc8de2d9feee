#pragma once
// The remote Open and Save As dialog: one remote pane, a name box and either the Open or
// Save button or up to three pane buttons. Open downloads the chosen files into the
// manager's temporary tree, or in pick mode hands one entry to whoever asked (a 13024
// record to the manager, or for a modal caller the picked account and URL). Save uploads
// the caller's local file to the chosen folder and name. The manager builds one and shows
// it again for every request; each request sets the mode anew.
//
// GUI thread only; see NetRemotePane for the worker and the events.
#include "remote/dialogs/orvRemotePane.h"

class wxRadioButton;
class wxTextCtrl;

namespace orv {
// The open flag word.
enum : int {
    NFD_PICK = 0x01,
    NFD_PANE1 = 0x02,
    NFD_PANE2 = 0x04,
    NFD_PANE3 = 0x08,
    NFD_RETURN_PICK = 0x20,
    NFD_FOLDERS_AND_ARCHIVES = 0x40,
    NFD_SINGLE_OPEN = 0x80,
};
} // namespace orv

class NetFileDialog : public NetRemotePane {
public:
    enum : int {
        ID_ACCOUNTS = 10057,
        ID_ACCOUNT = 10058,
        ID_CONNECT = 10059,
        ID_HOME = 10060,
        ID_PARENT = 10061,
        ID_REFRESH = 10062,
        ID_PATH = 10063,
        ID_GO = 10064,
        ID_FILTER = 10065,
        ID_LIST = 10066,
        ID_HIDE = 10067,
        ID_SORT = 10069,
        ID_NAME = 10070,
        ID_OPEN_SAVE = 10071,
        ID_GAUGE = 10072,
        ID_CLOSE_AFTER = 10073,
        ID_PANE1 = 10086,
        ID_PANE2 = 10087,
        ID_PANE3 = 10103,
        ID_STATUS = 10101,
        ID_ASCII = 10033,
        ID_BINARY = 10034,
    };

    NetFileDialog();
    NetFileDialog(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id = 10001,
                  const wxString& title = _("File Dialog"), const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxSize(600, -1),
                  long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX |
                               wxTAB_TRAVERSAL);
    ~NetFileDialog() override;

    bool Create(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id,
                const wxString& title, const wxPoint& pos, const wxSize& size, long style);

    void SetButtonBitmap(int id, const wxBitmap& bitmap);
    void SetOpenFlags(int flags, int32_t tag);
    void SetSaveFlags(const wxString& localPath, const wxString& remotePath,
                      const wxString& fileName, const wxString& accountId, int flags,
                      uint8_t pane, int32_t tag);
    // Selects the account and puts the folder into the path combo; lists nothing.
    void SetLocation(const wxString& accountId, const wxString& folder);
    void SetCloseAfterTransfer(bool close);
    bool GetCloseAfterTransfer() const;

    const wxString& GetPickedAccountId() const { return m_pickedAccountId; }
    const wxString& GetPickedUrl() const { return m_pickedUrl; }
    bool IsSaveMode() const { return m_saveMode; }
    const wxString& GetSaveLocalPath() const { return m_saveLocalPath; }
    const std::list<orv::NET_FILE_INFO>& GetPendingDownloads() const { return m_pendingDownloads; }

    // The download of a pick that the host made has ended: its message on the status bar.
    void ShowPickResult(const orv::NetEventData& record);

    void OpenSelection(int pane);
    void SaveToServer();
    void GoToParent();
    void ListEntry(const orv::NET_FILE_INFO& entry);
    void OpenEntryPath(const orv::NET_FILE_INFO& entry);

private:
    void Init();
    void CreateControls();
    void SetNameSilently(const wxString& text);
    // The button that Return in the name box presses: Open or Save, or in pick mode the
    // pane button standing in for it; its pane (0 for Open or Save itself).
    wxButton* DefaultButton() const;
    int DefaultPane() const;
    // Pick mode: the pane buttons that the request offers.
    void EnablePaneButtons(bool enable);
    // True while the path box shows the folder listed; otherwise the status bar tells why
    // the name is not saved.
    bool SavesIntoShownFolder(const wxString& name);

    // Another account: nothing of the one before stays chosen (its file's name, pick
    // buttons that would take it).
    void AfterAccountLoaded() override;
    void AfterListResult(const orv::NetEventData* record) override;
    void OnDownloadDone(const orv::NetEventData& record, bool notice) override;
    void OnUploadDone(const orv::NetEventData& record) override;
    bool IsUploadProgress(const orv::NetEventData& record) const override;
    bool IsUploadComplete(const orv::NetEventData& record) const override;
    bool ResetsOnTreeDelete() const override { return false; }
    void BeforeCloseButton() override;

    void OnInitDialog(wxInitDialogEvent& event);
    void OnAccountsButton(wxCommandEvent& event);
    void OnConnectButton(wxCommandEvent& event);
    void OnGoButton(wxCommandEvent& event);
    void OnPathEnter(wxCommandEvent& event);
    void OnFilterEnter(wxCommandEvent& event);
    void OnNameTextChanged(wxCommandEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnOpenSaveButton(wxCommandEvent& event);
    void OnPaneButton(wxCommandEvent& event);
    void OnMarkerResult(orv::NetEvent& event);

    wxRadioButton* m_asciiRadio = nullptr;
    wxRadioButton* m_binaryRadio = nullptr;
    wxTextCtrl* m_nameText = nullptr;
    wxButton* m_openSaveButton = nullptr;
    wxButton* m_paneButton1 = nullptr;
    wxButton* m_paneButton2 = nullptr;
    wxButton* m_paneButton3 = nullptr;
    wxCheckBox* m_closeAfterTransferCheck = nullptr;

    bool m_nameEdited = false;
    wxString m_saveLocalPath;
    wxString m_saveRemotePath;
    wxString m_saveFileName;
    wxString m_saveAccountId;
    bool m_saveMode = false;
    bool m_restoreName = false;
    wxString m_savedName;
    bool m_enterHandled = false;
    std::list<orv::NET_FILE_INFO> m_pendingDownloads;
    bool m_pickMode = false;
    int32_t m_hostTag = 0;
    uint8_t m_savePane = 0;
    int m_savePickFlags = 0; // the save request's flags when its pane buttons stand for Save
    bool m_returnPick = false;
    int m_openFlags = 0;
    bool m_foldersAndArchives = false;
    wxString m_pickedAccountId;
    wxString m_pickedUrl;

    wxDECLARE_DYNAMIC_CLASS(NetFileDialog);
};
