#pragma once
// The compare job of a page: one worker thread per compare (kind 1) that starts a loader
// thread (kind 5) per present file, compares the pair through the facade, swaps the new
// hunk lists into the controller and builds the aligned view.
//
// Threads: the worker and the loaders never touch a window or a GUI-owned word other than
// the page's atomics. Everything the page must do on the GUI thread (cursors, Go buttons,
// messages, the redraw and the end of the job) is posted to it through
// tdxPageCore::PostToGui, in the order the job reaches it; the busy word stays set until
// the posted end of the job ran, and the finished notice is posted after it. Every thread
// is joinable: the worker joins its loaders before their words go, the page joins the
// worker when the finished notice is handled or when it closes.
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class tdxPageCore;
class CMainTextWrapper;
class CTextFile;
struct stTextLine;

// Flags of a compare job.
enum : uint32_t {
    JOB_RELOAD = 1,          // started by an encoding change: a failed load asks for a refresh
    JOB_QUIET = 2,           // no cursor changes
};

// Where a running compare may be held: the new hunk lists are in place and the worker is
// about to build the aligned view from them.
enum : int { COMPARE_STEP_BUILD_VIEW = 1 };
// Lets a test hold a running compare: the worker calls the hook with the step it reached
// and goes on when the hook returns. Set and cleared while no compare runs; empty by default.
void SetCompareStepHook(std::function<void(int step)> hook);

// One compare request; owned by the worker that runs it.
struct stCompareJob {
    tdxPageCore* m_pPage = nullptr;
    uint32_t m_nThirdArg = 0;
    uint32_t m_nFlags = 0;
    // Taken on the GUI thread when the job starts: the controller's panes exist.
    bool m_bPanesReady = false;
};

// The words the loaders share with their job: one writer (the loader) each, and the
// job waiting until every file settled or one failed.
struct stLoadWords {
    std::atomic<int32_t> m_aProgress[3];
    std::atomic<int32_t> m_aError[3];
    std::mutex m_mutex;
    std::condition_variable m_changed;

    bool Settled(int file) const
    {
        const int32_t p = m_aProgress[file].load(std::memory_order_acquire);
        return p == 0 || p == 100;
    }
    bool AnyError() const;
    void Notify();
};

// One step over a file of the model: a loader request (owned by the loader thread), or a
// step the page runs where it is asked for (tdxPageCore::RunFileStep, without words).
struct stFileJob {
    uint8_t m_nSlot = 0xFF;   // the model slot: 0 file 1, 1 and 2 file 2, 3 file 3
    uint8_t m_nOperation = 0; // 0 load when dirty, 1 count lines, 2 apply edits and count
    int m_nFile = 0;          // 0..2: the file's words in stLoadWords
    stLoadWords* m_pWords = nullptr;
    tdxPageCore* m_pPage = nullptr;
    CMainTextWrapper* m_pEngine = nullptr;
    CTextFile* m_pFile = nullptr;
};

// The operation of a step on a mapped file: the load's result for a load (0 when the slot
// needed none), else 0; `done` says whether the model changed.
int RunFileOperation(const stFileJob& step, bool& done);

// A detached list of line nodes for a thread to free: nodes made with new, their texts
// with new[] (kind 2: the texts belong to someone else).
struct stLineListHeader {
    stTextLine* m_pFirst = nullptr;
    int m_nKind = 0;
};
// Frees the nodes (and unless kind 2 their texts and edits) and the header; a list with
// nodes takes one off the pending-free count.
void FreeLineList(stLineListHeader* header);
std::atomic<int64_t>& PendingLineLists();

// The job thread. Kind 1 runs a compare job, kind 5 a loader, kind 3 only posts the
// finished notice to its event target; every other kind does nothing.
class tdxThread : public wxThread {
public:
    enum { KIND_COMPARE = 1, KIND_POST_ONLY = 3, KIND_FREE_LINES = 4, KIND_LOADER = 5 };

    // Takes ownership of the record of its kind.
    tdxThread(stCompareJob* job, int kind);
    tdxThread(stFileJob* job, int kind);
    tdxThread(stLineListHeader* job, int kind);
    // Kind 4: waits until the list has been freed.
    void WaitFreed();
    ~tdxThread() override;

    // The page that hears of the end of a kind-3 job (the compare kind posts to its own page).
    void SetEventTarget(tdxPageCore* target) { m_pTarget = target; }
    static int RunPostOnlyJob() { return 0; }

    // Create and Run; false when either failed.
    bool Start();
    int GetResult() const { return m_nResult; }

protected:
    ExitCode Entry() override;

private:
    stCompareJob* m_pCompare = nullptr;
    stFileJob* m_pFile = nullptr;
    stLineListHeader* m_pLines = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    bool m_bFreed = false;
    tdxPageCore* m_pTarget = nullptr;
    int m_nKind;
    int m_nResult = 0;
};

// The bodies of the two kinds (worker thread, loader thread).
void RunCompareJob(stCompareJob* job);
int RunFileJob(stFileJob* job);
