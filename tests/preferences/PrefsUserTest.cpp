// The Preferences dialog as a user drives it over the real main window, by clicks, keys
// and typing through the X server: every option of the compare, ignore, file handling,
// date/time, layout and backup pages changed, each store read back from tdx.conf, and
// everything shown again after a restart; keys in the capture field, the window manager's
// close, a refused tab stop, and the page list's fit.
#include "PrefsInput.h"
#include "PrefsProgram.h"

#include "commands/tdxConfigFiles.h"
#include "options/tdxIniText.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxTextCompareFrm.h"
#include "options/tdxValueForms.h"
#include "support/Program.h"
#include "support/XDisplay.h"

#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/treectrl.h>
#include <wx/generic/treectlg.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

using namespace prefsinput;
using tdxtest::Activate;
using tdxtest::PressKeys;
using tdxtest::TypeText;
using tdxtest::WaitIdle;

// Every entry of an option file, "Group/Key" to its text, read as the options store reads
// it (keys that end in a blank keep it).
std::map<wxString, wxString> FileEntries(const wxString& path)
{
    std::map<wxString, wxString> entries;
    std::string bytes;
    if (!tdxini::ReadFileBytes(path.utf8_string(), bytes))
        return entries;
    std::unique_ptr<wxFileConfig> config(tdxini::ConfigFromText(tdxini::DecodeFileText(bytes)));
    wxFileConfig& file = *config;
    wxString group;
    long groupCookie = 0;
    for (bool moreGroups = file.GetFirstGroup(group, groupCookie); moreGroups;
         moreGroups = file.GetNextGroup(group, groupCookie)) {
        file.SetPath(L"/" + group);
        wxString key;
        long keyCookie = 0;
        for (bool more = file.GetFirstEntry(key, keyCookie); more; more = file.GetNextEntry(key, keyCookie))
            entries[group + L"/" + tdxini::FileKey(key)] = file.Read(key, wxString());
        file.SetPath(L"/");
    }
    return entries;
}

// What changed from one reading of the file to the next: "Group/Key=text" lines.
wxString Changes(const std::map<wxString, wxString>& before, const std::map<wxString, wxString>& after)
{
    wxString changes;
    for (const auto& [key, text] : after) {
        const auto old = before.find(key);
        if (old == before.end() || old->second != text)
            changes += key + L"=" + text + L"\n";
    }
    for (const auto& [key, text] : before)
        if (!after.count(key))
            changes += key + L" removed\n";
    return changes;
}

template <class T>
T* FindLabelled(wxWindow* root, const wxString& label)
{
    for (wxWindow* child : root->GetChildren()) {
        if (auto* control = dynamic_cast<T*>(child); control && control->GetLabelText() == label)
            return control;
        if (T* found = FindLabelled<T>(child, label))
            return found;
    }
    return nullptr;
}

// What the program would print on stderr (the library's debug and warning lines), kept
// while it lives; the tests' own quiet is lifted meanwhile, as the program has none.
class LoggedLines : public wxLog {
public:
    LoggedLines() : m_previous(wxLog::SetActiveTarget(this)), m_bWasOn(wxLog::EnableLogging(true)) {}
    ~LoggedLines() override
    {
        wxLog::EnableLogging(m_bWasOn);
        wxLog::SetActiveTarget(m_previous);
    }
    const wxString& Text() const { return m_text; }

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override { m_text += message + L"\n"; }

private:
    wxLog* m_previous;
    bool m_bWasOn;
    wxString m_text;
};

// Whether the keyboard focus is in the window (a list's focus is on its own inner window).
bool HoldsTheFocus(wxWindow* window)
{
    wxWindow* focus = wxWindow::FindFocus();
    while (focus && focus != window)
        focus = focus->GetParent();
    return window && focus == window;
}

class PrefsUser : public PrefsProgram {
protected:
    // The real main window over a compare page; false without a display.
    bool StartProgram() { return StartOverAComparePage(); }
    // Edit > Preferences..., then the window manager's focus on the dialog.
    Configuration* OpenPreferences()
    {
        EXPECT_TRUE(SendPreferencesCommand());
        if (m_dialog) {
            EXPECT_TRUE(Activate(m_dialog));
        }
        return m_dialog;
    }
    void Press(int id)
    {
        wxWindow* button = m_dialog->FindWindow(id);
        ASSERT_TRUE(button && button->IsEnabled()) << id;
        Click(button);
    }
    template <class T> T* Control(int id) { return wxDynamicCast(m_dialog->FindWindow(id), T); }
    wxString ConfPath() const { return g_strConfigFile; }
};

// How a row's control is changed and read back.
enum class Edit { TICK, ITEM, BUTTON, TYPE };

struct stRoundTrip {
    Edit edit;
    const wchar_t* label; // the check box or radio button as shown
    int id;               // the radio box or text box
    int item;             // the radio box item
    const wchar_t* text;  // typed into the text box
    const wchar_t* entry; // "Group/Key" in tdx.conf
    wxString stored;      // its text there
};

wxString Hex(const wchar_t* text) { return HexEncode(text); }

