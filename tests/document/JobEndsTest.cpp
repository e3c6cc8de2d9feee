// The page's job ends and requests that the live compare does not reach, the line-list
// freeing thread, the file-status snapshot, the line-end rewrite and the saved view
// position, on real files and threads without windows.
#include "PageFakes.h"
#include "support/FrameFixture.h"

#include "document/qlFileStatus.h"
#include "document/tdxCompareJob.h"
#include "document/tdxPageJobEnds.h"
#include "engine/model/TextModel.h"
#include "engine/model/tdxTextUtil.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using tdxtest::QuietPage;

// Stream-buffer iterators take every byte as it is, where >> would skip blanks and line ends. A
// file that cannot be opened reads as empty, so a test that must tell missing from empty has to
// check for the file itself.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class JobEnds : public tdxtest::FrameTest {
protected:
    JobEnds() { m_state = std::make_unique<tdxtest::TestAppState>(*m_options); }
    tdxtest::RecordingModals m_modals;
};

// Notes what the end of a job does to the window without having one: a count for the Go buttons
// and one letter for each cursor call, in order, W when waiting starts and A when it stops.
class GoCounter : public QuietPage {
public:
    void EnableGoButtonsAfterJob() override { ++goEnables; }
    void SetJobCursor(bool wait) override { cursors += wait ? "W" : "A"; }
    int goEnables = 0;
    std::string cursors;
};

TEST_F(JobEnds, EarlyAndValidEnds)
{
    {
        GoCounter page;
        page.GetSessionRecord()->m_aFilePresent[1] = 1;
        // No thread runs in these blocks. The count is set by hand as a running job would leave
        // it, and the end functions are then called directly.
        page.m_nBusy.store(1);
        // Starts as invalid so that the end can be seen to leave the mark alone; the blocks below
        // start the same way and see it turn valid.
        page.SetResultsValid(0);
        page.FinishJob({.keepGoButtons = true});
        EXPECT_EQ(page.m_nBusy.load(), 0);
        EXPECT_TRUE(page.EndedEarly());
        EXPECT_EQ(page.goEnables, 0) << "kept";
        EXPECT_FALSE(page.AreResultsValid());
        // This follows the presence of file 2, not the valid mark, which is still off here.
        EXPECT_TRUE(page.IsResultPresent()) << "file 2 is present";
    }
    {
        // Not busy: an early end with the Go buttons and the results marked valid.
        GoCounter page;
        page.SetResultsValid(0);
        // The function frees the record it is given, so it is made with new and not kept. The busy
        // count picks the path: 0 here means that the job counts as ended early, while the 1 of
        // the next block leads to the normal end.
        EndJobMarkingValid(new stJobEndRecord{&page});
        EXPECT_TRUE(page.EndedEarly());
        EXPECT_EQ(page.goEnables, 1);
        EXPECT_TRUE(page.AreResultsValid());
        EXPECT_FALSE(page.IsResultPresent()) << "no file present";
    }
    {
        // Still busy: the normal end, which leaves the early-end flag and the Go buttons.
        GoCounter page;
        page.SetResultsValid(0);
        page.m_nBusy.store(1);
        EndJobMarkingValid(new stJobEndRecord{&page});
        EXPECT_EQ(page.m_nBusy.load(), 0);
        EXPECT_FALSE(page.EndedEarly());
        EXPECT_EQ(page.goEnables, 0);
        // One call only, and it takes the wait cursor away.
        EXPECT_EQ(page.cursors, "A");
        EXPECT_TRUE(page.AreResultsValid());
    }
    EndJobMarkingValid(nullptr);
    // A record without a page still has to be freed, even though there is nothing to end.
    EndJobMarkingValid(new stJobEndRecord{}); // freed, nothing done
}

TEST_F(JobEnds, ReportEndWritesAndRestoresTheWorkingFolder)
{
    m_state->m_strStartupFolder = wxString::FromUTF8(m_dir.path());
    QuietPage page;
    const std::string sub = m_dir.path() + "/elsewhere";
    ASSERT_TRUE(wxMkdir(sub));
    // The current folder is moved away from the startup folder first; otherwise the last check
    // would hold even if nothing were restored.
    ASSERT_TRUE(wxSetWorkingDirectory(sub));
    const std::string target = m_dir.path() + "/report.txt";
    EndJobWritingReport(new stReportJobRecord{&page, wxString::FromUTF8(target), 0});
    EXPECT_TRUE(wxFileName::FileExists(target));
    EXPECT_FALSE(Read(target).empty());
    // The way back leads to the startup folder of the application state, not to the folder that
    // was current when the report began.
    EXPECT_EQ(wxGetCwd(), wxString::FromUTF8(m_dir.path()));
}

