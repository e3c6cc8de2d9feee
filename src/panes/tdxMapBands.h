#pragma once
// Window-free half of the scaled difference map: how n display rows fold into h pixel
// rows (bands), the state of every band, and the bands a marker and a click stand for.
// The scale is k = max(1, n / h) as a real number, so every row falls into exactly one
// band: band y holds the rows r with floor(r / k) = y. A band differs when any of its rows
// differs; bands past the last row read kPastEnd. Integer arithmetic throughout, so the
// same row always lands in the same band.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tdxpanes {

class tdxMapBands {
public:
    static constexpr int8_t kPastEnd = -1;
    static constexpr int8_t kEqual = 0;
    static constexpr int8_t kDiffers = 1;

    // Band of a 0-based row (n rows, h bands); rows past the end keep counting on.
    static int32_t BandOfRow(int64_t row, int32_t n, int32_t h);
    // First 0-based row of band y (may be n or more for a band past the end).
    static int64_t FirstRowOfBand(int32_t y, int32_t n, int32_t h);
    static double Scale(int32_t n, int32_t h);

    // What the cached states were built from; a different key drops them.
    struct stKey {
        int32_t m_nRows = -1;
        int32_t m_nHeight = -1;
        int32_t m_nFilter = 0;
        uint32_t m_nView = 0;
        const void* m_pModel = nullptr;
        bool operator==(const stKey&) const = default;
    };
    bool IsValidFor(const stKey& key) const { return m_bValid && key == m_key; }
    void Invalidate() { m_bValid = false; }

    // Builds the states; differs(row) answers for a 0-based row.
    template <class Differs>
    void Build(const stKey& key, Differs&& differs)
    {
        m_key = key;
        const int32_t h = key.m_nHeight > 0 ? key.m_nHeight : 0;
        m_states.assign(static_cast<size_t>(h), kPastEnd);
        const int32_t n = key.m_nRows > 0 ? key.m_nRows : 0;
        for (int32_t y = 0; y < h; ++y) {
            const int64_t first = FirstRowOfBand(y, n, h);
            if (first >= n)
                break;
            const int64_t last = std::min<int64_t>(FirstRowOfBand(y + 1, n, h), n);
            int8_t state = kEqual;
            for (int64_t r = first; r < last; ++r)
                if (differs(static_cast<int32_t>(r))) {
                    state = kDiffers;
                    break;
                }
            m_states[static_cast<size_t>(y)] = state;
        }
        m_bValid = true;
    }
    int8_t State(int32_t y) const
    {
        return y >= 0 && static_cast<size_t>(y) < m_states.size() ? m_states[static_cast<size_t>(y)] : kPastEnd;
    }
    int32_t Height() const { return static_cast<int32_t>(m_states.size()); }

private:
    std::vector<int8_t> m_states;
    stKey m_key;
    bool m_bValid = false;
};

} // namespace tdxpanes
