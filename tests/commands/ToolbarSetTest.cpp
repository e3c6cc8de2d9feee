// The toolbars of a real frame with an AUI manager: built from ToolConfig.xml at four icon
// sizes, the View > Toolbars submenu and its commands, hiding across a rebuild and a restart.
#include "app/tdxUiHooks.h"
#include "commands/tdxCommandIcons.h"
#include "commands/tdxCommandMaps.h"
#include "commands/tdxMenuBarBuilder.h"
#include "commands/tdxToolbarSet.h"
#include "resources/tdxBuiltinLayouts.h"

#include "CommandsFixture.h"
#include "support/GuiTest.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using tdxtest::CommandsHome;

// A frame as the main window holds it: AUI manager, menu bar, maps and toolbars, and the
// router's menu handling.
struct stFrame {
    // The maps are loaded before the menu bar and the toolbar set that use them, and the icon mode
    // is set before BuildToolbars so that the first toolbars already have that size. The mode goes
    // to the set alone; tdxOptions is not touched here.
    explicit stFrame(int mode = 0)
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "toolbars", wxDefaultPosition, wxSize(900, 600));
        m_manager.SetManagedWindow(m_pFrame);
        m_maps.LoadCommands();
        m_pBar = BuildMenuBar(m_maps, 0);
        m_pFrame->SetMenuBar(m_pBar);
        m_set = std::make_unique<tdxToolbarSet>(m_pFrame, &m_manager, &m_maps);
        m_set->SetMenuBar(m_pBar);
        m_set->SetToolbarMode(mode);
        m_set->BuildToolbars();
        m_set->AddToolbarPanes();
        // The handler captures this, so an stFrame has to stay where it was constructed.
        m_pFrame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (!m_set->HandleMenuCommand(event))
                event.Skip();
        });
    }
    // UnInit takes the manager's event handler off the frame, which has to happen while the frame
    // still exists. Destroy then only queues a top-level window for deletion.
    ~stFrame()
    {
        m_manager.UnInit();
        m_pFrame->Destroy();
    }
    // ProcessWindowEvent runs the handler before it returns, so a test can check the result on the
    // next line.
    void Command(int id, bool checked = false)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(checked);
        m_pFrame->ProcessWindowEvent(event);
    }
    wxToolBar* Main() const { return m_set->Toolbar("Main"); }

    wxFrame* m_pFrame;
    wxAuiManager m_manager;
    tdxCommandMaps m_maps;
    wxMenuBar* m_pBar;
    // Declared last and so destroyed first: the set was given the addresses of m_manager and
    // m_maps, which have to outlive it.
    std::unique_ptr<tdxToolbarSet> m_set;
};

class ToolbarSet : public CommandsHome {
protected:
    // The icons and both layout files have to be in place before an stFrame is constructed, since
    // its constructor builds the menu bar and toolbars. A test that wants other toolbars
    // overwrites ToolConfig.xml first.
    ToolbarSet()
    {
        tdxInstallCommandIcons();
        WriteConfig("ToolConfig.xml", DefaultToolConfigText());
        WriteConfig("MenuConfig.xml", DefaultMenuConfigText());
    }
    // The provider is set through a free function, not held by the fixture, so it would stay in
    // force for later tests if it were not cleared.
    ~ToolbarSet() override { tdxapp::SetCommandBitmapProvider({}); }

    static std::string Layout(const std::string& bars)
    {
        return "<?xml version=\"1.0\"?>\n<TDX_MENU_TOOL version=\"2.2.2.0\">\n<ToolBar>\n" + bars + "</ToolBar>\n</TDX_MENU_TOOL>\n";
    }
    static std::string Bar(const std::string& label, const std::string& items)
    {
        return "<ToolBarName Label=\"" + label + "\">\n" + items + "</ToolBarName>\n";
    }
};