TEST_F(JobEnds, SwitchText)
{
    QuietPage page;
    stIgnoreOptions& ignore = page.GetSessionRecord()->m_ignore;
    EXPECT_EQ(BuildSwitchText(page, -1, false), "-rio -a ");
    // Each option adds its own switch after "-rio", and the view filter adds the last one: -a for
    // everything, -ne for differences, -m for matches. Every switch ends with a blank, so the text
    // can be put straight before whatever follows.
    ignore.m_nCase = ignore.m_nBlankLines = ignore.m_nWhiteSpace = ignore.m_nTabs = ignore.m_nLineEnds = 1;
    page.m_nViewFilter = VIEW_DIFFERENT;
    EXPECT_EQ(BuildSwitchText(page, -1, false), "-rio -i -B -b -itb -lt -ne ");
    ignore.m_nCase = ignore.m_nWhiteSpace = ignore.m_nTabs = 0;
    page.m_nViewFilter = VIEW_MATCHING;
    // With three options off, -i, -b and -itb are gone while -B and -lt stay, and the new filter
    // puts -m in place of -ne.
    EXPECT_EQ(BuildSwitchText(page, 3, false), "-rio -B -lt -m ");
    // The last argument drops the options and the filter, although both are still set on the page.
    EXPECT_EQ(BuildSwitchText(page, 3, true), "-a ");
    EXPECT_EQ(BuildSwitchText(page, 1, false), "") << "a folder mode";
}

TEST_F(JobEnds, WordPostsCarryTheirWords)
{
    wxEvtHandler target;
    std::vector<std::pair<wxEventType, std::array<int32_t, 5>>> got;
    auto record = [&](tdxWordsEvent& event) { got.push_back({event.GetEventType(), event.GetWords()}); };
    // One handler serves both event types, so a single list also shows the order of arrival.
    target.Bind(tdEVT_MAIN_WORDS, record);
    target.Bind(tdEVT_MAIN_WORD, record);
    EXPECT_FALSE(PostWordToMainWindow(nullptr, 1));
    EXPECT_TRUE(PostWordsToMainWindow(&target, {1, 2, 3, 4, 5}));
    EXPECT_TRUE(PostWordToMainWindow(&target, 9));
    // Posting only queues the events, and they are delivered here. The bound of four rounds turns
    // a lost event into a failed check instead of an endless loop.
    for (int round = 0; round < 4 && got.size() < 2; ++round)
        target.ProcessPendingEvents();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, tdEVT_MAIN_WORDS);
    EXPECT_EQ(got[0].second, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
    // A single word travels in the same five-word event, with the other four at 0.
    EXPECT_EQ(got[1].second, (std::array<int32_t, 5>{9, 0, 0, 0, 0}));
}

// A line node as a detached list holds it: node by new, text by new[].
stTextLine* Node(const char* text, stTextLine* next, bool edit = false)
{
    auto* node = new stTextLine{};
    // Two bytes more than the text, all zeroed, so the copy below needs no terminator of its own.
    node->m_pText = new char[std::strlen(text) + 2]();
    std::memcpy(node->m_pText, text, std::strlen(text));
    if (edit) {
        node->m_pEdit = new stByteBuffer;
        // One byte more than the length of 3, zeroed as well.
        node->m_pEdit->m_pBytes = new char[4]();
        node->m_pEdit->m_nLength = 3;
    }
    node->m_pNext = next;
    return node;
}

