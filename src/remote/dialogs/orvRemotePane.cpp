/*
 * Runs the remote half of a file dialog: it sends commands to worker threads claimed from the
 * manager and turns the results, which come back as G_NETEVT events, into list rows, status texts
 * and gauge steps. A claim is named by the account id, the owner key and a worker id, so claims
 * are given back while m_accountId still names their account. One worker may finish a transfer
 * while a second one takes the next commands. The rows point into m_remoteEntries, so the two are
 * emptied and filled together.
 */
#include "remote/dialogs/orvRemotePane.h"

#include "options/tdxSystem.h"
#include "remote/dialogs/orvControlEntries.h"
#include "remote/dialogs/orvEntryList.h"
#include "remote/dialogs/orvGaugePulse.h"
#include "remote/dialogs/orvMessageBox.h"
#include "remote/dialogs/orvPaneLogic.h"
#include "remote/engine/net/orvNetThread.h"
#include "remote/engine/orvRemotePath.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <utility>

using orv::NET_FILE_INFO;
using orv::NetEvent;
using orv::NetEventData;
using orv::NetThreadFileBased;

namespace {

// The keys name a setting both ways: PostAccountSetting sends them to the manager, and
// OnAccountEvent compares the two history keys with those of an arriving setting. A key changed on
// one side alone would leave the histories unread.
const wxString kPathHistoryKey = "Remote Path History";
const wxString kFilterHistoryKey = "Remote Filter History";
const wxString kLastFilterKey = "Remote Last Filter";

wxArrayString ItemsOf(const wxComboBox* combo)
{
    wxArrayString items;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        items.Add(combo->GetString(i));
    return items;
}

// OnAccountEvent takes such a text apart again with SplitStrings.
wxString Joined(const wxArrayString& items)
{
    wxString text;
    orv::JoinStrings(items, text);
    return text;
}

// Replaces a combo's items and keeps the text that is being typed.
void SetItemsKeepingText(wxComboBox* combo, const wxArrayString& items)
{
    // Read before Set, which replaces the items. ChangeValue then puts the text back without
    // sending a text event, so no handler takes it for the user's typing.
    const wxString text = combo->GetValue();
    combo->Set(items);
    combo->ChangeValue(text);
}

// The pane's status bar: a message takes two lines where one is too short for it, so a
// long reason (a changed host key and its fingerprint) is read whole; the tip holds it too.
class orvStatusBar : public wxStatusBar {
public:
    // Both the minimum height and the drawing go by this count, so a change here gives the bar the
    // room for the lines as well.
    static constexpr int kLines = 2;
    orvStatusBar(wxWindow* parent, wxWindowID id, long style) : wxStatusBar(parent, id, style, "statusBar")
    {
        // The width of -1 is left to the layout. With a character height of 16 and a border of 2
        // the height is 2 * 16 + 2 * 2 + 4 = 40.
        SetMinSize(wxSize(-1, kLines * GetCharHeight() + 2 * GetBorderY() + kPadding));
    }

protected:
    void DrawFieldText(wxDC& dc, const wxRect& rect, int field, int textHeight) override
    {
        const wxString text = GetStatusText(field);
        if (text.empty())
            return;
        const int lineWidth = rect.width - 2 * kMargin;
        // As many lines as the height holds, between one and kLines: a height of 40 with text 16
        // high gives 2, a height of 20 gives 1. The inner max keeps a text height of zero from
        // being a divisor.
        const int fit = std::max(1, std::min(kLines, rect.height / std::max(1, textHeight)));
        const std::vector<wxString> lines = orv::WrapStatusText(
            text, lineWidth, fit, [&dc](const wxString& part) { return dc.GetTextExtent(part).x; });
        // The tip holds a message that is cut (the toolkit's own tips would not know the
        // lines drawn here).
        if (field == 0) {
            // WrapStatusText marks a cut text by a final "...". A message that ends so by itself,
            // such as "Waiting on server...", is not taken for a cut one and gets no tip.
            const bool cut = !lines.empty() && lines.back().EndsWith("...") && !text.EndsWith("...");
            // Drawing happens again at each repaint, so the tip is set only when its text differs.
            if (cut && GetToolTipText() != text)
                SetToolTip(text);
            else if (!cut && GetToolTip())
                UnsetToolTip();
        }
        wxDCClipper clip(dc, rect);
        // Centres the block of lines: in a height of 40 with text 16 high, one line starts 12
        // below the top and two lines start 4 below it.
        int y = rect.y + (rect.height - static_cast<int>(lines.size()) * textHeight) / 2;
        for (const wxString& line : lines) {
            dc.DrawText(line, rect.x + kMargin, y);
            y += textHeight;
        }
    }

private:
    static constexpr int kMargin = 2;
    static constexpr int kPadding = 4;
};

} // namespace

// The key is made once and stands for this pane in its claims, its commands and the results it
// passes on, which keeps several panes on one account apart.
NetRemotePane::NetRemotePane() : m_ownerKey(GenerateUUID()) {}

NetRemotePane::~NetRemotePane() = default;

bool NetRemotePane::CreatePane(orv::NetManagerLink* manager, wxWindow* parent, wxWindowID id,
                               const wxString& title, const wxPoint& pos, const wxSize& size,
                               long style)
{
    m_manager = manager;
    // Without a manager the pane gets an empty list instead of none, because FillAccountCombo and
    // GetCurrentAccount use m_accounts without a test.
    m_accounts = std::make_unique<orv::AccountList>(manager ? manager->GetAccountList()
                                                            : orv::AccountList());
    // Most handlers here skip their events. With this style a skipped command event ends at the
    // dialog instead of climbing to the parent window's handlers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    return wxDialog::Create(parent, id, title, pos, size, style, "dialog");
}

