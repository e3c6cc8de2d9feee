// The address boxes of a real page: the Go road and its path checks, Go again after the
// boxes changed, committing a typed path, the missing-file prompt and the histories,
// closing all files, temporary names and the file-names text.
#include "TextLines.h"
#include "PageFakes.h"
#include "support/FrameFixture.h"
#include "support/RealInput.h"

#include "app/tdxHistories.h"
#include "document/tdMDIChildFrame.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/TDScrollBar.h"

#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/toolbar.h>

#include <unistd.h>

namespace {

using tdxtest::RunEventsUntil;
using tdxtest::RunPendingEvents;

// The walk goes from head to tail, so element 0 of the result is the head of the list.
std::vector<wxString> Items(const tdxPagePathList& list)
{
    std::vector<wxString> items;
    for (auto* node = list.m_pHead; node; node = node->m_pNext)
        items.push_back(node->m_data);
    return items;
}

// Builds a frame with one text page for each test and drives its address boxes as a user would.
// The helpers return only when a job they started has ended, so a test can check the page's state
// straight away. Dialogs are recorded in m_modals instead of waiting for an answer.
class AddressBar : public tdxtest::FrameTest {
protected:
    // Returns null if the frame or the page's layout does not come up, so callers assert on the
    // result before they use m_page. The page is a child window of the frame, which deletes it.
    tdMDIChildFrame* MakePage()
    {
        if (!MakeFrame())
            return nullptr;
        m_page = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
        RunPendingEvents();
        if (!WaitPageLaidOut(m_page))
            return nullptr;
        // Both files share 10 lines at the start and 10 at the end. Between them are 3 lines on
        // the left and 5 on the right, so the compare finds one block with 3 against 5 lines.
        m_left = m_dir.write("left.txt", Lines(1, 10) + Lines(1, 3, "left") + Lines(20, 10));
        m_right = m_dir.write("right.txt", Lines(1, 10) + Lines(1, 5, "right") + Lines(20, 10));
        return m_page;
    }
    tdxComboBox* Box(int pane) { return m_page->GetPaneHeader(pane)->GetPathBox(); }
    // SetValue reports the change as typing would, and the page answers by enabling Go.
    void Type(int pane, const std::string& path) { Box(pane)->SetValue(wxString::FromUTF8(path)); }
    // Presses Go as the user does and waits for a job it started.
    void Go()
    {
        wxCommandEvent go(wxEVT_BUTTON, ID_GO_BUTTON);
        go.SetEventObject(m_page->GetGoButton());
        m_page->GetGoButton()->GetEventHandler()->ProcessEvent(go);
        // Both conditions are needed: the job may have ended while the page is still busy with its
        // result. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(RunEventsUntil([&] { return !m_page->IsJobRunning() && !m_page->IsBusy(); }));
        RunPendingEvents();
    }
    // Commits a box as the user does (its file is compared at once) and waits for the job.
    bool Commit(int pane)
    {
        // CommitAddressBox takes no pane; it works on the one stored here.
        m_page->m_nActiveAddressBar = uint8_t(pane);
        // The result is kept before any waiting, since it tells what the commit itself decided.
        // EXPECT is used below because GoogleTest's ASSERT macros cannot stand in a function that
        // returns a value.
        const bool committed = m_page->CommitAddressBox();
        if (m_page->IsJobRunning()) {
            EXPECT_TRUE(RunEventsUntil([&] { return !m_page->IsJobRunning() && !m_page->IsBusy(); }));
            RunPendingEvents();
        }
        return committed;
    }

