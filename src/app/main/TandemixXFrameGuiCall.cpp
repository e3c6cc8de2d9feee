// The call that runs a question on the GUI thread for a worker.
#include "app/main/TandemixXFrame.h"

#include "app/tdxAppServices.h"
#include "dialogs/CMessageBoxEx.h"

#include <wx/intl.h>
#include <wx/thread.h>

namespace {

// Returning a reference to the pointer lets one function serve both reading and setting. The slot
// is shared by all frames and does not own the asker, which must outlive its use; null selects the
// message box.
tdxapp::tdxQuestionAsker*& AskerSlot()
{
    static tdxapp::tdxQuestionAsker* asker = nullptr;
    return asker;
}

// A null argument slot reads as 0, so callers may leave numbers out.
int ArgWord(void* arg)
{
    return arg ? *static_cast<const int*>(arg) : 0;
}

} // namespace

void TandemixXFrame::SetQuestionAsker(tdxapp::tdxQuestionAsker* pAsker)
{
    AskerSlot() = pAsker;
}

int TandemixXFrame::CallOnGuiThread(int id, stGuiCallRequest& request)
{
    // Requests without a handler answer 0 at once, so no caller waits forever.
    if (id != kGuiCallTextDialog)
        return 0;
    if (wxThread::IsMain()) {
        // The GUI thread would never reach a posted event while it waited: ask directly.
        wxCommandEvent event(tdEVT_GUI_CALL, wxID_ANY);
        event.SetClientData(&request);
        OnGuiCall(event);
        return request.m_nDone;
    }
    // Locked only after the GUI thread's branch, because OnGuiCall takes this same non-recursive
    // mutex and would deadlock if called with it held.
    std::unique_lock<std::mutex> lock(m_guiCallMutex);
    if (m_bGuiCallsClosed)
        return 0;
    // Posted under the lock: the answer cannot be announced before the wait begins.
    auto* event = new wxCommandEvent(tdEVT_GUI_CALL, wxID_ANY);
    event->SetClientData(&request);
    wxQueueEvent(this, event);
    ++m_nGuiCallWaiters;
    // Waiting releases the mutex, which lets OnGuiCall store its answer. All waiters share one
    // condition variable, so each wakes for the others' answers too and must check its own request
    // again.
    m_guiCallDone.wait(lock, [&] { return request.m_nDone != 0 || m_bGuiCallsClosed; });
    // The closing window waits for the last waiter before its mutex goes.
    if (--m_nGuiCallWaiters == 0 && m_bGuiCallsClosed)
        m_guiCallDone.notify_all();
    return request.m_nDone;
}

void TandemixXFrame::OnGuiCall(wxCommandEvent& event)
{
    event.Skip();
    auto* request = static_cast<stGuiCallRequest*>(event.GetClientData());
    if (!request) {
        m_guiCallDone.notify_all();
        return;
    }
    void* const* args = request->m_aArgs;
    auto* rememberArg = static_cast<int*>(args[2]);
    // A null remember slot gives 0, whose clear bit 0 makes ShowTextDialog return the stored
    // answer 0 without asking. A caller who wants the question shown must pass a word with bit 0
    // set, such as 1.
    std::uint32_t remember = rememberArg ? static_cast<std::uint32_t>(*rememberArg) : 0;
    const long style = ArgWord(args[3]) | ArgWord(args[4]);
    tdxMessageBoxAsker box([this] { return static_cast<wxWindow*>(this); });
    tdxapp::tdxQuestionAsker& asker = AskerSlot() ? *AskerSlot() : box;
    // The mutex is not held while the question is open, so other workers can still queue their
    // requests.
    const int answer = m_bGuiCallsClosed ? 0
                                         : tdxapp::ShowTextDialog(asker, static_cast<const wchar_t*>(args[0]),
                                                                  ArgWord(args[1]), remember, _("Tandemix Mevo"),
                                                                  style, static_cast<const wchar_t*>(args[5]),
                                                                  static_cast<const wchar_t*>(args[6]),
                                                                  ArgWord(args[7]));
    // The result and the remember word are written before m_nDone under one lock, so a worker that
    // sees m_nDone set also sees both.
    std::lock_guard<std::mutex> lock(m_guiCallMutex);
    request->m_nResult = answer;
    if (rememberArg)
        *rememberArg = static_cast<int>(remember);
    request->m_nDone = 1;
    m_guiCallDone.notify_all();
}

// The slot order here must match the one OnGuiCall reads. The request holds only pointers to the
// caller's data, and remember is also written back.
int AskOnGuiThread(const wchar_t* text, int* second, int* remember, int* buttons, int* icon, const wchar_t* search,
                   const wchar_t* replace, int* withAbort)
{
    TandemixXFrame* frame = FindMainFrame();
    if (!frame)
        return 0;
    stGuiCallRequest request;
    request.m_aArgs[0] = const_cast<wchar_t*>(text);
    request.m_aArgs[1] = second;
    request.m_aArgs[2] = remember;
    request.m_aArgs[3] = buttons;
    request.m_aArgs[4] = icon;
    request.m_aArgs[5] = const_cast<wchar_t*>(search);
    request.m_aArgs[6] = const_cast<wchar_t*>(replace);
    request.m_aArgs[7] = withAbort;
    frame->CallOnGuiThread(tdxMainWindowLink::kGuiCallTextDialog, request);
    return request.m_nResult;
}
