// The icon maker: draws every image of the command icon provider from the list of names
// and sizes (icons.list) and writes them as XPM text into one C++ source, with the About
// picture. Run by the build; its output is never edited by hand.
//
// Pictures are drawn on a 16-unit grid, four samples a pixel: a pixel is opaque when at
// least half its samples are covered (XPM knows no partial transparency), its colour the
// mean of the covered samples. A name's picture is a base glyph chosen by the words of the
// name plus small badges (digits, arrows, marks), so related commands look related and
// every name looks different. "dis" names are grey, lighter copies of their base picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct stRgb {
    int r, g, b;
};

constexpr stRgb kInk{0x3A, 0x44, 0x50};
constexpr stRgb kPaper{0xFF, 0xFF, 0xFF};
constexpr stRgb kPaperShade{0xDD, 0xE3, 0xEA};
constexpr stRgb kBlue{0x2F, 0x6F, 0xD0};
constexpr stRgb kLightBlue{0x8C, 0xB8, 0xF0};
constexpr stRgb kGreen{0x2E, 0x9E, 0x44};
constexpr stRgb kLightGreen{0x9A, 0xD8, 0x8A};
constexpr stRgb kRed{0xD3, 0x3A, 0x2C};
constexpr stRgb kLightRed{0xF2, 0x9A, 0x90};
constexpr stRgb kYellow{0xF2, 0xC2, 0x30};
constexpr stRgb kFolder{0xEC, 0xB8, 0x45};
constexpr stRgb kFolderDark{0xB0, 0x80, 0x20};
constexpr stRgb kOrange{0xF0, 0x8A, 0x24};
constexpr stRgb kGrey{0x90, 0x94, 0x98};
constexpr stRgb kLightGrey{0xC8, 0xCC, 0xD0};
constexpr stRgb kPurple{0x8A, 0x4F, 0xC0};
constexpr stRgb kTeal{0x1E, 0x9A, 0xA0};
constexpr stRgb kWhite{0xFF, 0xFF, 0xFF};
constexpr stRgb kBlack{0x20, 0x20, 0x20};
constexpr stRgb kBrown{0x8B, 0x5A, 0x2B};

constexpr int kSamples = 4;

