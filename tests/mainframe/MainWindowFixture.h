#pragma once
// The main window made in this process over real compare pages, and a compare as Go runs it.
#include "mainframe/TandemixXApp.h"
#include "mainframe/TandemixXFrame.h"
#include "mainframe/tdxCommandLine.h"
#include "commands/tdxConfigFiles.h"
#include "document/CTextModes.h"
#include "document/tdxCompareJob.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdxPageModals.h"
#include "engine/EngineHost.h"
#include "engine/support/tdxProgress.h"
#include "panes/tdxListBox.h"
#include "support/FrameFixture.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Holds the next compare of the process where its worker is about to build the view, until
// released (or the hold goes); later compares pass. The worker shares the state, so a
// worker still leaving the hook never outlives it.
class tdxCompareHold {
public:
    tdxCompareHold()
    {
        SetCompareStepHook([state = m_state](int step) {
            if (step != COMPARE_STEP_BUILD_VIEW)
                return;
            std::unique_lock<std::mutex> lock(state->mutex);
            if (state->used)
                return;
            state->used = true;
            state->held.store(true, std::memory_order_relaxed);
            state->changed.wait(lock, [&] { return state->released; });
        });
    }
    ~tdxCompareHold()
    {
        SetCompareStepHook({});
        Release();
    }
    // The worker has come to the hold (the GUI is served meanwhile). Read without ordering:
    // what the test does next stays unordered with the worker's work for a race checker,
    // as a user's input is.
    bool WaitHeld(int timeoutMs = 60000)
    {
        return tdxtest::WaitFor([this] { return IsHeld(); }, timeoutMs);
    }
    bool IsHeld() const { return m_state->held.load(std::memory_order_relaxed); }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }

private:
    struct stState {
        std::mutex mutex;
        std::condition_variable changed;
        bool used = false, released = false;
        std::atomic<bool> held{false};
    };
    std::shared_ptr<stState> m_state = std::make_shared<stState>();
};

// Answers every modal window of the page at once and keeps what it said.
class ToldModals : public ItdxPageModals {
public:
    ToldModals() { tdxSetPageModals(this); }
    ~ToldModals() override { tdxSetPageModals(nullptr); }
    int Message(wxWindow*, const wxString& text, const wxString&, long style) override
    {
        told.push_back(text);
        Asked();
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
    // As the dialog words it: its heading, the path and the reason.
    int FileError(wxWindow*, int, const wxString& path, const wxString& reason) override
    {
        told.push_back("Cannot open file: " + path + (reason.empty() ? wxString() : ": " + reason));
        Asked();
        return wxID_OK;
    }
    // What the window shows while a message is up (a modal window runs the event loop).
    void Asked()
    {
        if (whileAsked)
            whileAsked();
    }
    std::function<void()> whileAsked;
    bool OpenFile(wxWindow*, int, const wxString&, wxString& chosen) override
    {
        chosen = openAnswer;
        return !chosen.empty();
    }
    std::vector<wxString> told;
    wxString openAnswer;
};

// While it lives, the engine's progress texts reach the main window's status bar as the
// program's application object hands them over; everything else is the installed
// application's. Stops go through it too: it is the application the engine sees then.
class tdxProgressToWindow : public tdxEngineApp {
public:
    explicit tdxProgressToWindow(TandemixXFrame* main) : m_app(tdxGetEngineApp()), m_main(main)
    {
        tdxSetEngineApp(this);
    }
    ~tdxProgressToWindow() override { tdxSetEngineApp(&m_app); }
    bool GetJobRecord(uint32_t id, uint32_t* stop, int64_t* count) override { return m_app.GetJobRecord(id, stop, count); }
    void CountJob(uint32_t id, bool up) override { m_app.CountJob(id, up); }
    int64_t SetStopFlag(uint32_t id, bool stop) override { return m_app.SetStopFlag(id, stop); }
    void RemoveJobRecord(uint32_t id) override { m_app.RemoveJobRecord(id); }
    bool CheckFreeMemory(uint64_t need, uint64_t* surplus) override { return m_app.CheckFreeMemory(need, surplus); }
    uint64_t GetFreeMemory() override { return m_app.GetFreeMemory(); }
    bool PostProgressText(stProgressTextItem* item, bool unhandled) override
    {
        if (!item || !m_main)
            return m_app.PostProgressText(item, unhandled);
        m_main->QueueProgressText(item, unhandled);
        return true;
    }

private:
    tdxEngineApp& m_app;
    TandemixXFrame* m_main;
};

// The menu of a combo box's list while it is open on screen (a popup window holding a menu).
inline GtkWidget* ComboListMenu()
{
    GtkWidget* menu = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
        GtkWidget* window = GTK_WIDGET(node->data);
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (gtk_window_get_window_type(GTK_WINDOW(window)) == GTK_WINDOW_POPUP && gtk_widget_get_mapped(window) &&
            GTK_IS_MENU(child))
            menu = child;
    }
    g_list_free(windows);
    return menu;
}

