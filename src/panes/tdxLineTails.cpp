#include "panes/tdxLineTails.h"

#include "engine/model/TextModel.h"
#include "engine/model/tdxTextUtil.h"
#include "engine/tdxDisplayText.h"
#include "panes/CTDUniDraw.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

namespace {

// Characters of the first plane, whose advances are held in a table.
constexpr uint32_t kBasicPlane = 0x10000;
// Lines measured as drawn for a query: those whose estimates need the furthest starts. An
// estimate sums advances of single characters, the drawing shapes the text (kerning, marks
// on letters), so only the few near the furthest can be the one that needs it.
constexpr size_t kMostMeasured = 8;
// How far below the furthest estimate a line is still measured as drawn, in characters.
constexpr int32_t kEstimateSlack = 3;
// Pixels a line's estimated width may be short of its drawn width.
constexpr float kWidthSlack = 4;
// Queries held: the rooms of both panes and the line-detail panes, and a few sizes back.
constexpr size_t kQueriesHeld = 12;
// Lines between two looks at the clock.
constexpr int kLinesPerLook = 2048;

const char* BytesOf(const stTextLine* line, uint32_t& length)
{
    int edited = 0;
    length = 0;
    return tdxText::GetLineBytes(line, false, &length, &edited, false);
}

bool Shows(const stTextLine* line, tdxLineTails::Rows rows)
{
    const bool differs = line->m_nState >= RS_CHANGED && line->m_nState <= RS_FILL_OTHER;
    switch (rows) {
    case tdxLineTails::Rows::kDiffering: return differs;
    case tdxLineTails::Rows::kMatching: return !differs;
    case tdxLineTails::Rows::kAll: break;
    }
    return true;
}

// The bytes of a line before its line end (LF, CR LF, or a CR last).
int32_t TextBytes(const char* bytes, uint32_t length)
{
    auto size = static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX));
    if (size > 0 && bytes[size - 1] == '\n')
        --size;
    if (size > 0 && bytes[size - 1] == '\r')
        --size;
    return size;
}

// Whether every byte is a printable ASCII letter (a blank included), eight at a time.
bool AllPrintable(const char* bytes, int32_t size)
{
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    int32_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        // A high bit, a byte below 0x20 (less 0x20 it borrows), or DEL (the byte that 0x7F
        // turns into 0): then the eight bytes are looked at one by one.
        const uint64_t del = word ^ (0x7F * kOnes);
        if ((word | ((word - 0x20 * kOnes) & ~word) | ((del - kOnes) & ~del)) & kHigh) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes + at);
            for (int i = 0; i < 8; ++i)
                if (p[i] < 0x20 || p[i] >= 0x7F)
                    return false;
        }
    }
    for (; at < size; ++at) {
        const auto c = static_cast<uint8_t>(bytes[at]);
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

} // namespace

tdxGlyphAdvances::tdxGlyphAdvances() = default;
tdxGlyphAdvances::~tdxGlyphAdvances() = default;

bool tdxGlyphAdvances::SetFont(const wxFont& font)
{
    if (m_context && font.IsOk() && font == m_font)
        return true;
    m_font = font;
    m_basic.assign(kBasicPlane, -1.0f);
    m_beyond.clear();
    m_fWidestPerByte = 0;
    m_fWidestPrintable = 0;
    m_context.reset();
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    if (!renderer || !font.IsOk())
        return false;
    m_context.reset(renderer->CreateMeasuringContext());
    if (!m_context)
        return false;
    m_context->SetFont(font, *wxBLACK);
    for (uint32_t c = 0x20; c < 0x7F; ++c)
        m_fWidestPrintable = std::max(m_fWidestPrintable, Of(c));
    // A byte takes at most the widest of the one-byte characters (control bytes are drawn as
    // boxes, a NUL or a byte of no character as the replacement character), or half of the
    // widest letter a longer sequence can be.
    float widest = m_fWidestPrintable;
    for (uint32_t c = 1; c < 0x20; ++c)
        widest = std::max(widest, Of(c));
    for (uint32_t c : {0x7Fu, uint32_t(tdxDisplayText::kReplacement), uint32_t(tdxDisplayText::kCrMark),
                       uint32_t(tdxDisplayText::kSpaceMark), uint32_t(tdxDisplayText::kNulMark)})
        widest = std::max(widest, Of(c));
    for (uint32_t c : {0x65E5u, 0xAC00u, 0x1F600u, 0x0428u, 0xFDFDu})
        widest = std::max(widest, Of(c) / 2);
    m_fWidestPerByte = widest;
    return true;
}

