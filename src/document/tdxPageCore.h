#pragma once
// The window-free half of the compare page: the session record it owns, its state (each
// word kept private and changed through the rule it stands for, so that the controller, the
// compare jobs and the main window share one set of rules), the mode queries, the session
// set-up steps, the session text and the small conversions the panes ask for. The page window (tdMDIChildFrame) derives from it and supplies what needs its
// widgets through the virtual hooks at the end; tests build it without a window.
//
// GUI thread only, except the engine owner's atomics and the page's atomic words (closing,
// results valid, result present, early end), which the compare workers read and write.
#include "document/tdSessionDetails.h"
#include "engine/EngineHost.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxPaneHost.h"
#include "options/tdxList.h"

#include <wx/string.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CTextModes;
class tdxThread;
class tdxOptions;
class tdxHistories;
class wxWindow;
class wxComboBox;
class tdxHistoryPage;
struct stFileJob;

using tdxPagePathList = tdxList<wxString, const wxString&>;

// The node of a path in a page's list, letter case ignored; null when absent.
tdxPagePathList::Node* FindPathNoCase(tdxPagePathList& list, const wxString& path);

// Session set-up steps.
enum : uint8_t {
    STEP_REQUESTED_ENCODINGS = 0,
    STEP_WORKING_COPY = 1,
    STEP_REMEMBER_TIMES = 2,
    STEP_VERDICT = 3,
    STEP_NOTHING = 4,
    STEP_CURRENT_VIEW = 5,
    STEP_OPEN_PATHS = 6,
    STEP_REOPEN = 7,
    kStepCount = 8,
};

// A page's request to the application's histories.
enum : uint8_t {
    HISTORY_ADD = 0,    // the page's list of a pane to the front of the pane's history
    HISTORY_FILL = 1,   // the page's list (and with the box flag its box) from the history
    HISTORY_REMOVE = 2, // one path (the third text) out of the pane's history
};
struct stHistoryRequest {
    uint8_t m_nAction = HISTORY_ADD;
    uint8_t m_nPane = 1;
    int m_nFolder = 0;
    int m_nWithBox = 0;
    wxString m_strText1;
    wxString m_strText2;
    wxString m_strText3;
    wxString m_strText4;
    tdxPagePathList* m_pList = nullptr;
    wxComboBox* m_pBox = nullptr;
};

// The merge and undo records of a page. The program merges and edits nothing, so the
// page's lists of them stay empty; they go with the page.
struct stMergeOperations {
    wxString m_strText[4];
    int m_nValue1 = 0;
    int m_nValue2 = 0;
};
struct stMergedBlock {
    int32_t m_nFirst = 0;
    int32_t m_nCount = 0;
};
struct stEditUndoItem {
    int32_t m_nLine = 0;
    int32_t m_nKind = 0;
};

class tdxPageCore : public ItdxColumnPage {
public:
    explicit tdxPageCore(int mode);
    ~tdxPageCore() override;
    tdxPageCore(const tdxPageCore&) = delete;
    tdxPageCore& operator=(const tdxPageCore&) = delete;

    // Engine owner and the panes' page.
    tdxPaneSessionDetails* GetPaneSession() override { return m_pSession.get(); }
    ItdxPaneController* GetController() override;
    bool HasCurrentView() override { return GetMainView() != nullptr; }
    wxWindow* GetPageWindow() override { return nullptr; }
    void EditInQuillon() override {}
    // The column panels' page; the window half does what needs its windows.
    void SetOpenStartPath(int pane, const wxString& path) override;
    ItdxColumnController* GetColumnController() override;
    int GetTitleText() override { return 0; }
    void EnableGoButton(bool /*enable*/) override {}
    void EnableGoButton2(bool /*enable*/) override {}
    void ShowHeldPath(int /*pane*/) override {}
    void RefusePath(int /*pane*/, const wxString& /*path*/) override {}
    void CommitAddressBar() override {}
    void OnPathSelected1() override {}
    void OnPathSelected2() override {}
    void OnEncodingButton1(const wxPoint& /*where*/) override {}
    void OnEncodingButton2(const wxPoint& /*where*/) override {}
    void OnEncodingButton3(const wxPoint& /*where*/) override {}
    int GetCompareMode() override;
    uint32_t GetProgressJobId() override;

