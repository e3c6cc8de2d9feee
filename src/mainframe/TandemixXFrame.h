#pragma once
// The one main window: the notebook of compare pages, the menu bar and toolbars built from
// the user's layout files, the "Output Window" pane, the status bar with its result icon,
// the timer, the layout kept across runs, and the close that asks every page first.
// Workers reach it only by posted events (progress texts) and CallOnGuiThread.
#include "app/tdxMainWindowLink.h"
#include "commands/tdxCommandKeys.h"
#include "commands/tdxCommandMaps.h"
#include "commands/tdxMenuBlocks.h"
#include "commands/tdxToolbarSet.h"
#include "commands/tdxToolbarTable.h"
#include "mainframe/tdxEnabling.h"
#include "mainframe/tdxToolkit.h"

#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <condition_variable>
#include <memory>
#include <optional>
#include <mutex>
#include <set>

class tdMDIChildFrame;
class tdxRemoteHost;
class tdxListBox;
namespace tdxapp {
class tdxQuestionAsker;
}
class wxPageSetupDialogData;
namespace tdxprint {
struct stJobChoice;
}
class wxPrintData;
class tdxOptions;
class wxHtmlHelpController;
class wxStaticBitmap;
class wxStatusBar;
class wxNotebook;
class wxBookCtrlEvent;
struct stProgressTextItem;
struct tdxStartupArgs;

// The thirteen event types of the main window; each event is a wxCommandEvent of id -1
// whose client data carries the payload.
wxDECLARE_EVENT(tdEVT_RESERVED_1, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_RESERVED_2, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_PROGRESS_TEXT, wxCommandEvent);      // a stProgressTextItem, owned by the handler
wxDECLARE_EVENT(tdEVT_SYNC_PROGRESS_TEXT, wxCommandEvent); // the same; freed unread
wxDECLARE_EVENT(tdEVT_RESERVED_3, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_RESERVED_4, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_RESERVED_5, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_PAGE_NOTICE, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_PAGE_SIGNAL, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_SESSION_ACTIVATED, wxCommandEvent); // the page
wxDECLARE_EVENT(tdEVT_GUI_CALL_60000, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_GUI_CALL_60002, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_GUI_CALL, wxCommandEvent);          // a stGuiCallRequest

// Menu items and the Merge menu while they are out of the menu bar; they are owned here
// until they are put back, and deleted with the window or when the menu bar is rebuilt.
struct tdxDetachedMenus {
    std::set<wxMenuItem*> m_items;
    wxMenu* m_pMergeMenu = nullptr;
    tdxDetachedMenus() = default;
    tdxDetachedMenus(const tdxDetachedMenus&) = delete;
    tdxDetachedMenus& operator=(const tdxDetachedMenus&) = delete;
    ~tdxDetachedMenus() { Release(); }
    void Release();
};

class TandemixXFrame : public wxAuiMDIParentFrame, public tdxMainWindowLink {
public:
    TandemixXFrame(wxWindow* pParent, const wxString& strTitle, wxWindowID nId);
    ~TandemixXFrame() override;
    bool Show(bool show = true) override;
    // The session notebook, whose tabs show long file names shortened (whole in their tips).
    wxAuiMDIClientWindow* OnCreateClient() override;
    // A tab's text for a page title: each name of it ("|" between them) cut in its middle
    // to kTabNameChars characters.
    static constexpr size_t kTabNameChars = 40;
    static wxString TabText(const wxString& strTitle);

    // Hooks of the dialogs and icons that the window layers call; installed once.
    static void InstallServices();
    static void ShowAbout(wxWindow* pParent);

    // The start-up record applied to the first page, and its compare started.
    void RunStartupArgs(tdxStartupArgs& args);
    // The rectangle a close stores: the window's own once it has settled on screen.
    wxRect NormalRect() const;
    // The two halves: the record into the first page (its boxes, switches and encodings);
    // then each path that names no file reported as the address box reports it, or, when
    // every path names one, the compare started.
    void ApplyStartupArgs(tdxStartupArgs& args);
    void CompareStartupFiles(const tdxStartupArgs& args);
    // Runs the job once the window is on screen and its status bar has its size (a compare's
    // progress drawn into a status bar of no size asks for a rectangle of negative size).
    void CallWhenShown(std::function<void()> job);
    void StartTimer(int nMilliseconds);
    // From any thread: hands a progress record to the GUI thread (the engine's post of it).
    void QueueProgressText(stProgressTextItem* pItem, bool bUnhandled);

