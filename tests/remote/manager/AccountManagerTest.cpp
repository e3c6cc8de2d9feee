// The account manager as the manager shows it: adding, naming, removing and switching
// accounts, the pages per protocol, Apply tracking, and OK, Apply and Cancel reaching (or
// not reaching) the manager and its store. Clicks are the buttons' own command events.
#include "remote/manager/orvAccountManager.h"
#include "remote/manager/orvNetManager.h"

#include "options/tdxSystem.h"
#include "remote/engine/orvAccountStore.h"
#include "remote/engine/orvSecretService.h"
#include "support/GuiTest.h"
#include "support/RealInput.h"
#include "support/TempDir.h"
#include "support/TestFrame.h"
#include "WorkerDriver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
// After the header above, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct ManagerFixture {
    explicit ManagerFixture(const std::vector<orv::Settings>& accounts = {})
    {
        frame = new wxFrame(nullptr, wxID_ANY, "accounts host");
        orv::NetManagerSettings settings;
        settings.storeUrl = wxString("file://") + dir.file("accounts.ini");
        settings.hostParent = frame;
        manager = std::make_unique<orv::NetManager>(settings);
        if (!accounts.empty()) {
            auto list = std::make_unique<orv::AccountList>();
            for (const orv::Settings& account : accounts)
                list->SetAccount(account);
            manager->SetAccountList(list);
        }
    }
    ~ManagerFixture()
    {
        manager->Shutdown();
        frame->Destroy();
        tdxtest::RunPendingEvents();
    }
    NetAccountManager* Show(wxWindow* parent = nullptr)
    {
        EXPECT_TRUE(manager->ShowAccountManager(parent));
        dialog = manager->GetAccountManager();
        // On screen, as the user meets it, before anything presses its buttons: on a busy
        // machine a dialog hidden before the window manager had framed it stayed unmapped
        // when shown again (the failure's screen was black).
        EXPECT_TRUE(dialog && tdxtest::WaitShown(dialog));
        return dialog;
    }
    void Click(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
        tdxtest::RunPendingEvents();
    }
    void PickProtocol(const wxString& text)
    {
        dialog->m_chProtocol->SetStringSelection(text);
        wxCommandEvent pick(wxEVT_CHOICE, NetAccountManager::IdProtocol);
        pick.SetEventObject(dialog->m_chProtocol);
        pick.SetInt(dialog->m_chProtocol->GetSelection());
        pick.SetString(text);
        dialog->m_chProtocol->GetEventHandler()->ProcessEvent(pick);
        tdxtest::RunPendingEvents();
    }
    void Select(int row)
    {
        dialog->m_lbAccounts->SetSelection(row);
        wxCommandEvent pick(wxEVT_LISTBOX, NetAccountManager::IdAccountList);
        pick.SetEventObject(dialog->m_lbAccounts);
        pick.SetInt(row);
        pick.SetExtraLong(1);
        dialog->m_lbAccounts->GetEventHandler()->ProcessEvent(pick);
        tdxtest::RunPendingEvents();
    }
    wxString Rows() const
    {
        wxString out;
        for (unsigned i = 0; i < dialog->m_lbAccounts->GetCount(); ++i)
            out << (out.empty() ? "" : "|") << dialog->m_lbAccounts->GetString(i);
        return out;
    }
    wxString SubPages() const
    {
        wxString out;
        for (size_t i = 0; i < dialog->m_cbkProtocolPages->GetPageCount(); ++i)
            out << (out.empty() ? "" : "|") << dialog->m_cbkProtocolPages->GetPageText(i);
        return out;
    }

    tdxtest::TempDir dir;
    tdxtest::ScopedEnv noKeyring{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    wxFrame* frame = nullptr;
    std::unique_ptr<orv::NetManager> manager;
    NetAccountManager* dialog = nullptr;
};

orv::Settings Named(const wxString& id, const wxString& name)
{
    return {{"Account Id", id}, {"Account Name", name}, {"Protocol", "FTP"}};
}

