// The Preferences dialog as the program runs it: opened from the Edit menu of the real main
// window over a compare page, OK rebuilding the menus and writing both option files and
// commands.xml, and everything back after a restart; the tab stop message in a real box.
#include "PrefsInput.h"
#include "PrefsProgram.h"

#include "dialogs/dlgAbout.h"
#include "engine/navigation/CNavigation.h"
#include "panes/CListCtrlText3Ex.h"

#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <gtk/gtk.h>
#include <wx/eventfilter.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>


namespace {

// A key as the menus and the page write it ("Shift+N", "F3"), as xdotool names it.
std::string KeyChord(const wxString& key)
{
    wxString chord = key.Lower();
    chord.Replace(L"cmd+", L"ctrl+");
    if (chord.length() > 1 && chord[0] == 'f' && chord.Mid(1).IsNumber())
        chord = key;
    return chord.utf8_string();
}

// Closes the About box with Escape once it is up, as a user does. The box runs a loop of
// its own, so it is looked for whenever a loop is idle: no timer keeps the program busy
// (a timer every 50 ms made every wait for an idle program run out its limit).
class tdxAboutCloser : public wxEventFilter {
public:
    tdxAboutCloser() { wxEvtHandler::AddFilter(this); }
    ~tdxAboutCloser() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_IDLE && !m_bClosing)
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* about = dynamic_cast<dlgAbout*>(window); about && about->IsModal()) {
                    m_bClosing = true;
                    if (tdxtest::Activate(about)) {
                        tdxtest::PressKeys("Escape");
                        if (tdxtest::WaitFor([&] { return !about->IsModal(); }))
                            ++m_nClosed;
                    }
                    m_bClosing = false;
                    static_cast<wxIdleEvent&>(event).RequestMore(); // looked at again while it stays
                    break;
                }
        return Event_Skip;
    }
    int Closed() const { return m_nClosed; }

private:
    bool m_bClosing = false;
    int m_nClosed = 0;
};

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
    // The Key Mapping page as the user reaches it: the page brought to the front, a row
    // scrolled into view and clicked, the scheme picked from its list, keys pressed into the
    // capture field, buttons clicked once they are enabled.
    bool ClickCommand(const wxString& name, const wxString& menu)
    {
        const long row = RowOf(name, menu);
        if (row < 0 || !prefsinput::ShowWindow(Commands()))
            return false;
        Commands()->EnsureVisible(row);
        tdxtest::WaitIdle();
        wxRect item;
        if (!Commands()->GetItemRect(row, item))
            return false;
        tdxtest::Click(Commands(), wxPoint(item.x + 10, item.y + item.height / 2));
        return tdxtest::WaitFor([&] { return Commands()->GetItemState(row, wxLIST_STATE_SELECTED) != 0; });
    }
    bool PickScheme(int scheme)
    {
        return prefsinput::ShowWindow(Scheme()) && PickFromList(Scheme(), scheme) &&
               tdxtest::WaitFor([&] { return Scheme()->GetSelection() == scheme; });
    }
    bool PressIntoTheField(const std::string& keys, const wxString& shown)
    {
        tdxtest::Click(Field());
        if (!tdxtest::WaitFor([&] { return Field()->HasFocus(); }))
            return false;
        tdxtest::PressKeys(keys);
        return tdxtest::WaitFor([&] { return Field()->GetValue() == shown && AssignButton()->IsEnabled(); });
    }
    bool ClickButton(int id)
    {
        wxWindow* button = m_dialog->FindWindow(id);
        if (!button || !tdxtest::WaitFor([&] { return button->IsShownOnScreen() && button->IsEnabled(); }))
            return false;
        tdxtest::Click(button);
        return true;
    }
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

