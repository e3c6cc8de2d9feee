/*
 * Implements a single-line edit control that keeps its own text, caret, selection, scroll position
 * and undo list, and paints them itself. Caret moves from keys and mouse go through
 * SetCaretPosition, which turns a pixel or a column into the caret, anchor and selection in
 * m_state. Typing, pasting and deleting work on that selection and pass through ReplaceText, which
 * records the undo step and places the caret. m_nFirstVisible and its pixel offset m_nFirstOffset
 * change together, because the pixel conversions use both. PaintTo draws from these members and
 * also stores the rectangles that hit tests and scrolling read.
 */
#include "panes/CTDXEditCtrlEx.h"

#include "app/tdxAppState.h"
#include "engine/model/tdxTextUtil.h"
#include "panes/tdxPanesText.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultPointSize = 9;
// Room for the displayed form of one character: a TAB expands to at most a tab stop.
constexpr int kExpandRoom = 64;
// Inset of the text in kinds 0 and 2.
constexpr int kInsetX = 4;
constexpr int kInsetY = 2;
// Caret bar at the start of a selection, and at the drop position while selected text is dragged.
const wxColour kOrange(255, 128, 64);
const wxColour kBlack(0, 0, 0);

// The walks between columns and pixels stop at a line end, so the caret cannot be placed past one.
bool IsLineEnd(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

int Trunc(double value)
{
    return static_cast<int>(value); // toward zero
}

} // namespace

CTDXEditCtrlEx::CTDXEditCtrlEx()
    : m_caretTimer(this, kCaretTimerId),
      m_background(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)),
      m_textColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT))
{
    ClearUndo();
}

CTDXEditCtrlEx::~CTDXEditCtrlEx()
{
    m_caretTimer.Stop();
    ClearUndo();
}

