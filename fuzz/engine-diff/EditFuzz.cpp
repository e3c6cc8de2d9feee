// Copies differences from file 1 into file 2 through the facade's editing operations (line
// texts set at once or left pending, lines inserted and removed), compares the edited model
// again and saves file 2. Rules: after copying one block the saved file is file 2 with that
// block replaced by file 1's lines; after copying every block the model compares equal and
// the saved file is file 1 byte for byte.
#include "engine-diff/DiffFuzz.h"

namespace {

char* Owned(const std::string& s)
{
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = 0;
    return p;
}

struct Block {
    int32_t b1, e1, b2, e2;
};

Block Sides(const stDiffHunk& h)
{
    const bool empty1 = h.m_nKind == 'a' || h.m_nKind == 'g', empty2 = h.m_nKind == 'd' || h.m_nKind == 'f';
    return {empty1 ? h.m_nFirst1 + 1 : h.m_nFirst1, h.m_nLast1, empty2 ? h.m_nFirst2 + 1 : h.m_nFirst2, h.m_nLast2};
}

// Makes lines b2..e2 of slot 1 the lines b1..e1 of file 1.
void CopyBlock(CMainTextWrapper& fa, const Block& k, const std::vector<std::string>& one, bool pending)
{
    const int32_t c1 = k.e1 - k.b1 + 1, c2 = k.e2 - k.b2 + 1;
    // Surplus lines go from the end backward, so that the index still names each one.
    for (int32_t j = k.e2; j >= k.b2 + c1; --j) {
        stTextLine* before = j - 1 == 0 ? fa.GetFileLines(1) : nullptr;
        FUZZ_CHECK(fa.RemoveNextLine(1, j - 1, before) != nullptr);
    }
    for (int32_t i = 0; i < std::min(c1, c2); ++i) {
        const std::string& t = one[size_t(k.b1 + i - 1)];
        fa.SetLineText(1, k.b2 + i, true, pending, Owned(t), uint32_t(t.size()));
    }
    if (c1 > c2) {
        stTextLine* after = k.b2 + c2 - 1 == 0 ? fa.GetFileLines(1) : fa.GetLineNode(1, k.b2 + c2 - 1, true);
        FUZZ_CHECK(after);
        for (int32_t i = c2; i < c1; ++i) {
            const std::string& t = one[size_t(k.b1 + i - 1)];
            stTextLine rec{};
            rec.m_pText = const_cast<char*>(t.c_str());
            rec.m_nLength = uint32_t(t.size());
            stTextLine* twin = nullptr;
            after = fa.InsertLines(1, &rec, after, twin);
            FUZZ_CHECK(after);
        }
    }
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzdiff::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t choice = 0;
    std::string one, two;
    if (!fuzzdiff::ChoiceAndPair(data, size, choice, one, two))
        return 0;
    fuzzdiff::Start();

    fuzzdiff::Compare cmp;
    if (!cmp.Load(one, two))
        return 0;
    const std::vector<std::string> lines[2] = {cmp.Lines(0), cmp.Lines(1)};
    // Only files the model holds byte for byte: their saved form is known exactly.
    if (Join(lines[0]) != one || Join(lines[1]) != two || cmp.files[0]->GetFormat() != cmp.files[1]->GetFormat())
        return 0;
    if (!cmp.CompareAndView())
        return 0;
    CMainTextWrapper& fa = *cmp.facade;
    std::vector<Block> blocks;
    for (stDiffHunk* h = cmp.list->GetFirstRecord(false); h; h = h->m_pNext)
        blocks.push_back(Sides(*h));
    if (blocks.empty())
        return 0;

    const bool all = choice & 0x80, pending = choice & 0x40;
    std::vector<std::string> want = lines[1];
    // From the last block up, so that the line numbers of the blocks before stay valid.
    for (size_t n = blocks.size(); n-- > 0;) {
        if (!all && n != (choice & 0x3F) % blocks.size())
            continue;
        const Block& k = blocks[n];
        CopyBlock(fa, k, lines[0], pending);
        want.erase(want.begin() + (k.b2 - 1), want.begin() + k.e2);
        want.insert(want.begin() + (k.b2 - 1), lines[0].begin() + (k.b1 - 1), lines[0].begin() + k.e1);
    }
    // Panes may still read the rows of the view built before the edits.
    fuzzdiff::ReadEverywhere(fa);
    fa.CountLines(1);
    fuzzdiff::ReadEverywhere(fa);
    if (std::getenv("FUZZ_TRACE"))
        std::fprintf(stderr, "format %u, %zu blocks, all %d, pending %d, file 2 now %zu lines\n", cmp.files[1]->GetFormat(), blocks.size(), all, pending,
                     want.size());
    FUZZ_CHECK(fa.GetLineCount(1) == int32_t(want.size()));
    // The caller re-aligns after editing: compare again and build the rows anew.
    auto again = cmp.Run(0, 1);
    FUZZ_CHECK(again);
    if (all) {
        FUZZ_CHECK(want == lines[0]);
        FUZZ_CHECK(again->GetCount() == 0);
    }
    again->BuildIndex();
    FUZZ_CHECK(fa.BuildView(again.get(), nullptr, cmp.files[0].get(), cmp.files[1].get(), nullptr) == 1);
    for (int32_t i = 1; i <= int32_t(want.size()); ++i) {
        const char* t = fa.GetLineText(1, i, true);
        FUZZ_CHECK(t && std::string(t, fa.GetLineLength(1, i, true)) == want[size_t(i - 1)]);
    }
    int32_t next = 1;
    for (int32_t r = 1; r <= fa.GetRowCount(1); ++r)
        if (const int32_t line = fa.GetLineOfRow(1, r)) {
            FUZZ_CHECK(line == next);
            ++next;
        }
    FUZZ_CHECK(next == int32_t(want.size()) + 1);
    fuzzdiff::ReadEverywhere(fa);

    const std::string path = fuzzdiff::PathOf("two.txt");
    FUZZ_CHECK(fa.SaveFile(cmp.files[1].get(), cmp.paths[1].c_str(), cmp.files[1]->GetFormat()) == 1);
    if (std::getenv("FUZZ_TRACE")) {
        for (const std::string& t : {fuzzdiff::ReadFile(path), Join(want)}) {
            std::fprintf(stderr, "saved:");
            for (unsigned char ch : t)
                std::fprintf(stderr, ch >= 32 && ch < 127 ? "%c" : "\\x%02x", ch);
            std::fprintf(stderr, "\n");
        }
    }
    FUZZ_CHECK(fuzzdiff::ReadFile(path) == Join(want));
    return 0;
}
