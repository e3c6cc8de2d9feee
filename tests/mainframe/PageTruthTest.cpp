// A compare that fails, is stopped or loses a file, and a file closed, in the real main
// window through real keys and clicks: what the user is told, what both panes show, the
// status bar's texts and result icon, and the output pane's last line.
#include "MainWindowFixture.h"

#include "app/tdxCommandIds.h"
#include "document/tdxPageModals.h"
#include "engine/EngineHost.h"
#include "engine/tdxMessages.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxColumnHost.h"
#include "panes/TDScrollBar.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "engine/CMainTextWrapper.h"
#include "options/tdxOptions.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/bmpbuttn.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// The mean colour of the result icon's place at the right end of the status bar.
wxColour IconColour(wxStatusBar* bar)
{
    const wxImage shot = tdxtest::Capture(bar);
    long sum[3] = {0, 0, 0};
    long count = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = std::max(0, shot.GetWidth() - 50); x < shot.GetWidth(); ++x, ++count) {
            sum[0] += shot.GetRed(x, y);
            sum[1] += shot.GetGreen(x, y);
            sum[2] += shot.GetBlue(x, y);
        }
    return count ? wxColour(sum[0] / count, sum[1] / count, sum[2] / count) : wxColour();
}

// How many pixels of a window, as it is on screen, are darker than a grey of that level.
int PixelsDarkerThan(wxWindow* window, int level)
{
    const wxImage shot = tdxtest::Capture(window);
    if (!shot.IsOk())
        return 0;
    int dark = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * level)
                ++dark;
    return dark;
}

// Whether a pane draws anything beyond its background (text, line numbers).
bool PaneShowsText(wxWindow* pane)
{
    return PixelsDarkerThan(pane, 110) > 4;
}

// Whether the difference map shows anything (a difference's pale mark, the marker of the rows
// in view) where the user looks: a map that is hidden or blank shows nothing.
bool MapShowsMarks(wxWindow* map)
{
    return map && map->IsShownOnScreen() && PixelsDarkerThan(map, 245) > 4;
}

// A machine short of memory: the installed application answers as before, but with a few
// bytes free, while it lives.
class LittleMemory : public tdxEngineApp {
public:
    LittleMemory() : m_app(tdxGetEngineApp()) { tdxSetEngineApp(this); }
    ~LittleMemory() override { tdxSetEngineApp(&m_app); }
    bool GetJobRecord(uint32_t id, uint32_t* stop, int64_t* count) override { return m_app.GetJobRecord(id, stop, count); }
    void CountJob(uint32_t id, bool up) override { m_app.CountJob(id, up); }
    int64_t SetStopFlag(uint32_t id, bool stop) override { return m_app.SetStopFlag(id, stop); }
    void RemoveJobRecord(uint32_t id) override { m_app.RemoveJobRecord(id); }
    bool CheckFreeMemory(uint64_t, uint64_t*) override { return false; }
    uint64_t GetFreeMemory() override { return 1024; }
    bool PostProgressText(stProgressTextItem* item, bool unhandled) override { return m_app.PostProgressText(item, unhandled); }

private:
    tdxEngineApp& m_app;
};

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Two files long enough that a compare of them is still running when Stop is clicked.
void WriteLongPair(const std::string& a, const std::string& b)
{
    std::string one, two;
    for (int i = 0; i < 2000000; ++i) {
        one += "line " + std::to_string(i) + "\n";
        two += "line " + std::to_string(i % 3 ? i : i + 1) + "\n";
    }
    WriteFile(a, one);
    WriteFile(b, two);
}

} // namespace

class PageTruth : public MainWindowTest {
public:
    tdMDIChildFrame* Page() const { return m_main->GetActiveComparePage(); }
    CListCtrlText3Ex* Pane(int pane) const
    {
        CTextModes* view = Page() ? Page()->GetMainView() : nullptr;
        return view ? view->m_pFilePane[pane - 1] : nullptr;
    }
    wxToolBar* HeaderBar(int pane) const { return Page()->GetPaneHeader(pane)->GetToolBar(); }
    // The main window's toolbar that carries a command.
    wxToolBar* MainBarWith(int id) const
    {
        for (wxWindow* child : m_main->GetChildren())
            if (auto* bar = dynamic_cast<wxToolBar*>(child); bar && bar->FindById(id))
                return bar;
        return nullptr;
    }
    wxString Verdict() const { return StatusText(4); }
    bool Idle()
    {
        return tdxtest::WaitFor([&] { return !Page()->IsBusy(); }, 60000) && (tdxtest::WaitIdle(150), true);
    }
};

// What the user sees once a case has run.
struct Seen {
    std::vector<wxString> told;
    int32_t rows1 = 0;
    int32_t rows2 = 0;
    bool text1 = false;
    bool text2 = false;
    bool map = false;
    wxString counts;
    wxString verdict;
    bool iconOfDifferent = false;
};

