// Progress steps: what they post, and how they answer polls when a stop
// comes from another thread.
#include "EngineFakes.h"
#include "engine/support/tdxProgress.h"

#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using tdxtest::FakeApp;
using tdxtest::FakeOwner;

namespace {

// Keeps the percents of running updates only: begin posts have state 0 and closing posts are
// marked final, so neither gets into the list.
std::vector<int> Percents(FakeApp& app)
{
    std::vector<int> v;
    for (auto* p : app.m_posted)
        if (p->m_nState == 1 && !p->m_nFinal)
            v.push_back(p->m_nPercent);
    return v;
}

TEST(tdxProgress, PostsAtMostOneTextPerPercent)
{
    FakeApp app;
    FakeOwner owner;
    {
        tdxProgress pr(&owner);
        pr.Start(1000, "Step", 1);
        EXPECT_EQ(1u, owner.m_nProgressRunning.load());
        for (uint64_t pos = 1; pos <= 1000; ++pos)
            ASSERT_EQ(1, pr.Update(pos));
        pr.End(tdxProgress::ST_COMPLETE);
        EXPECT_EQ(0u, owner.m_nProgressRunning.load());
    }
    std::vector<int> v = Percents(app);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(0, v.front());
    // Whole percents from 0 to 100 give at most 101 different values, although Update is called
    // 1000 times.
    EXPECT_LE(v.size(), 101u);
    for (size_t i = 1; i < v.size(); ++i)
        EXPECT_LT(v[i - 1], v[i]) << i;
    auto texts = app.Texts();
    // The index equals the percent here because Start posts 0 and steps of one in 1000 skip no
    // percent, so the 43rd text is 42%.
    EXPECT_EQ(L"Step 42% Completed", texts[42]);
    EXPECT_EQ(L"Complete", texts.back());
    EXPECT_EQ(1, app.m_posted.back()->m_nFinal);
    EXPECT_EQ(7, app.m_posted.back()->m_nJobId);
}

TEST(tdxProgress, BigStepsPostOnce)
{
    FakeApp app;
    FakeOwner owner;
    tdxProgress pr(&owner);
    pr.Start(1000, "S", 1);
    for (int i = 0; i < 50; ++i)
        pr.Update(600); // one jump, many polls
    // 600 of 1000 is 60%; the first call posts it and the other 49 find the percent unchanged.
    EXPECT_EQ((std::vector<int>{0, 60}), Percents(app));
}

TEST(tdxProgress, TotalsAndClamping)
{
    FakeApp app;
    FakeOwner owner;
    {
        tdxProgress pr(&owner);
        pr.Start(0, "Zero", 1);
        pr.Update(5); // a total of 0 counts as 1
        EXPECT_EQ(100, Percents(app).back());
    }
    {
        tdxProgress pr(&owner);
        pr.Start(10, "Over", 1);
        EXPECT_EQ(1, pr.Update(25));
        // A position past the total is cut back to it, 25 to 10, so the percent stops at 100 and
        // the step still goes on.
        EXPECT_EQ(10u, pr.GetPosition());
        EXPECT_EQ(100, Percents(app).back());
    }
}

TEST(tdxProgress, QuietPageAndOtherJobsShowNothing)
{
    FakeApp app;
    FakeOwner owner;
    owner.m_nQuiet = 1;
    {
        tdxProgress pr(&owner);
        pr.Begin("Begin", 1);
        pr.Start(100, "Quiet", 1);
        EXPECT_EQ(1u, owner.m_nProgressRunning.load()); // still marked running
        EXPECT_EQ(1, pr.Update(50));
        pr.End(tdxProgress::ST_COMPLETE);
    }
    EXPECT_TRUE(app.m_posted.empty());
    EXPECT_EQ(0u, owner.m_nProgressRunning.load());

    owner.m_nQuiet = 0;
    // Built while the session is still on job 7, so the step belongs to that job when the id
    // changes to 8; building it after the change would make it current and its texts would be
    // posted.
    tdxProgress pr(&owner);
    owner.m_session.m_nJobId = 8; // the page moved on to another job
    pr.Start(100, "Stale", 1);
    EXPECT_EQ(1, pr.Update(50));
    pr.End(tdxProgress::ST_COMPLETE);
    EXPECT_TRUE(app.m_posted.empty());

    tdxProgress noOwner(nullptr); // nothing to show, but the step goes on
    noOwner.Start(10, "Alone", 1);
    EXPECT_EQ(1, noOwner.Update(5));
}

TEST(tdxProgress, BeginPostsTheStepText)
{
    FakeApp app;
    FakeOwner owner;
    tdxProgress pr(&owner);
    pr.BeginNumbered(17, 1);
    ASSERT_EQ(1u, app.m_posted.size());
    EXPECT_EQ(L"17", app.Texts()[0]);
    EXPECT_EQ(1, app.m_posted[0]->m_nBegin);
    EXPECT_EQ(0, app.m_posted[0]->m_nState);
    EXPECT_EQ(3, app.m_posted[0]->m_nCompareMode);
}

TEST(tdxProgress, CountsItselfAsARunningJob)
{
    FakeApp app;
    FakeOwner owner;
    // An odd start value, so a count that was never written cannot pass for a real one.
    int64_t count = -9;
    {
        tdxProgress a(&owner), b(&owner);
        ASSERT_TRUE(app.GetJobRecord(7, nullptr, &count));
        EXPECT_EQ(2, count);
    }
    // The inner block has ended, so both destructors have run and taken their steps off the job's
    // count.
    ASSERT_TRUE(app.GetJobRecord(7, nullptr, &count));
    EXPECT_EQ(0, count);
}

TEST(tdxProgress, StopFromAnotherThread)
{
    FakeApp app;
    FakeOwner owner;
    owner.m_nStopWord = 1; // a compare started
    tdxProgress pr(&owner);
    pr.Start(1000000, "Long", 0);
    EXPECT_EQ(1, pr.CheckContinue());
    std::thread gui([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The job's flag is set before the stop word, and the release store keeps that order for a
        // thread that reads the word with acquire: once it sees the word change, it also finds the
        // flag set.
        app.SetStopFlag(7, true);
        owner.m_nStopWord.store(0, std::memory_order_release); // the Stop command
    });
    uint64_t pos = 0;
    // A deadline, so a stop that never arrives fails the checks below instead of hanging the test
    // run.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pr.Update(++pos) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    gui.join();
    // The stop is lasting: polls after the one that ended the loop still answer 0.
    EXPECT_EQ(0, pr.Update(pos));
    EXPECT_EQ(0, pr.CheckContinue());

    // The next step of the same job stops too: only a new job clears it.
    tdxProgress next(&owner);
    EXPECT_EQ(0, next.CheckContinue());
    app.SetStopFlag(7, false); // a new compare job starts
    // A new object is used because the stop was seen by the earlier ones; with the flag cleared, a
    // step built now may run.
    tdxProgress fresh(&owner);
    EXPECT_EQ(1, fresh.CheckContinue());
}

TEST(tdxProgress, StopWithoutAJobRecordStops)
{
    FakeApp app;
    FakeOwner owner;
    tdxProgress pr(&owner);
    app.RemoveJobRecord(7);
    EXPECT_EQ(1, pr.CheckContinue()); // nothing changed: no question asked
    // The changed counter makes the next poll look up the job; its record is gone, and that counts
    // as a stop rather than as leave to continue.
    app.m_nStopCounter.fetch_add(1);
    EXPECT_EQ(0, pr.CheckContinue());
    EXPECT_EQ(0, pr.Update(1));
}

} // namespace
