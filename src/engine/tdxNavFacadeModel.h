/*
 * Adapts the text facade to the interface the navigator reads rows, differences and equal parts
 * through. Calls are forwarded to the facade, which is borrowed and can be exchanged or set to
 * null at any time through SetFacade. Without one the row queries answer 0, so the navigator sees
 * an empty model.
 */
#pragma once
// The navigator's view of the model, read through the facade and its guard.
#include "engine/CMainTextWrapper.h"
#include "engine/navigation/CNavigation.h"

class tdxNavFacadeModel : public ItdxNavModel {
public:
    explicit tdxNavFacadeModel(CMainTextWrapper* facade) : m_pFacade(facade) {}
    void SetFacade(CMainTextWrapper* facade) { m_pFacade = facade; }
    CMainTextWrapper* GetFacade() const { return m_pFacade; }

    int32_t GetRowOfLine(uint8_t slot, int32_t line) override
    {
        return line > 0 && m_pFacade ? int32_t(m_pFacade->GetRowOfLine(slot, line)) : 0;
    }
    int32_t GetRowCount(uint8_t slot) override { return m_pFacade ? m_pFacade->GetRowCount(slot) : 0; }
    uint8_t GetRowState(uint8_t slot, int32_t row) override
    {
        // Rows count from 1. A row outside 1 to the slot's row count reads as state 0 and is never
        // passed to GetLineState.
        if (!m_pFacade || row < 1 || row > m_pFacade->GetRowCount(slot))
            return 0;
        return m_pFacade->GetLineState(slot, row, false);
    }
    int32_t GetDiffRow(uint8_t slot, int32_t k) override { return m_pFacade ? m_pFacade->GetDiffRow(slot, k) : 0; }
    int32_t GetEqualRow(uint8_t slot, int32_t k) override { return m_pFacade ? m_pFacade->GetEqualRow(slot, k) : 0; }
    int32_t GetDiffRowIndex(uint8_t slot, int32_t row) override
    {
        return m_pFacade ? m_pFacade->GetDiffRowIndex(slot, row) : 0;
    }
    int32_t GetEqualRowIndex(uint8_t slot, int32_t row) override
    {
        return m_pFacade ? m_pFacade->GetEqualRowIndex(slot, row) : 0;
    }

private:
    CMainTextWrapper* m_pFacade;
};