void NetRemotePane::BindPane(const stPaneIds& ids)
{
    Bind(wxEVT_CLOSE_WINDOW, &NetRemotePane::OnClose, this);
    Bind(wxEVT_COMBOBOX, &NetRemotePane::OnAccountSelected, this, ids.account);
    Bind(wxEVT_BUTTON, &NetRemotePane::OnHomeButton, this, ids.home);
    Bind(wxEVT_BUTTON, &NetRemotePane::OnParentButton, this, ids.parent);
    Bind(wxEVT_BUTTON, &NetRemotePane::OnRefreshButton, this, ids.refresh);
    // A path chosen from the drop-down starts no listing here; the event is only passed on.
    Bind(wxEVT_COMBOBOX, [](wxCommandEvent& event) { event.Skip(); }, ids.path);
    Bind(wxEVT_COMBOBOX, &NetRemotePane::OnFilterSelected, this, ids.filter);
    Bind(wxEVT_CHECKBOX, &NetRemotePane::OnHideFolders, this, ids.hide);
    Bind(wxEVT_LIST_COL_CLICK, &NetRemotePane::OnColumnClick, this, ids.list);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &NetRemotePane::OnContextMenu, this, ids.list);
    Bind(wxEVT_LIST_END_LABEL_EDIT, &NetRemotePane::OnEndLabelEdit, this, ids.list);
    // The list has to exist under this id by now. Otherwise the cast gives null and the columns do
    // not follow later size changes.
    if (auto* list = dynamic_cast<wxListCtrl*>(FindWindow(ids.list)))
        SpreadColumnsWithList(list);
    Bind(wxEVT_BUTTON, &NetRemotePane::OnCloseButton, this, ids.close);
    Bind(wxEVT_MENU, &NetRemotePane::OnNewFolder, this, orv::ID_REMOTE_NEW_FOLDER);
    Bind(wxEVT_MENU, &NetRemotePane::OnNewFile, this, orv::ID_REMOTE_NEW_FILE);
    Bind(wxEVT_MENU, &NetRemotePane::OnDelete, this, orv::ID_REMOTE_DELETE);
    Bind(wxEVT_MENU, &NetRemotePane::OnRenameMenu, this, orv::ID_REMOTE_RENAME);

    Bind(G_ACCOUNTEVT, &NetRemotePane::OnAccountEvent, this);
    Bind(G_NETEVT, &NetRemotePane::OnListResult, this, orv::IdListed);
    Bind(G_NETEVT, &NetRemotePane::OnOpenPathResult, this, orv::IdPathOpened);
    Bind(G_NETEVT, &NetRemotePane::OnConnectResult, this, orv::IdConnected);
    Bind(G_NETEVT, &NetRemotePane::OnDisconnectResult, this, orv::IdDisconnected);
    for (int id : {13002, 13014, 13015})
        Bind(G_NETEVT, &NetRemotePane::OnIgnoredResult, this, id);
    Bind(G_NETEVT, &NetRemotePane::OnIdleResult, this, 13011);
    Bind(G_NETEVT, &NetRemotePane::OnDownloadResult, this, orv::IdDownloaded);
    Bind(G_NETEVT, &NetRemotePane::OnUploadResult, this, orv::IdUploaded);
    // An id bound here gets the whole ending in OnOperationResult, including the new listing of
    // the folder after a success.
    for (int id : {13007, 13008, 13009, 13010, 13012, 13021})
        Bind(G_NETEVT, &NetRemotePane::OnOperationResult, this, id);
    for (int id : {13016, 13022, 13023})
        Bind(G_NETEVT, &NetRemotePane::OnProgress, this, id);
}

void NetRemotePane::SetHideFolders(bool hide)
{
    // SetValue sends no check box event, so the rows stay as they are until the next FillListing.
    if (m_hideFoldersCheck)
        m_hideFoldersCheck->SetValue(hide);
}

// A pane without the check box shows its folders.
bool NetRemotePane::GetHideFolders() const
{
    return m_hideFoldersCheck && m_hideFoldersCheck->GetValue();
}

// Sets up the four columns anew and leaves the list without rows; FillListing brings them back
// from m_remoteEntries. A client width of 270 gives 90 for the name, and of the other 180 it gives
// 40, 80 and 60 for size, date and type.
void NetRemotePane::ResetColumns(orvEntryList* list)
{
    list->ClearRows();
    list->DeleteAllColumns();
    const orv::stColumnWidths widths = orv::ListColumnWidths(list->GetClientSize().GetWidth());
    list->InsertColumn(0, _("Name"), wxLIST_FORMAT_LEFT, widths.m_nName);
    list->InsertColumn(1, _("Size"), wxLIST_FORMAT_RIGHT, widths.m_nSize);
    list->InsertColumn(2, _("Date"), wxLIST_FORMAT_LEFT, widths.m_nDate);
    list->InsertColumn(3, _("Type"), wxLIST_FORMAT_LEFT, widths.m_nType);
}

void NetRemotePane::SpreadColumnsWithList(wxListCtrl* list)
{
    // The dialog's own size event comes before its sizer has given the list its new size:
    // the columns follow the list's size once the list has taken it.
    list->Bind(wxEVT_SIZE, [this, list](wxSizeEvent& event) {
        event.Skip();
        // Before the columns are ready a size change is only passed on. The delayed call belongs
        // to the dialog, so one still pending when the dialog is destroyed goes with it.
        if (m_columnsReady)
            CallAfter([this, list] { SpreadColumns(list); });
    });
}

void NetRemotePane::SpreadColumns(wxListCtrl* list)
{
    // The call comes delayed, and a width can be set only on a column that exists: a list without
    // its four columns is left alone.
    if (list->GetColumnCount() < 4)
        return;
    const orv::stColumnWidths widths = orv::ListColumnWidths(list->GetClientSize().GetWidth());
    list->SetColumnWidth(0, widths.m_nName);
    list->SetColumnWidth(1, widths.m_nSize);
    list->SetColumnWidth(2, widths.m_nDate);
    list->SetColumnWidth(3, widths.m_nType);
}

bool NetRemotePane::Ask(const wxString& text, const wxString& caption, bool noByDefault)
{
    // When m_question is set it answers in place of the message box. It gets the text and the
    // caption, but not which button is the default.
    if (m_question)
        return m_question(text, caption);
    return orv::ShowMessageBox(this, text, caption,
                               wxYES_NO | wxICON_QUESTION | (noByDefault ? wxNO_DEFAULT : wxYES_DEFAULT)) ==
           wxID_YES;
}

wxString NetRemotePane::NewRequestId() const { return GenerateUUID(); }

void NetRemotePane::PostToManager(wxEventType type, int id, wxClientData* record)
{
    orv::PostNetEvent(m_manager ? m_manager->GetLinkHandler() : nullptr, type, id, record);
}

// Sends one changed setting of the current account to the manager. The account object held by the
// pane is not touched here: FilterChanged updates it beside the post, and OnAccountEvent does so
// when a history arrives.
void NetRemotePane::PostAccountSetting(const wxString& key, const wxString& value)
{
    auto* record = new orv::AccountEventData;
    record->m_nEventId = orv::AccountEventData::kOneSetting;
    record->m_strAccountId = m_accountId;
    record->m_strKey = key;
    record->m_strValue = value;
    PostToManager(G_ACCOUNTEVT, orv::IdAccountSetting, record);
}

wxStatusBar* NetRemotePane::NewStatusBar(int id)
{
    auto* bar = new orvStatusBar(this, id, wxSTB_SIZEGRIP | wxSTB_ELLIPSIZE_END | wxNO_BORDER);
    // The second field is never written: it gets no room that the messages need.
    const int widths[] = {-1, 0};
    bar->SetFieldsCount(2, widths);
    return bar;
}

void NetRemotePane::ShowStatus(const wxString& text)
{
    // A pane may have no status bar; its texts are then dropped.
    if (m_statusBar)
        m_statusBar->SetStatusText(text, 0);
}

// Starts or stops the bar that moves by itself. The pulse object is made at the first wait and
// kept for later ones, so a stop before any wait has nothing to do. Needs m_gauge to be set before
// the first wait.
void NetRemotePane::MoveGaugeWaiting(bool waiting)
{
    if (!waiting) {
        if (m_waitPulse)
            m_waitPulse->StopPulse();
        return;
    }
    if (!m_waitPulse)
        m_waitPulse = std::make_unique<orv::GaugePulse>(m_gauge);
    m_waitPulse->StartPulse();
}

