// Uploading over a file that is already on the server, over FTP and SFTP against proftpd
// (uploads slowed to 2 MB/s so that there is time to stop one): a finished upload
// replaces the file, and one that is stopped or loses its connection (its server session
// killed) leaves the old file byte for byte, with no temporary left beside it.
#include "WorkerDriver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

#include <csignal>
#include <unistd.h>
#include <dirent.h>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

constexpr int kUploadKBps = 2000;

std::string Bytes(size_t size, unsigned seed)
{
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    return out;
}

// The sessions of a server: its listener's children.
std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = ReadFile(entry.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            out.push_back(std::stoi(name));
    }
    return out;
}

class Upload : public ProftpdSuite<Upload, ::testing::TestWithParam<stServerForm>> {
public:
    static int UploadKBps() { return kUploadKBps; }

protected:
    void SetUp() override
    {
        ProftpdSuite::SetUp();
        m_settings = ServerSettings(GetParam().sftp);
        m_strOld = Bytes(300 * 1024, 1);
        std::ofstream(m_strRoot + "/big1.txt", std::ios::binary) << m_strOld;
    }

    // Every name in the server folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_strRoot))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string m_strOld;
    Settings m_settings;
};

// An upload takes an existing file's place only when told to: unasked, a taken name, or a
// folder that cannot be listed to tell, is refused with the reason and the server's files
// stay as they were; told, the file is replaced; a free name is made either way.
TEST_P(Upload, AnUploadReplacesAFileOnlyWhenToldTo)
{
    const std::string fresh = Bytes(700 * 1024, 2);
    const std::string local = m_dir.Write("new.bin", fresh);
    fs::create_directory(m_strRoot + "/sub");
    fs::create_symlink("loop", m_strRoot + "/loop");
    WorkerDriver worker(m_settings, m_sink);
    const struct {
        const char* name;
        std::string target;
        const char* message; // the result's message begins so
        bool exists;         // the result tells the name taken
    } cases[] = {
        {"a taken name, unasked", m_strRoot + "/big1.txt",
         "The file, big1.txt, already exists on the server.", true},
        {"a folder by the name, unasked", m_strRoot + "/sub",
         "The file, sub, already exists on the server.", true},
        {"a folder that is not there", m_strRoot + "/gone/new.txt",
         "The folder ", false},
        {"a folder that cannot be listed", m_strRoot + "/loop/new.txt",
         "The folder ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString id = worker.NextId();
        worker->Upload(W(c.target), W(local), "owner", id, false, 0, orv::ExistingFile::Keep);
        const orv::NetEventData r = worker.Await(id, orv::IdUploaded);
        EXPECT_EQ(r.GetOutcome(), orv::NetOutcome::Failed) << r.m_strMessage;
        EXPECT_TRUE(r.m_strMessage.StartsWith(c.message)) << r.m_strMessage;
        EXPECT_EQ(r.m_bTargetExists, c.exists);
        if (!c.exists) {
            const std::string folder = c.target.substr(0, c.target.rfind('/'));
            EXPECT_TRUE(r.m_strMessage.Contains(W(folder))) << "names the folder: " << r.m_strMessage;
        }
        EXPECT_TRUE(ReadFile(m_strRoot + "/big1.txt") == m_strOld) << "the file was replaced";
        EXPECT_EQ(Names(), (std::vector<std::string>{"big1.txt", "loop", "sub"})) << "nothing was left";
    }
    wxString id = worker.NextId();
    worker->Upload(W(m_strRoot + "/big1.txt"), W(local), "owner", id, false, 0, orv::ExistingFile::Replace);
    const orv::NetEventData r = worker.Await(id, orv::IdUploaded);
    EXPECT_EQ(r.GetOutcome(), orv::NetOutcome::Done) << r.m_strMessage;
    EXPECT_EQ(r.m_strMessage, "File uploaded sucessfully.");
    EXPECT_TRUE(ReadFile(m_strRoot + "/big1.txt") == fresh);
    EXPECT_EQ(Names(), (std::vector<std::string>{"big1.txt", "loop", "sub"}));
    // A new name is made the same way, asked or not.
    id = worker.NextId();
    worker->Upload(W(m_strRoot + "/other.txt"), W(local), "owner", id, false, 0, orv::ExistingFile::Keep);
    const orv::NetEventData r2 = worker.Await(id, orv::IdUploaded);
    EXPECT_TRUE(r2.m_bSuccess) << r2.m_strMessage;
    EXPECT_TRUE(ReadFile(m_strRoot + "/other.txt") == fresh);
    EXPECT_EQ(Names(), (std::vector<std::string>{"big1.txt", "loop", "other.txt", "sub"}));
}

// A replace writes what a direct write of the name would, as the guest whom the modes
// bind: through a link to the file it names, which keeps its mode, and nowhere where the
// server refuses that write (a write-protected file, in its own words) or where the name is
// a folder. Unasked, a file that a write-only folder does not list is not replaced either.
// Links stay links, and no temporary is left behind.
TEST_P(Upload, AReplaceWritesWhatADirectWriteWould)
{
    const std::string fresh = "the new bytes\n", old = "old\n";
    const std::string local = m_dir.Write("new.txt", fresh);
    const std::string root = s_ftp->GuestHome() + "/" + GetParam().name;
    fs::remove_all(root);
    fs::create_directories(root + "/sub");
    const auto own = [](const std::string& path) {
        ASSERT_EQ(::lchown(path.c_str(), ProftpdServer::GuestId(), ProftpdServer::GuestId()), 0) << path;
    };
    own(root);
    own(root + "/sub");
    const auto file = [&](const std::string& name, int mode) {
        std::ofstream(root + "/" + name) << old;
        fs::permissions(root + "/" + name, fs::perms(mode));
        own(root + "/" + name);
    };
    const auto link = [&](const std::string& name, const std::string& to) {
        fs::create_symlink(to, root + "/" + name);
        own(root + "/" + name);
    };
    file("r.txt", 0600);
    link("link.txt", "r.txt");
    link("chain.txt", "link.txt");
    file("sub/deep.txt", 0640);
    link("updown.txt", "sub/../sub/deep.txt");
    file("ro.txt", 0444);
    link("rolink.txt", "ro.txt");
    link("dirlink", "sub");
    link("dangling.txt", "made.txt");
    fs::create_directory(root + "/dropbox");
    file("dropbox/hidden.txt", 0644);
    fs::permissions(root + "/dropbox", fs::perms(0333));
    own(root + "/dropbox");
    const struct {
        const char* name;
        const char* target;  // the file the bytes reach; nullptr: refused
        int mode;            // the mode it has then
        const char* message; // the refusal holds it
        orv::ExistingFile existing = orv::ExistingFile::Replace;
    } cases[] = {
        // A folder that may be written but not read: FTP lists it empty, SFTP not at all.
        {"dropbox/hidden.txt", nullptr, 0, GetParam().sftp ? "could not be listed" : "already exists",
         orv::ExistingFile::Keep},
        {"link.txt", "r.txt", 0600, nullptr},
        {"chain.txt", "r.txt", 0600, nullptr},
        {"updown.txt", "sub/deep.txt", 0640, nullptr},
        {"dangling.txt", "made.txt", 0644, nullptr},
        {"ro.txt", nullptr, 0, "Permission denied"},
        {"rolink.txt", nullptr, 0, "Permission denied"},
        {"sub", nullptr, 0, "sub is a folder on the server"},
        {"dirlink", nullptr, 0, "dirlink is a folder on the server"},
    };
    Settings settings = ServerSettings(GetParam().sftp);
    settings["User Name"] = ProftpdServer::kGuest;
    WorkerDriver worker(settings, m_sink);
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied))
            out.push_back(e.path().lexically_relative(root).string() + (fs::is_symlink(e.symlink_status()) ? "@" : ""));
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> expected = names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"r.txt", "sub/deep.txt"})
            std::ofstream(root + "/" + name) << old;
        const wxString id = worker.NextId();
        worker->Upload(W(root + "/" + c.name), W(local), "owner", id, false, 0, c.existing);
        const orv::NetEventData r = worker.Await(id, orv::IdUploaded);
        if (c.target) {
            EXPECT_EQ(r.GetOutcome(), orv::NetOutcome::Done) << r.m_strMessage;
            EXPECT_EQ(ReadFile(root + "/" + c.target), fresh);
            EXPECT_EQ(fs::status(root + "/" + c.target).permissions() & fs::perms::all, fs::perms(c.mode));
            if (std::string(c.target) == "made.txt")
                expected.push_back("made.txt");
            std::sort(expected.begin(), expected.end());
        } else {
            EXPECT_EQ(r.GetOutcome(), orv::NetOutcome::Failed) << r.m_strMessage;
            EXPECT_TRUE(r.m_strMessage.Contains(c.message)) << r.m_strMessage;
            EXPECT_EQ(ReadFile(root + "/ro.txt"), old);
            EXPECT_EQ(ReadFile(root + "/dropbox/hidden.txt"), old);
            EXPECT_TRUE(fs::is_directory(root + "/sub"));
        }
        EXPECT_EQ(names(), expected) << "links stay links, nothing is left beside";
    }
}