TEST(AccountManager, AddAnSftpAccountAndOkStoresEveryKey)
{
    TDX_NEED_DISPLAY();
    ManagerFixture f;
    NetAccountManager* dialog = f.Show();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetTitle(), "Account Manager");
    EXPECT_EQ(dialog->GetParent(), f.frame) << "no parent: the host's window";
    EXPECT_FALSE(dialog->m_pnlGeneral->IsEnabled()) << "no account: the pages are off";
    EXPECT_FALSE(dialog->m_btnApply->IsEnabled());

    f.Click(NetAccountManager::IdAddAccount);
    EXPECT_EQ(f.Rows(), "New Account 1");
    EXPECT_EQ(dialog->m_txtAccountName->GetValue(), "New Account 1");
    EXPECT_EQ(dialog->m_chProtocol->GetStringSelection(), "FTP");
    EXPECT_EQ(dialog->m_txtPort->GetValue(), "21");
    EXPECT_EQ(dialog->m_txtListFilter->GetValue(), "-al");
    EXPECT_TRUE(dialog->m_btnApply->IsEnabled());
    EXPECT_TRUE(dialog->m_pnlGeneral->IsEnabled());
    EXPECT_EQ(f.SubPages(), "Connection|Parsing and Filtering|Advanced");

    dialog->m_txtPort->SetValue("2121");
    f.PickProtocol("SFTP");
    EXPECT_EQ(dialog->m_txtPort->GetValue(), "22") << "the protocol's port replaces a typed one";
    EXPECT_EQ(f.SubPages(), "Connection|Parsing and Filtering|SSH|Advanced");
    EXPECT_EQ(dialog->m_cbkProtocolPages->GetSelection(), 0);
    EXPECT_FALSE(dialog->m_rbFilterRemote->IsEnabled());
    EXPECT_FALSE(dialog->m_txtListFilter->IsEnabled());
    EXPECT_FALSE(dialog->m_rbCwdSingle->IsEnabled());
    f.PickProtocol("FTPS - Control Only");
    EXPECT_EQ(f.SubPages(), "Connection|Parsing and Filtering|SSL|Advanced");
    EXPECT_TRUE(dialog->m_rbFilterRemote->IsEnabled());
    EXPECT_EQ(dialog->m_txtPort->GetValue(), "21");
    f.PickProtocol("SFTP");
    dialog->m_txtServerAddress->SetValue("sftp.example");

    f.Click(wxID_OK);
    EXPECT_FALSE(dialog->IsShown());
    const orv::AccountList list = f.manager->GetAccountList();
    ASSERT_EQ(list.GetAccounts().size(), 1u);
    const orv::Settings& saved = list.GetAccounts().begin()->second;
    EXPECT_EQ(saved.size(), 45u);
    EXPECT_EQ(saved.at("Account Name"), "New Account 1");
    EXPECT_EQ(saved.at("Protocol"), "SFTP");
    EXPECT_EQ(saved.at("Account Type"), "AccountTypeSFTP");
    EXPECT_EQ(saved.at("Port"), "22");
    EXPECT_EQ(saved.at("Server Address"), "sftp.example");
    EXPECT_EQ(saved.at("Filter Type"), "FilterTypeLocal");

    // Closing writes the store; the secrets are not in the file.
    f.manager->Shutdown();
    orv::AccountMap stored;
    ASSERT_TRUE(orv::CreateAccountStore(wxString("file://") + f.dir.file("accounts.ini"))->Load(stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->second.size(), 43u);
    EXPECT_EQ(stored.begin()->second.count("Password"), 0u);
    EXPECT_EQ(stored.begin()->second.at("SSH Compression Level"), "0");
}

