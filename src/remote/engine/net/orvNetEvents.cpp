/*
 * Defines the engine's event types, sorts command types by result id and by whether they count as
 * transfers, and posts events. The two lookups are plain switches without state, and PostNetEvent
 * queues its event instead of handling it, so a worker can call it for a handler on another
 * thread.
 */
#include "remote/engine/net/orvNetEvents.h"

// The type numbers are handed out at program start, so they must not be stored or used as case
// labels.
wxDEFINE_EVENT(G_ACCOUNTEVT, orv::NetEvent);
wxDEFINE_EVENT(G_NETEVT, orv::NetEvent);
wxDEFINE_EVENT(G_LOGEVT, orv::NetEvent);
wxDEFINE_EVENT(G_NETTREEEVT, orv::NetEvent);
wxDEFINE_EVENT(G_PASSWORDEVT, orv::NetEvent);
wxDEFINE_EVENT(G_THREADEVT, orv::NetEvent);
wxDEFINE_EVENT(G_QUEUEDLGEVT, orv::NetEvent);

namespace orv {

int CommandResultId(int commandType)
{
    switch (commandType) {
    // A connect answers with the same id as a listing.
    case CmdConnect:
    case CmdList:
        return IdListed;
    case CmdDisconnect:
        return IdDisconnected;
    case CmdCheck6:
        return 13003;
    case CmdCheck7:
        return 13004;
    case CmdDownload:
        return IdDownloaded;
    case CmdUpload:
        return IdUploaded;
    case CmdDeleteFile:
        return IdFileDeleted;
    case CmdCreateFile:
        return IdFileCreated;
    case CmdRename:
        return IdRenamed;
    case CmdRemoveDirectory:
        return IdFolderRemoved;
    case CmdMakeDirectory:
        return IdFolderMade;
    case CmdCheck15:
        return 13011;
    case CmdOpenPath:
        return IdPathOpened;
    case CmdDownloadEntries:
        return IdEntriesDownloaded;
    case CmdUploadEntries:
        return IdEntriesUploaded;
    case CmdDeleteTree:
        return IdTreeDeleted;
    case CmdQueueNotice:
        return IdNoticeReached;
    default:
        return IdChecked;
    }
}

bool IsTransferCommand(int commandType)
{
    switch (commandType) {
    case CmdCheck6:
    case CmdCheck7:
    case CmdDownload:
    case CmdUpload:
    case CmdDownloadEntries:
    case CmdUploadEntries:
    // Deleting a tree counts as a transfer, while CmdDeleteFile and CmdRemoveDirectory do not.
    case CmdDeleteTree:
        return true;
    default:
        return false;
    }
}

void PostNetEvent(wxEvtHandler* handler, wxEventType type, int id, wxClientData* payload,
                  const wxString& text)
{
    NetEvent event(type, id);
    event.SetClientObject(payload); // freed with the local event when nothing is posted
    event.SetString(text);
    // The queue gets a clone that shares the payload. The caller must not touch the payload
    // afterwards, as the receiver may already have freed it.
    if (handler)
        handler->AddPendingEvent(event);
}

} // namespace orv