// Upload progress to a slow server is true: over SFTP it counts what the server has
// acknowledged, never more than the server's file holds when the step is told; over FTP,
// whose protocol tells nothing until the end, every step says that it counts bytes sent,
// and the last bytes sent are told too.
TEST_P(Upload, ProgressTellsWhatTheServerHasOrSaysSent)
{
    const std::string fresh = Bytes(3 * 1024 * 1024, 5);
    const std::string local = m_dir.Write("progress.bin", fresh);
    struct stStep {
        double done, total;
        bool sentOnly;
        uintmax_t held; // the most the server's folder held for the upload then
    };
    std::mutex mutex;
    std::vector<stStep> steps;
    m_sink.OnPosted([&](int id, const orv::NetEventData& record) {
        if (id != orv::IdProgress || record.m_nCommandType != orv::CmdUpload)
            return;
        uintmax_t held = 0;
        std::error_code error;
        for (const auto& e : fs::directory_iterator(m_strRoot, error))
            if (e.path().filename() != "big1.txt")
                held = std::max(held, e.file_size(error));
        std::lock_guard<std::mutex> lock(mutex);
        steps.push_back({record.m_dDone, record.m_dTotal, record.m_bSentOnly, held});
    });
    WorkerDriver worker(m_settings, m_sink);
    const wxString id = worker.NextId();
    worker->Upload(W(m_strRoot + "/progress.bin"), W(local), "owner", id, false, 0, orv::ExistingFile::Keep);
    const orv::NetEventData r = worker.Await(id, orv::IdUploaded);
    m_sink.OnPosted({});
    ASSERT_TRUE(r.m_bSuccess) << r.m_strMessage;
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_GE(steps.size(), 2u);
    for (const stStep& step : steps) {
        EXPECT_EQ(step.total, static_cast<double>(fresh.size()));
        EXPECT_EQ(step.sentOnly, !GetParam().sftp);
        if (GetParam().sftp) {
            EXPECT_LE(step.done, static_cast<double>(step.held)) << "told before the server had it";
        }
    }
    if (!GetParam().sftp) {
        EXPECT_EQ(steps.back().done, steps.back().total) << "the last bytes sent are told";
    }
}

