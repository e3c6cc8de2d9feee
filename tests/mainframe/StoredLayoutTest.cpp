// The window layout kept across runs: a stored layout is checked whole before the pane
// manager gets it, a damaged one gives the built layout (told once, and not stored again),
// and panes the stored layout does not know (toolbars added to the layout file) keep the
// state they were built with.
#include "MainWindowFixture.h"

#include "mainframe/tdxStoredLayout.h"
#include "commands/tdxToolbarSet.h"
#include "resources/tdxBuiltinLayouts.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<wxString> PaneNames(wxAuiManager& manager)
{
    std::set<wxString> names;
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        names.insert(panes.Item(i).name);
    return names;
}

// The built-in toolbar layout with a second toolbar after "Main".
std::string ToolLayoutWithExtraToolbar()
{
    std::string text = DefaultToolConfigText();
    const std::string end = "</ToolBarName>\n";
    text.insert(text.find(end) + end.size(), "<ToolBarName Label=\"Extra\">\n"
                                             "<CommandItem IDName =\"ID_VIEW_ALL\" />\n"
                                             "</ToolBarName>\n");
    return text;
}

class StoredLayout : public MainWindowTest {
protected:
    // Closes the window as the user does (its layout goes into the options) and makes the
    // next one, over the stored layout given, whose settings-file messages are collected.
    void Reopen(const wxString* pLayout = nullptr)
    {
        ASSERT_TRUE(m_main->Close(false));
        tdxtest::RunPendingEvents();
        ASSERT_EQ(FindMainFrame(), nullptr);
        if (pLayout)
            m_options->m_strFramesPerspective = *pLayout;
        m_messages.clear();
        ASSERT_TRUE(MakeMainWindow(&m_messages));
        // A message comes once the window is on screen.
        tdxtest::WaitIdle(200);
    }
    const wxAuiPaneInfo& Pane(const wxString& name) { return m_main->GetAuiManager()->GetPane(name); }

    std::vector<wxString> m_messages;
};

} // namespace

