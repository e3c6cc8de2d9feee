/*
 * Runs the remote work behind the windows: it holds the account list, lends worker threads to
 * owners known by a key, and passes the workers' events on to the host and the registered
 * listeners. A request claims a worker through GetThread, the worker posts its results back here,
 * and a final result ends the claim of a one-shot command; a worker that loses its last claim is
 * stopped. Account edits arrive as events, are merged into the store and handed to running
 * workers. Shutdown saves the accounts first, then waits for the workers, then removes its
 * temporary folder.
 */
#include "remote/manager/orvNetManager.h"

#include "options/tdxFolders.h"
#include "options/tdxSystem.h"
#include "remote/dialogs/NetBrowserDialog.h"
#include "remote/dialogs/NetFileDialog.h"
#include "remote/dialogs/orvMessageBox.h"
#include "remote/dialogs/orvPasswordPrompt.h"
#include "remote/engine/net/orvNetConfig.h"
#include "remote/engine/orvAccountStore.h"
#include "remote/engine/orvRemotePath.h"
#include "remote/manager/orvAccountManager.h"
#include "remote/manager/orvQueue.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>


#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace orv {

// Static, so all managers of the process share one temporary root. The flag marks a root that was
// made here and must therefore be removed here.
wxString NetManager::s_strTempRoot;
bool NetManager::s_bOwnTempRoot = false;

namespace {

// Shutdown waits this long at most for stopped workers to report their end; a worker's
// stop ends a running connect, transfer or prompt at once, so this is never reached by a
// healthy worker.
constexpr int kShutdownWaitMs = 60000;
// The wait adds up its own sleeps only: 60000 / 5 allows at most 12000 rounds, and the time spent
// handling events comes on top.
constexpr int kShutdownPollMs = 5;

// The settings that hold secrets; OnAccountEvent blanks both in the copies it sends to listeners.
const wxString kPasswordKey = "Password";
const wxString kProxyPasswordKey = "Proxy Password";

// Results after which a command's worker is no longer needed: everything but the
// connection state and the progress of its transfer.
bool IsFinalResult(int id)
{
    // Final is whatever is not listed here, so a new intermediate event must be added, or its
    // first arrival would end the claim of the one-shot command that sent it.
    return id != IdConnected && id != IdProgress && id != IdTransferStarted &&
           id != IdTransferEnded;
}

// The host gets results of the manager's own commands under separate ids and can so tell them from
// results of other owners' commands. An id without a counterpart passes unchanged.
int HostResultId(int id)
{
    switch (id) {
    case IdUploaded: return IdHostUploaded;
    case IdDownloaded: return IdHostDownloaded;
    case IdNoticeReached: return IdHostNoticeReached;
    default: return id;
    }
}

// Gives each listener a record of its own, because the posted event is handled after the current
// one has gone. A listener registered without a handler is passed over.
template <typename Record>
void PostCopy(const NetListener& listener, const NetEvent& event, int id, const Record& record)
{
    if (listener.handler)
        PostNetEvent(listener.handler, event.GetEventType(), id, new Record(record),
                     event.GetString());
}

bool IsUsableFolder(const wxString& path)
{
    return !path.empty() && wxFileName::DirExists(path) && wxDirExists(path) &&
           wxIsReadable(path) && wxIsWritable(path);
}

// A new folder that nobody else can have prepared: mkdir fails when the name exists.
wxString MakePrivateTempFolder()
{
    wxString login = wxGetUserId();
    login.Replace("\\", "");
    login.Replace("/", "");
    const wxString uuid = GenerateUUID();
    // Without the UUID the name would consist of the process id and the login alone, which can be
    // foreseen, so no folder is made.
    if (uuid.empty())
        return wxString();
    const wxString name = uuid + wxString::Format("%lul", static_cast<unsigned long>(wxGetProcessId())) + login;
    const wxString candidate = GetSystemTempFolder() + wxFILE_SEP_PATH + name;
    // Only the owner gets rights to the folder. The umask can take away even some of those, which
    // is why the new folder is tested below and removed again when it cannot be used.
    if (::mkdir(candidate.fn_str(), S_IRWXU) != 0) {
        wxLogError(_("Cannot create the temporary folder %s"), ReadableFileName(candidate));
        return wxString();
    }
    if (IsUsableFolder(candidate))
        return candidate;
    ::rmdir(candidate.fn_str());
    return wxString();
}

} // namespace

