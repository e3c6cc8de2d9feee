#include "panes/tdxLineTails.h"

#include "engine/tdxDisplayText.h"

#include <wx/graphics.h>

#include <algorithm>
#include <memory>

namespace {

// Characters measured first at a line's end, then four times as many until the widest
// column is covered: a line of 100,000 characters costs one short measure, not a long one.
constexpr int32_t kFirstTake = 256;
constexpr int32_t kMostTake = 65536;

int32_t CountChars(const char* bytes, int32_t length)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t* end = p + length;
    int32_t chars = 0;
    while (p < end) {
        int size = 1;
        tdxDisplayText::DecodeChar(p, end, size);
        p += size;
        ++chars;
    }
    return chars;
}

} // namespace

tdxLineTails::stTail tdxLineTails::MeasureLine(const stLine& line, wxGraphicsContext& context, int tabWidth,
                                               bool marks, int widest)
{
    stTail tail;
    tail.m_nChars = CountChars(line.m_pBytes, line.m_nLength);
    for (int32_t take = kFirstTake;; take *= 4) {
        take = std::min(take, tail.m_nChars);
        const int32_t first = tail.m_nChars - take;
        int32_t tabExtra = 0;
        int32_t byteExtra = 0;
        // The tail's TABs expand from the column the line has there, as when it is drawn.
        const int32_t column =
            first > 0 ? tdxDisplayText::ByteToColumn(line.m_pBytes, line.m_nLength, first, tabExtra, byteExtra, tabWidth)
                      : 0;
        const int32_t offset = first + byteExtra;
        const int32_t bytes = line.m_nLength - offset;
        const char* from = line.m_pBytes + offset;
        const int64_t tabs = std::count(from, from + bytes, '\t');
        const int32_t capacity = static_cast<int32_t>(
            std::min<int64_t>(int64_t(bytes) + tabs * std::max(tabWidth, 1) + 1, INT32_MAX - 16));
        std::vector<wchar_t> text(static_cast<size_t>(capacity) + 8, 0);
        std::vector<int32_t> ends(static_cast<size_t>(std::max(bytes, 1)), 0);
        int32_t count = 0;
        tdxDisplayText::ConvertToWide(from, bytes, text.data(), capacity, count, false, 0, 0, column, nullptr,
                                      tabWidth, marks, ends.data());
        const int32_t stored = count > 0 ? ends[static_cast<size_t>(count - 1)] : 0;
        wxArrayDouble widths;
        if (stored > 0)
            context.GetPartialTextExtents(wxString(text.data(), static_cast<size_t>(stored)), widths);
        const auto upTo = [&](int32_t index) {
            return index <= 0 || widths.empty() ? 0.0 : widths[std::min<size_t>(size_t(index), widths.size()) - 1];
        };
        const double total = upTo(stored);
        tail.m_width.assign(static_cast<size_t>(count), 0.0f);
        for (int32_t k = 1; k <= count; ++k) {
            const int32_t startChar = count - k;
            const int32_t startIndex = startChar == 0 ? 0 : ends[static_cast<size_t>(startChar - 1)];
            tail.m_width[static_cast<size_t>(k - 1)] = static_cast<float>(total - upTo(startIndex));
        }
        tail.m_bWhole = first == 0;
        if (tail.m_bWhole || total >= widest || take >= kMostTake)
            break;
    }
    return tail;
}

namespace {

bool Longer(const tdxLineTails::stLine& a, const tdxLineTails::stLine& b) { return a.m_nLength > b.m_nLength; }

} // namespace

void tdxLineTails::Offer(const char* bytes, int32_t length)
{
    if (!bytes || length <= 0)
        return;
    if (m_offered.size() < kMostLines) {
        m_offered.push_back({bytes, length});
        std::push_heap(m_offered.begin(), m_offered.end(), Longer);
    } else if (length > m_offered.front().m_nLength) {
        std::pop_heap(m_offered.begin(), m_offered.end(), Longer);
        m_offered.back() = {bytes, length};
        std::push_heap(m_offered.begin(), m_offered.end(), Longer);
    }
}

void tdxLineTails::Measure(const wxFont& font, int tabWidth, bool marks, int widest)
{
    m_lines.clear();
    m_bMeasured = false;
    m_nCovered = widest;
    std::vector<stLine> longest;
    longest.swap(m_offered);
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    std::unique_ptr<wxGraphicsContext> context(renderer ? renderer->CreateMeasuringContext() : nullptr);
    if (!context || !font.IsOk())
        return;
    context->SetFont(font, *wxBLACK);
    std::sort(longest.begin(), longest.end(), Longer);
    // A line's start can lie no further than its byte count: once a measured line needs a
    // start beyond the bytes of the next, no shorter line can need more at any width the
    // measure covers.
    int32_t surely = 0;
    for (const stLine& line : longest) {
        if (m_lines.size() >= kMostLines || line.m_nLength <= surely)
            break;
        stTail tail = MeasureLine(line, *context, tabWidth, marks, widest);
        if (!tail.m_bWhole)
            surely = std::max(surely, tail.m_nChars - static_cast<int32_t>(tail.m_width.size()));
        m_lines.push_back(std::move(tail));
    }
    m_bMeasured = true;
}

int32_t tdxLineTails::FurthestStart(int room) const
{
    int32_t furthest = 0;
    for (const stTail& tail : m_lines) {
        // The last characters that fit the room, at least one: a line's last letter wider
        // than the room is still reached.
        const auto fit = std::upper_bound(tail.m_width.begin(), tail.m_width.end(), static_cast<float>(room));
        const auto fitting = std::max<int32_t>(1, static_cast<int32_t>(fit - tail.m_width.begin()));
        if (tail.m_bWhole && fitting >= static_cast<int32_t>(tail.m_width.size()))
            continue;
        furthest = std::max(furthest, tail.m_nChars - fitting);
    }
    return furthest;
}
