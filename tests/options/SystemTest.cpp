/*
 * Checks the code that deals with the operating system: making identifiers, finding the program's
 * own folder, picking an existing file and running other programs for their output. Most failure
 * paths are reached with real material in a temporary folder, such as missing files, symbolic
 * links and small shell scripts posing as system programs. The functions that take a source or
 * program path make that possible; FindWhich and GetInstalledLocales use the machine as it is, so
 * less of their result can be fixed beforehand.
 */
#include "options/tdxSystem.h"

#include "support/TempDir.h"
#include "support/Need.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The hyphens stand at 8, 13, 18 and 23, which is the 8-4-4-4-12 layout, and lower-case digits
// fail. A wrong length ends this helper, but the calling test runs on.
void ExpectUUID(const wxString& s)
{
    ASSERT_EQ(s.length(), 36u) << s;
    for (size_t i = 0; i < s.length(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(s[i], '-') << s;
        else
            EXPECT_TRUE(wxString("0123456789ABCDEF").Find(s[i]) != wxNOT_FOUND) << s;
    }
}

std::string Script(const tdxtest::TempDir& dir, const std::string& name, const std::string& body)
{
    std::string p = dir.write(name, "#!/bin/sh\n" + body);
    chmod(p.c_str(), 0755);
    return p;
}

TEST(System, GenerateUUIDGivesFreshUpperCaseTexts)
{
    std::set<wxString> seen;
    for (int i = 0; i < 3; ++i) {
        wxString s = GenerateUUID();
        ExpectUUID(s);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(System, GenerateUUIDFallsBackToRandomBytes)
{
    tdxtest::TempDir dir;
    std::string garbage = dir.write("garbage", "not a uuid\n");
    std::string lower = dir.write("lower", "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0ff\n");
    EXPECT_EQ(GenerateUUIDFrom(lower), "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FF");
    // A missing file, a text of the wrong form and a folder cannot supply an identifier. Each is
    // read twice because a fallback that gave a constant would pass the form check.
    for (const std::string& source : {dir.file("missing"), garbage, dir.path()}) {
        wxString a = GenerateUUIDFrom(source), b = GenerateUUIDFrom(source);
        ExpectUUID(a);
        EXPECT_NE(a, b);
        EXPECT_EQ(a[14], '4') << a; // version 4
        // Place 19 opens the fourth group. Its top two bits are 10 in this variant, which leaves
        // 8, 9, A or B.
        EXPECT_TRUE(wxString("89AB").Find(a[19]) != wxNOT_FOUND) << a;
    }
}

TEST(System, ExecutableFolder)
{
    fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(GetExecutableFolder(false), wxString(exe.parent_path().string()));
    EXPECT_EQ(GetExecutableFolder(true), wxString(exe.parent_path().string() + "/"));
}

TEST(System, FindFirstExistingFile)
{
    tdxtest::TempDir dir;
    std::string file = dir.write("file", "x");
    fs::create_directory(dir.file("folder"));
    fs::create_symlink(file, dir.file("link"));
    fs::create_symlink(dir.file("nowhere"), dir.file("dangling"));

    wxArrayString sl;
    EXPECT_EQ(FindFirstExistingFile(sl), "");
    for (const char* name : {"missing", "folder", "dangling", "link", "file"})
        sl.Add(dir.file(name));
    EXPECT_EQ(FindFirstExistingFile(sl), wxString(dir.file("link")));
    // Place 3 holds the link, so removing it moves the plain file there, and the second removal
    // takes that file. What stays is a missing name, a folder and a dangling link, which do not
    // count as existing files.
    sl.RemoveAt(3);
    EXPECT_EQ(FindFirstExistingFile(sl), wxString(file));
    sl.RemoveAt(3);
    EXPECT_EQ(FindFirstExistingFile(sl), "");
}

TEST(System, ProgramsRunInArgvForm)
{
    tdxtest::TempDir dir;
    // Echoes its one argument back: a name with blanks and shell characters arrives whole.
    std::string which = Script(dir, "which", "echo \"$1\"\necho second\necho err >&2\n");
    EXPECT_EQ(FindWhichWith(which, "a b; echo $HOME"), "a b; echo $HOME");
    EXPECT_EQ(FindWhichWith(Script(dir, "silent", "exit 1\n"), "x"), "");
    EXPECT_EQ(FindWhichWith("", "sh"), "");
    EXPECT_EQ(FindWhichWith(dir.file("missing"), "sh"), "");

    wxArrayString slArgs, slOut;
    // The last line has no line end and still counts, the empty one in the middle is kept, and
    // exit status 3 does not make the call fail.
    slArgs.Add(Script(dir, "status", "printf 'one\\n\\nthree'\nexit 3\n"));
    int nExit = 0;
    ASSERT_TRUE(RunProgramLines(slArgs, slOut, &nExit));
    EXPECT_EQ(nExit, 3);
    ASSERT_EQ(slOut.GetCount(), 3u);
    EXPECT_EQ(slOut[1], "");
    EXPECT_EQ(slOut[2], "three");
    // A program that cannot start gives false and empties the list, which still held three lines.
    slArgs[0] = dir.file("missing");
    EXPECT_FALSE(RunProgramLines(slArgs, slOut, &nExit));
    EXPECT_TRUE(slOut.empty());
}

TEST(System, FindWhichOnTheSystem)
{
    TDX_NEED(!LocateWhich().empty(), "the which program");
    EXPECT_TRUE(FindWhich("sh").EndsWith("/sh"));
    EXPECT_EQ(FindWhich("tdx-no-such-program-here"), "");
}

TEST(System, InstalledLocales)
{
    tdxtest::TempDir dir;
    // Without a program, with one that cannot start and with one that prints nothing, the list
    // falls back to C alone. The last script answers only to -a, so its case also proves that the
    // argument is passed.
    struct { std::string program; std::vector<wxString> expected; } cases[] = {
        {"", {"C"}},
        {dir.file("missing"), {"C"}},
        {Script(dir, "quiet", "exit 0\n"), {"C"}},
        {Script(dir, "locale", "[ \"$1\" = -a ] || exit 1\nprintf 'C\\n\\nen_US.utf8\\n'\n"),
         {"C", "", "en_US.utf8"}},
    };
    for (const auto& c : cases) {
        wxArrayString sl;
        // This entry must be gone afterwards: the result replaces the list and is not added to it.
        sl.Add("stale");
        GetInstalledLocalesWith(c.program, sl);
        EXPECT_EQ(std::vector<wxString>(sl.begin(), sl.end()), c.expected) << c.program;
    }
    wxArrayString sl;
    GetInstalledLocales(sl);
    EXPECT_FALSE(sl.empty());
}

} // namespace
