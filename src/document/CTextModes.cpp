#include "document/CTextModes.h"

#include "document/tdxPageCore.h"

CTextModes::CTextModes(tdxPageCore* page, int threeWay)
    : m_pPage(page), m_pFacade(std::make_unique<CMainTextWrapper>(page)),
      m_pNavigation(std::make_unique<CNavigation>(page)), m_navModel(m_pFacade.get()),
      m_nThreeWay(threeWay)
{
    m_pFacade->DeleteModel();
    ResetPerCompare();
    m_pNavigation->SetController(this);
    m_pNavigation->SetFilePair(1);
    m_pNavigation->SetNavMode(4);
}

CTextModes::~CTextModes()
{
    for (auto& file : m_aFile) {
        if (file)
            file->Close(true);
        file.reset();
    }
    m_pResult12.reset();
    m_pResult23.reset();
    m_pFacade->DeleteModel();
}

void CTextModes::ResetPerCompare()
{
    std::fill(std::begin(m_aCurrentRow), std::end(m_aCurrentRow), -1);
    m_nResultShown12 = m_nResultShown23 = 0;
    std::fill(std::begin(m_aFileGiven), std::end(m_aFileGiven), 1);
    std::fill(std::begin(m_aFileGivenModel), std::end(m_aFileGivenModel), 1);
    m_nAtFirst12 = m_nAtFirst23 = m_nAtLast12 = m_nAtLast23 = 0;
    m_nPositioned12 = m_nPositioned23 = 0;
    for (auto& pair : m_aChangeCount)
        pair[0] = pair[1] = 0;
}

void CTextModes::SetCaretLine(int32_t line, int pane)
{
    if (line < 0)
        return;
    if (pane == 1)
        m_nCaretLine1 = line;
    else if (pane == 2)
        m_nCaretLine2 = line;
    else if (m_nActivePane == 3 || (m_nActivePane == 2 && m_nCurrentPair == 2))
        m_nCaretLine2 = line;
    else
        m_nCaretLine1 = line;
}

int32_t CTextModes::GetCaretLine(int pane) const
{
    if (pane == 1 || (pane != 2 && m_nCurrentPair == 1))
        return m_nCaretLine1;
    return m_nCaretLine2;
}

void CTextModes::SetPairPositioned(int value)
{
    (m_nCurrentPair == 2 ? m_nPositioned23 : m_nPositioned12) = value;
}

void CTextModes::ResetNavigation(int mode, int pair)
{
    m_pNavigation->SetFilePair(pair);
    m_pNavigation->SetNavMode(mode);
    m_pNavigation->SetDiffStartA(-1, pair);
    m_pNavigation->SetDiffStartB(-1, pair);
    m_pNavigation->SetCaretLine(-1);
    m_pNavigation->SetTopLines(1, 1, pair);
}

CTextFile* CTextModes::GetFile(int file) const
{
    return file >= 1 && file <= 3 ? m_aFile[file - 1].get() : nullptr;
}

bool CTextModes::IsFileLoaded(int file) const
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    return session && session->IsFilePresent(file) && GetFile(file) != nullptr;
}

tdxResult* CTextModes::GetPairResult() const
{
    if (m_nCurrentPair == 1)
        return m_pResult12.get();
    if (m_nCurrentPair == 2)
        return m_pResult23.get();
    return nullptr;
}

int CTextModes::GetChangeCount(int pair) const
{
    const int p = pair == 0 ? m_nCurrentPair : pair;
    return p == 1 || p == 2 ? m_aChangeCount[p - 1][0] : 0;
}

void CTextModes::SetChangeCount(int value, int pair)
{
    const int p = pair == 0 ? m_nCurrentPair : pair;
    if (p == 1 || p == 2)
        m_aChangeCount[p - 1][0] = value;
}

int CTextModes::GetMergeCount(int pair) const
{
    const int p = pair == 0 ? m_nCurrentPair : pair;
    return p == 1 || p == 2 ? m_aChangeCount[p - 1][1] : 0;
}

void CTextModes::SetMergeCount(int value, int pair)
{
    const int p = pair == 0 ? m_nCurrentPair : pair;
    if (p == 1 || p == 2)
        m_aChangeCount[p - 1][1] = value;
}

int CTextModes::GetStateFlags() const
{
    return (m_nMissing12 ? 1 : 0) | (m_nIdentical12 && !m_nNotComparable12 ? 4 : 0) |
           (m_nNotComparable12 ? 16 : 0);
}

bool CTextModes::IsPair12Ready() const
{
    if (!m_pPage || !m_pPage->GetSessionRecord() || m_nCurrentPair != 1)
        return false;
    if (m_pPage->m_nBusy.load(std::memory_order_acquire))
        return false;
    return IsFileLoaded(1) && IsFileLoaded(2) && m_aLineCount[0] >= 1 && m_aLineCount[1] >= 1;
}

bool CTextModes::CloseFile(int file, bool /*recompare*/, bool /*noNewObject*/, bool /*teardown*/)
{
    if (!m_pPage || m_pPage->m_nBusy.load(std::memory_order_acquire))
        return false;
    if (file < 1 || file > 3)
        return true;
    if (auto& object = m_aFile[file - 1]) {
        object->Close(false);
        object.reset();
    }
    if (tdSessionDetails* session = m_pPage->GetSessionRecord()) {
        session->m_aFilePresent[file - 1] = 0;
        session->m_aModTime[file - 1] = 0;
    }
    return true;
}

ItdxNavModel* CTextModes::GetNavModel()
{
    return m_pFacade->HasModel() ? &m_navModel : nullptr;
}

int CTextModes::GetViewFilter()
{
    return m_pPage ? m_pPage->m_nViewFilter : VIEW_ALL_LINES;
}