    tdxtest::RecordingModals m_modals;
    tdMDIChildFrame* m_page = nullptr;
    std::string m_left;
    std::string m_right;
};

TEST_F(AddressBar, BothBoxesEmptyOnlyDisablesGo)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    // Go is enabled first, so that finding it disabled afterwards can only be the work of the
    // empty boxes.
    m_page->GetGoButton()->Enable(true);
    Go();
    EXPECT_FALSE(m_page->GetGoButton()->IsEnabled());
    EXPECT_TRUE(m_modals.fileErrors.empty());
    EXPECT_TRUE(m_modals.messages.empty());
    EXPECT_FALSE(m_page->IsCompareEnded()) << "nothing was compared";
}

TEST_F(AddressBar, OnlyTheFirstBadPathIsReportedAndNothingCompared)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    const std::string missing = m_dir.path() + "/missing.txt";
    const std::string missing2 = m_dir.path() + "/also missing.txt";
    // With show off, a missing file is passed over in silence, but a folder is still reported. In
    // the second case both paths are missing and only the first is told. In the last one the
    // folder in box 1 is reported although the tick is off.
    struct Case {
        std::string box1, box2;
        bool show;
        std::string reported; // empty: nothing shown
        const char* reason = "";
    } cases[] = {
        {m_left, missing, true, missing, "No such file or directory"},
        {missing, missing2, true, missing, "No such file or directory"},
        {m_dir.path(), m_right, true, m_dir.path(), "is a folder, not a file"},
        {missing, m_right, false, ""},
        // The tick silences the box of a missing file only.
        {m_dir.path(), missing, false, m_dir.path(), "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        m_options->m_bShowMessageIfFileDoesNotExist = c.show;
        // The recorder adds to its lists, so the entries of the case before have to go for the
        // count of 1 below to hold.
        m_modals.fileErrors.clear();
        Type(1, c.box1);
        Type(2, c.box2);
        // A reported path leaves Go disabled, so this also checks that typing enables it again for
        // the next case.
        ASSERT_TRUE(m_page->GetGoButton()->IsEnabled());
        Go();
        if (c.reported.empty()) {
            EXPECT_TRUE(m_modals.fileErrors.empty()) << c.box1;
            EXPECT_TRUE(m_page->GetGoButton()->IsEnabled()) << "a silent refusal keeps Go as it was";
        } else {
            // A folder too: told as no file, with the system's reason, not as one that may
            // not exist.
            ASSERT_EQ(m_modals.fileErrors.size(), 1u) << c.box1;
            EXPECT_EQ(m_modals.fileErrors[0].text, wxString::FromUTF8(c.reported));
            EXPECT_EQ(m_modals.fileErrors[0].caption, c.reason);
            EXPECT_EQ(m_modals.fileErrors[0].style, 1) << "kind: a file";
            EXPECT_TRUE(m_modals.messages.empty());
            EXPECT_FALSE(m_page->GetGoButton()->IsEnabled());
        }
        EXPECT_FALSE(m_page->IsCompareEnded()) << c.box1;
        // The path is still empty because no case gets as far as opening a file; the refusal comes
        // before the session is touched.
        EXPECT_EQ(m_page->GetSessionPath(1), "") << "the session keeps its paths";
    }
}

