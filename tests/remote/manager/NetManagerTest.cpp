// The transfer manager on real workers: handing out and sharing workers, routing events
// to windows and the host, account events, questions, the temporary root and shutdown.
// The "server" is a listening socket that never accepts: a connecting worker waits for
// a greeting that never comes, so it stays busy until it is stopped.
#include "remote/manager/orvNetManager.h"
#include "remote/manager/orvQueue.h"

#include "ManagerFakes.h"

#include "options/tdxSystem.h"
#include "remote/engine/net/orvNetConfig.h"
#include "remote/engine/orvAccountStore.h"
#include "support/TempDir.h"
#include "support/TestFrame.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

using orv::NetEvent;
using orv::NetEventData;
using orv::NetManager;
namespace fs = std::filesystem;
using tdxtest::remote::Recorder;
using tdxtest::remote::SilentServer;

// Every setting is text, so the port and the limit are formatted into strings. The name is built
// from the id ("A" gives "Name A"), which the prompt test reads back, and the password is there so
// that tests can check who still sees it.
orv::Settings Account(const wxString& id, int port, int limit)
{
    return {{"Account Id", id},
            {"Account Name", "Name " + id},
            {"Account Type", "AccountTypeFTP"},
            {"Protocol", "FTP"},
            {"Server Address", "127.0.0.1"},
            {"Port", wxString::Format("%d", port)},
            {"User Name", "u"},
            {"Password", "secret"},
            {"Connection Limit", wxString::Format("%d", limit)}};
}

// A manager with two accounts on one silent server: "A" with the given connection limit and "Z"
// with a limit of 0, which is refused a worker. Tests may call Shutdown themselves, since the
// destructor's second call is harmless.
struct Fixture {
    // A host id ending in 999 stands for its whole thousand in these tests: 13999 lets 13013
    // through, 12999 lets 12001 through and 11999 lets 11000 and 11001 through. The default
    // therefore takes all three groups.
    explicit Fixture(std::set<int> hostIds = {13999, 12999, 11999}, int limit = 2)
    {
        orv::NetManagerSettings settings;
        settings.storeUrl = wxString("file://") + dir.file("accounts.ini");
        settings.hostListener = &host;
        settings.hostListenerIds = std::move(hostIds);
        manager = std::make_unique<NetManager>(settings);
        auto list = std::make_unique<orv::AccountList>();
        list->SetAccount(Account("A", server.Port(), limit));
        list->SetAccount(Account("Z", server.Port(), 0));
        // The manager takes the list over through the reference, so the pointer is empty after
        // this call.
        manager->SetAccountList(list);
    }
    ~Fixture() { manager->Shutdown(); }

    // Plays the part of a worker reporting a result: it fills a record, hands it to the manager
    // and lets the routed copies arrive. The owner key decides which window gets the event;
    // request and worker matter only where a test follows one command.
    void Send(int id, const wxString& owner, const wxString& request = "R",
              const wxString& worker = wxString())
    {
        auto* record = new NetEventData;
        record->m_strOwnerKey = owner;
        record->m_strAccountId = "A";
        record->m_strCommandId = request;
        record->m_strThreadId = worker;
        record->m_strTarget = "file.txt";
        record->m_nCommandType = orv::CmdDownload;
        NetEvent event(G_NETEVT, id);
        event.SetClientObject(record);
        manager->ProcessEvent(event);
        // Listeners are reached through queued events, so the queue is emptied here. Without it a
        // test reading a Recorder straight after Send would find nothing.
        tdxtest::RunPendingEvents();
    }

    // Members are destroyed in reverse order, so the manager goes first, while the host it posts
    // to, the server its workers connect to and the store's folder still exist. Keep the manager
    // last.
    tdxtest::TempDir dir;
    SilentServer server;
    Recorder host;
    std::unique_ptr<NetManager> manager;
};

