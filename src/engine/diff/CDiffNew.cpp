#include "engine/diff/CDiffNew.h"

#include "engine/diff/CDiff.h"
#include "engine/model/TextModel.h"
#include "engine/support/tdxOutcome.h"

#include <algorithm>

int CDiffNew::Run(uint8_t slotA, uint8_t slotB)
{
    if (!m_pOwner || !m_pFacade || !m_pResult)
        return tdxStopped;
    if (m_u32LineCountA == 0 && m_u32LineCountB == 0)
        return tdxOk; // nothing to compare: no prefix, nothing hashed, no hunk
    stTextLine* headA = m_pFacade->GetFileLines(slotA);
    stTextLine* headB = m_pFacade->GetFileLines(slotB);
    if (!headA || !headB)
        return tdxStopped; // the facade is closed or has no model
    // Never walk beyond the lines the slots hold.
    const auto clampCount = [&](uint8_t f, uint32_t n) {
        return std::min<uint32_t>(n, uint32_t(std::max(m_pFacade->GetLineCount(f), 0)));
    };
    // The class comparison reads each line's bytes from the model, the working form
    // of the facade's line-text reader.
    CDiff diff(m_pOwner, m_pFacade);
    diff.m_pResult = m_pResult;
    diff.m_pFirstNode0 = headA->m_pNext;
    diff.m_pFirstNode1 = headB->m_pNext;
    diff.m_u32LineCount0 = clampCount(slotA, m_u32LineCountA);
    diff.m_u32LineCount1 = clampCount(slotB, m_u32LineCountB);
    return diff.Run(slotA, slotB);
}
