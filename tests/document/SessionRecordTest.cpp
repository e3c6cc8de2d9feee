// The session record and the window-free half of the page: paths, mode queries, set-up
// steps, the session text both ways, and the small conversions the panes ask for. No
// window is made here (the record's page is the window-free half or none).
#include <gtest/gtest.h>

#include "document/CTextModes.h"
#include "document/tdSessionDetails.h"
#include "document/tdxPageCore.h"
#include "engine/file/CTextFile.h"
#include "support/FrameFixture.h"

#include <cwchar>
#include <set>

namespace {

// Makes a path of an exact length from one repeated letter, for the checks at the length limit and
// past it.
wxString Repeat(wchar_t c, size_t n)
{
    return wxString(c, n);
}

// A page core without a session record, as after teardown.
struct NoSessionPage : tdxPageCore {
    // The base constructor makes the record, so it exists when the body drops it. What is left is
    // a live page whose queries have to answer without a record.
    NoSessionPage() : tdxPageCore(3) { DeleteSession(); }
};

TEST(SessionRecord, DefaultsAndOwnership)
{
    tdSessionDetails record(3, nullptr);
    EXPECT_EQ(record.GetCompareMode(), 3);
    EXPECT_EQ(record.m_nTabStopValue, 2);
    EXPECT_EQ(record.m_nShowLineNumbers, 1);
    EXPECT_EQ(record.m_nPairIncomplete, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record.m_aEncodingLock[i], kNoEncoding);
        EXPECT_EQ(record.m_aRequestedEncoding[i], kNoEncoding);
        // A new record holds -1 as the file time, while ResetState writes 0; the test of the
        // remembered times relies on that difference.
        EXPECT_EQ(record.m_aModTime[i], -1);
    }
    EXPECT_EQ(record.GetTextModes(), nullptr);

    // The controller is made on request and not by the constructor. A call that finds one keeps
    // it, so pointers taken earlier, such as m_pCurrentView, still hold when the set-up steps run
    // again.
    record.EnsureTextModes();
    CTextModes* first = record.GetTextModes();
    ASSERT_NE(first, nullptr);
    record.EnsureTextModes();
    EXPECT_EQ(record.GetTextModes(), first) << "a second call makes no second controller";
    EXPECT_EQ(record.m_pCurrentView, first);
}

TEST(SessionRecord, KeepsACurrentViewThatIsSet)
{
    tdSessionDetails record(3, nullptr);
    tdSessionDetails other(3, nullptr);
    other.EnsureTextModes();
    // A foreign controller is made current before the record has one of its own. EnsureTextModes
    // then has to make the record's own controller and still leave this pointer alone; it fills
    // the pointer when it is null.
    record.m_pCurrentView = other.GetTextModes();
    record.EnsureTextModes();
    EXPECT_NE(record.GetTextModes(), nullptr);
    EXPECT_EQ(record.m_pCurrentView, other.GetTextModes());
    // Locals are destroyed in reverse order, so other goes before record. Clearing the pointer
    // here keeps record's destructor from meeting a stale one.
    record.m_pCurrentView = nullptr; // borrowed: the record must not free it
}

TEST(SessionRecord, PathFieldsAreNeverCut)
{
    tdSessionDetails record(3, nullptr);
    // A path of exactly kPathMax characters still fits, which pins the limit from below; the
    // refusals further down pin it from above.
    const wxString longest = Repeat(L'a', tdSessionDetails::kPathMax);
    ASSERT_TRUE(record.SetPath1(longest));
    EXPECT_EQ(std::wcslen(record.GetPath(1)), tdSessionDetails::kPathMax);

    // Ten characters go over the longest path, so a field that was neither cleared nor terminated
    // would show the old letters behind them.
    ASSERT_TRUE(record.SetPath1("0123456789"));
    EXPECT_STREQ(record.GetPath(1), L"0123456789") << "the field is cleared before a copy";

    // A cut path names another file: an 800-character path is refused, the old one kept.
    EXPECT_FALSE(record.SetPath1(Repeat(L'b', 800)));
    EXPECT_STREQ(record.GetPath(1), L"0123456789");
    // GetPath counts the sides from 1 and m_strPath from 0, so both lines look at side 1. The wide
    // field and the string have to agree after a refusal as well.
    EXPECT_EQ(record.m_strPath[0], "0123456789");
    // 783 is one more than the 782 named in the error text below. Field 2 was not written before,
    // so the refusal leaves it empty.
    EXPECT_FALSE(record.SetPathField(2, Repeat(L'c', 783)));
    EXPECT_STREQ(record.GetPath(2), L"");

    // The refusal carries the file layer's reason.
    CTextFile probe(nullptr, 1, Repeat(L'b', 800).wc_str());
    // The constructor accepts the long path and keeps the refusal as a state, so the caller can
    // ask for the reason afterwards.
    EXPECT_TRUE(probe.IsPathTooLong());
    EXPECT_TRUE(probe.GetLastError().Contains("782"));
}

