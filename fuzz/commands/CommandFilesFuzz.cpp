// The user's command and layout files are outside input: commands.xml laid over the
// command table, MenuConfig.xml cut into menu blocks, ToolConfig.xml read into the toolbar
// item table, and the record text read back. Any bytes must leave the table's commands
// whole and the readers' results well-formed.
#include "FuzzSupport.h"

#include "commands/tdxCommandMaps.h"
#include "commands/tdxConfigFiles.h"
#include "commands/tdxLayoutFiles.h"
#include "commands/tdxMenuBlocks.h"
#include "commands/tdxToolbarTable.h"

#include <cstdlib>
#include <filesystem>

using tdxfuzz::Check;

namespace {

// The work sits in the static's initializer, so it runs once, on the first call; later calls only
// return the path. The entry point calls it before the checks, so that HOME and the sink are set
// before any reader runs.
const std::filesystem::path& ConfigFolder()
{
    static const std::filesystem::path folder = [] {
        tdxfuzz::StartWx();
        ::setenv("HOME", tdxfuzz::Folder().c_str(), 1);
        std::filesystem::create_directories(tdxfuzz::Folder() / ".orv" / "tdx");
        // A sink that drops both strings, so a message about a bad file goes nowhere.
        SetCommandMessageSink([](const wxString&, const wxString&) {});
        return tdxfuzz::Folder() / ".orv" / "tdx";
    }();
    return folder;
}

void CheckOverlay(std::string_view bytes)
{
    tdxfuzz::WriteFile(ConfigFolder() / "commands.xml", bytes);
    tdxCommandMaps maps;
    maps.LoadCommands();
    // Must hold for an empty or malformed file too; a command lost or added by the overlay changes
    // a size.
    Check(maps.m_mapMenuCommands.size() == kCommandCount && maps.m_mapToolCommands.size() == kCommandCount,
          "every table command is in both maps");
    // The table ends at the row whose ID name is null.
    for (const stCommandRow* row = g_commandTable; row->m_pIDName; ++row) {
        const stCommandInfo table = stCommandInfo::FromRow(*row);
        const stCommandInfo* menu = maps.FindMenuCommand(table.m_strIDName);
        const stCommandInfo* tool = maps.FindToolCommand(table.m_strIDName);
        Check(menu && tool && *menu == *tool, "both maps hold the same record");
        // Puts the table's two customizable fields back into a copy of the loaded record; whatever
        // else operator== compares must then match.
        stCommandInfo fixed = *menu;
        fixed.m_strCustomShortcuts = table.m_strCustomShortcuts;
        fixed.m_strCustomLabel = table.m_strCustomLabel;
        Check(fixed == table, "the file changes only the custom shortcuts and label");
    }
}

void CheckBlocks(std::string_view bytes)
{
    tdxfuzz::WriteFile(ConfigFolder() / "MenuConfig.xml", bytes);
    tdxMenuBlocks blocks;
    blocks.Read();
    // The blocks are cut from the layout the menu bar uses: the file, or the built-in one.
    const stLayoutDocument layout = ReadLayoutDocument(tdxLayoutKind::MENU);
    Check(layout.m_doc && LayoutProblem(tdxLayoutKind::MENU, layout.m_doc.get()).empty(),
          "the menu bar gets a layout that can serve");
    // The built-in layout must give exactly 8 blocks, so this number has to follow a change in
    // those menus. For a user file only an upper bound is known, since each block holds at least
    // one line.
    if (layout.m_bBuiltIn)
        Check(blocks.m_aMenuBlocks.size() == 8, "a file that cannot serve gives the built-in menus");
    else
        Check(blocks.m_aMenuBlocks.size() <= ReadMenuLines(GetMenuConfigPath()).size(), "no more blocks than lines");
    for (const wxString& block : blocks.m_aMenuBlocks)
        Check(!block.empty(), "a block holds a line");
    Check(blocks.m_bMergeMenu == HasMergeMenu(), "the Merge test reads the same blocks");
}

void CheckToolbarTable(std::string_view bytes)
{
    tdxfuzz::WriteFile(ConfigFolder() / "ToolConfig.xml", bytes);
    tdxCommandMaps maps;
    // commands.xml still holds the bytes CheckOverlay wrote, so the table is built over commands
    // with that overlay.
    maps.LoadCommands();
    tdxToolbarTable table(maps);
    table.LoadMenuToolFile();
    table.AppendToolbarsFromXml(nullptr);
    // Equal labels may stand side by side; only a label smaller than the one before it fails.
    // Tables of zero or one entry pass without a step.
    for (size_t n = 1; n < table.size(); ++n)
        Check(!(table.Entries()[n].first < table.Entries()[n - 1].first), "the table stays ordered by label");
    for (const auto& [label, info] : table.Entries()) {
        (void)label;
        Check(info == stCommandInfo() || info == tdxToolbarTable::SeparatorRecord()
                  || maps.FindToolCommand(info.m_strIDName) != nullptr,
              "an entry is a header, a separator or a known command");
    }
}

void CheckRecordText(std::string_view bytes)
{
    // The raw bytes need not survive parsing. The first parse result is the baseline, and writing
    // and parsing it again must not change it.
    const stCommandInfo once = ParseCommandInfo(tdxfuzz::Text(bytes));
    Check(ParseCommandInfo(SerializeCommandInfo(once)) == once, "a parsed record reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = tdxfuzz::Bytes(data, size);
    ConfigFolder();
    CheckOverlay(bytes);
    CheckBlocks(bytes);
    CheckToolbarTable(bytes);
    CheckRecordText(bytes);
    return 0;
}
