#include "remote/engine/net/orvPrompt.h"

#include "remote/engine/net/orvNetEvents.h"

namespace orv {

namespace {

// The shared part of one question: lives as long as the worker waits or any copy of the
// event exists.
class PromptTicket : public wxClientData {
public:
    explicit PromptTicket(std::shared_ptr<PromptChannel> channel)
        : m_channel(std::move(channel))
    {
        m_wait.m_pRequest = &m_request;
        m_wait.m_pMutex = &m_channel->m_mutex;
        m_wait.m_pCondition = &m_channel->m_condition;
    }

    std::shared_ptr<PromptChannel> m_channel;
    NET_PASSWORD_REQUEST m_request;
    NET_PASSWORD_WAIT m_wait;
};

constexpr unsigned long kCancelPollMs = 50; // how soon a waiting worker sees a cancel

} // namespace

void AnswerPrompt(NET_PASSWORD_WAIT* wait, const wxString& answer, bool accepted)
{
    if (!wait || !wait->m_pRequest || !wait->m_pMutex)
        return;
    wxMutexLocker lock(*wait->m_pMutex);
    if (wait->m_pRequest->m_bAnswered)
        return;
    wait->m_pRequest->m_strAnswer = answer;
    wait->m_pRequest->m_bAccepted = accepted;
    wait->m_pRequest->m_bAnswered = true;
    if (wait->m_pCondition)
        wait->m_pCondition->Broadcast();
}

bool AskOwner(wxEvtHandler* owner, const std::shared_ptr<PromptChannel>& channel,
              const std::atomic<bool>& cancel, NET_PASSWORD_REQUEST& request)
{
    if (!owner || !channel)
        return false;
    auto* ticket = new PromptTicket(channel);
    ticket->m_request = request;
    ticket->m_request.m_bAnswered = false;
    ticket->m_request.m_bPassphrase = request.m_nKind == PromptPassphrase;

    NetEvent event(G_PASSWORDEVT, IdPasswordRequest);
    event.SetClientObject(ticket);
    event.SetClientData(&ticket->m_wait);

    wxMutexLocker lock(channel->m_mutex);
    // Posted under the mutex, so the answer cannot come before the wait begins.
    owner->AddPendingEvent(event);
    while (!ticket->m_request.m_bAnswered && !cancel.load())
        channel->m_condition.WaitTimeout(kCancelPollMs);
    // A later answer lands in the ticket, which the event keeps alive.
    if (!ticket->m_request.m_bAnswered)
        return false;
    request = ticket->m_request;
    return true;
}

} // namespace orv
