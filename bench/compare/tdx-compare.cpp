// tdx-compare: loads and compares two files through the model facade as a compare page
// does (both files loaded on their own threads, then the differ, the index and the view
// build), and prints the hunks in normal-diff notation and the page's status text.
//
//   tdx-compare [-b] [-w] [-i] [--ignore-lineterminator] [--starts-with TEXT]
//               [--contains TEXT] [--ends-with TEXT] [--first N] [--last N]
//               [--timings] [--digest] [--search plain|avx2|avx512] [--verbose] FILE1 FILE2
//
// --digest adds a last line with the digest of everything the compare shows (hunks,
// counters, rows and line fields; tests/engine/CompareDigest.h), so that the results of
// two builds can be told apart. --search sets how the differ's search steps (one diagonal
// at a time, or 8 or 16 at once; the default is the widest the processor has, and a kind
// the processor lacks falls back to it). --verbose prints on stderr the kinds the processor
// has and the one the compare uses.
// Exit status: 0 the files match, 1 they differ, 2 trouble.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <wx/init.h>
#include <wx/log.h>

#include "engine/CompareDigest.h"
#include "engine/EngineHostFake.h"
#include "engine/diff/CDiff.h"
#include "engine/diff/DiffStages.h"
#include "engine/CMainTextWrapper.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "engine/EngineHost.h"
#include "engine/file/tdxFileIo.h"
#include "engine/model/tdxResult.h"

namespace {

using CompareOwner = tdxtest::HostPage;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

int Usage()
{
    std::fprintf(stderr, "usage: tdx-compare [-b] [-w] [-i] [--ignore-lineterminator] [--starts-with TEXT]\n"
                         "                   [--contains TEXT] [--ends-with TEXT] [--first N] [--last N]\n"
                         "                   [--timings] [--digest] [--search plain|avx2|avx512] [--verbose]\n"
                         "                   FILE1 FILE2\n");
    return 2;
}

// Why a compared file cannot be read, or empty when it can. Opened as the engine opens
// it (never blocking on a FIFO or a device), with the engine's reason.
std::string Unreadable(const char* path)
{
    uint64_t size = 0;
    wxString why;
    const int fd = tdxio::OpenRegularReadOnly(wxString(path, wxConvLibc).wc_str(), size, why);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return static_cast<const char*>(why.utf8_str());
}

// Resident memory now, in KB.
long ResidentKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string Range(int32_t first, int32_t last, bool empty)
{
    if (empty || first == last)
        return std::to_string(empty ? last : first);
    return std::to_string(first) + "," + std::to_string(last);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::fprintf(stderr, "tdx-compare: cannot initialise wxWidgets\n");
        return 2;
    }
    wxLog::EnableLogging(false);