// Replacing a file keeps its permissions, a private one's above all; a new file gets the
// server's own.
TEST_P(Upload, AReplacedFileKeepsItsMode)
{
    const std::string fresh = Bytes(3 * 1024 * 1024, 4);
    const std::string local = m_dir.Write("new.bin", fresh);
    WorkerDriver worker(m_settings, m_sink);
    for (const fs::perms mode : {fs::perms(0750), fs::perms(0600), fs::perms(0664)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::string target = m_strRoot + "/big1.txt";
        fs::permissions(target, mode);
        const wxString id = worker.NextId();
        // While the bytes flow: the mode of the temporary that holds them.
        std::optional<fs::perms> onTheWay;
        m_sink.m_onNet = [&](int eventId, const orv::NetEventData& e) {
            if (eventId != orv::IdProgress || e.m_strCommandId != id || e.m_dDone <= 0 || onTheWay)
                return;
            for (const auto& f : fs::directory_iterator(m_strRoot))
                if (f.path().filename().string().rfind("big1.txt.tdx-", 0) == 0)
                    onTheWay = f.status().permissions() & fs::perms::all;
        };
        worker->Upload(W(target), W(local), "owner", id, false, 0, orv::ExistingFile::Replace);
        const orv::NetEventData r = worker.Await(id, orv::IdUploaded);
        m_sink.m_onNet = nullptr;
        ASSERT_TRUE(r.m_bSuccess) << r.m_strMessage;
        EXPECT_TRUE(ReadFile(target) == fresh);
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, mode) << m_sink.AllLog();
        ASSERT_TRUE(onTheWay) << "no progress seen while the bytes went out";
        if ((mode & fs::perms::others_read) == fs::perms::none) {
            EXPECT_EQ(*onTheWay & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
                << "the private file's bytes were readable on the way";
        }
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"big1.txt"});
}

