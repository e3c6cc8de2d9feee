// The program's remote files in the real main window: "Open from FTP" on pane 2 opens a
// server's file into that pane and compares it, "Save Remote File As..." puts pane 1's
// file on the server byte for byte and asks before replacing it, and the File menu holds
// the remote commands.
#include "mainframe/MainWindowFixture.h"
#include "mainframe/tdxEnabling.h"
#include "mainframe/tdxRemoteHost.h"
#include "remote/dialogs/NetFileDialog.h"
#include "remote/engine/net/NetTestSupport.h"
#include "remote/engine/net/orvNetConfig.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "panes/CListCtrlText3Ex.h"
#include "remote/manager/orvAccountManager.h"
#include "remote/manager/orvNetManager.h"
#include "remote/manager/orvQueue.h"

#include <wx/log.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/msgdlg.h>
// After the header above, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/menu.h>
#include <wx/bmpbuttn.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "RemoteDialogFixture.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace tdxtest::remote;

class ProgramHostTest : public MainWindowTest, public SharedServers<ProgramHostTest> {
public:
    static void SetUpTestSuite() { Start(); }
    static void TearDownTestSuite() { SharedServers<ProgramHostTest>::Stop(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_bUp) << Errors();
        m_root = s_ftp->Home() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        wxFileName::Mkdir(W(m_root), 0755, wxPATH_MKDIR_FULL);
        m_a = m_dir.path() + "/a.txt";
        m_b = m_dir.path() + "/b.txt";
        WriteBytes(m_a, "one\ntwo\nthree\n");
        WriteBytes(m_b, "one\n2\nthree\n");
        WriteBytes(m_root + "/r.txt", "one\ntwo\nthree\nfour\n");
        TDX_NEED(MakeMainWindow(), "a display");
        m_main->SetSize(0, 0, 900, 600);
        ASSERT_TRUE(CompareFiles(m_a, m_b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
        tdxRemoteHost* host = m_main->GetRemoteHost();
        ASSERT_TRUE(host);
        host->SetMessageSink([](const wxString& text) { ADD_FAILURE() << text.utf8_string(); });
        Settings account = BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(), ProftpdServer::kUser,
                                        ProftpdServer::kPassword);
        account["Account Name"] = "Loopback";
        account["Connection Limit"] = "2";
        account["Initial Directory"] = W(m_root);
        auto list = std::make_unique<orv::AccountList>();
        list->SetAccount(account);
        host->GetManager()->SetAccountList(list);
    }
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // Clicks the pane's "Open from FTP" tool and waits for the dialog it opens.
    void PressRemoteTool(tdMDIChildFrame* page, int pane)
    {
        tdxTextCompareFrm* column = page->GetPaneHeader(pane);
        ASSERT_TRUE(column);
        wxToolBar* tools = nullptr;
        for (wxWindow* child : column->GetChildren())
            if ((tools = dynamic_cast<wxToolBar*>(child)))
                break;
        ASSERT_TRUE(tools && tools->FindById(10010));
        tdxtest::Activate(m_main);
        const wxPoint at = tdxtest::ToolPoint(tools, 10010);
        ASSERT_NE(at, wxDefaultPosition);
        ASSERT_TRUE(tdxtest::ClickAndWaitFor(tools, [&] { return Dialog() && Dialog()->IsShownOnScreen(); }, at))
            << "the tool's click opened no dialog";
    }
    // Opens the dialog from pane 2's tool, connects unless it still is and waits for the row.
    void ListFromPaneTwo(tdMDIChildFrame* page, const wxString& row)
    {
        PressRemoteTool(page, 2);
        ASSERT_TRUE(Dialog() && Dialog()->IsShown());
        RemoteDialogSuite::Place(Dialog());
        // Connected already from the case before: the dialog lists again by itself.
        if (!Dialog()->IsConnected())
            RemoteDialogSuite::Click(Control<wxWindow>(NetFileDialog::ID_CONNECT));
        auto* rows = Control<wxListCtrl>(NetFileDialog::ID_LIST);
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return rows->FindItem(-1, row) >= 0; })) << Status();
    }
    // The keys that choose the File menu's item from the menu's end, over the items the
    // keyboard stops at.
    std::string FileMenuKeys(int id) const
    {
        wxMenu* file = m_main->GetMenuBar()->GetMenu(m_main->GetMenuBar()->FindMenu("File"));
        if (!file)
            return std::string();
        m_main->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        file->UpdateUI();
        std::string keys = "alt+f";
        bool after = false;
        for (wxMenuItem* item : file->GetMenuItems()) {
            after = after || item->GetId() == id;
            if (after && !item->IsSeparator() && item->IsEnabled())
                keys += " Up";
        }
        return after ? keys + " Return" : std::string();
    }
    NetFileDialog* Dialog() const { return m_main->GetRemoteHost()->GetManager()->GetFileDialog(); }
    template <class T>
    T* Control(int id) const
    {
        return dynamic_cast<T*>(Dialog()->FindWindow(id));
    }
    wxString Status() const { return Control<wxStatusBar>(NetFileDialog::ID_STATUS)->GetStatusText(0); }

    std::string m_root, m_a, m_b;
};

TEST_F(ProgramHostTest, OpenFromFtpOnPaneTwoComparesTheServerFile)
{
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    ASSERT_TRUE(page);
    PressRemoteTool(page, 2);
    ASSERT_TRUE(Dialog() && Dialog()->IsShown());
    EXPECT_EQ(Dialog()->GetTitle(), "Remote Open");
    EXPECT_EQ(Control<wxButton>(NetFileDialog::ID_PANE1)->GetLabel(), "Open");
    EXPECT_FALSE(Control<wxButton>(NetFileDialog::ID_PANE2)->IsShown());

    RemoteDialogSuite::Place(Dialog());
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_CONNECT),
                                              [&] { return Dialog()->GetRemotePath() == W(m_root); }))
        << Status();
    ASSERT_TRUE(RemoteDialogSuite::ClickRow(Control<wxListCtrl>(NetFileDialog::ID_LIST), "r.txt"));
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1), [&] {
        return page->GetTextPath2().EndsWith("/r.txt");
    })) << Status();
    ASSERT_TRUE(tdxtest::RunEventsUntil(
        [&] { return page->GetStatusLine() == "Pair [ 1 - 2 ] - 1 Block(s) diff   0 : 1 Line(s) diff"; }))
        << page->GetStatusLine();
    EXPECT_EQ(tdxtest::remote::ReadFile(page->GetTextPath2().utf8_string()), "one\ntwo\nthree\nfour\n");
    struct stat st {};
    ::stat(wxFileName(page->GetTextPath2()).GetPath().fn_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a private folder for the download";
}