// 3 x 5 pixel letters, one row a string.
const std::map<char, std::array<const char*, 5>>& Font()
{
    static const std::map<char, std::array<const char*, 5>> font = {
        {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
        {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
        {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
        {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
        {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
        {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
        {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
        {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
        {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
        {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
        {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
        {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
        {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
        {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
        {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
        {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
        {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
        {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
        {'?', {"##.", "..#", ".#.", "...", ".#."}}, {'!', {".#.", ".#.", ".#.", "...", ".#."}},
        {'i', {".#.", "...", ".#.", ".#.", ".#."}}, {'#', {"#.#", "###", "#.#", "###", "#.#"}},
        {'=', {"...", "###", "...", "###", "..."}}, {'>', {"#..", ".#.", "..#", ".#.", "#.."}},
        {'_', {"...", "...", "...", "...", "###"}}, {'+', {"...", ".#.", "###", ".#.", "..."}},
    };
    return font;
}

// A picture in samples, drawn in units of a 16-unit square placed at an offset.
class tdxCanvas {
public:
    tdxCanvas(int w, int h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w * h * kSamples * kSamples), -1) {}

    int Width() const { return m_w; }
    int Height() const { return m_h; }

    // The 16-unit square of the next shapes: at pixel (x, y), edge length in pixels.
    void Place(double x, double y, double size)
    {
        m_ox = x;
        m_oy = y;
        m_scale = size / 16.0;
    }

    void Fill(const std::function<bool(double, double)>& inside, stRgb c)
    {
        const int sw = m_w * kSamples;
        const int sh = m_h * kSamples;
        const int packed = (c.r << 16) | (c.g << 8) | c.b;
        for (int sy = 0; sy < sh; ++sy) {
            const double uy = ((sy + 0.5) / kSamples - m_oy) / m_scale;
            for (int sx = 0; sx < sw; ++sx) {
                const double ux = ((sx + 0.5) / kSamples - m_ox) / m_scale;
                if (inside(ux, uy))
                    m_px[static_cast<size_t>(sy * sw + sx)] = packed;
            }
        }
    }

    void Rect(double x0, double y0, double x1, double y1, stRgb c)
    {
        Fill([=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c);
    }
    // Outlined box: ink edge, fill inside.
    void Box(double x0, double y0, double x1, double y1, stRgb fill, stRgb edge = kInk, double w = 1)
    {
        Rect(x0, y0, x1, y1, edge);
        Rect(x0 + w, y0 + w, x1 - w, y1 - w, fill);
    }
    void Ellipse(double cx, double cy, double rx, double ry, stRgb c)
    {
        Fill([=](double x, double y) { return Sq((x - cx) / rx) + Sq((y - cy) / ry) <= 1.0; }, c);
    }
    void Circle(double cx, double cy, double r, stRgb c) { Ellipse(cx, cy, r, r, c); }
    void Ring(double cx, double cy, double r, double w, stRgb c, double gapFrom = 0, double gapTo = 0)
    {
        Fill(
            [=](double x, double y) {
                const double d = std::hypot(x - cx, y - cy);
                if (d > r || d < r - w)
                    return false;
                if (gapFrom == gapTo)
                    return true;
                double a = std::atan2(y - cy, x - cx) * 180.0 / M_PI;
                if (a < 0)
                    a += 360;
                return !(a >= gapFrom && a <= gapTo);
            },
            c);
    }
    void Line(double x0, double y0, double x1, double y1, double w, stRgb c)
    {
        Fill(
            [=](double x, double y) {
                const double dx = x1 - x0, dy = y1 - y0;
                const double len2 = dx * dx + dy * dy;
                double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2;
            },
            c);
    }
    void Polygon(std::vector<std::pair<double, double>> pts, stRgb c)
    {
        Fill(
            [pts](double x, double y) {
                bool in = false;
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const auto [xi, yi] = pts[i];
                    const auto [xj, yj] = pts[j];
                    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                        in = !in;
                }
                return in;
            },
            c);
    }
    // Letters of the 3 x 5 font, each cell `cell` units, one cell apart.
    void Text(const std::string& text, double x, double y, double cell, stRgb c)
    {
        for (char ch : text) {
            auto it = Font().find(ch);
            if (it != Font().end()) {
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 3; ++col)
                        if (it->second[static_cast<size_t>(row)][col] == '#')
                            Rect(x + col * cell, y + row * cell, x + (col + 1) * cell, y + (row + 1) * cell, c);
            }
            x += 4 * cell;
        }
    }
    // Samples to pixels: opaque where half the samples are covered, colour their mean.
    std::vector<int> Pixels() const
    {
        std::vector<int> out(static_cast<size_t>(m_w * m_h), -1);
        const int sw = m_w * kSamples;
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                int n = 0, r = 0, g = 0, b = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const int v = m_px[static_cast<size_t>((y * kSamples + sy) * sw + x * kSamples + sx)];
                        if (v < 0)
                            continue;
                        ++n;
                        r += (v >> 16) & 0xFF;
                        g += (v >> 8) & 0xFF;
                        b += v & 0xFF;
                    }
                if (n * 2 >= kSamples * kSamples) {
                    // Fewer colours: means rounded to steps of 8.
                    const auto q = [n](int sum) { return std::min(255, ((sum / n + 4) / 8) * 8); };
                    out[static_cast<size_t>(y * m_w + x)] = (q(r) << 16) | (q(g) << 8) | q(b);
                }
            }
        }
        return out;
    }

private:
    static double Sq(double v) { return v * v; }
    int m_w, m_h;
    std::vector<int> m_px;
    double m_ox = 0, m_oy = 0, m_scale = 1;
};

bool Has(const std::string& name, const char* word)
{
    return name.find(word) != std::string::npos;
}

// ---- glyphs on the 16-unit square -------------------------------------------------------

void Doc(tdxCanvas& c, stRgb fill = kPaper, double x0 = 3, double x1 = 13)
{
    const double fold = 4;
    c.Polygon({{x0, 1}, {x1 - fold, 1}, {x1, 1 + fold}, {x1, 15}, {x0, 15}}, kInk);
    c.Polygon({{x0 + 1, 2}, {x1 - fold - 0.3, 2}, {x1 - 1, 1 + fold + 0.3}, {x1 - 1, 14}, {x0 + 1, 14}}, fill);
    c.Polygon({{x1 - fold, 1}, {x1 - fold, 1 + fold}, {x1, 1 + fold}}, kPaperShade);
}

void DocLines(tdxCanvas& c, stRgb col = kLightGrey, double x0 = 5, double x1 = 11)
{
    for (double y = 7; y < 13; y += 2)
        c.Rect(x0, y, x1, y + 1, col);
}

void Folder(tdxCanvas& c, stRgb fill = kFolder, stRgb edge = kFolderDark)
{
    c.Polygon({{1, 3}, {6, 3}, {7.5, 5}, {15, 5}, {15, 14}, {1, 14}}, edge);
    c.Polygon({{2, 4}, {5.5, 4}, {7, 6}, {14, 6}, {14, 13}, {2, 13}}, fill);
    c.Rect(2, 7, 14, 8, edge);
}

void Arrow(tdxCanvas& c, double x0, double y0, double x1, double y1, stRgb col, double w = 2.2)
{
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const double head = std::min(5.0, len * 0.55);
    const double bx = x1 - ux * head, by = y1 - uy * head;
    c.Line(x0, y0, bx, by, w, col);
    c.Polygon({{x1, y1}, {bx - uy * head * 0.7, by + ux * head * 0.7}, {bx + uy * head * 0.7, by - ux * head * 0.7}}, col);
}

void Cross(tdxCanvas& c, double cx, double cy, double r, stRgb col, double w = 2)
{
    c.Line(cx - r, cy - r, cx + r, cy + r, w, col);
    c.Line(cx - r, cy + r, cx + r, cy - r, w, col);
}

void Check(tdxCanvas& c, double x, double y, double s, stRgb col, double w = 2)
{
    c.Line(x, y + s * 0.5, x + s * 0.35, y + s * 0.85, w, col);
    c.Line(x + s * 0.35, y + s * 0.85, x + s, y, w, col);
}

void Plus(tdxCanvas& c, double cx, double cy, double r, stRgb col, double w = 2)
{
    c.Circle(cx, cy, r + 0.8, kWhite);
    c.Line(cx - r, cy, cx + r, cy, w, col);
    c.Line(cx, cy - r, cx, cy + r, w, col);
}

void Minus(tdxCanvas& c, double cx, double cy, double r, stRgb col, double w = 2)
{
    c.Circle(cx, cy, r + 0.8, kWhite);
    c.Line(cx - r, cy, cx + r, cy, w, col);
}

void Floppy(tdxCanvas& c, stRgb body = kBlue, double x0 = 2, double y0 = 2, double s = 12)
{
    c.Box(x0, y0, x0 + s, y0 + s, body, kInk);
    c.Rect(x0 + s * 0.25, y0 + 1, x0 + s * 0.75, y0 + s * 0.38, kLightGrey);
    c.Rect(x0 + s * 0.55, y0 + 1.5, x0 + s * 0.68, y0 + s * 0.32, kInk);
    c.Rect(x0 + s * 0.2, y0 + s * 0.55, x0 + s * 0.8, y0 + s - 1, kPaper);
}

void Printer(tdxCanvas& c)
{
    c.Box(4, 1, 12, 7, kPaper);
    c.Box(1, 6, 15, 12, kLightGrey);
    c.Rect(12, 8, 14, 9, kGreen);
    c.Box(4, 10, 12, 15, kPaper);
    c.Rect(5, 12, 11, 13, kLightGrey);
}

void Magnifier(tdxCanvas& c, double cx = 6.5, double cy = 6.5, double r = 4.5, stRgb glass = kLightBlue)
{
    c.Circle(cx, cy, r, kInk);
    c.Circle(cx, cy, r - 1.3, glass);
    c.Line(cx + r * 0.7, cy + r * 0.7, cx + r * 1.9, cy + r * 1.9, 2.6, kInk);
}

void Window(tdxCanvas& c, stRgb bar = kBlue, double x0 = 1, double y0 = 2, double x1 = 15, double y1 = 14)
{
    c.Box(x0, y0, x1, y1, kPaper);
    c.Rect(x0 + 1, y0 + 1, x1 - 1, y0 + 3, bar);
}

void Panes(tdxCanvas& c, int count, bool vertical)
{
    Window(c);
    for (int i = 1; i < count; ++i) {
        if (vertical) {
            const double x = 1 + 14.0 * i / count;
            c.Rect(x - 0.5, 5, x + 0.5, 13, kInk);
        } else {
            const double y = 5 + 9.0 * i / count;
            c.Rect(2, y - 0.5, 14, y + 0.5, kInk);
        }
    }
}

void Jar(tdxCanvas& c, double cx, double cy, double r, stRgb col)
{
    c.Circle(cx, cy, r, kInk);
    c.Circle(cx, cy, r - 1, col);
    c.Circle(cx - r * 0.35, cy - r * 0.35, r * 0.28, kWhite);
}

void Globe(tdxCanvas& c, double cx = 8, double cy = 8, double r = 6.5)
{
    c.Circle(cx, cy, r, kBlue);
    c.Circle(cx, cy, r - 1, kLightBlue);
    c.Ellipse(cx, cy, r * 0.4, r - 1, kBlue);
    c.Ellipse(cx, cy, r * 0.4 - 1, r - 2, kLightBlue);
    c.Rect(cx - r + 1, cy - 0.5, cx + r - 1, cy + 0.5, kBlue);
}

void Gear(tdxCanvas& c, stRgb col = kGrey)
{
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        c.Line(8, 8, 8 + 6.5 * std::cos(a), 8 + 6.5 * std::sin(a), 2.6, kInk);
    }
    c.Circle(8, 8, 5, kInk);
    c.Circle(8, 8, 4, col);
    c.Circle(8, 8, 1.8, kWhite);
}

void Eye(tdxCanvas& c, bool crossed = false)
{
    c.Ellipse(8, 8, 7, 4.2, kInk);
    c.Ellipse(8, 8, 6, 3.2, kWhite);
    c.Circle(8, 8, 2.6, kBlue);
    c.Circle(8, 8, 1.1, kBlack);
    if (crossed)
        c.Line(2, 14, 14, 2, 2, kRed);
}

void Star(tdxCanvas& c, double cx, double cy, double r, stRgb col)
{
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    c.Polygon(pts, kInk);
    for (auto& p : pts)
        p = {cx + (p.first - cx) * 0.75, cy + (p.second - cy) * 0.75};
    c.Polygon(pts, col);
}

void Bookmark(tdxCanvas& c, stRgb col = kBlue)
{
    c.Polygon({{4, 1}, {12, 1}, {12, 15}, {8, 11}, {4, 15}}, kInk);
    c.Polygon({{5, 2}, {11, 2}, {11, 13}, {8, 10}, {5, 13}}, col);
}

void Octagon(tdxCanvas& c, stRgb col, double r)
{
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 8; ++i) {
        const double a = M_PI / 8 + i * M_PI / 4;
        pts.push_back({8 + r * std::cos(a), 8 + r * std::sin(a)});
    }
    c.Polygon(pts, col);
}

void Refresh(tdxCanvas& c, stRgb col = kGreen)
{
    c.Ring(8, 8, 6.5, 2.2, col, 300, 360);
    c.Polygon({{15.5, 6.5}, {10.5, 6.5}, {13.5, 1.5}}, col);
}

void Badge(tdxCanvas& c, const std::string& text, stRgb back, stRgb fore = kWhite)
{
    const double w = 4.0 * static_cast<double>(text.size()) + 1;
    c.Box(15 - w, 8, 15.5, 15.5, back, kInk, 0.7);
    c.Text(text, 16 - w, 9.5, 1.0, fore);
}

void Lines(tdxCanvas& c, const std::vector<stRgb>& cols)
{
    c.Box(1, 1, 15, 15, kPaper);
    double y = 3;
    for (const stRgb& col : cols) {
        c.Rect(3, y, 13, y + 2, col);
        y += 3.5;
    }
}

void Keycap(tdxCanvas& c, const std::string& letter)
{
    c.Box(2, 2, 14, 14, kLightGrey);
    c.Rect(3, 3, 13, 11, kPaper);
    c.Text(letter, 6.5, 4.5, 1.0, kInk);
}

int Digit(const std::string& name)
{
    if (Has(name, "Third"))
        return 3;
    if (Has(name, "Second"))
        return 2;
    if (Has(name, "First"))
        return 1;
    return 0;
}

// The states of the file and folder markers.
stRgb StateColour(const std::string& state)
{
    if (state == "absent")
        return kLightGrey;
    if (state == "different" || state == "content_different" || state == "content-different"
        || state == "different-contains" || state == "different_contains")
        return kRed;
    if (state == "equal")
        return kGreen;
    if (state == "newer")
        return kOrange;
    if (state == "older")
        return kPurple;
    if (state == "empty")
        return kPaperShade;
    if (state == "root" || state == "not_empty")
        return kTeal;
    if (state == "same_time_different_contains" || state == "contains")
        return kYellow;
    return kFolder; // present
}

std::vector<std::string> States(std::string name)
{
    for (const char* cut : {"_png", "-mark"}) {
        for (size_t at; (at = name.find(cut)) != std::string::npos;)
            name.erase(at, std::string(cut).size());
    }
    static const char* known[] = {"same_time_different_contains", "content_different", "content-different",
                                  "different-contains", "different_contains", "not_empty", "absent",
                                  "different", "empty", "equal", "present", "root", "newer", "older",
                                  "contains"};
    std::vector<std::string> states;
    size_t pos = 0;
    while (pos < name.size()) {
        bool hit = false;
        for (const char* k : known) {
            const std::string word = k;
            if (name.compare(pos, word.size(), word) == 0) {
                states.push_back(word);
                pos += word.size();
                hit = true;
                break;
            }
        }
        if (!hit)
            ++pos;
    }
    return states;
}

void StateIcon(tdxCanvas& c, bool folder, const std::string& state)
{
    const stRgb col = StateColour(state);
    if (folder) {
        if (state == "absent") {
            c.Polygon({{1, 3}, {6, 3}, {7.5, 5}, {15, 5}, {15, 14}, {1, 14}}, kLightGrey);
            c.Polygon({{2, 4}, {5.5, 4}, {7, 6}, {14, 6}, {14, 13}, {2, 13}}, kPaper);
        } else {
            Folder(c, state == "present" ? kFolder : col);
        }
        if (state == "root")
            c.Text("R", 6.5, 8, 1.0, kWhite);
    } else {
        Doc(c, state == "absent" ? kPaperShade : kPaper);
        if (state != "absent" && state != "present")
            c.Rect(5, 7, 11, 13, col);
        else
            DocLines(c);
        if (state == "newer" || state == "older")
            Arrow(c, 8, state == "newer" ? 12.5 : 7.5, 8, state == "newer" ? 7.5 : 12.5, kWhite, 1.4);
    }
}

void MarkCorner(tdxCanvas& c)
{
    c.Circle(12.5, 12.5, 3.5, kWhite);
    Check(c, 10, 10.5, 5, kGreen, 1.6);
}

// The picture of a base name on one 16-unit square.
void DrawGlyph(tdxCanvas& c, const std::string& n)
{
    const int digit = Digit(n);
    const auto digitBadge = [&](stRgb col) {
        if (digit)
            Badge(c, std::to_string(digit), col);
    };

    // Signs of the message boxes and the markers.
    if (n == "ICON_INFORMATION" || n == "ICON_INFORM" || n == "About") {
        c.Circle(8, 8, 7.5, kInk);
        c.Circle(8, 8, 6.6, kBlue);
        c.Text("i", 4.9, 3.2, 2.0, kWhite);
        return;
    }
    if (n == "ICON_QUESTION" || n == "helpindex") {
        c.Circle(8, 8, 7.5, kInk);
        c.Circle(8, 8, 6.6, kBlue);
        c.Text("?", 4.9, 3.2, 2.0, kWhite);
        return;
    }
    if (n == "ICON_ERROR" || n == "ICON_HAND") {
        c.Circle(8, 8, 7.5, kInk);
        c.Circle(8, 8, 6.6, kRed);
        Cross(c, 8, 8, 3, kWhite, 2.2);
        return;
    }
    if (n == "ICON_EXCLAMATION" || n == "alert") {
        c.Polygon({{8, 0.5}, {15.5, 15}, {0.5, 15}}, kInk);
        c.Polygon({{8, 2.5}, {14, 14}, {2, 14}}, kYellow);
        c.Text("!", 5, 5, 1.8, kInk);
        return;
    }

    // Command pictures, by the words of the name.
    if (Has(n, "Open") && digit) {
        Doc(c);
        DocLines(c);
        Arrow(c, 1, 4, 7, 4, kGreen, 2);
        digitBadge(kBlue);
        return;
    }
    if (n == "AddressBarOpen" || n == "ftpopen" || n == "FTP_OPEN" || n == "LoadSession") {
        Folder(c);
        Arrow(c, 8, 14, 8, 6, n == "LoadSession" ? kBlue : kGreen, 2.4);
        if (Has(n, "ftp") || Has(n, "FTP"))
            c.Circle(13, 3, 2.5, kBlue);
        return;
    }
    if (Has(n, "Close") || n == "AddressBarClose" || n == "Exit") {
        if (n == "Exit") {
            c.Box(3, 1, 11, 15, kFolderDark);
            c.Rect(4, 2, 10, 14, kOrange);
            Arrow(c, 7, 8, 15.5, 8, kRed, 2.2);
            return;
        }
        if (Has(n, "Session"))
            Window(c, Has(n, "All") ? kPurple : kBlue);
        else
            Doc(c);
        if (Has(n, "Accept"))
            Check(c, 3, 6, 5, kGreen, 1.8);
        Cross(c, 10.5, 10.5, Has(n, "All") ? 3.5 : 2.8, kRed, 2.2);
        if (Has(n, "All") && !Has(n, "Accept"))
            c.Rect(1, 14.6, 15, 15.6, kRed);
        return;
    }
    if (Has(n, "Save") || n == "saveresult" || n == "ftpsave" || n == "backup_and_save") {
        if (Has(n, "All")) {
            Floppy(c, kBlue, 4, 4, 11);
            Floppy(c, kTeal, 1, 1, 11);
        } else {
            Floppy(c, Has(n, "Session") ? kPurple : (n == "saveresult" ? kGreen : kBlue));
        }
        if (Has(n, "Merge"))
            Arrow(c, 10, 15, 15.5, 10.5, kGreen, 1.8);
        if (Has(n, "ftp") || Has(n, "FTP"))
            c.Circle(13, 13, 2.8, kLightBlue);
        if (n == "backup_and_save")
            c.Ring(12, 12, 3.8, 1.2, kOrange);
        return;
    }
    if (Has(n, "Print")) {
        Printer(c);
        if (Has(n, "Preview"))
            Magnifier(c, 10, 9, 3.5);
        return;
    }
    if (Has(n, "GoTo") && (Has(n, "Diff") || Has(n, "Differ"))) {
        const bool next = Has(n, "Next");
        const bool chars = Has(n, "Char");
        Lines(c, {kLightGrey, chars ? kOrange : kRed, kLightGrey});
        if (next)
            Arrow(c, 12, 1, 12, 15, chars ? kOrange : kRed, 2.8);
        else
            Arrow(c, 12, 15, 12, 1, chars ? kOrange : kRed, 2.8);
        if (chars)
            c.Text("A", 2.5, 9, 1.0, kInk);
        return;
    }
    if (n == "GoToLineColumn" || n == "ShowProgress") {
        Lines(c, {kLightGrey, kBlue, kLightGrey});
        if (n == "ShowProgress") {
            c.Box(1, 11, 15, 15, kPaper);
            c.Rect(2, 12, 10, 14, kGreen);
        } else {
            Arrow(c, 0.5, 6.5, 6, 6.5, kRed, 1.8);
            c.Text("#", 9, 9.5, 1.0, kInk);
        }
        return;
    }
    if (n == "Find" || n == "FindDuplicate" || n == "find_duplicates" || n == "ftpbrowse" || n == "FTP_BROWSE") {
        if (n != "Find") {
            Doc(c, kPaper, 1, 9);
            Doc(c, kPaper, 7, 15);
        }
        Magnifier(c, n == "Find" ? 6.5 : 7, 6.5, 4.5, n == "ftpbrowse" || n == "FTP_BROWSE" ? kBlue : kLightBlue);
        return;
    }
    if (n == "Cut") {
        c.Line(5, 1, 10, 10, 1.6, kGrey);
        c.Line(11, 1, 6, 10, 1.6, kGrey);
        c.Ring(5, 12, 3, 1.5, kRed);
        c.Ring(11, 12, 3, 1.5, kRed);
        return;
    }
    if (n == "Copy") {
        Doc(c, kPaper, 1, 10);
        Doc(c, kLightBlue, 6, 15);
        return;
    }
    if (n == "Paste") {
        c.Box(2, 2, 14, 15, kFolderDark);
        c.Box(5, 1, 11, 4, kLightGrey);
        Doc(c, kPaper, 6, 15);
        return;
    }
    if (Has(n, "Delete") || n == "securedelete") {
        if (Has(n, "Bookmark"))
            Bookmark(c);
        else if (Has(n, "Line"))
            Lines(c, {kLightGrey, kBlue, kLightGrey});
        else
            Doc(c);
        if (Has(n, "Bookmark"))
            Minus(c, 11.5, 11.5, 3, kRed);
        else
            Cross(c, 11, 11, 3, n == "securedelete" ? kPurple : kRed, 2.2);
        return;
    }
    if (Has(n, "Bookmark")) {
        Bookmark(c, n == "Bookmarks" ? kBlue : kTeal);
        if (n == "AddBookmark")
            Plus(c, 11.5, 11.5, 3, kGreen);
        if (n == "Bookmarks")
            c.Rect(13, 3, 15, 13, kLightBlue);
        return;
    }
    if (n == "Preferences" || n == "FTP_EXEC_FILE") {
        if (n == "FTP_EXEC_FILE") {
            Doc(c, kLightBlue);
            c.Text(">", 6, 6, 1.2, kInk);
            return;
        }
        Gear(c);
        return;
    }
    if (n == "ViewAll") {
        Lines(c, {kInk, kRed, kGreen});
        return;
    }
    if (n == "ViewJustDiffs") {
        Lines(c, {kRed, kRed, kRed});
        return;
    }
    if (n == "ViewOnlyMatchings") {
        Lines(c, {kGreen, kGreen, kGreen});
        return;
    }
    if (n == "ShowOutputWindow") {
        Window(c);
        c.Box(2, 9, 14, 13, kPaperShade, kGrey);
        DocLines(c, kGrey, 3, 8);
        return;
    }
    if (n == "ShowWorkspaceWindow" || n == "integratewithexplorer" || n == "ShowFileBrowser") {
        Window(c, n == "ShowWorkspaceWindow" ? kBlue : kTeal);
        c.Box(2, 5, 7, 13, kPaperShade, kGrey);
        if (n != "ShowWorkspaceWindow")
            c.Rect(3, 7, 6, 9, kFolder);
        return;
    }
    if (n == "ShowLineNumbers") {
        c.Box(1, 1, 15, 15, kPaper);
        c.Text("1", 2, 2, 1.0, kBlue);
        c.Text("2", 2, 8.5, 1.0, kBlue);
        c.Rect(7, 3, 14, 5, kLightGrey);
        c.Rect(7, 9.5, 14, 11.5, kLightGrey);
        return;
    }
    if (n == "ShowActiveLineWindow") {
        Window(c);
        c.Rect(2, 8, 14, 10, kYellow);
        c.Rect(3, 11.5, 13, 12.5, kLightGrey);
        return;
    }
    if (n == "ShowSpacesTabs") {
        c.Box(1, 1, 15, 15, kPaper);
        for (double x = 3; x < 13; x += 3)
            c.Circle(x, 5, 0.9, kBlue);
        Arrow(c, 3, 11, 13, 11, kBlue, 1.4);
        return;
    }
    if (n == "WordWrap") {
        c.Box(1, 1, 15, 15, kPaper);
        c.Rect(3, 3, 13, 5, kInk);
        c.Ring(10, 8.5, 3.5, 1.6, kBlue, 90, 270);
        Arrow(c, 10, 12, 4, 12, kBlue, 1.6);
        return;
    }
    if (n == "RelationalLinesMode") {
        c.Box(1, 2, 6, 14, kPaper);
        c.Box(10, 2, 15, 14, kPaper);
        c.Line(6, 5, 10, 9, 1.2, kRed);
        c.Line(6, 11, 10, 5, 1.2, kBlue);
        return;
    }
    if ((n == "Synchronize" || Has(n, "sync") || Has(n, "Sync")) && !Has(n, "Scroll") && !Has(n, "scroll")) {
        if (Has(n, "Folder")) {
            Folder(c);
            Arrow(c, 3, 10, 13, 10, kGreen, 1.6);
            Arrow(c, 13, 12, 3, 12, kBlue, 1.6);
            if (Has(n, "FTP"))
                c.Circle(13, 3, 2.5, kBlue);
            return;
        }
        Arrow(c, 1, 5, 15, 5, kGreen, 2.2);
        Arrow(c, 15, 11, 1, 11, kBlue, 2.2);
        return;
    }
    if (n == "Refresh" || n == "FTP_REFRESH") {
        Refresh(c, n == "Refresh" ? kGreen : kBlue);
        return;
    }
    if (n == "Go" || n == "RunTandemix") {
        c.Polygon({{3, 1}, {15, 8}, {3, 15}}, kInk);
        c.Polygon({{4, 3}, {13, 8}, {4, 13}}, n == "Go" ? kGreen : kBlue);
        return;
    }
    if (Has(n, "StopCompare")) {
        Octagon(c, kInk, 7.5);
        Octagon(c, kRed, 6.5);
        c.Rect(4, 7, 12, 9, kWhite);
        return;
    }
    const bool ftp = Has(n, "FTP") || Has(n, "ftp");
    if (Has(n, "TextMode") || Has(n, "text_FTP") || n == "compare_32") {
        const bool three = Has(n, "ThreeWay") || Has(n, "3way");
        if (three) {
            Doc(c, kPaper, 0.5, 7);
            Doc(c, kPaper, 4.75, 11.25);
            Doc(c, kPaper, 9, 15.5);
        } else {
            Doc(c, kPaper, 0.5, 9);
            Doc(c, kLightBlue, 7, 15.5);
        }
        c.Rect(10, 8, 14, 9, kRed);
        c.Rect(10, 11, 14, 12, kInk);
        if (ftp)
            c.Circle(4, 12, 3, kBlue);
        return;
    }
    if (Has(n, "Binary")) {
        Doc(c, Has(n, "Smart") ? kLightGreen : kPaper);
        c.Text("01", 4.2, 6, 1.0, kBlue);
        if (Has(n, "Smart"))
            Star(c, 12.5, 12.5, 3.2, kYellow);
        if (ftp)
            c.Circle(4, 12.5, 2.6, kBlue);
        return;
    }
    if (Has(n, "Folder") && (Has(n, "Mode") || Has(n, "FTP"))) {
        const bool three = Has(n, "ThreeWay") || Has(n, "3way");
        Folder(c, kFolder);
        c.Rect(4, 9, three ? 7 : 8, 12, kLightBlue);
        c.Rect(three ? 8 : 9, 9, three ? 10.5 : 13, 12, kLightGreen);
        if (three)
            c.Rect(11.5, 9, 13, 12, kLightRed);
        if (Has(n, "Smart"))
            Star(c, 12.5, 4, 3.2, kYellow);
        if (ftp)
            c.Circle(13, 3, 2.5, kBlue);
        return;
    }
    if (n == "SessionProperties") {
        Window(c, kPurple);
        c.Rect(3, 7, 6, 8, kInk);
        c.Rect(7, 7, 13, 8, kLightGrey);
        c.Rect(3, 10, 6, 11, kInk);
        c.Rect(7, 10, 13, 11, kLightGrey);
        return;
    }
    if (n == "Rename" || n == "renamefile") {
        if (n == "renamefile")
            Doc(c);
        c.Box(1, 5, 15, 11, kPaper, kBlue);
        c.Text("AB", 2.5, 5.5, 1.0, kInk);
        c.Rect(11, 4, 12, 12, kInk);
        return;
    }
    if (n == "AddNewGroup" || Has(n, "session") || n == "Session_Load_3way") {
        Window(c, kPurple, 4, 1, 15, 11);
        Window(c, kBlue, 1, 5, 12, 15);
        if (n != "sessiongroup")
            Plus(c, 12, 12, 2.8, kGreen);
        if (Has(n, "3way"))
            c.Text("3", 3, 8.5, 1.0, kInk);
        return;
    }
    if (n == "OptionsColors" || n == "display") {
        if (n == "display") {
            c.Box(1, 2, 15, 12, kLightBlue);
            c.Rect(6, 12, 10, 14, kInk);
            c.Rect(4, 14, 12, 15, kInk);
            return;
        }
        c.Ellipse(8, 8, 7.5, 6.5, kInk);
        c.Ellipse(8, 8, 6.5, 5.5, kPaperShade);
        c.Circle(5, 6, 1.5, kRed);
        c.Circle(8.5, 4.5, 1.5, kGreen);
        c.Circle(11.5, 7, 1.5, kBlue);
        c.Circle(6, 10.5, 1.5, kYellow);
        return;
    }
    if (Has(n, "ColumnRange") || n == "ResetColWidth") {
        c.Box(1, 1, 15, 15, kPaper);
        const stRgb col = Has(n, "Compare") ? kGreen : (Has(n, "Ignore") ? kGrey : kBlue);
        c.Rect(5, 2, 6, 14, kInk);
        c.Rect(10, 2, 11, 14, kInk);
        c.Rect(6, 2, 10, 14, col);
        if (Has(n, "Ignore"))
            c.Line(2, 14, 14, 2, 1.8, kRed);
        if (n == "ResetColWidth") {
            Arrow(c, 8, 8, 2, 8, kInk, 1.4);
            Arrow(c, 8, 8, 14, 8, kInk, 1.4);
        }
        return;
    }
    if (Has(n, "Merge") || Has(n, "ToLeft") || Has(n, "ToRight") || Has(n, "RightToLeft") ||
        Has(n, "LeftToRight") || Has(n, "FromLeft") || Has(n, "FromRight") || n == "alignrighttoleft") {
        if (n == "LineModeMerge") {
            Lines(c, {kLightGrey, kGreen, kLightGrey});
            Arrow(c, 2, 8, 14, 8, kInk, 1.6);
            return;
        }
        const bool left = Has(n, "SecondToFirst") || Has(n, "RightToLeft") || Has(n, "FromRight")
            || n == "alignrighttoleft";
        const stRgb col = left ? kBlue : kGreen;
        const bool before = Has(n, "Before");
        const bool after = Has(n, "After");
        const double y = before ? 10 : (after ? 6 : 8);
        if (left)
            Arrow(c, 15, y, 1, y, col, 3);
        else
            Arrow(c, 1, y, 15, y, col, 3);
        if (before)
            c.Rect(2, 3, 14, 5, kInk);
        if (after)
            c.Rect(2, 11, 14, 13, kInk);
        if (Has(n, "Up_"))
            Arrow(c, 8, 15, 8, 1, kGreen, 3);
        return;
    }
    if (n == "Undo" || n == "UndoAll") {
        c.Ring(9, 9, 5.5, 2.2, kBlue, 180, 290);
        c.Polygon({{0.5, 9}, {7, 9}, {3.75, 14}}, kBlue);
        if (n == "UndoAll")
            c.Ring(9, 9, 2.5, 1.2, kBlue);
        return;
    }
    if (n == "VerticalLayout" || n == "ThreeWayVertical") {
        Panes(c, n == "VerticalLayout" ? 2 : 3, true);
        return;
    }
    if (n == "HorizontalLayout" || n == "ThreeWayHorizontal" || n == "application_layout") {
        Panes(c, n == "HorizontalLayout" ? 2 : 3, n == "application_layout");
        return;
    }
    if (Has(n, "SessionTab")) {
        c.Polygon({{1, 14}, {3, 3}, {13, 3}, {15, 14}}, kInk);
        c.Polygon({{2.3, 13}, {4, 4}, {12, 4}, {13.7, 13}}, kPaperShade);
        if (Has(n, "Next"))
            Arrow(c, 4, 9, 12, 9, kBlue, 2);
        else
            Arrow(c, 12, 9, 4, 9, kBlue, 2);
        return;
    }
    if (Has(n, "Scroll") || Has(n, "scroll")) {
        const bool horizontal = Has(n, "Horizontal");
        const bool bottom = Has(n, "bottom");
        c.Box(1, 1, 7, 15, kPaper);
        c.Box(9, 1, 15, 15, kPaper);
        if (horizontal || bottom) {
            Arrow(c, 1.5, bottom ? 13 : 8, 14.5, bottom ? 13 : 8, kBlue, 1.8);
        } else {
            Arrow(c, 4, 3, 4, 13, kBlue, 1.8);
            Arrow(c, 12, 3, 12, 13, kBlue, 1.8);
        }
        return;
    }
    if (Has(n, "Maximize")) {
        Window(c);
        c.Rect(2, 5, 14, 13, kLightBlue);
        c.Text(std::to_string(digit), 6.5, 6.5, 1.0, kInk);
        return;
    }
    if (n == "FolderCompareBasic" || n == "FolderCompareByteByByte" || n == "RecursiveFolderCompare"
        || n == "foldersymbol" || n == "file_handling") {
        Folder(c);
        if (n == "FolderCompareBasic")
            c.Text("=", 6, 8, 1.0, kInk);
        if (n == "FolderCompareByteByByte")
            c.Text("01", 4.5, 8, 1.0, kBlue);
        if (n == "RecursiveFolderCompare") {
            c.Polygon({{6, 8.5}, {9, 8.5}, {9.8, 9.5}, {13, 9.5}, {13, 12.5}, {6, 12.5}}, kFolderDark);
            Arrow(c, 3, 9, 3, 12.5, kInk, 1.2);
        }
        if (n == "foldersymbol")
            Jar(c, 10, 10, 3, kGreen);
        if (n == "file_handling")
            Doc(c, kPaper, 8, 15.5);
        return;
    }
    if (n == "ParentDirectory" || n == "AddressBarUpDir" || n == "ftpparent" || n == "FTP_DIR_UP" ||
        n == "FTP_UP" || n == "Up_arrow_png" || n == "Up_merge") {
        if (n != "FTP_UP")
            Folder(c, ftp ? kLightBlue : kFolder, ftp ? kBlue : kFolderDark);
        Arrow(c, 8, 14, 8, 2, ftp ? kBlue : kGreen, 2.6);
        return;
    }
    if (n == "Down_arrow") {
        Arrow(c, 8, 1, 8, 15, kBlue, 3);
        return;
    }
    if (n == "ql" || n == "qlwicon") {
        if (n == "qlwicon")
            Doc(c);
        c.Line(3, 13, 12, 4, 3, kOrange);
        c.Polygon({{1.5, 14.5}, {2.5, 11}, {5, 13.5}}, kInk);
        c.Line(11.5, 4.5, 13, 3, 3, kRed);
        return;
    }
    if (n == "Mark" || n == "Checked") {
        Check(c, 2, 3, 12, kGreen, 2.8);
        return;
    }
    if (n == "ResetMark" || n == "ResetMarked") {
        Check(c, 1, 2, 10, kGreen, 2.4);
        Cross(c, 11.5, 11.5, 3, kRed, 2);
        return;
    }
    if (n == "HideMarked" || n == "ShowHidden" || n == "FTP_SHOW" || n == "FTP_HIDE" || n == "ignore_options"
        || n == "showpreviewfile") {
        if (n == "HideMarked")
            Check(c, 4, 1, 8, kGreen, 1.8);
        if (n == "showpreviewfile" || n == "ignore_options")
            Doc(c);
        Eye(c, n == "HideMarked" || n == "FTP_HIDE" || n == "ignore_options");
        return;
    }
    if (n == "Favorites") {
        Star(c, 8, 8.5, 7.5, kYellow);
        return;
    }
    if (n == "CodeBmp1") {
        c.Box(1, 1, 14, 15, kPaper);
        c.Text("AB", 2.5, 3, 1.0, kBlue);
        c.Text("12", 2.5, 9, 1.0, kRed);
        return;
    }
    if (n == "ExpandAllItems" || n == "CollapseAllItems" || n == "CollapseAllItem") {
        c.Box(2, 2, 14, 14, kPaper);
        c.Rect(4.5, 7.25, 11.5, 8.75, kInk);
        if (Has(n, "Expand"))
            c.Rect(7.25, 4.5, 8.75, 11.5, kInk);
        return;
    }
    if (n == "openclose" || n == "opencloseflip") {
        if (n == "openclose")
            c.Polygon({{4, 2}, {13, 8}, {4, 14}}, kInk);
        else
            c.Polygon({{12, 2}, {3, 8}, {12, 14}}, kInk);
        return;
    }
    if (n == "toolbars_menus") {
        Window(c);
        c.Rect(2, 5, 14, 7, kLightGrey);
        for (double x = 3; x < 13; x += 3)
            c.Rect(x, 5.3, x + 2, 6.7, kBlue);
        return;
    }
    if (n == "key_mapping") {
        Keycap(c, "K");
        return;
    }
    if (n == "font") {
        c.Text("A", 2, 1, 2.8, kInk);
        return;
    }
    if (n == "fileviewfilters") {
        c.Polygon({{1, 2}, {15, 2}, {9.5, 8.5}, {9.5, 14}, {6.5, 15}, {6.5, 8.5}}, kInk);
        c.Polygon({{3, 3}, {13, 3}, {8.5, 8}, {8.5, 13}, {7.5, 13.5}, {7.5, 8}}, kLightBlue);
        return;
    }
    if (n == "createbackupofzip") {
        c.Box(2, 2, 14, 15, kFolder, kFolderDark);
        for (double y = 3; y < 12; y += 2)
            c.Rect(7, y, 9, y + 1, kInk);
        c.Box(6, 11, 10, 14, kLightGrey);
        return;
    }
    if (n == "newfile" || n == "ftpcreatenewdirectory") {
        if (n == "newfile")
            Doc(c);
        else
            Folder(c, kLightBlue, kBlue);
        Star(c, 12, 4, 3.5, kYellow);
        return;
    }
    if (n == "ftpcommitfile" || n == "ftpcommitfold" || n == "ftpcommitfolder") {
        if (n == "ftpcommitfile")
            Doc(c, kLightBlue);
        else
            Folder(c, kLightBlue, kBlue);
        Arrow(c, 11.5, 15, 11.5, 7, kGreen, 2.4);
        return;
    }
    if (n == "ftppermissions") {
        c.Ring(8, 5.5, 4, 1.8, kGrey, 0, 180);
        c.Box(3, 6, 13, 15, kYellow, kFolderDark);
        c.Circle(8, 10, 1.5, kInk);
        return;
    }
    if (n == "selectall" || n == "alignmanually") {
        for (double x = 1; x < 15; x += 3) {
            c.Rect(x, 1, x + 2, 2, kInk);
            c.Rect(x, 14, x + 2, 15, kInk);
            c.Rect(1, x, 2, x + 2, kInk);
            c.Rect(14, x, 15, x + 2, kInk);
        }
        if (n == "alignmanually")
            Arrow(c, 4, 8, 12, 8, kOrange, 2);
        else
            c.Rect(4, 4, 12, 12, kLightBlue);
        return;
    }
    if (n == "tdx") {
        Doc(c, kLightBlue, 0.5, 10);
        Doc(c, kLightRed, 6, 15.5);
        return;
    }
    if (n == "FTP_HOME" || n == "ftphome") {
        c.Polygon({{8, 1}, {15.5, 8}, {0.5, 8}}, kRed);
        c.Box(3, 8, 13, 15, kPaper);
        c.Rect(7, 10, 10, 15, kBrown);
        return;
    }
    if (n == "FTP_LINK") {
        c.Ring(5.5, 10.5, 4, 1.8, kBlue);
        c.Ring(10.5, 5.5, 4, 1.8, kTeal);
        return;
    }
    if (n == "FTP_RIGHT" || n == "FTP_LEFT") {
        Globe(c, 8, 8, 7);
        if (n == "FTP_RIGHT")
            Arrow(c, 2, 8, 14, 8, kWhite, 2.4);
        else
            Arrow(c, 14, 8, 2, 8, kWhite, 2.4);
        return;
    }
    if (Has(n, "ACC") || n == "ftpaccountmanager") {
        c.Circle(8, 5, 3.5, kInk);
        c.Circle(8, 5, 2.6, kFolder);
        c.Ellipse(8, 15, 6.5, 5.5, kInk);
        c.Ellipse(8, 15, 5.5, 4.5, kBlue);
        if (n == "FTP_ACCOUNTS") {
            c.Circle(13, 4, 2, kTeal);
        }
        if (n == "FTP_MOD_ACC" || n == "ftpaccountmanager")
            c.Line(11, 14, 15, 10, 2, kOrange);
        return;
    }
    if (n == "FTP_DIR") {
        Folder(c, kLightBlue, kBlue);
        return;
    }
    if (n == "FTP_FILE") {
        Doc(c, kLightBlue);
        return;
    }
    if (ftp) {
        Globe(c);
        if (n == "FTP_PREF")
            Gear(c, kLightGrey);
        return;
    }
    if (n == "Command_prompt") {
        c.Box(1, 2, 15, 14, kBlack);
        c.Text(">_", 2.5, 5, 1.0, kWhite);
        return;
    }

    // Encoding names and anything else: letters of the name on a tinted page.
    static const std::map<std::string, std::string> codes = {
        {"Ascii", "A"},   {"Unicode", "U"},   {"UTF_", "8"},   {"UTF8", "8"},      {"MACAscii", "MA"},
        {"MACUnicode", "MU"}, {"MACUTF_", "M8"}, {"MACUTF8", "M8"}, {"OEM", "OE"}, {"EBCDIC", "EB"},
    };
    std::string letters;
    if (auto it = codes.find(n); it != codes.end()) {
        letters = it->second;
    } else {
        for (char ch : n)
            if (ch >= 'A' && ch <= 'Z' && letters.size() < 2)
                letters += ch;
        if (letters.empty() && !n.empty())
            letters = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    }
    unsigned hash = 2166136261u;
    for (char ch : n)
        hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    const stRgb tints[] = {kBlue, kGreen, kPurple, kTeal, kOrange, kRed};
    const stRgb tint = tints[hash % 6];
    c.Box(1, 1, 15, 15, tint);
    c.Text(letters, letters.size() > 1 ? 1.5 : 4.5, 3.5, letters.size() > 1 ? 1.6 : 2.0, kWhite);
}


// Group markers: one jar per state, two for paired names.
bool DrawMarker(tdxCanvas& c, const std::string& n)
{
    static const std::map<std::string, stRgb> states = {
        {"Diff", kRed}, {"Match", kGreen}, {"Nothing", kGrey}, {"Progress", kYellow}, {"CanNotOpen", kRed}};
    std::vector<std::pair<std::string, stRgb>> parts;
    size_t pos = 0;
    while (pos < n.size()) {
        bool hit = false;
        for (const auto& [word, col] : states) {
            if (n.compare(pos, word.size(), word) == 0) {
                parts.push_back({word, col});
                pos += word.size();
                hit = true;
                break;
            }
        }
        if (!hit) {
            if (n.compare(pos, 4, "2Way") == 0) {
                pos += 4;
            } else if (n.compare(pos, 4, "3Way") == 0) {
                parts.push_back(parts.empty() ? std::pair<std::string, stRgb>{"Nothing", kGrey} : parts.back());
                pos += 4;
            } else {
                return false;
            }
        }
    }
    if (parts.empty() || parts.size() > 2)
        return false;
    const auto jar = [&](double cx, double r, const std::pair<std::string, stRgb>& part) {
        Jar(c, cx, 8, r, part.second);
        if (part.first == "CanNotOpen")
            Cross(c, cx, 8, r * 0.45, kWhite, 1.6);
    };
    c.Place(0, 0, 16);
    if (parts.size() == 1) {
        jar(8, 7, parts[0]);
    } else {
        // 17 x 16: two jars side by side, the second a little in front.
        jar(5, 4.6, parts[0]);
        jar(12, 4.6, parts[1]);
    }
    return true;
}

// Every picture's name in the list: a "dis" name is the disabled form of the picture its
// rest names, whatever its case ("disql"), and no other ("display").
std::set<std::string> g_names;

std::string BaseName(std::string name, bool& greyed)
{
    greyed = name.rfind("dis", 0) == 0 && name.size() > 3 &&
             (std::isupper(static_cast<unsigned char>(name[3])) || g_names.count(name.substr(3)) != 0);
    if (greyed)
        name = name.substr(3);
    for (const char* suffix : {"_24", "_32", "_48", "_png"}) {
        const std::string s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            name.erase(name.size() - s.size());
    }
    return name;
}

std::vector<int> Draw(const std::string& name, int w, int h)
{
    bool greyed = false;
    const std::string base = BaseName(name, greyed);
    tdxCanvas c(w, h);
    const bool mark = base.size() > 5 && base.compare(base.size() - 5, 5, "-mark") == 0;
    const std::string plain = mark ? base.substr(0, base.size() - 5) : base;
    // "file_handling" is the Preferences page's picture, not a file state.
    const bool fileState = (plain.rfind("file_", 0) == 0 && plain != "file_handling") || plain.rfind("folder_", 0) == 0
        || plain.rfind("same_time", 0) == 0 || plain.rfind("content_", 0) == 0
        || plain.rfind("newer_", 0) == 0 || plain == "root_folder";
    if (w > h && h == 16 && w >= 32 && fileState) {
        // Pairs: the left file's state and the right file's, side by side.
        std::vector<std::string> states = States(plain);
        const bool folder = plain.rfind("folder_", 0) == 0;
        if (states.empty())
            states.push_back("present");
        if (states.size() == 1)
            states.push_back(states[0]);
        c.Place(0, 0, 16);
        StateIcon(c, folder, states[0]);
        c.Place(18, 0, 16);
        StateIcon(c, folder, states[1]);
        if (mark) {
            c.Place(18, 0, 16);
            MarkCorner(c);
        }
    } else if (fileState) {
        std::vector<std::string> states = States(plain);
        c.Place(0, 0, 16);
        StateIcon(c, plain.rfind("folder_", 0) == 0 || plain == "root_folder",
                  plain == "root_folder" ? "root" : (states.empty() ? "present" : states[0]));
        if (Has(plain, "equal_equal"))
            Check(c, 9, 1, 6, kGreen, 1.6);
        if (mark)
            MarkCorner(c);
    } else if (w == 32 && h == 16) {
        // Check states of the tree: a letter pair and a box ticked, partly ticked or empty.
        c.Place(0, 0, 16);
        c.Box(1, 2, 15, 14, plain[0] == 'D' ? kFolder : kLightBlue, plain[0] == 'D' ? kFolderDark : kBlue);
        c.Text(plain.substr(0, 2), 2.5, 5.5, 1.0, kInk);
        c.Place(16, 0, 16);
        c.Box(2, 2, 14, 14, kPaper);
        if (Has(plain, "_CH"))
            Check(c, 3.5, 4, 9, kGreen, 2.2);
        else if (Has(plain, "_PC"))
            c.Rect(5, 5, 11, 11, kGrey);
    } else if (!DrawMarker(c, plain)) {
        const int s = std::min(w, h);
        c.Place((w - s) / 2.0, (h - s) / 2.0, s);
        DrawGlyph(c, plain);
    }
    std::vector<int> px = c.Pixels();
    if (greyed) {
        for (int& v : px) {
            if (v < 0)
                continue;
            const int lum = (((v >> 16) & 0xFF) * 30 + ((v >> 8) & 0xFF) * 59 + (v & 0xFF) * 11) / 100;
            const int g = std::min(255, ((lum / 2 + 120) / 8) * 8);
            v = (g << 16) | (g << 8) | g;
        }
    }
    return px;
}

const char kPixelChars[] = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@$%&*=-;:>,<'[]{}()!~^/|+";

std::string Escape(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out;
}

// The XPM lines of a picture: "None" for transparent, one or two characters a pixel.
std::vector<std::string> ToXpm(const std::vector<int>& px, int w, int h)
{
    std::vector<int> colours;
    for (int v : px)
        if (v >= 0 && std::find(colours.begin(), colours.end(), v) == colours.end())
            colours.push_back(v);
    const size_t alphabet = sizeof(kPixelChars) - 2; // '.' is transparent
    const int cpp = colours.size() < alphabet ? 1 : 2;
    const auto code = [&](size_t index) {
        if (cpp == 1)
            return std::string(1, kPixelChars[index + 1]);
        const size_t n = sizeof(kPixelChars) - 1;
        return std::string{kPixelChars[(index + 1) / n], kPixelChars[(index + 1) % n]};
    };
    const std::string none = cpp == 1 ? "." : "..";
    std::vector<std::string> lines;
    lines.push_back(std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(colours.size() + 1) + " "
                    + std::to_string(cpp));
    lines.push_back(none + " c None");
    for (size_t i = 0; i < colours.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%06X", colours[i]);
        lines.push_back(code(i) + " c " + hex);
    }
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const int v = px[static_cast<size_t>(y * w + x)];
            if (v < 0) {
                row += none;
            } else {
                row += code(static_cast<size_t>(std::find(colours.begin(), colours.end(), v) - colours.begin()));
            }
        }
        lines.push_back(row);
    }
    return lines;
}

// The About picture: 48 x 48, 256 colours, two characters a pixel: two pages on a round
// gradient, the program's own mark.
std::vector<std::string> AboutXpm()
{
    constexpr int kSize = 48;
    std::vector<std::string> lines{"48 48 256 2"};
    const auto code = [](int i) {
        return std::string{static_cast<char>('A' + i / 16), static_cast<char>('a' + i % 16)};
    };
    for (int i = 0; i < 256; ++i) {
        char line[32];
        if (i == 0) {
            lines.push_back(code(i) + " c None");
            continue;
        }
        // 1-127 a blue ramp for the disc, 128-191 paper greys, 192-255 an orange ramp.
        int r, g, b;
        if (i < 128) {
            r = 20 + i / 2;
            g = 60 + i;
            b = 140 + i * 115 / 127;
        } else if (i < 192) {
            r = g = b = 160 + (i - 128) * 95 / 63;
        } else {
            r = 200 + (i - 192) * 55 / 63;
            g = 90 + (i - 192) * 100 / 63;
            b = 30 + (i - 192) / 2;
        }
        std::snprintf(line, sizeof line, " c #%02X%02X%02X", std::min(r, 255), std::min(g, 255), std::min(b, 255));
        lines.push_back(code(i) + line);
    }
    for (int y = 0; y < kSize; ++y) {
        std::string row;
        for (int x = 0; x < kSize; ++x) {
            const double dx = x - 23.5, dy = y - 23.5;
            const double d = std::hypot(dx, dy);
            int index = 0;
            if (d <= 23) {
                index = 1 + static_cast<int>(std::clamp((1.0 - (dx + dy + 34) / 68.0) * 126, 0.0, 126.0));
                const bool left = x >= 10 && x < 26 && y >= 9 && y < 37;
                const bool right = x >= 22 && x < 38 && y >= 13 && y < 41;
                if (right)
                    index = 192 + std::clamp((x - 22) * 4, 0, 63);
                else if (left)
                    index = 128 + std::clamp(63 - (y - 9) * 2, 0, 63);
                if (left && !right && (y == 15 || y == 20 || y == 25 || y == 30) && x >= 13 && x < 22)
                    index = 40;
            }
            row += code(index);
        }
        lines.push_back(row);
    }
    return lines;
}

void WriteImage(std::ostream& out, const std::string& id, const std::vector<std::string>& lines)
{
    out << "const char* const " << id << "[] = {\n";
    for (const std::string& line : lines)
        out << "    \"" << Escape(line) << "\",\n";
    out << "};\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: tdx-iconmaker icons.list output.cpp\n";
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    struct stEntry {
        std::string set, name;
        int w, h;
    };
    std::vector<stEntry> entries;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        stEntry e;
        std::string size;
        if (!(fields >> e.set >> e.name >> size) || std::sscanf(size.c_str(), "%dx%d", &e.w, &e.h) != 2) {
            std::cerr << "bad line: " << line << "\n";
            return 1;
        }
        entries.push_back(e);
        g_names.insert(e.name);
    }
    std::ostringstream out;
    out << "// Made by the icon maker from icons.list; do not edit.\n"
        << "#include \"resources/tdxIconData.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < entries.size(); ++i)
        WriteImage(out, "kImage" + std::to_string(i), ToXpm(Draw(entries[i].name, entries[i].w, entries[i].h),
                                                            entries[i].w, entries[i].h));
    WriteImage(out, "kAbout", AboutXpm());
    out << "\n} // namespace\n\n";
    for (const char* set : {"16", "24", "32", "48"}) {
        size_t count = 0;
        out << "const stIconImage g_aIcons" << set << "[] = {\n";
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].set != set)
                continue;
            out << "    {\"" << entries[i].name << "\", " << entries[i].w << ", " << entries[i].h << ", kImage" << i
                << "},\n";
            ++count;
        }
        out << "};\nconst std::size_t g_nIcons" << set << " = " << count << ";\n\n";
    }
    out << "const char* const* GetAboutXpm()\n{\n    return kAbout;\n}\n";
    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    return file.good() ? 0 : 1;
}