TEST(SessionRecord, ThirdPathSetsPaneCountOnly)
{
    tdxPageCore page(4);
    tdSessionDetails& record = *page.GetSessionRecord();
    record.m_nPaneCount = 2;
    // A marker in the third field: if SetPath3 wrote there, the "q" would be gone by the end. An
    // empty third path leaves the count at 2, and a real one raises it to 3.
    record.m_aPath[2][0] = L'q';
    record.SetPath3("");
    EXPECT_EQ(record.m_nPaneCount, 2);
    record.SetPath3("/c/z.txt");
    EXPECT_EQ(record.m_nPaneCount, 3);
    EXPECT_STREQ(record.GetPath(3), L"q") << "path field 3 is left alone";
    // The path comes back although field 3 still reads "q", so GetStartPath does not take it from
    // m_aPath.
    EXPECT_EQ(page.GetStartPath(3), "/c/z.txt");
    record.SetPath2("/b/y.txt");
    EXPECT_EQ(page.GetStartPath(2), "/b/y.txt");
}

TEST(PageCore, QueriesWithoutARecord)
{
    // Without a record the queries give neutral answers: -1 for the mode, 0 for the job id, null
    // for the view and empty text. The setters do nothing, which the second look at the mode
    // confirms after two attempts to make it 5.
    NoSessionPage page;
    EXPECT_EQ(page.GetCompareMode(), -1);
    EXPECT_FALSE(page.IsFolderMode());
    EXPECT_EQ(page.GetProgressJobId(), 0u);
    EXPECT_EQ(page.GetMainView(), nullptr);
    page.SetCompareMode(5);
    page.SetSessionMode(5);
    page.EnsureTextModes();
    // True means that no path was refused, not that one was stored: GetSessionPath(1) is still
    // empty afterwards.
    EXPECT_TRUE(page.SetSessionPaths("/a", "/b", "/c"));
    EXPECT_EQ(page.GetSessionPath(1), "");
    EXPECT_EQ(page.GetCompareMode(), -1);
    EXPECT_EQ(page.RunSessionStep(0), 0);
    // 0 here, although a page that has a record but no controller answers 1; UnloadInTextMode
    // shows that side.
    EXPECT_EQ(page.UnloadTextFiles(), 0);
    EXPECT_EQ(page.FormatSessionEntry(), "");
    EXPECT_EQ(page.FormatCompareFlags(), "");
    page.DeleteSession(); // a second teardown does nothing
}

