// The Key Mapping page in the real dialog: key capture from key events (built ones and
// typed ones), Assign with its question, Remove, "&Defaults", and what OK writes to
// commands.xml; the folder display, FTP and Find Duplicates pages round trip.
#include "PrefsFixture.h"
#include "support/RealInput.h"

#include <wx/utils.h>

#include <filesystem>
#include <fstream>

namespace {

// Joins the dialog fixture with the driver for the key page's controls. The driver reaches the
// dialog through KeyDialog, so both halves work on the same window.
class KeyPage : public Preferences, public KeyPageDriver {
protected:
    KeyPage()
    {
        // The directory has to exist before the writer can put commands.xml there, and the file
        // has to be there before a test opens the dialog or edits a list in it.
        CreateConfigDir();
        tdxCommandsXMLWriter::Write();
    }
    // Asked for anew on each call, since tests close the dialog and open another; a pointer kept
    // by the driver would go stale.
    Configuration* KeyDialog() const override { return m_dialog; }
};

// Each case sends key events to the field and then compares the text, the Assign button and the
// owner shown. Modifiers held alone give a prefix such as "Ctrl + ", a full key completes it, and
// letting go of a lone Ctrl empties the field again.
TEST_F(KeyPage, KeyCaptureFromKeyEvents)
{
    TDX_NEED(Open(), "a display");
    SelectCommand(L"Open Second");
    // mods are the modifiers the event reports as held, so a case can give Ctrl+Alt+H in one step
    // without sending the modifier keys themselves.
    struct Step {
        int code;
        int mods;
        bool up; // released as well
    };
    // assign is an int so that -1 can stand beside true and false. For owner, null skips the check
    // while an empty string demands an empty owner field.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const wchar_t* field;
        int assign;           // -1: not checked (no key released)
        const wchar_t* owner; // null: not checked
    } const cases[] = {
        {"Ctrl alone", {{WXK_CONTROL, 0, false}}, L"Ctrl + ", -1, nullptr},
        {"Ctrl then L", {{WXK_CONTROL, 0, false}, {'L', wxMOD_CONTROL, true}}, L"Ctrl + L", true, L"Open First"},
        {"Ctrl Shift K", {{WXK_CONTROL, 0, false}, {WXK_SHIFT, wxMOD_CONTROL, false}, {'K', wxMOD_CONTROL | wxMOD_SHIFT, true}},
         L"Ctrl + Shift + K", true, nullptr},
        {"Ctrl Shift Alt", {{WXK_CONTROL, 0, false}, {WXK_SHIFT, wxMOD_CONTROL, false}, {WXK_ALT, wxMOD_CONTROL | wxMOD_SHIFT, false}},
         L"Ctrl + Shift + Alt + ", -1, nullptr},
        {"Ctrl released", {{WXK_CONTROL, 0, true}}, L"", false, nullptr},
        {"Ctrl+Alt+H", {{'H', wxMOD_CONTROL | wxMOD_ALT, true}}, L"Ctrl + Alt + H", true,
         L"3-Way Comparison Horizontal Layout"},
        {"Delete", {{'K', 0, true}, {WXK_DELETE, 0, true}}, L"", false, nullptr},
        {"Ctrl+Delete", {{WXK_DELETE, wxMOD_CONTROL, true}}, L"Ctrl + DEL", true, nullptr},
        {"Ctrl+Backspace", {{WXK_BACK, wxMOD_CONTROL, true}}, L"Ctrl + BACKSPACE", true, nullptr},
        // Keys no shortcut can hold are refused whole: the field is left empty.
        {"Ctrl+space", {{' ', wxMOD_CONTROL, true}}, L"", false, nullptr},
        {"Home", {{WXK_HOME, 0, true}}, L"", false, nullptr},
        {"Shift+End", {{WXK_END, wxMOD_SHIFT, true}}, L"", false, nullptr},
        {"TAB", {{WXK_TAB, 0, true}}, L"TAB", true, nullptr},
        {"keypad", {{WXK_NUMPAD0, 0, true}}, L"", false, nullptr},
        {"Meta", {{WXK_F5, 0, true}, {'K', wxMOD_META, true}}, L"", false, nullptr},
        {"Meta with Alt is Alt", {{'K', wxMOD_META | wxMOD_ALT, true}}, L"Alt + K", true, nullptr},
        {"an accented letter", {{0xE9, 0, true}}, L"", false, nullptr},
        {"Ctrl and an accented letter", {{0xE9, wxMOD_CONTROL, true}}, L"", false, L""},
        {"a key named by no letter", {{WXK_PAUSE, wxMOD_CONTROL, true}}, L"", false, nullptr},
        {"no key code", {{WXK_NONE, 0, true}}, L"", false, nullptr},
        {"colon", {{':', 0, true}}, L"", false, nullptr},
        {"semicolon", {{';', wxMOD_CONTROL, true}}, L"Ctrl + ;", true, nullptr},
        {"unknown owner", {{WXK_F9, 0, true}}, L"F9", true, L""},
    };
    // All cases run on one dialog, and each starts from the field the last one left. "Delete" and
    // "Meta" therefore press K or F5 first, so that an empty field afterwards shows that something
    // was cleared.
    for (const Case& c : cases) {
        for (const Step& step : c.steps) {
            if (step.up)
                Press(step.code, step.mods);
            else
                SendKey(wxEVT_KEY_DOWN, step.code, step.mods);
        }
        EXPECT_EQ(Field()->GetValue(), wxString(c.field)) << c.what;
        if (c.assign >= 0) {
            EXPECT_EQ(AssignButton()->IsEnabled(), c.assign != 0) << c.what;
        }
        if (c.owner) {
            EXPECT_EQ(Owner()->GetValue(), wxString(c.owner)) << c.what;
        }
    }
    // With the TAB box ticked TAB moves on and leaves the field; Ctrl still writes its prefix.
    Tick(10121, true);
    Press(WXK_F3);
    // In the table above, with the box not ticked, the same key wrote "TAB" into the field.
    Press(WXK_TAB);
    EXPECT_EQ(Field()->GetValue(), wxString(L"F3"));
    SendKey(wxEVT_KEY_DOWN, WXK_TAB, wxMOD_CONTROL);
    EXPECT_EQ(Field()->GetValue(), wxString(L"Ctrl + "));
    // Capturing keys changes no command; an edit is pending only after Assign, Remove or Defaults.
    EXPECT_FALSE(m_dialog->ShortcutsPending());
}

