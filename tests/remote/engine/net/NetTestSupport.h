#pragma once
// What the protocol and worker tests share: an owner handler on the test's event loop
// that records every event and answers questions, account settings for the fixtures'
// servers, and a bounded wait that pumps the loop.
#include "remote/engine/net/orvNetConfig.h"
#include "remote/engine/net/orvNetEvents.h"
#include "remote/engine/net/orvPrompt.h"
#include "servers/ServerFixtures.h"

#include <wx/app.h>
#include <wx/event.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace tdxtest::remote {

using Settings = std::map<wxString, wxString>;

struct stSeenEvent {
    wxEventType type;
    int id;
    orv::NetEventData net; // G_NETEVT
    wxString log;          // G_LOGEVT
    wxString threadId;     // G_THREADEVT
};

class EventSink : public wxEvtHandler {
public:
    EventSink()
    {
        Bind(G_NETEVT, &EventSink::OnNet, this);
        Bind(G_LOGEVT, &EventSink::OnLog, this);
        Bind(G_THREADEVT, &EventSink::OnThread, this);
        Bind(G_PASSWORDEVT, &EventSink::OnPrompt, this);
    }

    // How questions are answered; by default the password and passphrase below, and host
    // keys and certificates refused.
    std::function<void(orv::NET_PASSWORD_WAIT*)> m_answer;
    wxString m_strPassword, m_strPassphrase;
    bool m_bTrust = false;

    // Called for each result, progress or transfer event as it is handled.
    std::function<void(int id, const orv::NetEventData&)> m_onNet;

    // Called on the worker's thread for each of those events as it is posted, before the
    // worker goes on: a test that must act at a point of a command acts here, whatever
    // the load on the test's own thread.
    void OnPosted(std::function<void(int id, const orv::NetEventData&)> hook)
    {
        std::lock_guard<std::mutex> lock(m_postedMutex);
        m_onPosted = std::move(hook);
    }
    void QueueEvent(wxEvent* event) override
    {
        std::function<void(int, const orv::NetEventData&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_postedMutex);
            hook = m_onPosted;
        }
        if (auto* net = dynamic_cast<orv::NetEvent*>(event);
            hook && net && net->GetEventType() == G_NETEVT && net->GetNetData())
            hook(net->GetId(), *net->GetNetData());
        wxEvtHandler::QueueEvent(event);
    }

    std::vector<stSeenEvent> m_events;
    std::vector<orv::NET_PASSWORD_REQUEST> m_prompts;

private:
    std::mutex m_postedMutex;
    std::function<void(int, const orv::NetEventData&)> m_onPosted;

public:

    // Events of a type and id, in arrival order.
    std::vector<orv::NetEventData> Net(int id) const
    {
        std::vector<orv::NetEventData> out;
        for (const stSeenEvent& e : m_events)
            if (e.type == G_NETEVT && e.id == id)
                out.push_back(e.net);
        return out;
    }
    wxString AllLog() const
    {
        wxString out;
        for (const stSeenEvent& e : m_events)
            if (e.type == G_LOGEVT)
                out += e.log;
        return out;
    }
    size_t Count(wxEventType type, int id) const
    {
        size_t n = 0;
        for (const stSeenEvent& e : m_events)
            n += e.type == type && e.id == id;
        return n;
    }

private:
    void OnNet(orv::NetEvent& event)
    {
        stSeenEvent seen{event.GetEventType(), event.GetId(), {}, {}, {}};
        if (orv::NetEventData* data = event.GetNetData())
            seen.net = *data;
        m_events.push_back(seen);
        if (m_onNet)
            m_onNet(seen.id, seen.net);
    }
    void OnLog(orv::NetEvent& event)
    {
        stSeenEvent seen{event.GetEventType(), event.GetId(), {}, {}, {}};
        if (orv::LoggingEventData* data = event.GetLogData())
            seen.log = data->m_strText;
        m_events.push_back(seen);
    }
    void OnThread(orv::NetEvent& event)
    {
        stSeenEvent seen{event.GetEventType(), event.GetId(), {}, {}, {}};
        if (orv::THREAD_EVENT* data = event.GetThreadData())
            seen.threadId = data->m_strThreadId;
        m_events.push_back(seen);
    }
    void OnPrompt(orv::NetEvent& event)
    {
        auto* wait = static_cast<orv::NET_PASSWORD_WAIT*>(event.GetClientData());
        m_events.push_back({event.GetEventType(), event.GetId(), {}, {}, {}});
        if (!wait)
            return;
        m_prompts.push_back(*wait->m_pRequest);
        if (m_answer) {
            m_answer(wait);
            return;
        }
        switch (wait->m_pRequest->m_nKind) {
        case orv::PromptPassword:
            orv::AnswerPrompt(wait, m_strPassword);
            break;
        case orv::PromptPassphrase:
            orv::AnswerPrompt(wait, m_strPassphrase);
            break;
        default:
            orv::AnswerPrompt(wait, wxString(), m_bTrust);
            break;
        }
    }
};

