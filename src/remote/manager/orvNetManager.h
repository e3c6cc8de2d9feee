#pragma once
// The transfer manager: the one object through which the remote windows reach the servers.
// It keeps the account list and its store, starts workers per account and owner up to the
// account's "Connection Limit" and shares them beyond it, runs one-shot requests for its
// host, routes the workers' events to the window that asked and to the host, and answers
// the workers' questions (passwords, host keys, certificates).
//
// Threads: everything here runs on the GUI thread. Workers reach the manager only through
// posted events; the manager reaches windows the same way, each receiver getting its own
// copy of the record. Workers are detached and end themselves; the manager only records
// them until they report their end.
//
// Lifecycle: construct, InitTempPath (once per process, before the first worker),
// LoadAccounts, windows and operations, Shutdown (stops every worker and waits for them),
// destroy. A window removes its listener before it is destroyed.
#include "remote/dialogs/orvManagerLink.h"
#include "remote/engine/net/orvNetThread.h"
#include "remote/engine/orvAccountList.h"
#include "remote/manager/orvNetTree.h"

#include <wx/bitmap.h>
#include <wx/event.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <utility>

class wxWindow;
class NetQueueControl;
class NetRemoteQueueDialog;
class NetAccountManager;
class NetFileDialog;
class NetBrowserDialog;

namespace orv {

// Family ids of a listener's id set.
enum : int {
    IdAllAccountEvents = 11999,
    IdAllLogEvents = 12999,
    IdAllNetEvents = 13999,
    IdHostDownloaded = 13014,
    IdHostUploaded = 13015,
    IdHostNoticeReached = 13026,
    IdAccountManagerMenu = 10008,
};

// A name that stays one component inside the local folder it is joined to: not empty,
// "." or "..", no separator, no control character.
bool IsSafeEntryName(const wxString& name);

struct NetListener {
    wxEvtHandler* handler = nullptr; // not owned
    std::set<int> ids;

    // The id or its family is in the set.
    bool Accepts(int id, int family) const { return ids.count(family) || ids.count(id); }
};

// The images of the settings record, by slot.
enum : int {
    ImageHome = 0, ImageUp = 1, ImageRefresh = 2, ImageLeft = 3, ImageRight = 4,
    ImageAccounts = 5, ImageLink = 9, ImageAccount = 12, ImageHide = 15, ImageShow = 16,
    ImageParent = 17, kImageSlots = 18
};
// The 18 images every host hands the manager, from the built-in icons.
std::vector<wxBitmap> MakeManagerImages();

struct NetManagerSettings {
    std::vector<wxBitmap> images; // kImageSlots slots
    wxString storeUrl;            // "file://" + path
    std::set<int> hostListenerIds;
    wxEvtHandler* hostListener = nullptr; // not owned; may be null
    wxWindow* hostParent = nullptr;       // not owned
    bool browserSortListing = false;
    int browserSortMode = 0;
    int fileSortMode = 0;
    bool browserHideFolders = false;
    bool fileHideFolders = false;
    bool fileCloseAfterTransfer = false;
    bool browserTreeHidden = false;
    wxString browserAccountId;
    wxString fileAccountId;
};

// How the manager asks the user a worker's question; replaced in tests and tools. Answer
// is the text typed (passwords) and accepted the Yes of a host key or certificate question.
struct NetPromptAnswer {
    wxString answer;
    bool accepted = false;
};
using NetPromptAsker =
    std::function<NetPromptAnswer(wxWindow* parent, const NET_PASSWORD_REQUEST& request,
                                  const wxString& accountName, const wxString& server)>;
// The default: the masked entry for passwords and passphrases; for a host key or a
// certificate a Yes/No question naming the peer and its fingerprint, No the default.
NetPromptAnswer AskUserPrompt(wxWindow* parent, const NET_PASSWORD_REQUEST& request,
                              const wxString& accountName, const wxString& server);

class NetManager : public wxEvtHandler, public NetManagerLink {
public:
    explicit NetManager(const NetManagerSettings& settings);
    ~NetManager() override;
    NetManager(const NetManager&) = delete;
    NetManager& operator=(const NetManager&) = delete;

