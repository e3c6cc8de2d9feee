// The folder tree fed with worker results through the manager, as the workers' events
// arrive: account items, listings, failures, downloads handed to the host, account list
// rebuilds, the menus per item kind and the new-item names. The accounts point at a
// server that never greets, so the workers the tree asks for exist and stay busy.
#include "app/tdxFirstShow.h"
#include "remote/manager/orvNetManager.h"
#include "remote/manager/orvNetTree.h"

#include "ManagerFakes.h"
#include "support/GuiTest.h"
#include "support/RealInput.h"
#include "support/TestFrame.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>

namespace {

using orv::NET_FILE_INFO;
using orv::NetEvent;
using orv::NetEventData;
using tdxtest::remote::Recorder;
using tdxtest::remote::SilentServer;
using tdxtest::remote::TreeChild;
using tdxtest::remote::TreeCommand;
using tdxtest::remote::TreeLabels;

// All values are strings, the port included, since the settings are a text map. The id is the key
// the tests look accounts up by, and the name is the label the tree shows.
orv::Settings Account(const wxString& id, const wxString& name, int port)
{
    return {{"Account Id", id},       {"Account Name", name},         {"Protocol", "FTP"},
            {"Server Address", "127.0.0.1"}, {"Port", wxString::Format("%d", port)},
            {"User Name", "u"},       {"Password", "p"},              {"Connection Limit", "2"}};
}

// Sets the name and kind and leaves the other fields at their defaults. The account id and remote
// folder are filled in on the way into the tree, which the listing test checks on "abc".
NET_FILE_INFO Entry(const wxString& name, int kind)
{
    NET_FILE_INFO entry;
    entry.m_strName = name;
    entry.m_nKind = kind;
    return entry;
}

// Holds a manager, its tree in a shown frame, and a host that records what reaches it. Tests feed
// results in through Send and SendListing, act through Command, and read the outcome back as text
// through Children.
struct TreeFixture {
    TreeFixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "tree host");
        orv::NetManagerSettings settings;
        settings.images = orv::MakeManagerImages();
        settings.hostListener = &host;
        // This id is not among those that DownloadsReachTheHostAsTheTreesOwn expects the host to
        // record.
        settings.hostListenerIds = {13999};
        settings.hostParent = frame;
        manager = std::make_unique<orv::NetManager>(settings);
        auto list = std::make_unique<orv::AccountList>();
        // Added out of id order on purpose: sorted, the ids run A1, B2, C3, D4, so the tree must
        // show Beta, Alpha and Beta, with nothing for C3 because its name is empty.
        list->SetAccount(Account("B2", "Alpha", server.Port()));
        list->SetAccount(Account("A1", "Beta", server.Port()));
        list->SetAccount(Account("C3", "", server.Port()));
        list->SetAccount(Account("D4", "Beta", server.Port()));
        // The list is set before the tree is created, and the tests find their account items
        // without sending another list.
        manager->SetAccountList(list);
        tree = manager->CreateTreeControl(frame);
        // Laid out at its size before it first shows, as the program's windows are.
        tdxAllocateBeforeFirstShow(frame);
        frame->Show();
        // On screen at its size and laid out, as the tree is when a user reaches it.
        tdxtest::WaitFor(
            [this] { return frame->IsShownOnScreen() && tree->GetSize() == frame->GetClientSize() && tree->GetSize().y > 100; },
            5000);
        tdxtest::WaitIdle(100);
    }
    // The order matters: the manager shuts down while the tree still exists, then the frame goes
    // and takes the tree with it. Pending events run last because a top-level window is deleted
    // later, not inside Destroy. A test may have called Shutdown already, so a second call has to
    // be harmless.
    ~TreeFixture()
    {
        manager->Shutdown();
        frame->Destroy();
        tdxtest::RunPendingEvents();
    }

    // A worker's result for the tree, through the manager's routing.
    void Send(int id, NetEventData* record)
    {
        // The owner key marks the result as this tree's. It is read from the tree, so Send needs a
        // live one; the test that destroys the tree builds its event by hand.
        record->m_strOwnerKey = tree->GetOwnerKey();
        NetEvent event(G_NETEVT, id);
        event.SetClientObject(record);
        manager->ProcessEvent(event);
        tdxtest::RunPendingEvents();
    }
    // The flags choose between three outcomes: a listing by default, "Canceled" for success false
    // with cancelled true, and "Error connecting" when both are false.
    void SendListing(const wxString& account, const wxString& folder,
                     const std::list<NET_FILE_INFO>& entries, bool success = true,
                     bool cancelled = false)
    {
        auto* record = new NetEventData;
        record->m_strAccountId = account;
        record->m_strCurrentFolder = folder;
        record->m_entries = entries;
        record->m_bSuccess = success;
        record->m_bCancelled = cancelled;
        Send(orv::IdListed, record);
    }
    // Gives "label:image" for each direct child, joined by "|". An item without an image shows -1.
    wxString Children(const wxTreeItemId& parent) { return TreeLabels(tree, parent, true); }
    // Takes the label without the image number. When no child matches, the returned item is not
    // IsOk, which the tests use to check that an item has gone.
    wxTreeItemId Child(const wxTreeItemId& parent, const wxString& label)
    {
        return TreeChild(tree, parent, label);
    }
    // Tree commands work on the selection, so tests select an item first.
    void Command(int id) { TreeCommand(tree, id); }

    // Declared before the manager and so destroyed after it: the port the workers connect to stays
    // open until they are gone. The constructor body also needs the port for its accounts.
    SilentServer server;
    Recorder host;
    wxFrame* frame = nullptr;
    std::unique_ptr<orv::NetManager> manager;
    // Owned by the frame as its child window, so nothing here deletes it.
    NetTreeControl* tree = nullptr;
};