float tdxGlyphAdvances::MeasureChar(uint32_t cp)
{
    if (!m_context || CTDUniDraw::TakesNoRoom(cp))
        return 0;
    wxString text;
    text << wxUniChar(cp);
    double width = 0;
    double height = 0;
    m_context->GetTextExtent(text, &width, &height);
    return static_cast<float>(std::max(width, 0.0));
}

float tdxGlyphAdvances::Of(uint32_t cp)
{
    if (cp < kBasicPlane) {
        if (m_basic.empty())
            return 0;
        float& held = m_basic[cp];
        if (held < 0)
            held = MeasureChar(cp);
        return held;
    }
    const auto found = m_beyond.find(cp);
    if (found != m_beyond.end())
        return found->second;
    return m_beyond[cp] = MeasureChar(cp);
}

double tdxGlyphAdvances::Measure(const wxString& text)
{
    if (!m_context || text.empty())
        return 0;
    double width = 0;
    double height = 0;
    m_context->GetTextExtent(text, &width, &height);
    return width;
}

void tdxLineTails::Clear()
{
    m_kept.clear();
    m_kept.shrink_to_fit();
    m_queries.clear();
    m_bBegun = false;
    m_pNext = nullptr;
    m_nFloor = 0;
    m_nLongest = SIZE_MAX;
}

void tdxLineTails::Begin(const stTextLine* head, tdxGlyphAdvances& advances, const stLook& look, int floor)
{
    Clear();
    m_look = look;
    m_nFloor = std::max(floor, 0);
    m_bBegun = true;
    m_pNext = head ? head->m_pNext : nullptr;
    for (uint32_t c = 0; c < 128; ++c)
        m_ascii[c] = c >= 0x20 && c < 0x7F ? advances.Of(c) : 0;
    if (look.m_bMarks)
        m_ascii[' '] = advances.Of(tdxDisplayText::kSpaceMark);
    m_fTabBlank = std::max({advances.Of(' '), look.m_bMarks ? advances.Of(tdxDisplayText::kTabMark) : 0.0f,
                            look.m_bMarks ? advances.Of(tdxDisplayText::kSpaceMark) : 0.0f});
}

namespace {

// The advances of a line's characters as the renderer lays them out (TABs expanded from
// the line's start, the line end dropped), one for each character of the position, into
// `out` (may be null); answers their sum, counts them in `chars` and raises `widest` to the
// widest of them. `ascii` holds the printable letters.
float Advances(const char* bytes, int32_t size, const float* ascii, const tdxLineTails::stLook& look,
               tdxGlyphAdvances& advances, std::vector<float>* out, float& widest, int32_t& chars)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t* end = p + size;
    const float space = advances.Of(' ');
    const float tabMark = look.m_bMarks ? advances.Of(tdxDisplayText::kTabMark) : space;
    int32_t column = 0;
    int32_t count = 0;
    float sum = 0;
    float most = widest;
    while (p < end) {
        float width = 0;
        int length = 1;
        const uint8_t lead = *p;
        if (lead >= 0x20 && lead < 0x7F) {
            width = ascii[lead];
            ++column;
        } else {
            const uint32_t cp = tdxDisplayText::DecodeChar(p, end, length);
            if (cp == '\t') {
                const int span = tdxDisplayText::TabSpan(column, look.m_nTabWidth);
                width = tabMark + float(span - 1) * space;
                column += span;
            } else {
                if (lead == 0)
                    width = advances.Of(look.m_bMarks ? tdxDisplayText::kNulMark : tdxDisplayText::kReplacement);
                else if (cp == '\r')
                    width = advances.Of(tdxDisplayText::kCrMark);
                else
                    width = advances.Of(cp);
                ++column;
            }
        }
        p += length;
        ++count;
        sum += width;
        most = std::max(most, width);
        if (out)
            out->push_back(width);
    }
    widest = most;
    chars = count;
    return sum;
}

} // namespace

