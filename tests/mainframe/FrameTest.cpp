// The main window in this process, over a real compare page and real compares.
#include "app/tdxPathUtils.h"
#include "mainframe/TandemixXApp.h"
#include "mainframe/TandemixXFrame.h"
#include "commands/tdxConfigFiles.h"
#include "mainframe/tdxCommandLine.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "options/tdxSystem.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxListBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "MainWindowFixture.h"
#include "support/Program.h"

#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <ctime>

namespace {
void ExpectCountsShownWhole(wxStatusBar* bar)
{
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(3, field));
    const wxString text = bar->GetStatusText(3);
    EXPECT_GE(field.width, bar->GetTextExtent(text).x) << text.utf8_string();
}
} // namespace

TEST_F(MainWindowTest, StartsWithOneTextPageAnOutputPaneAndAStatusBar)
{
    TDX_NEED(MakeMainWindow(), "a display");
    EXPECT_EQ(m_main->GetTitle(), wxS("Tandemix Mevo"));
    EXPECT_EQ(m_main->GetPageCount(), 1);
    ASSERT_NE(m_main->GetActiveComparePage(), nullptr);
    EXPECT_EQ(m_main->GetActiveComparePage()->GetTitle(), wxS("Text Compare"));
    EXPECT_EQ(m_main->GetMinSize(), wxSize(770, 528));
    EXPECT_EQ(m_main->GetStatusFieldCount(), 5);
    const wxAuiPaneInfo& output = m_main->GetAuiManager()->GetPane("Output Window");
    ASSERT_TRUE(output.IsOk());
    EXPECT_EQ(output.caption, wxS("Output Window"));
    EXPECT_TRUE(output.IsShown());
    EXPECT_EQ(m_options->m_nKeyMapMode, 0);
    EXPECT_EQ(GetMainFrame(), m_main); // one window
    wxMenuItem* textMode = m_main->GetMenuBar()->FindItem(30075);
    ASSERT_NE(textMode, nullptr);
    EXPECT_TRUE(textMode->IsChecked());
    EXPECT_EQ(m_main->GetOutputList()->GetCount(), 0u);
}

TEST_F(MainWindowTest, ACompareFillsTheStatusBarWithCountsAndTheResult)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = m_dir.write("b.txt", "one\n2\nthree\nfour\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    EXPECT_EQ(page->GetTitle(), wxS("a.txt|b.txt"));
    m_main->UpdateStatusBar();
    m_main->UpdateStatusBar();
    wxStatusBar* bar = m_main->GetStatusBar();
    EXPECT_EQ(bar->GetStatusText(3), page->GetStatusLine());
    EXPECT_EQ(bar->GetStatusText(4), wxS("Different"));
    ExpectCountsShownWhole(bar); // in the progress row's widths, at the narrowest window
    m_main->SetSize(m_main->GetMinSize());
    tdxtest::RunPendingEvents();
    ExpectCountsShownWhole(bar);
    wxString word;
    EXPECT_EQ(m_main->GetResultWord(word), 2);
}

TEST_F(MainWindowTest, EqualFilesMatch)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "one\ntwo\n");
    const std::string b = m_dir.write("b.txt", "one\ntwo\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 0 Block(s) diff   0 : 0 Line(s) diff"));
    m_main->UpdateStatusBar();
    wxString word;
    EXPECT_EQ(m_main->GetResultWord(word), 3);
    EXPECT_EQ(word, wxS("Match"));
    EXPECT_EQ(m_main->GetStatusBar()->GetStatusText(4), wxS("Match"));
}

// Files named again after they changed are read again, also when their new time falls on a
// whole second (as a copy or an unpacked file keeps it): the compare shows the new lines.
TEST_F(MainWindowTest, FilesNamedAgainAfterAChangeAreReadAgain)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "one\ntwo\n");
    const std::string b = m_dir.write("b.txt", "one\ntwo\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 0 Block(s) diff   0 : 0 Line(s) diff"));
    m_dir.write("a.txt", "one\ntwo\nthree\n");
    m_dir.write("b.txt", "one\n2\n");
    timespec whole[2] = {{std::time(nullptr) + 2, 0}, {std::time(nullptr) + 2, 0}};
    for (const std::string& path : {a, b})
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), whole, 0), 0) << path;
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   2 : 1 Line(s) diff"))
        << m_main->GetActiveComparePage()->GetStatusLine();
}

