#pragma once
// Output messages as records, and the batch of records posted to a window.
//
// Ownership: a posted batch belongs to its event; a handler reads it (or moves the
// records out) through GetBatch, and the batch is freed with the last copy of the event,
// also when nobody handles it. Posting may run on any thread (wxQueueEvent); the source
// queue of PostOutputBatch must not be touched by another thread during the move.
#include <wx/clntdata.h>
#include <wx/event.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

// One output message. Flag kAttachToLine: a list line made from a block shows it as its
// client object (each line gets its own copy).
struct OUTWINSTRUCT : public wxClientData {
    static constexpr int32_t kAttachToLine = 8;

    OUTWINSTRUCT() = default;
    OUTWINSTRUCT(const OUTWINSTRUCT&) = default;
    OUTWINSTRUCT& operator=(const OUTWINSTRUCT&) = default;
    ~OUTWINSTRUCT() override = default;

    std::wstring m_strText;
    std::wstring m_strText2;
    int32_t m_aWords[5] = {0, 0, 0, 0, 0};
    int32_t m_nFlags = 0;
};

struct stOutputBatch {
    std::deque<OUTWINSTRUCT> m_records;
    int32_t m_nWord = 0;
};

// The event that carries a batch (id -1).
class tdxOutputRecordsEvent : public wxCommandEvent {
public:
    tdxOutputRecordsEvent(wxEventType type, std::shared_ptr<stOutputBatch> batch);
    wxEvent* Clone() const override { return new tdxOutputRecordsEvent(*this); }
    const std::shared_ptr<stOutputBatch>& GetBatch() const { return m_batch; }

private:
    std::shared_ptr<stOutputBatch> m_batch;
};

wxDECLARE_EVENT(tdEVT_OUTPUT_RECORDS, tdxOutputRecordsEvent);

// Posts one record made of the texts, five words and the flags; the batch word is the
// flags. Nothing is posted to a null handler. True when posted.
bool PostOutputRecord(wxEvtHandler* pTarget, const wchar_t* pText, const wchar_t* pText2, int32_t nWord1,
                      int32_t nWord2, int32_t nWord3, int32_t nWord4, int32_t nWord5, int32_t nFlags);
// Moves every record of the queue, in order, into a new batch and posts it; the queue is
// left empty (also with a null handler, which posts nothing). True when posted.
bool PostOutputBatch(wxEvtHandler* pTarget, std::deque<OUTWINSTRUCT>& records, int32_t nWord);
