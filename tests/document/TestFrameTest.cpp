// The test frame that hosts compare pages: what it logs and how its wait serves events.
#include "support/FrameFixture.h"

#include <wx/statusbr.h>

#include <atomic>
#include <thread>

namespace {

using tdxtest::FrameTest;
using tdxtest::RunEventsUntil;

TEST_F(FrameTest, LinkLogsOutputStatusAndCommands)
{
    // The frame is a real window, so this test needs a display, unlike StateCopiesTheOptions
    // below.
    TDX_NEED_DISPLAY();
    ASSERT_TRUE(MakeFrame());
    EXPECT_EQ(tdxGetMainWindowLink(), m_frame);
    EXPECT_EQ(tdxGetAppState(), m_state.get());
    EXPECT_EQ(m_frame->GetStatusFieldCount(), 5);
    EXPECT_EQ(m_frame->GetPageCount(), 0);

    // A line break inside one message starts a new output line.
    m_frame->AddOutputMessage("one\ntwo");
    EXPECT_EQ(m_frame->OutputLines(), (std::vector<wxString>{"one", "two"}));
    m_frame->ClearOutputWindow();
    EXPECT_TRUE(m_frame->OutputLines().empty());

    const int widths[] = {-3, 150, 110, -2, 120};
    m_frame->SetStatusWidths(5, widths);
    EXPECT_EQ(m_frame->m_statusWidths, (std::vector<int>{-3, 150, 110, -2, 120}));

    m_frame->PostCommand(30045);
    EXPECT_TRUE(m_frame->m_postedCommands.empty()) << "a posted command runs later";
    EXPECT_TRUE(RunEventsUntil([&] { return !m_frame->m_postedCommands.empty(); }));
    EXPECT_EQ(m_frame->m_postedCommands, (std::vector<int>{30045}));
}

TEST_F(FrameTest, WorkerCallRunsOnTheGuiThread)
{
    TDX_NEED_DISPLAY();
    ASSERT_TRUE(MakeFrame());
    // The answer tells which thread ran the call: 60003 + 1 on the GUI thread, -1 elsewhere. Both
    // differ from 0, so the wait below ends either way.
    m_frame->m_guiCall = [](int id, stGuiCallRequest&) { return wxThread::IsMain() ? id + 1 : -1; };
    std::atomic<int> result{0};
    std::thread worker([&] {
        stGuiCallRequest request;
        result = m_frame->CallOnGuiThread(60003, request);
    });
    // Events have to be served before the join. The worker waits in CallOnGuiThread for this
    // thread, so joining first would block both.
    EXPECT_TRUE(RunEventsUntil([&] { return result.load() != 0; }));
    worker.join();
    EXPECT_EQ(result.load(), 60004);
}

TEST_F(FrameTest, StateCopiesTheOptions)
{
    // Set before MakeFrame, because the state takes its copy of the options there.
    m_options->m_bVertical = false;
    m_options->m_bHorizontalScrollSynch = false;
    MakeFrame();
    EXPECT_EQ(m_state->GetVerticalLayout(false), 0);
    EXPECT_EQ(m_state->GetVerticalLayout(true), 1);
    EXPECT_EQ(m_state->GetHorizontalSync(), 0);
    // A change made through the state is also written back to the options.
    m_state->SetVerticalLayout(false, 1);
    EXPECT_TRUE(m_options->m_bVertical);
    EXPECT_TRUE(m_state->GetStartupFolder().EndsWith("/"));
}

} // namespace
