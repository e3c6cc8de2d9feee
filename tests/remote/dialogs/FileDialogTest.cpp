// The remote Open/Save dialog against the loopback proftpd, driven by real clicks and
// keys: listing, picking for a pane, saving a pane's file, the replace question, the
// remote operations of the context menu, histories, and the mode set-ups.
#include "RemoteDialogFixture.h"

#include "remote/dialogs/NetFileDialog.h"
#include "remote/dialogs/orvPaneLogic.h"
#include "remote/manager/orvAccountManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/timer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

using namespace tdxtest::remote;

class FileDialogTestBase : public RemoteDialogSuite {
protected:
    NetFileDialog* Dialog() const { return m_manager->GetFileDialog(); }
    template <class T>
    T* Control(int id) const
    {
        return dynamic_cast<T*>(Dialog()->FindWindow(id));
    }
    wxListCtrl* List() const { return Control<wxListCtrl>(NetFileDialog::ID_LIST); }
    wxButton* Button(int id) const { return Control<wxButton>(id); }
    wxString Status() const { return Control<wxStatusBar>(NetFileDialog::ID_STATUS)->GetStatusText(0); }
    wxString Name() const { return Control<wxTextCtrl>(NetFileDialog::ID_NAME)->GetValue(); }
    bool Listed(const wxString& name) const { return List()->FindItem(-1, name) >= 0; }
    // No command of the pane's runs: its Close button no longer reads Abort. An edited label
    // shows its new text before the folder is listed again, and that listing drops the
    // selection.
    bool Idle() const { return Button(wxID_CLOSE)->GetLabel() == "Close"; }
    // Connects with the real button and waits for the test folder's listing.
    void Connect()
    {
        Place(Dialog());
        // SFTP names a folder with its trailing separator.
        ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_CONNECT), [&] {
            const wxString path = Dialog()->GetRemotePath();
            return path == W(m_root) || path == W(m_root + "/");
        }))
            << Status() << " / " << Dialog()->GetRemotePath();
    }
};

class FileDialogTest : public FileDialogTestBase {
protected:
    // Saves the bytes as up.txt to the scripted server, which keeps its first block and
    // holds the rest and its reply as long as the test needs, however loaded the machine.
    void StartHeldSave(ScriptedFtp& server, const std::string& bytes)
    {
        orv::stNetEngineConfig config = orv::GetNetEngineConfig();
        config.m_nReplyTimeout = config.m_nStallTimeout = 120;
        orv::SetNetEngineConfig(config);
        const std::string listing = m_dir.Write("listing", "-rw-r--r-- 1 u g 1 Jan 02 2024 keep.txt\r\n");
        ASSERT_TRUE(server.Start("holdstor", {listing})) << server.Error();
        HandOverAccount(*m_manager, ScriptedAccount(server, "ACCT-HOLD", "Held"));
        const std::string local = m_dir.Write("pane/up.txt", bytes);
        m_manager->ShowRemoteSaveDialog(m_frame, W(local), wxString(), "up.txt", "ACCT-HOLD",
                                        orv::NFD_PICK | orv::NFD_PANE1, 1, 0x0101);
        ASSERT_TRUE(Wait([&] { return Listed("keep.txt"); })) << Status();
        Place(Dialog());
        const std::string stored = server.Folder() + "/stored";
        ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_PANE1), [&] {
            return wxDirExists(W(stored)) && wxDir(W(stored)).HasFiles();
        })) << Status();
    }
};

TEST_F(FileDialogTest, RemoteOpenPicksAFileForThePaneThatAsked)
{
    WriteServer("r.txt", "remote text\n");
    WriteServer("b.txt", "b\n");
    WriteServer("sub/inner.txt", "x");
    m_manager->ShowRemoteOpenDialog(m_frame, orv::NFD_PICK | orv::NFD_SINGLE_OPEN, 0x0201);
    ASSERT_TRUE(Dialog() && Dialog()->IsShown());
    EXPECT_EQ(Dialog()->GetTitle(), "Remote Open");
    EXPECT_TRUE(Button(NetFileDialog::ID_PANE1)->IsShown());
    EXPECT_EQ(Button(NetFileDialog::ID_PANE1)->GetLabel(), "Open");
    EXPECT_FALSE(Button(NetFileDialog::ID_PANE2)->IsShown());
    EXPECT_FALSE(Button(NetFileDialog::ID_OPEN_SAVE)->IsShown());

    Connect();
    EXPECT_EQ(Rows(List()), "sub|b.txt|r.txt") << "folders first, then files by name";
    EXPECT_TRUE(Dialog()->IsConnected());
    EXPECT_EQ(Button(NetFileDialog::ID_CONNECT)->GetLabel(), "Disconnect");

    // A folder is not pickable; a file is, and its name goes into the box quoted.
    ASSERT_TRUE(ClickRow(List(), "sub"));
    EXPECT_FALSE(Button(NetFileDialog::ID_PANE1)->IsEnabled());
    ASSERT_TRUE(ClickRow(List(), "r.txt"));
    EXPECT_TRUE(Button(NetFileDialog::ID_PANE1)->IsEnabled());
    EXPECT_EQ(Name(), "\"r.txt\"");
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_PANE1), [&] { return !m_host.Of(13024).empty(); }));
    const orv::NetEventData pick = m_host.Of(13024).front();
    EXPECT_EQ(pick.m_strAccountId, "ACCT-FTP");
    EXPECT_EQ(pick.m_strRemotePath, W(m_root + "/r.txt"));
    EXPECT_EQ(pick.m_strTarget, "r.txt");
    EXPECT_EQ(pick.m_nPane, 1);
    EXPECT_EQ(pick.m_nEchoNumber, 0x0201);
    EXPECT_TRUE(pick.m_strUrl.StartsWith(wxString::Format("ftp://127.0.0.1:%d/", s_ftp->FtpPort())))
        << pick.m_strUrl;
    EXPECT_TRUE(pick.m_strUrl.EndsWith("/r.txt"));
}

