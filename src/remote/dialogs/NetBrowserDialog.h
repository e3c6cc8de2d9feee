#pragma once
// The two-pane browser: a local folder (folder tree and list) on the left, a folder of a
// remote account on the right (the shared remote pane), and between them a download and
// an upload button. The manager builds one and shows it again on later requests; closing
// hides it. The local pane works on the file system directly: it lists one level, makes
// new files and folders only where nothing of the name exists, never renames onto a taken
// name, and deletes without recursing or following a link.
//
// GUI thread only; see NetRemotePane for the worker and the events.
#include "remote/dialogs/orvRemotePane.h"

class wxGenericDirCtrl;
class wxRadioButton;
class wxTreeEvent;

class NetBrowserDialog : public NetRemotePane {
public:
    enum : int {
        ID_ACCOUNTS = 10057,
        ID_ACCOUNT = 10077,
        ID_CONNECT = 10078,
        ID_LOCAL_HOME = 10075,
        ID_LOCAL_PARENT = 10079,
        ID_LOCAL_REFRESH = 10080,
        ID_LOCAL_PATH = 10081,
        ID_LOCAL_GO = 10082,
        ID_LOCAL_FILTER = 10083,
        ID_DIR_TREE = 10084,
        ID_LOCAL_LIST = 10085,
        ID_DOWNLOAD = 10088,
        ID_UPLOAD = 10089,
        ID_REMOTE_LIST = 10090,
        ID_HOME = 10091,
        ID_PARENT = 10092,
        ID_REFRESH = 10093,
        ID_PATH = 10094,
        ID_GO = 10095,
        ID_FILTER = 10096,
        ID_HIDE = 10097,
        ID_GAUGE = 10098,
        ID_CLOSE = 10099,
        ID_TREE_TOGGLE = 10100,
        ID_STATUS = 10102,
        ID_SORT = 10069,
        ID_ASCII = 10033,
        ID_BINARY = 10034,
        // Menu ids of the local list.
        ID_LOCAL_UPLOAD = 10011,
        ID_LOCAL_NEW_FOLDER = 10014,
        ID_LOCAL_NEW_FILE = 10015,
        ID_LOCAL_DELETE = 10016,
        ID_LOCAL_RENAME = 10017,
    };

    NetBrowserDialog();
    NetBrowserDialog(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id = 10000,
                     const wxString& title = _("Browser"), const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxSize(600, 300),
                     long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX |
                                  wxTAB_TRAVERSAL);
    ~NetBrowserDialog() override;

    bool Create(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id,
                const wxString& title, const wxPoint& pos, const wxSize& size, long style);

    // 10091 sets both home buttons; 10100 keeps the tree's two images (which: hidden).
    void SetButtonBitmap(int id, const wxBitmap& bitmap, bool which = false);
    void FillRemoteListing() { FillListing(); }
    void FillLocalListing();
    // Shows or hides the local folder tree with the button image of that state.
    void ShowFolderTree(bool show);
    bool IsFolderTreeShown() const;
    bool GetSortListing() const;
    const wxString& GetLocalPath() const { return m_localPath; }
    void SetLocalPath(const wxString& path);
    const std::list<orv::NET_FILE_INFO>& GetLocalEntries() const { return m_localEntries; }

private:
    void Init();
    void CreateControls();
    void StartLocalRow(bool folder);

    void AfterAccountLoaded() override;
    bool KeepsListingWhenDropped() const override { return true; }
    bool FilterNeedsWorker() const override { return false; }
    void AddTransferItems(wxMenu& menu) override;

    void OnInitDialog(wxInitDialogEvent& event);
    void OnToggleTree(wxCommandEvent& event);
    void OnAccountsButton(wxCommandEvent& event);
    void OnConnectButton(wxCommandEvent& event);
    void OnGo(wxCommandEvent& event);
    void OnFilterEnter(wxCommandEvent& event);
    void OnRemoteActivated(wxListEvent& event);
    void OnRenameLocal(wxCommandEvent& event);
    void OnLocalHome(wxCommandEvent& event);
    void OnLocalParent(wxCommandEvent& event);
    void OnLocalRefresh(wxCommandEvent& event);
    void OnLocalPathEntered(wxCommandEvent& event);
    void OnLocalTreeSelect(wxTreeEvent& event);
    void OnLocalActivated(wxListEvent& event);
    void OnLocalContextMenu(wxListEvent& event);
    void OnLocalEndLabelEdit(wxListEvent& event);
    void OnLocalNewFolder(wxCommandEvent& event);
    void OnLocalNewFile(wxCommandEvent& event);
    void OnLocalDelete(wxCommandEvent& event);
    void OnDownload(wxCommandEvent& event);
    void OnUpload(wxCommandEvent& event);
    void OnDownloadEntriesDone(orv::NetEvent& event);

    wxBitmapButton* m_localHomeButton = nullptr;
    wxBitmapButton* m_localParentButton = nullptr;
    wxBitmapButton* m_localRefreshButton = nullptr;
    wxComboBox* m_localPathCombo = nullptr;
    wxBitmapButton* m_localGoButton = nullptr;
    wxComboBox* m_localFilterCombo = nullptr;
    wxGenericDirCtrl* m_dirCtrl = nullptr;
    orvEntryList* m_localList = nullptr;
    wxRadioButton* m_asciiRadio = nullptr;
    wxRadioButton* m_binaryRadio = nullptr;
    wxBitmapButton* m_downloadButton = nullptr;
    wxBitmapButton* m_uploadButton = nullptr;
    wxBitmapButton* m_treeToggleButton = nullptr;

    std::list<orv::NET_FILE_INFO> m_localEntries;
    wxString m_localPath;
    wxBitmap m_treeHiddenBitmap;
    wxBitmap m_treeShownBitmap;

    wxDECLARE_DYNAMIC_CLASS(NetBrowserDialog);
};
