#pragma once
// A main-window stand-in for tests of the window layers: a real AUI MDI parent frame with
// a list-box output pane, a five-field status bar and a log of the commands posted to it,
// installed as the main-window link for its life; an application state made from the
// options object; and a bounded wait that serves the event queue meanwhile (the GUI test
// main runs no event loop). GUI thread only, except CallOnGuiThread.
#include "app/tdxAppState.h"
#include "app/tdxHistories.h"
#include "app/tdxMainWindowLink.h"
#include "support/RealInput.h"

#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/listbox.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class tdxOptions;

namespace tdxtest {

// Serves pending, posted and idle events until `done` answers true or the time is up;
// answers the last answer of `done`.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = kStateWaitMs);
// Serves the events that are waiting now (a few rounds), without waiting for more.
void RunPendingEvents();

class TestFrame : public wxAuiMDIParentFrame, public tdxMainWindowLink {
public:
    TestFrame();
    ~TestFrame() override;

    wxListBox* GetOutputPane() const { return m_pOutput; }
    std::vector<wxString> OutputLines() const;
    // Closes every page as the user would, then serves the events that follow.
    void ClosePages();

    // tdxMainWindowLink.
    void AddOutputMessage(const wxString& text, int flag1 = 0, int flag2 = 0) override;
    void ClearOutputWindow() override;
    int GetPageCount() const override;
    wxWindow* GetActivePage() override;
    int GetStatusFieldCount() const override;
    void SetStatusWidths(int count, const int* widths) override;
    void SetStatusStyles(int count, const int* styles) override;
    void UpdateStatusBar() override;
    void PostCommand(int commandId) override;
    void UpdateMergeMenu() override {}
    void ApplyOptionsToSession(wxWindow* /*page*/) override {}
    int CallOnGuiThread(int id, stGuiCallRequest& request) override;

    // What the frame was asked to do.
    std::vector<int> m_postedCommands;
    std::vector<int> m_statusWidths;
    std::vector<int> m_statusStyles;
    int m_nStatusRefreshes = 0;
    int m_nOutputClears = 0;
    // Answers a run-on-GUI-thread request (default: 0 for every id).
    std::function<int(int id, stGuiCallRequest& request)> m_guiCall;
    // Runs for each posted command, on the GUI thread, after it is logged.
    std::function<void(int commandId)> m_onCommand;

private:
    wxAuiManager m_manager;
    wxListBox* m_pOutput = nullptr;
    std::mutex m_callMutex;
    std::condition_variable m_callDone;
};

// The application state as tests need it: the option copies taken from an options object
// when it is made, the histories, the colours from the colour option and the text font.
class TestAppState : public tdxAppState {
public:
    explicit TestAppState(tdxOptions& options);
    ~TestAppState() override;

    int GetVerticalLayout(bool threeWay) const override { return threeWay ? m_nVertical3 : m_nVertical; }
    void SetVerticalLayout(bool threeWay, int vertical) override;
    int GetSyncScroll() const override { return m_nSyncScroll; }
    void SetSyncScroll(int sync) override { m_nSyncScroll = sync; }
    int GetHorizontalSync() const override { return m_nHorizontalSync; }
    int GetBottomSync() const override { return m_nBottomSync; }
    int GetShowProgress() const override { return m_nShowProgress; }
    int GetShowLineDetail() const override { return m_nShowLineDetail; }
    int GetIndicateDifferences() const override { return m_nIndicate; }
    void SetIndicateDifferences(int indicate) override { m_nIndicate = indicate; }
    int GetSaveResultInUnicode() const override { return m_nUnicode; }
    int GetCheckChangedOutside() const override { return m_nChangedOutside; }
    int GetPrinting() const override { return m_nPrinting; }
    void SetPrinting(int printing) override { m_nPrinting = printing; }
    tdxHistories& GetHistories() override { return m_histories; }
    tdxColourTable& GetColourTable() override { return m_colours; }
    void LoadColourSettings() override;
    const wxFont& GetTextFont() const override { return m_font; }
    const wxString& GetStartupFolder() const override { return m_strStartupFolder; }
    int GetHScrollArrowWidth() const override { return m_nArrowWidth; }

    tdxOptions& m_options;
    int m_nVertical = 1;
    int m_nVertical3 = 1;
    int m_nSyncScroll = 1;
    int m_nHorizontalSync = 1;
    int m_nBottomSync = 1;
    int m_nShowProgress = 1;
    int m_nShowLineDetail = 0;
    int m_nIndicate = 1;
    int m_nUnicode = 0;
    int m_nChangedOutside = 0;
    int m_nPrinting = 0;
    int m_nArrowWidth = 16;
    wxString m_strStartupFolder;
    tdxHistories m_histories;
    tdxColourTable m_colours;
    wxFont m_font;
};

} // namespace tdxtest
