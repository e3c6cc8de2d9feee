#pragma once
// Line counts and the memory estimate made before a compare, on the compare worker.
#include "app/tdxMemory.h"
#include "engine/support/tdxProgress.h"

#include <wx/intl.h>

#include <cstdint>
#include <optional>
#include <system_error>
#include <thread>

namespace tdxapp {

struct stCountLinesResult {
    bool m_bTooBig = false;      // the compare does not fit into free memory
    bool m_bMemoryShort = false; // even the minimal need does not fit
    bool m_bCancelled = false;   // the user stopped the count
};

// Counts the lines of the session's files (each engine file caches its count) under a
// progress step and estimates whether the compare fits. `File` is the engine's text file:
// CountLines(tdxProgress*, uint32_t* cancelled) and GetSize(). A cancelled count ends the
// step aborted and reports not too big; callers check m_bCancelled first.
template <class File>
stCountLinesResult CountLines(bool reload, const std::uint32_t fileWords[3], bool /*threeWay*/,
                              File* file1, File* file2, File* file3, tdxEngineOwner* page,
                              std::uint32_t showProgress, std::uint64_t freeMemory)
{
    stCountLinesResult result;
    tdxProgress progress(page);
    progress.Begin(wxGetTranslation(L"Detecting number of lines, please wait..."), showProgress);

    stCompareEstimateInput in;
    in.m_bReload = reload;
    for (int i = 0; i < 3; ++i)
        in.m_bFile[i] = fileWords[i] != 0;
    in.m_bHasFile[0] = file1 != nullptr;
    in.m_bHasFile[1] = file2 != nullptr;
    in.m_bHasFile[2] = file3 != nullptr;

    auto count = [](File* file, std::int64_t& lines, std::uint64_t& size, tdxProgress* step) {
        std::uint32_t cancelled = 0;
        lines = static_cast<std::int64_t>(file->CountLines(step, &cancelled));
        size = static_cast<std::uint64_t>(file->GetSize());
        return cancelled == 0;
    };
    const bool first = in.m_bFile[0] && file1;
    const bool second = in.m_bFile[1] && file2;
    // Each count is a read of its file: both files are read at once. The second count has
    // a step of its own (made here, read only by its thread).
    bool secondOk = true;
    std::optional<tdxProgress> secondStep;
    std::thread helper;
    if (first && second) {
        secondStep.emplace(page);
        try {
            helper = std::thread([&] { secondOk = count(file2, in.m_nLines2, in.m_nSize2, &*secondStep); });
        } catch (const std::system_error&) {
            secondStep.reset();
        }
    }
    bool ok = !first || count(file1, in.m_nLines1, in.m_nSize1, &progress);
    if (helper.joinable())
        helper.join();
    else if (ok && second)
        secondOk = count(file2, in.m_nLines2, in.m_nSize2, &progress);
    if (!ok || !secondOk) {
        progress.Abort(tdxProgress::ST_ABORTED);
        result.m_bCancelled = true;
        return result;
    }
    progress.End(tdxProgress::ST_COMPLETE);

    in.m_nFreeMemory = freeMemory;
    const stCompareEstimate estimate = EstimateCompareMemory(in);
    result.m_bTooBig = estimate.m_bTooBig;
    result.m_bMemoryShort = estimate.m_bMemoryShort;
    return result;
}

} // namespace tdxapp
