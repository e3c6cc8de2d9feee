#pragma once
// What the compare engine needs of the compare page and of the application.
// The engine never includes window headers: the page and the application
// implement these interfaces later; tests use small fakes.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <wx/string.h>

#include "engine/support/JobRecords.h"
#include "engine/file/tdxCharConv.h"
#include "engine/support/tdxMemInfo.h"

class CMainTextWrapper;
struct stProgressTextItem;

// Longest path the session and file records hold (plus the terminator).
constexpr int TDX_PATH_CHARS = 783;

// The ignore options of a session, copied from the options when the page
// sets the session up.
struct stIgnoreOptions {
    int32_t m_nFirstLines = 0;     // first lines to ignore
    int32_t m_nLastLines = 0;      // last lines to ignore
    wxString m_strStartsWith;      // ignore lines starting with
    wxString m_strEndsWith;        // ignore lines ending with
    wxString m_strContains;        // ignore lines containing
    uint32_t m_nBlankLines = 0;    // ignore blank lines
    uint32_t m_nWhiteSpace = 0;    // ignore spaces and TABs
    uint32_t m_nCase = 0;          // ignore case
    uint32_t m_nTabs = 0;          // ignore TABs (follows white space)
    uint32_t m_nLineEnds = 0;      // ignore line terminators
};

// The engine's part of the session record. The page's session record
// derives from it, so the engine reads these fields without a call.
class tdxSessionCore {
public:
    virtual ~tdxSessionCore() = default;

    int32_t GetCompareMode() const { return m_nCompareMode; }
    // Path of file 1 to 3 ("" for other numbers).
    const wchar_t* GetPath(int nFile) const
    {
        return nFile >= 1 && nFile <= 3 ? m_aPath[nFile - 1] : L"";
    }
    bool IsFilePresent(int nFile) const
    {
        return nFile >= 1 && nFile <= 3 && m_aFilePresent[nFile - 1] != 0;
    }

    // 1 folder, 2 three-way folder, 3 text, 4 three-way text, 5 binary fast,
    // 6 binary smart, 7 another folder mode.
    int32_t m_nCompareMode = 3;
    uint32_t m_aFilePresent[3] = {0, 0, 0};
    wchar_t m_aPath[3][TDX_PATH_CHARS] = {};
    stIgnoreOptions m_ignore;
    uint32_t m_nJobId = 0;          // key of the session's job record
    int32_t m_nTabStopValue = 2;
};

// The compare page as the engine sees it. Words shared between the GUI
// thread and the compare workers are atomics read with acquire and
// written with release.
class tdxEngineOwner {
public:
    virtual ~tdxEngineOwner() = default;

    // The session record, null before a session exists.
    virtual tdxSessionCore* GetSession() = 0;
    // The facade of the session's current view, null when there is none.
    virtual CMainTextWrapper* GetFacade() { return nullptr; }
    // Whether the session has a current view (controller).
    virtual bool HasCurrentView() { return GetFacade() != nullptr; }
    // Drops the current view's model when a session and a current view exist; a
    // file of the model calls it when it closes for good.
    virtual void DropCurrentModel();

    // Compare mode of the session, -1 without a session record.
    virtual int GetCompareMode();
    // The session's job id used by the page's progress steps, 0 without one.
    virtual uint32_t GetProgressJobId();
    // Modes 1, 2 and 7.
    bool IsFolderMode();

    // Remembers the files' modification times; marks changed files for
    // reload unless told not to. Remembering only, `onlyFile` (1-3) names the one
    // file being read; 0 is every file. Called from the loader threads (both files
    // of a compare load at once), so implementations must be thread-safe.
    virtual int CheckFilesChanged(int /*skipCheck*/, int /*rememberOnly*/, int /*onlyFile*/) { return 0; }

