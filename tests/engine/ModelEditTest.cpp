/*
 * Exercises the text model after loading: changing, copying, inserting and removing lines,
 * aligning two files, and saving a slot back to disk. A test first fills slots from byte strings,
 * since every later call works on the loaded line list. Changes then go in either as pending
 * edits, which sit beside the stored text until a reset or a save applies them, or straight into
 * the stored text. Checks compare pointers as well as texts, because slots may share buffers and
 * edits. The save tests read the file back byte for byte and look at its mode and its folder.
 */
#include "EngineFakes.h"
#include "engine/file/CTextFile.h"
#include "engine/model/TextModel.h"
#include "engine/tdxMessages.h"
#include "options/tdxList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands in for the message display by registering itself for its own lifetime. The destructor
// sets the pointer back to null, so the engine is not left with a dangling one, and two of these
// must not overlap.
struct Errors : ItdxMessages {
    std::vector<wxString> texts;
    Errors() { tdxSetEngineMessages(this); }
    ~Errors() override { tdxSetEngineMessages(nullptr); }
    void ShowMessage(const wxString& text, const wxString&, long) override { texts.push_back(text); }
};

std::string Slurp(const std::string& path)
{
    // Binary mode keeps CR, LF and NUL bytes as they are on disk. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> v;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                v.push_back(e->d_name);
        closedir(d);
    }
    // readdir gives no fixed order, so the names are sorted to compare as a whole list.
    std::sort(v.begin(), v.end());
    return v;
}

// Makes a heap copy for SetLineText, which takes the buffer over, so callers do not delete it. The
// copy includes the closing NUL, while the length passed beside it does not: "TWO" plus LF is 4.
char* Owned(const std::string& s)
{
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.data(), s.size() + 1);
    return p;
}

// Reads the stored text only; a pending edit does not show here and needs GetEditedText.
std::string Text(CText3ModeResultWrapper& m, uint8_t f, int32_t line)
{
    stTextLine* p = m.GetLineNode(f, line, true);
    return p && p->m_pText ? std::string(p->m_pText, p->m_nLength) : std::string("<none>");
}

// Members are destroyed in reverse order, so the message sink is unregistered before the owner and
// the app go. A model is a local of the test body and is gone before all three.
struct ModelEdit : ::testing::Test {
    tdxtest::FakeApp app;
    tdxtest::FakeOwner owner;
    Errors errors;
    int Load(CText3ModeResultWrapper& m, uint8_t f, const std::string& bytes, uint32_t code = 5)
    {
        return m.LoadData(f, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), code);
    }
};

} // namespace

TEST_F(ModelEdit, PendingEditIsAppliedByReset)
{
    CText3ModeResultWrapper m(&owner, 0);
    ASSERT_EQ(Load(m, 0, "one\ntwo\nthree"), 0);
    char* t = nullptr;
    EXPECT_EQ(m.GetEditedText(0, 2, true, &t, nullptr), 0);
    // The fourth argument decides the path: true parks the text as a pending edit, false replaces
    // the stored text at once.
    m.SetLineText(0, 2, true, true, Owned("TWO\n"), 4);
    uint32_t len = 0;
    ASSERT_EQ(m.GetEditedText(0, 2, true, &t, &len), 1);
    EXPECT_EQ(std::string(t, len), "TWO\n");
    EXPECT_EQ(Text(m, 0, 2), "two\n"); // stored text unchanged until applied
    m.ResetFileState(0);
    EXPECT_EQ(Text(m, 0, 2), "TWO\n");
    EXPECT_EQ(m.GetLineNode(0, 2, true)->m_nFlags & TL_EDITED, 0);
    EXPECT_EQ(m.GetEditedText(0, 2, true, &t, &len), 0);

    m.SetLineText(0, 3, true, false, Owned("3"), 1); // in place
    EXPECT_EQ(Text(m, 0, 3), "3");
    m.SetLineText(0, 9, true, false, Owned("x"), 1); // out of range: taken and dropped
    EXPECT_EQ(m.GetLineCount(0), 3);
}

