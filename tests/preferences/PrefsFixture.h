/*
 * Runs the Preferences dialog against option files kept in a temporary home, so a test can act on
 * controls and then read what reached disk. Preferences owns the surroundings: its constructor
 * sets the paths, options and message hook, Open builds the state, frame and dialog on top, and
 * Reload goes back to the files. KeyPageDriver is a separate mix-in that gets its dialog through
 * KeyDialog. Most input is made as wx events handed straight to the controls' handlers, so no
 * pointer or keyboard is involved. Recorded messages are global and are cleared for each fixture.
 */
#pragma once
// The Preferences dialog over a test frame in a private home: messages recorded and
// answered, a fixed clock, and helpers that act as the user does.
#include "preferences/Configuration.h"

#include "support/FrameFixture.h"
#include "support/RealInput.h"

#include "commands/tdxConfigFiles.h"
#include "options/tdxFolders.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/textctrl.h>
#include <wx/choice.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

struct stMessage {
    wxString text;
    wxString caption;
};
inline std::vector<stMessage> g_messages;
// What the recorded box answers.
inline int g_messageAnswer = wxOK;

// Installed as the dialog's message hook, it returns at once with g_messageAnswer, so a test sets
// that answer (wxYES, say) before the step that asks. The style argument is ignored.
inline int RecordMessage(const wxString& text, const wxString& caption, long)
{
    g_messages.push_back({text, caption});
    return g_messageAnswer;
}

// Always 5 March 2025, 14:07:09, so text made from the time can be compared exactly.
inline wxDateTime FixedClock() { return wxDateTime(5, wxDateTime::Mar, 2025, 14, 7, 9); }

// The frame's answer to OK and Apply: saves both files when asked to.
class PrefsFrame : public tdxtest::TestFrame {
public:
    // Calls with changed == false are recorded too but write nothing, so m_applied tells an OK
    // without changes from no call at all.
    void ApplyOptions(bool changed, bool) override
    {
        m_applied.push_back(changed);
        if (changed)
            tdxOptions::Get()->SaveOptionsFiles();
    }
    std::vector<bool> m_applied;
};

class PrefsState : public tdxtest::TestAppState {
public:
    using TestAppState::TestAppState;
    // Each call is kept as a (double, triple) pair, in call order.
    void ApplyToAllSessions(int dbl, int triple) override { m_clicks.push_back({dbl, triple}); }
    void SetOptionCopies(int lineDetail, int unicode, int changedOutside) override
    {
        m_nShowLineDetail = lineDetail;
        m_nUnicode = unicode;
        m_nChangedOutside = changedOutside;
    }
    std::vector<std::pair<int, int>> m_clicks;
};

class Preferences : public ::testing::Test {
protected:
    // Members are built in declaration order, so m_dir exists before HOME and TMPDIR are pointed
    // at it, and both are set before the body works out the paths and loads the options.
    Preferences() : m_home("HOME", m_dir.path().c_str()), m_tmp("TMPDIR", m_dir.path().c_str())
    {
        InitConfigPaths("", "");
        m_options = tdxOptions::Get();
        g_messages.clear();
        g_messageAnswer = wxOK;
        tdxSetPrefsMessageHook(&RecordMessage);
    }
    // Takes things down from the top: the dialog, its parent frame, the state that refers to the
    // options, then the options. Destroying the options saves them, which still lands in the
    // temporary home because m_home and m_dir go only after this body.
    ~Preferences() override
    {
        CloseDialog();
        if (m_frame) {
            m_frame->Destroy();
            tdxtest::RunPendingEvents();
        }
        m_state.reset();
        tdxSetPrefsMessageHook(nullptr);
        tdxOptions::Destroy();
    }

    // Returns false without a display, so the test can skip. State and frame are reused if
    // present, but m_dialog is overwritten, so close an earlier dialog first.
    bool Open()
    {
        if (!tdxtest::HaveDisplay())
            return false;
        if (!m_state)
            m_state = std::make_unique<PrefsState>(*m_options);
        if (!m_frame) {
            m_frame = new PrefsFrame;
            m_frame->Show();
        }
        m_dialog = new Configuration(m_frame, nullptr, -1, Configuration::ID_DIALOG, L"Preferences",
                                     wxDefaultPosition, wxSize(400, 300),
                                     wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
        m_dialog->SetClock(&FixedClock);
        m_dialog->LoadAllPages();
        m_dialog->ShowModeless();
        EXPECT_TRUE(tdxtest::WaitShown(m_dialog));
        return true;
    }
    // Shown again as Edit > Preferences... shows the hidden dialog.
    void ShowAgain()
    {
        m_dialog->PrepareForShow();
        m_dialog->ShowModeless();
        EXPECT_TRUE(tdxtest::WaitShown(m_dialog));
    }
    void CloseDialog()
    {
        if (m_dialog) {
            // Destroying a top-level window is deferred, so pending events are run to let the
            // deletion happen before the caller goes on.
            m_dialog->Destroy();
            m_dialog = nullptr;
            tdxtest::RunPendingEvents();
        }
    }
    // Drops the options object (saving it) and reads both files again.
    void Reload()
    {
        CloseDialog();
        tdxOptions::Destroy();
        m_options = tdxOptions::Get();
        // The state was built on the old options object; the next Open makes one on the new
        // object. The frame is kept.
        m_state.reset();
    }
    wxString ConfText(bool vol = false) const
    {
        wxString text;
        wxFFile(vol ? g_strVolatileConfigFile : g_strConfigFile).ReadAll(&text);
        return text;
    }
    // Gives null when the id is absent or the control is of another class, and the helpers below
    // don't check for it.
    template <class T> T* Find(int id) { return wxDynamicCast(m_dialog->FindWindow(id), T); }
    void Click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(m_dialog->FindWindow(id));
        m_dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
        tdxtest::RunPendingEvents();
    }
    // A check box changed as by the user: value and its event.
    void Tick(int id, bool value)
    {
        auto* box = Find<wxCheckBox>(id);
        // SetValue on a check box sends no event, hence the one made by hand below.
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(value);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    // Unlike a check box, a text control sends its own text event from SetValue, so none is added
    // here.
    void Type(int id, const wxString& text) { Find<wxTextCtrl>(id)->SetValue(text); }
    void Key(int code)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.SetEventObject(m_dialog);
        m_dialog->GetEventHandler()->ProcessEvent(event);
        tdxtest::RunPendingEvents();
    }