TEST_F(ProgramHostTest, OpenRemoteFileTakesThePaneOfTheButtonPressed)
{
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    wxCommandEvent open(wxEVT_MENU, 34207);
    m_main->ProcessWindowEvent(open);
    ASSERT_TRUE(Dialog() && Dialog()->IsShown());
    EXPECT_EQ(Control<wxButton>(NetFileDialog::ID_PANE1)->GetLabel(), "Open First");
    EXPECT_EQ(Control<wxButton>(NetFileDialog::ID_PANE2)->GetLabel(), "Open Second");
    EXPECT_FALSE(Control<wxButton>(NetFileDialog::ID_PANE3)->IsEnabled());
    RemoteDialogSuite::Place(Dialog());
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_CONNECT),
                                              [&] { return Dialog()->GetRemotePath() == W(m_root); }))
        << Status();
    ASSERT_TRUE(RemoteDialogSuite::ClickRow(Control<wxListCtrl>(NetFileDialog::ID_LIST), "r.txt"));
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1), [&] {
        return page->GetTextPath1().EndsWith("/r.txt");
    })) << Status();
    EXPECT_EQ(page->GetTextPath2(), wxString::FromUTF8(m_b)) << "the other pane keeps its file";
}

TEST_F(ProgramHostTest, APickedFileGoneTellsTheEngineMessageAndKeepsThePane)
{
    std::vector<wxString> told;
    m_main->GetRemoteHost()->SetMessageSink([&](const wxString& text) { told.push_back(text); });
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    PressRemoteTool(page, 1);
    ASSERT_TRUE(Dialog() && Dialog()->IsShown());
    RemoteDialogSuite::Place(Dialog());
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_CONNECT),
                                              [&] { return Dialog()->GetRemotePath() == W(m_root); }))
        << Status();
    ASSERT_TRUE(RemoteDialogSuite::ClickRow(Control<wxListCtrl>(NetFileDialog::ID_LIST), "r.txt"));
    wxRemoveFile(W(m_root + "/r.txt"));
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1), [&] { return !told.empty(); }));
    EXPECT_FALSE(told[0].empty());
    EXPECT_EQ(page->GetTextPath1(), wxString::FromUTF8(m_a)) << "the pane keeps its file";
}

TEST_F(ProgramHostTest, SaveRemoteFileAsPutsPaneOneOnTheServer)
{
    wxMenu* file = m_main->GetMenuBar()->GetMenu(m_main->GetMenuBar()->FindMenu("File"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->FindItem(34207) && file->FindItem(34208) && file->FindItem(34209));

    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    page->GetMainView()->RecordActivePane(1);
    wxCommandEvent save(wxEVT_MENU, 34208);
    m_main->ProcessWindowEvent(save);
    ASSERT_TRUE(Dialog() && Dialog()->IsShown());
    EXPECT_EQ(Dialog()->GetTitle(), "Remote Save As");
    EXPECT_EQ(Control<wxTextCtrl>(NetFileDialog::ID_NAME)->GetValue(), "a.txt");
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return Dialog()->GetRemotePath() == W(m_root); }))
        << "connects at once: " << Status();
    std::vector<wxString> asked;
    Dialog()->SetQuestion([&](const wxString& text, const wxString&) {
        asked.push_back(text);
        return true;
    });
    RemoteDialogSuite::Place(Dialog());
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1), [&] {
        return tdxtest::remote::ReadFile(m_root + "/a.txt") == tdxtest::remote::ReadFile(m_a);
    })) << Status();
    ASSERT_TRUE(tdxtest::RunEventsUntil(
        [&] { return Control<wxListCtrl>(NetFileDialog::ID_LIST)->FindItem(-1, "a.txt") >= 0; }));
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1),
                                              [&] { return !asked.empty(); }));
    EXPECT_EQ(asked[0], "The file, a.txt, already exists on the server.\nDo you want to replace it?");
}

