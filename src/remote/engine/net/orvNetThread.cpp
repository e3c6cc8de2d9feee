/*
 * Runs remote file operations one after another on a background worker and reports what came of
 * them as events. Request methods such as Download fill a command record, queue it and return;
 * Entry takes records with TakeNext, hands them to ProcessCommand and clears the running state
 * with FinishRunning. ProcessCommand picks the protocol call by command type and copies the
 * protocol's fields into a result event. Other threads steer the worker through state under
 * m_queueMutex. Stop ends the loop with a quit command; ReleaseProtocol then drops the protocol
 * before OnExit posts the last event, whose record joins and deletes the worker.
 */
#include "remote/engine/net/orvNetThread.h"

#include "options/tdxSystem.h"
#include "remote/engine/orvRemotePath.h"

#include <wx/intl.h>

namespace orv {

namespace {

constexpr unsigned long kIdlePollMs = 10; // how soon an idle worker sees a queued command

// The deleter of the shared pointer that PostLifecycle puts into the ended event's record, so it
// runs on whichever thread lets go of the last reference. Wait returns once the system thread is
// finished, and only then may the object be deleted.
void JoinEndedThread(orvRegisteredThread* thread)
{
    // wxThread::This is null on the main thread and the worker's own object on the worker, where
    // Wait would never return. When the check fails the function returns without waiting or
    // deleting.
    wxCHECK_RET(wxThread::This() != thread, "a worker cannot wait for its own end");
    thread->Wait();
    delete thread;
}

} // namespace

// The owner decides the lifetime model for good: with one, the worker is joinable and must be
// waited for and deleted; without one, it is detached and wxWidgets deletes it when it ends.
orvRegisteredThread::orvRegisteredThread(wxEvtHandler* owner)
    : wxThread(owner ? wxTHREAD_JOINABLE : wxTHREAD_DETACHED), m_pThreadOwner(owner),
      m_strThreadId(GenerateUUID())
{
}

orvRegisteredThread::~orvRegisteredThread() = default;

// Builds the started or ended record for the owner. Called on the worker, from Entry and OnExit;
// without an owner nothing is allocated.
void orvRegisteredThread::PostLifecycle(int code)
{
    if (!m_pThreadOwner)
        return;
    auto* data = new THREAD_EVENT;
    data->m_pThread = this;
    data->m_strThreadId = m_strThreadId;
    data->m_nTag = m_nTag;
    data->m_nCode = code;
    // A plain post is enough for the started event. A detached worker must never get the joining
    // record either, since Wait is for joinable threads and wxWidgets deletes a detached object
    // itself.
    if (code != IdThreadEnded || IsDetached()) {
        PostNetEvent(m_pThreadOwner, G_THREADEVT, code, data);
        return;
    }
    // The pointer is typed void but keeps JoinEndedThread as its deleter, so dropping the record
    // joins and deletes this worker. Nothing is freed early: Wait holds the deleter back until
    // OnExit has returned.
    data->m_ended = std::shared_ptr<void>(this, JoinEndedThread);
    // Queued as it is, never copied: the worker must hold no reference to the record, or
    // the last one could be its own.
    auto* event = new NetEvent(G_THREADEVT, code);
    // The event owns the record from here and QueueEvent takes over the event, so neither pointer
    // may be used after the call that follows.
    event->SetClientObject(data);
    m_pThreadOwner->QueueEvent(event);
}

// wxWidgets calls this on the worker after Entry has returned, so the locals of Entry, with their
// destructors, are gone by the time the event is posted.
void orvRegisteredThread::OnExit()
{
    PostLifecycle(IdThreadEnded);
}

wxThread::ExitCode orvRegisteredThread::Entry()
{
    PostLifecycle(IdThreadStarted);
    return nullptr;
}

// The owner is handed to the base class, to the protocol and to m_pOwner, so all three report to
// the same handler, which must outlive the worker.
NetThread::NetThread(const std::map<wxString, wxString>& settings, wxEvtHandler* owner)
    : orvRegisteredThread(owner), m_prompt(std::make_shared<PromptChannel>()), m_pOwner(owner)
{
    m_protocol.reset(CreateNetProtocol(settings, owner));
}

// After a run the protocol is already gone through ReleaseProtocol. For a worker that was never
// run, the unique pointer deletes it here.
NetThread::~NetThread() = default;

// The pointer stays the worker's property and turns null once ReleaseProtocol has run, so callers
// have to check it and must not keep it.
NetProtocol* NetThread::GetProtocol()
{
    return m_protocol.get();
}

// Only appends; nothing wakes the worker, which finds the command on its next look at the queue.
// The raw pointer must come from new and belong to nobody else, because the queue deletes it.
void NetThread::PushCommand(NET_THREAD_COMMAND_PARAMS* command)
{
    wxMutexLocker lock(m_queueMutex);
    m_queue.emplace_back(command);
}

// Removes a command without marking it as running, unlike TakeNext. The worker will never see it,
// so neither ProcessCommand nor a result event follows for it.
NET_THREAD_COMMAND_PARAMS* NetThread::PopCommand()
{
    wxMutexLocker lock(m_queueMutex);
    if (m_queue.empty())
        return nullptr;
    NET_THREAD_COMMAND_PARAMS* command = m_queue.front().release();
    m_queue.pop_front();
    return command;
}

// Counts waiting commands only: with one running and two queued the answer is 2. It may be out of
// date as soon as the lock is released.
int NetThread::GetQueueSize()
{
    wxMutexLocker lock(m_queueMutex);
    return static_cast<int>(m_queue.size());
}

// True only for commands that go to ProcessCommand; account updates and the quit command leave it
// false while they are handled.
bool NetThread::IsBusy()
{
    wxMutexLocker lock(m_queueMutex);
    return m_bBusy;
}

// ProcessCommand posts its result before FinishRunning clears the flags. An owner handling the
// result of command A may still find m_bBusy set with A as the running id; with an empty queue
// this answers false for A, where IsBusy would answer true.
bool NetThread::HasWorkBeside(const wxString& commandId)
{
    wxMutexLocker lock(m_queueMutex);
    return !m_queue.empty() || (m_bBusy && m_strRunningId != commandId);
}

bool NetThread::IsTransferring()
{
    wxMutexLocker lock(m_queueMutex);
    return m_bTransferring;
}

// The flag outlives the command it was meant for: it stays set until TakeNext starts the next
// command that ProcessCommand runs.
bool NetThread::IsCancelled()
{
    wxMutexLocker lock(m_queueMutex);
    return m_bCancelled;
}

std::unique_ptr<NET_THREAD_COMMAND_PARAMS> NetThread::TakeNext()
{
    wxMutexLocker lock(m_queueMutex);
    if (m_queue.empty())
        return nullptr;
    std::unique_ptr<NET_THREAD_COMMAND_PARAMS> command = std::move(m_queue.front());
    m_queue.pop_front();
    const int type = command->m_nType;
    // The excluded types are handled in Entry itself. They set no running id and reset no flag, so
    // a quit taken after ClearQueue leaves m_bCancelled true.
    if (type != CmdNone && type != CmdUpdateAccount && type != CmdUpdateAccountProperty &&
        type != CmdQuit) {
        m_bBusy = true;
        m_bCancelled = false;
        m_strRunningId = command->m_strCommandId;
        // Gives the protocol the keys that ProcessCommand later copies from it into the result
        // event, so this has to come before the command runs.
        if (m_protocol)
            m_protocol->BeginCommand(command->m_strOwnerKey, m_strThreadId,
                                     command->m_strCommandId);
        m_bTransferring = IsTransferCommand(type);
    }
    return command;
}

// Clearing the id together with the flags keeps CancelCommand from matching a command that is
// already over.
void NetThread::FinishRunning()
{
    wxMutexLocker lock(m_queueMutex);
    m_bBusy = false;
    m_bTransferring = false;
    m_strRunningId.clear();
}

void NetThread::ReleaseProtocol()
{
    // Declared outside the inner block so that the protocol is destroyed after the lock is
    // released. Closing a connection can take time, and other threads would otherwise wait on the
    // mutex; they see m_protocol as null already.
    std::unique_ptr<NetProtocol> protocol;
    {
        wxMutexLocker lock(m_queueMutex);
        protocol = std::move(m_protocol);
    }
}

// The worker's loop. It ends on a quit command or when wxWidgets asks the thread to end;
// TestDestroy is also the point where a paused worker stops.
wxThread::ExitCode NetThread::Entry()
{
    PostLifecycle(IdThreadStarted);
    // The connection ends before the ended event goes out, so an owner that has seen it
    // may shut libcurl down.
    struct stRelease {
        // Being a local object, it releases the protocol on both ways out of the loop, the return
        // in the quit case and the one at the end.
        NetThread& thread;
        ~stRelease() { thread.ReleaseProtocol(); }
    } release{*this};
    while (!TestDestroy()) {
        std::unique_ptr<NET_THREAD_COMMAND_PARAMS> command = TakeNext();
        if (!command) {
            // The queue has no condition to wait on, so an idle worker polls. A command that
            // arrives just after an empty look waits about 10 ms.
            wxThread::Sleep(kIdlePollMs);
            wxThread::Yield();
            continue;
        }
        switch (command->m_nType) {
        case CmdNone:
            wxThread::Sleep(kIdlePollMs);
            wxThread::Yield();
            break;
        // Settings change in queue order: a download queued before the update still runs with the
        // old account, one queued after it with the new. The old connection is dropped first
        // because it was made with the old settings.
        case CmdUpdateAccount:
        case CmdUpdateAccountProperty:
            if (m_protocol) {
                // The connection ends outside the lock (it may wait for the server); the
                // settings change under it, where the announcement reads them.
                m_protocol->Disconnect();
                wxMutexLocker lock(m_queueMutex);
                if (command->m_nType == CmdUpdateAccount)
                    m_protocol->UpdateAccount(command->m_settings);
                else
                    m_protocol->UpdateAccountProperty(command->m_strKey, command->m_strValue);
            }
            break;
        case CmdQuit:
            return nullptr;
        default:
            ProcessCommand(command.get());
            // Called whatever the outcome, since ProcessCommand returns nothing. Without it the
            // worker would look busy until the next command finished.
            FinishRunning();
            break;
        }
    }
    return nullptr;
}

// Asks the worker to end and returns without waiting. The running command is told to abort, and
// the loop reaches the quit command once that command returns.
void NetThread::Stop()
{
    // A paused worker would never get to the quit command.
    if (IsPaused())
        Resume();
    // Must come before the push, or it would delete the quit command too.
    ClearQueue();
    auto* quit = new NET_THREAD_COMMAND_PARAMS;
    quit->m_nType = CmdQuit;
    PushCommand(quit);
}

// Drops all waiting commands, account updates included, and aborts the running one. Unlike
// CancelCommand, it posts no event for what it drops.
void NetThread::ClearQueue()
{
    wxMutexLocker lock(m_queueMutex);
    m_queue.clear();
    m_bCancelled = true;
    if (m_protocol)
        m_protocol->SetAbort(true);
}

// Handles two cases: a running command is told to abort and reports through ProcessCommand as
// usual, while a waiting one is removed and reported from here, since ProcessCommand will never
// see it. An unknown id changes nothing in the queue.
void NetThread::CancelCommand(const wxString& commandId)
{
    wxMutexLocker lock(m_queueMutex);
    m_bCancelled = true;
    // The running id is empty while the worker is idle; without the first test an empty commandId
    // would match it and set the abort with nothing running.
    if (!m_strRunningId.empty() && commandId == m_strRunningId) {
        if (m_protocol)
            m_protocol->SetAbort(true);
        return;
    }
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if ((*it)->m_strCommandId != commandId)
            continue;
        if (m_pOwner) {
            auto* data = new NetEventData;
            data->m_strAccountId = m_protocol ? m_protocol->m_account->GetId() : wxString();
            data->m_strOwnerKey = (*it)->m_strOwnerKey;
            data->m_strThreadId = m_strThreadId;
            data->m_strCommandId = commandId;
            data->m_bCancelled = true;
            data->m_strMessage = wxGetTranslation(kCanceledText);
            PostNetEvent(m_pOwner, G_NETEVT, IdProgress, data);
        }
        // Erasing deletes the command, so its owner key is copied into the event first. It also
        // invalidates the iterator, hence the return instead of going on with the loop.
        m_queue.erase(it);
        return;
    }
}