bool CTDXEditCtrlEx::Create(long style, int nLeft, int nTop, int nRight, int nBottom, wxWindow* pParent,
                            wxWindowID nId, uint8_t nKind, uint8_t nPane)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also keeps the system from erasing
    // the background before the paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The right and bottom arguments are edges, not sizes: left 10 and right 110 give a width of
    // 100.
    const bool created = wxControl::Create(pParent, nId, wxPoint(nLeft, nTop),
                                           wxSize(nRight - nLeft, nBottom - nTop), style, wxDefaultValidator,
                                           wxS("control"));
    if (!created)
        return false;
    m_nWindowId = GetId();
    m_nKind = nKind;
    m_nPane = nPane;
    m_state.m_nPane = nPane;
    SetEditFont(wxFont(kDefaultPointSize, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    Bind(wxEVT_PAINT, &CTDXEditCtrlEx::OnPaint, this);
    Bind(wxEVT_CHAR, &CTDXEditCtrlEx::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &CTDXEditCtrlEx::OnKeyDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CTDXEditCtrlEx::OnLeftDClick, this);
    Bind(wxEVT_LEFT_DOWN, &CTDXEditCtrlEx::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CTDXEditCtrlEx::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CTDXEditCtrlEx::OnRightDown, this);
    Bind(wxEVT_MOTION, &CTDXEditCtrlEx::OnMotion, this);
    Bind(wxEVT_SET_FOCUS, &CTDXEditCtrlEx::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CTDXEditCtrlEx::OnKillFocus, this);
    Bind(wxEVT_TIMER, &CTDXEditCtrlEx::OnCaretTimer, this, kCaretTimerId);
    Bind(wxEVT_SIZE, &CTDXEditCtrlEx::OnSize, this);
    StoreClientRect();
    return true;
}

// Scrolling needs the client rectangle before the first paint too.
void CTDXEditCtrlEx::StoreClientRect()
{
    const wxSize size = GetClientSize();
    m_aClient[0] = 0;
    m_aClient[1] = 0;
    // The stored edges are inclusive: a client area 100 pixels wide is kept as 0 to 99.
    m_aClient[2] = size.x - 1;
    m_aClient[3] = size.y - 1;
}

void CTDXEditCtrlEx::OnSize(wxSizeEvent& event)
{
    StoreClientRect();
    event.Skip();
}

wxSize CTDXEditCtrlEx::DoGetBestSize() const
{
    // Room for one line, its inset above and below and a pixel of border on both sides: a line
    // height of 15 gives 15 + 4 + 2 = 21.
    return wxSize(100, m_nLineHeight + 2 * kInsetY + 2);
}

// ---- text ----

bool CTDXEditCtrlEx::SetText(const wchar_t* pText)
{
    // Null counts as empty text. Caret, selection, scroll position and undo list keep their
    // values, so columns in m_state may lie past the new end; the editing and painting code clamps
    // them before indexing the text.
    m_strText = pText ? pText : L"";
    Refresh();
    return true;
}

void CTDXEditCtrlEx::SetValue(const wchar_t* pText)
{
    m_strText = pText ? pText : L"";
    Refresh();
}

int CTDXEditCtrlEx::GetText(std::wstring& out) const
{
    out = m_strText;
    return GetTextLength();
}

void CTDXEditCtrlEx::GetValue(wxString& out) const
{
    out = wxString(m_strText);
}

// Leaves both arguments untouched while the control is not active, so the caller has to initialise
// them.
void CTDXEditCtrlEx::GetSelection(int& nStart, int& nEnd) const
{
    if (m_state.m_bActive) {
        nStart = m_state.m_nSelStart;
        nEnd = m_state.m_nSelEnd;
    }
}

// The flag picks the answer for an inactive control: -1 to tell it apart from a selection at
// column 0, or plain 0.
int CTDXEditCtrlEx::GetSelectionStart(bool bFlag) const
{
    if (m_state.m_bActive)
        return m_state.m_nSelStart;
    return bFlag ? -1 : 0;
}

bool CTDXEditCtrlEx::HitButton(const wxPoint& point, int nWhich) const
{
    if (m_nKind != EDIT_KIND_PANE)
        return false;
    // Index 0 tests the button square, other values the client rectangle. Both come from the last
    // PaintTo, or for the client rectangle from a later resize, and their edges are inclusive.
    const int* r = nWhich == 0 ? m_aButton : m_aClient;
    return r[0] <= point.x && point.x <= r[2] && r[1] <= point.y && point.y <= r[3];
}

// ---- measuring ----

void CTDXEditCtrlEx::SetEditFont(const wxFont& font)
{
    m_font = font;
    // The cached widths were measured in the previous font and would misplace the caret if kept.
    m_charWidths.clear();
    SetFont(font);
    int width = 0;
    int height = 0;
    GetTextExtent(tdxTr(wxS("A")), &width, &height, nullptr, nullptr, &m_font);
    m_nLineHeight = std::abs(height);
    m_dAverageCharWidth = tdxAverageCharWidth(*this, m_font);
}

double CTDXEditCtrlEx::GetAverageCharWidth() const
{
    return tdxAverageCharWidth(*this, m_font);
}

// TABs are left out before measuring, so "a", TAB, "b" is as wide as "ab". CharWidth returns 0 for
// a TAB to agree with this; a change to one needs the same change in the other.
int CTDXEditCtrlEx::GetTextWidth(const wchar_t* pChars, int n) const
{
    if (!pChars || n < 1)
        return 0;
    wxString text;
    text.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        if (pChars[i] != L'\t')
            text += pChars[i];
    if (text.empty())
        return 0;
    int width = 0;
    int height = 0;
    GetTextExtent(text, &width, &height, nullptr, nullptr, &m_font);
    return width;
}

// Returns the width of a character's displayed form, measured once and then cached. The cache
// holds for one tab width and one whitespace-mark setting, and is emptied when the owner reports
// another value for either.
int CTDXEditCtrlEx::CharWidth(wchar_t c) const
{
    if (c == L'\t')
        return 0;
    const int tab = m_pOwner ? m_pOwner->GetTabStopValue() : 2;
    const bool marks = m_pOwner && m_pOwner->GetWhitespaceMarks() != 0;
    if (tab != m_nWidthsTab || marks != m_bWidthsMarks) {
        m_charWidths.clear();
        m_nWidthsTab = tab;
        m_bWidthsMarks = marks;
    }
    const auto known = m_charWidths.find(c);
    if (known != m_charWidths.end())
        return known->second;
    wchar_t shown[kExpandRoom] = {};
    int pos = 0;
    int column = 0;
    int extra = 0;
    tdxText::ExpandDisplayChar(shown, kExpandRoom, c, pos, column, extra, marks, tab);
    const int width = GetTextWidth(shown, pos);
    m_charWidths.emplace(c, width);
    return width;
}

// Walks right from the first visible column until the character containing x. The x passed in
// already includes m_nFirstOffset, hence its place in the comparison, while nPixel is counted from
// the first visible column. With characters 8 wide, first visible column 5 and offset 40, x = 60
// passes 48 and 56 and stops at 64: column 7, nPixel 16. Beyond the text the result is the length
// or the line end.
int CTDXEditCtrlEx::ColumnFromPixel(int x, int& nPixel) const
{
    const int length = GetTextLength();
    int column = std::min(std::max(m_nFirstVisible, 0), length);
    int edge = 0;
    while (column < length && !IsLineEnd(m_strText[column])) {
        const int width = CharWidth(m_strText[column]);
        if (edge + width + m_nFirstOffset >= x)
            break;
        edge += width;
        ++column;
    }
    nPixel = edge;
    return column;
}

// The pixel is relative to the first visible column plus the left margin, so it is below the
// margin for a column scrolled off to the left. With characters 8 wide, first visible column 5 and
// offset 40, column 7 gives 16 and column 3 gives 24 - 40 = -16, before the margin. The returned
// column is cut at the text's end, which is what stops the caret there.
int CTDXEditCtrlEx::PixelFromColumn(int nColumn, int& nPixel) const
{
    const int length = GetTextLength();
    int column = nColumn < m_nFirstVisible ? 0 : std::min(m_nFirstVisible, length);
    int edge = 0;
    while (column < nColumn && column < length && !IsLineEnd(m_strText[column])) {
        edge += CharWidth(m_strText[column]);
        ++column;
    }
    if (nColumn < m_nFirstVisible)
        edge -= m_nFirstOffset; // distance from the first visible column
    nPixel = edge + m_state.m_nLeftMargin;
    return column;
}

// ---- caret and selection ----

int CTDXEditCtrlEx::SetCaretPosition(bool bByPixel, int nValue, bool bExtend, Place mode, bool bResetScroll)
{
    // NewClick places caret and anchor together and activates the control; Normal moves the caret
    // and keeps the anchor; HitTest finds the column without moving either. A selection is
    // therefore built by a NewClick call followed by Normal calls with bExtend set.
    stEditState& s = m_state;
    if (mode == Place::NewClick) {
        s.m_bActive = true;
        // ScrollToCaret does nothing without a positive character width, so one is ensured here
        // before the first caret is placed.
        if (s.m_dCharWidth <= 0.0)
            s.m_dCharWidth = GetAverageCharWidth();
        if (s.m_dCharWidth <= 0.0)
            s.m_dCharWidth = 1.0;
        s.m_nCaretLine = 0;
        s.m_nAnchorLine = 0;
        bExtend = true;
    } else if (mode == Place::Normal && bResetScroll) {
        m_nFirstVisible = 0;
        m_nFirstOffset = 0;
    }
    s.m_nFirstVisible = m_nFirstVisible;
    s.m_nFirstOffset = m_nFirstOffset;
    // Window coordinates become text coordinates: the scrolled-off width is added and the margin
    // taken away.
    if (bByPixel)
        nValue += m_nFirstOffset - s.m_nLeftMargin;
    // Without an anchor there is nothing to move from; -1 tells the caller that no caret was set.
    if (mode == Place::Normal && s.m_nAnchor < 0)
        return -1;
    int pixel = 0;
    const int column = bByPixel ? ColumnFromPixel(nValue, pixel) : PixelFromColumn(nValue, pixel);
    if (mode == Place::HitTest)
        return column;
    // While selected text is dragged, the pointer moves a separate drop position; caret, anchor
    // and selection stay as they are.
    if (s.m_bDragInside && bByPixel && mode != Place::NewClick) {
        s.m_nDropCaret = column;
        s.m_nDropPixel = pixel;
        return column;
    }
    const int oldCaret = s.m_nCaret;
    if (mode == Place::NewClick) {
        s.m_nCaret = column;
        s.m_nAnchor = column;
    } else {
        s.m_nCaret = column;
    }
    s.m_nCaretPixel = pixel;
    s.m_bExtend = bExtend;
    // The range is ordered whichever way the caret moved: anchor 7 and caret 3 select 3 to 7, with
    // the end exclusive.
    if (bExtend && s.m_nAnchorLine == s.m_nCaretLine) {
        s.m_nSelStart = std::min(s.m_nAnchor, s.m_nCaret);
        s.m_nSelEnd = std::min(std::max(s.m_nAnchor, s.m_nCaret), GetTextLength());
        s.m_nSelStartLine = s.m_nSelEndLine = s.m_nCaretLine;
    } else {
        // The selection bounds are left alone here; MoveCaret collapses them itself after the
        // call.
        s.m_strSelected.clear();
    }
    if (mode == Place::NewClick) {
        m_bCaretShown = 1;
        Refresh(false);
        RestartCaretTimer();
    }
    // An unchanged caret does not scroll, so a view scrolled elsewhere stays put unless a reset
    // was asked for.
    if (s.m_dCharWidth > 0.0 && (s.m_nCaret != oldCaret || bResetScroll))
        ScrollToCaret();
    return column;
}

void CTDXEditCtrlEx::SetSelection(int nStart, int nEnd)
{
    // The old state has to go first, since two negative arguments mean no selection at all. A
    // negative end alone means the end of the text, so (0, -1) selects everything.
    tdxResetEditState(&m_state, m_pOwner, false);
    m_nFirstVisible = 0;
    m_nFirstOffset = 0;
    if (nStart < 0 && nEnd < 0)
        return;
    const int length = GetTextLength();
    if (nEnd < 0 || nEnd > length)
        nEnd = length;
    // The first call sets the anchor at the start, the second extends to the end, where the caret
    // stays.
    SetCaretPosition(false, std::max(nStart, 0), true, Place::NewClick, false);
    SetCaretPosition(false, nEnd, true, Place::Normal, false);
}

void CTDXEditCtrlEx::MoveCaret(Direction direction)
{
    stEditState& s = m_state;
    s.m_strSelected.clear();
    int target = s.m_nCaret;
    bool resetScroll = false;
    switch (direction) {
    case Direction::Left: target = s.m_nCaret - 1; break;
    case Direction::Right: target = s.m_nCaret + 1; break;
    // Home and End reset the view to column 0 first; for End, ScrollToCaret then moves it forward
    // as far as needed.
    case Direction::Home: target = 0; resetScroll = true; break;
    case Direction::End: target = GetTextLength(); resetScroll = true; break;
    }
    SetCaretPosition(false, std::max(target, 0), false, Place::Normal, resetScroll);
    // An unextended move leaves the old bounds in place, so they and the anchor are pulled onto
    // the caret here. With 3 to 7 selected and the caret at 7, Left therefore ends at 6 with
    // nothing selected.
    s.m_nSelStart = s.m_nSelEnd = s.m_nAnchor = s.m_nCaret;
}

// The anchor stays, so repeated steps grow or shrink the selection: from caret and anchor 5, -1
// selects 4 to 5 and a following +1 empties it again.
void CTDXEditCtrlEx::ExtendBy(int nDelta)
{
    SetCaretPosition(false, std::max(m_state.m_nCaret + nDelta, 0), true, Place::Normal, false);
}

void CTDXEditCtrlEx::SelectTo(bool bEnd)
{
    SetCaretPosition(false, bEnd ? GetTextLength() : 0, true, Place::Normal, true);
}

// The end column is exclusive, and an empty selection contains no point. HitTest keeps the caret
// where it is during the question.
bool CTDXEditCtrlEx::IsInSelection(int x)
{
    const stEditState& s = m_state;
    if (s.m_nSelStart < 0 || s.m_nSelStart >= s.m_nSelEnd)
        return false;
    const int column = SetCaretPosition(true, x, false, Place::HitTest, false);
    return s.m_nSelStart <= column && column < s.m_nSelEnd;
}

// ---- editing ----

void CTDXEditCtrlEx::InsertText(const std::wstring& text)
{
    // Replaces the selected range, or inserts at the caret when it is empty: "abcdef" with 2 to 4
    // selected and "XY" inserted becomes "abXYef", caret at 4. The bounds are clamped because
    // SetText may have shortened the text under them.
    const stEditState& s = m_state;
    if (s.m_nSelStart < 0 || s.m_nSelEnd < 0 || text.empty())
        return;
    const size_t length = m_strText.size();
    const size_t start = std::min(static_cast<size_t>(s.m_nSelStart), length);
    const size_t end = std::max(start, std::min(static_cast<size_t>(s.m_nSelEnd), length));
    std::wstring changed = m_strText.substr(0, start) + text + m_strText.substr(end);
    ReplaceText(changed, Change::Insert, static_cast<int>(text.size()), true);
}

void CTDXEditCtrlEx::InsertChar(wxUniChar nCode)
{
    const stEditState& s = m_state;
    if (s.m_nAnchor < 0 || s.m_nSelStart < 0 || s.m_nSelEnd < 0)
        return;
    const wxUint32 code = nCode.GetValue();
    // The carriage return that OnKeyDown passes for Enter outside a pane control is dropped here,
    // so Enter adds nothing to the single line.
    if (code == L'\r' || code == 0 || code == static_cast<wxUint32>(WXK_NONE))
        return;
    InsertText(std::wstring(1, static_cast<wchar_t>(code)));
}

void CTDXEditCtrlEx::DeleteSelection()
{
    const stEditState& s = m_state;
    const int length = GetTextLength();
    if (m_strText.empty() || s.m_nSelStart < 0 || s.m_nSelStart >= s.m_nSelEnd)
        return;
    // The end may lie past a text that was shortened since; if nothing is left between the bounds,
    // no undo step is recorded.
    const int end = std::min(s.m_nSelEnd, length);
    if (s.m_nSelStart >= end)
        return;
    std::wstring changed = m_strText.substr(0, static_cast<size_t>(s.m_nSelStart)) +
                           m_strText.substr(static_cast<size_t>(end));
    ReplaceText(changed, Change::Delete, 0, true);
}

void CTDXEditCtrlEx::DeleteChar(bool bBackward)
{
    stEditState& s = m_state;
    if (s.m_nSelStart < 0)
        return;
    // An empty selection is widened by one character in the direction of the key, and
    // DeleteSelection does the rest: with the caret at 3, Backspace removes 2 to 3 and Delete 3 to
    // 4. At the text's edge it stays empty and nothing happens. An existing selection is removed
    // whole.
    if (s.m_nSelStart == s.m_nSelEnd) {
        if (bBackward && s.m_nSelStart > 0)
            --s.m_nSelStart;
        else if (!bBackward && s.m_nSelEnd < GetTextLength())
            ++s.m_nSelEnd;
    }
    DeleteSelection();
}

void CTDXEditCtrlEx::Cut()
{
    DeleteSelection();
}

void CTDXEditCtrlEx::Paste()
{
    wxString pasted = tdxClipboardText();
    // One line only: the text up to its first line end.
    const size_t end = pasted.find_first_of(wxS("\r\n"));
    if (end != wxString::npos)
        pasted.erase(end);
    // InsertText ignores empty text, so a clipboard that is empty or begins with a line end leaves
    // the selection in place.
    InsertText(pasted.ToStdWstring());
}

void CTDXEditCtrlEx::ReplaceText(const std::wstring& text, Change change, int nInserted, bool bRecordUndo)
{
    stEditState& s = m_state;
    // The step keeps the complete old text and the old selection end, so it has to be taken before
    // the lines below overwrite both.
    if (bRecordUndo) {
        stEditCtrlUndo record;
        record.m_nPosition = s.m_nSelEnd;
        record.m_strText = m_strText;
        m_undo.AddTail(record);
    }
    // Computed from the old selection start: after an insertion the caret stands behind the new
    // text, after a deletion where the removed text began.
    const int column = change == Change::Insert ? s.m_nSelStart + nInserted : s.m_nSelStart;
    s.m_nCaret = s.m_nAnchor = s.m_nSelStart = s.m_nSelEnd = column;
    m_strText = text;
    s.m_nTextLength = GetTextLength();
    ScrollToCaret();
    RestartCaretTimer();
    Refresh(false);
    if (m_nKind == EDIT_KIND_PANE)
        OnTextChanged();
}

void CTDXEditCtrlEx::Undo()
{
    stEditState& s = m_state;
    if (!m_undo.IsEmpty()) {
        const stEditCtrlUndo record = m_undo.RemoveTail();
        m_strText = record.m_strText;
        if (record.m_nPosition >= 0) {
            // The recorded position is clamped to the restored text; a negative one leaves the
            // caret alone.
            const int column = std::min(record.m_nPosition, GetTextLength());
            s.m_nSelStart = s.m_nSelEnd = s.m_nAnchor = s.m_nCaret = column;
        }
    }
    ScrollToCaret();
    RestartCaretTimer();
    Refresh(false);
}

void CTDXEditCtrlEx::ClearUndo()
{
    while (!m_undo.IsEmpty())
        m_undo.RemoveHead();
}

// Estimates positions from the average character width and moves m_nFirstVisible just far enough
// to show the caret. The view stays as it is when the caret is already at least a character inside
// the left edge and short of the room on the right.
void CTDXEditCtrlEx::ScrollToCaret()
{
    const stEditState& s = m_state;
    const double cw = s.m_dCharWidth;
    if (cw <= 0.0 || m_strText.empty())
        return;
    const int left = m_aClient[0];
    const int right = m_aClient[2];
    const int margin = s.m_nLeftMargin;
    const int caret = Trunc(s.m_nCaret * cw) + margin;
    const int first = Trunc(m_nFirstVisible * cw);
    const tdxAppState* app = tdxGetAppState();
    const int arrow = app ? app->GetHScrollArrowWidth() : wxSystemSettings::GetMetric(wxSYS_HSCROLL_ARROW_X, this);
    const int room = right - arrow - margin;
    int newFirst = m_nFirstVisible;
    if (caret - first < room) {
        // Leaves a character of context on the left. With width 8, no margin, first visible column
        // 10 and the caret at 6, d = 48 - 80 - 8 = -40, so the view moves back 5 columns to 5.
        const int d = caret - first - Trunc(cw);
        if (left + margin <= d)
            return;
        double distance = std::abs(d - (left + margin));
        if (distance == 0)
            distance = Trunc(cw);
        newFirst = Trunc(m_nFirstVisible - distance / cw);
        if (newFirst > m_nFirstVisible || newFirst < 0)
            return;
    } else {
        // With width 8, room 182 and first visible column 0, a caret at column 30 is 240 - 182 =
        // 58 pixels over, and 58 / 8 truncates to 7 columns. A caret exactly on the limit scrolls
        // by one character.
        int over = caret - first - room;
        if (over == 0)
            over = Trunc(cw);
        newFirst = Trunc(m_nFirstVisible + std::max(over, 0) / cw);
        if (newFirst < m_nFirstVisible)
            return;
    }
    m_nFirstVisible = std::min(newFirst, GetTextLength());
    // The offset is the measured width of the hidden text, not the estimate, so that pixel
    // conversions agree with what is drawn.
    m_nFirstOffset = GetTextWidth(m_strText.c_str(), m_nFirstVisible);
    Refresh(false);
}

void CTDXEditCtrlEx::RestartCaretTimer()
{
    // Shown at once and given a full blink period, so the caret stays visible while the user types
    // or moves it.
    m_bCaretShown = 1;
    m_caretTimer.Start(kCaretBlinkMs, wxTIMER_CONTINUOUS);
}

// ---- keys ----

void CTDXEditCtrlEx::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (!m_pOwner || key == WXK_SHIFT) {
        event.Skip();
        return;
    }
    // A key press ends a mouse selection in progress; further motion no longer extends it.
    m_bButtonDown = 0;
    m_state.m_bExtend = false;
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown() && !ctrl;
    switch (key) {
    case WXK_END: shift ? SelectTo(true) : MoveCaret(Direction::End); break;
    case WXK_HOME: shift ? SelectTo(false) : MoveCaret(Direction::Home); break;
    case WXK_LEFT: shift ? ExtendBy(-1) : MoveCaret(Direction::Left); break;
    case WXK_RIGHT: shift ? ExtendBy(1) : MoveCaret(Direction::Right); break;
    case WXK_DELETE: DeleteChar(false); break;
    case WXK_BACK: DeleteChar(true); break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (m_nKind == EDIT_KIND_PANE)
            OnEnterKey();
        else
            InsertChar(L'\r');
        break;
    default:
        if (ctrl && (key == 'A' || key == 'C' || key == 'V' || key == 'X' || key == 'Y' || key == 'Z')) {
            if (key == 'A') {
                SetSelection(0, -1);
                m_state.m_bActive = true;
            } else if (key == 'V') {
                Paste();
            } else if (key == 'X') {
                Cut();
            } else if (key == 'Z') {
                Undo();
            }
            break;
        }
        // A typed character: its full code point comes with the character event.
        m_bTypingPending = true;
        // Skipping lets wxWidgets produce the character event that OnChar waits for. The keys
        // handled above leave without it, so Backspace or Ctrl+V does not arrive a second time as
        // text.
        event.Skip();
        return;
    }
    SetFocus();
    m_bCaretShown = 1;
    Refresh(false);
}