TEST(NetTree, EverySlotOfTheManagersImagesIsABuiltInIcon)
{
    TDX_NEED_DISPLAY();
    const std::vector<wxBitmap> images = orv::MakeManagerImages();
    ASSERT_EQ(images.size(), static_cast<size_t>(orv::kImageSlots));
    for (size_t slot = 0; slot < images.size(); ++slot) {
        // Stops at an invalid bitmap, because asking one for its size would trip a toolkit
        // assertion.
        ASSERT_TRUE(images[slot].IsOk()) << "slot " << slot;
        EXPECT_EQ(images[slot].GetSize(), wxSize(16, 16)) << "slot " << slot;
    }
}

TEST(NetTree, AccountItemsByIdAndAListingInKindAndNameOrder)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    EXPECT_EQ(f.Children(f.tree->GetRootItem()), "Beta:6|Alpha:6|Beta:6")
        << "by account id, none for an empty name, duplicates kept";
    // Masked with the style, so further window style bits do not fail the check.
    EXPECT_EQ(f.tree->GetWindowStyle() & NetTreeControl::kStyle, NetTreeControl::kStyle);
    EXPECT_EQ(f.manager->CreateTreeControl(f.frame), f.tree) << "built once";

    const wxTreeItemId beta = f.tree->FindAccountItem("A1");
    ASSERT_TRUE(beta.IsOk());
    EXPECT_FALSE(f.tree->IsExpanded(beta));
    f.SendListing("A1", "/home/u",
                  {Entry("b.txt", orv::KindFile), Entry("Zed", orv::KindFolder),
                   Entry("lnk", orv::KindLink), Entry("A.txt", orv::KindFile),
                   Entry("abc", orv::KindFolder)});
    // The parent item comes first, then folders, links and files. Names sort without regard to
    // case: "abc" stands before "Zed", though a plain byte comparison would put the capital first.
    EXPECT_EQ(f.Children(beta), "/home/u -> ..:7|abc:0|Zed:0|lnk:3|A.txt:2|b.txt:2");
    EXPECT_TRUE(f.tree->IsExpanded(beta)) << "a result opens its collapsed account";
    // The account's own entry remembers which folder is listed below it.
    EXPECT_EQ(f.tree->GetEntry(beta)->m_strRemoteFolder, "/home/u");
    const NET_FILE_INFO* abc = f.tree->GetEntry(f.Child(beta, "abc"));
    ASSERT_TRUE(abc);
    EXPECT_EQ(abc->m_strRemoteFolder, "/home/u");
    EXPECT_EQ(abc->m_strAccountId, "A1");
    // The folder has no child items yet, but must report some so that the user can expand it and
    // have it listed.
    EXPECT_TRUE(f.tree->ItemHasChildren(f.Child(beta, "abc")));

    // Failures leave one status item, without an image.
    f.SendListing("A1", "/x", {}, false, true);
    // The status item replaces the whole earlier listing, parent item included.
    EXPECT_EQ(f.Children(beta), "Canceled:-1");
    f.SendListing("A1", "/x", {}, false, false);
    EXPECT_EQ(f.Children(beta), "Error connecting:-1");
    // m_bSuccess is left at its default, and the tree takes that as a failed connection.
    auto* refused = new NetEventData;
    refused->m_strAccountId = "B2";
    f.Send(orv::IdConnected, refused);
    EXPECT_EQ(f.Children(f.tree->FindAccountItem("B2")), "Error connecting:-1");
    // An account the tree lacks changes nothing.
    f.SendListing("ZZ", "/", {Entry("x", orv::KindFile)});
    EXPECT_EQ(f.Children(f.tree->GetRootItem()), "Beta:6|Alpha:6|Beta:6");
}

