// Servers that misbehave, and names that would leave the chosen folder: every command
// ends within the time-outs with a failure that says what failed, nothing appears at the
// target or outside the chosen folder, and the worker goes on with the next command.
#include "WorkerDriver.h"

#include "remote/engine/net/orvNetProtocol.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/mount.h>
#include <sys/resource.h>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

class Hostile : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir.File("tmproot"));
        orv::SetNetEngineConfig(TestConfig(m_dir));
    }
    ScratchDir m_dir;
    EventSink m_sink;
};

// Lists the server's "/": the result, and the names listed in their order.
orv::NetEventData ListRoot(WorkerDriver& worker, std::vector<wxString>& names)
{
    const wxString id = worker.NextId();
    worker->ListFolder("/", "", "", "owner", id, false, false, 0, -1);
    const orv::NetEventData listed = worker.Await(id, orv::IdListed);
    EXPECT_TRUE(listed.m_bSuccess) << listed.m_strMessage;
    for (const orv::NET_FILE_INFO& e : listed.m_entries)
        names.push_back(e.m_strName);
    return listed;
}

TEST_F(Hostile, BrokenServersFailWithinTheTimeOutsAndTheWorkerGoesOn)
{
    struct stCase {
        const char* mode;
        const char* expect; // a word of the message
    };
    const stCase cases[] = {
        {"garbage", ""},     {"nobanner", "timeout"}, {"reply500", ""},
        {"stall", "slow"},   {"drop", ""},            {"longreply", ""},
    };
    for (const stCase& c : cases) {
        ScriptedFtp server;
        ASSERT_TRUE(server.Start(c.mode)) << server.Error();
        const std::string target = m_dir.File(std::string("kept-") + c.mode);
        std::ofstream(target) << "old contents\n";
        WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p"),
                            m_sink);
        const wxString id = worker.NextId();
        worker->Download("/", "file.bin", W(target), "owner", id, false);
        const orv::NetEventData r = worker.Await(id, orv::IdDownloaded, 30000);
        EXPECT_NE(r.m_strMessage, "no result") << c.mode;
        if (std::string(c.mode) != "longreply") {
            EXPECT_FALSE(r.m_bSuccess) << c.mode;
            EXPECT_FALSE(r.m_strMessage.empty()) << c.mode;
            EXPECT_TRUE(r.m_strMessage.Lower().Contains(c.expect)) << c.mode << ": " << r.m_strMessage;
        }
        if (!r.m_bSuccess) {
            EXPECT_EQ(ReadFile(target), "old contents\n") << c.mode;
        }
        // No temporary left beside the target.
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(m_dir.Path()))
            files += e.path().filename().string().rfind(std::string("kept-") + c.mode, 0) == 0;
        EXPECT_EQ(files, 1u) << c.mode;
        const wxString next = worker.NextId();
        worker->QueueNotice("/", "x", "owner", next);
        EXPECT_EQ(worker.Await(next, orv::IdNoticeReached, 30000).m_strCommandId, next) << c.mode;
    }
}