// What a pick in the real program comes to, for every way its download ends: the message
// told (the engine's reason naming the file, nothing for a cancel), the pane, and the row
// the "Uploads/Downloads" window ends with. Real clicks and keys throughout: the pane's
// tool, Connect, the row, Open, the password prompts, the row's X.
TEST_F(ProgramHostTest, EveryPickEndsWithItsFileOrItsReason)
{
    enum class Act { None, RemoveFile, StopServer, CancelRow };
    const struct {
        const char* name;
        const char* server; // "proftpd", or a scripted server's mode
        bool password;      // in the account's settings
        bool cache;         // "Cache Password"
        std::vector<WindowAnswerer::stAnswer> prompts;
        Act act;
        const char* told;   // part of the message, "" for none
        const char* reason; // and the part of it that says why
        bool opened;        // pane 2 holds the pick afterwards
        const char* status; // the start of the queue row's state at its end
    } cases[] = {
        {"done", "proftpd", true, true, {}, Act::None, "", "", true, "Download Complete "},
        {"missing file", "proftpd", true, true, {}, Act::RemoveFile, "r.txt could not be downloaded",
         "550 r.txt: No such file or directory", false, "Download Failed"},
        {"server gone", "listing", true, true, {}, Act::StopServer, "r.txt could not be downloaded",
         "Couldn't connect to server", false, "Download Failed"},
        {"second prompt dismissed", "proftpd", false, false,
         {{ProftpdServer::kPassword, "Return"}, {"", "Escape"}}, Act::None, "", "", false, "Canceled"},
        {"one prompt, cached", "proftpd", false, true, {{ProftpdServer::kPassword, "Return"}}, Act::None, "",
         "", true, "Download Complete "},
        {"cancelled in the queue", "stall", true, true, {}, Act::CancelRow, "", "", false, "Canceled"},
    };
    std::vector<wxString> told;
    m_main->GetRemoteHost()->SetMessageSink([&](const wxString& text) { told.push_back(text); });
    orv::NetManager* manager = m_main->GetRemoteHost()->GetManager();
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    const std::string listing = m_dir.path() + "/listing";
    {
        FILE* out = std::fopen(listing.c_str(), "w");
        ASSERT_TRUE(out);
        std::fputs("-rw-r--r-- 1 u g 19 Jan 02 2024 r.txt\r\n", out);
        std::fclose(out);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        const wxString shownBefore = page->GetTextPath2();
        WriteBytes(m_root + "/r.txt", "one\ntwo\nthree\nfour\n");
        std::unique_ptr<ScriptedFtp> scripted;
        Settings account = BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(), ProftpdServer::kUser,
                                        c.password ? ProftpdServer::kPassword : "");
        account["Initial Directory"] = W(m_root);
        if (std::string(c.server) != "proftpd") {
            scripted = std::make_unique<ScriptedFtp>();
            ASSERT_TRUE(scripted->Start(c.server, {listing})) << scripted->Error();
            account = BaseSettings("AccountTypeFTP", "FTP", scripted->Port(), "u", "p");
        }
        account["Account Id"] = wxString::Format("ACCT-%d", static_cast<int>(&c - cases));
        account["Account Name"] = c.name;
        account["Connection Limit"] = "2";
        account["Save Password"] = c.password ? "true" : "false";
        account["Cache Password"] = c.cache ? "true" : "false";
        HandOverAccount(*manager, account);
        if (NetRemoteQueueDialog* queue = manager->GetQueueWindow())
            queue->GetQueueControl()->Clear();

        WindowAnswerer prompts("Password", c.prompts);
        ASSERT_NO_FATAL_FAILURE(ListFromPaneTwo(page, "r.txt"));
        auto* rows = Control<wxListCtrl>(NetFileDialog::ID_LIST);
        ASSERT_TRUE(RemoteDialogSuite::ClickRow(rows, "r.txt"));
        if (c.act == Act::RemoveFile)
            wxRemoveFile(W(m_root + "/r.txt"));
        if (c.act == Act::StopServer) {
            ASSERT_TRUE(scripted->StopAndHoldPort());
        }
        const size_t before = m_main->GetRemoteHost()->GetManager()->GetQueueWindow()
                                  ? manager->GetQueueWindow()->GetQueueControl()->GetSizer()->GetItemCount()
                                  : 0;
        RemoteDialogSuite::Click(Control<wxWindow>(NetFileDialog::ID_PANE1));

        // The pick's row in the queue window, which the download shows.
        NetQueueItem* row = nullptr;
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] {
            NetRemoteQueueDialog* queue = manager->GetQueueWindow();
            wxSizer* sizer = queue ? queue->GetQueueControl()->GetSizer() : nullptr;
            if (!sizer || sizer->GetItemCount() <= before)
                return false;
            row = static_cast<NetQueueItem*>(sizer->GetItem(size_t(0))->GetWindow());
            return true;
        }));
        if (c.act == Act::CancelRow) {
            ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return row->m_stStatus->GetLabel() == "Downloading 50%"; },
                                                30000))
                << row->m_stStatus->GetLabel();
            RemoteDialogSuite::Click(row->m_btnCancel);
        }
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return row->m_bDone; })) << row->m_stStatus->GetLabel();
        // What follows the row's end: the pane's file or the message; where neither is to
        // come, a while for a wrong one to show.
        tdxtest::RunEventsUntil([&] { return !told.empty() || page->GetTextPath2() != shownBefore; },
                                *c.told || c.opened ? tdxtest::kStateWaitMs : 5000);

        EXPECT_TRUE(row->m_stStatus->GetLabel().StartsWith(c.status)) << row->m_stStatus->GetLabel();
        EXPECT_EQ(row->m_stFile->GetLabel(), "r.txt");
        if (std::string(c.status) == "Download Failed") {
            EXPECT_FALSE(row->m_stProgress->GetLabel().empty()) << "the engine's reason";
        }
        EXPECT_FALSE(row->m_stProgress->GetLabel().Contains("Callback aborted"));
        if (*c.told) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].StartsWith(W(m_root) + "/" + c.told) || told[0].Contains(c.told)) << told[0];
            EXPECT_TRUE(told[0].Contains(row->m_stProgress->GetLabel())) << "the row's reason, told";
            EXPECT_TRUE(told[0].Contains(c.reason)) << told[0];
        } else {
            EXPECT_TRUE(told.empty()) << told[0];
        }
        if (c.opened) {
            EXPECT_NE(page->GetTextPath2(), shownBefore);
            EXPECT_TRUE(page->GetTextPath2().EndsWith("/r.txt")) << page->GetTextPath2();
            EXPECT_EQ(ReadFile(page->GetTextPath2().utf8_string()), "one\ntwo\nthree\nfour\n");
        } else {
            EXPECT_EQ(page->GetTextPath2(), shownBefore) << "the pane keeps its file";
        }
        EXPECT_EQ(prompts.Shown(), static_cast<int>(c.prompts.size())) << "password prompts";
    }
}

