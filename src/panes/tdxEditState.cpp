/*
 * Copies and resets the state record of the edit control. Assignment takes over every field except
 * the owned array, and the copy constructor runs through it. The reset guards itself with a flag
 * inside the record, so the order of its steps matters.
 */
#include "panes/tdxEditState.h"

namespace {

constexpr int kThreeWayText = 4;

} // namespace

stEditState& stEditState::operator=(const stEditState& other)
{
    if (this == &other)
        return *this;
    // Set aside and put back at the end: the target keeps the array it had, and the source's is
    // neither copied nor taken.
    std::unique_ptr<wchar_t[]> owned = std::move(m_pOwned);
    m_bResetting = other.m_bResetting;
    m_nPane = other.m_nPane;
    m_bActive = other.m_bActive;
    m_nSelStart = other.m_nSelStart;
    m_nSelEnd = other.m_nSelEnd;
    m_nSelStartLine = other.m_nSelStartLine;
    m_nSelEndLine = other.m_nSelEndLine;
    m_nAnchor = other.m_nAnchor;
    m_nAnchorLine = other.m_nAnchorLine;
    m_nCaret = other.m_nCaret;
    m_nCaretPixel = other.m_nCaretPixel;
    m_nCaretLine = other.m_nCaretLine;
    m_bDragInside = other.m_bDragInside;
    m_bMoved = other.m_bMoved;
    m_nTextLength = other.m_nTextLength;
    m_nFirstVisible = other.m_nFirstVisible;
    m_nFirstOffset = other.m_nFirstOffset;
    m_nLeftMargin = other.m_nLeftMargin;
    m_dCharWidth = other.m_dCharWidth;
    m_bExtend = other.m_bExtend;
    m_nDropCaret = other.m_nDropCaret;
    m_nDropPixel = other.m_nDropPixel;
    m_strSelected = other.m_strSelected;
    m_nSelectedWord1 = other.m_nSelectedWord1;
    m_nSelectedWord2 = other.m_nSelectedWord2;
    m_strSecond = other.m_strSecond;
    m_bFlag1 = other.m_bFlag1;
    m_bFlag2 = other.m_bFlag2;
    m_pOwned = std::move(owned);
    return *this;
}

void tdxResetEditState(stEditState* pState, ItdxEditOwner* pOwner, bool bFull)
{
    if (!pState || !pOwner || pState->m_bResetting)
        return;
    // Set before the owner is called, so that a reset of the same record reached from the repaint
    // returns at once.
    pState->m_bResetting = true;
    // Pane 0, the default, belongs to no file pane and repaints nothing. The repaint call comes
    // while the old selection is still in the record.
    if (pOwner->GetCompareMode() == kThreeWayText && pState->m_nPane >= 1 && pState->m_nPane <= 3)
        pOwner->RefreshPane(pState->m_nPane);
    pState->m_nSelStart = -1;
    pState->m_nSelEnd = -1;
    pState->m_nAnchor = -1;
    pState->m_nSelStartLine = 0;
    pState->m_nSelEndLine = 0;
    pState->m_nAnchorLine = 0;
    pState->m_nDropCaret = -1;
    pState->m_nDropPixel = 0;
    pState->m_bDragInside = false;
    pState->m_bMoved = false;
    pState->m_nTextLength = 0;
    pState->m_dCharWidth = -1.0;
    pState->m_strSelected.clear();
    pState->m_nSelectedWord1 = 0;
    pState->m_nSelectedWord2 = 0;
    pState->m_strSecond.clear();
    pState->m_pOwned.reset();
    // A partial reset keeps the caret and both flags. Even a full one leaves m_nCaretLine,
    // m_bActive and the first-visible copies as they were.
    if (bFull) {
        pState->m_nCaret = -1;
        pState->m_nCaretPixel = 0;
        pState->m_bFlag1 = false;
        pState->m_bFlag2 = false;
    }
    pState->m_bResetting = false;
}

bool tdxOnEditMouseMove()
{
    return false;
}
