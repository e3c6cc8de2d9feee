// Compare jobs on real files and real threads, without windows: status text, one-sided
// compares, failures with their reasons, the busy refusal, the reload request, stopping
// and closing mid-compare, and opening files with their encodings.
#include "TextLines.h"
#include "PageFakes.h"
#include "support/FrameFixture.h"

#include "engine/file/CTextFile.h"
#include "engine/model/tdxResult.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <wx/fontenc.h>

#include <climits>
#include <fstream>
#include <string>

namespace {

// The page keeps its ignore options in the session record, and DeleteSession leaves that record
// null. With no record the compare has to answer false even for two equal texts, "a" against "a",
// so that answer can only come from the lack of a session.
bool NoSessionCompare()
{
    tdxPageCore page(3);
    page.DeleteSession();
    return page.CompareLinesNormalized("a", "a", 1, 1, 1, 1);
}

using tdxtest::QuietPage;
using tdxtest::RecordingModals;

class CompareJob : public tdxtest::FrameTest {
protected:
    // m_options comes from the base fixture, whose part is constructed first, so it can be
    // dereferenced here. The state has to stand before a test creates its page.
    CompareJob() { m_state = std::make_unique<tdxtest::TestAppState>(*m_options); }

    // Ten equal lines, then 3 lines against 5, then ten equal lines.
    void MakeThreeFive()
    {
        // The left file gets 10 + 3 + 10 = 23 lines and the right one 25. The equal runs on both
        // sides keep the change to a single block, which the tests read back as "3 : 5".
        m_left = m_dir.write("left.txt", Lines(1, 10) + Lines(1, 3, "left") + Lines(20, 10));
        m_right = m_dir.write("right.txt", Lines(1, 10) + Lines(1, 5, "right") + Lines(20, 10));
    }

