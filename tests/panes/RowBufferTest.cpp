// The buffer of drawn rows against drawing every row afresh: after any walk of scrolls
// (by a line, a page, past the whole buffer, up and down) and rows that change, the pixels
// a paint shows are those a new buffer draws at the same place.
#include "panes/tdxRowBuffer.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 100;
constexpr int kLineHeight = 7;
constexpr int32_t kRows = 400;

// A paint target as a pane's paint context offers it: a drawing context over a surface.
class Target {
public:
    Target() : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)) {}
    ~Target() { cairo_surface_destroy(m_surface); }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // Paints through the buffer; the row steps say what each row shows in this version.
    bool Paint(tdxRowBuffer& buffer, const tdxRowBuffer::stShown& shown, const std::vector<int>& version)
    {
        cairo_t* cr = cairo_create(m_surface);
        bool painted = false;
        {
            wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
            const tdxRowBuffer::stLook look{wxSize(kWidth, kHeight), *wxWHITE, wxFont(), kLineHeight};
            painted = buffer.Paint(dc, look, shown, [&](int32_t line, tdxRowSteps& steps) {
                const int32_t row = shown.m_nTop + line;
                const int v = version[size_t(row)];
                // Rows differ in their fills, one hatched, and where they lie across.
                steps.Fill(wxRect(row % 13, 1, 30 + v * 7, kLineHeight - 2),
                           wxColour((row * 37 + v * 90) % 256, (row * 11) % 256, 200), row % 5 == 0);
                steps.Fill(wxRect(60 + row % 40, 0, 5, kLineHeight), wxColour(10, 20, (v * 50) % 256), false);
            });
        }
        cairo_destroy(cr);
        cairo_surface_flush(m_surface);
        return painted;
    }

    bool SameAs(const Target& other, int rows) const
    {
        const int stride = cairo_image_surface_get_stride(m_surface);
        const unsigned char* a = cairo_image_surface_get_data(m_surface);
        const unsigned char* b = cairo_image_surface_get_data(other.m_surface);
        return std::memcmp(a, b, size_t(stride) * size_t(std::min(rows, kHeight))) == 0;
    }

private:
    cairo_surface_t* m_surface;
};

tdxRowBuffer::stShown Whole(int32_t top)
{
    const int32_t lines = std::min<int32_t>(kHeight / kLineHeight + 1, kRows - top);
    return {top, lines, 0, lines, 0, 0};
}

TEST(RowBuffer, EveryScrollShowsWhatAFreshBufferDraws)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::vector<int> version(size_t(kRows), 0);
        tdxRowBuffer kept;
        Target shown;
        int32_t top = 0;
        ASSERT_TRUE(shown.Paint(kept, Whole(top), version));
        for (int step = 0; step < 300; ++step) {
            const int kind = int(random() % 6);
            const int32_t page = kHeight / kLineHeight;
            const int32_t moves[] = {1, -1, page, -page, int32_t(random() % 60) - 30, 0};
            top = std::clamp<int32_t>(top + moves[kind], 0, kRows - page);
            tdxRowBuffer::stShown whole = Whole(top);
            // Some rows change, and the pane is told where.
            if (kind == 5) {
                const int32_t first = int32_t(random() % uint32_t(whole.m_nLines));
                const int32_t last = std::min<int32_t>(whole.m_nLines, first + 1 + int32_t(random() % 4));
                for (int32_t line = first; line < last; ++line)
                    ++version[size_t(top + line)];
                whole.m_nChangedFirst = first;
                whole.m_nChangedLast = last;
            }
            ASSERT_TRUE(shown.Paint(kept, whole, version));
            tdxRowBuffer fresh;
            Target expected;
            ASSERT_TRUE(expected.Paint(fresh, Whole(top), version));
            ASSERT_TRUE(shown.SameAs(expected, kHeight)) << "step " << step << ", top row " << top;
        }
    }
}

} // namespace