// Only queues the change; Entry applies it between two commands, so a running operation never sees
// its settings change.
void NetThread::UpdateAccount(const std::map<wxString, wxString>& settings)
{
    auto* command = new NET_THREAD_COMMAND_PARAMS;
    command->m_nType = CmdUpdateAccount;
    command->m_settings = settings;
    PushCommand(command);
}

void NetThread::UpdateAccountProperty(const wxString& key, const wxString& value)
{
    auto* command = new NET_THREAD_COMMAND_PARAMS;
    command->m_nType = CmdUpdateAccountProperty;
    command->m_strKey = key;
    command->m_strValue = value;
    PushCommand(command);
}

NetThreadFileBased::NetThreadFileBased(const std::map<wxString, wxString>& settings,
                                       wxEvtHandler* owner)
    : NetThread(settings, owner)
{
    // Create only prepares the system thread. Entry starts with Run, when the object is fully
    // built, so the worker's virtual calls reach this class.
    Create();
}

NetThreadFileBased::~NetThreadFileBased() = default;

// Null when there is no protocol or it is not a file-based one; ProcessCommand and QueuedItemEvent
// both check for it.
NetProtocolFileBased* NetThreadFileBased::GetProtocol()
{
    return dynamic_cast<NetProtocolFileBased*>(m_protocol.get());
}

