/*
 * Lays out and draws a compare as pages with a header, a body and a footer. OnPreparePrinting
 * measures the device context and sets the page count that GetPageInfo and HasPage report;
 * OnBeginPrinting takes the print job, OnPrintPage draws one page and reports it to the job, and
 * OnEndPrinting lets the job go. SetupPageScale must run before the margins are used, in measuring
 * as in drawing. Paginate and the row printers share GetTextRect and RowStep, so a page holds as
 * many rows as were counted for it.
 */
#include "dialogs/tdxPrintout.h"

#include "app/tdxAppState.h"
#include "app/tdxCompareModes.h"
#include "engine/CMainTextWrapper.h"

#include <wx/datetime.h>
#include <wx/dc.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace tdxprint;

namespace {

constexpr int kFontPoints = 8;
constexpr int kRuleGap = 2;

// The application's printing flag, set for one scope and put back after it.
class tdxAppPrintingScope {
public:
    tdxAppPrintingScope()
    {
        if (tdxAppState* app = tdxGetAppState()) {
            m_nOld = app->GetPrinting();
            app->SetPrinting(1);
        }
    }
    ~tdxAppPrintingScope()
    {
        if (tdxAppState* app = tdxGetAppState())
            app->SetPrinting(m_nOld);
    }
    tdxAppPrintingScope(const tdxAppPrintingScope&) = delete;
    tdxAppPrintingScope& operator=(const tdxAppPrintingScope&) = delete;

private:
    int m_nOld = 0;
};

// The print colours in the application's colour table and the page's printing word, for
// one page body.
class tdxPrintColoursScope {
public:
    // The colours are swapped in either case. With mapRows false m_pPage stays null, and both the
    // constructor and the destructor then leave the page's printing word alone.
    explicit tdxPrintColoursScope(tdxPrintSource* page, bool mapRows) : m_pPage(mapRows ? page : nullptr)
    {
        // An entry may stand in one list only. Old colours are saved as they are overwritten and
        // restored in the same order, so a second save of an entry would hold a print colour and
        // win at the end.
        static const std::pair<std::vector<int>, wxColour> scheme[] = {
            {{0, 2, 3, 5, 7, 9, 13, 14, 16, 17, 18, 19}, wxColour(255, 255, 255)},
            {{10, 20}, wxColour(192, 192, 192)},
            {{1, 4, 8, 11, 12}, wxColour(0, 0, 0)},
        };
        if (tdxAppState* app = tdxGetAppState()) {
            m_pTable = &app->GetColourTable();
            for (const auto& [entries, colour] : scheme)
                for (int e : entries) {
                    m_saved.emplace_back(e, (*m_pTable)[e]);
                    (*m_pTable)[e] = colour;
                }
        }
        if (m_pPage)
            m_pPage->SetPrinting(1);
    }
    ~tdxPrintColoursScope()
    {
        // The word goes to 0, not to an earlier value, so two such scopes on one page must not
        // nest.
        if (m_pPage)
            m_pPage->SetPrinting(0);
        if (m_pTable)
            for (const auto& [e, colour] : m_saved)
                (*m_pTable)[e] = colour;
    }
    tdxPrintColoursScope(const tdxPrintColoursScope&) = delete;
    tdxPrintColoursScope& operator=(const tdxPrintColoursScope&) = delete;

private:
    tdxPrintSource* m_pPage;
    tdxColourTable* m_pTable = nullptr;
    std::vector<std::pair<int, wxColour>> m_saved;
};

// Whether the facade answers: a built view, and not closed by a compare that installs
// new results.
bool Answers(const CMainTextWrapper* facade)
{
    return facade && facade->IsViewBuilt() && facade->GetModel();
}

// A translated format with "%d" places filled in order; never used as a printf format.
wxString FillNumbers(const wxString& format, std::initializer_list<int> values)
{
    wxString out = format;
    for (int v : values) {
        // The search can start from the front each time because a filled place no longer contains
        // "%d": 12, 5 and 7 turn "%d/%d/%d" into "12/5/7". Places without a value stay as they
        // are, and values without a place are dropped.
        const size_t at = out.find(wxS("%d"));
        if (at == wxString::npos)
            break;
        out.replace(at, 2, wxString::Format(wxS("%d"), v));
    }
    return out;
}

} // namespace