// Every option of the Compare, Ignore Options, File Handling, Date/Time, Application Layout
// and Backup & Save pages, each changed away from its default.
const std::vector<stRoundTrip>& RoundTrips()
{
    static const std::vector<stRoundTrip> rows = {
        {Edit::ITEM, nullptr, 10005, 0, nullptr, L"Settings/Scaled Map or Scrollable Map", L"false"},
        {Edit::TICK, L"Show active line window", 0, 0, nullptr, L"Settings/Show Active Line Window", L"true"},
        {Edit::TICK, L"Differences indicator", 0, 0, nullptr, L"Settings/Indicate Differences in Diff View", L"false"},
        {Edit::TICK, L"Show tabs", 0, 0, nullptr, L"Settings/ShowTabs", L"true"},
        {Edit::TYPE, nullptr, 10009, 0, L"7", L"Settings/TabStopValue", L"7"},
        {Edit::TICK, L"Merge buttons on splitter", 0, 0, nullptr, L"Settings/Merge Buttons on Splitter", L"false"},
        {Edit::TICK, L"Use character to character line comparison", 0, 0, nullptr,
         L"Settings/Use Character to Character Line Comparison", L"true"},
        {Edit::TICK, L"Show line numbers", 0, 0, nullptr, L"Settings/Show Line Numbers", L"false"},
        {Edit::TICK, L"Disable character highlighting", 0, 0, nullptr, L"Settings/DisableCharacterHighlighting", L"true"},
        {Edit::TICK, L"Use double click to select word", 0, 0, nullptr, L"Settings/TMSDblclkWord", L"true"},
        {Edit::TICK, L"Use triple click to select line", 0, 0, nullptr, L"Settings/TMSTripleLine", L"true"},
        {Edit::TICK, L"Decimal offset", 0, 0, nullptr, L"Settings/DecimalOffset", L"false"},
        {Edit::BUTTON, L"Full (byte-by-byte)", 0, 0, nullptr, L"FolderComparison/FolderComparisonMethod", L"1"},
        {Edit::BUTTON, L"Smart (includes text compare with ignore options)", 0, 0, nullptr,
         L"FolderComparison/FolderComparisonMethod", L"2"},
        {Edit::TICK, L"Text mode in result", 0, 0, nullptr, L"FolderComparison/TextModeInResult", L"true"},
        {Edit::TICK, L"Recursive compare", 0, 0, nullptr, L"FolderComparison/FolderCompareRecursiveMode", L"false"},
        {Edit::TICK, L"Force load files in text mode", 0, 0, nullptr, L"FolderComparison/ForceLoadFilesInTextMode", L"true"},
        {Edit::TICK, L"Remember compare mode for file extensions", 0, 0, nullptr,
         L"FolderComparison/RememberCompareModeForFileExtensions", L"false"},
        {Edit::TICK, L"Force load undetected files in specified mode", 0, 0, nullptr,
         L"FolderComparison/ForceLoadUndetectedFilesInSpecifiedMode", L"1"},
        {Edit::ITEM, nullptr, 10026, 1, nullptr, L"FolderComparison/ForceLoadUndetectedFilesInSpecifiedMode", L"2"},
        {Edit::TICK, L"Ignore blank lines", 0, 0, nullptr, L"IgnoreOptions/Ignore Blank lines while Comparing", L"true"},
        {Edit::TICK, L"Ignore case", 0, 0, nullptr, L"IgnoreOptions/Ignore Case while comparing Text", L"true"},
        {Edit::TICK, L"Ignore white space", 0, 0, nullptr, L"IgnoreOptions/Ignore White Spaces while Comparing", L"true"},
        {Edit::TICK, L"Ignore line terminators", 0, 0, nullptr, L"IgnoreOptions/Ignore Line Terminator In Text Compare",
         L"true"},
        {Edit::TYPE, nullptr, 10032, 0, L"  #\"a\\b\"=  ",
         L"IgnoreOptions/Ignore Lines Starting With a particular text or character", Hex(L"  #\"a\\b\"=  ")},
        {Edit::TYPE, nullptr, 10033, 0, L"TODO", L"IgnoreOptions/Ignore Lines which conatin a string", Hex(L"TODO")},
        {Edit::TYPE, nullptr, 10034, 0, L";", L"IgnoreOptions/Ignore Lines which ends with a specified string", Hex(L";")},
        {Edit::TYPE, nullptr, 10035, 0, L"12", L"IgnoreOptions/Ignore First specified numbers of lines ", L"12"},
        {Edit::TYPE, nullptr, 10036, 0, L"-3", L"IgnoreOptions/Ignore Last specified numbers of lines ", L"-3"},
        {Edit::TYPE, nullptr, 10038, 0, L"*.obj;bin", L"IgnoreOptions/IgnoreFoldersFileTypes", Hex(L"*.obj;bin")},
        {Edit::TICK, L"Ignore timestamp differences", 0, 0, nullptr, L"IgnoreOptions/Ignore Timestamp Differences", L"true"},
        {Edit::TICK, L"File change detection", 0, 0, nullptr, L"Settings/Show Message if file is changed outside", L"true"},
        {Edit::TICK, L"Prompt when file/folder path typed in address bar does not exist", 0, 0, nullptr,
         L"Settings/Show Message if file does not exist", L"false"},
        {Edit::TYPE, nullptr, 10082, 0, L" dd yyyy ", L"Display/Set Date and Time Format", Hex(L" dd yyyy ")},
        {Edit::BUTTON, L"Center", 0, 0, nullptr, L"Display/Date Time Alignment", L"1"},
        {Edit::BUTTON, L"Right", 0, 0, nullptr, L"Display/Date Time Alignment", L"2"},
        {Edit::TICK, L"Show progress", 0, 0, nullptr, L"Layout/Show Progress while comparing files", L"false"},
        {Edit::TICK, L"Move to first difference after compare", 0, 0, nullptr,
         L"Layout/Move the view to First Difference after Comparing", L"true"},
        {Edit::TICK, L"Move to next difference after merge", 0, 0, nullptr, L"Layout/Move To Next Difference after compare",
         L"true"},
        {Edit::TICK, L"Scan on refresh only", 0, 0, nullptr, L"Layout/Scan on refresh only", L"false"},
        {Edit::TICK, L"Show session tabs at the top", 0, 0, nullptr, L"Layout/Show Sessions Tab on the Top", L"false"},
        {Edit::TICK, L"Always display Output Window", 0, 0, nullptr, L"Layout/Always Display Output Window", L"false"},
        {Edit::TICK, L"Append summary to Output Window", 0, 0, nullptr, L"Layout/Append Summary To Output Window", L"false"},
        {Edit::TICK, L"Save result in Unicode", 0, 0, nullptr, L"BackupSave/SaveResultinUnicode", L"true"},
        {Edit::TICK, L"Create backup copy", 0, 0, nullptr, L"BackupSave/Create a backup copy of file", L"true"},
        {Edit::TICK, L"Create backup copy of zip archives", 0, 0, nullptr, L"BackupSave/Create a backup copy of Zip Archive",
         L"true"},
        {Edit::ITEM, nullptr, 10105, 3, nullptr, L"BackupSave/Specify Output Formats", L"3"},
    };
    return rows;
}

