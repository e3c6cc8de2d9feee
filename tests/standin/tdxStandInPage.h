#pragma once
// A stand-in compare page for the panes: a frame with a real facade over two real files,
// compared and aligned, a real navigator, and the panes laid out as a compare page lays
// them out (file panes 11023 and 11024 with their bars, line-detail panes 11026 and 11027,
// map list 11028, scaled map 10029, strip 12023). Its columns are column panels: two file
// panels with their path boxes and tools, two line-detail panels and the four map panels
// 11111, 11121, 11131 and 11141; below them an output list shows once it has lines. A path
// opened into a pane loads and compares when both panes have one; closing a pane clears the
// compare. Of the controller it does what the pane code needs and records the rest. It
// also installs an application state and a main-window link while it lives. Shared by the
// pane tests and the panes tool. GUI thread only.
#include "app/tdxAppState.h"
#include "app/tdxColourTable.h"
#include "app/tdxHistories.h"
#include "app/tdxMainWindowLink.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxPaneHost.h"

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

class CListCtrlText3Ex;
class CMainTextWrapper;
class CNavigation;
class CRelPane;
class CScaleDiffMap;
class CTextFile;
class TDScrollBar;
class tdxResult;
class tdxListBox;
class tdxStandInPage;
class tdxTextCompareFrm;

class tdxStandInAppState : public tdxAppState {
public:
    tdxStandInAppState();
    int GetVerticalLayout(bool threeWay) const override { return m_aVertical[threeWay ? 1 : 0]; }
    void SetVerticalLayout(bool threeWay, int vertical) override { m_aVertical[threeWay ? 1 : 0] = vertical; }
    int GetSyncScroll() const override { return m_nSync; }
    int GetHorizontalSync() const override { return m_nHorizontalSync; }
    void SetSyncScroll(int sync) override { m_nSync = sync; }
    int GetShowLineDetail() const override { return m_nShowLineDetail; }
    int GetIndicateDifferences() const override { return m_nIndicate; }
    void SetIndicateDifferences(int indicate) override { m_nIndicate = indicate; }
    int GetSaveResultInUnicode() const override { return 0; }
    int GetCheckChangedOutside() const override { return 0; }
    int GetPrinting() const override { return m_nPrinting; }
    void SetPrinting(int printing) override { m_nPrinting = printing; }
    tdxHistories& GetHistories() override { return m_histories; }
    tdxColourTable& GetColourTable() override { return m_colours; }
    void LoadColourSettings() override;
    const wxFont& GetTextFont() const override { return m_font; }
    const wxString& GetStartupFolder() const override { return m_strStartup; }
    int GetHScrollArrowWidth() const override { return 15; }

    int m_aVertical[2] = {0, 0};
    int m_nSync = 1;
    int m_nHorizontalSync = 0;
    int m_nShowLineDetail = 1;
    int m_nIndicate = 1;
    int m_nPrinting = 0;
    int m_nColourLoads = 0;
    tdxHistories m_histories;
    tdxColourTable m_colours;
    wxFont m_font;
    wxString m_strStartup = L"/";
};

class tdxStandInMainLink : public tdxMainWindowLink {
public:
    // Also shown in the page's output list.
    void AddOutputMessage(const wxString& text, int, int) override;
    void ClearOutputWindow() override;
    int GetPageCount() const override { return m_pPage ? 1 : 0; }
    wxWindow* GetActivePage() override;
    int GetStatusFieldCount() const override { return 5; }
    void SetStatusWidths(int, const int*) override {}
    void SetStatusStyles(int, const int*) override {}
    void UpdateStatusBar() override {}
    void PostCommand(int commandId) override { m_commands.push_back(commandId); }
    void UpdateMergeMenu() override { ++m_nMergeMenuUpdates; }
    void ApplyOptionsToSession(wxWindow* page) override;
    int CallOnGuiThread(int, stGuiCallRequest&) override { return 0; }

    tdxStandInPage* m_pPage = nullptr;
    std::vector<wxString> m_output;
    std::vector<int> m_commands;
    int m_nMergeMenuUpdates = 0;
};

class tdxStandInController : public ItdxPaneController, public ItdxColumnController {
public:
    explicit tdxStandInController(tdxStandInPage* page) : m_pPage(page) {}
    ItdxComparePage* GetOwner() override;
    CMainTextWrapper* GetFacade() override;
    CNavigation* GetNavigation() override;
    using ItdxPaneController::SetCurrentLine;
    void SetCurrentLine(int pane, int32_t row, int moveView, int flag2, int flag3) override;
    void SetCaretLine(int32_t line, int code) override;
    int32_t GetCaretLine(int code) override;
    void SetPairPositioned(int value) override { m_aPositioned[m_nCurrentPair == 2 ? 1 : 0] = value; }
    void SetActivePane(int pane, int positioning, int32_t caretLine, int mapList, int flag) override;
    void UpdateMapMarker(int pair, bool repaint) override;
    void SyncScroll(int flag) override;
    void ScrollByEvent(int kind, int32_t position, TDScrollBar* bar, int flag) override;
    void RefreshLayout(int scrollToBlock, int unused, int repeat) override;
    void ToggleScaledMap(int relayout) override;
    void ReopenPaneFile(int pane, ItdxComparePage*) override { m_calls.push_back("reopen " + std::to_string(pane)); }
    // A path is stored, shown and, with both panes named, compared; the open dialog is
    // only recorded.
    bool OpenFile(int pane, ItdxColumnPage* page, const wchar_t* path, const stOpenFileOptions& options) override;
    bool CloseFile(int pane, const stCloseFileOptions& options) override;

