// The whole output of the compare (hunks, counters, rows and the fields of every line) on
// many generated pairs and on a real, heavily changed pair, under every ignore option, is
// the one recorded in tests/data/engine/compare-output.txt: a faster or smaller engine must
// give the same compares, byte for byte. TDX_WRITE_COMPARE_OUTPUT=1 writes the record anew
// (only for a change that is meant to change results).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <wx/wfstream.h>
#include <wx/zstream.h>

#include "engine/CMainTextWrapper.h"
#include "engine/CompareDigest.h"
#include "engine/diff/DiffStages.h"
#include "engine/EngineFakes.h"
#include "engine/model/tdxResult.h"

namespace {

const std::string kRecord = TDX_TEST_DATA "/engine/compare-output.txt";

struct Options {
    const char* name;
    bool blank = false, space = false, kase = false, ends = false;
    const char* starts = "";
    const char* contains = "";
    const char* endsWith = "";
    int first = 0, last = 0;
};

std::vector<Options> AllOptions()
{
    std::vector<Options> v(10);
    v[0].name = "none";
    v[1].name = "blank";
    v[1].blank = true;
    v[2].name = "space";
    v[2].space = true;
    v[3].name = "case";
    v[3].kase = true;
    v[4].name = "terminators";
    v[4].ends = true;
    v[5].name = "starts";
    v[5].starts = "//";
    v[6].name = "contains";
    v[6].contains = "TODO";
    v[7].name = "ends";
    v[7].endsWith = ";";
    v[8].name = "first-last";
    v[8].first = 3;
    v[8].last = 2;
    v[9].name = "all";
    v[9].blank = v[9].space = v[9].kase = v[9].ends = true;
    v[9].starts = "//";
    return v;
}

class Rng {
public:
    explicit Rng(uint64_t seed) : m_rng(seed) {}
    uint64_t Below(uint64_t n) { return m_rng() % n; }
    bool Chance(double percent) { return static_cast<double>(Below(1000000)) < percent * 10000; }

private:
    std::mt19937_64 m_rng;
};

std::string Join(const std::vector<std::string>& lines, bool finalLf)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    if (!finalLf && !s.empty())
        s.pop_back();
    return s;
}

// Lines as in source code: a quarter of them very common, a third of them common, the
// rest unique; now and then a line that only the ignore options make equal or mark.
class CodeLines {
public:
    explicit CodeLines(Rng& rng) : m_rng(rng) {}
    std::string Next()
    {
        static const char* common[] = {"", "}", "{", "    }", "        return 0;", "    } else {", "#endif",
                                       "\t}", "  ", "    break;", "// ----", "\r", "    // TODO", "  end;"};
        switch (m_rng.Below(12)) {
        case 0:
        case 1:
        case 2:
            return common[m_rng.Below(std::size(common))];
        case 3:
        case 4:
        case 5:
        case 6:
            return "    x" + std::to_string(m_rng.Below(300)) + " = f(" + std::to_string(m_rng.Below(40)) + ");";
        default:
            return "line " + std::to_string(m_nUnique++) + " " + std::to_string(m_rng.Below(1000000));
        }
    }
    // The line as an edit that the ignore options may undo.
    std::string Variant(const std::string& line)
    {
        std::string s = line;
        switch (m_rng.Below(5)) {
        case 0:
            return s.insert(0, " \t");
        case 1:
            for (char& c : s)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            return s;
        case 2:
            return s + "\r";
        case 3:
            return s.insert(0, "// ");
        default:
            return s + ";";
        }
    }

private:
    Rng& m_rng;
    int64_t m_nUnique = 0;
};