// What the row's control shows now: the state the row gave it.
wxString Shown(Configuration* dialog, const stRoundTrip& row)
{
    switch (row.edit) {
    case Edit::TICK:
        return FindLabelled<wxCheckBox>(dialog, row.label)->GetValue() ? L"ticked" : L"clear";
    case Edit::BUTTON:
        return FindLabelled<wxRadioButton>(dialog, row.label)->GetValue() ? L"ticked" : L"clear";
    case Edit::ITEM:
        return wxString::Format(L"item %d", wxDynamicCast(dialog->FindWindow(row.id), wxRadioBox)->GetSelection());
    case Edit::TYPE:
        return wxDynamicCast(dialog->FindWindow(row.id), wxTextCtrl)->GetValue();
    }
    return wxString();
}

// The rows of RoundTrips() a page (or two small ones) holds: a test each, so that no one
// test walks every page.
struct stPageRows {
    const char* name;
    size_t first;
    size_t end; // SIZE_MAX: to the last row
};

class PrefsUserPages : public PrefsUser, public testing::WithParamInterface<stPageRows> {};

TEST_P(PrefsUserPages, EveryOptionGoesToTdxConfAndComesBack)
{
    const size_t end = std::min(GetParam().end, RoundTrips().size());
    const std::vector<stRoundTrip> rows(RoundTrips().begin() + GetParam().first, RoundTrips().begin() + end);
    TDX_NEED(StartProgram(), "a display");
    ASSERT_TRUE(OpenPreferences());
    // A first store writes what a fresh file lacks; each row is read against the last one.
    wxCheckBox* tabs = FindLabelled<wxCheckBox>(m_dialog, L"Show tabs");
    Click(tabs);
    ASSERT_TRUE(WaitFor([&] { return tabs->GetValue(); }));
    Click(tabs);
    ASSERT_TRUE(WaitFor([&] { return !tabs->GetValue(); }));
    Press(wxID_APPLY);
    ASSERT_TRUE(WaitFor([&] { return !m_dialog->GetApplyButton()->IsEnabled(); }));
    auto before = FileEntries(ConfPath());
    ASSERT_FALSE(before.empty());

    for (const stRoundTrip& row : rows) {
        SCOPED_TRACE(row.entry);
        wxWindow* control = row.label ? static_cast<wxWindow*>(FindLabelled<wxControl>(m_dialog, row.label))
                                      : m_dialog->FindWindow(row.id);
        ASSERT_TRUE(control);
        ASSERT_TRUE(ShowWindow(control));
        switch (row.edit) {
        case Edit::TICK: {
            auto* box = static_cast<wxCheckBox*>(control);
            const bool was = box->GetValue();
            Click(box);
            ASSERT_TRUE(WaitFor([&] { return box->GetValue() != was; }));
            break;
        }
        case Edit::BUTTON:
            Click(control);
            ASSERT_TRUE(WaitFor([&] { return static_cast<wxRadioButton*>(control)->GetValue(); }));
            break;
        case Edit::ITEM:
            ASSERT_TRUE(ClickRadioItem(static_cast<wxRadioBox*>(control), row.item));
            break;
        case Edit::TYPE:
            Click(control);
            ASSERT_TRUE(WaitFor([&] { return control->HasFocus(); }));
            PressKeys("ctrl+a");
            TypeText(row.text);
            ASSERT_TRUE(WaitFor([&] { return static_cast<wxTextCtrl*>(control)->GetValue() == row.text; }));
            break;
        }
        ASSERT_TRUE(WaitFor([&] { return m_dialog->GetApplyButton()->IsEnabled(); }));
        Press(wxID_APPLY);
        ASSERT_TRUE(WaitFor([&] { return !m_dialog->GetApplyButton()->IsEnabled(); }));
        const auto after = FileEntries(ConfPath());
        // Exactly the row's option changed: a control bound to another option fails here.
        EXPECT_EQ(Changes(before, after).utf8_string(), (wxString(row.entry) + L"=" + row.stored + L"\n").utf8_string());
        before = after;
    }
    std::vector<wxString> shown;
    for (const stRoundTrip& row : rows)
        shown.push_back(Shown(m_dialog, row));
    Press(wxID_OK);
    EXPECT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); }));
    EXPECT_TRUE(g_messages.empty());

    // A new run reads tdx.conf, and the dialog shows every value again.
    Restart();
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(OpenPreferences());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Shown(m_dialog, rows[i]), shown[i]) << rows[i].entry;
}

