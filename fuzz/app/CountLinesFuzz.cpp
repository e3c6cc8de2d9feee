// Line counts before a compare: any file's count agrees with a plain count of its line
// feeds (one more for a last line without one), also across the reader's 64 KiB pieces,
// and the memory estimate takes any counts, sizes and free memory without overflow.
#include "FuzzSupport.h"

#include "app/tdxCountLines.h"
#include "engine/file/CTextFile.h"

#include <algorithm>
#include <cstring>

using namespace tdxapp;
using tdxfuzz::Check;

namespace {

uint32_t ReferenceCount(const std::string& bytes)
{
    if (bytes.empty())
        return 0;
    const auto feeds = static_cast<uint32_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    return bytes.back() == '\n' ? feeds : feeds + 1;
}

// The input itself, or (first byte odd) repeated until it passes 64 KiB by a few bytes, so
// that a piece boundary falls anywhere.
std::string FileBytes(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!(data[0] & 1) || body.empty())
        return body;
    const size_t want = 65536 + (data[0] >> 1);
    std::string out;
    while (out.size() < want)
        out += body;
    out.resize(want);
    return out;
}

uint64_t Word(const uint8_t* data, size_t size, size_t at)
{
    uint64_t v = 0;
    std::memcpy(&v, data + at % (size - 7), 8);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::StartWx();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9 || size > 4096)
        return 0;
    const std::string bytes = FileBytes(data, size);
    const std::string path1 = (tdxfuzz::Folder() / "file1").string();
    const std::string path2 = (tdxfuzz::Folder() / "file2").string();
    tdxfuzz::WriteFile(path1, bytes);
    // File 2: the same bytes less the first one, so that the two counts may differ.
    tdxfuzz::WriteFile(path2, std::string_view(bytes).substr(bytes.empty() ? 0 : 1));

    const wxString wide1 = wxString::FromUTF8(path1), wide2 = wxString::FromUTF8(path2);
    CTextFile file1(nullptr, 1, wide1.wc_str()), file2(nullptr, 2, wide2.wc_str());
    const std::uint32_t words[3] = {1, data[1] & 1u, 0};
    const auto result =
        CountLines(false, words, false, &file1, &file2, static_cast<CTextFile*>(nullptr), nullptr, 0,
                   Word(data, size, 2));
    Check(!result.m_bCancelled, "an uncancelled count is not cancelled");
    Check(!result.m_bMemoryShort || result.m_bTooBig, "short of memory is too big");

    uint32_t cancelled = 0;
    Check(file1.CountLines(nullptr, &cancelled) == ReferenceCount(bytes) && cancelled == 0,
          "lines are the line feeds, one more for an unended last line");
    if (words[1])
        Check(file2.CountLines(nullptr, &cancelled) == ReferenceCount(bytes.substr(bytes.empty() ? 0 : 1)),
              "file 2 counted alike");

    // The estimate on any figures a compare can meet: 32-bit counts, sizes below 2^56.
    stCompareEstimateInput in;
    in.m_bReload = data[1] & 2;
    for (int i = 0; i < 3; ++i) {
        in.m_bFile[i] = data[1] & (4 << i);
        in.m_bHasFile[i] = data[1] & (32 << i);
    }
    in.m_nLines1 = static_cast<uint32_t>(Word(data, size, 3));
    in.m_nLines2 = static_cast<uint32_t>(Word(data, size, 4) >> 7);
    in.m_nSize1 = Word(data, size, 5) >> 8;
    in.m_nSize2 = Word(data, size, 6) >> 8;
    in.m_nFreeMemory = Word(data, size, 7);
    const stCompareEstimate estimate = EstimateCompareMemory(in);
    Check(!estimate.m_bMemoryShort || estimate.m_bTooBig, "short of memory is too big");
    return 0;
}