void NetRemotePane::ShowMessage(const NetEventData& record)
{
    // The pulse is stopped before the gauge is emptied; still running, it would move the bar
    // again.
    MoveGaugeWaiting(false);
    m_gauge->SetValue(0);
    // A stop the user asked for is no failure, whatever the transfer library said.
    ShowStatus(record.m_bCancelled ? _("Canceled") : record.m_strMessage);
}

// Accounts.

wxString NetRemotePane::GetAccountIdAt(int row) const
{
    // GetSelection gives -1 when nothing is chosen. That and a row past the end give an empty id,
    // which OnAccountSelected ignores.
    if (row < 0 || row >= static_cast<int>(m_accountCombo->GetCount()))
        return wxString();
    auto* data = dynamic_cast<orv::StringEventData*>(m_accountCombo->GetClientObject(row));
    return data ? data->m_strText : wxString();
}

// Searches by the id that each row carries, not by the name shown, so two accounts of the same
// name stay apart. Gives -1 when no row has the id.
int NetRemotePane::FindAccountIndex(const wxString& accountId) const
{
    for (int row = 0; row < static_cast<int>(m_accountCombo->GetCount()); ++row)
        if (auto* data = dynamic_cast<orv::StringEventData*>(m_accountCombo->GetClientObject(row));
            data && data->m_strText == accountId)
            return row;
    return -1;
}

// Rebuilds the rows in the order of the account ids, which are the map's keys. Clear also drops
// the selection, so the caller has to choose a row afterwards, as OnAccountEvent does.
void NetRemotePane::FillAccountCombo()
{
    m_accountCombo->Clear();
    std::map<wxString, wxString> names;
    m_accounts->GetNames(names);
    for (const auto& [id, name] : names) {
        // An account without a name gets no row, so FindAccountIndex does not find it either.
        if (name.empty())
            continue;
        const int row = m_accountCombo->Append(name);
        // Uses the row that Append reports, since a sorted combo may put the item elsewhere than
        // at the end. The combo owns the object and deletes it with the row.
        if (row != wxNOT_FOUND)
            m_accountCombo->SetClientObject(row, new orv::StringEventData(id));
    }
}

// Gives the account object for m_accountId and fetches it from m_accounts only when the one held
// has another id. The pointer is borrowed: a later call for another account replaces the object.
// It can be null, so callers test it.
orv::AccountFTP* NetRemotePane::GetCurrentAccount()
{
    if (m_accountId.empty())
        return m_account.get();
    if (m_account && m_account->GetId() == m_accountId)
        return m_account.get();
    m_account = m_accounts->GetAccount(m_accountId);
    return m_account.get();
}

wxString NetRemotePane::GetServerFilter()
{
    // Without an account the filter goes to the server: no pattern is applied here.
    const orv::AccountFTP* account = GetCurrentAccount();
    if (!account || account->GetFilterType() == orv::FilterTypeRemote)
        return m_remoteFilterCombo->GetValue();
    // The account filters on this side: the server is asked for everything, and FillListing
    // applies the pattern.
    return wxString();
}

// Looks up a worker the pane already holds; the false sets this apart from the claim in
// GetWorkerThread. Null is an ordinary answer, also for a thread that is not file based, so
// callers test it each time.
NetThreadFileBased* NetRemotePane::HeldWorker(const wxString& workerId)
{
    if (!m_manager || m_accountId.empty() || workerId.empty())
        return nullptr;
    // GetThread may write another id into its argument, so it gets a copy and the caller's member
    // stays.
    wxString id = workerId;
    return dynamic_cast<NetThreadFileBased*>(m_manager->GetThread(m_accountId, m_ownerKey, id, false));
}

// With create, claims a worker for the next command and lets m_workerId follow it. Without create,
// gives the worker that an abort would concern: the one kept for a transfer while it is busy, else
// the current one. Null without a manager, an account or a worker to be had.
NetThreadFileBased* NetRemotePane::GetWorkerThread(bool create)
{
    if (!m_manager || m_accountId.empty())
        return nullptr;
    if (!create) {
        NetThreadFileBased* transferring = HeldWorker(m_transferWorkerId);
        if (transferring && transferring->IsBusy())
            return transferring;
        return HeldWorker(m_workerId);
    }
    // Without a claim (every worker busy, or none could start) the next command asks again.
    wxString id = m_workerId;
    orv::NetThread* worker = m_manager->GetThread(m_accountId, m_ownerKey, id, true);
    if (!worker) {
        // The command asked for goes nowhere: why, in the window that asked.
        if (const wxString why = m_manager->TakeRefusal(); !why.empty())
            ShowStatus(why);
        return nullptr;
    }
    // The manager gave another worker than the last one. If worker A is still uploading when a
    // refresh gets worker B, A moves to m_transferWorkerId and B becomes m_workerId. There is room
    // for one such transfer worker: when the place is taken, or A transfers nothing, A's claim is
    // given back.
    if (id != m_workerId) {
        NetThreadFileBased* previous = HeldWorker(m_workerId);
        if (previous && previous->IsTransferring() && m_transferWorkerId.empty())
            m_transferWorkerId = m_workerId; // keeps its claim until its transfer ends
        else if (!m_workerId.empty())
            m_manager->ReleaseThread(m_accountId, m_ownerKey, m_workerId);
        m_workerId = id;
    }
    return dynamic_cast<NetThreadFileBased*>(worker);
}

// Gives back both claims. Must run while m_accountId still names the account they were made for,
// and does nothing when that id is empty. It leaves queued work alone: callers that want it gone
// clear the queues first.
void NetRemotePane::ReleaseAll()
{
    if (!m_manager || m_accountId.empty())
        return;
    if (!m_transferWorkerId.empty())
        m_manager->ReleaseThread(m_accountId, m_ownerKey, m_transferWorkerId);
    if (!m_workerId.empty())
        m_manager->ReleaseThread(m_accountId, m_ownerKey, m_workerId);
    m_transferWorkerId.clear();
    m_workerId.clear();
}

// Gives back the worker kept for a transfer once its own result has come and it has neither a
// transfer nor queued work left. A transfer worker that has become the current one again stays
// claimed. The manager needs no test here, since GetWorkerThread sets m_transferWorkerId only when
// there is one.
void NetRemotePane::AfterResult(const NetEventData& record)
{
    if (m_transferWorkerId.empty() || record.m_strThreadId != m_transferWorkerId ||
        m_transferWorkerId == m_workerId)
        return;
    NetThreadFileBased* worker = HeldWorker(m_transferWorkerId);
    if (worker && (worker->IsTransferring() || worker->GetQueueSize() > 0))
        return;
    m_manager->ReleaseThread(m_accountId, m_ownerKey, m_transferWorkerId);
    m_transferWorkerId.clear();
}

