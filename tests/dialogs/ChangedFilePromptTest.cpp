/*
 * Checks the prompt that asks whether to reload files changed on disk. A fake view holds three
 * paths, their stored times and the reload-all word; PrepareMessage compares stored times with
 * those on disk, words the question for the first file that differs and stores its new time. The
 * tests then answer by button or frame close and read the results back from the fake view.
 * PrepareMessage has to run before the dialog is shown, as the question and the first stored time
 * come from it.
 */
#include "dialogs/CCDetectFilesOnChage.h"
#include "dialogs/tdxChangedFilesView.h"

#include "DialogTestSupport.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <wx/button.h>
#include <wx/filefn.h>

namespace {

class FakeFilesView : public tdxChangedFilesView {
public:
    // File numbers start at 1, so file 1 is m_paths[0]; a number 0 would index before the array.
    wxString GetFilePath(int file) const override { return m_paths[file - 1]; }
    wxDateTime GetStoredTime(int file) const override { return m_times[file - 1]; }
    void SetStoredTime(int file, const wxDateTime& time) override { m_times[file - 1] = time; }
    void SetReloadAll(int reloadAll) override { m_nReloadAll = reloadAll; }

    wxString m_paths[3];
    wxDateTime m_times[3];
    int m_nReloadAll = 1;
};

class ChangedFilePrompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        for (int i = 0; i < 3; ++i) {
            static const char* const names[] = {"f1.txt", "f2.txt", "f3.txt"};
            m_view.m_paths[i] = m_dir.write(names[i], "x\n");
            // The files were written just now, so a stored time in 2000 differs from the one on
            // disk, and that difference is what marks a file as changed.
            m_view.m_times[i] = wxDateTime(1, wxDateTime::Jan, 2000); // all three changed
        }
    }
    std::unique_ptr<CCDetectFilesOnChage> Prompt(tdxChangedFilesView* view)
    {
        return std::make_unique<CCDetectFilesOnChage>(nullptr, view, wxID_ANY, wxS("Reload"),
                                                      wxDefaultPosition, wxDefaultSize,
                                                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    }
    // The time is read by the dialog's own function, so a stored time can be compared with it for
    // exact equality.
    wxDateTime Now(int file) const { return CCDetectFilesOnChage::ReadFileTime(m_view.m_paths[file - 1]); }

    tdxtest::TempDir m_dir;
    FakeFilesView m_view;
};

} // namespace

TEST_F(ChangedFilePrompt, OnlyTheFirstChangedFileIsAskedAbout)
{
    m_view.m_paths[0] = m_dir.path(); // a folder is skipped
    auto first = Prompt(&m_view);
    first->PrepareMessage();
    wxString question = first->GetMessage();
    question.Replace(wxS(" \n"), wxS(" ")); // line breaks of the 380-pixel wrap
    EXPECT_TRUE(question.StartsWith(m_view.m_paths[1] + wxS("   has been changed by another application.")))
        << question;
    EXPECT_NE(first->GetMessage().Find(wxS("Do you want to reload it?")), wxNOT_FOUND);
    // Preparing the question already stores the current time of the file asked about, here file 2,
    // and leaves file 3 alone. That is why the second prompt moves on to file 3 and the third
    // finds nothing to ask.
    EXPECT_EQ(m_view.m_times[1], Now(2));
    EXPECT_NE(m_view.m_times[2], Now(3));
    auto second = Prompt(&m_view);
    second->PrepareMessage();
    EXPECT_TRUE(second->GetMessage().StartsWith(m_view.m_paths[2])) << second->GetMessage();
    auto none = Prompt(&m_view);
    none->PrepareMessage();
    EXPECT_EQ(none->GetMessage(), wxS(""));

    // A time that cannot be read differs from a stored time, but not from an unread one.
    FakeFilesView gone;
    // The stored times of this view are default ones, thus invalid, like the time read for a
    // missing file: the two count as equal and no question is made.
    gone.m_paths[0] = m_dir.file("missing.txt");
    auto unread = Prompt(&gone);
    unread->PrepareMessage();
    EXPECT_EQ(unread->GetMessage(), wxS(""));
}

TEST_F(ChangedFilePrompt, FourAnswersTheirResultsWordsAndTimes)
{
    struct Case {
        const char* name;
        wxWindowID button; // 0: close through the frame
        int result, word;
        bool allTimes;
    } cases[] = {
        {"Yes", wxID_OK, wxID_OK, 0, false},
        {"No ends at once", wxID_NO, wxID_CANCEL, 0, false},
        {"All", CCDetectFilesOnChage::ID_ALL, wxID_OK, 1, true},
        {"None", wxID_CANCEL, wxID_CANCEL, 1, true},
        {"close is None", 0, wxID_CANCEL, 1, true},
    };
    for (const Case& c : cases) {
        // Called again by hand to put the three stored times back to 2000. The reload word is not
        // reset and carries over: Yes has to turn the initial 1 into 0, and All has to turn the 0
        // left by No into 1.
        SetUp();
        auto prompt = Prompt(&m_view);
        prompt->PrepareMessage();
        EXPECT_EQ(m_view.m_times[0], Now(1)) << c.name;
        // File 2 was not the one asked about, so its time shows whether the answer reached the
        // remaining files. After Yes or No it is still the old one and the next prompt can ask
        // about it; All, None and a frame close bring it up to date.
        const wxDateTime old = m_view.m_times[1];
        const int result = tdxtest::RunModal(*prompt, [&](wxDialog& d) {
            if (c.button)
                tdxtest::Click(d.FindWindow(c.button));
            else
                d.Close();
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(m_view.m_nReloadAll, c.word) << c.name;
        EXPECT_EQ(m_view.m_times[1], c.allTimes ? Now(2) : old) << c.name;
    }
}

TEST_F(ChangedFilePrompt, WithoutAPageTheButtonsOnlyEndIt)
{
    auto prompt = Prompt(nullptr);
    prompt->PrepareMessage();
    EXPECT_EQ(prompt->GetMessage(), wxS(""));
    EXPECT_EQ(tdxtest::RunModal(*prompt, [](wxDialog& d) { tdxtest::Click(d.FindWindow(CCDetectFilesOnChage::ID_ALL)); }),
              wxID_OK);
    // A file gone before the answer keeps its stored time.
    auto gone = Prompt(&m_view);
    gone->PrepareMessage();
    // None would refresh the time of file 3 too, but the file is removed between the question and
    // the answer, so there is no time to read and the old one must stay.
    const wxDateTime stored3 = m_view.m_times[2];
    wxRemoveFile(m_view.m_paths[2]);
    EXPECT_EQ(tdxtest::RunModal(*gone, [](wxDialog& d) { tdxtest::Click(d.FindWindow(wxID_CANCEL)); }), wxID_CANCEL);
    EXPECT_EQ(m_view.m_times[2], stored3);
}
