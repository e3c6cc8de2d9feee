#pragma once
// Progress and cancellation of one long step of a compare job. Lives on
// the stack of the function that runs the step, counts as a running job of
// its page, posts its texts to the main window through the application
// and answers the step's loops whether they may go on.
//
// A stop is cleared only when a compare job starts (the job calls
// tdxEngineApp::SetStopFlag(id, false)); a new step never clears it, so a
// stop set between two steps still stops the next one.
#include <atomic>
#include <cstdint>
#include <wx/string.h>

class tdxEngineOwner;

// A progress text for the main window; the receiver frees it with
// FreeStringItem.
struct stProgressTextItem {
    wchar_t* m_pText = nullptr;  // owned, null for an empty text
    int32_t m_nWord1 = -1;
    int32_t m_nWord2 = 0;
    int32_t m_nPercent = 0;
    int32_t m_nState = 0;        // 1 in percentage and final records, 0 when a step begins
    int32_t m_nJobId = 0;
    int32_t m_nCompareMode = -1;
    int32_t m_nWord7 = 0;
    uint8_t m_nBegin = 0;        // the record begins a step
    uint8_t m_nFinal = 0;        // the record carries a final status
    tdxEngineOwner* m_pOwner = nullptr;
};

// A new record holding a copy of the text (no text for an empty one);
// null when memory runs out.
stProgressTextItem* NewStringItem(const wxString& strText);
void FreeStringItem(stProgressTextItem* pItem);

class tdxProgress {
public:
    enum { ST_COMPLETE = 2, ST_FAILURE = 3, ST_INCOMPLETE = 4, ST_ABORTED = 5 };

    explicit tdxProgress(tdxEngineOwner* pOwner);
    ~tdxProgress();
    tdxProgress(const tdxProgress&) = delete;
    tdxProgress& operator=(const tdxProgress&) = delete;

    void Begin(const wxString& strText, const uint32_t& nShown);
    void BeginNumbered(uint32_t nNumber, const uint32_t& nShown);
    void Start(const uint64_t& nTotal, const wxString& strText, const uint32_t& nShown);
    void StartNumbered(const uint64_t& nTotal, uint32_t nNumber, const uint32_t& nShown);
    void SetRange();
    // 0 when the step must stop, else 1.
    int Update(const uint64_t& nPosition);
    // Asked once per line by the long loops: the two stop words are read here, and only a
    // change of either asks the job record.
    int CheckContinue()
    {
        if (!m_bStopped && m_pAppStop->load(std::memory_order_acquire) == m_nAppStopSnap &&
            (!m_pPageStop || m_pPageStop->load(std::memory_order_acquire) == m_nPageStopSnap))
            return 1;
        return MayGoOn() ? 1 : 0;
    }
    void End(int nStatus);
    void Abort(int nStatus);

    uint64_t GetTotal() const { return m_nTotal; }
    uint64_t GetPosition() const { return m_nPosition; }
    uint32_t IsShown() const { return m_nShown; }
    int32_t GetJobId() const { return m_nJobId; }

    static wxString StatusText(int nStatus);

private:
    bool MayGoOn();
    void Snapshot();
    int ShowPercent(uint64_t nPosition);
    void Post(stProgressTextItem* pItem);
    bool IsCurrentJob();

    uint64_t m_nTotal = 0;
    uint64_t m_nPosition = 0;
    wxString m_strStep;
    int32_t m_nJobId = 0;
    wxString m_strStatus;
    uint32_t m_nPercentCounter = 1;
    uint64_t m_nPercentUnit = 0;
    uint32_t m_nShown = 0;
    uint32_t m_nAppStopSnap = 0;
    uint32_t m_nRedrawSnap = 0;
    uint32_t m_nPageStopSnap = 0;
    tdxEngineOwner* m_pOwner = nullptr;
    // The application's stop counter and the page's stop word (null without a page).
    const std::atomic<uint32_t>* m_pAppStop = nullptr;
    const std::atomic<uint32_t>* m_pPageStop = nullptr;
    int32_t m_nLastPercent = -1; // last percentage posted
    bool m_bStopped = false;     // once stopped, a step stays stopped
};
