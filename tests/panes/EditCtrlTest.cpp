/*
 * Drives the edit control with synthetic wx key, mouse and focus events, then checks the text,
 * caret, selection, scroll position and painted pixels that result. Window tests take a frame and
 * a fake owner from one fixture, and most build their control with Make. Input goes in through the
 * control's event handler, so its event hookup is exercised together with its editing logic. The
 * owner answers the control's questions about compare mode, active pane and colours, and must
 * outlive the control. The state-reset test needs no window and works on a bare state struct.
 */
#include "panes/CTDXEditCtrlEx.h"
#include "support/GuiTest.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pane numbers given to RefreshPane are kept in call order, so a test sees both whether a repaint
// was requested and for which pane.
struct FakeEditOwner : ItdxEditOwner {
    bool HasSessionRecord() const override { return true; }
    int GetCompareMode() const override { return mode; }
    int GetActivePaneOfPair() override { return activePane; }
    int GetTabStopValue() const override { return 4; }
    int GetWhitespaceMarks() const override { return 0; }
    wxColour GetActivePaneColour() const override { return wxColour(255, 255, 170); }
    void RefreshPane(int pane) override { refreshed.push_back(pane); }

    // The reset test expects no pane refresh at 3 and one refresh after changing this to 4.
    int mode = 3;
    // Make creates its controls with 1 as the last Create argument, so 1 here paints them in the
    // active colour and 2 in the plain window colour.
    int activePane = 1;
    std::vector<int> refreshed;
};

// Counts the hooks of a pane-bound control.
struct HookedEdit : CTDXEditCtrlEx {
    void OnTextChanged() override { ++changes; }
    void OnEnterKey() override { ++enters; }
    int changes = 0;
    int enters = 0;
};

struct EditFixture : ::testing::Test {
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        frame = new wxFrame(nullptr, wxID_ANY, wxS("edit"), wxDefaultPosition, wxSize(400, 100));
    }
    void TearDown() override
    {
        delete frame; // now, before the fixture's fakes go
    }
    // The owner goes in before the text. Setting the text leaves the control without an anchor, so
    // a test that types must first call SetSelection or click.
    HookedEdit* Make(uint8_t kind, const wchar_t* text)
    {
        // The frame becomes the parent, and a wx parent deletes its children, so no test deletes
        // the control itself.
        auto* edit = new HookedEdit;
        // EXPECT and not ASSERT: the fatal macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(edit->Create(0, 0, 0, 360, 24, frame, wxID_ANY, kind, 1));
        edit->SetOwner(&owner);
        edit->SetText(text);
        return edit;
    }
    // A key as the toolkit delivers it: key-down, then the character when it went on.
    static void Key(CTDXEditCtrlEx* edit, int code, wxChar typed = 0, bool ctrl = false, bool shift = false)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.SetEventObject(edit);
        down.m_keyCode = code;
        // Without a typed character the key code stands in for it, as with WXK_HOME.
        down.m_uniChar = typed ? typed : static_cast<wxChar>(code);
        down.SetControlDown(ctrl);
        down.SetShiftDown(shift);
        // ProcessEvent returns true when a handler took the key and did not skip it. No character
        // event follows then, so a shortcut such as Ctrl+Z cannot also type its letter.
        if (edit->GetEventHandler()->ProcessEvent(down))
            return;
        // The copy carries over the key code, character and modifiers, and just the event type
        // changes.
        wxKeyEvent character(down);
        character.SetEventType(wxEVT_CHAR);
        edit->GetEventHandler()->ProcessEvent(character);
    }
    static void Type(CTDXEditCtrlEx* edit, const std::wstring& text)
    {
        // Key-down reports letters by their upper-case code: for x the code is 'X' while the
        // character stays 'x'.
        for (wchar_t c : text)
            Key(edit, static_cast<int>(wxToupper(c)), c);
    }
    static void Mouse(CTDXEditCtrlEx* edit, wxEventType type, int x)
    {
        wxMouseEvent event(type);
        event.SetEventObject(edit);
        event.m_x = x;
        // A fixed height inside the 24-pixel control; the tests vary x alone.
        event.m_y = 8;
        edit->GetEventHandler()->ProcessEvent(event);
    }
    // Pixel x inside column `column`, on its right half.
    static int RightHalfOf(CTDXEditCtrlEx* edit, int column)
    {
        // Three quarters of the way across the column: edges at 20 and 28 give 20 + 8 * 3 / 4 =
        // 26. A control that rounded to the nearest gap would put the caret at column + 1, so this
        // point tells the two behaviours apart.
        int left = 0;
        edit->PixelFromColumn(column, left);
        int right = 0;
        edit->PixelFromColumn(column + 1, right);
        return left + (right - left) * 3 / 4;
    }
    static std::wstring Text(CTDXEditCtrlEx* edit)
    {
        std::wstring text;
        edit->GetText(text);
        return text;
    }
    // The start is the smaller column even when the selection grew leftwards: anchor 3 and caret 1
    // read as {1, 3}.
    static std::pair<int, int> Selection(CTDXEditCtrlEx* edit)
    {
        const stEditState& s = edit->GetEditState();
        return {s.m_nSelStart, s.m_nSelEnd};
    }

    wxFrame* frame = nullptr;
    FakeEditOwner owner;
};

} // namespace

