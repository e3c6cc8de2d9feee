/*
 * Carries out the job ends that arrive as heap records, queues words to a window and spells a
 * session's options as switch text. Each end takes ownership of its record first, so the early
 * returns free it too, and then acts on the page the record names. The posts only queue an event:
 * true means it was queued, not that it was handled.
 */
#include "document/tdxPageJobEnds.h"

#include "app/tdxAppState.h"
#include "document/tdxPageCore.h"
#include "document/tdxReport.h"

#include <wx/filefn.h>

#include <memory>

wxDEFINE_EVENT(tdEVT_MAIN_WORDS, tdxWordsEvent);
wxDEFINE_EVENT(tdEVT_MAIN_WORD, tdxWordsEvent);

void EndJobMarkingValid(stJobEndRecord* record)
{
    std::unique_ptr<stJobEndRecord> owned(record);
    tdxPageCore* page = record ? record->m_pPage : nullptr;
    if (!page)
        return;
    // Both branches clear the busy word. The mark is set again below because EndJobNormally is
    // given no request for it and FinishJob returns before its own when the session is gone.
    if (page->m_nBusy.load(std::memory_order_acquire))
        page->EndJobNormally();
    else
        page->FinishJob({.markResultsValid = true});
    page->SetResultsValid(1);
}

void EndJobWritingReport(stReportJobRecord* record)
{
    std::unique_ptr<stReportJobRecord> owned(record);
    tdxPageCore* page = record ? record->m_pPage : nullptr;
    if (!page)
        return;
    page->WriteReport(record->m_strPath, record->m_nReportType);
    if (const tdxAppState* state = tdxGetAppState(); state && !state->GetStartupFolder().empty())
        wxSetWorkingDirectory(state->GetStartupFolder());
}

bool PostWordsToMainWindow(wxEvtHandler* target, const std::array<int32_t, 5>& words)
{
    if (!target)
        return false;
    // The queue takes ownership of the event, so it must be on the heap and is not deleted here.
    wxQueueEvent(target, new tdxWordsEvent(tdEVT_MAIN_WORDS, words));
    return true;
}

bool PostWordToMainWindow(wxEvtHandler* target, int32_t word)
{
    if (!target)
        return false;
    wxQueueEvent(target, new tdxWordsEvent(tdEVT_MAIN_WORD, {word, 0, 0, 0, 0}));
    return true;
}

// Every switch ends in a space, so the pieces join without separators. With mode -1, a session in
// mode 3, case and white space ignored and VIEW_DIFFERENT, the text is "-rio -i -b -ne ".
wxString BuildSwitchText(const tdxPageCore& page, int mode, bool allLines)
{
    const tdSessionDetails* session = page.GetSessionRecord();
    if (!session)
        return wxString();
    if (allLines)
        return "-a ";
    if (mode < 0)
        mode = session->GetCompareMode();
    if (mode != 3 && mode != 4)
        return wxString();
    const stIgnoreOptions& ignore = session->m_ignore;
    wxString text = "-rio ";
    if (ignore.m_nCase)
        text += "-i ";
    if (ignore.m_nBlankLines)
        text += "-B ";
    if (ignore.m_nWhiteSpace)
        text += "-b ";
    if (ignore.m_nTabs)
        text += "-itb ";
    if (ignore.m_nLineEnds)
        text += "-lt ";
    switch (page.m_nViewFilter) {
    case VIEW_DIFFERENT: text += "-ne "; break;
    case VIEW_MATCHING: text += "-m "; break;
    case VIEW_ALL: text += "-a "; break;
    default: break;
    }
    return text;
}