    tdSessionDetails* GetSessionRecord() const { return m_pSession.get(); }
    // The session's current view (controller); null without a session.
    CTextModes* GetMainView() const;

    // Mode queries and the record's set-up; each does nothing without a record.
    uint8_t GetActivePaneOfPair();
    void SetCompareMode(int mode);
    void SetSessionMode(int mode);
    void SetPane3Encoding(int /*code*/) {}
    void EnsureTextModes();
    // Paths 1 and 2 go into the record (path 3 only into the page when not empty). A path
    // longer than a record field is refused whole: false, nothing changed.
    bool SetSessionPaths(const wxString& path1, const wxString& path2, const wxString& path3);
    const wxString& GetSessionPath(int file) const;
    // Stores one pane's session path (page and record); false for a path too long.
    bool SetPanePathField(int pane, const wxString& path);

    // The two reset steps of construction.
    void ResetState();
    void LoadSessionOptions(const tdxOptions& options);

    // Session set-up: steps 0..7 (ints as every caller passes them: 0, 1, 1).
    int RunSessionStep(uint8_t step, int a = 0, int b = 1, int c = 1);
    bool RunSessionSteps();
    // Steps 0-5 as the application's session preparation runs them.
    void RunPreparationSteps();

    // Closes the text files of the session; false when the page cannot let them go now
    // (a compare runs). CanUnloadTextFiles answers the same without closing.
    int UnloadTextFiles();
    bool CanUnloadTextFiles() const;

    // One line describing the session (fields separated by ";").
    wxString FormatSessionEntry();
    wxString FormatCompareFlags() const;
    wxString FormatIgnoreFlags() const;
    wxString FormatViewFlags() const;

    // Pane encodings: a menu choice (code 0..7) for the controller's encoding-menu pane,
    // ignored while that pane is locked; the lock toggle; the setters of panes 1-3.
    void ChooseEncoding(int code);
    void ToggleEncodingLock();
    void SetPane1Encoding(int code) { SetPaneEncoding(1, code); }
    void SetPane2Encoding(int code) { SetPaneEncoding(2, code); }
    // 932, 936, 949 or 950 for an East Asian text font, else nDefault.
    int GetDbcsCodePage(int nDefault) override;
    static int DbcsCodePageOf(int fontEncoding, int nDefault);
    // Takes the text font's encoding for the converters (GUI thread, before a compare).
    void TakeFontEncoding();

    int RestoreViewPosition(bool flag, uint8_t* code, int* line, int* pane, int* pair);

    // Flags and small queries.
    int GetCurrentItem() const { return m_nCurrentItem; }
    void SetCurrentItem(int item) { m_nCurrentItem = item; }
    int GetLoaderOptionStub() const { return 0; }
    static uint16_t SwapBytes16(uint16_t value) { return uint16_t((value >> 8) | (value << 8)); }
    int MatchSessionPath(const wxString& path, wxString& out, int ignored, uint8_t pane) const;
    static wxString GetCharsetName(int codePage);

    // Display width in columns of the first `count` characters of a UTF-8 line.
    int ByteToColumn(const char* bytes, int length, int count, int* tabExtra, int* byteExtra) const;
    // The page title from the shown texts of the address boxes.
    static wxString MakeTitle(int mode, const wxString& name1, const wxString& name2);
    void TrimWildcardPathEnds(uint8_t mask);
    // Whether two lines are equal once the session's ignore options have dropped blanks,
    // TABs and CRs and folded ASCII case; the counts are the bytes to keep, the sizes the
    // bytes that may be read (a NUL byte is compared like any other).
    bool CompareLinesNormalized(const char* a, const char* b, int countA, int countB, int sizeA, int sizeB) const;
    // The "Go to" text: the first number is the line, the second the column (-1 without);
    // any other character separates. False when the text holds no number.
    static bool ParseGoToText(const wxString& text, int& line, int& column);
    // Parses, empties the caller's text and goes to the line: 1; 0 (the wrong value) for a
    // text that holds no number.
    int GoToLineText(wxString& text);
    // In the text modes: the controller's go-to-line (true in other modes).
    bool GoToLine(int line, int column);
    // The pair state after a redraw: identical, not-comparable and missing-file words of the
    // pair; true when the pair is not to be examined further.
    static bool CheckFilePairState(bool mapped1, bool mapped2, bool given1, bool given2,
                                   int64_t lines1, int64_t lines2, int& identical,
                                   int& notComparable, int& missingFile);