TEST_F(EditFixture, TypingUndoAndDeletingAtTheEdges)
{
    HookedEdit* edit = Make(EDIT_KIND_PLAIN, L"");
    Type(edit, L"ab"); // no anchor yet: nothing goes in
    EXPECT_EQ(Text(edit), L"");

    edit->SetSelection(0, 0);
    Type(edit, L"x\u00e9Z");
    EXPECT_EQ(Text(edit), L"x\u00e9Z");
    Key(edit, WXK_RETURN);
    EXPECT_EQ(Text(edit), L"x\u00e9Z");
    // One undo step per typed character; Return added none.
    EXPECT_EQ(edit->GetUndoCount(), 3);

    Key(edit, 'Z', 'z', true); // undo the third character
    EXPECT_EQ(Text(edit), L"x\u00e9");
    EXPECT_EQ(edit->GetEditState().m_nCaret, 2);

    // Backspace at column 0 and Delete after the last character must both leave the text alone.
    // The same keys are then used where there is something to remove.
    Key(edit, WXK_HOME);
    Key(edit, WXK_BACK);
    EXPECT_EQ(Text(edit), L"x\u00e9");
    Key(edit, WXK_END);
    Key(edit, WXK_DELETE);
    EXPECT_EQ(Text(edit), L"x\u00e9");
    Key(edit, WXK_BACK);
    EXPECT_EQ(Text(edit), L"x");
    Key(edit, WXK_HOME);
    Key(edit, WXK_DELETE);
    EXPECT_EQ(Text(edit), L"");
    EXPECT_EQ(edit->changes, 0); // only pane-bound controls report changes
}

// Return never changes the text of any kind tried here; the pane kind differs in calling
// OnEnterKey.
TEST_F(EditFixture, ReturnGoesToThePaneHookOnly)
{
    HookedEdit* flat = Make(EDIT_KIND_FLAT, L"abc");
    flat->SetSelection(1, 1);
    Key(flat, WXK_RETURN);
    EXPECT_EQ(Text(flat), L"abc");
    EXPECT_EQ(flat->enters, 0);

    HookedEdit* pane = Make(EDIT_KIND_PANE, L"abc");
    pane->SetSelection(1, 1);
    Key(pane, WXK_RETURN);
    EXPECT_EQ(pane->enters, 1);
    EXPECT_EQ(Text(pane), L"abc");
    Type(pane, L"q");
    EXPECT_EQ(Text(pane), L"aqbc");
    // The typed q is the one change: neither the SetText in Make nor Return called OnTextChanged.
    EXPECT_EQ(pane->changes, 1);
}

TEST_F(EditFixture, CutRemovesTheSelectionForUndo)
{
    HookedEdit* edit = Make(EDIT_KIND_PLAIN, L"hello world");
    // The end column is exclusive: 5 to 11 covers the six characters of " world".
    edit->SetSelection(5, 11);
    Key(edit, 'X', 'x', true);
    EXPECT_EQ(Text(edit), L"hello");
    EXPECT_EQ(Selection(edit), std::make_pair(5, 5));
    // One undo brings back all six characters, so a cut is a single step and not one per
    // character.
    Key(edit, 'Z', 'z', true);
    EXPECT_EQ(Text(edit), L"hello world");
}

