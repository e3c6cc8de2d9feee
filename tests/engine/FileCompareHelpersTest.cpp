/*
 * Runs the byte-by-byte file comparison over small, large, missing, shrinking and already open
 * files, then checks the folder texts and counters. The file tests write their inputs into a
 * temporary folder, hand the paths or open handles to the comparison and check the verdict. A
 * false verdict can mean a difference or a failure, so some cases pass a recorder as the message
 * sink and look at what was reported. Where a file is shortened, it is opened first, because the
 * point is a size that no longer holds.
 */
#include "engine/bytes/tdxFileCompareHelpers.h"
#include "engine/tdxMessages.h"
#include "engine/file/tdxReadOnlyFile.h"
#include "options/tdxSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/file.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Both lists grow together, so the same index in each belongs to one message, and the size of
// either is the number of messages shown.
struct RecordedMessages : ItdxMessages {
    std::vector<wxString> texts;
    std::vector<wxString> captions;
    void ShowMessage(const wxString& text, const wxString& caption, long) override
    {
        texts.push_back(text);
        captions.push_back(caption);
    }
};

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

struct BinaryCase {
    const char* name;
    std::string a, b;
    bool same;
};

} // namespace

// The first file's name is in bytes that are no UTF-8, as a home folder's may be.
TEST(CompareFilesBinary, TableOfSmallFiles)
{
    SettleFileNameConversion();
    const std::string mid(1000, 'x');
    std::string midDiff = mid;
    midDiff[500] = 'y';
    const BinaryCase cases[] = {
        {"equal", "hello\nworld\n", "hello\nworld\n", true},
        {"both empty", "", "", true},
        {"first byte", "Abc", "abc", false},
        {"middle byte", mid, midDiff, false},
        {"last byte", "abcd", "abcD", false},
        {"shorter prefix", "abc", "abcd", false},
        {"one empty", "", "a", false},
    };
    tdxtest::TempDir dir;
    for (const auto& c : cases) {
        RecordedMessages msgs;
        // 0xE9 at the end of a name is an unfinished UTF-8 sequence, for which FromUTF8 gives an
        // empty string. The first path therefore goes through FileNameFromBytes instead of W.
        const wxString p1 = FileNameFromBytes(dir.write("caf\xE9", c.a).c_str()), p2 = W(dir.write("b", c.b));
        EXPECT_EQ(CompareFilesBinary(p1.wc_str(), p2.wc_str(), &msgs), c.same) << c.name;
        EXPECT_TRUE(msgs.texts.empty()) << c.name;
    }
}

TEST(CompareFilesBinary, DifferenceBeyondTheFirstBlock)
{
    tdxtest::TempDir dir;
    std::string big(0x100000 + 77, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31);
    std::string other = big;
    // The changed byte lies 70 bytes past the first MiB and 6 bytes before the last one, so a
    // comparison that stopped after 1 MiB would call the files equal.
    other[0x100000 + 70] ^= 1;
    const wxString p1 = W(dir.write("a", big)), p2 = W(dir.write("b", other)),
                   p3 = W(dir.write("c", big));
    EXPECT_FALSE(CompareFilesBinary(p1.wc_str(), p2.wc_str(), nullptr));
    EXPECT_TRUE(CompareFilesBinary(p1.wc_str(), p3.wc_str(), nullptr));
}

TEST(CompareFilesBinary, MissingOrNullPathIsFalse)
{
    tdxtest::TempDir dir;
    RecordedMessages msgs;
    const wxString p1 = W(dir.write("a", "x")), missing = W(dir.file("none"));
    EXPECT_FALSE(CompareFilesBinary(p1.wc_str(), missing.wc_str(), &msgs));
    EXPECT_FALSE(CompareFilesBinary(nullptr, p1.wc_str(), &msgs));
    EXPECT_FALSE(CompareFilesBinary(p1.wc_str(), W(dir.path()).wc_str(), &msgs)); // a folder
    // Opening a pipe for reading normally waits for a writer, and none exists here.
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(CompareFilesBinary(W(fifo).wc_str(), W(fifo).wc_str(), &msgs)); // must not block
    tdxReadOnlyFile pipe;
    EXPECT_FALSE(pipe.OpenBytes(fifo));
}

