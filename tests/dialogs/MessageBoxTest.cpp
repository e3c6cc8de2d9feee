/*
 * Tests the message box in two layers. The layout functions are checked without a window: which
 * buttons a set shows and where, the icon for a code, and the number of lines a text needs. The
 * later tests click real boxes and follow the answer through tdxapp::ShowTextDialog, which asks
 * through a tdxQuestionAsker and keeps a remembered answer in a word owned by the caller. A tick
 * counts as remembered only when a button ended the box, so the askers here combine
 * m_bDoNotShowAgain with m_bClosed.
 */
#include "dialogs/CMessageBoxEx.h"
#include "dialogs/tdxMessageBoxLayout.h"

#include "DialogTestSupport.h"
#include "support/GuiTest.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/statbmp.h>

#include <string>
#include <vector>

using namespace tdxmsgbox;

namespace {

// The visible buttons of a box as "x:label" in index order.
std::string ShownButtons(int set, bool withAbort)
{
    std::string out;
    for (int i = 0; i < CTL_COUNT; ++i)
        if (IsButton(i) && IsShown(i, set, withAbort)) {
            const stControlInfo& c = ControlInfo(i);
            // OK has two places: its own at 400 and, when no Abort button is shown beside it in
            // the OK set, the one at 512.
            const int x = (i == CTL_OK && OkTakesAbortPlace(set, withAbort)) ? 512 : c.m_nX;
            if (!out.empty())
                out += ' ';
            out += wxString::Format(wxS("%d:%s"), x, c.m_pszLabel).ToStdString();
        }
    return out;
}

} // namespace

TEST(MessageBoxLayout, ButtonSetsShowTheirButtonsAtTheirPlaces)
{
    // Index order is not the order on screen: set 58 lists Cancel at 512 before No at 400 and Yes
    // at 288. The abort flag changes nothing for the Yes/No sets, and unknown sets such as 0 and
    // 99 show OK at 400.
    struct Case {
        int set;
        bool abort;
        const char* buttons;
        bool check;
    } cases[] = {
        {10, false, "400:&Yes 512:&No", true},
        {10, true, "400:&Yes 512:&No", true},
        {26, false, "288:&Yes 400:&No 512:&Cancel", true},
        {26, true, "288:&Yes 400:&No 512:&Cancel", true},
        {58, false, "16:Yes to All 128:N&o to All 512:&Cancel 400:&No 288:&Yes", false},
        {4, false, "512:&OK", true},
        {4, true, "400:&OK 512:&Abort", true},
        {0, false, "400:&OK", true},
        {0, true, "400:&OK 512:&Abort", true},
        {99, false, "400:&OK", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownButtons(c.set, c.abort), c.buttons) << c.set << " " << c.abort;
        EXPECT_EQ(IsShown(CTL_CHECK, c.set, c.abort), c.check) << c.set;
    }
}

TEST(MessageBoxLayout, OnlyExactIconCodesSelectTheirIcon)
{
    EXPECT_STREQ(IconName(0x200), L"ICON_ERROR");
    EXPECT_STREQ(IconName(0x100), L"ICON_EXCLAMATION");
    EXPECT_STREQ(IconName(0x400), L"ICON_QUESTION");
    // The codes are compared whole, not bit by bit: 0x300 contains both 0x100 and 0x200 and still
    // gets the information icon, as 0x600 does.
    for (int code : {0, 0x300, 0x600, -1})
        EXPECT_STREQ(IconName(code), L"ICON_INFORMATION") << code;
}

TEST(MessageBoxLayout, LineCountPerNewlinePieceWithAtLeastTwo)
{
    // A fixed width per character replaces real font measuring, so the expected counts can be
    // worked out by hand.
    auto width = [](const wxString& s) { return int(s.length()) * 10; }; // 10 px a character
    struct Case {
        const wchar_t* text;
        int usable;
        int lines;
    } cases[] = {
        {L"", 100, 2},
        {L"short", 100, 2},
        {L"abc\n\ndef", 100, 2},              // a blank piece counts nothing
        {L"\nabc", 100, 2},                   // nor an empty first piece
        {L"a\nb\nc", 100, 3},
        {L"0123456789012345678901234567890123", 100, 4}, // 3.4 times the width
        {L"01234567890123456789012345678901234", 100, 4}, // 3.5 times
        {L"0123456789", 100, 2},              // exactly one line
        {L"x", 0, 2},                         // no usable width
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountLines(c.text, c.usable, width), c.lines) << wxString(c.text);
}