TEST_F(ToolbarSet, MainHasTwentyThreeToolsInSixGroupsAtEverySize)
{
    TDX_NEED_DISPLAY();
    for (int mode = 0; mode < 4; ++mode) {
        stFrame frame(mode);
        wxToolBar* main = frame.Main();
        ASSERT_NE(main, nullptr);
        size_t tools = 0, separators = 0;
        // GetToolsCount includes separators, so 23 tools and 5 separators make 28 positions. The
        // conditional yields one of the two counters itself, and the increment goes to that one.
        for (size_t n = 0; n < main->GetToolsCount(); ++n)
            (main->GetToolByPos(static_cast<int>(n))->IsSeparator() ? separators : tools)++;
        EXPECT_EQ(tools, 23u);
        EXPECT_EQ(separators, 5u);
        // Modes 0 to 2 step by 8 pixels: 16, 24, 32. Mode 3 would give 40 and gets 8 more, for 48.
        const int size = 16 + 8 * mode + (mode == 3 ? 8 : 0);
        const wxToolBarToolBase* all = main->FindById(30032);
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(all->GetNormalBitmap().GetWidth(), size) << mode;
        EXPECT_EQ(all->GetDisabledBitmap().GetWidth(), 16) << mode; // always the 16-pixel "dis" form
        EXPECT_EQ(main->GetToolBitmapSize(), wxSize(size, size));
        EXPECT_EQ(all->GetShortHelp(), "All");
        EXPECT_EQ(all->GetLongHelp(), "Shows every thing in Diff");
        EXPECT_EQ(all->GetKind(), wxITEM_CHECK);
        EXPECT_EQ(main->FindById(30008)->GetKind(), wxITEM_NORMAL);
        EXPECT_EQ(main->GetName(), "Main");
        const wxAuiPaneInfo& pane = frame.m_manager.GetPane("Main");
        ASSERT_TRUE(pane.IsOk());
        EXPECT_TRUE(pane.IsToolbar());
        EXPECT_EQ(pane.dock_row, 1);
    }
}

TEST_F(ToolbarSet, SubmenuAndIconSizeCommands)
{
    TDX_NEED_DISPLAY();
    stFrame frame;
    wxMenu* sub = frame.m_set->ToolbarsMenu();
    ASSERT_NE(sub, nullptr);
    // "Main" on the placeholder, a separator, four sizes, a separator, "Show all toolbars".
    ASSERT_EQ(sub->GetMenuItemCount(), 8u);
    EXPECT_EQ(sub->FindItemByPosition(0)->GetId(), ID_VIEW_TOOLBAR1);
    EXPECT_EQ(sub->FindItemByPosition(0)->GetItemLabel(), "Main");
    EXPECT_EQ(frame.m_set->FirstToolbarItem(), sub->FindItemByPosition(0));
    EXPECT_TRUE(sub->IsChecked(ID_VIEW_TOOLBAR_SMALLICONS));
    EXPECT_EQ(sub->FindItem(ID_VIEW_TOOLBAR_EXTRALARGEICONS)->GetItemLabel(), "Extra-Large Icons");
    EXPECT_EQ(sub->FindItemByPosition(7)->GetId(), ID_VIEW_TOOLBAR_SHOWALLTOOLBARS);

    // Large is mode 2, hence 16 + 8 * 2 = 32 pixels. The one command stores the option, changes
    // the set's mode and rebuilds toolbar and submenu, so both are asked for again below instead
    // of reusing earlier pointers.
    frame.Command(ID_VIEW_TOOLBAR_LARGEICONS);
    EXPECT_EQ(tdxOptions::Get()->m_nToolbarMode, 2);
    EXPECT_EQ(frame.m_set->ToolbarMode(), 2);
    ASSERT_NE(frame.Main(), nullptr);
    EXPECT_EQ(frame.Main()->FindById(30032)->GetNormalBitmap().GetWidth(), 32);
    EXPECT_TRUE(frame.m_set->ToolbarsMenu()->IsChecked(ID_VIEW_TOOLBAR_LARGEICONS));
    EXPECT_EQ(frame.m_set->ToolbarsMenu()->GetMenuItemCount(), 8u); // rebuilt, not grown

    // The display type is stored and rebuilds.
    frame.Command(ID_VIEW_TOOLBAR_ICONSONLY);
    EXPECT_EQ(tdxOptions::Get()->m_nToolbarDisplayType, 1);
    EXPECT_EQ(frame.Main()->FindById(30032)->GetNormalBitmap().GetWidth(), 32);

    // After a menu rebuild the submenu and the placeholder are found again.
    wxMenuBar* rebuilt = BuildMenuBar(frame.m_maps, 0);
    frame.m_pFrame->SetMenuBar(rebuilt);
    frame.m_pBar = rebuilt;
    // The set works on the bar it was last given, so the new one has to be passed in before
    // BuildToolbarsMenu fills the submenu.
    frame.m_set->SetMenuBar(rebuilt);
    frame.m_set->BuildToolbarsMenu();
    EXPECT_EQ(rebuilt->FindItem(ID_VIEW_TOOLBAR1)->GetItemLabel(), "Main");
    EXPECT_NE(rebuilt->FindItem(ID_VIEW_TOOLBAR_SHOWALLTOOLBARS), nullptr);
}