    // Preferences' OK and Apply.
    void ApplyOptions(bool bChanged, bool bOther) override;
    // Writes the options into both option files; false (after telling the user which file
    // and why) when one could not be written.
    bool SaveOptionsFiles(tdxOptions* pOptions);
    void RebuildMenus();
    void ApplyToolbarVisibility();

    // Sessions.
    void NewTextSession();
    tdMDIChildFrame* GetActiveComparePage() override;
    // The run's host of the remote files (TandemixXFrameRemote.cpp).
    tdxRemoteHost* GetRemoteHost() const { return m_pRemoteHost.get(); }
    // Closes a page as the user's Close Active Session does; false when it refused.
    bool CloseComparePage(tdMDIChildFrame* pPage);
    // Each page's paths into the histories the next start offers, as a close puts them;
    // touches no window, so it serves also once the display has gone.
    void KeepPagePathsInTheHistories();
    // Preferences' click options into every compare page that has a session and is not
    // closing.
    void ApplyClickOptions(int nDoubleClickSelectsWord, int nTripleClickSelectsLine);

    // Ticks of the Mode items (compare mode 1 to 6) and the View items (1 All, 2 Differences,
    // 3 Matching); items missing from the user's menus are skipped.
    void CheckModeItem(int nMode);
    void CheckViewItem(int nItem);
    // What the update handler decides from; public for the benchmark.
    stEnableSnapshot TakeEnableSnapshot();

    // The question a worker's call shows; null restores the program's own. The caller keeps
    // ownership.
    static void SetQuestionAsker(tdxapp::tdxQuestionAsker* pAsker);
    // Messages of the commands go to the sink when one is set (tests), else to a message box.
    void SetMessageSink(std::function<void(const wxString&, const wxString&)> sink)
    {
        m_fnMessageSink = std::move(sink);
    }
    void ShowMessage(const wxString& text, const wxString& caption, long style);
    // Whether a printer is installed; replaces the system's printer list (tests).
    void SetPrinterProbe(std::function<bool()> probe) { m_fnPrinterProbe = std::move(probe); }
    bool CheckPrinter();
    void LoadPrintSettings();
    wxPrintData* GetPrintData() const { return m_pPrintData.get(); }
    wxPageSetupDialogData* GetPageSetupData() const { return m_pPageSetupData.get(); }
    // The print dialog's From, To and Copies: empty when they may print, else the message.
    static wxString PrintRangeError(int nFrom, int nTo, int nCopies);
    bool ValidatePrintRange(int nFrom, int nTo, int nCopies);
    // The job's choice against the printout's page count: empty when it may print, else the
    // message (no pages at all, the range checks, then whether any page asked for exists).
    static wxString PrintPagesError(const tdxprint::stJobChoice& choice, int nLastPage);
    // One print job of the active compare page, print kind 0 to 3.
    void PrintPages(int nKind);
    // The check of a print job's choice before its first page: tells what it refuses.
    std::function<bool(const tdxprint::stJobChoice&, int)> PrintJobCheck();

    // Status bar.
    int GetResultWord(wxString& word);
    void SetStatusIcon(int nCode);
    void SetStatusField(int nField, const wxString& text);
    void SetStatusMessage(const wxString& text) { SetStatusField(0, text); }
    // The widths and styles of a compare mode's status fields.
    void SetStatusFieldsForMode(int nMode);

    // Output pane.
    bool CopyOutputToClipboard();
    bool PutTextOnClipboard(const wxString& text, bool bAppend);
    void ShowOutputWindow();
    tdxListBox* GetOutputList() const { return m_pOutputList; }
    wxAuiManager* GetAuiManager() const { return m_pAuiManager.get(); }
    const tdxToolbarSet* GetToolbarSet() const { return m_pToolbars.get(); }
    tdxCommandMaps& GetCommandMaps() { return m_maps; }

    // Layout, sessions and status offered beside the commands.
    wxFont GetBinaryFont() const;
    wxMenuItem* GetCachedMenuItem(int nId) const;
    wxString GetActiveSessionEntry();
    wxArrayString GetSessionEntries();
    std::vector<std::pair<wxString, class tdSessionDetails*>> GetSessionEntryList();
    void UpdateSessionState(tdMDIChildFrame* pPage);
    // A history request of the active compare page (none: nothing happens).
    void OnHistoryRequest(const struct stHistoryRequest* pRequest);
    int ResetActiveSessionView(int nId, int a, int b, int c, int d);
    void UpdateStatusBarSafe();
    wxNotebook* GetOutputNotebook() const { return m_pOutputNotebook; }