// Pumps the test's event loop until the condition holds or the time-out passes.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// Settings of an account on 127.0.0.1 with the fixtures' defaults: "/" paths, default
// listing columns, the password in the settings.
inline Settings BaseSettings(const char* accountType, const char* protocol, int port,
                             const std::string& user, const std::string& password)
{
    return {{"Account Id", "ACCT-" + wxString(protocol)},
            {"Account Type", accountType},
            {"Protocol", protocol},
            {"Server Address", "127.0.0.1"},
            {"Port", wxString::Format("%d", port)},
            {"User Name", W(user)},
            {"Password", W(password)},
            {"No Password", "false"},
            {"Leading Character", "/"},
            {"Separator Character", "/"},
            {"Name Index", "-1"},
            {"Size Index", "-1"},
            {"Date Index", "-1"},
            {"FTP LIST Filter", "-al"}};
}

// The engine configuration for a test: its own temporary root, known-hosts file and
// accepted-certificates file, and short time-outs so that hostile servers end quickly.
inline orv::stNetEngineConfig TestConfig(const ScratchDir& dir, const std::string& caFile = "")
{
    orv::stNetEngineConfig config;
    config.m_strTempRoot = W(dir.File("tmproot"));
    config.m_strKnownHosts = W(dir.File("known_hosts"));
    config.m_strCaFile = W(caFile);
    config.m_strAcceptedCerts = W(dir.File("accepted"));
    config.m_nConnectTimeout = 10;
    config.m_nReplyTimeout = 5;
    config.m_nStallTimeout = 3;
    return config;
}

// proftpd, and sshd unless told not to, for the tests of one suite: a fixture derives
// from it and calls Start and Stop from its SetUpTestSuite and TearDownTestSuite.
template <class Suite, bool bWithSsh = true>
class SharedServers {
public:
    static void Start()
    {
        s_ftp = new ProftpdServer;
        s_ssh = bWithSsh ? new SshdServer : nullptr;
        s_bUp = s_ftp->Start() && (!s_ssh || s_ssh->Start());
    }
    static void Stop()
    {
        delete s_ftp;
        delete s_ssh;
        s_ftp = nullptr;
        s_ssh = nullptr;
    }
    static std::string Errors() { return s_ftp->Error() + (s_ssh ? s_ssh->Error() : ""); }

    static inline ProftpdServer* s_ftp = nullptr;
    static inline SshdServer* s_ssh = nullptr;
    static inline bool s_bUp = false;
};

// One proftpd for the tests of a suite, started once (a suite may give its Digests and
// UploadKBps), and for each test a scratch folder with the engine's configuration and a
// folder of the test's own under the server's home.
template <class Suite, class Base = ::testing::Test>
class ProftpdSuite : public Base {
public:
    static void SetUpTestSuite()
    {
        s_ftp = new ProftpdServer;
        s_bUp = s_ftp->Start(Suite::Digests(), Suite::UploadKBps());
    }
    static void TearDownTestSuite()
    {
        delete s_ftp;
        s_ftp = nullptr;
    }
    static std::string Digests() { return ""; }
    static int UploadKBps() { return 0; }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_bUp) << s_ftp->Error();
        std::filesystem::create_directories(m_dir.File("tmproot"));
        orv::SetNetEngineConfig(TestConfig(m_dir));
        m_sink.m_bTrust = true;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(name.begin(), name.end(), '/', '.');
        m_strRoot = s_ftp->Home() + "/" + name;
        std::filesystem::create_directories(m_strRoot);
    }

    // The account of the server's FTP or SFTP form.
    static Settings ServerSettings(bool bSftp)
    {
        return bSftp ? BaseSettings("AccountTypeSFTP", "SFTP", s_ftp->SftpPort(),
                                    ProftpdServer::kUser, ProftpdServer::kPassword)
                     : BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(),
                                    ProftpdServer::kUser, ProftpdServer::kPassword);
    }

    static inline ProftpdServer* s_ftp = nullptr;
    static inline bool s_bUp = false;
    ScratchDir m_dir;
    EventSink m_sink;
    std::string m_strRoot;
};

// The two forms a table of tests runs in.
struct stServerForm {
    const char* name;
    bool sftp;
};
inline const stServerForm kServerForms[] = {{"Ftp", false}, {"Sftp", true}};
inline std::string FormName(const ::testing::TestParamInfo<stServerForm>& info)
{
    return info.param.name;
}

} // namespace tdxtest::remote
