// The scaled map's folding of rows into bands.
#include "panes/tdxMapBands.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using tdxpanes::tdxMapBands;

std::vector<int8_t> Bands(int32_t n, int32_t h, const std::set<int32_t>& differing)
{
    tdxMapBands bands;
    tdxMapBands::stKey key;
    key.m_nRows = n;
    key.m_nHeight = h;
    bands.Build(key, [&](int32_t row) { return differing.count(row) != 0; });
    std::vector<int8_t> out;
    for (int32_t y = 0; y < h; ++y)
        out.push_back(bands.State(y));
    return out;
}

TEST(MapBands, FewerRowsThanPixels)
{
    // 100 rows in h = 300: one row per band, then the past-the-end colour.
    const std::vector<int8_t> states = Bands(100, 300, {0, 99});
    EXPECT_EQ(tdxMapBands::kDiffers, states[0]);
    EXPECT_EQ(tdxMapBands::kEqual, states[1]);
    EXPECT_EQ(tdxMapBands::kDiffers, states[99]);
    for (int y = 100; y < 300; ++y)
        ASSERT_EQ(tdxMapBands::kPastEnd, states[static_cast<size_t>(y)]) << y;
    EXPECT_EQ(99, tdxMapBands::BandOfRow(99, 100, 300));
    EXPECT_EQ(42, tdxMapBands::FirstRowOfBand(42, 100, 300));
}

TEST(MapBands, EveryRowHasABand)
{
    // 1000 rows in h = 299: each row alone marks its band, the last rows included.
    for (const int32_t row : {0, 3, 897, 898, 950, 999}) {
        const std::vector<int8_t> states = Bands(1000, 299, {row});
        const int32_t band = tdxMapBands::BandOfRow(row, 1000, 299);
        ASSERT_LT(band, 299);
        EXPECT_EQ(tdxMapBands::kDiffers, states[static_cast<size_t>(band)]) << row;
        int differing = 0;
        for (int8_t s : states)
            differing += s == tdxMapBands::kDiffers;
        EXPECT_EQ(1, differing) << row;
    }
    // Bands and their first rows agree: a click on a band goes to a row of that band.
    for (int32_t y = 0; y < 299; ++y) {
        const int64_t first = tdxMapBands::FirstRowOfBand(y, 1000, 299);
        EXPECT_EQ(y, tdxMapBands::BandOfRow(first, 1000, 299));
        if (y > 0) {
            EXPECT_EQ(y - 1, tdxMapBands::BandOfRow(first - 1, 1000, 299)) << y;
        }
    }
}

TEST(MapBands, ADifferenceInsideAnEqualEndingBandShows)
{
    // k = 3.34: band 0 holds rows 0..3; only row 1 differs.
    const std::vector<int8_t> states = Bands(1000, 299, {1});
    EXPECT_EQ(tdxMapBands::kDiffers, states[0]);
    EXPECT_EQ(tdxMapBands::kEqual, states[1]);
}

TEST(MapBands, KeyDecidesWhetherTheCacheHolds)
{
    tdxMapBands bands;
    tdxMapBands::stKey key;
    key.m_nRows = 10;
    key.m_nHeight = 5;
    key.m_nView = 1;
    EXPECT_FALSE(bands.IsValidFor(key));
    bands.Build(key, [](int32_t) { return false; });
    EXPECT_TRUE(bands.IsValidFor(key));
    for (auto change : {+[](tdxMapBands::stKey& k) { k.m_nView = 2; }, +[](tdxMapBands::stKey& k) { k.m_nHeight = 6; },
                        +[](tdxMapBands::stKey& k) { k.m_nFilter = 1; }, +[](tdxMapBands::stKey& k) { k.m_nRows = 11; }}) {
        tdxMapBands::stKey other = key;
        change(other);
        EXPECT_FALSE(bands.IsValidFor(other));
    }
    // No height, no bands.
    key.m_nHeight = 0;
    bands.Build(key, [](int32_t) { return true; });
    EXPECT_EQ(0, bands.Height());
}

} // namespace