TEST_F(MainWindowTest, CloseWaitsForABusyPageAndAsksEveryPageFirst)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    ASSERT_NE(page, nullptr);
    const wxString before = m_options->m_strFramesPerspective;
    page->m_nBusy.store(1);
    const uint32_t stops = page->m_nStopWord.load();
    EXPECT_FALSE(m_main->Close(false)); // vetoed: the compare runs
    EXPECT_EQ(page->m_nStopWord.load(), stops + 1) << "the compare is stopped";
    EXPECT_EQ(m_main->GetStatusBar()->GetStatusText(0), "Please wait while TD closes the session.");
    EXPECT_EQ(FindMainFrame(), m_main);
    EXPECT_FALSE(page->IsPageClosing());
    EXPECT_EQ(m_options->m_strFramesPerspective, before); // nothing saved
    EXPECT_FALSE(m_main->CloseComparePage(page));         // nor does the page close
    page->m_nBusy.store(0);
    EXPECT_TRUE(m_main->Close(false));
    EXPECT_FALSE(m_options->m_strFramesPerspective.empty());
    tdxtest::RunPendingEvents();
    EXPECT_EQ(FindMainFrame(), nullptr);
}

TEST_F(MainWindowTest, OutputPaneShowsHidesAndCopies)
{
    TDX_NEED(MakeMainWindow(), "a display");
    m_options->m_bAlwaysDisplayOutputWindow = true;
    m_main->ShowOutputWindow(); // the option decides: hidden, and the option flips
    EXPECT_FALSE(m_main->GetAuiManager()->GetPane("Output Window").IsShown());
    EXPECT_FALSE(m_options->m_bAlwaysDisplayOutputWindow);
    m_main->AddOutputMessage("first\nsecond"); // stays hidden with the option off
    EXPECT_FALSE(m_main->GetAuiManager()->GetPane("Output Window").IsShown());
    m_main->ShowOutputWindow();
    EXPECT_TRUE(m_main->GetAuiManager()->GetPane("Output Window").IsShown());
    ASSERT_GE(m_main->GetOutputList()->GetCount(), 2u);

    m_main->CopyOutputToClipboard();
    wxString copied;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            copied = data.GetText();
        wxTheClipboard->Close();
    }
    EXPECT_TRUE(copied.EndsWith("second\n")) << copied;
    m_main->ClearOutputWindow();
    EXPECT_TRUE(m_main->CopyOutputToClipboard()); // empty list: true
}

TEST_F(MainWindowTest, StartupSwitchesReachThePage)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    ASSERT_NE(page, nullptr);
    tdxStartupArgs args;
    args.m_bNoArguments = false;
    args.m_bIgnoreSpaces = true;
    args.m_bIgnoreCase = true;
    args.m_bVerticalLayout = true;
    args.m_bHorizontalLayout = true; // both: the horizontal one remains
    args.m_strCodePageFontData = "2|9|";
    m_main->RunStartupArgs(args);
    tdSessionDetails* record = page->GetSessionRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_ignore.m_nWhiteSpace, 1u);
    EXPECT_EQ(record->m_ignore.m_nCase, 1u);
    EXPECT_EQ(record->m_ignore.m_nBlankLines, 0u); // not given: left as it was
    EXPECT_EQ(m_state->GetVerticalLayout(false), 0);
    EXPECT_EQ(record->m_aPaneEncoding[0], 2);
    EXPECT_EQ(record->m_aPaneEncoding[1], 0); // 9 is no pane encoding
    EXPECT_FALSE(record->IsFilePresent(1));
    EXPECT_EQ(page->GetTitle(), wxS("Text Compare"));
}