TEST_F(AddressBar, GoComparesWhatTheBoxesHoldNow)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    Type(1, m_left);
    Type(2, m_right);
    Go();
    EXPECT_EQ(m_page->GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 5 Line(s) diff");
    EXPECT_FALSE(m_page->GetGoButton()->IsEnabled()) << "until a box is edited";
    EXPECT_TRUE(m_page->GetPaneHeader(1)->GetToolBar()->IsEnabled()) << "enabled again by the compare's end";

    // The boxes now remember the compared paths; typed paths replace them.
    const std::string other = m_dir.write("other.txt", Lines(1, 10) + Lines(20, 10));
    Type(2, other);
    EXPECT_TRUE(m_page->GetGoButton()->IsEnabled());
    m_page->ClearCompareEnded();
    Go();
    EXPECT_EQ(m_page->GetSessionPath(2), wxString::FromUTF8(other));
    EXPECT_EQ(m_page->GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 0 Line(s) diff");
    EXPECT_EQ(m_page->GetTitle(), "left.txt|other.txt");
    // The condition is never true, so this simply runs events until the time limit of 200 is used
    // up.
    RunEventsUntil([] { return false; }, 200);

    // Box 2 emptied: file 1 alone, and the status text is empty without file 2.
    Type(2, "");
    // The mark of the compare before is cleared, so that IsCompareEnded below speaks for this one.
    m_page->ClearCompareEnded();
    Go();
    EXPECT_TRUE(m_page->IsCompareEnded());
    EXPECT_EQ(m_page->GetSessionPath(2), "");
    EXPECT_EQ(m_page->GetStatusLine(), "");
    EXPECT_TRUE(m_modals.messages.empty());
}

TEST_F(AddressBar, KeysTypedIntoABoxAddUpAndGoComparesThem)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    const wxString other = wxString::FromUTF8(m_dir.write("o.txt", Lines(1, 10) + Lines(20, 10)));
    // Cutting the last three characters leaves a path that ends in "o.", and the typed "txt"
    // completes it.
    const wxString start = other.Left(other.length() - 3);
    Type(1, m_left);
    ASSERT_TRUE(tdxtest::FocusOn(Box(2)));
    // ChangeValue sets the text without sending a change event, so what the page learns about this
    // box comes from the typed keys. The cursor then has to go to the end, or the keys would land
    // elsewhere in the path.
    Box(2)->ChangeValue(start);
    Box(2)->SetInsertionPointEnd();
    tdxtest::TypeText("txt");
    // Each key taking the focus again replaced the whole text: the start is gone.
    ASSERT_EQ(Box(2)->GetValue(), other);
    Go();
    EXPECT_EQ(m_page->GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 0 Line(s) diff");
}

TEST_F(AddressBar, AUrlPassesTheCheckAndFailsInTheLoad)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    // Names under .invalid are reserved and never resolve, so the load fails on every machine,
    // with or without a network.
    Type(1, "http://example.invalid/a.txt");
    Type(2, m_right);
    Go();
    // The compare says why, as the page tells every path it cannot read; the other file is
    // compared alone.
    EXPECT_TRUE(m_modals.messages.empty());
    ASSERT_EQ(m_modals.fileErrors.size(), 1u);
    EXPECT_EQ(m_modals.fileErrors[0].text, "http://example.invalid/a.txt");
    EXPECT_FALSE(m_modals.fileErrors[0].caption.empty()) << "a reason";
    // File 1 shows N/A because it has no lines to count, while file 2 still gets its 0. The text
    // is waited for, as it need not be there when Go returns.
    EXPECT_TRUE(tdxtest::WaitFor([&] {
        return !m_page->IsBusy() && m_page->GetStatusLine() == "Pair [ 1 - 2 ] - 0 Block(s) diff   N/A : 0 Line(s) diff";
    })) << m_page->GetStatusLine();
}

TEST_F(AddressBar, CommitOpensTheTypedPathOrKeepsTheLoadedOne)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    Type(2, m_right);
    EXPECT_TRUE(Commit(2));
    EXPECT_EQ(m_page->GetSessionPath(2), wxString::FromUTF8(m_right));
    // Panes count from 1 and the page's lists from 0, so pane 2 keeps its paths in
    // m_aPathHistory[1].
    EXPECT_EQ(Items(m_page->m_aPathHistory[1]), std::vector<wxString>{wxString::FromUTF8(m_right)});
    EXPECT_EQ(Box(2)->GetCount(), 1u);
    EXPECT_FALSE(m_page->IsReopenPending()) << "the compare of the committed file has ended";

    // A busy page refuses the open: the loaded file's path comes back into the box.
    Type(2, m_left);
    // The busy count is set by hand in place of a real job. The commit still returns true although
    // nothing is opened; what shows the refusal is the old path in the box.
    m_page->m_nBusy.store(1);
    EXPECT_TRUE(Commit(2));
    // The count has to go back to 0, or the commits that follow would meet a busy page instead of
    // the pane check.
    m_page->m_nBusy.store(0);
    EXPECT_EQ(Box(2)->GetPath(), wxString::FromUTF8(m_right));

    // Neither pane 3 nor an unset bar commits.
    EXPECT_FALSE(Commit(3));
    EXPECT_FALSE(Commit(0));
}

