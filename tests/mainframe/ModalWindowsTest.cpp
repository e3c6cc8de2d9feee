// The main window under a modal window, as the user meets it: the tooltip that was up when
// the print dialog or a file's error box came (the tool clicked, Ctrl+P, Return in a path
// box) is gone from the screen, and none comes up for the pointer over the window's tools
// and boxes until the modal window has gone; a tooltip shows again after it.
#include "MainWindowFixture.h"

#include "app/tdxUiHooks.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/toolbar.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class ModalWindows : public MainWindowTest {
protected:
    ~ModalWindows() override { tdxapp::SetFileErrorHandler({}); }
    bool ComparedWindow()
    {
        if (!MakeMainWindow())
            return false;
        m_main->SetPrinterProbe([] { return true; });
        // The program's own error box for a path, as its start installs it.
        TandemixXFrame::InstallServices();
        m_options->m_bShowMessageIfFileDoesNotExist = true;
        return CompareFiles(m_dir.write("a.txt", "one\ntwo\n"), m_dir.write("b.txt", "one\nthree\n"),
                            wxS("Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    }
    wxToolBar* BarWith(int toolId) const
    {
        for (wxWindow* child : m_main->GetChildren())
            if (auto* bar = dynamic_cast<wxToolBar*>(child); bar && bar->IsShownOnScreen() && bar->FindById(toolId))
                return bar;
        return nullptr;
    }
};

bool ToolTipShown()
{
    return !tdxtest::FindToolTipWindows(getpid()).empty();
}

// The pointer onto a point, from beside it, as a hand comes to rest there.
void Hover(wxPoint at)
{
    tdxtest::RunTool(tdxtest::PointerMove(at + wxPoint(-3, 0)));
    tdxtest::RunTool(tdxtest::PointerMove(at));
}

} // namespace

TEST_F(ModalWindows, NoToolTipOfTheWindowIsUpWhileAModalWindowIs)
{
    TDX_NEED(ComparedWindow(), "a display");
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1400, 900)));
    ASSERT_TRUE(tdxtest::Activate(m_main));
    wxToolBar* bar = BarWith(ID_FILE_PRINT_RESULT);
    ASSERT_NE(bar, nullptr);
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    tdxComboBox* box = page->GetPaneHeader(1)->GetPathBox();
    CListCtrlText3Ex* pane = page->GetMainView()->m_pFilePane[1];
    const wxPoint tool = bar->ClientToScreen(tdxtest::ToolPoint(bar, ID_FILE_PRINT_RESULT));
    const wxPoint inBox = box->ClientToScreen(wxPoint(30, box->GetSize().y / 2));
    const wxPoint away = pane->ClientToScreen(wxPoint(pane->GetClientSize().x / 2, pane->GetClientSize().y / 2));
    struct stCase {
        const char* m_pName;
        bool m_bInBox;            // the pointer rests on the path box, else on the tool
        const char* m_pKeys;      // what the user does then: keys, or a click where the pointer is
        const char* m_pTitle;     // the modal window that comes
        const char* m_pCloseKeys; // how the user closes it
    } cases[] = {
        {"the Print Result tool clicked", false, nullptr, "^Print$", "Escape"},
        {"Ctrl+P under the tool's tooltip", false, "ctrl+p", "^Print$", "Escape"},
        {"Return on a missing path under the box's tooltip", true, "Return", "^Tandemix Error!$", "Return"},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        if (c.m_bInBox) {
            ASSERT_TRUE(tdxtest::FocusOn(box));
            tdxtest::PressKeys("ctrl+a");
            tdxtest::TypeText(wxString::FromUTF8(m_dir.file("missing.txt")));
            ASSERT_TRUE(tdxtest::WaitFor([&] { return box->GetValue() == wxString::FromUTF8(m_dir.file("missing.txt")); }))
                << box->GetValue();
        } else {
            ASSERT_TRUE(tdxtest::FocusOn(pane));
        }
        tdxtest::RunTool(tdxtest::PointerMove(away));
        ASSERT_TRUE(tdxtest::WaitFor([] { return !ToolTipShown(); }));
        const wxPoint at = c.m_bInBox ? inBox : tool;
        const auto hovered = std::chrono::steady_clock::now();
        Hover(at);
        ASSERT_TRUE(tdxtest::WaitFor(ToolTipShown)) << "no tooltip came for the pointer at rest";
        // How long the toolkit took to bring one up on this machine now: a second one is
        // waited for far longer than that.
        const auto showMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  hovered).count();
        const int waitMs = int(std::max<long long>(2000, 4 * showMs));
        // The user's side runs beside the window, which serves its modal loop meanwhile.
        std::atomic<bool> done{false};
        bool cameUp = false, gone = false, cameBack = false, closed = false;
        std::thread user([&] {
            if (c.m_pKeys)
                tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", c.m_pKeys});
            else
                tdxtest::RunTool({"xdotool", "click", "1"});
            std::vector<unsigned long> modal;
            cameUp = tdxtest::WaitFor([&] {
                modal = tdxtest::FindWindows(c.m_pTitle, getpid());
                return !modal.empty();
            });
            if (cameUp) {
                gone = tdxtest::WaitFor([] { return !ToolTipShown(); });
                // Over the tool or the box again, and along the bar.
                for (const wxPoint& point : {at, tool + wxPoint(40, 0), at}) {
                    tdxtest::RunTool(tdxtest::PointerMove(point + wxPoint(-3, 0)));
                    tdxtest::RunTool(tdxtest::PointerMove(point));
                    cameBack = cameBack || tdxtest::WaitFor(ToolTipShown, waitMs / 3);
                }
                const std::string window = std::to_string(modal.front());
                tdxtest::RunTool({"xdotool", "windowactivate", "--sync", window});
                tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", c.m_pCloseKeys});
                closed = tdxtest::WaitFor([&] { return tdxtest::FindWindows(c.m_pTitle, getpid()).empty(); });
            }
            done = true;
        });
        const bool ended = tdxtest::WaitFor([&] { return done.load(); }, 4 * tdxtest::kStateWaitMs);
        user.join();
        ASSERT_TRUE(ended);
        ASSERT_TRUE(cameUp) << "the modal window never came";
        EXPECT_TRUE(gone) << "the tooltip stayed over the modal window";
        EXPECT_FALSE(cameBack) << "a tooltip came up under the modal window";
        ASSERT_TRUE(closed);
        ASSERT_TRUE(tdxtest::Activate(m_main));
    }
    // With no modal window the tooltips are there again.
    tdxtest::RunTool(tdxtest::PointerMove(away));
    ASSERT_TRUE(tdxtest::WaitFor([] { return !ToolTipShown(); }));
    Hover(tool);
    EXPECT_TRUE(tdxtest::WaitFor(ToolTipShown));
}
