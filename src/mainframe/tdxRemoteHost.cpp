#include "mainframe/tdxRemoteHost.h"

#include "app/tdxPathUtils.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "remote/dialogs/NetFileDialog.h"
#include "remote/dialogs/orvMessageBox.h"
#include "remote/dialogs/orvPaneLogic.h"
#include "remote/engine/net/orvNetConfig.h"
#include "remote/engine/orvRemotePath.h"
#include "remote/manager/orvDesktopSecrets.h"
#include "remote/manager/orvNetManager.h"
#include "options/tdxFolders.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include <sys/stat.h>

namespace {

// Host ids: downloads, uploads and picks.
constexpr int kDownloaded = 13014;
constexpr int kUploaded = 13015;
constexpr int kPicked = 13024;
// A host tag holds the pane in its low bits (0: the pick's own pane).
constexpr int kPaneBits = 4;
// How often a close that waits for the remote commands looks whether they have ended.
constexpr int kCloseWatchMs = 100;

// A copy's private folder goes once it is empty. One already gone (cleaned away from
// outside) or still holding a file is no error for the user: the toolkit would show its
// own box for it.
void RemoveCopyFolder(const wxString& folder)
{
    if (folder.empty())
        return;
    wxLogNull quiet;
    wxRmdir(folder);
}

// A copy gone already is no error either.
void RemoveCopyFile(const wxString& local)
{
    wxLogNull quiet;
    if (wxFileName::FileExists(local))
        wxRemoveFile(local);
}

} // namespace

tdxRemoteHost::tdxRemoteHost(wxWindow* mainWindow, const wxString& configFolder)
    : m_pMainWindow(mainWindow)
{
    orv::InstallDesktopSecretService();
    const wxString folder = configFolder.EndsWith("/") ? configFolder : configFolder + "/";
    orv::stNetEngineConfig config = orv::GetNetEngineConfig();
    // The home folder as its bytes name it (the library's own asks the locale, which has
    // no text for a name such as "caf\xE9", and falls back to another folder).
    config.m_strKnownHosts = GetUserHomeFolder() + "/.ssh/known_hosts";
    config.m_strAcceptedCerts = folder + "remote-accepted-certificates";
    orv::SetNetEngineConfig(config);

    orv::NetManagerSettings settings;
    settings.images = orv::MakeManagerImages();
    settings.storeUrl = "file://" + folder + "remote-accounts.ini";
    settings.hostListener = this;
    settings.hostListenerIds = {kDownloaded, kUploaded, kPicked};
    settings.hostParent = mainWindow;
    m_manager = std::make_unique<orv::NetManager>(settings);
    // Downloads go below the run's own temporary folder, which goes when the run ends;
    // InitTempPath hands its root to the engine's configuration, keeping the rest.
    wxString root;
    if (const wxString run = GetTempFolderPath(false); !run.empty()) {
        root = run + "/remote";
        if (::mkdir(root.fn_str(), 0700) != 0 && errno != EEXIST)
            root.clear();
    }
    orv::NetManager::InitTempPath(root);
    m_manager->LoadAccounts();
    // What the store's reading found is told over the main window once it is up, in front
    // of it, not by the log's own window behind it.
    m_strStartNotes = m_manager->TakeStartNotes();
    if (!m_strStartNotes.empty())
        m_pMainWindow->Bind(wxEVT_ACTIVATE, &tdxRemoteHost::OnMainActivated, this);
    Bind(G_NETEVT, &tdxRemoteHost::OnHostEvent, this);
    m_pMainWindow->Bind(wxEVT_IDLE, &tdxRemoteHost::OnMainIdle, this);
    m_closeWatch.SetOwner(this);
    Bind(wxEVT_TIMER, &tdxRemoteHost::OnCloseWatch, this);
    tdxInstallRemoteFiles(this);
}

tdxRemoteHost::~tdxRemoteHost()
{
    if (!m_strStartNotes.empty())
        m_pMainWindow->Unbind(wxEVT_ACTIVATE, &tdxRemoteHost::OnMainActivated, this);
    m_pMainWindow->Unbind(wxEVT_IDLE, &tdxRemoteHost::OnMainIdle, this);
    Shutdown();
    // Events still queued here hold records that die with them.
    DeletePendingEvents();
}

