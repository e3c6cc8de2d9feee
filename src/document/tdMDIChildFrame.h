#pragma once
// The compare page: one compare session as a page of the main window's notebook. The
// window half of tdxPageCore: it builds the pane headers, line-detail and map panels, the
// Go button, the separator strip and the horizontal bars, lays them out side by side or
// stacked, handles the page's events and runs what the compare job posts on the GUI
// thread. It reaches the main window and the application only through tdxMainWindowLink
// and tdxAppState. GUI thread only.
#include "app/tdxAppServices.h"
#include "app/tdxCommandIds.h"
#include "app/tdxHistories.h"
#include "document/tdxPageCore.h"

#include <wx/aui/tabmdi.h>
#include <wx/event.h>

#include <memory>

class CNavigation;
class tdxColumnHeader;
class tdxZeroLine;
class wxDC;
struct stDiffHunk;
class tdxPagePrint;
class tdxTextCompareFrm;
class wxBitmapButton;
class wxBoxSizer;
class wxCursor;
class wxStaticText;
class wxMenu;

// The page's own event types; the compare-finished notice is the engine's
// tdEVT_COMPARE_FINISHED (a thread event).
wxDECLARE_EVENT(tdEVT_CLOSE_FILES, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_COMPARE_ADDRESS_BAR, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_REPORT_SUMMARY, wxCommandEvent);
wxDECLARE_EVENT(tdEVT_CHILD_IDLE, wxCommandEvent);

// Window ids of the page.
enum : int {
    ID_GO_BUTTON2 = 10005,
    ID_SASH1 = 10006,
    ID_SASH2 = 10007,
    ID_MAP_PANEL1 = 11111,
    ID_MAP_PANEL2 = 11121,
    ID_ENCODING_FIRST = 645, // codes 0..7 are ids 645..652
    ID_ENCODING_LAST = 652,
    ID_LOCK_ENCODING = 661,
};