TEST_F(ModelEdit, CopyIntoALongerSlotLeavesExactlyTheSourceLines)
{
    CText3ModeResultWrapper m(&owner, 1);
    ASSERT_EQ(Load(m, 1, "a\nb\nc"), 0);
    ASSERT_EQ(Load(m, 2, "1\n2\n3\n4\n5"), 0);
    m.CopyLines(1, 2, false, nullptr);
    EXPECT_EQ(m.GetLineCount(2), 3);
    // Walks the chain behind the list head as well, since a correct line count alone would not
    // show nodes 4 and 5 still linked.
    int n = 0;
    for (stTextLine* p = m.GetLineList(2)->m_pNext; p; p = p->m_pNext)
        ++n;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(m.GetLineNode(2, 2, true)->m_pText, m.GetLineNode(1, 2, true)->m_pText); // shared

    // Owning copies collect the replaced texts as one string.
    CText3ModeResultWrapper two(&owner, 0);
    ASSERT_EQ(Load(two, 0, "x\ny"), 0);
    ASSERT_EQ(Load(two, 1, "old1\nold2\nold3"), 0);
    tdxList<std::string, const std::string&> strings;
    // The target had three lines and the source has two, yet all three old texts are collected,
    // the dropped third one included.
    two.CopyLines(0, 1, true, &strings);
    EXPECT_EQ(Text(two, 1, 1), "x\n");
    EXPECT_NE(two.GetLineNode(1, 1, true)->m_pText, two.GetLineNode(0, 1, true)->m_pText);
    ASSERT_EQ(strings.GetCount(), 1);
    EXPECT_EQ(strings.RemoveHead(), "old1\nold2\nold3");
}

TEST_F(ModelEdit, ResetOfTheCopyAppliesTheOriginalsEdits)
{
    CText3ModeResultWrapper m(&owner, 1);
    ASSERT_EQ(Load(m, 1, "a\nb\nc"), 0);
    m.CopyLines(1, 2, false, nullptr);
    m.SetLineText(1, 1, true, true, Owned("A\n"), 2);
    EXPECT_EQ(m.GetLineNode(2, 1, true)->m_nFlags & TL_EDITED, TL_EDITED); // both slots share the edit
    // Only slot 2 is reset, but the edit belongs to both nodes. Both must end on the same new
    // buffer; a reset that updated one side would leave the other pointing at the replaced text.
    m.ResetFileState(2);
    EXPECT_EQ(Text(m, 1, 1), "A\n");
    EXPECT_EQ(Text(m, 2, 1), "A\n");
    EXPECT_EQ(m.GetLineNode(2, 1, true)->m_pText, m.GetLineNode(1, 1, true)->m_pText);
}

TEST_F(ModelEdit, EditsAfterAnOwningCopyIntoTheSecondFilesCopy)
{
    // An owning copy gives slot 2 texts of its own but shares the edits: editing
    // either slot must neither free the other's edit nor free slot 2's text as
    // slot 1's (the address sanitizer catches both).
    CText3ModeResultWrapper m(&owner, 1);
    ASSERT_EQ(Load(m, 1, "a\nb\nc"), 0);
    m.SetLineText(1, 2, true, true, Owned("B\n"), 2);
    tdxList<std::string, const std::string&> strings;
    m.CopyLines(1, 2, true, &strings);

    m.SetLineText(2, 1, true, false, Owned("x\n"), 2);
    EXPECT_EQ(Text(m, 2, 1), "x\n");
    EXPECT_EQ(Text(m, 1, 1), "a\n");
    m.SetLineText(2, 2, true, true, Owned("Z\n"), 2);
    char* t = nullptr;
    uint32_t len = 0;
    ASSERT_EQ(m.GetEditedText(1, 2, true, &t, &len), 1);
    EXPECT_EQ(std::string(t, len), "B\n");
    ASSERT_EQ(m.GetEditedText(2, 2, true, &t, &len), 1);
    EXPECT_EQ(std::string(t, len), "Z\n");
    // Slot 1 now holds "b2", while slot 2 still stores the "b" it was given by the copy; its own
    // pending "Z" does not show in the stored text.
    m.SetLineText(1, 2, true, false, Owned("b2\n"), 3);
    EXPECT_EQ(Text(m, 1, 2), "b2\n");
    EXPECT_EQ(Text(m, 2, 2), "b\n");
    m.SetLineText(2, 2, true, false, Owned("z\n"), 2); // slot 2's own edit goes
    EXPECT_EQ(Text(m, 2, 2), "z\n");
    EXPECT_EQ(m.GetEditedText(2, 2, true, &t, &len), 0);
}