// The same capture with keys typed through the window system, which can reach the field only if
// its page is shown and it has the focus. The order of the steps below follows from that.
TEST_F(KeyPage, TypedCtrlAltHShowsTheKeyAndItsOwner)
{
    TDX_NEED(Open(), "a display");
    m_dialog->GetPageBook()->SetSelection(7);
    SelectCommand(L"Open Second");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return Field()->IsShownOnScreen(); }));
    ASSERT_TRUE(tdxtest::FocusOn(Field()));
    // Emptied so that the text checked below can only come from the typed keys.
    Field()->ChangeValue(wxEmptyString);
    tdxtest::PressKeys("ctrl+alt+h");
    EXPECT_EQ(Field()->GetValue(), wxString(L"Ctrl + Alt + H"));
    EXPECT_EQ(Owner()->GetValue(), wxString(L"3-Way Comparison Horizontal Layout"));
}

// Follows one key from the field through the working copy into commands.xml. A custom list has
// five slots parted by colons, one for each scheme by index, so F9 under scheme 2 gives "::F9::".
TEST_F(KeyPage, AssignUnderWindowsKeysReachesCommandsXml)
{
    TDX_NEED(Open(), "a display");
    ChooseScheme(2);
    SelectCommand(L"Open First");
    // The custom slot is still empty here, so this is the default key. Lists write it without
    // spaces, unlike the field's "Ctrl + L".
    EXPECT_EQ(Existing()->GetItemText(0), wxString(L"Ctrl+L"));
    // Bold marks a command that has a key under the chosen scheme; other tests see it turn normal
    // once NONE is written.
    EXPECT_TRUE(Commands()->GetItemFont(RowOf(L"Open First", L"File")).GetWeight() == wxFONTWEIGHT_BOLD);
    Press(WXK_F9);
    ASSERT_TRUE(AssignButton()->IsEnabled());
    Click(10118);
    // Entry shows the working copy, changed as soon as Assign is clicked. The file is checked only
    // after OK.
    EXPECT_EQ(Entry(L"ID_FILE_OPEN_FIRST").m_strCustom, wxString(L"::F9::"));
    // The new key takes the place of the default one instead of joining it, so there is still one
    // row.
    EXPECT_EQ(Existing()->GetItemCount(), 1);
    EXPECT_EQ(Existing()->GetItemText(0), wxString(L"F9"));
    // Assign uses up the captured key: the field is emptied and the button goes off, so a second
    // click cannot assign it again.
    EXPECT_TRUE(Field()->GetValue().empty());
    EXPECT_FALSE(AssignButton()->IsEnabled());
    EXPECT_TRUE(m_dialog->ShortcutsPending());
    Click(wxID_OK);
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_TRUE(FileHas("ID_FILE_OPEN_FIRST", "::F9::"));
    // Every matching element is rewritten: the four-slot list comes back with five.
    EXPECT_TRUE(FileHas("ID_FILE_CLOSE_ALL_FILES", "::::"));
    EXPECT_EQ(m_options->m_nKeyMapMode, 2);
    ASSERT_FALSE(m_frame->m_applied.empty());
    EXPECT_TRUE(m_frame->m_applied.back());
    // The pending mark goes once the file has been written; AFailedWriteKeepsTheEditsAndTheDialog
    // shows it staying when the write fails.
    EXPECT_FALSE(m_dialog->ShortcutsPending());
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(KeyPage, AssigningAKeyAnotherCommandHoldsAsks)
{
    // Only yes changes anything. The losing command gets NONE and not an empty slot, because an
    // empty slot means the default key, and Open First would then hold Ctrl+L again.
    struct Case {
        int answer;
        const wchar_t* first;  // Open First's custom list after
        const wchar_t* second; // Open Second's
        bool pending;
    } const cases[] = {
        {wxNO, L"::::", L"::::", false},
        {wxCANCEL, L"::::", L"::::", false}, // the question closed
        {wxYES, L"NONE::::", L"Ctrl+L::::", true},
    };
    for (const Case& c : cases) {
        TDX_NEED(Open(), "a display");
        g_messages.clear();
        // Set before the click, because the question is asked and answered while the click is
        // being handled.
        g_messageAnswer = c.answer;
        SelectCommand(L"Open Second");
        Press('L', wxMOD_CONTROL);
        Click(10118);
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_EQ(g_messages[0].caption, wxString(L"Key assignment already exists"));
        EXPECT_EQ(g_messages[0].text, wxString(L"Do you want to add this and delete the existing assignment?"));
        EXPECT_EQ(Entry(L"ID_FILE_OPEN_FIRST").m_strCustom, wxString(c.first)) << c.answer;
        EXPECT_EQ(Entry(L"ID_FILE_OPEN_SECOND").m_strCustom, wxString(c.second)) << c.answer;
        EXPECT_EQ(m_dialog->ShortcutsPending(), c.pending) << c.answer;
        if (c.answer == wxYES) {
            EXPECT_EQ(Commands()->GetItemFont(RowOf(L"Open First", L"File")).GetWeight(), wxFONTWEIGHT_NORMAL);
        }
        // Closing without OK drops the working copy, so the next case starts again from the lists
        // in the file.
        CloseDialog();
    }
    // The command's own key, typed in another order: nothing asked, nothing changed.
    ASSERT_TRUE(Open());
    // The question from the last case is still recorded and would make the check for no messages
    // fail.
    g_messages.clear();
    SelectCommand(L"3-Way Comparison Horizontal Layout", L"Window");
    Press('H', wxMOD_CONTROL | wxMOD_ALT);
    Click(10118);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_FALSE(m_dialog->ShortcutsPending());
    EXPECT_EQ(Owner()->GetValue(), wxString(L"3-Way Comparison Horizontal Layout"));
}

TEST_F(KeyPage, RemoveWritesNoneIntoTheSelectedCommandsSlot)
{
    // Open Second also holds Ctrl+L under "Gnome Keys": Remove hits the selected command only.
    SetFileList("ID_FILE_OPEN_SECOND", "Ctrl+L::::");
    TDX_NEED(Open(), "a display");
    SelectCommand(L"Open Second");
    // Remove works on the row selected in the list of existing keys, so the row has to be chosen
    // first.
    SelectRow(Existing(), 0);
    Click(10119);
    // Clearing the slot would bring back the default key, so a removal is recorded as the word
    // NONE.
    EXPECT_EQ(Entry(L"ID_FILE_OPEN_SECOND").m_strCustom, wxString(L"NONE::::"));
    EXPECT_EQ(Entry(L"ID_FILE_OPEN_FIRST").m_strCustom, wxString(L"::::"));
    EXPECT_EQ(Existing()->GetItemCount(), 0);
    EXPECT_EQ(Commands()->GetItemFont(RowOf(L"Open Second", L"File")).GetWeight(), wxFONTWEIGHT_NORMAL);

    // Under "KDE Keys" the default key goes: ":NONE:::".
    ChooseScheme(1);
    SelectCommand(L"Open Third");
    SelectRow(Existing(), 0);
    // Apply off (as after a new showing): the removal enables it, so OK stores it.
    m_dialog->GetApplyButton()->Disable();
    Click(10119);
    EXPECT_TRUE(m_dialog->GetApplyButton()->IsEnabled());
    Click(wxID_OK);
    EXPECT_TRUE(FileHas("ID_FILE_OPEN_THIRD", ":NONE:::"));
    // The removal made under the first scheme is written by the same OK, although another scheme
    // is shown by then.
    EXPECT_TRUE(FileHas("ID_FILE_OPEN_SECOND", "NONE::::"));
}

// The list starts with Ctrl+J in slots 0, 1 and 2, so that a reset reaching beyond the shown
// scheme would be seen. Scheme 1 empties the middle one only: "Ctrl+J:Ctrl+J:Ctrl+J::" becomes
// "Ctrl+J::Ctrl+J::".
TEST_F(KeyPage, DefaultsResetsTheShownSchemeOfTheWorkingCopyOnly)
{
    SetFileList("ID_FILE_OPEN_FIRST", "Ctrl+J:Ctrl+J:Ctrl+J::");
    TDX_NEED(Open(), "a display");
    ChooseScheme(1);
    // Refusing comes first, so that the unchanged list and the missing pending mark are checked
    // before anything has been edited.
    g_messageAnswer = wxNO;
    Click(10120);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].caption, wxString(L"Restore Keyboard configuration"));
    EXPECT_EQ(g_messages[0].text,
              wxString(L"This will reset the keyboard configuration.\nAll keyboard configurations will be lost-continue?"));
    EXPECT_EQ(Entry(L"ID_FILE_OPEN_FIRST").m_strCustom, wxString(L"Ctrl+J:Ctrl+J:Ctrl+J::"));
    EXPECT_FALSE(m_dialog->ShortcutsPending());

    g_messageAnswer = wxYES;
    Click(10120);
    EXPECT_EQ(Entry(L"ID_FILE_OPEN_FIRST").m_strCustom, wxString(L"Ctrl+J::Ctrl+J::"));
    EXPECT_TRUE(m_dialog->ShortcutsPending());
    // A key assigned after the reset stays: OK writes the working copy, once.
    SelectCommand(L"Open Second");
    Press(WXK_F9);
    Click(10118);
    // Another scheme is shown when OK is clicked, which must neither lose nor move the edits made
    // under scheme 1.
    ChooseScheme(0);
    Click(wxID_OK);
    EXPECT_TRUE(FileHas("ID_FILE_OPEN_FIRST", "Ctrl+J::Ctrl+J::"));
    EXPECT_TRUE(FileHas("ID_FILE_OPEN_SECOND", ":F9:::"));
}