void CTDXEditCtrlEx::OnChar(wxKeyEvent& event)
{
    // Accepts one character for a key press that OnKeyDown left to it; other character events are
    // passed on.
    if (!m_bTypingPending) {
        event.Skip();
        return;
    }
    m_bTypingPending = false;
    InsertChar(event.GetUnicodeKey());
    SetFocus();
    m_bCaretShown = 1;
    Refresh(false);
}

// ---- mouse ----

void CTDXEditCtrlEx::OnLeftDClick(wxMouseEvent& event)
{
    if (!m_pOwner) {
        event.Skip();
        return;
    }
    m_state.m_bActive = true;
    SetFocus();
    // With the button counted as up, the release that follows does not change the selection.
    m_bButtonDown = 0;
}

void CTDXEditCtrlEx::PressAt(int x, bool bShift)
{
    stEditState& s = m_state;
    m_bButtonHeld = 1;
    // Has to precede SetFocus: OnSetFocus selects the whole text of a plain control that is not
    // yet active, which would defeat the click.
    s.m_bActive = true;
    SetFocus();
    m_bDragStarted = 0;
    // Shift extends from the existing anchor, a press on selected text begins dragging it, and a
    // press elsewhere starts a new caret and anchor.
    if (bShift) {
        m_bButtonDown = 1;
        SetCaretPosition(true, x, true, Place::Normal, false);
    } else if (IsInSelection(x)) {
        // Set before the call below, which then records a drop position instead of moving the
        // caret and losing the selection.
        s.m_bDragInside = true;
        m_bDragStarted = 1;
        s.m_bMoved = false;
        s.m_nCaretLine = 0;
        SetCaretPosition(true, x, false, Place::Normal, false);
    } else {
        SetCaretPosition(true, x, true, Place::NewClick, false);
    }
    m_bButtonDown = 1;
}

