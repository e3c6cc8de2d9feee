// Every command of the worker against the real servers, one run per protocol form: FTP,
// FTPS with control-only, full and implicit TLS, SFTP by password, by a key with a
// passphrase, and by both. The server folders are local, so each outcome is checked on
// disk as well as in the result events.
#include "WorkerDriver.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

// Runs one worker through a fixed chain of commands, from connecting to disconnecting, once for
// each entry in a table of protocol forms. The form selects the account settings and the server:
// the two key-based SFTP forms use sshd, the rest proftpd. Each step takes a fresh id, issues a
// command under it and waits for the matching event before it looks at the disk. The order
// matters, since later steps replace, rename or delete what earlier ones made. The suite shares
// the servers, while the scratch folder, event sink and server subfolder belong to a single run.
enum class Form { Ftp, FtpsControl, FtpsAll, FtpsImplicit, SftpPassword, SftpKey, SftpBoth };

struct stForm {
    Form form;
    const char* name;
};

// Each name serves as test name suffix, server subfolder and part of the account id. It must
// therefore be unique, and googletest accepts only letters, digits and underscores in it.
const stForm kForms[] = {
    {Form::Ftp, "Ftp"},
    {Form::FtpsControl, "FtpsControl"},
    {Form::FtpsAll, "FtpsAll"},
    {Form::FtpsImplicit, "FtpsImplicit"},
    {Form::SftpPassword, "SftpPassword"},
    {Form::SftpKey, "SftpKey"},
    {Form::SftpBoth, "SftpBoth"},
};

class RoundTrip : public ::testing::TestWithParam<stForm>, public SharedServers<RoundTrip> {
public:
    // Runs once for the whole suite, so all seven forms use the same server processes.
    static void SetUpTestSuite() { Start(); }
    static void TearDownTestSuite() { Stop(); }

protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, and it returns here before
        // the server pointers are used.
        ASSERT_TRUE(s_bUp) << Errors();
        const Form form = GetParam().form;
        const bool sshd = form == Form::SftpKey || form == Form::SftpBoth;
        // A subfolder per form keeps the runs apart on the shared servers: FtpsAll works in
        // "FtpsAll" under the proftpd home, SftpKey in "SftpKey" under the sshd folder.
        m_strRoot = (sshd ? s_ssh->Folder() : s_ftp->Home()) + "/" + GetParam().name;
        fs::create_directories(m_strRoot + "/sub");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // server reads it.
        std::ofstream(m_strRoot + "/a.txt") << "hello\n";
        std::ofstream(m_strRoot + "/sub/b.txt") << "inner\n";
        // The download without a target file is expected to land in here.
        fs::create_directories(m_dir.File("tmproot"));
        orv::SetNetEngineConfig(TestConfig(m_dir, s_ftp->Pki().strCaFile));
        m_sink.m_bTrust = true; // new host keys are accepted (and appended)
        m_sink.m_strPassphrase = SshdServer::kPassphrase;
    }

    // Needs SetUp to have run, because it reads the server ports and m_strRoot. The account id
    // comes from GetParam(), not from the argument, so pass the form of the current run.
    Settings SettingsFor(Form form)
    {
        const std::string user = ProftpdServer::kUser;
        const std::string pw = ProftpdServer::kPassword;
        Settings s;
        switch (form) {
        case Form::Ftp:
            s = BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(), user, pw);
            break;
        // Both explicit TLS forms use the same port as plain FTP and differ from each other only
        // in the protocol text. Only the implicit form has a port of its own.
        case Form::FtpsControl:
            s = BaseSettings("AccountTypeFTPS", "FTPS - Control Only", s_ftp->FtpPort(), user, pw);
            break;
        case Form::FtpsAll:
            s = BaseSettings("AccountTypeFTPS", "FTPS - Control + Data", s_ftp->FtpPort(), user,
                             pw);
            break;
        case Form::FtpsImplicit:
            s = BaseSettings("AccountTypeFTPS", "FTPS - Implicit", s_ftp->ImplicitPort(), user,
                             pw);
            break;
        case Form::SftpPassword:
            s = BaseSettings("AccountTypeSFTP", "SFTP", s_ftp->SftpPort(), user, pw);
            s["SSH Authentication Type"] = "AuthenticationTypePassword";
            break;
        case Form::SftpKey:
        case Form::SftpBoth:
            s = BaseSettings("AccountTypeSFTP", "SFTP", s_ssh->Port(), s_ssh->User(),
                             form == Form::SftpKey ? "" : "unused-password");
            s["SSH Authentication Type"] = form == Form::SftpKey
                                               ? "AuthenticationTypePublicKey"
                                               : "AuthenticationTypePasswordPublicKey";
            s["SSH Private Key Path"] = W(s_ssh->UserKey());
            // This only says that a passphrase is needed. The text itself is set on m_sink in
            // SetUp.
            s["SSH Key Requires Passphrase"] = "true";
            break;
        }
        s["Account Id"] = wxString("ACCT-") + GetParam().name;
        // FTP starts where the server puts it (its "PWD" reply); SFTP in the given folder.
        if (form == Form::SftpPassword || form == Form::SftpKey || form == Form::SftpBoth)
            s["Initial Directory"] = W(m_strRoot);
        return s;
    }

    ScratchDir m_dir;
    EventSink m_sink;
    std::string m_strRoot;
};