TEST(CompareFilesBinary, FileThatShrinksWhileComparedIsAReadError)
{
    tdxtest::TempDir dir;
    // Both files hold 1.5 MiB of the same byte, and b is later cut to 1 MiB plus 16 bytes. What is
    // left of b still matches a, so the false verdict comes from the missing bytes and not from a
    // difference.
    const std::string a = dir.write("a", std::string(0x180000, 'k')), b = dir.write("b", std::string(0x180000, 'k'));
    tdxReadOnlyFile f1, f2;
    ASSERT_TRUE(f1.OpenBytes(a));
    ASSERT_TRUE(f2.OpenBytes(b));
    ASSERT_EQ(::truncate(b.c_str(), 0x100010), 0);
    RecordedMessages msgs;
    EXPECT_FALSE(CompareFilesBinaryOpen(f1, f2, 0x180000, &msgs));
    ASSERT_EQ(msgs.texts.size(), 1u);
    EXPECT_EQ(msgs.texts[0], "Folder Mode:\nRead file error.\nResult of the comparison may be incorrect");
    EXPECT_EQ(msgs.captions[0], "Message");
}

TEST(CompareOpenFiles, ReadsFromTheCurrentPositions)
{
    tdxtest::TempDir dir;
    std::string a(0x10000 * 2 + 5, 'q'), b = a;
    wxFile f1(W(dir.write("a", a))), f2(W(dir.write("b", b)));
    EXPECT_TRUE(CompareOpenFiles(f1, f2, a.size(), b.size()));
    // Offset 65539 is in the second 64 KiB of the 131077 bytes, so equal first blocks don't settle
    // the result.
    b[0x10000 + 3] = 'r';
    wxFile g1(W(dir.write("c", a))), g2(W(dir.write("d", b)));
    EXPECT_FALSE(CompareOpenFiles(g1, g2, a.size(), b.size()));
    wxFile h1, h2;
    EXPECT_FALSE(CompareOpenFiles(h1, h2, 0, 0)); // not open
    wxFile e1(W(dir.write("e", ""))), e2(W(dir.write("f", "")));
    EXPECT_TRUE(CompareOpenFiles(e1, e2, 0, 0));
    EXPECT_FALSE(CompareOpenFiles(e1, e2, 1, 0));
}

TEST(ReadOnlyFile, SurvivesAFileThatShrinksWhileRead)
{
    tdxtest::TempDir dir;
    const std::string path = dir.write("a", std::string(200000, 'z'));
    tdxReadOnlyFile file;
    ASSERT_TRUE(file.OpenBytes(path));
    EXPECT_EQ(file.GetSize(), 200000u);
    uint8_t b = 0;
    ASSERT_TRUE(file.ReadByte(10, &b));
    EXPECT_EQ(b, 'z');
    ASSERT_EQ(::truncate(path.c_str(), 100), 0);
    EXPECT_FALSE(file.ReadByte(150000, &b)); // past the new end: no fault, just no byte
    EXPECT_TRUE(file.ReadByte(99, &b));
    EXPECT_FALSE(file.ReadByte(100, &b));
    char buf[64];
    // The file now ends at 100, so a read of 64 bytes from 90 gives the 10 that remain.
    EXPECT_EQ(file.ReadAt(90, buf, sizeof buf), 10);
}

TEST(FolderTexts, StatusAndActionTexts)
{
    // The preset text shows which calls write: status 13 leaves it alone, while the unknown action
    // 9 further down clears it.
    wxString t = "keep";
    GetFolderStatusText(13, t);
    EXPECT_EQ(t, "keep");
    GetFolderStatusText(3, t);
    EXPECT_EQ(t, "File- Absent");
    GetFolderStatusText(10, t);
    EXPECT_EQ(t, "Dir - Same Time, Content Diff");
    GetSyncActionText(t, 2);
    EXPECT_EQ(t, "<--Copy");
    GetSyncActionText(t, 9);
    EXPECT_TRUE(t.empty());

    // Counter i receives i on top of 100, so slot 59 ends at 159 and an addition into the wrong
    // slot would show.
    int32_t from[kFolderCounterCount], to[kFolderCounterCount];
    for (int i = 0; i < kFolderCounterCount; ++i) {
        from[i] = i;
        to[i] = 100;
    }
    AddFolderCounters(from, to);
    EXPECT_EQ(to[0], 100);
    EXPECT_EQ(to[59], 159);
}
