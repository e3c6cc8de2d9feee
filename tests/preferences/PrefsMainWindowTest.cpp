// The Preferences dialog as the program runs it: opened from the Edit menu of the real main
// window over a compare page, OK rebuilding the menus and writing both option files and
// commands.xml, and everything back after a restart; the tab stop message in a real box.
#include "PrefsProgram.h"

#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace {

class PrefsMainWindow : public PrefsProgram, public KeyPageDriver {
protected:
    Configuration* KeyDialog() const override { return m_dialog; }

    bool OpenOverAComparePage()
    {
        if (!StartOverAComparePage())
            return false;
        EXPECT_EQ(m_main->GetActiveComparePage()->GetStatusLine(),
                  wxString(L"Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
        return SendPreferencesCommand() != nullptr;
    }
    void Press(int id)
    {
        wxWindow* button = m_dialog->FindWindow(id);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        tdxtest::RunPendingEvents();
    }
    void Untick(wxWindow* page, int id)
    {
        auto* box = wxDynamicCast(page->FindWindow(id), wxCheckBox);
        ASSERT_TRUE(box) << id;
        box->SetValue(false);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    bool Ticked(int page, int id)
    {
        return wxDynamicCast(m_dialog->GetPageBook()->GetPage(size_t(page))->FindWindow(id), wxCheckBox)->GetValue();
    }
    wxString MenuLabel(int id) { return m_main->GetMenuBar()->FindItem(id)->GetItemLabel(); }
    wxString Conf()
    {
        wxString text;
        wxFFile(g_strConfigFile).ReadAll(&text);
        return text;
    }
};

TEST_F(PrefsMainWindow, AShortcutAndThePagesOptionsSurviveOkAndARestart)
{
    TDX_NEED(OpenOverAComparePage(), "a display");
    EXPECT_EQ(MenuLabel(30001), wxString(L"Open First\tCtrl+L"));
    // The page icons are the program's own 32 x 32 ones, not black squares.
    for (int n = 0; n < Configuration::kPageCount; ++n) {
        const wxImage icon = m_dialog->GetPageBook()->GetImageList()->GetBitmap(n).ConvertToImage();
        ASSERT_EQ(icon.GetSize(), wxSize(32, 32)) << n;
        size_t dark = 0;
        for (int i = 0; i < 32 * 32 * 3; ++i)
            dark += icon.GetData()[i] == 0;
        EXPECT_LT(dark, size_t(32 * 32 * 3)) << n;
    }
    ChooseScheme(2);
    SelectCommand(L"Open First");
    KeyPageDriver::Press(WXK_F9);
    Press(10118);
    wxWindow* compare = m_dialog->GetPageBook()->GetPage(0);
    Untick(compare, 10012); // Show line numbers
    Untick(m_dialog->GetPageBook()->GetPage(2), 10078);
    Untick(m_dialog->GetPageBook()->GetPage(8), 10173);
    Untick(m_dialog->GetPageBook()->GetPage(9), 10128);
    Press(wxID_OK);
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_TRUE(g_messages.empty());
    EXPECT_TRUE(FileHas("ID_FILE_OPEN_FIRST", "::F9::"));
    // The menus were rebuilt from the file under the stored scheme.
    EXPECT_EQ(MenuLabel(30001), wxString(L"Open First\tF9"));
    EXPECT_EQ(m_main->GetActiveComparePage()->GetSessionRecord()->m_nShowLineNumbers, 0);
    const wxString conf = Conf();
    for (const wchar_t* line : {L"Show\\ Line\\ Numbers=false", L"KeyMapMode=2", L"Enable\\ Stripes\\ in\\ Comparison=false",
                                L"FTPShowFTPLog=0", L"Permission=false"})
        EXPECT_TRUE(conf.Contains(line)) << line;

    Restart();
    ASSERT_TRUE(OpenOverAComparePage());
    EXPECT_EQ(MenuLabel(30001), wxString(L"Open First\tF9"));
    EXPECT_EQ(Scheme()->GetSelection(), 2);
    SelectCommand(L"Open First");
    ASSERT_EQ(Existing()->GetItemCount(), 1);
    EXPECT_EQ(Existing()->GetItemText(0), wxString(L"F9"));
    EXPECT_FALSE(Ticked(0, 10012));
    EXPECT_FALSE(Ticked(2, 10078));
    EXPECT_FALSE(Ticked(8, 10173));
    EXPECT_TRUE(Ticked(8, 10172));
    EXPECT_FALSE(Ticked(9, 10128));
    EXPECT_TRUE(Ticked(9, 10127));
}

TEST_F(PrefsMainWindow, TheTabStopMessageIsARealMessageBox)
{
    TDX_NEED(OpenOverAComparePage(), "a display");
    tdxSetPrefsMessageHook(nullptr);
    auto* stop = wxDynamicCast(m_dialog->FindWindow(Configuration::ID_TAB_STOP), wxTextCtrl);
    stop->SetValue(L"0");
    // The box runs its own loop: xdotool finds it by its title, focuses it and answers it,
    // tried again until the box is gone.
    const wxString pid = wxString::Format(L"%lu", wxGetProcessId());
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const wchar_t* argv[] = {L"xdotool", L"search", L"--onlyvisible", L"--pid", pid.wc_str(), L"--name",
                                 L"^Tandemix$", L"windowfocus", L"--sync", L"key", L"Return", nullptr};
        wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE);
    });
    answer.Start(700);
    Press(wxID_APPLY); // returns once the box is answered
    answer.Stop();
    EXPECT_TRUE(m_dialog->IsShown());
    EXPECT_TRUE(m_dialog->GetApplyButton()->IsEnabled());
    EXPECT_EQ(m_options->m_nTabStopValue, 2);
}

} // namespace