    // Must stay ahead of m_home and m_tmp, which use its path when built and are undone before it
    // is removed.
    tdxtest::TempDir m_dir;
    tdxtest::ScopedEnv m_home;
    tdxtest::ScopedEnv m_tmp;
    tdxOptions* m_options = nullptr;
    std::unique_ptr<PrefsState> m_state;
    PrefsFrame* m_frame = nullptr;
    Configuration* m_dialog = nullptr;
};

// Acts on the Key Mapping page of a dialog as the user does, and reads commands.xml.
class KeyPageDriver {
protected:
    virtual ~KeyPageDriver() = default;
    virtual Configuration* KeyDialog() const = 0;

    template <class T> T* KeyFind(int id)
    {
        // The search starts at page 7 of the book, so a control with the same id on another page
        // can't be picked up.
        return wxDynamicCast(KeyDialog()->GetPageBook()->GetPage(7)->FindWindow(id), T);
    }
    wxChoice* Scheme() { return KeyFind<wxChoice>(10053); }
    wxListCtrl* Commands() { return KeyFind<wxListCtrl>(10048); }
    wxListCtrl* Existing() { return KeyFind<wxListCtrl>(10052); }
    wxTextCtrl* Field() { return KeyFind<wxTextCtrl>(10116); }
    wxTextCtrl* Owner() { return KeyFind<wxTextCtrl>(10047); }
    wxButton* AssignButton() { return KeyFind<wxButton>(10118); }

    void ChooseScheme(int scheme)
    {
        // As with a check box, selecting in code sends no event, so the choice event follows.
        Scheme()->SetSelection(scheme);
        wxCommandEvent event(wxEVT_CHOICE, 10053);
        event.SetInt(scheme);
        event.SetEventObject(Scheme());
        Scheme()->GetEventHandler()->ProcessEvent(event);
    }
    // Name and menu must both match, as in "Next Diff" under "Edit". Gives -1 when no row does.
    long RowOf(const wxString& name, const wxString& menu)
    {
        for (long row = 0; row < Commands()->GetItemCount(); ++row)
            if (Commands()->GetItemText(row, 0) == name && Commands()->GetItemText(row, 1) == menu)
                return row;
        return -1;
    }
    void SelectRow(wxListCtrl* list, long row)
    {
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxListEvent event(wxEVT_LIST_ITEM_SELECTED, list->GetId());
        event.m_itemIndex = row;
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }
    void SelectCommand(const wxString& name, const wxString& menu = L"File")
    {
        const long row = RowOf(name, menu);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_GE(row, 0) << name;
        SelectRow(Commands(), row);
    }
    void SendKey(wxEventType type, int code, int mods)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        // mods is a bit mask: wxMOD_CONTROL | wxMOD_SHIFT sets those two flags and clears the
        // others.
        event.m_controlDown = (mods & wxMOD_CONTROL) != 0;
        event.m_altDown = (mods & wxMOD_ALT) != 0;
        event.m_shiftDown = (mods & wxMOD_SHIFT) != 0;
        event.m_metaDown = (mods & wxMOD_META) != 0;
        event.SetId(10116);
        event.SetEventObject(Field());
        Field()->GetEventHandler()->ProcessEvent(event);
    }
    // A press and its release; the flags are those held while the key goes down.
    void Press(int code, int mods = 0)
    {
        SendKey(wxEVT_KEY_DOWN, code, mods);
        SendKey(wxEVT_KEY_UP, code, mods);
    }
    const stKeyMapEntry& Entry(const wchar_t* idName)
    {
        for (const stKeyMapEntry& entry : KeyDialog()->GetKeyMap())
            if (entry.m_strIDName == idName)
                return entry;
        // Static, so the reference returned after a failed lookup stays valid. The failure is
        // recorded without stopping the test.
        static const stKeyMapEntry none;
        ADD_FAILURE() << "no entry";
        return none;
    }
    static std::string CommandsXml()
    {
        std::ifstream in(GetCommandsConfigPath().utf8_string(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool FileHas(const std::string& idName, const std::string& list)
    {
        // The closing quote makes the whole list match: "::F9::" is not found in an entry holding
        // "::F9::F10". Both attributes must stand side by side in this order.
        return CommandsXml().find("Name=\"" + idName + "\" CustomShortcut=\"" + list + "\"") != std::string::npos;
    }
    // Puts a custom list into commands.xml before the dialog is made.
    static void SetFileList(const std::string& idName, const std::string& list)
    {
        std::string xml = CommandsXml();
        const std::string key = "Name=\"" + idName + "\" CustomShortcut=\"";
        // The entry must already be in the file. at is the first character after the opening
        // quote, and the text up to the next quote is replaced, so NONE:::: can become ::F9:: with
        // the rest untouched.
        const size_t at = xml.find(key) + key.size();
        xml.replace(at, xml.find('"', at) - at, list);
        // The temporary stream truncates the file and closes it at the end of this statement, so
        // the text is on disk before a dialog is made.
        std::ofstream(GetCommandsConfigPath().utf8_string(), std::ios::binary) << xml;
    }
};
