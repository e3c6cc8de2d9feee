#pragma once
// The line differ of the text compare: hashes the lines of two model slots into
// equivalence classes, discards lines that cannot or hardly can match, compares the
// rest by the linear-space O(ND) middle-snake method, slides change boundaries, and
// emits the edit script as hunks into a tdxResult.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/TextModel.h"
#include "engine/model/tdxResult.h"

class tdxEngineOwner;
class ItdxDiffLines;

// The session's ignore options as the differ applies them.
struct stDiffOptions {
    bool m_bIgnoreBlankLines = false;
    bool m_bIgnoreWhiteSpace = false;
    bool m_bIgnoreTabs = false;
    bool m_bIgnoreCase = false;
    bool m_bIgnoreLineTerminators = false;
    std::string m_strStartsWith; // bytes in the current locale's multibyte form
    std::string m_strContains;
    std::string m_strEndsWith;
    int32_t m_i32FirstLines = 0;
    int32_t m_i32LastLines = 0;
    bool m_bHideProgress = false;
};

// Seconds spent in each phase of the last run (filled when a caller asks for it).
struct stDiffTimings {
    double m_dHashDiscard = 0;
    double m_dCompare = 0;
    double m_dShiftEmit = 0;
};

// One compare of two line lists. The creator sets the inputs, then calls Run; the stages
// and their working arrays are the run's own (DiffStages.h) and are gone when Run returns.
class CDiff {
public:
    CDiff(tdxEngineOwner* pOwner, const ItdxDiffLines* pFacade);
    virtual ~CDiff();
    CDiff(const CDiff&) = delete;
    CDiff& operator=(const CDiff&) = delete;

    // Set by the creator before Run.
    tdxResult* m_pResult = nullptr;
    stTextLine* m_pFirstNode0 = nullptr;
    stTextLine* m_pFirstNode1 = nullptr;
    uint32_t m_u32LineCount0 = 0;
    uint32_t m_u32LineCount1 = 0;
    stDiffTimings* m_pTimings = nullptr; // optional, for the developer's compare driver

    // tdxOk, tdxOutOfMemory, or tdxStopped (cancelled, or no result list or options).
    int Run(uint8_t u8SlotA, uint8_t u8SlotB);
    tdxResult* GetResult() const { return m_pResult; }

    // The ignore options in force; read from the owner's session at the start of a run.
    // A run without owner or session fails, so tests and tools set m_bHaveOptions.
    stDiffOptions m_stOptions;
    bool m_bHaveOptions = false;

private:
    bool LoadOptions();

    tdxEngineOwner* m_pOwner;
    const ItdxDiffLines* m_pFacade;
};
