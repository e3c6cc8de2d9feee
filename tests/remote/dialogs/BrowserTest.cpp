// The two-pane browser against the loopback proftpd and a local folder of the test:
// transfers both ways, remote and local changes, the refusals of the local pane, the tree
// toggle, and closing while a big download runs.
#include "RemoteDialogFixture.h"

#include "remote/dialogs/NetBrowserDialog.h"
#include "options/tdxSystem.h"
#include "support/TempDir.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dirctrl.h>
#include <wx/statusbr.h>

#include <fstream>
#include <memory>

namespace {

using namespace tdxtest::remote;

class BrowserTest : public RemoteDialogSuite {
protected:
    void SetUp() override
    {
        RemoteDialogSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_local = m_dir.File("local");
        m_dir.Write("local/a.txt", "local a\n");
        m_dir.Write("local/.profile", "hidden");
        m_dir.Write("local/sub/x", "x");
        // A home of its own, there before the folder tree is first filled.
        m_home = m_dir.File("caf\xE9");
        m_dir.Write("caf\xE9/h\xE9.txt", "home\n");
        m_dir.Write("caf\xE9/docs/d.txt", "d\n");
        m_manager->ShowBrowserDialog(m_frame);
        Browser()->SetLocalPath(W(m_local));
        Place(Browser());
    }
    NetBrowserDialog* Browser() const { return m_manager->GetBrowserDialog(); }
    template <class T>
    T* Control(int id) const
    {
        return dynamic_cast<T*>(Browser()->FindWindow(id));
    }
    wxListCtrl* Remote() const { return Control<wxListCtrl>(NetBrowserDialog::ID_REMOTE_LIST); }
    wxListCtrl* Local() const { return Control<wxListCtrl>(NetBrowserDialog::ID_LOCAL_LIST); }
    wxString Status() const { return Control<wxStatusBar>(NetBrowserDialog::ID_STATUS)->GetStatusText(0); }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        Browser()->GetEventHandler()->ProcessEvent(event);
        tdxtest::RunPendingEvents();
    }
    void Connect()
    {
        ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetBrowserDialog::ID_CONNECT),
                               [&] { return Browser()->GetRemotePath() == W(m_root); }))
            << Status();
    }

    std::string m_local, m_home;
};

