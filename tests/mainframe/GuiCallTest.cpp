// A worker's question through the main window, and the printing commands' checks.
#include "MainWindowFixture.h"

#include "app/tdxAppServices.h"
#include "dialogs/tdxPrintJob.h"

#include <wx/cmndata.h>
#include <wx/menu.h>
#include <wx/printdlg.h>

#include <atomic>
#include <thread>

// Runs questions from worker threads through the main window and checks the printing commands and
// their page checks. A fake asker stands in for the dialog: a worker blocks in AskOnGuiThread
// while the test's own thread runs the event loop, which calls the asker and hands its answer
// back. So each test that expects a question must pump events before it joins its workers. The
// printing tests need no worker; the two PrintRange tests call static checks and need no window.
int AskOnGuiThread(const wchar_t* text, int* second, int* remember, int* buttons, int* icon, const wchar_t* search,
                   const wchar_t* replace, int* withAbort);

namespace {

class FakeAsker : public tdxapp::tdxQuestionAsker {
public:
    int Ask(const wxString& message, const wxString&, long, int, bool& dontShowAgain) override
    {
        // Recorded inside the call, since the thread that runs it is what the test is about.
        m_bOnGuiThread = wxThread::IsMain();
        m_strMessage = message;
        ++m_nAsked;
        dontShowAgain = m_bDontShowAgain;
        return tdxapp::ANSWER_NO;
    }
    std::atomic<bool> m_bOnGuiThread{false};
    wxString m_strMessage;
    std::atomic<int> m_nAsked{0};
    bool m_bDontShowAgain = false;
};

class GuiCallTest : public MainWindowTest {
protected:
    // The asker is held as a bare static pointer, so it is cleared here, before m_asker dies. The
    // base destructor runs later still, and it destroys the window and runs pending events.
    ~GuiCallTest() override { TandemixXFrame::SetQuestionAsker(nullptr); }
    FakeAsker m_asker;
};

} // namespace

TEST_F(GuiCallTest, AWorkersQuestionIsAskedOnTheGuiThreadAndAnswered)
{
    TDX_NEED(MakeMainWindow(), "a display");
    TandemixXFrame::SetQuestionAsker(&m_asker);
    m_asker.m_bDontShowAgain = true;
    // Only this flag is read while the worker runs. The plain ints beside it are read after join,
    // which orders them.
    std::atomic<bool> done{false};
    int answer = -1;
    // 1 means the question is still to be asked. A remembered answer replaces it, shifted left by
    // one, so the low bit is then clear.
    int remember = 1;
    std::thread worker([&] {
        answer = AskOnGuiThread(L"Replace %s?", nullptr, &remember, nullptr, nullptr, L"%s", L"a.txt", nullptr);
        done = true;
    });
    // EXPECT rather than ASSERT: returning early would destroy a joinable std::thread, which ends
    // the whole process.
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(answer, tdxapp::ANSWER_NO);
    EXPECT_TRUE(m_asker.m_bOnGuiThread);
    EXPECT_EQ(m_asker.m_strMessage, wxS("Replace a.txt?"));
    // The answer is remembered: the next question is answered without asking.
    EXPECT_EQ(remember, tdxapp::ANSWER_NO << 1);
    done = false;
    std::thread again([&] {
        answer = AskOnGuiThread(L"Replace?", nullptr, &remember, nullptr, nullptr, nullptr, nullptr, nullptr);
        done = true;
    });
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return done.load(); }));
    again.join();
    EXPECT_EQ(answer, tdxapp::ANSWER_NO);
    EXPECT_EQ(m_asker.m_nAsked.load(), 1);
}

