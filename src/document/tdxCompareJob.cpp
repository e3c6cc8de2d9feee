#include "document/tdxCompareJob.h"

#include "app/tdxAppState.h"
#include "app/tdxCompareModes.h"
#include "app/tdxCountLines.h"
#include "document/CTextModes.h"
#include "document/tdxDisposer.h"
#include "document/tdxPageCore.h"
#include "engine/CMainTextWrapper.h"
#include "engine/file/CTextFile.h"
#include "engine/file/tdxFileIo.h"
#include "engine/model/TextModel.h"
#include "engine/model/tdxResult.h"
#include "engine/model/tdxTextUtil.h"
#include "engine/support/tdxProgress.h"
#include "options/tdxList.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_stepHookMutex;
std::function<void(int)> g_stepHook;

// Calls the test's hook, when one is set, outside the lock that guards it.
void ReachStep(int step)
{
    std::function<void(int)> hook;
    {
        std::lock_guard<std::mutex> lock(g_stepHookMutex);
        hook = g_stepHook;
    }
    if (hook)
        hook(step);
}

} // namespace

void SetCompareStepHook(std::function<void(int step)> hook)
{
    std::lock_guard<std::mutex> lock(g_stepHookMutex);
    g_stepHook = std::move(hook);
}

bool stLoadWords::AnyError() const
{
    for (const auto& error : m_aError)
        if (error.load(std::memory_order_acquire) != 0)
            return true;
    return false;
}

void stLoadWords::Notify()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

tdxThread::tdxThread(stCompareJob* job, int kind) : wxThread(wxTHREAD_JOINABLE), m_pCompare(job), m_nKind(kind) {}

tdxThread::tdxThread(stFileJob* job, int kind) : wxThread(wxTHREAD_JOINABLE), m_pFile(job), m_nKind(kind) {}

tdxThread::tdxThread(stLineListHeader* job, int kind) : wxThread(wxTHREAD_JOINABLE), m_pLines(job), m_nKind(kind) {}

tdxThread::~tdxThread()
{
    // A thread that never ran still owns its record.
    delete m_pCompare;
    delete m_pFile;
    FreeLineList(m_pLines);
}

void tdxThread::WaitFreed()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_freed.wait(lock, [this] { return m_bFreed; });
}

std::atomic<int64_t>& PendingLineLists()
{
    static std::atomic<int64_t> count{0};
    return count;
}

void FreeLineList(stLineListHeader* header)
{
    if (!header)
        return;
    const bool hadNodes = header->m_pFirst != nullptr;
    for (stTextLine* node = header->m_pFirst; node;) {
        stTextLine* next = node->m_pNext;
        if (header->m_nKind != 2) {
            delete[] node->m_pText;
            tdxText::FreeByteBuffer(node->m_pEdit);
        }
        delete node;
        node = next;
    }
    if (hadNodes)
        PendingLineLists().fetch_sub(1, std::memory_order_acq_rel);
    delete header;
}

bool tdxThread::Start()
{
    return Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
}

wxThread::ExitCode tdxThread::Entry()
{
    switch (m_nKind) {
    case KIND_COMPARE:
        if (m_pCompare) {
            tdxPageCore* page = m_pCompare->m_pPage;
            stCompareJob* job = m_pCompare;
            m_pCompare = nullptr;
            RunCompareJob(job);
            if (page)
                page->PostCompareFinished();
        }
        break;
    case KIND_POST_ONLY:
        RunPostOnlyJob();
        if (m_pTarget)
            m_pTarget->PostCompareFinished();
        break;
    case KIND_FREE_LINES: {
        stLineListHeader* lines = m_pLines;
        m_pLines = nullptr;
        FreeLineList(lines);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bFreed = true;
        m_freed.notify_all();
        break;
    }
    case KIND_LOADER:
        if (m_pFile) {
            stFileJob* job = m_pFile;
            m_pFile = nullptr;
            m_nResult = RunFileJob(job);
        }
        break;
    default:
        break;
    }
    return nullptr;
}

int RunFileOperation(const stFileJob& step, bool& done)
{
    CMainTextWrapper& engine = *step.m_pEngine;
    done = false;
    switch (step.m_nOperation) {
    case 0:
        if (engine.IsFileDirty(step.m_nSlot) != 1)
            return 0;
        done = true;
        return engine.LoadFile(step.m_nSlot, step.m_pFile);
    case 2:
        engine.ResetFileState(step.m_nSlot);
        [[fallthrough]];
    case 1:
        engine.CountLines(step.m_nSlot);
        done = true;
        return 0;
    default:
        return 0;
    }
}