    tdxStandInPage* m_pPage;
    int32_t m_aCaret[2] = {0, 0};  // pane 1, the pair's second pane
    int32_t m_aPositioned[2] = {};
    int32_t m_nLastHorizontal = 0;
    // Calls the stand-in only records.
    std::vector<std::string> m_calls;
};

class tdxStandInPage : public wxFrame, public ItdxColumnPage {
public:
    explicit tdxStandInPage(const wxSize& size = wxSize(900, 600));
    ~tdxStandInPage() override;

    // Loads, compares and aligns two files; fills the panes. False (with the reason) when
    // a file cannot be loaded or the compare fails.
    bool Open(const wxString& path1, const wxString& path2, wxString* why = nullptr);
    // Lays the panes out in the client area and sets column widths and visible counts.
    bool Layout() override;
    // The first showing comes with the size the page is laid out for, as the main window's.
    bool Show(bool show = true) override;

    tdxPaneSessionDetails* GetPaneSession() override { return &m_session; }
    ItdxPaneController* GetController() override { return m_pController.get(); }
    wxWindow* GetPageWindow() override { return this; }
    void EditInQuillon() override { ++m_nEditorCalls; }

    // Column panels.
    void SetOpenStartPath(int pane, const wxString& path) override { m_aStartPath[pane - 1] = path; }
    ItdxColumnController* GetColumnController() override { return m_pController.get(); }
    int GetTitleText() override;
    void EnableGoButton(bool enable) override { m_bGoEnabled = enable; }
    void EnableGoButton2(bool enable) override { m_bGo2Enabled = enable; }
    void ShowHeldPath(int) override {}
    void RefusePath(int, const wxString&) override {}
    void CommitAddressBar() override;
    void OnPathSelected1() override { OpenChosenPath(1); }
    void OnPathSelected2() override { OpenChosenPath(2); }
    void OnEncodingButton1(const wxPoint&) override { m_encodingMenus.push_back(1); }
    void OnEncodingButton2(const wxPoint&) override { m_encodingMenus.push_back(2); }
    void OnEncodingButton3(const wxPoint&) override { m_encodingMenus.push_back(3); }
    tdxTextCompareFrm* FilePanel(int n) const { return m_aFilePanel[n - 1]; }
    tdxListBox* OutputList() const { return m_pOutput; }
    // Height the file panels' toolbars take above the file panes.
    int ToolbarHeight() const;
    // Opens a path into pane 1 or 2 as a dropped path is opened.
    bool OpenPaneFile(int pane, const wxString& path);
    void ClosePaneFile(int pane);
    const wxString& PageTitle() const { return m_strTitle; }

    CListCtrlText3Ex* FilePane(int n) const { return m_pController->m_pFilePane[n - 1]; }
    CListCtrlText3Ex* LineDetail(int n) const { return m_pController->m_pLineDetail[n - 1]; }
    CListCtrlText3Ex* MapList() const { return m_pController->m_pMapList[0]; }
    CScaleDiffMap* ScaledMap() const { return m_pController->m_pScaledMap[0]; }
    CRelPane* Strip() const { return m_pController->m_pRelPane; }
    CNavigation* Navigation() const { return m_pNavigation.get(); }
    CMainTextWrapper* Facade() const { return m_pFacade.get(); }
    tdxResult* Result() const { return m_pResult.get(); }
    tdxStandInAppState& AppState() { return m_appState; }
    tdxStandInMainLink& MainLink() { return m_mainLink; }
    tdxStandInController& Controller() { return *m_pController; }
    // Fills the panes again from the model (row counts, bars, markers), as the redraw
    // after a compare does.
    void FillPanes();
    // Each pane's id and rectangle in the frame's client pixels.
    std::vector<std::pair<int, wxRect>> Geometry() const;
    // Makes a difference current in the navigator (start rows 1-based; 0 none).
    void SetCurrentDifference(int32_t rowA, int32_t rowB);
    // Steps the navigator to the next difference, as Next Difference does.
    void GoToNextDifference();

    int m_nEditorCalls = 0;
    bool m_bGoEnabled = false;
    bool m_bGo2Enabled = false;
    wxString m_aStartPath[3];
    std::vector<int> m_encodingMenus;

private:
    void OpenChosenPath(int pane);
    // Shows the session's paths and encodings in the file panels.
    void ShowPanePaths();
    void ClearCompare();

    tdxPaneSessionDetails m_session;
    tdxStandInAppState m_appState;
    tdxStandInMainLink m_mainLink;
    tdxAppState* m_pPreviousState = nullptr;
    tdxMainWindowLink* m_pPreviousLink = nullptr;
    std::unique_ptr<CMainTextWrapper> m_pFacade;
    std::unique_ptr<CNavigation> m_pNavigation;
    std::unique_ptr<tdxResult> m_pResult;
    std::unique_ptr<CTextFile> m_pFile[2];
    std::unique_ptr<tdxStandInController> m_pController;
    tdxTextCompareFrm* m_pPanel[8] = {};
    tdxListBox* m_pOutput = nullptr;
    wxString m_strTitle;
};
