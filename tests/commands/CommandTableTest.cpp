// The command table, its records, the shortcut picks and the command maps over real
// commands.xml files.
#include "commands/tdxCommandMaps.h"
#include "commands/tdxCommandTable.h"

#include "CommandTableRows.h"
#include "CommandsFixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>

namespace {

using tdxtest::CommandsHome;

// Walks the rows up to the one with a null name and tallies them. The expected numbers are
// literals, so adding a command means updating the ones it touches.
TEST(CommandTable, HoldsTheCommandsOfEveryKind)
{
    size_t rows = 0, normal = 0, check = 0, keys = 0, icons = 0, labels = 0;
    std::set<std::wstring> names;
    std::set<int> ids;
    for (const stCommandRow* row = g_commandTable; row->m_pIDName; ++row) {
        const stCommandInfo info = stCommandInfo::FromRow(*row);
        ++rows;
        normal += info.m_strKind == "Normal";
        check += info.m_strKind == "Check";
        keys += !info.m_strDefaultShortcuts.empty();
        icons += !info.m_strIconName.empty();
        labels += !info.m_strCustomLabel.empty();
        // The second member of insert's result is false for a value already present, so a repeated
        // name or id fails here with the command's name.
        EXPECT_TRUE(names.insert(info.m_strIDName.ToStdWstring()).second) << info.m_strIDName;
        EXPECT_TRUE(ids.insert(info.NumericId()).second) << info.m_strIDName;
        // Every default list names five schemes, but one that has only four.
        if (!info.m_strDefaultShortcuts.empty() && info.m_strIDName != "ID_FILE_CLOSE_ALL_FILES") {
            // Four colons separate five variants; the command left out has four variants and so
            // only three colons.
            EXPECT_EQ(info.m_strDefaultShortcuts.Freq(':'), 4) << info.m_strIDName;
        }
    }
    EXPECT_EQ(rows, kCommandCount);
    EXPECT_EQ(normal, 110u);
    EXPECT_EQ(check, 64u);
    EXPECT_EQ(keys, 52u);
    EXPECT_EQ(icons, 123u);
    EXPECT_EQ(labels, 20u);
    // The closing row is not part of kCommandCount, and the loops over the table depend on its
    // null name to stop.
    EXPECT_EQ(g_commandTable[kCommandCount].m_pIDName, nullptr);

    const stCommandRow* prefs = FindCommandRow("ID_EDIT_PREFERENCES");
    ASSERT_NE(prefs, nullptr);
    EXPECT_STREQ(prefs->m_pID, L"5022");
    EXPECT_STREQ(FindCommandRow("ID_HELP_ABOUT")->m_pID, L"5014");
    // Three colons hold four empty variants, as many as this command has in its default list.
    EXPECT_STREQ(FindCommandRow("ID_FILE_CLOSE_ALL_FILES")->m_pCustomShortcuts, L":::");
    // The lookup is case-sensitive and answers null for a name it does not find.
    EXPECT_EQ(FindCommandRow("id_file_open_first"), nullptr);
}

TEST(CommandTable, NamedIdsAreTheTablesInItsOrder)
{
    struct stNamed {
        const wchar_t* m_pName;
        int m_nId;
    };
// Turns each entry of the id list into a pair: the name as wide text, and the name itself, which
// stands for the constant's value. The value compared is therefore the one code using the constant
// gets, not the number written in the list.
#define TDX_NAMED_ID(name, id) {L## #name, name},
    static const stNamed named[] = {TDX_COMMAND_IDS(TDX_NAMED_ID)};
#undef TDX_NAMED_ID
    // Must stop the test on a mismatch, because the loop indexes both arrays up to kCommandCount.
    ASSERT_EQ(std::size(named), kCommandCount);
    for (size_t i = 0; i < kCommandCount; ++i) {
        const stCommandInfo info = stCommandInfo::FromRow(g_commandTable[i]);
        EXPECT_EQ(info.m_strIDName, wxString(named[i].m_pName)) << i;
        EXPECT_EQ(info.NumericId(), named[i].m_nId) << info.m_strIDName;
    }
}

// Each of the ten fields of each row against the typed table, in table order: a swapped
// label, id, key, icon or menu fails here.
TEST(CommandTable, EveryFieldOfEveryRowIsAsTyped)
{
    // Lists only the commands that have a help text. For any other name lookUp gives empty text,
    // so a help text that turns up in another row fails too. The custom shortcuts below work the
    // same way.
    static const std::map<std::wstring, const wchar_t*> helps = {
        {L"ID_FILE_OPEN_FIRST", L"Open first file in compare frame"},
        {L"ID_FILE_SAVE_AS", L"Save File As a custom name"},
        {L"ID_FILE_PRINT_PREVIEW", L"Click to Open Print Preview"},
        {L"ID_FILE_PRINT_RESULT", L"Print result of current file"},
        {L"ID_EDIT_COPY_FRAME_TO_CLIPBOARD", L"Copies Entire text in a frame to Clipboard"},
        {L"ID_VIEW_ALL", L"Shows every thing in Diff"},
        {L"ID_VIEW_RELATIONAL_LINES_MODE", L"Sets relational line mode on off"},
        {L"ID_VIEW_TOOLBAR1", L"Show or hide the toolbar"},
        {L"ID_VIEW_GO", L"Starts diff process"},
        {L"ID_MODE_TEXT_MODE", L"Converts current mode to  Text Mode Compare session "},
        {L"ID_MERGE_FIRST_TO_SECOND", L"Merge First files diffs to Second"},
        {L"ID_MERGE_PROMPT_ON_MERGE", L"Prompts with a dialog when a merge operation is called."},
    };
    static const std::map<std::wstring, const wchar_t*> customShortcuts = {
        {L"ID_FILE_OPEN_FIRST", L"::::"}, {L"ID_FILE_OPEN_SECOND", L"::::"}, {L"ID_FILE_OPEN_THIRD", L"::::"},
        {L"ID_FILE_SAVE_AS", L"::::"},    {L"ID_FILE_CLOSE_ALL_FILES", L":::"},
    };
    // Expands the short cell of the typed table into a list for five schemes, the last with Cmd in
    // place of Ctrl: "Ctrl+L" becomes "Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L". An empty cell, or one
    // that already has a colon, is taken as it stands.
    const auto keys = [](const wxString& cell) {
        if (cell.empty() || cell.Contains(":"))
            return cell;
        wxString mac = cell;
        mac.Replace("Ctrl", "Cmd");
        return cell + ":" + cell + ":" + cell + ":" + cell + ":" + mac;
    };
    const auto lookUp = [](const std::map<std::wstring, const wchar_t*>& map, const wchar_t* name) {
        auto it = map.find(name);
        return wxString(it == map.end() ? L"" : it->second);
    };
    // The loop walks the typed rows and moves through the command table alongside without a bound
    // of its own, so the lengths must agree first.
    ASSERT_EQ(std::size(kTypedCommandRows), kCommandCount);
    size_t n = 0;
    for (const stTypedCommandRow& typed : kTypedCommandRows) {
        // The increment happens here, so the row numbers in the failure messages start at 1.
        const stCommandInfo info = stCommandInfo::FromRow(g_commandTable[n++]);
        stCommandInfo expected;
        expected.m_strLabel = typed.m_pLabel;
        expected.m_strIDName = typed.m_pIDName;
        expected.m_strID = wxString::Format("%d", typed.m_nId);
        expected.m_strDefaultShortcuts = keys(typed.m_pKeys);
        expected.m_strCustomShortcuts = lookUp(customShortcuts, typed.m_pIDName);
        expected.m_strKind = typed.m_pKind;
        expected.m_strHelp = lookUp(helps, typed.m_pIDName);
        expected.m_strMenu = typed.m_pMenu;
        expected.m_strIconName = typed.m_pIcon;
        expected.m_strCustomLabel = typed.m_pMenuLabel;
        // Both records are compared by field index, so a failure names the row, the command and
        // the one field that differs.
        for (size_t field = 0; field < stCommandInfo::kFieldCount; ++field)
            EXPECT_EQ(info.Field(field).ToStdWstring(), expected.Field(field).ToStdWstring()) << "row " << n << " (" << typed.m_pIDName
                                                               << "), field " << field;
    }
}

TEST(CommandRecord, TextFormRoundTripsAndSplitsAtBars)
{
    for (const stCommandRow* row = g_commandTable; row->m_pIDName; ++row) {
        const stCommandInfo info = stCommandInfo::FromRow(*row);
        // Reading back the written text must give an equal record, which holds only as long as no
        // field in the table contains a "|".
        ASSERT_EQ(ParseCommandInfo(SerializeCommandInfo(info)), info) << info.m_strIDName;
    }
    const stCommandInfo open = stCommandInfo::FromRow(*FindCommandRow("ID_FILE_OPEN_FIRST"));
    // The icon name and the menu label are the last two fields; this command has no menu label, so
    // the text ends with the bar before it.
    EXPECT_TRUE(SerializeCommandInfo(open).EndsWith("|OpenFirst|"));

    // A "|" in a field moves the following fields: the reason the maps keep records.
    stCommandInfo barred = open;
    // The menu label is the last of ten fields, so "A|B" yields an eleventh piece. It wraps round
    // to the first field, and the label becomes "B".
    barred.m_strCustomLabel = "A|B";
    EXPECT_EQ(ParseCommandInfo(SerializeCommandInfo(barred)).m_strLabel, "B");
    barred = open;
    // Here the extra bar comes in the first field and pushes the others back by one: the third
    // piece, read as the id, is now the name.
    barred.m_strLabel = "Open|First";
    EXPECT_EQ(ParseCommandInfo(SerializeCommandInfo(barred)).m_strID, "ID_FILE_OPEN_FIRST");
    // Short texts leave the rest empty.
    const stCommandInfo shortText = ParseCommandInfo("L|N|7");
    // The pieces fill the fields in order: label, name, id.
    EXPECT_EQ(shortText.m_strID, "7");
    EXPECT_TRUE(shortText.m_strKind.empty());
    EXPECT_EQ(shortText.NumericId(), 7);
}

// Variants are counted in groups of five. The ten from a to j make two groups, and scheme 1 takes
// the second of f to j, which is g. With six, the last group holds only f, so scheme 1 finds
// nothing; it does not fall back to the earlier group. Scheme numbers outside 0 to 4 give empty
// text.
TEST(Shortcuts, PickTheSchemeOfTheLastGroup)
{
    struct Case {
        const char* list;
        int scheme;
        const char* expected;
    } cases[] = {
        {"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", 4, "Cmd+L"},
        {"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", 0, "Ctrl+L"},
        {"Alt+Ctrl+F:Alt+Ctrl+F:Alt+Ctrl+F:Alt+Cmd+F", 4, ""}, // only four variants
        {"Alt+Ctrl+F:Alt+Ctrl+F:Alt+Ctrl+F:Alt+Cmd+F", 3, "Alt+Cmd+F"},
        {"Shift+F8:Shift+F8:F8:F8:Alt+Shift+P", 2, "F8"},
        {"Shift+F8:Shift+F8:F8:F8:Alt+Shift+P", 0, "Shift+F8"},
        {"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", -1, ""},
        {"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", 5, ""},
        {"a:b:c:d:e:f:g:h:i:j", 1, "g"}, // the last group decides
        {"a:b:c:d:e:f", 1, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdxCommandMaps::SelectShortcut(c.list, c.scheme), c.expected) << c.list << " " << c.scheme;

    // Colons alone count as empty, however many there are, while a single key in any variant, even
    // the last, makes the list set.
    for (const char* empty : {"", "::::", ":::", "::::::::::"})
        EXPECT_TRUE(tdxCommandMaps::IsShortcutListEmpty(empty)) << empty;
    for (const char* set : {"Ctrl+L::::", "Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", "::::X"})
        EXPECT_FALSE(tdxCommandMaps::IsShortcutListEmpty(set)) << set;
}

// The text is the custom label, or the plain label if there is none, then a TAB and the key. The
// scheme's custom variant wins, an empty one falls back to the default of the same scheme, and
// NONE removes the key with its TAB. So "NONE::::" still leaves scheme 4 its "Cmd+G", shown as
// Ctrl+G.
TEST(Shortcuts, MenuTextFollowsCustomListsAndLabels)
{
    // A copy of the table's record. Each case overwrites the three fields it varies, so only the
    // plain label "Open First" comes from the table.
    stCommandInfo info = stCommandInfo::FromRow(*FindCommandRow("ID_FILE_OPEN_FIRST"));
    struct Case {
        const char* custom;
        const char* customLabel;
        const char* defaults;
        int scheme;
        const wchar_t* expected;
    } cases[] = {
        {"::::", "", "Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", 0, L"Open First\tCtrl+L"},
        {"::::", "", "Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", 4, L"Open First\tCtrl+L"}, // Cmd is Ctrl here
        {"NONE:NONE:NONE:NONE:NONE", "", "Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", 0, L"Open First"},
        {"Ctrl+Shift+P::::", "", "Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", 0, L"Open First\tCtrl+Shift+P"},
        // A key set or removed under one scheme leaves the other schemes' defaults.
        {"Ctrl+Shift+P::::", "", "Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", 1, L"Open First\tCtrl+L"},
        {"NONE::::", "", "F3:F3:F3:F3:Cmd+G", 4, L"Open First\tCtrl+G"},
        {":::NONE:", "", "F3:F3:F3:F3:Cmd+G", 3, L"Open First"},
        {"", "Mine", "", 0, L"Mine\t"}, // an empty default variant leaves the TAB
        {"", "", "NONE::::", 0, L"Open First\tNONE"}, // no special meaning in the defaults
    };
    for (const Case& c : cases) {
        info.m_strCustomShortcuts = c.custom;
        info.m_strCustomLabel = c.customLabel;
        info.m_strDefaultShortcuts = c.defaults;
        EXPECT_EQ(tdxCommandMaps::MenuItemText(info, c.scheme), c.expected) << c.custom << " " << c.scheme;
    }
}

// Loads the maps from a commands.xml written for the test into the configuration folder of the
// base fixture.
class CommandMaps : public CommandsHome {
protected:
    tdxCommandMaps Load(const std::string& bytes)
    {
        // The file must be written first, because LoadCommands takes no path and looks for it by
        // itself.
        WriteConfig("commands.xml", bytes);
        tdxCommandMaps maps;
        maps.LoadCommands();
        return maps;
    }
    // Gives an empty record for an unknown name, so that a failed lookup shows up as a wrong text
    // and not as a null pointer. The reference otherwise points into the maps and is good only
    // while they live; a temporary from Load lasts to the end of the statement it is used in.
    static const stCommandInfo& Menu(const tdxCommandMaps& maps, const char* name)
    {
        // Static, because the function returns a reference to it.
        static const stCommandInfo none;
        const stCommandInfo* info = maps.FindMenuCommand(name);
        return info ? *info : none;
    }
};

// An entry sets both custom fields, and an attribute it leaves out counts as empty. Entries apply
// in file order, so the second one for ID_VIEW_GO wins. An unknown name adds nothing, which is why
// both maps keep exactly kCommandCount records.
TEST_F(CommandMaps, OverlayReplacesBothFieldsInBothMaps)
{
    const tdxCommandMaps maps = Load(R"(<?xml version="1.0"?>
<COMMANDS version="2.2.2.0">
  <!-- a comment -->
  <CommandItem Name="ID_FILE_PRINT_RESULT" CustomShortcut="Ctrl+Shift+P::::"/>
  <CommandItem Name="ID_NOT_A_COMMAND" CustomShortcut="X::::" CustomLabel="Y"/>
  <Other Name="ID_VIEW_ALL" CustomShortcut="F9::::" CustomLabel="Everything | &amp; &#233;"/>
  <CommandItem Name="ID_VIEW_GO" CustomLabel="first"/>
  <CommandItem Name="ID_VIEW_GO" CustomLabel="second"/>
</COMMANDS>)");
    ASSERT_EQ(maps.m_mapMenuCommands.size(), kCommandCount);
    ASSERT_EQ(maps.m_mapToolCommands.size(), kCommandCount);
    const stCommandInfo& print = Menu(maps, "ID_FILE_PRINT_RESULT");
    EXPECT_EQ(print.m_strCustomShortcuts, "Ctrl+Shift+P::::");
    EXPECT_TRUE(print.m_strCustomLabel.empty()); // the table's "&Print Result" is cleared
    // With the custom label gone, the text falls back to the plain label, which has no "&".
    EXPECT_EQ(tdxCommandMaps::MenuItemText(print, 0), L"Print Result\tCtrl+Shift+P");
    // The menu and tool maps hold separate records, so the overlay has to reach both.
    EXPECT_EQ(*maps.FindToolCommand("ID_FILE_PRINT_RESULT"), print);
    // Any element counts; the label keeps its "|", "&" and accent.
    EXPECT_EQ(Menu(maps, "ID_VIEW_ALL").m_strCustomLabel, wxString::FromUTF8("Everything | & \xC3\xA9"));
    EXPECT_EQ(Menu(maps, "ID_VIEW_GO").m_strCustomLabel, "second");
    EXPECT_EQ(maps.FindMenuCommand("ID_NOT_A_COMMAND"), nullptr);
    // Untouched commands keep the table's values.
    EXPECT_EQ(Menu(maps, "ID_FILE_SAVE_RESULT").m_strCustomLabel, "Save Result...");
}

TEST_F(CommandMaps, BadFilesLeaveTheTableValues)
{
    // Puts the one entry that matters behind 100000 others, so a reader that stopped early would
    // miss it.
    std::string wide = "<COMMANDS>";
    for (int i = 0; i < 100000; ++i)
        wide += "<CommandItem Name=\"ID_NONE\"/>";
    wide += "<CommandItem Name=\"ID_VIEW_GO\" CustomLabel=\"Go!\"/></COMMANDS>";
    // The binary input states its length of 5, because a plain C string would end at its leading
    // NUL. The input with the unclosed CommandItem has a usable entry before the error, and that
    // entry must not take effect either.
    const std::string inputs[] = {
        "",
        "garbage <<<",
        std::string("\x00\x01\x02\xff\xfe", 5),
        "<COMMANDS><CommandItem Name=\"ID_VIEW_GO\" CustomLabel=\"x\"></COMMANDS>", // not well-formed
        "<!DOCTYPE c SYSTEM \"http://127.0.0.1:9/x.dtd\"><COMMANDS/>",
    };
    for (const std::string& input : inputs) {
        const tdxCommandMaps maps = Load(input);
        EXPECT_EQ(maps.m_mapMenuCommands.size(), kCommandCount);
        // The table has no custom label for ID_VIEW_GO, so an entry taken from a broken file would
        // show here. The next check covers the other direction: a label the table does have must
        // not be lost.
        EXPECT_EQ(Menu(maps, "ID_VIEW_GO").m_strCustomLabel, "") << input.substr(0, 40);
        EXPECT_EQ(Menu(maps, "ID_FILE_SAVE_RESULT").m_strCustomLabel, "Save Result...");
    }
    // A byte that is no UTF-8 is the ISO-8859-1 letter it stands for; the rest of the file
    // counts as it stands.
    const tdxCommandMaps latin1 = Load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><COMMANDS><CommandItem Name=\"ID_VIEW_GO\" "
                                       "CustomShortcut=\"F9::::\" CustomLabel=\"D\xe9marrer \xc3\xa0\"/></COMMANDS>");
    // Both cases occur in one value: the lone byte E9 is read as an accented e, while C3 A0 is a
    // valid UTF-8 pair and stays one letter.
    EXPECT_EQ(Menu(latin1, "ID_VIEW_GO").m_strCustomLabel, wxString::FromUTF8("D\xc3\xa9marrer \xc3\xa0"));
    EXPECT_EQ(Menu(latin1, "ID_VIEW_GO").m_strCustomShortcuts, "F9::::");
    // A wrong root plays no part, and a long flat file is read to its end.
    EXPECT_EQ(Menu(Load("<ROOT><X Name=\"ID_VIEW_GO\" CustomLabel=\"Go\"/></ROOT>"), "ID_VIEW_GO").m_strCustomLabel, "Go");
    EXPECT_EQ(Menu(Load(wide), "ID_VIEW_GO").m_strCustomLabel, "Go!");
    std::remove(Config("commands.xml").c_str());
    EXPECT_EQ(Menu(Load(""), "ID_FILE_OPEN_FIRST").m_strCustomShortcuts, "::::");
}

// Loads twice into the same object. The second file has no entries, so a label "Go" that remained
// would mean that LoadCommands built on the earlier overlay instead of starting from the table.
TEST_F(CommandMaps, ReloadResetsToTheTableAndGroupsFollowMenus)
{
    tdxCommandMaps maps = Load("<C><CommandItem Name=\"ID_VIEW_GO\" CustomLabel=\"Go\"/></C>");
    EXPECT_EQ(Menu(maps, "ID_VIEW_GO").m_strCustomLabel, "Go");
    WriteConfig("commands.xml", "<C/>");
    maps.LoadCommands();
    EXPECT_EQ(Menu(maps, "ID_VIEW_GO").m_strCustomLabel, "");
    // The index is keyed by menu and holds one entry for each command, so its size equals the
    // command count, and counting a key gives the number of commands in that menu.
    maps.BuildMenuGroupIndex();
    EXPECT_EQ(maps.m_mapMenuGroups.size(), kCommandCount);
    EXPECT_EQ(maps.m_mapMenuGroups.count("Help"), 3u);
    EXPECT_EQ(maps.m_mapMenuGroups.count("Folder"), 7u);
}

} // namespace