// Every cut of a stored layout is refused, save a cut that falls between two entries (the
// panes after it keep their built state); the whole text and odd entries as the table says.
TEST_F(StoredLayout, EveryCutIsRefusedUnlessItFallsBetweenEntries)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const wxString whole = m_main->GetAuiManager()->SavePerspective();
    const std::set<wxString> panes = PaneNames(*m_main->GetAuiManager());
    const stStoredLayoutCheck full = CheckStoredLayout(whole, panes);
    ASSERT_TRUE(full.m_bUsable) << full.m_strWhy.utf8_string() << "\n" << whole.utf8_string();
    EXPECT_EQ(full.m_names, panes);
    for (size_t n = 0; n < whole.length(); ++n) {
        const stStoredLayoutCheck cut = CheckStoredLayout(whole.Left(n), panes);
        const bool between = n >= 8 && whole[n - 1] == '|';
        EXPECT_EQ(cut.m_bUsable, between) << n << ": " << whole.Left(n).utf8_string();
        EXPECT_EQ(cut.m_strWhy.empty(), between) << n;
    }

    const wxString pane = "name=Main;caption=Main;state=1;dir=1;layer=10;row=1;pos=0;prop=100000;bestw=-1;"
                          "besth=-1;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1";
    const auto with = [&pane](const char* from, const char* to) {
        wxString text = pane;
        text.Replace(from, to);
        return text;
    };
    struct stRow {
        const char* m_pName;
        wxString m_text;
        const char* m_pWhy; // empty: usable
    } rows[] = {
        {"one pane", "layout2|" + pane + "|dock_size(1,10,1)=27|", ""},
        {"an escaped bar in a caption", "layout2|" + with("caption=Main", "caption=a\\|b") + "|", ""},
        {"another layout version", "layout1|" + pane + "|", "it is not a window layout this program wrote"},
        {"no layout", "not|a=layout", "it is not a window layout this program wrote"},
        {"a pane the window no longer has", "layout2|" + with("name=Main", "name=Tree") + "|dock_size(1,10,1)=27|", ""},
        {"a key the manager does not know", "layout2|" + pane + ";colour=3|",
         "it holds an entry the layout does not know (\"colour\")"},
        {"a cut number", "layout2|" + with("dir=1", "dir=") + "|",
         "a value of it is no number it can use (dir=)"},
        {"a dock of no direction", "layout2|" + with("dir=1", "dir=9") + "|",
         "a value of it is no number it can use (dir=9)"},
        {"a cut dock size", "layout2|" + pane + "|dock_size(1,10=27|", "a dock's entry of it is cut (\"dock_size(1,10=27\")"},
        {"an empty entry", "layout2||" + pane + "|", "it holds an empty entry"},
    };
    for (const stRow& row : rows) {
        const stStoredLayoutCheck check = CheckStoredLayout(row.m_text, panes);
        EXPECT_EQ(check.m_strWhy, wxString::FromUTF8(row.m_pWhy)) << row.m_pName;
        EXPECT_EQ(check.m_bUsable, !*row.m_pWhy) << row.m_pName;
    }
    // What is loaded: the layout less the part of the pane the window no longer has; an
    // escaped separator stays escaped.
    const stStoredLayoutCheck dropped =
        CheckStoredLayout("layout2|" + with("name=Main", "name=Tree") + "|" + with("caption=Main", "caption=a\\|b") +
                              "|dock_size(1,10,1)=27|",
                          panes);
    EXPECT_EQ(dropped.m_dropped, std::set<wxString>{"Tree"});
    EXPECT_EQ(dropped.m_names, std::set<wxString>{"Main"});
    EXPECT_EQ(dropped.m_strLayout, "layout2|" + with("caption=Main", "caption=a\\|b") + "|dock_size(1,10,1)=27|");

    // The compare pages' pane, required where the window builds it: shown, in the centre.
    const wxString page = "name=mdiclient;caption=;state=256;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=100;"
                          "besth=100;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1";
    const auto pageWith = [&page](const char* from, const char* to) {
        wxString text = page;
        text.Replace(from, to);
        return "layout2|" + text + "|";
    };
    stRow required[] = {
        {"in the centre", pageWith("state=256", "state=256"), ""},
        {"hidden", pageWith("state=256", "state=258"),
         "it hides the compare pages (the pane \"mdiclient\")"},
        {"floating", pageWith("state=256", "state=257"), "it makes the compare pages (the pane \"mdiclient\") float"},
        {"at the top", pageWith("dir=5", "dir=1"),
         "it docks the compare pages (the pane \"mdiclient\") at an edge of the window"},
    };
    for (const stRow& row : required) {
        const stStoredLayoutCheck check = CheckStoredLayout(row.m_text, panes, wxDefaultSize, {"mdiclient"});
        EXPECT_EQ(check.m_strWhy, wxString::FromUTF8(row.m_pWhy)) << row.m_pName;
        EXPECT_EQ(check.m_bUsable, !*row.m_pWhy) << row.m_pName;
    }

    // Sizes against a screen of 1024 x 768: what a dock or a docked pane takes from the
    // compare page leaves it kPageRoom at least; floating windows fit the screen.
    const wxSize screen(1024, 768);
    const wxString bottom = with("dir=1", "dir=3");
    const auto at = [](wxString text, const char* from, const char* to) {
        text.Replace(from, to);
        return text;
    };
    stRow sized[] = {
        {"a saved layout", whole, ""},
        {"a toolbar wider than the screen", "layout2|" + with("bestw=-1", "bestw=1500") + "|", ""},
        {"a limit beyond the screen", "layout2|" + with("maxh=-1", "maxh=9000") + "|", ""},
        {"a dock as large as it may be", "layout2|" + pane + "|dock_size(3,0,0)=568|", ""},
        {"a bottom pane's least height above the screen", "layout2|" + at(bottom, "minh=-1", "minh=3000") + "|",
         "a size in it does not fit on the screen (minh=3000)"},
        {"a bottom pane's best height leaving no page", "layout2|" + at(bottom, "besth=-1", "besth=700") + "|",
         "it leaves the compare pages too little room (besth=700)"},
        {"a left pane's least width", "layout2|" + at(with("dir=1", "dir=4"), "minw=-1", "minw=900") + "|",
         "it leaves the compare pages too little room (minw=900)"},
        {"a size below nothing", "layout2|" + with("minw=-1", "minw=-7") + "|",
         "a size in it does not fit on the screen (minw=-7)"},
        {"a floating window larger than the screen", "layout2|" + with("floatw=-1", "floatw=5000") + "|",
         "a size in it does not fit on the screen (floatw=5000)"},
        {"a dock larger than the screen", "layout2|" + pane + "|dock_size(3,0,0)=5000|",
         "a size in it does not fit on the screen (dock_size(3,0,0)=5000)"},
        {"a dock of a size below nothing", "layout2|" + pane + "|dock_size(3,0,0)=-400|",
         "a size in it does not fit on the screen (dock_size(3,0,0)=-400)"},
        {"a side dock leaving no page", "layout2|" + pane + "|dock_size(2,0,0)=900|",
         "it leaves the compare pages too little room (dock_size(2,0,0)=900)"},
    };
    for (const stRow& row : sized) {
        const stStoredLayoutCheck check = CheckStoredLayout(row.m_text, panes, screen);
        EXPECT_EQ(check.m_strWhy, wxString::FromUTF8(row.m_pWhy)) << row.m_pName;
        EXPECT_EQ(check.m_bUsable, !*row.m_pWhy) << row.m_pName;
    }

    // Places as the window builds its panes (the toolbar docks at the top or the bottom or
    // floats, the output pane anywhere), and a 900 x 700 window on a 1600 x 1200 screen: the
    // page keeps kPageRoom of the window, with the docks of an axis taken together.
    const std::map<wxString, unsigned long> built = {{"Main", 2108144}, {"Output Window", 2099196}, {"Side", 2099196}};
    const wxString toolbar = at(with("state=1", "state=2108144"), "bestw=-1", "bestw=600");
    const wxString output = "name=Output Window;caption=Output Window;state=2099196;dir=3;layer=0;row=0;pos=0;"
                            "prop=100000;bestw=600;besth=160;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;"
                            "floatw=600;floath=200";
    const wxString left = at(at(output, "dir=3", "dir=4"), "bestw=600", "bestw=300");
    const wxString side = at(at(left, "Output Window", "Side"), "dir=4", "dir=2");
    stRow placed[] = {
        {"a toolbar at the top", "layout2|" + toolbar + "|dock_size(1,10,1)=44|", ""},
        {"a toolbar at the bottom", "layout2|" + at(toolbar, "dir=1", "dir=3") + "|dock_size(3,10,1)=44|", ""},
        {"a toolbar floating", "layout2|" + at(toolbar, "state=2108144", "state=2108145") + "|", ""},
        {"a toolbar at the left edge", "layout2|" + at(toolbar, "dir=1", "dir=4") + "|dock_size(4,10,1)=44|",
         "it docks the pane \"Main\" where it cannot be docked"},
        {"a toolbar at the right edge", "layout2|" + at(toolbar, "dir=1", "dir=2") + "|dock_size(2,10,1)=44|",
         "it docks the pane \"Main\" where it cannot be docked"},
        {"a toolbar in the centre", "layout2|" + at(toolbar, "dir=1", "dir=5") + "|",
         "it docks the pane \"Main\" where it cannot be docked"},
        {"a toolbar let dock at the left", "layout2|" + at(at(toolbar, "dir=1", "dir=4"), "2108144", "2108148") + "|",
         "it changes where the pane \"Main\" may be placed"},
        {"the output pane at the left", "layout2|" + left + "|dock_size(4,0,0)=300|", ""},
        {"the output pane wider than the window leaves", "layout2|" + at(left, "bestw=300", "bestw=850") + "|",
         "it leaves the compare pages too little room (bestw=850)"},
        {"a left dock wider than the window leaves", "layout2|" + left + "|dock_size(4,0,0)=850|",
         "it leaves the compare pages too little room (dock_size(4,0,0)=850)"},
        {"two side docks together", "layout2|" + left + "|" + side + "|dock_size(4,0,0)=400|dock_size(2,0,0)=400|",
         "it leaves the compare pages too little room (dock_size(2,0,0)=400)"},
        {"a side dock beside toolbars", "layout2|" + at(toolbar, "state=2108144", "state=2108145") + "|" + left +
                                            "|dock_size(4,0,0)=400|dock_size(4,10,1)=400|", ""},
        {"a floating pane larger than the window", "layout2|" + at(at(output, "state=2099196", "state=2099197"),
                                                                    "floatw=600", "floatw=1400") + "|", ""},
    };
    for (const stRow& row : placed) {
        const stStoredLayoutCheck check =
            CheckStoredLayout(row.m_text, {"Main", "Output Window", "Side"}, wxSize(1600, 1200), {}, built, wxSize(900, 700));
        EXPECT_EQ(check.m_strWhy, wxString::FromUTF8(row.m_pWhy)) << row.m_pName;
        EXPECT_EQ(check.m_bUsable, !*row.m_pWhy) << row.m_pName;
    }
}