TEST(PageCore, FolderModes)
{
    struct Case {
        int mode;
        bool folder;
    };
    // The element type of the list is deduced from the first entry, so that one has to name Case;
    // the others are converted to it. Modes 1, 2 and 7 are the folder modes.
    for (const Case c : {Case{1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {6, false}, {7, true}}) {
        tdxPageCore page(c.mode);
        EXPECT_EQ(page.IsFolderMode(), c.folder) << "mode " << c.mode;
    }
}

TEST(PageCore, ActivePaneOfPair)
{
    tdxPageCore page(3);
    EXPECT_EQ(page.GetActivePaneOfPair(), 0) << "no current view yet";
    page.EnsureTextModes();
    CTextModes* view = page.GetMainView();
    ASSERT_NE(view, nullptr);
    struct Case {
        int active;
        int answer;
        int after;
    };
    // The query also corrects the view. With pane 3 active it answers 2 and leaves 2 as the active
    // pane, while 1 and 2 pass through unchanged.
    for (const Case c : {Case{3, 2, 2}, {1, 1, 1}, {2, 2, 2}}) {
        view->RecordActivePane(c.active);
        EXPECT_EQ(page.GetActivePaneOfPair(), c.answer) << "active " << c.active;
        EXPECT_EQ(view->GetActivePane(), c.after);
    }
    // The last case above left pane 2 active. Numbers outside 1 to 3 are ignored, so 2 is still
    // there after each of them.
    for (const int outside : {0, 4, -1}) {
        view->RecordActivePane(outside);
        EXPECT_EQ(view->GetActivePane(), 2) << "pane " << outside << " is no pane";
    }
    // Pane 1 would give 1 in mode 3, so the 0 comes from the mode and not from a missing view.
    page.SetSessionMode(4);
    view->RecordActivePane(1);
    EXPECT_EQ(page.GetActivePaneOfPair(), 0) << "outside mode 3";
}

TEST(PageCore, SetCompareModeMakesTheOwnedControllerCurrent)
{
    tdxPageCore page(3);
    page.SetCompareMode(5);
    EXPECT_EQ(page.GetMainView(), nullptr) << "no controller yet";
    page.GetSessionRecord()->EnsureTextModes();
    // Puts the record in the state where a controller exists but is not current. SetCompareMode
    // makes an existing controller current and does not create one.
    page.GetSessionRecord()->m_pCurrentView = nullptr;
    // The mode is already 5 from the first call, so the view has to be set even when the mode does
    // not change.
    page.SetCompareMode(5);
    EXPECT_EQ(page.GetCompareMode(), 5);
    EXPECT_EQ(page.GetMainView(), page.GetSessionRecord()->GetTextModes());
}

TEST(PageCore, SessionPaths)
{
    tdxPageCore page(3);
    tdSessionDetails& record = *page.GetSessionRecord();
    ASSERT_TRUE(page.SetSessionPaths("/a/x.txt", "/a/y.txt", "/a/z.txt"));
    EXPECT_STREQ(record.GetPath(1), L"/a/x.txt");
    EXPECT_STREQ(record.GetPath(2), L"/a/y.txt");
    // The word is set because a path was given. Whether a file can be found there is a separate
    // question, which the step that remembers the times asks.
    EXPECT_TRUE(record.IsFilePresent(1));
    EXPECT_TRUE(record.IsFilePresent(2));
    EXPECT_EQ(page.GetSessionPath(3), "/a/z.txt");

    // The three sides treat an empty path differently: the second field is emptied, its presence
    // word stays set, and the third path keeps its old value.
    ASSERT_TRUE(page.SetSessionPaths("/a/x.txt", "", ""));
    EXPECT_STREQ(record.GetPath(2), L"") << "an empty path empties its field";
    EXPECT_TRUE(record.IsFilePresent(2)) << "but never clears its word";
    EXPECT_EQ(page.GetSessionPath(3), "/a/z.txt") << "an empty third path keeps the old one";

    // The first path is good and the second is one character too long. The lengths therefore have
    // to be checked before anything is stored, or side 1 would already read "/n/1".
    EXPECT_FALSE(page.SetSessionPaths("/n/1", Repeat(L'x', 783), ""));
    EXPECT_STREQ(record.GetPath(1), L"/a/x.txt") << "a refused set changes nothing";
    EXPECT_EQ(page.GetSessionPath(1), "/a/x.txt");
}

TEST(PageCore, EachPageHasItsOwnJobId)
{
    std::set<uint32_t> ids;
    for (int i = 0; i < 4; ++i) {
        // The page dies at the end of each round, and the next one may well get the same address.
        // Its id must differ all the same, and 0 is kept for a page without a record.
        tdxPageCore page(3);
        EXPECT_NE(page.GetProgressJobId(), 0u);
        ids.insert(page.GetProgressJobId());
    }
    EXPECT_EQ(ids.size(), 4u);
}

TEST(PageCore, ResetDefaults)
{
    tdxPageCore page(3);
    // These values are made dirty first, so that the zeros below come from ResetState and not from
    // the constructor.
    page.GetSessionRecord()->m_aFilePresent[2] = 1;
    page.m_nViewFilter = 2;
    page.m_nBusy = 1;
    page.ResetState();
    EXPECT_EQ(page.m_nBusy.load(), 0);
    EXPECT_FALSE(page.IsPageClosing());
    EXPECT_EQ(page.m_nViewFilter, 0);
    EXPECT_TRUE(page.AreResultsValid());
    EXPECT_EQ(page.m_nProgressHiding.load(), 0u) << "progress wanted";
    EXPECT_EQ(page.m_nProgressRunning.load(), 0u);
    EXPECT_EQ(page.GetCurrentItem(), -1);
    EXPECT_TRUE(page.GetStatusLine().empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page.m_aPaneMaximised[i], 0);
        // The time becomes 0 here, not the -1 of a new record.
        EXPECT_EQ(page.GetSessionRecord()->m_aModTime[i], 0);
        EXPECT_EQ(page.GetSessionRecord()->m_aFilePresent[i], 0u);
    }
}

