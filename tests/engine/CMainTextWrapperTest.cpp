// The model facade: its guard, and one compare in the order the compare worker runs it.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "engine/CMainTextWrapper.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "engine/DiffTestSupport.h"
#include "engine/EngineFakes.h"
#include "engine/FileLayerFakes.h"
#include "engine/model/tdxResult.h"
#include "support/TempDir.h"

namespace {

// The two loaders map their files at once; this page keeps no count of the checks.
struct LoaderOwner : tdxtest::FakeFileOwner {
    int CheckFilesChanged(int, int, int) override { return 0; }
};

class FacadeTest : public ::testing::Test {
protected:
    FacadeTest()
    {
        m_owner.session.m_aFilePresent[0] = m_owner.session.m_aFilePresent[1] = 1;
    }
    // Maps, detects and loads a file into slot f, as a loader thread does.
    int Load(CMainTextWrapper& facade, uint8_t f, CTextFile& file)
    {
        if (!file.MapWholeFile(nullptr))
            return -1;
        CTextFormatDetector detector;
        file.SetFormat(detector.DetectFile(&file));
        return facade.IsFileDirty(f) ? facade.LoadFile(f, &file) : 0;
    }

    tdxtest::FakeApp m_app;
    LoaderOwner m_owner;
    tdxtest::TempDir m_dir;
};

TEST_F(FacadeTest, OneCompareInTheWorkersOrder)
{
    const std::wstring p1 = tdxtest::Wide(m_dir.write("one.txt", "x\ny\nz\n"));
    const std::wstring p2 = tdxtest::Wide(m_dir.write("two.txt", "x\nz\nw\n"));
    CMainTextWrapper facade(&m_owner);
    ASSERT_FALSE(facade.HasModel());
    ASSERT_EQ(1, facade.CreateModel(0, 0));
    facade.SetOptions(7, 7, 7);
    CTextFile f1(&m_owner, 1, p1.c_str()), f2(&m_owner, 2, p2.c_str());
    int rc1 = -1, rc2 = -1;
    std::thread t([&] { rc2 = Load(facade, 1, f2); });
    rc1 = Load(facade, 0, f1);
    t.join();
    ASSERT_EQ(0, rc1);
    ASSERT_EQ(0, rc2);
    EXPECT_EQ(0, facade.IsFileDirty(0));

    tdxResult list(&m_owner);
    int code = 12345;
    ASSERT_EQ(1, facade.CompareFiles(0, 1, &list, &code));
    EXPECT_EQ(12345, code);
    list.BuildIndex();
    EXPECT_EQ(0u, facade.IsViewBuilt());
    EXPECT_EQ(1, facade.BuildView(&list, nullptr, &f1, &f2, nullptr));
    EXPECT_EQ(1u, facade.IsViewBuilt());

    // x y z against x z w: y deleted, w appended.
    ASSERT_EQ(2, list.GetCount());
    EXPECT_EQ(4, facade.GetRowCount(0));
    EXPECT_EQ(4, facade.GetRowCount(1));
    EXPECT_EQ(6u, facade.GetFileSize(0));
    EXPECT_EQ(1, facade.GetChangedLineCount(0));
    EXPECT_EQ(1, facade.GetChangedLineCount(1));
    EXPECT_EQ(2, facade.GetDiffRowCount(1));
    EXPECT_STREQ("y\n", facade.GetLineText(0, 2, true));
    EXPECT_EQ('d', facade.GetLineKind(0, 2, true));
    EXPECT_EQ(0, facade.GetLineOfRow(1, 2)); // the filler facing y
    EXPECT_EQ(3u, facade.GetRowOfLine(0, 3));
    EXPECT_EQ(nullptr, facade.GetLineText(0, 0, true));
    EXPECT_EQ(0, facade.GetLineTabCount(0, 1, true));
    EXPECT_EQ(-1, facade.GetLineTabCount(0, 0, true));
}

// What a compare shows of final line ends, of their absence and of empty files, under the
// ignore options: the rows of each side ("line:state", "-:state" for a filler), the equal
// rows of file 1 (the count of matching lines), the blocks and the changed lines of each side.
TEST_F(FacadeTest, AFinalLineEndAddsNoRowAndItsAbsenceDiffersOnTheLastLine)
{
    using V = std::vector<std::string>;
    struct Ignore {
        bool ends = false, blank = false, space = false;
        int32_t last = 0;
    };
    Ignore ends, blank, space, last1;
    ends.ends = true;
    blank.blank = true;
    space.space = true;
    last1.last = 1;
    struct Case {
        const char* name;
        std::string one, two;
        Ignore ignore;
        V rows1, rows2;
        int32_t equal1, blocks, changed1, changed2;
    };
    const std::string five = "1\n2\n3\n4\n5\n";
    const Case cases[] = {
        {"changed last line", "x\ny\n", "x\nz\n", {}, {"1:0", "2:1"}, {"1:0", "2:1"}, 1, 1, 1, 1},
        {"a file against itself", five, five, {}, {"1:0", "2:0", "3:0", "4:0", "5:0"},
         {"1:0", "2:0", "3:0", "4:0", "5:0"}, 5, 0, 0, 0},
        {"an empty file against two lines", "", "x\ny\n", {}, {"-:2", "-:2"}, {"1:1", "2:1"}, 0, 1, 0, 2},
        {"two lines against an empty file", "x\ny\n", "", {}, {"1:1", "2:1"}, {"-:3", "-:3"}, 0, 1, 2, 0},
        {"two empty files", "", "", {}, {}, {}, 0, 0, 0, 0},
        {"no final line end against one", "x\ny", "x\ny\n", {}, {"1:0", "2:1"}, {"1:0", "2:1"}, 1, 1, 1, 1},
        {"one against none", "x\ny\n", "x\ny", {}, {"1:0", "2:1"}, {"1:0", "2:1"}, 1, 1, 1, 1},
        {"no final line end, terminators ignored", "x\ny", "x\ny\n", ends, {"1:0", "2:0"}, {"1:0", "2:0"}, 2, 0,
         0, 0},
        {"CR LF against LF without a final end, terminators ignored", "x\r\ny\r\n", "x\ny", ends, {"1:0", "2:0"},
         {"1:0", "2:0"}, 2, 0, 0, 0},
        {"no final line end, white space ignored", "x\ny ", "x\ny\n", space, {"1:0", "2:1"}, {"1:0", "2:1"}, 1, 1,
         1, 1},
        {"a last empty line is a line", "x\n\n", "x\n", {}, {"1:0", "2:1"}, {"1:0", "-:3"}, 1, 1, 1, 0},
        {"a last empty line, blank lines ignored", "x\n\n", "x\n", blank, {"1:0", "2:0"}, {"1:0", "-:6"}, 2, 0, 0,
         0},
        {"the last line ignored is the file's own", "a\nold\n", "a\nnew\n", last1, {"1:0", "2:0"},
         {"1:0", "2:0"}, 2, 0, 0, 0},
    };
    auto rows = [](CMainTextWrapper& facade, uint8_t f) {
        V out;
        for (int32_t r = 1; r <= facade.GetRowCount(f); ++r) {
            const int32_t line = facade.GetLineOfRow(f, r);
            out.push_back((line ? std::to_string(line) : std::string("-")) + ":" +
                          std::to_string(facade.GetLineState(f, r, false)));
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stIgnoreOptions& i = m_owner.session.m_ignore;
        i.m_nLineEnds = c.ignore.ends;
        i.m_nBlankLines = c.ignore.blank;
        i.m_nWhiteSpace = i.m_nTabs = c.ignore.space;
        i.m_nLastLines = c.ignore.last;
        const std::wstring p1 = tdxtest::Wide(m_dir.write("one.txt", c.one));
        const std::wstring p2 = tdxtest::Wide(m_dir.write("two.txt", c.two));
        CMainTextWrapper facade(&m_owner);
        ASSERT_EQ(1, facade.CreateModel(0, 0));
        CTextFile f1(&m_owner, 1, p1.c_str()), f2(&m_owner, 2, p2.c_str());
        ASSERT_EQ(0, Load(facade, 0, f1));
        ASSERT_EQ(0, Load(facade, 1, f2));
        tdxResult list(&m_owner);
        ASSERT_EQ(1, facade.CompareFiles(0, 1, &list));
        list.BuildIndex();
        EXPECT_EQ(1, facade.BuildView(&list, nullptr, &f1, &f2, nullptr));
        EXPECT_EQ(c.rows1, rows(facade, 0));
        EXPECT_EQ(c.rows2, rows(facade, 1));
        int32_t blocks = 0;
        for (stDiffHunk* h = list.GetFirstRecord(false); h; h = h->m_pNext)
            blocks += h->m_nKind == 'a' || h->m_nKind == 'c' || h->m_nKind == 'd';
        EXPECT_EQ(c.equal1, facade.GetEqualLineCount(0));
        EXPECT_EQ(c.blocks, blocks);
        EXPECT_EQ(c.changed1, facade.GetChangedLineCount(0));
        EXPECT_EQ(c.changed2, facade.GetChangedLineCount(1));

        // A file let go (closed) is not compared, though its slot keeps its list.
        facade.ClearFile(1);
        tdxResult none(&m_owner);
        EXPECT_EQ(0, facade.CompareFiles(0, 1, &none));
    }
}

// The facade answers whether the view was built, not whether the files differ.
TEST_F(FacadeTest, IdenticalFilesStillGetAView)
{
    const std::wstring p1 = tdxtest::Wide(m_dir.write("one.txt", "same\n"));
    CMainTextWrapper facade(&m_owner);
    facade.CreateModel(0, 0);
    CTextFile f1(&m_owner, 1, p1.c_str()), f2(&m_owner, 2, p1.c_str());
    ASSERT_EQ(0, Load(facade, 0, f1));
    ASSERT_EQ(0, Load(facade, 1, f2));
    tdxResult list(&m_owner);
    ASSERT_EQ(1, facade.CompareFiles(0, 1, &list));
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(1, facade.BuildView(&list, nullptr, &f1, &f2, nullptr));
    EXPECT_EQ(1, facade.GetEqualLineCount(1));
}

TEST_F(FacadeTest, ClosedGuardGivesEmptyAnswers)
{
    const std::wstring p1 = tdxtest::Wide(m_dir.write("one.txt", "a\tb\n"));
    CMainTextWrapper facade(&m_owner);
    facade.CreateModel(0, 0);
    CTextFile f1(&m_owner, 1, p1.c_str());
    ASSERT_EQ(0, Load(facade, 0, f1));
    ASSERT_EQ(1, facade.GetLineCount(0));

    m_owner.m_nModelSwap.store(1);
    EXPECT_FALSE(facade.HasModel());
    EXPECT_EQ(0, facade.GetLineCount(0));
    EXPECT_EQ(nullptr, facade.GetLineText(0, 1, true));
    EXPECT_EQ(nullptr, facade.GetFileLines(0));
    EXPECT_EQ(-1, facade.GetLineTabCount(0, 1, true));
    EXPECT_EQ(1, facade.IsFileDirty(0));
    EXPECT_EQ(-1, facade.LoadFile(0, &f1));
    tdxResult list(&m_owner);
    int code = 5;
    EXPECT_EQ(0, facade.CompareFiles(0, 1, &list, &code));
    EXPECT_EQ(5, code);
    facade.SetLineText(0, 1, true, false, new char[3]{'x', '\n', 0}, 2); // released, not leaked
    m_owner.m_nModelSwap.store(0);
    EXPECT_EQ(1, facade.GetLineTabCount(0, 1, true));
    EXPECT_EQ(std::string("a\tb\n"), facade.GetLineText(0, 1, true));
    // An edit waiting for the line: its text and its length are answered together.
    facade.SetLineText(0, 1, true, true, new char[3]{'x', '\n', 0}, 2);
    EXPECT_STREQ("x\n", facade.GetLineText(0, 1, true));
    EXPECT_EQ(2u, facade.GetLineLength(0, 1, true));

    // A disabled facade answers as if it had no model.
    facade.CreateModel(0, 1);
    EXPECT_FALSE(facade.HasModel());
    EXPECT_EQ(0, facade.BuildView(&list, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(FacadeTest, NewModelNeedsEveryFileLoadedAgain)
{
    const std::wstring p1 = tdxtest::Wide(m_dir.write("one.txt", "a\n"));
    CMainTextWrapper facade(&m_owner);
    facade.CreateModel(0, 0);
    CTextFile f1(&m_owner, 1, p1.c_str());
    ASSERT_EQ(0, Load(facade, 0, f1));
    ASSERT_EQ(1, facade.CreateModel(0, 0));
    for (uint8_t f = 0; f < 4; ++f)
        EXPECT_EQ(1, facade.IsFileDirty(f)) << int(f);
    EXPECT_EQ(0, facade.GetLineCount(0));
    // A slot not loaded is not compared; the code stays as it was.
    tdxResult list(&m_owner);
    int code = 9;
    EXPECT_EQ(0, facade.CompareFiles(0, 1, &list, &code));
    EXPECT_EQ(9, code);
}

// A line whose text an edit replaced compares by its new text, as if the file had been
// loaded with it. The right file's edited line is far from its twin on the left, so it is
// looked up by its hash, not matched beside the left file's lines.
TEST_F(FacadeTest, EditedLinesCompareByTheirNewText)
{
    std::string left;
    for (int i = 1; i <= 10; ++i)
        left += "c" + std::to_string(i) + "\n";
    left += "t\n";
    const std::wstring pl = tdxtest::Wide(m_dir.write("left.txt", left));
    const std::wstring pOld = tdxtest::Wide(m_dir.write("old.txt", "old\n"));
    const std::wstring pNew = tdxtest::Wide(m_dir.write("new.txt", "t\n"));
    auto hunks = [&](CMainTextWrapper& facade) {
        tdxResult list(&m_owner);
        EXPECT_EQ(1, facade.CompareFiles(0, 1, &list));
        std::string out;
        for (const std::string& h : tdxtest::HunkTexts(list))
            out += h + ";";
        return out;
    };
    struct Pair {
        Pair(LoaderOwner& owner, const std::wstring& left, const std::wstring& right)
            : facade(&owner), f1(&owner, 1, left.c_str()), f2(&owner, 2, right.c_str())
        {
            facade.CreateModel(0, 0);
        }
        CMainTextWrapper facade;
        CTextFile f1, f2;
    };
    auto load = [&](Pair& p) {
        EXPECT_EQ(0, Load(p.facade, 0, p.f1));
        EXPECT_EQ(0, Load(p.facade, 1, p.f2));
    };
    Pair fresh(m_owner, pl, pNew);
    load(fresh);
    const std::string expected = hunks(fresh.facade);
    ASSERT_EQ("d 1-10 0-0;", expected); // t matches t

    enum Edit { kInPlace, kPending, kPendingThenApplied };
    for (Edit edit : {kInPlace, kPending, kPendingThenApplied}) {
        Pair edited(m_owner, pl, pOld);
        load(edited);
        ASSERT_EQ("c 1-11 1-1;", hunks(edited.facade));
        edited.facade.SetLineText(1, 1, true, edit != kInPlace, new char[3]{'t', '\n', 0}, 2);
        if (edit == kPendingThenApplied)
            edited.facade.ResetFileState(1);
        EXPECT_EQ(expected, hunks(edited.facade)) << "edit " << edit;
    }
}

} // namespace
