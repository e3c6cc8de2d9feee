#pragma once
// The hand-over by which a worker asks the GUI thread a question (a password, a
// passphrase, whether to trust a new host key or a certificate that failed verification)
// and waits for the answer.
//
// The worker posts G_PASSWORDEVT (id 15000) whose client data is a NET_PASSWORD_WAIT.
// The wait record, the request and the mutex and condition it names live in a ticket
// that the event's payload shares, so they stay valid for the receiver even when the
// worker has stopped waiting (a cancel). The receiver answers with AnswerPrompt, from
// any thread, once; the worker waits until it is answered or its command is cancelled.
// Without an owner no request is made.
#include <wx/clntdata.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <memory>

class wxEvtHandler;

namespace orv {

enum PromptKind : int {
    PromptPassword = 0,
    PromptPassphrase = 1,
    PromptHostKey = 2,     // a server whose key the known-hosts file does not hold
    PromptCertificate = 3, // a TLS certificate that failed verification
};

struct NET_PASSWORD_REQUEST {
    wxString m_strThreadId;
    wxString m_strCommandId;
    wxString m_strAccountId;
    wxString m_strOwnerKey;
    wxString m_strAnswer;       // the secret typed; empty when cancelled or left empty
    bool m_bPassphrase = false; // kept for password askers: true for PromptPassphrase
    int m_nKind = PromptPassword;
    wxString m_strPeer;   // "host:port"
    wxString m_strDetail; // host key or certificate facts, one per line
    bool m_bAccepted = false; // host key and certificate questions: the user trusts it
    bool m_bAnswered = false;
};

struct NET_PASSWORD_WAIT {
    NET_PASSWORD_REQUEST* m_pRequest = nullptr;
    wxCondition* m_pCondition = nullptr;
    wxMutex* m_pMutex = nullptr;
};

// The worker's prompt mutex and the condition on it, shared with outstanding tickets.
struct PromptChannel {
    PromptChannel() : m_condition(m_mutex) {}
    wxMutex m_mutex;
    wxCondition m_condition;
};

// Implemented by the worker thread: what a protocol running on it asks through.
class PromptHost {
public:
    virtual ~PromptHost() = default;
    virtual std::shared_ptr<PromptChannel> GetPromptChannel() = 0;
};

// Answers a request: stores the answer and the accepted flag, marks it answered and wakes
// the worker. A second answer is ignored.
void AnswerPrompt(NET_PASSWORD_WAIT* wait, const wxString& answer, bool accepted = false);

// Worker side. Posts the request to the owner and blocks until it is answered or the
// cancel flag is set; returns false (request untouched) when cancelled or with no owner.
// The request is copied in and the answered copy copied out.
bool AskOwner(wxEvtHandler* owner, const std::shared_ptr<PromptChannel>& channel,
              const std::atomic<bool>& cancel, NET_PASSWORD_REQUEST& request);

} // namespace orv