// Server names that are no UTF-8 or hold what cannot show as itself, over FTP and SFTP, in
// the real program: the list shows each byte as one character and each mark that hides or
// turns text round as U+FFFD, blanks at either end as they are; a click on that row and
// Open bring that very file into the pane under that readable name and compare it, with
// no message; the other pane keeps its file. A name no FTP path can hold (a TAB) is not
// listed there, and the status bar says so. No name reaches the toolkit as invalid text
// (the test process fails on its warnings).
TEST_F(ProgramHostTest, ANameThatIsNoUtf8OpensByTheNameListed)
{
    const struct {
        const char* name;
        std::string bytes;
        wxString shown;
        bool overFtp = true;
    } names[] = {
        {"a leading blank", " lead.txt", " lead.txt"},
        {"a trailing blank", "trail.txt ", "trail.txt "},
        {"a bidi control", "\xE2\x80\xAEtxt.exe", wxString::FromUTF8("\xEF\xBF\xBDtxt.exe")},
        {"a TAB", "a\tb.txt", wxString::FromUTF8("a\xEF\xBF\xBD" "b.txt"), false},
        {"ISO-8859-1", "caf\xE9.txt", wxString::FromUTF8("caf\xC3\xA9.txt")},
        {"invalid UTF-8", "bad\xFF\xC3.txt", wxString::FromUTF8("bad\xC3\xBF\xC3\x83.txt")},
        {"a control byte", "ctl\x85.txt", wxString::FromUTF8("ctl\xEF\xBF\xBD.txt")},
        // Bytes that a lenient decoding takes for UTF-8 and the toolkit refuses to draw.
        {"a surrogate", "sur\xED\xA0\x80.txt", wxString::FromUTF8("sur\xC3\xAD\xC2\xA0\xEF\xBF\xBD.txt")},
        {"an overlong form", "ovl\xC0\xAF.txt", wxString::FromUTF8("ovl\xC3\x80\xC2\xAF.txt")},
    };
    std::vector<wxString> told;
    m_main->GetRemoteHost()->SetMessageSink([&](const wxString& text) { told.push_back(text); });
    orv::NetManager* manager = m_main->GetRemoteHost()->GetManager();
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    orv::stNetEngineConfig config = orv::GetNetEngineConfig();
    config.m_strKnownHosts = W(m_dir.write("known_hosts", "[127.0.0.1]:" + std::to_string(s_ftp->SftpPort()) +
                                                              " " + s_ftp->SftpHostKeyLine() + "\n"));
    orv::SetNetEngineConfig(config);
    for (const auto& n : names)
        WriteBytes(m_root + "/" + n.bytes, std::string("one\ntwo\n") + n.name + "\n");
    WriteBytes(m_root + "/lead.txt", "the name without its blank\n");
    for (const bool sftp : {false, true}) {
        Settings account = sftp ? BaseSettings("AccountTypeSFTP", "SFTP", s_ftp->SftpPort(), ProftpdServer::kUser,
                                               ProftpdServer::kPassword)
                                : BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(), ProftpdServer::kUser,
                                               ProftpdServer::kPassword);
        account["Account Id"] = sftp ? "SFTP-ACCT" : "FTP-ACCT";
        account["Account Name"] = sftp ? "Loopback SFTP" : "Loopback FTP";
        account["Connection Limit"] = "2";
        account["Initial Directory"] = W(m_root);
        HandOverAccount(*manager, account);
        for (const auto& n : names) {
            SCOPED_TRACE(std::string(sftp ? "SFTP, " : "FTP, ") + n.name);
            told.clear();
            if (!sftp && !n.overFtp) {
                ASSERT_NO_FATAL_FAILURE(ListFromPaneTwo(page, "lead.txt"));
                EXPECT_FALSE(Control<wxListCtrl>(NetFileDialog::ID_LIST)->FindItem(-1, n.shown) >= 0);
                EXPECT_TRUE(Status().EndsWith(" 1 name is not listed: a\\tb.txt")) << Status();
                Dialog()->Close();
                ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !Dialog()->IsShown(); }));
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(ListFromPaneTwo(page, n.shown)) << "the readable name listed";
            auto* rows = Control<wxListCtrl>(NetFileDialog::ID_LIST);
            ASSERT_TRUE(RemoteDialogSuite::ClickRow(rows, n.shown));
            ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1), [&] {
                return page->GetTextPath2().EndsWith("/" + n.shown) || !told.empty();
            })) << Status();
            EXPECT_TRUE(told.empty()) << told[0];
            EXPECT_EQ(ReadFile(page->GetTextPath2().utf8_string()), std::string("one\ntwo\n") + n.name + "\n");
            EXPECT_EQ(page->GetTextPath1(), wxString::FromUTF8(m_a)) << "the other pane keeps its file";
            ASSERT_TRUE(tdxtest::RunEventsUntil(
                [&] { return page->GetStatusLine() == "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"; },
                30000))
                << page->GetStatusLine();
            if (Dialog() && Dialog()->IsShown())
                Dialog()->Close();
            ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !Dialog() || !Dialog()->IsShown(); }));
        }
    }
}

// The server copies of a page's panes: the private folders under the run's remote
// temporary root, each with the file a pane shows.
std::vector<wxString> CopyFolders()
{
    std::vector<wxString> folders;
    wxDir root(orv::NetManager::GetTempPath(false));
    wxString name;
    for (bool more = root.IsOpened() && root.GetFirst(&name, "open-*", wxDIR_DIRS); more; more = root.GetNext(&name))
        folders.push_back(name);
    return folders;
}

// Return and a double click take a file in the Open dialogs that the program opens, as the
// Open button shown there would: Return or keypad Enter on the row picked, Return after a
// name typed into the name box, a double click on the row. The pane then shows the server
// file, the dialog's status bar tells that download (not what came before it), and the
// copy the pane showed before is gone with its folder.
TEST_F(ProgramHostTest, ReturnAndADoubleClickOpenTheFile)
{
    enum class Way { RowReturn, RowKeypadEnter, TypedReturn, DoubleClick };
    const struct {
        const char* name;
        bool menu; // File > Open Remote File (two pane buttons), else pane 2's tool
        Way way;
        int pane;  // the pane that gets the file
    } cases[] = {
        {"Return on the row", false, Way::RowReturn, 2},
        {"keypad Enter on the row", false, Way::RowKeypadEnter, 2},
        {"Return after a typed name", false, Way::TypedReturn, 2},
        {"a double click on the row", false, Way::DoubleClick, 2},
        {"a double click, two pane buttons", true, Way::DoubleClick, 1},
        {"Return after a typed name, two pane buttons", true, Way::TypedReturn, 1},
    };
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    wxFileName::Mkdir(W(m_root + "/sub"), 0755, wxPATH_MKDIR_FULL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString before = c.pane == 1 ? page->GetTextPath1() : page->GetTextPath2();
        if (c.menu) {
            ASSERT_TRUE(tdxtest::FocusOn(m_main));
            wxCommandEvent open(wxEVT_MENU, 34207);
            m_main->ProcessWindowEvent(open);
            ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return Dialog() && Dialog()->IsShownOnScreen(); }));
            RemoteDialogSuite::Place(Dialog());
            if (!Dialog()->IsConnected())
                RemoteDialogSuite::Click(Control<wxWindow>(NetFileDialog::ID_CONNECT));
            ASSERT_TRUE(tdxtest::RunEventsUntil(
                [&] { return Control<wxListCtrl>(NetFileDialog::ID_LIST)->FindItem(-1, "r.txt") >= 0; }))
                << Status();
        } else {
            ASSERT_NO_FATAL_FAILURE(ListFromPaneTwo(page, "r.txt"));
        }
        auto* rows = Control<wxListCtrl>(NetFileDialog::ID_LIST);
        // The dialog stays after a pick: what its bar said before (here the listing's own
        // message) is not the pick's news.
        ASSERT_FALSE(Dialog()->GetCloseAfterTransfer());
        ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_REFRESH), [&] {
            return Status() == "Directory listing completed successfully." && rows->FindItem(-1, "r.txt") >= 0 &&
                   Control<wxButton>(wxID_CLOSE)->GetLabel() == "Close";
        })) << Status();
        const auto landed = [&] {
            const wxString now = c.pane == 1 ? page->GetTextPath1() : page->GetTextPath2();
            return now != before && now.EndsWith("/r.txt") && Status() == "File downloaded sucessfully.";
        };
        switch (c.way) {
        case Way::RowReturn:
        case Way::RowKeypadEnter:
            ASSERT_TRUE(RemoteDialogSuite::ClickRow(rows, "r.txt"));
            tdxtest::PressKeys(c.way == Way::RowReturn ? "Return" : "KP_Enter");
            break;
        case Way::TypedReturn:
            // A folder picked first leaves the buttons off until a name is typed.
            ASSERT_TRUE(RemoteDialogSuite::ClickRow(rows, "sub"));
            ASSERT_FALSE(Control<wxButton>(NetFileDialog::ID_PANE1)->IsEnabled());
            ASSERT_TRUE(tdxtest::FocusOn(Control<wxTextCtrl>(NetFileDialog::ID_NAME)));
            tdxtest::PressKeys("ctrl+a BackSpace");
            tdxtest::TypeText("r");
            ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return Control<wxButton>(NetFileDialog::ID_PANE1)->IsEnabled(); }));
            // Cleared again, the folder still picked: nothing to take.
            tdxtest::PressKeys("BackSpace");
            ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !Control<wxButton>(NetFileDialog::ID_PANE1)->IsEnabled(); }));
            tdxtest::TypeText("r.txt");
            ASSERT_TRUE(tdxtest::RunEventsUntil(
                [&] { return Control<wxTextCtrl>(NetFileDialog::ID_NAME)->GetValue() == "r.txt"; }));
            tdxtest::PressKeys("Return");
            break;
        case Way::DoubleClick: {
            wxRect rect;
            rows->GetItemRect(rows->FindItem(-1, "r.txt"), rect);
            tdxtest::DoubleClick(rows, wxPoint(rect.x + 30, rect.y + rect.height / 2));
            break;
        }
        }
        ASSERT_TRUE(tdxtest::RunEventsUntil(landed)) << Status() << " / " << page->GetTextPath1() << " / "
                                                      << page->GetTextPath2();
        EXPECT_EQ(ReadFile((c.pane == 1 ? page->GetTextPath1() : page->GetTextPath2()).utf8_string()),
                  "one\ntwo\nthree\nfour\n");
        EXPECT_TRUE(Dialog()->IsShown()) << "Close after transfer is off";
        // One copy a pane that shows one: the one before went once the new one was in.
        if (before.EndsWith("/r.txt")) {
            EXPECT_FALSE(wxFileName::FileExists(before)) << before;
            EXPECT_FALSE(wxFileName::DirExists(wxFileName(before).GetPath())) << before;
        }
        const size_t copies = page->GetTextPath1().EndsWith("/r.txt") + page->GetTextPath2().EndsWith("/r.txt");
        EXPECT_EQ(CopyFolders().size(), copies);
    }
}

