// Aligned rows: filler rows, states, kind letters, counters and the row indexes built
// from hunk lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/EngineFakes.h"
#include "engine/TextModel.h"
#include "engine/tdxResult.h"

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
    EXPECT_EQ(V({"1:0:.", "2:0:.", "3:0:."}), Rows(0));
    EXPECT_EQ(V({"1:0:.", "2:0:.", "3:0:."}), Rows(1));
    EXPECT_EQ(1u, m_model.IsViewBuilt());
    EXPECT_EQ(3, m_model.GetEqualCount(0));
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
}

} // namespace