// Switches the pane to another account: ask about running work, end it, give back the claims, take
// the new id, claim a worker, then empty the listing and fill the path and filter boxes. The
// question comes before any change, so a refusal leaves the pane as it was. Loading the account
// that is already current does nothing.
void NetRemotePane::LoadAccount(const wxString& accountIdIn)
{
    const wxString accountId = accountIdIn; // may name a member that the load changes
    if (accountId == m_accountId)
        return;
    if (!m_accountId.empty() && (!m_workerId.empty() || !m_transferWorkerId.empty())) {
        if (NetThreadFileBased* worker = GetWorkerThread(false)) {
            if (worker->IsBusy() && !AskAbort()) {
                // The account stays; so does the combo's row for it.
                const int row = FindAccountIndex(m_accountId);
                if (row >= 0)
                    m_accountCombo->SetSelection(row);
                return;
            }
            SetCloseLabel();
            // Both workers are looked up anew, because results handled while the question was open
            // may have released one.
            if (NetThreadFileBased* transferring = HeldWorker(m_transferWorkerId))
                transferring->ClearQueue();
            if (NetThreadFileBased* current = HeldWorker(m_workerId)) {
                current->ClearQueue();
                current->Disconnect(m_ownerKey, NewRequestId());
            }
            m_connected = false;
            UpdateConnectButton();
        }
    }
    // On a reload from SetAccountName m_accountId is empty here, so this returns at once and the
    // worker ids survive. That is how the same account keeps its worker.
    ReleaseAll();

    // From here on claims are made for the new account. When no worker is held, the claim below
    // hands m_workerId itself to GetThread, which writes the given worker's id into it.
    m_accountId = accountId;
    // A reload of the same account (SetAccountName) keeps the worker it holds.
    if (!m_workerId.empty())
        GetWorkerThread();
    else if (m_manager && !m_manager->GetThread(m_accountId, m_ownerKey, m_workerId, true))
        m_manager->TakeRefusal(); // told when a command asks for the worker

    m_remoteList->ClearRows();
    // The listed folder was the other account's: nothing of this one is listed yet.
    m_remoteEntries.clear();
    m_remotePath.clear();
    m_strFailedFolder.clear();
    ShowStatus(wxString());
    orv::AccountFTP* account = GetCurrentAccount();

    m_remotePathCombo->Clear();
    m_remotePathCombo->ChangeValue(wxString());
    if (account) {
        m_remotePathCombo->Append(account->GetRemotePathHistory());
        // The initial directory goes before the last one. With neither the box stays empty, and
        // RefreshListing then connects without naming a folder.
        if (!account->GetInitialDirectory().empty())
            m_remotePathCombo->ChangeValue(account->GetInitialDirectory());
        else if (!account->GetRemoteLastDirectory().empty())
            m_remotePathCombo->ChangeValue(account->GetRemoteLastDirectory());
    }

    m_remoteFilterCombo->Clear();
    m_remoteFilterCombo->ChangeValue(wxString());
    if (account) {
        m_remoteFilterCombo->Append(account->GetRemoteFilterHistory());
        const wxString last = account->GetRemoteLastFilter();
        const bool local = account->GetFilterType() != orv::FilterTypeRemote;
        // A filter matched on this side is offered again only if it compiles. One meant for the
        // server is shown untested.
        if (!last.empty() && (!local || orv::FilterCompiles(last)))
            m_remoteFilterCombo->ChangeValue(last);
    }
    AfterAccountLoaded();
}

void NetRemotePane::SetAccountName(const wxString& accountIdIn)
{
    const wxString accountId = accountIdIn; // may be m_accountId itself, which is cleared below
    // Without a row for the id nothing is loaded, and only the id is taken over.
    const int row = m_accountCombo->GetCount() > 0 ? FindAccountIndex(accountId) : -1;
    if (row >= 0) {
        m_accountCombo->SetSelection(row);
        // The same account is loaded again with its worker, its connection and the folder
        // it listed; another one takes leave of the current account first, so no worker is
        // left claimed.
        const bool same = accountId == m_accountId;
        // Saved because LoadAccount empties m_remotePath for any account it loads.
        const wxString listed = m_remotePath;
        if (same)
            m_accountId.clear();
        LoadAccount(accountId);
        if (same)
            m_remotePath = listed;
    }
    m_accountId = accountId;
}

// Navigation.

wxString NetRemotePane::ListFolderOf(const wxString& folder, const wxString& name, bool start)
{
    // Without a worker no listing is asked for and the id is empty; GetWorkerThread has then shown
    // the manager's reason if there was one.
    NetThreadFileBased* worker = GetWorkerThread();
    if (!worker)
        return wxString();
    SetAbortLabel();
    const wxString requestId = NewRequestId();
    worker->ListFolder(folder, name, GetServerFilter(), m_ownerKey, requestId, start, false, 0, -1);
    return requestId;
}

void NetRemotePane::MovePathTo(const wxString& folder, const wxString& name, bool start)
{
    // The id lets OnListResult know a failed move of the path box from other failed listings, and
    // show the folder that was asked for.
    m_strPathListingId = ListFolderOf(folder, name, start);
}

// An empty folder stands for the one listed now. Without a connection nothing happens, so a
// relisting never opens one by itself.
void NetRemotePane::RelistIfConnected(const wxString& folder)
{
    if (!m_connected)
        return;
    m_remotePathCombo->ChangeValue(folder.empty() ? m_remotePath : folder);
    RefreshListing();
}

// Lists the folder the path box shows, which need not be the one last listed. With an empty box it
// sends a Connect instead, since there is no folder to name. Gives the request's id, or an empty
// text when there is no worker.
wxString NetRemotePane::RefreshListing()
{
    NetThreadFileBased* worker = GetWorkerThread();
    if (!worker)
        return wxString();
    SetAbortLabel();
    const wxString path = m_remotePathCombo->GetValue();
    const wxString requestId = NewRequestId();
    if (path.empty())
        worker->Connect(GetServerFilter(), m_ownerKey, requestId);
    else
        worker->ListFolder(path, wxString(), GetServerFilter(), m_ownerKey, requestId, false,
                           false, 0, -1);
    m_strPathListingId = requestId;
    return requestId;
}

void NetRemotePane::RelistAfterResult()
{
    // OnListResult knows the listing by this id and leaves the status text alone. With no worker
    // the id is empty, which marks no listing as quiet.
    m_quietListingId = RefreshListing();
}

// Adds a path that is new to the combo to the account's history and lists it. With checkWorker
// set, a path is not recorded when no worker can be had. The search minds case, so "/Data" and
// "/data" are two entries.
void NetRemotePane::TypedPath(bool checkWorker)
{
    if (!checkWorker || GetWorkerThread()) {
        const wxString text = m_remotePathCombo->GetValue();
        if (!text.empty() && m_remotePathCombo->FindString(text, true) == wxNOT_FOUND) {
            m_remotePathCombo->Append(text);
            m_remotePathCombo->ChangeValue(text);
            PostAccountSetting(kPathHistoryKey, Joined(ItemsOf(m_remotePathCombo)));
        }
    }
    RefreshListing();
}