    // tdxMainWindowLink.
    void AddOutputMessage(const wxString& text, int flag1 = 0, int flag2 = 0) override;
    void ClearOutputWindow() override;
    int GetPageCount() const override;
    wxWindow* GetActivePage() override;
    int GetStatusFieldCount() const override;
    void SetStatusWidths(int count, const int* widths) override;
    void SetStatusStyles(int count, const int* styles) override;
    void UpdateStatusBar() override;
    // The bar once no page is left: empty fields and the icon of nothing compared.
    void ShowNoCompare();
    void PostCommand(int commandId) override;
    void UpdateMergeMenu() override;
    void ApplyOptionsToSession(wxWindow* pPage) override;
    int CallOnGuiThread(int id, stGuiCallRequest& request) override;
    tdxCommandMaps* GetMenuCommandMaps() override { return &m_maps; }

    // The Merge, Window, File and Options menus follow the active page
    // (TandemixXFrameMerge.cpp). GTK sends update events only while a menu opens, so the
    // reshaping runs once the current event is done, after a page change, an activation or
    // a page close.
    void ScheduleMenuReshape();
    int GetMenuLayoutPosition(const wxString& strLabel) const;
    void UpdateOptionsMenu(int nMode, bool bPage);
    void RearrangeOptionsMenu();
    void UpdateWindowMenu();
    void UpdateFileMenu();
    void UpdateColumnRangeItems();
    void UpdateEditMenuLabels();
    // False when the merge into file nFile (1-3) of a folder page may not go on.
    bool CheckMergeTarget(tdMDIChildFrame* pPage, int nFile);
    // The kept entry of a merge command (removed, created or recorded by the last update).
    wxMenuItem* GetKeptMergeItem(int nId) const;
    wxMenu* GetDetachedMergeMenu() const { return m_detached.m_pMergeMenu; }
    // Offered beside the commands; nothing in the program asks for them yet.
    bool IsThreeWaySession();
    wxString GetIgnoreFoldersFileTypes() const;
    bool GetTextModeInResult() const;
    bool GetDisplayRootDirectories() const;
    bool GetShowFileAndFolderIcons() const;
    bool GetResetColumnWidth() const;
    void SetResetColumnWidth(bool bReset);
    bool GetEnableStripes() const;
    wxString GetFolderCustomColors() const;
    wxString GetDateAndTimeFormat() const;
    wxString GetBinaryCustomColors() const;
    wxString GetTextCustomColors() const;
    bool GetShowLineNumbers() const;
    // The GUI library's name and version, with "-Linux-Unicode build" for form 1.
    static wxString BuildInfoText(int nForm);
    // The decimal text of a value into a caller's buffer of nCapacity characters, cut to
    // fit and always ended; the characters written.
    static size_t IntToWideBuffer(int nValue, wchar_t* pBuffer, size_t nCapacity);
    // Enabled only with an active page that has a session.
    void OnUpdateNeedsSession(wxUpdateUIEvent& event);
    // Preferences and the text colours for the active page.
    void OpenPreferences();
    void OpenProductsPage();

private:
    void ReshapeMenus();
    tdMDIChildFrame* ReshapePage();
    void ForgetMenuState();
    void KeepMergeItem(int nId, wxMenuItem* pItem);
    void TakeOutItem(wxMenu* pMenu, int nId);
    void PutBackItem(wxMenu* pMenu, int nId, size_t nPos);
    void DetachMergeMenu();
    bool PutBackMergeMenu();
    void OnMergeCommand(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnColors(wxCommandEvent& event);
    void OnUserForums(wxCommandEvent& event);
    void OnSaveResult(wxCommandEvent& event);
    void OnCenterOnDifference(wxCommandEvent& event);
    void OnSynchronize(wxCommandEvent& event);
    void OnShowPreviewFiles(wxCommandEvent& event);
    void OnShowActiveLineWindow(wxCommandEvent& event);
    void OnWordWrap(wxCommandEvent& event);
    void OnScaledScrollableMaps(wxCommandEvent& event);
    void OnFolderCompareTool(wxCommandEvent& event);
    void OnMaximizePane(wxCommandEvent& event);
    void OnThreeWayLayout(wxCommandEvent& event);
    void OnClearPanePaths(wxCommandEvent& event);
    void OnShowWorkspaceManager(wxCommandEvent& event);
    void ShowActiveLineWindow(bool bShow);
    void ToggleFolderCompareTools(int nOn);
    void ApplyMergeButtonsOption();
    bool IsAddressBoxFocused();

    tdxDetachedMenus m_detached;
    std::map<int, wxMenuItem*> m_keptMergeItems;
    wxMenuItem* m_pOptionsEntries[3] = {nullptr, nullptr, nullptr}; // taken out by RearrangeOptionsMenu
    bool m_bReshapePending = false;

    // From the given menu layout, else from the user's file as it is now.
    void BuildMenuBarFromMaps(const stLayoutDocument* pLayout = nullptr);
    void InstallCommandKeys();
    void BuildOutputPane();
    void BuildStatusBar();
    void PlaceStatusIcon();
    // Widens the notice and the counts fields to their texts where the widths of a mode or
    // of the progress row would cut them off.
    void FitStatusFields();
    void SaveLayout();
    // The stored layout over the built one, when it parses whole and names only the
    // window's panes; else it is dropped, and the user told once the window shows.
    void LoadStoredLayout();
    void LookUpCachedMenuItems();
    void InitFolderCompareTools();
    // A session tab's menu, offered beside the commands and bound to nothing: its Rename,
    // Save and Properties entries would reach commands that do nothing.
    void OnSessionTabContextMenu(wxAuiNotebookEvent& event);
    void OnOutputPageChanged(wxBookCtrlEvent& event);

    void OnClose(wxCloseEvent& event);
    // Command routing: the rows in their order, then the catch-all router.
    void OnCommandEvent(wxCommandEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    // An idle pass updates every tool of every toolbar: they all decide from one snapshot,
    // taken once for the pass (reading it costs more than deciding one tool).
    bool SendIdleEvents(wxIdleEvent& event) override;
    void OnUpdateToolbarItem(wxUpdateUIEvent& event);
    void OnPassOn(wxCommandEvent& event) { event.Skip(); }
    void OnNothing(wxCommandEvent&) {}
    void OnOpenFirst(wxCommandEvent& event);
    void OnOpenSecond(wxCommandEvent& event);
    void OnCloseAllFiles(wxCommandEvent& event);
    void OnGoToLine(wxCommandEvent& event);
    void OnViewFilter(wxCommandEvent& event);
    void OnShowLineNumbers(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnGo(wxCommandEvent& event);
    void OnCloseAllSessions(wxCommandEvent& event);
    void OnModeCommand(wxCommandEvent& event);
    void OnIgnoreOption(wxCommandEvent& event);
    void OnNextSessionTab(wxCommandEvent& event);
    void OnPreviousSessionTab(wxCommandEvent& event);
    void OnFlagCommand(wxCommandEvent& event);
    void OnCloseActiveFile(wxCommandEvent& event);
    void OnEditInEditor(wxCommandEvent& event);
    void OnHelpIndex(wxCommandEvent& event);
    // Closes the help window, if it is open, and deletes it.
    void CloseHelpWindow();
    void OnAbout(wxCommandEvent& event);
    void ClosePages(bool bExceptActive);
    void OnPrintCommand(wxCommandEvent& event);
    void OnPreviewCommand(wxCommandEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnStatusBarSize(wxSizeEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnProgressText(wxCommandEvent& event);
    void OnSyncProgressText(wxCommandEvent& event);
    void OnGuiCall(wxCommandEvent& event);
    void OnSessionPageChanged(wxAuiNotebookEvent& event);
    void OnSessionTabBarDoubleClick(wxAuiNotebookEvent& event);
    void OnCloseActiveSession(wxCommandEvent& event);
    void OnNextDifference(wxCommandEvent& event);
    void OnPreviousDifference(wxCommandEvent& event);
    void OnStopCompare(wxCommandEvent& event);
    void OnResetColumnWidth(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnLayoutCommand(wxCommandEvent& event);
    void OnShowOutputWindow(wxCommandEvent& event);
    void OnOutputContextMenu(wxMouseEvent& event);
    void OnOutputMenuCommand(wxCommandEvent& event);
    void OnToolbarCommand(wxCommandEvent& event);
    void OnUpdateShowAllToolbars(wxUpdateUIEvent& event);
    // Offered beside the Toolbars menu, bound to nothing: ticked shows every toolbar,
    // unticked hides them all.
    void OnShowAllToolbars(wxCommandEvent& event);

    std::unique_ptr<wxAuiManager> m_pAuiManager;
    // The snapshot of the idle pass running, if one runs.
    std::optional<stEnableSnapshot> m_idleSnapshot;
    tdxCommandMaps m_maps;
    // Who carries which key under the scheme in force, and the conflicts last told.
    stSettledKeys m_settledKeys;
    std::vector<stKeyConflict> m_toldKeyConflicts;
    std::vector<wxString> m_toldMenuFaults;
    std::unique_ptr<tdxToolbarSet> m_pToolbars;
    // Remote files (TandemixXFrameRemote.cpp): the run's transfer manager, made with the
    // window and shut down once the pages agreed to close; the File menu's commands.
    void CreateRemoteHost();
    void CloseRemoteHost();
    void OnRemoteOpen(wxCommandEvent& event);
    void OnRemoteSaveAs(wxCommandEvent& event);
    void OnRemoteAccounts(wxCommandEvent& event);
    std::unique_ptr<tdxRemoteHost> m_pRemoteHost;
    std::unique_ptr<tdxToolbarTable> m_pToolbarTable;
    tdxMenuBlocks m_menuBlocks;
    // The window's timer: its events name m_timer, which is never started itself; m_tick
    // sends them.
    wxTimer m_timer;
    tdxSteadyTick m_tick;
    // Tries a close again that running compares refused (they are stopped meanwhile).
    static constexpr int kCloseRetryMs = 50;
    wxTimer m_closeRetry;
    // The first showing: GTK shows the window only once the window manager has told its
    // frame, and on the way it passes through the minimum size and the manager's own
    // placement. Until the sizes have settled the stored rectangle stays the window's.
    void OnPlaced(wxTimerEvent& event);
    wxTimer m_placing;
    wxRect m_rcStored;
    bool m_bPageSelected = false;
    bool m_bExitRequested = false;
    bool m_bClosing = false;
    wxMenuBar* m_pMenuBar = nullptr;
    wxStaticBitmap* m_pStatusIcon = nullptr;
    wxStatusBar* m_pStatusBar = nullptr;
    tdxListBox* m_pOutputList = nullptr;
    wxNotebook* m_pOutputNotebook = nullptr; // two output lists ("nOutWindows" 2)
    std::map<int, wxMenuItem*> m_cachedMenuItems;
    std::unique_ptr<wxHtmlHelpController> m_pHelpController;
    bool m_bHelpBookAdded = false;
    wxArrayString m_aSessionEntries;
    bool m_bScrollOutput = true;
    // Status bar state: refill pending, the page last shown, the icon code last shown.
    bool m_bStatusRefill = true;
    wxWindow* m_pStatusPage = nullptr;
    int m_nLastIcon = -1;
    std::array<int, 5> m_aStatusWidths{-3, 5, -1, -1, -1}; // as last asked for
    // Run-on-GUI-thread call.
    std::mutex m_guiCallMutex;
    std::condition_variable m_guiCallDone;
    bool m_bGuiCallsClosed = false;
    int m_nGuiCallWaiters = 0;
    std::function<void(const wxString&, const wxString&)> m_fnMessageSink;
    std::function<bool()> m_fnPrinterProbe;
    std::unique_ptr<wxPrintData> m_pPrintData;
    std::unique_ptr<wxPageSetupDialogData> m_pPageSetupData;
};

// The main window, made on the first call (GUI thread); null once it is destroyed.
TandemixXFrame* GetMainFrame();
// The main window if one exists, without making one.
TandemixXFrame* FindMainFrame();
// The page when its compare mode is a text mode, else null.
tdMDIChildFrame* AsTextPage(tdMDIChildFrame* pPage);

// The archive kind shown by a path's file name ("tar.gz", "gz", "tar.bz2", "bz2", "tar",
// "tgz" or "zip"), written to *pKind; a name without one leaves *pKind as it was. The
// tests are case-sensitive substring tests on the part after the last "/".
void IsTarArchiveName(const wxString& strPath, wxString* pKind);