TEST_F(PageTruth, EveryFailedStoppedOrClosedCompareShowsOnlyWhatThePanesHold)
{
    TDX_NEED(MakeMainWindow(), "a display");
    // Whole on the screen, status bar included.
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1400, 900))); // every main tool shown
    const std::string a = m_dir.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = m_dir.write("b.txt", "one\n2\nthree\nfour\n");
    const std::string odd = m_dir.write("odd.txt", "abcd\n"); // five bytes: no 16-bit text
    const std::string c = m_dir.write("c.txt", "alpha\nbeta\n");
    const wxString pairCounts = "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff";

    struct Case {
        const char* name;
        std::string first;
        std::function<void(PageTruth&)> act;
        // Expected: what is told (a part of each message), rows of both panes, counts, verdict,
        // and the progress field's word of how the last compare ended.
        std::vector<wxString> told;
        bool rows1;
        bool rows2;
        wxString counts;
        wxString verdict;
        wxString progress;
        // Pane 2 holds an empty file: filler rows facing file 1's lines, and no text.
        bool empty2 = false;
        // Refused before anything was read again: the compare shown stays current while told.
        bool keptWhileTold = false;
        // The output pane's last line, where the entry of the compare ends (empty: not read).
        wxString lastOutput = {};
        // Both boxes still name the files: F5 compares them again.
        bool refreshAgain = false;
    };
    // Running as root, as CI does, the bits of a file deny reading it as they do for a user.
    tdxtest::HonourFilePermissions permissions;
    tdxProgressToWindow progress(m_main);
    const std::vector<Case> cases = {
        {"odd-length file read as Unicode", odd,
         [&](PageTruth& t) {
             // The encoding tool's menu: Ansi, Unicode, ...
             tdxtest::ClickThenKeys(t.HeaderBar(1), tdxtest::ToolPoint(t.HeaderBar(1), ID_ENCODING_TOOL_BASE + 1),
                                    "Down Down Return");
         },
         {"The file holds an odd number of bytes"}, true, true, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 4 Line(s) diff",
         "Different", "Complete", false, true},
        {"file deleted before F5", a,
         [&](PageTruth& t) {
             std::filesystem::remove(b);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
         },
         {"Cannot open file: " + wxString::FromUTF8(b) + ": No such file or directory"}, true, false, "", "Nothing",
         "Complete", false, false, "Nothing to compare"},
        {"first file deleted before F5", a,
         [&](PageTruth& t) {
             std::filesystem::remove(a);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
         },
         {"Cannot open file: " + wxString::FromUTF8(a) + ": No such file or directory"}, false, true,
         "Pair [ 1 - 2 ] - 0 Block(s) diff   N/A : 0 Line(s) diff", "Nothing", "Complete", false, false,
         "Nothing to compare"},
        // The readable file stays drawn, as beside a deleted one.
        {"file unreadable before F5", a,
         [&](PageTruth& t) {
             std::filesystem::permissions(b, std::filesystem::perms::none);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
         },
         {"Cannot open file: " + wxString::FromUTF8(b) + ": Permission denied"}, true, false, "", "Nothing",
         "Complete", false, false, "Nothing to compare"},
        {"file truncated before the compare", a,
         [&](PageTruth& t) {
             WriteFile(b, "");
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
         },
         {}, true, true, "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 0 Line(s) diff", "Different", "Complete", true},
        {"a compare refused for want of memory", a,
         [&](PageTruth& t) {
             LittleMemory little;
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
             // The refusal is the compare's own end: the short memory lasts until it.
             ASSERT_TRUE(tdxtest::WaitFor([&] { return t.Verdict() == "Nothing" && !t.Page()->IsBusy(); }, 60000));
             t.Page()->WaitForJobEnd(); // no worker asks it any more
         },
         {"Unable to allocate memory!"}, false, false, "", "Nothing", "Failure"},
        {"Close tool on pane 1", a,
         [&](PageTruth& t) { tdxtest::Click(t.HeaderBar(1), tdxtest::ToolPoint(t.HeaderBar(1), ID_CLOSE_TOOL)); },
         {}, false, true, "Pair [ 1 - 2 ] - 0 Block(s) diff   N/A : 0 Line(s) diff", "Nothing", "Complete"},
        {"Close tool on pane 2", a,
         [&](PageTruth& t) { tdxtest::Click(t.HeaderBar(2), tdxtest::ToolPoint(t.HeaderBar(2), ID_CLOSE_TOOL)); },
         {}, true, false, "", "Nothing", "Complete"},
        {"Close All Files", a,
         [&](PageTruth& t) {
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("ctrl+alt+f");
         },
         {}, false, false, "", "Nothing", "Complete"},
        {"Open First", a,
         [&](PageTruth& t) {
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("ctrl+l"); // the chosen file is compared with the other at once
         },
         {}, true, true, "Pair [ 1 - 2 ] - 1 Block(s) diff   2 : 4 Line(s) diff", "Different", "Complete"},
        {"Open First of a file gone, its path removed from the history", a,
         [&](PageTruth& t) {
             std::filesystem::remove(c);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("ctrl+l");
         },
         {"Do you wish to remove this filepath from the history?"}, false, true,
         "Pair [ 1 - 2 ] - 0 Block(s) diff   N/A : 0 Line(s) diff", "Nothing", "Complete"},
        {"Stop during a long compare", a,
         [&](PageTruth& t) {
             WriteLongPair(a, b);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::RunTool({"xdotool", "key", "F5"});
             ASSERT_TRUE(tdxtest::WaitFor([&] { return t.Page()->IsBusy(); }, 10000));
             wxToolBar* bar = t.MainBarWith(ID_NOGRP_STOP_COMPARE);
             ASSERT_NE(bar, nullptr);
             const wxPoint stop = tdxtest::ToolPoint(bar, ID_NOGRP_STOP_COMPARE);
             ASSERT_NE(stop, wxDefaultPosition) << "the Stop tool is shown";
             tdxtest::Click(bar, stop);
         },
         {}, false, false, "", "Nothing", "Aborted", false, false, "Aborted", true},
        {"Stop between two steps of a compare", a,
         [&](PageTruth& t) {
             tdxCompareHold hold;
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
             ASSERT_TRUE(hold.WaitHeld());
             wxToolBar* bar = t.MainBarWith(ID_NOGRP_STOP_COMPARE);
             ASSERT_NE(bar, nullptr);
             const uint32_t stops = t.Page()->m_nStopWord.load();
             tdxtest::Click(bar, tdxtest::ToolPoint(bar, ID_NOGRP_STOP_COMPARE));
             ASSERT_TRUE(tdxtest::WaitFor([&] { return t.Page()->m_nStopWord.load() != stops; }));
             hold.Release();
         },
         {}, false, false, "", "Nothing", "Aborted", false, false, "Aborted", true},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::error_code gone;
        std::filesystem::permissions(b, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, gone);
        WriteFile(a, "one\ntwo\nthree\n");
        WriteFile(b, "one\n2\nthree\nfour\n");
        ToldModals modals;
        modals.openAnswer = wxString::FromUTF8(c);
        std::vector<wxString> countsWhileAsked;
        const bool oddFirst = test.first == odd;
        ASSERT_TRUE(CompareFiles(test.first, b,
                                 oddFirst ? wxString("Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 4 Line(s) diff") : pairCounts));
        ASSERT_TRUE(tdxtest::Activate(m_main));
        const wxColour different = IconColour(m_main->GetStatusBar());
        std::vector<int32_t> rowsWhileAsked;
        modals.whileAsked = [&] {
            tdxtest::WaitIdle(300);
            countsWhileAsked.push_back(StatusText(3));
            rowsWhileAsked.push_back(Pane(1)->GetItemCount() + Pane(2)->GetItemCount());
        };
        test.act(*this);
        ASSERT_TRUE(Idle());
        // The pointer away from the tools, so that no tooltip covers a pane.
        tdxtest::RunTool({"xdotool", "mousemove", "0", "0"});
        tdxtest::WaitIdle(400);
        Seen seen;
        seen.told = modals.told;
        seen.rows1 = Pane(1) ? Pane(1)->GetItemCount() : 0;
        seen.rows2 = Pane(2) ? Pane(2)->GetItemCount() : 0;
        seen.text1 = PaneShowsText(Pane(1));
        seen.text2 = PaneShowsText(Pane(2));
        seen.map = MapShowsMarks(Page()->GetMainView()->m_pMapList[0]);
        seen.counts = StatusText(3);
        seen.verdict = StatusText(4);
        EXPECT_EQ(StatusText(1), test.progress) << "the progress field says how the compare ended";
        seen.iconOfDifferent = IconColour(m_main->GetStatusBar()) == different;
        ASSERT_EQ(seen.told.size(), test.told.size()) << (seen.told.empty() ? "" : seen.told[0].utf8_string());
        for (size_t i = 0; i < test.told.size(); ++i)
            EXPECT_NE(seen.told[i].find(test.told[i]), wxString::npos) << seen.told[i].utf8_string();
        EXPECT_EQ(seen.rows1 > 0, test.rows1) << seen.rows1;
        EXPECT_EQ(seen.rows2 > 0, test.rows2) << seen.rows2;
        EXPECT_EQ(seen.text1, test.rows1);
        EXPECT_EQ(seen.text2, test.rows2 && !test.empty2);
        EXPECT_EQ(seen.map, test.rows1 && test.rows2) << "the map shows a compare only while both panes do";
        EXPECT_EQ(seen.counts, test.counts);
        for (const wxString& counts : countsWhileAsked)
            EXPECT_EQ(counts, test.keptWhileTold ? test.counts : wxString())
                << "no counts of a compare no longer shown while the user is told, those of one still shown";
        for (int32_t rows : rowsWhileAsked)
            EXPECT_EQ(rows > 0, test.keptWhileTold) << "no rows of a compare no longer shown while the user is told";
        // An empty pane keeps no thumb of a text it no longer shows.
        for (int pane = 1; pane <= 2; ++pane) {
            if (!(pane == 1 ? test.rows1 : test.rows2)) {
                const TDScrollBar* bar = Page()->m_aPaneBar[pane - 1];
                EXPECT_LE(bar->GetRange(), std::max(1, bar->GetThumbSize())) << "pane " << pane << ": nothing to scroll";
            }
        }
        EXPECT_EQ(seen.verdict, test.verdict);
        EXPECT_EQ(seen.iconOfDifferent, test.verdict == "Different");
        EXPECT_EQ(StatusText(0).find("_("), wxString::npos) << StatusText(0).utf8_string();
        EXPECT_EQ(StatusText(1).find("_("), wxString::npos) << StatusText(1).utf8_string();
        if (!test.lastOutput.empty()) {
            std::vector<wxString> lines = OutputLines();
            while (!lines.empty() && lines.back().empty())
                lines.pop_back();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), test.lastOutput) << "the entry ends in what the compare found";
            // It names the file it could not open and why, as the box did (which may be silenced).
            for (const wxString& told : test.told) {
                if (told.StartsWith("Cannot open file: ")) {
                    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const wxString& l) { return l == told; }))
                        << "the entry names " << told.utf8_string();
                }
            }
        }
        if (test.refreshAgain) {
            WriteFile(a, "one\ntwo\nthree\n");
            WriteFile(b, "one\n2\nthree\nfour\n");
            ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
            tdxtest::PressKeys("F5");
            EXPECT_TRUE(tdxtest::WaitFor([&] { return !Page()->IsBusy() && StatusText(3) == pairCounts; }, 60000))
                << "F5 after the stop: \"" << StatusText(3).utf8_string() << "\"";
            EXPECT_EQ(StatusText(1), "Complete");
        }
    }
}

// The counts and the result word are drawn whole, left of the icon, at every width down to
// the window's least, for few differences and for many (wide counts).
TEST_F(PageTruth, TheResultIconAndTheCountsStayWholeAtEverySize)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    wxStatusBar* bar = m_main->GetStatusBar();
    wxWindow* icon = nullptr;
    for (wxWindow* child : bar->GetChildren())
        icon = child;
    ASSERT_NE(icon, nullptr);
    // Where a field's text is drawn: its first and last dark columns (-1 when none), the
    // icon's place left out.
    const auto inkColumns = [&](const wxImage& shot, const wxRect& field, const wxRect& place) {
        int first = -1, last = -1;
        for (int x = std::max(0, field.x); x <= field.GetRight() && x < shot.GetWidth(); ++x) {
            if (x >= place.x && x <= place.GetRight())
                continue;
            for (int y = std::max(0, field.y); y <= field.GetBottom() && y < shot.GetHeight(); ++y)
                if (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 120) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        }
        return std::pair<int, int>(first, last);
    };

    std::string many1, many2;
    for (int i = 0; i < 200000; ++i) {
        many1 += "line " + std::to_string(i) + "\n";
        many2 += (i % 2 ? "other " : "line ") + std::to_string(i) + "\n";
    }
    struct Pair {
        const char* name;
        std::string a, b;
        wxString counts;
    };
    for (const Pair& pair : {Pair{"few differences", "one\ntwo\nthree\n", "one\n2\nthree\nfour\n",
                                  "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"},
                             Pair{"many differences", many1, many2,
                                  "Pair [ 1 - 2 ] - 100000 Block(s) diff   100000 : 100000 Line(s) diff"}}) {
        SCOPED_TRACE(pair.name);
        ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1200, 800)));
        ASSERT_TRUE(CompareFiles(m_dir.write("a.txt", pair.a), m_dir.write("b.txt", pair.b), pair.counts));
        struct Size {
            wxSize size;
            bool maximise;
        };
        for (const Size& test : {Size{m_main->GetMinSize(), false}, Size{wxSize(900, 700), false},
                                 Size{wxSize(1200, 800), false}, Size{wxSize(1500, 900), false}, Size{wxSize(), true}}) {
            SCOPED_TRACE(test.maximise ? std::string("maximised") : std::to_string(test.size.x));
            if (test.maximise)
                ASSERT_TRUE(tdxtest::MaximizeTop(m_main));
            else
                ASSERT_TRUE(tdxtest::ResizeTop(m_main, test.size));
            tdxtest::WaitIdle(200);
            ASSERT_EQ(StatusText(4), "Different");
            const wxRect place = icon->GetRect();
            EXPECT_EQ(place.x, bar->GetSize().x - 30) << "30 px from the bar's right end";
            EXPECT_LE(place.GetRight(), bar->GetSize().x);
            const wxImage shot = tdxtest::Capture(bar);
            ASSERT_TRUE(shot.IsOk());
            // Each text drawn as wide as it is, all of it left of the icon.
            int end = 0;
            for (const int field : {3, 4}) {
                SCOPED_TRACE("field " + std::to_string(field));
                wxRect rect;
                ASSERT_TRUE(bar->GetFieldRect(field, rect));
                const auto [first, last] = inkColumns(shot, rect, place);
                ASSERT_GE(first, 0) << "its text is drawn";
                EXPECT_GE(last - first + 4, bar->GetTextExtent(StatusText(field)).x) << "drawn whole, not cut";
                EXPECT_GT(first, end) << "right of the field before";
                EXPECT_LT(last, place.x) << "the icon covers none of it";
                end = last;
            }
            // What is on screen there is the icon.
            const wxImage drawn = tdxtest::Capture(icon);
            ASSERT_TRUE(drawn.IsOk());
            const wxPoint middle(place.x + place.width / 2, place.y + place.height / 2);
            EXPECT_EQ(wxColour(shot.GetRed(middle.x, middle.y), shot.GetGreen(middle.x, middle.y), shot.GetBlue(middle.x, middle.y)),
                      wxColour(drawn.GetRed(place.width / 2, place.height / 2), drawn.GetGreen(place.width / 2, place.height / 2),
                               drawn.GetBlue(place.width / 2, place.height / 2)));
            if (test.maximise) {
                ASSERT_TRUE(tdxtest::MaximizeTop(m_main, false));
            }
        }
    }
}

