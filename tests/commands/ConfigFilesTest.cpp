// The configuration folder, commands.xml and the built-in layout files as written into a
// private home, compared byte for byte with golden files typed from the tables.
#include "commands/tdxConfigFiles.h"
#include "resources/tdxBuiltinLayouts.h"

#include "CommandsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using tdxtest::CommandsHome;

class ConfigFiles : public CommandsHome {};

TEST_F(ConfigFiles, PathsFollowHome)
{
    EXPECT_EQ(GetHomeDir(), wxString(m_dir.path()));
    EXPECT_EQ(GetCommandsConfigPath(), wxString(m_dir.path() + "/.orv/tdx/commands.xml"));
    EXPECT_EQ(GetMenuConfigPath(), wxString(m_dir.path() + "/.orv/tdx/MenuConfig.xml"));
    EXPECT_EQ(GetToolConfigPath(), wxString(m_dir.path() + "/.orv/tdx/ToolConfig.xml"));
    EXPECT_TRUE(ConfigDirExists());
}

TEST_F(ConfigFiles, CreateConfigDirMakesWhatIsMissing)
{
    const fs::path orv = fs::path(m_dir.path()) / ".orv";
    fs::remove_all(orv);
    EXPECT_FALSE(ConfigDirExists());
    EXPECT_TRUE(CreateConfigDir());
    EXPECT_TRUE(ConfigDirExists());
    // With the outer folder present only the inner one is made.
    fs::remove(orv / "tdx");
    EXPECT_TRUE(CreateConfigDir());
    EXPECT_TRUE(fs::is_directory(orv / "tdx"));
    EXPECT_TRUE(CreateConfigDir()); // both present
    // A file where a folder should be: false, naming that folder and why, and the file stays.
    for (const fs::path& taken : {orv, orv / "tdx"}) {
        fs::remove_all(orv);
        fs::create_directories(taken.parent_path());
        std::ofstream(taken.string()) << "x";
        wxString failed;
        int error = 0;
        EXPECT_FALSE(CreateConfigDir(&failed, &error));
        EXPECT_EQ(failed, taken.string());
        EXPECT_EQ(error, ENOTDIR);
        EXPECT_TRUE(fs::is_regular_file(taken));
    }

}

TEST_F(ConfigFiles, FirstWritesEqualTheGoldenFiles)
{
    ASSERT_TRUE(tdxCommandsXMLWriter::Write());
    ASSERT_TRUE(WriteDefaultMenuConfigFile());
    ASSERT_TRUE(WriteDefaultToolConfigFile());
    for (const char* name : {"commands.xml", "MenuConfig.xml", "ToolConfig.xml"}) {
        EXPECT_EQ(Read(Config(name)), Golden(name)) << name;
        EXPECT_FALSE(fs::exists(Config(name) + ".bak")) << name; // nothing was replaced
    }
    const std::string menu = Read(Config("MenuConfig.xml"));
    EXPECT_EQ(std::count(menu.begin(), menu.end(), '\n'), 150);
    EXPECT_EQ(menu.find("END_OF_MENU_TOOL_XML_FILE"), std::string::npos);
    const std::string tool = Read(Config("ToolConfig.xml"));
    EXPECT_EQ(std::count(tool.begin(), tool.end(), '\n'), 39);
    EXPECT_EQ(DefaultMenuConfigText(), Golden("MenuConfig.xml"));
    EXPECT_TRUE(m_messages.empty());

    // Writing the same bytes again changes nothing and keeps no copy.
    ASSERT_TRUE(WriteDefaultMenuConfigFile());
    EXPECT_FALSE(fs::exists(Config("MenuConfig.xml.bak")));
}

