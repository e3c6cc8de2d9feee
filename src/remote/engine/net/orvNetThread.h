#pragma once
// Worker threads: one protocol object, one connection, one queue of commands run in the
// order they were queued. Requesters queue from their own thread and never wait; results
// come back only as events posted to the owner.
//
// Threads: the loop, ProcessCommand and every protocol operation run on the worker; all
// other members are for other threads. The queue mutex guards the queue, the busy,
// transferring and cancelled flags, the running command's id and the account's settings
// (commands 4 and 5 and the announcement of a queued download read or write them under
// it). Taking a command, marking it running and clearing the abort and cancelled flags
// are one locked step, so a cancel that comes right after the command left the queue
// still reaches it. The queue mutex is never held while a protocol operation runs.
//
// Workers with an owner are joinable and end with their ended event (10000): OnExit posts
// it as the last thing the worker does, and the event's record waits for the system thread
// and deletes the object when the owner has handled it (THREAD_EVENT::m_ended). So an owner
// that has seen a worker's end may shut the program down; nobody deletes a running worker.
// A worker without an owner is detached and deleted by the thread library.
#include "remote/engine/net/orvNetEvents.h"
#include "remote/engine/net/orvNetProtocol.h"
#include "remote/engine/net/orvPrompt.h"

#include <wx/thread.h>

#include <deque>
#include <list>
#include <map>
#include <memory>

namespace orv {

class orvRegisteredThread : public wxThread {
public:
    explicit orvRegisteredThread(wxEvtHandler* owner);
    ~orvRegisteredThread() override;

    void OnExit() override;
    ExitCode Entry() override;

    const wxString& GetThreadId() const { return m_strThreadId; }

    wxEvtHandler* m_pThreadOwner; // not owned; receives 10001 and 10000
    const wxString m_strThreadId;
    int32_t m_nTag = -1;

protected:
    void PostLifecycle(int code);
};

class NetThread : public orvRegisteredThread, public PromptHost {
public:
    NetThread(const std::map<wxString, wxString>& settings, wxEvtHandler* owner);
    ~NetThread() override;

    ExitCode Entry() override;

    virtual void Stop();
    virtual void CancelCommand(const wxString& commandId);
    virtual void ClearQueue();
    // Runs one command on the protocol and posts its result; the loop's only.
    virtual void ProcessCommand(NET_THREAD_COMMAND_PARAMS* command) = 0;
    virtual NetProtocol* GetProtocol();

    void UpdateAccount(const std::map<wxString, wxString>& settings);
    void UpdateAccountProperty(const wxString& key, const wxString& value);
    // Takes ownership.
    void PushCommand(NET_THREAD_COMMAND_PARAMS* command);
    // The oldest command or null; the caller owns it.
    NET_THREAD_COMMAND_PARAMS* PopCommand();
    int GetQueueSize();
    bool IsBusy();
    // Whether anything is queued, or a command other than that one runs: the end of one
    // command can reach its window after the worker has taken the next.
    bool HasWorkBeside(const wxString& commandId);
    bool IsTransferring();
    bool IsCancelled();
    wxEvtHandler* GetOwner() const { return m_pOwner; }
    wxMutex* GetPromptMutex() { return &m_prompt->m_mutex; }
    wxCondition* GetPromptCondition() { return &m_prompt->m_condition; }
    wxMutex* GetQueueMutex() { return &m_queueMutex; }
    std::shared_ptr<PromptChannel> GetPromptChannel() override { return m_prompt; }

protected:
    // Under the queue mutex: the oldest command, marked running when it is one that
    // ProcessCommand runs.
    std::unique_ptr<NET_THREAD_COMMAND_PARAMS> TakeNext();
    void FinishRunning();
    // Closes the connection and deletes the protocol, under the queue mutex.
    void ReleaseProtocol();

