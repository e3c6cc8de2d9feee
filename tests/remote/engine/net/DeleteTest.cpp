// Deleting entries on the server, over FTP and SFTP against proftpd: only what was named
// goes, a folder only when the server finds it empty (the walk never descends), a link as
// a link, and a stop ends the walk with nothing more deleted. The entries come from the
// server's own listing, as the dialogs pass them on.
#include "WorkerDriver.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

class DeleteEntries : public ProftpdSuite<DeleteEntries, ::testing::TestWithParam<stServerForm>> {
protected:
    void SetUp() override
    {
        ProftpdSuite::SetUp();
        m_settings = ServerSettings(GetParam().sftp);
    }

    void Write(const std::string& relative, const std::string& text = "x\n")
    {
        fs::create_directories(fs::path(m_strRoot + "/" + relative).parent_path());
        std::ofstream(m_strRoot + "/" + relative) << text;
    }

    // The folder's listing as the server gives it, by name.
    std::map<wxString, orv::NET_FILE_INFO> Listing(WorkerDriver& worker)
    {
        const wxString id = worker.NextId();
        worker->ListFolder(W(m_strRoot), "", "", "owner", id, false, false, 0, -1);
        const orv::NetEventData r = worker.Await(id, orv::IdListed);
        EXPECT_TRUE(r.m_bSuccess) << r.m_strMessage;
        std::map<wxString, orv::NET_FILE_INFO> out;
        for (const orv::NET_FILE_INFO& e : r.m_entries)
            out[e.m_strName] = e;
        return out;
    }

    Settings m_settings;
};

struct stDeleteCase {
    const char* entry;
    bool deleted;
    std::vector<const char*> kept; // paths that must still exist afterwards
};

TEST_P(DeleteEntries, OnlyNamedEntriesGoAndAFullFolderIsRefusedWithTheServersReason)
{
    fs::create_directories(m_strRoot + "/empty");
    Write("full/a.txt");
    Write("full/sub/b.txt");
    Write("target/t.txt");
    fs::create_directories(m_strRoot + "/holder");
    fs::create_directory_symlink("../target", m_strRoot + "/holder/ln");
    fs::create_directory_symlink("target", m_strRoot + "/link");
    Write("plain.txt");
    const stDeleteCase cases[] = {
        {"empty", true, {}},
        {"full", false, {"full/a.txt", "full/sub/b.txt"}},
        {"holder", false, {"holder/ln", "target/t.txt"}},
        {"link", true, {"target/t.txt"}},
        {"plain.txt", true, {}},
    };
    WorkerDriver worker(m_settings, m_sink);
    std::map<wxString, orv::NET_FILE_INFO> listed = Listing(worker);
    std::list<orv::NET_FILE_INFO> named;
    for (const stDeleteCase& c : cases) {
        ASSERT_TRUE(listed.count(c.entry)) << c.entry;
        named.push_back(listed[c.entry]);
    }
    EXPECT_EQ(listed["link"].m_nKind, orv::KindLink);
    const wxString id = worker.NextId();
    worker->DeleteFolderTree(W(m_strRoot), named, "owner", id, false, 0);
    const orv::NetEventData r = worker.Await(id, orv::IdTreeDeleted);
    ASSERT_TRUE(r.m_bSuccess) << r.m_strMessage;
    std::map<wxString, bool> processed;
    for (const orv::NET_FILE_INFO& e : r.m_entries)
        processed[e.m_strName] = e.m_bProcessed;
    for (const stDeleteCase& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(processed[c.entry], c.deleted);
        EXPECT_EQ(fs::exists(fs::symlink_status(m_strRoot + "/" + c.entry)), !c.deleted);
        for (const char* kept : c.kept)
            EXPECT_TRUE(fs::exists(fs::symlink_status(m_strRoot + "/" + kept))) << kept;
    }
    // Said to the user: the first folder that stayed, with the server's reason, and how
    // many more did.
    EXPECT_TRUE(r.m_strMessage.StartsWith("full: ")) << r.m_strMessage;
    EXPECT_TRUE(r.m_strMessage.EndsWith("(and 1 more not deleted)")) << r.m_strMessage;
    if (!GetParam().sftp) {
        EXPECT_TRUE(r.m_strMessage.Contains("550")) << r.m_strMessage;
    }
    EXPECT_FALSE(r.m_strMessage.Contains("QUOT command failed")) << r.m_strMessage;
    // Each named entry had its own start and end; nothing else was touched.
    size_t ends = 0;
    for (const orv::NetEventData& e : m_sink.Net(orv::IdTransferEnded))
        ends += e.m_strCommandId == id;
    EXPECT_GE(ends, std::size(cases));
}

TEST_P(DeleteEntries, AStopEndsTheWalkAndOnlyWhatWasDoneIsGone)
{
    constexpr int kFiles = 150;
    for (int i = 0; i < kFiles; ++i)
        Write(wxString::Format("f%03d.txt", i).ToStdString());
    WorkerDriver worker(m_settings, m_sink);
    std::list<orv::NET_FILE_INFO> named;
    for (const auto& [name, entry] : Listing(worker))
        named.push_back(entry);
    ASSERT_EQ(named.size(), size_t(kFiles));
    const wxString id = worker.NextId();
    // The stop is asked for as the first delete is reported, before the walk goes on.
    orv::NetThreadFileBased* thread = worker.Get();
    m_sink.OnPosted([&, thread](int eventId, const orv::NetEventData& e) {
        if (eventId == orv::IdTransferEnded && e.m_strCommandId == id)
            thread->CancelCommand(id);
    });
    worker->DeleteFolderTree(W(m_strRoot), named, "owner", id, false, 0);
    const orv::NetEventData r = worker.Await(id, orv::IdTreeDeleted);
    m_sink.OnPosted(nullptr);
    EXPECT_EQ(r.GetOutcome(), orv::NetOutcome::Cancelled) << r.m_strMessage;
    EXPECT_EQ(r.m_strMessage, "Canceled");
    int gone = 0;
    for (const orv::NET_FILE_INFO& e : r.m_entries) {
        const bool exists = fs::exists(m_strRoot + "/" + e.m_strName.ToStdString());
        EXPECT_NE(e.m_bProcessed, exists) << e.m_strName;
        gone += !exists;
    }
    EXPECT_GT(gone, 0);
    EXPECT_LT(gone, kFiles);
}

INSTANTIATE_TEST_SUITE_P(Forms, DeleteEntries, ::testing::ValuesIn(kServerForms), FormName);

} // namespace