TEST(NetManagerWorkers, HandsOutSharesAndRefuses)
{
    Fixture f;
    wxString none;
    // The last argument says whether a worker may be started. With false only a worker the owner
    // already holds is returned, and here there is none.
    EXPECT_EQ(f.manager->GetThread("A", "o1", none, false), nullptr);
    EXPECT_TRUE(f.manager->HasNoThreads());
    // Starting is allowed now, yet an unknown account and a limit of 0 both give null and leave
    // the caller's worker id empty.
    EXPECT_EQ(f.manager->GetThread("missing", "o1", none, true), nullptr);
    EXPECT_EQ(f.manager->GetThread("Z", "o1", none, true), nullptr) << "a limit of 0";
    EXPECT_TRUE(none.empty());

    wxString w1, w2, w3;
    // GetThread writes the worker's id into its third argument. The owner passes the same variable
    // again later to get the same worker back.
    orv::NetThread* t1 = f.manager->GetThread("A", "o1", w1, true);
    orv::NetThread* t2 = f.manager->GetThread("A", "o2", w2, true);
    ASSERT_TRUE(t1 && t2);
    EXPECT_NE(t1, t2) << "below the limit every owner gets its own worker";
    EXPECT_EQ(f.manager->GetThread("A", "o1", w1, false), t1) << "the remembered worker";
    EXPECT_EQ(f.manager->GetThread("A", "o1", w1, true), t1);
    EXPECT_EQ(f.manager->GetThread("A", "o2", w1, false), nullptr) << "o2 holds no claim on w1";

    // At the limit an idle worker is shared, in worker-id order.
    orv::NetThread* t3 = f.manager->GetThread("A", "o3", w3, true);
    // Which id sorts first isn't known beforehand, so the expectation is computed. If w2 sorts
    // before w1, o3 must be given w2 and the pointer t2.
    const wxString first = std::min(w1, w2);
    EXPECT_EQ(w3, first);
    EXPECT_EQ(t3, first == w1 ? t1 : t2);
    EXPECT_EQ(f.manager->GetThreadOwners(first).size(), 2u);
    EXPECT_EQ(f.manager->GetThreadCount("A"), 2);

    // Releasing: a stranger changes nothing, one of two keeps it, the last stops it.
    f.manager->ReleaseThread("A", "stranger", w3);
    // o3 does own this worker, but a release that names no worker drops no claim, so both owners
    // remain.
    f.manager->ReleaseThread("A", "o3", wxString());
    EXPECT_EQ(f.manager->GetThreadOwners(first).size(), 2u);
    f.manager->ReleaseThread("A", "o3", w3);
    EXPECT_EQ(f.manager->GetThreadCount("A"), 2);
    // The owner left is whoever was given this worker at the start: o1 if it is w1, otherwise o2.
    // Its release ends the worker and the count falls from 2 to 1; the other worker runs on until
    // the fixture shuts down.
    f.manager->ReleaseThread("A", first == w1 ? "o1" : "o2", first);
    EXPECT_EQ(f.manager->GetThreadCount("A"), 1);
    EXPECT_TRUE(f.manager->GetThreadOwners(first).empty());
}

// A store written by hand names no limit: the account still gets its workers. A limit of 0
// gives none: a window's request is told why once, a one-shot's caller is given the reason.
TEST(NetManagerWorkers, AStoreWithoutALimitConnectsAndARefusalIsTold)
{
    tdxtest::TempDir dir;
    tdxtest::remote::SilentServer server;
    // Spaces in key names are escaped with a backslash in the file, doubled here for the C++
    // literal. Group N has no limit line, group Z has an explicit 0, and the group name serves as
    // the account id.
    const std::string store = dir.write("accounts.ini",
                                        "[N]\nAccount\\ Name=No limit\nAccount\\ Type=AccountTypeFTP\n"
                                        "Port=" + std::to_string(server.Port()) +
                                            "\nProtocol=FTP\nServer\\ Address=127.0.0.1\n"
                                        "[Z]\nAccount\\ Name=Zero\nAccount\\ Type=AccountTypeFTP\n"
                                        "Connection\\ Limit=0\nProtocol=FTP\nServer\\ Address=127.0.0.1\n");
    orv::NetManagerSettings settings;
    settings.storeUrl = wxString("file://") + store;
    NetManager manager(settings);
    ASSERT_TRUE(manager.LoadAccounts());
    // The group names the account for its workers, whose typed passwords are kept by it.
    EXPECT_EQ(manager.GetAccountList().GetSettings("N").at("Account Id"), "N");
    wxString w1, w2, w3;
    EXPECT_TRUE(manager.GetThread("N", "o1", w1, true));
    EXPECT_TRUE(manager.GetThread("N", "o2", w2, true));
    EXPECT_NE(w1, w2) << "below the limit of 4 each owner gets its own worker";

    std::vector<wxString> told;
    // Replaces the way a refusal is shown to the user, so the text is collected here instead.
    manager.SetTeller([&](wxWindow*, const wxString& text) { told.push_back(text); });
    // Both refusals return at once and only schedule the message. The two are merged, so a command
    // that asks for a worker twice doesn't tell the user twice.
    EXPECT_EQ(manager.GetThread("Z", "o1", w3, true), nullptr);
    EXPECT_EQ(manager.GetThread("Z", "o1", w3, true), nullptr) << "asked twice by one command";
    EXPECT_TRUE(told.empty()) << "told once the command has returned";
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return !told.empty(); }));
    // The wait above ends at the first message. Handling what is still queued gives a wrongly
    // repeated one the chance to arrive before the count is checked.
    tdxtest::RunPendingEvents();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].Contains("Zero allows no connection")) << told[0];
    // A one-shot has no window to tell, so Download returns false and leaves the reason for
    // TakeRefusal. The teller isn't used, and the count stays at 1.
    EXPECT_FALSE(manager.Download(false, "/r.txt", "Z"));
    EXPECT_TRUE(manager.TakeRefusal().Contains("Zero allows no connection"));
    tdxtest::RunPendingEvents();
    EXPECT_EQ(told.size(), 1u) << "the one-shot's caller tells it";
    manager.Shutdown();
}