TEST_F(FileDialogTest, SaveAsUploadsThePaneFileAndAsksBeforeReplacing)
{
    const std::string local = m_dir.Write("pane/a.txt", std::string("line one\nline two\n\0x", 20));
    wxFileName::Mkdir(W(m_root), 0755, wxPATH_MKDIR_FULL);
    m_manager->ShowRemoteSaveDialog(m_frame, W(local), W(m_root + "/a.txt"), "a.txt", "ACCT-FTP",
                                    orv::NFD_PICK | orv::NFD_PANE1, 1, 0x0101);
    EXPECT_EQ(Dialog()->GetTitle(), "Remote Save As");
    EXPECT_EQ(Name(), "a.txt");
    EXPECT_EQ(Button(NetFileDialog::ID_PANE1)->GetLabel(), "Save First");
    // The save request connects by itself.
    ASSERT_TRUE(Wait([&] { return Dialog()->GetRemotePath() == W(m_root); })) << Status();
    Place(Dialog());

    std::vector<wxString> asked;
    Dialog()->SetQuestion([&](const wxString& text, const wxString& caption) {
        asked.push_back(caption + ": " + text);
        return true;
    });
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_PANE1), [&] { return !m_host.Of(13015).empty(); }))
        << Status();
    EXPECT_EQ(ReadFile(m_root + "/a.txt"), ReadFile(local)) << "byte for byte";
    EXPECT_TRUE(asked.empty()) << "nothing of that name was listed";
    const orv::NetEventData saved = m_host.Of(13015).front();
    EXPECT_EQ(saved.m_nPane, 1);
    EXPECT_EQ(saved.m_nEchoNumber, 0x0101);
    EXPECT_TRUE(saved.m_bSpareFlag) << "the upload mark";
    EXPECT_TRUE(saved.m_strUrl.EndsWith("/a.txt")) << saved.m_strUrl;
    ASSERT_TRUE(Wait([&] { return Status().StartsWith("Upload complete - ") || Listed("a.txt"); }));
    ASSERT_TRUE(Wait([&] { return Listed("a.txt"); })) << "the folder is listed again";

    // The name is listed now: the question comes first.
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_PANE1), [&] { return m_host.Of(13015).size() == 2; }))
        << Status();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "File Already Exists: The file, a.txt, already exists on the server.\n"
                        "Do you want to replace it?");
}

// An account written into the store by hand with its name, protocol, server, port and user
// alone moves as one made in the account manager: after the password asked for, it enters
// a folder by a double click, lists a typed path, downloads a file by a double click and
// uploads the pane's file there.
TEST_F(FileDialogTest, AHandWrittenAccountMovesDownloadsAndUploads)
{
    WriteServer("sub/inner.txt", "inner text\n");
    WriteServer("r.txt", "r\n");
    std::ofstream(m_dir.File("accounts.ini"))
        << "[HAND]\nAccount\\ Name=By hand\nProtocol=FTP\nServer\\ Address=127.0.0.1\nPort="
        << s_ftp->FtpPort() << "\nUser\\ Name=" << ProftpdServer::kUser << "\n";
    ASSERT_TRUE(m_manager->LoadAccounts());
    ASSERT_EQ(m_manager->GetAccountList().GetSettings("HAND").size(), 6u) << "the five keys and the id";
    WindowAnswerer password("Password", {{ProftpdServer::kPassword, "Return"}});
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Place(Dialog());
    const wxString home = W(s_ftp->Home());
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_CONNECT), [&] {
        return orv::SameRemoteFolder(Dialog()->GetRemotePath(), home) && Idle();
    })) << Status();
    EXPECT_EQ(password.Shown(), 1);

    const wxString folder = wxFileName(W(m_root)).GetFullName();
    const auto rowPoint = [&](const wxString& text) {
        wxRect rect;
        List()->GetItemRect(List()->FindItem(-1, text), rect);
        return wxPoint(rect.x + 30, rect.y + rect.height / 2);
    };
    ASSERT_TRUE(Listed(folder)) << Rows(List());
    tdxtest::DoubleClick(List(), rowPoint(folder));
    ASSERT_TRUE(Wait([&] { return orv::SameRemoteFolder(Dialog()->GetRemotePath(), W(m_root)) && Idle(); }))
        << Status();
    EXPECT_EQ(Rows(List()), "sub|r.txt");

    ASSERT_TRUE(tdxtest::FocusOn(Control<wxComboBox>(NetFileDialog::ID_PATH)));
    tdxtest::PressKeys("ctrl+a BackSpace");
    tdxtest::TypeText(W(m_root + "/sub"));
    tdxtest::PressKeys("Return");
    ASSERT_TRUE(Wait([&] { return orv::SameRemoteFolder(Dialog()->GetRemotePath(), W(m_root + "/sub")) && Idle(); }))
        << Status();
    EXPECT_EQ(Rows(List()), "inner.txt");

    tdxtest::DoubleClick(List(), rowPoint("inner.txt"));
    ASSERT_TRUE(Wait([&] { return !m_host.Of(13014).empty(); })) << Status();
    EXPECT_EQ(ReadFile(m_host.Of(13014).front().m_strLocalPath.utf8_string()), "inner text\n");

    const std::string local = m_dir.Write("pane/up.txt", "the pane's text\n");
    m_manager->ShowRemoteSaveDialog(m_frame, W(local), wxString(), "up.txt", "HAND",
                                    orv::NFD_PICK | orv::NFD_PANE1, 1, 0x0101);
    ASSERT_TRUE(Wait([&] { return Listed("inner.txt") && Idle(); })) << Status();
    ASSERT_TRUE(tdxtest::FocusOn(Control<wxTextCtrl>(NetFileDialog::ID_NAME)));
    tdxtest::PressKeys("Return");
    ASSERT_TRUE(Wait([&] { return !m_host.Of(13015).empty(); })) << Status();
    EXPECT_EQ(ReadFile(m_root + "/sub/up.txt"), "the pane's text\n");
    EXPECT_EQ(password.Shown(), 1) << "asked once for the run";
}