// The right file: the left one with edits starting at `percent` of its lines: runs
// deleted, inserted or replaced, blocks copied from elsewhere, and lines changed only in
// what the ignore options leave out.
std::vector<std::string> Edit(Rng& rng, CodeLines& make, const std::vector<std::string>& left, double percent)
{
    std::vector<std::string> right;
    for (size_t i = 0; i < left.size();) {
        if (!rng.Chance(percent)) {
            right.push_back(left[i++]);
            continue;
        }
        const size_t run = 1 + rng.Below(8);
        switch (rng.Below(5)) {
        case 0:
            i += run;
            break;
        case 1:
            for (size_t k = 0; k < run; ++k)
                right.push_back(make.Next());
            break;
        case 2:
            i += run;
            for (size_t k = 1 + rng.Below(8); k > 0; --k)
                right.push_back(make.Next());
            break;
        case 3: {
            const size_t from = rng.Below(left.size()), n = 1 + rng.Below(20);
            for (size_t k = from; k < left.size() && k < from + n; ++k)
                right.push_back(left[k]);
            break;
        }
        default:
            for (size_t k = 0; k < run && i < left.size(); ++k)
                right.push_back(make.Variant(left[i++]));
            break;
        }
    }
    return right;
}

struct Pair {
    std::string left, right;
};

Pair CodePair(uint64_t seed, size_t lines, double percent, bool crlf = false, bool finalLf = true)
{
    Rng rng(seed);
    CodeLines make(rng);
    std::vector<std::string> left;
    for (size_t i = 0; i < lines; ++i)
        left.push_back(make.Next());
    std::vector<std::string> right = Edit(rng, make, left, percent);
    if (crlf)
        for (auto* side : {&left, &right})
            for (std::string& l : *side)
                l += "\r";
    return {Join(left, finalLf), Join(right, finalLf)};
}

// Few distinct lines: long runs of equal lines and many provisional discards.
Pair RepeatedPair(uint64_t seed, size_t lines, int distinct, double percent)
{
    Rng rng(seed);
    auto value = [&] {
        std::string s = "v";
        s += std::to_string(rng.Below(static_cast<uint64_t>(distinct)));
        return s;
    };
    std::vector<std::string> left, right;
    for (size_t i = 0; i < lines; ++i)
        left.push_back(value());
    for (const std::string& l : left) {
        if (rng.Chance(percent))
            right.push_back(rng.Below(2) ? value() : std::string("new"));
        if (!rng.Chance(percent))
            right.push_back(l);
    }
    return {Join(left, true), Join(right, true)};
}

