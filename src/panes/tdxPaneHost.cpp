#include "panes/tdxPaneHost.h"

#include "engine/CMainTextWrapper.h"

TDScrollBar* ItdxNavController::GetFilePanelItem(int code)
{
    ItdxComparePage* page = GetOwner();
    if (!page)
        return nullptr;
    switch (code) {
    case 0:
        return page->m_aPaneBar[0];
    case 1:
        return page->m_aPaneBar[1];
    case 5:
        return page->m_aPaneBar[3];
    default:
        return nullptr;
    }
}

void ItdxNavController::GetPaneState(int file, int32_t& line)
{
    if (file < 1 || file > 3)
        return;
    line = m_aCurrentState[file - 1] > 1 ? 0 : m_aCurrentLine[file - 1];
}

void ItdxNavController::GetCaretLineKind(int file, int32_t& state)
{
    if (file >= 1 && file <= 3)
        state = m_aCurrentState[file - 1];
}

int32_t ItdxNavController::MapDisplayLine(int slot, int32_t row, int /*file*/, int printing)
{
    ItdxComparePage* page = GetOwner();
    if (!page || !page->GetPaneSession() || (printing && page->m_nPrinting))
        return row;
    CMainTextWrapper* facade = GetFacade();
    if (!facade)
        return row;
    const auto f = static_cast<uint8_t>(slot);
    switch (page->m_nViewFilter) {
    case VIEW_DIFFERENT:
        return facade->GetDiffRow(f, row + 1) - 1;
    case VIEW_MATCHING:
        return facade->GetEqualRow(f, row + 1) - 1;
    default:
        return row;
    }
}

CMainTextWrapper* ItdxComparePage::GetFacade()
{
    ItdxNavController* controller = GetController();
    return controller ? controller->GetFacade() : nullptr;
}

bool ItdxComparePage::IsTextMode()
{
    const tdxPaneSessionDetails* session = GetPaneSession();
    return session && (session->m_nCompareMode == 3 || session->m_nCompareMode == 4);
}

bool ItdxComparePage::AnyFileLoaded()
{
    const tdxPaneSessionDetails* session = GetPaneSession();
    return session && (session->m_aFilePresent[0] || session->m_aFilePresent[1] || session->m_aFilePresent[2]);
}

bool ItdxComparePage::RowsAllowed()
{
    if (!GetPaneSession() || IsBusy() || !IsTextMode())
        return false;
    CMainTextWrapper* facade = GetFacade();
    return facade && facade->IsViewBuilt() && AnyFileLoaded();
}

int ItdxNavController::GetPanesFlag() { return 0; }

void ItdxNavController::RefreshScrollAndPanes(int /*erase*/) {}

int ItdxComparePage::DrawTextItem(uint8_t, stDrawItemInfo&, wxWindow*) { return 1; }
int ItdxComparePage::DrawLineDetailItem(uint8_t, stDrawItemInfo&, wxWindow*) { return 1; }
int ItdxComparePage::DrawMapItem(uint8_t, stDrawItemInfo&, wxWindow*) { return 1; }