bool tdxRemoteHost::AgreeToClose(bool canRefuse)
{
    if (m_bShutDown || !canRefuse || !m_manager->IsBusy()) {
        m_bCloseWaiting = false;
        return true;
    }
    if (m_bCloseWaiting || m_bCloseAsking)
        return false;
    // An upload or a save the user asked for is not dropped without a word, nor by a reflex
    // Enter: No is the default. The question stays until it is answered, also when the
    // commands end meanwhile.
    m_bCloseAsking = true;
    const bool yes = orv::ShowMessageBox(m_pMainWindow, _("Do you wish to abort the current operation?"),
                                         _("Remote File"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxID_YES;
    m_bCloseAsking = false;
    if (yes || m_bShutDown)
        return true;
    // The window closes once the commands have ended, at once when they ended meanwhile.
    m_bCloseWaiting = true;
    m_closeWatch.Start(kCloseWatchMs);
    return false;
}

void tdxRemoteHost::OnCloseWatch(wxTimerEvent&)
{
    if (m_bShutDown || m_manager->IsBusy())
        return;
    m_closeWatch.Stop();
    if (m_bCloseWaiting) {
        m_bCloseWaiting = false;
        m_pMainWindow->Close();
    }
}

void tdxRemoteHost::Shutdown()
{
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    m_closeWatch.Stop();
    if (tdxGetRemoteFiles() == this)
        tdxInstallRemoteFiles(nullptr);
    m_manager->Shutdown();
}

void tdxRemoteHost::OnMainActivated(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive() || m_strStartNotes.empty())
        return;
    m_pMainWindow->Unbind(wxEVT_ACTIVATE, &tdxRemoteHost::OnMainActivated, this);
    // After the activation has been handled: the box's own loop must not run inside it.
    CallAfter([this] {
        const wxString notes = std::exchange(m_strStartNotes, wxString());
        if (m_bShutDown)
            return;
        if (m_fnMessage) {
            m_fnMessage(notes);
            return;
        }
        orv::ShowMessageBox(m_pMainWindow, notes, _("Remote Server"), wxOK | wxICON_WARNING);
    });
}

void tdxRemoteHost::Tell(wxWindow* concerned, const wxString& message)
{
    if (m_fnMessage) {
        m_fnMessage(message);
        return;
    }
    // Over the window it concerns and in front of it (and of the transfer window a
    // download shows), also when the failure comes while another window has the focus.
    orv::ShowMessageBox(concerned ? concerned : m_pMainWindow, message, _("Remote File"), wxOK | wxICON_ERROR);
}

wxWindow* tdxRemoteHost::PickWindow() const
{
    // A pick's news belongs to the Remote Open dialog it came from while that is up.
    NetFileDialog* dialog = m_manager->GetFileDialog();
    return dialog && dialog->IsShown() ? static_cast<wxWindow*>(dialog) : m_pMainWindow;
}

int tdxRemoteHost::NewTag(tdMDIChildFrame* page, int pane)
{
    // The one dialog takes each request's tag in place of the last: no pick comes with an
    // older one.
    m_targets.clear();
    const int tag = (m_nNextTag++ << kPaneBits) | (pane & ((1 << kPaneBits) - 1));
    m_targets[tag] = stTarget{page, pane};
    return tag;
}

void tdxRemoteHost::RememberOrigin(const wxString& local, const stOrigin& origin)
{
    // Files that are gone (their page closed and its temporary files removed) are
    // forgotten with them.
    for (auto it = m_origins.begin(); it != m_origins.end();)
        it = wxFileName::FileExists(it->first) ? std::next(it) : m_origins.erase(it);
    m_origins[local] = origin;
}

void tdxRemoteHost::OpenRemoteFile(wxWindow* page, int pane)
{
    auto* comparePage = dynamic_cast<tdMDIChildFrame*>(page);
    if (m_bShutDown || !comparePage || pane < 1 || pane > 3)
        return;
    m_manager->ShowRemoteOpenDialog(m_pMainWindow, orv::NFD_PICK | orv::NFD_SINGLE_OPEN,
                                    NewTag(comparePage, pane));
}

void tdxRemoteHost::OpenRemoteFileForPage(tdMDIChildFrame* page)
{
    if (m_bShutDown || !page)
        return;
    m_manager->ShowRemoteOpenDialog(m_pMainWindow, orv::NFD_PICK | orv::NFD_PANE1 | orv::NFD_PANE2,
                                    NewTag(page, 0));
}

bool tdxRemoteHost::SaveRemoteFileAs(tdMDIChildFrame* page, int pane)
{
    if (m_bShutDown || !page || pane < 1 || pane > 2)
        return false;
    const wxString local = (pane == 1 ? page->GetTextPath1() : page->GetTextPath2());
    if (local.empty())
        return false;
    // The pane still shows a file that is gone or was replaced by something else.
    struct stat st {};
    const bool found = ::stat(local.fn_str(), &st) == 0;
    if (!found || !S_ISREG(st.st_mode)) {
        const wxString reason = found ? _("It is not a file.") : wxSysErrorMsgStr(errno);
        // A local name is spelled as the Output Window spells it: bytes no UTF-8 escaped.
        Tell(m_pMainWindow, wxString::Format(_("%s cannot be saved to a server:\n%s"), tdxapp::OneLineName(local),
                                             reason));
        return false;
    }
    stOrigin origin;
    if (auto found = m_origins.find(local); found != m_origins.end())
        origin = found->second;
    const int paneBit = pane == 1 ? orv::NFD_PANE1 : orv::NFD_PANE2;
    return m_manager->ShowRemoteSaveDialog(m_pMainWindow, local, origin.m_strRemotePath,
                                           wxFileName(local).GetFullName(), origin.m_strAccountId,
                                           orv::NFD_PICK | paneBit, static_cast<uint8_t>(pane),
                                           NewTag(page, pane));
}

void tdxRemoteHost::ShowAccountManager()
{
    if (!m_bShutDown && !m_manager->ShowAccountManager(m_pMainWindow))
        Tell(m_pMainWindow, _("The account manager is not available."));
}

void tdxRemoteHost::OnHostEvent(orv::NetEvent& event)
{
    const orv::NetEventData* record = event.GetNetData();
    if (!record || m_bShutDown)
        return;
    if (event.GetId() == kPicked)
        OnPicked(*record);
    else if (event.GetId() == kDownloaded)
        OnDownloaded(*record);
    else if (event.GetId() == kUploaded)
        DropStaleCopies(); // a copy that a save read may go now
}

void tdxRemoteHost::OnMainIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!m_bShutDown && !m_copyFolders.empty())
        DropStaleCopies();
}