// Takes over the text of the filter box. A new text enters the history if the server does the
// filtering or if it compiles as a pattern, so a broken pattern is not kept. A new empty text is
// recorded as the last filter but not as a history item.
void NetRemotePane::FilterChanged(bool checkWorker)
{
    if (checkWorker && !GetWorkerThread())
        return;
    const wxString text = m_remoteFilterCombo->GetValue();
    const bool known = m_remoteFilterCombo->FindString(text, true) != wxNOT_FOUND;
    orv::AccountFTP* account = GetCurrentAccount();
    const bool local = account && account->GetFilterType() != orv::FilterTypeRemote;
    if (!known && text.empty()) {
        PostAccountSetting(kLastFilterKey, wxString());
        if (account)
            account->SetRemoteLastFilter(wxString());
    } else if (!known && (!local || orv::FilterCompiles(text))) {
        m_remoteFilterCombo->SetSelection(m_remoteFilterCombo->Append(text));
        const wxArrayString items = ItemsOf(m_remoteFilterCombo);
        PostAccountSetting(kFilterHistoryKey, Joined(items));
        PostAccountSetting(kLastFilterKey, text);
        if (account) {
            account->SetRemoteFilterHistory(items);
            account->SetRemoteLastFilter(text);
        }
    }
    // A filter on this side needs only new rows from the entries already held. A filter on the
    // server changes what the server sends, so the folder is listed again.
    if (local)
        FillListing();
    else
        RefreshListing();
}

// Sorts m_remoteEntries and makes the rows from it without asking a worker. The rows point to the
// entries inside that list, so this has to run again whenever the list is replaced. OnListResult
// passes false for keepSelection, because the selected entries are gone by then.
void NetRemotePane::FillListing(bool keepSelection)
{
    const orv::AccountFTP* account = GetCurrentAccount();
    orv::stFillInput input;
    input.m_nSortMode = m_remoteSortMode;
    input.m_bHideFolders = GetHideFolders();
    input.m_bLocalFilter = account && account->GetFilterType() != orv::FilterTypeRemote;
    input.m_strFilter = m_remoteFilterCombo->GetValue();
    input.m_strFolder = m_remotePath;
    const std::vector<orv::stListingRow> rows = orv::BuildListingRows(m_remoteEntries, input);

    m_remoteList->SetRows(rows, keepSelection);
}

void NetRemotePane::OnAccountSelected(wxCommandEvent& event)
{
    const wxString id = GetAccountIdAt(m_accountCombo->GetSelection());
    if (!id.empty())
        LoadAccount(id);
    event.Skip();
}

void NetRemotePane::OnHomeButton(wxCommandEvent& event)
{
    MovePathTo(wxString(), wxString(), true);
    event.Skip();
}

void NetRemotePane::OnParentButton(wxCommandEvent& event)
{
    // The ".." goes along as a name beside the folder in the path box. Up therefore starts from
    // what the box shows, even if that folder was never listed.
    MovePathTo(m_remotePathCombo->GetValue(), "..", false);
    event.Skip();
}

void NetRemotePane::OnRefreshButton(wxCommandEvent& event)
{
    RefreshListing();
    event.Skip();
}

void NetRemotePane::OnFilterSelected(wxCommandEvent& event)
{
    FilterChanged(FilterNeedsWorker());
    event.Skip();
}

void NetRemotePane::OnHideFolders(wxCommandEvent& event)
{
    // Hidden folders are left out of the rows only. They stay in m_remoteEntries, so clearing the
    // box shows them again without a new listing.
    FillListing();
    event.Skip();
}

void NetRemotePane::OnColumnClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    // A click beside the columns comes with -1 and keeps the sort order.
    if (column >= 0) {
        m_remoteSortMode = orv::NextSortMode(m_remoteSortMode, column);
        FillListing();
    }
    event.Skip();
}

// Takes over the end of a listing. A success replaces the entries, the rows and the shown path. A
// failure keeps the rows and changes at most the path box and m_strFailedFolder. A listing that
// was cancelled leaves all of these as they are.
void NetRemotePane::OnListResult(NetEvent& event)
{
    NetEventData* record = event.GetNetData();
    // A listing that ends with more of the pane's work queued leaves the pane busy: its rows
    // are replaced again by what follows.
    BackToIdle(record);
    if (record && record->m_bSuccess) {
        // Must come first: an editor still open would otherwise end on rows that belong to the new
        // listing.
        CancelLabelEdit();
        m_remotePathCombo->ChangeValue(record->m_strCurrentFolder);
        m_remotePath = record->m_strCurrentFolder;
        // The rows point into the listing that is replaced. The record is this pane's own
        // copy: its entries are taken, not copied.
        m_remoteList->ClearRows();
        // The record's own list is not to be read after this; AfterListResult finds the entries in
        // m_remoteEntries.
        m_remoteEntries = std::move(record->m_entries);
        m_strFailedFolder.clear();
        FillListing(false);
    } else if (record && record->GetOutcome() == orv::NetOutcome::Failed) {
        // A move of the path box's own shows the folder it asked for, listed or not: an Up
        // from a folder that could not be listed goes on from there, never back to it.
        if (record->m_strCommandId == m_strPathListingId && record->m_nCommandType == orv::CmdList &&
            !record->m_strAskedFolder.empty() &&
            !orv::SameRemoteFolder(record->m_strAskedFolder, m_remotePathCombo->GetValue()))
            m_remotePathCombo->ChangeValue(record->m_strAskedFolder);
        // The folder the path box shows is not there to be listed (or read).
        if (orv::SameRemoteFolder(record->m_strAskedFolder, m_remotePathCombo->GetValue()))
            m_strFailedFolder = m_remotePathCombo->GetValue();
    }
    AfterListResult(record);
    // A listing that follows a change keeps the change's result on the status bar.
    const bool quiet = record && !m_quietListingId.empty() && record->m_strCommandId == m_quietListingId;
    if (record && !quiet)
        ShowStatus(record->m_strMessage);
    // The mark serves for one listing; the next one shows its message again.
    if (quiet)
        m_quietListingId.clear();
}

// Tells how the text in the path box relates to what was listed. With "/a" listed, a box showing
// "/a/" gives Listed; "/b" gives Failed if its listing failed last, and NotListed if it was only
// typed. Listed is tested first, so a folder whose refresh failed still counts as listed while its
// rows are shown.
NetRemotePane::ShownFolder NetRemotePane::GetShownFolderState() const
{
    const wxString shown = m_remotePathCombo->GetValue();
    if (!m_remotePath.empty() && orv::SameRemoteFolder(shown, m_remotePath))
        return ShownFolder::Listed;
    if (shown.empty())
        return ShownFolder::None;
    if (!m_strFailedFolder.empty() && orv::SameRemoteFolder(shown, m_strFailedFolder))
        return ShownFolder::Failed;
    return ShownFolder::NotListed;
}