TEST(NetTree, ExpandingAskslistingAndAResultForACollapsedAccountIsNotListedAgain)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    const wxTreeItemId beta = f.tree->FindAccountItem("A1");
    f.tree->Expand(beta);
    tdxtest::RunPendingEvents();
    // The server stays silent, so no real result can arrive and replace this status item while the
    // test looks at it.
    EXPECT_EQ(f.Children(beta), "Retrieving directory listing...:8");
    EXPECT_EQ(f.manager->GetThreadCount("A1"), 1) << "the expansion took a worker";

    // Collapsed so that the next result has to open the account itself. That opening passes
    // through the same expansion as a user's click, which would normally ask for a listing and put
    // up the status item.
    f.tree->Collapse(beta);
    f.SendListing("A1", "/new", {Entry("f", orv::KindFile)});
    EXPECT_EQ(f.Children(beta), "/new -> ..:7|f:2")
        << "opening the account for the result must not replace it by a status item";
}

TEST(NetTree, AnEndedWorkerIsReplaced)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    const wxTreeItemId beta = f.tree->FindAccountItem("A1");
    f.tree->Expand(beta);
    tdxtest::RunPendingEvents();
    ASSERT_EQ(f.manager->GetThreadCount("A1"), 1);
    // The worker ends by itself, as after a failed log-in; the manager forgets it.
    orv::NetThread* worker = f.manager->FindThread("A1", f.tree->GetWorkerId("A1"));
    ASSERT_TRUE(worker);
    // The count drops once the manager has handled the worker's end, hence the wait below. The
    // worker pointer is not used after this.
    worker->Stop();
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return f.manager->GetThreadCount("A1") == 0; }));
    f.tree->SelectItem(beta);
    // The tree took its worker id from the first expansion, and that worker is gone. Refresh has
    // to notice this and take another instead of queueing to the old id.
    f.Command(orv::IdTreeRefresh);
    EXPECT_EQ(f.manager->GetThreadCount("A1"), 1) << "a new worker serves the tree";
    EXPECT_EQ(f.Children(beta), "Retrieving directory listing...:8");
}