    // One source character at src (never reading at or past end) to UTF-8
    // at out, for codes 3, 4 and 7; an output CR is followed by an added LF.
    // Advances src and out; answers the bytes written, 0 for U+FEFF, -1
    // when the character has no mapping. The defaults use the engine's
    // converter layer.
    virtual int ConvertCharToUtf8(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t nCode,
                                  int nStep);
    // The same for the code-page class (codes 0, 1, 6 and others), without
    // CR expansion.
    virtual int ConvertCharToUtf8Ex(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t nCode,
                                    int nStep, int nCodePage);
    // A buffer converter that gives the text the two converters above give
    // for nCode (nCodePage for the code-page class); the loader then converts
    // whole lines instead of calling them once per character. A page that
    // overrides the converters overrides this too and answers null, so that
    // the loader calls them.
    virtual std::unique_ptr<tdxUtf8Decoder> NewLineDecoder(uint32_t nCode, int nCodePage);
    // 932, 936, 949 or 950 for an East Asian text font, else nDefault.
    virtual int GetDbcsCodePage(int nDefault) { return nDefault; }
    // True when, for this code, every source character below 0x80 other
    // than CR converts to that same single byte. Lets the loader copy such
    // runs without a call per character.
    virtual bool IsAsciiIdentity(uint32_t nCode);

    // Creates a new private temporary file (mode 0600) named "/TDX-..."
    // in the temporary folder; answers its open descriptor and its path,
    // or -1.
    virtual int MakeTempFile(wxString& strPath);

    std::atomic<int32_t> m_nBusy{0};           // a compare job runs
    std::atomic<uint32_t> m_nModelSwap{0};     // new hunk lists are being installed
    std::atomic<uint32_t> m_nStopWord{0};      // changed by Stop; progress compares it
    std::atomic<uint8_t> m_nQuiet{0};          // progress shows nothing
    std::atomic<uint32_t> m_nProgressRunning{0};
    std::atomic<uint32_t> m_nProgressHiding{0};
    std::atomic<int32_t> m_nNextDiffAvail{0};
    std::atomic<int32_t> m_nPrevDiffAvail{0};
};

// The application as the engine sees it. The engine keeps a working
// default (job records, free memory from the system, no display), so that
// tools and tests run without the GUI; the application overrides what
// needs its windows.
class tdxEngineApp {
public:
    virtual ~tdxEngineApp() = default;

    // Job records (stop flag and running count per job id).
    virtual bool GetJobRecord(uint32_t nId, uint32_t* pStop, int64_t* pCount);
    virtual void CountJob(uint32_t nId, bool bUp);
    // Answers the running count of the id after the change.
    virtual int64_t SetStopFlag(uint32_t nId, bool bStop);
    virtual void RemoveJobRecord(uint32_t nId);

    // Grants nNeed bytes when the free memory is at least a tenth of the
    // total plus the need; the surplus is what remains beyond that.
    virtual bool CheckFreeMemory(uint64_t nNeed, uint64_t* pSurplus);
    // (MemFree + Buffers + Cached) in bytes, capped by the control group's
    // limit (tdxReadMemInfo); 16 MiB when unknown.
    virtual uint64_t GetFreeMemory();

    // Hands a progress-text record to the main window, which owns it from
    // then on; bUnhandled selects the second, unhandled event type. Without
    // a main window the record is freed and false answered.
    virtual bool PostProgressText(stProgressTextItem* pItem, bool bUnhandled);

    tdxJobRecords& JobRecords() { return m_jobs; }

    std::atomic<uint32_t> m_nStopCounter{0};
    std::atomic<uint32_t> m_nRedrawCounter{0};
    std::mutex m_progressMutex;

private:
    tdxJobRecords m_jobs;
};

// The installed application (a built-in default until one is installed).
tdxEngineApp& tdxGetEngineApp();
// Installs an application; nullptr restores the default. The caller keeps
// ownership and must keep it alive while the engine runs.
void tdxSetEngineApp(tdxEngineApp* pApp);
