// MenuConfig.xml read as plain text: the blocks of the top-level menus and the Merge test.
#include "commands/tdxMenuBlocks.h"
#include "resources/tdxBuiltinLayouts.h"

#include "CommandsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tdxtest::CommandsHome;

class MenuBlocks : public CommandsHome {
protected:
    tdxMenuBlocks Read(const std::string& text)
    {
        WriteConfig("MenuConfig.xml", text);
        tdxMenuBlocks blocks;
        blocks.Read();
        EXPECT_EQ(blocks.m_bMergeMenu, HasMergeMenu());
        return blocks;
    }
    // The cutting rules alone, on the file's lines as read.
    tdxMenuBlocks Cut(const std::string& text)
    {
        WriteConfig("MenuConfig.xml", text);
        tdxMenuBlocks blocks;
        blocks.m_aMenuBlocks = CutMenuBlocks(ReadMenuLines(GetMenuConfigPath()));
        blocks.m_bMergeMenu = HasMergeMenuIn(blocks.m_aMenuBlocks);
        return blocks;
    }
};

TEST_F(MenuBlocks, BuiltInDocumentGivesEightMenus)
{
    const tdxMenuBlocks blocks = Read(DefaultMenuConfigText());
    ASSERT_EQ(blocks.m_aMenuBlocks.size(), 8u);
    EXPECT_TRUE(blocks.m_bMergeMenu);
    const char* titles[] = {"File", "Edit", "View", "Mode", "Options", "Merge", "Window", "Help"};
    for (size_t n = 0; n < 8; ++n) {
        const wxString head = NormalisedMenuHead(blocks.m_aMenuBlocks[n]);
        EXPECT_TRUE(head.StartsWith(wxString("<Menu Label=\"") + titles[n] + "\" UID=")) << head;
    }
    // Lines keep their TABs and blanks; submenus stay in their parent's block.
    EXPECT_TRUE(blocks.m_aMenuBlocks[0].StartsWith(
        "<Menu Label=\"&#38;File\" UID=\"F3A61054-88EC-4A3B-9231-A9DEAFA3E6AF\">^\t<CommandItem IDName =\"ID_FILE_OPEN_FIRST\" /> ^"));
    EXPECT_EQ(blocks.m_aMenuBlocks[5].Freq('^'), 31);
    std::vector<wxString> direct;
    ReadMenuBlocks(direct);
    EXPECT_EQ(direct, blocks.m_aMenuBlocks);
}

TEST_F(MenuBlocks, MergeNeedsATopLevelTitleFollowedByABlank)
{
    struct Case {
        std::string text;
        bool merge;
        size_t blocks;
    } cases[] = {
        {"<Menu Label=\"Merge\" UID=\"X\">\n</Menu>\n", true, 1},
        {"<Menu Label=\"M&amp;erge\" UID=\"X\">\n</Menu>\n", true, 1},
        {"\t<Menu Label=\"&#38;Merge\" UID=\"X\">  \r\n</Menu>\r\n", true, 1},
        {"<Menu Label=\"Merge\">\n</Menu>\n", false, 1},
        {"<Menu Label=\"merge\" UID=\"X\">\n</Menu>\n", false, 1},
        {"<Menu Label=\"Edit\" UID=\"X\">\n<Menu Label=\"Merge\" UID=\"Y\">\n</Menu>\n</Menu>\n", false, 1},
        {"", false, 0},
        {"\n\n\n", false, 0},
        // Self-closing: a block by itself that drops what was gathered; with a blank after
        // "/>" it opens, and the menus after it fall into its block.
        {"<Menu Label=\"A\" UID=\"1\">\n<Separator/>\n<Menu Label=\"Merge\" UID=\"2\"/>\n", true, 1},
        {"<Menu Label=\"Merge\" UID=\"2\"/> \n<Menu Label=\"B\" UID=\"3\">\n</Menu>\n</Menu>\n", true, 1},
        {"<Menu Label=\"Merge\" UID=\"2\"/> \n<Menu Label=\"B\" UID=\"3\">\n</Menu>\n", false, 0}, // never closed
        // Items outside any menu: blocks of their own with an empty head.
        {"<CommandItem IDName =\"X\" />\n<Separator/>\n", false, 2},
        {"<Menu Label=\"Merge\" UID=\"\xff\">\n</Menu>\n", false, 0}, // not UTF-8
    };
    for (const Case& c : cases) {
        const tdxMenuBlocks blocks = Cut(c.text);
        EXPECT_EQ(blocks.m_bMergeMenu, c.merge) << c.text;
        EXPECT_EQ(blocks.m_aMenuBlocks.size(), c.blocks) << c.text;
    }
    EXPECT_EQ(Cut("<Separator/>\n").m_aMenuBlocks.at(0), "^<Separator/>");
    std::remove(Config("MenuConfig.xml").c_str());
    EXPECT_TRUE(ReadMenuLines(GetMenuConfigPath()).empty());
}

