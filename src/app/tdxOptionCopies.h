#pragma once
// The option flags the application object keeps a word of its own for, read from the
// options as start-up takes them (each bool becomes 0 or 1). One place, so that no flag is
// left at the word's built-in value after a restart.
#include "options/tdxOptions.h"

namespace tdxapp {

struct stOptionCopies {
    int m_nShowLineDetail = 0;
    int m_nSaveResultInUnicode = 1;
    int m_nMergeButtons = 0;
    int m_nVerticalSync = 1;
    int m_nHorizontalSync = 1;
    int m_nBottomSync = 1;
    int m_nShowProgress = 1;
    int m_nChangedOutside = 0;
    int m_nVertical3 = 1;
    int m_nVertical = 1;
    int m_nBinVertical = 1;
    int m_nIndicateDifferences = 1;
};

stOptionCopies OptionCopiesOf(const tdxOptions& options);

} // namespace tdxapp