    // Stands in for the modal dialogs: refused paths land in fileErrors, open dialogs in opened,
    // and openOk decides how an open dialog is answered. Being a member, it outlives the pages
    // that the test bodies create.
    RecordingModals m_modals;
    std::string m_left;
    std::string m_right;
};

TEST_F(CompareJob, ThreeAgainstFiveLines)
{
    MakeThreeFive();
    QuietPage page;
    ASSERT_TRUE(page.Open(1, m_left));
    ASSERT_TRUE(page.Open(2, m_right));
    ASSERT_TRUE(page.CompareNow());
    EXPECT_EQ(page.GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 5 Line(s) diff");
    // CompareNow comes back only after the job has ended, so the busy count can be read here
    // without waiting.
    EXPECT_EQ(page.m_nBusy.load(), 0);
    EXPECT_FALSE(page.EndedEarly());
    EXPECT_FALSE(page.IsJobRunning()) << "the worker is joined";
    EXPECT_TRUE(page.IsResultPresent());
    const tdSessionDetails& s = *page.GetSessionRecord();
    // The record holds the numbers of the status text: index 0 the blocks, index 1 the differing
    // lines of file 1 and index 3 those of file 2, here 1, 3 and 5.
    EXPECT_EQ(s.m_aStatus[0], 1);
    EXPECT_EQ(s.m_aStatus[1], 3);
    EXPECT_EQ(s.m_aStatus[3], 5);
    CTextModes& view = page.View();
    EXPECT_GT(view.GetLineCount(1), 0);
    // Only the order is checked, not the exact counts: file 2 has two lines more than file 1, and
    // the view must not level the two.
    EXPECT_GT(view.GetLineCount(2), view.GetLineCount(1));
    EXPECT_EQ(view.IsIdentical(1), false);
    tdxResult* list23 = view.GetResult(2);
    ASSERT_NE(list23, nullptr);
    ASSERT_EQ(list23->GetCount(), 1) << "two-way: pair 2-3 holds the all-zero hunk";
    EXPECT_EQ(list23->GetFirstRecord(false)->m_nKind, 0);

    // A second compare replaces the lists and frees the old ones.
    ASSERT_TRUE(page.CompareNow());
    // The same text again shows that the counts start afresh. Added to those of the first compare
    // they would read 2 blocks and 6 : 10 lines.
    EXPECT_EQ(page.GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 5 Line(s) diff");
    EXPECT_TRUE(page.jobMessages.empty());
}

TEST_F(CompareJob, OneFileAlone)
{
    MakeThreeFive();
    {
        // The inner scope destroys this page before the second half opens its own, so nothing of
        // file 1 is left for the compare of file 2 alone.
        QuietPage page;
        ASSERT_TRUE(page.Open(1, m_left));
        ASSERT_TRUE(page.CompareNow());
        EXPECT_EQ(page.GetStatusLine(), "") << "without file 2 the status text stays empty";
        tdxResult* list = page.View().GetResult(1);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 1);
        EXPECT_EQ(list->GetFirstRecord(false)->m_nKind, 0) << "one file keeps the all-zero hunk";
        EXPECT_TRUE(page.jobMessages.empty());
    }
    QuietPage page;
    ASSERT_TRUE(page.Open(2, m_right));
    ASSERT_TRUE(page.CompareNow());
    // File 2 decides whether there is a status text at all. The absent file 1 shows as N/A instead
    // of a count, and with nothing to compare against there are 0 blocks.
    EXPECT_EQ(page.GetStatusLine(), "Pair [ 1 - 2 ] - 0 Block(s) diff   N/A : 0 Line(s) diff");
}

TEST_F(CompareJob, FileTruncatedBeforeTheCompareIsNamedWithItsReason)
{
    MakeThreeFive();
    QuietPage page;
    ASSERT_TRUE(page.Open(1, m_left));
    ASSERT_TRUE(page.Open(2, m_right));
    // A known old text makes it visible below that the failed compare empties the status text and
    // does not just leave it alone.
    page.SetStatusLine("old");
    // The file becomes a folder between open and compare: it can no longer be read.
    std::remove(m_right.c_str());
    ASSERT_EQ(::mkdir(m_right.c_str(), 0700), 0);
    // CompareNow answers true although no result comes of it. The failure shows only in the
    // recorded error, the emptied pane and the early-end flag, so the return value must not be
    // taken for success.
    ASSERT_TRUE(page.CompareNow());
    // Told as every path the page cannot take, with the file layer's reason; the pane lets
    // go of it, and the other file is to be compared alone.
    EXPECT_TRUE(page.jobMessages.empty());
    ASSERT_EQ(m_modals.fileErrors.size(), 1u);
    EXPECT_EQ(m_modals.fileErrors[0].text, wxString::FromUTF8(m_right));
    EXPECT_EQ(m_modals.fileErrors[0].caption, "is a folder, not a file");
    EXPECT_FALSE(page.GetSessionRecord()->IsFilePresent(2));
    EXPECT_TRUE(page.GetSessionRecord()->IsFilePresent(1));
    EXPECT_TRUE(page.TakeCompareAgain());
    EXPECT_EQ(page.GetStatusLine(), "") << "no result, no status text";
    EXPECT_TRUE(page.EndedEarly());
    EXPECT_EQ(page.m_nBusy.load(), 0);

    // The next compare clears the early end, so its result reaches the status bar.
    ::rmdir(m_right.c_str());
    m_dir.write("right.txt", Lines(1, 10) + Lines(1, 5, "right") + Lines(20, 10));
    // Pane 2 lost its file in the failed compare and has to be opened again. File 1 was kept, so
    // it takes part in the next compare without another Open.
    ASSERT_TRUE(page.Open(2, m_right));
    ASSERT_TRUE(page.CompareNow());
    EXPECT_FALSE(page.EndedEarly());
    EXPECT_EQ(page.GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 5 Line(s) diff");
}

// A reload (an encoding change) whose file is gone asks for one refresh, which finds the file
// missing and tells it: the job tells nothing of its own, or the user would hear it twice.
TEST_F(CompareJob, FailedReloadOfAGoneFileAsksForOneRefreshThatTellsIt)
{
    MakeThreeFive();
    QuietPage page;
    ASSERT_TRUE(page.Open(1, m_left));
    ASSERT_TRUE(page.Open(2, m_right));
    std::remove(m_left.c_str());
    // The 1 makes this the reload job; the other tests leave the argument out for a whole compare.
    // The file was removed after the open, so the session still names it when the job tries to
    // read it.
    ASSERT_TRUE(page.CompareNow(1));
    EXPECT_EQ(page.refreshes, 1);
    // The streamed message is evaluated only when the check fails, that is when there is at least
    // one entry, so index 0 is never read from an empty list.
    EXPECT_TRUE(page.jobMessages.empty()) << page.jobMessages[0];
}

TEST_F(CompareJob, BusyPageStartsNothing)
{
    MakeThreeFive();
    QuietPage page;
    ASSERT_TRUE(page.Open(1, m_left));
    ASSERT_TRUE(page.Open(2, m_right));
    // The count is raised by hand: to callers the page looks busy while no thread exists, so each
    // refusal below comes from the count alone.
    page.m_nBusy = 1;
    EXPECT_FALSE(page.StartCompareJob(2));
    EXPECT_FALSE(page.IsJobRunning());
    // The temporary wxString lives to the end of the full expression, so its wide text stays valid
    // for the whole call.
    EXPECT_FALSE(page.View().OpenFile(1, nullptr, wxString(m_left).wc_str(), {}))
        << "a busy page opens nothing";
    EXPECT_FALSE(page.View().CloseFile(1, {}));
    // No job is there to lower the count again, so the test does it before the page is destroyed.
    page.m_nBusy = 0;
}

TEST_F(CompareJob, ClosingMidCompareStopsAndJoins)
{
    std::string big;
    // Around 4.9 million bytes in each file give the worker enough to do that it is normally still
    // at work when the session is deleted right after the start.
    for (int i = 0; i < 200000; ++i)
        big += "some text on line " + std::to_string(i) + "\n";
    const std::string a = m_dir.write("a.txt", big);
    // The files agree up to the last line, so the only difference lies at the very end.
    const std::string b = m_dir.write("b.txt", big + "tail\n");
    // Where the stop meets the worker depends on the timing of the threads. Several rounds with a
    // new page each give it the chance to land at different points.
    for (int round = 0; round < 5; ++round) {
        auto page = std::make_unique<QuietPage>();
        ASSERT_TRUE(page->Open(1, a));
        ASSERT_TRUE(page->Open(2, b));
        // Unlike CompareNow this does not wait for the end of the job, which is what lets the next
        // line run in the middle of it.
        ASSERT_TRUE(page->StartCompareJob(2));
        page->DeleteSession(); // stops, serves the job's posts, joins
        EXPECT_FALSE(page->IsJobRunning());
        EXPECT_EQ(page->GetSessionRecord(), nullptr);
    }
}

TEST_F(CompareJob, OpenFileEncodings)
{
    // The literal is split after \xFE because a hex escape takes in every hex digit that follows,
    // and 'a' is one. The length 8 is given since the text holds NUL bytes: two for the byte-order
    // mark and two for each of "a", "b" and the line feed.
    const std::string utf16 = m_dir.write("u16.txt", std::string("\xFF\xFE" "a\0b\0\n\0", 8));
    const std::string plain = m_dir.write("plain.txt", "abc\n");
    QuietPage page;
    tdSessionDetails& s = *page.GetSessionRecord();
    ASSERT_TRUE(page.Open(1, utf16));
    // Panes are counted from 1 and the arrays of the record from 0, so index 0 belongs to pane 1.
    EXPECT_EQ(s.m_aPaneEncoding[0], 1) << "detected 16-bit text";
    EXPECT_EQ(page.View().GetFile(1)->GetFormat(), 1u);

    // The lock holds the encoding code itself, with -1 for no lock. The same file was detected as
    // 1 just above, so a format of 2 can only come from the lock.
    s.m_aEncodingLock[0] = 2;
    ASSERT_TRUE(page.Open(1, utf16));
    EXPECT_EQ(page.View().GetFile(1)->GetFormat(), 2u) << "the lock wins over the byte-order mark";

    s.m_aRequestedEncoding[1] = 5;
    ASSERT_TRUE(page.Open(2, plain));
    EXPECT_EQ(s.m_aPaneEncoding[1], 5) << "a requested encoding is used once";
    // The open has used up the request and put back -1, the value for none. The next open of the
    // same file therefore detects again and ends with a code other than 5.
    EXPECT_EQ(s.m_aRequestedEncoding[1], -1);
    ASSERT_TRUE(page.Open(2, plain));
    EXPECT_NE(s.m_aPaneEncoding[1], 5);

    const std::string empty = m_dir.write("empty.txt", "");
    ASSERT_TRUE(page.Open(2, empty));
    EXPECT_EQ(s.m_aPaneEncoding[1], 0) << "no data reads as code 0";
}

TEST_F(CompareJob, OpenFileRefusals)
{
    const std::string plain = m_dir.write("plain.txt", "abc\n");
    QuietPage page;
    tdSessionDetails& s = *page.GetSessionRecord();
    ASSERT_TRUE(page.Open(1, plain));

    // A path too long for the record is refused with the file layer's reason; the old
    // path stays.
    const std::string longPath = "/" + std::string(800, 'x');
    // Set beforehand so that the refused open can be seen to clear it. A mark left standing would
    // outlive the open it was meant for.
    page.MarkReopenPending();
    EXPECT_FALSE(page.Open(1, longPath));
    ASSERT_EQ(m_modals.fileErrors.size(), 1u);
    EXPECT_EQ(m_modals.fileErrors[0].text, wxString::FromUTF8(longPath));
    // The slash and 800 letters make 801 bytes, more than the 782 that the reason names.
    EXPECT_TRUE(m_modals.fileErrors[0].caption.Contains("782"));
    EXPECT_EQ(page.GetSessionPath(1), wxString::FromUTF8(plain));
    EXPECT_FALSE(page.IsReopenPending());

    // A missing file empties the pane.
    EXPECT_FALSE(page.Open(1, m_dir.file("missing.txt")));
    // In contrast to the path that was too long, a missing file costs the pane its old path,
    // although that file still exists.
    EXPECT_EQ(page.GetSessionPath(1), "");
    EXPECT_FALSE(s.IsFilePresent(1));
    EXPECT_EQ(m_modals.fileErrors.size(), 2u);
    EXPECT_EQ(m_modals.fileErrors.back().caption, "No such file or directory");

    // A FIFO or a folder is no file: the same message, and the open never blocks.
    const std::string fifo = m_dir.file("fifo");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so an open
    // without a check of the file's kind would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& odd : {fifo, m_dir.path()}) {
        // The refusal before this one may have emptied the pane, so each round starts again from a
        // file that opens.
        ASSERT_TRUE(page.Open(1, plain));
        EXPECT_FALSE(page.Open(1, odd));
        EXPECT_EQ(m_modals.fileErrors.back().text, wxString::FromUTF8(odd));
    }

    // A cancelled open dialog leaves the pane as it was.
    ASSERT_TRUE(page.Open(2, plain));
    // No path is passed to the call below, so it has to ask, and this makes the recorded dialog
    // answer as cancelled.
    m_modals.openOk = false;
    EXPECT_FALSE(page.View().OpenFile(2, nullptr, nullptr, {.askForFile = true, .reopenCurrent = true}));
    EXPECT_EQ(page.GetSessionPath(2), wxString::FromUTF8(plain));
    EXPECT_TRUE(s.IsFilePresent(2));
    EXPECT_EQ(m_modals.opened.back().text, wxString::FromUTF8(plain)) << "starts at the last-opened path";
}

TEST_F(CompareJob, NavigationFlagsAndGoToLine)
{
    // Two changed blocks: lines 3 and 8 of 10.
    std::string a, b;
    for (int i = 1; i <= 10; ++i) {
        a += "line " + std::to_string(i) + "\n";
        b += (i == 3 || i == 8 ? "other " : "line ") + std::to_string(i) + "\n";
    }
    QuietPage page;
    ASSERT_TRUE(page.Open(1, m_dir.write("a.txt", a)));
    ASSERT_TRUE(page.Open(2, m_dir.write("b.txt", b)));
    ASSERT_TRUE(page.CompareNow());
    CTextModes& view = page.View();
    struct Case {
        int line;
        int next;
        int previous;
    };
    for (const Case c : {Case{8, 0, 1}, {3, 1, 0}, {5, 1, 1}, {1, 1, 0}, {10, 0, 1}}) {
        view.UpdateDiffNavFlags(1, 1, c.line, false);
        EXPECT_EQ(page.m_nNextDiffAvail.load(), c.next) << "line " << c.line;
        EXPECT_EQ(page.m_nPrevDiffAvail.load(), c.previous) << "line " << c.line;
    }
    view.UpdateDiffNavFlags(1, 3, 1, false);
    EXPECT_EQ(page.m_nNextDiffAvail.load(), 0) << "a pane outside the pair clears both";
    EXPECT_EQ(page.m_nPrevDiffAvail.load(), 0);

    // Going to a line is clamped to the file.
    const int last = view.GetFacade()->GetLineCount(0);
    // A text without a number is the wrong value, and nothing moves.
    struct stGoTo {
        const char* text;
        int current;
        int answer;
    } const goTos[] = {{"99:5", last, 1}, {" 4 ", 4, 1}, {"0", 1, 1}, {"abc", 1, 0}, {"", 1, 0}};
    for (const auto& [text, current, answer] : goTos) {
        // Each round needs its own copy, because GoToLineText empties the text it is given, even
        // when it refuses it.
        wxString goTo = text;
        EXPECT_EQ(page.GoToLineText(goTo), answer) << text;
        EXPECT_TRUE(goTo.empty());
        EXPECT_EQ(view.GetPaneState(1), current) << text;
    }
}

TEST_F(CompareJob, GoToLineOnAnEmptyPaneDoesNothing)
{
    QuietPage page;
    EXPECT_FALSE(page.View().GoToLine(5));
    wxString text = "5";
    // The answer says whether the text held a number, not whether the caret moved: GoToLine(5) has
    // just failed on the same empty pane, and the answer is still 1.
    EXPECT_EQ(page.GoToLineText(text), 1);
    EXPECT_EQ(page.View().GetPaneState(1), 1);
}

TEST(PageQueries, GoToText)
{
    struct Case {
        const char* text;
        bool any;
        int line;
        int column;
    };
    // A colon, a comma or a blank separates the two numbers, and a third number is ignored. The
    // sign of "-3" is dropped, a missing number is given as -1, and 99999999999 does not fit 32
    // bits, so it is held at INT32_MAX instead of wrapping round.
    const Case cases[] = {
        {"12:5", true, 12, 5}, {"12,5", true, 12, 5}, {"12 5 7", true, 12, 5}, {" 12 ", true, 12, -1},
        {"-3", true, 3, -1},   {"", false, -1, -1},   {"x", false, -1, -1},  {"99999999999", true, INT32_MAX, -1},
    };
    for (const Case& c : cases) {
        // Both start at 0, a value no row expects, so even the -1 of a failed parse must have been
        // written by the function.
        int line = 0, column = 0;
        EXPECT_EQ(tdxPageCore::ParseGoToText(c.text, line, column), c.any) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
    }
}

TEST(PageQueries, NormalizedLines)
{
    tdxPageCore page(3);
    // A reference into the live record: each option set through it takes effect with the next
    // compare, without any further call.
    stIgnoreOptions& o = page.GetSessionRecord()->m_ignore;
    EXPECT_TRUE(page.CompareLinesNormalized("abc", "abc", 3, 3, 3, 3));
    EXPECT_FALSE(page.CompareLinesNormalized("abc", "A B C", 3, 5, 3, 5));
    o.m_nWhiteSpace = o.m_nTabs = 1;
    o.m_nCase = 1;
    EXPECT_TRUE(page.CompareLinesNormalized("abc", "A B C", 3, 5, 3, 5));
    // An ignored tab is left out, not turned into a blank, so three bytes can equal two.
    EXPECT_TRUE(page.CompareLinesNormalized("a\tb", "ab", 3, 2, 3, 2));
    EXPECT_FALSE(page.CompareLinesNormalized("\xC3\xA9", "\xC3\x89", 2, 2, 2, 2)) << "no folding above 0x7F";
    // The given lengths end a line, not the first NUL. Stopping at the NUL would compare "a" with
    // "a" and wrongly answer true. The explicit 3 keeps std::string from cutting the literal there
    // as well.
    EXPECT_FALSE(page.CompareLinesNormalized(std::string("a\0b", 3).c_str(), "a", 3, 1, 3, 1))
        << "a NUL byte is a byte of the line";
    o.m_nLineEnds = 1;
    EXPECT_TRUE(page.CompareLinesNormalized("x\r", "x", 2, 1, 2, 1));
    EXPECT_FALSE(NoSessionCompare());
}

} // namespace

namespace {

TEST_F(CompareJob, EncodingMenuAndLock)
{
    QuietPage page;
    tdSessionDetails& s = *page.GetSessionRecord();
    CTextModes& view = page.View();
    // Neither ToggleEncodingLock nor ChooseEncoding takes a pane. Both act on the one set here,
    // pane 2, which is index 1 in the record.
    view.SetEncodingMenuPane(2);
    s.m_aPaneEncoding[1] = 5;
    page.ToggleEncodingLock();
    EXPECT_EQ(s.m_aEncodingLock[1], 5) << "locks to the shown encoding";
    page.ChooseEncoding(1);
    EXPECT_EQ(s.m_aPaneEncoding[1], 5) << "a locked pane ignores choices";
    page.ToggleEncodingLock();
    EXPECT_EQ(s.m_aEncodingLock[1], -1);

    EXPECT_EQ(tdxPageCore::DbcsCodePageOf(wxFONTENCODING_CP932, 7), 932);
    EXPECT_EQ(tdxPageCore::DbcsCodePageOf(wxFONTENCODING_CP950, 7), 950);
    // The second argument comes back unchanged for an encoding that has no double-byte code page
    // of its own.
    EXPECT_EQ(tdxPageCore::DbcsCodePageOf(wxFONTENCODING_UTF8, 7), 7);
}

} // namespace