    // Reads the modification times of files 1 and 2 again and stores them; unless told to
    // skip the check or only remember, a file changed since is marked for loading again
    // (with the changed-file check word, the other present file too). Runs on the loader
    // threads as well (remember only), so the times are read and written under a lock.
    // 0 without a session, else 1 (tdxChangedFiles.cpp).
    int CheckFilesChanged(int skipCheck, int rememberOnly, int onlyFile = 0) override;

    // The exchange with the application's histories (tdxPageHistory.cpp). A request runs
    // only in the text modes and only on a page the histories can see.
    void RunHistoryRequest(const stHistoryRequest* request);
    // Refills the page's lists of panes 1 and 2 (with `withBox` their boxes too) from the
    // application's histories.
    void FillAddressLists(int folder = 0, int withBox = 1);
    // Hands the page's lists of panes 1 and 2 to the application's histories.
    void UpdateFileLabels(int folder);
    // The page as the histories see it, and a pane's address box; none without windows.
    virtual tdxHistoryPage* GetHistoryPage() { return nullptr; }
    virtual wxComboBox* GetAddressBox(int /*pane*/) const { return nullptr; }
    // A path the controller was asked to open does not exist. Without windows: reported
    // (while the option asks for it).
    virtual void PromptMissingFile(wxComboBox* box, int pane, const wxString& path, bool ask);
    // Every path the page cannot take (missing, a folder, unreadable, too long for the
    // record, refused by the file layer) is told one way: the file-error dialog naming it
    // with the system's reason, the one given ("path: reason" or the reason alone) or the
    // one found now. While the option "Show Message if file does not exist" is off, a path
    // that does not exist is told in the output pane alone; false then (tdxPageRefusals.cpp).
    bool TellPathRefused(const wxString& path, const wxString& reason = wxString());
    // The refusals told in a box since the last output entry, one line each; taken by the
    // next entry.
    std::vector<wxString> TakeRefusedSinceEntry() { return std::exchange(m_refusedSinceEntry, {}); }
    // Why a path names no file that can be read, as the system says it ("" when it can).
    static wxString RefusalReason(const wxString& path);
    // A reason of the file layer ("path: reason") without its path.
    static wxString WithoutPath(const wxString& path, const wxString& why);
    // Remembers a temporary file of this page (once, ignoring case); the page deletes the
    // files it remembered when it goes.
    void RegisterTempFile(const wxString& path);
    void DeleteTempFiles();

    // A fresh session record of a mode in place of the current one.
    void NewSession(int mode);
    // Deletes the session record (and the controller with it) after removing its job
    // record; safe to call twice. A running compare is stopped and waited for first.
    void DeleteSession();

    // Compare jobs (GUI thread). StartCompareJob answers whether a worker runs now; a
    // page that is busy, or whose controller lacks a file object, starts nothing.
    bool StartCompareJob(uint32_t flags);
    // Sets the session's stop flag; running steps end at their next check.
    void RequestStop();
    bool IsJobRunning() const { return m_pWorker != nullptr; }
    // Work asked for while the page is busy that needs what the job leaves (the worker
    // owns the model, the file objects and the hunk lists until its end has run here):
    // kept in order and run by the page window after the job has been joined and its
    // result shown; a job that ends early, or a page that closes then, drops it. Each work
    // checks again whether it applies.
    void RunWhenJobEnds(std::function<void()> work);
    std::vector<std::function<void()>> TakeWorkAfterJob();
    // A job whose end let go of a file asks for the files left to be compared once it has
    // been joined, however it ended (the page window starts that compare).
    void CompareAgainAfterJob() { m_bCompareAgain = true; }
    bool TakeCompareAgain() { return std::exchange(m_bCompareAgain, false); }
    // Waits for the running job to end, serving what it posts meanwhile, and joins it.
    void WaitForJobEnd();
    // Joins the worker after its finished notice (nothing when none runs).
    void JoinWorker();

