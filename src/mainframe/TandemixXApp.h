#pragma once
// The program's one application object: start-up in its fixed order, the copies of
// frequently read options that every window reads, the histories, colours and text font,
// the job records and progress posting that the compare engine asks for, and the crash
// report. GUI thread only, except the engine's calls (job records, stop flag, progress
// posting), which any worker makes.
#include "mainframe/tdxCommandLine.h"
#include "app/tdxAppEngineServices.h"
#include "app/tdxCommandIds.h"
#include "app/tdxCompareModes.h"
#include "app/tdxAppState.h"
#include "app/tdxColourTable.h"
#include "app/tdxHistories.h"
#include "app/tdxOptionCopies.h"
#include "commands/tdxLayoutFiles.h"

#include <wx/app.h>
#include <wx/debugrpt.h>
#include <wx/font.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TandemixXFrame;
class ItdxEditOwner;
struct stEditState;

class TandemixXApp : public wxApp, public tdxAppEngineServices, public tdxAppState {
public:
    TandemixXApp();
    ~TandemixXApp() override;

    // Before the toolkit starts (main): the program draws nothing with OpenGL, so the
    // display's GL set-up, slow with a software renderer, is skipped unless the user
    // chose otherwise. OnInit puts the environment back, so programs started later
    // inherit the user's own.
    static void PrepareToolkitEnvironment();
    static void RestoreToolkitEnvironment();
    // Messages of the library go to standard error as "tdx: <text>" lines until OnInit
    // runs (a start without a display cannot show a message box).
    static void LogToStandardError();
    bool OnInit() override;
    int OnExit() override;
    void OnFatalException() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    // Every top-level window, as it is made, is watched for its X window being destroyed
    // from outside (then it is closed as the user closes it).
    int FilterEvent(wxEvent& event) override;

    // Makes the configuration folder (ends the program with status 1 when it cannot) and
    // rewrites the command and layout files that are missing or of another version.
    void CreateUserDirs();
    // Steps after the folder: commands.xml, MenuConfig.xml and ToolConfig.xml replaced
    // when missing, unusable or of another version (the user's files kept as backups,
    // commands/tdxUserFiles.h), and the three version options set. Answers the layout
    // documents the check read.
    static stStartupLayouts WriteUserFiles();
    // The layouts of the start-up check, once: the main window is built from them.
    stStartupLayouts TakeStartupLayouts() { return std::exchange(m_startupLayouts, {}); }
    // Whether the XML file's root says version "2.2.2.0". Never changes the file.
    static bool CheckXmlVersion(const wxString& path);
    // The crash report: previewed, and when the user accepts, compressed into one file in
    // the temporary folder (the folder it was gathered in goes), whose place the user is
    // told in a message box.
    void GenerateReport(wxDebugReport::Context context);
    // The same with a given preview (tests accept it without a window) and a given way to
    // tell the report's place (none: standard error only); answers the kept report file,
    // empty when none was kept.
    static wxString GenerateReport(wxDebugReport::Context context, wxDebugReportPreview& preview,
                                   const std::function<void(const wxString& text)>& tell = {});

    // The pane layout word of a compare mode: "Vertical" for 3, "Vertical3Mode" for 4,
    // "BinVertical" for 5 and 6; 1 for any other mode. (Named apart from the two-way and
    // three-way forms below, which a literal 0 or 1 would otherwise pick in its place.)
    int GetModeLayout(int mode) const;
    void SetModeLayout(int mode, int value);

    // Stores the window rectangle (unless maximised or iconised), destroys the main window
    // and, when the user asked to exit, ends the main loop. The options go at the end
    // (OnExit), after every window that may still use them.
    void CloseMainWindow(bool exitApplication);
    // Ends the program as File > Exit does, whatever is open: each modal window is cancelled
    // (the innermost first, the next once its loop has returned) and a print job stopped,
    // then the main window closes under the main loop, so that no window's code runs on
    // after its window, or the options it works on, have gone. Used by the end signals, and
    // by a close of the main window that comes while a modal window runs.
    void EndAsExit();
    // Whether the run was ended from outside before its main window was made (OnInit then
    // fails, and the program ends with 0).
    static bool EndedBeforeTheWindow() { return s_bEndedBeforeTheWindow; }
    // Whether an end has been asked for: what the start still has to tell is left untold.
    bool IsEnding() const { return m_bEnding; }
    // Whether a modal window runs now (a dialog of the library's or the toolkit's own).
    bool IsUnderAModalWindow() const;
    TandemixXFrame* GetFrame() const { return m_pMainFrame; }

    tdxStartupArgs& GetStartupArgs() { return m_startup; }

    // Messages and questions captioned with the product title (TandemixXFrameGuiCall.cpp).
    // The question with memory, shown over the main window (GUI thread).
    static int ShowTextDialog(const wchar_t* text, int messageId, std::uint32_t& remember, const wxString& caption,
                              long style, const wchar_t* search, const wchar_t* replace, int flag);
    // The same from any thread: a worker waits while the GUI thread asks; 0 without a main
    // window or once it closes.
    static int ShowTextDialogOnGuiThread(const wchar_t* text, int* messageId, int* remember, int* buttons,
                                         int* icon, const wchar_t* search, const wchar_t* replace, int* flag);
    // 16 (cancel) without showing anything for a null text or a negative style.
    static int ShowMessage(const wchar_t* text, long style);
    static int ShowErrorMessage(const wxString& message);
    // Message boxes of the two above go to the hook when one is set (tests).
    static void SetMessageBoxHook(std::function<int(const wxString&, const wxString&, long)> hook);
    // The active page's state handed to the main window; the second form returns after it.
    static void UpdateActiveSessionState();
    static void UpdateActiveAndSpin();
    // False while the abort byte is set; the byte is left as it is.
    bool ConsumeAbortFlag() const { return m_nAbortByte.load(std::memory_order_acquire) == 0; }
    std::atomic<std::uint8_t> m_nAbortByte{0};

