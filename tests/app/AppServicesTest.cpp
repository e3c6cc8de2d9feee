/*
 * Checks two services through fakes: questions whose answer can be remembered, and the pushing of
 * click options to open session pages. The fake asker replays a preset answer and counts its
 * calls, so a test can tell a shown question from a silently returned one. The fake pages log
 * their ids into one shared vector, which exposes the visiting order.
 */
#include "app/tdxAppServices.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tdxapp;

namespace {

struct FakeAsker : tdxQuestionAsker {
    int answer = ANSWER_NO;
    bool tick = false;
    int asked = 0;
    wxString lastMessage;
    int Ask(const wxString& message, const wxString&, long, int, bool& dontShowAgain) override
    {
        ++asked;
        lastMessage = message;
        dontShowAgain = tick;
        return answer;
    }
};

} // namespace

TEST(RememberWord, QuestionFlow)
{
    FakeAsker asker;
    std::uint32_t word = 0; // bit 0 clear: the stored answer 0, nothing shown
    EXPECT_EQ(0, ShowTextDialog(asker, L"Q", 0, word, L"C", 0, nullptr, nullptr, 0));
    EXPECT_EQ(0, asker.asked);

    word = kRememberAsk;
    // A null message returns 0 without asking, even though the word still says to ask.
    EXPECT_EQ(0, ShowTextDialog(asker, nullptr, 0, word, L"C", 0, nullptr, nullptr, 0));
    EXPECT_EQ(0, asker.asked);

    // Asked without the tick: asked again next time, and answers do not pile up.
    EXPECT_EQ(ANSWER_NO, ShowTextDialog(asker, L"Q", 0, word, L"C", 0, nullptr, nullptr, 0));
    EXPECT_EQ(ANSWER_NO, ShowTextDialog(asker, L"Q", 0, word, L"C", 0, nullptr, nullptr, 0));
    EXPECT_EQ(2, asker.asked);
    EXPECT_TRUE(RememberAsks(word));

    asker.tick = true;
    EXPECT_EQ(ANSWER_NO, ShowTextDialog(asker, L"Q", 0, word, L"C", 0, nullptr, nullptr, 0));
    // The tick clears bit 0 and leaves the answer in the higher bits, so the next call returns the
    // stored No although the asker would now say Yes.
    EXPECT_EQ(16u, word);
    asker.answer = ANSWER_YES;
    EXPECT_EQ(ANSWER_NO, ShowTextDialog(asker, L"Q", 0, word, L"C", 0, nullptr, nullptr, 0));
    EXPECT_EQ(3, asker.asked);

    word = kRememberAsk;
    asker.answer = -3; // a negative answer is stored as 0
    // The caller still gets the raw -3; only the stored word becomes 0.
    EXPECT_EQ(-3, ShowTextDialog(asker, L"Q", 0, word, L"C", 0, nullptr, nullptr, 0));
    EXPECT_EQ(0u, word);
}

TEST(RememberWord, ReplacesSearchTextInMessage)
{
    FakeAsker asker;
    std::uint32_t word = kRememberAsk;
    ShowTextDialog(asker, L"Replace %s in %s?", 0, word, L"C", 0, L"%s", L"x", 0);
    EXPECT_EQ(L"Replace x in x?", asker.lastMessage);
    word = kRememberAsk;
    ShowTextDialog(asker, L"Keep %s", 0, word, L"C", 0, L"%s", nullptr, 0);
    EXPECT_EQ(L"Keep %s", asker.lastMessage);
}

namespace {

struct FakePage : tdxSessionPage {
    bool session = true, closing = false;
    // -1 marks a page that was never given options, as the test passes 1 and 0.
    int dbl = -1, triple = -1;
    // Must be set before SetClickOptions runs, which dereferences it unchecked.
    std::vector<int>* order = nullptr;
    int id = 0;
    bool HasSessionRecord() const override { return session; }
    bool IsClosing() const override { return closing; }
    void SetClickOptions(int d, int t) override
    {
        dbl = d;
        triple = t;
        order->push_back(id);
    }
};

struct FakePages : tdxSessionPages {
    std::vector<FakePage*> pages;
    std::size_t GetPageCount() const override { return pages.size(); }
    tdxSessionPage* GetSessionPage(std::size_t i) override { return pages[i]; }
};

} // namespace

TEST(SessionWalk, SkipsClosingPagesAndPagesWithoutSession)
{
    std::vector<int> order;
    FakePage a, closing, noSession, d;
    a.id = 0;
    closing.id = 1;
    closing.closing = true;
    noSession.id = 2;
    noSession.session = false;
    // Ids equal positions in the list below; 3 is the null entry.
    d.id = 4;
    for (FakePage* p : {&a, &closing, &noSession, &d})
        p->order = &order;
    FakePages pages;
    pages.pages = {&a, &closing, &noSession, nullptr, &d};
    ApplyToAllSessions(pages, 1, 0);
    // The walk runs from the last page to the first, passing over the null entry.
    EXPECT_EQ((std::vector<int>{4, 0}), order);
    EXPECT_EQ(1, a.dbl);
    EXPECT_EQ(0, d.triple);
    EXPECT_EQ(-1, closing.dbl);
    EXPECT_EQ(-1, noSession.dbl);
}