// What the dialog shows is the account and the folder in force. Another account chosen in
// the name box, or the connected one removed in the Account Manager, leaves nothing of the
// one before chosen: no file in the name box, no pick buttons that would take it, its own
// start folder in the path box, unconnected. An Up from a folder that could not be listed
// shows the folder it went to, listed or not, and the next Up goes on from there.
TEST_F(FileDialogTest, WhatTheDialogShowsIsTheAccountAndFolderInForce)
{
    WriteServer("r.txt", "r");
    WriteServer("other/o.txt", "o");
    // Passwords for this run only: the Account Manager's OK keeps no secret, which the
    // test's machine has no service for.
    Settings loopback = Account();
    loopback["Save Password"] = "false";
    Settings other = loopback;
    other["Account Id"] = "ACCT-OTHER";
    other["Account Name"] = "Other";
    other["Initial Directory"] = W(m_root + "/other");
    auto list = std::make_unique<orv::AccountList>();
    list->SetAccount(loopback);
    list->SetAccount(other);
    m_manager->SetAccountList(list);
    m_manager->ShowRemoteOpenDialog(m_frame, orv::NFD_PICK | orv::NFD_PANE1 | orv::NFD_PANE2, 0x0201);
    auto* accounts = Control<wxComboBox>(NetFileDialog::ID_ACCOUNT);
    auto* path = Control<wxComboBox>(NetFileDialog::ID_PATH);
    wxButton* first = Button(NetFileDialog::ID_PANE1);
    const auto connectAndPick = [&] {
        Connect();
        ASSERT_TRUE(ClickRow(List(), "r.txt"));
        ASSERT_EQ(Name(), "\"r.txt\"");
        ASSERT_TRUE(first->IsEnabled());
    };
    const auto nothingOfTheOneBefore = [&](const wxString& name) {
        EXPECT_EQ(accounts->GetValue(), name);
        EXPECT_EQ(Dialog()->GetAccountId(), "ACCT-OTHER");
        EXPECT_EQ(Name(), "") << "the other account's file";
        EXPECT_FALSE(first->IsEnabled() || Button(NetFileDialog::ID_PANE2)->IsEnabled());
        EXPECT_EQ(path->GetValue(), W(m_root + "/other"));
        EXPECT_EQ(List()->GetItemCount(), 0);
        EXPECT_FALSE(Dialog()->IsConnected());
        EXPECT_EQ(Button(NetFileDialog::ID_CONNECT)->GetLabel(), "Connect");
        EXPECT_EQ(Status(), "");
    };

    // Another account in the name box, chosen from its list with the keyboard.
    ASSERT_NO_FATAL_FAILURE(connectAndPick());
    tdxtest::ClickThenKeys(accounts, wxDefaultPosition, "Down Return");
    ASSERT_TRUE(Wait([&] { return Dialog()->GetAccountId() == "ACCT-OTHER"; })) << accounts->GetValue();
    nothingOfTheOneBefore("Other");
    tdxtest::ClickThenKeys(accounts, wxDefaultPosition, "Up Return");
    ASSERT_TRUE(Wait([&] { return Dialog()->GetAccountId() == "ACCT-FTP"; })) << accounts->GetValue();

    // The connected account removed in the Account Manager, with its buttons.
    ASSERT_NO_FATAL_FAILURE(connectAndPick());
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_ACCOUNTS), [&] {
        return m_manager->GetAccountManager() && m_manager->GetAccountManager()->IsShownOnScreen();
    }));
    NetAccountManager* manager = m_manager->GetAccountManager();
    const int row = manager->m_lbAccounts->FindString("Loopback");
    ASSERT_GE(row, 0);
    // Where the row stands: the list box answers which row a point is on.
    int rowY = -1;
    for (int y = 1; y < manager->m_lbAccounts->GetClientSize().GetHeight() && rowY < 0; ++y)
        if (manager->m_lbAccounts->HitTest(wxPoint(10, y)) == row)
            rowY = y + 4;
    ASSERT_GE(rowY, 0);
    ASSERT_TRUE(ClickUntil(manager->m_lbAccounts, [&] { return manager->m_lbAccounts->GetSelection() == row; },
                           wxPoint(10, rowY)));
    ASSERT_TRUE(ClickUntil(manager->m_btnRemoveAccount, [&] { return manager->m_lbAccounts->GetCount() == 1; }));
    ASSERT_TRUE(ClickUntil(manager->m_btnOk, [&] { return accounts->GetCount() == 1; }));
    ASSERT_TRUE(Wait([&] { return m_manager->GetThreadCount("ACCT-FTP") == 0; })) << "its worker is released";
    nothingOfTheOneBefore("Other");

    // Up from a folder that could not be listed, and again.
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_CONNECT), [&] { return Listed("o.txt") && Idle(); })) << Status();
    ASSERT_TRUE(tdxtest::FocusOn(path));
    tdxtest::PressKeys("ctrl+a BackSpace");
    tdxtest::TypeText(W(m_root + "/other/gone/deeper"));
    tdxtest::PressKeys("Return");
    ASSERT_TRUE(Wait([&] { return Idle() && Status().StartsWith("Server denied"); })) << Status();
    Control<wxStatusBar>(NetFileDialog::ID_STATUS)->SetStatusText(wxString(), 0);
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetFileDialog::ID_PARENT), [&] { return Idle() && !Status().empty(); }));
    EXPECT_TRUE(orv::SameRemoteFolder(path->GetValue(), W(m_root + "/other/gone"))) << path->GetValue();
    EXPECT_EQ(Rows(List()), "o.txt") << "the folder listed keeps its rows";
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetFileDialog::ID_PARENT), [&] {
        return orv::SameRemoteFolder(Dialog()->GetRemotePath(), W(m_root + "/other")) && Idle();
    })) << Status();
    EXPECT_TRUE(orv::SameRemoteFolder(path->GetValue(), W(m_root + "/other"))) << path->GetValue();
    EXPECT_EQ(Status(), "Directory listing completed successfully.");
}

// The server's folder went away after it was listed: the save fails, and the status bar
// names the file and its folder along with the server's reason, which names the file by its
// own name rather than the temporary's.
TEST_F(FileDialogTest, AFailedUploadNamesTheFileItCouldNotSave)
{
    const wxString said = "a.txt could not be uploaded to " + W(m_root) + ": ";
    const std::string local = m_dir.Write("pane/a.txt", "text\n");
    WriteServer("keep.txt", "k");
    m_manager->ShowRemoteSaveDialog(m_frame, W(local), W(m_root + "/a.txt"), "a.txt", "ACCT-FTP",
                                    orv::NFD_PICK | orv::NFD_PANE1, 1, 0x0101);
    ASSERT_TRUE(Wait([&] { return Listed("keep.txt"); })) << Status();
    Place(Dialog());
    std::filesystem::remove_all(m_root);
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_PANE1),
                           [&] { return Status().StartsWith(said); }))
        << Status();
    tdxtest::WaitIdle(300);
    EXPECT_TRUE(Status().StartsWith(said)) << "the relist keeps it: " << Status();
    EXPECT_TRUE(Status().Contains("550")) << "the server's reply: " << Status().utf8_string();
    EXPECT_FALSE(Status().Contains(".tdx-")) << Status();
    EXPECT_TRUE(m_host.Of(13015).empty()) << "nothing saved is reported";
}

