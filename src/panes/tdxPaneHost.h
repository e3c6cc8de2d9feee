#pragma once
// How the panes reach their compare page, its session record and its text-compare
// controller. The compare page implements ItdxComparePage, its session record derives
// from tdxPaneSessionDetails and its controller from ItdxPaneController; pane tests use a
// stand-in page that does the same. Panes keep geometry, scroll state and a selection and
// ask these for every decision about files, pairs and current lines. GUI thread only,
// except the engine words of tdxEngineOwner, which are atomics.
#include "engine/EngineHost.h"
#include "engine/navigation/CNavigation.h"
#include "engine/tdxNavFacadeModel.h"
#include "panes/tdxPaneRecords.h"
#include "panes/tdxPrintedText.h"

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

class wxDC;
class wxWindow;
class CListCtrlText3Ex;
class CScaleDiffMap;
class CRelPane;
class TDScrollBar;
class CMainTextWrapper;
class ItdxComparePage;

// Pane kinds as the column panels set them.
enum tdxPaneKind : uint8_t {
    PANE_KIND_FILE1 = 0,
    PANE_KIND_FILE2 = 1,
    PANE_KIND_FILE3 = 2,
    PANE_KIND_MAP1 = 3,
    PANE_KIND_MAP2 = 4,
    PANE_KIND_DETAIL1 = 5,
    PANE_KIND_DETAIL2 = 6,
};

// Window ids of the compare page's panes.
enum tdxPaneId : int {
    ID_FILE_PANE1 = 11023,
    ID_FILE_PANE2 = 11024,
    ID_FILE_PANE3 = 11025,
    ID_DETAIL_PANE1 = 11026,
    ID_DETAIL_PANE2 = 11027,
    ID_MAP_LIST1 = 11028,
    ID_MAP_LIST2 = 11029,
    ID_SCALED_MAP1 = 10029,
    ID_SCALED_MAP2 = 10030,
    ID_REL_PANE = 12023,
    ID_PANE_BAR1 = 1410,
    ID_PANE_BAR2 = 1411,
    ID_PANE_BAR4 = 1413,
};

// View filter of the page.
enum tdxViewFilter : int32_t {
    VIEW_ALL = 0,
    VIEW_DIFFERENT = 1,
    VIEW_MATCHING = 2,
    VIEW_CHANGING = -1,
};

// Which of the controller's slots a row-showing pane fills. The slots of the third file
// and of pair 2-3 count only in the three-way compare.
enum class tdxPaneSlot : uint8_t { None, File1, File2, File3, Detail1, Detail2, Map1, Map2 };

// What a pane is to its controller at this moment, worked out in one place
// (ItdxPaneController::RoleOf) for the pane's clicks, keys, scrolls and for its renderer.
struct stPaneRole {
    tdxPaneSlot m_slot = tdxPaneSlot::None;
    int m_nPair = 1;       // the pair the pane stands for (line-detail panes: the current one)
    int m_nPaneNumber = 1; // the pane a click in it makes active
    int m_nFile = 0;       // the file the wheel needs loaded; 0 none

    bool IsFilePane() const { return m_slot == tdxPaneSlot::File1 || m_slot == tdxPaneSlot::File2 || m_slot == tdxPaneSlot::File3; }
    bool IsLineDetail() const { return m_slot == tdxPaneSlot::Detail1 || m_slot == tdxPaneSlot::Detail2; }
    bool IsMapList() const { return m_slot == tdxPaneSlot::Map1 || m_slot == tdxPaneSlot::Map2; }
};

// The panes' part of the session record.
class tdxPaneSessionDetails : public tdxSessionCore {
public:
    int32_t m_nScaledMap = 0;         // 1: the scaled map is shown, 0: the map lists
    int32_t m_nRelationLines = 0;     // copy of the option "RelationLinesMode"
    int32_t m_nDblClickWord = 0;      // "TMSDblclkWord": non-zero stops the editor
    int32_t m_nTripleLine = 0;        // "TMSTripleLine": likewise
    int32_t m_nWordWrap = 0;          // non-zero hides the file panes' horizontal bars
    int32_t m_nWhitespaceMarks = 0;
    int32_t m_nShowLineNumbers = 1;
    uint8_t m_nMarkEmptyLines = 0;
};

// The text-compare controller as the panes see it; it is the navigator's controller as
// well, and answers the navigator from the same slots. The pane slots are not owned (the
// controller itself keeps and destroys only the separator strip); a slot stays null until
// a column panel or the page creates that window.
class ItdxPaneController : public ItdxNavController {
public:
    virtual ItdxComparePage* GetOwner() = 0;
    virtual CMainTextWrapper* GetFacade() = 0;
    // The navigation state (start rows of the current difference); may be null.
    virtual CNavigation* GetNavigation() = 0;