    // The edit control's state, which the application reaches for the panes.
    static void ResetEditState(stEditState* pState, ItdxEditOwner* pOwner, bool bFull);
    static bool OnEditMouseMove();

    // tdxAppState.
    int GetVerticalLayout(bool threeWay) const override
    {
        return GetModeLayout(threeWay ? tdxapp::MODE_TEXT_THREE_WAY : tdxapp::MODE_TEXT);
    }
    void SetVerticalLayout(bool threeWay, int vertical) override
    {
        SetModeLayout(threeWay ? tdxapp::MODE_TEXT_THREE_WAY : tdxapp::MODE_TEXT, vertical);
    }
    int GetSyncScroll() const override { return m_words.m_nVerticalSync; }
    void SetSyncScroll(int sync) override { m_words.m_nVerticalSync = sync; }
    int GetHorizontalSync() const override { return m_words.m_nHorizontalSync; }
    void SetHorizontalSync(int sync) { m_words.m_nHorizontalSync = sync; }
    int GetBottomSync() const override { return m_words.m_nBottomSync; }
    int GetShowProgress() const override { return m_words.m_nShowProgress; }
    int GetShowLineDetail() const override { return m_words.m_nShowLineDetail; }
    void SetShowLineDetail(int show) { m_words.m_nShowLineDetail = show; }
    int GetIndicateDifferences() const override { return m_words.m_nIndicateDifferences; }
    void SetIndicateDifferences(int indicate) override { m_words.m_nIndicateDifferences = indicate; }
    int GetSaveResultInUnicode() const override { return m_words.m_nSaveResultInUnicode; }
    int GetCheckChangedOutside() const override { return m_words.m_nChangedOutside; }
    int GetPrinting() const override { return m_nPrintedOnce; }
    void SetPrinting(int printing) override { m_nPrintedOnce = printing; }
    int GetMergeButtons() const { return m_words.m_nMergeButtons; }
    // The words of the flag commands: bottom scroll, the report in Unicode, progress.
    void SetFlagWord(int nCommandId, int nTick)
    {
        if (nCommandId == ID_WINDOW_SYNCHORNIZED_BOTTOM_SCROLL)
            m_words.m_nBottomSync = nTick;
        else if (nCommandId == ID_NOGRP_SAVE_RESULT_IN_UNICODE)
            m_words.m_nSaveResultInUnicode = nTick;
        else if (nCommandId == ID_NOGRP_SHOW_PROGRESS)
            m_words.m_nShowProgress = nTick;
    }
    void SetMergeButtons(int on) { m_words.m_nMergeButtons = on; }
    tdxHistories& GetHistories() override { return m_histories; }
    tdxColourTable& GetColourTable() override { return m_colours; }
    void LoadColourSettings() override;
    const wxFont& GetTextFont() const override { return m_textFont; }
    void SetTextFont(const wxFont& font) { m_textFont = font; }
    const wxString& GetStartupFolder() const override { return m_strStartupFolder; }
    int GetHScrollArrowWidth() const override { return m_nScrollArrowMetric; }
    // Preferences' store: the click options into every open compare page, and the three
    // copies taken anew.
    void ApplyToAllSessions(int doubleClickSelectsWord, int tripleClickSelectsLine) override;
    void SetOptionCopies(int showLineDetail, int saveResultInUnicode, int checkChangedOutside) override
    {
        m_words.m_nShowLineDetail = showLineDetail;
        m_words.m_nSaveResultInUnicode = saveResultInUnicode;
        m_words.m_nChangedOutside = checkChangedOutside;
    }

    // tdxEngineApp: a stop request is consumed by the next stop; progress texts go to the
    // main window as events.
    int64_t SetStopFlag(uint32_t nId, bool bStop) override;
    bool PostProgressText(stProgressTextItem* pItem, bool bUnhandled) override;
    std::atomic<int> m_nStopRequest{0};

private:
    // A request from outside to end (SIGTERM, SIGINT, SIGHUP) ends the program as File > Exit
    // does, once every modal window has been cancelled and its loop has returned.
    static void OnEndSignal(int signal);
    // The end of a start asked to end before the main window: false, for OnInit.
    bool EndBeforeTheWindow();
    static bool s_bEndedBeforeTheWindow;
    void OnEndRetry(wxTimerEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnUpdatePreferences(wxUpdateUIEvent& event);
    void CopyOptionWords();

    tdxStartupArgs m_startup;
    // The option words, all taken from the options together at start-up.
    tdxapp::stOptionCopies m_words;
    wxString m_strStartupFolder;
    wxFont m_textFont;
    tdxHistories m_histories;
    tdxColourTable m_colours;
    int m_nScrollArrowMetric = -1;
    bool m_bFirstRun = false;
    stStartupLayouts m_startupLayouts;
    int m_nPrintedOnce = 0;
    TandemixXFrame* m_pMainFrame = nullptr;
    // The modal dialogs shown now, the innermost last.
    class ModalDialogs : public wxModalDialogHook {
    public:
        wxDialog* Innermost() const { return m_open.empty() ? nullptr : m_open.back(); }

    protected:
        int Enter(wxDialog* dialog) override;
        void Exit(wxDialog* dialog) override;

    private:
        std::vector<wxDialog*> m_open;
    };
    ModalDialogs m_modalDialogs;
    wxTimer m_endRetry;
    bool m_bEnding = false;
};

wxDECLARE_APP(TandemixXApp);

// The application object when the running application is this program's (null in tests
// that run the window classes under another application object).
TandemixXApp* tdxGetTandemixApp();