TEST_F(ConfigFiles, ReplacedFilesAreKeptUnderNamesNotYetTaken)
{
    WriteConfig("MenuConfig.xml", "garbage of the user");
    WriteConfig("commands.xml", "<COMMANDS version=\"1\"/>");
    wxString backup;
    ASSERT_TRUE(WriteDefaultMenuConfigFile(&backup));
    EXPECT_EQ(backup, Config("MenuConfig.xml.bak"));
    ASSERT_TRUE(tdxCommandsXMLWriter::WriteAndReport());
    EXPECT_EQ(Read(Config("MenuConfig.xml.bak")), "garbage of the user");
    EXPECT_EQ(Read(Config("MenuConfig.xml")), Golden("MenuConfig.xml"));
    EXPECT_EQ(Read(Config("commands.xml.bak")), "<COMMANDS version=\"1\"/>");
    EXPECT_EQ(Read(Config("commands.xml")), Golden("commands.xml"));
    // A second and a third replacement take the next free names; no copy replaces another,
    // whatever holds the name (a file, a folder, a dangling link).
    WriteConfig("MenuConfig.xml", "second");
    ASSERT_TRUE(WriteDefaultMenuConfigFile(&backup));
    EXPECT_EQ(backup, Config("MenuConfig.xml.bak.2"));
    fs::create_directory(Config("MenuConfig.xml.bak.3"));
    fs::create_symlink(Config("nowhere"), Config("MenuConfig.xml.bak.4"));
    WriteConfig("MenuConfig.xml", "third");
    ASSERT_TRUE(WriteDefaultMenuConfigFile(&backup));
    EXPECT_EQ(backup, Config("MenuConfig.xml.bak.5"));
    EXPECT_EQ(Read(Config("MenuConfig.xml.bak")), "garbage of the user");
    EXPECT_EQ(Read(Config("MenuConfig.xml.bak.2")), "second");
    EXPECT_EQ(Read(Config("MenuConfig.xml.bak.5")), "third");
    EXPECT_FALSE(fs::exists(Config("nowhere")));
    // The same bytes again: nothing written, no copy.
    ASSERT_TRUE(WriteDefaultMenuConfigFile(&backup));
    EXPECT_TRUE(backup.empty());
    EXPECT_FALSE(fs::exists(Config("MenuConfig.xml.bak.6")));
    // No temporary file is left beside them.
    for (const auto& entry : fs::directory_iterator(Config("")))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ConfigFiles, FailedWritesReportOnceAndKeepTheOldFile)
{
    // A folder in the file's place: the rename fails, the folder stays.
    fs::create_directory(Config("commands.xml"));
    fs::create_directory(Config("ToolConfig.xml"));
    EXPECT_FALSE(tdxCommandsXMLWriter::WriteAndReport());
    EXPECT_FALSE(WriteDefaultToolConfigFile());
    { tdxCommandsXMLWriter writer; }
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].m_text, "Error in writing XML !!!\n\n" + Config("commands.xml") + ": it is not a regular file");
    EXPECT_EQ(m_messages[0].m_caption, "Tandemix Mevo");
    EXPECT_TRUE(fs::is_directory(Config("commands.xml")));
    // Only regular files are copied: no empty backup stands for the folder.
    EXPECT_FALSE(fs::exists(Config("commands.xml.bak")));
    EXPECT_FALSE(fs::exists(Config("ToolConfig.xml.bak")));
    // Other writes still work.
    EXPECT_TRUE(WriteDefaultMenuConfigFile());
}

