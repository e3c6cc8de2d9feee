#include "mainframe/TandemixXApp.h"

#include "mainframe/TandemixXFrame.h"
#include "mainframe/tdxFatalSignals.h"
#include "mainframe/tdxToolkit.h"
#include "app/tdxColours.h"
#include "app/tdxFileTypes.h"
#include "app/tdxOptionCopies.h"
#include "commands/tdxCommandIcons.h"
#include "commands/tdxCommandTable.h"
#include "commands/tdxConfigFiles.h"
#include "commands/tdxUserFiles.h"
#include "dialogs/tdxAboutLinks.h"
#include "dialogs/tdxPrintJob.h"
#include "engine/support/tdxProgress.h"
#include "options/tdxFolders.h"
#include "options/tdxOptions.h"
#include "options/tdxSystem.h"
#include "panes/tdxEditState.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

wxIMPLEMENT_APP_NO_MAIN(TandemixXApp);

namespace {

// New-session and define-session commands of modes this edition does not run.
constexpr int kInertSessionCommands[] = {
    ID_SESSION_NEW_SESSION_TEXT_MODE,      ID_SESSION_NEW_SESSION_TEXT_MODE_THREE_WAY,
    ID_SESSION_NEW_SESSION_BINARY_FAST,    ID_SESSION_NEW_SESSION_BINARY_SMART,
    ID_SESSION_NEW_SESSION_FOLDER,         ID_SESSION_NEW_SESSION_FOLDER_THREE_WAY,
    ID_SESSION_NEW_SESSION_FOLDER_SYNC,    ID_SESSION_DEFINE_SESSION_TEXT_MODE,
    ID_SESSION_DEFINE_SESSION_BINARY_MODE, ID_SESSION_DEFINE_SESSION_BINARY_SMART_MODE,
    ID_SESSION_DEFINE_SESSION_FOLDER_MODE, ID_SESSION_DEFINE_SESSION_FOLDER_SYNC};

// The toolkit's switch of its OpenGL set-up, and whether this program set it.
constexpr const char* kToolkitGlVariable = "GDK_GL";
bool g_bToolkitGlSet = false;

} // namespace

TandemixXApp* tdxGetTandemixApp()
{
    return dynamic_cast<TandemixXApp*>(wxApp::GetInstance());
}

TandemixXApp::TandemixXApp()
{
    // The name the library's own boxes carry in their titles (its error and information
    // messages, the crash report's preview); the program's file name stays its name.
    SetAppDisplayName(wxGetTranslation("Tandemix Mevo"));
    wxHandleFatalExceptions(true);
    m_strStartupFolder = wxGetCwd() + wxGetTranslation("/");
    tdxapp::InitDefaultColours(m_colours);
    Bind(wxEVT_MENU, &TandemixXApp::OnAbout, this, ID_HELP_ABOUT);
    Bind(wxEVT_MENU, &TandemixXApp::OnPreferences, this, ID_EDIT_PREFERENCES);
    Bind(wxEVT_UPDATE_UI, &TandemixXApp::OnUpdatePreferences, this, ID_EDIT_PREFERENCES);
    for (int id : kInertSessionCommands)
        Bind(wxEVT_MENU, [](wxCommandEvent&) {}, id);
}

TandemixXApp::~TandemixXApp()
{
    if (tdxGetAppState() == this)
        tdxSetAppState(nullptr);
    if (&tdxGetEngineApp() == this)
        tdxSetEngineApp(nullptr);
}

void TandemixXApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    parser.SetDesc(tdxCommandLineTable());
}

bool TandemixXApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    // The version switch was answered before the GUI started (main); it never gets here
    // with a window to show.
    if (parser.Found(wxGetTranslation("version"))) {
        std::puts(tdxVersionLine().mb_str(wxConvLibc).data());
        std::exit(0);
    }
    m_startup.ReadSwitches(parser);
    return true;
}

void TandemixXApp::PrepareToolkitEnvironment()
{
    if (!std::getenv(kToolkitGlVariable))
        g_bToolkitGlSet = setenv(kToolkitGlVariable, "disable", 0) == 0;
}

namespace {

// One line per message on standard error, with the program's name, no time.
class tdxStartupLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level > wxLOG_Info)
            return;
        // A file name in the text keeps its own bytes.
        std::fputs(FileNameBytes(wxS("tdx: ") + text + wxS("\n")).c_str(), stderr);
        std::fflush(stderr);
    }
};

} // namespace

void TandemixXApp::LogToStandardError()
{
    delete wxLog::SetActiveTarget(new tdxStartupLog);
}

