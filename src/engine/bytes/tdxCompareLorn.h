#pragma once
// Byte comparer of the binary compare modes: trims the common prefix and
// suffix of two buffers in compare mode 6 and owns its hunk list. Positions
// after a trim count from the first byte after the common prefix; the
// trimmed lengths stay in the list (line offset and suffix length).
#include "engine/bytes/tdxByteComparer.h"

#include <memory>

class tdxCompareLorn : public tdxByteComparer {
public:
    explicit tdxCompareLorn(tdxEngineOwner* owner);
    ~tdxCompareLorn() override;

    // Ends the comparison for want of memory: frees the reserve, empties the
    // list and marks the comparer; answers 88.
    int AbortOutOfMemory();
    bool IsOutOfMemory() const { return m_bOutOfMemory; }

private:
    std::unique_ptr<tdxResult> m_ownList;
    bool m_bOutOfMemory = false;
    uint8_t m_work[400] = {};
    uint8_t m_blocks[4][2048] = {};
};
