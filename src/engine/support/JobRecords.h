#pragma once
// Job records: per job id (one per compare session) a stop flag and the
// number of its long steps that run. Reached from the GUI thread, the
// compare worker and the loader threads; one mutex guards the records, so
// no request is ever dropped.
#include <cstdint>
#include <mutex>
#include <vector>

// A stored record, and also the request record of UpdateJobRecord.
struct stPrgrsStartStopParams {
    uint32_t m_nId = 0;
    uint8_t m_nOperation = 0;  // request: 0 update, 1 query, 2 remove
    uint8_t m_nAction = 0;     // update: 0 count up, 1 count down, 2 set stop, 3 clear stop
    uint32_t m_nStop = 0;      // 1 when a stop was requested (out in a request)
    int64_t m_nCount = 0;      // running steps (out in a request)
    uint8_t m_nFound = 0;      // query: 1 when a record exists (out)
};

class tdxJobRecords {
public:
    enum { OP_UPDATE = 0, OP_QUERY = 1, OP_REMOVE = 2 };
    enum { ACT_COUNT_UP = 0, ACT_COUNT_DOWN = 1, ACT_SET_STOP = 2, ACT_CLEAR_STOP = 3 };

    // Serves one request; answers come back in it. Null is ignored.
    void UpdateJobRecord(stPrgrsStartStopParams* pRequest);

    void CountJob(uint32_t nId, bool bUp);
    // Sets or clears the stop flag; answers the running count afterwards.
    int64_t SetStopFlag(uint32_t nId, bool bStop);
    // True with the record's stop flag and count when the id has a record;
    // otherwise false, stop 0 and count 0.
    bool GetJobRecord(uint32_t nId, uint32_t* pStop, int64_t* pCount);
    void RemoveJobRecord(uint32_t nId);

    size_t GetRecordCount();

private:
    std::mutex m_mutex;
    std::vector<stPrgrsStartStopParams> m_records; // in the order they were made
};