TEST_F(ToolbarSet, HiddenToolbarsStayHiddenAcrossRebuildsAndRestarts)
{
    TDX_NEED_DISPLAY();
    // File order gives the ids: "Main" gets ID_VIEW_TOOLBAR1 and "Extra" the one after it.
    WriteConfig("ToolConfig.xml", Layout(Bar("Main", "<CommandItem IDName =\"ID_VIEW_GO\" />\n") +
                                          Bar("Extra", "<CommandItem IDName =\"ID_VIEW_ALL\" />\n")));
    // Carries the first frame's pane state to the second frame, which plays the restart.
    wxString perspective;
    {
        stFrame frame;
        frame.Command(ID_VIEW_TOOLBAR1 + 1); // "Extra"
        EXPECT_FALSE(frame.m_manager.GetPane("Extra").IsShown());
        EXPECT_FALSE(frame.m_set->IsToolbarShown(ID_VIEW_TOOLBAR1 + 1));
        EXPECT_TRUE(frame.m_set->IsToolbarShown(ID_VIEW_TOOLBAR1));
        EXPECT_FALSE(frame.m_set->AllToolbarsShown());
        frame.Command(ID_VIEW_TOOLBAR_NORMALICONS);
        EXPECT_FALSE(frame.m_manager.GetPane("Extra").IsShown());
        EXPECT_TRUE(frame.m_manager.GetPane("Main").IsShown());
        perspective = frame.m_manager.SavePerspective();
    }
    {
        stFrame frame(1);
        frame.m_manager.LoadPerspective(perspective);
        // The hidden names are collected from the panes, so this has to follow LoadPerspective,
        // which brings the hidden state in. ApplyToolbarVisibility then works from the list just
        // collected.
        frame.m_set->CollectHiddenToolbars();
        frame.m_set->ApplyToolbarVisibility();
        EXPECT_EQ(frame.m_set->HiddenToolbars(), wxArrayString(1, "Extra"));
        EXPECT_FALSE(frame.m_manager.GetPane("Extra").IsShown());
        frame.Command(ID_VIEW_TOOLBAR1 + 1);
        EXPECT_TRUE(frame.m_manager.GetPane("Extra").IsShown());
        EXPECT_TRUE(frame.m_set->HiddenToolbars().empty());

        // Unlike a single toolbar's command, which toggles, this one follows the event's checked
        // state: false hides both toolbars and lists their names, true shows them and empties the
        // list.
        frame.Command(ID_VIEW_TOOLBAR_SHOWALLTOOLBARS, false);
        EXPECT_FALSE(frame.m_manager.GetPane("Main").IsShown());
        EXPECT_FALSE(frame.m_manager.GetPane("Extra").IsShown());
        EXPECT_EQ(frame.m_set->HiddenToolbars().size(), 2u);
        frame.Command(ID_VIEW_TOOLBAR_SHOWALLTOOLBARS, true);
        EXPECT_TRUE(frame.m_set->AllToolbarsShown());
        EXPECT_TRUE(frame.m_set->HiddenToolbars().empty());

        // A pane its own frame closed is not listed: showing it again is no error.
        frame.m_manager.GetPane("Extra").Hide();
        // Hide() only changes the pane's flag, past the set's own list; Update() applies it to the
        // window.
        frame.m_manager.Update();
        frame.Command(ID_VIEW_TOOLBAR1 + 1);
        EXPECT_TRUE(frame.m_manager.GetPane("Extra").IsShown());
        // Listed twice by "Show all": shown once, it stays shown through a rebuild.
        frame.Command(ID_VIEW_TOOLBAR_SHOWALLTOOLBARS, false);
        frame.Command(ID_VIEW_TOOLBAR_SHOWALLTOOLBARS, false);
        frame.Command(ID_VIEW_TOOLBAR1 + 1);
        // The rebuild hides the toolbars on the list again, so one "Extra" entry left over would
        // hide it here.
        frame.Command(ID_VIEW_TOOLBAR_LARGEICONS);
        EXPECT_TRUE(frame.m_manager.GetPane("Extra").IsShown());
        // Hiding all twice lists each name twice, four entries in all. Showing "Extra" takes out
        // both of its entries, which leaves "Main" and "Main".
        EXPECT_EQ(frame.m_set->HiddenToolbars(), wxArrayString(2, std::array<wxString, 2>{"Main", "Main"}.data()));
    }
}