// Runs one command in three steps: the protocol call for its type, the closing event of a download
// that posted none, and the general result event. A record of another class, or a missing
// protocol, ends it with no event at all.
void NetThreadFileBased::ProcessCommand(NET_THREAD_COMMAND_PARAMS* base)
{
    auto* command = dynamic_cast<NET_THREAD_FILE_COMMAND_PARAMS*>(base);
    NetProtocolFileBased* p = GetProtocol();
    if (!command || !p)
        return;
    NET_THREAD_FILE_COMMAND_PARAMS& c = *command;
    bool result = false;
    // The path fields change roles with the type. For a download m_strPath is the remote folder
    // and m_strSecondPath the local target; for an upload they are the remote path and the local
    // file. An unlisted type leaves the result false.
    switch (c.m_nType) {
    case CmdConnect:
        result = p->Connect(c.m_strListText);
        break;
    case CmdDisconnect:
        result = p->Disconnect();
        break;
    case CmdCheckConnection:
        result = p->CheckConnection();
        break;
    case CmdCheck6:
        result = p->CheckConnection6(c.m_strPath, wxString(c.m_strSecondPath));
        break;
    case CmdCheck7:
        result = p->CheckConnection7(c.m_strPath, wxString(c.m_strSecondPath));
        break;
    case CmdDownload:
        result = p->Download(c.m_strPath, c.m_strName, wxString(c.m_strSecondPath), nullptr);
        break;
    case CmdUpload:
        result = p->UploadFile(c.m_strPath, c.m_strSecondPath, c.m_eExisting);
        break;
    case CmdDeleteFile:
        result = p->DeleteFile(c.m_strPath);
        break;
    case CmdCreateFile:
        result = p->CreateFile(c.m_strPath);
        break;
    case CmdRename:
        result = p->Rename(c.m_strOldName, c.m_strNewName);
        break;
    case CmdRemoveDirectory:
        result = p->RemoveDirectory(c.m_strPath);
        break;
    case CmdMakeDirectory:
        result = p->MakeDirectory(c.m_strPath);
        break;
    case CmdCheck15:
        result = p->CheckConnection15(c.m_strPath, c.m_nResultSlot);
        break;
    case CmdList:
        result = p->ListFolder(c.m_strPath, c.m_strName, c.m_strListText, c.m_bInitialDirectory);
        // Runs even when the listing failed, and before m_listing is copied into the event. The
        // kinds are passed by address, so what the call leaves there is what the event reports;
        // with mode 0 the requester's value goes back unchanged.
        if (c.m_nChecksumMode > 0)
            p->ChecksumListing(c.m_strPath, c.m_nChecksumMode, &c.m_nChecksumKinds);
        break;
    case CmdOpenPath:
        result = p->OpenPath(c.m_strPath, c.m_strName, wxString(c.m_strSecondPath),
                             c.m_bNoDownload);
        break;
    case CmdDownloadEntries:
        result = p->DownloadEntries(c.m_strPath, c.m_strSecondPath, &c.m_entries);
        break;
    case CmdUploadEntries:
        result = p->UploadEntries(c.m_strPath, c.m_strSecondPath, &c.m_entries);
        break;
    case CmdDeleteTree:
        result = p->DeleteFolderTree(c.m_strPath, &c.m_entries);
        break;
    default:
        break;
    }
    // Has to stay ahead of the events, which read the protocol's message and cancel fields after
    // this call.
    p->SettleOutcome(result);
    // A queued download was announced (13022) before it ran: it ends with its 13023 even
    // when it failed before its transfer could start.
    if (c.m_nType == CmdDownload && p->EndEventsPosted() == 0 && m_pOwner) {
        NetEventData* ended = QueuedItemEvent(c.m_strPath, c.m_strName, c.m_strOwnerKey,
                                              c.m_strCommandId);
        ended->m_nCommandType = c.m_nType;
        ended->m_strCurrentFolder = p->m_strRemotePath;
        ended->m_strSparePath = p->m_strLocalPath;
        ended->m_bSuccess = result;
        ended->m_bCancelled = p->m_bCancelled;
        ended->m_strMessage = p->m_strResultMessage;
        // The outcome is asked of the record, so its success and cancel fields are filled first.
        // Failures carry the message twice, as message and as error text.
        if (ended->GetOutcome() == NetOutcome::Failed)
            ended->m_strErrorText = p->m_strResultMessage;
        PostNetEvent(m_pOwner, G_NETEVT, IdTransferEnded, ended);
    }
    if (!m_pOwner)
        return;
    auto* data = new NetEventData;
    data->m_bSuccess = result;
    data->m_strAccountId = p->m_account->GetId();
    data->m_strOwnerKey = p->m_strOwnerKey;
    data->m_strCommandId = p->m_strCommandId;
    data->m_strThreadId = p->m_strThreadId;
    data->m_entries = p->m_listing;
    data->m_strCurrentFolder = p->m_strCurrentFolder;
    data->m_strRemotePath = p->m_strRemotePath;
    data->m_strSparePath = p->m_strSparePath;
    data->m_strLocalPath = p->m_strLocalPath;
    data->m_strMessage = p->m_strResultMessage;
    data->m_strUrl = p->m_strCurrentUrl;
    data->m_strTarget = p->m_strTargetPath;
    data->m_nCommandType = c.m_nType;
    data->m_nProbeAnswer = p->m_nProbeAnswer;
    data->m_bCancelled = p->m_bCancelled;
    data->m_bTargetExists = p->m_bTargetExists;
    if (c.m_nType == CmdList || c.m_nType == CmdOpenPath || c.m_nType == CmdConnect)
        data->m_strAskedFolder = p->m_strAskedFolder;
    if (data->GetOutcome() == NetOutcome::Failed)
        data->m_strErrorText = p->m_strResultMessage;
    data->m_nChecksumKinds = c.m_nChecksumKinds;
    // The echo fields play no part in the operation; they travel from the request to its result so
    // that the owner can tell its requests apart.
    data->m_bEcho = c.m_bEcho;
    data->m_nEchoNumber = c.m_nEchoNumber;
    // Entry paths are given only when the command names exactly one item. With none or several
    // there is no single path to report, and both fields keep their defaults.
    if (c.m_entries.size() == 1) {
        data->m_strEntryLocalPath =
            EnsureTrailingSeparator("/", c.m_strSecondPath) + c.m_entries.front().m_strName;
        data->m_strEntryRemotePath = c.m_entries.front().m_strRemotePath;
    }
    PostNetEvent(m_pOwner, G_NETEVT, CommandResultId(c.m_nType), data);
}

