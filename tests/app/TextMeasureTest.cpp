// Measuring helpers: the answers without a context, and a real measure.
#include "app/tdxTextMeasure.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace {

TEST(TextMeasure, WithoutAContext)
{
    wxSize size;
    tdxText::GetCharExtent(size, nullptr, 'W');
    // Without a context the character size is a fixed 7 by 7, while a text width is 0.
    EXPECT_EQ(wxSize(7, 7), size);
    EXPECT_EQ(0, tdxText::MeasureTextWidth(nullptr, L"abc", 3));
}

TEST(TextMeasure, InAMemoryContext)
{
    TDX_NEED_DISPLAY();
    wxBitmap bitmap(50, 20);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    wxSize size;
    tdxText::GetCharExtent(size, &dc, 'W');
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
    EXPECT_EQ(0, tdxText::MeasureTextWidth(&dc, L"abc", 0));
    // The last argument is not a plain limit on the characters measured: with the same 1, "abc" is
    // wider than "a", yet 0 gives 0.
    EXPECT_GT(tdxText::MeasureTextWidth(&dc, L"abc", 1), tdxText::MeasureTextWidth(&dc, L"a", 1));
    tdxText::DrawHighlightBox(&dc, 0, 0, 10, 10);
    wxColour inner;
    // The point lies well inside the box, so it reads the fill and not the edge.
    dc.GetPixel(5, 5, &inner);
    EXPECT_EQ(wxColour(194, 226, 255), inner);
}

} // namespace