int RunFileJob(stFileJob* job)
{
    if (!job)
        return 0;
    std::unique_ptr<stFileJob> owned(job);
    stLoadWords& words = *job->m_pWords;
    words.m_aError[job->m_nFile].store(0, std::memory_order_release);
    tdxPageCore* page = job->m_pPage;
    CMainTextWrapper* engine = job->m_pEngine;
    CTextFile* file = job->m_pFile;
    if (page && engine && file && !page->IsPageClosing()) {
        file->MapWholeFile(nullptr);
        bool done = false;
        const int result = RunFileOperation(*job, done);
        if (result != 0) {
            words.m_aError[job->m_nFile].store(result, std::memory_order_release);
            words.Notify();
            return result;
        }
        if (done && job->m_nSlot == 1 && engine->IsThreeWay()) {
            tdxList<std::string, const std::string&> scratch(10);
            engine->CopyBlock(1, 2, false, &scratch);
        }
    }
    words.m_aProgress[job->m_nFile].store(100, std::memory_order_release);
    words.Notify();
    return 0;
}

namespace {

// Whether the file opens for reading as the loader opens it (the process's own rights, not
// the real user's that access() asks about).
bool CanOpen(const wxString& path)
{
    uint64_t size = 0;
    wxString why;
    const int fd = tdxio::OpenRegularReadOnly(path.wc_str(), size, why);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// The hunk lists a job made or replaced, handed to the GUI thread to free.
struct stOldLists {
    std::unique_ptr<tdxResult> m_list12;
    std::unique_ptr<tdxResult> m_list23;

    // Once the GUI thread let go of them: a million-line pair's lists take long to free.
    void FreeLater()
    {
        tdxdispose::Delete(m_list12.release());
        tdxdispose::Delete(m_list23.release());
    }
};

// A compare that ended without refusing an encoding change leaves the change in force.
void ForgetEncodingsBefore(tdxPageCore& page)
{
    if (tdSessionDetails* session = page.GetSessionRecord())
        for (int32_t& before : session->m_aEncodingBefore)
            before = kNoEncoding;
}

class tdxCompareRun {
public:
    explicit tdxCompareRun(stCompareJob* job) : m_job(job), m_page(*job->m_pPage) {}

    void Run();

private:
    bool Stopped() const
    {
        uint32_t stop = 0;
        return tdxGetEngineApp().GetJobRecord(m_page.GetProgressJobId(), &stop, nullptr) && stop != 0;
    }
    bool Quiet() const { return (m_job->m_nFlags & JOB_QUIET) != 0; }
    bool Present(int file) const
    {
        tdSessionDetails* session = m_page.GetSessionRecord();
        return session && session->IsFilePresent(file);
    }
    void Cursor(bool wait)
    {
        if (!Quiet())
            m_page.PostToGui([page = &m_page, wait] { page->SetJobCursor(wait); });
    }
    // The job stops before its end: the page gets its busy word back, its Go buttons unless
    // told to keep them, no result once the job began to load, then the message (when there
    // is one) and, after a failed encoding change, the refresh that loads the files again.
    struct stEarlyEnd {
        bool keepGoButtons = false;
        wxString message{};
        wxString caption{};
        bool refresh = false;
        // A file that cannot be read (1 or 2), with the file layer's reason: told as the
        // page tells every path it cannot take, and given up by its pane, so that the other
        // file is compared alone and stays drawn.
        int unreadable = 0;
        wxString path{};
        wxString reason{};
    };
    void EndEarly(const stEarlyEnd& end);
    void EndEarly() { EndEarly(stEarlyEnd{}); }
    // The file's own reason for a failed load, the path first.
    static wxString LoadFailure(CTextFile& file, int error);
    bool Load();
    bool Compare(uint8_t a, uint8_t b, int fileA, int fileB, tdxResult& list, bool& failed);
    void FinalStep();

    std::unique_ptr<stCompareJob> m_job;
    tdxPageCore& m_page;
    CTextModes* m_view = nullptr;
    CMainTextWrapper* m_engine = nullptr;
    CTextFile* m_files[3] = {};
    // Set once loading begins: from then on the model no longer holds the last compare.
    bool m_bLoading = false;
    std::shared_ptr<stOldLists> m_old = std::make_shared<stOldLists>();
};

void tdxCompareRun::EndEarly(const stEarlyEnd& end)
{
    // The progress field says how the job ended: the last step's "Complete" would read as
    // the compare's own end. Posted as the steps post theirs, so it comes after them.
    const int word = Stopped() ? tdxProgress::ST_ABORTED : !end.message.empty() ? tdxProgress::ST_FAILURE : 0;
    if (word && !m_page.IsPageClosing())
        if (stProgressTextItem* item = NewStringItem(tdxProgress::StatusText(word))) {
            item->m_nState = 1;
            item->m_nFinal = 1;
            item->m_nJobId = int32_t(m_page.GetProgressJobId());
            item->m_nCompareMode = m_page.GetCompareMode();
            item->m_pOwner = &m_page;
            tdxGetEngineApp().PostProgressText(item, false);
        }
    m_page.PostToGui([page = &m_page, end, lost = m_bLoading, old = m_old, stopped = word == tdxProgress::ST_ABORTED] {
        old->FreeLater();
        if (!end.refresh)
            ForgetEncodingsBefore(*page);
        page->FinishJob({.keepGoButtons = end.keepGoButtons, .resultLost = lost, .stopped = stopped});
        if (end.unreadable)
            if (CTextModes* view = page->GetMainView())
                view->GiveUpUnreadableFile(end.unreadable, end.path, end.reason);
        if (!end.message.empty())
            page->ShowJobMessage(end.message, end.caption);
        if (end.refresh)
            page->PostRefreshCommand();
    });
}

wxString tdxCompareRun::LoadFailure(CTextFile& file, int error)
{
    const wxString path(file.GetFileName());
    wxString why = file.GetLastError();
    if (why.empty()) {
        const uint32_t format = file.GetFormat();
        if ((format == 1 || format == 4) && file.GetSize() % 2 != 0)
            why = _("The file holds an odd number of bytes, so it is no 16-bit text.");
        else if (error == 88)
            why = _("Unable to allocate memory!");
        else
            why = _("The file could not be read.");
    }
    return why.StartsWith(path) ? why : path + "\n" + why;
}

void tdxCompareRun::Run()
{
    if (m_page.IsPageClosing())
        return EndEarly();
    m_view = m_page.GetMainView();
    if (!m_view || !m_view->GetOwnerPage())
        return EndEarly();
    Cursor(true);
    const int mode = m_page.GetCompareMode();
    if (tdxapp::IsTextMode(mode) && !m_job->m_bPanesReady && !Quiet())
        return EndEarly();
    if (!m_page.m_nBusy.load(std::memory_order_acquire))
        return EndEarly();
    if (mode != 3)
        return FinalStep();

    m_engine = m_view->GetFacade();
    for (int file = 1; file <= 3; ++file)
        m_files[file - 1] = m_view->GetFile(file);
    if (!Load())
        return;

    auto list12 = std::make_unique<tdxResult>(&m_page);
    auto list23 = std::make_unique<tdxResult>(&m_page);
    if (Stopped()) {
        m_engine->ClearAll();
        return EndEarly();
    }
    bool failed = false;
    if (!Compare(0, 1, 0, 1, *list12, failed) || !Compare(3, 2, 2, 1, *list23, failed))
        return;
    // The pair 2-3 list was made with file 3 as side 1: mirror it.
    for (stDiffHunk* h = list23->GetFirstRecord(false); h && h->m_nKind != 0; h = h->m_pNext) {
        std::swap(h->m_nFirst1, h->m_nFirst2);
        std::swap(h->m_nLast1, h->m_nLast2);
        switch (h->m_nKind) {
        case 'a': h->m_nKind = 'd'; break;
        case 'd': h->m_nKind = 'a'; break;
        case 'f': h->m_nKind = 'g'; break;
        case 'g': h->m_nKind = 'f'; break;
        default: break;
        }
    }
    list12->BuildIndex();
    list23->BuildIndex();

    m_page.m_nModelSwap.store(1, std::memory_order_release);
    tdxResult* new12 = list12.release();
    tdxResult* new23 = list23.release();
    m_old->m_list12.reset(m_view->ExchangeResult(1, new12));
    m_old->m_list23.reset(m_view->ExchangeResult(2, new23));
    m_page.m_nModelSwap.store(0, std::memory_order_release);
    ReachStep(COMPARE_STEP_BUILD_VIEW);

    if (Stopped()) {
        m_engine->ClearAll();
        return EndEarly({.keepGoButtons = true});
    }
    if (!m_files[0] || !m_files[1] || !m_files[2])
        return EndEarly();
    if (!m_engine->BuildView(new12, new23, m_files[0], m_files[1], m_files[2])) {
        if (Stopped()) {
            m_engine->ClearAll();
            return EndEarly({.keepGoButtons = true});
        }
        return EndEarly({.message = _("Unable to allocate memory!"), .caption = "Message"});
    }
    if (Stopped()) {
        m_engine->ClearAll();
        return EndEarly({.keepGoButtons = true});
    }
    FinalStep();
}

bool tdxCompareRun::Load()
{
    tdSessionDetails* session = m_page.GetSessionRecord();
    const uint32_t present[3] = {session->m_aFilePresent[0], session->m_aFilePresent[1], session->m_aFilePresent[2]};
    tdxAppState* state = tdxGetAppState();
    const tdxapp::stCountLinesResult fit =
        tdxapp::CountLines(false, present, false, m_files[0], m_files[1], m_files[2], &m_page,
                           state ? uint32_t(state->GetShowProgress() != 0) : 1u, tdxGetEngineApp().GetFreeMemory());
    // From here on the job works on files that may differ from those the panes show.
    m_bLoading = true;
    if (fit.m_bCancelled) {
        EndEarly();
        return false;
    }
    if (fit.m_bTooBig) {
        EndEarly({.message = _("Unable to allocate memory!"), .caption = "Message"});
        return false;
    }
    if (!m_engine->HasModel())
        m_engine->CreateModel(0, 0);
    m_engine->SetOptions(uint32_t(m_view->IsFileGivenToModel(1)), uint32_t(m_view->IsFileGivenToModel(2)),
                         uint32_t(m_view->IsFileGivenToModel(3)));

    stLoadWords words;
    for (int file = 0; file < 3; ++file) {
        words.m_aError[file] = 0;
        words.m_aProgress[file] = file == 2 || !Present(file + 1) ? (file == 2 ? 100 : 0) : 50;
    }
    std::vector<std::unique_ptr<tdxThread>> loaders;
    bool started = true;
    const uint8_t slots[2] = {0, 1};
    for (int file = 0; file < 2 && started; ++file) {
        if (!Present(file + 1) || !m_files[file])
            continue;
        auto* record = new stFileJob;
        record->m_nSlot = slots[file];
        record->m_nFile = file;
        record->m_pWords = &words;
        record->m_pPage = &m_page;
        record->m_pEngine = m_engine;
        record->m_pFile = m_files[file];
        auto loader = std::make_unique<tdxThread>(record, tdxThread::KIND_LOADER);
        started = loader->Start();
        if (started)
            loaders.push_back(std::move(loader));
    }
    if (started) {
        std::unique_lock<std::mutex> lock(words.m_mutex);
        words.m_changed.wait(lock, [&] { return words.AnyError() || (words.Settled(0) && words.Settled(1) && words.Settled(2)); });
    }
    // The loaders write the words: none may outlive them.
    for (auto& loader : loaders)
        loader->Wait();
    if (!started) {
        EndEarly();
        return false;
    }
    for (int file = 0; file < 2; ++file) {
        const int error = words.m_aError[file].load(std::memory_order_acquire);
        if (error == 0)
            continue;
        if (Stopped()) {
            EndEarly();
        } else if (error == 88 && m_files[file]->GetLastError().empty()) {
            EndEarly({.message = _("Unable to allocate memory!"), .caption = "Message"});
        } else {
            // A failed encoding change is told, and the refresh reads the files again as
            // they were read before (the Go buttons stay as they were, so it may run).
            const bool reload = (m_job->m_nFlags & JOB_RELOAD) != 0;
            // A file gone since is told by that refresh, which finds it missing: not twice.
            const wxString path(m_files[file]->GetFileName());
            const bool gone = !wxFileName::FileExists(path);
            if (!reload || (!gone && !CanOpen(path))) {
                // Any other file that cannot be read leaves its pane, told once with its
                // reason; the other file is compared alone and stays drawn.
                EndEarly({.keepGoButtons = reload,
                          .unreadable = file + 1,
                          .path = path,
                          .reason = LoadFailure(*m_files[file], error)});
                return false;
            }
            EndEarly({.keepGoButtons = true,
                      .message = gone ? wxString() : LoadFailure(*m_files[file], error),
                      .caption = _("Tandemix File Error!"),
                      .refresh = true});
        }
        return false;
    }
    return true;
}

bool tdxCompareRun::Compare(uint8_t a, uint8_t b, int fileA, int fileB, tdxResult& list, bool& failed)
{
    int code = 0;
    const bool ok = m_files[fileA] && m_files[fileB] && m_page.GetCompareMode() == 3 && !(a == 3) &&
                    m_engine->CompareFiles(a, b, &list, &code);
    if (ok)
        return true;
    list.Clear();
    list.AddFields(0, 0, 0, 0, 0);
    failed = true;
    if (Stopped() || code == -1) {
        m_engine->ClearAll();
        EndEarly();
        return false;
    }
    if (code == 88) {
        EndEarly({.message = _("Unable to allocate memory!"), .caption = "Message"});
        return false;
    }
    // A side not loaded (a closed file): the pair keeps the all-zero hunk.
    return true;
}

void tdxCompareRun::FinalStep()
{
    const bool quiet = Quiet();
    m_page.PostToGui([page = &m_page, quiet, old = m_old] {
        ForgetEncodingsBefore(*page);
        page->RedrawPairAfterCompare();
        page->EndJobNormally(quiet);
        old->FreeLater();
    });
}

} // namespace

void RunCompareJob(stCompareJob* job)
{
    if (!job)
        return;
    if (!job->m_pPage) {
        delete job;
        return;
    }
    tdxCompareRun(job).Run();
}
