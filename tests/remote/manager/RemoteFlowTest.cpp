// The manager, its tree and its queue against real loopback servers (proftpd with FTP and
// SFTP, from the engine's fixtures): a new SFTP host asked about with its fingerprint, a
// listing, folders made, renamed and deleted on the server's disk; a missing password
// asked for and cancelled; a one-shot download through the queue window.
#include "remote/manager/ManagerHost.h"
#include "remote/manager/orvNetTree.h"
#include "remote/manager/orvQueue.h"

#include "remote/engine/net/orvNetConfig.h"
#include "NetTestSupport.h"
#include "support/GuiTest.h"
#include "support/TestFrame.h"

#include "ManagerFakes.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using tdxtest::remote::ProftpdServer;
using tdxtest::remote::Recorder;
using tdxtest::remote::ScratchDir;
using tdxtest::remote::SharedServers;
using tdxtest::remote::kNetWaitMs;

using tdxtest::remote::W;

// The server started here serves every test of the suite, while the scratch directory, the
// recorder and the prompt records belong to one test. What a test writes into the server's home is
// still there for the next one, so the tests use different names in it.
class RemoteFlow : public tdxtest::remote::ManagerHostTest<>, public SharedServers<RemoteFlow, false> {
public:
    static void SetUpTestSuite() { Start(); }
    static void TearDownTestSuite() { Stop(); }

protected:
    // The tree as a host lays it out: over the whole window from the start, not at the
    // toolkit's smallest size until the window's next layout.
    NetTreeControl* CreateTree()
    {
        NetTreeControl* tree = m_manager->CreateTreeControl(m_frame);
        tree->SetSize(m_frame->GetClientSize());
        return tree;
    }

    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        // A server that did not start is a fatal failure here, and a fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(s_bUp) << Errors();
        // Made before InitTempPath is given it. The download test expects its file below this
        // directory.
        fs::create_directories(m_dir.File("tmproot"));
        orv::SetNetEngineConfig(tdxtest::remote::TestConfig(m_dir, s_ftp->Pki().strCaFile));
        ASSERT_TRUE(orv::NetManager::InitTempPath(W(m_dir.File("tmproot"))));

        orv::NetManagerSettings settings;
        settings.images = orv::MakeManagerImages();
        settings.hostListener = &m_host;
        // The tests check 13014: both a file opened from the tree and a one-shot download must
        // reach the recorder under it.
        settings.hostListenerIds = {13014, 13015, 13026};
        StartManager(settings, "remote host", wxDefaultPosition, wxDefaultSize);
        // Answers each question at once instead of opening a window. accepted is true even when
        // m_strTyped is empty, so a test cancels a password question by leaving the text empty,
        // not by refusing.
        m_manager->SetPromptAsker([this](wxWindow*, const orv::NET_PASSWORD_REQUEST& request,
                                         const wxString& name, const wxString& server) {
            m_asked.push_back(request);
            m_askedFor.push_back(name + " @ " + server);
            orv::NetPromptAnswer answer;
            answer.accepted = true;
            answer.answer = m_strTyped;
            return answer;
        });
    }

    orv::Settings Account(const wxString& id, const wxString& name, bool sftp, bool password = true)
    {
        orv::Settings s = tdxtest::remote::BaseSettings(
            sftp ? "AccountTypeSFTP" : "AccountTypeFTP", sftp ? "SFTP" : "FTP",
            sftp ? s_ftp->SftpPort() : s_ftp->FtpPort(), ProftpdServer::kUser,
            password ? ProftpdServer::kPassword : "");
        s["Account Id"] = id;
        s["Account Name"] = name;
        s["Connection Limit"] = "2";
        s["SSH Authentication Type"] = "AuthenticationTypePassword";
        // Without a password the account is also marked as not saving one, which leaves the
        // manager to ask for it.
        if (!password)
            s["Save Password"] = "false";
        return s;
    }
    void SetAccounts(const std::vector<orv::Settings>& accounts)
    {
        auto list = std::make_unique<orv::AccountList>();
        for (const orv::Settings& account : accounts)
            list->SetAccount(account);
        m_manager->SetAccountList(list);
    }
    wxTreeItemId Child(NetTreeControl* tree, const wxTreeItemId& parent, const wxString& label)
    {
        return tdxtest::remote::TreeChild(tree, parent, label);
    }
    wxString Labels(NetTreeControl* tree, const wxTreeItemId& parent)
    {
        return tdxtest::remote::TreeLabels(tree, parent);
    }
    void Command(NetTreeControl* tree, int id) { tdxtest::remote::TreeCommand(tree, id); }
    // Types the name into the label editor that is open and ends the edit.
    void TypeLabel(NetTreeControl* tree, const wxTreeItemId& item, const wxString& name)
    {
        // This assertion returns from the helper only. The calling test runs on and then fails at
        // its own wait.
        ASSERT_TRUE(tree->GetEditControl());
        tree->GetEditControl()->SetValue(name);
        tree->EndEditLabel(item);
        tdxtest::RunPendingEvents();
    }

    ScratchDir m_dir;
    Recorder m_host;
    // Filled in step with m_askedFor: the same index in both is the same question.
    std::vector<orv::NET_PASSWORD_REQUEST> m_asked;
    std::vector<wxString> m_askedFor;
    wxString m_strTyped;
};