// Stored sizes the screen cannot hold (an output pane whose least height is above the
// screen, a bottom dock larger than it or of a size below nothing): the window starts with
// the built layout, the compare page on screen above the output pane, told once; the close
// stores a layout the next start takes without a word.
TEST_F(StoredLayout, SizesTheScreenCannotHoldGiveTheBuiltLayoutToldOnce)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_NO_FATAL_FAILURE(Reopen());
    const wxString whole = m_options->m_strFramesPerspective;
    const size_t output = whole.find("name=Output Window;");
    ASSERT_NE(output, wxString::npos) << whole.utf8_string();
    const auto replaced = [&](const wxString& from, const wxString& to) {
        wxString text = whole;
        const size_t at = text.find(from, output);
        const size_t end = text.find_first_of(";|", at);
        return at == wxString::npos ? wxString() : text.replace(at, end - at, to);
    };
    const wxString dock = whole.Mid(whole.find("dock_size(3,0,0)=")).BeforeFirst('|');
    ASSERT_FALSE(dock.empty()) << whole.utf8_string();
    struct stCase {
        const char* m_pName;
        wxString m_layout;
    } const cases[] = {
        {"minh=3000", replaced("minh=", "minh=3000")},
        {"dock_size 5000", replaced(dock, "dock_size(3,0,0)=5000")},
        {"dock_size -400", replaced(dock, "dock_size(3,0,0)=-400")},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ASSERT_FALSE(c.m_layout.empty());
        ASSERT_NO_FATAL_FAILURE(Reopen(&c.m_layout));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(m_messages[0].Find("a size in it does not fit on the screen"), wxNOT_FOUND)
            << m_messages[0].utf8_string();
        // What the user sees: the pages above the output pane, both of a usable height.
        const wxRect pages = m_main->GetClientWindow()->GetScreenRect();
        const wxRect list = m_main->GetOutputList()->GetScreenRect();
        EXPECT_GE(pages.height, kPageRoom) << "the compare page is hidden";
        EXPECT_GE(list.y, pages.GetBottom());
        EXPECT_LT(list.height, m_main->GetClientSize().y / 2);
        ASSERT_NO_FATAL_FAILURE(Reopen());
        EXPECT_TRUE(m_messages.empty()) << m_messages[0].utf8_string();
    }
}

