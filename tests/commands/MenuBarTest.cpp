// The menu bar built from MenuConfig.xml and the command maps, under a real display.
#include "app/tdxUiHooks.h"
#include "commands/tdxCommandIcons.h"
#include "commands/tdxCommandMaps.h"
#include "commands/tdxMenuBarBuilder.h"
#include "resources/tdxBuiltinLayouts.h"

#include "CommandsFixture.h"
#include "support/GuiTest.h"

#include <wx/menu.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tdxtest::CommandsHome;

// Each test writes a layout into the private home and examines the wxMenuBar built from it, mostly
// by command id and zero-based position. Separators and submenus take up a position just as
// commands do.
class MenuBar : public CommandsHome {
protected:
    // The bitmap provider lives outside the fixture, so the destructor puts an empty one in its
    // place; otherwise it would stay set for the tests that follow in the same process.
    MenuBar() { tdxInstallCommandIcons(); }
    ~MenuBar() override { tdxapp::SetCommandBitmapProvider({}); }

    // Takes the whole text of MenuConfig.xml, not just its menus; Layout() makes such a text from
    // a fragment. The caller owns the returned bar.
    std::unique_ptr<wxMenuBar> Build(const std::string& menuFile, int scheme = 0,
                                     const std::vector<stMenuAddition>& additions = {})
    {
        WriteConfig("MenuConfig.xml", menuFile);
        // The maps are loaded again on every call, so a commands.xml has to be written before
        // Build() to have an effect on the bar.
        m_maps.LoadCommands();
        return std::unique_ptr<wxMenuBar>(BuildMenuBar(m_maps, scheme, additions));
    }
    static std::string Layout(const std::string& menus)
    {
        // The fragment goes in unescaped and must be well-formed by itself, with an ampersand in a
        // label written as an entity.
        return "<?xml version=\"1.0\"?>\n<TDX_MENU_TOOL version=\"2.2.2.0\">\n<MenuBar>\n" + menus + "</MenuBar>\n</TDX_MENU_TOOL>\n";
    }
    static std::vector<wxString> Titles(wxMenuBar& bar)
    {
        std::vector<wxString> titles;
        // GetMenuLabel keeps the mnemonic ampersands, so the expected titles have to carry them
        // too.
        for (size_t n = 0; n < bar.GetMenuCount(); ++n)
            titles.push_back(bar.GetMenuLabel(n));
        return titles;
    }

    // A member rather than a local of Build(), so the maps outlive every bar a test body holds.
    tdxCommandMaps m_maps;
};

