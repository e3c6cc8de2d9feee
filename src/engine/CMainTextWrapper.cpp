/*
 * Owns the compare model and forwards calls to it behind a guard; when the guard fails, callers
 * get a neutral answer such as 0, null or -1, and a file counts as needing a load. A compare runs
 * from CreateModel through LoadFile and CompareFiles, which fills a result list, to BuildView,
 * which turns the lists into aligned rows for the reading methods. The view-built flag is shared
 * by these steps: it goes down before the model is rebuilt, freed or handed over, and comes up
 * after the rows are complete.
 */
#include "engine/CMainTextWrapper.h"

#include <new>

#include "engine/diff/CDiff.h"
#include "engine/EngineHost.h"
#include "engine/model/tdxResult.h"
#include "engine/support/tdxOutcome.h"

CMainTextWrapper::CMainTextWrapper(tdxEngineOwner* pOwner) : m_pOwner(pOwner) {}

CMainTextWrapper::~CMainTextWrapper()
{
    // The flag goes down before the model is freed, so that a reader testing it is told first that
    // there are no rows.
    m_nViewBuilt.store(0, std::memory_order_release);
    m_pModel.reset();
}

// The owner is tested first because the next test reads through it. The acquire load of the
// disabled flag pairs with the release store in CreateModel.
bool CMainTextWrapper::Usable() const
{
    return m_pOwner && m_pOwner->m_nModelSwap.load(std::memory_order_acquire) == 0 &&
           m_nDisabled.load(std::memory_order_acquire) == 0 && m_pModel;
}

// Leaves out the swap word, so it also passes while that word is raised. It asks for a session as
// well, because SetOptions reads the file-present flags from it.
bool CMainTextWrapper::UsableForWorker() const
{
    return m_pOwner && m_pOwner->GetSession() && m_nDisabled.load(std::memory_order_acquire) == 0 &&
           m_pModel;
}

// ---- life of the model

int CMainTextWrapper::CreateModel(uint32_t bThreeWay, uint32_t bDisabled)
{
    if (!m_pOwner)
        return 0;
    // A model created disabled exists and the call still answers 1, but the guarded calls give
    // their empty answers.
    m_nDisabled.store(bDisabled, std::memory_order_release);
    m_nViewBuilt.store(0, std::memory_order_release);
    // The old model is freed before the new one is allocated, so the two are not in memory
    // together. If the allocation fails the pointer stays null, the call answers 0 and the guard
    // keeps failing.
    m_pModel.reset();
    m_pModel.reset(new (std::nothrow) CText3ModeResultWrapper(m_pOwner, bThreeWay));
    return m_pModel ? 1 : 0;
}

void CMainTextWrapper::DeleteModel()
{
    if (!m_pOwner)
        return;
    m_nViewBuilt.store(0, std::memory_order_release);
    m_pModel.reset();
}

// Once moved from, the pointer is null, so the guard fails from here on until CreateModel makes
// another model.
std::unique_ptr<CText3ModeResultWrapper> CMainTextWrapper::ReleaseModel()
{
    m_nViewBuilt.store(0, std::memory_order_release);
    return std::move(m_pModel);
}

bool CMainTextWrapper::HasModel() const { return Usable(); }

uint32_t CMainTextWrapper::IsThreeWay() const { return Usable() ? m_pModel->IsThreeWay() : 0; }

void CMainTextWrapper::SetOptions(uint32_t nOpt1, uint32_t nOpt2, uint32_t nOpt3)
{
    if (!UsableForWorker())
        return;
    tdxSessionCore* s = m_pOwner->GetSession();
    // The option of an absent file is passed as 0, whatever the caller gave; the third option goes
    // through unchanged.
    m_pModel->SetOptions(s->m_aFilePresent[0] ? nOpt1 : 0, s->m_aFilePresent[1] ? nOpt2 : 0, nOpt3);
}

// ---- loading and comparing

uint8_t CMainTextWrapper::IsFileDirty(uint8_t f) const { return Usable() ? m_pModel->NeedsLoad(f) : 1; }

void CMainTextWrapper::MarkFileDirty(uint8_t f)
{
    if (Usable())
        m_pModel->MarkNeedsLoad(f, true, nullptr);
}

