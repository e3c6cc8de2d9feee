// The Text Color and Font Settings dialog on a real frame.
#include "preferences/tdxColorFontText.h"

#include "support/FrameFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(TextColorsCommand, NothingWithoutAComparePage)
{
    tdxShowTextColors(nullptr, nullptr);
    SUCCEED();
}

} // namespace
