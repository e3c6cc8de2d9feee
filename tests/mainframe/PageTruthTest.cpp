// A compare that fails, is stopped or loses a file, and a file closed, in the real main
// window through real keys and clicks: what the user is told, what both panes show, the
// status bar's texts and result icon, and the output pane's last line.
#include "MainWindowFixture.h"

#include "app/tdxCommandIds.h"
#include "document/tdxPageModals.h"
#include "engine/EngineHost.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/bmpbuttn.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Answers every modal window of the page at once and keeps what it said.
class ToldModals : public ItdxPageModals {
public:
    ToldModals() { tdxSetPageModals(this); }
    ~ToldModals() override { tdxSetPageModals(nullptr); }
    int Message(wxWindow*, const wxString& text, const wxString&, long style) override
    {
        told.push_back(text);
        Asked();
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
    int FileError(wxWindow*, int, const wxString& path) override
    {
        told.push_back("Cannot open file: " + path);
        Asked();
        return wxID_OK;
    }
    // What the window shows while a message is up (a modal window runs the event loop).
    void Asked()
    {
        if (whileAsked)
            whileAsked();
    }
    std::function<void()> whileAsked;
    bool OpenFile(wxWindow*, int, const wxString&, wxString& chosen) override
    {
        chosen = openAnswer;
        return !chosen.empty();
    }
    std::vector<wxString> told;
    wxString openAnswer;
};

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
        // Expected: what is told (a part of each message), rows of both panes, counts, verdict.
        std::vector<wxString> told;
        bool rows1;
        bool rows2;
        wxString counts;
        wxString verdict;
    };
    const std::vector<Case> cases = {
        {"odd-length file read as Unicode", odd,
         [&](PageTruth& t) {
             // The encoding tool's menu: Ansi, Unicode, ...
             tdxtest::ClickThenKeys(t.HeaderBar(1), tdxtest::ToolPoint(t.HeaderBar(1), ID_ENCODING_TOOL_BASE + 1),
                                    "Down Down Return");
         },
         {"The file holds an odd number of bytes"}, true, true, "Pair [ 1 - 2 ] - 1 Block(s) diff   1 : 4 Line(s) diff",
         "Different"},
        {"file deleted before F5", a,
         [&](PageTruth& t) {
             std::filesystem::remove(b);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
         },
         {"Cannot open file: " + wxString::FromUTF8(b)}, true, false, "", "Nothing"},
        {"file truncated before the compare", a,
         [&](PageTruth& t) {
             WriteFile(b, "");
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
         },
         {}, true, true, "Pair [ 1 - 2 ] - 1 Block(s) diff   3 : 0 Line(s) diff", "Different"},
        {"a compare refused for want of memory", a,
         [&](PageTruth& t) {
             LittleMemory little;
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("F5");
             // The refusal is the compare's own end: the short memory lasts until it.
             ASSERT_TRUE(tdxtest::WaitFor([&] { return t.Verdict() == "Nothing" && !t.Page()->IsBusy(); }, 60000));
             t.Page()->WaitForJobEnd(); // no worker asks it any more
         },
         {"Unable to allocate memory!"}, false, false, "", "Nothing"},
        {"Close tool on pane 1", a,
         [&](PageTruth& t) { tdxtest::Click(t.HeaderBar(1), tdxtest::ToolPoint(t.HeaderBar(1), ID_CLOSE_TOOL)); },
         {}, false, true, "Pair [ 1 - 2 ] - 0 Block(s) diff   N/A : 0 Line(s) diff", "Nothing"},
        {"Close tool on pane 2", a,
         [&](PageTruth& t) { tdxtest::Click(t.HeaderBar(2), tdxtest::ToolPoint(t.HeaderBar(2), ID_CLOSE_TOOL)); },
         {}, true, false, "", "Nothing"},
        {"Close All Files", a,
         [&](PageTruth& t) {
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("ctrl+alt+f");
         },
         {}, false, false, "", "Nothing"},
        {"Open First, then nothing", a,
         [&](PageTruth& t) {
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("ctrl+l"); // the chosen file waits for Go in an empty pane
         },
         {}, false, false, "", "Nothing"},
        {"Open First of a file gone, its path removed from the history", a,
         [&](PageTruth& t) {
             std::filesystem::remove(c);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::PressKeys("ctrl+l");
         },
         {"Do you wish to remove this filepath from the history?"}, false, false, "", "Nothing"},
        {"Stop during a long compare", a,
         [&](PageTruth& t) {
             std::string one, two;
             for (int i = 0; i < 2000000; ++i) {
                 one += "line " + std::to_string(i) + "\n";
                 two += "line " + std::to_string(i % 3 ? i : i + 1) + "\n";
             }
             WriteFile(a, one);
             WriteFile(b, two);
             ASSERT_TRUE(tdxtest::FocusOn(t.Pane(1)));
             tdxtest::RunTool({"xdotool", "key", "F5"});
             ASSERT_TRUE(tdxtest::WaitFor([&] { return t.Page()->IsBusy(); }, 10000));
             wxToolBar* bar = t.MainBarWith(ID_NOGRP_STOP_COMPARE);
             ASSERT_NE(bar, nullptr);
             const wxPoint stop = tdxtest::ToolPoint(bar, ID_NOGRP_STOP_COMPARE);
             ASSERT_NE(stop, wxDefaultPosition) << "the Stop tool is shown";
             tdxtest::Click(bar, stop);
         },
         {}, false, false, "", "Nothing"},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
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
        modals.whileAsked = [&] {
            tdxtest::WaitIdle(300);
            countsWhileAsked.push_back(StatusText(3));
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
        seen.iconOfDifferent = IconColour(m_main->GetStatusBar()) == different;
        ASSERT_EQ(seen.told.size(), test.told.size()) << (seen.told.empty() ? "" : seen.told[0].utf8_string());
        for (size_t i = 0; i < test.told.size(); ++i)
            EXPECT_NE(seen.told[i].find(test.told[i]), wxString::npos) << seen.told[i].utf8_string();
        EXPECT_EQ(seen.rows1 > 0, test.rows1) << seen.rows1;
        EXPECT_EQ(seen.rows2 > 0, test.rows2) << seen.rows2;
        EXPECT_EQ(seen.text1, test.rows1);
        EXPECT_EQ(seen.text2, test.rows2);
        EXPECT_EQ(seen.map, test.rows1 && test.rows2) << "the map shows a compare only while both panes do";
        EXPECT_EQ(seen.counts, test.counts);
        for (const wxString& counts : countsWhileAsked)
            EXPECT_EQ(counts, "") << "no counts of a compare no longer shown while the user is told";
        EXPECT_EQ(seen.verdict, test.verdict);
        EXPECT_EQ(seen.iconOfDifferent, test.verdict == "Different");
        EXPECT_EQ(StatusText(0).find("_("), wxString::npos) << StatusText(0).utf8_string();
    }
}

