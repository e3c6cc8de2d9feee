// Loading bytes into a model slot: line splitting per format class, BOM,
// long lines through the spool file, failures and reloading.
#include "EngineFakes.h"
#include "engine/model/TextModel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using tdxtest::FakeApp;
using tdxtest::FakeOwner;

namespace {

using Lines = std::vector<std::string>;

Lines TextsOf(CText3ModeResultWrapper& m, uint8_t f)
{
    Lines v;
    for (int n = 1; n <= m.GetLineCount(f); ++n) {
        stTextLine* p = m.GetLineNode(f, n, true);
        if (!p) {
            v.push_back("<missing>");
            continue;
        }
        EXPECT_EQ(0, p->m_pText[p->m_nLength]) << "line " << n << " not terminated";
        v.emplace_back(p->m_pText, p->m_nLength);
    }
    return v;
}

int Load(CText3ModeResultWrapper& m, uint8_t f, const std::string& bytes, uint32_t code)
{
    return m.LoadData(f, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), code);
}

struct LoadCase {
    const char* name;
    uint32_t code;
    std::string bytes;
    Lines lines;
};

TEST(LoadFile, LinesOfEachFormatClass)
{
    using namespace std::string_literals;
    const LoadCase cases[] = {
        {"empty file", 2, "", {}},
        {"final LF ends the last line", 2, "a\nb\n", {"a\n", "b\n"}},
        {"one LF is one empty line", 2, "\n", {"\n"}},
        {"no final line end", 2, "a\nb", {"a\n", "b"}},
        {"CR LF kept, lone CR ordinary", 2, "a\r\nb\rc", {"a\r\n", "b\rc"}},
        {"BOM dropped at the start only", 2, "\xEF\xBB\xBFx\n\xEF\xBB\xBF", {"x\n", "\xEF\xBB\xBF"}},
        {"nothing but a BOM", 2, "\xEF\xBB\xBF", {}},
        {"LF UTF-8 BOM dropped at the start only", 5, "\xEF\xBB\xBFx\n\xEF\xBB\xBF", {"x\n", "\xEF\xBB\xBF"}},
        {"LF UTF-8 nothing but a BOM", 5, "\xEF\xBB\xBF", {}},
        {"UTF-8 lone CR ends a line", 5, "a\rb\r\nc\r", {"a\r\n", "b\r\n", "c\r\n"}},
        {"UTF-8 multibyte", 5, "\xC3\xA9\n", {"\xC3\xA9\n"}},
        {"8-bit CR LF", 0, "a\r\nb", {"a\r\n", "b"}},
        {"8-bit lone CR is ordinary", 0, "a\rb\n", {"a\rb\n"}},
        {"8-bit converted", 0, "caf\xE9\n", {"caf\xC3\xA9\n"}},
        {"Mac lone CR ends a line", 3, "a\rb\r\nc", {"a\r\n", "b\r\n", "c"}},
        {"Mac CR at the end", 3, "x\xE9\r", {"x\xC3\xA9\r\n"}},
        {"EBCDIC goes through the converter", 7, "a\rb", {"a\r\n", "b"}},
        {"UTF-16 LE", 1, "\xFF\xFE" "a\0\r\0\n\0b\0"s, {"a\r\n", "b"}},
        {"UTF-16 BE lone CR", 4, "\0a\0\r\0b\0\xE9"s, {"a\r\n", "b\xC3\xA9"}},
        {"UTF-16 BE CR LF", 4, "\0a\0\r\0\n"s, {"a\r\n"}},
        {"UTF-16 nothing but a BOM", 1, "\xFF\xFE", {}},
        {"UTF-16 last line of nothing but U+FEFF", 1, "a\0\n\0\xFF\xFE"s, {"a\n", ""}},
    };
    FakeApp app;
    for (const LoadCase& c : cases) {
        FakeOwner owner;
        CText3ModeResultWrapper m(&owner, 0);
        EXPECT_EQ(0, Load(m, 0, c.bytes, c.code)) << c.name;
        EXPECT_EQ(c.lines, TextsOf(m, 0)) << c.name;
        EXPECT_EQ(int(c.lines.size()), m.GetLineCount(0)) << c.name;
        EXPECT_EQ(0, m.NeedsLoad(0)) << c.name;
        // A file without lines was loaded all the same: the slot has its list head.
        EXPECT_NE(nullptr, m.GetLineList(0)) << c.name;
    }
}