bool tdxRemoteHost::RefreshRemoteCopies(tdMDIChildFrame* page)
{
    if (m_bShutDown || !page)
        return false;
    bool any = false;
    for (int pane = 1; pane <= 2; ++pane) {
        const wxString local = page->GetSessionPath(pane);
        const auto origin = m_origins.find(local);
        if (local.empty() || origin == m_origins.end())
            continue;
        any = true;
        // The server's file as it is now, into a folder of its own; the pane takes it when
        // it has arrived, and the copy shown stays until then.
        FetchInto(stTarget{page, pane}, origin->second, false);
    }
    return any;
}

void tdxRemoteHost::FetchInto(const stTarget& target, const stOrigin& origin, bool pick)
{
    wxString folder, name;
    bool noFolder = false;
    orv::ParseRemotePath(origin.m_strRemotePath, 0, folder, name, noFolder);
    // The copy and every message carry the name the user read in the list.
    const wxString shown = orv::ShownName(name);
    // A pick's news goes over the dialog it came from, a refresh's over the main window.
    wxWindow* concerned = pick ? PickWindow() : m_pMainWindow;
    if (!orv::IsPlainEntryName(shown)) {
        Tell(concerned, wxString::Format(_("The remote name %s cannot be opened here."), shown));
        return;
    }
    // A fresh private folder keeps the remote name and nobody else's file beside it; the
    // run's folder for them is made again when it was cleaned away from outside.
    wxString failed, why;
    std::string templ = std::string((orv::NetManager::GetTempPath(true) + "open-XXXXXX").fn_str());
    if (orv::MakeNetTempRoot(failed, why) && !::mkdtemp(templ.data())) {
        why = wxSysErrorMsgStr(errno);
        failed = wxString(templ.c_str(), *wxConvFileName);
    }
    if (!why.empty()) {
        Tell(concerned, wxString::Format(_("No temporary folder could be made for the download:\n%s\n%s"),
                                         tdxapp::OneLineName(failed), why));
        return;
    }
    stDownload download;
    download.m_target = target;
    download.m_origin = origin;
    download.m_strFolder = wxString(templ.c_str(), *wxConvFileName);
    download.m_strLocal = download.m_strFolder + "/" + shown;
    download.m_bPick = pick;
    if (tdMDIChildFrame* page = target.m_page)
        download.m_strPaneHeld = page->GetSessionPath(target.m_nPane);
    wxString requestId;
    if (!m_manager->Download(download.m_strLocal, origin.m_strRemotePath, origin.m_strAccountId, &requestId)) {
        RemoveCopyFolder(download.m_strFolder);
        const wxString file = orv::ShownName(origin.m_strRemotePath);
        const wxString why = m_manager->TakeRefusal();
        Tell(concerned, why.empty()
                            ? wxString::Format(_("%s cannot be downloaded: the account cannot be used now."), file)
                            : wxString::Format(_("%s cannot be downloaded:\n%s"), file, why));
        return;
    }
    m_downloads[requestId] = download;
}