void TandemixXApp::RestoreToolkitEnvironment()
{
    if (g_bToolkitGlSet) {
        unsetenv(kToolkitGlVariable);
        g_bToolkitGlSet = false;
    }
}

bool TandemixXApp::OnInit()
{
    // The toolkit has read it by now, and can show messages.
    RestoreToolkitEnvironment();
    if (dynamic_cast<tdxStartupLog*>(wxLog::GetActiveTarget()))
        delete wxLog::SetActiveTarget(nullptr);
    // 1. The command line.
    if (!wxApp::OnInit())
        return false;
    // From here an end asked for from outside ends as Exit does, also while a box of the
    // start is up before the main window: the box is cancelled and the start goes no further.
    m_modalDialogs.Register();
    m_endRetry.SetOwner(this);
    Bind(wxEVT_TIMER, &TandemixXApp::OnEndRetry, this, m_endRetry.GetId());
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        SetSignalHandler(signal, &TandemixXApp::OnEndSignal);
    // Requests that still reach a window destroyed from outside cost no X error.
    tdxIgnoreErrorsOfGoneWindows();
    // A display that goes away (the session ends) ends the run as an end signal does, as far
    // as it can without windows: the histories and options saved, the run's folder removed.
    tdxWhenTheDisplayIsLost([this] {
        if (m_pMainFrame)
            m_pMainFrame->KeepPagePathsInTheHistories();
        if (g_pOptions)
            m_histories.SaveHistory(*g_pOptions);
        tdxOptions::Destroy();
    });
    tdxDrawStyleChangesAtOnce();
    tdxQuietDestroyedFileChoosers();
    // The scroll-arrow width needs the toolkit, which runs only now.
    m_nScrollArrowMetric = wxSystemSettings::GetMetric(wxSYS_HSCROLL_ARROW_X);
    tdxSetEngineApp(this);
    tdxSetAppState(this);
    // 2. Image handlers.
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    // 3, 4. Folders and the user's command and layout files.
    InitConfigPaths(wxString(), wxString());
    CreateUserDirs();
    if (m_bEnding)
        return EndBeforeTheWindow();
    tdxInstallCommandIcons();
    TandemixXFrame::InstallServices();
    // 5. Colours.
    LoadColourSettings();
    // 6. Option copies.
    CopyOptionWords();
    // 7. The text font.
    tdxOptions& options = *tdxOptions::Get();
    m_textFont = tdxapp::MakeTextFont(options);
    // 8. File types (the first run fills the default extension lists).
    tdxapp::InitFileTypes(m_bFirstRun || g_bConfigFolderCreated, options);
    m_histories.LoadHistory(options);
    // 9. The main window with its start-up page.
    m_pMainFrame = GetMainFrame();
    // 10. What the command line asked for; the named files' compare runs while the window
    // comes up.
    if (!m_startup.m_bNoArguments)
        m_pMainFrame->ApplyStartupArgs(m_startup);
    // A start that has something to tell waits for the window the message stands over.
    const bool compareNow =
        !m_startup.m_bNoArguments && m_startup.BadPaths().empty() && m_startup.LongPaths().empty();
    if (compareNow)
        m_pMainFrame->CompareStartupFiles(m_startup);
    // 11, 12. Show it and start its timer.
    m_pMainFrame->Show();
    m_pMainFrame->StartTimer(500);
    // A crash signal sent from outside: its report is made by the event loop, as the
    // library's handler makes it for a fault (the report, then the end).
    tdxReportSentFatalSignalsFromTheLoop([this] {
        OnFatalException();
        std::abort();
    });
    // The message about a path that names no file once the window can show it.
    if (!m_startup.m_bNoArguments && !compareNow) {
        TandemixXFrame* frame = m_pMainFrame;
        frame->CallWhenShown([this, frame] {
            if (m_pMainFrame == frame && !m_bEnding)
                frame->CompareStartupFiles(m_startup);
        });
    }
    // The window manager's close of the main window while a modal window runs (the toolkit
    // drops it then) ends the program as any close of it does.
    tdxWhenCloseAskedUnderAModalWindow(m_pMainFrame, [this] {
        if (IsUnderAModalWindow())
            EndAsExit();
    });
    return true;
}

bool TandemixXApp::s_bEndedBeforeTheWindow = false;

bool TandemixXApp::EndBeforeTheWindow()
{
    m_endRetry.Stop();
    m_modalDialogs.Unregister();
    // What the options hold is saved and the run's folder goes, as at any end.
    tdxOptions::Destroy();
    s_bEndedBeforeTheWindow = true;
    return false;
}

int TandemixXApp::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_CREATE)
        if (auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject()); window && window->IsTopLevel())
            tdxCloseOnForeignDestroy(window);
    return wxApp::FilterEvent(event);
}