bool tdxLineTails::ScanUntil(tdxGlyphAdvances& advances, Clock::time_point deadline)
{
    if (!m_bBegun)
        return false;
    const float perByte = advances.WidestPerByte();
    const float printable = advances.WidestPrintable();
    const int tabWidth = std::max(m_look.m_nTabWidth, 1);
    const auto floor = float(m_nFloor);
    int sinceLook = 0;
    for (; m_pNext; m_pNext = m_pNext->m_pNext) {
        if (++sinceLook == kLinesPerLook) {
            sinceLook = 0;
            if (Clock::now() >= deadline)
                return false;
        }
        const stTextLine* line = m_pNext;
        uint32_t length = 0;
        const char* bytes = BytesOf(line, length);
        if (!bytes || length == 0)
            continue;
        const int32_t size = TextBytes(bytes, length);
        // No wider than the floor even if every byte took the most a byte can, or, of
        // printable letters only, the widest of them: not kept.
        const double tabs = line->m_pEdit ? double(size) : std::min(double(line->m_nTabs), double(size));
        if ((double(size) - tabs) * perByte + tabs * tabWidth * m_fTabBlank <= floor)
            continue;
        float width = 0;
        float widest = 0;
        int32_t chars = 0;
        if (tabs == 0 && AllPrintable(bytes, size)) {
            if (double(size) * printable <= floor)
                continue;
            // Most text: a letter a byte.
            const auto* p = reinterpret_cast<const uint8_t*>(bytes);
            for (int32_t i = 0; i < size; ++i) {
                const float advance = m_ascii[p[i]];
                width += advance;
                widest = std::max(widest, advance);
            }
            chars = size;
        } else {
            width = Advances(bytes, size, m_ascii, m_look, advances, nullptr, widest, chars);
        }
        if (width <= floor - kWidthSlack)
            continue;
        if (m_nLongest >= m_kept.size() || chars > m_kept[m_nLongest].m_nChars)
            m_nLongest = m_kept.size();
        m_kept.push_back({line, width, widest, chars});
    }
    return true;
}

int32_t tdxLineTails::EstimateStart(const stKept& kept, int room, tdxGlyphAdvances& advances)
{
    uint32_t length = 0;
    const char* bytes = BytesOf(kept.m_pLine, length);
    if (!bytes || kept.m_nChars < 1)
        return 0;
    const int32_t size = TextBytes(bytes, length);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    double sum = 0;
    int32_t first = kept.m_nChars;
    if (kept.m_pLine->m_nTabs == 0 && !kept.m_pLine->m_pEdit) {
        // From the end back, a character at a time.
        int32_t at = size;
        while (at > 0 && first > 0) {
            const int32_t begin = p[at - 1] < 0x80 ? at - 1 : tdxDisplayText::CharStartBefore(bytes, at);
            float width = 0;
            const uint8_t lead = p[begin];
            if (lead >= 0x20 && lead < 0x7F) {
                width = m_ascii[lead];
            } else {
                int decoded = 1;
                const uint32_t cp = tdxDisplayText::DecodeChar(p + begin, p + at, decoded);
                width = lead == 0 ? advances.Of(m_look.m_bMarks ? tdxDisplayText::kNulMark : tdxDisplayText::kReplacement)
                        : cp == '\r' ? advances.Of(tdxDisplayText::kCrMark)
                                     : advances.Of(cp);
            }
            if (sum + width > room && first < kept.m_nChars)
                break;
            sum += width;
            --first;
            at = begin;
        }
    } else {
        m_scratch.clear();
        float widest = 0;
        int32_t count = 0;
        Advances(bytes, size, m_ascii, m_look, advances, &m_scratch, widest, count);
        first = static_cast<int32_t>(m_scratch.size());
        const int32_t chars = first;
        while (first > 0) {
            const float width = m_scratch[size_t(first - 1)];
            if (sum + width > room && first < chars)
                break;
            sum += width;
            --first;
        }
    }
    // At least the last character is shown.
    return std::min(first, kept.m_nChars - 1);
}

