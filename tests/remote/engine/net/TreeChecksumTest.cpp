// Tree walks, download times and checksums against proftpd; the local one-level lister.
#include "WorkerDriver.h"

#include "remote/engine/net/orvNetProtocol.h"
#include "remote/engine/net/orvSingleDirTraverser.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

// Sends list, download and upload commands to a worker connected to proftpd, then compares each
// reported result with what is on disk. The server's side lives under m_strRoot and the local side
// under m_dir, both reachable directly, so a test can prepare or inspect either end without the
// worker. A command gets its id from NextId before it is queued, and Await takes that same id with
// the expected event to return the matching result. The last test needs no server: it runs the
// one-level traverser over a scratch folder.
class TreeAndChecksum : public ProftpdSuite<TreeAndChecksum> {
public:
    static std::string Digests() { return "md5 sha1"; } // answers "XMD5" and "XSHA1" only

protected:
    void SetUp() override
    {
        ProftpdSuite::SetUp();
        // The argument chooses SFTP when true, so these tests run over FTP. The base SetUp comes
        // first.
        m_settings = ServerSettings(false);
    }

    Settings m_settings;
};

TEST_F(TreeAndChecksum, ChecksumModesFindTheAnsweredKindsAndStoreTheReplies)
{
    // The unnamed stream is closed at the end of the statement, so the bytes are on disk before
    // the server is asked about them.
    std::ofstream(m_strRoot + "/a.txt") << "hello\n";
    std::ofstream(m_strRoot + "/empty.txt");
    fs::create_directories(m_strRoot + "/dir");
    WorkerDriver worker(m_settings, m_sink);
    const wxString root = W(m_strRoot);
    wxString id = worker.NextId();
    // The last two arguments are the checksum mode and the kinds already known. Mode 2 with -1
    // finds the kinds out, and the result brings them back as bits: 2 | 4 = 6 for the two digests
    // this server answers.
    worker->ListFolder(root, "", "", "owner", id, false, false, 2, -1);
    orv::NetEventData r = worker.Await(id, orv::IdListed);
    EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
    EXPECT_EQ(r.m_nChecksumKinds, 2 | 4);

    id = worker.NextId();
    // Mode 3 uses the kinds passed in. Kind 2 alone gives the MD5 of "hello\n", stored in upper
    // case.
    worker->ListFolder(root, "", "", "owner", id, false, false, 3, 2);
    r = worker.Await(id, orv::IdListed);
    for (const orv::NET_FILE_INFO& e : r.m_entries) {
        if (e.m_strName == "a.txt")
            EXPECT_EQ(e.m_strChecksum, "B1946AC92492D2347C6235B4D2611184");
        else
            EXPECT_TRUE(e.m_strChecksum.empty()) << e.m_strName; // empty file, folder
    }
    // Mode 0 leaves the requester's kinds as they were.
    id = worker.NextId();
    worker->ListFolder(root, "", "", "owner", id, false, false, 0, -1);
    EXPECT_EQ(worker.Await(id, orv::IdListed).m_nChecksumKinds, -1);
}

TEST_F(TreeAndChecksum, ADownloadKeepsTheRemoteTimeAndAnExistingFileSurvivesAFailure)
{
    std::ofstream(m_strRoot + "/dated.txt") << "dated\n";
    WorkerDriver worker(m_settings, m_sink);
    wxString id = worker.NextId();
    worker->ListFolder(W(m_strRoot), "", "", "owner", id, false, false, 0, -1);
    orv::NetEventData listed = worker.Await(id, orv::IdListed);
    ASSERT_TRUE(listed.m_bSuccess);
    orv::NET_FILE_INFO dated;
    for (const orv::NET_FILE_INFO& e : listed.m_entries)
        if (e.m_strName == "dated.txt")
            dated = e;
    ASSERT_TRUE(dated.m_dtTime.IsValid());
    // A date long past replaces the listed one, so the local file can match it only if the
    // download sets the time from the entry, not from the clock or the server.
    dated.m_dtTime = wxDateTime(1, wxDateTime::Mar, 2001, 10, 20, 30);
    const std::string into = m_dir.File("into");
    fs::create_directories(into);
    id = worker.NextId();
    worker->DownloadEntries(W(m_strRoot), W(into), {dated}, "owner", id, false);
    orv::NetEventData r = worker.Await(id, orv::IdEntriesDownloaded);
    // Fatal on purpose: front() on an empty list is undefined.
    ASSERT_EQ(r.m_entries.size(), 1u);
    EXPECT_TRUE(r.m_entries.front().m_bProcessed);
    EXPECT_EQ(r.m_entries.front().m_strLocalPath, W(into + "/dated.txt"));
    EXPECT_EQ(r.m_entries.front().m_strRemotePath, W(m_strRoot + "/dated.txt"));
    EXPECT_EQ(r.m_strEntryLocalPath, W(into + "/dated.txt"));
    wxDateTime modified;
    wxFileName(W(into + "/dated.txt")).GetTimes(nullptr, &modified, nullptr);
    // Ticks are whole seconds, so a fraction kept by the file system does not matter.
    EXPECT_EQ(modified.GetTicks(), dated.m_dtTime.GetTicks());

    // A missing remote file: the local file of that name stays as it was.
    const std::string kept = m_dir.Write("kept.txt", "mine\n");
    id = worker.NextId();
    worker->Download(W(m_strRoot), "missing.txt", W(kept), "owner", id, false);
    r = worker.Await(id, orv::IdDownloaded);
    EXPECT_FALSE(r.m_bSuccess);
    EXPECT_EQ(ReadFile(kept), "mine\n");
    // The prefix ends in a dot, so kept.txt itself does not match, while a name such as kept.txt.1
    // would.
    for (const auto& e : fs::directory_iterator(m_dir.Path())) // no temporary left beside it
        EXPECT_FALSE(e.path().filename().string().rfind("kept.txt.", 0) == 0) << e.path();
}

