// Aligned rows: filler rows, states, kind letters, counters and the row indexes built
// from hunk lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/diff/CDiff.h"
#include "engine/EngineFakes.h"
#include "engine/model/TextModel.h"
#include "engine/model/tdxResult.h"

namespace {

struct Hunk {
    int32_t first1, last1, first2, last2;
    char kind;
};

class ViewBuildTest : public ::testing::Test {
protected:
    ViewBuildTest()
    {
        m_owner.m_session.m_aFilePresent[0] = m_owner.m_session.m_aFilePresent[1] = 1;
    }
    void Load(const std::string& left, const std::string& right)
    {
        ASSERT_EQ(0, m_model.LoadData(0, reinterpret_cast<const uint8_t*>(left.data()), left.size(), 2, 1));
        ASSERT_EQ(0, m_model.LoadData(1, reinterpret_cast<const uint8_t*>(right.data()), right.size(), 2, 2));
    }
    int Build(const std::vector<Hunk>& hunks)
    {
        for (const Hunk& h : hunks)
            m_list.AddFields(h.first1, h.last1, h.first2, h.last2, static_cast<uint8_t>(h.kind));
        return m_model.BuildView(&m_list, nullptr, nullptr, nullptr, nullptr);
    }
    // "line:state:letter" per row ("-" for a filler's line, "." for no letter).
    std::vector<std::string> Rows(uint8_t f)
    {
        std::vector<std::string> out;
        for (int32_t r = 1; r <= m_model.GetRowCount(f); ++r) {
            uint8_t state = 0;
            int32_t line = 0;
            stTextLine* n = m_model.GetLineNode(f, r, false, &state, &line);
            char b[48];
            const char kind = n && n->m_nKind ? static_cast<char>(n->m_nKind) : '.';
            if (n)
                std::snprintf(b, sizeof b, "%d:%d:%c", line, state, kind);
            else
                std::snprintf(b, sizeof b, "-:%d:%c", state, kind);
            out.push_back(b);
        }
        return out;
    }