TEST_F(KeyPage, AFailedWriteKeepsTheEditsAndTheDialog)
{
    TDX_NEED(Open(), "a display");
    // Removed only after the dialog has read it, so that the edit can be made as usual and just
    // the write fails.
    std::filesystem::remove(GetCommandsConfigPath().utf8_string());
    ChooseScheme(2);
    SelectCommand(L"Open First");
    Press(WXK_F9);
    Click(10118);
    Click(wxID_OK);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].text, L"Error in writing XML !!!\n\n" + GetCommandsConfigPath() + L": it does not exist");
    EXPECT_EQ(g_messages[0].caption, wxString(L"Tandemix"));
    // After a failed write OK leaves the dialog open with Apply enabled and the edit pending, so
    // the user can try again. The options themselves were stored, as the key map mode below shows.
    EXPECT_TRUE(m_dialog->IsShown());
    EXPECT_TRUE(m_dialog->GetApplyButton()->IsEnabled());
    EXPECT_TRUE(m_dialog->ShortcutsPending());
    EXPECT_EQ(m_options->m_nKeyMapMode, 2); // OK acted as Apply
    // The writer changes an existing file only; it must not create one holding just the edit.
    EXPECT_FALSE(std::filesystem::exists(GetCommandsConfigPath().utf8_string()));

    // A damaged file is no better; a good one takes the edit.
    std::ofstream(GetCommandsConfigPath().utf8_string()) << "<COMMANDS><CommandItem";
    Click(wxID_APPLY);
    EXPECT_EQ(g_messages.size(), 2u);
    // The damaged text is still there byte for byte, so nothing is written when the file cannot be
    // parsed.
    EXPECT_EQ(CommandsXml(), "<COMMANDS><CommandItem");
    // Puts a complete file back. The F9 edit has outlived two failed writes and now goes in
    // without being made again.
    tdxCommandsXMLWriter::Write();
    Click(wxID_OK);
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_TRUE(FileHas("ID_FILE_OPEN_FIRST", "::F9::"));
    // Still the two messages from before, so the write that succeeded reported nothing.
    EXPECT_EQ(g_messages.size(), 2u);
}

