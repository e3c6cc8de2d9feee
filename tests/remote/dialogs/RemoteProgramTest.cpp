// The real program as its own process with a remote server: an ordinary user whose home
// and temporary folders are named in bytes that are no UTF-8 ("caf\xE9" under a UTF-8
// locale) opens a server's file through the Remote Open dialog, with the keyboard.
#include "remote/engine/net/servers/ServerFixtures.h"
#include "support/GuiTest.h"
#include "support/Program.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using tdxtest::Program;
using tdxtest::Verdict;
using tdxtest::remote::ProftpdServer;
using tdxtest::remote::ScriptedFtp;

// Every file and folder below the folder, itself included, made the ordinary user's.
bool GiveTreeToOrdinaryUser(const std::string& folder)
{
    bool given = tdxtest::GiveToOrdinaryUser(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        given = tdxtest::GiveToOrdinaryUser(entry.path().string()) && given;
    return given;
}

// The files of that name anywhere below the folder.
std::vector<std::string> FilesNamed(const std::string& folder, const std::string& name)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() == name)
            found.push_back(entry.path().string());
    return found;
}

// The SFTP server's file opens into pane 1: its copy lies in the run's folder inside that
// temporary folder while the pane holds it, the host accepted goes into that home's
// known-hosts file (and nothing while its question was destroyed unanswered), and the end
// leaves the temporary folder empty.
// The main window once its compare is on screen, and File > Open Remote File... opened from
// it by keys.
void OpenRemoteOpen(const Program& run, std::string& window, std::string& dialog)
{
    window = run.WaitForWindow("Tandemix Mevo");
    ASSERT_FALSE(window.empty()) << run.Output();
    ASSERT_EQ(WaitForVerdict(run, window, 20000), Verdict::Different);
    ASSERT_TRUE(run.OpenMenu(window, "alt+f"));
    run.MenuKeys("o");
    dialog = run.WaitForWindow("Remote Open");
    ASSERT_FALSE(dialog.empty()) << run.Output();
}

TEST(RemoteProgram, AHomeAndATempFolderOfNoUtf8NameServeARemoteOpen)
{
    TDX_NEED_DISPLAY();
    TDX_NEED(!tdxtest::RunsAsRoot() || fs::exists("/usr/bin/setpriv"), "setpriv (util-linux)");
    ProftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    std::ofstream(server.Home() + "/r.txt") << "one\n2\nthree\n";

    tdxtest::TempDir files;
    ASSERT_EQ(::chmod(files.path().c_str(), 0755), 0);
    const std::string a = files.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = files.write("b.txt", "one\n2\nthree\n");
    const std::string home = files.file("caf\xE9");
    const std::string tmp = files.file("t\xE9mp");
    fs::create_directories(home + "/.orv/tdx");
    fs::create_directories(tmp);
    std::ofstream(home + "/.orv/tdx/remote-accounts.ini")
        << "[LOOP]\nAccount\\ Name=Loop\nProtocol=SFTP\nServer\\ Address=127.0.0.1\nPort=" << server.SftpPort()
        << "\nUser\\ Name=" << ProftpdServer::kUser << "\n";
    ASSERT_TRUE(GiveTreeToOrdinaryUser(home) && GiveTreeToOrdinaryUser(tmp));

    Program run(tdxtest::AsOrdinaryUser({TDX_PROGRAM, a, b}),
                {"HOME=" + home, "TMPDIR=" + tmp, "XDG_RUNTIME_DIR="});
    std::string window, dialog;
    ASSERT_NO_FATAL_FAILURE(OpenRemoteOpen(run, window, dialog));
    // The server file's path typed into the dialog's name box.
    run.Type(dialog, server.Home() + "/r.txt");
    run.Keys(dialog, "Return");
    // The question destroyed by another program trusts nothing: the open is refused and
    // told. Asked again, Yes.
    const std::string destroyed = run.WaitForWindow("Remote Server");
    ASSERT_FALSE(destroyed.empty()) << run.Output();
    tdxtest::XTool({"xdotool", "windowclose", destroyed});
    ASSERT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Remote Server").empty(); })) << run.Output();
    const std::string refused = run.WaitForWindow("Remote File");
    ASSERT_FALSE(refused.empty()) << run.Output();
    run.Keys(refused, "Return");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return run.Windows("Remote File").empty(); })) << run.Output();
    run.Keys(dialog, "Return");
    const std::string hostKey = run.WaitForWindow("Remote Server");
    ASSERT_FALSE(hostKey.empty()) << run.Output();
    EXPECT_FALSE(fs::exists(home + "/.ssh/known_hosts")) << tdxtest::FileBytes(home + "/.ssh/known_hosts");
    run.Keys(hostKey, "Tab Return"); // Yes, past the No that has the focus
    const std::string password = run.WaitForWindow("Password");
    ASSERT_FALSE(password.empty()) << run.Output();
    run.Type(password, ProftpdServer::kPassword);
    run.Keys(password, "Return");
    // Pane 1 now holds the same text as pane 2.
    EXPECT_TRUE(tdxtest::WaitFor([&] { return ReadVerdict(run, window) == Verdict::Match; })) << run.Output();

    const std::vector<std::string> copies = FilesNamed(tmp, "r.txt");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(tdxtest::FileBytes(copies[0]), "one\n2\nthree\n");
    EXPECT_EQ(tdxtest::FileBytes(home + "/.ssh/known_hosts"),
              "[127.0.0.1]:" + std::to_string(server.SftpPort()) + " " + server.SftpHostKeyLine() + "\n");

    ASSERT_TRUE(run.OpenMenu(window, "alt+f"));
    run.MenuKeys("Up Return");
    EXPECT_EQ(run.WaitExit(tdxtest::kStateWaitMs), 0) << run.Output();
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
}