TEST(LineLists, AFreeingThreadFreesTheListAndSignals)
{
    std::atomic<int64_t>& pending = PendingLineLists();
    // The count is shared by the whole program. Each list that is freed takes one off, so the
    // checks below run 5, 4, 3, 2; any start of at least three would do.
    pending.store(5);
    // Kind 0: nodes, texts and edits go (the sanitizer builds see any leak).
    auto* header = new stLineListHeader{Node("a", Node("b", Node("c", nullptr)), true), 0};
    // The thread takes over the header with all that hangs on it, so the test must not touch the
    // list from here on.
    tdxThread thread(header, tdxThread::KIND_FREE_LINES);
    ASSERT_TRUE(thread.Start());
    thread.WaitFreed();
    // WaitFreed returns once the list is gone, which may be before the thread itself has ended. It
    // is joined too before the count is read and the object goes out of scope.
    thread.Wait();
    EXPECT_EQ(pending.load(), 4) << "one list, one count";

    // Kind 2: the texts are someone else's.
    stTextLine* second = Node("y", nullptr);
    stTextLine* first = Node("x", second);
    // The text pointers are saved first, because the nodes that hold them are freed with the list.
    char* texts[2] = {first->m_pText, second->m_pText};
    FreeLineList(new stLineListHeader{first, 2});
    EXPECT_EQ(pending.load(), 3);
    EXPECT_STREQ(texts[0], "x");
    // Kind 2 leaves the texts to their owner, which is this test, so they are freed here with the
    // delete[] that matches Node.
    delete[] texts[0];
    delete[] texts[1];

    // A header without nodes: freed, the count untouched.
    FreeLineList(new stLineListHeader{});
    EXPECT_EQ(pending.load(), 3);
    // A thread that never ran frees its list with itself.
    { tdxThread unstarted(new stLineListHeader{Node("z", nullptr), 0}, tdxThread::KIND_FREE_LINES); }
    EXPECT_EQ(pending.load(), 2);
    // Put back to 0 so that later tests do not inherit the count.
    pending.store(0);
}

TEST(FileStatus, ReadsTimesSizeAndKind)
{
    tdxtest::TempDir dir;
    const std::string file = dir.write("f.txt", "12345");
    // The first entry is the access time and the second the modification time. They differ so that
    // a mix-up would show, and both come back in milliseconds: 1000 seconds as 1000000.
    const timespec times[2] = {{1000, 0}, {2000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    qlFileStatus status(wxString::FromUTF8(file));
    EXPECT_EQ(status.GetAccessTime(), 1000000);
    EXPECT_EQ(status.GetModificationTime(), 2000000);
    // utimensat cannot set the change time; the system puts the current time there, so no exact
    // value can be expected.
    EXPECT_GT(status.GetChangeTime(), 0);
    EXPECT_EQ(status.GetSize(), 5u);
    EXPECT_TRUE(status.IsRegularFile());
    EXPECT_FALSE(status.IsFolder());

    qlFileStatus folder(wxString::FromUTF8(dir.path()));
    EXPECT_TRUE(folder.IsFolder());
    EXPECT_FALSE(folder.IsRegularFile());

    qlFileStatus none;
    EXPECT_EQ(none.Refresh(), -1);
    EXPECT_EQ(none.GetSize(), 0u);
    none.SetPath(wxString::FromUTF8(dir.path() + "/missing"));
    EXPECT_EQ(none.Refresh(), -1);
    EXPECT_FALSE(none.IsRegularFile());
}

TEST(LineEnds, EveryLineEndBecomesCrLf)
{
    tdxtest::TempDir dir;
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\r\nb\n\r", "a\r\n\r\nb\r\n\r\n"},
        {"", ""},
        {"no end", "no end"},
    };
    // In "a\r\r\nb\n\r" the first \r stands alone and becomes a pair, the \r\n after it stays one
    // pair, and the \n and the last \r become a pair each, since \n\r is not one line end but two.
    // Text without a line end gains none.
    for (const auto& c : cases) {
        const std::string path = dir.write("t.txt", c.in);
        EXPECT_TRUE(ConvertLineEndsToCrLf(path.c_str()));
        EXPECT_EQ(Read(path), c.out) << c.in;
    }
    EXPECT_FALSE(ConvertLineEndsToCrLf((dir.path() + "/missing").c_str()));
    EXPECT_FALSE(ConvertLineEndsToCrLf(nullptr));
}

TEST_F(JobEnds, SaveViewPositionBeforeARecompare)
{
    std::string left, right;
    for (int i = 1; i <= 20; ++i) {
        left += "line " + std::to_string(i) + "\n";
        right += (i == 10 ? "changed\n" : "line " + std::to_string(i) + "\n");
    }
    QuietPage page;
    page.SaveViewPosition();
    EXPECT_EQ(page.GetSavedView().pending, false) << "no view built yet";
    ASSERT_TRUE(page.Open(1, m_dir.write("l.txt", left)));
    ASSERT_TRUE(page.Open(2, m_dir.write("r.txt", right)));
    ASSERT_TRUE(page.CompareNow());
    page.View().RecordActivePane(1);
    page.View().SetCaretLine(4, 1);
    page.SaveViewPosition();
    EXPECT_EQ(page.GetSavedView().pending, true);
    EXPECT_EQ(page.GetSavedView().pair, 1);
    EXPECT_EQ(page.GetSavedView().pane, 1);
    EXPECT_EQ(page.GetSavedView().otherPane, 2);
    // What is saved is a line of the file, counted from 1 and worked out from the row, not the row
    // itself.
    EXPECT_EQ(page.GetSavedView().line, page.View().GetFacade()->GetLineOfRow(0, 5) + 1);
    // Makes sure that the caret really moved: a saved line of 1 could also come from a view still
    // at its top.
    EXPECT_GT(page.GetSavedView().line, 1);
    const int saved = page.GetSavedView().line;
    page.View().SetCaretLine(9, 1);
    page.SaveViewPosition();
    EXPECT_EQ(page.GetSavedView().line, saved) << "a pending position is kept";

    // The next compare's end hands it on and forgets it.
    ASSERT_TRUE(page.CompareNow());
    EXPECT_EQ(page.GetSavedView().pending, false);
    // With nothing pending, -1 stands for no line and no pane.
    EXPECT_EQ(page.GetSavedView().line, -1);
    EXPECT_EQ(page.GetSavedView().pane, -1);
}

} // namespace