void NetRemotePane::OnOpenPathResult(NetEvent& event)
{
    const NetEventData* record = event.GetNetData();
    if (!record || !record->m_bSuccess)
        return;
    // The probe has found out what the path is: a folder is handled like a finished listing, a
    // file like a finished download. Another answer does nothing here.
    if (record->m_nProbeAnswer == orv::KindProbeFolder)
        OnListResult(event);
    else if (record->m_nProbeAnswer == orv::KindProbeFile)
        OnDownloadResult(event);
}

void NetRemotePane::OnAccountEvent(NetEvent& event)
{
    const auto* record = dynamic_cast<const orv::AccountEventData*>(event.GetClientObject());
    if (record && m_manager) {
        // Kept apart because m_accountId is emptied below when the account is gone, while the
        // search for its row still needs the old id.
        const wxString remembered = m_accountId;
        // Settings of other accounts arrive here too and are left alone.
        if (event.GetId() == orv::IdAccountSetting && record->m_strAccountId == m_accountId) {
            wxArrayString items;
            orv::SplitStrings(items, record->m_strValue);
            orv::AccountFTP* account = GetCurrentAccount();
            if (record->m_strKey == kPathHistoryKey) {
                SetItemsKeepingText(m_remotePathCombo, items);
                if (account)
                    account->SetRemotePathHistory(items);
            } else if (record->m_strKey == kFilterHistoryKey) {
                SetItemsKeepingText(m_remoteFilterCombo, items);
                if (account)
                    account->SetRemoteFilterHistory(items);
            }
        } else if (event.GetId() == orv::IdAccountList) {
            orv::AccountList accounts = m_manager->GetAccountList();
            if (!remembered.empty() && !accounts.HasAccount(remembered)) {
                // The account is gone: its work and its claim go with it, unasked.
                for (NetThreadFileBased* worker :
                     {HeldWorker(m_transferWorkerId), HeldWorker(m_workerId)})
                    if (worker)
                        worker->ClearQueue();
                if (NetThreadFileBased* current = HeldWorker(m_workerId))
                    current->Disconnect(m_ownerKey, NewRequestId());
                // The release names m_accountId, so it comes before that is emptied. With the id
                // empty, the LoadAccount below has no running work to ask about.
                ReleaseAll();
                SetCloseLabel();
                m_connected = false;
                m_accountId.clear();
                m_remoteEntries.clear();
                m_remoteList->ClearRows();
            }
            *m_accounts = accounts;
            FillAccountCombo();
            // An account that is still there keeps its worker and its listing, since LoadAccount
            // returns at once for the current id. If it is gone, the first row takes its place.
            const int row = FindAccountIndex(remembered);
            if (row >= 0) {
                m_accountCombo->SetSelection(row);
                LoadAccount(remembered);
            } else if (m_accountCombo->GetCount() > 0) {
                // SetSelection sends no event, so the account has to be loaded by hand.
                m_accountCombo->SetSelection(0);
                LoadAccount(GetAccountIdAt(0));
            } else {
                m_accountCombo->Clear();
                m_accountCombo->SetValue(wxString());
            }
        }
    }
    UpdateConnectButton();
}

// Busy state, closing and connecting.

void NetRemotePane::SetAbortLabel() { m_closeButton->SetLabel(_("Abort")); }

void NetRemotePane::SetCloseLabel() { m_closeButton->SetLabel(_("Close")); }

// The label only tells the user what the button will do; OnCloseButton asks the worker itself. It
// goes back to Close when neither held worker has work besides the command that just ended.
void NetRemotePane::BackToIdle(const NetEventData* ended)
{
    if (NothingLeftToAbort(ended))
        SetCloseLabel();
}