// A key given to another command under one scheme (Gnome's F3 to About, the question
// answered Yes) changes that scheme only: under each of the five the menu shows the key the
// Key Mapping page shows, and pressing it runs the command. The dialog is driven as a user
// drives it, and the About box closed with Escape once it shows.
TEST_F(PrefsMainWindow, EverySchemesMenuKeyIsThePagesKeyAndRunsTheCommand)
{
    TDX_NEED(OpenOverAComparePage(), "a display");
    ASSERT_TRUE(ClickCommand(L"About Tandemix", L"Help"));
    ASSERT_TRUE(PressIntoTheField("F3", L"F3"));
    g_messageAnswer = wxYES;
    ASSERT_TRUE(ClickButton(10118));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return g_messages.size() == 1u; }));
    ASSERT_TRUE(ClickButton(wxID_OK));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !m_dialog->IsShown(); }));
    ASSERT_TRUE(FileHas("ID_EDIT_NEXT_DIFFERENCE", "NONE::::"));

    // Files that differ at every other line, so that each scheme's step finds another one.
    std::string a, b;
    for (int line = 1; line <= 12; ++line) {
        a += "line " + std::to_string(line) + "\n";
        b += (line % 2 == 0 && line <= 10 ? "other " : "line ") + std::to_string(line) + "\n";
    }
    ASSERT_TRUE(CompareFiles(m_dir.write("a.txt", a), m_dir.write("b.txt", b),
                             L"Pair [ 1 - 2 ] - 5 Block(s) diff   5 : 5 Line(s) diff"));
    CTextModes* view = m_main->GetActiveComparePage()->GetMainView();
    CListCtrlText3Ex* left = view->m_pFilePane[0];
    const tdxAboutCloser closer;
    struct Command {
        const wchar_t* name;
        const wchar_t* menu;
        int id;
    } const commands[] = {{L"Next Diff", L"Edit", 30017}, {L"About Tandemix", L"Help", 5014}};
    for (int scheme = 0; scheme < 5; ++scheme) {
        SCOPED_TRACE(scheme);
        ASSERT_TRUE(SendPreferencesCommand());
        ASSERT_TRUE(PickScheme(scheme));
        wxString pageKeys[2];
        for (int c = 0; c < 2; ++c) {
            ASSERT_TRUE(ClickCommand(commands[c].name, commands[c].menu));
            pageKeys[c] = Existing()->GetItemCount() > 0 ? Existing()->GetItemText(0) : wxString();
        }
        ASSERT_TRUE(ClickButton(wxID_OK));
        ASSERT_TRUE(tdxtest::WaitFor([&] { return !m_dialog->IsShown(); }));
        for (int c = 0; c < 2; ++c) {
            const wxString shown = MenuLabel(commands[c].id).AfterFirst('\t');
            wxString expected = pageKeys[c];
            expected.Replace(L"Cmd+", L"Ctrl+");
            EXPECT_EQ(shown, expected) << commands[c].name;
        }
        // Gnome's F3 opens the About box; the others' keys step to the first difference.
        EXPECT_EQ(pageKeys[0].empty(), scheme == 0);
        EXPECT_EQ(pageKeys[1] == L"F3", scheme == 0);
        // From row 2 x scheme the next difference is line 2 x scheme + 2.
        const int row = 2 * scheme;
        tdxtest::Click(left, wxPoint(left->GetClientSize().x / 2, left->GetLineHeight() * row + left->GetLineHeight() / 2));
        ASSERT_TRUE(tdxtest::WaitFor([&] { return left->HasFocus() && left->GetSelectionMark() == row; }));
        const int before = closer.Closed();
        if (scheme == 0) {
            tdxtest::PressKeys("F3");
            EXPECT_TRUE(tdxtest::WaitFor([&] { return closer.Closed() == before + 1; }));
        } else {
            tdxtest::PressKeys(KeyChord(pageKeys[0]));
            CNavigation* navigation = view->GetNavigation();
            EXPECT_TRUE(tdxtest::WaitFor([&] { return navigation->GetDiffStartA(1) == row + 2; }))
                << pageKeys[0] << " showed line " << navigation->GetDiffStartA(1);
            EXPECT_EQ(closer.Closed(), before);
        }
    }
}