TEST(NetManagerWorkers, ABusyOnlyWorkerIsLentWithoutAClaim)
{
    // With a limit of 1 the second owner can get neither a worker of its own nor an idle one.
    Fixture f({13999}, 1);
    wxString w1;
    // ListFolder is called on the file-based worker type, so the cast must succeed before the test
    // can go on.
    auto* t1 = dynamic_cast<orv::NetThreadFileBased*>(f.manager->GetThread("A", "o1", w1, true));
    ASSERT_TRUE(t1);
    ASSERT_TRUE(t1->ListFolder("", "", "", "o1", "L1", false, false, 0, -1));
    // The command runs on the worker's own thread, so the test waits for the busy state. It then
    // lasts, because the server never sends its greeting.
    ASSERT_TRUE(tdxtest::RunEventsUntil([&] { return t1->IsBusy(); }));
    EXPECT_TRUE(f.manager->IsBusy());

    wxString w2;
    // o2 may use the busy worker now, but its id stays empty and the owners are still only o1. A
    // borrower has nothing to release and can't keep the worker alive.
    EXPECT_EQ(f.manager->GetThread("A", "o2", w2, true), t1);
    EXPECT_TRUE(w2.empty());
    EXPECT_EQ(f.manager->GetThreadOwners(w1), std::set<wxString>{"o1"});

    // Shutdown stops the hung connect and returns once the worker has ended.
    f.manager->Shutdown();
    EXPECT_TRUE(f.manager->HasNoThreads());
    // A second call finds nothing left to stop and still reports success.
    EXPECT_TRUE(f.manager->Shutdown());
    EXPECT_EQ(f.manager->GetThread("A", "o3", w2, true), nullptr) << "none after shutdown";
}

TEST(NetManagerRouting, ResultsReachTheirWindowAndTheHost)
{
    Fixture f;
    Recorder window, other;
    // Both listeners accept 13013 by its id, so only the owner key can decide which of them gets
    // it.
    f.manager->AddListener("WIN", &window, {13999});
    f.manager->AddListener("OTHER", &other, {13999, 12999});

    f.Send(13013, "WIN");
    // An event without an owner reaches no window, but the host gets it, which makes two 13013
    // entries there against one in the window.
    f.Send(13013, "");
    EXPECT_EQ(window.Ids(), "13013");
    EXPECT_TRUE(other.seen.empty());
    EXPECT_EQ(f.host.Ids(), "13013 13013");

    // A log event carries its owner in another record type, so this checks that the key is read
    // from there as well. OTHER takes it through 12999.
    auto* log = new orv::LoggingEventData("USER u", 12001, "OTHER");
    NetEvent event(G_LOGEVT, 12001);
    event.SetClientObject(log);
    f.manager->ProcessEvent(event);
    tdxtest::RunPendingEvents();
    EXPECT_EQ(other.Ids(), "12001");
    EXPECT_EQ(f.host.Ids(), "13013 13013 12001");

    // A window removed before it goes gets nothing more.
    f.manager->RemoveListener("WIN");
    f.Send(13013, "WIN");
    EXPECT_EQ(window.Ids(), "13013");
}