TEST_F(ModelEdit, InsertAndRemoveOnAlignedRows)
{
    CText3ModeResultWrapper m(&owner, 0);
    ASSERT_EQ(Load(m, 0, "a\nb\nc"), 0);
    ASSERT_EQ(Load(m, 1, "a\nb\nc"), 0);
    // Aligning comes first because the row numbers compared below are set by it. Three equal pairs
    // give three rows.
    ASSERT_EQ(m.BuildThreeWay(0), 1);
    ASSERT_EQ(m.GetRowCount(0), 3);

    stTextLine* one = m.GetLineNode(0, 1, true);
    EXPECT_EQ(m.RemoveNextLine(0, 1, nullptr), one);
    EXPECT_EQ(Text(m, 0, 1), "a\n");
    EXPECT_EQ(one->m_pNext->m_pText, std::string("c"));
    EXPECT_EQ(m.RemoveNextLine(0, 1, nullptr), nullptr); // the stale index no longer names the node

    stTextLine rec {};
    // The text lies on the stack and goes before the model does, so a node that kept this pointer
    // would be left dangling. The length 4 counts the LF but not the NUL.
    char bytes[] = "new\n";
    rec.m_pText = bytes;
    rec.m_nLength = 4;
    rec.m_nTabs = 0;
    stTextLine* twin = nullptr;
    stTextLine* added = m.InsertLines(0, &rec, one, twin);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->m_pText, bytes); // a copy
    EXPECT_EQ(added->m_nRow, one->m_nRow + 1);
    m.CountLines(0);
    // One line went and one came: 3 - 1 + 1 = 3.
    EXPECT_EQ(m.GetLineCount(0), 3);
    EXPECT_EQ(m.InsertLines(0, nullptr, one, twin), nullptr);
}

TEST_F(ModelEdit, ThreeWayRealignFollowsTheChangeMarks)
{
    CText3ModeResultWrapper m(&owner, 0);
    ASSERT_EQ(Load(m, 0, "x\ny\nz"), 0);
    ASSERT_EQ(Load(m, 1, "x\nz"), 0);
    // No compare has run here, so the mark it would leave is set by hand.
    m.GetLineNode(0, 2, true)->m_nFlags |= TL_EDIT_ALONE; // y stands alone on the left
    ASSERT_EQ(m.BuildThreeWay(0), 1);
    // Rows count from 1: x faces x in row 1, y faces a filler in row 2, z faces z in row 3.
    ASSERT_EQ(m.GetRowCount(0), 3);
    EXPECT_EQ(m.GetRowArray(0)[2].m_nState, 1);
    EXPECT_EQ(m.GetLineNode(0, 2, true)->m_nKind, 'd');
    EXPECT_EQ(m.GetChangedCount(0), 1);
    EXPECT_EQ(m.GetFillerCount(1), 1);
    EXPECT_EQ(m.GetDiffRow(1, 1), 2); // the right side's filler row
    EXPECT_NE(m.GetLineNode(1, 2, true)->m_nFlags & TL_FACING, 0);
}

namespace {
struct SaveCase {
    const char* name;
    uint32_t code;
    std::string original;
};
} // namespace