// A hostile listing: names that would lead out of the folder are left out, each with a
// log line (the folder itself and its parent unsaid); names whose bytes are no strict UTF-8
// (a surrogate, an overlong form) are listed with their bytes and read one character a
// byte; a size below zero is unknown. What is downloaded lands inside the chosen folder
// only, under a name that is valid text.
TEST_F(Hostile, ListedNamesNeverLeaveTheChosenFolder)
{
    std::string listing;
    auto line = [&](const std::string& type, const std::string& name, const char* size = "5") {
        listing += type + "rw-r--r-- 1 u g " + size + " Jan 01 2020 " + name + "\r\n";
    };
    line("-", "ok.txt");
    line("-", "../escape.txt");
    line("-", "/etc/abs.txt");
    line("-", "a/b.txt");
    line("-", "../../etc/evil.txt");
    line("-", "ctl\x01name.txt");
    line("-", "nl\x1bname.txt");
    line("-", "sur\xED\xA0\x80.txt");
    line("-", "ovl\xC0\xAF.txt");
    line("-", "neg.txt", "-5");
    line("d", ".");
    line("d", "..");
    line("d", "../up");
    line("-", "..");
    listing += std::string("-rw-r--r-- 1 u g 5 Jan 01 2020 nul\0name\r\n", 41);
    listing += "-rw-r--r-- 1 u g 5 Jan 01 2020 " + std::string(1 << 20, 'x') + "\r\n";
    // Longer than a name may be: never listed as its first word or its first bytes.
    const std::string name300 = std::string(150, 'a') + " " + std::string(149, 'b');
    line("-", name300);
    line("-", std::string(4000, 'c'));
    line("-", "last.txt");
    const std::string listingFile = m_dir.Write("listing", listing);
    ScriptedFtp server;
    ASSERT_TRUE(server.Start("listing", {listingFile})) << server.Error();
    WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p"), m_sink);

    std::vector<wxString> names;
    const orv::NetEventData listed = ListRoot(worker, names);
    ASSERT_TRUE(listed.m_bSuccess);
    const auto bytes = [](const std::string& name) {
        return orv::NetProtocolCurl::FromServerBytes(name.data(), name.size());
    };
    // The NUL line, the 1 MB line, the long names and the names with a control, which no
    // FTP path can hold, are gone too, each told once.
    EXPECT_EQ(names, (std::vector<wxString>{"ok.txt", bytes("sur\xED\xA0\x80.txt"), bytes("ovl\xC0\xAF.txt"),
                                            "neg.txt", "last.txt"}));
    wxString said = m_sink.AllLog();
    for (const char* unreturnable : {"nul\\x00name", "ctl\\x01name.txt", "nl\\x1Bname.txt"})
        EXPECT_EQ(said.Replace(wxString("no command could give back to the server is not listed: ") +
                                   unreturnable + "\n", ""),
                  1u)
            << unreturnable << "\n" << m_sink.AllLog();
    for (const std::string& longName : {std::string(225, 'x'), name300, std::string(4000, 'c')})
        EXPECT_EQ(said.Replace("A name longer than 255 bytes is not listed: " + longName.substr(0, 200), ""), 1u)
            << longName.substr(0, 20) << "\n" << m_sink.AllLog().Left(2000);
    EXPECT_EQ(listed.m_strMessage, "Directory listing completed successfully. 12 names are not listed: "
                                   "../escape.txt, /etc/abs.txt, a/b.txt, ...");
    for (const char* gone : {"../escape.txt", "/etc/abs.txt", "a/b.txt", "../../etc/evil.txt", "../up"})
        EXPECT_TRUE(m_sink.AllLog().Contains(wxString("names another folder's file is not listed: ") + gone + "\n"))
            << gone << "\n" << m_sink.AllLog();
    // The parent folder is no news; a file by its name is.
    wxString log = m_sink.AllLog();
    EXPECT_EQ(log.Replace("another folder's file is not listed: ..\n", ""), 1u) << m_sink.AllLog();
    for (const orv::NET_FILE_INFO& e : listed.m_entries)
        EXPECT_EQ(e.m_nSize, e.m_strName == "neg.txt" ? -1 : 5) << e.m_strName;

    const std::string into = m_dir.File("into");
    fs::create_directories(into);
    wxString id = worker.NextId();
    worker->DownloadEntries("/", W(into), listed.m_entries, "owner", id, false);
    const orv::NetEventData r = worker.Await(id, orv::IdEntriesDownloaded);
    ASSERT_TRUE(r.m_bSuccess) << r.m_strMessage;
    std::vector<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(m_dir.Path()))
        if (e.is_regular_file())
            written.push_back(fs::relative(e.path(), m_dir.Path()).string());
    std::sort(written.begin(), written.end());
    // Local names are the readable ones, valid UTF-8.
    EXPECT_EQ(written, (std::vector<std::string>{"into/last.txt", "into/neg.txt", "into/ok.txt",
                                                 "into/ovl\xC3\x80\xC2\xAF.txt",
                                                 "into/sur\xC3\xAD\xC2\xA0\xEF\xBF\xBD.txt", "listing"}));
    EXPECT_FALSE(fs::exists("/etc/abs.txt"));
    for (const orv::NET_FILE_INFO& e : r.m_entries)
        EXPECT_TRUE(e.m_bProcessed) << e.m_strName;

    // Without a local folder, files and folders go under the temporary root only.
    id = worker.NextId();
    worker->DownloadEntries("/", "", listed.m_entries, "owner", id, false);
    ASSERT_TRUE(worker.Await(id, orv::IdEntriesDownloaded).m_bSuccess);
    size_t inRoot = 0;
    for (const auto& e : fs::directory_iterator(m_dir.File("tmproot"))) {
        const std::string n = e.path().filename().string();
        inRoot += n.rfind("ok.txt", 0) == 0 || n.rfind("last.txt", 0) == 0;
    }
    EXPECT_EQ(inRoot, 2u);
}