    CompareOwner owner;
    tdxSessionCore& session = owner.m_session;
    stIgnoreOptions& ignore = session.m_ignore;
    bool timings = false, digest = false, verbose = false;
    const char* paths[2] = {nullptr, nullptr};
    int nPaths = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "-b")
            ignore.m_nBlankLines = 1;
        else if (a == "-w")
            ignore.m_nWhiteSpace = ignore.m_nTabs = 1;
        else if (a == "-i")
            ignore.m_nCase = 1;
        else if (a == "--ignore-lineterminator")
            ignore.m_nLineEnds = 1;
        else if (a == "--timings")
            timings = true;
        else if (a == "--digest")
            digest = true;
        else if (a == "--verbose")
            verbose = true;
        else if (a == "--search" && (v = value()))
            tdxdiff::ForceSearchKind(std::strcmp(v, "plain") == 0 ? 0 : std::strcmp(v, "avx2") == 0 ? 1 : 2);
        else if (a == "--starts-with" && (v = value()))
            ignore.m_strStartsWith = wxString::FromUTF8(v);
        else if (a == "--contains" && (v = value()))
            ignore.m_strContains = wxString::FromUTF8(v);
        else if (a == "--ends-with" && (v = value()))
            ignore.m_strEndsWith = wxString::FromUTF8(v);
        else if (a == "--first" && (v = value()))
            ignore.m_nFirstLines = std::atoi(v);
        else if (a == "--last" && (v = value()))
            ignore.m_nLastLines = std::atoi(v);
        else if ((a.empty() || a[0] != '-' || a == "-") && nPaths < 2)
            paths[nPaths++] = argv[i];
        else
            return Usage();
    }
    if (nPaths != 2)
        return Usage();
    if (verbose) {
        std::string kinds;
        for (tdxdiff::SearchKind k : tdxdiff::SearchKinds())
            kinds += std::string(kinds.empty() ? "" : " ") + tdxdiff::SearchKindName(k);
        std::fprintf(stderr, "search kinds of this processor: %s\nsearch kind used: %s\n", kinds.c_str(),
                     tdxdiff::SearchKindName(tdxdiff::CurrentSearchKind()));
    }

    for (const char* p : paths) {
        const std::string why = Unreadable(p);
        if (!why.empty()) {
            std::fprintf(stderr, "tdx-compare: %s\n", why.c_str());
            return 2;
        }
    }

    session.m_nCompareMode = 3;
    session.m_nJobId = 1;
    const wxString w1 = wxString(paths[0], wxConvLibc), w2 = wxString(paths[1], wxConvLibc);
    std::wcsncpy(session.m_aPath[0], w1.wc_str(), TDX_PATH_CHARS - 1);
    std::wcsncpy(session.m_aPath[1], w2.wc_str(), TDX_PATH_CHARS - 1);
    tdxGetEngineApp().SetStopFlag(session.m_nJobId, false);

    const double t0 = Now();
    CMainTextWrapper facade(&owner);
    if (!facade.HasModel())
        facade.CreateModel(0, 0);
    facade.SetOptions(0, 0, 0);

    CTextFile file1(&owner, 1, w1.wc_str()), file2(&owner, 2, w2.wc_str());
    CTextFile* files[2] = {&file1, &file2};
    int loaded[2] = {-1, -1};
    auto loader = [&](int k) {
        // The page maps the file to detect its format; the load maps it again.
        if (!files[k]->MapWholeFile(nullptr))
            return;
        CTextFormatDetector detector;
        files[k]->SetFormat(detector.DetectFile(files[k]));
        loaded[k] = facade.IsFileDirty(static_cast<uint8_t>(k)) ? facade.LoadFile(static_cast<uint8_t>(k), files[k]) : 0;
    };
    std::thread second(loader, 1);
    loader(0);
    second.join();
    for (int k = 0; k < 2; ++k) {
        if (loaded[k] != 0) {
            const wxString why = files[k]->GetLastError();
            std::fprintf(stderr, "tdx-compare: %s: %s\n", paths[k],
                         why.empty() ? "cannot be loaded" : static_cast<const char*>(why.utf8_str()));
            return 2;
        }
        session.m_aFilePresent[k] = 1;
    }
    const double t1 = Now();
    const long kbLoaded = ResidentKb();

    tdxResult list(&owner);
    int code = 0;
    stDiffTimings phases;
    if (!facade.CompareFiles(0, 1, &list, &code, &phases)) {
        std::fprintf(stderr, "tdx-compare: %s\n", code == 88 ? "out of memory" : "the compare failed");
        return 2;
    }
    const double t2 = Now();
    const long kbCompared = ResidentKb();
    list.BuildIndex();
    owner.m_nModelSwap.store(1);
    owner.m_nModelSwap.store(0);
    facade.BuildView(&list, nullptr, &file1, &file2, nullptr);
    const double t3 = Now();
    const long kbViewed = ResidentKb();

    int32_t blocks = 0, lines1 = 0, lines2 = 0;
    std::string out;
    for (stDiffHunk* h = list.GetFirstRecord(false); h; h = h->m_pNext) {
        const char k = static_cast<char>(h->m_nKind);
        const bool empty1 = k == 'a' || k == 'g', empty2 = k == 'd' || k == 'f';
        out += Range(h->m_nFirst1, h->m_nLast1, empty1);
        out += k;
        out += Range(h->m_nFirst2, h->m_nLast2, empty2);
        out += '\n';
        if (IsIgnoredHunkKind(h->m_nKind))
            continue;
        ++blocks;
        if (k == 'c' || k == 'd')
            lines1 += h->m_nLast1 + 1 - h->m_nFirst1;
        if (k == 'c' || k == 'a')
            lines2 += h->m_nLast2 + 1 - h->m_nFirst2;
    }
    out += "Pair [ 1 - 2 ] - " + std::to_string(blocks) + " Block(s) diff   " + std::to_string(lines1) + " : " +
           std::to_string(lines2) + " Line(s) diff\n";
    if (digest)
        out += "digest " + tdxtest::CompareDigest(facade, list) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);

    if (timings) {
        struct rusage ru {};
        getrusage(RUSAGE_SELF, &ru);
        std::fprintf(stderr,
                     "detect and load %.3f s\nhash and discard %.3f s\ncompare %.3f s\nshift and emit %.3f s\n"
                     "view build %.3f s\ntotal %.3f s\npeak resident %ld KB\n"
                     "resident after load %ld KB, after compare %ld KB, after view build %ld KB\n",
                     t1 - t0, phases.m_dHashDiscard, phases.m_dCompare, phases.m_dShiftEmit, t3 - t2, t3 - t0,
                     ru.ru_maxrss, kbLoaded, kbCompared, kbViewed);
        (void)t2;
    }
    // The model goes with the process; freeing a million nodes first only costs time.
    std::fflush(stderr);
    std::_Exit(blocks ? 1 : 0);
}
