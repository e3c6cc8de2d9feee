/*
 * Sets up the base comparer with trim mode 6 and attaches the owned list in the constructor body,
 * because m_ownList is built only after the base.
 */
#include "engine/bytes/tdxCompareLorn.h"

#include "engine/model/tdxResult.h"

tdxCompareLorn::tdxCompareLorn(tdxEngineOwner* owner)
    : tdxByteComparer(owner, 6, nullptr), m_ownList(new tdxResult(owner))
{
    m_pList = m_ownList.get();
}

tdxCompareLorn::~tdxCompareLorn() = default;

int tdxCompareLorn::AbortOutOfMemory()
{
    FailCleanup();
    m_bOutOfMemory = true;
    return 88;
}
