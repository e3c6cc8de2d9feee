// Local folders named in bytes that are no UTF-8 ("caf\xE9" under a UTF-8 locale), as a home
// or a temporary folder may be: downloads land in that very folder and under a temporary
// root inside such a folder, and a local folder of such a name is uploaded, over FTP and
// SFTP against proftpd.
#include "WorkerDriver.h"

#include "options/tdxSystem.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

class LocalNames : public ProftpdSuite<LocalNames, ::testing::TestWithParam<stServerForm>> {
protected:
    void SetUp() override
    {
        // The conversion the program settles at its start.
        SettleFileNameConversion();
        ProftpdSuite::SetUp();
        m_settings = ServerSettings(GetParam().sftp);
        orv::stNetEngineConfig config = TestConfig(m_dir);
        config.m_strTempRoot = FileNameFromBytes(m_dir.File("t\xE9mp/root").c_str());
        orv::SetNetEngineConfig(config);
    }

    Settings m_settings;
};

TEST_P(LocalNames, DownloadsAndUploadsKeepTheLocalFoldersBytes)
{
    fs::create_directories(m_strRoot + "/sub");
    std::ofstream(m_strRoot + "/a.txt") << "alpha\n";
    std::ofstream(m_strRoot + "/sub/x.txt") << "x\n";
    const std::string local = m_dir.File("caf\xE9");
    fs::create_directories(local + "/up/d\xE9");
    std::ofstream(local + "/up/d\xE9/r.txt") << "r\n";
    const wxString root = W(m_strRoot);
    WorkerDriver worker(m_settings, m_sink);

    // No target: a new file under the temporary root, made again inside its folder.
    wxString id = worker.NextId();
    worker->Download(root, "a.txt", "", "owner", id, false);
    orv::NetEventData r = worker.Await(id, orv::IdDownloaded);
    ASSERT_TRUE(r.m_bSuccess) << r.m_strMessage;
    const std::string copy = FileNameBytes(r.m_strLocalPath);
    EXPECT_EQ(copy.rfind(m_dir.File("t\xE9mp/root/a"), 0), 0u) << copy;
    EXPECT_EQ(ReadFile(copy), "alpha\n");

    orv::NET_FILE_INFO folder;
    folder.m_strName = "sub";
    folder.m_nKind = orv::KindFolder;
    id = worker.NextId();
    worker->DownloadEntries(root, FileNameFromBytes(local.c_str()), {folder}, "owner", id, false);
    r = worker.Await(id, orv::IdEntriesDownloaded);
    ASSERT_EQ(r.m_entries.size(), 1u);
    EXPECT_TRUE(r.m_entries.front().m_bProcessed) << r.m_strMessage;
    EXPECT_EQ(ReadFile(local + "/sub/x.txt"), "x\n");

    id = worker.NextId();
    worker->DownloadEntries(root, "", {folder}, "owner", id, false);
    r = worker.Await(id, orv::IdEntriesDownloaded);
    ASSERT_EQ(r.m_entries.size(), 1u);
    EXPECT_TRUE(r.m_entries.front().m_bProcessed) << r.m_strMessage;
    const std::string made = FileNameBytes(r.m_entries.front().m_strLocalPath);
    EXPECT_EQ(made.rfind(m_dir.File("t\xE9mp/root/sub."), 0), 0u) << made;
    EXPECT_EQ(ReadFile(made + "/x.txt"), "x\n");

    // A local folder whose name holds such a byte is a folder, not a link to pass over; on
    // the server it has the same bytes.
    orv::NET_FILE_INFO up;
    up.m_strName = FileNameFromBytes("d\xE9");
    up.m_nKind = orv::KindFolder;
    id = worker.NextId();
    worker->UploadEntries(root, FileNameFromBytes((local + "/up").c_str()), {up}, "owner", id, false, 0);
    r = worker.Await(id, orv::IdEntriesUploaded);
    ASSERT_EQ(r.m_entries.size(), 1u);
    EXPECT_TRUE(r.m_entries.front().m_bProcessed) << r.m_strMessage;
    EXPECT_EQ(ReadFile(m_strRoot + "/d\xE9/r.txt"), "r\n");
}

INSTANTIATE_TEST_SUITE_P(Forms, LocalNames, ::testing::ValuesIn(kServerForms), FormName);

} // namespace
