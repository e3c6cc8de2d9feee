#pragma once
// Byte comparer of the text compare: trims the common prefix and suffix of
// two buffers in compare mode 3, compares 16-bit buffers by their even bytes,
// and writes into a hunk list attached from outside.
#include "engine/bytes/tdxByteComparer.h"

class CCompareLornText : public tdxByteComparer {
public:
    explicit CCompareLornText(tdxEngineOwner* owner);

    void SetList(tdxResult* list) { m_pList = list; }
    // Lengths in bytes; positions count 2-byte units. 1 or 0.
    int CompareWide(const uint8_t* a, int32_t lenA, const uint8_t* b, int32_t lenB, bool run);
    int32_t GetStatusWord() const { return m_nStatusWord; }

private:
    int32_t m_nStatusWord = 0;
};