TEST_F(KeyPage, CancelDropsTheEditsAndOutOfRangeSchemesShowGnome)
{
    // There is no scheme 7, so the page falls back to index 0, and the bold font shows that the
    // command list is built for that scheme as well.
    m_options->m_nKeyMapMode = 7;
    TDX_NEED(Open(), "a display");
    EXPECT_EQ(Scheme()->GetSelection(), 0);
    EXPECT_EQ(Commands()->GetItemFont(RowOf(L"Open First", L"File")).GetWeight(), wxFONTWEIGHT_BOLD);
    SelectCommand(L"Open Second");
    Press(WXK_F9);
    Click(10118);
    EXPECT_TRUE(m_dialog->ShortcutsPending());
    Click(wxID_CANCEL);
    // Showing the dialog again starts from a fresh working copy: F9 is gone from it, and the file
    // was never touched.
    ShowAgain();
    EXPECT_FALSE(m_dialog->ShortcutsPending());
    EXPECT_EQ(Entry(L"ID_FILE_OPEN_SECOND").m_strCustom, wxString(L"::::"));
    EXPECT_TRUE(FileHas("ID_FILE_OPEN_SECOND", "::::"));
    CloseDialog();

    m_options->m_nKeyMapMode = -1;
    ASSERT_TRUE(Open());
    // Opening corrects the option itself, not only the selection shown.
    EXPECT_EQ(m_options->m_nKeyMapMode, 0);
    EXPECT_EQ(Scheme()->GetSelection(), 0);
}

