// The line differ: hunks for the cases its rules single out, ignore options, the
// equivalence with the system's diff tool, and randomized apply-the-hunks checks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/diff/CDiff.h"
#include "engine/diff/DiffStages.h"
#include "engine/model/TextModel.h"
#include "engine/model/tdxResult.h"
#include "engine/DiffTestSupport.h"
#include "engine/EngineFakes.h"
#include "engine/IgnoreRules.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using tdxtest::HunkTexts;
using tdxtest::LineList;

struct Ignore {
    bool blank = false, space = false, kase = false, ends = false;
    const char* starts = "";
    const char* contains = "";
    const char* endsWith = "";
    int first = 0, last = 0;
};

class DifferTest : public ::testing::Test {
protected:
    void SetOptions(const Ignore& o)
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
    int Run(LineList& a, LineList& b, tdxResult& r)
    {
        CDiff d(&m_owner, nullptr);
        d.m_pResult = &r;
        d.m_pFirstNode0 = a.First();
        d.m_pFirstNode1 = b.First();
        d.m_u32LineCount0 = a.Count();
        d.m_u32LineCount1 = b.Count();
        return d.Run(0, 1);
    }
    std::vector<std::string> Hunks(const std::string& left, const std::string& right, const Ignore& o = {})
    {
        SetOptions(o);
        LineList a(left), b(right);
        tdxResult r(&m_owner);
        EXPECT_EQ(0, Run(a, b, r));
        return HunkTexts(r);
    }

    tdxtest::FakeApp m_app;
    tdxtest::FakeOwner m_owner;
};

using V = std::vector<std::string>;

// One pair, the options, and the hunks the differ must give.
struct HunkCase {
    const char* name;
    std::string left, right;
    Ignore opts;
    V hunks;
};

TEST_F(DifferTest, EdgeCasesOfTheScriptAndTheIgnoreMarks)
{
    Ignore blank;
    blank.blank = true;
    const HunkCase cases[] = {
        {"identical", "a\nb\nc\n", "a\nb\nc\n", {}, {}},
        {"appended line", "a\nb\n", "a\nb\nc\n", {}, {"a 2-2 3-3"}},
        {"deleted middle line", "x\ny\nz\n", "x\nz\n", {}, {"d 2-2 1-1"}},
        {"inserted first line", "b\nc\n", "a\nb\nc\n", {}, {"a 0-0 1-1"}},
        {"changed line", "a\nb\nc\n", "a\nB\nc\n", {}, {"c 2-2 2-2"}},
        {"extra blank on the left", "a\n\nb\n", "a\nb\n", blank, {"f 2-2 1-1"}},
        {"extra blank on the right", "a\nb\n", "a\n\nb\n", blank, {"g 1-1 2-2"}},
        {"change then blank", "a\nx\n\nb\n", "a\ny\nb\n", blank, {"c 2-2 2-2", "f 3-3 2-2"}},
        {"blank then change", "a\n\nx\nb\n", "a\ny\nb\n", blank, {"f 2-2 1-1", "c 3-3 2-2"}},
        {"blank facing a changed line", "a\nx\nb\n", "a\n\nb\n", blank, {"c 2-2 2-2"}},
        {"LF blank facing CR LF blank", "a\n\nb\n", "a\n\r\nb\n", blank, {}},
        {"two extra blanks", "a\n\n\nb\n", "a\nb\n", blank, {"f 2-2 1-1", "f 3-3 1-1"}},
        {"blank option off", "a\n\nb\n", "a\nb\n", {}, {"d 2-2 1-1"}},
        // A line NUL-separated from its difference is still different.
        {"difference after a NUL", std::string("a\nx\0y\nb\n", 8), std::string("a\nx\0z\nb\n", 8), {},
         {"c 2-2 2-2"}},
        {"last line without LF against one with LF", "a\nb", "a\nb\n", {}, {"c 2-2 2-2"}},
    };
    for (const HunkCase& c : cases)
        EXPECT_EQ(c.hunks, Hunks(c.left, c.right, c.opts)) << c.name;
}