tdxPrintout::tdxPrintout(tdxPrintSource* page, int kind, const wxChar* title)
    : wxPrintout(title ? title : wxS("")), m_page(page), m_pPrintData(std::make_unique<wxPrintData>()),
      m_font(wxFontInfo(kFontPoints).Family(wxFONTFAMILY_SWISS)), m_nKind(kind)
{
    m_pPageSetupData = std::make_unique<wxPageSetupDialogData>(*m_pPrintData);
    // Margins of 0 make SetupPageScale fall back to its minimums, 5 mm left and right, 15 mm at
    // the top and 10 mm at the bottom.
    m_pPageSetupData->SetMarginTopLeft(wxPoint(0, 0));
    m_pPageSetupData->SetMarginBottomRight(wxPoint(0, 0));
}

tdxPrintout::~tdxPrintout() = default;

void tdxPrintout::SetPrintData(const wxPrintData& data)
{
    *m_pPrintData = data;
}

// Null keeps the margins and takes over only the print data as it stands at this moment, so
// SetPrintData has to be called first for new settings to get through.
void tdxPrintout::SetPageSetupData(const wxPageSetupDialogData* data)
{
    if (data)
        *m_pPageSetupData = *data;
    else
        m_pPageSetupData->SetPrintData(*m_pPrintData);
}

// True also means that the source exists and has a session, which lets callers use Source()
// without a check of their own.
bool tdxPrintout::IsTextMode() const
{
    const tdxPrintSource* page = Source();
    if (!page || !page->HasSession())
        return false;
    return tdxapp::IsTextMode(page->GetCompareMode());
}

int tdxPrintout::HeaderLines() const
{
    if (!IsTextMode())
        return 0;
    return Source()->GetCompareMode() == 4 ? 3 : 2;
}

void tdxPrintout::SetupScale(wxDC& dc)
{
    dc.SetFont(m_font);
    int ppiPrinterX = 0, ppiPrinterY = 0, ppiScreenX = 0, ppiScreenY = 0;
    GetPPIPrinter(&ppiPrinterX, &ppiPrinterY);
    GetPPIScreen(&ppiScreenX, &ppiScreenY);
    if (ppiPrinterX <= 0 || ppiScreenX <= 0)
        return;
    // A printer of 600 dots per inch and a screen of 96 give 6.25, so text keeps its physical size
    // on paper. The factor below shrinks it for a preview: a device context half as wide as the
    // page gives 3.125.
    const double scale = double(ppiPrinterX) / ppiScreenX;
    int pageWidthPx = 0, pageHeightPx = 0, dcWidth = 0, dcHeight = 0;
    GetPageSizePixels(&pageWidthPx, &pageHeightPx);
    dc.GetSize(&dcWidth, &dcHeight);
    if (pageWidthPx <= 0)
        return;
    const double overall = (double(dcWidth) / pageWidthPx) * scale;
    dc.SetUserScale(overall, overall);
    // Logical units per millimetre: 600 / (6.25 * 25.4) is about 3.78, so a margin of 15 mm is
    // about 56.7 units.
    m_dMmFactor = ppiPrinterX / (scale * 25.4);
}

void tdxPrintout::SetupPageScale(wxDC& dc)
{
    GetPageSizeMM(&m_nPageWidthMm, &m_nPageHeightMm);
    // Has to come before the edges below, which are multiplied by the m_dMmFactor it sets.
    SetupScale(dc);
    const wxPoint topLeft = m_pPageSetupData->GetMarginTopLeft();
    const wxPoint bottomRight = m_pPageSetupData->GetMarginBottomRight();
    const double w = m_nPageWidthMm, h = m_nPageHeightMm;
    m_dLeft = std::max(topLeft.x, kMinMarginLeftMm) * m_dMmFactor;
    m_dTop = std::max(topLeft.y, kMinMarginTopMm) * m_dMmFactor;
    // Right and bottom are positions measured from the left and top of the page, so the larger
    // margin is the smaller value. On a page 210 mm wide a right margin of 0 gives 205 mm and one
    // of 20 gives 190 mm.
    m_dRight = std::min(w - bottomRight.x, w - kMinMarginRightMm) * m_dMmFactor;
    m_dBottom = std::min(h - bottomRight.y, h - kMinMarginBottomMm) * m_dMmFactor;
}

