// The key page's window-free half: key names and prefixes, key comparison, the slot update,
// the sorted command rows, the owner look-up, and the rewrite of commands.xml.
#include "preferences/tdxShortcutKeys.h"
#include "preferences/tdxShortcutStore.h"

#include "commands/tdxCommandMaps.h"
#include "support/TempDir.h"

#include <wx/defs.h>
#include <wx/ffile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The mask bits are 1 for Alt, 2 for Ctrl and 4 for Shift. A pressed key that is itself a modifier
// joins the set, so mask 2 with WXK_SHIFT gives "Ctrl + Shift + ", the same text as mask 6 with a
// letter.
TEST(ShortcutKeys, PrefixFoldsThePressedModifierInCtrlShiftAltOrder)
{
    // Two rows give no prefix for less plain reasons: Ctrl pressed with an empty mask adds
    // nothing, and a bit beyond the three known ones (8 | 2) empties the whole prefix instead of
    // being ignored.
    struct Case {
        int mask;
        int key;
        const wchar_t* prefix;
    } const cases[] = {
        {7, 'K', L"Ctrl + Shift + Alt + "},   {6, WXK_ALT, L"Ctrl + Shift + Alt + "},
        {5, WXK_CONTROL, L"Ctrl + Shift + Alt + "}, {3, WXK_SHIFT, L"Ctrl + Shift + Alt + "},
        {6, 'K', L"Ctrl + Shift + "},         {2, WXK_SHIFT, L"Ctrl + Shift + "},
        {4, WXK_CONTROL, L"Ctrl + Shift + "}, {3, 'H', L"Ctrl + Alt + "},
        {2, WXK_ALT, L"Ctrl + Alt + "},       {1, WXK_CONTROL, L"Ctrl + Alt + "},
        {5, 'K', L"Shift + Alt + "},          {4, WXK_ALT, L"Shift + Alt + "},
        {1, WXK_SHIFT, L"Shift + Alt + "},    {4, 'K', L"Shift + "},
        {2, 'L', L"Ctrl + "},                 {1, 'X', L"Alt + "},
        {0, WXK_CONTROL, L""},                {8 | 2, 'K', L""},
        {0, 'K', L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdxKeyPrefix(c.mask, c.key), wxString(c.prefix)) << c.mask << " " << c.key;
}

TEST(ShortcutKeys, KeyNamesAsWritten)
{
    // Modifier names carry their own " + ", so they read like a prefix with the key still to come.
    // Codes without a name, such as Home, End and the numpad's Enter, give an empty string.
    struct Case {
        int code;
        const wchar_t* name;
    } const cases[] = {
        {WXK_BACK, L"BACKSPACE"}, {WXK_TAB, L"TAB"},        {WXK_ESCAPE, L"ESC"},   {WXK_DELETE, L"DEL"},
        {WXK_SHIFT, L"Shift + "}, {WXK_ALT, L"Alt + "},     {WXK_CONTROL, L"Ctrl + "},
        {WXK_CAPITAL, L"CAPSLOCK"}, {WXK_LEFT, L"Left"},    {WXK_DOWN, L"Down"},    {WXK_INSERT, L"INS"},
        {WXK_NUMPAD0, L"Num 0"},  {WXK_NUMPAD9, L"Num 9"},  {WXK_F1, L"F1"},        {WXK_F12, L"F12"},
        {WXK_NUMLOCK, L"NUMLOCK"}, {WXK_SCROLL, L"SCROLLLOCK"}, {WXK_NUMPAD_INSERT, L"Num Ins"},
        {WXK_HOME, L""},          {WXK_END, L""},           {WXK_PAGEDOWN, L""},    {WXK_NUMPAD_ENTER, L""},
        {WXK_NUMPAD_DIVIDE, L""}, {'K', L"K"},              {'5', L"5"},            {' ', L" "},
        {';', L";"},              {0, L""},             {WXK_RETURN, L"Enter"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdxKeyName(c.code), wxString(c.name)) << c.code;
    // Compacting takes out every space, which turns the display form into the form used in the key
    // lists.
    EXPECT_EQ(tdxCompactKey(L"Ctrl + Shift + K"), wxString(L"Ctrl+Shift+K"));
    // The space key's name is itself a space, so Ctrl with it compacts to a bare "Ctrl+", which
    // the usable-key test below expects to be refused.
    EXPECT_EQ(tdxCompactKey(L"Ctrl +  "), wxString(L"Ctrl+"));
}

TEST(ShortcutKeys, KeysCompareAsKeyAndModifierSet)
{
    // Modifiers compare as a set, with Cmd counted as Ctrl, while the key itself is
    // case-sensitive. In "Ctrl++" the second plus is the key. An empty string or a modifier
    // without a key matches nothing, and two empty strings are not the same key either; otherwise
    // two unassigned slots would look like a clash.
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } const cases[] = {
        {L"Ctrl+Alt+H", L"Alt+Ctrl+H", true},    {L"Ctrl+Shift+L", L"Shift+Ctrl+L", true},
        {L"Cmd+L", L"Ctrl+L", true},             {L"Alt+Cmd+F", L"Ctrl+Alt+F", true},
        {L"Ctrl+L", L"Ctrl+Shift+L", false},     {L"Ctrl+L", L"Ctrl+l", false},
        {L"Ctrl++", L"Ctrl++", true},            {L"Ctrl++", L"Ctrl+=", false},
        {L"F9", L"F9", true},                    {L"", L"", false},
        {L"Ctrl+", L"Ctrl+L", false},            {L"Hyper+L", L"Ctrl+L", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdxSameKey(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(ShortcutKeys, OnlyKeysTheMenusCanTakeAreUsable)
{
    for (const wchar_t* key : {L"F9", L"Ctrl+Alt+H", L"Ctrl+Shift+Alt+K", L";", L"Ctrl+;", L"DEL", L"Left", L"TAB", L"ESC", L"Enter"})
        EXPECT_TRUE(tdxIsUsableKey(key)) << key;
    // A colon cannot be a key because it separates the scheme fields in a stored list. Modifiers
    // without a key, the compacted numpad names, the lock keys and non-ASCII characters are
    // refused too.
    for (const wchar_t* key : {L"", L"Ctrl+", L"Ctrl+Shift+", L":", L"Ctrl+:", L"Num0", L"NumIns", L"CAPSLOCK",
                               L"NUMLOCK", L"SCROLLLOCK", L"\u00e9", L"Ctrl+\u0416"})
        EXPECT_FALSE(tdxIsUsableKey(key)) << key;
}

TEST(ShortcutKeys, SlotUpdate)
{
    // A list holds one field per scheme, 0 to 4, joined by colons. Short lists are padded to five
    // fields, so ":::" becomes "::::", and a trailing sixth empty field is cut. With drop set, F9
    // stays out of a list that has fields, yet F7 is still written into an empty one. An empty key
    // leaves an empty list empty, and a scheme outside 0 to 4 returns an empty string whatever the
    // list holds.
    struct Case {
        int scheme;
        const wchar_t* list;
        const wchar_t* key;
        bool drop;
        const wchar_t* expected;
    } const cases[] = {
        {2, L"", L"F7", true, L"::F7::"}, // an empty list skips the field test
        {1, L"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", L"NONE", false, L"Ctrl+L:NONE:Ctrl+L:Ctrl+L:Cmd+L"},
        {0, L"::::", L"F9", true, L"::::"},
        {0, L"::::", L"F9", false, L"F9::::"},
        {3, L"", L"", false, L""},
        {0, L"Alt+Ctrl+F:Alt+Ctrl+F:Alt+Ctrl+F:Alt+Cmd+F", L"X", false, L"X:Alt+Ctrl+F:Alt+Ctrl+F:Alt+Cmd+F:"},
        {4, L":::", L"", false, L"::::"},
        {0, L"a:b:c:d:e:", L"X", false, L"X:b:c:d:e"},
        {0, L"a:b:c:d:e:f:g:h:i:j:k:l", L"X", false, L"X:l:::"}, // the last group decides
        {5, L"a::::", L"X", false, L""},
        {-1, L"", L"X", false, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdxSetSchemeKey(c.scheme, c.list, c.key, c.drop), wxString(c.expected))
            << c.scheme << " " << c.list;
    EXPECT_EQ(tdxGetSchemeKey(4, L"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L"), wxString(L"Cmd+L"));
    // This list has four fields, so scheme 4 has none to read and the result is empty, as it is
    // for a scheme out of range.
    EXPECT_EQ(tdxGetSchemeKey(4, L"Alt+Ctrl+F:Alt+Ctrl+F:Alt+Ctrl+F:Alt+Cmd+F"), wxString());
    EXPECT_EQ(tdxGetSchemeKey(7, L"a:b:c:d:e"), wxString());
}

// Loads from a path that should not exist, so the entries come from the built-in table with blank
// custom lists. The count of 174 and the default keys expected below rest on that.
tdxKeyMap TableKeyMap()
{
    tdxCommandMaps maps;
    maps.LoadCommands(L"/nonexistent/commands.xml");
    return tdxBuildKeyMap(maps);
}

// Returns an index or -1, the same form as tdxFindKeyOwner, so the two results can be compared
// directly.
int EntryOf(const tdxKeyMap& map, const wchar_t* idName)
{
    const auto found = std::find_if(map.begin(), map.end(), [&](const stKeyMapEntry& e) { return e.m_strIDName == idName; });
    return found == map.end() ? -1 : int(found - map.begin());
}

TEST(ShortcutKeys, WorkingCopyRowsSortByCodeUnit)
{
    tdxKeyMap map = TableKeyMap();
    ASSERT_EQ(map.size(), 174u);
    // Joins all seven fields of the first entry, so one comparison pins both their content and
    // which field each value landed in.
    EXPECT_EQ(map[0].m_strId + L";" + map[0].m_strMenu + L";" + map[0].m_strLabel + L";" + map[0].m_strIDName + L";"
                  + map[0].m_strDefaults + L";" + map[0].m_strCustom + L";" + map[0].m_strHelp,
              wxString(L"30001;File;Open First;ID_FILE_OPEN_FIRST;Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L;::::;"
                       L"Open first file in compare frame"));
    // A ";" in a custom list is kept: entries are records, not joined text.
    map[0].m_strCustom = L";;:";

    const std::vector<stKeyRow> rows = tdxKeyRows(map, 0);
    ASSERT_EQ(rows.size(), map.size());
    // Looks up by name and menu together because a name alone is not unique: "Text Mode" appears
    // under both Session and Mode.
    auto position = [&](const wchar_t* name, const wchar_t* menu) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].m_strName == name && rows[i].m_strMenu == menu)
                return int(i);
        return -1;
    };
    // The longer name comes first because the bar takes part in the sort: after "Copy", the space
    // (0x20) sorts before "|" (0x7C).
    EXPECT_LT(position(L"Copy Frame to Clipboard", L"Edit"), position(L"Copy", L"Edit"));
    // Equal names: the default keys decide ("Ctrl+Shift+T" before "Ctrl+T").
    EXPECT_LT(position(L"Text Mode", L"Session"), position(L"Text Mode", L"Mode"));
    EXPECT_GE(position(L"Save As", L"File"), 0);
    // The sort text starts with the name and "|".
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE((rows[i - 1].m_strName + L"|").compare(rows[i].m_strName + L"|"), 0) << rows[i].m_strName;

    const int open = position(L"Open First", L"File");
    ASSERT_GE(open, 0);
    // A row keeps the index of its map entry, which is how a sorted row leads back to the unsorted
    // map.
    EXPECT_EQ(map[rows[size_t(open)].m_nEntry].m_strCustom, wxString(L";;:"));
    EXPECT_TRUE(rows[size_t(open)].m_bBold);
    EXPECT_FALSE(rows[size_t(position(L"Copy Frame to Clipboard", L"Edit"))].m_bBold);
    // A scheme outside 0-4 shows every row in normal weight.
    for (const stKeyRow& row : tdxKeyRows(map, 7))
        EXPECT_FALSE(row.m_bBold) << row.m_strName;
}

TEST(ShortcutKeys, OwnerLookUp)
{
    tdxKeyMap map = TableKeyMap();
    const int layout = EntryOf(map, L"ID_WINDOW_3_WAY_HORIZONTAL_LAYOUT");
    const int open = EntryOf(map, L"ID_FILE_OPEN_FIRST");
    EXPECT_EQ(tdxFindKeyOwner(map, 0, L"Ctrl+Alt+H"), layout);
    EXPECT_EQ(tdxFindKeyOwner(map, 0, L"Ctrl+L"), open);
    EXPECT_EQ(tdxFindKeyOwner(map, 4, L"Ctrl+L"), open); // "Cmd+L" is the Ctrl key
    EXPECT_EQ(tdxFindKeyOwner(map, 0, L"F9"), -1);
    // Blank slots must not count as owners of the empty key, or the look-up would return an
    // unassigned command.
    EXPECT_EQ(tdxFindKeyOwner(map, 0, L""), -1);

    // A custom "NONE" hides the default; a custom key replaces it.
    map[size_t(open)].m_strCustom = L"NONE::::";
    EXPECT_EQ(tdxFindKeyOwner(map, 0, L"Ctrl+L"), -1);
    // NONE is a marker and not a key, so it has no owner even while it stands in this very slot.
    EXPECT_EQ(tdxFindKeyOwner(map, 0, L"NONE"), -1);
    EXPECT_FALSE(map[size_t(open)].HasShortcut(0));
    // Only field 0 holds NONE; field 1 is blank, so scheme 1 still falls back to its default
    // Ctrl+L.
    EXPECT_TRUE(map[size_t(open)].HasShortcut(1));
    map[size_t(open)].m_strCustom = L"F9::::";
    EXPECT_EQ(tdxFindKeyOwner(map, 0, L"F9"), open);
    EXPECT_EQ(tdxFindKeyOwner(map, 1, L"F9"), -1);
    // The row key is the menu and the label run together with no separator: "File" and "Open
    // First".
    EXPECT_EQ(tdxFindEntryByRowKey(map, L"FileOpen First"), open);
    EXPECT_EQ(tdxFindEntryByRowKey(map, L""), -1);
}

TEST(ShortcutStore, StoredListDropsARepeatOfTheDefault)
{
    // A custom key equal to the default is blanked, and equality ignores modifier order:
    // "Ctrl+Alt+H" repeats "Alt+Ctrl+H". NONE differs from the default and stays. A short list is
    // padded when there are defaults, but with none "F5:F6" comes back as it was.
    struct Case {
        const wchar_t* defaults;
        const wchar_t* custom;
        int scheme;
        const wchar_t* stored;
    } const cases[] = {
        {L"Alt+Ctrl+H::::", L"Ctrl+Alt+H::::", 0, L"::::"},
        {L"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", L"::F9::", 2, L"::F9::"},
        {L"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", L"::NONE::", 2, L"::NONE::"},
        {L"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", L":::", 0, L"::::"},
        {L"", L"", 0, L""},
        {L"", L"F5:F6", 0, L"F5:F6"},
    };
    for (const Case& c : cases) {
        stKeyMapEntry entry;
        entry.m_strDefaults = c.defaults;
        entry.m_strCustom = c.custom;
        EXPECT_EQ(tdxStoredCustomList(entry, c.scheme), wxString(c.stored)) << c.custom;
    }
}

// Each element covers one case: a short list behind an entity, a NONE to overwrite, a name not in
// the map, and a different element that shares a known name but has no CustomShortcut.
std::string Fixture()
{
    return "<?xml version=\"1.0\" encoding=\"ASCII\"?>\n"
           "<!DOCTYPE COMMANDS [<!ENTITY who \"x\">]>\n"
           "<COMMANDS version=\"2.2.2.0\">\n"
           "  <!-- kept -->\n"
           "  <CommandItem Name=\"ID_FILE_OPEN_FIRST\" CustomShortcut=\":::\" CustomLabel=\"&who;\"/>\n"
           "  <CommandItem Name=\"ID_FILE_OPEN_SECOND\" CustomShortcut=\"::NONE::\" CustomLabel=\"\"/>\n"
           "  <CommandItem Name=\"ID_UNKNOWN\" CustomShortcut=\"F1::::\" CustomLabel=\"\"/>\n"
           "  <Other Name=\"ID_FILE_OPEN_FIRST\" CustomLabel=\"&#233;\"/>\n"
           "</COMMANDS>\n";
}

TEST(ShortcutStore, RewriteChangesOnlyCustomShortcutOfMatchingNames)
{
    tdxKeyMap map = TableKeyMap();
    map[size_t(EntryOf(map, L"ID_FILE_OPEN_FIRST"))].m_strCustom = L"::F9::";
    // The map wins over the file: ID_FILE_OPEN_SECOND has a blank custom list in the map, so the
    // file's "::NONE::" becomes "::::". Matching goes by the Name attribute and not by the
    // element, which is why Other gains a CustomShortcut.
    const std::string out = tdxRewriteShortcutsXml(Fixture(), map, 2);
    // The scheme's slot keeps F9; the duplicate Name is written too, the unknown one kept,
    // entities and the comment pass through, non-ASCII comes back as a reference.
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"ASCII\"?>\n"
                   "<!DOCTYPE COMMANDS [\n"
                   "<!ENTITY who \"x\">\n"
                   "]>\n"
                   "<COMMANDS version=\"2.2.2.0\">\n"
                   "  <!-- kept -->\n"
                   "  <CommandItem Name=\"ID_FILE_OPEN_FIRST\" CustomShortcut=\"::F9::\" CustomLabel=\"&who;\"/>\n"
                   "  <CommandItem Name=\"ID_FILE_OPEN_SECOND\" CustomShortcut=\"::::\" CustomLabel=\"\"/>\n"
                   "  <CommandItem Name=\"ID_UNKNOWN\" CustomShortcut=\"F1::::\" CustomLabel=\"\"/>\n"
                   "  <Other Name=\"ID_FILE_OPEN_FIRST\" CustomLabel=\"&#233;\" CustomShortcut=\"::F9::\"/>\n"
                   "</COMMANDS>\n");
    // An empty result means nothing should be written. The three causes here are a scheme out of
    // range, no Name known to the map, and XML that does not parse.
    EXPECT_TRUE(tdxRewriteShortcutsXml(Fixture(), map, 5).empty());
    EXPECT_TRUE(tdxRewriteShortcutsXml("<COMMANDS><CommandItem Name=\"ID_X\"/></COMMANDS>", map, 0).empty());
    EXPECT_TRUE(tdxRewriteShortcutsXml("<COMMANDS><CommandItem Name=", map, 0).empty());
}

// Reads in binary mode so that line ends are not translated and the comparison is byte for byte.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ShortcutStore, FileFailuresLeaveTheFileWhole)
{
    tdxtest::TempDir dir;
    const tdxKeyMap map = TableKeyMap();
    const std::string path = dir.path() + "/commands.xml";
    EXPECT_EQ(tdxWriteShortcuts(map, 0, wxString::FromUTF8(path)), tdxShortcutWrite::UNREADABLE);
    // A failed write must not leave a new file where there was none.
    EXPECT_FALSE(std::filesystem::exists(path));

    // The first 200 bytes end inside the first CommandItem, so the text is no longer well-formed
    // XML.
    const std::string truncated = Fixture().substr(0, 200);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the next call reads them.
    std::ofstream(path, std::ios::binary) << truncated;
    EXPECT_EQ(tdxWriteShortcuts(map, 0, wxString::FromUTF8(path)), tdxShortcutWrite::UNREADABLE);
    EXPECT_EQ(ReadBytes(path), truncated);

    std::ofstream(path, std::ios::binary) << Fixture();
    // The file is complete again, so the scheme is the only thing left to refuse.
    EXPECT_EQ(tdxWriteShortcuts(map, 9, wxString::FromUTF8(path)), tdxShortcutWrite::BAD_SCHEME);
    // The user's own change replaces the file whole and keeps no copy: a name beside it
    // plays no part.
    std::filesystem::create_directory(path + ".bak");
    EXPECT_EQ(tdxWriteShortcuts(map, 0, wxString::FromUTF8(path)), tdxShortcutWrite::SAVED);
    // The fixture has ":::" but nowhere a quoted "::::", so finding it proves the new lists were
    // written.
    EXPECT_NE(ReadBytes(path).find("CustomShortcut=\"::::\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path + ".bak"));
    // The two entries are commands.xml and the .bak directory; a leftover temporary file would
    // make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

} // namespace