    // What the navigator asks, answered from the slots and words below.
    ItdxNavModel* GetNavModel() override;
    bool HasSecondFilePane() override { return m_pFilePane[1] != nullptr; }
    ItdxNavPane* GetLineDetailPane(int which) override;
    ItdxNavPane* GetMapList(int pair) override;
    // Current line of a file: its line number, 0 on a filler row or a state above 1.
    int32_t GetPaneState(int file) override;
    int GetViewFilter() override;
    bool ShowActiveLineWindow() override;
    bool IsVerticalScrollSynchronised() override;
    using ItdxNavController::SetCurrentLine;
    // The navigator's form: it shows a difference there, and the next key in that pane
    // moves on from that row (see TakeNavigatedRow).
    void SetCurrentLine(int pane, int32_t displayRow) override
    {
        if (pane >= 1 && pane <= 3)
            m_aNavigatedRow[pane - 1] = displayRow;
        SetCurrentLine(pane, displayRow, 1, 0, 1);
    }
    // The row the navigator last made current in pane 1 to 3 since the user last selected
    // a row (-1: none); taking it forgets every pane's.
    int32_t TakeNavigatedRow(int pane)
    {
        const int32_t row = pane >= 1 && pane <= 3 ? m_aNavigatedRow[pane - 1] : -1;
        ForgetNavigatedRows();
        return row;
    }
    void ForgetNavigatedRows() { m_aNavigatedRow[0] = m_aNavigatedRow[1] = m_aNavigatedRow[2] = -1; }

    // Bars of the left column (0), the right column (1) or the line-detail column (5).
    virtual TDScrollBar* GetFilePanelItem(int code);
    // The state recorded with a file's current line.
    virtual int32_t GetCaretLineKind(int file);
    virtual void SetCurrentLine(int pane, int32_t row, int moveView, int flag2, int flag3) = 0;
    virtual void SetCaretLine(int32_t line, int code) = 0;
    virtual int32_t GetCaretLine(int code) = 0;
    virtual void SetPairPositioned(int value) = 0;
    virtual void SetActivePane(int pane, int positioning, int32_t caretLine, int mapList, int flag) = 0;
    // The 0-based model row shown at a display row under the page's view filter.
    virtual int32_t MapDisplayLine(int slot, int32_t row, int file, int printing);
    virtual void SyncScroll(int flag) = 0;
    // Horizontal scrolling of the pair: a scroll event type, or the key codes below.
    static constexpr int kColumnBack = 0;
    static constexpr int kColumnForward = 1;
    static constexpr int kLineStart = 6;
    static constexpr int kLineEnd = 7;
    virtual void ScrollByEvent(int kind, int32_t position, TDScrollBar* bar, int flag) = 0;
    // Takes every row of both file panes out of their selections.
    virtual void RedrawSelectedLines();
    // Repaints the strip, and each file pane whose rows do not fill it.
    virtual void RefreshScrollAndPanes(int erase);
    virtual void RefreshLayout(int scrollToBlock, int unused, int repeat) = 0;
    // A pane took a new size (its own size event, after the toolkit laid it out): the
    // column layout, the characters drawn and the horizontal ranges follow it.
    virtual void OnPaneSized(CListCtrlText3Ex* /*pane*/) {}
    virtual void ToggleScaledMap(int relayout) = 0;
    // Unloaded flag of file pane 1 OR that of file pane 2.
    virtual int GetPanesFlag();
    virtual void ReopenPaneFile(int pane, ItdxComparePage* owner) = 0;
    virtual wxString GetLineTooltip(int /*pane*/, int32_t /*row*/, int /*code*/) { return {}; }

    // The current pair (1 files 1-2, 2 files 2-3) and the active pane (1 to 3). The
    // setters only record them; the controller's SetActivePane also scrolls, synchronises
    // and publishes the navigation. Other values are ignored.
    int GetCurrentPair() const { return m_nCurrentPair; }
    int GetActivePane() const { return m_nActivePane; }
    void SetCurrentPair(int pair)
    {
        if (pair == 1 || pair == 2)
            m_nCurrentPair = pair;
    }
    void RecordActivePane(int pane)
    {
        if (pane >= 1 && pane <= 3)
            m_nActivePane = pane;
    }
    // The role of a pane among the slots below (None for a window in no slot).
    stPaneRole RoleOf(const wxWindow* pane, bool threeWay) const;
    // A pane the user acts in makes the pair it stands for current; a change of pair is
    // recorded in the pair-changed word. Answers the pair.
    int TakePairOf(const wxWindow* pane, bool threeWay);
    // A pane the user acts in becomes the active pane; answers its number.
    int TakeActivePaneOf(const wxWindow* pane, bool threeWay);
    // Scrolls map list 1 or 2 to the rows a file pane shows (its last shown row centred)
    // and recomputes the marker, as a synchronised scroll does.
    void FollowMapList(int pair, CListCtrlText3Ex* pane);

    CListCtrlText3Ex* m_pFilePane[3] = {};
    CListCtrlText3Ex* m_pLineDetail[2] = {};
    CListCtrlText3Ex* m_pMapList[2] = {};
    CScaleDiffMap* m_pScaledMap[2] = {};
    CRelPane* m_pRelPane = nullptr;