bool NetRemotePane::AskAbort()
{
    NetThreadFileBased* worker = GetWorkerThread(false);
    if (!worker)
        return false;
    // An idle worker has nothing to abort, so the answer is yes without a question.
    if (!worker->IsBusy())
        return true;
    const wxString text = _("Do you wish to abort the current operation?");
    // Titled as the program's other question of an abort, at Exit.
    const wxString caption = _("Remote File");
    if (m_question)
        return m_question(text, caption);
    // The question stays until it is answered, also when the command ends meanwhile: taken
    // down, it would hand the Return meant for it to the dialog. No is the default: a
    // reflex Enter loses no transfer.
    return orv::ShowMessageBox(this, text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxID_YES;
}

bool NetRemotePane::NothingLeftToAbort(const NetEventData* ended)
{
    // The worker that reports the end may not have left its command yet.
    const wxString endedCommand = ended ? ended->m_strCommandId : wxString();
    for (const wxString& id : {m_workerId, m_transferWorkerId}) {
        NetThreadFileBased* worker = id.empty() ? nullptr : HeldWorker(id);
        if (worker && worker->HasWorkBeside(endedCommand))
            return false;
    }
    return true;
}

// Ends the pane's work and takes the window away. The transfer worker only has its queue cleared,
// while the current one is also told to disconnect. The claims are not given back here.
void NetRemotePane::CloseWindow()
{
    if (NetThreadFileBased* transferring = HeldWorker(m_transferWorkerId))
        transferring->ClearQueue();
    if (NetThreadFileBased* worker = HeldWorker(m_workerId)) {
        worker->ClearQueue();
        SetCloseLabel();
        worker->Disconnect(m_ownerKey, NewRequestId());
    }
    // EndModal is allowed only while a modal loop runs. A modeless dialog is hidden, not
    // destroyed, and can be shown again.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

void NetRemotePane::OnClose(wxCloseEvent& event)
{
    if (AskAbort())
        CloseWindow();
    else if (event.CanVeto())
        event.Veto();
    event.Skip();
}

// While the worker is busy the button aborts: a yes clears both queues and leaves the window open,
// and a no changes nothing. With nothing running it closes the window.
void NetRemotePane::OnCloseButton(wxCommandEvent& event)
{
    BeforeCloseButton();
    NetThreadFileBased* worker = GetWorkerThread(false);
    if (worker && worker->IsBusy()) {
        if (AskAbort()) {
            // The workers are looked up again: the question's loop may have let them go.
            for (NetThreadFileBased* held : {HeldWorker(m_transferWorkerId), HeldWorker(m_workerId)})
                if (held)
                    held->ClearQueue();
            return;
        }
        event.Skip();
        return;
    }
    CloseWindow();
    event.Skip();
}

// The button stays usable while connected even if no account is left, so the connection can still
// be ended. The two labels differ in width, hence the new layout.
void NetRemotePane::UpdateConnectButton()
{
    const bool accounts = m_accountCombo->GetCount() > 0;
    m_accountCombo->Enable(accounts);
    m_connectButton->Enable(accounts || m_connected);
    m_connectButton->SetLabel(m_connected ? _("Disconnect") : _("Connect"));
    if (GetSizer())
        GetSizer()->Layout();
}

// The context menu and its operations.

void NetRemotePane::OnContextMenu(wxListEvent& event)
{
    wxMenu menu;
    const int selected = m_remoteList->GetSelectedItemCount();
    if (selected > 0)
        AddTransferItems(menu);
    menu.Append(orv::ID_REMOTE_NEW_FOLDER, _("&Make Directory"));
    menu.Append(orv::ID_REMOTE_NEW_FILE, _("&Create New File"));
    if (selected > 0) {
        menu.AppendSeparator();
        menu.Append(orv::ID_REMOTE_DELETE, _("D&elete"));
        // Rename is offered for a single row, because OnRenameMenu edits the first selected one.
        if (selected == 1)
            menu.Append(orv::ID_REMOTE_RENAME, _("&Rename"));
    }
    // The menu is a local object; PopupMenu returns only after it has closed.
    PopupMenu(&menu);
    event.Skip();
}

// Puts a row with a proposed name on top and opens its editor. The server hears nothing of it
// until OnEndLabelEdit, which knows by m_bNewFolder or m_bNewFile that the entry is to be created,
// not renamed.
void NetRemotePane::StartNewRow(bool folder)
{
    // The names are tested against the rows of the list: with "New Folder" already there the
    // proposal is "New Folder 1".
    const wxString name = orv::ChooseNewName(
        folder, [this](const wxString& candidate) {
            return orv::FindListItemByText(m_remoteList, candidate) >= 0;
        });
    const wxString type = folder ? _("Folder") : _("File");
    NET_FILE_INFO entry;
    entry.m_strName = name;
    entry.m_strType = type;
    entry.m_nKind = folder ? orv::KindFolder : orv::KindFile;
    entry.m_strRemoteFolder = m_remotePath;
    entry.m_bNewFolder = folder;
    entry.m_bNewFile = !folder;
    // Adding to a std::list moves no other entry, so the pointers of the rows already shown stay
    // valid.
    m_remoteEntries.push_front(entry);
    m_remoteList->InsertTopRow(&m_remoteEntries.front(), folder ? orv::kImageFolder : orv::kImageFile);
    EditRowLater(m_remoteList, &m_remoteEntries.front());
}

void NetRemotePane::EditRowLater(orvEntryList* list, const NET_FILE_INFO* entry)
{
    // Chosen from a context menu, the editor would open while the menu still holds the
    // pointer and the keyboard: it loses its focus at once and commits the proposed name.
    // As the tree does, the edit starts once the menu has gone.
    CallAfter([list, entry] {
        // The row is found by its entry only now, since row numbers may have changed in the
        // meantime. An entry that is no longer shown opens no editor.
        const long row = list->FindRowOf(entry);
        if (row >= 0)
            list->EditLabel(row);
    });
}

void NetRemotePane::OnNewFolder(wxCommandEvent&) { StartNewRow(true); }

void NetRemotePane::OnNewFile(wxCommandEvent&) { StartNewRow(false); }

void NetRemotePane::OnRenameMenu(wxCommandEvent&)
{
    const long row = m_remoteList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (const NET_FILE_INFO* entry = m_remoteList->EntryAt(row))
        EditRowLater(m_remoteList, entry);
}

void NetRemotePane::CancelLabelEdit()
{
    // The rows are about to be replaced: an open editor would commit onto another entry.
    if (!m_remoteList->GetEditControl())
        return;
    // Ending the edit may call OnEndLabelEdit from within. The flag makes it pass over that event;
    // otherwise a new row dropped here would go through the removal of a cancelled row.
    m_bDroppingEdit = true;
    m_remoteList->EndEditLabel(true);
    m_bDroppingEdit = false;
}

// Turns the end of an edit into a command: a create for a row made by StartNewRow, a rename for
// any other. The event is vetoed where the typed text must not stay on the row.
void NetRemotePane::OnEndLabelEdit(wxListEvent& event)
{
    if (m_bDroppingEdit) {
        event.Skip();
        return;
    }
    const long row = event.GetIndex();
    const NET_FILE_INFO* entry = m_remoteList->EntryAt(row);
    if (!entry) {
        event.Skip();
        return;
    }
    const NET_FILE_INFO copy = *entry;
    const wxString text = event.GetLabel();
    // A row goes after the edit has ended: deleted inside, the editor writes onto the row
    // that took its place.
    const auto removeRow = [this, &event, entry] {
        event.Veto();
        // The row number is looked up when the call runs, as rows may have come or gone by then.
        CallAfter([this, entry] { m_remoteList->RemoveRow(m_remoteList->FindRowOf(entry)); });
    };
    const bool cancelled = event.IsEditCancelled();
    if (copy.m_bNewFolder || copy.m_bNewFile) {
        // The proposed name was chosen free, so taking it as it stands creates the entry;
        // only another row of the same name refuses it.
        if (cancelled) {
            removeRow();
            return;
        }
        // The search may find the edited row itself under its proposed name; that hit does not
        // count as taken.
        const long taken = orv::FindListItemByText(m_remoteList, text);
        if (taken >= 0 && taken != row) {
            ShowStatus(wxString::Format(_("%s already exists on server."), text));
            removeRow();
            return;
        }
        if (!orv::IsPlainEntryName(text)) {
            ShowStatus(wxString::Format(_("The name %s cannot be used."), text));
            removeRow();
            return;
        }
        NetThreadFileBased* worker = GetWorkerThread();
        if (worker) {
            SetAbortLabel();
            if (copy.m_bNewFile)
                worker->CreateFile(text, m_ownerKey, NewRequestId());
            else
                worker->MakeDirectory(text, m_ownerKey, NewRequestId());
        }
        // The row shows the name until the next listing replaces the rows.
        m_remoteList->SetRowLabel(row, text);
        event.Skip();
        return;
    }
    // The editor showed the name as ShownName gives it, so an unchanged text is recognised by that
    // form and not by the raw name.
    if (cancelled || text == orv::ShownName(copy.m_strName)) {
        event.Skip();
        return;
    }
    // A text such as ".." or "a/b" would leave the folder. The entry exists already, so the row
    // stays and the veto keeps its old name.
    if (!orv::IsPlainEntryName(text)) {
        ShowStatus(wxString::Format(_("The name %s cannot be used."), text));
        event.Veto();
        return;
    }
    if (NetThreadFileBased* worker = GetWorkerThread()) {
        SetAbortLabel();
        // The old name goes out as the server knows it, not in the form shown in the list.
        worker->Rename(copy.m_strName, text, m_ownerKey, NewRequestId());
    }
    m_remoteList->SetRowLabel(row, text);
    event.Skip();
}

void NetRemotePane::OnDelete(wxCommandEvent&)
{
    // The selected entries are gathered in a list of their own, and with none selected no worker
    // is claimed.
    std::list<NET_FILE_INFO> entries;
    orv::GetSelectedEntries(m_remoteList, entries);
    if (entries.empty())
        return;
    // The folder given is the one the rows came from. The text in the path box may have been
    // changed since.
    if (NetThreadFileBased* worker = GetWorkerThread())
        worker->DeleteFolderTree(m_remotePath, entries, m_ownerKey, NewRequestId(), false, 0);
}

// Results and progress.

void NetRemotePane::OnConnectResult(NetEvent& event)
{
    // The connection comes first in a command, never last: the command's own result ends it.
    if (const NetEventData* record = event.GetNetData()) {
        m_connected = record->m_bSuccess;
        // After a failed connection the old listing goes, unless the pane is one that keeps it
        // when the connection drops.
        if (!record->m_bSuccess && !KeepsListingWhenDropped()) {
            m_remoteEntries.clear();
            m_remoteList->ClearRows();
        }
    }
    UpdateConnectButton();
}

void NetRemotePane::OnDisconnectResult(NetEvent& event)
{
    BackToIdle(event.GetNetData());
    // Any record counts as the end of the connection, whether it reports a success or not.
    if (event.GetNetData()) {
        if (!KeepsListingWhenDropped()) {
            m_remoteEntries.clear();
            m_remoteList->ClearRows();
        }
        m_connected = false;
    }
    UpdateConnectButton();
}

void NetRemotePane::OnIgnoredResult(NetEvent& event)
{
    // Nothing to show of it, but it may end the last of the pane's work.
    if (const NetEventData* record = event.GetNetData())
        BackToIdle(record);
}

void NetRemotePane::OnIdleResult(NetEvent& event) { BackToIdle(event.GetNetData()); }

// Common ending of the commands that change the remote folder. AfterResult runs before the
// relisting, so a transfer worker that is done has left its place when RelistAfterResult claims
// one.
void NetRemotePane::OnOperationResult(NetEvent& event)
{
    const NetEventData* record = event.GetNetData();
    // The end of a tree delete touches the button's label only in panes that ask for it through
    // ResetsOnTreeDelete.
    if (event.GetId() != orv::IdTreeDeleted || ResetsOnTreeDelete())
        BackToIdle(record);
    if (!record)
        return;
    AfterResult(*record);
    // A failed upload may have changed the folder too.
    if (record->m_bSuccess || event.GetId() == orv::IdEntriesUploaded)
        RelistAfterResult();
    // Comes last, so the result's own message stands over a refusal that the relisting may have
    // shown.
    ShowMessage(*record);
}

// Passes a successful download on to the manager. The record belongs to its event, so a copy is
// posted, marked with this pane's key; notice chooses the id it goes under.
void NetRemotePane::OnDownloadDone(const NetEventData& record, bool notice)
{
    if (!record.m_bSuccess)
        return;
    auto* copy = new NetEventData(record);
    copy->m_strOwnerKey = m_ownerKey;
    copy->m_bSuccess = true;
    PostToManager(G_NETEVT, notice ? 13026 : 13014, copy);
}

void NetRemotePane::OnDownloadResult(NetEvent& event)
{
    const NetEventData* record = event.GetNetData();
    BackToIdle(record);
    if (!record)
        return;
    AfterResult(*record);
    OnDownloadDone(*record, event.GetId() == orv::IdNoticeReached);
    ShowMessage(*record);
}

// Does for an upload what OnDownloadDone does for a download, but without a test of its own:
// OnUploadResult calls it after a success.
void NetRemotePane::OnUploadDone(const NetEventData& record)
{
    auto* copy = new NetEventData(record);
    copy->m_strOwnerKey = m_ownerKey;
    copy->m_bSuccess = true;
    PostToManager(G_NETEVT, 13017, copy);
}

void NetRemotePane::OnUploadResult(NetEvent& event)
{
    const NetEventData* record = event.GetNetData();
    BackToIdle(record);
    if (!record)
        return;
    AfterResult(*record);
    if (record->m_bSuccess)
        OnUploadDone(*record);
    else
        RelistAfterResult(); // what a failed or stopped upload left behind
    // Only a real failure with a known file gets this text. A cancelled upload goes on to
    // ShowMessage, which says so.
    if (record->GetOutcome() == orv::NetOutcome::Failed && !record->m_strTarget.empty()) {
        // The transfer library's words say what went wrong, not with which file.
        MoveGaugeWaiting(false);
        m_gauge->SetValue(0);
        // The server type decides how the path is split. Without an account the folder stays
        // empty, and the message names the file alone.
        wxString folder, name;
        bool noFolder = false;
        if (orv::AccountFTP* account = GetCurrentAccount())
            orv::ParseRemotePath(record->m_strRemotePath, account->GetServerType(), folder, name, noFolder);
        ShowStatus(folder.empty() ? wxString::Format(_("%s could not be uploaded: %s"), orv::ShownName(record->m_strTarget),
                                                     record->m_strMessage)
                                  : wxString::Format(_("%s could not be uploaded to %s: %s"),
                                                     orv::ShownName(record->m_strTarget), orv::ShownName(folder),
                                                     record->m_strMessage));
        return;
    }
    ShowMessage(*record);
}

bool NetRemotePane::IsUploadProgress(const NetEventData& record) const
{
    return record.m_nCommandType == orv::CmdUpload;
}

// Every command but a download ends with the upload text, while IsUploadProgress accepts CmdUpload
// alone.
bool NetRemotePane::IsUploadComplete(const NetEventData& record) const
{
    return record.m_nCommandType != orv::CmdDownload;
}

// Shows the news of a running transfer on the gauge and the status bar. The buttons and claims are
// left to the result events, which come through the other handlers.
void NetRemotePane::OnProgress(NetEvent& event)
{
    const NetEventData* record = event.GetNetData();
    if (!record)
        return;
    // The bar moves by itself only while a transfer waits with all its bytes sent.
    MoveGaugeWaiting(false);
    switch (event.GetId()) {
    case orv::IdTransferStarted:
        ShowStatus(_("Waiting on server..."));
        // One step shows that the transfer has begun before any share is known.
        m_gauge->SetValue(1);
        break;
    case orv::IdProgress: {
        const orv::stProgressShown shown =
            orv::TransferProgress(record->m_dTotal, record->m_dDone, IsUploadProgress(*record),
                                  record->m_bSentOnly);
        // Tested first, because no news may come while the server is waited for: the bar then
        // needs a pulse of its own. The Pulse below moves it one step per record, which does for a
        // transfer of unknown size.
        if (shown.m_bWaiting) {
            MoveGaugeWaiting(true);
        } else if (shown.m_nGauge < 0) {
            m_gauge->Pulse();
        } else if (shown.m_nGauge <= m_gauge->GetRange()) {
            // With a gauge range of 100, a value of 42 is set, while 101 reaches neither branch
            // and leaves the bar as it is.
            m_gauge->SetValue(shown.m_nGauge);
            // A gauge filled to its end is styled anew, which waits for an allocation.
            orv::AllocateNow(m_gauge);
        }
        if (!shown.m_strText.empty())
            ShowStatus(shown.m_strText);
        break;
    }
    case orv::IdTransferEnded:
        m_gauge->SetValue(0);
        ShowStatus((IsUploadComplete(*record) ? _("Upload complete - ") : _("Download complete - ")) +
                   wxDateTime::Now().Format("%X"));
        break;
    default:
        break;
    }
}