TEST_F(MenuBar, BuiltInLayoutGivesEightMenus)
{
    TDX_NEED_DISPLAY();
    auto bar = Build(DefaultMenuConfigText());
    const std::vector<wxString> expected = {"&File", "&Edit", "&View", "&Mode", "&Options", "&Merge", "&Window", "&Help"};
    EXPECT_EQ(Titles(*bar), expected);
    wxMenuItem* open = bar->FindItem(30001);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetItemLabel(), "Open First\tCtrl+L");
    EXPECT_EQ(open->GetHelp(), "Open first file in compare frame");
    EXPECT_TRUE(open->GetBitmap().IsOk());
    EXPECT_EQ(open->GetBitmap().GetWidth(), 16);
    // A check command carries no icon; a plain one without an icon name neither.
    EXPECT_TRUE(bar->FindItem(30033)->IsCheckable());
    EXPECT_FALSE(bar->FindItem(30033)->GetBitmap().IsOk());
    EXPECT_FALSE(bar->FindItem(30012)->GetBitmap().IsOk());
    EXPECT_EQ(bar->FindItem(30033)->GetItemLabel(), "Just &Differences\tCtrl+D");
    // Ids above the toolkit's 16-bit check are the commands' own.
    ASSERT_NE(bar->FindItem(34200), nullptr);
    EXPECT_EQ(bar->FindItem(34200)->GetItemLabel(), "Folder Synchronization Mode");
    EXPECT_EQ(bar->FindItem(34200)->GetKind(), wxITEM_CHECK);
    // No default key: the toolkit drops the empty accelerator after the TAB.
    EXPECT_EQ(bar->FindItem(30009)->GetItemLabel().BeforeFirst('\t'), "Pr&int Preview");
    // GetAccel hands over a new object or null; the unique_ptr frees it if there is one.
    EXPECT_EQ(std::unique_ptr<wxAcceleratorEntry>(bar->FindItem(30009)->GetAccel()), nullptr);
    // View > Toolbars holds the placeholder only; Help holds three commands, two separators.
    wxMenu* owner = nullptr;
    // FindItem searches submenus as well and stores the menu that directly holds the item, so
    // owner is the Toolbars submenu and not View.
    ASSERT_NE(bar->FindItem(30760, &owner), nullptr);
    EXPECT_EQ(owner->GetMenuItemCount(), 1u);
    wxMenu* help = bar->GetMenu(7);
    ASSERT_EQ(help->GetMenuItemCount(), 5u);
    EXPECT_TRUE(help->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(help->FindItemByPosition(4)->GetId(), 5014);
    // Merge: the two submenus, "Accept All" ending before the separator above Merge Undo.
    wxMenu* merge = bar->GetMenu(5);
    EXPECT_EQ(merge->FindItemByPosition(7)->GetItemLabel(), "Advanced Merge");
    wxMenuItem* accept = merge->FindItemByPosition(8);
    // Asserted before the next line, because GetSubMenu is null for an ordinary item and would be
    // dereferenced there.
    ASSERT_TRUE(accept->IsSubMenu());
    EXPECT_EQ(accept->GetSubMenu()->GetMenuItemCount(), 8u);
    EXPECT_TRUE(merge->FindItemByPosition(9)->IsSeparator());
    EXPECT_EQ(merge->FindItemByPosition(10)->GetId(), 30123);
}

TEST_F(MenuBar, SchemesCustomShortcutsAndLabels)
{
    TDX_NEED_DISPLAY();
    // CustomShortcut holds one field per scheme, split at colons. "Ctrl+Shift+P::::" gives scheme
    // 0 its own key and leaves the fifth field, that of scheme 4, empty. An empty field falls back
    // to the default key, while NONE takes the key away.
    WriteConfig("commands.xml", R"(<COMMANDS version="2.2.2.0">
<CommandItem Name="ID_FILE_PRINT_RESULT" CustomShortcut="Ctrl+Shift+P::::"/>
<CommandItem Name="ID_FILE_OPEN_SECOND" CustomShortcut="NONE:NONE:NONE:NONE:NONE" CustomLabel="Sec|ond &amp; &#233;"/>
</COMMANDS>)");
    auto mac = Build(DefaultMenuConfigText(), 4);
    EXPECT_EQ(mac->FindItem(30001)->GetItemLabel(), "Open First\tCtrl+L"); // scheme 4's Cmd
    // The custom list names no fifth variant: the scheme keeps its default.
    EXPECT_EQ(mac->FindItem(30011)->GetItemLabel(), "Print Result\tCtrl+P");
    ASSERT_NE(mac->FindItem(30018), nullptr);
    EXPECT_EQ(mac->FindItem(30018)->GetItemLabel(), "Go To &Previous Difference\tShift+P");
    // Same layout and same commands.xml as before; only the scheme differs, so Print Result now
    // takes the first field and command 30018 goes from Shift+P to F4.
    auto bar = Build(DefaultMenuConfigText(), 0);
    wxMenuItem* print = bar->FindItem(30011);
    EXPECT_EQ(print->GetItemLabelText(), "Print Result");
    std::unique_ptr<wxAcceleratorEntry> accel(print->GetAccel());
    ASSERT_NE(accel, nullptr);
    EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL | wxACCEL_SHIFT);
    EXPECT_EQ(accel->GetKeyCode(), 'P');
    wxMenuItem* second = bar->FindItem(30002);
    // The XML entities are decoded, and the bar character and the lone ampersand stay in the
    // label. No TAB follows, since the shortcut is NONE.
    EXPECT_EQ(second->GetItemLabel(), wxString::FromUTF8("Sec|ond & \xC3\xA9"));
    EXPECT_EQ(std::unique_ptr<wxAcceleratorEntry>(second->GetAccel()), nullptr);
    EXPECT_EQ(bar->FindItem(30018)->GetItemLabel(), "Go To &Previous Difference\tF4");
}

