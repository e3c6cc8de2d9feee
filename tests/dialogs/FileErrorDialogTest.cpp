/*
 * Tests the box shown when a file or folder cannot be opened, and its second use as a question
 * before files are removed. The kind picks the heading, the visible parts and which of two option
 * flags the "don't show" tick switches off. Some tests build the dialog directly; others go
 * through tdxShowFileError, which passes the request to the handler installed at that moment.
 * Options and handler are shared by the whole process, so the fixture destroys the options after
 * each test and tests that install a handler clear it at their end.
 */
#include "dialogs/tdxDialogs.h"
#include "dialogs/tdxDialogText.h"
#include "dialogs/tdxFileErrorDialog.h"

#include "DialogTestSupport.h"
#include "app/tdxUiHooks.h"
#include "options/tdxFolders.h"
#include "options/tdxOptions.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <fstream>
#include <sstream>

namespace {

constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

class FileErrorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        // Has to follow the creation of the members below: by now HOME and TMPDIR point at
        // temporary folders, so the configuration paths are not worked out from the user's own
        // environment.
        InitConfigPaths("", "");
    }
    // The options are a single shared object; destroying it keeps flags switched off by one test
    // from reaching the next.
    void TearDown() override { tdxOptions::Destroy(); }

    tdxOptions& Options() { return *tdxOptions::Get(); }
    // Reads the configuration from disk, so it shows what was saved and not what is merely set in
    // memory.
    std::string ConfigText() const
    {
        std::ifstream in(g_strConfigFile.ToStdString());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The order of these four members matters: they are constructed from top to bottom, and the
    // two ScopedEnv objects take their paths from the folders above them.
    tdxtest::TempDir m_home;
    tdxtest::TempDir m_tmp;
    tdxtest::ScopedEnv m_envHome{"HOME", m_home.path().c_str()};
    tdxtest::ScopedEnv m_envTmp{"TMPDIR", m_tmp.path().c_str()};
};

} // namespace

TEST_F(FileErrorDialogTest, HeadingExplanationAndButtonsByKind)
{
    // Kinds 1 and 2 have their own headings. Kind 3 is the question: no heading or explanation,
    // but a Cancel button. Any other number, here 0, 4 and -1, gets the general heading and
    // otherwise looks like kinds 1 and 2.
    struct Case {
        int kind;
        const wchar_t* heading;
        bool explanation, cancel;
    } cases[] = {
        {1, L"Cannot open file:", true, false},
        {2, L"Cannot open folder:", true, false},
        {3, L"", false, true},
        {0, L"Cannot open ", true, false},
        {4, L"Cannot open ", true, false},
        {-1, L"Cannot open ", true, false},
    };
    for (const Case& c : cases) {
        tdxFileErrorDialog d(nullptr, wxID_ANY, c.kind, wxS("Tandemix Error!"), wxDefaultPosition,
                             wxSize(500, 300), kStyle);
        EXPECT_EQ(d.GetHeading()->GetLabelText(), c.heading) << c.kind;
        EXPECT_EQ(d.GetExplanation()->IsShown(), c.explanation) << c.kind;
        EXPECT_EQ(d.GetCancelButton()->IsShown(), c.cancel) << c.kind;
        EXPECT_TRUE(d.GetOKButton()->IsShown());
        EXPECT_FALSE(d.GetDontShowCheck()->GetValue());
        EXPECT_EQ(d.GetPathText()->GetLabelText(), wxS(""));
    }
}

