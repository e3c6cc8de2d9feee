#pragma once
// What a file pane's paint draws, read back from a vector picture of the pane: the line
// number and the line text of each row, as the renderer drew them.
#include "panes/CListCtrlText3Ex.h"

#include <wx/dcsvg.h>
#include <wx/string.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tdxtest {

// One row as a file pane's paint drew it: the line number and the line's text.
struct PaintedRow {
    int number = 0;
    wxString text;
    bool hasText = false;
    double x = 0; // where the line text starts
};

inline wxString XmlText(const std::string& raw)
{
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        static const std::pair<const char*, char> entities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool done = false;
        for (const auto& [name, c] : entities)
            if (raw.compare(i, std::strlen(name), name) == 0) {
                out += c;
                i += std::strlen(name) - 1;
                done = true;
                break;
            }
        if (!done)
            out += raw[i];
    }
    return wxString::FromUTF8(out);
}

// What a file pane's paint draws, read from a vector picture of it: the texts the renderer
// draws, row by row. A row's texts are its number (leftmost), its marker and its line text
// (at the text column, the rightmost place any row uses).
// Given where the pane's text starts, a pane scrolled past every line's end (which draws
// only numbers and marks) is read right too.
inline std::vector<PaintedRow> PaintedRows(CListCtrlText3Ex* pane, const std::string& picture, double textLeft = -1)
{
    std::vector<PaintedRow> rows;
    if (!pane)
        return rows;
    const wxSize size = pane->GetClientSize();
    {
        wxSVGFileDC dc(picture, std::max(size.x, 1), std::max(size.y, 1));
        pane->PaintTo(dc);
    }
    std::ifstream in(picture);
    std::stringstream all;
    all << in.rdbuf();
    const std::string svg = all.str();
    static const std::regex kText(R"re(<text x="([-0-9.]+)" y="([-0-9.]+)"[^>]*>([^<]*)</text>)re");
    struct Drawn {
        double x;
        double y;
        wxString text;
    };
    std::vector<Drawn> drawn;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kText); it != std::sregex_iterator(); ++it)
        drawn.push_back({std::stod((*it)[1]), std::stod((*it)[2]), XmlText((*it)[3])});
    double textColumn = -1e9;
    double numberColumn = 1e9;
    for (const Drawn& d : drawn) {
        textColumn = std::max(textColumn, d.x);
        numberColumn = std::min(numberColumn, d.x);
    }
    if (textLeft >= 0)
        textColumn = textLeft;
    // A row's texts by the band they stand in: a fallback font for letters the pane's font
    // lacks puts the line's baseline a little lower than its number's.
    const int band = pane->GetLineHeight();
    std::map<long, PaintedRow> byRow;
    for (const Drawn& d : drawn) {
        PaintedRow& row = byRow[band > 0 ? static_cast<long>(std::floor(d.y / band)) : std::lround(d.y)];
        long number = 0;
        if (d.x == numberColumn && d.x != textColumn && d.text.ToLong(&number))
            row.number = static_cast<int>(number);
        else if (std::abs(d.x - textColumn) < 0.5) {
            row.text = d.text;
            row.hasText = true;
            row.x = d.x;
        }
    }
    for (auto& [y, row] : byRow)
        rows.push_back(row);
    return rows;
}

} // namespace tdxtest