void tdxRemoteHost::OnPicked(const orv::NetEventData& record)
{
    auto found = m_targets.find(record.m_nEchoNumber);
    if (found == m_targets.end())
        return;
    stTarget target = found->second;
    if (target.m_nPane == 0)
        target.m_nPane = record.m_nPane;
    if (!target.m_page || target.m_nPane < 1 || target.m_nPane > 2)
        return;
    FetchInto(target, stOrigin{record.m_strAccountId, record.m_strRemotePath}, true);
}

void tdxRemoteHost::OnDownloaded(const orv::NetEventData& record)
{
    // Only the downloads of picks are the host's: the dialog's own are reported here too.
    auto found = m_downloads.find(record.m_strCommandId);
    if (found == m_downloads.end())
        return;
    const stDownload download = found->second;
    m_downloads.erase(found);
    if (record.GetOutcome() != orv::NetOutcome::Done) {
        // Nothing reached the target; the private folder goes (it is left when not empty).
        RemoveCopyFolder(download.m_strFolder);
        // A cancel was the user's own doing and the queue row says so; it is no error.
        if (record.GetOutcome() == orv::NetOutcome::Failed)
            Tell(download.m_bPick ? PickWindow() : m_pMainWindow,
                 wxString::Format(_("%s could not be downloaded:\n%s"),
                                  orv::ShownName(download.m_origin.m_strRemotePath), record.m_strMessage));
        return;
    }
    const wxString local = record.m_strLocalPath.empty() ? download.m_strLocal : record.m_strLocalPath;
    tdMDIChildFrame* page = download.m_target.m_page;
    CTextModes* view = page ? page->GetMainView() : nullptr;
    const int pane = download.m_target.m_nPane;
    // The page went meanwhile, or its pane holds another file since (or none: its files
    // were closed): the copy was made for what is no longer there.
    if (!view || page->GetSessionPath(pane) != download.m_strPaneHeld) {
        RemoveCopy(local, download.m_strFolder);
        return;
    }
    if (download.m_bPick)
        if (NetFileDialog* dialog = m_manager->GetFileDialog())
            dialog->ShowPickResult(record);
    // The pane compares the copy as soon as it holds it; Go waits only for another box.
    if (!view->OpenPathInPane(pane, page, local.wc_str())) {
        RemoveCopy(local, download.m_strFolder);
        return;
    }
    page->DimGoUnlessABoxWaits();
    // Kept under the path the pane holds; the copy it held before is out of date now and
    // goes, unless another pane holds it too.
    const wxString held = page->GetSessionPath(pane);
    m_copyFolders[held] = download.m_strFolder;
    RememberOrigin(held, download.m_origin);
    // A later request for the same pane was made for what the pane holds now.
    for (auto& [id, other] : m_downloads)
        if (other.m_target.m_page == page && other.m_target.m_nPane == pane)
            other.m_strPaneHeld = held;
    DropStaleCopies();
}

std::set<wxString> tdxRemoteHost::HeldFiles() const
{
    // The files the panes hold, not what their boxes show: a path being typed over is no
    // file of the pane yet.
    std::set<wxString> held;
    std::vector<wxWindow*> windows{m_pMainWindow};
    while (!windows.empty()) {
        wxWindow* window = windows.back();
        windows.pop_back();
        if (auto* page = dynamic_cast<tdMDIChildFrame*>(window)) {
            for (int file = 1; file <= 3; ++file)
                if (const wxString& path = page->GetSessionPath(file); !path.empty())
                    held.insert(path);
            continue;
        }
        for (wxWindow* child : window->GetChildren())
            windows.push_back(child);
    }
    // The file of a Remote Save As still open, or still being sent.
    const NetFileDialog* dialog = m_manager->GetFileDialog();
    if (dialog && dialog->IsSaveMode() && (dialog->IsShown() || m_manager->IsBusy()))
        held.insert(dialog->GetSaveLocalPath());
    return held;
}

void tdxRemoteHost::RemoveCopy(const wxString& local, const wxString& folder)
{
    RemoveCopyFile(local);
    m_origins.erase(local);
    RemoveCopyFolder(folder);
}

void tdxRemoteHost::DropStaleCopies()
{
    if (m_copyFolders.empty())
        return;
    const std::set<wxString> held = HeldFiles();
    for (auto copy = m_copyFolders.begin(); copy != m_copyFolders.end();) {
        if (held.count(copy->first)) {
            ++copy;
            continue;
        }
        RemoveCopy(copy->first, copy->second);
        copy = m_copyFolders.erase(copy);
    }
}