TEST_F(DifferTest, IgnoreOptionsDecideWhichLinesMatch)
{
    Ignore space, kase, ends, starts, contains, endsWith, wsBlank;
    space.space = true;
    kase.kase = true;
    ends.ends = true;
    starts.starts = "//";
    contains.contains = "TODO";
    endsWith.endsWith = "bc";
    wsBlank.blank = wsBlank.space = true;
    const HunkCase cases[] = {
        {"spaces and TABs", "a\nx = 1;\nb\n", "a\n x\t=1 ;\nb\n", space, {}},
        {"spaces count without the option", "a\nx = 1;\nb\n", "a\nx=1;\nb\n", {}, {"c 2-2 2-2"}},
        {"case", "a\nHello World\nb\n", "a\nhello world\nb\n", kase, {}},
        {"bytes above ASCII are not folded", "a\n\xc3\x89t\xc3\xa9\nb\n", "a\n\xc3\xa9t\xc3\xa9\nb\n", kase,
         {"c 2-2 2-2"}},
        {"line terminators", "a\r\nb\r\nc\r\n", "a\nb\nc\n", ends, {}},
        {"terminators count without the option", "a\r\nb\n", "a\nb\n", {}, {"c 1-1 1-1"}},
        {"missing last LF under the terminator option", "a\nb", "a\nb\n", ends, {}},
        {"starts-with line on the left", "a\n// note\nb\n", "a\nb\n", starts, {"f 2-2 1-1"}},
        {"starts-with text longer than the line", "a\n/\nb\n", "a\nb\n", starts, {"d 2-2 1-1"}},
        {"contains", "a\nfix TODO here\nb\n", "a\nb\n", contains, {"f 2-2 1-1"}},
        {"contains only whole", "a\nfix TOD here\nb\n", "a\nb\n", contains, {"d 2-2 1-1"}},
        {"ends with, CR LF", "a\nabc\r\nb\n", "a\nb\n", endsWith, {"f 2-2 1-1"}},
        {"ends with, last line without LF", "a\nabc", "a\n", endsWith, {"f 2-2 1-1"}},
        {"spaces-only line is blank with both options", "a\n   \nb\n", "a\nb\n", wsBlank, {"f 2-2 1-1"}},
        // Marks at different distances: the unmarked changed line q still gets its hunk.
        {"unmarked line between marks", "a\n//1\nb\n", "a\n//2\nq\nb\n", starts,
         {"g 1-1 2-2", "a 1-1 3-3", "f 2-2 3-3"}},
    };
    for (const HunkCase& c : cases)
        EXPECT_EQ(c.hunks, Hunks(c.left, c.right, c.opts)) << c.name;
}

