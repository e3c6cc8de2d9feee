// Row colours of the file panes and the map list, from the panes' own paint code over two
// compared fixture files.
#include "StandInFixture.h"

#include "panes/CTDUniDraw.h"
#include "panes/tdxPaneColours.h"

#include <cstdlib>
#include <functional>

namespace {

using tdxtest::PaintedImage;
using tdxtest::PaintPane;
using tdxtest::StandInTest;

// Rows: 0 1 equal, 2 changed, 3 equal, 4 only in a (filler on the right, state 3),
// 5 equal, 6 only in b (filler on the left, state 2).
const char* const kA = "same 1\nsame 2\nold 3\nsame 4\nonly a\nsame 6\n";
// Each text has six lines, but they align to seven rows: five pairs, plus one row for each line
// that has no partner.
const char* const kB = "same 1\nsame 2\nnew 3\nsame 4\nsame 6\nonly b\n";

// Sums the differences of the three channels, from 0 to 765, and leaves alpha out.
int Distance(const wxColour& a, const wxColour& b)
{
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
}

// Looks for one pixel close to the colour in x0 up to but not including x1; an empty range gives
// false. The limit of 40 still tells the two main backgrounds apart: DD EB FF and white differ by
// 34 + 20 + 0 = 54.
bool Near(const PaintedImage& image, int x0, int x1, int y, const wxColour& colour)
{
    for (int x = x0; x < x1; ++x)
        if (Distance(image.At(x, y), colour) <= 40)
            return true;
    return false;
}

TEST(Renderer, Markers)
{
    struct Case {
        int a, b;
        const wchar_t* marker;
    };
    // A state of 0 on either side, or 5 on the left, gives an empty marker. It must be an empty
    // string and not null, because EXPECT_STREQ treats the two as different.
    const Case cases[] = {{1, 1, L"*"}, {1, 3, L"<!"}, {2, 1, L"!>"}, {4, 3, L"!!"}, {0, 1, L""},
                          {1, 0, L""},  {5, 1, L""},   {0, 0, L""}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.marker, DifferenceMarker(c.a, c.b)) << c.a << " " << c.b;
}

class RendererColours : public StandInTest {
protected:
    // Has to be set before Open to affect the page being opened. Left empty, it changes nothing;
    // the check in Setup is needed because calling an empty std::function throws.
    std::function<void(tdxStandInPage&)> m_setup;
    void Setup(tdxStandInPage& page) override
    {
        if (m_setup)
            m_setup(page);
    }
};

TEST_F(RendererColours, BackgroundByStateDifferenceFilterAndPrinting)
{
    TDX_NEED_DISPLAY();
    // LEFT and RIGHT are also the numbers FilePane takes, so they are passed on directly; MAP only
    // selects the map list.
    enum Pane { LEFT = 1, RIGHT = 2, MAP = 3 };
    struct Case {
        const char* name;
        std::function<void(tdxStandInPage&)> before;
        Pane pane;
        int32_t row;
        int entry;
        bool hatched;
    };
    const auto none = [](tdxStandInPage&) {};
    // Differences are given as lines counted from 1 while the row field counts from 0, so
    // current(7, 7) goes with row 6.
    const auto current = [](int32_t a, int32_t b) {
        return [a, b](tdxStandInPage& p) { p.SetCurrentDifference(a, b); };
    };
    const Case cases[] = {
        {"equal row", none, LEFT, 0, 2, false},
        {"changed row", none, LEFT, 2, 3, false},
        {"changed row on the right", none, RIGHT, 2, 3, false},
        {"filler on the left, empty lines marked", none, LEFT, 6, 3, true},
        {"filler on the left, empty lines not marked",
         [](tdxStandInPage& p) { p.GetPaneSession()->m_nMarkEmptyLines = 0; }, LEFT, 6, 3, false},
        {"filler on the right", none, RIGHT, 4, 3, true},
        {"filler starting the current difference on the left: solid", current(7, 7), LEFT, 6, 5, false},
        {"filler starting the current difference on the right: hatched", current(5, 5), RIGHT, 4, 5, true},
        {"while printing the start row is like any other",
         [](tdxStandInPage& p) {
             p.SetCurrentDifference(3, 3);
             p.AppState().m_nPrinting = 1;
         },
         LEFT, 2, 3, false},
        {"differing rows only", [](tdxStandInPage& p) { p.m_nViewFilter = VIEW_DIFFERENT; }, LEFT, 0, 3, false},
        {"matching rows only", [](tdxStandInPage& p) { p.m_nViewFilter = VIEW_MATCHING; }, LEFT, 2, 2, false},
        {"map: equal", none, MAP, 0, 2, false},
        {"map: changed", none, MAP, 2, 3, false},
        {"map: only in a", none, MAP, 4, 3, false},
        {"map: only in b", none, MAP, 6, 3, false},
        {"map: current difference", current(3, 3), MAP, 2, 5, false},
        {"map: current difference while printing",
         [](tdxStandInPage& p) {
             // The map does not follow the panes here: it keeps entry 5 for the current difference
             // even while printing.
             p.SetCurrentDifference(3, 3);
             p.AppState().m_nPrinting = 1;
         },
         MAP, 2, 5, false},
    };
    Open(kA, kB);
    const tdxColourTable& colours = tdxpanes::CurrentColours();
    // Pins two table entries to fixed values. The cases below compare only with the table, so they
    // would still pass if both colours changed or became equal.
    EXPECT_EQ(wxColour(0xDD, 0xEB, 0xFF), colours[3]);
    EXPECT_EQ(wxColour(0xFF, 0xFF, 0xFF), colours[2]);
    for (const Case& c : cases) {
        // All cases share one page, so each starts from the same settings; otherwise a filter or
        // printing flag set by one case would carry over into the next.
        m_page->GetPaneSession()->m_nMarkEmptyLines = 1;
        m_page->AppState().m_nPrinting = 0;
        m_page->m_nViewFilter = VIEW_ALL;
        m_page->SetCurrentDifference(0, 0);
        c.before(*m_page);
        CListCtrlText3Ex* pane = c.pane == MAP ? m_page->MapList() : m_page->FilePane(c.pane);
        const PaintedImage image = PaintPane(pane);
        const int y = RowY(pane, c.row);
        // Right of the text, left of the map's outline.
        const int x1 = c.pane == MAP ? 18 : image.Width() - 10;
        // The strip has to miss the text, because glyph pixels would add colours and break the
        // count of one expected for a solid row.
        const int x0 = c.pane == MAP ? 6 : image.Width() - 60;
        wxColour first;
        const int seen = image.ColoursIn(x0, x1, y, &first);
        // A hatched row shows at least two colours, and its lines may be blended, so one pixel
        // near the entry is enough. A solid row must have exactly one colour, equal to the entry.
        if (c.hatched) {
            EXPECT_GT(seen, 1) << c.name;
            EXPECT_TRUE(Near(image, x0, x1, y, colours[static_cast<size_t>(c.entry)])) << c.name;
        } else {
            EXPECT_EQ(1, seen) << c.name;
            EXPECT_EQ(colours[static_cast<size_t>(c.entry)], first) << c.name << ": " << first.GetAsString().utf8_str();
        }
    }
}

TEST_F(RendererColours, APairThatCannotBeComparedPaintsAsEqual)
{
    TDX_NEED_DISPLAY();
    // The second text is empty. Row 2 would show entry 3 against kB, but here all six rows of the
    // first text must have the equal colour.
    Open(kA, "");
    const tdxColourTable& colours = tdxpanes::CurrentColours();
    CListCtrlText3Ex* left = m_page->FilePane(1);
    const PaintedImage image = PaintPane(left);
    for (int32_t row = 0; row < 6; ++row)
        EXPECT_EQ(colours[2], image.At(image.Width() - 20, RowY(left, row))) << row;
}

TEST_F(RendererColours, IgnoredLinesPaintAsEqual)
{
    TDX_NEED_DISPLAY();
    // Set before Open so that the compare already ignores blank lines. The two blank lines exist
    // only in the first text, leaving fillers on the right.
    m_setup = [](tdxStandInPage& p) { p.GetPaneSession()->m_ignore.m_nBlankLines = 1; };
    Open("x\n\n\ny\n", "x\ny\n");
    CMainTextWrapper* facade = m_page->Facade();
    int32_t ignored = -1;
    // Lines count from 1 and pane rows from 0, hence r - 1. The loop does not stop at a match, so
    // the last ignored row is kept; -1 means none was found.
    for (int32_t r = 1; r <= facade->GetRowCount(1); ++r)
        if (facade->GetLineState(1, r, false) >= 5)
            ignored = r - 1;
    ASSERT_GE(ignored, 0);
    CListCtrlText3Ex* right = m_page->FilePane(2);
    const PaintedImage image = PaintPane(right);
    EXPECT_EQ(tdxpanes::CurrentColours()[2], image.At(image.Width() - 20, RowY(right, ignored)));
}

TEST_F(RendererColours, SelectedRows)
{
    TDX_NEED_DISPLAY();
    Open(kA, kB);
    const tdxColourTable& colours = tdxpanes::CurrentColours();
    CListCtrlText3Ex* left = m_page->FilePane(1);
    // Row 2 gets state 3 and row 0 state 2. Both are expected in the same background, so the lower
    // bit makes no difference to it.
    left->SetItemState(2, 3, 3, false);
    left->SetItemState(0, 2, 3, false);
    const PaintedImage image = PaintPane(left);
    EXPECT_EQ(colours[14], image.At(image.Width() - 20, RowY(left, 2)));
    EXPECT_EQ(colours[14], image.At(image.Width() - 20, RowY(left, 0)));
    // The changed row's text in entry 4 (red), the equal row's in entry 1.
    const auto reddish = [&](int32_t row) {
        // Scans the whole row, since the place of the glyphs depends on the font. The thresholds
        // leave room for smoothed edges and still reject black text and the pale backgrounds.
        for (int x = 0; x < image.Width(); ++x) {
            const wxColour c = image.At(x, RowY(left, row));
            if (c.Red() > 200 && c.Green() < 120 && c.Blue() < 120)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(reddish(2));
    EXPECT_FALSE(reddish(0));
    // The selected start of the current difference takes entry 5.
    m_page->SetCurrentDifference(3, 3);
    // An image is a snapshot, so the pane is painted again after the current difference changes.
    EXPECT_EQ(colours[5], PaintPane(left).At(image.Width() - 20, RowY(left, 2)));
}

TEST_F(RendererColours, NothingIsPaintedWithoutFontOrWhileBusy)
{
    TDX_NEED_DISPLAY();
    Open(kA, kB);
    // A pane whose font was never measured paints nothing, not even its background.
    auto* bare = new CListCtrlText3Ex(m_page, m_page, wxID_ANY, wxPoint(0, 0), wxSize(100, 100));
    const PaintedImage untouched = PaintPane(bare);
    // This colour is what the image holds wherever nothing was painted, so finding it shows that
    // not even the background was drawn.
    EXPECT_EQ(wxColour(1, 2, 3), untouched.At(50, 50));
    bare->Destroy();
    // While a compare runs the panes read nothing: background only.
    m_page->m_nBusy.store(1);
    CListCtrlText3Ex* left = m_page->FilePane(1);
    const PaintedImage busy = PaintPane(left);
    // Row 2 is a changed row and would otherwise have entry 3, so white shows that its state was
    // not read.
    EXPECT_EQ(wxColour(255, 255, 255), busy.At(busy.Width() - 20, RowY(left, 2)));
    m_page->m_nBusy.store(0);
}

TEST_F(RendererColours, LineDetailDrawsOneRowAndOnlyWhenShown)
{
    TDX_NEED_DISPLAY();
    Open(kA, kB);
    CListCtrlText3Ex* detail = m_page->LineDetail(1);
    // Two rows have to fit, because the test also samples the middle of the second; at a height of
    // 16 the samples are at y 8 and 24.
    ASSERT_GE(detail->GetClientSize().y, 2 * detail->GetLineHeight());
    const PaintedImage shown = PaintPane(detail);
    const int h = detail->GetLineHeight();
    EXPECT_NE(wxColour(255, 255, 255), shown.At(shown.Width() - 20, h / 2));
    EXPECT_EQ(wxColour(255, 255, 255), shown.At(shown.Width() - 20, h + h / 2));
    // Its text is the current line of file 1.
    EXPECT_TRUE(shown.Has(40, 200, h / 2, wxColour(0, 0, 0)) || shown.ColoursIn(40, 200, h / 2) > 2);
    // The window itself stays in place; only the page's flag changes, and the row is then left out
    // of the painting.
    m_page->AppState().m_nShowLineDetail = 0;
    const PaintedImage hidden = PaintPane(detail);
    EXPECT_EQ(wxColour(255, 255, 255), hidden.At(hidden.Width() - 20, h / 2));
}

TEST_F(RendererColours, HostileLinesDrawTheirText)
{
    TDX_NEED_DISPLAY();
    std::string a = "ok\n";
    a += "bad \xFF\xFE utf\n";
    a += "four \xF0\x9D\x84\x9E bytes\n";
    // The length of 13 counts the NUL and the line end. Without it the string would stop after
    // "nul " and the next line would be joined to it.
    a += std::string("nul \0 inside\n", 13);
    a += "ctl \x01\x02\x1B end\n";
    a += std::string(200000, 'w') + "\n";
    a += "\xE2\x9C\n"; // a cut sequence alone
    // The other text has only the first line, so rows 1 to 6 on the left are the six odd lines in
    // order.
    Open(a, "ok\n");
    CListCtrlText3Ex* left = m_page->FilePane(1);
    const PaintedImage image = PaintPane(left);
    // Text starts after the first two columns. More than one colour within 80 pixels of there
    // means that glyphs were drawn over the background; which glyphs is not checked.
    const int textX = left->GetColumnWidth(0) + left->GetColumnWidth(1) + 8;
    for (int32_t row = 1; row <= 6; ++row)
        EXPECT_GT(image.ColoursIn(textX, textX + 80, RowY(left, row)), 1) << "row " << row << " has no text";
}

} // namespace
