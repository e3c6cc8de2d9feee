/*
 * Adapts the live compare page to what printing and the changed-file prompt ask for. It stores
 * nothing but the page reference: the session record and the view are looked up again whenever
 * they are needed, and when one is gone the answer is neutral, such as an empty path, no rows or
 * pair 1. File numbers count from 1 and become array slots after a range check. The page creates
 * the adapter on first use and destroys it through its own deleter.
 */
#include "document/tdxPagePrint.h"

#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "panes/CListCtrlText3Ex.h"

void tdMDIChildFrame::tdxPagePrintDeleter::operator()(tdxPagePrint* print) const
{
    // The delete stands here because tdxPagePrint is a complete type in this file, which its
    // destructor needs in order to run.
    delete print;
}

tdxPagePrint& tdMDIChildFrame::GetPagePrint()
{
    // Later calls return the same object, so a reference taken earlier stays good as long as the
    // page keeps it.
    if (!m_pPagePrint)
        m_pPagePrint.reset(new tdxPagePrint(*this));
    return *m_pPagePrint;
}

tdSessionDetails* tdxPagePrint::Session() const
{
    return m_page.GetSessionRecord();
}

CTextModes* tdxPagePrint::View() const
{
    return m_page.GetMainView();
}

// File 3 is slot 2. A missing view and a number outside 1 to 3 both give null, which HasPane,
// GetPaneRowCount and DrawTextItem depend on.
CListCtrlText3Ex* tdxPagePrint::Pane(int file) const
{
    CTextModes* view = View();
    return view && file >= 1 && file <= 3 ? view->m_pFilePane[file - 1] : nullptr;
}

bool tdxPagePrint::HasSession() const
{
    return Session() != nullptr;
}

int tdxPagePrint::GetCompareMode() const
{
    return m_page.GetCompareMode();
}

wxString tdxPagePrint::GetFilePath(int file) const
{
    const tdSessionDetails* session = Session();
    return session && file >= 1 && file <= 3 ? wxString(session->GetPath(file)) : wxString();
}

bool tdxPagePrint::IsFileLoaded(int file) const
{
    const tdSessionDetails* session = Session();
    return session && session->IsFilePresent(file);
}

int tdxPagePrint::GetViewFilter() const
{
    return m_page.m_nViewFilter;
}

CMainTextWrapper* tdxPagePrint::GetFacade() const
{
    CTextModes* view = View();
    return view ? view->GetFacade() : nullptr;
}

int32_t tdxPagePrint::GetResultCount(int pair) const
{
    CTextModes* view = View();
    const tdxResult* list = view ? view->GetResult(pair) : nullptr;
    // -1 means there is no view or no result list, which a caller can tell from 0, a list without
    // entries.
    return list ? list->GetCount() : -1;
}

bool tdxPagePrint::HasPane(int file) const
{
    return Pane(file) != nullptr;
}

int32_t tdxPagePrint::GetPaneRowCount(int file) const
{
    CListCtrlText3Ex* pane = Pane(file);
    return pane ? pane->GetRowCount() : 0;
}

void tdxPagePrint::DrawTextItem(int file, int32_t row, wxDC& dc, const wxRect& rect)
{
    CListCtrlText3Ex* pane = Pane(file);
    if (!pane)
        return;
    stDrawItemInfo info;
    info.m_nCtlType = 0;
    info.m_nItemAction = 0;
    info.m_nItemID = row;
    info.m_pDC = &dc;
    info.m_nLeft = rect.x;
    info.m_nTop = rect.y;
    // The record holds edges and not sizes: x 10 with width 200 gives left 10 and right 210, one
    // past the last column.
    info.m_nRight = rect.x + rect.width;
    info.m_nBottom = rect.y + rect.height;
    // A non-zero first word tells the renderer that the row goes to paper.
    m_page.ItdxComparePage::DrawTextItem(static_cast<uint8_t>(file), info, pane);
}

void tdxPagePrint::SetPrinting(int printing)
{
    m_page.SetPrinting(printing);
}

int tdxPagePrint::GetCurrentPair() const
{
    CTextModes* view = View();
    return view ? view->GetCurrentPair() : 1;
}

void tdxPagePrint::SetCurrentPair(int pair)
{
    if (CTextModes* view = View())
        view->SetCurrentPair(pair);
}

wxWindow* tdxPagePrint::GetPrintWindow() const
{
    return &m_page;
}

wxDateTime tdxPagePrint::GetStoredTime(int file) const
{
    const tdSessionDetails* session = Session();
    // Stored values of 0 and below give an invalid wxDateTime; 1000 would be one second after the
    // start of 1970 UTC.
    if (!session || file < 1 || file > 3 || session->m_aModTime[file - 1] <= 0)
        return wxDateTime();
    return wxDateTime(wxLongLong(session->m_aModTime[file - 1]));
}

void tdxPagePrint::SetStoredTime(int file, const wxDateTime& time)
{
    tdSessionDetails* session = Session();
    if (!session || file < 1 || file > 3)
        return;
    // An invalid time is written as -1, which GetStoredTime turns back into an invalid one.
    session->m_aModTime[file - 1] = time.IsValid() ? time.GetValue().GetValue() : -1;
}

void tdxPagePrint::SetReloadAll(int reloadAll)
{
    m_page.SetMarksOtherFileWhenChanged(reloadAll != 0);
}
