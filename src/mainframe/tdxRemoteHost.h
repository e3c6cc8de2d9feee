#pragma once
// The program's host of the remote-file component: one transfer manager for the run, with
// its store beside the options ("remote-accounts.ini", secrets in the desktop's secret
// service), the user's known_hosts, accepted certificates beside the store and the main
// window as parent. It opens a remote file into a compare pane (Remote Open in pick mode,
// then a download into a fresh private folder and the pane opening that file), saves a
// pane's file to a server (Remote Save As, preset with where the file came from), and
// shows the account manager. A download for a page that has closed meanwhile, or whose
// pane holds another file since (or none, its files closed), is dropped; a server file's
// copy goes with its private folder once no pane holds it. The run's folder for copies is
// made again when it was cleaned away from outside. Every pick ends told: its file in the
// pane, or the reason in a message (a cancel is the user's own and told by the queue row
// only). GUI thread only.
#include "app/tdxRemoteFiles.h"

#include "remote/engine/net/orvNetEvents.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

class tdMDIChildFrame;

namespace orv {
class NetManager;
}

class tdxRemoteHost : public wxEvtHandler, public ItdxRemoteFiles {
public:
    // The store lives in the folder; known hosts default to ~/.ssh/known_hosts.
    tdxRemoteHost(wxWindow* mainWindow, const wxString& configFolder);
    ~tdxRemoteHost() override;
    tdxRemoteHost(const tdxRemoteHost&) = delete;
    tdxRemoteHost& operator=(const tdxRemoteHost&) = delete;

    orv::NetManager* GetManager() const { return m_manager.get(); }

    // Remote Open for the pane of the page's tool: one "Open" button.
    void OpenRemoteFile(wxWindow* page, int pane) override;
    // Remote Open with the two pane buttons: the pane is the button's.
    void OpenRemoteFileForPage(tdMDIChildFrame* page);
    // Remote Save As of the pane's file: connects at once, with the file's name and,
    // for a file that came from a server, its account and folder.
    bool SaveRemoteFileAs(tdMDIChildFrame* page, int pane);
    void ShowAccountManager();
    // Refresh of a page: each pane that shows a copy of a server file gets the server's
    // file anew and the page compares again once it has arrived. False when no pane
    // holds such a copy.
    bool RefreshRemoteCopies(tdMDIChildFrame* page);
    // The main window's close: true when it may go ahead (no remote command runs, the
    // user agreed to abort the running ones, or the close cannot be refused). No keeps
    // the program running: false, and the window is asked to close again once the
    // commands have ended.
    bool AgreeToClose(bool canRefuse);
    // Saves the accounts and stops every worker; after it nothing is asked of the
    // manager. Once.
    void Shutdown();

    // Where failures are told (the engine's message); a message box by default.
    void SetMessageSink(std::function<void(const wxString&)> sink) { m_fnMessage = std::move(sink); }

private:
    struct stTarget {
        wxWeakRef<tdMDIChildFrame> m_page;
        int m_nPane = 0; // 0: the pane of the pick
    };
    struct stOrigin {
        wxString m_strAccountId;
        wxString m_strRemotePath;
    };
    // A pick being downloaded: where it goes and where it came from.
    struct stDownload {
        stTarget m_target;
        stOrigin m_origin;
        wxString m_strFolder; // the private folder made for it
        wxString m_strLocal;  // the file in it
        bool m_bPick = false; // picked in the Open dialog, which tells its end
        // What the target pane held when it was asked for: a pane that has another file
        // since (or none, its files closed) takes no download made for what it held.
        wxString m_strPaneHeld;
    };

    // The tag of a new dialog request; the tags of earlier requests are gone with them.
    int NewTag(tdMDIChildFrame* page, int pane);
    void OnPicked(const orv::NetEventData& record);
    // Downloads the origin's file into a new private folder for the target's pane.
    void FetchInto(const stTarget& target, const stOrigin& origin, bool pick);
    void OnDownloaded(const orv::NetEventData& record);
    void OnHostEvent(orv::NetEvent& event);
    // While the close waits: the commands' end.
    void OnCloseWatch(wxTimerEvent& event);
    // Tells the message over the window it concerns (null: the main window).
    void Tell(wxWindow* concerned, const wxString& message);
    // The window a pick's news concerns: the Remote Open dialog while it is shown.
    wxWindow* PickWindow() const;
    // The main window's first activation: the store's start notes are told.
    void OnMainActivated(wxActivateEvent& event);
    // The origin of a file that a pick put into a pane, for a later Save As.
    void RememberOrigin(const wxString& local, const stOrigin& origin);
    // The copies that no pane holds any more and no save reads go with their private
    // folders: a pane given another file, files closed, a page closed.
    void DropStaleCopies();
    // A copy and its private folder, which stays should anything else have come into it.
    void RemoveCopy(const wxString& local, const wxString& folder);
    // The files the panes of every page hold.
    std::set<wxString> HeldFiles() const;
    // After each turn of the main window's events: the copies are looked at while any live.
    void OnMainIdle(wxIdleEvent& event);

    wxWindow* m_pMainWindow; // not owned
    std::unique_ptr<orv::NetManager> m_manager;
    std::map<int, stTarget> m_targets;         // by host tag: the current request's only
    std::map<wxString, stDownload> m_downloads; // by the request id of the download
    std::map<wxString, stOrigin> m_origins;    // by the local path a pick was put at
    std::map<wxString, wxString> m_copyFolders; // a copy's private folder, by the path its pane holds
    wxTimer m_closeWatch;                    // while the close waits
    bool m_bCloseAsking = false;             // the close question is up
    bool m_bCloseWaiting = false;            // No was answered: close at the commands' end
    int m_nNextTag = 1;
    bool m_bShutDown = false;
    std::function<void(const wxString&)> m_fnMessage;
    wxString m_strStartNotes; // told at the main window's first activation
};
