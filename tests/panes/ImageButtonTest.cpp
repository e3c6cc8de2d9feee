/*
 * Checks an image button without showing it: image names by kind, image placement, which image a
 * paint requests, and when the pointer counts as hovering. The fixture installs a bitmap provider
 * that logs each requested name before drawing a placeholder, and Paint runs the button's paint
 * code into a bitmap to trigger those requests.
 */
#include "app/tdxUiHooks.h"
#include "panes/CTDButtonEx.h"
#include "support/GuiTest.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <vector>

TEST(ImageButton, ImageNamesByKind)
{
    struct Case {
        int kind;
        bool enabled;
        const char* name;
    };
    const Case cases[] = {
        {0, true, "FromLeftFrame_png"},      {1, false, "disFromRightFrame_png"},
        {2, true, "Down_arrow_png"},         {3, true, "Up_merge_png"},
        {4, false, "disLeftToRightBefore_png"}, {5, true, "LeftToRightAfter_png"},
        {6, true, "RightToLeftBefore_png"},  {7, false, "disRightToLeftAfter_png"},
        {8, true, ""},                       {-1, true, ""},
    };
    // Kinds 8 and -1 lie outside the named range and give an empty name; disabled kinds get the
    // "dis" prefix.
    for (const Case& c : cases)
        EXPECT_EQ(CTDButtonEx::GetImageName(c.kind, c.enabled), wxString(c.name)) << c.kind;
}

TEST(ImageButton, ImageSitsCentredAcrossAtTheTop)
{
    // Width 40 gives 30 / 2 - 3 = 12. Width 10 gives 0 - 3 = -3: the left position is not clamped
    // at zero.
    EXPECT_EQ(CTDButtonEx::ImagePosition(wxSize(40, 30)), wxPoint((39 - 9) / 2 - 3, 0));
    EXPECT_EQ(CTDButtonEx::ImagePosition(wxSize(10, 10)), wxPoint(-3, 0));
}

namespace {

struct ButtonFixture : ::testing::Test {
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        frame = new wxFrame(nullptr, wxID_ANY, wxS("button"));
        tdxapp::SetCommandBitmapProvider([this](const wxString& name, int size) {
            asked.push_back(name);
            return tdxapp::DrawPlaceholderBitmap(name, size);
        });
    }
    void TearDown() override
    {
        // The provider is set globally and captures this fixture, so it must be removed before the
        // fixture is destroyed.
        tdxapp::SetCommandBitmapProvider({});
        delete frame; // now, before the fixture's fakes go
    }
    // Runs the button's paint code into a bitmap.
    static void Paint(CTDButtonEx* button)
    {
        button->SetSize(40, 30);
        wxBitmap bitmap(40, 30);
        wxMemoryDC dc(bitmap);
        button->PaintTo(dc);
    }
    wxFrame* frame = nullptr;
    std::vector<wxString> asked;
};

} // namespace

TEST_F(ButtonFixture, UndrawnButtonAsksForNoImageUntilSetImage)
{
    auto* button = new CTDButtonEx(frame, wxID_ANY, 0, 0, false);
    // Setting a kind does not switch drawing on for a button constructed with false;
    // SetImage(true, ...) below does.
    button->SetImageKind(2);
    Paint(button);
    EXPECT_TRUE(asked.empty());

    button->SetImage(true, 8);
    Paint(button);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), wxString()); // kind 8 has no name

    button->Enable(false);
    button->SetImage(true, 2);
    Paint(button);
    EXPECT_EQ(asked.back(), wxS("disDown_arrow_png"));
}

TEST_F(ButtonFixture, HoverFollowsTheStrictInterior)
{
    auto* button = new CTDButtonEx(frame, wxID_ANY, 0, 0, true);
    button->SetSize(40, 30);
    const wxSize client = button->GetClientSize();
    const int right = client.x - 1;
    const int bottom = client.y - 1;
    EXPECT_FALSE(button->IsInside(0, 10));
    EXPECT_TRUE(button->IsInside(1, 1));
    // In a client area 40 wide, right is 39, and x counts as inside from 1 to 38.
    EXPECT_FALSE(button->IsInside(right, 10)); // the inclusive right edge is not inside
    EXPECT_TRUE(button->IsInside(right - 1, bottom - 1));

    const wxPoint inside = button->ClientToScreen(wxPoint(5, 5));
    const wxPoint outside = button->ClientToScreen(wxPoint(-5, 5));
    // Hover is decided from the screen point passed in, so the real pointer need not move.
    button->UpdateHover(&inside);
    EXPECT_TRUE(button->IsHover());
    button->UpdateHover(&outside);
    EXPECT_FALSE(button->IsHover());

    button->SetText(nullptr);
    EXPECT_EQ(button->GetLabel(), wxString());
    button->SetText(L"Go");
    EXPECT_EQ(button->GetLabel(), wxS("Go"));
}