wxRect2DDouble tdxPrintout::GetMarginRect() const
{
    return wxRect2DDouble(m_dLeft, m_dTop, m_dRight - m_dLeft, m_dBottom - m_dTop);
}

// The distance from one row to the next, from the font and scale now set on the device context.
// Paginate and the row printers must both use it, or the rows counted for a page would not fit the
// body.
int tdxPrintout::RowStep(wxDC& dc) const
{
    return dc.GetTextExtent(wxGetTranslation(wxS("\t"))).y + 5;
}

wxRect tdxPrintout::GetTextRect(wxDC& dc) const
{
    // The header's lines start one character height above the top margin, its rule two
    // pixels below them; the footer's rule stands on the bottom margin.
    const int charH = dc.GetCharHeight();
    // With m_dTop at 56.7, a character height of 13 and two header lines this is 43 + 26 + 2 = 71,
    // and the body starts at 74.
    const int rule = int(m_dTop - charH) + HeaderLines() * charH + kRuleGap;
    const int top = rule + kRuleGap + 1;
    const int bottom = int(m_dBottom) - kRuleGap - 1;
    const int left = int(m_dLeft), right = int(m_dRight);
    // Margins that cross leave a rectangle one pixel high or wide, so Paginate gets 0 lines per
    // page instead of a body spread over the margins.
    return wxRect(wxPoint(left, top), wxPoint(std::max(left, right), std::max(top, bottom)));
}

int64_t tdxPrintout::CountResultLines() const
{
    const tdxPrintSource* page = Source();
    CMainTextWrapper* facade = page ? page->GetFacade() : nullptr;
    if (!Answers(facade))
        return 0;
    const int v = page->GetViewFilter();
    int64_t lines = 0;
    // The letters are model slots: pair 1 uses slots 0 and 1, pair 2 uses slots 2 and 3, so file 2
    // is counted once in each pair it belongs to.
    auto pair = [&](int pairNo, uint8_t a, uint8_t b) {
        lines += PairLines(facade->GetEqualLineCount(a), facade->GetEqualLineCount(b),
                           facade->GetChangedLineCount(a), facade->GetChangedLineCount(b), v,
                           page->GetResultCount(pairNo));
    };
    if (page->IsFileLoaded(1) && page->IsFileLoaded(2))
        pair(1, 0, 1);
    if (page->IsFileLoaded(2) && page->IsFileLoaded(3))
        pair(2, 2, 3);
    return lines;
}

int64_t tdxPrintout::CountLines() const
{
    const tdxPrintSource* page = Source();
    // -1 says that a session in another mode has no count here, and Paginate then keeps the line
    // count it had; 0 means there is nothing to print.
    if (!IsTextMode())
        return page && page->HasSession() ? -1 : 0;
    auto paneRows = [page](int file) -> int64_t {
        return page->HasPane(file) ? std::max(0, page->GetPaneRowCount(file)) : 0;
    };
    switch (m_nKind) {
    case PRINT_RESULT:
        return CountResultLines();
    case PRINT_FIRST:
    case PRINT_SECOND:
        return paneRows(m_nKind);
    case PRINT_THIRD:
        return page->GetCompareMode() == 4 ? paneRows(3) : 0;
    default:
        return 0;
    }
}