TEST_F(FileDialogTest, ContextMenuOperationsChangeTheServerFolder)
{
    WriteServer("New Folder/keep.txt", "k");
    WriteServer("old.txt", "o");
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Connect();
    EXPECT_EQ(Rows(List()), "New Folder|old.txt");
    const auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        Dialog()->GetEventHandler()->ProcessEvent(event);
        tdxtest::RunPendingEvents();
    };

    // A new folder takes the first free name; Enter commits it.
    command(orv::ID_REMOTE_NEW_FOLDER);
    EXPECT_EQ(List()->GetItemText(0), "New Folder 1");
    ASSERT_TRUE(Edit(List(), wxString()));
    ASSERT_TRUE(Wait([&] { return Exists(m_root + "/New Folder 1") && Listed("New Folder 1"); }))
        << Status();
    ASSERT_TRUE(Wait([&] { return Rows(List()) == "New Folder|New Folder 1|old.txt" && Idle(); })) << "listed again";

    // A new file named after an existing row: the message, the row goes, nothing made.
    command(orv::ID_REMOTE_NEW_FILE);
    ASSERT_TRUE(Edit(List(), "old.txt"));
    ASSERT_TRUE(Wait([&] { return List()->FindItem(-1, "newfile") < 0; }));
    EXPECT_EQ(Status(), "old.txt already exists on server.");

    // A name that would leave the folder is refused.
    command(orv::ID_REMOTE_NEW_FILE);
    ASSERT_TRUE(Edit(List(), "../x"));
    ASSERT_TRUE(Wait([&] { return List()->FindItem(-1, "newfile") < 0; }));
    EXPECT_FALSE(Exists(s_ftp->Home() + "/x"));

    // Rename, then delete a folder with content.
    ASSERT_TRUE(ClickRow(List(), "old.txt"));
    command(orv::ID_REMOTE_RENAME);
    ASSERT_TRUE(Edit(List(), "new.txt"));
    ASSERT_TRUE(Wait([&] {
        return Exists(m_root + "/new.txt") && Rows(List()) == "New Folder|New Folder 1|new.txt" && Idle();
    }))
        << Status();
    EXPECT_FALSE(Exists(m_root + "/old.txt"));

    // A folder with content is refused by the server, and the user reads why; an empty one
    // goes.
    ASSERT_TRUE(ClickRow(List(), "New Folder"));
    command(orv::ID_REMOTE_DELETE);
    ASSERT_TRUE(Wait([&] { return Status().StartsWith("New Folder: 550") && Idle(); })) << Status();
    EXPECT_TRUE(Exists(m_root + "/New Folder/keep.txt"));
    ASSERT_TRUE(ClickRow(List(), "New Folder 1"));
    command(orv::ID_REMOTE_DELETE);
    ASSERT_TRUE(Wait([&] { return !Exists(m_root + "/New Folder 1") && !Listed("New Folder 1"); }))
        << Status();
    EXPECT_TRUE(Exists(m_root + "/New Folder"));
}

// Make Directory and Create New File chosen with the mouse from a real right-click's menu
// open the name editor, and what the user types is what the server gets.
TEST_F(FileDialogTest, ContextMenuByMouseLetsTheUserNameTheNewEntry)
{
    WriteServer("old.txt", "o");
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Connect();
    const struct {
        const char* item; // the keys that choose the menu's item
        const char* typed;
        bool folder;
    } cases[] = {{"Down Return", "made", true}, {"Down Down Return", "typed.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Wait([&] { return Listed("old.txt") && !List()->GetEditControl(); })) << Rows(List());
        wxRect rect;
        List()->GetItemRect(List()->FindItem(-1, "old.txt"), rect);
        const wxPoint at = List()->ClientToScreen(wxPoint(rect.x + 30, rect.y + rect.height / 2));
        tdxtest::Activate(Dialog());
        std::vector<std::string> argv = tdxtest::PointerMove(at);
        argv.insert(argv.end(), {"click", "3", "sleep", "0.7", "key", "--delay", "80"});
        for (const wxString& key : wxSplit(c.item, ' '))
            argv.push_back(key.utf8_string());
        tdxtest::RunPointerTool(argv, at);
        ASSERT_TRUE(Wait([&] { return List()->GetEditControl() && List()->GetEditControl()->HasFocus(); }))
            << "no editor took the keyboard; rows: " << Rows(List());
        tdxtest::PressKeys("ctrl+a");
        tdxtest::TypeText(c.typed);
        tdxtest::PressKeys("Return");
        ASSERT_TRUE(Wait([&] { return Exists(m_root + "/" + c.typed) && Listed(c.typed); })) << Status();
        EXPECT_EQ(wxDirExists(W(m_root + "/" + c.typed)), c.folder);
        EXPECT_FALSE(Exists(m_root + "/New Folder") || Exists(m_root + "/newfile")) << "only the typed name";
    }
}

// Abort pressed while an upload waits for the server's last reply, and the upload ending
// while the question is up: the question stays in front until it is answered, so the
// user's Return answers it (No) and starts nothing else, no save question of its own.
// The upload's result stands, the dialog stays open.
TEST_F(FileDialogTest, TheAbortQuestionStaysUntilItIsAnswered)
{
    ScriptedFtp server;
    ASSERT_NO_FATAL_FAILURE(StartHeldSave(server, "uploaded\n"));
    const std::string stored = server.Folder() + "/stored";
    EXPECT_EQ(Button(wxID_CLOSE)->GetLabel(), "Abort");

    // Looked at inside the question's own loop: the server is let go once the question is
    // up; once the upload has ended the question is looked for, then answered with Return.
    bool released = false, ended = false, stood = false, replaced = false;
    std::atomic<bool> answer{false};
    // Read from the toolkit here: the X server is asked from one thread at a time.
    const auto box = [&](const wxString& title) -> wxDialog* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<wxDialog*>(window);
                shown && shown != Dialog() && shown->IsShownOnScreen() && shown->GetTitle() == title)
                return shown;
        return nullptr;
    };
    const auto questionUp = [&] { return box("Remote File") != nullptr; };
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // A new save's own question, which the Return must not have started.
        if (wxDialog* replace = box("File Already Exists"); replace && replace->IsModal()) {
            replaced = true;
            replace->EndModal(wxID_NO);
        }
        const bool up = questionUp();
        if (up && !released) {
            released = true;
            std::ofstream(server.Folder() + "/release") << "go\n";
        }
        if (released && !ended && Status() == "File uploaded sucessfully." && Idle()) {
            ended = true;
            stood = up;
            answer = true;
        }
    });
    watch.Start(50);
    std::thread keys([&] {
        for (int i = 0; i < 2400 && !answer; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::vector<unsigned long> up = tdxtest::FindWindows("^Remote File$");
        if (!answer || up.empty())
            return;
        const std::string id = std::to_string(up.front());
        tdxtest::RunTool({"xdotool", "windowactivate", "--sync", id});
        tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", "Return"});
    });
    Click(Button(wxID_CLOSE));
    const bool answered = Wait([&] { return ended && !questionUp(); });
    answer = true;
    keys.join();
    ASSERT_TRUE(answered) << Status();
    EXPECT_TRUE(stood) << "the question went when the upload ended";
    tdxtest::WaitIdle(200);
    watch.Stop();
    EXPECT_FALSE(replaced) << "the Return started a new save";
    EXPECT_EQ(ReadFile(stored + "/up.txt"), "uploaded\n");
    EXPECT_TRUE(Dialog()->IsShown()) << "an abort answered No after the upload's end closes nothing";
    EXPECT_EQ(Status(), "File uploaded sucessfully.");
}