// A compare that ends early puts each box back on its list's first path: shown as the box's
// width holds it now, not as shortened when the path was listed in a narrower window, and
// still the box's path.
TEST_F(PageTruth, AnEarlyEndShowsEachPathAsTheBoxNowHoldsIt)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(800, 700)));
    // Paths of the test's own length (the temporary folder's name may be of any): too wide for
    // the box at 800 px, whole at 1400.
    tdxtest::TempDir root("/tmp");
    const std::string odd = root.write("odd.txt", "abcd\n");
    const std::string b = root.write("b.txt", "one\n2\nthree\nfour\n");
    ASSERT_TRUE(CompareFiles(odd, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 4 Line(s) diff"));
    tdxComboBox* box = Page()->GetPaneHeader(1)->GetPathBox();
    ASSERT_NE(box->GetValue().find("(...)/"), wxString::npos) << "listed shortened at 800 px";
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1400, 900)));
    tdxtest::WaitIdle(200);
    EXPECT_EQ(box->GetString(0), wxString::FromUTF8(odd)) << "the list is shown as the box now holds it";
    ToldModals modals;
    ASSERT_TRUE(tdxtest::Activate(m_main));
    tdxtest::ClickThenKeys(HeaderBar(1), tdxtest::ToolPoint(HeaderBar(1), ID_ENCODING_TOOL_BASE + 1), "Down Down Return");
    ASSERT_TRUE(Idle());
    ASSERT_EQ(modals.told.size(), 1u);
    EXPECT_EQ(box->GetValue(), wxString::FromUTF8(odd));
    EXPECT_EQ(box->GetPath(), wxString::FromUTF8(odd));
}

// A refused encoding pick keeps the encoding the user last had in force: after EBCDIC, a
// pick of Unicode on a file of an odd number of bytes is told once, naming the file and
// why, while the panes go on showing the text as read in EBCDIC; the tool shows EBCDIC still.
TEST_F(PageTruth, ARefusedEncodingKeepsTheLastPickAndThePanesShown)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1400, 900)));
    const std::string odd = m_dir.write("odd.txt", "abcd\n"); // five bytes
    const std::string b = m_dir.write("b.txt", "one\n2\nthree\nfour\n");
    ASSERT_TRUE(CompareFiles(odd, b, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 4 Line(s) diff"));
    ToldModals modals;
    ASSERT_TRUE(tdxtest::Activate(m_main));
    wxToolBar* bar = HeaderBar(1);
    const int tool = ID_ENCODING_TOOL_BASE + 1;
    const auto toolPicture = [&] {
        const wxImage shot = tdxtest::Capture(bar);
        const wxPoint at = tdxtest::ToolPoint(bar, tool);
        return shot.GetSubImage(wxRect(at.x - 8, at.y - 8, 16, 16));
    };
    const wxImage ansi = toolPicture();
    // EBCDIC, the menu's eighth entry.
    tdxtest::ClickThenKeys(bar, tdxtest::ToolPoint(bar, tool), "Down Down Down Down Down Down Down Down Return");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return bar->GetToolShortHelp(tool) == "EBCDIC" && !Page()->IsBusy(); }));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(modals.told.empty());
    // The pointer away from the tool before each picture: its tooltip, which under load came up
    // at one picture and not at the other, would cover a pane, and its hover would change the tool.
    const auto pointerAway = [] {
        tdxtest::RunTool({"xdotool", "mousemove", "0", "0"});
        tdxtest::WaitIdle(300);
    };
    pointerAway();
    const wxImage ebcdic = toolPicture();
    ASSERT_GT(tdxtest::ComparePictures(ansi, ebcdic).m_nPixels, 0) << "the tool's picture tells the encoding";
    // The rows a pane shows (its scroll bar below them left out).
    const auto rows = [](wxWindow* pane) {
        const wxImage shot = tdxtest::Capture(pane);
        return shot.GetSubImage(wxRect(0, 0, shot.GetWidth(), std::max(1, shot.GetHeight() - 40)));
    };
    const auto same = [&](wxWindow* pane, const wxImage& before) {
        return tdxtest::ComparePictures(rows(pane), before).m_nPixels == 0;
    };
    const wxImage pane1 = rows(Pane(1));
    const wxImage pane2 = rows(Pane(2));
    ASSERT_TRUE(PaneShowsText(Pane(1)));
    const wxString counts = StatusText(3);

    // Unicode: refused. While it is told, both panes show what they showed.
    std::vector<bool> shownWhileTold;
    modals.whileAsked = [&] {
        pointerAway();
        shownWhileTold.push_back(same(Pane(1), pane1) && same(Pane(2), pane2));
    };
    bool busy = false;
    tdxtest::ClickThenKeys(bar, tdxtest::ToolPoint(bar, tool), "Down Down Return");
    ASSERT_TRUE(tdxtest::WaitFor([&] {
        busy = busy || Page()->IsBusy();
        return !modals.told.empty();
    }));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(modals.told.size(), 1u) << "told once";
    EXPECT_EQ(modals.told[0],
              wxString::FromUTF8(odd) + "\nThe file holds an odd number of bytes, so it is no 16-bit text.");
    EXPECT_EQ(shownWhileTold, std::vector<bool>{true}) << "the panes went blank while it was told";
    EXPECT_FALSE(busy) << "nothing was read again for a pick refused";
    // After it: the encoding in force is still EBCDIC, on the tool and in the panes.
    EXPECT_EQ(bar->GetToolShortHelp(tool), "EBCDIC");
    EXPECT_EQ(tdxtest::ComparePictures(toolPicture(), ebcdic).m_nPixels, 0) << "the tool shows EBCDIC";
    EXPECT_TRUE(same(Pane(1), pane1)) << "the text read in EBCDIC";
    EXPECT_TRUE(same(Pane(2), pane2));
    EXPECT_EQ(StatusText(3), counts);
    EXPECT_EQ(StatusText(4), "Different");
}

namespace {

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string NameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

class PageWalk : public PageTruth {
public:
    tdxComboBox* Box(int pane) const { return Page()->GetPaneHeader(pane)->GetPathBox(); }
    // The texts a file pane draws, row by row, as its paint reads them (filler rows hold none).
    std::vector<std::string> PaneLines(int pane) const
    {
        std::vector<std::string> lines;
        CTextModes* view = Page() ? Page()->GetMainView() : nullptr;
        CMainTextWrapper* facade = view ? view->GetFacade() : nullptr;
        tdSessionDetails* session = Page() ? Page()->GetSessionRecord() : nullptr;
        if (!facade || !session || Page()->IsBusy() || !facade->IsViewBuilt() || !session->IsFilePresent(pane))
            return lines;
        const uint8_t slot = pane == 1 ? 0 : 1;
        for (int32_t row = 0; row < Pane(pane)->GetItemCount(); ++row) {
            const int32_t modelRow = view->MapDisplayLine(slot, row, pane, 0);
            const char* text = facade->GetLineText(slot, modelRow + 1, false);
            const uint32_t length = facade->GetLineLength(slot, modelRow + 1, false);
            if (!text || length == 0)
                continue;
            std::string line(text, length);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // Each pane shows nothing or the lines of the file its box names, and the tab names the
    // boxes' files.
    ::testing::AssertionResult PanesShowTheirBoxes() const
    {
        for (int pane = 1; pane <= 2; ++pane) {
            const std::string named = Box(pane)->GetPath().utf8_string();
            const std::vector<std::string> shown = PaneLines(pane);
            if (!shown.empty() && (named.empty() || shown != LinesOf(ReadFile(named))))
                return ::testing::AssertionFailure() << "pane " << pane << " shows another file than " << named;
            if (!named.empty() && Page()->GetTitle().find(wxString::FromUTF8(NameOf(named))) == wxString::npos)
                return ::testing::AssertionFailure() << "the tab " << Page()->GetTitle().utf8_string() << " does not name "
                                                     << named;
        }
        return ::testing::AssertionSuccess();
    }
    // A path typed over the box's text, as a user does.
    void TypePath(int pane, const std::string& path)
    {
        ASSERT_TRUE(tdxtest::FocusOn(Box(pane)));
        tdxtest::PressKeys("ctrl+a");
        tdxtest::TypeText(wxString::FromUTF8(path));
        ASSERT_TRUE(tdxtest::WaitFor([&] { return Box(pane)->GetValue() == wxString::FromUTF8(path); }));
    }
    // Whether the menu shows a command enabled once it is opened (the toolkit brings a
    // menu's items up to date as it opens).
    bool MenuShowsEnabled(const std::string& menuKey, int id)
    {
        tdxtest::PressKeys(menuKey);
        tdxtest::WaitIdle(200);
        wxMenuItem* item = m_main->GetMenuBar()->FindItem(id);
        const bool enabled = item && item->IsEnabled();
        tdxtest::PressKeys("Escape");
        tdxtest::WaitIdle(100);
        return enabled;
    }
    bool GoLit() const { return Page()->GetGoButton() && Page()->GetGoButton()->IsEnabled(); }
    // F5 pressed in pane 1, and the compare it may start over.
    void PressF5()
    {
        ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
        tdxtest::PressKeys("F5");
        ASSERT_TRUE(Idle());
    }
    // The two files every case starts from.
    void WritePair(std::string& a, std::string& b)
    {
        a = m_dir.write("a.txt", "one\ntwo\nthree\n");
        b = m_dir.write("b.txt", "one\n2\nthree\nfour\n");
    }
    // The panes' own messages are collected with the page's (ToldModals answers both).
    ~PageWalk() override { tdxSetEngineMessages(nullptr); }
    void SetUpWindow()
    {
        tdxSetEngineMessages(&tdxPageMessages());
        tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
        ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1400, 900)));
    }
};

