#pragma once
// The second line differ: the line differ's pipeline with its input read through
// the facade (each slot's lines from the facade, the line counts from this object)
// instead of first-node pointers handed in. The creator sets the result and both
// line counts before Run; a run without line counts compares no line.
#include <cstdint>

class tdxEngineOwner;
class tdxResult;
struct stTextLine;

// Where the differ reads a slot's lines: the facade answers with its guard, so a
// closed facade or a missing model gives no lines.
class ItdxDiffLines {
public:
    virtual ~ItdxDiffLines() = default;
    // The slot's head node (its first line is the head's next), null when unusable.
    virtual stTextLine* GetFileLines(uint8_t f) const = 0;
    virtual int32_t GetLineCount(uint8_t f) const = 0;
};

class CDiffNew {
public:
    CDiffNew(tdxEngineOwner* owner, const ItdxDiffLines* facade) : m_pOwner(owner), m_pFacade(facade) {}
    virtual ~CDiffNew() = default;
    CDiffNew(const CDiffNew&) = delete;
    CDiffNew& operator=(const CDiffNew&) = delete;

    // tdxOk, tdxOutOfMemory, or tdxStopped (stopped, or unusable).
    int Run(uint8_t slotA, uint8_t slotB);
    tdxResult* GetResult() const { return m_pResult; }

    tdxResult* m_pResult = nullptr;
    uint32_t m_u32LineCountA = 0;
    uint32_t m_u32LineCountB = 0;

private:
    tdxEngineOwner* m_pOwner;
    const ItdxDiffLines* m_pFacade;
};
