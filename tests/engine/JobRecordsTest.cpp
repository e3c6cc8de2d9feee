// Job records: the counting rules, and exact counts under concurrent calls.
#include "engine/support/JobRecords.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Checks the job records from a single thread first, where later steps depend on the records that
// earlier ones left, and then from eight threads at once. The concurrent part pairs its up and
// down counts so that the final numbers can be predicted exactly.
TEST(JobRecords, CountingRules)
{
    tdxJobRecords jobs;
    // Preloaded with 9, so the zeros below prove that a failed lookup still writes both outputs.
    uint32_t stop = 9;
    int64_t count = 9;
    EXPECT_FALSE(jobs.GetJobRecord(1, &stop, &count));
    EXPECT_EQ(0u, stop);
    EXPECT_EQ(0, count);
    EXPECT_FALSE(jobs.GetJobRecord(1, nullptr, nullptr));

    jobs.CountJob(1, false); // down first: a record with -1
    ASSERT_TRUE(jobs.GetJobRecord(1, &stop, &count));
    EXPECT_EQ(-1, count);
    jobs.CountJob(1, true); // a negative count restarts from 0
    jobs.GetJobRecord(1, &stop, &count);
    EXPECT_EQ(1, count);

    EXPECT_EQ(0, jobs.SetStopFlag(2, false)); // makes a record
    ASSERT_TRUE(jobs.GetJobRecord(2, &stop, &count));
    EXPECT_EQ(0u, stop);
    EXPECT_EQ(1, jobs.SetStopFlag(1, true));
    jobs.GetJobRecord(1, &stop, &count);
    EXPECT_EQ(1u, stop);

    jobs.RemoveJobRecord(3); // none: nothing happens
    // Records 1 and 2 remain; removing an unknown id neither adds nor drops one.
    EXPECT_EQ(2u, jobs.GetRecordCount());
    jobs.RemoveJobRecord(1);
    EXPECT_FALSE(jobs.GetJobRecord(1, &stop, &count));
    EXPECT_EQ(1u, jobs.GetRecordCount());

    stPrgrsStartStopParams req;
    req.m_nId = 2;
    req.m_nOperation = 9; // unknown operation
    // Record 2 exists, yet the unknown operation must still overwrite this 1 with 0.
    req.m_nFound = 1;
    jobs.UpdateJobRecord(&req);
    EXPECT_EQ(0, req.m_nFound);
    req.m_nId = 5;
    req.m_nOperation = tdxJobRecords::OP_UPDATE;
    req.m_nAction = 9; // unknown action still makes a record
    jobs.UpdateJobRecord(&req);
    EXPECT_TRUE(jobs.GetJobRecord(5, nullptr, nullptr));
    jobs.UpdateJobRecord(nullptr);
}

TEST(JobRecords, NoCallIsLostUnderConcurrency)
{
    tdxJobRecords jobs;
    const int nThreads = 8, nRounds = 5000;
    std::atomic<bool> go{false};
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; ++t)
        threads.emplace_back([&, t] {
            // Holds the threads until all are created, so that their calls overlap.
            while (!go.load())
                std::this_thread::yield();
            // Eight threads share ids 1 to 3: threads 0, 3 and 6 use id 1, for instance.
            uint32_t id = uint32_t(t % 3) + 1;
            for (int i = 0; i < nRounds; ++i) {
                jobs.CountJob(id, true);
                // Id 100 is only counted up, so a lost call would show as a total below 8 * 5000 =
                // 40000.
                jobs.CountJob(100, true);
                if (!jobs.GetJobRecord(id, nullptr, nullptr))
                    ++missing; // a query must never be dropped
                jobs.SetStopFlag(id, i % 2 == 0);
                // Each thread counts up before it counts down, so the count cannot go below 0 and
                // the restart rule for negative counts stays out of play.
                jobs.CountJob(id, false);
            }
        });
    go = true;
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, missing.load());
    int64_t count = -1;
    for (uint32_t id = 1; id <= 3; ++id) {
        // A record whose count has returned to 0 must still be there.
        ASSERT_TRUE(jobs.GetJobRecord(id, nullptr, &count));
        EXPECT_EQ(0, count) << id;
    }
    ASSERT_TRUE(jobs.GetJobRecord(100, nullptr, &count));
    EXPECT_EQ(int64_t(nThreads) * nRounds, count);
    EXPECT_EQ(4u, jobs.GetRecordCount());
}

} // namespace
