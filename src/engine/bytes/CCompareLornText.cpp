/*
 * Compares two buffers of 2-byte units by the first byte of each unit. CompareWide splits the
 * buffers into temporary arrays, lends them to the base comparer through its sequence members and
 * starts CompareRun; a list meant to take the hunks must be set before that.
 */
#include "engine/bytes/CCompareLornText.h"

#include "engine/model/tdxResult.h"

#include <utility>
#include <vector>

CCompareLornText::CCompareLornText(tdxEngineOwner* owner) : tdxByteComparer(owner, 3, nullptr) {}

int CCompareLornText::CompareWide(const uint8_t* a, int32_t lenA, const uint8_t* b, int32_t lenB, bool run)
{
    // The shorter buffer becomes a: lengths 10 and 6 give halves 3 and 5, with m_bSwapped
    // recording the exchange.
    if (lenA > lenB) {
        std::swap(a, b);
        std::swap(lenA, lenB);
        m_bSwapped = true;
    } else {
        m_bSwapped = false;
    }
    // An odd last byte is dropped, so 7 bytes make 3 units.
    const int32_t halfA = lenA > 0 ? lenA / 2 : 0, halfB = lenB > 0 ? lenB / 2 : 0;
    if (!a || !b || halfA < 1 || halfB < 1)
        return 0;
    // Even bytes take part in the comparison; the odd bytes are split out beside them.
    std::vector<uint8_t> evenA(halfA), evenB(halfB), oddA(halfA), oddB(halfB);
    for (int32_t i = 0; i < halfA; ++i) {
        evenA[i] = a[2 * i];
        oddA[i] = a[2 * i + 1];
    }
    for (int32_t i = 0; i < halfB; ++i) {
        evenB[i] = b[2 * i];
        oddB[i] = b[2 * i + 1];
    }
    m_pSeqA = evenA.data();
    m_pSeqB = evenB.data();
    m_nLenA = halfA;
    m_nLenB = halfB;
    if (m_pList) {
        m_pList->m_nLineOffset = 0;
        m_pList->m_nSuffixLength = 0;
    }
    int result = 1;
    if (run && CompareRun() != 1) {
        FailCleanup();
        result = 0;
    }
    m_pSeqA = m_pSeqB = nullptr; // the arrays go with this call
    return result;
}
