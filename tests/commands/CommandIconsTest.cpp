// The command icon provider: every listed image decodes at its stated size, with
// transparent pixels, and the lookups answer as the callers expect.
#include "commands/tdxCommandIcons.h"
#include "resources/tdxIconData.h"

#include "app/tdxUiHooks.h"
#include "support/GuiTest.h"

#include <wx/image.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// One line of icons.list. The width and height are the image's own and need not equal the set
// number: ICON_INFORM is in set 16 but 34 pixels wide.
struct stListed {
    int set;
    std::string name;
    int w, h;
};

// Reads the list from the source tree, found relative to the test data folder. A list that cannot
// be opened comes back empty, which the count of 853 in the first test catches.
std::vector<stListed> IconList()
{
    std::vector<stListed> out;
    std::ifstream in(std::string(TDX_TEST_DATA) + "/../../src/resources/icons.list");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        stListed e;
        // Takes the letter between the two numbers of a size such as 16x16, so that the height can
        // be read after it.
        char x;
        fields >> e.set >> e.name >> e.w >> x >> e.h;
        out.push_back(e);
    }
    return out;
}

// Any set number other than 16, 24 or 32 is answered from the 48 set.
wxBitmap FromSet(int set, const wxString& name)
{
    switch (set) {
    case 16: return tdxCommandBitmap16(name);
    case 24: return tdxCommandBitmap24(name);
    case 32: return tdxCommandBitmap32(name);
    default: return tdxCommandBitmap48(name);
    }
}

TEST(CommandIcons, EveryImageHasItsSizeAndATransparentBackground)
{
    TDX_NEED_DISPLAY();
    const std::vector<stListed> listed = IconList();
    // The set counts below add up to this total: 427 + 141 + 140 + 145 = 853. Adding or removing
    // an icon means changing both its set's count and the total. A number that is no set, such as
    // 20, counts 0.
    ASSERT_EQ(listed.size(), 853u);
    EXPECT_EQ(tdxCommandIconCount(16), 427u);
    EXPECT_EQ(tdxCommandIconCount(24), 141u);
    EXPECT_EQ(tdxCommandIconCount(32), 140u);
    EXPECT_EQ(tdxCommandIconCount(48), 145u);
    EXPECT_EQ(tdxCommandIconCount(20), 0u);
    size_t withTransparency = 0;
    for (const stListed& e : listed) {
        const wxImage image = FromSet(e.set, e.name).ConvertToImage();
        ASSERT_TRUE(image.IsOk()) << e.name;
        EXPECT_EQ(image.GetWidth(), e.w) << e.set << " " << e.name;
        EXPECT_EQ(image.GetHeight(), e.h) << e.set << " " << e.name;
        if (image.HasMask() || image.HasAlpha())
            ++withTransparency;
    }
    // Not every image needs a clear pixel. In whole numbers 853 * 9 / 10 is 767, so at least 768
    // images must carry a mask or alpha.
    EXPECT_GT(withTransparency, listed.size() * 9 / 10);
}

