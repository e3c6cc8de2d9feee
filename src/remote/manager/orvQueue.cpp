/*
 * Shows uploads and downloads as rows in a scrolling list, which a dialog hosts above a button
 * that clears it. Worker events drive the list: a start event adds a row on top, progress events
 * update it, and an end event or a cancelled outcome fixes its final text and moves it to the
 * bottom. Rows are found by command id through m_rows, which has to stay in step with the row
 * windows and the sizer. A click on a row's cancel button only asks the worker to stop; the row
 * changes when the resulting event arrives. Clearing removes ended rows alone, so running
 * transfers keep the row their later events look up.
 */
#include "remote/manager/orvQueue.h"

#include "options/tdxSystem.h"
#include "remote/dialogs/orvControlEntries.h"
#include "remote/dialogs/orvPaneLogic.h"
#include "remote/engine/net/orvNetEvents.h"
#include "remote/manager/orvNetManager.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

// The class information defined here is what lets wxDynamicCast in OnCancelClicked recognise a
// row.
wxIMPLEMENT_DYNAMIC_CLASS(NetQueueItem, wxPanel);
wxIMPLEMENT_DYNAMIC_CLASS(NetQueueControl, wxScrolledWindow);
wxIMPLEMENT_DYNAMIC_CLASS(NetRemoteQueueDialog, orvDialog);

namespace {

constexpr int kGaugeRange = 100;
// The least width of a row's name and third line: what is left beside the state text.
constexpr int kShortestText = 20;

// A text of a row that may be cut to its room; its tip shows it whole.
void SetRowText(wxStaticText* text, const wxString& label)
{
    text->SetLabel(label);
    text->SetToolTip(label);
}
const wxColour kRowColour(236, 244, 255);

} // namespace

NetQueueItem::NetQueueItem(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

// Builds a row of three lines: name and state, bar and cancel button, then details. The texts set
// here are placeholders that OnNetEvent replaces as soon as it has made the row.
bool NetQueueItem::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                          long style, const wxString& name)
{
    if (!wxPanel::Create(parent, id, pos, size, style, name))
        return false;
    wxFont font = GetFont();
    // Two points smaller than the window's font, but at least 1: a 9-point font gives 7, and a
    // 2-point font gives 1 instead of 0.
    font.SetPointSize(std::max(1, font.GetPointSize() - 2));
    SetBackgroundColour(kRowColour);
    // The row takes the window's width: a name or reason longer than that ends in "..."
    // and is shown whole as the text's tip, instead of widening the row past the window.
    m_stFile = new wxStaticText(this, wxID_ANY, "file", wxDefaultPosition, wxDefaultSize,
                                wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE, "staticText");
    m_stProgress = new wxStaticText(this, wxID_ANY, "progress", wxDefaultPosition, wxDefaultSize,
                                    wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE, "staticText");
    m_gauge = new wxGauge(this, wxID_ANY, kGaugeRange, wxDefaultPosition, wxSize(50, 8),
                          wxGA_HORIZONTAL, wxDefaultValidator, "gauge");
    // Each row's button has this same id, so a click is traced to its row through the button's
    // parent, not through the id.
    m_btnCancel = new wxBitmapButton(
        this, wxID_CANCEL, wxArtProvider::GetBitmap(wxART_CROSS_MARK, wxART_CMN_DIALOG, wxSize(8, 8)),
        wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "button");
    m_stStatus = new wxStaticText(this, wxID_ANY, "status", wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_RIGHT, "staticText");
    for (wxStaticText* text : {m_stFile, m_stProgress, m_stStatus})
        text->SetFont(font);
    // This has to follow the font change, because the height is measured with the row's font. The
    // state text is left out and keeps its natural width, which the name beside it makes room for.
    for (wxStaticText* text : {m_stFile, m_stProgress})
        text->SetMinSize(wxSize(kShortestText, text->GetBestSize().GetHeight()));

    auto* rows = new wxBoxSizer(wxVERTICAL);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(m_stFile, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 0);
    first->Add(m_stStatus, 0, wxLEFT | wxRIGHT | wxTOP, 0);
    rows->Add(first, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 3);
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(m_gauge, 1, wxEXPAND, 0);
    second->Add(m_btnCancel, 0, wxLEFT | wxRIGHT, 3);
    rows->Add(second, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 3);
    rows->Add(m_stProgress, 0, wxEXPAND | wxALL, 3);
    SetSizer(rows);
    return true;
}