void CTDXEditCtrlEx::OnLeftDown(wxMouseEvent& event)
{
    if (!m_pOwner) {
        event.Skip();
        return;
    }
    PressAt(event.GetX(), event.ShiftDown());
}

void CTDXEditCtrlEx::DragTo(int x, bool bForceScroll)
{
    stEditState& s = m_state;
    if (m_bButtonDown) {
        if (s.m_bDragInside) {
            m_bCaretShown = 0;
            SetCaretPosition(true, x, false, Place::Normal, false);
        } else {
            SetCaretPosition(true, x, true, Place::Normal, false);
            m_bDragStarted = 1;
        }
    }
    // At the edge the caret column may not change, and SetCaretPosition would then not scroll by
    // itself.
    if (bForceScroll)
        ScrollToCaret();
    if (!tdxOnEditMouseMove()) {
        m_bButtonDown = 0;
        s.m_bExtend = false;
    }
    Refresh(false);
}

bool CTDXEditCtrlEx::AutoScrollDrag()
{
    if (!m_bButtonHeld || !m_bButtonDown)
        return false;
    // A pointer resting outside the control sends no motion events, so its position is read
    // directly. The result is true when the pointer was at or beyond the left or right edge and a
    // drag step was made.
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    if (m_aClient[0] < pointer.x && pointer.x < m_aClient[2])
        return false;
    DragTo(pointer.x, true);
    return true;
}