TEST_F(TreeAndChecksum, WalksSkipExistingFoldersAndLinkedLocalFolders)
{
    fs::create_directories(m_strRoot + "/remote/inner");
    std::ofstream(m_strRoot + "/remote/inner/x.txt") << "x\n";
    const std::string into = m_dir.File("into");
    // The folder is left empty, so an inner folder appearing in it later would show that the walk
    // had entered it.
    fs::create_directories(into + "/remote"); // exists: the walk leaves it alone
    WorkerDriver worker(m_settings, m_sink);
    // A name and a kind are enough to start a walk; the entry need not come from a listing.
    orv::NET_FILE_INFO folder;
    folder.m_strName = "remote";
    folder.m_nKind = orv::KindFolder;
    wxString id = worker.NextId();
    worker->DownloadEntries(W(m_strRoot), W(into), {folder}, "owner", id, false);
    orv::NetEventData r = worker.Await(id, orv::IdEntriesDownloaded);
    EXPECT_TRUE(r.m_bSuccess);
    // The command's success and the entry's own flag are separate: a skipped folder leaves the
    // command successful but the entry unprocessed.
    EXPECT_FALSE(r.m_entries.front().m_bProcessed);
    EXPECT_FALSE(fs::exists(into + "/remote/inner"));
    // Said, not reported as a success.
    EXPECT_EQ(r.m_strMessage, W(into + "/remote: the local folder exists, so it was skipped."));

    // Without a chosen local folder each run gets folders of its own under the temporary
    // root, as it gets files: the second run skips nothing.
    std::set<wxString> made;
    for (int run = 0; run < 2; ++run) {
        id = worker.NextId();
        worker->DownloadEntries(W(m_strRoot), "", {folder}, "owner", id, false);
        r = worker.Await(id, orv::IdEntriesDownloaded);
        ASSERT_TRUE(r.m_entries.front().m_bProcessed) << r.m_strMessage;
        EXPECT_EQ(r.m_strMessage, "File downloaded sucessfully.");
        const wxString local = r.m_entries.front().m_strLocalPath;
        EXPECT_TRUE(local.StartsWith(W(m_dir.File("tmproot/remote.")))) << local;
        // x.txt is the one file on the server's side of inner, so the first directory entry is
        // read whatever its local name is.
        EXPECT_EQ(ReadFile(std::string((local + "/inner").utf8_str()) + "/" +
                           fs::directory_iterator(std::string((local + "/inner").utf8_str()))
                               ->path()
                               .filename()
                               .string()),
                  "x\n");
        // A set keeps equal paths once, so two members after two runs prove that the folders
        // differ.
        made.insert(local);
    }
    EXPECT_EQ(made.size(), 2u);

    // Upload: a linked folder is not entered.
    const std::string src = m_dir.File("src");
    fs::create_directories(src + "/real");
    std::ofstream(src + "/real/r.txt") << "r\n";
    // The link's target exists and has content, so following it would leave a "linked" folder on
    // the server.
    fs::create_directory_symlink("/etc", src + "/linked");
    // Both copies keep KindFolder from the download entry; only the names change.
    orv::NET_FILE_INFO real = folder, linked = folder;
    real.m_strName = "real";
    linked.m_strName = "linked";
    id = worker.NextId();
    worker->UploadEntries(W(m_strRoot), W(src), {real, linked}, "owner", id, false, 0);
    r = worker.Await(id, orv::IdEntriesUploaded);
    EXPECT_TRUE(r.m_bSuccess);
    EXPECT_TRUE(fs::exists(m_strRoot + "/real/r.txt"));
    EXPECT_FALSE(fs::exists(m_strRoot + "/linked"));
}