TEST_F(BrowserTest, TransfersAndChangesOnBothSides)
{
    WriteServer("r.txt", "remote r\n");
    EXPECT_EQ(Rows(Local()), "sub|a.txt") << "dot names are left out";
    Connect();
    EXPECT_EQ(Rows(Remote()), "r.txt");

    ASSERT_TRUE(ClickRow(Local(), "a.txt"));
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetBrowserDialog::ID_UPLOAD),
                           [&] { return Rows(Remote()) == "a.txt|r.txt"; }))
        << Status();
    EXPECT_EQ(ReadFile(m_root + "/a.txt"), "local a\n");

    // While the path box shows a folder that could not be listed, an upload goes nowhere,
    // neither there nor into the folder still listed, and says why.
    auto* remotePath = Control<wxComboBox>(NetBrowserDialog::ID_PATH);
    const auto goTo = [&](const std::string& folder) {
        ASSERT_TRUE(tdxtest::FocusOn(remotePath));
        tdxtest::PressKeys("ctrl+a BackSpace");
        tdxtest::TypeText(W(folder));
        tdxtest::PressKeys("Return");
    };
    Control<wxStatusBar>(NetBrowserDialog::ID_STATUS)->SetStatusText(wxString(), 0);
    ASSERT_NO_FATAL_FAILURE(goTo(m_root + "/missing"));
    ASSERT_TRUE(Wait([&] { return !Status().empty() && Control<wxButton>(NetBrowserDialog::ID_CLOSE)->GetLabel() == "Close"; }))
        << Status();
    ASSERT_TRUE(ClickRow(Local(), "a.txt"));
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetBrowserDialog::ID_UPLOAD), [&] { return Status().StartsWith("Nothing"); }))
        << Status();
    EXPECT_EQ(Status(), W("Nothing was uploaded: the folder " + m_root + "/missing could not be listed."));
    EXPECT_FALSE(Exists(m_root + "/missing"));
    // Back where it was: the rows of the old listing are the same, so the listing's end is
    // waited for, or a row chosen meanwhile goes with the refill.
    Control<wxStatusBar>(NetBrowserDialog::ID_STATUS)->SetStatusText(wxString(), 0);
    ASSERT_NO_FATAL_FAILURE(goTo(m_root));
    ASSERT_TRUE(Wait([&] {
        return Status() == "Directory listing completed successfully." &&
               Control<wxButton>(NetBrowserDialog::ID_CLOSE)->GetLabel() == "Close" &&
               Browser()->GetRemotePath() == W(m_root) && Rows(Remote()) == "a.txt|r.txt";
    })) << Status();

    ASSERT_TRUE(ClickRow(Remote(), "r.txt"));
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetBrowserDialog::ID_DOWNLOAD),
                           [&] { return Rows(Local()) == "sub|a.txt|r.txt"; }))
        << Status();
    EXPECT_EQ(ReadFile(m_local + "/r.txt"), "remote r\n");

    // Two new remote folders take the proposed names; each is listed from the server
    // before the next is made.
    const auto listedFromServer = [&](const char* name) {
        bool found = false;
        for (const orv::NET_FILE_INFO& entry : Browser()->GetRemoteEntries()) {
            if (entry.m_bNewFolder || entry.m_bNewFile)
                return false;
            found = found || entry.m_strName == name;
        }
        return found;
    };
    for (const char* name : {"New Folder", "New Folder 1"}) {
        Command(orv::ID_REMOTE_NEW_FOLDER);
        ASSERT_TRUE(Edit(Remote(), wxString()));
        ASSERT_TRUE(Wait([&] { return Exists(m_root + "/" + name) && listedFromServer(name); })) << Status();
    }
    ASSERT_TRUE(Wait([&] { return Rows(Remote()) == "New Folder|New Folder 1|a.txt|r.txt"; })) << Rows(Remote());

    // A local rename onto a taken name is refused and both files stay as they were.
    ASSERT_TRUE(ClickRow(Local(), "a.txt"));
    Command(NetBrowserDialog::ID_LOCAL_RENAME);
    ASSERT_TRUE(Edit(Local(), "r.txt"));
    ASSERT_TRUE(Wait([&] { return Rows(Local()) == "sub|a.txt|r.txt"; }));
    EXPECT_EQ(ReadFile(m_local + "/a.txt"), "local a\n");
    EXPECT_EQ(ReadFile(m_local + "/r.txt"), "remote r\n");

    // A local rename to a free name, a new local folder, and a delete that never recurses.
    ASSERT_TRUE(ClickRow(Local(), "a.txt"));
    Command(NetBrowserDialog::ID_LOCAL_RENAME);
    ASSERT_TRUE(Edit(Local(), "b.txt"));
    ASSERT_TRUE(Wait([&] { return Rows(Local()) == "sub|b.txt|r.txt"; }));
    Command(NetBrowserDialog::ID_LOCAL_NEW_FOLDER);
    ASSERT_TRUE(Edit(Local(), "../escape"));
    ASSERT_TRUE(Wait([&] { return Rows(Local()) == "sub|b.txt|r.txt"; }));
    EXPECT_FALSE(Exists(m_dir.File("escape")));
    Local()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Local()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Command(NetBrowserDialog::ID_LOCAL_DELETE);
    EXPECT_EQ(Rows(Local()), "sub|r.txt") << "the file goes, the folder with content stays";
    EXPECT_TRUE(Exists(m_local + "/sub/x"));
}

TEST_F(BrowserTest, TypedLocalFolderHistoryAndTheTreeToggle)
{
    auto* path = Control<wxComboBox>(NetBrowserDialog::ID_LOCAL_PATH);
    for (int i = 0; i < 2; ++i) {
        path->ChangeValue(W(m_local + "/sub/.."));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, NetBrowserDialog::ID_LOCAL_PATH);
        enter.SetEventObject(path);
        path->GetEventHandler()->ProcessEvent(enter);
    }
    EXPECT_EQ(Browser()->GetLocalPath(), W(m_local + "/"));
    EXPECT_EQ(path->GetCount(), 1u) << "one history item for the same text";
    path->ChangeValue("/no/such/folder");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, NetBrowserDialog::ID_LOCAL_PATH);
    enter.SetEventObject(path);
    path->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(path->GetValue(), W(m_local + "/")) << "a folder that does not exist puts the text back";

    wxWindow* tree = Control<wxWindow>(NetBrowserDialog::ID_DIR_TREE);
    ASSERT_TRUE(tree->IsShown());
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetBrowserDialog::ID_TREE_TOGGLE), [&] { return !tree->IsShown(); }));
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetBrowserDialog::ID_TREE_TOGGLE), [&] { return tree->IsShown(); }));
}