// A layout cut where a half-written file ends: the window starts with the built layout (the
// output pane docked at the bottom under its caption), says so once, and its close stores
// a layout that parses whole, so the next start says nothing.
TEST_F(StoredLayout, ACutLayoutGivesTheBuiltOneToldOnce)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_NO_FATAL_FAILURE(Reopen());
    ASSERT_TRUE(m_messages.empty());
    const wxString whole = m_options->m_strFramesPerspective;
    const size_t output = whole.find("name=Output Window;");
    ASSERT_NE(output, wxString::npos) << whole.utf8_string();
    struct stCut {
        const char* m_pName;
        size_t m_nAt;
        bool m_bTold;
    } cuts[] = {
        {"half of it", whole.length() / 2, true},
        {"in the output pane's name", output + 9, true},
        {"before the output pane's caption ends", whole.find(";state=", output), true},
        {"a number cut to nothing", whole.find(";dir=", output) + 5, true},
        {"the last bar lost", whole.length() - 1, true},
        {"after the first pane", whole.find('|', 8) + 1, false},
    };
    for (const stCut& cut : cuts) {
        SCOPED_TRACE(cut.m_pName);
        const wxString layout = whole.Left(cut.m_nAt);
        ASSERT_NO_FATAL_FAILURE(Reopen(&layout));
        ASSERT_EQ(m_messages.size(), cut.m_bTold ? 1u : 0u);
        if (cut.m_bTold) {
            EXPECT_NE(m_messages[0].Find("The window layout stored in " + g_strVolatileConfigFile + " could not be used"),
                      wxNOT_FOUND)
                << m_messages[0].utf8_string();
            EXPECT_TRUE(m_messages[0].StartsWith("Tandemix Mevo: "));
            EXPECT_NE(m_messages[0].Find("Why: "), wxNOT_FOUND);
        }
        const wxAuiPaneInfo& pane = Pane("Output Window");
        ASSERT_TRUE(pane.IsOk());
        EXPECT_TRUE(pane.IsShown());
        EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_BOTTOM);
        EXPECT_EQ(pane.caption, "Output Window");
        // On screen: the pane spans the window's width below the notebook.
        const wxRect list = m_main->GetOutputList()->GetScreenRect();
        const wxRect client = m_main->GetClientWindow()->GetScreenRect();
        EXPECT_GE(list.y, client.GetBottom()) << "the output pane is not below the pages";
        EXPECT_GE(list.width, client.width - 20);
        EXPECT_TRUE(Pane("Main").IsShown());
        // What the close stores serves the next start, which is told nothing.
        ASSERT_NO_FATAL_FAILURE(Reopen());
        EXPECT_TRUE(m_messages.empty()) << m_messages[0].utf8_string();
        EXPECT_TRUE(CheckStoredLayout(m_options->m_strFramesPerspective, PaneNames(*m_main->GetAuiManager())).m_bUsable);
    }
}

