/*
 * Runs the file helpers against real files in a temporary folder: exact reads and writes, removal,
 * folder trees, wildcard lookup and the search for a temp folder. The helpers report failure by
 * their return value, so null paths, missing files and names of the wrong kind are tested beside
 * the good cases. The last two tests classify paths, first by what exists on disk and then by the
 * ending of the name.
 */
#include "app/tdxFileTypes.h"
#include "app/tdxFileUtils.h"

#include "support/TempDir.h"

#include <wx/file.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace tdxapp;

TEST(FileUtils, WriteAndReadExact)
{
    tdxtest::TempDir dir;
    const wxString path = dir.write("data.bin", "");
    wxFile file(path, wxFile::read_write);
    ASSERT_TRUE(file.IsOpened());
    EXPECT_FALSE(WriteBytes(nullptr, "ab", 2));
    EXPECT_FALSE(WriteBytes(&file, "", 0)); // callers never write nothing
    EXPECT_TRUE(WriteBytes(&file, "abcdef", 6));

    // Positioned at the end: the rewind reads from the start and returns there.
    char buf[8] = {};
    // The six bytes just written leave the position at the end, so a read without the rewind finds
    // nothing and fails.
    EXPECT_FALSE(ReadExact(&file, buf, 3, false));
    EXPECT_TRUE(ReadExact(&file, buf, 3, true));
    EXPECT_EQ(std::string("abc"), std::string(buf, 3));
    EXPECT_EQ(0, file.Tell());
    // Seven bytes are asked of a six-byte file: a partial read counts as a failure.
    EXPECT_FALSE(ReadExact(&file, buf, 7, true)); // short read
    EXPECT_FALSE(ReadExact(nullptr, buf, 1, true));
}

TEST(FileUtils, RemovesOnlyExistingFiles)
{
    tdxtest::TempDir dir;
    const wxString path = dir.write("gone.txt", "x");
    EXPECT_TRUE(RemoveFileIfExists(path));
    EXPECT_FALSE(wxFileName::FileExists(path));
    EXPECT_FALSE(RemoveFileIfExists(path));
    EXPECT_FALSE(RemoveFileIfExistsW(nullptr));
    std::filesystem::create_directory(dir.file("folder"));
    // A folder is refused and left in place, even when it is empty.
    EXPECT_FALSE(RemoveFileIfExistsW(wxString(dir.file("folder")).wc_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
}

TEST(FileUtils, FolderTreesAndEmptyFiles)
{
    tdxtest::TempDir dir;
    wxString built;
    // The doubled slash counts as one, and the path handed back ends in a slash.
    EXPECT_TRUE(MakeFolderPath(built, dir.file("a/b//c")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
    EXPECT_EQ(wxString(dir.file("a/b/c/")), built);
    // A part taken by a file cannot become a folder.
    dir.write("a/file", "x");
    EXPECT_FALSE(MakeFolderPath(built, dir.file("a/file/d")));

    const wxString empty = dir.write("a/b/c/e.txt", "content");
    // The file already holds text, so this also shows that existing content is cut to zero bytes.
    EXPECT_TRUE(CreateEmptyFile(empty.wc_str()));
    EXPECT_EQ(0u, std::filesystem::file_size(dir.file("a/b/c/e.txt")));
    EXPECT_FALSE(CreateEmptyFile(wxString(dir.file("a/file/x")).wc_str()));
    EXPECT_FALSE(CreateEmptyFile(nullptr));

    // The result is 0 for a match, -4 when nothing matches and -1 for a null pattern.
    EXPECT_EQ(0, FileMatchExists(wxString(dir.file("a/b/c/*.txt")).wc_str()));
    EXPECT_EQ(-4, FileMatchExists(wxString(dir.file("a/b/c/*.none")).wc_str()));
    EXPECT_EQ(-1, FileMatchExists(nullptr));

    EXPECT_TRUE(RemoveFolderTree(dir.file("a/")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
    EXPECT_FALSE(RemoveFolderTree(dir.file("a")));
}

TEST(FileUtils, TempFolderFromEnvironment)
{
    tdxtest::TempDir dir;
    // TEMP names a folder that does not exist, so the search must pass over it and go on to TMP.
    tdxtest::ScopedEnv a("TEMP", "/nonexistent-folder");
    tdxtest::ScopedEnv b("temp", nullptr);
    tdxtest::ScopedEnv c("TMP", dir.path().c_str());
    wxString out;
    EXPECT_TRUE(FindTempFolderInEnvironment(out));
    EXPECT_EQ(wxString(dir.path()), out);
}

TEST(PathKind, ChecksWhatThePathNames)
{
    tdxtest::TempDir dir;
    const std::string file = dir.write("f.txt", "x");
    const wxString folder = wxString(dir.path()) + L"/";
    const wxString missing = wxString(dir.path()) + L"/missing.txt";
    // A null or empty path passes. File mode refuses the existing folder but accepts a folder path
    // that does not exist, so true does not mean that a file is there.
    const struct {
        const wchar_t* path;
        bool fileMode;
        bool ok;
    } cases[] = {
        {nullptr, true, true},         {L"", false, true},
        {folder.wc_str(), true, false}, {folder.wc_str(), false, true},
        {missing.wc_str(), true, false}, {missing.wc_str(), false, false},
        {L"/nonexistent-dir/", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ok, CheckPathKind(c.path, c.fileMode)) << (c.path ? c.path : L"(null)") << c.fileMode;
    const wxString f(file);
    EXPECT_TRUE(CheckPathKind(f.wc_str(), true));
}

TEST(PathKind, ArchiveKinds)
{
    // With the flag clear the result is 0 even for a .zip name.
    EXPECT_EQ(0, GetArchiveKind(L"/tmp/a.zip", false));
    EXPECT_EQ(0, GetArchiveKind(L"", false));
    // Case is ignored. a.tar.bz2 also ends in .bz2, which alone gives ARCHIVE_TAR, so the double
    // ending must win over the single one.
    const struct {
        const wchar_t* path;
        int kind;
    } cases[] = {
        {L"a.ZIP", ARCHIVE_ZIP},       {L"a.tar", ARCHIVE_TAR},       {L"a.tar.gz", ARCHIVE_TAR},
        {L"a.TGZ", ARCHIVE_TAR},       {L"a.bz2", ARCHIVE_TAR},       {L"a.tar.bz2", ARCHIVE_TAR_BZ2},
        {L"a.tbz", ARCHIVE_TAR_BZ2},   {L"a.txt", ARCHIVE_NONE},      {L"/", ARCHIVE_FOLDER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, GetArchiveKind(c.path, true)) << c.path;
}
