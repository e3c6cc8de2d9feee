// The toolbar item table: reading layout files into it and the editing operations.
#include "commands/tdxCommandMaps.h"
#include "commands/tdxToolbarTable.h"
#include "resources/tdxBuiltinLayouts.h"

#include "CommandsFixture.h"

#include <gtest/gtest.h>

namespace {

using tdxtest::CommandsHome;

// "label:IDName" per entry, a header as "label:-".
std::string Dump(const tdxToolbarTable& table)
{
    wxString out;
    for (const auto& [label, info] : table.Entries()) {
        if (!out.empty())
            out += ' ';
        out << label << ':' << (info.m_strIDName.empty() ? wxString("-") : info.m_strIDName);
    }
    return std::string(out.utf8_str());
}

class ToolbarTable : public CommandsHome {
protected:
    // m_table is constructed before this body loads the maps, so the table has to look commands up
    // when a layout is read, not when it is constructed.
    ToolbarTable() { m_maps.LoadCommands(); }

    static std::string Layout(const std::string& bars)
    {
        // The line break after the root tag matters: it keeps the ToolBar element from being the
        // root's first child. The same structure written on one line loads nothing, as two tests
        // below show.
        return "<?xml version=\"1.0\"?>\n<TDX_MENU_TOOL version=\"2.2.2.0\">\n<ToolBar>\n" + bars + "</ToolBar>\n</TDX_MENU_TOOL>\n";
    }
    static std::string Bar(const std::string& label, const std::string& items)
    {
        return "<ToolBarName Label=\"" + label + "\">\n" + items + "</ToolBarName>\n";
    }
    static stCommandInfo Item(const char* name)
    {
        stCommandInfo info;
        info.m_strIDName = name;
        return info;
    }

    tdxCommandMaps m_maps;
    tdxToolbarTable m_table{m_maps};
};

TEST_F(ToolbarTable, BuiltInLayoutGivesAHeaderAndTwentyEightEntries)
{
    WriteConfig("ToolConfig.xml", DefaultToolConfigText());
    m_table.LoadMenuToolFile();
    // One header and 28 items. The header is an empty record under the toolbar's label, so a
    // separator needs a record of its own, as at index 5.
    ASSERT_EQ(m_table.size(), 29u);
    EXPECT_EQ(m_table.Entries()[0].second, stCommandInfo());
    EXPECT_EQ(m_table.Entries()[1].second, *m_maps.FindToolCommand("ID_FILE_SAVE_RESULT"));
    EXPECT_EQ(m_table.Entries()[5].second, tdxToolbarTable::SeparatorRecord());
    EXPECT_EQ(m_table.Entries()[5].second.m_strLabel, "--Separator--");
    EXPECT_TRUE(m_messages.empty());
}

// The user's file is read as the toolbars are built: one that cannot serve gives the
// built-in toolbar to both, without a word here (the start-up check tells the user).
TEST_F(ToolbarTable, UsersFileTakesTheToolbarsVerdict)
{
    WriteConfig("ToolConfig.xml", DefaultToolConfigText());
    m_table.LoadMenuToolFile();
    const std::string builtIn = Dump(m_table);
    for (const std::string& bytes : {std::string("not xml"),
                                     std::string("<OTHER version=\"2.2.2.0\">\n<ToolBar><ToolBarName Label=\"X\"/></ToolBar></OTHER>"),
                                     std::string("<TDX_MENU_TOOL version=\"2.2.2.0\">\n<Other/></TDX_MENU_TOOL>")}) {
        m_table.Clear();
        WriteConfig("ToolConfig.xml", bytes);
        m_table.LoadMenuToolFile();
        EXPECT_EQ(Dump(m_table), builtIn) << bytes;
    }
    // A usable file written on one line: nothing after the root's first child is read.
    m_table.Clear();
    WriteConfig("ToolConfig.xml", "<TDX_MENU_TOOL><ToolBar><ToolBarName Label=\"X\"/></ToolBar></TDX_MENU_TOOL>");
    m_table.LoadMenuToolFile();
    EXPECT_EQ(m_table.size(), 0u);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ToolbarTable, OtherFilesReportBadFilesAndLeaveTheTable)
{
    // One header is put in beforehand so that the check at the end of each pass can tell an
    // untouched table from an emptied or reloaded one.
    m_table.AddToolbar("Keep");
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"not xml", "Document not parsed successfully."},
        {"<OTHER>\n<ToolBar><ToolBarName Label=\"X\"/></ToolBar></OTHER>", "Quit program?"},
        {"<TDX_MENU_TOOL><ToolBar><ToolBarName Label=\"X\"/></ToolBar></TDX_MENU_TOOL>", nullptr}, // one line
    };
    for (const Case& c : cases) {
        m_messages.clear();
        WriteConfig("Other.xml", c.bytes);
        m_table.LoadMenuToolFile(Config("Other.xml"));
        if (c.message) {
            ASSERT_EQ(m_messages.size(), 1u) << c.bytes;
            EXPECT_EQ(m_messages[0].m_text, c.message);
            EXPECT_EQ(m_messages[0].m_caption, "Tandemix Mevo");
        } else {
            EXPECT_TRUE(m_messages.empty());
        }
        EXPECT_EQ(Dump(m_table), "Keep:-") << c.bytes;
    }
}