TEST_F(ToolbarSet, PanesFollowNamesAndTheSubmenuTheFile)
{
    TDX_NEED_DISPLAY();
    // The file puts "Zeta" first, against the alphabet, so that the two orders can be told apart:
    // dock rows go by name, submenu ids by position in the file.
    WriteConfig("ToolConfig.xml",
                Layout(Bar("Zeta|true", "<CommandItem IDName =\"ID_VIEW_GO\" />\n<CommandItem IDName =\"ID_UNKNOWN\" />\n") +
                       Bar("Alpha", "<CommandItem IDName =\"ID_MERGE_LINE_MODE_MERGE\" />\n"
                                    "<CommandItem IDName =\"ID_WINDOW_3_WAY_VERTICAL_LAYOUT\" />\n"
                                    "<CommandItem IDName =\"ID_FILE_PRINT_SETUP_CONFIG\" />\n")));
    stFrame frame;
    EXPECT_EQ(frame.m_manager.GetPane("Alpha").dock_row, 1);
    EXPECT_EQ(frame.m_manager.GetPane("Zeta").dock_row, 2);
    // The name list keeps the label as written in the file, while the pane, the submenu and
    // Toolbar() use the part before the bar character.
    EXPECT_EQ(frame.m_set->ToolbarNames()[0], "Zeta|true");
    wxMenu* sub = frame.m_set->ToolbarsMenu();
    EXPECT_EQ(sub->FindItem(ID_VIEW_TOOLBAR1)->GetItemLabel(), "Zeta");
    EXPECT_EQ(sub->FindItem(ID_VIEW_TOOLBAR1 + 1)->GetItemLabel(), "Alpha");
    // The command with the unknown name is dropped, which leaves ID_VIEW_GO as the one tool.
    EXPECT_EQ(frame.m_set->Toolbar("Zeta")->GetToolsCount(), 1u);
    wxToolBar* alpha = frame.m_set->Toolbar("Alpha");
    EXPECT_EQ(alpha->FindById(30110)->GetKind(), wxITEM_CHECK);
    // An icon name the larger sets lack, and no icon name: the missing-image art, valid.
    EXPECT_TRUE(alpha->FindById(30137)->GetNormalBitmap().IsOk());
    EXPECT_TRUE(alpha->FindById(30010)->GetNormalBitmap().IsOk());
    frame.m_set->FitToolbarPanes();
    EXPECT_EQ(frame.m_manager.GetPane("Alpha").best_size.GetWidth(), alpha->GetSize().GetWidth());
}