INSTANTIATE_TEST_SUITE_P(, PrefsUserPages,
                         testing::Values(stPageRows{"Compare", 0, 12}, stPageRows{"FolderCompare", 12, 20},
                                         stPageRows{"Ignore", 20, 31}, stPageRows{"FileHandlingAndDates", 31, 36},
                                         stPageRows{"LayoutAndBackup", 36, SIZE_MAX}),
                         [](const testing::TestParamInfo<stPageRows>& info) { return std::string(info.param.name); });

TEST_F(PrefsUser, KeysInTheCaptureFieldAreCapturedAndTheEditsWait)
{
    TDX_NEED(StartProgram(), "a display");
    ASSERT_TRUE(OpenPreferences());
    wxCheckBox* tabs = FindLabelled<wxCheckBox>(m_dialog, L"Show tabs");
    Click(tabs);
    ASSERT_TRUE(WaitFor([&] { return tabs->GetValue() && m_dialog->GetApplyButton()->IsEnabled(); }));

    auto* field = Control<wxTextCtrl>(10116);
    ASSERT_TRUE(ShowWindow(field));
    Click(field);
    ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
    // The dialog's own keys close it (Escape cancels, Enter is OK); here they are keys. A
    // key no shortcut can hold is refused whole, the field left empty: Super+A is no "A".
    // A lock key is refused the same way, and nothing is printed of it (each is pressed
    // twice, to leave the lock as it was).
    auto* assign = Control<wxButton>(10118);
    struct Case {
        const char* keys;
        const wchar_t* shown;
        bool assignable;
    } const cases[] = {{"Escape", L"ESC", true},
                       {"super+a", L"", false},
                       {"Return", L"Enter", true},
                       {"eacute", L"", false},
                       {"ctrl+shift+k", L"Ctrl + Shift + K", true},
                       {"ctrl+eacute", L"", false},
                       {"KP_0", L"", false},
                       {"Num_Lock", L"", false},
                       {"Num_Lock", L"", false},
                       {"Scroll_Lock", L"", false},
                       {"Scroll_Lock", L"", false},
                       {"Caps_Lock", L"", false},
                       {"Caps_Lock", L"", false},
                       {"F9", L"F9", true}};
    const LoggedLines logged;
    for (const Case& c : cases) {
        PressKeys(c.keys);
        EXPECT_TRUE(WaitFor([&] { return field->GetValue() == c.shown && assign->IsEnabled() == c.assignable; }))
            << c.keys << ": " << field->GetValue() << (assign->IsEnabled() ? ", Assign enabled" : "");
        WaitIdle();
        EXPECT_TRUE(m_dialog->IsShown()) << c.keys;
        EXPECT_TRUE(m_dialog->GetApplyButton()->IsEnabled()) << c.keys;
        EXPECT_TRUE(tabs->GetValue()) << c.keys;
    }
    EXPECT_EQ(logged.Text(), wxString()) << "printed on stderr";
    // The edit made before is still there for OK to store.
    Press(wxID_OK);
    ASSERT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); }));
    EXPECT_EQ(FileEntries(ConfPath())[L"Settings/ShowTabs"], wxString(L"true"));
}