int CMainTextWrapper::LoadFile(uint8_t f, CTextFile* pFile)
{
    // Here -1 means that the guard failed and the file was not touched.
    return Usable() ? m_pModel->LoadFile(f, pFile) : -1;
}

void CMainTextWrapper::CountLines(uint8_t f)
{
    if (Usable())
        m_pModel->CountLines(f);
}

void CMainTextWrapper::CopyBlock(uint8_t nFrom, uint8_t nTo, bool bCopyTexts,
                                 tdxList<std::string, const std::string&>* pStrings)
{
    if (Usable())
        m_pModel->CopyLines(nFrom, nTo, bCopyTexts, pStrings);
}

void CMainTextWrapper::ResetFileState(uint8_t f)
{
    if (Usable())
        m_pModel->ResetFileState(f);
}

void CMainTextWrapper::ClearFile(uint8_t f)
{
    if (Usable())
        m_pModel->ClearFile(f);
}

void CMainTextWrapper::ClearAll()
{
    // The guard is tested again for each of the four slots.
    for (uint8_t f = 0; f < 4; ++f)
        ClearFile(f);
}

// There are three outcomes. 0 means the compare was not started, and *pCode is then left as it
// was; tdxDone means pResult is filled; tdxFailed means the differ ran and gave up, with its code
// in *pCode.
int CMainTextWrapper::CompareFiles(uint8_t a, uint8_t b, tdxResult* pResult, int* pCode,
                                   stDiffTimings* pTimings)
{
    if (!m_pOwner)
        return 0;
    const int32_t n0 = GetLineCount(a), n1 = GetLineCount(b);
    stTextLine* head0 = GetFileLines(a);
    stTextLine* head1 = GetFileLines(b);
    // A loaded side of no lines (an empty file) is compared as any other: the hunks are all
    // the other side's lines. A side without lines that was never loaded, or was let go
    // (a closed file), is not compared.
    const auto loaded = [this](uint8_t f, int32_t n) { return n > 0 || (n == 0 && !m_pModel->NeedsLoad(f)); };
    // The order matters: the heads are null when the guard fails, and testing them first keeps the
    // lambda from reaching through a missing model. A count of 0 alone cannot tell an empty file
    // from one that was not loaded, so NeedsLoad decides.
    if (!head0 || !head1 || !pResult || !loaded(a, n0) || !loaded(b, n1))
        return 0;
    int rc = 0;
    {
        // The inner block destroys the differ, and whatever it holds, before its result is looked
        // at.
        CDiff diff(m_pOwner, this);
        diff.m_pResult = pResult;
        // The list starts with a head node that is no line itself, so the differ is given the node
        // after it.
        diff.m_pFirstNode0 = head0->m_pNext;
        diff.m_pFirstNode1 = head1->m_pNext;
        diff.m_u32LineCount0 = static_cast<uint32_t>(n0);
        diff.m_u32LineCount1 = static_cast<uint32_t>(n1);
        diff.m_pTimings = pTimings;
        rc = diff.Run(a, b);
    }
    if (rc == tdxOk)
        return tdxDone;
    if (pCode)
        *pCode = rc;
    return tdxFailed;
}

int CMainTextWrapper::BuildView(tdxResult* pList12, tdxResult* pList23, CTextFile* pFile1, CTextFile* pFile2,
                                CTextFile* pFile3)
{
    // The swap word is not tested here, unlike in Usable, so the rows can be built while that word
    // turns readers away.
    if (!m_pOwner || m_nDisabled.load(std::memory_order_acquire) || !m_pModel)
        return 0;
    m_nViewBuilt.store(0, std::memory_order_release);
    m_pModel->BuildView(pList12, pList23, pFile1, pFile2, pFile3);
    // The count goes up even when the build ends without a view, because the old rows are gone
    // either way: a cache filled at count 4 must not be used at 5. The flag is stored last, so a
    // reader that sees it set also sees the new rows and the new count.
    m_nViewCount.fetch_add(1, std::memory_order_acq_rel);
    const uint32_t built = m_pModel->IsViewBuilt();
    m_nViewBuilt.store(built, std::memory_order_release);
    return static_cast<int>(built);
}

// ---- reading