void CTDXEditCtrlEx::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (m_pOwner && m_bButtonHeld)
        DragTo(event.GetX());
}

void CTDXEditCtrlEx::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (!m_pOwner)
        return;
    stEditState& s = m_state;
    m_bButtonHeld = 0;
    const int x = event.GetX();
    if (m_bButtonDown) {
        if (s.m_bDragInside) {
            // Released while still over the selection, the press was a plain click: the state is
            // reset and the caret is placed at x.
            if (IsInSelection(x)) {
                s.m_bDragInside = false;
                s.m_bMoved = true;
                m_bDragStarted = 0;
                tdxResetEditState(&s, m_pOwner, false);
                PressAt(x, false);
                SetCaretPosition(true, x, true, Place::Normal, false);
                s.m_bExtend = false;
            }
        } else {
            SetCaretPosition(true, x, true, Place::Normal, false);
            s.m_bExtend = false;
            m_bDragStarted = 0;
        }
    }
    Refresh(false);
    m_bButtonDown = 0;
}

void CTDXEditCtrlEx::OnRightDown(wxMouseEvent& event)
{
    if (!m_pOwner) {
        event.Skip();
        return;
    }
    stEditState& s = m_state;
    const int x = event.GetX();
    s.m_bActive = true;
    SetFocus();
    m_bButtonDown = 0;
    s.m_bExtend = false;
    // Asked before PressAt, which may change the selection the answer depends on.
    const bool inside = IsInSelection(x);
    const stEditState saved = s;
    PressAt(x, false);
    // Cleared so that later motion does not drag with the right button.
    m_bButtonHeld = 0;
    if (!inside) {
        SetCaretPosition(true, x, true, Place::Normal, false);
        s.m_bActive = false;
    } else {
        // PressAt has marked a drag of the selected text; the saved copy takes that back and keeps
        // the selection.
        s = saved;
    }
    m_bButtonDown = 0;
}

