// Line and row records of the compare model: row index, lists, accessors.
#include "EngineFakes.h"
#include "engine/model/TextModel.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using tdxtest::FakeOwner;

namespace {

class TestModel : public CText3ModeResultWrapper {
public:
    using CText3ModeResultWrapper::CText3ModeResultWrapper;
    stModelSlot& Slot(uint8_t f) { return m_aSlot[f]; }

    void AddLines(uint8_t f, const std::vector<std::string>& lines)
    {
        stTextLine* pTail = m_aSlot[f].m_pList;
        while (pTail && pTail->m_pNext)
            pTail = pTail->m_pNext;
        for (const std::string& s : lines) {
            stTextLine* p = NewLineNode(f);
            p->m_nLength = uint32_t(s.size());
            p->m_pText = NewLineText(f, s.size() + 1);
            std::memcpy(p->m_pText, s.c_str(), s.size() + 1);
            AppendLineNode(f, p, pTail);
        }
        CountLines(f);
    }

    // Writes rows as the view build does: {line, state} per row.
    void SetRows(uint8_t f, const std::vector<std::pair<int, int>>& rows)
    {
        ASSERT_EQ(0, AllocRows(f, int32_t(rows.size())));
        ClearCounters(f);
        Slot(f).m_nRowCount = int32_t(rows.size());
        int32_t nCursor = 0;
        for (auto [line, state] : rows) {
            AppendRow(f, nCursor, line, uint8_t(state));
            CountRowState(f, uint8_t(state));
        }
        Slot(f).m_nRowCount = nCursor;
        BuildRowIndex(f, nCursor);
    }
};

// Lines x, y, z shown as: x | y (changed) | filler (2) | z | filler (5).
struct ModelFixture : ::testing::Test {
    FakeOwner owner;
    TestModel model{&owner, 0};
    void SetUp() override
    {
        model.AddLines(0, {"x\n", "y\n", "z"});
        model.SetRows(0, {{1, 0}, {2, 1}, {0, 2}, {3, 0}, {0, 5}});
    }
};

TEST(TextModel, FreshModelAnswersZeroEverywhere)
{
    FakeOwner owner;
    TestModel model(&owner, 1);
    EXPECT_EQ(1u, model.IsThreeWay());
    EXPECT_EQ(0u, model.IsViewBuilt());
    for (uint8_t f = 0; f < 6; ++f) {
        EXPECT_EQ(f < 4 ? 1 : 0, model.NeedsLoad(f));
        EXPECT_EQ(0, model.GetLineCount(f));
        EXPECT_EQ(0, model.GetRowCount(f));
        EXPECT_EQ(0, model.GetDiffRow(f, 1));
        EXPECT_EQ(0, model.GetEqualRowIndex(f, 1));
        EXPECT_EQ(0, model.GetLineOfRow(f, 1));
        EXPECT_EQ(0u, model.GetFileSize(f));
        EXPECT_EQ(nullptr, model.GetLineNode(f, 0, true));
        EXPECT_EQ(nullptr, model.GetLineNode(f, 1, false));
    }
}

TEST_F(ModelFixture, CountersFollowStateGroups)
{
    EXPECT_EQ(3, model.GetLineCount(0));
    EXPECT_EQ(5, model.GetRowCount(0));
    EXPECT_EQ(2, model.GetEqualCount(0));
    EXPECT_EQ(1, model.GetChangedCount(0));
    EXPECT_EQ(1, model.GetFillerCount(0));
    EXPECT_EQ(1, model.GetIgnoredCount(0));
    model.CountRowState(0, 8); // not a state
    model.CountRowState(0, 4);
    model.CountRowState(0, 7);
    EXPECT_EQ(2, model.GetFillerCount(0));
    EXPECT_EQ(2, model.GetIgnoredCount(0));

    owner.m_bSession = false; // counting needs the session record
    model.CountRowState(0, 1);
    EXPECT_EQ(1, model.GetChangedCount(0));
}

TEST_F(ModelFixture, ListsAndPositionsAreInverse)
{
    // Differing rows 2 and 3; equal rows 1, 4 and the ignored filler 5.
    struct {
        int k, diffRow, equalRow;
    } cases[] = {{-1, 0, 0}, {0, 0, 0}, {1, 2, 1}, {2, 3, 4}, {3, 3, 5}, {99, 3, 5}};
    for (auto c : cases) {
        EXPECT_EQ(c.diffRow, model.GetDiffRow(0, c.k)) << c.k;
        EXPECT_EQ(c.equalRow, model.GetEqualRow(0, c.k)) << c.k;
    }
    for (int r = 1; r <= 5; ++r) {
        if (int k = model.GetDiffRowIndex(0, r)) {
            EXPECT_EQ(r, model.GetDiffRow(0, k));
        }
        if (int k = model.GetEqualRowIndex(0, r)) {
            EXPECT_EQ(r, model.GetEqualRow(0, k));
        }
        EXPECT_NE(model.GetDiffRowIndex(0, r) != 0, model.GetEqualRowIndex(0, r) != 0) << r;
    }
    EXPECT_EQ(0, model.GetDiffRowIndex(0, -1));
    EXPECT_EQ(model.GetEqualRowIndex(0, 5), model.GetEqualRowIndex(0, 50)); // clamped to the row count
}

TEST_F(ModelFixture, RowsPointAtTheirLines)
{
    const int lineOfRow[] = {0, 1, 2, 0, 3, 0};
    for (int r = 0; r <= 5; ++r)
        EXPECT_EQ(lineOfRow[r], model.GetLineOfRow(0, r)) << r;
    EXPECT_EQ(0, model.GetLineOfRow(0, 6));
    EXPECT_EQ(0, model.GetLineOfRow(0, -1));

    for (int n = 1; n <= 3; ++n) {
        stTextLine* p = model.GetLineNode(0, n, true);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(uint32_t(n == 3 ? 4 : n), p->m_nRow);
    }
    EXPECT_EQ(std::string("z"), model.GetLineNode(0, 3, true)->m_pText);

    owner.m_bSession = false;
    EXPECT_EQ(0, model.GetLineOfRow(0, 1));
}

TEST_F(ModelFixture, LineNodeByLineAndByRow)
{
    uint8_t st = 9, last = 9;
    int32_t line = -1;
    // Line 0 is the dummy head.
    stTextLine* pHead = model.GetLineNode(0, 0, true, &st, &line, &last);
    EXPECT_EQ(model.GetLineList(0), pHead);
    EXPECT_EQ(0, line);
    EXPECT_EQ(0, last);

    ASSERT_NE(nullptr, model.GetLineNode(0, 3, true, &st, &line, &last));
    EXPECT_EQ(3, line);
    EXPECT_EQ(1, last);
    EXPECT_EQ(nullptr, model.GetLineNode(0, 4, true));
    EXPECT_EQ(nullptr, model.GetLineNode(0, -1, true));

    // A filler row: no node, but its state.
    EXPECT_EQ(nullptr, model.GetLineNode(0, 3, false, &st, &line, &last));
    EXPECT_EQ(2, st);
    model.GetLineNode(0, 2, true)->m_nState = 1;
    stTextLine* p = model.GetLineNode(0, 2, false, &st, &line, &last);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(std::string("y\n"), p->m_pText);
    EXPECT_EQ(1, st);
    EXPECT_EQ(2, line);
    EXPECT_EQ(0, last);
    EXPECT_NE(nullptr, model.GetLineNode(0, 4, false, &st, &line, &last));
    EXPECT_EQ(1, last);
    EXPECT_EQ(nullptr, model.GetLineNode(0, 6, false));

    stTextLine rec;
    model.GetLineRecord(0, 2, false, &rec, &line);
    EXPECT_EQ(p->m_pText, rec.m_pText);
    EXPECT_EQ(2, line);
    model.GetLineRecord(0, 5, false, &rec, &line);
    EXPECT_EQ(5, rec.m_nState);
    EXPECT_EQ(nullptr, rec.m_pText);
    EXPECT_EQ(0, line);
}

TEST_F(ModelFixture, ClearFileKeepsTheLines)
{
    model.Slot(0).m_nNeedsLoad = 0;
    model.ClearFile(0);
    EXPECT_EQ(1, model.NeedsLoad(0));
    EXPECT_EQ(0, model.GetLineCount(0));
    EXPECT_EQ(0, model.GetRowCount(0));
    EXPECT_EQ(0, model.GetDiffRow(0, 1));
    ASSERT_NE(nullptr, model.GetLineList(0));
    // The slot can be aligned again without a load.
    model.CountLines(0);
    EXPECT_EQ(3, model.GetLineCount(0));
    model.SetRows(0, {{1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(3, model.GetEqualCount(0));
    EXPECT_EQ(2, model.GetLineOfRow(0, 2));
}

TEST_F(ModelFixture, FreeRowsMarksOnlyLoadedSlots)
{
    model.Slot(0).m_nNeedsLoad = 0;
    model.Slot(1).m_nNeedsLoad = 0;
    model.FreeRows(-1, true);
    EXPECT_EQ(1, model.NeedsLoad(0));
    EXPECT_EQ(0, model.NeedsLoad(1)); // no line list
    EXPECT_EQ(nullptr, model.GetRowArray(0));
    EXPECT_EQ(0, model.GetLineOfRow(0, 1));

    model.Slot(0).m_nNeedsLoad = 0;
    model.MarkNeedsLoad(0, true, model.GetLineNode(0, 1, true)); // not the head
    EXPECT_EQ(0, model.NeedsLoad(0));
    model.MarkNeedsLoad(0, true, model.GetLineList(0));
    EXPECT_EQ(1, model.NeedsLoad(0));
    model.MarkNeedsLoad(1, false, nullptr);
    EXPECT_EQ(0, model.NeedsLoad(1));
    model.MarkNeedsLoad(1, true, nullptr);
    EXPECT_EQ(1, model.NeedsLoad(1));
}

TEST(TextModel, AppendRowStopsAtTheRowCount)
{
    FakeOwner owner;
    TestModel model(&owner, 0);
    ASSERT_EQ(0, model.AllocRows(1, 2));
    model.Slot(1).m_nRowCount = 2;
    int32_t cursor = 0;
    for (int i = 0; i < 4; ++i)
        model.AppendRow(1, cursor, i + 1, 0);
    EXPECT_EQ(2, cursor);
    EXPECT_EQ(2, model.GetRowArray(1)[2].m_nLine);
    EXPECT_EQ(0, model.GetRowArray(1)[3].m_nLine); // spare record untouched

    EXPECT_EQ(0, model.AllocRows(1, 0));
    EXPECT_EQ(nullptr, model.GetRowArray(1));
}

TEST(TextModel, RowsWithMissingLinesKeepTheWalkInBounds)
{
    // Rows that name lines beyond the list, or out of order, must not
    // move the walk past the end; a row shows the line it names, if any.
    FakeOwner owner;
    TestModel model(&owner, 0);
    model.AddLines(0, {"a\n", "b\n"});
    model.SetRows(0, {{2, 0}, {1, 0}, {5, 1}, {2, 0}});
    EXPECT_EQ(model.GetLineNode(0, 2, true), model.GetLineNode(0, 1, false));
    EXPECT_EQ(model.GetLineNode(0, 1, true), model.GetLineNode(0, 2, false));
    EXPECT_EQ(nullptr, model.GetLineNode(0, 3, false));
    EXPECT_EQ(1u, model.GetLineNode(0, 2, true)->m_nRow);
    EXPECT_EQ(0u, model.GetLineNode(0, 1, true)->m_nRow);
}

TEST(TextModel, ModelOwnsHeapAndPoolTexts)
{
    // Texts handed over with array new and texts from the pool are both
    // released when the model goes (checked by the address sanitizer).
    FakeOwner owner;
    auto* pModel = new TestModel(&owner, 0);
    pModel->AddLines(0, {"pool\n"});
    stTextLine* p = pModel->GetLineNode(0, 1, true);
    pModel->FreeLineText(0, p->m_pText);
    p->m_pText = new char[5]{'h', 'e', 'a', 'p', 0};
    p->m_pEdit = new stByteBuffer{3, new char[4]{'e', 'd', 't', 0}};
    p->m_nFlags = TL_EDITED;
    delete pModel;
}

} // namespace

namespace {

TEST(TextModel, RowIndexSeesNodesChangedAfterTheLineArray)
{
    // The row index reuses the line array only while no node was made or
    // freed since it was built: here one line comes in and one goes, so
    // the count alone would not tell.
    FakeOwner owner;
    TestModel model(&owner, 0);
    model.AddLines(0, {"a\n", "c\n", "d"});
    model.BuildLineArray(0);
    stTextLine* pA = model.GetLineNode(0, 1, true);
    stTextLine* pC = model.GetLineNode(0, 2, true);
    stTextLine* pB = model.NewLineNode(0);
    pB->m_pText = model.NewLineText(0, 3);
    std::memcpy(pB->m_pText, "b\n", 3);
    pB->m_nLength = 2;
    pB->m_pNext = pC;
    pA->m_pNext = pB;
    stTextLine* pD = pC->m_pNext;
    pC->m_pNext = nullptr;
    model.FreeLineNode(0, pD);
    model.CountLines(0);
    model.SetRows(0, {{1, 0}, {2, 1}, {3, 0}});
    EXPECT_EQ(pB, model.GetLineNode(0, 2, false));
    EXPECT_EQ(pC, model.GetLineNode(0, 3, false));
    EXPECT_EQ(pB, model.GetLineNode(0, 2, true));
    EXPECT_EQ(2u, pB->m_nRow);
}

} // namespace

namespace {

// The line array kept as runs of consecutive nodes answers every entry as a plain array
// would, through runs, single entries set later, null entries and lists whose nodes lie
// scattered (which turn it into a plain array).
TEST(LineIndex, AnswersAsAPlainArray)
{
    std::vector<stTextLine> nodes(400);
    std::vector<stTextLine*> expected;
    tdxLineIndex index;
    auto append = [&](stTextLine* p) {
        ASSERT_TRUE(index.Append(p));
        expected.push_back(p);
    };
    auto check = [&](const char* what) {
        ASSERT_EQ(int32_t(expected.size()), index.Size()) << what;
        for (int32_t n = -1; n <= index.Size(); ++n)
            ASSERT_EQ(n >= 0 && n < index.Size() ? expected[size_t(n)] : nullptr, index.At(n)) << what << " " << n;
    };
    append(&nodes[200]); // the head, made after the first line
    for (int i = 0; i < 50; ++i)
        append(&nodes[size_t(i)]);
    for (int i = 201; i < 260; ++i)
        append(&nodes[size_t(i)]);
    for (int i = 0; i < 3; ++i)
        append(nullptr);
    check("runs");
    for (int32_t n : {1, 25, 50, 51, 109, 111, 110, 0}) {
        stTextLine* p = n % 2 ? nullptr : &nodes[300 + size_t(n % 100)];
        ASSERT_TRUE(index.Set(n, p));
        expected[size_t(n)] = p;
        check("set");
    }
    EXPECT_FALSE(index.Set(index.Size(), nullptr));
    // Nodes that follow each other nowhere: a plain array.
    for (int i = 0; i < 300; ++i)
        append(&nodes[size_t((i * 7919) % 400)]);
    ASSERT_TRUE(index.Set(5, &nodes[5]));
    expected[5] = &nodes[5];
    index.Finish();
    check("scattered");
    index.Clear();
    expected.clear();
    check("cleared");
}

} // namespace