TEST_F(ToolbarTable, AppendAddsHeadersOnlyForTheStandardToolbars)
{
    WriteConfig("ToolConfig.xml",
                Layout(Bar("main", "<CommandItem IDName =\"ID_VIEW_GO\" />\n") +
                       Bar("Extra", "<CommandItem IDName =\"ID_UNKNOWN\" />\n<Separator/>\n<CommandItem IDName =\"ID_VIEW_ALL\" />\n") +
                       Bar("Empty", "")));
    m_table.ReloadToolbarFile();
    // Entries are ordered by label, so "Extra" comes before "main" although the file has it
    // second. Only "main" gets a header, matched without regard to case; the unknown command is
    // dropped, the separator stays, and "Empty" leaves no entry.
    EXPECT_EQ(Dump(m_table), "Extra:SEP Extra:ID_VIEW_ALL main:- main:ID_VIEW_GO");
}

TEST_F(ToolbarTable, RestoreReplacesMainAndMergeOnly)
{
    WriteConfig("ToolConfig.xml", Layout(Bar("Merge", "<CommandItem IDName =\"ID_VIEW_GO\" />\n") +
                                          Bar("Main|true", "<CommandItem IDName =\"ID_VIEW_ALL\" />\n") +
                                          Bar("Own", "<CommandItem IDName =\"ID_VIEW_REFRESH\" />\n")));
    // The table is empty before this call, so "Own" can only have come from the user's file. The
    // file's "Merge" and "Main|true" are dropped, the latter counting as Main, and the built-in
    // Main is put in.
    m_table.RestoreStandardToolbars();
    const std::string dump = Dump(m_table);
    EXPECT_EQ(dump.find("Merge:"), std::string::npos);
    EXPECT_EQ(dump.find("Main|true"), std::string::npos);
    EXPECT_NE(dump.find("Own:- Own:ID_VIEW_REFRESH"), std::string::npos);
    EXPECT_EQ(dump.find("Main:- Main:ID_FILE_SAVE_RESULT"), 0u);
    // The 29 entries of the built-in toolbar plus the header and the one command of "Own".
    EXPECT_EQ(m_table.size(), 31u);

    // Reset goes further than restore: "Own" is gone too, and the file on disk holds the built-in
    // text again.
    m_table.ResetToolbarsToDefault();
    EXPECT_EQ(m_table.size(), 29u);
    EXPECT_EQ(Read(Config("ToolConfig.xml")), DefaultToolConfigText());
}