TEST(NetManagerRouting, OneShotResultsBecomeHostEvents)
{
    // Each row gives the ids the host asks for, the id a worker reports and the ids the host then
    // sees. 13006 arrives as 13015, 13005 as 13014 and 13025 as 13026, while 13013 keeps its id.
    // The filter applies to the new id: a host asking for 13006 itself gets nothing.
    const struct {
        std::set<int> hostIds;
        int sent;
        const char* received;
    } cases[] = {
        {{13015}, 13006, "13015"}, {{13006}, 13006, ""},     {{13999}, 13005, "13014"},
        {{13999}, 13025, "13026"}, {{13999}, 13013, "13013"}, {{13014}, 13016, ""},
    };
    for (const auto& c : cases) {
        // The host's ids are fixed when the manager is made and the recorder must start empty, so
        // each row needs its own fixture.
        Fixture f(c.hostIds);
        Recorder window;
        // This window is registered under the manager's own key, which one-shots use as owner.
        // Routing by key alone would deliver to it.
        f.manager->AddListener(f.manager->GetKey(), &window, {13999});
        f.Send(c.sent, f.manager->GetKey());
        EXPECT_EQ(f.host.Ids(), c.received) << c.sent;
        EXPECT_TRUE(window.seen.empty()) << "one-shot results go to the host only";
    }
}

TEST(NetManagerRouting, AOneShotKeepsItsWorkerUntilTheFinalResult)
{
    // A limit of 1 makes the one-shot's worker the only one a probe can get. The host takes only
    // 13014, so none of the ids sent below reaches it.
    Fixture f({13014}, 1);
    ASSERT_TRUE(f.manager->ListFolder("/", "A"));
    ASSERT_EQ(f.manager->GetThreadCount("A"), 1);
    ASSERT_FALSE(f.manager->ListFolder("/", "missing"));

    // The one worker (lent or shared at the limit) and its one-shot owner.
    wxString probe, owner;
    // The one-shot may or may not be connecting yet. If the worker is busy it is lent and probe
    // stays empty; if idle it is shared and probe gets its id. The id is therefore read from the
    // worker itself.
    orv::NetThread* t = f.manager->GetThread("A", "probe", probe, true);
    ASSERT_TRUE(t);
    const wxString worker = t->GetThreadId();
    // Drops the probe's claim if it got one; with an empty id this changes nothing. Either way the
    // one-shot is the single owner left for the loop below.
    f.manager->ReleaseThread("A", "probe", probe);
    for (const wxString& key : f.manager->GetThreadOwners(worker))
        owner = key;
    // A one-shot's owner key is the manager's key followed by the request id, so cutting off the
    // prefix gives the request that its results must name.
    ASSERT_TRUE(owner.StartsWith(f.manager->GetKey()));
    const wxString request = owner.Mid(f.manager->GetKey().length());

    for (int progress : {13000, 13022, 13016, 13023})
        f.Send(progress, f.manager->GetKey(), request, worker);
    EXPECT_EQ(f.manager->GetThreadCount("A"), 1) << "progress never releases";
    // The release needs the request and the worker to match the one-shot. It happens although the
    // host didn't ask for 13013, so a filtered result can't leave a worker held.
    f.Send(13013, f.manager->GetKey(), request, worker);
    EXPECT_EQ(f.manager->GetThreadCount("A"), 0) << "the final result releases, whatever the host takes";
    EXPECT_TRUE(f.host.seen.empty());
}

TEST(NetManagerQueue, ProgressOfTheManagerAndTheTreeFillsTheWindow)
{
    Fixture f;
    f.manager->SetTreeKey("TREE");
    f.Send(13016, "DIALOG");
    f.Send(13022, "DIALOG", "D1");
    EXPECT_EQ(f.manager->GetQueueWindow(), nullptr) << "a dialog's transfers stay its own";

    // The first progress event owned by the tree creates the queue window and shows it; until then
    // GetQueueWindow returns null.
    f.Send(13022, "TREE", "T1");
    ASSERT_TRUE(f.manager->GetQueueWindow());
    EXPECT_TRUE(f.manager->GetQueueWindow()->IsShown());
    f.Send(13022, f.manager->GetKey(), "M1");
    NetQueueControl* queue = f.manager->GetQueueWindow()->GetQueueControl();
    ASSERT_TRUE(queue);
    // Rows are found by request id. D1 came before the window existed and isn't added afterwards.
    EXPECT_TRUE(queue->FindRow("T1") && queue->FindRow("M1"));
    EXPECT_FALSE(queue->FindRow("D1"));
}