void TandemixXApp::OnEndSignal(int)
{
    // Called from the event loop (whichever runs, a modal one too), not in the signal.
    if (TandemixXApp* app = tdxGetTandemixApp())
        app->EndAsExit();
}

void TandemixXApp::OnEndRetry(wxTimerEvent&)
{
    EndAsExit();
}

bool TandemixXApp::IsUnderAModalWindow() const
{
    return m_modalDialogs.Innermost() || wxEventLoopBase::GetActive() != GetMainLoop();
}

void TandemixXApp::EndAsExit()
{
    m_bEnding = true;
    // A print job stops (it leaves no file); the innermost modal window is cancelled first,
    // then the next once its loop has returned: the main window closes only under the main
    // loop, so no dialog's code runs on after the window and the options it works on have
    // gone.
    const bool printing = tdxprint::CancelRunningJob();
    if (tdxEndModalWindow(m_modalDialogs.Innermost()) || printing || IsUnderAModalWindow()) {
        m_endRetry.StartOnce(50);
        return;
    }
    if (m_pMainFrame) {
        wxCommandEvent exit(wxEVT_MENU, ID_FILE_EXIT);
        m_pMainFrame->GetEventHandler()->ProcessEvent(exit);
    } else {
        ExitMainLoop();
    }
}

int TandemixXApp::ModalDialogs::Enter(wxDialog* dialog)
{
    m_open.push_back(dialog);
    return wxID_NONE;
}

void TandemixXApp::ModalDialogs::Exit(wxDialog* dialog)
{
    m_open.erase(std::remove(m_open.begin(), m_open.end(), dialog), m_open.end());
}

int TandemixXApp::OnExit()
{
    m_endRetry.Stop();
    m_modalDialogs.Unregister();
    // The windows closed go first (their deletion waits for an idle time that no longer
    // comes): what they keep of the options in their destructors is still kept.
    DeletePendingObjects();
    // The options are saved when their object goes, last.
    tdxOptions::Destroy();
    return 0;
}

void TandemixXApp::OnFatalException()
{
    GenerateReport(wxDebugReport::Context_Exception);
}

void TandemixXApp::GenerateReport(wxDebugReport::Context context)
{
    wxDebugReportPreviewStd preview;
    GenerateReport(context, preview, [](const wxString& text) {
        wxMessageBox(text, wxGetTranslation("Tandemix Mevo"), wxOK | wxICON_INFORMATION);
    });
}

wxString TandemixXApp::GenerateReport(wxDebugReport::Context context, wxDebugReportPreview& preview,
                                      const std::function<void(const wxString& text)>& tell)
{
    auto report = std::make_unique<wxDebugReportCompress>();
    wxString kept;
    if (!report->IsOk()) // its folder could not be made; the library has said why
        return kept;
    report->AddAll(context);
    if (!preview.Show(*report) || !report->Process())
        return kept;
    kept = report->GetCompressedFileName();
    // The folder the files were gathered in goes with the report object; the compressed
    // file beside it stays.
    report.reset();
    const auto told = [](const wxString& place) {
        return wxString::Format("Report generated in \"%s\". Please send a copy of this report, along with a "
                                "description of the problem, to %s.",
                                place, wxString(tdxabout::kMail));
    };
    // The process ends before a logged message is shown: standard error has it at once, with
    // the file's own bytes, and the box before the process goes, the file as a user reads it.
    std::fputs(FileNameBytes(told(kept) + wxS("\n")).c_str(), stderr);
    const wxString text = told(ReadableFileName(kept));
    std::fflush(stderr);
    // Told once: in the box where there is one (a message logged now would come in a second
    // box, while the box's own loop runs), else to the log.
    if (tell)
        tell(text);
    else
        wxLogMessage(text);
    return kept;
}

void TandemixXApp::ResetEditState(stEditState* pState, ItdxEditOwner* pOwner, bool bFull)
{
    tdxResetEditState(pState, pOwner, bFull);
}

bool TandemixXApp::OnEditMouseMove()
{
    return tdxOnEditMouseMove();
}

void TandemixXApp::CopyOptionWords()
{
    m_words = tdxapp::OptionCopiesOf(*tdxOptions::Get());
}