TEST(CommandIcons, LookupCases)
{
    TDX_NEED_DISPLAY();
    const wxImage nothing = tdxCommandBitmap16("Nothing").ConvertToImage();
    // Compares against the image that the 16 set gives for a name it does not hold. The size is
    // tested first, because std::equal reads 16 * 16 * 3 = 768 bytes and would run past the end of
    // a smaller image.
    const auto isNothing = [&](const wxBitmap& b) {
        const wxImage i = b.ConvertToImage();
        return i.GetWidth() == 16 && i.GetHeight() == 16
            && std::equal(i.GetData(), i.GetData() + 16 * 16 * 3, nothing.GetData());
    };
    EXPECT_FALSE(isNothing(tdxCommandBitmap16("OpenFirst")));
    EXPECT_TRUE(isNothing(tdxCommandBitmap16("openfirst")));
    EXPECT_TRUE(isNothing(tdxCommandBitmap16("disAddressBarOpen")));
    EXPECT_TRUE(isNothing(tdxCommandBitmap16("OpenFirst_24")));
    EXPECT_TRUE(isNothing(tdxCommandBitmap16("")));
    // The larger sets have no such stand-by image: a name they lack gives a bitmap that is not Ok.
    // Names are matched whole, with suffix and case, and the suffix is not uniform: the 24 set has
    // "OpenFirst_24", but the 48 set has "ICON_QUESTION" without one.
    EXPECT_FALSE(tdxCommandBitmap24("OpenFirst").IsOk());
    EXPECT_EQ(tdxCommandBitmap24("OpenFirst_24").GetWidth(), 24);
    EXPECT_EQ(tdxCommandBitmap48("ICON_QUESTION").GetWidth(), 48);
    EXPECT_FALSE(tdxCommandBitmap48("ICON_QUESTION_48").IsOk());
    // The 16 set also holds larger images, so a caller cannot take 16 pixels for granted.
    EXPECT_EQ(tdxCommandBitmap16("ICON_INFORM").GetWidth(), 34);
    EXPECT_EQ(tdxCommandBitmap16("compare_32").GetHeight(), 32);
    EXPECT_EQ(tdxCommandBitmap16("DM_CH").GetWidth(), 32);
    EXPECT_FALSE(tdxCommandBitmap48("ShowHidden_48").IsOk());
    EXPECT_EQ(tdxCommandBitmap32("ShowHidden_32").GetWidth(), 32);
    EXPECT_FALSE(tdxCommandBitmap32("").IsOk());
    const wxImage about = tdxAboutBitmap().ConvertToImage();
    EXPECT_EQ(about.GetWidth(), 48);
    ASSERT_NE(GetAboutXpm(), nullptr);
}

TEST(CommandIcons, DisabledFormsAreGreyAndNamesLookDifferent)
{
    TDX_NEED_DISPLAY();
    const wxImage dis = tdxCommandBitmap16("disOpenFirst").ConvertToImage();
    const wxImage normal = tdxCommandBitmap16("OpenFirst").ConvertToImage();
    // Becomes true once the normal form has a pixel with unequal red and blue where the disabled
    // form is visible. Without this check, an icon that is grey in both forms would pass the loop
    // as well.
    bool coloured = false;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The colour stored under a transparent pixel is never shown, so it need not be grey.
            if (dis.IsTransparent(x, y))
                continue;
            EXPECT_EQ(dis.GetRed(x, y), dis.GetGreen(x, y));
            EXPECT_EQ(dis.GetGreen(x, y), dis.GetBlue(x, y));
            coloured |= normal.GetRed(x, y) != normal.GetBlue(x, y);
        }
    }
    EXPECT_TRUE(coloured);
    // Names of one family differ: the three open commands, the merge directions, jars.
    const auto bytes = [](const char* name) {
        // The data belongs to the local image, so it is copied into the string before the image
        // goes away. Three bytes per pixel cover the colours only, not the mask.
        const wxImage i = tdxCommandBitmap16(name).ConvertToImage();
        return std::string(reinterpret_cast<const char*>(i.GetData()), static_cast<size_t>(i.GetWidth() * i.GetHeight() * 3));
    };
    const char* distinct[] = {"OpenFirst", "OpenSecond", "OpenThird", "MergeFirstToSecond", "MergeSecondToFirst",
                              "Diff", "Match", "Nothing", "Progress2Way", "CanNotOpen2Way", "Cut", "Copy", "Paste"};
    for (const char* a : distinct) {
        for (const char* b : distinct) {
            // Compares the texts and not the pointers, so each pair is taken once and no name
            // meets itself.
            if (std::string(a) < b) {
                EXPECT_NE(bytes(a), bytes(b)) << a << " " << b;
            }
        }
    }
    // The red jar is red, the green jar green.
    const wxImage diff = tdxCommandBitmap16("Diff").ConvertToImage();
    // The colour values are promoted to int before the addition, so adding 60 cannot wrap round at
    // 255.
    EXPECT_GT(diff.GetRed(8, 9), diff.GetGreen(8, 9) + 60);
    const wxImage match = tdxCommandBitmap16("Match").ConvertToImage();
    EXPECT_GT(match.GetGreen(8, 9), match.GetRed(8, 9) + 60);
}

