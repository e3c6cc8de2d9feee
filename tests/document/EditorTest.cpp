// The external editor: the first installed candidate, else the editor of the search path, is
// started with the session's paths as separate, unchanged arguments; without either the
// user is told which program was looked for, and where.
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

// Copies the whole stream buffer, so the NUL bytes between recorded arguments survive. A file that
// cannot be opened gives an empty string.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Editor : public tdxtest::FrameTest {
protected:
    // The candidate list belongs to the launcher class and outlives the test object, so without
    // this the next test would start with the paths of this one.
    ~Editor() override { tdxEditorLauncher::SetCandidates({}); }
    // The editor's stand-in under `name`: it writes each argument followed by a NUL to `out`.
    std::string FakeEditor(const std::string& name, const std::string& out)
    {
        const std::string path = m_dir.file(name);
        ::symlink(TDX_ARGV_STANDIN, path.c_str());
        m_record = std::make_unique<tdxtest::ScopedEnv>("TDX_STANDIN_RECORD", out.c_str());
        return path;
    }
    // Held as a member so that the variable stays set after FakeEditor returns. The editor is
    // started later and finds out from its inherited environment where to write.
    std::unique_ptr<tdxtest::ScopedEnv> m_record;
};

TEST_F(Editor, PathsReachTheEditorUnchanged)
{
    TDX_NEED_DISPLAY();
    ASSERT_TRUE(MakeFrame());
    // Not deleted here: in wxWidgets a child window is destroyed by its parent.
    auto* page = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
    RunPendingEvents();
    const std::string out = m_dir.file("args");
    const std::string editor = FakeEditor("qlx", out);
    // The first candidate does not exist, so the search has to go on to the second.
    tdxEditorLauncher::SetCandidates({wxString::FromUTF8(m_dir.file("missing/qlx")), wxString::FromUTF8(editor)});
    // A shell would split these names at the blanks, run $(id) and expand the star. They arrive
    // whole only as separate arguments. No such files exist, and the session takes the paths all
    // the same.
    const std::string path1 = m_dir.path() + "/a b \"q\" 'x';$(id)\nnext.txt";
    const std::string path2 = m_dir.path() + "/r\xC3\xA9sum\xC3\xA9 \\ *.txt";
    ASSERT_TRUE(page->SetSessionPaths(wxString::FromUTF8(path1), wxString::FromUTF8(path2), ""));
    EXPECT_EQ(wxString(page->GetSessionRecord()->GetPath(1)), wxString::FromUTF8(path1));
    page->EditInQuillon();
    // The editor is a process of its own, so events are served until its record appears.
    ASSERT_TRUE(RunEventsUntil([&] { return ::access(out.c_str(), F_OK) == 0; }));
    // Two arguments exactly: the empty third path is left out and not passed as an empty argument.
    EXPECT_EQ(ReadFileBytes(out), path1 + '\0' + path2 + '\0');
}

TEST_F(Editor, TheInstalledPlacesThenTheSearchPathElseTheUserIsTold)
{
    const std::string bin = m_dir.path() + "/bin";
    ::mkdir(bin.c_str(), 0700);
    const std::string onPath = m_dir.write("bin/qlx", "#!/bin/sh\n");
    ::chmod(onPath.c_str(), 0700);
    const std::string installed = FakeEditor("installed-qlx", m_dir.file("args"));
    // Relative entries and a folder of the name are passed over.
    tdxtest::ScopedEnv path("PATH", (".:" + bin + ":/usr/bin:/bin").c_str());
    EXPECT_EQ(tdxEditorLauncher::FindOnSearchPath("bin"), "");
    EXPECT_EQ(tdxEditorLauncher::FindOnSearchPath("../bin/qlx"), "");
    EXPECT_EQ(tdxEditorLauncher::DefaultCandidates(),
              (std::vector<wxString>{"/usr/bin/qlx", "/usr/local/bin/qlx"}));
    struct Case {
        const char* name;
        std::vector<std::string> candidates;
        std::string searchPath;
        std::string found;
    } const cases[] = {
        {"an installed one first", {m_dir.file("none/qlx"), installed}, bin, installed},
        {"else the search path's", {m_dir.file("none/qlx")}, bin, onPath},
        {"neither", {m_dir.file("none/qlx"), m_dir.file("gone/qlx")}, "/nowhere", ""},
    };
    for (const Case& c : cases) {
        std::vector<wxString> candidates;
        for (const std::string& candidate : c.candidates)
            candidates.push_back(wxString::FromUTF8(candidate));
        tdxEditorLauncher::SetCandidates(candidates);
        // Set anew in each round and put back at its end, so no row sees the search path of
        // another.
        tdxtest::ScopedEnv searchPath("PATH", c.searchPath.c_str());
        EXPECT_EQ(tdxEditorLauncher::FindEditor(), wxString::FromUTF8(c.found)) << c.name;
    }
    // The text names the candidates set last, so the row "neither" has to stay at the end of the
    // table.
    EXPECT_EQ(tdxEditorLauncher::NotFoundText(),
              wxString::FromUTF8("The editor \"qlx\" was not found: it is not at " + m_dir.file("none/qlx") + " or " +
                                 m_dir.file("gone/qlx") + ", nor in a folder of the search path (PATH)."));
    // An empty name is what FindEditor gives when it finds nothing, and Start must refuse it.
    EXPECT_FALSE(tdxEditorLauncher::Start("", {"a.txt"}));
}

} // namespace