// Loads and saves with the same format code, so the file must come back byte for byte. Lone CRs
// are the hard part: the loader stores them as CR LF and flags the added LF. In the mixed 8-bit
// case the first and fourth lines must lose that LF again, while the second and third keep the one
// they came with.
TEST_F(ModelEdit, SaveWritesTheFileInItsOwnFormat)
{
    const SaveCase cases[] = {
        {"utf-8 with mark", 2, "\xEF\xBB\xBFone\r\ntwo\r\n"},
        {"utf-8 without mark", 2, "one\r\ntwo\r\n"},
        {"lf utf-8 with mark", 5, "\xEF\xBB\xBFone\ntwo\n"},
        {"lf utf-8 without mark, one inside", 5, "one\n\xEF\xBB\xBFtwo\n"},
        {"cr lf kept", 0, "one\r\ntwo\r\nthree"},
        {"lone cr kept", 3, "one\rtwo\rthree\r"},
        {"utf-8 lone cr", 5, "a\rb\n\xFF\xFE bytes\r"},
        {"lf text with a cr lf line", 5, "a\nb\r\nc\n"},
        {"8-bit lone cr and cr lf", 3, "a\rb\r\nc\r\n\rd"},
        {"utf-16 le", 1, std::string("o\0n\0\r\0\n\0", 8)},
        // A final line end, its absence and a file of no lines come back as they were.
        {"final line end", 5, "x\ny\n"},
        {"no final line end", 5, "x\ny"},
        {"an empty line last", 5, "x\n\n"},
        {"an empty file", 5, ""},
        {"nothing but a mark", 5, "\xEF\xBB\xBF"},
    };
    tdxtest::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.write("f.txt", c.original);
        // The mode differs from the 0600 of the page's temporary files, so a save that swapped
        // such a file in without carrying the mode over would fail below.
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        CText3ModeResultWrapper m(&owner, 0);
        ASSERT_EQ(Load(m, 0, c.original, c.code), 0) << c.name;
        CTextFile file(&owner, 1, wxString::FromUTF8(path).wc_str());
        ASSERT_EQ(m.SaveFile(&file, wxString::FromUTF8(path).wc_str(), c.code), 1) << c.name;
        EXPECT_EQ(Slurp(path), c.original) << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
        EXPECT_EQ(Names(dir.path()), std::vector<std::string> {"f.txt"}) << c.name;
    }
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(ModelEdit, SaveAppliesEditsAndKeepsALinkALink)
{
    tdxtest::TempDir dir;
    const std::string real = dir.write("real.txt", "a\nb\n");
    const std::string link = dir.file("link.txt");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    CText3ModeResultWrapper m(&owner, 0);
    ASSERT_EQ(Load(m, 1, "a\nb\n"), 0);
    // The edit is still pending when SaveFile is called; without a reset in between, the save
    // itself has to apply it.
    m.SetLineText(1, 2, true, true, Owned("B\n"), 2);
    // SaveFile takes no slot, so the file's number picks it: file 1 saves slot 0, file 2 saves
    // slot 1.
    CTextFile file(&owner, 2, wxString::FromUTF8(link).wc_str());
    ASSERT_EQ(m.SaveFile(&file, wxString::FromUTF8(link).wc_str(), 5), 1);
    EXPECT_EQ(Slurp(real), "a\nB\n");
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ModelEdit, FailedSaveLeavesTheOriginalWholeAndIsReported)
{
    tdxtest::TempDir dir;
    const std::string path = dir.write("f.txt", "plain text\n");
    CText3ModeResultWrapper m(&owner, 0);
    // Loaded as UTF-8 and saved below with code 7, so the conversion fails partway. The text
    // differs from what is on disk, which makes even a partial write visible.
    ASSERT_EQ(Load(m, 0, "caf\xC3\xA9 \xE2\x82\xAC\n"), 0); // the euro sign has no EBCDIC byte
    CTextFile file(&owner, 1, wxString::FromUTF8(path).wc_str());
    EXPECT_EQ(m.SaveFile(&file, wxString::FromUTF8(path).wc_str(), 7), 0);
    EXPECT_EQ(Slurp(path), "plain text\n");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string> {"f.txt"}); // no temporary file left
    ASSERT_EQ(errors.texts.size(), 1u);

    // The folder replaced by a file: nothing can be created there.
    const std::string blocker = dir.write("blocker", "x");
    // A path below a plain file cannot be created by any user, whereas a folder without write
    // permission would not stop root.
    const wxString under = wxString::FromUTF8(blocker + "/f.txt");
    CTextFile other(&owner, 1, under.wc_str());
    EXPECT_EQ(m.SaveFile(&other, under.wc_str(), 5), 0);
    EXPECT_EQ(errors.texts.size(), 2u);
    EXPECT_EQ(Slurp(blocker), "x");

    // A slot never loaded has nothing to save, nor does a call without a file.
    CText3ModeResultWrapper empty(&owner, 0);
    // This differs from a loaded empty file, which saves with result 1: that slot has a list head,
    // this one has none.
    EXPECT_EQ(empty.SaveFile(&file, wxString::FromUTF8(path).wc_str(), 5), 0);
    EXPECT_EQ(m.SaveFile(nullptr, wxString::FromUTF8(path).wc_str(), 5), 0);
    EXPECT_EQ(Slurp(path), "plain text\n");
}