class MessageBoxGui : public ::testing::Test {
protected:
    void SetUp() override { TDX_NEED_DISPLAY(); }
};

// Ticks the check once and clicks a button.
static void TickAndClick(CMessageBoxEx& box, int button)
{
    auto* check = static_cast<wxCheckBox*>(box.GetControl(CTL_CHECK));
    // A tick already set is left alone, since another click would clear it.
    if (!check->GetValue())
        tdxtest::Click(check);
    // Lets the check box handle its click before it is read. If it is still unticked the button is
    // not clicked, and the box ends as kNotAnswered instead of giving an answer without the tick.
    wxYield();
    if (check->GetValue())
        tdxtest::Click(box.GetControl(button));
}

TEST_F(MessageBoxGui, YesNoCancelShowsItsButtonsAndNoWithTickIsRemembered)
{
    tdxMessageBoxAsker asker;
    std::uint32_t remember = tdxapp::kRememberAsk;
    int boxes = 0;
    // Drive the box of the first question by real clicks: tick, then No.
    struct Driver : tdxapp::tdxQuestionAsker {
        int* boxes;
        int Ask(const wxString& message, const wxString& caption, long style, int flag,
                bool& dontShowAgain) override
        {
            ++*boxes;
            // The low byte of the style is the button set and the rest the icon code: 26 | 0x400
            // splits into 26 and 0x400.
            CMessageBoxEx box(message.wc_str(), int(style & 0xFF), int(style & ~0xFFL), flag != 0, nullptr);
            box.SetTitle(caption);
            EXPECT_EQ(box.GetTitle(), wxS("Question"));
            std::vector<int> xs;
            // The loop relies on the three controls of this set having consecutive indexes from
            // Yes to Cancel.
            for (int i = CTL_YNC_YES; i <= CTL_YNC_CANCEL; ++i) {
                EXPECT_TRUE(box.GetControl(i)->IsShown());
                xs.push_back(box.GetControl(i)->GetPosition().x);
            }
            EXPECT_EQ(xs, (std::vector<int>{288, 400, 512}));
            EXPECT_TRUE(box.GetControl(CTL_CHECK)->IsShown());
            EXPECT_FALSE(box.GetControl(CTL_OK)->IsShown());
            EXPECT_FALSE(box.GetControl(CTL_YESNO_YES)->IsShown());
            EXPECT_TRUE(static_cast<wxStaticBitmap*>(box.GetControl(CTL_ICON))->GetBitmap().IsOk());
            // Two lines: the box shrinks by as much as the message area.
            const int charH = box.GetControl(CTL_MESSAGE)->GetTextExtent(wxS("W")).y;
            // The full height of 233 includes 96 for the message area, which is replaced by 2 *
            // (charH + 2) + 6. With a character height of 17 that is 44, so the client height is
            // 233 + 44 - 96 = 181.
            EXPECT_EQ(box.GetClientSize(), wxSize(631, 233 + 2 * (charH + 2) + 6 - 96));
            const int answer = tdxtest::RunModal(box, [&](wxDialog&) { TickAndClick(box, CTL_YNC_NO); });
            // A box closed by its frame or by Escape gives no answer worth keeping, even with the
            // tick set.
            dontShowAgain = box.m_bDoNotShowAgain && !box.m_bClosed;
            return answer;
        }
    } driver;
    driver.boxes = &boxes;
    EXPECT_EQ(tdxapp::ShowTextDialog(driver, L"Save the file?", 0, remember, wxS("Question"), 26 | 0x400,
                                     nullptr, nullptr, 0),
              8);
    // The word now holds the answer and no longer asks. An ASSERT, because with a word that still
    // asks the next call would open a box nobody answers.
    ASSERT_EQ(remember, 16u);
    // The next question is answered from the word: the real asker shows no box.
    EXPECT_EQ(tdxapp::ShowTextDialog(asker, L"Save the file?", 0, remember, wxS("Question"), 26, nullptr,
                                     nullptr, 0),
              8);
    EXPECT_EQ(boxes, 1);
}