// "Save Password" with no secret service to keep it: the user reads why at the OK that
// stores the accounts, over the account manager, once for the run: a later OK tells
// nothing of accounts whose passwords have not changed, a changed password is told again,
// and the program's end says nothing more.
TEST(AccountManager, APasswordThatCannotBeKeptIsToldAtOk)
{
    TDX_NEED_DISPLAY();
    // No service for this test; the one in place before comes back for the tests after it.
    struct Unavailable {
        std::shared_ptr<orv::ISecretService> before = orv::GetSecretService();
        Unavailable() { orv::SetSecretService(nullptr); }
        ~Unavailable() { orv::SetSecretService(before); }
    } unavailable;
    orv::Settings beta = Named("B", "Beta");
    beta["Password"] = "beta-secret";
    beta["Save Password"] = "true";
    ManagerFixture f({Named("A", "Alpha"), beta});
    // Shows the account manager, types the password into the account shown (Alpha) unless
    // none is given, and presses OK: each box shown over the window is read, then answered
    // with Return as a user would.
    const auto okTells = [&](const wxString& password) {
        NetAccountManager* dialog = f.Show(f.frame);
        EXPECT_TRUE(dialog && tdxtest::WaitShown(dialog));
        if (!password.empty()) {
            EXPECT_TRUE(tdxtest::FocusOn(dialog->m_txtPassword));
            tdxtest::PressKeys("ctrl+a BackSpace");
            tdxtest::TypeText(password);
            EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return dialog->m_txtPassword->GetValue() == password; }));
            if (!dialog->m_cbSavePassword->GetValue()) {
                EXPECT_TRUE(tdxtest::ClickAndWaitFor(dialog->m_cbSavePassword,
                                                     [&] { return dialog->m_cbSavePassword->GetValue(); }));
            }
        }
        std::vector<wxString> told;
        std::vector<std::thread> keys;
        std::set<wxWindow*> read;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* box = dynamic_cast<wxGenericMessageDialog*>(window);
                if (!box || !box->IsShown() || !read.insert(box).second)
                    continue;
                told.push_back(box->GetMessage());
                EXPECT_EQ(wxGetTopLevelParent(box->GetParent()), dialog) << "over the account manager";
                // From a thread of its own: the box's loop serves the key while the tool runs.
                keys.emplace_back([] {
                    char* argv[] = {const_cast<char*>("xdotool"), const_cast<char*>("key"),
                                    const_cast<char*>("--clearmodifiers"), const_cast<char*>("Return"), nullptr};
                    pid_t pid = -1;
                    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv, environ) == 0)
                        waitpid(pid, nullptr, 0);
                });
            }
        });
        watch.Start(50);
        // A box comes before the window hides, from inside the OK.
        EXPECT_TRUE(tdxtest::ClickAndWaitFor(dialog->m_btnOk, [&] { return !dialog->IsShown(); }));
        watch.Stop();
        for (std::thread& key : keys)
            key.join();
        return told;
    };
    EXPECT_EQ(okTells("typed-secret"),
              std::vector<wxString>{"The password of Alpha could not be kept: no secret service is running."
                                    " 1 more password was not kept."});
    EXPECT_EQ(okTells(""), std::vector<wxString>{}) << "nothing changed: nothing told again";
    EXPECT_EQ(okTells("changed-secret"),
              std::vector<wxString>{"The password of Alpha could not be kept: no secret service is running."});

    struct Collect : wxLog {
        std::vector<wxString> lines;
        void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text); }
    };
    auto* collect = new Collect;
    wxLog* before = wxLog::SetActiveTarget(collect);
    f.manager->Shutdown();
    wxLog::SetActiveTarget(before);
    EXPECT_TRUE(collect->lines.empty()) << collect->lines[0];
    delete collect;
    orv::AccountMap stored;
    ASSERT_TRUE(orv::CreateAccountStore(wxString("file://") + f.dir.file("accounts.ini"))->Load(stored));
    EXPECT_EQ(stored["A"].at("Save Password"), "true") << "stored at OK";
}