TEST(NetTree, DownloadsReachTheHostAsTheTreesOwn)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    auto* done = new NetEventData;
    done->m_strAccountId = "A1";
    done->m_strLocalPath = "/tmp/x/f";
    done->m_bSuccess = true;
    f.Send(orv::IdDownloaded, done);
    // Differs from the first record in having no local path and no success flag, so it stands for
    // a failed download.
    auto* failed = new NetEventData;
    failed->m_strAccountId = "A1";
    f.Send(orv::IdDownloaded, failed);
    auto* probed = new NetEventData;
    probed->m_strAccountId = "A1";
    probed->m_nProbeAnswer = orv::KindProbeFile;
    probed->m_bSuccess = true;
    f.Send(orv::IdPathOpened, probed);
    tdxtest::RunPendingEvents();
    // Three records give five host events, and their order is part of the check.
    EXPECT_EQ(f.host.Ids(), "13005 13014 13005 13018 13014");
    for (const auto& seen : f.host.seen)
        EXPECT_EQ(seen.owner, f.tree->GetOwnerKey());
}

TEST(NetTree, AnAccountListRebuildsTheItemsAndDropsPendingActions)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    const wxTreeItemId beta = f.tree->FindAccountItem("A1");
    f.SendListing("A1", "/", {Entry("old", orv::KindFile)});
    f.tree->SelectItem(beta);
    f.Command(orv::IdTreeMakeDirectory);
    // The edit starts from a posted event, not inside the command, so the control has to be waited
    // for.
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return f.tree->GetEditControl() != nullptr; }))
        << "a new folder's name is being edited";
    // A label edit posted for an item that the rebuild deletes before it runs.
    f.tree->PostEditLabel(f.Child(beta, "old"));
    orv::AccountList replaced;
    replaced.SetAccount(Account("E5", "Gamma", f.server.Port()));
    auto* record = new orv::AccountEventData;
    record->SetAccounts(replaced);
    NetEvent event(G_ACCOUNTEVT, orv::IdAccountList);
    event.SetClientObject(record);
    // Handled at once, so the rebuild deletes "old" while its posted label edit is still in the
    // queue. That edit runs in the next line and must not touch the deleted item.
    f.tree->GetEventHandler()->ProcessEvent(event);
    tdxtest::RunPendingEvents();
    EXPECT_EQ(f.Children(f.tree->GetRootItem()), "Gamma:6");
    // Covers both edits: the open one on the new folder is closed, and the posted one does not
    // start.
    EXPECT_FALSE(f.tree->GetEditControl());
}

// "label" per item, "-" for a separator.
wxString MenuText(wxMenu* menu)
{
    wxString out;
    for (wxMenuItem* item : menu->GetMenuItems())
        out << (out.empty() ? "" : "|") << (item->IsSeparator() ? "-" : item->GetItemLabel());
    // The menu is not attached to any window, so it is deleted here. Callers must pass one built
    // for this call and not use it afterwards.
    delete menu;
    return out;
}

TEST(NetTree, MenusPerKindWithTheHostsItemsOnTop)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    const struct {
        int kind;
        // How many items are selected. Rename needs exactly one: the folder row with 1 has it,
        // while the file row with 2 and the link row with 0 do not.
        size_t selected;
        const char* menu;
    } cases[] = {
        {orv::TreeKindAccount, 1,
         "&Refresh|-|Modify &Account|&Disconnect|-|&Make Directory|&Create New File"},
        {orv::TreeKindStatus, 1, "&Refresh|-|&Disconnect"},
        {orv::TreeKindParent, 1, "&Make Directory|&Create New File"},
        {orv::KindFolder, 1, "D&elete|&Rename|-|&Make Directory|&Create New File"},
        {orv::KindFile, 2, "D&elete|-|&Make Directory|&Create New File"},
        {orv::KindLink, 0, "D&elete|-|&Make Directory|&Create New File"},
    };
    // No menu callback is set yet, so these are the tree's own items alone.
    for (const auto& c : cases)
        EXPECT_EQ(MenuText(f.tree->BuildItemMenu(Entry("e", c.kind), c.selected)), c.menu)
            << "kind " << c.kind;
    EXPECT_EQ(MenuText(NetTreeControl::BuildBackgroundMenu()), "&Account Manager");

    wxString seenName;
    // The callback gets the menu before the tree adds its items, which is why an appended item
    // ends up on top.
    f.tree->SetMenuCallback([&](NET_FILE_INFO* entry, wxMenu* menu) {
        seenName = entry->m_strName;
        menu->Append(20000, "Open Here");
    });
    EXPECT_EQ(MenuText(f.tree->BuildItemMenu(Entry("picked", orv::TreeKindParent), 1)),
              "Open Here|&Make Directory|&Create New File");
    EXPECT_EQ(seenName, "picked");

    // A host item goes to the tree's parent.
    int handed = 0;
    // The tree has no handler of its own for this id. A count of exactly one also shows that the
    // command is not delivered twice, once by forwarding and once by normal propagation.
    f.frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++handed; }, 20000);
    f.Command(20000);
    EXPECT_EQ(handed, 1);
}

