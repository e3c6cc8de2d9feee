#pragma once
// The remote pane that the Open/Save dialog and the browser share: the account combo, the
// path and filter combos with their histories, the "Hide folders" box and the listing of
// one remote folder; the busy label of the Close button, connecting, the remote file
// operations of the context menu, and the results and progress of the pane's worker.
// Each dialog derives from it, builds the controls, hands their ids over and overrides
// the hooks where its copy differs.
//
// Threads: GUI thread only. The pane reaches its worker through the manager link and the
// worker's queuing operations, which lock the worker's queue; results come back as events
// that the manager posts to the dialog, each with its own record.
//
// Workers: the pane claims one worker for its current account (m_workerId). A worker that
// is transferring keeps its claim until its result arrives even when a later command got
// another worker, so an idle command never stops a running download.
#include "remote/dialogs/orvDialog.h"
#include "remote/dialogs/orvManagerLink.h"
#include "remote/engine/net/orvNetEvents.h"
#include "remote/engine/orvAccountFTP.h"
#include "remote/engine/orvAccountList.h"

#include <wx/imaglist.h>

#include <functional>
#include <list>
#include <memory>

class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxGauge;
class orvEntryList;
class wxListCtrl;
class wxListEvent;
class wxMenu;
class wxStatusBar;

namespace orv {
class GaugePulse;
class NetThreadFileBased;

// Menu ids of the remote list's context menu.
enum : int {
    ID_REMOTE_DOWNLOAD = 10000,
    ID_REMOTE_NEW_FOLDER = 10002,
    ID_REMOTE_NEW_FILE = 10003,
    ID_REMOTE_DELETE = 10004,
    ID_REMOTE_RENAME = 10005,
};

} // namespace orv

class NetRemotePane : public orvDialog {
public:
    struct stPaneIds {
        int account, connect, home, parent, refresh, path, go, filter, list, hide, close;
    };

    ~NetRemotePane() override;

    bool IsConnected() const { return m_connected; }
    const wxString& GetOwnerKey() const { return m_ownerKey; }
    const wxString& GetAccountId() const { return m_accountId; }
    const wxString& GetRemotePath() const { return m_remotePath; }
    const std::list<orv::NET_FILE_INFO>& GetRemoteEntries() const { return m_remoteEntries; }
    void AddImage(const wxBitmap& bitmap) { m_images.Add(bitmap); }
    // The manager is going away: nothing is asked of it from here on.
    void DetachManager() { m_manager = nullptr; }
    // Restored state, set by the manager before the first show.
    void SetRemoteSortMode(int mode) { m_remoteSortMode = mode; }
    int GetRemoteSortMode() const { return m_remoteSortMode; }
    void SetHideFolders(bool hide);
    bool GetHideFolders() const;

    wxString GetAccountIdAt(int row) const;
    int FindAccountIndex(const wxString& accountId) const;
    void FillAccountCombo();
    orv::AccountFTP* GetCurrentAccount();
    wxString GetServerFilter();
    // The worker serving the pane for the current account, or null. With create false
    // only the worker already held is answered (the one transferring first).
    orv::NetThreadFileBased* GetWorkerThread(bool create = true);
    void LoadAccount(const wxString& accountId);
    void SetAccountName(const wxString& accountId);
    // Lists the path combo's folder (connects when it is empty); the request id, empty
    // when nothing was queued.
    wxString RefreshListing();
    // The listing after a change on the server: its own message does not replace the
    // change's result on the status bar.
    void RelistAfterResult();
    // A dialog shown again while connected lists the folder (empty: the one it showed)
    // again, since showing emptied the list.
    void RelistIfConnected(const wxString& folder = wxString());
    // Shows the stored listing; keepSelection when it is the listing already shown (a new
    // sort, filter or hidden folders), so its selected entries stay selected.
    void FillListing(bool keepSelection = true);

    // What the path box shows: the folder listed (whose rows the list holds and into which
    // a save or an upload goes), one whose listing failed, one not listed, or nothing.
    enum class ShownFolder { Listed, Failed, NotListed, None };
    ShownFolder GetShownFolderState() const;

    void SetAbortLabel();
    void SetCloseLabel();
    // "Close" once a command's result leaves none of the pane's work queued or running.
    void BackToIdle(const orv::NetEventData* ended);
    // The abort question while a command runs (true without asking when none runs); it
    // stays until answered, also when the command ends meanwhile.
    bool AskAbort();
    virtual void CloseWindow();
    void UpdateConnectButton();