// ---- focus, blink, paint ----

void CTDXEditCtrlEx::OnSetFocus(wxFocusEvent& event)
{
    m_bFocus = 1;
    // A plain control selects its whole text when it gets the focus, unless a click or an earlier
    // selection has already made it active.
    if (m_nKind == EDIT_KIND_PLAIN && !m_state.m_bActive)
        SetSelection(0, -1);
    else
        m_bCaretShown = 1;
    event.Skip();
    Refresh(false);
}

void CTDXEditCtrlEx::OnKillFocus(wxFocusEvent& event)
{
    m_bFocus = 0;
    event.Skip();
    m_bButtonHeld = 0;
}

void CTDXEditCtrlEx::OnCaretTimer(wxTimerEvent&)
{
    m_bCaretShown = m_bCaretShown ? 0 : 1;
    Refresh(false);
}

void CTDXEditCtrlEx::OnPaint(wxPaintEvent&)
{
    // The whole control is painted into the buffer each time: the toolkit cannot read a
    // window's content back.
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CTDXEditCtrlEx::PaintTo(wxDC& dc)
{
    if (!m_pOwner || !m_pOwner->HasSessionRecord())
        return;
    const wxSize size = GetClientSize();
    const int left = 0;
    const int top = 0;
    int right = left + size.x - 1;
    int bottom = top + size.y - 1;
    // The complete area for now; a pane control narrows it at the end of the paint, after the
    // button is placed.
    m_aClient[0] = left;
    m_aClient[1] = top;
    m_aClient[2] = right;
    m_aClient[3] = bottom;

    wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    if (m_nKind == EDIT_KIND_PANE)
        m_background = m_pOwner->GetActivePaneOfPair() == m_nPane
                           ? m_pOwner->GetActivePaneColour()
                           : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    if (IsEnabled()) {
        background = m_background;
        text = m_textColour;
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(left, top, right + 1, bottom + 1);

    const bool flat = m_nKind == EDIT_KIND_FLAT;
    const int x0 = flat ? left : left + kInsetX;
    const int y0 = flat ? top : top + kInsetY;
    const int textBottom = flat ? bottom : bottom - kInsetY;
    dc.SetFont(m_font);
    dc.SetTextForeground(text);
    dc.SetTextBackground(background);
    dc.SetPen(*wxTRANSPARENT_PEN);

    const stEditState& s = m_state;
    const int length = GetTextLength();
    int first = m_nFirstVisible;
    // After the text became shorter, the view falls back to its last character instead of indexing
    // past the end.
    if (length > 0 && first >= length)
        first = length - 1;
    first = std::max(first, 0);
    // Limits the drawn characters to one for each pixel of width, so a very long line is not
    // measured and drawn in full.
    const int count = std::max(0, std::min(length - first, right - left));
    const wchar_t* visible = m_strText.c_str() + first;

    const bool showSelection = s.m_nCaret >= 0 && (m_bFocus || flat);
    // Bounds become relative to the first visible column: with first 5, a selection from 3 to 8 is
    // drawn as 0 to 3.
    int selStart = std::clamp(s.m_nSelStart - first, 0, count);
    int selEnd = std::clamp(s.m_nSelEnd - first, 0, count);
    const bool selected = showSelection && s.m_nSelStart >= 0 && s.m_nSelStart < s.m_nSelEnd && selStart < selEnd;
    auto widthOf = [&](int from, int n) { return GetTextWidth(visible + from, n); };
    if (selected) {
        // The text is drawn in three pieces, before, inside and after the selection, and each
        // starts where the measured width of the previous one ends.
        const int xStart = x0 + widthOf(0, selStart);
        const int xEnd = xStart + widthOf(selStart, selEnd - selStart);
        dc.DrawText(wxString(visible, static_cast<size_t>(selStart)), x0, y0);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(xStart, y0, xEnd - xStart, textBottom - y0);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        dc.DrawText(wxString(visible + selStart, static_cast<size_t>(selEnd - selStart)), xStart, y0);
        dc.SetTextForeground(text);
        dc.DrawText(wxString(visible + selEnd, static_cast<size_t>(count - selEnd)), xEnd, y0);
    } else {
        dc.DrawText(wxString(visible, static_cast<size_t>(count)), x0, y0);
    }

    if (showSelection && (m_bCaretShown || m_bDragStarted)) {
        const bool nonEmpty = s.m_nSelStart >= 0 && s.m_nSelStart < s.m_nSelEnd;
        const bool atEither = s.m_nCaret == s.m_nSelStart || s.m_nCaret == s.m_nSelEnd;
        int column = s.m_nSelStart >= 0 ? s.m_nSelStart : s.m_nCaret;
        wxColour bar = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        // The drop position wins over the selection's ends while selected text is dragged; black
        // marks a caret at the end of a selection, orange one at its start.
        if (s.m_bDragInside && m_bDragStarted && s.m_nDropCaret >= 0) {
            column = s.m_nDropCaret;
            bar = kOrange;
        } else if (nonEmpty && s.m_nCaret == s.m_nSelEnd) {
            column = s.m_nSelEnd;
            bar = kBlack;
        } else if (nonEmpty && s.m_nCaret == s.m_nSelStart) {
            bar = kOrange;
        }
        const bool hidden = s.m_nSelStart >= 0 && s.m_nSelStart < first && atEither;
        if (!hidden && column >= first) {
            const int x = x0 + widthOf(0, std::min(column - first, count));
            dc.SetBrush(wxBrush(bar));
            dc.DrawRectangle(x - 1, y0, 2, textBottom - y0);
        }
    }

    if (m_nKind == EDIT_KIND_PANE) {
        right -= 2;
        bottom -= 2;
        m_aClient[1] = top + 2;
        m_aClient[2] = right;
        m_aClient[3] = bottom;
        // The button is a square at the right edge, as high as the inset area. In a control of 200
        // by 24, right becomes 197 and bottom 21, the side is 21 - 2 = 19 and the button spans 178
        // to 197.
        const int side = bottom - (top + 2);
        m_aButton[0] = right - side;
        m_aButton[1] = top + 2;
        m_aButton[2] = right;
        m_aButton[3] = bottom;
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        // The fill runs on to the control's edges and comes last, so it covers text that reaches
        // under the button.
        dc.DrawRectangle(m_aButton[0], m_aButton[1], size.x - m_aButton[0], size.y - m_aButton[1]);
    }
    dc.SetFont(wxNullFont);
}
