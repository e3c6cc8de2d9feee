#pragma once
// The transfer queue: one row per transfer (by request id) with the file's name, a state
// text, a progress bar, the byte counts and a cancel button; and the "Uploads/Downloads"
// window that shows the manager's queue above "Clear List". Rows of running transfers
// stand on top, newest first; ended ones below in the order they ended. A row ends with its
// transfer's end event, or when its transfer is cancelled before it ran. A row goes only by
// "Clear List", and only once its transfer ended. GUI thread only.
#include "remote/dialogs/orvDialog.h"
#include "remote/dialogs/orvGaugePulse.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <cstdint>
#include <map>
#include <memory>

class wxBitmapButton;
class wxGauge;
class wxStaticText;

namespace orv {
class NetManager;
class NetEvent;
} // namespace orv

class NetQueueItem : public wxPanel {
public:
    NetQueueItem() = default;
    NetQueueItem(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                 const wxString& name = "panel");
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                const wxString& name = "panel");

    wxStaticText* m_stFile = nullptr;
    wxStaticText* m_stStatus = nullptr;
    wxStaticText* m_stProgress = nullptr;
    wxGauge* m_gauge = nullptr;
    wxBitmapButton* m_btnCancel = nullptr;
    int64_t m_totalBytes = 0;
    wxString m_accountId;
    wxString m_ownerKey;
    wxString m_workerId;
    wxString m_requestId;
    bool m_bDone = false;
    bool m_bProgressed = false; // a figure of the transfer came
    // The bar moves without a share while the transfer waits on its server.
    std::unique_ptr<orv::GaugePulse> m_waitPulse;

    wxDECLARE_DYNAMIC_CLASS(NetQueueItem);
};

class NetQueueControl : public wxScrolledWindow {
public:
    NetQueueControl();
    NetQueueControl(orv::NetManager* manager, wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxHSCROLL | wxVSCROLL, const wxString& name = "NetQueueControl");
    bool Create(orv::NetManager* manager, wxWindow* parent, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxHSCROLL | wxVSCROLL, const wxString& name = "NetQueueControl");

    // Removes the rows of ended transfers.
    void Clear();
    const wxString& GetOwnerKey() const { return m_ownerKey; }
    // The row of a request, or null.
    NetQueueItem* FindRow(const wxString& requestId) const;

private:
    void OnNetEvent(orv::NetEvent& event);
    void OnCancelClicked(wxCommandEvent& event);
    // The row's transfer was stopped: its state text says so.
    void CancelRow(NetQueueItem* row);
    // The row's transfer has ended (its texts are set): no gauge or cancel button, and the
    // row goes to the bottom, where "Clear List" takes it.
    void EndRow(NetQueueItem* row);

    orv::NetManager* m_pManager = nullptr; // not owned
    wxString m_ownerKey;
    std::map<wxString, NetQueueItem*> m_rows; // children of the control

    wxDECLARE_DYNAMIC_CLASS(NetQueueControl);
};

class NetRemoteQueueDialog : public orvDialog {
public:
    enum { kId = 10076, kClearListId = 10086 };

    NetRemoteQueueDialog() = default;
    NetRemoteQueueDialog(orv::NetManager* manager, wxWindow* parent, wxWindowID id = kId,
                         const wxString& title = wxString(),
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 300),
                         long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    bool Create(orv::NetManager* manager, wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos, const wxSize& size, long style);

    NetQueueControl* GetQueueControl() const { return m_pQueueControl; }

private:
    void CreateControls();
    void OnClose(wxCloseEvent& event);
    void OnClearList(wxCommandEvent& event);

    orv::NetManager* m_pManager = nullptr;      // not owned
    NetQueueControl* m_pQueueControl = nullptr; // a child

    wxDECLARE_DYNAMIC_CLASS(NetRemoteQueueDialog);
};