// A folder that holds 64 KB at most: a tiny tmpfs where the test may mount one (root),
// else a file-size limit on this process, which fails writes the same way.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder) : m_strFolder(folder)
    {
        fs::create_directories(folder);
        m_bMounted = ::mount("tdx-small", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!m_bMounted) {
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            const rlimit small{64 * 1024, m_limit.rlim_max};
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
    }
    ~SmallDisk()
    {
        if (m_bMounted) {
            ::umount2(m_strFolder.c_str(), MNT_DETACH);
        } else {
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, m_oldHandler);
        }
    }
    // What a write past the end says.
    std::string Reason() const { return std::strerror(m_bMounted ? ENOSPC : EFBIG); }

private:
    std::string m_strFolder;
    bool m_bMounted = false;
    rlimit m_limit{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

// A full disk is named: a download into a full folder with the system's reason and the
// file, an upload to a full server with the server's reply naming the file (not the
// temporary its bytes went to), never the library's
// consequence ("Failure writing output", "Broken pipe"); the old files stay whole.
TEST_F(Hostile, AFullDiskIsNamedWithItsReason)
{
    for (const char* mode : {"full452", "full552"}) {
        ScriptedFtp server;
        ASSERT_TRUE(server.Start(mode)) << server.Error();
        const std::string local = m_dir.Write("big.bin", std::string(4 << 20, 'b'));
        WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p"), m_sink);
        const wxString id = worker.NextId();
        worker->Upload("/a.txt", W(local), "owner", id, false, 0, orv::ExistingFile::Keep);
        const orv::NetEventData r = worker.Await(id, orv::IdUploaded, 30000);
        EXPECT_FALSE(r.m_bSuccess);
        EXPECT_TRUE(r.m_strMessage.StartsWith(std::string(mode).substr(4))) << r.m_strMessage;
        EXPECT_TRUE(r.m_strMessage.Contains("a.txt")) << r.m_strMessage;
        EXPECT_FALSE(r.m_strMessage.Contains(".tdx-")) << "names the temporary: " << r.m_strMessage;
        EXPECT_FALSE(r.m_strMessage.Contains("Broken pipe")) << r.m_strMessage;
    }

    ScriptedFtp server;
    ASSERT_TRUE(server.Start("listing")) << server.Error();
    {
        std::ofstream(server.Folder() + "/content", std::ios::binary) << std::string(1 << 20, 'c');
    }
    const std::string folder = m_dir.File("small");
    const std::string target = folder + "/got.txt";
    WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p"), m_sink);
    SmallDisk disk(folder);
    std::ofstream(target) << "old\n";
    const wxString id = worker.NextId();
    worker->Download("/", "file.bin", W(target), "owner", id, false);
    const orv::NetEventData r = worker.Await(id, orv::IdDownloaded, 30000);
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_TRUE(r.m_strMessage.Contains(W(target))) << r.m_strMessage;
    EXPECT_TRUE(r.m_strMessage.Contains(wxString::FromUTF8(disk.Reason()))) << r.m_strMessage;
    EXPECT_EQ(ReadFile(target), "old\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder))
        left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"got.txt"}) << "no partial file left";
}