TEST_F(EditFixture, ClicksPlaceTheCaretBeforeTheCharacterAndIgnoreTabs)
{
    HookedEdit* edit = Make(EDIT_KIND_PLAIN, L"abcdef");
    const int x = RightHalfOf(edit, 2);
    Mouse(edit, wxEVT_LEFT_DOWN, x);
    Mouse(edit, wxEVT_LEFT_UP, x);
    EXPECT_EQ(edit->GetEditState().m_nCaret, 2);
    EXPECT_EQ(Selection(edit), std::make_pair(2, 2));

    // Columns are a = 0, the TABs = 1 and 2, b = 3, c = 4. Columns 1, 2 and 3 share one pixel
    // position, yet a click on b must give 3, so the TABs still count as columns.
    HookedEdit* tabs = Make(EDIT_KIND_PLAIN, L"a\t\tbc");
    int before = 0;
    int after = 0;
    tabs->PixelFromColumn(1, before);
    tabs->PixelFromColumn(3, after);
    EXPECT_EQ(before, after); // the two TABs take no room
    Mouse(tabs, wxEVT_LEFT_DOWN, RightHalfOf(tabs, 3));
    EXPECT_EQ(tabs->GetEditState().m_nCaret, 3);
}

TEST_F(EditFixture, RightClickKeepsASelectionItFallsInside)
{
    HookedEdit* edit = Make(EDIT_KIND_PLAIN, L"abcdefgh");
    edit->SetSelection(2, 5);
    Mouse(edit, wxEVT_RIGHT_DOWN, RightHalfOf(edit, 3));
    EXPECT_EQ(Selection(edit), std::make_pair(2, 5));

    // Column 6 lies outside 2 to 5, so the selection collapses to the clicked column and the caret
    // moves there.
    Mouse(edit, wxEVT_RIGHT_DOWN, RightHalfOf(edit, 6));
    EXPECT_EQ(Selection(edit), std::make_pair(6, 6));
    EXPECT_EQ(edit->GetEditState().m_nCaret, 6);
    EXPECT_FALSE(edit->GetEditState().m_bActive);
}

TEST_F(EditFixture, ShiftKeysExtendFromTheAnchor)
{
    HookedEdit* edit = Make(EDIT_KIND_PLAIN, L"abcdef");
    edit->SetSelection(3, 3);
    Key(edit, WXK_LEFT, 0, false, true);
    Key(edit, WXK_LEFT, 0, false, true);
    EXPECT_EQ(Selection(edit), std::make_pair(1, 3));
    // The anchor is still 3, so the selection flips to its other side and becomes 3 to 6, not 1 to
    // 6.
    Key(edit, WXK_END, 0, false, true);
    EXPECT_EQ(Selection(edit), std::make_pair(3, 6));
    Key(edit, 'A', 'a', true);
    EXPECT_EQ(Selection(edit), std::make_pair(0, 6));
    Type(edit, L"z"); // replaces the selection
    EXPECT_EQ(Text(edit), L"z");
}

TEST_F(EditFixture, NoOwnerNoInput)
{
    // Built by hand because Make would set an owner.
    auto* edit = new CTDXEditCtrlEx;
    ASSERT_TRUE(edit->Create(0, 0, 0, 200, 24, frame, wxID_ANY, EDIT_KIND_FLAT, 1));
    edit->SetText(L"abc");
    Mouse(edit, wxEVT_LEFT_DOWN, 20);
    Key(edit, 'Q', 'q');
    EXPECT_EQ(Text(edit), L"abc");
    // The click must not have set an anchor.
    EXPECT_EQ(edit->GetEditState().m_nAnchor, -1);
}