TEST_F(AddressBar, MissingPathInTheListIsOfferedForRemoval)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    // The file must exist for the first commit, which puts its path into the page's list and the
    // box. It is deleted only after the history is seen to hold the path too, so that all three
    // places have something to lose.
    const std::string gone = m_dir.write("gone.txt", "x\n");
    const wxString goneW = wxString::FromUTF8(gone);
    Type(2, gone);
    ASSERT_TRUE(Commit(2));
    m_page->UpdateFileLabels(0);
    tdxHistories& histories = m_state->GetHistories();
    ASSERT_TRUE(histories.GetHistory(2)->Find(goneW));
    ::unlink(gone.c_str());

    // No: list, box entry and history stay.
    m_modals.yesNoAnswer = wxNO;
    Type(2, gone);
    EXPECT_FALSE(Commit(2));
    ASSERT_EQ(m_modals.messages.size(), 1u);
    EXPECT_EQ(m_modals.messages[0].caption, "Tandemix Mevo");
    EXPECT_EQ(m_modals.messages[0].text, "Cannot open file.\n" + goneW +
                                             ": No such file or directory\nDo you wish to remove this filepath from "
                                             "the history?");
    // The mask checks for the two buttons and the question icon and lets other style bits be as
    // they are.
    EXPECT_EQ(m_modals.messages[0].style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
    EXPECT_TRUE(m_modals.fileErrors.empty());
    EXPECT_EQ(Items(m_page->m_aPathHistory[1]), std::vector<wxString>{goneW});
    EXPECT_EQ(Box(2)->GetCount(), 1u);
    EXPECT_TRUE(histories.GetHistory(2)->Find(goneW));
    EXPECT_FALSE(m_page->IsReopenPending());
    EXPECT_FALSE(m_page->GetSessionRecord()->IsFilePresent(2));

    // Yes: gone from all three, the box empty, and from the options after the next save.
    m_modals.yesNoAnswer = wxYES;
    Type(2, gone);
    EXPECT_FALSE(Commit(2));
    EXPECT_EQ(m_modals.messages.size(), 2u);
    EXPECT_TRUE(m_page->m_aPathHistory[1].IsEmpty());
    EXPECT_EQ(Box(2)->GetCount(), 0u);
    EXPECT_EQ(Box(2)->GetValue(), "");
    EXPECT_FALSE(histories.GetHistory(2)->Find(goneW));
    // Removing the path changes the history in memory; the options follow when the history is
    // saved into them.
    histories.SaveHistory(*m_options);
    EXPECT_EQ(m_options->m_slHistory2.Index(goneW), wxNOT_FOUND);

    // A missing path not in the list is reported and stays in the box.
    const std::string never = m_dir.path() + "/never.txt";
    Type(2, never);
    EXPECT_FALSE(Commit(2));
    EXPECT_EQ(m_modals.messages.size(), 2u);
    ASSERT_EQ(m_modals.fileErrors.size(), 1u);
    EXPECT_EQ(m_modals.fileErrors[0].text, wxString::FromUTF8(never));
    EXPECT_EQ(m_modals.fileErrors[0].caption, "No such file or directory");
    EXPECT_EQ(Box(2)->GetValue(), wxString::FromUTF8(never));
}