TEST_F(MenuBar, UnreadableLayoutsFallBackToTheBuiltInOne)
{
    TDX_NEED_DISPLAY();
    // The third text is given its length, as a plain literal would end at the zero byte and lose
    // the last two bytes.
    for (const std::string& bytes : {std::string(), std::string("garbage"), std::string("\xff\xfe\x00\x01", 4),
                                    std::string("<TDX_MENU_TOOL><NoBar/></TDX_MENU_TOOL>"),
                                    // Layouts that give no menu to use: no Exit, no Preferences.
                                    Layout(""), Layout("<Menu Label=\"X\" UID=\"1\"><CommandItem IDName =\"ID_NONE\" /></Menu>")}) {
        auto bar = Build(bytes);
        EXPECT_EQ(bar->GetMenuCount(), 8u) << bytes;
    }
    // Build() would write the file again, so the maps and the bar are made by hand here.
    std::remove(Config("MenuConfig.xml").c_str());
    m_maps.LoadCommands();
    std::unique_ptr<wxMenuBar> missing(BuildMenuBar(m_maps, 0));
    EXPECT_EQ(missing->GetMenuCount(), 8u);
}

TEST_F(MenuBar, UsersLayoutShapesTheMenus)
{
    TDX_NEED_DISPLAY();
    std::string deep;
    // A hundred submenus inside one another with a single command in the innermost, so finding
    // 30046 below proves that no level was cut off.
    for (int i = 0; i < 100; ++i)
        deep += "<Menu Label=\"D\">";
    deep += "<CommandItem IDName =\"ID_VIEW_GO\" />";
    for (int i = 0; i < 100; ++i)
        deep += "</Menu>";
    auto bar = Build(Layout(
        "  <CommandItem IDName =\"ID_VIEW_GO\" />\n<Separator/>\n"
        "  <Menu Label=\"&#38;Tools\" UID=\"X\">\n"
        "    <CommandItem IDName =\"ID_VIEW_REFRESH\" />\n"
        "    <CommandItem IDName =\"ID_UNKNOWN\" />\n"
        "    <CommandItem IDName =\"ID_VIEW_TOOLBARN\" />\n"
        "    <CommandItem />\n"
        "    <Other IDName =\"ID_VIEW_ALL\" />\n"
        "    <Menu Label=\"Empty\"/>\n"
        "    <Menu Label=\"Sub\"><CommandItem IDName =\"ID_VIEW_ALL\" /></Menu>\n"
        "    <CommandItem IDName =\"ID_VIEW_REFRESH\" />\n"
        "    <Separator/>\n  </Menu>\n"
        "  <Menu>" + deep + "</Menu>\n"));
    // The command and the separator directly under MenuBar are dropped, as a bar holds only menus.
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Tools");
    EXPECT_EQ(bar->GetMenuLabel(1), "Menu 2"); // called by its place, not left blank
    wxMenu* tools = bar->GetMenu(0);
    // Of nine children five remain: Refresh, Empty, Sub, Refresh again and the separator. The
    // unknown id, the TOOLBARN entry, the item without a name and the foreign element leave no
    // gap.
    ASSERT_EQ(tools->GetMenuItemCount(), 5u);
    EXPECT_EQ(tools->FindItemByPosition(0)->GetId(), 30045);
    EXPECT_EQ(tools->FindItemByPosition(1)->GetItemLabel(), "Empty");
    EXPECT_EQ(tools->FindItemByPosition(1)->GetSubMenu()->GetMenuItemCount(), 0u);
    EXPECT_EQ(tools->FindItemByPosition(2)->GetSubMenu()->FindItemByPosition(0)->GetId(), 30032);
    EXPECT_EQ(tools->FindItemByPosition(3)->GetId(), 30045); // the same command twice
    EXPECT_TRUE(tools->FindItemByPosition(4)->IsSeparator());
    EXPECT_NE(bar->FindItem(30046), nullptr); // nested a hundred deep

    // A flat layout of many siblings.
    std::string wide;
    // These elements add no items, but a reader that recursed once per sibling would go a hundred
    // thousand calls deep.
    for (int i = 0; i < 100000; ++i)
        wide += "<Comment/>";
    auto flat = Build(Layout("<Menu Label=\"W\">" + wide + "<CommandItem IDName =\"ID_VIEW_GO\" /></Menu>"));
    EXPECT_EQ(flat->GetMenu(0)->GetMenuItemCount(), 1u);
}