// The item the open list highlights (-1 none).
inline int ComboListHighlight()
{
    GtkWidget* menu = ComboListMenu();
    if (!menu)
        return -1;
    GtkWidget* selected = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu));
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    const int at = selected ? g_list_index(items, selected) : -1;
    g_list_free(items);
    return at;
}

// An item picked from a combo box's (or a choice's) list as a user picks it: Alt+Down opens
// the list, Down or Up moves the highlight to the item, each key once the list shows the
// last one's move, and Return takes it. False when the list did not open, reach the item or
// close.
template <class Box>
inline bool PickFromList(Box* box, int item)
{
    if (!box || !tdxtest::FocusOn(box))
        return false;
    tdxtest::PressKeys("alt+Down");
    if (!tdxtest::WaitFor([] { return ComboListMenu() != nullptr; }))
        return false;
    tdxtest::WaitIdle(100);
    for (int moves = 0; ComboListHighlight() != item; ++moves) {
        const int at = ComboListHighlight();
        if (moves > static_cast<int>(box->GetCount()) + 2) {
            tdxtest::PressKeys("Escape");
            return false;
        }
        tdxtest::PressKeys(at < item ? "Down" : "Up");
        tdxtest::WaitFor([&] { return ComboListHighlight() != at; });
    }
    tdxtest::PressKeys("Return");
    return tdxtest::WaitFor([] { return ComboListMenu() == nullptr; });
}

// A window of the test's own that drags a file as a file manager does: a press on it starts
// the toolkit's drag of the file's URI, and the pointer, moved by the input tool, drops it.
class FileDragSource : public wxFrame {
public:
    explicit FileDragSource(const wxString& path) : wxFrame(nullptr, wxID_ANY, "drag source"), m_path(path)
    {
        SetSize(120, 80);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            // As a file manager offers a file: its URI list, also as plain text.
            wxDataObjectComposite offer;
            auto* files = new wxFileDataObject;
            files->AddFile(m_path);
            offer.Add(files, true);
            offer.Add(new wxTextDataObject("file://" + m_path + "\r\n"));
            wxDropSource source(offer, this);
            m_result = source.DoDragDrop(wxDrag_CopyOnly);
            m_done = true;
        });
    }
    void SetPath(const wxString& path) { m_path = path; }
    // Drags from the middle of this window to a point of another; false when the drag
    // did not end.
    bool DragTo(wxWindow* target, wxPoint at)
    {
        m_done = false;
        const wxPoint from = ClientToScreen(wxPoint(GetClientSize().x / 2, GetClientSize().y / 2));
        const wxPoint to = target->ClientToScreen(at);
        std::vector<std::string> steps{"xdotool", "mousemove", "--sync", std::to_string(from.x), std::to_string(from.y),
                                       "mousedown", "1"};
        // Moves in steps, each a motion the drag follows, then the release over the target.
        for (int i = 1; i <= 8; ++i) {
            steps.insert(steps.end(), {"sleep", "0.05", "mousemove", std::to_string(from.x + (to.x - from.x) * i / 8),
                                       std::to_string(from.y + (to.y - from.y) * i / 8)});
        }
        steps.insert(steps.end(), {"sleep", "0.3", "mouseup", "1"});
        tdxtest::RunTool(steps);
        return tdxtest::WaitFor([&] { return m_done; }, 20000);
    }
    wxDragResult m_result = wxDragNone;