// A key file picked whose name is in bytes that are no UTF-8 (the file dialog shows it
// "(invalid encoding)"): the field takes it, the store keeps it as UTF-8 text that an older
// copy reads too, and the account read back from the store logs in with that very key.
TEST(AccountManager, AKeyFileNamedInBytesNoUtf8IsKeptAndLogsIn)
{
    TDX_NEED_DISPLAY();
    tdxtest::remote::SshdServer ssh;
    ASSERT_TRUE(ssh.Start()) << ssh.Error();
    ManagerFixture f;
    NetAccountManager* dialog = f.Show();
    ASSERT_TRUE(dialog);
    f.Click(NetAccountManager::IdAddAccount);
    f.PickProtocol("SFTP");
    dialog->m_txtServerAddress->SetValue("127.0.0.1");
    dialog->m_txtPort->SetValue(wxString::Format("%d", ssh.Port()));
    dialog->m_txtUserName->SetValue(wxString::FromUTF8(ssh.User()));
    dialog->m_nbPages->SetSelection(1);           // Protocol
    dialog->m_cbkProtocolPages->SetSelection(2); // SSH
    dialog->m_rbSshPublicKey->SetValue(true);
    dialog->m_txtSshPrivateKeyPath->ChangeValue("/keys/old");
    wxWindow* choose = dialog->FindWindow(NetAccountManager::IdChoosePrivateKey);
    ASSERT_TRUE(choose && tdxtest::WaitFor([&] { return choose->IsShownOnScreen(); }));
    // The dialog opens on the working folder, which holds the one file.
    ASSERT_EQ(::mkdir(f.dir.file("keys").c_str(), 0700), 0);
    const std::string key = f.dir.file("keys/id\xE9");
    std::filesystem::copy_file(ssh.PlainKey(), key);
    char* before = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(f.dir.file("keys").c_str()), 0);
    std::vector<wxString> told;
    std::vector<std::thread> keys;
    std::set<const void*> answered;
    const auto returnKey = [&keys] {
        // From a thread of its own: the modal window's loop serves the key while the tool runs.
        keys.emplace_back([] {
            char* argv[] = {const_cast<char*>("xdotool"), const_cast<char*>("key"),
                            const_cast<char*>("--clearmodifiers"), const_cast<char*>("Return"), nullptr};
            pid_t pid = -1;
            if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv, environ) == 0)
                waitpid(pid, nullptr, 0);
        });
    };
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxGenericMessageDialog*>(window);
            if (!box || !box->IsShown() || !answered.insert(box).second)
                continue;
            told.push_back(box->GetMessage());
            returnKey();
        }
        // The toolkit's own file dialog, which the library keeps out of its window list:
        // picked once GTK has listed the folder (its one file then selected) and the window
        // manager has given it the keyboard.
        GList* windows = gtk_window_list_toplevels();
        for (GList* node = windows; node; node = node->next) {
            GtkWidget* widget = GTK_WIDGET(node->data);
            if (!GTK_IS_FILE_CHOOSER(widget) || !gtk_window_is_active(GTK_WINDOW(widget)) || answered.count(widget))
                continue;
            gchar* selected = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(widget));
            const bool listed = selected && std::string(selected).ends_with("/id\xE9");
            g_free(selected);
            if (listed) {
                answered.insert(widget);
                returnKey();
            }
        }
        g_list_free(windows);
    });
    watch.Start(50);
    EXPECT_TRUE(tdxtest::Activate(dialog));
    tdxtest::Click(choose);
    const wxString picked = FileNameFromBytes(key.c_str());
    EXPECT_TRUE(tdxtest::WaitFor([&] {
        return dialog->m_txtSshPrivateKeyPath->GetValue() == picked && dialog->IsActive();
    })) << dialog->m_txtSshPrivateKeyPath->GetValue();
    watch.Stop();
    for (std::thread& key : keys)
        key.join();
    EXPECT_EQ(chdir(before), 0);
    free(before);
    EXPECT_EQ(told, std::vector<wxString>{});

    f.Click(wxID_OK);
    f.manager->Shutdown();
    // The store's text is valid UTF-8, which an older copy reads as it is, and names the
    // key's bytes.
    const std::string file = tdxtest::remote::ReadFile(f.dir.file("accounts.ini"));
    const std::string line = "SSH\\ Private\\ Key\\ Path=";
    const size_t at = file.find(line);
    ASSERT_NE(at, std::string::npos) << file;
    const std::string value = file.substr(at + line.size(), file.find('\n', at) - at - line.size());
    EXPECT_EQ(wxString::FromUTF8(value), picked) << value;
    orv::AccountMap stored;
    ASSERT_TRUE(orv::CreateAccountStore(wxString("file://") + f.dir.file("accounts.ini"))->Load(stored));
    ASSERT_EQ(stored.size(), 1u);
    const orv::Settings account = stored.begin()->second;
    EXPECT_EQ(FileNameBytes(account.at("SSH Private Key Path")), key);

    tdxtest::remote::ScratchDir config;
    orv::SetNetEngineConfig(tdxtest::remote::TestConfig(config));
    tdxtest::remote::EventSink sink;
    sink.m_bTrust = true;
    tdxtest::remote::WorkerDriver worker(account, sink);
    const wxString id = worker.NextId();
    worker->Connect("", "owner", id);
    const orv::NetEventData connected = worker.Await(id, orv::IdListed);
    EXPECT_TRUE(connected.m_bSuccess) << connected.m_strMessage;
}

TEST(AccountManager, NewNamesFillTheFirstGapIgnoringCase)
{
    TDX_NEED_DISPLAY();
    const struct {
        std::vector<const char*> names;
        const char* added;
    } cases[] = {
        {{}, "New Account 1"},
        {{"new account 1", "NEW ACCOUNT 2"}, "New Account 3"},
        {{"New Account 2"}, "New Account 1"},
    };
    for (const auto& c : cases) {
        std::vector<orv::Settings> accounts;
        int n = 0;
        for (const char* name : c.names)
            accounts.push_back(Named(wxString::Format("ID%d", n++), name));
        ManagerFixture f(accounts);
        NetAccountManager* dialog = f.Show();
        f.Click(NetAccountManager::IdAddAccount);
        EXPECT_EQ(dialog->m_txtAccountName->GetValue(), c.added);
        EXPECT_EQ(dialog->m_lbAccounts->GetStringSelection(), c.added);
    }
}