// The common start of the request methods; the caller owns the record until PushCommand. An id
// generated here is not returned to the requester, so one who wants to use CancelCommand must pass
// an id of its own.
NET_THREAD_FILE_COMMAND_PARAMS* NetThreadFileBased::NewCommand(int type, const wxString& ownerKey,
                                                               const wxString& commandId) const
{
    auto* command = new NET_THREAD_FILE_COMMAND_PARAMS;
    command->m_nType = type;
    command->m_strOwnerKey = ownerKey;
    // Every command has an id its events carry, also when the requester gave none.
    command->m_strCommandId = commandId.empty() ? GenerateUUID() : commandId;
    command->m_strThreadId = m_strThreadId;
    return command;
}

// Takes the queue mutex itself, and a wxMutex is not recursive by default, so it must not be
// called with that lock held. Without a protocol the account id and URL stay unset and the other
// fields are still filled.
NetEventData* NetThreadFileBased::QueuedItemEvent(const wxString& folder, const wxString& name,
                                                  const wxString& ownerKey,
                                                  const wxString& commandId)
{
    auto* data = new NetEventData;
    {
        // Commands 4 and 5 change the account under the same lock.
        wxMutexLocker lock(m_queueMutex);
        NetProtocolFileBased* p = GetProtocol();
        if (p) {
            AccountFTP* account = p->GetAccount();
            data->m_strAccountId = account->GetId();
            data->m_strUrl = p->GetUrl(
                account->GetServerAddress(), account->GetPort(),
                JoinRemotePath(account->GetServerType(), folder, name, false), false);
        }
    }
    data->m_strOwnerKey = ownerKey;
    data->m_strCommandId = commandId;
    data->m_strThreadId = m_strThreadId;
    // The bare name, whereas the general result event of ProcessCommand carries the protocol's
    // target path here.
    data->m_strTarget = name;
    return data;
}

