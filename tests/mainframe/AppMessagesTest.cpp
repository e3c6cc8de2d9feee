// The application's message boxes and its question with memory, over the main window.
#include "MainWindowFixture.h"

#include "app/tdxAppServices.h"

#include <wx/msgdlg.h>

namespace {

struct stShown {
    wxString m_strText;
    wxString m_strCaption;
    long m_nStyle = 0;
};

class AppMessagesTest : public MainWindowTest {
protected:
    // The hook takes the place of real message boxes and keeps a pointer to this fixture, so the
    // destructor has to remove it.
    AppMessagesTest()
    {
        TandemixXApp::SetMessageBoxHook([this](const wxString& text, const wxString& caption, long style) {
            m_shown.push_back({text, caption, style});
            // The answer is wxOK whatever buttons were requested, which is why the wxYES_NO
            // message below also returns wxOK.
            return wxOK;
        });
    }
    ~AppMessagesTest() override
    {
        TandemixXApp::SetMessageBoxHook({});
        // The asker is a local variable of a test and is gone by now, so the frame must not keep
        // its address.
        TandemixXFrame::SetQuestionAsker(nullptr);
    }
    std::vector<stShown> m_shown;
};

// Answers yes and ticks "don't show again", counting its calls so that a test can tell a
// remembered answer from a new question.
class YesAsker : public tdxapp::tdxQuestionAsker {
public:
    int Ask(const wxString& message, const wxString& caption, long, int, bool& dontShowAgain) override
    {
        m_strMessage = message;
        m_strCaption = caption;
        dontShowAgain = true;
        ++m_nAsked;
        return tdxapp::ANSWER_YES;
    }
    wxString m_strMessage;
    wxString m_strCaption;
    int m_nAsked = 0;
};

} // namespace

TEST_F(AppMessagesTest, MessagesCarryTheProductTitleAndRefuseBadArguments)
{
    // A null text or a negative style is answered with cancel before the hook is reached, so
    // nothing is recorded.
    EXPECT_EQ(TandemixXApp::ShowMessage(nullptr, wxOK), tdxapp::ANSWER_CANCEL);
    EXPECT_EQ(TandemixXApp::ShowMessage(L"text", -1), tdxapp::ANSWER_CANCEL);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(TandemixXApp::ShowMessage(L"Saved.", wxYES_NO), wxOK);
    EXPECT_EQ(TandemixXApp::ShowErrorMessage(wxS("Could not save.")), wxOK);
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[0].m_strText, wxS("Saved."));
    EXPECT_EQ(m_shown[0].m_strCaption, wxS("Tandemix Mevo"));
    EXPECT_EQ(m_shown[0].m_nStyle, wxYES_NO);
    EXPECT_EQ(m_shown[1].m_strCaption, wxS("Tandemix Mevo"));
    EXPECT_EQ(m_shown[1].m_nStyle, wxOK | wxICON_ERROR);
}

TEST_F(AppMessagesTest, TheQuestionOnTheGuiThreadIsAskedDirectlyAndRemembered)
{
    TDX_NEED(MakeMainWindow(), "a display");
    YesAsker asker;
    TandemixXFrame::SetQuestionAsker(&asker);
    // Goes in as 1 and comes back holding the remembered answer.
    int remember = 1;
    // On the GUI thread the call cannot wait for a posted event: it asks at once.
    EXPECT_EQ(TandemixXApp::ShowTextDialogOnGuiThread(L"Overwrite %f?", nullptr, &remember, nullptr, nullptr, L"%f",
                                                      L"b.txt", nullptr),
              tdxapp::ANSWER_YES);
    // The placeholder %f has been replaced by the text passed after it.
    EXPECT_EQ(asker.m_strMessage, wxS("Overwrite b.txt?"));
    EXPECT_EQ(asker.m_strCaption, wxS("Tandemix Mevo"));
    // The answer is stored one bit up, leaving bit 0 clear.
    EXPECT_EQ(remember, tdxapp::ANSWER_YES << 1);
    std::uint32_t word = static_cast<std::uint32_t>(remember);
    // Given the remembered word, the second question returns yes without reaching the asker, whose
    // count stays at 1.
    EXPECT_EQ(TandemixXApp::ShowTextDialog(L"Again?", 0, word, wxS("Tandemix Mevo"), wxYES_NO, nullptr, nullptr, 0),
              tdxapp::ANSWER_YES);
    EXPECT_EQ(asker.m_nAsked, 1);
}
