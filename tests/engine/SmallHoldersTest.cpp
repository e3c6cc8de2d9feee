/*
 * Checks three small helpers of the engine, each by itself: a pair of values that can be taken
 * once, a set of search criteria whose reset is only partial, and a thread that reports its end by
 * an event. The thread test needs no running event loop, as it handles the sink's queue by hand
 * once the thread has ended.
 */
#include "engine/support/CHighlightResult.h"
#include "engine/bytes/tdxCompareThread.h"
#include "engine/support/tdxDuplicateCriteria.h"

#include <gtest/gtest.h>

#include <limits>

TEST(HighlightResult, TakeGivesTheValuesOnce)
{
    CHighlightResult h;
    EXPECT_FALSE(h.First());
    EXPECT_EQ(h.GetCursor(), 0u);
    h.Set(11, 22);
    EXPECT_TRUE(h.First());
    EXPECT_EQ(h.GetCursor(), 11u);
    // Nonzero start values show that the second Take really writes zeros.
    CHighlightResult::Word a = 9, b = 9;
    h.Take(&a, &b);
    EXPECT_EQ(a, 11u);
    EXPECT_EQ(b, 22u);
    h.Take(&a, &b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
    h.Set(5, 6);
    h.Clear();
    EXPECT_FALSE(h.First());
}

TEST(DuplicateCriteria, ResetKeepsTextsAndLists)
{
    tdxDuplicateCriteria c;
    EXPECT_EQ(c.m_dLimit, std::numeric_limits<double>::max());
    c.m_strText1 = "one";
    c.m_strText4 = "four";
    c.m_uFlags[2] = 7;
    c.m_dLimit = 3.0;
    c.m_uNumber7 = 4;
    wxArrayString names;
    names.Add("x");
    names.Add("y");
    c.AddToList2(names);
    c.AddToList2(names);
    c.Reset();
    EXPECT_EQ(c.m_strText1, "one");
    EXPECT_TRUE(c.m_strText4.empty());
    EXPECT_EQ(c.m_uFlags[2], 0u);
    EXPECT_EQ(c.m_dLimit, std::numeric_limits<double>::max());
    EXPECT_EQ(c.m_uNumber7, 4u);
    // Two names added twice give four entries: adding appends, keeps duplicates, and Reset leaves
    // the list alone.
    ASSERT_EQ(c.m_pList2->size(), 4u);
    EXPECT_EQ((*c.m_pList2)[3], "y");
    EXPECT_TRUE(c.m_pList1->empty());
    EXPECT_EQ(&tdxDuplicateCriteria::Get(), &tdxDuplicateCriteria::Get());
}

namespace {
struct FinishedSink : wxEvtHandler {
    int count = 0;
    int lastId = 0;
    // The pending list may not exist until an event has been queued, so the pointer is tested
    // first.
    bool Pending() const { return m_pendingEvents && !m_pendingEvents->IsEmpty(); }
    FinishedSink() { Bind(tdEVT_COMPARE_FINISHED, &FinishedSink::OnFinished, this); }
    void OnFinished(wxThreadEvent& e)
    {
        ++count;
        lastId = e.GetId();
    }
};
} // namespace

TEST(CompareThread, PostsTheFinishedEventOnlyToItsTarget)
{
    FinishedSink sink;
    {
        tdxCompareThread quiet(1);
        ASSERT_TRUE(quiet.Start());
        quiet.Wait();
    }
    EXPECT_FALSE(sink.Pending());

    tdxCompareThread t(2);
    t.SetTarget(&sink);
    ASSERT_TRUE(t.Start());
    t.Wait();
    EXPECT_EQ(sink.count, 0); // queued, not handled on the worker
    ASSERT_TRUE(sink.Pending());
    sink.ProcessPendingEvents();
    EXPECT_EQ(sink.count, 1);
    // lastId starts at 0, so -1 can only come from the handled event.
    EXPECT_EQ(sink.lastId, -1);
}