// An upload whose bytes are all sent while the server still takes them and holds its
// reply: the status says it waits, and the bar shows no share but moves, as a user sees it
// on screen; once the server has answered the bar rests.
TEST_F(FileDialogTest, WhileTheServerTakesTheUploadTheBarMovesWithoutAShare)
{
    ScriptedFtp server;
    // Less than the connection's buffers take while the server does not read.
    ASSERT_NO_FATAL_FAILURE(StartHeldSave(server, std::string(64 * 1024, 'w')));
    ASSERT_TRUE(Wait([&] { return Status() == "Waiting on server..."; })) << Status();
    auto* gauge = Control<wxGauge>(NetFileDialog::ID_GAUGE);
    const wxImage first = tdxtest::Capture(gauge);
    EXPECT_TRUE(Wait([&] { return tdxtest::ComparePictures(first, tdxtest::Capture(gauge)).m_nPixels > 0; }))
        << "the bar stands still while the server takes the bytes";
    std::ofstream(server.Folder() + "/release") << "go\n";
    ASSERT_TRUE(Wait([&] { return Status() == "File uploaded sucessfully." && Idle(); })) << Status();
    const wxImage rest = tdxtest::Capture(gauge);
    tdxtest::WaitIdle(300);
    EXPECT_EQ(tdxtest::ComparePictures(rest, tdxtest::Capture(gauge)).m_nPixels, 0) << "the bar moves on";
    EXPECT_EQ(gauge->GetValue(), 0);
}

// Abort pressed during an upload, and the question answered by a reflex Return, by
// Escape or by the window manager's close: it is titled, No is its default and what it is
// left with, and the upload goes on to its end. Meanwhile the status bar tells the bytes
// sent as sent: the server holds its reading, and FTP tells nothing of what it has taken.
TEST_F(FileDialogTest, ReturnInTheAbortQuestionKeepsTheUpload)
{
    ScriptedFtp server;
    // More than the connection's buffers hold while the server does not read.
    const std::string bytes(32 * 1024 * 1024, 'u');
    ASSERT_NO_FATAL_FAILURE(StartHeldSave(server, bytes));
    const std::string stored = server.Folder() + "/stored";
    ASSERT_EQ(Button(wxID_CLOSE)->GetLabel(), "Abort");
    ASSERT_TRUE(Wait([&] { return Status().StartsWith("Uploading ") && Status().EndsWith(" / 32.0 MB sent"); }))
        << Status();
    const char* const answers[] = {"Return", "Escape", WindowAnswerer::kWindowClose};
    {
        WindowAnswerer answerer("Remote File", {{"", answers[0]}, {"", answers[1]}, {"", answers[2]}});
        for (int asked = 1; asked <= 3; ++asked) {
            SCOPED_TRACE(answers[asked - 1]);
            Click(Button(wxID_CLOSE));
            ASSERT_TRUE(Wait([&] { return answerer.Shown() == asked; })) << "no question titled Remote File";
            ASSERT_TRUE(Wait([&] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (window != Dialog() && window->IsShown() && dynamic_cast<wxDialog*>(window))
                        return false;
                return true;
            })) << "the question was not answered";
            EXPECT_EQ(Button(wxID_CLOSE)->GetLabel(), "Abort") << "the upload still runs";
        }
    }
    std::ofstream(server.Folder() + "/release") << "go\n";
    ASSERT_TRUE(Wait([&] { return Status() == "File uploaded sucessfully."; })) << Status();
    EXPECT_EQ(ReadFile(stored + "/up.txt"), bytes);
    EXPECT_TRUE(Dialog()->IsShown());
}

// A Connect is one command: the connection, then the folder's listing. The pane reads busy
// until the listing has come, though the connection is made long before.
TEST_F(FileDialogTest, AConnectReadsAbortUntilItsListingHasCome)
{
    orv::stNetEngineConfig config = orv::GetNetEngineConfig();
    config.m_nReplyTimeout = config.m_nStallTimeout = 120;
    orv::SetNetEngineConfig(config);
    const std::string listing = m_dir.Write("listing", "-rw-r--r-- 1 u g 1 Jan 02 2024 late.txt\r\n");
    ScriptedFtp server;
    ASSERT_TRUE(server.Start("holdlist", {listing})) << server.Error();
    HandOverAccount(*m_manager, ScriptedAccount(server, "ACCT-LATE", "Late"));
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Place(Dialog());
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_CONNECT),
                           [&] { return Button(NetFileDialog::ID_CONNECT)->GetLabel() == "Disconnect"; }))
        << Status();
    EXPECT_EQ(Button(wxID_CLOSE)->GetLabel(), "Abort") << "connected, with the listing still to come";
    EXPECT_EQ(List()->GetItemCount(), 0);

    std::ofstream(server.Folder() + "/release") << "go\n";
    ASSERT_TRUE(Wait([&] { return Listed("late.txt") && Idle(); })) << Status();
    EXPECT_EQ(Status(), "Directory listing completed successfully.");
}

// The columns fill the list at every size the user gives the dialog, each time the size
// it has now.
TEST_F(FileDialogTest, ColumnsFollowEachResize)
{
    WriteServer("r.txt", "r");
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Connect();
    for (int width : {1500, 1000, 700, 1200}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(tdxtest::ResizeTop(Dialog(), wxSize(width, 600)));
        const auto spread = [&] {
            const int client = List()->GetClientSize().GetWidth();
            const orv::stColumnWidths want = orv::ListColumnWidths(client);
            return List()->GetColumnWidth(0) == want.m_nName && List()->GetColumnWidth(1) == want.m_nSize &&
                   List()->GetColumnWidth(2) == want.m_nDate && List()->GetColumnWidth(3) == want.m_nType;
        };
        EXPECT_TRUE(Wait(spread)) << "list " << List()->GetClientSize().GetWidth() << ", name column "
                                        << List()->GetColumnWidth(0);
        int sum = 0;
        for (int column = 0; column < 4; ++column)
            sum += List()->GetColumnWidth(column);
        EXPECT_LE(sum, List()->GetClientSize().GetWidth()) << "the Type column shows";
    }
}

