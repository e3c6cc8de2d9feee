/*
 * Checks the replaceable hooks for command bitmaps and file errors: the answer with nothing
 * installed, then the arguments passed on to an installed function. The lambdas capture locals by
 * reference and the setters outlive the test, so an empty function must be set before each test
 * ends.
 */
#include "app/tdxUiHooks.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

TEST(UiHooks, ProviderAndDefaultBitmaps)
{
    TDX_NEED_DISPLAY();
    const wxBitmap plain = GetCommandBitmap(wxS("AddressBarOpen"));
    ASSERT_TRUE(plain.IsOk());
    EXPECT_EQ(plain.GetWidth(), 16);
    EXPECT_EQ(GetCommandBitmap32(wxS("Go")).GetHeight(), 32);

    wxString asked;
    int askedSize = 0;
    tdxapp::SetCommandBitmapProvider([&](const wxString& name, int size) {
        asked = name;
        askedSize = size;
        return wxBitmap(size, size);
    });
    // The size comes from the function's name, and the "dis" prefix reaches the provider
    // unchanged.
    EXPECT_EQ(GetCommandBitmap48(wxS("disGo")).GetWidth(), 48);
    EXPECT_EQ(asked, wxS("disGo"));
    EXPECT_EQ(askedSize, 48);
    tdxapp::SetCommandBitmapProvider({});
    EXPECT_EQ(GetCommandBitmap24(wxS("Go")).GetWidth(), 24);
}

TEST(UiHooks, FileErrorGoesToTheInstalledHandler)
{
    EXPECT_EQ(tdxShowFileError(nullptr, tdxapp::FILE_ERROR_FILE, wxS("/x")), wxID_OK);
    int kind = 0;
    wxString path;
    tdxapp::SetFileErrorHandler([&](wxWindow*, int k, const wxString& p, const wxString&) {
        kind = k;
        path = p;
        return wxID_CANCEL;
    });
    EXPECT_EQ(tdxShowFileError(nullptr, tdxapp::FILE_ERROR_MESSAGE, wxS("/a&b")), wxID_CANCEL);
    // The literal pins the value of FILE_ERROR_MESSAGE.
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(path, wxS("/a&b"));
    tdxapp::SetFileErrorHandler({});
}
