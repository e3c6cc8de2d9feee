#pragma once
// The ignore options of a text compare written out plainly, as the reference that the
// differ's tests and fuzz targets check its hunks against. Header only, with no test
// framework.
#include <cstdint>
#include <string>

namespace tdxtest {

struct stRefIgnore {
    bool blank = false, space = false, tabs = false, kase = false, ends = false;
    std::string starts, contains, endsWith;
    int32_t first = 0, last = 0;
    // Options that mark lines (the hunks of kinds f and g).
    bool Marks() const { return blank || !starts.empty() || !contains.empty() || !endsWith.empty(); }
    bool Any() const { return Marks() || space || tabs || kase || ends || first || last; }
};

// The bytes of a line that take part in the comparison; counted gets their number.
inline std::string RefNormal(const std::string& line, const stRefIgnore& o, size_t* counted = nullptr)
{
    std::string s;
    for (char c : line) {
        if (c == '\n')
            break;
        if ((o.space && c == ' ') || ((o.space || o.tabs) && c == '\t') || (o.ends && c == '\r'))
            continue;
        s += o.kase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (counted)
        *counted = s.size();
    return s;
}

inline bool RefNoTerminator(const std::string& line) { return line.find('\n') == std::string::npos; }

// Two lines the differ may pair as equal.
inline bool RefEqual(const std::string& a, const std::string& b, const stRefIgnore& o)
{
    if (RefNormal(a, o) != RefNormal(b, o))
        return false;
    // A last line without terminator only matches another one, unless terminators are ignored.
    return o.ends || RefNoTerminator(a) == RefNoTerminator(b);
}

// A line that the options mark: blank, starting with, containing or ending with a text.
inline bool RefMarked(const std::string& line, const stRefIgnore& o)
{
    if (o.blank) {
        const std::string n = RefNormal(line, o);
        if (n.empty() || n == "\r")
            return true;
    }
    if (!o.starts.empty() && line.compare(0, o.starts.size(), o.starts) == 0)
        return true;
    const std::string body = line.substr(0, line.find('\n'));
    if (!o.contains.empty() && body.find(o.contains) != std::string::npos)
        return true;
    if (!o.endsWith.empty()) {
        size_t i = line.size(), k = o.endsWith.size();
        while (k > 0) {
            while (i > 0 && (line[i - 1] == '\r' || line[i - 1] == '\n'))
                --i;
            if (i == 0 || line[i - 1] != o.endsWith[k - 1])
                break;
            --i;
            --k;
        }
        if (k == 0)
            return true;
    }
    return false;
}

} // namespace tdxtest