// "KeyMapMode" beyond the five schemes, as a hand edit leaves it in tdx.conf: the menus, the
// keys and the Key Mapping page all take Gnome's, and OK stores the scheme the page shows.
TEST_F(PrefsMainWindow, AStoredSchemeBeyondTheFiveIsGnomeInTheMenusTheKeysAndThePage)
{
    tdxOptions::Destroy();
    wxString text = Conf();
    text.Replace(L"KeyMapMode=", L"Old=");
    wxFFile(g_strConfigFile, L"w").Write(text + L"[Settings]\nKeyMapMode=7\n");
    m_options = tdxOptions::Get();
    ASSERT_EQ(m_options->m_nKeyMapMode, 7);
    TDX_NEED(StartOverAComparePage(), "a display");
    EXPECT_EQ(MenuLabel(30001), wxString(L"Open First\tCtrl+L"));
    EXPECT_EQ(MenuLabel(30017).AfterFirst('\t'), wxString(L"F3"));
    // Gnome's F3 from the first row steps to the difference at line 2.
    CTextModes* view = m_main->GetActiveComparePage()->GetMainView();
    CListCtrlText3Ex* left = view->m_pFilePane[0];
    tdxtest::Click(left, wxPoint(left->GetClientSize().x / 2, left->GetLineHeight() / 2));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return left->HasFocus() && left->GetSelectionMark() == 0; }));
    tdxtest::PressKeys("F3");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return view->GetNavigation()->GetDiffStartA(1) == 2; }));

    ASSERT_TRUE(SendPreferencesCommand());
    ASSERT_TRUE(ClickCommand(L"Next Diff", L"Edit"));
    EXPECT_EQ(Scheme()->GetSelection(), 0);
    ASSERT_EQ(Existing()->GetItemCount(), 1);
    EXPECT_EQ(Existing()->GetItemText(0), wxString(L"F3"));
    ASSERT_TRUE(ClickButton(wxID_OK));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !m_dialog->IsShown(); }));
    EXPECT_TRUE(Conf().Contains(L"\nKeyMapMode=0\n")) << Conf();
    EXPECT_EQ(MenuLabel(30001), wxString(L"Open First\tCtrl+L"));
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

// The command list as the user clicks its rows: each selected row's name drawn whole, in a
// list with no scroll bar laid over its rows, the pointer resting where such a bar shows.
TEST_F(PrefsMainWindow, TheSelectedCommandIsDrawnWholeBesideTheScrollBar)
{
    TDX_NEED(OpenOverAComparePage(), "a display");
    ASSERT_TRUE(prefsinput::ShowWindow(Commands()));
    // The list's client area: what its bars leave, or all of it under bars laid over it.
    wxWindow* rows = Commands();
    long widest = 0, widestWidth = 0;
    wxFont bold = Commands()->GetItemFont(0);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    for (long row = 0; row < Commands()->GetItemCount(); ++row) {
        int width = 0, height = 0;
        Commands()->GetTextExtent(Commands()->GetItemText(row), &width, &height, nullptr, nullptr, &bold);
        if (width > widestWidth) {
            widestWidth = width;
            widest = row;
        }
    }
    const long last = Commands()->GetItemCount() - 1;
    for (const long row : {widest, 0L, last / 2, last}) {
        const wxString name = Commands()->GetItemText(row, 0);
        SCOPED_TRACE(name.utf8_string());
        ASSERT_TRUE(ClickCommand(name, Commands()->GetItemText(row, 1)));
        wxRect item;
        ASSERT_TRUE(Commands()->GetItemRect(row, item));
        const wxSize client = rows->GetClientSize();
        // Moved within the list, below the row, where an overlay bar would show.
        const wxPoint edge = rows->ClientToScreen(wxPoint(client.x - 30, std::min(client.y - 2, item.GetBottom() + 6)));
        tdxtest::RunTool(tdxtest::PointerMove(edge));
        tdxtest::WaitIdle(200);
        const wxImage shot = tdxtest::Capture(rows);
        ASSERT_TRUE(shot.IsOk());
        const int top = std::max(0, item.y + 2), bottom = std::min(shot.GetHeight(), item.GetBottom() - 1);
        ASSERT_LT(top, bottom) << "the row is in view";
        const auto colour = [&](int x, int y) { return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)); };
        const wxColour selection = colour(1, item.y + item.height / 2);
        const wxColour background = Commands()->GetBackgroundColour();
        const auto near = [](const wxColour& a, const wxColour& b) {
            return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue()) < 40;
        };
        // The text: what differs from the selection's colour, from its first to its last column.
        int first = -1, end = -1;
        for (int x = 0; x < client.x && x < shot.GetWidth(); ++x)
            for (int y = top; y < bottom; ++y)
                if (!near(colour(x, y), selection) && !near(colour(x, y), background)) {
                    if (first < 0)
                        first = x;
                    end = x;
                    break;
                }
        int width = 0, height = 0;
        const wxFont font = Commands()->GetItemFont(row);
        Commands()->GetTextExtent(name, &width, &height, nullptr, nullptr, &font);
        ASSERT_GE(first, 0) << "the name is drawn";
        EXPECT_GE(end - first + 4, width) << "drawn whole";
        // Nothing drawn over the row's right end: the selection's colours there (its outline
        // among them), no grey of a bar laid over it.
        const auto grey = [&](const wxColour& c) {
            return std::abs(c.Red() - c.Green()) < 20 && std::abs(c.Green() - c.Blue()) < 20 && !near(c, background);
        };
        int over = 0;
        for (int x = std::max(0, client.x - 10); x < client.x && x < shot.GetWidth(); ++x)
            for (int y = top; y < bottom; ++y)
                over += grey(colour(x, y));
        EXPECT_EQ(over, 0) << "a bar is drawn over the row's right end";
    }
}