TEST_F(MainWindowTest, AStartupPathTooLongForTheRecordIsNotCut)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    tdxStartupArgs args;
    args.m_bNoArguments = false;
    const wxString longPath = "/" + wxString('x', 900) + ".txt";
    args.m_aParams = {longPath};
    m_main->RunStartupArgs(args);
    EXPECT_STREQ(page->GetSessionRecord()->GetPath(1), L"");
    EXPECT_FALSE(page->GetSessionRecord()->IsFilePresent(1));
    EXPECT_EQ(page->GetTextPath1(), longPath); // shown whole in the box
}

TEST_F(MainWindowTest, RebuiltMenusAreTheOnesTheCacheAndTheTicksReach)
{
    TDX_NEED(MakeMainWindow(), "a display");
    m_main->ApplyOptions(true, false); // Preferences' OK: menus rebuilt
    wxMenuBar* bar = m_main->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (int id : {30012, 30092, 30135, 30136, 30141})
        EXPECT_EQ(m_main->GetCachedMenuItem(id), bar->FindItem(id)) << id;
    ASSERT_NE(bar->FindItem(30135), nullptr);
    m_main->CheckViewItem(2);
    ASSERT_NE(bar->FindItem(30033), nullptr);
    EXPECT_TRUE(bar->FindItem(30033)->IsChecked());
    EXPECT_FALSE(bar->FindItem(30032)->IsChecked());
}

TEST_F(MainWindowTest, SelectingAPageWritesItsSummaryOnceAndSetsTheWidthsOfItsMode)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = m_dir.write("b.txt", "one\n2\nthree\nfour\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    tdxtest::RunPendingEvents();
    tdxListBox* output = m_main->GetOutputList();
    const wxArrayString afterCompare = output->GetStrings();
    ASSERT_FALSE(afterCompare.empty());
    const wxString summary = m_main->GetActiveComparePage()->GetReportSummary();
    EXPECT_NE(summary.Find(afterCompare.back()), wxNOT_FOUND);

    // A new page has compared nothing: the pane is emptied and nothing is written.
    m_main->NewTextSession();
    tdxtest::RunPendingEvents();
    ASSERT_EQ(m_main->GetPageCount(), 2);
    EXPECT_EQ(output->GetCount(), 0u);

    wxAuiMDIClientWindow* notebook = m_main->GetClientWindow();
    notebook->SetSelection(0);
    tdxtest::RunPendingEvents();
    EXPECT_EQ(output->GetStrings(), afterCompare); // the summary once, as the compare left it
    // The widths of mode 3; the counts' field grows to its text rather than cutting it.
    wxStatusBar* bar = m_main->GetStatusBar();
    const int widths[5] = {-3, 150, 110, 5, 120};
    for (int i : {0, 1, 2, 4})
        EXPECT_EQ(bar->GetStatusWidth(i), widths[i]) << i;
    ExpectCountsShownWhole(bar);
}

TEST_F(MainWindowTest, ClickOptionsReachEveryPageButAClosingOne)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdMDIChildFrame* first = m_main->GetActiveComparePage();
    m_main->NewTextSession();
    tdxtest::RunPendingEvents();
    tdMDIChildFrame* second = m_main->GetActiveComparePage();
    ASSERT_NE(first, second);
    for (tdMDIChildFrame* page : {first, second})
        page->GetSessionRecord()->m_nDblClickWord = page->GetSessionRecord()->m_nTripleLine = 0;
    second->SetClosing(true);
    m_main->ApplyClickOptions(1, 1);
    EXPECT_EQ(first->GetSessionRecord()->m_nDblClickWord, 1);
    EXPECT_EQ(first->GetSessionRecord()->m_nTripleLine, 1);
    EXPECT_EQ(second->GetSessionRecord()->m_nTripleLine, 0);
    second->SetClosing(false);
}

