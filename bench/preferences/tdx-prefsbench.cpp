// Preferences benchmark: the real program compares two generated files with HOME on tmpfs,
// then times the Preferences dialog: the first construction and showing, a later showing
// (which reloads every page), Apply of one edit (store, menu rebuild, both option files),
// a key scheme change (refill and sort of the command list) and OK after an Assign (the
// commands.xml rewrite and the rebuild). Prints the first figure and medians in ms.
//   tdx-prefsbench [--repeats N] [--show SECONDS [PAGE[:TAB[:TAB]]]]
// --show keeps the dialog on screen on a page (0-9) and tab for a look, and times nothing.
#include "mainframe/TandemixXApp.h"
#include "mainframe/TandemixXFrame.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "preferences/Configuration.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Handles the waiting events, then gives one idle pass, where wxWidgets does work it has put off,
// such as UI updates.
void Drain()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

// ProcessEvent runs the handlers before it returns, so a clock read straight after Send has their
// full cost in it.
void Send(wxWindow* window, wxEvent& event)
{
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

void Click(Configuration* dialog, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    Send(dialog->FindWindow(id), event);
}

// Sorts its own copy. With an even count it takes the upper of the two middle values: 20 samples
// give index 10, the eleventh smallest. No samples give 0.
double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

class BenchApp : public TandemixXApp {
public:
    bool OnInit() override
    {
        if (!TandemixXApp::OnInit())
            return false;
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.Start(50);
        return true;
    }
    int m_nRepeats = 20;
    int m_nShowSeconds = 0;
    int m_nShowPage = 7;
    std::vector<int> m_tabs;

private:
    void Poll()
    {
        TandemixXFrame* frame = FindMainFrame();
        tdMDIChildFrame* page = frame ? frame->GetActiveComparePage() : nullptr;
        CTextModes* view = page ? page->GetMainView() : nullptr;
        // A null page leaves view null too, so the test stops before page is used.
        if (!view || page->IsBusy() || !view->IsReady(true)) {
            if (++m_nPolls > 600) {
                std::fprintf(stderr, "no compare finished\n");
                m_timer.Stop();
                frame->Close(true);
            }
            return;
        }
        // Stopped before Run, whose Drain calls dispatch events: a further tick would enter Poll
        // again and start a second run inside the first.
        m_timer.Stop();
        if (m_nShowSeconds > 0)
            Show(frame, page);
        else
            Run(frame, page);
    }

    void Show(TandemixXFrame* frame, tdMDIChildFrame* page)
    {
        Configuration* dialog = tdxShowPreferences(frame, page);
        dialog->GetPageBook()->SetSelection(size_t(std::clamp(m_nShowPage, 0, 9)));
        // Tabs of the page's notebook and of the notebook inside that tab.
        wxWindow* inside = dialog->GetPageBook()->GetCurrentPage();
        // Goes one notebook deeper per entry. The cast sets book back to null for a child of
        // another kind, so null after the search means that no direct child is a notebook. That,
        // or a tab out of range, ends the descent and keeps the tabs chosen so far.
        for (int tab : m_tabs) {
            wxNotebook* book = nullptr;
            for (wxWindow* child : inside->GetChildren())
                if ((book = dynamic_cast<wxNotebook*>(child)))
                    break;
            if (!book || tab < 0 || size_t(tab) >= book->GetPageCount())
                break;
            book->SetSelection(size_t(tab));
            inside = book->GetPage(size_t(tab));
        }
        // The timer is a member because it has to outlive this method, which returns while the
        // dialog is still on screen.
        m_close.Bind(wxEVT_TIMER, [frame](wxTimerEvent&) { frame->Close(true); });
        m_close.StartOnce(m_nShowSeconds * 1000);
    }

    // Each round begins and ends with the dialog open, and goes through Cancel, reshow, Apply,
    // scheme change, Assign with OK, and reopening. The message hook is set first so that a
    // question about a key in use gets its answer without a box waiting for a click.
    void Run(TandemixXFrame* frame, tdMDIChildFrame* page)
    {
        // A key another command holds is taken from it.
        tdxSetPrefsMessageHook([](const wxString&, const wxString&, long) { return int(wxYES); });
        auto start = Clock::now();
        Configuration* dialog = tdxShowPreferences(frame, page);
        Drain();
        std::printf("first-show-ms %.2f\n", Ms(start));

        std::vector<double> reshow, apply, scheme, assign;
        // Looked up once and used in all rounds, so Cancel and OK must leave the dialog and these
        // controls alive.
        auto* listCommands = wxDynamicCast(dialog->FindWindow(10048), wxListCtrl);
        auto* choice = wxDynamicCast(dialog->FindWindow(10053), wxChoice);
        wxWindow* keyPage = dialog->GetPageBook()->GetPage(7);
        auto* field = wxDynamicCast(keyPage->FindWindow(10116), wxTextCtrl);
        auto* stripes = wxDynamicCast(dialog->FindWindow(10078), wxCheckBox);
        for (int r = 0; r < m_nRepeats; ++r) {
            Click(dialog, wxID_CANCEL);
            Drain();
            start = Clock::now();
            tdxShowPreferences(frame, page);
            Drain();
            reshow.push_back(Ms(start));

            // SetValue sends no event, so the checkbox event is sent by hand. Flipping the box
            // gives Apply a changed setting in each round.
            stripes->SetValue(!stripes->GetValue());
            wxCommandEvent tick(wxEVT_CHECKBOX, 10078);
            tick.SetInt(stripes->GetValue());
            Send(stripes, tick);
            start = Clock::now();
            Click(dialog, wxID_APPLY);
            apply.push_back(Ms(start));

            // Steps through entries 0 to 4 and back to 0, so the choice differs from the current
            // one. SetSelection sends no event either.
            const int next = (choice->GetSelection() + 1) % 5;
            choice->SetSelection(next);
            wxCommandEvent chosen(wxEVT_CHOICE, 10053);
            chosen.SetInt(next);
            start = Clock::now();
            Send(choice, chosen);
            scheme.push_back(Ms(start));

            listCommands->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, 10048);
            selected.m_itemIndex = 3;
            Send(listCommands, selected);
            for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
                wxKeyEvent key(type);
                // F11 in even rounds and F10 in odd ones, so two rounds in a row do not assign the
                // same key.
                key.m_keyCode = WXK_F11 - (r % 2);
                key.SetId(10116);
                Send(field, key);
            }
            start = Clock::now();
            Click(dialog, 10118);
            Click(dialog, wxID_OK);
            // Read before Drain, so the time is that of the two clicks, without events they leave
            // in the queue.
            assign.push_back(Ms(start));
            Drain();
            tdxShowPreferences(frame, page);
            Drain();
        }
        std::printf("reshow-ms %.2f\napply-ms %.2f\nscheme-change-ms %.2f\nassign-ok-ms %.2f\n", Median(reshow),
                    Median(apply), Median(scheme), Median(assign));
        std::fflush(stdout);
        frame->Close(true);
    }

    wxTimer m_timer;
    wxTimer m_close;
    int m_nPolls = 0;
};

