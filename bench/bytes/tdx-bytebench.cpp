// tdx-bytebench [--size MB] [--runs N] [--dir FOLDER]
//
// Writes two files of the given size (default 200 MB) that differ in one byte every
// 64 KiB, and a copy of the first, then times, best of N runs with the files in the
// page cache:
//   equality  : CompareFilesBinary on the two equal files;
//   files     : the binary comparer's CompareFiles on the differing pair;
//   buffers   : CompareBuffers on the same bytes already in memory.
// and prints MB/s (1 MB = 10^6 bytes) of one side's input for each.
#include "engine/EngineHostFake.h"
#include "engine/EngineHost.h"
#include "engine/bytes/tdxCompareLorn.h"
#include "engine/bytes/tdxFileCompareHelpers.h"
#include "engine/model/tdxResult.h"

#include <wx/init.h>
#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Compare mode 5, the fast binary mode.
struct Owner : tdxtest::HostPage {
    Owner() : HostPage(5) {}
};

template <class F> double BestSeconds(int runs, F&& f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    size_t mb = 200;
    int runs = 3;
    std::string dir = "/tmp";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--size"))
            mb = size_t(std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir"))
            dir = argv[i + 1];
    }
    wxInitializer wx;
    const size_t size = std::min<size_t>(mb * 1000000, 0x7FFFFFFF);
    std::vector<uint8_t> a(size), b;
    uint32_t x = 12345;
    for (auto& c : a) {
        x = x * 1103515245 + 12345;
        c = uint8_t(x >> 24);
    }
    b = a;
    for (size_t i = 0; i < size; i += 0x10000)
        b[i] ^= 0x55;
    const std::string pa = dir + "/tdx-bytebench-a", pb = dir + "/tdx-bytebench-b", pc = dir + "/tdx-bytebench-c";
    if (!Write(pa, a) || !Write(pb, b) || !Write(pc, a)) {
        std::fprintf(stderr, "cannot write the files in %s\n", dir.c_str());
        return 1;
    }
    const wxString wa(pa), wb(pb), wc(pc);
    Owner owner;
    const double mbs = double(size) / 1e6;

    bool same = false;
    const double tEq = BestSeconds(runs, [&] { same = CompareFilesBinary(wa.wc_str(), wc.wc_str(), nullptr); });
    int32_t files = 0;
    const double tFiles = BestSeconds(runs, [&] {
        tdxCompareLorn cmp(&owner);
        cmp.CompareFiles(wa.wc_str(), wb.wc_str());
        files = cmp.GetList()->GetCount();
    });
    int32_t bufs = 0;
    const double tBufs = BestSeconds(runs, [&] {
        tdxCompareLorn cmp(&owner);
        cmp.CompareBuffers(a.data(), int32_t(size), b.data(), int32_t(size), true);
        bufs = cmp.GetList()->GetCount();
    });
    std::printf("size %.0f MB, best of %d\n", mbs, runs);
    std::printf("equality %8.0f MB/s  (%s)\n", mbs / tEq, same ? "same" : "DIFFERENT?");
    std::printf("files    %8.0f MB/s  (%d records)\n", mbs / tFiles, files);
    std::printf("buffers  %8.0f MB/s  (%d records)\n", mbs / tBufs, bufs);
    ::unlink(pa.c_str());
    ::unlink(pb.c_str());
    ::unlink(pc.c_str());
    return 0;
}