// A connection that fails tells why on the status bar, whole: the server's refusal in its
// own words, or the library's words when no server answered.
TEST_F(FileDialogTest, AFailedConnectionSaysWhyInFull)
{
    const ClosedPort closed;
    ASSERT_NE(closed.Port(), 0) << std::strerror(closed.Error());
    const int closedPort = closed.Port();
    const struct {
        const char* name;
        const char* password;
        int port;
        wxString start; // the status text begins so
        wxString holds; // and holds this
    } cases[] = {
        // The reply's code told once, before the server's words.
        {"wrong password", "wrong", s_ftp->FtpPort(), "Access denied: 530 Login incorrect.", "Login incorrect."},
        {"nothing listening", ProftpdServer::kPassword, closedPort,
         wxString::Format("Failed to connect to 127.0.0.1 port %d", closedPort), "Couldn't connect to server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings account = Account();
        account["Account Id"] = wxString::Format("ACCT-%d", static_cast<int>(&c - cases));
        account["Password"] = c.password;
        account["Port"] = wxString::Format("%d", c.port);
        HandOverAccount(*m_manager, account);
        m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
        Place(Dialog());
        auto* bar = Control<wxStatusBar>(NetFileDialog::ID_STATUS);
        bar->SetStatusText(wxString(), 0);
        ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_CONNECT), [&] { return Status().StartsWith(c.start); }))
            << Status();
        EXPECT_TRUE(Status().Contains(c.holds)) << Status();
        EXPECT_FALSE(Dialog()->IsConnected());
        EXPECT_EQ(Button(NetFileDialog::ID_CONNECT)->GetLabel(), "Connect");
        EXPECT_EQ(List()->GetItemCount(), 0);
        EXPECT_TRUE(Wait([&] { return Idle(); })) << "a failed connection ends the command";
        wxRect field;
        ASSERT_TRUE(bar->GetFieldRect(0, field));
        EXPECT_LE(bar->GetTextExtent(Status()).x, field.width) << "the whole text has room";
    }
}

TEST_F(FileDialogTest, ATypedPathIsOneHistoryItemAndStoredOnTheAccount)
{
    WriteServer("a/one.txt", "1");
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    auto* path = Control<wxComboBox>(NetFileDialog::ID_PATH);
    const wxString typed = W(m_root + "/a");
    Place(Dialog());
    for (int i = 0; i < 2; ++i) {
        path->ChangeValue(typed);
        Control<wxStatusBar>(NetFileDialog::ID_STATUS)->SetStatusText(wxString(), 0);
        ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetFileDialog::ID_GO), [&] {
            return Dialog()->GetRemotePath() == typed && !Status().empty();
        })) << Status();
    }
    EXPECT_EQ(path->GetCount(), 1u);
    EXPECT_EQ(Rows(List()), "one.txt");
    ASSERT_TRUE(Wait([&] {
        return m_manager->GetAccountList().GetSettings("ACCT-FTP")["Remote Path History"] ==
               [&] {
                   wxString joined;
                   orv::JoinStrings(wxArrayString(1, &typed), joined);
                   return joined;
               }();
    }));
}

TEST_F(FileDialogTest, ModesSetTheButtons)
{
    m_manager->ShowRemoteOpenDialog(m_frame, 0x03, 7);
    wxButton* panes[] = {Button(NetFileDialog::ID_PANE1), Button(NetFileDialog::ID_PANE2),
                         Button(NetFileDialog::ID_PANE3)};
    EXPECT_TRUE(panes[0]->IsShown() && panes[0]->IsEnabled());
    EXPECT_EQ(panes[0]->GetLabel(), "Open First");
    EXPECT_FALSE(panes[1]->IsEnabled());
    EXPECT_FALSE(Button(NetFileDialog::ID_OPEN_SAVE)->IsShown());
    EXPECT_TRUE(List()->HasFlag(wxLC_SINGLE_SEL));
    // The row of the name box ends where the list does, whether its button shows or not.
    const auto rowEndsWithTheList = [&](wxWindow* last) {
        return tdxtest::WaitFor([&] {
            return last->GetScreenRect().GetRight() == List()->GetScreenRect().GetRight();
        });
    };
    ASSERT_TRUE(tdxtest::WaitShown(Dialog()));
    EXPECT_TRUE(rowEndsWithTheList(Control<wxTextCtrl>(NetFileDialog::ID_NAME)))
        << Control<wxTextCtrl>(NetFileDialog::ID_NAME)->GetScreenRect().GetRight() << " "
        << List()->GetScreenRect().GetRight();

    m_manager->ShowRemoteOpenDialog(m_frame, 0x22, 7);
    for (wxButton* pane : panes)
        EXPECT_FALSE(pane->IsShown());
    EXPECT_TRUE(Button(NetFileDialog::ID_OPEN_SAVE)->IsShown());
    EXPECT_TRUE(List()->HasFlag(wxLC_SINGLE_SEL)) << "single selection stays";
    EXPECT_TRUE(rowEndsWithTheList(Button(NetFileDialog::ID_OPEN_SAVE)));

    m_manager->ShowRemoteSaveDialog(m_frame, "/l", "", "n", "", 0x81, 2, 3);
    for (wxButton* pane : panes)
        EXPECT_TRUE(pane->IsShown() && !pane->IsEnabled());
    EXPECT_EQ(panes[2]->GetLabel(), "Save Third");
    EXPECT_FALSE(Button(NetFileDialog::ID_OPEN_SAVE)->IsShown());
    EXPECT_TRUE(Control<wxGauge>(NetFileDialog::ID_GAUGE)->IsShown());
    EXPECT_EQ(Name(), "n");

    auto* close = Control<wxCheckBox>(NetFileDialog::ID_CLOSE_AFTER);
    m_manager->ShowRemoteOpenDialog(m_frame, 0x01, 0); // shown modeless: bit 5 is clear
    EXPECT_FALSE(close->GetValue());
    Dialog()->SetOpenFlags(0x21, 1);
    EXPECT_TRUE(close->GetValue());
    EXPECT_FALSE(close->IsEnabled());
}

} // namespace