TEST_F(DifferTest, FirstAndLastLinesStayOutOfTheComparison)
{
    Ignore first3;
    first3.first = 3;
    // Files of 2 and 10 lines: the prefix is 2, so nothing of the shorter file is compared.
    EXPECT_EQ(V({"a 2-2 3-10"}), Hunks("x\ny", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj", first3));
    Ignore first1;
    first1.first = 1;
    EXPECT_EQ(V{}, Hunks("one\nb\n", "two\nb\n", first1));
    // The last lines are the file's own: a final LF adds none to skip.
    Ignore last1;
    last1.last = 1;
    EXPECT_EQ(V{}, Hunks("a\nold\n", "a\nnew\n", last1));
    Ignore last2;
    last2.last = 2;
    EXPECT_EQ(V{}, Hunks("a\nb\nold\n", "a\nb\nnew\n", last2));
    EXPECT_EQ(V({"c 2-2 2-2"}), Hunks("a\nb\nc\nold\n", "a\nB\nc\nnew\n", last2));
}

// A stop asked for while the script is built ends the run with -1 and an empty list.
TEST_F(DifferTest, StopWhileTheScriptIsBuiltLeavesAnEmptyList)
{
    struct StoppingApp : tdxtest::FakeApp {
        tdxEngineOwner* owner = nullptr;
        bool PostProgressText(stProgressTextItem* p, bool b) override
        {
            if (p->m_pText && std::wstring(p->m_pText) == L"Creating result, please wait...") {
                SetStopFlag(owner->GetProgressJobId(), true);
                owner->m_nStopWord.fetch_add(1);
            }
            return FakeApp::PostProgressText(p, b);
        }
    } app;
    app.owner = &m_owner;
    LineList a("a\nb\nc\n"), b("a\nx\nc\n");
    tdxResult r(&m_owner);
    r.AddFields(1, 1, 1, 1, 'c');
    EXPECT_EQ(-1, Run(a, b, r));
    EXPECT_EQ(0, r.GetCount());
}

// Without a session there are no options to compare under: the run fails as unusable.
TEST_F(DifferTest, NoSessionIsUnusable)
{
    m_owner.m_bSession = false;
    LineList a("a\n"), b("b\n");
    tdxResult r(&m_owner);
    EXPECT_EQ(-1, Run(a, b, r));
}

// A list that refuses a hunk is never handed over as a finished compare.
TEST_F(DifferTest, RefusedHunkEndsTheRunOutOfMemory)
{
    m_app.m_bGrant = false;
    LineList a("a\nb\nc\n"), b("a\nx\nc\n");
    tdxResult r(&m_owner);
    EXPECT_EQ(88, Run(a, b, r));
    EXPECT_EQ(0, r.GetCount());
}

// ---- randomized checks

std::string RandomText(std::mt19937& rng, const std::vector<std::string>& alphabet, int maxLines, bool finalLf)
{
    std::string s;
    const int n = static_cast<int>(rng() % (maxLines + 1));
    for (int i = 0; i < n; ++i)
        s += alphabet[rng() % alphabet.size()] + "\n";
    if (!finalLf && !s.empty())
        s.pop_back();
    return s;
}

std::string Mutate(std::mt19937& rng, const std::string& text, const std::vector<std::string>& alphabet)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    const int edits = static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
        const size_t at = lines.empty() ? 0 : rng() % (lines.size() + 1);
        switch (rng() % 3) {
        case 0:
            lines.insert(lines.begin() + at, alphabet[rng() % alphabet.size()]);
            break;
        case 1:
            if (at < lines.size())
                lines.erase(lines.begin() + at);
            break;
        default:
            if (at < lines.size())
                lines[at] = alphabet[rng() % alphabet.size()];
            break;
        }
    }
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

tdxtest::stRefIgnore Reference(const Ignore& o)
{
    tdxtest::stRefIgnore r;
    r.blank = o.blank;
    r.space = r.tabs = o.space;
    r.kase = o.kase;
    r.ends = o.ends;
    r.starts = o.starts;
    r.contains = o.contains;
    r.endsWith = o.endsWith;
    r.first = o.first;
    r.last = o.last;
    return r;
}

// A line that the options mark (a blank line, a line starting with the text, ...).
bool IgnoredLine(const std::string& s, const Ignore& o) { return tdxtest::RefMarked(s, Reference(o)); }

// Lines the differ may pass side by side: equal under the options, or both ignored.
bool Matches(const std::string& a, const std::string& b, const Ignore& o)
{
    return tdxtest::RefEqual(a, b, Reference(o)) || (IgnoredLine(a, o) && IgnoredLine(b, o));
}

// Walks file 1 and the hunks: lines outside the hunks must pair with file 2's lines one
// to one and match; a, c and d ranges are taken from file 2; an f line is dropped and a
// g line inserted, each only when it is an ignored line.
void CheckHunksApply(tdxResult& r, const LineList& a, const LineList& b, const Ignore& o, const std::string& what)
{
    int32_t next1 = 1, next2 = 1;
    const int32_t n1 = static_cast<int32_t>(a.Count()), n2 = static_cast<int32_t>(b.Count());
    auto unchanged = [&](int32_t to1, int32_t to2) {
        ASSERT_EQ(to1 - next1, to2 - next2) << what;
        for (; next1 < to1; ++next1, ++next2)
            ASSERT_TRUE(Matches(a.Text(next1 - 1), b.Text(next2 - 1), o))
                << what << ": line " << next1 << " against " << next2;
    };
    auto ignoredLine = [&](const std::string& s) { return IgnoredLine(s, o); };
    for (stDiffHunk* h = r.GetFirstRecord(false); h; h = h->m_pNext) {
        const char k = static_cast<char>(h->m_nKind);
        ASSERT_TRUE(std::strchr("acdfg", k)) << what;
        const bool empty1 = k == 'a' || k == 'g', empty2 = k == 'd' || k == 'f';
        const int32_t b1 = empty1 ? h->m_nFirst1 + 1 : h->m_nFirst1, e1 = h->m_nLast1;
        const int32_t b2 = empty2 ? h->m_nFirst2 + 1 : h->m_nFirst2, e2 = h->m_nLast2;
        ASSERT_TRUE(b1 >= next1 && e1 <= n1 && b2 >= next2 && e2 <= n2) << what << ": " << tdxtest::NormalNotation(*h);
        unchanged(b1, b2);
        if (k == 'f') {
            ASSERT_EQ(b1, e1) << what;
            ASSERT_TRUE(ignoredLine(a.Text(b1 - 1))) << what;
        }
        if (k == 'g') {
            ASSERT_EQ(b2, e2) << what;
            ASSERT_TRUE(ignoredLine(b.Text(b2 - 1))) << what;
        }
        if (k == 'c') {
            ASSERT_TRUE(e1 >= b1 && e2 >= b2) << what;
        }
        next1 = e1 + 1;
        next2 = e2 + 1;
    }
    unchanged(n1 + 1, n2 + 1);
}

TEST_F(DifferTest, RandomPairsApplyWithAndWithoutIgnoreOptions)
{
    const std::vector<std::string> alphabet = {"a", "b", "c", "{", "}", "", "\r", "  ", "x y", "X Y", "x\ty",
                                               "//note", "//other", "Hello", "hello", "end\r"};
    Ignore none, blank, space, kase, ends, starts, all;
    blank.blank = true;
    space.space = true;
    kase.kase = true;
    ends.ends = true;
    starts.starts = "//";
    all.blank = all.space = all.kase = all.ends = true;
    all.starts = "//";
    const Ignore* options[] = {&none, &blank, &space, &kase, &ends, &starts, &all};
    const char* names[] = {"none", "blank", "space", "case", "terminators", "starts-with", "all"};
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        const std::string left = RandomText(rng, alphabet, 30, rng() % 4 != 0);
        const std::string right = rng() % 5 == 0 ? RandomText(rng, alphabet, 30, true) : Mutate(rng, left, alphabet);
        for (size_t k = 0; k < std::size(options); ++k) {
            SetOptions(*options[k]);
            LineList a(left), b(right);
            tdxResult r(&m_owner);
            ASSERT_EQ(0, Run(a, b, r));
            CheckHunksApply(r, a, b, *options[k], std::string(names[k]) + " round " + std::to_string(round));
            if (HasFatalFailure())
                return;
        }
    }
}