// A toolbar added to the layout file of a home that has run before starts shown, ticked in
// View > Toolbars; a toolbar the user hid stays hidden.
TEST_F(StoredLayout, AToolbarTheStoredLayoutDoesNotKnowStartsShown)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_NO_FATAL_FAILURE(Reopen()); // a layout is stored, knowing only "Main"
    ASSERT_EQ(m_options->m_strFramesPerspective.Find("name=Extra;"), wxNOT_FOUND);
    std::ofstream(m_dir.file(".orv/tdx/ToolConfig.xml"), std::ios::binary | std::ios::trunc)
        << ToolLayoutWithExtraToolbar();
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_TRUE(m_messages.empty()) << m_messages[0].utf8_string();
    ASSERT_TRUE(Pane("Extra").IsOk());
    EXPECT_TRUE(Pane("Extra").IsShown());
    EXPECT_TRUE(Pane("Extra").window->IsShownOnScreen());
    EXPECT_TRUE(Pane("Main").IsShown());
    EXPECT_TRUE(Pane("Output Window").IsShown());

    // The submenu's tick follows, as the menu shows it when it opens.
    wxMenuBar* bar = m_main->GetMenuBar();
    wxMenuItem* extra = bar->FindItem(ID_VIEW_TOOLBAR1 + 1);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->GetItemLabelText(), "Extra");
    wxUpdateUIEvent update(ID_VIEW_TOOLBAR1 + 1);
    update.SetEventObject(m_main);
    m_main->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetChecked());

    // Hidden by the user and stored so: hidden again at the next start.
    wxCommandEvent toggle(wxEVT_MENU, ID_VIEW_TOOLBAR1);
    m_main->ProcessWindowEvent(toggle);
    ASSERT_FALSE(Pane("Main").IsShown());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_FALSE(Pane("Main").IsShown());
    EXPECT_TRUE(Pane("Extra").IsShown());
}

// The compare pages' pane hidden, floating or docked at an edge in a hand-edited layout:
// refused as a size the screen cannot hold is, told once; the pages show in the window's
// middle, and the close stores a layout the next start takes without a word.
TEST_F(StoredLayout, AComparePageHiddenFloatingOrAtAnEdgeGivesTheBuiltLayoutToldOnce)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_NO_FATAL_FAILURE(Reopen());
    const wxString whole = m_options->m_strFramesPerspective;
    ASSERT_NE(whole.find("name=mdiclient;caption=;state=256;dir=5;"), wxString::npos) << whole.utf8_string();
    const auto edited = [&whole](const char* to) {
        wxString text = whole;
        text.Replace("name=mdiclient;caption=;state=256;dir=5;", to);
        return text;
    };
    struct stCase {
        const char* m_pName;
        wxString m_layout;
        const char* m_pWhy;
    } const cases[] = {
        {"hidden", edited("name=mdiclient;caption=;state=258;dir=5;"), "it hides the compare pages"},
        {"floating", edited("name=mdiclient;caption=;state=257;dir=5;"), "float"},
        {"docked at the top", edited("name=mdiclient;caption=;state=256;dir=1;"), "at an edge"},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ASSERT_NO_FATAL_FAILURE(Reopen(&c.m_layout));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(m_messages[0].Find(c.m_pWhy), wxNOT_FOUND) << m_messages[0].utf8_string();
        // What the user sees: the pages in the window's middle, above the output pane.
        wxWindow* pages = m_main->GetClientWindow();
        EXPECT_TRUE(pages->IsShownOnScreen());
        EXPECT_EQ(wxGetTopLevelParent(pages), m_main);
        const wxRect area = pages->GetScreenRect();
        EXPECT_GE(area.height, kPageRoom);
        EXPECT_GE(m_main->GetOutputList()->GetScreenRect().y, area.GetBottom());
        ASSERT_NO_FATAL_FAILURE(Reopen());
        EXPECT_TRUE(m_messages.empty()) << m_messages[0].utf8_string();
    }
}