// One file compared with itself and gone since is told once, not once a pane.
TEST_F(PageWalk, OneFileInBothPanesGoneIsToldOnce)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    ASSERT_TRUE(CompareFiles(a, a, "Pair [ 1 - 2 ] - 0 Block(s) diff   0 : 0 Line(s) diff"));
    std::filesystem::remove(a);
    ToldModals modals;
    PressF5();
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !modals.told.empty(); }));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(modals.told.size(), 1u) << modals.told.back().utf8_string();
    EXPECT_EQ(modals.told[0], "Cannot open file: " + wxString::FromUTF8(a) + ": No such file or directory");
    EXPECT_TRUE(PaneLines(1).empty());
    EXPECT_TRUE(PaneLines(2).empty());
}

// A file changed outside while its pane holds it is read again by the next compare, whatever
// the page did with it between (the file looked at again without being read: the other pane
// closed, its encoding shown).
TEST_F(PageWalk, AFileChangedOutsideIsReadByTheNextCompare)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    struct Case {
        const char* name;
        std::function<void(PageWalk&)> between;
    };
    const std::vector<Case> cases = {
        {"nothing between", [](PageWalk&) {}},
        {"the other pane closed", [&a](PageWalk& t) {
             tdxtest::Click(t.HeaderBar(1), tdxtest::ToolPoint(t.HeaderBar(1), ID_CLOSE_TOOL));
             ASSERT_TRUE(tdxtest::WaitFor([&] { return t.PaneLines(1).empty(); }));
             t.TypePath(1, a);
             tdxtest::PressKeys("Return");
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WriteFile(b, "one\n2\nthree\nfour\n");
        ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
        // Grown, with a time of its own.
        std::ofstream(b, std::ios::binary | std::ios::app) << "five\n";
        std::filesystem::last_write_time(b, std::filesystem::last_write_time(b) + std::chrono::seconds(5));
        ASSERT_TRUE(Idle());
        test.between(*this);
        ASSERT_TRUE(Idle());
        PressF5();
        const std::vector<std::string> grown = LinesOf(ReadFile(b));
        EXPECT_TRUE(tdxtest::WaitFor(
            [&] {
                return !Page()->IsBusy() && PaneLines(2) == grown &&
                       StatusText(3) == "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 3 Line(s) diff";
            },
            60000))
            << StatusText(3).utf8_string();
        EXPECT_TRUE(PanesShowTheirBoxes());
    }
}

// F5 reads every file again, also one rewritten outside keeping its time: its old text is
// not shown as the new compare.
TEST_F(PageWalk, F5ReadsAFileRewrittenKeepingItsTime)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    const auto time = std::filesystem::last_write_time(b);
    WriteFile(b, "ONE\n2\nthree\nfour\n");
    std::filesystem::last_write_time(b, time);
    PressF5();
    EXPECT_TRUE(tdxtest::WaitFor(
        [&] {
            return !Page()->IsBusy() && PaneLines(2) == LinesOf(ReadFile(b)) &&
                   StatusText(3) == "Pair [ 1 - 2 ] - 2 Block(s) diff   2 : 3 Line(s) diff";
        },
        60000))
        << StatusText(3).utf8_string();
}

// A compare that finds the other pane's file gone, a folder or unreadable tells it once,
// with the system's reason, and that pane lets go of it (its box keeps the path to be
// mended, its encoding tool is off); the file that can be read is compared alone and stays
// drawn.
TEST_F(PageWalk, AFileThatCannotBeReadLeavesItsPaneAndTheOtherStaysDrawn)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    // Running as root, as CI does, the bits of a file deny reading it as they do for a user.
    tdxtest::HonourFilePermissions permissions;
    std::string a, b;
    WritePair(a, b);
    const std::string e = m_dir.write("e.txt", "one\ntwo\n");
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"gone", [&b] { std::filesystem::remove(b); }, "No such file or directory"},
        {"a folder now",
         [&b] {
             std::filesystem::remove(b);
             std::filesystem::create_directory(b);
         },
         "is a folder, not a file"},
        {"unreadable", [&b] { std::filesystem::permissions(b, std::filesystem::perms::none); }, "Permission denied"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(b);
        WriteFile(b, "one\n2\nthree\nfour\n");
        ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
        test.breakIt();
        ToldModals modals;
        // Another file for pane 1: its compare reads pane 2's file again and fails.
        TypePath(1, e);
        tdxtest::PressKeys("Return");
        ASSERT_TRUE(tdxtest::WaitFor([&] { return !modals.told.empty(); }));
        ASSERT_TRUE(tdxtest::WaitFor([&] { return PaneLines(1) == LinesOf(ReadFile(e)); }));
        ASSERT_TRUE(Idle());
        ASSERT_EQ(modals.told.size(), 1u) << modals.told.back().utf8_string();
        EXPECT_EQ(modals.told[0], "Cannot open file: " + wxString::FromUTF8(b) + ": " + test.reason);
        EXPECT_EQ(Box(2)->GetPath(), wxString::FromUTF8(b));
        EXPECT_FALSE(Page()->GetSessionRecord()->IsFilePresent(2));
        EXPECT_FALSE(HeaderBar(2)->GetToolEnabled(ID_ENCODING_TOOL_BASE + 2)) << "no file to read in another encoding";
        EXPECT_TRUE(PaneLines(2).empty());
        EXPECT_EQ(Page()->GetTitle(), "e.txt");
        std::error_code kept;
        std::filesystem::permissions(b, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, kept);
    }
}

// A path put into a box is read when it is compared, also when its file carries the time of
// the file it replaces (a copy made with its times, or one written in the same millisecond).
TEST_F(PageWalk, ANewPathIsReadWhateverTimeItsFileCarries)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    const auto timedAs = [&](const char* name, const std::string& text, const std::string& model) {
        const std::string path = m_dir.write(name, text);
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(model));
        return path;
    };
    struct Case {
        const char* name;
        int pane;
        std::string path;
        const char* keys; // null: a click on Go
        wxString verdict;
    };
    const std::vector<Case> cases = {
        {"another file in box 2, Ctrl+F5", 2, timedAs("c.txt", "one\nzwei\nthree\n", b), "ctrl+F5", "Different"},
        {"a copy of file 1 in box 2, Go", 2, timedAs("d.txt", "one\ntwo\nthree\n", b), nullptr, "Match"},
        {"a copy of file 2 in box 1, Ctrl+F5", 1, timedAs("e.txt", "one\n2\nthree\nfour\n", a), "ctrl+F5", "Match"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
        TypePath(test.pane, test.path);
        if (test.keys)
            tdxtest::PressKeys(test.keys);
        else
            tdxtest::Click(Page()->GetGoButton());
        const std::vector<std::string> expected = LinesOf(ReadFile(test.path));
        const auto shown = [&] { return !Page()->IsBusy() && PaneLines(test.pane) == expected && Verdict() == test.verdict; };
        EXPECT_TRUE(tdxtest::WaitFor(shown, 60000)) << Verdict().utf8_string();
        EXPECT_TRUE(PanesShowTheirBoxes());
        // F5 reads the same two files again.
        PressF5();
        EXPECT_TRUE(tdxtest::WaitFor(shown, 60000)) << Verdict().utf8_string();
        EXPECT_TRUE(PanesShowTheirBoxes());
    }
}

// F5 is shown enabled exactly when it compares again; while Go is lit (a box edited, an
// ignore option changed, a compare ended early) it is shown disabled and does nothing.
TEST_F(PageWalk, F5IsShownEnabledExactlyWhenItCompares)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    const std::string c = m_dir.write("c.txt", "alpha\n");
    struct Case {
        const char* name;
        std::function<void(PageWalk&)> act;
        bool f5; // F5 shown enabled
    };
    const std::vector<Case> cases = {
        {"a compare shown", [](PageWalk&) {}, true},
        {"a box edited", [&](PageWalk& t) { t.TypePath(2, c); }, false},
        {"an ignore option ticked",
         [&](PageWalk& t) {
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("alt+o");
             tdxtest::WaitIdle(300);
             tdxtest::PressKeys("g"); // I&gnore Case
             ASSERT_TRUE(tdxtest::WaitFor([&] { return m_main->GetMenuBar()->FindItem(ID_OPTIONS_FILE_IGNORE_CASE)->IsChecked(); }));
         },
         false},
        {"a file that could not be read, put back",
         [&](PageWalk& t) {
             ToldModals modals;
             std::filesystem::remove(b);
             std::filesystem::create_directory(b);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
             ASSERT_TRUE(tdxtest::WaitFor([&] { return !modals.told.empty() && !t.Page()->IsBusy(); }, 60000));
             std::filesystem::remove(b);
             WriteFile(b, "one\n2\nthree\nfour\n");
         },
         true}, // the folder left its pane: F5 compares the file that stays
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WriteFile(b, "one\n2\nthree\nfour\n");
        ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
        ASSERT_TRUE(tdxtest::Activate(m_main));
        test.act(*this);
        ASSERT_TRUE(Idle());
        const std::vector<std::string> before = PaneLines(1);
        const bool shown = MenuShowsEnabled("alt+v", ID_VIEW_REFRESH);
        EXPECT_EQ(shown, test.f5);
        EXPECT_FALSE(shown && GoLit()) << "F5 is not offered beside a lit Go";
        // Whatever F5 would read is new on disk.
        WriteFile(a, "one\ntwo\nthree\nfive\n");
        PressF5();
        if (shown)
            EXPECT_TRUE(tdxtest::WaitFor([&] { return PaneLines(1) == LinesOf(ReadFile(a)); }, 60000)) << "F5 compared";
        else
            EXPECT_EQ(PaneLines(1), before) << "F5 did nothing";
        WriteFile(a, "one\ntwo\nthree\n");
        if (m_main->GetMenuBar()->FindItem(ID_OPTIONS_FILE_IGNORE_CASE)->IsChecked()) {
            wxCommandEvent untick(wxEVT_MENU, ID_OPTIONS_FILE_IGNORE_CASE);
            m_main->GetMenuBar()->FindItem(ID_OPTIONS_FILE_IGNORE_CASE)->Check(false);
            m_main->ProcessWindowEvent(untick);
        }
    }
}