TEST_F(GuiCallTest, TwoWorkersGetTheirOwnAnswersAndUnhandledIdsReturnAtOnce)
{
    TDX_NEED(MakeMainWindow(), "a display");
    TandemixXFrame::SetQuestionAsker(&m_asker);
    std::atomic<int> finished{0};
    int results[2] = {-1, -1};
    std::thread workers[2];
    for (int i = 0; i < 2; ++i)
        workers[i] = std::thread([&, i] {
            // Each worker has its own remember word, and the asker leaves "don't show again"
            // false, so neither answer can settle the other's question and the count reaches 2.
            int remember = 1;
            results[i] = AskOnGuiThread(L"Question", nullptr, &remember, nullptr, nullptr, nullptr, nullptr, nullptr);
            // Counted after the result is stored, so a count of 2 means both slots are filled.
            ++finished;
        });
    EXPECT_TRUE(tdxtest::RunEventsUntil([&] { return finished.load() == 2; }));
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(results[0], tdxapp::ANSWER_NO);
    EXPECT_EQ(results[1], tdxapp::ANSWER_NO);
    EXPECT_EQ(m_asker.m_nAsked.load(), 2);

    // Ids nothing answers, from a worker: 0 at once, nothing asked.
    int unhandled[2] = {-1, -1};
    std::thread other([&] {
        stGuiCallRequest a, b;
        unhandled[0] = m_main->CallOnGuiThread(60000, a);
        unhandled[1] = m_main->CallOnGuiThread(60002, b);
    });
    other.join(); // no event loop runs meanwhile: a waiting call would hang here
    EXPECT_EQ(unhandled[0], 0);
    EXPECT_EQ(unhandled[1], 0);
    // A null remember word counts as an answer given: 0 without asking.
    EXPECT_EQ(AskOnGuiThread(L"Question", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(m_asker.m_nAsked.load(), 2);
}

TEST_F(GuiCallTest, PrintingWithoutAPrinterTellsTheUser)
{
    TDX_NEED(MakeMainWindow(), "a display");
    wxArrayString messages;
    m_main->SetMessageSink([&](const wxString& text, const wxString& caption) { messages.push_back(caption + ": " + text); });
    m_main->SetPrinterProbe([] { return false; });
    wxCommandEvent print(wxEVT_MENU, 30011);
    // Handled synchronously: the command has run to its end when this returns, so no event loop is
    // needed before the checks.
    m_main->ProcessWindowEvent(print);
    // ASSERT, because the next check indexes the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              wxS("Tandemix Mevo: There are no printers installed.  It is not possible to use print functions."));
    EXPECT_EQ(m_main->GetPrintData(), nullptr); // stopped before the settings

    m_main->SetPrinterProbe([] { return true; });
    // The options are set before the second command, which reads them as it builds the print data.
    // The stored orientation 2 comes back as wxLANDSCAPE.
    m_options->m_bRestorePrinterSettings = true;
    m_options->m_nPrinterPaper = wxPAPER_A4;
    m_options->m_nPrinterOrientation = 2;
    // Left and bottom get different values, so a swapped side or corner would show.
    m_options->m_nLeftMargin = 12;
    m_options->m_nBottomMargin = 7;
    wxCommandEvent again(wxEVT_MENU, 30011);
    m_main->ProcessWindowEvent(again);
    // Still the one message from the first attempt: the second passed the probe and told nothing.
    EXPECT_EQ(messages.size(), 1u);
    ASSERT_NE(m_main->GetPrintData(), nullptr);
    EXPECT_EQ(m_main->GetPrintData()->GetOrientation(), wxLANDSCAPE);
    ASSERT_NE(m_main->GetPageSetupData(), nullptr);
    EXPECT_EQ(m_main->GetPageSetupData()->GetPrintData().GetPaperId(), wxPAPER_A4); // the stored id wins
    EXPECT_EQ(m_main->GetPageSetupData()->GetMarginTopLeft().x, 12);
    EXPECT_EQ(m_main->GetPageSetupData()->GetMarginBottomRight().y, 7);
}

TEST(PrintRange, TheFirstFailingCheckGivesTheMessage)
{
    struct stCase {
        int m_nFrom, m_nTo, m_nCopies;
        const char* m_pMessage;
    };
    // The row 1, 100000, 0 fails twice, on digits and on copies, and expects the digits message,
    // which fixes the order of those checks.
    const stCase cases[] = {
        {1, 3, 1, ""},
        {100000, 100000, 1, "Either 'From' or 'To' value contains more than 5 digits."},
        {1, 100000, 0, "Either 'From' or 'To' value contains more than 5 digits."},
        {5, 3, 1, "The 'From' value cannot be greater than the 'To' value."},
        {1, 1, 0, "The 'Copies' value cannot be empty and must be a positive value."},
        {1, 1, -2, "The 'Copies' value cannot be empty and must be a positive value."},
    };
    for (const stCase& c : cases)
        EXPECT_EQ(TandemixXFrame::PrintRangeError(c.m_nFrom, c.m_nTo, c.m_nCopies), wxString(c.m_pMessage))
            << c.m_nFrom << " " << c.m_nTo << " " << c.m_nCopies;
}

// A job prints when any page it asks for exists; the range checks come first.
TEST(PrintRange, AJobMustAskForAPageThatExists)
{
    // The 6 is the last page of each row that expects this text.
    constexpr const char* kAfter =
        "Nothing was printed: the compare has 6 page(s), and the pages asked for lie after the last one.";
    struct stCase {
        const char* m_pName;
        // From, to, copies, whether all pages are wanted, then the ranges. From and to span the
        // ranges, which may be unsorted: {9,9} and {2,2} give 2 to 9.
        tdxprint::stJobChoice m_choice;
        int m_nLastPage;
        const char* m_pMessage;
    };
    // With six pages, 5 to 9 passes because 5 and 6 exist, while 7 to 9 has none. All pages of an
    // empty compare is 1 to 0, yet it is told as having no pages, not as From greater than To.
    const stCase cases[] = {
        {"all pages", {1, 6, 1, true, {}}, 6, ""},
        {"all of nothing", {1, 0, 1, true, {}}, 0, "Nothing was printed: the compare has no pages."},
        {"the last page", {6, 6, 1, false, {{6, 6}}}, 6, ""},
        {"one past the end", {7, 7, 1, false, {{7, 7}}}, 6, kAfter},
        {"a range over the end", {5, 9, 1, false, {{5, 9}}}, 6, ""},
        {"a range after the end", {7, 9, 1, false, {{7, 9}}}, 6, kAfter},
        {"one range of two inside", {2, 9, 1, false, {{9, 9}, {2, 2}}}, 6, ""},
        {"no range", {0, 0, 1, false, {}}, 6, kAfter},
        {"digits first", {100000, 100000, 1, false, {{100000, 100000}}}, 6,
         "Either 'From' or 'To' value contains more than 5 digits."},
    };
    for (const stCase& c : cases)
        EXPECT_EQ(TandemixXFrame::PrintPagesError(c.m_choice, c.m_nLastPage), wxString(c.m_pMessage)) << c.m_pName;
}