private:
    wxString m_path;
    bool m_done = false;
};

class MainWindowTest : public tdxtest::FrameTest {
protected:
    // With messages, the command layer's messages (the settings files') are collected
    // there as "caption: text"; without, each is a failure.
    bool MakeMainWindow(std::vector<wxString>* messages = nullptr)
    {
        // No message box may wait for a click that never comes.
        SetCommandMessageSink([messages](const wxString& text, const wxString& caption) {
            if (messages)
                messages->push_back(caption + ": " + text);
            else
                ADD_FAILURE() << caption.utf8_string() << ": " << text.utf8_string();
        });
        TandemixXApp::WriteUserFiles();
        m_state = std::make_unique<tdxtest::TestAppState>(*m_options);
        if (!tdxtest::HaveDisplay())
            return false;
        // The pointer where an earlier test left it would rest on a tool or a box of the new
        // window, whose tooltip would come up over a pane a test reads.
        tdxtest::RunTool(tdxtest::PointerMove(wxPoint(0, 0)));
        m_main = GetMainFrame();
        m_main->Show();
        // Shown by the window manager at its size, and idle.
        tdxtest::WaitFor([&] { return m_main->IsShownOnScreen(); });
        tdxtest::WaitIdle(100);
        return true;
    }
    ~MainWindowTest() override
    {
        if (TandemixXFrame* main = FindMainFrame()) {
            main->Destroy();
            tdxtest::RunPendingEvents();
        }
        SetCommandMessageSink({});
    }
    // Puts two files into the page's boxes and compares them as Go does; an empty status
    // waits for the compare of the files, whatever it tells.
    bool CompareFiles(const std::string& a, const std::string& b, const wxString& status)
    {
        tdMDIChildFrame* page = m_main->GetActiveComparePage();
        if (!page)
            return false;
        tdxStartupArgs args;
        // As the program reads its arguments: the file-name conversion keeps any bytes.
        args.m_mapPaths[STARTUP_PATH_FILE] = {wxString(a.c_str(), *wxConvFileName), wxString(b.c_str(), *wxConvFileName)};
        args.m_aParams = args.m_mapPaths[STARTUP_PATH_FILE];
        args.m_bNoArguments = false;
        const CTextModes* before = page->GetMainView();
        const uint32_t views = before ? before->GetFacade()->GetViewCount() : 0;
        m_main->RunStartupArgs(args);
        return tdxtest::RunEventsUntil([&] {
            CTextModes* view = page->GetMainView();
            return !page->m_nBusy.load() && view && view->IsReady(true) &&
                   (status.empty() ? !page->IsJobRunning() && view->GetFacade()->GetViewCount() != views &&
                                         page->GetSessionPath(1) == args.m_aParams[0] &&
                                         page->GetSessionPath(2) == args.m_aParams[1]
                                   : page->GetStatusLine() == status);
        });
    }
    // What the user reads: a field of the status bar, and the lines of the output pane.
    wxString StatusText(int field) const
    {
        wxStatusBar* bar = m_main ? m_main->GetStatusBar() : nullptr;
        return bar && field < bar->GetFieldsCount() ? bar->GetStatusText(field) : wxString();
    }
    std::vector<wxString> OutputLines() const
    {
        std::vector<wxString> lines;
        if (tdxListBox* list = m_main ? m_main->GetOutputList() : nullptr)
            for (unsigned i = 0; i < list->GetCount(); ++i)
                lines.push_back(list->GetString(i));
        return lines;
    }
    TandemixXFrame* m_main = nullptr;
};