TEST(LoadFile, FlagsTabsAndBom)
{
    FakeApp app;
    FakeOwner owner;
    CText3ModeResultWrapper m(&owner, 0);
    ASSERT_EQ(0, Load(m, 1, "\xEF\xBB\xBF\ta\tb\r\nc\n", 2));
    EXPECT_EQ(1, m.HasBom(1));
    stTextLine* p1 = m.GetLineNode(1, 1, true);
    stTextLine* p2 = m.GetLineNode(1, 2, true);
    EXPECT_EQ(2u, p1->m_nTabs);
    EXPECT_EQ(TL_HAS_CR, p1->m_nFlags);
    EXPECT_EQ(0u, p2->m_nTabs);
    EXPECT_EQ(0, p2->m_nFlags);
    EXPECT_EQ(0, p1->m_nState);

    ASSERT_EQ(0, Load(m, 1, "\tx\rz\n", 3)); // a reload clears the mark
    EXPECT_EQ(0, m.HasBom(1));
    EXPECT_EQ(1u, m.GetLineNode(1, 1, true)->m_nTabs);
    // The lone CR got an LF of the loader's, which the save leaves out again.
    EXPECT_EQ(TL_HAS_CR | TL_LF_ADDED, m.GetLineNode(1, 1, true)->m_nFlags);
}

TEST(LoadFile, LongLinesLoadWhole)
{
    FakeApp app;
    FakeOwner owner;
    CText3ModeResultWrapper m(&owner, 0);
    std::string longAscii(200000, 'x');
    // Copied, converted (through the spool file), and 16-bit.
    ASSERT_EQ(0, Load(m, 0, longAscii + "\nend", 2));
    EXPECT_EQ((Lines{longAscii + "\n", "end"}), TextsOf(m, 0));

    std::string latin = "\xE9" + longAscii + "\xE9";
    ASSERT_EQ(0, Load(m, 0, "a\n" + latin + "\n" + latin, 3));
    std::string utf8 = "\xC3\xA9" + longAscii + "\xC3\xA9";
    EXPECT_EQ((Lines{"a\n", utf8 + "\n", utf8}), TextsOf(m, 0));
    EXPECT_EQ(200004u, m.GetLineNode(0, 3, true)->m_nLength);

    std::string wide;
    for (int i = 0; i < 70000; ++i)
        wide += std::string("y\0", 2);
    ASSERT_EQ(0, Load(m, 0, wide, 1));
    EXPECT_EQ(Lines{std::string(70000, 'y')}, TextsOf(m, 0));
}

TEST(LoadFile, FailuresBeforeTheLoopLeaveTheSlot)
{
    FakeApp app;
    FakeOwner owner;
    tdxtest::TempDir dir;
    std::string notDir = dir.write("plain", "x");
    CText3ModeResultWrapper m(&owner, 0);
    ASSERT_EQ(0, Load(m, 0, "keep\n", 2));
    stTextLine* pHead = m.GetLineList(0);

    EXPECT_EQ(-1, Load(m, 0, std::string("a\0b", 3), 1)) << "odd-sized 16-bit file";
    EXPECT_EQ(-1, Load(m, 0, std::string("\0a\0", 3), 4));
    EXPECT_EQ(-1, m.LoadData(0, reinterpret_cast<const uint8_t*>("abc"), 3, 2, 0, notDir + "/spool"))
        << "spool file not creatable";
    EXPECT_EQ(-1, m.LoadData(0, nullptr, 10, 2)) << "bytes missing";
    owner.m_bSession = false;
    EXPECT_EQ(-1, Load(m, 0, "x", 2));
    EXPECT_EQ(-1, Load(m, 4, "x", 2));

    EXPECT_EQ(pHead, m.GetLineList(0));
    EXPECT_EQ((Lines{"keep\n"}), TextsOf(m, 0));
}

