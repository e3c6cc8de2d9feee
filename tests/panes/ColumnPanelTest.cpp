/*
 * Tests the file panel above each compare pane, first the plain layout and encoding rules and then
 * the panel itself on a fake page. The rule tests need no window and work from tables. The panel
 * tests build a panel with FilePanel, send it tool or combo box events by their ids or call it
 * directly, and then read what the page and its controller recorded. The last test types real keys
 * and so needs a visible, focused window.
 */
#include "ColumnFakes.h"
#include "panes/tdxColumnLayout.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "support/GuiTest.h"
#include "support/RealInput.h"
#include "support/TempDir.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/toolbar.h>

#include <gtest/gtest.h>

using tdxtest::FakeColumnPage;
using tdxtest::FakeMainWindow;
using tdxtest::MessageRecorder;

TEST(ColumnLayout, PathBoxWidths)
{
    struct Case {
        const char* name;
        bool vertical;
        int paneCount;
        int maximised[3];
        int widths[3]; // of panes 1, 2 and 3
    };
    // The page size is 1000. Side by side gives 1000 - 176 = 824 whatever else is set. Stacked
    // panes share the size first: 500 - 176 = 324 for two, and 333 - 176 = 157 for three. With one
    // of a stacked pair maximised, that pane gets 600 and the other 50. A width of -1 means the
    // box keeps the one it has.
    const Case cases[] = {
        {"side by side", false, 2, {0, 0, 0}, {824, 824, 824}},
        {"side by side, one maximised", false, 3, {1, 0, 0}, {824, 824, 824}},
        {"stacked pair", true, 2, {0, 0, 0}, {324, 324, 324}},
        {"stacked pair, second maximised", true, 2, {0, 1, 0}, {50, 600, -1}},
        {"stacked pair, first maximised", true, 2, {1, 0, 0}, {600, 50, -1}},
        {"stacked pair, third maximised", true, 2, {0, 0, 1}, {-1, -1, -1}},
        {"stacked three", true, 3, {0, 0, 0}, {157, 157, 157}},
        {"stacked three, third maximised", true, 3, {0, 0, 1}, {30, 30, 408}},
        {"two maximised keep their widths", true, 3, {1, 1, 0}, {-1, -1, -1}},
        {"two maximised of a pair", true, 2, {1, 1, 0}, {-1, -1, -1}},
    };
    for (const Case& c : cases)
        for (int pane = 1; pane <= 3; ++pane)
            EXPECT_EQ(PathBoxWidth(pane, 1000, c.paneCount, c.vertical, c.maximised), c.widths[pane - 1])
                << c.name << ", pane " << pane;
}