TEST_F(MainWindowTest, ResettingTheActiveViewClosesItsFiles)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "one\ntwo\n");
    const std::string b = m_dir.write("b.txt", "one\n2\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    EXPECT_EQ(m_main->ResetActiveSessionView(-1, 0, 0, 0, 0), 0);
    tdxtest::RunPendingEvents();
    EXPECT_TRUE(page->GetTextPath1().empty());
    EXPECT_TRUE(page->GetTextPath2().empty());
}

TEST_F(MainWindowTest, ClosingKeepsTheComparedPathsForTheNextStart)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("a.txt", "one\n");
    const std::string b = m_dir.write("b.txt", "two\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    EXPECT_TRUE(m_main->Close(false));
    tdxtest::RunPendingEvents();
    EXPECT_NE(m_options->m_slHistory1.Index(wxString::FromUTF8(a)), wxNOT_FOUND);
    EXPECT_NE(m_options->m_slHistory2.Index(wxString::FromUTF8(b)), wxNOT_FOUND);
}

TEST_F(MainWindowTest, AHiddenOutputPaneStaysHiddenInTheNextWindow)
{
    TDX_NEED(MakeMainWindow(), "a display");
    m_options->m_bAlwaysDisplayOutputWindow = true;
    m_main->ShowOutputWindow();
    ASSERT_FALSE(m_main->GetAuiManager()->GetPane("Output Window").IsShown());
    ASSERT_TRUE(m_main->Close(false));
    tdxtest::RunPendingEvents();
    ASSERT_EQ(FindMainFrame(), nullptr);

    m_main = GetMainFrame();
    m_main->Show();
    tdxtest::RunPendingEvents();
    EXPECT_FALSE(m_main->GetAuiManager()->GetPane("Output Window").IsShown());
    m_main->AddOutputMessage("a summary"); // the option is off: the text waits in the list
    EXPECT_FALSE(m_main->GetAuiManager()->GetPane("Output Window").IsShown());
    const wxArrayString lines = m_main->GetOutputList()->GetStrings();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), wxS("a summary"));
}

TEST_F(MainWindowTest, OddStoredLayoutValuesGiveAUsableWindow)
{
    m_options->m_nOutWindows = 7;                     // two lists at most
    m_options->m_rcState = {-1, -1, 0, -5};           // no size: the default one
    m_options->m_strFramesPerspective = "not|a=layout"; // the layout as built, told once
    std::vector<wxString> messages;
    TDX_NEED(MakeMainWindow(&messages), "a display");
    tdxtest::WaitIdle(200);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("it is not a window layout this program wrote"), wxNOT_FOUND);
    EXPECT_EQ(m_options->m_nOutWindows, 2);
    ASSERT_NE(m_main->GetOutputNotebook(), nullptr);
    EXPECT_EQ(m_main->GetOutputNotebook()->GetPageCount(), 2u);
    EXPECT_TRUE(m_main->GetAuiManager()->GetPane("Output Window").IsShown());
    EXPECT_EQ(m_main->GetSize(), wxSize(900, 700));
    m_main->AddOutputMessage("into the selected list");
    EXPECT_EQ(m_main->GetOutputList()->GetStrings().back(), wxS("into the selected list"));
}

TEST_F(MainWindowTest, AppliedOptionsShowAndHideTheLineDetailOfTheOpenPage)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    ASSERT_NE(page->GetDetailPanel(1), nullptr);
    for (bool show : {true, false}) {
        m_options->m_bShowActiveLineWindow = show;
        m_main->ApplyOptions(true, false);
        tdxtest::RunPendingEvents();
        EXPECT_EQ(page->GetDetailPanel(1)->IsShown(), show);
        EXPECT_EQ(page->GetDetailPanel(2)->IsShown(), show);
    }
}