    bool ProcessEvent(wxEvent& event) override { return wxEvtHandler::ProcessEvent(event); }

    // Accounts. Before a list is loaded or set the manager holds an empty one.
    bool LoadAccounts();
    // What LoadAccounts found to tell the user (lines of a hand edit that are not read as
    // they stand, passwords that could not be read), a paragraph each; taken once.
    wxString TakeStartNotes() { return std::exchange(m_strStartNotes, wxString()); }
    AccountList GetAccountList() const override;
    void SetAccountList(std::unique_ptr<AccountList>& accounts);
    // Saves a changed list (never one whose load failed), stops every worker and waits
    // until all have ended. Once; always true.
    bool Shutdown();
    bool IsShutDown() const { return m_bShutDown; }
    const NetManagerSettings& GetSettings() const { return m_settings; }
    const wxString& GetKey() const { return m_strKey; }

    // Workers.
    NetThread* GetThread(const wxString& accountId, const wxString& ownerKey,
                         wxString& workerId, bool bCreate) override;
    void ReleaseThread(const wxString& accountId, const wxString& ownerKey,
                       const wxString& workerId) override;
    wxEvtHandler* GetLinkHandler() override { return this; }
    int GetThreadCount(const wxString& accountId);
    bool HasNoThreads() const;
    bool IsBusy();
    // Owner keys holding the worker (tests and tools).
    std::set<wxString> GetThreadOwners(const wxString& workerId) const;

    // One-shot requests for the host; results come back as host events. False when no
    // worker serves the account. A download gives the id its events carry.
    bool ListFolder(bool bEcho, const wxString& folder, const wxString& accountId, int a, int b);
    bool ListFolder(const wxString& folder, const wxString& accountId);
    bool Download(bool bEcho, const wxString& remotePath, const wxString& accountId,
                  wxString* requestId = nullptr);
    bool Download(const wxString& localTarget, const wxString& remotePath,
                  const wxString& accountId, wxString* requestId = nullptr);
    bool Upload(bool bEcho, const wxString& localPath, const wxString& remotePath,
                const wxString& accountId, int n);
    bool Upload(const wxString& localPath, const wxString& remotePath, const wxString& accountId);
    bool UploadEntries(bool bEcho, const wxString& localFolder, const wxString& remoteFolder,
                       const std::list<NET_FILE_INFO>& entries, const wxString& accountId, int n);
    bool UploadEntries(const wxString& localFolder, const wxString& remoteFolder,
                       const std::list<NET_FILE_INFO>& entries, const wxString& accountId);
    bool DownloadEntries(const wxString& localFolder, const wxString& remoteFolder,
                         const std::list<NET_FILE_INFO>& entries, const wxString& accountId);
    bool DeleteFolderTree(bool bEcho, const wxString& remoteFolder,
                          const std::list<NET_FILE_INFO>& entries, const wxString& accountId,
                          int n);

    // Downloads the remote folder's whole tree into a new private folder, a UUID under the
    // temporary root (its path in localFolder when given). False, and nothing made, for an account
    // without a worker or a folder name that could leave the new folder ("", ".", "..",
    // a separator, a control character).
    bool OpenRemoteFolder(bool bEcho, const wxString& remotePath, const wxString& accountId,
                          wxString* localFolder = nullptr);