// Loaded files that end alike compare as they would if every line were hashed: the long
// tail both share is left out of the hashing, and where a change would slide into it the
// run is made over every line. Small alphabets make tails whose first lines equal changed
// ones; both fixtures slide into the tail.
TEST_F(DifferTest, ACommonTailLeavesEveryCompareAsItIs)
{
    const std::vector<std::string> alphabet = {"a", "b", "", "}", "x y", "X Y", "//c", "end\r"};
    std::mt19937 rng(4711);
    std::string shared;
    for (int i = 0; i < 1500; ++i)
        shared += alphabet[rng() % alphabet.size()] + "\n";
    std::string tail = "a\n" + shared;
    struct Pair {
        std::string left, right;
    };
    std::vector<Pair> pairs = {
        {"p\nq\na\n" + tail, "p\nq\n" + tail},   // a deleted line slides down into the tail
        {"p\nu\na\n" + tail, "p\n" + tail},       // the search's first slide runs into it
        {"p\nq\n" + tail, "p\nw\na\na\n" + tail}, // added lines equal to the tail's first
        // The blank lines, frequent in the tail, go with the changed lines around them.
        {"p\nu1\nu2\nu3\n\nu4\nu5\nu6\nm\n" + tail, "p\nv1\nv2\nv3\n\nv4\nv5\nv6\nm\n" + tail},
    };
    // Lines the tail lacks make runs of discarded lines, in which lines the tail holds
    // often are discarded too.
    std::vector<std::string> middles = alphabet;
    for (int i = 0; i < 12; ++i)
        middles.push_back("u" + std::to_string(i));
    for (int round = 0; round < 60; ++round) {
        const std::string middle = RandomText(rng, middles, 60, true);
        const std::string end = round % 4 == 3 ? tail + "last" : tail; // an unterminated last line too
        pairs.push_back({middle + end, Mutate(rng, middle, middles) + end});
    }
    // Long runs of one line with a few lines changed, added or dropped in them: a change
    // next to the tail slides into it over equal lines, alone or beside the other file's.
    const std::vector<std::string> few = {"a", "a", "a", "a", "b", "z", ""};
    std::string equal;
    for (int i = 0; i < 1100; ++i)
        equal += "a\n";
    for (int round = 0; round < 40; ++round) {
        const std::string middle = RandomText(rng, few, 12, true);
        const std::string end = (round % 2 ? "a\n" : "") + equal + (round % 8 == 5 ? "b\n" : "");
        pairs.push_back({"a\na\n" + middle + end, "a\na\n" + Mutate(rng, middle, few) + end});
    }
    Ignore none, blank, space, kase, starts, all;
    blank.blank = true;
    space.space = true;
    kase.kase = true;
    starts.starts = "//";
    all.blank = all.space = all.kase = all.ends = true;
    const Ignore* options[] = {&none, &blank, &space, &kase, &starts, &all};
    auto hunks = [&](const Pair& p, bool useTail) {
        CText3ModeResultWrapper m(&m_owner, 0);
        EXPECT_EQ(0, m.LoadData(0, reinterpret_cast<const uint8_t*>(p.left.data()), p.left.size(), 5));
        EXPECT_EQ(0, m.LoadData(1, reinterpret_cast<const uint8_t*>(p.right.data()), p.right.size(), 5));
        tdxdiff::UseCommonTail(useTail);
        CDiff d(&m_owner, nullptr);
        tdxResult r(&m_owner);
        d.m_pResult = &r;
        d.m_pFirstNode0 = m.GetLineList(0)->m_pNext;
        d.m_pFirstNode1 = m.GetLineList(1)->m_pNext;
        d.m_u32LineCount0 = static_cast<uint32_t>(m.GetLineCount(0));
        d.m_u32LineCount1 = static_cast<uint32_t>(m.GetLineCount(1));
        EXPECT_EQ(0, d.Run(0, 1));
        tdxdiff::UseCommonTail(true);
        return HunkTexts(r);
    };
    for (size_t i = 0; i < pairs.size(); ++i)
        for (size_t k = 0; k < std::size(options); ++k) {
            SetOptions(*options[k]);
            EXPECT_EQ(hunks(pairs[i], false), hunks(pairs[i], true)) << "pair " << i << ", options " << k;
        }
}