// Two files of a few hundred lines that differ every tenth line.
void WriteFiles(const std::string& dir)
{
    std::ofstream a(dir + "/a.txt");
    std::ofstream b(dir + "/b.txt");
    for (int i = 0; i < 400; ++i) {
        a << "line " << i << " of the first file\n";
        b << "line " << i << (i % 10 == 0 ? " changed" : " of the first file") << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // On the heap because wxWidgets deletes the application object when wxEntry cleans up.
    auto* app = new BenchApp;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeats") && i + 1 < argc) {
            app->m_nRepeats = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--show") && i + 1 < argc) {
            app->m_nShowSeconds = std::max(1, std::atoi(argv[++i]));
            // PAGE[:TAB[:TAB]]
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                const std::string place = argv[++i];
                app->m_nShowPage = std::atoi(place.c_str());
                // atoi stops at a colon: 7:1:2 gives page 7 and the tabs 1 and 2.
                for (size_t at = place.find(':'); at != std::string::npos; at = place.find(':', at + 1))
                    app->m_tabs.push_back(std::atoi(place.c_str() + at + 1));
            }
        } else {
            std::fprintf(stderr, "usage: tdx-prefsbench [--repeats N] [--show SECONDS [PAGE[:TAB[:TAB]]]]\n");
            return 2;
        }
    }
    // A private HOME on tmpfs: the option files and commands.xml are written there.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/tdx-prefsbench-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer ending in
    // a null.
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back('\0');
    if (!mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string home = dir.data();
    // Set before wxEntry, so that the program's startup already sees the private folder.
    setenv("HOME", home.c_str(), 1);
    WriteFiles(home);
    const std::string a = home + "/a.txt";
    const std::string b = home + "/b.txt";
    char* args[] = {argv[0], const_cast<char*>(a.c_str()), const_cast<char*>(b.c_str()), nullptr};
    int count = 3;
    wxApp::SetInstance(app);
    const int status = wxEntry(count, args);
    // With an error code, a failed removal throws nothing and leaves the exit status as it was.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