TEST_F(AddressBar, FillAddressListsFromTheHistories)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    // AddHead puts each path in front, so the history reads b, a with the newest first.
    tdxPathList* history = m_state->GetHistories().GetHistory(1);
    history->AddHead("/old/a.txt");
    history->AddHead("/new/b.txt");
    // Into the page's list only: oldest first.
    m_page->FillAddressLists(0, 0);
    EXPECT_EQ(Items(m_page->m_aPathHistory[0]), (std::vector<wxString>{"/old/a.txt", "/new/b.txt"}));
    EXPECT_EQ(Box(1)->GetCount(), 0u);
    // With the box: each entry through the controller's insert, its full path kept, the
    // newest on top of the box and first in the page's list, as a path opened later goes.
    m_page->m_aPathHistory[0].RemoveAll();
    m_page->FillAddressLists(0, 1);
    ASSERT_EQ(Box(1)->GetCount(), 2u);
    EXPECT_EQ(Box(1)->GetItemPath(0), "/new/b.txt");
    EXPECT_EQ(Box(1)->GetItemPath(1), "/old/a.txt");
    EXPECT_EQ(Items(m_page->m_aPathHistory[0]), (std::vector<wxString>{"/new/b.txt", "/old/a.txt"}));
    // A folder fill takes nothing into a text page's box.
    m_page->FillAddressLists(1, 1);
    EXPECT_EQ(Box(1)->GetCount(), 2u);
}

TEST_F(AddressBar, CloseAllTextFilesSavesTheListsAndUnloads)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    Type(1, m_left);
    Type(2, m_right);
    ASSERT_TRUE(Commit(1));
    ASSERT_TRUE(Commit(2));
    Go();
    EXPECT_TRUE(m_page->CloseAllTextFiles());
    EXPECT_TRUE(m_state->GetHistories().GetHistory(1)->Find(wxString::FromUTF8(m_left)));
    // Index 0 means that the path just closed is the newest entry of the saved list.
    EXPECT_EQ(m_options->m_slHistory2.Index(wxString::FromUTF8(m_right)), 0);
    EXPECT_EQ(m_page->GetSessionPath(1), "");
    EXPECT_EQ(m_page->GetSessionPath(2), "");
    EXPECT_EQ(Box(1)->GetValue(), "");
    EXPECT_EQ(m_page->GetMainView()->m_pFilePane[0]->GetItemCount(), 0);
}

TEST_F(AddressBar, FileNamesTextOfThePresentFiles)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    // No file is loaded yet, so the text has no headings either.
    EXPECT_EQ(m_page->GetFileNamesText(), "");
    Type(1, m_left);
    Type(2, m_right);
    Go();
    const wxString expected = "First file name:" + wxString::FromUTF8(m_left) + "\nSecond file name:" +
                              wxString::FromUTF8(m_right) + "\n\n";
    EXPECT_EQ(m_page->GetFileNamesText(), expected);
    // The output window may already hold lines, so the report is looked for from this count on. It
    // adds three: one for each file name and an empty one.
    const size_t before = m_frame->OutputLines().size();
    m_page->CreateReport();
    const std::vector<wxString> lines = m_frame->OutputLines();
    ASSERT_GE(lines.size(), before + 3);
    EXPECT_EQ(lines[before], "First file name:" + wxString::FromUTF8(m_left));
    EXPECT_EQ(lines[before + 1], "Second file name:" + wxString::FromUTF8(m_right));
    EXPECT_EQ(lines[before + 2], "");
    // With this field set to 1 the whole text gives way to the error message, even though both
    // files are still loaded.
    m_page->GetSessionRecord()->m_nReportWord = 1;
    EXPECT_EQ(m_page->GetFileNamesText(), "Cannot Open Files(s)");
}

