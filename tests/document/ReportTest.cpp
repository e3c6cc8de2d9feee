// The compare report of a real page in the test frame: the summary in the output pane after
// a compare, and saved reports compared byte for byte with files typed by hand.
#include "PageFakes.h"
#include "support/FrameFixture.h"

#include "document/tdMDIChildFrame.h"
#include "document/tdxReport.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/bmpbuttn.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include <gtk/gtk.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace {

using tdxtest::RunEventsUntil;
using tdxtest::RunPendingEvents;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Golden(const std::string& name) { return ReadBytes(std::string(TDX_TEST_DATA) + "/document/" + name); }

// The golden files hold "<1>" and "<2>" where the paths go (they differ per run).
std::string WithPaths(std::string text, const std::string& left, const std::string& right)
{
    for (const auto& [mark, path] : {std::pair{"<1>", left}, std::pair{"<2>", right}})
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, 3, path);
    return text;
}

const char* const kLeft = "same 1\n\tsame 2\nold A\nold B\nsame 3\ngone\nsame 4\n";
const char* const kRight = "same 1\n\tsame 2\nnew A\nnew B\nnew C\nsame 3\nsame 4\n";

class Report : public tdxtest::FrameTest {
protected:
    tdMDIChildFrame* MakePage()
    {
        if (!MakeFrame())
            return nullptr;
        m_page = new tdMDIChildFrame(m_frame, 77, "Text Compare", 3);
        RunPendingEvents();
        return WaitPageLaidOut(m_page) ? m_page : nullptr;
    }
    // Both boxes, then Go, until the compare has ended.
    bool Compare(const std::string& left, const std::string& right)
    {
        m_page->GetPaneHeader(1)->GetPathBox()->SetValue(wxString::FromUTF8(left));
        m_page->GetPaneHeader(2)->GetPathBox()->SetValue(wxString::FromUTF8(right));
        m_page->ClearCompareEnded();
        wxCommandEvent go(wxEVT_BUTTON, ID_GO_BUTTON);
        go.SetEventObject(m_page->GetGoButton());
        m_page->GetGoButton()->GetEventHandler()->ProcessEvent(go);
        return RunEventsUntil([&] { return m_page->IsCompareEnded() && !m_page->IsJobRunning(); });
    }
    // Saves the report of a type to `path` as the Save Result command does, without a dialog.
    std::string Save(int type, const std::string& path)
    {
        m_page->SetReportPath(wxString::FromUTF8(path));
        m_page->SaveReportAs(type);
        return ReadBytes(path);
    }

    tdxtest::RecordingModals m_modals;
    tdMDIChildFrame* m_page = nullptr;
};

TEST_F(Report, SummaryGoesToTheOutputPaneAfterACompare)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    std::string text1, text2;
    for (int i = 1; i <= 2; ++i)
        text1 += "line " + std::to_string(i) + "\n", text2 += "line " + std::to_string(i) + "\n";
    text1 += "left 1\nleft 2\nleft 3\n";
    text2 += "right 1\nright 2\nright 3\nright 4\nright 5\n";
    // A final line end adds no line to count as a match.
    text1 += "line 20\nline 21\n";
    text2 += "line 20\nline 21\n";
    const std::string left = m_dir.write("left.txt", text1);
    const std::string right = m_dir.write("right.txt", text2);
    ASSERT_TRUE(Compare(left, right));
    const wxString expected = "First file name: " + wxString::FromUTF8(left) + "\nSecond file name: " +
                              wxString::FromUTF8(right) +
                              "\nReport type:All (Matching and Differences)\n\nSummary for 1 <--> 2:\n"
                              "4 Line(s) match   1 Block(s) diff   3 : 5 Line(s) diff\n\n";
    EXPECT_EQ(m_page->GetReportSummary(), expected);
    const std::vector<wxString> output = m_frame->OutputLines();
    ASSERT_FALSE(output.empty());
    wxString joined;
    for (const wxString& line : output)
        joined << line << "\n";
    EXPECT_NE(joined.Find("4 Line(s) match   1 Block(s) diff   3 : 5 Line(s) diff"), wxNOT_FOUND) << joined;

    // The counts line follows the view filter.
    m_page->m_nViewFilter = tdxReport::kMatching;
    EXPECT_TRUE(m_page->GetReportSummary().EndsWith("Report type:Just Matching\n\nSummary for 1 <--> 2:\n"
                                                    "4 Line(s) match   \n\n"));
    m_page->m_nViewFilter = tdxReport::kDifferences;
    EXPECT_TRUE(m_page->GetReportSummary().EndsWith("Report type:Just Differences\n\nSummary for 1 <--> 2:\n"
                                                    "1 Block(s) diff   3 : 5 Line(s) diff\n\n"));
    m_page->m_nViewFilter = 7;
    EXPECT_NE(m_page->GetReportSummary().Find("Report type:Unknown\n"), wxNOT_FOUND);
    m_page->GetSessionRecord()->m_nReportWord = 1;
    EXPECT_EQ(m_page->GetReportSummary(), "Cannot Open File(s)");
}