    // What the job posts to the GUI thread. The default queue is served by
    // ServePostedWork (window-free tests); the page window posts to its event queue.
    virtual void PostToGui(std::function<void()> work);
    // Runs the work posted so far; answers whether there was any.
    bool ServePostedWork();
    // One round of serving the GUI thread while a job is waited for.
    virtual bool ServeGuiOnce() { return ServePostedWork(); }
    // Called by the worker when its job has ended, after its last posted work.
    virtual void PostCompareFinished();
    // The steps of a job that need windows, run on the GUI thread.
    virtual void SetJobCursor(bool /*wait*/) {}
    virtual void EnableGoButtonsAfterJob() {}
    // After a stop the boxes still name the files the panes hold: Go is lit only for a box
    // that names another, so that Refresh compares them again.
    virtual void EnableGoButtonsAfterStop() {}
    // The tools that change the page's files (each pane header's path box, Open, Close and
    // encoding tools): off from a job's start until its end has been shown, whichever way it
    // was started, so that no file is taken from the job or named in a box meanwhile.
    virtual void EnableFileTools(bool /*enable*/) {}
    virtual void RedrawPairAfterCompare();
    virtual void RepaintAfterCompare() {}
    // From a job's start the panes draw no rows: all of them are repainted so, not only
    // where something laid over them went away, as old rows beside blank patches would read
    // as the current result.
    virtual void RepaintAsBusy() {}
    virtual void ShowJobMessage(const wxString& /*message*/, const wxString& /*caption*/) {}
    virtual void PostRefreshCommand() {}
    // The finished notice on the GUI thread: joins the worker.
    virtual void OnCompareJobFinished();
    // The two ends of a job on the GUI thread. An early end frees the page, marks the
    // early end and (unless told to keep them) enables the Go buttons; when the job had
    // begun to load, the panes show no result. The normal end frees the page, restores the
    // cursor, repaints and hands on a saved view position.
    struct stJobEnd {
        bool markResultsValid = false;
        bool keepGoButtons = false;
        bool resultLost = false; // the job changed the model: nothing of the last compare is left
        bool stopped = false;    // the user stopped it
    };
    void FinishJob(const stJobEnd& end);
    void EndJobNormally(bool quiet = false);
    void SetResultsValid(int valid) { m_nResultsValid.store(valid, std::memory_order_release); }
    // Writes the compare report of a type into a file (the window half shows why it failed).
    virtual void WriteReport(const wxString& path, int reportType);
    // Remembers the pair, pane and line to come back to after a recompare.
    void SaveViewPosition();
    // One step over a file of the model where it is asked for (the step's page, facade and
    // file; nothing while that page closes): the file is mapped whole, then loaded when
    // its slot needs it (the load's result), or its lines counted (with file 1 of a
    // three-way page file 2's too) after its pending edits with operation 2; else 0.
    static int RunFileStep(const stFileJob& step);

    // The page's words, each changed through the rule it stands for (defaults as after
    // ResetState and LoadSessionOptions).
    // Who the page is: its session id (the first field of its session text; one is made
    // when the text is first asked for), the session text it was restored from, the paths
    // it was made with and its title.
    const wxString& GetSessionId() const { return m_strSessionId; }
    void SetSessionId(const wxString& id) { m_strSessionId = id; }
    const wxString& GetRestoredSessionText() const { return m_strRestoredText; }
    const wxString& GetStartPath(int pane) const;
    void SetStartPath(int pane, const wxString& path);
    const wxString& GetPageTitle() const { return m_strTitle; }
    void SetPageTitle(const wxString& title) { m_strTitle = title; }

    // A compare has ended (finished or stopped) since the layout was built or the flag was
    // cleared; the end also settles a pending reopen.
    bool IsCompareEnded() const { return m_bCompareEnded; }
    void MarkCompareEnded();
    void ClearCompareEnded() { m_bCompareEnded = false; }
    // The page is going: jobs and handlers stop on it (read by the compare workers).
    bool IsPageClosing() const { return m_nClosing.load(std::memory_order_acquire) != 0; }
    void SetClosing(bool closing) { m_nClosing.store(closing ? 1 : 0, std::memory_order_release); }
    // A pane's file is being opened again: set before the open, cleared by an open that
    // fails or is cancelled and by the end of the next compare.
    bool IsReopenPending() const { return m_bReopenPending; }
    void MarkReopenPending() { m_bReopenPending = true; }
    void ClearReopenPending() { m_bReopenPending = false; }
    // Whether a file found changed outside also marks the other present file.
    bool MarksOtherFileWhenChanged() const { return m_bMarkOtherWhenChanged; }
    void SetMarksOtherFileWhenChanged(bool both) { m_bMarkOtherWhenChanged = both; }

