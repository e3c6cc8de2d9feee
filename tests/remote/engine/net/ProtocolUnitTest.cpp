// The protocol object without a server: factory, URLs and their escaping, the callbacks'
// log masking, folder tracking, progress throttle and listing receiver.
#include "NetTestSupport.h"

#include "remote/engine/net/orvNetProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace tdxtest::remote;

std::unique_ptr<orv::NetProtocolCurl> Make(const char* type, const char* protocol,
                                           wxEvtHandler* owner = nullptr, int port = 21)
{
    Settings s = BaseSettings(type, protocol, port, "u", "secret-Pw1");
    s["Server Address"] = "h";
    return std::unique_ptr<orv::NetProtocolCurl>(
        dynamic_cast<orv::NetProtocolCurl*>(orv::CreateNetProtocol(s, owner)));
}

TEST(NetProtocol, FactoryByAccountType)
{
    Settings s = BaseSettings("AccountTypeFTP", "FTP", 21, "u", "p");
    s.erase("Account Type");
    std::unique_ptr<orv::NetProtocol> p(orv::CreateNetProtocol(s, nullptr));
    EXPECT_TRUE(dynamic_cast<orv::NetProtocolFTP*>(p.get()));
    for (const char* type : {"AccountTypeWebDAV", "AccountTypeS3", "AccountTypeGoogleDocs"}) {
        s["Account Type"] = type;
        EXPECT_EQ(orv::CreateNetProtocol(s, nullptr), nullptr) << type;
    }
    s["Account Type"] = "AccountTypeSFTP";
    p.reset(orv::CreateNetProtocol(s, nullptr));
    EXPECT_TRUE(dynamic_cast<orv::NetProtocolSFTP*>(p.get()));
    EXPECT_EQ(p->GetAccount()->GetId(), "ACCT-FTP");
}

TEST(NetProtocol, UrlsByClass)
{
    struct stRow {
        const char* type;
        const char* protocol;
        int port;
        const char* path;
        bool trailing;
        const char* url;
    };
    const stRow rows[] = {
        {"AccountTypeFTP", "FTP", 21, "/pub/data", true, "ftp://h:21//pub/data/"},
        {"AccountTypeFTP", "FTP", 21, "pub", false, "ftp://h:21//pub"},
        {"AccountTypeFTP", "FTP", 21, "", true, "ftp://h:21/"},
        {"AccountTypeFTP", "FTP", 21, "///a", false, "ftp://h:21//a"},
        {"AccountTypeFTP", "FTP", 21, "/a/", true, "ftp://h:21//a/"},
        {"AccountTypeFTPS", "FTPS - Control Only", 21, "/a", false, "ftp://h:21//a"},
        {"AccountTypeFTPS", "FTPS - Implicit", 990, "/a", false, "ftps://h:990//a"},
        {"AccountTypeSFTP", "SFTP", 22, "/~/", true, "sftp://h:22/~/"},
        {"AccountTypeSFTP", "SFTP", 22, "/home/u", false, "sftp://h:22/home/u"},
        {"AccountTypeSFTP", "SFTP", 22, "", true, "sftp://h:22"},
        {"AccountTypeSFTP", "SFTP", 22, "///a", false, "sftp://h:22/a"},
    };
    for (const stRow& row : rows) {
        auto p = Make(row.type, row.protocol, nullptr, row.port);
        EXPECT_EQ(p->GetUrl("h", row.port, row.path, row.trailing), row.url) << row.path;
    }
}

