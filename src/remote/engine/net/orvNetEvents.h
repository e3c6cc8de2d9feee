#pragma once
// The vocabulary shared by requesters, workers and protocols: command types and their
// records, the result record, the event class and the event types.
//
// Events cross threads only by wxEvtHandler::AddPendingEvent (PostNetEvent below). The
// payload of an event is held by shared ownership: every copy of the event keeps it, and
// the last copy to go frees it, so an event that is dropped or never handled leaks
// nothing. A receiver reads it with GetClientObject and keeps it by copying. The password
// request's client data is not owned by the event (see orvPrompt.h).
#include "remote/engine/orvEntry.h"

#include <wx/clntdata.h>
#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>

namespace orv {

enum NET_COMMAND_TYPE : int32_t {
    CmdNone = 0,
    CmdConnect = 1,
    CmdDisconnect = 2,
    CmdCheckConnection = 3,
    CmdUpdateAccount = 4,
    CmdUpdateAccountProperty = 5,
    CmdCheck6 = 6,
    CmdCheck7 = 7,
    CmdDownload = 8,
    CmdUpload = 9,
    CmdDeleteFile = 10,
    CmdCreateFile = 11,
    CmdRename = 12,
    CmdRemoveDirectory = 13,
    CmdMakeDirectory = 14,
    CmdCheck15 = 15,
    CmdList = 16,
    CmdOpenPath = 17,
    CmdDownloadEntries = 18,
    CmdUploadEntries = 19,
    CmdDeleteTree = 20,
    CmdQuit = 21,
    CmdQueueNotice = 22,
    // Never queued: the protocol's current command while a checksum request fetches a file.
    CmdChecksum = 23,
};

// What an upload does with a file of the target's name: one is replaced only where the user
// said so (a question answered, a pane saved back to its own server file); otherwise the
// upload is refused and its result says the file is there.
enum class ExistingFile { Keep, Replace };

// What a command or a transfer came to. A stop the user asked for is its own outcome,
// never a failure.
enum class NetOutcome { Done, Failed, Cancelled };
// The message of a cancelled command or transfer (before translation).
constexpr const char* kCanceledText = "Canceled";

// Event ids.
enum : int {
    IdThreadEnded = 10000,
    IdThreadStarted = 10001,
    IdAccountList = 11000,
    IdAccountSetting = 11001,
    IdLogText = 12000,
    IdLogHeaderIn = 12001,
    IdLogHeaderOut = 12002,
    IdLogDataIn = 12003,
    IdLogDataOut = 12004,
    IdConnected = 13000,
    IdDisconnected = 13001,
    IdChecked = 13002,
    IdDownloaded = 13005,
    IdUploaded = 13006,
    IdFileDeleted = 13007,
    IdFileCreated = 13008,
    IdFolderMade = 13009,
    IdFolderRemoved = 13010,
    IdRenamed = 13012,
    IdListed = 13013,
    IdProgress = 13016,
    IdPathOpened = 13018,
    IdEntriesDownloaded = 13019,
    IdEntriesUploaded = 13020,
    IdTreeDeleted = 13021,
    IdTransferStarted = 13022,
    IdTransferEnded = 13023,
    IdNoticeReached = 13025,
    IdPasswordRequest = 15000,
};

// Result id on G_NETEVT of a command type; 13002 for a type without one of its own.
int CommandResultId(int commandType);
// Command types that set the worker's transferring flag.
bool IsTransferCommand(int commandType);

struct NET_THREAD_COMMAND_PARAMS {
    virtual ~NET_THREAD_COMMAND_PARAMS() = default;

    wxString m_strOwnerKey;
    wxString m_strSpare;
    wxString m_strThreadId;
    wxString m_strCommandId;
    int32_t m_nType = CmdNone;
    std::map<wxString, wxString> m_settings; // command 4
    wxString m_strKey;                       // command 5
    wxString m_strValue;                     // command 5
};

struct NET_THREAD_FILE_COMMAND_PARAMS : NET_THREAD_COMMAND_PARAMS {
    ~NET_THREAD_FILE_COMMAND_PARAMS() override = default;

    wxString m_strPath;
    wxString m_strSecondPath;
    wxString m_strOldName;
    wxString m_strNewName;
    wxString m_strName;
    int32_t m_nResultSlot = 0;
    std::list<NET_FILE_INFO> m_entries;
    bool m_bNoDownload = false;
    bool m_bInitialDirectory = false;
    wxString m_strListText;
    bool m_bEcho = false;
    int32_t m_nChecksumMode = 0;
    int32_t m_nChecksumKinds = -1;
    int32_t m_nEchoNumber = 0;
    ExistingFile m_eExisting = ExistingFile::Keep; // uploads
};

// The payload of every G_NETEVT event.
//
// Result events (one per command) and transfer-ended events (13023, one per transfer that
// was announced or started) carry the outcome: GetOutcome() from the success and cancelled
// flags, m_strMessage the text for the user (the success text, the failure's reason in the
// system's words, or "Canceled"), and m_strErrorText the failure's reason again, empty
// unless the outcome is a failure.
class NetEventData : public wxClientData {
public:
    NetEventData() = default;
    NetEventData(const NetEventData&) = default;
    NetEventData& operator=(const NetEventData&) = default;
    ~NetEventData() override = default;