TEST_F(ConfigFiles, StateCheckTellsWhatStartUpReplaces)
{
    struct Case {
        const char* bytes;
        tdxXmlFileState state;
    } cases[] = {
        {"<TDX_MENU_TOOL version=\"2.2.2.0\"/>", tdxXmlFileState::CURRENT},
        {"<ANY version=\"2.2.2.0\"></ANY>", tdxXmlFileState::CURRENT}, // the root's name plays no part
        {"<TDX_MENU_TOOL version=\"2.2.0.0\"/>", tdxXmlFileState::OTHER_VERSION},
        {"<TDX_MENU_TOOL/>", tdxXmlFileState::OTHER_VERSION},
        {"", tdxXmlFileState::DAMAGED},
        {"garbage", tdxXmlFileState::DAMAGED},
        {"<?xml version=\"1.0\"?>", tdxXmlFileState::DAMAGED},
        // The program declares "ASCII"; a user typing an accented letter writes UTF-8, or
        // a byte of another encoding, read as ISO-8859-1.
        {"<?xml version=\"1.0\" encoding=\"ASCII\"?>\n<C version=\"2.2.2.0\" L=\"\xC3\xA9\"/>", tdxXmlFileState::CURRENT},
        {"<?xml version=\"1.0\" encoding=\"ASCII\"?>\n<C version=\"2.2.2.0\" L=\"\xE9\"/>", tdxXmlFileState::CURRENT},
        {"<?xml version=\"1.0\" encoding=\"ASCII\"?>\n<C version=\"2.2.2.0\" L=\"\xE9\">", tdxXmlFileState::DAMAGED},
    };
    for (const Case& c : cases) {
        WriteConfig("MenuConfig.xml", c.bytes);
        EXPECT_EQ(CheckXmlFileState(GetMenuConfigPath()), c.state) << c.bytes;
        EXPECT_EQ(Read(Config("MenuConfig.xml")), c.bytes); // read only
    }
    // What is wrong is named, not what the foreign byte made the parser see.
    wxString why;
    EXPECT_EQ(CheckXmlFileState(GetMenuConfigPath(), kXmlFilesVersion, &why), tdxXmlFileState::DAMAGED);
    EXPECT_EQ(why, "it is not well-formed XML (line 2: Premature end of data in tag C line 2)");
    EXPECT_EQ(CheckXmlFileState(GetToolConfigPath()), tdxXmlFileState::MISSING);
    fs::create_directory(Config("ToolConfig.xml"));
    EXPECT_EQ(CheckXmlFileState(GetToolConfigPath()), tdxXmlFileState::NOT_REGULAR);
    fs::remove(Config("ToolConfig.xml"));
    ASSERT_TRUE(WriteDefaultToolConfigFile());
    EXPECT_EQ(CheckXmlFileState(GetToolConfigPath()), tdxXmlFileState::CURRENT);
    ASSERT_TRUE(tdxCommandsXMLWriter::Write());
    EXPECT_EQ(CheckXmlFileState(GetCommandsConfigPath()), tdxXmlFileState::CURRENT);
}

TEST_F(ConfigFiles, TemporaryCopiesGoBesideAndIntoTheRunsFolder)
{
    const wxString beside = WriteDefaultToolConfigTemp();
    EXPECT_EQ(beside, GetToolConfigPath() + "~Temp");
    EXPECT_EQ(Read(std::string(beside.utf8_str())), Golden("ToolConfig.xml"));
    const wxString menuCopy = WriteDefaultMenuConfigTemp0();
    ASSERT_FALSE(menuCopy.empty());
    EXPECT_TRUE(menuCopy.StartsWith(GetTempFolderPath(true)));
    EXPECT_TRUE(menuCopy.EndsWith("/MenuConfig.xml~Temp0"));
    EXPECT_EQ(Read(std::string(menuCopy.utf8_str())), Golden("MenuConfig.xml"));
    EXPECT_FALSE(WriteDefaultToolConfigTemp0().empty());
    EXPECT_FALSE(WriteDefaultMenuConfigTemp().empty());
}

TEST_F(ConfigFiles, DeleteFolderTreeNeverFollowsLinks)
{
    const fs::path tree = fs::path(m_dir.path()) / "tree";
    const fs::path outside = fs::path(m_dir.path()) / "outside";
    fs::create_directories(tree / "sub" / "deeper");
    fs::create_directories(outside);
    std::ofstream((outside / "keep.txt").string()) << "keep";
    std::ofstream((tree / "sub" / ".hidden").string()) << "x";
    std::ofstream((tree / "sub" / "deeper" / "f").string()) << "x";
    fs::create_directory_symlink(outside, tree / "link");

    EXPECT_FALSE(DeleteFolderTree(tree.string(), false)); // not empty: nothing removed
    EXPECT_TRUE(fs::exists(tree / "sub" / ".hidden"));
    EXPECT_TRUE(DeleteFolderTree(tree.string(), true));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(Read((outside / "keep.txt").string()), "keep");
    EXPECT_FALSE(DeleteFolderTree(tree.string(), true)); // gone already
}

} // namespace
