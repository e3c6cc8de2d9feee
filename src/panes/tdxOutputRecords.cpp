/*
 * Packs output records into a shared batch and queues it as an event on a window. Both public
 * functions fill a batch and leave the queueing to Post; clones of the event share the batch
 * through its pointer instead of copying the records.
 */
#include "panes/tdxOutputRecords.h"

#include <utility>

wxDEFINE_EVENT(tdEVT_OUTPUT_RECORDS, tdxOutputRecordsEvent);

tdxOutputRecordsEvent::tdxOutputRecordsEvent(wxEventType type, std::shared_ptr<stOutputBatch> batch)
    : wxCommandEvent(type, wxID_ANY), m_batch(std::move(batch))
{
}

namespace {

bool Post(wxEvtHandler* pTarget, std::shared_ptr<stOutputBatch> batch)
{
    if (!pTarget)
        return false;
    // wxQueueEvent takes ownership of the event, so it is not deleted here.
    wxQueueEvent(pTarget, new tdxOutputRecordsEvent(tdEVT_OUTPUT_RECORDS, std::move(batch)));
    return true;
}

} // namespace

bool PostOutputRecord(wxEvtHandler* pTarget, const wchar_t* pText, const wchar_t* pText2, int32_t nWord1,
                      int32_t nWord2, int32_t nWord3, int32_t nWord4, int32_t nWord5, int32_t nFlags)
{
    if (!pTarget)
        return false;
    OUTWINSTRUCT record;
    // A null text is stored as empty, since a wstring must not be assigned from a null pointer.
    record.m_strText = pText ? pText : L"";
    record.m_strText2 = pText2 ? pText2 : L"";
    const int32_t words[5] = {nWord1, nWord2, nWord3, nWord4, nWord5};
    std::copy(std::begin(words), std::end(words), record.m_aWords);
    record.m_nFlags = nFlags;
    auto batch = std::make_shared<stOutputBatch>();
    batch->m_records.push_back(std::move(record));
    batch->m_nWord = nFlags;
    return Post(pTarget, std::move(batch));
}

bool PostOutputBatch(wxEvtHandler* pTarget, std::deque<OUTWINSTRUCT>& records, int32_t nWord)
{
    auto batch = std::make_shared<stOutputBatch>();
    // The queue is drained before Post looks at the target.
    while (!records.empty()) {
        batch->m_records.push_back(std::move(records.front()));
        records.pop_front();
    }
    batch->m_nWord = nWord;
    return Post(pTarget, std::move(batch));
}