// ---- the system's diff tool as the reference

std::string RunDiff(const std::string& a, const std::string& b, const std::string& out)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* argv[] = {"diff", a.c_str(), b.c_str(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "diff", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return "(cannot run diff)";
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    std::string ranges, line;
    while (std::getline(in, line))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            ranges += line + "\n";
    return ranges;
}

struct Range {
    char kind;
    int32_t first1, last1, first2, last2;
};

std::vector<Range> ParseRanges(const std::string& text)
{
    std::vector<Range> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        Range r{};
        int n = 0;
        char k = 0;
        if (std::sscanf(l.c_str(), "%d,%d%c%n", &r.first1, &r.last1, &k, &n) != 3) {
            std::sscanf(l.c_str(), "%d%c%n", &r.first1, &k, &n);
            r.last1 = r.first1;
        }
        if (std::sscanf(l.c_str() + n, "%d,%d", &r.first2, &r.last2) != 2)
            r.last2 = r.first2;
        r.kind = k;
        out.push_back(r);
    }
    return out;
}

// The hunks equal the reference's, except that a hunk may sit further down by the same
// number of lines on both sides: the differ slides a run of changes forward over equal
// lines as far as they go, also into the common end of the files, which the reference
// leaves out of its comparison.
void ExpectSameOrSlidForward(const std::string& expected, const std::string& ours, const std::string& what)
{
    const std::vector<Range> e = ParseRanges(expected), o = ParseRanges(ours);
    ASSERT_EQ(e.size(), o.size()) << what << "\nexpected:\n" << expected << "ours:\n" << ours;
    for (size_t i = 0; i < e.size(); ++i) {
        const int32_t shift = o[i].first1 - e[i].first1;
        EXPECT_TRUE(o[i].kind == e[i].kind && shift >= 0 && o[i].last1 - e[i].last1 == shift &&
                    o[i].first2 - e[i].first2 == shift && o[i].last2 - e[i].last2 == shift)
            << what << ": hunk " << i << "\nexpected:\n" << expected << "ours:\n" << ours;
    }
}