    // The abort question; replaced in tests and tools. Answers Yes.
    using Question = std::function<bool(const wxString& text, const wxString& caption)>;
    void SetQuestion(Question question) { m_question = std::move(question); }

protected:
    NetRemotePane();
    // Binds the pane's events to the controls named by the ids; after CreateControls.
    void BindPane(const stPaneIds& ids);
    bool CreatePane(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id,
                    const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    void SpreadColumns(wxListCtrl* list);
    // Spreads the list's columns over its width after each change of the list's size.
    void SpreadColumnsWithList(wxListCtrl* list);
    // Removes the rows and the columns and makes the four columns anew.
    void ResetColumns(orvEntryList* list);
    // A Yes/No question parented by the pane; noByDefault makes Enter answer No.
    bool Ask(const wxString& text, const wxString& caption, bool noByDefault = false);
    wxString NewRequestId() const;
    void PostToManager(wxEventType type, int id, wxClientData* record);
    void PostAccountSetting(const wxString& key, const wxString& value);
    // The pane's status bar: two fields, the messages in the first, which takes the width;
    // a text too long for it ends in "..." and shows whole as the bar's tip.
    wxStatusBar* NewStatusBar(int id);
    void ShowStatus(const wxString& text);
    // The gauge moves without a share (a transfer waits on its server) or stops moving.
    void MoveGaugeWaiting(bool waiting);
    void ShowMessage(const orv::NetEventData& record);
    void TypedPath(bool checkWorker);
    void FilterChanged(bool checkWorker);
    // Lists the folder and name on the worker; the request id, empty when nothing was queued.
    wxString ListFolderOf(const wxString& folder, const wxString& name, bool start);
    // The same for a move of the path box's own (its parent, the start folder): the path box
    // shows where it went also when that folder could not be listed, so the next Up goes on
    // from there.
    void MovePathTo(const wxString& folder, const wxString& name, bool start);
    void StartNewRow(bool folder);
    // Opens the name editor on the entry's row once the menu that asked for it has closed.
    void EditRowLater(orvEntryList* list, const orv::NET_FILE_INFO* entry);
    void CancelLabelEdit();
    void AfterResult(const orv::NetEventData& record);

    // Hooks where the two dialogs differ.
    virtual void AfterAccountLoaded() {}
    virtual void AfterListResult(const orv::NetEventData*) {}
    virtual bool KeepsListingWhenDropped() const { return false; }
    virtual void OnDownloadDone(const orv::NetEventData& record, bool notice);
    virtual void OnUploadDone(const orv::NetEventData& record);
    virtual bool IsUploadProgress(const orv::NetEventData& record) const;
    virtual bool IsUploadComplete(const orv::NetEventData& record) const;
    virtual bool ResetsOnTreeDelete() const { return true; }
    virtual bool FilterNeedsWorker() const { return true; }
    virtual void AddTransferItems(wxMenu&) {}
    virtual void BeforeCloseButton() {}

    // Handlers.
    void OnAccountSelected(wxCommandEvent& event);
    void OnHomeButton(wxCommandEvent& event);
    void OnParentButton(wxCommandEvent& event);
    void OnRefreshButton(wxCommandEvent& event);
    void OnFilterSelected(wxCommandEvent& event);
    void OnHideFolders(wxCommandEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnListResult(orv::NetEvent& event);
    void OnOpenPathResult(orv::NetEvent& event);
    void OnAccountEvent(orv::NetEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnContextMenu(wxListEvent& event);
    void OnNewFolder(wxCommandEvent& event);
    void OnNewFile(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnRenameMenu(wxCommandEvent& event);
    void OnEndLabelEdit(wxListEvent& event);
    void OnConnectResult(orv::NetEvent& event);
    void OnDisconnectResult(orv::NetEvent& event);
    void OnIgnoredResult(orv::NetEvent& event);
    void OnIdleResult(orv::NetEvent& event);
    void OnOperationResult(orv::NetEvent& event);
    void OnDownloadResult(orv::NetEvent& event);
    void OnUploadResult(orv::NetEvent& event);
    void OnProgress(orv::NetEvent& event);

    wxButton* m_accountsButton = nullptr;
    wxComboBox* m_accountCombo = nullptr;
    wxButton* m_connectButton = nullptr;
    wxBitmapButton* m_remoteHomeButton = nullptr;
    wxBitmapButton* m_remoteParentButton = nullptr;
    wxBitmapButton* m_remoteRefreshButton = nullptr;
    wxComboBox* m_remotePathCombo = nullptr;
    wxBitmapButton* m_remoteGoButton = nullptr;
    wxComboBox* m_remoteFilterCombo = nullptr;
    orvEntryList* m_remoteList = nullptr;
    wxCheckBox* m_hideFoldersCheck = nullptr;
    wxCheckBox* m_sortListing = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_closeButton = nullptr;
    wxStatusBar* m_statusBar = nullptr;

    wxString m_accountId;
    orv::NetManagerLink* m_manager = nullptr; // not owned
    std::unique_ptr<orv::AccountList> m_accounts;
    wxString m_workerId;
    wxString m_transferWorkerId; // an earlier worker still transferring for the pane
    wxString m_ownerKey;
    std::list<orv::NET_FILE_INFO> m_remoteEntries;
    bool m_connected = false;
    wxImageList m_images;
    wxString m_remotePath;
    // The path box's folder whose last listing failed; empty once a listing succeeds.
    wxString m_strFailedFolder;
    wxString m_strPathListingId; // the listing the path box follows, listed or not
    std::unique_ptr<orv::AccountFTP> m_account;
    bool m_columnsReady = false;
    int m_remoteSortMode = 0;
    Question m_question;
    bool m_bDroppingEdit = false;
    wxString m_quietListingId;
    std::unique_ptr<orv::GaugePulse> m_waitPulse; // made at the first wait

private:
    // No held worker has a command queued or running but the one that just reported its end.
    bool NothingLeftToAbort(const orv::NetEventData* ended);
    orv::NetThreadFileBased* HeldWorker(const wxString& workerId);
    void ReleaseAll();
};