TEST(EditState, ResetKeepsTheCaretUnlessFullAndRepaintsInThreeWay)
{
    FakeEditOwner owner;
    stEditState state;
    state.m_nPane = 2;
    state.m_nSelStart = 1;
    state.m_nSelEnd = 4;
    state.m_nAnchor = 1;
    state.m_nCaret = 4;
    state.m_dCharWidth = 7.0;
    state.m_strSelected = "bcd";
    state.m_pOwned.reset(new wchar_t[4]);

    // The missing owner stops the reset before any field changes, even though a full reset was
    // asked for.
    tdxResetEditState(&state, nullptr, true); // no owner: nothing
    EXPECT_EQ(state.m_nSelStart, 1);

    // A partial reset clears the selection, anchor, cached width and owned buffer but leaves the
    // caret at 4.
    tdxResetEditState(&state, &owner, false);
    EXPECT_EQ(state.m_nSelStart, -1);
    EXPECT_EQ(state.m_nSelEnd, -1);
    EXPECT_EQ(state.m_nAnchor, -1);
    EXPECT_EQ(state.m_dCharWidth, -1.0);
    EXPECT_TRUE(state.m_strSelected.empty());
    EXPECT_EQ(state.m_pOwned, nullptr);
    EXPECT_EQ(state.m_nCaret, 4);
    EXPECT_TRUE(owner.refreshed.empty());

    owner.mode = 4;
    tdxResetEditState(&state, &owner, true);
    EXPECT_EQ(state.m_nCaret, -1);
    // The refresh names the state's own pane, 2.
    EXPECT_EQ(owner.refreshed, std::vector<int>{2});
    EXPECT_FALSE(tdxOnEditMouseMove());
}

TEST_F(EditFixture, PaintShowsThePaneBackgroundAndTheSelection)
{
    HookedEdit* edit = Make(EDIT_KIND_PANE, L"abcdefgh");
    const wxSize size = edit->GetClientSize();
    // Each call paints afresh, so a change to the owner between two calls shows in the next image.
    const auto paint = [&] {
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        edit->PaintTo(dc);
        // wx requires a bitmap to be released from its memory DC before it is read or converted.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    const auto colourAt = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // Far right of the text, left of the button square.
    const int emptyX = size.x - size.y - 10;
    const int midY = size.y / 2;
    owner.activePane = 1;
    EXPECT_EQ(colourAt(paint(), emptyX, midY), wxColour(255, 255, 170));
    owner.activePane = 2;
    EXPECT_EQ(colourAt(paint(), emptyX, midY), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // The button square in the button-face colour.
    EXPECT_EQ(colourAt(paint(), size.x - 4, midY), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_TRUE(edit->HitButton(wxPoint(size.x - 4, midY), 0));
    EXPECT_FALSE(edit->HitButton(wxPoint(5, midY), 0));

    // With the focus (kind 2 shows a selection only then) the selected columns are marked.
    edit->SetSelection(0, 8);
    // Sent by hand so that the result does not depend on the window manager giving the frame real
    // focus.
    wxFocusEvent focus(wxEVT_SET_FOCUS);
    edit->GetEventHandler()->ProcessEvent(focus);
    int x = 0;
    edit->PixelFromColumn(4, x);
    const wxImage selected = paint();
    bool highlight = false;
    // A glyph may cover part of this pixel column, so one highlighted pixel anywhere down it is
    // enough.
    for (int y = 0; y < size.y && !highlight; ++y)
        highlight = colourAt(selected, 4 + x, y) == wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    EXPECT_TRUE(highlight);
}

TEST_F(EditFixture, TheViewFollowsTheCaretSideways)
{
    auto* edit = new HookedEdit;
    // Narrower than the 360 pixels of Make, so that 80 characters do not fit and End has to
    // scroll.
    ASSERT_TRUE(edit->Create(0, 0, 0, 120, 24, frame, wxID_ANY, EDIT_KIND_PLAIN, 1));
    edit->SetOwner(&owner);
    edit->SetText(std::wstring(80, L'x').c_str());
    edit->SetSelection(0, 0);
    EXPECT_EQ(edit->GetFirstVisibleColumn(), 0);
    Key(edit, WXK_END);
    EXPECT_GT(edit->GetFirstVisibleColumn(), 0);
    EXPECT_LE(edit->GetFirstVisibleColumn(), 80);
    Key(edit, WXK_HOME);
    EXPECT_EQ(edit->GetFirstVisibleColumn(), 0);
    EXPECT_EQ(edit->GetEditState().m_nCaret, 0);
}