// A page of files with long names: its tab shows each name cut in its middle, the title whole
// in the tab's tip and in the page.
TEST_F(MainWindowTest, LongFileNamesAreCutInTheTabAndWholeInItsTip)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string name1 = std::string(60, 'a') + "_first.txt", name2 = std::string(80, 'b') + "_second.txt";
    const std::string a = m_dir.write(name1, "one\ntwo\n"), b = m_dir.write(name2, "one\n2\n");
    ASSERT_TRUE(CompareFiles(a, b, wxS("Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff")));
    wxAuiMDIClientWindow* notebook = m_main->GetClientWindow();
    const int at = notebook->GetPageIndex(m_main->GetActiveComparePage());
    ASSERT_NE(at, wxNOT_FOUND);
    const wxString title = m_main->GetActiveComparePage()->GetTitle();
    EXPECT_EQ(title, wxString::FromUTF8(name1 + "|" + name2));
    EXPECT_EQ(notebook->GetPageToolTip(at), title);
    const wxString tab = notebook->GetPageText(at);
    // 19 characters, "...", the last 18: 40 in all.
    const auto cut = [](const std::string& name) { return name.substr(0, 19) + "..." + name.substr(name.size() - 18); };
    EXPECT_EQ(tab, wxString::FromUTF8(cut(name1) + "|" + cut(name2)));
    // Short names stay as they are, without a tip.
    EXPECT_EQ(TandemixXFrame::TabText("a.txt|b.txt"), "a.txt|b.txt");
    EXPECT_EQ(TandemixXFrame::TabText(""), "");
    // On screen the tab bar keeps room beside the tab.
    EXPECT_LT(notebook->GetTextExtent(tab).x, m_main->GetSize().x - 200);
}

// Files named with a line end and with a byte that is no UTF-8: the tab shows both names
// whole on its one line, each such character escaped, and so do the output pane's lines.
TEST_F(MainWindowTest, ANameWithALineEndShowsWholeOnTheTabsOneLine)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string a = m_dir.write("line\nend.txt", "one\ntwo\n"), b = m_dir.write("caf\xE9.txt", "one\n2\n");
    ASSERT_TRUE(CompareFiles(a, b, wxS("Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff")));
    wxAuiMDIClientWindow* notebook = m_main->GetClientWindow();
    const int at = notebook->GetPageIndex(m_main->GetActiveComparePage());
    ASSERT_NE(at, wxNOT_FOUND);
    EXPECT_EQ(notebook->GetPageText(at), wxS("line\\nend.txt|caf\\xE9.txt"));
    const std::vector<wxString> lines = OutputLines();
    const wxString folder = wxString::FromUTF8(m_dir.path());
    for (const wxString& line :
         {"First file name: " + folder + "/line\\nend.txt", "Second file name: " + folder + "/caf\\xE9.txt"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line.utf8_string();
    // The boxes show them so too, each on its one line without a glyph box, and keep the
    // paths themselves; so do their lists.
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    const std::pair<int, std::string> named[] = {{1, a}, {2, b}};
    for (const auto& [pane, path] : named) {
        tdxComboBox* box = page->GetPaneHeader(pane)->GetPathBox();
        EXPECT_EQ(box->GetPath(), FileNameFromBytes(path.c_str()));
        EXPECT_TRUE(box->GetValue().EndsWith(pane == 1 ? wxS("/line\\nend.txt") : wxS("/caf\\xE9.txt")))
            << box->GetValue().utf8_string();
        for (unsigned item = 0; item < box->GetCount(); ++item)
            EXPECT_EQ(box->GetString(item), tdxapp::OneLineName(box->GetString(item))) << item;
    }

    // A direction override or mark is escaped too: unseen, it turned the names around it
    // back to front, the other file's name across the "|" as well.
    const std::string rtl = m_dir.write("rtl\xE2\x80\xAEtxt.exe", "one\n");
    const std::string marks = m_dir.write("\xE2\x80\x8Fmark\xE2\x80\x8E.txt", "two\n");
    ASSERT_TRUE(CompareFiles(rtl, marks, wxS("Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff")));
    EXPECT_EQ(notebook->GetPageText(notebook->GetPageIndex(m_main->GetActiveComparePage())),
              wxS("rtl\\x202Etxt.exe|\\x200Fmark\\x200E.txt"));
}

namespace {

// The toolkit's tooltip window on screen now: where it stands and its label's text.
struct stShownTip {
    wxRect m_rect;
    std::string m_text;
};
bool FindShownTip(stShownTip& tip)
{
    bool found = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node && !found; node = node->next) {
        GtkWindow* window = GTK_WINDOW(node->data);
        if (gtk_window_get_type_hint(window) != GDK_WINDOW_TYPE_HINT_TOOLTIP ||
            !gtk_widget_get_mapped(GTK_WIDGET(window)))
            continue;
        gint x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x, &y);
        tip.m_rect = wxRect(x, y, gtk_widget_get_allocated_width(GTK_WIDGET(window)),
                            gtk_widget_get_allocated_height(GTK_WIDGET(window)));
        // The label inside the tip's boxes.
        std::vector<GtkWidget*> pending{GTK_WIDGET(window)};
        tip.m_text.clear();
        while (!pending.empty() && tip.m_text.empty()) {
            GtkWidget* widget = pending.back();
            pending.pop_back();
            if (GTK_IS_LABEL(widget)) {
                tip.m_text = gtk_label_get_text(GTK_LABEL(widget));
            } else if (GTK_IS_CONTAINER(widget)) {
                GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
                for (GList* child = children; child; child = child->next)
                    pending.push_back(GTK_WIDGET(child->data));
                g_list_free(children);
            }
        }
        found = true;
    }
    g_list_free(windows);
    return found;
}

} // namespace