int32_t CMainTextWrapper::GetLineCount(uint8_t f) const { return Usable() ? m_pModel->GetLineCount(f) : 0; }
int32_t CMainTextWrapper::GetRowCount(uint8_t f) const { return Usable() ? m_pModel->GetRowCount(f) : 0; }
int32_t CMainTextWrapper::GetEqualLineCount(uint8_t f) const
{
    return Usable() ? m_pModel->GetEqualCount(f) : 0;
}
int32_t CMainTextWrapper::GetChangedLineCount(uint8_t f) const
{
    return Usable() ? m_pModel->GetChangedCount(f) : 0;
}

int32_t CMainTextWrapper::GetDiffRowCount(uint8_t f) const
{
    // Not gated by the disabled flag.
    if (!m_pOwner || m_pOwner->m_nModelSwap.load(std::memory_order_acquire) != 0 || !m_pModel)
        return 0;
    // Rows that differ in this file are its changed lines plus its fillers: 3 changed and 2
    // fillers give 5.
    return m_pModel->GetChangedCount(f) + m_pModel->GetFillerCount(f);
}

uint64_t CMainTextWrapper::GetFileSize(uint8_t f) const { return Usable() ? m_pModel->GetFileSize(f) : 0; }

int32_t CMainTextWrapper::GetMaxLineLength(uint8_t f, bool bColumns) const
{
    if (!Usable())
        return 0;
    // The longest line is measured in display columns or by its length, as bColumns asks; the two
    // need not be the same line.
    return bColumns ? m_pModel->GetLongestColumns(f) : m_pModel->GetLongestLine(f);
}

stTextLine* CMainTextWrapper::GetFileLines(uint8_t f) const
{
    return Usable() ? m_pModel->GetLineList(f) : nullptr;
}

// Copies the record of line n, or of row n when bByLine is false, so callers read a copy and not
// the node itself. The copy is cleared first and stays so when the guard fails. True says only
// that the model was asked, not that it has such a line.
bool CMainTextWrapper::ReadRecord(uint8_t f, int32_t n, bool bByLine, stTextLine& out) const
{
    out = stTextLine{};
    if (!Usable())
        return false;
    m_pModel->GetLineRecord(f, n, bByLine, &out);
    return true;
}

// The fallback 0 is also the state of an equal line, so check IsViewBuilt before trusting a run of
// zeros.
uint8_t CMainTextWrapper::GetLineState(uint8_t f, int32_t n, bool bByLine) const
{
    stTextLine r;
    return ReadRecord(f, n, bByLine, r) ? r.m_nState : 0;
}

uint8_t CMainTextWrapper::GetLineKind(uint8_t f, int32_t n, bool bByLine) const
{
    stTextLine r;
    return ReadRecord(f, n, bByLine, r) ? r.m_nKind : 0;
}

uint32_t CMainTextWrapper::GetLineHunkNumber(uint8_t f, int32_t n, bool bByLine) const
{
    stTextLine r;
    return ReadRecord(f, n, bByLine, r) ? r.m_nHunk : 0;
}

// Goes from a file line to its row; GetLineOfRow goes the other way.
uint32_t CMainTextWrapper::GetRowOfLine(uint8_t f, int32_t nLine) const
{
    stTextLine r;
    return ReadRecord(f, nLine, true, r) ? r.m_nRow : 0;
}

// An edited line answers its edit, not the stored text. The pointer is the one held in the record
// and no copy is made, so it must not be freed or kept past a change to the line or the model.
// Read it with the length from GetLineLength.
const char* CMainTextWrapper::GetLineText(uint8_t f, int32_t n, bool bByLine) const
{
    stTextLine r;
    if (n == 0 || !ReadRecord(f, n, bByLine, r))
        return nullptr;
    if ((r.m_nFlags & TL_EDITED) && r.m_pEdit)
        return r.m_pEdit->m_pBytes;
    return r.m_pText;
}

uint32_t CMainTextWrapper::GetLineLength(uint8_t f, int32_t n, bool bByLine) const
{
    stTextLine r;
    if (n < 1 || !ReadRecord(f, n, bByLine, r))
        return 0;
    // The length of the text GetLineText answers: a reader of an edited line must not run
    // past the edit with the stored text's length.
    if ((r.m_nFlags & TL_EDITED) && r.m_pEdit)
        return r.m_pEdit->m_nLength;
    return r.m_nLength;
}