void NetThreadFileBased::Announce(const NET_THREAD_FILE_COMMAND_PARAMS& command)
{
    if (m_pOwner)
        PostNetEvent(m_pOwner, G_NETEVT, IdTransferStarted,
                     QueuedItemEvent(command.m_strPath, command.m_strName,
                                     command.m_strOwnerKey, command.m_strCommandId));
}

// As in the other request methods, true means that the command was queued; success or failure
// comes only with the result event.
bool NetThreadFileBased::Connect(const wxString& listText, const wxString& ownerKey,
                                 const wxString& commandId)
{
    auto* c = NewCommand(CmdConnect, ownerKey, commandId);
    c->m_strListText = listText;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::Disconnect(const wxString& ownerKey, const wxString& commandId)
{
    PushCommand(NewCommand(CmdDisconnect, ownerKey, commandId));
    return true;
}

bool NetThreadFileBased::CheckConnection(const wxString& ownerKey, const wxString& commandId)
{
    PushCommand(NewCommand(CmdCheckConnection, ownerKey, commandId));
    return true;
}

bool NetThreadFileBased::CheckConnection6(const wxString& path, const wxString& second,
                                          const wxString& ownerKey, const wxString& commandId,
                                          bool bEcho)
{
    auto* c = NewCommand(CmdCheck6, ownerKey, commandId);
    c->m_strPath = path;
    c->m_strSecondPath = second;
    c->m_bEcho = bEcho;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::CheckConnection7(const wxString& path, const wxString& second,
                                          const wxString& ownerKey, const wxString& commandId)
{
    auto* c = NewCommand(CmdCheck7, ownerKey, commandId);
    c->m_strPath = path;
    c->m_strSecondPath = second;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::Download(const wxString& remoteFolder, const wxString& name,
                                  const wxString& localTarget, const wxString& ownerKey,
                                  const wxString& commandId, bool bEcho)
{
    auto* c = NewCommand(CmdDownload, ownerKey, commandId);
    c->m_strPath = remoteFolder;
    c->m_strName = name;
    c->m_strSecondPath = localTarget;
    c->m_bEcho = bEcho;
    const NET_THREAD_FILE_COMMAND_PARAMS announced = *c; // the worker owns c once queued
    PushCommand(c);
    Announce(announced);
    return true;
}

// Announced like a download, but ProcessCommand has no case for this type: no protocol operation
// is picked and its result event carries false.
bool NetThreadFileBased::QueueNotice(const wxString& folder, const wxString& name,
                                     const wxString& ownerKey, const wxString& commandId)
{
    auto* c = NewCommand(CmdQueueNotice, ownerKey, commandId);
    c->m_strPath = folder;
    c->m_strName = name;
    // Copied before the push for the same reason as in Download: the worker may have run and
    // deleted the record by the time Announce reads it.
    const NET_THREAD_FILE_COMMAND_PARAMS announced = *c;
    PushCommand(c);
    Announce(announced);
    return true;
}

bool NetThreadFileBased::Upload(const wxString& remotePath, const wxString& localFile,
                                const wxString& ownerKey, const wxString& commandId, bool bEcho,
                                int echoNumber, ExistingFile existing)
{
    auto* c = NewCommand(CmdUpload, ownerKey, commandId);
    c->m_strPath = remotePath;
    c->m_strSecondPath = localFile;
    c->m_bEcho = bEcho;
    c->m_nEchoNumber = echoNumber;
    // Carried to UploadFile unchanged; the choice is applied on the worker, when the upload runs,
    // not when it is queued.
    c->m_eExisting = existing;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::DeleteFile(const wxString& path, const wxString& ownerKey,
                                    const wxString& commandId)
{
    auto* c = NewCommand(CmdDeleteFile, ownerKey, commandId);
    c->m_strPath = path;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::CreateFile(const wxString& path, const wxString& ownerKey,
                                    const wxString& commandId)
{
    auto* c = NewCommand(CmdCreateFile, ownerKey, commandId);
    c->m_strPath = path;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::MakeDirectory(const wxString& path, const wxString& ownerKey,
                                       const wxString& commandId)
{
    auto* c = NewCommand(CmdMakeDirectory, ownerKey, commandId);
    c->m_strPath = path;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::Rename(const wxString& oldName, const wxString& newName,
                                const wxString& ownerKey, const wxString& commandId)
{
    auto* c = NewCommand(CmdRename, ownerKey, commandId);
    c->m_strOldName = oldName;
    c->m_strNewName = newName;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::CheckConnection15(const wxString& path, int&, const wxString& ownerKey,
                                           const wxString& commandId)
{
    auto* c = NewCommand(CmdCheck15, ownerKey, commandId);
    c->m_strPath = path;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::ListFolder(const wxString& folder, const wxString& name,
                                    const wxString& listText, const wxString& ownerKey,
                                    const wxString& commandId, bool bInitial, bool bEcho,
                                    int checksumMode, int checksumKinds)
{
    auto* c = NewCommand(CmdList, ownerKey, commandId);
    c->m_strPath = folder;
    c->m_strName = name;
    c->m_strListText = listText;
    c->m_bInitialDirectory = bInitial;
    c->m_bEcho = bEcho;
    c->m_nChecksumMode = checksumMode;
    c->m_nChecksumKinds = checksumKinds;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::OpenPath(const wxString& folder, const wxString& name,
                                  const wxString& localTarget, bool bNoDownload,
                                  const wxString& ownerKey, const wxString& commandId)
{
    auto* c = NewCommand(CmdOpenPath, ownerKey, commandId);
    c->m_strPath = folder;
    c->m_strName = name;
    c->m_strSecondPath = localTarget;
    c->m_bNoDownload = bNoDownload;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::UploadEntries(const wxString& remoteFolder, const wxString& localFolder,
                                       const std::list<NET_FILE_INFO>& entries,
                                       const wxString& ownerKey, const wxString& commandId,
                                       bool bEcho, int echoNumber)
{
    auto* c = NewCommand(CmdUploadEntries, ownerKey, commandId);
    c->m_strPath = remoteFolder;
    c->m_strSecondPath = localFolder;
    // A full copy of the list, so the requester may change or drop its own at once. ProcessCommand
    // passes this copy to the protocol by pointer.
    c->m_entries = entries;
    c->m_bEcho = bEcho;
    c->m_nEchoNumber = echoNumber;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::DownloadEntries(const wxString& remoteFolder,
                                         const wxString& localFolder,
                                         const std::list<NET_FILE_INFO>& entries,
                                         const wxString& ownerKey, const wxString& commandId,
                                         bool bEcho)
{
    auto* c = NewCommand(CmdDownloadEntries, ownerKey, commandId);
    c->m_strPath = remoteFolder;
    c->m_strSecondPath = localFolder;
    c->m_entries = entries;
    c->m_bEcho = bEcho;
    PushCommand(c);
    return true;
}

bool NetThreadFileBased::DeleteFolderTree(const wxString& folder,
                                          const std::list<NET_FILE_INFO>& entries,
                                          const wxString& ownerKey, const wxString& commandId,
                                          bool bEcho, int echoNumber)
{
    auto* c = NewCommand(CmdDeleteTree, ownerKey, commandId);
    c->m_strPath = folder;
    c->m_entries = entries;
    c->m_bEcho = bEcho;
    c->m_nEchoNumber = echoNumber;
    PushCommand(c);
    return true;
}

// The account type is checked before anything is built, so an unsupported one costs no thread and
// no protocol. All three accepted types share one worker class; their differences lie in the
// protocol that CreateNetProtocol makes.
NetThread* CreateNetThread(const std::map<wxString, wxString>& settings, wxEvtHandler* owner)
{
    const AccountType type = AccountTypeOf(settings);
    if (type != AccountTypeFTP && type != AccountTypeFTPS && type != AccountTypeSFTP)
        return nullptr;
    return new NetThreadFileBased(settings, owner);
}

} // namespace orv