// Whether a tooltip is on screen.
bool TooltipShown()
{
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
        GtkWindow* window = GTK_WINDOW(node->data);
        shown = shown || (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP &&
                          gtk_widget_get_mapped(GTK_WIDGET(window)));
    }
    g_list_free(windows);
    return shown;
}

// The tooltip of a toolbar tool and that of a path box go when the pointer leaves them, and
// when a dialog comes up over the window while the pointer stays on them.
TEST_F(PrefsMainWindow, ATooltipGoesWhenThePointerLeavesOrADialogOpens)
{
    TDX_NEED(StartOverAComparePage(), "a display");
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1400, 900)));
    ASSERT_TRUE(tdxtest::Activate(m_main));
    tdxtest::WaitIdle(200);
    wxToolBar* bar = nullptr;
    for (wxWindow* child : m_main->GetChildren())
        if (auto* tools = dynamic_cast<wxToolBar*>(child); tools && tools->IsShownOnScreen() && !bar)
            bar = tools;
    ASSERT_NE(bar, nullptr);
    wxWindow* box = m_main->GetActiveComparePage()->GetPaneHeader(1)->GetPathBox();
    CListCtrlText3Ex* pane = m_main->GetActiveComparePage()->GetMainView()->m_pFilePane[1];
    const wxPoint tool = bar->ClientToScreen(tdxtest::ToolPoint(bar, bar->GetToolByPos(0)->GetId()));
    const wxPoint inBox = box->ClientToScreen(wxPoint(30, box->GetSize().y / 2));
    const wxPoint away = pane->ClientToScreen(wxPoint(pane->GetClientSize().x / 2, pane->GetClientSize().y / 2));
    struct Target {
        const char* name;
        wxPoint at;
    };
    for (const Target& target : {Target{"a toolbar tool", tool}, Target{"a path box", inBox}}) {
        for (const bool byDialog : {false, true}) {
            SCOPED_TRACE(std::string(target.name) + (byDialog ? ", a dialog opened" : ", the pointer gone"));
            tdxtest::RunTool(tdxtest::PointerMove(away));
            ASSERT_TRUE(tdxtest::WaitFor([] { return !TooltipShown(); }));
            tdxtest::RunTool(tdxtest::PointerMove(target.at + wxPoint(-2, 0)));
            tdxtest::RunTool(tdxtest::PointerMove(target.at));
            ASSERT_TRUE(tdxtest::WaitFor(TooltipShown)) << "its tooltip is shown";
            if (!byDialog) {
                tdxtest::RunTool(tdxtest::PointerMove(away));
                EXPECT_TRUE(tdxtest::WaitFor([] { return !TooltipShown(); })) << "the tooltip stayed";
                continue;
            }
            ASSERT_NE(SendPreferencesCommand(), nullptr);
            EXPECT_TRUE(tdxtest::WaitFor([] { return !TooltipShown(); })) << "the tooltip stayed over the dialog";
            tdxtest::WaitIdle(1000);
            EXPECT_FALSE(TooltipShown()) << "nor came back while the dialog is up";
            ASSERT_TRUE(ClickButton(wxID_CANCEL));
            ASSERT_TRUE(tdxtest::WaitFor([&] { return !m_dialog->IsShown(); }));
            ASSERT_TRUE(tdxtest::Activate(m_main));
        }
    }
}

} // namespace
