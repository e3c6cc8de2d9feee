// The start-up check of commands.xml, MenuConfig.xml and ToolConfig.xml: each case starts
// with a backup from an earlier run in place, and after the check every earlier backup is
// whole, the user was told at most once (with the file and where its old bytes went), and
// the files the readers get can serve.
#include "commands/tdxCommandMaps.h"
#include "commands/tdxLayoutFiles.h"
#include "commands/tdxUserFiles.h"
#include "resources/tdxBuiltinLayouts.h"

#include "CommandsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using tdxtest::CommandsHome;

class UserFiles : public CommandsHome {
protected:
    // The three files as the program writes them, and the versions the settings record.
    void WriteCurrentFiles()
    {
        ASSERT_TRUE(tdxCommandsXMLWriter::Write());
        ASSERT_TRUE(WriteDefaultMenuConfigFile());
        ASSERT_TRUE(WriteDefaultToolConfigFile());
        m_versions = {kCommandsFileVersion, kMenuFileVersion, kToolbarFileVersion};
    }

    stUserFileVersions m_versions;
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(UserFiles, NoStartUpLosesAFileOrABackup)
{
    const std::string commands = Golden("commands.xml");
    const std::string menu = DefaultMenuConfigText();
    const std::string tool = DefaultToolConfigText();
    const std::string head = "<?xml version=\"1.0\"?>\n<TDX_MENU_TOOL version=\"2.2.2.0\">\n";
    struct stCase {
        const char* m_pName;
        const char* m_pFile;   // the file the case puts in place
        std::string m_bytes;   // its bytes; empty for a folder
        bool m_bReplaced;      // replaced (and told), or kept as it is
        const char* m_pWhy;    // in the message
    } cases[] = {
        {"damaged", "commands.xml", commands.substr(0, commands.size() / 2), true, "not well-formed XML"},
        {"another version", "MenuConfig.xml", Replace(menu, "2.2.2.0", "2.1.0.0"), true,
         "its version is \"2.1.0.0\", not \"2.2.2.0\""},
        {"UTF-8 in an ASCII file", "commands.xml",
         Replace(commands, "Name=\"ID_VIEW_GO\" CustomShortcut=\"\" CustomLabel=\"\"",
                 "Name=\"ID_VIEW_GO\" CustomShortcut=\"F9::::\" CustomLabel=\"D\xC3\xA9marrer\""),
         false, nullptr},
        {"Latin-1 in an ASCII file", "commands.xml",
         Replace(commands, "Name=\"ID_VIEW_GO\" CustomShortcut=\"\" CustomLabel=\"\"",
                 "Name=\"ID_VIEW_GO\" CustomShortcut=\"F9::::\" CustomLabel=\"\xC9tat\""),
         false, nullptr},
        {"an empty menu layout", "MenuConfig.xml", head + "<MenuBar>\n</MenuBar>\n</TDX_MENU_TOOL>\n", true,
         "its menu bar holds no menus"},
        {"a wrong root element", "ToolConfig.xml", Replace(Replace(tool, "<TDX_MENU_TOOL", "<TOOLS"), "</TDX_MENU_TOOL>", "</TOOLS>"),
         true, "its root element is \"TOOLS\", not \"TDX_MENU_TOOL\""},
        {"a folder in the file's place", "commands.xml", "", false, nullptr},
    };
    ASSERT_NE(commands.find("Name=\"ID_VIEW_GO\" CustomShortcut=\"\" CustomLabel=\"\""), std::string::npos);
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        fs::remove_all(Config(""));
        fs::create_directories(Config(""));
        ResetConfigWriteErrorForTests();
        m_messages.clear();
        WriteCurrentFiles();
        const std::string earlier = std::string("an earlier backup of ") + c.m_pFile;
        WriteConfig(std::string(c.m_pFile) + ".bak", earlier);
        fs::remove(Config(c.m_pFile));
        if (c.m_bytes.empty())
            fs::create_directory(Config(c.m_pFile));
        else
            WriteConfig(c.m_pFile, c.m_bytes);

        const stStartupLayouts layouts = RefreshUserFiles(m_versions);

        EXPECT_EQ(Read(Config(std::string(c.m_pFile) + ".bak")), earlier);
        EXPECT_EQ(m_versions.m_nCommands, kCommandsFileVersion);
        EXPECT_EQ(m_versions.m_nMenu, kMenuFileVersion);
        EXPECT_EQ(m_versions.m_nToolbar, kToolbarFileVersion);
        const std::string kept = Config(std::string(c.m_pFile) + ".bak.2");
        if (c.m_bReplaced) {
            EXPECT_EQ(Read(kept), c.m_bytes);
            ASSERT_EQ(m_messages.size(), 1u);
            const std::string& text = m_messages[0].m_text;
            EXPECT_EQ(m_messages[0].m_caption, "Tandemix Mevo");
            EXPECT_NE(text.find(Config(c.m_pFile) + "\n"), std::string::npos) << text;
            EXPECT_NE(text.find("kept as " + kept), std::string::npos) << text;
            EXPECT_NE(text.find(c.m_pWhy), std::string::npos) << text;
        } else if (c.m_bytes.empty()) {
            // Nothing to keep: the write fails, once, with the file and why; no copy is made.
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_NE(m_messages[0].m_text.find("Error in writing XML !!!"), std::string::npos);
            EXPECT_NE(m_messages[0].m_text.find(Config(c.m_pFile) + ": it is not a regular file"), std::string::npos);
            EXPECT_FALSE(fs::exists(kept));
        } else {
            EXPECT_TRUE(m_messages.empty()) << m_messages[0].m_text;
            EXPECT_EQ(Read(Config(c.m_pFile)), c.m_bytes);
            EXPECT_FALSE(fs::exists(kept));
        }
        // What the readers get can serve: the menus and toolbars are the user's or built in.
        EXPECT_TRUE(LayoutProblem(tdxLayoutKind::MENU, ReadLayoutDocument(tdxLayoutKind::MENU).m_doc.get()).empty());
        EXPECT_TRUE(LayoutProblem(tdxLayoutKind::TOOL, ReadLayoutDocument(tdxLayoutKind::TOOL).m_doc.get()).empty());
        EXPECT_FALSE(ReadLayoutDocument(tdxLayoutKind::MENU).m_bBuiltIn);
        EXPECT_FALSE(ReadLayoutDocument(tdxLayoutKind::TOOL).m_bBuiltIn);
        // The documents the check hands on are what the files hold now.
        ASSERT_TRUE(layouts.m_menu && layouts.m_tool && layouts.m_menu->m_doc && layouts.m_tool->m_doc);
        EXPECT_EQ(layouts.m_menu->m_strText, ReadLayoutDocument(tdxLayoutKind::MENU).m_strText);
        EXPECT_EQ(layouts.m_tool->m_strText, ReadLayoutDocument(tdxLayoutKind::TOOL).m_strText);
    }
    // The accented label of the kept file reaches the maps.
    fs::remove_all(Config("commands.xml"));
    WriteConfig("commands.xml", cases[2].m_bytes);
    tdxCommandMaps maps;
    maps.LoadCommands();
    EXPECT_EQ(maps.FindMenuCommand("ID_VIEW_GO")->m_strCustomLabel, wxString::FromUTF8("D\xC3\xA9marrer"));
    EXPECT_EQ(maps.FindMenuCommand("ID_VIEW_GO")->m_strCustomShortcuts, "F9::::");
    WriteConfig("commands.xml", cases[3].m_bytes);
    maps.LoadCommands();
    EXPECT_EQ(maps.FindMenuCommand("ID_VIEW_GO")->m_strCustomLabel, wxString::FromUTF8("\xC3\x89tat"));
}