TEST_F(ToolbarTable, InsertUsesThePositionAsAHint)
{
    // "B" occupies indices 3 to 7.
    const auto fill = [&] {
        m_table.Clear();
        // A and C get a header and two items, B a header and four: A fills 0 to 2, B 3 to 7, C 8
        // to 10. Position 1000 lies past the end, so each item goes after the last one of its
        // label.
        for (const char* label : {"A", "B", "C"}) {
            m_table.AddToolbar(label);
            for (int i = 0; i < (label[0] == 'B' ? 4 : 2); ++i)
                m_table.InsertToolbarItem(label, Item(i == 0 ? "i0" : i == 1 ? "i1" : i == 2 ? "i2" : "i3"), 1000);
        }
    };
    fill();
    ASSERT_EQ(Dump(m_table), "A:- A:i0 A:i1 B:- B:i0 B:i1 B:i2 B:i3 C:- C:i0 C:i1");
    // Positions 3, 5 and 8 keep B in one piece and are used as given; 3 puts the item before B's
    // header. Position 2 becomes 3, while 0, 10 and 99 become 8, right after B's last item.
    struct Case {
        unsigned position;
        size_t expected;
    } cases[] = {{5, 5}, {8, 8}, {2, 3}, {3, 3}, {0, 8}, {10, 8}, {99, 8}};
    for (const Case& c : cases) {
        fill();
        m_table.InsertToolbarItem("B", Item("NEW"), c.position);
        EXPECT_EQ(m_table.Entries().at(c.expected).second.m_strIDName, "NEW") << c.position;
        EXPECT_EQ(m_table.Entries().at(c.expected).first, "B");
    }
    fill();
    m_table.InsertToolbarItem("AA", Item("NEW"), 0); // a new label where its order puts it
    // A takes 0 to 2, so AA lands at 3, before B; the hint 0 would break the order by label.
    EXPECT_EQ(m_table.Entries().at(3).first, "AA");
}

TEST_F(ToolbarTable, RemoveAndMoveKeepTheRestInOrder)
{
    m_table.AddToolbar("Main");
    for (const char* name : {"X", "Y", "X", "Z"})
        m_table.InsertToolbarItem("Main", Item(name), 1000);
    m_table.AddToolbar("Next");
    m_table.InsertToolbarItem("Next", Item("X"), 1000);

    // Positions count from 1 here: 2 means Entries()[1], the first X. In the same way 5 is Z and 7
    // is the X of "Next"; 0 names no entry, so that call changes nothing.
    m_table.MoveToolbarItemDown(2); // X after Y
    EXPECT_EQ(Dump(m_table), "Main:- Main:Y Main:X Main:X Main:Z Next:- Next:X");
    m_table.MoveToolbarItemDown(5); // last of Main: the successor is another toolbar's
    m_table.MoveToolbarItemDown(7); // last of the table
    m_table.MoveToolbarItemDown(0);
    EXPECT_EQ(Dump(m_table), "Main:- Main:Y Main:X Main:X Main:Z Next:- Next:X");

    m_table.RemoveToolbarItems("Main", {"X"});
    EXPECT_EQ(Dump(m_table), "Main:- Main:Y Main:Z Next:- Next:X");
    m_table.RemoveToolbarItems("Main", {""}); // the header
    EXPECT_EQ(Dump(m_table), "Main:Y Main:Z Next:- Next:X");
    // This index counts from 0, unlike the position of a move: 0 removes Main:Y. Three entries are
    // left, so size() is 3, one past the last index, and the second call changes nothing.
    m_table.RemoveToolbarItemAt(0);
    m_table.RemoveToolbarItemAt(static_cast<unsigned>(m_table.size()));
    EXPECT_EQ(Dump(m_table), "Main:Z Next:- Next:X");
    m_table.RemoveToolbar("Next");
    EXPECT_EQ(Dump(m_table), "Main:Z");

    tdxToolbarTable copy(m_maps);
    copy.AssignToolbarTable(m_table);
    EXPECT_EQ(Dump(copy), "Main:Z");
    m_table.Clear();
    m_table.RemoveToolbarItemAt(0);
    EXPECT_EQ(m_table.size(), 0u);
}

} // namespace