TEST_F(Report, SavedReportsEqualTheTypedFiles)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    const std::string left = m_dir.write("left.txt", kLeft);
    const std::string right = m_dir.write("right.txt", kRight);
    const std::string target = m_dir.file("report.txt");

    // Before any compare: the header of what is present and the two dash lines.
    EXPECT_EQ(Save(0, target), Golden("report-empty.txt"));
    ASSERT_TRUE(Compare(left, right));
    struct Case {
        int type;
        int lineNumbers;
        const char* golden;
    };
    const Case cases[] = {
        {0, 1, "report-all.txt"},
        {1, 1, "report-differences.txt"},
        {2, 1, "report-matching.txt"},
        {0, 0, "report-all-plain.txt"},
    };
    for (const Case& c : cases) {
        m_page->GetSessionRecord()->m_nShowLineNumbers = c.lineNumbers;
        EXPECT_EQ(Save(c.type, target), WithPaths(Golden(c.golden), left, right)) << c.golden;
    }
    // Only file 1 present: only its header line, and no rows.
    m_page->GetSessionRecord()->m_aFilePresent[1] = 0;
    const std::string dashes(120, '-');
    EXPECT_EQ(Save(0, target), "[ 1 ]  " + left + "\r\n" + dashes + "\r\n" + dashes + "\r\n");
    m_page->GetSessionRecord()->m_aFilePresent[1] = 1;
    EXPECT_TRUE(m_modals.messages.empty());
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    // Identical files (on a page of their own): a separator, then every row equal.
    const std::string same = m_dir.write("same.txt", kLeft);
    m_page = new tdMDIChildFrame(m_frame, -1, "Text Compare", 3);
    RunPendingEvents();
    ASSERT_TRUE(Compare(left, same));
    m_page->GetSessionRecord()->m_nShowLineNumbers = 0;
    EXPECT_EQ(Save(0, target), WithPaths(Golden("report-identical.txt"), left, same));
    EXPECT_NE(m_page->GetReportSummary().Find("The files are identical\n7 Line(s) match   0 Block(s) diff   0 : 0 "
                                              "Line(s) diff\n\n"),
              wxNOT_FOUND);
}

TEST_F(Report, UnicodeAndEightBitForms)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    // Non-ASCII, a character beyond U+FFFF, a TAB after one character; a byte that is no
    // UTF-8 makes the loader read file 2 as 8-bit text.
    const std::string left = m_dir.write("l\xC3\xA9.txt", "caf\xC3\xA9\n\xF0\x9F\x98\x80 x\nk\tv\n");
    const std::string right = m_dir.write("r.txt", "caf\xC3\xA9\nbad \xFF\nk\tv\n");
    ASSERT_TRUE(Compare(left, right));
    m_page->GetSessionRecord()->m_nShowLineNumbers = 0;
    const std::string target = m_dir.file("u.txt");
    EXPECT_EQ(Save(0, target), WithPaths(Golden("report-utf8.txt"), left, right));

    m_state->m_nUnicode = 1;
    const std::string wide = Save(0, target);
    const wxString expected = wxString::FromUTF8(WithPaths(Golden("report-utf8.txt"), left, right));
    std::string units = "\xFF\xFE";
    for (wxUniChar ch : expected) {
        uint32_t code = ch.GetValue();
        auto unit = [&](uint32_t u) { units += char(u & 0xFF), units += char(u >> 8); };
        if (code > 0xFFFF)
            code -= 0x10000, unit(0xD800 + (code >> 10)), unit(0xDC00 + (code & 0x3FF));
        else
            unit(code);
    }
    EXPECT_EQ(wide, units);
    EXPECT_NE(wide.find(std::string("\r\0\n\0", 4)), std::string::npos);
}