TEST_F(TreeAndChecksum, ATreeWalkEndsSixtyFourLevelsDown)
{
    std::string deep = m_strRoot + "/t";
    // Adds 69 folders below t, which makes 70 levels with t itself.
    for (int level = 1; level < 70; ++level)
        deep += "/d";
    fs::create_directories(deep);
    const std::string into = m_dir.File("into");
    fs::create_directories(into);
    WorkerDriver worker(m_settings, m_sink);
    orv::NET_FILE_INFO top;
    top.m_strName = "t";
    top.m_nKind = orv::KindFolder;
    const wxString id = worker.NextId();
    worker->DownloadEntries(W(m_strRoot), W(into), {top}, "owner", id, false);
    // Reaching the depth limit is no failure: the command succeeds with the deeper levels left
    // out.
    ASSERT_TRUE(worker.Await(id, orv::IdEntriesDownloaded).m_bSuccess);
    int levels = 0;
    // Counts t as level 1 and goes down until a folder is missing. A count of 64 means t and 63
    // folders below it, so the last 6 of the 70 were not made.
    for (std::string p = into + "/t"; fs::is_directory(p); p += "/d")
        ++levels;
    EXPECT_EQ(levels, 64);
}

TEST_F(TreeAndChecksum, AnMlsdAccountListsWithMlsd)
{
    std::ofstream(m_strRoot + "/m.txt") << "12345678\n";
    fs::create_directories(m_strRoot + "/mdir");
    Settings s = m_settings;
    s["Server Type"] = "MLSD";
    WorkerDriver worker(s, m_sink);
    const wxString id = worker.NextId();
    worker->ListFolder(W(m_strRoot), "", "", "owner", id, false, false, 0, -1);
    const orv::NetEventData r = worker.Await(id, orv::IdListed);
    ASSERT_TRUE(r.m_bSuccess) << r.m_strMessage;
    // The entries alone would not show which listing command was used, so the log is searched for
    // it.
    EXPECT_TRUE(m_sink.AllLog().Contains("MLSD"));
    std::map<wxString, std::pair<int, int64_t>> seen;
    for (const orv::NET_FILE_INFO& e : r.m_entries)
        seen[e.m_strName] = {e.m_nKind, e.m_nSize};
    // The size is checked before the lookups below, because operator[] adds a missing name. Two
    // names also mean that no entry for the folder itself or its parent got through.
    EXPECT_EQ(seen.size(), 2u);
    // Eight digits and the line end make 9 bytes.
    EXPECT_EQ(seen["m.txt"], std::make_pair(int(orv::KindFile), int64_t(9)));
    EXPECT_EQ(seen["mdir"].first, orv::KindFolder);
}

TEST(SingleDirTraverser, ListsOneLevelWithoutHiddenNames)
{
    ScratchDir dir;
    dir.Write("f.txt", "12345");
    dir.Write(".hidden", "h");
    dir.Write("sub/deep.txt", "d");
    std::list<orv::NET_FILE_INFO> entries;
    orv::SingleDirTraverser traverser(&entries);
    // The empty file pattern matches every name. wxDIR_HIDDEN makes wxDir hand over .hidden as
    // well, so its absence from the list is the traverser's doing.
    wxDir(W(dir.Path())).Traverse(traverser, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    // Directory order is not defined; sorting puts f.txt at the front and sub at the back.
    entries.sort([](const auto& a, const auto& b) { return a.m_strName < b.m_strName; });
    ASSERT_EQ(entries.size(), 2u);
    const orv::NET_FILE_INFO& file = entries.front();
    EXPECT_EQ(file.m_strName, "f.txt");
    EXPECT_EQ(file.m_nKind, orv::KindFile);
    EXPECT_EQ(file.m_nSize, 5);
    EXPECT_EQ(file.m_strLocalFolder, W(dir.Path()));
    EXPECT_EQ(file.m_strLocalPath, W(dir.File("f.txt")));
    EXPECT_FALSE(file.m_strDate.empty());
    const orv::NET_FILE_INFO& sub = entries.back();
    EXPECT_EQ(sub.m_strName, "sub");
    EXPECT_EQ(sub.m_nKind, orv::KindFolder);
    EXPECT_EQ(sub.m_strType, "Folder");
    // For a folder this field holds the folder's own path, whereas for a file it holds the folder
    // containing it.
    EXPECT_EQ(sub.m_strLocalFolder, W(dir.File("sub")));
}

} // namespace