// A toolbar taken out of the layout file after a run is dropped alone from the stored
// layout: nothing is told, and the rest of it (the output pane's height) is kept.
TEST_F(StoredLayout, AToolbarTakenOutOfTheLayoutFileIsDroppedAlone)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const std::string tools = m_dir.file(".orv/tdx/ToolConfig.xml");
    std::ofstream(tools, std::ios::binary | std::ios::trunc) << ToolLayoutWithExtraToolbar();
    ASSERT_NO_FATAL_FAILURE(Reopen());
    ASSERT_NO_FATAL_FAILURE(Reopen()); // a layout is stored that names "Extra"
    wxString layout = m_options->m_strFramesPerspective;
    ASSERT_NE(layout.Find("name=Extra;"), wxNOT_FOUND) << layout.utf8_string();
    const size_t dock = layout.find("dock_size(3,0,0)=");
    ASSERT_NE(dock, wxString::npos) << layout.utf8_string();
    layout.replace(dock, layout.find('|', dock) - dock, "dock_size(3,0,0)=300");
    std::ofstream(tools, std::ios::binary | std::ios::trunc) << DefaultToolConfigText();
    ASSERT_NO_FATAL_FAILURE(Reopen(&layout));
    EXPECT_TRUE(m_messages.empty()) << m_messages[0].utf8_string();
    EXPECT_FALSE(Pane("Extra").IsOk());
    EXPECT_TRUE(Pane("Main").IsShown());
    EXPECT_GT(m_main->GetOutputList()->GetScreenRect().height, 240) << "the stored height of the output pane is lost";
}

namespace {

// The items of the innermost menu open on screen, by the text each shows (the toolkit's own
// label), and which of them is highlighted.
struct stShownMenu {
    std::vector<std::string> m_labels;
    int m_nHighlighted = -1;
};
stShownMenu ShownSubmenu()
{
    stShownMenu shown;
    GtkWidget* menu = ComboListMenu();
    GList* children = menu ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr;
    GtkWidget* selected = menu ? gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu)) : nullptr;
    for (GList* node = children; node; node = node->next) {
        GtkWidget* item = GTK_WIDGET(node->data);
        if (!GTK_IS_MENU_ITEM(item) || GTK_IS_SEPARATOR_MENU_ITEM(item))
            continue;
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
        // An item with a key or an image holds its label in a box.
        if (label && !GTK_IS_LABEL(label) && GTK_IS_CONTAINER(label)) {
            GList* parts = gtk_container_get_children(GTK_CONTAINER(label));
            for (GList* part = parts; part; part = part->next)
                if (GTK_IS_LABEL(part->data)) {
                    label = GTK_WIDGET(part->data);
                    break;
                }
            g_list_free(parts);
        }
        if (item == selected)
            shown.m_nHighlighted = static_cast<int>(shown.m_labels.size());
        shown.m_labels.push_back(label && GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "");
    }
    g_list_free(children);
    return shown;
}

} // namespace