// Needs m_pPageInfo, which OnPreparePrinting creates first. Without a session, a device context or
// lines it returns early and leaves the page count as it was.
void tdxPrintout::Paginate()
{
    tdxPrintSource* page = Source();
    wxDC* dc = GetDC();
    if (!page || !page->HasSession() || !dc)
        return;
    if (const int64_t lines = CountLines(); lines >= 0)
        m_nLineCount = lines;
    if (m_nLineCount == 0)
        return;
    tdxAppPrintingScope printing;
    SetupPageScale(*dc);
    const wxRect body = GetTextRect(*dc);
    const int step = RowStep(*dc);
    // A body 900 units high with a step of 18 holds 50 rows, so 101 lines make 3 pages. A
    // remainder too small for a whole row stays empty.
    m_nLinesPerPage = step > 0 ? body.height / step : 0;
    m_pPageInfo->m_nPageCount = PageCount(m_nLineCount, m_nLinesPerPage);
}

void tdxPrintout::OnPreparePrinting()
{
    if (!m_pPageInfo)
        m_pPageInfo = std::make_unique<tdxPrintPageInfo>();
    Paginate();
}

void tdxPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    // With nothing to print (an empty compare, a page closed before the first draw) the
    // preview's page box holds its current page 1, an empty page; a printer takes no count
    // below 1 (the job's check then tells that nothing is printed).
    *maxPage = std::max(1, static_cast<int>(std::min<int64_t>(GetPageCount(), INT32_MAX)));
    *pageFrom = 1;
    *pageTo = kRangeLastPage;
}

// Goes by the real count, so with nothing to print page 1 is refused here although GetPageInfo
// still reports a last page of 1.
bool tdxPrintout::HasPage(int page)
{
    return page >= 1 && page <= GetPageCount();
}

// Only the pointer to the settings is kept, so they must stay alive until this is called again
// with null, which also ends a job still held.
void tdxPrintout::SetJobPrinter(const wxPrintData* settings, wxWindow* parent)
{
    m_pJobSettings = settings;
    m_pJobParent = parent;
    if (!settings)
        m_pJob.reset();
}

void tdxPrintout::OnBeginPrinting()
{
    // A preview takes no job, and neither does a printout that SetJobPrinter has not tied to a
    // printer's settings.
    if (!IsPreview() && m_pJobSettings) {
        const int pages = static_cast<int>(std::min<int64_t>(GetPageCount(), INT32_MAX));
        m_pJob = std::make_unique<tdxprint::tdxPrintJob>(*m_pJobSettings, pages, m_pJobParent);
        tdxprint::stJobChoice choice;
        if (m_pJob->IsTaken() && tdxprint::GetJobChoice(*m_pJobSettings, pages, choice)) {
            // A check set by the owner replaces the default one, which wants at least one existing
            // page: a request for pages 5 to 7 of a 3-page document is cancelled.
            const bool accepted = m_fnBeginCheck ? m_fnBeginCheck(choice, pages)
                                                 : pages > 0 && tdxprint::AsksForAPageOf(choice, pages);
            if (!accepted) {
                m_pJob->Cancel();
                return;
            }
        }
    }
    if (tdxPrintSource* page = Source(); page && page->HasSession())
        wxPrintout::OnBeginPrinting();
}

bool tdxPrintout::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void tdxPrintout::OnEndPrinting()
{
    // The job is held from OnBeginPrinting up to this point; resetting it here runs its destructor
    // before the base class is told of the end.
    m_pJob.reset();
    wxPrintout::OnEndPrinting();
}

bool tdxPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    // wxWidgets takes false as a request to stop the print job.
    if (!dc)
        return false;
    if (!m_pPageInfo)
        m_pPageInfo = std::make_unique<tdxPrintPageInfo>();
    tdxAppPrintingScope printing;
    // The row printers work out their first line from this number, so it must be set before
    // PrintBody.
    m_pPageInfo->m_nCurrentPage = page;
    SetupPageScale(*dc);
    dc->SetFont(m_font);
    PrintBody(*dc);
    // wxPrintout's own mapping of screen pixels to the page, the unit in which SetupPageScale has
    // already left the edges that the header and footer use.
    MapScreenSizeToPage();
    PrintHeader(*dc);
    PrintFooter(*dc, page);
    // Reported last, once body, header and footer are drawn. Pages without rows are reported as
    // well.
    if (m_pJob)
        m_pJob->PagePrinted(page);
    return true;
}