// A home folder named in bytes that are no UTF-8 ("caf\xE9" under a UTF-8 locale): the local
// pane opens on that very folder, its home button and a typed "~" or "$HOME" go back
// there, where the library's home folder, read through the locale, was another one.
TEST_F(BrowserTest, TheLocalPaneFindsAHomeOfNoUtf8Name)
{
    const tdxtest::ScopedEnv homeVariable("HOME", m_home.c_str());
    const wxString homeText = FileNameFromBytes(m_home.c_str());
    // Shown again, it starts at the home folder.
    m_manager->ShowBrowserDialog(m_frame);
    Place(Browser());
    EXPECT_EQ(Browser()->GetLocalPath(), homeText);
    EXPECT_EQ(Rows(Local()), W("docs|h\xC3\xA9.txt")) << "listed as a user reads the name";

    auto* path = Control<wxComboBox>(NetBrowserDialog::ID_LOCAL_PATH);
    const auto type = [&](const wxString& text) {
        ASSERT_TRUE(tdxtest::FocusOn(path));
        tdxtest::PressKeys("ctrl+a BackSpace");
        tdxtest::TypeText(text);
        tdxtest::PressKeys("Return");
    };
    for (const char* typed : {"~/docs", "$HOME/docs/", "${HOME}/docs"}) {
        SCOPED_TRACE(typed);
        Browser()->SetLocalPath(W(m_local));
        ASSERT_NO_FATAL_FAILURE(type(typed));
        EXPECT_TRUE(Wait([&] { return Browser()->GetLocalPath() == homeText + "/docs/" && Rows(Local()) == "d.txt"; }))
            << Browser()->GetLocalPath();
    }
    ASSERT_NO_FATAL_FAILURE(type("~"));
    EXPECT_TRUE(Wait([&] { return Browser()->GetLocalPath() == homeText + "/"; })) << Browser()->GetLocalPath();

    Browser()->SetLocalPath(W(m_local));
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetBrowserDialog::ID_LOCAL_HOME),
                           [&] { return Browser()->GetLocalPath() == homeText; }))
        << Browser()->GetLocalPath();
    EXPECT_EQ(Rows(Local()), W("docs|h\xC3\xA9.txt"));
}

TEST_F(BrowserTest, ClosingDuringABigDownloadAsks)
{
    const std::string big(96 * 1024 * 1024, 'b');
    WriteServer("big.bin", big);
    // Held to a rate that a loopback download cannot beat before its first progress: the
    // server reads it from the folder above the test's.
    std::ofstream(s_ftp->Home() + "/.ftpaccess") << "TransferRate RETR 16000\n";
    Connect();
    std::vector<wxString> asked;
    bool answer = false;
    Browser()->SetQuestion([&](const wxString& text, const wxString&) {
        asked.push_back(text);
        return answer;
    });
    // The pane is idle as a user sees it: its button reads "Close", so no listing still queued
    // replaces the rows and drops the row picked.
    const auto idle = [&] { return Control<wxButton>(NetBrowserDialog::ID_CLOSE)->GetLabel() == "Close"; };
    const auto startDownload = [&] {
        ASSERT_TRUE(Wait(idle)) << Status();
        Control<wxStatusBar>(NetBrowserDialog::ID_STATUS)->SetStatusText(wxString(), 0);
        ASSERT_TRUE(ClickRow(Remote(), "big.bin"));
        ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetBrowserDialog::ID_DOWNLOAD),
                               [&] { return Status().StartsWith("Downloading"); }))
            << Status();
    };

    // No: the download goes on to its end.
    startDownload();
    Browser()->Close();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Do you wish to abort the current operation?");
    // Ended as the user reads it: the whole file written is not yet the transfer's end.
    ASSERT_TRUE(Wait(
        [&] {
            return wxFileName::GetSize(W(m_local + "/big.bin")) == big.size() &&
                   Status().StartsWith("Download complete");
        },
        120000))
        << Status();

    // Yes: it stops, and no partial file is left.
    wxRemoveFile(W(m_local + "/big.bin"));
    m_manager->ShowBrowserDialog(m_frame);
    Place(Browser());
    Browser()->SetLocalPath(W(m_local));
    // A refresh lists the folder again. A listing's end fills the list anew and drops a row
    // picked before: the row is picked once the refresh's own listing has ended and the
    // pane is idle.
    // The dialog outlives the test: the count is its handler's own.
    const auto listed = std::make_shared<int>(0);
    Browser()->Bind(G_NETEVT, [listed](orv::NetEvent& event) {
        ++*listed;
        event.Skip();
    }, orv::IdListed);
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetBrowserDialog::ID_REFRESH), [&] {
        return *listed > 0 && idle() && Rows(Remote()) == "big.bin" &&
               Status() == "Directory listing completed successfully.";
    })) << Status();
    answer = true;
    startDownload();
    Browser()->Close();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(Browser()->IsShown());
    ASSERT_TRUE(Wait([&] { return m_manager->HasNoThreads() || !Exists(m_local + "/big.bin"); }, 60000));
    tdxtest::RunEventsUntil([] { return false; }, 500);
    EXPECT_FALSE(Exists(m_local + "/big.bin")) << "no partial file";
}

} // namespace