// A path that is refused (a missing file, a folder, a file that cannot be read; typed with
// Enter, compared with Go or pasted) is told once, in the same words whatever way it came,
// with the system's reason, and the box and the tab go back to the file the pane holds,
// which F5 then compares.
TEST_F(PageWalk, ARefusedPathGivesTheBoxBackToThePanesFile)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    // Running as root, as CI does, the bits of a file deny reading it as they do for a user.
    tdxtest::HonourFilePermissions permissions;
    std::string a, b;
    WritePair(a, b);
    const std::string missing = m_dir.path() + "/nope.txt";
    const std::string folder = m_dir.path() + "/folder";
    std::filesystem::create_directory(folder);
    const std::string locked = m_dir.write("locked.txt", "one\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const auto paste = [&](const std::string& path) {
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(path)));
            wxTheClipboard->Close();
        }
        tdxtest::PressKeys("ctrl+a");
        tdxtest::PressKeys("ctrl+v");
        ASSERT_TRUE(tdxtest::WaitFor([&] { return !GoLit() && Box(1)->GetPath() == wxString::FromUTF8(a); }));
    };
    struct Cause {
        const char* name;
        std::string path;
        const char* reason;
    };
    struct Way {
        const char* name;
        std::function<void(const std::string&)> act;
    };
    const Cause causes[] = {{"a missing file", missing, "No such file or directory"},
                            {"a folder", folder, "is a folder, not a file"},
                            {"a file that cannot be read", locked, "Permission denied"}};
    const Way ways[] = {
        {"typed, Enter", [&](const std::string& path) {
             TypePath(1, path);
             tdxtest::PressKeys("Return");
         }},
        {"typed, Go", [&](const std::string& path) {
             TypePath(1, path);
             tdxtest::Click(Page()->GetGoButton());
         }},
        {"pasted", [&](const std::string& path) {
             ASSERT_TRUE(tdxtest::FocusOn(Box(1)));
             paste(path);
         }},
    };
    for (const Cause& cause : causes)
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(cause.name) + ", " + way.name);
            ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
            // Everything is told through the page's door (a refusal told past it would be lost here).
            ToldModals modals;
            way.act(cause.path);
            ASSERT_TRUE(Idle());
            const std::vector<wxString> told = modals.told;
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0], "Cannot open file: " + wxString::FromUTF8(cause.path) + ": " + cause.reason);
            EXPECT_EQ(Box(1)->GetPath(), wxString::FromUTF8(a));
            EXPECT_FALSE(GoLit());
            EXPECT_TRUE(PanesShowTheirBoxes());
            EXPECT_EQ(PaneLines(1), LinesOf(ReadFile(a)));
            PressF5();
            EXPECT_TRUE(tdxtest::WaitFor([&] { return PaneLines(1) == LinesOf(ReadFile(a)); }, 60000));
            EXPECT_TRUE(PanesShowTheirBoxes());
        }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

namespace {

// A message that is a window of its own, as the program's are, answered as a user does: it
// takes the keyboard from the window it stands over while it is up.
void AnswerAMessageWindow(wxWindow* over, wxSize size = wxDefaultSize)
{
    wxDialog dialog(wxGetTopLevelParent(over), wxID_ANY, "Told");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(dialog.CreateButtonSizer(wxOK), 0, wxALL, 10);
    dialog.SetSizerAndFit(sizer);
    if (size != wxDefaultSize) {
        dialog.SetSize(size);
        dialog.CentreOnParent();
    }
    wxTimer answer;
    bool sent = false;
    int ticks = 0;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!sent && dialog.IsActive()) {
            sent = true;
            tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", "Return"});
        } else if (++ticks > 100) {
            dialog.EndModal(wxID_OK); // a window manager that never gave it the keyboard
        }
    });
    answer.Start(100);
    dialog.ShowModal();
}

} // namespace

// A file dropped on a box that keeps a path it refused (its pane holding none) is refused as
// well, and the tab names neither: the drop leaves the box's text, and its mark, as they are.
TEST_F(PageWalk, ADropOnABoxThatKeptARefusedPathLeavesTheTabAlone)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    const std::string missing = m_dir.path() + "/nope.txt";
    const std::string folder = m_dir.path() + "/folder";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    ASSERT_TRUE(Idle());
    tdxtest::Click(HeaderBar(1), tdxtest::ToolPoint(HeaderBar(1), ID_CLOSE_TOOL));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return PaneLines(1).empty() && Page()->GetTitle() == "b.txt"; }));
    ToldModals modals;
    TypePath(1, missing);
    tdxtest::PressKeys("Return");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return modals.told.size() == 1; }));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Box(1)->GetPath(), wxString::FromUTF8(missing)) << "kept to be mended";
    FileDragSource source(wxString::FromUTF8(folder));
    source.Show();
    ASSERT_TRUE(tdxtest::WaitShown(&source));
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(&source)), "1450", "0"});
    tdxtest::WaitIdle(100);
    ASSERT_TRUE(source.DragTo(Box(1), wxPoint(40, Box(1)->GetSize().y / 2)));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return modals.told.size() == 2; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(modals.told[1], "Cannot open file: " + wxString::FromUTF8(folder) + ": is a folder, not a file");
    EXPECT_EQ(Box(1)->GetPath(), wxString::FromUTF8(missing));
    EXPECT_EQ(Page()->GetTitle(), "b.txt");
    EXPECT_TRUE(PaneLines(1).empty());
    EXPECT_EQ(PaneLines(2), LinesOf(ReadFile(b)));
}

// A path refused in a pane without a file is told once, though its message takes the keyboard
// from the box: the box, too long for its text, would open what it holds on losing it.
TEST_F(PageWalk, ARefusalInAnEmptyPaneIsToldOnceThoughItsMessageTakesTheKeyboard)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    const std::string missing = m_dir.path() + "/" + std::string(150, 'n') + ".txt";
    const std::string folder = m_dir.path() + "/" + std::string(150, 'f');
    std::filesystem::create_directory(folder);
    const wxString missingTold = "Cannot open file: " + wxString::FromUTF8(missing) + ": No such file or directory";
    const wxString folderTold = "Cannot open file: " + wxString::FromUTF8(folder) + ": is a folder, not a file";
    struct Case {
        const char* name;
        std::string path;
        bool paste;
        wxString told;
    };
    const std::vector<Case> cases = {
        {"a missing file, Enter", missing, false, missingTold},
        {"a folder, Enter", folder, false, folderTold},
        {"a missing file pasted", missing, true, missingTold},
        {"a folder pasted", folder, true, folderTold},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
        ASSERT_TRUE(Idle());
        tdxtest::Click(HeaderBar(1), tdxtest::ToolPoint(HeaderBar(1), ID_CLOSE_TOOL));
        ASSERT_TRUE(tdxtest::WaitFor([&] { return PaneLines(1).empty(); }));
        ASSERT_TRUE(Box(1)->GetValue().empty());
        ASSERT_TRUE(Idle());
        ToldModals modals;
        modals.whileAsked = [&] { AnswerAMessageWindow(m_main); };
        if (test.paste) {
            if (wxTheClipboard->Open()) {
                wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(test.path)));
                wxTheClipboard->Close();
            }
            ASSERT_TRUE(tdxtest::FocusOn(Box(1)));
            tdxtest::PressKeys("ctrl+a");
            tdxtest::PressKeys("ctrl+v");
        } else {
            TypePath(1, test.path);
            tdxtest::PressKeys("Return");
        }
        ASSERT_TRUE(tdxtest::WaitFor([&] { return !modals.told.empty(); }));
        ASSERT_TRUE(Idle());
        // The keyboard taken once more, by a click into the other pane, tells nothing new.
        tdxtest::Click(Pane(2));
        ASSERT_TRUE(Idle());
        ASSERT_EQ(modals.told.size(), 1u) << modals.told.back().utf8_string();
        EXPECT_EQ(modals.told[0], test.told);
        EXPECT_TRUE(PaneLines(1).empty());
        EXPECT_EQ(PaneLines(2), LinesOf(ReadFile(b)));
    }
}

// A message over the panes leaves nothing of itself or of the layout before it: once it is
// answered the page shows, pixel for pixel, what the window shows when drawn anew whole.
TEST_F(PageWalk, AMessageOverThePanesLeavesNothingBehind)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    const std::string e = m_dir.write("e.txt", "one\ntwo\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    std::filesystem::remove(b);
    ToldModals modals;
    // As wide as the panes' middle, where the strip between them stands.
    modals.whileAsked = [&] { AnswerAMessageWindow(m_main, wxSize(700, 300)); };
    // Another file for pane 1: the compare fails on pane 2's, and the map goes.
    TypePath(1, e);
    tdxtest::PressKeys("Return");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !modals.told.empty(); }));
    ASSERT_TRUE(Idle());
    // No caret or tooltip that blinks on its own clock.
    tdxtest::Click(Pane(2));
    tdxtest::RunTool(tdxtest::PointerMove(m_main->GetScreenRect().GetBottomRight() + wxPoint(20, 20)));
    ASSERT_TRUE(Idle());
    const wxImage shown = tdxtest::Capture(Page());
    // Off the screen and back: every pixel of the window is drawn again.
    const std::string window = std::to_string(tdxtest::XWindowOf(m_main));
    const int away = wxGetDisplaySize().x - 10;
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", window, std::to_string(away), "0"});
    ASSERT_TRUE(tdxtest::WaitFor([&] { return m_main->GetScreenPosition().x > away / 2; }));
    ASSERT_TRUE(Idle());
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", window, "0", "0"});
    ASSERT_TRUE(tdxtest::WaitFor([&] { return m_main->GetScreenPosition().x < 50; }));
    ASSERT_TRUE(Idle());
    const wxImage whole = tdxtest::Capture(Page());
    ASSERT_TRUE(shown.IsOk() && whole.IsOk());
    ASSERT_EQ(shown.GetSize(), whole.GetSize());
    const tdxtest::stPictureDiff diff = tdxtest::ComparePictures(shown, whole);
    EXPECT_EQ(diff.m_nPixels, 0) << "first at row " << diff.m_nFirstRow;
}