    tdxtest::FakeApp m_app;
    tdxtest::FakeOwner m_owner;
    CText3ModeResultWrapper m_model{&m_owner, 0};
    tdxResult m_list{&m_owner};
};

using V = std::vector<std::string>;

TEST_F(ViewBuildTest, IdenticalFilesGiveOneEqualRowPerLine)
{
    Load("x\ny\n", "x\ny\n");
    EXPECT_EQ(0, Build({}));
    EXPECT_EQ(V({"1:0:.", "2:0:."}), Rows(0));
    EXPECT_EQ(V({"1:0:.", "2:0:."}), Rows(1));
    EXPECT_EQ(1u, m_model.IsViewBuilt());
    EXPECT_EQ(2, m_model.GetEqualCount(0));
    EXPECT_EQ(0, m_model.GetDiffRow(0, 1));
}

TEST_F(ViewBuildTest, DeletionFacesAFillerRow)
{
    Load("x\ny\nz", "x\nz");
    EXPECT_EQ(1, Build({{2, 2, 1, 1, 'd'}}));
    EXPECT_EQ(V({"1:0:.", "2:1:d", "3:0:."}), Rows(0));
    // The filler row carries no node; its state is the row's.
    EXPECT_EQ(V({"1:0:e", "-:3:.", "2:0:."}), Rows(1));
    EXPECT_EQ(2, m_model.GetDiffRow(0, 1));
    EXPECT_EQ(2, m_model.GetDiffRow(1, 1));
    EXPECT_EQ(1, m_model.GetDiffRowIndex(1, 2));
    EXPECT_EQ(1, m_model.GetChangedCount(0));
    EXPECT_EQ(1, m_model.GetFillerCount(1));
    // Hunk numbers: the hunk a line belongs to or the next one; 0 after the last.
    EXPECT_EQ(1u, m_model.GetLineNode(0, 1, true)->m_nHunk);
    EXPECT_EQ(0u, m_model.GetLineNode(0, 3, true)->m_nHunk);
}

TEST_F(ViewBuildTest, InsertionAtTheStartAndChangeOfUnequalSize)
{
    Load("a\nb\nc", "n\na\nB1\nB2\nB3\nc");
    EXPECT_EQ(1, Build({{0, 0, 1, 1, 'a'}, {2, 2, 3, 5, 'c'}}));
    EXPECT_EQ(V({"-:2:.", "1:0:.", "2:1:c", "-:2:.", "-:2:.", "3:0:."}), Rows(0));
    EXPECT_EQ(V({"1:1:a", "2:0:.", "3:1:c", "4:1:c", "5:1:c", "6:0:."}), Rows(1));
    EXPECT_EQ(3, m_model.GetFillerCount(0));
    EXPECT_EQ(4, m_model.GetChangedCount(1));
    // Differing rows 1, 3, 4, 5 on the right; equal rows are those with a line in state 0.
    EXPECT_EQ(5, m_model.GetDiffRow(1, 4));
    EXPECT_EQ(5, m_model.GetDiffRow(1, 99));
    EXPECT_EQ(6, m_model.GetEqualRow(1, 2));
}

TEST_F(ViewBuildTest, IgnoredLinesKeepStateZeroAndFaceIgnoredFillers)
{
    Load("a\n\nb", "a\nb");
    EXPECT_EQ(1, Build({{2, 2, 1, 1, 'f'}}));
    EXPECT_EQ(V({"1:0:.", "2:0:.", "3:0:."}), Rows(0));
    EXPECT_EQ(V({"1:0:.", "-:6:.", "2:0:."}), Rows(1));
    EXPECT_EQ(1, m_model.GetIgnoredCount(1));
    EXPECT_EQ(0, m_model.GetDiffRow(1, 1));
    // The ignored filler is an equal row of the filtered views.
    EXPECT_EQ(2, m_model.GetEqualRow(1, 2));
}

TEST_F(ViewBuildTest, BuildMeasuresTheLongestLineAndNeedsASession)
{
    Load("ab\nabcdef\n", "x\n");
    EXPECT_EQ(1, Build({{1, 3, 1, 2, 'c'}}));
    EXPECT_EQ(7, m_model.GetLongestLine(0));
    EXPECT_EQ(2, m_model.GetLongestLine(1));
    m_owner.m_bSession = false;
    EXPECT_EQ(-100, m_model.BuildView(&m_list, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, m_model.IsViewBuilt());
}

// Hunks that do not fit the line lists end the walk after its bound; rows past a slot's
// last line are fillers.
TEST_F(ViewBuildTest, HunksBeyondTheLinesCannotRunAway)
{
    Load("a\nb", "a\nb");
    EXPECT_EQ(1, Build({{5, 9, 7, 20, 'c'}}));
    EXPECT_LE(m_model.GetRowCount(0), 4);
    EXPECT_EQ(V({"1:0:.", "2:0:."}), Rows(0));
}

} // namespace

namespace {

// Three-way: slot 2 (the copy of file 2 that faces file 3) keeps step with slot 1, so a
// filler on one side of file 2 becomes a change filler on the other pair's rows too.
TEST(ViewBuildThreeWay, CopyOfTheMiddleFileStaysInStep)
{
    tdxtest::FakeApp app;
    tdxtest::FakeOwner owner;
    owner.m_session.m_nCompareMode = 4;
    for (uint32_t& present : owner.m_session.m_aFilePresent)
        present = 1;
    CText3ModeResultWrapper model(&owner, 1);
    const std::string texts[4] = {"a\nb\nc", "a\nc", "a\nc", "a\nc\nd"};
    for (uint8_t f = 0; f < 4; ++f)
        ASSERT_EQ(0, model.LoadData(f, reinterpret_cast<const uint8_t*>(texts[f].data()), texts[f].size(), 2));
    tdxResult list12(&owner), list23(&owner);
    list12.AddFields(2, 2, 1, 1, 'd');
    list23.AddFields(2, 2, 3, 3, 'a');
    EXPECT_EQ(1, model.BuildView(&list12, &list23, nullptr, nullptr, nullptr));
    auto rows = [&](uint8_t f) {
        std::vector<std::string> out;
        for (int32_t r = 1; r <= model.GetRowCount(f); ++r) {
            uint8_t state = 0;
            int32_t line = 0;
            stTextLine* n = model.GetLineNode(f, r, false, &state, &line);
            char b[48];
            std::snprintf(b, sizeof b, "%d:%d", n ? line : 0, state);
            out.push_back(b);
        }
        return out;
    };
    EXPECT_EQ(V({"1:0", "2:1", "3:0", "0:2"}), rows(0));
    EXPECT_EQ(V({"1:0", "0:3", "2:0", "0:3"}), rows(1));
    EXPECT_EQ(V({"1:0", "0:2", "2:0", "0:2"}), rows(2));
    EXPECT_EQ(V({"1:0", "0:3", "2:0", "3:1"}), rows(3));

    // A third file with more lines than the first two together still gets a row for each.
    const std::string more[4] = {"a", "a", "a", "x\ny\na"};
    for (uint8_t f = 0; f < 4; ++f)
        ASSERT_EQ(0, model.LoadData(f, reinterpret_cast<const uint8_t*>(more[f].data()), more[f].size(), 2));
    tdxResult none(&owner), inserted(&owner);
    inserted.AddFields(0, 0, 1, 2, 'a');
    EXPECT_EQ(1, model.BuildView(&none, &inserted, nullptr, nullptr, nullptr));
    EXPECT_EQ(V({"0:2", "0:2", "1:0"}), rows(0));
    EXPECT_EQ(V({"1:1", "2:1", "3:0"}), rows(3));

    // The copy needs a filler where file 1 has one already: file 2 gets one there too.
    const std::string step[4] = {"a", "x\ny\nz", "x\ny\nz", "p\nq\nr\nz"};
    for (uint8_t f = 0; f < 4; ++f)
        ASSERT_EQ(0, model.LoadData(f, reinterpret_cast<const uint8_t*>(step[f].data()), step[f].size(), 2));
    tdxResult changed12(&owner), changed23(&owner);
    changed12.AddFields(1, 1, 1, 3, 'c');
    changed23.AddFields(1, 2, 1, 3, 'c');
    EXPECT_EQ(1, model.BuildView(&changed12, &changed23, nullptr, nullptr, nullptr));
    EXPECT_EQ(V({"1:1", "0:2", "0:2", "0:2"}), rows(0));
    EXPECT_EQ(V({"1:1", "2:1", "0:3", "3:1"}), rows(1));
    EXPECT_EQ(V({"1:1", "2:1", "0:2", "3:0"}), rows(2));
    EXPECT_EQ(V({"1:1", "2:1", "3:1", "4:0"}), rows(3));
}

} // namespace

namespace {

// Random pairs through the differ and the view build: both sides get the same number of
// rows, every line shows once and in order, equal rows face equal lines, and the
// counters agree with the hunks.
TEST(ViewBuildRandom, RowsOfDifferedPairsAreConsistent)
{
    tdxtest::FakeApp app;
    tdxtest::FakeOwner owner;
    owner.m_session.m_aFilePresent[0] = owner.m_session.m_aFilePresent[1] = 1;
    std::mt19937 rng(99);
    const char* alphabet[] = {"a", "b", "c", "", "{", "}", "x"};
    for (int round = 0; round < 200; ++round) {
        // Odd rounds ignore blank lines, so that f and g hunks come up too.
        owner.m_session.m_ignore.m_nBlankLines = round % 2;
        // The right file is the left one with a few lines replaced, dropped or added, so
        // that long equal stretches lie between the hunks.
        std::vector<std::string> left, right;
        const int n = static_cast<int>(rng() % 80);
        for (int i = 0; i < n; ++i)
            left.push_back(alphabet[rng() % 7]);
        for (const std::string& l : left) {
            switch (rng() % 12) {
            case 0: right.push_back(alphabet[rng() % 7]); break;
            case 1: break;
            case 2: right.push_back(l); right.push_back(alphabet[rng() % 7]); break;
            default: right.push_back(l); break;
            }
        }
        std::string text[2];
        for (const std::string& l : left)
            text[0] += l + "\n";
        for (const std::string& l : right)
            text[1] += l + "\n";
        CText3ModeResultWrapper model(&owner, 0);
        for (uint8_t f = 0; f < 2; ++f)
            ASSERT_EQ(0, model.LoadData(f, reinterpret_cast<const uint8_t*>(text[f].data()), text[f].size(), 2));
        tdxResult list(&owner);
        CDiff diff(&owner, nullptr);
        diff.m_pResult = &list;
        diff.m_pFirstNode0 = model.GetLineNode(0, 1, true);
        diff.m_pFirstNode1 = model.GetLineNode(1, 1, true);
        diff.m_u32LineCount0 = static_cast<uint32_t>(model.GetLineCount(0));
        diff.m_u32LineCount1 = static_cast<uint32_t>(model.GetLineCount(1));
        ASSERT_EQ(0, diff.Run(0, 1));
        model.BuildView(&list, nullptr, nullptr, nullptr, nullptr);

        const std::string what = "round " + std::to_string(round);
        ASSERT_EQ(model.GetRowCount(0), model.GetRowCount(1)) << what;
        int32_t next[2] = {1, 1};
        for (int32_t r = 1; r <= model.GetRowCount(0); ++r) {
            int32_t line[2] = {0, 0};
            uint8_t state[2] = {0, 0};
            stTextLine* n[2];
            for (uint8_t f = 0; f < 2; ++f) {
                n[f] = model.GetLineNode(f, r, false, &state[f], &line[f]);
                if (n[f]) {
                    ASSERT_EQ(next[f], line[f]) << what << " row " << r;
                    ++next[f];
                }
            }
            if (n[0] && n[1] && state[0] == 0 && state[1] == 0) {
                ASSERT_EQ(std::string(n[0]->m_pText, n[0]->m_nLength), std::string(n[1]->m_pText, n[1]->m_nLength))
                    << what << " row " << r;
            }
        }
        int32_t changed[2] = {0, 0};
        for (stDiffHunk* h = list.GetFirstRecord(false); h; h = h->m_pNext) {
            if (h->m_nKind == 'c' || h->m_nKind == 'd')
                changed[0] += h->m_nLast1 - h->m_nFirst1 + 1;
            if (h->m_nKind == 'c' || h->m_nKind == 'a')
                changed[1] += h->m_nLast2 - h->m_nFirst2 + 1;
        }
        for (uint8_t f = 0; f < 2; ++f) {
            EXPECT_EQ(model.GetLineCount(f) + 1, next[f]) << what;
            EXPECT_EQ(changed[f], model.GetChangedCount(f)) << what;
            EXPECT_EQ(model.GetRowCount(f), model.GetChangedCount(f) + model.GetFillerCount(f) +
                                                model.GetEqualCount(f) + model.GetIgnoredCount(f))
                << what;
        }
    }
}

} // namespace
