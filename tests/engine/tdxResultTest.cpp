// The hunk list: numbering, cursor, skipping, lookups, index and budget.
#include "EngineFakes.h"
#include "engine/model/tdxResult.h"

#include <gtest/gtest.h>
#include <string>

using tdxtest::FakeApp;
using tdxtest::FakeOwner;

namespace {

// Spells the list as one letter per record by following m_pNext from the unfiltered head, so the
// ignored 'f' and 'g' records show up too. An empty list gives an empty string.
std::string Kinds(tdxResult& r)
{
    std::string s;
    for (stDiffHunk* p = r.GetFirstRecord(false); p; p = p->m_pNext)
        s += char(p->m_nKind);
    return s;
}

// Appends one record per letter. A failed ASSERT leaves only this helper, so the calling test
// would go on with a shorter list.
void AddKinds(tdxResult& r, const std::string& kinds)
{
    // Each record covers one line on both sides, and the step of two leaves an unchanged line
    // between neighbours: 1, 3, 5 and so on.
    int line = 1;
    for (char k : kinds) {
        ASSERT_EQ(1, r.AddFields(line, line, line, line, uint8_t(k)));
        line += 2;
    }
}

TEST(tdxResult, RecordsAreNumberedAndLinked)
{
    FakeApp app;
    tdxResult r(nullptr);
    AddKinds(r, "fcgad");
    EXPECT_EQ(5, r.GetCount());
    int n = 0;
    stDiffHunk* pPrev = nullptr;
    for (stDiffHunk* p = r.GetFirstRecord(false); p; p = p->m_pNext) {
        EXPECT_EQ(++n, p->m_nNumber);
        EXPECT_EQ(pPrev, p->m_pPrev);
        pPrev = p;
    }
    // The loop leaves pPrev on the last record it visited, so this ties the stored tail to the end
    // of the m_pNext chain.
    EXPECT_EQ(r.GetLastRecord(false), pPrev);
    // The filtered ends pass over 'f' and 'g': from "fcgad" the first is 'c', record 2, while the
    // unfiltered head is still 'f'.
    EXPECT_EQ('c', r.GetFirstRecord(true)->m_nKind);
    EXPECT_EQ('d', r.GetLastRecord(true)->m_nKind);
    EXPECT_EQ(r.GetLastRecord(false), r.GetCurrent()); // the cursor follows the tail

    r.Clear();
    EXPECT_EQ(0, r.GetCount());
    EXPECT_EQ(nullptr, r.GetFirstRecord(true));
    EXPECT_FALSE(r.First());
    AddKinds(r, "a");
    EXPECT_EQ(1, r.GetCount());
    // Numbering starts again at 1 after Clear instead of going on from 6.
    EXPECT_EQ(1, r.GetFirstRecord(false)->m_nNumber);
}

TEST(tdxResult, CursorSkipsIgnoredRecords)
{
    FakeApp app;
    tdxResult r(nullptr);
    // The records are g1 c2 f3 f4 a5 g6, and the steps below follow these numbers.
    AddKinds(r, "gcffag");
    // First and Last go to the raw ends, even when an ignored record stands there.
    ASSERT_TRUE(r.First());
    EXPECT_EQ('g', r.GetCurrent()->m_nKind);
    EXPECT_EQ('c', r.Next(true)->m_nKind);
    // One filtered step goes from record 2 over 3 and 4 to 5.
    EXPECT_EQ('a', r.Next(true)->m_nKind);
    EXPECT_EQ(nullptr, r.Next(true)); // the trailing 'g' is skipped off the end
    EXPECT_EQ(nullptr, r.Next(true)); // and a null cursor stays null
    EXPECT_EQ(nullptr, r.Prev(true));

    ASSERT_TRUE(r.Last());
    EXPECT_EQ('a', r.Prev(true)->m_nKind);
    EXPECT_EQ('c', r.Prev(true)->m_nKind);
    // Going back differs from going forward: with nothing but ignored records before 'c', the step
    // stops on the head 'g' instead of running off to null. The next Prev, made from the head
    // itself, does give null.
    EXPECT_EQ('g', r.Prev(true)->m_nKind); // never past the head
    EXPECT_EQ(1, r.GetCurrent()->m_nNumber);
    EXPECT_EQ(nullptr, r.Prev(true));

    ASSERT_TRUE(r.Last());
    EXPECT_EQ('a', r.Prev(false)->m_nKind);
    // Unfiltered steps stop at ignored records as well: 6, 5, 4.
    EXPECT_EQ('f', r.Prev(false)->m_nKind);
}

TEST(tdxResult, OnlyIgnoredRecords)
{
    FakeApp app;
    tdxResult r(nullptr);
    AddKinds(r, "ffg");
    EXPECT_EQ(nullptr, r.GetFirstRecord(true));
    EXPECT_EQ(nullptr, r.GetLastRecord(true));
    // First succeeds because the list is not empty, although the filtered lookup above finds
    // nothing.
    ASSERT_TRUE(r.First());
    EXPECT_EQ(nullptr, r.Next(true));
    ASSERT_TRUE(r.Last());
    // From record 3 the backward step passes 2 and rests on record 1, ignored or not, where Next
    // gave null.
    EXPECT_EQ(r.GetFirstRecord(false), r.Prev(true));
}

TEST(tdxResult, LookupsByNumber)
{
    FakeApp app;
    // The same lookups must give the same answers with the index and without it.
    for (bool bIndex : {false, true}) {
        tdxResult r(nullptr);
        AddKinds(r, "acd");
        app.m_nFree = bIndex ? uint64_t(1) << 30 : 8; // too little for an index
        r.BuildIndex();
        EXPECT_EQ(bIndex, r.HasIndex());
        struct {
            int number;
            char kind;
        } cases[] = {{-1, 0}, {0, 0}, {1, 'a'}, {2, 'c'}, {3, 'd'}, {4, 0}};
        for (auto c : cases) {
            stDiffHunk h;
            // The fill makes a miss visible: a zero kind or number can then only come from GetHunk
            // having written it.
            std::memset(&h, 0x55, sizeof h);
            r.GetHunk(&h, c.number);
            EXPECT_EQ(uint8_t(c.kind), h.m_nKind) << c.number;
            // The numbers -1, 0 and 4 lie outside 1 to 3 and must give a zeroed record, number
            // included.
            EXPECT_EQ(c.kind ? c.number : 0, h.m_nNumber);
        }
        // Records added after the index are still found, never read past it.
        AddKinds(r, "bbbbbbbbbe");
        stDiffHunk h;
        // Three records plus ten make 13, so the 'e' is the last one and lies well beyond the
        // three that BuildIndex saw.
        r.GetHunk(&h, 13);
        EXPECT_EQ(uint8_t('e'), h.m_nKind);
        EXPECT_EQ(13, h.m_nNumber);
    }
}

TEST(tdxResult, ReadNextWalksToAZeroedRecord)
{
    FakeApp app;
    tdxResult r(nullptr);
    AddKinds(r, "ac");
    r.First();
    stDiffHunk h;
    // ReadNext copies the record under the cursor first and moves on afterwards, so the first call
    // gives 'a' itself and not its successor.
    r.ReadNext(&h);
    EXPECT_EQ('a', h.m_nKind);
    r.ReadNext(&h);
    EXPECT_EQ('c', h.m_nKind);
    // The cursor has run off the end. The buffer still holds 'c' from the last call, so the zeros
    // show that it is overwritten.
    r.ReadNext(&h);
    EXPECT_EQ(0, h.m_nKind);
    EXPECT_EQ(0, h.m_nLast2);
    r.GetCurrentHunk(&h);
    EXPECT_EQ(0, h.m_nKind);
    r.Last();
    // ReadPrev has the same order: it copies 'c', then steps back to 'a'.
    r.ReadPrev(&h);
    EXPECT_EQ('c', h.m_nKind);
    EXPECT_EQ('a', r.GetCurrent()->m_nKind);
}

TEST(tdxResult, LineOffsetAppliesInTextMode)
{
    FakeApp app;
    FakeOwner owner;
    for (int mode : {3, 5}) {
        owner.m_session.m_nCompareMode = mode;
        tdxResult r(&owner);
        // Set before the record is added, since the stored fields themselves are expected to hold
        // the shifted numbers.
        r.m_nLineOffset = 10;
        r.AddFields(0, 0, 3, 4, 'a');
        stDiffHunk* p = r.GetFirstRecord(false);
        EXPECT_EQ(0, p->m_nFirst1) << "a 0 line stays 0";
        EXPECT_EQ(mode == 3 ? 13 : 3, p->m_nFirst2);
        EXPECT_EQ(mode == 3 ? 14 : 4, p->m_nLast2);
    }
}

TEST(tdxResult, BudgetAsksRarely)
{
    FakeApp app;
    {
        // A large surplus: asked once, then a subtraction per record.
        tdxResult r(nullptr);
        AddKinds(r, std::string(1000, 'c'));
        EXPECT_EQ(1, app.m_nMemoryAsks);
    }
    {
        // A small surplus: asked at most once per megabyte of records.
        app.m_nMemoryAsks = 0;
        // 1000 bytes cover just 31 records of 32 bytes, so asking whenever the surplus ran out
        // would cost far more questions.
        app.m_nSurplus = 1000;
        tdxResult r(nullptr);
        const int n = 100000; // 3.2 MB at 32 bytes a record
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(1, r.AddFields(i, i, i, i, 'c'));
        // 3,200,000 bytes fill three megabytes and begin a fourth, with one question for each.
        EXPECT_EQ(4, app.m_nMemoryAsks);
        EXPECT_FALSE(r.IsOutOfMemory());
    }
}

TEST(tdxResult, RefusedRecordRaisesTheFlag)
{
    FakeApp app;
    app.m_bGrant = false;
    tdxResult r(nullptr);
    char* pBuffer = new char[16];
    // The buffer goes in by address; after a refusal it still belongs to the caller, which frees
    // it below.
    EXPECT_EQ(0, r.AddFields(1, 1, 1, 1, 'c', &pBuffer));
    EXPECT_TRUE(r.IsOutOfMemory());
    EXPECT_EQ(0, r.GetCount());
    delete[] pBuffer; // a budget refusal leaves the caller's buffer alone

    app.m_bGrant = true;
    // The application would grant memory now, but the earlier refusal stands until the next
    // question is due.
    EXPECT_EQ(0, r.AddFields(1, 1, 1, 1, 'c')); // within the same megabyte: no new question
    EXPECT_EQ(1, app.m_nMemoryAsks);
    EXPECT_TRUE(r.IsOutOfMemory());
    r.Clear();
    EXPECT_TRUE(r.IsOutOfMemory()); // never reset
}

TEST(tdxResult, DefaultBudgetNeverGrantsMoreThanIsFree)
{
    // The engine's own answer (no application installed): a need near the top of the
    // range must not wrap around the reserve and be granted.
    tdxEngineApp& app = tdxGetEngineApp();
    uint64_t nSurplus = 5;
    // Adding a reserve to a need this large would overflow to a small number, which would then
    // seem to fit.
    EXPECT_FALSE(app.CheckFreeMemory(UINT64_MAX, &nSurplus));
    EXPECT_FALSE(app.CheckFreeMemory(UINT64_MAX - 8, &nSurplus));
    // A refusal leaves the caller's surplus as it was.
    EXPECT_EQ(5u, nSurplus);
    EXPECT_TRUE(app.CheckFreeMemory(0, &nSurplus));
    EXPECT_LE(nSurplus, app.GetFreeMemory());
}

TEST(tdxResult, CopyAttachAndDetach)
{
    FakeApp app;
    FakeOwner owner;
    tdxResult src(&owner);
    AddKinds(src, "fac");
    src.SetTag(42);
    tdxResult copy(src);
    // The copy takes the tag and the records but not the owner.
    EXPECT_EQ(nullptr, copy.GetOwner());
    EXPECT_EQ(42, copy.GetTag());
    EXPECT_EQ("fac", Kinds(copy));
    // Different heads show that the records themselves were duplicated, not shared.
    EXPECT_NE(src.GetFirstRecord(false), copy.GetFirstRecord(false));

    stDiffHunk *pHead, *pTail;
    // The chain leaves the list through its two ends, and copy is empty afterwards.
    copy.DetachRecords(&pHead, &pTail);
    EXPECT_EQ(0, copy.GetCount());
    EXPECT_EQ(nullptr, copy.GetFirstRecord(false));
    tdxResult other(nullptr);
    other.AttachRecords(pHead, pTail);
    // Only the two ends are handed over, yet the count and the filtered ends come out right for
    // the new list.
    EXPECT_EQ(3, other.GetCount());
    // Attaching puts the cursor on the head, unlike adding, which leaves it on the tail.
    EXPECT_EQ(pHead, other.GetCurrent());
    EXPECT_EQ('a', other.GetFirstRecord(true)->m_nKind);
    EXPECT_EQ('c', other.GetLastRecord(true)->m_nKind);
}

} // namespace