TEST(AccountManager, SwitchingRemovingAndApplyTracking)
{
    TDX_NEED_DISPLAY();
    ManagerFixture f({Named("A", "Alpha"), Named("B", "Bravo"), Named("C", "Charlie")});
    NetAccountManager* dialog = f.Show();
    EXPECT_EQ(f.Rows(), "Alpha|Bravo|Charlie");
    EXPECT_EQ(dialog->GetCurrentAccountId(), "A") << "the first row when nothing is asked";
    EXPECT_FALSE(dialog->m_btnApply->IsEnabled()) << "loading the pages changes nothing";

    // An edit is kept when another account is shown, and sent with the list.
    dialog->m_txtServerAddress->SetValue("alpha.host");
    EXPECT_TRUE(dialog->m_btnApply->IsEnabled());
    f.Select(1);
    EXPECT_EQ(dialog->m_txtServerAddress->GetValue(), "");
    f.Select(0);
    EXPECT_EQ(dialog->m_txtServerAddress->GetValue(), "alpha.host");
    EXPECT_TRUE(f.manager->GetAccountList().GetSettings("A").count("Server Address") == 0)
        << "nothing reaches the manager before Apply";

    // Apply with a cleared name: the row goes, the account stays.
    dialog->m_txtAccountName->SetValue("");
    f.Click(wxID_APPLY);
    EXPECT_FALSE(dialog->m_btnApply->IsEnabled());
    EXPECT_EQ(f.Rows(), "Bravo|Charlie");
    EXPECT_EQ(dialog->m_lbAccounts->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(f.manager->GetAccountList().GetSettings("A").at("Server Address"), "alpha.host");

    // Removing the last row selects the one before; removing the only one turns the pages
    // off once nothing is left.
    f.Select(1);
    f.Click(NetAccountManager::IdRemoveAccount);
    EXPECT_EQ(f.Rows(), "Bravo");
    EXPECT_EQ(dialog->m_lbAccounts->GetStringSelection(), "Bravo");
    f.Click(NetAccountManager::IdRemoveAccount);
    EXPECT_EQ(f.Rows(), "");
    EXPECT_TRUE(dialog->m_pnlGeneral->IsEnabled()) << "account A is still in the list";

    // Cancel sends nothing; the next showing starts from the manager's list.
    f.Click(wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(f.manager->GetAccountList().GetAccounts().size(), 3u);
    EXPECT_EQ(f.Show(), dialog) << "built once";
    EXPECT_EQ(f.Rows(), "Bravo|Charlie");
}

TEST(AccountManager, TheInitialAccountByIdBeforeNameAndTheTreesMenu)
{
    TDX_NEED_DISPLAY();
    ManagerFixture f({Named("A", "Alpha"), Named("B", "Bravo"), Named("C", "Charlie")});
    // The tree's "Modify Account" names the account to preselect, every time from then on.
    wxCommandEvent menu(wxEVT_MENU, orv::IdAccountManagerMenu);
    menu.SetString("Charlie");
    f.manager->ProcessEvent(menu);
    f.dialog = f.manager->GetAccountManager();
    ASSERT_TRUE(f.dialog && tdxtest::WaitShown(f.dialog));
    EXPECT_EQ(f.dialog->GetCurrentAccountId(), "C");
    f.Click(wxID_OK);
    f.Show();
    EXPECT_EQ(f.dialog->GetCurrentAccountId(), "C");
    // An exact-case name only; the id wins over the name.
    f.manager->SetSelectAccount("bravo");
    f.Show();
    EXPECT_EQ(f.dialog->GetCurrentAccountId(), "C") << "no row matches: the pages stay";
    f.dialog->SetInitialAccountId("B");
    f.dialog->SetInitialAccountName("Alpha");
    f.dialog->InitDialog();
    EXPECT_EQ(f.dialog->GetCurrentAccountId(), "B");
}

} // namespace

namespace {

TEST(AccountManager, TheNotebookKeepsItsPlaceWhicheverAccountIsClicked)
{
    TDX_NEED_DISPLAY();
    orv::Settings sftp = Named("B", "Secure");
    sftp["Protocol"] = "SFTP";
    orv::Settings ftps = Named("C", "Tls");
    ftps["Protocol"] = "FTPS - Control Only";
    ManagerFixture f({Named("A", "Plain"), sftp, ftps});
    NetAccountManager* dialog = f.Show();
    ASSERT_TRUE(dialog);
    wxListBox* accounts = dialog->m_lbAccounts;
    // Where each row stands: the list box answers which row a point is on.
    std::map<int, int> rowY;
    for (int y = 1; y < accounts->GetClientSize().GetHeight(); ++y) {
        const int row = accounts->HitTest(wxPoint(10, y));
        if (row != wxNOT_FOUND && !rowY.count(row))
            rowY[row] = y + 4;
    }
    ASSERT_EQ(rowY.size(), 3u) << f.Rows();
    wxRect first;
    for (const auto& [name, pages] : std::vector<std::pair<wxString, wxString>>{
             {"Plain", "Connection|Parsing and Filtering|Advanced"},
             {"Secure", "Connection|Parsing and Filtering|SSH|Advanced"},
             {"Tls", "Connection|Parsing and Filtering|SSL|Advanced"},
             {"Plain", "Connection|Parsing and Filtering|Advanced"}}) {
        SCOPED_TRACE(name.utf8_string());
        const int row = accounts->FindString(name);
        tdxtest::Click(accounts, wxPoint(10, rowY[row]));
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return dialog->m_txtAccountName->GetValue() == name; }));
        EXPECT_EQ(f.SubPages(), pages);
        // A resize through the window manager lays the window out again.
        const wxSize size = dialog->GetSize();
        ASSERT_TRUE(tdxtest::ResizeTop(dialog, size + wxSize(1, 1)));
        ASSERT_TRUE(tdxtest::ResizeTop(dialog, size));
        tdxtest::WaitIdle();
        const wxRect shown = dialog->m_nbPages->GetScreenRect();
        if (first.IsEmpty())
            first = shown;
        EXPECT_EQ(shown, first) << "the notebook moved or changed its size";
    }
}

} // namespace

