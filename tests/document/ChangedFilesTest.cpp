// Files changed outside: which model slots a changed file marks, what only remembers, and
// the quiet rules for a file that is gone or whose time is unknown.
#include "PageFakes.h"
#include "support/TempDir.h"

#include "engine/CMainTextWrapper.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

void SetTime(const std::string& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class ChangedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_left = m_dir.write("left.txt", "a\nb\n");
        m_right = m_dir.write("right.txt", "a\nc\n");
        SetTime(m_left, 1000);
        SetTime(m_right, 2000);
        ASSERT_TRUE(m_page.Open(1, m_left));
        ASSERT_TRUE(m_page.Open(2, m_right));
        ASSERT_TRUE(m_page.CompareNow());
    }
    // The slots of files 1 and 2 in pair 1-2 marked for loading again, as bits (the
    // slots of pair 2-3 stay unloaded in a two-way compare).
    int Marks()
    {
        CMainTextWrapper* facade = m_page.View().GetFacade();
        int marks = 0;
        for (uint8_t slot = 0; slot < 2; ++slot)
            if (facade->IsFileDirty(slot))
                marks |= 1 << slot;
        return marks;
    }
    int64_t& Stored(int file) { return m_page.GetSessionRecord()->m_aModTime[file - 1]; }

    tdxtest::TempDir m_dir;
    tdxtest::QuietPage m_page;
    std::string m_left, m_right;
};

TEST_F(ChangedFiles, MappingRemembersTheTimesWithoutMarking)
{
    EXPECT_EQ(Stored(1), 1000 * 1000);
    EXPECT_EQ(Stored(2), 2000 * 1000);
    EXPECT_EQ(Marks(), 0);
    EXPECT_EQ(m_page.CheckFilesChanged(0, 0), 1) << "nothing changed: nothing marked";
    EXPECT_EQ(Marks(), 0);
}

TEST_F(ChangedFiles, AChangedFileMarksItsSlotsAndWithTheCheckWordTheOther)
{
    struct Case {
        int file;
        int checkWord;
        int marks;
    };
    const Case cases[] = {
        {1, 1, 0b11}, {1, 0, 0b01}, {2, 1, 0b11}, {2, 0, 0b10},
    };
    time_t next = 5000;
    for (const Case& c : cases) {
        ASSERT_TRUE(m_page.CompareNow()); // loads what was marked: a clean start
        ASSERT_EQ(Marks(), 0);
        m_page.SetMarksOtherFileWhenChanged(c.checkWord != 0);
        SetTime(c.file == 1 ? m_left : m_right, next);
        // Remembering only takes the new time and marks nothing.
        EXPECT_EQ(m_page.CheckFilesChanged(0, 1), 1);
        EXPECT_EQ(Marks(), 0);
        SetTime(c.file == 1 ? m_left : m_right, next + 1);
        EXPECT_EQ(m_page.CheckFilesChanged(0, 0), 1);
        EXPECT_EQ(Marks(), c.marks) << c.file << " " << c.checkWord;
        EXPECT_EQ(Stored(c.file), (next + 1) * 1000);
        next += 10;
    }
}

TEST_F(ChangedFiles, TheOtherFileChangedBeforeANewOneIsOpenedIsReadAgain)
{
    const std::string third = m_dir.write("third.txt", "x\ny\n");
    m_dir.write("right.txt", "new\ntext\n");
    SetTime(m_right, 9000);
    ASSERT_TRUE(m_page.Open(1, third));
    ASSERT_TRUE(m_page.CompareNow());
    CMainTextWrapper* facade = m_page.View().GetFacade();
    ASSERT_NE(facade->GetLineText(1, 1, true), nullptr);
    EXPECT_EQ(std::string(facade->GetLineText(1, 1, true), facade->GetLineLength(1, 1, true)), "new\n");
}

TEST_F(ChangedFiles, QuietRules)
{
    // A stored 0 (closed and reopened) only takes the time; a stored -1 counts as changed.
    Stored(1) = 0;
    Stored(2) = -1;
    m_page.SetMarksOtherFileWhenChanged(false);
    EXPECT_EQ(m_page.CheckFilesChanged(0, 0), 1);
    EXPECT_EQ(Marks(), 0b10);
    EXPECT_EQ(Stored(1), 1000 * 1000);

    // Skipping the check takes the time without marking; a deleted file's time is stored
    // as unknown, and the file back again counts as changed.
    ASSERT_TRUE(m_page.CompareNow());
    SetTime(m_left, 7000);
    ASSERT_EQ(::unlink(m_right.c_str()), 0);
    EXPECT_EQ(m_page.CheckFilesChanged(1, 0), 1);
    EXPECT_EQ(Marks(), 0);
    EXPECT_EQ(Stored(1), 7000 * 1000);
    EXPECT_EQ(Stored(2), -1);
    m_dir.write("right.txt", "a\nc\n");
    SetTime(m_right, 2000);
    EXPECT_EQ(m_page.CheckFilesChanged(0, 0), 1);
    EXPECT_EQ(Marks(), 0b10);
    EXPECT_EQ(Stored(2), 2000 * 1000);

    m_page.DeleteSession();
    EXPECT_EQ(m_page.CheckFilesChanged(0, 0), 0);
}

} // namespace