// A pane whose file is known shows it, whichever way the file came: typed with Enter into the
// empty page, chosen with Open Second beside a shown file, or left after the other's Close.
TEST_F(PageWalk, AFileNamedAnyWayIsShownInItsPane)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    const std::string c = m_dir.write("c.txt", "alpha\nbeta\n");
    struct Case {
        const char* name;
        bool compareFirst;
        std::function<void(PageWalk&)> act;
        std::string shown1; // the file each pane shows, empty for none
        std::string shown2;
    };
    const std::vector<Case> cases = {
        {"typed into the empty page, Enter", false,
         [&](PageWalk& t) {
             t.TypePath(1, a);
             tdxtest::PressKeys("Return");
         },
         a, ""},
        {"Open Second beside a shown file", true,
         [&](PageWalk& t) {
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("ctrl+o");
         },
         a, c},
        {"typed into box 2 beside a shown file, Enter", true,
         [&](PageWalk& t) {
             t.TypePath(2, c);
             tdxtest::PressKeys("Return");
         },
         a, c},
        {"left after the other's Close", true,
         [&](PageWalk& t) { tdxtest::Click(t.HeaderBar(1), tdxtest::ToolPoint(t.HeaderBar(1), ID_CLOSE_TOOL)); }, "",
         b},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ToldModals modals;
        modals.openAnswer = wxString::FromUTF8(c);
        if (test.compareFirst) {
            ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
        } else {
            ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
            tdxtest::PressKeys("ctrl+alt+f");
            ASSERT_TRUE(tdxtest::WaitFor([&] { return Box(1)->GetValue().empty() && Box(2)->GetValue().empty(); }));
        }
        test.act(*this);
        const auto lines = [](const std::string& path) {
            return path.empty() ? std::vector<std::string>() : LinesOf(ReadFile(path));
        };
        EXPECT_TRUE(tdxtest::WaitFor(
            [&] { return !Page()->IsBusy() && PaneLines(1) == lines(test.shown1) && PaneLines(2) == lines(test.shown2); },
            60000));
        ASSERT_TRUE(Idle());
        tdxtest::RunTool({"xdotool", "mousemove", "0", "0"});
        tdxtest::WaitIdle(300);
        EXPECT_EQ(PaneShowsText(Pane(1)), !test.shown1.empty());
        EXPECT_EQ(PaneShowsText(Pane(2)), !test.shown2.empty());
        EXPECT_TRUE(PanesShowTheirBoxes());
        EXPECT_TRUE(modals.told.empty()) << modals.told[0].utf8_string();
        EXPECT_FALSE(GoLit()) << "nothing waits for Go";
    }
}

// A file taken from a box's history, and a compare stopped and started again with F5 or (a
// new path typed) Go, show the files named: each pane its box's file, the tab their names, the counts of that pair.
TEST_F(PageWalk, AHistoryPickAndGoAfterStopShowTheFilesNamed)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    const std::string c = m_dir.write("c.txt", "alpha\nbeta\n");
    const wxString pairCounts = "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff";
    // The Stop tool clicked on a running compare, or (late) on one of F5 held as its view is
    // about to be built: the compare ends showing nothing of either file.
    const auto stopped = [&](bool late = false) {
        std::unique_ptr<tdxCompareHold> hold;
        if (late) {
            hold = std::make_unique<tdxCompareHold>();
            ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
            tdxtest::PressKeys("F5");
            ASSERT_TRUE(hold->WaitHeld());
        }
        wxToolBar* bar = MainBarWith(ID_NOGRP_STOP_COMPARE);
        ASSERT_NE(bar, nullptr);
        const wxPoint stop = tdxtest::ToolPoint(bar, ID_NOGRP_STOP_COMPARE);
        ASSERT_NE(stop, wxDefaultPosition) << "the Stop tool is shown";
        tdxtest::Click(bar, stop);
        if (hold)
            hold->Release();
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(PaneLines(1).empty() && PaneLines(2).empty()) << "a stopped compare shows nothing";
        EXPECT_EQ(StatusText(3), "") << "nor its counts";
    };
    struct Case {
        const char* name;
        std::function<void(PageWalk&)> act;
        std::string shown2; // the file pane 2 shows at the end
        wxString counts;
        wxString verdict;
    };
    const std::vector<Case> cases = {
        {"b.txt picked from box 2's history after c.txt",
         [&](PageWalk& t) {
             t.TypePath(2, c);
             tdxtest::PressKeys("Return");
             ASSERT_TRUE(tdxtest::WaitFor([&] { return !t.Page()->IsBusy() && t.PaneLines(2) == LinesOf(ReadFile(c)); }, 60000));
             tdxComboBox* box = t.Box(2);
             int item = -1;
             for (unsigned i = 0; i < box->GetCount(); ++i)
                 if (box->GetItemPath(i) == wxString::FromUTF8(b))
                     item = static_cast<int>(i);
             ASSERT_GE(item, 0) << "b.txt is in the history";
             ASSERT_TRUE(PickFromList(box, item));
         },
         b, pairCounts, "Different"},
        {"Stop while comparing, then F5",
         [&](PageWalk& t) {
             const std::string smallA = ReadFile(a), smallB = ReadFile(b);
             WriteLongPair(a, b);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
             ASSERT_TRUE(tdxtest::WaitFor([&] { return t.Page()->IsBusy(); }, 10000));
             stopped();
             // The boxes name the files stopped: nothing waits for Go, F5 compares again.
             ASSERT_FALSE(t.GoLit());
             ASSERT_TRUE(t.MenuShowsEnabled("alt+v", ID_VIEW_REFRESH));
             // F5 reads what the files hold now.
             WriteFile(a, smallA);
             WriteFile(b, smallB);
             t.PressF5();
         },
         b, pairCounts, "Different"},
        {"Stop as the view is built, then F5",
         [&](PageWalk& t) {
             stopped(true);
             // Stopped this late as earlier, Go stays dark: F5 is what compares again.
             ASSERT_FALSE(t.GoLit());
             ASSERT_TRUE(t.MenuShowsEnabled("alt+v", ID_VIEW_REFRESH));
             t.PressF5();
         },
         b, pairCounts, "Different"},
        {"Stop, a new file typed, then Go",
         [&](PageWalk& t) {
             stopped(true);
             t.TypePath(2, c);
             ASSERT_TRUE(t.GoLit());
             tdxtest::Click(t.Page()->GetGoButton());
         },
         c, "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 2 Line(s) diff", "Different"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(CompareFiles(a, b, pairCounts));
        ASSERT_TRUE(tdxtest::Activate(m_main));
        ToldModals modals;
        test.act(*this);
        const std::vector<std::string> lines2 = LinesOf(ReadFile(test.shown2));
        EXPECT_TRUE(tdxtest::WaitFor(
            [&] { return !Page()->IsBusy() && PaneLines(2) == lines2 && StatusText(3) == test.counts; }, 60000))
            << StatusText(3).utf8_string();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(PaneLines(1), LinesOf(ReadFile(a)));
        EXPECT_EQ(Box(2)->GetPath(), wxString::FromUTF8(test.shown2));
        EXPECT_EQ(Page()->GetTitle(), wxString::FromUTF8("a.txt|" + NameOf(test.shown2)));
        EXPECT_EQ(Verdict(), test.verdict);
        tdxtest::RunTool({"xdotool", "mousemove", "0", "0"});
        tdxtest::WaitIdle(300);
        EXPECT_TRUE(PaneShowsText(Pane(1)) && PaneShowsText(Pane(2))) << "both panes drawn";
        EXPECT_TRUE(PanesShowTheirBoxes());
        EXPECT_FALSE(GoLit()) << "nothing waits for Go";
        EXPECT_TRUE(modals.told.empty()) << modals.told[0].utf8_string();
    }
}

// A compare that ends early gives each path box the newest path of its list back, but only
// where its pane holds a file: a box emptied by its pane's Close stays empty.
TEST_F(PageWalk, AfterAStoppedCompareAClosedPanesBoxStaysEmpty)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    ASSERT_TRUE(tdxtest::Activate(m_main));
    tdxtest::Click(HeaderBar(2), tdxtest::ToolPoint(HeaderBar(2), ID_CLOSE_TOOL));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return Box(2)->GetPath().empty() && PaneLines(2).empty(); }, 30000));
    ASSERT_TRUE(Idle());
    ToldModals modals;
    // File 1 grown long, compared alone again with F5 and stopped on the way: held there, as
    // a loaded machine may end the compare of one file before the Stop tool could be seen.
    WriteLongPair(a, b);
    {
        tdxCompareHold hold;
        ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
        tdxtest::PressKeys("F5");
        ASSERT_TRUE(hold.WaitHeld());
        wxToolBar* bar = MainBarWith(ID_NOGRP_STOP_COMPARE);
        ASSERT_NE(bar, nullptr);
        const uint32_t stops = Page()->m_nStopWord.load();
        tdxtest::Click(bar, tdxtest::ToolPoint(bar, ID_NOGRP_STOP_COMPARE));
        ASSERT_TRUE(tdxtest::WaitFor([&] { return Page()->m_nStopWord.load() != stops; }));
        hold.Release();
    }
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !Page()->IsBusy(); }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Box(1)->GetPath(), wxString::FromUTF8(a));
    EXPECT_EQ(Box(2)->GetPath(), "") << "box 2 names a file its pane does not hold";
    EXPECT_EQ(Page()->GetTitle(), "a.txt");
    EXPECT_TRUE(PaneLines(2).empty());
    EXPECT_TRUE(PanesShowTheirBoxes());
    EXPECT_TRUE(modals.told.empty()) << modals.told[0].utf8_string();
}