// Small texts over a small alphabet of lines that the options treat apart.
Pair TinyPair(Rng& rng)
{
    static const char* alphabet[] = {"a", "b", "c", "{", "}", "", "\r", "  ", "x y", "X Y", "x\ty",
                                     "//note", "//other", "Hello", "hello", "end\r", "TODO x", "y;"};
    auto text = [&](size_t n) {
        std::vector<std::string> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(alphabet[rng.Below(std::size(alphabet))]);
        return v;
    };
    std::vector<std::string> left = text(rng.Below(31)), right = left;
    if (rng.Below(5) == 0) {
        right = text(rng.Below(31));
    } else {
        for (uint64_t e = rng.Below(6); e > 0; --e) {
            const size_t at = right.empty() ? 0 : rng.Below(right.size() + 1);
            const std::string line = alphabet[rng.Below(std::size(alphabet))];
            switch (rng.Below(3)) {
            case 0:
                right.insert(right.begin() + static_cast<std::ptrdiff_t>(at), line);
                break;
            case 1:
                if (at < right.size())
                    right.erase(right.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            default:
                if (at < right.size())
                    right[at] = line;
                break;
            }
        }
    }
    return {Join(left, rng.Below(4) != 0), Join(right, rng.Below(4) != 0)};
}

std::string ReadGzip(const std::string& path)
{
    wxFileInputStream file(path);
    wxZlibInputStream in(file, wxZLIB_GZIP);
    std::string out;
    char buf[65536];
    while (in.IsOk() && !in.Eof()) {
        in.Read(buf, sizeof buf);
        out.append(buf, in.LastRead());
    }
    return out;
}

class CompareOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        // Millions of compared lines under the race detector outlast the run's limit; the
        // differ's threads are watched by the engine's own tests in this build, and these
        // records are checked by the plain and the address builds.
        GTEST_SKIP() << "the whole record is checked outside the race detector's build";
#endif
    }

    void SetOptions(const Options& o)
    {
        stIgnoreOptions& i = m_owner.m_session.m_ignore;
        i.m_nBlankLines = o.blank;
        i.m_nWhiteSpace = o.space;
        i.m_nTabs = o.space;
        i.m_nCase = o.kase;
        i.m_nLineEnds = o.ends;
        i.m_strStartsWith = o.starts;
        i.m_strContains = o.contains;
        i.m_strEndsWith = o.endsWith;
        i.m_nFirstLines = o.first;
        i.m_nLastLines = o.last;
    }

    // Loads the files as UTF-8, compares slot 0 with slot 1 (and, with a third file, slot 2,
    // the middle file's copy, with slot 3), builds the rows and answers the digest.
    std::string Run(const std::string& one, const std::string& two, const std::string* pThree = nullptr)
    {
        tdxSessionCore& s = m_owner.m_session;
        s.m_nCompareMode = pThree ? 4 : 3;
        s.m_aFilePresent[0] = s.m_aFilePresent[1] = 1;
        s.m_aFilePresent[2] = pThree ? 1 : 0;
        CMainTextWrapper fa(&m_owner);
        EXPECT_EQ(1, fa.CreateModel(pThree ? 1 : 0, 0));
        CText3ModeResultWrapper* model = fa.GetModel();
        if (!model) {
            ADD_FAILURE() << "no model";
            return "no model";
        }
        auto load = [&](uint8_t f, const std::string& text, int number) {
            return model->LoadData(f, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 2, number);
        };
        if (load(0, one, 1) != 0 || load(1, two, 2) != 0 || (pThree && load(3, *pThree, 3) != 0)) {
            ADD_FAILURE() << "not loaded";
            return "not loaded";
        }
        tdxResult list12(&m_owner), list23(&m_owner);
        int code = 0;
        if (pThree) {
            fa.CopyBlock(1, 2, false, nullptr);
            if (!fa.CompareFiles(0, 1, &list12, &code) || !fa.CompareFiles(2, 3, &list23, &code)) {
                ADD_FAILURE() << "compare failed " << code;
                return "compare failed";
            }
        } else if (!fa.CompareFiles(0, 1, &list12, &code)) {
            ADD_FAILURE() << "compare failed " << code;
            return "compare failed";
        }
        list12.BuildIndex();
        list23.BuildIndex();
        fa.BuildView(&list12, pThree ? &list23 : nullptr, nullptr, nullptr, nullptr);
        return tdxtest::CompareDigest(fa, list12, pThree ? &list23 : nullptr);
    }

    // Every pair of the record (with bEveryOption false, only those without ignore options).
    void RunEveryPair(bool bEveryOption)
    {
        const std::vector<Options> options = bEveryOption ? AllOptions() : std::vector<Options>(1, AllOptions()[0]);

        // Small texts, under every option, thirty to a line of the record.
        Rng tinyRng(2024);
        for (int group = 0; group < (bEveryOption ? 5 : 0); ++group) {
            std::vector<Pair> pairs;
            for (int round = 0; round < 30; ++round)
                pairs.push_back(TinyPair(tinyRng));
            for (const Options& o : options) {
                SetOptions(o);
                tdxtest::Digest d;
                for (const Pair& p : pairs)
                    for (char c : Run(p.left, p.right))
                        d.Add(c);
                Record("tiny-" + std::to_string(group) + " " + o.name, d.Hex());
            }
        }

        // Code-like pairs from a few lines to heavily changed large ones, whose searches reach
        // the cut-off many times.
        SetOptions(options[0]);
        const size_t sizes[] = {300, 5000, 40000, 150000};
        const double percents[] = {0.5, 5, 30};
        uint64_t seed = 1;
        for (size_t n : sizes)
            for (double pc : percents) {
                const Pair p = CodePair(seed++, n, pc);
                Record("code " + std::to_string(n) + " " + std::to_string(static_cast<int>(pc * 10)) + "/1000",
                       Run(p.left, p.right));
            }
        {
            const Pair p = CodePair(77, 20000, 10, true, false);
            for (const Options& o : options) {
                SetOptions(o);
                Record(std::string("code 20000 crlf ") + o.name, Run(p.left, p.right));
            }
        }
        SetOptions(options[0]);
        for (int distinct : {2, 20, 400}) {
            const Pair p = RepeatedPair(100 + static_cast<uint64_t>(distinct), 30000, distinct, 8);
            Record("repeated " + std::to_string(distinct), Run(p.left, p.right));
        }
        {
            std::string a, b;
            for (int i = 1; i <= 50000; ++i) {
                a += std::to_string(i) + "\n";
                b += std::to_string(i + 50000) + "\n";
            }
            Record("all different", Run(a, b));
            Record("empty against many", Run("", a));
            Record("one line against many", Run("1\n", a));
            std::string c = a;
            c.replace(c.find("\n25000\n") + 1, 5, "changed");
            Record("one changed line", Run(a, c));
            Record("identical", Run(a, a));
        }

        // A real pair: the engine's sources of an early version against a later one.
        const std::string early = ReadGzip(TDX_TEST_DATA "/engine/engine-source-early.txt.gz");
        const std::string later = ReadGzip(TDX_TEST_DATA "/engine/engine-source-later.txt.gz");
        EXPECT_GT(early.size(), 300000u);
        EXPECT_GT(later.size(), 300000u);
        for (const Options& o : options) {
            SetOptions(o);
            Record(std::string("real ") + o.name, Run(early, later));
        }
        SetOptions(options[0]);
        Record("real swapped", Run(later, early));

        // Three files: the pairs 1-2 and 2-3 and the rows of all four slots.
        for (int k = 0; k < 3; ++k) {
            const Pair p = CodePair(500 + static_cast<uint64_t>(k), 4000, 5);
            const Pair q = CodePair(500 + static_cast<uint64_t>(k), 4000, 12);
            for (size_t i = 0; i < std::min<size_t>(3, options.size()); ++i) {
                SetOptions(options[i]);
                Record("three-way " + std::to_string(k) + " " + options[i].name, Run(p.right, p.left, &q.right));
            }
        }
        SetOptions(options[0]);
        Record("three-way real", Run(early, later, &early));
    }

    std::map<std::string, std::string> ReadRecord()
    {
        std::map<std::string, std::string> recorded;
        std::ifstream in(kRecord);
        EXPECT_TRUE(in) << "cannot read " << kRecord;
        for (std::string line; std::getline(in, line);) {
            const size_t sp = line.find(' ');
            if (sp != std::string::npos)
                recorded[line.substr(sp + 1)] = line.substr(0, sp);
        }
        return recorded;
    }

    void Record(const std::string& name, const std::string& digest)
    {
        ASSERT_EQ(0u, m_results.count(name)) << name;
        m_results[name] = digest;
        m_order.push_back(name);
    }

    tdxtest::FakeApp m_app;
    tdxtest::FakeOwner m_owner;
    std::map<std::string, std::string> m_results;
    std::vector<std::string> m_order;
};

