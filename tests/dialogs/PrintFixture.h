#pragma once
// A two-way text compare of two files run through the engine facade as a compare page
// runs it, and a print source over it that draws each row as "line number, text". Used by
// the printing tests and by bench/print/tdx-print. GUI thread only.
#include "dialogs/tdxPrintSource.h"
#include "dialogs/tdxPrintout.h"
#include "engine/CMainTextWrapper.h"
#include "engine/EngineHost.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "engine/file/tdxCharConv.h"
#include "engine/model/tdxResult.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>

#include <cstring>
#include <memory>
#include <string>

namespace tdxtest {

// Draws page `page` of a printout as a printer of `dpi` dots per inch would, on white A4
// paper (the bitmap is made to size); with `prepare`, paginates first. A page below 1 only
// paginates. Answers OnPrintPage's answer (true when it only paginated). With a zoom, the
// page is drawn as the print preview draws it: into a bitmap of the screen's size of the
// page at that zoom, for a printer of `dpi`.
inline bool PrintPageToMemory(tdxPrintout& printout, int page, wxBitmap& bitmap, int dpi = 150, bool prepare = true,
                              double zoom = 0)
{
    const int width = 210 * dpi * 10 / 254, height = 297 * dpi * 10 / 254;
    const int shownWidth = zoom > 0 ? int(210 * 96 * zoom / 25.4) : width;
    const int shownHeight = zoom > 0 ? int(297 * 96 * zoom / 25.4) : height;
    if (!bitmap.IsOk() || bitmap.GetWidth() != shownWidth || bitmap.GetHeight() != shownHeight)
        bitmap.Create(shownWidth, shownHeight, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(dpi, dpi);
    printout.SetPageSizePixels(width, height);
    printout.SetPageSizeMM(210, 297);
    printout.SetPaperRectPixels(wxRect(0, 0, width, height));
    if (prepare)
        printout.OnPreparePrinting();
    const bool drawn = page < 1 || printout.OnPrintPage(page);
    printout.SetDC(nullptr);
    return drawn;
}

class CompareOwner : public tdxEngineOwner {
public:
    tdxSessionCore* GetSession() override { return m_bSession ? &m_session : nullptr; }
    int ConvertCharToUtf8(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t code,
                          int step) override
    {
        return tdxCharConv::ConvertCharToUtf8(src, end, out, code, static_cast<unsigned>(step));
    }
    int ConvertCharToUtf8Ex(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t code,
                            int step, int codePage) override
    {
        return tdxCharConv::ConvertCharToUtf8Ex(src, end, out, code, static_cast<unsigned>(step),
                                                codePage);
    }
    tdxSessionCore m_session;
    bool m_bSession = true;
};

// Loads, compares and aligns two files; Ok() tells whether it worked.
class ComparedPair {
public:
    ComparedPair(const wxString& path1, const wxString& path2)
        : m_facade(&m_owner), m_file1(&m_owner, 1, path1.wc_str()), m_file2(&m_owner, 2, path2.wc_str()),
          m_list(&m_owner)
    {
        tdxSessionCore& session = m_owner.m_session;
        session.m_nCompareMode = 3;
        session.m_nJobId = 1;
        std::wcsncpy(session.m_aPath[0], path1.wc_str(), TDX_PATH_CHARS - 1);
        std::wcsncpy(session.m_aPath[1], path2.wc_str(), TDX_PATH_CHARS - 1);
        tdxGetEngineApp().SetStopFlag(session.m_nJobId, false);
        m_facade.CreateModel(0, 0);
        m_facade.SetOptions(0, 0, 0);
        CTextFile* files[2] = {&m_file1, &m_file2};
        for (int k = 0; k < 2; ++k) {
            if (!files[k]->MapWholeFile(nullptr))
                return;
            CTextFormatDetector detector;
            files[k]->SetFormat(detector.DetectFile(files[k]));
            if (m_facade.LoadFile(static_cast<uint8_t>(k), files[k]) != 0)
                return;
            session.m_aFilePresent[k] = 1;
        }
        if (!m_facade.CompareFiles(0, 1, &m_list))
            return;
        m_list.BuildIndex();
        m_facade.BuildView(&m_list, nullptr, &m_file1, &m_file2, nullptr);
        m_bOk = m_facade.IsViewBuilt() != 0;
    }

    bool Ok() const { return m_bOk; }
    CMainTextWrapper& Facade() { return m_facade; }
    tdxResult& Result() { return m_list; }
    CompareOwner& Owner() { return m_owner; }
    tdxSessionCore& Session() { return m_owner.m_session; }

private:
    CompareOwner m_owner;
    CMainTextWrapper m_facade;
    CTextFile m_file1, m_file2;
    tdxResult m_list;
    bool m_bOk = false;
};

// The compare page as printing sees it, over a compared pair. Each drawn row is the
// display row's line number and text; rows drawn, the printing word and the current pair
// are recorded for tests.
class PairPrintSource : public tdxPrintSource {
public:
    explicit PairPrintSource(ComparedPair& pair) : m_pair(pair) {}

    bool HasSession() const override { return m_bSession; }
    int GetCompareMode() const override { return m_bSession ? m_pair.Session().m_nCompareMode : -1; }
    wxString GetFilePath(int file) const override { return m_pair.Session().GetPath(file); }
    bool IsFileLoaded(int file) const override { return m_pair.Session().IsFilePresent(file); }
    int GetViewFilter() const override { return m_nViewFilter; }
    CMainTextWrapper* GetFacade() const override { return m_bController ? &m_pair.Facade() : nullptr; }
    int32_t GetResultCount(int pair) const override
    {
        return pair == 1 && m_bController ? m_pair.Result().GetCount() : -1;
    }
    bool HasPane(int file) const override { return m_bController && (file == 1 || file == 2); }
    int32_t GetPaneRowCount(int file) const override
    {
        return HasPane(file) ? m_pair.Facade().GetRowCount(static_cast<uint8_t>(file - 1)) : 0;
    }
    void DrawTextItem(int file, int32_t row, wxDC& dc, const wxRect& rect) override
    {
        ++m_nRowsDrawn;
        m_nPrintingSeen = m_nPrinting;
        m_nPairSeen = m_nCurrentPair;
        CMainTextWrapper& facade = m_pair.Facade();
        const uint8_t slot = static_cast<uint8_t>(file - 1);
        const int32_t n = row + 1;
        const int32_t line = facade.GetLineOfRow(slot, n);
        wxString text = line ? wxString::Format(wxS("%d "), line) : wxString(wxS("- "));
        if (const char* bytes = facade.GetLineText(slot, n, false))
            text += wxString::FromUTF8(bytes, facade.GetLineLength(slot, n, false));
        text.Replace(wxS("\n"), wxS(""));
        text.Replace(wxS("\r"), wxS(""));
        dc.DrawText(text, rect.x, rect.y);
    }
    void SetPrinting(int printing) override { m_nPrinting = printing; }
    int GetCurrentPair() const override { return m_nCurrentPair; }
    void SetCurrentPair(int pair) override { m_nCurrentPair = pair; }
    wxWindow* GetPrintWindow() const override { return m_pWindow; }

    ComparedPair& m_pair;
    bool m_bSession = true;
    bool m_bController = true;
    int m_nViewFilter = 0;
    int m_nPrinting = 0;
    int m_nPrintingSeen = 0;
    int m_nCurrentPair = 1;
    int m_nPairSeen = 0;
    int m_nRowsDrawn = 0;
    wxWindow* m_pWindow = nullptr;
};

} // namespace tdxtest