void tdxPrintout::PrintHeader(wxDC& dc)
{
    tdxPrintSource* page = Source();
    if (!page || !page->HasSession())
        return;
    const int charH = dc.GetCharHeight();
    const int x = int(m_dLeft);
    int y = int(m_dTop - charH);
    // Read once per page, so the header lines of one page show the same time.
    const wxDateTime now = wxDateTime::Now();
    dc.SetPen(*wxBLACK_PEN);
    // wxDateTime counts months from 0, hence the + 1.
    const wxString date = FillNumbers(wxGetTranslation(wxS("%d/%d/%d")),
                                      {now.GetMonth() + 1, now.GetDay(), now.GetYear()});
    static const wchar_t* const tags[] = {L"[ 1 ] ", L"[ 2 ] ", L"[ 3 ] "};
    // A long path is cut at the right margin, as the rows are.
    wxDCClipper clip(dc, wxRect(wxPoint(x, 0), wxPoint(int(m_dRight), y + HeaderLines() * charH)));
    for (int i = 1; i <= HeaderLines(); ++i) {
        const wxString line = wxGetTranslation(tags[i - 1]) + page->GetFilePath(i) + wxS(" ") + date +
                              wxS(" ") + now.Format(wxS("%X"));
        dc.DrawText(line, x, y);
        y += charH;
    }
    dc.DrawLine(x, y + kRuleGap, int(m_dRight), y + kRuleGap);
}

void tdxPrintout::PrintFooter(wxDC& dc, int page)
{
    // Not translated: the page number reads the same in every language.
    const wxString text = wxString::Format(wxS("Page: %d"), page);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(int(m_dLeft), int(m_dBottom), int(m_dRight), int(m_dBottom));
    const int w = dc.GetCharWidth();
    // The text starts 11 average character widths left of the right edge: with the edge at 775 and
    // a width of 6 that is 769 - 60 = 709. It hangs below the line, inside the bottom margin.
    dc.DrawText(text, int(m_dRight - w) - 10 * w, int(m_dBottom + 0.5));
}

void tdxPrintout::PrintBody(wxDC& dc)
{
    tdxPrintSource* page = Source();
    if (!page || !page->HasSession() || !m_pPageInfo)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxRect body = GetTextRect(dc);
    // A row longer than the body is cut at its edge: nothing runs into the margins.
    wxDCClipper clip(dc, body);
    // Kinds 1 to 3 list the pane's rows as the pane shows them, so only the listing takes
    // rows of the model unmapped.
    tdxPrintColoursScope colours(page, m_nKind == PRINT_RESULT);
    // The rows are drawn while the colours object lives, since the renderer reads the colour table
    // when it is made. File 3 is listed in mode 4 only, files 1 and 2 in either text mode.
    if (m_nKind == PRINT_RESULT)
        PrintResultRows(dc, body);
    else if (m_nKind == PRINT_THIRD ? page->GetCompareMode() == 4 : IsTextMode())
        PrintFileRows(dc, body, m_nKind);
}