// A button that disables itself when it is pressed hands the keyboard on: Apply to OK, the
// dialog's default button; Assign and Remove to the command list, where the next command is
// picked. Escape cancels the dialog from there, as from anywhere.
TEST_F(PrefsUser, EscapeCancelsAfterAButtonThatDisabledItself)
{
    TDX_NEED(StartProgram(), "a display");
    struct stCase {
        const char* m_pName;
        int m_nButton;
        bool m_bByKeys; // Tab to it and Space, else a click
        int m_nThen;    // where the keyboard goes
    } const cases[] = {
        {"Apply clicked", wxID_APPLY, false, wxID_OK},
        {"Apply by Tab and Space", wxID_APPLY, true, wxID_OK},
        {"Assign clicked", 10118, false, 10048},
        {"Remove clicked", 10119, false, 10048},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ASSERT_TRUE(OpenPreferences());
        auto* button = Control<wxButton>(c.m_nButton);
        ASSERT_NE(button, nullptr);
        if (c.m_nButton == wxID_APPLY) {
            wxCheckBox* tabs = FindLabelled<wxCheckBox>(m_dialog, L"Show tabs");
            ASSERT_TRUE(ShowWindow(tabs));
            Click(tabs);
        } else {
            auto* field = Control<wxTextCtrl>(10116);
            ASSERT_TRUE(ShowWindow(field));
            Click(field);
            ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
            PressKeys("F9");
            ASSERT_TRUE(WaitFor([&] { return Control<wxButton>(10118)->IsEnabled(); }));
            if (c.m_nButton == 10119) {
                // The key given first, then its row in "Existing Key" picked.
                Press(10118);
                auto* existing = Control<wxListCtrl>(10052);
                ASSERT_TRUE(WaitFor([&] { return existing->GetItemCount() == 1; }));
                wxRect row;
                ASSERT_TRUE(existing->GetItemRect(0, row));
                Click(existing, wxPoint(row.x + 10, row.y + row.height / 2));
            }
        }
        ASSERT_TRUE(WaitFor([&] { return button->IsEnabled(); }));
        if (c.m_bByKeys) {
            for (int tabs = 0; tabs < 60 && !HoldsTheFocus(button); ++tabs) {
                PressKeys("Tab");
                WaitIdle();
            }
            ASSERT_TRUE(HoldsTheFocus(button)) << "Tab never reached the button";
            PressKeys("space");
        } else {
            Click(button);
        }
        ASSERT_TRUE(WaitFor([&] { return !button->IsEnabled(); }));
        EXPECT_TRUE(WaitFor([&] { return HoldsTheFocus(m_dialog->FindWindow(c.m_nThen)); }))
            << "the keyboard went to " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "nowhere");
        PressKeys("Escape");
        EXPECT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); })) << "Escape did not cancel";
        if (m_dialog->IsShown())
            Press(wxID_CANCEL);
        ASSERT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); }));
    }
}

// A number box shows the number stored: one past the tab stop's limit the limit, one past
// what a number holds what it holds, a number in another form the number.
TEST_F(PrefsUser, ANumberBoxShowsTheNumberStored)
{
    TDX_NEED(StartProgram(), "a display");
    ASSERT_TRUE(OpenPreferences());
    struct stCase {
        int m_nBox;
        const wchar_t* m_pTyped;
        const wchar_t* m_pShown;
        const wchar_t* m_pEntry; // in tdx.conf
    } const cases[] = {
        {Configuration::ID_TAB_STOP, L"99999999999", L"64", L"Settings/TabStopValue"},
        {Configuration::ID_TAB_STOP, L"007", L"7", L"Settings/TabStopValue"},
        {Configuration::ID_IGNORE_FIRST, L"99999999999", L"2147483647",
         L"IgnoreOptions/Ignore First specified numbers of lines "},
        {Configuration::ID_IGNORE_FIRST + 1, L"-0003", L"-3", L"IgnoreOptions/Ignore Last specified numbers of lines "},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pTyped);
        auto* box = Control<wxTextCtrl>(c.m_nBox);
        ASSERT_TRUE(ShowWindow(box));
        Click(box);
        ASSERT_TRUE(WaitFor([&] { return box->HasFocus(); }));
        PressKeys("ctrl+a");
        TypeText(c.m_pTyped);
        ASSERT_TRUE(WaitFor([&] { return box->GetValue() == c.m_pTyped && m_dialog->GetApplyButton()->IsEnabled(); }));
        Press(wxID_APPLY);
        ASSERT_TRUE(WaitFor([&] { return !m_dialog->GetApplyButton()->IsEnabled(); }));
        EXPECT_EQ(box->GetValue(), c.m_pShown);
        EXPECT_EQ(FileEntries(ConfPath())[c.m_pEntry], c.m_pShown);
        EXPECT_TRUE(g_messages.empty());
    }
    Press(wxID_CANCEL);
}

// A commands.xml that cannot be rewritten after a shortcut edit is told with its path and
// why; the dialog stays open with the edit, which OK writes once the file is back.
TEST_F(PrefsUser, AShortcutFileThatCannotBeWrittenIsToldWithItsPathAndWhy)
{
    TDX_NEED(StartProgram(), "a display");
    const std::string path = GetCommandsConfigPath().utf8_string();
    const std::string kept = path + ".kept";
    struct stCase {
        const char* m_pName;
        bool m_bFolder;    // a folder in its place, else a damaged file
        const char* m_pKey; // a key no command holds yet
        const wchar_t* m_pWhy;
    } const cases[] = {
        {"a folder in its place", true, "F9", L"it is not a regular file"},
        {"damaged", false, "F11", nullptr},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        g_messages.clear();
        ASSERT_TRUE(OpenPreferences());
        std::filesystem::rename(path, kept);
        if (c.m_bFolder)
            std::filesystem::create_directory(path);
        else
            std::ofstream(path) << "<Commands version=\"2.2.2.0\"><CommandItem Name=";
        auto* field = Control<wxTextCtrl>(10116);
        ASSERT_TRUE(ShowWindow(field));
        Click(field);
        ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
        PressKeys(c.m_pKey);
        ASSERT_TRUE(WaitFor([&] { return Control<wxButton>(10118)->IsEnabled(); }));
        Press(10118);
        Press(wxID_OK);
        ASSERT_TRUE(WaitFor([&] { return !g_messages.empty(); }));
        ASSERT_EQ(g_messages.size(), 1u);
        const wxString told = g_messages[0].text;
        const wxString head = L"Error in writing XML !!!\n\n" + wxString::FromUTF8(path) + L": ";
        EXPECT_TRUE(told.StartsWith(head)) << told;
        if (c.m_pWhy)
            EXPECT_EQ(told.Mid(head.length()), c.m_pWhy);
        else
            EXPECT_GT(told.length(), head.length()) << "no reason told";
        EXPECT_TRUE(m_dialog->IsShown());
        std::filesystem::remove_all(path);
        std::filesystem::rename(kept, path);
        Press(wxID_OK);
        ASSERT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); }));
        EXPECT_EQ(g_messages.size(), 1u);
    }
}