TEST(LoadFile, UnmappableCharacterKeepsWhatWasRead)
{
    FakeApp app;
    FakeOwner owner; // its converters refuse the byte 0xFF
    CText3ModeResultWrapper m(&owner, 0);
    EXPECT_EQ(-1, Load(m, 0, "ab\nc\xE9\xFFz\nmore\n", 3));
    EXPECT_EQ((Lines{"ab\n", "c\xC3\xA9"}), TextsOf(m, 0));
    EXPECT_EQ(0, m.NeedsLoad(0));
}

TEST(LoadFile, ReloadReusesNodesInOrder)
{
    FakeApp app;
    FakeOwner owner;
    CText3ModeResultWrapper m(&owner, 0);
    ASSERT_EQ(0, Load(m, 0, "1\n2\n3\n4\n5", 2));
    stTextLine* pFirst = m.GetLineNode(0, 1, true);
    // An edited text on a node that the reload reuses, and one it drops.
    for (int n : {1, 5}) {
        stTextLine* p = m.GetLineNode(0, n, true);
        p->m_pEdit = new stByteBuffer{2, new char[3]{'e', 'd', 0}};
        p->m_nFlags |= TL_EDITED;
    }
    ASSERT_EQ(0, Load(m, 0, "a\nb", 2));
    EXPECT_EQ((Lines{"a\n", "b"}), TextsOf(m, 0));
    EXPECT_EQ(pFirst, m.GetLineNode(0, 1, true));
    EXPECT_EQ(nullptr, pFirst->m_pEdit);
    EXPECT_EQ(0, pFirst->m_nFlags);
    int nodes = 0;
    for (stTextLine* p = m.GetLineList(0)->m_pNext; p; p = p->m_pNext)
        ++nodes;
    EXPECT_EQ(2, nodes);

    ASSERT_EQ(0, Load(m, 0, "p\nq\nr\ns\n", 2)); // longer again
    EXPECT_EQ((Lines{"p\n", "q\n", "r\n", "s\n"}), TextsOf(m, 0));
}

TEST(LoadFile, StepTextNamesTheFile)
{
    FakeApp app;
    FakeOwner owner;
    std::wcscpy(owner.m_session.m_aPath[1], L"/data/b.txt");
    CText3ModeResultWrapper m(&owner, 0);
    ASSERT_EQ(0, m.LoadData(1, reinterpret_cast<const uint8_t*>("x"), 1, 2, 2));
    auto texts = app.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(L"Converting file /data/b.txt into UTF-8 format. 0% Completed", texts[0]);
    // The step ends with its figure and its final word.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(L"Converting file /data/b.txt into UTF-8 format. 100% Completed", texts[1]);
    EXPECT_EQ(L"Complete", texts[2]);

    owner.m_session.m_nCompareMode = 5; // only text compares name the file
    ASSERT_EQ(0, m.LoadData(1, reinterpret_cast<const uint8_t*>("x"), 1, 2, 2));
    texts = app.Texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(L" 0% Completed", texts[3]);

    // A load that fails says so in its last word.
    owner.m_session.m_nCompareMode = 3;
    ASSERT_NE(0, m.LoadData(1, reinterpret_cast<const uint8_t*>("xyz"), 3, 1, 2)) << "odd 16-bit text";
    EXPECT_EQ(L"Failure", app.Texts().back());
}

} // namespace

#include "engine/file/CTextFile.h"