// The blocks come from the layout the menu bar is built from: the user's file when it can
// serve, the built-in one when it cannot (missing, a folder, not well-formed, no menus).
TEST_F(MenuBlocks, FollowTheLayoutTheMenuBarUses)
{
    const std::string head = "<?xml version=\"1.0\"?>\n<TDX_MENU_TOOL version=\"2.2.2.0\">\n<MenuBar>\n";
    const std::string tail = "</MenuBar>\n</TDX_MENU_TOOL>\n";
    const tdxMenuBlocks own = Read(head + "<Menu Label=\"&#38;Help\" UID=\"1\">\n\t<CommandItem IDName =\"ID_HELP_ABOUT\" />\n"
                                          "</Menu>\n" + tail);
    ASSERT_EQ(own.m_aMenuBlocks.size(), 1u);
    EXPECT_FALSE(own.m_bMergeMenu);
    for (const std::string& unusable : {head + tail, head + "<Menu Label=\"X\" UID=\"1\">\n</Menu>\n" + tail,
                                        std::string("<MenuBar>"), std::string()}) {
        const tdxMenuBlocks blocks = Read(unusable);
        EXPECT_EQ(blocks.m_aMenuBlocks.size(), 8u) << unusable;
        EXPECT_TRUE(blocks.m_bMergeMenu) << unusable;
    }
    std::remove(Config("MenuConfig.xml").c_str());
    std::filesystem::create_directory(Config("MenuConfig.xml"));
    EXPECT_EQ(Read("").m_aMenuBlocks.size(), 8u);
}

TEST_F(MenuBlocks, MergeWithDefaultAddsOnlyTheUsersOwnMenus)
{
    Read("<?xml version=\"1.0\"?>\n<TDX_MENU_TOOL version=\"2.2.2.0\">\n<MenuBar>\n"
         "<Menu Label=\"&amp;File\" UID=\"F3A61054-88EC-4A3B-9231-A9DEAFA3E6AF\">\n</Menu>\n"
         "<Menu Label=\"Tools\" UID=\"1\">\n\t<CommandItem IDName =\"ID_VIEW_GO\" />\n</Menu>\n</MenuBar>\n");
    ASSERT_TRUE(MergeMenuConfigWithDefault());
    const std::string merged = tdxtest::CommandsHome::Read(Config("MenuConfig.xml~Tmp0"));
    std::string expected = DefaultMenuConfigText();
    // The built-in menus without their empty lines, then the user's Tools menu.
    std::string withoutEmpty;
    for (size_t at = 0; at < expected.size();) {
        const size_t end = expected.find('\n', at);
        if (end > at)
            withoutEmpty += expected.substr(at, end - at + 1);
        at = end + 1;
    }
    const std::string tail = "</MenuBar>\n</TDX_MENU_TOOL>\n";
    withoutEmpty.erase(withoutEmpty.size() - tail.size());
    withoutEmpty += "<Menu Label=\"Tools\" UID=\"1\">\n\t<CommandItem IDName =\"ID_VIEW_GO\" />\n</Menu>\n" + tail;
    EXPECT_EQ(merged, withoutEmpty);
    std::remove(Config("MenuConfig.xml").c_str());
    EXPECT_FALSE(MergeMenuConfigWithDefault());
}

} // namespace