    int32_t m_nPairChanged = 0;
    // Per pair (index 0 pair 1-2, 1 pair 2-3).
    int32_t m_aNotComparable[2] = {1, 1};
    int32_t m_aMarkerSet[2] = {};
    int32_t m_aResultsReady[2] = {};
    stEdgeRect m_aMapMarker[2];
    // Visible characters of the text column: file panes 1 and 2, line-detail panes.
    int32_t m_aVisibleChars[3] = {};
    int32_t m_aLineCount[3] = {};
    stEdgeRect m_detailRect;      // client rectangle of line-detail pane 1 at layout
    int32_t m_aCurrentLine[3] = {1, 1, 1};
    uint8_t m_aCurrentState[3] = {};
    int32_t m_nMapShown = 0;

protected:
    int32_t m_nCurrentPair = 1;
    int32_t m_nActivePane = 1;

private:
    std::unique_ptr<tdxNavFacadeModel> m_pNavModel;
    int32_t m_aNavigatedRow[3] = {-1, -1, -1};
};

// Sizes of texts on one printed page's context, by font, scale, resolution and text.
class tdxPrintedExtents {
public:
    // The kept size, or the context's own measure of the text (then kept).
    wxSize Measure(wxDC& dc, const wxString& text);
    void Clear() { m_nCount = 0; }

private:
    struct stKept {
        wxFont m_font;
        double m_dScaleX = 0, m_dScaleY = 0;
        wxSize m_ppi;
        wxString m_strText;
        wxSize m_size;
    };
    // A page measures two texts again and again: a few places serve them.
    static constexpr int kPlaces = 4;
    stKept m_kept[kPlaces];
    int m_nCount = 0;
    int m_nNext = 0;
};

// The column panel that holds a pane, as the pane's drops reach it.
class ItdxColumnPanel {
public:
    virtual ~ItdxColumnPanel() = default;
    // Opens a dropped path in the panel's pane.
    virtual void OpenDroppedPath(const wxString& path) = 0;
};

// The compare page as the panes see it (the engine's owner as well).
class ItdxComparePage : public tdxEngineOwner {
public:
    // The page's session record, null before a session exists.
    virtual tdxPaneSessionDetails* GetPaneSession() = 0;
    tdxSessionCore* GetSession() final { return GetPaneSession(); }
    // The session's current view; null when there is none.
    virtual ItdxPaneController* GetController() = 0;
    CMainTextWrapper* GetFacade() override;
    // The page as a window (parent of the panels, what the main window lays out).
    virtual wxWindow* GetPageWindow() = 0;
    // Opens the session's files in the external editor.
    virtual void EditInQuillon() = 0;

    // Row drawing callbacks: each builds a row renderer for the row and draws it; 1.
    virtual int DrawTextItem(uint8_t printKind, stDrawItemInfo& info, wxWindow* pane);
    virtual int DrawLineDetailItem(uint8_t printKind, stDrawItemInfo& info, wxWindow* pane);
    virtual int DrawMapItem(uint8_t printKind, stDrawItemInfo& info, wxWindow* pane);

    void SetActiveFile(int pane) { m_nActiveFile = pane; }
    void SetDiffNavFlag1(int32_t value) { m_nNextDiffAvail.store(value, std::memory_order_release); }
    void SetDiffNavFlag2(int32_t value) { m_nPrevDiffAvail.store(value, std::memory_order_release); }
    bool IsBusy() const { return m_nBusy.load(std::memory_order_acquire) != 0; }
    // A session whose compare mode is 3 or 4.
    bool IsTextMode();
    // Whether any of the session's three files is loaded.
    bool AnyFileLoaded();
    // Rows may be drawn: a session, not busy, text mode, a built view and a loaded file.
    bool RowsAllowed();

    // The printing word: set while a printout draws the page's rows (rows are then not
    // mapped through the view filter). Setting it starts or ends a print, and with it
    // the text sizes kept for that print.
    int32_t GetPrinting() const { return m_nPrinting; }
    void SetPrinting(int32_t printing)
    {
        m_nPrinting = printing;
        m_printedExtents.Clear();
        m_printedText.Clear();
    }
    // Text sizes one print measures again for every row (the widest line number, the
    // marker column); they are kept for the print that measured them only.
    tdxPrintedExtents& PrintedExtents() { return m_printedExtents; }
    // The row texts of that print.
    tdxPrintedText& PrintedText() { return m_printedText; }

    int32_t m_nViewFilter = VIEW_ALL;
    int32_t m_nActiveFile = 1;
    int32_t m_nMapRowHeight = 2;
    // Horizontal pane bars 1 to 4 (bar 3 is never created).
    TDScrollBar* m_aPaneBar[4] = {};

private:
    int32_t m_nPrinting = 0;
    tdxPrintedExtents m_printedExtents;
    tdxPrintedText m_printedText;
};