// A server file's copy lives as long as its pane holds it, in a private folder of the run's
// folder for copies, which is made again when it was cleaned away from outside: a pane
// given a local path, and Close All Files, take their copies with them; a download whose
// pane had its files closed while it ran is dropped, not put into the emptied page, and a
// copy cleaned away from outside is no error when its pane lets it go. The folder's place
// taken by a file is told naming the folder and why. Real keys and clicks.
TEST_F(ProgramHostTest, ServerCopiesLiveAsLongAsTheirPanesHoldThem)
{
    std::vector<wxString> told;
    m_main->GetRemoteHost()->SetMessageSink([&](const wxString& text) { told.push_back(text); });
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    const std::string root = orv::NetManager::GetTempPath(false).utf8_string();
    const auto pick = [&](const wxString& row) {
        ASSERT_NO_FATAL_FAILURE(ListFromPaneTwo(page, row));
        ASSERT_TRUE(RemoteDialogSuite::ClickRow(Control<wxListCtrl>(NetFileDialog::ID_LIST), row));
        RemoteDialogSuite::Click(Control<wxWindow>(NetFileDialog::ID_PANE1));
    };
    const auto holdsCopy = [&] {
        return page->GetSessionPath(2).StartsWith(wxString::FromUTF8(root) + "/open-") &&
               page->GetSessionPath(2).EndsWith("/r.txt") && CopyFolders().size() == 1;
    };
    {
        SCOPED_TRACE("the run's folder for copies cleaned away");
        std::filesystem::remove_all(root);
        ASSERT_NO_FATAL_FAILURE(pick("r.txt"));
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return holdsCopy() || !told.empty(); })) << Status();
        EXPECT_TRUE(told.empty()) << told.front();
        EXPECT_EQ(ReadFile(page->GetSessionPath(2).utf8_string()), "one\ntwo\nthree\nfour\n");
    }
    {
        SCOPED_TRACE("a local path typed into the pane's box");
        Dialog()->Close();
        tdxComboBox* box = page->GetPaneHeader(2)->GetPathBox();
        ASSERT_TRUE(tdxtest::FocusOn(box));
        tdxtest::PressKeys("ctrl+a");
        tdxtest::TypeText(wxString::FromUTF8(m_b));
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return box->GetValue() == wxString::FromUTF8(m_b); }));
        tdxtest::PressKeys("Return");
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return page->GetSessionPath(2) == wxString::FromUTF8(m_b); }));
        EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return CopyFolders().empty(); })) << "the copy stays";
    }
    {
        SCOPED_TRACE("Close All Files");
        ASSERT_NO_FATAL_FAILURE(pick("r.txt"));
        ASSERT_TRUE(tdxtest::RunEventsUntil(holdsCopy)) << Status();
        Dialog()->Close();
        ASSERT_TRUE(tdxtest::FocusOn(page->GetMainView()->m_pFilePane[0]));
        tdxtest::PressKeys("ctrl+alt+f");
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return page->GetSessionPath(2).empty(); }));
        EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return CopyFolders().empty(); })) << "the copy stays";
    }
    {
        SCOPED_TRACE("Close All Files after the copy was cleaned away from outside");
        ASSERT_NO_FATAL_FAILURE(pick("r.txt"));
        ASSERT_TRUE(tdxtest::RunEventsUntil(holdsCopy)) << Status();
        Dialog()->Close();
        std::filesystem::remove_all(root);
        // What the toolkit would show in its own error box.
        struct Errors : wxLog {
            std::vector<wxString> lines;
            void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
            {
                if (level <= wxLOG_Warning)
                    lines.push_back(text);
            }
        } errors;
        wxLog* const before = wxLog::SetActiveTarget(&errors);
        const bool logging = wxLog::EnableLogging(true);
        ASSERT_TRUE(tdxtest::FocusOn(page->GetMainView()->m_pFilePane[0]));
        tdxtest::PressKeys("ctrl+alt+f");
        const bool closed = tdxtest::RunEventsUntil([&] { return page->GetSessionPath(2).empty(); });
        tdxtest::WaitIdle(200);
        wxLog::EnableLogging(logging);
        wxLog::SetActiveTarget(before);
        ASSERT_TRUE(closed);
        EXPECT_EQ(errors.lines, std::vector<wxString>{});
        EXPECT_TRUE(told.empty()) << told.front();
    }
    ScriptedFtp server;
    ASSERT_TRUE(server.Start("holdretr", {m_dir.write("listing", "-rw-r--r-- 1 u g 19 Jan 02 2024 r.txt\r\n")}))
        << server.Error();
    WriteBytes(server.Folder() + "/content", "one\ntwo\nthree\nfour\n");
    Settings held = ScriptedAccount(server, "ACCT-HELD", "Held");
    held["Initial Directory"] = "/";
    HandOverAccount(*m_main->GetRemoteHost()->GetManager(), held);
    ASSERT_TRUE(CompareFiles(m_a, m_b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
    {
        SCOPED_TRACE("Close All Files while the download runs");
        ASSERT_NO_FATAL_FAILURE(pick("r.txt"));
        orv::NetManager* manager = m_main->GetRemoteHost()->GetManager();
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return manager->IsBusy(); }));
        Dialog()->Close();
        ASSERT_TRUE(tdxtest::FocusOn(page->GetMainView()->m_pFilePane[0]));
        tdxtest::PressKeys("ctrl+alt+f");
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return page->GetSessionPath(2).empty(); }));
        std::ofstream(server.Folder() + "/release") << "go\n";
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !manager->IsBusy(); }));
        tdxtest::WaitIdle(200);
        EXPECT_TRUE(page->GetSessionPath(2).empty()) << "the emptied page took the download";
        EXPECT_TRUE(page->GetTextPath2().empty());
        EXPECT_TRUE(CopyFolders().empty());
        EXPECT_TRUE(told.empty()) << told.front();
    }
    {
        SCOPED_TRACE("a file in the folder's place");
        std::filesystem::remove_all(root);
        WriteBytes(root, "in the way\n");
        ASSERT_NO_FATAL_FAILURE(pick("r.txt"));
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !told.empty(); })) << Status();
        EXPECT_EQ(told.front(), "No temporary folder could be made for the download:\n" + wxString::FromUTF8(root) +
                                    "\nNot a directory");
        EXPECT_TRUE(page->GetSessionPath(2).empty());
        std::filesystem::remove(root);
    }
}