void tdxPrintout::PrintResultRows(wxDC& dc, const wxRect& body)
{
    tdxPrintSource* page = Source();
    CMainTextWrapper* facade = page->GetFacade();
    if (page->GetCompareMode() != 3 || !Answers(facade) || m_nLinesPerPage < 1)
        return;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int step = RowStep(dc);
    stListingInput input;
    input.m_bPair12 = page->IsFileLoaded(1) && page->IsFileLoaded(2);
    input.m_bPair23 = page->IsFileLoaded(2) && page->IsFileLoaded(3);
    for (int slot = 0; slot < 4; ++slot)
        input.m_aRows[slot] = facade->GetRowCount(static_cast<uint8_t>(slot));
    input.m_nViewFilter = page->GetViewFilter();
    input.m_state = [facade](int slot, int32_t row) {
        return facade->GetLineState(static_cast<uint8_t>(slot), row, false);
    };
    const std::vector<int64_t> key = {input.m_bPair12,   input.m_bPair23,   input.m_aRows[0],
                                      input.m_aRows[1],  input.m_aRows[2],  input.m_aRows[3],
                                      input.m_nViewFilter, page->GetResultCount(1),
                                      reinterpret_cast<intptr_t>(facade)};
    if (key != m_walkKey) {
        m_walker.Reset();
        m_walkKey = key;
    }
    // Listing lines count from 1: page 3 at 50 lines per page starts at 2 * 50 + 1 = 101. The
    // widening comes before the multiplication, so a high page number does not overflow an int.
    const int64_t first = int64_t(m_pPageInfo->m_nCurrentPage - 1) * m_nLinesPerPage + 1;
    int y = body.y;
    const int x = body.x;
    // The screen tells the files' lines of a difference apart by their panes; on paper they
    // stand one below the other, each with its own file's number, and a line of file 2
    // could read as a repeat of the line of file 1 above it. Each line of a difference
    // carries its file's tag of the header; the rows stand after the tags' column.
    const wxString tags[] = {wxGetTranslation(wxS("[ 1 ] ")), wxGetTranslation(wxS("[ 2 ] "))};
    const int tagWidth = std::max(dc.GetTextExtent(tags[0]).x, dc.GetTextExtent(tags[1]).x);
    const wxRect rows(body.x + tagWidth, body.y, std::max(0, body.width - tagWidth), body.height);
    const int oldPair = page->GetCurrentPair();
    m_walker.WalkPage(input, first, m_nLinesPerPage, [&](const stListingItem& item) {
        if (item.m_eType == stListingItem::SEPARATOR) {
            dc.DrawText(wxGetTranslation(wxS("==========")), x, y);
            // The closing separator has line number 0 and nothing follows it, so y need not move.
            if (item.m_nLine != 0)
                y += step;
            return;
        }
        // A blank line, or a row whose pane is missing, draws nothing but still moves y below,
        // which keeps the rows at the places their numbers give them.
        if (item.m_eType == stListingItem::ROW_LINE && page->HasPane(item.m_nFile)) {
            if (item.m_bDifference) {
                if (tdxAppState* app = tdxGetAppState())
                    dc.SetTextForeground(app->GetColourTable()[1]);
                dc.DrawText(tags[item.m_nFile == 2], x, y);
            }
            // The listing covers pair 1 only, so that pair is made current for the drawing and the
            // user's own pair is put back after each row.
            page->SetCurrentPair(1);
            // Listing rows count from 1 and DrawTextItem counts from 0, so row 1 is drawn as 0.
            page->DrawTextItem(item.m_nFile, std::max(0, item.m_nRow - 1), dc, wxRect(rows.x, y, rows.width, step));
            page->SetCurrentPair(oldPair);
        }
        // Puts the text colour back to table entry 1, black while printing, whatever the row's
        // drawing left set; the next separator relies on it.
        if (tdxAppState* app = tdxGetAppState())
            dc.SetTextForeground(app->GetColourTable()[1]);
        y += step;
    });
}

void tdxPrintout::PrintFileRows(wxDC& dc, const wxRect& body, int file)
{
    tdxPrintSource* page = Source();
    if (!page->HasPane(file) || m_nLinesPerPage < 1)
        return;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int step = RowStep(dc);
    const int64_t rows = std::max(0, page->GetPaneRowCount(file));
    // Pane rows count from 0, unlike the listing's lines: page 3 at 50 per page starts at row 100,
    // and a pane of 120 rows puts rows 100 to 119 on it.
    const int64_t first = int64_t(m_pPageInfo->m_nCurrentPage - 1) * m_nLinesPerPage;
    int y = body.y;
    for (int64_t r = first; r < rows && r < first + m_nLinesPerPage; ++r, y += step)
        page->DrawTextItem(file, static_cast<int32_t>(r), dc, wxRect(body.x, y, body.width, step));
}