// Pixels and mask of a bitmap as one text, so that two readings compare whole.
std::string PixelsOf(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    // The size leads the text, so that a 2x1 and a 1x2 image with the same pixels still differ. A
    // transparent pixel is written as "-" whatever colour lies under it, since two readers may
    // store different colours there.
    std::string out = std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            out += image.IsTransparent(x, y) ? std::string("-")
                                             : wxString::Format("%02x%02x%02x", image.GetRed(x, y),
                                                                image.GetGreen(x, y), image.GetBlue(x, y))
                                                   .ToStdString();
    return out;
}

TEST(CommandIcons, EveryImageReadsAsTheLibrarysReaderReadsIt)
{
    TDX_NEED_DISPLAY();
    for (const stListed& e : IconList()) {
        // The raw XPM lines go through both readers, and their results must agree in size, colour
        // and transparency.
        const char* const* xpm = tdxCommandIconXpm(e.set, e.name);
        ASSERT_NE(xpm, nullptr) << e.name;
        ASSERT_EQ(PixelsOf(tdxBitmapOfXpm(xpm)), PixelsOf(wxBitmap(xpm))) << e.set << " " << e.name;
    }
    EXPECT_EQ(PixelsOf(tdxAboutBitmap()), PixelsOf(wxBitmap(GetAboutXpm())));
    // Forms the icon maker does not write go to the library's reader.
    static const char* const named[] = {"2 1 2 1", "a c red", "b c None", "ab"};
    // The header gives width, height, number of colours and characters per pixel, so "ab" is one
    // opaque pixel followed by a clear one. This form puts a symbolic name before the colour.
    static const char* const keyed[] = {"2 1 2 1", "a s one c #102030", "b c None", "ab"};
    // At three characters per pixel, "aaabbb" is again a row of two pixels.
    static const char* const threeChars[] = {"2 1 2 3", "aaa c #102030", "bbb c None", "aaabbb"};
    static const char* const maskColour[] = {"2 1 2 1", "a c #000001", "b c None", "ab"};
    static const char* const lowerHex[] = {"2 1 2 1", "a c #a0b0c0", "b c None", "ab"};
    // The first colour line in the message tells which form failed.
    for (const char* const* xpm : {named, keyed, threeChars, maskColour, lowerHex})
        EXPECT_EQ(PixelsOf(tdxBitmapOfXpm(xpm)), PixelsOf(wxBitmap(xpm))) << xpm[1];
}

TEST(CommandIcons, InstalledProviderAnswersTheHooks)
{
    TDX_NEED_DISPLAY();
    // From here the hooks answer from the icon sets, with the same rules as a direct lookup: an
    // unknown name gives a 16-pixel image from the 16 set but an invalid bitmap from the 48 set.
    tdxInstallCommandIcons();
    EXPECT_EQ(GetCommandBitmap("ICON_INFORM").GetWidth(), 34);
    EXPECT_EQ(GetCommandBitmap24("Refresh_24").GetWidth(), 24);
    EXPECT_EQ(GetCommandBitmap32("Refresh_32").GetWidth(), 32);
    EXPECT_EQ(GetCommandBitmap48("Refresh_48").GetWidth(), 48);
    EXPECT_FALSE(GetCommandBitmap48("Refresh").IsOk());
    EXPECT_EQ(GetCommandBitmap("no such name").GetWidth(), 16);
    // The provider stays installed beyond this test, so it is taken out again to leave the default
    // for the tests that follow.
    tdxapp::SetCommandBitmapProvider({});
}

} // namespace