// Returns the first entry with exactly this name, or nullptr. The pointer leads into the given
// list, so a result taken from r.m_entries must not be used after r is assigned the next event.
const orv::NET_FILE_INFO* Find(const std::list<orv::NET_FILE_INFO>& entries, const char* name)
{
    for (const orv::NET_FILE_INFO& e : entries)
        if (e.m_strName == name)
            return &e;
    return nullptr;
}

// Connecting and the listings are asserted, because the later steps need the session and its
// current folder. Most other checks use EXPECT, so one failed command still lets the rest report.
TEST_P(RoundTrip, EveryCommandReachesTheServer)
{
    const Form form = GetParam().form;
    // A local object, so it is destroyed before the fixture's m_sink, which it was handed.
    WorkerDriver worker(SettingsFor(form), m_sink);
    ASSERT_TRUE(worker.Get());
    const wxString root = W(m_strRoot);

    // Connect lists the start folder; FTP has none set and lists the server's own.
    wxString id = worker.NextId();
    worker->Connect("", "owner", id);
    orv::NetEventData r = worker.Await(id, orv::IdListed);
    ASSERT_TRUE(r.m_bSuccess) << r.m_strMessage;
    // The wait above was for the listing, so the connect event is looked up in the sink, where
    // exactly one must have been recorded by now.
    EXPECT_EQ(m_sink.Net(orv::IdConnected).size(), 1u);
    EXPECT_TRUE(m_sink.Net(orv::IdConnected).front().m_bSuccess);

    id = worker.NextId();
    worker->ListFolder(root, "", "", "owner", id, false, true, 0, -1);
    r = worker.Await(id, orv::IdListed);
    ASSERT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_EQ(r.m_strMessage, "Directory listing completed successfully.");
    EXPECT_TRUE(r.m_bEcho);
    EXPECT_EQ(r.m_nChecksumKinds, -1);
    const orv::NET_FILE_INFO* a = Find(r.m_entries, "a.txt");
    ASSERT_TRUE(a) << "a.txt not listed";
    // "hello" and its newline make six bytes.
    EXPECT_EQ(a->m_nSize, 6);
    EXPECT_EQ(a->m_nKind, orv::KindFile);
    EXPECT_TRUE(a->m_dtTime.IsValid());
    const orv::NET_FILE_INFO* sub = Find(r.m_entries, "sub");
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->m_nKind, orv::KindFolder);
    EXPECT_FALSE(Find(r.m_entries, ".") || Find(r.m_entries, ".."));
    // A prefix test, so a trailing slash after the folder also passes.
    EXPECT_TRUE(r.m_strCurrentFolder.StartsWith(root)) << r.m_strCurrentFolder;

    // Download, to a chosen file and to the temporary root.
    const std::string got = m_dir.File("got.txt");
    id = worker.NextId();
    worker->Download(root, "a.txt", W(got), "owner", id, false);
    r = worker.Await(id, orv::IdDownloaded);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_EQ(r.m_strMessage, "File downloaded sucessfully.");
    EXPECT_EQ(ReadFile(got), "hello\n");
    id = worker.NextId();
    // With no target given, the worker picks the file name and reports it in m_strTarget.
    worker->Download(root, "a.txt", "", "owner", id, false);
    r = worker.Await(id, orv::IdDownloaded);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    // The two checks leave room for something added between name and ending: "a.txt" passes, and
    // so would "a.txt-1.txt".
    EXPECT_TRUE(r.m_strTarget.StartsWith(W(m_dir.File("tmproot/a.txt")))) << r.m_strTarget;
    EXPECT_TRUE(r.m_strTarget.EndsWith(".txt"));
    EXPECT_EQ(ReadFile(std::string(r.m_strTarget.utf8_str())), "hello\n");

    // Upload.
    const std::string up = m_dir.Write("up.txt", "uploaded\n");
    id = worker.NextId();
    // The 7 must come back in m_nEchoNumber; a value other than zero can't be mistaken for a
    // cleared field.
    worker->Upload(root + "/c.txt", W(up), "owner", id, false, 7, orv::ExistingFile::Keep);
    r = worker.Await(id, orv::IdUploaded);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_EQ(r.m_strMessage, "File uploaded sucessfully.");
    EXPECT_EQ(r.m_nEchoNumber, 7);
    EXPECT_EQ(ReadFile(m_strRoot + "/c.txt"), "uploaded\n");
    // Over the file just made, also where the server renames only onto free names.
    const std::string again = m_dir.Write("again.txt", "again\n");
    id = worker.NextId();
    // The new text is shorter than the old, six bytes against nine. Writing over the old file
    // without cutting it off would leave "again\ned\n" and fail the comparison.
    worker->Upload(root + "/c.txt", W(again), "owner", id, false, 0, orv::ExistingFile::Replace);
    EXPECT_TRUE(worker.Await(id, orv::IdUploaded).m_bSuccess);
    EXPECT_EQ(ReadFile(m_strRoot + "/c.txt"), "again\n");
    // Looks for side files left by the replacement. rfind with position 0 matches only at the
    // start, so "c.txt.tmp" would be caught while "c.txt" itself, without the second dot, is not.
    for (const auto& e : fs::directory_iterator(m_strRoot))
        EXPECT_FALSE(e.path().filename().string().rfind("c.txt.", 0) == 0) << e.path();

    // A listing puts the worker in the folder that the bare names below are relative to.
    id = worker.NextId();
    worker->ListFolder(root, "", "", "owner", id, false, false, 0, -1);
    ASSERT_TRUE(worker.Await(id, orv::IdListed).m_bSuccess);

    id = worker.NextId();
    // The bare name has to resolve against the folder listed just before, which the check under
    // m_strRoot proves.
    worker->MakeDirectory("made", "owner", id);
    r = worker.Await(id, orv::IdFolderMade);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_TRUE(fs::is_directory(m_strRoot + "/made"));

    id = worker.NextId();
    worker->Rename("made", "re named", "owner", id); // a blank inside a name stays in it
    r = worker.Await(id, orv::IdRenamed);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_TRUE(fs::is_directory(m_strRoot + "/re named"));

    id = worker.NextId();
    worker->CreateFile("empty.txt", "owner", id);
    r = worker.Await(id, orv::IdFileCreated);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_TRUE(fs::exists(m_strRoot + "/empty.txt"));

    // Open path: a folder is listed, a file downloaded.
    id = worker.NextId();
    // Both uses of this command end in the same event, and m_nProbeAnswer tells them apart. The
    // folder case needs no target file, as its result is in m_entries.
    worker->OpenPath(root, "sub", "", false, "owner", id);
    r = worker.Await(id, orv::IdPathOpened);
    EXPECT_EQ(r.m_nProbeAnswer, orv::KindProbeFolder);
    EXPECT_TRUE(Find(r.m_entries, "b.txt"));
    const std::string opened = m_dir.File("opened.txt");
    id = worker.NextId();
    worker->OpenPath(root, "a.txt", W(opened), false, "owner", id);
    r = worker.Await(id, orv::IdPathOpened);
    EXPECT_EQ(r.m_nProbeAnswer, orv::KindProbeFile);
    EXPECT_EQ(ReadFile(opened), "hello\n");

    // Trees: down, up, and a delete of files and an empty folder.
    orv::NET_FILE_INFO subEntry;
    subEntry.m_strName = "sub";
    subEntry.m_nKind = orv::KindFolder;
    // Only folder entries get a kind here. File entries rely on the default of m_nKind.
    orv::NET_FILE_INFO aEntry;
    aEntry.m_strName = "a.txt";
    const std::string down = m_dir.File("down");
    fs::create_directories(down);
    id = worker.NextId();
    worker->DownloadEntries(root, W(down), {subEntry, aEntry}, "owner", id, false);
    r = worker.Await(id, orv::IdEntriesDownloaded);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_EQ(ReadFile(down + "/sub/b.txt"), "inner\n");
    EXPECT_EQ(ReadFile(down + "/a.txt"), "hello\n");
    // The event lists the two entries that were asked for, not b.txt found inside "sub". The count
    // is asserted first because the loop would pass silently on an empty list.
    ASSERT_EQ(r.m_entries.size(), 2u);
    for (const orv::NET_FILE_INFO& e : r.m_entries)
        EXPECT_TRUE(e.m_bProcessed) << e.m_strName;

    m_dir.Write("src/tree/leaf.txt", "leaf\n");
    m_dir.Write("src/single.txt", "single\n");
    orv::NET_FILE_INFO tree;
    tree.m_strName = "tree";
    tree.m_nKind = orv::KindFolder;
    orv::NET_FILE_INFO single;
    single.m_strName = "single.txt";
    id = worker.NextId();
    worker->UploadEntries(root, W(m_dir.File("src")), {tree, single}, "owner", id, false, 0);
    r = worker.Await(id, orv::IdEntriesUploaded);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_EQ(ReadFile(m_strRoot + "/tree/leaf.txt"), "leaf\n");
    EXPECT_EQ(ReadFile(m_strRoot + "/single.txt"), "single\n");

    orv::NET_FILE_INFO renamed;
    renamed.m_strName = "re named";
    renamed.m_nKind = orv::KindFolder;
    orv::NET_FILE_INFO empty;
    empty.m_strName = "empty.txt";
    id = worker.NextId();
    worker->DeleteFolderTree(root, {renamed, empty}, "owner", id, false, 0);
    r = worker.Await(id, orv::IdTreeDeleted);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_FALSE(fs::exists(m_strRoot + "/re named"));
    EXPECT_FALSE(fs::exists(m_strRoot + "/empty.txt"));

    id = worker.NextId();
    // Sets the current folder again for the bare "c.txt" below, so the delete doesn't depend on
    // where the tree commands left the worker.
    worker->ListFolder(root, "", "", "owner", id, false, false, 0, -1);
    ASSERT_TRUE(worker.Await(id, orv::IdListed).m_bSuccess);
    id = worker.NextId();
    worker->DeleteFile("c.txt", "owner", id);
    r = worker.Await(id, orv::IdFileDeleted);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_FALSE(fs::exists(m_strRoot + "/c.txt"));

    id = worker.NextId();
    worker->Disconnect("owner", id);
    EXPECT_TRUE(worker.Await(id, orv::IdDisconnected).m_bSuccess);
}

// The name becomes the last part of the test name, as in
// Forms/RoundTrip.EveryCommandReachesTheServer/FtpsAll, so one form can be chosen with a filter.
INSTANTIATE_TEST_SUITE_P(Forms, RoundTrip, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
