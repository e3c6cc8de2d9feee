/*
 * Checks that a file is replaced as a whole or not at all. Each test opens a target with a suffix
 * for the temporary, writes in pieces and then commits, abandons or fails. It reads the target
 * back and counts the folder's entries, which shows a leftover temporary that the content alone
 * would not.
 */
#include "options/tdxAtomicFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Counts direct entries only; what lies inside a subfolder is not included.
size_t Entries(const std::string& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

TEST(AtomicFile, ReplacesTheFileKeepingItsPermissions)
{
    tdxtest::TempDir dir;
    const std::string path = dir.write("f.txt", "old");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
    tdxAtomicFile file;
    ASSERT_TRUE(file.Open(path, ".tmp", tdxAtomicFile::AF_PERMS_REQUIRED | tdxAtomicFile::AF_KEEP_OWNER));
    ASSERT_TRUE(file.Write("new ", 4));
    ASSERT_TRUE(file.Write("text", 4));
    EXPECT_EQ("old", Read(path)); // untouched until the commit
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ("new text", Read(path));
    struct stat st {};
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    // The mask drops the file type bits, leaving the permissions to compare with the 0640 set
    // above.
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ(1u, Entries(dir.path()));

    // A new file is made too.
    tdxAtomicFile other;
    ASSERT_TRUE(other.Open(dir.file("new.txt"), ".tmp"));
    // A commit without any write still creates the file, empty.
    ASSERT_TRUE(other.Commit());
    EXPECT_EQ("", Read(dir.file("new.txt")));
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary)
{
    tdxtest::TempDir dir;
    const std::string path = dir.write("f.txt", "old");
    {
        // Abandoned part way: the destructor removes the temporary.
        tdxAtomicFile file;
        ASSERT_TRUE(file.Open(path, ".tmp"));
        ASSERT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ("old", Read(path));
    EXPECT_EQ(1u, Entries(dir.path()));

    // The target's name is taken by a folder: the rename fails.
    std::filesystem::create_directory(dir.file("taken"));
    std::filesystem::create_directory(dir.file("taken/inner"));
    tdxAtomicFile file;
    // Open succeeds although the name is a folder, because the target itself is not touched until
    // the commit.
    ASSERT_TRUE(file.Open(dir.file("taken"), ".tmp"));
    ASSERT_TRUE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
    // Tells the causes apart: the commit failed at the rename, not at closing the temporary.
    EXPECT_FALSE(file.CloseFailed());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken/inner")));
    // The two entries are f.txt and the folder "taken"; a third would be the temporary.
    EXPECT_EQ(2u, Entries(dir.path()));

    // A path under a regular file cannot be created; nothing to commit.
    tdxAtomicFile under;
    EXPECT_FALSE(under.Open(path + "/sub", ".tmp"));
    // After a failed Open, Write and Commit must fail too rather than act on a file that was never
    // opened.
    EXPECT_FALSE(under.Write("x", 1));
    EXPECT_FALSE(under.Commit());
    EXPECT_FALSE(under.Open("", ".tmp"));
    EXPECT_EQ("old", Read(path));
}

} // namespace
