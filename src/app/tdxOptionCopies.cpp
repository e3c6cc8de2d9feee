/*
 * Takes a one-time snapshot of option flags as 0 or 1; later changes to the options do not reach
 * it.
 */
#include "app/tdxOptionCopies.h"

namespace tdxapp {

stOptionCopies OptionCopiesOf(const tdxOptions& o)
{
    // Every member is assigned below, so the defaults in the struct do not survive. A member added
    // there needs its line here too, or it keeps its default whatever the user chose.
    stOptionCopies copies;
    copies.m_nShowLineDetail = o.m_bShowActiveLineWindow ? 1 : 0;
    copies.m_nSaveResultInUnicode = o.m_bSaveResultInUnicode ? 1 : 0;
    copies.m_nMergeButtons = o.m_bMergeButtonsOnSplitter ? 1 : 0;
    copies.m_nVerticalSync = o.m_bVerticalScrollSynch ? 1 : 0;
    copies.m_nHorizontalSync = o.m_bHorizontalScrollSynch ? 1 : 0;
    copies.m_nBottomSync = o.m_bBottomScrollSynch ? 1 : 0;
    copies.m_nShowProgress = o.m_bShowProgressWhileComparingFiles ? 1 : 0;
    copies.m_nChangedOutside = o.m_bShowMessageIfFileIsChangedOutside ? 1 : 0;
    copies.m_nVertical3 = o.m_bVertical3Mode ? 1 : 0;
    copies.m_nVertical = o.m_bVertical ? 1 : 0;
    copies.m_nBinVertical = o.m_bBinVertical ? 1 : 0;
    copies.m_nIndicateDifferences = o.m_bIndicateDifferencesInDiffView ? 1 : 0;
    return copies;
}

} // namespace tdxapp