// A remote save held by the server at its end, and Exit chosen from the File menu with
// the keyboard while it waits: the question comes, and the answer decides.
class ProgramExitTest : public ProgramHostTest {
protected:
    // Pane 1's file is big enough that its upload waits in the middle while the server
    // holds (an abort is seen there).
    void StartHeldSave()
    {
        WriteBytes(m_a, std::string(32 * 1024 * 1024, 'a'));
        // The server holds its last reply as long as the test needs, however loaded the
        // machine.
        orv::stNetEngineConfig config = orv::GetNetEngineConfig();
        config.m_nReplyTimeout = config.m_nStallTimeout = 120;
        orv::SetNetEngineConfig(config);
        const std::string listing = m_dir.path() + "/listing";
        WriteBytes(listing, "-rw-r--r-- 1 u g 1 Jan 02 2024 keep.txt\r\n");
        ASSERT_TRUE(m_server.Start("holdstor", {listing})) << m_server.Error();
        HandOverAccount(*m_main->GetRemoteHost()->GetManager(), ScriptedAccount(m_server, "ACCT-HOLD", "Held"));
        tdMDIChildFrame* page = m_main->GetActiveComparePage();
        page->GetMainView()->RecordActivePane(1);
        wxCommandEvent save(wxEVT_MENU, 34208);
        m_main->ProcessWindowEvent(save);
        ASSERT_TRUE(Dialog() && Dialog()->IsShown());
        auto* rows = Control<wxListCtrl>(NetFileDialog::ID_LIST);
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return rows->FindItem(-1, "keep.txt") >= 0; })) << Status();
        RemoteDialogSuite::Place(Dialog());
        ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1), [&] {
            return wxDirExists(W(Stored())) && wxDir(W(Stored())).HasFiles();
        })) << Status();
    }
    std::string Stored() const { return m_server.Folder() + "/stored"; }
    // Exit answered by the keys keeps the program until the held save has ended.
    void KeptUntilSaved(const std::string& keys);
    // File > Exit, the last item of the menu, answered in the question by the keys.
    void ExitAnswering(const std::string& keys)
    {
        WindowAnswerer answer("Remote File", {{"", keys}});
        ASSERT_TRUE(tdxtest::FocusOn(m_main));
        tdxtest::PressKeys("alt+f Up Return");
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return answer.Shown() == 1 && !Question(); }))
            << "asked " << answer.Shown();
    }
    // The close question while it is up.
    static wxDialog* Question()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(window); box && box->IsShown())
                return box;
        return nullptr;
    }

    ScriptedFtp m_server;
};

TEST_F(ProgramExitTest, NoKeepsTheProgramUntilTheSaveHasEnded)
{
    ASSERT_NO_FATAL_FAILURE(KeptUntilSaved("alt+n"));
}

// Return, as a reflex answer, is No: the save is not lost.
TEST_F(ProgramExitTest, ReturnKeepsTheProgramUntilTheSaveHasEnded)
{
    ASSERT_NO_FATAL_FAILURE(KeptUntilSaved("Return"));
}

void ProgramExitTest::KeptUntilSaved(const std::string& keys)
{
    ASSERT_NO_FATAL_FAILURE(StartHeldSave());
    wxWeakRef<TandemixXFrame> main(m_main);
    ASSERT_NO_FATAL_FAILURE(ExitAnswering(keys));
    tdxtest::WaitIdle(200);
    ASSERT_TRUE(main) << "the program ended with the save still running";
    EXPECT_EQ(StatusText(0), "TD closes once the remote transfer has ended.");
    std::ofstream(m_server.Folder() + "/release") << "go\n";
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !main; })) << "the program closes once saved";
    EXPECT_EQ(ReadFile(Stored() + "/a.txt"), ReadFile(m_a)) << "the save went through";
}

TEST_F(ProgramExitTest, YesEndsTheProgramAndTheServerFileStaysWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartHeldSave());
    WriteBytes(Stored() + "/a.txt", "the server's own\n");
    wxWeakRef<TandemixXFrame> main(m_main);
    ASSERT_NO_FATAL_FAILURE(ExitAnswering("alt+y"));
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !main; })) << "Yes ends the program";
    std::ofstream(m_server.Folder() + "/release") << "go\n";
    EXPECT_EQ(ReadFile(Stored() + "/a.txt"), "the server's own\n");
}

