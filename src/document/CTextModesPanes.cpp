#include "document/CTextModes.h"

#include "document/tdxPageCore.h"

void CTextModes::SetActivePane(int pane, bool markPositioned, bool /*noScroll*/, bool /*fromUser*/)
{
    if (!m_pPage || !m_pPage->GetSessionRecord())
        return;
    if (pane == 2) {
        if (markPositioned)
            SetPairPositioned(1);
        m_nActivePane = 2;
    } else if (pane == 1) {
        if (markPositioned)
            m_nPositioned12 = 1;
        m_nCurrentPair = 1;
        m_nActivePane = 1;
    }
    m_pNavigation->SetFilePair(m_nCurrentPair);
    m_pPage->m_nPendingActivation = 0;
}

bool CTextModes::IsReady(bool /*full*/) const
{
    return false;
}

bool CTextModes::HasSecondFilePane()
{
    return false;
}

ItdxNavPane* CTextModes::GetLineDetailPane(int /*which*/)
{
    return nullptr;
}

ItdxNavPane* CTextModes::GetMapList(int /*pair*/)
{
    return nullptr;
}



void CTextModes::UpdateMapMarker(int /*pair*/, bool /*repaint*/) {}

bool CTextModes::ShowActiveLineWindow()
{
    return false;
}

bool CTextModes::IsVerticalScrollSynchronised()
{
    return true;
}
void CTextModes::RedrawPanes() {}
void CTextModes::ClearPaneRows(int /*pane*/) {}
void CTextModes::RefreshScrollAndPanes(bool /*erase*/) {}
void CTextModes::RefreshStrip() {}
void CTextModes::FocusActivePane() {}
void CTextModes::ResetPaneViews(bool /*keepFilePanes*/, bool /*keepLineHidden*/) {}
void CTextModes::RedrawSelectedLines() {}
void CTextModes::SyncScroll() {}
void CTextModes::RepaintLineDetails() {}
void CTextModes::SelectAndCenter(int /*pane*/, int32_t /*row*/) {}
int CTextModes::GetSelectedRow(int /*pane*/)
{
    return -1;
}