// A path far longer than the screen is high, or with a name far wider than it is wide, given
// at the start: the pointer rests on its box, and the box's tip stands whole on the screen
// with the path's start and its file name.
TEST_F(MainWindowTest, ALongPathsTipFitsTheScreen)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ToldModals modals; // the start tells that the path cannot be opened
    wxString deep = wxString::FromUTF8(m_dir.path());
    for (int i = 0; deep.length() < 4300; ++i)
        deep += wxString::Format(wxS("/folder_with_a_long_name_%d"), i);
    const wxString wide = wxString::FromUTF8(m_dir.path()) + "/" + wxString(400, wxS('w')) + "/file.txt";
    const wxRect screen = wxDisplay(0u).GetGeometry();
    for (const wxString& path : {deep + "/missing.txt", wide}) {
        SCOPED_TRACE(path.Right(20).utf8_string());
        tdxStartupArgs args;
        args.m_bNoArguments = false;
        args.m_aParams = {path};
        m_main->RunStartupArgs(args);
        tdMDIChildFrame* page = m_main->GetActiveComparePage();
        ASSERT_EQ(page->GetTextPath1(), path);
        tdxComboBox* box = page->GetPaneHeader(1)->GetPathBox();
        tdxtest::WaitIdle(100);
        const wxRect onScreen = box->GetScreenRect();
        const wxPoint middle(onScreen.x + onScreen.width / 2, onScreen.y + onScreen.height / 2);
        stShownTip tip;
        // The toolkit shows a tip once the pointer has rested on the box a while.
        int nudge = 0;
        ASSERT_TRUE(tdxtest::WaitFor([&] {
            tdxtest::RunTool(tdxtest::PointerMove(middle + wxPoint(nudge++ % 5, 0)));
            return tdxtest::WaitFor([&] { return FindShownTip(tip); }, 3000);
        }));
        EXPECT_TRUE(screen.Contains(tip.m_rect)) << "the tip stands at " << tip.m_rect.x << "," << tip.m_rect.y << " "
                                                 << tip.m_rect.width << "x" << tip.m_rect.height;
        EXPECT_EQ(tip.m_text.rfind(path.Left(20).utf8_string(), 0), 0u) << tip.m_text;
        const std::string name = path.AfterLast('/').utf8_string();
        EXPECT_TRUE(tip.m_text.ends_with(name)) << tip.m_text;
        // Away again, so the next path's tip is asked for anew.
        tdxtest::RunTool(tdxtest::PointerMove(wxPoint(screen.GetRight() - 5, screen.GetBottom() - 5)));
        EXPECT_TRUE(tdxtest::WaitFor([&] { return !FindShownTip(tip); }));
    }
}