// The save ends while the question is up: the question stays until it is answered, and its
// Return (No) then ends the program, since nothing is left to wait for.
TEST_F(ProgramExitTest, TheQuestionStaysWhenTheSaveEndsMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(StartHeldSave());
    wxWeakRef<TandemixXFrame> main(m_main);
    orv::NetManager* manager = m_main->GetRemoteHost()->GetManager();
    // Looked at inside the question's own loop: the server is let go once it is up; once
    // the save has ended the question is looked for, then answered with Return.
    bool released = false, ended = false, stood = false;
    std::atomic<bool> answer{false};
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Read from the toolkit here: the X server is asked from one thread at a time.
        const bool up = Question() && Question()->IsShownOnScreen();
        if (up && !released) {
            released = true;
            std::ofstream(m_server.Folder() + "/release") << "go\n";
        }
        if (released && !ended && !manager->IsBusy()) {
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
    ASSERT_TRUE(tdxtest::FocusOn(m_main));
    tdxtest::PressKeys("alt+f Up Return");
    const bool closed = tdxtest::RunEventsUntil([&] { return !main; });
    answer = true;
    keys.join();
    watch.Stop();
    EXPECT_TRUE(stood) << "the question went when the save ended";
    EXPECT_TRUE(closed) << "the program waits on a save that has ended";
    EXPECT_EQ(ReadFile(Stored() + "/a.txt"), ReadFile(m_a)) << "the save went through";
}

// Save Remote File As chosen from the File menu with the keyboard for a pane whose file
// was deleted meanwhile: the user is told which file and why, a name of bytes that are no
// UTF-8 spelled with them escaped, as the Output Window spells it.
TEST_F(ProgramHostTest, SavingAFileThatIsGoneSaysWhy)
{
    const std::string latin = m_dir.path() + "/caf\xE9.txt";
    WriteBytes(latin, "one\ntwo\nthree\n");
    for (const auto& [path, shown] : {std::pair{m_a, W(m_a)}, std::pair{latin, W(m_dir.path()) + "/caf\\xE9.txt"}}) {
        SCOPED_TRACE(shown.utf8_string());
        ASSERT_TRUE(CompareFiles(path, m_b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff"));
        std::vector<wxString> told;
        m_main->GetRemoteHost()->SetMessageSink([&](const wxString& text) { told.push_back(text); });
        m_main->GetActiveComparePage()->GetMainView()->RecordActivePane(1);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        const std::string keys = FileMenuKeys(34208);
        ASSERT_FALSE(keys.empty());
        ASSERT_TRUE(tdxtest::FocusOn(m_main));
        tdxtest::PressKeys(keys);
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !told.empty(); })) << keys;
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], shown + " cannot be saved to a server:\nNo such file or directory");
        EXPECT_FALSE(Dialog() && Dialog()->IsShown()) << "no save dialog for a file that is gone";
    }
}

// A new user's Account Manager, chosen from the File menu with the keyboard: it has the
// keys, and while it is open the main window takes no input: a click on its File menu
// opens nothing and leaves the keyboard where it was. Escape closes it, and the menu
// opens again.
TEST_F(ProgramHostTest, TheAccountManagerHasTheKeysAndHoldsTheMainWindow)
{
    orv::NetManager* manager = m_main->GetRemoteHost()->GetManager();
    auto none = std::make_unique<orv::AccountList>();
    manager->SetAccountList(none);
    int menus = 0;
    m_main->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        ++menus;
        event.Skip();
    });
    const std::string keys = FileMenuKeys(34209);
    ASSERT_FALSE(keys.empty());
    ASSERT_TRUE(tdxtest::FocusOn(m_main));
    tdxtest::PressKeys(keys);
    const auto active = [&] {
        unsigned long window = 0;
        tdxtest::StackingOrder(&window);
        NetAccountManager* accounts = manager->GetAccountManager();
        return accounts && accounts->IsShownOnScreen() && window == tdxtest::XWindowOf(accounts);
    };
    ASSERT_TRUE(tdxtest::RunEventsUntil(active)) << "the Account Manager has no keyboard";
    NetAccountManager* accounts = manager->GetAccountManager();

    wxMenuBar* bar = m_main->GetMenuBar();
    const wxPoint file(bar->GetTextExtent("File").x / 2 + 6, bar->GetClientSize().y / 2);
    const int before = menus;
    tdxtest::Click(bar, file);
    tdxtest::WaitIdle(200);
    EXPECT_EQ(menus, before) << "the main window's menu opened";
    EXPECT_TRUE(active()) << "the click took the keyboard from the Account Manager";

    tdxtest::PressKeys("Escape");
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !accounts->IsShown(); })) << "Escape left it open";
    tdxtest::Click(bar, file);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return menus > before; })) << "the menu stays shut";
    tdxtest::PressKeys("Escape");
}

// F5 on a page whose pane holds a server file's copy compares the server's file as it is
// now; the "Uploads/Downloads" window that the download shows stands over the main window.
TEST_F(ProgramHostTest, RefreshFetchesTheServerFileAgain)
{
    // Away from the screen's corner, where a window put at no place would stand too.
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(900, 600)));
    m_main->Move(600, 500);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return m_main->GetScreenPosition().x >= 500; }));
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    PressRemoteTool(page, 2);
    RemoteDialogSuite::Place(Dialog());
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_CONNECT),
                                              [&] { return Dialog()->GetRemotePath() == W(m_root); }))
        << Status();
    ASSERT_TRUE(RemoteDialogSuite::ClickRow(Control<wxListCtrl>(NetFileDialog::ID_LIST), "r.txt"));
    ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1),
                                              [&] { return page->GetTextPath2().EndsWith("/r.txt"); }))
        << Status();
    ASSERT_TRUE(tdxtest::RunEventsUntil(
        [&] { return page->GetStatusLine() == "Pair [ 1 - 2 ] - 1 Block(s) diff   0 : 1 Line(s) diff"; }))
        << page->GetStatusLine();
    NetRemoteQueueDialog* queue = m_main->GetRemoteHost()->GetManager()->GetQueueWindow();
    ASSERT_TRUE(queue && tdxtest::WaitShown(queue));
    const wxRect mainRect = m_main->GetScreenRect();
    const wxPoint middle = queue->GetScreenRect().GetPosition() + queue->GetSize() / 2;
    EXPECT_TRUE(mainRect.Contains(middle)) << "queue at " << queue->GetScreenPosition().x << ","
                                           << queue->GetScreenPosition().y;

    const wxString before = page->GetTextPath2();
    WriteBytes(m_root + "/r.txt", "one\n2\nthree\n");
    ASSERT_TRUE(tdxtest::FocusOn(m_main));
    tdxtest::PressKeys("F5");
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] {
        return page->GetTextPath2() != before &&
               page->GetStatusLine() == "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff";
    })) << page->GetStatusLine() << " / " << page->GetTextPath2();
    EXPECT_EQ(ReadFile(page->GetTextPath2().utf8_string()), "one\n2\nthree\n");
    EXPECT_TRUE(page->GetTextPath2().EndsWith("/r.txt"));
    // The copy shown before went with its folder once the new one was in.
    EXPECT_FALSE(wxFileName::FileExists(before));
    EXPECT_FALSE(wxFileName::DirExists(wxFileName(before).GetPath()));
    EXPECT_EQ(CopyFolders().size(), 1u);
}

