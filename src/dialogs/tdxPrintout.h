#pragma once
// Puts one compare page on paper or into the print preview: every page has a header (the
// compared files' paths with the print date and time, and a rule), a body between the
// header rule and the footer rule, and a footer (a rule and "Page: N"). Kind 0 prints the
// listing of the whole two-way result; kinds 1 to 3 list one file's display rows. Margins
// are at least 5 mm left, 15 mm top, 5 mm right and 10 mm bottom.
//
// The page is held by a weak reference: a printout whose page has gone prints empty
// pages. While it paginates or draws a page, the application's printing flag is set (the
// renderer then marks no current difference); while a body is drawn, the colour table
// holds the print colours and the page's printing word is set. Both are undone before the
// call returns. GUI thread only.
#include "dialogs/tdxPrintJob.h"
#include "dialogs/tdxPrintListing.h"
#include "dialogs/tdxPrintSource.h"

#include <wx/cmndata.h>
#include <wx/font.h>
#include <wx/prntbase.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

struct tdxPrintPageInfo {
    int m_nCurrentPage = 0;
    int64_t m_nPageCount = 0;
};

class tdxPrintout : public wxPrintout {
public:
    using PrintKind = tdxprint::tdxPrintKind;

    tdxPrintout(tdxPrintSource* page, int kind, const wxChar* title);
    ~tdxPrintout() override;

    wxPrintData& GetPrintData() { return *m_pPrintData; }
    void SetPrintData(const wxPrintData& data);
    // With data: copied whole. Without: the page-setup data takes the printout's own print
    // settings (and the paper size they give); its margins stay.
    void SetPageSetupData(const wxPageSetupDialogData* data);
    const wxPageSetupDialogData& GetPageSetupData() const { return *m_pPageSetupData; }
    // Runs when a print job begins, after its print dialog and before any page, with the
    // user's choice and the page count; a check that answers false (having told why) cancels
    // the job. Without a job to read the choice from it is not asked.
    using BeginCheck = std::function<bool(const tdxprint::stJobChoice& choice, int lastPage)>;
    void SetBeginCheck(BeginCheck check) { m_fnBeginCheck = std::move(check); }
    // The settings of the printer that prints this printout, through which its job is found,
    // and the window the job's progress box belongs to; set for one job by
    // tdxprint::RunPrintJob (null: a printer of its own prints the pages as the library hands
    // them over).
    void SetJobPrinter(const wxPrintData* settings, wxWindow* parent);
    // Whether pagination will find lines: what a print job needs before its dialog shows.
    bool HasLines() const { return CountLines() > 0; }

    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    void OnBeginPrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndPrinting() override;
    bool OnPrintPage(int page) override;

    // Results of the last pagination.
    int64_t GetLineCount() const { return m_nLineCount; }
    int32_t GetLinesPerPage() const { return m_nLinesPerPage; }
    int64_t GetPageCount() const { return m_pPageInfo ? m_pPageInfo->m_nPageCount : 0; }
    // The margin lines of the last page set up, in logical units.
    wxRect2DDouble GetMarginRect() const;
    // The body of a page: below the header rule and above the footer rule.
    wxRect GetTextRect(wxDC& dc) const;

    // Lines of the whole result, as pagination counts them.
    int64_t CountResultLines() const;

private:
    tdxPrintSource* Source() const { return m_page.get(); }
    bool IsTextMode() const;
    // The printed lines of the kind; -1 outside the text modes (the count is kept).
    int64_t CountLines() const;
    int HeaderLines() const;
    void SetupScale(wxDC& dc);
    void SetupPageScale(wxDC& dc);
    void Paginate();
    void PrintHeader(wxDC& dc);
    void PrintFooter(wxDC& dc, int page);
    void PrintBody(wxDC& dc);
    void PrintResultRows(wxDC& dc, const wxRect& body);
    void PrintFileRows(wxDC& dc, const wxRect& body, int file);
    int RowStep(wxDC& dc) const;

    wxWeakRef<tdxPrintSource> m_page;
    std::unique_ptr<tdxPrintPageInfo> m_pPageInfo;
    int32_t m_nLinesPerPage = 0;
    std::unique_ptr<wxPrintData> m_pPrintData;
    std::unique_ptr<wxPageSetupDialogData> m_pPageSetupData;
    wxFont m_font;
    double m_dMmFactor = 1;
    double m_dLeft = 0, m_dTop = 0, m_dRight = 0, m_dBottom = 0;
    int m_nPageWidthMm = 0, m_nPageHeightMm = 0;
    int64_t m_nLineCount = 0;
    int m_nKind = tdxprint::PRINT_RESULT;
    tdxprint::tdxListingWalker m_walker;
    // What the kept page starts of the walker were made from.
    std::vector<int64_t> m_walkKey;
    BeginCheck m_fnBeginCheck;
    const wxPrintData* m_pJobSettings = nullptr; // not owned
    wxWindow* m_pJobParent = nullptr;            // not owned
    std::unique_ptr<tdxprint::tdxPrintJob> m_pJob;
};
