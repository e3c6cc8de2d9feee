/*
 * Lets column panels run without the real application by recording what they ask for. The page
 * hands out its own controller, and both append each request they record to plain vectors that a
 * test compares whole, with the pane number first where a path belongs to it. The main window and
 * the message recorder register themselves globally while they live. The fixture ties these
 * together: it builds frame, page, main window and recorder in that order, and unregisters the
 * last two before the windows are deleted.
 */
#pragma once
// A compare page, controller, main window and message sink for the column panels, their
// path boxes and drop targets. The page is a real window; the controller records the
// opens and closes it is asked for and opens whatever regular file it is given.
#include "app/tdxMainWindowLink.h"
#include "engine/tdxMessages.h"
#include "panes/tdxColumnHost.h"

#include "panes/tdxTextCompareFrm.h"
#include "support/GuiTest.h"

#include <wx/file.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

namespace tdxtest {

struct RecordedMessage {
    wxString text;
    wxString caption;
    long style;
};

// The destructor sets the sink to null and does not restore an earlier one, so two recorders must
// not overlap: the end of either leaves none registered.
struct MessageRecorder : ItdxMessages {
    MessageRecorder() { tdxSetEngineMessages(this); }
    ~MessageRecorder() override { tdxSetEngineMessages(nullptr); }
    void ShowMessage(const wxString& text, const wxString& caption, long style) override
    {
        shown.push_back({text, caption, style});
    }
    std::vector<RecordedMessage> shown;
};

struct FakeColumnController : ItdxColumnController {
    bool OpenFile(int pane, ItdxColumnPage*, const wchar_t* path, const stOpenFileOptions& options) override
    {
        // An entry reads pane, path and a flag that is 1 when the path was given and 0 when the
        // options ask for a file. Opening /x/b.txt in pane 2 gives "2 /x/b.txt 1", and a null path
        // with askForFile set gives "1 (dialog) 0" for pane 1.
        opened.push_back(std::to_string(pane) + " " + (path ? wxString(path).utf8_string() : std::string("(dialog)")) +
                         " " + std::to_string(options.askForFile ? 0 : 1));
        if (!path)
            return dialogAnswer != 0;
        // A folder or a missing name gives false, but the request has been recorded by then.
        return wxFile::Exists(path);
    }
    bool CloseFile(int pane, const stCloseFileOptions&) override
    {
        closed.push_back(pane);
        return true;
    }
    std::vector<std::string> opened;
    std::vector<int> closed;
    // Stands for the outcome of the file dialog: 0 is a cancelled one, anything else a chosen
    // file.
    int dialogAnswer = 0;
};

struct FakeColumnPage : wxPanel, ItdxColumnPage {
    explicit FakeColumnPage(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}

    tdxPaneSessionDetails* GetPaneSession() override { return hasSession ? &session : nullptr; }
    // Panes count from 1 and the array has three places, so the pane must be 1, 2 or 3.
    void SetOpenStartPath(int pane, const wxString& path) override { startPaths[pane - 1] = path; }
    ItdxColumnController* GetColumnController() override { return &controller; }
    ItdxPaneController* GetController() override { return nullptr; }
    wxWindow* GetPageWindow() override { return this; }
    void EditInQuillon() override {}
    // Returns a running count in place of a title, so a test sees that titles were refreshed by
    // comparing the count before and after.
    int GetTitleText() override { return ++titles; }
    void EnableGoButton(bool enable) override { goButton.push_back(enable); }
    void EnableGoButton2(bool enable) override { goButton2.push_back(enable); }
    void ShowHeldPath(int) override {}
    void RefusePath(int pane, const wxString& path) override
    {
        refused.push_back(std::to_string(pane) + " " + path.utf8_string());
    }
    void CommitAddressBar() override { commits.push_back(m_nActiveAddressBar); }
    void OnPathSelected1() override { selected.push_back(1); }
    void OnPathSelected2() override { selected.push_back(2); }
    void OnEncodingButton1(const wxPoint&) override { encodingMenus.push_back(1); }
    void OnEncodingButton2(const wxPoint&) override { encodingMenus.push_back(2); }
    void OnEncodingButton3(const wxPoint&) override { encodingMenus.push_back(3); }

    // A test that wants a page without a session clears this before it builds the panel.
    bool hasSession = true;
    tdxPaneSessionDetails session;
    wxString startPaths[3];
    FakeColumnController controller;
    int titles = 0;
    std::vector<bool> goButton;
    std::vector<bool> goButton2;
    std::vector<int> commits;
    std::vector<std::string> refused;
    std::vector<int> selected;
    std::vector<int> encodingMenus;
};

// A main window whose active page is the one given.
struct FakeMainWindow : tdxMainWindowLink {
    // Keeps a plain pointer and does not own the page, so this object has to go before the page is
    // deleted.
    explicit FakeMainWindow(wxWindow* page) : active(page) { tdxSetMainWindowLink(this); }
    ~FakeMainWindow() override { tdxSetMainWindowLink(nullptr); }
    void AddOutputMessage(const wxString&, int, int) override {}
    void ClearOutputWindow() override {}
    int GetPageCount() const override { return active ? 1 : 0; }
    wxWindow* GetActivePage() override { return active; }
    int GetStatusFieldCount() const override { return 0; }
    void SetStatusWidths(int, const int*) override {}
    void SetStatusStyles(int, const int*) override {}
    void UpdateStatusBar() override {}
    void PostCommand(int) override {}
    void UpdateMergeMenu() override {}
    void ApplyOptionsToSession(wxWindow*) override {}
    int CallOnGuiThread(int, stGuiCallRequest&) override { return 0; }
    wxWindow* active;
};

// A frame holding a fake page that the main window shows, and a message recorder.
struct ColumnPageFixture : ::testing::Test {
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        frame = new wxFrame(nullptr, wxID_ANY, wxS("columns"), wxDefaultPosition, wxSize(900, 400));
        // The frame becomes the parent and owner of the page, and deleting the frame deletes the
        // page with its controller and records.
        page = new FakeColumnPage(frame);
        link = std::make_unique<FakeMainWindow>(page);
        messages = std::make_unique<MessageRecorder>();
    }
    void TearDown() override
    {
        // The main window still points to the page, so it is unregistered before the page goes. If
        // SetUp ended before the frame was made, the pointers are null, which reset and delete
        // accept.
        link.reset();
        messages.reset();
        delete frame; // now, before the fixture's fakes go
    }
    // The file panel of a pane, as the page keeps it.
    tdxTextCompareFrm* FilePanel(int pane)
    {
        // The page is the panel's parent and deletes it. Calling this again for the same pane
        // replaces the page's entry, but the earlier panel stays a child of the page.
        auto* panel = new tdxTextCompareFrm(page, pane, wxID_ANY, wxS("TextFrame"), wxDefaultPosition,
                                            wxSize(400, 300));
        page->m_aFilePanel[pane - 1] = panel;
        return panel;
    }

    wxFrame* frame = nullptr;
    FakeColumnPage* page = nullptr;
    std::unique_ptr<FakeMainWindow> link;
    std::unique_ptr<MessageRecorder> messages;
};

} // namespace tdxtest
