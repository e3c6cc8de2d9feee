/*
 * Converts between rows and bands in 64-bit products, so large counts do not overflow; when the
 * rows fit the height, each has its own band.
 */
#include "panes/tdxMapBands.h"

#include <algorithm>

namespace tdxpanes {

int32_t tdxMapBands::BandOfRow(int64_t row, int32_t n, int32_t h)
{
    if (row < 0)
        return 0;
    if (h < 1 || n <= h)
        return static_cast<int32_t>(std::min<int64_t>(row, INT32_MAX));
    // With n = 10 and h = 4, row 5 gives 20 / 10 = band 2.
    return static_cast<int32_t>(row * h / n);
}

int64_t tdxMapBands::FirstRowOfBand(int32_t y, int32_t n, int32_t h)
{
    if (y < 0)
        return 0;
    if (h < 1 || n <= h)
        return y;
    // Smallest r with floor(r * h / n) >= y: ceil(y * n / h).
    return (int64_t(y) * n + h - 1) / h;
}

double tdxMapBands::Scale(int32_t n, int32_t h)
{
    if (h < 1 || n <= h)
        return 1.0;
    return static_cast<double>(n) / h;
}

} // namespace tdxpanes