TEST(NetTree, NewItemNamesAndAnUnchangedNameCreatesNothing)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    const wxTreeItemId beta = f.tree->FindAccountItem("A1");
    // The listing occupies the first names to be tried: "New Folder" and "New Folder 1" are taken,
    // so the next is "New Folder 2". For files "newfile" is taken, so the next is "newfile1",
    // without a space.
    f.SendListing("A1", "/d",
                  {Entry("New Folder", orv::KindFolder), Entry("New Folder 1", orv::KindFolder),
                   Entry("newfile", orv::KindFile)});
    // With a file selected, the new item goes beside it, under the same account item.
    f.tree->SelectItem(f.Child(beta, "newfile"));
    f.Command(orv::IdTreeMakeDirectory);
    const wxTreeItemId folder = f.Child(beta, "New Folder 2");
    ASSERT_TRUE(folder.IsOk());
    EXPECT_EQ(f.tree->GetItemImage(folder), 0);
    EXPECT_TRUE(f.tree->GetEntry(folder)->m_bNewFolder);
    EXPECT_EQ(f.tree->GetEntry(folder)->m_strRemoteFolder, "/d");
    ASSERT_TRUE(f.tree->GetEditControl()) << "the deferred label edit started";
    // Ends the edit with the proposed name accepted as it stands. The item is then removed, so the
    // folder id must not be used after the events have run.
    f.tree->EndEditLabel(folder);
    tdxtest::RunPendingEvents();
    EXPECT_FALSE(f.Child(beta, "New Folder 2").IsOk()) << "the unchanged name is dropped";

    f.Command(orv::IdTreeCreateFile);
    const wxTreeItemId file = f.Child(beta, "newfile1");
    ASSERT_TRUE(file.IsOk());
    EXPECT_EQ(f.tree->GetItemImage(file), 2);
    ASSERT_TRUE(f.tree->GetEditControl());
    // The name of an existing child is refused as well.
    f.tree->GetEditControl()->SetValue("New Folder");
    // The name typed belongs to a folder while the new item is a file, so the clash is found
    // across kinds.
    f.tree->EndEditLabel(file);
    tdxtest::RunPendingEvents();
    EXPECT_FALSE(f.Child(beta, "newfile1").IsOk());

    // Account, parent and status items keep their labels.
    for (const wxTreeItemId& fixed : {beta, f.Child(beta, "/d -> ..")}) {
        // Called directly instead of posted, so a refused edit shows at once and no events need to
        // run before the check.
        f.tree->EditLabel(fixed);
        EXPECT_FALSE(f.tree->GetEditControl());
    }
}

TEST(NetTree, DisconnectEmptiesAndClosesTheAccountAtOnce)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    const wxTreeItemId beta = f.tree->FindAccountItem("A1");
    f.SendListing("A1", "/", {Entry("a", orv::KindFile)});
    // The command is given on a child, and has to find the account above it.
    f.tree->SelectItem(f.Child(beta, "a"));
    f.Command(orv::IdTreeDisconnect);
    // No events are run in between: the tree must empty the account within the command, without
    // waiting for a worker. An empty string also means that no status item is left.
    EXPECT_EQ(f.Children(beta), "");
    EXPECT_FALSE(f.tree->IsExpanded(beta));
}

