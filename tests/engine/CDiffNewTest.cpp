/*
 * Checks that CDiffNew, given a facade with two loaded slots, yields the hunks that the facade's
 * own CompareFiles yields, and that it compares no more lines than its counts allow. Both tests
 * load the slots first, then give the differ a result list and line counts, and only then call
 * Run. Hunks turns a result list into short strings, so that whole lists can be compared at once.
 */
#include "EngineFakes.h"
#include "FileLayerFakes.h"
#include "engine/diff/CDiffNew.h"
#include "engine/CMainTextWrapper.h"
#include "engine/model/tdxResult.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Moves the list's own cursor, hence the non-const reference. An empty list gives an empty vector.
std::vector<std::string> Hunks(tdxResult& list)
{
    std::vector<std::string> v;
    for (bool ok = list.First(); ok && list.GetCurrent(); ok = list.Next(false) != nullptr) {
        const stDiffHunk* h = list.GetCurrent();
        v.push_back(std::string(1, char(h->m_nKind)) + " " + std::to_string(h->m_nFirst1) + "-" +
                    std::to_string(h->m_nLast1) + " " + std::to_string(h->m_nFirst2) + "-" +
                    std::to_string(h->m_nLast2));
    }
    return v;
}
} // namespace

TEST(SecondDiffer, ReadsTheSlotsThroughTheFacade)
{
    tdxtest::FakeApp app;
    tdxtest::FakeFileOwner owner;
    owner.session.m_aFilePresent[0] = owner.session.m_aFilePresent[1] = 1;
    CMainTextWrapper facade(&owner);
    // CreateModel and CompareFiles report success as 1, LoadData and Run as 0.
    ASSERT_EQ(facade.CreateModel(0, 0), 1);
    const std::string a = "x\ny\nz\n", b = "x\nz\nw\n";
    ASSERT_EQ(facade.GetModel()->LoadData(0, reinterpret_cast<const uint8_t*>(a.data()), a.size(), 5), 0);
    ASSERT_EQ(facade.GetModel()->LoadData(1, reinterpret_cast<const uint8_t*>(b.data()), b.size(), 5), 0);

    tdxResult first(&owner), second(&owner);
    ASSERT_EQ(facade.CompareFiles(0, 1, &first), 1);
    CDiffNew diff(&owner, &facade);
    diff.m_pResult = &second;
    EXPECT_EQ(diff.Run(0, 1), 0); // line counts not set: nothing compared
    EXPECT_EQ(second.GetCount(), 0);
    diff.m_u32LineCountA = uint32_t(facade.GetLineCount(0));
    diff.m_u32LineCountB = uint32_t(facade.GetLineCount(1));
    ASSERT_EQ(diff.Run(0, 1), 0);
    EXPECT_EQ(Hunks(second), Hunks(first));
    // The two hunks are y deleted and w added after z: "d 2-2 1-1" and "a 3-3 3-3".
    EXPECT_EQ(second.GetCount(), 2);

    owner.m_nModelSwap = 1; // the facade is closed while results are installed
    EXPECT_EQ(diff.Run(0, 1), -1);
    CDiffNew noList(&owner, &facade);
    EXPECT_EQ(noList.Run(0, 1), -1);
}

TEST(SecondDiffer, LineCountsBelowTheSlotsBoundTheComparison)
{
    // Only the counted lines are compared, even where the slots go on equal.
    tdxtest::FakeApp app;
    tdxtest::FakeFileOwner owner;
    owner.session.m_aFilePresent[0] = owner.session.m_aFilePresent[1] = 1;
    CMainTextWrapper facade(&owner);
    ASSERT_EQ(facade.CreateModel(0, 0), 1);
    const std::string a = "a\nb\nc\nd\ne\nf\n", b = "a\nb\nc\nd\ne\nf\n";
    ASSERT_EQ(facade.GetModel()->LoadData(0, reinterpret_cast<const uint8_t*>(a.data()), a.size(), 5), 0);
    ASSERT_EQ(facade.GetModel()->LoadData(1, reinterpret_cast<const uint8_t*>(b.data()), b.size(), 5), 0);
    const struct {
        uint32_t a, b;
        std::vector<std::string> hunks;
    } cases[] = {
        {2, 4, {"a 2-2 3-4"}},
        {4, 2, {"d 3-4 2-2"}},
        {3, 3, {}},
    };
    for (const auto& c : cases) {
        // A fresh list and differ for each case keep hunks and counts from carrying over; the
        // loaded slots are shared.
        tdxResult list(&owner);
        CDiffNew diff(&owner, &facade);
        diff.m_pResult = &list;
        diff.m_u32LineCountA = c.a;
        diff.m_u32LineCountB = c.b;
        ASSERT_EQ(diff.Run(0, 1), 0);
        EXPECT_EQ(Hunks(list), c.hunks) << c.a << " " << c.b;
    }
}