TEST_F(PrefsUser, TheWindowManagersCloseAndEscapeActAsCancel)
{
    TDX_NEED(StartProgram(), "a display");
    // The window manager's close request (what its close button and alt+F4 send; openbox's
    // own key binding, pressed on a busy machine, did not always send it), then Escape.
    for (const char* keys : {"", "Escape"}) {
        SCOPED_TRACE(*keys ? keys : "close request");
        ASSERT_TRUE(OpenPreferences());
        wxCheckBox* numbers = FindLabelled<wxCheckBox>(m_dialog, L"Show line numbers");
        ASSERT_TRUE(ShowWindow(numbers));
        ASSERT_TRUE(numbers->GetValue());
        Click(numbers);
        ASSERT_TRUE(WaitFor([&] { return !numbers->GetValue() && m_dialog->GetApplyButton()->IsEnabled(); }));
        // From the Binary tab, which is remembered as the place.
        ASSERT_TRUE(ShowWindow(FindLabelled<wxCheckBox>(m_dialog, L"Decimal offset")));
        if (*keys)
            PressKeys(keys);
        else
            ASSERT_TRUE(tdxtest::RequestClose(tdxtest::XWindowOf(m_dialog)));
        ASSERT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); }));
        EXPECT_FALSE(m_dialog->IsTimerRunning());
        EXPECT_TRUE(m_options->m_bShowLineNumbers);
        EXPECT_NE(FileEntries(ConfPath())[L"Settings/Show Line Numbers"], wxString(L"false"));
        EXPECT_EQ(m_options->m_nLastActiveCfgPage, 0);
        EXPECT_TRUE(g_messages.empty());

        // Shown again, it shows what is in force and waits for a new edit.
        ASSERT_TRUE(OpenPreferences());
        EXPECT_TRUE(numbers->GetValue());
        EXPECT_FALSE(m_dialog->GetApplyButton()->IsEnabled());
        Press(wxID_CANCEL);
        ASSERT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); }));
    }
}

TEST_F(PrefsUser, ARefusedTabStopShowsItsFieldWhereverTheEditWas)
{
    m_options->m_nTabStopValue = -5; // as a hand-edited tdx.conf gives it
    TDX_NEED(StartProgram(), "a display");
    ASSERT_TRUE(OpenPreferences());
    auto* moves = Control<wxCheckBox>(10121);
    ASSERT_TRUE(ShowWindow(moves));
    Click(moves);
    ASSERT_TRUE(WaitFor([&] { return m_dialog->GetApplyButton()->IsEnabled(); }));
    Press(wxID_OK);
    ASSERT_TRUE(WaitFor([&] { return !g_messages.empty(); }));
    EXPECT_EQ(g_messages[0].text, wxString(L"Tab stop value should be greater than 0."));
    EXPECT_EQ(g_messages[0].caption, wxString(L"Tandemix Mevo"));
    // The dialog stays, on the field, its text selected for retyping.
    auto* stop = Control<wxTextCtrl>(Configuration::ID_TAB_STOP);
    EXPECT_TRUE(WaitFor([&] { return stop->IsShownOnScreen() && stop->HasFocus(); }));
    EXPECT_TRUE(m_dialog->IsShown());
    long from = 0, to = 0;
    stop->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, long(stop->GetValue().length()));
    TypeText(L"4");
    Press(wxID_OK);
    ASSERT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); }));
    EXPECT_EQ(m_options->m_nTabStopValue, 4);
    EXPECT_EQ(g_messages.size(), 1u);
}

// The ten page items lie inside the list at the dialog's first size; toggling the tree
// column keeps the height, and a later showing keeps the size.
TEST_F(PrefsUser, AllPageIconsFitAtTheFirstSizeWithTheTreeShownAndHidden)
{
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree shown" : "tree hidden");
        m_options->m_bShowPreferencesTree = tree;
        TDX_NEED(StartProgram(), "a display");
        ASSERT_TRUE(OpenPreferences());
        wxListView* list = m_dialog->GetPageBook()->GetListView();
        ASSERT_TRUE(WaitFor([&] { return list->IsShownOnScreen(); }));
        WaitIdle();
        const wxRect inside(list->GetClientSize());
        for (int n = 0; n < Configuration::kPageCount; ++n) {
            wxRect item;
            ASSERT_TRUE(list->GetItemRect(n, item));
            EXPECT_TRUE(inside.Contains(item)) << n << ": " << item.x << "+" << item.width << " in " << inside.width;
        }
        EXPECT_EQ(m_dialog->GetTree()->IsShownOnScreen(), tree);
        const wxRect screen = wxGetClientDisplayRect();
        EXPECT_TRUE(screen.Contains(m_dialog->GetScreenRect())) << m_dialog->GetScreenRect().width;

        const wxSize first = m_dialog->GetClientSize();
        wxWindow* toggle = m_dialog->FindWindow(Configuration::ID_TREE_TOGGLE);
        Click(toggle);
        ASSERT_TRUE(WaitFor([&] { return m_dialog->GetTree()->IsShownOnScreen() != tree; }));
        WaitIdle();
        const wxSize toggled = m_dialog->GetClientSize();
        EXPECT_EQ(toggled.y, first.y);
        // The column is the tree's width and its border.
        EXPECT_EQ(std::abs(toggled.x - first.x), m_dialog->GetTree()->GetSize().x + 10);
        Click(toggle);
        ASSERT_TRUE(WaitFor([&] { return m_dialog->GetTree()->IsShownOnScreen() == tree; }));
        WaitIdle();
        EXPECT_EQ(m_dialog->GetClientSize(), first);

        Press(wxID_CANCEL);
        ASSERT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); }));
        ASSERT_TRUE(OpenPreferences());
        WaitIdle();
        EXPECT_EQ(m_dialog->GetClientSize(), first);
        Press(wxID_CANCEL);
        Restart();
    }
}

} // namespace