// The panes' own messages stand over the main window, whichever window the user acted in: a
// folder dragged from another window onto a path box is told over the main window (the
// toolkit, left to guess, takes the window the drag came from).
TEST_F(PageWalk, APanesMessageStandsOverTheMainWindow)
{
    TDX_NEED(MakeMainWindow(), "a display");
    // The file-error dialog as the program shows it.
    TandemixXFrame::InstallServices();
    tdxOptions::Get()->m_bShowMessageIfFileDoesNotExist = true;
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(1000, 700)));
    std::string a, b;
    WritePair(a, b);
    const std::string folder = m_dir.path() + "/folder";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    // Another window of the desktop, right of the main window, showing the folder's path.
    auto* other = new wxFrame(nullptr, wxID_ANY, "Files", wxPoint(1100, 100), wxSize(420, 120));
    auto* text = new wxTextCtrl(other, wxID_ANY, wxString::FromUTF8(folder), wxPoint(10, 10), wxSize(400, -1));
    other->Show();
    ASSERT_TRUE(tdxtest::WaitShown(other));
    ASSERT_TRUE(tdxtest::FocusOn(text));
    text->SelectAll();
    tdxtest::WaitIdle(100);
    // The selected text dragged onto box 1 and let go there.
    const wxPoint from = text->ClientToScreen(wxPoint(40, text->GetClientSize().y / 2));
    const wxPoint to = Box(1)->ClientToScreen(wxPoint(Box(1)->GetClientSize().x / 3, Box(1)->GetClientSize().y / 2));
    const auto at = [](wxPoint p) { return std::vector<std::string>{std::to_string(p.x), std::to_string(p.y)}; };
    std::vector<std::string> drag{"xdotool", "mousemove", "--sync"};
    for (const std::string& n : at(from))
        drag.push_back(n);
    drag.insert(drag.end(), {"mousedown", "1", "sleep", "0.3"});
    for (int step = 1; step <= 8; ++step) {
        const wxPoint p(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
        drag.push_back("mousemove");
        for (const std::string& n : at(p))
            drag.push_back(n);
        drag.insert(drag.end(), {"sleep", "0.15"});
    }
    drag.insert(drag.end(), {"sleep", "0.3", "mouseup", "1"});
    // The box comes up inside the drop: it is looked at, and answered with Return, from a
    // timer that runs in its modal loop.
    struct Seen {
        bool told = false;
        bool answered = false;
        GtkWindow* over = nullptr;
        wxRect place;
    } seen;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(top);
            if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen() || seen.answered || !dialog->IsActive())
                continue;
            seen.told = true;
            seen.over = gtk_window_get_transient_for(GTK_WINDOW(dialog->GetHandle()));
            seen.place = dialog->GetScreenRect();
            seen.answered = true;
            tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", "Return"});
        }
    });
    watch.Start(200);
    tdxtest::RunTool(drag);
    ASSERT_TRUE(tdxtest::WaitFor([&] { return seen.answered; }, 20000)) << "the dropped folder is told";
    watch.Stop();
    EXPECT_EQ(seen.over, GTK_WINDOW(m_main->GetHandle())) << "it belongs to the main window";
    EXPECT_TRUE(m_main->GetScreenRect().Contains(seen.place))
        << "it stands over the main window: " << seen.place.x << "," << seen.place.y << " " << seen.place.width << "x"
        << seen.place.height;
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Box(1)->GetPath(), wxString::FromUTF8(a)) << "the box names its pane's file again";
    EXPECT_EQ(PaneLines(1), LinesOf(ReadFile(a)));
    other->Destroy();
}

// Looking at a path changes nothing: a click into a shortened box shows the whole path for
// editing without lighting Go or retitling the page; a new path compared with Go is what the
// box's tooltip names.
TEST_F(PageWalk, AClickIntoABoxChangesNothingAndTheTooltipFollowsThePath)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(800, 700))); // the boxes shorten the paths
    const std::string folder = m_dir.path() + "/a-folder-whose-name-makes-the-path-long-enough-to-shorten";
    std::filesystem::create_directory(folder);
    const std::string a = folder + "/a.txt";
    const std::string b = folder + "/b.txt";
    const std::string c = folder + "/c.txt";
    WriteFile(a, "one\ntwo\nthree\n");
    WriteFile(b, "one\n2\nthree\nfour\n");
    WriteFile(c, "alpha\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    ASSERT_NE(Box(1)->GetValue().find("(...)/"), wxString::npos) << "shortened at 800 px";
    const wxString title = Page()->GetTitle();
    ASSERT_TRUE(tdxtest::Activate(m_main));
    tdxtest::Click(Box(1), wxPoint(20, Box(1)->GetSize().y / 2));
    ASSERT_TRUE(tdxtest::WaitFor([&] { return Box(1)->GetValue() == wxString::FromUTF8(a); }));
    tdxtest::WaitIdle(200);
    EXPECT_FALSE(GoLit());
    EXPECT_EQ(Page()->GetTitle(), title);
    ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
    tdxtest::WaitIdle(200);
    EXPECT_FALSE(GoLit()) << "nor when the box lets the focus go";
    EXPECT_EQ(Page()->GetTitle(), title);

    TypePath(2, c);
    tdxtest::PressKeys("ctrl+F5");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !Page()->IsBusy() && PaneLines(2) == LinesOf(ReadFile(c)); }, 60000));
    ASSERT_NE(Box(2)->GetToolTip(), nullptr);
    wxString tip = Box(2)->GetToolTip()->GetTip();
    tip.Replace("\n", wxString()); // a long path's tip is broken into lines the screen holds
    EXPECT_EQ(tip, wxString::FromUTF8(c));
    EXPECT_TRUE(PanesShowTheirBoxes());
}

// Once the last page has closed, nothing of its compare stays on the status bar, and what
// needs a page is not offered.
TEST_F(PageWalk, AfterTheLastPageNothingOfItStaysOrIsOffered)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    ASSERT_TRUE(tdxtest::Activate(m_main));
    const wxColour different = IconColour(m_main->GetStatusBar());
    ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
    tdxtest::PressKeys("ctrl+F4");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return m_main->GetActiveComparePage() == nullptr; }));
    tdxtest::WaitIdle(300);
    for (int field = 0; field < 5; ++field)
        EXPECT_EQ(StatusText(field), "") << field;
    EXPECT_NE(IconColour(m_main->GetStatusBar()), different);
    EXPECT_FALSE(MenuShowsEnabled("alt+f", ORV_FTP_OPEN)) << "Open Remote File needs a page";
}

namespace {

// The program's command line as a shell hands it over, parsed as the program parses it.
tdxStartupArgs ParsedCommandLine(const std::vector<std::string>& params)
{
    std::vector<wxString> words{"tdx"};
    for (const std::string& param : params)
        words.push_back(wxString::FromUTF8(param));
    std::vector<wxChar*> argv;
    for (wxString& word : words)
        argv.push_back(const_cast<wxChar*>(word.wc_str()));
    wxCmdLineParser parser(tdxCommandLineTable(), static_cast<int>(argv.size()), argv.data());
    tdxStartupArgs args;
    EXPECT_EQ(parser.Parse(false), 0);
    args.ReadSwitches(parser);
    return args;
}

} // namespace

// A start with a path that names no file beside one that does: the bad one is told once and
// stays in its box, the tab never naming it; every good file is read and shown in the pane
// its place gives. A file typed into the bad box then is compared with the other.
TEST_F(PageWalk, AStartWithABadPathShowsEachGoodFileAndComparesOneTypedAfter)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    const std::string missing = m_dir.path() + "/missing.txt";
    const std::string folder = m_dir.path() + "/folder";
    std::filesystem::create_directory(folder);
    const wxString missingTold = "Cannot open file: " + wxString::FromUTF8(missing) + ": No such file or directory";
    struct Case {
        const char* name;
        std::vector<std::string> params;
        wxString told;          // "" for nothing
        std::string shown1, shown2; // the file each pane shows, "" none
        std::string box1, box2;
        wxString tab;
        wxString output = {};    // a line the output pane gains, "" none
        bool silenced = false; // "Do not show this message again" was ticked
    };
    const std::string c = m_dir.write("c.txt", "third\n");
    // A socket: no file, told as the other things that are no file are.
    const std::string socketPath = m_dir.path() + "/socket";
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << socketPath;
    const std::unique_ptr<void, void (*)(void*)> closeSocket(reinterpret_cast<void*>(intptr_t(socketFd)),
                                                             [](void* fd) { ::close(int(intptr_t(fd))); });
    const wxString folderTold = "Cannot open file: " + wxString::FromUTF8(folder) + ": is a folder, not a file";
    const std::vector<Case> cases = {
        {"missing first", {missing, b}, missingTold, "", b, missing, b, "b.txt"},
        {"a folder first", {folder, a}, folderTold, "", a, folder, a, "a.txt"},
        {"a socket second", {a, socketPath}, "Cannot open file: " + wxString::FromUTF8(socketPath) +
         ": is not a regular file", a, "", a, socketPath, "a.txt"},
        {"missing second", {a, missing}, missingTold, a, "", a, missing, "a.txt"},
        {"names copied from a terminal", {"  " + a, b + "\n"}, "", a, b, a, b, "a.txt|b.txt"},
        {"a third file", {a, b, c}, "", a, b, a, b, "a.txt|b.txt",
         "Only the first two files are compared: " + wxString::FromUTF8(c) + " is left out."},
        // The tick silences the box of a missing file, and only that: the output pane still
        // says why, and a folder still gets its box.
        {"missing first, its box silenced", {missing, b}, "", "", b, missing, b, "b.txt", missingTold, true},
        {"a folder first, missing boxes silenced", {folder, a}, folderTold, "", a, folder, a, "a.txt", "", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
        tdxtest::PressKeys("ctrl+alt+f"); // Close All Files: every case starts from empty panes
        ASSERT_TRUE(Idle());
        tdxOptions::Get()->m_bShowMessageIfFileDoesNotExist = !test.silenced;
        const size_t outputBefore = OutputLines().size();
        ToldModals modals;
        std::vector<wxString> tabWhileTold;
        modals.whileAsked = [&] { tabWhileTold.push_back(Page()->GetTitle()); };
        tdxStartupArgs args = ParsedCommandLine(test.params);
        m_main->RunStartupArgs(args);
        ASSERT_TRUE(Idle());
        ASSERT_EQ(modals.told.size(), test.told.empty() ? 0u : 1u);
        if (!test.told.empty()) {
            EXPECT_EQ(modals.told[0], test.told);
            EXPECT_EQ(tabWhileTold[0], test.tab) << "the tab named the refused path while it was told";
        }
        EXPECT_EQ(PaneLines(1), test.shown1.empty() ? std::vector<std::string>{} : LinesOf(ReadFile(test.shown1)));
        EXPECT_EQ(PaneLines(2), test.shown2.empty() ? std::vector<std::string>{} : LinesOf(ReadFile(test.shown2)));
        EXPECT_EQ(PaneShowsText(Pane(1)), !test.shown1.empty());
        EXPECT_EQ(PaneShowsText(Pane(2)), !test.shown2.empty());
        EXPECT_EQ(Box(1)->GetPath(), wxString::FromUTF8(test.box1));
        EXPECT_EQ(Box(2)->GetPath(), wxString::FromUTF8(test.box2));
        EXPECT_EQ(Page()->GetTitle(), test.tab);
        const std::vector<wxString> lines = OutputLines();
        const bool gained = std::find(lines.begin() + std::min(outputBefore, lines.size()), lines.end(),
                                      test.output) != lines.end();
        EXPECT_TRUE(test.output.empty() || gained) << test.output.utf8_string();
        tdxOptions::Get()->m_bShowMessageIfFileDoesNotExist = true;
    }
    // The first start again, then a.txt typed into the box that kept missing.txt.
    ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
    tdxtest::PressKeys("ctrl+alt+f");
    ASSERT_TRUE(Idle());
    {
        ToldModals modals;
        tdxStartupArgs args = ParsedCommandLine({missing, b});
        m_main->RunStartupArgs(args);
        ASSERT_TRUE(Idle());
        modals.told.clear();
        TypePath(1, a);
        tdxtest::PressKeys("Return");
        ASSERT_TRUE(tdxtest::WaitFor([&] {
            return !Page()->IsBusy() && StatusText(3) == "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff";
        })) << StatusText(3).utf8_string();
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(modals.told.empty()) << modals.told[0].utf8_string();
        EXPECT_EQ(PaneLines(1), LinesOf(ReadFile(a)));
        EXPECT_EQ(PaneLines(2), LinesOf(ReadFile(b)));
        EXPECT_EQ(Page()->GetTitle(), "a.txt|b.txt");
        // F5 compares them again, as after any compare.
        modals.told.clear();
        PressF5();
        EXPECT_TRUE(modals.told.empty());
        EXPECT_EQ(StatusText(3), "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff");
    }
}