    wxString m_strOwnerKey;
    wxString m_strAccountId;
    wxString m_strThreadId;
    wxString m_strCommandId;
    int32_t m_nCommandType = 0;
    std::list<NET_FILE_INFO> m_entries;
    wxString m_strTarget;
    wxString m_strSpare;
    wxString m_strCurrentFolder;
    wxString m_strRemotePath;
    wxString m_strSparePath;
    wxString m_strLocalPath;
    wxString m_strMessage;
    wxString m_strUrl;
    int32_t m_nProbeAnswer = 7;
    bool m_bSuccess = false;
    double m_dTotal = 0.0;
    double m_dDone = 0.0;
    // A progress step of an upload whose protocol says nothing of what the server has taken
    // (FTP, FTPS): m_dDone counts the bytes sent, some of which may still be on their way.
    bool m_bSentOnly = false;
    int32_t m_nSpare = 0;
    bool m_bCancelled = false;
    bool m_bSpareFlag = false;
    wxString m_strErrorText;
    bool m_bEcho = false;
    int32_t m_nEchoNumber = 0;
    wxString m_strEntryLocalPath;
    wxString m_strEntryRemotePath;
    int32_t m_nChecksumKinds = 0;
    // The compare pane a pick or a save is for (1 to 3), set by the remote file dialog;
    // its host tag travels in m_nEchoNumber.
    int32_t m_nPane = 0;
    // An upload was refused because a file of its name is on the server.
    bool m_bTargetExists = false;
    // A listing's result: the folder it asked the server for, listed or not.
    wxString m_strAskedFolder;

    NetOutcome GetOutcome() const
    {
        return m_bCancelled ? NetOutcome::Cancelled
                            : m_bSuccess ? NetOutcome::Done : NetOutcome::Failed;
    }
};

// One protocol log line (G_LOGEVT).
class LoggingEventData : public wxClientData {
public:
    LoggingEventData(const wxString& text, int id, const wxString& ownerKey)
        : m_strText(text), m_nId(id), m_strOwnerKey(ownerKey)
    {
    }
    ~LoggingEventData() override = default;

    wxString m_strText;
    int32_t m_nId;
    wxString m_strOwnerKey;
};

class orvRegisteredThread;

// The payload of the worker's lifecycle events (G_THREADEVT). The thread pointer is for
// identification only: a receiver never calls the thread of a 10000 event.
class THREAD_EVENT : public wxClientData {
public:
    ~THREAD_EVENT() override = default;

    orvRegisteredThread* m_pThread = nullptr;
    wxString m_strThreadId;
    int32_t m_nTag = -1;
    int32_t m_nCode = 0;
    // 10000 only: the ending thread. When the last copy of the record goes, after its
    // receivers have seen it, the system thread is waited for and the object deleted, so
    // no code of the worker runs once its owner is done with the event.
    std::shared_ptr<void> m_ended;
};

// The engine's event: an id, a string and a payload. wxBase has no command event, so this
// class carries what one would.
class NetEvent : public wxEvent {
public:
    explicit NetEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxEvent(id, type) {}
    NetEvent(const NetEvent&) = default;

    wxEvent* Clone() const override { return new NetEvent(*this); }

    const wxString& GetString() const { return m_strString; }
    void SetString(const wxString& text) { m_strString = text; }
    // Takes ownership; shared with every copy of the event.
    void SetClientObject(wxClientData* payload) { m_payload.reset(payload); }
    wxClientData* GetClientObject() const { return m_payload.get(); }
    std::shared_ptr<wxClientData> GetPayload() const { return m_payload; }
    // Shares a payload that no one else holds any more (a router's last receiver).
    void SetPayload(std::shared_ptr<wxClientData> payload) { m_payload = std::move(payload); }
    // Not owned (the password request's wait record).
    void SetClientData(void* data) { m_pClientData = data; }
    void* GetClientData() const { return m_pClientData; }

    // Typed views of the payload; null when it is of another kind.
    NetEventData* GetNetData() const { return dynamic_cast<NetEventData*>(m_payload.get()); }
    LoggingEventData* GetLogData() const
    {
        return dynamic_cast<LoggingEventData*>(m_payload.get());
    }
    THREAD_EVENT* GetThreadData() const { return dynamic_cast<THREAD_EVENT*>(m_payload.get()); }

private:
    wxString m_strString;
    std::shared_ptr<wxClientData> m_payload;
    void* m_pClientData = nullptr;
};

// Makes an event of the type and id with the payload (taken over) and posts it to the
// handler; with no handler the payload is freed and nothing is posted.
void PostNetEvent(wxEvtHandler* handler, wxEventType type, int id, wxClientData* payload,
                  const wxString& text = wxString());

} // namespace orv

// Protocol module, in this order.
wxDECLARE_EVENT(G_ACCOUNTEVT, orv::NetEvent);
wxDECLARE_EVENT(G_NETEVT, orv::NetEvent);
wxDECLARE_EVENT(G_LOGEVT, orv::NetEvent);
wxDECLARE_EVENT(G_NETTREEEVT, orv::NetEvent);
wxDECLARE_EVENT(G_PASSWORDEVT, orv::NetEvent);
// Worker module.
wxDECLARE_EVENT(G_THREADEVT, orv::NetEvent);
wxDECLARE_EVENT(G_QUEUEDLGEVT, orv::NetEvent);
