#pragma once
// The compare page as printing and the changed-file prompt see it: reads the page's
// session record, controller and panes, draws printed rows through the page's own row
// drawer, and writes the page's printing word, the controller's current pair, the stored
// modification times and the changed-file check word. The page owns it for its whole
// life, so a printout holding it by weak reference sees the page go. GUI thread only.
#include "dialogs/tdxChangedFilesView.h"
#include "dialogs/tdxPrintSource.h"

class tdMDIChildFrame;
class CTextModes;
class CListCtrlText3Ex;
class tdSessionDetails;

class tdxPagePrint : public tdxPrintSource, public tdxChangedFilesView {
public:
    explicit tdxPagePrint(tdMDIChildFrame& page) : m_page(page) {}

    // tdxPrintSource.
    bool HasSession() const override;
    int GetCompareMode() const override;
    // Both interfaces: the session record's path of file 1 to 3.
    wxString GetFilePath(int file) const override;
    bool IsFileLoaded(int file) const override;
    int GetViewFilter() const override;
    CMainTextWrapper* GetFacade() const override;
    int32_t GetResultCount(int pair) const override;
    bool HasPane(int file) const override;
    int32_t GetPaneRowCount(int file) const override;
    void DrawTextItem(int file, int32_t row, wxDC& dc, const wxRect& rect) override;
    void SetPrinting(int printing) override;
    int GetCurrentPair() const override;
    void SetCurrentPair(int pair) override;
    wxWindow* GetPrintWindow() const override;

    // tdxChangedFilesView. Stored times are milliseconds; 0 (closed since) and -1
    // (unreadable) read as no time.
    wxDateTime GetStoredTime(int file) const override;
    void SetStoredTime(int file, const wxDateTime& time) override;
    void SetReloadAll(int reloadAll) override;

private:
    tdSessionDetails* Session() const;
    CTextModes* View() const;
    CListCtrlText3Ex* Pane(int file) const;

    tdMDIChildFrame& m_page;
};