// Toolbar names a layout file may hold: "Tools &amp; More", "R;S=T" (separators of the stored
// layout), none, one name twice, a TAB and a line end, the output pane's name, a very long
// one. Each toolbar is shown, its item in View > Toolbars shows its name as written on one
// line (the long one shortened, the one without a name as its place's, told once), each
// round-trips through the stored layout without an assertion, and choosing an item with the
// keyboard hides its own toolbar, not one of the same name.
TEST_F(StoredLayout, ToolbarNamesShowAsWrittenAndEachItemHidesItsOwnBar)
{
    TDX_NEED(MakeMainWindow(), "a display");
    std::string text = DefaultToolConfigText();
    const std::string end = "</ToolBarName>\n";
    const std::string longName(300, 'L');
    std::string bars;
    const std::pair<const char*, const char*> added[] = {
        {"Tools &amp; More", "ID_VIEW_ALL"}, {"R;S=T", "ID_VIEW_REFRESH"},       {"", "ID_VIEW_REFRESH"},
        {"Dup", "ID_VIEW_LINE_NUMBERS"},     {"Dup", "ID_EDIT_NEXT_DIFFERENCE"}, {"Tab&#9;Line&#10;End", "ID_VIEW_ALL"},
        {"Output Window", "ID_VIEW_ALL"},    {longName.c_str(), "ID_VIEW_ALL"},
    };
    for (const auto& [label, command] : added)
        bars += std::string("<ToolBarName Label=\"") + label + "\">\n<CommandItem IDName =\"" + command +
                "\" />\n</ToolBarName>\n";
    text.insert(text.find(end) + end.size(), bars);
    std::ofstream(m_dir.file(".orv/tdx/ToolConfig.xml"), std::ios::binary | std::ios::trunc) << text;
    ASSERT_NO_FATAL_FAILURE(Reopen());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].Find("toolbar 4 has no name; it is shown as \"Toolbar 4\""), wxNOT_FOUND)
        << m_messages[0].utf8_string();
    // Through the layout this close stores: told again, nothing else.
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(m_messages.size(), 1u);
    const wxArrayString& panes = m_main->GetToolbarSet()->PaneNames();
    ASSERT_EQ(panes.size(), 9u);
    for (const wxString& name : panes) {
        ASSERT_TRUE(Pane(name).IsOk()) << name.utf8_string();
        EXPECT_TRUE(Pane(name).window->IsShownOnScreen()) << name.utf8_string();
    }
    EXPECT_EQ(std::set<wxString>(panes.begin(), panes.end()).size(), panes.size());
    EXPECT_EQ(panes[1], "Tools & More");
    ASSERT_TRUE(tdxtest::Activate(m_main));
    // View opens on its Toolbars submenu; Right opens it.
    tdxtest::PressKeys("alt+v");
    ASSERT_TRUE(tdxtest::WaitFor([] { return ShownSubmenu().m_labels.size() > 1; }));
    tdxtest::PressKeys("Right");
    stShownMenu shown;
    ASSERT_TRUE(tdxtest::WaitFor([&] {
        shown = ShownSubmenu();
        return std::find(shown.m_labels.begin(), shown.m_labels.end(), "Main") != shown.m_labels.end();
    }));
    const std::vector<std::string> names = {"Main",      "Tools & More",  "R;S=T",
                                            "Toolbar 4", "Dup",           "Dup",
                                            "Tab Line End", "Output Window", std::string(59, 'L') + "\u2026"};
    ASSERT_GE(shown.m_labels.size(), names.size());
    EXPECT_EQ(std::vector<std::string>(shown.m_labels.begin(), shown.m_labels.begin() + names.size()), names);
    // Each choice once the highlight shows the last key's move; the menu closes at each.
    const auto choose = [&](int item) {
        for (int moves = 0; (shown = ShownSubmenu()).m_nHighlighted != item && moves < 12; ++moves) {
            const int at = shown.m_nHighlighted;
            tdxtest::PressKeys(at < item ? "Down" : "Up");
            tdxtest::WaitFor([&] { return ShownSubmenu().m_nHighlighted != at; }, 5000);
        }
        ASSERT_EQ(ShownSubmenu().m_nHighlighted, item);
        tdxtest::PressKeys("Return");
        ASSERT_TRUE(tdxtest::WaitFor([] { return ComboListMenu() == nullptr; }));
    };
    ASSERT_NO_FATAL_FAILURE(choose(1));
    EXPECT_TRUE(tdxtest::WaitFor([&] { return !Pane("Tools & More").window->IsShownOnScreen(); }))
        << "the toolbar is still shown";
    EXPECT_FALSE(Pane("Tools & More").IsShown());
    EXPECT_TRUE(Pane("Main").IsShown());
    tdxtest::PressKeys("alt+v");
    ASSERT_TRUE(tdxtest::WaitFor([] { return ShownSubmenu().m_labels.size() > 1; }));
    tdxtest::PressKeys("Right");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return ShownSubmenu().m_labels.size() >= names.size(); }));
    ASSERT_NO_FATAL_FAILURE(choose(4));
    EXPECT_TRUE(tdxtest::WaitFor([&] { return !Pane(panes[4]).window->IsShownOnScreen(); })) << "the first Dup is shown";
    EXPECT_TRUE(Pane(panes[5]).window->IsShownOnScreen()) << "the second Dup is hidden";
    // Each "Dup" is its own bar: the first holds the line numbers' tool.
    EXPECT_NE(static_cast<wxToolBar*>(Pane(panes[4]).window)->FindById(ID_VIEW_LINE_NUMBERS), nullptr);
    EXPECT_NE(static_cast<wxToolBar*>(Pane(panes[5]).window)->FindById(ID_EDIT_NEXT_DIFFERENCE), nullptr);
}