TEST(NetProtocol, EscapedUrlKeepsEveryByteOfANameInItsSegment)
{
    const std::pair<const char*, const char*> rows[] = {
        {"ftp://h:21//a#b/c?d", "ftp://h:21//a%23b/c%3Fd"},
        {"ftp://h:21//100%;x y", "ftp://h:21//100%25%3Bx%20y"},
        {"sftp://h:22/~/f\xC3\xA9.txt", "sftp://h:22/~/f%C3%A9.txt"},
        {"ftp://h:21/", "ftp://h:21/"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(orv::NetProtocolCurl::EscapeUrl(wxString::FromUTF8(in)), out) << in;
}

// Server bytes read as UTF-8 only where RFC 3629 allows it; every other byte stands for
// itself, readable as one character a byte, and goes back to the server unchanged. No
// name ever holds a code point that the windows would hand on as invalid text.
TEST(NetProtocol, ServerBytesAreStrictUtf8OrBytes)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* shownUtf8; // what the windows show, as UTF-8
    } rows[] = {
        {"ascii", "plain.txt", "plain.txt"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a surrogate", "sur\xED\xA0\x80.txt", "sur\xC3\xAD\xC2\xA0\xEF\xBF\xBD.txt"},
        {"an overlong slash", "ovl\xC0\xAF.txt", "ovl\xC3\x80\xC2\xAF.txt"},
        {"an overlong three-byte form", "\xE0\x80\xAF", "\xC3\xA0\xEF\xBF\xBD\xC2\xAF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a five-byte form", "\xF8\x88\x80\x80\x80x", "\xC3\xB8\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"a cut sequence", "cut\xE2\x82", "cut\xC3\xA2\xEF\xBF\xBD"},
        {"a byte's own stand-in", "\xF4\x80\x81\x81", "\xC3\xB4\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"latin-1", "caf\xE9", "caf\xC3\xA9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const wxString name = orv::NetProtocolCurl::FromServerBytes(row.bytes.data(), row.bytes.size());
        EXPECT_EQ(orv::NetProtocolCurl::ServerBytes(name), row.bytes);
        const wxString shown = orv::ShownName(name);
        EXPECT_EQ(shown, wxString::FromUTF8(row.shownUtf8));
        for (wxUniChar c : shown)
            EXPECT_TRUE(c.GetValue() <= 0x10FFFF && (c.GetValue() < 0xD800 || c.GetValue() > 0xDFFF));
        EXPECT_EQ(orv::HoldsServerBytes(name), std::string(row.shownUtf8) != row.bytes);
    }
}

TEST(NetProtocol, AnUnconnectedObjectPostsStartAndEndEvents)
{
    EventSink sink;
    auto p = Make("AccountTypeFTP", "FTP", &sink);
    p->m_nCommandType = orv::CmdDownload;
    p->m_bCancelled = true;
    p->m_strResultMessage = "done";
    p->PostStartEvent();
    p->PostEndEvent(true);
    ASSERT_TRUE(PumpUntil([&] { return sink.m_events.size() == 2; }));
    const orv::NetEventData start = sink.Net(orv::IdTransferStarted).at(0);
    const orv::NetEventData end = sink.Net(orv::IdTransferEnded).at(0);
    EXPECT_EQ(start.m_nCommandType, orv::CmdDownload);
    EXPECT_TRUE(start.m_bCancelled);
    EXPECT_EQ(start.m_dTotal, 0.0);
    // A cancelled transfer ends as cancelled, whatever the library said.
    EXPECT_EQ(end.GetOutcome(), orv::NetOutcome::Cancelled);
    EXPECT_EQ(end.m_strMessage, "Canceled");
    EXPECT_TRUE(end.m_strErrorText.empty());
    EXPECT_TRUE(start.m_strMessage.empty());
    EXPECT_EQ(p->EndEventsPosted(), 1);
}

// Debug blocks as libcurl hands them: (kind, bytes).
TEST(NetProtocolLog, CommandsAreMaskedAndSplitIntoLines)
{
    EventSink sink;
    auto p = Make("AccountTypeFTP", "FTP", &sink);
    auto out = [&](const char* text) {
        p->OnDebug(nullptr, CURLINFO_HEADER_OUT, text, std::strlen(text));
    };
    out("PASS secret-Pw1\r\n");
    out("ACCT acct-secret\r\n");
    out("CWD /a\r\nLI");
    out("ST\r\n");
    out("NOOP");
    out("\r\n");
    p->OnDebug(nullptr, CURLINFO_HEADER_IN, "230 in\r\n", 8); // FTP replies: header callback
    out("Proxy-Authorization: Basic dTpw\r\n");
    out("USER u\r\npass lower-Pw2\r\n");
    p->OnHeader("150 Opening PASSWORDS.txt for ACCT review\r\n", 1, 43);
    ASSERT_TRUE(PumpUntil([&] { return sink.m_events.size() == 9; }, 5000));
    std::vector<wxString> lines;
    for (const stSeenEvent& e : sink.m_events)
        lines.push_back(wxString::Format("%d:", e.id) + e.log);
    // Only the secret argument goes; every line keeps its end, and other text stands.
    const std::vector<wxString> expected = {
        "12002:PASS XXXXXXXX\r\n", "12002:ACCT XXXXXXXX\r\n", "12002:CWD /a\r\n",
        "12002:LIST\r\n",
        // A block without a line break goes out whole.
        "12002:NOOP", "12002:\r\n", "12002:Proxy-Authorization: XXXXXXXX\r\n",
        "12002:USER u\r\npass XXXXXXXX\r\n",
        "12000:150 Opening PASSWORDS.txt for ACCT review\r\n"};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(sink.AllLog().Contains("secret-Pw1"));
    EXPECT_FALSE(sink.AllLog().Contains("lower-Pw2"));
}

// A password that is also ordinary text ("e") hides nothing but itself in PASS.
TEST(NetProtocolLog, AShortPasswordHidesNoOtherText)
{
    EventSink sink;
    Settings s = BaseSettings("AccountTypeFTP", "FTP", 21, "u", "e");
    std::unique_ptr<orv::NetProtocolCurl> p(
        dynamic_cast<orv::NetProtocolCurl*>(orv::CreateNetProtocol(s, &sink)));
    p->OnHeader("257 \"/home/e\" is the current directory\r\n", 1, 40);
    p->OnDebug(nullptr, CURLINFO_HEADER_OUT, "PASS e\r\n", 8);
    ASSERT_TRUE(PumpUntil([&] { return sink.m_events.size() == 2; }, 5000));
    EXPECT_EQ(sink.m_events[0].log, "257 \"/home/e\" is the current directory\r\n");
    EXPECT_EQ(sink.m_events[1].log, "PASS XXXXXXXX\r\n");
}

TEST(NetProtocolLog, UrlNoteFollowsTheNextLoggedBlockOnce)
{
    EventSink sink;
    auto p = Make("AccountTypeFTP", "FTP", &sink);
    p->AppendLogSuffix("ftp://h:21//pub/");
    p->OnDebug(nullptr, CURLINFO_HEADER_IN, "150 x\r\n", 7); // filtered out: keeps the note
    p->OnDebug(nullptr, CURLINFO_HEADER_OUT, "LIST -al\r\n", 10);
    p->OnDebug(nullptr, CURLINFO_HEADER_OUT, "PWD\r\n", 5);
    ASSERT_TRUE(PumpUntil([&] { return sink.m_events.size() == 2; }));
    EXPECT_EQ(sink.m_events[0].log, "LIST -al\r\nftp://h:21//pub/\n");
    EXPECT_EQ(sink.m_events[1].log, "PWD\r\n");
}

TEST(NetProtocolLog, PwdRepliesMoveTheCurrentFolder)
{
    auto p = Make("AccountTypeFTP", "FTP");
    const char* reply = "257 \"/a/b\" is current directory\r\n";
    p->m_strCurrentFolder = "/start";
    p->OnHeader(reply, 1, std::strlen(reply));
    EXPECT_EQ(p->m_strCurrentFolder, "/start"); // no "PWD" sent before it
    p->OnDebug(nullptr, CURLINFO_HEADER_OUT, "PWD\r\n", 5);
    p->OnHeader("257", 1, 3);
    EXPECT_EQ(p->m_strCurrentFolder, "/start");
    p->OnHeader(reply, 1, std::strlen(reply));
    EXPECT_EQ(p->m_strCurrentFolder, "/a/b");
    p->OnDebug(nullptr, CURLINFO_HEADER_OUT, "XMD5 f\r\n", 8);
    p->OnHeader("250 1A2B\r\n", 1, 10);
    EXPECT_EQ(p->m_strChecksumReply, "250 1A2B\r\n");
    EXPECT_EQ(p->m_strCurrentFolder, "/a/b");
}

TEST(NetProtocolProgress, ThrottledToAThousandthAndStoppedOnAbort)
{
    EventSink sink;
    auto p = Make("AccountTypeFTP", "FTP", &sink);
    p->m_nCommandType = orv::CmdDownload;
    // Within an interval only the start and the first step with bytes go out, however far
    // the transfer has come.
    p->SetProgressInterval(std::chrono::hours(1));
    EXPECT_EQ(p->OnProgress(10000, 0, 0, 0), 0);
    EXPECT_EQ(p->OnProgress(10000, 5000, 0, 0), 0);
    EXPECT_EQ(p->OnProgress(10000, 8000, 0, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return sink.m_events.size() >= 2; }));
    ASSERT_EQ(sink.m_events.size(), 2u);
    EXPECT_EQ(sink.Net(orv::IdProgress).back().m_dDone, 5000.0);
    sink.m_events.clear();
    p->ResetProgress();
    p->SetProgressInterval(std::chrono::milliseconds(0));
    EXPECT_EQ(p->OnProgress(0, 0, 0, 0), 0); // no size known: no event
    EXPECT_EQ(p->OnProgress(10000, 0, 0, 0), 0);
    EXPECT_EQ(p->OnProgress(10000, 5, 0, 0), 0);
    EXPECT_EQ(p->OnProgress(10000, 10, 0, 0), 0);
    EXPECT_EQ(p->OnProgress(10000, 10000, 0, 0), 0);
    p->m_nCommandType = orv::CmdList;
    EXPECT_EQ(p->OnProgress(10000, 5000, 0, 0), 0);
    p->m_nCommandType = orv::CmdUpload;
    p->ResetProgress();
    p->SetAbort(true);
    EXPECT_EQ(p->OnProgress(0, 0, 500, 100), 1);
    EXPECT_TRUE(p->m_bCancelled);
    ASSERT_TRUE(PumpUntil([&] { return sink.m_events.size() == 3; }));
    const auto events = sink.Net(orv::IdProgress);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].m_dDone, 0.0);
    EXPECT_EQ(events[1].m_dDone, 10.0);
    EXPECT_TRUE(events[1].m_bSuccess);
    EXPECT_EQ(events[2].m_dTotal, 500.0);
    EXPECT_FALSE(events[2].m_bSuccess);
}