class tdMDIChildFrame : public wxAuiMDIChildFrame,
                        public tdxPageCore,
                        public tdxHistoryPage,
                        public tdxapp::tdxSessionPage {
public:
    tdMDIChildFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title, int mode);
    // A page restored from a session text ("id;...;mode;..."), and one made with its paths.
    tdMDIChildFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title, const wxString& sessionText);
    tdMDIChildFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title, int mode,
                    const wxString& path1, const wxString& path2, const wxString& path3);
    ~tdMDIChildFrame() override;

    void SetTitle(const wxString& title) override;
    // Deletes the widgets the page made and the session record; safe to call twice.
    void DeleteViews();

    // Layout.
    void InitLayout();
    void CreateLayout();
    void BuildVerticalLayout(bool enlarge, int pane);
    void BuildHorizontalLayout(bool enlarge, int pane);
    void AttachTextModes();
    // Builds the page again in place: a fresh session of the same mode with the boxes' paths.
    void RebuildPage();

    // Go compares two paths: enabling offers it only while both boxes hold one.
    void EnableGoButton(bool enable) override;
    bool BothBoxesHoldAPath() const;
    void EnableGoButton2(bool enable) override;
    void SetPanesCursor(int mode, const wxCursor& cursor);
    void EmptyHandler1() {}
    // The page title from the address boxes ("left.txt|right.txt", a URL whole); 0.
    int GetTitleText() override;
    void ShowHeldPath(int pane) override;
    void RefusePath(int pane, const wxString& path) override;
    // Go goes dark unless a box names another file than its pane holds.
    void DimGoUnlessABoxWaits();
    wxString GetTextPath1() const { return GetTextPath(1); }
    wxString GetTextPath2() const { return GetTextPath(2); }
    wxString GetTextPath3() const { return GetTextPath(3); }
    double GetAverageCharWidth();
    // What the address boxes hold changed: title and Go button follow.
    void OnAddressChanged();
    // The encoding tool of a pane was pressed at a screen point (wxDefaultPosition: at
    // the pointer).
    void OnEncodingButton(int pane, const wxPoint& screenPoint);
    void OnEncodingButton1(const wxPoint& where) override { OnEncodingButton(1, where); }
    void OnEncodingButton2(const wxPoint& where) override { OnEncodingButton(2, where); }
    void OnEncodingButton3(const wxPoint& where) override { OnEncodingButton(3, where); }
    // The path boxes: a chosen path opens in its pane; the committed box opens its path.
    void OnPathSelected1() override { OpenBoxPath(1); }
    void OnPathSelected2() override { OpenBoxPath(2); }
    void CommitAddressBar() override { CommitAddressBox(); }
    // The address boxes (tdxPageAddress.cpp). The address-bar compare checks the paths in
    // boxes 1 and 2 (an existing file, empty or a URL pass; the first other is reported)
    // and compares them; Go, the main window's Go command and the start-up compare call it.
    void CompareAddressBarFiles();
    void ReportPathError(const wxString& path);
    // Compares the files the session holds, as Go does but without taking a path typed in
    // a box (a start-up whose box kept a path it refused and told).
    void CompareHeldFiles();
    // Tells that a path is longer than the session record holds (a cut one would name
    // another file).
    void ReportLongPath(const wxString& path);
    // Opens the path of the box named by m_nActiveAddressBar into its pane; true when a
    // path was opened or the loaded one shown again.
    bool CommitAddressBox();
    // Completes a path ending in "/" with what `second` holds after its first "/".
    static bool CompleteFolderPath(wxString& path, const wxString& second);
    // A path of a box that does not exist: offered for removal from the histories when
    // the page's list holds it, else reported and left in the box.
    void PromptMissingFile(wxComboBox* box, int pane, const wxString& path, bool ask) override;
    // Unloads the files of panes 1 and 2 after handing their lists to the histories.
    bool CloseAllTextFiles(bool unusedFlag = false, int unusedWord = 0);
    // The paths of the present files into the output pane ("First file name:" ...).
    void CreateReport();
    wxString GetFileNamesText() const;
    void PopupEncodingMenu(const wxPoint& screenPoint, int lockWord, int shownCode);
    // The eight encodings (ids 645..652), the shown one ticked, and "LOCK ENCODING" (661),
    // ticked when locked.
    static std::unique_ptr<wxMenu> MakeEncodingMenu(int lockWord, int shownCode);
    // Text-mode commands.
    void StartTextCompare(uint32_t flags);
    void RefreshAllPanes();
    void GoToNextDifference();
    void GoToPreviousDifference();
    // One step to the next or the previous difference (the binary forms only go on).
    void StepToDifference(bool next);
    void SetupTextView(bool force, const wxFont& font);
    // The compare report: the summary, the summary into the output pane when both boxes
    // hold a path, and the saved report (tdxPageReport.cpp).
    wxString GetReportSummary();
    void AddSummaryToOutput();
    void SaveReportAs(int reportType);
    void WriteReportFile(const wxString& path, int reportType);
    void WriteReport(const wxString& path, int reportType) override { WriteReportFile(path, reportType); }
    // The session's files in the installed external editor (tdxPageEditor.cpp).
    void EditInQuillon() override;
    // The page's activation check (the main window calls it when the page is activated).
    void CheckFilesChangedIfEnabled();

    // Small services (tdxPageUtilities.cpp). From another compare mode to the two-way text
    // compare of the session's files (the given paths fill empty ones): false while a
    // compare runs, without valid results or already in that mode.
    bool SwitchToTextCompare(const wxString& path1, const wxString& path2);
    // Waits for a running compare to end; 1.
    int WaitWhileBusy();
    // The file-error window of a folder, when the option asks for it.
    void ReportFolderError(wxWindow* parent, const wxString& path);
    // The text, or as much of it as fits in room pixels followed by "...".
    static wxString FitTextWithEllipsis(wxDC& dc, const wxString& text, int room);
    // The compare mode a session text names, into the record.
    void SetSessionText(const wxString& text);
    // The clipboard: the text put there (false, told, when it cannot be); the second also
    // opens and closes the clipboard and tries twice; the third once.
    bool SetClipboardText(const wxString& text);
    void CopyTextToClipboard(const wchar_t* text);
    void CopyToClipboard(const wxString& text);
    // Whether a file may be written: one that is write-protected is offered for writing
    // (Yes makes it writable as a new file would be); false on No.
    bool MayOverwrite(const wxString& path);
    // Whether both paths name existing files; else told, and Go is disabled.
    bool CheckComparePaths(const wxString& path1, const wxString& path2);
    // The pair 1-2 hunk of a line of file 0 or 1 into hunk; 0 when there is no built view.
    int GetLineHunk(int file, int32_t line, stDiffHunk& hunk);
    // A navigation set to start over on a pair.
    static void ResetNavigationState(CNavigation* navigation, int mode, int pair);
    // Closes the files whose paths the record holds; the other side is compared again.
    void CloseTextFiles();
    void ClearIgnoreSettings();
    // The bytes of a line buffer in the current locale's multibyte form as text.
    static wxString LineBufferToString(const tdxZeroLine& line);
    // What the folder and binary forms hold; the text forms have none.
    wxString GetFolderPath1() const;
    wxString GetFolderPath2() const;
    wxString GetFolderPath3() const;
    wxString GetBinaryPath1() const;
    wxString GetBinaryPath2() const;

    // Widgets, as the tests and the main window reach them.
    tdxTextCompareFrm* GetPaneHeader(int pane) const { return pane >= 1 && pane <= 3 ? m_pHeader[pane - 1] : nullptr; }
    wxBitmapButton* GetGoButton() const { return m_pGoButton; }
    tdxTextCompareFrm* GetDetailPanel(int which) const { return which == 1 || which == 2 ? m_pDetail[which - 1] : nullptr; }
    tdxTextCompareFrm* GetMapPanel(int which) const { return which >= 1 && which <= 4 ? m_pMap[which - 1] : nullptr; }
    // The sizer items of the pane box (pane headers and the strip), for the layout tests.
    wxBoxSizer* GetPaneBox() const { return m_pPaneBox; }
    wxBoxSizer* GetStrip() const { return m_pStrip; }

    // What printing and the changed-file prompt read and write of the page
    // (tdxPagePrint.cpp); made on first use and kept for the page's life.
    tdxPagePrint& GetPagePrint();
    struct tdxPagePrintDeleter {
        void operator()(tdxPagePrint* print) const;
    };

    // The panes' page.
    wxWindow* GetPageWindow() override { return this; }
    // tdxHistoryPage.
    bool HasSessionRecord() const override { return const_cast<tdMDIChildFrame*>(this)->GetSessionRecord() != nullptr; }
    int GetCompareMode() const override { return const_cast<tdMDIChildFrame*>(this)->tdxPageCore::GetCompareMode(); }
    using tdxPageCore::GetCompareMode;
    void InsertAddressPath(wxComboBox* box, int pane, const wxString& path) override;
    tdxHistoryPage* GetHistoryPage() override { return this; }
    wxComboBox* GetAddressBox(int pane) const override;
    // tdxSessionPage.
    bool IsClosing() const override { return IsPageClosing(); }
    void SetClickOptions(int doubleClickSelectsWord, int tripleClickSelectsLine) override;

    // The job's GUI steps.
    void PostToGui(std::function<void()> work) override;
    void PostCompareFinished() override;
    bool ServeGuiOnce() override;
    void SetJobCursor(bool wait) override;
    void EnableGoButtonsAfterJob() override;
    void EnableGoButtonsAfterStop() override;
    void EnableFileTools(bool enable) override;
    void RepaintAfterCompare() override;
    void RepaintAsBusy() override;
    void ShowJobMessage(const wxString& message, const wxString& caption) override;
    void PostRefreshCommand() override;