TEST_F(DifferTest, HunksEqualTheSystemDiffOnGeneratedPairs)
{
    tdxtest::TempDir dir;
    std::mt19937 rng(777);
    const std::vector<std::string> small = {"a", "b", "c", "d", "}", "", "x"};
    std::vector<std::string> wide;
    for (int i = 0; i < 400; ++i)
        wide.push_back("line " + std::to_string(i));
    // Empty files, final line ends and their absence, then generated pairs; some rounds drop
    // the final LF of one file or of both, where the reference tells the last lines apart.
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"", ""}, {"", "a\n"}, {"a\n", ""}, {"", "\n"}, {"\n", "\n\n"}, {"x\ny\n", "x\nz\n"},
        {"x\ny", "x\ny\n"}, {"x\ny\n", "x\ny"}, {"x\ny", "x\nz"}, {"x\n\n", "x\n"}, {"", "a"},
    };
    for (int round = 0; round < 60; ++round) {
        const auto& alphabet = round % 2 ? small : wide;
        std::string left = RandomText(rng, alphabet, round < 40 ? 60 : 3000, round % 5 != 4);
        std::string right = Mutate(rng, left, alphabet);
        if (round % 3 == 0)
            right = Mutate(rng, right, alphabet);
        if (round % 7 == 3 && !right.empty())
            right.pop_back();
        pairs.emplace_back(left, right);
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto& [left, right] = pairs[i];
        const std::string pa = dir.write("a", left), pb = dir.write("b", right);
        const std::string expected = RunDiff(pa, pb, dir.file("out"));
        SetOptions({});
        LineList a(left), b(right);
        tdxResult r(&m_owner);
        ASSERT_EQ(0, Run(a, b, r));
        std::string ours;
        for (stDiffHunk* h = r.GetFirstRecord(false); h; h = h->m_pNext)
            ours += tdxtest::NormalNotation(*h) + "\n";
        ExpectSameOrSlidForward(expected, ours, "pair " + std::to_string(i));
        if (HasFailure())
            return;
    }
}

} // namespace