TEST(NetManagerAccounts, WholeListAndOneSettingWithoutSecrets)
{
    Fixture f;
    Recorder window;
    f.manager->AddListener("WIN", &window, {11999});

    // This is a copy, so the manager's own list changes only through the event below. Adding B and
    // removing it leaves B among the removed ids, which must travel with the list.
    orv::AccountList list = f.manager->GetAccountList();
    list.SetAccount(Account("B", 1, 1));
    ASSERT_TRUE(list.RemoveAccount("B")) << "stored, then removed: B must not come back";
    auto* record = new orv::AccountEventData;
    record->m_nEventId = 11000;
    record->SetAccounts(list);
    NetEvent whole(G_ACCOUNTEVT, 11000);
    whole.SetClientObject(record);
    f.manager->ProcessEvent(whole);

    // A single setting travels as account id, key and value, and changes just that entry of the
    // account.
    auto* one = new orv::AccountEventData;
    one->m_nEventId = 11001;
    one->m_strAccountId = "A";
    one->m_strKey = "Password";
    one->m_strValue = "typed";
    NetEvent setting(G_ACCOUNTEVT, 11001);
    setting.SetClientObject(one);
    f.manager->ProcessEvent(setting);
    tdxtest::RunPendingEvents();

    // The manager keeps the typed password for its workers and marks A as changed.
    const orv::AccountList now = f.manager->GetAccountList();
    EXPECT_FALSE(now.HasAccount("B"));
    EXPECT_EQ(now.GetSettings("A").at("Password"), "typed");
    EXPECT_EQ(now.GetChangedIds().back(), "A");

    ASSERT_EQ(window.Ids(), "11000 11001");
    EXPECT_EQ(f.host.Ids(), "11000 11001");
    // Window and host get copies without secrets: the list lacks the "Password" entry and the
    // single setting arrives with an empty value. The removed ids are still passed on.
    for (const Recorder* r : {&window, &f.host}) {
        const orv::AccountList shown = r->seen[0].account.GetAccounts();
        EXPECT_TRUE(shown.HasAccount("A"));
        EXPECT_EQ(shown.GetSettings("A").count("Password"), 0u);
        EXPECT_EQ(shown.GetRemovedIds(), list.GetRemovedIds());
        EXPECT_TRUE(r->seen[1].account.m_strValue.empty());
    }
}

TEST(NetManagerAccounts, LoadSaveAndAFailedLoad)
{
    tdxtest::TempDir dir;
    const wxString url = wxString("file://") + dir.file("store.ini");
    orv::NetManagerSettings settings;
    settings.storeUrl = url;
    {
        NetManager manager(settings);
        ASSERT_TRUE(manager.LoadAccounts()) << "a missing store is an empty one";
        EXPECT_TRUE(manager.GetAccountList().GetAccounts().empty());
        manager.Shutdown();
        EXPECT_FALSE(wxFileName::FileExists(dir.file("store.ini"))) << "nothing changed";
    }
    {
        NetManager manager(settings);
        ASSERT_TRUE(manager.LoadAccounts());
        auto* record = new orv::AccountEventData;
        orv::AccountList list;
        orv::Settings account = Account("A", 21, 1);
        account.erase("Password");
        list.SetAccount(account);
        record->SetAccounts(list);
        NetEvent whole(G_ACCOUNTEVT, 11000);
        whole.SetClientObject(record);
        manager.ProcessEvent(whole);
        // Shutdown is what writes the changed list to the store.
        manager.Shutdown();
    }
    orv::AccountMap stored;
    // Reads the file through a store object of its own, so the check is on what was written and
    // not on a manager's memory.
    ASSERT_TRUE(orv::CreateAccountStore(url)->Load(stored));
    EXPECT_EQ(stored.count("A"), 1u);

    // An unreadable store: an empty list, and Shutdown leaves the file alone.
    const std::string bad = dir.file("folder.ini");
    // A folder in the place of the file can't be read as a store, which makes the load fail.
    ASSERT_EQ(::mkdir(bad.c_str(), 0700), 0);
    settings.storeUrl = wxString("file://") + bad;
    NetManager manager(settings);
    EXPECT_FALSE(manager.LoadAccounts());
    EXPECT_TRUE(manager.GetAccountList().GetAccounts().empty());
    orv::AccountList list;
    list.SetAccount(Account("N", 21, 1));
    auto owned = std::make_unique<orv::AccountList>(list);
    // After the failed load the list is replaced, so Shutdown has accounts it could save. It must
    // still not write over a store it couldn't read. The empty pointer shows that the manager took
    // the list.
    manager.SetAccountList(owned);
    EXPECT_FALSE(owned);
    manager.Shutdown();
    EXPECT_TRUE(wxFileName::DirExists(bad));
}