protected:
    wxString GetTextPath(int pane) const override;
    wxString GetStartupFolder() const override;
#ifdef __WXGTK__
    // A page is a frame for the library but a plain child widget for GTK: the top-level
    // window's realize step would treat its widget as a GtkWindow.
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
#endif

private:
    // What every constructor does first: the page's window made, inside `parent`'s notebook.
    void CreateFrame(wxAuiMDIParentFrame* parent, const wxString& title);
    // What every constructor does last: the page's events bound and its windows built.
    void BindAndLayOut();
    void OnClose(wxCloseEvent& event);
    void OnGoButton(wxCommandEvent& event);
    void OnOpenFromServer(wxCommandEvent& event); // tdxPageRemote.cpp
    void OnCompareAddressBarEvent(wxCommandEvent& event);
    void OnCloseFilesEvent(wxCommandEvent& event);
    void OnCompareFinished(wxThreadEvent& event);
    void OnReportSummaryEvent(wxCommandEvent& event);
    void OnEncodingMenu(wxCommandEvent& event);
    void OnLockEncoding(wxCommandEvent& event);
    void Consume(wxEvent&) {}
    // Both rearrangements: the pane box horizontal (side by side) or vertical (stacked).
    void Arrange(bool sideBySide, int proportion1, int proportion2);
    // Both layout forms: proportions, maximised words, the stored layout word.
    void BuildLayout(bool vertical, bool enlarge, int pane);
    void StoreStartPathsInHeaders();
    void AttachPanes();
    void OpenBoxPath(int pane);

    tdxTextCompareFrm* m_pHeader[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<tdxColumnHeader> m_aHeaderAdapter[3];
    wxBitmapButton* m_pGoButton = nullptr;
    wxBitmapButton* m_pGoButton2 = nullptr;
    // The block steps of the binary forms.
    std::unique_ptr<CNavigation> m_pBinaryNavigation;
    tdxTextCompareFrm* m_pDetail[2] = {nullptr, nullptr};
    tdxTextCompareFrm* m_pMap[4] = {nullptr, nullptr, nullptr, nullptr};
    wxBoxSizer* m_pPaneBox = nullptr;
    wxBoxSizer* m_pStrip = nullptr;
    bool m_bCreatedLayout = false;
    // A close asked for while a compare ran; done when the job's finished notice arrives.
    bool m_bCloseWhenJobEnds = false;
    std::unique_ptr<tdxPagePrint, tdxPagePrintDeleter> m_pPagePrint;
};

// The application's session preparation for a page (null allowed): clears the character
// decoding's UTF-8 flag, reloads the histories from the options and runs set-up steps 0-5.
bool PrepareSession(tdMDIChildFrame* page);