std::vector<wxString> Names(const std::list<orv::NET_FILE_INFO>& entries)
{
    std::vector<wxString> out;
    for (const auto& e : entries)
        out.push_back(wxString::Format("%s:%d", e.m_strName, e.m_nKind));
    return out;
}

TEST(NetProtocolListing, BlocksBecomeEntries)
{
    auto p = Make("AccountTypeFTP", "FTP");
    p->m_nCommandType = orv::CmdList;
    // An FTP listing as the debug callback shows it: the bytes as the server sent them.
    auto feed = [&](const std::string& bytes) {
        p->OnDebug(nullptr, CURLINFO_DATA_IN, bytes.data(), bytes.size());
    };
    feed("drwxr-xr-x 2 u g 4096 Jan 01 2020 .\r\n"
         "drwxr-xr-x 2 u g 4096 Jan 01 2020 ..\r\n"
         "-rw-r--r-- 1 u g 12 Jan 01 2020 a.txt\r\n-rw-r--r-- 1 u g 7 Feb 02 2021 sp");
    feed("lit.txt\r\n");
    feed(std::string("-rw-r--r-- 1 u g 1 Jan 01 2020 n\0ul\r\n", 38));
    feed("-rw-r--r-- 1 u g 1 Jan 01 2020 " + std::string(70000, 'x') + "\r\n");
    feed("lrwxrwxrwx 1 u g 4 Jan 01 2020 ln -> dir\r\n");
    feed("-rw-r--r-- 1 u g 3 Jan 01 2020 caf\xC3\xA9\r\n");
    feed("-rw-r--r-- 1 u g 3 Jan 01 2020 caf\xE9\r\n");
    feed("-rw-r--r-- 1 u g 3 Feb 31 2020 baddate\r\n");
    // A name in another encoding keeps its bytes: each command gives them back as they were.
    const wxString latin = orv::NetProtocolCurl::FromServerBytes("caf\xE9", 4);
    const std::vector<wxString> expected = {"a.txt:7", "split.txt:7", "ln:4",
                                            wxString::FromUTF8("caf\xC3\xA9:7"), latin + ":7",
                                            "baddate:7"};
    EXPECT_EQ(Names(p->m_listing), expected);
    EXPECT_EQ(orv::NetProtocolCurl::ServerBytes(latin), "caf\xE9");
    EXPECT_EQ(orv::NetProtocolCurl::EscapeUrl("ftp://h:21//" + latin), "ftp://h:21//caf%E9");
    EXPECT_EQ(p->m_listing.front().m_nSize, 12);
    EXPECT_EQ(p->m_listing.front().m_dtTime.GetYear(), 2020);
    // A date that cannot exist leaves the time unset.
    EXPECT_FALSE(p->m_listing.back().m_dtTime.IsValid());
    EXPECT_TRUE(p->m_listing.back().m_strDate.empty());

    // Bytes of other requests are taken and dropped.
    p->m_nCommandType = orv::CmdDeleteFile;
    EXPECT_EQ(p->OnWrite("-rw-r--r-- 1 u g 3 Jan 01 2020 z\r\n", 1, 34), 34u);
    EXPECT_EQ(p->m_listing.size(), expected.size());
}