NetQueueControl::NetQueueControl() : m_ownerKey(GenerateUUID()) {}

NetQueueControl::NetQueueControl(orv::NetManager* manager, wxWindow* parent, wxWindowID id,
                                 const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
    : m_ownerKey(GenerateUUID())
{
    Create(manager, parent, id, pos, size, style, name);
}

bool NetQueueControl::Create(orv::NetManager* manager, wxWindow* parent, wxWindowID id,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
{
    m_pManager = manager;
    if (!wxScrolledWindow::Create(parent, id, pos, size, style, name))
        return false;
    SetSizer(new wxBoxSizer(wxVERTICAL), true);
    SetMinSize(wxSize(400, 300));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetScrollRate(10, 10);
    Bind(G_NETEVT, &NetQueueControl::OnNetEvent, this);
    // Button clicks are command events and travel up from the row's button through the row to this
    // window, so one binding serves the rows added later too.
    Bind(wxEVT_BUTTON, &NetQueueControl::OnCancelClicked, this);
    return true;
}

// Null means that no row stands for the command: it never had one, or Clear has removed it.
// OnNetEvent then drops the event.
NetQueueItem* NetQueueControl::FindRow(const wxString& requestId) const
{
    auto row = m_rows.find(requestId);
    return row == m_rows.end() ? nullptr : row->second;
}

void NetQueueControl::OnNetEvent(orv::NetEvent& event)
{
    const orv::NetEventData* record = event.GetNetData();
    if (!record)
        return;
    const int id = event.GetId();
    const bool download = record->m_nCommandType == orv::CmdDownload;
    const bool upload = record->m_nCommandType == orv::CmdUpload;
    if (id == orv::IdTransferStarted) {
        // A repeated start event is ignored. A second row under the same id would take over the
        // map entry, and the first would stay on screen without ever being updated or cleared.
        if (FindRow(record->m_strCommandId))
            return;
        auto* row = new NetQueueItem(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
        // The account and worker ids are kept for OnCancelClicked to find the worker; the request
        // id is both the key in m_rows and the command to cancel.
        row->m_accountId = record->m_strAccountId;
        row->m_requestId = record->m_strCommandId;
        row->m_ownerKey = record->m_strOwnerKey;
        row->m_workerId = record->m_strThreadId;
        m_rows[row->m_requestId] = row;
        SetRowText(row->m_stFile, orv::ShownName(record->m_strTarget));
        row->m_stStatus->SetLabel(_("Queued"));
        SetRowText(row->m_stProgress, _("Waiting on server..."));
        row->m_gauge->SetValue(0);
        // Every row below moves: one redraw for all of them.
        wxWindowUpdateLocker frozen(this);
        // The newest transfer goes on top, and so above the ended rows, which EndRow appends at
        // the bottom.
        GetSizer()->Insert(0, row, 0, wxEXPAND | wxALL, 1);
        GetSizer()->Layout();
        row->Refresh(true);
        row->Layout();
        FitInside();
        orv::AllocateNow(this);
        return;
    }
    NetQueueItem* row = FindRow(record->m_strCommandId);
    if (!row)
        return;
    // The bar moves by itself only while the transfer waits with all its bytes sent.
    if (row->m_waitPulse)
        row->m_waitPulse->StopPulse();
    if (id == orv::IdProgress) {
        const double total = record->m_dTotal, done = record->m_dDone;
        // An upload whose protocol tells nothing of what the server has taken says what
        // was sent, and then that the server has the rest to take, its bar without a share.
        const bool sentOnly = upload && record->m_bSentOnly;
        // The test on the total also guards the division. The percentage is cut, not rounded: 999
        // of 1000 bytes shows 99%, and 100% appears only once all bytes are counted. Should more
        // than the total be reported, say 3 of 2, the label reads 150% while the bar keeps its
        // last value.
        if (total > 0 && done >= 0) {
            // CancelRow reads this mark to tell a transfer that has counts to show from one that
            // never moved. The total is kept as well, for the texts of the cancelled and completed
            // states.
            row->m_bProgressed = true;
            row->m_totalBytes = static_cast<int64_t>(total);
            const auto doneBytes = static_cast<int64_t>(done);
            const int percent = static_cast<int>(done * 100 / total);
            if (sentOnly && done >= total) {
                // The pulse is made the first time it is needed and then kept by the row, to be
                // stopped and started again by later events.
                if (!row->m_waitPulse)
                    row->m_waitPulse = std::make_unique<orv::GaugePulse>(row->m_gauge);
                row->m_waitPulse->StartPulse();
            } else if (percent >= 0 && percent <= kGaugeRange) {
                // The gauge asserts on a value beyond its range.
                row->m_gauge->SetValue(percent);
            }
            const wxString shown = wxString::Format("%d%%", percent);
            if (download)
                row->m_stStatus->SetLabel(_("Downloading ") + shown);
            else if (upload)
                row->m_stStatus->SetLabel(_("Uploading ") + shown);
            if (sentOnly && done >= total)
                SetRowText(row->m_stProgress, _("Waiting on server..."));
            else
                SetRowText(row->m_stProgress, orv::FormatByteSize(doneBytes) + " / " +
                                                  orv::FormatByteSize(row->m_totalBytes) +
                                                  (sentOnly ? _(" sent") : wxString()));
        } else if (done > 0) {
            // Bytes have moved but the total is unknown, so no share can be worked out. The bar
            // shows mere activity, and the texts stay as they were.
            row->m_gauge->Pulse();
        }
        // A transfer stopped while it ran ends with its own end event; one taken out of
        // its worker's queue before it ran has none: either way the row has ended.
        if (record->GetOutcome() == orv::NetOutcome::Cancelled) {
            // The counts of this event have already been applied above, so CancelRow words the
            // details from the latest ones.
            CancelRow(row);
            EndRow(row);
            return;
        }
        row->Refresh();
        row->Layout();
        orv::AllocateNow(row);
    } else if (id == orv::IdTransferEnded) {
        switch (record->GetOutcome()) {
        case orv::NetOutcome::Cancelled:
            CancelRow(row);
            break;
        case orv::NetOutcome::Failed:
            if (download)
                row->m_stStatus->SetLabel(_("Download Failed"));
            else if (upload)
                row->m_stStatus->SetLabel(_("Upload Failed"));
            // The specific error text is preferred, and the general message stands in when there
            // is none.
            SetRowText(row->m_stProgress, record->m_strErrorText.empty() ? record->m_strMessage
                                                                         : record->m_strErrorText);
            break;
        case orv::NetOutcome::Done: {
            const wxString now = wxDateTime::Now().Format("%X");
            if (download)
                row->m_stStatus->SetLabel(_("Download Complete ") + now);
            else if (upload)
                row->m_stStatus->SetLabel(_("Upload Complete ") + now);
            // The size is the total from the last progress event that gave one; the end event's
            // own counts are not read.
            SetRowText(row->m_stProgress,
                       orv::FormatByteSize(row->m_totalBytes) + " - " + orv::ShownUrl(record->m_strUrl));
            break;
        }
        }
        // Whatever the outcome, the row ends here. The texts are set before, so the layout in
        // EndRow already fits the final wording.
        EndRow(row);
    }
}

// Only words the texts; the callers run EndRow afterwards to retire the row. The waiting state is
// recognised by comparing the label with the translated "Waiting on server...", so that string
// must stay identical to the one OnNetEvent sets. A row that has progressed shows it only when all
// bytes were sent, which is why the total then stands on both sides of the slash.
void NetQueueControl::CancelRow(NetQueueItem* row)
{
    row->m_stStatus->SetLabel(_("Canceled"));
    // A transfer stopped before it began waits on nothing any more; one stopped on the way
    // keeps the counts it reached.
    if (!row->m_bProgressed)
        SetRowText(row->m_stProgress, wxString());
    else if (row->m_stProgress->GetLabel() == _("Waiting on server..."))
        SetRowText(row->m_stProgress, orv::FormatByteSize(row->m_totalBytes) + " / " +
                                          orv::FormatByteSize(row->m_totalBytes) + _(" sent"));
}

// Retires a row without destroying it: the window and its entry in m_rows stay until Clear, which
// removes only rows with m_bDone set.
void NetQueueControl::EndRow(NetQueueItem* row)
{
    row->m_bDone = true;
    row->m_gauge->SetValue(0);
    row->m_gauge->Disable();
    row->m_btnCancel->Disable();
    row->m_gauge->Hide();
    row->m_btnCancel->Hide();
    row->Refresh();
    row->Layout();
    // Ended rows stand below the running ones, in the order they ended.
    wxWindowUpdateLocker frozen(this);
    // Detaching takes the row out of the sizer but leaves the window alive. It has to come before
    // Add, because a window may stand in a sizer only once.
    GetSizer()->Detach(row);
    GetSizer()->Add(row, 0, wxEXPAND | wxALL, 1);
    GetSizer()->Layout();
    FitInside();
    orv::AllocateNow(this);
}

// Asks the worker to cancel and leaves the row untouched: its state changes when an event with the
// cancelled outcome comes back. If the worker can no longer be found, the click does nothing.
void NetQueueControl::OnCancelClicked(wxCommandEvent& event)
{
    auto* sender = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* row = sender ? wxDynamicCast(sender->GetParent(), NetQueueItem) : nullptr;
    if (!row || !m_pManager)
        return;
    // By account and worker id: a transfer of the manager's own is held under a one-shot
    // owner key that the row does not know.
    if (orv::NetThread* worker = m_pManager->FindThread(row->m_accountId, row->m_workerId))
        worker->CancelCommand(row->m_requestId);
}

// Removes the ended rows from the sizer, the window and the map together, so that FindRow cannot
// return a destroyed window. Erasing yields the next position, which is why the loop advances by
// itself only past rows that stay.
void NetQueueControl::Clear()
{
    for (auto row = m_rows.begin(); row != m_rows.end();) {
        if (row->second && row->second->m_bDone) {
            GetSizer()->Detach(row->second);
            row->second->Destroy();
            row = m_rows.erase(row);
        } else {
            ++row;
        }
    }
    GetSizer()->Layout();
    Refresh(true);
    FitInside();
    orv::AllocateNow(this);
}

NetRemoteQueueDialog::NetRemoteQueueDialog(orv::NetManager* manager, wxWindow* parent,
                                           wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style)
{
    // An empty title stands for the default one, which is translated at this point.
    Create(manager, parent, id, title.empty() ? _("Uploads/Downloads") : title, pos, size, style);
}

bool NetRemoteQueueDialog::Create(orv::NetManager* manager, wxWindow* parent, wxWindowID id,
                                  const wxString& title, const wxPoint& pos, const wxSize& size,
                                  long style)
{
    m_pManager = manager;
    // Keeps command events of the dialog's controls, such as the rows' cancel clicks, from
    // travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, title, pos, size, style, "dialog"))
        return false;
    // Escape closes the window; with the default escape id it would press the cancel
    // button of the oldest row and cancel that transfer.
    SetEscapeId(wxID_CLOSE);
    CreateControls();
    Bind(wxEVT_CLOSE_WINDOW, &NetRemoteQueueDialog::OnClose, this);
    Bind(wxEVT_BUTTON, &NetRemoteQueueDialog::OnClearList, this, kClearListId);
    return true;
}

void NetRemoteQueueDialog::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    auto* clear = new wxButton(this, kClearListId, _("Clear List"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "button");
    sizer->Add(clear, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The list comes from the manager with this dialog as its parent, so Create needs a manager
    // that is not null. The button is already in the sizer, hence the insertion at position 0 to
    // put the list above it; its proportion of 1 gives it all the spare height.
    m_pQueueControl = m_pManager->GetQueueControl(this);
    sizer->Insert(0, m_pQueueControl, 1, wxEXPAND | wxALL, 5);
    m_pQueueControl->SetFocus();
    // Fits the dialog to its contents and makes that its least size, so the list's own minimum of
    // 400 by 300 limits how far the window can shrink.
    sizer->SetSizeHints(this);
    Centre(wxBOTH);
}

// Notifies the parent, if there is one, with an event that carries no data, then skips so that the
// default handling does the actual closing.
void NetRemoteQueueDialog::OnClose(wxCloseEvent& event)
{
    if (wxWindow* parent = GetParent())
        orv::PostNetEvent(parent->GetEventHandler(), G_QUEUEDLGEVT, 0, nullptr);
    event.Skip();
}

void NetRemoteQueueDialog::OnClearList(wxCommandEvent&)
{
    if (m_pQueueControl)
        m_pQueueControl->Clear();
}
