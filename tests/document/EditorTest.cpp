// The external editor: the first installed candidate is started with the session's paths
// as separate, unchanged arguments; without one nothing starts, whatever the search path.
#include "PageFakes.h"
#include "support/FrameFixture.h"

#include "document/tdMDIChildFrame.h"
#include "document/tdxEditorLauncher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using tdxtest::RunEventsUntil;
using tdxtest::RunPendingEvents;

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Editor : public tdxtest::FrameTest {
protected:
    ~Editor() override { tdxEditorLauncher::SetCandidates({}); }
    // The editor's stand-in under `name`: it writes each argument followed by a NUL to `out`.
    std::string FakeEditor(const std::string& name, const std::string& out)
    {
        const std::string path = m_dir.file(name);
        ::symlink(TDX_ARGV_STANDIN, path.c_str());
        m_record = std::make_unique<tdxtest::ScopedEnv>("TDX_STANDIN_RECORD", out.c_str());
        return path;
    }
    std::unique_ptr<tdxtest::ScopedEnv> m_record;
};

TEST_F(Editor, PathsReachTheEditorUnchanged)
{
    TDX_NEED_DISPLAY();
    ASSERT_TRUE(MakeFrame());
    auto* page = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
    RunPendingEvents();
    const std::string out = m_dir.file("args");
    const std::string editor = FakeEditor("qlx", out);
    tdxEditorLauncher::SetCandidates({wxString::FromUTF8(m_dir.file("missing/qlx")), wxString::FromUTF8(editor)});
    const std::string path1 = m_dir.path() + "/a b \"q\" 'x';$(id)\nnext.txt";
    const std::string path2 = m_dir.path() + "/r\xC3\xA9sum\xC3\xA9 \\ *.txt";
    ASSERT_TRUE(page->SetSessionPaths(wxString::FromUTF8(path1), wxString::FromUTF8(path2), ""));
    EXPECT_EQ(wxString(page->GetSessionRecord()->GetPath(1)), wxString::FromUTF8(path1));
    page->EditInQuillon();
    ASSERT_TRUE(RunEventsUntil([&] { return ::access(out.c_str(), F_OK) == 0; }));
    EXPECT_EQ(ReadFileBytes(out), path1 + '\0' + path2 + '\0');
}

TEST_F(Editor, NothingStartsWithoutAnInstalledEditor)
{
    tdxEditorLauncher::SetCandidates({wxString::FromUTF8(m_dir.file("none/qlx"))});
    // A "qlx" on the search path is not what the page starts.
    const std::string bin = m_dir.path() + "/bin";
    ::mkdir(bin.c_str(), 0700);
    const std::string onPath = m_dir.write("bin/qlx", "#!/bin/sh\n");
    ::chmod(onPath.c_str(), 0700);
    tdxtest::ScopedEnv path("PATH", (".:" + bin + ":/usr/bin:/bin").c_str());
    EXPECT_EQ(tdxEditorLauncher::FindProgram(tdxEditorLauncher::Candidates()), "");
    EXPECT_FALSE(tdxEditorLauncher::Start("", {"a.txt"}));
    // The main window's command takes the absolute path found there; relative entries and
    // a folder of the name are passed over.
    EXPECT_EQ(tdxEditorLauncher::FindOnSearchPath("qlx"), wxString::FromUTF8(onPath));
    EXPECT_EQ(tdxEditorLauncher::FindOnSearchPath("bin"), "");
    EXPECT_EQ(tdxEditorLauncher::FindOnSearchPath("../bin/qlx"), "");
    EXPECT_EQ(tdxEditorLauncher::DefaultCandidates(),
              (std::vector<wxString>{"/usr/bin/qlx", "/usr/local/bin/qlx"}));
}

} // namespace