TEST(SessionSteps, StepTable)
{
    tdxPageCore page(3);
    tdSessionDetails& record = *page.GetSessionRecord();
    // Step 0 copies a requested encoding to its pane, and -1 requests nothing. So pane 1 keeps its
    // 5, pane 2 takes the 2, and pane 3 keeps its initial 0.
    record.m_aRequestedEncoding[0] = -1;
    record.m_aRequestedEncoding[1] = 2;
    record.m_aRequestedEncoding[2] = -1;
    record.m_aPaneEncoding[0] = 5;
    EXPECT_EQ(page.RunSessionStep(0), 0);
    EXPECT_EQ(record.m_aPaneEncoding[0], 5);
    EXPECT_EQ(record.m_aPaneEncoding[1], 2);
    EXPECT_EQ(record.m_aPaneEncoding[2], 0);

    // Only codes 0..7 are encodings.
    for (int bad : {8, -5, 65535}) {
        record.m_aRequestedEncoding[1] = bad;
        page.RunSessionStep(0);
        // The 2 is left from the first run; a request outside the range changes nothing and is not
        // clamped.
        EXPECT_EQ(record.m_aPaneEncoding[1], 2) << bad;
    }
    // Step numbers past the table return 0 and do no harm. The cast is there because the loop
    // variable is an int and the step is passed as a byte.
    for (int step : {8, 9, 255}) {
        EXPECT_EQ(page.RunSessionStep(uint8_t(step)), 0);
    }
    // Step 3 runs here before a controller exists, and it must not make one as a side effect.
    EXPECT_EQ(page.RunSessionStep(3), 0) << "the verdict step is guarded";
    EXPECT_EQ(page.GetMainView(), nullptr);

    // The full run makes the controller. A repeat, and the preparation steps after it, have to
    // find that same one, since other code may hold the pointer.
    page.RunSessionSteps();
    CTextModes* view = page.GetMainView();
    ASSERT_NE(view, nullptr);
    page.RunSessionSteps();
    page.RunPreparationSteps();
    EXPECT_EQ(page.GetMainView(), view) << "running the steps twice makes one controller";
}

TEST(SessionSteps, RememberTimesTakesPresentFilesOnly)
{
    tdxPageCore page(3);
    tdSessionDetails& record = *page.GetSessionRecord();
    // Brings the times to 0 and clears the presence words. Without this the times would start at
    // -1, and a pane that was skipped would look like one whose file was not found.
    page.ResetState();
    ASSERT_TRUE(page.SetSessionPaths(TDX_TEST_DATA "/app", "/no/such/file", ""));
    // Step 2 asks the disk about the sides that were given a path. Side 1 gets a real time, side 2
    // gets -1 because no such file exists, and side 3 was not given and keeps its 0.
    page.RunSessionStep(2);
    EXPECT_GT(record.m_aModTime[0], 0);
    EXPECT_EQ(record.m_aModTime[1], -1);
    EXPECT_EQ(record.m_aModTime[2], 0);
}

TEST(SessionSteps, UnloadInTextMode)
{
    tdxPageCore page(3);
    EXPECT_EQ(page.UnloadTextFiles(), 1) << "no controller: nothing to close";
    page.EnsureTextModes();
    page.SetSessionPaths("/a", "/b", "");
    // Success also clears the presence words of both sides, which is how the page knows that its
    // files are closed.
    EXPECT_EQ(page.UnloadTextFiles(), 1);
    EXPECT_FALSE(page.GetSessionRecord()->IsFilePresent(1));
    EXPECT_FALSE(page.GetSessionRecord()->IsFilePresent(2));

    // The paths are given again to set the presence words that the unload has just cleared;
    // otherwise the busy case would have nothing to keep.
    page.SetSessionPaths("/a", "/b", "");
    page.m_nBusy = 1;
    EXPECT_FALSE(page.CanUnloadTextFiles());
    EXPECT_EQ(page.UnloadTextFiles(), 0) << "a busy page keeps its files";
    EXPECT_TRUE(page.GetSessionRecord()->IsFilePresent(1));
    page.m_nBusy = 0;

    // In a folder mode there are no text files to close, and this counts as success too.
    tdxPageCore folder(1);
    EXPECT_EQ(folder.UnloadTextFiles(), 1);
}

// A page whose address boxes show given paths.
struct BoxPage : tdxPageCore {
    BoxPage() : tdxPageCore(3) {}
    wxString box[3];
    // Panes count from 1 and the array from 0, so pane has to be 1, 2 or 3. FormatSessionEntry
    // takes its paths from here: the tests fill the boxes and leave the record's path fields
    // empty.
    wxString GetTextPath(int pane) const override { return box[pane - 1]; }
};

TEST(SessionText, GoldenText)
{
    BoxPage page;
    page.SetSessionId("U");
    page.SetPageTitle("Text Compare");
    page.box[0] = "/a/x.txt";
    page.box[1] = "/a/y.txt";
    tdSessionDetails& s = *page.GetSessionRecord();
    s.m_ignore.m_nCase = 1;
    s.m_nMarkEmptyLines = 1;
    // Twenty fields divided by ';'. The 4 stands for m_nCase and the 1 for m_nMarkEmptyLines. The
    // rest are defaults: tab width 2, line numbers true, and -1 for the three encoding locks.
    // Stored sessions depend on this order, so a field cannot be moved without breaking the
    // reader.
    EXPECT_EQ(page.FormatSessionEntry(), "U;Text Compare;3;/a/x.txt;/a/y.txt;0;4;;;;0;0;0;1;2;true;0;-1;-1;-1");
}