// Files that cannot be written are all named, each with its reason, in the one message, and
// the readers get the built-in layouts.
TEST_F(UserFiles, EveryFileThatCannotBeWrittenIsNamed)
{
    fs::create_directory(Config("commands.xml"));
    fs::create_directory(Config("MenuConfig.xml"));
    m_versions = {};
    const stStartupLayouts layouts = RefreshUserFiles(m_versions);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].m_caption, "Tandemix Mevo");
    const std::string& text = m_messages[0].m_text;
    EXPECT_NE(text.find("Error in writing XML !!!"), std::string::npos) << text;
    for (const char* file : {"commands.xml", "MenuConfig.xml"})
        EXPECT_NE(text.find(Config(file) + ": it is not a regular file"), std::string::npos) << text;
    EXPECT_NE(text.find("The built-in menus and keys are used instead."), std::string::npos) << text;
    EXPECT_EQ(text.find("ToolConfig.xml"), std::string::npos) << text; // written
    ASSERT_TRUE(layouts.m_menu && layouts.m_tool);
    EXPECT_TRUE(layouts.m_menu->m_bBuiltIn);
    EXPECT_TRUE(LayoutProblem(tdxLayoutKind::MENU, layouts.m_menu->m_doc.get()).empty());
    EXPECT_EQ(layouts.m_tool->m_strText, DefaultToolConfigText());
    // The versions are recorded: the next start does not ask again.
    EXPECT_EQ(m_versions.m_nMenu, kMenuFileVersion);
}

TEST_F(UserFiles, ForgottenVersionsReplaceEveryFileAndTellOnce)
{
    // The settings file deleted: every file is rewritten, each old one kept, one message.
    WriteCurrentFiles();
    WriteConfig("commands.xml", Replace(Golden("commands.xml"), "CustomShortcut=\"::::\"", "CustomShortcut=\"F2::::\""));
    WriteConfig("commands.xml.bak", "first");
    WriteConfig("commands.xml.bak.2", "second");
    m_versions = {};
    RefreshUserFiles(m_versions);
    EXPECT_EQ(Read(Config("commands.xml.bak")), "first");
    EXPECT_EQ(Read(Config("commands.xml.bak.2")), "second");
    EXPECT_NE(Read(Config("commands.xml.bak.3")).find("F2::::"), std::string::npos);
    EXPECT_EQ(Read(Config("commands.xml")), Golden("commands.xml"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].m_text.find("the settings record another version of it (0, not 2200)"), std::string::npos);
    // The layouts held the built-in bytes already: nothing to keep, nothing said of them.
    EXPECT_EQ(m_messages[0].m_text.find("MenuConfig.xml"), std::string::npos);
    EXPECT_FALSE(fs::exists(Config("MenuConfig.xml.bak")));

    // A first start: every file written, nothing said.
    fs::remove_all(Config(""));
    fs::create_directories(Config(""));
    m_messages.clear();
    m_versions = {};
    RefreshUserFiles(m_versions);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(Read(Config("ToolConfig.xml")), DefaultToolConfigText());
    EXPECT_EQ(std::distance(fs::directory_iterator(Config("")), fs::directory_iterator()), 3);
    // And a second start changes nothing.
    RefreshUserFiles(m_versions);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(Config("")), fs::directory_iterator()), 3);
}

} // namespace