// The rule's width inside the room the tools leave, never below a usable box.
TEST(ColumnLayout, PathBoxFitsBesideTheTools)
{
    struct Case {
        const char* name;
        int rule, current, toolbar, tools, expected;
    } cases[] = {
        {"the rule fits", 264, 170, 430, 136, 264},
        {"the rule would push tools out", 450, 170, 430, 136, 290},
        {"keeping keeps the current width", -1, 200, 430, 136, 200},
        {"a kept width is fitted too", -1, 400, 430, 136, 290},
        {"a negative rule on a narrow page", -176, 170, 90, 136, kMinPathBoxWidth},
        {"a toolbar narrower than its tools", 300, 170, 60, 136, kMinPathBoxWidth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPathBox(c.rule, c.current, c.toolbar, c.tools), c.expected) << c.name;
}

// A detected code and the encoding the pane shows for it.
TEST(ColumnLayout, DetectedFormatsShowTheirEncoding)
{
    struct Case {
        const char* name;
        int format;
        bool lfEnds;
        int shown;
    } cases[] = {
        {"ASCII with CR LF", 0, false, 0},   {"ASCII with LF", 3, true, 0},
        {"ASCII with lone CR", 3, false, 3}, {"UTF-8 with CR LF", 2, false, 2},
        {"UTF-8 with LF", 5, true, 2},       {"UTF-8 with lone CR", 5, false, 5},
        {"UTF-16 little-endian", 1, false, 1}, {"UTF-16 big-endian with LF", 4, true, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneEncodingOfFormat(c.format, c.lfEnds), c.shown) << c.name;
}

TEST(ColumnLayout, EncodingIconsAndLabels)
{
    // Codes 0, 6 and 7 have icons of their own; the others tried here, a negative one included,
    // share the UTF icon.
    const std::pair<int, const char*> icons[] = {{0, "Ascii_png"}, {6, "OEM_png"}, {7, "EBCDIC_png"},
                                                 {2, "UTF__png"},  {9, "UTF__png"}, {-2, "UTF__png"}};
    for (const auto& [code, icon] : icons)
        EXPECT_EQ(EncodingIconName(code), wxString(icon)) << code;
    // The icon name has to match exactly, letter case included. Unknown and empty names fall back
    // to ANSI.
    const std::pair<const char*, const char*> labels[] = {
        {"Ascii_png", "ANSI"}, {"OEM_png", "OEM"},       {"MACUTF__png", "MAC UTF8"}, {"UTF__png", "UTF8"},
        {"oem_png", "ANSI"},   {"Nothing_png", "ANSI"}, {"", "ANSI"},
    };
    for (const auto& [icon, label] : labels)
        EXPECT_EQ(EncodingLabelOfIcon(icon), wxString(label)) << icon;
}

namespace {

struct PanelFixture : tdxtest::ColumnPageFixture {
    static wxString Help(tdxTextCompareFrm* panel, int id) { return panel->GetToolBar()->GetToolShortHelp(id); }

    // As a member it outlives TearDown, so the files are still there while the windows are being
    // deleted.
    tdxtest::TempDir dir;
};

} // namespace

TEST_F(PanelFixture, FilePanelToolsAndTheirTooltips)
{
    tdxTextCompareFrm* panel = FilePanel(1);
    wxToolBar* bar = panel->GetToolBar();
    // Both pointers are used below without another check, so the test stops here if either is
    // null.
    ASSERT_TRUE(bar && panel->GetPathBox());
    EXPECT_EQ(bar->GetId(), 10005);
    EXPECT_EQ(panel->GetPathBox()->GetId(), 10000);
    EXPECT_EQ(bar->GetToolPos(10000), 0);
    const std::tuple<int, const char*, const char*> tools[] = {
        {10008, "Open", "AddressBarOpen"},
        {10009, "Close", "AddressBarClose"},
        {10010, "Open from FTP", "FTP_BTN"},
        {34193, "ANSI", "Ascii_png"},
    };
    for (const auto& [id, help, icon] : tools) {
        EXPECT_EQ(Help(panel, id), wxString(help)) << id;
        EXPECT_EQ(panel->GetToolIconName(id), wxString(icon)) << id;
    }
    // The path box takes place 0, so the encoding tool at place 4 leaves three places between
    // them, as many as the other buttons listed. Its id goes with the pane: 34193 for pane 1 and
    // 34194 for pane 2.
    EXPECT_EQ(bar->GetToolPos(34193), 4);
}

TEST_F(PanelFixture, PanelWithoutASessionHoldsABareToolbar)
{
    // Cleared before the panel is made, so the panel is built without a session from the start.
    page->hasSession = false;
    tdxTextCompareFrm* panel = FilePanel(2);
    ASSERT_TRUE(panel->GetToolBar());
    EXPECT_EQ(panel->GetPathBox(), nullptr);
    EXPECT_EQ(panel->GetToolBar()->GetToolsCount(), 0u);

    // Its parent is the bare frame, which is no column page, so the panel gets no path box even
    // though it is told to be pane 1.
    auto* elsewhere = new tdxTextCompareFrm(frame, 1, wxID_ANY, wxS("TextFrame"));
    EXPECT_EQ(elsewhere->GetPathBox(), nullptr);
}

TEST_F(PanelFixture, EncodingToolFollowsThePaneEncoding)
{
    tdxTextCompareFrm* panel = FilePanel(2);
    const int tool = 34194;
    panel->SetEncodingIcon(6);
    EXPECT_EQ(panel->GetToolIconName(tool), wxS("OEM_png"));
    EXPECT_EQ(Help(panel, tool), wxS("OEM"));
    wxString name;
    EXPECT_EQ(panel->GetEncodingLabel(name), wxS("OEM"));
    EXPECT_EQ(name, wxS("OEM_png"));

    // A wrong tooltip is planted to show that code -1 keeps the icon but still sets the tooltip
    // anew from it. Without it, a call that did nothing would pass too.
    panel->GetToolBar()->SetToolShortHelp(tool, wxS("stale"));
    panel->SetEncodingIcon(-1);
    EXPECT_EQ(panel->GetToolIconName(tool), wxS("OEM_png"));
    EXPECT_EQ(Help(panel, tool), wxS("OEM"));

    panel->SetEncodingIcon(9);
    EXPECT_EQ(panel->GetToolIconName(tool), wxS("UTF__png"));
    EXPECT_EQ(Help(panel, tool), wxS("UTF8"));

    panel->EnableEncodingButton(false);
    EXPECT_FALSE(panel->GetToolBar()->GetToolEnabled(tool));
}

TEST_F(PanelFixture, EncodingClickOpensTheMenuOnlyForAPaneWithAPath)
{
    tdxTextCompareFrm* panel = FilePanel(1);
    wxCommandEvent click(wxEVT_MENU, 34193);
    panel->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(page->encodingMenus.empty());
    // The path is only set on the panel and the test creates no such file: having a path is enough
    // for the menu.
    panel->SetCurrentPath(wxS("/some/file.txt"));
    panel->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(page->encodingMenus, std::vector<int>{1});
}

TEST_F(PanelFixture, OpenToolSetsTheDialogStartPath)
{
    tdxTextCompareFrm* panel = FilePanel(1);
    // The box is still empty, so the dialog starts in the working directory, with a slash added.
    // The controller gets a null path, and its answer of 0 counts as cancelled.
    panel->OpenTypedPath();
    EXPECT_EQ(page->startPaths[0], wxGetCwd() + wxS("/"));
    EXPECT_EQ(page->controller.opened, std::vector<std::string>{"1 (dialog) 0"});
    EXPECT_EQ(page->titles, 0); // cancelled: nothing retitled

    panel->GetPathBox()->SetValue(wxS("rel/x.txt"));
    page->controller.dialogAnswer = 1;
    // Read after SetValue, which unlike ChangeValue sends a text event, so a title refresh caused
    // by that event is not counted as the tool's.
    const int titles = page->titles;
    wxCommandEvent tool(wxEVT_MENU, 10008);
    panel->GetEventHandler()->ProcessEvent(tool);
    // A relative path is passed on as typed and is not completed to a full one.
    EXPECT_EQ(page->startPaths[0], wxS("rel/x.txt"));
    EXPECT_EQ(panel->GetStoredPath(), wxS("rel/x.txt"));
    EXPECT_GT(page->titles, titles);
    ASSERT_FALSE(page->goButton.empty());
    EXPECT_TRUE(page->goButton.back());
}

TEST_F(PanelFixture, DroppedPathsOpenOnlyRegularFiles)
{
    tdxTextCompareFrm* panel = FilePanel(2);
    const std::string file = dir.write("b.txt", "b\n");
    panel->SetCurrentPath(wxS("/kept"));
    panel->OpenDroppedPath(wxString::FromUTF8(file));
    EXPECT_EQ(page->controller.opened, std::vector<std::string>{"2 " + file + " 1"});
    // Opening a dropped file does not by itself change the path the panel has stored.
    EXPECT_EQ(panel->GetStoredPath(), wxS("/kept"));

    const std::string longName = dir.path() + "/" + std::string(790, 'x');
    // A folder, an empty path, a device and a missing file. The device exists, so a mere check for
    // existence would let it through.
    const wxString refused[] = {wxString::FromUTF8(dir.path()), wxS(""), wxS("/dev/null"),
                                wxString::FromUTF8(dir.file("missing"))};
    // Each handed to the page, which refuses a path one way whatever way it came.
    for (const wxString& path : refused) {
        page->refused.clear();
        panel->OpenDroppedPath(path);
        EXPECT_EQ(page->refused, std::vector<std::string>{"2 " + path.utf8_string()}) << path;
        EXPECT_TRUE(messages->shown.empty()) << path;
    }
    // Still only the first file: the refused paths never reached the controller.
    EXPECT_EQ(page->controller.opened.size(), 1u);

    // Too long to name the file whole: refused, never cut.
    page->refused.clear();
    // At 783 characters the path is already too long, and the page must be given all of it when it
    // refuses.
    const wxString longPath(static_cast<size_t>(783), wxS('a'));
    panel->OpenPath(longPath, 0);
    EXPECT_EQ(page->refused, std::vector<std::string>{"2 " + longPath.utf8_string()});
    EXPECT_EQ(page->controller.opened.size(), 1u);
}

TEST_F(PanelFixture, CloseEmptiesTheBoxEvenWhenNothingIsOpen)
{
    tdxTextCompareFrm* panel = FilePanel(1);
    panel->SetCurrentPath(wxS("/a/b.txt"));
    wxCommandEvent tool(wxEVT_MENU, 10009);
    panel->GetEventHandler()->ProcessEvent(tool);
    // No file was opened through the controller in this test, yet the close request still goes
    // out.
    EXPECT_EQ(page->controller.closed, std::vector<int>{1});
    EXPECT_EQ(panel->GetPathBox()->GetValue(), wxString());
    EXPECT_EQ(panel->GetPath(), wxString());
    EXPECT_TRUE(panel->GetStoredPath().empty());

    panel->ClearPath();
    // The second request comes although the panel is already empty. The outer parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(page->controller.closed, (std::vector<int>{1, 1}));
}

TEST_F(PanelFixture, ChoosingAPathOfPaneThreeOnlyRetitles)
{
    tdxTextCompareFrm* third = FilePanel(3);
    const int titles = page->titles;
    wxCommandEvent chosen(wxEVT_COMBOBOX, 10000);
    third->GetEventHandler()->ProcessEvent(chosen);
    // The page has selection handlers for panes 1 and 2 only, so pane 3 goes straight to
    // refreshing the titles.
    EXPECT_TRUE(page->selected.empty());
    EXPECT_EQ(page->titles, titles + 1);

    tdxTextCompareFrm* second = FilePanel(2);
    second->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(page->selected, std::vector<int>{2});
}

TEST_F(PanelFixture, HistoryCompletion)
{
    tdxTextCompareFrm* panel = FilePanel(1);
    tdxComboBox* box = panel->GetPathBox();
    // Two entries begin with /ho once letter case is ignored, and the third must stay out of the
    // list.
    for (const char* entry : {"/home/a.txt", "/HOME/b.txt", "/tmp/c.txt"})
        page->m_aPathHistory[0].AddTail(wxString(entry));

    // ChangeValue sends no text event, so completion runs only through the direct call below.
    box->ChangeValue(wxS("/ho"));
    panel->CompletePathFromHistory(page);
    ASSERT_EQ(box->GetCount(), 2u);
    EXPECT_EQ(box->GetString(0), wxS("/HOME/b.txt")); // each match goes in at the top
    EXPECT_EQ(box->GetString(1), wxS("/home/a.txt"));
    EXPECT_EQ(box->GetValue(), wxS("/ho"));

    // Typing on narrows the list and offers the first match, its rest selected.
    box->ChangeValue(wxS("/home/b"));
    panel->CompletePathFromHistory(page);
    ASSERT_EQ(box->GetCount(), 1u);
    EXPECT_EQ(box->GetValue(), wxS("/HOME/b.txt"));
    long from = 0;
    long to = 0;
    box->GetSelection(&from, &to);
    // The typed /home/b has 7 characters and the match /HOME/b.txt has 11, so the selection covers
    // .txt and the next key typed would replace just that.
    EXPECT_EQ(from, 7);
    EXPECT_EQ(to, 11);

    panel->CompletePathFromHistory(nullptr); // no page: nothing
    // The list keeps its one entry from before, so a null page does not clear it either.
    EXPECT_EQ(box->GetCount(), 1u);
}

// Keys typed into a focused box add to its text: the box does not take the focus again,
// which on GTK would select the whole text for the next key to replace.
TEST_F(PanelFixture, TypingIntoTheFocusedBoxKeepsItsText)
{
    tdxComboBox* box = FilePanel(2)->GetPathBox();
    frame->Show();
    // Real keys go to whichever window has the focus, so the box must be on screen and focused
    // before anything is typed.
    ASSERT_TRUE(tdxtest::WaitFor([&] { return box->IsShownOnScreen(); }));
    ASSERT_TRUE(tdxtest::FocusOn(box));
    box->ChangeValue(wxS("/tmp/lo"));
    box->SetInsertionPointEnd();
    // Two keys are needed to show the effect: if the first made the box select its whole text, the
    // second would replace it and leave only the g.
    tdxtest::TypeText("ng");
    EXPECT_EQ(box->GetValue(), wxS("/tmp/long"));
    long from = 0;
    long to = 0;
    box->GetSelection(&from, &to);
    EXPECT_EQ(from, to);
    // The 7 characters of /tmp/lo and the 2 typed ones put the cursor at 9, the end of the text.
    EXPECT_EQ(box->GetInsertionPoint(), 9);
}