TEST_F(CompareOutputTest, EveryPairGivesTheRecordedCompare)
{
    RunEveryPair(true);
    std::ostringstream out;
    for (const std::string& name : m_order)
        out << m_results[name] << " " << name << "\n";
    if (std::getenv("TDX_WRITE_COMPARE_OUTPUT")) {
        std::ofstream(kRecord, std::ios::binary) << out.str();
        GTEST_SKIP() << "written " << kRecord;
    }
    std::map<std::string, std::string> recorded = ReadRecord();
    EXPECT_EQ(recorded.size(), m_results.size());
    for (const std::string& name : m_order)
        EXPECT_EQ(recorded[name], m_results[name]) << name;
}

// The search steps one diagonal at a time or several at once, as the processor allows;
// every way this processor has gives the recorded compares.
TEST_F(CompareOutputTest, EveryKindOfSearchGivesTheSameCompare)
{
    const std::map<std::string, std::string> recorded = ReadRecord();
    for (tdxdiff::SearchKind kind : tdxdiff::SearchKinds()) {
        tdxdiff::ForceSearchKind(static_cast<int>(kind));
        m_results.clear();
        m_order.clear();
        RunEveryPair(false);
        for (const std::string& name : m_order)
            EXPECT_EQ(recorded.at(name), m_results[name]) << name << ", search kind " << static_cast<int>(kind);
    }
    tdxdiff::ForceSearchKind(-1);
}

} // namespace
