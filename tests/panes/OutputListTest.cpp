/*
 * Tests how output text becomes list lines and how output records travel to a receiver as wx
 * events. The list tests check the separator rule, appending against replacing, and the per-line
 * copies of an attached record. The record tests post batches, run the pending events by hand, and
 * then check order, contents and lifetime. A posted batch is held by a shared pointer, so it lives
 * as long as its event or a receiver that kept it.
 */
#include "panes/tdxListBox.h"
#include "panes/tdxOutputRecords.h"
#include "support/GuiTest.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Spelt out here and not taken from the list code, so a change to the separator there fails these
// tests.
const wxString kSeparatorLine(wxS('='), 29);

struct ListFixture : ::testing::Test {
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        frame = new wxFrame(nullptr, wxID_ANY, wxS("output"));
        list = new tdxListBox(frame, wxID_ANY);
    }
    void TearDown() override
    {
        delete frame; // now, before the fixture's fakes go
    }
    std::vector<wxString> Lines() const
    {
        std::vector<wxString> lines;
        for (unsigned n = 0; n < list->GetCount(); ++n)
            lines.push_back(list->GetString(n));
        return lines;
    }

    wxFrame* frame = nullptr;
    tdxListBox* list = nullptr;
};

} // namespace

// A separator comes first just when blocks append and it is not suppressed. Empty lines are
// dropped, and CR, LF and CR LF each end a line. An empty block that appends still yields its
// separator.
TEST(OutputBlockLines, SeparatorAndEmptyLines)
{
    struct Case {
        const char* name;
        wxString text;
        bool noSeparator;
        bool append;
        std::vector<wxString> lines;
    };
    const Case cases[] = {
        {"separator", wxS("one\r\n\r\ntwo"), false, true, {kSeparatorLine, wxS("one"), wxS("two")}},
        {"no separator", wxS("one\r\n\r\ntwo"), true, true, {wxS("one"), wxS("two")}},
        {"replace has none", wxS("one\r\n\r\ntwo"), false, false, {wxS("one"), wxS("two")}},
        {"empty block", wxS(""), false, true, {kSeparatorLine}},
        {"lone CR and LF", wxS("a\rb\nc\n"), true, true, {wxS("a"), wxS("b"), wxS("c")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputBlockLines(c.text, c.noSeparator, c.append), c.lines) << c.name;
}

TEST_F(ListFixture, BlocksAppendOrReplace)
{
    const wxString block = wxS("one\r\n\r\ntwo");
    stOutputListOptions options;
    // The result is the index of the last line: separator, one and two give 2, and the second
    // block ends at 5.
    EXPECT_EQ(list->AddTextBlock(block, nullptr, false, options), 2);
    EXPECT_EQ(list->AddTextBlock(block, nullptr, false, options), 5);
    EXPECT_EQ(Lines(), (std::vector<wxString>{kSeparatorLine, wxS("one"), wxS("two"), kSeparatorLine, wxS("one"),
                                              wxS("two")}));

    options.m_bAppend = false;
    EXPECT_EQ(list->AddTextBlock(block, nullptr, false, options), 1);
    EXPECT_EQ(Lines(), (std::vector<wxString>{wxS("one"), wxS("two")}));
    // An empty block still clears when blocks replace each other.
    EXPECT_EQ(list->AddTextBlock(wxS(""), nullptr, false, options), 0);
    EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(ListFixture, AttachedRecordIsCopiedOntoEachLine)
{
    // The record lives on the stack, while a wx list deletes the client objects it holds. Each
    // line therefore needs a heap copy of its own: attaching this record, or sharing one copy
    // between lines, would end in a bad or double delete.
    OUTWINSTRUCT record;
    record.m_strText = L"summary";
    record.m_nFlags = OUTWINSTRUCT::kAttachToLine;
    stOutputListOptions options;
    options.m_bActiveOut = false;
    list->AddTextBlock(wxS("a\nb"), &record, true, options);
    list->AddTextBlock(wxS("c"), nullptr, true, options);
    ASSERT_EQ(list->GetCount(), 3u);
    auto* first = dynamic_cast<OUTWINSTRUCT*>(list->GetClientObject(0));
    auto* second = dynamic_cast<OUTWINSTRUCT*>(list->GetClientObject(1));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first, &record);
    EXPECT_EQ(second->m_strText, L"summary");
    // The line added with a null record carries no client object.
    EXPECT_EQ(list->GetClientObject(2), nullptr);

    record.m_nFlags = 0; // without the flag nothing is attached
    list->AddTextBlock(wxS("d"), &record, true, options);
    EXPECT_EQ(list->GetClientObject(3), nullptr);
    list->Clear(); // frees the copies (checked by the sanitizer builds)
}

namespace {

struct BatchReceiver : wxEvtHandler {
    BatchReceiver() { Bind(tdEVT_OUTPUT_RECORDS, &BatchReceiver::OnRecords, this); }
    void OnRecords(tdxOutputRecordsEvent& event)
    {
        ++received;
        // Sharing the pointer keeps the batch readable after wx has deleted the posted event.
        batch = event.GetBatch();
        id = event.GetId();
    }
    int received = 0;
    int id = 0;
    std::shared_ptr<stOutputBatch> batch;
};

} // namespace

TEST(OutputRecords, PostedBatchesKeepOrderAndWords)
{
    TDX_NEED_DISPLAY();
    BatchReceiver receiver;
    std::deque<OUTWINSTRUCT> queue(5);
    for (int n = 0; n < 5; ++n)
        queue[static_cast<size_t>(n)].m_aWords[0] = n;
    // Posted from another thread, as a worker would.
    std::thread poster([&] { EXPECT_TRUE(PostOutputBatch(&receiver, queue, 77)); });
    // The join comes before the checks, so the queue is never touched by two threads at once.
    poster.join();
    // Posting takes the records out of the caller's queue.
    EXPECT_TRUE(queue.empty());
    // Posted events wait until the main thread processes them; no event loop runs here, so the
    // test does it.
    wxTheApp->ProcessPendingEvents();
    // Five records arrive as one event, not five.
    ASSERT_EQ(receiver.received, 1);
    EXPECT_EQ(receiver.id, wxID_ANY);
    ASSERT_EQ(receiver.batch->m_records.size(), 5u);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(receiver.batch->m_records[static_cast<size_t>(n)].m_aWords[0], n);
    EXPECT_EQ(receiver.batch->m_nWord, 77);

    // The numbers 1 to 5 fill the record's words, so m_aWords[4] is 5; the final 8 goes to the
    // batch, as 77 did above.
    EXPECT_TRUE(PostOutputRecord(&receiver, L"text", L"second", 1, 2, 3, 4, 5, 8));
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(receiver.received, 2);
    const OUTWINSTRUCT& record = receiver.batch->m_records.front();
    EXPECT_EQ(record.m_strText, L"text");
    EXPECT_EQ(record.m_strText2, L"second");
    EXPECT_EQ(record.m_aWords[4], 5);
    EXPECT_EQ(receiver.batch->m_nWord, 8);

    std::deque<OUTWINSTRUCT> more(2);
    // A null receiver is reported by the false result; there is nobody to deliver to.
    EXPECT_FALSE(PostOutputBatch(nullptr, more, 0));
    EXPECT_FALSE(PostOutputRecord(nullptr, L"x", nullptr, 0, 0, 0, 0, 0, 0));
}

TEST(OutputRecords, UnhandledBatchIsFreedWithItsEvent)
{
    TDX_NEED_DISPLAY();
    // Sees the event on its way and handles nothing.
    struct Spy : wxEvtHandler {
        // wx calls this before looking for a handler. Returning false lets processing go on, so
        // the event ends up unhandled.
        bool TryBefore(wxEvent& event) override
        {
            if (auto* records = dynamic_cast<tdxOutputRecordsEvent*>(&event)) {
                seen = records->GetBatch();
                reached = !seen.expired();
            }
            return false;
        }
        // Weak, so that the spy does not itself keep the batch alive and defeat the test.
        std::weak_ptr<stOutputBatch> seen;
        // A weak pointer that was never assigned also reads as expired. This flag proves that the
        // batch did arrive alive, so the final check means that it was freed and not that it never
        // came.
        bool reached = false;
    } spy;
    std::deque<OUTWINSTRUCT> queue(1);
    ASSERT_TRUE(PostOutputBatch(&spy, queue, 0));
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(spy.reached);
    EXPECT_TRUE(spy.seen.expired());
}