TEST(NetManagerPrompt, AsksWithTheAccountAndAnswersTheWorker)
{
    Fixture f;
    struct Asked {
        wxWindow* parent;
        wxString name, server;
        int kind;
    };
    std::vector<Asked> asked;
    // Stands in for the dialog: it notes what would be shown and answers "typed", accepting only
    // the host key question. The differing flag shows that each answer reaches its own request.
    f.manager->SetPromptAsker([&](wxWindow* p, const orv::NET_PASSWORD_REQUEST& request,
                                  const wxString& name, const wxString& server) {
        asked.push_back({p, name, server, request.m_nKind});
        return orv::NetPromptAnswer{"typed", request.m_nKind == orv::PromptHostKey};
    });
    orv::PromptChannel channel;
    for (int kind : {orv::PromptPassword, orv::PromptHostKey}) {
        orv::NET_PASSWORD_REQUEST request;
        request.m_nKind = kind;
        request.m_strAccountId = "A";
        request.m_strOwnerKey = "WIN";
        // Request and wait record live on the stack and are passed by pointer. That works because
        // the question is answered before ProcessEvent returns.
        orv::NET_PASSWORD_WAIT wait{&request, &channel.m_condition, &channel.m_mutex};
        NetEvent event(G_PASSWORDEVT, 15000);
        event.SetClientData(&wait);
        f.manager->ProcessEvent(event);
        EXPECT_TRUE(request.m_bAnswered);
        EXPECT_EQ(request.m_strAnswer, "typed");
        EXPECT_EQ(request.m_bAccepted, kind == orv::PromptHostKey);
    }
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].name, "Name A");
    EXPECT_EQ(asked[0].server, "127.0.0.1");
    EXPECT_EQ(asked[0].parent, nullptr) << "an owner that is no window of the manager";

    // After shutdown nobody is asked; the worker gets the empty answer.
    f.manager->Shutdown();
    // An answer must come even now, since a worker waiting on the condition would otherwise never
    // end. The count of questions stays at 2.
    orv::NET_PASSWORD_REQUEST late;
    orv::NET_PASSWORD_WAIT wait{&late, &channel.m_condition, &channel.m_mutex};
    NetEvent event(G_PASSWORDEVT, 15000);
    event.SetClientData(&wait);
    f.manager->ProcessEvent(event);
    EXPECT_TRUE(late.m_bAnswered);
    EXPECT_EQ(asked.size(), 2u);
}

