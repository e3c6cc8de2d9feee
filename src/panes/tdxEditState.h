#pragma once
// Caret, anchor and selection of the self-drawn edit control, the owner it asks about its
// compare page, and the two application operations that act on the state. GUI thread only.
#include <wx/colour.h>

#include <cstdint>
#include <memory>
#include <string>

// What the edit control asks of its compare page.
class ItdxEditOwner {
public:
    virtual ~ItdxEditOwner() = default;
    virtual bool HasSessionRecord() const = 0;
    // Compare mode of the session (4 = three-way text), -1 without one.
    virtual int GetCompareMode() const = 0;
    // The active pane of the pair (1 or 2) in a two-way text compare, else 0.
    virtual int GetActivePaneOfPair() = 0;
    virtual int GetTabStopValue() const = 0;
    // Non-zero: spaces and NULs are shown as marks.
    virtual int GetWhitespaceMarks() const = 0;
    // Background of a pane-bound control whose pane is the active one (colour table 14).
    virtual wxColour GetActivePaneColour() const = 0;
    // Repaints file pane 1, 2 or 3.
    virtual void RefreshPane(int nPane) = 0;
};

struct stEditState {
    bool m_bResetting = false; // re-entry guard of the reset
    uint8_t m_nPane = 0;       // pane repainted before a reset in a three-way session
    bool m_bActive = false;    // a click or select-all gave the control a selection context
    int32_t m_nSelStart = -1;
    int32_t m_nSelEnd = -1;
    int32_t m_nSelStartLine = 0;
    int32_t m_nSelEndLine = 0;
    int32_t m_nAnchor = -1;
    int32_t m_nAnchorLine = 0;
    int32_t m_nCaret = -1;
    int32_t m_nCaretPixel = 0;
    int32_t m_nCaretLine = 0;
    bool m_bDragInside = false; // a press inside the selection moves only the drop caret
    bool m_bMoved = false;
    int32_t m_nTextLength = 0;
    int32_t m_nFirstVisible = 0; // copies taken at each caret placement
    int32_t m_nFirstOffset = 0;
    int32_t m_nLeftMargin = 0;
    double m_dCharWidth = -1.0; // not measured yet
    bool m_bExtend = false;
    int32_t m_nDropCaret = -1;
    int32_t m_nDropPixel = 0;
    std::string m_strSelected; // cached selected text, cleared at every collapse
    int32_t m_nSelectedWord1 = 0;
    int32_t m_nSelectedWord2 = 0;
    std::string m_strSecond;
    std::unique_ptr<wchar_t[]> m_pOwned;
    bool m_bFlag1 = false;
    bool m_bFlag2 = false;

    stEditState() = default;
    // A copy leaves the owned array behind (the saved state of a right click).
    stEditState(const stEditState& other) { *this = other; }
    stEditState& operator=(const stEditState& other);
};

// Clears the selection, anchor and cached texts (with bFull also the caret); in a
// three-way session the record's pane is repainted first. Nothing for a null record or
// owner, or while a reset of the record runs.
void tdxResetEditState(stEditState* pState, ItdxEditOwner* pOwner, bool bFull);
// Asked after each drag step whether the drag goes on: it does not.
bool tdxOnEditMouseMove();