// Follows each box from its loaded value through a flip, Apply, the file, and options read again
// into a new dialog. The values before the flip are recorded from the options, so the table does
// not have to repeat them.
TEST_F(Preferences, FolderFtpAndFindDuplicatesPagesRoundTrip)
{
    // Each box flipped from its default by the user; the separator box is hidden and keeps
    // what the file holds. Ids 10124-10128 and 10131 are the Folder Synchronization tab's
    // too: the page's own boxes are meant.
    struct Row {
        int page;
        int id;
        // Each row sets exactly one of the two member pointers and leaves the other null, which
        // lets one loop handle both bool options and options kept as int.
        bool tdxOptions::*flag; // or
        int tdxOptions::*number;
        const wchar_t* line;     // in tdx.conf after the flip
    } const rows[] = {
        {2, 10132, &tdxOptions::m_bSyncedWidthChanging, nullptr, L"Synced\\ withd\\ changing=false"},
        {2, 10133, &tdxOptions::m_bAutomaticallyResizeColumns, nullptr, L"to\\ fit\\ the\\ contents=false"},
        {2, 10077, &tdxOptions::m_bShowPreviewFile, nullptr, L"Show\\ Preview\\ File=true"},
        {2, 10078, &tdxOptions::m_bEnableStripesInComparison, nullptr, L"Enable\\ Stripes\\ in\\ Comparison=false"},
        {2, 10079, &tdxOptions::m_bShowFileAndFolderIcons, nullptr, L"Show\\ File\\ and\\ Folder\\ Icons=true"},
        {2, 10080, &tdxOptions::m_bDisplayRootDirectories, nullptr, L"Display\\ Root\\ Directories=true"},
        {8, 10172, nullptr, &tdxOptions::m_nFTPExplorer, L"FTPExplorer=0"},
        {8, 10173, nullptr, &tdxOptions::m_nFTPShowFTPLog, L"FTPShowFTPLog=0"},
        {8, 10174, nullptr, &tdxOptions::m_nFTPUseCRC, L"FTPUseCRC=0"},
        {8, 10175, nullptr, &tdxOptions::m_nFTPShowCRCNSMsg, L"FTPShowCRCNSMsg=0"},
        {9, 10124, &tdxOptions::m_bFindDupPath, nullptr, L"Path=false"},
        {9, 10125, &tdxOptions::m_bFindDupSize, nullptr, L"Size=false"},
        {9, 10126, &tdxOptions::m_bFindDupDateCreated, nullptr, L"Date\\ Created=false"},
        {9, 10127, &tdxOptions::m_bFindDupDateModified, nullptr, L"Date\\ Modified=false"},
        {9, 10128, &tdxOptions::m_bFindDupPermission, nullptr, L"Permission=false"},
        {9, 10131, &tdxOptions::m_bShowMessageIfRemoveFilesFromFindDuplicates, nullptr,
         L"Show\\ Message\\ if\\ remove\\ files\\ from\\ Find\\ Duplicates=false"},
    };
    // Set before opening, so that the hidden box loads false and Apply has to give the same value
    // back.
    m_options->m_bEnableSeparatorsInFolderComparison = false;
    TDX_NEED(Open(), "a display");
    // Searches below one page only; a search of the whole dialog could stop at the other tab's box
    // with the same id.
    auto box = [&](int page, int id) {
        return wxDynamicCast(m_dialog->GetPageBook()->GetPage(size_t(page))->FindWindow(id), wxCheckBox);
    };
    // The comparison with 0 belongs to the int branch alone, so both branches give a bool.
    auto value = [&](const Row& row) { return row.flag ? m_options->*row.flag : m_options->*row.number != 0; };
    EXPECT_FALSE(box(2, 10074)->IsShown());
    EXPECT_FALSE(box(2, 10074)->GetValue());
    std::vector<bool> before;
    for (const Row& row : rows) {
        before.push_back(value(row));
        EXPECT_EQ(box(row.page, row.id)->GetValue(), before.back()) << row.id;
        // SetValue sends no event, so the dialog would not notice the flip. The event is built by
        // hand and sent to this very box, because its id alone may name two.
        box(row.page, row.id)->SetValue(!before.back());
        wxCommandEvent event(wxEVT_CHECKBOX, row.id);
        event.SetEventObject(box(row.page, row.id));
        box(row.page, row.id)->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_TRUE(m_dialog->GetApplyButton()->IsEnabled());
    Click(wxID_APPLY);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(value(rows[i]), !before[i]) << rows[i].id;
    // This option has no row above, so it must come through Apply as it was.
    EXPECT_TRUE(m_options->m_bFindDupVersion);
    EXPECT_FALSE(m_options->m_bEnableSeparatorsInFolderComparison);

    // Ticked again and cancelled: the option stays, the next showing shows it.
    Tick(10078, true);
    Click(wxID_CANCEL);
    EXPECT_FALSE(m_options->m_bEnableStripesInComparison);
    ShowAgain();
    EXPECT_FALSE(box(2, 10078)->GetValue());

    // From here on the values come from the file, so the cancelled tick on 10078 would show up if
    // it had been stored.
    Reload();
    const wxString conf = ConfText();
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(value(rows[i]), !before[i]) << rows[i].id;
        EXPECT_TRUE(conf.Contains(rows[i].line)) << rows[i].line;
    }
    EXPECT_FALSE(m_options->m_bEnableSeparatorsInFolderComparison);
    ASSERT_TRUE(Open());
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(box(rows[i].page, rows[i].id)->GetValue(), !before[i]) << rows[i].id;
}

} // namespace
