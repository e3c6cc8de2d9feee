#pragma once
// How far right a pane's text must scroll so that the end of its longest lines stands at the
// right edge. The horizontal position counts characters; how many of a line's last characters
// fit a width depends on which characters they are ("m" and CJK letters are wider than the
// font's average), so the last characters of the longest lines are measured in the pane's
// font as the renderer lays them out (TABs expanded, marks as asked). Measured once per text
// and font; a width asks only the held widths. GUI thread (text measuring).
#include <wx/font.h>

#include <cstdint>
#include <vector>

class tdxLineTails {
public:
    struct stLine {
        const char* m_pBytes = nullptr;
        int32_t m_nLength = 0;
    };
    // Lines measured at most: the longest by bytes, of which a longer one needs the further
    // start unless its letters are narrower.
    static constexpr size_t kMostLines = 32;

    // A line of the text, before Measure: only the kMostLines longest are kept.
    void Offer(const char* bytes, int32_t length);
    // Measures the ends of the lines offered, the longest first, over `widest` pixels each
    // (the widest text column a pane can have), and forgets the offers.
    void Measure(const wxFont& font, int tabWidth, bool marks, int widest);
    void Clear()
    {
        m_lines.clear();
        m_offered.clear();
        m_bMeasured = false;
    }
    bool IsMeasured() const { return m_bMeasured; }
    // The widest text column the measure covered.
    int Covered() const { return m_nCovered; }

    // The first character to show so that the end of every measured line fits `room`
    // pixels: 0 when every line fits whole.
    int32_t FurthestStart(int room) const;

private:
    struct stTail {
        int32_t m_nChars = 0;       // characters of the line, its line end included
        bool m_bWhole = false;      // every character measured
        std::vector<float> m_width; // [k - 1]: width of the last k characters
    };
    static stTail MeasureLine(const stLine& line, class wxGraphicsContext& context, int tabWidth, bool marks,
                              int widest);

    std::vector<stLine> m_offered; // a heap, shortest on top
    std::vector<stTail> m_lines;
    bool m_bMeasured = false;
    int m_nCovered = 0;
};