namespace {

// The page shown, as the user sees it: the list's chosen item and its page on screen.
bool PageShown(Configuration* dialog, int page)
{
    wxListbook* book = dialog->GetPageBook();
    return book->GetSelection() == page && book->GetListView()->GetFirstSelected() == page &&
           book->GetPage(size_t(page))->IsShownOnScreen();
}

} // namespace

// Left and Right in the page list step one page each, as Up and Down do, and stop at the
// ends; a click in an item's gap between its icon and its label chooses that item, and one
// beside every item keeps the page chosen.
TEST_F(PrefsUser, ThePageListStepsOnePagePerArrowAndKeepsItsPageOnClicksBesideItems)
{
    TDX_NEED(StartProgram(), "a display");
    ASSERT_TRUE(OpenPreferences());
    wxListView* list = m_dialog->GetPageBook()->GetListView();
    ASSERT_TRUE(ShowWindow(m_dialog->GetPageBook()->GetPage(0)));
    wxRect first;
    ASSERT_TRUE(list->GetItemRect(0, first));
    Click(list, wxPoint(first.x + first.width / 2, first.GetBottom() - 8));
    ASSERT_TRUE(WaitFor([&] { return list->HasFocus() || list->GetChildren()[0]->HasFocus(); }));
    ASSERT_TRUE(WaitFor([&] { return PageShown(m_dialog, 0); }));
    const int last = Configuration::kPageCount - 1;
    struct Step {
        const char* key;
        int page;
    } const steps[] = {{"Right", 1}, {"Right", 2}, {"Right", 3}, {"Left", 2}, {"Down", 3}, {"Up", 2},
                       {"Left", 1}, {"Left", 0}, {"Left", 0}};
    for (const Step& step : steps) {
        PressKeys(step.key);
        EXPECT_TRUE(WaitFor([&] { return PageShown(m_dialog, step.page); }))
            << step.key << " to " << step.page << ", shown " << m_dialog->GetPageBook()->GetSelection();
    }
    for (int page = 1; page <= last; ++page) {
        PressKeys("Right");
        ASSERT_TRUE(WaitFor([&] { return PageShown(m_dialog, page); })) << page;
    }
    PressKeys("Right");
    WaitIdle();
    EXPECT_TRUE(PageShown(m_dialog, last));

    // The gap of each item: inside its bounds, on neither its icon nor its label.
    for (int page : {1, 4, 0}) {
        SCOPED_TRACE(page);
        wxRect bounds;
        ASSERT_TRUE(list->GetItemRect(page, bounds, wxLIST_RECT_BOUNDS));
        wxPoint gap = wxDefaultPosition;
        for (int y = bounds.y + 1; y < bounds.GetBottom() && gap == wxDefaultPosition; ++y) {
            int flags = 0;
            const wxPoint at(bounds.x + bounds.width / 2, y);
            if (list->HitTest(at, flags) == wxNOT_FOUND)
                gap = at;
        }
        ASSERT_NE(gap, wxDefaultPosition) << "no gap in " << bounds.y << "+" << bounds.height;
        Click(list, gap);
        EXPECT_TRUE(WaitFor([&] { return PageShown(m_dialog, page); })) << "shown " << m_dialog->GetPageBook()->GetSelection();
    }
    // Beside the last item.
    wxRect lastItem;
    ASSERT_TRUE(list->GetItemRect(last, lastItem, wxLIST_RECT_BOUNDS));
    if (lastItem.GetRight() + 4 < list->GetClientSize().x) {
        Click(list, wxPoint(lastItem.GetRight() + 3, lastItem.y + lastItem.height / 2));
        WaitIdle();
        EXPECT_TRUE(PageShown(m_dialog, 0));
    }
}