    // Listeners, by owner key.
    void AddListener(const wxString& key, wxEvtHandler* handler, const std::set<int>& ids);
    void RemoveListener(const wxString& key);
    // The key whose results count as the tree's (progress opens the queue window).
    void SetTreeKey(const wxString& key) { m_strTreeKey = key; }
    void SetPromptAsker(NetPromptAsker asker) { m_asker = std::move(asker); }
    // How a refusal of the tree's (or another owner's) request is told, over the window it
    // concerns (null: none is shown); a box by default, replaced in tests and tools.
    using NetTeller = std::function<void(wxWindow* window, const wxString& text)>;
    void SetTeller(NetTeller teller) { m_teller = std::move(teller); }
    // Why the last request got no worker (the account allows none, none could start); a
    // one-shot's caller and the remote dialogs tell it. Taken once.
    wxString TakeRefusal() override { return std::exchange(m_strRefusal, wxString()); }

    // The worker recorded under the account and worker id, or null.
    NetThread* FindThread(const wxString& accountId, const wxString& workerId) const;
    // The one queue control, made as a child of parent on the first call.
    NetQueueControl* GetQueueControl(wxWindow* parent);
    // The "Uploads/Downloads" window, made once (parent: the host's), shown; raised when
    // new. Progress of the manager's and the tree's transfers shows it by itself.
    NetRemoteQueueDialog* ShowQueueWindow(bool bRaise = true);
    NetRemoteQueueDialog* GetQueueWindow() const { return m_queueWindow; }
    void HideQueueWindow();

    // The one folder tree, made as a child of parent on the first call; the callback is
    // replaced on every call. It is registered for account events, its log lines and
    // its results, and unregistered when it is destroyed.
    NetTreeControl* CreateTreeControl(wxWindow* parent, NetTreeMenuCallback callback = {});
    NetTreeControl* GetTreeControl() const { return m_tree; }
    // The account manager, made once; every call hands it the current list (empty when
    // none was loaded) and the account to preselect, and shows it. True.
    bool ShowAccountManager(wxWindow* parent) override;
    NetAccountManager* GetAccountManager() const { return m_accountManager; }
    // The name the account manager preselects from now on (the tree's "Modify Account").
    void SetSelectAccount(const wxString& name) { m_selectAccount = name; }

    // The process-wide temporary root. A given usable folder is used as it is; otherwise a
    // new private folder (0700, made exclusively) in the system's temporary folder, as its
    // bytes name it, which the Shutdown of a manager removes with what it holds. When none
    // can be made the root stays empty and downloads without a target fail. Hands the root
    // to the engine. True on success.
    static bool InitTempPath(const wxString& path);
    static wxString GetTempPath(bool bAppendSeparator);

    // The remote Open/Save dialog and the browser, each built once (as a child of the
    // parent of the first request) with the saved state of the settings and kept until
    // Shutdown; closing them hides them.
    bool ShowRemoteSaveDialog(wxWindow* parent, const wxString& localPath,
                              const wxString& remotePath, const wxString& fileName,
                              const wxString& accountId, int flags, uint8_t pane, int tag);
    // With NFD_PICK and NFD_RETURN_PICK the dialog runs modally and its pick is kept here.
    bool ShowRemoteOpenDialog(wxWindow* parent, int flags, int tag);
    bool ShowBrowserDialog(wxWindow* parent);
    void SetFileDialogLocation(const wxString& accountId, const wxString& path);
    NetFileDialog* GetFileDialog() const { return m_fileDialog; }
    NetBrowserDialog* GetBrowserDialog() const { return m_browser; }
    const wxString& GetPickedAccountId() const { return m_pickedAccountId; }
    const wxString& GetPickedUrl() const { return m_pickedUrl; }

private:
    void OnNetEvent(NetEvent& event);
    void OnLogEvent(NetEvent& event);
    // Each receiver gets a posted event with its own record and id.
    void PostToReceivers(NetEvent& event,
                         const std::vector<std::pair<wxEvtHandler*, int>>& receivers);
    void OnAccountEvent(NetEvent& event);
    void OnThreadStarted(NetEvent& event);
    void OnThreadEnded(NetEvent& event);
    void OnPasswordRequest(NetEvent& event);
    void OnWindowDestroyed(wxWindowDestroyEvent& event);
    void OnAccountManagerMenu(wxCommandEvent& event);
    // The image of a settings slot, or an empty bitmap.
    wxBitmap Image(int slot) const;