TEST_F(Report, FailuresAreToldWithTheFileAndWhyAndKeepWhatWasThere)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    const std::string left = m_dir.write("left.txt", kLeft);
    const std::string right = m_dir.write("right.txt", kRight);
    ASSERT_TRUE(Compare(left, right));

    const std::string blocker = m_dir.write("blocker", "x");
    ASSERT_EQ(::mkdir(m_dir.file("taken").c_str(), 0755), 0);
    const std::string locked = m_dir.write("locked.txt", "the old report\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* why;
    } cases[] = {
        {"a folder that is a file", blocker + "/report.txt", "Not a directory"},
        {"a name a folder takes", m_dir.file("taken"), "Is a directory"},
        {"a device", "/dev/null", "it is not a regular file"},
        // Root may write it: only a user is refused.
        {"a write-protected file", ::geteuid() == 0 ? std::string() : locked, "Permission denied"},
    };
    for (const Case& c : cases) {
        if (c.path.empty())
            continue;
        SCOPED_TRACE(c.name);
        m_modals.messages.clear();
        m_page->SetReportPath(wxString::FromUTF8(c.path));
        m_page->SaveReportAs(0);
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_EQ(m_modals.messages[0].text, "Cannot open temp file\n\n" + wxString::FromUTF8(c.path) + ": " + c.why);
        EXPECT_EQ(m_modals.messages[0].caption, "Tandemix Mevo");
        EXPECT_EQ(m_modals.messages[0].style, wxOK | wxCENTRE | wxICON_ERROR);
    }
    EXPECT_EQ(ReadBytes(locked), "the old report\n");
    EXPECT_EQ(ReadBytes("/dev/null"), "");

    // The disk limit hit mid-report: the old file stays byte for byte.
    m_modals.messages.clear();
    const std::string old = m_dir.write("old.txt", "the old report\n");
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    m_page->SetReportPath(wxString::FromUTF8(old));
    m_page->SaveReportAs(0);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadBytes(old), "the old report\n");
    ASSERT_EQ(m_modals.messages.size(), 1u);
    EXPECT_EQ(m_modals.messages[0].text, "Cannot close temp file\n\n" + wxString::FromUTF8(old) + ": File too large");
    EXPECT_EQ(m_modals.messages[0].caption, "Message");

    // A link is written through: the file it names gets the report and keeps its mode.
    const std::string named = m_dir.write("named.txt", "old\n");
    ASSERT_EQ(::chmod(named.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(named.c_str(), m_dir.file("link.txt").c_str()), 0);
    m_page->SetReportPath(wxString::FromUTF8(m_dir.file("link.txt")));
    m_page->SaveReportAs(0);
    struct stat st {};
    ASSERT_EQ(::lstat(m_dir.file("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(named.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(named).rfind("[ 1 ]  " + left + "\r\n", 0), 0u);
    EXPECT_EQ(m_modals.messages.size(), 1u);
}

TEST_F(Report, SaveDialogSetupAndCancel)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    const std::string left = m_dir.write("left.txt", kLeft);
    const std::string right = m_dir.write("right.txt", kRight);
    ASSERT_TRUE(Compare(left, right));
    m_page->SetReportFolder(wxString::FromUTF8(m_dir.path()));
    wxString message, folder, name, wildcard;
    long style = 0;
    tdxReport::SetReportDialogHook([&](wxFileDialog& dialog) {
        message = dialog.GetMessage();
        folder = dialog.GetDirectory();
        name = dialog.GetFilename();
        wildcard = dialog.GetWildcard();
        style = dialog.GetWindowStyle();
        // The chooser reads its folder in the background: done before it goes, as it is
        // for a user (GTK warns of its views gone otherwise).
        tdxtest::WaitIdle(200);
        return wxID_CANCEL;
    });
    m_page->SaveReportAs(0);
    EXPECT_EQ(message, "Save As");
    EXPECT_EQ(folder, wxString::FromUTF8(m_dir.path()));
    EXPECT_EQ(name, "Result");
    EXPECT_EQ(wildcard, "Text files (*.txt)|*.txt|All files (*.*)|*.*||");
    EXPECT_TRUE(style & wxFD_SAVE);
    EXPECT_TRUE(style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(::access(m_dir.file("Result").c_str(), F_OK), -1) << "a cancelled dialog writes nothing";
    EXPECT_EQ(m_page->GetReportFolder(), wxString::FromUTF8(m_dir.path()));

    tdxReport::SetReportDialogHook({});
}

// The dialog started in a folder named in bytes that are no UTF-8, as an earlier save there
// leaves it, and answered with Return as a user saves: the report is written there, and the
// next dialog starts there again.
TEST_F(Report, SaveDialogInAFolderNamedInBytesNoUtf8)
{
    TDX_NEED_DISPLAY();
    ASSERT_NE(MakePage(), nullptr);
    ASSERT_TRUE(Compare(m_dir.write("left.txt", kLeft), m_dir.write("right.txt", kRight)));
    const std::string folder = m_dir.path() + "/r\xE9sultats";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const wxString named(folder.c_str(), *wxConvFileName);
    m_page->SetReportFolder(named);
    wxTimer answer;
    wxFileDialog* shown = nullptr;
    bool typed = false;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (typed || !shown || !shown->IsModal() || !shown->IsShownOnScreen())
            return;
        typed = true;
        // Typed once the window manager has given it the keyboard.
        EXPECT_TRUE(tdxtest::WaitFor([&] { return gtk_window_is_active(GTK_WINDOW(shown->GetHandle())) != FALSE; }));
        tdxtest::PressKeys("Return");
    });
    tdxReport::SetReportDialogHook([&](wxFileDialog& dialog) {
        shown = &dialog;
        answer.Start(50);
        const int result = dialog.ShowModal();
        answer.Stop();
        return result;
    });
    m_page->SaveReportAs(0);
    tdxReport::SetReportDialogHook({});
    EXPECT_TRUE(typed);
    EXPECT_TRUE(m_modals.messages.empty()) << m_modals.messages[0].text.utf8_string();
    std::string written;
    for (const char* name : {"/Result", "/Result.txt"})
        if (::access((folder + name).c_str(), F_OK) == 0)
            written = ReadBytes(folder + name);
    EXPECT_NE(written.find("left.txt"), std::string::npos) << "no report in the folder";
    EXPECT_EQ(m_page->GetReportFolder(), named);
}

} // namespace