TEST_F(AddressBar, RebuildPageKeepsTheBoxesAndCompares)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    Type(1, m_left);
    Type(2, m_right);
    Go();
    // The number is copied because the rebuild replaces the session record; a pointer to the old
    // record must not be used afterwards.
    const uint32_t oldJob = m_page->GetSessionRecord()->m_nJobId;
    m_page->RebuildPage();
    ASSERT_NE(m_page->GetSessionRecord(), nullptr);
    EXPECT_NE(m_page->GetSessionRecord()->m_nJobId, oldJob) << "a fresh session";
    // The paths are read from the boxes, which have to survive while the session behind them is
    // new.
    EXPECT_EQ(m_page->GetTextPath1(), wxString::FromUTF8(m_left));
    EXPECT_EQ(m_page->GetTextPath2(), wxString::FromUTF8(m_right));
    // The ended mark is cleared and Go is pressed again to show that the rebuilt page can still
    // compare, with the same result as before.
    m_page->ClearCompareEnded();
    Go();
    EXPECT_EQ(m_page->GetStatusLine(), "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 5 Line(s) diff");
    EXPECT_EQ(m_page->GetMainView()->m_pFilePane[0]->GetItemCount(), 25); // 10 + 5 + 10 rows
    EXPECT_EQ(m_page->m_aPaneBar[0]->GetParent(), m_page->GetMainView()->m_pFilePane[0]) << "the bar is in the new pane";
}

// The second path gives what follows its first "/": "x/b.txt" adds "b.txt", and "/b/c.txt" adds
// "b/c.txt". That happens only if the first path ends in "/", is not a URL, and something follows
// that "/" in the second.
TEST(AddressBarPaths, CompleteFolderPath)
{
    struct Case {
        const char* path;
        const char* second;
        bool changed;
        const char* result;
    } cases[] = {
        {"/a/", "x/b.txt", true, "/a/b.txt"},
        {"/a/", "/b/c.txt", true, "/a/b/c.txt"},
        {"/a", "x/b.txt", false, "/a"},          // no trailing "/"
        {"/a/", "b.txt", false, "/a/"},          // no "/" in the second
        {"/a/", "b/", false, "/a/"},             // its only "/" is the last character
        {"", "x/b", false, ""},
        {"/a/", "", false, "/a/"},
        {"http://h/d/", "x/b.txt", false, "http://h/d/"},
    };
    for (const Case& c : cases) {
        // The path is changed in place, so each case starts from its own copy; a false result must
        // leave it as it was.
        wxString path = c.path;
        EXPECT_EQ(tdMDIChildFrame::CompleteFolderPath(path, c.second), c.changed) << c.path << " " << c.second;
        EXPECT_EQ(path, c.result);
    }
}

TEST(AddressBarPaths, TemporaryFilesAreRememberedOnceAndDeletedWithThePage)
{
    tdxtest::TempDir dir;
    // Temporary names are made under TMPDIR, so this keeps the test's files inside its own folder.
    tdxtest::ScopedEnv tmp("TMPDIR", dir.path().c_str());
    wxString kept, loose;
    {
        // The inner block ends the page's life before the files are checked, because the page
        // deletes them when it is destroyed.
        tdxtest::QuietPage page;
        // With true the page remembers the file, with false it does not. Both files are created on
        // disk.
        kept = MakeTempFilePath(&page, true);
        loose = MakeTempFilePath(&page, false);
        ASSERT_FALSE(kept.empty());
        EXPECT_TRUE(kept.StartsWith(wxString::FromUTF8(dir.path()) + "/TDX-")) << kept;
        EXPECT_TRUE(wxFileName::FileExists(kept));
        // Registering the name again in capitals must not add an entry, and an empty name is
        // ignored. The first spelling has to be the one kept, or the page could not find the file
        // to delete where names differ by case.
        page.RegisterTempFile(kept.Upper());
        page.RegisterTempFile("");
        EXPECT_EQ(page.GetTempFiles().GetCount(), 1) << "one entry, whatever the case";
    }
    EXPECT_FALSE(wxFileName::FileExists(kept));
    EXPECT_TRUE(wxFileName::FileExists(loose)) << "only what the page remembered goes";

}

} // namespace