void TandemixXApp::CreateUserDirs()
{
    if (!ConfigDirExists()) {
        m_bFirstRun = true;
        wxString folder;
        int error = EIO;
        if (!CreateConfigDir(&folder, &error)) {
            // The folder that failed and the system's reason, as the user can read them; the
            // process ends at once, so standard error has it too, in the folder's own bytes.
            const wxString title = wxGetTranslation("Could not create Directory");
            const wxString reason = wxSysErrorMsgStr(error);
            const std::string line =
                FileNameBytes(wxS("tdx: ") + title + wxS(" ")) + FileNameBytes(folder) + FileNameBytes(wxS(": ") + reason + wxS("\n"));
            std::fputs(line.c_str(), stderr);
            std::fflush(stderr);
            wxMessageBox(title + wxS("\n\n") + ReadableFileName(folder) + wxS("\n") + reason,
                         wxGetTranslation("TDX FATAL ERROR"), wxOK | wxCENTRE);
            std::exit(1);
        }
    }
    m_startupLayouts = WriteUserFiles();
    // A temporary folder the environment names that cannot serve is passed over (the loads
    // spool through the one used instead), and said once.
    if (const wxString text = DescribeTempFolderChoice(ChooseTempFolder(), g_strTempFolder);
        !text.empty() && !m_bEnding)
        ShowCommandMessage(text, wxGetTranslation("Tandemix Mevo"));
}

stStartupLayouts TandemixXApp::WriteUserFiles()
{
    tdxOptions& options = *tdxOptions::Get();
    stUserFileVersions versions{options.m_nCommandsVersion, options.m_nMenuVersion, options.m_nToolbarVersion};
    stStartupLayouts layouts = RefreshUserFiles(versions, options.OpenProblems());
    options.m_nCommandsVersion = versions.m_nCommands;
    options.m_nMenuVersion = versions.m_nMenu;
    options.m_nToolbarVersion = versions.m_nToolbar;
    return layouts;
}

bool TandemixXApp::CheckXmlVersion(const wxString& path)
{
    return IsCurrentXmlFile(path);
}

int TandemixXApp::GetModeLayout(int mode) const
{
    switch (mode) {
    case 3:
        return m_words.m_nVertical;
    case 4:
        return m_words.m_nVertical3;
    case 5:
    case 6:
        return m_words.m_nBinVertical;
    default:
        return 1;
    }
}

void TandemixXApp::SetModeLayout(int mode, int value)
{
    tdxOptions& options = *tdxOptions::Get();
    switch (mode) {
    case 3:
        m_words.m_nVertical = value;
        options.m_bVertical = value != 0;
        break;
    case 4:
        m_words.m_nVertical3 = value;
        options.m_bVertical3Mode = value != 0;
        break;
    case 5:
    case 6:
        m_words.m_nBinVertical = value;
        options.m_bBinVertical = value != 0;
        break;
    default:
        break;
    }
}

void TandemixXApp::CloseMainWindow(bool exitApplication)
{
    if (TandemixXFrame* frame = m_pMainFrame) {
        if (!frame->IsMaximized() && !frame->IsIconized()) {
            const wxRect r = frame->GetScreenRect();
            stWindowState& state = tdxOptions::Get()->m_rcState;
            state.m_nX = r.x;
            state.m_nY = r.y;
            state.m_nWidth = r.width;
            state.m_nHeight = r.height;
        }
        frame->Hide();
        frame->Destroy();
        m_pMainFrame = nullptr;
    }
    if (exitApplication) {
        ProcessPendingEvents();
        ExitMainLoop();
    }
}

void TandemixXApp::ApplyToAllSessions(int doubleClickSelectsWord, int tripleClickSelectsLine)
{
    if (TandemixXFrame* frame = FindMainFrame())
        frame->ApplyClickOptions(doubleClickSelectsWord, tripleClickSelectsLine);
}

void TandemixXApp::LoadColourSettings()
{
    tdxapp::LoadColourSettings(m_colours, *tdxOptions::Get());
}

int64_t TandemixXApp::SetStopFlag(uint32_t nId, bool bStop)
{
    m_nStopRequest.store(0);
    return tdxAppEngineServices::SetStopFlag(nId, bStop);
}

bool TandemixXApp::PostProgressText(stProgressTextItem* pItem, bool bUnhandled)
{
    TandemixXFrame* frame = m_pMainFrame;
    if (!frame || !pItem) {
        FreeStringItem(pItem);
        return false;
    }
    frame->QueueProgressText(pItem, bUnhandled);
    return true;
}

void TandemixXApp::OnAbout(wxCommandEvent&)
{
    TandemixXFrame::ShowAbout(nullptr);
}

void TandemixXApp::OnPreferences(wxCommandEvent& event)
{
    if (!m_pMainFrame) {
        AddPendingEvent(event);
        return;
    }
    SetTopWindow(m_pMainFrame);
    // The menu's event reaches the application from inside the main window's own
    // processing: sending it back there would come here again without end.
    m_pMainFrame->OpenPreferences();
}

void TandemixXApp::OnUpdatePreferences(wxUpdateUIEvent& event)
{
    event.Enable(true);
}
