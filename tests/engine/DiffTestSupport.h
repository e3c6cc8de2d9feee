#pragma once
// Line lists built the way the loader builds them, and hunk lists as short texts, for
// the differ's tests.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/TextModel.h"
#include "engine/model/tdxResult.h"

namespace tdxtest {

// The lines of a text as line nodes: split after each LF, as a loaded file is; a final LF
// ends the last line, and an empty text has no line.
class LineList {
public:
    explicit LineList(const std::string& text)
    {
        for (size_t i = 0; i < text.size();) {
            const size_t lf = text.find('\n', i);
            const size_t end = lf == std::string::npos ? text.size() : lf + 1;
            m_texts.push_back(text.substr(i, end - i));
            i = end;
        }
        m_nodes.resize(m_texts.size());
        for (size_t k = 0; k < m_texts.size(); ++k) {
            stTextLine& n = m_nodes[k];
            n = stTextLine{};
            n.m_pText = m_texts[k].data();
            n.m_nLength = static_cast<uint32_t>(m_texts[k].size());
            n.m_pNext = k + 1 < m_texts.size() ? &m_nodes[k + 1] : nullptr;
        }
    }
    LineList(const LineList&) = delete;
    LineList& operator=(const LineList&) = delete;

    stTextLine* First() { return m_nodes.empty() ? nullptr : m_nodes.data(); }
    uint32_t Count() const { return static_cast<uint32_t>(m_nodes.size()); }
    const std::string& Text(size_t i) const { return m_texts[i]; }

private:
    std::vector<std::string> m_texts;
    std::vector<stTextLine> m_nodes;
};

// "k first1-last1 first2-last2" per hunk, in list order.
inline std::vector<std::string> HunkTexts(tdxResult& r)
{
    std::vector<std::string> out;
    for (stDiffHunk* h = r.GetFirstRecord(false); h; h = h->m_pNext) {
        char b[96];
        std::snprintf(b, sizeof b, "%c %d-%d %d-%d", h->m_nKind, h->m_nFirst1, h->m_nLast1, h->m_nFirst2,
                      h->m_nLast2);
        out.push_back(b);
    }
    return out;
}

// A hunk in normal-diff notation ("5a6,7", "10,12c11", "20d19"); kinds f and g print
// with their own letter.
inline std::string NormalNotation(const stDiffHunk& h)
{
    auto range = [](int32_t first, int32_t last, bool empty) {
        if (empty || first == last)
            return std::to_string(empty ? last : first);
        return std::to_string(first) + "," + std::to_string(last);
    };
    const bool empty1 = h.m_nKind == 'a' || h.m_nKind == 'g';
    const bool empty2 = h.m_nKind == 'd' || h.m_nKind == 'f';
    return range(h.m_nFirst1, h.m_nLast1, empty1) + static_cast<char>(h.m_nKind) +
           range(h.m_nFirst2, h.m_nLast2, empty2);
}

} // namespace tdxtest