enum class Interruption { Stop, KilledSession };

void Interrupt(Interruption how, WorkerDriver& worker, const wxString& id, pid_t server)
{
    if (how == Interruption::Stop) {
        worker->CancelCommand(id);
        return;
    }
    for (pid_t session : ChildrenOf(server))
        ::kill(session, SIGKILL);
}

TEST_P(Upload, AStoppedOrCutUploadLeavesTheOldFileWhole)
{
    const std::string local = m_dir.Write("new.bin", Bytes(6 * 1024 * 1024, 3));
    for (Interruption how : {Interruption::Stop, Interruption::KilledSession}) {
        SCOPED_TRACE(how == Interruption::Stop ? "stopped" : "session killed");
        EventSink sink;
        sink.m_bTrust = true;
        WorkerDriver worker(m_settings, sink);
        const wxString id = worker.NextId();
        bool interrupted = false;
        sink.m_onNet = [&](int eventId, const orv::NetEventData& e) {
            if (eventId == orv::IdProgress && e.m_strCommandId == id && e.m_dDone > 0 &&
                !interrupted) {
                interrupted = true;
                Interrupt(how, worker, id, s_ftp->Pid());
            }
        };
        worker->Upload(W(m_strRoot + "/big1.txt"), W(local), "owner", id, false, 0,
                       orv::ExistingFile::Replace);
        const orv::NetEventData r = worker.Await(id, orv::IdUploaded);
        ASSERT_TRUE(interrupted) << r.m_strMessage;
        EXPECT_EQ(r.GetOutcome(), how == Interruption::Stop ? orv::NetOutcome::Cancelled
                                                            : orv::NetOutcome::Failed)
            << r.m_strMessage;
        EXPECT_FALSE(r.m_strMessage.empty());
        const std::string now = ReadFile(m_strRoot + "/big1.txt");
        EXPECT_EQ(now.size(), m_strOld.size());
        EXPECT_TRUE(now == m_strOld) << "the old file changed";
        worker.Stop();
        // The partial upload is gone too (removed on a new connection after a cut).
        EXPECT_EQ(Names(), std::vector<std::string>{"big1.txt"});
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Upload, ::testing::ValuesIn(kServerForms), FormName);

} // namespace