TEST_F(FileErrorDialogTest, OkWithTheTickSwitchesTheWarningOffInTheFile)
{
    tdxInstallDialogs();
    Options();
    int shown = 0;
    // The installed handler shows the dialog for the path as written, "&" included.
    tdxapp::SetFileErrorHandler([&](wxWindow* parent, int kind, const wxString& path, const wxString&) {
        tdxFileErrorDialog d(parent, path, wxID_ANY, kind, wxS("Tandemix Error!"), wxDefaultPosition,
                             wxSize(500, 300), kStyle);
        ++shown;
        EXPECT_EQ(d.GetHeading()->GetLabelText(), wxS("Cannot open file:"));
        EXPECT_EQ(d.GetPathText()->GetLabelText(), path);
        EXPECT_EQ(d.GetExplanation()->GetLabelText(),
                  wxS("It may not exist or it may be locked by another program."));
        return tdxtest::RunModal(d, [&](wxDialog&) {
            // OK is clicked only once the tick is really set. If the first click missed, the box
            // stays open until RunModal ends it with kNotAnswered, and the result check fails
            // instead of the options being read after an unticked OK.
            if (!d.GetDontShowCheck()->GetValue())
                tdxtest::Click(d.GetDontShowCheck());
            wxYield();
            if (d.GetDontShowCheck()->GetValue())
                tdxtest::Click(d.GetOKButton());
        });
    });
    EXPECT_EQ(tdxShowFileError(nullptr, tdxapp::FILE_ERROR_FILE, wxS("/data/a&b.txt")), wxID_OK);
    EXPECT_EQ(shown, 1);
    // A file error switches off the file warning alone; the one for removing duplicates keeps its
    // value.
    EXPECT_FALSE(Options().m_bShowMessageIfFileDoesNotExist);
    EXPECT_TRUE(Options().m_bShowMessageIfRemoveFilesFromFindDuplicates);
    ASSERT_TRUE(Options().SaveOptionsFiles());
    // The file escapes the blanks of a key.
    EXPECT_NE(ConfigText().find("Show\\ Message\\ if\\ file\\ does\\ not\\ exist=false"), std::string::npos)
        << ConfigText();

    // The dialogs' own handler now shows nothing for files and folders.
    tdxInstallDialogs();
    EXPECT_EQ(tdxShowFileError(nullptr, tdxapp::FILE_ERROR_FOLDER, wxS("/data")), wxID_OK);
    tdxapp::SetFileErrorHandler({});
}

// The program's own handler: the system's reason stands where the general sentence would,
// under the path; without one the sentence stays.
TEST_F(FileErrorDialogTest, TheReasonGivenStandsInPlaceOfTheGeneralSentence)
{
    tdxInstallDialogs();
    // The handler shows nothing while this flag is off, so it is set before the first call.
    Options().m_bShowMessageIfFileDoesNotExist = true;
    for (const wxString& reason : {wxString("Permission denied"), wxString()}) {
        SCOPED_TRACE(reason.utf8_string());
        wxString path, explanation;
        // Read once it is shown, then answered with a click on OK as RunModal answers.
        int polls = 0;
        // The handler creates the dialog itself, so there is no object to hand to RunModal. A
        // timer started beforehand fires inside the modal loop and searches the top-level windows
        // for the box.
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<tdxFileErrorDialog*>(top);
                if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen())
                    continue;
                // Counted only while the box is on screen: at 25 ms a poll, 400 polls make about
                // 10 seconds before it is given up.
                if (++polls == 400)
                    dialog->EndModal(tdxtest::kNotAnswered);
                // The box is read and answered exactly once, at the fourth poll, when it has had
                // time to settle. The timer may fire again while the click is being delivered, and
                // those later polls must not click a second time.
                if (polls != 4)
                    continue;
                path = dialog->GetPathText()->GetLabelText();
                // A hidden explanation is read as empty, so text that is set but not visible
                // cannot pass the check below.
                explanation = dialog->GetExplanation()->IsShown() ? dialog->GetExplanation()->GetLabelText() : "";
                tdxtest::Activate(dialog);
                tdxtest::Click(dialog->GetOKButton());
            }
        });
        watch.Start(25);
        EXPECT_EQ(tdxShowFileError(nullptr, tdxapp::FILE_ERROR_FILE, wxS("/data/b.txt"), reason), wxID_OK);
        watch.Stop();
        EXPECT_EQ(path, wxS("/data/b.txt"));
        EXPECT_EQ(explanation, reason.empty() ? wxS("It may not exist or it may be locked by another program.") : reason);
    }
    tdxapp::SetFileErrorHandler({});
}