TEST(SessionText, FlagFields)
{
    BoxPage page;
    tdSessionDetails& s = *page.GetSessionRecord();
    s.m_nRelationLines = 1;
    s.m_nCharCompare = 1;
    s.m_nWordWrap = 2; // counts only when exactly 1
    s.m_ignore.m_nBlankLines = 1;
    s.m_ignore.m_nLineEnds = 7; // counts when non-zero
    s.m_nScaledMap = 1;
    s.m_nHighlightOff = 1;
    // Two flags count in each result: 9 is 8 + 1 and 10 is 8 + 2. Had the word wrap of 2 counted,
    // the first sum would differ, and the line-end value 7 adds a single bit, not 7.
    EXPECT_EQ(page.FormatCompareFlags(), "9");
    EXPECT_EQ(page.FormatIgnoreFlags(), "9");
    EXPECT_EQ(page.FormatViewFlags(), "10");
}

TEST(SessionText, IdIsMadeOnceAndFolderModeWritesOnlyIt)
{
    BoxPage page;
    // The first call has to make the id because none was set, and it stores it, so GetSessionId
    // and the second call return the same one.
    const wxString first = page.FormatSessionEntry();
    const wxString id = page.GetSessionId();
    EXPECT_EQ(page.FormatSessionEntry().BeforeFirst(';'), id);
    EXPECT_EQ(first.BeforeFirst(';'), id);

    page.SetSessionMode(1);
    EXPECT_EQ(page.FormatSessionEntry(), id + ";");
}

TEST(SessionText, WrittenTextReadsBack)
{
    BoxPage writer;
    writer.SetSessionId("ID");
    // The '|' is harmless in a title because the fields are divided by ';'.
    writer.SetPageTitle("x.txt|y.txt");
    writer.box[0] = "/a/x.txt";
    writer.box[1] = "/b/y.txt";
    writer.m_nViewFilter = 2;
    tdSessionDetails& w = *writer.GetSessionRecord();
    // Has to be exactly 1, since another non-zero value is not written.
    w.m_nWordWrap = 1;
    // Only this field is set on the writer, yet m_nTabs reads back as 1 too: one flag in the text
    // fills both fields.
    w.m_ignore.m_nWhiteSpace = 1;
    w.m_ignore.m_strStartsWith = "#";
    w.m_ignore.m_strContains = "TODO";
    // A single backslash has to come back as it went in, so the text uses no escapes.
    w.m_ignore.m_strEndsWith = "\\";
    w.m_ignore.m_nFirstLines = 3;
    w.m_ignore.m_nLastLines = 4;
    w.m_nWhitespaceMarks = 1;
    w.m_nTabStopValue = 8;
    w.m_nShowLineNumbers = 0;
    w.m_aEncodingLock[0] = 5;
    w.m_aEncodingLock[2] = 7;
    const wxString text = writer.FormatSessionEntry();

    tdxPageCore reader(3);
    tdSessionDetails& r = *reader.GetSessionRecord();
    // With -1 the text is read; ReaderEdges shows that passing mode 1 leaves the record as it was.
    r.LoadSessionText(text, -1);
    EXPECT_EQ(r.m_strSessionId, "ID");
    EXPECT_EQ(r.m_strTitle, "x.txt|y.txt");
    EXPECT_STREQ(r.GetPath(1), L"/a/x.txt");
    EXPECT_STREQ(r.GetPath(2), L"/b/y.txt");
    EXPECT_EQ(r.m_nWordWrap, 1);
    EXPECT_EQ(r.m_ignore.m_nWhiteSpace, 1u);
    EXPECT_EQ(r.m_ignore.m_nTabs, 1u);
    EXPECT_EQ(r.m_ignore.m_strStartsWith, "#");
    EXPECT_EQ(r.m_ignore.m_strContains, "TODO");
    EXPECT_EQ(r.m_ignore.m_strEndsWith, "\\");
    EXPECT_EQ(r.m_ignore.m_nFirstLines, 3);
    EXPECT_EQ(r.m_ignore.m_nLastLines, 4);
    EXPECT_EQ(r.m_nWhitespaceMarks, 1);
    EXPECT_EQ(r.m_nTabStopValue, 8);
    EXPECT_EQ(r.m_nShowLineNumbers, 0);
    // The view filter lives on the page and not in the record, so the record has to reach its page
    // while it reads. That is why the reader is a page here and not a bare record.
    EXPECT_EQ(reader.m_nViewFilter, 2);
    EXPECT_EQ(r.m_aEncodingLock[0], 5);
    // A lock that was read also becomes the encoding of its pane.
    EXPECT_EQ(r.m_aPaneEncoding[0], 5);
    EXPECT_EQ(r.m_aEncodingLock[1], -1);
    EXPECT_EQ(r.m_aEncodingLock[2], 7);
    // Cuts one field per round and so drops the first five: id, title, mode and both paths. They
    // are left out because the reader has no address boxes to write its paths from.
    auto fromField6 = [](wxString t) {
        for (int i = 0; i < 5; ++i)
            t = t.AfterFirst(';');
        return t;
    };
    EXPECT_EQ(fromField6(reader.FormatSessionEntry()), fromField6(text));
}