    // The compare status line the status bar shows ("Pair [ 1 - 2 ] - ..."; empty without
    // a result on show).
    const wxString& GetStatusLine() const { return m_strStatusLine; }
    void SetStatusLine(const wxString& text) { m_strStatusLine = text; }
    // What the last job left: results valid (set by the end that marks them), a result
    // present (a file was loaded), an early end (failed or stopped).
    bool AreResultsValid() const { return m_nResultsValid.load(std::memory_order_acquire) != 0; }
    bool IsResultPresent() const { return m_nResultPresent.load(std::memory_order_acquire) != 0; }
    bool EndedEarly() const { return m_bEarlyEnd.load(std::memory_order_acquire); }
    // The last job was stopped by the user (GUI thread).
    bool WasStopped() const { return m_bStopped; }

    // The report save: a path set here is written next without a dialog (once); the folder
    // the save dialog opens in (the one last chosen).
    void SetReportPath(const wxString& path) { m_strReportPath = path; }
    // The preset path, emptied; empty when none is set.
    wxString TakeReportPath();
    const wxString& GetReportFolder() const { return m_strReportFolder; }
    void SetReportFolder(const wxString& folder) { m_strReportFolder = folder; }

    // The view position saved around a recompare: the pair, the active pane and its
    // partner, and the file line (the current row of the non-text views).
    struct stSavedView {
        bool pending = false;
        int pair = -1;
        int line = -1;
        bool positioned = false;
        int pane = -1;
        int otherPane = -1;
    };
    const stSavedView& GetSavedView() const { return m_savedView; }
    bool IsRestorePending() const { return m_savedView.pending; }

    // The page's temporary files.
    const tdxPagePathList& GetTempFiles() const { return m_tempFiles; }

protected:
    // What the window half supplies: the path in a pane's address box (the session path
    // without one), and the start-up folder text.
    virtual wxString GetTextPath(int pane) const;
    virtual wxString GetStartupFolder() const { return wxString(); }
    void SetRestoredSessionText(const wxString& text) { m_strRestoredText = text; }

private:
    void SetPaneEncoding(int pane, int code);
    static uint32_t NextJobId();
    void RememberModificationTimes();

    // Hands a saved view position to the view after the normal end of a job.
    void RestoreSavedView();
    // The result-present word from the files the record holds present.
    void NoteResultPresent();

    wxString m_strSessionId;
    wxString m_strStartPath[3];
    wxString m_strTitle;
    wxString m_strRestoredText;
    bool m_bCompareEnded = false;
    bool m_bMarkOtherWhenChanged = true;
    std::atomic<int32_t> m_nClosing{0};
    bool m_bReopenPending = false;
    wxString m_strStatusLine;
    wxString m_strReportPath;
    std::atomic<int32_t> m_nResultsValid{1};
    std::atomic<int32_t> m_nResultPresent{0};
    wxString m_strSessionPath[3];
    int m_nCurrentItem = -1;
    std::atomic<bool> m_bEarlyEnd{false};
    bool m_bStopped = false;
    std::vector<wxString> m_refusedSinceEntry;
    wxString m_strReportFolder;
    tdxPagePathList m_tempFiles{10};
    stSavedView m_savedView;
    tdxList<stMergeOperations> m_mergeOperations{10};
    tdxList<stMergedBlock> m_mergedBlocks{10};
    tdxList<stEditUndoItem> m_undoItems{10};

    std::unique_ptr<tdSessionDetails> m_pSession;
    std::unique_ptr<tdxThread> m_pWorker;
    std::atomic<bool> m_bJobEnded{false};
    std::vector<std::function<void()>> m_afterJob;
    bool m_bCompareAgain = false;
    std::atomic<int> m_nFontEncoding{0};
    std::mutex m_timesMutex;
    std::mutex m_postMutex;
    std::deque<std::function<void()>> m_posted;
};

// Makes a new private temporary file ("/TDX-..." in the temporary folder, mode 0600) and
// answers its name, empty when none could be made; with `remember` the page keeps it in
// its temporary-file list.
wxString MakeTempFilePath(tdxPageCore* page, bool remember);

// Rewrites a file with CR LF line ends (a lone LF or CR becomes CR LF); false, with a line
// on standard output, when it cannot be read or written.
bool ConvertLineEndsToCrLf(const char* path);