TEST_F(FileErrorDialogTest, WhatEachWayOutWrites)
{
    // The OK button writes the tick to the flag of its kind. For kind 3 the Cancel button writes
    // it too, while closing by the frame writes nothing, although both give wxID_CANCEL.
    struct Case {
        const char* name;
        int kind;
        bool tick;
        int how; // 0 OK button, 1 Cancel button, 2 frame close
        int result;
        bool fileNotExist, findDup;
    } cases[] = {
        {"kind 1 OK unticked", 1, false, 0, wxID_OK, true, true},
        {"kind 2 OK ticked", 2, true, 0, wxID_OK, false, true},
        {"kind 1 closed ticked", 1, true, 2, wxID_CANCEL, true, true},
        {"kind 3 OK ticked", 3, true, 0, wxID_OK, true, false},
        {"kind 3 Cancel ticked", 3, true, 1, wxID_CANCEL, true, false},
        {"kind 3 closed unticked", 3, false, 2, wxID_CANCEL, true, true},
    };
    for (const Case& c : cases) {
        Options().m_bShowMessageIfFileDoesNotExist = true;
        // Starting from the opposite of the expected end proves that the dialog wrote the flag:
        // "kind 3 OK ticked" expects false, so it starts at true.
        Options().m_bShowMessageIfRemoveFilesFromFindDuplicates = !c.findDup; // must be written
        // Kinds 1 and 2 and a frame close must leave this flag alone, so here it starts at the
        // value it should still have at the end.
        if (c.kind != 3 || c.how == 2)
            Options().m_bShowMessageIfRemoveFilesFromFindDuplicates = true;
        tdxFileErrorDialog d(nullptr, wxID_ANY, c.kind, wxS("Remove the files?"), wxS("Tandemix Error!"),
                             wxDefaultPosition, wxSize(500, 300), kStyle);
        d.GetDontShowCheck()->SetValue(c.tick);
        const int result = tdxtest::RunModal(d, [&](wxDialog&) {
            if (c.how == 0)
                tdxtest::Click(d.GetOKButton());
            else if (c.how == 1)
                tdxtest::Click(d.GetCancelButton());
            else
                d.Close();
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Options().m_bShowMessageIfFileDoesNotExist, c.fileNotExist) << c.name;
        EXPECT_EQ(Options().m_bShowMessageIfRemoveFilesFromFindDuplicates, c.findDup) << c.name;
    }
}

TEST_F(FileErrorDialogTest, PathsAreShownAsTextAndNeverOutgrowTheDisplay)
{
    tdxFileErrorDialog d(nullptr, wxID_ANY, 1, wxS("Tandemix Error!"), wxDefaultPosition, wxSize(500, 300), kStyle);
    const wxString wide = wxS("/") + wxString(L'w', 40);
    // The box has to grow with its text: its width must hold the 41 characters on one line plus
    // 100 pixels for the rest.
    d.SetMessage(wide);
    EXPECT_GE(d.GetSize().x, d.GetTextExtent(wide).x + 100);
    EXPECT_EQ(d.GetPathText()->GetLabelText(), wide);

    const wxString odd = wxS("/tmp/a&&b\nline two/") + wxString::FromUTF8("\xff\xfe") + wxString(L'x', 5000);
    // Both ampersands have to survive, not be taken as a mnemonic mark, and the 5000 characters
    // without a break must not push the box past the display. Only the start is compared, as the
    // long tail need not stay in one piece.
    d.SetMessage(odd);
    const wxRect display = wxDisplay(0u).GetClientArea();
    EXPECT_LE(d.GetSize().x, display.width);
    EXPECT_LE(d.GetSize().y, display.height);
    EXPECT_TRUE(d.GetPathText()->GetLabelText().StartsWith(wxS("/tmp/a&&b\nline two/")));

    // A file's path is named as the tab names it: a byte of no text (as the file-name
    // conversion keeps it), a line end and a direction override escaped.
    const wxString named = wxString(wxS("/tmp/caf")) + wxUniChar(0x1000E9) + wxS(".txt\nrtl") + wxUniChar(0x202E) + wxS("x");
    tdxFileErrorDialog file(nullptr, named, wxID_ANY, 1, wxS("Tandemix Error!"), wxDefaultPosition, wxSize(500, 300),
                            kStyle);
    // A path given to the constructor is escaped, unlike the text given to SetMessage above, which
    // kept its line end. U+1000E9 becomes \xE9, the line end \n and U+202E \x202E; the last x
    // belongs to the name.
    EXPECT_EQ(file.GetPathText()->GetLabelText(), wxS("/tmp/caf\\xE9.txt\\nrtl\\x202Ex"));
}

// A path wider than the window the box stands over: the box keeps within that window, the
// path whole in its lines.
TEST_F(FileErrorDialogTest, ALongPathKeepsTheBoxWithinItsWindow)
{
    wxFrame frame(nullptr, wxID_ANY, wxS("main"), wxPoint(100, 80), wxSize(800, 600));
    frame.Show();
    // The box is measured and centred against the frame, so the frame must be on screen with its
    // real size first.
    tdxtest::WaitFor([&] { return frame.IsShownOnScreen(); });
    wxString path;
    for (int i = 0; i < 30; ++i)
        path += wxString::Format("/folder_with_a_long_name_%02d", i);
    // Thirty parts of 27 characters and this one of 12 make 822 characters, far more than a line
    // in an 800-pixel window can hold.
    path += "/missing.txt";
    tdxFileErrorDialog d(&frame, path, wxID_ANY, 1, wxS("Tandemix Error!"), wxDefaultPosition, wxSize(500, 300), kStyle);
    EXPECT_LE(d.GetSize().x, frame.GetSize().x);
    wxString shown = d.GetPathText()->GetLabelText();
    EXPECT_GT(tdxdlg::LineCountOf(shown), 2);
    // Wrapping may add line ends but lose nothing: with them taken out, the label must be the path
    // again, character for character.
    shown.Replace("\n", "");
    EXPECT_EQ(shown, path);
    const wxRect box = d.GetScreenRect(), over = frame.GetScreenRect();
    // The centres may differ by 2 pixels, which leaves room for the halves lost in the integer
    // divisions.
    EXPECT_NEAR(box.x + box.width / 2, over.x + over.width / 2, 2);
}

TEST_F(FileErrorDialogTest, ReturnIsOkAndLeavesTheTickAsItWas)
{
    // The check box comes first in the tab order; Return on it would tick it (GTK activates a
    // focused check box), so a user confirming the box would lose the warning for good.
    for (const int kind : {1, 3}) {
        Options().m_bShowMessageIfFileDoesNotExist = true;
        Options().m_bShowMessageIfRemoveFilesFromFindDuplicates = true;
        tdxFileErrorDialog d(nullptr, wxID_ANY, kind, wxS("Remove the files?"), wxS("Tandemix Error!"),
                             wxDefaultPosition, wxSize(500, 300), kStyle);
        d.SetMessage(wxS("/data/missing.txt"));
        bool okFocused = false;
        const int result = tdxtest::RunModal(d, [&](wxDialog&) {
            // Read before the key is typed: Return goes to the control that has the focus, and the
            // dialog ends with it.
            okFocused = wxWindow::FindFocus() == d.GetOKButton();
            tdxtest::PressKeys("Return");
        });
        EXPECT_EQ(result, wxID_OK) << kind;
        EXPECT_TRUE(okFocused) << kind;
        EXPECT_FALSE(d.GetDontShowCheck()->GetValue()) << kind;
        EXPECT_TRUE(Options().m_bShowMessageIfFileDoesNotExist) << kind;
        EXPECT_TRUE(Options().m_bShowMessageIfRemoveFilesFromFindDuplicates) << kind;
    }
}