TEST(SessionText, ReaderEdges)
{
    struct Case {
        const char* name;
        const char* text;
        int lineNumbers;
        int lock1;
        int encoding1;
    };
    // The sixteenth field holds the line numbers, and nothing but "false" turns them off, so an
    // empty field means on. The eighteenth is the lock of pane 1: a 1 gives lock 1 and encoding 1,
    // while an 8 leaves the lock at -1.
    const Case cases[] = {
        {"false any case", "i;t;3;a;b;0;0;;;;0;0;0;0;2;FaLsE;0;1;1;1", 0, 1, 1},
        {"true", "i;t;3;a;b;0;0;;;;0;0;0;0;2;true;0;1;1;1", 1, 1, 1},
        {"empty field", "i;t;3;a;b;0;0;;;;0;0;0;0;2;;0;1;1;1", 1, 1, 1},
        {"short text: missing locks read 0", "i;t;3;a", 1, 0, 0},
        {"lock out of range ignored", "i;t;3;a;b;0;0;;;;0;0;0;0;2;true;0;8;1;1", 1, -1, 3},
        {"lock -5 ignored", "i;t;3;a;b;0;0;;;;0;0;0;0;2;true;0;-5;1;1", 1, -1, 3},
        {"lock 65535 ignored", "i;t;3;a;b;0;0;;;;0;0;0;0;2;true;0;65535;1;1", 1, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdxPageCore page(3);
        tdSessionDetails& r = *page.GetSessionRecord();
        // A starting value that none of the texts contain as a lock: if it is still 3 afterwards,
        // the lock was ignored, and a 0 means that a missing field was read as 0.
        r.m_aPaneEncoding[0] = 3;
        r.m_ignore.m_strContains = "old";
        r.ReadSessionText(c.text);
        EXPECT_EQ(r.m_nShowLineNumbers, c.lineNumbers);
        EXPECT_EQ(r.m_aEncodingLock[0], c.lock1);
        EXPECT_EQ(r.m_aPaneEncoding[0], c.encoding1);
    }

    tdxPageCore page(3);
    tdSessionDetails& r = *page.GetSessionRecord();
    r.ReadSessionText("i;t;3;/a;b;c");
    EXPECT_STREQ(r.GetPath(1), L"/a");
    EXPECT_EQ(r.m_ignore.m_strStartsWith, "") << "fields past the end are empty";
    // A missing number reads as 0 and does not fall back to the default tab width of 2.
    EXPECT_EQ(r.m_nTabStopValue, 0);
    r.ReadSessionText("x;y;3;/a/p;q.txt;0");
    EXPECT_STREQ(r.GetPath(1), L"/a/p") << "a path with ';' splits into two fields";
    EXPECT_STREQ(r.GetPath(2), L"q.txt");

    // The mode is the third field, and a text without one counts as mode 3.
    EXPECT_EQ(tdSessionDetails::ReadModeFromText(""), 3);
    EXPECT_EQ(tdSessionDetails::ReadModeFromText("a;b;4;c"), 4);
    r.SetModeFromText("a;b;6");
    EXPECT_EQ(r.GetCompareMode(), 6);
    // Back to mode 3, so that the refusal below comes from the mode that is passed in and not from
    // the record's own.
    r.SetCompareMode(3);
    r.LoadSessionText("z;t;3", 1);
    EXPECT_NE(r.m_strSessionId, "z") << "only mode 3 reads";
}

TEST(PageQueries, ByteToColumn)
{
    tdxPageCore page(3);
    page.GetSessionRecord()->m_nTabStopValue = 4;
    struct Case {
        const char* name;
        const char* bytes;
        int length;
        int count;
        int column;
        int tabs;
        int extra;
    };
    // The count is in characters. With a tab width of 4, "\ta\t" goes to column 4, then 5, then 8;
    // the tabs cover 4 and 3 columns, which is 3 + 2 = 5 more than one each. The last number
    // counts the bytes beyond the first of a letter, taken from the lead byte, so a lone \xE2
    // still gives 2.
    const Case cases[] = {
        {"tabs", "\ta\t", 3, 3, 8, 5, 0},
        {"two-byte letter", "\xC3\xA9x", 3, 2, 2, 0, 1},
        {"count stops early", "abcdef", 6, 3, 3, 0, 0},
        {"length stops early", "ab", 2, 9, 2, 0, 0},
        {"count 0", "ab", 2, 0, 0, 0, 0},
        {"four-byte letter", "\xF0\x9F\x98\x80", 4, 1, 1, 0, 3},
        {"truncated lead", "\xE2", 1, 5, 1, 0, 2},
    };
    for (const Case& c : cases) {
        int tabs = -1, extra = -1;
        EXPECT_EQ(page.ByteToColumn(c.bytes, c.length, c.count, &tabs, &extra), c.column) << c.name;
        EXPECT_EQ(tabs, c.tabs) << c.name;
        EXPECT_EQ(extra, c.extra) << c.name;
    }
    // Without text the count itself is the answer, and both out pointers may be null.
    EXPECT_EQ(page.ByteToColumn(nullptr, 3, 7, nullptr, nullptr), 7);
}

TEST(PageQueries, Title)
{
    struct Case {
        const char* box1;
        const char* box2;
        const char* title;
    };
    // The title uses what follows the last slash, so "/folder/" yields no name and falls back to
    // the default. A web address is kept whole.
    const Case cases[] = {
        {"/home/a/left.txt", "", "left.txt"},
        {"/home/a/left.txt", "/home/b/right.txt", "left.txt|right.txt"},
        {"", "/home/b/right.txt", "right.txt"},
        {"", "", "Text Compare"},
        {"http://host/dir/f.txt", "/x/y", "http://host/dir/f.txt|y"},
        {"/folder/", "", "Text Compare"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdxPageCore::MakeTitle(3, c.box1, c.box2), c.title) << c.box1 << " " << c.box2;
    // In mode 1 the boxes are not looked at.
    EXPECT_EQ(tdxPageCore::MakeTitle(1, "/a/b", "/c/d"), "Text Compare");
}

TEST(PageQueries, SmallOperations)
{
    tdxPageCore page(3);
    EXPECT_EQ(tdxPageCore::GetCharsetName(65001), "ISO-8859-1");
    EXPECT_EQ(tdxPageCore::GetCharsetName(0), "ISO-8859-1");
    EXPECT_EQ(tdxPageCore::SwapBytes16(0x1234), 0x3412);

    page.SetSessionPaths("C:*?\\", "dir\\", "");
    // The end is trimmed only where the path holds a wildcard, so side 1 loses its backslash and
    // side 2 keeps it.
    page.TrimWildcardPathEnds(1);
    EXPECT_EQ(page.GetSessionPath(1), "C:*?");
    page.TrimWildcardPathEnds(2);
    EXPECT_EQ(page.GetSessionPath(2), "dir\\") << "no wildcard: kept";

    wxString out = "x";
    // The comparison ignores case, and out takes the spelling that was passed in, not the stored
    // "C:*?". The return value is 0 with or without a match, so a caller has to look at out.
    EXPECT_EQ(page.MatchSessionPath("c:*?", out, 0, 1), 0);
    EXPECT_EQ(out, "c:*?");
    EXPECT_EQ(page.MatchSessionPath("other", out, 0, 9), 0);
    EXPECT_EQ(out, "");

    int identical = 0, notComparable = 0, missing = 0;
    EXPECT_FALSE(tdxPageCore::CheckFilePairState(true, true, true, true, 3, 5, identical, notComparable, missing));
    EXPECT_EQ(notComparable, 0);
    // Starts at 1 to show that the call sets the value afresh and does not add to it. The last two
    // calls show the same for missing, which goes from 1 back to 0.
    notComparable = 1;
    EXPECT_FALSE(tdxPageCore::CheckFilePairState(false, false, true, true, 0, 5, identical, notComparable, missing))
        << "an empty file has no lines, and is compared all the same";
    EXPECT_EQ(notComparable, 0);
    // A count of 0 does not decide this alone, as the pair above had one too; here the flags of
    // the second file are false as well.
    EXPECT_TRUE(tdxPageCore::CheckFilePairState(true, false, true, false, 3, 0, identical, notComparable, missing));
    EXPECT_EQ(identical, 1);
    EXPECT_EQ(notComparable, 1);
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(tdxPageCore::CheckFilePairState(false, true, true, true, -1, -1, identical, notComparable, missing));
    EXPECT_EQ(missing, 1) << "a given file that is not mapped, counts all ones";
    tdxPageCore::CheckFilePairState(false, true, true, true, 1, 2, identical, notComparable, missing);
    EXPECT_EQ(missing, 0);
}

} // namespace

namespace {

// Gives these tests their own suite name; the options in m_options come from FrameTest.
class SessionOptions : public tdxtest::FrameTest {};

TEST(SessionRecord, ThePathConstructorAndTheIgnoreBlock)
{
    int mode = 4;
    tdSessionDetails record(nullptr, "/a/one.txt", "/b/two.txt", "/c/three.txt", mode, 3);
    EXPECT_EQ(record.GetCompareMode(), 4);
    EXPECT_EQ(record.m_nPaneCount, 3);
    EXPECT_STREQ(record.GetPath(1), L"/a/one.txt");
    EXPECT_STREQ(record.GetPath(2), L"/b/two.txt");
    EXPECT_EQ(record.m_strPath[2], "/c/three.txt");
    EXPECT_EQ(record.m_aModTime[0], -1);

    stIgnoreOptions block;
    block.m_nFirstLines = 3;
    block.m_nCase = block.m_nLineEnds = 1;
    block.m_strEndsWith = "end";
    tdSessionDetails::ClearIgnoreRecord(&block);
    EXPECT_EQ(block.m_nFirstLines, 0);
    EXPECT_EQ(block.m_nCase + block.m_nLineEnds, 0u);
    EXPECT_TRUE(block.m_strEndsWith.empty());
    // Null is accepted and does nothing.
    tdSessionDetails::ClearIgnoreRecord(nullptr);
}

TEST_F(SessionOptions, SnapshotOfTheOptions)
{
    tdxOptions& o = *m_options;
    o.m_bRelationLinesMode = true;
    o.m_bWrapLongLines = true;
    o.m_bScaledMapOrScrollableMap = true;
    o.m_bIgnoreWhiteSpacesWhileComparing = true;
    o.m_bIgnoreCaseWhileComparingText = true;
    o.m_strIgnoreLinesWhichContain = "skip";
    // Two unusable values, this one and the tab width below, check that the snapshot corrects
    // them: -4 becomes 0, and a tab width of 0 becomes 2.
    o.m_nIgnoreFirstLines = -4;
    o.m_nIgnoreLastLines = 2;
    o.m_nTabStopValue = 0;
    o.m_bShowTabs = true;
    o.m_bMarkEmptyLines = true;

    tdxPageCore page(3);
    // LoadSessionOptions has to reset the page as well as fill the record, so two page values are
    // made dirty first.
    page.m_nBusy = 1;
    page.m_aPaneMaximised[1] = 1;
    page.LoadSessionOptions(o);
    const tdSessionDetails& s = *page.GetSessionRecord();
    EXPECT_EQ(page.m_nBusy.load(), 0);
    EXPECT_EQ(page.m_aPaneMaximised[1], 0);
    EXPECT_EQ(s.m_nRelationLines, 1);
    EXPECT_EQ(s.m_nWordWrap, 1);
    EXPECT_EQ(s.m_nScaledMap, 0) << "the negation of the option";
    EXPECT_EQ(s.m_ignore.m_nWhiteSpace, 1u);
    EXPECT_EQ(s.m_ignore.m_nTabs, 1u) << "both copies";
    EXPECT_EQ(s.m_ignore.m_nCase, 1u);
    EXPECT_EQ(s.m_ignore.m_nBlankLines, 0u);
    EXPECT_EQ(s.m_ignore.m_strContains, "skip");
    EXPECT_EQ(s.m_ignore.m_nFirstLines, 0) << "a negative count ignores nothing";
    EXPECT_EQ(s.m_ignore.m_nLastLines, 2);
    EXPECT_EQ(s.m_nTabStopValue, 2) << "an unusable tab width takes the default";
    EXPECT_EQ(s.m_nWhitespaceMarks, 1);
    EXPECT_EQ(s.m_nMarkEmptyLines, 1);
    EXPECT_EQ(s.m_nRestoreMarker, 0);

    // The block alone, from the same options; nothing without the word.
    stIgnoreOptions block;
    // With false the block stays as it was built, although the options ask for case to be ignored.
    tdSessionDetails::FillIgnoreRecord(&block, false, &o);
    EXPECT_EQ(block.m_nCase, 0u);
    tdSessionDetails::FillIgnoreRecord(&block, true, &o);
    EXPECT_EQ(block.m_nCase, 1u);
    EXPECT_EQ(block.m_nWhiteSpace, 1u);
    EXPECT_EQ(block.m_nTabs, 1u);
    EXPECT_EQ(block.m_strContains, "skip");
    EXPECT_EQ(block.m_nLastLines, 2);
}

} // namespace