// An upload the server holds (it took the first bytes and reads no more, nor its
// commands): a stop ends it at once, long before the server's time-out, and the partial
// temporary goes from the server over a new connection. A server gone meanwhile is told as
// a lost connection, with the name of the partial copy it may still hold.
TEST_F(Hostile, AnUploadTheServerHoldsEndsAtAStopOrItsLoss)
{
    orv::stNetEngineConfig config = orv::GetNetEngineConfig();
    // Only a stop or the loss ends the wait: the server would be waited for far longer.
    config.m_nReplyTimeout = config.m_nStallTimeout = 3600;
    orv::SetNetEngineConfig(config);
    const std::string listing = m_dir.Write("listing", "-rw-r--r-- 1 u g 1 Jan 02 2024 keep.txt\r\n");
    // Small enough for the connection's buffers to take all the server leaves unread.
    const std::string local = m_dir.Write("big.bin", std::string(1700 * 1024, 'b'));
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "the server gone");
        ScriptedFtp server;
        ASSERT_TRUE(server.Start("holdstor", {listing})) << server.Error();
        const std::string stored = server.Folder() + "/stored";
        WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p"), m_sink);
        const wxString id = worker.NextId();
        worker->Upload("/up.txt", W(local), "owner", id, false, 0, orv::ExistingFile::Keep);
        const auto held = [&] {
            std::error_code error;
            return fs::exists(stored, error) && !fs::is_empty(stored, error);
        };
        for (int i = 0; i < 1200 && !held(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(held()) << "the server took no bytes";
        if (stop)
            worker->CancelCommand(id);
        else
            ASSERT_TRUE(server.StopAndHoldPort());
        const orv::NetEventData r = worker.Await(id, orv::IdUploaded);
        if (stop) {
            EXPECT_EQ(r.GetOutcome(), orv::NetOutcome::Cancelled) << "the stop waited on the server: " << r.m_strMessage;
            EXPECT_FALSE(held()) << "the partial temporary stayed";
            std::ofstream(server.Folder() + "/release") << "go\n";
            continue;
        }
        EXPECT_EQ(r.GetOutcome(), orv::NetOutcome::Failed) << r.m_strMessage;
        EXPECT_TRUE(r.m_strMessage.StartsWith("The connection to the server was lost (")) << r.m_strMessage;
        const std::string left = fs::directory_iterator(stored)->path().filename().string();
        EXPECT_TRUE(r.m_strMessage.EndsWith(" A partial copy, /" + left + ", may be left on the server."))
            << r.m_strMessage;
    }
}