    std::shared_ptr<PromptChannel> m_prompt;
    wxMutex m_queueMutex;
    std::unique_ptr<NetProtocol> m_protocol;
    bool m_bCancelled = false;
    bool m_bBusy = false;
    bool m_bTransferring = false;
    wxEvtHandler* m_pOwner; // not owned
    std::deque<std::unique_ptr<NET_THREAD_COMMAND_PARAMS>> m_queue;
    wxString m_strRunningId;
};

class NetThreadFileBased : public NetThread {
public:
    NetThreadFileBased(const std::map<wxString, wxString>& settings, wxEvtHandler* owner);
    ~NetThreadFileBased() override;

    void ProcessCommand(NET_THREAD_COMMAND_PARAMS* command) override;
    NetProtocolFileBased* GetProtocol() override;

    virtual bool Connect(const wxString& listText, const wxString& ownerKey,
                         const wxString& commandId);
    virtual bool Disconnect(const wxString& ownerKey, const wxString& commandId);
    virtual bool CheckConnection(const wxString& ownerKey, const wxString& commandId);
    virtual bool CheckConnection6(const wxString& path, const wxString& second,
                                  const wxString& ownerKey, const wxString& commandId, bool bEcho);
    virtual bool CheckConnection7(const wxString& path, const wxString& second,
                                  const wxString& ownerKey, const wxString& commandId);
    virtual bool Download(const wxString& remoteFolder, const wxString& name,
                          const wxString& localTarget, const wxString& ownerKey,
                          const wxString& commandId, bool bEcho);
    virtual bool QueueNotice(const wxString& folder, const wxString& name,
                             const wxString& ownerKey, const wxString& commandId);
    // Keep: an existing file of the target's name is left alone and the upload refused.
    virtual bool Upload(const wxString& remotePath, const wxString& localFile,
                        const wxString& ownerKey, const wxString& commandId, bool bEcho,
                        int echoNumber, ExistingFile existing);
    virtual bool DeleteFile(const wxString& path, const wxString& ownerKey,
                            const wxString& commandId);
    virtual bool CreateFile(const wxString& path, const wxString& ownerKey,
                            const wxString& commandId);
    virtual bool MakeDirectory(const wxString& path, const wxString& ownerKey,
                               const wxString& commandId);
    virtual bool Rename(const wxString& oldName, const wxString& newName,
                        const wxString& ownerKey, const wxString& commandId);
    virtual bool CheckConnection15(const wxString& path, int& result, const wxString& ownerKey,
                                   const wxString& commandId);
    virtual bool ListFolder(const wxString& folder, const wxString& name, const wxString& listText,
                            const wxString& ownerKey, const wxString& commandId, bool bInitial,
                            bool bEcho, int checksumMode, int checksumKinds);
    virtual bool OpenPath(const wxString& folder, const wxString& name,
                          const wxString& localTarget, bool bNoDownload,
                          const wxString& ownerKey, const wxString& commandId);
    virtual bool UploadEntries(const wxString& remoteFolder, const wxString& localFolder,
                               const std::list<NET_FILE_INFO>& entries, const wxString& ownerKey,
                               const wxString& commandId, bool bEcho, int echoNumber);
    virtual bool DownloadEntries(const wxString& remoteFolder, const wxString& localFolder,
                                 const std::list<NET_FILE_INFO>& entries,
                                 const wxString& ownerKey, const wxString& commandId, bool bEcho);
    virtual bool DeleteFolderTree(const wxString& folder, const std::list<NET_FILE_INFO>& entries,
                                  const wxString& ownerKey, const wxString& commandId, bool bEcho,
                                  int echoNumber);

private:
    NET_THREAD_FILE_COMMAND_PARAMS* NewCommand(int type, const wxString& ownerKey,
                                               const wxString& commandId) const;
    // A record naming the queued item: account, keys, the entry's name and the URL of the
    // file (read under the queue lock).
    NetEventData* QueuedItemEvent(const wxString& folder, const wxString& name,
                                  const wxString& ownerKey, const wxString& commandId);
    void Announce(const NET_THREAD_FILE_COMMAND_PARAMS& command);
};

// A new worker, created but not running (start it with Run); null for an account type
// without a protocol. Throws like CreateNetProtocol when the account cannot be made.
NetThread* CreateNetThread(const std::map<wxString, wxString>& settings, wxEvtHandler* owner);

} // namespace orv