// Accepts a name only if it denotes one entry inside a folder. "a.txt" passes; an empty name,
// "..", "a/b", "a\b" and names with control characters do not. The backslash is refused although
// it is an ordinary character in Unix file names.
bool IsSafeEntryName(const wxString& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (wxUniChar c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// Asks the question that fits the request's kind. A password or passphrase request fills only the
// answer, the trust questions only the accepted flag; a kind that is none of the first three is
// asked as a certificate question.
NetPromptAnswer AskUserPrompt(wxWindow* parent, const NET_PASSWORD_REQUEST& request,
                              const wxString& accountName, const wxString& server)
{
    NetPromptAnswer result;
    if (request.m_nKind == PromptPassword || request.m_nKind == PromptPassphrase) {
        result.answer =
            AskPassword(parent, request.m_nKind == PromptPassphrase, accountName, server);
        return result;
    }
    const wxString question = request.m_nKind == PromptHostKey
                                  ? _("The server's host key is not known. Trust it?")
                                  : _("The server's certificate could not be verified. Trust it?");
    const wxString text = question + "\n\n" + request.m_strPeer + "\n" + request.m_strDetail;
    // No is the preselected button, and any result other than Yes, such as closing the box, leaves
    // the peer not accepted.
    result.accepted =
        ShowMessageBox(parent, text, _("Remote Server"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) == wxID_YES;
    return result;
}

// Questions and error boxes go through the callables m_asker and m_teller, so the code below does
// not depend on how they are shown. The generated key marks the manager's own commands in the
// events that come back.
NetManager::NetManager(const NetManagerSettings& settings)
    : m_settings(settings), m_accounts(std::make_unique<AccountList>()), m_strKey(GenerateUUID()),
      m_asker(AskUserPrompt),
      m_teller([](wxWindow* window, const wxString& text) {
          ShowMessageBox(window, text, _("Remote Server"), wxOK | wxICON_ERROR);
      })
{
    // The host's handler may be null; the event handlers check for that before they post.
    m_hostListeners[GenerateUUID()] = NetListener{settings.hostListener, settings.hostListenerIds};
    m_defaultIds = {IdAllAccountEvents, IdAllLogEvents, IdAllNetEvents};

    Bind(G_ACCOUNTEVT, &NetManager::OnAccountEvent, this);
    Bind(G_LOGEVT, &NetManager::OnLogEvent, this);
    Bind(G_NETEVT, &NetManager::OnNetEvent, this);
    Bind(G_THREADEVT, &NetManager::OnThreadStarted, this, IdThreadStarted);
    Bind(G_THREADEVT, &NetManager::OnThreadEnded, this, IdThreadEnded);
    Bind(G_PASSWORDEVT, &NetManager::OnPasswordRequest, this);
    Bind(wxEVT_MENU, &NetManager::OnAccountManagerMenu, this, IdAccountManagerMenu);
}

// Ends the workers if Shutdown has not done so, but does not save the accounts: unsaved edits need
// a call of Shutdown first.
NetManager::~NetManager()
{
    // The tree lives on with its host window: it must not call a destroyed manager.
    if (m_tree) {
        m_tree->Unbind(wxEVT_DESTROY, &NetManager::OnWindowDestroyed, this);
        m_tree->ForgetManager();
    }
    // Workers post to the manager until they end: never leave one behind.
    if (!m_bShutDown)
        StopAndWait();
    // Events still queued for the manager hold records that die with them.
    DeletePendingEvents();
}

namespace {

// The warnings of the toolkit's log while it lives, kept for one box instead of the log's
// own window, which stands over no window in particular and cuts long lines; other
// messages go on to the log as before.
class WarningCollector : public wxLog {
public:
    // Logging is switched on before the target changes, and its former state kept: a disabled log
    // would drop the warnings before they reached DoLogRecord.
    WarningCollector()
        : m_bWasEnabled(wxLog::EnableLogging(true)), m_pPrevious(wxLog::SetActiveTarget(this))
    {
    }
    // Puts back both the target and the enabled state, so nested collectors must end in the
    // reverse order of their creation.
    ~WarningCollector() override
    {
        wxLog::SetActiveTarget(m_pPrevious);
        wxLog::EnableLogging(m_bWasEnabled);
    }
    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;
    wxString m_strText;

protected:
    // The message itself, without the time and level that the log's own text puts first.
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override
    {
        // Graver levels have lower numbers, so errors are collected along with warnings, parted by
        // a blank line. Lesser messages are passed on only if logging was enabled before the
        // collector switched it on.
        if (level <= wxLOG_Warning) {
            m_strText += (m_strText.empty() ? "" : "\n\n") + text;
        } else if (m_pPrevious && m_bWasEnabled) {
            m_pPrevious->LogRecord(level, text, info);
        }
    }

private:
    bool m_bWasEnabled;
    wxLog* m_pPrevious;
};

// A group written by hand may not repeat its id among its settings: every worker of the
// account would take a new id then, and ask for a password typed once already.
void FillAccountIds(AccountMap& accounts)
{
    // Only a missing or empty id is filled in from the map's key; an id already written is left as
    // it is.
    for (auto& [id, settings] : accounts)
        if (const auto own = settings.find("Account Id"); own == settings.end() || own->second.empty())
            settings["Account Id"] = id;
}

} // namespace

// Reads the accounts once. After a success further calls return at once; after a failure the next
// call tries the store again.
bool NetManager::LoadAccounts()
{
    if (m_bAccountsLoaded)
        return true;
    std::unique_ptr<AccountStore> store = CreateAccountStore(m_settings.storeUrl);
    AccountMap accounts;
    bool loaded = false;
    {
        // What the reading says of a hand edit, with why a saved password will be asked
        // for: said once, by the host, in one box over its window.
        WarningCollector collected;
        loaded = store && store->Load(accounts);
        // Logged while the collector is still the active target, so this text joins the notes from
        // reading.
        if (const wxString problem = loaded ? store->GetSecretProblem() : wxString(); !problem.empty())
            wxLogWarning("%s", problem);
        // Taken before the collector goes out of scope, and also when loading failed, so that the
        // reason is not lost.
        m_strStartNotes = collected.m_strText;
    }
    if (!loaded) {
        // The list stays (empty unless one was set); Shutdown must not write it over the
        // store that could not be read.
        m_bLoadFailed = true;
        return false;
    }
    FillAccountIds(accounts);
    // The snapshot is the common base for the merge in SaveAccounts. It is taken after the ids are
    // filled in, otherwise an added id would look like an edit by the user.
    m_stored = std::make_unique<AccountMap>(accounts);
    m_accounts = std::make_unique<AccountList>(AccountList::CopyAccounts(accounts));
    m_bAccountsLoaded = true;
    m_bLoadFailed = false;
    return true;
}

AccountList NetManager::GetAccountList() const { return *m_accounts; }

// Takes the list over and leaves the caller's pointer empty; a null pointer changes nothing. The
// new list counts as not yet stored, so Shutdown writes it if it is modified.
void NetManager::SetAccountList(std::unique_ptr<AccountList>& accounts)
{
    if (accounts) {
        m_accounts = std::move(accounts);
        m_bStored = false;
    }
}

// Closes the windows, saves, stops the workers and removes the private folder, in that order. A
// second call does nothing and returns true.
bool NetManager::Shutdown()
{
    if (m_bShutDown)
        return true;
    // Set before anything is closed: from here on GetThread starts no worker, prompts are declined
    // at once and waiting refusals are dropped, also for events handled during the wait below.
    m_bShutDown = true;
    if (m_accountManager) {
        m_accountManager->Destroy();
        m_accountManager = nullptr;
    }
    CloseRemoteDialogs();
    if (m_queueWindow) {
        m_queueWindow->Destroy();
        // Cleared right away because the events handled in StopAndWait still test these pointers
        // before they post progress.
        m_queueWindow = nullptr;
        m_queueControl = nullptr;
    }
    // Writes only edits that StoreAccountsFor has not written already. This comes before
    // StopAndWait, because SaveAccounts may still hand merged settings to the workers in
    // m_threads, which that call empties.
    if (m_accounts->IsModified() && !m_bStored && !m_bLoadFailed) {
        if (std::unique_ptr<AccountStore> store = CreateAccountStore(m_settings.storeUrl)) {
            if (!SaveAccounts(*store))
                wxLogError(_("The remote accounts could not be saved."));
            else if (const wxString problem = NewSecretLosses(*store); !problem.empty())
                wxLogWarning("%s", problem);
        }
    }
    StopAndWait();
    // The workers that downloaded into it have ended.
    if (s_bOwnTempRoot) {
        // A folder that was given to InitTempPath and found usable belongs to the caller and is
        // left alone.
        RemovePrivateFolder(s_strTempRoot);
        s_bOwnTempRoot = false;
        s_strTempRoot.clear();
    }
    return true;
}

// Saves at once and shows one box over the given window, either for a failed save or for secrets
// newly lost. After a failed load nothing is written, so the unreadable store keeps its contents.
void NetManager::StoreAccountsFor(wxWindow* window)
{
    // The user's OK is where a password that cannot be kept is told, beside the window
    // that took it; at the program's end its windows are gone.
    if (m_bLoadFailed)
        return;
    std::unique_ptr<AccountStore> store = CreateAccountStore(m_settings.storeUrl);
    if (!store)
        return;
    wxString problem;
    if (!SaveAccounts(*store)) {
        problem = _("The remote accounts could not be saved.");
    } else {
        // Keeps Shutdown from writing the same list a second time; the next account event or a new
        // list resets it.
        m_bStored = true;
        problem = NewSecretLosses(*store);
    }
    if (problem.empty())
        return;
    ShowMessageBox(window, problem, _("Remote Server"), wxOK | wxICON_WARNING);
}

// Merges three versions: the last one known to be stored, the current list and what the store
// holds now. An edit made in the file while the program runs is thus not simply overwritten. The
// merged result then becomes the snapshot, the list and the settings of running workers. When
// saving fails, none of these change.
bool NetManager::SaveAccounts(AccountStore& store)
{
    AccountMap disk;
    // Without a snapshot or a readable store there is nothing to merge with, so the list is
    // written as it stands.
    if (!m_stored || !store.ReadSettings(disk))
        return store.Save(m_accounts->GetAccounts());
    // The snapshot had its ids filled in when it was loaded; the same is done here so that the two
    // compare equal where nobody edited.
    FillAccountIds(disk);
    const AccountMap merged = MergeStoreEdits(*m_stored, m_accounts->GetAccounts(), disk);
    if (!store.Save(merged))
        return false;
    *m_stored = merged;
    // The edits from outside are the accounts' now: a worker connects as the file says.
    AccountList updated(*m_accounts);
    // Accounts that the merge dropped are removed from a copy, since removing them from the list
    // being walked would upset the loop.
    for (const auto& account : m_accounts->GetAccounts())
        if (!merged.count(account.first))
            updated.RemoveAccount(account.first);
    for (const auto& [id, settings] : merged) {
        // Unchanged accounts are skipped, so their workers get no update.
        if (updated.HasAccount(id) && updated.GetSettings(id) == settings)
            continue;
        updated.SetAccount(settings);
        if (auto workers = m_threads.find(id); workers != m_threads.end())
            for (auto& worker : workers->second)
                worker.second->UpdateAccount(settings);
    }
    *m_accounts = updated;
    return true;
}

// Returns a sentence about lost secrets that have not been told yet, empty if there are none. The
// value at the time of telling is remembered for each account and key: a password "a" that cannot
// be kept is told once, saving it again stays silent, and changing it to "b" tells it again.
wxString NetManager::NewSecretLosses(const AccountStore& store)
{
    std::vector<AccountStore::stLostSecret> fresh;
    const AccountMap& accounts = m_accounts->GetAccounts();
    for (const AccountStore::stLostSecret& lost : store.GetLostSecrets()) {
        // Stays empty when the account or the setting no longer exists.
        wxString value;
        if (const auto account = accounts.find(lost.m_strAccountId); account != accounts.end())
            if (const auto setting = account->second.find(lost.m_strKey); setting != account->second.end())
                value = setting->second;
        const auto told = m_toldLost.find({lost.m_strAccountId, lost.m_strKey});
        if (told != m_toldLost.end() && told->second == value)
            continue;
        m_toldLost[{lost.m_strAccountId, lost.m_strKey}] = value;
        fresh.push_back(lost);
    }
    return AccountStore::LostSecretsSentence(fresh);
}

// Stops all workers and handles pending events until each has reported its end. Needs to run on
// the thread that handles the manager's events, because OnThreadEnded is what empties m_stopping.
void NetManager::StopAndWait()
{
    for (auto& account : m_threads)
        for (auto& worker : account.second) {
            worker.second->Stop();
            m_stopping.insert(worker.first);
        }
    m_threads.clear();
    // Each stopped worker posts its end here; handling that event forgets it.
    for (int waited = 0; !m_stopping.empty() && waited < kShutdownWaitMs;
         waited += kShutdownPollMs) {
        // The end reports are posted events, so sleeping alone would never see them; without an
        // application object none can be handled here.
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        if (!m_stopping.empty())
            wxMilliSleep(kShutdownPollMs);
    }
    if (!m_stopping.empty())
        wxLogWarning(_("%zu remote workers did not end."), m_stopping.size());
}

// Finds or starts a worker and records the owner's claim on it. With a limit of 2, the first two
// owners get workers of their own and a third shares an idle one. If both are busy it is lent the
// first, but then neither workerId is set nor a claim recorded. Without bCreate only a worker
// already claimed is returned. Null means that there is none, and m_strRefusal may hold the
// reason.
NetThread* NetManager::GetThread(const wxString& accountId, const wxString& ownerKey,
                                 wxString& workerId, bool bCreate)
{
    if (!workerId.empty()) {
        auto owners = m_threadOwners.find(workerId);
        if (owners != m_threadOwners.end() && owners->second.count(ownerKey)) {
            NetThread* remembered = nullptr;
            auto account = m_threads.find(accountId);
            if (account != m_threads.end()) {
                auto worker = account->second.find(workerId);
                if (worker != account->second.end())
                    remembered = worker->second;
            }
            // A remembered worker in the middle of a transfer is passed over when a worker may be
            // created, so that the new command need not wait behind the transfer.
            if (!bCreate || (remembered && !remembered->IsTransferring()))
                return remembered;
        }
    }
    if (!bCreate || m_bShutDown || !m_accounts->HasAccount(accountId))
        return nullptr;
    // Cleared for each new attempt, so a reason left from an earlier one is not told again.
    m_strRefusal.clear();
    const Settings settings = m_accounts->GetSettings(accountId);
    std::unique_ptr<AccountFTP> account = m_accounts->GetAccount(accountId);
    if (!account)
        return nullptr;

    // The reference creates an empty entry for an account seen for the first time, which is why
    // HasNoThreads looks into the entries instead of counting them.
    std::map<wxString, NetThread*>& workers = m_threads[accountId];
    NetThread* chosen = nullptr;
    const int limit = account->GetConnectionLimit();
    if (workers.empty() && limit < 1) {
        const wxString name = account->GetAccountName().empty() ? accountId : account->GetAccountName();
        Refuse(ownerKey,
               wxString::Format(_("The account %s allows no connection: its Connection Limit is %d."), name, limit));
        return nullptr;
    }
    if (static_cast<int>(workers.size()) < limit) {
        // Settings that cannot be turned into a worker make the creation throw; the exception ends
        // here as a refusal.
        try {
            chosen = CreateNetThread(settings, this);
        } catch (const std::exception& error) {
            Refuse(ownerKey, wxString::Format(_("The account %s cannot be used: %s"), accountId, error.what()));
            return nullptr;
        }
        if (!chosen || chosen->Run() != wxTHREAD_NO_ERROR) {
            // A detached thread that never ran must be deleted by its creator.
            delete chosen;
            Refuse(ownerKey, wxString::Format(_("The account %s cannot be used: no connection could be started."),
                                              accountId));
            return nullptr;
        }
        workers[chosen->GetThreadId()] = chosen;
    } else {
        if (workers.empty())
            return nullptr;
        // Takes the first idle worker in the order of the map, which is that of the worker ids.
        for (auto& worker : workers)
            if (!worker.second->IsBusy()) {
                chosen = worker.second;
                break;
            }
        if (!chosen)
            return workers.begin()->second;
    }
    // Written back so that the owner finds the same worker on its next call and can release it
    // later.
    workerId = chosen->GetThreadId();
    m_threadOwners[workerId].insert(ownerKey);
    return chosen;
}

// Gives up one owner's claim. The worker runs on while another owner still claims it; when the
// last claim goes, it is stopped. An unknown worker or an owner without a claim changes nothing,
// so a second release by the same owner has no effect.
void NetManager::ReleaseThread(const wxString& accountId, const wxString& ownerKey,
                               const wxString& workerId)
{
    auto owners = m_threadOwners.find(workerId);
    if (workerId.empty() || owners == m_threadOwners.end() || !owners->second.erase(ownerKey))
        return;
    if (!owners->second.empty())
        return;
    m_threadOwners.erase(owners);
    auto account = m_threads.find(accountId);
    if (account == m_threads.end())
        return;
    auto worker = account->second.find(workerId);
    if (worker == account->second.end())
        return;
    // A stopped worker leaves m_threads at once and no longer counts towards the connection limit,
    // though it may still be running.
    worker->second->Stop();
    ForgetThread(workerId);
    // Still running until it reports its end; it posts here until then.
    m_stopping.insert(workerId);
}

NetThread* NetManager::FindThread(const wxString& accountId, const wxString& workerId) const
{
    auto account = m_threads.find(accountId);
    if (account == m_threads.end())
        return nullptr;
    auto worker = account->second.find(workerId);
    return worker == account->second.end() ? nullptr : worker->second;
}

// The control is created on the first call, and the parent counts only then; later calls return
// the same control until its window is destroyed.
NetQueueControl* NetManager::GetQueueControl(wxWindow* parent)
{
    if (!m_queueControl) {
        m_queueControl = new NetQueueControl(this, parent, wxID_ANY, wxDefaultPosition,
                                             wxSize(500, 300),
                                             wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER, "panel");
        m_queueControl->Bind(wxEVT_DESTROY, &NetManager::OnWindowDestroyed, this);
    }
    return m_queueControl;
}

NetRemoteQueueDialog* NetManager::ShowQueueWindow(bool bRaise)
{
    if (!m_queueWindow) {
        m_queueWindow = new NetRemoteQueueDialog(this, m_settings.hostParent);
        m_queueWindow->Bind(wxEVT_DESTROY, &NetManager::OnWindowDestroyed, this);
    }
    // Each showing stands over the window it belongs to, wherever that has gone since.
    if (!m_queueWindow->IsShown() && m_settings.hostParent && m_settings.hostParent->IsShown())
        m_queueWindow->CentreOnParent();
    m_queueWindow->Show();
    if (bRaise)
        m_queueWindow->Raise();
    return m_queueWindow;
}

NetTreeControl* NetManager::CreateTreeControl(wxWindow* parent, NetTreeMenuCallback callback)
{
    if (!m_tree) {
        m_tree = new NetTreeControl(this, parent, 14000, wxDefaultPosition, wxDefaultSize,
                                    NetTreeControl::kStyle, wxDefaultValidator, "treeCtrl");
        const wxSize size(16, 16);
        auto art = [&size](const wxArtID& id) {
            return wxArtProvider::GetBitmap(id, wxART_CMN_DIALOG, size);
        };
        // The tree addresses its images by position, so the order is fixed, the link image is
        // entered three times, and an icon that is missing is replaced rather than left out, which
        // would shift those after it.
        for (const wxBitmap& image :
             {art(wxART_FOLDER), art(wxART_FOLDER_OPEN), art(wxART_NORMAL_FILE), Image(ImageLink),
              Image(ImageLink), Image(ImageLink), Image(ImageAccount), Image(ImageParent),
              art(wxART_GO_FORWARD), art(wxART_ERROR)})
            m_tree->AddImage(image.IsOk() ? image : art(wxART_MISSING_IMAGE));
        // The key is kept here because OnWindowDestroyed needs it when the tree can no longer be
        // asked.
        m_strTreeKey = m_tree->GetOwnerKey();
        AddListener(m_strTreeKey, m_tree, m_defaultIds);
        m_tree->Bind(wxEVT_DESTROY, &NetManager::OnWindowDestroyed, this);
    }
    m_tree->SetMenuCallback(std::move(callback));
    return m_tree;
}

// Creates the dialog on first use and reuses it later, so the parent matters only the first time.
// The current list must be set before Show, because showing fills the pages from it; this replaces
// the dialog's working list, with any edits not yet applied.
bool NetManager::ShowAccountManager(wxWindow* parent)
{
    if (!parent)
        parent = m_settings.hostParent;
    if (!m_accountManager) {
        m_accountManager = new NetAccountManager(this, *m_accounts, parent, NetAccountManager::kId,
                                                 _("Account Manager"));
        m_accountManager->SetButtonBitmap(NetAccountManager::IdChooseLocalRoot, Image(ImageAccounts));
        m_accountManager->Bind(wxEVT_DESTROY, &NetManager::OnWindowDestroyed, this);
    }
    m_accountManager->SetInitialAccountId(wxString());
    if (!m_selectAccount.empty())
        m_accountManager->SetInitialAccountName(m_selectAccount);
    m_accountManager->SetAccountList(*m_accounts);
    // Showing initialises the pages again, also those of a dialog already shown.
    m_accountManager->Show();
    m_accountManager->Raise();
    return true;
}

void NetManager::OnAccountManagerMenu(wxCommandEvent& event)
{
    m_selectAccount = event.GetString();
    if (!m_bShutDown)
        ShowAccountManager(nullptr);
}

wxBitmap NetManager::Image(int slot) const
{
    // A slot outside the supplied images gives an invalid bitmap, which callers can test with
    // IsOk.
    return slot >= 0 && slot < static_cast<int>(m_settings.images.size()) ? m_settings.images[slot]
                                                                           : wxBitmap();
}

void NetManager::HideQueueWindow()
{
    if (m_queueWindow)
        m_queueWindow->Hide();
}

// Clears whichever pointer belonged to the window. Destroy events travel up from child windows, so
// the handler also sees windows that are none of these and has to compare each time.
void NetManager::OnWindowDestroyed(wxWindowDestroyEvent& event)
{
    if (event.GetWindow() == m_tree) {
        RemoveListener(m_strTreeKey);
        m_tree = nullptr;
    }
    if (event.GetWindow() == m_accountManager)
        m_accountManager = nullptr;
    // The sink binding goes with the manager, so this never runs on a destroyed one.
    if (event.GetWindow() == m_queueWindow)
        m_queueWindow = nullptr;
    if (event.GetWindow() == m_queueControl)
        m_queueControl = nullptr;
    ForgetRemoteDialog(event.GetWindow());
    // Passed on, so that other handlers of the same event still run.
    event.Skip();
}

void NetManager::ForgetThread(const wxString& workerId)
{
    // Takes the worker out of the account lists without stopping or deleting it; empty entries
    // stay behind.
    for (auto& account : m_threads)
        account.second.erase(workerId);
}

int NetManager::GetThreadCount(const wxString& accountId)
{
    // Asking about an unknown account adds an empty entry, which HasNoThreads does not count as a
    // worker.
    return static_cast<int>(m_threads[accountId].size());
}

bool NetManager::HasNoThreads() const
{
    for (const auto& account : m_threads)
        if (!account.second.empty())
            return false;
    return true;
}

// Looks at the claimed workers only; those already stopped and waiting to end are not in
// m_threads.
bool NetManager::IsBusy()
{
    for (auto& account : m_threads)
        for (auto& worker : account.second)
            if (worker.second->IsBusy())
                return true;
    return false;
}

std::set<wxString> NetManager::GetThreadOwners(const wxString& workerId) const
{
    auto owners = m_threadOwners.find(workerId);
    return owners == m_threadOwners.end() ? std::set<wxString>() : owners->second;
}

// Finds a worker for a single command under an owner key made of the manager's key and a new
// request id. OnNetEvent builds the same key from the final result to end the claim, so the
// command must be queued with exactly this request id.
NetThreadFileBased* NetManager::OneShotWorker(const wxString& accountId, wxString& requestId)
{
    requestId = GenerateUUID();
    const wxString owner = m_strKey + requestId;
    wxString workerId;
    NetThread* worker = GetThread(accountId, owner, workerId, true);
    // A worker lent while busy records no claim for the borrower. This request gives up
    // its claim when it ends, so it holds one: without it, the end of the command running
    // there would stop the worker and drop this request from its queue.
    if (worker && workerId.empty())
        m_threadOwners[worker->GetThreadId()].insert(owner);
    // Null both when no worker was found and when it is of a kind without file commands; the
    // callers return false in either case.
    return dynamic_cast<NetThreadFileBased*>(worker);
}

bool NetManager::ListFolder(bool bEcho, const wxString& folder, const wxString& accountId, int a,
                            int b)
{
    wxString requestId;
    NetThreadFileBased* worker = OneShotWorker(accountId, requestId);
    // The root is passed as an empty folder here; the overload below passes the folder on as it is
    // given.
    return worker && worker->ListFolder(folder == "/" ? wxString() : folder, wxString(), wxString(),
                                        m_strKey, requestId, false, bEcho, a, b);
}

bool NetManager::ListFolder(const wxString& folder, const wxString& accountId)
{
    wxString requestId;
    NetThreadFileBased* worker = OneShotWorker(accountId, requestId);
    return worker && worker->ListFolder(folder, wxString(), wxString(), m_strKey, requestId,
                                        false, false, 0, -1);
}

namespace {

// Splits a path by the rules of the account's server type; an account that is not in the list is
// treated as type 0.
void SplitForAccount(const AccountList& accounts, const wxString& accountId,
                     const wxString& remotePath, wxString& folder, wxString& name)
{
    int serverType = 0;
    if (std::unique_ptr<AccountFTP> account = accounts.GetAccount(accountId))
        serverType = account->GetServerType();
    bool noFolder = false;
    ParseRemotePath(remotePath, serverType, folder, name, noFolder);
}

} // namespace

bool NetManager::Download(bool bEcho, const wxString& remotePath, const wxString& accountId,
                          wxString* requestId)
{
    return DownloadTo(wxString(), bEcho, remotePath, accountId, requestId);
}

bool NetManager::Download(const wxString& localTarget, const wxString& remotePath,
                          const wxString& accountId, wxString* requestId)
{
    return DownloadTo(localTarget, false, remotePath, accountId, requestId);
}

bool NetManager::DownloadTo(const wxString& localTarget, bool bEcho, const wxString& remotePath,
                            const wxString& accountId, wxString* requestId)
{
    wxString id;
    NetThreadFileBased* worker = OneShotWorker(accountId, id);
    if (!worker)
        return false;
    wxString folder, name;
    SplitForAccount(*m_accounts, accountId, remotePath, folder, name);
    // The caller's id is set before the command is queued, and left untouched when there is no
    // worker.
    if (requestId)
        *requestId = id;
    return worker->Download(folder, name, localTarget, m_strKey, id, bEcho);
}

bool NetManager::Upload(bool bEcho, const wxString& localPath, const wxString& remotePath,
                        const wxString& accountId, int n)
{
    wxString requestId;
    NetThreadFileBased* worker = OneShotWorker(accountId, requestId);
    return worker && worker->Upload(remotePath, localPath, m_strKey, requestId, bEcho, n,
                                    ExistingFile::Keep);
}

bool NetManager::Upload(const wxString& localPath, const wxString& remotePath,
                        const wxString& accountId)
{
    return Upload(false, localPath, remotePath, accountId, 0);
}

// The manager's key and the request id go with the command, so its results come back as the
// manager's own and reach the host under the host's ids. The same holds for the other one-shot
// commands here.
bool NetManager::UploadEntries(bool bEcho, const wxString& localFolder,
                               const wxString& remoteFolder,
                               const std::list<NET_FILE_INFO>& entries,
                               const wxString& accountId, int n)
{
    wxString requestId;
    NetThreadFileBased* worker = OneShotWorker(accountId, requestId);
    return worker && worker->UploadEntries(remoteFolder, localFolder, entries, m_strKey,
                                           requestId, bEcho, n);
}

bool NetManager::UploadEntries(const wxString& localFolder, const wxString& remoteFolder,
                               const std::list<NET_FILE_INFO>& entries,
                               const wxString& accountId)
{
    return UploadEntries(false, localFolder, remoteFolder, entries, accountId, 0);
}

bool NetManager::DownloadEntries(const wxString& localFolder, const wxString& remoteFolder,
                                 const std::list<NET_FILE_INFO>& entries,
                                 const wxString& accountId)
{
    wxString requestId;
    NetThreadFileBased* worker = OneShotWorker(accountId, requestId);
    return worker && worker->DownloadEntries(remoteFolder, localFolder, entries, m_strKey,
                                             requestId, false);
}

bool NetManager::DeleteFolderTree(bool bEcho, const wxString& remoteFolder,
                                  const std::list<NET_FILE_INFO>& entries,
                                  const wxString& accountId, int n)
{
    wxString requestId;
    NetThreadFileBased* worker = OneShotWorker(accountId, requestId);
    return worker &&
           worker->DeleteFolderTree(remoteFolder, entries, m_strKey, requestId, bEcho, n);
}

// Downloads a whole remote folder into a new folder under the temporary root. The local path is
// returned as soon as the command is queued, so the contents arrive later. Returns false for an
// unknown account or a last path part that is not a plain entry name, such as "..".
bool NetManager::OpenRemoteFolder(bool bEcho, const wxString& remotePath,
                                  const wxString& accountId, wxString* localFolder)
{
    if (!m_accounts->HasAccount(accountId))
        return false;
    wxString folder, name;
    SplitForAccount(*m_accounts, accountId, remotePath, folder, name);
    if (!IsSafeEntryName(name))
        return false;
    wxString requestId;
    NetThreadFileBased* worker = OneShotWorker(accountId, requestId);
    if (!worker)
        return false;
    // The same text as OneShotWorker used for its claim, needed to give the claim up if the folder
    // cannot be made.
    const wxString owner = m_strKey + requestId;
    // Under the temporary root, which goes with the run, made again when it was cleaned
    // away; mkdir fails on an existing name: nobody can have prepared the folder.
    const wxString uuid = GenerateUUID();
    const wxString local = GetTempPath(true) + uuid;
    wxString root, failed;
    if (!MakeNetTempRoot(root, failed))
        failed = root.empty() ? failed : ReadableFileName(root) + ": " + failed;
    else if (uuid.empty() || ::mkdir(FileNameBytes(local).c_str(), S_IRWXU) != 0) {
        // The error number is read before the message is put together, since the calls for that
        // could change it; without a UUID mkdir was not called, so a general error stands in.
        const int error = uuid.empty() ? EIO : errno;
        failed = ReadableFileName(local) + ": " + wxSysErrorMsgStr(error);
    }
    if (!failed.empty()) {
        wxLogError(_("Cannot create the temporary folder %s"), failed);
        // No command was queued, so no final result will come to end this claim.
        ReleaseThread(accountId, owner, worker->GetThreadId());
        return false;
    }
    NET_FILE_INFO entry;
    entry.m_strName = name;
    entry.m_strAccountId = accountId;
    entry.m_strLocalFolder = local;
    entry.m_strRemoteFolder = folder;
    entry.m_strRemotePath = remotePath;
    entry.m_nKind = KindFolder;
    entry.m_bNoChecksum = true; // the fifth flag: the entry of a remote-folder download
    if (localFolder)
        *localFolder = local;
    return worker->DownloadEntries(folder, local, {entry}, m_strKey, requestId, bEcho);
}

// A key holds one listener: adding it again replaces the handler and the ids.
void NetManager::AddListener(const wxString& key, wxEvtHandler* handler, const std::set<int>& ids)
{
    m_listeners[key] = NetListener{handler, ids};
}

void NetManager::RemoveListener(const wxString& key) { m_listeners.erase(key); }

// Takes the given folder if it can be read and written, otherwise makes a private one; false means
// that neither worked and the root is empty. The engine's configuration gets the same root, so the
// workers and the manager use one place.
bool NetManager::InitTempPath(const wxString& path)
{
    // Only a root made here is removed when another path comes; a folder supplied by the caller
    // stays.
    if (s_bOwnTempRoot && s_strTempRoot != path)
        RemovePrivateFolder(s_strTempRoot);
    s_bOwnTempRoot = !IsUsableFolder(path);
    s_strTempRoot = s_bOwnTempRoot ? MakePrivateTempFolder() : path;
    s_bOwnTempRoot = s_bOwnTempRoot && !s_strTempRoot.empty();
    stNetEngineConfig config = GetNetEngineConfig();
    config.m_strTempRoot = s_strTempRoot;
    SetNetEngineConfig(config);
    return !s_strTempRoot.empty();
}

wxString NetManager::GetTempPath(bool bAppendSeparator)
{
    // Without a root nothing may land in "/".
    if (s_strTempRoot.empty() || !bAppendSeparator)
        return s_strTempRoot;
    return s_strTempRoot + wxFILE_SEP_PATH;
}

// Takes each worker event through up to three steps: progress goes to the queue window, a final
// result of the manager's own command ends its claim, and the event goes to the host and, for
// another owner's command, to the listener under that owner's key.
void NetManager::OnNetEvent(NetEvent& event)
{
    const NetEventData* record = event.GetNetData();
    if (!record)
        return;
    const wxString& owner = record->m_strOwnerKey;
    const int id = event.GetId();
    const bool own = !owner.empty() && owner == m_strKey;
    const bool tree = !owner.empty() && owner == m_strTreeKey;
    if ((own || tree) && (id == IdProgress || id == IdTransferStarted || id == IdTransferEnded) &&
        !m_bShutDown) {
        // Showing a shown dialog initialises every row's controls again: only when needed.
        if (!m_queueWindow || !m_queueWindow->IsShown())
            ShowQueueWindow(m_queueWindow == nullptr);
        if (m_queueControl)
            PostNetEvent(m_queueControl, event.GetEventType(), id, new NetEventData(*record));
    }

    // Receivers and the id each gets.
    std::vector<std::pair<wxEvtHandler*, int>> receivers;
    if (own) {
        // If this was the last claim, the worker is stopped here; if others share it, it goes on
        // with their commands.
        if (IsFinalResult(id))
            ReleaseThread(record->m_strAccountId, m_strKey + record->m_strCommandId,
                          record->m_strThreadId);
        const int hostId = HostResultId(id);
        for (const auto& host : m_hostListeners)
            if (host.second.handler && host.second.Accepts(hostId, IdAllNetEvents))
                receivers.emplace_back(host.second.handler, hostId);
    } else {
        for (const auto& host : m_hostListeners)
            if (host.second.handler && host.second.Accepts(id, IdAllNetEvents))
                receivers.emplace_back(host.second.handler, id);
        auto listener = owner.empty() ? m_listeners.end() : m_listeners.find(owner);
        if (listener != m_listeners.end() && listener->second.handler &&
            listener->second.Accepts(id, IdAllNetEvents))
            receivers.emplace_back(listener->second.handler, id);
    }
    PostToReceivers(event, receivers);
}

void NetManager::PostToReceivers(NetEvent& event,
                                 const std::vector<std::pair<wxEvtHandler*, int>>& receivers)
{
    if (receivers.empty())
        return;
    const NetEventData& record = *event.GetNetData();
    // All but the last receiver get copies: with three receivers a listing is copied twice and
    // then handed over.
    for (size_t i = 0; i + 1 < receivers.size(); ++i)
        PostNetEvent(receivers[i].first, event.GetEventType(), receivers[i].second,
                     new NetEventData(record), event.GetString());
    // A big listing is copied once less: the last receiver takes the record itself when
    // only the event being handled holds it (the worker's own event is gone).
    std::shared_ptr<wxClientData> payload = event.GetPayload();
    const auto& last = receivers.back();
    // The two holders are the event being handled and the variable above. With any further holder
    // the record must not be given away, as the receiver would share it.
    if (payload.use_count() != 2) {
        PostNetEvent(last.first, event.GetEventType(), last.second, new NetEventData(record),
                     event.GetString());
        return;
    }
    // The event lets go first, leaving the receiver's event as the only holder. The callers must
    // not touch the record after this, because the receiver may already have used it up.
    event.SetPayload(nullptr);
    NetEvent posted(event.GetEventType(), last.second);
    posted.SetString(event.GetString());
    posted.SetPayload(std::move(payload));
    last.first->AddPendingEvent(posted);
}

// Hosts get every log event whose id they accept, whoever caused it; a listener gets only those
// that carry its key.
void NetManager::OnLogEvent(NetEvent& event)
{
    const LoggingEventData* record = event.GetLogData();
    if (!record)
        return;
    const int id = event.GetId();
    for (const auto& host : m_hostListeners)
        if (host.second.Accepts(id, IdAllLogEvents))
            PostCopy(host.second, event, id, *record);
    if (record->m_strOwnerKey.empty())
        return;
    auto listener = m_listeners.find(record->m_strOwnerKey);
    if (listener != m_listeners.end() && listener->second.Accepts(id, IdAllLogEvents))
        PostCopy(listener->second, event, id, *record);
}

// Takes over an edited list or a single setting, then tells the listeners. A list sent by the
// account dialog is also stored at once, so that the user hears of a problem while that dialog is
// open.
void NetManager::OnAccountEvent(NetEvent& event)
{
    const auto* record = dynamic_cast<const AccountEventData*>(event.GetClientObject());
    if (!record)
        return;
    const int id = event.GetId();
    // Reset before a possible save below sets it again; edits from elsewhere wait for Shutdown.
    m_bStored = false;
    if (id == IdAccountList) {
        *m_accounts = record->GetAccounts();
        for (const wxString& changed : m_accounts->GetChangedIds()) {
            // An id stored and then removed again is not in the list: looking it up would
            // bring the account back.
            if (!m_accounts->HasAccount(changed))
                continue;
            // Running workers get the new settings now instead of keeping those they were started
            // with.
            const Settings settings = m_accounts->GetSettings(changed);
            auto workers = m_threads.find(changed);
            if (workers != m_threads.end())
                for (auto& worker : workers->second)
                    worker.second->UpdateAccount(settings);
        }
        if (m_accountManager && event.GetEventObject() == m_accountManager)
            StoreAccountsFor(m_accountManager);
    } else if (id == IdAccountSetting) {
        if (std::unique_ptr<AccountFTP> account = m_accounts->GetAccount(record->m_strAccountId)) {
            account->SetProperty(record->m_strKey, record->m_strValue);
            m_accounts->SetAccountFrom(*account);
        }
    }

    // Windows and the host see the accounts, never their secrets; a list as the store
    // holds it, with the edits made outside meanwhile.
    AccountEventData shown(*record);
    // Read from m_accounts after the save, since the merge may have changed the list; the record
    // still has what the sender knew.
    AccountList accounts = id == IdAccountList ? *m_accounts : shown.GetAccounts();
    accounts.EraseSetting(kPasswordKey);
    accounts.EraseSetting(kProxyPasswordKey);
    shown.SetAccounts(accounts);
    // A change of a single setting carries its value outside the list, so a password has to be
    // blanked here as well.
    if (shown.m_strKey == kPasswordKey || shown.m_strKey == kProxyPasswordKey)
        shown.m_strValue.clear();
    for (const auto& listener : m_listeners)
        if (listener.second.Accepts(id, IdAllAccountEvents))
            PostCopy(listener.second, event, id, shown);
    for (const auto& host : m_hostListeners)
        if (host.second.Accepts(id, IdAllAccountEvents))
            PostCopy(host.second, event, id, shown);
}

void NetManager::OnThreadStarted(NetEvent&) {}

void NetManager::OnThreadEnded(NetEvent& event)
{
    if (const THREAD_EVENT* record = event.GetThreadData()) {
        // A worker that ended by itself is still in m_threads and one that was stopped is in
        // m_stopping, so both are cleared; for an unknown id neither does anything.
        ForgetThread(record->m_strThreadId);
        m_stopping.erase(record->m_strThreadId);
    }
}

// Chooses the window over which an owner's question or error stands. Null, for an unknown or empty
// key, leaves the box without a particular parent.
wxWindow* NetManager::WindowOf(const wxString& ownerKey) const
{
    if (ownerKey.empty())
        return nullptr;
    // A remote dialog's questions stand over it; hidden meanwhile, over the host's window.
    for (NetRemotePane* pane : {static_cast<NetRemotePane*>(m_fileDialog),
                                static_cast<NetRemotePane*>(m_browser)})
        if (pane && ownerKey == pane->GetOwnerKey())
            return pane->IsShown() ? pane : m_settings.hostParent;
    // The manager's own requests carry its key, alone or followed by a request id.
    if (ownerKey.StartsWith(m_strKey) || ownerKey == m_strTreeKey)
        return m_settings.hostParent;
    return nullptr;
}

// Records why a worker was not given and, for owners that have no way of their own to tell it,
// queues a box.
void NetManager::Refuse(const wxString& ownerKey, const wxString& reason)
{
    m_strRefusal = reason;
    // A one-shot's caller tells the refusal with what it asked for, a remote dialog on its
    // own status bar.
    if (ownerKey.StartsWith(m_strKey))
        return;
    for (NetRemotePane* pane : {static_cast<NetRemotePane*>(m_fileDialog),
                                static_cast<NetRemotePane*>(m_browser)})
        if (pane && ownerKey == pane->GetOwnerKey())
            return;
    // Told once the command that asked has returned: a box of its own loop inside it
    // would let other handlers run halfway through it.
    const bool first = m_refusals.empty();
    // The same reason for the same owner is kept once, so repeated attempts before the box opens
    // do not repeat it.
    const std::pair<wxString, wxString> refusal{ownerKey, reason};
    if (std::find(m_refusals.begin(), m_refusals.end(), refusal) == m_refusals.end())
        m_refusals.push_back(refusal);
    // One scheduled call tells the whole list, so only the entry that finds it empty schedules
    // one.
    if (first)
        CallAfter(&NetManager::TellRefusals);
}

void NetManager::TellRefusals()
{
    // The list is emptied before the first box opens. The box runs an event loop in which Refuse
    // can be called again; its new entry then finds an empty list and schedules its own call.
    // Shutdown is tested for each entry, as it may happen while a box is open.
    for (const auto& [ownerKey, reason] : std::exchange(m_refusals, {}))
        if (!m_bShutDown)
            m_teller(WindowOf(ownerKey), reason);
}

// Answers a worker that waits for a password or a decision about trust. Each path with a valid
// request must end in AnswerPrompt, since the worker is waiting for it.
void NetManager::OnPasswordRequest(NetEvent& event)
{
    // The payload keeps the request, mutex and condition alive while the prompt is open,
    // also when the worker stops waiting meanwhile.
    const std::shared_ptr<wxClientData> ticket = event.GetPayload();
    auto* wait = static_cast<NET_PASSWORD_WAIT*>(event.GetClientData());
    if (!wait || !wait->m_pRequest)
        return;
    if (m_bShutDown) {
        // Declined without asking, so that a worker being stopped does not hold up the wait in
        // StopAndWait.
        AnswerPrompt(wait, wxString(), false);
        return;
    }
    // Copies are used from here on, because the prompt runs an event loop in which the accounts
    // can change.
    const NET_PASSWORD_REQUEST request = *wait->m_pRequest;
    const Settings settings = m_accounts->GetSettings(request.m_strAccountId);
    auto text = [&settings](const wxString& key) {
        // A setting that is missing gives an empty text, so the prompt still appears without a
        // name or server.
        auto found = settings.find(key);
        return found == settings.end() ? wxString() : found->second;
    };
    const NetPromptAnswer answer = m_asker(WindowOf(request.m_strOwnerKey), request,
                                           text("Account Name"), text("Server Address"));
    AnswerPrompt(wait, answer.answer, answer.accepted);
}

} // namespace orv