// Under the temporary root, which goes with the run: here one inside a folder named in
// bytes that are no UTF-8.
TEST(NetManagerOpen, ARemoteFolderGoesIntoANewPrivateFolderOnly)
{
    SettleFileNameConversion();
    tdxtest::TempDir system;
    // In UTF-8 the byte E9 must be followed by continuation bytes, and "m" is none, so the name
    // can't be decoded as UTF-8. Paths are compared as bytes below for that reason.
    const std::string bytes = system.file("t\xE9mp");
    ASSERT_EQ(::mkdir(bytes.c_str(), 0700), 0);
    // Must be set before InitTempPath, which looks for the system's temporary folder there.
    const tdxtest::ScopedEnv tmp("TMPDIR", bytes.c_str());
    Fixture f;
    ASSERT_TRUE(NetManager::InitTempPath(""));
    const std::string root = FileNameBytes(NetManager::GetTempPath(false));
    // The last part of the remote path would name the local folder. Refused are "..", ".", an
    // empty name, and names with a backslash, a tab or the DEL character, and the output path
    // stays empty.
    for (const char* hostile : {"/pub/..", "/pub/.", "/", "/pub/a\\b", "/pub/tab\there", "/x/\x7f"}) {
        wxString local;
        EXPECT_FALSE(f.manager->OpenRemoteFolder(false, hostile, "A", &local)) << hostile;
        EXPECT_TRUE(local.empty());
    }
    EXPECT_FALSE(f.manager->OpenRemoteFolder(false, "/pub/docs", "missing"));
    EXPECT_EQ(f.manager->GetThreadCount("A"), 0) << "nothing refused holds a worker";

    wxString local;
    ASSERT_TRUE(f.manager->OpenRemoteFolder(false, "/pub/docs", "A", &local));
    const std::string made = FileNameBytes(local);
    // rfind with position 0 only matches at the start, so this is a prefix test. The added slash
    // demands a folder below the root, not the root itself or a neighbour with a longer name.
    ASSERT_EQ(made.rfind(root + "/", 0), 0u) << made;
    struct stat info{};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    // Only the owner may enter the folder, as for the root itself.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(f.manager->GetThreadCount("A"), 1);
    f.manager->Shutdown();
    EXPECT_FALSE(fs::exists(made)) << "gone with the root";
}

TEST(NetManagerTemp, APrivateNewRootOrAGivenOne)
{
    tdxtest::TempDir system;
    tdxtest::ScopedEnv tmp("TMPDIR", system.path().c_str());
    // An empty argument asks for a private root in the system's temporary folder.
    ASSERT_TRUE(NetManager::InitTempPath(""));
    const wxString first = NetManager::GetTempPath(false);
    ASSERT_TRUE(first.StartsWith(wxString(system.path()) + "/"));
    struct stat info{};
    ASSERT_EQ(::stat(first.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The format is a number followed by a literal "l". Process 4321 of user "ann" gives a path
    // ending in "4321lann", with no slash after it because GetTempPath was asked with false.
    EXPECT_TRUE(first.EndsWith(wxString::Format("%lul", static_cast<unsigned long>(::getpid())) +
                               wxGetUserId()));
    EXPECT_EQ(orv::GetNetTempPath(false), first) << "the engine downloads there";

    // A given folder that doesn't exist isn't used; a fresh private root is made instead.
    ASSERT_TRUE(NetManager::InitTempPath(system.path() + "/no-such-folder"));
    EXPECT_NE(NetManager::GetTempPath(false), first) << "new each time";

    // An existing folder is taken as it is, with no private folder inside it. The argument true
    // adds the trailing slash.
    ASSERT_TRUE(NetManager::InitTempPath(system.path()));
    EXPECT_EQ(NetManager::GetTempPath(true), wxString(system.path()) + "/");
}

// A system temporary folder named in bytes that are no UTF-8: the private root is made in
// that very folder, and a manager's end removes it with what was downloaded into it; a root
// it was given stays.
TEST(NetManagerTemp, APrivateRootGoesWithTheManagersEnd)
{
    SettleFileNameConversion();
    tdxtest::TempDir system;
    const std::string bytes = system.file("t\xE9mp");
    ASSERT_EQ(::mkdir(bytes.c_str(), 0700), 0);
    tdxtest::ScopedEnv tmp("TMPDIR", bytes.c_str());
    {
        Fixture f;
        ASSERT_TRUE(NetManager::InitTempPath(""));
        const std::string root = FileNameBytes(NetManager::GetTempPath(false));
        ASSERT_EQ(root.rfind(bytes + "/", 0), 0u) << root;
        // Something inside the root shows that the removal takes the contents too, as deleting a
        // folder that isn't empty would otherwise fail.
        ASSERT_EQ(::mkdir((root + "/sub").c_str(), 0700), 0);
        f.manager->Shutdown();
        EXPECT_FALSE(fs::exists(root));
        EXPECT_TRUE(fs::exists(bytes));
    }
    {
        Fixture f;
        // The same folder is now given as the root instead of holding a private one, so the
        // manager didn't create it and must leave it in place.
        ASSERT_TRUE(NetManager::InitTempPath(FileNameFromBytes(bytes.c_str())));
        f.manager->Shutdown();
        EXPECT_TRUE(fs::exists(bytes));
    }
}

} // namespace