// Every box of the remote files stands over the window it concerns, in front of it and of
// the "Uploads/Downloads" window a download shows, with the keyboard, and shows its icon: a
// pick's failure over the Remote Open dialog it came from, the replace question over the
// Remote Save As dialog, a refresh's failure over the main window. Looked at from beside
// the box's own loop, as the window manager stacks and activates the windows, and answered
// with Return, as a user does.
TEST_F(ProgramHostTest, EveryBoxStandsInFrontOfTheWindowItConcerns)
{
    const std::string listing = m_dir.write("listing", "-rw-r--r-- 1 u g 19 Jan 02 2024 r.txt\r\n");
    ScriptedFtp server;
    ASSERT_TRUE(server.Start("listing", {listing})) << server.Error();
    WriteBytes(server.Folder() + "/content", "one\ntwo\nthree\nfour\n");
    orv::NetManager* manager = m_main->GetRemoteHost()->GetManager();
    tdMDIChildFrame* page = m_main->GetActiveComparePage();
    const std::string mainTitle = m_main->GetTitle().utf8_string();
    m_main->GetRemoteHost()->SetMessageSink({});
    const wxString counts = "Pair [ 1 - 2 ] - 1 Block(s) diff   0 : 1 Line(s) diff";
    const auto answered = [](const BoxWatch& box, const std::string& title) {
        return box.Answered() && tdxtest::FindWindows("^" + title + "$").empty();
    };

    // A pick whose file went from the server: told over the dialog; the pane keeps its file.
    {
        SCOPED_TRACE("a picked file gone");
        ASSERT_NO_FATAL_FAILURE(ListFromPaneTwo(page, "r.txt"));
        ASSERT_TRUE(RemoteDialogSuite::ClickRow(Control<wxListCtrl>(NetFileDialog::ID_LIST), "r.txt"));
        wxRemoveFile(W(m_root + "/r.txt"));
        const wxString before = page->GetTextPath2();
        BoxWatch box("Remote File", {"Remote Open", "Uploads/Downloads", mainTitle}, "Return");
        RemoteDialogSuite::Click(Control<wxWindow>(NetFileDialog::ID_PANE1));
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return answered(box, "Remote File"); }))
            << (box.Shown() ? "the box stood behind a window" : "no box was shown");
        EXPECT_GT(box.IconColours(), 4) << "the box shows its icon";
        EXPECT_EQ(page->GetTextPath2(), before) << "the pane keeps its file";
        EXPECT_TRUE(Dialog()->IsShown());
        WriteBytes(m_root + "/r.txt", "one\ntwo\nthree\nfour\n");
    }
    // The replace question: over the Remote Save As dialog; Return, Escape and the window
    // manager's close keep the server's file.
    for (const char* answer : {"Return", "Escape", BoxWatch::kCloseBox}) {
        SCOPED_TRACE(std::string("the replace question, ") + answer);
        WriteBytes(m_root + "/a.txt", "the server's own\n");
        page->GetMainView()->RecordActivePane(1);
        wxCommandEvent save(wxEVT_MENU, 34208);
        m_main->ProcessWindowEvent(save);
        ASSERT_TRUE(Dialog() && Dialog()->IsShown());
        auto* rows = Control<wxListCtrl>(NetFileDialog::ID_LIST);
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return rows->FindItem(-1, "a.txt") >= 0; })) << Status();
        RemoteDialogSuite::Place(Dialog());
        BoxWatch box("File Already Exists", {"Remote Save As", mainTitle}, answer);
        RemoteDialogSuite::Click(Control<wxWindow>(NetFileDialog::ID_PANE1));
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return answered(box, "File Already Exists"); }))
            << (box.Shown() ? "the box stood behind a window" : "no box was shown");
        EXPECT_GT(box.IconColours(), 4) << "the box shows its icon";
        tdxtest::WaitIdle(200);
        EXPECT_EQ(ReadFile(m_root + "/a.txt"), "the server's own\n");
        Dialog()->Close();
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !Dialog()->IsShown(); }));
    }
    // F5 with the server gone: over the main window; the pane keeps the copy it compared.
    {
        SCOPED_TRACE("a refresh with the server gone");
        Settings account = ScriptedAccount(server, "ACCT-GONE", "Gone");
        account["Initial Directory"] = "/";
        HandOverAccount(*manager, account);
        ASSERT_NO_FATAL_FAILURE(ListFromPaneTwo(page, "r.txt"));
        ASSERT_TRUE(RemoteDialogSuite::ClickRow(Control<wxListCtrl>(NetFileDialog::ID_LIST), "r.txt"));
        ASSERT_TRUE(RemoteDialogSuite::ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1),
                                                  [&] { return page->GetTextPath2().EndsWith("/r.txt"); }))
            << Status();
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return page->GetStatusLine() == counts; }))
            << page->GetStatusLine();
        Dialog()->Close();
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !Dialog()->IsShown(); }));
        const wxString copy = page->GetTextPath2();
        ASSERT_TRUE(server.StopAndHoldPort());
        BoxWatch box("Remote File", {mainTitle, "Uploads/Downloads"}, "Return");
        ASSERT_TRUE(tdxtest::FocusOn(page->GetMainView()->m_pFilePane[0]));
        tdxtest::PressKeys("F5");
        ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return answered(box, "Remote File"); }))
            << (box.Shown() ? "the box stood behind a window" : "no box was shown");
        EXPECT_GT(box.IconColours(), 4) << "the box shows its icon";
        EXPECT_EQ(page->GetTextPath2(), copy) << "the pane keeps its copy";
        EXPECT_EQ(page->GetStatusLine(), counts);
    }
}

TEST(RemoteSaveEnabling, OnWhileAPaneOfATextPageHoldsAFile)
{
    struct Case {
        bool page, loaded1, loaded2, closing;
        int mode;
        bool enabled;
    } const cases[] = {
        {false, false, false, false, -1, false}, {true, false, false, false, 3, false},
        {true, true, false, false, 3, true},     {true, false, true, false, 3, true},
        {true, true, true, true, 3, false},      {true, true, true, false, 5, false},
    };
    for (const Case& c : cases) {
        stEnableSnapshot s;
        s.m_bPage = c.page;
        s.m_nMode = c.mode;
        s.m_aLoaded[0] = c.loaded1;
        s.m_aLoaded[1] = c.loaded2;
        s.m_bClosing = c.closing;
        const stEnableAnswer answer = DecideEnabling(34208, s);
        EXPECT_TRUE(answer.m_bSetEnable);
        EXPECT_EQ(answer.m_bEnable, c.enabled) << c.page << c.loaded1 << c.loaded2 << c.closing << c.mode;
    }
}

} // namespace