// Listings as a server sends them, however their lines end: the last line counts without
// its end, and only a name followed by a CR LF after an inner LF is left out.
TEST_F(Hostile, EveryListingLineEndingListsItsLastLine)
{
    const std::string file = "-rw-r--r-- 1 u g 5 Jan 01 2020 ";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<wxString> listed;
    } rows[] = {
        {"CR LF", file + "a.txt\r\n" + file + "cut-mid\r\n", {"a.txt", "cut-mid"}},
        {"CR LF, last unended", file + "a.txt\r\n" + file + "cut-mid", {"a.txt", "cut-mid"}},
        {"LF", file + "a.txt\n" + file + "cut-mid\n", {"a.txt", "cut-mid"}},
        {"LF, last unended", file + "a.txt\n" + file + "cut-mid", {"a.txt", "cut-mid"}},
        {"CR LF, a name with LF", file + "two\nlines\r\n" + file + "cut-mid", {"cut-mid"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedFtp server;
        ASSERT_TRUE(server.Start("listing", {m_dir.Write("listing", row.bytes)})) << server.Error();
        WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p"), m_sink);
        std::vector<wxString> names;
        ASSERT_TRUE(ListRoot(worker, names).m_bSuccess);
        EXPECT_EQ(names, row.listed);
    }
}

TEST_F(Hostile, LineBreaksInCommandsAndFiltersAreNeverSent)
{
    std::string listing = "-rw-r--r-- 1 u g 5 Jan 01 2020 a.txt\r\n";
    ScriptedFtp server;
    ASSERT_TRUE(server.Start("listing", {m_dir.Write("listing", listing)})) << server.Error();
    WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p"), m_sink);
    wxString id = worker.NextId();
    worker->DeleteFile("a.txt\r\nDELE b.txt", "owner", id);
    orv::NetEventData r = worker.Await(id, orv::IdFileDeleted);
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_EQ(r.m_strMessage, "The command holds a line break and was not sent.");
    id = worker.NextId();
    worker->ListFolder("/", "", "-al\nDELE x", "owner", id, false, false, 0, -1);
    r = worker.Await(id, orv::IdListed);
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_EQ(r.m_strMessage, "The listing filter holds a line break and was not sent.");
    EXPECT_FALSE(m_sink.AllLog().Contains("DELE"));
}

TEST_F(Hostile, UnsafeNamesGetNoFileUnderTheTemporaryRoot)
{
    ScriptedFtp server;
    ASSERT_TRUE(server.Start("listing", {m_dir.Write("listing", "")})) << server.Error();
    WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p"), m_sink);
    for (const char* name : {"", ".", "..", "../x", "a/b"}) {
        const wxString id = worker.NextId();
        worker->Download("/", name, "", "owner", id, false);
        const orv::NetEventData r = worker.Await(id, orv::IdDownloaded);
        EXPECT_FALSE(r.m_bSuccess) << name;
        EXPECT_TRUE(r.m_strMessage.StartsWith("Unable to open local file: ")) << name;
    }
    EXPECT_TRUE(fs::is_empty(m_dir.File("tmproot")));
}

// The temporary root cleaned away from outside, with the folder above it, is made again,
// private, for the next download without a target and for a tree's; a root whose place a
// file has taken refuses them, naming it and why, and nothing is written anywhere else.
TEST_F(Hostile, ATemporaryRootCleanedAwayIsMadeAgain)
{
    ScriptedFtp server;
    ASSERT_TRUE(server.Start("listing", {m_dir.Write("listing", "-rw-r--r-- 1 u g 6 Jan 02 2024 r.txt\r\n")}))
        << server.Error();
    std::ofstream(server.Folder() + "/content") << "hello\n";
    orv::stNetEngineConfig config = TestConfig(m_dir);
    const std::string root = m_dir.File("gone/tmproot");
    config.m_strTempRoot = W(root);
    orv::SetNetEngineConfig(config);
    WorkerDriver worker(BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p"), m_sink);
    orv::NET_FILE_INFO file;
    file.m_strName = "r.txt";
    const struct {
        const char* name;
        bool tree;
        bool fileInPlace; // a file where the root was
    } cases[] = {{"one file", false, false}, {"a tree", true, false}, {"one file, a file in the way", false, true},
                 {"a tree, a file in the way", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir.File("gone"));
        if (c.fileInPlace)
            m_dir.Write("gone/tmproot", "in the way\n");
        const wxString id = worker.NextId();
        if (c.tree)
            worker->DownloadEntries("/", "", {file}, "owner", id, false);
        else
            worker->Download("/", "r.txt", "", "owner", id, false);
        const orv::NetEventData r = worker.Await(id, c.tree ? orv::IdEntriesDownloaded : orv::IdDownloaded);
        if (c.fileInPlace) {
            EXPECT_TRUE(r.m_strMessage.Contains(W(root) + ": Not a directory")) << r.m_strMessage;
            EXPECT_EQ(ReadFile(root), "in the way\n");
            continue;
        }
        EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
        const std::string got = c.tree ? r.m_entries.front().m_strLocalPath.utf8_string() : r.m_strLocalPath.utf8_string();
        EXPECT_EQ(got.rfind(root + "/", 0), 0u) << got;
        EXPECT_EQ(ReadFile(got), "hello\n");
        EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

} // namespace