// One scenario in one folder: made, renamed, then deleted. Each step waits for the disk and the
// tree to reach the state that the next step starts from, so the steps cannot change places.
TEST_F(RemoteFlow, SftpTreeAsksForTheHostKeyThenEditsTheServersFolder)
{
    const std::string root = s_ftp->Home() + "/flow";
    fs::create_directories(root + "/docs");
    std::ofstream(root + "/a.txt") << "a\n";
    std::ofstream(root + "/B.txt") << "b\n";
    // The link's target is relative, so it resolves inside the same folder.
    fs::create_symlink("a.txt", root + "/lnk");
    orv::Settings account = Account("S1", "Sftp", true);
    account["Initial Directory"] = W(root);
    SetAccounts({account});
    NetTreeControl* tree = CreateTree();
    const wxTreeItemId item = tree->FindAccountItem("S1");
    ASSERT_TRUE(item.IsOk());

    tree->Expand(item);
    // The label is the listed folder with a slash added, then the arrow. Once this row exists the
    // listing has arrived.
    const wxString parentLabel = W(root) + "/ -> ..";
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return Child(tree, item, parentLabel).IsOk(); },
                                        kNetWaitMs))
        << Labels(tree, item);
    // The password is saved in the account, so the host key is the one question. The check is
    // fatal because the first element is read next. m_strTyped is empty here, so acceptance alone
    // answers it.
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].m_nKind, orv::PromptHostKey);
    EXPECT_NE(m_asked[0].m_strDetail.Find(W(s_ftp->SftpFingerprint())), wxNOT_FOUND)
        << m_asked[0].m_strDetail;
    // Folders come first, then links, then files without regard to case: byte order would put
    // B.txt (66) before a.txt (97).
    EXPECT_EQ(Labels(tree, item), parentLabel + "|docs|lnk|a.txt|B.txt");
    EXPECT_EQ(tree->GetItemImage(Child(tree, item, "lnk")), 3);

    // SelectItem adds to the selection in this tree, as the delete step below uses, so the old
    // selection is dropped first.
    tree->UnselectAll();
    tree->SelectItem(item);
    Command(tree, orv::IdTreeMakeDirectory);
    TypeLabel(tree, Child(tree, item, "New Folder"), "made");
    // The folder on disk is not enough: the row typed into must also have given way to one no
    // longer flagged m_bNewFolder. The validity check stands before GetEntry so that an invalid
    // item is not looked up.
    ASSERT_TRUE(tdxtest::RunEventsUntil(
        [&] { return fs::is_directory(root + "/made") && Child(tree, item, "made").IsOk() &&
                     !tree->GetEntry(Child(tree, item, "made"))->m_bNewFolder; },
        kNetWaitMs));

    tree->UnselectAll();
    tree->SelectItem(Child(tree, item, "made"));
    Command(tree, orv::IdTreeRename);
    TypeLabel(tree, Child(tree, item, "made"), "renamed");
    // The old name must be gone as well, which tells a rename from a second folder.
    ASSERT_TRUE(tdxtest::RunEventsUntil(
        [&] { return fs::is_directory(root + "/renamed") && !fs::exists(root + "/made"); },
        kNetWaitMs));
    // The edited label shows at once; the listing that follows brings the server's entry.
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] {
        const wxTreeItemId renamed = Child(tree, item, "renamed");
        return renamed.IsOk() && tree->GetEntry(renamed)->m_strName == "renamed";
    }, kNetWaitMs)) << Labels(tree, item);
    EXPECT_EQ(Labels(tree, item), parentLabel + "|docs|renamed|lnk|a.txt|B.txt");

    tree->UnselectAll();
    tree->SelectItem(Child(tree, item, "renamed"));
    tree->SelectItem(Child(tree, item, "B.txt"));
    wxArrayTreeItemIds selected;
    // A folder and a file are selected together, so one command has to delete both kinds.
    ASSERT_EQ(tree->GetSelections(selected), 2u);
    Command(tree, orv::IdTreeDelete);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] {
        return !fs::exists(root + "/renamed") && !fs::exists(root + "/B.txt") &&
               Labels(tree, item) == parentLabel + "|docs|lnk|a.txt";
    }, kNetWaitMs)) << Labels(tree, item);

    // A file opened from the tree lands under the temporary root and reaches the host.
    tree->UnselectAll();
    // The event is sent by hand, as a double click or Enter on the row would raise it.
    wxTreeEvent activate(wxEVT_TREE_ITEM_ACTIVATED, tree, Child(tree, item, "a.txt"));
    tree->GetEventHandler()->ProcessEvent(activate);
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !m_host.seen.empty(); }, kNetWaitMs));
    EXPECT_EQ(m_host.Ids(), "13014");
    EXPECT_EQ(m_host.seen[0].owner, tree->GetOwnerKey());
}

