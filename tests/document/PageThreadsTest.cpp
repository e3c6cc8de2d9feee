// The freeing thread, the post-only job kind, the registered loader thread and the
// process-wide UTF-8 flag.
#include "PageFakes.h"
#include "support/FrameFixture.h"

#include "document/tdMDIChildFrame.h"
#include "document/tdxDisposer.h"
#include "document/tdxPageThreads.h"
#include "engine/model/tdxResult.h"

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// Leaves its number and the id of the destroying thread in variables of the test. It holds them by
// reference, so both must outlive every object handed over.
struct Tracked {
    Tracked(std::vector<int>& log, std::thread::id& where, int n) : m_log(log), m_where(where), m_n(n) {}
    ~Tracked()
    {
        m_log.push_back(m_n);
        m_where = std::this_thread::get_id();
    }
    std::vector<int>& m_log;
    std::thread::id& m_where;
    int m_n;
};

TEST(Disposer, FreesInOrderOffTheCallingThread)
{
    std::vector<int> log;
    std::thread::id where;
    for (int i = 0; i < 5; ++i)
        tdxdispose::Delete(new Tracked(log, where, i));
    // A null pointer is accepted and adds no entry to the log.
    tdxdispose::Delete<Tracked>(nullptr);
    // The objects are destroyed on another thread, so the log may be read only after this call has
    // waited for them.
    tdxdispose::Drain();
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(where, std::this_thread::get_id());
}

class CountingPage : public tdxtest::QuietPage {
public:
    // Runs on the thread under test, hence the atomic counter.
    void PostCompareFinished() override { ++finished; }
    std::atomic<int> finished{0};
};

using PageThreads = tdxtest::FrameTest;

TEST_F(PageThreads, PostOnlyKindPostsOnlyWithATarget)
{
    CountingPage page;
    // The round without a target must post nothing and the second exactly once, which makes 1 in
    // all. The job pointer may be null for this kind.
    for (bool target : {false, true}) {
        tdxThread thread(static_cast<stCompareJob*>(nullptr), tdxThread::KIND_POST_ONLY);
        if (target)
            thread.SetEventTarget(&page);
        ASSERT_TRUE(thread.Start());
        // The thread object lives on the stack, so it has to be finished before the round ends.
        thread.Wait();
    }
    EXPECT_EQ(page.finished.load(), 1);
    // An unknown kind does nothing, also with a target.
    tdxThread other(static_cast<stCompareJob*>(nullptr), 7);
    other.SetEventTarget(&page);
    ASSERT_TRUE(other.Start());
    other.Wait();
    EXPECT_EQ(page.finished.load(), 1);
}

TEST_F(PageThreads, RegisteredThreadRunsALoaderRecord)
{
    tdxtest::QuietPage page;
    const std::string path = m_dir.write("one.txt", "a\nb\nc\n");
    ASSERT_TRUE(page.Open(1, path));
    CTextModes& view = page.View();
    view.GetFacade()->CreateModel(0, 0);

    stLoadWords words;
    // Progress starts at 50, so the 100 expected later can only come from the loader.
    for (int i = 0; i < 3; ++i) {
        words.m_aProgress[i] = 50;
        words.m_aError[i] = 0;
    }
    // The record is on the heap because the thread takes it over. The words, page, engine and file
    // are merely pointed to and must stay alive until Wait() returns. Slot 0 belongs to pane 1.
    auto* record = new stFileJob;
    record->m_nSlot = 0;
    record->m_pWords = &words;
    record->m_pPage = &page;
    record->m_pEngine = view.GetFacade();
    record->m_pFile = view.GetFile(1);
    tdThread thread(record);
    ASSERT_TRUE(thread.Start());
    thread.Wait();
    EXPECT_EQ(thread.GetResult(), 0);
    EXPECT_EQ(words.m_aProgress[0].load(), 100);
    EXPECT_GE(view.GetFacade()->GetLineCount(0), 3) << "the loader loaded the file";

    // The id is the kernel's UUID upper-cased, or empty where there is none.
    std::ifstream uuid("/proc/sys/kernel/random/uuid");
    if (uuid) {
        // A UUID in text form has 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(thread.GetRegistrationId().length(), 36u);
        EXPECT_EQ(thread.GetRegistrationId(), thread.GetRegistrationId().Upper());
    }
    // A thread that never ran frees its record.
    tdThread idle(new stFileJob);
}

TEST_F(PageThreads, SessionPreparationClearsTheUtf8Flag)
{
    // Set first, so that a flag that was already 0 cannot pass for a cleared one.
    Utf8TextFlag() = 1;
    PrepareSession(nullptr);
    EXPECT_EQ(Utf8TextFlag().load(), 0);
}

} // namespace
