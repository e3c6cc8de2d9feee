// tdx-genpair: writes a pair of text files for the compare benchmark and tests.
//
//   tdx-genpair [--lines N] [--changed PERCENT] [--kind text|alldiff|repeated|code]
//               [--encoding ascii|utf8|utf16] [--seed S] FILE1 FILE2
//
// FILE2 is FILE1 with about PERCENT of its lines changed, deleted or followed by an
// inserted line (a third each). "alldiff" makes every line of FILE2 new; "repeated"
// draws the lines from a few dozen texts, as source code with many braces and blanks.
// "code" mixes such lines with unique ones, as source files do, and starts an edit at
// PERCENT of the lines of FILE1: a run of up to eight lines replaced (by new lines or by a
// block from elsewhere), deleted or inserted, as between two releases of a program's
// sources (--changed 17 on 860,000 lines gives about 100,000 hunks).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "kernel", "buffer", "index", "value",
                              "return", "while", "static", "const", "struct", "count", "line", "node"};
// The last word is two literals because its e is a hex digit and would otherwise be read as part
// of the \x9f escape.
const char* const kUtf8Words[] = {"\xc3\xa9t\xc3\xa9", "\xd0\xb6\xd1\x83\xd0\xba", "\xe6\x97\xa5\xe6\x9c\xac",
                                  "na\xc3\xafve", "\xce\xbb\xce\xbf\xce\xb3", "stra\xc3\x9f" "e"};
const char* const kRepeated[] = {"}", "", "{", "    return 0;", "    break;", "end", "#endif", "    }",
                                 "        i++;", "/* */", "  ", "\t", "else", "    {", "};", "default:"};

// All random choices draw from one generator in program order, so a seed with the same options
// gives the same files, and adding, dropping or moving a draw changes what is generated after it.
// Plain remainders, unlike the standard distributions, give the same numbers with every library.
struct Gen {
    std::mt19937_64 rng;
    bool utf8 = false;
    // Counts on from FILE1 into FILE2, so a line made for FILE2 never carries a number already
    // used.
    uint64_t serial = 0;

    // Gives 0 to n - 1; n must not be zero.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng() % n); }

    // Puts 2 to 9 words after a serial number, which makes the line differ from the others built
    // here.
    std::string Line()
    {
        std::string s = "line " + std::to_string(++serial);
        const uint32_t words = 2 + Below(8);
        for (uint32_t i = 0; i < words; ++i) {
            s += ' ';
            if (utf8 && Below(3) == 0)
                s += kUtf8Words[Below(sizeof kUtf8Words / sizeof *kUtf8Words)];
            else
                s += kWords[Below(sizeof kWords / sizeof *kWords)];
        }
        return s;
    }
    std::string RepeatedLine()
    {
        if (Below(10) == 0)
            return Line();
        return kRepeated[Below(sizeof kRepeated / sizeof *kRepeated)];
    }
};