TEST_F(MessageBoxGui, SetAllHidesTheCheckAndFrameCloseAnswersAbort)
{
    CMessageBoxEx all(L"Replace all?", 58, 0, false, nullptr);
    EXPECT_FALSE(all.GetControl(CTL_CHECK)->IsShown());
    for (int i = CTL_YES_TO_ALL; i <= CTL_ALL_YES; ++i)
        EXPECT_TRUE(all.GetControl(i)->IsShown() && all.GetControl(i)->IsEnabled()) << i;
    // Closing by the frame answers 14 although this set has a Cancel button and no Abort.
    EXPECT_EQ(tdxtest::RunModal(all, [](wxDialog& d) { d.Close(); }), 14);
    EXPECT_FALSE(all.m_bDoNotShowAgain);

    CMessageBoxEx yesNo(L"Continue?", 10, 0x200, true, nullptr);
    EXPECT_FALSE(yesNo.GetControl(CTL_ABORT)->IsShown()); // Abort counts for the OK set only
    EXPECT_EQ(tdxtest::RunModal(yesNo, [](wxDialog& d) { d.Close(); }), 14);
}

TEST_F(MessageBoxGui, EscapeClosesLikeTheFrameAndATickedCloseIsNotRemembered)
{
    struct EscapeAsker : tdxapp::tdxQuestionAsker {
        int Ask(const wxString& message, const wxString&, long style, int, bool& dontShowAgain) override
        {
            CMessageBoxEx box(message.wc_str(), int(style & 0xFF), 0, false, nullptr);
            const int answer = tdxtest::RunModal(box, [&](wxDialog&) {
                auto* check = static_cast<wxCheckBox*>(box.GetControl(CTL_CHECK));
                if (!check->GetValue())
                    tdxtest::Click(check);
                wxYield();
                if (check->GetValue())
                    tdxtest::PressEscape(&box);
            });
            // The tick itself is still reported after Escape, so m_bClosed alone keeps the answer
            // from being remembered.
            EXPECT_TRUE(box.m_bDoNotShowAgain);
            dontShowAgain = box.m_bDoNotShowAgain && !box.m_bClosed;
            return answer;
        }
    } asker;
    std::uint32_t remember = tdxapp::kRememberAsk;
    EXPECT_EQ(tdxapp::ShowTextDialog(asker, L"Stop?", 0, remember, wxS("Q"), 10, nullptr, nullptr, 0), 14);
    // The caller's word still asks, so the same question would be shown again next time.
    EXPECT_TRUE(tdxapp::RememberAsks(remember));
}

TEST_F(MessageBoxGui, TheBoxFitsItsMessageAndNeverTheDisplay)
{
    // A null message is accepted and laid out like an empty one, with the minimum of two lines.
    CMessageBoxEx two(nullptr, 4, 0, false, nullptr);
    const int charH = two.GetControl(CTL_MESSAGE)->GetTextExtent(wxS("W")).y;
    EXPECT_EQ(two.GetControl(CTL_MESSAGE)->GetSize().y, 2 * (charH + 2) + 6);
    // The button row moves up by as much as the message area shrinks: from 184, with a character
    // height of 17, to 184 + 44 - 96 = 132. OK stands at 512 because no Abort was asked for.
    EXPECT_EQ(two.GetControl(CTL_OK)->GetPosition(), wxPoint(512, 184 + 2 * (charH + 2) + 6 - 96));
    EXPECT_FALSE(two.GetControl(CTL_ABORT)->IsShown());

    CMessageBoxEx four(L"line 1\nline 2\nline 3\nline 4", 4, 0, false, nullptr);
    // Four short lines take four rows, 82 pixels at a character height of 17, and the box grows
    // with them.
    EXPECT_EQ(four.GetControl(CTL_MESSAGE)->GetSize().y, 4 * (charH + 2) + 6);
    EXPECT_GT(four.GetSize().y, two.GetSize().y);

    // 50,000 characters with an "&": shown as text, cut to what the display holds.
    const wxString huge = wxS("a&b ") + wxString(L'x', 50000);
    CMessageBoxEx big(huge.wc_str(), 26, 0, false, nullptr);
    const wxRect display = wxDisplay(0u).GetClientArea();
    EXPECT_LE(big.GetSize().y, display.height);
    EXPECT_TRUE(big.GetShownMessage().StartsWith(wxS("a&b ")));
    // The dots mark the cut, while the start of the text, its "&" included, is kept.
    EXPECT_TRUE(big.GetShownMessage().EndsWith(wxS("...")));
    // Grown to its message and then shown whole on the display, its buttons where a user
    // can click them.
    EXPECT_EQ(tdxtest::RunModal(big,
                                [&](wxDialog&) {
                                    EXPECT_TRUE(display.Contains(big.GetScreenRect()))
                                        << big.GetScreenRect().y << " + " << big.GetScreenRect().height;
                                    tdxtest::Click(big.GetControl(CTL_YNC_YES));
                                }),
              2);
}