TEST_F(MenuBar, AdditionsOnlyWhereTheLayoutLacksThem)
{
    TDX_NEED_DISPLAY();
    // An addition names a menu title, the command to insert after (0 for the end) and the
    // commands. Titles match with or without the ampersand: "Edit" finds "&Edit", and "&File"
    // finds "File" further down. No menu is called "Nowhere", so that entry adds nothing.
    const std::vector<stMenuAddition> additions = {
        {"Edit", 0, {"ID_EDIT_PREFERENCES"}},
        {"&File", ID_FILE_OPEN_THIRD, {"ORV_FTP_OPEN", "ORV_FTP_SAVE", "ORV_FTP_ACCOUNT"}},
        {"Nowhere", 0, {"ID_VIEW_GO"}},
    };
    auto bar = Build(DefaultMenuConfigText(), 0, additions);
    wxMenu* file = bar->GetMenu(0);
    // The anchor stays at position 2 and the three commands follow it at 3, 4 and 5 in the order
    // listed.
    EXPECT_EQ(file->FindItemByPosition(2)->GetId(), 30003);
    EXPECT_EQ(file->FindItemByPosition(3)->GetId(), 34207);
    EXPECT_EQ(file->FindItemByPosition(4)->GetId(), 34208);
    EXPECT_EQ(file->FindItemByPosition(5)->GetId(), 34209);
    EXPECT_EQ(file->FindItemByPosition(3)->GetItemLabelText(), "Open Remote File...");
    wxMenu* edit = bar->GetMenu(1);
    EXPECT_EQ(edit->FindItemByPosition(edit->GetMenuItemCount() - 1)->GetId(), 5022);
    // The layout file is left as it was.
    EXPECT_EQ(Read(Config("MenuConfig.xml")), DefaultMenuConfigText());

    // A layout that already holds them gets no second copy.
    auto own = Build(Layout("<Menu Label=\"&#38;Edit\"><CommandItem IDName =\"ID_EDIT_PREFERENCES\" /></Menu>"
                            "<Menu Label=\"File\"><CommandItem IDName =\"ORV_FTP_SAVE\" /></Menu>"),
                     0, additions);
    // Preferences is there already, so the Edit menu keeps its single item.
    EXPECT_EQ(own->GetMenu(0)->GetMenuItemCount(), 1u);
    // Without the anchor the rest go to the end.
    ASSERT_EQ(own->GetMenu(1)->GetMenuItemCount(), 3u);
    // Each command is checked by itself: ORV_FTP_SAVE (34208) stays at position 0, and only the
    // two missing ones are appended, still in their listed order.
    EXPECT_EQ(own->GetMenu(1)->FindItemByPosition(1)->GetId(), 34207);
    EXPECT_EQ(own->GetMenu(1)->FindItemByPosition(2)->GetId(), 34209);
}

} // namespace