// A path pasted as a terminal's copy brings it, with blanks and a line end around it, is the
// path without them; typed so, too. One that names no file is told once, the tab never
// naming it, not even while it is told, and the box goes back to the pane's file.
TEST_F(PageWalk, APastedOrTypedPathIsTakenWithoutTheBlanksAroundIt)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    // Paths the boxes show whole, whatever the temporary folder's name.
    tdxtest::TempDir root("/tmp");
    const std::string a = root.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = root.write("b.txt", "one\n2\nthree\nfour\n");
    const std::string c = root.write("c.txt", "file c\none\n");
    const std::string missing = root.path() + "/nope.txt";
    const auto paste = [](const std::string& text) {
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
            wxTheClipboard->Close();
        }
        tdxtest::PressKeys("ctrl+a");
        tdxtest::PressKeys("ctrl+v");
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        wxString told; // "" for nothing
        std::string shown2;
        wxString tab;
    };
    const std::vector<Case> cases = {
        {"pasted with blanks and a line end", [&] { paste("  " + c + " \n"); }, "", c, "a.txt|c.txt"},
        {"pasted after a blank line", [&] { paste("\n\t" + c + "\r\n"); }, "", c, "a.txt|c.txt"},
        {"typed with blanks", [&] {
             tdxtest::PressKeys("ctrl+a");
             tdxtest::TypeText(wxString::FromUTF8(" " + c + "  "));
             tdxtest::PressKeys("Return");
         },
         "", c, "a.txt|c.txt"},
        {"a missing file pasted with blanks", [&] { paste("  " + missing + " \r\n"); },
         "Cannot open file: " + wxString::FromUTF8(missing) + ": No such file or directory", b, "a.txt|b.txt"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
        ASSERT_TRUE(Idle());
        ToldModals modals;
        std::vector<wxString> tabWhileTold;
        modals.whileAsked = [&] { tabWhileTold.push_back(Page()->GetTitle()); };
        ASSERT_TRUE(tdxtest::FocusOn(Box(2)));
        test.act();
        ASSERT_TRUE(tdxtest::WaitFor([&] {
            return !Page()->IsBusy() && (test.told.empty() ? PaneLines(2) == LinesOf(ReadFile(test.shown2))
                                                           : !modals.told.empty());
        }));
        ASSERT_TRUE(Idle());
        ASSERT_EQ(modals.told.size(), test.told.empty() ? 0u : 1u) << modals.told[0].utf8_string();
        if (!test.told.empty()) {
            EXPECT_EQ(modals.told[0], test.told);
            EXPECT_EQ(tabWhileTold[0], "a.txt|b.txt") << "the tab named the refused path while it was told";
        }
        EXPECT_EQ(PaneLines(2), LinesOf(ReadFile(test.shown2)));
        EXPECT_EQ(Box(2)->GetValue(), wxString::FromUTF8(test.shown2)) << "the box shows the path, without the blanks";
        EXPECT_EQ(Page()->GetTitle(), test.tab);
        EXPECT_TRUE(PanesShowTheirBoxes());
    }
}

// Every compare reads its files again: a file rewritten outside keeping its size and its time
// is shown, and counted, as it is now, whatever starts the compare (another file opened
// into the other pane, an encoding picked there, the other pane closed).
TEST_F(PageWalk, EveryCompareReadsItsFilesAsTheyAreNow)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    const std::string d = m_dir.write("d.txt", "one\ntwo\nthree\n");
    struct Case {
        const char* name;
        std::function<void(PageWalk&)> act;
        wxString counts;
        std::vector<std::string> shown2;
    };
    const std::vector<Case> cases = {
        {"File > Open Second",
         [](PageWalk&) { tdxtest::PressKeys("ctrl+o"); },
         "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 1 Line(s) diff", LinesOf("one\ntwo\nthree\n")},
        {"an encoding picked for pane 2",
         [](PageWalk& t) {
             tdxtest::ClickThenKeys(t.HeaderBar(2), tdxtest::ToolPoint(t.HeaderBar(2), ID_ENCODING_TOOL_BASE + 2),
                                    "Down Down Down Return");
         },
         "Pair [ 1 - 2 ] - 2 Block(s) diff   2 : 3 Line(s) diff", LinesOf("one\n2\nthree\nfour\n")},
        {"pane 2 closed",
         [](PageWalk& t) { tdxtest::Click(t.HeaderBar(2), tdxtest::ToolPoint(t.HeaderBar(2), ID_CLOSE_TOOL)); }, "",
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WriteFile(a, "one\ntwo\nthree\n");
        ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
        ToldModals modals;
        modals.openAnswer = wxString::FromUTF8(d);
        // The same size, the same time: only its bytes tell.
        const auto time = std::filesystem::last_write_time(a);
        WriteFile(a, "ONE\ntwo\nthree\n");
        std::filesystem::last_write_time(a, time);
        ASSERT_TRUE(tdxtest::FocusOn(Pane(1)));
        test.act(*this);
        ASSERT_TRUE(tdxtest::WaitFor([&] {
            return !Page()->IsBusy() && PaneLines(1) == LinesOf("ONE\ntwo\nthree\n") && StatusText(3) == test.counts;
        })) << StatusText(3).utf8_string();
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(modals.told.empty()) << modals.told[0].utf8_string();
        EXPECT_EQ(PaneLines(2), test.shown2);
    }
}

// An encoding tool is offered exactly while its pane holds a file: a path refused into a
// pane that held one leaves the pane empty and its tool off; a pick on a pane whose file has
// gone since reads it and tells why not, once.
TEST_F(PageWalk, AnEncodingToolIsOfferedOnlyForAFileThePaneHolds)
{
    TDX_NEED(MakeMainWindow(), "a display");
    SetUpWindow();
    std::string a, b;
    WritePair(a, b);
    // A file of box 2's history, deleted since, picked from the list again.
    const std::string gone = m_dir.write("u8.txt", "one\n");
    ASSERT_TRUE(CompareFiles(a, gone, "Pair [ 1 - 2 ] - 1 Block(s) diff   2 : 0 Line(s) diff"));
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    ASSERT_TRUE(HeaderBar(2)->GetToolEnabled(ID_ENCODING_TOOL_BASE + 2));
    std::filesystem::remove(gone);
    {
        ToldModals modals;
        int item = -1;
        for (unsigned i = 0; i < Box(2)->GetCount(); ++i)
            if (Box(2)->GetItemPath(i) == wxString::FromUTF8(gone))
                item = static_cast<int>(i);
        ASSERT_GE(item, 0);
        ASSERT_TRUE(PickFromList(Box(2), item));
        ASSERT_TRUE(tdxtest::WaitFor([&] { return !modals.told.empty(); }));
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(PaneLines(2).empty());
        EXPECT_FALSE(HeaderBar(2)->GetToolEnabled(ID_ENCODING_TOOL_BASE + 2)) << "no file to read in another encoding";
        EXPECT_TRUE(HeaderBar(1)->GetToolEnabled(ID_ENCODING_TOOL_BASE + 1));
    }
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    std::filesystem::remove(b);
    ToldModals modals;
    ASSERT_TRUE(tdxtest::Activate(m_main));
    tdxtest::ClickThenKeys(HeaderBar(2), tdxtest::ToolPoint(HeaderBar(2), ID_ENCODING_TOOL_BASE + 2),
                           "Down Down Down Return");
    ASSERT_TRUE(tdxtest::WaitFor([&] { return !modals.told.empty(); }));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(modals.told.size(), 1u) << modals.told.back().utf8_string();
    EXPECT_EQ(modals.told[0], "Cannot open file: " + wxString::FromUTF8(b) + ": No such file or directory");
    EXPECT_FALSE(HeaderBar(2)->GetToolEnabled(ID_ENCODING_TOOL_BASE + 2));
    EXPECT_EQ(PaneLines(1), LinesOf(ReadFile(a)));
}
