#pragma once
// A test with a private home folder, a fresh options object, the application state made
// from it and, when a display exists, the test frame. Window layers' tests derive from it.
#include "support/GuiTest.h"
#include "support/RealInput.h"
#include "support/TempDir.h"
#include "support/TestFrame.h"

#include "options/tdxFolders.h"
#include "options/tdxOptions.h"

#include <memory>

namespace tdxtest {

class FrameTest : public ::testing::Test {
protected:
    FrameTest() : m_home("HOME", m_dir.path().c_str()), m_tmp("TMPDIR", m_dir.path().c_str())
    {
        InitConfigPaths("", "");
        m_options = tdxOptions::Get();
    }
    ~FrameTest() override
    {
        if (m_frame) {
            m_frame->ClosePages();
            m_frame->Destroy();
            RunPendingEvents();
        }
        m_state.reset();
        tdxOptions::Destroy();
    }

    // Makes the application state (after the test has set the options it wants) and the
    // frame; false without a display.
    bool MakeFrame()
    {
        m_state = std::make_unique<TestAppState>(*m_options);
        if (!HaveDisplay())
            return false;
        m_frame = new TestFrame;
        m_frame->Show();
        // Shown by the window manager at its size, and laid out: a busy manager maps late.
        if (!WaitFor([&] { return m_frame->IsShownOnScreen(); }))
            return false;
        WaitIdle(100);
        return true;
    }
    // Waits until a page of the frame is on screen and laid out at a size of its own, as it
    // is when a user first meets it: a page made before that lays its panes out later, and
    // what its panes place by their width (their scroll bars) follows then.
    bool WaitPageLaidOut(wxWindow* page)
    {
        const bool shown = WaitFor([&] {
            return page->IsShownOnScreen() && page->GetClientSize().x > 100 && page->GetClientSize().y > 100;
        });
        WaitIdle(100);
        return shown;
    }

    TempDir m_dir;
    ScopedEnv m_home;
    ScopedEnv m_tmp;
    tdxOptions* m_options = nullptr;
    std::unique_ptr<TestAppState> m_state;
    TestFrame* m_frame = nullptr;
};

} // namespace tdxtest