TEST_F(ToolbarSet, BadLayoutsAndLimits)
{
    TDX_NEED_DISPLAY();
    WriteConfig("ToolConfig.xml", "garbage");
    {
        stFrame frame;
        ASSERT_NE(frame.Main(), nullptr); // the built-in layout from memory
        EXPECT_EQ(frame.Main()->GetToolsCount(), 28u);
    }
    std::string many;
    // Three-digit numbers make name order and file order the same. T100 to T145 are 46 toolbars,
    // so "T145" below is the one on the last id; another value of kMaxToolbars needs another name
    // there.
    for (int i = 0; i < 50; ++i)
        many += Bar(std::string(wxString::Format("T%d", 100 + i).utf8_str()), "<Separator/>\n");
    WriteConfig("ToolConfig.xml", Layout(many));
    {
        stFrame frame;
        EXPECT_EQ(frame.m_set->Toolbars().size(), static_cast<size_t>(tdxToolbarSet::kMaxToolbars));
        wxMenu* sub = frame.m_set->ToolbarsMenu();
        ASSERT_NE(sub->FindItem(ID_VIEW_TOOLBARN), nullptr);
        frame.Command(ID_VIEW_TOOLBARN); // the last id toggles too
        EXPECT_FALSE(frame.m_manager.GetPane("T145").IsShown());
    }
    // A stored mode outside 0..3: missing-image art, toolkit size, "Small Icons" ticked.
    tdxOptions::Get()->m_nToolbarMode = 7;
    WriteConfig("ToolConfig.xml", DefaultToolConfigText());
    stFrame odd(7);
    EXPECT_TRUE(odd.Main()->FindById(30032)->GetNormalBitmap().IsOk());
    EXPECT_TRUE(odd.m_set->ToolbarsMenu()->IsChecked(ID_VIEW_TOOLBAR_SMALLICONS));
}

TEST_F(ToolbarSet, RebuildsRunOnlyWhenRequested)
{
    TDX_NEED_DISPLAY();
    stFrame frame;
    wxToolBar* before = frame.Main();
    // None of these three calls has a request before it, so the toolbar must still be the same
    // object afterwards.
    frame.m_set->OnCustomizeToolbars();
    frame.m_set->OnSizeToolbars();
    frame.m_set->RebuildToolbars();
    EXPECT_EQ(frame.Main(), before);

    // The new mode reaches the icons through a requested rebuild. RequestCustomize is paired with
    // OnCustomizeToolbars and gives 24 pixels for mode 1; RequestRebuild is paired with
    // OnSizeToolbars and gives 48 for mode 3.
    frame.m_set->SetToolbarMode(1);
    frame.m_set->RequestCustomize();
    frame.m_set->OnCustomizeToolbars();
    EXPECT_EQ(frame.Main()->FindById(30032)->GetNormalBitmap().GetWidth(), 24);
    frame.m_set->SetToolbarMode(3);
    frame.m_set->RequestRebuild();
    frame.m_set->OnSizeToolbars();
    // Running the rebuild uses up the request.
    EXPECT_FALSE(frame.m_set->RebuildRequested());
    EXPECT_EQ(frame.Main()->FindById(30032)->GetNormalBitmap().GetWidth(), 48);
    EXPECT_TRUE(frame.m_manager.GetPane("Main").IsOk());
    EXPECT_EQ(frame.m_set->Toolbars().size(), 1u);
}

TEST_F(ToolbarSet, WithoutAComparePageTheSubmenuStays)
{
    TDX_NEED_DISPLAY();
    stFrame frame;
    // With a probe that answers false, a size command still rebuilds the toolbars but leaves the
    // submenu alone. So sub can be held across the command, and its tick stays on "Small Icons"
    // while the icons are 48 pixels wide.
    frame.m_set->SetPageProbe([] { return false; });
    wxMenu* sub = frame.m_set->ToolbarsMenu();
    const size_t items = sub->GetMenuItemCount();
    frame.Command(ID_VIEW_TOOLBAR_EXTRALARGEICONS);
    EXPECT_EQ(frame.Main()->FindById(30032)->GetNormalBitmap().GetWidth(), 48);
    EXPECT_EQ(sub->GetMenuItemCount(), items);
    EXPECT_TRUE(sub->IsChecked(ID_VIEW_TOOLBAR_SMALLICONS));
}

} // namespace