// Lines end with CR LF or with a bare LF: a bare LF followed by a CR LF is part of a name,
// and that name is left out with a log line, never shown as the file before the break;
// every other piece, the last one without its end too, is a line.
TEST(NetProtocolListing, ANameWithALineBreakIsLeftOutAndSaid)
{
    const std::string file = "-rw-r--r-- 1 u g 1 Jan 01 2020 ";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<wxString> listed;
        bool said;
    } rows[] = {
        {"CR LF", file + "two\nlines.txt\r\n" + file + "ok.txt\r\n", {"ok.txt:7"}, true},
        {"CR LF, break last", file + "ok.txt\r\n" + file + "a\nb\r\n", {"ok.txt:7"}, true},
        {"CR LF, a CR inside", file + "ok.txt\r\n" + file + "c\rd\r\n", {"ok.txt:7"}, true},
        {"LF", file + "one\n" + file + "two\n", {"one:7", "two:7"}, false},
        {"LF, one line", file + "only\n", {"only:7"}, false},
        // A last line whose end never came is a line; so is one ended by a bare LF, for
        // no CR LF after it shows a name going on.
        {"CR LF, last line unended", file + "ok.txt\r\n" + file + "cut-mid", {"ok.txt:7", "cut-mid:7"}, false},
        {"CR LF, last line cut after its CR", file + "ok.txt\r\n" + file + "cr\r", {"ok.txt:7", "cr:7"},
         false},
        {"CR LF, last line ended by LF", file + "ok.txt\r\n" + file + "cut\n", {"ok.txt:7", "cut:7"}, false},
        {"LF, last line unended", file + "one\n" + file + "two", {"one:7", "two:7"}, false},
        {"one line, unended", file + "only", {"only:7"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EventSink sink;
        auto p = Make("AccountTypeFTP", "FTP", &sink);
        p->m_nCommandType = orv::CmdList;
        // Byte by byte, the hardest cut.
        for (char c : row.bytes)
            p->OnDebug(nullptr, CURLINFO_DATA_IN, &c, 1);
        p->FinishListing();
        EXPECT_EQ(Names(p->m_listing), row.listed);
        PumpUntil([] { return false; }, 20);
        EXPECT_EQ(sink.AllLog().Contains("is not listed"), row.said) << sink.AllLog();
    }
}

} // namespace
