// Names as servers have them, over FTP and SFTP against proftpd: a name in another
// encoding is listed with its own bytes and every command on it reaches that very file; a
// name with a line break, which no command could name, is left out and the log says so,
// never shown as the file before the break.
#include "WorkerDriver.h"

#include "remote/engine/net/orvNetProtocol.h"

#include <wx/filename.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

class Names : public ProftpdSuite<Names, ::testing::TestWithParam<stServerForm>> {};

TEST_P(Names, ListedNamesKeepTheServersBytesOrAreLeftOutAndSaid)
{
    const std::string& root = m_strRoot;
    const std::string latin = "caf\xE9.txt"; // ISO-8859-1, not UTF-8
    std::ofstream(root + "/two\nlines.txt") << "split\n";
    std::ofstream(root + "/two") << "the other file\n";
    std::ofstream(root + "/" + latin) << "latin\n";
    std::ofstream(root + "/ok.txt") << "ok\n";
    // Blanks at either end, a TAB and a bidi control are the name's own.
    const std::vector<std::string> odd = {" lead.txt", "trail.txt ", "a\tb.txt", "\xE2\x80\xAEtxt.exe"};
    std::ofstream(root + "/lead.txt") << "the other file\n";
    for (const std::string& name : odd)
        std::ofstream(root + "/" + name) << name << "\n";
    EventSink& sink = m_sink;
    WorkerDriver worker(ServerSettings(GetParam().sftp), sink);
    wxString id = worker.NextId();
    worker->ListFolder(W(root), "", "", "owner", id, false, false, 0, -1);
    const orv::NetEventData listed = worker.Await(id, orv::IdListed);
    ASSERT_TRUE(listed.m_bSuccess) << listed.m_strMessage;
    const wxString latinName = orv::NetProtocolCurl::FromServerBytes(latin.data(), latin.size());
    std::vector<wxString> names;
    for (const orv::NET_FILE_INFO& e : listed.m_entries)
        names.push_back(e.m_strName);
    std::sort(names.begin(), names.end());
    // Over FTP, whose paths take no control (libcurl's rule), the TAB's name is no name a
    // command could give back either: left out and said, never listed only to fail.
    const bool ftp = !GetParam().sftp;
    std::vector<wxString> expected = {"ok.txt", "two", latinName, "lead.txt"};
    for (const std::string& name : odd)
        if (!ftp || name.find('\t') == std::string::npos)
            expected.push_back(wxString::FromUTF8(name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected); // "two" once: the real one
    EXPECT_TRUE(sink.AllLog().Contains("is not listed: two\\nlines.txt")) << sink.AllLog();
    EXPECT_EQ(sink.AllLog().Contains("is not listed: a\\tb.txt"), ftp) << sink.AllLog();
    EXPECT_TRUE(listed.m_strMessage.StartsWith(ftp ? "Directory listing completed successfully. 2 names are not listed: "
                                                   : "Directory listing completed successfully. 1 name is not listed: "))
        << listed.m_strMessage;
    EXPECT_TRUE(listed.m_strMessage.Contains("two\\nlines.txt")) << listed.m_strMessage;
    // What the windows show of them: each mark that hides or turns text round as U+FFFD.
    EXPECT_EQ(orv::ShownName(wxString::FromUTF8(odd[2])), wxString::FromUTF8("a\xEF\xBF\xBD" "b.txt"));
    EXPECT_EQ(orv::ShownName(wxString::FromUTF8(odd[3])), wxString::FromUTF8("\xEF\xBF\xBDtxt.exe"));
    EXPECT_EQ(orv::ShownName(wxString::FromUTF8(odd[0])), wxString::FromUTF8(odd[0]));
    fs::create_directories(m_dir.File("tmproot"));
    for (const std::string& name : odd) {
        if (ftp && name.find('\t') != std::string::npos)
            continue;
        SCOPED_TRACE(name);
        id = worker.NextId();
        worker->Download(W(root), wxString::FromUTF8(name), "", "owner", id, false);
        const orv::NetEventData copied = worker.Await(id, orv::IdDownloaded);
        ASSERT_TRUE(copied.m_bSuccess) << copied.m_strMessage;
        EXPECT_EQ(ReadFile(copied.m_strLocalPath.utf8_string()), name + "\n") << "the very file listed";
    }

    // A name in another encoding, or of bytes that are no text at all, names its own file
    // in every command; its local copy is called by the readable name.
    const struct {
        std::string bytes;
        wxString shown;
    } others[] = {
        {latin, wxString::FromUTF8("caf\xC3\xA9.txt")},
        {"bad\xFF\xC3.txt", wxString::FromUTF8("bad\xC3\xBF\xC3\x83.txt")},
    };
    std::ofstream(root + "/" + others[1].bytes) << "latin\n";
    for (const auto& other : others) {
        SCOPED_TRACE(other.bytes);
        const wxString name = orv::NetProtocolCurl::FromServerBytes(other.bytes.data(), other.bytes.size());
        EXPECT_EQ(orv::ShownName(name), other.shown);
        id = worker.NextId();
        worker->Download(W(root), name, "", "owner", id, false);
        const orv::NetEventData copied = worker.Await(id, orv::IdDownloaded);
        ASSERT_TRUE(copied.m_bSuccess) << copied.m_strMessage;
        const wxString local = copied.m_strLocalPath;
        EXPECT_TRUE(wxFileName(local).GetFullName().StartsWith(other.shown.BeforeLast('.'))) << local;
        EXPECT_TRUE(local.EndsWith(".txt")) << local;
        EXPECT_EQ(ReadFile(local.utf8_string()), "latin\n");
        id = worker.NextId();
        worker->Rename(name, name + "2", "owner", id);
        EXPECT_TRUE(worker.Await(id, orv::IdRenamed).m_bSuccess);
        EXPECT_TRUE(fs::exists(root + "/" + other.bytes + "2"));
        orv::NET_FILE_INFO renamed;
        renamed.m_strName = name + "2";
        renamed.m_nKind = orv::KindFile;
        id = worker.NextId();
        worker->DeleteFolderTree(W(root), {renamed}, "owner", id, false, 0);
        const orv::NetEventData deleted = worker.Await(id, orv::IdTreeDeleted);
        ASSERT_EQ(deleted.m_entries.size(), 1u);
        EXPECT_TRUE(deleted.m_entries.front().m_bProcessed) << deleted.m_strMessage;
        EXPECT_FALSE(fs::exists(root + "/" + other.bytes + "2"));
    }
    // Nothing else was touched.
    EXPECT_EQ(ReadFile(root + "/two"), "the other file\n");
    EXPECT_EQ(ReadFile(root + "/two\nlines.txt"), "split\n");
}

INSTANTIATE_TEST_SUITE_P(Forms, Names, ::testing::ValuesIn(kServerForms), FormName);

} // namespace
