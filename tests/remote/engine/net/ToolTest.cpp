// tdx-remote, the command-line driver of one worker, run as its own process again and
// again against proftpd over FTP, FTPS and SFTP: every finished command exits 0, so the
// program never ends while its worker is still inside a library, and names from the
// server reach the terminal with their control characters escaped.
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tdxtest::remote;
namespace fs = std::filesystem;

class Tool : public ProftpdSuite<Tool> {
protected:
    void SetUp() override
    {
#ifndef TDX_REMOTE_TOOL
        GTEST_SKIP() << "the developer tools are not built";
#endif
        ProftpdSuite::SetUp();
        m_strPassword = m_dir.Write("pw", ProftpdServer::kPassword, 0600);
        m_strKnownHosts = m_dir.Write("known_hosts", "[127.0.0.1]:" +
                                                         std::to_string(s_ftp->SftpPort()) + " " +
                                                         s_ftp->SftpHostKeyLine() + "\n");
    }

    std::vector<std::string> Base(int protocol) const
    {
        static const char* const kSchemes[] = {"ftp", "ftpes", "sftp"};
        const int port = protocol == 2 ? s_ftp->SftpPort() : s_ftp->FtpPort();
        std::vector<std::string> argv = {
#ifdef TDX_REMOTE_TOOL
            TDX_REMOTE_TOOL,
#endif
            std::string(kSchemes[protocol]) + "://127.0.0.1:" + std::to_string(port),
            "--user", ProftpdServer::kUser, "--password-file", m_strPassword};
        if (protocol == 1)
            argv.insert(argv.end(), {"--ca-file", s_ftp->Pki().strCaFile});
        if (protocol == 2)
            argv.insert(argv.end(), {"--known-hosts", m_strKnownHosts});
        return argv;
    }

    std::string m_strPassword, m_strKnownHosts;
};

TEST_F(Tool, AHundredFinishedCommandsOverFtpFtpsAndSftpEachExitZero)
{
    std::ofstream(m_strRoot + "/hello.txt") << "hello\n";
    const std::string upload = m_dir.Write("up.txt", "uploaded\n");
    static const char* const kProtocols[] = {"FTP", "FTPS", "SFTP"};
    static const char* const kVerbs[] = {"list", "get", "put"};
    int failures = 0;
    for (int run = 0; run < 102 && failures < 3; ++run) {
        const int protocol = run % 3;
        const int verb = (run / 3) % 3;
        std::vector<std::string> argv = Base(protocol);
        const std::string got = m_dir.File("got-" + std::to_string(run));
        const std::string put = m_strRoot + "/put-" + std::to_string(run) + ".txt";
        if (verb == 0)
            argv.insert(argv.end(), {"list", m_strRoot});
        else if (verb == 1)
            argv.insert(argv.end(), {"get", m_strRoot + "/hello.txt", got});
        else
            argv.insert(argv.end(), {"put", upload, put});
        std::string out;
        int status = -1;
        RunTool(argv, &out, 60000, &status);
        if (status != 0) {
            ++failures;
            ADD_FAILURE() << kProtocols[protocol] << " " << kVerbs[verb] << ", run " << run
                          << ": exit status " << status << "\n" << out;
            continue;
        }
        if (verb == 1) {
            EXPECT_EQ(ReadFile(got), "hello\n") << run;
        } else if (verb == 2) {
            EXPECT_EQ(ReadFile(put), "uploaded\n") << run;
        }
    }
}

// A transfer's start notice is no failure: a good get or put prints no "fail" line.
TEST_F(Tool, AGoodTransferPrintsItsStartAndNoFailure)
{
    std::ofstream(m_strRoot + "/start.txt") << "start\n";
    const std::string upload = m_dir.Write("start-up.txt", "up\n");
    for (int protocol : {0, 2}) {
        for (bool get : {true, false}) {
            SCOPED_TRACE(std::to_string(protocol) + (get ? " get" : " put"));
            std::vector<std::string> argv = Base(protocol);
            if (get)
                argv.insert(argv.end(), {"get", m_strRoot + "/start.txt", m_dir.File("start-got")});
            else
                argv.insert(argv.end(), {"put", upload, m_strRoot + "/start-put.txt"});
            std::string out;
            ASSERT_TRUE(RunTool(argv, &out)) << out;
            EXPECT_NE(out.find("13022 started"), std::string::npos) << out;
            EXPECT_EQ(out.find(" fail"), std::string::npos) << out;
            EXPECT_NE(out.find(get ? "13005 ok" : "13006 ok"), std::string::npos) << out;
        }
    }
}

TEST_F(Tool, ServerNamesReachTheTerminalEscaped)
{
    std::ofstream(m_strRoot + "/esc\x1b]0;owned\x07name.txt") << "x\n";
    for (int protocol : {0, 2}) {
        std::vector<std::string> argv = Base(protocol);
        argv.insert(argv.end(), {"list", m_strRoot});
        std::string out;
        ASSERT_TRUE(RunTool(argv, &out)) << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
        EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
        // Over FTP, which takes no control in a path, the name is not listed but said, its
        // controls written out by the engine and their backslashes by the tool.
        EXPECT_NE(out.find(protocol == 2 ? "esc\\x1B]0;owned\\x07name.txt"
                                         : "is not listed: esc\\\\x1B]0;owned\\\\x07name.txt"),
                  std::string::npos)
            << out;
    }
}

} // namespace