TEST_F(RemoteFlow, AMissingPasswordIsAskedForWithTheAccountAndCancelled)
{
    SetAccounts({Account("P1", "Asks", false, false), Account("P2", "Refuses", false, false)});
    NetTreeControl* tree = CreateTree();
    m_strTyped = W(ProftpdServer::kPassword);
    const wxTreeItemId asks = tree->FindAccountItem("P1");
    tree->Expand(asks);
    // The home directory may hold what other tests left there. An empty one ends with the parent
    // row, and one with entries has a separator after it, so both forms count as listed.
    ASSERT_TRUE(tdxtest::RunEventsUntil(
        [&] { return Labels(tree, asks).EndsWith(" -> ..") || Labels(tree, asks).Contains(" -> ..|"); },
        kNetWaitMs))
        << Labels(tree, asks);
    ASSERT_FALSE(m_asked.empty());
    EXPECT_EQ(m_asked[0].m_nKind, orv::PromptPassword);
    EXPECT_EQ(m_askedFor[0], "Asks @ 127.0.0.1");

    // Cleared only after the first account is listed, because the asker reads the text at the
    // moment a question comes.
    m_strTyped.clear();
    const wxTreeItemId refuses = tree->FindAccountItem("P2");
    tree->Expand(refuses);
    // Dismissing the question is a cancel, not a failure to connect.
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return Labels(tree, refuses) == "Canceled"; },
                                        kNetWaitMs))
        << Labels(tree, refuses);
}

TEST_F(RemoteFlow, AOneShotDownloadGoesThroughTheQueueWindow)
{
    const std::string big(2 * 1024 * 1024, 'x');
    // The unnamed stream is closed at the end of this statement, so all 2,097,152 bytes are
    // written before the download starts. The row shows that size as 2.0 MB.
    std::ofstream(s_ftp->Home() + "/big.bin", std::ios::binary) << big;
    SetAccounts({Account("F1", "Ftp", false, true)});
    ASSERT_TRUE(m_manager->Download(false, W(s_ftp->Home() + "/big.bin"), "F1"));
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !m_host.seen.empty(); }, kNetWaitMs));
    EXPECT_EQ(m_host.Ids(), "13014");
    NetRemoteQueueDialog* window = m_manager->GetQueueWindow();
    ASSERT_TRUE(window) << "the manager's own transfer shows the queue";
    EXPECT_TRUE(window->IsShown());
    wxSizerItemList& rows = window->GetQueueControl()->GetSizer()->GetChildren();
    ASSERT_EQ(rows.size(), 1u);
    // The cast is unchecked: it relies on the queue's sizer holding NetQueueItem windows, and the
    // size check above covers front().
    auto* row = static_cast<NetQueueItem*>(rows.front()->GetWindow());
    // Waited for separately from the host's notification, so the test does not depend on which of
    // the two comes first.
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return row->m_bDone; }, kNetWaitMs));
    EXPECT_TRUE(row->m_stStatus->GetLabel().StartsWith("Download Complete "))
        << row->m_stStatus->GetLabel();
    EXPECT_TRUE(row->m_stProgress->GetLabel().StartsWith("2.0 MB - ftp://127.0.0.1:"))
        << row->m_stProgress->GetLabel();
    EXPECT_TRUE(row->m_stProgress->GetLabel().EndsWith("/big.bin"));
    // Below the temporary root.
    const std::string local(m_host.seen[0].localPath.utf8_str());
    // rfind limited to position 0 is a test for the prefix: a match further along does not count.
    EXPECT_EQ(local.rfind(m_dir.File("tmproot/"), 0), 0u) << local;
    ASSERT_TRUE(fs::exists(local)) << local;
    // An equal size shows that the whole file arrived, not just that one was created.
    EXPECT_EQ(fs::file_size(local), big.size());
}

} // namespace
