// The call that runs a question on the GUI thread for a worker.
#include "mainframe/TandemixXFrame.h"

#include "mainframe/TandemixXApp.h"
#include "document/tdMDIChildFrame.h"

#include "app/tdxAppServices.h"
#include "dialogs/CMessageBoxEx.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

namespace {

// Holds a borrowed pointer that is not deleted here, so an installed asker must outlive its use.
// Setting null brings back the ordinary message box in ShowTextDialog.
tdxapp::tdxQuestionAsker*& AskerSlot()
{
    static tdxapp::tdxQuestionAsker* asker = nullptr;
    return asker;
}

std::function<int(const wxString&, const wxString&, long)>& MessageBoxHook()
{
    static std::function<int(const wxString&, const wxString&, long)> hook;
    return hook;
}

int ShowProductMessage(const wxString& text, long style)
{
    const wxString caption = _("Tandemix Mevo");
    // An installed hook replaces the box entirely and its answer is returned as it is. An empty
    // function counts as no hook.
    if (MessageBoxHook())
        return MessageBoxHook()(text, caption, style);
    // Over the main window, the window every such message concerns.
    TandemixXApp* app = tdxGetTandemixApp();
    return wxMessageBox(text, caption, style, app ? app->GetFrame() : nullptr);
}

// Reads an optional int argument; a null pointer counts as 0, so a caller may leave out the
// buttons, icon or flag.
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
        // This branch has to come before the lock: OnGuiCall locks the same mutex, which is not
        // recursive, and would deadlock if it were already held here.
        event.SetClientData(&request);
        OnGuiCall(event);
        return request.m_nDone;
    }
    std::unique_lock<std::mutex> lock(m_guiCallMutex);
    if (m_bGuiCallsClosed)
        return 0;
    // Posted under the lock: the answer cannot be announced before the wait begins.
    auto* event = new wxCommandEvent(tdEVT_GUI_CALL, wxID_ANY);
    event->SetClientData(&request);
    // wxQueueEvent takes ownership of the heap event, so it must not be touched or deleted
    // afterwards. The request inside it stays the caller's.
    wxQueueEvent(this, event);
    ++m_nGuiCallWaiters;
    // Waiting releases the mutex, which lets OnGuiCall store its answer. One notification wakes
    // all waiting workers, so each checks its own request and goes back to sleep if another was
    // answered.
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
    std::uint32_t remember = rememberArg ? static_cast<std::uint32_t>(*rememberArg) : 0;
    const long style = ArgWord(args[3]) | ArgWord(args[4]);
    // The dialog runs before the mutex is taken, so other workers can still queue their questions
    // while the user is thinking. Once calls are closed, the answer is 0 without a dialog.
    const int answer = m_bGuiCallsClosed
                           ? 0
                           : TandemixXApp::ShowTextDialog(static_cast<const wchar_t*>(args[0]), ArgWord(args[1]),
                                                          remember, _("Tandemix Mevo"), style,
                                                          static_cast<const wchar_t*>(args[5]),
                                                          static_cast<const wchar_t*>(args[6]), ArgWord(args[7]));
    std::lock_guard<std::mutex> lock(m_guiCallMutex);
    request->m_nResult = answer;
    if (rememberArg)
        *rememberArg = static_cast<int>(remember);
    // Set after the result and the remember value, all under the mutex, so a worker that sees it
    // set can read both.
    request->m_nDone = 1;
    m_guiCallDone.notify_all();
}

// Packs the arguments by position; OnGuiCall unpacks them by the same indexes, so both must change
// together. Without a main frame the answer is 0. The remember value is both read and written
// back.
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

int TandemixXApp::ShowTextDialog(const wchar_t* text, int messageId, std::uint32_t& remember,
                                 const wxString& caption, long style, const wchar_t* search, const wchar_t* replace,
                                 int flag)
{
    // The fallback box looks up the main frame through the function it is given, and is used only
    // when no asker has been installed.
    tdxMessageBoxAsker box([] { return static_cast<wxWindow*>(FindMainFrame()); });
    tdxapp::tdxQuestionAsker& asker = AskerSlot() ? *AskerSlot() : box;
    return tdxapp::ShowTextDialog(asker, text, messageId, remember, caption, style, search, replace, flag);
}

int TandemixXApp::ShowTextDialogOnGuiThread(const wchar_t* text, int* messageId, int* remember, int* buttons,
                                            int* icon, const wchar_t* search, const wchar_t* replace, int* flag)
{
    return AskOnGuiThread(text, messageId, remember, buttons, icon, search, replace, flag);
}

int TandemixXApp::ShowMessage(const wchar_t* text, long style)
{
    // A null text or a negative style shows nothing and counts as a cancelled question.
    if (!text || style < 0)
        return tdxapp::ANSWER_CANCEL;
    return ShowProductMessage(wxString(text), style);
}

int TandemixXApp::ShowErrorMessage(const wxString& message)
{
    return ShowProductMessage(message, wxOK | wxICON_ERROR);
}

void TandemixXApp::SetMessageBoxHook(std::function<int(const wxString&, const wxString&, long)> hook)
{
    MessageBoxHook() = std::move(hook);
}

void TandemixXApp::UpdateActiveSessionState()
{
    // There may be a frame without an active page; UpdateSessionState ignores the null it then
    // receives.
    if (TandemixXFrame* frame = FindMainFrame())
        frame->UpdateSessionState(frame->GetActiveComparePage());
}

void TandemixXApp::UpdateActiveAndSpin()
{
    UpdateActiveSessionState();
}
