/*
 * Drives the about box as a real window and checks its texts, links, picture and ways of ending.
 * Each dialog is built without a parent, and where a modal run is needed tdxtest::RunModal
 * performs the clicks or keys from inside the dialog's own loop. In the link test the opener and
 * the message sink are replaced by recording lambdas, so a click starts no outside program and the
 * message can be compared as text.
 */
#include "dialogs/dlgAbout.h"
#include "dialogs/tdxAboutLinks.h"

#include "DialogTestSupport.h"
#include "support/GuiTest.h"

#include <wx/hyperlink.h>
#include <wx/stattext.h>

#include <vector>

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override { TDX_NEED_DISPLAY(); }
};

TEST_F(AboutTest, VersionDescriptionLinksAndImage)
{
    dlgAbout about(nullptr, dlgAbout::ID_ABOUT, wxS("About..."), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    EXPECT_EQ(about.GetVersionText()->GetLabelText(), wxS("Tandemix Mevo \nVersion 2.2.2.0"));
    EXPECT_GE(about.GetSize().y, about.GetVersionText()->GetSize().y); // refitted to the label
    // GetTextExtent measures a single line, so the wrapped label is split and each piece held to
    // 350 pixels. The escape character '\0' turns off wxSplit's escaping, which would join two
    // pieces at a backslash before a line end.
    for (const wxString& line : wxSplit(about.GetDescriptionText()->GetLabel(), '\n', '\0'))
        EXPECT_LE(about.GetDescriptionText()->GetTextExtent(line).x, 350) << line;
    auto* mail = dynamic_cast<wxHyperlinkCtrl*>(about.FindWindow(dlgAbout::ID_MAIL_LINK));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetURL(), wxS("mailto:support@tandemix.example"));
    EXPECT_NE(about.FindWindow(dlgAbout::ID_WEB_LINK), nullptr);
    EXPECT_NE(about.FindWindow(dlgAbout::ID_EDITOR_LINK), nullptr);

    const wxBitmap image = dlgAbout::GetBitmapResource(wxS("../resource/images/ql.xpm"));
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(48, 48));
    // The picture is found by its exact resource path: leaving out the folder, changing the case
    // or passing an empty name gives a bitmap that is not Ok.
    for (const wchar_t* other : {wxS("ql.xpm"), wxS("../resource/images/QL.xpm"), wxS("")})
        EXPECT_FALSE(dlgAbout::GetBitmapResource(other).IsOk()) << other;
}

TEST_F(AboutTest, PercentInATranslatedLabelIsText)
{
    // The %s is the one place filled. Passing the label to a printf-style call would also read %d
    // and %n and look for arguments nobody gave.
    EXPECT_EQ(dlgAbout::FillVersion(wxS("V %s %d %n")), wxS("V 2.2.2.0 %d %n"));
    EXPECT_EQ(dlgAbout::FillVersion(wxS("no place")), wxS("no place"));
}

TEST_F(AboutTest, EscapeClosesIt)
{
    dlgAbout about(nullptr, dlgAbout::ID_ABOUT, wxS("About..."), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    EXPECT_EQ(tdxtest::RunModal(about, [&](wxDialog&) { tdxtest::PressEscape(&about); }), wxID_CANCEL);
}

// A link that no program of the system opens is told in a box titled by the program, with
// the link; one that opens says nothing.
TEST_F(AboutTest, ALinkNothingOpensIsToldByTheProgram)
{
    dlgAbout about(nullptr, dlgAbout::ID_ABOUT, wxS("About..."), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    std::vector<wxString> opened, told;
    bool opens = false;
    about.SetLinkOpener([&](const wxString& url) {
        opened.push_back(url);
        return opens;
    });
    about.SetMessageSink([&](const wxString& text, const wxString& caption) { told.push_back(caption + ": " + text); });
    wxWindow* mail = about.FindWindow(dlgAbout::ID_MAIL_LINK);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(tdxtest::RunModal(about, [&](wxDialog& dialog) {
                  tdxtest::Click(mail);
                  // The first click's message must arrive before opens is turned on, because the
                  // opener reads the flag by reference at the moment it is called.
                  tdxtest::WaitFor([&] { return !told.empty(); });
                  opens = true;
                  tdxtest::Click(mail);
                  tdxtest::WaitFor([&] { return opened.size() == 2; });
                  dialog.EndModal(wxID_CANCEL);
              }),
              wxID_CANCEL);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], wxS("mailto:support@tandemix.example"));
    // Two openings but one message: the second click, whose opener answered true, added nothing.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], wxS("Tandemix Mevo: The link could not be opened: no program of this system opens "
                           "mailto:support@tandemix.example"));
}