namespace {

// A store written by hand and edited outside while the program runs: the pages show what
// the connection does with a hand-written "No Password=1", and an OK after a port typed
// for that account writes only what the user changed. The edit made outside meanwhile (an
// account's port, an account added) stays in the file and reaches the accounts in use.
TEST(AccountManager, OkKeepsTheStoresOutsideEditsAndItsOwnSpellings)
{
    TDX_NEED_DISPLAY();
    ManagerFixture f;
    const std::string store = f.dir.file("accounts.ini");
    const std::string alpha = "[A]\nAccount\\ Name=Alpha\nNo\\ Password=1\nPort=2121\nProtocol=FTP\n"
                              "Server\\ Address=127.0.0.1\nUser\\ Name=u\n";
    f.dir.write("accounts.ini", alpha + "[B]\nAccount\\ Name=Beta\nPort=35879\nProtocol=FTP\n");
    ASSERT_TRUE(f.manager->LoadAccounts());
    NetAccountManager* dialog = f.Show(f.frame);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->m_txtAccountName->GetValue(), "Alpha");
    EXPECT_TRUE(dialog->m_cbNoPassword->GetValue()) << "the connection sends no password";

    f.dir.write("accounts.ini", alpha + "[B]\nAccount\\ Name=Beta\nPort=34247\nProtocol=FTP\n"
                                        "[C]\nAccount\\ Name=Gamma\nProtocol=SFTP\n");
    ASSERT_TRUE(tdxtest::FocusOn(dialog->m_txtPort));
    tdxtest::PressKeys("ctrl+a BackSpace");
    tdxtest::TypeText("2222");
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return dialog->m_txtPort->GetValue() == "2222"; }));
    ASSERT_TRUE(tdxtest::ClickAndWaitFor(dialog->FindWindow(wxID_OK), [&] { return !dialog->IsShown(); }));

    orv::AccountMap stored;
    ASSERT_TRUE(orv::CreateAccountStore(wxString("file://") + store)->Load(stored));
    ASSERT_EQ(stored.size(), 3u) << std::ifstream(store).rdbuf();
    EXPECT_EQ(stored["A"]["Port"], "2222");
    EXPECT_EQ(stored["A"]["No Password"], "1");
    EXPECT_EQ(stored["B"]["Port"], "34247") << "the outside edit is lost";
    EXPECT_EQ(stored["C"]["Account Name"], "Gamma");
    const orv::AccountList inUse = f.manager->GetAccountList();
    EXPECT_EQ(inUse.GetSettings("B").at("Port"), "34247");
    EXPECT_TRUE(inUse.HasAccount("C"));
}

} // namespace