namespace {

using namespace tdxtest::remote;

// The same dialog over the other protocols: explicit TLS trusting the fixture's CA, and
// SFTP asking about a host key it has not seen.
class FileDialogProtocols : public FileDialogTestBase {
protected:
    // The test's account over SFTP, with a password.
    void UseSftpAccount()
    {
        Settings account = Account();
        account["Account Type"] = "AccountTypeSFTP";
        account["Protocol"] = "SFTP";
        account["Port"] = wxString::Format("%d", s_ftp->SftpPort());
        account["SSH Authentication Type"] = "AuthenticationTypePassword";
        auto list = std::make_unique<orv::AccountList>();
        list->SetAccount(account);
        m_manager->SetAccountList(list);
    }
};

TEST_F(FileDialogProtocols, TlsWithTheTrustedCaListsAndSaves)
{
    WriteServer("t.txt", "t");
    Settings account = Account();
    account["Account Type"] = "AccountTypeFTPS";
    account["Protocol"] = "FTPS - Control + Data";
    auto list = std::make_unique<orv::AccountList>();
    list->SetAccount(account);
    m_manager->SetAccountList(list);
    const std::string local = m_dir.Write("up/s.txt", "saved over TLS\n");
    m_manager->ShowRemoteSaveDialog(m_frame, W(local), wxString(), "s.txt", "ACCT-FTP",
                                    orv::NFD_PICK | orv::NFD_PANE1, 1, 1);
    ASSERT_TRUE(Wait([&] { return Dialog()->GetRemotePath() == W(m_root); })) << Status();
    EXPECT_EQ(Rows(List()), "t.txt");
    Place(Dialog());
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_PANE1),
                           [&] { return ReadFile(m_root + "/s.txt") == "saved over TLS\n"; }))
        << Status();
}

TEST_F(FileDialogProtocols, SftpAsksAboutANewHostKeyWithItsFingerprint)
{
    WriteServer("k.txt", "k");
    UseSftpAccount();
    std::vector<orv::NET_PASSWORD_REQUEST> asked;
    m_manager->SetPromptAsker([&](wxWindow*, const orv::NET_PASSWORD_REQUEST& request, const wxString&,
                                  const wxString&) {
        asked.push_back(request);
        orv::NetPromptAnswer answer;
        answer.accepted = true;
        return answer;
    });
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Connect();
    EXPECT_EQ(Rows(List()), "k.txt");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].m_nKind, orv::PromptHostKey);
    EXPECT_NE((asked[0].m_strPeer + asked[0].m_strDetail).Find(W(s_ftp->SftpFingerprint())), wxNOT_FOUND)
        << asked[0].m_strDetail;
}

// A trust question left with Escape, or closed from the window manager, is a No: for an
// unknown SSH host key and a certificate that cannot be verified alike nothing is stored,
// no login goes ahead and nothing is listed.
TEST_F(FileDialogProtocols, ATrustQuestionLeftUnansweredTrustsNothing)
{
    WriteServer("k.txt", "k");
    for (const bool tls : {false, true}) {
        for (const char* answer : {"Escape", BoxWatch::kCloseBox}) {
            SCOPED_TRACE(std::string(tls ? "certificate, " : "host key, ") + answer);
            if (tls) {
                Settings account = Account();
                account["Account Type"] = "AccountTypeFTPS";
                account["Protocol"] = "FTPS - Control + Data";
                account["Port"] = wxString::Format("%d", s_ftp->SelfSignedPort());
                account["Account Id"] = "ACCT-TLS";
                auto list = std::make_unique<orv::AccountList>();
                list->SetAccount(account);
                m_manager->SetAccountList(list);
            } else {
                UseSftpAccount();
            }
            m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
            Place(Dialog());
            BoxWatch box("Remote Server", {"Remote Open"}, answer);
            Click(Button(NetFileDialog::ID_CONNECT));
            ASSERT_TRUE(Wait([&] { return box.Answered() && Idle() && !Status().empty(); }))
                << (box.Shown() ? "the box stood behind a window" : "no box was shown");
            EXPECT_FALSE(Listed("k.txt"));
            EXPECT_FALSE(Dialog()->IsConnected()) << Status();
            EXPECT_EQ(ReadFile(m_dir.File("known_hosts")), "");
            EXPECT_EQ(ReadFile(m_dir.File("accepted")), "");
            Dialog()->Close();
            ASSERT_TRUE(Wait([&] { return !Dialog()->IsShown(); }));
        }
    }
}

// A changed host key is refused, and the status bar shows the message through to the
// server's fingerprint.
TEST_F(FileDialogProtocols, AChangedHostKeyIsToldWithItsFingerprint)
{
    const std::string other = m_dir.File("other_key");
    std::string out;
    ASSERT_TRUE(tdxtest::remote::RunTool({"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-m", "PEM", "-N", "",
                                          "-f", other}, &out)) << out;
    std::istringstream pub(ReadFile(other + ".pub"));
    std::string type, blob;
    pub >> type >> blob;
    std::ofstream(m_dir.File("known_hosts"))
        << "[127.0.0.1]:" << s_ftp->SftpPort() << " " << type << " " << blob << "\n";
    UseSftpAccount();
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Place(Dialog());
    ASSERT_TRUE(ClickUntil(Button(NetFileDialog::ID_CONNECT), [&] { return Status().Contains("host key"); }))
        << Status();
    EXPECT_TRUE(Status().Contains(W(s_ftp->SftpFingerprint()))) << Status();
    EXPECT_FALSE(Dialog()->IsConnected());

    // What is drawn: the field's text laid into its lines, the last one ending with the
    // fingerprint, and ink on the second line.
    auto* bar = Control<wxStatusBar>(NetFileDialog::ID_STATUS);
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    wxClientDC dc(bar);
    dc.SetFont(bar->GetFont());
    const std::vector<wxString> lines = orv::WrapStatusText(
        Status(), field.width - 4, field.height / dc.GetCharHeight(),
        [&](const wxString& text) { return dc.GetTextExtent(text).x; });
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().EndsWith(W(s_ftp->SftpFingerprint()))) << lines.back();
    ASSERT_TRUE(Wait([&] {
        const wxImage shot = tdxtest::Capture(bar);
        const int lineHeight = dc.GetCharHeight();
        const int top = field.y + field.height / 2;
        int ink = 0;
        for (int y = top; y < std::min(top + lineHeight, shot.GetHeight()); ++y)
            for (int x = field.x; x < field.x + field.width / 2 && x < shot.GetWidth(); ++x)
                ink += shot.GetRed(x, y) < 100 && shot.GetGreen(x, y) < 100 && shot.GetBlue(x, y) < 100;
        return lines.size() < 2 || ink > 20;
    }, 5000)) << "the second line is drawn";
}

} // namespace