// An end signal (as at a session's end, or a kill) while a download hangs on its server,
// with the Remote Open dialog up, or with Exit's own question up: the program ends as Exit
// does but asks nothing, the transfer aborted, its copies gone, status 0, well before the
// stalled transfer would time out.
TEST(RemoteProgram, AnEndSignalDuringATransferEndsTheProgramAskingNothing)
{
    TDX_NEED_DISPLAY();
    for (const bool exitFirst : {false, true}) {
        SCOPED_TRACE(exitFirst ? "Exit's question up" : "the dialog up");
        tdxtest::TempDir listing;
        ScriptedFtp server;
        ASSERT_TRUE(server.Start("stall", {listing.write("listing", "-rw-r--r-- 1 u g 9 Jan 02 2024 normal.txt\r\n")}))
            << server.Error();
        tdxtest::TempDir files;
        const std::string a = files.write("a.txt", "one\ntwo\n");
        const std::string b = files.write("b.txt", "one\n2\n");
        const std::string home = files.file("home");
        const std::string tmp = files.file("tmp");
        fs::create_directories(home + "/.orv/tdx");
        fs::create_directories(tmp);
        std::ofstream(home + "/.orv/tdx/remote-accounts.ini")
            << "[HANG]\nAccount\\ Name=Hang\nProtocol=FTP\nServer\\ Address=127.0.0.1\nPort=" << server.Port()
            << "\nUser\\ Name=u\nNo\\ Password=true\n";
        Program run({TDX_PROGRAM, a, b}, {"HOME=" + home, "TMPDIR=" + tmp, "XDG_RUNTIME_DIR="});
        std::string window, dialog;
        ASSERT_NO_FATAL_FAILURE(OpenRemoteOpen(run, window, dialog));
        run.Type(dialog, "normal.txt");
        run.Keys(dialog, "Return");
        // The queue's window shows the download once half of it has come and the rest hangs.
        ASSERT_FALSE(run.WaitForWindow("Uploads/Downloads").empty()) << run.Output();
        if (exitFirst) {
            ASSERT_TRUE(run.OpenMenu(window, "alt+f"));
            run.MenuKeys("Up Return");
            ASSERT_FALSE(run.WaitForWindow("Remote File").empty()) << run.Output();
        }
        ASSERT_EQ(::kill(run.Pid(), SIGTERM), 0);
        EXPECT_EQ(run.WaitExit(tdxtest::kStateWaitMs), 0) << run.Output();
        EXPECT_TRUE(fs::is_empty(tmp));
        EXPECT_EQ(run.ToolkitWarnings(), std::vector<std::string>{}) << run.Output();
    }
}

} // namespace
