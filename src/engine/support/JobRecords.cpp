/*
 * Requests on a job id funnel into one switch under the mutex: the named methods fill a request
 * through Serve, UpdateJobRecord answers in place, and the callers read their results from the
 * returned copy. A record comes into being with the first update for its id and lives until it is
 * removed.
 */
#include "engine/support/JobRecords.h"

#include <algorithm>

void tdxJobRecords::UpdateJobRecord(stPrgrsStartStopParams* pRequest)
{
    if (!pRequest)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The iterator stays valid because the lock is held until return; the search is linear over
    // the records.
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [&](const stPrgrsStartStopParams& r) { return r.m_nId == pRequest->m_nId; });
    bool bFound = it != m_records.end();

    switch (pRequest->m_nOperation) {
    case OP_QUERY:
        if (bFound) {
            pRequest->m_nFound = 1;
            pRequest->m_nCount = it->m_nCount;
            pRequest->m_nStop = it->m_nStop;
        } else {
            pRequest->m_nFound = 0;
            pRequest->m_nCount = 0;
            pRequest->m_nStop = 1;
        }
        break;
    case OP_UPDATE: {
        // The change is made on a copy, which then replaces the old record or is appended, so even
        // an unknown action on a new id leaves a record with count 0.
        stPrgrsStartStopParams rec;
        if (bFound)
            rec = *it;
        else
            rec.m_nId = pRequest->m_nId;
        switch (pRequest->m_nAction) {
        case ACT_COUNT_UP:
            // Counting down has no floor, so a negative count restarts from zero here: -1 becomes
            // 1, not 0.
            if (rec.m_nCount < 0)
                rec.m_nCount = 0;
            ++rec.m_nCount;
            break;
        case ACT_COUNT_DOWN:
            --rec.m_nCount;
            break;
        case ACT_SET_STOP:
            rec.m_nStop = 1;
            // Only the two stop actions hand the count back; the counting actions leave the
            // request's count as it was.
            pRequest->m_nCount = rec.m_nCount;
            break;
        case ACT_CLEAR_STOP:
            rec.m_nStop = 0;
            pRequest->m_nCount = rec.m_nCount;
            break;
        default:
            break;
        }
        if (bFound)
            *it = rec;
        else
            m_records.push_back(rec);
        break;
    }
    case OP_REMOVE:
        if (bFound)
            m_records.erase(it);
        break;
    default:
        pRequest->m_nFound = 0;
        break;
    }
}

namespace {

// Serves one request for an id and hands it back with the answers.
stPrgrsStartStopParams Serve(tdxJobRecords& records, uint32_t nId, uint8_t nOperation, uint8_t nAction = 0)
{
    stPrgrsStartStopParams req;
    req.m_nId = nId;
    req.m_nOperation = nOperation;
    req.m_nAction = nAction;
    // The mutex is not recursive, so a caller must not hold it here.
    records.UpdateJobRecord(&req);
    return req;
}

} // namespace

void tdxJobRecords::CountJob(uint32_t nId, bool bUp)
{
    Serve(*this, nId, OP_UPDATE, bUp ? ACT_COUNT_UP : ACT_COUNT_DOWN);
}

int64_t tdxJobRecords::SetStopFlag(uint32_t nId, bool bStop)
{
    // Flag and count are handled under one lock, so the answer is the count at the moment the flag
    // changed.
    return Serve(*this, nId, OP_UPDATE, bStop ? ACT_SET_STOP : ACT_CLEAR_STOP).m_nCount;
}

bool tdxJobRecords::GetJobRecord(uint32_t nId, uint32_t* pStop, int64_t* pCount)
{
    stPrgrsStartStopParams req = Serve(*this, nId, OP_QUERY);
    bool bFound = req.m_nFound != 0;
    // A raw query answers stop 1 for an unknown id; here that becomes 0.
    if (pStop)
        *pStop = bFound ? req.m_nStop : 0;
    if (pCount)
        *pCount = bFound ? req.m_nCount : 0;
    return bFound;
}

void tdxJobRecords::RemoveJobRecord(uint32_t nId)
{
    Serve(*this, nId, OP_REMOVE);
}

size_t tdxJobRecords::GetRecordCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.size();
}