TEST_F(PageTruth, TheResultIconAndTheCountsStayWholeAtEverySize)
{
    TDX_NEED(MakeMainWindow(), "a display");
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    const std::string a = m_dir.write("a.txt", "one\ntwo\nthree\n");
    const std::string b = m_dir.write("b.txt", "one\n2\nthree\nfour\n");
    ASSERT_TRUE(CompareFiles(a, b, "Pair [ 1 - 2 ] - 2 Block(s) diff   1 : 2 Line(s) diff"));
    wxStatusBar* bar = m_main->GetStatusBar();
    wxWindow* icon = nullptr;
    for (wxWindow* child : bar->GetChildren())
        icon = child;
    ASSERT_NE(icon, nullptr);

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
        const wxRect place = icon->GetRect();
        EXPECT_EQ(place.x, bar->GetSize().x - 30) << "30 px from the bar's right end";
        EXPECT_LE(place.GetRight(), bar->GetSize().x);
        wxRect counts;
        ASSERT_TRUE(bar->GetFieldRect(3, counts));
        const int textEnd = counts.x + bar->GetTextExtent(StatusText(3)).x;
        EXPECT_LE(textEnd, counts.GetRight() + 1) << "the counts are not cut";
        EXPECT_LE(textEnd, place.x) << "the icon covers no count";
        wxRect verdict;
        ASSERT_TRUE(bar->GetFieldRect(4, verdict));
        EXPECT_LE(verdict.x + bar->GetTextExtent(StatusText(4)).x, place.x) << "nor the verdict";
        // What is on screen there is the icon.
        const wxImage shot = tdxtest::Capture(bar);
        const wxImage drawn = tdxtest::Capture(icon);
        ASSERT_TRUE(shot.IsOk() && drawn.IsOk());
        const wxPoint middle(place.x + place.width / 2, place.y + place.height / 2);
        EXPECT_EQ(wxColour(shot.GetRed(middle.x, middle.y), shot.GetGreen(middle.x, middle.y), shot.GetBlue(middle.x, middle.y)),
                  wxColour(drawn.GetRed(place.width / 2, place.height / 2), drawn.GetGreen(place.width / 2, place.height / 2),
                           drawn.GetBlue(place.width / 2, place.height / 2)));
    }
}

// A compare that ends early puts each box back on its list's first path: shown as the box's
// width holds it now, not as shortened when the path was listed in a narrower window, and
// still the box's path.
TEST_F(PageTruth, AnEarlyEndShowsEachPathAsTheBoxNowHoldsIt)
{
    TDX_NEED(MakeMainWindow(), "a display");
    ASSERT_TRUE(tdxtest::ResizeTop(m_main, wxSize(800, 700)));
    const std::string odd = m_dir.write("odd.txt", "abcd\n");
    const std::string b = m_dir.write("b.txt", "one\n2\nthree\nfour\n");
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
