#pragma once
// What the remote windows need of the transfer manager, which implements it: the worker of
// the window's current account, the account list, and the handler that takes the window's
// account events and its picks. GUI thread only.
#include "remote/engine/orvAccountList.h"

#include <wx/clntdata.h>
#include <wx/string.h>

class wxEvtHandler;
class wxWindow;

namespace orv {

class NetThread;

// The record of a row of an account list or combo: the account id.
class StringEventData : public wxClientData {
public:
    explicit StringEventData(const wxString& text = wxString()) : m_strText(text) {}
    wxString m_strText;
};

class NetManagerLink {
public:
    virtual ~NetManagerLink() = default;

    // The worker serving the owner for the account, or null; workerId is read and written
    // (see the manager). Not owned: workers end themselves.
    virtual NetThread* GetThread(const wxString& accountId, const wxString& ownerKey,
                                 wxString& workerId, bool bCreate) = 0;
    // The owner gives up its claim; the last claim stops the worker.
    virtual void ReleaseThread(const wxString& accountId, const wxString& ownerKey,
                               const wxString& workerId) = 0;
    // Why the last GetThread gave no worker, taken once; empty when it gave one.
    virtual wxString TakeRefusal() { return wxString(); }
    // A copy of the manager's list.
    virtual AccountList GetAccountList() const = 0;
    // Where windows send their account events (11000 synchronously, 11001) and picks.
    virtual wxEvtHandler* GetLinkHandler() = 0;
    // Shows the one account manager (parent null: the host's window); false when it
    // cannot be shown.
    virtual bool ShowAccountManager(wxWindow* parent) = 0;
};

} // namespace orv