int32_t tdxLineTails::MeasuredStart(const stKept& kept, const stPane& pane, int32_t estimate,
                                    tdxGlyphAdvances& advances)
{
    uint32_t length = 0;
    const char* bytes = BytesOf(kept.m_pLine, length);
    if (!bytes || kept.m_nChars < 1)
        return 0;
    const uint32_t tabs = kept.m_pLine->m_nTabs;
    const auto fits = [&](int32_t first) {
        const CTDUniDraw::stShownText shown = CTDUniDraw::ShownText(
            bytes, length, tabs, first, pane.m_nVisible, m_look.m_nTabWidth, m_look.m_bMarks, pane.m_bDetail);
        return shown.m_bToEnd && advances.Measure(shown.m_text) <= pane.m_nRoom;
    };
    const int32_t last = kept.m_nChars - 1;
    // A start that fits and one before it that does not, from the estimate outwards.
    int32_t good = std::clamp(estimate, 0, last);
    int32_t bad = -1;
    if (fits(good)) {
        for (int32_t step = 1; good > 0; step *= 2) {
            const int32_t probe = std::max(0, good - step);
            if (!fits(probe)) {
                bad = probe;
                break;
            }
            good = probe;
        }
        if (good == 0)
            return 0;
    } else {
        bad = good;
        for (int32_t step = 1;; step *= 2) {
            if (bad >= last)
                return last; // not even the last character fits: it is shown first
            const int32_t probe = std::min(last, bad + step);
            if (fits(probe)) {
                good = probe;
                break;
            }
            bad = probe;
        }
    }
    while (good - bad > 1) {
        const int32_t middle = bad + (good - bad) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    return good;
}

tdxLineTails::stQuery& tdxLineTails::QueryOf(const stPane& pane, tdxGlyphAdvances& advances)
{
    for (stQuery& query : m_queries)
        if (query.m_pane == pane)
            return query;
    if (m_queries.size() >= kQueriesHeld)
        m_queries.erase(m_queries.begin());
    stQuery query;
    query.m_pane = pane;
    // A good first furthest, so that most lines are passed over on their character count: the
    // kept line with the most characters beyond the room's share of its width.
    const float room = float(pane.m_nRoom);
    const stKept* first = nullptr;
    double firstScore = 0;
    for (const stKept& kept : m_kept) {
        if (kept.m_fWidth + kWidthSlack <= room || !Shows(kept.m_pLine, pane.m_rows))
            continue;
        const double score = double(kept.m_nChars) * (1.0 - room / double(kept.m_fWidth));
        if (!first || score > firstScore)
            first = &kept, firstScore = score;
    }
    if (first)
        query.m_nFurthest = EstimateStart(*first, pane.m_nRoom, advances);
    m_queries.push_back(std::move(query));
    return m_queries.back();
}

bool tdxLineTails::FurthestStart(const stPane& pane, tdxGlyphAdvances& advances, Clock::time_point deadline,
                                 int32_t& start)
{
    start = 0;
    if (!m_bBegun || pane.m_nRoom < 1)
        return true;
    if (!ScanUntil(advances, deadline)) {
        // Not all lines are scanned: the furthest of the longest line scanned so far stands in.
        start = m_nLongest < m_kept.size() ? EstimateStart(m_kept[m_nLongest], pane.m_nRoom, advances) : 0;
        return false;
    }
    stQuery& query = QueryOf(pane, advances);
    if (query.m_bDone) {
        start = query.m_nAnswer;
        return true;
    }
    // The lines whose estimates come near the furthest: a line's last characters are no
    // wider than its widest character each, so a line of n characters needs no start beyond
    // n less those that surely fit.
    const float room = float(pane.m_nRoom);
    int sinceLook = 0;
    for (; query.m_nNext < m_kept.size(); ++query.m_nNext) {
        if (++sinceLook == kLinesPerLook) {
            sinceLook = 0;
            if (Clock::now() >= deadline)
                break;
        }
        const stKept& kept = m_kept[query.m_nNext];
        if (kept.m_fWidth + kWidthSlack <= room)
            continue;
        const auto surelyFit = int32_t((room - kWidthSlack) / std::max(kept.m_fWidest, 1.0f));
        if (kept.m_nChars - surelyFit + kEstimateSlack < query.m_nFurthest || !Shows(kept.m_pLine, pane.m_rows))
            continue;
        const int32_t estimate = EstimateStart(kept, pane.m_nRoom, advances);
        if (estimate + kEstimateSlack < query.m_nFurthest)
            continue;
        query.m_nFurthest = std::max(query.m_nFurthest, estimate);
        query.m_candidates.push_back({query.m_nNext, estimate});
        // Keep the list short: only those near the furthest count.
        if (query.m_candidates.size() > 4 * kMostMeasured)
            std::erase_if(query.m_candidates,
                          [&](const stCandidate& c) { return c.m_nEstimate + kEstimateSlack < query.m_nFurthest; });
    }
    start = query.m_nFurthest;
    if (query.m_nNext < m_kept.size())
        return false;
    std::erase_if(query.m_candidates,
                  [&](const stCandidate& c) { return c.m_nEstimate + kEstimateSlack < query.m_nFurthest; });
    std::sort(query.m_candidates.begin(), query.m_candidates.end(),
              [](const stCandidate& a, const stCandidate& b) { return a.m_nEstimate > b.m_nEstimate; });
    if (query.m_candidates.size() > kMostMeasured)
        query.m_candidates.resize(kMostMeasured);
    int32_t answer = 0;
    for (const stCandidate& candidate : query.m_candidates)
        answer = std::max(answer, MeasuredStart(m_kept[candidate.m_nKept], pane, candidate.m_nEstimate, advances));
    query.m_candidates.clear();
    query.m_candidates.shrink_to_fit();
    query.m_bDone = true;
    query.m_nAnswer = answer;
    start = answer;
    return true;
}