// Takes lines held as UTF-8 without terminators and writes them with \n, either as they are or as
// UTF-16LE after a byte-order mark.
bool Write(const char* path, const std::vector<std::string>& lines, bool utf16)
{
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "tdx-genpair: cannot write %s\n", path);
        return false;
    }
    if (!utf16) {
        for (const std::string& l : lines) {
            std::fwrite(l.data(), 1, l.size(), f);
            std::fputc('\n', f);
        }
    } else {
        std::fputc(0xFF, f);
        std::fputc(0xFE, f);
        std::string out;
        for (const std::string& l : lines) {
            out.clear();
            std::string s = l + "\n";
            for (size_t i = 0; i < s.size();) {
                // The lead byte gives the length and the first bits, and the following bytes add
                // six bits each: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9. A lead byte that passes
                // none of the first three tests is taken as the start of four bytes.
                const unsigned char c = static_cast<unsigned char>(s[i]);
                uint32_t cp;
                int n;
                if (c < 0x80) { cp = c; n = 1; }
                else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
                else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
                else { cp = c & 0x07; n = 4; }
                for (int k = 1; k < n && i + k < s.size(); ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
                i += n;
                auto unit = [&](uint32_t u) { out += static_cast<char>(u & 0xFF); out += static_cast<char>(u >> 8); };
                // Above 0xFFFF a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which
                // gives D83D and DE00. The word lists hold no such character.
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    unit(0xD800 + (cp >> 10));
                    unit(0xDC00 + (cp & 0x3FF));
                } else {
                    unit(cp);
                }
            }
            std::fwrite(out.data(), 1, out.size(), f);
        }
    }
    // fclose writes out what is still buffered, so its failure counts as a failed write.
    return std::fclose(f) == 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: tdx-genpair [--lines N] [--changed PERCENT] [--kind text|alldiff|repeated|code]\n"
                         "                   [--encoding ascii|utf8|utf16] [--seed S] FILE1 FILE2\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t lines = 10000, seed = 1;
    double changed = 1.0;
    std::string kind = "text", encoding = "ascii";
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i on to the value. When none follows, v is null, the remaining tests fail too and
        // the option ends in Usage.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--lines" && (v = value()))
            lines = std::strtoull(v, nullptr, 10);
        else if (a == "--changed" && (v = value()))
            changed = std::strtod(v, nullptr);
        else if (a == "--kind" && (v = value()))
            kind = v;
        else if (a == "--encoding" && (v = value()))
            encoding = v;
        else if (a == "--seed" && (v = value()))
            seed = std::strtoull(v, nullptr, 10);
        else if (!a.empty() && a[0] != '-')
            files.push_back(argv[i]);
        else
            return Usage();
    }
    if (files.size() != 2 || (kind != "text" && kind != "alldiff" && kind != "repeated" && kind != "code") ||
        (encoding != "ascii" && encoding != "utf8" && encoding != "utf16"))
        return Usage();

    Gen g;
    g.rng.seed(seed);
    // UTF-16 output uses the non-ASCII words too, since the lines are kept as UTF-8 until Write
    // converts them.
    g.utf8 = encoding != "ascii";
    const bool repeated = kind == "repeated";
    std::vector<std::string> a, b;
    a.reserve(lines);
    // FILE1 is complete before the first edit is drawn, so it does not depend on --changed.
    for (uint64_t i = 0; i < lines; ++i) {
        if (kind == "code")
            a.push_back(g.Below(5) < 2 ? kRepeated[g.Below(sizeof kRepeated / sizeof *kRepeated)] : g.Line());
        else
            a.push_back(repeated ? g.RepeatedLine() : g.Line());
    }
    if (kind == "code") {
        // The percentage as parts of 10^9, so small fractions still count: 1 percent is
        // 10,000,000.
        const uint64_t threshold = static_cast<uint64_t>(changed / 100.0 * 1e9);
        auto fresh = [&]() -> std::string {
            if (g.Below(5) < 2)
                return kRepeated[g.Below(sizeof kRepeated / sizeof *kRepeated)];
            return "new " + g.Line();
        };
        // i is the position in FILE1, and each branch moves it on by at least one. Lines consumed
        // by an edit cannot start another: at 17 percent an average step takes about 1.45 lines,
        // so 860,000 lines give about 595,000 steps and 101,000 edits.
        for (uint64_t i = 0; i < lines;) {
            if (g.rng() % 1000000000ull >= threshold) {
                b.push_back(a[i++]);
                continue;
            }
            const uint32_t run = 1 + g.Below(8);
            switch (g.Below(4)) {
            case 0: // replaced
                // This may pass the end of a, which just ends the loop. The replacement draws its
                // own length, 1 to 8 lines.
                i += run;
                for (uint32_t k = 1 + g.Below(8); k > 0; --k)
                    b.push_back(fresh());
                break;
            case 1: // deleted
                i += run;
                break;
            case 2: // inserted
                for (uint32_t k = 0; k < run; ++k)
                    b.push_back(fresh());
                // The line at the insertion point is kept after the new ones, which also moves i
                // on.
                b.push_back(a[i++]);
                break;
            default: { // replaced by a block from elsewhere
                // Copies 2 to 12 lines from anywhere in FILE1, cut off at its end, so the new text
                // also matches lines at another place.
                const uint64_t from = g.rng() % lines, n = 2 + g.Below(11);
                for (uint64_t k = from; k < lines && k < from + n; ++k)
                    b.push_back(a[k]);
                i += run;
                break;
            }
            }
        }
    } else if (kind == "alldiff") {
        b.reserve(lines);
        // The prefix keeps these lines apart from those of FILE1, which begin with "line".
        for (uint64_t i = 0; i < lines; ++i)
            b.push_back("other " + g.Line());
    } else {
        b.reserve(lines + lines / 50 + 1);
        const uint64_t threshold = static_cast<uint64_t>(changed / 100.0 * 1e9);
        for (uint64_t i = 0; i < lines; ++i) {
            if (g.rng() % 1000000000ull >= threshold) {
                b.push_back(a[i]);
                continue;
            }
            switch (g.Below(3)) {
            // With repeated texts the replacement can happen to equal the old line, so the real
            // share of changes can be lower than asked.
            case 0: b.push_back(repeated ? g.RepeatedLine() : "changed " + g.Line()); break;
            case 1: break; // deleted
            default:
                b.push_back(a[i]);
                b.push_back(repeated ? g.RepeatedLine() : "inserted " + g.Line());
                break;
            }
        }
    }
    const bool utf16 = encoding == "utf16";
    // FILE2 is not written when FILE1 fails. A failed write exits with 1, wrong usage with 2.
    return Write(files[0], a, utf16) && Write(files[1], b, utf16) ? 0 : 1;
}