namespace {

TEST(LoadFile, FromACompareFile)
{
    FakeApp app;
    FakeOwner owner;
    tdxtest::TempDir dir;
    std::string path = dir.write("a.txt", "one\r\ntwo");
    std::wstring wpath(path.begin(), path.end());
    CText3ModeResultWrapper m(&owner, 0);

    CTextFile file(&owner, 1, wpath.c_str());
    file.SetFormat(0);
    ASSERT_EQ(0, m.LoadFile(0, &file));
    EXPECT_EQ((Lines{"one\r\n", "two"}), TextsOf(m, 0));
    EXPECT_EQ(0u, file.IsMapped()); // closed after the load

    std::wstring missing = wpath + L".gone";
    CTextFile gone(&owner, 1, missing.c_str());
    EXPECT_EQ(-1, m.LoadFile(0, &gone));
    EXPECT_EQ(-1, m.LoadFile(0, nullptr));
    EXPECT_EQ((Lines{"one\r\n", "two"}), TextsOf(m, 0));
}

// A file read in several pieces shows its figure growing while it loads, not 0% until the end.
TEST(LoadFile, TheFigureFollowsTheBytesRead)
{
    FakeApp app;
    FakeOwner owner;
    tdxtest::TempDir dir;
    std::string text;
    for (int i = 0; text.size() < (3u << 20); ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string path = dir.write("big.txt", text);
    std::wcscpy(owner.m_session.m_aPath[0], std::wstring(path.begin(), path.end()).c_str());
    CText3ModeResultWrapper m(&owner, 0);
    CTextFile file(&owner, 1, owner.m_session.m_aPath[0]);
    file.SetFormat(0);
    ASSERT_EQ(0, m.LoadFile(0, &file));
    int between = 0;
    for (const std::wstring& posted : app.Texts()) {
        EXPECT_EQ(posted.find(L"_("), std::wstring::npos) << "no marker taken as text";
        if (posted.find(L"% Completed") != std::wstring::npos && posted.find(L" 0%") == std::wstring::npos &&
            posted.find(L" 100%") == std::wstring::npos)
            ++between;
    }
    EXPECT_GE(between, 1) << "a figure between 0% and 100% is shown";
}

} // namespace

#include <thread>
#include <wx/translation.h>

namespace {

TEST(LoadFile, TwoSlotsLoadSideBySide)
{
    // The facade loads both files of a compare on two threads into one
    // model; each slot's pools are its own.
    FakeApp app;
    FakeOwner owner;
    CText3ModeResultWrapper m(&owner, 0);
    // The GUI library sets its translation lookup up on first use; the
    // program's main thread uses it long before any worker starts.
    (void)wxGetTranslation("Complete");
    std::string left, right;
    for (int i = 0; i < 20000; ++i) {
        left += "left " + std::to_string(i) + "\n";
        right += "right\t" + std::to_string(i) + "\r\n";
    }
    for (int round = 0; round < 3; ++round) {
        int r0 = 1, r1 = 1;
        std::string a = left.substr(0, left.size() / (round + 1)), b = right;
        std::thread t0([&] { r0 = Load(m, 0, a, 3); });
        std::thread t1([&] { r1 = Load(m, 1, b, 0); });
        t0.join();
        t1.join();
        ASSERT_EQ(0, r0);
        ASSERT_EQ(0, r1);
        EXPECT_EQ(20000, m.GetLineCount(1));
        EXPECT_EQ(std::string("right\t7\r\n"), m.GetLineNode(1, 8, true)->m_pText);
        EXPECT_EQ(std::string("left 7\n"), m.GetLineNode(0, 8, true)->m_pText);
    }
}

} // namespace

namespace {

TEST(LoadFile, FileReadInPiecesGivesTheSameLines)
{
    // A file is read piece by piece; lines across piece boundaries, a lone
    // CR, non-ASCII text and one line longer than a piece must come out as
    // from the bytes held whole.
    FakeApp app;
    FakeOwner owner;
    tdxtest::TempDir dir;
    std::string bytes;
    for (int i = 0; bytes.size() < 2600000; ++i) {
        bytes += "line " + std::to_string(i) + (i % 7 ? "\n" : "\r") + (i % 11 ? "" : "caf\xE9\t\n");
        if (i == 30000)
            bytes += std::string(1500000, 'L') + "\n";
    }
    std::string path = dir.write("pieces.txt", bytes);
    std::wstring wpath(path.begin(), path.end());
    for (uint32_t code : {0u, 2u, 3u, 5u}) {
        CText3ModeResultWrapper whole(&owner, 0), pieces(&owner, 0);
        ASSERT_EQ(0, Load(whole, 0, bytes, code));
        CTextFile file(&owner, 1, wpath.c_str());
        file.SetFormat(code);
        ASSERT_EQ(0, pieces.LoadFile(0, &file)) << code;
        ASSERT_EQ(whole.GetLineCount(0), pieces.GetLineCount(0)) << code;
        EXPECT_TRUE(TextsOf(whole, 0) == TextsOf(pieces, 0)) << code;
        for (int n = 1; n <= whole.GetLineCount(0); n += 997) {
            EXPECT_EQ(whole.GetLineNode(0, n, true)->m_nTabs, pieces.GetLineNode(0, n, true)->m_nTabs);
            EXPECT_EQ(whole.GetLineNode(0, n, true)->m_nFlags, pieces.GetLineNode(0, n, true)->m_nFlags);
        }
    }
}

} // namespace

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(LoadFile, SpoolFilesArePrivateAndGo)
{
    // The page's temporary files: new each time, in the temporary folder,
    // readable by the user alone; the loader removes its spool file.
    tdxtest::TempDir dir;
    tdxtest::ScopedEnv tmp("TMPDIR", dir.path().c_str());
    FakeApp app;
    FakeOwner owner;
    wxString a, b;
    int fa = owner.MakeTempFile(a), fb = owner.MakeTempFile(b);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.StartsWith(wxString(dir.path()) + "/TDX-")) << a;
    struct stat st {};
    ASSERT_EQ(0, ::fstat(fa, &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    ::close(fa);
    ::close(fb);
    ::unlink(a.fn_str());
    ::unlink(b.fn_str());

    CText3ModeResultWrapper m(&owner, 0);
    ASSERT_EQ(0, Load(m, 0, "x\n", 3));
    int left = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        left += e.path().filename().string().rfind("TDX-", 0) == 0;
    EXPECT_EQ(0, left);
}

} // namespace

#include <random>

namespace {

// The same page, but every character goes through its converter: the
// reference for the loader's shortcuts over 7-bit text.
class CharByCharOwner : public FakeOwner {
public:
    bool IsAsciiIdentity(uint32_t) override { return false; }
};

std::vector<unsigned> RandomUnits(unsigned seed, bool bWide)
{
    std::mt19937 rng(seed);
    std::vector<unsigned> u;
    if (bWide)
        u.push_back(0xFEFF);
    for (int line = 0; line < 40000; ++line) { // over a megabyte: several pieces
        int kind = int(rng() % 10);
        int n = line % 15000 == 7 ? 70000 : int(rng() % 60); // some lines longer than the line buffer
        for (int i = 0; i < n; ++i) {
            unsigned r = rng() % 100;
            if (r < 3)
                u.push_back('\t');
            else if (r < 4 && kind < 3)
                u.push_back('\r'); // a lone CR now and then
            else if (r < 6 && kind >= 6)
                u.push_back(bWide ? 0x100 + rng() % 0x700 : 0x80 + rng() % 0x7F); // not 7-bit
            else
                u.push_back(' ' + rng() % 90);
        }
        if (kind == 4)
            u.push_back('\r');
        u.push_back('\n');
    }
    u.push_back('e'); // no final line end
    return u;
}

std::string Encode(const std::vector<unsigned>& units, uint32_t code)
{
    std::string s;
    for (unsigned c : units) {
        if (code == 1) {
            s += char(c & 0xFF);
            s += char(c >> 8);
        } else if (code == 4) {
            s += char(c >> 8);
            s += char(c & 0xFF);
        } else {
            s += char(c);
        }
    }
    return s;
}

TEST(LoadFile, ShortcutsOverSevenBitTextMatchCharacterByCharacter)
{
    FakeApp app;
    FakeOwner fast;
    CharByCharOwner slow;
    tdxtest::TempDir dir;
    for (uint32_t code : {0u, 3u, 1u, 4u}) {
        std::string bytes = Encode(RandomUnits(code + 1, code == 1 || code == 4), code);
        CText3ModeResultWrapper ref(&slow, 0), mem(&fast, 0), file(&fast, 0);
        ASSERT_EQ(0, Load(ref, 0, bytes, code)) << code;
        ASSERT_EQ(0, Load(mem, 0, bytes, code)) << code;
        std::string path = dir.write("units" + std::to_string(code), bytes);
        std::wstring wpath(path.begin(), path.end());
        CTextFile f(&fast, 1, wpath.c_str());
        f.SetFormat(code);
        ASSERT_EQ(0, file.LoadFile(0, &f)) << code;
        for (CText3ModeResultWrapper* m : {&mem, &file}) {
            ASSERT_EQ(ref.GetLineCount(0), m->GetLineCount(0)) << code;
            EXPECT_TRUE(TextsOf(ref, 0) == TextsOf(*m, 0)) << code;
            for (int n = 1; n <= ref.GetLineCount(0); ++n) {
                const stTextLine* a = ref.GetLineNode(0, n, true);
                const stTextLine* b = m->GetLineNode(0, n, true);
                ASSERT_EQ(a->m_nTabs, b->m_nTabs) << code << " line " << n;
                ASSERT_EQ(a->m_nFlags, b->m_nFlags) << code << " line " << n;
            }
        }
    }
}

} // namespace

namespace {

// A page with the converter layer's converters. The reference calls them one
// character at a time; the other lets the loader use its buffer decoder.
class ConverterPage : public tdxtest::HostPage {
public:
    explicit ConverterPage(bool bPerChar) : HostPage(3, 7)
    {
        m_bPerChar = bPerChar;
        m_bAsciiCopy = !bPerChar;
    }
};

// Hostile 8-bit or 16-bit text: valid and invalid sequences, U+FEFF inside
// lines, TABs, lone CRs, CR LF, long lines, a cut character at the very end.
std::string HostileBytes(unsigned seed, uint32_t code)
{
    std::mt19937 rng(seed);
    const bool bWide = code == 1 || code == 4;
    std::string s;
    auto unit = [&](unsigned u) {
        if (!bWide) {
            s += char(u);
        } else if (code == 1) {
            s += char(u & 0xFF);
            s += char(u >> 8);
        } else {
            s += char(u >> 8);
            s += char(u & 0xFF);
        }
    };
    for (int line = 0; line < 20000; ++line) {
        int n = line % 9000 == 5 ? 70000 : int(rng() % 50);
        for (int i = 0; i < n; ++i) {
            unsigned r = rng() % 100;
            if (r < 3)
                unit('\t');
            else if (r < 5)
                unit('\r');
            else if (r < 7)
                unit(0xFEFF);
            else if (r < 12 && bWide)
                unit(0xD800 + rng() % 0x800); // surrogates, paired or not
            else if (r < 12)
                s += "\xC3\xA9\xE2\x82\xAC\xEF\xBB\xBF\xF0\x9F\x98\x80" + rng() % 12; // cut and whole sequences
            else if (r < 20)
                unit(bWide ? 0x80 + rng() % 0x2000 : 0x80 + rng() % 0x80);
            else
                unit(' ' + rng() % 90);
        }
        if (rng() % 4 == 0)
            unit('\r');
        unit('\n');
    }
    if (bWide)
        unit(0xD83D); // a high surrogate without its low half
    else
        s += "\xE2\x82";
    return s;
}

TEST(LoadFile, BufferDecoderGivesTheConvertersText)
{
    FakeApp app;
    ConverterPage perChar(true), decoder(false);
    tdxtest::TempDir dir;
    struct Case {
        uint32_t code;
        const char* charset; // the system's 8-bit charset, "" the default
    } cases[] = {{0, ""}, {3, ""}, {0, "windows-1252"}, {3, "ISO-8859-5"}, {6, ""}, {7, ""}, {1, ""}, {4, ""}};
    for (const Case& c : cases) {
        tdxCharConv::SetSystemCharset(c.charset);
        std::string bytes = HostileBytes(c.code + 11, c.code);
        CText3ModeResultWrapper ref(&perChar, 0), mem(&decoder, 0), file(&decoder, 0);
        ASSERT_EQ(0, Load(ref, 0, bytes, c.code)) << c.code;
        ASSERT_EQ(0, Load(mem, 0, bytes, c.code)) << c.code;
        std::string path = dir.write("hostile" + std::to_string(c.code), bytes);
        std::wstring wpath(path.begin(), path.end());
        CTextFile f(&decoder, 1, wpath.c_str());
        f.SetFormat(c.code);
        ASSERT_EQ(0, file.LoadFile(0, &f)) << c.code;
        for (CText3ModeResultWrapper* m : {&mem, &file}) {
            ASSERT_EQ(ref.GetLineCount(0), m->GetLineCount(0)) << c.code << " " << c.charset;
            Lines a = TextsOf(ref, 0), b = TextsOf(*m, 0);
            for (size_t n = 0; n < a.size(); ++n)
                ASSERT_EQ(a[n], b[n]) << c.code << " " << c.charset << " line " << n + 1;
            for (int n = 1; n <= ref.GetLineCount(0); ++n) {
                ASSERT_EQ(ref.GetLineNode(0, n, true)->m_nTabs, m->GetLineNode(0, n, true)->m_nTabs) << n;
                ASSERT_EQ(ref.GetLineNode(0, n, true)->m_nFlags, m->GetLineNode(0, n, true)->m_nFlags) << n;
            }
        }
    }
    tdxCharConv::SetSystemCharset("");
}

TEST(LoadFile, LastLineOfNothingButAByteOrderMarkStays)
{
    using namespace std::string_literals;
    // U+FEFF converts to nothing, but the line it stands on after other lines is still a
    // line; a file of nothing but the mark has no text and no line.
    FakeApp app;
    const LoadCase cases[] = {
        {"8-bit, the mark alone", 0, "\xEF\xBB\xBF", {}},
        {"UTF-16 BE, the mark alone", 4, "\xFE\xFF", {}},
        {"8-bit", 0, "ab\n\xEF\xBB\xBF", {"ab\n", ""}},
        {"8-bit after a lone CR", 3, "ab\r\xEF\xBB\xBF", {"ab\r\n", ""}},
        {"UTF-16 LE", 1, "a\0\n\0\xFF\xFE"s, {"a\n", ""}},
        {"UTF-16 BE after a lone CR", 4, "\0a\0\r\xFE\xFF"s, {"a\r\n", ""}},
    };
    for (bool bPerChar : {true, false}) {
        ConverterPage page(bPerChar);
        for (const LoadCase& c : cases) {
            CText3ModeResultWrapper m(&page, 0);
            ASSERT_EQ(0, Load(m, 0, c.bytes, c.code)) << c.name;
            EXPECT_EQ(c.lines, TextsOf(m, 0)) << c.name << (bPerChar ? ", per character" : ", decoder");
        }
    }
}

} // namespace