// The output pane's own close button, clicked: the pane hides and the option says so, so the
// next start keeps it closed (it came back at the first summary, and its showing before the
// window was realized printed a toolkit critical); View > Show Output Window brings it back.
TEST_F(StoredLayout, TheOutputPaneClosedByItsButtonStaysClosed)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(m_options->m_bAlwaysDisplayOutputWindow);
    ASSERT_TRUE(tdxtest::WaitFor([&] { return m_main->GetOutputList()->IsShownOnScreen(); }));
    wxAuiDockArt* art = m_main->GetAuiManager()->GetArtProvider();
    const int button = art->GetMetric(wxAUI_DOCKART_PANE_BUTTON_SIZE);
    const int caption = art->GetMetric(wxAUI_DOCKART_CAPTION_SIZE);
    // The close button stands at the right end of the caption above the list.
    const wxRect list = m_main->GetOutputList()->GetScreenRect();
    tdxtest::Click(m_main, m_main->ScreenToClient(wxPoint(list.GetRight() - button / 2 - 2, list.y - caption / 2 - 1)));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !Pane("Output Window").IsShown(); })) << "the pane is still shown";
    EXPECT_FALSE(m_options->m_bAlwaysDisplayOutputWindow);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_TRUE(m_messages.empty()) << m_messages[0].utf8_string();
    EXPECT_FALSE(Pane("Output Window").IsShown());
    EXPECT_FALSE(m_main->GetOutputList()->IsShownOnScreen());
    m_main->AddOutputMessage("a summary", 0, 0);
    EXPECT_FALSE(Pane("Output Window").IsShown());
    ASSERT_TRUE(tdxtest::Activate(m_main));
    tdxtest::PressKeys("ctrl+shift+o");
    EXPECT_TRUE(tdxtest::WaitFor([&] { return m_main->GetOutputList()->IsShownOnScreen(); }));
    EXPECT_TRUE(m_options->m_bAlwaysDisplayOutputWindow);
}

// Menu names a layout file may hold: one far too long for the bar, none for a menu of the
// bar and none for a submenu. The long one is shortened, so the window can still be made as
// narrow as it allows; the unnamed ones are called by their place, told once, and no
// assertion comes of an empty label.
TEST_F(StoredLayout, MenuNamesTooLongOrMissingAreShortenedOrCalledByTheirPlace)
{
    TDX_NEED(MakeMainWindow(), "a display");
    std::string text = DefaultMenuConfigText();
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    ASSERT_NO_FATAL_FAILURE(replace("Label=\"&#38;Window\"", "Label=\"&#38;" + std::string(240, 'W') + "\""));
    ASSERT_NO_FATAL_FAILURE(replace("Label=\"&#38;Mode\"", "Label=\"\""));
    ASSERT_NO_FATAL_FAILURE(replace("Label=\"Accept All\"", "Label=\"\""));
    std::ofstream(m_dir.file(".orv/tdx/MenuConfig.xml"), std::ios::binary | std::ios::trunc) << text;
    ASSERT_NO_FATAL_FAILURE(Reopen());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].Find("menu 4 has no name; it is shown as \"Menu 4\"; menu 6.2 has no name; it is shown as "
                                 "\"Menu 6.2\""),
              wxNOT_FOUND)
        << m_messages[0].utf8_string();
    wxMenuBar* bar = m_main->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 8u);
    EXPECT_EQ(bar->GetMenuLabelText(3), "Menu 4");
    EXPECT_EQ(bar->GetMenuLabelText(6), wxString(28, 'W') + wxString::FromUTF8("\u2026"));
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(800, 600)));
    EXPECT_TRUE(tdxtest::WaitFor([&] { return m_main->GetSize().x <= 820; })) << m_main->GetSize().x;
}
