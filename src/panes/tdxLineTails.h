#pragma once
// How far right a pane must scroll its text so that the end of each line it shows can stand
// at its right edge. The horizontal position counts characters, and how many of a line's
// last characters fit a width depends on which they are ("m" and CJK letters are wider than
// "i", a combining mark takes no room, a TAB the blanks up to its stop, a control byte the
// box drawn for it), so the ends are measured in pixels:
//  - once per text and look (font, tab width, marks) every line that can be wider than a
//    floor is given its width from the advances of its characters; a line whose bytes could
//    not fill the floor is passed over on its byte count;
//  - for a room asked, only the lines wider than it are walked back from their end, and the
//    few that need the furthest start are then measured as the renderer draws them.
// Both steps stop at a deadline and go on where they stopped, so a huge text is measured a
// slice at a time. GUI thread (text measuring). The lines are the model's: whoever frees
// them clears first.
#include <wx/font.h>
#include <wx/graphics.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct stTextLine;

// Advances of single characters in a font, each measured once, and texts measured whole.
class tdxGlyphAdvances {
public:
    tdxGlyphAdvances();
    ~tdxGlyphAdvances();
    // Forgets the advances of another font. False when nothing can be measured.
    bool SetFont(const wxFont& font);
    // The advance of a character drawn after a letter: 0 for a mark that combines with it.
    float Of(uint32_t cp);
    // The widest advance a byte of a line can take (a TAB aside), and the widest printable
    // ASCII letter: bounds on a line's width from its bytes.
    float WidestPerByte() const { return m_fWidestPerByte; }
    float WidestPrintable() const { return m_fWidestPrintable; }
    // The width of a text as the panes draw it.
    double Measure(const wxString& text);

private:
    float MeasureChar(uint32_t cp);

    wxFont m_font;
    std::unique_ptr<wxGraphicsContext> m_context;
    std::vector<float> m_basic; // the first plane; negative: not measured yet
    std::unordered_map<uint32_t, float> m_beyond;
    float m_fWidestPerByte = 0;
    float m_fWidestPrintable = 0;
};

class tdxLineTails {
public:
    using Clock = std::chrono::steady_clock;
    // How the lines are drawn: their TAB stops and white-space marks.
    struct stLook {
        int m_nTabWidth = 0;
        bool m_bMarks = false;
        bool operator==(const stLook&) const = default;
    };
    // Which lines a query looks at: all, or those of differing rows, or those of the others.
    enum class Rows { kAll, kDiffering, kMatching };
    // How the renderer draws a line in the pane asked for.
    struct stPane {
        int m_nRoom = 0;        // pixels of the text column
        int32_t m_nVisible = 0; // the renderer's character budget
        bool m_bDetail = false; // TAB stops from the first character shown
        Rows m_rows = Rows::kAll;
        bool operator==(const stPane&) const = default;
    };

    // Starts on the lines after `head`: none scanned yet. A later query of a room narrower
    // than `floor` pixels needs a new start.
    void Begin(const stTextLine* head, tdxGlyphAdvances& advances, const stLook& look, int floor);
    void Clear();
    bool IsBegun() const { return m_bBegun; }
    bool IsScanned() const { return m_bBegun && !m_pNext; }
    int Floor() const { return m_nFloor; }
    // Scans on until every line is scanned (true) or the deadline passes.
    bool ScanUntil(tdxGlyphAdvances& advances, Clock::time_point deadline);

    // The first character to show so that the end of every line the pane shows fits its room
    // as the renderer draws it (0 when every line fits whole) into `start`. Answers whether
    // that is final: before the deadline stopped the scan or the query, `start` is the
    // furthest found so far, and a later call goes on.
    bool FurthestStart(const stPane& pane, tdxGlyphAdvances& advances, Clock::time_point deadline, int32_t& start);

private:
    struct stKept {
        const stTextLine* m_pLine;
        float m_fWidth;   // estimated from the advances
        float m_fWidest;  // its widest character
        int32_t m_nChars; // characters before the line end
    };
    struct stCandidate {
        size_t m_nKept;
        int32_t m_nEstimate;
    };
    // A query of one pane, as far as it went.
    struct stQuery {
        stPane m_pane;
        size_t m_nNext = 0;
        int32_t m_nFurthest = 0;
        std::vector<stCandidate> m_candidates;
        bool m_bDone = false;
        int32_t m_nAnswer = 0;
    };
    // The start an estimate gives, from the advances of the line's last characters.
    int32_t EstimateStart(const stKept& kept, int room, tdxGlyphAdvances& advances);
    // The start the renderer needs, measured as drawn, from an estimate.
    int32_t MeasuredStart(const stKept& kept, const stPane& pane, int32_t estimate, tdxGlyphAdvances& advances);
    stQuery& QueryOf(const stPane& pane, tdxGlyphAdvances& advances);

    stLook m_look;
    int m_nFloor = 0;
    bool m_bBegun = false;
    const stTextLine* m_pNext = nullptr; // the next line to scan
    float m_ascii[128] = {};             // printable letters as drawn with the look; 0 for others
    float m_fTabBlank = 0;
    std::vector<stKept> m_kept;
    size_t m_nLongest = SIZE_MAX; // the kept line of the most characters
    std::vector<float> m_scratch;
    std::vector<stQuery> m_queries; // the rooms of both panes and the line-detail panes, a few sizes back
};