// From each number box the dialog's mnemonics work (Alt+A applies what was typed) while
// letters stay out of it; Enter there is OK.
TEST_F(PrefsUser, MnemonicsAndEnterWorkFromTheNumberBoxes)
{
    TDX_NEED(StartProgram(), "a display");
    ASSERT_TRUE(OpenPreferences());
    struct Case {
        int id;
        const wchar_t* typed;
        const wchar_t* shown;
        const wchar_t* entry; // "Group/Key" in tdx.conf, which Apply sets to the text shown
    } const cases[] = {
        {Configuration::ID_TAB_STOP, L"4x", L"4", L"Settings/TabStopValue"},
        {Configuration::ID_IGNORE_FIRST, L"3", L"3", L"IgnoreOptions/Ignore First specified numbers of lines "},
        {Configuration::ID_IGNORE_LAST, L"q7", L"7", L"IgnoreOptions/Ignore Last specified numbers of lines "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.entry).utf8_string());
        auto* box = Control<wxTextCtrl>(c.id);
        ASSERT_TRUE(box);
        ASSERT_TRUE(ShowWindow(box));
        Click(box);
        ASSERT_TRUE(WaitFor([&] { return box->HasFocus(); }));
        PressKeys("ctrl+a");
        TypeText(c.typed);
        ASSERT_TRUE(WaitFor([&] { return box->GetValue() == c.shown && m_dialog->GetApplyButton()->IsEnabled(); }))
            << box->GetValue();
        PressKeys("alt+a");
        EXPECT_TRUE(WaitFor([&] { return !m_dialog->GetApplyButton()->IsEnabled(); }));
        EXPECT_EQ(FileEntries(ConfPath())[c.entry], wxString(c.shown));
    }
    PressKeys("Return");
    EXPECT_TRUE(WaitFor([&] { return !m_dialog->IsShown(); }));
    EXPECT_TRUE(g_messages.empty());
}

namespace {

// The window as the program has drawn it once it is idle: two pictures in a row the same,
// with the program asleep and no CPU time spent between them. Two equal pictures alone are
// not enough on a loaded machine: a program still waiting for a processor has not yet
// repainted what a closed dialog had covered.
wxImage SteadyCapture(const tdxtest::Program& run, const std::string& window)
{
    long long ticks = run.IdleCpuTicks();
    wxImage last = run.Capture(window);
    wxImage shot;
    tdxtest::WaitFor([&] {
        shot = run.Capture(window);
        const long long now = run.IdleCpuTicks();
        const bool same = ticks >= 0 && now == ticks && tdxtest::ComparePictures(last, shot).m_nPixels == 0;
        last = shot;
        ticks = now;
        return same;
    });
    return last;
}

// The real program over two small files in a home of its own; the window once the compare
// shows its verdict, "" when it does not come.
std::string StartOverTwoFiles(tdxtest::Program& run)
{
    const std::string window = run.WaitForWindow("Tandemix Mevo");
    if (window.empty() || tdxtest::WaitForVerdict(run, window, tdxtest::kStateWaitMs) != tdxtest::Verdict::Different)
        return std::string();
    return window;
}

} // namespace

// The options the program keeps its own copies of, set in the dialog by keys, hold after the
// real program is started again: the next start draws the window as it was drawn after OK
// (the first pane's text a marker column further left without the differences indicator,
// the active line window under the panes), not as before, and tdx.conf holds both.
TEST_F(PrefsUser, OptionsTheProgramCopiesHoldAfterARestart)
{
    TDX_NEED_DISPLAY();
    tdxtest::TempDir home;
    const std::vector<std::string> argv = {TDX_PROGRAM, home.write("a.txt", "one\ntwo\nthree\n"),
                                           home.write("b.txt", "one\n2\nthree\nfour\n")};
    wxImage before, applied;
    {
        tdxtest::Program run(argv, {"HOME=" + home.path()});
        const std::string window = StartOverTwoFiles(run);
        ASSERT_FALSE(window.empty()) << run.Output();
        before = SteadyCapture(run, window);
        // Edit > Preferences...; the Compare page's list has the focus: the third and the
        // fourth stop after it are "Show active line window" and "Differences indicator".
        ASSERT_TRUE(run.OpenMenu(window, "alt+e"));
        run.MenuKeys("r");
        const std::string dialog = run.WaitForWindow("Preferences");
        ASSERT_FALSE(dialog.empty()) << run.Output();
        run.Keys(dialog, "Tab Tab Tab space Tab space Return");
        ASSERT_TRUE(WaitFor([&] { return run.Windows("Preferences").empty(); })) << run.Output();
        applied = SteadyCapture(run, window);
        ASSERT_GT(tdxtest::ComparePictures(before, applied).m_nPixels, 0);
        ASSERT_EQ(run.CloseAndWait(window), 0) << run.Output();
        EXPECT_EQ(tdxtest::NewToolkitWarnings(run), "");
    }
    const std::map<wxString, wxString> stored = FileEntries(wxString::FromUTF8(home.path() + "/.orv/tdx/tdx.conf"));
    EXPECT_EQ(stored.at(L"Settings/Show Active Line Window"), L"true");
    EXPECT_EQ(stored.at(L"Settings/Indicate Differences in Diff View"), L"false");

    tdxtest::Program again(argv, {"HOME=" + home.path()});
    const std::string window = StartOverTwoFiles(again);
    ASSERT_FALSE(window.empty()) << again.Output();
    const wxImage after = SteadyCapture(again, window);
    const int fromApplied = tdxtest::ComparePictures(applied, after).m_nPixels;
    const int fromBefore = tdxtest::ComparePictures(before, after).m_nPixels;
    ASSERT_GE(fromApplied, 0) << "the window came up at another size";
    EXPECT_LT(fromApplied * 10, fromBefore) << fromApplied << " pixels differ from the window after OK, " << fromBefore
                                            << " from the one before";
    ASSERT_EQ(again.CloseAndWait(window), 0) << again.Output();
    EXPECT_EQ(tdxtest::NewToolkitWarnings(again), "");
}