// Answers -1 when no record could be read, so that this differs from a line without TABs. Clamp it
// before computing a size.
int32_t CMainTextWrapper::GetLineTabCount(uint8_t f, int32_t n, bool bByLine) const
{
    stTextLine r;
    if (n < 1 || !ReadRecord(f, n, bByLine, r))
        return -1;
    return static_cast<int32_t>(r.m_nTabs);
}

int32_t CMainTextWrapper::GetLineOfRow(uint8_t f, int32_t nRow) const
{
    return Usable() ? m_pModel->GetLineOfRow(f, nRow) : 0;
}

int32_t CMainTextWrapper::GetDiffRow(uint8_t f, int32_t k) const { return Usable() ? m_pModel->GetDiffRow(f, k) : 0; }
int32_t CMainTextWrapper::GetEqualRow(uint8_t f, int32_t k) const
{
    return Usable() ? m_pModel->GetEqualRow(f, k) : 0;
}

// Needs a session besides the guard, as does GetEqualRowIndex; without one the answer is 0.
int32_t CMainTextWrapper::GetDiffRowIndex(uint8_t f, int32_t nRow) const
{
    return Usable() && m_pOwner->GetSession() ? m_pModel->GetDiffRowIndex(f, nRow) : 0;
}

int32_t CMainTextWrapper::GetEqualRowIndex(uint8_t f, int32_t nRow) const
{
    return Usable() && m_pOwner->GetSession() ? m_pModel->GetEqualRowIndex(f, nRow) : 0;
}

// Gives the model's own node, not a copy, so writing to it changes the model. When the guard fails
// pLine and pLast are not written, so set them beforehand.
stTextLine* CMainTextWrapper::GetLineNode(uint8_t f, int32_t n, bool bByLine, int32_t* pLine, uint8_t* pLast) const
{
    if (!Usable())
        return nullptr;
    return m_pModel->GetLineNode(f, n, bByLine, nullptr, pLine, pLast);
}

stTextLine* CMainTextWrapper::GetLineRecord(uint8_t f, int32_t n, bool bByLine) const
{
    return GetLineNode(f, n, bByLine);
}

// ---- editing forms

int CMainTextWrapper::SaveFile(CTextFile* pFile, const wchar_t* pPath, uint32_t nCode)
{
    if (!pFile || !pPath || !Usable())
        return 0;
    return m_pModel->SaveFile(pFile, pPath, nCode);
}

// On a failed guard the answer is 0 and neither output is written.
int CMainTextWrapper::GetEditedLine(uint8_t f, int32_t n, bool bByLine, char** ppText, uint32_t* pLength)
{
    return Usable() ? m_pModel->GetEditedText(f, n, bByLine, ppText, pLength) : 0;
}

stTextLine* CMainTextWrapper::RemoveNextLine(uint8_t f, int32_t n, stTextLine* pNode)
{
    return Usable() ? m_pModel->RemoveNextLine(f, n, pNode) : nullptr;
}

int CMainTextWrapper::BuildThreeWay(int32_t nMargin) { return Usable() ? m_pModel->BuildThreeWay(nMargin) : 0; }

// When the guard fails pTwin keeps the value it had, so test the returned node before using it.
stTextLine* CMainTextWrapper::InsertLines(uint8_t f, const stTextLine* pRecord, stTextLine* pAfter,
                                          stTextLine*& pTwin)
{
    return Usable() ? m_pModel->InsertLines(f, pRecord, pAfter, pTwin) : nullptr;
}

// pText must come from new char[], and the caller must not use or free it after the call,
// whichever branch runs.
void CMainTextWrapper::SetLineText(uint8_t f, int32_t n, bool bByLine, bool bPending, char* pText, uint32_t nLength)
{
    if (Usable())
        m_pModel->SetLineText(f, n, bByLine, bPending, pText, nLength);
    else
        delete[] pText; // handed over: released even when no model takes it
}

// ---- forms of the second differ

int CMainTextWrapper::ReadLineText(uint8_t, int32_t, char*, uint32_t) { return 0; }
