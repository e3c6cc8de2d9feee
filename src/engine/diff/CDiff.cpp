// Line differ: the run that takes the inputs over and drives the stages in order
// (DiffStages.h).
#include "engine/diff/CDiff.h"

#include <chrono>
#include <new>

#include "engine/diff/CDiffHost.h"
#include "engine/diff/DiffStages.h"

namespace {

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

CDiff::CDiff(tdxEngineOwner* pOwner, const ItdxDiffLines* pFacade) : m_pOwner(pOwner), m_pFacade(pFacade) {}

CDiff::~CDiff() = default;

bool CDiff::LoadOptions()
{
    if (m_bHaveOptions)
        return true;
    if (!tdxDiffHost::ReadOptions(m_pOwner, m_stOptions))
        return false;
    m_bHaveOptions = true;
    return true;
}

int CDiff::Run(uint8_t u8SlotA, uint8_t u8SlotB)
{
    if (!m_pResult || !LoadOptions())
        return tdxStopped;
    // A run that left a common tail out and found that a change would slide into it is
    // made again over every line (rare: the tail's first line must equal a changed one).
    for (const bool useTail : {true, false}) {
        tdxDiffRun run(m_pOwner, m_stOptions, *m_pResult, m_pTimings);
        run.m_bUseTail = useTail;
        run.m_stFile0.m_u32Slot = u8SlotA;
        run.m_stFile0.m_u32LineCount = m_u32LineCount0;
        run.m_stFile0.m_pFirstNode = m_pFirstNode0;
        run.m_stFile1.m_u32Slot = u8SlotB;
        run.m_stFile1.m_u32LineCount = m_u32LineCount1;
        run.m_stFile1.m_pFirstNode = m_pFirstNode1;
        const tdxOutcome rc = run.Compare();
        if (!run.TailDiverged())
            return rc;
    }
    return tdxStopped;
}

tdxDiffRun::tdxDiffRun(tdxEngineOwner* pOwner, const stDiffOptions& options, tdxResult& result,
                       stDiffTimings* pTimings)
    : m_pOwner(pOwner), m_stOptions(options), m_result(result), m_pTimings(pTimings)
{
    for (int c = 0; c < 256; ++c)
        m_au8Fold[c] = static_cast<uint8_t>(c);
}

tdxDiffRun::~tdxDiffRun() { FreeScript(); }

std::unique_ptr<tdxProgress> tdxDiffRun::NewProgress()
{
    return std::unique_ptr<tdxProgress>(tdxDiffHost::NewProgress(m_pOwner));
}


tdxOutcome tdxDiffRun::Compare()
{
    double tick = m_pTimings ? Seconds() : 0;
    auto lap = [&](double stDiffTimings::*field) {
        if (m_pTimings) {
            const double now = Seconds();
            m_pTimings->*field += now - tick;
            tick = now;
        }
    };
    tdxOutcome rc = Prepare();
    if (rc != tdxOk)
        return rc;

    const size_t h0 = static_cast<size_t>(m_stFile0.m_i32Hashed), h1 = static_cast<size_t>(m_stFile1.m_i32Hashed);
    // One block of changed flags for both files, with a zero guard before and after each.
    m_changedBlock = tdxdiff::AllocZeroed<uint8_t>(h0 + h1 + 4);
    if (!m_changedBlock)
        return tdxOutOfMemory;
    m_stFile0.m_pu8Changed = m_changedBlock.get() + 1;
    m_stFile1.m_pu8Changed = m_changedBlock.get() + h0 + 3;

    rc = DiscardConfusingLines();
    if (rc != tdxOk)
        return rc;
    lap(&stDiffTimings::m_dHashDiscard);
    const int32_t n0 = m_stFile0.m_i32KeptCount, n1 = m_stFile1.m_i32KeptCount;
    m_pi32X = m_stFile0.m_pi32Kept;
    m_pi32Y = m_stFile1.m_pi32Kept;
    if (!AllocDiagonals(n0, n1))
        return tdxOutOfMemory;
    // The search gives up on its best path after about the square root of the lines
    // compared (never below 2048 steps), which bounds the time on very different files.
    // The common tail's lines count as the kept lines they stand for.
    m_i32CutOff = 1;
    for (uint32_t d = static_cast<uint32_t>(n0 + n1) + 2 * static_cast<uint32_t>(m_stFile0.m_i32Tail); d != 0;
         d >>= 2)
        m_i32CutOff *= 2;
    m_i32CutOff = std::max(m_i32CutOff, 2048);

    {
        std::unique_ptr<tdxProgress> progress = NewProgress();
        if (!progress)
            return tdxOutOfMemory;
        tdxDiffHost::Begin(*progress, "Comparing files, please wait...", !m_stOptions.m_bHideProgress);
        if (!CompareSeq(0, n0, 0, n1, false, *progress)) {
            if (m_bTailDiverged)
                tdxDiffHost::End(*progress); // not stopped: made again at once
            else
                tdxDiffHost::Abort(*progress);
            return tdxStopped;
        }
        tdxDiffHost::End(*progress);
    }
    FreeDiagonals();
    lap(&stDiffTimings::m_dCompare);

    if (!ShiftBoundaries())
        return tdxStopped;
    bool stopped = false, noMemory = false;
    m_pChanges = BuildScript(stopped, noMemory);
    if (stopped || noMemory) {
        if (stopped)
            tdxDiffHost::Clear(m_result);
        return stopped ? tdxStopped : tdxOutOfMemory;
    }
    EmitScript(m_pChanges);
    const bool refused = tdxDiffHost::OutOfMemory(m_result);
    lap(&stDiffTimings::m_dShiftEmit);
    // A list that refused a hunk is incomplete: never hand it over as a result.
    if (refused) {
        tdxDiffHost::Clear(m_result);
        return tdxOutOfMemory;
    }
    return tdxOk;
}
