#pragma once
// A single-line text editor that draws itself: the text is a wide string, the caret and
// the selection are placed by measuring characters in the control's font, the view
// scrolls sideways to keep the caret visible, the caret blinks on its own timer, and an
// undo list keeps whole earlier texts. Kind 0 is a plain field that selects all on focus,
// kind 1 shows its selection without the focus and has no inset, kind 2 is bound to a
// compare pane (background by the active pane, a button square, text-change and Return
// hooks). Nothing reacts to the mouse or keys before SetOwner. GUI thread only.
#include "options/tdxList.h"
#include "panes/tdxEditState.h"

#include <wx/control.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <string>
#include <unordered_map>

struct stEditCtrlUndo {
    int32_t m_nPosition = -1; // caret column to restore, -1 for none
    std::wstring m_strText;   // the whole text before the change
};

enum tdxEditKind : uint8_t {
    EDIT_KIND_PLAIN = 0,
    EDIT_KIND_FLAT = 1,
    EDIT_KIND_PANE = 2,
};

class CTDXEditCtrlEx : public wxControl {
public:
    static constexpr int kCaretTimerId = 3333;
    static constexpr int kCaretBlinkMs = 500;

    CTDXEditCtrlEx();
    ~CTDXEditCtrlEx() override;

    bool Create(long style, int nLeft, int nTop, int nRight, int nBottom, wxWindow* pParent, wxWindowID nId,
                uint8_t nKind, uint8_t nPane);
    // The owner (not owned) must outlive the control.
    void SetOwner(ItdxEditOwner* pOwner) { m_pOwner = pOwner; }

    bool SetText(const wchar_t* pText);
    void SetValue(const wchar_t* pText);
    int GetText(std::wstring& out) const;
    void GetValue(wxString& out) const;
    int GetTextLength() const { return static_cast<int>(m_strText.size()); }
    void GetSelection(int& nStart, int& nEnd) const;
    int GetSelectionStart(bool bFlag) const;
    void SetSelection(int nStart, int nEnd);
    bool HitButton(const wxPoint& point, int nWhich) const;

    void Cut();
    // Inserts the clipboard's text up to its first line end in place of the selection.
    void Paste();
    void Undo();
    void InsertChar(wxUniChar nCode);
    void InsertText(const std::wstring& text);
    void DeleteChar(bool bBackward);
    void ClearUndo();

    // Measuring in the control's font.
    void SetEditFont(const wxFont& font);
    double GetAverageCharWidth() const;
    int GetTextWidth(const wchar_t* pChars, int n) const;
    // The column a pixel x (from the first visible column) falls before, and the caret's
    // pixel distance from the first visible column.
    int ColumnFromPixel(int x, int& nPixel) const;
    int PixelFromColumn(int nColumn, int& nPixel) const;

    // While a left-button selection runs and the pointer is outside the client area across,
    // drags to it and scrolls; true when it did.
    bool AutoScrollDrag();
    // Paints the control into any context: what the paint handler draws, also for tests.
    void PaintTo(wxDC& dc);

    const stEditState& GetEditState() const { return m_state; }
    stEditState& EditState() { return m_state; }
    int GetFirstVisibleColumn() const { return m_nFirstVisible; }
    int GetUndoCount() const { return m_undo.GetCount(); }
    bool IsCaretShown() const { return m_bCaretShown != 0; }

protected:
    // Hooks for derived controls: after a text change of a kind-2 control, Return in a
    // kind-2 control with an owner, and one that nothing calls.
    virtual void OnTextChanged() {}
    virtual void OnEnterKey() {}
    virtual void OnEditHook() {}

    wxSize DoGetBestSize() const override;

private:
    enum class Place { Normal, NewClick, HitTest };
    enum class Direction { Left, Right, Home, End };
    enum class Change { Insert, Delete };

    int SetCaretPosition(bool bByPixel, int nValue, bool bExtend, Place mode, bool bResetScroll);
    void MoveCaret(Direction direction);
    void ExtendBy(int nDelta);
    void SelectTo(bool bEnd);
    bool IsInSelection(int x);
    void DeleteSelection();
    void ReplaceText(const std::wstring& text, Change change, int nInserted, bool bRecordUndo);
    void ScrollToCaret();
    void RestartCaretTimer();
    int CharWidth(wchar_t c) const;
    void PressAt(int x, bool bShift);
    void DragTo(int x, bool bForceScroll = false);

    void StoreClientRect();
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnCaretTimer(wxTimerEvent& event);

    stEditState m_state;
    int m_bButtonHeld = 0;
    int m_aButton[4] = {0, 0, 0, 0};
    int m_aClient[4] = {0, 0, 0, 0};
    uint8_t m_nPane = 0;
    uint8_t m_nKind = EDIT_KIND_PLAIN;
    wxTimer m_caretTimer;
    int m_bFocus = 0;
    int m_bButtonDown = 0;
    int m_bDragStarted = 0;
    int m_bCaretShown = 0;
    // Typed characters arrive as character events after the key-down event let them pass.
    bool m_bTypingPending = false;
    std::wstring m_strText;
    int m_nWindowId = 0;
    int m_nLineHeight = 0;
    ItdxEditOwner* m_pOwner = nullptr;
    wxFont m_font;
    wxColour m_background;
    wxColour m_textColour;
    double m_dAverageCharWidth = 0.0;
    tdxList<stEditCtrlUndo> m_undo{10};
    int m_nFirstVisible = 0;
    int m_nFirstOffset = 0;
    // Displayed widths by character, for the font, tab width and marks they were measured
    // under: a caret placement walks the text character by character.
    mutable std::unordered_map<wchar_t, int> m_charWidths;
    mutable int m_nWidthsTab = -1;
    mutable bool m_bWidthsMarks = false;
};
