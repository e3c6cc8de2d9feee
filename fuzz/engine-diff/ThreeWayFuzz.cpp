// Three files from the input in a three-way compare through the facade: the middle file is
// copied into its second slot, the pairs 1-2 and 2-3 are compared, and the rows of all four
// slots are built. Rules: every slot has the same number of rows; each slot shows each of
// its lines once, in order; the copy of the middle file stays in step with it, row by row;
// the readers answer inside their arrays for any number.
#include "engine-diff/DiffFuzz.h"

namespace {

// Splits the input in three at two lengths of two bytes each.
bool SplitThree(const uint8_t* data, size_t size, std::string out[3])
{
    if (size < 4)
        return false;
    const size_t rest = size - 4;
    const size_t a = (size_t(data[0]) | size_t(data[1]) << 8) % (rest + 1);
    const size_t b = (size_t(data[2]) | size_t(data[3]) << 8) % (rest - a + 1);
    const char* p = reinterpret_cast<const char*>(data + 4);
    out[0] = std::string(p, a);
    out[1] = std::string(p + a, b);
    out[2] = std::string(p + a + b, rest - a - b);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzdiff::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > 4096)
        return 0;
    fuzzdiff::Start();
    const uint8_t bits = data[0];
    std::string text[3];
    if (!SplitThree(data + 1, size - 1, text))
        return 0;

    fuzzdiff::Owner owner;
    tdxSessionCore& session = owner.m_session;
    session.m_nCompareMode = 4;
    session.m_ignore.m_nBlankLines = bits & 1;
    session.m_ignore.m_nWhiteSpace = (bits >> 1) & 1;
    std::wstring paths[3];
    for (int k = 0; k < 3; ++k) {
        paths[k] = fuzzdiff::Wide(fuzzdiff::WriteInFolder("three-" + std::to_string(k) + ".txt", text[k]));
        std::wcsncpy(session.m_aPath[k], paths[k].c_str(), TDX_PATH_CHARS - 1);
        session.m_aFilePresent[k] = 1;
    }
    CMainTextWrapper fa(&owner);
    if (fa.CreateModel(1, 0) != 1)
        tdxfuzz::Fail("no model");
    fa.SetOptions(0, 0, 0);
    std::unique_ptr<CTextFile> files[3];
    const uint8_t slots[3] = {0, 1, 3};
    for (int k = 0; k < 3; ++k) {
        files[k] = std::make_unique<CTextFile>(&owner, uint8_t(k + 1), paths[k].c_str());
        if (!files[k]->MapWholeFile(nullptr))
            return 0;
        CTextFormatDetector detector;
        files[k]->SetFormat(detector.DetectFile(files[k].get()));
        if (fa.IsFileDirty(slots[k]) && fa.LoadFile(slots[k], files[k].get()) != 0)
            return 0;
    }
    // The middle file's copy shares its texts, or owns copies of them.
    fa.CopyBlock(1, 2, bits & 4, nullptr);
    FUZZ_CHECK(fa.GetLineCount(2) == fa.GetLineCount(1));
    tdxResult list12(&owner), list23(&owner);
    int code = 0;
    if (!fa.CompareFiles(0, 1, &list12, &code) || !fa.CompareFiles(2, 3, &list23, &code)) {
        FUZZ_CHECK(code == 0);
        return 0;
    }
    list12.BuildIndex();
    list23.BuildIndex();
    FUZZ_CHECK(fa.BuildView(&list12, &list23, files[0].get(), files[1].get(), files[2].get()) == 1);

    const int32_t rows = fa.GetRowCount(0);
    if (std::getenv("FUZZ_TRACE")) {
        for (tdxResult* l : {&list12, &list23}) {
            for (stDiffHunk* h = l->GetFirstRecord(false); h; h = h->m_pNext)
                std::fprintf(stderr, "%c %d-%d %d-%d; ", h->m_nKind, h->m_nFirst1, h->m_nLast1, h->m_nFirst2, h->m_nLast2);
            std::fprintf(stderr, "\n");
        }
        for (int32_t r = 1; r <= rows; ++r) {
            for (uint8_t f = 0; f < 4; ++f)
                std::fprintf(stderr, "%3d:%d%c ", fa.GetLineOfRow(f, r), fa.GetLineState(f, r, false),
                             fa.GetLineKind(f, r, false) ? fa.GetLineKind(f, r, false) : '.');
            std::fprintf(stderr, "\n");
        }
    }
    int32_t next[4] = {1, 1, 1, 1};
    for (uint8_t f = 0; f < 4; ++f)
        FUZZ_CHECK(fa.GetRowCount(f) == rows);
    for (int32_t r = 1; r <= rows; ++r) {
        int32_t line[4] = {0, 0, 0, 0};
        for (uint8_t f = 0; f < 4; ++f) {
            line[f] = fa.GetLineOfRow(f, r);
            if (line[f]) {
                FUZZ_CHECK(line[f] == next[f]);
                ++next[f];
            }
        }
        FUZZ_CHECK(line[1] == line[2]);
        FUZZ_CHECK(line[0] || line[1] || line[3]);
    }
    for (uint8_t f = 0; f < 4; ++f) {
        if (std::getenv("FUZZ_TRACE"))
            std::fprintf(stderr, "slot %d: %d lines, %d shown in %d rows\n", f, fa.GetLineCount(f), next[f] - 1, rows);
        FUZZ_CHECK(next[f] == fa.GetLineCount(f) + 1);
    }
    fuzzdiff::ReadEverywhere(fa);
    return 0;
}