TEST_F(JobEnds, FileStepsLoadOnlyADirtySlotAndCountWhatIsThere)
{
    // The file on disk has five lines by the time of the step and had three before, so the line
    // count alone tells where the text came from: 5 from the disk, 3 from the earlier load, 0 from
    // no load at all.
    struct Case {
        const char* what;
        uint8_t operation;
        bool loadedFirst; // the slot holds the three-line text before the step
        bool closing;
        bool missingFile;
        int lines;      // lines the slot holds after the step (the file has five now)
        bool dirtyLeft; // the slot still needs a load
    };
    const Case cases[] = {
        {"a dirty slot is loaded", 0, false, false, false, 5, false},
        {"a loaded slot is not read again", 0, true, false, false, 3, false},
        {"a closing page does nothing", 0, false, true, false, 0, true},
        {"counting leaves the text as loaded", 1, true, false, false, 3, false},
        {"edits applied, then counted", 2, true, false, false, 3, false},
        {"an unknown operation does nothing", 7, false, false, false, 0, true},
        {"a file that cannot be read is refused", 0, false, false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuietPage page;
        CMainTextWrapper& facade = *page.View().GetFacade();
        // The slot needs a model before a step can load into it; a new one counts as dirty and
        // holds no lines.
        ASSERT_TRUE(facade.CreateModel(0, 0));
        const std::string path = m_dir.write("step.txt", "a\nb\nc");
        const wxString name = wxString::FromUTF8(c.missingFile ? m_dir.path() + "/gone.txt" : path);
        CTextFile file(&page, 0, name.wc_str());
        stFileJob step{.m_nSlot = 0, .m_nOperation = 0, .m_pPage = &page, .m_pEngine = &facade, .m_pFile = &file};
        if (c.loadedFirst) {
            // Uses operation 0, the load, whatever the row asks for, so the slot holds the three
            // lines before the step under test.
            ASSERT_EQ(tdxPageCore::RunFileStep(step), 0);
        }
        m_dir.write("step.txt", "a\nb\nc\nd\ne");
        file.Close(false);
        page.SetClosing(c.closing);
        // Set only now, because the load above needed operation 0.
        step.m_nOperation = c.operation;
        const int result = tdxPageCore::RunFileStep(step);
        // Only the file that cannot be read gives an error. A closing page and an unknown
        // operation also load nothing but answer 0, so a caller must look at the dirty mark to
        // learn whether the text is there.
        EXPECT_EQ(result != 0, c.missingFile) << result;
        EXPECT_EQ(facade.GetLineCount(0), c.lines);
        EXPECT_EQ(facade.IsFileDirty(0) == 1, c.dirtyLeft);
        EXPECT_EQ(tdxPageCore::RunFileStep({.m_pPage = &page, .m_pEngine = &facade}), 0) << "no file";
        page.SetClosing(false);
    }
}