// A text font size beyond those Font Setup offers, stored by hand in tdx.conf: the panes
// draw the compared lines at the largest size it offers, row under row, and the toolkit
// takes the font (a refused size prints a theme parsing error, which fails the test).
TEST_F(MainWindowTest, AStoredFontSizeBeyondFontSetupDrawsAtTheLargestItOffers)
{
    TDX_NEED(tdxtest::HaveDisplay(), "a display");
    const std::string a = m_dir.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = m_dir.write("b.txt", "one\n2\nthree\n");
    auto rowHeight = [&](const char* stored) {
        SCOPED_TRACE(stored);
        tdxOptions::Destroy();
        std::string text = tdxtest::FileBytes(g_strConfigFile.utf8_string());
        const std::string key = "\nTextFontPointSize=";
        if (const size_t at = text.find(key); at != std::string::npos)
            text.erase(at, text.find('\n', at + 1) - at);
        text += "[Settings]" + key + stored + "\n";
        m_dir.write(".orv/tdx/tdx.conf", text);
        m_options = tdxOptions::Get();
        EXPECT_EQ(m_options->m_nTextFontPointSize, atoi(stored)); // the file's value as it stands
        if (!MakeMainWindow())
            return -1;
        EXPECT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
        CListCtrlText3Ex* left = m_main->GetActiveComparePage()->GetMainView()->m_pFilePane[0];
        const int height = left->GetLineHeight();
        tdxtest::WaitIdle();
        // Every line drawn in its own row: ink in the third row's band.
        const wxImage shot = tdxtest::Capture(left);
        int ink = 0;
        for (int y = 2 * height; y < 3 * height && y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                ink += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 96;
        EXPECT_GT(ink, 0) << "no third row on screen";
        m_main->Destroy();
        tdxtest::RunPendingEvents();
        m_main = nullptr;
        return height;
    };
    const int largest = rowHeight("16");
    ASSERT_GT(largest, 0);
    EXPECT_EQ(rowHeight("500"), largest);
    EXPECT_LT(rowHeight("3"), largest);
}

// A home where neither option file can be written any more (the options folder replaced by a
// file: a write then fails for root too, as on a full or read-only disk), and both changed by
// the user, the layout switched with Ctrl+H and the window resized: the close names each file
// with its reason, in one message.
TEST_F(MainWindowTest, AClosingThatCannotWriteTheOptionFilesNamesEachWithItsReason)
{
    TDX_NEED(MakeMainWindow(), "a display");
    std::vector<wxString> told;
    m_main->SetMessageSink([&](const wxString& text, const wxString&) { told.push_back(text); });
    const std::string a = m_dir.write("a.txt", "one\ntwo\n");
    const std::string b = m_dir.write("b.txt", "one\n2\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    ASSERT_TRUE(tdxtest::FocusOn(m_main->GetActiveComparePage()->GetMainView()->m_pFilePane[0]));
    ASSERT_TRUE(m_options->m_bVertical);
    tdxtest::PressKeys("ctrl+h"); // Window > Horizontal Layout
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !m_options->m_bVertical; }));
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1000, 720)));

    const std::string folder = m_dir.file(".orv/tdx");
    ASSERT_EQ(::rename(folder.c_str(), (folder + ".kept").c_str()), 0);
    m_dir.write(".orv/tdx", "a file where the folder was");
    ASSERT_TRUE(m_main->Close(false));
    tdxtest::RunPendingEvents();
    ASSERT_EQ(FindMainFrame(), nullptr);
    m_main = nullptr;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "The options could not be written to these files:\n\n" + g_strConfigFile + ": " +
                           wxSysErrorMsgStr(ENOTDIR) + "\n" + g_strVolatileConfigFile + ": " + wxSysErrorMsgStr(ENOTDIR));
    ASSERT_EQ(::unlink(folder.c_str()), 0);
    ASSERT_EQ(::rename((folder + ".kept").c_str(), folder.c_str()), 0);
}