TEST(NetTree, DestroyedBeforeTheManagerItIsForgotten)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    // Copied now, because the key cannot be asked for once the tree is gone.
    const wxString key = f.tree->GetOwnerKey();
    f.tree->Destroy();
    tdxtest::RunPendingEvents();
    EXPECT_FALSE(f.manager->GetTreeControl());
    // Results for the old key go nowhere.
    f.tree = nullptr;
    auto* record = new NetEventData;
    record->m_strOwnerKey = key;
    NetEvent event(G_NETEVT, orv::IdListed);
    event.SetClientObject(record);
    f.manager->ProcessEvent(event);
    tdxtest::RunPendingEvents();
    // With the old tree forgotten, the manager builds a new one instead of returning a dangling
    // pointer. The frame owns it and deletes it in the fixture's destructor.
    EXPECT_NE(f.manager->CreateTreeControl(f.frame), nullptr);
}

TEST(NetTree, NamesThatWouldLeaveTheTemporaryRootAreNotDownloaded)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    const wxTreeItemId beta = f.tree->FindAccountItem("A1");
    // "tab\there" is "tab", a tab character and "here". The link named ".." is distinct from the
    // parent item, whose label is "/pub -> ..".
    f.SendListing("A1", "/pub",
                  {Entry("../x", orv::KindFile), Entry("a/b", orv::KindFile),
                   Entry("/etc/x", orv::KindFile), Entry("tab\there", orv::KindFile),
                   Entry("..", orv::KindLink), Entry("ok", orv::KindFile)});
    // Sends the event a double click would cause, without needing the pointer.
    auto activate = [&](const wxString& name) {
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, f.tree, f.Child(beta, name));
        f.tree->GetEventHandler()->ProcessEvent(event);
        tdxtest::RunPendingEvents();
    };
    for (const char* hostile : {"../x", "a/b", "/etc/x", "tab\there", ".."})
        activate(hostile);
    // The listing was fed in by hand and took no worker, so the count is zero until a download is
    // really asked for.
    EXPECT_EQ(f.manager->GetThreadCount("A1"), 0) << "nothing was queued";
    // An ordinary name takes a worker by the same route, which shows that the zero above comes
    // from the names and not from an activation that does nothing.
    activate("ok");
    EXPECT_EQ(f.manager->GetThreadCount("A1"), 1);
}

TEST(NetTree, FiveHundredAccountsAndAHugeNameAfterShutdown)
{
    TDX_NEED_DISPLAY();
    TreeFixture f;
    orv::AccountList many;
    for (int i = 0; i < 500; ++i)
        many.SetAccount(Account(wxString::Format("ID%03d", i), wxString::Format("Server %d", i),
                                f.server.Port()));
    // A label of 1,048,576 characters, to show that the rebuild copes with the length.
    many.SetAccount(Account("ID999", wxString(1024 * 1024, 'n'), f.server.Port()));
    auto* record = new orv::AccountEventData;
    record->SetAccounts(many);
    NetEvent event(G_ACCOUNTEVT, orv::IdAccountList);
    event.SetClientObject(record);
    f.manager->ProcessEvent(event);
    tdxtest::RunPendingEvents();
    // 500 numbered accounts and the long-named one; the fixture's own accounts are gone. Passing
    // false counts direct children without descending.
    EXPECT_EQ(f.tree->GetChildrenCount(f.tree->GetRootItem(), false), 501u);

    // Results and menus after the manager has shut down change nothing and ask nothing.
    f.manager->Shutdown();
    f.SendListing("ID001", "/", {Entry("late", orv::KindFile)});
    f.tree->SelectItem(f.tree->FindAccountItem("ID002"));
    f.Command(orv::IdTreeRefresh);
    f.Command(orv::IdTreeMakeDirectory);
    // Both commands run on a selected account, but after Shutdown neither may start a worker.
    EXPECT_EQ(f.manager->GetThreadCount("ID002"), 0);
}

} // namespace
