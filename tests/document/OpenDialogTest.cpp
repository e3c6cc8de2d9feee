// The open dialog of a pane: its set-up table, and the real dialog once, closed by a timer.
#include "support/GuiTest.h"
#include "support/RealInput.h"
#include "support/TempDir.h"
#include "support/TestFrame.h"

#include "app/tdxFileDialogs.h"

#include <wx/filedlg.h>
#include <wx/timer.h>

#include <chrono>

namespace {

TEST(OpenDialog, SetupTable)
{
    tdxtest::TempDir dir;
    const std::string file = dir.write("a.txt", "x\n");
    struct Case {
        int pane;
        std::string start;
        const char* title;
        std::string folder;
        const char* name;
    };
    const Case cases[] = {
        {1, file, "Open First File", dir.path(), "a.txt"},
        {2, dir.path(), "Open Second File", "", ""},
        {3, dir.file("gone.txt"), "Open Third File", "", ""},
        {0, file, "", dir.path(), "a.txt"},
        {4, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const tdxapp::stOpenDialogSetup setup = tdxapp::MakeOpenDialogSetup(c.pane, wxString::FromUTF8(c.start));
        EXPECT_EQ(setup.m_strTitle, c.title) << c.pane;
        EXPECT_EQ(setup.m_strFolder, wxString::FromUTF8(c.folder)) << c.pane;
        EXPECT_EQ(setup.m_strName, c.name) << c.pane;
        EXPECT_EQ(setup.m_strWildcard, "All files (*.*)|*|Text files (*.txt)|*.txt");
    }
}

TEST(OpenDialog, RealDialogCancelled)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir dir;
    const std::string file = dir.write("b.txt", "x\n");
    // Cancels the dialog once it is up and shows its folder, as a user would: the toolkit
    // takes the folder it was given a while after the dialog is up, the longer the deeper
    // the folder and the busier the machine.
    wxTimer closer;
    wxFileDialog* shown = nullptr;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(tdxtest::kStateWaitMs);
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (shown && shown->IsModal() &&
            (!tdxapp::DialogFolder(*shown).empty() || std::chrono::steady_clock::now() > giveUp))
            shown->EndModal(wxID_CANCEL);
    });
    tdxapp::SetFileDialogHook([&](wxFileDialog& dialog) {
        shown = &dialog;
        closer.Start(50);
    });
    wxString start = wxString::FromUTF8(file);
    wxString chosen = "untouched";
    const bool ok = tdxapp::ShowOpenFileDialog(1, start, chosen);
    closer.Stop();
    tdxapp::SetFileDialogHook({});
    EXPECT_FALSE(ok);
    EXPECT_EQ(start, wxString::FromUTF8(dir.path())) << "the start entry becomes the dialog's folder";
}

} // namespace