    // Writes the list the account manager's OK handed over; what could not be stored is
    // told in a box over the window.
    void StoreAccountsFor(wxWindow* window);
    void ForgetThread(const wxString& workerId);
    // Stops every worker and serves events until each has reported its end.
    void StopAndWait();
    // A fresh owner and request id for a one-shot; null when no worker serves the account.
    NetThreadFileBased* OneShotWorker(const wxString& accountId, wxString& requestId);
    bool DownloadTo(const wxString& localTarget, bool bEcho, const wxString& remotePath,
                    const wxString& accountId, wxString* requestId);
    // The window an owner's questions and refusals concern: a shown remote dialog, else
    // the host's window; null for a key of no window.
    wxWindow* WindowOf(const wxString& ownerKey) const;
    // A request got no worker: the reason is kept, and told over the window that asked.
    void Refuse(const wxString& ownerKey, const wxString& reason);
    void TellRefusals();

    std::map<wxString, std::map<wxString, NetThread*>> m_threads; // not owned
    std::map<wxString, std::set<wxString>> m_threadOwners;
    std::set<wxString> m_stopping; // stopped, not yet ended
    std::map<wxString, NetListener> m_hostListeners;
    std::map<wxString, NetListener> m_listeners;
    NetManagerSettings m_settings;
    std::unique_ptr<AccountList> m_accounts;
    wxString m_strKey;
    wxString m_strTreeKey;
    std::set<int> m_defaultIds;
    bool m_bAccountsLoaded = false;
    bool m_bLoadFailed = false;
    bool m_bShutDown = false;
    bool m_bStored = false;            // the store holds the list as it is now
    // The secrets whose loss was told, each with the value it had then: a loss is told once
    // a run, and again only for a password that has changed since.
    std::map<std::pair<wxString, wxString>, wxString> m_toldLost;
    wxString m_strStartNotes;
    // Of a Save's lost secrets, the sentence for those not told yet, and they count as told.
    wxString NewSecretLosses(const AccountStore& store);
    // Saves the list into the store, with what was edited in the store's file since this
    // run read or wrote it kept where the run did not change it (the list takes those
    // edits too); false when the store cannot be written.
    bool SaveAccounts(AccountStore& store);
    // The accounts as the store held them when this run last read or wrote it, after a
    // load (none before: the list was set from outside).
    std::unique_ptr<AccountMap> m_stored;
    NetPromptAsker m_asker;
    NetTeller m_teller;
    wxString m_strRefusal;
    std::vector<std::pair<wxString, wxString>> m_refusals; // owner key and reason, to be told
    NetRemoteQueueDialog* m_queueWindow = nullptr; // owned by its parent; cleared when destroyed
    NetQueueControl* m_queueControl = nullptr;     // a child of the queue window
    NetTreeControl* m_tree = nullptr;              // owned by its parent; cleared when destroyed
    NetAccountManager* m_accountManager = nullptr; // owned by its parent; destroyed by Shutdown
    wxString m_selectAccount;
    NetFileDialog* m_fileDialog = nullptr;         // owned by its parent; cleared when destroyed
    NetBrowserDialog* m_browser = nullptr;         // likewise
    wxString m_pickedAccountId;
    wxString m_pickedUrl;

    NetFileDialog* FileDialog(wxWindow* parent);
    // The slot's image, or a stock picture for a host that gave none.
    wxBitmap ButtonImage(int slot) const;
    // Saves the two dialogs' state into the settings and destroys them.
    void CloseRemoteDialogs();
    void ForgetRemoteDialog(wxWindow* window);

    static wxString s_strTempRoot;
    // The root is the private folder InitTempPath made, not one it was given.
    static bool s_bOwnTempRoot;
};

} // namespace orv