namespace {

using namespace tdxtest::remote;

// Saves whose folder is not the one shown, over FTP to proftpd and SFTP to OpenSSH.
class FileDialogSaves : public FileDialogTestBase {
protected:
    Settings FormAccount(bool sftp, const wxString& id, const std::string& start)
    {
        Settings account = Account();
        if (sftp) {
            account = BaseSettings("AccountTypeSFTP", "SFTP", s_ssh->Port(), s_ssh->User(), "");
            account["SSH Authentication Type"] = "AuthenticationTypePublicKey";
            account["SSH Private Key Path"] = W(s_ssh->PlainKey());
            account["SSH Key Requires Passphrase"] = "false";
            account["Account Name"] = "OpenSSH";
            account["Connection Limit"] = "2";
        }
        account["Account Id"] = id;
        account["Initial Directory"] = W(start);
        return account;
    }
    // Types into the window with the keyboard focus given to it, then Return.
    static void TypeInto(wxWindow* window, const wxString& text)
    {
        ASSERT_TRUE(tdxtest::FocusOn(window));
        tdxtest::PressKeys("ctrl+a BackSpace");
        tdxtest::TypeText(text);
        tdxtest::PressKeys("Return");
    }
};

// A save goes into the folder the dialog shows, or nowhere. While the path box shows a
// folder that could not be listed (the start folder missing, a typed folder missing, one
// that cannot be read) Return on the offered name saves nothing, asks nothing and says so,
// naming that folder; a file made on the server after the listing, which the rows do not
// show, is not replaced unasked either, and a typed name holding "/" (into a folder below,
// the one above, or from the root) is refused, naming the shown folder. The server's file
// keeps its bytes, and no file of the name appears where the old save went: the server's
// root, its start folder, or where the typed path led.
TEST_F(FileDialogSaves, ASaveGoesIntoTheShownFolderOrNowhere)
{
    // No pane's name: a stray save would make it, never replace a file of the machine's.
    const std::string name = "tdx-saved-" + std::to_string(::getpid()) + ".txt";
    const std::string local = m_dir.Write("pane/" + name, "the pane's text\n");
    wxFileName::Mkdir(W(m_root), 0755, wxPATH_MKDIR_FULL);
    ::symlink("loop", (m_root + "/loop").c_str());
    std::ofstream(m_dir.File("known_hosts"))
        << "[127.0.0.1]:" << s_ssh->Port() << " " << s_ssh->HostKeyLine() << "\n";
    const std::string home = ::getenv("HOME") ? ::getenv("HOME") : "/root";
    const std::vector<std::string> strays = {"/" + name, s_ftp->Home() + "/" + name, home + "/" + name,
                                             m_root + "/sub/" + name,
                                             m_root.substr(0, m_root.rfind('/')) + "/" + name};
    std::vector<wxString> asked;
    const auto listed = [&](const std::string& folder) {
        return wxString::Format("%s was not saved: the folder %s could not be listed.", name, folder);
    };
    const auto slash = [&](const std::string& typed) {
        return wxString::Format("%s was not saved: a name holding \"/\" would leave the folder %s.", typed, m_root);
    };
    std::filesystem::create_directories(m_root + "/sub");
    const struct {
        const char* name;
        std::string start;  // the account's start folder
        std::string typed;  // then typed into the path box
        bool madeAfter;     // the file made on the server once the folder is listed
        wxString said;      // the status bar then
        std::string before = {}; // typed before the name in the name box
    } cases[] = {
        {"the start folder missing", m_root + "/missing", "", false, listed(m_root + "/missing")},
        {"a typed folder missing", m_root, m_root + "/missing", false, listed(m_root + "/missing")},
        {"a folder that cannot be read", m_root, m_root + "/loop", false, listed(m_root + "/loop")},
        {"a file made after the listing", m_root, "", true,
         wxString::Format("%s could not be uploaded to %s: The file, %s, already exists on the server.", name,
                          m_root, name)},
        {"a name into a folder below", m_root, "", false, slash("sub/" + name), "sub/"},
        {"a name into the folder above", m_root, "", false, slash("../" + name), "../"},
        {"a path from the root", m_root, "", false, slash(m_root + "/sub/" + name), m_root + "/sub/"},
    };
    int n = 0;
    for (const bool sftp : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(sftp ? "SFTP: " : "FTP: ") + c.name);
            const wxString id = wxString::Format("ACCT-%d", ++n);
            std::filesystem::remove(m_root + "/" + name);
            if (!c.madeAfter)
                WriteServer(name, "the server's text\n");
            HandOverAccount(*m_manager, FormAccount(sftp, id, c.start));
            m_manager->ShowRemoteSaveDialog(m_frame, W(local), wxString(), W(name), id,
                                            orv::NFD_PICK | orv::NFD_PANE1, 1, 0x0101);
            Place(Dialog());
            asked.clear();
            Dialog()->SetQuestion([&](const wxString& text, const wxString&) {
                asked.push_back(text);
                return true;
            });
            ASSERT_TRUE(Wait([&] { return Idle() && !Status().empty(); })) << Status();
            if (!c.typed.empty()) {
                ASSERT_TRUE(Wait([&] { return Listed(W(name)); })) << Status();
                Control<wxStatusBar>(NetFileDialog::ID_STATUS)->SetStatusText(wxString(), 0);
                ASSERT_NO_FATAL_FAILURE(TypeInto(Control<wxComboBox>(NetFileDialog::ID_PATH), W(c.typed)));
                ASSERT_TRUE(Wait([&] { return Idle() && !Status().empty(); })) << Status();
                EXPECT_TRUE(Listed(W(name))) << "a failed listing leaves the rows";
            }
            if (c.madeAfter)
                WriteServer(name, "the server's text\n");
            ASSERT_NO_FATAL_FAILURE(TypeInto(Control<wxTextCtrl>(NetFileDialog::ID_NAME), W(c.before + name)));
            ASSERT_TRUE(Wait([&] { return Status().StartsWith(W(c.before + name)) && Idle(); })) << Status();
            EXPECT_EQ(Status(), c.said);
            EXPECT_TRUE(asked.empty()) << asked.front();
            EXPECT_EQ(ReadFile(m_root + "/" + name), "the server's text\n");
            EXPECT_TRUE(m_host.Of(13015).empty()) << "nothing saved is reported";
            for (const std::string& stray : strays)
                EXPECT_FALSE(Exists(stray)) << stray;
            Dialog()->Close();
            ASSERT_TRUE(Wait([&] { return !Dialog()->IsShown(); }));
        }
    }
}

} // namespace
